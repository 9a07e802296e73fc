#include "QorNepHashTableCore.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

const int kEmptySlot = -1;
const int kFreedSlot = -2;
// The largest size hint taken at its word.
const int kLargestHint = 1 << 22;

unsigned int HashKey(const void* iKey) {
  uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(iKey));
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdULL;
  bits ^= bits >> 33;
  bits *= 0xc4ceb9fe1a85ec53ULL;
  bits ^= bits >> 33;
  return static_cast<unsigned int>(bits);
}

}  // namespace

QorNepHashTableCore* QorNepHashTableCore::Create(int iSizeHint) {
  QorNepHashTableCore* core = new (std::nothrow) QorNepHashTableCore();
  if (!core) return nullptr;
  if (iSizeHint > kLargestHint) iSizeHint = kLargestHint;
  // The hint only saves regrowth; if it cannot be had, growth comes later.
  if (iSizeHint > 0 && core->ReserveEntries(iSizeHint)) core->Rebuild(4 * iSizeHint);
  return core;
}

QorNepHashTableCore* QorNepHashTableCore::Clone() const {
  QorNepHashTableCore* copy = Create(0);
  if (!copy) return nullptr;
  if (_NbLive > 0 && !copy->ReserveEntries(_NbLive)) {
    copy->Release();
    return nullptr;
  }
  for (int i = 0; i < _NbEntries; ++i)
    if (_Entries[i]._Live) copy->_Entries[copy->_NbEntries++] = _Entries[i];
  copy->_NbLive = copy->_NbEntries;
  if (copy->_NbLive > 0 && !copy->Rebuild(0)) {
    copy->Release();
    return nullptr;
  }
  return copy;
}

QorNepHashTableCore::~QorNepHashTableCore() {
  std::free(_Entries);
  std::free(_Slots);
}

void QorNepHashTableCore::Release() {
  if (--_NbReferences == 0) delete this;
}

void QorNepHashTableCore::ReleaseByOwner() {
  if (_NbReferences > 1) RemoveAll();
  Release();
}

int QorNepHashTableCore::ReserveEntries(int iCapacity) {
  if (iCapacity <= _Capacity) return 1;
  Entry* entries = static_cast<Entry*>(std::realloc(_Entries, sizeof(Entry) * static_cast<size_t>(iCapacity)));
  if (!entries) return 0;
  _Entries = entries;
  _Capacity = iCapacity;
  return 1;
}

// Rebuilds the index over the live entries, with at least iNbSlots slots and
// four per live entry; the freed slots disappear.
int QorNepHashTableCore::Rebuild(int iNbSlots) {
  int nbSlots = 8;
  while (nbSlots < iNbSlots || nbSlots / 4 < _NbLive + 1) {
    if (nbSlots > INT_MAX / 2) return 0;
    nbSlots *= 2;
  }
  int* slots = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(nbSlots)));
  if (!slots) return 0;
  for (int i = 0; i < nbSlots; ++i) slots[i] = kEmptySlot;
  unsigned int mask = static_cast<unsigned int>(nbSlots - 1);
  for (int index = 0; index < _NbEntries; ++index) {
    if (!_Entries[index]._Live) continue;
    unsigned int slot = HashKey(_Entries[index]._Key) & mask;
    while (slots[slot] != kEmptySlot) slot = (slot + 1) & mask;
    slots[slot] = index;
  }
  std::free(_Slots);
  _Slots = slots;
  _NbSlots = nbSlots;
  _NbUsedSlots = _NbLive;
  return 1;
}

// Squeezes the dead entries out, keeping the order of the live ones. Only
// called while no iterator holds an index into the entries.
void QorNepHashTableCore::Compact() {
  if (_NbLive == _NbEntries) return;
  int kept = 0;
  for (int index = 0; index < _NbEntries; ++index)
    if (_Entries[index]._Live) _Entries[kept++] = _Entries[index];
  _NbEntries = kept;
  if (!Rebuild(_NbSlots)) {
    // No memory for a fresh index: refill the old one in place, which is
    // always possible since it is at least as large.
    unsigned int mask = static_cast<unsigned int>(_NbSlots - 1);
    for (int i = 0; i < _NbSlots; ++i) _Slots[i] = kEmptySlot;
    for (int index = 0; index < _NbEntries; ++index) {
      unsigned int slot = HashKey(_Entries[index]._Key) & mask;
      while (_Slots[slot] != kEmptySlot) slot = (slot + 1) & mask;
      _Slots[slot] = index;
    }
    _NbUsedSlots = _NbEntries;
  }
}

