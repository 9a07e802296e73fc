// Principal curvatures of the limit surface against surfaces whose
// curvatures are known: a tube (an exact cylinder over a closed cubic
// B-spline) and a refined cube projected onto a sphere.
#include "MultiEvaluatorTestSupport.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace evaltest;

constexpr unsigned int kCurvatures = 16, kFirst = 2, kNormal = 4;

QorMathVector Tangent(const Sample& iSample, const QorMathDirection2D& iDirection) {
  return iSample._Du * iDirection.U() + iSample._Dv * iDirection.V();
}

// Evenly spaced rings make the tube straight along its axis, and the ring of
// m control points a closed uniform cubic B-spline whose curvature at a
// control point's parameter is |x''| / |x'|^2 with x' = (P+1 - P-1)/2h and
// x'' = (P+1 - 2 P + P-1)/h^2: 2 (1 - cos t) / sin^2 t = 2 / (1 + cos t),
// t = 2 pi / m. So at every face corner one curvature is 0 along the axis
// and the other has that magnitude around it, the open ends included (their
// mirrored rows keep the tube straight).
TEST(MultiEvaluatorCurvatures, TubeIsACylinder) {
  const int around = 12;
  MeshPtr tube = MakeTube(around, 3, 0.5);
  const double ring = 2.0 / (1.0 + std::cos(2 * kPi / around));
  EvaluatorPtr evaluator = MakeEvaluator(kCurvatures | kFirst);
  for (QorNepFace* face : qortest::Faces(tube.get())) {
    for (int level = 2; level <= 3; ++level) {
      for (const GridPoint& g : GridPoints(face, level)) {
        const Sample s = Evaluate(*evaluator, face, level, g._U, g._V);
        ASSERT_EQ(QorNepDiag::Success, s._Diag);
        // The smaller curvature comes first; the tube bends one way only.
        EXPECT_LE(s._Curvatures[0], s._Curvatures[1]);
        const int flat = std::fabs(s._Curvatures[0]) < std::fabs(s._Curvatures[1]) ? 0 : 1;
        EXPECT_NEAR(0.0, s._Curvatures[flat], 1e-9);
        EXPECT_NEAR(0.0, s._Curvatures[2], 1e-9);
        EXPECT_NEAR(s._Curvatures[1 - flat] / 2.0, s._Curvatures[3], 1e-12);
        const QorMathVector axis = Tangent(s, s._Directions[flat]);
        EXPECT_NEAR(1.0, axis.Norm(), 1e-9);
        EXPECT_NEAR(1.0, std::fabs(axis.Z()), 1e-9);
        const bool atControlPoint = g._U % (1 << level) == 0;
        if (atControlPoint) {
          EXPECT_NEAR(ring, std::fabs(s._Curvatures[1 - flat]), 1e-9);
        }
        // Around the axis the curvature stays near the circle's 1.
        EXPECT_NEAR(1.0, std::fabs(s._Curvatures[1 - flat]), 0.1);
      }
    }
  }
}

// On a mesh whose control points lie on a sphere of radius r (the cube's
// level-3 grid projected onto it), both curvatures are close to 1/r, with
// the same sign, at regular points away from the eight vertices of valence
// 3 (whose neighbourhood bends differently); the principal directions are
// unit tangents orthogonal in space (for the first fundamental form).
TEST(MultiEvaluatorCurvatures, SphereHasBothCurvaturesNearOneOverRadius) {
  const double radius = 2.0;
  MeshPtr sphere = MakeSphere(3, radius);
  EvaluatorPtr evaluator = MakeEvaluator(kCurvatures | kFirst | kNormal);
  int checked = 0;
  const std::vector<QorNepFace*> faces = qortest::Faces(sphere.get());
  for (std::size_t f = 0; f < faces.size(); ++f) {
    // Faces come 64 per side of the cube, cell (u, v) at 8 u + v: keep the
    // four cells in the middle, three edges away from the cube's corners.
    const int u = static_cast<int>(f % 64) / 8, v = static_cast<int>(f % 64) % 8;
    if (u < 3 || u > 4 || v < 3 || v > 4) continue;
    QorNepFace* face = faces[f];
    for (const GridPoint& g : GridPoints(face, 2)) {
      const Sample s = Evaluate(*evaluator, face, 2, g._U, g._V);
      ASSERT_EQ(QorNepDiag::Success, s._Diag);
      for (int i = 0; i < 2; ++i) EXPECT_NEAR(1.0 / radius, std::fabs(s._Curvatures[i]), 0.025 / radius);
      EXPECT_GT(s._Curvatures[0] * s._Curvatures[1], 0.0);
      EXPECT_NEAR(1.0 / (radius * radius), s._Curvatures[2], 0.05 / (radius * radius));
      const QorMathVector a = Tangent(s, s._Directions[0]), b = Tangent(s, s._Directions[1]);
      EXPECT_NEAR(1.0, a.Norm(), 1e-9);
      EXPECT_NEAR(1.0, b.Norm(), 1e-9);
      EXPECT_NEAR(0.0, a.Dot(b), 1e-9);
      EXPECT_NEAR(0.0, a.Dot(s._Normal), 1e-9);
      ++checked;
    }
  }
  EXPECT_EQ(24 * 25, checked);
}

}  // namespace
