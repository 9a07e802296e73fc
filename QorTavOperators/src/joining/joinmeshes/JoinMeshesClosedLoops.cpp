// The join-meshes operator's closed-loop path: the checks, the orientation
// and mean planes of the loops, the copy of the second mesh, and the search
// of the pair of edges the strip starts from.
#include "joining/joinmeshes/QorTavJoinMeshesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTavBasicJoinMeshesOperator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTolerance.h"
#include "editing/QorTavEditingSupport.h"
#include "joining/basicjoin/BasicJoinInternal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const int kMeanPlaneLine = 1043;
const char kMeanPlaneStep[] = "QorTavJoinMeshesOperatorImpl::ComputeClosedBoundaryMeanPlane";
const char kJoinEntry[] = "Passage dans QorTavJoinMeshesOperatorImpl::RunJoinWithClosedBoundaries(...)\n";
const char kJoinDone[] = "QorTavJoinMeshesOperatorImpl::RunJoinWithClosedBoundaries(...) -------> OK\n";
const char kNotParallel[] =
    "/!\\ Crit\xE8re de parral\xE9lisme non v\xE9rifi\xE9, utilisation du crit\xE8re de distance uniquement\n";
const char kOrientationFailure[] = "@@@@@ Erreur dans le check des orientations\n";
const char kStripFailure[] = "@@@@ Erreur dans QorTavJoinMeshesOperatorImpl::RunBuildFacesBetweenBoundaries(...)\n";
const char kJoinFailure[] = "@@@@@ Erreur dans QorTavJoinMeshesOperatorImpl::RunJoinWithClosedBoundaries(...)\n";
const char kResamplingFailure[] = "@@@ Erreur dans SampleOldBorderVertices(): ";

// Edges within 20 degrees of parallel (either way) may start the strip.
const double kParallelCosine = std::cos(20.0 * std::acos(-1.0) / 180.0);

QorMathPoint PointOf(const QorNepVertex* iVertex) { return QorMathPoint(iVertex->GetCoordinates()); }

void Reverse(QorListPtrQorNepEdge& ioList) {
  const int n = ioList.Size();
  for (int i = 1, j = n; i < j; ++i, --j) {
    QorNepEdge* swap = ioList[i];
    ioList[i] = ioList[j];
    ioList[j] = swap;
  }
}

// The entry at 0-based cyclic offset k from 1-based position iStart.
QorNepEdge* Cyclic(const QorListPtrQorNepEdge& iList, int iStart, int iOffset) {
  // From position 4 of 5 with offset 3: (3 + 3) % 5 + 1 = 2, the walk being 4, 5, 1, 2. The list
  // must not be empty, or the remainder divides by zero.
  const int n = iList.Size();
  return iList[(iStart - 1 + iOffset) % n + 1];
}

}  // namespace

