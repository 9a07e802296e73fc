#ifndef MULTIEVALUATORTESTSUPPORT_H
#define MULTIEVALUATORTESTSUPPORT_H

// Fixtures and helpers of the evaluator and vertex-normal suites: meshes
// with known limit surfaces and one-call evaluations.

#include "QorMathDirection2D.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavEvalResult.h"
#include "QorTavMultiEvaluator.h"
#include "QorTestMeshes.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace evaltest {

using qortest::MeshPtr;
using qortest::Point;

constexpr double kPi = 3.14159265358979323846;

struct EvaluatorDeleter {
  void operator()(QorTavMultiEvaluator* iEvaluator) const { delete iEvaluator; }
};
using EvaluatorPtr = std::unique_ptr<QorTavMultiEvaluator, EvaluatorDeleter>;

inline EvaluatorPtr MakeEvaluator(unsigned int iMask) {
  QorTavEvalCommand command;
  command.Reset();
  for (int bit = 0; bit < 6; ++bit) {
    if (!(iMask & (1u << bit))) continue;
    switch (bit) {
      case 0: command.OrderEvalPoint(); break;
      case 1: command.OrderEvalFirstDeriv(); break;
      case 2: command.OrderEvalNormal(); break;
      case 3: command.OrderEvalSecondDeriv(); break;
      case 4: command.OrderEvalPrincipalCurvatures(); break;
      default: command.OrderEvalThirdDeriv(); break;
    }
  }
  return EvaluatorPtr(QorTavCreateMultiEvaluator(command));
}

// Everything one evaluation gave.
struct Sample {
  QorNepDiag _Diag = QorNepDiag::Success;
  QorMathPoint _Point;
  QorMathVector _Du, _Dv, _Normal, _Duu, _Duv, _Dvv;
  double _Curvatures[4] = {0, 0, 0, 0};
  QorMathDirection2D _Directions[2];
};

inline Sample Evaluate(QorTavMultiEvaluator& ioEvaluator, QorNepFace* iFace, int iLevel, int iU, int iV,
                       int iDaughter = 0) {
  QorTavEvalResult result;
  Sample sample;
  sample._Diag = ioEvaluator.Eval(QorTavEvalLocation(iFace, iLevel, iU, iV, iDaughter), result);
  result.GetPoint(sample._Point);
  result.GetFirstDerivU(sample._Du);
  result.GetFirstDerivV(sample._Dv);
  result.GetNormal(sample._Normal);
  result.GetSecondDerivU2(sample._Duu);
  result.GetSecondDerivUV(sample._Duv);
  result.GetSecondDerivV2(sample._Dvv);
  result.GetPrincipalCurvatures(sample._Directions, sample._Curvatures);
  return sample;
}

inline QorMathVector Vec(const QorMathPoint& iPoint) { return QorMathVector(iPoint.X(), iPoint.Y(), iPoint.Z()); }
inline QorMathVector Vec(const double* iPoint) { return QorMathVector(iPoint[0], iPoint[1], iPoint[2]); }
inline double Distance(const QorMathPoint& iA, const QorMathPoint& iB) { return (iA - iB).Norm(); }
inline double Distance(const QorMathVector& iA, const QorMathVector& iB) { return (iA - iB).Norm(); }
inline double Angle(const QorMathVector& iA, const QorMathVector& iB) { return iA.GetAngleTo(iB); }
inline QorMathVector Unit(QorMathVector iVector) {
  iVector.Normalize();
  return iVector;
}

// One grid point of a face: (u, v) of the grid or of son quad d.
struct GridPoint {
  int _U, _V, _Daughter;
};

// Every grid point of a quad (daughter 0) or of the three son quads of a
// triangle at the level.
inline std::vector<GridPoint> GridPoints(const QorNepFace* iFace, int iLevel) {
  std::vector<GridPoint> points;
  if (iFace->IsQuad()) {
    const int n = 1 << iLevel;
    for (int u = 0; u <= n; ++u)
      for (int v = 0; v <= n; ++v) points.push_back({u, v, 0});
  } else {
    const int h = 1 << (iLevel - 1);
    for (int d = 1; d <= 3; ++d)
      for (int u = 0; u <= h; ++u)
        for (int v = 0; v <= h; ++v) points.push_back({u, v, d});
  }
  return points;
}

// A cols x rows grid of quads with corners at iOrigin + i iA + j iB and
// z = iHeight(x, y) added; the corner list of face k starts iRotation(k)
// places further round, so that faces see the grid in every frame.
inline MeshPtr MakeSheet(int iCols, int iRows, const Point& iOrigin, const Point& iA, const Point& iB,
                         const std::function<double(double, double)>& iHeight = nullptr,
                         const std::function<int(int)>& iRotation = nullptr) {
  std::vector<Point> points;
  for (int j = 0; j <= iRows; ++j)
    for (int i = 0; i <= iCols; ++i) {
      Point p = {iOrigin[0] + i * iA[0] + j * iB[0], iOrigin[1] + i * iA[1] + j * iB[1],
                 iOrigin[2] + i * iA[2] + j * iB[2]};
      if (iHeight) p[2] += iHeight(p[0], p[1]);
      points.push_back(p);
    }
  std::vector<std::vector<int>> faces;
  const int w = iCols + 1;
  for (int j = 0; j < iRows; ++j)
    for (int i = 0; i < iCols; ++i) {
      std::vector<int> corners = {j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i};
      const int turn = iRotation ? iRotation(static_cast<int>(faces.size())) % 4 : 0;
      std::vector<int> turned;
      for (int k = 0; k < 4; ++k) turned.push_back(corners[(k + turn) % 4]);
      faces.push_back(turned);
    }
  return qortest::BuildMesh(points, faces);
}

