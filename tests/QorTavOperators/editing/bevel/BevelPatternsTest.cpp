// The placement patterns of the bevel's new vertices: Bezier control points
// of convex and concave profiles, the chain, quadrangle and triangle patches
// and the relaxation of a free set of vertices. Expected positions come from
// the curves' own mathematics (tangent planes, mirror images, linear
// precision of the Bernstein bases, discrete harmonic positions).
#include "QorNepHashTable.h"
#include "QorNepMesh.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"
#include "QorTestVoxels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

// The patterns are hidden inside the library; this suite compiles their
// sources itself.
#include "../../../../QorTavOperators/src/editing/bevel/QorTavBEONewVerticesLinearPattern.cpp"
#include "../../../../QorTavOperators/src/editing/bevel/QorTavBEONewVerticesNGonPattern.cpp"
#include "../../../../QorTavOperators/src/editing/bevel/QorTavBEONewVerticesPattern.cpp"
#include "../../../../QorTavOperators/src/editing/bevel/QorTavBEONewVerticesQuadPattern.cpp"
#include "../../../../QorTavOperators/src/editing/bevel/QorTavBEONewVerticesTriangularPattern.cpp"

using namespace qortest;

namespace {

using Vec = std::array<double, 3>;
constexpr double kTight = 1e-12;

Vec At(const QorNepVertex* iVertex) {
  const double* c = iVertex->GetCoordinates();
  return {c[0], c[1], c[2]};
}

void ExpectNear(const Vec& iExpected, const Vec& iActual, double iTolerance) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(iExpected[c], iActual[c], iTolerance) << "coordinate " << c;
}

double Dot(const Vec& iA, const Vec& iB) { return iA[0] * iB[0] + iA[1] * iB[1] + iA[2] * iB[2]; }

// A mesh of lone vertices at the given points, kept in a list.
struct LoneVertices {
  explicit LoneVertices(const std::vector<Vec>& iPoints) : _Mesh(QorNepCreateMesh()) {
    for (const Vec& p : iPoints) _List.Append(_Mesh->CreateVertex(p.data()));
  }
  MeshPtr _Mesh;
  QorListPtrQorNepVertex _List;
};

const double kRoot2 = std::sqrt(2.0);
// A chord from (0, 0, 0) to (2, 0, 0) with end normals tilted outwards, as
// on the top of a rounded bar: the convex curve bulges up (z > 0).
const Vec kP0 = {0.0, 0.0, 0.0};
const Vec kP1 = {2.0, 0.0, 0.0};
const Vec kN0 = {-1.0 / kRoot2, 0.0, 1.0 / kRoot2};
const Vec kN1 = {1.0 / kRoot2, 0.0, 1.0 / kRoot2};

}  // namespace

