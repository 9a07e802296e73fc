#ifndef FILLHOLECHECK_H
#define FILLHOLECHECK_H

// What every filled hole must satisfy, checked against the mesh before the
// fill, and the independent truths the fill's geometry is compared with.

#include "QorTavFillHoleTopologyOperator.h"
#include "QorTestHoles.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace fillhole {

using qortest::Contour;
using qortest::Point;

using FillPtr = std::unique_ptr<QorTavFillHoleTopologyOperator>;

// The mesh as it was before a run: live cells and positions, to tell that a
// refused run changed nothing.
struct Snapshot {
  explicit Snapshot(const QorNepMesh* iMesh);
  // "" when the mesh holds the same live cells (same corners for faces) at
  // the same positions; else what differs.
  std::string Compare(const QorNepMesh* iMesh) const;

  std::vector<QorNepVertex*> _Vertices;
  std::vector<Point> _Positions;
  std::vector<QorNepEdge*> _Edges;
  std::vector<std::vector<QorNepVertex*>> _Faces;
};

// The contour's edges and the positions of its vertices before the fill.
struct ContourRecord {
  ContourRecord(const QorNepMesh* iMesh, const Contour& iContour);
  std::vector<QorNepVertex*> _Loop;
  std::vector<Point> _Positions;
  std::vector<QorNepEdge*> _Edges;  // loop[k] -> loop[k + 1], null when none
};

struct FillExpectations {
  int _Euler;            // of the whole mesh after the fill
  bool _Flat;            // the contour lies in z = 0
  bool _Harmonic;        // compare the new vertices with the Laplace solution
  double _HarmonicTolerance;
};

// Checks a successful fill: the mesh check with the expected Euler
// characteristic; every new face a quad, but one triangle for an odd
// contour; the new faces are the mesh's faces that were not there before
// and every one uses only new vertices and contour vertices; the contour
// keeps its edges and positions; new vertices are finite, lie in z = 0 on a
// flat contour, and (when asked) where the discrete Laplace equation puts
// them with the contour held fixed (the state the relaxation converges to).
// Returns "" or the first failure.
std::string CheckFill(const QorNepMesh* iMesh, const Snapshot& iBefore, const ContourRecord& iContour,
                      QorTavFillHoleTopologyOperator& iFill, const FillExpectations& iExpect);

// The largest distance between a new vertex and its position in the
// solution of the discrete Laplace equation over the fill (each new vertex
// the mean of its neighbours, the rest fixed), solved directly.
double HarmonicDeviation(const QorListPtrQorNepVertex& iVertices);

// Every way to write iTotal as iParts positive counts, in lexicographic
// order.
std::vector<std::vector<int>> Compositions(int iTotal, int iParts);

// The pattern whose core line ("Pattern NN") the run wrote, or 0.
int PatternUsed(const std::string& iModelerTrace);

// Wavefront OBJ text of the mesh's faces.
std::string ToObj(const QorNepMesh* iMesh);

}  // namespace fillhole

#endif
