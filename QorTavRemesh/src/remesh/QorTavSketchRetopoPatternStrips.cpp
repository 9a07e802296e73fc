// The strips that a pattern lays along the sides of the contour, and the
// relaxation of the new vertices.
#include "remesh/QorTavSketchRetopoPatternBase.h"

#include "QorNepEdge.h"
#include "QorNepMesh.h"
#include "QorNepMeshFromGridOperator.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekOutput.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace {

// The distance within which a strip reuses the vertices already in the mesh
// (the contour's, the earlier strips'), and below which two neighbouring
// grid points are refused as degenerate.
const double kStripTolerance = 0.001;

}  // namespace

int QorTavSketchRetopoPatternBase::BuildGrid(QorListPtrQorNepVertex& ioCreatedVertices,
                                             QorListPtrQorNepFace& ioCreatedFaces) {
  const int n = _NbSides;
  if (_NbDepths < 1 || _NbDepths > n || !_SidePoints || static_cast<int>(_SidePoints->size()) != n) return E_FAIL;
  _InnerBorders.assign(static_cast<std::size_t>(n), QorListPtrQorNepEdge());
  const bool reflection = _Orientation >= n;
  int result = S_OK;
  for (int i = 0; i < n; ++i) {
    const int depth = i < _NbDepths ? _Depths[static_cast<std::size_t>(i)] : 0;
    int next = (i + 1) % n;
    int previous = (i - 1 + n) % n;
    // The point lists always run the contour's way; in a reflection the
    // pattern's side order runs the other way, so its next side is the
    // contour's previous one.
    if (reflection) std::swap(next, previous);
    QorTavRetopoPoints& side = (*_SidePoints)[static_cast<std::size_t>(i)];
    QorTavRetopoPoints& nextSide = (*_SidePoints)[static_cast<std::size_t>(next)];
    QorTavRetopoPoints& previousSide = (*_SidePoints)[static_cast<std::size_t>(previous)];
    QorListPtrQorNepEdge border;
    result = BuildSideStrip(side, nextSide, previousSide, depth, border, ioCreatedVertices, ioCreatedFaces);
    if (result < 0) {
      QorWekOutput::GetOut() << "@@@@ Error in QorTavSketchRetopoPatternBase::BuildGrid\n";
      return result;
    }
    _InnerBorders[static_cast<std::size_t>(i)] = border;
    // The strip took the first `depth` edges of the next side and the last
    // ones of the previous side: the borders already made lose them too.
    if (depth >= 1) {
      QorListPtrQorNepEdge& nextBorder = _InnerBorders[static_cast<std::size_t>(next)];
      if (next != i && nextBorder.Size() >= depth)
        for (int k = 0; k < depth; ++k) nextBorder.RemovePosition(1);
      QorListPtrQorNepEdge& previousBorder = _InnerBorders[static_cast<std::size_t>(previous)];
      if (previous != i && previousBorder.Size() >= depth)
        for (int k = 0; k < depth; ++k) previousBorder.RemovePosition(previousBorder.Size());
    }
  }
  if (reflection) {
    for (QorListPtrQorNepEdge& border : _InnerBorders) {
      QorListPtrQorNepEdge reversed;
      reversed.Reserve(border.Size());
      for (int k = border.Size(); k >= 1; --k) reversed.Append(border[k]);
      border = reversed;
    }
    _BordersReversed = 1;
  }
  return result;
}

