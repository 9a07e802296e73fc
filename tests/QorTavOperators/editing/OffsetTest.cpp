// The offset operator: vertices move along the normalised sum of the
// normals of their faces, by a distance or by a factor of their mean edge
// length, all positions computed from the mesh as it was.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavOffsetMeshOperator.h"
#include "QorTestEditors.h"
#include "QorTestLocalEdits.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

using namespace qortest;

namespace {

using OffsetPtr = std::unique_ptr<QorTavOffsetMeshOperator>;

QorNepDiag Offset(QorNepMesh* iMesh, double iOffset, int iRelative, QorListPtrQorNepVertex* iVertices = nullptr) {
  OffsetPtr op(QorTavCreateOffsetMeshOperator(iMesh, nullptr));
  if (!op) return QorNepDiag::NullObject;
  op->SetOffset(iOffset);
  op->SetRelativeMode(iRelative);
  op->SetVertices(iVertices);
  return op->Run();
}

Point Cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Point Unit(const Point& a) {
  const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  return n > 0 ? Point{a[0] / n, a[1] / n, a[2] / n} : Point{0, 0, 0};
}

// The unit normal of a planar face against its corner loop (the side
// NormalFace points to), by Newell's sums.
Point FaceNormalAgainstLoop(const QorNepFace* iFace) {
  Point sum{0, 0, 0};
  const int n = iFace->GetNbEdges();
  for (int k = 1; k <= n; ++k) {
    const Point c = Cross(PointOf(iFace->GetVertex(k)), PointOf(iFace->GetVertex(k % n + 1)));
    for (int i = 0; i < 3; ++i) sum[i] -= c[i];
  }
  return Unit(sum);
}

// Where each vertex should land: its point plus d times the unit sum of the
// unit normals of its faces.
std::map<const QorNepVertex*, Point> Expected(const QorNepMesh* iMesh, double iDistance) {
  std::map<const QorNepVertex*, Point> expected;
  std::map<const QorNepVertex*, Point> sums;
  for (const QorNepFace* face : Faces(iMesh)) {
    const Point normal = FaceNormalAgainstLoop(face);
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      Point& sum = sums[face->GetVertex(k)];
      for (int i = 0; i < 3; ++i) sum[i] += normal[i];
    }
  }
  for (const QorNepVertex* v : Vertices(iMesh)) {
    const Point direction = Unit(sums[v]);
    const Point p = PointOf(v);
    expected[v] = {p[0] + iDistance * direction[0], p[1] + iDistance * direction[1], p[2] + iDistance * direction[2]};
  }
  return expected;
}

void ExpectAt(const std::map<const QorNepVertex*, Point>& iExpected, double iTolerance) {
  for (const auto& entry : iExpected)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(entry.second[c], PointOf(entry.first)[c], iTolerance);
}

// The grid of 3 x 2 quads with sides of length 2.
MeshPtr MakeGridOfTwos() {
  std::vector<Point> points;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 3; ++i) points.push_back({2.0 * i, 2.0 * j, 0.0});
  std::vector<std::vector<int>> faces;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) faces.push_back({4 * j + i, 4 * j + i + 1, 4 * (j + 1) + i + 1, 4 * (j + 1) + i});
  return BuildMesh(points, faces);
}

}  // namespace

// Each vertex moves by d along the unit sum of its faces' unit normals
// (worked out here from the corner loops), on quads, on triangles with a
// pentagon, and on a flat grid.
TEST(OffsetOperator, VerticesMoveAlongTheirAveragedNormals) {
  for (int shape = 0; shape < 3; ++shape) {
    SCOPED_TRACE(shape);
    MeshPtr mesh = shape == 0 ? MakeCube() : shape == 1 ? MakeMixedPrism() : MakeGrid(3, 2);
    const std::map<const QorNepVertex*, Point> expected = Expected(mesh.get(), 0.2);
    const int euler = EulerCharacteristic(mesh.get());
    ASSERT_EQ(QorNepDiag::Success, Offset(mesh.get(), 0.2, 0));
    EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
    ExpectAt(expected, 1e-12);
  }
}

