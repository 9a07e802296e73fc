#ifndef QORTAVXTRUDENEDGESOPERATOR_H
#define QORTAVXTRUDENEDGESOPERATOR_H

#include "QorMathDirection.h"
#include "QorMathVector.h"
#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"
#include "QorTavXtrudeNEdgesParameter.h"

#include <vector>

class QorMathPlane;
class QorNepMesh;
class QorNepEdge;
class QorTavMeshTopoModifOperator;

// Extrusion of chains of border edges: every chain of a parameter's edges
// grows a strip of new quads across the border (see
// QorTavXtrudeNEdgesParameter for the two modes and their settings). The
// host hands over edge lists (AddEdges) or parameters of its own
// (AddParameter, AddParameters, TakeParameters), runs the operator and reads
// the new faces from the parameters.
//
// Each parameter's edges are split into connected sets, in the order in
// which their first edges appear; each set must be one path (open or closed)
// and is extruded on its own, so disjoint chains are simply extruded one
// after the other. The new faces follow the orientation of the faces along
// the chain.
//
// Run answers, besides the run protocol's codes:
//   16 a parameter without edges; 15 a null edge; 17 an edge of another mesh
//   or a removed one; 36 an edge with two faces; 54 an edge without both
//   vertices; 29 an edge of null length, a vertex with non-finite
//   coordinates, or an offset that would make a new edge of null length (or
//   shorter than the mesh check accepts); 12 a non-finite setting; 49 a
//   connected set that is not one path; 18 a chain along which the faces
//   turn different ways; 50 memory exhausted. The edges and settings of a
//   parameter are checked before anything is made, and a chain is refused
//   (49, 18, 29) before any of its cells is made. A failure stops the run
//   there: the chains extruded before it stay in the mesh, and the faces
//   made for that parameter are not listed in it.
// With a grid base mesh, when the chains of a parameter do not meet every
// valence-two vertex of the mesh, the rows are still shortened at the
// corners they meet but no corner quad is made and the input edges keep
// their weights; the run still answers 0 (the last face creation's
// diagnostic).
//
// Operator-level settings: each setter passes its value to the FIRST
// parameter when there is one, and the operator keeps it too; AddEdges
// copies the operator's settings into the first parameter every time it is
// called. Later parameters keep their own settings. The getters read the
// first parameter and leave their output untouched without one.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavXtrudeNEdgesOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavXtrudeNEdgesOperator(const QorTavXtrudeNEdgesOperator& iOther) = default;
  QorTavXtrudeNEdgesOperator& operator=(const QorTavXtrudeNEdgesOperator& iOther) = default;
  ~QorTavXtrudeNEdgesOperator() override = default;

  // A new parameter from the list (null adds nothing), then the operator's
  // settings are copied into the first parameter. Out of memory: the next
  // Run answers 50.
  virtual void AddEdges(QorListPtrQorNepEdge* iEdges) = 0;
  // Takes over the caller's pointers and their references.
  virtual void TakeParameters(std::vector<QorTavXtrudeNEdgesParameter*>& ioParameters) = 0;
  // Adds each non-null parameter with a reference of the operator's own.
  virtual void AddParameters(const std::vector<QorTavXtrudeNEdgesParameter*>& iParameters) = 0;
  // Adds the parameter with a reference of the operator's own; null is
  // ignored.
  virtual void AddParameter(QorTavXtrudeNEdgesParameter* iParameter) = 0;
  virtual void SetStandardMode() = 0;
  virtual void SetAdvancedMode() = 0;
  virtual void SetInputEdgesWeight(int iWeight, unsigned char iSmoothing) = 0;
  virtual void SetAutoWeight(unsigned char iAutoWeight) = 0;
  virtual void SetNbSectors(int iNbSectors) = 0;
  // With parameters: the first parameter's answer (50 when it is null).
  // Without: 12 below 0.001 or not finite; otherwise 0, the length being kept
  // for the next AddEdges in the advanced mode only.
  virtual QorNepDiag SetLength(double iLength) = 0;
  // With parameters: the first parameter's answer (50 when it is null).
  // Without: kept for the next AddEdges in the standard mode (0, 12 below
  // 0.001 or not finite); ignored in the advanced mode (0).
  virtual QorNepDiag SetLength(const QorNepEdge* iEdge, double iLength) = 0;
  virtual void GetLength(double& oLength) = 0;
  virtual void GetLength(const QorNepEdge* iEdge, double& oLength) = 0;
  // 50 when the first parameter is null; otherwise as the parameter's.
  virtual QorNepDiag SetExtrapoleFixedVector(QorMathVector* iVector) = 0;
  // 0 with oVector untouched without parameters; 50 when the first is null;
  // otherwise the first parameter's answer.
  virtual QorNepDiag GetDefaultFixedVector(QorMathVector& oVector) = 0;
  virtual void SetExtrapoleLength(double iLength) = 0;
  // The plane is kept by address: the caller keeps it alive until the run.
  virtual void SetMeanPlane(QorMathPlane* iPlane, unsigned char iKeepInPlane) = 0;
  virtual void SetBaseMeshMxN(unsigned char iIsGrid) = 0;
  // Appends the first parameter's new faces to oFaces.
  virtual void GetNewFaces(QorListPtrQorNepFace& oFaces) = 0;
  // 50 when the first parameter is null; otherwise as the parameter's.
  virtual QorNepDiag SetDraftDirection(const QorMathDirection& iDirection) = 0;
  virtual void GetDraftDirection(QorMathDirection& oDirection) = 0;
  virtual void SetAngle(double iDegrees) = 0;
  virtual void GetAngle(double& oDegrees) = 0;

protected:
  QorTavXtrudeNEdgesOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// Null for a null mesh; a null mesh-editing object is replaced by a new one
// that the operator alone holds.
QORTAVOPERATORS_API QorTavXtrudeNEdgesOperator* QorTavCreateXtrudeNEdgesOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
