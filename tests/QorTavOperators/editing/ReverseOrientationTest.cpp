// The reverse-orientation operator: every face runs its loop backwards, and a
// followed mesh records each face and border edge as its own ancestor.
#include "QorNepAttributes.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorRawCollQorULONG32.h"
#include "QorTavAncestorFace.h"
#include "QorTavEdgeJournalItem.h"
#include "QorTavFaceJournalItem.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavMeshTopoModifOperatorImpl.h"
#include "QorTavNGonFaceJournalItem.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTavReverseMeshOrientationOperator.h"
#include "QorTavTriFaceJournalItem.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace qortest;

namespace {

using qortest::FollowingEditor;

using qortest::EditorPtr;

// The flag picks the kind of editor: true gives the following one, whose runs leave journal items
// on faces and border edges, false the library's own. The returned pointer owns the editor, and
// Reverse only borrows it, so a test keeps it alive across its runs.
EditorPtr MakeEditor(QorNepMesh* iMesh, bool iFollow) {
  return EditorPtr(iFollow ? new FollowingEditor(iMesh) : QorTavCreateMeshTopoModifOperator(iMesh));
}

// Each call builds a new operator and destroys it on return, so two calls in a row share nothing
// but the mesh and the editor. A factory that returns null is reported as NullObject, a code that
// Run itself can also give.
QorNepDiag Reverse(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor) {
  std::unique_ptr<QorTavReverseMeshOrientationOperator> op(QorTavCreateReverseMeshOrientationOperator(iMesh, iEditor));
  if (!op) return QorNepDiag::NullObject;
  return op->Run();
}

// Copies the vertex pointers in loop order, with GetVertex counting from 1. Comparing two results
// therefore compares vertices by identity and not by position in space.
std::vector<QorNepVertex*> Corners(const QorNepFace* iFace) {
  std::vector<QorNepVertex*> out;
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) out.push_back(iFace->GetVertex(k));
  return out;
}

// Vertex 1 stays, the others come in the opposite order.
std::vector<QorNepVertex*> Backwards(const std::vector<QorNepVertex*>& iCorners) {
  std::vector<QorNepVertex*> out = {iCorners[0]};
  // Corners A B C D come out as A D C B. The index is unsigned, so the loop stops at 1 and never
  // steps below zero; the list must hold at least one corner.
  for (std::size_t k = iCorners.size() - 1; k >= 1; --k) out.push_back(iCorners[k]);
  return out;
}

// Holds the two attribute ids by which the tests find journal items on faces and edges. They are
// made anew for each test and given back through Release in the destructor.
class ReverseOrientation : public ::testing::Test {
protected:
  ReverseOrientation() : _FaceId(new QorNepAttributesId("QorTavFaceJournalItem")),
                         _EdgeId(new QorNepAttributesId("QorTavEdgeJournalItem")) {}
  ~ReverseOrientation() override {
    _FaceId->Release();
    _EdgeId->Release();
  }

  QorTavFaceJournalItem* FaceItem(const QorNepFace* iFace) const {
    // The cast is unchecked and relies on the id to select face items only. A face without an item
    // gives null, which the tests use as proof that nothing was written.
    return static_cast<QorTavFaceJournalItem*>(iFace->GetAttribute(_FaceId, nullptr));
  }
  QorTavEdgeJournalItem* EdgeItem(const QorNepEdge* iEdge) const {
    return static_cast<QorTavEdgeJournalItem*>(iEdge->GetAttribute(_EdgeId, nullptr));
  }

  QorNepAttributesId* _FaceId;
  QorNepAttributesId* _EdgeId;
};

// Turns the 1-based list into tag and code pairs, so that one vector comparison checks the number,
// order and content of the records.
std::vector<std::pair<unsigned int, int>> Records(QorListValQorTavAncestorFace& iList) {
  std::vector<std::pair<unsigned int, int>> out;
  for (int i = 1; i <= iList.Size(); ++i) out.emplace_back(iList[i]._Tag, iList[i]._Code);
  return out;
}

}  // namespace

