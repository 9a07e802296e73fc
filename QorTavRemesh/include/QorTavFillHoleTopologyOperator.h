#ifndef QORTAVFILLHOLETOPOLOGYOPERATOR_H
#define QORTAVFILLHOLETOPOLOGYOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavRemeshExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Fills a hole of a mesh with quads. The hole is bounded by a closed
// contour that the caller cuts into N sides, N from 2 to 6, each side a
// chain of edges; side i ends where side i + 1 begins. The operator lays a
// strip of quads along each side and fills what is left with the core of
// one of its patterns: the first pattern whose small integer program fits
// the side counts, in one of the 2N ways of laying it on the contour. The
// new vertices are then relaxed towards the mean of their neighbours (100
// passes). The new faces take the orientation of the faces around the hole.
//
// A contour with an odd number of edges cannot be filled with quads alone;
// with SetAddTriangleIfOddContour one triangle is first cut off the corner
// whose angles suit it best, which makes the number even (a contour of three
// edges is then closed by the triangle alone).
//
// Run (base class) returns, besides the run protocol's own codes:
//   51 no mesh; 17 a mesh-editing object working on another mesh, or a
//      contour cell that is not a live cell of the mesh;
//   62 no side, a side without edges, or a side of fewer than 2 vertices;
//   53 a null edge in a side; 54 a null vertex, or consecutive edges of a
//      side without a common vertex; 61 a null side list;
//   49 sides that do not chain (the last vertex of side i is not the first
//      of side i + 1), an odd number of edges without the triangle allowed,
//      no corner for the triangle, or no pattern that fits (N outside 2..6
//      included), or a generation that failed;
//   34 a vertex met twice on the contour; 36 a contour edge that already
//      bounds two faces; 12 a contour coordinate that is not finite;
//   29 two contour vertices closer than 0.001 (a zero-length edge or
//      coincident points);
//   52, 53 the triangle or its new edge could not be made;
//   otherwise the failure of the final UpdateCurrentMesh.
// Every refusal comes before the mesh is changed; a generation that fails
// takes the cells it made out again, only the triangle of an odd contour
// stays.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVREMESH_API QorTavFillHoleTopologyOperator : public QorTavSubdivisionMeshOperator {
public:
  ~QorTavFillHoleTopologyOperator() override = default;

  // Allows the one triangle of a contour with an odd number of edges.
  virtual void SetAddTriangleIfOddContour() = 0;
  // The run then ends without the mesh update that prunes the edges and
  // vertices left without faces by the refinement of the core.
  virtual void SetNoUpdateOfCurrentMesh() = 0;
  // After a successful run: the triangle (if any), then the pattern's
  // faces; the pattern's new vertices. The lists belong to the operator.
  virtual QorListPtrQorNepFace& GetCreatedFaces() = 0;
  virtual QorListPtrQorNepVertex& GetCreatedVertices() = 0;
  // 1 when the new faces run the contour's edges against the order of its
  // sides, that is when the faces around the hole run them along it.
  virtual unsigned char IsMeshReversed() const = 0;

protected:
  QorTavFillHoleTopologyOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// A fill-hole operator on iNbSides sides given as edge lists: side i is the
// caller's list iSides[i] (kept by address: the lists must outlive the run).
// iOrientations, null or iNbSides values: a value > 0 means side i runs from
// its first edge to its last, any other value from the last to the first;
// without them each side runs towards the side after it. A null
// mesh-editing object is replaced by a new one on the mesh. Null when memory
// is exhausted. The caller deletes the operator.
QORTAVREMESH_API QorTavFillHoleTopologyOperator* QorTavCreateFillHoleTopologyOperator(
    QorNepMesh* iMesh, QorListPtrQorNepEdge* iSides, unsigned int iNbSides, int* iOrientations,
    QorTavMeshTopoModifOperator* iTopoModif);

// The same on sides given as vertex lists, each from its first vertex to its
// last (copied).
QORTAVREMESH_API QorTavFillHoleTopologyOperator* QorTavCreateFillHoleTopologyOperator(
    QorNepMesh* iMesh, QorListPtrQorNepVertex* iSides, unsigned int iNbSides, QorTavMeshTopoModifOperator* iTopoModif);

#endif
