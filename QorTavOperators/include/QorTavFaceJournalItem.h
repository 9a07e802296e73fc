#ifndef QORTAVFACEJOURNALITEM_H
#define QORTAVFACEJOURNALITEM_H

#include "QorNepAttributes.h"
#include "QorTavOperatorsExport.h"

class QorTavQuadFaceJournalItem;
class QorTavTriFaceJournalItem;
class QorTavNGonFaceJournalItem;

// Base of the journal items of faces that an operator created, one kind per
// shape of the new face: quadrangle, triangle, n-gon. Only the kinds can be
// instantiated.
//
// Every kind hangs on the face as an attribute under the identifier named
// "QorTavFaceJournalItem" with key 0: a host finds the item with
// QorNepCell::GetAttribute on an identifier that it builds from that name,
// then asks the casts which kind it is.
//
// Reference counted like every attribute: it starts with no reference, the
// cell that carries it takes one (QorNepCell::AddAttribute) and the last
// Release destroys it; the destructors are therefore protected.
//
// Virtual operations in slot order: those of QorNepAttributes (AddRef,
// Release, destructor), then the three casts.
class QORTAVOPERATORS_API QorTavFaceJournalItem : public QorNepAttributes {
public:
  // This item as that kind, or null; the base answers null to all three and
  // each kind answers itself to its own.
  virtual QorTavQuadFaceJournalItem* CastToQuadFaceJournalItem();
  virtual QorTavTriFaceJournalItem* CastToTriFaceJournalItem();
  virtual QorTavNGonFaceJournalItem* CastToNGonFaceJournalItem();

  // A new item of the same kind as iSource with copies of its lists and
  // flag, with no reference yet. Null for a null source, for a source of
  // none of the three kinds and when memory ran short.
  static QorTavFaceJournalItem* Duplicate(QorTavFaceJournalItem* iSource);

  // Stored for the host; the library does not use it. 0 by default.
  void SetInheritNepProperties(unsigned char iInherit);
  unsigned char GetInheritNepProperties() const;

protected:
  QorTavFaceJournalItem();
  // Copies the flag; the copy is a new attribute, with no reference.
  QorTavFaceJournalItem(QorTavFaceJournalItem& iOther);
  ~QorTavFaceJournalItem() override;

private:
  unsigned char _InheritNepProperties;
};

#endif
