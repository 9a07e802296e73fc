#ifndef QORNEPLIST_H
#define QORNEPLIST_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

// The list may be compiled into a host built without exceptions: there its
// guards against a failed allocation reduce to plain blocks.
#if defined(__cpp_exceptions) || defined(__EXCEPTIONS) || defined(_CPPUNWIND)
#define QORNEP_LIST_TRY try
#define QORNEP_LIST_CATCH catch (...)
#else
#define QORNEP_LIST_TRY if (true)
#define QORNEP_LIST_CATCH else
#endif

// A growable list of pointers it does not own, numbered from 1. Null entries
// are allowed (a mesh's own lists keep a null where a cell was removed).
// Out-of-range reads answer null and out-of-range writes go to a scratch slot,
// so a caller's mistake never touches memory it does not own.
//
// The list's owner may also drop null entries lazily (see the owner's
// operations at the end): they leave the count, the order and the positions
// at once, but the entries after them stay where they are in storage until
// an edit that moves entries anyway (insertion, removal by position,
// duplicates or nulls removed, raw access) or until the dropped entries
// outnumber the others. Meanwhile a read by position finds its entry through
// a count of the dropped entries kept per range of storage, in logarithmic
// time, or at once when it follows the previous read. Dropping a few nulls
// from a long list so costs what they cost, not the list.
//
// Lists are many (every vertex's turning order holds two): a list holds its
// entries and a count, and the bookkeeping of dropped entries only while it
// has some.
template <class T>
class QorNepPtrList {
public:
  QorNepPtrList() = default;
  QorNepPtrList(const QorNepPtrList& iOther) {
    iOther.Settle();
    _Items = iOther._Items;
  }
  QorNepPtrList& operator=(const QorNepPtrList& iOther) {
    if (this != &iOther) {
      iOther.Settle();
      _Items = iOther._Items;
      _Dropped = 0;
      ForgetIndex();
      ForgetPendingNulls();
    }
    return *this;
  }
  virtual ~QorNepPtrList() { delete _Lazy; }

  int Size() const { return SlotCount() - _Dropped; }

  T*& operator[](int iPosition) {
    const int slot = SlotOfPosition(iPosition);
    if (!slot) {
      static thread_local T* scratch;
      scratch = nullptr;
      return scratch;
    }
    return _Items[static_cast<std::size_t>(slot - 1)];
  }
  T* operator[](int iPosition) const {
    const int slot = SlotOfPosition(iPosition);
    return slot ? _Items[static_cast<std::size_t>(slot - 1)] : nullptr;
  }

  // Returns the new item's position, the count.
  int Append(T* iItem) {
    _Items.push_back(iItem);
    if (_Lazy && _Lazy->_IndexValid) GrowIndex();
    return Size();
  }

  // Inserts so that the item takes 1-based position iPosition; positions
  // beyond the end append.
  int InsertAt(int iPosition, T* iItem) {
    Settle();
    if (iPosition < 1) iPosition = 1;
    if (iPosition > Size()) return Append(iItem);
    ForgetPendingNulls();
    _Items.insert(_Items.begin() + (iPosition - 1), iItem);
    return Size();
  }

  // 1-based position of the first occurrence at or after iFrom, 0 if absent.
  int Locate(const T* iItem, int iFrom = 1) const {
    Settle();
    if (iFrom < 1) iFrom = 1;
    for (int i = iFrom; i <= Size(); ++i)
      if (_Items[static_cast<std::size_t>(i - 1)] == iItem) return i;
    return 0;
  }

  int RemovePosition(int iPosition) {
    Settle();
    if (iPosition < 1 || iPosition > Size()) return 0;
    ForgetPendingNulls();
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
    Settle();
    const std::size_t before = _Items.size();
    if (before < 2) return 0;
    ForgetPendingNulls();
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
    const int before = Size();
    Compact(true);
    return before - Size();
  }

  // Empties the list. iFreeMemory non-zero also gives the storage back.
  void RemoveAll(int iFreeMemory = 0) {
    _Items.clear();
    _Dropped = 0;
    ForgetIndex();
    ForgetPendingNulls();
    _PendingComplete = true;
    if (iFreeMemory) {
      _Items.shrink_to_fit();
      delete _Lazy;
      _Lazy = nullptr;
    }
  }

  // Room for iExtra more appends that then allocate nothing; false, the list
  // unchanged, when memory runs out.
  bool MakeRoom(int iExtra) noexcept {
    const std::size_t needed = _Items.size() + static_cast<std::size_t>(iExtra > 0 ? iExtra : 0);
    if (needed <= _Items.capacity()) return true;
    QORNEP_LIST_TRY {
      _Items.reserve(std::max(needed, 2 * _Items.capacity()));
    } QORNEP_LIST_CATCH {
      return false;
    }
    return true;
  }

  void Reserve(int iCount) {
    if (iCount > 0) _Items.reserve(static_cast<std::size_t>(iCount) + static_cast<std::size_t>(_Dropped));
  }

