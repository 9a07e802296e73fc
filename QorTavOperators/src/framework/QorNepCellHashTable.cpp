/*
 * Gives the untyped QorWekHashTable an interface in terms of QorNepCell pointers, forwarding each
 * call to the base, and supplies a hash and a comparison that identify a cell by its address.
 */
#include "QorNepCellHashTable.h"

#include <cstdint>

QorNepCellHashTable::QorNepCellHashTable(unsigned int (*iHash)(QorNepCell*),
                                         int (*iCompare)(QorNepCell*, QorNepCell*), int iSize)
    : QorWekHashTable(iSize, iHash, iCompare) {}

QorNepCellHashTable::QorNepCellHashTable(const QorNepCellHashTable& iOther) : QorWekHashTable(iOther) {}

QorNepCellHashTable& QorNepCellHashTable::operator=(const QorNepCellHashTable& iOther) {
  QorWekHashTable::operator=(iOther);
  return *this;
}

QorNepCellHashTable::~QorNepCellHashTable() {}

int QorNepCellHashTable::Insert(QorNepCell* iCell) { return QorWekHashTable::Insert(iCell); }

void* QorNepCellHashTable::Locate(QorNepCell* iCell) const { return QorWekHashTable::Locate(iCell); }

// The downcast holds as long as elements enter through the typed Insert.
QorNepCell* QorNepCellHashTable::KeyLocate(unsigned int iKey) const {
  return static_cast<QorNepCell*>(QorWekHashTable::KeyLocate(iKey));
}

int QorNepCellHashTable::Remove(QorNepCell* iCell) { return QorWekHashTable::Remove(iCell); }

QorNepCell* QorNepCellHashTable::Next(QorNepCell* iCell) const {
  return static_cast<QorNepCell*>(QorWekHashTable::Next(iCell));
}

int QorNepCellHashTable::Size() const { return GetNbElements(); }

QorNepCell* QorNepCellHashTable::Get(int i) const { return static_cast<QorNepCell*>(GetElement(i)); }

// Address 0x1008 gives key 0x402. With 64-bit pointers the high bits are cut off, so distinct
// cells can share a key.
unsigned int HashKeyFunction(QorNepCell* iCell) {
  return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(iCell) >> 2);
}

// Returns 0 for a match, as strcmp does; it compares addresses, not contents.
int CompareFunction(QorNepCell* iFirst, QorNepCell* iSecond) { return iFirst == iSecond ? 0 : 1; }
