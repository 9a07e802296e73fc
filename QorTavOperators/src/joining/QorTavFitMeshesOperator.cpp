// The fit-meshes operator: the target face's grid moved onto cubic patches
// through the reference face's limit samples, by details.
#include "QorTavFitMeshesOperator.h"

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavGeometryFunctions.h"
#include "QorTavLimitPointOperator.h"
#include "framework/QorTavNoThrow.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// The margin of the face's parameter square, and the small values of the
// corner inversion.
const double kMargin = 0.0001;
const double kSmall = 0.0001;

const int kLowestLevel = 1;
const int kHighestTargetLevel = 10;
const int kHighestSampleLevel = 12;

struct Vec {
  double x, y, z;
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec FromArray(const double* p) { return {p[0], p[1], p[2]}; }

// The parameters (s, t) of point X in the bilinear frame
// X(s, t) = P1 + s e + t f + s t g of the reference face. Eliminating t in a
// coordinate plane (j, k) leaves a s^2 + b s + c = 0; the plane whose a + b
// is largest is used. False when the point has no parameters there.
bool InvertBilinear(const Vec iCorners[4], Vec iX, double& oS, double& oT) {
  const Vec e = iCorners[1] - iCorners[0];
  const Vec f = iCorners[3] - iCorners[0];
  const Vec g = iCorners[0] - iCorners[1] + iCorners[2] - iCorners[3];
  const Vec q = iX - iCorners[0];
  const int planes[3][2] = {{1, 2}, {0, 1}, {2, 0}};
  double a = 0, b = 0, c = 0;
  for (int p = 0; p < 3; ++p) {
    const int j = planes[p][0], k = planes[p][1];
    const double pa = e[k] * g[j] - e[j] * g[k];
    const double pb = q[j] * g[k] - q[k] * g[j] + e[k] * f[j] - e[j] * f[k];
    const double pc = q[j] * f[k] - q[k] * f[j];
    if (p == 0 || std::abs(pa + pb) > std::abs(a + b)) {
      a = pa;
      b = pb;
      c = pc;
    }
  }
  int order[3] = {0, 1, 2};
  double s;
  if (std::abs(a) >= kSmall) {
    const double d = b * b - 4 * a * c;
    if (d < 0) return false;
    s = (std::sqrt(d) - b) / (2 * a);
    if (s < -kSmall || s > 1.0 + kSmall) s = (-b - std::sqrt(d)) / (2 * a);
  } else if (b != 0.0) {
    s = -c / b;
    order[0] = 1;
    order[1] = 0;
  } else {
    return false;
  }
  // t along the segment from A (on side 1) to B (on side 3) at s.
  const Vec lowSide = iCorners[0] + s * (iCorners[1] - iCorners[0]);
  const Vec highSide = iCorners[3] + s * (iCorners[2] - iCorners[3]);
  const Vec across = highSide - lowSide;
  for (const int axis : order)
    if (std::abs(across[axis]) > kSmall) {
      oS = s;
      oT = (iX[axis] - lowSide[axis]) / across[axis];
      return std::isfinite(oS) && std::isfinite(oT);
    }
  return false;
}

// A coordinate of the sample grid (0..n): the cell it falls in and the
// fraction past the cell's lower line. A value within the margin of a line
// snaps onto it; the last line belongs to the last cell.
void Locate(double iX, int iN, int& oCell, double& oFraction) {
  if (iX < 0.0) iX = 0.0;
  if (iX > iN) iX = iN;
  const double line = std::floor(iX + 0.5);
  if (std::abs(iX - line) <= kMargin) {
    oCell = static_cast<int>(line);
    oFraction = 0.0;
  } else {
    oCell = static_cast<int>(std::floor(iX));
    oFraction = iX - oCell;
  }
  if (oCell >= iN) {
    oCell = iN - 1;
    oFraction = 1.0;
  }
}

// The point next to corner A on its edge towards B: a third of the way,
// pulled into A's tangent plane.
Vec EdgePoint(Vec iA, Vec iNormalA, Vec iB) {
  const Vec along = iB - iA;
  return (1.0 / 3.0) * (2.0 * iA + iB - Dot(along, iNormalA) * iNormalA);
}

// The interior point of the cubic net at a corner: q from its two edge
// points and the two across, pushed away from the corner's weighted mean w.
Vec InteriorPoint(Vec iEdge1, Vec iEdge2, Vec iFar1, Vec iFar2, Vec iCorner, Vec iNext1, Vec iNext2, Vec iOpposite) {
  const Vec q = (1.0 / 6.0) * (2.0 * iEdge1 + 2.0 * iEdge2 + iFar1 + iFar2);
  const Vec w = (1.0 / 9.0) * (4.0 * iCorner + 2.0 * iNext1 + 2.0 * iNext2 + iOpposite);
  return q + 0.5 * (q - w);
}

double Bernstein(int iP, double iX) {
  const double y = 1.0 - iX;
  switch (iP) {
    case 0:
      return y * y * y;
    case 1:
      return 3 * iX * y * y;
    case 2:
      return 3 * iX * iX * y;
    default:
      return iX * iX * iX;
  }
}

// The cubic patch over one sample cell with corners C00, C10, C01, C11 and
// unit normals N00..N11, at fractions (fa, fb); p runs along the first grid
// index and q along the second.
Vec EvaluatePatch(const Vec iC[2][2], const Vec iN[2][2], double iFa, double iFb) {
  Vec b[4][4];
  const Vec &c00 = iC[0][0], &c10 = iC[1][0], &c01 = iC[0][1], &c11 = iC[1][1];
  b[0][0] = c00;
  b[3][0] = c10;
  b[0][3] = c01;
  b[3][3] = c11;
  b[1][0] = EdgePoint(c00, iN[0][0], c10);
  b[2][0] = EdgePoint(c10, iN[1][0], c00);
  b[0][1] = EdgePoint(c00, iN[0][0], c01);
  b[0][2] = EdgePoint(c01, iN[0][1], c00);
  b[3][1] = EdgePoint(c10, iN[1][0], c11);
  b[3][2] = EdgePoint(c11, iN[1][1], c10);
  b[1][3] = EdgePoint(c01, iN[0][1], c11);
  b[2][3] = EdgePoint(c11, iN[1][1], c01);
  b[1][1] = InteriorPoint(b[1][0], b[0][1], b[1][3], b[3][1], c00, c10, c01, c11);
  b[2][1] = InteriorPoint(b[2][0], b[3][1], b[2][3], b[0][1], c10, c00, c11, c01);
  b[2][2] = InteriorPoint(b[2][3], b[3][2], b[2][0], b[0][2], c11, c10, c01, c00);
  b[1][2] = InteriorPoint(b[1][3], b[0][2], b[1][0], b[3][2], c01, c11, c00, c10);
  Vec y = {0, 0, 0};
  for (int p = 0; p < 4; ++p)
    for (int q = 0; q < 4; ++q) y = y + (Bernstein(p, iFa) * Bernstein(q, iFb)) * b[p][q];
  return y;
}

bool CornersOf(const QorNepFace* iFace, Vec oCorners[4]) {
  for (int k = 0; k < 4; ++k) {
    const QorNepVertex* v = iFace->GetVertex(k + 1);
    if (!v || !v->GetCoordinates()) return false;
    oCorners[k] = FromArray(v->GetCoordinates());
  }
  return true;
}

}  // namespace

