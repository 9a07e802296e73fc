// Rows of the subdivision matrix against the kernel's refined points, and
// against the closed-form masks of the scheme.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "QorEvalTestMeshes.h"
#include "SubdivisionMatrixTestSupport.h"

using matrixtest::ControlVertices;
using matrixtest::ExpectKernelPoints;
using matrixtest::GridEdge;
using matrixtest::GridFace;
using matrixtest::GridVertex;
using matrixtest::MakeBumpedGrid;
using matrixtest::MakeMatrix;
using matrixtest::MakeStar;
using matrixtest::MatrixPtr;
using matrixtest::WeightOf;
using qortest::Faces;
using qortest::MeshPtr;

namespace {

// A configuration: the mesh, what is set on it, and the faces given to the
// operator.
struct Configuration {
  MeshPtr _Mesh;
  std::vector<QorNepFace*> _Faces;
};

struct Case {
  const char* _Name;
  Configuration (*_Make)();
  int _MaxLevel;
};

Configuration Given(MeshPtr iMesh, const std::vector<int>& iIndices) {
  Configuration configuration;
  const std::vector<QorNepFace*> all = Faces(iMesh.get());
  for (int index : iIndices) configuration._Faces.push_back(all[static_cast<std::size_t>(index)]);
  configuration._Mesh = std::move(iMesh);
  return configuration;
}

template <int Valence, bool Triangles>
Configuration Star() {
  // The face at the centre and one of the outer ring beside it.
  return Given(MakeStar(Valence, Triangles), {0, Triangles ? Valence + 1 : Valence + 2});
}

Configuration GridCentre() { return Given(MakeBumpedGrid(4, 4), {5}); }
Configuration GridCorner() { return Given(MakeBumpedGrid(3, 3), {0}); }
Configuration GridBorder() { return Given(MakeBumpedGrid(3, 3), {1, 4}); }

// A crease along the line j = 2 of a 4 x 4 grid, given faces on both sides.
template <short Sharpness>
Configuration GridCrease() {
  MeshPtr mesh = MakeBumpedGrid(4, 4);
  for (int i = 0; i < 4; ++i) GridEdge(mesh.get(), 4, i, 2, i + 1, 2)->SetSharpness(Sharpness);
  return Given(std::move(mesh), {5, 9, 10});
}

// One sharp edge at a vertex, and three sharp edges at another; a negative
// sharpness counts as smooth.
Configuration GridSharpEdges() {
  MeshPtr mesh = MakeBumpedGrid(4, 4);
  GridEdge(mesh.get(), 4, 1, 2, 2, 2)->SetSharpness(60);
  GridEdge(mesh.get(), 4, 1, 1, 1, 2)->SetSharpness(-30);
  GridEdge(mesh.get(), 4, 3, 1, 3, 2)->SetSharpness(40);
  GridEdge(mesh.get(), 4, 3, 2, 4, 2)->SetSharpness(70);
  GridEdge(mesh.get(), 4, 3, 2, 3, 3)->SetSharpness(100);
  return Given(std::move(mesh), {5, 6, 10});
}

// Weights inside [0, 1] and beyond (clamped), on a crease and off it, and a
// weight that is not a number (taken as 0).
Configuration GridWeights() {
  MeshPtr mesh = MakeBumpedGrid(4, 4);
  for (int i = 0; i < 4; ++i) GridEdge(mesh.get(), 4, i, 2, i + 1, 2)->SetSharpness(30);
  GridVertex(mesh.get(), 4, 1, 1)->SetWeight(0.3);
  GridVertex(mesh.get(), 4, 2, 2)->SetWeight(1.0);
  GridVertex(mesh.get(), 4, 3, 2)->SetWeight(2.5);
  GridVertex(mesh.get(), 4, 2, 1)->SetWeight(std::numeric_limits<double>::quiet_NaN());
  GridVertex(mesh.get(), 4, 3, 3)->SetWeight(0.75);
  return Given(std::move(mesh), {5, 6, 10});
}

// Border vertices with semi-sharp inner edges: one of 50, and at another
// vertex two of 50 and 300, whose fractions enter clamped (0.5 x 1).
Configuration BorderSemiSharp() {
  MeshPtr mesh = MakeBumpedGrid(4, 3);
  GridEdge(mesh.get(), 4, 1, 0, 1, 1)->SetSharpness(50);
  return Given(std::move(mesh), {0, 1});
}

Configuration BorderTwoSemiSharp() {
  // Vertex (2, 0) of a grid whose face (2, 0) is split into two triangles
  // has three inner edges; two of them carry 50 and 300.
  std::vector<qortest::Point> points;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 4; ++i) points.push_back({double(i), double(j), 0.0});
  auto at = [](int i, int j) { return j * 5 + i; };
  std::vector<std::vector<int>> faces{{at(0, 0), at(1, 0), at(1, 1), at(0, 1)},
                                      {at(1, 0), at(2, 0), at(2, 1), at(1, 1)},
                                      {at(2, 0), at(3, 0), at(3, 1)},
                                      {at(2, 0), at(3, 1), at(2, 1)},
                                      {at(3, 0), at(4, 0), at(4, 1), at(3, 1)}};
  for (int i = 0; i < 4; ++i) faces.push_back({at(i, 1), at(i + 1, 1), at(i + 1, 2), at(i, 2)});
  MeshPtr mesh = qortest::BuildMesh(points, faces);
  matrixtest::Bump(mesh.get());
  QorNepMesh* m = mesh.get();
  const std::vector<QorNepVertex*> v = qortest::Vertices(m);
  m->GetEdge(v[static_cast<std::size_t>(at(2, 0))], v[static_cast<std::size_t>(at(3, 1))])->SetSharpness(300);
  m->GetEdge(v[static_cast<std::size_t>(at(2, 0))], v[static_cast<std::size_t>(at(2, 1))])->SetSharpness(50);
  return Given(std::move(mesh), {1, 2, 3});
}

