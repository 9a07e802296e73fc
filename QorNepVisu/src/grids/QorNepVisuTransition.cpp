// The transition tessellation of a face that has a finer neighbour: the
// layout of its points, the strips and fans drawn over them, and the
// polylines of its edges.
#include "QorNepVisuCreatorMultiRes.h"

#include "QorMathVector.h"
#include "QorNepFace.h"
#include "QorNepVertex.h"

#include <algorithm>

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

// Where each section of a transition face starts among its points. Sides
// and corners are numbered 1..n; corner k lies at vertex k, between side
// k-1 and side k.
//   L >= 2: the inner block at 0, then the side sections, then the corner
//   sections.
//   L <= 1: the face's middle at 0, then per side k its vertex point k
//   followed by the side's own points.
struct TransitionLayout {
  bool _Quad = true;
  int _NbSides = 0;
  int _Level = 0;
  int _S = 0;  // intervals of a side at level L: 2^L, or 2^(L-1) on a son quad
  bool _Finer[5] = {};
  int _Factor[5] = {};       // f_k = 2^(L_k - L) on a finer side
  int _SideLevel[5] = {};    // level of side k's own points
  int _SideCount[5] = {};    // c_k: side k's points next to a corner (L >= 2), or along the side (L <= 1)
  int _SideStart[5] = {};
  int _CornerStart[5] = {};  // also the vertex points for L <= 1
  int _CornerSize[5] = {};
  bool _FanCorner[5] = {};
  int _NbPoints = 0;

  int Previous(int iSide) const { return iSide == 1 ? _NbSides : iSide - 1; }
  int Next(int iSide) const { return iSide % _NbSides + 1; }
  // Intervals of a side at level l: 2^l, or 2^(l-1) on a son quad.
  int Intervals(int iLevel) const { return _Quad ? 1 << iLevel : 1 << (iLevel - 1); }
  // Units along finer side k: s - 2 on a quad, H - 1 in each half of a
  // triangle's edge.
  int NbUnits() const { return _Quad ? _S - 2 : 2 * (_S - 1); }
  // The position of vertex point k.
  int VertexPosition(int iSide) const {
    if (_Level <= 1) return _CornerStart[iSide];
    return _CornerStart[iSide] + (_FanCorner[iSide] ? 1 : 0);
  }
};

bool Describe(const QorNepFace* iFace, const int* iNeighbourLevels, TransitionLayout& oLayout) {
  if (!iFace || !iNeighbourLevels) return false;
  const int n = iFace->GetNbEdges();
  if (n != 3 && n != 4) return false;
  const int level = iNeighbourLevels[0];
  const int highest = QorNepVisuCreatorMultiRes::kHighestLevel;
  if (level < 0 || level > highest) return false;
  TransitionLayout& t = oLayout;
  t = TransitionLayout();
  t._Quad = n == 4;
  t._NbSides = n;
  t._Level = level;
  for (int k = 1; k <= n; ++k) {
    const int across = iNeighbourLevels[k];
    if (across > highest) return false;
    t._Finer[k] = across > level;
  }
  if (level <= 1) {
    int position = 1;
    for (int k = 1; k <= n; ++k) {
      const int across = iNeighbourLevels[k];
      if (level == 1) {
        t._SideLevel[k] = across > 1 ? across : 1;
        t._SideCount[k] = across > 1 ? (1 << across) - 1 : 1;
      } else {
        t._SideLevel[k] = across >= 1 ? across : 0;
        t._SideCount[k] = across >= 1 ? (1 << across) - 1 : 0;
      }
      t._CornerStart[k] = position;
      position += 1 + t._SideCount[k];
    }
    t._NbPoints = position;
    return true;
  }
  t._S = t._Quad ? 1 << level : 1 << (level - 1);
  const int m = t._S - 1;
  int position = t._Quad ? m * m : 3 * t._S * t._S;
  for (int k = 1; k <= n; ++k) {
    t._SideStart[k] = position;
    if (t._Finer[k]) {
      t._Factor[k] = 1 << (iNeighbourLevels[k] - level);
      t._SideLevel[k] = iNeighbourLevels[k];
      t._SideCount[k] = t._Factor[k];
      position += t.NbUnits() * (t._Factor[k] + 4);
    } else {
      t._Factor[k] = 1;
      t._SideLevel[k] = level;
      t._SideCount[k] = 1;
      position += t._Quad ? 2 * m : 4 * t._S;
    }
  }
  for (int k = 1; k <= n; ++k) {
    const int previous = t.Previous(k);
    t._FanCorner[k] = t._Finer[k] || t._Finer[previous];
    t._CornerStart[k] = position;
    t._CornerSize[k] = t._FanCorner[k] ? t._SideCount[previous] + t._SideCount[k] + 3 : 4;
    position += t._CornerSize[k];
  }
  t._NbPoints = position;
  return true;
}