// The cube with every corner moved by a fixed, uneven amount, so that no
// symmetry hides a wrong mask.
inline MeshPtr MakeUnevenCube() {
  const std::vector<Point> points = {{-1.1, -0.9, -1.0}, {1.0, -1.2, -0.8}, {1.3, 1.0, -1.1}, {-0.8, 1.1, -0.9},
                                     {-1.0, -1.1, 1.2},  {0.9, -0.8, 1.0},  {1.1, 1.2, 0.7},  {-1.2, 0.9, 1.1}};
  const std::vector<std::vector<int>> faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                               {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  return qortest::BuildMesh(points, faces);
}

// An open cap of five quads around a centre of valence 5 (the centre, the
// middles of a pentagon's sides and its corners), lifted unevenly.
inline MeshPtr MakeValenceFiveCap() {
  std::vector<Point> points = {{0.05, -0.03, 0.6}};
  for (int k = 0; k < 5; ++k) {
    const double a = 2 * kPi * k / 5, b = 2 * kPi * (k + 0.5) / 5;
    points.push_back({std::cos(a), std::sin(a), 0.25 + 0.05 * k});           // 1 + 2k: middle of a side
    points.push_back({1.6 * std::cos(b), 1.6 * std::sin(b), -0.1 * (k % 2)});  // 2 + 2k: corner
  }
  std::vector<std::vector<int>> faces;
  for (int k = 0; k < 5; ++k) faces.push_back({0, 1 + 2 * k, 2 + 2 * k, 1 + 2 * ((k + 1) % 5)});
  return qortest::BuildMesh(points, faces);
}

// An open tube of iAround x iAlong quads round the z axis, radius 1, rows
// iStep apart.
inline MeshPtr MakeTube(int iAround, int iAlong, double iStep) {
  std::vector<Point> points;
  for (int j = 0; j <= iAlong; ++j)
    for (int i = 0; i < iAround; ++i) {
      const double a = 2 * kPi * i / iAround;
      points.push_back({std::cos(a), std::sin(a), j * iStep});
    }
  std::vector<std::vector<int>> faces;
  for (int j = 0; j < iAlong; ++j)
    for (int i = 0; i < iAround; ++i) {
      const int i1 = (i + 1) % iAround;
      faces.push_back({j * iAround + i, j * iAround + i1, (j + 1) * iAround + i1, (j + 1) * iAround + i});
    }
  return qortest::BuildMesh(points, faces);
}

// The cube refined to iLevel by the kernel, rebuilt as a mesh of its own
// from the level points and projected onto the sphere of radius iRadius.
inline MeshPtr MakeSphere(int iLevel, double iRadius) {
  MeshPtr cube = qortest::MakeCube();
  const int n = 1 << iLevel;
  std::map<std::array<long long, 3>, int> index;
  std::vector<Point> points;
  std::vector<std::vector<int>> faces;
  for (QorNepFace* face : qortest::Faces(cube.get())) {
    std::vector<int> grid((n + 1) * (n + 1));
    for (int u = 0; u <= n; ++u)
      for (int v = 0; v <= n; ++v) {
        const double* p = face->GetPoint(u, v, iLevel, 0);
        const std::array<long long, 3> key = {std::llround(p[0] * 1e9), std::llround(p[1] * 1e9),
                                              std::llround(p[2] * 1e9)};
        auto found = index.find(key);
        if (found == index.end()) {
          const double norm = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
          found = index.emplace(key, static_cast<int>(points.size())).first;
          points.push_back({p[0] * iRadius / norm, p[1] * iRadius / norm, p[2] * iRadius / norm});
        }
        grid[u * (n + 1) + v] = found->second;
      }
    for (int u = 0; u < n; ++u)
      for (int v = 0; v < n; ++v)
        faces.push_back({grid[u * (n + 1) + v], grid[(u + 1) * (n + 1) + v], grid[(u + 1) * (n + 1) + v + 1],
                         grid[u * (n + 1) + v + 1]});
  }
  return qortest::BuildMesh(points, faces);
}

// A closed triangular prism: two triangles and three quads, uneven.
inline MeshPtr MakeTriangularPrism() {
  const std::vector<Point> points = {{0.0, 0.0, 0.0}, {2.0, 0.1, -0.1}, {0.9, 1.8, 0.2},
                                     {0.1, -0.1, 1.9}, {2.1, 0.0, 2.2}, {1.0, 1.7, 2.0}};
  const std::vector<std::vector<int>> faces = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
  return qortest::BuildMesh(points, faces);
}

// The corner position (u, v) of vertex k (1..4) of a quad at level L.
inline void QuadCorner(int iCorner, int iLevel, int& oU, int& oV) {
  const int n = 1 << iLevel;
  static const int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  oU = kCorners[iCorner - 1][0] * n;
  oV = kCorners[iCorner - 1][1] * n;
}

}  // namespace evaltest

#endif
