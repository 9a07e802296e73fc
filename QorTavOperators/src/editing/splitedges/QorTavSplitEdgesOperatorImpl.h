#ifndef QORTAVSPLITEDGESOPERATORIMPL_H
#define QORTAVSPLITEDGESOPERATORIMPL_H

// The edge split, shared by its stages: the input check and the run frame
// (QorTavSplitEdgesOperator.cpp), the subsets (QorTavSplitEdgesSubsets.cpp)
// and the rebuilding of one subset (QorTavSplitEdgesRebuild.cpp).

#include "QorNepAttributes.h"
#include "QorNepBitSet.h"
#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavSplitEdgesOperator.h"

#include <unordered_map>
#include <vector>

class QorNepEdge;
class QorNepFace;
class QorNepVertex;

// Hung on every edge to split for the time of a run: its split flag (1) and
// the copies made of it.
class QorTavSEOEdgeAttribute : public QorNepAttributes {
public:
  explicit QorTavSEOEdgeAttribute(unsigned char iSplitFlag);
  unsigned char GetSplitFlag() const { return _SplitFlag; }
  // Appends a non-null edge.
  void AppendEdge(QorNepEdge* iEdge);
  const QorListPtrQorNepEdge& GetEdges() const { return _Edges; }
  // The attribute of that kind on the edge, or null.
  static QorTavSEOEdgeAttribute* Find(const QorNepEdge* iEdge);

protected:
  ~QorTavSEOEdgeAttribute() override = default;

private:
  unsigned char _SplitFlag;
  QorListPtrQorNepEdge _Edges;
};

// Hung on every end vertex of the edges to split for the time of a run: its
// split flag (0 for a chain end inside the mesh, which is not copied; 1
// otherwise) and its copies.
class QorTavSEOVertexAttribute : public QorNepAttributes {
public:
  explicit QorTavSEOVertexAttribute(unsigned char iSplitFlag);
  unsigned char GetSplitFlag() const { return _SplitFlag; }
  void AppendVertex(QorNepVertex* iVertex);
  const QorListPtrQorNepVertex& GetVertices() const { return _Vertices; }
  static QorTavSEOVertexAttribute* Find(const QorNepVertex* iVertex);

protected:
  ~QorTavSEOVertexAttribute() override = default;

private:
  unsigned char _SplitFlag;
  QorListPtrQorNepVertex _Vertices;
};

class QorTavSplitEdgesOperatorImpl : public QorTavSplitEdgesOperator {
public:
  QorTavSplitEdgesOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor);
  QorTavSplitEdgesOperatorImpl(const QorTavSplitEdgesOperatorImpl&) = delete;
  QorTavSplitEdgesOperatorImpl& operator=(const QorTavSplitEdgesOperatorImpl&) = delete;
  ~QorTavSplitEdgesOperatorImpl() override;

  void SetEdges(const QorListPtrQorNepEdge& iEdges) override;
  void SetUpdateMesh() override { _UpdateMesh = 1; }
  QorNepDiag Run() override;
  QorNepDiag GetDiag() const override { return _Diag; }
  QorNepDiag GetSplitResultA(QorListPtrQorNepEdge& oEdges) override;
  QorNepDiag GetSplitResultB(QorListPtrQorNepEdge& oEdges) override;
  QorNepDiag GetSplitResultArray(void*& oArray, int& oSize) override;

private:
  // The end of a subset's walk.
  struct SubsetEnd {
    QorNepVertex* _Vertex = nullptr;
    QorNepEdge* _Edge = nullptr;
    QorNepFace* _Face = nullptr;
  };

  QorNepDiag RunOnce();
  void Reset();
  QorNepDiag CheckInputEdges();
  QorNepDiag RunSplitEdges();
  QorNepDiag RemoveSEOAttributes();

  // Subsets.
  bool IsEdgeToSplit(const QorNepEdge* iEdge) const { return _EdgeTable.count(iEdge) != 0; }
  bool IsInnerChainEnd(const QorNepVertex* iVertex) const;
  int SideBit(const QorNepEdge* iEdge, const QorNepFace* iFace) const;
  QorNepDiag IsRunStart(QorNepVertex* iVertex, QorNepEdge* iEdge, QorNepFace* iFace, bool& oStart) const;
  QorNepDiag NewSubset(QorListPtrQorNepFace*& oFaces, QorListPtrQorNepVertex*& oVertices);
  QorNepDiag GenerateSubset(QorNepVertex* iStartVertex, QorNepEdge* iStartEdge, QorNepFace* iStartFace,
                            bool iFanAtStart, QorListPtrQorNepFace& oFaces, QorListPtrQorNepVertex& oVertices,
                            SubsetEnd& oEnd);
  QorNepDiag CheckSubsets() const;

  // Rebuilding.
  QorNepDiag ProcessSubset(const QorListPtrQorNepFace& iFaces, const QorListPtrQorNepVertex& iVertices,
                           QorListPtrQorNepFace& oNewFaces);

  QorNepDiag _Diag;
  QorNepMesh* _Mesh;  // held without a reference
  QorTavMeshTopoModifOperator* _Editor;  // one reference held
  unsigned char _UpdateMesh;
  QorListPtrQorNepEdge _Edges;
  // Every end vertex of the edges to split, in the order first touched.
  QorListPtrQorNepVertex _TouchedVertices;
  // Subset i: position i of both collections, heap lists owned here.
  QorRawCollPV _SubsetFaces;
  QorRawCollPV _SubsetVertices;
  double _OpeningFactor;
  std::unordered_map<const QorNepEdge*, int> _EdgeTable;  // edge to split -> 1-based position
  std::unordered_map<const QorNepVertex*, int> _ExtremityTable;  // chain end -> 0-based number
  // Two bits per edge to split (2k-2 for the side of its first face, 2k-1
  // for its second): set once a subset has walked that side.
  QorNepBitSet _EdgeSides;
  // Whether attributes of a run are still hung on cells.
  bool _AttributesHung;
};

namespace QorTavInternal {

// The side of the face at the vertex other than iEdge: the face's edge
// leaving the vertex when iEdge arrives at it, and the other way round. Null
// when the face does not hold the vertex or iEdge is not a side there.
QorNepEdge* OtherEdgeAt(const QorNepFace* iFace, const QorNepVertex* iVertex, const QorNepEdge* iEdge);

}  // namespace QorTavInternal

#endif
