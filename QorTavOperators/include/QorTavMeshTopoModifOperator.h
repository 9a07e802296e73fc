#ifndef QORTAVMESHTOPOMODIFOPERATOR_H
#define QORTAVMESHTOPOMODIFOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepMesh;
class QorNepFace;
class QorNepEdge;
class QorNepVertex;

// The one path by which operators change a kernel mesh: it creates, copies,
// removes and merges cells, sets coordinates, weights, sharpness, smoothing
// and details, prunes what nothing uses and checks the mesh after a run.
// Reference counted (created with one reference; the Release that brings the
// count to 0 destroys it) and shared by the operators of a chain. Operators
// call only this interface, so a host may hand them its own implementation
// (derived from this class or from QorTavMeshTopoModifOperatorImpl), which is
// the only way for MustFollowCells to answer true.
//
// The virtual operations keep this order: hosts' implementations rely on it.
class QORTAVOPERATORS_API QorTavMeshTopoModifOperator {
public:
  QorTavMeshTopoModifOperator() = default;
  // Copies nothing.
  QorTavMeshTopoModifOperator& operator=(const QorTavMeshTopoModifOperator&) { return *this; }

  virtual QorNepDiag Release() = 0;
  virtual int GetNbRef() const = 0;
  virtual QorNepDiag AddRef() = 0;
  virtual QorNepDiag GetDiag() = 0;
  virtual QorNepDiag SetMesh(QorNepMesh* iMesh) = 0;
  virtual QorNepMesh* GetMesh() const = 0;
  // True when operators must record journal items on the cells they create.
  virtual unsigned char MustFollowCells() const = 0;

  virtual QorNepDiag SetVertexCoordinates(QorNepVertex* iVertex, double iX, double iY, double iZ) = 0;
  virtual QorNepDiag SetVertexCoordinates(QorNepVertex* iVertex, const double* iXyz) = 0;
  virtual QorNepDiag SetVertexWeight(QorNepVertex* iVertex, double iWeight) = 0;
  virtual QorNepDiag SetSharpnessOnEdge(QorNepEdge* iEdge, short iSharpness, unsigned char iSmoothing) = 0;
  virtual QorNepDiag SetSharpnessOnEdge(QorNepEdge* iEdge, short iSharpness) = 0;
  virtual QorNepDiag SetSmoothingOnEdge(QorNepEdge* iEdge, unsigned char iSmoothing) = 0;
  virtual QorNepDiag SetVertexModified(QorNepVertex* iVertex, int iLevel) = 0;
  virtual QorNepDiag SetFaceModified(QorNepFace* iFace) = 0;
  virtual QorNepDiag SetForceTopoReconstruction(QorNepFace* iFace) = 0;

  // Details (offsets of the subdivided points per level).
  virtual QorNepDiag SetDetail(QorNepVertex* iVertex, int iLevel, const double* iVector) = 0;
  virtual QorNepDiag SetDetail(QorNepEdge* iEdge, int iIndex, int iLevel, const double* iVector) = 0;
  virtual QorNepDiag SetDetail(QorNepFace* iFace, int iI, int iJ, int iLevel, const double* iVector, int iDaughter) = 0;
  virtual QorNepDiag AddDetail(QorNepVertex* iVertex, int iLevel, const double* iVector) = 0;
  virtual QorNepDiag AddDetail(QorNepEdge* iEdge, int iIndex, int iLevel, const double* iVector) = 0;
  virtual QorNepDiag AddDetail(QorNepFace* iFace, int iI, int iJ, int iLevel, const double* iVector, int iDaughter) = 0;
  virtual QorNepDiag RemoveDetail(QorNepVertex* iVertex, int iLevel) = 0;
  virtual QorNepDiag RemoveDetail(QorNepEdge* iEdge, int iIndex, int iLevel) = 0;
  virtual QorNepDiag RemoveDetail(QorNepFace* iFace, int iI, int iJ, int iLevel, int iDaughter) = 0;
  virtual QorNepDiag RemoveLOD(QorNepEdge* iEdge, int iLevel) = 0;
  virtual QorNepDiag RemoveLOD(QorNepFace* iFace, int iLevel) = 0;
  virtual QorNepDiag RemoveAllDetails() = 0;
  virtual QorNepDiag ConvertDetailsToLocalFrame() = 0;
  virtual QorNepDiag ConvertDetailsToGlobalFrame() = 0;

  // Cells.
  virtual QorNepMesh* CreateCurrentMesh(QorNepMesh* iSource, unsigned char iFlag) = 0;
  virtual QorNepDiag CreateFace(QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace) = 0;
  virtual QorNepDiag AddFaces(QorListPtrQorNepFace& iFaces, QorListPtrQorNepFace* oNewFaces,
                              QorListPtrQorNepEdge* oOldEdges, QorListPtrQorNepEdge* oNewEdges,
                              QorListPtrQorNepVertex* oOldVertices, QorListPtrQorNepVertex* oNewVertices) = 0;
  virtual QorNepDiag RemoveFace(QorNepFace* iFace) = 0;
  virtual QorNepDiag CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) = 0;
  virtual QorNepDiag RemoveEdge(QorNepEdge* iEdge, const int* iPosition) = 0;
  virtual QorNepDiag CreateVertex(double iX, double iY, double iZ, QorNepVertex*& oVertex) = 0;
  virtual QorNepDiag CreateVertex(const double* iXyz, QorNepVertex*& oVertex) = 0;
  virtual QorNepDiag RemoveVertex(QorNepVertex* iVertex, const int* iPosition) = 0;
  virtual QorNepDiag MergeEdges(QorNepEdge* iKept, QorNepEdge* iOther, double iRatio) = 0;
  virtual QorNepDiag MergeVertices(QorNepVertex* iKept, QorNepVertex* iOther, double iRatio) = 0;

  // Housekeeping and checks.
  virtual QorNepDiag UpdateCurrentMesh() = 0;
  virtual QorNepDiag CheckCurrentMeshBasic(unsigned char iTolerateNulls) = 0;
  // The check after a run: null cells 52/53, missing ends 54, a position or
  // weight that is not finite 49, an edge shorter than 1e-3 29, faces not
  // one connected set 28, an inner vertex of valence 2 41 (whichever of its
  // two faces comes first on each of its edges), a valence of 18 or more 42.
  virtual QorNepDiag CheckCurrentMesh(unsigned char iTolerateNulls) = 0;
  virtual QorNepDiag SetEnableChecks(unsigned char iEnable) = 0;
  virtual unsigned char GetEnableChecks() const = 0;
  virtual QorNepDiag SetNewNepFaces(QorListPtrQorNepFace& iFaces, unsigned char iFlag) = 0;
  virtual QorNepDiag SetNewNepVertices(QorListPtrQorNepVertex& iVertices, unsigned char iFlag) = 0;
  virtual QorNepDiag Duplicate(QorNepMesh* iMesh, QorTavMeshTopoModifOperator** oCopy) const = 0;

protected:
  virtual ~QorTavMeshTopoModifOperator() = default;
};

// A new mesh-editing object on the mesh (null allowed) holding one
// reference, or null when it cannot be allocated.
QORTAVOPERATORS_API QorTavMeshTopoModifOperator* QorTavCreateMeshTopoModifOperator(QorNepMesh* iMesh);

#endif
