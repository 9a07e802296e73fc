/*
 * Gathers the low-level helpers on which the join's stages rest. To make a face, a loop of edges
 * is walked from the corner its first and last entries share, reversed if a border edge asks for
 * it, then handed to the mesh. For proximity searches, BuildMidpointIndex measures the edges
 * through EndsOf and fills a SpatialGrid, whose queries give candidates that the caller still has
 * to measure. The kernel lists are indexed from 1, while point arrays and vectors start at 0. No
 * state is kept between calls except in the objects passed in.
 */
#include "BasicJoinInternal.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutput.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace QorTavBasicJoin {

std::ostream& Out() { return QorWekOutput::GetOut(); }

bool IsFinitePoint(const double* iPoint) {
  return iPoint && std::isfinite(iPoint[0]) && std::isfinite(iPoint[1]) && std::isfinite(iPoint[2]);
}

// Follows the loop edge by edge from a candidate corner and notes whether entry iPosition is
// entered at its own start vertex. The answer in oForward counts only when true is returned, since
// a walk may set it and then fail to close.
bool LoopRunsEdgeForward(const QorListPtrQorNepEdge& iLoop, int iPosition, bool& oForward) {
  oForward = false;
  const int n = iLoop.Size();
  if (n < 1 || iPosition < 1 || iPosition > n) return false;
  const QorNepEdge* first = iLoop[1];
  const QorNepEdge* last = iLoop[n];
  if (!first || !last) return false;
  // Same choice of first corner as the kernel's face creation.
  auto walk = [&](QorNepVertex* iFrom, bool& oRunsForward) {
    QorNepVertex* current = iFrom;
    for (int k = 1; k <= n; ++k) {
      const QorNepEdge* edge = iLoop[k];
      if (!edge) return false;
      if (k == iPosition) oRunsForward = edge->GetStartVertex() == current;
      current = edge->GetOtherVertex(current);
      if (!current) return false;
    }
    // Coming back to the starting vertex is what proves that the loop closes.
    return current == iFrom;
  };
  QorNepVertex* start = first->GetStartVertex();
  QorNepVertex* end = first->GetEndVertex();
  // In a loop of two edges both ends of the first are shared with the last, so the order of these
  // two tests decides: the start vertex wins.
  if ((start == last->GetStartVertex() || start == last->GetEndVertex()) && walk(start, oForward)) return true;
  if ((end == last->GetStartVertex() || end == last->GetEndVertex()) && walk(end, oForward)) return true;
  return false;
}

void OrientLoopLikeNeighbours(QorListPtrQorNepEdge& ioLoop) {
  const int n = ioLoop.Size();
  for (int k = 1; k <= n; ++k) {
    const QorNepEdge* edge = ioLoop[k];
    // Edges with no face, or with two already, give no direction to match and are passed over.
    if (!edge || !edge->GetFirstFace() || edge->GetSecondFace()) continue;
    bool forward = false;
    if (LoopRunsEdgeForward(ioLoop, k, forward) && forward) {
      // The face beside the edge already runs it this way: the new face
      // must run it the other way round.
      QorListPtrQorNepEdge reversed;
      reversed.Reserve(n);
      // Entries 1, 2, 3 become 3, 2, 1. The first and last entries still share the same corner, so
      // the walk starts there again but leaves by the other edge.
      for (int j = n; j >= 1; --j) reversed.Append(ioLoop[j]);
      ioLoop = reversed;
    }
    // The first border edge settles the matter, and later ones are not consulted.
    return;
  }
}

QorNepFace* CreateOrientedFace(QorNepMesh* iMesh, QorListPtrQorNepEdge& ioLoop) {
  if (!iMesh) return nullptr;
  // This has to come before the creation, while the border edge still has a single face to compare
  // with. The caller's list may come back reversed.
  OrientLoopLikeNeighbours(ioLoop);
  return iMesh->CreateFace(ioLoop);
}

