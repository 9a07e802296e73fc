// Journal items, the ancestor-face value list, the identifiers under which
// the items hang on cells, and the cell hash table.
#include "QorNepCellHashTable.h"
#include "QorTavAncestorFace.h"
#include "QorTavEdgeJournalItem.h"
#include "QorTavFaceJournalItem.h"
#include "QorTavNGonFaceJournalItem.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTavTriFaceJournalItem.h"

#include "QorNepAttributes.h"
#include "QorNepCell.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using qortest::MakeCube;
using qortest::MeshPtr;

// Items are reference counted and start with no reference; a test holds one
// for the life of a scope like a cell would.
struct AttributeReleaser {
  // The smart pointer gives its reference back through Release instead of deleting the item, which
  // may still be held by others.
  void operator()(QorNepAttributes* iItem) const {
    if (iItem) iItem->Release();
  }
};
// Raises the count from 0 to 1 for a new item, so the Release at the end of the scope drops the
// last reference. A null item passes through as an empty pointer, which lets the tests check the
// factories with ASSERT_TRUE afterwards.
template <class T>
std::unique_ptr<T, AttributeReleaser> Hold(T* iItem) {
  if (iItem) iItem->AddRef();
  return std::unique_ptr<T, AttributeReleaser>(iItem);
}

// Identifiers built by the test, as a host builds them: from the name only.
struct IdReleaser {
  // Unlike an item, an identifier gets no AddRef before this: the one Release answers to its
  // construction.
  void operator()(QorNepAttributesId* iId) const {
    if (iId) iId->Release();
  }
};
using IdPtr = std::unique_ptr<QorNepAttributesId, IdReleaser>;
IdPtr MakeId(const char* iName) { return IdPtr(new QorNepAttributesId(iName)); }

// Stand-ins for host objects: only their addresses matter.
QorGeometry* Parent(int& iObject) { return reinterpret_cast<QorGeometry*>(&iObject); }

// Flattens the collection for comparison with a plain vector. It counts from 1, like the lists.
std::vector<unsigned int> TagsOf(QorRawCollQorULONG32& iTags) {
  std::vector<unsigned int> out;
  for (int i = 1; i <= iTags.Size(); ++i) out.push_back(iTags[i]);
  return out;
}

std::vector<void*> PointersOf(QorRawCollPV& iParents) {
  std::vector<void*> out;
  for (int i = 1; i <= iParents.Size(); ++i) out.push_back(iParents[i]);
  return out;
}

// Copies the values out, so a vector taken before a call still shows the old content after the
// list has changed.
std::vector<QorTavAncestorFace> AncestorsOf(const QorListValQorTavAncestorFace& iList) {
  std::vector<QorTavAncestorFace> out;
  for (int i = 1; i <= iList.Size(); ++i) out.push_back(iList[i]);
  return out;
}

// Lets a test write a list as {tag, code} pairs, appended in the order given.
QorListValQorTavAncestorFace ListOf(const std::vector<QorTavAncestorFace>& iValues) {
  QorListValQorTavAncestorFace list;
  for (const QorTavAncestorFace& value : iValues) list.Append(value);
  return list;
}

// A face item kind of the host's own: none of the library's casts answer.
class HostFaceItem : public QorTavFaceJournalItem {
protected:
  // With a protected destructor an item cannot be deleted directly or live on the stack. It goes
  // away through Release, which is why the tests wrap it with Hold.
  ~HostFaceItem() override = default;
};

}  // namespace

// ---------------------------------------------------------------------------
// Items made from a null source

TEST(JournalItems, NullSourceGivesEmptyItems) {
  // A null source asks each factory for an empty item. The same functions copy when given an
  // existing item.
  auto edge = Hold(QorTavCreateEdgeJournalItem(nullptr));
  auto quad = Hold(QorTavCreateQuadFaceJournalItem(nullptr));
  auto tri = Hold(QorTavCreateTriFaceJournalItem(nullptr));
  auto ngon = Hold(QorTavCreateNGonFaceJournalItem(nullptr));
  ASSERT_TRUE(edge && quad && tri && ngon);

  EXPECT_FALSE(edge->HasAncestorEdge());
  EXPECT_FALSE(quad->HasAncestorEdge());
  EXPECT_EQ(0, edge->GetInheritNepProperties());
  EXPECT_EQ(0, quad->GetInheritNepProperties());
  EXPECT_EQ(0, tri->GetInheritNepProperties());
  EXPECT_EQ(0, ngon->GetInheritNepProperties());

  // The caller's collections start with stale content: getting an empty list
  // must replace it.
  int object = 0;
  QorRawCollQorULONG32 tags;
  tags.Append(5);
  QorRawCollPV parents;
  parents.Append(Parent(object));
  QorListValQorTavAncestorFace ancestors = ListOf({{4, 4}});

  EXPECT_EQ(0, edge->GetAncestorEdges(tags));
  EXPECT_EQ(0, tags.Size());
  // The collection is filled again before each getter. Otherwise the emptiness left by the
  // previous call would hide a getter that does not clear it.
  parents.Append(Parent(object));
  EXPECT_EQ(0, edge->GetParentsObjects(parents));
  EXPECT_EQ(0, parents.Size());

  tags.Append(5);
  EXPECT_EQ(0, quad->GetAncestorEdges(tags));
  EXPECT_EQ(0, tags.Size());
  EXPECT_EQ(0, quad->GetAncestorFacesTags(ancestors));
  EXPECT_EQ(0, ancestors.Size());
  parents.Append(Parent(object));
  EXPECT_EQ(0, quad->GetParentsObjects(parents));
  EXPECT_EQ(0, parents.Size());

  // A valid sub-part with nothing in it returns 0 and clears the list. An index outside 1..3 also
  // returns 0 but leaves the list alone, so the size check is what tells the two apart.
  for (int subPart = 1; subPart <= 3; ++subPart) {
    ancestors.Append(QorTavAncestorFace(4, 4));
    EXPECT_EQ(0, tri->GetAncestorFacesTags(ancestors, subPart));
    EXPECT_EQ(0, ancestors.Size());
    parents.Append(Parent(object));
    EXPECT_EQ(0, tri->GetParentsObjects(parents, subPart));
    EXPECT_EQ(0, parents.Size());
  }

  ancestors.Append(QorTavAncestorFace(4, 4));
  EXPECT_EQ(0, ngon->GetAncestorFacesTags(ancestors));
  EXPECT_EQ(0, ancestors.Size());
  parents.Append(Parent(object));
  EXPECT_EQ(0, ngon->GetParentsObjects(parents));
  EXPECT_EQ(0, parents.Size());
}

