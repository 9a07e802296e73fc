#ifndef QORTAVVALUELIST_H
#define QORTAVVALUELIST_H

#include "QorCollecRoot.h"
#include "QorRawColl.h"

#include <new>

// A 1-based list of values of type T. Each element is a copy held in a heap
// block of its own, and a QorRawCollPV holds the blocks' addresses in list
// order, so an element keeps its address while others are added or removed.
// The list owns its blocks: every operation that drops an element frees its
// block.
//
// T must be default constructible and copyable without throwing.
//
// Conventions of the raw arrays (QorRawColl.h): Append and InsertAt return
// the new size, 0 when the position is bad or memory is short (the list is
// then unchanged); RemovePosition returns 1 when an element was removed, 0 on
// a bad position; operator[] outside 1..Size() gives a spare element, reset
// to T() at each such access, so a stray read or write touches no element.
// A copy that cannot get its memory is empty; an assignment that cannot get
// it leaves the target unchanged.
//
// The named value lists of the library derive from an instance of this
// template and add nothing (QorListValQorTavAncestorFace).
template <class T>
class QorTavValueList {
public:
  QorTavValueList() : _Blocks(0) {}
  explicit QorTavValueList(int iCapacity) : _Blocks(iCapacity) {}
  // The second argument is accepted for compatibility and ignored.
  QorTavValueList(int iCapacity, int) : _Blocks(iCapacity) {}

  QorTavValueList(const QorTavValueList& iOther) : _Blocks(0) {
    if (!CopyElementsOf(iOther)) FreeBlocks(QorCollec::FreeMemory);
  }

  QorTavValueList& operator=(const QorTavValueList& iOther) {
    if (&iOther == this) return *this;
    // The copies are made first, so that a shortage of memory leaves this
    // list as it was.
    QorTavValueList copy(iOther);
    if (copy.Size() != iOther.Size()) return *this;
    FreeBlocks(QorCollec::KeepMemory);
    _Blocks.Swap(copy._Blocks);
    return *this;
  }

  ~QorTavValueList() { FreeBlocks(QorCollec::FreeMemory); }

  int Size() const { return _Blocks.Size(); }

  T& operator[](int iPosition) {
    if (iPosition < 1 || iPosition > Size()) return Spare();
    return *static_cast<T*>(_Blocks[iPosition]);
  }
  const T& operator[](int iPosition) const {
    if (iPosition < 1 || iPosition > Size()) return Spare();
    return *static_cast<const T*>(_Blocks[iPosition]);
  }

  int Append(const T& iValue) { return InsertAt(Size() + 1, iValue); }

  // Appends a copy of every element of iOther, which may be this list: the
  // elements present at the call are appended once. All or nothing.
  int Append(const QorTavValueList& iOther) {
    const int count = iOther.Size();
    const int initialSize = Size();
    if (count == 0) return initialSize;
    if (!_Blocks.Reserve(initialSize + count)) return 0;
    for (int i = 1; i <= count; ++i) {
      T* block = new (std::nothrow) T(iOther[i]);
      if (!block) {
        while (Size() > initialSize) RemovePosition(Size());
        return 0;
      }
      if (!_Blocks.Append(block)) {  // not expected: the room is reserved
        delete block;
        while (Size() > initialSize) RemovePosition(Size());
        return 0;
      }
    }
    return Size();
  }

  // iPosition in 1..Size()+1; the element at iPosition and the later ones
  // move up by one.
  int InsertAt(int iPosition, const T& iValue) {
    if (iPosition < 1 || iPosition > Size() + 1) return 0;
    T* block = new (std::nothrow) T(iValue);
    if (!block) return 0;
    const int newSize = _Blocks.InsertAt(iPosition, block);
    if (newSize == 0) delete block;
    return newSize;
  }

  int RemovePosition(int iPosition) {
    if (iPosition < 1 || iPosition > Size()) return 0;
    delete static_cast<T*>(_Blocks[iPosition]);
    return _Blocks.RemovePosition(iPosition);
  }

  void RemoveAll(QorCollec::MemoryHandling iMode = QorCollec::KeepMemory) { FreeBlocks(iMode); }

private:
  // The pointer array, with the one service the list needs beyond
  // QorRawCollPV: exchanging storage, so that assignment can commit a
  // finished copy without allocating.
  class Blocks : public QorRawCollPV {
  public:
    explicit Blocks(int iCapacity) : QorRawCollPV(iCapacity) {}
    void Swap(Blocks& ioOther) {
      void* data = _Data;
      _Data = ioOther._Data;
      ioOther._Data = data;
      int value = _Count;
      _Count = ioOther._Count;
      ioOther._Count = value;
      value = _Capacity;
      _Capacity = ioOther._Capacity;
      ioOther._Capacity = value;
    }
  };

  // 1 when every element of iOther was appended, 0 when memory ran short
  // (the elements already appended stay and are the caller's to free).
  int CopyElementsOf(const QorTavValueList& iOther) {
    const int count = iOther.Size();
    if (count == 0) return 1;
    if (!_Blocks.Reserve(count)) return 0;
    for (int i = 1; i <= count; ++i) {
      T* block = new (std::nothrow) T(iOther[i]);
      if (!block) return 0;
      if (!_Blocks.Append(block)) {
        delete block;
        return 0;
      }
    }
    return 1;
  }

  // From the last block to the first, then the pointer array itself.
  void FreeBlocks(QorCollec::MemoryHandling iMode) {
    for (int i = _Blocks.Size(); i >= 1; --i) delete static_cast<T*>(_Blocks[i]);
    _Blocks.RemoveAll(iMode);
  }

  T& Spare() const {
    _Spare = T();
    return _Spare;
  }

  Blocks _Blocks;
  mutable T _Spare;
};

#endif
