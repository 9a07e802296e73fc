#ifndef QORNEPCELLPOOL_H
#define QORNEPCELLPOOL_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

class QorNepMeshImpl;

// Storage for the cells of one mesh. Cells are built in place in pages of
// kPageBytes, aligned to that size, so their addresses never change and
// every cell finds the page it lives in from its own address. The page
// starts with a header naming the mesh and the creation number of its first
// cell: a cell stores neither, yet knows its mesh and its creation order
// (cells of one kind are numbered 0, 1, 2, ... as they are created, and
// never reused, since removed cells stay allocated, dead, until the pool is
// destroyed).
struct QorNepCellPage {
  static constexpr std::size_t kPageBytes = 4096;

  QorNepMeshImpl* _Mesh;
  std::size_t _FirstNumber;

  static const QorNepCellPage* Of(const void* iCell) {
    return reinterpret_cast<const QorNepCellPage*>(reinterpret_cast<std::uintptr_t>(iCell) &
                                                   ~static_cast<std::uintptr_t>(kPageBytes - 1));
  }
};

template <class T>
class QorNepCellPool {
public:
  static constexpr std::size_t kPageBytes = QorNepCellPage::kPageBytes;
  // The header takes the place of at most one cell's alignment step.
  static constexpr std::size_t kHeaderBytes = (sizeof(QorNepCellPage) + alignof(T) - 1) / alignof(T) * alignof(T);
  static constexpr std::size_t kPerPage = (kPageBytes - kHeaderBytes) / sizeof(T);
  static_assert(kPerPage >= 8, "cells too large for a page");
  // A block holds several pages; blocks double up to this many pages, so
  // that a small mesh stays small and a large one makes few allocations.
  static constexpr std::size_t kLargestBlock = 256;

  explicit QorNepCellPool(QorNepMeshImpl* iMesh) : _Mesh(iMesh) {}
  QorNepCellPool(const QorNepCellPool&) = delete;
  QorNepCellPool& operator=(const QorNepCellPool&) = delete;
  ~QorNepCellPool() { Clear(); }

  // The new cell, or null (nothing changed) when memory runs out.
  template <class... Args>
  T* Create(Args&&... iArgs) {
    if (_Used == kPerPage || _Pages.empty()) {
      if (!NextPage()) return nullptr;
    }
    unsigned char* page = _Pages.back();
    T* cell = ::new (page + kHeaderBytes + _Used * sizeof(T)) T(std::forward<Args>(iArgs)...);
    ++_Used;
    return cell;
  }

  // The creation number of a cell of this pool.
  static std::size_t NumberOf(const T* iCell) {
    const QorNepCellPage* page = QorNepCellPage::Of(iCell);
    const std::size_t offset = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(iCell) -
                                                        reinterpret_cast<const unsigned char*>(page)) -
                               kHeaderBytes;
    return page->_FirstNumber + offset / sizeof(T);
  }

  // The cell of a creation number below Count().
  T* At(std::size_t iNumber) const {
    return reinterpret_cast<T*>(_Pages[iNumber / kPerPage] + kHeaderBytes + (iNumber % kPerPage) * sizeof(T));
  }

  template <class F>
  void ForEach(F&& iFunction) {
    for (std::size_t p = 0; p < _Pages.size(); ++p) {
      const std::size_t count = (p + 1 == _Pages.size()) ? _Used : kPerPage;
      for (std::size_t i = 0; i < count; ++i)
        iFunction(reinterpret_cast<T*>(_Pages[p] + kHeaderBytes + i * sizeof(T)));
    }
  }

  // Destroys every object; the caller calls it from a context that may run
  // the objects' private destructors.
  template <class D>
  void DestroyAll(D&& iDestroy) {
    ForEach(iDestroy);
    Clear();
  }

  std::size_t Count() const { return _Pages.empty() ? 0 : (_Pages.size() - 1) * kPerPage + _Used; }

