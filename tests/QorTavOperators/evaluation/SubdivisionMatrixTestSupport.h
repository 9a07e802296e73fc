#ifndef SUBDIVISIONMATRIXTESTSUPPORT_H
#define SUBDIVISIONMATRIXTESTSUPPORT_H

// Fixtures of the subdivision matrix suites: patches round a vertex of any
// valence, grids with bumps, creases and weights, and the check that a row
// times the control points gives the kernel's own refined point.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepList.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavSubdivisionMatrixOperator.h"
#include "QorTestMeshes.h"

namespace matrixtest {

using qortest::MeshPtr;
using qortest::Point;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTolerance = 1e-12;

struct MatrixDeleter {
  void operator()(QorTavSubdivisionMatrixOperator* iOperator) const { delete iOperator; }
};
using MatrixPtr = std::unique_ptr<QorTavSubdivisionMatrixOperator, MatrixDeleter>;

inline QorListPtrQorNepFace FaceList(const std::vector<QorNepFace*>& iFaces) {
  QorListPtrQorNepFace list;
  for (QorNepFace* face : iFaces) list.Append(face);
  return list;
}

// An operator on those faces at that level, run; null (with a failure
// recorded) when any step fails.
inline MatrixPtr MakeMatrix(const std::vector<QorNepFace*>& iFaces, int iLevel) {
  MatrixPtr matrix(QorTavCreateSubdivisionMatrixOperator());
  if (!matrix) {
    ADD_FAILURE() << "no operator";
    return nullptr;
  }
  matrix->SetLevel(iLevel);
  const QorListPtrQorNepFace list = FaceList(iFaces);
  const QorNepDiag set = matrix->SetFaces(&list);
  const QorNepDiag run = set == QorNepDiag::Success ? matrix->Run() : set;
  if (run != QorNepDiag::Success) {
    ADD_FAILURE() << "SetFaces / Run: " << ToString(run);
    return nullptr;
  }
  return matrix;
}

inline QorListPtrQorNepVertex ControlVertices(QorTavSubdivisionMatrixOperator& iMatrix) {
  QorListPtrQorNepVertex controls;
  EXPECT_EQ(QorNepDiag::Success, iMatrix.GetControlVertices(controls));
  return controls;
}

// The weight of a control vertex in a row (0 for a vertex outside the patch).
inline double WeightOf(const double* iRow, const QorListPtrQorNepVertex& iControls, const QorNepVertex* iVertex) {
  const int column = iControls.Locate(iVertex);
  return column ? iRow[column - 1] : 0.0;
}

// A row against the point it must give: the weights sum to 1 and, when
// asked, each lies in [0, 1]; the weighted control points are the point.
inline ::testing::AssertionResult RowGives(const double* iRow, const QorListPtrQorNepVertex& iControls,
                                           const double* iExpected, bool iBounded) {
  if (!iRow) return ::testing::AssertionFailure() << "no row";
  if (!iExpected) return ::testing::AssertionFailure() << "the kernel gives no point";
  double sum = 0.0, point[3] = {0.0, 0.0, 0.0};
  for (int k = 1; k <= iControls.Size(); ++k) {
    const double w = iRow[k - 1];
    if (!std::isfinite(w)) return ::testing::AssertionFailure() << "weight " << k << " is " << w;
    if (iBounded && (w < -kTolerance || w > 1.0 + kTolerance))
      return ::testing::AssertionFailure() << "weight " << k << " is " << w;
    sum += w;
    const double* c = iControls[k]->GetCoordinates();
    for (int i = 0; i < 3; ++i) point[i] += w * c[i];
  }
  if (std::fabs(sum - 1.0) > kTolerance) return ::testing::AssertionFailure() << "weights sum to " << sum;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(point[i] - iExpected[i]) > kTolerance)
      return ::testing::AssertionFailure() << "(" << point[0] << ", " << point[1] << ", " << point[2]
                                           << ") instead of (" << iExpected[0] << ", " << iExpected[1] << ", "
                                           << iExpected[2] << "), off by " << point[i] - iExpected[i];
  return ::testing::AssertionSuccess();
}

// Every vertex, edge point and face grid point of the faces at the level:
// the operator's row times the control points is the kernel's point. Faces
// of five or more sides are checked through their vertices and edges only.
inline void ExpectKernelPointsOf(QorTavSubdivisionMatrixOperator* iMatrix, const std::vector<QorNepFace*>& iFaces,
                                 int iLevel, bool iBounded, const std::string& iWhat) {
  QorTavSubdivisionMatrixOperator* matrix = iMatrix;
  const QorListPtrQorNepVertex controls = ControlVertices(*matrix);
  const std::string where = iWhat + " level " + std::to_string(iLevel);
  for (QorNepFace* face : iFaces)
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      QorNepVertex* vertex = face->GetVertex(k);
      double* row = nullptr;
      ASSERT_EQ(QorNepDiag::Success, matrix->GetVertexWeights(vertex, row)) << where;
      ASSERT_TRUE(RowGives(row, controls, vertex->GetPoint(iLevel), iBounded)) << where << " vertex " << k;
      QorNepEdge* edge = face->GetEdge(k);
      for (int i = 0; i <= 1 << iLevel; ++i) {
        ASSERT_EQ(QorNepDiag::Success, matrix->GetEdgeWeights(edge, i, row)) << where;
        ASSERT_TRUE(RowGives(row, controls, edge->GetPoint(i, iLevel), iBounded))
            << where << " side " << k << " point " << i;
      }
    }
  for (QorNepFace* face : iFaces) {
    const int sides = face->GetNbEdges();
    if (sides != 3 && sides != 4) continue;
    const int first = sides == 4 ? 0 : 1, last = sides == 4 ? 0 : 3;
    const int n = sides == 4 ? 1 << iLevel : 1 << (iLevel - 1);
    for (int daughter = first; daughter <= last; ++daughter)
      for (int u = 0; u <= n; ++u)
        for (int v = 0; v <= n; ++v) {
          double* row = nullptr;
          ASSERT_EQ(QorNepDiag::Success, matrix->GetFaceWeights(face, u, v, row, daughter)) << where;
          ASSERT_TRUE(RowGives(row, controls, face->GetPoint(u, v, iLevel, daughter), iBounded))
              << where << " face " << face->GetTag() << " son " << daughter << " (" << u << ", " << v << ")";
        }
  }
}

