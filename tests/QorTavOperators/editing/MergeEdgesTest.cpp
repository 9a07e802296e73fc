// The merge-edges operator: the second of two border edges is welded onto
// the first, the first edge's ends moving toward the paired ends of the
// second by the ratio, the faces at the dropped ends rebuilt on the kept
// ones.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMergeEdgesOperator.h"
#include "QorTestEditors.h"
#include "QorTestLocalEdits.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using namespace qortest;

namespace {

using MergePtr = std::unique_ptr<QorTavMergeEdgesOperator>;


// Two unit squares with a gap between x = 1 and x = 1.5, both turning
// counter-clockwise: the first's right side runs up, the second's left side
// down.
MeshPtr MakeGap() {
  const std::vector<Point> points = {{0, 0, 0},   {1, 0, 0},   {1, 1, 0},   {0, 1, 0},
                                     {1.5, 0, 0}, {2.5, 0, 0}, {2.5, 1, 0}, {1.5, 1, 0}};
  return BuildMesh(points, {{0, 1, 2, 3}, {4, 5, 6, 7}});
}

// Three quads of a 2 x 2 grid, the top right one missing: a corner gap
// between the border edges (1, 1)-(2, 1) and (1, 1)-(1, 2).
MeshPtr MakeCornerGap() {
  const std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0},
                                     {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}};
  return BuildMesh(points, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}});
}

// Two unit squares one above the other that meet along y = 1 through two
// separate edges between the same two vertices (a slit).
MeshPtr MakeSlit() {
  const std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  // Edges: 0 bottom, 1 right, 2 slit of the lower square, 3 left, 4 slit of
  // the upper square, 5 right, 6 top, 7 left.
  const std::vector<std::array<int, 2>> edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {3, 2}, {2, 4}, {4, 5}, {5, 3}};
  return BuildMeshFromEdges(points, edges, {{0, 1, 2, 3}, {4, 5, 6, 7}});
}

QorNepDiag Merge(QorNepMesh* iMesh, QorNepEdge* iFirst, QorNepEdge* iSecond, double iRatio,
                 QorTavMeshTopoModifOperator* iEditor = nullptr, MergePtr* oKeep = nullptr) {
  MergePtr op(QorTavCreateMergeEdgesOperator(iMesh, iEditor));
  if (!op) return QorNepDiag::NullObject;
  op->SetEdges(iFirst, iSecond, iRatio);
  const QorNepDiag diag = op->Run();
  if (oKeep) *oKeep = std::move(op);
  return diag;
}

}  // namespace