private:
  bool NextPage() {
    // Room for the page's entry first: a failure leaves nothing behind.
    try {
      if (_Pages.size() == _Pages.capacity()) _Pages.reserve(2 * _Pages.size() + 16);
    } catch (...) {
      return false;
    }
    if (_FreePages == 0) {
      const std::size_t pages = _Blocks.empty() ? 1 : std::min(kLargestBlock, 2 * _LastBlockPages);
      try {
        if (_Blocks.size() == _Blocks.capacity()) _Blocks.reserve(2 * _Blocks.size() + 8);
      } catch (...) {
        return false;
      }
      void* block = ::operator new(pages * kPageBytes, std::align_val_t(kPageBytes), std::nothrow);
      if (!block) return false;
      _Blocks.push_back(block);
      _LastBlockPages = pages;
      _FreePages = pages;
    }
    unsigned char* page =
        static_cast<unsigned char*>(_Blocks.back()) + (_LastBlockPages - _FreePages) * kPageBytes;
    --_FreePages;
    QorNepCellPage* header = ::new (page) QorNepCellPage;
    header->_Mesh = _Mesh;
    header->_FirstNumber = _Pages.size() * kPerPage;
    _Pages.push_back(page);
    _Used = 0;
    return true;
  }

  void Clear() {
    // Objects must have been destroyed through DestroyAll already.
    for (void* block : _Blocks) ::operator delete(block, std::align_val_t(kPageBytes));
    _Blocks.clear();
    _Pages.clear();
    _Used = 0;
    _FreePages = 0;
    _LastBlockPages = 0;
  }

  QorNepMeshImpl* _Mesh;
  std::vector<void*> _Blocks;
  std::vector<unsigned char*> _Pages;
  std::size_t _Used = 0;            // cells in the last page
  std::size_t _FreePages = 0;       // pages of the last block not handed out yet
  std::size_t _LastBlockPages = 0;  // pages of the last block
};

// Small arrays of cell pointers for the cells of one mesh (a vertex's edges,
// the sides of a face of five or more sides). Capacities are powers of two;
// freed arrays wait in a list per capacity for the next request of that
// size, and all storage goes with the arena. Taken from slabs, they carry
// no allocator header each.
class QorNepPointerArena {
public:
  // Arrays of more pointers than this come straight from the heap.
  static constexpr int kLargestClass = 12;  // 4096 pointers

  QorNepPointerArena() = default;
  QorNepPointerArena(const QorNepPointerArena&) = delete;
  QorNepPointerArena& operator=(const QorNepPointerArena&) = delete;
  ~QorNepPointerArena() {
    for (void* slab : _Slabs) std::free(slab);
  }

  // The class whose capacity holds iCount pointers (capacity 1 << class).
  static int ClassFor(int iCount) {
    int c = 0;
    while ((1 << c) < iCount) ++c;
    return c;
  }
  static int Capacity(int iClass) { return 1 << iClass; }

  // An array of capacity 1 << iClass, or null when memory runs out.
  void** Take(int iClass) {
    if (iClass > kLargestClass) return static_cast<void**>(std::malloc(sizeof(void*) * (std::size_t(1) << iClass)));
    if (void** free = _Free[iClass]) {
      _Free[iClass] = static_cast<void**>(free[0]);
      return free;
    }
    const std::size_t bytes = sizeof(void*) << iClass;
    if (_SlabLeft < bytes) {
      try {
        if (_Slabs.size() == _Slabs.capacity()) _Slabs.reserve(2 * _Slabs.size() + 8);
      } catch (...) {
        return nullptr;
      }
      // Slabs grow with the mesh, from 1 kB to 64 kB.
      std::size_t size = _Slabs.empty() ? 1024 : std::min<std::size_t>(65536, 2 * _LastSlab);
      if (size < bytes) size = bytes;
      void* slab = std::malloc(size);
      if (!slab) return nullptr;
      _Slabs.push_back(slab);
      _LastSlab = size;
      _SlabCursor = static_cast<unsigned char*>(slab);
      _SlabLeft = size;
    }
    void** array = reinterpret_cast<void**>(_SlabCursor);
    _SlabCursor += bytes;
    _SlabLeft -= bytes;
    return array;
  }

  void Give(void** iArray, int iClass) {
    if (!iArray) return;
    if (iClass > kLargestClass) {
      std::free(iArray);
      return;
    }
    iArray[0] = _Free[iClass];
    _Free[iClass] = iArray;
  }

private:
  std::vector<void*> _Slabs;
  unsigned char* _SlabCursor = nullptr;
  std::size_t _SlabLeft = 0;
  std::size_t _LastSlab = 0;
  void** _Free[kLargestClass + 1] = {};
};

#endif
