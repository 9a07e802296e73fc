/*
 * Keeps a set of pointers in packed arrays with an open-addressing index beside them. _Elements
 * and _Hashes run in parallel over 0 to _NbElements - 1, and _Slots leads from a spread hash to a
 * position in them by linear probing. Insertion appends an element and records its position;
 * removal moves the last element into the gap. The caller's hash and compare functions are stored
 * type-erased, each with a helper that invokes it. The table frees its own arrays but never the
 * elements.
 */
#include "QorWekHashTable.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Only the addresses of these two objects are used, as distinct class identities.
const char sHashTableBaseMetaClass = 0;
const char sHashTableMetaClass = 0;

// Spreads a caller's hash (often an address shifted by a few bits, so with
// regular low bits) over the whole index.
unsigned int Spread(unsigned int iHash) {
  // Each step is reversible, so different hashes stay different until the mask shortens them.
  iHash ^= iHash >> 16;
  iHash *= 0x7feb352dU;
  iHash ^= iHash >> 15;
  iHash *= 0x846ca68bU;
  iHash ^= iHash >> 16;
  return iHash;
}

// Both marks are negative so that they cannot be mistaken for positions. An empty slot ends a
// probe; a freed one does not, because elements may have been placed beyond it.
const int kEmptySlot = -1;
const int kFreedSlot = -2;
// The largest hint taken at its word when the table is built.
const int kLargestHint = 1 << 22;

}  // namespace

QorWekHashTableBase::QorWekHashTableBase(int iSize, ErasedFunction iHash, HashCaller iHashCaller,
                                         ErasedFunction iCompare, CompareCaller iCompareCaller)
    : _Elements(nullptr),
      _Hashes(nullptr),
      _NbElements(0),
      _Capacity(0),
      _Slots(nullptr),
      _NbSlots(0),
      _NbUsedSlots(0),
      _Hash(iHash),
      _HashCaller(iHashCaller),
      _Compare(iCompare),
      _CompareCaller(iCompareCaller) {
  if (iSize > kLargestHint) iSize = kLargestHint;
  // The hint only saves regrowth: if it cannot be had, growth happens later.
  if (iSize > 0) ReserveElements(iSize);
}

// The members start out empty because the assignment reads and swaps them. If it runs out of
// memory, the new table is empty but keeps the functions.
QorWekHashTableBase::QorWekHashTableBase(const QorWekHashTableBase& iOther)
    : QorWekVirtual(iOther),
      _Elements(nullptr),
      _Hashes(nullptr),
      _NbElements(0),
      _Capacity(0),
      _Slots(nullptr),
      _NbSlots(0),
      _NbUsedSlots(0),
      _Hash(iOther._Hash),
      _HashCaller(iOther._HashCaller),
      _Compare(iOther._Compare),
      _CompareCaller(iOther._CompareCaller) {
  *this = iOther;
}

QorWekHashTableBase& QorWekHashTableBase::operator=(const QorWekHashTableBase& iOther) {
  if (this == &iOther) return *this;
  // Everything that can fail happens in this local table, so a failed allocation leaves the target
  // unchanged.
  QorWekHashTableBase copy(0, iOther._Hash, iOther._HashCaller, iOther._Compare, iOther._CompareCaller);
  if (iOther._NbElements > 0) {
    if (!copy.ReserveElements(iOther._NbElements)) return *this;
    std::memcpy(copy._Elements, iOther._Elements, sizeof(void*) * static_cast<size_t>(iOther._NbElements));
    std::memcpy(copy._Hashes, iOther._Hashes, sizeof(unsigned int) * static_cast<size_t>(iOther._NbElements));
    copy._NbElements = iOther._NbElements;
    // The index is rebuilt from the stored hashes rather than copied, so freed slots are not
    // carried over.
    if (!copy.Rehash(iOther._NbSlots)) return *this;
  }
  // Swap the storage: the old one leaves with the copy.
  void** elements = _Elements;
  unsigned int* hashes = _Hashes;
  int* slots = _Slots;
  _Elements = copy._Elements;
  _Hashes = copy._Hashes;
  _NbElements = copy._NbElements;
  _Capacity = copy._Capacity;
  _Slots = copy._Slots;
  _NbSlots = copy._NbSlots;
  _NbUsedSlots = copy._NbUsedSlots;
  copy._Elements = elements;
  copy._Hashes = hashes;
  copy._Slots = slots;
  _Hash = iOther._Hash;
  _HashCaller = iOther._HashCaller;
  _Compare = iOther._Compare;
  _CompareCaller = iOther._CompareCaller;
  return *this;
}

QorWekHashTableBase::~QorWekHashTableBase() {
  std::free(_Elements);
  std::free(_Hashes);
  std::free(_Slots);
}

const void* QorWekHashTableBase::GetMetaClass() const { return &sHashTableBaseMetaClass; }

