// Points and normals of a face drawn without transition: the level grids of
// the subdivided surface with the grid normals of the level-N evaluator,
// the corners at the levels of their vertices.
#include "QorNepVisuFaceSampler.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepVertex.h"
#include "QorTavGeometryFunctions.h"
#include "QorTolerance.h"

#include <algorithm>
#include <utility>
#include <cmath>

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
// The corner normals of a level-0 face come from the vertex rules on the
// level-1 neighbourhood of each corner.
constexpr int kCornerNormalLevel = 1;

void Put(const double* iXyz, float* oXyz) {
  oXyz[0] = static_cast<float>(iXyz[0]);
  oXyz[1] = static_cast<float>(iXyz[1]);
  oXyz[2] = static_cast<float>(iXyz[2]);
}

void Put(const QorMathVector& iVector, float* oXyz) { Put(iVector.GetCoord(), oXyz); }


// A side without the neighbour's row in its normals: a border, or a sharp
// edge that does not smooth across.
bool HardSide(const QorNepEdge* iEdge) {
  return !iEdge->GetSecondFace() || (iEdge->GetSharpness() != 0 && iEdge->GetSmoothing() == 0);
}

}  // namespace

bool QorNepVisuQuadGrid::Bind(const QorNepFace* iFace, int iLevel) {
  if (iFace && iFace == _Face && iLevel == _Level) return true;
  _Face = nullptr;
  if (!iFace || iFace->GetNbEdges() != 4 || iLevel < 0 || iLevel > QorNepMaxSubdivisionLevel) return false;
  _N = 1 << iLevel;
  _Inner = nullptr;
  if (iLevel > 0 && !(_Inner = iFace->GetPointsAtLevel(iLevel))) return false;
  for (int k = 1; k <= 4; ++k) {
    const QorNepEdge* edge = iFace->GetEdge(k);
    const QorNepVertex* vertex = iFace->GetVertex(k);
    if (!edge || !vertex) return false;
    if (!(_Corners[k - 1] = vertex->GetPoint(iLevel, 1))) return false;
    _Sides[k - 1] = nullptr;
    _Reversed[k - 1] = edge->GetStartVertex() != vertex;
    if (iLevel > 0 && !(_Sides[k - 1] = edge->GetPointsAtLevel(iLevel))) return false;
  }
  _Face = iFace;
  _Level = iLevel;
  return true;
}

void QorNepVisuFaceSampler::PrefetchFace(const QorNepFace* iFace, int iLevel) {
  if (!iFace || iLevel < 1 || !_NextGrid.Bind(iFace, iLevel)) return;
  const int N = _NextGrid.GetSize();
  const double* inner = iFace->GetPointsAtLevel(iLevel);
  if (inner)
    for (int i = 0; i < (N - 1) * (N - 1); i += 2) QorNepVisuPrefetch(inner + 3 * i);
  for (int t = 1; t < N; t += 2) {
    QorNepVisuPrefetch(_NextGrid.Point(t, 0));
    QorNepVisuPrefetch(_NextGrid.Point(N, t));
    QorNepVisuPrefetch(_NextGrid.Point(t, N));
    QorNepVisuPrefetch(_NextGrid.Point(0, t));
  }
}

int QorNepVisuFaceSampler::ComputePointsAndNormals(QorNepFace* iFace, int iLevel, const int* iCornerLevels,
                                                   const int* iCornerVertices, QorNepVisuArray<float>& oPoints, int& oNbPoints,
                                                   QorNepVisuArray<float>& oNormals, int& oNbNormals) {
  oNbPoints = oNbNormals = 0;
  if (!iFace || !iCornerLevels || iLevel < 0 || iLevel > QorNepMaxSubdivisionLevel) return kFailed;
  const int nbSides = iFace->GetNbEdges();
  if (nbSides != 3 && nbSides != 4) return kFailed;
  const bool quad = nbSides == 4;
  int result = kFailed;
  if (iLevel == 0) result = ComputeLevelZero(iFace, iCornerLevels, iCornerVertices, oPoints, oNormals);
  else if (quad) result = ComputeQuadGrid(iFace, iLevel, iCornerLevels, iCornerVertices, oPoints, oNormals);
  else result = ComputeGridsThroughEvaluator(iFace, iLevel, iCornerLevels, iCornerVertices, oPoints, oNormals);
  if (result != kDone) return result;
  const int side = iLevel == 0 ? 0 : GridSide(quad, iLevel);
  const int count = iLevel == 0 ? nbSides : (quad ? 1 : 3) * side * side;
  oNbPoints = oNbNormals = 3 * count;
  return kDone;
}

