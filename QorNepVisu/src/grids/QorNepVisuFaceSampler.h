#ifndef QORNEPVISUFACESAMPLER_H
#define QORNEPVISUFACESAMPLER_H

// The face sampler of the multi-resolution creator, and the small working
// types it shares with the creator's transition tessellation.

#include "QorMathPoint.h"
#include "QorMathVector.h"

#include <climits>
#include <cstddef>
#include <new>

class QorNepEdge;
class QorNepFace;
class QorNepVertex;
class QorNepVisuRegularPatch;

// A working array that keeps its storage from one face to the next: it is
// made again, at exactly the size asked, only when that size exceeds what it
// holds. The contents are not kept when it grows.
template <class T>
class QorNepVisuArray {
public:
  QorNepVisuArray() = default;
  ~QorNepVisuArray() { Free(); }
  QorNepVisuArray(const QorNepVisuArray&) = delete;
  QorNepVisuArray& operator=(const QorNepVisuArray&) = delete;

  // Room for iSize entries; false (the former storage kept) for a size that
  // is negative or beyond a 32-bit count, or when memory runs out.
  bool Reserve(long long iSize) {
    if (iSize < 0 || iSize > INT_MAX) return false;
    if (iSize <= _Capacity) return true;
    T* data = new (std::nothrow) T[static_cast<std::size_t>(iSize)];
    if (!data) return false;
    delete[] _Data;
    _Data = data;
    _Capacity = static_cast<int>(iSize);
    return true;
  }
  void Free() {
    delete[] _Data;
    _Data = nullptr;
    _Capacity = 0;
  }
  T* Data() const { return _Data; }
  int Capacity() const { return _Capacity; }
  T& operator[](int iIndex) const { return _Data[iIndex]; }

private:
  T* _Data = nullptr;
  int _Capacity = 0;
};

// One grid of limit points kept between requests: the grid of the (face,
// level, son quad) last asked for, filled again by the limit-point operator
// when another grid is asked for. Level 0 has no limit grid of its own: its
// points are read on the level-1 grid at (2u, 2v).
class QorNepVisuLimitGridCache {
public:
  QorNepVisuLimitGridCache() = default;
  QorNepVisuLimitGridCache(const QorNepVisuLimitGridCache&) = delete;
  QorNepVisuLimitGridCache& operator=(const QorNepVisuLimitGridCache&) = delete;

  // Frees the grid and forgets its key.
  void Clear() {
    _Grid.Free();
    _Face = nullptr;
    _Level = _Daughter = -1;
  }
  // The limit point (u, v) of the face (son quad iDaughter of a triangle)
  // at iLevel: 0, or 1 for a null face, a point off the grid, memory
  // exhausted or a grid the operator cannot fill.
  int Get(QorNepFace* iFace, int iLevel, int iU, int iV, int iDaughter, double& oX, double& oY, double& oZ);

private:
  QorNepFace* _Face = nullptr;  // null while no whole grid is held
  int _Level = -1;
  int _Daughter = -1;
  QorNepVisuArray<double> _Grid;
};

// The level-L grid of a four-sided face read straight from the kernel's
// tables of the face, its four edges and its four vertices: the points
// QorNepFace::GetPoint gives, without a lookup per point. Grid point (u, v),
// 0 <= u, v <= N = 2^L, with corners (0,0), (N,0), (N,N), (0,N) at vertices
// 1 to 4 and side v = 0 along edge 1.
class QorNepVisuQuadGrid {
public:
  // False when the face does not have four sides or a table is missing.
  bool Bind(const QorNepFace* iFace, int iLevel);
  void Reset() { _Face = nullptr; }
  const QorNepFace* GetFace() const { return _Face; }
  int GetLevel() const { return _Level; }
  int GetSize() const { return _N; }

  // Point (u, v); the indices must lie on the grid.
  const double* Point(int iU, int iV) const {
    if (iV == 0) return iU == 0 ? _Corners[0] : (iU == _N ? _Corners[1] : Side(0, iU));
    if (iU == _N) return iV == _N ? _Corners[2] : Side(1, iV);
    if (iV == _N) return iU == 0 ? _Corners[3] : Side(2, _N - iU);
    if (iU == 0) return Side(3, _N - iV);
    return _Inner + 3 * ((iV - 1) * (_N - 1) + (iU - 1));
  }

private:
  // Point t (1..N-1) of side k (0-based), counted from the face's corner k:
  // the edge's table runs from the edge's own start vertex.
  const double* Side(int iSide, int iT) const { return _Sides[iSide] + 3 * ((_Reversed[iSide] ? _N - iT : iT) - 1); }

