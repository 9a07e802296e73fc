#ifndef QORTAVFACESCREATOROPERATOR_H
#define QORTAVFACESCREATOROPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorNepEdge;
class QorTavMeshTopoModifOperator;

// Adds faces to a mesh one at a time: a face on a loop of existing edges, or
// a quadrangle or a triangle grown outward from a free edge. Each setter
// does its work at once through the mesh-editing object; Run only prunes the
// cells left without use and has the mesh checked. A new face runs along
// the given edge against the face already there, so the mesh keeps one
// orientation; its corner 1 is the end of the edge where that face's
// traversal arrives.
//
// A checked refusal changes nothing. Diagnostics marked "stored" stay as the
// operator's and are what a later Run returns.
class QORTAVOPERATORS_API QorTavFacesCreatorOperator : public QorTavSubdivisionMeshOperator {
public:
  // The base constructor: one reference on the mesh and one on the
  // mesh-editing object (71 stored without one).
  QorTavFacesCreatorOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  QorTavFacesCreatorOperator(const QorTavFacesCreatorOperator& iOther);
  QorTavFacesCreatorOperator& operator=(const QorTavFacesCreatorOperator& iOther);
  ~QorTavFacesCreatorOperator() override;

  // A face on the loop of edges, through the mesh-editing object: its
  // diagnostic (the kernel's refusal of a loop that is not a closed chain of
  // edges with at most one face each). The face runs the loop against the
  // faces already on its edges (the list is turned round when they all run
  // it the given way); 18 (nothing made) for a loop that they run both ways.
  // 72 without a mesh-editing object (not stored).
  QorNepDiag SetAddFace(QorListPtrQorNepEdge& iEdges);

  // On the free edge P1-P2 of its face F (P1 before P2 going round F), a
  // quadrangle [P2, P1, a, b] outside F.
  // - F a quadrangle P1 P2 P3 P4: a = 2 P1 - P4, b = 2 P2 - P3 (F continued
  //   across the edge).
  // - Otherwise, with P0 the corner of F before P1: the square on the edge
  //   in the plane of P0, P1 and P2, on the side away from P0.
  // New cells in this order: a, b, edges P1-a, a-b, b-P2, the face.
  // Diagnostics: 51 no mesh, 72 no mesh-editing object, 53 null edge,
  // 17 an edge of another mesh, 36 an edge with two faces (all stored);
  // 52 an edge without face, 49 an edge its face does not list, 54 a
  // missing corner of F, 29 (second case) an edge of no length or P0 on
  // the edge's line, where the square has no direction (none stored);
  // 54 or 53 when a new vertex or edge could not be made (the cells made so
  // far stay); otherwise the face creation's diagnostic.
  QorNepDiag SetAddQuadFace(QorNepEdge* iEdge);

  // On the free edge P1-P2 of its face F, a triangle [P2, P1, c] outside F:
  // - F a quadrangle P1 P2 P3 P4: c = P1 + P2 - (P3 + P4) / 2, the middle
  //   of F's far side mirrored through the middle of the edge;
  // - otherwise c = P1 + P2 - P0, the corner P0 before P1 mirrored through
  //   the middle of the edge.
  // New cells in this order: c, edges P1-c, c-P2, the face. Diagnostics as
  // for SetAddQuadFace, without 29.
  QorNepDiag SetAddTriangularFace(QorNepEdge* iEdge);

protected:
  // A stored failure; 72 (stored) without a mesh-editing object; otherwise
  // the mesh-editing object's UpdateCurrentMesh and 0.
  QorNepDiag RunOperator() override;

private:
  // The common work of the two growing setters: iNbNewCorners is 2 for the
  // quadrangle, 1 for the triangle.
  QorNepDiag GrowFromFreeEdge(QorNepEdge* iEdge, int iNbNewCorners);
};

// A faces creator on the mesh; null for a null mesh. A null mesh-editing
// object is replaced by a new one on the mesh that the operator alone holds;
// a given one gets a reference of the operator's own. Null when an
// allocation fails.
QORTAVOPERATORS_API QorTavFacesCreatorOperator* QorTavCreateFacesCreatorOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModif);

#endif
