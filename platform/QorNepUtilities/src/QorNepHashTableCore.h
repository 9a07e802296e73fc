#ifndef QORNEPHASHTABLECORE_H
#define QORNEPHASHTABLECORE_H

// The engine shared by QorNepHashTable and QorNepHashTableWithAssoc.
//
// Entries (key, associated value) sit in a vector in insertion order; an
// open-addressing index maps each key to its entry. Removal only marks the
// entry dead (a tombstone) and its index slot freed, so that positions of the
// other entries, and any walk in progress, are undisturbed; dead entries are
// squeezed out later, never while an iterator is alive.
//
// The core is reference counted: the owning table holds one reference and each
// live iterator another, so an iterator that outlives its table stays safe
// (the table empties the core when it dies, and the iterator finds its end).
//
// Every allocation is non-throwing; failures come back as return values.
class QorNepHashTableCore {
public:
  struct Entry {
    void* _Key;
    void* _Assoc;
    int _Live;
  };

  // Null when the memory cannot be had. The size is a hint.
  static QorNepHashTableCore* Create(int iSizeHint);
  // A compacted copy with one reference; null when the memory cannot be had.
  QorNepHashTableCore* Clone() const;

  void AddReference() { ++_NbReferences; }
  void Release();
  // The owning table lets go: live iterators keep the core, emptied, and find
  // their end.
  void ReleaseByOwner();
  void AddIterator() { ++_NbIterators; }
  void RemoveIterator() { --_NbIterators; }

  // 1 when added, 0 when the key is present (its entry is left untouched),
  // -1 when the storage cannot grow.
  int Insert(void* iKey, void* iAssoc);
  // Index of the live entry of iKey, -1 when absent.
  int Find(void* iKey) const;
  // 1 when removed, 0 when absent.
  int Remove(void* iKey);
  void RemoveAll();
  int GetNbLive() const { return _NbLive; }

  // Live entry at 1-based position iPosition in insertion order, or null.
  const Entry* GetAtPosition(int iPosition);

  // Walk support: first live index at or after iIndex; GetNbEntries() when
  // none.
  int NextLive(int iIndex) const;
  int GetNbEntries() const { return _NbEntries; }
  Entry& GetEntry(int iIndex) { return _Entries[iIndex]; }

private:
  QorNepHashTableCore() = default;
  ~QorNepHashTableCore();
  QorNepHashTableCore(const QorNepHashTableCore&) = delete;
  QorNepHashTableCore& operator=(const QorNepHashTableCore&) = delete;

  int ReserveEntries(int iCapacity);
  int Rebuild(int iNbSlots);
  void Compact();
  int SlotOfKey(void* iKey) const;

  Entry* _Entries = nullptr;  // _NbEntries used out of _Capacity, dead ones included
  int _NbEntries = 0;
  int _Capacity = 0;
  int _NbLive = 0;
  int* _Slots = nullptr;      // -1 empty, -2 freed, else an entry index
  int _NbSlots = 0;           // 0 or a power of two
  int _NbUsedSlots = 0;       // entries indexed plus freed slots
  int _NbReferences = 1;
  int _NbIterators = 0;
};

#endif
