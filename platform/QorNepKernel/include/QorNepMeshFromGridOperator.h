#ifndef QORNEPMESHFROMGRIDOPERATOR_H
#define QORNEPMESHFROMGRIDOPERATOR_H

#include "QorNepKernelExport.h"
#include "QorNepDiag.h"
#include "QorNepList.h"

class QorNepMesh;

// Builds a grid of quads into an existing mesh from a table of points.
//
// The grid has nbRows rows of nbCols points, given row after row (point
// (r, c) at doubles 3 (r nbCols + c) .. +2). Run makes one vertex per point,
// an edge between neighbours along each row and each column, and the
// (nbRows - 1) x (nbCols - 1) quads between them. A point that lies within
// the mesh tolerance of a vertex the mesh already had reuses that vertex (the
// nearest one; the first in the mesh's list among equally near ones), and two
// reused neighbours already joined by an edge reuse that edge: this is how a
// strip laid along a contour picks up the contour's vertices and edges.
//
// Orientation: quad (r, c) runs (r, c) -> (r, c+1) -> (r+1, c+1) -> (r+1, c)
// unless a reused edge that already bounds a face is run that same way by
// it; then every quad of the patch runs the other way,
// (r, c) -> (r+1, c) -> (r+1, c+1) -> (r, c+1), so that each reused edge is
// run opposite to its existing face, and IsMeshReversed answers 1. Corner 1
// of every quad is point (r, c).
//
// Run checks everything before it changes the mesh; a refused grid leaves
// the mesh as it was. Refusals (Run's result, a QorNepDiag value):
//   51 NoMesh                 no mesh set;
//   75 AlreadyRun             Run already succeeded for this mesh and grid;
//   29 DegenerateGeometry     two neighbouring grid points closer than the
//                             grid tolerance;
//   18 IncompatibleTopology   two grid points on one vertex where they would
//                             collapse an edge or a quad, one mesh edge
//                             reused for two grid edges, or reused edges
//                             that disagree on the orientation;
//   36 EdgeNotFree            a reused edge would get a third face (it
//                             already has two, or it lies inside the grid
//                             and already has one);
//   50 NullObject             memory exhausted;
//   any diagnostic of the mesh when a creation fails (what was created by
//   this Run is then removed again).
//
// Creation order: vertices in point order, then for each row its edges in
// column order followed by the edges from that row to the next, then the
// quads row after row. A grid of one row (or one column) has no quad: its
// polyline is made (or reused) and no face is created.
//
// Destroyed with delete.
class QORNEPKERNEL_API QorNepMeshFromGridOperator {
public:
  virtual ~QorNepMeshFromGridOperator() = default;

  // The mesh to build in (one reference is held while it is set) and the
  // distance within which a mesh vertex is reused for a grid point.
  // 2 for a null mesh, 12 for a negative or non-finite tolerance (nothing is
  // changed then). Clears the results of an earlier Run.
  virtual QorNepDiag SetMesh(QorNepMesh* iMesh, double iTolerance) = 0;
  // Replaces the points (copied) and the grid tolerance: the least distance
  // two neighbouring grid points must keep. 1 for null points, 62 for a count
  // below 1 or too large, 12 for a negative or non-finite tolerance or a
  // non-finite coordinate (nothing is changed then). Clears the results of an
  // earlier Run.
  virtual QorNepDiag SetGrid(const double* iPoints, int iNbRows, int iNbCols, double iTolerance) = 0;

  // 0 on success, else the QorNepDiag value of the refusal (see above).
  virtual int Run() = 0;

  // 1 when the last successful Run built the quads the other way round.
  virtual unsigned char IsMeshReversed() const = 0;

  // After a successful Run, the getters append to the caller's list and
  // return 0; before one they append nothing and return 76
  // (ResultNotComputed).
  // The edges of the last row, column 0 to nbCols - 1 (nbCols - 1 edges),
  // created or reused.
  virtual QorNepDiag GetBorderEdges(QorListPtrQorNepEdge& ioEdges) const = 0;
  // The quads created, in creation order.
  virtual QorNepDiag GetFaces(QorListPtrQorNepFace& ioFaces) const = 0;
  // Only the vertices created (never a reused one), in creation order.
  virtual QorNepDiag GetVertices(QorListPtrQorNepVertex& ioVertices) const = 0;

protected:
  QorNepMeshFromGridOperator() = default;
  QorNepMeshFromGridOperator(const QorNepMeshFromGridOperator&) = delete;
  QorNepMeshFromGridOperator& operator=(const QorNepMeshFromGridOperator&) = delete;
};

// An operator on a copy of the points with a grid tolerance of 0, or null
// for null points, a count below 1, a grid too large to address, a
// non-finite coordinate, or when memory is exhausted. The mesh comes with SetMesh.
QORNEPKERNEL_API QorNepMeshFromGridOperator* QorNepCreateMeshFromGridOperator(const double* iPoints, int iNbRows,
                                                                                int iNbCols);

#endif
