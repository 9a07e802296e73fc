// Border edges and edge-connected components of a set of faces.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorTavBorderEdgesExtractor.h"
#include "QorTavConnexityFacesOperator.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace qortest;

namespace {

// Null entries are appended like any other face. The tests on null faces need them to reach the
// operator.
QorListPtrQorNepFace FaceList(const std::vector<QorNepFace*>& iFaces) {
  QorListPtrQorNepFace list;
  for (QorNepFace* face : iFaces) list.Append(face);
  return list;
}

// The library's lists count from 1 to Size() inclusive, while the vector returned counts from 0.
std::vector<QorNepEdge*> EdgesOf(const QorListPtrQorNepEdge& iList) {
  std::vector<QorNepEdge*> out;
  for (int i = 1; i <= iList.Size(); ++i) out.push_back(iList[i]);
  return out;
}

std::vector<QorNepFace*> FacesOf(const QorListPtrQorNepFace& iList) {
  std::vector<QorNepFace*> out;
  for (int i = 1; i <= iList.Size(); ++i) out.push_back(iList[i]);
  return out;
}

// Grid face (i, j) of MakeGrid(iCols, ...): faces are made row by row.
QorNepFace* GridFace(const QorNepMesh* iMesh, int iCols, int iI, int iJ) {
  // In a grid of 3 columns, face (1, 1) is at 1 * 3 + 1 = 4, the middle one of nine.
  return Faces(iMesh)[static_cast<std::size_t>(iJ * iCols + iI)];
}

// Gives the order in which the extractor is expected to list one face's border edges: for a quad,
// sides 4, 3, 2, 1.
std::vector<QorNepEdge*> SidesDownward(const QorNepFace* iFace) {
  std::vector<QorNepEdge*> out;
  for (int i = iFace->GetNbEdges(); i >= 1; --i) out.push_back(iFace->GetEdge(i));
  return out;
}

// Builds an extractor, runs it once and copies the edges out, so the result outlives the
// extractor. The edges themselves belong to the mesh, which the caller must keep alive.
std::vector<QorNepEdge*> Extract(const std::vector<QorNepFace*>& iFaces) {
  std::unique_ptr<QorTavBorderEdgesExtractor> extractor(QorTavCreateBorderEdgesExtractor(FaceList(iFaces)));
  // EXPECT with an explicit return, because the fatal ASSERT macros cannot be used in a function
  // that returns a value.
  EXPECT_NE(nullptr, extractor);
  if (!extractor) return {};
  EXPECT_EQ(QorNepDiag::Success, extractor->Run());
  return EdgesOf(extractor->GetBorderEdges());
}

}  // namespace

// The result is empty for two different reasons: no face at all, then a cube where each edge has
// both of its faces in the set.
TEST(BorderEdges, EmptySetAndClosedMeshHaveNoBorder) {
  EXPECT_TRUE(Extract({}).empty());
  MeshPtr cube = MakeCube();
  EXPECT_TRUE(Extract(Faces(cube.get())).empty());
}

// A lone face inside a grid: its neighbours exist but are not in the set,
// so all four sides are border edges, from the last side to the first.
TEST(BorderEdges, LoneFaceListsItsSidesFromTheLast) {
  MeshPtr grid = MakeGrid(3, 3);
  QorNepFace* centre = GridFace(grid.get(), 3, 1, 1);
  // Makes sure the centre really has a neighbour, so that its sides count as border because of the
  // set and not because the mesh ends there.
  ASSERT_NE(nullptr, centre->GetAdjacentFace(1));
  EXPECT_EQ(SidesDownward(centre), Extract({centre}));
}

// Faces are walked from the last of the list to the first; the shared edge
// of two adjacent faces is never listed.
TEST(BorderEdges, SharedEdgeIsLeftOutAndFacesComeInReverseListOrder) {
  MeshPtr grid = MakeGrid(2, 1);
  QorNepFace* left = GridFace(grid.get(), 2, 0, 0);
  QorNepFace* right = GridFace(grid.get(), 2, 1, 0);
  // The expected list depends on side 2 of the left face being the shared one. The assertion on
  // the other face stops the test if the grid is ever built differently.
  QorNepEdge* shared = left->GetEdge(2);
  ASSERT_EQ(right, shared->GetOtherFace(left));

  // The right face is last in the list given, so its three remaining sides come first, then the
  // three of the left face: six edges in all.
  std::vector<QorNepEdge*> expected;
  for (QorNepFace* face : {right, left})
    for (QorNepEdge* edge : SidesDownward(face))
      if (edge != shared) expected.push_back(edge);
  EXPECT_EQ(expected, Extract({left, right}));
}