QorNepDiag QorTavJoinMeshesOperatorImpl::CheckClosedInputCells(QorTavJoinMeshesParameter& ioParameter) const {
  QorListPtrQorNepEdge& loop1 = ioParameter._Boundary1;
  QorListPtrQorNepEdge& loop2 = ioParameter._Boundary2;
  if (loop1.Size() == 0) return QorNepDiag::InvalidListSize;
  for (const QorListPtrQorNepEdge* loop : {&loop1, &loop2})
    for (int i = 1; i <= loop->Size(); ++i) {
      const QorNepEdge* edge = (*loop)[i];
      if (!edge) return QorNepDiag::NullInputEdge;
      if (edge->GetSecondFace()) return QorNepDiag::EdgeNotFree;
    }
  if (loop1.Size() < 2) return QorNepDiag::InvalidListSize;
  const QorNepEdge* first = loop1[1];
  const QorNepEdge* second = loop1[2];
  if (!first || !second) return QorNepDiag::NullEdge;
  QorNepDiag diag;
  // The first two edges tell which way the list runs. When edge 1 starts where edge 2 ends, the
  // list runs against its edges, so the chain leaves from the end of edge 1 and must come back
  // there; in the other case it leaves from the start. Passing the same vertex twice is what asks
  // for a closed loop.
  if (first->GetStartVertex() == second->GetEndVertex()) {
    diag = QorTavBasicJoinMeshesOperator::CheckChainedList(first->GetEndVertex(), loop1, first->GetEndVertex());
  } else if (first->GetEndVertex() == second->GetStartVertex()) {
    diag = QorTavBasicJoinMeshesOperator::CheckChainedList(first->GetStartVertex(), loop1, first->GetStartVertex());
  } else {
    return QorNepDiag::Failed;
  }
  if (diag != QorNepDiag::Success) return diag;
  diag = QorTavBasicJoinMeshesOperator::CheckChainedList(loop2);
  if (diag != QorNepDiag::Success) return diag;

  // Each loop on the mesh it is said to lie on, with sound geometry; loops
  // of different lengths would pair some edges twice round the strip.
  const bool joinMode = ioParameter._IsJoinMode && ioParameter._SecondMesh != _CurrentMesh;
  diag = CheckBoundaryCells(loop1, _CurrentMesh);
  if (diag != QorNepDiag::Success) return diag;
  if (joinMode && !ioParameter._SecondMesh) return QorNepDiag::NoMesh;
  diag = CheckBoundaryCells(loop2, joinMode ? ioParameter._SecondMesh : _CurrentMesh);
  if (diag != QorNepDiag::Success) return diag;
  if (loop1.Size() != loop2.Size()) return QorNepDiag::InvalidCount;
  return QorNepDiag::Success;
}

// Both loops are made to run head to tail; the second is turned round when
// the two turn the same way, so that they face each other.
QorNepDiag QorTavJoinMeshesOperatorImpl::OrientClosedBoundaryLoops(QorListPtrQorNepEdge& ioLoop1,
                                                                   QorListPtrQorNepEdge& ioLoop2) {
  QorMathVector normals[2];
  QorListPtrQorNepEdge* loops[2] = {&ioLoop1, &ioLoop2};
  for (int l = 0; l < 2; ++l) {
    QorListPtrQorNepEdge& loop = *loops[l];
    const int n = loop.Size();
    if (n < 2) return QorNepDiag::InvalidListSize;
    if (!loop[1] || !loop[2]) return QorNepDiag::NullEdge;
    // The list runs against its edges, such as a-b, c-a, b-c, which reversed reads b-c, c-a, a-b.
    // Only the order of the list changes; each edge keeps its own start and end.
    if (loop[1]->GetEndVertex() != loop[2]->GetStartVertex()) Reverse(loop);
    std::vector<QorMathPoint> points;
    points.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
      if (!loop[i]) return QorNepDiag::NullObject;
      points.push_back(PointOf(loop[i]->GetStartVertex()));
    }
    points.push_back(PointOf(loop[n]->GetEndVertex()));
    const std::size_t m = points.size();
    QorMathVector normal;
    for (std::size_t k = 0; k < m; ++k) {
      const QorMathPoint& p = points[k];
      // For a unit square run counterclockwise each corner gives (0,0,-1), except the first, whose
      // point is in the list twice and gives zero: the sum is (0,0,-3). It points against the
      // right-hand normal, but both loops are measured alike and only the sign of their dot
      // product counts.
      normal += (points[(k + m - 1) % m] - p).Cross(points[(k + 1) % m] - p);
    }
    normals[l] = normal;
  }
  // A reversed loop 2 runs against its own edges from here on. Loops at right angles, with a dot
  // product of zero, stay as they are.
  if (normals[0].Dot(normals[1]) > 0.0) Reverse(ioLoop2);
  return QorNepDiag::Success;
}

