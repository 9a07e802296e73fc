// The middle row of the basic join: the first side's border is recorded as
// a polyline and the border is pulled back into its meshes; after a fill,
// every rung is cut at its midpoint, the midpoints are joined from corner A
// to corner B, every fill face is split in two along that line, and the
// middle vertices are spaced evenly and laid on the recorded polyline.
#include "QorTavBasicJoinMeshesOperator.h"

#include "BasicJoinInternal.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

using QorTavBasicJoin::kJunctionSharpness;
using QorTavBasicJoin::Out;
using QorTavBasicJoin::SquareDistance;

namespace {

const char kRemeshStart[] = "INFO: Passage dans RemeshWithConstraint\n";
// The literal is split after \xE9 because a hex escape takes every hex digit that follows: joined
// up, the e of "es" would be read as part of the escape.
const char kPlacementKept[] = "On n'applique pas le changement des cooordonn\xE9" "es\n";
const char kPlacementApplied[] = "On applique le changement des cooordonn\xE9" "es\n";

// Projected middle vertices closer than this would make a degenerate line.
const double kShortestPlacedSegment = 0.01;

// The point of segment [iA, iB] closest to iP; the start for a segment of
// no length.
void ClosestOnSegment(const double* iA, const double* iB, const double* iP, double* oQ) {
  // After the division d is a unit vector and t a length measured from iA, clamped to the segment.
  // With iA (0,0,0), iB (4,0,0) and iP (6,3,0), t is 6, is cut to 4, and the result is iB. A
  // segment of no length skips the division and keeps t at 0.
  double d[3] = {iB[0] - iA[0], iB[1] - iA[1], iB[2] - iA[2]};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  double t = 0.0;
  if (length > 0.0) {
    for (int c = 0; c < 3; ++c) d[c] /= length;
    t = (iP[0] - iA[0]) * d[0] + (iP[1] - iA[1]) * d[1] + (iP[2] - iA[2]) * d[2];
    t = std::min(std::max(t, 0.0), length);
  }
  for (int c = 0; c < 3; ++c) oQ[c] = iA[c] + t * d[c];
}

}  // namespace

