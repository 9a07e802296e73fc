// Vertex classification, sectors and vertex normals: the exact limit normal
// of a smooth vertex, sector normals at creases and borders, and the side
// on which every normal lies.
#include "MultiEvaluatorTestSupport.h"
#include "QorTavMeshFunctions.h"
#include "QorTavVertexNormals.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace evaltest;
using qortest::TraceCapture;

QorListPtrQorNepEdge Rotated(const QorListPtrQorNepEdge& iEdges, int iShift) {
  QorListPtrQorNepEdge list;
  const int n = iEdges.Size();
  for (int k = 0; k < n; ++k) list.Append(iEdges[(k + iShift) % n + 1]);
  return list;
}

// The limit normal of a smooth vertex of valence n from its level-L ring,
// worked out from the tangent masks of Catmull-Clark (left eigenvectors of
// the subdivision matrix for its subdominant eigenvalue): edge point k weighs
// A cos(2 pi k / n) with A = 1 + cos(2 pi/n) + cos(pi/n) sqrt(2 (9 + cos(2 pi/n))),
// face point k (between edges k and k+1) cos(2 pi k/n) + cos(2 pi (k+1)/n).
// Returns t0 x t1 for the turning order of the kernel.
QorMathVector ExactSmoothNormal(const QorNepVertex* iVertex, int iLevel) {
  const QorListPtrQorNepEdge* edges = iVertex->GetOrderedEdges();
  const QorListPtrQorNepFace* faces = iVertex->GetFaces();
  const int n = edges->Size();
  const double x = 2 * kPi / n;
  const double a = 1 + std::cos(x) + std::cos(x / 2) * std::sqrt(2 * (9 + std::cos(x)));
  QorMathVector t0, t1;
  for (int k = 0; k < n; ++k) {
    const QorNepEdge* edge = (*edges)[k + 1];
    const QorMathVector e = Vec(edge->GetPoint(edge->GetStartVertex() == iVertex ? 1 : (1 << iLevel) - 1, iLevel));
    const QorNepFace* face = (*faces)[k + 1];
    const int corner = face->GetVertexIndex(iVertex) - 1, m = 1 << iLevel;
    static const int kDiagonal[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    static const int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const QorMathVector f = Vec(face->GetPoint(kCorner[corner][0] * m + kDiagonal[corner][0],
                                               kCorner[corner][1] * m + kDiagonal[corner][1], iLevel, 0));
    t0 += e * (a * std::cos(k * x)) + f * (std::cos(k * x) + std::cos((k + 1) * x));
    t1 += e * (a * std::cos((k - 1) * x)) + f * (std::cos((k - 1) * x) + std::cos(k * x));
  }
  return Unit(t0.Cross(t1));
}

TEST(VertexNormalsClassification, TypeOfVertex) {
  MeshPtr sheet = MakeSheet(2, 2, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  QorNepVertex* centre = qortest::Vertices(sheet.get())[4];
  const QorListPtrQorNepEdge& edges = *centre->GetOrderedEdges();
  ASSERT_EQ(4, edges.Size());
  struct Case {
    const char* _Name;
    short _Sharpness[4];
    unsigned char _Smoothing[4];
    QorTavVertexType _Type;
    int _NbSharp;
  };
  const Case cases[] = {
      {"no sharp edge", {0, 0, 0, 0}, {1, 1, 1, 1}, QorTavVertexType::Smooth, 0},
      {"one 999 edge with the smoothing flag", {999, 0, 0, 0}, {1, 1, 1, 1}, QorTavVertexType::FullySharp, 1},
      {"one 999 edge without it", {999, 0, 0, 0}, {0, 1, 1, 1}, QorTavVertexType::FullySharpSmoothing, 1},
      {"three 999 edges, none smoothed", {999, 999, 999, 0}, {0, 0, 0, 1}, QorTavVertexType::FullySharpSmoothing, 3},
      {"three 999 edges, smoothed", {999, 999, 999, 0}, {1, 1, 1, 1}, QorTavVertexType::FullySharp, 3},
      {"three 999 and one smoothed 50", {999, 999, 999, 50}, {0, 0, 0, 1}, QorTavVertexType::FullySharpSmoothing, 4},
      {"two semi-sharp, both smoothed", {50, 0, 20, 0}, {1, 1, 1, 1}, QorTavVertexType::SmoothingCrease, 2},
      {"two semi-sharp, one smoothed", {50, 0, 20, 0}, {1, 1, 0, 1}, QorTavVertexType::Crease, 1},
      {"two semi-sharp, none smoothed", {50, 0, 20, 0}, {0, 1, 0, 1}, QorTavVertexType::Crease, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    for (int k = 0; k < 4; ++k) {
      edges[k + 1]->SetSharpness(c._Sharpness[k]);
      edges[k + 1]->SetSmoothing(c._Smoothing[k]);
    }
    int nbSharp = -1, error = -1;
    EXPECT_EQ(c._Type, TypeOfVertex(centre, 3, nbSharp, error));
    EXPECT_EQ(c._NbSharp, nbSharp);
    EXPECT_EQ(0, error);
  }
  int nbSharp = -1, error = -1;
  EXPECT_EQ(QorTavVertexType::Smooth, TypeOfVertex(nullptr, 1, nbSharp, error));
  EXPECT_EQ(1, error);
  EXPECT_EQ(0, nbSharp);
}

// Sectors are the fans between consecutive sharp edges, found whatever edge
// the cyclic list starts with; the open side of a border vertex holds no
// sector.
TEST(VertexNormalsClassification, Sectors) {
  MeshPtr sheet = MakeSheet(2, 2, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  QorNepVertex* centre = qortest::Vertices(sheet.get())[4];
  QorNepVertex* border = qortest::Vertices(sheet.get())[1];
  const QorListPtrQorNepEdge& inner = *centre->GetOrderedEdges();
  const QorListPtrQorNepEdge& rim = *border->GetOrderedEdges();
  ASSERT_EQ(3, rim.Size());
  ASSERT_EQ(nullptr, rim[1]->GetSecondFace());
  ASSERT_EQ(nullptr, rim[3]->GetSecondFace());

  struct Case {
    const char* _Name;
    const QorListPtrQorNepEdge* _Edges;
    int _Shift;
    short _Sharpness[4];  // on the centre's edges in their own order
    unsigned char _Smoothing;
    int _MinSharpness;
    unsigned char _CountSmoothed;
    std::vector<std::pair<int, int>> _Sectors;  // empty: failure
  };
  const Case cases[] = {
      {"semi-sharp at 0 and 2", &inner, 0, {50, 0, 50, 0}, 0, 1, 0, {{0, 2}, {2, 4}}},
      {"999 at 0 and 2", &inner, 0, {999, 0, 999, 0}, 0, 1, 0, {{0, 2}, {2, 4}}},
      {"999 at 0 and 3", &inner, 0, {999, 0, 0, 999}, 0, 1, 0, {{0, 3}, {3, 4}}},
      {"list starting one edge later", &inner, 1, {999, 0, 999, 0}, 0, 1, 0, {{1, 3}, {3, 5}}},
      {"a single sharp edge: one sector all round", &inner, 0, {0, 999, 0, 0}, 0, 1, 0, {{1, 5}}},
      {"listed from the first edge at least 100 sharp", &inner, 0, {50, 0, 999, 0}, 0, 100, 0, {{2, 4}, {0, 2}}},
      {"smoothed edges are not counted", &inner, 0, {50, 0, 50, 0}, 1, 1, 0, {}},
      {"smoothed edges counted on request", &inner, 0, {50, 0, 50, 0}, 1, 1, 1, {{0, 2}, {2, 4}}},
      {"no sharp edge", &inner, 0, {0, 0, 0, 0}, 0, 1, 0, {}},
      {"border vertex", &rim, 0, {0, 0, 0, 0}, 0, 1, 0, {{0, 2}}},
      {"border vertex listed from its inner edge", &rim, 1, {0, 0, 0, 0}, 0, 1, 0, {{2, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    for (int k = 0; k < 4; ++k) {
      inner[k + 1]->SetSharpness(c._Sharpness[k]);
      inner[k + 1]->SetSmoothing(c._Smoothing);
    }
    QorListPtrQorNepEdge edges = Rotated(*c._Edges, c._Shift);
    int nbSectors = -1;
    int* sectors[2] = {nullptr, nullptr};
    const int result = FunctionForComputeSector(QorTavVertexType::FullySharp, c._MinSharpness, edges, nbSectors,
                                                sectors, c._CountSmoothed);
    if (c._Sectors.empty()) {
      EXPECT_EQ(1, result);
      EXPECT_EQ(nullptr, sectors[0]);
      continue;
    }
    ASSERT_EQ(0, result);
    ASSERT_EQ(static_cast<int>(c._Sectors.size()), nbSectors);
    for (int s = 0; s < nbSectors; ++s) {
      EXPECT_EQ(c._Sectors[s].first, sectors[0][s]) << s;
      EXPECT_EQ(c._Sectors[s].second, sectors[1][s]) << s;
    }
    delete[] sectors[0];
    delete[] sectors[1];
  }

  QorListPtrQorNepEdge withNull = inner;
  withNull[2] = nullptr;
  int nbSectors = 0;
  int* sectors[2] = {nullptr, nullptr};
  EXPECT_EQ(1, FunctionForComputeSector(QorTavVertexType::FullySharp, 1, withNull, nbSectors, sectors, 1));
  QorListPtrQorNepEdge edges = inner;
  EXPECT_EQ(1, FunctionForComputeSector(QorTavVertexType::FullySharp, 1, edges, nbSectors, nullptr, 1));
}

// The smooth vertex normal is the exact limit normal: its masks are left
// eigenvectors of the subdivision, so it is the same at every level, and the
// normals of regular points approaching the vertex converge to it.
TEST(VertexNormalsSmooth, TheNormalIsTheLimitNormal) {
  MeshPtr cube = MakeUnevenCube();
  MeshPtr cap = MakeValenceFiveCap();
  MeshPtr sheet = MakeSheet(2, 2, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, [](double x, double y) { return 0.3 * x * x * y; });
  struct Case {
    const char* _Name;
    QorNepFace* _Face;
    QorNepVertex* _Vertex;
  };
  QorNepFace* cubeFace = qortest::Faces(cube.get())[2];
  QorNepFace* capFace = qortest::Faces(cap.get())[1];
  QorNepFace* sheetFace = qortest::Faces(sheet.get())[0];
  const Case cases[] = {{"valence 3", cubeFace, cubeFace->GetVertex(3)},
                        {"valence 5", capFace, qortest::Vertices(cap.get())[0]},
                        {"valence 4", sheetFace, sheetFace->GetVertex(3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    QorMathVector normal;
    ASSERT_EQ(0, NormalAtVertex(c._Vertex, normal, 1, 0.001));
    EXPECT_LT(Angle(normal, ExactSmoothNormal(c._Vertex, 1)), 1e-12);
    for (int level = 2; level <= 4; ++level) {
      QorMathVector other;
      ASSERT_EQ(0, NormalAtVertex(c._Vertex, other, level, 0.001));
      EXPECT_LT(Angle(normal, other), 1e-12) << level;
    }
    // The side of NormalFace.
    EXPECT_GT(normal.Dot(NormalFace(c._Face)), 0.0);

    // Normals of the regular point diagonal to the vertex, at finer and
    // finer levels, come closer by a steady factor: their limit is the
    // vertex normal.
    EvaluatorPtr evaluator = MakeEvaluator(4);
    double previous = 0.0;
    for (int level = 4; level <= 9; ++level) {
      int u = 0, v = 0;
      QuadCorner(c._Face->GetVertexIndex(c._Vertex), level, u, v);
      const Sample s = Evaluate(*evaluator, c._Face, level, u == 0 ? 1 : u - 1, v == 0 ? 1 : v - 1);
      ASSERT_EQ(QorNepDiag::Success, s._Diag);
      const double angle = Angle(-s._Normal, normal);
      if (level > 4) {
        EXPECT_LT(angle, 0.65 * previous + 1e-12) << level;
      }
      previous = angle;
    }
    EXPECT_LT(previous, 5e-3);
  }
}

TEST(VertexNormalsSmooth, RefusalsAndSemiSharpEdges) {
  MeshPtr sheet = MakeSheet(2, 2, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, [](double x, double y) { return 0.2 * x * y * y; });
  QorNepVertex* centre = qortest::Vertices(sheet.get())[4];
  QorNepFace* face = qortest::Faces(sheet.get())[0];
  QorMathVector normal(7, 7, 7);
  EXPECT_EQ(1, NormalAtVertex(nullptr, normal, 1, 0.001));
  EXPECT_EQ(2, NormalAtVertex(centre, normal, 0, 0.001));
  EXPECT_EQ(1, NormalAtVertex(nullptr, face, normal, 2, 0.001));
  EXPECT_EQ(1, NormalAtVertex(centre, nullptr, normal, 2, 0.001));
  EXPECT_EQ(2, NormalAtVertex(centre, face, normal, 0, 0.001));
  EXPECT_EQ(1, NormalAtVertex(qortest::Vertices(sheet.get())[8], face, normal, 2, 0.001));
  EXPECT_EQ(0.0, Distance(normal, QorMathVector(7, 7, 7)));

  // A smooth vertex of two edges (the corner of a pillow of two quads) has
  // no tangent masks.
  MeshPtr pillow = qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.2}, {0, 1, 0}}, {{0, 1, 2, 3}, {3, 2, 1, 0}});
  QorNepVertex* corner = qortest::Vertices(pillow.get())[0];
  EXPECT_EQ(1, NormalAtVertex(corner, normal, 1, 0.001));
  EXPECT_EQ(1, NormalAtVertex(corner, qortest::Faces(pillow.get())[0], normal, 1, 0.001));

  // Two semi-sharp edges, one of them smoothed: one unsmoothed sharp edge,
  // so both normal functions take the smooth rule.
  const QorListPtrQorNepEdge& edges = *centre->GetOrderedEdges();
  edges[1]->SetSharpness(40);
  edges[1]->SetSmoothing(0);
  edges[3]->SetSharpness(40);
  edges[3]->SetSmoothing(1);
  int nbSharp = 0, error = 0;
  ASSERT_EQ(QorTavVertexType::Crease, TypeOfVertex(centre, 1, nbSharp, error));
  ASSERT_EQ(1, nbSharp);
  for (int level = 1; level <= 3; ++level) {
    QorMathVector alone, withFace;
    ASSERT_EQ(0, NormalAtVertex(centre, alone, level, 0.001));
    ASSERT_EQ(0, NormalAtVertex(centre, face, withFace, level, 0.001));
    EXPECT_LT(Angle(alone, ExactSmoothNormal(centre, level)), 1e-12) << level;
    EXPECT_LT(Angle(withFace, alone), 1e-12) << level;
  }
}

// Every normal meant for display lies on the NormalFace side, and on flat
// meshes equals NormalFace: on a plain grid and on a grid folded along a
// straight crease of sharpness 999 (each side of a fold stays planar, so the
// sector normals are the planes' normals), at every corner of every face
// and every level.
TEST(VertexNormalsSides, NormalsWithAFaceLieOnTheNormalFaceSide) {
  struct Case {
    const char* _Name;
    std::function<MeshPtr()> _Make;
  };
  const Case cases[] = {
      {"flat grid", [] { return qortest::MakeGrid(3, 3); }},
      {"grid folded along a crease",
       [] {
         MeshPtr mesh = MakeSheet(3, 4, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                  [](double, double y) { return 0.6 * std::fabs(y - 2.0); }, [](int k) { return k; });
         for (QorNepEdge* edge : qortest::Edges(mesh.get()))
           if (edge->GetStartVertex()->GetCoordinates()[1] == 2.0 && edge->GetEndVertex()->GetCoordinates()[1] == 2.0) {
             edge->SetSharpness(999);
             edge->SetSmoothing(0);
           }
         return mesh;
       }},
      // Sharp edges that keep the smoothing flag bound no sector: the
      // vertices on them are shaded smooth, and still get their normal.
      {"flat sheet across a smoothed fully sharp line",
       [] {
         MeshPtr mesh = MakeSheet(3, 4, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, [](double, double) { return 0.0; });
         for (QorNepEdge* edge : qortest::Edges(mesh.get()))
           if (edge->GetStartVertex()->GetCoordinates()[1] == 2.0 && edge->GetEndVertex()->GetCoordinates()[1] == 2.0)
             edge->SetSharpness(999);
         return mesh;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    MeshPtr mesh = c._Make();
    TraceCapture traces;
    for (int level = 1; level <= 3; ++level)
      for (QorNepFace* face : qortest::Faces(mesh.get()))
        for (int k = 1; k <= 4; ++k) {
          QorMathVector normal;
          ASSERT_EQ(0, NormalAtVertex(face->GetVertex(k), face, normal, level, 0.001)) << level << " " << k;
          EXPECT_LT(Distance(normal, NormalFace(face)), 1e-10) << level << " " << k;
        }
  }
  // Without a face, the smoothed line's inner vertex has the plane's normal
  // too.
  {
    MeshPtr sheet = cases[2]._Make();
    QorNepVertex* vertex = qortest::Vertices(sheet.get())[2 * 4 + 1];
    QorMathVector normal;
    ASSERT_EQ(0, NormalAtVertex(vertex, normal, 1, 0.001));
    EXPECT_LT(Distance(normal, NormalFace(qortest::Faces(sheet.get())[4])), 1e-10);
  }
  MeshPtr cube = MakeUnevenCube();
  for (int level = 1; level <= 3; ++level)
    for (QorNepFace* face : qortest::Faces(cube.get()))
      for (int k = 1; k <= 4; ++k) {
        QorMathVector normal;
        ASSERT_EQ(0, NormalAtVertex(face->GetVertex(k), face, normal, level, 0.001));
        EXPECT_GT(normal.Dot(NormalFace(face)), 0.3);
      }
}

// From level 2 on the normal with a face is the opposite of the limit
// surface's normal at the face's corner; a crease vertex has one normal per
// sector, and no single normal.
TEST(VertexNormalsSides, NormalWithAFaceAndSectors) {
  MeshPtr mesh = MakeSheet(3, 4, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                           [](double x, double y) { return 0.6 * std::fabs(y - 2.0) + 0.1 * x * x; });
  for (QorNepEdge* edge : qortest::Edges(mesh.get()))
    if (edge->GetStartVertex()->GetCoordinates()[1] == 2.0 && edge->GetEndVertex()->GetCoordinates()[1] == 2.0) {
      edge->SetSharpness(999);
      edge->SetSmoothing(0);
    }
  EvaluatorPtr evaluator = MakeEvaluator(4);
  TraceCapture traces;
  for (QorNepFace* face : qortest::Faces(mesh.get()))
    for (int k = 1; k <= 4; ++k) {
      int u = 0, v = 0;
      QuadCorner(k, 3, u, v);
      const Sample s = Evaluate(*evaluator, face, 3, u, v);
      ASSERT_EQ(QorNepDiag::Success, s._Diag);
      QorMathVector normal;
      ASSERT_EQ(0, NormalAtVertex(face->GetVertex(k), face, normal, 3, 0.001));
      EXPECT_LT(Distance(normal, -s._Normal), 1e-12);
    }
  // The crease vertex (1, 2): the faces below and above the crease see
  // different sectors.
  QorNepVertex* vertex = qortest::Vertices(mesh.get())[2 * 4 + 1];
  QorNepFace* below = qortest::Faces(mesh.get())[1 * 3 + 1];
  QorNepFace* above = qortest::Faces(mesh.get())[2 * 3 + 1];
  for (int level = 1; level <= 3; ++level) {
    QorMathVector down, up, single;
    ASSERT_EQ(0, NormalAtVertex(vertex, below, down, level, 0.001));
    ASSERT_EQ(0, NormalAtVertex(vertex, above, up, level, 0.001));
    EXPECT_GT(Angle(down, up), 0.5) << level;
    EXPECT_GT(down.Dot(NormalFace(below)), 0.9);
    EXPECT_GT(up.Dot(NormalFace(above)), 0.9);
    EXPECT_EQ(1, NormalAtVertex(vertex, single, level, 0.001));
  }
}

// A sector normal takes every face of its sector: at the middle of the
// border of a sheet symmetric about the plane x = 1, both faces of the
// vertex count and the normal lies in that plane.
TEST(VertexNormalsSides, SectorNormalUsesTheWholeSector) {
  MeshPtr mesh = MakeSheet(2, 2, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                           [](double x, double y) { return 0.5 * (x - 1) * (x - 1) + 0.2 * y * y; });
  QorNepVertex* vertex = qortest::Vertices(mesh.get())[1];
  ASSERT_EQ(3, vertex->GetNbEdges());
  for (int level = 1; level <= 3; ++level) {
    QorMathVector normal;
    ASSERT_EQ(0, NormalAtVertex(vertex, normal, level, 0.001));
    EXPECT_NEAR(0.0, normal.X(), 1e-12) << level;
    EXPECT_GT(normal.Dot(NormalFace(qortest::Faces(mesh.get())[0])), 0.5);
  }
}

}  // namespace

// A cube blown up until the products of its tangents overflow (at 1e150
// their cross product's square, at 1e300 the cross product itself): the
// corner's normal, and the evaluator's normal inside a face, still come out
// of unit length along the same directions as at size 1.
TEST(VertexNormalsSmooth, HugeMeshesGiveTheNormalsOfTheirShape) {
  MeshPtr unit = qortest::MakeCube();
  QorNepVertex* corner = qortest::Vertices(unit.get())[0];
  QorMathVector reference;
  ASSERT_EQ(0, NormalAtVertex(corner, reference, 2, 0.001));
  EvaluatorPtr evaluator = MakeEvaluator(4);
  const Sample inside = Evaluate(*evaluator, qortest::Faces(unit.get())[0], 2, 1, 2);
  ASSERT_EQ(QorNepDiag::Success, inside._Diag);
  for (double scale : {1e150, 1e300}) {
    SCOPED_TRACE(scale);
    MeshPtr cube = qortest::MakeCube();
    for (QorNepVertex* v : qortest::Vertices(cube.get())) {
      const double* p = v->GetCoordinates();
      const double scaled[3] = {p[0] * scale, p[1] * scale, p[2] * scale};
      v->SetCoordinates(scaled);
    }
    QorMathVector normal;
    ASSERT_EQ(0, NormalAtVertex(qortest::Vertices(cube.get())[0], normal, 2, 0.001));
    EXPECT_NEAR(1.0, normal.Norm(), 1e-15);
    EXPECT_LT(Angle(normal, reference), 1e-12);
    const Sample huge = Evaluate(*evaluator, qortest::Faces(cube.get())[0], 2, 1, 2);
    ASSERT_EQ(QorNepDiag::Success, huge._Diag);
    EXPECT_NEAR(1.0, huge._Normal.Norm(), 1e-15);
    EXPECT_LT(Angle(huge._Normal, inside._Normal), 1e-12);
  }
}
