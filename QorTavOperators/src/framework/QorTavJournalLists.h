#ifndef QORTAVJOURNALLISTS_H
#define QORTAVJOURNALLISTS_H

// The list services that every kind of journal item is made of.

#include "QorRawColl.h"
#include "QorRawCollQorULONG32.h"

class QorGeometry;

namespace QorTavJournalLists {

// Appends the two tags of an ancestor edge. Both or neither: the tags must
// stay paired for the count of edges (size / 2) to mean anything.
inline int AppendTagPair(QorRawCollQorULONG32& ioTags, unsigned int iTag1, unsigned int iTag2) {
  if (!ioTags.Reserve(ioTags.Size() + 2)) return 0;
  ioTags.Append(iTag1);
  ioTags.Append(iTag2);
  return 1;
}

inline int AppendParent(QorRawCollPV& ioParents, QorGeometry* iParent) {
  if (!iParent) return 0;
  return ioParents.Append(iParent) ? 1 : 0;
}

// Copies iSource into the caller's collection and returns the number of
// elements given. An assignment that cannot get its memory leaves the target
// as it was, which would pair a count with stale content: the target is
// emptied and 0 returned instead.
template <class Collection>
int GiveCopy(const Collection& iSource, Collection& oTarget) {
  if (&oTarget != &iSource) oTarget = iSource;
  if (oTarget.Size() != iSource.Size()) {
    oTarget.RemoveAll();
    return 0;
  }
  return oTarget.Size();
}

// A copy built by a copy constructor is empty when its memory could not be
// had; a factory compares sizes to tell.
template <class Collection>
bool IsFullCopy(const Collection& iCopy, const Collection& iSource) {
  return iCopy.Size() == iSource.Size();
}

}  // namespace QorTavJournalLists

#endif
