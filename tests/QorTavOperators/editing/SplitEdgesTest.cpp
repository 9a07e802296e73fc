// The split-edges operator: a mesh is cut open along chains of inner edges,
// each side of each chain rebuilt on copies of its vertices pulled 0.1 of
// the way toward the edges that flank the cut on that side.
#include "QorNepAttributes.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMergeEdgesOperator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavSplitEdgesOperator.h"
#include "QorTestEditors.h"
#include "QorTestLocalEdits.h"
#include "QorTestMeshes.h"
#include "QorTestSnapshot.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace qortest;

namespace {

using SplitPtr = std::unique_ptr<QorTavSplitEdgesOperator>;


QorNepDiag Split(QorNepMesh* iMesh, const QorListPtrQorNepEdge& iEdges, bool iUpdate = true,
                 QorTavMeshTopoModifOperator* iEditor = nullptr) {
  SplitPtr op(QorTavCreateSplitEdgesOperator(iMesh, iEditor));
  if (!op) return QorNepDiag::NullObject;
  op->SetEdges(iEdges);
  if (iUpdate) op->SetUpdateMesh();
  return op->Run();
}


// True when the two faces share a side.
bool Adjacent(const QorNepFace* iA, const QorNepFace* iB) {
  for (int k = 1; k <= iA->GetNbEdges(); ++k)
    if (iA->GetAdjacentFace(k) == iB) return true;
  return false;
}

}  // namespace

// One edge from a border vertex (a face on each side) to an inner vertex:
// the border end gets one copy per side, 0.1 of the way along the border
// edge of its side; the inner end stays shared. V 9 + 2 - 1, E 12 + 4 - 3
// (two copies of the cut edge and of the border edge at each side, the old
// three dropped), F 4: still one disc.
TEST(SplitEdges, EdgeFromTheBorderToAnInnerVertex) {
  MeshPtr mesh = MakeGrid(2, 2);
  EditorPtr editor = MakeEditor(mesh.get());
  QorNepVertex* inner = VertexNear(mesh.get(), {1, 1, 0});
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, Split(mesh.get(), EdgesAlong(mesh.get(), {{1, 0, 0}, {1, 1, 0}}), true, editor.get()));
  const int euler = 1;
  EXPECT_EQ("", CheckEdited(mesh.get(), editor.get(), &euler));
  ExpectCounts(mesh.get(), 10, 13, 4);
  EXPECT_EQ(nullptr, VertexNear(mesh.get(), {1, 0, 0}));
  QorNepVertex* left = VertexNear(mesh.get(), {0.9, 0, 0});
  QorNepVertex* right = VertexNear(mesh.get(), {1.1, 0, 0});
  ASSERT_TRUE(left && right);
  EXPECT_EQ(inner, VertexNear(mesh.get(), {1, 1, 0}));
  EXPECT_TRUE(mesh->GetEdge(left, inner) && mesh->GetEdge(right, inner));
  // Its four edges, the cut one now twice.
  EXPECT_EQ(5, inner->GetNbEdges());
  EXPECT_NE(std::string::npos, traces.Modeler().find("Nbre de subsets : 2\n"));
  EXPECT_NE(std::string::npos, traces.Modeler().find("Traitement du subset #1 : OK\nTraitement du subset #2 : OK\n"));
  EXPECT_NE(std::string::npos, traces.Modeler().find("Mise \xE0 jour du mesh\n"));
}

