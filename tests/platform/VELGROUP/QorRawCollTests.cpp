/*
 * Checks growing arrays of ints, doubles and pointers whose positions start at 1 and whose
 * searches return 0 for nothing found. Make and Contents convert between these arrays and standard
 * containers, so whole contents are compared at once. Single edits are rows of a table, each run
 * on a fresh array by one parameterized test. The remaining tests cover searching, out-of-range
 * access, copying, derivation, large sizes, and the equality and ordering rules of doubles and
 * pointers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "QorRawColl.h"

namespace {

std::vector<int> Contents(const QorRawCollint& iArray) {
  std::vector<int> values;
  for (int i = 1; i <= iArray.Size(); ++i) values.push_back(iArray[i]);
  return values;
}

QorRawCollint Make(std::initializer_list<int> iValues) {
  QorRawCollint array;
  for (int value : iValues) array.Append(value);
  return array;
}

// Every edit starts from [3, 1, 3, 2, 1]: a value repeated at a distance, so
// that first-occurrence rules and start positions show.
struct EditCase {
  const char* _Name;
  // Calls without a result are wrapped in a lambda that returns 0 or a fact about the capacity, so
  // that every row yields an int to compare.
  std::function<int(QorRawCollint&)> _Edit;
  int _Result;
  std::vector<int> _After;
};

// The result means something different for each call: the number removed for RemoveDuplicates, the
// new size for InsertAt and Append, 1 for a successful RemovePosition, and the position where the
// value stood for RemoveValue. Thus RemoveValue(1) gives 2. A refused edit gives 0 and leaves all
// five values in place.
const EditCase kEditCases[] = {
    {"RemoveDuplicatesKeepsFirstOccurrencesInOrder", [](QorRawCollint& a) { return a.RemoveDuplicates(); }, 2,
     {3, 1, 2}},
    {"QuickSortAscending", [](QorRawCollint& a) { a.QuickSort(); return 0; }, 0, {1, 1, 2, 3, 3}},
    {"InsertAtOneMakesFirst", [](QorRawCollint& a) { return a.InsertAt(1, 7); }, 6, {7, 3, 1, 3, 2, 1}},
    {"InsertAtMiddleShiftsUp", [](QorRawCollint& a) { return a.InsertAt(3, 7); }, 6, {3, 1, 7, 3, 2, 1}},
    {"InsertAtSizePlusOneAppends", [](QorRawCollint& a) { return a.InsertAt(6, 7); }, 6, {3, 1, 3, 2, 1, 7}},
    {"InsertAtZeroRefused", [](QorRawCollint& a) { return a.InsertAt(0, 7); }, 0, {3, 1, 3, 2, 1}},
    {"InsertAtBeyondSizePlusOneRefused", [](QorRawCollint& a) { return a.InsertAt(7, 7); }, 0, {3, 1, 3, 2, 1}},
    {"RemovePositionShiftsDown", [](QorRawCollint& a) { return a.RemovePosition(2); }, 1, {3, 3, 2, 1}},
    {"RemovePositionLast", [](QorRawCollint& a) { return a.RemovePosition(5); }, 1, {3, 1, 3, 2}},
    {"RemovePositionZeroRefused", [](QorRawCollint& a) { return a.RemovePosition(0); }, 0, {3, 1, 3, 2, 1}},
    {"RemovePositionBeyondRefused", [](QorRawCollint& a) { return a.RemovePosition(6); }, 0, {3, 1, 3, 2, 1}},
    {"RemoveValueTakesFirstOccurrence", [](QorRawCollint& a) { return a.RemoveValue(1); }, 2, {3, 3, 2, 1}},
    {"RemoveValueAbsent", [](QorRawCollint& a) { return a.RemoveValue(9); }, 0, {3, 1, 3, 2, 1}},
    {"AppendReturnsNewSize", [](QorRawCollint& a) { return a.Append(4); }, 6, {3, 1, 3, 2, 1, 4}},
    {"RemoveAllKeepMemory", [](QorRawCollint& a) { a.RemoveAll(QorCollec::KeepMemory); return a.GetCapacity() >= 5; },
     1, {}},
    {"RemoveAllValueZero", [](QorRawCollint& a) { a.RemoveAll(static_cast<QorCollec::MemoryHandling>(0)); return 0; },
     0, {}},
    {"RemoveAllFreeMemory", [](QorRawCollint& a) { a.RemoveAll(QorCollec::FreeMemory); return a.GetCapacity(); }, 0,
     {}},
};

class VELGROUPRawCollintEdit : public testing::TestWithParam<EditCase> {};

TEST_P(VELGROUPRawCollintEdit, GivesResultAndContents) {
  const EditCase& edit = GetParam();
  QorRawCollint array = Make({3, 1, 3, 2, 1});
  // The edit runs inside this comparison, so the contents and size can only be checked after it.
  EXPECT_EQ(edit._Result, edit._Edit(array));
  EXPECT_EQ(edit._After, Contents(array));
  EXPECT_EQ(static_cast<int>(edit._After.size()), array.Size());
}

// The row's name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Edits, VELGROUPRawCollintEdit, testing::ValuesIn(kEditCases),
                         [](const testing::TestParamInfo<EditCase>& iInfo) { return iInfo.param._Name; });

TEST(VELGROUPRawCollint, LocateIsOneBasedFromAStartAndZeroWhenAbsent) {
  const QorRawCollint array = Make({3, 1, 3, 2, 1});
  struct Case {
    int _Value, _Start, _Position;
  };
  const Case cases[] = {
      {3, 1, 1},   // first occurrence
      {3, 2, 3},   // the next one at or after the start
      {1, 3, 5},
      {3, 4, 0},   // none at or after the start
      {9, 1, 0},   // absent
      {3, 0, 1},   // a start below 1 searches from 1
      {1, 99, 0},  // a start beyond the end finds nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(c._Position, array.Locate(c._Value, c._Start)) << c._Value << " from " << c._Start;
  EXPECT_EQ(1, array.Locate(3));  // default start
}

TEST(VELGROUPRawCollint, OutOfRangeAccessTouchesNoElement) {
  QorRawCollint array = Make({5, 6});
  for (int position : {0, -1, 3, 1000}) {
    // Each pass reads before it writes, so the 0 expected at -1 also shows that the 42 written
    // through position 0 was not kept for later reads. The writable operator must hand out some
    // int even when no element exists.
    EXPECT_EQ(0, array[position]);
    array[position] = 42;
  }
  EXPECT_EQ((std::vector<int>{5, 6}), Contents(array));
  const QorRawCollint& constant = array;
  EXPECT_EQ(0, constant[3]);
  EXPECT_EQ(6, constant[2]);
}

TEST(VELGROUPRawCollint, CopyAndAssignmentAreIndependent) {
  QorRawCollint original = Make({1, 2, 3});
  QorRawCollint copy(original);
  QorRawCollint assigned = Make({9});
  assigned = original;
  original[1] = 100;
  original.Append(4);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Contents(copy));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Contents(assigned));
  // The alias names the same object, so the assignment gets its own target as the source and must
  // not free or clear the values before copying them.
  const QorRawCollint& alias = assigned;
  assigned = alias;  // self-assignment
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Contents(assigned));
  assigned = QorRawCollint();
  EXPECT_EQ(0, assigned.Size());
}

TEST(VELGROUPRawCollint, CapacityIsOnlyAStart) {
  // A zero or negative capacity is accepted and simply gives an empty array.
  QorRawCollint empty(0);
  QorRawCollint negative(-5);
  QorRawCollint sized(2);
  EXPECT_EQ(0, empty.Size());
  EXPECT_EQ(0, negative.Size());
  EXPECT_GE(sized.GetCapacity(), 2);
  for (int i = 0; i < 100; ++i) sized.Append(i);
  EXPECT_EQ(100, sized.Size());
  EXPECT_EQ(99, sized[100]);
}

// A result class of the operators is "a QorRawCollint with a virtual
// destructor": it must derive, copy and delete cleanly.
class DerivedResult : public QorRawCollint {
public:
  // The counter belongs to the caller and must outlive the object and any copy, since copying
  // duplicates the pointer.
  explicit DerivedResult(int* ioDestroyed) : _Destroyed(ioDestroyed) {}
  virtual ~DerivedResult() { ++*_Destroyed; }

private:
  int* _Destroyed;
};

TEST(VELGROUPRawCollint, DerivesWithAVirtualDestructor) {
  int destroyed = 0;
  DerivedResult* result = new DerivedResult(&destroyed);
  result->Append(4);
  result->Append(4);
  result->RemoveDuplicates();
  // This copy shares the counter but is destroyed only at the end of the test, so the count is
  // exactly 1 after the delete. Its contents must survive that delete.
  DerivedResult copy(*result);
  delete result;
  EXPECT_EQ(1, destroyed);
  EXPECT_EQ(1, copy.Size());
  EXPECT_EQ(4, copy[1]);
}

TEST(VELGROUPRawCollint, LargeArraysStayLinearAndSorted) {
  const int n = 200000;
  QorRawCollint array;
  // 7919 and 1000 have no common factor, so the first 1000 values are all different (0, 919, 838
  // and so on) and then repeat, leaving 199000 duplicates. The largest product, 199999 * 7919 =
  // 1583792081, still fits a 32-bit int; a much larger n would overflow.
  for (int i = 0; i < n; ++i) array.Append((i * 7919) % 1000);
  EXPECT_EQ(n - 1000, array.RemoveDuplicates());
  ASSERT_EQ(1000, array.Size());
  // First occurrences come in the order of i, so value (i * 7919) % 1000.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ((i * 7919) % 1000, array[i + 1]);

  QorRawCollint reversed;
  // Descending input is the classic bad case for a quicksort that takes its pivot from an end:
  // quadratic time and deep recursion.
  for (int i = n; i > 0; --i) reversed.Append(i);
  reversed.QuickSort();
  for (int i = 1; i <= n; ++i) ASSERT_EQ(i, reversed[i]);
}

TEST(VELGROUPRawColldouble, ComparesWithEqualityAndSortsNaNLast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QorRawColldouble array;
  for (double value : {-0.0, 0.0, nan, 1.5, nan, 1.5, -2.0}) array.Append(value);
  EXPECT_EQ(2, array.Locate(0.0, 2));  // 0.0 == -0.0
  EXPECT_EQ(0, array.Locate(nan));     // a NaN equals nothing

  QorRawColldouble unique(array);
  // The two removed are 0.0, equal to the -0.0 before it, and the second 1.5. Both NaNs stay
  // because neither equals the other.
  EXPECT_EQ(2, unique.RemoveDuplicates());
  ASSERT_EQ(5, unique.Size());  // -0.0, NaN, 1.5, NaN, -2.0
  // Only the sign bit can show that the first zero was the one kept, since == treats both zeros
  // alike.
  EXPECT_TRUE(std::signbit(unique[1]));
  EXPECT_TRUE(std::isnan(unique[2]));
  EXPECT_EQ(1.5, unique[3]);
  EXPECT_TRUE(std::isnan(unique[4]));
  EXPECT_EQ(-2.0, unique[5]);

  array.QuickSort();
  ASSERT_EQ(7, array.Size());
  EXPECT_EQ(-2.0, array[1]);
  EXPECT_EQ(0.0, array[2]);
  EXPECT_EQ(0.0, array[3]);
  EXPECT_EQ(1.5, array[4]);
  EXPECT_EQ(1.5, array[5]);
  EXPECT_TRUE(std::isnan(array[6]));
  EXPECT_TRUE(std::isnan(array[7]));

  // After sorting, the two 1.5 values stand at 4 and 5, and the first is removed.
  EXPECT_EQ(4, array.RemoveValue(1.5));
  EXPECT_EQ(0.0, array[0]);  // out of range
}

TEST(VELGROUPRawCollPV, HoldsPointersWithoutOwningThem) {
  // The cells are local variables, so an array that deleted its elements would free memory that
  // never came from the heap.
  int cells[3] = {0, 0, 0};
  void* a = &cells[0];
  void* b = &cells[1];
  void* c = &cells[2];
  QorRawCollPV array;
  // The casts give every item of the braced list the type void*; a bare nullptr would have a type
  // of its own and the list would not compile.
  for (void* value : {c, a, static_cast<void*>(nullptr), b, a, static_cast<void*>(nullptr)}) array.Append(value);
  EXPECT_EQ(3, array.Locate(nullptr));
  EXPECT_EQ(5, array.Locate(a, 3));

  QorRawCollPV unique(array);
  // The second a and the second null go, which shows that null is compared like any other value.
  EXPECT_EQ(2, unique.RemoveDuplicates());
  ASSERT_EQ(4, unique.Size());
  EXPECT_EQ(c, unique[1]);
  EXPECT_EQ(a, unique[2]);
  EXPECT_EQ(nullptr, unique[3]);
  EXPECT_EQ(b, unique[4]);

  // Ascending addresses: null, then the cells in array order.
  unique.QuickSort();
  EXPECT_EQ(nullptr, unique[1]);
  EXPECT_EQ(a, unique[2]);
  EXPECT_EQ(b, unique[3]);
  EXPECT_EQ(c, unique[4]);

  EXPECT_EQ(2, array.RemoveValue(a));
  // Removing the a at position 2 shifts the later one from 5 to 4.
  EXPECT_EQ(4, array.Locate(a));
  array.RemoveAll();
  EXPECT_EQ(0, array.Size());
  EXPECT_EQ(nullptr, array[1]);
}

}  // namespace
