// The closed-loop path of the basic join: the loops are checked, oriented
// and copied, joined directly when their counts are equal, otherwise their
// coinciding edges and vertices are merged (one pair of edges forced
// together when none coincides), and every hole left between them is filled.
#include "QorTavBasicJoinMeshesOperator.h"

#include "BasicJoinInternal.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using QorTavBasicJoin::Dot;
using QorTavBasicJoin::EdgeEnds;
using QorTavBasicJoin::EndsOf;
using QorTavBasicJoin::kJunctionSharpness;
using QorTavBasicJoin::Out;
using QorTavBasicJoin::SquareDistance;

namespace {

const char kDirectError[] = "@@@@@ Erreur dans QorTavBasicJoinMeshesOperator::TryToMergeAllEdgesInSymetricCase(...)\n";
const char kConfusedEdges[] = "Nbre d'edges confondues qui ont \xE9t\xE9 merg\xE9" "es: ";
const char kNotOriented[] = "----------> Attention: l'orientation n'a pas \xE9t\xE9 v\xE9rifi\xE9" "e apr\xE8s la copie\n";
const char kConfusedVertices[] = "Nbre de vertex confondus qui ont \xE9t\xE9 merg\xE9s: ";
const char kForceStart[] = "--> Passage dans RunForceMergeEdge\n";
const char kSimpleCase[] = "Cas simple: une edge peut \xEAtre projet\xE9" "e sur une autre\n";
const char kReverse[] = "--> Reverse orientation\n";
const char kFaceDegree[] = "Tra\xEEtement d'une face de degr\xE9 ";
const char kDifficultCase[] = "Cas difficile: aucune edge ne peut \xEAtre projet\xE9" "e sur une autre\n";
const char kSplitHighest[] = "--> Split d'une edge sur _HighestVertices\n";
const char kSplitLowest[] = "--> Split d'une edge sur _LowestVertices\n";
const char kScanError[] = "@@@ Erreur dans ComputeCommonBoundaryScanAndMoveVertices(): ";
const char kLoops2[] = "Nbre de loop d'edges libres (2 edges): ";
const char kLoops3[] = "Nbre de loop d'edges libres (3 edges): ";
const char kLoopsMore[] = "Nbre de loop d'edges libres (>3 edges): ";

// Edges are confused when their matched ends lie closer than a tenth of the
// shorter edge: squared distances below 0.01 of its squared length.
const double kConfusedEdgeRatio = 0.01;
// Vertices are confused closer than 1e-3 of the first mesh's size.
const double kConfusedVertexRatio = 1e-6;

// The two squared distances between the ends of e and f matched by
// direction: start with start when they run the same way, else crosswise.
void MatchedDistances(const EdgeEnds& iE, const EdgeEnds& iF, double& oFirst, double& oSecond, double& oDot) {
  oDot = Dot(iE._Vector, iF._Vector);
  if (oDot >= 0.0) {
    oFirst = SquareDistance(iE._P, iF._P);
    oSecond = SquareDistance(iE._Q, iF._Q);
  } else {
    oFirst = SquareDistance(iE._P, iF._Q);
    oSecond = SquareDistance(iE._Q, iF._P);
  }
}

// Half side of a cube round iPoint that holds the box [iLow, iHigh].
double Reach(const double* iPoint, const double* iLow, const double* iHigh) {
  double reach = 0.0;
  for (int c = 0; c < 3; ++c) {
    reach = std::fmax(reach, std::fabs(iPoint[c] - iLow[c]));
    reach = std::fmax(reach, std::fabs(iPoint[c] - iHigh[c]));
  }
  return reach;
}

void Grow(double* ioLow, double* ioHigh, const double* iPoint) {
  for (int c = 0; c < 3; ++c) {
    ioLow[c] = std::fmin(ioLow[c], iPoint[c]);
    ioHigh[c] = std::fmax(ioHigh[c], iPoint[c]);
  }
}

}  // namespace