// A chain across a grid from border to border cuts it in two: every chain
// vertex gets a copy per side, pulled 0.1 toward the edge that flanks the
// cut on its side (at an inner chain vertex the vertical edge, shared by
// both cut edges and counted once; at an end the border edge). Two 4 x 1
// grids: V 10 + 10, E 13 + 13, F 8, two pieces (Verification answers 28).
TEST(SplitEdges, ChainAcrossAGridCutsItInTwo) {
  MeshPtr mesh = MakeGrid(4, 2);
  std::vector<Point> chain;
  for (int i = 0; i <= 4; ++i) chain.push_back({double(i), 1, 0});
  ASSERT_EQ(QorNepDiag::Success, Split(mesh.get(), EdgesAlong(mesh.get(), chain)));
  ExpectCounts(mesh.get(), 20, 26, 8);
  EXPECT_EQ(QorNepDiag::NotConnected, mesh->Verification());
  EXPECT_EQ(2, EulerCharacteristic(mesh.get()));
  for (int i = 0; i <= 4; ++i) {
    EXPECT_TRUE(VertexNear(mesh.get(), {double(i), 1.1, 0})) << i;
    EXPECT_TRUE(VertexNear(mesh.get(), {double(i), 0.9, 0})) << i;
    EXPECT_FALSE(VertexNear(mesh.get(), {double(i), 1.0, 0})) << i;
  }
  // Each half is a strip of four quads joined side by side.
  for (double y : {0.5, 1.5}) {
    std::vector<const QorNepFace*> row;
    for (QorNepFace* face : Faces(mesh.get())) {
      double cy = 0;
      for (int k = 1; k <= 4; ++k) cy += PointOf(face->GetVertex(k))[1] / 4;
      if (std::fabs(cy - y) < 0.1) row.push_back(face);
    }
    ASSERT_EQ(4u, row.size());
    int shared = 0;
    for (std::size_t a = 0; a < row.size(); ++a)
      for (std::size_t b = a + 1; b < row.size(); ++b) shared += Adjacent(row[a], row[b]) ? 1 : 0;
    EXPECT_EQ(3, shared);
  }
}

// A loop around a band of quads has no chain end: each side is one closed
// subset, whose vertex list starts and ends at the same vertex. The band
// becomes two bands: V + 8, E + 8.
TEST(SplitEdges, ClosedLoopAroundABand) {
  MeshPtr mesh = MakeBand(8, 1.0, 2.0, 2);
  EditorPtr editor = MakeEditor(mesh.get());
  QorListPtrQorNepEdge loop;
  const std::vector<QorNepVertex*> vertices = Vertices(mesh.get());
  for (int i = 0; i < 8; ++i) loop.Append(mesh->GetEdge(vertices[8 + i], vertices[8 + (i + 1) % 8]));
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, Split(mesh.get(), loop, true, editor.get()));
  ExpectCounts(mesh.get(), 32, 48, 16);
  EXPECT_EQ(QorNepDiag::NotConnected, mesh->Verification());
  EXPECT_EQ(0, EulerCharacteristic(mesh.get()));
  EXPECT_NE(std::string::npos, traces.Modeler().find("Nbre de subsets : 2\n"));
  // The copies of ring 1 sit 0.1 above and below it.
  for (QorNepVertex* v : Vertices(mesh.get())) {
    const double z = PointOf(v)[2];
    EXPECT_TRUE(z == 0.0 || z == 2.0 || std::fabs(z - 0.9) < 1e-12 || std::fabs(z - 1.1) < 1e-12) << z;
  }
}

// At a chain end on the border with two faces on one side, both faces leave
// with the end's copy: the L of three quads cut along the edge from (1, 0)
// to the inner corner (1, 1) falls into the column of two quads on the left,
// still joined, and the quad on the right. V 10, E 7 + 4, F 3.
TEST(SplitEdges, BorderEndKeepsTheFacesOfOneSideTogether) {
  const std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0},
                                     {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}};
  const std::vector<std::vector<int>> faces = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}};
  MeshPtr mesh = BuildMesh(points, faces);
  ASSERT_EQ(QorNepDiag::Success, Split(mesh.get(), EdgesAlong(mesh.get(), {{1, 0, 0}, {1, 1, 0}})));
  ExpectCounts(mesh.get(), 10, 11, 3);
  EXPECT_EQ(QorNepDiag::NotConnected, mesh->Verification());
  EXPECT_EQ(2, EulerCharacteristic(mesh.get()));
  // The two quads on the left share their side and the copy of (1, 1),
  // pulled toward (0, 1).
  QorNepVertex* copy = VertexNear(mesh.get(), {0.9, 1, 0});
  ASSERT_TRUE(copy);
  std::vector<QorNepFace*> left;
  for (QorNepFace* face : Faces(mesh.get()))
    if (face->GetVertexIndex(copy)) left.push_back(face);
  ASSERT_EQ(2u, left.size());
  EXPECT_TRUE(Adjacent(left[0], left[1]));
  EXPECT_TRUE(VertexNear(mesh.get(), {1.1, 1, 0}));
  EXPECT_TRUE(VertexNear(mesh.get(), {0.9, 0, 0}));
  EXPECT_TRUE(VertexNear(mesh.get(), {1.1, 0, 0}));
  EXPECT_FALSE(VertexNear(mesh.get(), {1, 1, 0}));
}