// Grid coordinates of the point at position t and depth d (0 on the side,
// 1 on the first row inside) of side k at level l. A triangle's edge k is
// two halves, each t from 0 at its start: the first half from vertex k to
// the edge's middle in son quad k, the second from the middle on to vertex
// k+1 in son quad k+1.
void SideCoordinates(const TransitionLayout& iLayout, int iSide, int iHalf, int iT, int iDepth, int iLevel,
                     int& oU, int& oV, int& oSon) {
  const int s = iLayout.Intervals(iLevel);
  int side = iSide;
  if (iLayout._Quad) {
    oSon = 0;
  } else if (iHalf == 0) {
    oSon = iSide;
  } else {
    oSon = iSide % 3 + 1;
    // The second half runs in the next son quad along its side of the same
    // rank, except that son quad 1 holds edge 3's second half on its side u = 0.
    side = iSide == 3 ? 4 : iSide;
  }
  switch (side) {
    case 1:
      oU = iT, oV = iDepth;
      break;
    case 2:
      oU = s - iDepth, oV = iT;
      break;
    case 3:
      oU = s - iT, oV = s - iDepth;
      break;
    default:
      oU = iDepth, oV = s - iT;
      break;
  }
}

enum class PointKind { Grid, Vertex, Centre };

struct PointKey {
  PointKind _Kind = PointKind::Grid;
  int _Level = 0;
  int _U = 0;
  int _V = 0;
  int _Son = 0;
  int _Corner = 0;  // the vertex of a vertex point
};

