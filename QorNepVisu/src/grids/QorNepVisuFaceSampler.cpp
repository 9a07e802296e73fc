// The face sampler: the level a face needs, the limit-point cache, the
// vertex normals and the index lists of a face drawn without transition.
#include "QorNepVisuFaceSampler.h"

#include "QorNepVisuRegularPatch.h"

#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavLimitPointOperator.h"
#include "QorTavVertexNormals.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
// Level searches stop at this level unless details lie deeper.
constexpr int kSearchLimit = 6;
// The cone test samples the limit surface at least this fine.
constexpr int kLeastConeGridLevel = 3;
constexpr double kVertexNormalTolerance = 0.001;
// Within a cell of the level tried, the distance between a piecewise linear
// interpolant and a locally quadratic surface can exceed its largest value
// at the cell's corners, edge middles and centre by a third (it peaks at the
// centroid of a triangle whose three edge middles are equally off).
constexpr double kInteriorSagFactor = 4.0 / 3.0;

double SquareDistance(const double* iA, const double* iB) {
  const double x = iA[0] - iB[0], y = iA[1] - iB[1], z = iA[2] - iB[2];
  return x * x + y * y + z * z;
}

double Distance(const double* iA, const double* iB) { return std::sqrt(SquareDistance(iA, iB)); }

void Middle(const double* iA, const double* iB, double* oM) {
  for (int c = 0; c < 3; ++c) oM[c] = 0.5 * (iA[c] + iB[c]);
}

int FinestLOD(QorNepFace* iFace, int& oLOD) {
  oLOD = iFace->GetFinestLOD();
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    QorNepEdge* edge = iFace->GetEdge(k);
    QorNepVertex* vertex = iFace->GetVertex(k);
    if (!edge || !vertex) return kFailed;
    oLOD = std::max({oLOD, edge->GetFinestLOD(), vertex->GetFinestLOD()});
  }
  return kDone;
}

}  // namespace

QorNepVisuFaceSampler::QorNepVisuFaceSampler(double iCosTol, int iDetailLevel, unsigned char iMaskPt,
                                             double iSagTol)
    : _CosTol(iCosTol),
      _SagTol(iSagTol),
      _SagTol2(iSagTol * iSagTol),
      _DetailLevel(iDetailLevel),
      _MaskPt(iMaskPt),
      _ConeGrid(nullptr),
      _ConeGridLength(0),
      _ConeGridLevel(0),
      _FaceLOD(0) {}

QorNepVisuFaceSampler::~QorNepVisuFaceSampler() {
  Clear();
  delete _Patch;
}

void QorNepVisuFaceSampler::ForgetTables() {
  _Grid.Reset();
  _NextGrid.Reset();
  _UpcomingFace = nullptr;
}

void QorNepVisuFaceSampler::Clear() {
  _LimitCache.Clear();
  delete[] _ConeGrid;
  _ConeGrid = nullptr;
  _ConeGridLength = 0;
  _SagGrid.Free();
  _LevelPoints.Free();
  _LevelNormals.Free();
  _Grid.Reset();
  _VertexNormals.Free();
  _VertexNormalStates.Free();
  _NbVertices = 0;
  _GridPoints.Free();
  for (QorNepVisuArray<double>& table : _TangentWeights) table.Free();
}

// ---------------------------------------------------------------------------
// Level by sag

