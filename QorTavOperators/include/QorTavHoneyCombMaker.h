#ifndef QORTAVHONEYCOMBMAKER_H
#define QORTAVHONEYCOMBMAKER_H

#include "QorNepList.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorTavMeshTopoModifOperator;
class QorTavHoneyCombMakerEvaluator;

// Builds, in a new mesh of its own, a lattice of nbU x nbV hexagonal cells.
// Each cell is a ring of six quadrangles between an outer hexagon of radius
// R and a hole of radius r; neighbouring cells share their outer corners and
// sides. Cell (i, j) is centred at (sqrt(3) R i + sqrt(3)/2 R j, 1.5 R j), so
// each row is shifted by half a cell from the row below. On request a second
// layer (at height R - r, or wherever the evaluator puts layer 1) is built
// and joined to the first by the walls of the holes and of the lattice's
// outline: the result is then a closed slab pierced by nbU x nbV holes.
//
// Cells are created cell by cell, row by row (j), along each row by i; in
// each cell: the six hole corners, the six hole sides, the outer corners and
// sides not shared with a cell built before, the six spokes joining outer to
// hole corners, then the six quadrangles. Corner k of a hexagon of radius p
// lies at p (-s, -1/2), (0, -1), (s, -1/2), (s, 1/2), (0, 1), (-s, 1/2) from
// the centre, k = 0..5, s = sqrt(3)/2. Every face of layer 0 turns
// counter-clockwise seen from +z; layer 1 turns the other way, and the
// faces that join the layers follow, so that the right-hand normal of every
// face points into the slab.
//
// The host creates it with QorTavCreateHoneyCombMaker, sets the parameters,
// calls Run, takes the mesh with GetResultMesh (a reference of its own) and
// the edge lists, and deletes the maker.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavHoneyCombMaker : public QorTavSubdivisionMeshOperator {
public:
  ~QorTavHoneyCombMaker() override;

  // Cells along the first and the second lattice direction (default 1 x 1).
  // Checked by Run.
  virtual void SetNbCells(int iNbU, int iNbV) = 0;
  // Outer radius R and hole radius r (default 1.0 and 0.7). Checked by Run.
  virtual void SetRadii(double iOuterRadius, double iInnerRadius) = 0;
  // Maps the lattice onto a surface; null (the default) keeps it flat. Not
  // owned: it must live until Run has returned.
  virtual void SetEvaluator(QorTavHoneyCombMakerEvaluator* iEvaluator) = 0;
  // Builds the second layer and joins it to the first.
  virtual void SetTwoLayers() = 0;
  // The outer sides that had a single face once the layers were built (with
  // two layers: before they were joined), in building order.
  virtual void GetBorderEdges(QorListPtrQorNepEdge& oEdges) = 0;
  // The sides of every hole of every layer, in building order.
  virtual void GetHexagonEdges(QorListPtrQorNepEdge& oEdges) = 0;
  // The edges made to join the two layers (empty with one layer): per cell,
  // the six edges of its hole, then those at its outline corners that no
  // earlier cell had made.
  virtual void GetLayerEdges(QorListPtrQorNepEdge& oEdges) = 0;
  // Signed weights of the outer sides, the hole sides and the spokes (the
  // spokes' weight also goes to every edge joining the layers); default 0.
  // An edge of weight w gets sharpness |w| and smoothing 1 when w >= 0, 0
  // when w < 0. Checked by Run.
  virtual void SetWeights(int iOuter, int iInner, int iSpokes) = 0;
  // With the flag (the default), the run ends by giving the vertex weights
  // that the semi-sharp edges call for (SetEdgeWeight with vertex update on
  // every edge of sharpness 1..998). Returns the flag.
  virtual bool SetAutoWeight(bool iAutoWeight) = 0;

protected:
  // The base on no mesh yet: the implementation makes the mesh.
  explicit QorTavHoneyCombMaker(QorTavMeshTopoModifOperator* iTopoModifOperator);
  QorTavHoneyCombMaker(const QorTavHoneyCombMaker& iOther);

  // The run. Diagnostics:
  //  12 R <= r, r <= 0, a radius that is not finite, a count below 1, a
  //     lattice too large for the kernel's lists, or a weight outside
  //     -999..999 (the mesh stays empty);
  //   2 no mesh;
  //  50 out of memory for the cell records;
  //  the failure of a creation (54, 53, 52 when a creation made no cell):
  //     the cells built so far stay;
  //  61 no edge list for the weight pass, 53 a null edge in it; a failure of
  //     SetEdgeWeight is returned after the pass;
  //  otherwise the mesh's Verification.
  QorNepDiag RunOperator() override = 0;
};

// A honeycomb maker on a new empty mesh, which the given mesh-editing object
// is pointed at (QorTavMeshTopoModifOperator::SetMesh). A null mesh-editing
// object is replaced by a new one that the maker alone holds; a given one
// gets a reference of the maker's own. Null when an allocation fails.
QORTAVOPERATORS_API QorTavHoneyCombMaker* QorTavCreateHoneyCombMaker(QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
