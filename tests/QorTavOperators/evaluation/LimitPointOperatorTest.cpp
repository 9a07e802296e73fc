// The limit points of a face's level grid: the limit masks of the scheme
// over the kernel's level points, at regular points, along creases and
// borders and at corners, and the operator's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QorEvalTestMeshes.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavLimitPointOperator.h"
#include "QorTestMeshes.h"

// The direct limit masks are hidden inside the library; this test compiles
// their source itself to hold them against the operator's evaluated grid.
#include "../../../QorTavOperators/src/evaluation/QorTavLimitPointMasks.cpp"

using qorevaltest::FaceGrid;
using qortest::MeshPtr;

namespace {

constexpr double kTolerance = 1e-12;

std::vector<double> LimitGrid(const FaceGrid& iGrid, int iLevel, QorNepDiag& oDiag) {
  std::vector<double> points(static_cast<std::size_t>(3 * (iGrid._N + 1) * (iGrid._N + 1)), -1.0);
  QorTavLimitPointOperator limit(iGrid._Face, points.data(), static_cast<int>(points.size()), iLevel, iGrid._Daughter);
  oDiag = limit.Run();
  return points;
}

QorMathPoint At(const std::vector<double>& iPoints, int iN, int iU, int iV) {
  return QorMathPoint(&iPoints[static_cast<std::size_t>(3 * (iU * (iN + 1) + iV))]);
}

QorMathPoint Weighted(std::initializer_list<std::pair<const double*, double>> iTerms, double iDivisor) {
  double xyz[3] = {0, 0, 0};
  for (const auto& term : iTerms)
    for (int c = 0; c < 3; ++c) xyz[c] += term.second * term.first[c];
  return QorMathPoint(xyz[0] / iDivisor, xyz[1] / iDivisor, xyz[2] / iDivisor);
}

// (16, 4, 1) / 36 over a ring handed out by the kernel.
QorMathPoint RegularMask(const double* iP, const double* iEdges, const double* iFaces) {
  double xyz[3];
  for (int c = 0; c < 3; ++c) {
    xyz[c] = 16 * iP[c];
    for (int k = 0; k < 4; ++k) xyz[c] += 4 * iEdges[3 * k + c] + iFaces[3 * k + c];
    xyz[c] /= 36;
  }
  return QorMathPoint(xyz[0], xyz[1], xyz[2]);
}

// On a flat grid of unit squares every limit point is its level point: the
// regular mask, the border (crease) mask and the pinned corners all keep
// the uniform lattice, which lies in the grid's plane.
TEST(LimitPointOperator, FlatGridLimitIsTheLatticeInItsPlane) {
  MeshPtr mesh = qortest::MakeGrid(3, 2);
  for (int level = 1; level <= 3; ++level)
    for (const FaceGrid& grid : qorevaltest::GridsOf(mesh.get(), level)) {
      QorNepDiag diag = QorNepDiag::Failed;
      const std::vector<double> points = LimitGrid(grid, level, diag);
      ASSERT_EQ(QorNepDiag::Success, diag);
      const double* origin = grid._Face->GetVertex(1)->GetCoordinates();
      for (int u = 0; u <= grid._N; ++u)
        for (int v = 0; v <= grid._N; ++v) {
          const QorMathPoint expected(origin[0] + double(u) / grid._N, origin[1] + double(v) / grid._N, 0.0);
          EXPECT_TRUE(qorevaltest::NearPoint(expected, At(points, grid._N, u, v), kTolerance))
              << qorevaltest::Where(grid, level, u, v);
          EXPECT_EQ(0.0, At(points, grid._N, u, v).Z());
        }
    }
}

// A torus of regular quads: the regular mask everywhere, over the grid's
// own neighbours inside a face and over the kernel's rings elsewhere.
TEST(LimitPointOperator, RegularFaceIsTheSixteenFourOneMask) {
  MeshPtr mesh = qortest::MakeTorus(5, 4);
  for (int level = 1; level <= 3; ++level)
    for (const FaceGrid& grid : qorevaltest::GridsOf(mesh.get(), level)) {
      QorNepDiag diag = QorNepDiag::Failed;
      const std::vector<double> points = LimitGrid(grid, level, diag);
      ASSERT_EQ(QorNepDiag::Success, diag);
      const int n = grid._N;
      auto p = [&](int iU, int iV) { return grid._Face->GetPoint(iU, iV, level, 0); };
      for (int u = 0; u <= n; ++u)
        for (int v = 0; v <= n; ++v) {
          QorMathPoint expected;
          if (u > 0 && u < n && v > 0 && v < n) {
            expected = Weighted({{p(u, v), 16},
                                 {p(u + 1, v), 4},
                                 {p(u - 1, v), 4},
                                 {p(u, v + 1), 4},
                                 {p(u, v - 1), 4},
                                 {p(u + 1, v + 1), 1},
                                 {p(u + 1, v - 1), 1},
                                 {p(u - 1, v + 1), 1},
                                 {p(u - 1, v - 1), 1}},
                                36);
          } else {
            double edges[12], faces[12];
            double* e = edges;
            double* f = faces;
            int ne = 4, nf = 4;
            ASSERT_EQ(QorNepDiag::Success, grid._Face->GetOneRingOfPoints(e, ne, f, nf, level, u, v, 0, 1));
            ASSERT_EQ(4, ne);
            ASSERT_EQ(4, nf);
            expected = RegularMask(p(u, v), edges, faces);
          }
          EXPECT_TRUE(qorevaltest::NearPoint(expected, At(points, n, u, v), kTolerance))
              << qorevaltest::Where(grid, level, u, v);
        }
    }
}

// Creases of sharpness 100 and 999 inside a closed torus: points along them
// take (4 P + A + B) / 6 from the edge's own points; a vertex on a loop of
// creases (two creases, four edges) the same along the loop.
TEST(LimitPointOperator, CreasePointsTakeTheCurveMask) {
  MeshPtr mesh = qortest::MakeTorus(4, 4);
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(mesh.get());
  for (int i = 0; i < 4; ++i) mesh->GetEdge(vertices[i], vertices[(i + 1) % 4])->SetSharpness(i % 2 ? 999 : 100);
  const int level = 2;
  const int n = 1 << level;
  int creaseSides = 0;
  for (QorNepFace* face : qortest::Faces(mesh.get())) {
    QorNepDiag diag = QorNepDiag::Failed;
    const std::vector<double> points = LimitGrid({face, 0, n}, level, diag);
    ASSERT_EQ(QorNepDiag::Success, diag);
    for (int k = 1; k <= 4; ++k) {
      const QorNepEdge* edge = face->GetEdge(k);
      if (edge->GetSharpness() < 100) continue;
      ++creaseSides;
      const bool first = edge->GetFirstFace() == face;
      for (int t = 0; t <= n; ++t) {
        int u = 0, v = 0;
        switch (k) {
          case 1:
            u = t;
            v = 0;
            break;
          case 2:
            u = n;
            v = t;
            break;
          case 3:
            u = n - t;
            v = n;
            break;
          default:
            u = 0;
            v = n - t;
            break;
        }
        const int e = first ? t : n - t;
        QorMathPoint expected;
        if (e > 0 && e < n) {
          expected = Weighted(
              {{edge->GetPoint(e, level), 4}, {edge->GetPoint(e - 1, level), 1}, {edge->GetPoint(e + 1, level), 1}}, 6);
        } else {
          // The loop's vertex: its two crease neighbours are the next points
          // along the two crease edges.
          const QorNepVertex* vertex = e == 0 ? edge->GetStartVertex() : edge->GetEndVertex();
          std::vector<const double*> next;
          for (QorNepEdge* other : qortest::Edges(mesh.get()))
            if (other->GetSharpness() >= 100 && (other->GetStartVertex() == vertex || other->GetEndVertex() == vertex))
              next.push_back(other->GetPoint(other->GetStartVertex() == vertex ? 1 : n - 1, level));
          ASSERT_EQ(2u, next.size());
          expected = Weighted({{vertex->GetPoint(level, 1), 4}, {next[0], 1}, {next[1], 1}}, 6);
        }
        EXPECT_TRUE(qorevaltest::NearPoint(expected, At(points, n, u, v), kTolerance))
            << "side " << k << " point " << t;
      }
    }
  }
  EXPECT_EQ(8, creaseSides);
}

// The centre of a triangle takes (9 P + 4 sum E + sum F) / 24 over its three
// spokes and three son quads; a smooth vertex of valence n
// (n^2 P + 4 sum E + sum F) / (n (n + 5)).
TEST(LimitPointOperator, TriangleCentreAndExtraordinaryVertices) {
  MeshPtr mesh = qorevaltest::MakeOctahedron();
  const int level = 2, h = 2;
  for (QorNepFace* face : qortest::Faces(mesh.get())) {
    std::vector<std::vector<double>> sons;
    for (int d = 1; d <= 3; ++d) {
      QorNepDiag diag = QorNepDiag::Failed;
      sons.push_back(LimitGrid({face, d, h}, level, diag));
      ASSERT_EQ(QorNepDiag::Success, diag);
    }
    double edges[12], faces[12];
    double* e = edges;
    double* f = faces;
    int ne = 4, nf = 4;
    ASSERT_EQ(QorNepDiag::Success, face->GetOneRingOfPoints(e, ne, f, nf, level, 0, 0, 3, 1));
    ASSERT_EQ(3, ne);
    ASSERT_EQ(3, nf);
    const QorMathPoint centre = Weighted({{face->GetPoint(0, 0, level, 3), 9},
                                          {edges, 4},
                                          {edges + 3, 4},
                                          {edges + 6, 4},
                                          {faces, 1},
                                          {faces + 3, 1},
                                          {faces + 6, 1}},
                                         24);
    // The three son quads agree on the centre.
    EXPECT_TRUE(qorevaltest::NearPoint(centre, At(sons[0], h, h, h), kTolerance));
    EXPECT_TRUE(qorevaltest::NearPoint(centre, At(sons[1], h, 0, h), kTolerance));
    EXPECT_TRUE(qorevaltest::NearPoint(centre, At(sons[2], h, 0, 0), kTolerance));

    const QorNepVertex* vertex = face->GetVertex(2);
    double* ringEdges = nullptr;
    double* ringFaces = nullptr;
    int nbEdges = 0, nbFaces = 0;
    ASSERT_EQ(QorNepDiag::Success, vertex->GetOneRingOfPoints(ringEdges, nbEdges, ringFaces, nbFaces, level, 0));
    ASSERT_EQ(4, nbEdges);
    double xyz[3];
    for (int c = 0; c < 3; ++c) {
      xyz[c] = 16 * vertex->GetPoint(level, 1)[c];
      for (int k = 0; k < 4; ++k) xyz[c] += 4 * ringEdges[3 * k + c] + ringFaces[3 * k + c];
      xyz[c] /= 36;
    }
    delete[] ringEdges;
    delete[] ringFaces;
    EXPECT_TRUE(qorevaltest::NearPoint(QorMathPoint(xyz[0], xyz[1], xyz[2]), At(sons[1], h, h, 0), kTolerance));
  }

  // Valence 3 on the cube.
  MeshPtr cube = qortest::MakeCube();
  QorNepFace* face = qortest::Faces(cube.get())[1];
  QorNepDiag diag = QorNepDiag::Failed;
  const std::vector<double> points = LimitGrid({face, 0, 4}, level, diag);
  ASSERT_EQ(QorNepDiag::Success, diag);
  const QorNepVertex* vertex = face->GetVertex(3);
  double* ringEdges = nullptr;
  double* ringFaces = nullptr;
  int nbEdges = 0, nbFaces = 0;
  ASSERT_EQ(QorNepDiag::Success, vertex->GetOneRingOfPoints(ringEdges, nbEdges, ringFaces, nbFaces, level, 0));
  ASSERT_EQ(3, nbEdges);
  double xyz[3];
  for (int c = 0; c < 3; ++c) {
    xyz[c] = 9 * vertex->GetPoint(level, 1)[c];
    for (int k = 0; k < 3; ++k) xyz[c] += 4 * ringEdges[3 * k + c] + ringFaces[3 * k + c];
    xyz[c] /= 24;
  }
  delete[] ringEdges;
  delete[] ringFaces;
  EXPECT_TRUE(qorevaltest::NearPoint(QorMathPoint(xyz[0], xyz[1], xyz[2]), At(points, 4, 4, 4), kTolerance));
}

// The direct limit masks over the kernel's level points give the evaluated
// grid, on every kind of face, crease and corner.
TEST(LimitPointOperator, DirectMasksAgreeWithTheEvaluatedGrid) {
  struct NamedMesh {
    const char* _Name;
    MeshPtr _Mesh;
  };
  std::vector<NamedMesh> meshes;
  meshes.push_back({"cube", qortest::MakeCube()});
  meshes.push_back({"grid", qortest::MakeGrid(3, 3)});
  meshes.push_back({"octahedron", qorevaltest::MakeOctahedron()});
  meshes.push_back({"prism", qorevaltest::MakeTriangularPrism()});
  meshes.push_back({"pyramid", qorevaltest::MakePyramid()});
  // Creases inside the pyramid: one through a triangle, one at the base.
  qortest::Faces(meshes.back()._Mesh.get())[1]->GetEdge(2)->SetSharpness(999);
  qortest::Faces(meshes.back()._Mesh.get())[0]->GetEdge(1)->SetSharpness(100);
  for (const NamedMesh& named : meshes)
    for (int level = 1; level <= 3; ++level)
      for (const FaceGrid& grid : qorevaltest::GridsOf(named._Mesh.get(), level)) {
        QorNepDiag diag = QorNepDiag::Failed;
        const std::vector<double> evaluated = LimitGrid(grid, level, diag);
        ASSERT_EQ(QorNepDiag::Success, diag) << named._Name;
        std::vector<double> direct(evaluated.size(), -1.0);
        const QorTavInternal::LimitGrid target{grid._Face, direct.data(), static_cast<int>(direct.size()), level,
                                               grid._Daughter};
        if (grid._Face->IsQuad()) {
          ASSERT_EQ(QorNepDiag::Success, QorTavInternal::LimitMaskInnerPointsOfQuad(target));
          ASSERT_EQ(QorNepDiag::Success, QorTavInternal::LimitMaskBorderPointsOfQuad(target));
        } else {
          ASSERT_EQ(QorNepDiag::Success, QorTavInternal::LimitMaskInnerPointsOfSonQuad(target));
          ASSERT_EQ(QorNepDiag::Success, QorTavInternal::LimitMaskBorderPointsOfSonQuad(target));
        }
        for (int u = 0; u <= grid._N; ++u)
          for (int v = 0; v <= grid._N; ++v)
            EXPECT_TRUE(qorevaltest::NearPoint(At(evaluated, grid._N, u, v), At(direct, grid._N, u, v), kTolerance))
                << named._Name << " " << qorevaltest::Where(grid, level, u, v);
      }
}

TEST(LimitPointOperator, DirectMasksNeverSubdivide) {
  MeshPtr mesh = qortest::MakeCube();
  QorNepFace* face = qortest::Faces(mesh.get())[0];
  std::vector<double> points(75, -1.0);
  ASSERT_LT(face->GetMaxLevelComputed(), 2);
  const QorTavInternal::LimitGrid grid{face, points.data(), 75, 2, 0};
  EXPECT_EQ(QorNepDiag::Failed, QorTavInternal::LimitMaskInnerPointsOfQuad(grid));
  EXPECT_EQ(QorNepDiag::Failed, QorTavInternal::LimitMaskBorderPointsOfQuad(grid));
  for (double value : points) EXPECT_EQ(-1.0, value);
  EXPECT_EQ(QorNepDiag::NullFace, QorTavInternal::LimitMaskInnerPointsOfQuad({nullptr, points.data(), 75, 2, 0}));
  EXPECT_EQ(QorNepDiag::NullObject, QorTavInternal::LimitMaskInnerPointsOfQuad({face, nullptr, 75, 2, 0}));
}

TEST(LimitPointOperator, RefusalsAndTheArrayTheyLeave) {
  MeshPtr pyramid = qorevaltest::MakePyramid();
  QorNepFace* quad = qortest::Faces(pyramid.get())[0];
  QorNepFace* triangle = qortest::Faces(pyramid.get())[1];
  MeshPtr prism = qortest::MakeMixedPrism();
  QorNepFace* pentagon = qortest::Faces(prism.get())[0];
  struct Case {
    const char* _What;
    QorNepFace* _Face;
    bool _Array;
    int _Size;
    int _Level;
    int _Daughter;
    QorNepDiag _Expected;
  };
  const Case kCases[] = {
      {"no face", nullptr, true, 27, 1, 0, QorNepDiag::NullInputFace},
      {"no array", quad, false, 27, 1, 0, QorNepDiag::NullArgument},
      {"level 0", quad, true, 12, 0, 0, QorNepDiag::InvalidValue},
      {"level above the kernel's", quad, true, 27, 13, 0, QorNepDiag::InvalidValue},
      {"son quad 0", triangle, true, 12, 1, 0, QorNepDiag::InvalidValue},
      {"son quad 4", triangle, true, 12, 1, 4, QorNepDiag::InvalidValue},
      {"son-quad array for a quad", quad, true, 12, 1, 0, QorNepDiag::InvalidListSize},
      {"quad array for a son quad", triangle, true, 27, 1, 1, QorNepDiag::InvalidListSize},
      {"five sides", pentagon, true, 12, 1, 1, QorNepDiag::Failed},
  };
  for (const Case& c : kCases) {
    std::vector<double> points(27, -1.0);
    QorTavLimitPointOperator limit(c._Face, c._Array ? points.data() : nullptr, c._Size, c._Level, c._Daughter);
    EXPECT_EQ(c._Expected, limit.Run()) << c._What;
    for (double value : points) EXPECT_EQ(-1.0, value) << c._What;
  }
  // The smallest grids: nine points of a quad, four of a son quad; a son
  // quad index given to a four-sided face is ignored.
  std::vector<double> nine(27, -1.0), ignored(27, -1.0), four(12, -1.0);
  EXPECT_EQ(QorNepDiag::Success, QorTavLimitPointOperator(quad, nine.data(), 27, 1, 0).Run());
  EXPECT_EQ(QorNepDiag::Success, QorTavLimitPointOperator(quad, ignored.data(), 27, 1, 2).Run());
  EXPECT_EQ(nine, ignored);
  EXPECT_EQ(QorNepDiag::Success, QorTavLimitPointOperator(triangle, four.data(), 12, 1, 3).Run());
  for (double value : four) EXPECT_NE(15.0, value);

  QorTavLimitPointOperator copy(nullptr, nullptr, 0, 0, 0);
  copy = QorTavLimitPointOperator(quad, nine.data(), 27, 1, 0);
  EXPECT_EQ(QorNepDiag::Success, copy.Run());
}

// A failed evaluation stops the grid (points are evaluated u after u, v
// after v): the points from the failed one on keep the preset 15.0.
TEST(LimitPointOperator, FailedEvaluationLeavesTheMark) {
  MeshPtr mesh = qortest::MakeGrid(2, 1);
  QorNepFace* face = qortest::Faces(mesh.get())[1];
  QorNepFace* removed = face;
  ASSERT_EQ(QorNepDiag::Success, mesh->RemoveFace(removed));
  std::vector<double> points(27, -1.0);
  QorTavLimitPointOperator limit(face, points.data(), 27, 1, 0);
  EXPECT_EQ(QorNepDiag::Failed, limit.Run());
  std::size_t firstMarked = points.size();
  for (std::size_t i = 0; i < points.size() && firstMarked == points.size(); i += 3)
    if (points[i] == 15.0 && points[i + 1] == 15.0 && points[i + 2] == 15.0) firstMarked = i;
  ASSERT_LT(firstMarked, points.size());
  for (std::size_t i = firstMarked; i < points.size(); ++i) EXPECT_EQ(15.0, points[i]);
  for (double value : points) EXPECT_NE(-1.0, value);
}

}  // namespace
