// What a bevel builds, checked against the geometry of the meshes it runs
// on: new vertices at the bevel distance from the bevelled edges' lines,
// profiles on their Bezier curves, the counts of cells the construction
// implies, faces away from the bevel untouched, and after every run the
// mesh check, a consistent orientation and the Euler characteristic.
#include "BevelTestSupport.h"

#include "QorTestFans.h"
#include "shapes/QorTestShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace qortest;
using namespace beveltest;

namespace {

constexpr double kD = 0.2;
const double kPi = std::acos(-1.0);

void ExpectVertexAt(const QorNepMesh* iMesh, const Vec& iPoint) {
  EXPECT_NE(nullptr, VertexNear(iMesh, iPoint)) << "no vertex at (" << iPoint[0] << ", " << iPoint[1] << ", "
                                                << iPoint[2] << ")";
}

void ExpectNear(const Vec& iExpected, const Vec& iActual, double iTolerance) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(iExpected[c], iActual[c], iTolerance) << "coordinate " << c;
}

// The mesh check after a successful run: Verification (which sees an edge
// run twice the same way), the Euler characteristic, finite coordinates and
// no bevel record left behind.
void ExpectSound(const QorNepMesh* iMesh, int iEuler) {
  EXPECT_EQ("", CheckMesh(iMesh, &iEuler));
  EXPECT_TRUE(AllFinite(iMesh));
  EXPECT_FALSE(AnyAttributeLeft(iMesh));
}

void ExpectCounts(const QorNepMesh* iMesh, int iVertices, int iFaces, int iEuler) {
  EXPECT_EQ(iVertices, iMesh->GetNbVertices());
  EXPECT_EQ(iFaces, iMesh->GetNbFaces());
  EXPECT_EQ(iVertices + iFaces - iEuler, iMesh->GetNbEdges());
}

Options Rows(int iN, int iShape = 0) {
  Options options;
  options._NbIntermediate = iN;
  options._Shape = iShape;
  return options;
}

// The inner vertices of a path from P0 to P1 of n intermediate vertices, on
// the straight segment, or on the convex cubic whose control points are the
// thirds of the chord dropped into the end planes of normals N0 and N1.
std::vector<Vec> StraightPath(const Vec& iP0, const Vec& iP1, int iN) {
  std::vector<Vec> points;
  for (int k = 1; k <= iN; ++k) points.push_back(Lerp(iP0, iP1, static_cast<double>(k) / (iN + 1)));
  return points;
}
std::vector<Vec> ConvexPath(const Vec& iP0, const Vec& iN0, const Vec& iP1, const Vec& iN1, int iN) {
  std::vector<Vec> points;
  const Vec c1 = TangentThird(iP0, iN0, iP1), c2 = TangentThird(iP1, iN1, iP0);
  for (int k = 1; k <= iN; ++k) points.push_back(Cubic(iP0, c1, c2, iP1, static_cast<double>(k) / (iN + 1)));
  return points;
}
// The mirror image of a point across the line through a and b, in the plane
// that holds the line and the point.
Vec MirrorAcrossLine(const Vec& iPoint, const Vec& iA, const Vec& iB) {
  const Vec u = Unit(Sub(iB, iA));
  const Vec r = Sub(iPoint, iA);
  const Vec foot = Add(iA, Scale(u, Dot(r, u)));
  return Sub(Scale(foot, 2.0), iPoint);
}

}  // namespace

// One interior edge of a grid of unit quads, at distance 0.2 with 0 to 3
// intermediate vertices and each profile. Each end (valence 4) gets three
// new vertices, 0.2 from it on its three other edges; the band has n + 1
// rows of quadrangles, each end n + 1 triangles fanned from the new vertex
// opposite the edge. On a flat grid every profile is the straight one: the
// intermediate vertices lie at equal steps across the band. V = 25 - 2 + 6
// + 2n, F = 16 + 3 (n + 1), Euler characteristic 1.
TEST(BevelGeometry, OneEdgeOfAGrid) {
  for (int n = 0; n <= 3; ++n)
    for (int shape = 0; shape <= 2; ++shape) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", shape " + std::to_string(shape));
      MeshPtr grid = MakeGrid(4, 4);
      const Vec a = {1, 2, 0}, b = {2, 2, 0};
      const std::vector<QorNepVertex*> ends = {VertexNear(grid.get(), a), VertexNear(grid.get(), b)};
      const auto away = FacesAwayFrom(grid.get(), ends);
      ASSERT_EQ(QorNepDiag::Success, RunBevel(grid.get(), ListOf({EdgeBetween(grid.get(), a, b)}), Rows(n, shape))._Diag);
      ExpectSound(grid.get(), 1);
      ExpectCounts(grid.get(), 29 + 2 * n, 16 + 3 * (n + 1), 1);
      EXPECT_EQ("", CheckFacesKept(grid.get(), away));
      for (const QorNepVertex* end : ends) EXPECT_EQ(nullptr, end->GetMesh());
      for (const Vec& p : {Vec{0.8, 2, 0}, Vec{1, 2.2, 0}, Vec{1, 1.8, 0}, Vec{2.2, 2, 0}, Vec{2, 2.2, 0},
                           Vec{2, 1.8, 0}})
        ExpectVertexAt(grid.get(), p);
      for (double x : {1.0, 2.0})
        for (const Vec& p : StraightPath({x, 1.8, 0}, {x, 2.2, 0}, n)) ExpectVertexAt(grid.get(), p);
      // The band's first row, the faces that held the edge, now shrunk.
      const std::vector<Vec> first = {{1, 1.8, 0}, {2, 1.8, 0}, Lerp({2, 1.8, 0}, {2, 2.2, 0}, 1.0 / (n + 1)),
                                      Lerp({1, 1.8, 0}, {1, 2.2, 0}, 1.0 / (n + 1))};
      EXPECT_NE(nullptr, FaceOn(grid.get(), first));
      EXPECT_NE(nullptr, FaceOn(grid.get(), {{1, 2.2, 0}, {2, 2.2, 0}, {2, 3, 0}, {1, 3, 0}}));
      // The faces beyond the ends lose a corner to a corner edge.
      EXPECT_NE(nullptr, FaceOn(grid.get(), {{0.8, 2, 0}, {1, 2.2, 0}, {1, 3, 0}, {0, 3, 0}, {0, 2, 0}}));
      if (n == 0) {
        EXPECT_NE(nullptr, FaceOn(grid.get(), {{0.8, 2, 0}, {1, 2.2, 0}, {1, 1.8, 0}}));
      }
    }
}