TEST(JournalItems, NewItemsHaveNoReferenceAndAnswerTheirOwnCast) {
  // Raw pointers are kept first, because Hold would already have raised the counts that are about
  // to be read.
  QorTavQuadFaceJournalItem* quad = QorTavCreateQuadFaceJournalItem(nullptr);
  QorTavTriFaceJournalItem* tri = QorTavCreateTriFaceJournalItem(nullptr);
  QorTavNGonFaceJournalItem* ngon = QorTavCreateNGonFaceJournalItem(nullptr);
  QorTavEdgeJournalItem* edge = QorTavCreateEdgeJournalItem(nullptr);
  ASSERT_TRUE(quad && tri && ngon && edge);
  EXPECT_EQ(0, quad->GetRefCount());
  EXPECT_EQ(0, tri->GetRefCount());
  EXPECT_EQ(0, ngon->GetRefCount());
  EXPECT_EQ(0, edge->GetRefCount());
  // From here on the items are owned. The raw pointers stay valid until these holders go out of
  // scope.
  auto heldQuad = Hold(quad);
  auto heldTri = Hold(tri);
  auto heldNGon = Hold(ngon);
  auto heldEdge = Hold(edge);

  // The three flags say which cast must answer for the item, and exactly one is set in each row.
  struct Case {
    const char* kind;
    QorTavFaceJournalItem* item;
    bool quad, tri, ngon;
  };
  const Case cases[] = {
      {"quad", quad, true, false, false},
      {"tri", tri, false, true, false},
      {"ngon", ngon, false, false, true},
  };
  // The casts are asked through the common face type, as a host does when it does not yet know
  // which kind it has found.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(c.quad, c.item->CastToQuadFaceJournalItem() != nullptr);
    EXPECT_EQ(c.tri, c.item->CastToTriFaceJournalItem() != nullptr);
    EXPECT_EQ(c.ngon, c.item->CastToNGonFaceJournalItem() != nullptr);
  }
  // Not just non-null: the cast must give back the very same object.
  EXPECT_EQ(quad, quad->CastToQuadFaceJournalItem());
  EXPECT_EQ(tri, tri->CastToTriFaceJournalItem());
  EXPECT_EQ(ngon, ngon->CastToNGonFaceJournalItem());
}

// ---------------------------------------------------------------------------
// Ancestor edges, ancestor faces and parents

TEST(JournalItems, AncestorEdgesArePairsOfTags) {
  auto edge = Hold(QorTavCreateEdgeJournalItem(nullptr));
  auto quad = Hold(QorTavCreateQuadFaceJournalItem(nullptr));
  ASSERT_TRUE(edge && quad);

  QorRawCollQorULONG32 tags;
  // Adding returns 1, the pair just added, and not the number of tags. The getter also counts
  // pairs, while the collection receives two tags for each.
  EXPECT_EQ(1, edge->AddAncestorEdge(7, 9));
  EXPECT_TRUE(edge->HasAncestorEdge());
  EXPECT_EQ(1, edge->GetAncestorEdges(tags));
  EXPECT_EQ((std::vector<unsigned int>{7, 9}), TagsOf(tags));

  // The collection still holds 7 and 9 from the edge item. Finding two tags and not four shows
  // that the getter replaces the content.
  EXPECT_EQ(1, quad->AddAncestorEdge(7, 9));
  EXPECT_TRUE(quad->HasAncestorEdge());
  EXPECT_EQ(1, quad->GetAncestorEdges(tags));
  EXPECT_EQ((std::vector<unsigned int>{7, 9}), TagsOf(tags));

  // Pairs keep the order in which they were given, a tag pair included
  // twice or with equal tags.
  quad->AddAncestorEdge(3, 3);
  quad->AddAncestorEdge(7, 9);
  // The largest 32-bit value must come back as it was: tags are unsigned and no value is reserved
  // here. Four pairs give eight tags.
  quad->AddAncestorEdge(0xFFFFFFFFu, 1);
  EXPECT_EQ(4, quad->GetAncestorEdges(tags));
  EXPECT_EQ((std::vector<unsigned int>{7, 9, 3, 3, 7, 9, 0xFFFFFFFFu, 1}), TagsOf(tags));
}

