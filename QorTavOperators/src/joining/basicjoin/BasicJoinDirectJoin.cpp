// The direct join of two boundaries with equal edge counts: edge against
// facing edge, merged or bridged by one strip of quads.
#include "QorTavBasicJoinMeshesOperator.h"

#include "BasicJoinInternal.h"
#include "QorMathConstants.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <cmath>
#include <limits>
#include <vector>

using QorTavBasicJoin::Dot;
using QorTavBasicJoin::EdgeEnds;
using QorTavBasicJoin::EndsOf;
using QorTavBasicJoin::kJunctionSharpness;
using QorTavBasicJoin::Out;
using QorTavBasicJoin::SquareDistance;

namespace {

const char kDirectStart[] = "Passage dans QorTavBasicJoinMeshesOperator::TryToMergeAllEdgesInSymetricCase(...)\n";
const char kDirectDeclined[] = "/!\\ Impossible de merger directement dans le cas sym\xE9trique\n";
const char kDirectOk[] = "QorTavBasicJoinMeshesOperator::TryToMergeAllEdgesInSymetricCase(...) -------> OK\n";
const char kBridgeError[] = "@@@@ Erreur dans QorTavBasicJoinMeshesOperator::FillMeshHoleSymetricNoIntersection(...)\n";

// Steps round a list that counts from 1: with size 4, Wrap(3, 1, 4) gives 4 and Wrap(3, 2, 4)
// gives 1. The offset must not be negative, since the remainder could then fall below zero and
// lead outside the list.
int Wrap(int iFirst, int iOffset, int iSize) { return ((iFirst - 1 + iOffset) % iSize) + 1; }

}  // namespace

