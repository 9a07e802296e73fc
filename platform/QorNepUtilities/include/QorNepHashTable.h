#ifndef QORNEPHASHTABLE_H
#define QORNEPHASHTABLE_H

#include "QorNepHashTableIterator.h"
#include "QorNepUtilitiesExport.h"

class QorNepHashTableCore;

// A set of untyped pointers (the table never owns them), kept in insertion
// order. Any pointer may be a key, null included. Each operation takes
// expected constant time. The size given at construction is a hint, never a
// limit. Nothing throws: when memory runs out, Insert reports it and the
// table stays as it was.
class QORNEPUTILITIES_API QorNepHashTable {
public:
  QorNepHashTable();
  explicit QorNepHashTable(int iSize);
  // A copy holds the same keys in the same order; one that cannot get its
  // memory is empty.
  QorNepHashTable(const QorNepHashTable& iOther);
  // When the memory cannot be had the target is left unchanged.
  QorNepHashTable& operator=(const QorNepHashTable& iOther);
  ~QorNepHashTable();

  // 1 when added; 0 when already present (its single entry keeps its place);
  // -1 when the memory cannot be had (nothing added).
  int Insert(void* iKey);
  int Contains(void* iKey) const;
  // 1 when removed, 0 when absent. The others keep their order.
  int Remove(void* iKey);
  void RemoveAll();
  int GetNbElements() const;

  // A new iterator, to be Released by the caller; null when the memory cannot
  // be had.
  QorNepHashTableIterator* GetIterator() const;

private:
  int MakeCore() const;

  // Null until first needed; made on demand by const GetIterator too.
  mutable QorNepHashTableCore* _Core;
  int _SizeHint;
};

#endif
