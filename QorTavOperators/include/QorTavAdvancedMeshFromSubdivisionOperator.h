#ifndef QORTAVADVANCEDMESHFROMSUBDIVISIONOPERATOR_H
#define QORTAVADVANCEDMESHFROMSUBDIVISIONOPERATOR_H

#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepEdge;
class QorNepFace;
class QorNepMesh;
class QorNepVertex;
class QorTavMeshTopoModifOperator;

// The refined mesh of a working zone: the faces a caller names and the faces
// around their vertices. Each named face gives its whole level-L grid of
// quads (2^L x 2^L for a four-sided face, 3 x 4^(L-1) for a triangle); the
// faces around them give only the quads next to the named faces: two rows
// along a side they share with a named face, a block of 2 x 2 at a corner
// they share with one (at level 1 the whole zone is refined). Every vertex
// sits exactly on the input's level-L point it was sampled from, so the
// zone's quads are those of the whole-mesh refined mesh at the same places.
//
// Carried over as by the whole-mesh refined mesh: vertex weights (inner
// points of an edge blended by position), fully sharp creases and the
// smoothing flag of every edge onto its sub-edges, and, on request, the
// details of the levels finer than L. The input mesh is only read, except
// that its faces and edges are numbered through their cell rank under key
// 0, and the vertices of the zone as well.
//
// The new mesh is the operator's current mesh and the mesh of the
// mesh-editing object the operator holds: GetResultMesh gives the caller a
// reference of its own.
//
// The virtual operations are the twelve of the base, in its order, then the
// three option setters.
class QORTAVOPERATORS_API QorTavAdvancedMeshFromSubdivisionOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavAdvancedMeshFromSubdivisionOperator(const QorTavAdvancedMeshFromSubdivisionOperator& iOther) = default;
  QorTavAdvancedMeshFromSubdivisionOperator& operator=(const QorTavAdvancedMeshFromSubdivisionOperator& iOther) =
      default;
  ~QorTavAdvancedMeshFromSubdivisionOperator() override = default;

  // Checks, before building, that every face of the zone has a face of the
  // zone beside it (a face alone is traced and the run answers 28), and
  // refuses an empty list of named faces (62).
  virtual void SetCheckConnexity() = 0;
  // Hangs a QorTavAMFSAttribute on every vertex made, naming the input
  // cell, grid position and level it was sampled from.
  virtual void SetPutAttributesOnVertices() = 0;
  // Copies the details of the levels finer than L onto the quads they fall
  // in, re-indexed from level L + k to level k.
  virtual void SetAddDetailsInWorkingZone() = 0;

protected:
  QorTavAdvancedMeshFromSubdivisionOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// The implementation, exported for hosts that set its recording flag.
