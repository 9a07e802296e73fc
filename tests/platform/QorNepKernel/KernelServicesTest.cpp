// Attributes, lists, diagnostics and the trace stream of the kernel.
#include "QorNepAttributes.h"
#include "QorNepMesh.h"
#include "QorNepStream.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qortest;

namespace {

// The counter belongs to the caller: construction raises it and destruction lowers it, so a test
// can see when an attribute is really destroyed. It must outlive each instance.
struct CountingAttribute : public QorNepAttributes {
  CountingAttribute(const QorNepAttributesId* iId, const void* iKey, int* ioAlive) : QorNepAttributes(iId, iKey), _Alive(ioAlive) {
    ++*_Alive;
  }
  ~CountingAttribute() override { --*_Alive; }
  int* _Alive;
};

}  // namespace

TEST(KernelServices, AttributesAreFoundByNameAndCountedByCells) {
  int alive = 0;
  QorNepAttributesId* id = new QorNepAttributesId("QorTavFaceJournalItem");
  QorNepAttributesId* sameName = new QorNepAttributesId("QorTavFaceJournalItem");
  QorNepAttributesId* other = new QorNepAttributesId("QorTavMEGOAttribute");
  {
    MeshPtr grid = MakeGrid(2, 1);
    QorNepFace* f1 = Faces(grid.get())[0];
    QorNepFace* f2 = Faces(grid.get())[1];
    CountingAttribute* shared = new CountingAttribute(id, nullptr, &alive);
    EXPECT_EQ(0, shared->GetRefCount());
    EXPECT_EQ(QorNepDiag::Success, f1->AddAttribute(shared));
    EXPECT_EQ(QorNepDiag::Success, f1->AddAttribute(shared));  // no second reference
    EXPECT_EQ(QorNepDiag::Success, f2->AddAttribute(shared));
    EXPECT_EQ(2, shared->GetRefCount());
    EXPECT_EQ(shared, f1->GetAttribute(sameName));
    EXPECT_EQ(nullptr, f1->GetAttribute(other));
    // The attribute was made with a null key, so the right id with another key finds nothing. The
    // address of alive serves only as a non-null key.
    EXPECT_EQ(nullptr, f1->GetAttribute(id, &alive));
    EXPECT_EQ(1, f1->GetAllAttributes()->Size());
    EXPECT_EQ(1, f2->GetAllAttributes()->Size());
    EXPECT_EQ(QorNepDiag::Success, f1->ReleaseAttr(shared));
    EXPECT_EQ(1, shared->GetRefCount());
    // The first release dropped the count from 2 to 1. A second one finds nothing on this face and
    // must leave the reference held by f2 alone.
    EXPECT_EQ(QorNepDiag::CellNotFound, f1->ReleaseAttr(shared));
    // A removed face keeps its attributes until the mesh goes.
    QorNepFace* doomed = f2;
    grid->RemoveFace(doomed);
    EXPECT_EQ(1, alive);
    EXPECT_NE(nullptr, Edges(grid.get())[0]->GetAllAttributes());
  }
  // The test never deletes the attribute itself: it goes with its last reference, once the grid
  // has left scope.
  EXPECT_EQ(0, alive);
  id->Release();
  sameName->Release();
  other->Release();
  QorNepAttributesIdStatic holder(nullptr);
  EXPECT_EQ(nullptr, holder.Get());
}

TEST(KernelServices, ListsAreOneBasedAndKeepFirstOccurrences) {
  QorListPtrQorNepFace list;
  // These addresses point to no face, so the list may compare and store them but must not
  // dereference them.
  QorNepFace* a = reinterpret_cast<QorNepFace*>(0x10);
  QorNepFace* b = reinterpret_cast<QorNepFace*>(0x20);
  QorNepFace* c = reinterpret_cast<QorNepFace*>(0x30);
  for (QorNepFace* f : {c, a, c, b, a, static_cast<QorNepFace*>(nullptr)}) list.Append(f);
  // The list holds c, a, c, b, a, null at positions 1 to 6; this call passes over the c at 1 and
  // answers 3.
  EXPECT_EQ(3, list.Locate(c, 2));
  EXPECT_EQ(0, list.Locate(reinterpret_cast<QorNepFace*>(0x40)));
  EXPECT_EQ(nullptr, list[0]);
  EXPECT_EQ(nullptr, list[99]);
  // Leaves c, a, b, null: null counts as a value here, hence size 4 until RemoveNulls.
  list.RemoveDuplicates();
  ASSERT_EQ(4, list.Size());
  EXPECT_EQ(c, list[1]);
  EXPECT_EQ(a, list[2]);
  EXPECT_EQ(b, list[3]);
  list.RemoveNulls();
  EXPECT_EQ(3, list.Size());
  list.InsertAt(1, b);
  EXPECT_EQ(b, list[1]);
  // The insertion made the list b, c, a, b; removing b from the front brings c back to position 1.
  EXPECT_EQ(1, list.RemoveValue(b));
  EXPECT_EQ(c, list[1]);
}

TEST(KernelServices, DiagnosticNamesAndTraceCapture) {
  EXPECT_STREQ("QorNepDiag::AlreadyRun", ToString(QorNepDiag::AlreadyRun));
  EXPECT_STREQ("QorNepDiag::Unknown", ToString(static_cast<QorNepDiag>(12345)));
  EXPECT_EQ(75, static_cast<int>(QorNepDiag::AlreadyRun));
  QorNepTraceCapture capture;
  nepout << "@@@@ Erreur dans " << "X::Run" << ", Diag = " << ToString(QorNepDiag::Failed) << ", Line = " << 171
         << "\n";
  // A lone 0xE9 byte is not valid UTF-8, and the capture must keep it unchanged.
  nepout << "\xE9";
  EXPECT_EQ(std::string("@@@@ Erreur dans X::Run, Diag = QorNepDiag::Failed, Line = 171\n\xE9"), capture.GetText());
}
