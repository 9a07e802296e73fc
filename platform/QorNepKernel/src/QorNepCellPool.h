#ifndef QORNEPCELLPOOL_H
#define QORNEPCELLPOOL_H

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Storage for the cells of one mesh: objects are built in place inside
// fixed blocks, so their addresses never change, and all of them are
// destroyed together with the pool (removed cells stay allocated, dead).
template <class T, unsigned long BlockSize = 1024>
class QorNepCellPool {
public:
  QorNepCellPool() = default;
  QorNepCellPool(const QorNepCellPool&) = delete;
  QorNepCellPool& operator=(const QorNepCellPool&) = delete;
  ~QorNepCellPool() { Clear(); }

  template <class... Args>
  T* Create(Args&&... iArgs) {
    if (_Used == BlockSize || _Blocks.empty()) {
      // Room for the block's entry first: a failure leaves nothing behind.
      try {
        if (_Blocks.size() == _Blocks.capacity()) _Blocks.reserve(2 * _Blocks.size() + 4);
      } catch (...) {
        return nullptr;
      }
      Block* block = new (std::nothrow) Block;
      if (!block) return nullptr;
      _Blocks.emplace_back(block);
      _Used = 0;
    }
    void* where = _Blocks.back()->_Storage + _Used * sizeof(T);
    T* cell = ::new (where) T(std::forward<Args>(iArgs)...);
    ++_Used;
    return cell;
  }

  template <class F>
  void ForEach(F&& iFunction) {
    for (std::size_t b = 0; b < _Blocks.size(); ++b) {
      const std::size_t count = (b + 1 == _Blocks.size()) ? _Used : BlockSize;
      for (std::size_t i = 0; i < count; ++i)
        iFunction(reinterpret_cast<T*>(_Blocks[b]->_Storage + i * sizeof(T)));
    }
  }

  // Destroys every object; the caller calls it from a context that may run
  // the objects' private destructors.
  template <class D>
  void DestroyAll(D&& iDestroy) {
    ForEach(iDestroy);
    _Blocks.clear();
    _Used = 0;
  }

  std::size_t Count() const {
    return _Blocks.empty() ? 0 : (_Blocks.size() - 1) * BlockSize + _Used;
  }

private:
  void Clear() {
    // Objects must have been destroyed through DestroyAll already.
    _Blocks.clear();
    _Used = 0;
  }
  struct Block {
    alignas(T) unsigned char _Storage[sizeof(T) * BlockSize];
  };
  std::vector<std::unique_ptr<Block>> _Blocks;
  std::size_t _Used = 0;
};

#endif