// One edge of the cube [-1, 1]^3, from (-1, -1, -1) to (1, -1, -1). Both ends
// have valence 3: their new vertices lie 0.2 along the cube's other edges
// there. The band's path at each end runs from (x, -0.8, -1), on the face
// z = -1, to (x, -1, -0.8), on the face y = -1; its intermediate vertices lie
// on the segment (straight), on the convex cubic whose end tangents lie in
// those faces, or on that cubic's mirror image across the chord (concave,
// the configuration being symmetric about the bisecting plane). At each end
// the face across the corner takes the path in place of its corner edge: no
// face is added there, and that face has 5 + n sides. V = 8 - 2 + 4 + 2n, F = 6 + (n + 1), Euler
// characteristic 2.
TEST(BevelGeometry, OneEdgeOfACube) {
  for (int n = 0; n <= 3; ++n)
    for (int shape = 0; shape <= 2; ++shape) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", shape " + std::to_string(shape));
      MeshPtr cube = MakeCube();
      ASSERT_EQ(QorNepDiag::Success,
                RunBevel(cube.get(), ListOf({EdgeBetween(cube.get(), {-1, -1, -1}, {1, -1, -1})}), Rows(n, shape))._Diag);
      ExpectSound(cube.get(), 2);
      ExpectCounts(cube.get(), 10 + 2 * n, 7 + n, 2);
      EXPECT_EQ((std::map<int, int>{{4, 5 + n}, {5 + n, 2}}), FaceSizes(cube.get()));
      for (double x : {-1.0, 1.0}) {
        const Vec p0 = {x, -0.8, -1}, p1 = {x, -1, -0.8};
        ExpectVertexAt(cube.get(), p0);
        ExpectVertexAt(cube.get(), p1);
        std::vector<Vec> expected = StraightPath(p0, p1, n);
        if (shape >= 1) expected = ConvexPath(p0, {0, 0, -1}, p1, {0, -1, 0}, n);
        if (shape == 2) {
          const Vec c1 = MirrorAcrossLine(TangentThird(p0, {0, 0, -1}, p1), p0, p1);
          const Vec c2 = MirrorAcrossLine(TangentThird(p1, {0, -1, 0}, p0), p0, p1);
          expected.clear();
          for (int k = 1; k <= n; ++k) expected.push_back(Cubic(p0, c1, c2, p1, static_cast<double>(k) / (n + 1)));
        }
        for (const Vec& p : expected) ExpectVertexAt(cube.get(), p);
      }
      // The bands' end faces are pentagons: the face x = 1 now has corners
      // (1, -0.8, -1) and (1, -1, -0.8) in place of (1, -1, -1).
      if (n == 0) {
        EXPECT_NE(nullptr, FaceOn(cube.get(), {{1, -0.8, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -0.8}}));
      }
    }
}

// The convex and concave profiles of a cube edge, at the midpoint of the
// band's path with one intermediate vertex, in closed form: the quarter turn
// from (-0.8, -1) to (-1, -0.8) in (y, z) with control points a third of the
// chord along the faces, B(1/2) = (P0 + 3 C1 + 3 C2 + P1) / 8, gives -0.925
// in both coordinates (convex) and its mirror -0.875 (concave); straight is
// -0.9.
TEST(BevelGeometry, CubeEdgeProfilesInClosedForm) {
  const double expected[3] = {-0.9, -0.925, -0.875};
  for (int shape = 0; shape <= 2; ++shape) {
    SCOPED_TRACE(shape);
    MeshPtr cube = MakeCube();
    ASSERT_EQ(QorNepDiag::Success,
              RunBevel(cube.get(), ListOf({EdgeBetween(cube.get(), {-1, -1, -1}, {1, -1, -1})}), Rows(1, shape))._Diag);
    for (double x : {-1.0, 1.0}) ExpectVertexAt(cube.get(), {x, expected[shape], expected[shape]});
  }
}

// A chain of three edges across a grid: the two middle vertices are
// Standard (the chain goes straight through valence 4), each split into one
// new vertex on each side, 0.2 along the edge across the chain; the ends are
// Extremity vertices. V = 30 - 4 + 2 * 2 + 2 * 3 + 4n, F = 20 + 3 (n + 1) +
// 2 (n + 1).
TEST(BevelGeometry, OpenChainThroughStandardVertices) {
  for (int n = 0; n <= 3; ++n) {
    SCOPED_TRACE(n);
    MeshPtr grid = MakeGrid(5, 4);
    std::vector<QorNepEdge*> chain;
    for (int i = 1; i <= 3; ++i) chain.push_back(EdgeBetween(grid.get(), {double(i), 2, 0}, {i + 1.0, 2, 0}));
    ASSERT_EQ(QorNepDiag::Success, RunBevel(grid.get(), ListOf(chain), Rows(n, 1))._Diag);
    ExpectSound(grid.get(), 1);
    ExpectCounts(grid.get(), 36 + 4 * n, 20 + 5 * (n + 1), 1);
    for (int i = 1; i <= 4; ++i) {
      ExpectVertexAt(grid.get(), {double(i), 1.8, 0});
      ExpectVertexAt(grid.get(), {double(i), 2.2, 0});
      for (const Vec& p : StraightPath({double(i), 1.8, 0}, {double(i), 2.2, 0}, n)) ExpectVertexAt(grid.get(), p);
    }
    ExpectVertexAt(grid.get(), {0.8, 2, 0});
    ExpectVertexAt(grid.get(), {4.2, 2, 0});
  }
}