  const QorNepFace* _Face = nullptr;
  int _Level = -1;
  int _N = 0;
  const double* _Inner = nullptr;
  const double* _Sides[4] = {nullptr, nullptr, nullptr, nullptr};
  bool _Reversed[4] = {false, false, false, false};
  const double* _Corners[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Asks for the cache line holding the address, without waiting for it.
inline void QorNepVisuPrefetch(const void* iAddress) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(iAddress);
#else
  (void)iAddress;
#endif
}

// Grid coordinates along the sides of a quad grid of N intervals, side k
// (1..4) being v = 0, u = N, v = N, u = 0 run from corner k towards corner
// k+1.
namespace QorNepVisuQuadSides {

// Point t (0..N) of side iSide.
inline void SidePoint(int iSide, int iT, int iN, int& oU, int& oV) {
  switch (iSide) {
    case 1:
      oU = iT, oV = 0;
      break;
    case 2:
      oU = iN, oV = iT;
      break;
    case 3:
      oU = iN - iT, oV = iN;
      break;
    default:
      oU = 0, oV = iN - iT;
      break;
  }
}

// Point t of the row one step inside side iSide.
inline void RowPoint(int iSide, int iT, int iN, int& oU, int& oV) {
  switch (iSide) {
    case 1:
      oU = iT, oV = 1;
      break;
    case 2:
      oU = iN - 1, oV = iT;
      break;
    case 3:
      oU = iN - iT, oV = iN - 1;
      break;
    default:
      oU = 1, oV = iN - iT;
      break;
  }
}

}  // namespace QorNepVisuQuadSides

// The normal rules of a single grid point (u, v) of a face or son quad at a
// level, shared by the faces drawn with and without transition. Both give
// the normal on the side opposite to du x dv, the side of NormalFace.
namespace QorNepVisuNormalRules {

constexpr int kOneRing = 1;
constexpr int kGridRule = 0;
constexpr int kMissing = -666;

// Which rule the point takes: the one-ring rule on a side that the surface
// crosses smoothly (sharpness below 999 and the smoothing flag set) and on
// the inner lines between the son quads of a triangle, the grid rule inside
// and on a border or fully sharp side; kMissing (the grid rule then) when
// the face or the side's edge is missing.
int Choose(const QorNepFace* iFace, int iLevel, int iU, int iV, int iSon);

// The grid rule: N = -(a x b + b x c + c x d + d x a) / 4, normalised, with
// a, b, c, d from the point towards (u+1, v), (u, v+1), (u-1, v), (u, v-1),
// each index kept within 0..iSize so that a neighbour beyond the grid is
// the point itself. iPointAt(u, v) answers a point or null (the origin).
template <class PointAt>
QorMathVector Grid(const PointAt& iPointAt, int iU, int iV, int iSize) {
  static const double kOrigin[3] = {0.0, 0.0, 0.0};
  auto at = [&](int iA, int iB) {
    const double* p = iPointAt(iA < 0 ? 0 : (iA > iSize ? iSize : iA), iB < 0 ? 0 : (iB > iSize ? iSize : iB));
    return p ? p : kOrigin;
  };
  const double* c = at(iU, iV);
  auto towards = [&](const double* iTo) { return QorMathVector(iTo[0] - c[0], iTo[1] - c[1], iTo[2] - c[2]); };
  const QorMathVector a = towards(at(iU + 1, iV)), b = towards(at(iU, iV + 1));
  const QorMathVector d3 = towards(at(iU - 1, iV)), d4 = towards(at(iU, iV - 1));
  QorMathVector normal = (a.Cross(b) + b.Cross(d3) + d3.Cross(d4) + d4.Cross(a)) * -0.25;
  normal.Normalize();
  return normal;
}

// The one-ring rule around the point iCentre (the origin when null): the
// mean of the cross products of consecutive ring points of the kernel's
// one-ring of (u, v), normalised. 0, or 1 when the kernel gives no ring.
int OneRing(const QorNepFace* iFace, int iLevel, int iU, int iV, int iSon, const double* iCentre,
            QorMathVector& oNormal);

}  // namespace QorNepVisuNormalRules

// Answers, during one Run of the multi-resolution creator, which level a
// face needs (by the distance of its tessellation to the limit surface, or
// by the deviation of its corner normals) and, for a face drawn without
// transition, its display data at a level.
//
// Grids: a four-sided face at level L is n x n points, n = 2^L + 1; any
// other face is a triangle of three son quads of n x n points, n = 2^(L-1) +
// 1. Display arrays hold three floats a point, point (u, v) of a grid at
// position v*n + u (son quad d's block shifted by (d-1) n^2 points), and
// index lists hold float offsets, three times a point's position.
//
// Every operation answers 0, or 1 on failure (a null face, a cell or point
// the kernel does not give, a vertex normal or grid that cannot be had,
// memory exhausted); nothing is traced.
class QorNepVisuFaceSampler {
public:
  // The cosine of the cone angle, the mesh's highest level of detail (cone
  // mode, else 0), the limit-point mode and the sag tolerance.
  QorNepVisuFaceSampler(double iCosTol, int iDetailLevel, unsigned char iMaskPt, double iSagTol);
  ~QorNepVisuFaceSampler();
  QorNepVisuFaceSampler(const QorNepVisuFaceSampler&) = delete;
  QorNepVisuFaceSampler& operator=(const QorNepVisuFaceSampler&) = delete;

