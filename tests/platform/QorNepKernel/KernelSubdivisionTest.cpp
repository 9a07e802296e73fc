// Multi-resolution Catmull-Clark points of the kernel, checked against
// closed-form masks, an independent refinement, flatness and linear
// precision.
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace qortest;

namespace {

Point P(const double* iXyz) { return {iXyz[0], iXyz[1], iXyz[2]}; }
Point Add(Point a, const Point& b, double s = 1.0) {
  for (int c = 0; c < 3; ++c) a[c] += s * b[c];
  return a;
}
Point Scale(Point a, double s) {
  for (double& x : a) x *= s;
  return a;
}
Point Zero() { return {0.0, 0.0, 0.0}; }

void ExpectNear(const Point& iExpected, const double* iActual, double iTolerance, const char* iWhat) {
  ASSERT_NE(nullptr, iActual) << iWhat;
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(iExpected[c], iActual[c], iTolerance) << iWhat << " coordinate " << c;
}

Point Centroid(const QorNepFace* iFace) {
  Point c = Zero();
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) c = Add(c, P(iFace->GetVertex(k)->GetCoordinates()));
  return Scale(c, 1.0 / iFace->GetNbEdges());
}

// Textbook Catmull-Clark vertex point of an interior vertex whose faces are
// all quads or larger polygons: (Q + 2R + (n - 3) V) / n.
Point TextbookVertexPoint(const QorNepVertex* iVertex) {
  const QorListPtrQorNepEdge* edges = iVertex->GetEdges();
  const int n = edges->Size();
  Point q = Zero(), r = Zero();
  const QorListPtrQorNepFace* faces = iVertex->GetFaces();
  for (int k = 1; k <= faces->Size(); ++k) q = Add(q, Centroid((*faces)[k]), 1.0 / n);
  const Point v = P(iVertex->GetCoordinates());
  for (int k = 1; k <= n; ++k) r = Add(r, Scale(Add(v, P((*edges)[k]->GetOtherVertex(iVertex)->GetCoordinates())), 0.5), 1.0 / n);
  return Scale(Add(Add(q, r, 2.0), v, n - 3.0), 1.0 / n);
}

}  // namespace

TEST(KernelSubdivision, CubeLevelOneIsTheTextbookStep) {
  MeshPtr cube = MakeCube();
  for (QorNepVertex* v : Vertices(cube.get()))
    ExpectNear(Scale(P(v->GetCoordinates()), 5.0 / 9.0), v->GetPoint(1, 1), 1e-15, "corner");
  for (QorNepEdge* e : Edges(cube.get())) {
    const Point mid = Scale(Add(P(e->GetStartVertex()->GetCoordinates()), P(e->GetEndVertex()->GetCoordinates())), 0.5);
    ExpectNear(Scale(mid, 0.75), e->GetPoint(1, 1), 1e-15, "edge point");
  }
  for (QorNepFace* f : Faces(cube.get())) ExpectNear(Centroid(f), f->GetPoint(1, 1, 1, 0), 1e-15, "face point");
}

TEST(KernelSubdivision, InteriorVertexMasksOfValenceThreeFourFive) {
  // A fan of n quads (V, E_k, D_k, E_k+1) round V: V^1 = a V + b sum E + c sum D
  // with a = 1 - 7/(4n), b = 3/(2n^2), c = 1/(4n^2).
  struct Case {
    int n;
    double a, b, c;
  };
  const Case cases[] = {{3, 5.0 / 12, 1.0 / 6, 1.0 / 36}, {4, 9.0 / 16, 3.0 / 32, 1.0 / 64}, {5, 13.0 / 20, 3.0 / 50, 1.0 / 100}};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-0.2, 0.2);
  for (const Case& c : cases) {
    std::vector<Point> points = {{jitter(random), jitter(random), 0.3}};
    const double pi = std::acos(-1.0);
    for (int k = 0; k < c.n; ++k) {
      const double a = 2 * pi * k / c.n, d = a + pi / c.n;
      points.push_back({std::cos(a) + jitter(random), std::sin(a) + jitter(random), jitter(random)});
      points.push_back({1.6 * std::cos(d), 1.6 * std::sin(d), jitter(random)});
    }
    std::vector<std::vector<int>> faces;
    for (int k = 0; k < c.n; ++k) faces.push_back({0, 1 + 2 * k, 2 + 2 * k, 1 + (2 * k + 2) % (2 * c.n)});
    MeshPtr fan = BuildMesh(points, faces);
    ASSERT_EQ("", CheckMesh(fan.get()));
    Point expected = Scale(points[0], c.a);
    for (int k = 0; k < c.n; ++k) {
      expected = Add(expected, points[1 + 2 * k], c.b);
      expected = Add(expected, points[2 + 2 * k], c.c);
    }
    ExpectNear(expected, Vertices(fan.get())[0]->GetPoint(1, 1), 1e-14, "valence mask");
  }
}