TEST(JournalItems, ParentsAreKeptInOrderAndNullOnesIgnored) {
  int a = 0, b = 0;
  auto edge = Hold(QorTavCreateEdgeJournalItem(nullptr));
  auto quad = Hold(QorTavCreateQuadFaceJournalItem(nullptr));
  auto ngon = Hold(QorTavCreateNGonFaceJournalItem(nullptr));
  ASSERT_TRUE(edge && quad && ngon);
  // The first parent appears twice, so an item that dropped repeated parents would fail.
  const std::vector<void*> expected = {&a, &b, &a};

  QorRawCollPV parents;
  // One pass for each kind that has a single list of parents: edge, quad, then n-gon. Triangles
  // are tested apart because theirs are kept per sub-part.
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    auto add = [&](QorGeometry* iParent) {
      return step == 0 ? edge->AddParentObject(iParent)
                       : step == 1 ? quad->AddParentObject(iParent) : ngon->AddParentObject(iParent);
    };
    EXPECT_EQ(1, add(Parent(a)));
    // The null parent returns 0 and leaves no gap: the final count is 3 after four calls.
    EXPECT_EQ(0, add(nullptr));
    EXPECT_EQ(1, add(Parent(b)));
    EXPECT_EQ(1, add(Parent(a)));
    const int count = step == 0 ? edge->GetParentsObjects(parents)
                                : step == 1 ? quad->GetParentsObjects(parents) : ngon->GetParentsObjects(parents);
    EXPECT_EQ(3, count);
    EXPECT_EQ(expected, PointersOf(parents));
  }
}

TEST(JournalItems, QuadAndNGonAncestorFacesKeepTagAndCode) {
  auto quad = Hold(QorTavCreateQuadFaceJournalItem(nullptr));
  auto ngon = Hold(QorTavCreateNGonFaceJournalItem(nullptr));
  ASSERT_TRUE(quad && ngon);
  // A repeated pair and a negative code: neither may be merged, sorted or changed in sign.
  const std::vector<QorTavAncestorFace> given = {{12, 0}, {40, -3}, {12, 0}};
  for (const QorTavAncestorFace& a : given) {
    EXPECT_EQ(1, quad->AddAncestorFaceTag(a));
    EXPECT_EQ(1, ngon->AddAncestorFaceTag(a));
  }
  QorListValQorTavAncestorFace list;
  EXPECT_EQ(3, quad->GetAncestorFacesTags(list));
  EXPECT_EQ(given, AncestorsOf(list));
  EXPECT_EQ(3, ngon->GetAncestorFacesTags(list));
  EXPECT_EQ(given, AncestorsOf(list));
  // The lists handed out are copies: changing one leaves the item as it was.
  list[1] = QorTavAncestorFace(99, 99);
  EXPECT_EQ(3, ngon->GetAncestorFacesTags(list));
  EXPECT_EQ(given, AncestorsOf(list));
}

TEST(JournalItems, TriangleSubParts) {
  auto tri = Hold(QorTavCreateTriFaceJournalItem(nullptr));
  ASSERT_TRUE(tri);
  // Three distinct tags, so that each expected list shows which call put a value there.
  const QorTavAncestorFace a(21, 0), b(22, 5), c(23, 0);

  // Without an index the ancestor goes to all three sub-parts.
  EXPECT_EQ(1, tri->AddAncestorFaceTag(a));
  QorListValQorTavAncestorFace list;
  // Sub-part 2 was not named when the ancestor was added, so finding it there shows that the call
  // without an index reached it.
  EXPECT_EQ(1, tri->GetAncestorFacesTags(list, 2));
  ASSERT_EQ(1, list.Size());
  EXPECT_EQ(a, list[1]);

  EXPECT_EQ(1, tri->AddAncestorFaceTag(b, 2));
  EXPECT_EQ(1, tri->AddAncestorFaceTag(c, 3));
  // Indices outside 1..3 add nothing.
  for (int bad : {0, 4, -1}) EXPECT_EQ(0, tri->AddAncestorFaceTag(QorTavAncestorFace(66, 6), bad));

  // The row at index k - 1 is for sub-part k. The ancestor given without an index comes first in
  // each, followed by the one added to that sub-part alone.
  const std::vector<QorTavAncestorFace> expected[3] = {{a}, {a, b}, {a, c}};
  for (int subPart = 1; subPart <= 3; ++subPart) {
    SCOPED_TRACE(subPart);
    EXPECT_EQ(static_cast<int>(expected[subPart - 1].size()), tri->GetAncestorFacesTags(list, subPart));
    EXPECT_EQ(expected[subPart - 1], AncestorsOf(list));
  }

  // Another index gives 0 and leaves the caller's list untouched.
  const std::vector<QorTavAncestorFace> before = AncestorsOf(list);
  for (int bad : {4, 0, -2}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(0, tri->GetAncestorFacesTags(list, bad));
    EXPECT_EQ(before, AncestorsOf(list));
  }

  // Parents per sub-part; null parents and other indices are ignored.
  int p = 0, q = 0;
  EXPECT_EQ(1, tri->AddParentObject(Parent(p), 1));
  // Sub-part 3 receives q before p, the reverse of the order in which they are declared, so the
  // result must follow the order of the calls.
  EXPECT_EQ(1, tri->AddParentObject(Parent(q), 3));
  EXPECT_EQ(1, tri->AddParentObject(Parent(p), 3));
  EXPECT_EQ(0, tri->AddParentObject(nullptr, 2));
  EXPECT_EQ(0, tri->AddParentObject(Parent(q), 4));
  EXPECT_EQ(0, tri->AddParentObject(Parent(q), 0));
  QorRawCollPV parents;
  EXPECT_EQ(1, tri->GetParentsObjects(parents, 1));
  EXPECT_EQ((std::vector<void*>{&p}), PointersOf(parents));
  // Sub-part 2 was offered only a null parent, so it is empty, and the valid index clears the
  // collection left by sub-part 1.
  EXPECT_EQ(0, tri->GetParentsObjects(parents, 2));
  EXPECT_EQ(0, parents.Size());
  EXPECT_EQ(2, tri->GetParentsObjects(parents, 3));
  EXPECT_EQ((std::vector<void*>{&q, &p}), PointersOf(parents));
  // A bad index again leaves the caller's collection as it was, here with the two parents of
  // sub-part 3.
  EXPECT_EQ(0, tri->GetParentsObjects(parents, 4));
  EXPECT_EQ((std::vector<void*>{&q, &p}), PointersOf(parents));
}