int QorNepVisuFaceSampler::ComputeFaceLevelBySag(QorNepFace* iFace, int& ioLevel) {
  if (!iFace) return kFailed;
  const int nbSides = iFace->GetNbEdges();
  if (nbSides == 0) return kDone;
  // A face of five or more sides has no grid to measure: only its edges'
  // vertices tell how much the surface still moves.
  if (nbSides != 3 && nbSides != 4) return SagLevelOfEdges(iFace, ioLevel);
  const int limit = std::max(kSearchLimit, _DetailLevel);
  // A four-sided face in a regular neighbourhood is a spline patch of its
  // control points, whose measure decides each level that it finds clearly
  // within or beyond the tolerance with no level table: only a measure
  // within rounding of the tolerance asks for the exact one, on the
  // kernel's points. So the search makes no table of a level it will not
  // draw.
  bool patch = false;
  if (nbSides == 4) {
    double net[48];
    if (QorTavGetRegularPatchNet(iFace, net)) {
      if (!_Patch) _Patch = new (std::nothrow) QorNepVisuRegularPatch;
      patch = _Patch != nullptr;
      if (patch) _Patch->SetNet(net);
    }
  }
  int level = 0;
  for (; level < limit; ++level) {
    double error = 0.0;
    if (patch) {
      const double margin = _Patch->Uncertainty();
      double measure = 0.0;
      if (_Patch->SagMeasure(level, _MaskPt != 0, _SagTol + margin, measure)) {
        if (measure > _SagTol + margin) continue;
        if (measure < _SagTol - margin) break;
      }
    }
    if (SagError(iFace, level, error) != kDone) return kFailed;
    if (error <= _SagTol) break;
  }
  ioLevel = std::max(ioLevel, level);
  return kDone;
}

// How far the vertices of each edge still move from one level to the next,
// measured off the edge's chord: the midpoint of the two vertices' points at
// level L+1 against the line through their points at level L.
int QorNepVisuFaceSampler::SagLevelOfEdges(QorNepFace* iFace, int& ioLevel) {
  const int limit = std::max(kSearchLimit, _DetailLevel);
  int level = 0;
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    QorNepEdge* edge = iFace->GetEdge(k);
    if (!edge) return kFailed;
    QorNepVertex* start = edge->GetStartVertex();
    QorNepVertex* end = edge->GetEndVertex();
    if (!start || !end) return kFailed;
    int l = 0;
    while (l < limit) {
      const double* p0 = start->GetPoint(l, 1);
      const double* p1 = end->GetPoint(l, 1);
      const double* q0 = start->GetPoint(l + 1, 1);
      const double* q1 = end->GetPoint(l + 1, 1);
      if (!p0 || !p1 || !q0 || !q1) return kFailed;
      const QorMathVector d(p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]);
      const QorMathVector w(0.5 * (q0[0] + q1[0]) - p0[0], 0.5 * (q0[1] + q1[1]) - p0[1],
                            0.5 * (q0[2] + q1[2]) - p0[2]);
      // A chord of zero length leaves the distance to its one point.
      const double d2 = d.SquareNorm();
      const double s2 = d2 > 0.0 ? w.Cross(d).SquareNorm() / d2 : w.SquareNorm();
      if (!(s2 > _SagTol2)) break;
      ++l;
    }
    level = std::max(level, l);
  }
  ioLevel = std::max(ioLevel, level);
  return kDone;
}

