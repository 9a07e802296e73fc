// Level points one at a time from the cells around them. Each point runs
// the rule its cell's table computation runs for it (see QorNepMultiRes.cpp),
// on the same neighbours in the same order.
#include "QorNepLocalPoints.h"

#include "QorNepLevelRules.h"

using namespace QorNepLevelRules;

namespace {

// EdgeInner, FaceInner and VertexPoint ask this first, so a point is computed here only while its
// own cell's table stops short of the level.
bool TableHolds(const QorNepCell* iCell, int iLevel) { return QorNepMultiRes::ValidLevel(iCell) >= iLevel; }

}  // namespace

const QorNepLocalPoints::Point* QorNepLocalPoints::Find(const Key& iKey) const {
  auto found = _Points.find(iKey);
  return found == _Points.end() ? nullptr : &found->second;
}

const QorNepLocalPoints::Point* QorNepLocalPoints::Keep(const Key& iKey, const QorNepCell* iCell, int iLevel,
                                                        int iDetailSlot, const double* iRaw) {
  Point point;
  Set3(point._Raw, iRaw);
  Set3(point._Final, iRaw);
  QorNepMultiRes::AddDetailAt(iCell, iLevel, iDetailSlot, point._Final);
  try {
    // The address handed out stays good while more points are added, because an unordered_map
    // never moves its elements on a rehash. The rules rely on this: they hold several of these
    // pointers while later lookups compute and insert further points. An existing entry under the
    // key would be left as it is.
    return &_Points.emplace(iKey, point).first->second;
  } catch (...) {
    return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Vertices and edges

const double* QorNepLocalPoints::VertexPoint(const QorNepVertex* iVertex, int iLevel) {
  if (!iVertex || iLevel < 0 || iLevel > QorNepMaxSubdivisionLevel) return nullptr;
  // Level 0 is always read from QorNepMultiRes, never computed, and this is where the descent
  // through coarser levels ends.
  if (iLevel == 0 || TableHolds(iVertex, iLevel)) return QorNepMultiRes::VertexPoint(iVertex, iLevel);
  // The cell's address is part of the key, so slot 0 of a vertex cannot meet slot 0 of a face.
  const Key key{iVertex, iLevel, 0};
  if (const Point* known = Find(key)) return known->_Final;
  double raw[3];
  // The rule receives this object itself, so the neighbours it asks for go through the same
  // lookups and are kept too.
  if (!Vertex(iVertex, iLevel, *this, raw)) return nullptr;
  const Point* point = Keep(key, iVertex, iLevel, 0, raw);
  return point ? point->_Final : nullptr;
}

// The two end points belong to the vertices, and only what lies strictly between goes to
// EdgeInner. At level 2 the indices run 0..4 and 1..3 are inner; at level 0 both indices, 0 and 1,
// are ends, so EdgeInner never sees level 0.
const double* QorNepLocalPoints::EdgePoint(const QorNepEdge* iEdge, int iIndex, int iLevel) {
  if (!iEdge || iLevel < 0 || iLevel > QorNepMaxSubdivisionLevel) return nullptr;
  const int last = 1 << iLevel;
  if (iIndex == 0) return VertexPoint(iEdge->GetStartVertex(), iLevel);
  if (iIndex == last) return VertexPoint(iEdge->GetEndVertex(), iLevel);
  if (iIndex < 0 || iIndex > last) return nullptr;
  return EdgeInner(iEdge, iIndex, iLevel);
}

const double* QorNepLocalPoints::EdgeInner(const QorNepEdge* iEdge, int iIndex, int iLevel) {
  if (TableHolds(iEdge, iLevel)) return QorNepMultiRes::EdgePoint(iEdge, iIndex, iLevel);
  const Key key{iEdge, iLevel, iIndex};
  if (const Point* known = Find(key)) return known->_Final;
  double raw[3];
  if (!ComputeEdgeInner(iEdge, iIndex, iLevel, raw)) return nullptr;
  // Edge details are numbered from 1, like the points.
  const Point* point = Keep(key, iEdge, iLevel, iIndex, raw);
  return point ? point->_Final : nullptr;
}

bool QorNepLocalPoints::ComputeEdgeInner(const QorNepEdge* iEdge, int iIndex, int iLevel, double* oRaw) {
  if (iLevel == 1) {
    EdgeLevelOne(iEdge, oRaw);
    return true;
  }
  const int coarse = iLevel - 1;
  const int m = 1 << coarse;
  // Point 2j+1 is new, between coarse points j and j+1; point 2j is coarse
  // point j moved.
  const bool isNew = (iIndex & 1) != 0;
  // At level 3, index 5 gives j = 2 and is new between coarse points 2 and 3; index 4 also gives j
  // = 2 but is coarse point 2 moved, read with points 1 and 3.
  const int j = iIndex / 2;
  const double* p[3] = {nullptr, nullptr, nullptr};  // coarse points j-1 (moved only), j, j+1
  // The caller passes inner indices only, so j - 1 is at least 0 for a moved point and j + 1 is at
  // most m for either kind. Each lookup drops one level, which bounds the recursion.
  for (int k = isNew ? 1 : 0; k < 3; ++k)
    if (!(p[k] = EdgePoint(iEdge, j - 1 + k, coarse))) return false;
  // The crease rules read points of the edge alone, so the rows inside the two faces are fetched
  // only past this point.
  if (IsCrease(iEdge)) {
    if (isNew) CreaseNew(p[1], p[2], oRaw);
    else CreaseMoved(p[0], p[1], p[2], oRaw);
    return true;
  }
  // The first row inside each face at the same coarse points.
  const double* s[2][3] = {{nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
  for (int f = 0; f < 2; ++f) {
    const QorNepFace* face = f == 0 ? iEdge->GetFirstFace() : iEdge->GetSecondFace();
    const int side = iEdge->GetIndexInFace(face);
    if (side < 1) return false;
    // Row positions count from the face's corner `side`, while t counts from the edge's start.
    // When the face runs the edge backwards the position is mirrored: with m = 4, t = 1 is read at
    // 3.
    const bool along = face->GetVertex(side) == iEdge->GetStartVertex();
    for (int k = isNew ? 1 : 0; k < 3; ++k) {
      const int t = j - 1 + k;
      if (!(s[f][k] = SideRowPoint(face, coarse, side, along ? t : m - t, 1))) return false;
    }
  }
  const double wa = QorNepMultiRes::WeightOf(iEdge->GetStartVertex());
  const double wb = QorNepMultiRes::WeightOf(iEdge->GetEndVertex());
  const double sh = QorNepMultiRes::SharpnessFraction(iEdge);
  const double fine = static_cast<double>(1 << iLevel);
  if (isNew)
    SmoothNew(p[1], p[2], s[0][1], s[0][2], s[1][1], s[1][2], sh, EdgeWeight(wa, wb, iIndex, fine), oRaw);
  else
    SmoothMoved(p[0], p[1], p[2], s[0][0], s[0][1], s[0][2], s[1][0], s[1][1], s[1][2], sh,
                EdgeWeight(wa, wb, iIndex, fine), oRaw);
  return true;
}

// ---------------------------------------------------------------------------
// Faces

const double* QorNepLocalPoints::FaceInner(const QorNepFace* iFace, int iLevel, int iSlot, bool iRaw) {
  if (iSlot < 0) return nullptr;
  // A face whose table holds the level is never computed here, so the rules
  // ask its table only for final points.
  if (TableHolds(iFace, iLevel)) {
    const double* table = QorNepMultiRes::ConstTable(iFace, iLevel);
    return table ? table + 3 * iSlot : nullptr;
  }
  const Key key{iFace, iLevel, iSlot};
  const Point* point = Find(key);
  if (!point) {
    double raw[3];
    // A four-sided face is one grid; any other is split into one grid per corner, its sons, and
    // the slot numbering differs accordingly.
    const bool done = iFace->GetNbEdges() == 4 ? ComputeQuadInner(iFace, iLevel, iSlot, raw)
                                              : ComputeSonInner(iFace, iLevel, iSlot, raw);
    if (!done || !(point = Keep(key, iFace, iLevel, iSlot, raw))) return nullptr;
  }
  return iRaw ? point->_Raw : point->_Final;
}

template <class Coarse, class Fine>
bool QorNepLocalPoints::RefinedPoint(int iU, int iV, Coarse& iG, Fine& iO, double* oRaw) {
  // (a, b) is the coarse point at or just before (u, v). For (5, 3) it is (2, 1), and the new
  // point lies in the coarse cell from (2, 1) to (3, 2); for (5, 2) it lies on the coarse line
  // from (2, 1) to (3, 1), and rows 0 and 2 are read as well.
  const int a = iU / 2, b = iV / 2;
  if ((iU & 1) && (iV & 1)) {
    const double* in[4] = {iG(a, b), iG(a + 1, b), iG(a, b + 1), iG(a + 1, b + 1)};
    for (const double* point : in)
      if (!point) return false;
    QuadFacePoint(in[0], in[1], in[2], in[3], oRaw);
    return true;
  }
  if (iU & 1) {
    const double* in[6] = {iG(a, b), iG(a + 1, b), iG(a, b - 1), iG(a + 1, b - 1), iG(a, b + 1), iG(a + 1, b + 1)};
    for (const double* point : in)
      if (!point) return false;
    QuadEdgePoint(in[0], in[1], in[2], in[3], in[4], in[5], oRaw);
    return true;
  }
  if (iV & 1) {
    const double* in[6] = {iG(a, b), iG(a, b + 1), iG(a - 1, b), iG(a - 1, b + 1), iG(a + 1, b), iG(a + 1, b + 1)};
    for (const double* point : in)
      if (!point) return false;
    QuadEdgePoint(in[0], in[1], in[2], in[3], in[4], in[5], oRaw);
    return true;
  }
  // Both coordinates are even here, so each of the eight neighbours has at least one odd
  // coordinate and is itself made from coarse points only. The same-level recursion through iO
  // therefore goes one step deep and cannot loop.
  const double* in[9] = {iG(a, b),           iO(iU - 1, iV),     iO(iU + 1, iV),     iO(iU, iV - 1),    iO(iU, iV + 1),
                         iO(iU - 1, iV - 1), iO(iU + 1, iV - 1), iO(iU - 1, iV + 1), iO(iU + 1, iV + 1)};
  for (const double* point : in)
    if (!point) return false;
  QuadMovedPoint(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8], oRaw);
  return true;
}

bool QorNepLocalPoints::ComputeQuadInner(const QorNepFace* iFace, int iLevel, int iSlot, double* oRaw) {
  if (iLevel == 1) {
    FaceLevelOne(iFace, oRaw);
    return true;
  }
  const int side = (1 << iLevel) - 1;
  // Slots run along u first, over the inner points only. At level 2 a row holds 3 points, so slot
  // 5 is (3, 2) of the 0..4 grid. QuadPoint does the inverse.
  const int u = iSlot % side + 1, v = iSlot / side + 1;
  const int coarse = iLevel - 1;
  // Coarse points come with their details, whereas the new neighbours read through O come without
  // theirs.
  auto G = [&](int iA, int iB) { return QuadPoint(iFace, coarse, iA, iB); };
  auto O = [&](int iA, int iB) { return FaceInner(iFace, iLevel, (iB - 1) * side + (iA - 1), true); };
  return RefinedPoint(u, v, G, O, oRaw);
}

bool QorNepLocalPoints::ComputeSonInner(const QorNepFace* iFace, int iLevel, int iSlot, double* oRaw) {
  const int n = iFace->GetNbEdges();
  if (iLevel == 1) {
    FaceLevelOne(iFace, oRaw);
    return true;
  }
  // Steps along a son's side, at the coarse level and at this one. Level 1 has returned already,
  // so the shift is never negative: level 2 gives hc = 1 and h = 2.
  const int hc = 1 << (iLevel - 2);
  const int h = 2 * hc;
  const int coarse = iLevel - 1;
  auto S = [&](int iSon, int iA, int iB) { return SonPoint(iFace, coarse, iSon, iA, iB); };
  auto fine = [&](int iSon, int iA, int iB) {
    return FaceInner(iFace, iLevel, QorNepMultiRes::SonSlot(n, h, iSon, iA, iB), true);
  };
  if (iSlot == 0) {
    // The centre reads every son: a face of many sides costs its size here.
    double sumE[3] = {0.0, 0.0, 0.0}, sumF[3] = {0.0, 0.0, 0.0};
    // Each son gives the point of its spoke next to the centre and the point diagonal to the
    // centre. As h - 1 is odd, both are new points, so neither asks for the centre again.
    for (int son = 1; son <= n; ++son) {
      const double* e = fine(son, h, h - 1);
      const double* f = fine(son, h - 1, h - 1);
      if (!e || !f) return false;
      Axpy(sumE, 1.0, e);
      Axpy(sumF, 1.0, f);
    }
    // Corner (hc, hc) is the face's centre in every son's grid, so son 1 can answer for all of
    // them.
    const double* old = S(1, hc, hc);
    if (!old) return false;
    CentrePoint(n, old, sumE, sumF, oRaw);
    return true;
  }
  int son = 0, a = 0, b = 0;
  QorNepMultiRes::SlotToSon(n, h, iSlot, son, a, b);
  const int next = son % n + 1;
  if (a == h) {
    // Spoke `son`, from the middle of side `son` (b = 0) to the centre.
    if (b & 1) {
      // The spoke is the line a = hc of this son and the line b = hc of the next, where the
      // position along it is the first coordinate. That is why the points across it are read from
      // `next` with the coordinates exchanged. For b = 3 the spoke's coarse points are 1 and 2.
      const int lo = b / 2, hi = b / 2 + 1;
      const double* in[6] = {S(son, hc, lo), S(son, hc, hi), S(son, hc - 1, lo), S(son, hc - 1, hi), S(next, lo, hc - 1),
                             S(next, hi, hc - 1)};
      for (const double* point : in)
        if (!point) return false;
      QuadEdgePoint(in[0], in[1], in[2], in[3], in[4], in[5], oRaw);
      return true;
    }
    const double* in[9] = {S(son, hc, b / 2),       fine(son, h, b - 1),      fine(son, h, b + 1),
                           fine(son, h - 1, b),     fine(next, b, h - 1),     fine(son, h - 1, b - 1),
                           fine(son, h - 1, b + 1), fine(next, b - 1, h - 1), fine(next, b + 1, h - 1)};
    for (const double* point : in)
      if (!point) return false;
    QuadMovedPoint(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8], oRaw);
    return true;
  }
  // Inside son `son`, refined from its own coarse grid alone.
  auto G = [&](int iA, int iB) { return S(son, iA, iB); };
  auto O = [&](int iA, int iB) { return fine(son, iA, iB); };
  return RefinedPoint(a, b, G, O, oRaw);
}

// ---------------------------------------------------------------------------
// Grid lookups, as QorNepMultiRes's over the points here

const double* QorNepLocalPoints::NextPoint(const QorNepEdge* iEdge, const QorNepVertex* iVertex, int iLevel) {
  if (iLevel == 0) {
    const QorNepVertex* other = iEdge->GetOtherVertex(iVertex);
    return other ? other->GetCoordinates() : nullptr;
  }
  // One step from the vertex along the edge's own orientation: at level 3, index 1 from its start
  // or 7 from its end.
  return EdgePoint(iEdge, iEdge->GetStartVertex() == iVertex ? 1 : (1 << iLevel) - 1, iLevel);
}

const double* QorNepLocalPoints::DiagonalPoint(const QorNepFace* iFace, const QorNepVertex* iVertex, int iLevel) {
  const int corner = iFace->GetVertexIndex(iVertex);
  if (!corner) return nullptr;
  if (iFace->GetNbEdges() == 4) {
    int u = 0, v = 0;
    QorNepLevelRules::QuadDiagonalPosition(corner, iLevel, u, v);
    return QuadPoint(iFace, iLevel, u, v);
  }
  // At level 1 a son has a single step, so (1, 1) is already the face's centre; at level 0 there
  // are no sons and the answer is null.
  return SonPoint(iFace, iLevel, corner, 1, 1);
}

const double* QorNepLocalPoints::SideLinePoint(const QorNepFace* iFace, int iSide, int iT, int iLevel) {
  const QorNepEdge* edge = iFace->GetEdge(iSide);
  if (!edge) return nullptr;
  const int index = iFace->GetVertex(iSide) == edge->GetStartVertex() ? iT : (1 << iLevel) - iT;
  return EdgePoint(edge, index, iLevel);
}

// Border points are fetched from the vertex or edge that owns them, so neighbouring faces read the
// same values. Sides follow the loop, so sides 3 and 4 run against u and v: with n = 4, point (1,
// 4) is position 3 of side 3.
const double* QorNepLocalPoints::QuadPoint(const QorNepFace* iFace, int iLevel, int iU, int iV) {
  const int n = 1 << iLevel;
  if (iU < 0 || iV < 0 || iU > n || iV > n) return nullptr;
  if (iV == 0) return iU == 0 ? VertexPoint(iFace->GetVertex(1), iLevel) : SideLinePoint(iFace, 1, iU, iLevel);
  if (iU == n) return iV == n ? VertexPoint(iFace->GetVertex(3), iLevel) : SideLinePoint(iFace, 2, iV, iLevel);
  if (iV == n) return iU == 0 ? VertexPoint(iFace->GetVertex(4), iLevel) : SideLinePoint(iFace, 3, n - iU, iLevel);
  if (iU == 0) return SideLinePoint(iFace, 4, n - iV, iLevel);
  return FaceInner(iFace, iLevel, (iV - 1) * (n - 1) + (iU - 1), false);
}

const double* QorNepLocalPoints::SonPoint(const QorNepFace* iFace, int iLevel, int iSon, int iA, int iB) {
  if (iLevel < 1) return nullptr;
  const int h = 1 << (iLevel - 1);
  const int n = iFace->GetNbEdges();
  if (iSon < 1 || iSon > n || iA < 0 || iB < 0 || iA > h || iB > h) return nullptr;
  if (iB == 0) {
    if (iA == 0) return VertexPoint(iFace->GetVertex(iSon), iLevel);
    return SideLinePoint(iFace, iSon, iA, iLevel);
  }
  // The line a = 0 lies on the side before the corner, which arrives at it, so b counts back from
  // that side's end. At level 3, b = 1 is position 7 of 8; for son 1 that side is side n.
  if (iA == 0) return SideLinePoint(iFace, iSon == 1 ? n : iSon - 1, 2 * h - iB, iLevel);
  return FaceInner(iFace, iLevel, QorNepMultiRes::SonSlot(n, h, iSon, iA, iB), false);
}

const double* QorNepLocalPoints::SideRowPoint(const QorNepFace* iFace, int iLevel, int iSide, int iT, int iD) {
  const int n = iFace->GetNbEdges();
  if (n == 4) {
    int u = 0, v = 0;
    QorNepLevelRules::QuadSideRowPosition(iSide, iLevel, iT, iD, u, v);
    return QuadPoint(iFace, iLevel, u, v);
  }
  const int h = 1 << (iLevel - 1);
  if (iT <= h) return SonPoint(iFace, iLevel, iSide, iT, iD);
  // Past its middle the side belongs to the next corner's son, which sees it along b and from the
  // other end. At level 3, with h = 4, position 6 at depth 1 is point (1, 2) of that son. Outside
  // quads the level must be at least 1.
  return SonPoint(iFace, iLevel, iSide % n + 1, iD, 2 * h - iT);
}
