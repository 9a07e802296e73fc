// Journal items follow the mesh-editing object's answer: an operator records
// the ancestry of the cells it makes only when MustFollowCells says so, and
// the host finds the items under an identifier of the same name.
#include "QorNepAttributes.h"
#include "QorTavAncestorFace.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavMeshTopoModifOperatorImpl.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTavSubdivisionMeshOperator.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

using namespace qortest;

namespace {

// Replaces one face by a copy on the same loop, recording the old face as
// the copy's ancestor when cells are followed.
class RebuildFaceOperator : public QorTavSubdivisionMeshOperator {
public:
  RebuildFaceOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor, QorNepFace* iFace)
      : QorTavSubdivisionMeshOperator(iMesh, iEditor), _Face(iFace) {}
  QorNepFace* _Created = nullptr;

protected:
  QorNepDiag RunOperator() override {
    QorListPtrQorNepEdge loop;
    _Face->GetEdgesList(loop);
    const unsigned int tag = _Face->GetTag();
    QorNepDiag diag = RemoveFace(_Face);
    if (diag == QorNepDiag::Success) diag = CreateFace(loop, _Created);
    if (diag != QorNepDiag::Success) return diag;
    if (_TopoModifOperator->MustFollowCells()) {
      QorTavQuadFaceJournalItem* item = QorTavCreateQuadFaceJournalItem(nullptr);
      if (!item) return QorNepDiag::NullObject;
      item->AddAncestorFaceTag(QorTavAncestorFace(tag, 0));
      _Created->AddAttribute(item);
    }
    // The removal left a null entry in the mesh's face list.
    return UpdateCurrentMesh();
  }

private:
  QorNepFace* _Face;
};

using qortest::FollowingEditor;

}  // namespace

TEST(JournalFollow, ItemsOnlyWhenTheMeshEditingObjectFollowsCells) {
  QorNepAttributesId* id = new QorNepAttributesId("QorTavFaceJournalItem");
  for (const bool follow : {false, true}) {
    MeshPtr cube = MakeCube();
    QorTavMeshTopoModifOperator* editor =
        follow ? new FollowingEditor(cube.get()) : QorTavCreateMeshTopoModifOperator(cube.get());
    QorNepFace* face = Faces(cube.get())[2];
    const unsigned int tag = face->GetTag();
    RebuildFaceOperator op(cube.get(), editor, face);
    ASSERT_EQ(QorNepDiag::Success, op.Run());
    ASSERT_NE(nullptr, op._Created);
    QorNepAttributes* found = op._Created->GetAttribute(id, nullptr);
    if (!follow) {
      EXPECT_EQ(nullptr, found);
    } else {
      QorTavFaceJournalItem* item = static_cast<QorTavFaceJournalItem*>(found);
      ASSERT_NE(nullptr, item);
      QorTavQuadFaceJournalItem* quad = item->CastToQuadFaceJournalItem();
      ASSERT_NE(nullptr, quad);
      QorListValQorTavAncestorFace ancestors;
      ASSERT_EQ(1, quad->GetAncestorFacesTags(ancestors));
      EXPECT_EQ(tag, ancestors[1]._Tag);
    }
    editor->Release();
  }
  id->Release();
}