// Splitting a chain and merging its pairs of edges back, one by one at
// ratio 0.5, gives the grid back: its counts and, since the lips opened
// symmetrically, its points.
TEST(SplitEdges, MergingThePairsBackRestoresTheGrid) {
  MeshPtr mesh = MakeGrid(4, 2);
  const std::vector<Point> original = SortedPoints(mesh.get());
  std::vector<Point> chain;
  for (int i = 0; i <= 4; ++i) chain.push_back({double(i), 1, 0});
  ASSERT_EQ(QorNepDiag::Success, Split(mesh.get(), EdgesAlong(mesh.get(), chain)));
  EditorPtr editor = MakeEditor(mesh.get());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The left ends are welded at y = 1 from the second pair on.
    const double upperLeft = i == 0 ? 1.1 : 1.0, lowerLeft = i == 0 ? 0.9 : 1.0;
    QorNepEdge* upper = EdgeNear(mesh.get(), {double(i), upperLeft, 0}, {double(i + 1), 1.1, 0});
    QorNepEdge* lower = EdgeNear(mesh.get(), {double(i), lowerLeft, 0}, {double(i + 1), 0.9, 0});
    ASSERT_TRUE(upper && lower);
    std::unique_ptr<QorTavMergeEdgesOperator> merge(QorTavCreateMergeEdgesOperator(mesh.get(), editor.get()));
    merge->SetEdges(upper, lower, 0.5);
    ASSERT_EQ(QorNepDiag::Success, merge->Run());
  }
  const int euler = 1;
  EXPECT_EQ("", CheckEdited(mesh.get(), editor.get(), &euler));
  ExpectCounts(mesh.get(), 15, 22, 8);
  const std::vector<Point> now = SortedPoints(mesh.get());
  ASSERT_EQ(original.size(), now.size());
  for (std::size_t k = 0; k < now.size(); ++k)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(original[k][c], now[k][c], 1e-12);
}

// A chain through a border vertex: the concave corner (1, 1) of an L of
// three quads is cut along both of its inner edges. The faces around it fall
// into three sectors, each with a copy of its own: the inner sector's copy
// is pulled toward both cut edges, the others toward the border edge of
// their side. Three separate quads: V 12, E 12, F 3.
TEST(SplitEdges, ChainThroughABorderVertex) {
  const std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0},
                                     {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}};
  const std::vector<std::vector<int>> faces = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}};
  MeshPtr mesh = BuildMesh(points, faces);
  ASSERT_EQ(QorNepDiag::Success, Split(mesh.get(), EdgesAlong(mesh.get(), {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}})));
  ExpectCounts(mesh.get(), 12, 12, 3);
  EXPECT_EQ(3, EulerCharacteristic(mesh.get()));
  for (const Point& p :
       std::vector<Point>{{0.9, 0.9, 0}, {1.1, 1, 0}, {1, 1.1, 0}, {0.9, 0, 0}, {1.1, 0, 0}, {0, 0.9, 0}, {0, 1.1, 0}})
    EXPECT_TRUE(VertexNear(mesh.get(), p, 1e-12)) << p[0] << " " << p[1];
  for (const QorNepFace* face : Faces(mesh.get()))
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(face->GetAdjacentFace(k));
}

// A closed loop whose vertices have two faces between its edges on the
// outer side (the inner square of two nested squares, spokes at its
// corners): every outer face leaves with the outer copies, also at the
// vertex where the loop's subset starts and ends. The centre quad comes
// off: V 8 + 4, E 12 + 4, F 5; the inner copies are pulled toward both loop
// edges, the outer ones toward the spoke.
TEST(SplitEdges, ClosedLoopTakesEveryFaceAtItsStart) {
  const std::vector<Point> points = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0},
                                     {-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
  const std::vector<std::vector<int>> faces = {{0, 1, 2, 3}, {4, 5, 1, 0}, {5, 6, 2, 1}, {6, 7, 3, 2}, {7, 4, 0, 3}};
  MeshPtr mesh = BuildMesh(points, faces);
  ASSERT_EQ(QorNepDiag::Success,
            Split(mesh.get(), EdgesAlong(mesh.get(), {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}})));
  ExpectCounts(mesh.get(), 12, 16, 5);
  EXPECT_EQ(1, EulerCharacteristic(mesh.get()));
  for (double sx : {-1.0, 1.0})
    for (double sy : {-1.0, 1.0}) {
      EXPECT_TRUE(VertexNear(mesh.get(), {0.8 * sx, 0.8 * sy, 0}, 1e-12));
      QorNepVertex* outer = VertexNear(mesh.get(), {1.1 * sx, 1.1 * sy, 0}, 1e-12);
      ASSERT_TRUE(outer);
      EXPECT_EQ(3, outer->GetNbEdges());
      EXPECT_TRUE(outer->IsInternal() == 0);
    }
  // The outer ring is still one ring of four quads joined side by side.
  int joined = 0;
  for (const QorNepFace* face : Faces(mesh.get()))
    for (int k = 1; k <= 4; ++k) joined += face->GetAdjacentFace(k) ? 1 : 0;
  EXPECT_EQ(8, joined);
}

