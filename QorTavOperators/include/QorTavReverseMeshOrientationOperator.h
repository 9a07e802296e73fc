#ifndef QORTAVREVERSEMESHORIENTATIONOPERATOR_H
#define QORTAVREVERSEMESHORIENTATIONOPERATOR_H

#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Reverses every face of the current mesh (the order of its corners, hence
// its normal); the geometry is unchanged. It has no input: Run always works
// on the whole mesh.
//
// When the mesh-editing object follows cells, every face and every border
// edge records itself as its own ancestor, so that a host following cells
// sees the reversed cells as descendants of what they were: a quadrangle
// gets (tag, 0) in its quadrangle item, a triangle (tag, 1), (tag, 3) and
// (tag, 2) in sub-parts 1, 2 and 3 of its triangle item, a face of more
// sides (tag, 0) in its n-gon item (or the triangle's records in a triangle
// item it already carries), and a border edge the tags of its two vertices.
// An item already on the cell receives the record; otherwise a new one is
// hung.
//
// Run (the base protocol) returns, besides the protocol's own results:
// 51 without a current mesh; the kernel's refusal of the reversal (traced
// to the modeler's stream); 61 when the mesh hands out no face or edge
// list, 52 / 53 for a null face / edge in them, 50 when an item cannot be
// made or the face carries an item of another kind. A failure while the
// journal is written leaves the mesh reversed and the items written so far.
//
// The virtual operations are the twelve of the base, in its order.
class QORTAVOPERATORS_API QorTavReverseMeshOrientationOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavReverseMeshOrientationOperator(const QorTavReverseMeshOrientationOperator& iOther);
  ~QorTavReverseMeshOrientationOperator() override;

protected:
  QorTavReverseMeshOrientationOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
};

// A reverse-orientation operator: null for a null mesh; a null mesh-editing
// object is replaced by a new one that the operator alone holds (null when
// that fails). The caller deletes the operator.
QORTAVOPERATORS_API QorTavReverseMeshOrientationOperator* QorTavCreateReverseMeshOrientationOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
