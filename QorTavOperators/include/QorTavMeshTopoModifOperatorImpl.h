#ifndef QORTAVMESHTOPOMODIFOPERATORIMPL_H
#define QORTAVMESHTOPOMODIFOPERATORIMPL_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavOperatorsExport.h"

#include <cstdint>

// The library's mesh-editing object: it forwards every edit to the kernel
// mesh it holds and turns the kernel's failures into diagnostics. Exported
// so that a host may derive from it (the only way for MustFollowCells to
// answer true is a derived object that sets _MustFollowCells, or a copy of
// one).
//
// Stored diagnostic (_Diag, read by GetDiag): removals store their result,
// 0 included; creations, copies and the detail operations store only their
// failures; the returned value is always the operation's own result, so a
// creation that succeeds after an earlier failure returns 0 while GetDiag
// still gives the failure.
//
// The held mesh is not reference counted: the object neither adds nor drops
// a reference on it, and its destruction leaves the mesh alone.
class QORTAVOPERATORS_API QorTavMeshTopoModifOperatorImpl : public QorTavMeshTopoModifOperator {
public:
  // Count 1, _Diag 0, follow-cells off, checks on. The mesh may be null.
  explicit QorTavMeshTopoModifOperatorImpl(QorNepMesh* iMesh = nullptr);
  // Both copy every field but the reference count: a copy starts at 1 and an
  // assignment keeps the target's count.
  QorTavMeshTopoModifOperatorImpl(const QorTavMeshTopoModifOperatorImpl& iOther);
  QorTavMeshTopoModifOperatorImpl& operator=(const QorTavMeshTopoModifOperatorImpl& iOther);

  // Release destroys the object when the count drops to 0 or below.
  QorNepDiag Release() override;
  int GetNbRef() const override;
  QorNepDiag AddRef() override;
  QorNepDiag GetDiag() override;
  // Replaces the held mesh; no reference is taken or dropped.
  QorNepDiag SetMesh(QorNepMesh* iMesh) override;
  QorNepMesh* GetMesh() const override;
  unsigned char MustFollowCells() const override;

  // Cell attributes; none of them needs the held mesh. A null cell gives 5
  // (vertex) or 4 (edge), stored; a null array 1 and a negative level 12,
  // not stored; otherwise 0.
  QorNepDiag SetVertexCoordinates(QorNepVertex* iVertex, double iX, double iY, double iZ) override;
  QorNepDiag SetVertexCoordinates(QorNepVertex* iVertex, const double* iXyz) override;
  QorNepDiag SetVertexWeight(QorNepVertex* iVertex, double iWeight) override;
  QorNepDiag SetSharpnessOnEdge(QorNepEdge* iEdge, short iSharpness, unsigned char iSmoothing) override;
  QorNepDiag SetSharpnessOnEdge(QorNepEdge* iEdge, short iSharpness) override;
  QorNepDiag SetSmoothingOnEdge(QorNepEdge* iEdge, unsigned char iSmoothing) override;
  QorNepDiag SetVertexModified(QorNepVertex* iVertex, int iLevel) override;
  // A null face gives 3, not stored.
  QorNepDiag SetFaceModified(QorNepFace* iFace) override;
  // Does nothing; 0.
  QorNepDiag SetForceTopoReconstruction(QorNepFace* iFace) override;

  // Single details: a null cell gives 5 (vertex), 4 (edge) or 3 (face),
  // stored; a kernel refusal gives 49, stored; otherwise 0. No mesh needed.
  QorNepDiag SetDetail(QorNepVertex* iVertex, int iLevel, const double* iVector) override;
  QorNepDiag SetDetail(QorNepEdge* iEdge, int iIndex, int iLevel, const double* iVector) override;
  QorNepDiag SetDetail(QorNepFace* iFace, int iI, int iJ, int iLevel, const double* iVector, int iDaughter) override;
  QorNepDiag AddDetail(QorNepVertex* iVertex, int iLevel, const double* iVector) override;
  QorNepDiag AddDetail(QorNepEdge* iEdge, int iIndex, int iLevel, const double* iVector) override;
  QorNepDiag AddDetail(QorNepFace* iFace, int iI, int iJ, int iLevel, const double* iVector, int iDaughter) override;
  QorNepDiag RemoveDetail(QorNepVertex* iVertex, int iLevel) override;
  QorNepDiag RemoveDetail(QorNepEdge* iEdge, int iIndex, int iLevel) override;
  QorNepDiag RemoveDetail(QorNepFace* iFace, int iI, int iJ, int iLevel, int iDaughter) override;
  QorNepDiag RemoveLOD(QorNepEdge* iEdge, int iLevel) override;
  QorNepDiag RemoveLOD(QorNepFace* iFace, int iLevel) override;
  // 51 without a mesh, else the kernel's removal of every detail; not stored.
  QorNepDiag RemoveAllDetails() override;
  // Converts every detail of the mesh into the cells' local frames (or back
  // to global coordinates) and sets the mesh's frame flag. 51 without a mesh
  // and 43 when the mesh refuses conversion, both stored; 0 at once when the
  // details are already in that frame; 61 (missing list), 54, 53, 52 (null
  // vertex, edge, face in the mesh's lists) and 49 (a kernel refusal) are
  // returned without being stored, the flag then unchanged.
  QorNepDiag ConvertDetailsToLocalFrame() override;
  QorNepDiag ConvertDetailsToGlobalFrame() override;