// Refusals, each before any change, with no attribute left on the cells.
TEST(SplitEdges, BadInputIsRefusedWithTheMeshUnchanged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  enum class Input { Empty, BorderOnly, InnerEdge, NullEdge, OtherMesh, Removed, NanChain, NanFlank, OtherEditor };
  struct Case {
    const char* _What;
    Input _Input;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"an empty list", Input::Empty, QorNepDiag::InvalidCount},
      {"border edges only", Input::BorderOnly, QorNepDiag::InvalidCount},
      {"one edge between two inner vertices", Input::InnerEdge, QorNepDiag::InvalidCount},
      {"a null edge", Input::NullEdge, QorNepDiag::NullEdge},
      {"an edge of another mesh", Input::OtherMesh, QorNepDiag::CellOfOtherMesh},
      {"a removed edge", Input::Removed, QorNepDiag::CellOfOtherMesh},
      {"a chain vertex that is not a number", Input::NanChain, QorNepDiag::DegenerateGeometry},
      {"a flank end that is not a number", Input::NanFlank, QorNepDiag::DegenerateGeometry},
      {"a mesh-editing object on another mesh", Input::OtherEditor, QorNepDiag::CellOfOtherMesh},
  };
  const QorNepAttributesIdStatic edgeId(new QorNepAttributesId("QorTavSEOEdgeAttribute"));
  const QorNepAttributesIdStatic vertexId(new QorNepAttributesId("QorTavSEOVertexAttribute"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = MakeGrid(3, 3);
    MeshPtr other = MakeGrid(2, 2);
    EditorPtr otherEditor = MakeEditor(other.get());
    QorListPtrQorNepEdge edges = EdgesAlong(mesh.get(), {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}});
    switch (c._Input) {
      case Input::Empty:
        edges.RemoveAll();
        break;
      case Input::BorderOnly:
        edges = EdgesAlong(mesh.get(), {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
        break;
      case Input::InnerEdge:
        edges = EdgesAlong(mesh.get(), {{1, 1, 0}, {2, 1, 0}});
        break;
      case Input::NullEdge:
        edges.Append(nullptr);
        break;
      case Input::OtherMesh:
        edges.Append(EdgeNear(other.get(), {1, 0, 0}, {1, 1, 0}));
        break;
      case Input::Removed: {
        QorNepEdge* gone = EdgeNear(other.get(), {1, 0, 0}, {1, 1, 0});
        QorNepEdge* doomed = gone;
        other->RemoveEdge(doomed);
        edges.Append(gone);
        break;
      }
      case Input::NanChain: {
        const double p[3] = {1, nan, 0};
        VertexNear(mesh.get(), {1, 1, 0})->SetCoordinates(p);
        break;
      }
      case Input::NanFlank: {
        const double p[3] = {nan, 2, 0};
        VertexNear(mesh.get(), {1, 2, 0})->SetCoordinates(p);
        break;
      }
      case Input::OtherEditor:
        break;
    }
    const MeshSnapshot before(mesh.get());
    SplitPtr op(
        QorTavCreateSplitEdgesOperator(mesh.get(), c._Input == Input::OtherEditor ? otherEditor.get() : nullptr));
    ASSERT_TRUE(op);
    op->SetEdges(edges);
    op->SetUpdateMesh();
    {
      TraceCapture quiet;
      EXPECT_EQ(c._Expected, op->Run());
    }
    EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
    for (const QorNepEdge* e : Edges(mesh.get())) EXPECT_FALSE(e->GetAttribute(edgeId.Get()));
    for (const QorNepVertex* v : Vertices(mesh.get())) EXPECT_FALSE(v->GetAttribute(vertexId.Get()));
    // A failed run keeps its diagnostic.
    EXPECT_EQ(c._Expected, op->Run());
    EXPECT_EQ(c._Expected, op->GetDiag());
  }
  EXPECT_EQ(nullptr, QorTavCreateSplitEdgesOperator(nullptr, nullptr));
}

// After a run no split attribute stays on the cells; the unimplemented
// results answer 88, the array form zeros and the diagnostic.
TEST(SplitEdges, ResultsAndAttributes) {
  MeshPtr mesh = MakeGrid(2, 2);
  SplitPtr op(QorTavCreateSplitEdgesOperator(mesh.get(), nullptr));
  op->SetEdges(EdgesAlong(mesh.get(), {{1, 0, 0}, {1, 1, 0}}));
  TraceCapture quiet;
  ASSERT_EQ(QorNepDiag::Success, op->Run());
  const QorNepAttributesIdStatic edgeId(new QorNepAttributesId("QorTavSEOEdgeAttribute"));
  const QorNepAttributesIdStatic vertexId(new QorNepAttributesId("QorTavSEOVertexAttribute"));
  for (const QorNepEdge* e : Edges(mesh.get())) EXPECT_FALSE(e->GetAttribute(edgeId.Get()));
  for (const QorNepVertex* v : Vertices(mesh.get())) EXPECT_FALSE(v->GetAttribute(vertexId.Get()));
  QorListPtrQorNepEdge untouched;
  untouched.Append(Edges(mesh.get())[0]);
  EXPECT_EQ(QorNepDiag::NotImplemented, op->GetSplitResultA(untouched));
  EXPECT_EQ(QorNepDiag::NotImplemented, op->GetSplitResultB(untouched));
  EXPECT_EQ(1, untouched.Size());
  void* array = &untouched;
  int size = 7;
  EXPECT_EQ(QorNepDiag::Success, op->GetSplitResultArray(array, size));
  EXPECT_EQ(nullptr, array);
  EXPECT_EQ(0, size);
  // Without the update the old cut edge and the old border end stay,
  // unused, until the caller updates the mesh.
  MeshPtr kept = MakeGrid(2, 2);
  ASSERT_EQ(QorNepDiag::Success, Split(kept.get(), EdgesAlong(kept.get(), {{1, 0, 0}, {1, 1, 0}}), false));
  ExpectCounts(kept.get(), 11, 16, 4);
  EXPECT_EQ(QorNepDiag::Success, kept->Update());
  ExpectCounts(kept.get(), 10, 13, 4);
}

// A face creation refused in the middle: its diagnostic comes back, traced,
// and the attributes are gone all the same.
TEST(SplitEdges, RefusedFaceIsReported) {
  MeshPtr mesh = MakeGrid(2, 2);
  QorTavMeshTopoModifOperator* failing = new FailingEditor(FailingEditor::Face, 1);
  failing->SetMesh(mesh.get());
  EditorPtr editor(failing);
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::NoFaceCreated,
            Split(mesh.get(), EdgesAlong(mesh.get(), {{1, 0, 0}, {1, 1, 0}}), true, editor.get()));
  EXPECT_NE(std::string::npos, traces.Modeler().find("@@@@ Erreur dans CreateFace(...), Diag = "));
  EXPECT_NE(std::string::npos,
            traces.Modeler().find("@@@@ Erreur dans QorTavSplitEdgesOperatorImpl::RunSplitEdges()\n"));
  EXPECT_NE(std::string::npos, traces.Kernel().find("QorTavSplitEdgesOperatorImpl::ProcessSubset"));
  const QorNepAttributesIdStatic edgeId(new QorNepAttributesId("QorTavSEOEdgeAttribute"));
  for (const QorNepEdge* e : Edges(mesh.get())) EXPECT_FALSE(e->GetAttribute(edgeId.Get()));
}