int QorTavSketchRetopoPatternBase::BuildSideStrip(QorTavRetopoPoints& ioSide, QorTavRetopoPoints& ioNext,
                                                  QorTavRetopoPoints& ioPrevious, int iDepth,
                                                  QorListPtrQorNepEdge& oBorder,
                                                  QorListPtrQorNepVertex& ioCreatedVertices,
                                                  QorListPtrQorNepFace& ioCreatedFaces) {
  const int n = static_cast<int>(ioSide.size());
  const int nbRows = iDepth + 1;
  if (n < 1 || nbRows < 1) return S_OK;
  // The outer rows walk d points along both neighbouring sides; a side too
  // short for that has no point to give them.
  // With two sides the next and the previous side are one list, which then
  // gives d points at each end.
  if (static_cast<int>(ioNext.size()) < nbRows || static_cast<int>(ioPrevious.size()) < nbRows) return E_FAIL;
  if (&ioNext == &ioPrevious && static_cast<int>(ioNext.size()) < 2 * iDepth + 1) return E_FAIL;

  // Row r: column 0 walks back along the previous side from the corner,
  // column n - 1 along the next side; an inner column follows the row
  // before it by a blend of the two end columns' steps.
  std::vector<double> grid(static_cast<std::size_t>(nbRows) * static_cast<std::size_t>(n) * 3, 0.0);
  auto at = [&](int r, int c) -> double* {
    return &grid[(static_cast<std::size_t>(r) * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)) * 3];
  };
  const int last = static_cast<int>(ioPrevious.size()) - 1;
  for (int r = 0; r < nbRows; ++r) {
    const QorTavRetopoPoint& left = ioPrevious[static_cast<std::size_t>(last - r)];
    const QorTavRetopoPoint& right = ioNext[static_cast<std::size_t>(r)];
    for (int k = 0; k < 3; ++k) {
      at(r, 0)[k] = left[static_cast<std::size_t>(k)];
      at(r, n - 1)[k] = right[static_cast<std::size_t>(k)];
    }
  }
  for (int c = 1; c + 1 < n; ++c)
    for (int k = 0; k < 3; ++k) at(0, c)[k] = ioSide[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
  for (int r = 1; r < nbRows; ++r) {
    for (int c = 1; c + 1 < n; ++c) {
      const double t = static_cast<double>(c) / n;
      for (int k = 0; k < 3; ++k) {
        const double stepLeft = at(r, 0)[k] - at(r - 1, 0)[k];
        const double stepRight = at(r, n - 1)[k] - at(r - 1, n - 1)[k];
        at(r, c)[k] = at(r - 1, c)[k] + (1.0 - t) * stepLeft + t * stepRight;
      }
    }
  }

  if (_MeshModifier) {
    std::unique_ptr<QorNepMeshFromGridOperator> strip(QorNepCreateMeshFromGridOperator(grid.data(), nbRows, n));
    if (!strip) return E_POINTER;
    strip->SetMesh(_MeshModifier->GetMesh(), kStripTolerance);
    strip->SetGrid(grid.data(), nbRows, n, kStripTolerance);
    const int run = strip->Run();
    if (run == 0 && strip->IsMeshReversed()) {
      QorWekOutput::GetOut() << " --> Mesh has been reversed during QorNepMeshFromGridOperator::Run\n";
      _MeshReversed = 1;
    }
    if (run != 0) return E_FAIL;
    // The outer columns and row 0 lie on the contour; every other point
    // must have made a vertex of its own. A point that landed on a vertex
    // elsewhere in the mesh would have been stitched to it.
    const int before = ioCreatedVertices.Size();
    const int facesBefore = ioCreatedFaces.Size();
    strip->GetBorderEdges(oBorder);
    strip->GetFaces(ioCreatedFaces);
    strip->GetVertices(ioCreatedVertices);
    const int innerColumns = n > 2 ? n - 2 : 0;
    if (ioCreatedVertices.Size() - before != iDepth * innerColumns ||
        ioCreatedFaces.Size() - facesBefore != iDepth * (n - 1) || oBorder.Size() != n - 1)
      return E_FAIL;
  }

  // The contour left to fill now runs along the strip's last row.
  for (int c = 0; c < n; ++c)
    for (int k = 0; k < 3; ++k) ioSide[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] = at(iDepth, c)[k];
  ioNext.erase(ioNext.begin(), ioNext.begin() + iDepth);
  ioPrevious.erase(ioPrevious.end() - iDepth, ioPrevious.end());
  return S_OK;
}

int QorTavSketchRetopoPatternBase::RelaxCreatedVertices(QorListPtrQorNepVertex& ioVertices, int iNbPasses) {
  // Gauss-Seidel smoothing: each vertex moves at once to the mean of its
  // neighbours across the edges that bound a face, so later vertices of
  // the same pass already see it there.
  for (int pass = 0; pass < iNbPasses; ++pass) {
    for (int i = 1; i <= ioVertices.Size(); ++i) {
      QorNepVertex* vertex = ioVertices[i];
      if (!vertex) continue;
      const QorListPtrQorNepEdge* edges = vertex->GetEdges();
      double sum[3] = {0.0, 0.0, 0.0};
      int count = 0;
      for (int e = 1; edges && e <= edges->Size(); ++e) {
        const QorNepEdge* edge = (*edges)[e];
        if (!edge || !edge->GetFirstFace()) continue;
        const QorNepVertex* other = edge->GetOtherVertex(vertex);
        if (!other) continue;
        double x = 0.0, y = 0.0, z = 0.0;
        other->GetCoordinatesXYZ(&x, &y, &z);
        sum[0] += x;
        sum[1] += y;
        sum[2] += z;
        ++count;
      }
      if (count == 0) continue;
      const double x = sum[0] / count, y = sum[1] / count, z = sum[2] / count;
      vertex->SetCoordinatesXYZ(&x, &y, &z);
    }
  }
  return S_OK;
}
