#ifndef QORTAVOFFSETMESHOPERATOR_H
#define QORTAVOFFSETMESHOPERATOR_H

#include "QorNepList.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Moves vertices of the current mesh along their normals: each chosen vertex
// moves by a distance d along the normalised sum of the normals (NormalFace)
// of the faces around it. d is the offset itself (absolute mode) or the
// offset times the mean length of the vertex's edges (relative mode). Every
// new position is computed from the geometry as it was before the run, so a
// vertex listed twice moves once. The topology does not change.
//
// NormalFace turns against the corner loop: on a closed mesh whose faces
// turn counter-clockwise seen from outside it points inwards, so a positive
// offset moves such a mesh inwards.
//
// Before anything moves, an edge at a moved vertex whose length L would be
// suspect refuses the run: L + offset < 0.01 in absolute mode, L * offset <
// 0.01 in relative mode (so any negative relative offset is refused).
//
// Run (base protocol) returns, besides the protocol's own codes:
//   2  no current mesh;
//   12 an offset that is not finite;
//   61 no vertex list (all vertices asked) or a list the mesh cannot hand out;
//   25 a null entry in the given vertex list;
//   17 a listed vertex that is not a live vertex of the current mesh;
//   24 a null edge in the mesh's edge list (all vertices asked);
//   53 a null edge around a listed vertex;
//   54 an edge without both end vertices;
//   29 a suspect edge as above, or a vertex whose coordinates, or whose new
//      position, are not finite;
//   50 memory exhausted.
// Every refusal comes before any vertex moves.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavOffsetMeshOperator : public QorTavSubdivisionMeshOperator {
public:
  ~QorTavOffsetMeshOperator() override;

  // The signed offset: a distance, or a factor of the mean edge length in
  // relative mode. Default 0.
  virtual void SetOffset(double iOffset) = 0;
  // Non-zero: relative mode. Default 0 (absolute).
  virtual void SetRelativeMode(int iRelativeMode) = 0;
  // The vertices to move, kept by address (the list must outlive the run);
  // null, the default, moves every vertex of the mesh.
  virtual void SetVertices(QorListPtrQorNepVertex* iVertices) = 0;

protected:
  QorTavOffsetMeshOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
};

// An offset operator on the mesh: null for a null mesh; a null mesh-editing
// object is replaced by a new one that the operator alone holds. The caller
// deletes the operator.
QORTAVOPERATORS_API QorTavOffsetMeshOperator* QorTavCreateOffsetMeshOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
