// A vertex's or an edge's level points asked for alone are computed from
// the cells around it: they must be the very points (to the last bit) that
// the tables of the whole neighbourhood give, follow every later change,
// and match the closed forms of the rules; on a face of many sides they
// cost what lies near the cell, not the face's grid.
#include "QorNepMesh.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace qortest;

namespace {

// The mixed prism (a pentagon, quads, a fan of triangles) with a
// semi-sharp, a fully sharp and a smooth edge, a weighted vertex and
// details on faces, edges and vertices at levels 1 to 3.
MeshPtr MakeDecoratedPrism(bool iLocalDetails) {
  MeshPtr mesh = MakeMixedPrism();
  std::vector<QorNepEdge*> edges = Edges(mesh.get());
  edges[1]->SetSharpness(40);
  edges[6]->SetSharpness(100);
  std::vector<QorNepVertex*> vertices = Vertices(mesh.get());
  vertices[3]->SetWeight(0.3);
  const double d1[3] = {0.01, -0.02, 0.03}, d2[3] = {-0.004, 0.002, 0.001}, d3[3] = {0.0005, 0.0007, -0.0003};
  vertices[0]->SetDetail(1, d1);
  vertices[7]->SetDetail(2, d2);
  edges[2]->SetDetail(1, 1, d1);
  edges[4]->SetDetail(3, 2, d2);
  std::vector<QorNepFace*> faces = Faces(mesh.get());
  // Quads at (1,1) of level 1 and (2,3) of level 2; triangle son points.
  faces[1]->SetDetail(1, 1, 1, d1, 0);
  faces[2]->SetDetail(2, 3, 2, d2, 0);
  faces[7]->SetDetail(1, 1, 2, d3, 1);
  faces[8]->SetDetail(1, 1, 3, d2, 2);
  if (iLocalDetails) mesh->SetDetailsInLocalFrame(1);
  return mesh;
}

bool SameBits(const double* iA, const double* iB) { return iA && iB && std::memcmp(iA, iB, 3 * sizeof(double)) == 0; }

std::string Text(const double* iPoint) {
  if (!iPoint) return "null";
  return std::to_string(iPoint[0]) + " " + std::to_string(iPoint[1]) + " " + std::to_string(iPoint[2]);
}

// Every face's grid and every vertex's ring at the level through the
// tables, so that each vertex's and edge's points come from the tables of
// the faces around them.
void ComputeThroughTables(QorNepMesh* iMesh, int iLevel) {
  for (QorNepVertex* vertex : Vertices(iMesh)) {
    QorNepOneRing ring;
    ASSERT_EQ(QorNepDiag::Success, vertex->GetOneRingOfPoints(ring, iLevel));
    if (ring._Release) {
      delete[] ring._EdgePoints;
      delete[] ring._FacePoints;
    }
  }
}

}  // namespace

// The vertex and edge points asked for alone equal, bit for bit, those the
// whole neighbourhood's tables give; so do the face grids computed after
// them (they rest on the points stored by the requests).
TEST(KernelNearPoints, AloneTheSameAsThroughTheTables) {
  struct Case {
    const char* _What;
    bool _LocalDetails;
    int _Level;
  };
  const Case kCases[] = {{"global details, level 3", false, 3},
                         {"global details, level 6", false, 6},
                         {"details in local frames, level 5", true, 5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._What);
    MeshPtr alone = MakeDecoratedPrism(c._LocalDetails);
    MeshPtr tables(QorNepCreateMesh(alone.get(), 0));
    ASSERT_TRUE(tables);
    ComputeThroughTables(tables.get(), c._Level);
    const std::vector<QorNepVertex*> va = Vertices(alone.get()), vt = Vertices(tables.get());
    const std::vector<QorNepEdge*> ea = Edges(alone.get()), et = Edges(tables.get());
    ASSERT_EQ(va.size(), vt.size());
    ASSERT_EQ(ea.size(), et.size());
    for (int level = 1; level <= c._Level; ++level) {
      for (std::size_t i = 0; i < va.size(); ++i) {
        const double* a = va[i]->GetPoint(level, 1);
        const double* t = vt[i]->GetPoint(level, 1);
        EXPECT_TRUE(SameBits(a, t)) << "vertex " << i << " level " << level << ": " << Text(a) << " / " << Text(t);
      }
      for (std::size_t i = 0; i < ea.size(); ++i)
        for (int p = 1; p < (1 << level); ++p) {
          const double* a = ea[i]->GetPoint(p, level);
          const double* t = et[i]->GetPoint(p, level);
          EXPECT_TRUE(SameBits(a, t)) << "edge " << i << " point " << p << " level " << level;
        }
    }
    // The faces' grids, computed now on top of the stored points: until now
    // no face held a table finer than the coarse levels, which requests
    // about edges take through the faces' small tables.
    const std::vector<QorNepFace*> fa = Faces(alone.get()), ft = Faces(tables.get());
    for (QorNepFace* face : fa) EXPECT_LE(face->GetMaxLevelComputed(), 3);
    for (std::size_t f = 0; f < fa.size(); ++f) {
      const int n = fa[f]->GetNbEdges();
      if (n != 3 && n != 4) continue;
      const int side = n == 4 ? 1 << c._Level : 1 << (c._Level - 1);
      for (int d = n == 4 ? 0 : 1; d <= (n == 4 ? 0 : 3); ++d)
        for (int v = 0; v <= side; ++v)
          for (int u = 0; u <= side; ++u)
            EXPECT_TRUE(SameBits(fa[f]->GetPoint(u, v, c._Level, d), ft[f]->GetPoint(u, v, c._Level, d)))
                << "face " << f << " (" << u << ", " << v << ", " << d << ")";
    }
    EXPECT_EQ("", CheckMesh(alone.get()));
  }
}

