/*
 * Journal attribute for an edge: it keeps the tag pairs of ancestor edges, the parent objects and
 * an inheritance flag. Both constructors build the base afresh under this file's identifier and
 * copy only the journal data from the source. Code that needs to know whether a copy succeeded
 * goes through the factory, because a constructor has no way to report a list that was cut short.
 */
#include "QorTavEdgeJournalItem.h"

#include "QorTavAttributeIds.h"
#include "QorTavJournalLists.h"

#include <new>

QORTAV_ATTRIBUTE_ID(QorTavEdgeJournalItem)

using namespace QorTavJournalLists;

QorTavEdgeJournalItem::QorTavEdgeJournalItem(QorTavEdgeJournalItem* iSource)
    : QorNepAttributes(QorTavEdgeJournalItemId, nullptr), _InheritNepProperties(0) {
  if (!iSource) return;
  _AncestorEdges = iSource->_AncestorEdges;
  _ParentObjects = iSource->_ParentObjects;
  _InheritNepProperties = iSource->_InheritNepProperties;
}

QorTavEdgeJournalItem::QorTavEdgeJournalItem(QorTavEdgeJournalItem& iOther)
    : QorNepAttributes(QorTavEdgeJournalItemId, nullptr),
      _AncestorEdges(iOther._AncestorEdges),
      _ParentObjects(iOther._ParentObjects),
      _InheritNepProperties(iOther._InheritNepProperties) {}

QorTavEdgeJournalItem::~QorTavEdgeJournalItem() {}

int QorTavEdgeJournalItem::AddAncestorEdge(unsigned int iTag1, unsigned int iTag2) {
  return AppendTagPair(_AncestorEdges, iTag1, iTag2);
}

bool QorTavEdgeJournalItem::HasAncestorEdge() const { return _AncestorEdges.Size() > 0; }

// Tags are stored flat, two per ancestor edge, so the count is halved: 6 tags copied out mean 3
// edges.
int QorTavEdgeJournalItem::GetAncestorEdges(QorRawCollQorULONG32& oTags) {
  return GiveCopy(_AncestorEdges, oTags) / 2;
}

int QorTavEdgeJournalItem::AddParentObject(QorGeometry* iParent) { return AppendParent(_ParentObjects, iParent); }

int QorTavEdgeJournalItem::GetParentsObjects(QorRawCollPV& oParents) { return GiveCopy(_ParentObjects, oParents); }

void QorTavEdgeJournalItem::SetInheritNepProperties(unsigned char iInherit) { _InheritNepProperties = iInherit; }

unsigned char QorTavEdgeJournalItem::GetInheritNepProperties() const { return _InheritNepProperties; }

QorTavEdgeJournalItem* QorTavCreateEdgeJournalItem(QorTavEdgeJournalItem* iSource) {
  QorTavEdgeJournalItem* item = new (std::nothrow) QorTavEdgeJournalItem(iSource);
  // Without a source the item starts empty, so there is no copy to verify.
  if (!item || !iSource) return item;
  // Both lists must have arrived whole; a partial journal is dropped and null returned, rather
  // than passing for the full history.
  if (IsFullCopy(item->_AncestorEdges, iSource->_AncestorEdges) &&
      IsFullCopy(item->_ParentObjects, iSource->_ParentObjects))
    return item;
  // Nothing holds the item yet: one reference and its release destroy it.
  item->AddRef();
  item->Release();
  return nullptr;
}