// The plane through the loop's mean point with the loop's area normal,
// turned so that the faces along the loop lie on its negative side.
QorNepDiag QorTavJoinMeshesOperatorImpl::ComputeClosedBoundaryMeanPlane(const QorListPtrQorNepEdge& iLoop,
                                                                        QorMathPoint& oCentre,
                                                                        QorMathVector& oNormal) {
  // The loop must hold at least one edge, since the centre is a division by n;
  // CheckClosedInputCells sees to that for both loops.
  const int n = iLoop.Size();
  double sum[3] = {0.0, 0.0, 0.0};
  for (int i = 1; i <= n; ++i) {
    const QorNepEdge* edge = iLoop[i];
    if (!edge) return QorNepDiag::NullEdge;
    const QorNepVertex* start = edge->GetStartVertex();
    if (!start) return QorNepDiag::NullVertex;
    const double* p = start->GetCoordinates();
    if (!p) continue;
    for (int c = 0; c < 3; ++c) sum[c] += p[c];
  }
  oCentre = QorMathPoint(sum[0] / n, sum[1] / n, sum[2] / n);

  QorMathVector normal;
  for (int i = 1; i <= n; ++i) {
    const QorNepEdge* edge = iLoop[i];
    const QorNepVertex* start = edge->GetStartVertex();
    const QorNepVertex* end = edge->GetEndVertex();
    if (!start || !end || !start->GetCoordinates() || !end->GetCoordinates()) return QorNepDiag::NullVertex;
    // Each term is twice the area of the triangle from the centre to the edge: a unit square gives
    // four terms of length 0.5, in all 2. The edge's own direction is used, not its place in the
    // list, so reversing the list does not change the normal.
    normal += (PointOf(start) - oCentre).Cross(PointOf(end) - oCentre);
  }
  if (normal.Norm() > QorGetDefaultTolerance().GetResolution()) normal.Normalize();

  double side = 0.0;
  for (int i = 1; i <= n; ++i) {
    const QorNepEdge* edge = iLoop[i];
    const QorNepFace* face = edge->GetFirstFace();
    if (!face) return QorNepDiag::NullFace;
    const int m = face->GetNbEdges();
    const int k = edge->GetIndexInFace(face);
    // Index k counts from 1, and the + m keeps the remainder from going negative. In a quadrangle
    // k = 1 gives vertices 4 and 3, the neighbours of the edge's two ends; in a triangle both are
    // vertex 3.
    const QorNepVertex* before = face->GetVertex((k - 2 + m) % m + 1);
    const QorNepVertex* after = face->GetVertex((k + 1) % m + 1);
    if (!before || !after || !before->GetCoordinates() || !after->GetCoordinates()) return QorNepDiag::NullVertex;
    const QorMathPoint s = PointOf(edge->GetStartVertex()), e = PointOf(edge->GetEndVertex());
    // Adds up how far the faces reach from the edge along the normal. Written out it is (before +
    // after) - (start + end), so it does not matter whether the edge runs with its face or against
    // it.
    side += ((PointOf(before) - s) + (PointOf(after) - e)).Dot(normal);
  }
  // With side exactly zero, as for faces lying in the plane of a flat loop, the normal keeps the
  // sense given by the edges.
  oNormal = side > 0.0 ? -normal : normal;
  return QorNepDiag::Success;
}

