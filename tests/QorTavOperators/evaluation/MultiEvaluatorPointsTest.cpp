// Limit points of the multi-resolution evaluator: the request checks, the
// closed-form limit masks, planes kept flat, a limit that does not depend on
// the level it is computed from, and the cache of one grid.
#include "MultiEvaluatorTestSupport.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace evaltest;
using qortest::TraceCapture;

constexpr unsigned int kPoint = 1, kFirst = 2;

QorMathVector LevelPoint(const double* iXyz) { return Vec(iXyz); }

// The point next to the vertex on the edge, at the level.
QorMathVector NextOnEdge(const QorNepEdge* iEdge, const QorNepVertex* iVertex, int iLevel) {
  const int i = iEdge->GetStartVertex() == iVertex ? 1 : (1 << iLevel) - 1;
  return LevelPoint(iEdge->GetPoint(i, iLevel));
}

// The level point diagonal to the vertex in a quad.
QorMathVector Diagonal(const QorNepFace* iFace, const QorNepVertex* iVertex, int iLevel) {
  const int n = 1 << iLevel;
  static const int kDiagonal[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  static const int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const int k = iFace->GetVertexIndex(iVertex) - 1;
  return LevelPoint(iFace->GetPoint(kCorner[k][0] * n + kDiagonal[k][0], kCorner[k][1] * n + kDiagonal[k][1], iLevel, 0));
}

// (n^2 P + 4 sum E + sum F) / (n (n + 5)) over the vertex's quads.
QorMathVector SmoothVertexLimit(const QorNepVertex* iVertex, int iLevel) {
  const QorListPtrQorNepEdge* edges = iVertex->GetOrderedEdges();
  const QorListPtrQorNepFace* faces = iVertex->GetFaces();
  const int n = edges->Size();
  QorMathVector sum = LevelPoint(iVertex->GetPoint(iLevel, 1)) * double(n * n);
  for (int k = 1; k <= n; ++k) sum += NextOnEdge((*edges)[k], iVertex, iLevel) * 4.0;
  for (int k = 1; k <= faces->Size(); ++k) sum += Diagonal((*faces)[k], iVertex, iLevel);
  return sum * (1.0 / (n * (n + 5.0)));
}

TEST(MultiEvaluatorRequests, RefusedLocations) {
  MeshPtr prism = MakeTriangularPrism();
  QorNepFace* triangle = qortest::Faces(prism.get())[0];
  QorNepFace* quad = qortest::Faces(prism.get())[2];
  MeshPtr mixed = qortest::MakeMixedPrism();
  QorNepFace* pentagon = nullptr;
  for (QorNepFace* face : qortest::Faces(mixed.get()))
    if (face->GetNbEdges() == 5) pentagon = face;
  ASSERT_NE(nullptr, pentagon);
  struct Case {
    const char* _Name;
    QorNepFace* _Face;
    int _Level, _U, _V, _Daughter;
    QorNepDiag _Diag;
  };
  const Case cases[] = {
      {"no face", nullptr, 2, 0, 0, 0, QorNepDiag::NullInputFace},
      {"daughter 4 before the grid test", quad, 2, 99, 0, 4, QorNepDiag::IndexOutOfRange},
      {"negative daughter", quad, 2, 0, 0, -1, QorNepDiag::IndexOutOfRange},
      {"u beyond 2^L", quad, 2, 5, 0, 0, QorNepDiag::InvalidValue},
      {"negative v", quad, 2, 1, -1, 0, QorNepDiag::InvalidValue},
      {"son quad beyond 2^(L-1)", triangle, 2, 3, 0, 2, QorNepDiag::InvalidValue},
      {"level 0", quad, 0, 0, 1, 0, QorNepDiag::InvalidValue},
      {"negative level", quad, -1, 0, 0, 0, QorNepDiag::InvalidValue},
      {"level whose grid side overflows", quad, 31, 0, 0, 0, QorNepDiag::InvalidValue},
      {"triangle without son quad", triangle, 2, 1, 1, 0, QorNepDiag::InvalidValue},
      {"pentagon", pentagon, 2, 1, 1, 0, QorNepDiag::Failed},
      {"level beyond the kernel's reach", quad, 13, 5, 7, 0, QorNepDiag::InvalidValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    EvaluatorPtr evaluator = MakeEvaluator(kPoint);
    const Sample s = Evaluate(*evaluator, c._Face, c._Level, c._U, c._V, c._Daughter);
    EXPECT_EQ(c._Diag, s._Diag);
    EXPECT_EQ(c._Diag, evaluator->GetDiag());
  }
  // The last son-quad line is accepted.
  EvaluatorPtr evaluator = MakeEvaluator(kPoint);
  EXPECT_EQ(QorNepDiag::Success, Evaluate(*evaluator, triangle, 2, 2, 1, 2)._Diag);
  EXPECT_EQ(QorNepDiag::Success, evaluator->GetDiag());
}

TEST(MultiEvaluatorRequests, CommandsWithoutThePointLeaveItAlone) {
  MeshPtr mesh = MakeUnevenCube();
  QorNepFace* face = qortest::Faces(mesh.get())[0];
  for (unsigned int mask : {0u, kFirst}) {
    EvaluatorPtr evaluator = MakeEvaluator(mask);
    QorTavEvalResult result;
    result.SetPoint(QorMathPoint(7, 8, 9));
    EXPECT_EQ(QorNepDiag::Success, evaluator->Eval(QorTavEvalLocation(face, 2, 1, 2, 0), result));
    QorMathPoint point;
    result.GetPoint(point);
    EXPECT_EQ(0.0, Distance(point, QorMathPoint(7, 8, 9))) << mask;
  }
  // SetCommand takes effect at the next evaluation.
  EvaluatorPtr evaluator = MakeEvaluator(0);
  QorTavEvalCommand command;
  evaluator->SetCommand(command);
  const Sample s = Evaluate(*evaluator, face, 2, 1, 2);
  EXPECT_EQ(QorNepDiag::Success, s._Diag);
  EXPECT_GT(Distance(s._Point, QorMathPoint()), 0.1);
}

// Limit masks worked out on the kernel's level points: a regular point takes
// (16, 4, 1) / 36, a smooth vertex of valence n (n^2 P + 4 sum E + sum F) /
// (n (n + 5)), a point or vertex on a crease (4 P + Q1 + Q2) / 6 along the
// crease, a corner of creases and a pinned vertex stay.
TEST(MultiEvaluatorLimitMasks, ClosedFormMasks) {
  const int level = 2, n = 1 << level;
  MeshPtr cube = MakeUnevenCube();
  MeshPtr cap = MakeValenceFiveCap();
  MeshPtr sheet = MakeSheet(4, 4, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                            [](double x, double y) { return 0.2 * x * x - 0.1 * x * y + 0.05 * y * y * y; });
  auto sheetVertex = [&](int i, int j) { return qortest::Vertices(sheet.get())[j * 5 + i]; };
  auto sheetFace = [&](int i, int j) { return qortest::Faces(sheet.get())[j * 4 + i]; };
  auto edgeBetween = [&](QorNepVertex* a, QorNepVertex* b) { return sheet->GetEdge(a, b); };
  // A crease of sharpness 100 along y = 2 from x = 0 to x = 3, a third
  // crease edge at (3, 2) going up, and (1, 1) pinned by its weight.
  for (int i = 0; i < 3; ++i) edgeBetween(sheetVertex(i, 2), sheetVertex(i + 1, 2))->SetSharpness(100);
  edgeBetween(sheetVertex(3, 2), sheetVertex(3, 3))->SetSharpness(100);
  edgeBetween(sheetVertex(3, 1), sheetVertex(3, 2))->SetSharpness(100);
  sheetVertex(1, 1)->SetWeight(1.0);
  // Edges of sharpness 50 count as smooth for the masks.
  edgeBetween(sheetVertex(3, 1), sheetVertex(4, 1))->SetSharpness(50);
  edgeBetween(sheetVertex(2, 1), sheetVertex(3, 1))->SetSharpness(50);

  EvaluatorPtr evaluator = MakeEvaluator(kPoint);
  auto limitAtCorner = [&](QorNepFace* iFace, QorNepVertex* iVertex) {
    int u = 0, v = 0;
    QuadCorner(iFace->GetVertexIndex(iVertex), level, u, v);
    return Vec(Evaluate(*evaluator, iFace, level, u, v)._Point);
  };
  auto expectNear = [](const QorMathVector& iGot, const QorMathVector& iWant) {
    EXPECT_LT(Distance(iGot, iWant), 1e-12 * (1.0 + iWant.Norm()));
  };

  {
    SCOPED_TRACE("regular inner point");
    QorNepFace* face = qortest::Faces(cube.get())[3];
    QorMathVector want = LevelPoint(face->GetPoint(1, 2, level, 0)) * 16.0;
    for (int du = -1; du <= 1; ++du)
      for (int dv = -1; dv <= 1; ++dv)
        if (du || dv) want += LevelPoint(face->GetPoint(1 + du, 2 + dv, level, 0)) * ((du && dv) ? 1.0 : 4.0);
    expectNear(Vec(Evaluate(*evaluator, face, level, 1, 2)._Point), want * (1.0 / 36.0));
  }
  {
    SCOPED_TRACE("smooth vertices of valence 3, 4 and 5");
    QorNepFace* cubeFace = qortest::Faces(cube.get())[1];
    expectNear(limitAtCorner(cubeFace, cubeFace->GetVertex(2)), SmoothVertexLimit(cubeFace->GetVertex(2), level));
    QorNepFace* capFace = qortest::Faces(cap.get())[2];
    QorNepVertex* centre = qortest::Vertices(cap.get())[0];
    ASSERT_EQ(5, centre->GetNbEdges());
    expectNear(limitAtCorner(capFace, centre), SmoothVertexLimit(centre, level));
    expectNear(limitAtCorner(sheetFace(0, 2), sheetVertex(1, 3)), SmoothVertexLimit(sheetVertex(1, 3), level));
  }
  {
    SCOPED_TRACE("crease vertex inside the sheet");
    QorNepVertex* vertex = sheetVertex(2, 2);
    const QorMathVector want = (LevelPoint(vertex->GetPoint(level, 1)) * 4.0 +
                                NextOnEdge(edgeBetween(sheetVertex(1, 2), vertex), vertex, level) +
                                NextOnEdge(edgeBetween(vertex, sheetVertex(3, 2)), vertex, level)) *
                               (1.0 / 6.0);
    expectNear(limitAtCorner(sheetFace(1, 1), vertex), want);
    expectNear(limitAtCorner(sheetFace(2, 2), vertex), want);
  }
  {
    SCOPED_TRACE("points along a crease edge and a border edge");
    for (QorNepFace* face : {sheetFace(1, 1), sheetFace(1, 0)}) {
      // Side 3 of face (1, 1) is on the crease, side 1 of face (1, 0) on
      // the border.
      const int side = face == sheetFace(1, 1) ? 3 : 1;
      for (int t = 1; t < n; ++t) {
        const int u = side == 1 ? t : n - t, v = side == 1 ? 0 : n;
        const int step = 1;
        const QorMathVector want = (LevelPoint(face->GetPoint(u, v, level, 0)) * 4.0 +
                                    LevelPoint(face->GetPoint(u - step, v, level, 0)) +
                                    LevelPoint(face->GetPoint(u + step, v, level, 0))) *
                                   (1.0 / 6.0);
        expectNear(Vec(Evaluate(*evaluator, face, level, u, v)._Point), want);
      }
    }
  }
  {
    SCOPED_TRACE("border vertex follows its border");
    QorNepVertex* vertex = sheetVertex(2, 0);
    const QorMathVector want = (LevelPoint(vertex->GetPoint(level, 1)) * 4.0 +
                                NextOnEdge(edgeBetween(sheetVertex(1, 0), vertex), vertex, level) +
                                NextOnEdge(edgeBetween(vertex, sheetVertex(3, 0)), vertex, level)) *
                               (1.0 / 6.0);
    expectNear(limitAtCorner(sheetFace(2, 0), vertex), want);
  }
  {
    SCOPED_TRACE("vertices that stay: a mesh corner, three creases, a weight of 1");
    for (QorNepVertex* vertex : {sheetVertex(0, 0), sheetVertex(3, 2), sheetVertex(1, 1)}) {
      expectNear(limitAtCorner((*vertex->GetFaces())[1], vertex), LevelPoint(vertex->GetPoint(level, 1)));
    }
  }
  {
    SCOPED_TRACE("two edges of sharpness 50 and one crease leave a vertex smooth");
    expectNear(limitAtCorner(sheetFace(2, 1), sheetVertex(3, 1)), SmoothVertexLimit(sheetVertex(3, 1), level));
  }
}

// The triangle's centre is a smooth vertex of valence 3 from level 1 on:
// (9 P + 4 sum E + sum F) / 24 over the spoke points and the son quads'
// diagonal points around it. The three son quads give the same centre,
// edge middles and spoke points.
TEST(MultiEvaluatorLimitMasks, TriangleCentreAndSonQuadsAgree) {
  MeshPtr prism = MakeTriangularPrism();
  QorNepFace* triangle = qortest::Faces(prism.get())[1];
  ASSERT_EQ(3, triangle->GetNbEdges());
  const int level = 3, h = 1 << (level - 1);
  QorMathVector want = LevelPoint(triangle->GetPoint(0, 0, level, 3)) * 9.0;
  // Son 3 has the centre at (0,0): its spokes run along u and v, and the
  // diagonal points of the three son quads sit at (1,1) in each corner
  // frame: son 1 (h-1, h-1), son 2 (1, h-1), son 3 (1, 1).
  want += LevelPoint(triangle->GetPoint(1, 0, level, 3)) * 4.0 + LevelPoint(triangle->GetPoint(0, 1, level, 3)) * 4.0 +
          LevelPoint(triangle->GetPoint(0, h - 1, level, 2)) * 4.0;
  want += LevelPoint(triangle->GetPoint(h - 1, h - 1, level, 1)) + LevelPoint(triangle->GetPoint(1, h - 1, level, 2)) +
          LevelPoint(triangle->GetPoint(1, 1, level, 3));
  want = want * (1.0 / 24.0);
  EvaluatorPtr evaluator = MakeEvaluator(kPoint);
  const QorMathPoint centres[3] = {Evaluate(*evaluator, triangle, level, h, h, 1)._Point,
                                   Evaluate(*evaluator, triangle, level, 0, h, 2)._Point,
                                   Evaluate(*evaluator, triangle, level, 0, 0, 3)._Point};
  for (const QorMathPoint& centre : centres) EXPECT_LT(Distance(Vec(centre), want), 1e-12);

  // Shared points of the son quads: the spokes and the edge middles.
  for (int t = 0; t <= h; ++t) {
    struct Pair {
      int _D1, _U1, _V1, _D2, _U2, _V2;
    };
    const Pair pairs[] = {{1, h, t, 2, 0, t}, {2, t, h, 3, t, 0}, {3, 0, t, 1, h - t, h}};
    for (const Pair& p : pairs) {
      const QorMathPoint a = Evaluate(*evaluator, triangle, level, p._U1, p._V1, p._D1)._Point;
      const QorMathPoint b = Evaluate(*evaluator, triangle, level, p._U2, p._V2, p._D2)._Point;
      EXPECT_LT(Distance(a, b), 1e-12) << p._D1 << " " << t;
    }
  }
}

// The limit surface does not depend on the level whose points it is computed
// from: point (u, v) at level L is point (2u, 2v) at level L+1. The masks are
// exact limits (eigenvectors of the subdivision), so this holds everywhere:
// inside faces, along creases and borders, at vertices of any valence, in
// son quads and at triangle centres.
TEST(MultiEvaluatorLimitMasks, TheLimitDoesNotDependOnTheLevel) {
  struct Case {
    const char* _Name;
    std::function<MeshPtr()> _Make;
  };
  const Case cases[] = {
      {"uneven cube", [] { return MakeUnevenCube(); }},
      {"torus", [] { return qortest::MakeTorus(5, 4); }},
      {"valence-5 cap with its border", [] { return MakeValenceFiveCap(); }},
      {"triangular prism", [] { return MakeTriangularPrism(); }},
      {"sheet with a crease of sharpness 999",
       [] {
         MeshPtr mesh = MakeSheet(3, 3, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                  [](double x, double y) { return std::sin(x) * std::cos(0.7 * y); },
                                  [](int k) { return k; });
         for (QorNepEdge* edge : qortest::Edges(mesh.get())) {
           const double* a = edge->GetStartVertex()->GetCoordinates();
           const double* b = edge->GetEndVertex()->GetCoordinates();
           if (a[1] == 1.0 && b[1] == 1.0) edge->SetSharpness(999);
         }
         return mesh;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    MeshPtr mesh = c._Make();
    EvaluatorPtr coarse = MakeEvaluator(kPoint);
    EvaluatorPtr fine = MakeEvaluator(kPoint);
    for (QorNepFace* face : qortest::Faces(mesh.get())) {
      for (const GridPoint& g : GridPoints(face, 2)) {
        const Sample a = Evaluate(*coarse, face, 2, g._U, g._V, g._Daughter);
        const Sample b = Evaluate(*fine, face, 3, 2 * g._U, 2 * g._V, g._Daughter);
        ASSERT_EQ(QorNepDiag::Success, a._Diag);
        ASSERT_EQ(QorNepDiag::Success, b._Diag);
        EXPECT_LT(Distance(a._Point, b._Point), 1e-12 * (1.0 + Vec(a._Point).Norm()))
            << g._U << "," << g._V << "," << g._Daughter;
      }
    }
  }
}

TEST(MultiEvaluatorLimitMasks, FlatMeshesStayInTheirPlane) {
  // A tilted plane through (1, 2, 3) with normal n.
  const Point a = {0.8, 0.3, -0.2}, b = {-0.1, 0.7, 0.6};
  const QorMathVector normal = Unit(QorMathVector(a[0], a[1], a[2]).Cross(QorMathVector(b[0], b[1], b[2])));
  MeshPtr mesh = MakeSheet(3, 2, {1, 2, 3}, a, b, nullptr, [](int k) { return 2 * k + 1; });
  EvaluatorPtr evaluator = MakeEvaluator(kPoint);
  for (int level = 1; level <= 3; ++level)
    for (QorNepFace* face : qortest::Faces(mesh.get()))
      for (const GridPoint& g : GridPoints(face, level)) {
        const Sample s = Evaluate(*evaluator, face, level, g._U, g._V);
        ASSERT_EQ(QorNepDiag::Success, s._Diag);
        EXPECT_NEAR(0.0, (s._Point - QorMathPoint(1, 2, 3)).Dot(normal), 1e-12);
      }
}

// One grid per evaluator: the points of a face at a level come from the grid
// computed at the first request (edits made since are not seen), a vertex or
// another face replaces nothing until a grid of another face is computed.
TEST(MultiEvaluatorCache, PointsOfOneFaceComeFromItsGrid) {
  MeshPtr mesh = MakeUnevenCube();
  QorNepFace* face = qortest::Faces(mesh.get())[0];
  QorNepFace* other = qortest::Faces(mesh.get())[1];
  EvaluatorPtr reference = MakeEvaluator(kPoint);
  const QorMathPoint before = Evaluate(*reference, face, 2, 2, 1)._Point;

  EvaluatorPtr evaluator = MakeEvaluator(kPoint);
  ASSERT_EQ(QorNepDiag::Success, Evaluate(*evaluator, face, 2, 1, 1)._Diag);
  const double moved[3] = {0.0, 0.0, 5.0};
  face->GetVertex(1)->SetCoordinates(moved);
  // A corner of another face is answered without a grid.
  ASSERT_EQ(QorNepDiag::Success, Evaluate(*evaluator, other, 2, 0, 0)._Diag);
  EXPECT_EQ(0.0, Distance(Evaluate(*evaluator, face, 2, 2, 1)._Point, before));
  // Another face's grid replaces it.
  ASSERT_EQ(QorNepDiag::Success, Evaluate(*evaluator, other, 2, 1, 1)._Diag);
  EXPECT_GT(Distance(Evaluate(*evaluator, face, 2, 2, 1)._Point, before), 1e-3);
}

// A grid that cannot be completed is not kept: asking the same face again
// fails again instead of answering from a half-filled grid. The quad beside
// the prism's pentagon has no row across that side.
TEST(MultiEvaluatorCache, AFailedGridIsNotServed) {
  MeshPtr mixed = qortest::MakeMixedPrism();
  QorNepFace* quad = nullptr;
  for (QorNepFace* face : qortest::Faces(mixed.get())) {
    if (!face->IsQuad()) continue;
    for (int k = 1; k <= 4; ++k)
      if (face->GetAdjacentFace(k) && face->GetAdjacentFace(k)->GetNbEdges() == 5) quad = face;
  }
  ASSERT_NE(nullptr, quad);
  EvaluatorPtr evaluator = MakeEvaluator(kPoint);
  for (int attempt = 0; attempt < 2; ++attempt) {
    TraceCapture traces;
    const Sample s = Evaluate(*evaluator, quad, 2, 1, 1 + attempt);
    EXPECT_EQ(QorNepDiag::UnsupportedFaceType, s._Diag);
    // The edge data cannot bring the pentagon to the level, then the
    // evaluator reports the row it did not get.
    EXPECT_EQ(
        "@@@@ Erreur dans QorNepMRSubdivisionOperator::SubdivideFace, Diag = QorNepDiag::UnsupportedFaceType, Line = "
        "126\n"
        "@@@@ Erreur dans QorTavEdgeData::GetAllPoints, Diag = QorNepDiag::UnsupportedFaceType, Line = 1617\n",
        traces.Kernel());
  }
}

TEST(MultiEvaluatorCache, AFailedCornerIsTraced) {
  MeshPtr mesh = MakeUnevenCube();
  QorNepFace* face = qortest::Faces(mesh.get())[0];
  TraceCapture traces;
  EvaluatorPtr evaluator = MakeEvaluator(kPoint);
  // The kernel computes no level beyond its cap, so the vertex has no point.
  const int level = 13;
  EXPECT_EQ(QorNepDiag::NullObject, Evaluate(*evaluator, face, level, 1 << level, 0)._Diag);
  EXPECT_EQ(
      "@@@@ Erreur dans QorTavMultiEvaluatorRv5::ComputeLimitPointAtVertex, Diag = QorNepDiag::NullObject, Line = "
      "1270\n",
      traces.Kernel());
}

}  // namespace