// The flag is kept as a number and not reduced to true or false: 255 comes back as 255. The final
// 0 shows that it can be cleared again.
TEST(JournalItems, InheritFlagIsStored) {
  auto edge = Hold(QorTavCreateEdgeJournalItem(nullptr));
  auto quad = Hold(QorTavCreateQuadFaceJournalItem(nullptr));
  ASSERT_TRUE(edge && quad);
  for (unsigned char value : {1, 255, 0}) {
    edge->SetInheritNepProperties(value);
    quad->SetInheritNepProperties(value);
    EXPECT_EQ(value, edge->GetInheritNepProperties());
    EXPECT_EQ(value, quad->GetInheritNepProperties());
  }
}

// ---------------------------------------------------------------------------
// Copies

TEST(JournalItems, FactoriesCopyTheSource) {
  int p = 0, q = 0;
  auto edge = Hold(QorTavCreateEdgeJournalItem(nullptr));
  ASSERT_TRUE(edge);
  // Two pairs, one parent and a flag of 1 give each part of the item something that the copy could
  // lose.
  edge->AddAncestorEdge(1, 2);
  edge->AddAncestorEdge(2, 3);
  edge->AddParentObject(Parent(p));
  edge->SetInheritNepProperties(1);
  auto edgeCopy = Hold(QorTavCreateEdgeJournalItem(edge.get()));
  ASSERT_TRUE(edgeCopy);
  EXPECT_NE(edge.get(), edgeCopy.get());
  // The copy is independent of its source.
  edge->AddAncestorEdge(8, 8);
  edge->AddParentObject(Parent(q));
  edge->SetInheritNepProperties(0);
  QorRawCollQorULONG32 tags;
  QorRawCollPV parents;
  EXPECT_EQ(2, edgeCopy->GetAncestorEdges(tags));
  EXPECT_EQ((std::vector<unsigned int>{1, 2, 2, 3}), TagsOf(tags));
  EXPECT_EQ(1, edgeCopy->GetParentsObjects(parents));
  EXPECT_EQ((std::vector<void*>{&p}), PointersOf(parents));
  EXPECT_EQ(1, edgeCopy->GetInheritNepProperties());
  EXPECT_EQ(1, edgeCopy->GetRefCount());  // ours only: a copy starts with none

  // The n-gon goes through the same steps, with a flag of 3 so that a copy storing just 0 or 1
  // would fail.
  auto ngon = Hold(QorTavCreateNGonFaceJournalItem(nullptr));
  ASSERT_TRUE(ngon);
  ngon->AddAncestorFaceTag(QorTavAncestorFace(5, 1));
  ngon->AddParentObject(Parent(q));
  ngon->SetInheritNepProperties(3);
  auto ngonCopy = Hold(QorTavCreateNGonFaceJournalItem(ngon.get()));
  ASSERT_TRUE(ngonCopy);
  ngon->AddAncestorFaceTag(QorTavAncestorFace(6, 1));
  QorListValQorTavAncestorFace ancestors;
  EXPECT_EQ(1, ngonCopy->GetAncestorFacesTags(ancestors));
  EXPECT_EQ((std::vector<QorTavAncestorFace>{{5, 1}}), AncestorsOf(ancestors));
  EXPECT_EQ(1, ngonCopy->GetParentsObjects(parents));
  EXPECT_EQ((std::vector<void*>{&q}), PointersOf(parents));
  EXPECT_EQ(3, ngonCopy->GetInheritNepProperties());
}