// A chain across a grid from border to border: its ends are Extremity
// vertices on the border, split on each side onto the border edge, 0.2
// from the chain's line; the border then runs through the band's path. No
// face closes the band there. V = 25 - 5 + 2 * 5 + 5n, F = 16 + 4 (n + 1).
TEST(BevelGeometry, ChainFromBorderToBorder) {
  for (int n = 0; n <= 2; ++n) {
    SCOPED_TRACE(n);
    MeshPtr grid = MakeGrid(4, 4);
    std::vector<QorNepEdge*> chain;
    for (int i = 0; i < 4; ++i) chain.push_back(EdgeBetween(grid.get(), {double(i), 2, 0}, {i + 1.0, 2, 0}));
    ASSERT_EQ(QorNepDiag::Success, RunBevel(grid.get(), ListOf(chain), Rows(n))._Diag);
    ExpectSound(grid.get(), 1);
    ExpectCounts(grid.get(), 30 + 5 * n, 16 + 4 * (n + 1), 1);
    for (double x : {0.0, 4.0}) {
      QorNepEdge* across = EdgeBetween(grid.get(), {x, 1.8, 0}, Lerp({x, 1.8, 0}, {x, 2.2, 0}, 1.0 / (n + 1)));
      ASSERT_NE(nullptr, across);
      EXPECT_EQ(nullptr, across->GetSecondFace());
    }
  }
}

// A closed loop: the four top edges of the cube, whose corners have valence
// 3 with the chain going through (Standard). Inside, each corner's new
// vertex lies on the bisector of the top face's corner, at 0.2 from both
// edges: (+-0.8, +-0.8, 1); outside it lies 0.2 down the vertical edge. The
// loop has no end: its two subsets are closed, each listing its start face
// again at its end and its start vertex at both ends. The profiles: the
// convex intermediate vertices lie on the corner's side of the straight
// path, the concave ones on the other. V = 8 + 4 + 4n, F = 6 + 4 (n + 1).
TEST(BevelGeometry, ClosedLoopOnACube) {
  for (int n = 0; n <= 3; ++n)
    for (int shape = 0; shape <= 2; ++shape) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", shape " + std::to_string(shape));
      MeshPtr cube = MakeCube();
      const std::vector<Vec> corners = {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}};
      std::vector<QorNepEdge*> loop;
      for (int k = 0; k < 4; ++k) loop.push_back(EdgeBetween(cube.get(), corners[k], corners[(k + 1) % 4]));
      const Outcome outcome = RunBevel(cube.get(), ListOf(loop), Rows(n, shape));
      ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._Kernel;
      ExpectSound(cube.get(), 2);
      ExpectCounts(cube.get(), 12 + 4 * n, 10 + 4 * n, 2);
      EXPECT_EQ((std::map<int, int>{{4, 10 + 4 * n}}), FaceSizes(cube.get()));
      for (const Vec& c : corners) {
        const Vec inside = {0.8 * c[0], 0.8 * c[1], 1.0}, outside = {c[0], c[1], 0.8};
        ExpectVertexAt(cube.get(), inside);
        ExpectVertexAt(cube.get(), outside);
        // The corner's side of the chord from inside to outside.
        const Vec chordNormal = Unit(Cross(Sub(outside, inside), Cross(Sub(c, inside), Sub(outside, inside))));
        if (shape == 0) {
          for (const Vec& p : StraightPath(inside, outside, n)) ExpectVertexAt(cube.get(), p);
          continue;
        }
        // The path's intermediate vertices: in the plane through the
        // cube's axis and the corner, strictly between the path's ends.
        int found = 0;
        for (QorNepVertex* vertex : Vertices(cube.get())) {
          const Vec q = At(vertex);
          if (std::fabs(q[0] * c[1] - q[1] * c[0]) > 1e-9 || q[0] * c[0] <= 0) continue;
          if (std::fabs(q[0]) <= 0.7 || std::fabs(q[0]) >= 1 - 1e-9 || q[2] <= 0.7 || q[2] >= 1 - 1e-9) continue;
          ++found;
          const double side = Dot(Sub(q, inside), chordNormal);
          if (shape == 1)
            EXPECT_GT(side, 1e-6);
          else
            EXPECT_LT(side, -1e-6);
        }
        EXPECT_EQ(n, found);
      }
      // Both subsets are closed: "Face{f ... f}  /  Vertex{v ... v}".
      int closed = 0;
      for (std::size_t at = outcome._Modeler.find("Subset #"); at != std::string::npos;
           at = outcome._Modeler.find("Subset #", at + 1)) {
        const std::size_t faces = outcome._Modeler.find("Face{", at) + 5;
        const std::size_t facesEnd = outcome._Modeler.find('}', faces);
        const std::string faceTags = outcome._Modeler.substr(faces, facesEnd - faces);
        const std::size_t vertices = outcome._Modeler.find("Vertex{", facesEnd) + 7;
        const std::string vertexTags = outcome._Modeler.substr(vertices, outcome._Modeler.find('}', vertices) - vertices);
        auto firstLast = [](const std::string& iTags) {
          return std::make_pair(iTags.substr(0, iTags.find(' ')), iTags.substr(iTags.rfind(' ') + 1));
        };
        EXPECT_EQ(firstLast(faceTags).first, firstLast(faceTags).second) << faceTags;
        EXPECT_EQ(firstLast(vertexTags).first, firstLast(vertexTags).second) << vertexTags;
        ++closed;
      }
      EXPECT_EQ(2, closed);
    }
}