QorNepDiag QorTavBasicJoinMeshesOperator::RunCheckBoundariesAndMergeConfusedCells() {
  if (!_Mesh1) return QorNepDiag::NoMesh;
  QorNepDiag diag = CheckInputCells(_Boundary1, _Boundary2);
  if (diag != QorNepDiag::Success) return SetDiag(diag);
  diag = CheckClosedBoundaryLoopsOrientation(_Boundary1, _Boundary2);
  if (diag != QorNepDiag::Success) return diag;

  QorListPtrQorNepFace newFaces;
  QorListPtrQorNepEdge newEdges;
  _AlignedBoundary1 = _Boundary1;
  if (!_IsJoinMode) {
    _AlignedBoundary2 = _Boundary2;
  } else {
    if (!_Mesh2) return QorNepDiag::NoMesh;
    QorListPtrQorNepVertex oldVertices, newVertices;
    diag = CopySecondMesh(newFaces, newEdges, oldVertices, newVertices, _AlignedBoundary2);
    if (diag != QorNepDiag::Success) return diag;
  }
  _Boundary1.RemoveAll();
  _Boundary2.RemoveAll();
  diag = ComputeBoundingBox();
  if (diag != QorNepDiag::Success) return diag;

  if (_AlignedBoundary1.Size() == _AlignedBoundary2.Size()) {
    unsigned char filled = 0;
    diag = TryToMergeAllEdgesInSymetricCase(&newFaces, &newEdges, filled);
    if (diag != QorNepDiag::Success) {
      Out() << kDirectError;
      return diag;
    }
    if (filled) return QorNepDiag::Success;
  }

  unsigned char oriented = 0;
  diag = MergeConfusedEdges(newFaces, newEdges, oriented);
  if (diag != QorNepDiag::Success) return diag;
  if (!oriented) {
    Out() << kNotOriented;
    diag = RunForceMergeEdge(_AlignedBoundary1, _AlignedBoundary2, &newFaces, &newEdges);
    if (diag != QorNepDiag::Success) return diag;
  }
  _AlignedBoundary1.RemoveNulls();
  _AlignedBoundary2.RemoveNulls();
  return MergeConfusedVertices();
}

