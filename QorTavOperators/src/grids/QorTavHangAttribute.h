#ifndef QORTAVHANGATTRIBUTE_H
#define QORTAVHANGATTRIBUTE_H

#include "QorNepAttributes.h"
#include "QorNepCell.h"
#include "QorNepDiag.h"

namespace QorTavInternal {

// Hangs a new attribute (no reference yet) on the cell. When the cell does
// not take it, for want of memory included, nothing else holds it: it is
// destroyed and the cause returned.
inline QorNepDiag HangNewAttribute(QorNepCell& ioCell, QorNepAttributes* iAttribute) noexcept {
  if (!iAttribute) return QorNepDiag::NullObject;
  QorNepDiag diag = QorNepDiag::Failed;
  try {
    diag = ioCell.AddAttribute(iAttribute);
  } catch (...) {
    diag = QorNepDiag::NullObject;
  }
  if (diag == QorNepDiag::Success) return diag;
  // The cell may have taken its reference before its list failed to grow.
  if (iAttribute->GetRefCount() == 0) iAttribute->AddRef();
  iAttribute->Release();
  return diag;
}

}  // namespace QorTavInternal

#endif