// A ring round a cylinder: its top rim, creased at 100, eight edges through
// vertices of valence 3 and 4 (Standard). Every new vertex of a rim vertex
// P lies 0.2 from the lines of both rim edges at P: down the wall at
// P - 0.2 z, and on the cap on the inner bisector of the octagon's corner,
// 0.2 / sin(67.5 degrees) from P. The side edges keep the rim's crease.
// V = V0 + 8 (n + 1), F = F0 + 8 (n + 1).
TEST(BevelGeometry, RingRoundACylinder) {
  for (int n = 0; n <= 3; ++n) {
    SCOPED_TRACE(n);
    MeshPtr cylinder = MakeCylinder(8);
    ASSERT_TRUE(cylinder);
    const int v0 = cylinder->GetNbVertices(), f0 = cylinder->GetNbFaces();
    std::vector<Vec> rim;
    std::vector<QorNepEdge*> ring;
    for (int k = 0; k < 8; ++k) rim.push_back({std::cos(2 * kPi * k / 8), std::sin(2 * kPi * k / 8), 1.0});
    for (int k = 0; k < 8; ++k) ring.push_back(EdgeBetween(cylinder.get(), rim[k], rim[(k + 1) % 8]));
    for (QorNepEdge* edge : ring) ASSERT_NE(nullptr, edge);
    ASSERT_EQ(100, ring[0]->GetSharpness());
    ASSERT_EQ(QorNepDiag::Success, RunBevel(cylinder.get(), ListOf(ring), Rows(n, 1))._Diag);
    ExpectSound(cylinder.get(), 2);
    ExpectCounts(cylinder.get(), v0 + 8 * (n + 1), f0 + 8 * (n + 1), 2);
    std::vector<Vec> wall, cap;
    for (int k = 0; k < 8; ++k) {
      const Vec& p = rim[k];
      const Vec down = {p[0], p[1], p[2] - kD};
      const Vec in = Sub(p, Scale({p[0], p[1], 0}, kD / std::sin(67.5 * kPi / 180)));
      for (const Vec& q : {down, in}) {
        ExpectVertexAt(cylinder.get(), q);
        EXPECT_NEAR(kD, DistanceToLine(q, p, rim[(k + 1) % 8]), 1e-12);
        EXPECT_NEAR(kD, DistanceToLine(q, p, rim[(k + 7) % 8]), 1e-12);
      }
      wall.push_back(down);
      cap.push_back(in);
    }
    for (int k = 0; k < 8; ++k)
      for (const std::vector<Vec>* side : {&wall, &cap}) {
        QorNepEdge* edge = EdgeBetween(cylinder.get(), (*side)[k], (*side)[(k + 1) % 8]);
        ASSERT_NE(nullptr, edge);
        EXPECT_EQ(100, edge->GetSharpness());
      }
  }
}

// Two adjacent edges at a grid vertex of valence 4 (Advanced): the short
// side, one face between them, gets one vertex on the corner's bisector at
// 0.2 / sin 45 degrees, 0.2 from both edges' lines; the long side one vertex
// on each of the two other edges, 0.2 from the vertex. The region between
// the two bands' paths is one triangle closed by the long side's corner
// edge; with one intermediate vertex, a triangle at the bisector vertex and
// a quadrangle, with no path built in between. V = 25 - 3 + 3 + 3 + 3
// + 4n, F = 16 + 2 (n + 1) + 2 (n + 1) + (n + 1).
TEST(BevelGeometry, AdvancedVertexOfValenceFour) {
  for (int n = 0; n <= 3; ++n) {
    SCOPED_TRACE(n);
    MeshPtr grid = MakeGrid(4, 4);
    const Vec v = {2, 2, 0};
    QorNepEdge* along = EdgeBetween(grid.get(), {1, 2, 0}, v);
    QorNepEdge* up = EdgeBetween(grid.get(), v, {2, 3, 0});
    ASSERT_EQ(QorNepDiag::Success, RunBevel(grid.get(), ListOf({along, up}), Rows(n))._Diag);
    ExpectSound(grid.get(), 1);
    ExpectCounts(grid.get(), 31 + 4 * n, 16 + 5 * (n + 1), 1);
    const Vec bisector = {1.8, 2.2, 0}, below = {2, 1.8, 0}, right = {2.2, 2, 0};
    for (const Vec& p : {bisector, below, right}) ExpectVertexAt(grid.get(), p);
    EXPECT_NEAR(kD, DistanceToLine(bisector, {1, 2, 0}, v), 1e-12);
    EXPECT_NEAR(kD, DistanceToLine(bisector, v, {2, 3, 0}), 1e-12);
    if (n == 0) {
      EXPECT_NE(nullptr, FaceOn(grid.get(), {bisector, below, right}));
    }
    if (n == 1) {
      const Vec m1 = Lerp(bisector, below, 0.5), m2 = Lerp(bisector, right, 0.5);
      EXPECT_NE(nullptr, FaceOn(grid.get(), {bisector, m1, m2}));
      EXPECT_NE(nullptr, FaceOn(grid.get(), {m1, below, right, m2}));
    }
  }
}

// Forcing Standard vertices at the same Advanced vertex: each side gets one
// new vertex only, the long side's on the mean direction of its two edges
// at 0.2 from both bevelled lines, (2.2, 1.8); both bands end on one shared
// path between the two new vertices, and no corner edge is made.
// V = 25 - 3 + 3 + 2 + 3 + 3n, F = 16 + 2 (n + 1) + 2 (n + 1).
TEST(BevelGeometry, ForcedStandardVertex) {
  for (int n = 0; n <= 2; ++n) {
    SCOPED_TRACE(n);
    MeshPtr grid = MakeGrid(4, 4);
    const Vec v = {2, 2, 0};
    Options options = Rows(n);
    options._ForceStandard = true;
    const Outcome outcome =
        RunBevel(grid.get(), ListOf({EdgeBetween(grid.get(), {1, 2, 0}, v), EdgeBetween(grid.get(), v, {2, 3, 0})}),
                 options);
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._Kernel;
    ExpectSound(grid.get(), 1);
    ExpectCounts(grid.get(), 30 + 3 * n, 16 + 4 * (n + 1), 1);
    ExpectVertexAt(grid.get(), {1.8, 2.2, 0});
    ExpectVertexAt(grid.get(), {2.2, 1.8, 0});
    for (const Vec& p : StraightPath({1.8, 2.2, 0}, {2.2, 1.8, 0}, n)) ExpectVertexAt(grid.get(), p);
    EXPECT_EQ(nullptr, VertexNear(grid.get(), {2, 1.8, 0}));
  }
}