// The first edge's ends land at (1 - t) of the way to the second's (t
// clamped into [0, 1]); the second square is rebuilt on them. The two discs
// become one: V 8 - 2, E 8 - 1, F 2.
TEST(MergeEdges, KeptEndsMoveByTheClampedRatio) {
  struct Case {
    const char* _What;
    double _Ratio;
    double _X;
  };
  const Case cases[] = {
      {"0.5, the fill's value", 0.5, 1.25}, {"a quarter", 0.25, 1.125},      {"0", 0.0, 1.0}, {"1", 1.0, 1.5},
      {"1.7 is used as 1", 1.7, 1.5},       {"-0.3 is used as 0", -0.3, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = MakeGap();
    EditorPtr editor = MakeEditor(mesh.get());
    QorNepVertex* bottom = VertexNear(mesh.get(), {1, 0, 0});
    QorNepVertex* top = VertexNear(mesh.get(), {1, 1, 0});
    QorNepEdge* first = mesh->GetEdge(bottom, top);
    QorNepEdge* second = EdgeNear(mesh.get(), {1.5, 0, 0}, {1.5, 1, 0});
    MergePtr op;
    ASSERT_EQ(QorNepDiag::Success, Merge(mesh.get(), first, second, c._Ratio, editor.get(), &op));
    const int euler = 1;
    EXPECT_EQ("", CheckEdited(mesh.get(), editor.get(), &euler));
    ExpectCounts(mesh.get(), 6, 7, 2);
    EXPECT_EQ((Point{c._X, 0, 0}), PointOf(bottom));
    EXPECT_EQ((Point{c._X, 1, 0}), PointOf(top));
    EXPECT_TRUE(first->GetSecondFace());
    // The second square was rebuilt, and only it.
    QorListPtrQorNepFace removed, created;
    QorListPtrQorNepFace* removedPtr = &removed;
    QorListPtrQorNepFace* createdPtr = &created;
    EXPECT_EQ(1, op->GetFaces(removedPtr, createdPtr));
    ASSERT_EQ(1, removed.Size());
    ASSERT_EQ(1, created.Size());
    EXPECT_EQ(nullptr, removed[1]->GetMesh());
    EXPECT_EQ(mesh.get(), created[1]->GetMesh());
    EXPECT_TRUE(created[1]->GetVertexIndex(bottom) && created[1]->GetVertexIndex(top));
    QorListPtrQorNepFace* none = nullptr;
    EXPECT_EQ(1, op->GetFaces(none, none));
  }
}

// A corner gap: the shared end stays, the other pair is welded at its
// midpoint (1.5, 1.5). V 8 - 1, E 10 - 1, F 3.
TEST(MergeEdges, CornerGapKeepsTheSharedEnd) {
  MeshPtr mesh = MakeCornerGap();
  EditorPtr editor = MakeEditor(mesh.get());
  QorNepVertex* corner = VertexNear(mesh.get(), {1, 1, 0});
  QorNepVertex* kept = VertexNear(mesh.get(), {2, 1, 0});
  ASSERT_EQ(QorNepDiag::Success, Merge(mesh.get(), mesh->GetEdge(kept, corner),
                                       EdgeNear(mesh.get(), {1, 1, 0}, {1, 2, 0}), 0.5, editor.get()));
  const int euler = 1;
  EXPECT_EQ("", CheckEdited(mesh.get(), editor.get(), &euler));
  ExpectCounts(mesh.get(), 7, 9, 3);
  EXPECT_EQ((Point{1, 1, 0}), PointOf(corner));
  EXPECT_EQ((Point{1.5, 1.5, 0}), PointOf(kept));
  EXPECT_FALSE(VertexNear(mesh.get(), {1, 2, 0}));
  EXPECT_TRUE(corner->IsInternal());
}

// A double edge (two border edges between the same two vertices): the
// upper square is rebuilt on the lower square's edge; no vertex moves.
// V 6, E 8 - 1, F 2, and the slit is gone (one disc instead of an annulus).
TEST(MergeEdges, DoubleEdgeRebuildsTheSecondFace) {
  MeshPtr mesh = MakeSlit();
  ASSERT_TRUE(mesh);
  ASSERT_EQ(0, EulerCharacteristic(mesh.get()));
  EditorPtr editor = MakeEditor(mesh.get());
  const std::vector<QorNepEdge*> edges = Edges(mesh.get());
  const MeshSnapshot before(mesh.get());
  MergePtr op;
  ASSERT_EQ(QorNepDiag::Success, Merge(mesh.get(), edges[2], edges[4], 0.5, editor.get(), &op));
  const int euler = 1;
  EXPECT_EQ("", CheckEdited(mesh.get(), editor.get(), &euler));
  ExpectCounts(mesh.get(), 6, 7, 2);
  EXPECT_EQ(before._Points, MeshSnapshot(mesh.get())._Points);
  EXPECT_TRUE(edges[2]->GetSecondFace());
  QorListPtrQorNepFace removed, created;
  QorListPtrQorNepFace* removedPtr = &removed;
  QorListPtrQorNepFace* createdPtr = &created;
  EXPECT_EQ(1, op->GetFaces(removedPtr, createdPtr));
  EXPECT_EQ(1, removed.Size());
}

// The edges rebuilt around a dropped end get the sharpness and smoothing of
// a new edge, whatever the old ones carried.
TEST(MergeEdges, RebuiltEdgesStartSmooth) {
  MeshPtr mesh = MakeGap();
  QorNepEdge* crease = EdgeNear(mesh.get(), {1.5, 1, 0}, {2.5, 1, 0});
  crease->SetSharpness(40);
  crease->SetSmoothing(0);
  ASSERT_EQ(QorNepDiag::Success, Merge(mesh.get(), EdgeNear(mesh.get(), {1, 0, 0}, {1, 1, 0}),
                                       EdgeNear(mesh.get(), {1.5, 0, 0}, {1.5, 1, 0}), 0.0));
  QorNepEdge* rebuilt = EdgeNear(mesh.get(), {1, 1, 0}, {2.5, 1, 0});
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(0, rebuilt->GetStoredSharpness());
  EXPECT_EQ(1, rebuilt->GetSmoothing());
}

// Refusals, each before any change.
TEST(MergeEdges, BadInputIsRefusedWithTheMeshUnchanged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  enum class Input {
    NullFirst,
    NullSecond,
    OtherMesh,
    Removed,
    NanRatio,
    NanEnd,
    SameFace,
    Inner,
    SameEdge,
    Faceless,
    Flipped,
    OtherEditor
  };
  struct Case {
    const char* _What;
    Input _Input;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"no first edge", Input::NullFirst, QorNepDiag::NullInputEdge},
      {"no second edge", Input::NullSecond, QorNepDiag::NullInputEdge},
      {"an edge of another mesh", Input::OtherMesh, QorNepDiag::CellOfOtherMesh},
      {"a removed edge", Input::Removed, QorNepDiag::CellOfOtherMesh},
      {"a ratio that is not a number", Input::NanRatio, QorNepDiag::InvalidValue},
      {"an end that is not a number", Input::NanEnd, QorNepDiag::DegenerateGeometry},
      {"two border edges of the same face", Input::SameFace, QorNepDiag::IncompatibleTopology},
      {"an inner edge", Input::Inner, QorNepDiag::IncompatibleTopology},
      {"the same edge twice", Input::SameEdge, QorNepDiag::IncompatibleTopology},
      {"an edge without face", Input::Faceless, QorNepDiag::IncompatibleTopology},
      {"sides facing opposite ways", Input::Flipped, QorNepDiag::IncompatibleTopology},
      {"a mesh-editing object on another mesh", Input::OtherEditor, QorNepDiag::CellOfOtherMesh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = MakeGap();
    MeshPtr other = MakeGap();
    EditorPtr otherEditor = MakeEditor(other.get());
    QorNepEdge* first = EdgeNear(mesh.get(), {1, 0, 0}, {1, 1, 0});
    QorNepEdge* second = EdgeNear(mesh.get(), {1.5, 0, 0}, {1.5, 1, 0});
    double ratio = 0.5;
    switch (c._Input) {
      case Input::NullFirst:
        first = nullptr;
        break;
      case Input::NullSecond:
        second = nullptr;
        break;
      case Input::OtherMesh:
        second = EdgeNear(other.get(), {1.5, 0, 0}, {1.5, 1, 0});
        break;
      case Input::Removed: {
        QorNepEdge* doomed = EdgeNear(other.get(), {1.5, 0, 0}, {1.5, 1, 0});
        second = doomed;
        other->RemoveEdge(doomed);
        break;
      }
      case Input::NanRatio:
        ratio = nan;
        break;
      case Input::NanEnd: {
        const double p[3] = {nan, 1, 0};
        VertexNear(mesh.get(), {1.5, 1, 0})->SetCoordinates(p);
        break;
      }
      case Input::SameFace:
        second = EdgeNear(mesh.get(), {0, 0, 0}, {1, 0, 0});
        break;
      case Input::Inner: {
        MeshPtr grid = MakeGrid(2, 1);
        mesh = std::move(grid);
        first = EdgeNear(mesh.get(), {1, 0, 0}, {1, 1, 0});
        second = EdgeNear(mesh.get(), {2, 0, 0}, {2, 1, 0});
        break;
      }
      case Input::SameEdge:
        second = first;
        break;
      case Input::Faceless: {
        QorNepVertex* a = mesh->CreateVertex(std::array<double, 3>{5, 0, 0}.data());
        QorNepVertex* b = mesh->CreateVertex(std::array<double, 3>{5, 1, 0}.data());
        second = mesh->CreateEdge(a, b);
        break;
      }
      case Input::Flipped: {
        // The second square turns the other way: its left side runs up, like
        // the first square's right side.
        const std::vector<Point> points = {{0, 0, 0},   {1, 0, 0},   {1, 1, 0},   {0, 1, 0},
                                           {1.5, 0, 0}, {2.5, 0, 0}, {2.5, 1, 0}, {1.5, 1, 0}};
        mesh = BuildMesh(points, {{0, 1, 2, 3}, {4, 7, 6, 5}});
        first = EdgeNear(mesh.get(), {1, 0, 0}, {1, 1, 0});
        second = EdgeNear(mesh.get(), {1.5, 0, 0}, {1.5, 1, 0});
        break;
      }
      case Input::OtherEditor:
        break;
    }
    const MeshSnapshot before(mesh.get());
    MergePtr op(
        QorTavCreateMergeEdgesOperator(mesh.get(), c._Input == Input::OtherEditor ? otherEditor.get() : nullptr));
    ASSERT_TRUE(op);
    op->SetEdges(first, second, ratio);
    EXPECT_EQ(c._Expected, op->Run());
    EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
  }
  EXPECT_EQ(nullptr, QorTavCreateMergeEdgesOperator(nullptr, nullptr));
}

// A weld that would join a dropped end to its partner is refused before
// anything moves: the gap closed by a bridge quad whose side already joins
// the two ends to be welded.
TEST(MergeEdges, WeldThatWouldCollapseACellIsRefused) {
  // Two squares and a quad across the top of the gap, which joins (1, 1)
  // to (1.5, 1): welding the gap's sides would shrink that edge to nothing.
  const std::vector<Point> points = {{0, 0, 0},   {1, 0, 0},   {1, 1, 0},   {0, 1, 0},   {1.5, 0, 0},
                                     {2.5, 0, 0}, {2.5, 1, 0}, {1.5, 1, 0}, {1.5, 2, 0}, {1, 2, 0}};
  MeshPtr mesh = BuildMesh(points, {{0, 1, 2, 3}, {4, 5, 6, 7}, {2, 7, 8, 9}});
  const MeshSnapshot before(mesh.get());
  EXPECT_EQ(QorNepDiag::IncompatibleTopology, Merge(mesh.get(), EdgeNear(mesh.get(), {1, 0, 0}, {1, 1, 0}),
                                                    EdgeNear(mesh.get(), {1.5, 0, 0}, {1.5, 1, 0}), 0.5));
  EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
}

// A triangle and a pentagon across a gap: the pentagon's side is welded onto
// the triangle's at ratio 0.5. V 3 + 5 - 2, E 3 + 5 - 1, F 2.
TEST(MergeEdges, TriangleAndPentagon) {
  const std::vector<Point> points = {{0, 0, 0},      {1, 0, 0},   {1, 1, 0},     {1.4, 0, 0},
                                     {2.4, -0.5, 0}, {3, 0.5, 0}, {2.4, 1.5, 0}, {1.4, 1, 0}};
  MeshPtr mesh = BuildMesh(points, {{0, 1, 2}, {3, 4, 5, 6, 7}});
  EditorPtr editor = MakeEditor(mesh.get());
  QorNepVertex* bottom = VertexNear(mesh.get(), {1, 0, 0});
  QorNepVertex* top = VertexNear(mesh.get(), {1, 1, 0});
  ASSERT_EQ(QorNepDiag::Success, Merge(mesh.get(), mesh->GetEdge(bottom, top),
                                       EdgeNear(mesh.get(), {1.4, 0, 0}, {1.4, 1, 0}), 0.5, editor.get()));
  const int euler = 1;
  EXPECT_EQ("", CheckEdited(mesh.get(), editor.get(), &euler));
  ExpectCounts(mesh.get(), 6, 7, 2);
  EXPECT_EQ((Point{1.2, 0, 0}), PointOf(bottom));
  EXPECT_EQ((Point{1.2, 1, 0}), PointOf(top));
  int pentagons = 0;
  for (const QorNepFace* face : Faces(mesh.get())) pentagons += face->GetNbEdges() == 5 ? 1 : 0;
  EXPECT_EQ(1, pentagons);
}
