// The basic join's setters, chain checks and refusals: every bad input is
// answered by its diagnostic and leaves both meshes as they were.
#include "BasicJoinTestSupport.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace qortest;
using namespace basicjointest;

namespace {


// ---------------------------------------------------------------------------
// Chain checks

TEST(BasicJoinChainChecks, ChainsRunFromTheirStartToTheirEnd) {
  // Points are numbered row by row, four to a row here: 0 to 3 along the bottom and 4 to 7 along
  // the top, so 5 lies straight above 1.
  MeshPtr grid = MakeGrid(3, 1);
  // Bottom row: vertices 0..3, edges along +x.
  QorListPtrQorNepEdge forward = PathEdges(grid.get(), {0, 1, 2, 3});
  // The same three edges listed from the far end. Each one still runs along +x, so this list is
  // walked against its edges throughout. The check accepts that as long as every edge agrees and
  // the walk starts at 3.
  QorListPtrQorNepEdge backward = PathEdges(grid.get(), {3, 2, 1, 0});
  QorNepVertex* v0 = VertexAt(grid.get(), 0);
  QorNepVertex* v3 = VertexAt(grid.get(), 3);
  QorNepVertex* v2 = VertexAt(grid.get(), 2);
  EXPECT_EQ(QorNepDiag::Success, QorTavBasicJoinMeshesOperator::CheckChainedList(v0, forward, v3));
  EXPECT_EQ(QorNepDiag::Success, QorTavBasicJoinMeshesOperator::CheckChainedList(v3, backward, v0));
  // The end vertices are checked as well as the links between edges. The list leads from 0 to 3,
  // so naming 2 as the end fails, and so does naming 2 as the start on the next line, because the
  // first edge joins 0 and 1.
  EXPECT_EQ(QorNepDiag::IncompatibleTopology, QorTavBasicJoinMeshesOperator::CheckChainedList(v0, forward, v2));
  EXPECT_EQ(QorNepDiag::IncompatibleTopology, QorTavBasicJoinMeshesOperator::CheckChainedList(v2, forward, v3));
  EXPECT_EQ(QorNepDiag::NullInputVertex, QorTavBasicJoinMeshesOperator::CheckChainedList(nullptr, forward, v3));
  QorListPtrQorNepEdge empty;
  EXPECT_EQ(QorNepDiag::InvalidListSize, QorTavBasicJoinMeshesOperator::CheckChainedList(v0, empty, v3));
  QorListPtrQorNepEdge withNull = forward;
  // List positions count from 1, so this is the middle edge of three. The direct check answers
  // NullEdge, while Run answers NullInputEdge for the same input in the refusal table below.
  withNull[2] = nullptr;
  EXPECT_EQ(QorNepDiag::NullEdge, QorTavBasicJoinMeshesOperator::CheckChainedList(v0, withNull, v3));
  // Edges that do not all run the same way.
  // 0 -> 1 -> 5 runs along the first quad, but its top edge runs 6 -> 5.
  QorListPtrQorNepEdge mixed = PathEdges(grid.get(), {0, 1, 5, 6});
  EXPECT_EQ(QorNepDiag::IncompatibleTopology,
            QorTavBasicJoinMeshesOperator::CheckChainedList(v0, mixed, VertexAt(grid.get(), 6)));
}

// The overload without end vertices has to find the walking direction from the edges themselves.
// Hence the cases on direction, on the shortest possible loop and on a first pair that gives no
// direction.
TEST(BasicJoinChainChecks, LoopsMustCloseHeadToTail) {
  MeshPtr grid = MakeGrid(1, 1);
  // Two points a row: 0 and 1 below, 2 and 3 above. The path repeats its first vertex so that the
  // closing edge 2-0 is listed too, which makes four edges.
  QorListPtrQorNepEdge loop = PathEdges(grid.get(), {0, 1, 3, 2, 0});
  EXPECT_EQ(QorNepDiag::Success, QorTavBasicJoinMeshesOperator::CheckChainedList(loop));
  QorListPtrQorNepEdge backward = PathEdges(grid.get(), {0, 2, 3, 1, 0});
  EXPECT_EQ(QorNepDiag::Success, QorTavBasicJoinMeshesOperator::CheckChainedList(backward));
  // Two edges a->b and b->a.
  MeshPtr mesh(QorNepCreateMesh());
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  QorNepVertex* va = mesh->CreateVertex(a);
  QorNepVertex* vb = mesh->CreateVertex(b);
  QorListPtrQorNepEdge two;
  // Two edges are the shortest list accepted as a loop: a to b, then b back to a. A list holding
  // just one of them is refused for its size further down.
  two.Append(mesh->CreateEdge(va, vb));
  two.Append(mesh->CreateEdge(vb, va));
  EXPECT_EQ(QorNepDiag::Success, QorTavBasicJoinMeshesOperator::CheckChainedList(two));
  // The first two edges share only their start vertices.
  QorListPtrQorNepEdge starts;
  const double c[3] = {0, 1, 0};
  QorNepVertex* vc = mesh->CreateVertex(c);
  starts.Append(mesh->CreateEdge(va, vb));
  starts.Append(mesh->CreateEdge(va, vc));
  // Edges a->b and a->c meet tail to tail, so neither walking direction fits the pair. This gives
  // Failed, whereas a list that links up but does not close gives IncompatibleTopology.
  EXPECT_EQ(QorNepDiag::Failed, QorTavBasicJoinMeshesOperator::CheckChainedList(starts));
  QorListPtrQorNepEdge one;
  one.Append(two[1]);
  EXPECT_EQ(QorNepDiag::InvalidListSize, QorTavBasicJoinMeshesOperator::CheckChainedList(one));
  // A loop that does not come back to its first vertex.
  QorListPtrQorNepEdge open = PathEdges(grid.get(), {0, 1, 3, 2});
  EXPECT_EQ(QorNepDiag::IncompatibleTopology, QorTavBasicJoinMeshesOperator::CheckChainedList(open));
}

// ---------------------------------------------------------------------------
// Setters

TEST(BasicJoinSetters, NullMeshesAndVerticesAreStoredAndReturnedByRun) {
  // One column and two rows with two points a row, so 1, 3, 5 is the right side: two free edges
  // running from s to e.
  MeshPtr a = MakeGrid(1, 2);
  QorListPtrQorNepEdge chain = PathEdges(a.get(), {1, 3, 5});
  QorNepVertex* s = VertexAt(a.get(), 1);
  QorNepVertex* e = VertexAt(a.get(), 5);
  struct Case {
    const char* _Name;
    // Calls one SetBoundaries overload on the operator it is handed and passes on the result, so
    // one loop can drive all the signatures.
    std::function<QorNepDiag(QorTavBasicJoinMeshesOperator&)> _Set;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"loops, null first mesh", [&](QorTavBasicJoinMeshesOperator& j) { return j.SetBoundaries(nullptr, chain, a.get(), chain); },
       QorNepDiag::NullInputMesh},
      {"loops, null second mesh", [&](QorTavBasicJoinMeshesOperator& j) { return j.SetBoundaries(a.get(), chain, nullptr, chain); },
       QorNepDiag::NullInputMesh},
      {"loops of one null mesh", [&](QorTavBasicJoinMeshesOperator& j) { return j.SetBoundaries(nullptr, chain, chain); },
       QorNepDiag::NullInputMesh},
      {"chains, null mesh before a null vertex",
       [&](QorTavBasicJoinMeshesOperator& j) {
         // Both the first mesh and its start vertex are null. The expected NullInputMesh fixes the
         // order of the checks: meshes are looked at before vertices.
         return j.SetBoundaries(nullptr, nullptr, chain, e, a.get(), s, chain, e);
       },
       QorNepDiag::NullInputMesh},
      {"chains, null vertex",
       [&](QorTavBasicJoinMeshesOperator& j) { return j.SetBoundaries(a.get(), s, chain, nullptr, a.get(), s, chain, e); },
       QorNepDiag::NullInputVertex},
      {"chains of one mesh, null vertex",
       [&](QorTavBasicJoinMeshesOperator& j) { return j.SetBoundaries(a.get(), s, chain, e, nullptr, chain, e); },
       QorNepDiag::NullInputVertex},
      {"chains of one null mesh",
       [&](QorTavBasicJoinMeshesOperator& j) { return j.SetBoundaries(nullptr, s, chain, e, s, chain, e); },
       QorNepDiag::NullInputMesh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    QorTavBasicJoinMeshesOperator join;
    EXPECT_EQ(c._Expected, c._Set(join));
    EXPECT_EQ(c._Expected, join.GetDiag());
    // Capture starts after the setter, so the text compared below is what Run alone writes.
    TraceCapture traces;
    EXPECT_EQ(c._Expected, join.Run());
    // Run must return the stored diagnostic before it writes anything. An operator that was never
    // set up does trace its two mode flags, as the next test shows, so an empty trace proves the
    // early exit.
    EXPECT_EQ("", traces.Modeler());
  }
}

TEST(BasicJoinSetters, ANewOperatorRunsTheOpenPathAndFindsNoEnds) {
  QorTavBasicJoinMeshesOperator join;
  TraceCapture traces;
  // With no boundaries set the diagnostic is NullVertex, found by Run itself, not the
  // NullInputVertex a setter stores for a null argument. The whole trace is compared next, so any
  // extra line or change of order in it fails this test.
  EXPECT_EQ(QorNepDiag::NullVertex, join.Run());
  EXPECT_EQ("_IsJoinMode = 0\n_IsClosedBorderLoop = 0\n@@@ Erreur dans RunCheckBoundaries(): " +
                std::string(ToString(QorNepDiag::NullVertex)) + "\n",
            traces.Modeler());
}

TEST(BasicJoinSetters, TheSameMeshTwiceIsTheMergeForm) {
  // Merge mode copies nothing: joining two chains of one mesh adds no
  // vertex beyond the fill's.
  Soup soup;
  // Each grid has three points a row and four rows. The first takes points 0 to 11 with its right
  // side at 2, 5, 8, 11; the second takes 12 to 23 with its left side at 12, 15, 18, 21. The
  // chains have three edges each and face squarely across a gap of 1, so they are bridged without
  // merging their ends and the count stays at 24.
  AddGrid(soup, {-2, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 3);
  AddGrid(soup, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 3);
  MeshPtr mesh = Build(soup);
  const int vertices = mesh->GetNbVertices();
  QorListPtrQorNepEdge chain1 = PathEdges(mesh.get(), {2, 5, 8, 11});
  QorListPtrQorNepEdge chain2 = PathEdges(mesh.get(), {12, 15, 18, 21});
  QorTavBasicJoinMeshesOperator join;
  // This is the overload for two meshes, given the same pointer twice. The operator has to notice
  // that and leave join mode off.
  ASSERT_EQ(QorNepDiag::Success,
            join.SetBoundaries(mesh.get(), VertexAt(mesh.get(), 2), chain1, VertexAt(mesh.get(), 11), mesh.get(),
                               VertexAt(mesh.get(), 12), chain2, VertexAt(mesh.get(), 21)));
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, join.Run());
  // A result of 0 means the trace begins with this line, not merely that it contains it.
  EXPECT_EQ(0u, traces.Modeler().find("_IsJoinMode = 0\n"));
  EXPECT_EQ(vertices, mesh->GetNbVertices());
  ExpectSound(mesh.get(), 1);
}

TEST(BasicJoinSetters, ACopyJoinsLikeTheOriginal) {
  Soup sa, sb;
  AddGrid(sa, {-2, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 3);
  // B has two rows against A's three, so the chains have two and three edges and the join has to
  // fill a hole instead of bridging pair by pair.
  AddGrid(sb, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 2, false);
  MeshPtr a = Build(sa);
  MeshPtr b = Build(sb);
  QorListPtrQorNepEdge chain1 = PathEdges(a.get(), {2, 5, 8, 11});
  QorListPtrQorNepEdge chain2 = PathEdges(b.get(), {0, 3, 6});
  QorTavBasicJoinMeshesOperator join;
  join.SetInsertVerticesMode();
  ASSERT_EQ(QorNepDiag::Success, join.SetBoundaries(a.get(), VertexAt(a.get(), 2), chain1, VertexAt(a.get(), 11),
                                                    b.get(), VertexAt(b.get(), 0), chain2, VertexAt(b.get(), 6)));
  // Copied after the mode and the boundaries were set, so the copy has to carry both to be able to
  // run on its own.
  QorTavBasicJoinMeshesOperator copy(join);
  QorTavBasicJoinMeshesOperator assigned;
  assigned = join;
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, copy.Run());
  ExpectSound(a.get(), 1);
  // The original and the assigned one still hold the boundaries, now on a
  // mesh that has changed: their chains are no longer free.
  EXPECT_EQ(QorNepDiag::EdgeNotFree, assigned.Run());
}

// ---------------------------------------------------------------------------
// Refusals: one table for both paths; the meshes stay as they were.

struct Scene {
  // The scene holds the meshes, so it must outlive the edge lists and the operators that point
  // into them.
  MeshPtr _A, _B, _Other;
  // Vertex numbers, each in its own mesh, not edges. The test turns them into edge lists once the
  // scene exists.
  std::vector<int> _Chain1, _Chain2;
};

// A: 2 x 3 grid left of x = 0; B: 2 x 2 grid right of x = 1; Other: a
// third grid. Chains: A's right side, B's left side.
Scene MakeScene() {
  Scene s;
  Soup sa, sb;
  AddGrid(sa, {-2, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 3);
  // Two rows of 1.5 give B the same height of 3 as A, so the chain ends lie level and nothing but
  // a case's own change is there to be refused.
  AddGrid(sb, {1, 0, 0}, {1, 0, 0}, {0, 1.5, 0}, 2, 2);
  s._A = Build(sa);
  s._B = Build(sb);
  s._Other = MakeGrid(2, 2);
  s._Chain1 = {2, 5, 8, 11};
  s._Chain2 = {0, 3, 6};
  return s;
}

// One way of spoiling a good input, with the diagnostic Run must give for it. The setter must
// still accept the spoiled lists, since these faults are left for Run to find.
struct RefusalCase {
  const char* _Name;
  // True takes the whole outlines as loops, false takes the two facing sides as open chains with
  // end vertices.
  bool _Closed;
  // Changes the scene or the lists before the run.
  std::function<void(Scene&, QorListPtrQorNepEdge&, QorListPtrQorNepEdge&)> _Spoil;
  QorNepDiag _Expected;
};

// Positions count from 1, so c1[3] is the last edge of the first chain. Some cases break more than
// one rule, and their expected code then fixes the order of the checks: an edge appended twice
// also spoils the chain's end, yet SameCellTwice must come before IncompatibleTopology.
const RefusalCase kRefusals[] = {
    {"empty first chain", false, [](Scene&, QorListPtrQorNepEdge& c1, QorListPtrQorNepEdge&) { c1.RemoveAll(); },
     QorNepDiag::InvalidListSize},
    {"empty second chain", false, [](Scene&, QorListPtrQorNepEdge&, QorListPtrQorNepEdge& c2) { c2.RemoveAll(); },
     QorNepDiag::InvalidListSize},
    {"null edge", false, [](Scene&, QorListPtrQorNepEdge& c1, QorListPtrQorNepEdge&) { c1[2] = nullptr; },
     QorNepDiag::NullInputEdge},
    {"edge of another mesh", false,
     [](Scene& s, QorListPtrQorNepEdge& c1, QorListPtrQorNepEdge&) { c1[2] = Edges(s._Other.get())[0]; },
     QorNepDiag::CellOfOtherMesh},
    {"second chain on the first mesh", false,
     [](Scene& s, QorListPtrQorNepEdge&, QorListPtrQorNepEdge& c2) { c2 = PathEdges(s._A.get(), {0, 3, 6}); },
     QorNepDiag::CellOfOtherMesh},
    {"edge given twice", false,
     [](Scene&, QorListPtrQorNepEdge& c1, QorListPtrQorNepEdge&) { c1.Append(c1[3]); },
     QorNepDiag::SameCellTwice},
    {"inner edge", false,
     [](Scene& s, QorListPtrQorNepEdge& c1, QorListPtrQorNepEdge&) {
       // The middle column of A at x = -1, where each edge has a quad on both sides. The path also
       // misses the end vertices 2 and 11, so the test for free edges must come before the one for
       // the chain.
       c1 = PathEdges(s._A.get(), {1, 4, 7, 10});
     },
     QorNepDiag::EdgeNotFree},
    {"chain not ending at its end vertex", false,
     [](Scene&, QorListPtrQorNepEdge& c1, QorListPtrQorNepEdge&) { c1.RemovePosition(3); },
     QorNepDiag::IncompatibleTopology},
    {"chain edges out of order", false,
     [](Scene&, QorListPtrQorNepEdge& c1, QorListPtrQorNepEdge&) {
       // The list becomes 5-8, 2-5, 8-11. The edges are still free and distinct, but the first no
       // longer touches the start vertex 2.
       QorNepEdge* swap = c1[1];
       c1[1] = c1[2];
       c1[2] = swap;
     },
     QorNepDiag::IncompatibleTopology},
    {"edge of no length", false,
     [](Scene& s, QorListPtrQorNepEdge&, QorListPtrQorNepEdge&) {
       // Vertex 8 is moved from (0, 2) onto vertex 5 at (0, 1). The chain stays intact as topology
       // while its middle edge shrinks to length zero.
       const double* p = VertexAt(s._A.get(), 5)->GetCoordinates();
       const double q[3] = {p[0], p[1], p[2]};
       VertexAt(s._A.get(), 8)->SetCoordinates(q);
     },
     QorNepDiag::DegenerateGeometry},
    {"NaN on the first chain", false,
     [](Scene& s, QorListPtrQorNepEdge&, QorListPtrQorNepEdge&) {
       const double q[3] = {std::numeric_limits<double>::quiet_NaN(), 1.0, 0.0};
       VertexAt(s._A.get(), 5)->SetCoordinates(q);
     },
     QorNepDiag::DegenerateGeometry},
    {"infinity in the second mesh", false,
     [](Scene& s, QorListPtrQorNepEdge&, QorListPtrQorNepEdge&) {
       // Vertex 8 is the top right corner of B, away from chain 2 (0, 3, 6). Coordinates are
       // therefore checked beyond the chains themselves.
       const double q[3] = {std::numeric_limits<double>::infinity(), 1.0, 0.0};
       VertexAt(s._B.get(), 8)->SetCoordinates(q);
     },
     QorNepDiag::DegenerateGeometry},
    {"loops: empty first loop", true, [](Scene&, QorListPtrQorNepEdge& c1, QorListPtrQorNepEdge&) { c1.RemoveAll(); },
     QorNepDiag::InvalidListSize},
    {"loops: empty second loop", true, [](Scene&, QorListPtrQorNepEdge&, QorListPtrQorNepEdge& c2) { c2.RemoveAll(); },
     QorNepDiag::InvalidListSize},
    {"loops: an open chain", true, [](Scene&, QorListPtrQorNepEdge& c1, QorListPtrQorNepEdge&) { c1.RemovePosition(1); },
     QorNepDiag::IncompatibleTopology},
    {"loops: inner edge", true,
     [](Scene& s, QorListPtrQorNepEdge& c1, QorListPtrQorNepEdge&) {
       // Replaces the first outline edge 0-1 by 1-4, which lies between two quads. The loop is
       // broken as well, but EdgeNotFree has to be the answer.
       c1[1] = s._A->GetEdge(VertexAt(s._A.get(), 1), VertexAt(s._A.get(), 4));
     },
     QorNepDiag::EdgeNotFree},
    {"loops: null edge", true, [](Scene&, QorListPtrQorNepEdge&, QorListPtrQorNepEdge& c2) { c2[3] = nullptr; },
     QorNepDiag::NullInputEdge},
    {"loops: NaN", true,
     [](Scene& s, QorListPtrQorNepEdge&, QorListPtrQorNepEdge&) {
       const double q[3] = {0.0, std::numeric_limits<double>::quiet_NaN(), 0.0};
       VertexAt(s._A.get(), 0)->SetCoordinates(q);
     },
     QorNepDiag::DegenerateGeometry},
};

// The outline of a grid of c x r quads from MakeGrid-like numbering with
// (c + 1) points a row.
std::vector<int> Outline(int iCols, int iRows) {
  const int w = iCols + 1;
  std::vector<int> path;
  // Each of the four loops stops short of its far corner, which the next one adds first, so no
  // corner is doubled. For 2 x 3 this gives 0, 1, 2, 5, 8, 11, 10, 9, 6, 3 and the closing 0: ten
  // edges, counter-clockwise.
  for (int i = 0; i < iCols; ++i) path.push_back(i);
  for (int j = 0; j < iRows; ++j) path.push_back(j * w + iCols);
  for (int i = iCols; i > 0; --i) path.push_back(iRows * w + i);
  for (int j = iRows; j > 0; --j) path.push_back(j * w);
  path.push_back(0);
  return path;
}

TEST(BasicJoinRefusals, BadInputLeavesBothMeshesUnchanged) {
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c._Name);
    // A new scene for each case, because some of them move vertices and would spoil the cases that
    // follow.
    Scene s = MakeScene();
    QorListPtrQorNepEdge list1 = c._Closed ? PathEdges(s._A.get(), Outline(2, 3)) : PathEdges(s._A.get(), s._Chain1);
    QorListPtrQorNepEdge list2 = c._Closed ? PathEdges(s._B.get(), Outline(2, 2)) : PathEdges(s._B.get(), s._Chain2);
    c._Spoil(s, list1, list2);
    // Taken after the spoiling, so the case's own edits belong to the state that must survive. Two
    // cases put a NaN into A, so Snapshot's comparison has to hold for such a mesh too.
    const Snapshot a = Snapshot::Of(s._A.get());
    const Snapshot b = Snapshot::Of(s._B.get());
    QorTavBasicJoinMeshesOperator join;
    if (c._Closed) {
      ASSERT_EQ(QorNepDiag::Success, join.SetBoundaries(s._A.get(), list1, s._B.get(), list2));
    } else {
      // The end vertices stay 2 and 11, 0 and 6 whatever was done to the lists. That is how a
      // shortened chain, now ending at 8, comes to miss its end.
      ASSERT_EQ(QorNepDiag::Success,
                join.SetBoundaries(s._A.get(), VertexAt(s._A.get(), 2), list1, VertexAt(s._A.get(), 11), s._B.get(),
                                   VertexAt(s._B.get(), 0), list2, VertexAt(s._B.get(), 6)));
    }
    TraceCapture traces;
    EXPECT_EQ(c._Expected, join.Run());
    EXPECT_EQ(c._Expected, join.GetDiag());
    EXPECT_TRUE(a == Snapshot::Of(s._A.get()));
    EXPECT_TRUE(b == Snapshot::Of(s._B.get()));
  }
}

