#ifndef QORTAVBEOATTRIBUTES_H
#define QORTAVBEOATTRIBUTES_H

// The working records that the bevel hangs on the cells it works on, for the
// length of a run: one edge attribute on every edge to bevel and one vertex
// attribute on every vertex at an end of such an edge. They are plain
// records; every decision about what goes into them belongs to the bevel.
// Found on a cell under the identifiers named "QorTavBEOEdgeAttribute" and
// "QorTavBEOVertexAttribute".

#include "QorNepAttributes.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepList.h"
#include "QorRawColl.h"

class QorNepEdge;
class QorNepFace;
class QorNepVertex;
class QorTavBEONewVerticesPattern;

// The identifiers under which the records are hung (file-static copies of
// the library's identifiers, made at load).
const QorNepAttributesId* QorTavBEOEdgeAttributeIdentifier();
const QorNepAttributesId* QorTavBEOVertexAttributeIdentifier();

// The role a vertex plays in the bevel.
enum class QorTavBEOVertexType : int {
  Undef = 0,      // not typed yet
  Extremity = 1,  // touched by exactly one bevelled edge: the end of a chain
  Standard = 2,   // two bevelled edges that continue each other through it
  Advanced = 3,   // two bevelled edges that do not continue each other
  Multiple = 4    // more than two bevelled edges
};

// The new edges that replace a bevelled edge on its two sides, each with the
// number of the bevel subset it belongs to.
class QorTavBEOEdgeAttribute : public QorNepAttributes {
public:
  QorTavBEOEdgeAttribute();

  // Into the first slot while it is empty; otherwise into the second,
  // replacing what was there.
  void AddNewSideEdge(QorNepEdge* iEdge, int iSubset);
  // Both edges; each subset number only when its pointer is given.
  void GetNewSideEdges(QorNepEdge*& oFirst, QorNepEdge*& oSecond, int* oFirstSubset, int* oSecondSubset) const;
  // The slot holding iOld (first slot tested first) takes iNew; the subset
  // numbers stay. False when neither slot holds iOld.
  bool ReplaceNewSideEdge(QorNepEdge* iOld, QorNepEdge* iNew);

protected:
  ~QorTavBEOEdgeAttribute() override;

private:
  QorNepEdge* _FirstEdge;
  QorNepEdge* _SecondEdge;
  int _FirstSubset;
  int _SecondSubset;
};

// Everything the bevel learns about one vertex: the new vertices made around
// it with their subset numbers and normals, per face the corner edge that
// cuts the face's corner, per old edge the new vertex on it, the transversal
// paths across the band at the vertex, the two side chains of a vertex where
// two bevelled edges meet at an angle, and the placement patterns, which the
// attribute owns.
class QorTavBEOVertexAttribute : public QorNepAttributes {
public:
  // The path across the band at the vertex: from one new vertex to another
  // through n intermediate vertices and n + 1 edges. The record owns both
  // arrays (allocated with new[]).
  struct TransversalPath {
    QorNepVertex* _First;
    QorNepVertex* _Second;
    QorNepVertex** _Vertices;
    QorNepEdge** _Edges;
  };

  explicit QorTavBEOVertexAttribute(int iVertexTag);

  int GetVertexTag() const { return _VertexTag; }

  // The tables keep the first value recorded under a key.
  // Corner edges: face around the vertex -> the new edge made inside it.
  void SetCornerEdge(QorNepFace* iFace, QorNepEdge* iEdge);
  QorNepEdge* GetCornerEdge(QorNepFace* iFace) const;
  void RemoveAllCornerEdges();

  // New vertices: old edge -> the new vertex on it; new vertex -> subset.
  void AddNewVertex(QorNepEdge* iOldEdge, QorNepVertex* iNewVertex, int iSubset);
  QorNepVertex* GetNewVertex(QorNepEdge* iOldEdge) const;
  // Empties the old edge -> new vertex table only: the new vertices and
  // their subset numbers stay.
  void RemoveAllEdgeNewVertices();
  bool IsNewVertex(QorNepVertex* iVertex) const;
  // False for a null vertex or one that is not a new vertex of this one.
  bool SetSubsetID(QorNepVertex* iVertex, int iSubset);
  // The subset number of a new vertex, 0 when it is none.
  int GetSubsetID(QorNepVertex* iVertex) const;
  const QorNepHashTableWithAssoc& GetNewVerticesTable() const { return _SubsetOfNewVertex; }
  int GetNbNewVertices() const { return _SubsetOfNewVertex.GetNbElements(); }

  // Paths are kept under the bevelled edge, or under no key at an Extremity
  // or Standard vertex, whose bevelled edges share one path. The record
  // takes the arrays only when it is stored (true); the caller keeps them
  // otherwise (no memory, or a path already stored under that key).
  bool SetTransversalPath(QorNepEdge* iBevelledEdge, QorNepVertex* iFirst, QorNepVertex* iSecond,
                          QorNepVertex** iVertices, QorNepEdge** iEdges);
  bool GetTransversalPath(QorNepEdge* iBevelledEdge, QorNepVertex*& oFirst, QorNepVertex*& oSecond,
                          QorNepVertex**& oVertices, QorNepEdge**& oEdges) const;
  void RemoveAllTransversalPaths();

  // Normals of the new vertices, appended in order; a vertex may be listed
  // more than once (the first entry answers). AddVerticesWithNormal appends
  // the list from its last element to its first. A null normal appends the
  // vertex with a zero normal. False when memory runs out (nothing added).
  bool AddVerticesWithNormal(const QorListPtrQorNepVertex& iVertices, const double* iNormal);
  bool AddVertexWithNormal(QorNepVertex* iVertex, const double* iNormal);
  const double* GetNormal(QorNepVertex* iVertex) const;
  int GetNbNormals() const { return _NbNormals; }

  // The first call fills the first list, the second call the second; a third
  // is a misuse: nothing is stored and a fatal assertion is reported.
  void SetSideVertices(QorListPtrQorNepVertex& iVertices);
  void GetSideVertices(QorListPtrQorNepVertex& oFirst, QorListPtrQorNepVertex& oSecond) const;

  // An Extremity vertex on the mesh border.
  void SetOnBorder() { _Flags |= 1u; }
  unsigned char IsOnBorder() const { return _Flags & 1u; }

  // Takes the pattern; null is ignored. When it cannot be kept (no memory)
  // the pattern is deleted and the answer is false.
  bool AddPattern(QorTavBEONewVerticesPattern* iPattern);
  const QorRawCollPV& GetPatterns() const { return _Patterns; }
  void DeletePatterns();

  static const char* GetTypeName(int iType);

  // Written and read by the bevel directly.
  QorTavBEOVertexType _Type;

protected:
  ~QorTavBEOVertexAttribute() override;

private:
  // The key of a path: null at vertices whose bevelled edges share one.
  void* PathKey(QorNepEdge* iBevelledEdge) const;
  bool GrowNormals();

  int _VertexTag;
  unsigned char _Flags;
  QorNepHashTableWithAssoc _CornerEdges;
  QorNepHashTableWithAssoc _NewVertexOfEdge;
  QorNepHashTableWithAssoc _Paths;
  QorNepHashTableWithAssoc _SubsetOfNewVertex;
  // The normal arrays grow together; the counters are ints, so that any
  // number of new vertices fits.
  int _NormalsCapacity;
  int _NbNormals;
  QorNepVertex** _NormalVertices;
  double (*_Normals)[3];
  QorListPtrQorNepVertex _FirstSideVertices;
  QorListPtrQorNepVertex _SecondSideVertices;
  QorRawCollPV _Patterns;
};

#endif