// Advanced vertices of higher valence, at the centre of a wheel: two
// neighbouring spokes of valence 5 leave three new vertices on the long
// side, filled by two triangle sectors; with one intermediate vertex the
// path built between them runs from the bisector vertex to the middle long
// vertex and keeps its vertex at its midpoint. Two spokes of valence 6 with
// two edges between them on each side fill one quadrangle sector between
// two triangle sectors... each configuration keeps the Euler
// characteristic and its counts: every new vertex of the centre lies on a
// spoke or on a short side's bisector.
TEST(BevelGeometry, AdvancedVerticesOfHigherValence) {
  struct Case {
    const char* _What;
    int _Valence;
    std::vector<int> _Spokes;
    int _ShortSide;  // new vertices between the two spokes, the short way
    int _LongSide;
  };
  const Case cases[] = {{"valence 5, neighbours", 5, {0, 1}, 1, 3},
                        {"valence 5, one between", 5, {0, 2}, 1, 2},
                        {"valence 6, neighbours", 6, {0, 1}, 1, 4},
                        {"valence 6, opposite", 6, {0, 3}, 2, 2}};
  for (const Case& c : cases)
    for (int n = 0; n <= 3; ++n) {
      SCOPED_TRACE(std::string(c._What) + ", n = " + std::to_string(n));
      MeshPtr wheel = MakeWheel(c._Valence);
      const int v0 = wheel->GetNbVertices(), f0 = wheel->GetNbFaces();
      std::vector<QorNepEdge*> spokes;
      for (int i : c._Spokes) {
        const double angle = 2 * kPi * i / c._Valence;
        spokes.push_back(EdgeBetween(wheel.get(), {0, 0, 0}, {std::cos(angle), std::sin(angle), 0}));
      }
      ASSERT_EQ(QorNepDiag::Success, RunBevel(wheel.get(), ListOf(spokes), Rows(n))._Diag);
      ExpectSound(wheel.get(), 1);
      // Spoke ends (valence 4): three new vertices and n + 1 triangles each.
      // The centre: its two chains; sectors: one per step of the long
      // chain, a triangle (n + 1 faces) or a quadrangle (n + 1 faces); new
      // paths between sectors add n vertices each.
      const int sectors = c._LongSide - 1;
      const int newPaths = sectors - 1;
      const int vertices = v0 - 3 + 2 * 3 + c._ShortSide + c._LongSide + 4 * n + newPaths * n;
      const int faces = f0 + 2 * (n + 1) + 2 * (n + 1) + sectors * (n + 1);
      ExpectCounts(wheel.get(), vertices, faces, 1);
      if (c._Valence == 5 && c._Spokes[1] == 1 && n == 1) {
        const Vec bisector = Scale({std::cos(kPi / 5), std::sin(kPi / 5), 0}, kD / std::sin(kPi / 5));
        const Vec middle = Scale({std::cos(kPi + kPi / 5), std::sin(kPi + kPi / 5), 0}, 1.0);
        // The middle long vertex is on the spoke opposite the short side.
        QorNepVertex* far = nullptr;
        for (QorNepVertex* vertex : Vertices(wheel.get())) {
          const Vec q = At(vertex);
          if (Norm(q) > 0.1 && Norm(q) < 0.5 && std::fabs(q[0] * middle[1] - q[1] * middle[0]) < 1e-9 &&
              Dot(q, middle) > 0)
            far = vertex;
        }
        ASSERT_NE(nullptr, far);
        ExpectVertexAt(wheel.get(), bisector);
        ExpectVertexAt(wheel.get(), Lerp(bisector, At(far), 0.5));
      }
    }
}

// Inner chain ends of valence 3 to 6, at the centre of a wheel with one
// bevelled spoke: k = valence - 1 new vertices round the centre, then one
// face closing the band: none at valence 3 (the face across the corner takes
// the path), a fan of n + 1 triangles at valence 4, one face of the corner
// edges and the path beyond. Fan edges next to the side edges get their
// vertex 0.2 from the spoke's line; the others 0.2 from the centre.
TEST(BevelGeometry, InnerChainEnds) {
  for (int valence = 3; valence <= 6; ++valence)
    for (int n = 0; n <= 2; ++n) {
      SCOPED_TRACE("valence " + std::to_string(valence) + ", n = " + std::to_string(n));
      MeshPtr wheel = MakeWheel(valence);
      const int v0 = wheel->GetNbVertices(), f0 = wheel->GetNbFaces();
      ASSERT_EQ(QorNepDiag::Success,
                RunBevel(wheel.get(), ListOf({EdgeBetween(wheel.get(), {0, 0, 0}, {1, 0, 0})}), Rows(n))._Diag);
      ExpectSound(wheel.get(), 1);
      const int atCentre = valence == 3 ? 0 : (valence == 4 ? n + 1 : 1);
      const int atSpokeEnd = n + 1;  // valence 4: a fan of triangles
      ExpectCounts(wheel.get(), v0 - 2 + (valence - 1) + 3 + 2 * n, f0 + (n + 1) + atCentre + atSpokeEnd, 1);
      for (int i = 1; i < valence; ++i) {
        const Vec dir = {std::cos(2 * kPi * i / valence), std::sin(2 * kPi * i / valence), 0};
        // The farthest vertex on the spoke short of its end (a path across
        // the band may cross the spoke nearer the centre).
        QorNepVertex* found = nullptr;
        for (QorNepVertex* vertex : Vertices(wheel.get())) {
          const Vec q = At(vertex);
          if (Norm(q) > 1e-9 && Norm(q) < 0.9 && std::fabs(q[0] * dir[1] - q[1] * dir[0]) < 1e-9 && Dot(q, dir) > 0 &&
              (!found || Norm(q) > Norm(At(found))))
            found = vertex;
        }
        ASSERT_NE(nullptr, found) << "spoke " << i;
        const bool nextToSide = i == 1 || i == valence - 1;
        if (nextToSide)
          EXPECT_NEAR(kD, DistanceToLine(At(found), {0, 0, 0}, {1, 0, 0}), 1e-12) << "spoke " << i;
        else
          EXPECT_NEAR(kD, Norm(At(found)), 1e-12) << "spoke " << i;
      }
    }
}