// After points were computed alone, a change near the cell (a corner moved
// two faces away, a detail of a face that holds no table, a sharpness)
// reaches them: they equal the points of a fresh copy of the changed mesh.
TEST(KernelNearPoints, ChangesReachThePointsComputedAlone) {
  struct Case {
    const char* _What;
    void (*_Change)(QorNepMesh*);
  };
  const Case kCases[] = {
      {"a corner of a face around moved",
       [](QorNepMesh* iMesh) {
         QorNepVertex* corner = Vertices(iMesh)[7];
         const double p[3] = {0.3, 1.1, 2.4};
         corner->SetCoordinates(p);
       }},
      {"a level-2 detail on a quad",
       [](QorNepMesh* iMesh) {
         const double d[3] = {0.02, 0.01, -0.03};
         Faces(iMesh)[3]->SetDetail(1, 2, 2, d, 0);
       }},
      {"a level-1 detail on a triangle",
       [](QorNepMesh* iMesh) {
         const double d[3] = {-0.01, 0.04, 0.02};
         Faces(iMesh)[6]->SetDetail(1, 1, 1, d, 1);
       }},
      {"an edge made sharp",
       [](QorNepMesh* iMesh) { Edges(iMesh)[9]->SetSharpness(100); }},
  };
  const int level = 5;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = MakeDecoratedPrism(false);
    std::vector<QorNepVertex*> vertices = Vertices(mesh.get());
    std::vector<QorNepEdge*> edges = Edges(mesh.get());
    for (QorNepVertex* vertex : vertices) ASSERT_NE(nullptr, vertex->GetPoint(level, 1));
    for (QorNepEdge* edge : edges) ASSERT_NE(nullptr, edge->GetPointsAtLevel(level));
    c._Change(mesh.get());
    MeshPtr fresh(QorNepCreateMesh(mesh.get(), 0));
    ComputeThroughTables(fresh.get(), level);
    const std::vector<QorNepVertex*> vf = Vertices(fresh.get());
    const std::vector<QorNepEdge*> ef = Edges(fresh.get());
    for (std::size_t i = 0; i < vertices.size(); ++i)
      EXPECT_TRUE(SameBits(vertices[i]->GetPoint(level, 1), vf[i]->GetPoint(level, 1))) << "vertex " << i;
    for (std::size_t i = 0; i < edges.size(); ++i)
      for (int p = 1; p < (1 << level); ++p)
        EXPECT_TRUE(SameBits(edges[i]->GetPoint(p, level), ef[i]->GetPoint(p, level))) << "edge " << i << " point " << p;
  }
}