// On the closed prism of triangles, quadrangles and a pentagon: a chain from
// the bottom centre up a spoke and a side edge to the top ring, both ends
// inside the mesh. Only the middle vertex is copied, once per side, each
// copy pulled toward the bottom ring edge of its side (the edge that flanks
// both cut edges there, counted once). A slit opens: V 11 + 1, E 20 + 2,
// F 11, a disc.
TEST(SplitEdges, SlitInAMeshOfTrianglesQuadsAndAPentagon) {
  std::vector<Point> points;
  std::vector<std::vector<int>> faces;
  MixedPrismData(points, faces);
  MeshPtr mesh = BuildMesh(points, faces);
  EditorPtr editor = MakeEditor(mesh.get());
  ASSERT_EQ(QorNepDiag::Success,
            Split(mesh.get(), EdgesAlong(mesh.get(), {points[10], points[0], points[5]}), true, editor.get()));
  const int euler = 1;
  EXPECT_EQ("", CheckEdited(mesh.get(), editor.get(), &euler));
  ExpectCounts(mesh.get(), 12, 22, 11);
  EXPECT_FALSE(VertexNear(mesh.get(), points[0]));
  for (int neighbour : {1, 4}) {
    const Point expected = {points[0][0] + 0.1 * (points[neighbour][0] - points[0][0]),
                            points[0][1] + 0.1 * (points[neighbour][1] - points[0][1]),
                            points[0][2] + 0.1 * (points[neighbour][2] - points[0][2])};
    EXPECT_TRUE(VertexNear(mesh.get(), expected, 1e-12)) << neighbour;
  }
  EXPECT_TRUE(VertexNear(mesh.get(), points[10]) && VertexNear(mesh.get(), points[5]));
}