unsigned int QorWekHashTableBase::GetDynamicMemoryBytes() const {
  // Counts what is allocated, not what is in use; the result is capped at UINT_MAX instead of
  // wrapping.
  size_t bytes = static_cast<size_t>(_Capacity) * (sizeof(void*) + sizeof(unsigned int)) +
                 static_cast<size_t>(_NbSlots) * sizeof(int);
  return bytes > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(bytes);
}

unsigned int QorWekHashTableBase::GetStaticMemoryBytes() const { return sizeof(*this); }

void* QorWekHashTableBase::GetElement(int iIndex) const {
  return iIndex >= 0 && iIndex < _NbElements ? _Elements[iIndex] : nullptr;
}

unsigned int QorWekHashTableBase::HashOf(void* iElement) const {
  if (_Hash && _HashCaller) return _HashCaller(_Hash, iElement);
  // Without a hash function the address serves, its upper half folded in so that it counts too.
  uint64_t address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(iElement));
  return static_cast<unsigned int>(address ^ (address >> 32));
}

// The stored hash is checked first, so the compare function, which answers 0 for equal, runs only
// on likely matches. Without one, the pointers themselves are compared. The loop ends only at a
// match or an empty slot, and AddElement's fill limit keeps empty slots available.
int QorWekHashTableBase::FindPosition(void* iElement, unsigned int iHash) const {
  if (_NbSlots == 0) return -1;
  unsigned int mask = static_cast<unsigned int>(_NbSlots - 1);
  for (unsigned int slot = Spread(iHash) & mask;; slot = (slot + 1) & mask) {
    int position = _Slots[slot];
    if (position == kEmptySlot) return -1;
    if (position >= 0 && _Hashes[position] == iHash) {
      void* element = _Elements[position];
      int equal = _Compare && _CompareCaller ? _CompareCaller(_Compare, element, iElement) == 0 : element == iElement;
      if (equal) return position;
    }
  }
}

// Matches on the hash alone. When several elements share it, the first on the probe path is
// returned.
int QorWekHashTableBase::FindPositionOfHash(unsigned int iHash) const {
  if (_NbSlots == 0) return -1;
  unsigned int mask = static_cast<unsigned int>(_NbSlots - 1);
  for (unsigned int slot = Spread(iHash) & mask;; slot = (slot + 1) & mask) {
    int position = _Slots[slot];
    if (position == kEmptySlot) return -1;
    if (position >= 0 && _Hashes[position] == iHash) return position;
  }
}

// Looks for the position number itself, so it calls neither user function. The position must be
// valid, since its stored hash gives the start of the probe.
int QorWekHashTableBase::FindSlotOfPosition(int iPosition) const {
  unsigned int mask = static_cast<unsigned int>(_NbSlots - 1);
  for (unsigned int slot = Spread(_Hashes[iPosition]) & mask;; slot = (slot + 1) & mask) {
    if (_Slots[slot] == iPosition) return static_cast<int>(slot);
    if (_Slots[slot] == kEmptySlot) return -1;
  }
}

int QorWekHashTableBase::ReserveElements(int iCapacity) {
  if (iCapacity <= _Capacity) return 1;
  // On failure realloc leaves the old block valid, and _Capacity is raised only after both arrays
  // have grown.
  void** elements = static_cast<void**>(std::realloc(_Elements, sizeof(void*) * static_cast<size_t>(iCapacity)));
  if (!elements) return 0;
  _Elements = elements;
  unsigned int* hashes =
      static_cast<unsigned int*>(std::realloc(_Hashes, sizeof(unsigned int) * static_cast<size_t>(iCapacity)));
  if (!hashes) return 0;  // _Elements is merely larger than needed
  _Hashes = hashes;
  _Capacity = iCapacity;
  return 1;
}

// Rebuilds the index with at least iNbSlots slots, and at least four per
// element, which also drops the freed slots.
int QorWekHashTableBase::Rehash(int iNbSlots) {
  int nbSlots = 8;
  // Doubling from 8 keeps the count a power of two, which the masks need. With 4 elements, 8 / 4
  // and 16 / 4 are below 5, so the index gets 32 slots.
  while (nbSlots < iNbSlots || nbSlots / 4 < _NbElements + 1) {
    if (nbSlots > INT_MAX / 2) return 0;
    nbSlots *= 2;
  }
  int* slots = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(nbSlots)));
  if (!slots) return 0;
  for (int i = 0; i < nbSlots; ++i) slots[i] = kEmptySlot;
  unsigned int mask = static_cast<unsigned int>(nbSlots - 1);
  for (int position = 0; position < _NbElements; ++position) {
    unsigned int slot = Spread(_Hashes[position]) & mask;
    while (slots[slot] != kEmptySlot) slot = (slot + 1) & mask;
    slots[slot] = position;
  }
  std::free(_Slots);
  _Slots = slots;
  _NbSlots = nbSlots;
  _NbUsedSlots = _NbElements;
  return 1;
}