  // Frees every grid and empties the caches.
  void Clear();
  // Forgets every pointer into the kernel's level tables it holds, so that
  // the tables may be given back: they are looked up again when next needed.
  void ForgetTables();

  // Level choice; the caller sets ioLevel to 0 first. By sag: the lowest
  // level (at most 6) at which the face's triangles stay within the sag
  // tolerance of its limit surface. By normal cone: the largest, over the
  // corners, of the first level at which the corner normal of the sampled
  // limit surface lies within the cone around the vertex normal (at most
  // max(6, detail level)).
  int ComputeFaceLevelBySag(QorNepFace* iFace, int& ioLevel);
  int ComputeFaceLevelByNormalCone(QorNepFace* iFace, int& ioLevel);

  // Points and unit normals of a face without transition at iLevel; the
  // corners take their positions at the levels of their vertices
  // (iCornerLevels[k-1] for vertex k); iCornerVertices, when given, holds
  // the corners' 0-based positions in the mesh's vertex list. The counts are
  // float counts.
  int ComputePointsAndNormals(QorNepFace* iFace, int iLevel, const int* iCornerLevels, const int* iCornerVertices,
                              QorNepVisuArray<float>& oPoints, int& oNbPoints, QorNepVisuArray<float>& oNormals,
                              int& oNbNormals);
  // Names the face that will be sampled after the next one, at iLevel
  // (null for none): once the next face has its own tables in hand, the
  // sampler looks up this face's tables and asks for their cache lines, so
  // that they arrive while the next face is computed. Changes nothing else.
  void SetUpcomingFace(const QorNepFace* iFace, int iLevel) {
    _UpcomingFace = iFace;
    _UpcomingLevel = iLevel;
  }
  // Strips of a face at level 1 or more: n-1 strips of 2n indices per grid,
  // strip r taking rows v = r and v = r+1 in turn.
  int BuildStrips(QorNepFace* iFace, int iLevel, QorNepVisuArray<int>& oStrips, int& oNbStrips,
                  QorNepVisuArray<int>& oStripLengths);
  // The triangles of a face at level 0: (1, 4, 2) and (2, 4, 3) of a quad,
  // (1, 3, 2) of a triangle.
  int BuildTriangles(QorNepFace* iFace, QorNepVisuArray<int>& oTriangles, int& oNbTriangles);

  // The limit point (u, v) of the face's grid at iLevel (level 0 read on
  // the level-1 grid at (2u, 2v)) from a one-grid cache.
  int GetLimitPoint(QorNepFace* iFace, int iLevel, int iU, int iV, int iDaughter, double& oX, double& oY,
                    double& oZ);