// Duplicate takes the general face type and must find the kind itself. The result is therefore
// examined through the casts, for each of the three kinds in turn.
TEST(JournalItems, DuplicateKeepsKindListsAndFlag) {
  int p = 0, q = 0, r = 0;
  QorRawCollQorULONG32 tags;
  QorRawCollPV parents;
  QorListValQorTavAncestorFace ancestors;

  auto quad = Hold(QorTavCreateQuadFaceJournalItem(nullptr));
  ASSERT_TRUE(quad);
  quad->AddAncestorFaceTag(QorTavAncestorFace(10, 0));
  quad->AddAncestorFaceTag(QorTavAncestorFace(11, 2));
  quad->AddAncestorEdge(7, 9);
  quad->AddParentObject(Parent(p));
  quad->SetInheritNepProperties(1);
  auto quadCopy = Hold(QorTavFaceJournalItem::Duplicate(quad.get()));
  ASSERT_TRUE(quadCopy);
  EXPECT_NE(quad.get(), quadCopy.get());
  EXPECT_EQ(1, quadCopy->GetRefCount());
  // A borrowed view of the copy: quadCopy holds the reference, so asQuad must not be released
  // separately.
  QorTavQuadFaceJournalItem* asQuad = quadCopy->CastToQuadFaceJournalItem();
  ASSERT_NE(nullptr, asQuad);
  EXPECT_EQ(nullptr, quadCopy->CastToTriFaceJournalItem());
  EXPECT_EQ(nullptr, quadCopy->CastToNGonFaceJournalItem());
  EXPECT_EQ(2, asQuad->GetAncestorFacesTags(ancestors));
  EXPECT_EQ((std::vector<QorTavAncestorFace>{{10, 0}, {11, 2}}), AncestorsOf(ancestors));
  EXPECT_EQ(1, asQuad->GetAncestorEdges(tags));
  EXPECT_EQ((std::vector<unsigned int>{7, 9}), TagsOf(tags));
  EXPECT_EQ(1, asQuad->GetParentsObjects(parents));
  EXPECT_EQ((std::vector<void*>{&p}), PointersOf(parents));
  EXPECT_EQ(1, asQuad->GetInheritNepProperties());

  auto tri = Hold(QorTavCreateTriFaceJournalItem(nullptr));
  ASSERT_TRUE(tri);
  // The first ancestor goes to all three sub-parts, then 31 is added to sub-part 1 and 33 to
  // sub-part 3. The sub-parts end with 2, 1 and 2 ancestors.
  tri->AddAncestorFaceTag(QorTavAncestorFace(30, 0));
  tri->AddAncestorFaceTag(QorTavAncestorFace(31, 0), 1);
  tri->AddAncestorFaceTag(QorTavAncestorFace(33, 4), 3);
  tri->AddParentObject(Parent(q), 2);
  tri->AddParentObject(Parent(r), 3);
  tri->SetInheritNepProperties(2);
  auto triCopy = Hold(QorTavFaceJournalItem::Duplicate(tri.get()));
  ASSERT_TRUE(triCopy);
  QorTavTriFaceJournalItem* asTri = triCopy->CastToTriFaceJournalItem();
  ASSERT_NE(nullptr, asTri);
  EXPECT_EQ(nullptr, triCopy->CastToQuadFaceJournalItem());
  EXPECT_EQ(nullptr, triCopy->CastToNGonFaceJournalItem());
  EXPECT_EQ(2, asTri->GetInheritNepProperties());
  // Compares source and copy for each sub-part, lists and return values alike.
  for (int subPart = 1; subPart <= 3; ++subPart) {
    SCOPED_TRACE(subPart);
    QorListValQorTavAncestorFace original, copied;
    EXPECT_EQ(tri->GetAncestorFacesTags(original, subPart), asTri->GetAncestorFacesTags(copied, subPart));
    EXPECT_EQ(AncestorsOf(original), AncestorsOf(copied));
    QorRawCollPV originalParents, copiedParents;
    EXPECT_EQ(tri->GetParentsObjects(originalParents, subPart), asTri->GetParentsObjects(copiedParents, subPart));
    EXPECT_EQ(PointersOf(originalParents), PointersOf(copiedParents));
  }
  // Fixed numbers after the comparison, because two lists that were both wrongly empty would have
  // compared equal.
  EXPECT_EQ(2, asTri->GetAncestorFacesTags(ancestors, 1));
  EXPECT_EQ(1, asTri->GetAncestorFacesTags(ancestors, 2));
  EXPECT_EQ(2, asTri->GetAncestorFacesTags(ancestors, 3));
  // The list checked is that of sub-part 3, the last one asked for.
  EXPECT_EQ((std::vector<QorTavAncestorFace>{{30, 0}, {33, 4}}), AncestorsOf(ancestors));

  auto ngon = Hold(QorTavCreateNGonFaceJournalItem(nullptr));
  ASSERT_TRUE(ngon);
  ngon->AddAncestorFaceTag(QorTavAncestorFace(50, 7));
  ngon->AddParentObject(Parent(r));
  auto ngonCopy = Hold(QorTavFaceJournalItem::Duplicate(ngon.get()));
  ASSERT_TRUE(ngonCopy);
  QorTavNGonFaceJournalItem* asNGon = ngonCopy->CastToNGonFaceJournalItem();
  ASSERT_NE(nullptr, asNGon);
  EXPECT_EQ(nullptr, ngonCopy->CastToQuadFaceJournalItem());
  EXPECT_EQ(nullptr, ngonCopy->CastToTriFaceJournalItem());
  EXPECT_EQ(1, asNGon->GetAncestorFacesTags(ancestors));
  EXPECT_EQ((std::vector<QorTavAncestorFace>{{50, 7}}), AncestorsOf(ancestors));
  EXPECT_EQ(1, asNGon->GetParentsObjects(parents));
  EXPECT_EQ((std::vector<void*>{&r}), PointersOf(parents));
  // The flag was not set on this item, so the copy must hold the initial 0.
  EXPECT_EQ(0, asNGon->GetInheritNepProperties());
}

// A null source and a kind that answers none of the three casts both give null, so a caller has to
// test the result before using it.
TEST(JournalItems, DuplicateOfNullOrForeignKindIsNull) {
  EXPECT_EQ(nullptr, QorTavFaceJournalItem::Duplicate(nullptr));
  auto foreign = Hold(new HostFaceItem);
  EXPECT_EQ(nullptr, QorTavFaceJournalItem::Duplicate(foreign.get()));
}

// ---------------------------------------------------------------------------
// The value list

TEST(JournalItemsValueList, SelfAssignmentLeavesTheListUnchanged) {
  QorListValQorTavAncestorFace list = ListOf({{1, 0}, {2, 1}, {3, 2}});
  // The address is remembered as well as the values: an assignment that freed and rebuilt the
  // elements would restore the values but leave such pointers dangling.
  const QorTavAncestorFace* first = &list[1];
  QorListValQorTavAncestorFace& same = list;
  list = same;
  EXPECT_EQ((std::vector<QorTavAncestorFace>{{1, 0}, {2, 1}, {3, 2}}), AncestorsOf(list));
  EXPECT_EQ(first, &list[1]);  // no block was freed and made again

  // An empty list has no element to protect, but must also survive being assigned to itself.
  QorListValQorTavAncestorFace empty;
  QorListValQorTavAncestorFace& sameEmpty = empty;
  empty = sameEmpty;
  EXPECT_EQ(0, empty.Size());
}

