#ifndef QORTAVSUBDIVISIONMATCHOPERATOR_H
#define QORTAVSUBDIVISIONMATCHOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMatchParameter.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Moves chains of edges onto target positions, so that a border of the
// surface matches a curve or another surface. Per chain, in the order
// added: optionally an extrusion of the chain by one row of quads (whose new
// outer vertices are then the ones matched), the move of the matched
// vertices onto the targets, optionally the pull of the row next to the
// chain part of the way towards the targets, loop cuts along the band next
// to the chain, and the copy of details from other edges onto the matched
// edges.
//
// Run (base protocol) returns, besides the protocol's own codes, the first
// failing chain's diagnostic; every refusal down to 62 comes before that
// chain changes the mesh:
//   16 an empty chain; 1 no targets; 53 a null chain edge; 17 a chain edge
//      of another mesh or a removed one; 54 an edge without its vertices;
//   12 a target that is not finite; 22 a diffusion together with an
//      extrusion; 63 a diffusion coefficient outside [0, 1];
//   52 / 30 a chain edge without face, or beside a face that is not a
//      quad, where the diffusion or the cut needs that face;
//   62 detail edges not as many as the chain's edges; 12 cuts asked with
//      a count below 1;
//   72 no extrusion or cut operator could be made, and the failures of the
//      extrusion and of the cut;
//   50 out of memory.
// A closed chain through a vertex of valence other than 3 gets no cut: a
// message is written and the chain goes on.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavSubdivisionMatchOperator : public QorTavSubdivisionMeshOperator {
public:
  ~QorTavSubdivisionMatchOperator() override = default;

  // A new chain: a copy of the edges (in chain order), whether each edge's
  // start vertex leads (else its end vertex), the targets (3 doubles per
  // chain vertex, n + 1 for n edges, in chain order; kept by address until
  // the run) and the edges whose details to copy (copied; null for none).
  // The operator owns the chain; null when memory runs short.
  virtual QorTavSubdivisionMatchParameter* AddEdgesToMatch(const QorListPtrQorNepEdge& iEdges, bool iStartFirst,
                                                           const double* iTargets,
                                                           QorListPtrQorNepEdge* iEdgesForDetails) = 0;
  // The vertices the run moved onto the chain's targets, in chain order.
  // 1 for a null chain, 50 when the list cannot be copied.
  virtual QorNepDiag GetResultVertices(QorTavSubdivisionMatchParameter* iParameter,
                                       QorListPtrQorNepVertex& oVertices) = 0;

protected:
  QorTavSubdivisionMatchOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// A subdivision-match operator on the mesh: null for a null mesh; a null
// mesh-editing object is replaced by a new one that the operator alone
// holds. The caller deletes the operator.
QORTAVOPERATORS_API QorTavSubdivisionMatchOperator* QorTavCreateSubdivisionMatchOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
