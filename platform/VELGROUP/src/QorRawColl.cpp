/*
 * Puts typed interfaces for int, double and void* over the byte array of QorCollecRoot. Each
 * method passes the address of its value, plus the equality, hash or order function for its type
 * when elements are compared, and the base does the work. The equality and hash functions form
 * pairs: a change to one must keep equal values hashing alike, or RemoveDuplicates misses some.
 * Out-of-range accesses end at one spare variable per type, shared by all arrays of that type.
 */
#include "QorRawColl.h"

#include <cstdint>
#include <cstring>
#include <functional>

namespace {

// Final mix of a 64-bit value so that nearby keys spread over the table.
unsigned int MixBits(uint64_t iBits) {
  // Multiplication carries changes only towards the high bits, while the table index uses the low
  // ones, so each shift folds the high half back down.
  iBits ^= iBits >> 33;
  iBits *= 0xff51afd7ed558ccdULL;
  iBits ^= iBits >> 33;
  iBits *= 0xc4ceb9fe1a85ec53ULL;
  iBits ^= iBits >> 33;
  return static_cast<unsigned int>(iBits);
}

// Copying the bytes out makes no assumption about the alignment or declared type of the storage.
template <class T>
T Read(const void* iElement) {
  T value;
  std::memcpy(&value, iElement, sizeof(T));
  return value;
}

int EqualInt(const void* iFirst, const void* iSecond) { return Read<int>(iFirst) == Read<int>(iSecond); }
unsigned int HashInt(const void* iElement) {
  return MixBits(static_cast<uint64_t>(static_cast<unsigned int>(Read<int>(iElement))));
}
int LessInt(const void* iFirst, const void* iSecond) { return Read<int>(iFirst) < Read<int>(iSecond); }

int EqualDouble(const void* iFirst, const void* iSecond) {
  return Read<double>(iFirst) == Read<double>(iSecond);
}
unsigned int HashDouble(const void* iElement) {
  double value = Read<double>(iElement);
  if (value == 0.0) value = 0.0;  // -0.0 == 0.0, so both must hash alike
  uint64_t bits;
  // The hash is taken from the bit pattern. NaNs do not reach it through RemoveDuplicates, because
  // the base skips elements unequal to themselves.
  std::memcpy(&bits, &value, sizeof(bits));
  return MixBits(bits);
}
// NaNs are greater than every number and equivalent to each other, which
// keeps the order strict and weak.
int LessDouble(const void* iFirst, const void* iSecond) {
  double first = Read<double>(iFirst);
  double second = Read<double>(iSecond);
  // A NaN first gives 0 even against another NaN, while (3, NaN) gives 1. A plain < would make NaN
  // look equivalent to every number and break the heap order.
  if (first != first) return 0;
  if (second != second) return 1;
  return first < second;
}

int EqualPointer(const void* iFirst, const void* iSecond) {
  return Read<const void*>(iFirst) == Read<const void*>(iSecond);
}
unsigned int HashPointer(const void* iElement) {
  return MixBits(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(Read<const void*>(iElement))));
}
int LessPointer(const void* iFirst, const void* iSecond) {
  // std::less orders pointers into unrelated objects consistently, which < does not guarantee.
  return std::less<const void*>()(Read<const void*>(iFirst), Read<const void*>(iSecond));
}

// The targets of out-of-range accesses; the library runs on one thread.
int sSpareInt = 0;
double sSpareDouble = 0.0;
void* sSparePointer = nullptr;

}  // namespace

// ---------------------------------------------------------------------------

QorRawCollint::QorRawCollint() : QorCollecRoot(sizeof(int), 0) {}
// Only reserves storage: the size is still 0, so operator[] gives the spare element until
// something is added.
QorRawCollint::QorRawCollint(int iCapacity) : QorCollecRoot(sizeof(int), iCapacity) {}

// The value is a copy in the parameter, so appending an element of this same array stays correct
// when the block moves.
int QorRawCollint::Append(int iValue) { return AppendElement(&iValue); }

// The reference points into the block and is good only until the array next grows, frees its
// storage or shifts its elements.
int& QorRawCollint::operator[](int iPosition) {
  if (void* slot = GetSlot(iPosition)) return *static_cast<int*>(slot);
  sSpareInt = 0;
  return sSpareInt;
}

const int& QorRawCollint::operator[](int iPosition) const {
  if (void* slot = GetSlot(iPosition)) return *static_cast<const int*>(slot);
  // The spare is a file variable, so even this const access resets it, and a reference kept from
  // an earlier stray access sees the change.
  sSpareInt = 0;
  return sSpareInt;
}