TEST(JournalItemsValueList, CopiesAreDeepAndIndependent) {
  QorListValQorTavAncestorFace source = ListOf({{1, 0}, {2, 0}});
  QorListValQorTavAncestorFace copy(source);
  // The target starts longer than the source, three against two, so the assignment has to drop the
  // old elements and not just overwrite the first ones.
  QorListValQorTavAncestorFace assigned = ListOf({{9, 9}, {8, 8}, {7, 7}});
  assigned = source;
  // Different addresses show that the elements themselves were copied. The writes that follow then
  // confirm that none of the three lists sees a change made in another.
  EXPECT_NE(&source[1], &copy[1]);
  EXPECT_NE(&source[1], &assigned[1]);
  copy[1] = QorTavAncestorFace(100, 0);
  assigned[2] = QorTavAncestorFace(200, 0);
  EXPECT_EQ((std::vector<QorTavAncestorFace>{{1, 0}, {2, 0}}), AncestorsOf(source));
  EXPECT_EQ((std::vector<QorTavAncestorFace>{{100, 0}, {2, 0}}), AncestorsOf(copy));
  EXPECT_EQ((std::vector<QorTavAncestorFace>{{1, 0}, {200, 0}}), AncestorsOf(assigned));
  // Assigning an empty list empties.
  assigned = QorListValQorTavAncestorFace();
  EXPECT_EQ(0, assigned.Size());
}

// Callers may keep a pointer to an element while the list grows. After 200 appended values and one
// inserted in front, the first element is at position 2 but at the same address, which values
// stored side by side in one array could not offer.
TEST(JournalItemsValueList, ElementsKeepTheirAddress) {
  QorListValQorTavAncestorFace list(2);
  list.Append(QorTavAncestorFace(1, 0));
  QorTavAncestorFace* first = &list[1];
  for (unsigned int i = 2; i <= 200; ++i) list.Append(QorTavAncestorFace(i, 0));
  list.InsertAt(1, QorTavAncestorFace(0, 0));
  EXPECT_EQ(first, &list[2]);
  EXPECT_EQ(QorTavAncestorFace(1, 0), *first);
}

TEST(JournalItemsValueList, InsertRemoveAndAppend) {
  const QorTavAncestorFace a(1, 0), b(2, 0), c(3, 0), d(4, 0);
  QorListValQorTavAncestorFace list(4, 99);  // the second argument is ignored
  EXPECT_EQ(0, list.Size());

  // The result is the new size of the list, not the position used, and 0 means that the insertion
  // was refused.
  struct Insert {
    int position;
    QorTavAncestorFace value;
    int result;
  };
  // The list grows as b, then a b, then a b d, then a b c d. The two refused rows must leave it as
  // it was, or the later sizes would not match.
  const Insert inserts[] = {
      {1, b, 1},  // into the empty list
      {0, d, 0},  // below 1
      {3, d, 0},  // beyond Size() + 1
      {1, a, 2},  // at the front
      {3, d, 3},  // at Size() + 1, the end
      {3, c, 4},  // in the middle
  };
  for (const Insert& i : inserts) EXPECT_EQ(i.result, list.InsertAt(i.position, i.value));
  EXPECT_EQ((std::vector<QorTavAncestorFace>{a, b, c, d}), AncestorsOf(list));

  // Valid positions run from 1 to Size(), here 4. Unlike InsertAt, RemovePosition returns 1 for
  // success and not the new size.
  EXPECT_EQ(0, list.RemovePosition(0));
  EXPECT_EQ(0, list.RemovePosition(5));
  EXPECT_EQ(1, list.RemovePosition(2));
  EXPECT_EQ((std::vector<QorTavAncestorFace>{a, c, d}), AncestorsOf(list));

  QorListValQorTavAncestorFace other = ListOf({b});
  // Append returns the new size: 3 + 1 = 4.
  EXPECT_EQ(4, list.Append(other));
  EXPECT_EQ((std::vector<QorTavAncestorFace>{a, c, d, b}), AncestorsOf(list));
  // Appending a list to itself appends the elements it held once.
  EXPECT_EQ(8, list.Append(list));
  EXPECT_EQ((std::vector<QorTavAncestorFace>{a, c, d, b, a, c, d, b}), AncestorsOf(list));
  // Appending an empty list is not an error: it returns the unchanged size, 8.
  EXPECT_EQ(8, list.Append(QorListValQorTavAncestorFace()));
  EXPECT_EQ(9, list.Append(a));

  // Either way of emptying must leave a list that can be filled again from position 1.
  list.RemoveAll(QorCollec::KeepMemory);
  EXPECT_EQ(0, list.Size());
  list.Append(c);
  list.RemoveAll(QorCollec::FreeMemory);
  EXPECT_EQ(0, list.Size());
  EXPECT_EQ(1, list.Append(d));
  EXPECT_EQ(d, list[1]);
}

TEST(JournalItemsValueList, OutOfRangeIndexTouchesNoElement) {
  QorListValQorTavAncestorFace list = ListOf({{1, 1}, {2, 2}});
  for (int bad : {0, -1, 3, 1000}) {
    SCOPED_TRACE(bad);
    // The write compiles and runs but must land outside the list. The read that follows expects
    // the default value, so the 77 just written may not show through at another bad index either.
    list[bad] = QorTavAncestorFace(77, 77);
    const QorListValQorTavAncestorFace& view = list;
    EXPECT_EQ(QorTavAncestorFace(), view[bad]);
    EXPECT_EQ((std::vector<QorTavAncestorFace>{{1, 1}, {2, 2}}), AncestorsOf(list));
  }
  // With no element at all, even index 1 is out of range.
  QorListValQorTavAncestorFace empty;
  EXPECT_EQ(QorTavAncestorFace(), empty[1]);
}