TEST(KernelSubdivision, MixedTrianglesQuadsAndPentagon) {
  std::vector<Point> points;
  std::vector<std::vector<int>> faceCorners;
  MixedPrismData(points, faceCorners);
  MeshPtr prism = MakeMixedPrism();
  const int euler = 2;
  ASSERT_EQ("", CheckMesh(prism.get(), &euler));
  std::vector<QorNepVertex*> v = Vertices(prism.get());

  // Top vertices touch only the pentagon and quads: the textbook rule.
  for (int k = 5; k < 10; ++k) ExpectNear(TextbookVertexPoint(v[k]), v[k]->GetPoint(1, 1), 1e-14, "top vertex");

  // Bottom ring vertex k (valence 4): two side quads and two triangles; a
  // triangle stands for a quad whose diagonal point is the middle of its
  // far side.
  for (int k = 0; k < 5; ++k) {
    const int prev = (k + 4) % 5, next = (k + 1) % 5;
    const Point& V = points[k];
    Point e = Add(Add(Add(points[prev], points[next]), points[5 + k]), points[10]);
    Point d = Add(points[5 + prev], points[5 + next]);
    d = Add(d, Scale(Add(points[next], points[10]), 0.5));
    d = Add(d, Scale(Add(points[prev], points[10]), 0.5));
    const Point expected = Add(Add(Scale(V, 9.0 / 16), e, 3.0 / 32), d, 1.0 / 64);
    ExpectNear(expected, v[k]->GetPoint(1, 1), 1e-14, "bottom ring vertex");
  }
  // Bottom centre, valence 5, all triangles.
  {
    Point e = Zero(), d = Zero();
    for (int k = 0; k < 5; ++k) {
      e = Add(e, points[k]);
      d = Add(d, Scale(Add(points[k], points[(k + 1) % 5]), 0.5));
    }
    const Point expected = Add(Add(Scale(points[10], 13.0 / 20), e, 3.0 / 50), d, 1.0 / 100);
    ExpectNear(expected, v[10]->GetPoint(1, 1), 1e-14, "bottom centre");
  }
  // Edge points: (V + W)/4 + (f1 + f2)/4, f the centroid, except that a
  // triangle counts its far corner twice: (V + W + 2X)/4.
  for (QorNepEdge* edge : Edges(prism.get())) {
    const Point a = P(edge->GetStartVertex()->GetCoordinates()), b = P(edge->GetEndVertex()->GetCoordinates());
    Point expected = Scale(Add(a, b), 0.25);
    for (const QorNepFace* face : {edge->GetFirstFace(), edge->GetSecondFace()}) {
      Point f = Centroid(face);
      if (face->GetNbEdges() == 3)
        for (int k = 1; k <= 3; ++k) {
          const QorNepVertex* x = face->GetVertex(k);
          if (x != edge->GetStartVertex() && x != edge->GetEndVertex())
            f = Add(Scale(Add(a, b), 0.25), P(x->GetCoordinates()), 0.5);
        }
      expected = Add(expected, f, 0.25);
    }
    ExpectNear(expected, edge->GetPoint(1, 1), 1e-14, "edge point");
  }
  // Deeper levels exist everywhere, pentagon included.
  for (QorNepVertex* vertex : v) EXPECT_NE(nullptr, vertex->GetPoint(4, 1));
  for (QorNepFace* face : Faces(prism.get()))
    if (face->GetNbEdges() == 3) {
      EXPECT_NE(nullptr, face->GetPoint(1, 1, 3, 2));
    }
}