  // Room for the vertex-normal cache of a mesh of iNbVertices vertices:
  // false when memory runs out.
  bool PrepareVertexNormals(int iNbVertices);
  // The unit normal at the vertex on the side of the face, what
  // NormalAtVertex(vertex, face, normal, level, 0.001) gives (its answer is
  // returned). The normal of a vertex whose neighbourhood is smooth (an
  // inner vertex of weight 0 with three or more edges, none sharp, quads all
  // round and no details) is the same at every level and from every face: it
  // is computed once, from the limit tangents of the control ring, and kept
  // under the vertex's position in the mesh's vertex list (iVertexIndex,
  // 0-based, for a corner of the face; -1 to look the vertex up).
  int VertexNormal(QorNepVertex* iVertex, int iVertexIndex, QorNepFace* iFace, int iLevel, QorMathVector& oNormal);
  // The normal at corner k (vertex k) of the face drawn at iLevel (level 1
  // for level 0): the vertex normal on the side of the face; where the
  // vertex rules give none, the grid rule at the corner of the grid of that
  // level (of son quad k on a triangle). 1 only when the corner or its
  // points are missing.
  int CornerNormal(QorNepFace* iFace, int iCorner, int iVertexIndex, int iLevel, QorMathVector& oNormal);

private:
  // The grid side of a four-sided face (iQuad) or a son quad at a level.
  static int GridSide(bool iQuad, int iLevel) { return (iQuad ? 1 << iLevel : 1 << (iLevel - 1)) + 1; }

  int SagLevelOfEdges(QorNepFace* iFace, int& ioLevel);
  int SagError(QorNepFace* iFace, int iLevel, double& oError);
  int ConeCornerLevel(QorNepFace* iFace, int iCorner, int& ioLevel);
  int FillConeGrid(QorNepFace* iFace, int iDaughter);
  bool ComputeSmoothVertexNormal(QorNepVertex* iVertex, QorMathVector& oNormal);
  const double* TangentWeights(int iValence);

  int ComputeLevelZero(QorNepFace* iFace, const int* iCornerLevels, const int* iCornerVertices,
                       QorNepVisuArray<float>& oPoints, QorNepVisuArray<float>& oNormals);
  int ComputeQuadGrid(QorNepFace* iFace, int iLevel, const int* iCornerLevels, const int* iCornerVertices,
                      QorNepVisuArray<float>& oPoints, QorNepVisuArray<float>& oNormals);
  int ComputeGridsThroughEvaluator(QorNepFace* iFace, int iLevel, const int* iCornerLevels,
                                   const int* iCornerVertices, QorNepVisuArray<float>& oPoints,
                                   QorNepVisuArray<float>& oNormals);
  int ComputeGridsByRules(QorNepFace* iFace, int iLevel, int iBlock, const int* iCornerVertices, float* oPoints,
                          float* oNormals);
  int CornerPosition(QorNepFace* iFace, int iCorner, int iVertexLevel, double* oXyz);
  void PrefetchFace(const QorNepFace* iFace, int iLevel);

  double _CosTol;
  double _SagTol;
  double _SagTol2;
  int _DetailLevel;
  unsigned char _MaskPt;
  QorNepVisuLimitGridCache _LimitCache;  // the one-grid cache of limit points
  double* _ConeGrid;
  int _ConeGridLength;
  int _ConeGridLevel;
  int _FaceLOD;

  // Scratch grids of one face.
  QorNepVisuArray<double> _SagGrid;      // limit points one level finer than the level tried
  // The face as a spline patch when its neighbourhood is regular: the level
  // search decides on its measure wherever that lies clear of the
  // tolerance, with no level table (made on first use).
  QorNepVisuRegularPatch* _Patch = nullptr;
  QorNepVisuArray<QorMathPoint> _LevelPoints;  // points and normals handed out by the level-N grids
  QorNepVisuArray<QorMathVector> _LevelNormals;
  QorNepVisuQuadGrid _Grid;
  QorNepVisuQuadGrid _NextGrid;  // the grid of the upcoming face, its lines asked for
  const QorNepFace* _UpcomingFace = nullptr;
  int _UpcomingLevel = 0;
  QorNepVisuArray<double> _GridPoints;  // the level grid of the face being sampled, v*n + u
  // Weights of the limit tangents of a vertex of valence n: cos(2 pi j/n)
  // for j = -1..n at [n][j+1], and the edge factor A at [n][n+2].
  static constexpr int kMaxTabulatedValence = 16;
  QorNepVisuArray<double> _TangentWeights[kMaxTabulatedValence + 1];
  // Vertex normals kept per vertex: state 0 not looked at, 1 kept, 2 asked
  // of the vertex rules every time.
  QorNepVisuArray<double> _VertexNormals;
  QorNepVisuArray<unsigned char> _VertexNormalStates;
  int _NbVertices = 0;
};

#endif