// The largest distance, at the grid points one level finer than iLevel,
// between the face's triangles at iLevel and its limit surface, raised by
// what may lie between those samples. With level points the triangles' own
// points are off the surface (eVertices, measured at the points of iLevel);
// with limit points they lie on it. Either way the chords between them cut
// under a curved surface (eChords, measured at the finer points against
// the triangles drawn through the limit points of iLevel). On a four-sided
// face the measure stops as soon as it exceeds the tolerance: oError is
// then the measure so far, above the tolerance as the whole would be.
int QorNepVisuFaceSampler::SagError(QorNepFace* iFace, int iLevel, double& oError) {
  const bool quad = iFace->IsQuad() != 0;
  const int fine = iLevel + 1;
  const int side = GridSide(quad, fine);
  const int size = 3 * side * side;
  // A level-0 triangle keeps the grids of its three son quads side by side.
  if (!_SagGrid.Reserve(quad || iLevel > 0 ? size : 3 * size)) return kFailed;

  if (!quad && iLevel == 0) {
    double eVertices = 0.0, eChords = 0.0;
    // The level-0 triangle is one flat triangle; on the level-1 grids of its
    // son quads the samples are its vertices, its edge middles and its
    // centre. Son quad d holds vertex d, the middles of edges d and d-1 and
    // the centre.
    double* s = _SagGrid.Data();
    for (int d = 1; d <= 3; ++d) {
      QorTavLimitPointOperator limit(iFace, s + 12 * (d - 1), 12, 1, d);
      if (limit.Run() != QorNepDiag::Success) return kFailed;
    }
    auto at = [&](int iDaughter, int iU, int iV) { return s + 12 * (iDaughter - 1) + 3 * (iU * 2 + iV); };
    const double* vertexLimit[3] = {at(1, 0, 0), at(2, 1, 0), at(3, 1, 1)};
    const double* middleLimit[3] = {at(1, 1, 0), at(2, 1, 1), at(3, 0, 1)};
    const double* centreLimit = at(1, 1, 1);
    double centre[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < 3; ++k) {
      QorNepVertex* vertex = iFace->GetVertex(k + 1);
      const double* p = vertex ? vertex->GetPoint(0, 1) : nullptr;
      if (!p) return kFailed;
      if (!_MaskPt) eVertices = std::max(eVertices, Distance(p, vertexLimit[k]));
      double middle[3];
      Middle(vertexLimit[k], vertexLimit[(k + 1) % 3], middle);
      eChords = std::max(eChords, Distance(middle, middleLimit[k]));
      for (int c = 0; c < 3; ++c) centre[c] += vertexLimit[k][c] / 3.0;
    }
    eChords = std::max(eChords, Distance(centre, centreLimit));
    oError = eVertices + kInteriorSagFactor * eChords;
    return kDone;
  }

  // The largest squared distances: the square root of the largest is the
  // largest distance.
  double vertices2 = 0.0, chords2 = 0.0;
  if (quad && iLevel > 0 && !_MaskPt && !_Grid.Bind(iFace, iLevel)) return kFailed;
  if (quad && iLevel == 0 && !_MaskPt)
    for (int k = 1; k <= 4; ++k) {
      QorNepVertex* vertex = iFace->GetVertex(k);
      if (!vertex || !vertex->GetPoint(0, 1)) return kFailed;
    }
  for (int daughter = quad ? 0 : 1; daughter <= (quad ? 0 : 3); ++daughter) {
    // The grid is walked in its own order, rows of constant u called r and
    // the points along them c.
    QorTavLimitPointOperator limit(iFace, _SagGrid.Data(), size, fine, daughter);
    if (limit.Run() != QorNepDiag::Success) return kFailed;
    const double* s = _SagGrid.Data();
    const int along = 3 * side;  // from one row to the next

    // The drawn point at coarse grid point (a, b): the level point. With
    // limit points it is the limit sample at (2a, 2b) itself, at no
    // distance.
    auto drawn = [&](int iA, int iB) -> const double* {
      if (quad) {
        if (iLevel == 0) {
          static const int kCorner[2][2] = {{1, 4}, {2, 3}};
          QorNepVertex* v = iFace->GetVertex(kCorner[iA][iB]);
          return v ? v->GetPoint(0, 1) : nullptr;
        }
        return _Grid.Point(iA, iB);
      }
      return iFace->GetPoint(iA, iB, iLevel, daughter);
    };
    // The drawn surface at a sample: at (2a, 2b) the drawn point; elsewhere
    // the middle of a grid segment, or of the cell's diagonal from (a, b+1)
    // to (a+1, b) along which the strips cut it. The deviation of the drawn
    // points from the surface is counted at the even samples; at the others
    // the chords are drawn through the limit points.
    auto chord = [&](const double* iFrom, const double* iTo, const double* iSample) {
      const double x = 0.5 * (iFrom[0] + iTo[0]) - iSample[0];
      const double y = 0.5 * (iFrom[1] + iTo[1]) - iSample[1];
      const double z = 0.5 * (iFrom[2] + iTo[2]) - iSample[2];
      chords2 = std::max(chords2, x * x + y * y + z * z);
    };
    for (int r = 0; r < side; ++r) {
      const double* row = s + r * along;
      if (r % 2 == 0) {
        if (!_MaskPt)
          for (int c = 0; c < side; c += 2) {
            const double* p = drawn(r / 2, c / 2);
            if (!p) return kFailed;
            vertices2 = std::max(vertices2, SquareDistance(p, row + 3 * c));
          }
        for (int c = 1; c < side; c += 2) chord(row + 3 * (c - 1), row + 3 * (c + 1), row + 3 * c);
      } else {
        const double* before = row - along;
        const double* after = row + along;
        for (int c = 0; c < side; c += 2) chord(before + 3 * c, after + 3 * c, row + 3 * c);
        for (int c = 1; c < side; c += 2) chord(before + 3 * (c + 1), after + 3 * (c - 1), row + 3 * c);
      }
      // The measures only grow: once beyond the tolerance the level is out,
      // and the rest of the grid is not needed. A four-sided face has no
      // point left that could be missing.
      if (quad) {
        const double error = std::sqrt(vertices2) + kInteriorSagFactor * std::sqrt(chords2);
        if (error > _SagTol) {
          oError = error;
          return kDone;
        }
      }
    }
  }
  oError = std::sqrt(vertices2) + kInteriorSagFactor * std::sqrt(chords2);
  return kDone;
}