// The face's four sides come out as if the nulls around it were absent. Results accumulate in the
// extractor: a second run adds the same four edges, giving 4 + 4 = 8, so a fresh list needs a
// fresh extractor.
TEST(BorderEdges, NullFacesAreSkippedAndASecondRunAppendsAgain) {
  MeshPtr grid = MakeGrid(1, 1);
  QorNepFace* face = Faces(grid.get())[0];
  std::unique_ptr<QorTavBorderEdgesExtractor> extractor(
      QorTavCreateBorderEdgesExtractor(FaceList({nullptr, face, nullptr})));
  ASSERT_NE(nullptr, extractor);
  ASSERT_EQ(QorNepDiag::Success, extractor->Run());
  EXPECT_EQ(SidesDownward(face), EdgesOf(extractor->GetBorderEdges()));
  ASSERT_EQ(QorNepDiag::Success, extractor->Run());
  EXPECT_EQ(8, extractor->GetBorderEdges().Size());
}

// The border of an L of three grid faces: eight edges, each once, none of
// them between two faces of the set.
TEST(BorderEdges, BorderOfAnLShape) {
  // Three quads have 12 sides. Two edges are shared inside the L, and each takes away two sides:
  // 12 - 4 = 8.
  MeshPtr grid = MakeGrid(3, 3);
  const std::vector<QorNepFace*> set = {GridFace(grid.get(), 3, 0, 0), GridFace(grid.get(), 3, 1, 0),
                                        GridFace(grid.get(), 3, 0, 1)};
  const std::vector<QorNepEdge*> border = Extract(set);
  EXPECT_EQ(8u, border.size());
  const std::set<QorNepEdge*> distinct(border.begin(), border.end());
  EXPECT_EQ(border.size(), distinct.size());
  const std::set<QorNepFace*> inSet(set.begin(), set.end());
  for (QorNepEdge* edge : border) {
    // Exactly one side of a border edge must be in the set. On the outer border of the grid the
    // side without a face counts as 0, since the set holds no null.
    const int inside = (inSet.count(edge->GetFirstFace()) ? 1 : 0) + (inSet.count(edge->GetSecondFace()) ? 1 : 0);
    EXPECT_EQ(1, inside);
  }
}

namespace {

// What one run gave: its diagnostic and a copy of each component, in the order the operator
// returned them.
struct Components {
  QorNepDiag diag = QorNepDiag::Success;
  std::vector<std::vector<QorNepFace*>> lists;
};

// Runs the operator and checks that its getters agree with each other and with the run. Both must
// return the run's own diagnostic, and the two ways to get the number of components must give the
// same count.
Components Split(const std::vector<QorNepFace*>& iFaces) {
  Components out;
  std::unique_ptr<QorTavConnexityFacesOperator> connexity(QorTavCreateConnexityFacesOperator(FaceList(iFaces)));
  EXPECT_NE(nullptr, connexity);
  if (!connexity) return out;
  out.diag = connexity->Run();
  QorListPtrQorNepFace* components = nullptr;
  // Starting from -1 shows that the getter wrote the count, and keeps the copying loop from
  // running if it did not.
  int count = -1;
  const QorNepDiag diag = connexity->GetConnexComponents(components, count);
  EXPECT_EQ(out.diag, diag);
  int nb = -1;
  EXPECT_EQ(out.diag, connexity->GetNbConnexComponents(nb));
  EXPECT_EQ(count, nb);
  for (int k = 0; k < count; ++k) out.lists.push_back(FacesOf(components[k]));
  if (count == 0) {
    EXPECT_EQ(nullptr, components);
  }
  // The array of lists belongs to the caller, who frees it with delete[]. Its contents were copied
  // just before, and for zero components the pointer is null, which delete[] accepts.
  delete[] components;
  return out;
}

}  // namespace

TEST(ConnexityFaces, EmptySetHasNoComponent) {
  const Components result = Split({});
  EXPECT_EQ(QorNepDiag::Success, result.diag);
  EXPECT_TRUE(result.lists.empty());
}

// Seeds come from the last face of the list; a component lists its seed,
// then the faces reached breadth first.
TEST(ConnexityFaces, AdjacentFacesFormOneComponentSeededByTheLastFace) {
  MeshPtr grid = MakeGrid(2, 1);
  QorNepFace* left = GridFace(grid.get(), 2, 0, 0);
  QorNepFace* right = GridFace(grid.get(), 2, 1, 0);
  const Components result = Split({left, right});
  ASSERT_EQ(1u, result.lists.size());
  EXPECT_EQ((std::vector<QorNepFace*>{right, left}), result.lists[0]);
}

