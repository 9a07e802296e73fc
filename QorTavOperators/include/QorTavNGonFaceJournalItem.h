#ifndef QORTAVNGONFACEJOURNALITEM_H
#define QORTAVNGONFACEJOURNALITEM_H

#include "QorRawColl.h"
#include "QorTavAncestorFace.h"
#include "QorTavFaceJournalItem.h"
#include "QorTavOperatorsExport.h"

// An object of the host application; the library only keeps its address.
class QorGeometry;
class QorTavNGonFaceJournalItem;

// A new n-gon journal item whose lists and flag are copies of iSource's (an
// empty item when iSource is null), with no reference yet; null when memory
// ran short.
QORTAVOPERATORS_API QorTavNGonFaceJournalItem* QorTavCreateNGonFaceJournalItem(QorTavNGonFaceJournalItem* iSource);

// Journal item of a face of more than four sides that an operator created:
// its ancestor faces and its parent objects (never owned). Hangs under
// "QorTavFaceJournalItem" with key 0 (see QorTavFaceJournalItem).
class QORTAVOPERATORS_API QorTavNGonFaceJournalItem : public QorTavFaceJournalItem {
public:
  // Copies the lists and the flag of iSource; empty when iSource is null.
  explicit QorTavNGonFaceJournalItem(QorTavNGonFaceJournalItem* iSource);
  QorTavNGonFaceJournalItem(QorTavNGonFaceJournalItem& iOther);

  QorTavNGonFaceJournalItem* CastToNGonFaceJournalItem() override;

  // Appends an ancestor face. 1 when stored, 0 when memory ran short.
  int AddAncestorFaceTag(const QorTavAncestorFace& iAncestor);
  // Gives the ancestor faces in the caller's list and returns their number.
  // When the copy cannot be made the list is emptied and 0 is returned.
  int GetAncestorFacesTags(QorListValQorTavAncestorFace& oAncestors);

  // Appends a parent object; a null one is ignored. 1 when stored, else 0.
  int AddParentObject(QorGeometry* iParent);
  // Gives the parents (as QorGeometry*) and returns their number; as
  // GetAncestorFacesTags when the copy fails.
  int GetParentsObjects(QorRawCollPV& oParents);

protected:
  ~QorTavNGonFaceJournalItem() override;

private:
  friend QorTavNGonFaceJournalItem* QorTavCreateNGonFaceJournalItem(QorTavNGonFaceJournalItem* iSource);

  QorListValQorTavAncestorFace _AncestorFaces;
  QorRawCollPV _ParentObjects;  // QorGeometry*, not owned
};

#endif