// Calls iEmit with every point of the layout in order; false as soon as
// iEmit answers false.
template <class Emit>
bool EmitPoints(const TransitionLayout& iLayout, Emit&& iEmit) {
  const TransitionLayout& t = iLayout;
  const int level = t._Level;
  PointKey key;
  auto grid = [&](int iLevel, int iU, int iV, int iSon) {
    key._Kind = PointKind::Grid;
    key._Level = iLevel;
    key._U = iU;
    key._V = iV;
    key._Son = iSon;
    return iEmit(key);
  };
  auto side = [&](int iSide, int iHalf, int iT, int iDepth, int iLevel) {
    int u = 0, v = 0, son = 0;
    SideCoordinates(t, iSide, iHalf, iT, iDepth, iLevel, u, v, son);
    return grid(iLevel, u, v, son);
  };
  auto vertex = [&](int iCorner) {
    key._Kind = PointKind::Vertex;
    key._Corner = iCorner;
    return iEmit(key);
  };

  if (level <= 1) {
    if (!t._Quad && level == 0) {
      key._Kind = PointKind::Centre;
      if (!iEmit(key)) return false;
    } else if (!grid(1, 1, 1, t._Quad ? 0 : 1)) {
      return false;
    }
    for (int k = 1; k <= t._NbSides; ++k) {
      if (!vertex(k)) return false;
      const int count = t._SideCount[k];
      if (count == 0) continue;
      const int l = t._SideLevel[k];
      if (t._Quad) {
        for (int i = 1; i <= count; ++i)
          if (!side(k, 0, i, 0, l)) return false;
      } else {
        const int s = t.Intervals(l);
        for (int i = 1; i <= s; ++i)
          if (!side(k, 0, i, 0, l)) return false;
        for (int i = 1; i < s; ++i)
          if (!side(k, 1, i, 0, l)) return false;
      }
    }
    return true;
  }

  const int s = t._S;
  // Inner block, rows of constant v.
  if (t._Quad) {
    for (int v = 1; v < s; ++v)
      for (int u = 1; u < s; ++u)
        if (!grid(level, u, v, 0)) return false;
  } else {
    static const int kFirst[3][2] = {{1, 1}, {0, 1}, {0, 0}};  // first u and v of each son's block
    for (int son = 1; son <= 3; ++son)
      for (int v = kFirst[son - 1][1]; v < kFirst[son - 1][1] + s; ++v)
        for (int u = kFirst[son - 1][0]; u < kFirst[son - 1][0] + s; ++u)
          if (!grid(level, u, v, son)) return false;
  }
  // Side sections.
  for (int k = 1; k <= t._NbSides; ++k) {
    const int halves = t._Quad ? 1 : 2;
    for (int half = 0; half < halves; ++half) {
      if (!t._Finer[k]) {
        // A quad's side t = 1..s-1; a triangle's first half t = 1..H, its
        // second t = 0..H-1: the edge's middle is in both.
        const int from = t._Quad || half == 0 ? 1 : 0;
        const int to = t._Quad ? s - 1 : (half == 0 ? s : s - 1);
        for (int depth = 0; depth <= 1; ++depth)
          for (int i = from; i <= to; ++i)
            if (!side(k, half, i, depth, level)) return false;
        continue;
      }
      const int f = t._Factor[k];
      const int first = t._Quad || half == 0 ? 1 : 0;
      const int last = t._Quad ? s - 2 : (half == 0 ? s - 1 : s - 2);
      for (int r = first; r <= last; ++r) {
        if (!side(k, half, 2 * r + 1, 1, level + 1)) return false;
        for (int i = r * f; i <= (r + 1) * f; ++i)
          if (!side(k, half, i, 0, t._SideLevel[k])) return false;
        if (!side(k, half, r + 1, 1, level) || !side(k, half, r, 1, level)) return false;
      }
    }
  }
  // Corner sections: side k is the first half of edge k, side k-1 the
  // second half of edge k-1 on a triangle.
  for (int k = 1; k <= t._NbSides; ++k) {
    const int previous = t.Previous(k);
    const int half = t._Quad ? 0 : 1;
    if (!t._FanCorner[k]) {
      if (!vertex(k) || !side(k, 0, 1, 0, level) || !side(previous, half, t.Intervals(level) - 1, 0, level) ||
          !side(k, 0, 1, 1, level))
        return false;
      continue;
    }
    if (!side(k, 0, 1, 1, level + 1) || !vertex(k)) return false;
    for (int i = 1; i <= t._SideCount[k]; ++i)
      if (!side(k, 0, i, 0, t._SideLevel[k])) return false;
    if (!side(k, 0, 1, 1, level)) return false;
    const int l = t._SideLevel[previous];
    const int c = t._SideCount[previous];
    for (int i = t.Intervals(l) - c; i <= t.Intervals(l) - 1; ++i)
      if (!side(previous, half, i, 0, l)) return false;
  }
  return true;
}

// A fan over the p points of a section from position b: the centre, the
// first rim point, the rest of the rim backwards and the first rim point
// again, so that the rim closes and turns like the strips.
int* PutFan(int* oOut, int iStart, int iCount) {
  *oOut++ = 3 * iStart;
  *oOut++ = 3 * (iStart + 1);
  for (int i = iCount - 1; i >= 1; --i) *oOut++ = 3 * (iStart + i);
  return oOut;
}

}  // namespace