// The position of corner k at the level of its vertex: the vertex's point
// there, or the limit point at that corner of the grid of that level (of
// its son quad on a triangle), level 0 read on the level-1 grid.
int QorNepVisuFaceSampler::CornerPosition(QorNepFace* iFace, int iCorner, int iVertexLevel, double* oXyz) {
  QorNepVertex* vertex = iFace->GetVertex(iCorner);
  if (!vertex) return kFailed;
  if (!_MaskPt) {
    const double* point = vertex->GetPoint(iVertexLevel, 1);
    if (!point) return kFailed;
    std::copy(point, point + 3, oXyz);
    return kDone;
  }
  const int level = std::max(1, iVertexLevel);
  if (iFace->IsQuad()) {
    const int n = 1 << level;
    static const int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    return GetLimitPoint(iFace, level, kCorner[iCorner - 1][0] * n, kCorner[iCorner - 1][1] * n, 0, oXyz[0],
                         oXyz[1], oXyz[2]);
  }
  const int h = 1 << (level - 1);
  static const int kSonCorner[3][2] = {{0, 0}, {1, 0}, {1, 1}};
  return GetLimitPoint(iFace, level, kSonCorner[iCorner - 1][0] * h, kSonCorner[iCorner - 1][1] * h, iCorner,
                       oXyz[0], oXyz[1], oXyz[2]);
}

// Level 0: the corners alone, a quad's in the order 1, 2, 4, 3 (grid
// corners (0,0), (1,0), (0,1), (1,1)).
int QorNepVisuFaceSampler::ComputeLevelZero(QorNepFace* iFace, const int* iCornerLevels,
                                            const int* iCornerVertices, QorNepVisuArray<float>& oPoints,
                                            QorNepVisuArray<float>& oNormals) {
  const bool quad = iFace->IsQuad() != 0;
  static const int kQuadOrder[4] = {1, 2, 4, 3};
  static const int kTriangleOrder[3] = {1, 2, 3};
  const int count = quad ? 4 : 3;
  if (!oPoints.Reserve(3 * count) || !oNormals.Reserve(3 * count)) return kFailed;
  for (int i = 0; i < count; ++i) {
    const int corner = quad ? kQuadOrder[i] : kTriangleOrder[i];
    QorMathVector normal;
    if (CornerNormal(iFace, corner, iCornerVertices ? iCornerVertices[corner - 1] : -1, kCornerNormalLevel, normal) !=
        kDone)
      return kFailed;
    double xyz[3];
    if (CornerPosition(iFace, corner, iCornerLevels[corner - 1], xyz) != kDone) return kFailed;
    Put(xyz, oPoints.Data() + 3 * i);
    Put(normal, oNormals.Data() + 3 * i);
  }
  return kDone;
}

