#ifndef QORTAVTRIFACEJOURNALITEM_H
#define QORTAVTRIFACEJOURNALITEM_H

#include "QorRawColl.h"
#include "QorTavAncestorFace.h"
#include "QorTavFaceJournalItem.h"
#include "QorTavOperatorsExport.h"

// An object of the host application; the library only keeps its address.
class QorGeometry;
class QorTavTriFaceJournalItem;

// A new triangle journal item whose lists and flag are copies of iSource's
// (an empty item when iSource is null), with no reference yet; null when
// memory ran short.
QORTAVOPERATORS_API QorTavTriFaceJournalItem* QorTavCreateTriFaceJournalItem(QorTavTriFaceJournalItem* iSource);

// Journal item of a triangle that an operator created. The subdivision
// treats a triangle as three daughter quadrangles, sub-parts 1 to 3, and the
// item keeps ancestor faces and parent objects (never owned) per sub-part.
// Hangs under "QorTavFaceJournalItem" with key 0 (see QorTavFaceJournalItem).
class QORTAVOPERATORS_API QorTavTriFaceJournalItem : public QorTavFaceJournalItem {
public:
  // Copies the lists and the flag of iSource; empty when iSource is null.
  explicit QorTavTriFaceJournalItem(QorTavTriFaceJournalItem* iSource);
  QorTavTriFaceJournalItem(QorTavTriFaceJournalItem& iOther);

  QorTavTriFaceJournalItem* CastToTriFaceJournalItem() override;

  // Appends the ancestor to the lists of all three sub-parts. 1 when stored,
  // 0 when memory ran short (no list changes).
  int AddAncestorFaceTag(const QorTavAncestorFace& iAncestor);
  // Appends the ancestor to the list of sub-part iSubPart (1..3); another
  // index is ignored. 1 when stored, else 0.
  int AddAncestorFaceTag(const QorTavAncestorFace& iAncestor, int iSubPart);
  // Gives the ancestors of sub-part iSubPart (1..3) in the caller's list and
  // returns their number; 0 for another index, the list then untouched.
  // When the copy cannot be made the list is emptied and 0 is returned.
  int GetAncestorFacesTags(QorListValQorTavAncestorFace& oAncestors, int iSubPart);

  // Appends a parent object to sub-part iSubPart (1..3); a null parent or
  // another index is ignored. 1 when stored, else 0.
  int AddParentObject(QorGeometry* iParent, int iSubPart);
  // Gives the parents (as QorGeometry*) of sub-part iSubPart (1..3) and
  // returns their number; as GetAncestorFacesTags otherwise.
  int GetParentsObjects(QorRawCollPV& oParents, int iSubPart);

protected:
  ~QorTavTriFaceJournalItem() override;

private:
  friend QorTavTriFaceJournalItem* QorTavCreateTriFaceJournalItem(QorTavTriFaceJournalItem* iSource);

  // Index 0 holds sub-part 1.
  QorListValQorTavAncestorFace _AncestorFaces[3];
  QorRawCollPV _ParentObjects[3];  // QorGeometry*, not owned
};

#endif