// iEdge must not be null. On failure oEnds is left partly filled.
QorNepDiag EndsOf(const QorNepEdge* iEdge, EdgeEnds& oEnds) {
  oEnds._Start = iEdge->GetStartVertex();
  oEnds._End = iEdge->GetEndVertex();
  if (!oEnds._Start || !oEnds._End) return QorNepDiag::NullVertex;
  oEnds._P = oEnds._Start->GetCoordinates();
  oEnds._Q = oEnds._End->GetCoordinates();
  if (!oEnds._P || !oEnds._Q) return QorNepDiag::NullObject;
  for (int c = 0; c < 3; ++c) {
    oEnds._Vector[c] = oEnds._Q[c] - oEnds._P[c];
    oEnds._Middle[c] = 0.5 * (oEnds._P[c] + oEnds._Q[c]);
  }
  oEnds._SquareLength = Dot(oEnds._Vector, oEnds._Vector);
  const double length = std::sqrt(oEnds._SquareLength);
  // Without the test, a zero length would divide zero by zero and spread NaN into later products.
  for (int c = 0; c < 3; ++c) oEnds._Direction[c] = length > 0.0 ? oEnds._Vector[c] / length : 0.0;
  return QorNepDiag::Success;
}

// iNew needs at least as many entries as iOld. An edge listed twice in iOld keeps its first copy,
// because emplace does not overwrite. On failure oCopies holds the copies found so far.
QorNepDiag CopiesOf(const QorListPtrQorNepEdge& iOld, const QorListPtrQorNepEdge& iNew,
                    const QorListPtrQorNepEdge& iEdges, QorListPtrQorNepEdge& oCopies) {
  std::unordered_map<const QorNepEdge*, QorNepEdge*> copies;
  copies.reserve(static_cast<std::size_t>(iOld.Size()));
  for (int i = 1; i <= iOld.Size(); ++i) copies.emplace(iOld[i], iNew[i]);
  // The output is emptied before iEdges is read, so the two must be different lists.
  oCopies.RemoveAll();
  oCopies.Reserve(iEdges.Size());
  for (int i = 1; i <= iEdges.Size(); ++i) {
    const auto copy = copies.find(iEdges[i]);
    if (copy == copies.end()) return QorNepDiag::CellNotFound;
    oCopies.Append(copy->second);
  }
  return QorNepDiag::Success;
}

// The larger of the distances to the two box faces is taken on each axis, then the largest over
// the axes. With x running from 0 to 10 and a point at x = 3, that axis gives max(3, 7) = 7.
double MidpointIndex::Reach(const double* iPoint) const {
  double reach = 0.0;
  for (int c = 0; c < 3; ++c) {
    reach = std::fmax(reach, std::fabs(iPoint[c] - _Low[c]));
    reach = std::fmax(reach, std::fabs(iPoint[c] - _High[c]));
  }
  return reach;
}

QorNepDiag BuildMidpointIndex(const QorListPtrQorNepEdge& iEdges, double iCellFraction, MidpointIndex& oIndex) {
  const int n = iEdges.Size();
  // One extra slot lets entry k sit at index k; slot 0 and the slots of skipped edges keep their
  // default values.
  oIndex._Ends.assign(static_cast<std::size_t>(n) + 1, EdgeEnds());
  oIndex._MeanLength = 0.0;
  oIndex._NbItems = 0;
  for (int c = 0; c < 3; ++c) {
    // The box starts inverted so that the first midpoint sets both bounds.
    oIndex._Low[c] = std::numeric_limits<double>::max();
    oIndex._High[c] = -std::numeric_limits<double>::max();
  }
  std::vector<int> items;
  for (int j = 1; j <= n; ++j) {
    const QorNepEdge* edge = iEdges[j];
    if (!edge || edge->GetSecondFace()) continue;
    EdgeEnds& ends = oIndex._Ends[static_cast<std::size_t>(j)];
    const QorNepDiag diag = EndsOf(edge, ends);
    if (diag != QorNepDiag::Success) return diag;
    oIndex._MeanLength += std::sqrt(ends._SquareLength);
    for (int c = 0; c < 3; ++c) {
      oIndex._Low[c] = std::fmin(oIndex._Low[c], ends._Middle[c]);
      oIndex._High[c] = std::fmax(oIndex._High[c], ends._Middle[c]);
    }
    items.push_back(j);
  }
  oIndex._NbItems = static_cast<int>(items.size());
  if (oIndex._NbItems > 0) oIndex._MeanLength /= oIndex._NbItems;
  // The cell size depends on the mean length, so insertion waits for a second pass. Lengths 2 and
  // 4 with a fraction of 0.5 give cells of 1.5. A mean of zero falls back to the grid's default
  // size.
  oIndex._Grid = SpatialGrid(iCellFraction * oIndex._MeanLength);
  for (const int j : items) oIndex._Grid.Insert(j, oIndex._Ends[static_cast<std::size_t>(j)]._Middle);
  return QorNepDiag::Success;
}

