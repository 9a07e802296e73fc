// Derivatives and normals of the limit surface from the multi-resolution
// evaluator: exact on affine sheets, independent of the level they are read
// at, equal to finite differences of limit points along borders, the same
// from both faces of an edge, and the fallback at extraordinary vertices.
#include "MultiEvaluatorTestSupport.h"
#include "QorTavMeshFunctions.h"
#include "QorTavVertexNormals.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace evaltest;
using qortest::TraceCapture;

constexpr unsigned int kPoint = 1, kFirst = 2, kNormal = 4, kSecond = 8, kCurvatures = 16, kThird = 32;

// The surface height of the curved sheets: smooth, with no symmetry.
double Bump(double iX, double iY) { return 0.3 * std::sin(1.1 * iX + 0.4) + 0.15 * iX * iY - 0.1 * iY * iY; }

// An affine sheet reproduces its affine map: the limit surface of a regular
// grid with border rules is the grid's bilinear (here affine) map, so on
// every face du = V2 - V1 and dv = V4 - V1 (the face spans 0..1), the second
// derivatives vanish and the normal is du x dv, opposite to NormalFace.
struct AffineCase {
  const char* _Name;
  Point _A, _B;
  int _Level;
};

TEST(MultiEvaluatorDerivatives, AffineSheetsGiveTheirAffineMapEverywhere) {
  const AffineCase cases[] = {
      {"unit grid at level 2", {1, 0, 0}, {0, 1, 0}, 2},
      {"grid of step 2^L at level 3 (du = (2^L, 0, 0))", {8, 0, 0}, {0, 8, 0}, 3},
      {"skew tilted grid at level 2", {1.0, 0.2, 0.3}, {-0.3, 0.9, 0.5}, 2},
      {"skew tilted grid at level 3", {0.7, -0.4, 0.1}, {0.2, 1.1, -0.6}, 3},
  };
  for (const AffineCase& c : cases) {
    SCOPED_TRACE(c._Name);
    MeshPtr mesh = MakeSheet(3, 3, {0.5, -1.0, 2.0}, c._A, c._B, nullptr, [](int k) { return k; });
    EvaluatorPtr evaluator = MakeEvaluator(kPoint | kFirst | kNormal | kSecond);
    for (QorNepFace* face : qortest::Faces(mesh.get())) {
      const QorMathVector du = Vec(face->GetVertex(2)->GetCoordinates()) - Vec(face->GetVertex(1)->GetCoordinates());
      const QorMathVector dv = Vec(face->GetVertex(4)->GetCoordinates()) - Vec(face->GetVertex(1)->GetCoordinates());
      const QorMathVector normal = Unit(du.Cross(dv));
      const double scale = du.Norm();
      for (const GridPoint& g : GridPoints(face, c._Level)) {
        const Sample s = Evaluate(*evaluator, face, c._Level, g._U, g._V);
        ASSERT_EQ(QorNepDiag::Success, s._Diag) << g._U << "," << g._V;
        EXPECT_LT(Distance(s._Du, du), 1e-10 * scale) << g._U << "," << g._V;
        EXPECT_LT(Distance(s._Dv, dv), 1e-10 * scale) << g._U << "," << g._V;
        EXPECT_LT(s._Duu.Norm() + s._Duv.Norm() + s._Dvv.Norm(), 1e-9 * scale) << g._U << "," << g._V;
        EXPECT_LT(Distance(s._Normal, normal), 1e-10) << g._U << "," << g._V;
        EXPECT_LT(Distance(s._Normal, -NormalFace(face)), 1e-10) << g._U << "," << g._V;
      }
    }
  }
}