// In the middle of an inner chain end's fan an edge barely longer than the
// distance is cut at its middle: 0.21 - 0.2 <= 0.01.
TEST(BevelGeometry, ShortEdgeInAnInnerChainEndIsCutInTheMiddle) {
  MeshPtr wheel = MakeWheel(4);
  const double shortened[3] = {-0.21, 0.0, 0.0};
  VertexNear(wheel.get(), {-1, 0, 0})->SetCoordinates(shortened);
  ASSERT_EQ(QorNepDiag::Success,
            RunBevel(wheel.get(), ListOf({EdgeBetween(wheel.get(), {0, 0, 0}, {1, 0, 0})}))._Diag);
  ExpectSound(wheel.get(), 1);
  ExpectVertexAt(wheel.get(), {-0.105, 0, 0});
  EXPECT_EQ(nullptr, VertexNear(wheel.get(), {-0.2, 0, 0}));
}

// Three edges at a cube corner (Multiple, valence 3): one vertex on the
// bisector of each face's corner, (1, 0.8, 0.8) and its rotations, filled by
// one triangle; with intermediate vertices by the triangular grid: an inner
// ring of 3 (n - 1) vertices, 3n quadrangles, and so on inwards. With the
// straight profile the grid lies in the plane of the three bisector
// vertices and its inner corners average to their centroid. The far ends
// (valence 3) add no face.
TEST(BevelGeometry, CubeCorner) {
  // Cells of the triangular grid of n: vertices inside and faces.
  auto gridVertices = [](int n) {
    int total = 0;
    for (int m = n; m >= 2; m -= 2) total += 3 * (m - 1);
    return total + (n % 2 == 1 ? 1 : 0);
  };
  auto gridFaces = [](int n) {
    int total = 0;
    for (int m = n; m >= 2; m -= 2) total += 3 * m;
    return total + (n % 2 == 1 ? 3 : 1);
  };
  for (int n = 0; n <= 3; ++n)
    for (int shape = 0; shape <= 2; ++shape) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", shape " + std::to_string(shape));
      MeshPtr cube = MakeCube();
      const Vec c = {1, 1, 1};
      const std::vector<QorNepEdge*> edges = {EdgeBetween(cube.get(), c, {-1, 1, 1}),
                                              EdgeBetween(cube.get(), c, {1, -1, 1}),
                                              EdgeBetween(cube.get(), c, {1, 1, -1})};
      const Outcome outcome = RunBevel(cube.get(), ListOf(edges), Rows(n, shape));
      ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._Kernel;
      ExpectSound(cube.get(), 2);
      // 8 - 4 + 3 at the corner + 2 at each far end, paths of n at both
      // ends of each edge, the grid inside.
      ExpectCounts(cube.get(), 13 + 6 * n + gridVertices(n), 6 + 3 * (n + 1) + gridFaces(n), 2);
      const std::vector<Vec> bisectors = {{1, 0.8, 0.8}, {0.8, 1, 0.8}, {0.8, 0.8, 1}};
      for (const Vec& p : bisectors) ExpectVertexAt(cube.get(), p);
      if (n == 0) {
        EXPECT_NE(nullptr, FaceOn(cube.get(), bisectors));
      }
      if (shape != 0 || n < 2) continue;
      // Straight: every vertex near the corner lies in the plane
      // x + y + z = 2.6 of the bisector vertices.
      Vec sum = {0, 0, 0};
      int inner = 0;
      for (QorNepVertex* vertex : Vertices(cube.get())) {
        const Vec q = At(vertex);
        if (q[0] < 0.75 || q[1] < 0.75 || q[2] < 0.75) continue;
        EXPECT_NEAR(2.6, q[0] + q[1] + q[2], 1e-12);
        if (q[0] > 0.8 + 1e-9 && q[1] > 0.8 + 1e-9 && q[2] > 0.8 + 1e-9) {
          sum = Add(sum, q);
          ++inner;
        }
      }
      EXPECT_EQ(gridVertices(n), inner);
      if (n == 2) ExpectNear({2.6 / 3, 2.6 / 3, 2.6 / 3}, Scale(sum, 1.0 / inner), 1e-12);
    }
}

// Every edge of the cube: eight Multiple corners of valence 3, no chain
// end. Each face is rebuilt on its four bisector vertices; the mesh is
// quadrangles and triangles only. V = 24 + 12 * 2n + 8 g(n), F = 6 + 12 (n +
// 1) + 8 f(n) with g, f the triangular grid's inner vertices and faces.
TEST(BevelGeometry, EveryEdgeOfACube) {
  for (int n = 0; n <= 3; ++n) {
    SCOPED_TRACE(n);
    MeshPtr cube = MakeCube();
    ASSERT_EQ(QorNepDiag::Success, RunBevel(cube.get(), ListOf(Edges(cube.get())), Rows(n, 1))._Diag);
    ExpectSound(cube.get(), 2);
    const int g = n == 0 ? 0 : (n == 1 ? 1 : (n == 2 ? 3 : 7));
    const int f = n == 0 ? 1 : (n == 1 ? 3 : (n == 2 ? 7 : 12));
    ExpectCounts(cube.get(), 24 + 24 * n + 8 * g, 6 + 12 * (n + 1) + 8 * f, 2);
    const std::map<int, int> sizes = FaceSizes(cube.get());
    for (const auto& size : sizes) EXPECT_TRUE(size.first == 3 || size.first == 4) << size.first;
    EXPECT_NE(nullptr, FaceOn(cube.get(), {{0.8, 0.8, 1}, {-0.8, 0.8, 1}, {-0.8, -0.8, 1}, {0.8, -0.8, 1}}));
  }
}