// Finds the closest nearly parallel pair of edges, checks the pairing that follows from it, turns
// one side over if needed, then merges or bridges. Success alone does not mean joined: when the
// direct join declines, it returns Success with oFilled still 0, so the caller has to read both.
// Both boundaries must have the same edge count, because the later loops take n steps on each
// side.
QorNepDiag QorTavBasicJoinMeshesOperator::TryToMergeAllEdgesInSymetricCase(QorListPtrQorNepFace* iNewFaces,
                                                                           QorListPtrQorNepEdge* iNewEdges,
                                                                           unsigned char& oFilled) {
  Out() << kDirectStart;
  oFilled = 0;
  if (!_Mesh1) return QorNepDiag::NoMesh;
  const int n = _AlignedBoundary1.Size();
  const int m = _AlignedBoundary2.Size();
  if (n < 1 || m < 1) return QorNepDiag::InvalidCount;

  // Reversed, boundary 2 runs alongside boundary 1: its first edge faces
  // the start of boundary 1.
  QorListPtrQorNepEdge reversed;
  reversed.Reserve(m);
  // With m = 4, reversed[1] is edge 4 of boundary 2 and reversed[4] is edge 1. Only the order
  // changes; each edge keeps its own start and end, which is why the relative direction is tested
  // separately below.
  for (int j = m; j >= 1; --j) reversed.Append(_AlignedBoundary2[j]);
  // About 0.94. Directions are compared through the absolute value of their dot product, so edges
  // within 20 degrees of parallel pass whether they run the same way or opposite ways.
  const double c20 = std::cos(20.0 * QorDegreeToRadian);

  // The free edges of boundary 2, hashed by midpoint.
  QorTavBasicJoin::MidpointIndex index;
  QorNepDiag diag = QorTavBasicJoin::BuildMidpointIndex(reversed, 1.0, index);
  if (diag == QorNepDiag::NullVertex) return SetDiag(diag);
  if (diag != QorNepDiag::Success) return diag;

  // The best pair: nearly parallel edges with the nearest midpoints, the
  // earlier pair on ties.
  double best = std::numeric_limits<double>::max();
  // Positions count from 1, so 0 stands for no pair found. bestJ is a position in reversed, not in
  // _AlignedBoundary2.
  int bestI = 0, bestJ = 0;
  bool same = false;
  for (int i = 1; i <= n; ++i) {
    const QorNepEdge* e = _AlignedBoundary1[i];
    if (!e) return QorNepDiag::NullEdge;
    EdgeEnds frame;
    diag = EndsOf(e, frame);
    if (diag == QorNepDiag::NullVertex) return SetDiag(diag);
    if (diag != QorNepDiag::Success) return diag;
    // The loop carries on even with nothing to search, so a null edge or vertex further along
    // boundary 1 is still reported as an error rather than ending as a plain decline.
    if (index._NbItems == 0) continue;
    auto distance = [&](int iJ) {
      const EdgeEnds& other = index._Ends[static_cast<std::size_t>(iJ)];
      // Infinity rules the pair out: it is larger than the starting value of best, the greatest
      // finite double.
      if (std::fabs(Dot(frame._Direction, other._Direction)) < c20) return std::numeric_limits<double>::infinity();
      return SquareDistance(frame._Middle, other._Middle);
    };
    double nearest = 0.0;
    // The best distance so far goes in as the limit. A nonzero result is accepted below without
    // another comparison, so the search has to return 0 unless it found something nearer.
    const int j = QorTavBasicJoin::NearestItem(index._Grid, frame._Middle, index._MeanLength,
                                               index.Reach(frame._Middle), best, distance, nearest);
    if (j) {
      best = nearest;
      bestI = i;
      bestJ = j;
      same = Dot(frame._Direction, index._Ends[static_cast<std::size_t>(j)]._Direction) >= 0.0;
    }
  }
  if (!bestI || !bestJ) {
    Out() << kDirectDeclined;
    return QorNepDiag::Success;
  }

  // The whole pairing that starts at the best pair must consist of nearly
  // parallel edges all running the same relative way.
  auto pairingHolds = [&](bool iSame, bool& oHolds) {
    oHolds = true;
    for (int t = 1; t < n; ++t) {
      const QorNepEdge* e = _AlignedBoundary1[Wrap(bestI, t, n)];
      const QorNepEdge* f = reversed[Wrap(bestJ, t, m)];
      if (!e) return QorNepDiag::NullEdge;
      // An edge that already has a second face has no free side left for the join, so the pairing
      // fails. A null edge here also counts as a misfit, whereas one on boundary 1 is an error.
      if (!f || f->GetSecondFace()) {
        oHolds = false;
        return QorNepDiag::Success;
      }
      EdgeEnds a, b;
      QorNepDiag diag = EndsOf(e, a);
      if (diag == QorNepDiag::Success) diag = EndsOf(f, b);
      if (diag == QorNepDiag::NullVertex) return SetDiag(diag);
      if (diag != QorNepDiag::Success) return diag;
      const double c = Dot(a._Direction, b._Direction);
      if ((c < 0.0 && iSame) || (c > 0.0 && !iSame) || std::fabs(c) < c20) {
        oHolds = false;
        return QorNepDiag::Success;
      }
    }
    return QorNepDiag::Success;
  };
  bool holds = false;
  diag = pairingHolds(same, holds);
  if (diag != QorNepDiag::Success) return diag;
  if (!holds) {
    Out() << kDirectDeclined;
    return QorNepDiag::Success;
  }

  // Facing edges that run the same way: one side must be turned over.
  if (same) {
    if (_IsJoinMode) {
      // The two lists are needed for this reversal alone, so they are checked here and not on
      // entry.
      if (!iNewFaces || !iNewEdges) return QorNepDiag::NullList;
      diag = ReverseOrientationInJoinMode(iNewFaces, iNewEdges);
      if (diag != QorNepDiag::Success) return diag;
    } else {
      // In one mesh the part that holds boundary 2 is turned over. When it
      // holds boundary 1 too, both turn and the strip cannot be oriented:
      // the part is turned back and the direct join declines.
      QorNepEdge* facing = reversed[bestJ];
      diag = ReverseOrientationInMergeMode(facing);
      if (diag != QorNepDiag::Success) return diag;
      // The ends are read again because the reversal may have changed which way either edge runs;
      // the directions measured during the search no longer count.
      EdgeEnds a, b;
      diag = EndsOf(_AlignedBoundary1[bestI], a);
      if (diag == QorNepDiag::Success) diag = EndsOf(facing, b);
      if (diag != QorNepDiag::Success) return diag;
      if (Dot(a._Direction, b._Direction) >= 0.0) {
        // A second reversal from the same edge undoes the first, and oFilled is still 0 when the
        // join declines.
        diag = ReverseOrientationInMergeMode(facing);
        if (diag != QorNepDiag::Success) return diag;
        Out() << kDirectDeclined;
        return QorNepDiag::Success;
      }
    }
  }

  // The pairs in joining order. Loops start at the best pair and wrap round;
  // open chains pair their edges from the first on.
  const bool closed = _IsClosedBorderLoop != 0;
  QorListPtrQorNepEdge list1, list2;
  list1.Reserve(n);
  list2.Reserve(n);
  for (int t = 0; t < n; ++t) {
    list1.Append(_AlignedBoundary1[closed ? Wrap(bestI, t, n) : t + 1]);
    list2.Append(reversed[closed ? Wrap(bestJ, t, m) : t + 1]);
  }

  if (!_JustMergeWhenSymmetric) {
    diag = FillMeshHoleSymetricNoIntersection(list1, list2, closed ? 1 : 0, oFilled);
    if (diag != QorNepDiag::Success) {
      Out() << kBridgeError;
      return diag;
    }
  } else {
    // Set before the first merge, so that a failure halfway through is seen as a started join and
    // not as a decline.
    oFilled = 1;
    for (int t = 1; t <= n; ++t) {
      QorNepEdge* kept = list1[t];
      // The edge from boundary 1 is the one that stays in use: it takes the sharpness afterwards.
      // Both list entries are then cleared, so neither list refers to a pair already merged.
      diag = _Mesh1->MergeEdges(kept, list2[t], 0.0);
      if (diag != QorNepDiag::Success) return diag;
      if (_SharpnessOnJonctions) kept->SetSharpness(kJunctionSharpness);
      list1[t] = nullptr;
      list2[t] = nullptr;
    }
    _AlignedBoundary1.RemoveAll();
    _AlignedBoundary2.RemoveAll();
  }
  Out() << kDirectOk;
  return QorNepDiag::Success;
}