  // Raw access for loops; null when empty.
  T* const* GetData() const {
    Settle();
    return _Items.empty() ? nullptr : _Items.data();
  }

  // Moves the entries that follow dropped ones into place now.
  void Settle() const {
    if (_Dropped) Compact(false);
  }

  // ---- The owner's operations ---------------------------------------------
  // Slots number the storage from 1 and count the dropped entries still in
  // place: a slot keeps its number until the list next settles, however many
  // nulls are dropped meanwhile, and appending never renumbers slots.

  int SlotCount() const { return static_cast<int>(_Items.size()); }
  // The entry in a slot; null for a null entry, a dropped one, or a slot out
  // of range.
  T* SlotAt(int iSlot) const {
    if (iSlot < 1 || iSlot > SlotCount()) return nullptr;
    T* item = _Items[static_cast<std::size_t>(iSlot - 1)];
    return item == DroppedMark() ? nullptr : item;
  }
  // The slot of a position; 0 out of range. A read next to the previous one
  // steps from it; any other walks down the index.
  int SlotOfPosition(int iPosition) const { return SlotOfPositionImpl(iPosition); }
  // The position of the entry in a slot that is not dropped.
  int PositionOfSlot(int iSlot) const {
    if (iSlot < 1 || iSlot > SlotCount()) return 0;
    if (!_Dropped) return iSlot;
    return iSlot - DroppedUpTo(iSlot);
  }
  // Puts a null entry in a slot and notes it for DropNoted.
  void ClearSlot(int iSlot) {
    if (iSlot < 1 || iSlot > SlotCount()) return;
    T*& item = _Items[static_cast<std::size_t>(iSlot - 1)];
    if (item == DroppedMark()) return;
    item = nullptr;
    if (!_PendingComplete) return;
    Lazy* lazy = MakeLazy();
    if (!lazy) {
      ForgetPendingNulls();
      return;
    }
    QORNEP_LIST_TRY {
      lazy->_PendingNulls.push_back(iSlot);
    } QORNEP_LIST_CATCH {
      // Without the note the next DropNoted looks at the whole list.
      ForgetPendingNulls();
    }
  }
  // Drops every null entry noted by ClearSlot since the list last moved its
  // entries or since the last DropNoted. When the list then does not hold
  // exactly iExpectedSize entries (nulls put there some other way), every
  // null entry is removed at once instead. True when the entries moved
  // (their slots are then their positions).
  bool DropNoted(int iExpectedSize) {
    if (_PendingComplete && _Lazy) {
      for (const int slot : _Lazy->_PendingNulls) {
        if (slot < 1 || slot > SlotCount()) continue;
        T*& item = _Items[static_cast<std::size_t>(slot - 1)];
        if (item) continue;
        item = DroppedMark();
        ++_Dropped;
        if (_Lazy->_IndexValid) AddToIndex(slot);
      }
    }
    if (_Lazy) {
      _Lazy->_PendingNulls.clear();
      _Lazy->_CursorPosition = 0;
    }
    _PendingComplete = true;
    if (Size() != iExpectedSize) {
      Compact(true);
      return true;
    }
    if (_Dropped > Size()) {
      Compact(false);  // paid for by the drops since the last move
      return true;
    }
    return false;
  }

private:
  // Marks a dropped entry. Never a valid address of a T (the types kept
  // here are all more strictly aligned) and never read through; the same
  // value in every library, unlike the address of a static.
  static T* DroppedMark() { return reinterpret_cast<T*>(static_cast<std::uintptr_t>(1)); }

  // The bookkeeping of dropped entries: the slots ClearSlot nulled, the
  // count of dropped slots per range of storage and the last read.
  struct Lazy {
    std::vector<int> _PendingNulls;  // slots that ClearSlot nulled
    std::vector<int> _Index;         // dropped slots per range (Fenwick tree)
    bool _IndexValid = false;
    int _CursorPosition = 0;  // the last position read, 0 for none
    int _CursorSlot = 0;      // its slot
  };
  // Null when memory runs out: callers then do without.
  Lazy* MakeLazy() const {
    if (!_Lazy) _Lazy = new (std::nothrow) Lazy;
    return _Lazy;
  }

  void ForgetPendingNulls() const {
    if (_Lazy) _Lazy->_PendingNulls.clear();
    _PendingComplete = false;
  }
  void ForgetIndex() const {
    if (!_Lazy) return;
    _Lazy->_Index.clear();
    _Lazy->_IndexValid = false;
    _Lazy->_CursorPosition = 0;
  }

  // Squeezes out the dropped entries (and the null ones too with iNulls),
  // keeping the order. The slots of the null entries kept are noted again,
  // as far as the notes' storage goes, so that they can still be dropped
  // cheaply. Allocates nothing.
  void Compact(bool iNulls) const {
    T** items = _Items.data();
    const std::size_t size = _Items.size();
    std::vector<int>* notes = _Lazy ? &_Lazy->_PendingNulls : nullptr;
    const std::size_t room = notes ? notes->capacity() : 0;
    if (notes) notes->clear();
    _PendingComplete = true;
    std::size_t kept = 0;
    for (std::size_t read = 0; read < size; ++read) {
      T* item = items[read];
      if (item == DroppedMark() || (!item && iNulls)) continue;
      if (!item) {
        if (notes && notes->size() < room)
          notes->push_back(static_cast<int>(kept) + 1);
        else
          _PendingComplete = false;
      }
      items[kept++] = item;
    }
    _Items.resize(kept);
    _Dropped = 0;
    ForgetIndex();
  }

