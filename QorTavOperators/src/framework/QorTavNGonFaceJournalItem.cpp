/*
 * Keeps the origin of a face in two lists, ancestor faces and parent objects, which the Add
 * methods extend and the Get methods hand out through GiveCopy. New items come from the factory at
 * the end, which can start from an existing item. The constructor it calls has no way to report a
 * list that was copied short, so the factory compares the lists afterwards and returns either a
 * complete item or null.
 */
#include "QorTavNGonFaceJournalItem.h"

#include "QorTavJournalLists.h"

#include <new>

using namespace QorTavJournalLists;

QorTavNGonFaceJournalItem::QorTavNGonFaceJournalItem(QorTavNGonFaceJournalItem* iSource) {
  if (!iSource) return;
  SetInheritNepProperties(iSource->GetInheritNepProperties());
  _AncestorFaces = iSource->_AncestorFaces;
  _ParentObjects = iSource->_ParentObjects;
}

QorTavNGonFaceJournalItem::QorTavNGonFaceJournalItem(QorTavNGonFaceJournalItem& iOther)
    : QorTavFaceJournalItem(iOther), _AncestorFaces(iOther._AncestorFaces), _ParentObjects(iOther._ParentObjects) {}

QorTavNGonFaceJournalItem::~QorTavNGonFaceJournalItem() {}

QorTavNGonFaceJournalItem* QorTavNGonFaceJournalItem::CastToNGonFaceJournalItem() { return this; }

int QorTavNGonFaceJournalItem::AddAncestorFaceTag(const QorTavAncestorFace& iAncestor) {
  return _AncestorFaces.Append(iAncestor) ? 1 : 0;
}

int QorTavNGonFaceJournalItem::GetAncestorFacesTags(QorListValQorTavAncestorFace& oAncestors) {
  return GiveCopy(_AncestorFaces, oAncestors);
}

int QorTavNGonFaceJournalItem::AddParentObject(QorGeometry* iParent) {
  return AppendParent(_ParentObjects, iParent);
}

int QorTavNGonFaceJournalItem::GetParentsObjects(QorRawCollPV& oParents) {
  return GiveCopy(_ParentObjects, oParents);
}

QorTavNGonFaceJournalItem* QorTavCreateNGonFaceJournalItem(QorTavNGonFaceJournalItem* iSource) {
  QorTavNGonFaceJournalItem* item = new (std::nothrow) QorTavNGonFaceJournalItem(iSource);
  // A null source leaves nothing to compare, so the empty item is already complete; this exit also
  // keeps the checks below from dereferencing null.
  if (!item || !iSource) return item;
  if (IsFullCopy(item->_AncestorFaces, iSource->_AncestorFaces) &&
      IsFullCopy(item->_ParentObjects, iSource->_ParentObjects))
    return item;
  // Nothing holds the item yet: one reference and its release destroy it.
  item->AddRef();
  item->Release();
  return nullptr;
}
