// The fill-basic operator: a gap of two to four free edges closed by one
// face, two edges on top of each other merged, and the configurations that
// would fold a face over its neighbours refused.
#include "JoiningTestSupport.h"
#include "QorTavFillBasicOperator.h"
#include "QorTavFillEdgesParameter.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace qortest;
using namespace joiningtest;

namespace {

using FillPtr = std::unique_ptr<QorTavFillBasicOperator>;

const double kPi = std::acos(-1.0);

QorNepDiag Fill(QorNepMesh* iMesh, const QorListPtrQorNepEdge& iEdges, QorTavMeshTopoModifOperator* iEditor = nullptr) {
  FillPtr op(QorTavCreateFillBasicOperator(iMesh, iEditor));
  if (!op) return QorNepDiag::NullObject;
  op->AddEdgesToFill(&iEdges);
  return op->Run();
}

QorListPtrQorNepEdge List(std::initializer_list<QorNepEdge*> iEdges) {
  QorListPtrQorNepEdge list;
  for (QorNepEdge* edge : iEdges) list.Append(edge);
  return list;
}

// Three quads of a 2 x 2 grid, the top right one missing: the border edges
// (1, 1)-(2, 1) and (1, 1)-(1, 2) open at a right angle.
MeshPtr MakeNotch() { return MakeGridAt(2, 2, 1.0, {0, 0, 0}, {{1, 1}}); }

// Two unit squares facing each other across a gap from x = 1 to x = 1.5.
MeshPtr MakeGap() {
  const std::vector<Point> points = {{0, 0, 0},   {1, 0, 0},   {1, 1, 0},   {0, 1, 0},
                                     {1.5, 0, 0}, {2.5, 0, 0}, {2.5, 1, 0}, {1.5, 1, 0}};
  return BuildMesh(points, {{0, 1, 2, 3}, {4, 5, 6, 7}});
}

// Two triangles at the origin S whose free edges S-P and S-Q open by
// iDegrees; the first lies below S-P, the second above S-Q.
MeshPtr MakeWedge(double iDegrees) {
  const double a = iDegrees * kPi / 180.0;
  const std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {0.5, -1, 0}, {std::cos(a), std::sin(a), 0}, {-0.5, 1, 0}};
  return BuildMesh(points, {{0, 2, 1}, {0, 3, 4}});
}

}  // namespace

// Two free edges at a right angle: the fourth corner of the parallelogram,
// (1, 2) + (2, 1) - (1, 1) = (2, 2), and one quad on it.
TEST(FillBasic, RightAngleGetsTheParallelogram) {
  MeshPtr mesh = MakeNotch();
  EditorPtr update = MakeEditor(mesh.get());
  update->UpdateCurrentMesh();
  const int v = mesh->GetNbVertices(), e = mesh->GetNbEdges(), f = mesh->GetNbFaces();
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "edges given the other way" : "edges as they meet");
    MeshPtr m = MakeNotch();
    MakeEditor(m.get())->UpdateCurrentMesh();
    QorNepEdge* a = EdgeNear(m.get(), {1, 1, 0}, {2, 1, 0});
    QorNepEdge* b = EdgeNear(m.get(), {1, 1, 0}, {1, 2, 0});
    EXPECT_EQ(QorNepDiag::Success, Fill(m.get(), swapped ? List({b, a}) : List({a, b})));
    ExpectCounts(m.get(), v + 1, e + 2, f + 1);
    EXPECT_NE(nullptr, FaceOnPoints(m.get(), {{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}}));
    const int euler = 1;
    EXPECT_EQ("", Soundness(m.get(), &euler));
  }
}

// Two facing edges of opposite directions: one quad on them and two new
// edges; the two squares become one piece.
TEST(FillBasic, FacingEdgesGetAQuad) {
  MeshPtr mesh = MakeGap();
  QorNepEdge* a = EdgeNear(mesh.get(), {1, 0, 0}, {1, 1, 0});
  QorNepEdge* b = EdgeNear(mesh.get(), {1.5, 0, 0}, {1.5, 1, 0});
  EXPECT_EQ(QorNepDiag::Success, Fill(mesh.get(), List({a, b})));
  ExpectCounts(mesh.get(), 8, 10, 3);
  EXPECT_NE(nullptr, FaceOnPoints(mesh.get(), {{1, 0, 0}, {1.5, 0, 0}, {1.5, 1, 0}, {1, 1, 0}}));
  const int euler = 1;
  EXPECT_EQ("", Soundness(mesh.get(), &euler));
}

