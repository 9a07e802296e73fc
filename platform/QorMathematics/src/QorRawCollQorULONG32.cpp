/*
 * Stores 32-bit unsigned values in an untyped collection that is told the element size and works
 * through element pointers. Methods pass the address of a value down, and searching, duplicate
 * removal and sorting also pass callbacks that read the values back. Equal and Hash both depend on
 * the value alone, so equal values hash alike, as duplicate removal needs.
 */
#include "QorRawCollQorULONG32.h"

#include <climits>
#include <cstdint>
#include <cstring>

static_assert(sizeof(unsigned int) * CHAR_BIT == 32, "QorRawCollQorULONG32 holds 32-bit values");

namespace {

unsigned int Read(const void* iElement) {
  unsigned int value;
  // Copying the bytes makes no demand on the alignment of the element storage.
  std::memcpy(&value, iElement, sizeof(value));
  return value;
}

int Equal(const void* iFirst, const void* iSecond) { return Read(iFirst) == Read(iSecond); }
int Less(const void* iFirst, const void* iSecond) { return Read(iFirst) < Read(iSecond); }

// Multiplicative mix: consecutive tags land far apart in the table.
unsigned int Hash(const void* iElement) {
  // The upper half of the 64-bit product is kept: value 1 gives 0x9E3779B9.
  uint64_t bits = static_cast<uint64_t>(Read(iElement)) * 0x9E3779B97F4A7C15ULL;
  return static_cast<unsigned int>(bits >> 32);
}

unsigned int sSpare = 0;  // target of out-of-range accesses

}  // namespace

QorRawCollQorULONG32::QorRawCollQorULONG32() : QorCollecRoot(sizeof(unsigned int), 0) {}
QorRawCollQorULONG32::QorRawCollQorULONG32(int iCapacity) : QorCollecRoot(sizeof(unsigned int), iCapacity) {}

int QorRawCollQorULONG32::Append(unsigned int iValue) { return AppendElement(&iValue); }

unsigned int& QorRawCollQorULONG32::operator[](int iPosition) {
  if (void* slot = GetSlot(iPosition)) return *static_cast<unsigned int*>(slot);
  // Reset at each out-of-range access, so a value written through an earlier one is not read back.
  sSpare = 0;
  return sSpare;
}

const unsigned int& QorRawCollQorULONG32::operator[](int iPosition) const {
  if (void* slot = GetSlot(iPosition)) return *static_cast<const unsigned int*>(slot);
  sSpare = 0;
  return sSpare;
}

int QorRawCollQorULONG32::Locate(unsigned int iValue, int iStart) const {
  return LocateElement(&iValue, iStart, &Equal);
}
int QorRawCollQorULONG32::InsertAt(int iPosition, unsigned int iValue) { return InsertElement(iPosition, &iValue); }
int QorRawCollQorULONG32::RemovePosition(int iPosition) { return RemoveElement(iPosition); }

int QorRawCollQorULONG32::RemoveValue(unsigned int iValue) {
  int position = Locate(iValue);
  // Gives the position the value had, or 0 when it is absent or could not be removed.
  return position && RemoveElement(position) ? position : 0;
}

int QorRawCollQorULONG32::RemoveDuplicates() { return RemoveDuplicateElements(&Hash, &Equal); }
void QorRawCollQorULONG32::QuickSort() { SortElements(&Less); }