// The normals turn against the corner loops: on the cube, whose faces turn
// counter-clockwise seen from outside, a positive offset moves inwards. A
// corner (±1, ±1, ±1) moves by d toward the centre along the diagonal; a box
// stays a box, so d then -d brings every vertex back.
TEST(OffsetOperator, CubeShrinksAndComesBack) {
  MeshPtr mesh = MakeCube();
  std::vector<Point> before;
  for (const QorNepVertex* v : Vertices(mesh.get())) before.push_back(PointOf(v));
  const double d = 0.3;
  ASSERT_EQ(QorNepDiag::Success, Offset(mesh.get(), d, 0));
  const std::vector<QorNepVertex*> after = Vertices(mesh.get());
  for (std::size_t k = 0; k < after.size(); ++k)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(before[k][c] * (1 - d / std::sqrt(3.0)), PointOf(after[k])[c], 1e-12);
  ASSERT_EQ(QorNepDiag::Success, Offset(mesh.get(), -d, 0));
  for (std::size_t k = 0; k < after.size(); ++k)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(before[k][c], PointOf(after[k])[c], 1e-9);
}

// On a flat grid every face normal stays -z, so d then -d returns every
// vertex, border ones included.
TEST(OffsetOperator, FlatGridComesBack) {
  MeshPtr mesh = MakeGrid(4, 3);
  const MeshSnapshot before(mesh.get());
  ASSERT_EQ(QorNepDiag::Success, Offset(mesh.get(), 0.7, 0));
  for (const QorNepVertex* v : Vertices(mesh.get())) EXPECT_NEAR(-0.7, PointOf(v)[2], 1e-12);
  ASSERT_EQ(QorNepDiag::Success, Offset(mesh.get(), -0.7, 0));
  const MeshSnapshot after(mesh.get());
  for (std::size_t k = 0; k < before._Points.size(); ++k)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(before._Points[k][c], after._Points[k][c], 1e-9);
}

// Relative mode: offset 0.5 on a grid of edge length 2 makes every vertex
// travel 0.5 x 2 = 1, whatever its number of edges.
TEST(OffsetOperator, RelativeModeScalesByTheMeanEdgeLength) {
  MeshPtr mesh = MakeGridOfTwos();
  std::vector<Point> before;
  for (const QorNepVertex* v : Vertices(mesh.get())) before.push_back(PointOf(v));
  ASSERT_EQ(QorNepDiag::Success, Offset(mesh.get(), 0.5, 1));
  const std::vector<QorNepVertex*> after = Vertices(mesh.get());
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_DOUBLE_EQ(before[k][0], PointOf(after[k])[0]);
    EXPECT_DOUBLE_EQ(before[k][1], PointOf(after[k])[1]);
    EXPECT_DOUBLE_EQ(-1.0, PointOf(after[k])[2]);
  }
}

// Only the listed vertices move; one listed twice moves once, from the
// geometry before the run; an edge shorter than 0.01 between two unlisted
// vertices is no obstacle.
TEST(OffsetOperator, OnlyListedVerticesMove) {
  MeshPtr mesh = MakeGrid(3, 1);
  // The far right column squeezed to 0.005 from its neighbour column.
  for (QorNepVertex* v : Vertices(mesh.get()))
    if (PointOf(v)[0] == 3.0) {
      const double p[3] = {2.005, PointOf(v)[1], 0.0};
      v->SetCoordinates(p);
    }
  QorNepVertex* a = VertexNear(mesh.get(), {0, 0, 0});
  QorNepVertex* b = VertexNear(mesh.get(), {1, 1, 0});
  QorListPtrQorNepVertex listed;
  listed.Append(a);
  listed.Append(b);
  listed.Append(a);
  std::vector<Point> before;
  for (const QorNepVertex* v : Vertices(mesh.get())) before.push_back(PointOf(v));
  ASSERT_EQ(QorNepDiag::Success, Offset(mesh.get(), 0.25, 0, &listed));
  const std::vector<QorNepVertex*> after = Vertices(mesh.get());
  for (std::size_t k = 0; k < after.size(); ++k) {
    const double z = after[k] == a || after[k] == b ? -0.25 : 0.0;
    EXPECT_EQ(z, PointOf(after[k])[2]);
    EXPECT_EQ(before[k][0], PointOf(after[k])[0]);
  }
}

