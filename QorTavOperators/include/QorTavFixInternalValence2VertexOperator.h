#ifndef QORTAVFIXINTERNALVALENCE2VERTEXOPERATOR_H
#define QORTAVFIXINTERNALVALENCE2VERTEXOPERATOR_H

#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Repairs internal vertices of valence two: a vertex with exactly two edges,
// both inner and therefore both between the same two faces, which share two
// consecutive edges there (the mesh check's 41). Every such vertex whose two
// faces are triangles or quadrangles is removed with its two edges and two
// faces, and the gap is closed:
//   - two triangles: their far sides are merged into one edge (ratio 0.5);
//   - a quadrangle and a triangle: one triangle on the three far sides;
//   - two quadrangles with a far side on the border: one quadrangle on the
//     four far sides;
//   - two quadrangles whose four far sides are inner: the two neighbours of
//     the vertex are merged at their midpoint and the far sides pairwise, so
//     that the gap welds shut.
// Passes repeat while one fixes a vertex, since a fix can leave a new such
// vertex around it; a pass after the first looks only where the previous one
// changed the mesh. The number fixed is written to the modeler's stream.
//
// Run (base protocol) returns, besides the protocol's own codes:
//   51 no current mesh; 72 no mesh-editing object (17 or 51 when it edits
//      another mesh or none);
//   61 no vertex list or no edge list of a vertex;
//   53 a null edge at a valence-two vertex or a missing far side;
//   41 a valence-two vertex whose first edge has no first face;
//   52 a valence-two vertex whose first edge lacks a face;
//   18 a vertex whose gap cannot be closed without breaking the mesh (a far
//      side of two triangles on the border, far sides shared by the two
//      faces, far corners that coincide, a merge that would join two cells
//      into one or double an edge), found before that vertex is touched;
//   29 two inner quadrangles whose vertices to merge have coordinates that
//      are not finite, found before that vertex is touched;
//   otherwise a merge or a face creation refused by the mesh-editing object
//      (traced). Vertices fixed before a failure stay fixed.
//
// The virtual operations are the twelve of the base, in its order.
class QORTAVOPERATORS_API QorTavFixInternalValence2VertexOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavFixInternalValence2VertexOperator(const QorTavFixInternalValence2VertexOperator& iOther);
  QorTavFixInternalValence2VertexOperator& operator=(const QorTavFixInternalValence2VertexOperator& iOther);
  ~QorTavFixInternalValence2VertexOperator() override;

protected:
  QorTavFixInternalValence2VertexOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
};

// A fix operator on the mesh: null for a null mesh; a null mesh-editing
// object is replaced by a new one that the operator alone holds. The caller
// deletes the operator.
QORTAVOPERATORS_API QorTavFixInternalValence2VertexOperator* QorTavCreateFixInternalValence2Operator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