// ---------------------------------------------------------------------------
// Level by normal cone

int QorNepVisuFaceSampler::ComputeFaceLevelByNormalCone(QorNepFace* iFace, int& ioLevel) {
  if (!iFace) return kFailed;
  const int nbSides = iFace->GetNbEdges();
  // The limit grid exists only for faces of three and four sides.
  if (nbSides != 3 && nbSides != 4) return kFailed;
  if (FinestLOD(iFace, _FaceLOD) != kDone) return kFailed;
  _ConeGridLevel = std::max(kLeastConeGridLevel, _FaceLOD);
  const bool quad = iFace->IsQuad() != 0;
  if (quad && FillConeGrid(iFace, 0) != kDone) return kFailed;
  int level = 0;
  for (int k = 1; k <= nbSides; ++k) {
    if (!quad && FillConeGrid(iFace, k) != kDone) return kFailed;
    int cornerLevel = 0;
    if (ConeCornerLevel(iFace, k, cornerLevel) != kDone) return kFailed;
    level = std::max(level, cornerLevel);
  }
  ioLevel = std::max(ioLevel, level);
  return kDone;
}

int QorNepVisuFaceSampler::FillConeGrid(QorNepFace* iFace, int iDaughter) {
  const int side = GridSide(iDaughter == 0, _ConeGridLevel);
  const long long length = 3LL * side * side;
  if (length > INT_MAX) return kFailed;
  if (!_ConeGrid || _ConeGridLength != length) {
    delete[] _ConeGrid;
    _ConeGridLength = 0;
    _ConeGrid = new (std::nothrow) double[static_cast<std::size_t>(length)];
    if (!_ConeGrid) return kFailed;
    _ConeGridLength = static_cast<int>(length);
  }
  QorTavLimitPointOperator limit(iFace, _ConeGrid, _ConeGridLength, _ConeGridLevel, iDaughter);
  return limit.Run() == QorNepDiag::Success ? kDone : kFailed;
}