int QorRawCollint::Locate(int iValue, int iStart) const { return LocateElement(&iValue, iStart, &EqualInt); }
int QorRawCollint::InsertAt(int iPosition, int iValue) { return InsertElement(iPosition, &iValue); }
int QorRawCollint::RemovePosition(int iPosition) { return RemoveElement(iPosition); }

int QorRawCollint::RemoveValue(int iValue) {
  int position = Locate(iValue);
  // With 4, 7, 7, removing 7 returns 2 and leaves 4, 7. An absent value gives position 0 and
  // RemoveElement is not called.
  return position && RemoveElement(position) ? position : 0;
}

int QorRawCollint::RemoveDuplicates() { return RemoveDuplicateElements(&HashInt, &EqualInt); }
// The base sorts with a heap, so already sorted input is no slow case.
void QorRawCollint::QuickSort() { SortElements(&LessInt); }

// ---------------------------------------------------------------------------

QorRawColldouble::QorRawColldouble() : QorCollecRoot(sizeof(double), 0) {}
QorRawColldouble::QorRawColldouble(int iCapacity) : QorCollecRoot(sizeof(double), iCapacity) {}

int QorRawColldouble::Append(double iValue) { return AppendElement(&iValue); }

double& QorRawColldouble::operator[](int iPosition) {
  if (void* slot = GetSlot(iPosition)) return *static_cast<double*>(slot);
  sSpareDouble = 0.0;
  return sSpareDouble;
}

const double& QorRawColldouble::operator[](int iPosition) const {
  if (void* slot = GetSlot(iPosition)) return *static_cast<const double*>(slot);
  sSpareDouble = 0.0;
  return sSpareDouble;
}

int QorRawColldouble::Locate(double iValue, int iStart) const {
  // Searching for -0.0 finds a stored 0.0; searching for a NaN returns 0 even when one is stored.
  return LocateElement(&iValue, iStart, &EqualDouble);
}
int QorRawColldouble::InsertAt(int iPosition, double iValue) { return InsertElement(iPosition, &iValue); }
int QorRawColldouble::RemovePosition(int iPosition) { return RemoveElement(iPosition); }

int QorRawColldouble::RemoveValue(double iValue) {
  int position = Locate(iValue);
  // A NaN is never found, so it can be taken out only by its position.
  return position && RemoveElement(position) ? position : 0;
}

// From 0.0, -0.0, NaN, NaN this removes one element and leaves 0.0, NaN, NaN.
int QorRawColldouble::RemoveDuplicates() { return RemoveDuplicateElements(&HashDouble, &EqualDouble); }
void QorRawColldouble::QuickSort() { SortElements(&LessDouble); }

// ---------------------------------------------------------------------------

QorRawCollPV::QorRawCollPV() : QorCollecRoot(sizeof(void*), 0) {}
QorRawCollPV::QorRawCollPV(int iCapacity) : QorCollecRoot(sizeof(void*), iCapacity) {}

int QorRawCollPV::Append(void* iValue) { return AppendElement(&iValue); }

void*& QorRawCollPV::operator[](int iPosition) {
  // The slot holds the pointer itself, so its address is a void**, not the stored pointer.
  if (void* slot = GetSlot(iPosition)) return *static_cast<void**>(slot);
  sSparePointer = nullptr;
  return sSparePointer;
}

void* const& QorRawCollPV::operator[](int iPosition) const {
  if (void* slot = GetSlot(iPosition)) return *static_cast<void* const*>(slot);
  sSparePointer = nullptr;
  return sSparePointer;
}

int QorRawCollPV::Locate(const void* iValue, int iStart) const {
  // The address of the parameter is passed, not the pointer, because EqualPointer reads a pointer
  // from each address. Null is therefore an ordinary value that can be stored and found.
  return LocateElement(&iValue, iStart, &EqualPointer);
}
int QorRawCollPV::InsertAt(int iPosition, void* iValue) { return InsertElement(iPosition, &iValue); }
int QorRawCollPV::RemovePosition(int iPosition) { return RemoveElement(iPosition); }

int QorRawCollPV::RemoveValue(const void* iValue) {
  int position = Locate(iValue);
  return position && RemoveElement(position) ? position : 0;
}

// Pointers to different objects with equal contents both stay, and nothing is freed for the
// entries dropped.
int QorRawCollPV::RemoveDuplicates() { return RemoveDuplicateElements(&HashPointer, &EqualPointer); }
void QorRawCollPV::QuickSort() { SortElements(&LessPointer); }