// A four-sided face at level L >= 1, read from the kernel's tables: the
// points of its grid and the normals the level-N evaluator gives them (the
// grid rule inside, across each smooth side with the neighbour's row, along
// a hard side with the two products that stay in the grid, and at the
// corners the vertex normals). A neighbour that is not four-sided has its
// row read through the evaluator itself.
int QorNepVisuFaceSampler::ComputeQuadGrid(QorNepFace* iFace, int iLevel, const int* iCornerLevels,
                                           const int* iCornerVertices, QorNepVisuArray<float>& oPoints,
                                           QorNepVisuArray<float>& oNormals) {
  const int N = 1 << iLevel;
  const int n = N + 1;

  // The face's own tables first, and the cache lines of its points asked
  // for at once (unless PrefetchFace did already): they arrive while the
  // rows across the sides are looked up.
  if (_NextGrid.GetFace() != iFace || _NextGrid.GetLevel() != iLevel) PrefetchFace(iFace, iLevel);
  std::swap(_Grid, _NextGrid);
  _NextGrid.Reset();
  if (_Grid.GetFace() != iFace) return kFailed;
  const double* inner = iFace->GetPointsAtLevel(iLevel);
  if (!inner) return kFailed;
  if (_UpcomingFace) {
    PrefetchFace(_UpcomingFace, _UpcomingLevel);
    _UpcomingFace = nullptr;
  }

  // The first row of each neighbour across a smooth side. A neighbour that
  // is not four-sided has its row read through the evaluator itself.
  const double* rows[4] = {nullptr, nullptr, nullptr, nullptr};
  int rowSides[4] = {0, 0, 0, 0};
  bool rowsRunAlong[4] = {false, false, false, false};
  for (int k = 1; k <= 4; ++k) {
    QorNepEdge* edge = iFace->GetEdge(k);
    if (!edge) return kFailed;
    if (HardSide(edge)) continue;
    QorNepFace* other = edge->GetOtherFace(iFace);
    if (!other || other->GetNbEdges() != 4)
      return ComputeGridsThroughEvaluator(iFace, iLevel, iCornerLevels, iCornerVertices, oPoints, oNormals);
    rows[k - 1] = other->GetPointsAtLevel(iLevel);
    rowSides[k - 1] = edge->GetIndexInFace(other);
    if (!rows[k - 1] || rowSides[k - 1] < 1) return kFailed;
    // A neighbour oriented like this face runs the shared side the same way.
    rowsRunAlong[k - 1] = other->GetVertex(rowSides[k - 1]) == iFace->GetVertex(k);
    for (int t = 1; t < N; ++t) {
      int ru = 0, rv = 0;
      QorNepVisuQuadSides::RowPoint(rowSides[k - 1], t, N, ru, rv);
      QorNepVisuPrefetch(rows[k - 1] + 3 * ((rv - 1) * (N - 1) + (ru - 1)));
    }
  }
  if (!oPoints.Reserve(3LL * n * n) || !oNormals.Reserve(3LL * n * n) || !_GridPoints.Reserve(3LL * n * n))
    return kFailed;
  float* points = oPoints.Data();
  float* normals = oNormals.Data();

  // The grid gathered once, point (u, v) at v*n + u: the face's own table
  // holds the inner rows in that order already.
  double* g = _GridPoints.Data();
  auto copy = [](const double* iFrom, double* oTo) {
    oTo[0] = iFrom[0];
    oTo[1] = iFrom[1];
    oTo[2] = iFrom[2];
  };
  for (int v = 1; v < N; ++v) {
    double* row = g + 3 * (v * n + 1);
    const double* from = inner + 3 * (v - 1) * (N - 1);
    for (int i = 0; i < 3 * (N - 1); ++i) row[i] = from[i];
  }
  for (int t = 0; t <= N; ++t) {
    copy(_Grid.Point(t, 0), g + 3 * t);
    copy(_Grid.Point(t, N), g + 3 * (N * n + t));
    if (t == 0 || t == N) continue;
    copy(_Grid.Point(0, t), g + 3 * (t * n));
    copy(_Grid.Point(N, t), g + 3 * (t * n + N));
  }
  auto at = [&](int iU, int iV) { return g + 3 * (iV * n + iU); };
  if (_MaskPt) {
    for (int v = 0; v <= N; ++v)
      for (int u = 0; u <= N; ++u) {
        double xyz[3];
        if (GetLimitPoint(iFace, iLevel, u, v, 0, xyz[0], xyz[1], xyz[2]) != kDone) return kFailed;
        Put(xyz, points + 3 * (v * n + u));
      }
  } else {
    for (int i = 0; i < 3 * n * n; ++i) points[i] = static_cast<float>(g[i]);
  }

  // The level-N normal -(d1 x d2 + d2 x d3 + d3 x d4 + d4 x d1), d1..d4
  // towards (u+1, v), (u, v+1), (u-1, v), (u, v-1), is -(d1 - d3) x (d2 - d4):
  // minus the cross product of the central differences along u and v, on the
  // side opposite to du x dv.
  const double nullLength = QorGetDefaultTolerance().GetNullLength();
  auto putNormal = [&](const double* iDu, const double* iDv, int iU, int iV) {
    double normal[3] = {iDv[1] * iDu[2] - iDv[2] * iDu[1], iDv[2] * iDu[0] - iDv[0] * iDu[2],
                        iDv[0] * iDu[1] - iDv[1] * iDu[0]};
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    float* out = normals + 3 * (iV * n + iU);
    // Like QorMathVector::Normalize, a vector of null length stays as it is.
    const double scale = length > nullLength && std::isfinite(length) ? 1.0 / length : 1.0;
    for (int c = 0; c < 3; ++c) out[c] = static_cast<float>(normal[c] * scale);
  };
  auto difference = [](const double* iTo, const double* iFrom, double* oD) {
    for (int c = 0; c < 3; ++c) oD[c] = iTo[c] - iFrom[c];
  };
  for (int v = 1; v < N; ++v)
    for (int u = 1; u < N; ++u) {
      double du[3], dv[3];
      difference(at(u + 1, v), at(u - 1, v), du);
      difference(at(u, v + 1), at(u, v - 1), dv);
      putNormal(du, dv, u, v);
    }

  // Side normals. Across a smooth side the missing neighbour comes from the
  // neighbour's first row; along a hard side the two products that stay in
  // the grid, d_(m+1) x d_(m+2) + d_(m+2) x d_(m+3) = d_(m+2) x (d_(m+3) -
  // d_(m+1)) with m the direction across the side, which is -du x (-dv) of
  // the one-sided differences written below.
  for (int k = 1; k <= 4; ++k) {
    for (int t = 1; t < N; ++t) {
      int u = 0, v = 0;
      QorNepVisuQuadSides::SidePoint(k, t, N, u, v);
      const double* p = at(u, v);
      const double* across = nullptr;
      if (rows[k - 1]) {
        int ru = 0, rv = 0;
        QorNepVisuQuadSides::RowPoint(rowSides[k - 1], rowsRunAlong[k - 1] ? t : N - t, N, ru, rv);
        across = rows[k - 1] + 3 * ((rv - 1) * (N - 1) + (ru - 1));
      }
      // The neighbours towards +u, +v, -u, -v; the one across side k is
      // -v, +u, +v, -u for k = 1..4.
      const double* plusU = k == 2 ? across : at(u + 1, v);
      const double* plusV = k == 3 ? across : at(u, v + 1);
      const double* minusU = k == 4 ? across : at(u - 1, v);
      const double* minusV = k == 1 ? across : at(u, v - 1);
      double du[3], dv[3];
      if (across) {
        difference(plusU, minusU, du);
        difference(plusV, minusV, dv);
      } else if (k == 1 || k == 3) {
        // Along the side in u, one-sided across it in v.
        difference(plusU, minusU, du);
        if (k == 1) difference(plusV, p, dv);
        else difference(p, minusV, dv);
        for (int c = 0; c < 3; ++c) dv[c] *= 2.0;
      } else {
        difference(plusV, minusV, dv);
        if (k == 4) difference(plusU, p, du);
        else difference(p, minusU, du);
        for (int c = 0; c < 3; ++c) du[c] *= 2.0;
      }
      putNormal(du, dv, u, v);
    }
  }

  // Corners: the vertex normal on the side of this face, and the position at
  // the vertex's level when it differs from the face's.
  static const int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 1; k <= 4; ++k) {
    const int position = kCorner[k - 1][1] * N * n + kCorner[k - 1][0] * N;
    QorMathVector normal;
    if (CornerNormal(iFace, k, iCornerVertices ? iCornerVertices[k - 1] : -1, iLevel, normal) != kDone)
      return kFailed;
    Put(normal, normals + 3 * position);
    if (iCornerLevels[k - 1] != iLevel) {
      double xyz[3];
      if (CornerPosition(iFace, k, iCornerLevels[k - 1], xyz) != kDone) return kFailed;
      Put(xyz, points + 3 * position);
    }
  }
  return kDone;
}