// A border vertex whose inner edge is fully sharp (999): three fully sharp
// edges, so the vertex stays, while the edge refines as a curve.
Configuration BorderInnerFullySharp() {
  MeshPtr mesh = MakeBumpedGrid(4, 3);
  GridEdge(mesh.get(), 4, 2, 0, 2, 1)->SetSharpness(999);
  GridEdge(mesh.get(), 4, 2, 1, 2, 2)->SetSharpness(999);
  return Given(std::move(mesh), {1, 2, 5});
}

// A vertex whose faces make two fans (one face, and three): six edges,
// four of them on the border. The faces of the other fan are part of its
// neighbourhood all the same.
Configuration TwoFans() { return Given(MakeStar(6, false, {1, 5}), {1, 2}); }
Configuration TwoFansEnd() { return Given(MakeStar(6, false, {1, 5}), {0}); }

// A triangle and a quad beside a pentagon, which enters their rows through
// the vertex and edge rules.
Configuration BesidePentagon() { return Given(qortest::MakeMixedPrism(), {1, 6, 0}); }

Configuration Cube() { return Given(qortest::MakeCube(), {0, 3}); }
Configuration Torus() { return Given(qortest::MakeTorus(6, 4), {7}); }
Configuration Pyramid() { return Given(qorevaltest::MakePyramid(), {0, 1, 2}); }

// Triangles round creases and weights.
Configuration CreasedOctahedron() {
  MeshPtr mesh = qorevaltest::MakeOctahedron();
  const std::vector<QorNepVertex*> v = qortest::Vertices(mesh.get());
  mesh->GetEdge(v[0], v[1])->SetSharpness(100);
  mesh->GetEdge(v[1], v[2])->SetSharpness(45);
  mesh->GetEdge(v[0], v[4])->SetSharpness(20);
  v[4]->SetWeight(0.4);
  return Given(std::move(mesh), {0, 1, 4});
}