// Raises the corner's level until the triangle of the vertex's point and the
// two limit points one interval of that level away along the face's sides
// turns its normal within the cone around the vertex normal.
int QorNepVisuFaceSampler::ConeCornerLevel(QorNepFace* iFace, int iCorner, int& ioLevel) {
  QorNepVertex* vertex = iFace->GetVertex(iCorner);
  if (!vertex) return kFailed;
  const bool quad = iFace->IsQuad() != 0;
  const int index = iFace->GetVertexIndex(vertex);
  if (index < 1 || index > (quad ? 4 : 3)) return kFailed;
  const int g = _ConeGridLevel;
  const int n = quad ? 1 << g : 1 << (g - 1);
  const int side = n + 1;
  QorMathVector reference;
  if (VertexNormal(vertex, -1, iFace, 1, reference) != 0) return kFailed;
  const int limit = std::max(kSearchLimit, _DetailLevel);
  int level = ioLevel;
  while (level < limit) {
    const double* p = vertex->GetPoint(level, 1);
    if (!p) return kFailed;
    const int c = std::min(level, g);
    const int s = (quad || c >= 1) ? 1 << (g - c) : n;
    // The two grid points s steps from the corner along its two sides.
    int a[2] = {0, 0}, b[2] = {0, 0};
    switch (index) {
      case 1:
        a[0] = s, a[1] = 0, b[0] = 0, b[1] = s;
        break;
      case 2:
        a[0] = n, a[1] = s, b[0] = n - s, b[1] = 0;
        break;
      case 3:
        a[0] = n - s, a[1] = n, b[0] = n, b[1] = n - s;
        break;
      default:
        a[0] = 0, a[1] = n - s, b[0] = s, b[1] = n;
        break;
    }
    const double* pa = _ConeGrid + 3 * (a[0] * side + a[1]);
    const double* pb = _ConeGrid + 3 * (b[0] * side + b[1]);
    const QorMathVector toA(p[0] - pa[0], p[1] - pa[1], p[2] - pa[2]);
    const QorMathVector toB(p[0] - pb[0], p[1] - pb[1], p[2] - pb[2]);
    QorMathVector normal = toA.Cross(toB);
    normal.Normalize();
    if (normal.Dot(reference) < 0.0) normal = -normal;
    if (std::cos(reference.GetAngleTo(normal)) >= _CosTol) break;
    ++level;
    if (VertexNormal(vertex, -1, iFace, level, reference) != 0) return kFailed;
  }
  ioLevel = level;
  return kDone;
}

// ---------------------------------------------------------------------------
// Limit points

int QorNepVisuFaceSampler::GetLimitPoint(QorNepFace* iFace, int iLevel, int iU, int iV, int iDaughter, double& oX,
                                         double& oY, double& oZ) {
  return _LimitCache.Get(iFace, iLevel, iU, iV, iDaughter, oX, oY, oZ);
}

int QorNepVisuLimitGridCache::Get(QorNepFace* iFace, int iLevel, int iU, int iV, int iDaughter, double& oX,
                                  double& oY, double& oZ) {
  if (!iFace || iLevel < 0) return kFailed;
  int level = iLevel, u = iU, v = iV;
  if (level == 0) level = 1, u *= 2, v *= 2;
  const bool quad = iFace->IsQuad() != 0;
  const int daughter = quad ? 0 : iDaughter;
  const int side = (quad ? 1 << level : 1 << (level - 1)) + 1;
  if (u < 0 || v < 0 || u >= side || v >= side) return kFailed;
  if (iFace != _Face || level != _Level || daughter != _Daughter) {
    const long long length = 3LL * side * side;
    // The key is set only once the grid is whole, so that a failed fill is
    // never read as a cached grid.
    _Face = nullptr;
    if (!_Grid.Reserve(length)) return kFailed;
    QorTavLimitPointOperator limit(iFace, _Grid.Data(), static_cast<int>(length), level, daughter);
    if (limit.Run() != QorNepDiag::Success) return kFailed;
    _Face = iFace;
    _Level = level;
    _Daughter = daughter;
  }
  const double* point = _Grid.Data() + 3 * (u * side + v);
  oX = point[0];
  oY = point[1];
  oZ = point[2];
  return kDone;
}

// ---------------------------------------------------------------------------
// Vertex normals

