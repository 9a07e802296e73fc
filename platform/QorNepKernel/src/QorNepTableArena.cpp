// Slabs of same-size blocks for the level tables, taken from and given back
// to the system.
#include "QorNepTableArena.h"

#include <cstdint>
#include <new>

#include <cstdlib>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define QORNEP_TABLES_MAPPED 1
#endif

// Under AddressSanitizer every block comes from the heap, so that a read or
// write beyond a table is caught.
#if defined(__SANITIZE_ADDRESS__)
#define QORNEP_TABLES_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QORNEP_TABLES_CHECKED 1
#endif
#endif

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHeader = 128;  // the slab's record, before its first block
constexpr std::size_t kSmallestSlab = std::size_t(64) << 10;

// Memory straight from the system, aligned to iAlign (a power of two, at
// least a page); null when there is none.
void* MapAligned(std::size_t iBytes, std::size_t iAlign) {
#if defined(QORNEP_TABLES_MAPPED)
  const std::size_t span = iBytes + (iAlign > kPage ? iAlign : 0);
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + iAlign - 1) & ~static_cast<std::uintptr_t>(iAlign - 1);
  // The parts before and after the aligned span go back at once.
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + span, used = aligned + iBytes;
  if (end > used) munmap(reinterpret_cast<void*>(used), end - used);
  return reinterpret_cast<void*>(aligned);
#else
  return ::operator new(iBytes, std::align_val_t(iAlign), std::nothrow);
#endif
}

void Unmap(void* iBlock, std::size_t iBytes, std::size_t iAlign) {
#if defined(QORNEP_TABLES_MAPPED)
  (void)iAlign;
  munmap(iBlock, iBytes);
#else
  (void)iBytes;
  ::operator delete(iBlock, std::align_val_t(iAlign));
#endif
}

[[maybe_unused]] std::size_t RoundToPages(std::size_t iBytes) { return (iBytes + kPage - 1) / kPage * kPage; }

}  // namespace

// A slab: its record, then blocks of one class. Blocks given back wait in a
// list threaded through them; the untouched part is handed out from _Cursor.
struct QorNepTableArena::Slab {
  int _Class;
  int _Live;          // blocks handed out
  void* _Free;        // blocks given back
  char* _Cursor;      // the first block never handed out
  char* _End;
  Slab* _Previous;    // in the class's list of slabs with room
  Slab* _Next;
  Slab* _OtherPrevious;  // in the list of every slab taken from the system
  Slab* _OtherNext;
  bool _Listed;
};
static_assert(sizeof(QorNepTableArena::Slab) <= kHeader, "slab record larger than its header");

int QorNepTableArena::ClassOf(std::size_t iBytes) {
  if (iBytes <= 256) return iBytes == 0 ? 0 : static_cast<int>((iBytes + 15) / 16) - 1;
  int power = 8;
  while ((std::size_t(1) << (power + 1)) < iBytes) ++power;
  const std::size_t base = std::size_t(1) << power, step = base / 4;
  const int quarter = static_cast<int>((iBytes - base + step - 1) / step);  // 1..4
  return 16 + (power - 8) * 4 + quarter - 1;
}

std::size_t QorNepTableArena::ClassBytes(int iClass) {
  if (iClass < 16) return 16 * static_cast<std::size_t>(iClass + 1);
  const int k = iClass - 16;
  const std::size_t base = std::size_t(1) << (8 + k / 4);
  return base + base / 4 * static_cast<std::size_t>(k % 4 + 1);
}

std::size_t QorNepTableArena::SlabBytes(int iClass) {
  std::size_t bytes = kSmallestSlab;
  while (bytes < 16 * ClassBytes(iClass)) bytes *= 2;
  return bytes;
}

QorNepTableArena::~QorNepTableArena() {
  // The mesh gives every block back before this runs; whatever slab is left
  // goes whole.
  while (_All) Release(_All);
}

void QorNepTableArena::Release(Slab* iSlab) {
  if (iSlab->_OtherPrevious) iSlab->_OtherPrevious->_OtherNext = iSlab->_OtherNext;
  else _All = iSlab->_OtherNext;
  if (iSlab->_OtherNext) iSlab->_OtherNext->_OtherPrevious = iSlab->_OtherPrevious;
  const std::size_t bytes = SlabBytes(iSlab->_Class);
  Unmap(iSlab, bytes, bytes);
  _SystemBytes -= bytes;
}

