// Every reference-counted kind made and destroyed many times: kernel meshes,
// attribute identifiers, journal items hung on cells and released,
// mesh-editing objects and the references an operator holds. Counts are
// checked where they can be seen; the leak checker of the sanitizer build
// catches what cannot.
#include "QorTavEdgeJournalItem.h"
#include "QorTavFaceJournalItem.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavNGonFaceJournalItem.h"
#include "QorTavNothingToDoOperator.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTavTriFaceJournalItem.h"

#include "QorNepAttributes.h"
#include "QorNepCell.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using qortest::MeshPtr;

// IdentifiersMadeAndReleased makes and drops one identifier for each of these names in each of its
// 100 rounds.
const char* const kLibraryNames[] = {
    "QorTavAMFSAttribute",        "QorTavBEOEdgeAttribute",        "QorTavBEOFaceAttribute",
    "QorTavBEOVertexAttribute",   "QorNepCellAttribute_BJoinMesh", "QorTavChainVertexAttribute",
    "QorTavEdgeJournalItem",      "QorTavFaceJournalItem",         "QorTavMEGOAttribute",
    "QorTavSEOEdgeAttribute",     "QorTavSEOFaceAttribute",        "QorTavSEOVertexAttribute",
};

// Lets a unique_ptr own an identifier. Identifiers are counted, so the pointer must give back its
// reference with Release rather than delete the object.
struct IdReleaser {
  void operator()(QorNepAttributesId* iId) const {
    if (iId) iId->Release();
  }
};
using IdPtr = std::unique_ptr<QorNepAttributesId, IdReleaser>;

// Items of each kind that count how many of them are alive, so that the
// destruction by the last Release can be seen.
int gLiveProbes = 0;

// The constructor and destructor keep gLiveProbes in step with the objects that exist. The
// ancestor edge added here is what HasAncestorEdge later finds on the item that outlives its mesh.
class ProbeQuad : public QorTavQuadFaceJournalItem {
public:
  ProbeQuad() : QorTavQuadFaceJournalItem(nullptr) {
    ++gLiveProbes;
    AddAncestorFaceTag(QorTavAncestorFace(1, 0));
    AddAncestorEdge(1, 2);
  }

protected:
  // Protected, so a test can neither delete a probe nor put one on the stack: the count can only
  // fall through the item's own Release.
  ~ProbeQuad() override { --gLiveProbes; }
};

class ProbeTri : public QorTavTriFaceJournalItem {
public:
  ProbeTri() : QorTavTriFaceJournalItem(nullptr) {
    ++gLiveProbes;
    AddAncestorFaceTag(QorTavAncestorFace(2, 0));
  }

protected:
  ~ProbeTri() override { --gLiveProbes; }
};

class ProbeNGon : public QorTavNGonFaceJournalItem {
public:
  ProbeNGon() : QorTavNGonFaceJournalItem(nullptr) {
    ++gLiveProbes;
    AddAncestorFaceTag(QorTavAncestorFace(3, 0));
  }

protected:
  ~ProbeNGon() override { --gLiveProbes; }
};

// The counterpart of the face probes for edges: the tests hang it on edges and look it up or
// remove it under the QorTavEdgeJournalItem name.
class ProbeEdge : public QorTavEdgeJournalItem {
public:
  ProbeEdge() : QorTavEdgeJournalItem(nullptr) {
    ++gLiveProbes;
    AddAncestorEdge(4, 5);
  }

protected:
  ~ProbeEdge() override { --gLiveProbes; }
};

// Cycles through the three face kinds by remainder: 3 gives a quad, 4 a triangle, 5 an n-gon. The
// item comes back with a count of 0, so the caller must hang it on a cell, or take and release a
// reference, for it ever to be destroyed.
QorTavFaceJournalItem* NewFaceProbe(int iKind) {
  switch (iKind % 3) {
    case 0:
      return new ProbeQuad;
    case 1:
      return new ProbeTri;
    default:
      return new ProbeNGon;
  }
}

// The probe count is a global shared by the tests, so it is reset before each one: a test that
// stopped early with live items would otherwise upset the counts of the next.
class ReferenceLeakTest : public testing::Test {
protected:
  void SetUp() override { gLiveProbes = 0; }
};

}  // namespace

// ---------------------------------------------------------------------------
// Kernel meshes and identifiers

TEST(ReferenceLeak, KernelMeshesMadeCopiedAndReleased) {
  for (int round = 0; round < 50; ++round) {
    MeshPtr torus = qortest::MakeTorus(6, 4);
    ASSERT_TRUE(torus);
    // The copy starts with one reference, owned by the test. AddRef makes it 2, the first Release
    // brings it back to 1 and the second destroys the copy, while the torus keeps its own count.
    QorNepMesh* copy = QorNepCreateMesh(torus.get(), 0);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(torus->GetNbFaces(), copy->GetNbFaces());
    copy->AddRef();
    copy->Release();
    EXPECT_EQ(24, copy->GetNbFaces());  // still alive: one reference left
    copy->Release();
    QorNepMesh* empty = QorNepCreateMesh();
    ASSERT_NE(nullptr, empty);
    empty->Release();
  }
}

