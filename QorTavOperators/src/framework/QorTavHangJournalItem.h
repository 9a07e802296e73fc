#ifndef QORTAVHANGJOURNALITEM_H
#define QORTAVHANGJOURNALITEM_H

// Hanging a journal item on the cell it records, shared by the operators
// that fill an item before they hang it.

#include "QorNepAttributes.h"
#include "QorNepCell.h"
#include "QorNepDiag.h"

namespace QorTavInternal {

// Hangs the item on the cell once iStored says that its records went in (an
// item the cell carries already stays on it). Otherwise 50; a new item then
// has no holder, and taking and dropping a reference destroys it.
inline QorNepDiag HangJournalItem(QorNepCell* iCell, QorNepAttributes* iItem, bool iIsNew, bool iStored) {
  if (iStored && iCell->AddAttribute(iItem) == QorNepDiag::Success) return QorNepDiag::Success;
  if (iIsNew) {
    iItem->AddRef();
    iItem->Release();
  }
  return QorNepDiag::NullObject;
}

}  // namespace QorTavInternal

#endif
