#ifndef QORTAVGLOBALCUTOPERATOR_H
#define QORTAVGLOBALCUTOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavGlobalCutParameter.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

#include <vector>

class QorNepMesh;
class QorNepEdge;
class QorTavMeshTopoModifOperator;

// What GetResult hands out: two values per cut ring edge, the tags of its
// start and end vertices in the edge's own orientation, ring after ring in
// the order of the cuts. Owned by the caller.
class QORTAVOPERATORS_API QorTavGlobalCutResult : public QorRawCollint {
public:
  QorTavGlobalCutResult() = default;
  virtual ~QorTavGlobalCutResult();
};

// Inserts edge loops across rings of quads. From a given edge the ring
// walks from quad to quad through opposite edges, closed when it comes back
// to the edge, open when it reaches the border at both ends. Every ring
// edge is split into nbCuts + 1 pieces, piece k being ratio k of the edge
// (the last one what is left), and every quad of the ring into nbCuts + 1
// quads. On every ring edge the pieces are laid from the vertex on the same
// side of the band as the start of the first ring edge (the first tag of
// its pair in the result), so that the new loops run along the band. The
// pieces keep the ring edge's sharpness and smoothing.
//
// Each edge to start from is one parameter; one cut removes every edge of
// its ring, and a parameter whose edge went is dropped, so that two
// parameters on one ring give one cut. A run consumes its parameters: after
// a success none is left, after a failure those not yet treated.
//
// Run (base class) returns, besides the run protocol's own codes:
//   12 a number of cuts of 0, a ratio that is not finite or not above 0,
//      ratios whose sum is 1 or more;
//   17 an edge of another mesh, or one already removed;
//   50 a null parameter (as TakeParameters may bring), a parameter whose
//      ratios could not be copied, or memory running out;
//   30 a ring that meets a face other than a quadrangle;
//   49 a ring through one quad twice, a closed ring that comes back on the
//      other side of the band, a ring of a single edge; 29 a ring edge of no
//      length or with an end that is not finite;
//   otherwise the failure of an edit.
// Every refusal comes before the mesh is changed (a ring's before that
// ring is cut: the rings before it stay cut). A null edge is skipped.
//
// When the mesh-editing object follows cells (from the versioning level
// QorWekVersionLevel_QorTavGlobalCutOperatorRv5_FollowCells on), the quads
// carry face journal items naming the quad they come from, and the pieces
// of the two end edges of an open ring and the border sides of the ring's
// quads carry edge journal items.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavGlobalCutOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavGlobalCutOperator(const QorTavGlobalCutOperator& iOther) = default;
  QorTavGlobalCutOperator& operator=(const QorTavGlobalCutOperator& iOther) = default;
  ~QorTavGlobalCutOperator() override = default;

  // A new parameter: the edge, one cut, no ratios. Null is ignored.
  virtual void AddEdge(QorNepEdge* iEdge) = 0;
  // One new parameter per element of the list, in order (one cut, no
  // ratios). A null list is ignored.
  virtual void SetEdges(QorListPtrQorNepEdge* iEdges) = 0;
  // Adds the parameter with a reference of the operator's own; null is
  // ignored.
  virtual void AddParameter(QorTavGlobalCutParameter* iParameter) = 0;
  // Takes over the caller's pointers and their references.
  virtual void TakeParameters(std::vector<QorTavGlobalCutParameter*>& ioParameters) = 0;
  // Adds each non-null parameter with a reference of the operator's own.
  virtual void AddParameters(const std::vector<QorTavGlobalCutParameter*>& iParameters) = 0;
  // Every parameter held now gets this number of cuts and a copy of the
  // ratios (iNbCuts values), or no ratios when iRatios is null; parameters
  // added later keep their own.
  virtual void SetNbCutsAndRatios(unsigned int iNbCuts, double* iRatios) = 0;
  // The operator's diagnostic when it is not 0. Otherwise replaces the
  // object in ioResult (deleting it) with a new one holding the tags of
  // every ring edge cut since the operator was made, and returns 0; 50 with
  // ioResult null when it cannot be made.
  virtual QorNepDiag GetResult(QorTavGlobalCutResult*& ioResult) = 0;

protected:
  QorTavGlobalCutOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// A global cut on the mesh: null for a null mesh; a null mesh-editing object
// is replaced by a new one that the operator alone holds. The caller deletes
// the operator.
QORTAVOPERATORS_API QorTavGlobalCutOperator* QorTavCreateGlobalCutOperator(QorNepMesh* iMesh,
                                                                         QorTavMeshTopoModifOperator* iTopoModif);

#endif
