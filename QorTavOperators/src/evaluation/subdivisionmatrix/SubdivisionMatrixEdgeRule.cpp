// The edge rule: the rows of the interior points of an edge at every level.
//
// A smooth or semi-sharp edge point needs, besides the edge's own points,
// the first row of points inside each of its two faces. The operator keeps
// no face interior but the last queried face's, so the rule carries those
// two rows ("strips") along itself, refining them level by level as the
// face rule would.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavSubdivisionMatrixOperatorImpl.h"
#include "SubdivisionMatrixRows.h"

using QorTavInternal::ClampUnit;
using QorTavInternal::CombineRows;
using QorTavInternal::CopyRow;

namespace {

constexpr short kCrease = 100;

}  // namespace

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::ComputeEdgeRule(QorNepEdge* iEdge, int iLevel) {
  if (!iEdge) return QorNepDiag::NullEdge;
  if (iLevel < 1) return QorNepDiag::InvalidSubdivisionData;
  QorNepMesh* mesh = iEdge->GetMesh();
  if (!mesh) return QorNepDiag::NoMesh;
  mesh->SetComputationFlag(1);
  QorNepVertex* start = iEdge->GetStartVertex();
  QorNepVertex* end = iEdge->GetEndVertex();
  if (!start || !end) return QorNepDiag::NullVertex;
  // The ends' rules write the edge's level-1 point and, level by level, the
  // points next to the ends on the sides that close the strips.
  QorNepDiag diag = ComputeVertexRule(start, iLevel);
  if (diag == QorNepDiag::Success) diag = ComputeVertexRule(end, iLevel);
  if (diag == QorNepDiag::Success) diag = ComputeEdgeRows(iEdge, iLevel);
  return diag;
}