const Case kCases[] = {
    {"smooth grid, valence 4", &GridCentre, 6},
    {"quads round valence 3", &Star<3, false>, 4},
    {"quads round valence 5", &Star<5, false>, 4},
    {"quads round valence 6", &Star<6, false>, 3},
    {"quads round valence 7", &Star<7, false>, 3},
    {"quads round valence 8", &Star<8, false>, 6},
    {"triangles round valence 3", &Star<3, true>, 4},
    {"triangles round valence 4", &Star<4, true>, 3},
    {"triangles round valence 5", &Star<5, true>, 6},
    {"triangles round valence 6", &Star<6, true>, 3},
    {"triangles round valence 7", &Star<7, true>, 3},
    {"triangles round valence 8", &Star<8, true>, 4},
    {"grid corner", &GridCorner, 4},
    {"grid border", &GridBorder, 4},
    {"crease of sharpness 1", &GridCrease<1>, 3},
    {"crease of sharpness 50", &GridCrease<50>, 6},
    {"crease of sharpness 99", &GridCrease<99>, 3},
    {"crease of sharpness 100", &GridCrease<100>, 4},
    {"crease of sharpness 150, clamped", &GridCrease<150>, 3},
    {"crease of sharpness 999, clamped", &GridCrease<999>, 4},
    {"one and three sharp edges at a vertex", &GridSharpEdges, 4},
    {"vertex weights", &GridWeights, 5},
    {"border vertex beside a semi-sharp edge", &BorderSemiSharp, 4},
    {"border vertex beside two semi-sharp edges", &BorderTwoSemiSharp, 4},
    {"border vertex beside a fully sharp edge", &BorderInnerFullySharp, 4},
    {"vertex of two fans, middle faces", &TwoFans, 4},
    {"vertex of two fans, lone face", &TwoFansEnd, 3},
    {"triangle and quad beside a pentagon", &BesidePentagon, 4},
    {"cube", &Cube, 4},
    {"torus", &Torus, 3},
    {"pyramid", &Pyramid, 4},
    {"creased and weighted octahedron", &CreasedOctahedron, 4},
};

}  // namespace

// Rows times control points are the kernel's points at every level, for
// every vertex, edge point and face grid point of the given faces; every row
// sums to 1 and no weight leaves [0, 1].
TEST(SubdivisionMatrixRows, GiveTheKernelsRefinedPoints) {
  for (const Case& c : kCases)
    for (int level = 1; level <= c._MaxLevel; ++level) {
      Configuration configuration = c._Make();
      ExpectKernelPoints(configuration._Faces, level, true, c._Name);
    }
}

// ---------------------------------------------------------------------------
// Closed-form masks

namespace {

struct VertexMask {
  const char* _Name;
  int _Valence;
  double _Centre, _Neighbour, _Diagonal;
};

// Level-1 smooth vertex masks: 1 - 1.75/N, 1.5/N^2, 0.25/N^2.
const VertexMask kVertexMasks[] = {
    {"valence 3", 3, 5.0 / 12.0, 1.0 / 6.0, 1.0 / 36.0},
    {"valence 4", 4, 9.0 / 16.0, 3.0 / 32.0, 1.0 / 64.0},
    {"valence 5", 5, 13.0 / 20.0, 3.0 / 50.0, 1.0 / 100.0},
};

}  // namespace

TEST(SubdivisionMatrixRows, SmoothInteriorVertexHasTheClosedFormMask) {
  for (const VertexMask& mask : kVertexMasks) {
    MeshPtr mesh = MakeStar(mask._Valence, false);
    MatrixPtr matrix = MakeMatrix({Faces(mesh.get())[0]}, 1);
    ASSERT_TRUE(matrix);
    const QorListPtrQorNepVertex controls = ControlVertices(*matrix);
    const std::vector<QorNepVertex*> v = qortest::Vertices(mesh.get());
    double* row = nullptr;
    ASSERT_EQ(QorNepDiag::Success, matrix->GetVertexWeights(v[0], row));
    const int n = mask._Valence;
    double total = 0.0;
    for (int k = 1; k <= controls.Size(); ++k) total += row[k - 1];
    EXPECT_NEAR(1.0, total, 1e-15) << mask._Name;
    EXPECT_NEAR(mask._Centre, WeightOf(row, controls, v[0]), 1e-15) << mask._Name;
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(mask._Neighbour, WeightOf(row, controls, v[static_cast<std::size_t>(1 + k)]), 1e-15) << mask._Name;
      EXPECT_NEAR(mask._Diagonal, WeightOf(row, controls, v[static_cast<std::size_t>(1 + n + k)]), 1e-15)
          << mask._Name;
    }
  }
}