TEST(BasicJoinRefusals, RemovedEdgeIsRefused) {
  Scene s = MakeScene();
  QorListPtrQorNepEdge list1 = PathEdges(s._A.get(), s._Chain1);
  QorListPtrQorNepEdge list2 = PathEdges(s._B.get(), s._Chain2);
  // The top-left quad of B goes, and with it the edge at the top of chain 2.
  QorNepEdge* doomed = list2[2];
  QorNepEdge* removed = doomed;
  // The list still holds the pointer after the edge has left the mesh. Run must answer as it does
  // for an edge of a foreign mesh, since membership is what counts.
  ASSERT_EQ(QorNepDiag::Success, s._B->RemoveEdge(removed));
  const Snapshot a = Snapshot::Of(s._A.get());
  QorTavBasicJoinMeshesOperator join;
  ASSERT_EQ(QorNepDiag::Success, join.SetBoundaries(s._A.get(), VertexAt(s._A.get(), 2), list1, VertexAt(s._A.get(), 11),
                                                    s._B.get(), VertexAt(s._B.get(), 0), list2, VertexAt(s._B.get(), 6)));
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::CellOfOtherMesh, join.Run());
  EXPECT_TRUE(a == Snapshot::Of(s._A.get()));
}

// ---------------------------------------------------------------------------
// A border vertex of valence two whose face has five sides: the fill case
// that must give it a third edge refuses before removing anything, and the
// join reports it instead of leaving the hole open with success.