//
// Run (the base protocol) returns, besides the protocol's own results:
// 14 for a level outside 1..12 (stored at construction: no result mesh is
// made); 51 without an input mesh; 61 without a list of named faces or when
// the mesh hands out no list; 52 for a null named face; 17 for a named face
// that is not a live face of the input mesh; 53, 54 for a missing edge or
// vertex of a zone face; 31 for a zone face of other than three or four
// sides; 49 for a zone face with local cuts, and for a coordinate, weight or
// sampled point that is not finite; 62 and 28 from the connexity check; 50
// when working storage cannot be had; a creation's failure (52 when a
// quad cannot be made). Named faces given twice count once. A failure is
// traced to the modeler's stream and leaves in the new mesh what was made
// before it; a zone whose quads are not all connected is refused by the
// check after the run (28).
class QORTAVOPERATORS_API QorTavAdvancedMeshFromSubdivisionOperatorImpl
    : public QorTavAdvancedMeshFromSubdivisionOperator {
public:
  // iFaces is held, not copied: the list must live until Run returns.
  QorTavAdvancedMeshFromSubdivisionOperatorImpl(QorNepMesh* iMesh, int iLevel, const QorListPtrQorNepFace* iFaces,
                                                QorTavMeshTopoModifOperator* iTopoModif);
  // A copy shares the result mesh (with a reference of its own) and copies
  // the settings, the zone and the tag lists, not the working flags.
  QorTavAdvancedMeshFromSubdivisionOperatorImpl(const QorTavAdvancedMeshFromSubdivisionOperatorImpl& iOther);
  QorTavAdvancedMeshFromSubdivisionOperatorImpl& operator=(const QorTavAdvancedMeshFromSubdivisionOperatorImpl& iOther);
  ~QorTavAdvancedMeshFromSubdivisionOperatorImpl() override;

  void SetCheckConnexity() override;
  void SetPutAttributesOnVertices() override;
  void SetAddDetailsInWorkingZone() override;

  // 1 records, for every quad made, the tag of the input face it belongs to
  // and its own tag; set it before Run.
  void SetActivateVerif(unsigned char iActivate);
  // The address of the list when the recording flag is exactly 1, else null.
  void GetTagInputFacesList(const QorRawCollint*& oList);
  void GetTagSubFacesList(const QorRawCollint*& oList);

protected:
  QorNepDiag RunOperator() override;

private:
  // The operator's side of a build: creations through the mesh-editing
  // object, the flags read, the attributes hung, the tags recorded.
  struct Client;

  // The zone lists, their ranks and the flags of the sub-vertices to make.
  QorNepDiag BuildWorkingZone();
  // Every zone face has a zone face across one of its sides.
  QorNepDiag CheckWorkingZoneConnexity();
  // Rejects the zone faces the construction cannot sample.
  QorNepDiag CheckZoneFaces() const;
  QorNepDiag CreateMeshFromSubdivision();
  // Frees the flags.
  void CleanUp();
  void CopyZoneOf(const QorTavAdvancedMeshFromSubdivisionOperatorImpl& iOther);

  // The flag bytes. A cell is addressed by its zone rank; a null cell or a
  // point outside the cell's inner points reads 0 and is never written.
  // Edge points k = 1..2^L-1 count from the start vertex in the edge's own
  // orientation; face points are named as the construction names them (a
  // triangle's centre (0, 0, 3), its lines and son-grid points by the son
  // grid that holds them).
  void SetMustCreateSubVertexOfVertex(const QorNepVertex* iVertex, unsigned char iFlag);
  void SetMustCreateSubVertexOfEdge(const QorNepEdge* iEdge, int iK, unsigned char iFlag);
  void SetMustCreateSubVertexOfEdge(int iRank, int iK, unsigned char iFlag);
  void SetMustCreateSubVertexOfFace(const QorNepFace* iFace, int iI, int iJ, int iDaughter, unsigned char iFlag);
  void SetMustCreateSubVertexOfFace(int iRank, bool iIsQuad, int iI, int iJ, int iDaughter, unsigned char iFlag);
  unsigned char MustCreateSubVertexOfVertex(const QorNepVertex* iVertex) const;
  unsigned char MustCreateSubVertexOfEdge(const QorNepEdge* iEdge, int iK) const;
  unsigned char MustCreateSubVertexOfFace(const QorNepFace* iFace, int iI, int iJ, int iDaughter) const;
  // The byte of a face point within the face's block, -1 for a point that
  // is not an inner point of the face.
  int FacePointIndex(bool iIsQuad, int iI, int iJ, int iDaughter) const;
  // The zone rank of a cell, 0 when the cell is not in the zone.
  int ZoneRankOf(const QorNepFace* iFace) const;
  int ZoneRankOf(const QorNepEdge* iEdge) const;
  int ZoneRankOf(const QorNepVertex* iVertex) const;
  // The flags around the named faces (levels 2 and above).
  QorNepDiag FlagAroundNamedVertex(QorNepVertex* iVertex);
  void FlagBandAlongSide(const QorNepFace* iFace, int iSide);
  void FlagNamedFace(const QorNepFace* iFace);

  // The origin attribute of a new vertex. 1 for a null vertex or parent;
  // otherwise 0, also when the attribute cannot be had (the vertex then
  // carries none).
  QorNepDiag PutAttributeOnVertex(QorNepVertex* iNew, QorNepVertex* iFrom);
  QorNepDiag PutAttributeOnVertex(QorNepVertex* iNew, QorNepEdge* iFrom, int iK);
  QorNepDiag PutAttributeOnVertex(QorNepVertex* iNew, QorNepFace* iFrom, int iI, int iJ, int iDaughter);

  int _Level;
  QorNepMesh* _InputMesh;
  const QorListPtrQorNepFace* _InputFaces;
  unsigned char _CheckConnexity;
  unsigned char _PutAttributesOnVertices;
  unsigned char _AddDetailsInWorkingZone;
  QorListPtrQorNepFace _ZoneFaces;
  QorListPtrQorNepEdge _ZoneEdges;
  QorListPtrQorNepVertex _ZoneVertices;
  int _NbSubVerticesOfEdge;
  int _NbSubVerticesOfFace;
  int _NbZoneFaces;
  int _NbZoneEdges;
  int _NbZoneVertices;
  // The named faces are the first zone faces, each once.
  int _NbNamedFaces;
  unsigned char* _FaceFlags;
  unsigned char* _EdgeFlags;
  unsigned char* _VertexFlags;
  unsigned char _ActivateVerif;
  QorRawCollint _TagInputFaces;
  QorRawCollint _TagSubFaces;
};

// An advanced mesh-from-subdivision operator sampling the zone of iFaces in
// iMesh at level iLevel: null for a null mesh; a null mesh-editing object is
// replaced by a new one (null when that fails) that the operator alone
// holds. The caller deletes the operator.
QORTAVOPERATORS_API QorTavAdvancedMeshFromSubdivisionOperator* QorTavCreateAdvancedMeshFromSubdivisionOperator(
    QorNepMesh* iMesh, int iLevel, const QorListPtrQorNepFace* iFaces, QorTavMeshTopoModifOperator* iTopoModif);

#endif