// The normal at a corner of the face: the vertex rules, or the corner cell
// of the grid where they give none.
int QorNepVisuFaceSampler::CornerNormal(QorNepFace* iFace, int iCorner, int iVertexIndex, int iLevel,
                                        QorMathVector& oNormal) {
  QorNepVertex* vertex = iFace ? iFace->GetVertex(iCorner) : nullptr;
  if (!vertex) return kFailed;
  const int level = std::max(1, iLevel);
  if (VertexNormal(vertex, iVertexIndex, iFace, level, oNormal) == 0) return kDone;
  const bool quad = iFace->IsQuad() != 0;
  if (iCorner > (quad ? 4 : 3)) return kFailed;
  const int s = quad ? 1 << level : 1 << (level - 1);
  static const int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const int son = quad ? 0 : iCorner;
  auto pointAt = [&](int iU, int iV) { return iFace->GetPoint(iU, iV, level, son); };
  if (!pointAt(kCorner[iCorner - 1][0] * s, kCorner[iCorner - 1][1] * s)) return kFailed;
  oNormal = QorNepVisuNormalRules::Grid(pointAt, kCorner[iCorner - 1][0] * s, kCorner[iCorner - 1][1] * s, s);
  return kDone;
}

// One grid (block iBlock) sampled point by point: the level points, or the
// limit points, with the normal rules of single points, and at the vertex
// corners the corner normals.
int QorNepVisuFaceSampler::ComputeGridsByRules(QorNepFace* iFace, int iLevel, int iBlock,
                                               const int* iCornerVertices, float* oPoints, float* oNormals) {
  const bool quad = iFace->IsQuad() != 0;
  const int n = GridSide(quad, iLevel), h = n - 1;
  const int daughter = quad ? 0 : iBlock + 1;
  auto pointAt = [&](int iU, int iV) { return iFace->GetPoint(iU, iV, iLevel, daughter); };
  for (int v = 0; v < n; ++v)
    for (int u = 0; u < n; ++u) {
      const double* p = pointAt(u, v);
      if (!p) return kFailed;
      float* point = oPoints + 3 * (v * n + u);
      if (_MaskPt) {
        double xyz[3];
        if (GetLimitPoint(iFace, iLevel, u, v, daughter, xyz[0], xyz[1], xyz[2]) != kDone) return kFailed;
        Put(xyz, point);
      } else {
        Put(p, point);
      }
      int corner = 0;
      if (quad) {
        if (v == 0 && (u == 0 || u == h)) corner = u == 0 ? 1 : 2;
        else if (v == h && (u == 0 || u == h)) corner = u == 0 ? 4 : 3;
      } else {
        static const int kSonCorner[3][2] = {{0, 0}, {1, 0}, {1, 1}};
        if (u == kSonCorner[iBlock][0] * h && v == kSonCorner[iBlock][1] * h) corner = daughter;
      }
      QorMathVector normal;
      if (corner) {
        if (CornerNormal(iFace, corner, iCornerVertices ? iCornerVertices[corner - 1] : -1, iLevel, normal) != kDone)
          return kFailed;
      } else if (QorNepVisuNormalRules::Choose(iFace, iLevel, u, v, daughter) == QorNepVisuNormalRules::kOneRing) {
        if (QorNepVisuNormalRules::OneRing(iFace, iLevel, u, v, daughter, p, normal) != kDone) return kFailed;
      } else {
        normal = QorNepVisuNormalRules::Grid(pointAt, u, v, h);
      }
      Put(normal, oNormals + 3 * (v * n + u));
    }
  return kDone;
}