QorTavFitMeshesOperator::QorTavFitMeshesOperator(QorNepMesh* iReference, QorNepMesh* iTarget, int iLevel)
    : _RefMesh(iReference),
      _TargetMesh(iTarget),
      _Level(iLevel),
      _LevelForMappingOnRefMesh(iLevel + 2),
      _InNeighbourStep(0),
      _Complete(true) {}

QorTavFitMeshesOperator::QorTavFitMeshesOperator(const QorTavFitMeshesOperator& iOther)
    : _RefMesh(iOther._RefMesh),
      _TargetMesh(iOther._TargetMesh),
      _Level(iOther._Level),
      _LevelForMappingOnRefMesh(iOther._LevelForMappingOnRefMesh),
      _InNeighbourStep(iOther._InNeighbourStep),
      _ListTagOldFace(iOther._ListTagOldFace),
      _ListTagNewFace(iOther._ListTagNewFace),
      _Complete(iOther._Complete && _ListTagOldFace.Size() == iOther._ListTagOldFace.Size() &&
                _ListTagNewFace.Size() == iOther._ListTagNewFace.Size()) {}

QorTavFitMeshesOperator& QorTavFitMeshesOperator::operator=(const QorTavFitMeshesOperator& iOther) {
  if (this == &iOther) return *this;
  _RefMesh = iOther._RefMesh;
  _TargetMesh = iOther._TargetMesh;
  _Level = iOther._Level;
  _LevelForMappingOnRefMesh = iOther._LevelForMappingOnRefMesh;
  _InNeighbourStep = iOther._InNeighbourStep;
  SetListTagOldFace(const_cast<QorRawCollint&>(iOther._ListTagOldFace));
  SetListTagNewFace(const_cast<QorRawCollint&>(iOther._ListTagNewFace));
  _Complete = _Complete && iOther._Complete;
  return *this;
}