// Four edges at a grid vertex of valence 4 (Multiple, Case of four sides):
// one vertex on each quadrant's bisector, (2 +- 0.2, 2 +- 0.2), filled by a
// quadrangle, or with intermediate vertices by an (n + 1) x (n + 1) grid
// whose inner vertices take the bilinear places: with one, the centre
// (2, 2).
TEST(BevelGeometry, FourEdgesAtAGridVertex) {
  for (int n = 0; n <= 3; ++n) {
    SCOPED_TRACE(n);
    MeshPtr grid = MakeGrid(4, 4);
    const Vec v = {2, 2, 0};
    std::vector<QorNepEdge*> edges;
    for (const Vec& w : {Vec{1, 2, 0}, Vec{3, 2, 0}, Vec{2, 1, 0}, Vec{2, 3, 0}})
      edges.push_back(EdgeBetween(grid.get(), v, w));
    ASSERT_EQ(QorNepDiag::Success, RunBevel(grid.get(), ListOf(edges), Rows(n, 2))._Diag);
    ExpectSound(grid.get(), 1);
    ExpectCounts(grid.get(), 25 - 5 + 4 + 4 * 3 + 8 * n + n * n, 16 + 4 * (n + 1) + (n + 1) * (n + 1) + 4 * (n + 1), 1);
    for (double x : {1.8, 2.2})
      for (double y : {1.8, 2.2}) ExpectVertexAt(grid.get(), {x, y, 0});
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= n; ++c)
        ExpectVertexAt(grid.get(), {1.8 + 0.4 * c / (n + 1), 1.8 + 0.4 * r / (n + 1), 0});
  }
}

// Multiple vertices at the centre of a wheel, by the number of new vertices
// N and of bevelled edges k round them: N = k = 3 and 4 are filled by grids,
// N = k >= 5 by rings of quadrangles round a central polygon (smoothed
// last), any other N by one face of the whole hole.
TEST(BevelGeometry, MultipleVerticesOfAWheel) {
  struct Case {
    const char* _What;
    int _Valence;
    std::vector<int> _Spokes;
    int _NewAtCentre;
  };
  const Case cases[] = {
      {"valence 4, three edges (N = k = 3)", 4, {0, 1, 2}, 3},
      {"valence 5, three edges, two between the same two (N = 4, k = 3)", 5, {0, 1, 2}, 4},
      {"valence 5, four edges, one between two (N = k = 4)", 5, {0, 1, 2, 3}, 4},
      {"valence 5, all (N = k = 5)", 5, {0, 1, 2, 3, 4}, 5},
      {"valence 6, all (N = k = 6)", 6, {0, 1, 2, 3, 4, 5}, 6},
      {"valence 6, five edges (N = k = 5)", 6, {0, 1, 2, 3, 4}, 5},
      {"valence 6, three spread (N = k = 3)", 6, {0, 2, 4}, 3},
  };
  for (const Case& c : cases)
    for (int n = 0; n <= 3; ++n) {
      SCOPED_TRACE(std::string(c._What) + ", n = " + std::to_string(n));
      MeshPtr wheel = MakeWheel(c._Valence);
      const int v0 = wheel->GetNbVertices();
      std::vector<QorNepEdge*> spokes;
      for (int i : c._Spokes) {
        const double angle = 2 * kPi * i / c._Valence;
        spokes.push_back(EdgeBetween(wheel.get(), {0, 0, 0}, {std::cos(angle), std::sin(angle), 0}));
      }
      const Outcome outcome = RunBevel(wheel.get(), ListOf(spokes), Rows(n, 1));
      ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._Kernel;
      ExpectSound(wheel.get(), 1);
      const int k = static_cast<int>(c._Spokes.size());
      // Outside the hole: the centre's new vertices, three at each spoke
      // end, n on each path at both ends of each spoke.
      const int outside = v0 - 1 - k + c._NewAtCentre + 3 * k + 2 * k * n;
      int hole = 0;
      if (c._NewAtCentre == k && k == 3)
        for (int m = n; m >= 1; m -= 2) hole += m >= 2 ? 3 * (m - 1) : 1;
      if (c._NewAtCentre == k && k == 4) hole = n * n;
      if (c._NewAtCentre == k && k >= 5)
        for (int m = n; m >= 1; m -= 2) hole += m >= 2 ? k * (m - 1) : 1;
      EXPECT_EQ(outside + hole, wheel->GetNbVertices());
    }
}

// A regular pentagonal hole with two intermediate vertices: a ring of ten
// quadrangles round a central pentagon whose five corners are relaxed
// towards the mean of their neighbours (two boundary vertices, two ring
// neighbours). The harmonic ring by symmetry has radius r with
// r = (beta + r cos 72) / 2, beta = R (4 + 2 cos 72) / 6 the projection of
// the mean of its two boundary neighbours, R = 0.2 / sin 36 the hole's
// corners' radius: r = beta / (2 - cos 72). The relaxation stops once a
// sweep moves no vertex by more than about 0.003 here.
TEST(BevelGeometry, PentagonalHoleIsRelaxed) {
  MeshPtr wheel = MakeWheel(5);
  std::vector<QorNepEdge*> spokes;
  for (int i = 0; i < 5; ++i)
    spokes.push_back(EdgeBetween(wheel.get(), {0, 0, 0}, {std::cos(2 * kPi * i / 5), std::sin(2 * kPi * i / 5), 0}));
  ASSERT_EQ(QorNepDiag::Success, RunBevel(wheel.get(), ListOf(spokes), Rows(2))._Diag);
  ExpectSound(wheel.get(), 1);
  const double cos72 = std::cos(2 * kPi / 5);
  const double corner = kD / std::sin(kPi / 5);
  const double harmonic = corner * (4 + 2 * cos72) / 6 / (2 - cos72);
  // The hole's boundary lies at 0.28 from the centre or more; inside it,
  // the ring.
  std::vector<Vec> ring;
  for (QorNepVertex* vertex : Vertices(wheel.get()))
    if (Norm(At(vertex)) < 0.27) ring.push_back(At(vertex));
  ASSERT_EQ(5u, ring.size());
  for (const Vec& p : ring) EXPECT_NEAR(harmonic, Norm(p), 0.005);
  EXPECT_NE(nullptr, FaceOn(wheel.get(), ring));
}

