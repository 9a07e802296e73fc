/*
 * Checks the points, vectors and directions that the geometry code passes by value, together with
 * the shared constants. The tests cover memory layout, zero defaults, operators, normalisation and
 * angles. Many inputs are very large or very small, because squaring such components overflows or
 * underflows unless the code scales them first. Directions behave like vectors and keep the length
 * they are given until Normalize is called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "QorMathConstants.h"
#include "QorMathDirection.h"
#include "QorMathDirection2D.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"

namespace {

// Computed here so that the library's own constant is compared with an independent value.
const double kPi = std::acos(-1.0);

void ExpectVector(double iX, double iY, double iZ, const QorMathVector& iVector, double iTolerance = 1e-15) {
  EXPECT_NEAR(iX, iVector.X(), iTolerance);
  EXPECT_NEAR(iY, iVector.Y(), iTolerance);
  EXPECT_NEAR(iZ, iVector.Z(), iTolerance);
}

TEST(QorMathematicsValueTypes, ArraysAreContiguousDoubles) {
  // The kernel reads a table of n points as 3n doubles.
  QorMathPoint points[2] = {QorMathPoint(1, 2, 3), QorMathPoint(4, 5, 6)};
  double doubles[6];
  // The copy below is meaningful only if a point holds three doubles and nothing else; an added
  // member or virtual function would stop the build here.
  static_assert(sizeof(points) == sizeof(doubles), "three doubles per point");
  std::memcpy(doubles, points, sizeof(points));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(i + 1.0, doubles[i]);
  EXPECT_EQ(static_cast<const void*>(&points[1]), static_cast<const void*>(points[1].GetCoord()));
}

TEST(QorMathematicsValueTypes, DefaultToZero) {
  QorMathPoint point;
  QorMathVector vector;
  QorMathDirection direction;
  QorMathDirection2D direction2D;
  QorMathPoint* array = new QorMathPoint[3];
  // The last array element is included to show that array allocation also runs the zeroing
  // constructor.
  for (const double* xyz : {point.GetCoord(), vector.GetCoord(), direction.GetCoord(), array[2].GetCoord()})
    for (int i = 0; i < 3; ++i) EXPECT_EQ(0.0, xyz[i]);
  EXPECT_EQ(0.0, direction2D.U());
  EXPECT_EQ(0.0, direction2D.V());
  delete[] array;
}

TEST(QorMathematicsValueTypes, Arithmetic) {
  QorMathPoint p(1, 2, 3), q(4, 6, 3);
  QorMathVector pq = q - p;
  ExpectVector(3, 4, 0, pq);
  EXPECT_EQ(5.0, p.DistanceTo(q));
  EXPECT_EQ(25.0, p.SquareDistanceTo(q));
  // The difference is (3e200, 4e200, 0). Its squares exceed the range of a double, so a plain root
  // of the sum would give infinity where 5e200 is expected.
  EXPECT_DOUBLE_EQ(5e200, QorMathPoint(0, 0, 1e200).DistanceTo(QorMathPoint(3e200, 4e200, 1e200)));
  QorMathPoint moved = p + pq * 2.0;
  EXPECT_EQ(7.0, moved.X());
  EXPECT_EQ(10.0, moved.Y());
  EXPECT_EQ(3.0, (moved - pq).Z());

  QorMathVector x(1, 0, 0), y(0, 1, 0);
  ExpectVector(0, 0, 1, x.Cross(y));
  ExpectVector(0, 0, -1, y.Cross(x));
  EXPECT_EQ(0.0, x.Dot(y));
  EXPECT_EQ(14.0, QorMathVector(1, 2, 3).Dot(QorMathVector(1, 2, 3)));
  ExpectVector(2, 4, 6, 2.0 * QorMathVector(1, 2, 3));
  ExpectVector(0, 2, 4, QorMathVector(1, 2, 3) - QorMathVector(1, 0, -1));
  ExpectVector(-1, -2, -3, -QorMathVector(1, 2, 3));
  EXPECT_EQ(3.0, QorMathVector(1, 2, 2).Norm());
  EXPECT_EQ(9.0, QorMathVector(1, 2, 2).SquareNorm());
  EXPECT_DOUBLE_EQ(3e200, QorMathVector(1e200, 2e200, 2e200).Norm());
}

TEST(QorMathematicsVector, NormalizeReturnsTheLengthAndLeavesNullVectors) {
  struct Case {
    QorMathVector _In;
    double _Length;
    QorMathVector _Out;
  };
  const Case cases[] = {
      {QorMathVector(3, 4, 0), 5.0, QorMathVector(0.6, 0.8, 0)},
      {QorMathVector(0, 0, -2), 2.0, QorMathVector(0, 0, -1)},
      {QorMathVector(0, 0, 0), 0.0, QorMathVector(0, 0, 0)},          // zero stays zero
      {QorMathVector(1e-13, 0, 0), 1e-13, QorMathVector(1e-13, 0, 0)},  // below the null length
      {QorMathVector(1e-9, 0, 0), 1e-9, QorMathVector(1, 0, 0)},        // above it
      // Components whose squares overflow.
      {QorMathVector(3e200, 4e200, 0), 5e200, QorMathVector(0.6, 0.8, 0)},
      {QorMathVector(-1.5e308, 1.5e308, 1.5e308), std::numeric_limits<double>::infinity(),
       QorMathVector(-1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0))},
  };
  for (const Case& c : cases) {
    QorMathVector v = c._In;
    // The comparison is relative, so it suits both 1e-13 and 5e200, and it accepts equal
    // infinities. The last case has a true length of about 2.6e308, too large for a double:
    // infinity is returned, yet the vector is still made unit. For 1e-13 the length is returned
    // but the vector stays as it was, so a nonzero result does not prove that it is now unit.
    EXPECT_DOUBLE_EQ(c._Length, v.Normalize());
    ExpectVector(c._Out.X(), c._Out.Y(), c._Out.Z(), v);
  }
}

TEST(QorMathematicsVector, AngleIsInZeroPiAndNeverNaN) {
  struct Case {
    QorMathVector _A, _B;
    double _Angle;
  };
  const Case cases[] = {
      {QorMathVector(1, 0, 0), QorMathVector(1, 0, 0), 0.0},
      {QorMathVector(1, 0, 0), QorMathVector(5, 0, 0), 0.0},
      {QorMathVector(1, 0, 0), QorMathVector(-1, 0, 0), kPi},
      {QorMathVector(1, 0, 0), QorMathVector(0, 1, 0), kPi / 2},
      {QorMathVector(1, 0, 0), QorMathVector(1, 1, 0), kPi / 4},
      {QorMathVector(1, 0, 0), QorMathVector(-1, 1, 0), 3 * kPi / 4},
      {QorMathVector(0.3, -0.2, 0.9), QorMathVector(-0.6, 0.4, -1.8), kPi},  // exactly opposite
      {QorMathVector(1e-200, 0, 0), QorMathVector(0, 1e-200, 0), kPi / 2},  // tiny: no underflow
      {QorMathVector(1e300, 0, 0), QorMathVector(1e300, 1e300, 0), kPi / 4},  // huge: no overflow
      {QorMathVector(0, 0, 0), QorMathVector(1, 0, 0), 0.0},                // a zero vector gives 0
  };
  for (const Case& c : cases) {
    double angle = c._A.GetAngleTo(c._B);
    // For exactly opposite vectors rounding can push a computed cosine just below -1, where acos
    // gives NaN. The tiny pair would lose its lengths if they were squared, since 1e-400
    // underflows to zero.
    EXPECT_FALSE(std::isnan(angle));
    EXPECT_NEAR(c._Angle, angle, 1e-15);
    EXPECT_NEAR(angle, c._B.GetAngleTo(c._A), 1e-15);
  }
}

TEST(QorMathematicsDirection, IsNotNormalisedAndConvertsToVectors) {
  QorMathDirection d(3, 4, 0);
  EXPECT_EQ(5.0, d.Norm());
  QorMathVector v = d;
  ExpectVector(3, 4, 0, v);
  QorMathDirection back = QorMathVector(0, 0, 2);
  EXPECT_EQ(2.0, back.Norm());
  EXPECT_EQ(5.0, d.Normalize());
  EXPECT_NEAR(1.0, d.Norm(), 1e-15);
  // Normalize has changed d to (0.6, 0.8, 0), so doubling it gives (1.2, 1.6, 0) and the sum is
  // (1.6, 3.2, 0).
  ExpectVector(1.6, 3.2, 0, d * 2.0 + QorMathVector(0.4, 1.6, 0));
  EXPECT_EQ(0.6, d.Dot(QorMathI));
}

TEST(QorMathematicsConstants, HaveTheirMathematicalValues) {
  ExpectVector(1, 0, 0, QorMathI, 0);
  ExpectVector(0, 1, 0, QorMathJ, 0);
  ExpectVector(0, 0, 1, QorMathK, 0);
  EXPECT_EQ(kPi, QorPI);
  // The stored root is rounded, so its square need not be exactly 3; the comparison allows for
  // that.
  EXPECT_DOUBLE_EQ(3.0, QorSQRT3 * QorSQRT3);
  EXPECT_EQ(std::numeric_limits<double>::max(), QordoubleMax);
  EXPECT_DOUBLE_EQ(kPi, 180.0 * QorDegreeToRadian);
  EXPECT_NEAR(0.9396926207859084, std::cos(20 * QorDegreeToRadian), 1e-15);
  // Above every squared distance, yet finite: a zero distance times it is 0.
  EXPECT_TRUE(std::isfinite(QorMathInfinite));
  EXPECT_GT(QorMathInfinite, 1e20);
  // A true infinity would fail here, because zero times infinity is NaN.
  EXPECT_EQ(0.0, 0.0 * QorMathInfinite);
}

}  // namespace