// Checks come first, then the loops are ordered, the planes measured, the second mesh copied and
// the loops joined. The loops in ioParameter are reordered in place and stay so even if a later
// step fails.
QorNepDiag QorTavJoinMeshesOperatorImpl::RunCheckAndJoinWithClosedBoundaries(QorTavJoinMeshesParameter& ioParameter) {
  if (!_CurrentMesh) return QorNepDiag::NoMesh;
  if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;
  QorNepDiag diag = QorTavInternal::CheckEditorMesh(_TopoModifOperator, _CurrentMesh);
  if (diag != QorNepDiag::Success) return diag;
  diag = CheckClosedInputCells(ioParameter);
  if (diag != QorNepDiag::Success) return diag;
  diag = OrientClosedBoundaryLoops(ioParameter._Boundary1, ioParameter._Boundary2);
  if (diag != QorNepDiag::Success) return diag;

  QorMathPoint centres[2];
  QorMathVector normals[2];
  const QorListPtrQorNepEdge* loops[2] = {&ioParameter._Boundary1, &ioParameter._Boundary2};
  for (int l = 0; l < 2; ++l) {
    diag = ComputeClosedBoundaryMeanPlane(*loops[l], centres[l], normals[l]);
    if (diag != QorNepDiag::Success) {
      QorTavInternal::TraceFailure(kMeanPlaneStep, diag, kMeanPlaneLine);
      return diag;
    }
  }

  QorListPtrQorNepFace copiedFaces;
  QorListPtrQorNepEdge oldEdges, copiedEdges;
  QorListPtrQorNepVertex oldVertices, copiedVertices;
  _Boundary1 = ioParameter._Boundary1;
  if (ioParameter._IsJoinMode && ioParameter._SecondMesh != _CurrentMesh) {
    if (!ioParameter._SecondMesh) return QorNepDiag::NoMesh;
    diag = CopySecondMesh(ioParameter._SecondMesh, copiedFaces, oldEdges, copiedEdges, oldVertices, copiedVertices);
    if (diag != QorNepDiag::Success) return diag;
    // The strip has to be built on edges of the current mesh, so each edge of loop 2 is replaced
    // by its copy, found through the matching lists oldEdges and copiedEdges.
    diag = QorTavBasicJoin::CopiesOf(oldEdges, copiedEdges, ioParameter._Boundary2, _Boundary2);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
  } else {
    _Boundary2 = ioParameter._Boundary2;
  }

  if (ioParameter._EnableVerticesResampling) {
    diag = SampleOldBorderVertices(ioParameter);
    if (diag != QorNepDiag::Success) {
      QorTavJoinMeshes::Out() << kResamplingFailure << ToString(diag) << "\n";
      return diag;
    }
  }

  diag = RunJoinWithClosedBoundaries(ioParameter, centres[0], normals[0], centres[1], normals[1], copiedFaces,
                                     copiedEdges);
  if (diag != QorNepDiag::Success) QorTavJoinMeshes::Out() << kJoinFailure;
  return diag;
}