int QorNepVisuCreatorMultiRes::ComputePointsAndNormals(QorNepFace* iFace, const int* iNeighbourLevels,
                                                       const int* iCornerLevels, QorNepVisuArray<float>& oPoints,
                                                       int& oNbPoints, QorNepVisuArray<float>& oNormals,
                                                       int& oNbNormals) {
  oNbPoints = oNbNormals = 0;
  TransitionLayout layout;
  if (!_Sampler || !iCornerLevels || !Describe(iFace, iNeighbourLevels, layout)) return kFailed;
  const long long size = 3LL * layout._NbPoints;
  if (!oPoints.Reserve(size) || !oNormals.Reserve(size)) return kFailed;
  const int floats = static_cast<int>(size);
  float* points = oPoints.Data();
  float* normals = oNormals.Data();
  int pointAt = 0, normalAt = 0;
  const bool quad = layout._Quad;

  auto emit = [&](const PointKey& iKey) {
    switch (iKey._Kind) {
      case PointKind::Grid:
        return AddGridPoint(iFace, iKey._Level, iKey._U, iKey._V, iKey._Son, points, pointAt, floats) == kDone &&
               AddGridNormal(iFace, iKey._Level, iKey._U, iKey._V, iKey._Son, normals, normalAt, floats) == kDone;
      case PointKind::Centre: {
        // The middle of a level-0 triangle: its normal from the middles of
        // the three edges around it, on the side opposite to their turn.
        if (AddGridPoint(iFace, 1, 1, 1, 1, points, pointAt, floats) != kDone || normalAt + 3 > floats)
          return false;
        const double* c = LevelPoint(iFace, 1, 1, 1, 1);
        const double* r[3] = {LevelPoint(iFace, 1, 1, 0, 1), LevelPoint(iFace, 1, 1, 1, 2),
                              LevelPoint(iFace, 1, 0, 1, 3)};
        static const double kOrigin[3] = {0.0, 0.0, 0.0};
        if (!c) c = kOrigin;
        QorMathVector spokes[3];
        for (int i = 0; i < 3; ++i) {
          const double* p = r[i] ? r[i] : kOrigin;
          spokes[i] = QorMathVector(p[0] - c[0], p[1] - c[1], p[2] - c[2]);
        }
        QorMathVector normal =
            (spokes[0].Cross(spokes[1]) + spokes[1].Cross(spokes[2]) + spokes[2].Cross(spokes[0])) * (-1.0 / 3.0);
        normal.Normalize();
        for (int i = 0; i < 3; ++i) normals[normalAt++] = static_cast<float>(normal.GetCoord()[i]);
        return true;
      }
      case PointKind::Vertex:
        break;
    }
    // Vertex point k: the corner of vertex k at its vertex level, in son
    // quad k on a triangle.
    const int k = iKey._Corner;
    QorNepVertex* vertex = iFace->GetVertex(k);
    if (!vertex) return false;
    const int vertexLevel = iCornerLevels[k - 1];
    auto corner = [&](int iLevel, int& oU, int& oV, int& oSon) {
      static const int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      const int s = quad ? 1 << iLevel : 1 << (iLevel - 1);
      oU = kCorner[k - 1][0] * s;
      oV = kCorner[k - 1][1] * s;
      oSon = quad ? 0 : k;
    };
    int u = 0, v = 0, son = 0;
    if (quad || vertexLevel >= 1) {
      corner(vertexLevel, u, v, son);
      if (AddGridPoint(iFace, vertexLevel, u, v, son, points, pointAt, floats) != kDone) return false;
    } else {
      // A triangle has no grid at level 0: its vertex's own point, or the
      // limit point at the vertex's corner of its son quad's level-1 grid.
      if (pointAt + 3 > floats) return false;
      double xyz[3];
      if (_MaskPt) {
        corner(1, u, v, son);
        if (GetLimitPoint(iFace, 1, u, v, son, xyz[0], xyz[1], xyz[2]) != kDone) return false;
      } else {
        const double* p = vertex->GetPoint(0, 1);
        if (!p) return false;
        std::copy(p, p + 3, xyz);
      }
      for (int i = 0; i < 3; ++i) points[pointAt++] = static_cast<float>(xyz[i]);
    }
    if (normalAt + 3 > floats) return false;
    // Where the vertex rules give no normal, the corner cell of the grid
    // gives one.
    QorMathVector normal;
    if (_Sampler->CornerNormal(iFace, k, _CornerVertices ? _CornerVertices[k - 1] : -1, vertexLevel, normal) != kDone)
      return false;
    for (int i = 0; i < 3; ++i) normals[normalAt++] = static_cast<float>(normal.GetCoord()[i]);
    return true;
  };
  if (!EmitPoints(layout, emit) || pointAt != floats || normalAt != floats) return kFailed;
  oNbPoints = oNbNormals = floats;
  return kDone;
}