bool QorNepVisuFaceSampler::PrepareVertexNormals(int iNbVertices) {
  if (iNbVertices < 0) return false;
  if (!_VertexNormals.Reserve(3LL * iNbVertices) || !_VertexNormalStates.Reserve(iNbVertices)) return false;
  std::fill(_VertexNormalStates.Data(), _VertexNormalStates.Data() + iNbVertices, static_cast<unsigned char>(0));
  _NbVertices = iNbVertices;
  return true;
}

int QorNepVisuFaceSampler::VertexNormal(QorNepVertex* iVertex, int iVertexIndex, QorNepFace* iFace, int iLevel,
                                        QorMathVector& oNormal) {
  if (iVertex && iFace && iLevel >= 1 && _NbVertices > 0) {
    int index = iVertexIndex;
    if (index < 0) {
      QorNepMesh* mesh = iVertex->GetMesh();
      index = mesh && iFace->GetVertexIndex(iVertex) > 0 ? mesh->GetPosition(iVertex) - 1 : -1;
    }
    if (index >= 0 && index < _NbVertices) {
      unsigned char& state = _VertexNormalStates[index];
      double* kept = _VertexNormals.Data() + 3 * index;
      if (state == 0) {
        QorMathVector normal;
        if (ComputeSmoothVertexNormal(iVertex, normal)) {
          normal.GetCoord(kept[0], kept[1], kept[2]);
          state = 1;
        } else {
          state = 2;
        }
      }
      if (state == 1) {
        oNormal.SetCoord(kept[0], kept[1], kept[2]);
        return 0;
      }
    }
  }
  return NormalAtVertex(iVertex, iFace, oNormal, iLevel, kVertexNormalTolerance);
}

// The limit normal of a smooth vertex from the limit tangents of its ring of
// control points: with quads all round, the ring of the vertex, its edge
// neighbours and the corners facing it is carried into itself by the
// subdivision, so the left eigenvectors of its subdominant eigenvalue give
// the limit tangents from level 0 on. Edge point k weighs A cos(2 pi k/n),
// the corner of the face between edges k and k+1 cos(2 pi k/n) + cos(2 pi
// (k+1)/n), the vertex nothing; the second tangent is the first turned by
// one edge. In the vertex's turning order t0 x t1 lies on the NormalFace side
// of its faces. False when the neighbourhood is not of that kind or the
// tangents are parallel.
bool QorNepVisuFaceSampler::ComputeSmoothVertexNormal(QorNepVertex* iVertex, QorMathVector& oNormal) {
  if (iVertex->GetWeight() != 0.0 || iVertex->HasDetails()) return false;
  const QorListPtrQorNepEdge* edges = iVertex->GetOrderedEdges();
  const QorListPtrQorNepFace* faces = iVertex->GetFaces();
  if (!edges || !faces) return false;
  // The surface's edges come first; one that bounds no face shapes nothing.
  const int n = iVertex->GetNbSurfaceEdges();
  if (n < 3 || faces->Size() != n) return false;
  const double* weights = TangentWeights(n);
  if (!weights) return false;
  const double* cosine = weights + 1;  // cosine[j] = cos(2 pi j/n), j = -1..n
  const double a = weights[n + 2];
  double t0[3] = {0.0, 0.0, 0.0}, t1[3] = {0.0, 0.0, 0.0};
  for (int k = 0; k < n; ++k) {
    const QorNepEdge* edge = (*edges)[k + 1];
    const QorNepFace* face = (*faces)[k + 1];
    // A border edge answers 999, so that the ring is closed all round.
    if (!edge || !face || edge->GetSharpness() != 0 || edge->HasDetails() || face->GetNbEdges() != 4 ||
        face->HasDetails())
      return false;
    const QorNepVertex* other = edge->GetOtherVertex(iVertex);
    const int corner = face->GetVertexIndex(iVertex);
    const QorNepVertex* facing = corner > 0 ? face->GetVertex((corner + 1) % 4 + 1) : nullptr;
    if (!other || !facing) return false;
    const double* e = other->GetCoordinates();
    const double* f = facing->GetCoordinates();
    const double e0 = a * cosine[k], f0 = cosine[k] + cosine[k + 1];
    const double e1 = a * cosine[k - 1], f1 = cosine[k - 1] + cosine[k];
    for (int i = 0; i < 3; ++i) {
      t0[i] += e0 * e[i] + f0 * f[i];
      t1[i] += e1 * e[i] + f1 * f[i];
    }
  }
  QorMathVector normal = QorMathVector(t0).Cross(QorMathVector(t1));
  if (!(normal.Normalize() > 0.0) || normal.SquareNorm() < 0.5) return false;
  oNormal = normal;
  return true;
}

