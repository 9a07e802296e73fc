#ifndef QORNEPHASHTABLEWITHASSOC_H
#define QORNEPHASHTABLEWITHASSOC_H

#include "QorNepHashTableIterator.h"
#include "QorNepUtilitiesExport.h"

class QorNepHashTableCore;

// A map from untyped pointers to untyped pointers (the table owns neither),
// kept in insertion order. Null keys and null values are allowed: GetAssoc
// tells an absent key from a key whose value is null. Each operation takes
// expected constant time. The size given at construction is a hint, never a
// limit. Nothing throws.
//
// GetElem reads the entries by 1-based position in insertion order; positions
// stay valid while entries are appended. After a removal the later entries
// move down one position (the first GetElem after removals squeezes the
// storage once, a linear step).
class QORNEPUTILITIES_API QorNepHashTableWithAssoc {
public:
  QorNepHashTableWithAssoc();
  explicit QorNepHashTableWithAssoc(int iSize);
  // A copy holds the same entries in the same order; one that cannot get its
  // memory is empty.
  QorNepHashTableWithAssoc(const QorNepHashTableWithAssoc& iOther);
  // When the memory cannot be had the target is left unchanged.
  QorNepHashTableWithAssoc& operator=(const QorNepHashTableWithAssoc& iOther);
  ~QorNepHashTableWithAssoc();

  // 1 when added; 0 when the key is already present (its entry keeps its
  // value and its place: use ModifyAssoc to change the value); -1 when the
  // memory cannot be had (nothing added).
  int Insert(void* iKey, void* iAssoc);
  int Contains(void* iKey) const;
  // 1 and the key's value in oAssoc when present; 0 and null when absent.
  int GetAssoc(void* iKey, void*& oAssoc) const;
  // Replaces the value of a present key: 1. An absent key gives 0 and is NOT
  // inserted. A walk in progress sees the new value.
  int ModifyAssoc(void* iKey, void* iAssoc);
  // The entry at 1-based iPosition in insertion order: 1 with its key and
  // value; 0 with nulls outside 1..GetNbElements().
  int GetElem(int iPosition, void*& oKey, void*& oAssoc) const;
  // 1 when removed, 0 when absent. The others keep their order.
  int Remove(void* iKey);
  void RemoveAll();
  int GetNbElements() const;

  // A new iterator, to be Released by the caller; null when the memory cannot
  // be had.
  QorNepHashTableWithAssocIterator* GetIterator() const;

private:
  int MakeCore() const;

  // Null until first needed; made on demand by const GetIterator too.
  mutable QorNepHashTableCore* _Core;
  int _SizeHint;
};

#endif
