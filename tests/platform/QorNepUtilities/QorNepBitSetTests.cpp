/*
 * Checks a bit set whose bits are numbered from zero. A read beyond the end gives 0, a write
 * beyond it enlarges the set, and a negative position is refused. Filling stops at the current
 * size, which is either the constructor's argument or the highest position written plus one.
 */
#include <gtest/gtest.h>

#include "QorNepBitSet.h"

namespace {

TEST(QorNepUtilitiesBitSet, ADefaultSetGrowsToAnyBit) {
  QorNepBitSet bits;
  EXPECT_EQ(0, bits.Test(1000));
  EXPECT_EQ(1, bits.Set(1000));
  EXPECT_EQ(1, bits.Test(1000));
  EXPECT_EQ(0, bits.Test(999));
  EXPECT_EQ(0, bits.Test(1001));
  EXPECT_EQ(1001, bits.GetSize());
  bits.SetAllBits(0);
  EXPECT_EQ(0, bits.Test(1000));
}

TEST(QorNepUtilitiesBitSet, StartsClearAndNumbersFromZero) {
  QorNepBitSet bits(70);  // spans two words
  for (int i = 0; i < 70; ++i) ASSERT_EQ(0, bits.Test(i));
  // Reached and settled flags of vertex i at bits 2i-2 and 2i-1.
  for (int i = 1; i <= 35; i += 3) bits.Set(2 * i - 2);
  // For i = 4 the loop above set bit 6, so bit 6 reads 1 and bit 7 must stay 0.
  for (int i = 1; i <= 35; ++i) {
    EXPECT_EQ((i - 1) % 3 == 0, bits.Test(2 * i - 2)) << i;
    EXPECT_EQ(0, bits.Test(2 * i - 1)) << i;
  }
  // The returned 1 means the position was accepted; it is not the bit's new value.
  EXPECT_EQ(1, bits.Set(0, 0));
  EXPECT_EQ(0, bits.Test(0));
  EXPECT_EQ(0, bits.Set(-1));
  EXPECT_EQ(0, bits.Test(-1));
}

TEST(QorNepUtilitiesBitSet, SetAllBitsCoversTheSizeOnly) {
  QorNepBitSet bits(10);
  bits.SetAllBits(1);
  EXPECT_EQ(1, bits.Test(0));
  EXPECT_EQ(1, bits.Test(9));
  EXPECT_EQ(0, bits.Test(10));
  bits.Set(200);  // growing uncovers clear bits only
  for (int i = 10; i < 200; ++i) ASSERT_EQ(0, bits.Test(i));
  EXPECT_EQ(1, bits.Test(9));
  bits.SetAllBits(0);
  for (int i = 0; i <= 200; ++i) ASSERT_EQ(0, bits.Test(i));
}

TEST(QorNepUtilitiesBitSet, CopiesAreIndependent) {
  QorNepBitSet bits;
  bits.Set(3);
  QorNepBitSet copy(bits);
  QorNepBitSet assigned(500);
  assigned = bits;
  bits.Set(3, 0);
  bits.Set(64);
  EXPECT_EQ(1, copy.Test(3));
  EXPECT_EQ(1, assigned.Test(3));
  EXPECT_EQ(0, assigned.Test(64));
  EXPECT_EQ(4, assigned.GetSize());
}

}  // namespace