// The grids of the face (one, or one per son quad of a triangle) as
// PointsAndNormalsOfFace gives them, turned so that point (u, v) lands at
// v*n + u of its block; positions from the limit surface on request; the
// vertex corners at their vertices' levels.
int QorNepVisuFaceSampler::ComputeGridsThroughEvaluator(QorNepFace* iFace, int iLevel, const int* iCornerLevels,
                                                        const int* iCornerVertices, QorNepVisuArray<float>& oPoints,
                                                        QorNepVisuArray<float>& oNormals) {
  const bool quad = iFace->IsQuad() != 0;
  const int n = GridSide(quad, iLevel);
  const int blocks = quad ? 1 : 3;
  const int count = n * n;
  if (!oPoints.Reserve(3LL * blocks * count) || !oNormals.Reserve(3LL * blocks * count)) return kFailed;
  if (!_LevelPoints.Reserve(count) || !_LevelNormals.Reserve(count)) return kFailed;
  for (int b = 0; b < blocks; ++b) {
    const int daughter = quad ? 0 : b + 1;
    int nbPoints = count;
    float* points = oPoints.Data() + 3 * b * count;
    float* normals = oNormals.Data() + 3 * b * count;
    if (PointsAndNormalsOfFace(iFace, _LevelPoints.Data(), _LevelNormals.Data(), nbPoints, iLevel, daughter) != 0) {
      // The evaluator refuses the whole grid when one vertex rule fails: the
      // grid is then sampled point by point.
      if (ComputeGridsByRules(iFace, iLevel, b, iCornerVertices, points, normals) != kDone) return kFailed;
      continue;
    }
    for (int u = 0; u < n; ++u)
      for (int v = 0; v < n; ++v) {
        const int from = u * n + v, to = v * n + u;
        Put(_LevelNormals[from], normals + 3 * to);
        if (!_MaskPt) {
          Put(_LevelPoints[from].GetCoord(), points + 3 * to);
          continue;
        }
        double xyz[3];
        if (GetLimitPoint(iFace, iLevel, u, v, daughter, xyz[0], xyz[1], xyz[2]) != kDone) return kFailed;
        Put(xyz, points + 3 * to);
      }
  }
  // Vertex k sits at position 0, n-1, n^2-1, (n-1)n of a quad's grid, and at
  // 0, H, n^2-1 of son quad k's block.
  const int h = n - 1;
  for (int k = 1; k <= (quad ? 4 : 3); ++k) {
    if (iCornerLevels[k - 1] == iLevel) continue;
    int position = 0;
    if (quad) {
      static const int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      position = kCorner[k - 1][1] * h * n + kCorner[k - 1][0] * h;
    } else {
      static const int kSonCorner[3][2] = {{0, 0}, {1, 0}, {1, 1}};
      position = (k - 1) * count + kSonCorner[k - 1][1] * h * n + kSonCorner[k - 1][0] * h;
    }
    double xyz[3];
    if (CornerPosition(iFace, k, iCornerLevels[k - 1], xyz) != kDone) return kFailed;
    Put(xyz, oPoints.Data() + 3 * position);
  }
  return kDone;
}