// Each inner control point lies in the plane through its end normal to that
// end's normal, at the point a third of the chord from the end projected
// into that plane. A null pointer is refused with 1.
TEST(BevelBezierCurve, ConvexPointsLieInTheEndPlanes) {
  struct Case {
    const char* _What;
    Vec _P0, _N0, _P1, _N1;
  };
  const Case cases[] = {{"tilted ends", kP0, kN0, kP1, kN1},
                        {"flat", {0, 0, 0}, {0, 0, 1}, {3, 1, 0}, {0, 0, 1}},
                        {"cube corner", {-1, -0.8, -1}, {0, 0, -1}, {-1, -1, -0.8}, {0, -1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    Vec c1, c2;
    ASSERT_EQ(0, QorTavBEONewVerticesPattern::BuildConvexBezierCurve(c._P0.data(), c._N0.data(), c._P1.data(),
                                                                     c._N1.data(), c1.data(), c2.data()));
    Vec third1, third2;
    for (int k = 0; k < 3; ++k) {
      third1[k] = c._P0[k] + (c._P1[k] - c._P0[k]) / 3.0;
      third2[k] = c._P1[k] + (c._P0[k] - c._P1[k]) / 3.0;
    }
    EXPECT_NEAR(Dot(c._P0, c._N0), Dot(c1, c._N0), kTight);
    EXPECT_NEAR(Dot(c._P1, c._N1), Dot(c2, c._N1), kTight);
    // The move from the third point is along the normal only.
    Vec move1, move2;
    for (int k = 0; k < 3; ++k) {
      move1[k] = c1[k] - third1[k];
      move2[k] = c2[k] - third2[k];
    }
    const double along1 = Dot(move1, c._N0), along2 = Dot(move2, c._N1);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(along1 * c._N0[k], move1[k], kTight);
      EXPECT_NEAR(along2 * c._N1[k], move2[k], kTight);
    }
  }
  Vec c1, c2;
  EXPECT_EQ(1, QorTavBEONewVerticesPattern::BuildConvexBezierCurve(nullptr, kN0.data(), kP1.data(), kN1.data(),
                                                                   c1.data(), c2.data()));
  EXPECT_EQ(1, QorTavBEONewVerticesPattern::BuildConcaveBezierCurve(kP0.data(), kN0.data(), kP1.data(), kN1.data(),
                                                                    c1.data(), nullptr, nullptr));
}

// With end normals whose mean lies across the chord, the concave curve is
// the convex one mirrored through the chord: here z changes sign. With
// opposite end normals the concave points are the convex ones.
TEST(BevelBezierCurve, ConcaveIsTheMirrorOfConvex) {
  Vec convex1, convex2, concave1, concave2;
  ASSERT_EQ(0, QorTavBEONewVerticesPattern::BuildConvexBezierCurve(kP0.data(), kN0.data(), kP1.data(), kN1.data(),
                                                                   convex1.data(), convex2.data()));
  ASSERT_EQ(0, QorTavBEONewVerticesPattern::BuildConcaveBezierCurve(kP0.data(), kN0.data(), kP1.data(), kN1.data(),
                                                                    concave1.data(), concave2.data(), nullptr));
  ExpectNear({1.0 / 3.0, 0.0, 1.0 / 3.0}, convex1, kTight);
  ExpectNear({5.0 / 3.0, 0.0, 1.0 / 3.0}, convex2, kTight);
  ExpectNear({convex1[0], 0.0, -convex1[2]}, concave1, kTight);
  ExpectNear({convex2[0], 0.0, -convex2[2]}, concave2, kTight);

  const Vec up = {0.0, 0.3, 1.0};
  const Vec down = {0.0, -0.3, -1.0};
  ASSERT_EQ(0, QorTavBEONewVerticesPattern::BuildConvexBezierCurve(kP0.data(), up.data(), kP1.data(), down.data(),
                                                                   convex1.data(), convex2.data()));
  ASSERT_EQ(0, QorTavBEONewVerticesPattern::BuildConcaveBezierCurve(kP0.data(), up.data(), kP1.data(), down.data(),
                                                                    concave1.data(), concave2.data(), nullptr));
  ExpectNear(convex1, concave1, 0.0);
  ExpectNear(convex2, concave2, 0.0);
}

// The chain: fewer than three vertices place nothing; the straight shape
// puts the inner vertices at equal steps on the segment; the convex and
// concave shapes put them on the cubic, here B(1/2) = (P0 + 3 C1 + 3 C2 +
// P1) / 8 = (1, 0, +-1/4). A missing vertex gives 54.
TEST(BevelLinearPattern, PlacesTheChainOnItsProfile) {
  struct Case {
    const char* _What;
    int _Shape;
    Vec _Middle;
  };
  const Case cases[] = {{"straight", 0, {1.0, 0.0, 0.0}}, {"convex", 1, {1.0, 0.0, 0.25}}, {"concave", 2, {1.0, 0.0, -0.25}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    LoneVertices chain({kP0, {5, 5, 5}, kP1});
    QorTavBEONewVerticesLinearPattern pattern(chain._List, 3, kN0.data(), kN1.data());
    EXPECT_STREQ("QorTavBEONewVerticesLinearPattern", pattern.GetName());
    EXPECT_EQ(0, pattern.GetPriority());
    ASSERT_EQ(QorNepDiag::Success, pattern.UpdatePositions(c._Shape, nullptr));
    ExpectNear(c._Middle, At(chain._List[2]), kTight);
    ExpectNear(kP0, At(chain._List[1]), 0.0);
    ExpectNear(kP1, At(chain._List[3]), 0.0);
  }

  LoneVertices five({{0, 0, 0}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {4, 8, 0}});
  QorTavBEONewVerticesLinearPattern straight(five._List, 5, nullptr, nullptr);
  ASSERT_EQ(QorNepDiag::Success, straight.UpdatePositions(0, nullptr));
  for (int k = 1; k <= 3; ++k) ExpectNear({1.0 * k, 2.0 * k, 0.0}, At(five._List[k + 1]), kTight);

  LoneVertices two({{0, 0, 0}, {9, 9, 9}});
  QorTavBEONewVerticesLinearPattern tooShort(two._List, 2, nullptr, nullptr);
  EXPECT_EQ(QorNepDiag::Success, tooShort.UpdatePositions(1, nullptr));
  ExpectNear({9, 9, 9}, At(two._List[2]), 0.0);

  LoneVertices missing({{0, 0, 0}, {9, 9, 9}, {2, 0, 0}});
  missing._List[2] = nullptr;
  QorTavBEONewVerticesLinearPattern broken(missing._List, 3, nullptr, nullptr);
  EXPECT_EQ(QorNepDiag::NullVertex, broken.UpdatePositions(0, nullptr));
}

// Linear precision: on a flat unit square with one normal everywhere every
// control point of the bicubic patch falls on the bilinear grid, so each
// shape puts the vertex of parameters (u, v) at (u, v, 0). The straight
// shape at (1/2, 1/2) gives the mean of the four corners of any quadrangle.
// Corners sit at positions 1, n, 2n - 1 and 3n - 2 and are not moved.
TEST(BevelQuadPattern, PlacesVerticesByTheirParameters) {
  const Vec up = {0.0, 0.0, 1.0};
  const double* normals[4] = {up.data(), up.data(), up.data(), up.data()};
  for (int shape = 0; shape <= 2; ++shape) {
    SCOPED_TRACE(shape);
    // n = 3: corners at positions 1, 3, 5, 7; positions 2, 4, 6, 8 and 9
    // are placed.
    LoneVertices square({{0, 0, 0}, {7, 7, 7}, {1, 0, 0}, {7, 7, 7}, {1, 1, 0}, {7, 7, 7}, {0, 1, 0}, {7, 7, 7},
                         {7, 7, 7}});
    QorRawColldouble u, v;
    const double us[9] = {0, 0.5, 1, 1, 1, 0.5, 0, 0, 0.3};
    const double vs[9] = {0, 0, 0, 0.5, 1, 1, 1, 0.5, 0.6};
    for (int k = 0; k < 9; ++k) {
      u.Append(us[k]);
      v.Append(vs[k]);
    }
    QorTavBEONewVerticesQuadPattern pattern(square._List, 3, normals, u, v);
    ASSERT_EQ(QorNepDiag::Success, pattern.UpdatePositions(shape, nullptr));
    for (int k = 1; k <= 9; ++k) ExpectNear({us[k - 1], vs[k - 1], 0.0}, At(square._List[k]), 1e-12);
  }
  // n = 3 again: corners at 1, 3, 5, 7; position 9 at (1/2, 1/2).
  LoneVertices skew({{0, 0, 0}, {9, 9, 9}, {3, 0, 1}, {9, 9, 9}, {4, 5, 2}, {9, 9, 9}, {-1, 3, 0}, {9, 9, 9},
                     {9, 9, 9}});
  QorRawColldouble u, v;
  for (int k = 0; k < 9; ++k) {
    u.Append(0.5);
    v.Append(0.5);
  }
  QorTavBEONewVerticesQuadPattern mean(skew._List, 3, normals, u, v);
  ASSERT_EQ(QorNepDiag::Success, mean.UpdatePositions(0, nullptr));
  ExpectNear({1.5, 2.0, 0.75}, At(skew._List[9]), kTight);
  // A count below 3 places nothing.
  QorTavBEONewVerticesQuadPattern tooShort(skew._List, 2, normals, u, v);
  skew._List[9]->SetCoordinates(Vec{9, 9, 9}.data());
  EXPECT_EQ(QorNepDiag::Success, tooShort.UpdatePositions(1, nullptr));
  ExpectNear({9, 9, 9}, At(skew._List[9]), 0.0);
  EXPECT_STREQ("QorTavBEONewVerticesQuadPattern", mean.GetName());
}

// EvalBezierPatch reads control point P(i, j) at index 4 j + i. With P(i, j)
// = (i / 3, j / 3, i j) the patch is (u, v, 9 u v): the mean of a binomial
// count of 3 trials is 3 u.
TEST(BevelQuadPattern, BezierPatchReadsRowsOfConstantJ) {
  double control[48];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      double* p = control + 3 * (4 * j + i);
      p[0] = i / 3.0;
      p[1] = j / 3.0;
      p[2] = i * j;
    }
  Vec result;
  ASSERT_EQ(0, QorTavBEONewVerticesQuadPattern::EvalBezierPatch(0.2, 0.7, control, result.data()));
  ExpectNear({0.2, 0.7, 9 * 0.2 * 0.7}, result, kTight);
  EXPECT_EQ(1, QorTavBEONewVerticesQuadPattern::EvalBezierPatch(0.2, 0.7, nullptr, result.data()));
  const double* corners[4] = {control, control, control, control};
  EXPECT_EQ(1, QorTavBEONewVerticesQuadPattern::ComputeInnerControlPoint(0.25, 0.25, corners, control, nullptr,
                                                                         control, control, result.data()));
}

// The triangle: corners at positions 1, n and 2n - 1, parameters (a, b)
// weighting the first two corners. At (1/3, 1/3) the straight shape gives
// the centroid, and so does every shape on a flat triangle with one normal
// (the cubic triangle reproduces linear functions). On an equilateral
// triangle whose normals tilt outwards alike the centre stays on the axis of
// symmetry; the convex centre rises above the plane and the concave one sinks
// below it.
TEST(BevelTriangularPattern, CentreOfTheCubicTriangle) {
  const double h = std::sqrt(3.0) / 2.0;
  const Vec a = {1, 0, 0}, b = {-0.5, h, 0}, c = {-0.5, -h, 0};
  const Vec up = {0, 0, 1};
  const Vec tiltA = {0.5, 0, 1}, tiltB = {-0.25, 0.5 * h, 1}, tiltC = {-0.25, -0.5 * h, 1};
  const double* flat[3] = {up.data(), up.data(), up.data()};
  const double* tilted[3] = {tiltA.data(), tiltB.data(), tiltC.data()};
  double heights[3] = {0, 0, 0};
  for (int shape = 0; shape <= 2; ++shape) {
    for (const double* const* normals : {flat, tilted}) {
      // n = 3: corners at positions 1, 3, 5; position 7 is the centre (the
      // side vertices, at (1/3, 1/3) as well, are not looked at).
      LoneVertices triangle({a, {5, 5, 5}, b, {5, 5, 5}, c, {5, 5, 5}, {5, 5, 5}});
      QorRawColldouble u, v;
      for (int k = 0; k < 7; ++k) {
        u.Append(1.0 / 3.0);
        v.Append(1.0 / 3.0);
      }
      QorTavBEONewVerticesTriangularPattern pattern(triangle._List, 3, normals, u, v);
      EXPECT_STREQ("QorTavBEONewVerticesTriangularPattern", pattern.GetName());
      ASSERT_EQ(QorNepDiag::Success, pattern.UpdatePositions(shape, nullptr));
      const Vec placed = At(triangle._List[7]);
      EXPECT_NEAR(0.0, placed[0], 1e-12);
      EXPECT_NEAR(0.0, placed[1], 1e-12);
      if (normals == flat || shape == 0)
        EXPECT_NEAR(0.0, placed[2], 1e-12);
      else
        heights[shape] = placed[2];
      ExpectNear(a, At(triangle._List[1]), 0.0);
    }
  }
  EXPECT_GT(heights[1], 0.0);
  EXPECT_LT(heights[2], 0.0);
}

// The free set: each sweep moves every vertex to the mean of its neighbours
// (inside the set or not), all at once. A vertex already there does not
// move; the inner vertices of a grid go back to their grid places, the
// discrete harmonic positions; a vertex without edges stays where it is
// instead of taking the 0 / 0 of an empty mean. The scale is the squared
// diagonal of the set's box.
TEST(BevelNGonPattern, RelaxesTowardsTheNeighboursMean) {
  MeshPtr grid = MakeGrid(3, 3);
  std::vector<QorNepVertex*> inner = {VertexAt(grid.get(), 1, 1, 0), VertexAt(grid.get(), 2, 1, 0),
                                      VertexAt(grid.get(), 1, 2, 0), VertexAt(grid.get(), 2, 2, 0)};
  const std::vector<Vec> places = {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {2, 2, 0}};
  {
    QorNepHashTable* set = new QorNepHashTable;
    for (QorNepVertex* vertex : inner) set->Insert(vertex);
    QorTavBEONewVerticesNGonPattern pattern(set);
    EXPECT_DOUBLE_EQ(2.0, pattern.GetScale());
    EXPECT_STREQ("QorTavBEONewVerticesNGonPattern", pattern.GetName());
    ASSERT_EQ(QorNepDiag::Success, pattern.UpdatePositions(0, nullptr));
    for (std::size_t k = 0; k < inner.size(); ++k) ExpectNear(places[k], At(inner[k]), 0.0);
  }
  const Vec moved[4] = {{1.4, 0.7, 0.3}, {2.2, 1.3, -0.2}, {0.8, 2.1, 0.5}, {2.3, 2.4, 0.1}};
  for (std::size_t k = 0; k < inner.size(); ++k) inner[k]->SetCoordinates(moved[k].data());
  {
    QorNepHashTable* set = new QorNepHashTable;
    for (QorNepVertex* vertex : inner) set->Insert(vertex);
    QorTavBEONewVerticesNGonPattern pattern(set);
    ASSERT_EQ(QorNepDiag::Success, pattern.UpdatePositions(1, nullptr));
    for (std::size_t k = 0; k < inner.size(); ++k) ExpectNear(places[k], At(inner[k]), 0.02);
  }
  const Vec lone = {4, 5, 6};
  QorNepVertex* isolated = grid->CreateVertex(lone.data());
  QorNepHashTable* set = new QorNepHashTable;
  set->Insert(isolated);
  set->Insert(inner[0]);
  QorTavBEONewVerticesNGonPattern pattern(set);
  ASSERT_EQ(QorNepDiag::Success, pattern.UpdatePositions(0, nullptr));
  ExpectNear(lone, At(isolated), 0.0);
  for (double x : At(inner[0])) EXPECT_TRUE(std::isfinite(x));

  QorTavBEONewVerticesNGonPattern none(nullptr);
  EXPECT_DOUBLE_EQ(1.0, none.GetScale());
  EXPECT_EQ(QorNepDiag::Success, none.UpdatePositions(0, nullptr));
}