// The collapse test, before anything moves. Absolute: an edge of length L
// at a moved vertex is suspect when L + offset < 0.01 (on the cube of side
// 2: -1.995 is refused, -1.98 passes; note that on this cube a negative
// offset moves outwards). Relative: L x offset < 0.01, so any negative
// factor is refused. Offset 0 on an edge already shorter than 0.01 is
// refused too.
TEST(OffsetOperator, CollapseTestRefusesBeforeMoving) {
  struct Case {
    const char* _What;
    double _Offset;
    int _Relative;
    bool _ShortEdge;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"absolute, the edge would end at 0.005", -1.995, 0, false, QorNepDiag::DegenerateGeometry},
      {"absolute, the edge would end at 0.02", -1.98, 0, false, QorNepDiag::Success},
      {"relative and negative", -0.1, 1, false, QorNepDiag::DegenerateGeometry},
      {"relative and small", 0.004, 1, false, QorNepDiag::DegenerateGeometry},
      {"offset 0 and an edge of 0.005", 0.0, 0, true, QorNepDiag::DegenerateGeometry},
      {"offset 0", 0.0, 0, false, QorNepDiag::Success},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = MakeCube();
    if (c._ShortEdge) {
      const double p[3] = {1, -0.995, -1};
      VertexNear(mesh.get(), {1, 1, -1})->SetCoordinates(p);
    }
    const MeshSnapshot before(mesh.get());
    EXPECT_EQ(c._Expected, Offset(mesh.get(), c._Offset, c._Relative));
    if (c._Expected != QorNepDiag::Success || c._Offset == 0.0) {
      EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
    }
  }
}

// Bad input, each refused before any vertex moves.
TEST(OffsetOperator, BadInputIsRefusedWithTheMeshUnchanged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  enum class List { All, WithNull, OtherMesh, Removed };
  struct Case {
    const char* _What;
    double _Offset;
    List _List;
    bool _NanVertex;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"an offset that is not a number", nan, List::All, false, QorNepDiag::InvalidValue},
      {"an infinite offset", inf, List::All, false, QorNepDiag::InvalidValue},
      {"a null entry in the list", 0.1, List::WithNull, false, QorNepDiag::NullVertexInMesh},
      {"a vertex of another mesh", 0.1, List::OtherMesh, false, QorNepDiag::CellOfOtherMesh},
      {"a removed vertex", 0.1, List::Removed, false, QorNepDiag::CellOfOtherMesh},
      {"a vertex whose coordinates are not numbers", 0.1, List::All, true, QorNepDiag::DegenerateGeometry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = MakeGrid(2, 2);
    MeshPtr other = MakeGrid(1, 1);
    QorListPtrQorNepVertex list;
    list.Append(Vertices(mesh.get())[0]);
    if (c._List == List::WithNull) list.Append(nullptr);
    if (c._List == List::OtherMesh) list.Append(Vertices(other.get())[0]);
    if (c._List == List::Removed) {
      QorNepVertex* removed = Vertices(other.get())[1];
      QorNepVertex* doomed = removed;
      other->RemoveVertex(doomed);
      list.Append(removed);
    }
    if (c._NanVertex) {
      const double p[3] = {nan, 0, 0};
      Vertices(mesh.get())[4]->SetCoordinates(p);
    }
    const MeshSnapshot before(mesh.get());
    EXPECT_EQ(c._Expected, Offset(mesh.get(), c._Offset, 0, c._List == List::All ? nullptr : &list));
    EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
  }
  EXPECT_EQ(nullptr, QorTavCreateOffsetMeshOperator(nullptr, nullptr));
}