TEST(KernelSubdivision, SemiSharpCreaseAndWeightRules) {
  // An edge of sharpness 50 between two quads: 7/16 of each end, 1/32 of
  // each of the four wing points.
  MeshPtr grid = MakeGrid(2, 1);
  std::vector<QorNepVertex*> v = Vertices(grid.get());
  v[1]->SetCoordinates(std::array<double, 3>{1.1, 0.0, 0.2}.data());
  QorNepEdge* inner = grid->GetEdge(v[1], v[4]);
  inner->SetSharpness(50);
  Point expected = Scale(Add(P(v[1]->GetCoordinates()), P(v[4]->GetCoordinates())), 7.0 / 16);
  for (int i : {0, 2, 3, 5}) expected = Add(expected, P(v[i]->GetCoordinates()), 1.0 / 32);
  ExpectNear(expected, inner->GetPoint(1, 1), 1e-15, "sharpness 50");

  // A vertex on a crease of two edges of sharpness 100: 3/4 V + 1/8 of each
  // crease neighbour.
  MeshPtr g2 = MakeGrid(2, 2);
  std::vector<QorNepVertex*> w = Vertices(g2.get());
  w[4]->SetCoordinates(std::array<double, 3>{1.0, 1.0, 0.5}.data());
  g2->GetEdge(w[3], w[4])->SetSharpness(100);
  g2->GetEdge(w[4], w[5])->SetSharpness(100);
  const Point crease = Add(Scale(P(w[4]->GetCoordinates()), 0.75), Scale(Add(P(w[3]->GetCoordinates()), P(w[5]->GetCoordinates())), 0.125));
  ExpectNear(crease, w[4]->GetPoint(1, 1), 1e-15, "crease vertex");
  // Sharpness beyond 100 is clamped: 999 gives the same crease, no
  // extrapolation.
  g2->GetEdge(w[3], w[4])->SetSharpness(999);
  g2->GetEdge(w[4], w[5])->SetSharpness(999);
  ExpectNear(crease, w[4]->GetPoint(1, 1), 1e-15, "sharpness 999 inner crease");

  // Weight 1 keeps the point at every level; weights above 1 are clamped.
  for (double weight : {1.0, 9.98}) {
    MeshPtr g3 = MakeGrid(2, 2);
    QorNepVertex* centre = Vertices(g3.get())[4];
    centre->SetCoordinates(std::array<double, 3>{1.2, 0.9, 0.7}.data());
    centre->SetWeight(weight);
    for (int level = 1; level <= 4; ++level) ExpectNear({1.2, 0.9, 0.7}, centre->GetPoint(level, 1), 1e-15, "weight");
  }
}

TEST(KernelSubdivision, BorderRefinesAsCubicBSpline) {
  // The border polygon of a grid with a wavy bottom row refines as the
  // cubic B-spline of its points, whatever the interior does.
  MeshPtr grid = MakeGrid(4, 2);
  std::vector<QorNepVertex*> v = Vertices(grid.get());
  std::vector<Point> polygon;
  for (int i = 0; i <= 4; ++i) {
    const Point p = {double(i), 0.3 * std::sin(1.7 * i), 0.2 * i * i};
    v[i]->SetCoordinates(p.data());
    polygon.push_back(p);
  }
  // 1D scheme on the open polygon; the end points stay.
  for (int level = 1; level <= 3; ++level) {
    std::vector<Point> next;
    const int m = static_cast<int>(polygon.size()) - 1;
    for (int i = 0; i <= m; ++i) {
      if (i == 0 || i == m) {
        next.push_back(polygon[i]);
      } else {
        next.push_back(Add(Scale(polygon[i], 0.75), Scale(Add(polygon[i - 1], polygon[i + 1]), 0.125)));
      }
      if (i < m) next.push_back(Scale(Add(polygon[i], polygon[i + 1]), 0.5));
    }
    polygon = next;
    const int n = 1 << level;
    for (int f = 0; f < 4; ++f) {
      QorNepFace* face = FindFace(grid.get(), {v[f], v[f + 1], v[6 + f], v[5 + f]});
      ASSERT_NE(nullptr, face);
      for (int u = 0; u <= n; ++u)
        ExpectNear(polygon[static_cast<std::size_t>(f * n + u)], face->GetPoint(u, 0, level, 0), 1e-13, "border");
    }
  }
}

