// The base of n-gon face regularisation operators: the reference it holds on
// the mesh-editing object, its copies, and an operator derived from it the
// way a host writes one.
#include "QorTavNGonFaceRegularizationOperatorBase.h"

#include "QorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qortest;

namespace {

// Replaces a face of n sides by a fan of n triangles around a new vertex at
// its centre.
class FanOperator : public QorTavNGonFaceRegularizationOperatorBase {
public:
  FanOperator(QorNepFace* iFace, QorTavMeshTopoModifOperator* iEditor)
      : QorTavNGonFaceRegularizationOperatorBase(iFace, iEditor) {}
  FanOperator(const FanOperator&) = default;
  FanOperator& operator=(const FanOperator&) = default;
  ~FanOperator() override = default;

  QorNepDiag Run() override {
    if (_Diag != QorNepDiag::Success) return _Diag;
    if (!_Face) return SetDiag(QorNepDiag::NullInputFace);
    const int n = _Face->GetNbEdges();
    std::vector<QorNepEdge*> sides;
    std::vector<QorNepVertex*> corners;
    for (int k = 1; k <= n; ++k) {
      sides.push_back(_Face->GetEdge(k));
      corners.push_back(_Face->GetVertex(k));
    }
    const QorMathPoint centre = CenterFace(_Face);
    QorNepVertex* middle = nullptr;
    if (QorNepDiag diag = _TopoModifOperator->CreateVertex(centre.GetCoord(), middle); diag != QorNepDiag::Success)
      return SetDiag(diag);
    std::vector<QorNepEdge*> spokes(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
      if (QorNepDiag diag = _TopoModifOperator->CreateEdge(corners[k], middle, spokes[k]); diag != QorNepDiag::Success)
        return SetDiag(diag);
    if (QorNepDiag diag = _TopoModifOperator->RemoveFace(_Face); diag != QorNepDiag::Success) return SetDiag(diag);
    _InputFaceDeleted = 1;
    // Triangle k runs along side k as the old face did: corner k, corner
    // k+1, then the centre.
    for (int k = 0; k < n; ++k) {
      QorListPtrQorNepEdge loop;
      loop.Append(sides[k]);
      loop.Append(spokes[(k + 1) % n]);
      loop.Append(spokes[k]);
      QorNepFace* triangle = nullptr;
      if (QorNepDiag diag = _TopoModifOperator->CreateFace(loop, triangle); diag != QorNepDiag::Success)
        return SetDiag(diag);
      _NewFaces.Append(triangle);
    }
    return SetDiag(_TopoModifOperator->UpdateCurrentMesh());
  }
};

}  // namespace

// The pentagon of the prism becomes five triangles: one vertex, five edges
// and four faces more, the same Euler characteristic, and every edge run
// both ways.
TEST(NGonRegularizationBase, DerivedOperatorWorksThroughTheBase) {
  MeshPtr prism = MakeMixedPrism();
  QorNepFace* pentagon = nullptr;
  for (QorNepFace* face : Faces(prism.get()))
    if (face->GetNbEdges() == 5) pentagon = face;
  ASSERT_NE(nullptr, pentagon);
  const int vertices = prism->GetNbVertices(), edges = prism->GetNbEdges(), faces = prism->GetNbFaces();
  EditorPtr editor = MakeEditor(prism.get());
  FanOperator fan(pentagon, editor.get());
  EXPECT_EQ(QorNepDiag::Success, fan.GetDiag());
  ASSERT_EQ(QorNepDiag::Success, fan.Run());
  EXPECT_EQ(1, fan.CheckIfInputFaceHasBeenDeleted());
  ASSERT_EQ(5, fan.GetNewFaces().Size());
  EXPECT_EQ(vertices + 1, prism->GetNbVertices());
  EXPECT_EQ(edges + 5, prism->GetNbEdges());
  EXPECT_EQ(faces + 4, prism->GetNbFaces());
  const int euler = 2;
  EXPECT_EQ("", CheckMesh(prism.get(), &euler));
  EXPECT_EQ(QorNepDiag::Success, editor->CheckCurrentMesh(0));
  for (QorNepEdge* edge : Edges(prism.get())) {
    ASSERT_NE(nullptr, edge->GetSecondFace());
    EXPECT_EQ(edge->GetStartVertex(edge->GetFirstFace()), edge->GetEndVertex(edge->GetSecondFace()));
  }
}

// References on the mesh-editing object: one per object alive, given back
// by each, copies and assignments included.
TEST(NGonRegularizationBase, ReferencesFollowTheObjects) {
  MeshPtr cube = MakeCube();
  EditorPtr editor = MakeEditor(cube.get());
  EditorPtr other = MakeEditor(cube.get());
  QorNepFace* face = Faces(cube.get())[0];
  {
    FanOperator fan(face, editor.get());
    EXPECT_EQ(2, editor->GetNbRef());
    FanOperator copy(fan);
    EXPECT_EQ(3, editor->GetNbRef());
    FanOperator assigned(face, other.get());
    EXPECT_EQ(2, other->GetNbRef());
    assigned = fan;
    EXPECT_EQ(1, other->GetNbRef());
    EXPECT_EQ(4, editor->GetNbRef());
    assigned = assigned;
    EXPECT_EQ(4, editor->GetNbRef());
  }
  EXPECT_EQ(1, editor->GetNbRef());
  EXPECT_EQ(1, other->GetNbRef());
}

// Without a mesh-editing object: 72, and nothing to give back.
TEST(NGonRegularizationBase, MissingMeshEditingObject) {
  MeshPtr cube = MakeCube();
  FanOperator fan(Faces(cube.get())[0], nullptr);
  EXPECT_EQ(QorNepDiag::OperatorMissing, fan.GetDiag());
  EXPECT_EQ(QorNepDiag::OperatorMissing, fan.Run());
  FanOperator copy(fan);
  EXPECT_EQ(QorNepDiag::OperatorMissing, copy.GetDiag());
  EXPECT_EQ(0, fan.GetNewFaces().Size());
  EXPECT_EQ(0, fan.CheckIfInputFaceHasBeenDeleted());
  const int euler = 2;
  EXPECT_EQ("", CheckMesh(cube.get(), &euler));
}