double PolylineLength(const double* iPoints, int iNbPoints) {
  double length = 0.0;
  for (int k = 1; k < iNbPoints; ++k) {
    const double* a = iPoints + 3 * (k - 1);
    const double* b = iPoints + 3 * k;
    length += std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
  }
  return length;
}

// The segment and its start distance carry over from one length to the next, which is why the
// lengths must ascend. For points at x = 0, 2, 5 and lengths 1, 2, 6, the results are x = 1, then
// x = 2 as the start of the second segment, then x = 5. With no points, oPoints is left untouched.
void PointsAtArcLengths(const double* iPoints, int iNbPoints, const double* iLengths, int iNbLengths,
                        double* oPoints) {
  if (iNbPoints < 1) return;
  int segment = 1;          // current segment: points segment - 1 and segment
  double segmentStart = 0.0;  // arc length at its start
  for (int i = 0; i < iNbLengths; ++i) {
    const double t = iLengths[i];
    double* out = oPoints + 3 * i;
    bool placed = false;
    while (segment < iNbPoints) {
      const double* a = iPoints + 3 * (segment - 1);
      const double* b = iPoints + 3 * segment;
      const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      if (length > 0.0 && t >= segmentStart && t < segmentStart + length) {
        const double s = (t - segmentStart) / length;
        for (int c = 0; c < 3; ++c) out[c] = a[c] + s * d[c];
        placed = true;
        break;
      }
      if (t < segmentStart) {
        // Before the current segment (only for a negative length): its start.
        for (int c = 0; c < 3; ++c) out[c] = a[c];
        placed = true;
        break;
      }
      segmentStart += length;
      ++segment;
    }
    if (!placed) {
      const double* lastPoint = iPoints + 3 * (iNbPoints - 1);
      for (int c = 0; c < 3; ++c) out[c] = lastPoint[c];
    }
  }
}

// ---------------------------------------------------------------------------
// SpatialGrid

namespace {

// Cell indices stay within 21 bits each, so that three fit in one key;
// coordinates beyond are clamped into the outermost cells, which only makes
// those cells fuller.
const long long kIndexLimit = (1LL << 20) - 1;

}  // namespace

SpatialGrid::SpatialGrid(double iCellSize)
    : _CellSize(iCellSize > 0.0 && std::isfinite(iCellSize) ? iCellSize : 1.0) {}

// Rounding down keeps cells equal in size across zero: with a cell size of 2, -0.5 falls in cell
// -1 and 0.5 in cell 0. Clamping comes before the conversion, which is undefined for values out of
// range, and the negated tests also send NaN to the lowest cell.
long long SpatialGrid::CellIndex(double iCoordinate) const {
  const double scaled = std::floor(iCoordinate / _CellSize);
  if (!(scaled > -static_cast<double>(kIndexLimit))) return -kIndexLimit;
  if (!(scaled < static_cast<double>(kIndexLimit))) return kIndexLimit;
  return static_cast<long long>(scaled);
}