TEST(KernelSubdivision, FlatUnitGridRefinesToTheDyadicLattice) {
  // Catmull-Clark reproduces linear functions, borders and corners
  // included: every level point of a flat unit grid sits at (i + u/2^L,
  // j + v/2^L, 0) exactly.
  MeshPtr grid = MakeGrid(4, 3);
  std::vector<QorNepVertex*> v = Vertices(grid.get());
  for (int level = 0; level <= 5; ++level) {
    const int n = 1 << level;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 4; ++i) {
        QorNepFace* face = FindFace(grid.get(), {v[j * 5 + i], v[j * 5 + i + 1], v[(j + 1) * 5 + i + 1], v[(j + 1) * 5 + i]});
        ASSERT_NE(nullptr, face);
        for (int q = 0; q <= n; ++q)
          for (int p = 0; p <= n; ++p) {
            const double* point = face->GetPoint(p, q, level, 0);
            ASSERT_NE(nullptr, point);
            EXPECT_EQ(i + double(p) / n, point[0]);
            EXPECT_EQ(j + double(q) / n, point[1]);
            EXPECT_EQ(0.0, point[2]);
          }
      }
  }
}

TEST(KernelSubdivision, PlanarMeshesStayPlanar) {
  // Affine invariance: every mask sums to one, so points of a tilted plane
  // stay on it, triangles, weights and semi-sharp edges included.
  MeshPtr prism = MakeMixedPrism();
  std::vector<Point> points;
  std::vector<std::vector<int>> faces;
  MixedPrismData(points, faces);
  const double normal[3] = {0.3, -0.5, 0.8};
  auto height = [&](const double* p) { return normal[0] * p[0] + normal[1] * p[1] + normal[2] * p[2]; };
  int k = 0;
  for (QorNepVertex* vertex : Vertices(prism.get())) {
    double p[3] = {std::cos(1.3 * k) * 2.0, std::sin(0.7 * k) * 2.0, 0.0};
    p[2] = (1.0 - normal[0] * p[0] - normal[1] * p[1]) / normal[2];
    vertex->SetCoordinates(p);
    vertex->SetWeight(0.1 * (k % 3));
    ++k;
  }
  Edges(prism.get())[3]->SetSharpness(30);
  Edges(prism.get())[7]->SetSharpness(70);
  for (int level = 1; level <= 3; ++level) {
    for (QorNepVertex* vertex : Vertices(prism.get())) EXPECT_NEAR(1.0, height(vertex->GetPoint(level, 1)), 1e-12);
    for (QorNepEdge* edge : Edges(prism.get()))
      for (int i = 0; i <= (1 << level); ++i) EXPECT_NEAR(1.0, height(edge->GetPoint(i, level)), 1e-12);
    for (QorNepFace* face : Faces(prism.get())) {
      if (face->GetNbEdges() != 3) continue;
      const int h = 1 << (level - 1);
      for (int d = 1; d <= 3; ++d)
        for (int b = 0; b <= h; ++b)
          for (int a = 0; a <= h; ++a) EXPECT_NEAR(1.0, height(face->GetPoint(a, b, level, d)), 1e-12);
    }
  }
}

TEST(KernelSubdivision, SharedPointsAgreeBetweenNeighbours) {
  MeshPtr prism = MakeMixedPrism();
  const int level = 3, n = 1 << level, h = n / 2;
  // Son quads of a triangle agree on their inner lines and the centre.
  for (QorNepFace* face : Faces(prism.get())) {
    if (face->GetNbEdges() != 3) continue;
    for (int t = 0; t <= h; ++t) {
      EXPECT_EQ(face->GetPoint(h, t, level, 1), face->GetPoint(0, t, level, 2)) << "spoke 1";
      EXPECT_EQ(face->GetPoint(t, h, level, 2), face->GetPoint(t, 0, level, 3)) << "spoke 2";
      EXPECT_EQ(face->GetPoint(0, t, level, 3), face->GetPoint(h - t, h, level, 1)) << "spoke 3";
    }
    EXPECT_EQ(face->GetPoint(h, h, level, 1), face->GetPoint(0, 0, level, 3));
    // The table starts with the centre, then the runs from the centre out.
    const double* table = face->GetPointsAtLevel(level);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(table, face->GetPoint(0, 0, level, 3));
    EXPECT_EQ(table + 3, face->GetPoint(h, h - 1, level, 1));
  }
  // Quads: the sides of two faces meet point for point.
  MeshPtr torus = MakeTorus(5, 4);
  for (QorNepEdge* edge : Edges(torus.get())) {
    QorNepFace* f1 = edge->GetFirstFace();
    QorNepFace* f2 = edge->GetSecondFace();
    for (int i = 0; i <= n; ++i) {
      const double* point = edge->GetPoint(i, level);
      auto onSide = [&](QorNepFace* iFace) {
        const int side = edge->GetIndexInFace(iFace);
        const int t = iFace->GetVertex(side) == edge->GetStartVertex() ? i : n - i;
        switch (side) {
          case 1:
            return iFace->GetPoint(t, 0, level, 0);
          case 2:
            return iFace->GetPoint(n, t, level, 0);
          case 3:
            return iFace->GetPoint(n - t, n, level, 0);
          default:
            return iFace->GetPoint(0, n - t, level, 0);
        }
      };
      EXPECT_EQ(point, onSide(f1));
      EXPECT_EQ(point, onSide(f2));
    }
  }
}

