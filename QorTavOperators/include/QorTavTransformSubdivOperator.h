#ifndef QORTAVTRANSFORMSUBDIVOPERATOR_H
#define QORTAVTRANSFORMSUBDIVOPERATOR_H

#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorMathTransformation;
class QorTavMeshTopoModifOperator;

// Applies an affine map P -> M P + t to every vertex of the current mesh
// (details follow the surface, see the kernel's geometric transformation).
// The topology, weights, sharpness and journal are untouched; the moved
// vertices are marked modified.
//
// The transformation is read by address when Run is called: the host keeps
// it alive until then, and a change it makes in between is applied.
//
// Run (base protocol) returns, besides the protocol's own codes:
//   51 no current mesh;
//   0  at once for the identity, the mesh untouched (no mark either);
//   12 a coefficient or a translation component that is not finite, or a
//      map that would take a vertex out of the finite range, the mesh
//      untouched;
//   otherwise the kernel transformation's result, traced to nepout.
//
// The virtual operations are the twelve of the base, in its order.
class QORTAVOPERATORS_API QorTavTransformSubdivOperator : public QorTavSubdivisionMeshOperator {
public:
  ~QorTavTransformSubdivOperator() override;

protected:
  QorTavTransformSubdivOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
};

// A transform operator on the mesh: null for a null mesh; a null
// mesh-editing object is replaced by a new one that the operator alone
// holds. The caller deletes the operator.
QORTAVOPERATORS_API QorTavTransformSubdivOperator* QorTavCreateTransformSubdivOperator(
    QorNepMesh* iMesh, const QorMathTransformation& iTransformation, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
