#ifndef QORTAVFILLBASICOPERATOR_H
#define QORTAVFILLBASICOPERATOR_H

#include "QorNepList.h"
#include "QorTavFillEdgesParameter.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

#include <vector>

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Closes small gaps bounded by two to four free (border) edges of the mesh
// with one new face each, or merges two free edges that lie on top of each
// other. Each gap is one parameter; the gaps are filled in the order they
// were added, each on the mesh as the previous ones left it.
//
// The configuration of the edges decides (pair by pair on their end points,
// directions, the directions from each edge out of its face and the normals
// of those faces):
//  - two edges with a common vertex at an opening angle: one quad with a new
//    vertex at the fourth corner of the parallelogram;
//  - two facing edges across a gap: one quad with two new edges;
//  - three edges of a chain: a triangle, closed by a new edge when the
//    chain is open; four edges of a closed chain: a quad;
//  - two edges folded onto each other at a common vertex, or two free edges
//    of one face: merged (ratio 0.5) instead of filled;
//  - edges continuing each other straight on, edges whose face would fold
//    over one of the faces beside them, disjoint edges pointing the same
//    way: refused.
// A new face runs its edges the other way round from the faces beside it.
// The semi-sharp creases that end at a corner of a new face are continued
// across it along the face edge that best prolongs them; without such a
// crease the face's edges take the largest semi-sharp sharpness around.
//
// Run (base protocol) returns, besides the protocol's own codes, the first
// failing gap's diagnostic:
//   51 no mesh; 17 / 51 a mesh-editing object on another mesh / on none;
//   16 fewer than 2 or more than 4 edges;
//   15 a null edge; 17 an edge of another mesh or a removed one;
//   36 an edge with two faces;
//   29 an edge of zero length or with coordinates that are not finite;
//   18 edges that do not form one path of 2 to 4 edges;
//   33 a refused configuration; 35 edges to merge that the merge refused,
//      or a merge met among three or four edges; 37 three or four edges of
//      which two consecutive ones have no common vertex, or a face the
//      kernel refused;
//   29 the two free ends of three edges closer than 0.001;
//   49 end vertices that do not chain up;
//   50 an edge without face or without its end vertices, or a parameter
//      whose list could not be copied;
//   otherwise the failure of an edge, vertex or weight edit.
// The refusals down to 18 come before the gap changes the mesh; the gaps
// before it keep their faces.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavFillBasicOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavFillBasicOperator(const QorTavFillBasicOperator& iOther) = default;
  QorTavFillBasicOperator& operator=(const QorTavFillBasicOperator& iOther) = default;
  ~QorTavFillBasicOperator() override = default;

  // A new gap with a copy of the list (a null list adds nothing).
  virtual void AddEdgesToFill(const QorListPtrQorNepEdge* iEdges) = 0;
  // Takes over the caller's pointers and their references.
  virtual void TakeParameters(std::vector<QorTavFillEdgesParameter*>& ioParameters) = 0;
  // Adds each non-null parameter with a reference of the operator's own.
  virtual void AddParameters(const std::vector<QorTavFillEdgesParameter*>& iParameters) = 0;
  virtual void AddParameter(QorTavFillEdgesParameter* iParameter) = 0;

protected:
  QorTavFillBasicOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// A fill-basic operator on the mesh: null for a null mesh; a null
// mesh-editing object is replaced by a new one that the operator alone holds.
// The caller deletes the operator.
QORTAVOPERATORS_API QorTavFillBasicOperator* QorTavCreateFillBasicOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
