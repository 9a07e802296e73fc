// The order of the paths round a vertex where several bevelled edges meet:
// the paths close one cycle of corners, each in the slot between its two
// ends, read backwards where it runs the other way; paths that close no
// cycle are refused instead of being tried for ever.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// The ordering is hidden inside the library; this suite compiles its
// source itself.
#include "../../../../QorTavOperators/src/editing/bevel/QorTavBevelPathCycle.cpp"

namespace {

// Distinct addresses standing for vertices: the ordering never looks into
// them.
QorNepVertex* V(char iName) {
  static char storage[256];
  return reinterpret_cast<QorNepVertex*>(storage + static_cast<unsigned char>(iName));
}

struct Result {
  QorNepDiag _Diag;
  std::vector<QorNepVertex*> _Corners;
  std::vector<int> _PathOfSlot;
  std::vector<unsigned char> _Reversed;
};

Result Order(const std::vector<std::pair<char, char>>& iPaths, int iCount) {
  std::vector<QorTavBevelPathEnds> paths;
  for (const auto& p : iPaths) paths.push_back({V(p.first), V(p.second)});
  Result result{QorNepDiag::Success, std::vector<QorNepVertex*>(static_cast<std::size_t>(iCount)),
                std::vector<int>(static_cast<std::size_t>(iCount)),
                std::vector<unsigned char>(static_cast<std::size_t>(iCount))};
  result._Diag = QorTavBevelOrderPathsInCycle(paths.data(), static_cast<int>(paths.size()), iCount,
                                              result._Corners.data(), result._PathOfSlot.data(),
                                              result._Reversed.data());
  return result;
}

}  // namespace

// Whatever the order and direction the paths come in, every path takes one
// slot, the corners are distinct, and slot j runs from corner j to corner
// j + 1 (a reversed path from its second end to its first). The first path
// keeps its direction in slot 0.
TEST(BevelPathCycle, PathsCloseOneCycle) {
  struct Case {
    const char* _What;
    std::vector<std::pair<char, char>> _Paths;
  };
  const Case cases[] = {
      {"in order", {{'a', 'b'}, {'b', 'c'}, {'c', 'a'}}},
      {"mixed directions", {{'a', 'b'}, {'c', 'a'}, {'c', 'b'}}},
      {"needs a second pass", {{'a', 'b'}, {'c', 'd'}, {'d', 'a'}, {'b', 'c'}}},
      {"four reversed", {{'b', 'a'}, {'c', 'b'}, {'d', 'c'}, {'a', 'd'}}},
      {"five", {{'a', 'b'}, {'d', 'e'}, {'c', 'b'}, {'e', 'a'}, {'c', 'd'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    const int count = static_cast<int>(c._Paths.size());
    const Result result = Order(c._Paths, count);
    ASSERT_EQ(QorNepDiag::Success, result._Diag);
    EXPECT_EQ(0, result._PathOfSlot[0]);
    EXPECT_EQ(0, result._Reversed[0]);
    std::set<int> paths(result._PathOfSlot.begin(), result._PathOfSlot.end());
    EXPECT_EQ(static_cast<std::size_t>(count), paths.size());
    std::set<QorNepVertex*> corners(result._Corners.begin(), result._Corners.end());
    EXPECT_EQ(static_cast<std::size_t>(count), corners.size());
    for (int j = 0; j < count; ++j) {
      const auto& path = c._Paths[static_cast<std::size_t>(result._PathOfSlot[static_cast<std::size_t>(j)])];
      QorNepVertex* from = V(result._Reversed[static_cast<std::size_t>(j)] ? path.second : path.first);
      QorNepVertex* to = V(result._Reversed[static_cast<std::size_t>(j)] ? path.first : path.second);
      EXPECT_EQ(result._Corners[static_cast<std::size_t>(j)], from) << "slot " << j;
      EXPECT_EQ(result._Corners[static_cast<std::size_t>((j + 1) % count)], to) << "slot " << j;
    }
  }
}

// Paths that do not join into one cycle stop the ordering with 49 once a
// pass places nothing; bad arguments are refused.
TEST(BevelPathCycle, PathsThatCloseNoCycleAreRefused) {
  EXPECT_EQ(QorNepDiag::Failed, Order({{'a', 'b'}, {'c', 'd'}, {'e', 'f'}, {'g', 'h'}}, 4)._Diag);
  EXPECT_EQ(QorNepDiag::Failed, Order({{'a', 'b'}, {'b', 'c'}, {'c', 'a'}, {'d', 'e'}}, 4)._Diag);
  EXPECT_EQ(QorNepDiag::Failed, Order({{'a', 'b'}, {'b', 'c'}}, 3)._Diag);
  QorNepVertex* corners[2];
  int slots[2];
  unsigned char reversed[2];
  const QorTavBevelPathEnds one[1] = {{V('a'), V('b')}};
  EXPECT_EQ(QorNepDiag::InvalidCount, QorTavBevelOrderPathsInCycle(one, 1, 0, corners, slots, reversed));
  EXPECT_EQ(QorNepDiag::NullArgument, QorTavBevelOrderPathsInCycle(nullptr, 2, 2, corners, slots, reversed));
  const QorTavBevelPathEnds broken[1] = {{V('a'), nullptr}};
  EXPECT_EQ(QorNepDiag::NullArgument, QorTavBevelOrderPathsInCycle(broken, 1, 2, corners, slots, reversed));
}