// A chain through a vertex whose face on one side is flat at that vertex:
// the face's corner there has no normal and adds nothing, and the bisector
// of two edges on one line goes straight into the face, 0.2 from the line.
// No coordinate goes non-finite whatever the profile.
TEST(BevelGeometry, FlatCornerInAFan) {
  // Two quads above the line y = 0 and a pentagon below, flat at (1, 0).
  const std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, -1, 0},
                                     {2, -1, 0}};
  const std::vector<std::vector<int>> faces = {{0, 1, 4, 3}, {1, 2, 5, 4}, {6, 7, 2, 1, 0}};
  for (int shape = 0; shape <= 2; ++shape) {
    SCOPED_TRACE(shape);
    MeshPtr mesh = BuildMesh(points, faces);
    const Outcome outcome = RunBevel(
        mesh.get(), ListOf({EdgeBetween(mesh.get(), {0, 0, 0}, {1, 0, 0}), EdgeBetween(mesh.get(), {1, 0, 0}, {2, 0, 0})}),
        Rows(1, shape));
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._Kernel;
    ExpectSound(mesh.get(), 1);
    ExpectVertexAt(mesh.get(), {1, 0.2, 0});
    ExpectVertexAt(mesh.get(), {1, -0.2, 0});
    ExpectVertexAt(mesh.get(), {1, 0, 0});
  }
}

// Valence 5 with triangles: the apex of the mixed prism's bottom fan, to a
// bottom corner of valence 4. The apex gets four new vertices closed by one
// quadrangle, the corner three closed by a triangle; every face is rebuilt
// round both ends. V = V0 - 2 + 4 + 3, F = F0 + 3.
TEST(BevelGeometry, ApexOfTriangles) {
  MeshPtr prism = MakeMixedPrism();
  std::vector<Point> points;
  std::vector<std::vector<int>> faces;
  MixedPrismData(points, faces);
  const int v0 = prism->GetNbVertices(), f0 = prism->GetNbFaces();
  QorNepEdge* spoke = EdgeBetween(prism.get(), {points[10][0], points[10][1], points[10][2]},
                                  {points[0][0], points[0][1], points[0][2]});
  ASSERT_EQ(QorNepDiag::Success, RunBevel(prism.get(), ListOf({spoke}))._Diag);
  ExpectSound(prism.get(), 2);
  ExpectCounts(prism.get(), v0 + 5, f0 + 3, 2);
}

// A chain round three sides of a block of two faces (a U): its inner walk
// comes back into the first face from the other end of the block. Each face
// is rebuilt once, and the U's corners are Advanced vertices whose inner
// side has one face: on their bisectors at (2.8, 1.2) and (2.8, 1.8).
// V = 30 - 6 + 6 + 4 + 6 + 8n, F = 20 + 5 (n + 1) + 2 (n + 1) + 2 (n + 1).
TEST(BevelGeometry, ChainRoundABlock) {
  for (int n = 0; n <= 2; ++n) {
    SCOPED_TRACE(n);
    MeshPtr grid = MakeGrid(5, 4);
    const std::vector<Vec> u = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {3, 2, 0}, {2, 2, 0}, {1, 2, 0}};
    std::vector<QorNepEdge*> chain;
    for (std::size_t k = 0; k + 1 < u.size(); ++k) chain.push_back(EdgeBetween(grid.get(), u[k], u[k + 1]));
    const Outcome outcome = RunBevel(grid.get(), ListOf(chain), Rows(n));
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._Kernel;
    ExpectSound(grid.get(), 1);
    ExpectCounts(grid.get(), 40 + 8 * n, 20 + 9 * (n + 1), 1);
    for (const Vec& p : {Vec{2.8, 1.2, 0}, Vec{2.8, 1.8, 0}, Vec{2, 1.2, 0}, Vec{2, 0.8, 0}, Vec{2, 1.8, 0},
                         Vec{2, 2.2, 0}, Vec{3.2, 1, 0}, Vec{3, 0.8, 0}})
      ExpectVertexAt(grid.get(), p);
  }
}

// Random selections of edges on a closed torus and on a grid, at several
// densities, with every profile: each run either builds a sound mesh of the
// same Euler characteristic with finite coordinates, or refuses before any
// edit (chains whose walk would meet a face or an edge from both sides).
TEST(BevelGeometry, RandomSelectionsAreBevelledOrRefusedWhole) {
  unsigned int state = 12345u;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % 100u;
  };
  int sound = 0;
  for (int meshKind = 0; meshKind < 2; ++meshKind)
    for (unsigned int percent : {2u, 5u, 10u})
      for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE("mesh " + std::to_string(meshKind) + ", " + std::to_string(percent) + "%, run " +
                     std::to_string(run));
        MeshPtr mesh = meshKind == 0 ? MakeTorus(30, 20) : MakeGrid(20, 20);
        const int euler = EulerCharacteristic(mesh.get());
        std::vector<QorNepEdge*> picked;
        for (QorNepEdge* edge : Edges(mesh.get()))
          if (next() < percent) picked.push_back(edge);
        Options options = Rows(run % 4, run % 3);
        options._Distance = 0.05;
        const Snapshot before = Take(mesh.get());
        const Outcome outcome = RunBevel(mesh.get(), ListOf(picked), options);
        EXPECT_FALSE(AnyAttributeLeft(mesh.get()));
        if (outcome._Diag == QorNepDiag::Success) {
          ExpectSound(mesh.get(), euler);
          ++sound;
        } else {
          EXPECT_TRUE(outcome._Diag == QorNepDiag::Failed || outcome._Diag == QorNepDiag::InvalidCount)
              << outcome._Kernel;
          EXPECT_TRUE(before == Take(mesh.get()));
        }
      }
  EXPECT_GT(sound, 40);
}
