#ifndef QORTAVQUADFACEJOURNALITEM_H
#define QORTAVQUADFACEJOURNALITEM_H

#include "QorRawColl.h"
#include "QorRawCollQorULONG32.h"
#include "QorTavAncestorFace.h"
#include "QorTavFaceJournalItem.h"
#include "QorTavOperatorsExport.h"

// An object of the host application; the library only keeps its address.
class QorGeometry;
class QorTavQuadFaceJournalItem;

// A new quadrangle journal item whose lists and flag are copies of iSource's
// (an empty item when iSource is null), with no reference yet; null when
// memory ran short.
QORTAVOPERATORS_API QorTavQuadFaceJournalItem* QorTavCreateQuadFaceJournalItem(QorTavQuadFaceJournalItem* iSource);

// Journal item of a quadrangle that an operator created: its ancestor faces,
// its ancestor edges and its parent objects (never owned). Hangs under
// "QorTavFaceJournalItem" with key 0 (see QorTavFaceJournalItem).
class QORTAVOPERATORS_API QorTavQuadFaceJournalItem : public QorTavFaceJournalItem {
public:
  // Copies the lists and the flag of iSource; empty when iSource is null.
  explicit QorTavQuadFaceJournalItem(QorTavQuadFaceJournalItem* iSource);
  QorTavQuadFaceJournalItem(QorTavQuadFaceJournalItem& iOther);

  QorTavQuadFaceJournalItem* CastToQuadFaceJournalItem() override;

  // Appends an ancestor face. 1 when stored, 0 when memory ran short.
  int AddAncestorFaceTag(const QorTavAncestorFace& iAncestor);
  // Gives the ancestor faces in the caller's list and returns their number.
  // When the copy cannot be made the list is emptied and 0 is returned.
  int GetAncestorFacesTags(QorListValQorTavAncestorFace& oAncestors);

  // Appends one ancestor edge as the pair of its vertices' tags (as
  // QorNepEdge::GetVerticesTags gives them). 1 when stored, 0 when memory
  // ran short (nothing is stored).
  int AddAncestorEdge(unsigned int iTag1, unsigned int iTag2);
  // True when at least one ancestor edge is stored.
  bool HasAncestorEdge() const;
  // Gives the tags, two per ancestor edge, and returns the number of edges;
  // as GetAncestorFacesTags when the copy fails.
  int GetAncestorEdges(QorRawCollQorULONG32& oTags);

  // Appends a parent object; a null one is ignored. 1 when stored, else 0.
  int AddParentObject(QorGeometry* iParent);
  // Gives the parents (as QorGeometry*) and returns their number; as
  // GetAncestorFacesTags when the copy fails.
  int GetParentsObjects(QorRawCollPV& oParents);

protected:
  ~QorTavQuadFaceJournalItem() override;

private:
  friend QorTavQuadFaceJournalItem* QorTavCreateQuadFaceJournalItem(QorTavQuadFaceJournalItem* iSource);

  QorListValQorTavAncestorFace _AncestorFaces;
  QorRawCollQorULONG32 _AncestorEdges;  // two vertex tags per ancestor edge
  QorRawCollPV _ParentObjects;          // QorGeometry*, not owned
};

#endif