int QorNepVisuCreatorMultiRes::BuildTransitionStrips(QorNepFace* iFace, const int* iNeighbourLevels,
                                                     QorNepVisuArray<int>& oStrips, int& oNbStrips,
                                                     QorNepVisuArray<int>& oStripLengths, int& oNbCornerStrips) {
  oNbStrips = oNbCornerStrips = 0;
  TransitionLayout t;
  if (!Describe(iFace, iNeighbourLevels, t)) return kFailed;
  if (t._Level <= 1) return kDone;
  const int s = t._S;
  // Inner strips: m-1 of 2m on a quad (m = s-1), H-1 of 2H per son quad.
  const int blocks = t._Quad ? 1 : 3;
  const int row = t._Quad ? s - 1 : s;
  int nbStrips = blocks * (row - 1), nbIndices = nbStrips * 2 * row;
  for (int k = 1; k <= t._NbSides; ++k) {
    if (!t._Finer[k]) {
      nbStrips += t._Quad ? 1 : 2;
      nbIndices += t._Quad ? 2 * (s - 1) : 4 * s;
    }
    if (!t._FanCorner[k]) {
      ++nbStrips;
      nbIndices += 4;
    }
  }
  if (!oStrips.Reserve(nbIndices) || !oStripLengths.Reserve(nbStrips)) return kFailed;
  int* out = oStrips.Data();
  int strip = 0;
  for (int b = 0; b < blocks; ++b)
    for (int r = 0; r + 1 < row; ++r) {
      const int base = b * row * row;
      for (int c = 0; c < row; ++c) {
        *out++ = 3 * (base + r * row + c);
        *out++ = 3 * (base + (r + 1) * row + c);
      }
      oStripLengths[strip++] = 2 * row;
    }
  // A side section holds its side points and then its first-row points,
  // t for t (each half of a triangle's edge on its own).
  for (int k = 1; k <= t._NbSides; ++k) {
    if (t._Finer[k]) continue;
    const int halves = t._Quad ? 1 : 2;
    const int length = t._Quad ? s - 1 : s;
    for (int half = 0; half < halves; ++half) {
      const int base = t._SideStart[k] + half * 2 * length;
      for (int i = 0; i < length; ++i) {
        *out++ = 3 * (base + i);
        *out++ = 3 * (base + length + i);
      }
      oStripLengths[strip++] = 2 * length;
    }
  }
  // A corner of four points: vertex point, side k-1 point, side k point,
  // first-row point.
  int nbCorner = 0;
  for (int k = 1; k <= t._NbSides; ++k) {
    if (t._FanCorner[k]) continue;
    const int b = t._CornerStart[k];
    *out++ = 3 * b;
    *out++ = 3 * (b + 2);
    *out++ = 3 * (b + 1);
    *out++ = 3 * (b + 3);
    oStripLengths[strip++] = 4;
    ++nbCorner;
  }
  oNbStrips = nbStrips;
  oNbCornerStrips = nbCorner;
  return kDone;
}

