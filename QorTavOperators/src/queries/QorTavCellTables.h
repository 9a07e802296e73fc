#ifndef QORTAVCELLTABLES_H
#define QORTAVCELLTABLES_H

// Tables the queries keep beside the cells they meet.
//
// PointerMap: a map from non-null pointers to small values, for cells of
// any origin: open addressing with linear probing in two flat arrays, so
// that a lookup costs one or two cache lines where a node map costs a
// pointer chase per step. It never shrinks, and grows (which may throw
// std::bad_alloc) when half full. The null pointer marks an empty slot and
// cannot be a key.
//
// PositionOf: for cells of one mesh, the cell's place in the mesh's own
// list, which the kernel knows without a search; a table indexed by it
// follows the mesh's creation order in memory, which a walk over the mesh
// reads nearly in sequence.

#include "QorNepMesh.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace QorTavQueries {

template <class Value>
class PointerMap {
public:
  explicit PointerMap(std::size_t iExpected = 0) { Rehash(Capacity(iExpected)); }

  std::size_t Size() const { return _Size; }

  // The key's value, or null when the key is absent.
  Value* Find(const void* iKey) {
    for (std::size_t slot = SlotOf(iKey);; slot = (slot + 1) & _Mask) {
      if (_Keys[slot] == iKey) return &_Values[slot];
      if (!_Keys[slot]) return nullptr;
    }
  }
  const Value* Find(const void* iKey) const { return const_cast<PointerMap*>(this)->Find(iKey); }
  bool Contains(const void* iKey) const { return Find(iKey) != nullptr; }

  // The key's value and true when the key was added with iValue; its
  // existing value and false when it was present.
  std::pair<Value*, bool> Insert(const void* iKey, const Value& iValue) {
    if (2 * (_Size + 1) > _Keys.size()) Rehash(2 * _Keys.size());
    std::size_t slot = SlotOf(iKey);
    for (; _Keys[slot]; slot = (slot + 1) & _Mask)
      if (_Keys[slot] == iKey) return {&_Values[slot], false};
    _Keys[slot] = iKey;
    _Values[slot] = iValue;
    ++_Size;
    return {&_Values[slot], true};
  }

private:
  static std::size_t Capacity(std::size_t iExpected) {
    std::size_t capacity = 16;
    while (capacity < 2 * iExpected) capacity *= 2;
    return capacity;
  }

  // Cells are aligned: the low bits carry nothing, the multiplication
  // spreads the others over the high bits, which pick the slot.
  std::size_t SlotOf(const void* iKey) const {
    const std::uint64_t bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(iKey));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> _Shift) & _Mask;
  }

  void Rehash(std::size_t iCapacity) {
    std::vector<const void*> keys(iCapacity, nullptr);
    std::vector<Value> values(iCapacity);
    std::swap(keys, _Keys);
    std::swap(values, _Values);
    _Mask = iCapacity - 1;
    _Shift = 64;
    for (std::size_t c = iCapacity; c > 1; c /= 2) --_Shift;
    _Size = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i]) Insert(keys[i], values[i]);
  }

  std::vector<const void*> _Keys;
  std::vector<Value> _Values;
  std::size_t _Mask = 0;
  int _Shift = 64;
  std::size_t _Size = 0;
};

// Keeps the first occurrence of every entry of a kernel list (null entries
// included, once), the survivors in their order, with one table lookup per
// entry. May throw std::bad_alloc; the list is then left as it was.
template <class List>
void RemoveDuplicateEntries(List& ioList) {
  const int size = ioList.Size();
  if (size < 2) return;
  PointerMap<char> seen(static_cast<std::size_t>(size));
  bool seenNull = false;
  int kept = 0;
  for (int i = 1; i <= size; ++i) {
    auto* entry = ioList[i];
    const bool first = entry ? seen.Insert(entry, 1).second : !seenNull;
    if (!entry) seenNull = true;
    if (first) ioList[++kept] = entry;
  }
  while (ioList.Size() > kept) ioList.RemovePosition(ioList.Size());
}

// The 0-based place of a live cell of iMesh in its list, for a table of
// iSize entries; -1 for a cell that is not there (another mesh's, removed,
// or beyond the table).
inline int PositionOf(const QorNepMesh& iMesh, const QorNepCell* iCell, int iSize) {
  const int position = iCell ? iMesh.GetPosition(iCell) : 0;
  return position >= 1 && position <= iSize ? position - 1 : -1;
}

}  // namespace QorTavQueries

#endif