// An interior vertex of valence n inside smooth quads: its ring (the
// vertex, the points next to it along its n edges and the n points diagonal
// to it) is carried into itself by every step, whatever lies beyond it:
// V' = (1 - 7/(4n)) V + 3/(2n^2) sum E + 1/(4n^2) sum F,
// E'_k = 3/8 (V + E_k) + 1/16 (E_(k-1) + E_(k+1) + F_(k-1) + F_k),
// F'_k = (V + E_k + E_(k+1) + F_k) / 4, F_k between E_k and E_(k+1).
// Iterated here from the control ring, the vertex's level-L point must
// agree with the kernel's, asked alone on a fan of n quads.
TEST(KernelNearPoints, VertexFollowsItsRingMatrix) {
  const int kValences[] = {3, 4, 5, 7};
  const double pi = std::acos(-1.0);
  for (const int n : kValences) {
    SCOPED_TRACE(n);
    // Centre 0, edge neighbours 1..n, facing corners n+1..2n.
    std::vector<Point> points{{0.0, 0.0, 0.3}};
    for (int k = 0; k < n; ++k) {
      const double a = 2 * pi * k / n;
      points.push_back({std::cos(a), std::sin(a), 0.1 * std::cos(3.0 * a)});
    }
    for (int k = 0; k < n; ++k) {
      const double b = 2 * pi * (k + 0.5) / n;
      points.push_back({1.6 * std::cos(b), 1.6 * std::sin(b), -0.2 + 0.05 * k});
    }
    std::vector<std::vector<int>> faces;
    for (int k = 0; k < n; ++k) faces.push_back({0, 1 + k, 1 + n + k, 1 + (k + 1) % n});
    MeshPtr mesh = BuildMesh(points, faces);
    ASSERT_EQ("", CheckMesh(mesh.get()));
    QorNepVertex* centre = Vertices(mesh.get())[0];
    Point v = points[0];
    std::vector<Point> e(points.begin() + 1, points.begin() + 1 + n), f(points.begin() + 1 + n, points.end());
    for (int level = 1; level <= 7; ++level) {
      Point nv{0, 0, 0};
      std::vector<Point> ne(n, Point{0, 0, 0}), nf(n, Point{0, 0, 0});
      for (int k = 0; k < n; ++k) {
        const int before = (k + n - 1) % n, after = (k + 1) % n;
        for (int i = 0; i < 3; ++i) {
          nf[k][i] = (v[i] + e[k][i] + e[after][i] + f[k][i]) / 4.0;
          ne[k][i] = 3.0 / 8.0 * (v[i] + e[k][i]) + 1.0 / 16.0 * (e[before][i] + e[after][i] + f[before][i] + f[k][i]);
        }
      }
      for (int i = 0; i < 3; ++i) {
        double se = 0, sf = 0;
        for (int k = 0; k < n; ++k) se += e[k][i], sf += f[k][i];
        nv[i] = (1.0 - 7.0 / (4.0 * n)) * v[i] + 3.0 / (2.0 * n * n) * se + 1.0 / (4.0 * n * n) * sf;
      }
      v = nv;
      e = ne;
      f = nf;
      const double* point = centre->GetPoint(level, 1);
      ASSERT_NE(nullptr, point);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], point[i], 1e-13) << "level " << level;
    }
    // Asked alone: no face of the fan holds a grid.
    for (QorNepFace* face : Faces(mesh.get())) EXPECT_EQ(0, face->GetMaxLevelComputed());
  }
}

// One face of a thousand sides: its corners are border vertices of two
// border edges, which stay where they are at every level, and its sides,
// fully sharp, refine as straight cubic B-spline segments between fixed
// ends: evenly spaced points along the side. Asked alone at level 11, no
// grid of the face is computed.
TEST(KernelNearPoints, ThousandSidedFaceAtLevelEleven) {
  const int n = 1000;
  const double pi = std::acos(-1.0);
  std::vector<Point> points;
  for (int k = 0; k < n; ++k) points.push_back({std::cos(2 * pi * k / n), std::sin(2 * pi * k / n), 0.0});
  std::vector<int> loop;
  for (int k = 0; k < n; ++k) loop.push_back(k);
  MeshPtr mesh = BuildMesh(points, {loop});
  ASSERT_EQ(1, mesh->GetNbFaces());
  const int level = 11;
  QorNepVertex* vertex = Vertices(mesh.get())[17];
  const double* point = vertex->GetPoint(level, 1);
  ASSERT_NE(nullptr, point);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(vertex->GetCoordinates()[c], point[c]);
  QorNepEdge* edge = Edges(mesh.get())[17];
  const double* a = edge->GetStartVertex()->GetCoordinates();
  const double* b = edge->GetEndVertex()->GetCoordinates();
  const int last = 1 << level;
  for (int i = 0; i <= last; i += 97) {
    const double* q = edge->GetPoint(i, level);
    ASSERT_NE(nullptr, q);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c] + (b[c] - a[c]) * i / last, q[c], 1e-15) << "point " << i;
  }
  // The edge's own tables, the face's coarse levels and a few points near
  // the edge: far below one level-10 grid of the face (about 1000 * 511^2
  // points).
  EXPECT_LT(mesh->GetLevelTableBytes(), 1u << 20);
  EXPECT_LE(Faces(mesh.get())[0]->GetMaxLevelComputed(), 3);
}