QorNepDiag QorTavJoinMeshesOperatorImpl::RunJoinWithClosedBoundaries(
    const QorTavJoinMeshesParameter& iParameter, const QorMathPoint& iCentre1, const QorMathVector& iNormal1,
    const QorMathPoint& iCentre2, const QorMathVector& iNormal2, QorListPtrQorNepFace& ioCopiedFaces,
    QorListPtrQorNepEdge& ioCopiedEdges) {
  std::ostream& out = QorTavJoinMeshes::Out();
  out << kJoinEntry;
  if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;
  const int n1 = _Boundary1.Size();
  const int n2 = _Boundary2.Size();
  if (n1 < 1 || n2 < 1) return QorNepDiag::InvalidCount;
  QorListPtrQorNepEdge reversed;
  reversed.Reserve(n2);
  // The two loops turn in opposite senses, so loop 2 read backwards runs the same way as loop 1
  // and both can be walked forward with one common offset.
  for (int j = n2; j >= 1; --j) reversed.Append(_Boundary2[j]);

  // The rotation about k carrying normal 2 onto -N1', with cosine c and sine
  // s, then the translation of centre 2 onto centre 1 (Rodrigues' formula).
  const QorMathVector n1p = iNormal1.Dot(iNormal2) > 0.0 ? -iNormal1 : iNormal1;
  // The sign chosen for n1p makes c zero or positive, so the turn is never more than 90 degrees.
  // Equal normals (0,0,1) give n1p (0,0,-1), c = 1 and k = 0: no turn, only the shift. c and s are
  // a cosine and a sine only for unit normals.
  const double c = -n1p.Dot(iNormal2);
  QorMathVector k = n1p.Cross(iNormal2);
  const double s = k.Norm();
  if (s > 0.0) k = k * (1.0 / s);
  const auto map = [&](const double* iPoint) {
    const QorMathVector q = QorMathPoint(iPoint) - iCentre2;
    const QorMathPoint p = iCentre1 + q * c + k.Cross(q) * s + k * ((1.0 - c) * k.Dot(q));
    return p;
  };

  // Every edge that can take part, with its midpoint (mapped for loop 2)
  // and unit direction.
  std::vector<QorTavBasicJoin::EdgeEnds> ends1(static_cast<std::size_t>(n1));
  for (int i = 1; i <= n1; ++i) {
    const QorNepEdge* e = _Boundary1[i];
    if (!e) return QorNepDiag::NullEdge;
    const QorNepDiag diag = QorTavBasicJoin::EndsOf(e, ends1[static_cast<std::size_t>(i - 1)]);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
  }
  std::vector<QorTavBasicJoin::EdgeEnds> ends2(static_cast<std::size_t>(n2));
  std::vector<char> usable(static_cast<std::size_t>(n2), 0);
  std::vector<QorMathPoint> mapped(static_cast<std::size_t>(n2));
  double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
  double meanLength = 0.0;
  int nbUsable = 0;
  for (int j = 1; j <= n2; ++j) {
    const QorNepEdge* f = reversed[j];
    // Such an edge is skipped, not refused: its usable flag stays 0, so it never enters the grid
    // and cannot start the strip. In loop 1 a null edge ends the run.
    if (!f || f->GetSecondFace()) continue;
    QorTavBasicJoin::EdgeEnds& e = ends2[static_cast<std::size_t>(j - 1)];
    const QorNepDiag diag = QorTavBasicJoin::EndsOf(f, e);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    usable[static_cast<std::size_t>(j - 1)] = 1;
    const QorMathPoint m = map(e._Middle);
    mapped[static_cast<std::size_t>(j - 1)] = m;
    for (int a = 0; a < 3; ++a) {
      const double v = m.GetCoord()[a];
      if (nbUsable == 0 || v < low[a]) low[a] = v;
      if (nbUsable == 0 || v > high[a]) high[a] = v;
    }
    meanLength += std::sqrt(e._SquareLength);
    ++nbUsable;
  }

  // The closest pair overall and the closest pair within 20 degrees of
  // parallel, ties going to the first pair in loop order (loop 1 outer,
  // reversed loop 2 inner). The mapped midpoints of loop 2 sit in a grid, so
  // each edge of loop 1 looks only at those near enough to beat the best
  // pair found so far.
  QorTavBasicJoin::SpatialGrid grid(nbUsable > 0 ? meanLength / nbUsable : 1.0);
  for (int j = 1; j <= n2; ++j)
    if (usable[static_cast<std::size_t>(j - 1)]) grid.Insert(j, mapped[static_cast<std::size_t>(j - 1)].GetCoord());
  const double infinity = std::numeric_limits<double>::infinity();
  int bestI = 0, bestJ = 0, parallelI = 0, parallelJ = 0;
  double best = infinity, parallelBest = infinity;
  bool sameDirection = false;
  for (int i = 1; i <= n1 && nbUsable > 0; ++i) {
    const QorTavBasicJoin::EdgeEnds& e = ends1[static_cast<std::size_t>(i - 1)];
    // Bounds the search at the far side of the box around the mapped midpoints. A middle at x = 0
    // and a box from x = 2 to 5 give 5, and 6 with the margin, which also keeps reach above zero
    // when all the points coincide.
    double reach = 0.0;
    for (int a = 0; a < 3; ++a)
      reach = std::max(reach, std::max(std::abs(e._Middle[a] - low[a]), std::abs(high[a] - e._Middle[a])));
    reach += 1.0;
    const auto squareDistance = [&](int iItem) {
      return QorTavBasicJoin::SquareDistance(e._Middle, mapped[static_cast<std::size_t>(iItem - 1)].GetCoord());
    };
    const auto parallelDistance = [&](int iItem) {
      // The absolute value lets opposite directions through as well. Edges 25 degrees apart have a
      // cosine of 0.906, below the limit of 0.940, and get an infinite distance, which can never
      // be the best. Directions are those of the edges as they lie; only the midpoints are mapped.
      const double a = QorTavBasicJoin::Dot(ends2[static_cast<std::size_t>(iItem - 1)]._Direction, e._Direction);
      return std::abs(a) >= kParallelCosine ? squareDistance(iItem) : infinity;
    };
    const double radius = grid.GetNbItems() > 0 ? meanLength / nbUsable : reach;
    double d = 0.0;
    // The best distance so far goes in as the limit, and items are numbered from 1, so 0 says that
    // no edge of loop 2 beats it and d is not to be used.
    const int j = QorTavBasicJoin::NearestItem(grid, e._Middle, radius, reach, best, squareDistance, d);
    if (j) {
      best = d;
      bestI = i;
      bestJ = j;
    }
    // A search of its own with its own limit, because the nearest edge overall may be far from
    // parallel and would hide a usable start further away.
    const int pj = QorTavBasicJoin::NearestItem(grid, e._Middle, radius, reach, parallelBest, parallelDistance, d);
    if (pj) {
      parallelBest = d;
      parallelI = i;
      parallelJ = pj;
      sameDirection =
          QorTavBasicJoin::Dot(ends2[static_cast<std::size_t>(pj - 1)]._Direction, e._Direction) >= 0.0;
    }
  }
  if (!bestI) return QorNepDiag::Failed;
  int startI = parallelI, startJ = parallelJ;
  if (!parallelI) {
    out << kNotParallel;
    startI = bestI;
    startJ = bestJ;
    // Without a parallel pair the sense is taken as opposite: the copies are not reversed, and the
    // test below then demands a dot product of zero or less from the later pairs.
    sameDirection = false;
  }

  // Every later pair of the strip must agree with the start pair's sense.
  for (int offset = 1; offset < n1; ++offset) {
    const QorNepEdge* a = Cyclic(_Boundary1, startI, offset);
    const QorNepEdge* b = Cyclic(reversed, startJ, offset);
    if (!a || !b) return QorNepDiag::NullEdge;
    QorTavBasicJoin::EdgeEnds ea, eb;
    QorNepDiag diag = QorTavBasicJoin::EndsOf(a, ea);
    if (diag == QorNepDiag::Success) diag = QorTavBasicJoin::EndsOf(b, eb);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    const double dot = QorTavBasicJoin::Dot(ea._Direction, eb._Direction);
    if ((sameDirection && dot < 0.0) || (!sameDirection && dot > 0.0)) {
      out << kOrientationFailure;
      return QorNepDiag::Failed;
    }
  }

  // Neighbouring faces run their common edge in opposite directions, so a strip face can fit both
  // borders only if the paired edges run opposite ways. When they run the same way the copied
  // faces and edges are turned; within one mesh both lists are empty.
  if (sameDirection) {
    const QorNepDiag diag = ReverseCopies(ioCopiedFaces, ioCopiedEdges);
    if (diag != QorNepDiag::Success) return diag;
  }

  QorListPtrQorNepEdge a, b;
  a.Reserve(n1);
  b.Reserve(n1);
  for (int offset = 0; offset < n1; ++offset) {
    // With startI 3 and four edges a becomes 3, 4, 1, 2, so the start pair is the first entry of a
    // and b.
    a.Append(Cyclic(_Boundary1, startI, offset));
    b.Append(Cyclic(reversed, startJ, offset));
  }
  QorNepDiag diag;
  if (!iParameter._JustMergeWhenSymmetric) {
    const QorNepEdge* first = _Boundary1[1];
    const QorNepEdge* last = _Boundary1[n1];
    if (!first || !last) return QorNepDiag::NullEdge;
    // Either end may match, because the list can run with its edges or against them.
    const bool closed = first->GetStartVertex() == last->GetEndVertex() || first->GetEndVertex() == last->GetStartVertex();
    diag = RunBuildFacesBetweenBoundaries(iParameter, a, b, closed);
    if (diag != QorNepDiag::Success) {
      out << kStripFailure;
      return diag;
    }
  } else {
    diag = MergeFacingEdges(iParameter, a, b);
    if (diag != QorNepDiag::Success) return diag;
    _Boundary1.RemoveAll();
    _Boundary2.RemoveAll();
  }
  out << kJoinDone;
  return QorNepDiag::Success;
}
