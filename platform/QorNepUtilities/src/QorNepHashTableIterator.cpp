/*
 * Walks the core's entry vector by index, holding a reference that keeps the core alive and an
 * iterator count that stops it from squeezing out dead entries, which would shift the indices. The
 * stored index may point at an entry that has since died, so each method first moves on to the
 * next live one. The derived classes only choose what to hand out.
 */
#include "QorNepHashTableIterator.h"

#include "QorNepHashTableCore.h"

QorNepHashTableBaseIterator::QorNepHashTableBaseIterator(QorNepHashTableCore* iCore) : _Core(iCore), _Index(0) {
  if (_Core) {
    _Core->AddReference();
    _Core->AddIterator();
    _Index = _Core->NextLive(0);
  }
}

QorNepHashTableBaseIterator::~QorNepHashTableBaseIterator() {
  if (_Core) {
    // The count must drop before Release, which may delete the core.
    _Core->RemoveIterator();
    _Core->Release();
  }
}

void QorNepHashTableBaseIterator::Begin() {
  if (_Core) _Index = _Core->NextLive(0);
}

int QorNepHashTableBaseIterator::IsEnd() const {
  // Re-checked at each call: entries may have been removed or added since the
  // last step.
  return !_Core || _Core->NextLive(_Index) >= _Core->GetNbEntries();
}

void QorNepHashTableBaseIterator::operator++() {
  if (!_Core) return;
  int current = _Core->NextLive(_Index);
  // At the end the index stays put, so an entry appended later is still reached: after 3 entries
  // the index is 3, exactly where a fourth goes.
  if (current < _Core->GetNbEntries()) _Index = _Core->NextLive(current + 1);
}

void QorNepHashTableBaseIterator::Release() { delete this; }

int QorNepHashTableBaseIterator::GetCurrentEntry(void*& oKey, void*& oAssoc) const {
  oKey = oAssoc = nullptr;
  if (!_Core) return 0;
  int current = _Core->NextLive(_Index);
  if (current >= _Core->GetNbEntries()) return 0;
  // The reference is used at once and not kept, since a later Insert may move the entries with
  // realloc.
  const QorNepHashTableCore::Entry& entry = _Core->GetEntry(current);
  oKey = entry._Key;
  oAssoc = entry._Assoc;
  return 1;
}

QorNepHashTableIterator::QorNepHashTableIterator(QorNepHashTableCore* iCore) : QorNepHashTableBaseIterator(iCore) {}
QorNepHashTableIterator::~QorNepHashTableIterator() = default;

void QorNepHashTableIterator::GetCurrent(void*& oKey) const {
  void* assoc = nullptr;
  GetCurrentEntry(oKey, assoc);
}

QorNepHashTableWithAssocIterator::QorNepHashTableWithAssocIterator(QorNepHashTableCore* iCore)
    : QorNepHashTableBaseIterator(iCore) {}
QorNepHashTableWithAssocIterator::~QorNepHashTableWithAssocIterator() = default;

void QorNepHashTableWithAssocIterator::GetCurrent(void*& oKey, void*& oAssoc) const {
  GetCurrentEntry(oKey, oAssoc);
}
