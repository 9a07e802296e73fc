/*
 * Maps pointers to pointers by forwarding to a reference-counted core, which is made by the first
 * Insert or GetIterator. Without a core, the other calls treat the table as empty. Lookups by key
 * go through Find, which yields an entry index used at once to read or overwrite the value;
 * lookups by position go through GetAtPosition. Copies clone the core, and iterators share it.
 */
#include "QorNepHashTableWithAssoc.h"

#include <new>

#include "QorNepHashTableCore.h"

QorNepHashTableWithAssoc::QorNepHashTableWithAssoc() : _Core(nullptr), _SizeHint(0) {}

QorNepHashTableWithAssoc::QorNepHashTableWithAssoc(int iSize) : _Core(nullptr), _SizeHint(iSize > 0 ? iSize : 0) {}

QorNepHashTableWithAssoc::QorNepHashTableWithAssoc(const QorNepHashTableWithAssoc& iOther)
    : _Core(iOther._Core ? iOther._Core->Clone() : nullptr), _SizeHint(iOther._SizeHint) {}

QorNepHashTableWithAssoc& QorNepHashTableWithAssoc::operator=(const QorNepHashTableWithAssoc& iOther) {
  if (this == &iOther) return *this;
  QorNepHashTableCore* core = nullptr;
  if (iOther._Core) {
    // The clone comes first because releasing the old core cannot be undone if memory runs out.
    core = iOther._Core->Clone();
    if (!core) return *this;
  }
  // A live iterator keeps the old core alive and walks it to its end.
  if (_Core) _Core->ReleaseByOwner();
  _Core = core;
  _SizeHint = iOther._SizeHint;
  return *this;
}

QorNepHashTableWithAssoc::~QorNepHashTableWithAssoc() {
  if (_Core) _Core->ReleaseByOwner();
}

int QorNepHashTableWithAssoc::MakeCore() const {
  if (!_Core) _Core = QorNepHashTableCore::Create(_SizeHint);
  return _Core != nullptr;
}

int QorNepHashTableWithAssoc::Insert(void* iKey, void* iAssoc) {
  return MakeCore() ? _Core->Insert(iKey, iAssoc) : -1;
}

int QorNepHashTableWithAssoc::Contains(void* iKey) const { return _Core && _Core->Find(iKey) >= 0; }

int QorNepHashTableWithAssoc::GetAssoc(void* iKey, void*& oAssoc) const {
  // Cleared up front so that an absent key leaves null; only the return value tells it from a key
  // stored with null.
  oAssoc = nullptr;
  int index = _Core ? _Core->Find(iKey) : -1;
  if (index < 0) return 0;
  oAssoc = _Core->GetEntry(index)._Assoc;
  return 1;
}

int QorNepHashTableWithAssoc::ModifyAssoc(void* iKey, void* iAssoc) {
  int index = _Core ? _Core->Find(iKey) : -1;
  if (index < 0) return 0;
  // Overwriting in place is enough: the slot index depends on the key alone, and the entry keeps
  // its position.
  _Core->GetEntry(index)._Assoc = iAssoc;
  return 1;
}

int QorNepHashTableWithAssoc::GetElem(int iPosition, void*& oKey, void*& oAssoc) const {
  oKey = oAssoc = nullptr;
  // Though this method is const, the call may compact the core when no iterator is alive. After
  // inserting A, B, C and removing B, position 2 yields C either way; with an iterator alive, the
  // live entries are counted instead.
  const QorNepHashTableCore::Entry* entry = _Core ? _Core->GetAtPosition(iPosition) : nullptr;
  if (!entry) return 0;
  oKey = entry->_Key;
  oAssoc = entry->_Assoc;
  return 1;
}

int QorNepHashTableWithAssoc::Remove(void* iKey) { return _Core ? _Core->Remove(iKey) : 0; }

void QorNepHashTableWithAssoc::RemoveAll() {
  if (_Core) _Core->RemoveAll();
}

int QorNepHashTableWithAssoc::GetNbElements() const { return _Core ? _Core->GetNbLive() : 0; }

QorNepHashTableWithAssocIterator* QorNepHashTableWithAssoc::GetIterator() const {
  // The iterator shares the core, so a table never filled gets one now.
  if (!MakeCore()) return nullptr;
  // The iterator takes its own reference when constructed, so a failed allocation leaves the
  // core's counts unchanged.
  return new (std::nothrow) QorNepHashTableWithAssocIterator(_Core);
}