TEST(ReferenceLeak, IdentifiersMadeAndReleased) {
  // The temporary identifier is released at the end of this statement and only the number is kept,
  // to be compared after the loop with the kind that a new identifier of the same name gets.
  const int kindOfFaceItems = IdPtr(new QorNepAttributesId("QorTavFaceJournalItem"))->GetKind();
  for (int round = 0; round < 100; ++round) {
    for (const char* name : kLibraryNames) {
      QorNepAttributesId* id = new QorNepAttributesId(name);
      // Pays for the reference that the holder below drops. Without it the identifier would be
      // gone before its name is read, and the last Release would touch a destroyed object.
      id->AddRef();
      {
        // A holder releases its identifier when it goes, as at unload.
        QorNepAttributesIdStatic holder(id);
        EXPECT_EQ(id, holder.Get());
      }
      EXPECT_STREQ(name, id->GetName());
      id->Release();
    }
    QorNepAttributesIdStatic nothing(nullptr);  // tolerated
    EXPECT_EQ(nullptr, nothing.Get());
  }
  // Making and dropping identifiers leaves the kind of a name as it was.
  EXPECT_EQ(kindOfFaceItems, IdPtr(new QorNepAttributesId("QorTavFaceJournalItem"))->GetKind());
}

// Lookup goes by the name of the identifier, not by its address: an item seen under one identifier
// is found again, and removed, under another made after the first was released.
TEST(ReferenceLeak, IdentifierMayGoBeforeTheItemsFoundUnderIt) {
  MeshPtr mesh = qortest::MakeCube();
  QorNepFace* face = (*mesh->GetFaces())[1];
  QorTavQuadFaceJournalItem* item = QorTavCreateQuadFaceJournalItem(nullptr);
  ASSERT_NE(nullptr, item);
  ASSERT_EQ(QorNepDiag::Success, face->AddAttribute(item));
  {
    IdPtr first(new QorNepAttributesId("QorTavFaceJournalItem"));
    EXPECT_EQ(item, face->GetAttribute(first.get()));
  }
  IdPtr second(new QorNepAttributesId("QorTavFaceJournalItem"));
  EXPECT_EQ(item, face->GetAttribute(second.get()));
  // This drops the only reference on the item, so the item pointer must not be used past this
  // line; what follows only asks the face.
  EXPECT_EQ(QorNepDiag::Success, face->ReleaseAttr(second.get()));
  EXPECT_EQ(nullptr, face->GetAttribute(second.get()));
}

// ---------------------------------------------------------------------------
// Journal items

TEST_F(ReferenceLeakTest, ItemCountFollowsTheCellAndTheHost) {
  MeshPtr mesh = qortest::MakeCube();
  QorNepFace* face = (*mesh->GetFaces())[1];
  QorNepEdge* edge = (*mesh->GetEdges())[1];
  IdPtr faceId(new QorNepAttributesId("QorTavFaceJournalItem"));
  IdPtr edgeId(new QorNepAttributesId("QorTavEdgeJournalItem"));

  // One item with the cell that takes it and the identifier it is found under. The three face
  // items share one face and one identifier, so each pass must take its item off before the next
  // hangs its own.
  struct Case {
    const char* kind;
    QorNepAttributes* item;
    QorNepCell* cell;
    const QorNepAttributesId* id;
  };
  const Case cases[] = {
      {"quad", new ProbeQuad, face, faceId.get()},
      {"tri", new ProbeTri, face, faceId.get()},
      {"ngon", new ProbeNGon, face, faceId.get()},
      {"edge", new ProbeEdge, edge, edgeId.get()},
  };
  ASSERT_EQ(4, gLiveProbes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Unlike meshes and identifiers, an item starts at 0: the cell that takes it holds the first
    // reference.
    EXPECT_EQ(0, c.item->GetRefCount());
    ASSERT_EQ(QorNepDiag::Success, c.cell->AddAttribute(c.item));
    EXPECT_EQ(1, c.item->GetRefCount());
    c.cell->AddAttribute(c.item);  // already there: no second reference
    EXPECT_EQ(1, c.item->GetRefCount());
    c.item->AddRef();  // the host keeps it
    EXPECT_EQ(2, c.item->GetRefCount());
    EXPECT_EQ(QorNepDiag::Success, c.cell->ReleaseAttr(c.item));
    EXPECT_EQ(nullptr, c.cell->GetAttribute(c.id));
    EXPECT_EQ(1, c.item->GetRefCount());
    // The number alive depends on the case, 4 before the first release and 1 before the last, so
    // the drop is measured against the value read here. The item is gone after its Release.
    const int live = gLiveProbes;
    c.item->Release();
    EXPECT_EQ(live - 1, gLiveProbes);
  }
  EXPECT_EQ(0, gLiveProbes);
}