  // The held mesh when there is one. Otherwise a copy of the source (or a new
  // empty mesh without source) becomes the held mesh and is returned; the
  // caller owns its one reference. The copy's faces and vertices go to
  // SetNewNepFaces and SetNewNepVertices with the flag. Null when the mesh
  // cannot be made.
  QorNepMesh* CreateCurrentMesh(QorNepMesh* iSource, unsigned char iFlag) override;
  // The creations set the output to null first and give 51 without a mesh
  // (CreateVertex from an array: 1 for a null array, checked first). When
  // the kernel makes nothing its diagnostic is stored and returned.
  QorNepDiag CreateFace(QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace) override;
  // Copies the faces (of any mesh) into the held mesh, each edge and vertex
  // once, with coordinates, weights, stored sharpness and smoothing. The
  // tables pair the k-th old cell with its copy, the k-th new cell; the new
  // faces are appended in the order of the given faces. 51 without a mesh,
  // 15 for a null face, 53 for a null edge or an edge not copied, 54 for a
  // missing end vertex or a vertex not copied, 50 when memory runs out, the
  // stored diagnostic when a face is not created; the output tables are
  // filled only on success, and nothing made before a failure is undone.
  QorNepDiag AddFaces(QorListPtrQorNepFace& iFaces, QorListPtrQorNepFace* oNewFaces, QorListPtrQorNepEdge* oOldEdges,
                      QorListPtrQorNepEdge* oNewEdges, QorListPtrQorNepVertex* oOldVertices,
                      QorListPtrQorNepVertex* oNewVertices) override;
  // 51 without a mesh, 3 for a null face; else the kernel's result, stored.
  QorNepDiag RemoveFace(QorNepFace* iFace) override;
  QorNepDiag CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) override;
  // 4 for a null edge, 51 without a mesh. The edge's faces go first (second,
  // then first, through RemoveFace), then the edge: at the given 1-based
  // position of the mesh's edge list when it holds the edge there, else by
  // pointer. The kernel's result is stored.
  QorNepDiag RemoveEdge(QorNepEdge* iEdge, const int* iPosition) override;
  QorNepDiag CreateVertex(double iX, double iY, double iZ, QorNepVertex*& oVertex) override;
  QorNepDiag CreateVertex(const double* iXyz, QorNepVertex*& oVertex) override;
  // 5 for a null vertex, 51 without a mesh, 61 when the vertex has no edge
  // list. Its edges go first (last to first, through RemoveEdge), then the
  // vertex, by position as for RemoveEdge. The kernel's result is stored.
  QorNepDiag RemoveVertex(QorNepVertex* iVertex, const int* iPosition) override;
  // 51 without a mesh, 4 / 5 for a null cell; the ratio goes to the kernel
  // unchanged. A non-zero kernel result is stored and returned.
  QorNepDiag MergeEdges(QorNepEdge* iKept, QorNepEdge* iOther, double iRatio) override;
  QorNepDiag MergeVertices(QorNepVertex* iKept, QorNepVertex* iOther, double iRatio) override;

  // Removes the edges no face uses, then the vertices no edge uses, drops
  // the null entries of the mesh's face, edge and vertex lists and has the
  // kernel update the mesh. 51 without a mesh, 61 for a missing list; 0
  // otherwise, whatever the kernel's update answers.
  QorNepDiag UpdateCurrentMesh() override;
  // Same as CheckCurrentMesh.
  QorNepDiag CheckCurrentMeshBasic(unsigned char iTolerateNulls) override;
  // The check after a run; the first failure found is stored and returned,
  // in this order: 51 no mesh; with checks disabled a warning line and 0;
  // 61 a missing list; 52 a null face (unless tolerated); per edge 53 null
  // (unless tolerated), 54 an end vertex missing, 29 an edge whose squared
  // length is below 1e-6; 28 faces not all connected across their sides;
  // per inner edge 53 / 52 missing cells, 41 two faces sharing two
  // consecutive edges; 42 a vertex of 18 edges or more. 0 is not stored.
  QorNepDiag CheckCurrentMesh(unsigned char iTolerateNulls) override;
  QorNepDiag SetEnableChecks(unsigned char iEnable) override;
  unsigned char GetEnableChecks() const override;
  // Do nothing here (0): hooks for derived implementations, called with the
  // cells of a mesh the object has just made.
  QorNepDiag SetNewNepFaces(QorListPtrQorNepFace& iFaces, unsigned char iFlag) override;
  QorNepDiag SetNewNepVertices(QorListPtrQorNepVertex& iVertices, unsigned char iFlag) override;
  // A new object on the mesh carrying this one's diagnostic and flags (not
  // its mesh nor its count); the caller owns its reference. 71 for a null
  // output pointer (nothing made); else the output is set to null first, 2
  // for a null mesh, 72 when the object cannot be made. Nothing is stored.
  QorNepDiag Duplicate(QorNepMesh* iMesh, QorTavMeshTopoModifOperator** oCopy) const override;

protected:
  // Sets _Mesh to null; the mesh is not released.
  ~QorTavMeshTopoModifOperatorImpl() override;

  // Copies _Diag, _Reserved, _TopologyModified, _MustFollowCells and
  // _EnableChecks into the target; nothing for a null target.
  virtual void CopyData(QorTavMeshTopoModifOperatorImpl* oTarget) const;

  // Stores the diagnostic and returns it.
  QorNepDiag SetDiag(QorNepDiag iDiag);
  // The squared distance between two points of three doubles; -1.0 when
  // either is null.
  static double SquareDistance(const double* iA, const double* iB);

  QorNepMesh* _Mesh;
  QorNepDiag _Diag;
  unsigned char _Reserved;
  // Set by the operations that add or remove faces or vertices; copied, not
  // read by the library.
  unsigned char _TopologyModified;
  std::int32_t _NbRef;
  unsigned char _MustFollowCells;
  unsigned char _EnableChecks;
};

#endif
