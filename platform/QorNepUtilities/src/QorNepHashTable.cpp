/*
 * Forwards each operation to a reference-counted core that holds the keys in insertion order. The
 * core is made by the first Insert or GetIterator; until then lookups, removals and counts answer
 * 0 without allocating. Copying clones the core, so two tables never share one, while iterators do
 * share their table's.
 */
#include "QorNepHashTable.h"

#include <new>

#include "QorNepHashTableCore.h"

QorNepHashTable::QorNepHashTable() : _Core(nullptr), _SizeHint(0) {}

QorNepHashTable::QorNepHashTable(int iSize) : _Core(nullptr), _SizeHint(iSize > 0 ? iSize : 0) {}

QorNepHashTable::QorNepHashTable(const QorNepHashTable& iOther)
    : _Core(iOther._Core ? iOther._Core->Clone() : nullptr), _SizeHint(iOther._SizeHint) {}

QorNepHashTable& QorNepHashTable::operator=(const QorNepHashTable& iOther) {
  if (this == &iOther) return *this;
  QorNepHashTableCore* core = nullptr;
  if (iOther._Core) {
    // Cloned before the old core is let go, so a failure can still return with this table intact.
    core = iOther._Core->Clone();
    if (!core) return *this;
  }
  // A live iterator keeps the old core alive and walks it to its end.
  if (_Core) _Core->ReleaseByOwner();
  _Core = core;
  _SizeHint = iOther._SizeHint;
  return *this;
}

QorNepHashTable::~QorNepHashTable() {
  if (_Core) _Core->ReleaseByOwner();
}

int QorNepHashTable::MakeCore() const {
  if (!_Core) _Core = QorNepHashTableCore::Create(_SizeHint);
  return _Core != nullptr;
}

// The core stores key and value pairs; a set has no value, so null fills that field.
int QorNepHashTable::Insert(void* iKey) { return MakeCore() ? _Core->Insert(iKey, nullptr) : -1; }

int QorNepHashTable::Contains(void* iKey) const { return _Core && _Core->Find(iKey) >= 0; }

int QorNepHashTable::Remove(void* iKey) { return _Core ? _Core->Remove(iKey) : 0; }

void QorNepHashTable::RemoveAll() {
  if (_Core) _Core->RemoveAll();
}

int QorNepHashTable::GetNbElements() const { return _Core ? _Core->GetNbLive() : 0; }

QorNepHashTableIterator* QorNepHashTable::GetIterator() const {
  // The iterator shares the core, so a table never filled gets one now.
  if (!MakeCore()) return nullptr;
  return new (std::nothrow) QorNepHashTableIterator(_Core);
}
