/*
 * Exercises a set of untyped pointers whose idea of equality comes from two callbacks given to the
 * constructor: a hash, and a compare that returns 0 for equal elements. The tests follow elements
 * through insertion, lookup, removal and copying, and read the index order back to see where each
 * one ended up. A derived class then checks that a table can be queried and destroyed through its
 * base.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "QorWekHashTable.h"

namespace {

// A stand-in for a mesh cell, hashed and compared by address as the cell
// tables do.
struct Cell {
  int _Id;
};

// Int-aligned addresses share their low bits, so the shift drops them: cells at 0x1000 and 0x1004
// hash to 0x400 and 0x401. The cast may discard high bits, so two cells can still share a hash and
// the compare function has the last word.
unsigned int HashCell(Cell* iCell) {
  return static_cast<unsigned int>(reinterpret_cast<uintptr_t>(iCell) >> 2);
}
int CompareCells(Cell* iFirst, Cell* iSecond) { return iFirst == iSecond ? 0 : 1; }

// Compares by content: two cells with one id are the same element.
unsigned int HashId(Cell* iCell) { return static_cast<unsigned int>(iCell->_Id); }
int CompareIds(Cell* iFirst, Cell* iSecond) { return iFirst->_Id == iSecond->_Id ? 0 : 1; }

// One hash for everything leaves the compare function alone to tell elements apart.
unsigned int HashConstant(void*) { return 7u; }
int CompareAddresses(void* iFirst, void* iSecond) { return iFirst == iSecond ? 0 : 1; }

std::vector<void*> Storage(const QorWekHashTable& iTable) {
  std::vector<void*> elements;
  for (int i = 0; i < iTable.GetNbElements(); ++i) elements.push_back(iTable.GetElement(i));
  return elements;
}

TEST(QorMathematicsWekHashTable, IsASetWithDenseZeroBasedStorage) {
  Cell cells[4] = {{0}, {1}, {2}, {3}};
  QorWekHashTable table(4, &HashCell, &CompareCells);
  for (Cell& cell : cells) EXPECT_EQ(1, table.Insert(&cell));
  // A duplicate gives 0 and a null gives -1; neither is stored, so the count stays at 4.
  EXPECT_EQ(0, table.Insert(&cells[2]));
  EXPECT_EQ(-1, table.Insert(nullptr));
  ASSERT_EQ(4, table.GetNbElements());
  EXPECT_EQ((std::vector<void*>{&cells[0], &cells[1], &cells[2], &cells[3]}), Storage(table));
  EXPECT_EQ(nullptr, table.GetElement(-1));
  EXPECT_EQ(nullptr, table.GetElement(4));

  EXPECT_EQ(&cells[1], table.Locate(&cells[1]));
  Cell stranger{9};
  EXPECT_EQ(nullptr, table.Locate(&stranger));
  // KeyLocate takes a hash value, not an element. The four adjacent cells have different hashes,
  // so here the hash picks out exactly one.
  EXPECT_EQ(&cells[3], table.KeyLocate(HashCell(&cells[3])));
  EXPECT_EQ(nullptr, table.KeyLocate(HashCell(&stranger)));

  // Next walks the storage order.
  EXPECT_EQ(&cells[0], table.Next(nullptr));
  EXPECT_EQ(&cells[2], table.Next(&cells[1]));
  EXPECT_EQ(nullptr, table.Next(&cells[3]));
  // Null comes back both after the last element and for an element that is not in the table, so
  // the result alone does not tell the two apart.
  EXPECT_EQ(nullptr, table.Next(&stranger));

  // Removal moves the last element into the freed position.
  EXPECT_EQ(1, table.Remove(&cells[1]));
  EXPECT_EQ(0, table.Remove(&cells[1]));
  // cells[3] went from index 3 to index 1, so a loop that removes while counting upwards must look
  // at the same index again.
  EXPECT_EQ((std::vector<void*>{&cells[0], &cells[3], &cells[2]}), Storage(table));
  EXPECT_EQ(nullptr, table.Locate(&cells[1]));
  EXPECT_EQ(&cells[2], table.Locate(&cells[2]));
  // The moved element must still be found, so lookup has to follow its new index.
  EXPECT_EQ(&cells[3], table.Locate(&cells[3]));

  table.RemoveAll();
  EXPECT_EQ(0, table.GetNbElements());
  EXPECT_EQ(nullptr, table.Next(nullptr));
  // An emptied table keeps its callbacks and can be filled again.
  EXPECT_EQ(1, table.Insert(&cells[1]));
}

TEST(QorMathematicsWekHashTable, EqualityIsTheCompareFunctions) {
  Cell first{5}, twin{5}, other{6};
  QorWekHashTable table(0, &HashId, &CompareIds);
  EXPECT_EQ(1, table.Insert(&first));
  EXPECT_EQ(0, table.Insert(&twin));
  // Locate returns the stored pointer, not the equal one it was asked about.
  EXPECT_EQ(&first, table.Locate(&twin));
  EXPECT_EQ(1, table.Insert(&other));
  EXPECT_EQ(1, table.Remove(&twin));  // removes the stored equal element
  EXPECT_EQ(nullptr, table.Locate(&first));
  EXPECT_EQ(1, table.GetNbElements());
}

TEST(QorMathematicsWekHashTable, SizeIsAHintAndCollisionsAreHandled) {
  // The vector gets its full size at once, because growing it later would move the cells and leave
  // the table with stale addresses.
  std::vector<Cell> cells(20000);
  QorWekHashTable table(1, &HashCell, &CompareCells);
  for (Cell& cell : cells) ASSERT_EQ(1, table.Insert(&cell));
  EXPECT_EQ(20000, table.GetNbElements());
  for (Cell& cell : cells) ASSERT_EQ(&cell, table.Locate(&cell));
  // Removes the 10000 even positions. Removals shift other elements about, so the sweep below
  // checks that every odd one is still found.
  for (size_t i = 0; i < cells.size(); i += 2) ASSERT_EQ(1, table.Remove(&cells[i]));
  EXPECT_EQ(10000, table.GetNbElements());
  for (size_t i = 0; i < cells.size(); ++i) ASSERT_EQ(i % 2 ? &cells[i] : nullptr, table.Locate(&cells[i]));

  // Every element with one hash.
  std::vector<int> values(300);
  QorWekHashTable crowded(0, &HashConstant, &CompareAddresses);
  for (int& value : values) crowded.Insert(&value);
  for (int& value : values) EXPECT_EQ(&value, crowded.Locate(&value));
  EXPECT_NE(nullptr, crowded.KeyLocate(7u));
  EXPECT_EQ(nullptr, crowded.KeyLocate(8u));
}

TEST(QorMathematicsWekHashTable, CopyAndAssignmentCopyTheTable) {
  Cell cells[3] = {{0}, {1}, {2}};
  QorWekHashTable table(0, &HashCell, &CompareCells);
  table.Insert(&cells[0]);
  table.Insert(&cells[1]);
  QorWekHashTable copy(table);
  QorWekHashTable assigned(0, &HashCell, &CompareCells);
  assigned.Insert(&cells[2]);
  // The target already holds cells[2]; assignment must replace that content, not add to it.
  assigned = table;
  // Editing the source afterwards shows that neither copy shares storage with it.
  table.Remove(&cells[0]);
  table.Insert(&cells[2]);
  for (const QorWekHashTable* t : {&copy, &assigned}) {
    EXPECT_EQ((std::vector<void*>{&cells[0], &cells[1]}), Storage(*t));
    EXPECT_EQ(&cells[0], t->Locate(&cells[0]));
    EXPECT_EQ(nullptr, t->Locate(&cells[2]));
  }
  const QorWekHashTable& alias = copy;
  copy = alias;  // self-assignment
  EXPECT_EQ(2, copy.GetNbElements());
}

TEST(QorMathematicsWekHashTable, NullCallbacksMeanAddresses) {
  int a = 0, b = 0;
  QorWekHashTable table(0, nullptr, nullptr);
  EXPECT_EQ(1, table.Insert(&a));
  EXPECT_EQ(0, table.Insert(&a));
  // Both ints hold 0, yet only a is found: identity counts, not the value pointed to.
  EXPECT_EQ(&a, table.Locate(&a));
  EXPECT_EQ(nullptr, table.Locate(&b));
}

// A table type of the kernel's kind: no field of its own, destroyed through
// its base.
class CellTable : public QorWekHashTable {
public:
  CellTable() : QorWekHashTable(16, &HashCell, &CompareCells) {}
  ~CellTable() override = default;
};

TEST(QorMathematicsWekVirtual, DerivedTablesDestroyThroughTheBase) {
  Cell cell{1};
  QorWekVirtual* object = new CellTable();
  static_cast<CellTable*>(object)->Insert(&cell);
  EXPECT_NE(nullptr, object->GetMetaClass());
  EXPECT_GT(object->GetStaticMemoryBytes(), 0u);
  EXPECT_GT(object->GetDynamicMemoryBytes(), 0u);
  QorWekVirtual plain;
  EXPECT_NE(plain.GetMetaClass(), object->GetMetaClass());
  EXPECT_EQ(0u, plain.GetDynamicMemoryBytes());
  // Deleting through the base pointer needs a virtual destructor there, which the override on
  // CellTable confirms.
  delete object;
}

}  // namespace