// Expects edge i of one list to face edge i of the other and to run the opposite way. It first
// collects the facing vertex pairs, then creates the edges between them, and last the quads, so
// that neighbouring quads share their cross edges. A failure returns at once and leaves in the
// mesh whatever was created before it.
QorNepDiag QorTavBasicJoinMeshesOperator::FillMeshHoleSymetricNoIntersection(QorListPtrQorNepEdge& iEdges1,
                                                                             QorListPtrQorNepEdge& iEdges2,
                                                                             unsigned char iIsClosed,
                                                                             unsigned char& oFilled) {
  // From here on a failure counts as a started fill.
  oFilled = 1;
  if (!_Mesh1) return QorNepDiag::NoMesh;
  const int n = iEdges1.Size();
  if (n < 1 || iEdges2.Size() != n) return QorNepDiag::InvalidCount;
  // Tells whether the edges of the first list run along the list order: then edge 1 ends where
  // edge 2 starts. A single edge has no neighbour to compare with and counts as forward.
  bool forward = true;
  if (n > 1) {
    const QorNepEdge* first = iEdges1[1];
    const QorNepEdge* second = iEdges1[2];
    if (!first || !second) return QorNepDiag::NullEdge;
    forward = first->GetEndVertex() == second->GetStartVertex();
  }

  // Facing vertex pairs: k = n for loops, n + 1 for open chains.
  const int k = iIsClosed ? n : n + 1;
  // Slot 0 stays unused so that indices match the lists, which count from 1.
  std::vector<QorNepVertex*> row1(static_cast<std::size_t>(k) + 2, nullptr);
  std::vector<QorNepVertex*> row2(static_cast<std::size_t>(k) + 2, nullptr);
  for (int i = 1; i <= n; ++i) {
    const QorNepEdge* e1 = iEdges1[i];
    const QorNepEdge* e2 = iEdges2[i];
    if (!e1 || !e2) return QorNepDiag::NullEdge;
    // Facing edges run opposite ways, so the start of one lies across from the end of the other.
    // If e1 runs A to B and e2 runs C to D, the pairs are A with D and B with C.
    row1[static_cast<std::size_t>(i)] = forward ? e1->GetStartVertex() : e1->GetEndVertex();
    row2[static_cast<std::size_t>(i)] = forward ? e2->GetEndVertex() : e2->GetStartVertex();
    // An open chain has one more vertex than edges, so the last edge also supplies its far end.
    if (!iIsClosed && i == n) {
      row1[static_cast<std::size_t>(n + 1)] = forward ? e1->GetEndVertex() : e1->GetStartVertex();
      row2[static_cast<std::size_t>(n + 1)] = forward ? e2->GetStartVertex() : e2->GetEndVertex();
    }
  }
  // For a loop of 4 edges next(4) is 1, so the last quad closes on the first rung. For an open
  // chain of 4 it is 5, the extra rung.
  auto next = [&](int iI) { return iIsClosed && iI == n ? 1 : iI + 1; };

  if (!_InsertVerticesMode) {
    std::vector<QorNepEdge*> rungs(static_cast<std::size_t>(k) + 1, nullptr);
    for (int p = 1; p <= k; ++p) {
      QorNepVertex* a = row1[static_cast<std::size_t>(p)];
      QorNepVertex* b = row2[static_cast<std::size_t>(p)];
      if (!a || !b) return QorNepDiag::NullVertex;
      rungs[static_cast<std::size_t>(p)] = _Mesh1->CreateEdge(a, b);
      if (!rungs[static_cast<std::size_t>(p)]) return QorNepDiag::NullEdge;
    }
    for (int i = 1; i <= n; ++i) {
      QorListPtrQorNepEdge loop;
      // The four edges follow each other round the quad: across on row 2, back over the next rung,
      // along row 1 and over the rung at i.
      loop.Append(iEdges2[i]);
      loop.Append(rungs[static_cast<std::size_t>(next(i))]);
      loop.Append(iEdges1[i]);
      loop.Append(rungs[static_cast<std::size_t>(i)]);
      if (!QorTavBasicJoin::CreateOrientedFace(_Mesh1, loop)) return QorNepDiag::NullFace;
    }
    return QorNepDiag::Success;
  }

  // A middle vertex on every rung, joined into a middle line: two rows of
  // quads.
  std::vector<QorNepVertex*> middles(static_cast<std::size_t>(k) + 1, nullptr);
  std::vector<QorNepEdge*> halves2(static_cast<std::size_t>(k) + 1, nullptr);  // row 2 to middle
  std::vector<QorNepEdge*> halves1(static_cast<std::size_t>(k) + 1, nullptr);  // middle to row 1
  for (int p = 1; p <= k; ++p) {
    QorNepVertex* a = row1[static_cast<std::size_t>(p)];
    QorNepVertex* b = row2[static_cast<std::size_t>(p)];
    if (!a || !b) return QorNepDiag::NullVertex;
    double pa[3], pb[3];
    a->CopyCoordinates(pa);
    b->CopyCoordinates(pb);
    // Each middle vertex lies halfway along its rung: (0, 0, 0) and (2, 4, 0) give (1, 2, 0).
    const double middle[3] = {0.5 * (pa[0] + pb[0]), 0.5 * (pa[1] + pb[1]), 0.5 * (pa[2] + pb[2])};
    QorNepVertex* vertex = _Mesh1->CreateVertex(middle);
    if (!vertex) return QorNepDiag::NullVertex;
    middles[static_cast<std::size_t>(p)] = vertex;
    halves2[static_cast<std::size_t>(p)] = _Mesh1->CreateEdge(b, vertex);
    halves1[static_cast<std::size_t>(p)] = _Mesh1->CreateEdge(vertex, a);
    if (!halves2[static_cast<std::size_t>(p)] || !halves1[static_cast<std::size_t>(p)]) return QorNepDiag::NullEdge;
  }
  std::vector<QorNepEdge*> line(static_cast<std::size_t>(n) + 1, nullptr);
  for (int i = 1; i <= n; ++i) {
    line[static_cast<std::size_t>(i)] =
        _Mesh1->CreateEdge(middles[static_cast<std::size_t>(i)], middles[static_cast<std::size_t>(next(i))]);
    if (!line[static_cast<std::size_t>(i)]) return QorNepDiag::NullEdge;
    // In this mode the middle line takes the junction sharpness; the boundary edges and the half
    // rungs are left as they are.
    if (_SharpnessOnJonctions) line[static_cast<std::size_t>(i)]->SetSharpness(kJunctionSharpness);
  }
  for (int i = 1; i <= n; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    const std::size_t after = static_cast<std::size_t>(next(i));
    // Each step builds one quad on either side of line[at], which both share, so 4 facing pairs
    // give 8 quads.
    QorListPtrQorNepEdge side2;
    side2.Append(iEdges2[i]);
    side2.Append(halves2[after]);
    side2.Append(line[at]);
    side2.Append(halves2[at]);
    if (!QorTavBasicJoin::CreateOrientedFace(_Mesh1, side2)) return QorNepDiag::NullFace;
    QorListPtrQorNepEdge side1;
    side1.Append(line[at]);
    side1.Append(halves1[after]);
    side1.Append(iEdges1[i]);
    side1.Append(halves1[at]);
    if (!QorTavBasicJoin::CreateOrientedFace(_Mesh1, side1)) return QorNepDiag::NullFace;
  }
  return QorNepDiag::Success;
}
