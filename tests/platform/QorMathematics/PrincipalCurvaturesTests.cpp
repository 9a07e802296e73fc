#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PrincipalCurvatures.h"

namespace {

struct Curvatures {
  double _KA = -99, _KB = -99;
  QorMathDirection2D _DirA, _DirB;
  int _Error = -1;
};

Curvatures Compute(const QorMathVector& iDu, const QorMathVector& iDv, const QorMathVector& iDuu,
                   const QorMathVector& iDuv, const QorMathVector& iDvv) {
  Curvatures c;
  PrincipalCurvatures(iDu, iDv, iDuu, iDuv, iDvv, c._KA, c._DirA, c._KB, c._DirB, &c._Error);
  return c;
}

// (a, b) equal to the expected pair up to the sign.
void ExpectDirection(double iU, double iV, const QorMathDirection2D& iDirection, double iTolerance = 1e-14) {
  double sign = iDirection.U() * iU + iDirection.V() * iV < 0 ? -1.0 : 1.0;
  EXPECT_NEAR(iU, sign * iDirection.U(), iTolerance);
  EXPECT_NEAR(iV, sign * iDirection.V(), iTolerance);
}

TEST(QorMathematicsPrincipalCurvatures, OfAGraphComeLargerFirstAlongTheAxes) {
  // z = (a x^2 + b y^2) / 2 at the origin: curvatures a along x and b along y,
  // positive towards n = +z.
  struct Case {
    double _A, _B;
  };
  const Case cases[] = {{2, 0.5}, {0.5, 2}, {-1, 1}, {3, -3}, {0, -0.25}};
  for (const Case& c : cases) {
    Curvatures k = Compute(QorMathVector(1, 0, 0), QorMathVector(0, 1, 0), QorMathVector(0, 0, c._A),
                           QorMathVector(0, 0, 0), QorMathVector(0, 0, c._B));
    ASSERT_EQ(0, k._Error);
    EXPECT_DOUBLE_EQ(std::fmax(c._A, c._B), k._KA);
    EXPECT_DOUBLE_EQ(std::fmin(c._A, c._B), k._KB);
    if (c._A > c._B) {
      ExpectDirection(1, 0, k._DirA);
      ExpectDirection(0, 1, k._DirB);
    } else {
      ExpectDirection(0, 1, k._DirA);
      ExpectDirection(1, 0, k._DirB);
    }
  }
}

TEST(QorMathematicsPrincipalCurvatures, OfACylinderAreZeroAndMinusOneOverTheRadius) {
  // (R cos u, R sin u, v) at u = 0: du = (0, R, 0), dv = (0, 0, 1), duu = (-R, 0, 0);
  // n = +x points outwards, so the surface bends away from it.
  const double r = 4;
  Curvatures k = Compute(QorMathVector(0, r, 0), QorMathVector(0, 0, 1), QorMathVector(-r, 0, 0),
                         QorMathVector(0, 0, 0), QorMathVector(0, 0, 0));
  ASSERT_EQ(0, k._Error);
  EXPECT_DOUBLE_EQ(0.0, k._KA);
  EXPECT_DOUBLE_EQ(-1.0 / r, k._KB);
  ExpectDirection(0, 1, k._DirA);      // along the rulings
  ExpectDirection(1.0 / r, 0, k._DirB);  // a du + b dv of unit length
}

TEST(QorMathematicsPrincipalCurvatures, OfASphereAreEqualWithOrthogonalUnitDirections) {
  // R (cos v cos u, cos v sin u, sin v) at u = v = 0: du = (0, R, 0),
  // dv = (0, 0, R), duu = dvv = (-R, 0, 0), duv = 0; n = +x outwards.
  const double r = 2;
  Curvatures k = Compute(QorMathVector(0, r, 0), QorMathVector(0, 0, r), QorMathVector(-r, 0, 0),
                         QorMathVector(0, 0, 0), QorMathVector(-r, 0, 0));
  ASSERT_EQ(0, k._Error);
  EXPECT_DOUBLE_EQ(-0.5, k._KA);
  EXPECT_DOUBLE_EQ(-0.5, k._KB);
  ExpectDirection(1.0 / r, 0, k._DirA);  // along du at an umbilic
  ExpectDirection(0, 1.0 / r, k._DirB);
}

TEST(QorMathematicsPrincipalCurvatures, DoNotDependOnASkewParameterisation) {
  // The graph z = (a x^2 + b y^2) / 2 again, through x = u + v, y = v:
  // du = (1, 0, 0), dv = (1, 1, 0), duu = (0, 0, a), duv = (0, 0, a),
  // dvv = (0, 0, a + b). The x axis is du, the y axis is dv - du.
  const double a = 3, b = 1;
  Curvatures k = Compute(QorMathVector(1, 0, 0), QorMathVector(1, 1, 0), QorMathVector(0, 0, a),
                         QorMathVector(0, 0, a), QorMathVector(0, 0, a + b));
  ASSERT_EQ(0, k._Error);
  EXPECT_NEAR(a, k._KA, 1e-14);
  EXPECT_NEAR(b, k._KB, 1e-14);
  ExpectDirection(1, 0, k._DirA);
  ExpectDirection(-1, 1, k._DirB);
}

TEST(QorMathematicsPrincipalCurvatures, FailWhenTheTangentPlaneIsUndefined) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* _Name;
    QorMathVector _Du, _Dv;
  };
  const Case cases[] = {
      {"du equal to dv", QorMathVector(1, 2, 3), QorMathVector(1, 2, 3)},
      {"du parallel to dv", QorMathVector(1, 0, 0), QorMathVector(-2, 0, 0)},
      {"du zero", QorMathVector(0, 0, 0), QorMathVector(0, 1, 0)},
      {"dv zero", QorMathVector(1, 0, 0), QorMathVector(0, 0, 0)},
      {"not finite", QorMathVector(nan, 0, 0), QorMathVector(0, 1, 0)},
  };
  for (const Case& c : cases) {
    Curvatures k = Compute(c._Du, c._Dv, QorMathVector(0, 0, 1), QorMathVector(), QorMathVector(0, 0, 1));
    EXPECT_NE(0, k._Error) << c._Name;
    EXPECT_EQ(0.0, k._KA);
    EXPECT_EQ(0.0, k._KB);
  }
  // The error output is optional.
  double ka = 1, kb = 1;
  QorMathDirection2D da, db;
  PrincipalCurvatures(QorMathVector(), QorMathVector(), QorMathVector(), QorMathVector(), QorMathVector(), ka, da,
                      kb, db, nullptr);
  EXPECT_EQ(0.0, ka);
}

}  // namespace
