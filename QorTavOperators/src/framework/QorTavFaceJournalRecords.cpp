#include "framework/QorTavFaceJournalRecords.h"

#include "QorNepFace.h"
#include "QorTavAncestorFace.h"
#include "QorTavNGonFaceJournalItem.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTavTriFaceJournalItem.h"

namespace {

// The item with its ancestors, hung on the face. An item that is not hung
// has no holder: taking and dropping a reference destroys it. (The triangle
// kind records each ancestor for its three daughters.)
template <class Item>
QorNepDiag HangItem(QorNepFace* iFace, Item* iItem, const unsigned int* iTags, int iNbTags) {
  if (!iItem) return QorNepDiag::NullObject;
  bool stored = true;
  for (int i = 0; i < iNbTags && stored; ++i) stored = iItem->AddAncestorFaceTag(QorTavAncestorFace(iTags[i], 0)) != 0;
  if (stored && iFace->AddAttribute(iItem) == QorNepDiag::Success) return QorNepDiag::Success;
  iItem->AddRef();
  iItem->Release();
  return QorNepDiag::NullObject;
}

}  // namespace

namespace QorTavInternal {

QorNepDiag HangNewFaceJournalItem(QorNepFace* iFace, const unsigned int* iTags, int iNbTags) {
  if (!iFace) return QorNepDiag::NullInputFace;
  switch (iFace->GetNbEdges()) {
    case 3:
      return HangItem(iFace, QorTavCreateTriFaceJournalItem(nullptr), iTags, iNbTags);
    case 4:
      return HangItem(iFace, QorTavCreateQuadFaceJournalItem(nullptr), iTags, iNbTags);
    default:
      return HangItem(iFace, QorTavCreateNGonFaceJournalItem(nullptr), iTags, iNbTags);
  }
}

}  // namespace QorTavInternal