// A strip folded over the cut edge A-B: at A the face F = [B, C, A, D] lies
// on the side of [B, A, C, G], at B on the side of [A, B, D, E]. The runs of
// the two sides both take F, each at another corner; rebuilding F on one
// side's copies of both corners would leave the other side nothing to
// change. Refused before anything changes.
TEST(SplitEdges, FaceOnBothSidesOfTheCutIsRefused) {
  const std::vector<Point> points = {{0.0, -0.467, 0},   {0.404, -0.233, 0}, {0.404, 0.233, 0}, {0.033, 0.419, 0},
                                     {0.0, -0.634, 0},   {0.549, 0.317, 0},  {0.042, 0.581, 0}, {0.693, 0.233, 0},
                                     {1.098, 0.634, 0},  {1.098, 0.467, 0}};
  MeshPtr mesh = BuildMesh(points, {{5, 6, 3, 2}, {4, 3, 1, 0}, {3, 5, 2, 1}, {5, 3, 6, 7}, {8, 5, 7, 9}});
  ASSERT_TRUE(mesh);
  EditorPtr editor = MakeEditor(mesh.get());
  const MeshSnapshot before = TakeSnapshot(mesh.get());
  EXPECT_EQ(QorNepDiag::InvalidCount, Split(mesh.get(), EdgesAlong(mesh.get(), {points[3], points[5]}), true, editor.get()));
  EXPECT_TRUE(before == TakeSnapshot(mesh.get()));
}

// A fan of 17 triangles round an inner vertex O, cut along one spoke from
// the rim to O: O stays shared and gains the second lip's copy of the spoke,
// 18 edges, which the mesh check refuses. Refused before anything changes;
// with 16 triangles the cut is made and the mesh passes the check.
TEST(SplitEdges, InnerChainEndAtTheValenceLimitIsRefused) {
  for (int n : {16, 17}) {
    std::vector<Point> points = {{0, 0, 0}};
    std::vector<std::vector<int>> faces;
    for (int k = 0; k < n; ++k) {
      const double angle = 2.0 * M_PI * k / n;
      points.push_back({std::cos(angle), std::sin(angle), 0});
      faces.push_back({0, 1 + k, 1 + (k + 1) % n});
    }
    MeshPtr mesh = BuildMesh(points, faces);
    ASSERT_TRUE(mesh);
    EditorPtr editor = MakeEditor(mesh.get());
    const MeshSnapshot before = TakeSnapshot(mesh.get());
    const QorNepDiag diag = Split(mesh.get(), EdgesAlong(mesh.get(), {points[1], points[0]}), true, editor.get());
    if (n == 17) {
      EXPECT_EQ(QorNepDiag::ValenceTooHigh, diag);
      EXPECT_TRUE(before == TakeSnapshot(mesh.get()));
    } else {
      ASSERT_EQ(QorNepDiag::Success, diag);
      EXPECT_EQ(QorNepDiag::Success, editor->CheckCurrentMesh(0));
      EXPECT_EQ(17, VertexNear(mesh.get(), points[0])->GetNbEdges());
    }
  }
}
