/*
 * Checks an allocator that books each block under an integer pool number and releases it only
 * under that same number. Clearing answers 1 for a release and 0 for a refusal, and the pool's
 * block count changes only on a release.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "QorWekemBook.h"

namespace {

const int kGridPool = 120;
const int kOtherPool = 7;

TEST(QorMathematicsWekemBook, BlocksGoBackToTheirOwnPool) {
  // Later counts are compared with this one, so blocks already booked in the pool do not disturb
  // the test.
  const int before = QorWekemGetNbBlocks(kGridPool);
  void* block = QorWekemBook(kGridPool, 6 * sizeof(short));
  ASSERT_NE(QorWeknull, block);
  std::memset(block, 0xAB, 6 * sizeof(short));  // the whole block is usable
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t));
  EXPECT_EQ(before + 1, QorWekemGetNbBlocks(kGridPool));

  EXPECT_EQ(0, QorWekemClear(kOtherPool, block));  // not its pool: refused
  EXPECT_EQ(before + 1, QorWekemGetNbBlocks(kGridPool));
  EXPECT_EQ(1, QorWekemClear(kGridPool, block));
  EXPECT_EQ(before, QorWekemGetNbBlocks(kGridPool));
  EXPECT_EQ(0, QorWekemClear(kGridPool, block));  // already cleared
}

TEST(QorMathematicsWekemBook, RefusesBlocksItDidNotBook) {
  int onTheStack = 0;
  EXPECT_EQ(0, QorWekemClear(kGridPool, &onTheStack));
  EXPECT_EQ(0, QorWekemClear(kGridPool, QorWeknull));
  EXPECT_EQ(nullptr, QorWeknull);
}

TEST(QorMathematicsWekemBook, ManyBlocksOfSeveralPoolsAndEmptyBlocks) {
  std::vector<void*> grid, other;
  for (int i = 0; i < 1000; ++i) {
    // Sizes run from 0 to 999, so the first request is for zero bytes.
    grid.push_back(QorWekemBook(kGridPool, static_cast<size_t>(i)));
    other.push_back(QorWekemBook(kOtherPool, 16));
    ASSERT_NE(nullptr, grid.back());
    ASSERT_NE(nullptr, other.back());
  }
  EXPECT_NE(grid[0], grid[1]);  // empty requests still get distinct blocks
  for (void* block : grid) ASSERT_EQ(1, QorWekemClear(kGridPool, block));
  for (void* block : other) ASSERT_EQ(0, QorWekemClear(kGridPool, block));
  for (void* block : other) ASSERT_EQ(1, QorWekemClear(kOtherPool, block));
  // This count is absolute, so it also requires that nothing else in the process holds a block of
  // this pool.
  EXPECT_EQ(0, QorWekemGetNbBlocks(kOtherPool));
}

}  // namespace
