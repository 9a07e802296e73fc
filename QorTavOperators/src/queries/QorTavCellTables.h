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

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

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

// The number of places in the mesh's own list of that kind of cell.
inline int PlacesOf(const QorNepMesh& iMesh, const QorNepVertex*) {
  return iMesh.GetVertices() ? iMesh.GetVertices()->Size() : 0;
}
inline int PlacesOf(const QorNepMesh& iMesh, const QorNepEdge*) { return iMesh.GetEdges() ? iMesh.GetEdges()->Size() : 0; }
inline int PlacesOf(const QorNepMesh& iMesh, const QorNepFace*) { return iMesh.GetFaces() ? iMesh.GetFaces()->Size() : 0; }

// The 0-based place of a live cell of iMesh in its list, for a table of
// iSize entries; -1 for a cell that is not there (another mesh's, removed,
// or beyond the table).
inline int PositionOf(const QorNepMesh& iMesh, const QorNepCell* iCell, int iSize) {
  const int position = iCell ? iMesh.GetPosition(iCell) : 0;
  return position >= 1 && position <= iSize ? position - 1 : -1;
}

// Keeps the first occurrence of every entry of a kernel list (null entries
// included, once), the survivors in their order. Live cells of one mesh that
// fill a good part of its list are marked by place; any other list goes
// through a hash table sized by the list. May throw std::bad_alloc; the list
// is then left as it was.
template <class List>
void RemoveDuplicateEntries(List& ioList) {
  const int size = ioList.Size();
  if (size < 2) return;
  const QorNepMesh* mesh = nullptr;
  bool oneMesh = true;
  for (int i = 1; i <= size && oneMesh; ++i) {
    if (!ioList[i]) continue;
    const QorNepMesh* owner = ioList[i]->GetMesh();
    if (!mesh) mesh = owner;
    oneMesh = owner && owner == mesh;
  }
  const int places = mesh && oneMesh ? PlacesOf(*mesh, ioList[1]) : 0;
  std::vector<unsigned char> placed;
  PointerMap<char> seen(0);
  if (places > 0 && places <= 4 * size)
    placed.assign(static_cast<std::size_t>(places), 0);
  else
    seen = PointerMap<char>(static_cast<std::size_t>(size));
  bool seenNull = false;
  int kept = 0;
  for (int i = 1; i <= size; ++i) {
    auto* entry = ioList[i];
    bool first = false;
    if (!entry) {
      first = !seenNull;
      seenNull = true;
    } else if (!placed.empty()) {
      const int place = PositionOf(*mesh, entry, places);
      first = place < 0 ? seen.Insert(entry, 1).second : !placed[static_cast<std::size_t>(place)];
      if (place >= 0) placed[static_cast<std::size_t>(place)] = 1;
    } else {
      first = seen.Insert(entry, 1).second;
    }
    if (first) ioList[++kept] = entry;
  }
  while (ioList.Size() > kept) ioList.RemovePosition(ioList.Size());
}

}  // namespace QorTavQueries

#endif