TEST(BasicJoinRefusals, APentagonBesideTheHoleIsKeptAndTheFailureReported) {
  // A: a pentagon (-1,0),(0,0),(0,1),(0,2),(-1,2), then three quads up to
  // y = 5, so chain 1 runs (0,0)..(0,5) with (0,1) on the pentagon alone.
  Soup sa;
  // Points 1, 2, 3, 5, 7, 9 climb the side x = 0. Point 2 at (0, 1) belongs to the pentagon alone,
  // so just two edges meet there.
  sa._Points = {{-1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {-1, 2, 0}, {0, 3, 0},
                {-1, 3, 0}, {0, 4, 0}, {-1, 4, 0}, {0, 5, 0}, {-1, 5, 0}};
  sa._Faces = {{0, 1, 2, 3, 4}, {4, 3, 5, 6}, {6, 5, 7, 8}, {8, 7, 9, 10}};
  Soup sb;
  // Three rows of 5/3 reach the same height of 5. Five edges against three rule out the direct
  // join, so the ends are merged and the hole goes to the fill.
  AddGrid(sb, {1, 0, 0}, {1, 0, 0}, {0, 5.0 / 3.0, 0}, 1, 3);
  MeshPtr a = Build(sa);
  MeshPtr b = Build(sb);
  QorListPtrQorNepEdge chain1 = PathEdges(a.get(), {1, 2, 3, 5, 7, 9});
  QorListPtrQorNepEdge chain2 = PathEdges(b.get(), {0, 2, 4, 6});
  QorTavBasicJoinMeshesOperator join;
  ASSERT_EQ(QorNepDiag::Success, join.SetBoundaries(a.get(), VertexAt(a.get(), 1), chain1, VertexAt(a.get(), 9),
                                                    b.get(), VertexAt(b.get(), 0), chain2, VertexAt(b.get(), 6)));
  TraceCapture traces;
  // Unlike the refusals in the table, this one comes after B was copied in and the ends were
  // merged. A has changed by then, so the test looks at what is left in it instead of comparing
  // snapshots.
  EXPECT_EQ(QorNepDiag::FaceNotQuad, join.Run());
  EXPECT_NE(std::string::npos, traces.Modeler().find("@@@ Erreur dans RunRemeshing(): "));
  int pentagons = 0;
  // The comparison adds 1 for each face of five sides. B brings in quads alone, so a count of one
  // means the original pentagon is still there.
  for (const QorNepFace* face : Faces(a.get())) pentagons += face->GetNbEdges() == 5;
  EXPECT_EQ(1, pentagons);
  // Sound incidences; the copy of B touches A only at the two merged corners.
  EXPECT_EQ(QorNepDiag::NotConnected, a->Verification());
}

}  // namespace