inline void ExpectKernelPoints(const std::vector<QorNepFace*>& iFaces, int iLevel, bool iBounded,
                               const std::string& iWhat) {
  MatrixPtr matrix = MakeMatrix(iFaces, iLevel);
  ASSERT_TRUE(matrix) << iWhat;
  ExpectKernelPointsOf(matrix.get(), iFaces, iLevel, iBounded, iWhat);
}

// Moves every vertex off its plane and off its lattice a little, so that
// no weight can hide behind a symmetry of the positions.
inline void Bump(QorNepMesh* iMesh) {
  for (QorNepVertex* vertex : qortest::Vertices(iMesh)) {
    const double* c = vertex->GetCoordinates();
    const double xyz[3] = {c[0] + 0.05 * std::sin(2.1 * c[1] + 0.3), c[1] + 0.04 * std::cos(1.7 * c[0]),
                           c[2] + 0.2 * std::sin(1.3 * c[0] + 0.9 * c[1]) + 0.1 * std::cos(0.7 * c[1])};
    vertex->SetCoordinates(xyz);
  }
}

// A bumped grid of iCols x iRows quads (vertex (i, j) is number
// j (iCols + 1) + i, face (i, j) number j iCols + i).
inline MeshPtr MakeBumpedGrid(int iCols, int iRows) {
  MeshPtr mesh = qortest::MakeGrid(iCols, iRows);
  Bump(mesh.get());
  return mesh;
}

inline QorNepVertex* GridVertex(const QorNepMesh* iMesh, int iCols, int i, int j) {
  return qortest::Vertices(iMesh)[static_cast<std::size_t>(j * (iCols + 1) + i)];
}

inline QorNepFace* GridFace(const QorNepMesh* iMesh, int iCols, int i, int j) {
  return qortest::Faces(iMesh)[static_cast<std::size_t>(j * iCols + i)];
}

inline QorNepEdge* GridEdge(QorNepMesh* iMesh, int iCols, int i0, int j0, int i1, int j1) {
  return iMesh->GetEdge(GridVertex(iMesh, iCols, i0, j0), GridVertex(iMesh, iCols, i1, j1));
}

// A disc round a centre vertex (number 0) of the given valence: an inner
// ring of quads (centre, a_k, b_k, a_(k+1)) or triangles (centre, a_k,
// a_(k+1)), then an outer ring of quads that makes every inner vertex
// interior (the a_k of valence 4, the b_k of valence 3). Inner faces come
// first, face k of the inner ring being number k; iOmitted inner faces are
// left out (the outer ring stays). Bumped.
inline MeshPtr MakeStar(int iValence, bool iTriangles, const std::vector<int>& iOmitted = {}) {
  std::vector<Point> points{{0.0, 0.0, 0.3}};
  const int n = iValence;
  for (int k = 0; k < n; ++k) {
    const double t = 2 * kPi * k / n;
    points.push_back({std::cos(t), std::sin(t), 0.1 * std::sin(2 * t)});
  }
  if (!iTriangles)
    for (int k = 0; k < n; ++k) {
      const double t = 2 * kPi * (k + 0.5) / n;
      points.push_back({1.4 * std::cos(t), 1.4 * std::sin(t), 0.05 + 0.03 * k});
    }
  std::vector<std::vector<int>> faces;
  std::vector<int> rim;  // the inner ring's outer boundary, turning with the faces
  for (int k = 0; k < n; ++k) {
    const int a = 1 + k, next = 1 + (k + 1) % n;
    bool omitted = false;
    for (int o : iOmitted) omitted = omitted || o == k;
    if (iTriangles) {
      if (!omitted) faces.push_back({0, a, next});
      rim.push_back(a);
    } else {
      const int b = 1 + n + k;
      if (!omitted) faces.push_back({0, a, b, next});
      rim.push_back(a);
      rim.push_back(b);
    }
  }
  const int base = static_cast<int>(points.size());
  const int m = static_cast<int>(rim.size());
  for (int i = 0; i < m; ++i) {
    const Point& p = points[static_cast<std::size_t>(rim[static_cast<std::size_t>(i)])];
    const double r = std::hypot(p[0], p[1]);
    points.push_back({2.3 * p[0] / r, 2.3 * p[1] / r, -0.1 * (i % 3)});
  }
  for (int i = 0; i < m; ++i) {
    const int j = (i + 1) % m;
    faces.push_back({rim[static_cast<std::size_t>(i)], base + i, base + j, rim[static_cast<std::size_t>(j)]});
  }
  MeshPtr mesh = qortest::BuildMesh(points, faces);
  Bump(mesh.get());
  return mesh;
}

}  // namespace matrixtest

#endif