TEST(JournalItemsValueList, AncestorFaceValue) {
  const QorTavAncestorFace zero;
  EXPECT_EQ(0u, zero._Tag);
  EXPECT_EQ(0, zero._Code);
  QorTavAncestorFace value(42, -7);
  EXPECT_EQ(42u, value._Tag);
  EXPECT_EQ(-7, value._Code);
  QorTavAncestorFace copy(value);
  EXPECT_EQ(value, copy);
  copy = zero;
  EXPECT_EQ(zero, copy);
  // Each of these differs in one field only, so equality has to look at both the tag and the code.
  EXPECT_NE(QorTavAncestorFace(42, 0), value);
  EXPECT_NE(QorTavAncestorFace(41, -7), value);
}

// ---------------------------------------------------------------------------
// Identifiers: items are found by the name of their identifier

TEST(JournalItemsAttributeIds, ItemsAreFoundUnderTheirNameWithKeyZero) {
  MeshPtr mesh = MakeCube();
  QorListPtrQorNepFace* faces = mesh->GetFaces();
  QorListPtrQorNepEdge* edges = mesh->GetEdges();
  ASSERT_TRUE(faces && edges && faces->Size() >= 3 && edges->Size() >= 1);

  // These items are not wrapped in Hold: each one goes to a cell, which takes a reference and
  // keeps it alive.
  QorTavQuadFaceJournalItem* quad = QorTavCreateQuadFaceJournalItem(nullptr);
  QorTavTriFaceJournalItem* tri = QorTavCreateTriFaceJournalItem(nullptr);
  QorTavNGonFaceJournalItem* ngon = QorTavCreateNGonFaceJournalItem(nullptr);
  QorTavEdgeJournalItem* edgeItem = QorTavCreateEdgeJournalItem(nullptr);
  ASSERT_TRUE(quad && tri && ngon && edgeItem);
  ASSERT_EQ(QorNepDiag::Success, (*faces)[1]->AddAttribute(quad));
  ASSERT_EQ(QorNepDiag::Success, (*faces)[2]->AddAttribute(tri));
  ASSERT_EQ(QorNepDiag::Success, (*faces)[3]->AddAttribute(ngon));
  ASSERT_EQ(QorNepDiag::Success, (*edges)[1]->AddAttribute(edgeItem));

  // Two separate identifiers are built from one name, so a lookup that compared their addresses
  // would fail with at least one of them.
  IdPtr faceId = MakeId("QorTavFaceJournalItem");
  IdPtr otherFaceId = MakeId("QorTavFaceJournalItem");
  IdPtr edgeId = MakeId("QorTavEdgeJournalItem");
  IdPtr unrelated = MakeId("QorTavBEOFaceAttribute");

  // Two copies of one name find the same attribute.
  EXPECT_EQ(quad, (*faces)[1]->GetAttribute(faceId.get(), nullptr));
  EXPECT_EQ(quad, (*faces)[1]->GetAttribute(otherFaceId.get(), nullptr));
  EXPECT_EQ(tri, (*faces)[2]->GetAttribute(faceId.get(), nullptr));
  EXPECT_EQ(ngon, (*faces)[3]->GetAttribute(otherFaceId.get(), nullptr));
  EXPECT_EQ(edgeItem, (*edges)[1]->GetAttribute(edgeId.get(), nullptr));

  // Found under no other name nor key.
  int key = 0;
  EXPECT_EQ(nullptr, (*faces)[1]->GetAttribute(edgeId.get(), nullptr));
  EXPECT_EQ(nullptr, (*faces)[1]->GetAttribute(unrelated.get(), nullptr));
  EXPECT_EQ(nullptr, (*faces)[1]->GetAttribute(faceId.get(), &key));
  EXPECT_EQ(nullptr, (*edges)[1]->GetAttribute(faceId.get(), nullptr));

  // The host tells the kind from what it found.
  QorTavFaceJournalItem* found = static_cast<QorTavFaceJournalItem*>((*faces)[2]->GetAttribute(faceId.get()));
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(tri, found->CastToTriFaceJournalItem());

  // A second face item on the same face replaces the first: one kind, key 0.
  QorTavNGonFaceJournalItem* replacement = QorTavCreateNGonFaceJournalItem(nullptr);
  ASSERT_NE(nullptr, replacement);
  // Keeps the old item alive past its replacement so that its count can be read. The count is 2
  // here, one for the face and one for the test, and falls to 1 when the face lets go.
  quad->AddRef();
  ASSERT_EQ(QorNepDiag::Success, (*faces)[1]->AddAttribute(replacement));
  EXPECT_EQ(replacement, (*faces)[1]->GetAttribute(faceId.get()));
  EXPECT_EQ(1, quad->GetRefCount());  // the face dropped its reference
  // Gives back the test's own reference, the last one left.
  quad->Release();
}

// ---------------------------------------------------------------------------
// The cell hash table