// The derivatives of the limit surface at a parameter point do not depend on
// the level whose control points they are computed from: point (u, v) at
// level L is point (2u, 2v) at level L+1. This holds for exact stencils
// only, so it checks the border and corner derivatives on curved surfaces.
TEST(MultiEvaluatorDerivatives, DerivativesDoNotDependOnTheLevel) {
  struct Case {
    const char* _Name;
    std::function<MeshPtr()> _Make;
    // Whether the vertices without stencil are smooth, whose normal is the
    // exact limit normal; sector normals are read from the level's grid.
    bool _SmoothFallbacks;
  };
  const Case cases[] = {
      {"curved open sheet", [] { return MakeSheet(4, 3, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, Bump, [](int k) { return k; }); }, true},
      {"uneven cube", [] { return MakeUnevenCube(); }, true},
      {"torus", [] { return qortest::MakeTorus(6, 5); }, true},
      {"curved tube with open ends", [] { return MakeTube(7, 3, 0.6); }, true},
      {"triangular prism", [] { return MakeTriangularPrism(); }, true},
      {"open mesh of quads and triangles",
       [] {
         return qortest::BuildMesh({{0, 0, 0.1}, {1, 0, -0.2}, {2, 0, 0.3}, {2, 1, 0.0}, {1, 1, 0.4}, {0, 1, -0.1},
                                    {0, 2, 0.2}, {1, 2, 0.0}, {2, 2, -0.3}},
                                   {{0, 1, 4, 5}, {1, 2, 3}, {1, 3, 4}, {5, 4, 7, 6}, {4, 3, 8}, {4, 8, 7}});
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    MeshPtr mesh = c._Make();
    TraceCapture traces;
    EvaluatorPtr coarse = MakeEvaluator(kPoint | kFirst | kNormal | kSecond);
    EvaluatorPtr fine = MakeEvaluator(kPoint | kFirst | kNormal | kSecond);
    int compared = 0;
    for (QorNepFace* face : qortest::Faces(mesh.get())) {
      for (const GridPoint& g : GridPoints(face, 2)) {
        const Sample a = Evaluate(*coarse, face, 2, g._U, g._V, g._Daughter);
        const Sample b = Evaluate(*fine, face, 3, 2 * g._U, 2 * g._V, g._Daughter);
        ASSERT_EQ(a._Diag, b._Diag) << g._U << "," << g._V;
        // Extraordinary vertices give a normal and no second derivatives, the
        // centre of a triangle nothing.
        if (a._Diag == QorNepDiag::EvaluationNotAvailable) {
          if (c._SmoothFallbacks) {
            EXPECT_LT(Distance(a._Normal, b._Normal), 1e-10);
          }
          continue;
        }
        ASSERT_EQ(QorNepDiag::Success, a._Diag);
        const double scale = a._Du.Norm() + a._Dv.Norm();
        EXPECT_LT(Distance(a._Point, b._Point), 1e-12 * scale);
        EXPECT_LT(Distance(a._Du, b._Du), 1e-10 * scale) << g._U << "," << g._V;
        EXPECT_LT(Distance(a._Dv, b._Dv), 1e-10 * scale) << g._U << "," << g._V;
        EXPECT_LT(Distance(a._Duu, b._Duu), 1e-9 * scale) << g._U << "," << g._V;
        EXPECT_LT(Distance(a._Duv, b._Duv), 1e-9 * scale) << g._U << "," << g._V;
        EXPECT_LT(Distance(a._Dvv, b._Dvv), 1e-9 * scale) << g._U << "," << g._V;
        EXPECT_LT(Distance(a._Normal, b._Normal), 1e-10) << g._U << "," << g._V;
        ++compared;
      }
    }
    EXPECT_GT(compared, 0);
  }
}

// Along the border of a curved sheet the derivatives equal finite
// differences of limit points taken at a fine level: across the border a
// one-sided difference, along it a central one; the second derivative across
// the border vanishes.
TEST(MultiEvaluatorDerivatives, BorderDerivativesMatchFiniteDifferencesOfLimitPoints) {
  MeshPtr mesh = MakeSheet(3, 3, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, Bump);
  // The corner face at the origin: side 1 (v = 0) and side 4 (u = 0) lie on
  // the border, vertex 1 is a mesh corner and vertex 2 a border vertex.
  QorNepFace* face = qortest::Faces(mesh.get())[0];
  ASSERT_EQ(nullptr, face->GetEdge(1)->GetSecondFace());
  ASSERT_EQ(nullptr, face->GetEdge(4)->GetSecondFace());
  const int level = 2, fineLevel = 9;
  const int ratio = 1 << (fineLevel - level);
  const double h = std::ldexp(1.0, -fineLevel);
  EvaluatorPtr evaluator = MakeEvaluator(kPoint | kFirst | kSecond);
  EvaluatorPtr points = MakeEvaluator(kPoint);
  auto limit = [&](int iU, int iV) { return Vec(Evaluate(*points, face, fineLevel, iU, iV)._Point); };

  struct Case {
    const char* _Name;
    int _U, _V;
  };
  const Case cases[] = {{"side point of the border v = 0", 1, 0}, {"border vertex (valence 3)", 4, 0},
                        {"mesh corner (valence 2)", 0, 0}, {"side point of the border u = 0", 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    const Sample s = Evaluate(*evaluator, face, level, c._U, c._V);
    ASSERT_EQ(QorNepDiag::Success, s._Diag);
    const int u = c._U * ratio, v = c._V * ratio, last = 1 << fineLevel;
    // Second-order differences: one-sided at the ends of the grid, central
    // inside.
    auto derivative = [&](int iU, int iV, int iStepU, int iStepV) {
      const int t = iStepU ? iU : iV;
      auto at = [&](int iK) { return limit(iU + iK * iStepU, iV + iK * iStepV); };
      if (t == 0) return (at(0) * -3.0 + at(1) * 4.0 - at(2)) * (1.0 / (2 * h));
      if (t == last) return (at(0) * 3.0 - at(-1) * 4.0 + at(-2)) * (1.0 / (2 * h));
      return (at(1) - at(-1)) * (1.0 / (2 * h));
    };
    const QorMathVector du = derivative(u, v, 1, 0);
    const QorMathVector dv = derivative(u, v, 0, 1);
    EXPECT_LT(Distance(s._Du, du), 1e-4 * s._Du.Norm());
    EXPECT_LT(Distance(s._Dv, dv), 1e-4 * s._Dv.Norm());
    // Second derivative along the border v = 0 (central difference).
    if (v == 0 && u > 0 && u < last) {
      const QorMathVector duu = (limit(u + 1, 0) - limit(u, 0) * 2.0 + limit(u - 1, 0)) * (1.0 / (h * h));
      EXPECT_LT(Distance(s._Duu, duu), 1e-3 * (1.0 + duu.Norm()));
      // Across the border the limit surface has no second derivative term:
      // the one-sided difference shrinks with the step.
      EXPECT_EQ(0.0, s._Dvv.Norm());
      const QorMathVector dvv = (limit(u, 0) - limit(u, 1) * 2.0 + limit(u, 2)) * (1.0 / (h * h));
      EXPECT_LT(dvv.Norm(), 0.05);
    }
  }
}

// Grid points on an edge belong to both faces: position and normal agree,
// and between two quads the derivatives along and across the edge too, in
// each face's own frame (the faces run the edge in opposite directions and
// lie on opposite sides). Son quads of a triangle agree along their spokes.
TEST(MultiEvaluatorDerivatives, PointsSharedByTwoFacesAgree) {
  struct Case {
    const char* _Name;
    std::function<MeshPtr()> _Make;
  };
  const Case cases[] = {
      {"curved sheet, frames turned", [] { return MakeSheet(3, 3, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, Bump, [](int k) { return 3 * k + 1; }); }},
      {"uneven cube", [] { return MakeUnevenCube(); }},
      {"torus", [] { return qortest::MakeTorus(5, 4); }},
      {"triangular prism", [] { return MakeTriangularPrism(); }},
  };
  const int level = 2, n = 1 << level, h = n / 2;
  // Along = direction of side k from corner k, inward = into the face.
  auto along = [](const Sample& iS, int iSide) {
    switch (iSide) {
      case 1: return iS._Du;
      case 2: return iS._Dv;
      case 3: return -iS._Du;
      default: return -iS._Dv;
    }
  };
  auto inward = [](const Sample& iS, int iSide) {
    switch (iSide) {
      case 1: return iS._Dv;
      case 2: return -iS._Du;
      case 3: return -iS._Dv;
      default: return iS._Du;
    }
  };
  // Grid point t (0..n) along side k of a face, from corner k: in a quad
  // (daughter 0) or in the son quad holding that half of a triangle edge.
  auto sidePoint = [&](const QorNepFace* iFace, int iSide, int iT) {
    if (iFace->IsQuad()) {
      const int u[4] = {iT, n, n - iT, 0}, v[4] = {0, iT, n, n - iT};
      return GridPoint{u[iSide - 1], v[iSide - 1], 0};
    }
    const bool firstHalf = iT <= h;
    switch (iSide) {
      case 1: return firstHalf ? GridPoint{iT, 0, 1} : GridPoint{iT - h, 0, 2};
      case 2: return firstHalf ? GridPoint{h, iT, 2} : GridPoint{h, iT - h, 3};
      default: return firstHalf ? GridPoint{h - iT, h, 3} : GridPoint{0, n - iT, 1};
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    MeshPtr mesh = c._Make();
    TraceCapture traces;
    EvaluatorPtr first = MakeEvaluator(kPoint | kFirst | kNormal);
    EvaluatorPtr second = MakeEvaluator(kPoint | kFirst | kNormal);
    for (QorNepEdge* edge : qortest::Edges(mesh.get())) {
      QorNepFace* f1 = edge->GetFirstFace();
      QorNepFace* f2 = edge->GetSecondFace();
      if (!f2) continue;
      const int k1 = edge->GetIndexInFace(f1), k2 = edge->GetIndexInFace(f2);
      for (int t = 0; t <= n; ++t) {
        const GridPoint g1 = sidePoint(f1, k1, t), g2 = sidePoint(f2, k2, n - t);
        const Sample a = Evaluate(*first, f1, level, g1._U, g1._V, g1._Daughter);
        const Sample b = Evaluate(*second, f2, level, g2._U, g2._V, g2._Daughter);
        const bool atVertex = t == 0 || t == n;
        const QorNepVertex* vertex = t == 0 ? edge->GetStartVertex(f1) : edge->GetEndVertex(f1);
        const bool regularVertex = atVertex && vertex->GetNbEdges() == 4;
        ASSERT_EQ(QorNepDiag::Success, a._Diag);
        ASSERT_EQ(QorNepDiag::Success, b._Diag);
        const double scale = 1.0 + Vec(a._Point).Norm();
        EXPECT_LT(Distance(a._Point, b._Point), 1e-12 * scale) << t;
        EXPECT_LT(Distance(a._Normal, b._Normal), 1e-10) << t;
        if ((atVertex && !regularVertex) || !f1->IsQuad() || !f2->IsQuad()) continue;
        const double size = along(a, k1).Norm() + inward(a, k1).Norm();
        EXPECT_LT(Distance(along(a, k1), -along(b, k2)), 1e-10 * size) << t;
        EXPECT_LT(Distance(inward(a, k1), -inward(b, k2)), 1e-10 * size) << t;
      }
    }
    for (QorNepFace* face : qortest::Faces(mesh.get())) {
      if (face->IsQuad()) continue;
      // Spoke 1: son 1 (h, t) and son 2 (0, t); spoke 2: son 2 (t, h) and
      // son 3 (t, 0); spoke 3: son 3 (0, t) and son 1 (h - t, h).
      for (int t = 0; t <= h; ++t) {
        const GridPoint pairs[3][2] = {{{h, t, 1}, {0, t, 2}}, {{t, h, 2}, {t, 0, 3}}, {{0, t, 3}, {h - t, h, 1}}};
        for (const auto& pair : pairs) {
          const Sample a = Evaluate(*first, face, level, pair[0]._U, pair[0]._V, pair[0]._Daughter);
          const Sample b = Evaluate(*second, face, level, pair[1]._U, pair[1]._V, pair[1]._Daughter);
          ASSERT_EQ(a._Diag, b._Diag);
          EXPECT_LT(Distance(a._Point, b._Point), 1e-12 * (1.0 + Vec(a._Point).Norm())) << t;
          // The centre has no normal.
          if (a._Diag == QorNepDiag::Success) {
            EXPECT_LT(Distance(a._Normal, b._Normal), 1e-10) << t;
          }
        }
      }
    }
  }
}

// At an extraordinary vertex no stencil applies: the normal comes from the
// vertex rules (on the side of du x dv), du and dv are an orthonormal pair of
// the tangent plane, made up and announced on the modeler's stream; second
// derivatives and curvatures are not available.
TEST(MultiEvaluatorDerivatives, ExtraordinaryVertexFallsBackToTheVertexNormal) {
  MeshPtr mesh = MakeUnevenCube();
  QorNepFace* face = qortest::Faces(mesh.get())[2];
  QorNepVertex* vertex = face->GetVertex(3);
  ASSERT_EQ(3, vertex->GetNbEdges());
  QorMathVector vertexNormal;
  ASSERT_EQ(0, NormalAtVertex(vertex, vertexNormal, 2, 0.001));
  int u = 0, v = 0;
  QuadCorner(3, 2, u, v);

  struct Case {
    const char* _Name;
    unsigned int _Mask;
    QorNepDiag _Diag;
    bool _Trace;
  };
  const Case cases[] = {
      {"normal only", kNormal, QorNepDiag::Success, false},
      {"point, first derivatives and normal", kPoint | kFirst | kNormal, QorNepDiag::Success, true},
      {"second derivatives", kSecond, QorNepDiag::EvaluationNotAvailable, false},
      {"curvatures with first derivatives", kFirst | kCurvatures, QorNepDiag::EvaluationNotAvailable, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    TraceCapture traces;
    EvaluatorPtr evaluator = MakeEvaluator(c._Mask);
    const Sample s = Evaluate(*evaluator, face, 2, u, v);
    EXPECT_EQ(c._Diag, s._Diag);
    EXPECT_EQ(c._Diag, evaluator->GetDiag());
    EXPECT_LT(Distance(s._Normal, -vertexNormal), 1e-12);
    EXPECT_EQ(c._Trace ? "KOLOSSALE PITOUILLE pour DU et DV\n" : "", traces.Modeler());
    if (c._Mask & kFirst) {
      EXPECT_NEAR(1.0, s._Du.Norm(), 1e-12);
      EXPECT_NEAR(1.0, s._Dv.Norm(), 1e-12);
      EXPECT_NEAR(0.0, s._Du.Dot(s._Dv), 1e-12);
      EXPECT_LT(Distance(Unit(s._Du.Cross(s._Dv)), s._Normal), 1e-12);
    }
    EXPECT_EQ(0.0, s._Duu.Norm() + s._Dvv.Norm());
  }
}

// Where the fallback applies: a vertex of valence 4 below level 2 or with a
// sharp edge; the made-up du comes from the y axis when the normal lies
// along x.
TEST(MultiEvaluatorDerivatives, FallbackLocations) {
  // A sheet in the plane x = 0: its normal is the x axis.
  MeshPtr wall = MakeSheet(2, 2, {0, 0, 0}, {0, 1, 0}, {0, 0, 1});
  QorNepFace* face = qortest::Faces(wall.get())[0];
  QorNepVertex* centre = face->GetVertex(3);
  ASSERT_EQ(4, centre->GetNbEdges());
  int u = 0, v = 0;
  {
    SCOPED_TRACE("valence 4 at level 1: made-up tangents from the y axis");
    TraceCapture traces;
    EvaluatorPtr evaluator = MakeEvaluator(kFirst | kNormal);
    QuadCorner(3, 1, u, v);
    const Sample s = Evaluate(*evaluator, face, 1, u, v);
    ASSERT_EQ(QorNepDiag::Success, s._Diag);
    EXPECT_EQ("KOLOSSALE PITOUILLE pour DU et DV\n", traces.Modeler());
    EXPECT_LT(Distance(s._Du, QorMathVector(0, 1, 0)), 1e-12);
    EXPECT_LT(Distance(s._Normal, QorMathVector(1, 0, 0)), 1e-12);
  }
  {
    SCOPED_TRACE("valence 4 at level 2: regular stencil");
    TraceCapture traces;
    EvaluatorPtr evaluator = MakeEvaluator(kFirst | kNormal | kSecond);
    QuadCorner(3, 2, u, v);
    const Sample s = Evaluate(*evaluator, face, 2, u, v);
    ASSERT_EQ(QorNepDiag::Success, s._Diag);
    EXPECT_EQ("", traces.Modeler());
    EXPECT_LT(Distance(s._Du, QorMathVector(0, 1, 0)), 1e-12);
  }
  {
    SCOPED_TRACE("valence 4 with an edge of sharpness 1: fallback");
    centre->GetOrderedEdges()->operator[](1)->SetSharpness(1);
    TraceCapture traces;
    EvaluatorPtr evaluator = MakeEvaluator(kFirst | kNormal | kSecond);
    QuadCorner(3, 2, u, v);
    const Sample s = Evaluate(*evaluator, face, 2, u, v);
    EXPECT_EQ(QorNepDiag::EvaluationNotAvailable, s._Diag);
    EXPECT_EQ("KOLOSSALE PITOUILLE pour DU et DV\n", traces.Modeler());
    EXPECT_LT(Distance(s._Normal, QorMathVector(1, 0, 0)), 1e-12);
  }
}

TEST(MultiEvaluatorDerivatives, TriangleCentreHasNoDerivatives) {
  MeshPtr prism = MakeTriangularPrism();
  QorNepFace* triangle = qortest::Faces(prism.get())[0];
  ASSERT_EQ(3, triangle->GetNbEdges());
  const unsigned int masks[] = {kFirst, kNormal, kSecond, kCurvatures, kThird};
  for (unsigned int mask : masks) {
    EvaluatorPtr evaluator = MakeEvaluator(kPoint | mask);
    const Sample s = Evaluate(*evaluator, triangle, 2, 0, 0, 3);
    EXPECT_EQ(QorNepDiag::EvaluationNotAvailable, s._Diag) << mask;
  }
}

// Which result fields a command writes: the others keep what they held.
TEST(MultiEvaluatorDerivatives, OnlyTheAskedFieldsAreWritten) {
  MeshPtr mesh = MakeSheet(2, 2, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, Bump);
  QorNepFace* face = qortest::Faces(mesh.get())[0];
  const QorMathVector mark(7, 7, 7);
  struct Case {
    const char* _Name;
    unsigned int _Mask;
    bool _First, _Second, _Normal, _Curvatures;
  };
  const Case cases[] = {
      {"second derivatives alone", kSecond, false, true, false, false},
      {"curvatures alone compute both orders", kCurvatures, true, true, false, true},
      {"normal alone", kNormal, true, false, true, false},
      {"third derivatives are never written", kThird, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    EvaluatorPtr evaluator = MakeEvaluator(c._Mask);
    QorTavEvalResult result;
    result.SetPoint(QorMathPoint(7, 7, 7));
    result.SetFirstDerivU(mark);
    result.SetFirstDerivV(mark);
    result.SetNormal(mark);
    result.SetSecondDerivU2(mark);
    result.SetSecondDerivUV(mark);
    result.SetSecondDerivV2(mark);
    result.SetThirdDerivU3(mark);
    result.SetThirdDerivU2V(mark);
    result.SetThirdDerivUV2(mark);
    result.SetThirdDerivV3(mark);
    const double marks[4] = {7, 7, 7, 7};
    result.SetPrincipalCurvatures(nullptr, marks);
    ASSERT_EQ(QorNepDiag::Success, evaluator->Eval(QorTavEvalLocation(face, 2, 1, 2, 0), result));
    QorMathPoint point;
    QorMathVector du, dv, normal, duu, duv, dvv, third[4];
    double values[4];
    result.GetPoint(point);
    result.GetFirstDerivU(du);
    result.GetFirstDerivV(dv);
    result.GetNormal(normal);
    result.GetSecondDerivU2(duu);
    result.GetSecondDerivUV(duv);
    result.GetSecondDerivV2(dvv);
    result.GetThirdDerivU3(third[0]);
    result.GetThirdDerivU2V(third[1]);
    result.GetThirdDerivUV2(third[2]);
    result.GetThirdDerivV3(third[3]);
    result.GetPrincipalCurvatures(nullptr, values);
    EXPECT_EQ(0.0, Distance(point, QorMathPoint(7, 7, 7)));
    EXPECT_EQ(c._First, Distance(du, mark) > 0 && Distance(dv, mark) > 0);
    EXPECT_EQ(c._Second, Distance(duu, mark) > 0 && Distance(duv, mark) > 0 && Distance(dvv, mark) > 0);
    EXPECT_EQ(c._Normal, Distance(normal, mark) > 0);
    EXPECT_EQ(c._Curvatures, values[0] != 7.0);
    for (const QorMathVector& vector : third) EXPECT_EQ(0.0, Distance(vector, mark));
  }
}

// A face collapsed onto a line has no tangent plane: the curvatures cannot
// be computed (80, traced) and a normal is not available (79).
TEST(MultiEvaluatorDerivatives, DegenerateTangentsAreReported) {
  MeshPtr mesh = MakeSheet(2, 2, {0, 0, 0}, {1, 0, 0}, {0, 0, 0});
  QorNepFace* face = qortest::Faces(mesh.get())[0];
  {
    TraceCapture traces;
    EvaluatorPtr evaluator = MakeEvaluator(kCurvatures);
    EXPECT_EQ(QorNepDiag::CurvatureFailed, Evaluate(*evaluator, face, 2, 1, 1)._Diag);
    EXPECT_EQ("Error in Curvature Function\n", traces.Modeler());
  }
  EvaluatorPtr evaluator = MakeEvaluator(kNormal);
  EXPECT_EQ(QorNepDiag::EvaluationNotAvailable, Evaluate(*evaluator, face, 2, 1, 1)._Diag);
}

// A vertex the vertex rules cannot serve (an inner vertex of two edges, here
// on a pillow of two quads glued along their four edges) reports the
// failure instead of a normal made from nothing.
TEST(MultiEvaluatorDerivatives, AFailedVertexRuleIsReported) {
  MeshPtr pillow = qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.2}, {0, 1, 0}}, {{0, 1, 2, 3}, {3, 2, 1, 0}});
  QorNepFace* face = qortest::Faces(pillow.get())[0];
  ASSERT_EQ(2, face->GetVertex(1)->GetNbEdges());
  EvaluatorPtr evaluator = MakeEvaluator(kNormal);
  QorTavEvalResult result;
  const QorMathVector mark(7, 7, 7);
  result.SetNormal(mark);
  EXPECT_EQ(QorNepDiag::EvaluationNotAvailable, evaluator->Eval(QorTavEvalLocation(face, 2, 0, 0, 0), result));
  QorMathVector normal;
  result.GetNormal(normal);
  EXPECT_EQ(0.0, Distance(normal, mark));
}

}  // namespace
