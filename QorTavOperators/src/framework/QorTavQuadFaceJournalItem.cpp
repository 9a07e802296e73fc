/*
 * Keeps the origin of a face in three lists: ancestor faces, ancestor edges and parent objects.
 * Edges have no record type of their own; an edge is a pair of vertex tags in a flat list of
 * integers, so code touching that list must keep its length even. The factory at the end builds an
 * item, optionally from a source, and gives it out only when all three lists were copied in full.
 */
#include "QorTavQuadFaceJournalItem.h"

#include "QorTavJournalLists.h"

#include <new>

using namespace QorTavJournalLists;

QorTavQuadFaceJournalItem::QorTavQuadFaceJournalItem(QorTavQuadFaceJournalItem* iSource) {
  // Without a source the item keeps its default state, with the three lists empty.
  if (!iSource) return;
  SetInheritNepProperties(iSource->GetInheritNepProperties());
  _AncestorFaces = iSource->_AncestorFaces;
  _AncestorEdges = iSource->_AncestorEdges;
  _ParentObjects = iSource->_ParentObjects;
}

QorTavQuadFaceJournalItem::QorTavQuadFaceJournalItem(QorTavQuadFaceJournalItem& iOther)
    : QorTavFaceJournalItem(iOther),
      _AncestorFaces(iOther._AncestorFaces),
      _AncestorEdges(iOther._AncestorEdges),
      _ParentObjects(iOther._ParentObjects) {}

QorTavQuadFaceJournalItem::~QorTavQuadFaceJournalItem() {}

QorTavQuadFaceJournalItem* QorTavQuadFaceJournalItem::CastToQuadFaceJournalItem() { return this; }

int QorTavQuadFaceJournalItem::AddAncestorFaceTag(const QorTavAncestorFace& iAncestor) {
  return _AncestorFaces.Append(iAncestor) ? 1 : 0;
}

int QorTavQuadFaceJournalItem::GetAncestorFacesTags(QorListValQorTavAncestorFace& oAncestors) {
  return GiveCopy(_AncestorFaces, oAncestors);
}

int QorTavQuadFaceJournalItem::AddAncestorEdge(unsigned int iTag1, unsigned int iTag2) {
  // Both tags go in through one helper call, since a lone tag would shift every later pair.
  return AppendTagPair(_AncestorEdges, iTag1, iTag2);
}

bool QorTavQuadFaceJournalItem::HasAncestorEdge() const { return _AncestorEdges.Size() > 0; }

int QorTavQuadFaceJournalItem::GetAncestorEdges(QorRawCollQorULONG32& oTags) {
  // Callers get a number of edges while the list holds tags, two per edge: a count of 6 tags is
  // returned as 3.
  return GiveCopy(_AncestorEdges, oTags) / 2;
}

int QorTavQuadFaceJournalItem::AddParentObject(QorGeometry* iParent) {
  return AppendParent(_ParentObjects, iParent);
}

int QorTavQuadFaceJournalItem::GetParentsObjects(QorRawCollPV& oParents) {
  return GiveCopy(_ParentObjects, oParents);
}

QorTavQuadFaceJournalItem* QorTavCreateQuadFaceJournalItem(QorTavQuadFaceJournalItem* iSource) {
  QorTavQuadFaceJournalItem* item = new (std::nothrow) QorTavQuadFaceJournalItem(iSource);
  // With no source there is nothing to verify, and the comparisons below would dereference null.
  if (!item || !iSource) return item;
  if (IsFullCopy(item->_AncestorFaces, iSource->_AncestorFaces) &&
      IsFullCopy(item->_AncestorEdges, iSource->_AncestorEdges) &&
      IsFullCopy(item->_ParentObjects, iSource->_ParentObjects))
    return item;
  // Nothing holds the item yet: one reference and its release destroy it.
  item->AddRef();
  item->Release();
  return nullptr;
}