// Two edges folded onto each other (3 degrees apart): merged at ratio 0.5,
// P and Q meeting at their middle, and no face made.
TEST(FillBasic, FoldedEdgesAreMerged) {
  MeshPtr mesh = MakeWedge(3.0);
  QorNepEdge* a = EdgeNear(mesh.get(), {0, 0, 0}, {1, 0, 0});
  const double c = std::cos(3.0 * kPi / 180.0), s = std::sin(3.0 * kPi / 180.0);
  QorNepEdge* b = EdgeNear(mesh.get(), {0, 0, 0}, {c, s, 0});
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(QorNepDiag::Success, Fill(mesh.get(), List({a, b})));
  ExpectCounts(mesh.get(), 4, 5, 2);
  EXPECT_NE(nullptr, VertexNear(mesh.get(), {(1 + c) / 2, s / 2, 0}, 1e-12));
  const int euler = 1;
  EXPECT_EQ("", Soundness(mesh.get(), &euler));
}

// Closed chains of three and four free edges: one triangle or one quad on
// them, no new edge.
TEST(FillBasic, ClosedChainsGetOneFace) {
  // The triangular hole of the mixed prism without one of its triangles.
  {
    MeshPtr mesh = MakeMixedPrism();
    QorNepFace* triangle = nullptr;
    for (QorNepFace* face : Faces(mesh.get()))
      if (!triangle && face->GetNbEdges() == 3) triangle = face;
    QorListPtrQorNepEdge edges;
    triangle->GetEdgesList(edges);
    RemoveFaces(mesh.get(), {triangle});
    const int v = mesh->GetNbVertices(), e = mesh->GetNbEdges(), f = mesh->GetNbFaces();
    EXPECT_EQ(QorNepDiag::Success, Fill(mesh.get(), edges));
    ExpectCounts(mesh.get(), v, e, f + 1);
    const int euler = 2;
    EXPECT_EQ("", Soundness(mesh.get(), &euler));
  }
  // The square hole of a box of grids.
  {
    MeshPtr mesh = Holed(MakeGridBox(3), {Block(1, 1, 1, 1)});
    const QorListPtrQorNepEdge edges =
        EdgesAlong(mesh.get(), {{1, 1, 3}, {2, 1, 3}, {2, 2, 3}, {1, 2, 3}, {1, 1, 3}});
    const int v = mesh->GetNbVertices(), e = mesh->GetNbEdges(), f = mesh->GetNbFaces();
    EXPECT_EQ(QorNepDiag::Success, Fill(mesh.get(), edges));
    ExpectCounts(mesh.get(), v, e, f + 1);
    const int euler = 2;
    EXPECT_EQ("", Soundness(mesh.get(), &euler));
  }
}

// Three free edges of an open chain: the triangle is closed by a new edge
// between the two free ends.
TEST(FillBasic, OpenChainOfThreeIsClosedByAnEdge) {
  // A square hole of a box of grids, three of its sides given: the fourth
  // is an edge already there, found rather than made again.
  MeshPtr mesh = Holed(MakeGridBox(3), {Block(1, 1, 1, 1)});
  const QorListPtrQorNepEdge edges = EdgesAlong(mesh.get(), {{1, 1, 3}, {2, 1, 3}, {2, 2, 3}, {1, 2, 3}});
  const int v = mesh->GetNbVertices(), e = mesh->GetNbEdges(), f = mesh->GetNbFaces();
  EXPECT_EQ(QorNepDiag::Success, Fill(mesh.get(), edges));
  ExpectCounts(mesh.get(), v, e, f + 1);
  const int euler = 2;
  EXPECT_EQ("", Soundness(mesh.get(), &euler));
}