// Two crease edges of sharpness 100 through an interior vertex: 3/4 of the
// vertex and 1/8 of each crease neighbour, nothing else. A border vertex
// between its two border edges has the same mask; a corner of two edges,
// and a vertex of weight 1, keep their level-0 row at every level.
TEST(SubdivisionMatrixRows, CreaseBorderCornerAndPinnedVertexMasks) {
  MeshPtr mesh = MakeBumpedGrid(3, 3);
  QorNepMesh* m = mesh.get();
  for (int i = 0; i < 3; ++i) GridEdge(m, 3, i, 1, i + 1, 1)->SetSharpness(100);
  GridVertex(m, 3, 2, 2)->SetWeight(1.0);
  struct Expected {
    int _I, _J;
    std::vector<std::pair<int, int>> _Eighths;  // neighbours taking 1/8
    bool _Stays;
  };
  const Expected expected[] = {
      {1, 1, {{0, 1}, {2, 1}}, false},  // on the crease
      {1, 0, {{0, 0}, {2, 0}}, false},  // on the border
      {0, 0, {}, true},                 // corner
      {2, 2, {}, true},                 // weight 1
  };
  for (int level = 1; level <= 3; ++level) {
    MatrixPtr matrix = MakeMatrix({GridFace(m, 3, 0, 0), GridFace(m, 3, 1, 1)}, level);
    ASSERT_TRUE(matrix);
    const QorListPtrQorNepVertex controls = ControlVertices(*matrix);
    for (const Expected& e : expected) {
      double* row = nullptr;
      ASSERT_EQ(QorNepDiag::Success, matrix->GetVertexWeights(GridVertex(m, 3, e._I, e._J), row));
      if (e._Stays) {
        for (int k = 1; k <= controls.Size(); ++k)
          EXPECT_EQ(controls[k] == GridVertex(m, 3, e._I, e._J) ? 1.0 : 0.0, row[k - 1])
              << "(" << e._I << ", " << e._J << ") level " << level;
        continue;
      }
      if (level > 1) continue;
      for (int k = 1; k <= controls.Size(); ++k) {
        double weight = controls[k] == GridVertex(m, 3, e._I, e._J) ? 0.75 : 0.0;
        for (const auto& neighbour : e._Eighths)
          if (controls[k] == GridVertex(m, 3, neighbour.first, neighbour.second)) weight = 0.125;
        EXPECT_NEAR(weight, row[k - 1], 1e-15) << "(" << e._I << ", " << e._J << ")";
      }
    }
  }
}

// An edge of sharpness 50 between two quads: its level-1 point takes 7/16
// of each end and 1/32 of each of the four far corners of its quads.
TEST(SubdivisionMatrixRows, SemiSharpEdgeLevelOneMask) {
  MeshPtr mesh = MakeBumpedGrid(2, 2);
  QorNepMesh* m = mesh.get();
  QorNepEdge* edge = GridEdge(m, 2, 1, 0, 1, 1);
  edge->SetSharpness(50);
  MatrixPtr matrix = MakeMatrix({GridFace(m, 2, 0, 0), GridFace(m, 2, 1, 0)}, 1);
  ASSERT_TRUE(matrix);
  const QorListPtrQorNepVertex controls = ControlVertices(*matrix);
  double* row = nullptr;
  ASSERT_EQ(QorNepDiag::Success, matrix->GetEdgeWeights(edge, 1, row));
  EXPECT_NEAR(7.0 / 16.0, WeightOf(row, controls, GridVertex(m, 2, 1, 0)), 1e-15);
  EXPECT_NEAR(7.0 / 16.0, WeightOf(row, controls, GridVertex(m, 2, 1, 1)), 1e-15);
  for (const auto& wing : {std::make_pair(0, 0), std::make_pair(0, 1), std::make_pair(2, 0), std::make_pair(2, 1)})
    EXPECT_NEAR(1.0 / 32.0, WeightOf(row, controls, GridVertex(m, 2, wing.first, wing.second)), 1e-15);
}