TEST_F(ReverseOrientation, FactoryRefusesANullMesh) {
  EXPECT_EQ(nullptr, QorTavCreateReverseMeshOrientationOperator(nullptr, nullptr));
}

// With the library's own mesh-editing object no item is written; running
// twice gives back the first orientation.
TEST_F(ReverseOrientation, ReversesEveryFaceAndTwiceRestores) {
  MeshPtr cube = MakeCube();
  std::vector<std::vector<QorNepVertex*>> before;
  // The corners are saved before the run because the faces are reversed in place. They are matched
  // later by index, which relies on Faces listing the faces in the same order.
  for (QorNepFace* face : Faces(cube.get())) before.push_back(Corners(face));
  EditorPtr editor = MakeEditor(cube.get(), false);

  ASSERT_EQ(QorNepDiag::Success, Reverse(cube.get(), editor.get()));
  // 8 vertices - 12 edges + 6 faces = 2: reversing the loops must leave the cube closed.
  const int euler = 2;
  EXPECT_EQ("", CheckMesh(cube.get(), &euler));
  std::vector<QorNepFace*> faces = Faces(cube.get());
  ASSERT_EQ(before.size(), faces.size());
  for (std::size_t f = 0; f < faces.size(); ++f) {
    EXPECT_EQ(Backwards(before[f]), Corners(faces[f]));
    EXPECT_EQ(nullptr, FaceItem(faces[f]));
  }
  for (QorNepEdge* edge : Edges(cube.get())) EXPECT_EQ(nullptr, EdgeItem(edge));

  ASSERT_EQ(QorNepDiag::Success, Reverse(cube.get(), editor.get()));
  // A B C D becomes A D C B and then A B C D again, since the first corner stays put both times.
  for (std::size_t f = 0; f < faces.size(); ++f) EXPECT_EQ(before[f], Corners(faces[f]));
}

// A followed triangle: the records go to sub-parts 1, 2, 3 with codes 1, 3,
// 2; each border edge records its own two vertices.
TEST_F(ReverseOrientation, FollowedTriangleRecordsItsSubPartsAndBorderEdges) {
  MeshPtr mesh = BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  EditorPtr editor = MakeEditor(mesh.get(), true);
  ASSERT_EQ(QorNepDiag::Success, Reverse(mesh.get(), editor.get()));

  QorNepFace* face = Faces(mesh.get())[0];
  const unsigned int tag = face->GetTag();
  ASSERT_NE(nullptr, FaceItem(face));
  QorTavTriFaceJournalItem* item = FaceItem(face)->CastToTriFaceJournalItem();
  ASSERT_NE(nullptr, item);
  // The same permutation as Backwards gives: corner 1 stays while 2 and 3 change places.
  const int codes[3] = {1, 3, 2};
  for (int part = 1; part <= 3; ++part) {
    QorListValQorTavAncestorFace ancestors;
    ASSERT_EQ(1, item->GetAncestorFacesTags(ancestors, part));
    EXPECT_EQ((std::vector<std::pair<unsigned int, int>>{{tag, codes[part - 1]}}), Records(ancestors));
  }
  // With a single face every edge is a border edge, so each of the three must carry an item.
  for (QorNepEdge* edge : Edges(mesh.get())) {
    QorTavEdgeJournalItem* edgeItem = EdgeItem(edge);
    ASSERT_NE(nullptr, edgeItem);
    QorRawCollQorULONG32 tags;
    // One record holds two tags, one for each end of the edge, hence the count of 1 and the two
    // reads below. Their order must match the edge's own vertex order after the run.
    ASSERT_EQ(1, edgeItem->GetAncestorEdges(tags));
    unsigned int t1 = 0, t2 = 0;
    edge->GetVerticesTags(t1, t2);
    EXPECT_EQ(t1, tags[1]);
    EXPECT_EQ(t2, tags[2]);
  }
}