namespace {

// An independent Catmull-Clark refinement of a closed quad mesh with the
// textbook rules, keeping for every face the 3 x 3 grid of the refined
// points in the face's (u, v) frame.
struct ReferenceMesh {
  std::vector<Point> points;
  std::vector<std::array<int, 4>> quads;
};

ReferenceMesh RefineReference(const ReferenceMesh& iMesh, std::vector<std::array<int, 9>>& oGrids) {
  ReferenceMesh out;
  const int nv = static_cast<int>(iMesh.points.size());
  std::map<std::pair<int, int>, std::vector<int>> edgeFaces;
  std::vector<std::vector<int>> vertexFaces(static_cast<std::size_t>(nv));
  std::vector<Point> centroids;
  for (std::size_t f = 0; f < iMesh.quads.size(); ++f) {
    Point c = Zero();
    for (int k = 0; k < 4; ++k) {
      const int a = iMesh.quads[f][k], b = iMesh.quads[f][(k + 1) % 4];
      edgeFaces[{std::min(a, b), std::max(a, b)}].push_back(static_cast<int>(f));
      vertexFaces[static_cast<std::size_t>(a)].push_back(static_cast<int>(f));
      c = Add(c, iMesh.points[static_cast<std::size_t>(a)], 0.25);
    }
    centroids.push_back(c);
  }
  std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(nv));
  for (auto& entry : edgeFaces) {
    neighbours[static_cast<std::size_t>(entry.first.first)].push_back(entry.first.second);
    neighbours[static_cast<std::size_t>(entry.first.second)].push_back(entry.first.first);
  }
  for (int i = 0; i < nv; ++i) {
    const double n = static_cast<double>(neighbours[static_cast<std::size_t>(i)].size());
    Point q = Zero(), r = Zero();
    for (int f : vertexFaces[static_cast<std::size_t>(i)]) q = Add(q, centroids[static_cast<std::size_t>(f)], 1.0 / n);
    for (int j : neighbours[static_cast<std::size_t>(i)])
      r = Add(r, Scale(Add(iMesh.points[static_cast<std::size_t>(i)], iMesh.points[static_cast<std::size_t>(j)]), 0.5), 1.0 / n);
    out.points.push_back(Scale(Add(Add(q, r, 2.0), iMesh.points[static_cast<std::size_t>(i)], n - 3.0), 1.0 / n));
  }
  std::map<std::pair<int, int>, int> edgeIndex;
  for (auto& entry : edgeFaces) {
    Point e = Add(iMesh.points[static_cast<std::size_t>(entry.first.first)], iMesh.points[static_cast<std::size_t>(entry.first.second)]);
    for (int f : entry.second) e = Add(e, centroids[static_cast<std::size_t>(f)]);
    edgeIndex[entry.first] = static_cast<int>(out.points.size());
    out.points.push_back(Scale(e, 0.25));
  }
  oGrids.clear();
  for (std::size_t f = 0; f < iMesh.quads.size(); ++f) {
    const int centre = static_cast<int>(out.points.size());
    out.points.push_back(centroids[f]);
    const auto& q = iMesh.quads[f];
    auto mid = [&](int a, int b) { return edgeIndex[{std::min(a, b), std::max(a, b)}]; };
    // (u, v) grid: corners 0..3 at (0,0), (2,0), (2,2), (0,2).
    std::array<int, 9> g = {q[0], mid(q[0], q[1]), q[1], mid(q[3], q[0]), centre, mid(q[1], q[2]), q[3], mid(q[2], q[3]), q[2]};
    oGrids.push_back(g);
    out.quads.push_back({g[0], g[1], g[4], g[3]});
    out.quads.push_back({g[1], g[2], g[5], g[4]});
    out.quads.push_back({g[4], g[5], g[8], g[7]});
    out.quads.push_back({g[3], g[4], g[7], g[6]});
  }
  return out;
}

}  // namespace