// A is the ratio of the edge to the face components of the subdominant
// eigenvector: 1 + cos x + cos(x/2) sqrt(2 (9 + cos x)), x = 2 pi / n (4 for
// n = 4, where the masks are the B-spline tangent masks).
const double* QorNepVisuFaceSampler::TangentWeights(int iValence) {
  if (iValence < 3 || iValence > kMaxTabulatedValence) {
    // Rare valences get their weights afresh in the spare table 0.
    if (iValence < 3 || !_TangentWeights[0].Reserve(iValence + 3LL)) return nullptr;
  } else if (_TangentWeights[iValence].Data()) {
    return _TangentWeights[iValence].Data();
  } else if (!_TangentWeights[iValence].Reserve(iValence + 3LL)) {
    return nullptr;
  }
  QorNepVisuArray<double>& table = _TangentWeights[iValence <= kMaxTabulatedValence ? iValence : 0];
  const double step = 2.0 * std::acos(-1.0) / iValence;
  for (int j = -1; j <= iValence; ++j) table[j + 1] = std::cos(j * step);
  table[iValence + 2] = 1.0 + std::cos(step) + std::cos(step / 2.0) * std::sqrt(2.0 * (9.0 + std::cos(step)));
  return table.Data();
}

// ---------------------------------------------------------------------------
// Index lists

int QorNepVisuFaceSampler::BuildStrips(QorNepFace* iFace, int iLevel, QorNepVisuArray<int>& oStrips,
                                       int& oNbStrips, QorNepVisuArray<int>& oStripLengths) {
  oNbStrips = 0;
  if (!iFace || iLevel < 1) return kFailed;
  const bool quad = iFace->IsQuad() != 0;
  const int n = GridSide(quad, iLevel);
  const int blocks = quad ? 1 : 3;
  const int nbStrips = blocks * (n - 1);
  if (!oStrips.Reserve(2LL * n * nbStrips) || !oStripLengths.Reserve(nbStrips)) return kFailed;
  int* out = oStrips.Data();
  int strip = 0;
  for (int d = 0; d < blocks; ++d) {
    const int block = d * n * n;
    for (int r = 0; r + 1 < n; ++r) {
      for (int c = 0; c < n; ++c) {
        *out++ = 3 * (block + r * n + c);
        *out++ = 3 * (block + (r + 1) * n + c);
      }
      oStripLengths[strip++] = 2 * n;
    }
  }
  oNbStrips = nbStrips;
  return kDone;
}

int QorNepVisuFaceSampler::BuildTriangles(QorNepFace* iFace, QorNepVisuArray<int>& oTriangles, int& oNbTriangles) {
  oNbTriangles = 0;
  if (!iFace) return kFailed;
  static const int kQuad[6] = {0, 6, 3, 3, 6, 9};
  static const int kTriangle[3] = {0, 6, 3};
  const bool quad = iFace->IsQuad() != 0;
  const int count = quad ? 2 : 1;
  if (!oTriangles.Reserve(3 * count)) return kFailed;
  std::copy(quad ? kQuad : kTriangle, (quad ? kQuad : kTriangle) + 3 * count, oTriangles.Data());
  oNbTriangles = count;
  return kDone;
}
