#ifndef QORTAVREMOVEEDGESOPERATOR_H
#define QORTAVREMOVEEDGESOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Dissolves chains of edges running through quadrangles: for every edge of a
// chain the two quadrangles on its sides become one, and the vertices of the
// chain disappear, each pair of side edges that met at a chain vertex being
// replaced by one edge (sharpness: the larger of the two; smoothing: set only
// when both had it). A chain is closed (a loop of inner vertices of valence
// 4) or open from border to border (its ends have valence 3: two border
// edges and the chain edge). The edges of a chain are listed in chain order,
// an open chain from one of its ends; several chains may follow one another.
// Each chain is validated (valences, fully sharp edges, chaining, the faces
// beside it, no short ring of quadrangles, four distinct corners for every
// quadrangle that replaces two faces) before it is touched; a chain removed
// before a later failure stays removed.
//
// In minimisation mode (base class) the tags of the faces across the far
// sides, of the first face of each pair and of the new faces are recorded.
//
// Run (base protocol) returns, besides the protocol's own codes:
//   18 a chain that cannot be extracted or validated (its own code, one of
//      5, 15, 16, 17, 35, 37, 49, is stored until the run protocol stores
//      18), or edges left that form no further chain;
//   3  an edge of a chain without two faces;
//   30 an edge of a chain beside a face that is not a quadrangle;
//   17 / 51 a mesh-editing object that edits another mesh / none;
//   4  minimisation mode and a quadrangle without its far side;
//   otherwise the mesh-editing object's refusal of an edge, a removal or a
//      face.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavRemoveEdgesOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavRemoveEdgesOperator(const QorTavRemoveEdgesOperator& iOther) = default;
  QorTavRemoveEdgesOperator& operator=(const QorTavRemoveEdgesOperator& iOther) = default;
  ~QorTavRemoveEdgesOperator() override = default;

  // Copies the list (null is ignored): the edges to remove, chain after
  // chain, each in chain order.
  virtual void SetEdges(QorListPtrQorNepEdge* iEdges) = 0;
  // Validates the chains without editing: 0 when every edge falls into a
  // valid chain; 18 otherwise (the chain's own code stays stored), or 3 / 30
  // as Run for the faces beside a chain.
  virtual QorNepDiag CheckEdges() = 0;

protected:
  QorTavRemoveEdgesOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// A remove-edges operator on the mesh: null for a null mesh; a null
// mesh-editing object is replaced by a new one that the operator alone
// holds. The caller deletes the operator.
QORTAVOPERATORS_API QorTavRemoveEdgesOperator* QorTavCreateRemoveEdgesOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
