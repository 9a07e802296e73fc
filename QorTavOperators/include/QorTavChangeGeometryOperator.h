#ifndef QORTAVCHANGEGEOMETRYOPERATOR_H
#define QORTAVCHANGEGEOMETRYOPERATOR_H

#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorNepFace;
class QorNepEdge;
class QorNepVertex;
class QorTavMeshTopoModifOperator;

// The host's handle for editing the geometry of a mesh without changing its
// topology: vertex coordinates and weights, edge sharpness and smoothing,
// multi-resolution details and levels of detail, and the frame in which
// details are held. Each edit is applied at once through the mesh-editing
// object; Run only updates the current mesh (UpdateCurrentMesh), and may be
// called after every batch of edits: the operator is multi-run. Every edit
// but SetAutoWeightOnVertices clears the has-already-run flag.
//
// Results of the edits:
//   72 no mesh-editing object, stored;
//   12 a coordinate, a weight or a detail component that is not finite, not
//      stored, nothing changed;
//   17 a cell that is not a live cell of the current mesh (another mesh's,
//      or a removed one), not stored, nothing changed;
//   otherwise the mesh-editing object's result, not stored (its own null
//      cell and refusal codes).
// The sharpness and smoothing edits store their result.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavChangeGeometryOperator : public QorTavSubdivisionMeshOperator {
public:
  // Multi-run from the start.
  QorTavChangeGeometryOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  QorTavChangeGeometryOperator(const QorTavChangeGeometryOperator& iOther);
  QorTavChangeGeometryOperator& operator=(const QorTavChangeGeometryOperator& iOther);
  ~QorTavChangeGeometryOperator() override;

  virtual QorNepDiag SetVertexCoordinates(QorNepVertex* iVertex, double iX, double iY, double iZ);
  virtual QorNepDiag SetVertexCoordinates(QorNepVertex* iVertex, const double* iXyz);
  virtual QorNepDiag SetVertexWeight(QorNepVertex* iVertex, double iWeight);
  // Every border vertex (not internal) of the current mesh gets the weight,
  // from the last vertex of the mesh's list to the first; stops at the first
  // refusal and returns it, not stored. 51 without a current mesh, 61
  // without a vertex list (neither stored).
  virtual QorNepDiag SetWeightOnAllBoundaryVertices(double iWeight);
  // Non-zero: the sharpness and smoothing edits go through SetEdgeWeight,
  // which also sets the weights of the vertices around the edge. Leaves the
  // has-already-run flag alone.
  virtual void SetAutoWeightOnVertices(unsigned char iAutoWeight);
  virtual QorNepDiag SetDetail(QorNepVertex* iVertex, int iLevel, const double* iVector);
  virtual QorNepDiag SetDetail(QorNepEdge* iEdge, int iIndex, int iLevel, const double* iVector);
  virtual QorNepDiag SetDetail(QorNepFace* iFace, int iI, int iJ, int iLevel, const double* iVector, int iDaughter);
  virtual QorNepDiag AddDetail(QorNepVertex* iVertex, int iLevel, const double* iVector);
  virtual QorNepDiag AddDetail(QorNepEdge* iEdge, int iIndex, int iLevel, const double* iVector);
  virtual QorNepDiag AddDetail(QorNepFace* iFace, int iI, int iJ, int iLevel, const double* iVector, int iDaughter);
  virtual QorNepDiag RemoveDetail(QorNepVertex* iVertex, int iLevel);
  virtual QorNepDiag RemoveDetail(QorNepEdge* iEdge, int iIndex, int iLevel);
  virtual QorNepDiag RemoveDetail(QorNepFace* iFace, int iI, int iJ, int iLevel, int iDaughter);
  virtual QorNepDiag RemoveLOD(QorNepEdge* iEdge, int iLevel);
  virtual QorNepDiag RemoveLOD(QorNepFace* iFace, int iLevel);
  virtual QorNepDiag RemoveAllDetails();
  virtual QorNepDiag ConvertDetailsToLocalFrame();
  virtual QorNepDiag ConvertDetailsToGlobalFrame();

  // Sharpness (0 smooth, 1 to 998 semi-sharp, 999 fully sharp) and
  // smoothing of an edge. 4 for a null edge, stored. With automatic weights,
  // a sharpness of 0 to 998 (the given one, or the edge's own for
  // SetSmoothingOnEdge) goes through SetEdgeWeight with that sharpness,
  // signed by the smoothing flag (the edge's own for the two-argument
  // SetSharpnessOnEdge); any other value is passed on unchanged.
  QorNepDiag SetSharpnessOnEdge(QorNepEdge* iEdge, short iSharpness);
  QorNepDiag SetSharpnessOnEdge(QorNepEdge* iEdge, short iSharpness, unsigned char iSmoothing);
  QorNepDiag SetSmoothingOnEdge(QorNepEdge* iEdge, unsigned char iSmoothing);

protected:
  // UpdateCurrentMesh.
  QorNepDiag RunOperator() override;

private:
  QorNepDiag BeginEdit();
  QorNepDiag EdgeWeight(QorNepEdge* iEdge, short iSharpness, unsigned char iSmoothing, int iForward);

  int _AutoWeightOnVertices;
};

// A change-geometry operator on the mesh (multi-run): null for a null mesh;
// a null mesh-editing object is replaced by a new one that the operator
// alone holds. The caller deletes the operator.
QORTAVOPERATORS_API QorTavChangeGeometryOperator* QorTavCreateChangeGeometryOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
