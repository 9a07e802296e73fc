/*
 * Checks the tolerance object, which holds one separately settable number for each role. The table
 * kRoles pairs each getter with its setter and expected default, and both tests loop over it, so a
 * new role needs just one more entry. The first test fixes the defaults and the relations between
 * them; the second checks which values setters accept and that roles do not affect each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "QorTolerance.h"

namespace {

struct Role {
  const char* _Name;
  // Pointers to member functions let one loop call any role's accessors on whichever object is
  // being tested.
  double (QorTolerance::*_Get)() const;
  QorToleranceError (QorTolerance::*_Set)(double);
  double _Default;
};

const Role kRoles[] = {
    {"Resolution", &QorTolerance::GetResolution, &QorTolerance::SetResolution, 1e-6},
    {"NormalisationThreshold", &QorTolerance::GetNormalisationThreshold, &QorTolerance::SetNormalisationThreshold,
     1e-12},
    {"NullLength", &QorTolerance::GetNullLength, &QorTolerance::SetNullLength, 1e-12},
    {"SquareDistanceThreshold", &QorTolerance::GetSquareDistanceThreshold,
     &QorTolerance::SetSquareDistanceThreshold, 1e-12},
    {"OrientationTie", &QorTolerance::GetOrientationTie, &QorTolerance::SetOrientationTie, 1e-12},
    {"RankingTie", &QorTolerance::GetRankingTie, &QorTolerance::SetRankingTie, 1e-6},
    {"AnalysisResolution", &QorTolerance::GetAnalysisResolution, &QorTolerance::SetAnalysisResolution, 1e-6},
    {"SmallSquare", &QorTolerance::GetSmallSquare, &QorTolerance::SetSmallSquare, 1e-12},
    {"CollinearitySquareSine", &QorTolerance::GetCollinearitySquareSine, &QorTolerance::SetCollinearitySquareSine,
     1e-12},
    {"SmallCurvature", &QorTolerance::GetSmallCurvature, &QorTolerance::SetSmallCurvature, 1e-6},
    {"OffsetDeadZone", &QorTolerance::GetOffsetDeadZone, &QorTolerance::SetOffsetDeadZone, 1e-6},
    {"IntersectionTolerance", &QorTolerance::GetIntersectionTolerance, &QorTolerance::SetIntersectionTolerance,
     1e-6},
};

TEST(QorMathematicsTolerance, DefaultObjectHoldsOneFixedValuePerRole) {
  const QorTolerance& first = QorGetDefaultTolerance();
  // Repeated calls must return the same object, not equal copies.
  EXPECT_EQ(&first, &QorGetDefaultTolerance());
  QorTolerance constructed;
  for (const Role& role : kRoles) {
    EXPECT_EQ(role._Default, (first.*role._Get)()) << role._Name;
    EXPECT_EQ(role._Default, (constructed.*role._Get)()) << role._Name;
  }
  // Every vector accepted as non-null is long enough to be normalised.
  EXPECT_LT(first.GetNormalisationThreshold(), first.GetResolution());
  // Squared distances are compared with this threshold without taking a root, so it must match the
  // resolution: 1e-6 squared is 1e-12. Changing one default alone breaks the match.
  EXPECT_EQ(first.GetResolution() * first.GetResolution(), first.GetSquareDistanceThreshold());
  EXPECT_NE(first.GetOrientationTie(), first.GetResolution());
}

TEST(QorMathematicsTolerance, SettersTakeOnlyPositiveFiniteValues) {
  const double refused[] = {0.0, -1e-6, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
  for (const Role& role : kRoles) {
    QorTolerance tolerance;
    // 0.25 is exact in binary and differs from the defaults in the table, so a setter that does
    // nothing is caught.
    EXPECT_EQ(QorToleranceError::None, (tolerance.*role._Set)(0.25)) << role._Name;
    EXPECT_EQ(0.25, (tolerance.*role._Get)()) << role._Name;
    for (double value : refused) {
      EXPECT_EQ(QorToleranceError::NotPositive, (tolerance.*role._Set)(value)) << role._Name;
      // A refused value must leave the earlier 0.25 in place and not bring back the default.
      EXPECT_EQ(0.25, (tolerance.*role._Get)()) << role._Name;
    }
    // The others, and the default object, are untouched.
    for (const Role& other : kRoles) {
      if (&other == &role) continue;
      // This catches a setter that writes to another role's value, even where two roles share the
      // same default.
      EXPECT_EQ(other._Default, (tolerance.*other._Get)()) << other._Name;
    }
    EXPECT_EQ(role._Default, (QorGetDefaultTolerance().*role._Get)());
  }
}

}  // namespace