TEST_F(ReferenceLeakTest, ReplacedItemIsReleased) {
  MeshPtr mesh = qortest::MakeCube();
  QorNepFace* face = (*mesh->GetFaces())[1];
  for (int round = 0; round < 30; ++round) {
    // Successive rounds hang different kinds, a quad, then a triangle, then an n-gon, so this also
    // shows that one face kind replaces another. The new item exists before the old one goes: the
    // count passes through 2 and must be back at 1.
    ASSERT_EQ(QorNepDiag::Success, face->AddAttribute(NewFaceProbe(round)));
    EXPECT_EQ(1, gLiveProbes);  // the item it replaced is gone
  }
  mesh.reset();
  EXPECT_EQ(0, gLiveProbes);
}

TEST_F(ReferenceLeakTest, ItemsGoWithTheirMesh) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    MeshPtr mesh = qortest::MakeTorus(8, 6);
    int hung = 0;
    int index = 0;
    for (QorNepFace* face : qortest::Faces(mesh.get())) {
      ASSERT_EQ(QorNepDiag::Success, face->AddAttribute(NewFaceProbe(index++)));
      ++hung;
    }
    for (QorNepEdge* edge : qortest::Edges(mesh.get())) {
      ASSERT_EQ(QorNepDiag::Success, edge->AddAttribute(new ProbeEdge));
      ++hung;
    }
    // On this torus that is 48 faces and 96 edges, 144 items.
    EXPECT_EQ(hung, gLiveProbes);

    // Copies made from the hung items are plain items that the leak checker
    // watches; the removed face keeps its item until the mesh goes.
    IdPtr faceId(new QorNepAttributesId("QorTavFaceJournalItem"));
    // Taken before the removal below, so that the positions used afterwards still mean the same
    // faces.
    std::vector<QorNepFace*> faces = qortest::Faces(mesh.get());
    // Faces go in pairs: the item of 0 is copied onto 1, that of 2 onto 3. Each copy replaces a
    // probe, so the live count falls by one per pair, from 144 to 120. The bound keeps i + 1
    // inside the list if the number of faces is odd.
    for (std::size_t i = 0; i + 1 < faces.size(); i += 2) {
      QorTavFaceJournalItem* source = static_cast<QorTavFaceJournalItem*>(faces[i]->GetAttribute(faceId.get()));
      ASSERT_NE(nullptr, source);
      QorTavFaceJournalItem* copy = QorTavFaceJournalItem::Duplicate(source);
      ASSERT_NE(nullptr, copy);
      EXPECT_EQ(QorNepDiag::Success, faces[i + 1]->AddAttribute(copy));
    }
    QorNepFace* removed = faces[0];
    EXPECT_EQ(QorNepDiag::Success, mesh->RemoveFace(removed));

    // One item the host keeps outlives the mesh.
    QorTavQuadFaceJournalItem* kept = new ProbeQuad;
    // Replaces the probe already on this face. The host's own reference must be taken before the
    // mesh goes, since the face's is dropped with it: the count runs 1, 2, then 1 again.
    ASSERT_EQ(QorNepDiag::Success, faces[2]->AddAttribute(kept));
    kept->AddRef();
    mesh.reset();
    EXPECT_EQ(1, gLiveProbes);
    EXPECT_EQ(1, kept->GetRefCount());
    // Reads the ancestor recorded by the constructor, to show that the item's content, and not
    // only its count, survives the mesh.
    EXPECT_TRUE(kept->HasAncestorEdge());
    kept->Release();
    EXPECT_EQ(0, gLiveProbes);
  }
}

TEST_F(ReferenceLeakTest, MeshReleasesEdgeItemsByIdentifier) {
  MeshPtr mesh = qortest::MakeGrid(4, 3);
  IdPtr edgeId(new QorNepAttributesId("QorTavEdgeJournalItem"));
  for (QorNepEdge* edge : qortest::Edges(mesh.get())) ASSERT_EQ(QorNepDiag::Success, edge->AddAttribute(new ProbeEdge));
  // A 4 x 3 grid has 4 x 4 edges one way and 5 x 3 the other: 16 + 15 = 31.
  ASSERT_EQ(31, gLiveProbes);
  EXPECT_EQ(QorNepDiag::Success, mesh->RemoveAttributes(edgeId.get(), nullptr));
  EXPECT_EQ(0, gLiveProbes);
}

