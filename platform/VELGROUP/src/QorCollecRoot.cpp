/*
 * Keeps elements of one fixed byte size in a single malloc block and moves them as raw bytes, so
 * no constructor or destructor of an element runs. Positions passed in count from 1, while byte
 * offsets, the heap and the duplicate table count from 0. Insertions go through GrowFor to
 * Reserve, the one place that enlarges the block, and _Count changes only once the bytes are in
 * place. Equality, hash and order come from the caller as functions that receive element
 * addresses.
 */
#include "QorCollecRoot.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

unsigned char* Bytes(void* iData) { return static_cast<unsigned char*>(iData); }

void SwapBytes(unsigned char* ioFirst, unsigned char* ioSecond, int iSize) {
  for (int i = 0; i < iSize; ++i) {
    unsigned char byte = ioFirst[i];
    ioFirst[i] = ioSecond[i];
    ioSecond[i] = byte;
  }
}

// Restores the max-heap property below iRoot within the first iEnd elements.
void SiftDown(unsigned char* ioData, int iSize, size_t iRoot, size_t iEnd,
              int (*iLess)(const void*, const void*)) {
  size_t size = static_cast<size_t>(iSize);
  for (;;) {
    // With indexes from 0, the children of node r are 2r + 1 and 2r + 2: node 1 has nodes 3 and 4.
    size_t child = 2 * iRoot + 1;
    if (child >= iEnd) return;
    if (child + 1 < iEnd && iLess(ioData + child * size, ioData + (child + 1) * size)) ++child;
    // The subtrees were heaps already, so once the root is not less than its larger child nothing
    // deeper can be out of order.
    if (!iLess(ioData + iRoot * size, ioData + child * size)) return;
    SwapBytes(ioData + iRoot * size, ioData + child * size, iSize);
    iRoot = child;
  }
}

}  // namespace

// An element size below 1 becomes 1, which keeps the division in Reserve defined. If the first
// Reserve fails the array is just empty and can still grow later.
QorCollecRoot::QorCollecRoot(int iElementSize, int iCapacity)
    : _Data(nullptr), _Count(0), _Capacity(0), _ElementSize(iElementSize > 0 ? iElementSize : 1) {
  if (iCapacity > 0) Reserve(iCapacity);
}

QorCollecRoot::QorCollecRoot(const QorCollecRoot& iOther)
    : _Data(nullptr), _Count(0), _Capacity(0), _ElementSize(iOther._ElementSize) {
  if (iOther._Count > 0 && Reserve(iOther._Count)) {
    std::memcpy(_Data, iOther._Data, static_cast<size_t>(iOther._Count) * static_cast<size_t>(_ElementSize));
    _Count = iOther._Count;
  }
}

QorCollecRoot& QorCollecRoot::operator=(const QorCollecRoot& iOther) {
  // Copying a block onto itself would give memcpy overlapping ranges, which is undefined.
  if (this == &iOther) return *this;
  if (iOther._ElementSize != _ElementSize) return *this;
  if (iOther._Count > _Capacity && !Reserve(iOther._Count)) return *this;
  if (iOther._Count > 0)
    std::memcpy(_Data, iOther._Data, static_cast<size_t>(iOther._Count) * static_cast<size_t>(_ElementSize));
  // A larger block is kept, so the target's capacity may exceed that of the source.
  _Count = iOther._Count;
  return *this;
}

QorCollecRoot::~QorCollecRoot() { std::free(_Data); }

int QorCollecRoot::Reserve(int iCapacity) {
  if (iCapacity <= _Capacity) return 1;
  size_t bytes = static_cast<size_t>(iCapacity) * static_cast<size_t>(_ElementSize);
  // Dividing back detects a product that wrapped around. With a 32-bit size_t, 0x20000001 elements
  // of 8 bytes wrap to 8 bytes, and 8 / 8 = 1 differs from the request.
  if (bytes / static_cast<size_t>(_ElementSize) != static_cast<size_t>(iCapacity)) return 0;
  // A failed realloc leaves the old block valid, so _Data is replaced only after the test. A
  // successful one may move the block and invalidate addresses obtained from GetSlot.
  void* data = std::realloc(_Data, bytes);
  if (!data) return 0;
  _Data = data;
  _Capacity = iCapacity;
  return 1;
}

void QorCollecRoot::RemoveAll(QorCollec::MemoryHandling iMode) {
  // Modes other than FreeMemory keep the block, so refilling up to the old capacity needs no
  // allocation.
  _Count = 0;
  if (iMode == QorCollec::FreeMemory) {
    std::free(_Data);
    _Data = nullptr;
    _Capacity = 0;
  }
}

int QorCollecRoot::GrowFor(int iNeeded) {
  if (iNeeded <= _Capacity) return 1;
  // Doubling keeps a run of appends linear overall.
  int capacity = _Capacity < 4 ? 4 : _Capacity;
  while (capacity < iNeeded) capacity = capacity > INT_MAX / 2 ? INT_MAX : capacity * 2;
  // The doubled size may be refused where the exact one still fits: going from 4 to 5 elements
  // tries 8 first, then 5.
  if (Reserve(capacity)) return 1;
  return Reserve(iNeeded);
}

void* QorCollecRoot::GetSlot(int iPosition) const {
  if (iPosition < 1 || iPosition > _Count) return nullptr;
  return Bytes(_Data) + static_cast<size_t>(iPosition - 1) * static_cast<size_t>(_ElementSize);
}

int QorCollecRoot::AppendElement(const void* iElement) { return InsertElement(_Count + 1, iElement); }

