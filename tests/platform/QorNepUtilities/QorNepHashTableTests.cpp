/*
 * Exercises an insertion-ordered hash table of pointer pairs, its key-only counterpart, and the
 * casts that carry ints inside pointers. The Walk overloads copy a table into a vector through its
 * iterator, so contents and order are compared in one step, while GetElem reads the same order by
 * position from 1. Keys count as bare pointer values, which is why ints can stand in for them.
 * Iterators come from the table but are ended by their holder with Release.
 */
#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "QorNepHashTable.h"
#include "QorNepHashTableUtilities.h"
#include "QorNepHashTableWithAssoc.h"

namespace {

// The pointer is only a carrier for the number and must not be dereferenced.
void* Int(int iValue) { return QorNepHashTableUtilities::CastIntToPointer(iValue); }

typedef std::vector<std::pair<void*, void*>> Entries;

// Begin must come before the first IsEnd, and Release after the last use. A null iterator yields
// an empty list, so it fails against any non-empty expectation instead of crashing.
Entries Walk(const QorNepHashTableWithAssoc& iTable) {
  Entries entries;
  QorNepHashTableWithAssocIterator* it = iTable.GetIterator();
  if (!it) return entries;
  for (it->Begin(); !it->IsEnd(); ++(*it)) {
    void *key = nullptr, *assoc = nullptr;
    it->GetCurrent(key, assoc);
    entries.emplace_back(key, assoc);
  }
  it->Release();
  return entries;
}

std::vector<void*> Walk(const QorNepHashTable& iTable) {
  std::vector<void*> keys;
  QorNepHashTableIterator* it = iTable.GetIterator();
  if (!it) return keys;
  for (it->Begin(); !it->IsEnd(); ++(*it)) {
    void* key = nullptr;
    it->GetCurrent(key);
    keys.push_back(key);
  }
  it->Release();
  return keys;
}

// The four cells only supply distinct non-null addresses; no test reads the ints in them.
class QorNepUtilitiesHashTableWithAssoc : public testing::Test {
protected:
  int _Cells[4] = {0, 0, 0, 0};
  void* _A = &_Cells[0];
  void* _B = &_Cells[1];
  void* _C = &_Cells[2];
  void* _D = &_Cells[3];
};

TEST_F(QorNepUtilitiesHashTableWithAssoc, KeepsOneEntryPerKeyInInsertionOrder) {
  QorNepHashTableWithAssoc table;
  EXPECT_EQ(1, table.Insert(_A, Int(1)));
  EXPECT_EQ(1, table.Insert(_B, Int(2)));
  EXPECT_EQ(1, table.Insert(_C, Int(3)));
  EXPECT_EQ(0, table.Insert(_B, Int(99)));  // present: value and place kept
  EXPECT_EQ(3, table.GetNbElements());
  const Entries expected = {{_A, Int(1)}, {_B, Int(2)}, {_C, Int(3)}};
  EXPECT_EQ(expected, Walk(table));
  EXPECT_EQ(expected, Walk(table));  // the same order on every walk
  for (int position = 1; position <= 3; ++position) {
    void *key = nullptr, *assoc = nullptr;
    EXPECT_EQ(1, table.GetElem(position, key, assoc));
    EXPECT_EQ(expected[position - 1].first, key);
    EXPECT_EQ(expected[position - 1].second, assoc);
  }
  for (int position : {0, 4, -1}) {
    // Both outputs start non-null, so the null checks below prove that a failed GetElem clears
    // them and does not merely leave them alone.
    void *key = _D, *assoc = _D;
    EXPECT_EQ(0, table.GetElem(position, key, assoc));
    EXPECT_EQ(nullptr, key);
    EXPECT_EQ(nullptr, assoc);
  }
}

TEST_F(QorNepUtilitiesHashTableWithAssoc, TellsAbsentKeysFromNullValues) {
  QorNepHashTableWithAssoc table(2);
  EXPECT_EQ(1, table.Insert(_A, nullptr));        // a face with a null mark
  EXPECT_EQ(1, table.Insert(nullptr, Int(7)));    // a record under no key
  // The output alone can't tell the cases apart: _A is present with null and _B is absent, yet
  // both give null. Only the return value, 1 against 0, separates them.
  void* assoc = _D;
  EXPECT_EQ(1, table.GetAssoc(_A, assoc));
  EXPECT_EQ(nullptr, assoc);
  EXPECT_EQ(1, table.Contains(nullptr));
  EXPECT_EQ(1, table.GetAssoc(nullptr, assoc));
  EXPECT_EQ(7, QorNepHashTableUtilities::CastPointerToInt(assoc));
  assoc = _D;
  EXPECT_EQ(0, table.GetAssoc(_B, assoc));
  EXPECT_EQ(nullptr, assoc);
  EXPECT_EQ(0, table.Contains(_B));
}

TEST_F(QorNepUtilitiesHashTableWithAssoc, ModifyAssocNeverInserts) {
  QorNepHashTableWithAssoc table;
  table.Insert(_A, Int(1));
  EXPECT_EQ(0, table.ModifyAssoc(_B, Int(5)));
  EXPECT_EQ(1, table.GetNbElements());
  EXPECT_EQ(0, table.Contains(_B));
  EXPECT_EQ(1, table.ModifyAssoc(_A, Int(5)));
  void* assoc = nullptr;
  table.GetAssoc(_A, assoc);
  EXPECT_EQ(Int(5), assoc);
}

TEST_F(QorNepUtilitiesHashTableWithAssoc, AWalkSeesChangesMadeAheadOfIt) {
  QorNepHashTableWithAssoc table;
  table.Insert(_A, nullptr);
  table.Insert(_B, nullptr);
  table.Insert(_C, nullptr);
  QorNepHashTableWithAssocIterator* it = table.GetIterator();
  ASSERT_NE(nullptr, it);
  Entries seen;
  // IsEnd is asked afresh before each step, so an entry appended during the walk extends it. All
  // edits happen while the iterator stands on _A: _B is gone before it is reached, _C is read with
  // its new value, and _D follows as the last entry.
  for (it->Begin(); !it->IsEnd(); ++(*it)) {
    void *key = nullptr, *assoc = nullptr;
    it->GetCurrent(key, assoc);
    seen.emplace_back(key, assoc);
    if (key == _A) {
      table.ModifyAssoc(_C, Int(1));  // marked ahead of the iterator
      table.Insert(_D, Int(4));       // appended: reached by the walk
      table.Remove(_B);               // removed: skipped
    }
  }
  it->Release();
  const Entries expected = {{_A, nullptr}, {_C, Int(1)}, {_D, Int(4)}};
  EXPECT_EQ(expected, seen);
  EXPECT_EQ(expected, Walk(table));
}

TEST_F(QorNepUtilitiesHashTableWithAssoc, EmptyTablesEndAtOnce) {
  QorNepHashTableWithAssoc plain, sized(100), emptied;
  emptied.Insert(_A, _B);
  // RemoveAll has to leave a table that still works, which the insertion and walk at the end of
  // this test confirm.
  emptied.RemoveAll();
  for (const QorNepHashTableWithAssoc* table : {&plain, &sized, &emptied}) {
    QorNepHashTableWithAssocIterator* it = table->GetIterator();
    ASSERT_NE(nullptr, it);
    it->Begin();
    EXPECT_TRUE(it->IsEnd());
    void *key = _A, *assoc = _A;
    it->GetCurrent(key, assoc);
    EXPECT_EQ(nullptr, key);
    ++(*it);  // harmless at the end
    EXPECT_TRUE(it->IsEnd());
    it->Release();
    EXPECT_EQ(0, table->GetNbElements());
  }
  EXPECT_EQ(1, emptied.Insert(_A, _C));
  EXPECT_EQ((Entries{{_A, _C}}), Walk(emptied));
}

TEST_F(QorNepUtilitiesHashTableWithAssoc, PositionsStayValidWhileAppending) {
  // A breadth-first walk by position over the binary tree 1..31, reading the
  // current layer while appending the next one.
  QorNepHashTableWithAssoc table(4);
  table.Insert(Int(1), nullptr);
  // The bound is read again on each pass, so the loop runs until no node adds children. Node 5
  // appends 10 and 11 with 5 as their value; from node 16 on nothing is added, since 2 * 16 = 32
  // exceeds 31.
  for (int position = 1; position <= table.GetNbElements(); ++position) {
    void *key = nullptr, *assoc = nullptr;
    ASSERT_EQ(1, table.GetElem(position, key, assoc));
    int node = QorNepHashTableUtilities::CastPointerToInt(key);
    for (int child : {2 * node, 2 * node + 1})
      if (child <= 31) table.Insert(Int(child), key);  // the predecessor as value
  }
  ASSERT_EQ(31, table.GetNbElements());
  for (int position = 1; position <= 31; ++position) {
    void *key = nullptr, *assoc = nullptr;
    table.GetElem(position, key, assoc);
    EXPECT_EQ(position, QorNepHashTableUtilities::CastPointerToInt(key));
    // Node p sits at position p and its predecessor is p / 2, so position 11 carries 5. The root
    // fits too: 1 / 2 is 0, and its null value casts to 0.
    EXPECT_EQ(position / 2, QorNepHashTableUtilities::CastPointerToInt(assoc));
  }
}

TEST_F(QorNepUtilitiesHashTableWithAssoc, RemoveKeepsTheOrderOfTheOthers) {
  QorNepHashTableWithAssoc table;
  for (void* key : {_A, _B, _C, _D}) table.Insert(key, key);
  EXPECT_EQ(1, table.Remove(_B));
  EXPECT_EQ(0, table.Remove(_B));
  EXPECT_EQ(3, table.GetNbElements());
  EXPECT_EQ((Entries{{_A, _A}, {_C, _C}, {_D, _D}}), Walk(table));
  void *key = nullptr, *assoc = nullptr;
  // Removal closes the gap in the positions as well, so _C moves from 3 to 2. A position held
  // across a Remove may therefore name another entry.
  EXPECT_EQ(1, table.GetElem(2, key, assoc));
  EXPECT_EQ(_C, key);
  EXPECT_EQ(1, table.Insert(_B, nullptr));  // back, now last
  EXPECT_EQ(1, table.GetElem(4, key, assoc));
  EXPECT_EQ(_B, key);
}

TEST_F(QorNepUtilitiesHashTableWithAssoc, LargeTablesKeepInsertionOrderThroughRemovals) {
  const int n = 100000;
  QorNepHashTableWithAssoc table(n / 2);  // the size is only a hint
  for (int i = 1; i <= n; ++i) ASSERT_EQ(1, table.Insert(Int(i), Int(-i)));
  for (int i = 2; i <= n; i += 2) ASSERT_EQ(1, table.Remove(Int(i)));
  ASSERT_EQ(n / 2, table.GetNbElements());
  for (int position = 1; position <= n / 2; ++position) {
    void *key = nullptr, *assoc = nullptr;
    ASSERT_EQ(1, table.GetElem(position, key, assoc));
    // With the even keys gone, position p holds key 2p - 1 and its negative as value: position 3
    // holds 5 and -5.
    ASSERT_EQ(2 * position - 1, QorNepHashTableUtilities::CastPointerToInt(key));
    ASSERT_EQ(1 - 2 * position, QorNepHashTableUtilities::CastPointerToInt(assoc));
  }
  Entries walked = Walk(table);
  ASSERT_EQ(static_cast<size_t>(n / 2), walked.size());
  for (int i = 0; i < n / 2; ++i) ASSERT_EQ(Int(2 * i + 1), walked[i].first);
  // The remainder is 1 for the odd keys that stayed and 0 for the even ones removed, just what
  // Contains returns.
  for (int i = 1; i <= n; ++i) ASSERT_EQ(i % 2, table.Contains(Int(i)));
}

TEST_F(QorNepUtilitiesHashTableWithAssoc, CopiesAreIndependent) {
  QorNepHashTableWithAssoc table;
  table.Insert(_A, Int(1));
  table.Insert(_B, Int(2));
  // A removal before copying checks that the copies take over the remaining order without bringing
  // the removed entry back.
  table.Remove(_A);
  table.Insert(_C, Int(3));
  QorNepHashTableWithAssoc copy(table);
  QorNepHashTableWithAssoc assigned;
  // An entry of its own in the target shows that assignment replaces the old contents and does not
  // merge them.
  assigned.Insert(_D, nullptr);
  assigned = table;
  table.ModifyAssoc(_B, Int(20));
  table.Insert(_D, Int(4));
  const Entries expected = {{_B, Int(2)}, {_C, Int(3)}};
  EXPECT_EQ(expected, Walk(copy));
  EXPECT_EQ(expected, Walk(assigned));
  EXPECT_EQ(0, assigned.Contains(_D));
}

TEST_F(QorNepUtilitiesHashTableWithAssoc, AnIteratorMayOutliveItsTable) {
  QorNepHashTableWithAssoc* table = new QorNepHashTableWithAssoc();
  table->Insert(_A, _B);
  table->Insert(_B, _C);
  QorNepHashTableWithAssocIterator* it = table->GetIterator();
  ASSERT_NE(nullptr, it);
  it->Begin();
  EXPECT_FALSE(it->IsEnd());
  // The iterator stands on _A with _B still ahead, so reaching the end here can only come from the
  // table's deletion. The iterator itself remains valid until its holder releases it.
  delete table;
  EXPECT_TRUE(it->IsEnd());
  it->Release();
}

TEST(QorNepUtilitiesHashTable, IsASetInInsertionOrder) {
  int cells[3] = {0, 0, 0};
  QorNepHashTable set;
  EXPECT_EQ(1, set.Insert(&cells[2]));
  EXPECT_EQ(1, set.Insert(&cells[0]));
  EXPECT_EQ(1, set.Insert(nullptr));
  EXPECT_EQ(0, set.Insert(&cells[2]));  // a closed ring lists its start twice
  EXPECT_EQ(3, set.GetNbElements());
  EXPECT_EQ((std::vector<void*>{&cells[2], &cells[0], nullptr}), Walk(set));
  EXPECT_EQ(1, set.Contains(nullptr));
  EXPECT_EQ(0, set.Contains(&cells[1]));
  EXPECT_EQ(1, set.Remove(&cells[2]));
  EXPECT_EQ((std::vector<void*>{&cells[0], nullptr}), Walk(set));

  QorNepHashTable copy(set);
  // Clearing the source after the copy shows that the copy holds its own entries.
  set.RemoveAll();
  EXPECT_EQ(0, set.GetNbElements());
  EXPECT_TRUE(Walk(set).empty());
  EXPECT_EQ((std::vector<void*>{&cells[0], nullptr}), Walk(copy));

  // A size of 1 forces the set to grow many times over; the first and last keys must still be at
  // the ends of the walk.
  QorNepHashTable sized(1);
  for (int i = 1; i <= 1000; ++i) sized.Insert(Int(i));
  EXPECT_EQ(1000, sized.GetNbElements());
  EXPECT_EQ(Int(1), Walk(sized).front());
  EXPECT_EQ(Int(1000), Walk(sized).back());
}

TEST(QorNepUtilitiesHashTableUtilities, IntsSurviveTheRoundTripThroughPointers) {
  // Negative values and both int limits are included because a pointer may be wider than an int,
  // and sign and magnitude must both come back.
  for (int value : {0, 1, -1, 2, 666, -666, INT_MAX, INT_MIN})
    EXPECT_EQ(value, QorNepHashTableUtilities::CastPointerToInt(QorNepHashTableUtilities::CastIntToPointer(value)));
  // The breadth-first test relies on this when it reads the root's null value as 0.
  EXPECT_EQ(0, QorNepHashTableUtilities::CastPointerToInt(nullptr));
}

}  // namespace