// These are plain library items, which gLiveProbes does not count, so the test needs no fixture
// and relies on the leak checker.
TEST(ReferenceLeak, FactoryItemsMadeAndDroppedWithoutCells) {
  for (int round = 0; round < 200; ++round) {
    QorTavQuadFaceJournalItem* quad = QorTavCreateQuadFaceJournalItem(nullptr);
    QorTavTriFaceJournalItem* tri = QorTavCreateTriFaceJournalItem(nullptr);
    QorTavNGonFaceJournalItem* ngon = QorTavCreateNGonFaceJournalItem(nullptr);
    QorTavEdgeJournalItem* edge = QorTavCreateEdgeJournalItem(nullptr);
    ASSERT_TRUE(quad && tri && ngon && edge);
    // Ten ancestors each, the edges running from (0, 1) to (9, 10), so that the copies below are
    // made from items with content.
    for (unsigned int i = 0; i < 10; ++i) {
      quad->AddAncestorFaceTag(QorTavAncestorFace(i, 0));
      tri->AddAncestorFaceTag(QorTavAncestorFace(i, 0));
      ngon->AddAncestorFaceTag(QorTavAncestorFace(i, 0));
      edge->AddAncestorEdge(i, i + 1);
    }
    // Given an item, the factory copies it; given null, as above, it makes a new one. The copy
    // also starts without a reference and must go through the release loop.
    QorTavEdgeJournalItem* edgeCopy = QorTavCreateEdgeJournalItem(edge);
    QorTavFaceJournalItem* copies[] = {QorTavFaceJournalItem::Duplicate(quad), QorTavFaceJournalItem::Duplicate(tri),
                                       QorTavFaceJournalItem::Duplicate(ngon)};
    QorNepAttributes* all[] = {quad, tri, ngon, edge, edgeCopy, copies[0], copies[1], copies[2]};
    for (QorNepAttributes* item : all) {
      ASSERT_NE(nullptr, item);
      // One reference and its release destroy an item that no cell holds.
      item->AddRef();
      item->Release();
    }
  }
}

// ---------------------------------------------------------------------------
// Mesh-editing objects and the references an operator takes

TEST(ReferenceLeak, MeshEditingObjectsCountedAndDuplicated) {
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    MeshPtr mesh = qortest::MakeCube();
    MeshPtr other = qortest::MakeGrid(2, 2);
    QorTavMeshTopoModifOperator* editor = QorTavCreateMeshTopoModifOperator(mesh.get());
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(1, editor->GetNbRef());
    editor->AddRef();
    EXPECT_EQ(2, editor->GetNbRef());
    editor->Release();
    EXPECT_EQ(1, editor->GetNbRef());

    QorTavMeshTopoModifOperator* copy = nullptr;
    // The duplicate works on the other mesh and starts with a reference of its own, which the
    // caller must release; the count of the source does not move.
    ASSERT_EQ(QorNepDiag::Success, editor->Duplicate(other.get(), &copy));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1, copy->GetNbRef());
    EXPECT_EQ(1, editor->GetNbRef());
    EXPECT_EQ(other.get(), copy->GetMesh());
    copy->Release();

    // An editing object may be made without a mesh, and its release must cope with having none.
    QorTavMeshTopoModifOperator* onNothing = QorTavCreateMeshTopoModifOperator(nullptr);
    ASSERT_NE(nullptr, onNothing);
    onNothing->Release();

    editor->Release();
    // The object holds no reference on its mesh: the mesh is still whole.
    EXPECT_EQ(6, mesh->GetNbFaces());
  }
}

TEST(ReferenceLeak, OperatorHoldsAndDropsItsReferences) {
  MeshPtr mesh = qortest::MakeCube();
  QorTavMeshTopoModifOperator* editor = QorTavCreateMeshTopoModifOperator(mesh.get());
  ASSERT_NE(nullptr, editor);
  // The count must come back to 1, the test's own reference, at the end of each round. A reference
  // left behind by an operator would also show in the next round, where the first check expects
  // exactly 2.
  for (int round = 0; round < 50; ++round) {
    QorTavNothingToDoOperator* op = QorTavCreateNothingToDoOperator(mesh.get(), editor);
    ASSERT_NE(nullptr, op);
    EXPECT_EQ(2, editor->GetNbRef());
    QorTavNothingToDoOperator* second = QorTavCreateNothingToDoOperator(mesh.get(), editor);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(3, editor->GetNbRef());
    // Operators are not counted themselves: delete ends them, and their destructor gives back the
    // reference on the editing object, 3 to 2 and then 2 to 1.
    delete second;
    delete op;
    EXPECT_EQ(1, editor->GetNbRef());
  }
  editor->Release();
  // The operators' references on the mesh were all dropped again: ours is
  // the last, released at the end of the scope.
  EXPECT_EQ(6, mesh->GetNbFaces());
}