// The recording has to come before the move: MoveVertex overwrites the coordinates of the same
// vertices, and RemeshWithConstraint later lays the middle line on the border as it was here.
// _HighestVertices holds 1-based positions in _BorderVertices, while the scan is a flat 0-based
// array of xyz triples.
QorNepDiag QorTavBasicJoinMeshesOperator::ComputeCommonBoundaryScanAndMoveVertices() {
  ClearCopiedState();
  const int n = _HighestVertices.Size();
  const int m = _LowestVertices.Size();
  if (n > 0) {
    _CommonBoundaryScan = new (std::nothrow) double[3 * static_cast<std::size_t>(n)];
    if (!_CommonBoundaryScan) return QorNepDiag::NullObject;
  }
  _NbCommonBoundaryScanPoints = n;
  for (int i = 1; i <= n; ++i) {
    const QorNepVertex* vertex = _BorderVertices[_HighestVertices[i]];
    if (!vertex) return QorNepDiag::NullVertex;
    vertex->CopyCoordinates(_CommonBoundaryScan + 3 * (i - 1));
  }
  // Sides with equal counts are left in place when the flag asks for a plain merge; the scan has
  // been recorded all the same.
  if (_JustMergeWhenSymmetric && n == m) return QorNepDiag::Success;
  for (int v = 1; v <= _BorderVertices.Size(); ++v) {
    QorNepVertex* vertex = _BorderVertices[v];
    if (!vertex) return QorNepDiag::NullVertex;
    // Corners A and B stay fixed, as the middle line starts and ends on them.
    if (vertex == _AlignedExtremities[0] || vertex == _AlignedExtremities[2]) continue;
    const QorNepDiag diag = MoveVertex(vertex);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}

// Moves the vertex by the mean of its weighted offsets to the neighbours across inner edges. With
// a weight of 0.25 and neighbours at offsets (4,0,0) and (0,4,0), the sum is (1,1,0) and the
// vertex moves by (0.5,0.5,0).
QorNepDiag QorTavBasicJoinMeshesOperator::MoveVertex(QorNepVertex* iVertex) {
  if (!iVertex) return QorNepDiag::NullInputVertex;
  const QorListPtrQorNepEdge* edges = iVertex->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  double sum[3] = {0.0, 0.0, 0.0};
  int count = 0;
  const double* p = iVertex->GetCoordinates();
  for (int i = 1; i <= edges->Size(); ++i) {
    const QorNepEdge* edge = (*edges)[i];
    if (!edge) return QorNepDiag::NullEdge;
    // An edge without a second face lies on the border. Skipping it makes the pull go into the
    // mesh and not along the border.
    if (!edge->GetSecondFace()) continue;
    const QorNepVertex* start = edge->GetStartVertex();
    const QorNepVertex* end = edge->GetEndVertex();
    if (!start || !end) return QorNepDiag::NullVertex;
    const QorNepVertex* far = start == iVertex ? end : start;
    const double* q = far->GetCoordinates();
    if (!q || !p) return QorNepDiag::NullObject;
    for (int c = 0; c < 3; ++c) sum[c] += _MoveWeight * (q[c] - p[c]);
    ++count;
  }
  // Without an inner edge the sum is zero and the vertex stays.
  if (count == 0) count = 2;
  // The shift is applied once, after the loop, so that each offset is measured from the same
  // starting position.
  double position[3];
  iVertex->CopyCoordinates(position);
  for (int c = 0; c < 3; ++c) position[c] += sum[c] / count;
  iVertex->SetCoordinates(position);
  return QorNepDiag::Success;
}

// Finds the point of the recorded polyline closest to iPoint. The first call builds the segment
// index and later calls reuse it, so the index is valid only for the scan it was built from:
// whoever replaces the scan must drop the index too.
QorNepDiag QorTavBasicJoinMeshesOperator::ProjectOnCommonBoundary(const double* iPoint, double* oPoint) {
  if (!iPoint || !oPoint) return QorNepDiag::NullArgument;
  if (!_CommonBoundaryScan || _NbCommonBoundaryScanPoints < 2) return QorNepDiag::NullObject;
  const int nbPoints = _NbCommonBoundaryScanPoints;
  const double* scan = _CommonBoundaryScan;
  // Points count from 0 here and segment k joins points k-1 and k, so segments run from 1 to
  // nbPoints-1 and 0 is left to mean that none was found.
  auto point = [&](int iK) { return scan + 3 * iK; };

  if (!_ScanIndex) {
    // Segments hashed by their boxes in cells about one segment long.
    const double meanLength = QorTavBasicJoin::PolylineLength(scan, nbPoints) / (nbPoints - 1);
    _ScanIndex = new ScanIndex(meanLength);
    double low[3], high[3];
    for (int c = 0; c < 3; ++c) low[c] = high[c] = scan[c];
    for (int k = 1; k < nbPoints; ++k) {
      double segmentLow[3], segmentHigh[3];
      for (int c = 0; c < 3; ++c) {
        segmentLow[c] = std::min(point(k - 1)[c], point(k)[c]);
        segmentHigh[c] = std::max(point(k - 1)[c], point(k)[c]);
        low[c] = std::min(low[c], segmentLow[c]);
        high[c] = std::max(high[c], segmentHigh[c]);
      }
      _ScanIndex->_Grid.Insert(k, segmentLow, segmentHigh);
    }
    _ScanIndex->_Extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
  }

  // The closest segment; the earlier one wins a tie.
  double reach = 0.0;
  // The reach bounds the distance along each axis from iPoint to any point of the scan: the
  // largest offset to the first scan point plus the longest side of the scan's box. With the first
  // point at the origin, an extent of 10 and iPoint at (30,2,0), it is 40.
  for (int c = 0; c < 3; ++c) reach = std::max(reach, std::fabs(iPoint[c] - scan[c]));
  reach += _ScanIndex->_Extent;
  // The radius is about the extent shared out among the segments, but at least a thousandth of the
  // reach, so that a small scan seen from far away does not give a tiny radius against a huge
  // reach.
  const double radius = std::max(_ScanIndex->_Extent / (nbPoints - 1), 1e-3 * reach);
  auto distance = [&](int iK) {
    double candidate[3];
    ClosestOnSegment(point(iK - 1), point(iK), iPoint, candidate);
    return SquareDistance(iPoint, candidate);
  };
  double nearest = 0.0;
  const int segment = QorTavBasicJoin::NearestItem(_ScanIndex->_Grid, iPoint, radius, reach,
                                                   std::numeric_limits<double>::infinity(), distance, nearest);
  if (!segment) return QorNepDiag::NullObject;
  // The search yields only the segment and its squared distance, so the point itself is computed
  // again.
  ClosestOnSegment(point(segment - 1), point(segment), iPoint, oPoint);
  return QorNepDiag::Success;
}

// Expects the rungs and faces in order from corner A to corner B, with rung i between faces i and
// i+1. Vertices, halves and line edges are made first, then the faces are replaced, and the old
// rungs go last. On success both lists come back empty; with _InsertVerticesMode off nothing is
// touched. An early error return leaves the edits made so far in the mesh.
QorNepDiag QorTavBasicJoinMeshesOperator::RemeshWithConstraint(QorNepVertex* const iCorners[2],
                                                               QorListPtrQorNepEdge& ioRungs,
                                                               QorListPtrQorNepFace& ioFaces, int iOption) {
  (void)iOption;
  if (!_InsertVerticesMode) return QorNepDiag::Success;
  Out() << kRemeshStart;
  if (!_Mesh1) return QorNepDiag::NoMesh;
  QorNepVertex* cornerA = iCorners[0];
  QorNepVertex* cornerB = iCorners[1];
  if (!cornerA || !cornerB) return QorNepDiag::NullVertex;
  const int k = ioRungs.Size();
  // k rungs separate k+1 faces: 3 rungs need 4 faces, and with no rung the single face is split
  // along A-B.
  if (ioFaces.Size() != k + 1) return QorNepDiag::InvalidCount;

  // Middle vertex i on rung i, with the rung's two halves.
  std::vector<QorNepVertex*> middles(static_cast<std::size_t>(k) + 2, nullptr);
  // Slot 0 is unused, so that these arrays share the 1-based numbering of the rungs.
  std::vector<QorNepVertex*> rungStarts(static_cast<std::size_t>(k) + 1, nullptr);
  std::vector<QorNepEdge*> startHalves(static_cast<std::size_t>(k) + 1, nullptr);
  std::vector<QorNepEdge*> endHalves(static_cast<std::size_t>(k) + 1, nullptr);
  middles[0] = cornerA;
  middles[static_cast<std::size_t>(k) + 1] = cornerB;
  for (int i = 1; i <= k; ++i) {
    const QorNepEdge* rung = ioRungs[i];
    if (!rung) return QorNepDiag::NullEdge;
    const QorNepFace* face = ioFaces[i + 1];
    if (!face) return QorNepDiag::NullFace;
    // Start and end are read as face i+1 sees the rung. The start is kept in rungStarts because a
    // face may run the rung the other way, and the split below must then swap the halves.
    QorNepVertex* start = rung->GetStartVertex(face);
    QorNepVertex* end = rung->GetEndVertex(face);
    if (!start || !end) return QorNepDiag::NullVertex;
    const double* a = start->GetCoordinates();
    const double* b = end->GetCoordinates();
    const double middle[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
    QorNepVertex* vertex = _Mesh1->CreateVertex(middle);
    if (!vertex) return QorNepDiag::NullVertex;
    const std::size_t at = static_cast<std::size_t>(i);
    middles[at] = vertex;
    rungStarts[at] = start;
    startHalves[at] = _Mesh1->CreateEdge(start, vertex);
    endHalves[at] = _Mesh1->CreateEdge(vertex, end);
    if (!startHalves[at] || !endHalves[at]) return QorNepDiag::NullEdge;
  }

  // The middle line A, M1, ..., Mk, B: line edge f crosses fill face f.
  std::vector<QorNepEdge*> line(static_cast<std::size_t>(k) + 2, nullptr);
  for (int f = 1; f <= k + 1; ++f) {
    QorNepEdge* edge = _Mesh1->CreateEdge(middles[static_cast<std::size_t>(f - 1)], middles[static_cast<std::size_t>(f)]);
    if (!edge) return QorNepDiag::NullEdge;
    // The third attribute is the one ExtractBorderCells reads from the first edge of aligned
    // boundary 1.
    HangTraceBack(edge, _TraceBackAttributes[2]);
    line[static_cast<std::size_t>(f)] = edge;
  }

  // Rung of each fill edge, by address.
  auto rungIndex = [&](const QorNepEdge* iEdge, int iFace) {
    // Face f can touch only rungs f-1 and f. The range test drops rung 0 for the first face and
    // rung k+1 for the last; 0 means an ordinary side.
    for (int r : {iFace - 1, iFace})
      if (r >= 1 && r <= k && ioRungs[r] == iEdge) return r;
    return 0;
  };

  for (int f = 1; f <= k + 1; ++f) {
    QorNepFace* face = ioFaces[f];
    if (!face) return QorNepDiag::NullFace;
    // The face's border read as darts (edge, vertex it leads to), each rung
    // replaced by its two halves through the rung's middle vertex.
    struct Dart {
      QorNepEdge* _Edge;
      QorNepVertex* _To;
    };
    std::vector<Dart> darts;
    const int nbSides = face->GetNbEdges();
    for (int q = 1; q <= nbSides; ++q) {
      QorNepEdge* edge = face->GetEdge(q);
      QorNepVertex* from = face->GetVertex(q);
      // The modulo wraps the last side round to the first corner: in a quad, side 4 leads to 4 % 4
      // + 1 = 1.
      QorNepVertex* to = face->GetVertex(q % nbSides + 1);
      if (!edge) return QorNepDiag::NullEdge;
      if (!from || !to) return QorNepDiag::NullVertex;
      const int r = rungIndex(edge, f);
      if (r) {
        const std::size_t at = static_cast<std::size_t>(r);
        // The half met first is the one touching the corner the face comes from, so the two darts
        // go into the middle vertex and out again in the face's direction.
        const bool fromStart = from == rungStarts[at];
        darts.push_back({fromStart ? startHalves[at] : endHalves[at], middles[at]});
        darts.push_back({fromStart ? endHalves[at] : startHalves[at], to});
      } else {
        darts.push_back({edge, to});
      }
    }
    // The line edge of this face runs between these two points of its border.
    QorNepVertex* ends[2] = {middles[static_cast<std::size_t>(f - 1)], middles[static_cast<std::size_t>(f)]};
    int at[2] = {-1, -1};
    for (std::size_t d = 0; d < darts.size(); ++d)
      for (int e = 0; e < 2; ++e)
        if (darts[d]._To == ends[e] && at[e] < 0) at[e] = static_cast<int>(d);
    // Both ends of the line edge must lie at different places on the border, or the walk below
    // could not cut it into two parts.
    if (at[0] < 0 || at[1] < 0 || at[0] == at[1]) return QorNepDiag::UnexpectedConfiguration;

    // Each part: the darts from one end round to the other, closed by the
    // line edge. Both keep the face's direction.
    QorListPtrQorNepEdge parts[2];
    const int count = static_cast<int>(darts.size());
    for (int e = 0; e < 2; ++e) {
      // Take a quad between two rungs whose darts lead to Q, M2, R, S, M1, P, so at is {4, 1}.
      // Part 0 takes darts 5, 0, 1 and part 1 takes darts 2, 3, 4; with the line edge each is a
      // quad. The loop needs no other exit, since the walk passes through every index.
      for (int d = (at[e] + 1) % count;; d = (d + 1) % count) {
        parts[e].Append(darts[static_cast<std::size_t>(d)]._Edge);
        if (d == at[1 - e]) break;
      }
      parts[e].Append(line[static_cast<std::size_t>(f)]);
    }
    // The attribute is read while the face still exists, then hung on both of its halves.
    QorNepAttributes* attribute = GetTraceBack(face);
    QorNepFace* doomed = face;
    const QorNepDiag removed = _Mesh1->RemoveFace(doomed);
    if (removed != QorNepDiag::Success) return removed;
    // The slot is cleared at once so that the caller's list holds no pointer to a removed face if
    // a later step returns early.
    ioFaces[f] = nullptr;
    for (QorListPtrQorNepEdge& part : parts) {
      QorNepFace* created = _Mesh1->CreateFace(part);
      if (!created) return QorNepDiag::NullFace;
      HangTraceBack(created, attribute);
    }
  }

  // The rungs can go only now: until the last face was replaced, faces still used them as sides
  // and rungIndex compared their addresses.
  for (int i = 1; i <= k; ++i) {
    QorNepEdge* rung = ioRungs[i];
    if (!rung) return QorNepDiag::NullEdge;
    const QorNepDiag diag = _Mesh1->RemoveEdge(rung);
    if (diag != QorNepDiag::Success) return diag;
  }
  ioRungs.RemoveAll();
  ioFaces.RemoveAll();
  if (_SharpnessOnJonctions)
    for (int f = 1; f <= k + 1; ++f) line[static_cast<std::size_t>(f)]->SetSharpness(kJunctionSharpness);
  QorNepDiag diag = _Mesh1->Update();
  if (diag != QorNepDiag::Success) return diag;

  // Even spacing along the line A, M1, ..., Mk, B.
  if (k >= 2) {
    // The positions are copied before any vertex moves, so the targets are measured on the
    // unspaced line. With k = 3 and a length of 8 the middle vertices go to 2, 4 and 6. A single
    // middle vertex is not spaced and stays at its rung's midpoint.
    std::vector<double> polyline(3 * static_cast<std::size_t>(k + 2));
    for (int u = 0; u <= k + 1; ++u) middles[static_cast<std::size_t>(u)]->CopyCoordinates(&polyline[3 * static_cast<std::size_t>(u)]);
    const double length = QorTavBasicJoin::PolylineLength(polyline.data(), k + 2);
    std::vector<double> lengths(static_cast<std::size_t>(k));
    for (int u = 1; u <= k; ++u) lengths[static_cast<std::size_t>(u - 1)] = u * length / (k + 1);
    std::vector<double> points(3 * static_cast<std::size_t>(k));
    QorTavBasicJoin::PointsAtArcLengths(polyline.data(), k + 2, lengths.data(), k, points.data());
    for (int u = 1; u <= k; ++u) middles[static_cast<std::size_t>(u)]->SetCoordinates(&points[3 * static_cast<std::size_t>(u - 1)]);
  }

  // Placement on the recorded border, unless two placed vertices would
  // (nearly) coincide.
  if (_CommonBoundaryScan && k >= 1) {
    // Targets are gathered in a buffer first, because the placement is applied to all middle
    // vertices or to none. The corners enter unprojected, only to be measured against their
    // neighbours.
    std::vector<double> placed(3 * static_cast<std::size_t>(k + 2));
    cornerA->CopyCoordinates(&placed[0]);
    cornerB->CopyCoordinates(&placed[3 * static_cast<std::size_t>(k + 1)]);
    for (int u = 1; u <= k; ++u) {
      double position[3];
      middles[static_cast<std::size_t>(u)]->CopyCoordinates(position);
      double* target = &placed[3 * static_cast<std::size_t>(u)];
      // A point that cannot be projected, for instance on a scan of fewer than two points, keeps
      // its evenly spaced position.
      if (ProjectOnCommonBoundary(position, target) != QorNepDiag::Success)
        for (int c = 0; c < 3; ++c) target[c] = position[c];
    }
    bool tooShort = false;
    // Checks all k+1 segments, those at the corners included, on squared lengths. Two vertices
    // projected onto the same end of the scan give 0, below 0.0001, and the whole placement is
    // dropped in favour of the even spacing.
    for (int u = 0; u <= k && !tooShort; ++u)
      tooShort = SquareDistance(&placed[3 * static_cast<std::size_t>(u)], &placed[3 * static_cast<std::size_t>(u + 1)]) <
                 kShortestPlacedSegment * kShortestPlacedSegment;
    if (tooShort) {
      Out() << kPlacementKept;
    } else {
      Out() << kPlacementApplied;
      for (int u = 1; u <= k; ++u) middles[static_cast<std::size_t>(u)]->SetCoordinates(&placed[3 * static_cast<std::size_t>(u)]);
    }
  }
  return QorNepDiag::Success;
}