// Faces (0, 0) and (1, 1) share a vertex but no edge. The last face of the list seeds the first
// component, so b comes before a in the result.
TEST(ConnexityFaces, FacesTouchingAtACornerOnlyAreApart) {
  MeshPtr grid = MakeGrid(2, 2);
  QorNepFace* a = GridFace(grid.get(), 2, 0, 0);
  QorNepFace* b = GridFace(grid.get(), 2, 1, 1);
  const Components result = Split({a, b});
  ASSERT_EQ(2u, result.lists.size());
  EXPECT_EQ(std::vector<QorNepFace*>{b}, result.lists[0]);
  EXPECT_EQ(std::vector<QorNepFace*>{a}, result.lists[1]);
}

// The whole 3 x 3 grid from its centre: the four edge neighbours come first,
// in the order of the centre's sides from the last, then the corners.
TEST(ConnexityFaces, BreadthFirstOrderFromTheSeed) {
  MeshPtr grid = MakeGrid(3, 3);
  std::vector<QorNepFace*> faces = Faces(grid.get());
  QorNepFace* centre = GridFace(grid.get(), 3, 1, 1);
  // The centre is moved to the end of the list because the last face is the one used as seed.
  std::vector<QorNepFace*> list;
  for (QorNepFace* face : faces)
    if (face != centre) list.push_back(face);
  list.push_back(centre);
  const Components result = Split(list);
  ASSERT_EQ(1u, result.lists.size());
  const std::vector<QorNepFace*>& component = result.lists[0];
  ASSERT_EQ(9u, component.size());
  EXPECT_EQ(centre, component[0]);
  // The two indices run in opposite directions: component[1] is the neighbour across side 4,
  // component[4] the one across side 1.
  for (int i = 4, k = 1; i >= 1; --i, ++k) EXPECT_EQ(centre->GetAdjacentFace(i), component[k]);
  // Nine entries that are also nine distinct faces: no face is reached twice and none is missing.
  EXPECT_EQ(9u, std::set<QorNepFace*>(component.begin(), component.end()).size());
}

// Unlike the border extractor, which skips null faces, this operator refuses the whole set, even
// though one of the two faces is valid.
TEST(ConnexityFaces, NullFaceFailsTheRunAndTheGetters) {
  MeshPtr grid = MakeGrid(2, 1);
  std::unique_ptr<QorTavConnexityFacesOperator> connexity(
      QorTavCreateConnexityFacesOperator(FaceList({Faces(grid.get())[0], nullptr})));
  ASSERT_NE(nullptr, connexity);
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::NullFace, connexity->Run());
  EXPECT_EQ(std::string("@@@@ Erreur dans QorTavConnexityFacesOperatorImpl::RunExtractConnexComponents, Diag = ") +
                ToString(QorNepDiag::NullFace) + ", Line = 72\n",
            traces.Kernel());
  // A count other than 0 shows that the getter resets it on failure.
  int count = 5;
  EXPECT_EQ(QorNepDiag::NullFace, connexity->GetNbConnexComponents(count));
  EXPECT_EQ(0, count);
  // Any non-null address will do here, as it is not dereferenced. It shows that the getter sets
  // the pointer to null on failure instead of leaving it alone.
  QorListPtrQorNepFace* components = reinterpret_cast<QorListPtrQorNepFace*>(&count);
  EXPECT_EQ(QorNepDiag::NullFace, connexity->GetConnexComponents(components, count));
  EXPECT_EQ(nullptr, components);
  // The stored failure stands.
  EXPECT_EQ(QorNepDiag::NullFace, connexity->Run());
}

// The six faces of a cube form one component. A second run that collected them again would give 2,
// so here, unlike in the extractor, repeating the run is harmless.
TEST(ConnexityFaces, SecondRunAddsNothing) {
  MeshPtr cube = MakeCube();
  std::unique_ptr<QorTavConnexityFacesOperator> connexity(QorTavCreateConnexityFacesOperator(FaceList(Faces(cube.get()))));
  ASSERT_NE(nullptr, connexity);
  ASSERT_EQ(QorNepDiag::Success, connexity->Run());
  ASSERT_EQ(QorNepDiag::Success, connexity->Run());
  int count = 0;
  ASSERT_EQ(QorNepDiag::Success, connexity->GetNbConnexComponents(count));
  EXPECT_EQ(1, count);
}