// A closed mesh has no border edge to record; the item found on a face by a
// second run receives a second record.
TEST_F(ReverseOrientation, FollowedClosedMeshTwice) {
  MeshPtr cube = MakeCube();
  EditorPtr editor = MakeEditor(cube.get(), true);
  ASSERT_EQ(QorNepDiag::Success, Reverse(cube.get(), editor.get()));
  ASSERT_EQ(QorNepDiag::Success, Reverse(cube.get(), editor.get()));
  // Each cube edge lies between two faces, so none may have an item even after two runs.
  for (QorNepEdge* edge : Edges(cube.get())) EXPECT_EQ(nullptr, EdgeItem(edge));
  for (QorNepFace* face : Faces(cube.get())) {
    ASSERT_NE(nullptr, FaceItem(face));
    QorTavQuadFaceJournalItem* item = FaceItem(face)->CastToQuadFaceJournalItem();
    ASSERT_NE(nullptr, item);
    QorListValQorTavAncestorFace ancestors;
    // One record per run: the second run adds to the item already on the face instead of replacing
    // it. Both records name the face itself with code 0.
    ASSERT_EQ(2, item->GetAncestorFacesTags(ancestors));
    const std::pair<unsigned int, int> self(face->GetTag(), 0);
    EXPECT_EQ((std::vector<std::pair<unsigned int, int>>{self, self}), Records(ancestors));
  }
}

// A face of five sides carries an n-gon item, the kind made for its shape.
TEST_F(ReverseOrientation, FollowedPentagonGetsAnNGonItem) {
  MeshPtr mesh = BuildMesh({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}}, {{0, 1, 2, 3, 4}});
  EditorPtr editor = MakeEditor(mesh.get(), true);
  ASSERT_EQ(QorNepDiag::Success, Reverse(mesh.get(), editor.get()));
  QorNepFace* face = Faces(mesh.get())[0];
  ASSERT_NE(nullptr, FaceItem(face));
  QorTavNGonFaceJournalItem* item = FaceItem(face)->CastToNGonFaceJournalItem();
  ASSERT_NE(nullptr, item);
  QorListValQorTavAncestorFace ancestors;
  ASSERT_EQ(1, item->GetAncestorFacesTags(ancestors));
  EXPECT_EQ(face->GetTag(), ancestors[1]._Tag);
}

// An item of another kind cannot take the record: 50, the mesh reversed all
// the same.
TEST_F(ReverseOrientation, ItemOfAnotherKindFails) {
  MeshPtr mesh = BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  QorNepFace* face = Faces(mesh.get())[0];
  const std::vector<QorNepVertex*> before = Corners(face);
  // The quad item must be on the triangle before the run; without it the run would make a triangle
  // item, as in the followed triangle test, and succeed.
  ASSERT_EQ(QorNepDiag::Success, face->AddAttribute(QorTavCreateQuadFaceJournalItem(nullptr)));
  EditorPtr editor = MakeEditor(mesh.get(), true);
  EXPECT_EQ(QorNepDiag::NullObject, Reverse(mesh.get(), editor.get()));
  // This also shows that the code came from the run and not from a null operator in Reverse, which
  // would have left the corners as they were.
  EXPECT_EQ(Backwards(before), Corners(face));
}

// A face of five sides that already carries a triangle item keeps it and
// receives the triangle's records.
TEST_F(ReverseOrientation, PentagonKeepsATriangleItemItCarries) {
  MeshPtr mesh = BuildMesh({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 2, 0}, {-1, 1, 0}}, {{0, 1, 2, 3, 4}});
  QorNepFace* face = Faces(mesh.get())[0];
  QorTavTriFaceJournalItem* carried = QorTavCreateTriFaceJournalItem(nullptr);
  ASSERT_EQ(QorNepDiag::Success, face->AddAttribute(carried));
  EditorPtr editor = MakeEditor(mesh.get(), true);
  ASSERT_EQ(QorNepDiag::Success, Reverse(mesh.get(), editor.get()));
  // The same address shows that the item was kept, not replaced by an n-gon item as on a bare
  // pentagon.
  ASSERT_EQ(carried, FaceItem(face));
  QorListValQorTavAncestorFace ancestors;
  // Sub-part 2 has code 3, as for a real triangle: the kind of item found decides how the record
  // is written, not the number of sides.
  ASSERT_EQ(1, carried->GetAncestorFacesTags(ancestors, 2));
  EXPECT_EQ(3, ancestors[1]._Code);
}
