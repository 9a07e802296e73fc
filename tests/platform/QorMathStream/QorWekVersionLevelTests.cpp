/*
 * Checks the version level constants and the scoped object that changes them temporarily. The
 * tests read the constants afresh after each change, first with one override, then with a second
 * nested in it, and again as each scope ends. The constants are shared by the tests, so an
 * override must not outlive its block.
 */
#include <gtest/gtest.h>

#include <set>

#include "QorWekVersionLevelOverride.h"
#include "QorWekVersionLevels.h"

namespace {

// Holds addresses, not copies, so a read through an entry gives the value in force at that moment.
const short* const kLevels[] = {
    &QorWekVersionLevel_OZU_REVOLVE_ORIENT,
    &QorWekVersionLevel_QorTavGlobalCutOperatorRv5_FollowCells,
    &QorWekVersionLevel_OZU_IR078509,
    &QorWekVersionLevel_OZU_Improve_Symmetry,
    &QorWekVersionLevel_OZU_RI011293_CutByPlane,
    &QorWekVersionLevel_OZU_Improve_CutByPlane,
    &QorWekVersionLevel_SubdivExtrudeJournal_BoundaryEdges,
};

// As an operator decides: at or above the constant, the newer behaviour.
int TakesNewerBehaviour(short iOperatorLevel) { return iOperatorLevel >= QorWekVersionLevel_OZU_IR078509; }

TEST(QorMathStreamVersionLevels, AreDistinctPositiveAndBelowTheDefaultLevel) {
  std::set<short> values;
  for (const short* level : kLevels) {
    EXPECT_GT(*level, 0);
    EXPECT_LT(*level, 32767);
    EXPECT_EQ(*level, QorWekVersionLevelOverride::GetDefaultValue(*level));
    values.insert(*level);
  }
  // A set drops duplicates, so the sizes match only if no two constants share a value.
  EXPECT_EQ(sizeof(kLevels) / sizeof(kLevels[0]), values.size());
}

TEST(QorMathStreamVersionLevels, AChangeBehindTheReferenceIsSeenAtTheNextRead) {
  const short original = QorWekVersionLevel_OZU_IR078509;
  EXPECT_TRUE(TakesNewerBehaviour(32767));
  EXPECT_FALSE(TakesNewerBehaviour(static_cast<short>(original - 1)));
  {
    QorWekVersionLevelOverride lowered(QorWekVersionLevel_OZU_IR078509, static_cast<short>(original - 10));
    ASSERT_TRUE(lowered.IsValid());
    EXPECT_EQ(original - 10, QorWekVersionLevel_OZU_IR078509);
    // One below the original is still nine above the lowered constant, so the same level that
    // failed before now passes.
    EXPECT_TRUE(TakesNewerBehaviour(static_cast<short>(original - 1)));
    {
      QorWekVersionLevelOverride raised(QorWekVersionLevel_OZU_IR078509, 32767);
      EXPECT_FALSE(TakesNewerBehaviour(32766));
    }
    // The inner override gives back the value it found, which is the lowered one, not the default.
    EXPECT_EQ(original - 10, QorWekVersionLevel_OZU_IR078509);
  }
  EXPECT_EQ(original, QorWekVersionLevel_OZU_IR078509);
  // The others are untouched throughout.
  for (const short* level : kLevels) EXPECT_EQ(*level, QorWekVersionLevelOverride::GetDefaultValue(*level));
}

TEST(QorMathStreamVersionLevels, OverrideRefusesAnythingElse) {
  short mine = 5;
  QorWekVersionLevelOverride invalid(mine, 9);
  EXPECT_FALSE(invalid.IsValid());
  EXPECT_EQ(5, mine);
  EXPECT_EQ(0, QorWekVersionLevelOverride::GetDefaultValue(mine));
}

}  // namespace