TEST(JournalItemsCellHashTable, HashAndCompareFunctions) {
  struct Case {
    std::uintptr_t address;
    unsigned int hash;
  };
  // The addresses are made up. The function computes on the pointer value alone and must not look
  // at the cell behind it.
  const Case cases[] = {
      {0x0, 0x0},
      {0x10, 0x4},
      {0x13, 0x4},  // the two low bits are dropped
      {0xFFFFFFFCu, 0x3FFFFFFFu},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hash, HashKeyFunction(reinterpret_cast<QorNepCell*>(c.address)));
  // An address this wide needs 64-bit pointers, so the case is left out where they are smaller.
  if (sizeof(std::uintptr_t) >= 8) {
    // Kept to 32 bits: 0x123456789ABC >> 2 is 0x48D159E26AF.
    const std::uint64_t wide = 0x123456789ABCull;
    EXPECT_EQ(0x159E26AFu, HashKeyFunction(reinterpret_cast<QorNepCell*>(static_cast<std::uintptr_t>(wide))));
  }

  MeshPtr mesh = MakeCube();
  QorNepCell* a = (*mesh->GetFaces())[1];
  QorNepCell* b = (*mesh->GetFaces())[2];
  // The result is 0 for the same cell and 1 otherwise, so it tells equality and not order. Null is
  // accepted on either side.
  EXPECT_EQ(0, CompareFunction(a, a));
  EXPECT_EQ(1, CompareFunction(a, b));
  EXPECT_EQ(1, CompareFunction(a, nullptr));
  EXPECT_EQ(0, CompareFunction(nullptr, nullptr));
}

TEST(JournalItemsCellHashTable, InsertLocateRemoveAndWalk) {
  MeshPtr mesh = MakeCube();
  // Vertices, edges and faces go into one table through their common cell type: 8 + 12 + 6 = 26
  // cells. The order of this vector is what the positions below are checked against.
  std::vector<QorNepCell*> cells;
  for (QorNepVertex* v : qortest::Vertices(mesh.get())) cells.push_back(v);
  for (QorNepEdge* e : qortest::Edges(mesh.get())) cells.push_back(e);
  for (QorNepFace* f : qortest::Faces(mesh.get())) cells.push_back(f);
  ASSERT_EQ(8u + 12u + 6u, cells.size());

  QorNepCellHashTable table(&HashKeyFunction, &CompareFunction, 4);  // the size is only a hint
  EXPECT_EQ(0, table.Size());
  // Asking for the first cell of an empty table gives null, so a walk over it ends at once.
  EXPECT_EQ(nullptr, table.Next(nullptr));
  // Insert tells three cases apart: 1 for a new cell, 0 for one already there, -1 for null. The
  // last two leave the size at 26.
  for (QorNepCell* cell : cells) EXPECT_EQ(1, table.Insert(cell));
  EXPECT_EQ(0, table.Insert(cells[3]));
  EXPECT_EQ(-1, table.Insert(nullptr));
  ASSERT_EQ(static_cast<int>(cells.size()), table.Size());

  // Storage order is insertion order while nothing is removed.
  for (int i = 0; i < table.Size(); ++i) EXPECT_EQ(cells[static_cast<std::size_t>(i)], table.Get(i));
  EXPECT_EQ(nullptr, table.Get(-1));
  EXPECT_EQ(nullptr, table.Get(table.Size()));

  std::vector<QorNepCell*> walked;
  // Null starts the walk and null ends it. Each step is found from the cell before, so no separate
  // iterator is needed.
  for (QorNepCell* cell = table.Next(nullptr); cell; cell = table.Next(cell)) walked.push_back(cell);
  EXPECT_EQ(cells, walked);

  for (QorNepCell* cell : cells) {
    EXPECT_EQ(cell, table.Locate(cell));
    // KeyLocate gets only the hash, so the check depends on no two cells of the cube having the
    // same one.
    EXPECT_EQ(cell, table.KeyLocate(HashKeyFunction(cell)));
  }

  // Taken before the removals, so that it can show afterwards that the two tables share nothing.
  QorNepCellHashTable copy(table);
  EXPECT_EQ(1, table.Remove(cells[0]));
  EXPECT_EQ(0, table.Remove(cells[0]));
  EXPECT_EQ(0, table.Remove(nullptr));
  EXPECT_EQ(nullptr, table.Locate(cells[0]));
  // A cell no longer in the table has no successor, so a walk cannot go on from a cell it has just
  // removed.
  EXPECT_EQ(nullptr, table.Next(cells[0]));
  EXPECT_EQ(static_cast<int>(cells.size()) - 1, table.Size());
  // The last cell moved into the freed position.
  EXPECT_EQ(cells.back(), table.Get(0));

  // The copy kept every cell; assignment copies the table again.
  EXPECT_EQ(static_cast<int>(cells.size()), copy.Size());
  EXPECT_EQ(cells[0], copy.Locate(cells[0]));
  // The target holds 26 cells, one more than the source, and must give up the extra one.
  copy = table;
  EXPECT_EQ(table.Size(), copy.Size());
  EXPECT_EQ(nullptr, copy.Locate(cells[0]));
  EXPECT_EQ(cells[1], copy.Locate(cells[1]));
}

TEST(JournalItemsCellHashTable, DestroyedThroughItsBase) {
  MeshPtr mesh = MakeCube();
  // Deleting through the base pointer needs the base to have a virtual destructor, or the table's
  // own storage would not be released properly. The size hint of 0 must also still allow
  // insertions.
  QorWekVirtual* table = new QorNepCellHashTable(&HashKeyFunction, &CompareFunction, 0);
  // The same table seen by its own type, needed to reach Insert and Size. It becomes invalid with
  // the delete below.
  QorNepCellHashTable* cells = static_cast<QorNepCellHashTable*>(table);
  for (QorNepFace* face : qortest::Faces(mesh.get())) cells->Insert(face);
  EXPECT_EQ(6, cells->Size());
  delete table;  // no leak under the sanitizer
}