int QorNepVisuCreatorMultiRes::BuildTransitionFans(QorNepFace* iFace, const int* iNeighbourLevels,
                                                   QorNepVisuArray<int>& oFans, int& oNbFans,
                                                   QorNepVisuArray<int>& oFanLengths, int& oNbCornerFans) {
  oNbFans = oNbCornerFans = 0;
  TransitionLayout t;
  if (!Describe(iFace, iNeighbourLevels, t)) return kFailed;
  if (t._Level <= 1) {
    if (!oFans.Reserve(t._NbPoints + 1LL) || !oFanLengths.Reserve(1)) return kFailed;
    PutFan(oFans.Data(), 0, t._NbPoints);
    oFanLengths[0] = t._NbPoints + 1;
    oNbFans = 1;
    return kDone;
  }
  int nbFans = 0, nbIndices = 0;
  for (int k = 1; k <= t._NbSides; ++k) {
    if (t._Finer[k]) {
      nbFans += t.NbUnits();
      nbIndices += t.NbUnits() * (t._Factor[k] + 5);
    }
    if (t._FanCorner[k]) {
      ++nbFans;
      nbIndices += t._CornerSize[k] + 1;
    }
  }
  if (!oFans.Reserve(nbIndices) || !oFanLengths.Reserve(nbFans)) return kFailed;
  int* out = oFans.Data();
  int fan = 0;
  for (int k = 1; k <= t._NbSides; ++k) {
    if (!t._Finer[k]) continue;
    const int size = t._Factor[k] + 4;
    for (int unit = 0; unit < t.NbUnits(); ++unit) {
      out = PutFan(out, t._SideStart[k] + unit * size, size);
      oFanLengths[fan++] = size + 1;
    }
  }
  int nbCorner = 0;
  for (int k = 1; k <= t._NbSides; ++k) {
    if (!t._FanCorner[k]) continue;
    out = PutFan(out, t._CornerStart[k], t._CornerSize[k]);
    oFanLengths[fan++] = t._CornerSize[k] + 1;
    ++nbCorner;
  }
  oNbFans = nbFans;
  oNbCornerFans = nbCorner;
  return kDone;
}

// Vertex point k, the points of side k at its level (the finer one across
// a finer side), vertex point k+1.
int QorNepVisuCreatorMultiRes::BuildTransitionPolyline(QorNepFace* iFace, int iEdge, const int* iNeighbourLevels,
                                                       QorNepVisuArray<int>& oIndices, int& oNbIndices) {
  oNbIndices = 0;
  TransitionLayout t;
  if (!Describe(iFace, iNeighbourLevels, t) || iEdge < 1 || iEdge > t._NbSides) return kFailed;
  const int k = iEdge, next = t.Next(k);
  const int count = (1 << (t._Finer[k] ? iNeighbourLevels[k] : t._Level)) + 1;
  if (!oIndices.Reserve(count)) return kFailed;
  int* out = oIndices.Data();
  int written = 0;
  auto put = [&](int iPosition) {
    if (written < count) out[written] = 3 * iPosition;
    ++written;
  };
  put(t.VertexPosition(k));
  if (t._Level <= 1) {
    for (int i = 1; i <= t._SideCount[k]; ++i) put(t._CornerStart[k] + i);
  } else if (!t._Finer[k]) {
    const int s = t._S;
    if (t._Quad) {
      for (int i = 0; i < s - 1; ++i) put(t._SideStart[k] + i);
    } else {
      // The first half's side points t = 1..H (the middle last), then the
      // second half's t = 1..H-1.
      for (int i = 0; i < s; ++i) put(t._SideStart[k] + i);
      for (int i = 1; i < s; ++i) put(t._SideStart[k] + 2 * s + i);
    }
  } else {
    const int f = t._Factor[k];
    // Corner k lends t = 1..f-1 after its vertex point, each unit its first
    // f side points, corner k+1 its last f points (side k's t = S-f..S-1).
    for (int i = 2; i <= f; ++i) put(t._CornerStart[k] + i);
    for (int unit = 0; unit < t.NbUnits(); ++unit)
      for (int i = 1; i <= f; ++i) put(t._SideStart[k] + unit * (f + 4) + i);
    const int end = t._CornerStart[next] + t._CornerSize[next];
    for (int i = end - f; i < end; ++i) put(i);
  }
  put(t.VertexPosition(next));
  if (written != count) return kFailed;
  oNbIndices = count;
  return kDone;
}