int QorCollecRoot::InsertElement(int iPosition, const void* iElement) {
  if (!iElement || iPosition < 1 || iPosition > _Count + 1 || _Count == INT_MAX) return 0;
  size_t size = static_cast<size_t>(_ElementSize);
  // The element may be one of this array's own: find it again after growing.
  const unsigned char* source = static_cast<const unsigned char*>(iElement);
  const unsigned char* begin = Bytes(_Data);
  size_t used = static_cast<size_t>(_Count) * size;
  uintptr_t address = reinterpret_cast<uintptr_t>(source);
  uintptr_t first = reinterpret_cast<uintptr_t>(begin);
  // Addresses are compared as integers because ordering pointers into unrelated blocks has no
  // guaranteed result.
  int own = begin && address >= first && address < first + used;
  size_t ownOffset = own ? static_cast<size_t>(address - first) : 0;
  if (!GrowFor(_Count + 1)) return 0;
  if (own) {
    // Moving the tail up may shift the element itself by one slot.
    if (ownOffset >= static_cast<size_t>(iPosition - 1) * size) ownOffset += size;
    // Take 4-byte elements 10, 20, 30 and insert the array's own 30 at position 2. Its offset 8 is
    // not below 4, so it becomes 12, where 30 lies once the tail has moved; the own 10 at offset 0
    // would stay put.
    source = Bytes(_Data) + ownOffset;
  }
  unsigned char* slot = Bytes(_Data) + static_cast<size_t>(iPosition - 1) * size;
  // The ranges overlap, hence memmove. An append has position _Count + 1 and moves zero bytes
  // here.
  std::memmove(slot + size, slot, static_cast<size_t>(_Count - iPosition + 1) * size);
  std::memmove(slot, source, size);
  return ++_Count;
}

int QorCollecRoot::RemoveElement(int iPosition) {
  if (iPosition < 1 || iPosition > _Count) return 0;
  size_t size = static_cast<size_t>(_ElementSize);
  unsigned char* slot = Bytes(_Data) + static_cast<size_t>(iPosition - 1) * size;
  std::memmove(slot, slot + size, static_cast<size_t>(_Count - iPosition) * size);
  --_Count;
  return 1;
}

// The result is a position from 1, so 0 can mean absent. A start below 1 searches from the
// beginning, one beyond the end finds nothing.
int QorCollecRoot::LocateElement(const void* iElement, int iStart, EqualFunction iEqual) const {
  if (!iElement || !iEqual) return 0;
  for (int position = iStart < 1 ? 1 : iStart; position <= _Count; ++position)
    if (iEqual(GetSlot(position), iElement)) return position;
  return 0;
}

// Values equal under iEqual must have equal hashes, otherwise a duplicate can be probed from
// another slot and survive.
int QorCollecRoot::RemoveDuplicateElements(HashFunction iHash, EqualFunction iEqual) {
  if (!iHash || !iEqual) return 0;
  if (_Count < 2) return 0;
  // Open addressing over the positions already kept; the table is at most half
  // full, so a probe ends quickly at an empty slot.
  size_t nbSlots = 4;
  while (nbSlots < 2 * static_cast<size_t>(_Count)) nbSlots *= 2;
  // Five elements give 16 slots (4, 8, 16). The power of two lets the mask nbSlots - 1 wrap a slot
  // number.
  int* slots = static_cast<int*>(std::malloc(nbSlots * sizeof(int)));
  if (!slots) return -1;
  for (size_t i = 0; i < nbSlots; ++i) slots[i] = -1;

  size_t size = static_cast<size_t>(_ElementSize);
  unsigned char* data = Bytes(_Data);
  int kept = 0;
  for (int i = 0; i < _Count; ++i) {
    unsigned char* element = data + static_cast<size_t>(i) * size;
    int duplicate = 0;
    // An element unequal to itself, such as a NaN, can match nothing, so it is kept without taking
    // a slot.
    if (iEqual(element, element)) {
      size_t slot = iHash(element) & (nbSlots - 1);
      while (slots[slot] >= 0) {
        if (iEqual(data + static_cast<size_t>(slots[slot]) * size, element)) {
          duplicate = 1;
          break;
        }
        slot = (slot + 1) & (nbSlots - 1);
      }
      // The index after compaction is recorded, not i, since later comparisons read the element
      // from its new place.
      if (!duplicate) slots[slot] = kept;
    }
    if (duplicate) continue;
    // For 5, 7, 5, 9 the second 5 is skipped and 9 moves from index 3 to index 2. As kept is below
    // i, the two elements never overlap.
    if (kept != i) std::memcpy(data + static_cast<size_t>(kept) * size, element, size);
    ++kept;
  }
  std::free(slots);
  int removed = _Count - kept;
  _Count = kept;
  return removed;
}

// Heap sort in place: it allocates nothing and so cannot fail, but equal elements may change their
// relative order.
void QorCollecRoot::SortElements(LessFunction iLess) {
  if (!iLess || _Count < 2) return;
  unsigned char* data = Bytes(_Data);
  size_t count = static_cast<size_t>(_Count);
  // Nodes from count / 2 on are leaves. Five elements sift roots 1 and 0, bottom up, so both
  // subtrees are heaps whenever a root is treated.
  for (size_t root = count / 2; root-- > 0;) SiftDown(data, _ElementSize, root, count, iLess);
  for (size_t end = count - 1; end > 0; --end) {
    // The largest remaining element goes to the end, and the heap then shrinks to exclude it.
    SwapBytes(data, data + end * static_cast<size_t>(_ElementSize), _ElementSize);
    SiftDown(data, _ElementSize, 0, end, iLess);
  }
}
