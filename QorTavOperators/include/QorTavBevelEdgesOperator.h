#ifndef QORTAVBEVELEDGESOPERATOR_H
#define QORTAVBEVELEDGESOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Chamfers edges of a control mesh. Each edge to bevel is replaced by a band
// of quadrangles between two new side edges, one on each side of the old
// edge at the bevel distance from it; the faces that touched the old edge
// are rebuilt on new vertices around its ends. Where a chain of bevelled
// edges ends, and where several bevelled edges meet at a vertex, further
// faces close the band. With intermediate vertices the band has that many
// more rows of quadrangles, and the new vertices across it follow a
// straight (0), convex (1) or concave (2) profile.
//
// New side edges and the shortened edges around a split vertex keep the
// sharpness and smoothing of the edge they replace when it is above 0; the
// edges across the band and at the vertices get none. Optionally the new
// side edges all take one given sharpness, and by default the vertices at
// the ends of semi-sharp edges get an automatic weight.
//
// Run (base protocol) returns, besides the protocol's own codes, before
// anything in the mesh is changed:
//   51 no mesh;
//   12 a distance that is not a positive finite number, a negative number of
//      intermediate vertices or more than 32765 of them, a shape other than
//      0, 1 or 2;
//   53 a null edge in the list;
//   17 an edge of another mesh or one already removed;
//   62 no edge left once border edges are dropped (the list was empty or
//      held border edges only), or a chain end on the border with more than
//      one face between the bevelled edge and the border on one side;
//   26 two or more bevelled edges meeting at a border vertex;
//   29 a touched vertex whose coordinates are not finite, or an edge around
//      a touched vertex shorter than the default resolution;
//   49 chains whose walk along one side would come back along the other
//      side of one of their edges, or into a face lying on the other side of
//      an edge it walked (a branch ending inside a loop of bevelled edges, a
//      hook winding into its own block);
// and, once the mesh is being edited, the failure of a stage (49, 50, 52 to
// 55, 61, 62, 6, 29 for a position that would not be finite, the
// mesh-editing object's refusals), after which the mesh stays as far as the
// run got; then the mesh check of the run protocol (29 when the distance
// comes so close to a neighbouring edge's length that an edge degenerates).
// The run leaves no bevel attribute on the mesh's cells.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavBevelEdgesOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavBevelEdgesOperator(const QorTavBevelEdgesOperator& iOther) = default;
  QorTavBevelEdgesOperator& operator=(const QorTavBevelEdgesOperator& iOther) = default;
  ~QorTavBevelEdgesOperator() override = default;

  // The edges to bevel (the list is copied, replacing an earlier one), the
  // bevel distance and the number of intermediate vertices across the band
  // (the band has one more row of faces than that). Nothing is checked here:
  // Run checks.
  virtual void SetEdgesToBevel(const QorListPtrQorNepEdge& iEdges, double iDistance,
                               int iNbIntermediateVertices) = 0;
  // Profile of the intermediate vertices: 0 straight, 1 convex, 2 concave.
  // Without intermediate vertices the shape has no effect.
  virtual void SetBevelShape(int iShape) = 0;
  // From now on a vertex between two bevelled edges is treated as a vertex
  // where the chain goes straight through, and a vertex is never split into
  // several new vertices on one side of the bevel.
  virtual void ForceStandardVertices() = 0;
  // Every new side edge takes this sharpness and smoothing; iAutoWeight
  // (default 1) decides whether the vertices at the ends of semi-sharp edges
  // get their automatic weight at the end of the run.
  virtual void SetSharpnessOnNewSideEdges(short iSharpness, unsigned char iSmoothing,
                                          unsigned char iAutoWeight) = 0;
  // Writes 10.0 and returns 0.
  virtual QorNepDiag GetLimitValue(double& oValue) = 0;
  // Non-zero: the run writes its cell-by-cell traces to the modeler's stream.
  virtual void SetTraceMode(unsigned char iTraceMode) = 0;

protected:
  QorTavBevelEdgesOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// A bevel-edges operator on the mesh: null for a null mesh; a null
// mesh-editing object is replaced by a new one that the operator alone
// holds. The caller deletes the operator.
QORTAVOPERATORS_API QorTavBevelEdgesOperator* QorTavCreateBevelEdgesOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