TEST(KernelSubdivision, TwoLevelsMatchAnIndependentRefinement) {
  MeshPtr torus = MakeTorus(6, 5);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> jitter(-0.15, 0.15);
  ReferenceMesh reference;
  std::map<const QorNepVertex*, int> index;
  for (QorNepVertex* v : Vertices(torus.get())) {
    double p[3];
    v->CopyCoordinates(p);
    for (double& c : p) c += jitter(random);
    v->SetCoordinates(p);
    index[v] = static_cast<int>(reference.points.size());
    reference.points.push_back(P(p));
  }
  for (QorNepFace* f : Faces(torus.get()))
    reference.quads.push_back({index[f->GetVertex(1)], index[f->GetVertex(2)], index[f->GetVertex(3)], index[f->GetVertex(4)]});
  std::vector<std::array<int, 9>> grids1, grids2;
  ReferenceMesh level1 = RefineReference(reference, grids1);
  ReferenceMesh level2 = RefineReference(level1, grids2);
  std::vector<QorNepFace*> faces = Faces(torus.get());
  for (std::size_t f = 0; f < faces.size(); ++f) {
    for (int v = 0; v <= 2; ++v)
      for (int u = 0; u <= 2; ++u)
        ExpectNear(level1.points[static_cast<std::size_t>(grids1[f][static_cast<std::size_t>(3 * v + u)])],
                   faces[f]->GetPoint(u, v, 1, 0), 1e-13, "level 1");
    // Level 2: sub-quad s of face f covers (u, v) in [su, su+2] x [sv, sv+2].
    const int origin[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    for (int s = 0; s < 4; ++s) {
      const std::array<int, 9>& g = grids2[4 * f + static_cast<std::size_t>(s)];
      for (int v = 0; v <= 2; ++v)
        for (int u = 0; u <= 2; ++u)
          ExpectNear(level2.points[static_cast<std::size_t>(g[static_cast<std::size_t>(3 * v + u)])],
                     faces[f]->GetPoint(origin[s][0] + u, origin[s][1] + v, 2, 0), 1e-13, "level 2");
    }
  }
}

TEST(KernelSubdivision, AnEditRecomputesOnlyWhatDependsOnIt) {
  MeshPtr torus = MakeTorus(30, 20);
  const int level = 3;
  for (QorNepFace* face : Faces(torus.get())) ASSERT_NE(nullptr, face->GetPoint(1, 1, level, 0));
  QorNepVertex* moved = Vertices(torus.get())[315];
  double p[3];
  moved->CopyCoordinates(p);
  p[2] += 0.4;
  moved->SetCoordinates(p);
  // Only faces near the vertex lost their level-3 points.
  int stale = 0;
  for (QorNepFace* face : Faces(torus.get()))
    if (face->GetMaxLevelComputed() < level) ++stale;
  EXPECT_GT(stale, 0);
  EXPECT_LT(stale, 80);
  // And what is recomputed equals a fresh computation on a copy.
  MeshPtr fresh(QorNepCreateMesh(torus.get(), 0));
  std::vector<QorNepFace*> a = Faces(torus.get()), b = Faces(fresh.get());
  for (std::size_t f = 0; f < a.size(); ++f)
    for (int v = 0; v <= 8; ++v)
      for (int u = 0; u <= 8; ++u) {
        const double* x = a[f]->GetPoint(u, v, level, 0);
        const double* y = b[f]->GetPoint(u, v, level, 0);
        ASSERT_TRUE(x && y);
        for (int c = 0; c < 3; ++c) ASSERT_DOUBLE_EQ(y[c], x[c]);
      }
}

TEST(KernelSubdivision, OneRingsFollowTheGridFrame) {
  MeshPtr grid = MakeGrid(3, 3);
  std::vector<QorNepVertex*> v = Vertices(grid.get());
  QorNepFace* face = FindFace(grid.get(), {v[5], v[6], v[10], v[9]});  // the middle face, origin (1, 1)
  ASSERT_NE(nullptr, face);
  const int level = 2;
  const double h = 0.25;
  const int steps[8][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
  // Inside, on a side (the neighbours beyond come from the next face) and
  // at a corner (the vertex's ring turned to this face's frame).
  for (const auto& at : std::vector<std::pair<int, int>>{{1, 2}, {2, 0}, {4, 3}, {0, 0}, {4, 4}}) {
    double edgeBuffer[12], faceBuffer[12];
    double* edges = edgeBuffer;
    double* faces = faceBuffer;
    int ne = 4, nf = 4;
    ASSERT_EQ(QorNepDiag::Success, face->GetOneRingOfPoints(edges, ne, faces, nf, level, at.first, at.second, 0, 1));
    ASSERT_EQ(4, ne);
    ASSERT_EQ(4, nf);
    const double x = 1 + at.first * h, y = 1 + at.second * h;
    for (int k = 0; k < 8; ++k) {
      const double* point = k < 4 ? edges + 3 * k : faces + 3 * (k - 4);
      EXPECT_EQ(x + steps[k][0] * h, point[0]) << at.first << "," << at.second << " slot " << k;
      EXPECT_EQ(y + steps[k][1] * h, point[1]) << at.first << "," << at.second << " slot " << k;
    }
    QorNepOneRing ring;
    ring._EdgePoints = edgeBuffer;
    ring._FacePoints = faceBuffer;
    ring._NbEdgePoints = ring._NbFacePoints = 4;
    ring._CallerArrays = 1;
    ring._Release = 0;
    ASSERT_EQ(QorNepDiag::Success, face->GetOneRingOfPoints(ring, level, at.first, at.second, 0));
    EXPECT_EQ(0, ring._Release);
    EXPECT_EQ(edgeBuffer, ring._EdgePoints);
  }
  // A border point has no ring; a vertex ring has one point per edge.
  QorNepFace* corner = FindFace(grid.get(), {v[0], v[1], v[5], v[4]});
  double e[12], f[12];
  double* pe = e;
  double* pf = f;
  int ne = 4, nf = 4;
  EXPECT_NE(QorNepDiag::Success, corner->GetOneRingOfPoints(pe, ne, pf, nf, level, 2, 0, 0, 1));
  QorNepOneRing ring;
  ASSERT_EQ(QorNepDiag::Success, v[5]->GetOneRingOfPoints(ring, level));
  EXPECT_EQ(4, ring._NbEdgePoints);
  EXPECT_EQ(4, ring._NbFacePoints);
  EXPECT_EQ(1, ring._Release);
  delete[] ring._EdgePoints;
  delete[] ring._FacePoints;
}

TEST(KernelSubdivision, SubdivisionOperatorRequests) {
  MeshPtr cube = MakeCube();
  MeshPtr other = MakeCube();
  QorNepMRSubdivisionOperator* op = QorNepCreateMRSubdivision(cube.get(), 3, 1);
  ASSERT_NE(nullptr, op);
  QorNepFace* face = Faces(cube.get())[0];
  EXPECT_EQ(QorNepDiag::Success, op->SubdivideFace(face, 3));
  EXPECT_GE(face->GetMaxLevelComputed(), 3);
  // Asking for a coarser level keeps the finer one.
  EXPECT_EQ(QorNepDiag::Success, op->SubdivideFace(face, 1));
  EXPECT_GE(face->GetMaxLevelComputed(), 3);
  EXPECT_EQ(QorNepDiag::InvalidLevel, op->SubdivideFace(face, -1));
  EXPECT_EQ(QorNepDiag::InvalidValue, op->SubdivideFace(face, QorNepMaxSubdivisionLevel + 1));
  EXPECT_EQ(QorNepDiag::CellOfOtherMesh, op->SubdivideFace(Faces(other.get())[0], 2));
  EXPECT_EQ(QorNepDiag::Success, op->SubdivideEdge(Edges(cube.get())[0], 2));
  EXPECT_NE(nullptr, Edges(cube.get())[0]->GetPointsAtLevel(2));
  delete op;
  EXPECT_EQ(nullptr, QorNepCreateMRSubdivision(nullptr, 1, 1));
}