SpatialGrid::Key SpatialGrid::MakeKey(long long iX, long long iY, long long iZ) {
  const Key mask = (Key(1) << 21) - 1;
  // The shift by 2^20 turns indices into values from 1 to 2^21 - 1, so x, y and z take separate
  // bits and two different cells cannot share a key.
  return ((Key(iX + kIndexLimit + 1) & mask) << 42) | ((Key(iY + kIndexLimit + 1) & mask) << 21) |
         (Key(iZ + kIndexLimit + 1) & mask);
}

void SpatialGrid::Insert(int iItem, const double* iLow, const double* iHigh) {
  const long long x0 = CellIndex(iLow[0]), x1 = CellIndex(iHigh[0]);
  const long long y0 = CellIndex(iLow[1]), y1 = CellIndex(iHigh[1]);
  const long long z0 = CellIndex(iLow[2]), z1 = CellIndex(iHigh[2]);
  // Recorded before the size test, so that the full list used by Collect includes the large items
  // too.
  _Items.push_back(iItem);
  // A box of 4 x 4 x 4 cells is still hashed, while 5 x 4 x 4 is set aside. Clamped indices keep
  // this product below 2^63.
  const long long nbCells = (x1 - x0 + 1) * (y1 - y0 + 1) * (z1 - z0 + 1);
  // An item far larger than the cells would fill many of them: it is kept
  // aside and handed to every query instead.
  if (nbCells > 64) {
    _Large.push_back(iItem);
    return;
  }
  for (long long x = x0; x <= x1; ++x)
    for (long long y = y0; y <= y1; ++y)
      for (long long z = z0; z <= z1; ++z) _Cells[MakeKey(x, y, z)].push_back(iItem);
}

void SpatialGrid::Collect(const double* iLow, const double* iHigh, std::vector<int>& oItems) const {
  oItems.clear();
  const long long x0 = CellIndex(iLow[0]), x1 = CellIndex(iHigh[0]);
  const long long y0 = CellIndex(iLow[1]), y1 = CellIndex(iHigh[1]);
  const long long z0 = CellIndex(iLow[2]), z1 = CellIndex(iHigh[2]);
  const double nbCells =
      static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1) * static_cast<double>(z1 - z0 + 1);
  // With 10 items, a box of 9 cells is looked up cell by cell, but one of 12 cells returns the
  // whole list.
  if (nbCells >= static_cast<double>(_Items.size())) {
    oItems = _Items;
  } else {
    for (long long x = x0; x <= x1; ++x)
      for (long long y = y0; y <= y1; ++y)
        for (long long z = z0; z <= z1; ++z) {
          // A lookup with find leaves the map unchanged, so empty cells are not created by
          // queries.
          const auto found = _Cells.find(MakeKey(x, y, z));
          if (found != _Cells.end()) oItems.insert(oItems.end(), found->second.begin(), found->second.end());
        }
    oItems.insert(oItems.end(), _Large.begin(), _Large.end());
  }
  // An item spanning several cells is gathered once per cell, and sorting brings the repeats
  // together for unique. The ascending order also lets NearestItem settle equal distances in
  // favour of the smallest item.
  std::sort(oItems.begin(), oItems.end());
  oItems.erase(std::unique(oItems.begin(), oItems.end()), oItems.end());
}

// The cube encloses the sphere of radius iRadius, so an item whose box comes within that distance
// is among the results; NearestItem relies on this to stop growing its search.
void SpatialGrid::CollectAround(const double* iPoint, double iRadius, std::vector<int>& oItems) const {
  const double low[3] = {iPoint[0] - iRadius, iPoint[1] - iRadius, iPoint[2] - iRadius};
  const double high[3] = {iPoint[0] + iRadius, iPoint[1] + iRadius, iPoint[2] + iRadius};
  Collect(low, high, oItems);
}

}  // namespace QorTavBasicJoin