QorTavFitMeshesOperator::~QorTavFitMeshesOperator() {
  _RefMesh = nullptr;
  _TargetMesh = nullptr;
  _Level = 0;
  _ListTagOldFace.RemoveAll(QorCollec::FreeMemory);
  _ListTagNewFace.RemoveAll(QorCollec::FreeMemory);
}

// An assignment that cannot get its storage leaves the list as it was; the
// run then refuses the operator rather than pair the wrong faces.
void QorTavFitMeshesOperator::SetListTagOldFace(QorRawCollint& iTags) {
  _ListTagOldFace = iTags;
  if (_ListTagOldFace.Size() != iTags.Size()) _Complete = false;
}

void QorTavFitMeshesOperator::SetListTagNewFace(QorRawCollint& iTags) {
  _ListTagNewFace = iTags;
  if (_ListTagNewFace.Size() != iTags.Size()) _Complete = false;
}

QorNepDiag QorTavFitMeshesOperator::Run() {
  return QorTavNoThrow([this] { return RunPairs(); });
}

QorNepDiag QorTavFitMeshesOperator::RunPairs() {
  if (!_RefMesh || !_TargetMesh) return QorNepDiag::NullInputMesh;
  if (!_Complete) return QorNepDiag::NullObject;
  const int n = _ListTagOldFace.Size();
  if (_ListTagNewFace.Size() != n) return QorNepDiag::InvalidCount;
  if (_Level < kLowestLevel || _Level > kHighestTargetLevel || _LevelForMappingOnRefMesh < kLowestLevel ||
      _LevelForMappingOnRefMesh > kHighestSampleLevel)
    return QorNepDiag::InvalidLevel;
  if (_TargetMesh->IsDetailsInLocalFrame()) return QorNepDiag::DetailsNotConvertible;

  std::vector<QorNepFace*> references(static_cast<std::size_t>(n)), targets(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    QorNepFace* reference = _RefMesh->GetFaceFromTag(static_cast<unsigned int>(_ListTagOldFace[i]));
    QorNepFace* target = _TargetMesh->GetFaceFromTag(static_cast<unsigned int>(_ListTagNewFace[i]));
    if (!reference || !target) return QorNepDiag::NullFace;
    if (reference->GetNbEdges() != 4 || target->GetNbEdges() != 4) return QorNepDiag::FaceNotQuad;
    Vec corners[4];
    if (!CornersOf(reference, corners) || !CornersOf(target, corners)) return QorNepDiag::NullVertex;
    references[static_cast<std::size_t>(i - 1)] = reference;
    targets[static_cast<std::size_t>(i - 1)] = target;
  }
  for (std::size_t k = 0; k < references.size(); ++k) {
    const QorNepDiag diag = MappingAjtDetail(references[k], targets[k]);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavFitMeshesOperator::MappingAjtDetail(QorNepFace* iReference, QorNepFace* iTarget) {
  if (!iReference || !iTarget) return QorNepDiag::NullInputFace;
  if (iReference->GetNbEdges() != 4) return QorNepDiag::FaceNotQuad;
  Vec reference[4], target[4];
  if (!CornersOf(iReference, reference) || !CornersOf(iTarget, target)) return QorNepDiag::NullVertex;

  // The target's corners in the reference face's frame.
  double s[4], t[4];
  for (int k = 0; k < 4; ++k)
    if (!InvertBilinear(reference, target[k], s[k], t[k])) return QorNepDiag::DegenerateGeometry;

  // The reference samples: limit points and normals on the level-M grid.
  const int m = 1 << _LevelForMappingOnRefMesh;
  const int side = m + 1;
  int nbSamples = side * side;
  std::vector<double> limit(static_cast<std::size_t>(3 * nbSamples));
  std::vector<QorMathPoint> levelPoints(static_cast<std::size_t>(nbSamples));
  std::vector<QorMathVector> normals(static_cast<std::size_t>(nbSamples));
  QorTavLimitPointOperator sampler(iReference, limit.data(), 3 * nbSamples, _LevelForMappingOnRefMesh, 0);
  if (sampler.Run() != QorNepDiag::Success ||
      PointsAndNormalsOfFace(iReference, levelPoints.data(), normals.data(), nbSamples, _LevelForMappingOnRefMesh,
                             0) != 0)
    return QorNepDiag::InvalidSubdivisionData;
  const auto sample = [&](int a, int b) { return FromArray(&limit[static_cast<std::size_t>(3 * (a * side + b))]); };
  const auto normal = [&](int a, int b) {
    const QorMathVector& v = normals[static_cast<std::size_t>(a * side + b)];
    return Vec{v.X(), v.Y(), v.Z()};
  };

  const int n = 1 << _Level;
  bool outside = false;
  double lastU = 0.0, lastV = 0.0, firstOutU = 0.0, firstOutV = 0.0;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const double u = double(i) / n, v = double(j) / n;
      const double uu = ((1 - u) * s[0] + u * s[1]) * (1 - v) + ((1 - u) * s[3] + u * s[2]) * v;
      const double vv = ((1 - u) * t[0] + u * t[1]) * (1 - v) + ((1 - u) * t[3] + u * t[2]) * v;
      lastU = uu;
      lastV = vv;
      if (uu < -kMargin || uu > 1.0 + kMargin || vv < -kMargin || vv > 1.0 + kMargin) {
        if (!outside) {
          firstOutU = uu;
          firstOutV = vv;
        }
        outside = true;
        continue;
      }
      int a, b;
      double fa, fb;
      Locate(uu * m, m, a, fa);
      Locate(vv * m, m, b, fb);
      const Vec corners[2][2] = {{sample(a, b), sample(a, b + 1)}, {sample(a + 1, b), sample(a + 1, b + 1)}};
      const Vec cornerNormals[2][2] = {{normal(a, b), normal(a, b + 1)}, {normal(a + 1, b), normal(a + 1, b + 1)}};
      const Vec y = EvaluatePatch(corners, cornerNormals, fa, fb);
      const double* point = iTarget->GetPoint(i, j, _Level, 0);
      if (!point) return QorNepDiag::Failed;
      Vec detail = y - FromArray(point);
      if (const double* existing = iTarget->GetDetail(i, j, _Level, 0)) detail = detail + FromArray(existing);
      const double vector[3] = {detail.x, detail.y, detail.z};
      if (iTarget->SetDetail(i, j, _Level, vector, 0) != 0) return QorNepDiag::Failed;
    }

  if (outside && !_InNeighbourStep) {
    // The side of the reference face that the last grid point overhangs;
    // when the last point lies inside, the side the first point left out
    // overhangs.
    const auto sideOf = [](double iU, double iV) {
      if (iU < 0.0) return 4;
      if (iU > 1.0) return 2;
      if (iV < 0.0) return 1;
      if (iV > 1.0) return 3;
      return 0;
    };
    int across = sideOf(lastU, lastV);
    if (!across) across = sideOf(firstOutU, firstOutV);
    QorNepFace* neighbour = across ? iReference->GetAdjacentFace(across) : nullptr;
    if (!neighbour) return QorNepDiag::NullInputFace;
    _InNeighbourStep = 1;
    const QorNepDiag diag = MappingAjtDetail(neighbour, iTarget);
    _InNeighbourStep = 0;
    return diag;
  }
  return QorNepDiag::Success;
}