// An edge of sharpness 100 or more is a cubic B-spline of its own: the
// level-1 point is the middle; at level 2 the new points are the middles of
// the level-1 points and the old middle moves to 1/8, 3/4, 1/8 of them.
TEST(SubdivisionMatrixRows, FullySharpEdgeIsACurve) {
  for (short sharpness : {100, 400, 999}) {
    MeshPtr mesh = MakeBumpedGrid(3, 3);
    QorNepMesh* m = mesh.get();
    QorNepEdge* edge = GridEdge(m, 3, 1, 1, 2, 1);
    edge->SetSharpness(sharpness);
    GridVertex(m, 3, 1, 1)->SetWeight(0.6);  // weights play no part along the curve
    const std::vector<QorNepFace*> faces{GridFace(m, 3, 1, 0), GridFace(m, 3, 1, 1)};
    MatrixPtr coarse = MakeMatrix(faces, 1), fine = MakeMatrix(faces, 2);
    ASSERT_TRUE(coarse && fine);
    const QorListPtrQorNepVertex controls = ControlVertices(*coarse);
    double *a1 = nullptr, *m1 = nullptr, *b1 = nullptr;
    ASSERT_EQ(QorNepDiag::Success, coarse->GetEdgeWeights(edge, 0, a1));
    ASSERT_EQ(QorNepDiag::Success, coarse->GetEdgeWeights(edge, 1, m1));
    ASSERT_EQ(QorNepDiag::Success, coarse->GetEdgeWeights(edge, 2, b1));
    for (int k = 1; k <= controls.Size(); ++k) {
      const QorNepVertex* vertex = controls[k];
      const double end = vertex == edge->GetStartVertex() || vertex == edge->GetEndVertex() ? 0.5 : 0.0;
      EXPECT_EQ(end, m1[k - 1]) << sharpness;
    }
    double* row = nullptr;
    for (int i = 1; i <= 3; ++i) {
      ASSERT_EQ(QorNepDiag::Success, fine->GetEdgeWeights(edge, i, row));
      for (int k = 0; k < controls.Size(); ++k) {
        const double expected = i == 1 ? 0.5 * (a1[k] + m1[k])
                                : i == 3 ? 0.5 * (m1[k] + b1[k])
                                         : 0.125 * a1[k] + 0.75 * m1[k] + 0.125 * b1[k];
        EXPECT_NEAR(expected, row[k], 1e-15) << sharpness << " point " << i;
      }
    }
  }
}

// The centre of a quad of a regular grid at level 1 is a quarter of each of
// its corners.
TEST(SubdivisionMatrixRows, FaceCentreAtLevelOne) {
  MeshPtr mesh = MakeBumpedGrid(3, 3);
  QorNepFace* face = GridFace(mesh.get(), 3, 1, 1);
  MatrixPtr matrix = MakeMatrix({face}, 1);
  ASSERT_TRUE(matrix);
  const QorListPtrQorNepVertex controls = ControlVertices(*matrix);
  double* row = nullptr;
  ASSERT_EQ(QorNepDiag::Success, matrix->GetFaceWeights(face, 1, 1, row, 0));
  for (int k = 1; k <= controls.Size(); ++k)
    EXPECT_EQ(face->GetVertexIndex(controls[k]) ? 0.25 : 0.0, row[k - 1]);
}