int QorNepHashTableCore::SlotOfKey(void* iKey) const {
  if (_NbSlots == 0) return -1;
  unsigned int mask = static_cast<unsigned int>(_NbSlots - 1);
  for (unsigned int slot = HashKey(iKey) & mask;; slot = (slot + 1) & mask) {
    int index = _Slots[slot];
    if (index == kEmptySlot) return -1;
    if (index >= 0 && _Entries[index]._Key == iKey) return static_cast<int>(slot);
  }
}

int QorNepHashTableCore::Find(void* iKey) const {
  int slot = SlotOfKey(iKey);
  return slot < 0 ? -1 : _Slots[slot];
}

int QorNepHashTableCore::Insert(void* iKey, void* iAssoc) {
  if (Find(iKey) >= 0) return 0;
  // Full of dead entries: squeeze them out rather than grow.
  if (_NbEntries == _Capacity && _NbIterators == 0 && _NbLive < _NbEntries) Compact();
  if (_NbEntries == _Capacity) {
    if (_NbEntries == INT_MAX - 1) return -1;
    int capacity = _Capacity < 8 ? 8 : (_Capacity > INT_MAX / 2 ? INT_MAX - 1 : _Capacity * 2);
    if (!ReserveEntries(capacity)) return -1;
  }
  // The index stays at most half full, freed slots included, so probes end.
  if (2 * (static_cast<long long>(_NbUsedSlots) + 1) > _NbSlots && !Rebuild(_NbSlots)) return -1;
  unsigned int mask = static_cast<unsigned int>(_NbSlots - 1);
  unsigned int slot = HashKey(iKey) & mask;
  while (_Slots[slot] >= 0) slot = (slot + 1) & mask;
  if (_Slots[slot] == kEmptySlot) ++_NbUsedSlots;
  _Slots[slot] = _NbEntries;
  _Entries[_NbEntries]._Key = iKey;
  _Entries[_NbEntries]._Assoc = iAssoc;
  _Entries[_NbEntries]._Live = 1;
  ++_NbEntries;
  ++_NbLive;
  return 1;
}

int QorNepHashTableCore::Remove(void* iKey) {
  int slot = SlotOfKey(iKey);
  if (slot < 0) return 0;
  _Entries[_Slots[slot]]._Live = 0;
  _Slots[slot] = kFreedSlot;
  --_NbLive;
  // Squeeze once the dead outnumber the living: linear work paid for by as
  // many removals.
  if (_NbIterators == 0 && _NbEntries - _NbLive > _NbLive && _NbEntries > 16) Compact();
  return 1;
}

void QorNepHashTableCore::RemoveAll() {
  if (_NbIterators > 0) {
    // A walk in progress must find only dead entries from its index on.
    for (int index = 0; index < _NbEntries; ++index) _Entries[index]._Live = 0;
  } else {
    _NbEntries = 0;
  }
  _NbLive = 0;
  _NbUsedSlots = 0;
  for (int i = 0; i < _NbSlots; ++i) _Slots[i] = kEmptySlot;
}

const QorNepHashTableCore::Entry* QorNepHashTableCore::GetAtPosition(int iPosition) {
  if (iPosition < 1 || iPosition > _NbLive) return nullptr;
  if (_NbLive == _NbEntries) return &_Entries[iPosition - 1];
  if (_NbIterators == 0) {
    Compact();
    return &_Entries[iPosition - 1];
  }
  // Dead entries while a walk holds indices: count the live ones.
  int seen = 0;
  for (int index = 0; index < _NbEntries; ++index)
    if (_Entries[index]._Live && ++seen == iPosition) return &_Entries[index];
  return nullptr;
}

int QorNepHashTableCore::NextLive(int iIndex) const {
  if (iIndex < 0) iIndex = 0;
  while (iIndex < _NbEntries && !_Entries[iIndex]._Live) ++iIndex;
  return iIndex;
}