// Does not look for an equal element; Insert does that first. Both the arrays and the index are
// made large enough before anything is recorded, so a failure leaves the contents intact.
int QorWekHashTableBase::AddElement(void* iElement, unsigned int iHash) {
  if (_NbElements == INT_MAX - 1) return 0;
  if (_NbElements == _Capacity) {
    // Capacity starts at 8 and doubles, capped at INT_MAX - 1 to keep the int from overflowing.
    int capacity = _Capacity < 8 ? 8 : (_Capacity > INT_MAX / 2 ? INT_MAX - 1 : _Capacity * 2);
    if (!ReserveElements(capacity)) return 0;
  }
  // The index stays at most half full, freed slots included, so probes end.
  if (2 * (static_cast<long long>(_NbUsedSlots) + 1) > _NbSlots && !Rehash(_NbSlots)) return 0;
  unsigned int mask = static_cast<unsigned int>(_NbSlots - 1);
  unsigned int slot = Spread(iHash) & mask;
  while (_Slots[slot] >= 0) slot = (slot + 1) & mask;
  // A freed slot being reused was already counted, so only an empty one raises the count.
  if (_Slots[slot] == kEmptySlot) ++_NbUsedSlots;
  _Slots[slot] = _NbElements;
  _Elements[_NbElements] = iElement;
  _Hashes[_NbElements] = iHash;
  ++_NbElements;
  return 1;
}

// Fills the gap with the last element, so positions change. Removing position 1 of 4 moves the
// element at 3 to 1, and the slot that held 3 now holds 1.
void QorWekHashTableBase::RemovePosition(int iPosition) {
  if (iPosition < 0 || iPosition >= _NbElements) return;
  // Must come before the arrays change, because the search starts from the hash stored at this
  // position.
  int slot = FindSlotOfPosition(iPosition);
  // _NbUsedSlots is not lowered: the freed slot still lengthens probes until a rehash drops it.
  if (slot >= 0) _Slots[slot] = kFreedSlot;
  int last = _NbElements - 1;
  if (iPosition != last) {
    int lastSlot = FindSlotOfPosition(last);
    if (lastSlot >= 0) _Slots[lastSlot] = iPosition;
    _Elements[iPosition] = _Elements[last];
    _Hashes[iPosition] = _Hashes[last];
  }
  --_NbElements;
}

// Keeps the arrays and the index allocated for later insertions.
void QorWekHashTableBase::Clear() {
  _NbElements = 0;
  _NbUsedSlots = 0;
  for (int i = 0; i < _NbSlots; ++i) _Slots[i] = kEmptySlot;
}

// ---------------------------------------------------------------------------

QorWekHashTable::QorWekHashTable(int iSize, unsigned int (*iHash)(void*), int (*iCompare)(void*, void*))
    : QorWekHashTableBase(iSize, reinterpret_cast<ErasedFunction>(iHash), &CallHash<void>,
                          reinterpret_cast<ErasedFunction>(iCompare), &CallCompare<void>) {}

const void* QorWekHashTable::GetMetaClass() const { return &sHashTableMetaClass; }

// Returns 1 when added, 0 when an equal element is already there, and -1 for a null element or a
// failed allocation.
int QorWekHashTable::Insert(void* iElement) {
  if (!iElement) return -1;
  unsigned int hash = HashOf(iElement);
  if (FindPosition(iElement, hash) >= 0) return 0;
  return AddElement(iElement, hash) ? 1 : -1;
}

// Returns the stored pointer, which may differ from the one passed when the compare function calls
// them equal.
void* QorWekHashTable::Locate(void* iElement) const {
  if (!iElement) return nullptr;
  int position = FindPosition(iElement, HashOf(iElement));
  return position >= 0 ? GetElement(position) : nullptr;
}

// The key is a full hash value as HashOf gives it, before spreading.
void* QorWekHashTable::KeyLocate(unsigned int iKey) const {
  int position = FindPositionOfHash(iKey);
  return position >= 0 ? GetElement(position) : nullptr;
}

// Null starts the walk at position 0, and null comes back after the last element, through
// GetElement's range check, or when the element is not found. Each step repeats a lookup, and a
// removal in between can change what follows.
void* QorWekHashTable::Next(void* iElement) const {
  if (!iElement) return GetElement(0);
  int position = FindPosition(iElement, HashOf(iElement));
  return position >= 0 ? GetElement(position + 1) : nullptr;
}

int QorWekHashTable::Remove(void* iElement) {
  if (!iElement) return 0;
  int position = FindPosition(iElement, HashOf(iElement));
  if (position < 0) return 0;
  RemovePosition(position);
  return 1;
}

void QorWekHashTable::RemoveAll() { Clear(); }