// A crease of sharpness 40 ending at a corner of the new quad goes on along
// the quad edge that prolongs it, with the larger sharpness of the crease
// it runs into; without a crease to run into, every edge of the face takes
// the crease's sharpness.
TEST(FillBasic, CreasesContinueAcrossTheNewFace) {
  struct Case {
    const char* _What;
    short _Far;  // sharpness beyond the hole, 0 for none
    short _Expected[4];  // the hole's sides from (1, 1) counter-clockwise
  };
  const Case cases[] = {
      {"into a crease of 40", 40, {40, 0, 0, 0}},
      {"into a crease of 60", 60, {60, 0, 0, 0}},
      {"into nothing", 0, {40, 40, 40, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = Holed(MakeGridBox(4), {Block(1, 1, 1, 1)});
    EdgeNear(mesh.get(), {0, 1, 4}, {1, 1, 4})->SetSharpness(40);
    if (c._Far) EdgeNear(mesh.get(), {2, 1, 4}, {3, 1, 4})->SetSharpness(c._Far);
    const std::vector<Point> corners = {{1, 1, 4}, {2, 1, 4}, {2, 2, 4}, {1, 2, 4}, {1, 1, 4}};
    const QorListPtrQorNepEdge sides = EdgesAlong(mesh.get(), corners);
    EXPECT_EQ(QorNepDiag::Success, Fill(mesh.get(), sides));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c._Expected[k], sides[k + 1]->GetSharpness()) << "side " << k;
    const int euler = 2;
    EXPECT_EQ("", Soundness(mesh.get(), &euler));
  }
}

// Configurations that are not filled, and bad input: the diagnostic, with
// the mesh unchanged.
TEST(FillBasic, RefusalsLeaveTheMeshUnchanged) {
  EXPECT_EQ(nullptr, QorTavCreateFillBasicOperator(nullptr, nullptr));
  struct Case {
    const char* _What;
    std::function<MeshPtr()> _Make;
    std::function<QorListPtrQorNepEdge(QorNepMesh*)> _Edges;
    QorNepDiag _Expected;
  };
  const auto grid = [] { return MakeGridAt(3, 1, 1.0, {0, 0, 0}); };
  const Case cases[] = {
      {"edges continuing each other at a vertex", grid,
       [](QorNepMesh* m) { return EdgesAlong(m, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}); },
       QorNepDiag::UnexpectedConfiguration},
      // Refused as a pair, then taken one by one: a path of one edge.
      {"disjoint edges on one line", grid,
       [](QorNepMesh* m) { return List({EdgeNear(m, {0, 0, 0}, {1, 0, 0}), EdgeNear(m, {2, 0, 0}, {3, 0, 0})}); },
       QorNepDiag::IncompatibleTopology},
      // The convex corner of a square: a face there would fold over it.
      {"a convex corner", [] { return MakeGridAt(1, 1, 1.0, {0, 0, 0}); },
       [](QorNepMesh* m) { return EdgesAlong(m, {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}}); },
       QorNepDiag::UnexpectedConfiguration},
      // Merged, but the merge refuses two edges of one face.
      // An L-shaped face: its two free sides at the reflex corner (1, 1)
      // open like a notch, and both lie on that one face.
      {"two free edges of one face at its reflex corner",
       [] { return BuildMesh({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, {{0, 1, 2, 3, 4, 5}}); },
       [](QorNepMesh* m) { return EdgesAlong(m, {{2, 1, 0}, {1, 1, 0}, {1, 2, 0}}); }, QorNepDiag::CellsToMerge},
      {"two free sides of a triangle", [] { return BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}); },
       [](QorNepMesh* m) { return EdgesAlong(m, {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}}); },
       QorNepDiag::UnexpectedConfiguration},
      {"five edges", [] { return MakeGridAt(2, 2, 1.0, {0, 0, 0}); },
       [](QorNepMesh* m) { return EdgesAlong(m, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}}); },
       QorNepDiag::InvalidListSize},
      {"one edge", MakeNotch, [](QorNepMesh* m) { return EdgesAlong(m, {{1, 1, 0}, {2, 1, 0}}); },
       QorNepDiag::InvalidListSize},
      {"an empty list", MakeNotch, [](QorNepMesh*) { return QorListPtrQorNepEdge(); }, QorNepDiag::InvalidListSize},
      {"a null edge", MakeNotch,
       [](QorNepMesh* m) { return List({EdgeNear(m, {1, 1, 0}, {2, 1, 0}), nullptr}); }, QorNepDiag::NullCellInList},
      {"an edge with two faces", MakeNotch,
       [](QorNepMesh* m) { return EdgesAlong(m, {{2, 1, 0}, {1, 1, 0}, {1, 0, 0}}); }, QorNepDiag::EdgeNotFree},
      {"an edge of another mesh", MakeNotch,
       [](QorNepMesh* m) {
         static MeshPtr other = MakeNotch();
         return List({EdgeNear(m, {1, 1, 0}, {2, 1, 0}), EdgeNear(other.get(), {1, 1, 0}, {1, 2, 0})});
       },
       QorNepDiag::CellOfOtherMesh},
      {"a removed edge", MakeNotch,
       [](QorNepMesh* m) {
         QorNepEdge* removed = EdgeNear(m, {0, 2, 0}, {0, 1, 0});
         QorListPtrQorNepEdge edges = List({EdgeNear(m, {1, 1, 0}, {2, 1, 0}), removed});
         m->RemoveEdge(removed);
         return edges;
       },
       QorNepDiag::CellOfOtherMesh},
      {"a coordinate that is not a number", MakeNotch,
       [](QorNepMesh* m) {
         QorListPtrQorNepEdge edges = EdgesAlong(m, {{2, 1, 0}, {1, 1, 0}, {1, 2, 0}});
         const double nan[3] = {std::numeric_limits<double>::quiet_NaN(), 2, 0};
         VertexNear(m, {1, 2, 0})->SetCoordinates(nan);
         return edges;
       },
       QorNepDiag::DegenerateGeometry},
      {"disjoint edges across a face", [] { return MakeGridAt(1, 1, 1.0, {0, 0, 0}); },
       [](QorNepMesh* m) { return List({EdgeNear(m, {0, 0, 0}, {1, 0, 0}), EdgeNear(m, {0, 1, 0}, {1, 1, 0})}); },
       QorNepDiag::IncompatibleTopology},
      {"edges of a notch at a bottom and a top", MakeNotch,
       [](QorNepMesh* m) { return List({EdgeNear(m, {1, 1, 0}, {1, 2, 0}), EdgeNear(m, {0, 0, 0}, {1, 0, 0})}); },
       QorNepDiag::IncompatibleTopology},
      {"an edge of no length", [] { return BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}); },
       [](QorNepMesh* m) { return List({(*m->GetEdges())[2], (*m->GetEdges())[3]}); }, QorNepDiag::DegenerateGeometry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = c._Make();
    const QorListPtrQorNepEdge edges = c._Edges(mesh.get());
    const MeshSnapshot before(mesh.get());
    EXPECT_EQ(c._Expected, Fill(mesh.get(), edges));
    EXPECT_EQ(before, MeshSnapshot(mesh.get()));
  }
}