QorNepDiag QorTavBasicJoinMeshesOperator::MergeConfusedEdges(QorListPtrQorNepFace& iNewFaces,
                                                             QorListPtrQorNepEdge& iNewEdges,
                                                             unsigned char& oOriented) {
  oOriented = 0;
  const int n = _AlignedBoundary1.Size();
  const int m = _AlignedBoundary2.Size();
  // The free edges of boundary 2, hashed by midpoint in cells of a tenth of
  // their mean length: the partner of an edge has its midpoint within a
  // tenth of that edge's length.
  for (int i = 1; i <= n; ++i)
    if (!_AlignedBoundary1[i]) return SetDiag(QorNepDiag::NullEdge);
  QorTavBasicJoin::MidpointIndex index;
  QorNepDiag built = QorTavBasicJoin::BuildMidpointIndex(_AlignedBoundary2, 0.1, index);
  if (built == QorNepDiag::NullVertex) return SetDiag(built);
  if (built != QorNepDiag::Success) return built;
  (void)m;

  // A merge moves the merged-away ends of f onto those of e, and with them
  // the ends of f's neighbours: their midpoints may have moved by as much
  // from where the grid holds them.
  double moved = 0.0;
  int count = 0;
  std::vector<int> candidates;
  for (int i = 1; i <= n; ++i) {
    QorNepEdge* e = _AlignedBoundary1[i];
    EdgeEnds a;
    QorNepDiag diag = EndsOf(e, a);
    if (diag == QorNepDiag::NullVertex) return SetDiag(diag);
    if (diag != QorNepDiag::Success) return diag;
    if (index._NbItems == 0) break;
    const double radius = 0.1 * std::sqrt(a._SquareLength) + moved;
    index._Grid.CollectAround(a._Middle, std::fmin(radius * (1.0 + 1e-9) + 1e-300, index.Reach(a._Middle)),
                              candidates);
    for (const int j : candidates) {
      QorNepEdge* f = _AlignedBoundary2[j];
      if (!f || f->GetSecondFace()) continue;
      EdgeEnds b;
      diag = EndsOf(f, b);
      if (diag == QorNepDiag::NullVertex) return SetDiag(diag);
      if (diag != QorNepDiag::Success) return diag;
      double first = 0.0, second = 0.0, s = 0.0;
      MatchedDistances(a, b, first, second, s);
      const double farthest = std::fmax(first, second);
      const double shorter = std::fmin(a._SquareLength, b._SquareLength);
      if (!(farthest < kConfusedEdgeRatio * shorter)) continue;
      if (!oOriented) {
        // The first confused pair tells whether the two sides face the same
        // way; the edges of one must run against those of the other.
        oOriented = 1;
        if (s > 0.0) {
          diag = CorrectOrientation(f, e, &iNewFaces, &iNewEdges);
          if (diag != QorNepDiag::Success) return SetDiag(diag);
        }
      }
      diag = _Mesh1->MergeEdges(e, f, 0.0);
      if (diag != QorNepDiag::Success) return diag;
      moved = std::fmax(moved, std::sqrt(farthest));
      if (_SharpnessOnJonctions) e->SetSharpness(kJunctionSharpness);
      _AlignedBoundary1[i] = nullptr;
      _AlignedBoundary2[j] = nullptr;
      ++count;
      break;
    }
  }
  Out() << kConfusedEdges << count << "\n";
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::MergeConfusedVertices() {
  // The distinct ends of each boundary's edges, in order of appearance, with
  // the squared length of the shortest boundary edge at each.
  std::vector<QorNepVertex*> vertices[2];
  std::vector<double> shortest[2];
  for (int b = 0; b < 2; ++b) {
    const QorListPtrQorNepEdge& boundary = b == 0 ? _AlignedBoundary1 : _AlignedBoundary2;
    std::unordered_map<const QorNepVertex*, std::size_t> seen;
    for (int i = 1; i <= boundary.Size(); ++i) {
      const QorNepEdge* edge = boundary[i];
      if (!edge) return QorNepDiag::NullEdge;
      EdgeEnds ends;
      const QorNepDiag diag = EndsOf(edge, ends);
      if (diag != QorNepDiag::Success) return diag;
      for (QorNepVertex* vertex : {ends._Start, ends._End}) {
        const auto known = seen.emplace(vertex, vertices[b].size());
        if (known.second) {
          vertices[b].push_back(vertex);
          shortest[b].push_back(ends._SquareLength);
        } else {
          double& length = shortest[b][known.first->second];
          length = std::fmin(length, ends._SquareLength);
        }
      }
    }
  }
  const double radius = std::sqrt(kConfusedVertexRatio) * _BoundingBoxSize;
  const double threshold = kConfusedVertexRatio * _BoundingBoxSize * _BoundingBoxSize;
  QorTavBasicJoin::SpatialGrid grid(radius);
  std::unordered_map<const QorNepVertex*, std::size_t> firstPositions;
  for (std::size_t v = 0; v < vertices[0].size(); ++v) firstPositions.emplace(vertices[0][v], v);
  double low[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                   std::numeric_limits<double>::max()};
  double high[3] = {-low[0], -low[1], -low[2]};
  for (std::size_t w = 0; w < vertices[1].size(); ++w) {
    const QorNepVertex* vertex = vertices[1][w];
    if (!vertex || !vertex->GetCoordinates()) return QorNepDiag::NullObject;
    grid.Insert(static_cast<int>(w), vertex->GetCoordinates());
    Grow(low, high, vertex->GetCoordinates());
  }
  int count = 0;
  std::vector<int> candidates;
  for (std::size_t v = 0; v < vertices[0].size(); ++v) {
    QorNepVertex* vertex = vertices[0][v];
    if (!vertex) continue;  // merged away as a vertex of boundary 2
    const double* p = vertex->GetCoordinates();
    if (!p) return QorNepDiag::NullObject;
    if (vertices[1].empty()) break;
    grid.CollectAround(p, std::fmin(radius * (1.0 + 1e-9), Reach(p, low, high)), candidates);
    for (const int w : candidates) {
      QorNepVertex*& other = vertices[1][static_cast<std::size_t>(w)];
      if (!other) continue;
      const double* q = other->GetCoordinates();
      if (!q) return QorNepDiag::NullObject;
      // Coincident relative to the mesh's size, and to the edges at both
      // vertices: a neighbour of the partner along a loop of short edges is
      // not taken for the partner.
      const double d = SquareDistance(p, q);
      const double local = kConfusedEdgeRatio * std::fmin(shortest[0][v], shortest[1][static_cast<std::size_t>(w)]);
      if (!(d < threshold && d < local)) continue;
      if (other == vertex) {
        // Already one vertex (the ends of edges merged before).
        other = nullptr;
        break;
      }
      const QorNepDiag diag = _Mesh1->MergeVertices(vertex, other, 0.0);
      if (diag != QorNepDiag::Success) return diag;
      const auto alsoFirst = firstPositions.find(other);
      if (alsoFirst != firstPositions.end()) vertices[0][alsoFirst->second] = nullptr;
      other = nullptr;
      ++count;
      break;
    }
  }
  Out() << kConfusedVertices << count << "\n";
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::RunForceMergeEdge(QorListPtrQorNepEdge& ioEdges1,
                                                            QorListPtrQorNepEdge& ioEdges2,
                                                            QorListPtrQorNepFace* iNewFaces,
                                                            QorListPtrQorNepEdge* iNewEdges) {
  Out() << kForceStart;
  if (!_Mesh1) return QorNepDiag::NoMesh;
  const bool firstIsLonger = ioEdges1.Size() >= ioEdges2.Size();
  QorListPtrQorNepEdge& longer = firstIsLonger ? ioEdges1 : ioEdges2;
  QorListPtrQorNepEdge& shorter = firstIsLonger ? ioEdges2 : ioEdges1;

  QorTavBasicJoin::MidpointIndex index;
  const QorNepDiag built = QorTavBasicJoin::BuildMidpointIndex(shorter, 1.0, index);
  if (built == QorNepDiag::NullVertex) return SetDiag(built);
  if (built != QorNepDiag::Success) return built;
  const std::vector<EdgeEnds>& ends2 = index._Ends;
  const int nbUsable = index._NbItems;

  // Turns one side over when the two edges run the same way.
  auto correct = [&](QorNepEdge* iE, const QorNepEdge* iF, bool iSame) {
    if (!iSame) return QorNepDiag::Success;
    Out() << kReverse;
    return CorrectOrientation(iE, iF, iNewFaces, iNewEdges);
  };
  // The forced merge, and both edges leave their lists.
  auto merge = [&](QorNepEdge* iE, QorNepEdge* iF) {
    const QorNepDiag merged = _Mesh1->MergeEdges(iE, iF, 0.0);
    if (merged != QorNepDiag::Success) return merged;
    if (_SharpnessOnJonctions) iE->SetSharpness(kJunctionSharpness);
    longer.RemoveValue(iE);
    shorter.RemoveValue(iF);
    _Mesh1->Update();
    return QorNepDiag::Success;
  };

  // Each edge of the longer list with the edge of the other whose midpoint
  // is nearest: the first one whose two ends project inside that edge is
  // merged with it.
  const int n = longer.Size();
  std::vector<EdgeEnds> ends1(static_cast<std::size_t>(n) + 1);
  std::vector<int> nearestOf(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    QorNepEdge* e = longer[i];
    if (!e) return SetDiag(QorNepDiag::NullEdge);
    EdgeEnds& a = ends1[static_cast<std::size_t>(i)];
    QorNepDiag diag = EndsOf(e, a);
    if (diag == QorNepDiag::NullVertex) return SetDiag(diag);
    if (diag != QorNepDiag::Success) return diag;
    if (nbUsable == 0) continue;
    auto distance = [&](int iJ) { return SquareDistance(a._Middle, ends2[static_cast<std::size_t>(iJ)]._Middle); };
    double nearest = 0.0;
    const int j = QorTavBasicJoin::NearestItem(index._Grid, a._Middle, index._MeanLength, index.Reach(a._Middle),
                                               std::numeric_limits<double>::infinity(), distance, nearest);
    nearestOf[static_cast<std::size_t>(i)] = j;
    if (!j) continue;
    const EdgeEnds& b = ends2[static_cast<std::size_t>(j)];
    const double length = std::sqrt(b._SquareLength);
    bool inside = length > 0.0;
    for (const double* end : {a._P, a._Q}) {
      if (!inside) break;
      const double t = ((end[0] - b._P[0]) * b._Vector[0] + (end[1] - b._P[1]) * b._Vector[1] +
                        (end[2] - b._P[2]) * b._Vector[2]) /
                       length;
      inside = t >= 0.0 && t <= length;
    }
    if (!inside) continue;
    Out() << kSimpleCase;
    QorNepEdge* f = shorter[j];
    diag = correct(e, f, Dot(a._Vector, b._Vector) > 0.0);
    if (diag != QorNepDiag::Success) return diag;
    const QorNepFace* face = f->GetFirstFace();
    if (!face) return QorNepDiag::NullFace;
    Out() << kFaceDegree << face->GetNbEdges() << "\n";
    if (face->GetNbEdges() != 3 && face->GetNbEdges() != 4) return QorNepDiag::Failed;
    return merge(e, f);
  }

  // No edge projects inside its nearest: the pair whose matched ends are
  // nearest overall (the earlier pair on ties). That sum is at least twice
  // the squared distance of the midpoints, which bounds the search.
  double best = std::numeric_limits<double>::max();
  int bestI = 0, bestJ = 0;
  bool bestSame = false;
  auto sumOf = [&](int iI, int iJ, bool& oSame) {
    double first = 0.0, second = 0.0, s = 0.0;
    MatchedDistances(ends1[static_cast<std::size_t>(iI)], ends2[static_cast<std::size_t>(iJ)], first, second, s);
    oSame = s > 0.0;
    return first + second;
  };
  if (n >= 1 && nearestOf[1]) {
    best = sumOf(1, nearestOf[1], bestSame);
    bestI = 1;
    bestJ = nearestOf[1];
  }
  std::vector<int> candidates;
  for (int i = 1; i <= n && nbUsable > 0; ++i) {
    const EdgeEnds& a = ends1[static_cast<std::size_t>(i)];
    const double radius = std::sqrt(0.5 * best) * (1.0 + 1e-9) + 1e-300;
    index._Grid.CollectAround(a._Middle, std::fmin(radius, index.Reach(a._Middle)), candidates);
    for (const int j : candidates) {
      bool same = false;
      const double sum = sumOf(i, j, same);
      if (sum < best || (sum == best && i == bestI && j < bestJ)) {
        best = sum;
        bestI = i;
        bestJ = j;
        bestSame = same;
      }
    }
  }
  if (!bestI || !bestJ) return QorNepDiag::Failed;
  Out() << kDifficultCase;
  QorNepEdge* e = longer[bestI];
  QorNepEdge* f = shorter[bestJ];
  QorNepDiag diag = correct(e, f, bestSame);
  if (diag != QorNepDiag::Success) return diag;
  // The ends of the longer edge go onto the ends of the shorter, crosswise:
  // after the orientation fix the two run against each other.
  QorNepVertex* eStart = e->GetStartVertex();
  QorNepVertex* eEnd = e->GetEndVertex();
  QorNepVertex* fStart = f->GetStartVertex();
  QorNepVertex* fEnd = f->GetEndVertex();
  if (!eStart || !eEnd || !fStart || !fEnd) return QorNepDiag::NullVertex;
  double pe[3], qe[3], pf[3], qf[3];
  eStart->CopyCoordinates(pe);
  eEnd->CopyCoordinates(qe);
  fStart->CopyCoordinates(pf);
  fEnd->CopyCoordinates(qf);
  if (SquareDistance(pe, qe) <= SquareDistance(pf, qf)) {
    fStart->SetCoordinates(qe);
    fEnd->SetCoordinates(pe);
  } else {
    eStart->SetCoordinates(qf);
    eEnd->SetCoordinates(pf);
  }
  return merge(e, f);
}

// ---------------------------------------------------------------------------
// The holes between the loops

QorNepDiag QorTavBasicJoinMeshesOperator::RunPartialRemeshing() {
  if (!_Mesh1) return QorNepDiag::NoMesh;
  Out() << "\n";
  int nbSmall = 0, nbTriangles = 0, nbLarge = 0;
  bool handled = true;
  while (handled && _AlignedBoundary1.Size() > 0) {
    handled = false;
    // Positions of the boundary's edges, so that a hole's edges are cleared
    // from it without a search.
    std::unordered_map<const QorNepEdge*, int> positions;
    positions.reserve(static_cast<std::size_t>(_AlignedBoundary1.Size()));
    for (int i = 1; i <= _AlignedBoundary1.Size(); ++i)
      if (_AlignedBoundary1[i]) positions.emplace(_AlignedBoundary1[i], i);
    for (int i = 1; i <= _AlignedBoundary1.Size(); ++i) {
      QorNepEdge* edge = _AlignedBoundary1[i];
      if (!edge || edge->GetSecondFace()) continue;
      QorListPtrQorNepEdge loop;
      QorNepDiag diag = ComputeLoopOfFreeEdges(edge, loop);
      if (diag != QorNepDiag::Success) return diag;
      // Where the hole's edges lie on boundary 1 (0 off it).
      QorRawCollint onBoundary1;
      for (int k = 1; k <= loop.Size(); ++k) {
        const auto found = positions.find(loop[k]);
        if (!onBoundary1.Append(found != positions.end() ? found->second : 0)) return QorNepDiag::NullObject;
      }
      diag = FillHoleOfFreeEdges(loop, onBoundary1, nbSmall, nbTriangles, nbLarge);
      if (diag != QorNepDiag::Success) return diag;
      for (int k = 1; k <= onBoundary1.Size(); ++k)
        if (onBoundary1[k] > 0) _AlignedBoundary1[onBoundary1[k]] = nullptr;
      _AlignedBoundary1[i] = nullptr;
      handled = true;
    }
    if (handled) _AlignedBoundary1.RemoveNulls();
  }
  Out() << "\n";
  Out() << kLoops2 << nbSmall << "\n";
  Out() << kLoops3 << nbTriangles << "\n";
  Out() << kLoopsMore << nbLarge << "\n";
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::FillHoleOfFreeEdges(QorListPtrQorNepEdge& ioLoop,
                                                              QorRawCollint& ioPositions, int& ioNbSmall,
                                                              int& ioNbTriangles, int& ioNbLarge) {
  // ioPositions[k]: position on aligned boundary 1 of loop edge k, 0 for an
  // edge of boundary 2.
  auto onBoundary1 = [&](int iK) { return ioPositions[iK] > 0; };
  const int n = ioLoop.Size();

  if (n == 2) {
    QorNepEdge* first = ioLoop[1];
    QorNepEdge* second = ioLoop[2];
    if (first->GetStartVertex() != second->GetEndVertex() || first->GetEndVertex() != second->GetStartVertex())
      return QorNepDiag::UnexpectedConfiguration;
    const QorNepDiag diag = _Mesh1->MergeEdges(first, second, 0.0);
    if (diag != QorNepDiag::Success) return diag;
    if (_SharpnessOnJonctions) first->SetSharpness(kJunctionSharpness);
    ++ioNbSmall;
    return QorNepDiag::Success;
  }

  if (n == 3) {
    // The vertex between the two edges of the side that holds two of the
    // three is pulled back, and one triangle closes the hole.
    std::vector<QorNepEdge*> sides[2];
    for (int k = 1; k <= 3; ++k) sides[onBoundary1(k) ? 0 : 1].push_back(ioLoop[k]);
    const std::vector<QorNepEdge*>* pair = sides[0].size() == 2 ? &sides[0] : sides[1].size() == 2 ? &sides[1] : nullptr;
    // Three edges of one boundary: no side change, the hole is not between
    // the two boundaries.
    if (!pair) return QorNepDiag::UnexpectedConfiguration;
    const QorNepEdge* p = (*pair)[0];
    const QorNepEdge* q = (*pair)[1];
    QorNepVertex* shared = p->GetEndVertex() == q->GetStartVertex() ? p->GetEndVertex() : p->GetStartVertex();
    QorNepDiag diag = MoveVertex(shared);
    if (diag != QorNepDiag::Success) return diag;
    if (!QorTavBasicJoin::CreateOrientedFace(_Mesh1, ioLoop)) return QorNepDiag::NullFace;
    ++ioNbTriangles;
    return QorNepDiag::Success;
  }

  ++ioNbLarge;
  // The hole's description: its vertices in loop order and the two sides
  // between the changes from boundary 1 to boundary 2.
  _BorderVertices.RemoveAll();
  _HighestVertices.RemoveAll();
  _LowestVertices.RemoveAll();
  std::vector<int> marks(static_cast<std::size_t>(n) + 1, 0);
  for (int k = 1; k <= n; ++k) {
    const QorNepEdge* edge = ioLoop[k];
    if (!edge) return QorNepDiag::NullEdge;
    _BorderVertices.Append(edge->GetStartVertex());
    marks[static_cast<std::size_t>(k)] = onBoundary1(k) ? 1 : 2;
  }
  int changes[2] = {0, 0};
  int nbChanges = 0;
  for (int k = 1; k <= n && nbChanges < 2; ++k) {
    const int before = k == 1 ? n : k - 1;
    if (marks[static_cast<std::size_t>(k)] != marks[static_cast<std::size_t>(before)]) changes[nbChanges++] = k;
  }
  // All edges on one boundary: no side change, the hole is not between the
  // two boundaries.
  if (nbChanges < 2) return QorNepDiag::UnexpectedConfiguration;
  auto fillSide = [&](QorRawCollint& oSide, int iFrom, int iTo) {
    for (int k = iFrom;; k = k == n ? 1 : k + 1) {
      if (!oSide.Append(k)) return false;
      if (k == iTo) return true;
    }
  };
  if (!fillSide(_HighestVertices, changes[0], changes[1]) || !fillSide(_LowestVertices, changes[1], changes[0]))
    return QorNepDiag::NullObject;

  // A side of a single edge gets a middle vertex, so that both sides have
  // an inner vertex to join.
  for (int s = 0; s < 2; ++s) {
    QorRawCollint& side = s == 0 ? _HighestVertices : _LowestVertices;
    if (side.Size() != 2) continue;
    Out() << (s == 0 ? kSplitHighest : kSplitLowest);
    const int p = side[1];
    QorNepEdge* split = ioLoop[p];
    QorNepEdge* firstHalf = nullptr;
    QorNepEdge* secondHalf = nullptr;
    QorNepVertex* middle = nullptr;
    const QorNepDiag diag = SplitEdge(split, firstHalf, middle, secondHalf);
    if (diag != QorNepDiag::Success) return diag;
    // The split edge leaves boundary 1; its halves belong to neither list.
    if (ioPositions[p] > 0) _AlignedBoundary1[ioPositions[p]] = nullptr;
    ioPositions[p] = 0;
    if (!ioPositions.InsertAt(p + 1, 0)) return QorNepDiag::NullObject;
    ioLoop[p] = firstHalf;
    ioLoop.InsertAt(p + 1, secondHalf);
    _BorderVertices.InsertAt(p + 1, middle);
    for (QorRawCollint* other : {&_HighestVertices, &_LowestVertices})
      for (int k = 1; k <= other->Size(); ++k)
        if ((*other)[k] > p) ++(*other)[k];
    const int last = side[2];
    side.RemoveAll();
    if (!side.Append(p) || !side.Append(p + 1) || !side.Append(last)) return QorNepDiag::NullObject;
  }
  if (_HighestVertices.Size() < _LowestVertices.Size()) {
    const QorRawCollint first = _HighestVertices;
    const QorRawCollint second = _LowestVertices;
    _HighestVertices = second;
    _LowestVertices = first;
    // The arrays stay as they were when they cannot get their storage.
    if (_HighestVertices.Size() != second.Size() || _LowestVertices.Size() != first.Size())
      return QorNepDiag::NullObject;
  }
  _BorderEdges = ioLoop;
  _AlignedExtremities[0] = _BorderVertices[_HighestVertices[1]];
  _AlignedExtremities[2] = _BorderVertices[_HighestVertices[_HighestVertices.Size()]];
  _AlignedExtremities[1] = nullptr;
  _AlignedExtremities[3] = nullptr;
  if (_TraceBack) {
    const QorNepEdge* edge1 = _BorderEdges[_HighestVertices[1]];
    const QorNepEdge* edge2 = _BorderEdges[_LowestVertices[1]];
    if (!edge1 || !edge2) return QorNepDiag::NullEdge;
    const QorNepFace* face1 = edge1->GetFirstFace();
    const QorNepFace* face2 = edge2->GetFirstFace();
    if (!face1 || !face2) return QorNepDiag::NullFace;
    _TraceBackAttributes[0] = GetTraceBack(face1);
    _TraceBackAttributes[1] = GetTraceBack(face2);
    _TraceBackAttributes[2] = GetTraceBack(edge1);
  }
  if (_InsertVerticesMode) {
    const QorNepDiag diag = ComputeCommonBoundaryScanAndMoveVertices();
    if (diag != QorNepDiag::Success) {
      Out() << kScanError << ToString(diag) << "\n";
      return diag;
    }
  }
  QorNepDiag diag = RunRemeshing();
  if (diag != QorNepDiag::Success) return diag;
  return SampleOldBorderVertices();
}
