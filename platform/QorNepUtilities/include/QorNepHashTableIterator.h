#ifndef QORNEPHASHTABLEITERATOR_H
#define QORNEPHASHTABLEITERATOR_H

#include "QorNepUtilitiesExport.h"

class QorNepHashTableCore;

// Walk over the entries of a pointer hash table, ALWAYS in insertion order:
//
//   QorNepHashTableIterator* it = table.GetIterator();   // may be null
//   if (it) {
//     for (it->Begin(); !it->IsEnd(); ++(*it)) { void* key; it->GetCurrent(key); ... }
//     it->Release();
//   }
//
// An empty table is at its end right after Begin. Entries inserted during
// the walk are reached by it; entries removed during the walk are skipped;
// associated values changed during the walk are seen with their new value.
// The iterator stays safe when its table dies first: it is then at its end.
// Release ends the iterator's life; it is the only way to free it.
class QORNEPUTILITIES_API QorNepHashTableBaseIterator {
public:
  QorNepHashTableBaseIterator(const QorNepHashTableBaseIterator&) = delete;
  QorNepHashTableBaseIterator& operator=(const QorNepHashTableBaseIterator&) = delete;

  // To the first entry.
  void Begin();
  // 1 past the last entry, 0 otherwise.
  int IsEnd() const;
  // To the next entry; nothing at the end.
  void operator++();
  void Release();

protected:
  explicit QorNepHashTableBaseIterator(QorNepHashTableCore* iCore);
  virtual ~QorNepHashTableBaseIterator();

  // The current entry's key and value; 0 (and nulls) at the end.
  int GetCurrentEntry(void*& oKey, void*& oAssoc) const;

private:
  QorNepHashTableCore* _Core;  // one reference held; null for a table never filled
  int _Index;                  // index into the core's entries
};

// Iterator of QorNepHashTable.
class QORNEPUTILITIES_API QorNepHashTableIterator : public QorNepHashTableBaseIterator {
public:
  // The current key; null at the end.
  void GetCurrent(void*& oKey) const;

private:
  friend class QorNepHashTable;
  explicit QorNepHashTableIterator(QorNepHashTableCore* iCore);
  ~QorNepHashTableIterator() override;
};

// Iterator of QorNepHashTableWithAssoc.
class QORNEPUTILITIES_API QorNepHashTableWithAssocIterator : public QorNepHashTableBaseIterator {
public:
  // The current key and its value as it is now; nulls at the end.
  void GetCurrent(void*& oKey, void*& oAssoc) const;

private:
  friend class QorNepHashTableWithAssoc;
  explicit QorNepHashTableWithAssocIterator(QorNepHashTableCore* iCore);
  ~QorNepHashTableWithAssocIterator() override;
};

#endif
