/*
 * Keeps the origin of a face separately for three sub-parts, each with its own list of ancestor
 * faces and of parent objects. Callers number the sub-parts 1 to 3 while the arrays run from 0 to
 * 2, so the methods taking a number check it first and then subtract one. An ancestor can also be
 * added to all three at once. The factory returns a copy only if all six lists are complete.
 */
#include "QorTavTriFaceJournalItem.h"

#include "QorTavJournalLists.h"

#include <new>

using namespace QorTavJournalLists;

namespace {

bool IsSubPart(int iSubPart) { return iSubPart >= 1 && iSubPart <= 3; }

}  // namespace

QorTavTriFaceJournalItem::QorTavTriFaceJournalItem(QorTavTriFaceJournalItem* iSource) {
  if (!iSource) return;
  SetInheritNepProperties(iSource->GetInheritNepProperties());
  for (int i = 0; i < 3; ++i) {
    _AncestorFaces[i] = iSource->_AncestorFaces[i];
    _ParentObjects[i] = iSource->_ParentObjects[i];
  }
}

QorTavTriFaceJournalItem::QorTavTriFaceJournalItem(QorTavTriFaceJournalItem& iOther)
    : QorTavFaceJournalItem(iOther),
      _AncestorFaces{iOther._AncestorFaces[0], iOther._AncestorFaces[1], iOther._AncestorFaces[2]},
      _ParentObjects{iOther._ParentObjects[0], iOther._ParentObjects[1], iOther._ParentObjects[2]} {}

QorTavTriFaceJournalItem::~QorTavTriFaceJournalItem() {}

QorTavTriFaceJournalItem* QorTavTriFaceJournalItem::CastToTriFaceJournalItem() { return this; }

int QorTavTriFaceJournalItem::AddAncestorFaceTag(const QorTavAncestorFace& iAncestor) {
  // All three sub-parts or none: a failure takes back the appends made.
  for (int i = 0; i < 3; ++i) {
    // If the third append fails, i is 2 and the loop below removes the last entry of lists 1 and
    // 0. The failed list itself is left alone, as it gained nothing.
    if (_AncestorFaces[i].Append(iAncestor)) continue;
    while (--i >= 0) _AncestorFaces[i].RemovePosition(_AncestorFaces[i].Size());
    return 0;
  }
  return 1;
}

int QorTavTriFaceJournalItem::AddAncestorFaceTag(const QorTavAncestorFace& iAncestor, int iSubPart) {
  if (!IsSubPart(iSubPart)) return 0;
  // Sub-part 3 lands in array slot 2. A result of 0 means either a number outside 1 to 3 or a
  // failed append.
  return _AncestorFaces[iSubPart - 1].Append(iAncestor) ? 1 : 0;
}

int QorTavTriFaceJournalItem::GetAncestorFacesTags(QorListValQorTavAncestorFace& oAncestors, int iSubPart) {
  // An invalid sub-part returns before oAncestors is touched, so the caller's list keeps its
  // earlier content.
  if (!IsSubPart(iSubPart)) return 0;
  return GiveCopy(_AncestorFaces[iSubPart - 1], oAncestors);
}

int QorTavTriFaceJournalItem::AddParentObject(QorGeometry* iParent, int iSubPart) {
  if (!IsSubPart(iSubPart)) return 0;
  return AppendParent(_ParentObjects[iSubPart - 1], iParent);
}

int QorTavTriFaceJournalItem::GetParentsObjects(QorRawCollPV& oParents, int iSubPart) {
  if (!IsSubPart(iSubPart)) return 0;
  return GiveCopy(_ParentObjects[iSubPart - 1], oParents);
}

QorTavTriFaceJournalItem* QorTavCreateTriFaceJournalItem(QorTavTriFaceJournalItem* iSource) {
  QorTavTriFaceJournalItem* item = new (std::nothrow) QorTavTriFaceJournalItem(iSource);
  if (!item || !iSource) return item;
  bool full = true;
  for (int i = 0; i < 3; ++i) {
    // Once one list proves incomplete, full stays false and the && skips the remaining
    // comparisons.
    full = full && IsFullCopy(item->_AncestorFaces[i], iSource->_AncestorFaces[i]) &&
           IsFullCopy(item->_ParentObjects[i], iSource->_ParentObjects[i]);
  }
  if (full) return item;
  // Nothing holds the item yet: one reference and its release destroy it.
  item->AddRef();
  item->Release();
  return nullptr;
}
