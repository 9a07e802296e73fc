#ifndef QORNEPLIST_H
#define QORNEPLIST_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_set>
#include <vector>

// A growable list of pointers it does not own, numbered from 1. Null entries
// are allowed (a mesh's own lists keep a null where a cell was removed).
// Out-of-range reads answer null and out-of-range writes go to a scratch slot,
// so a caller's mistake never touches memory it does not own.
template <class T>
class QorNepPtrList {
public:
  QorNepPtrList() = default;
  QorNepPtrList(const QorNepPtrList& iOther) : _Items(iOther._Items) {}
  QorNepPtrList& operator=(const QorNepPtrList& iOther) {
    if (this != &iOther) {
      _Items = iOther._Items;
    }
    return *this;
  }
  virtual ~QorNepPtrList() = default;

  int Size() const { return static_cast<int>(_Items.size()); }

  T*& operator[](int iPosition) {
    if (iPosition < 1 || iPosition > Size()) {
      _Scratch = nullptr;
      return _Scratch;
    }
    return _Items[static_cast<std::size_t>(iPosition - 1)];
  }
  T* operator[](int iPosition) const {
    if (iPosition < 1 || iPosition > Size()) return nullptr;
    return _Items[static_cast<std::size_t>(iPosition - 1)];
  }

  int Append(T* iItem) {
    _Items.push_back(iItem);
    return Size();
  }

  // Inserts so that the item takes 1-based position iPosition; positions
  // beyond the end append.
  int InsertAt(int iPosition, T* iItem) {
    if (iPosition < 1) iPosition = 1;
    if (iPosition > Size()) return Append(iItem);
    _Items.insert(_Items.begin() + (iPosition - 1), iItem);
    return Size();
  }

  // 1-based position of the first occurrence at or after iFrom, 0 if absent.
  int Locate(const T* iItem, int iFrom = 1) const {
    if (iFrom < 1) iFrom = 1;
    for (int i = iFrom; i <= Size(); ++i)
      if (_Items[static_cast<std::size_t>(i - 1)] == iItem) return i;
    return 0;
  }

  int RemovePosition(int iPosition) {
    if (iPosition < 1 || iPosition > Size()) return 0;
    _Items.erase(_Items.begin() + (iPosition - 1));
    return 1;
  }

  // Removes the first occurrence; 1 when something was removed.
  int RemoveValue(const T* iItem) {
    const int position = Locate(iItem);
    return position ? RemovePosition(position) : 0;
  }

  // Keeps the first occurrence of every item, the survivors in their order.
  int RemoveDuplicates() {
    const std::size_t before = _Items.size();
    if (before < 2) return 0;
    std::size_t kept = 0;
    if (before <= 16) {
      for (std::size_t i = 0; i < before; ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < kept && !seen; ++j) seen = _Items[j] == _Items[i];
        if (!seen) _Items[kept++] = _Items[i];
      }
    } else {
      std::unordered_set<T*> seen;
      seen.reserve(before);
      for (std::size_t i = 0; i < before; ++i)
        if (seen.insert(_Items[i]).second) _Items[kept++] = _Items[i];
    }
    _Items.resize(kept);
    return static_cast<int>(before - kept);
  }

  // Drops the null entries, keeping the order of the others.
  int RemoveNulls() {
    const std::size_t before = _Items.size();
    T** items = _Items.data();
    std::size_t kept = static_cast<std::size_t>(std::find(items, items + before, nullptr) - items);
    // Entries between null ones move as whole runs.
    for (std::size_t read = kept; read < before;) {
      while (read < before && !items[read]) ++read;
      const std::size_t run = static_cast<std::size_t>(std::find(items + read, items + before, nullptr) - items) - read;
      if (run) std::memmove(items + kept, items + read, run * sizeof(T*));
      kept += run;
      read += run;
    }
    _Items.resize(kept);
    return static_cast<int>(before - kept);
  }

  // Empties the list. iFreeMemory non-zero also gives the storage back.
  void RemoveAll(int iFreeMemory = 0) {
    _Items.clear();
    if (iFreeMemory) _Items.shrink_to_fit();
  }

  void Reserve(int iCount) {
    if (iCount > 0) _Items.reserve(static_cast<std::size_t>(iCount));
  }

  // Raw access for loops; null when empty.
  T* const* GetData() const { return _Items.empty() ? nullptr : _Items.data(); }

private:
  std::vector<T*> _Items;
  T* _Scratch = nullptr;
};

class QorNepMesh;
class QorNepCell;
class QorNepFace;
class QorNepEdge;
class QorNepVertex;
class QorNepAttributes;

class QorListPtrQorNepFace : public QorNepPtrList<QorNepFace> {};
class QorListPtrQorNepEdge : public QorNepPtrList<QorNepEdge> {};
class QorListPtrQorNepVertex : public QorNepPtrList<QorNepVertex> {};
class QorListPtrQorNepMesh : public QorNepPtrList<QorNepMesh> {};
class QorListPtrQorNepCell : public QorNepPtrList<QorNepCell> {};
class QorListPtrQorNepAttributes : public QorNepPtrList<QorNepAttributes> {};

#endif