// Three edges of an open chain whose free ends lie 0.0005 apart: 29 before
// anything is made.
TEST(FillBasic, NearlyClosedChainOfThree) {
  // Three triangles outside the chain (0.0005, 0) - (0.5, 0.8) - (1, 0) - (0, 0).
  const std::vector<Point> points = {{0, 0, 0},  {1, 0, 0},   {0.5, 0.8, 0}, {0.0005, 0, 0},
                                     {0.5, -1, 0}, {1.5, 1, 0}, {-0.5, 1, 0}};
  MeshPtr mesh = BuildMesh(points, {{1, 0, 4}, {2, 1, 5}, {3, 2, 6}});
  const QorListPtrQorNepEdge edges = EdgesAlong(mesh.get(), {{0, 0, 0}, {1, 0, 0}, {0.5, 0.8, 0}, {0.0005, 0, 0}});
  const MeshSnapshot before(mesh.get());
  EXPECT_EQ(QorNepDiag::DegenerateGeometry, Fill(mesh.get(), edges));
  EXPECT_EQ(before, MeshSnapshot(mesh.get()));
}

// Gaps run in the order they were added; the first failure stops the run
// and the gaps before it keep their faces. A null list adds nothing.
TEST(FillBasic, GapsRunInOrder) {
  MeshPtr mesh = MakeGap();
  QorNepEdge* a = EdgeNear(mesh.get(), {1, 0, 0}, {1, 1, 0});
  QorNepEdge* b = EdgeNear(mesh.get(), {1.5, 0, 0}, {1.5, 1, 0});
  FillPtr op(QorTavCreateFillBasicOperator(mesh.get(), nullptr));
  const QorListPtrQorNepEdge good = List({a, b});
  const QorListPtrQorNepEdge bad = List({a});
  op->AddEdgesToFill(nullptr);
  op->AddEdgesToFill(&good);
  QorTavFillEdgesParameter* parameter = new QorTavFillEdgesParameter(bad);
  op->AddParameter(parameter);
  EXPECT_EQ(QorNepDiag::InvalidListSize, op->Run());
  EXPECT_EQ(3, mesh->GetNbFaces());
  EXPECT_EQ(0, parameter->IsResultWithSymmetryTreatment());
  parameter->Release();
}