  // The index is a Fenwick tree over the slots: entry i counts the dropped
  // slots in (i - lowbit(i), i]. Built when first needed, kept up to date by
  // the drops and appends, forgotten when the entries move.
  static int LowBit(int i) { return i & -i; }
  bool EnsureIndex() const {
    Lazy* lazy = MakeLazy();
    if (!lazy) return false;
    if (lazy->_IndexValid) return true;
    std::vector<int>& index = lazy->_Index;
    const int n = SlotCount();
    QORNEP_LIST_TRY {
      index.assign(static_cast<std::size_t>(n) + 1, 0);
    } QORNEP_LIST_CATCH {
      index.clear();
      return false;
    }
    for (int i = 1; i <= n; ++i) {
      if (_Items[static_cast<std::size_t>(i - 1)] == DroppedMark()) ++index[static_cast<std::size_t>(i)];
      const int up = i + LowBit(i);
      if (up <= n) index[static_cast<std::size_t>(up)] += index[static_cast<std::size_t>(i)];
    }
    lazy->_IndexValid = true;
    return true;
  }
  void AddToIndex(int iSlot) const {
    std::vector<int>& index = _Lazy->_Index;
    for (int i = iSlot; i <= SlotCount(); i += LowBit(i)) ++index[static_cast<std::size_t>(i)];
  }
  int IndexPrefix(int iSlot) const {
    const std::vector<int>& index = _Lazy->_Index;
    int sum = 0;
    for (int i = iSlot; i > 0; i -= LowBit(i)) sum += index[static_cast<std::size_t>(i)];
    return sum;
  }
  // Slot n was just appended (never dropped): its entry covers the slots
  // before it in its range.
  void GrowIndex() {
    const int n = SlotCount();
    QORNEP_LIST_TRY {
      _Lazy->_Index.push_back(IndexPrefix(n - 1) - IndexPrefix(n - LowBit(n)));
    } QORNEP_LIST_CATCH {
      ForgetIndex();
    }
  }
  // The dropped slots among 1..iSlot.
  int DroppedUpTo(int iSlot) const {
    if (EnsureIndex()) return IndexPrefix(iSlot);
    int count = 0;
    for (int i = 1; i <= iSlot; ++i) count += _Items[static_cast<std::size_t>(i - 1)] == DroppedMark();
    return count;
  }

  int SlotOfPositionImpl(int iPosition) const {
    if (iPosition < 1 || iPosition > Size()) return 0;
    if (!_Dropped) return iPosition;
    // A neighbour of the last read is looked for a few slots away from it;
    // past a long run of dropped entries the index answers.
    constexpr int kShortWalk = 16;
    int slot = 0;
    const int cursorPosition = _Lazy ? _Lazy->_CursorPosition : 0;
    const int cursorSlot = _Lazy ? _Lazy->_CursorSlot : 0;
    if (cursorPosition > 0 && iPosition == cursorPosition) {
      slot = cursorSlot;
    } else if (cursorPosition > 0 && (iPosition == cursorPosition + 1 || iPosition == cursorPosition - 1)) {
      const int step = iPosition > cursorPosition ? 1 : -1;
      slot = cursorSlot + step;
      for (int walked = 0; slot && _Items[static_cast<std::size_t>(slot - 1)] == DroppedMark(); slot += step)
        if (++walked > kShortWalk) {
          slot = 0;
          break;
        }
    }
    if (!slot && EnsureIndex()) {
      // The largest slot holding fewer than iPosition live entries, plus one.
      const int n = SlotCount();
      int step = 1;
      while (step * 2 <= n) step *= 2;
      int base = 0, wanted = iPosition;
      const std::vector<int>& index = _Lazy->_Index;
      for (; step > 0; step /= 2) {
        const int next = base + step;
        if (next > n) continue;
        const int live = step - index[static_cast<std::size_t>(next)];
        if (live < wanted) {
          base = next;
          wanted -= live;
        }
      }
      slot = base + 1;
    } else if (!slot) {
      // No room for the index: count from the start.
      for (int live = 0; live < iPosition;)
        if (_Items[static_cast<std::size_t>(slot++)] != DroppedMark()) ++live;
    }
    if (_Lazy) {
      _Lazy->_CursorPosition = iPosition;
      _Lazy->_CursorSlot = slot;
    }
    return slot;
  }

  mutable std::vector<T*> _Items;
  mutable int _Dropped = 0;              // entries marked dropped, still in place
  mutable bool _PendingComplete = true;  // the notes hold every slot ClearSlot nulled
  mutable Lazy* _Lazy = nullptr;         // owned; made when entries are first dropped or noted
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
