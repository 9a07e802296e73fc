// Limit grids of the multi-resolution evaluator: every grid point of a
// four-sided face, or of a son quad of a triangle, at one level.
//
// Masks (level-L control points around the grid point):
//  - a regular point takes (16 P + 4 sum E + sum F) / 36, the tensor product
//    of the cubic B-spline's (1, 4, 1) / 6;
//  - a point on a crease line (an edge of sharpness 100 or more, a border
//    among them) takes (4 P + Q1 + Q2) / 6 along the line, the limit of the
//    cubic B-spline the crease follows;
//  - vertices and triangle centres take the vertex rules.
// A four-sided face in a regular neighbourhood skips all of this: its grid
// is the B-spline patch of its control block, where these masks on the
// level points give the same values.
#include "QorMathPoint.h"
#include "QorTavVertexNormalRules.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTavEdgeData.h"
#include "QorTavFaceData.h"
#include "QorTavLevelTables.h"
#include "QorTavMultiEvaluatorRv5.h"

#include <new>

namespace {

constexpr short kCreaseSharpness = 100;
// Every double of a new grid holds this value until its point is computed.
constexpr double kNotEvaluated = 15.0;

void TraceFailure(const char* iPlace, QorNepDiag iDiag, int iLine) {
  nepout << "@@@@ Erreur dans " << iPlace << ", Diag = " << ToString(iDiag) << ", Line = " << iLine << "\n";
}


// The neighbours of position t along side k, before and after it in the
// side's direction.
void SideStep(int iSide, int& oDu, int& oDv) {
  static const int kSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  oDu = kSteps[iSide - 1][0];
  oDv = kSteps[iSide - 1][1];
}

void CreaseMask(const double* iPoint, const double* iBefore, const double* iAfter, double* oPoint) {
  for (int i = 0; i < 3; ++i) oPoint[i] = (4.0 * iPoint[i] + iBefore[i] + iAfter[i]) / 6.0;
}

// The level point diagonal to the vertex in the face across the corner from
// iFace, when the vertex lies inside exactly four quads; null otherwise. The
// faces around a vertex come in turning order, so the face across is two
// places from iFace.
const double* DiagonalAcrossCorner(const QorNepFace* iFace, const QorNepVertex* iVertex, int iLevel) {
  const QorListPtrQorNepFace* faces = iVertex->GetFaces();
  if (!faces || faces->Size() != 4 || iVertex->GetNbSurfaceEdges() != 4) return nullptr;
  int position = 0;
  for (int k = 1; k <= 4; ++k) {
    const QorNepFace* face = (*faces)[k];
    if (!face || !face->IsQuad()) return nullptr;
    if (face == iFace) position = k;
  }
  if (!position) return nullptr;
  const QorNepFace* across = (*faces)[(position + 1) % 4 + 1];
  const int corner = across->GetVertexIndex(iVertex);
  if (corner < 1 || across == iFace) return nullptr;
  // The diagonal point is an inner point of the face: its level table holds
  // (u, v) at (v-1)(n-1) + (u-1).
  const int n = 1 << iLevel;
  const double* table = iLevel >= 1 ? across->GetPointsAtLevel(iLevel) : nullptr;
  if (!table) return nullptr;
  static const int kDiagonal[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  static const int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const int u = kCorners[corner - 1][0] * n + kDiagonal[corner - 1][0];
  const int v = kCorners[corner - 1][1] * n + kDiagonal[corner - 1][1];
  return table + 3 * (static_cast<std::size_t>(v - 1) * (n - 1) + (u - 1));
}

// Whether the vertex rule of a vertex of four quads is the regular mask (not
// pinned by its weight and on fewer than two creases), and whether none of
// its edges is sharp at all.
bool SmoothQuadVertex(const QorNepVertex* iVertex, bool& oNoSharpEdge) {
  oNoSharpEdge = false;
  // The surface's edges: one that bounds no face shapes nothing.
  QorListPtrQorNepEdge surface;
  const QorListPtrQorNepEdge* edges = QorTavInternal::SurfaceEdges(iVertex, surface);
  if (!edges) return false;
  int creases = 0, sharp = 0;
  for (int k = 1; k <= edges->Size(); ++k) {
    const QorNepEdge* edge = (*edges)[k];
    if (!edge) return false;
    const short sharpness = edge->GetSharpness();
    if (sharpness >= kCreaseSharpness) ++creases;
    if (sharpness > 0) ++sharp;
  }
  oNoSharpEdge = sharp == 0;
  return creases < 2 && iVertex->GetWeight() != 1.0;
}

}  // namespace

const double* QorTavMultiEvaluatorRv5::ControlPoint(int iU, int iV) const {
  if (!_CachedGrid || !_ControlGrid || _CachedDaughter != 0 || _CachedRegular) return nullptr;
  const int n = _CachedSide;
  const bool insideU = iU >= 0 && iU <= n, insideV = iV >= 0 && iV <= n;
  if (!(insideU && insideV)) {
    if (iU < -1 || iV < -1 || iU > n + 1 || iV > n + 1) return nullptr;
    int row = -1;
    if (insideU && iV == -1) row = 0;
    else if (insideV && iU == n + 1) row = 1;
    else if (insideU && iV == n + 1) row = 2;
    else if (insideV && iU == -1) row = 3;
    if (row >= 0) {
      if (!_HasSideRow[row]) return nullptr;
    } else {
      const int corner = iV < 0 ? (iU < 0 ? 0 : 1) : (iU < 0 ? 3 : 2);
      if (!_HasPadCorner[corner]) return nullptr;
    }
  }
  return _ControlGrid[static_cast<std::size_t>(iU + 1) * (n + 3) + (iV + 1)].GetCoord();
}

bool QorTavMultiEvaluatorRv5::ControlWindow(int iU, int iV, QorTavInternal::GridWindow& oWindow) const {
  if (!_CachedGrid || !_ControlGrid || _CachedDaughter != 0 || _CachedRegular) return false;
  const int n = _CachedSide;
  if (iU < 0 || iV < 0 || iU > n || iV > n) return false;
  const bool low = iV == 0, right = iU == n, high = iV == n, left = iU == 0;
  if ((low && !_HasSideRow[0]) || (right && !_HasSideRow[1]) || (high && !_HasSideRow[2]) ||
      (left && !_HasSideRow[3]))
    return false;
  // At a corner the block also reaches the face across the corner.
  if ((low && left && !_HasPadCorner[0]) || (low && right && !_HasPadCorner[1]) ||
      (high && right && !_HasPadCorner[2]) || (high && left && !_HasPadCorner[3]))
    return false;
  oWindow._Centre = _ControlGrid[static_cast<std::size_t>(iU + 1) * (n + 3) + (iV + 1)].GetCoord();
  oWindow._StrideU = 3 * static_cast<std::ptrdiff_t>(n + 3);
  return true;
}

QorNepDiag QorTavMultiEvaluatorRv5::ComputeGrid(QorNepFace* iFace, int iLevel, short iDaughter) {
  ResetCache();
  const bool quad = iFace->GetNbEdges() == 4;
  if (!quad) {
    if (iFace->GetNbEdges() != 3) return QorNepDiag::Failed;
    if (iDaughter < 1 || iDaughter > 3) return QorNepDiag::InvalidValue;
  }
  if (const QorTavInternal::RegularPatch* patch = quad ? LocationPatch(iFace, iLevel) : nullptr) {
    _Patch = *patch;
    return ComputeRegularGrid(iFace, iLevel);
  }
  // The kernel is asked first: it refuses levels beyond its reach before a
  // grid of that size is allocated.
  QorNepMesh* mesh = iFace->GetMesh();
  if (!mesh) return QorNepDiag::NoMesh;
  QorNepMRSubdivisionOperator* subdivision = QorNepCreateMRSubdivision(mesh, iLevel, 1);
  if (!subdivision) return QorNepDiag::NullObject;
  const QorNepDiag subdivided = subdivision->SubdivideFace(iFace, iLevel);
  delete subdivision;
  if (subdivided != QorNepDiag::Success) return subdivided;

  const int side = quad ? 1 << iLevel : 1 << (iLevel - 1);
  const std::size_t nbPoints = static_cast<std::size_t>(side + 1) * (side + 1);
  // Storage is kept between grids unless it is much larger than needed.
  if (!QorTavInternal::ReserveDoubles(_GridStorage, _GridCapacity, 3 * nbPoints, 4)) return QorNepDiag::NullObject;
  if (quad) {
    const std::size_t nbControl = static_cast<std::size_t>(side + 3) * (side + 3) + nbPoints;
    if (_ControlCapacity < nbControl || _ControlCapacity > 4 * nbControl) {
      delete[] _ControlGrid;
      _ControlGrid = new (std::nothrow) QorMathPoint[nbControl];
      _ControlCapacity = _ControlGrid ? nbControl : 0;
      if (!_ControlGrid) return QorNepDiag::NullObject;
    }
    _FaceTable = _ControlGrid + static_cast<std::size_t>(side + 3) * (side + 3);
  }
  _CachedGrid = _GridStorage;
  _CachedFace = iFace;
  _CachedLevel = iLevel;
  _CachedDaughter = quad ? 0 : iDaughter;
  _CachedSide = side;
  for (std::size_t i = 0; i < 3 * nbPoints; ++i) _CachedGrid[i] = kNotEvaluated;

  QorNepDiag diag = QorNepDiag::Success;
  if (quad) {
    diag = ComputeInnerLimitPointsOfQuadFace();
    if (diag == QorNepDiag::Success) diag = ComputeLimitPointsOnFaceEdges();
  } else {
    diag = ComputeInnerLimitPointsOfTriangularFace();
    if (diag == QorNepDiag::Success) diag = ComputeLimitPointsOnTriangularFaceLines();
  }
  // A grid that could not be completed is not kept: a later request for the
  // same face must not be served from it.
  if (diag != QorNepDiag::Success) ResetCache();
  return diag;
}

const QorTavInternal::RegularPatch* QorTavMultiEvaluatorRv5::LocationPatch(QorNepFace* iFace, int iLevel) {
  // Beyond the kernel's reach the face keeps the kernel's refusal.
  if (iLevel < 1 || iLevel > QorNepMaxSubdivisionLevel) return nullptr;
  if (iFace != _LocationPatchFace || iLevel != _LocationPatchLevel) {
    _LocationPatchFace = iFace;
    _LocationPatchLevel = iLevel;
    _LocationRegular = QorTavInternal::GatherRegularPatch(iFace, _LocationPatch);
  }
  return _LocationRegular ? &_LocationPatch : nullptr;
}

QorNepDiag QorTavMultiEvaluatorRv5::ComputeRegularGrid(QorNepFace* iFace, int iLevel) {
  ResetCache();
  if (!_Rows.Prepare(iLevel)) return QorNepDiag::NullObject;
  const int side = 1 << iLevel;
  const std::size_t nbPoints = static_cast<std::size_t>(side + 1) * (side + 1);
  const std::size_t nbSums = static_cast<std::size_t>(12 * QorTavInternal::kWeightKinds) * (side + 1);
  if (!QorTavInternal::ReserveDoubles(_GridStorage, _GridCapacity, 3 * nbPoints, 4) ||
      !QorTavInternal::ReserveDoubles(_Sums, _SumsCapacity, nbSums, 4))
    return QorNepDiag::NullObject;
  // Every point is written: nothing is left to mark as not evaluated.
  QorTavInternal::RegularGrid(_Patch, _Rows, _GridStorage, _Sums);
  _CachedGrid = _GridStorage;
  _CachedFace = iFace;
  _CachedLevel = iLevel;
  _CachedDaughter = 0;
  _CachedSide = side;
  _CachedRegular = true;
  _SumsKinds = 1;
  return QorNepDiag::Success;
}

const double* QorTavMultiEvaluatorRv5::KindSums(int iKind) {
  const std::size_t count = static_cast<std::size_t>(_CachedSide) + 1;
  double* sums = _Sums + 12 * iKind * count;
  if (!(_SumsKinds & (1u << iKind))) {
    QorTavInternal::RegularColumnSums(_Patch, _Rows, iKind, sums);
    _SumsKinds |= 1u << iKind;
  }
  return sums;
}

QorNepDiag QorTavMultiEvaluatorRv5::ComputeInnerLimitPointsOfQuadFace() {
  if (!_CachedFace) return QorNepDiag::NullFace;
  const int n = _CachedSide;
  const std::size_t nbPoints = static_cast<std::size_t>(n + 1) * (n + 1);
  QorTavFaceData faceData(_CachedFace, _FaceTable, static_cast<int>(nbPoints), _CachedLevel, 0);
  if (faceData.Run() != 0) {
    TraceFailure("QorTavFaceData::Run", QorNepDiag::Failed, 1544);
    return QorNepDiag::Failed;
  }
  for (int u = 0; u <= n; ++u)
    for (int v = 0; v <= n; ++v)
      _ControlGrid[static_cast<std::size_t>(u + 1) * (n + 3) + (v + 1)] =
          _FaceTable[static_cast<std::size_t>(u) * (n + 1) + v];
  QorTavInternal::GridWindow window;
  for (int u = 1; u < n; ++u)
    for (int v = 1; v < n; ++v)
      if (ControlWindow(u, v, window))
        QorTavInternal::TensorLimit(window, _CachedGrid + 3 * (static_cast<std::size_t>(u) * (n + 1) + v));
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiEvaluatorRv5::ComputeLimitPointsOnFaceEdges() {
  if (!_CachedFace) return QorNepDiag::NullFace;
  if (!_CachedGrid || !_ControlGrid) return QorNepDiag::NullObject;
  if (_CachedFace->GetMaxLevelComputed() < _CachedLevel) return QorNepDiag::Failed;
  const int n = _CachedSide;

  // The rows beyond the sides, in this face's frame: the row of the face
  // across side k next to the edge, which the edge data lists in the edge's
  // own orientation (this face's direction when it is the first face).
  for (int k = 1; k <= 4; ++k) {
    QorNepEdge* edge = _CachedFace->GetEdge(k);
    if (!edge) return QorNepDiag::NullEdge;
    const bool crease = edge->GetSharpness() >= kCreaseSharpness;
    QorNepFace* other = edge->GetOtherFace(_CachedFace);
    if (!other) {
      // Only a border, a crease, has no face beyond it.
      if (!crease) return QorNepDiag::NullFace;
      continue;
    }
    QorNepDiag diag = QorNepDiag::Success;
    try {
      QorTavEdgeData edgeData(*edge);
      diag = edgeData.GetAllNeighbourPoints(other, static_cast<unsigned int>(_CachedLevel), _RowBuffer);
    } catch (...) {
      diag = QorNepDiag::NullObject;
    }
    if (diag == QorNepDiag::Success && _RowBuffer.size() != static_cast<std::size_t>(n + 1))
      diag = QorNepDiag::NullObject;
    if (diag != QorNepDiag::Success) {
      // A crease needs no row for its limit points; the derivatives then read
      // the kernel's rings.
      if (crease) continue;
      TraceFailure("QorTavEdgeData::GetAllPoints", diag, 1617);
      return diag;
    }
    const bool same = edge->GetFirstFace() == _CachedFace;
    int du = 0, dv = 0, u = 0, v = 0;
    SideStep(k, du, dv);
    for (int t = 0; t <= n; ++t) {
      // One step beyond the side: the side's direction turned clockwise.
      QorTavInternal::SidePoint(k, t, n, u, v);
      _ControlGrid[static_cast<std::size_t>(u + dv + 1) * (n + 3) + (v - du + 1)] = _RowBuffer[same ? t : n - t];
    }
    _HasSideRow[k - 1] = 1;
  }

  QorTavInternal::GridWindow window;
  for (int k = 1; k <= 4; ++k) {
    const QorNepEdge* edge = _CachedFace->GetEdge(k);
    const bool crease = edge->GetSharpness() >= kCreaseSharpness;
    int du = 0, dv = 0;
    SideStep(k, du, dv);
    for (int t = 1; t < n; ++t) {
      int u = 0, v = 0;
      QorTavInternal::SidePoint(k, t, n, u, v);
      double* limit = _CachedGrid + 3 * (static_cast<std::size_t>(u) * (n + 1) + v);
      if (crease) {
        CreaseMask(ControlPoint(u, v), ControlPoint(u - du, v - dv), ControlPoint(u + du, v + dv), limit);
        continue;
      }
      if (!ControlWindow(u, v, window)) return QorNepDiag::NullObject;
      QorTavInternal::TensorLimit(window, limit);
    }
  }

  // Corners. At a vertex inside four quads the face across the corner gives
  // the last point of the corner's block: the limit there is the regular
  // mask, as the vertex rule of valence 4 is, and the derivatives of the
  // corner can be read in place.
  static const int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 1; k <= 4; ++k) {
    QorNepVertex* vertex = _CachedFace->GetVertex(k);
    if (!vertex) return QorNepDiag::NullVertex;
    const int u = kCorners[k - 1][0] * n, v = kCorners[k - 1][1] * n;
    double* limit = _CachedGrid + 3 * (static_cast<std::size_t>(u) * (n + 1) + v);
    const double* across = DiagonalAcrossCorner(_CachedFace, vertex, _CachedLevel);
    if (across) {
      _ControlGrid[static_cast<std::size_t>(u + (u ? 2 : 0)) * (n + 3) + (v + (v ? 2 : 0))] = QorMathPoint(across);
      _HasPadCorner[k - 1] = 1;
    }
    QorTavInternal::GridWindow window;
    bool noSharpEdge = false;
    const bool smooth = across && SmoothQuadVertex(vertex, noSharpEdge);
    if (across && ControlWindow(u, v, window)) {
      _RegularCorner[k - 1] = noSharpEdge && _CachedLevel >= 2;
      if (smooth) {
        QorTavInternal::TensorLimit(window, limit);
        continue;
      }
    }
    const QorNepDiag diag = ComputeLimitPointAtVertex(vertex, _CachedLevel, limit);
    if (diag != QorNepDiag::Success) {
      TraceFailure("QorTavMultiEvaluatorRv5::ComputeLimitPointAtVertex", diag, 1696);
      return diag;
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiEvaluatorRv5::RingLimit(const QorNepFace* iFace, int iLevel, int iU, int iV, int iDaughter,
                                              double* oPoint) {
  const double* p = iFace->GetPoint(iU, iV, iLevel, iDaughter);
  if (!p) return QorNepDiag::NullObject;
  const QorNepDiag diag = ReadArrayRing(iFace, iLevel, iU, iV, iDaughter, 4);
  if (diag != QorNepDiag::Success) return diag;
  for (int i = 0; i < 3; ++i) {
    double edges = 0.0, faces = 0.0;
    for (int k = 0; k < 4; ++k) {
      edges += _EdgeRingBuffer[3 * k + i];
      faces += _FaceRingBuffer[3 * k + i];
    }
    oPoint[i] = (16.0 * p[i] + 4.0 * edges + faces) / 36.0;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiEvaluatorRv5::ComputeInnerLimitPointsOfTriangularFace() {
  if (!_CachedFace) return QorNepDiag::NullFace;
  if (!_CachedGrid) return QorNepDiag::NullObject;
  if (_CachedFace->GetMaxLevelComputed() < _CachedLevel) return QorNepDiag::Failed;
  if (_CachedDaughter < 1 || _CachedDaughter > 3) return QorNepDiag::InvalidSubdivisionData;
  const int h = _CachedSide;
  for (int u = 1; u < h; ++u) {
    for (int v = 1; v < h; ++v) {
      const QorNepDiag diag = RingLimit(_CachedFace, _CachedLevel, u, v, _CachedDaughter,
                                        _CachedGrid + 3 * (static_cast<std::size_t>(u) * (h + 1) + v));
      if (diag != QorNepDiag::Success) return diag;
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiEvaluatorRv5::ComputeLimitPointsOnTriangularFaceLines() {
  if (!_CachedFace) return QorNepDiag::NullFace;
  if (!_CachedGrid) return QorNepDiag::NullObject;
  if (_CachedFace->GetMaxLevelComputed() < _CachedLevel) return QorNepDiag::Failed;
  const int d = _CachedDaughter;
  const int h = _CachedSide;
  const int level = _CachedLevel;
  QorNepEdge* edges[3];
  short sharpness[3];
  for (int k = 0; k < 3; ++k) {
    edges[k] = _CachedFace->GetEdge(k + 1);
    if (!edges[k]) return QorNepDiag::NullEdge;
    sharpness[k] = edges[k]->GetSharpness();
  }
  auto limitAt = [&](int iU, int iV) { return _CachedGrid + 3 * (static_cast<std::size_t>(iU) * (h + 1) + iV); };

  // The triangle edge (0-based) under each line of the son quad, -1 for the
  // two lines inside the triangle: lines v = 0, u = h, v = h, u = 0.
  static const int kLineEdge[3][4] = {{0, -1, -1, 2}, {0, 1, -1, -1}, {-1, 1, 2, -1}};
  for (int line = 1; line <= 4; ++line) {
    const int edge = kLineEdge[d - 1][line - 1];
    const bool crease = edge >= 0 && sharpness[edge] >= kCreaseSharpness;
    int du = 0, dv = 0;
    SideStep(line, du, dv);
    for (int t = 1; t < h; ++t) {
      int u = 0, v = 0;
      QorTavInternal::SidePoint(line, t, h, u, v);
      if (!crease) {
        const QorNepDiag diag = RingLimit(_CachedFace, level, u, v, d, limitAt(u, v));
        if (diag != QorNepDiag::Success) return diag;
        continue;
      }
      const double* p = _CachedFace->GetPoint(u, v, level, d);
      const double* before = _CachedFace->GetPoint(u - du, v - dv, level, d);
      const double* after = _CachedFace->GetPoint(u + du, v + dv, level, d);
      if (!p || !before || !after) return QorNepDiag::NullObject;
      CreaseMask(p, before, after, limitAt(u, v));
    }
  }

  // The centre of the triangle.
  static const int kCentre[3][2] = {{1, 1}, {0, 1}, {0, 0}};
  {
    const QorNepDiag diag = ComputeLimitPointForCenterTriangularFaceVertex(
        _CachedFace, level, limitAt(kCentre[d - 1][0] * h, kCentre[d - 1][1] * h));
    if (diag != QorNepDiag::Success) {
      TraceFailure("QorTavMultiEvaluatorRv5::ComputeLimitPointForCenterTriangularFaceVertex", diag, 1854);
      return diag;
    }
  }

  // The middles of the two triangle edges at the son quad's corners.
  struct Middle {
    int _U, _V, _Edge;
  };
  static const Middle kMiddles[3][2] = {{{1, 0, 0}, {0, 1, 2}}, {{0, 0, 0}, {1, 1, 1}}, {{1, 0, 1}, {0, 1, 2}}};
  for (const Middle& middle : kMiddles[d - 1]) {
    const int u = middle._U * h, v = middle._V * h;
    if (sharpness[middle._Edge] < kCreaseSharpness) {
      const QorNepDiag diag = RingLimit(_CachedFace, level, u, v, d, limitAt(u, v));
      if (diag != QorNepDiag::Success) return diag;
      continue;
    }
    // The middle is point h of the edge whichever way the edge runs.
    const QorNepEdge* edge = edges[middle._Edge];
    const double* p = edge->GetPoint(h, level);
    const double* before = edge->GetPoint(h - 1, level);
    const double* after = edge->GetPoint(h + 1, level);
    if (!p || !before || !after) return QorNepDiag::NullObject;
    CreaseMask(p, before, after, limitAt(u, v));
  }

  // The triangle's own vertex at corner d of the son quad.
  static const int kVertexCorner[3][2] = {{0, 0}, {1, 0}, {1, 1}};
  QorNepVertex* vertex = _CachedFace->GetVertex(d);
  if (!vertex) return QorNepDiag::NullVertex;
  return VertexLimit(vertex, level, limitAt(kVertexCorner[d - 1][0] * h, kVertexCorner[d - 1][1] * h), false);
}
