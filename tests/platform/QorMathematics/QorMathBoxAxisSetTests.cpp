/*
 * Exercises three small geometry holders: a box given by its bounds, an axis system with an origin
 * and three directions, and a point array whose size is fixed by its caller. Each test fills
 * objects through setters and reads them back through getters. The status conventions differ: the
 * box returns 0 on success, while the point array returns 1 for a stored point and 0 for a refused
 * index.
 */
#include <gtest/gtest.h>

#include <limits>

#include "QorMathAxis.h"
#include "QorMathBox.h"
#include "QorMathSetOfPoints.h"

namespace {

TEST(QorMathematicsBox, DefaultIsEmptyAndASetBoxNeverIs) {
  QorMathBox box;
  EXPECT_TRUE(box.IsEmpty());
  // A box reduced to a point (a flat face gives zmin = zmax) is not empty.
  EXPECT_EQ(0, box.SetExtremities(1, 1, 2, 2, 3, 3));
  EXPECT_FALSE(box.IsEmpty());
  EXPECT_EQ(1.0, box.GetLowLimit().X());
  EXPECT_EQ(2.0, box.GetLowLimit().Y());
  EXPECT_EQ(3.0, box.GetLowLimit().Z());
  // Both corners coincide, so the diagonal is zero although the box counts as set. Emptiness is a
  // state of its own and cannot be deduced from a zero size.
  EXPECT_EQ(0.0, box.GetLowLimit().DistanceTo(box.GetHighLimit()));

  // Argument order: min and max per axis, x then y then z.
  ASSERT_EQ(0, box.SetExtremities(-1, 2, 0, 3, 5, 5));
  EXPECT_EQ(-1.0, box.GetLowLimit().X());
  EXPECT_EQ(2.0, box.GetHighLimit().X());
  EXPECT_EQ(3.0, box.GetHighLimit().Y());
  EXPECT_EQ(5.0, box.GetHighLimit().Z());
  // Copied before SetEmpty, so the checks below show that emptying one box leaves its copy set.
  QorMathBox copy(box);
  box.SetEmpty();
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_FALSE(copy.IsEmpty());
}

TEST(QorMathematicsBox, RefusesInvertedOrNaNBounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double _Bounds[6];
  };
  const Case cases[] = {
      {{2, 1, 0, 0, 0, 0}},
      {{0, 0, 2, 1, 0, 0}},
      {{0, 0, 0, 0, 2, 1}},
      {{nan, 1, 0, 0, 0, 0}},
      {{0, 0, 0, nan, 0, 0}},
  };
  // NaN appears once as a low bound and once as a high bound. Comparisons with NaN are false, so a
  // test for min > max alone would accept both cases.
  for (const Case& c : cases) {
    QorMathBox box;
    const double* b = c._Bounds;
    EXPECT_NE(0, box.SetExtremities(b[0], b[1], b[2], b[3], b[4], b[5]));
    EXPECT_TRUE(box.IsEmpty());
  }
}

TEST(QorMathematicsAxis, DefaultIsTheWorldFrameAndSetKeepsWhatItIsGiven) {
  QorMathAxis axis;
  EXPECT_EQ(0.0, axis.GetOrigin().DistanceTo(QorMathPoint()));
  EXPECT_EQ(1.0, axis.GetFirstDirection().X());
  EXPECT_EQ(1.0, axis.GetSecondDirection().Y());
  EXPECT_EQ(1.0, axis.GetThirdDirection().Z());

  // Reference direction first, the axis direction second, as a revolve does.
  axis.Set(QorMathPoint(1, 2, 3), QorMathDirection(0, 2, 0), QorMathDirection(0, 0, 1), QorMathDirection(1, 0, 0));
  EXPECT_EQ(3.0, axis.GetOrigin().Z());
  EXPECT_EQ(2.0, axis.GetFirstDirection().Norm());  // not normalised
  EXPECT_EQ(1.0, axis.GetSecondDirection().Z());
  EXPECT_EQ(1.0, axis.GetThirdDirection().X());
}

TEST(QorMathematicsSetOfPoints, IsSizedByTheCallerAndIndexedFromZero) {
  const int n = 5;  // 2^2 + 1 points, a row of a level-2 grid
  QorMathSetOfPoints set(n);
  ASSERT_EQ(n, set.GetNbPoints());
  for (int i = 0; i < n; ++i) EXPECT_EQ(1, set.SetPoint(QorMathPoint(i, 0, 0), i));
  // With n = 5 the valid indices are 0 to 4. Both neighbours of that range are refused, and the
  // loop below confirms that the stored points are unchanged.
  EXPECT_EQ(0, set.SetPoint(QorMathPoint(9, 9, 9), n));
  EXPECT_EQ(0, set.SetPoint(QorMathPoint(9, 9, 9), -1));
  const QorMathPoint* points = set.GetPoints();
  for (int i = 0; i < n; ++i) EXPECT_EQ(i, points[i].X());

  QorMathSetOfPoints copy(set);
  set.SetPoint(QorMathPoint(7, 7, 7), 0);
  EXPECT_EQ(0.0, copy.GetPoints()[0].X());
  QorMathSetOfPoints assigned(1);
  assigned = set;
  EXPECT_EQ(n, assigned.GetNbPoints());
  EXPECT_EQ(7.0, assigned.GetPoints()[0].X());

  QorMathSetOfPoints empty(0), negative(-3);
  // A set without points hands out a null pointer, so callers must check the count before reading.
  // A negative size counts as zero.
  EXPECT_EQ(nullptr, empty.GetPoints());
  EXPECT_EQ(0, negative.GetNbPoints());
  EXPECT_EQ(0, empty.SetPoint(QorMathPoint(), 0));
  QorMathSetOfPoints fresh(2);
  EXPECT_EQ(0.0, fresh.GetPoints()[1].DistanceTo(QorMathPoint()));
}

}  // namespace