void QorNepTableArena::Unlink(Slab* iSlab) {
  if (!iSlab->_Listed) return;
  if (iSlab->_Previous) iSlab->_Previous->_Next = iSlab->_Next;
  else _Partial[iSlab->_Class] = iSlab->_Next;
  if (iSlab->_Next) iSlab->_Next->_Previous = iSlab->_Previous;
  iSlab->_Previous = iSlab->_Next = nullptr;
  iSlab->_Listed = false;
}

void QorNepTableArena::LinkFront(Slab* iSlab) {
  if (iSlab->_Listed) return;
  Slab*& head = _Partial[iSlab->_Class];
  iSlab->_Previous = nullptr;
  iSlab->_Next = head;
  if (head) head->_Previous = iSlab;
  head = iSlab;
  iSlab->_Listed = true;
}

QorNepTableArena::Slab* QorNepTableArena::NewSlab(int iClass) {
  const std::size_t bytes = SlabBytes(iClass);
  Slab* slab = _Spare[iClass];
  if (slab) {
    // Spares of a class are chained through _Next.
    _Spare[iClass] = slab->_Next;
    _SpareBytes -= bytes;
  } else {
    void* memory = MapAligned(bytes, bytes);
    if (!memory) return nullptr;
    _SystemBytes += bytes;
    slab = static_cast<Slab*>(memory);
    slab->_OtherPrevious = nullptr;
    slab->_OtherNext = _All;
    if (_All) _All->_OtherPrevious = slab;
    _All = slab;
  }
  slab->_Class = iClass;
  slab->_Live = 0;
  slab->_Free = nullptr;
  slab->_Cursor = reinterpret_cast<char*>(slab) + kHeader;
  slab->_End = reinterpret_cast<char*>(slab) + bytes;
  slab->_Previous = slab->_Next = nullptr;
  slab->_Listed = false;
  LinkFront(slab);
  return slab;
}

void QorNepTableArena::DropSlab(Slab* iSlab) {
  Unlink(iSlab);
  const int c = iSlab->_Class;
  const std::size_t bytes = SlabBytes(c);
  if (_SpareBytes + bytes <= kSpareBytes) {
    iSlab->_Next = _Spare[c];
    _Spare[c] = iSlab;
    _SpareBytes += bytes;
    return;
  }
  Release(iSlab);
}

void QorNepTableArena::ReleaseSpares() {
  for (int c = 0; c < kNbClasses; ++c)
    while (Slab* spare = _Spare[c]) {
      _Spare[c] = spare->_Next;
      Release(spare);
    }
  _SpareBytes = 0;
}

#if defined(QORNEP_TABLES_CHECKED)

void* QorNepTableArena::Take(std::size_t iBytes) { return std::malloc(iBytes ? iBytes : 1); }

void QorNepTableArena::Give(void* iBlock, std::size_t) { std::free(iBlock); }

#else

void* QorNepTableArena::Take(std::size_t iBytes) {
  if (iBytes > ClassBytes(kNbClasses - 1)) {
    const std::size_t bytes = RoundToPages(iBytes);
    void* block = MapAligned(bytes, kPage);
    if (block) _SystemBytes += bytes;
    return block;
  }
  const int c = ClassOf(iBytes);
  Slab* slab = _Partial[c];
  if (!slab && !(slab = NewSlab(c))) return nullptr;
  void* block = nullptr;
  if (slab->_Free) {
    block = slab->_Free;
    slab->_Free = *static_cast<void**>(block);
  } else {
    block = slab->_Cursor;
    slab->_Cursor += ClassBytes(c);
  }
  ++slab->_Live;
  // A slab without room leaves the list until a block comes back to it.
  if (!slab->_Free && slab->_Cursor + ClassBytes(c) > slab->_End) Unlink(slab);
  return block;
}

void QorNepTableArena::Give(void* iBlock, std::size_t iBytes) {
  if (!iBlock) return;
  if (iBytes > ClassBytes(kNbClasses - 1)) {
    const std::size_t bytes = RoundToPages(iBytes);
    Unmap(iBlock, bytes, kPage);
    _SystemBytes -= bytes;
    return;
  }
  const int c = ClassOf(iBytes);
  Slab* slab = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(iBlock) &
                                       ~static_cast<std::uintptr_t>(SlabBytes(c) - 1));
  *static_cast<void**>(iBlock) = slab->_Free;
  slab->_Free = iBlock;
  if (--slab->_Live == 0) {
    DropSlab(slab);
    return;
  }
  LinkFront(slab);
}

#endif
