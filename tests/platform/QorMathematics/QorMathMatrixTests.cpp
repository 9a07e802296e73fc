/*
 * Checks a 3x3 matrix, its eigenvalue solver and a transformation made of a matrix and a vector.
 * The solver tests go through Solve, which gathers the output arguments in one structure, and
 * compare directions with ExpectAlong because the sign of an eigenvector is free. They move from
 * matrices with known answers to generated symmetric ones, which are judged by the eigenvalue
 * equation itself, and end with input that must be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "QorMath3x3Matrix.h"
#include "QorMathTransformation.h"

namespace {

// The starting values -1 and 9 differ from the counts and flags the tests expect, so an output the
// solver fails to write is noticed.
struct Eigen {
  int _Nb = -1;
  double _Values[3] = {-1, -1, -1};
  unsigned char _Ok[3] = {9, 9, 9};
  QorMathVector _Vectors[3];
  unsigned char _Flag = 9;
};

Eigen Solve(const QorMath3x3Matrix& iMatrix) {
  Eigen e;
  iMatrix.EigenVectors(e._Nb, e._Values, e._Ok, e._Vectors, e._Flag);
  return e;
}

// Parallel up to the sign, which is the solver's choice.
void ExpectAlong(const QorMathVector& iExpected, const QorMathVector& iVector, double iTolerance = 1e-12) {
  QorMathVector unit = iExpected;
  unit.Normalize();
  // For two unit vectors the absolute dot product is 1 only when they are parallel. The norm check
  // is needed as well: without it (1, 1, 0) would pass against (1, 0, 0), since that dot product
  // is also 1.
  EXPECT_NEAR(1.0, std::fabs(unit.Dot(iVector)), iTolerance);
  EXPECT_NEAR(1.0, iVector.Norm(), iTolerance);
}

TEST(QorMathematics3x3Matrix, CoefficientsGoInAndOutRowByRow) {
  QorMath3x3Matrix m;
  m.SetCoef(1, 2, 3, 4, 5, 6, 7, 8, 9);
  double a[9];
  m.GetCoef(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(i + 1.0, a[i]);
  EXPECT_EQ(2.0, m.GetCoef(1, 2));  // row 1, column 2
  EXPECT_EQ(4.0, m.GetCoef(2, 1));
  // Rows and columns count from 1, so row 0 is outside the matrix and reads as 0.
  EXPECT_EQ(0.0, m.GetCoef(0, 1));
  // Each row gives its first coefficient minus its third: 1 - 3, 4 - 6 and 7 - 9 are all -2.
  QorMathVector v = m * QorMathVector(1, 0, -1);
  EXPECT_EQ(-2.0, v.X());
  EXPECT_EQ(-2.0, v.Y());
  EXPECT_EQ(-2.0, v.Z());

  QorMath3x3Matrix identity;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(r == c ? 1.0 : 0.0, identity.GetCoef(r, c));
}

TEST(QorMathematics3x3Matrix, EigenValuesOfADiagonalMatrixComeInIncreasingOrder) {
  // The diagonal 3, 1, 2 is deliberately unsorted. Sorting the values must move the vectors with
  // them, so 1, 2, 3 belong to y, z and x in that order.
  Eigen e = Solve(QorMath3x3Matrix(3, 0, 0, 0, 1, 0, 0, 0, 2));
  ASSERT_EQ(1, e._Flag);
  EXPECT_EQ(3, e._Nb);
  EXPECT_EQ(1.0, e._Values[0]);
  EXPECT_EQ(2.0, e._Values[1]);
  EXPECT_EQ(3.0, e._Values[2]);
  ExpectAlong(QorMathVector(0, 1, 0), e._Vectors[0]);
  ExpectAlong(QorMathVector(0, 0, 1), e._Vectors[1]);
  ExpectAlong(QorMathVector(1, 0, 0), e._Vectors[2]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(1, e._Ok[i]);
}

TEST(QorMathematics3x3Matrix, PlanarCovarianceHasAValidNormalForEigenvalueZero) {
  // Points +-2 e1 and +-e2 of the plane through the origin with normal
  // n = (1, 1, 1)/sqrt 3, e1 = (1, -1, 0)/sqrt 2, e2 = (1, 1, -2)/sqrt 6:
  // the covariance is 8 e1 e1^T + 2 e2 e2^T, eigenvalues 0, 2, 8.
  Eigen e = Solve(QorMath3x3Matrix(13.0 / 3, -11.0 / 3, -2.0 / 3,  //
                                   -11.0 / 3, 13.0 / 3, -2.0 / 3,  //
                                   -2.0 / 3, -2.0 / 3, 4.0 / 3));
  // The coefficients follow from the sum above: the first is 8/2 + 2/6 = 13/3 and the second is
  // -8/2 + 2/6 = -11/3. Thirds are not exact in binary, hence the tolerances on the values.
  ASSERT_EQ(1, e._Flag);
  EXPECT_NEAR(0.0, e._Values[0], 1e-13);
  EXPECT_NEAR(2.0, e._Values[1], 1e-13);
  EXPECT_NEAR(8.0, e._Values[2], 1e-13);
  EXPECT_EQ(1, e._Ok[0]);
  ExpectAlong(QorMathVector(1, 1, 1), e._Vectors[0]);
  ExpectAlong(QorMathVector(1, 1, -2), e._Vectors[1]);
  ExpectAlong(QorMathVector(1, -1, 0), e._Vectors[2]);

  // A square in z = 5, centred: Sxx = Syy = 4, Szz = 0.
  Eigen square = Solve(QorMath3x3Matrix(4, 0, 0, 0, 4, 0, 0, 0, 0));
  EXPECT_EQ(0.0, square._Values[0]);
  EXPECT_EQ(1, square._Ok[0]);
  // The eigenvalue 4 is double, so its two vectors may be turned freely within the square's plane.
  // Only the normal is determined, and only it is checked.
  ExpectAlong(QorMathVector(0, 0, 1), square._Vectors[0]);
}

TEST(QorMathematics3x3Matrix, RepeatedEigenvaluesStillGiveAnOrthonormalBasis) {
  // [[2,1,0],[1,2,0],[0,0,3]]: 1 along (1,-1,0); 3 twice, spanning (1,1,0), (0,0,1).
  Eigen e = Solve(QorMath3x3Matrix(2, 1, 0, 1, 2, 0, 0, 0, 3));
  ASSERT_EQ(1, e._Flag);
  EXPECT_NEAR(1.0, e._Values[0], 1e-14);
  EXPECT_NEAR(3.0, e._Values[1], 1e-14);
  EXPECT_NEAR(3.0, e._Values[2], 1e-14);
  ExpectAlong(QorMathVector(1, -1, 0), e._Vectors[0]);
  // Any orthonormal pair in the plane perpendicular to (1, -1, 0) is a right answer for the double
  // eigenvalue 3, so the test checks perpendicularity and not fixed directions.
  for (int i = 1; i < 3; ++i) EXPECT_NEAR(0.0, e._Vectors[i].Dot(QorMathVector(1, -1, 0)), 1e-14);
  EXPECT_NEAR(0.0, e._Vectors[1].Dot(e._Vectors[2]), 1e-14);

  Eigen scalar = Solve(QorMath3x3Matrix(5, 0, 0, 0, 5, 0, 0, 0, 5));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(5.0, scalar._Values[i]);
  Eigen zero = Solve(QorMath3x3Matrix(0, 0, 0, 0, 0, 0, 0, 0, 0));
  // A zero matrix is symmetric and finite, so it is solved like any other and not reported as a
  // failure.
  EXPECT_EQ(1, zero._Flag);
  EXPECT_EQ(0.0, zero._Values[2]);
}

TEST(QorMathematics3x3Matrix, EigenPairsOfSymmetricMatricesSatisfyTheirEquation) {
  uint32_t state = 12345;  // a fixed linear congruential sequence
  // The unsigned state wraps modulo 2^32. Dropping its low 8 bits leaves a 24-bit number, which is
  // divided by 2^24 and scaled to the range from -10 up to but excluding 10; for example 2^23
  // becomes 0.5 and then 0.
  auto next = [&state]() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / (1 << 24) * 20.0 - 10.0;
  };
  for (int trial = 0; trial < 200; ++trial) {
    double a = next(), b = next(), c = next(), d = next(), e = next(), f = next();
    // Six values fill the upper triangle and are mirrored below it, so the matrix is exactly
    // symmetric and the solver must accept it.
    QorMath3x3Matrix m(a, b, c, b, d, e, c, e, f);
    Eigen eigen = Solve(m);
    ASSERT_EQ(1, eigen._Flag);
    EXPECT_LE(eigen._Values[0], eigen._Values[1]);
    EXPECT_LE(eigen._Values[1], eigen._Values[2]);
    EXPECT_NEAR(a + d + f, eigen._Values[0] + eigen._Values[1] + eigen._Values[2], 1e-11);  // the trace
    for (int i = 0; i < 3; ++i) {
      // For a true pair m * v equals v times its eigenvalue, so the residual holds only rounding
      // error. The absolute limit suits entries of size 10 at most.
      QorMathVector residual = m * eigen._Vectors[i] - eigen._Vectors[i] * eigen._Values[i];
      EXPECT_LT(residual.Norm(), 1e-11);
      EXPECT_NEAR(1.0, eigen._Vectors[i].Norm(), 1e-14);
      for (int j = i + 1; j < 3; ++j) EXPECT_NEAR(0.0, eigen._Vectors[i].Dot(eigen._Vectors[j]), 1e-12);
    }
  }
}

TEST(QorMathematics3x3Matrix, RefusesNonSymmetricOrNonFiniteMatrices) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each matrix breaks one rule: the first has 2 above the diagonal against 0 below it, while the
  // others are symmetric with a single non-finite diagonal entry.
  const QorMath3x3Matrix cases[] = {
      QorMath3x3Matrix(1, 2, 0, 0, 1, 0, 0, 0, 1),
      QorMath3x3Matrix(1, 0, 0, 0, nan, 0, 0, 0, 1),
      QorMath3x3Matrix(1, 0, 0, 0, std::numeric_limits<double>::infinity(), 0, 0, 0, 1),
  };
  for (const QorMath3x3Matrix& m : cases) {
    Eigen e = Solve(m);
    EXPECT_EQ(0, e._Flag);
    EXPECT_EQ(0, e._Nb);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(0, e._Ok[i]);
      EXPECT_EQ(0.0, e._Values[i]);
      EXPECT_EQ(0.0, e._Vectors[i].Norm());
    }
  }
}

TEST(QorMathematicsTransformation, AppliesTheMatrixThenTheVector) {
  QorMathTransformation identity;
  EXPECT_TRUE(identity.IsIdentity());

  // A quarter turn about z, then a translation by (1, 2, 3).
  QorMathTransformation t(QorMath3x3Matrix(0, -1, 0, 1, 0, 0, 0, 0, 1), QorMathVector(1, 2, 3));
  EXPECT_FALSE(t.IsIdentity());
  QorMath3x3Matrix m;
  t.GetMatrix(m);
  double a[9];
  m.GetCoef(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
  const double expected[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(expected[i], a[i]);
  QorMathVector v;
  t.GetVector(v);
  EXPECT_EQ(2.0, v.Y());

  // The turn takes (1, 0, 0) to (0, 1, 0) and the translation then gives (1, 3, 3). In the
  // opposite order the result would be (-2, 2, 3).
  QorMathPoint p = t.Apply(QorMathPoint(1, 0, 0));
  EXPECT_EQ(1.0, p.X());
  EXPECT_EQ(3.0, p.Y());
  EXPECT_EQ(3.0, p.Z());
  QorMathVector turned = t.Apply(QorMathVector(1, 0, 0));  // vectors are not translated
  EXPECT_EQ(0.0, turned.X());
  EXPECT_EQ(1.0, turned.Y());

  QorMathTransformation translation(QorMath3x3Matrix(), QorMathVector(1, 2, 3));
  // The matrix part is the identity here, so IsIdentity must look at the vector too.
  EXPECT_FALSE(translation.IsIdentity());
  QorMathPoint moved = translation.Apply(QorMathPoint(1, 1, 1));
  EXPECT_EQ(4.0, moved.Z());
  QorMathTransformation nearly(QorMath3x3Matrix(1, 1e-300, 0, 0, 1, 0, 0, 0, 1), QorMathVector());
  // The identity test is exact: even 1e-300 off the diagonal counts as a difference.
  EXPECT_FALSE(nearly.IsIdentity());
}

}  // namespace