double* QorTavSubdivisionMatrixOperatorImpl::StripRow(int iStrip, int iLevel, int iIndex) const {
  // Level j's point t sits where the same point sits at level L - 1, the
  // finest level a strip is needed at.
  const std::size_t length = (std::size_t{1} << (_RowsLevel - 1)) + 1;
  const std::size_t slot = static_cast<std::size_t>(iIndex) << (_RowsLevel - 1 - iLevel);
  const std::size_t n = static_cast<std::size_t>(_NbControlVertices);
  return _StripRows.get() + (static_cast<std::size_t>(iStrip) * length + slot) * n;
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::ComputeCreaseRows(QorNepEdge* iEdge, int iLevel) {
  const int n = RowLength();
  // A curve of its own: the cubic B-spline of the edge's points, the weights
  // and the faces beside it playing no part.
  double* middle = EdgeInteriorRow(iEdge, 1, 1);
  const double* a = VertexRow(iEdge->GetStartVertex(), 0);
  const double* b = VertexRow(iEdge->GetEndVertex(), 0);
  if (!middle || !a || !b) return QorNepDiag::NullObject;
  CombineRows(middle, n, {{0.5, a}, {0.5, b}});
  if (iEdge->GetMaxLevelComputed() < 1) iEdge->SetMaxLevelComputed(1);
  for (int level = 2; level <= iLevel; ++level) {
    const int coarse = 1 << (level - 1);
    for (int m = 0; m < coarse; ++m) {
      double* out = EdgeInteriorRow(iEdge, level, 2 * m + 1);
      const double* p0 = EdgePointRow(iEdge, level - 1, m);
      const double* p1 = EdgePointRow(iEdge, level - 1, m + 1);
      if (!out || !p0 || !p1) return QorNepDiag::NullObject;
      CombineRows(out, n, {{0.5, p0}, {0.5, p1}});
    }
    for (int m = 1; m < coarse; ++m) {
      double* out = EdgeInteriorRow(iEdge, level, 2 * m);
      const double* before = EdgePointRow(iEdge, level - 1, m - 1);
      const double* old = EdgePointRow(iEdge, level - 1, m);
      const double* after = EdgePointRow(iEdge, level - 1, m + 1);
      if (!out || !before || !old || !after) return QorNepDiag::NullObject;
      CombineRows(out, n, {{0.125, before}, {0.75, old}, {0.125, after}});
    }
    iEdge->SetMaxLevelComputed(level);
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::ComputeEdgeRows(QorNepEdge* iEdge, int iLevel) {
  QorNepVertex* start = iEdge->GetStartVertex();
  QorNepVertex* end = iEdge->GetEndVertex();
  if (!start || !end) return QorNepDiag::NullVertex;
  if (iEdge->GetMaxLevelComputed() >= iLevel) return QorNepDiag::Success;
  if (!HasRows() || iLevel > _RowsLevel) return QorNepDiag::NullObject;
  if (iEdge->GetSharpness() >= kCrease) return ComputeCreaseRows(iEdge, iLevel);
  if (iLevel == 1) {
    iEdge->SetMaxLevelComputed(1);
    return QorNepDiag::Success;
  }

  // Each strip runs from the start vertex's side to the end vertex's side:
  // in a face the edge's other sides at its start and at its end.
  const QorNepFace* faces[2] = {iEdge->GetFirstFace(), iEdge->GetSecondFace()};
  const QorNepEdge* startSides[2] = {nullptr, nullptr};
  const QorNepEdge* endSides[2] = {nullptr, nullptr};
  const int n = RowLength();
  for (int s = 0; s < 2; ++s) {
    const QorNepFace* face = faces[s];
    if (!face) return QorNepDiag::NullFace;
    const int side = iEdge->GetIndexInFace(face);
    if (side < 1) return QorNepDiag::InvalidSubdivisionData;
    const int sides = face->GetNbEdges();
    const QorNepEdge* before = face->GetEdge(side == 1 ? sides : side - 1);
    const QorNepEdge* after = face->GetEdge(side % sides + 1);
    const bool forward = face->GetVertex(side) == start;
    startSides[s] = forward ? before : after;
    endSides[s] = forward ? after : before;
    const double* first = NextToVertexRow(startSides[s], start, 1);
    const double* last = NextToVertexRow(endSides[s], end, 1);
    double* centre = StripRow(s, 1, 1);
    if (!first || !last) return QorNepDiag::NullObject;
    CopyRow(StripRow(s, 1, 0), n, first);
    CopyRow(StripRow(s, 1, 2), n, last);
    const QorNepDiag diag = ComputeFacePoint(face, centre);
    if (diag != QorNepDiag::Success) return diag;
  }

  const double s = ClampUnit(iEdge->GetSharpness() * 0.01);
  const double wStart = ClampUnit(start->GetWeight());
  const double wEnd = ClampUnit(end->GetWeight());
  for (int level = 2; level <= iLevel; ++level) {
    const int coarse = 1 << (level - 1);
    const double fine = static_cast<double>(1 << level);
    auto p = [&](int iIndex) { return EdgePointRow(iEdge, level - 1, iIndex); };
    auto s1 = [&](int iIndex) { return StripRow(0, level - 1, iIndex); };
    auto s2 = [&](int iIndex) { return StripRow(1, level - 1, iIndex); };
    for (int m = 0; m <= coarse; ++m)
      if (!p(m)) return QorNepDiag::NullObject;

    // New points between the old ones; the weight at point i of the level
    // runs linearly between the ends' weights.
    for (int m = 0; m < coarse; ++m) {
      double* out = EdgeInteriorRow(iEdge, level, 2 * m + 1);
      if (!out) return QorNepDiag::NullObject;
      const double w = wStart + (2 * m + 1) * (wEnd - wStart) / fine;
      const double ends = (1.0 - w) * (s + 3.0) / 8.0 + 0.5 * w;
      const double wing = (1.0 - w) * (1.0 - s) / 16.0;
      CombineRows(out, n,
                  {{ends, p(m)}, {ends, p(m + 1)}, {wing, s1(m)}, {wing, s1(m + 1)}, {wing, s2(m)}, {wing, s2(m + 1)}});
    }
    // The strips' new face points, while the old strip points are still
    // there; they land between the old ones.
    if (level < iLevel)
      for (int strip = 0; strip < 2; ++strip)
        for (int m = 0; m < coarse; ++m)
          CombineRows(StripRow(strip, level, 2 * m + 1), n,
                      {{0.25, StripRow(strip, level - 1, m)},
                       {0.25, StripRow(strip, level - 1, m + 1)},
                       {0.25, p(m)},
                       {0.25, p(m + 1)}});
    // The old interior points moved: smooth mask blended with the curve
    // mask by s, then pulled back towards the old point by the weight.
    for (int m = 0; m + 1 < coarse; ++m) {
      double* out = EdgeInteriorRow(iEdge, level, 2 * m + 2);
      if (!out) return QorNepDiag::NullObject;
      const double w = wStart + (2 * m + 2) * (wEnd - wStart) / fine;
      const double keep = 1.0 - w;
      const double centre = keep * ((1.0 - s) * 9.0 / 16.0 + s * 0.75) + w;
      const double line = keep * ((1.0 - s) * 3.0 / 32.0 + s * 0.125);
      const double across = keep * (1.0 - s) * 3.0 / 32.0;
      const double diagonal = keep * (1.0 - s) / 64.0;
      CombineRows(out, n,
                  {{centre, p(m + 1)},
                   {line, p(m)},
                   {line, p(m + 2)},
                   {across, s1(m + 1)},
                   {across, s2(m + 1)},
                   {diagonal, s1(m)},
                   {diagonal, s1(m + 2)},
                   {diagonal, s2(m)},
                   {diagonal, s2(m + 2)}});
    }
    iEdge->SetMaxLevelComputed(level);
    if (level == iLevel) break;

    // The strips of this level: their ends come from the sides (the vertex
    // rules wrote them), each old point becomes an edge point of the face
    // grid, between the edge and the strip, and moves in place.
    for (int strip = 0; strip < 2; ++strip) {
      const double* first = NextToVertexRow(startSides[strip], start, level);
      const double* last = NextToVertexRow(endSides[strip], end, level);
      if (!first || !last) return QorNepDiag::NullObject;
      CopyRow(StripRow(strip, level, 0), n, first);
      CopyRow(StripRow(strip, level, 2 * coarse), n, last);
      for (int m = 1; m < coarse; ++m) {
        double* point = StripRow(strip, level, 2 * m);
        CombineRows(point, n,
                    {{0.25, StripRow(strip, level, 2 * m - 1)},
                     {0.25, StripRow(strip, level, 2 * m + 1)},
                     {0.25, p(m)},
                     {0.25, point}});
      }
    }
  }
  return QorNepDiag::Success;
}
