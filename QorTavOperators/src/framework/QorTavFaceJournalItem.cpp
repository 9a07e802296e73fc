/*
 * Common base of the triangle, quad and n-gon face journal items, holding the inheritance flag and
 * the identifier they share. The kind is found through virtual-style casts: the base answers null
 * to all three, and a kind answers for itself. Duplicate relies on this to pick the matching
 * factory.
 */
#include "QorTavFaceJournalItem.h"

#include "QorTavAttributeIds.h"
#include "QorTavNGonFaceJournalItem.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTavTriFaceJournalItem.h"

// Every kind of face item is built by the base constructors below, so every
// kind hangs under this one identifier.
QORTAV_ATTRIBUTE_ID(QorTavFaceJournalItem)

QorTavFaceJournalItem::QorTavFaceJournalItem()
    : QorNepAttributes(QorTavFaceJournalItemId, nullptr), _InheritNepProperties(0) {}

// The base part is built anew under the shared identifier; only the flag is taken from the other
// item.
QorTavFaceJournalItem::QorTavFaceJournalItem(QorTavFaceJournalItem& iOther)
    : QorNepAttributes(QorTavFaceJournalItemId, nullptr), _InheritNepProperties(iOther._InheritNepProperties) {}

QorTavFaceJournalItem::~QorTavFaceJournalItem() {}

QorTavQuadFaceJournalItem* QorTavFaceJournalItem::CastToQuadFaceJournalItem() { return nullptr; }

QorTavTriFaceJournalItem* QorTavFaceJournalItem::CastToTriFaceJournalItem() { return nullptr; }

QorTavNGonFaceJournalItem* QorTavFaceJournalItem::CastToNGonFaceJournalItem() { return nullptr; }

// Null comes back for a null source, for an item that answers to none of the three casts, and when
// the chosen factory returns null.
QorTavFaceJournalItem* QorTavFaceJournalItem::Duplicate(QorTavFaceJournalItem* iSource) {
  if (!iSource) return nullptr;
  if (QorTavQuadFaceJournalItem* quad = iSource->CastToQuadFaceJournalItem())
    return QorTavCreateQuadFaceJournalItem(quad);
  if (QorTavTriFaceJournalItem* tri = iSource->CastToTriFaceJournalItem()) return QorTavCreateTriFaceJournalItem(tri);
  if (QorTavNGonFaceJournalItem* ngon = iSource->CastToNGonFaceJournalItem())
    return QorTavCreateNGonFaceJournalItem(ngon);
  return nullptr;
}

void QorTavFaceJournalItem::SetInheritNepProperties(unsigned char iInherit) { _InheritNepProperties = iInherit; }

unsigned char QorTavFaceJournalItem::GetInheritNepProperties() const { return _InheritNepProperties; }
