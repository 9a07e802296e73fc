#ifndef QORTESTJOURNAL_H
#define QORTESTJOURNAL_H

// Reading the journal items that operators hang on the cells they create,
// the way a host finds them: under identifiers built from the names.
//
// Header only, so that it needs no build change of its own.

#include "QorNepAttributes.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorRawCollQorULONG32.h"
#include "QorTavAncestorFace.h"
#include "QorTavEdgeJournalItem.h"
#include "QorTavFaceJournalItem.h"
#include "QorTavNGonFaceJournalItem.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTavTriFaceJournalItem.h"

#include <utility>
#include <vector>

namespace qortest {

// An attribute identifier built from a name, released at the end of scope.
class NamedAttributeId {
public:
  explicit NamedAttributeId(const char* iName) : _Id(new QorNepAttributesId(iName)) {}
  ~NamedAttributeId() { _Id->Release(); }
  NamedAttributeId(const NamedAttributeId&) = delete;
  NamedAttributeId& operator=(const NamedAttributeId&) = delete;
  const QorNepAttributesId* Get() const { return _Id; }

private:
  QorNepAttributesId* _Id;
};

// The face's journal item, or null.
inline QorTavFaceJournalItem* FaceJournalItemOf(const QorNepFace* iFace) {
  NamedAttributeId id("QorTavFaceJournalItem");
  return dynamic_cast<QorTavFaceJournalItem*>(iFace->GetAttribute(id.Get(), nullptr));
}

// The edge's journal item, or null.
inline QorTavEdgeJournalItem* EdgeJournalItemOf(const QorNepEdge* iEdge) {
  NamedAttributeId id("QorTavEdgeJournalItem");
  return dynamic_cast<QorTavEdgeJournalItem*>(iEdge->GetAttribute(id.Get(), nullptr));
}

// The (tag, code) ancestors that the face's item records, sub-part 1 for a
// triangle; iKind receives 3, 4 or 5 for a triangle, quadrangle or n-gon
// item and 0 when the face carries none.
inline std::vector<std::pair<unsigned int, int>> FaceAncestors(const QorNepFace* iFace, int& oKind) {
  oKind = 0;
  std::vector<std::pair<unsigned int, int>> out;
  QorTavFaceJournalItem* item = FaceJournalItemOf(iFace);
  if (!item) return out;
  QorListValQorTavAncestorFace ancestors;
  if (QorTavTriFaceJournalItem* triangle = item->CastToTriFaceJournalItem()) {
    oKind = 3;
    triangle->GetAncestorFacesTags(ancestors, 1);
  } else if (QorTavQuadFaceJournalItem* quad = item->CastToQuadFaceJournalItem()) {
    oKind = 4;
    quad->GetAncestorFacesTags(ancestors);
  } else if (QorTavNGonFaceJournalItem* ngon = item->CastToNGonFaceJournalItem()) {
    oKind = 5;
    ngon->GetAncestorFacesTags(ancestors);
  }
  for (int i = 1; i <= ancestors.Size(); ++i) out.emplace_back(ancestors[i]._Tag, ancestors[i]._Code);
  return out;
}

// The ancestor edges that the edge's item records, two vertex tags each.
inline std::vector<unsigned int> EdgeAncestors(const QorNepEdge* iEdge) {
  std::vector<unsigned int> out;
  QorTavEdgeJournalItem* item = EdgeJournalItemOf(iEdge);
  if (!item) return out;
  QorRawCollQorULONG32 tags;
  item->GetAncestorEdges(tags);
  for (int i = 1; i <= tags.Size(); ++i) out.push_back(static_cast<unsigned int>(tags[i]));
  return out;
}

}  // namespace qortest

#endif
