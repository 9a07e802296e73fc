// The remove-edges operator: chains of edges through quadrangles are
// dissolved, each pair of quadrangles beside a chain edge becoming one and
// each pair of side edges at a chain vertex one edge.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavRemoveEdgesOperator.h"
#include "QorTestEditors.h"
#include "QorTestLocalEdits.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"
#include "QorTestVoxels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace qortest;

namespace {

using RemovePtr = std::unique_ptr<QorTavRemoveEdgesOperator>;



// The edges of ring iRing of a band of iAround quads around z, in chain
// order.
QorListPtrQorNepEdge Ring(const QorNepMesh* iMesh, int iAround, int iRing) {
  const std::vector<QorNepVertex*> v = Vertices(iMesh);
  QorListPtrQorNepEdge ring;
  for (int i = 0; i < iAround; ++i)
    ring.Append(iMesh->GetEdge(v[iRing * iAround + i], v[iRing * iAround + (i + 1) % iAround]));
  return ring;
}

struct Outcome {
  QorNepDiag _Run;
  QorNepDiag _Stored;
};

Outcome Remove(QorNepMesh* iMesh, QorListPtrQorNepEdge iEdges, QorTavMeshTopoModifOperator* iEditor = nullptr) {
  RemovePtr op(QorTavCreateRemoveEdgesOperator(iMesh, iEditor));
  op->SetEdges(&iEdges);
  TraceCapture quiet;
  const QorNepDiag run = op->Run();
  return {run, op->GetDiag()};
}

// The chain's own code that CheckEdges leaves stored, and its answer.
Outcome Check(QorNepMesh* iMesh, QorListPtrQorNepEdge iEdges) {
  RemovePtr op(QorTavCreateRemoveEdgesOperator(iMesh, nullptr));
  op->SetEdges(&iEdges);
  const QorNepDiag check = op->CheckEdges();
  return {check, op->GetDiag()};
}

}  // namespace

// A loop around a band: the two rows of quads beside it become one row and
// the loop's vertices go. V 24 - 8, E 40 - 8 - 8 (the loop and one of each
// pair of vertical edges), F 16 - 8; still an annulus.
TEST(RemoveEdges, LoopAroundABand) {
  MeshPtr mesh = MakeBand(8, 1.0, 2.0, 2);
  EditorPtr editor = MakeEditor(mesh.get());
  ASSERT_EQ(QorNepDiag::Success, Remove(mesh.get(), Ring(mesh.get(), 8, 1), editor.get())._Run);
  const int euler = 0;
  EXPECT_EQ("", CheckEdited(mesh.get(), editor.get(), &euler));
  ExpectCounts(mesh.get(), 16, 24, 8);
  for (const QorNepVertex* v : Vertices(mesh.get())) EXPECT_TRUE(PointOf(v)[2] == 0.0 || PointOf(v)[2] == 2.0);
  for (const QorNepFace* f : Faces(mesh.get())) EXPECT_EQ(4, f->GetNbEdges());
}

// An open chain across a grid from border to border (valences 3 + 4 + 4 +
// 3 at the ends of its first and last edges): the grid of 4 x 2 becomes one
// of 4 x 1 tall quads, V 15 - 5, E 22 - 4 - 5, F 8 - 4. The new edges at the
// chain ends replace two border edges: fully sharp. An inner new edge takes
// the larger sharpness of its two side edges and is smooth only when both
// were.
TEST(RemoveEdges, OpenChainAcrossAGrid) {
  MeshPtr mesh = MakeGrid(4, 2);
  EditorPtr editor = MakeEditor(mesh.get());
  QorNepEdge* creased = EdgeNear(mesh.get(), {2, 0, 0}, {2, 1, 0});
  creased->SetSharpness(40);
  creased->SetSmoothing(0);
  EdgeNear(mesh.get(), {3, 1, 0}, {3, 2, 0})->SetSharpness(25);
  std::vector<Point> chain;
  for (int i = 0; i <= 4; ++i) chain.push_back({double(i), 1, 0});
  ASSERT_EQ(QorNepDiag::Success, Remove(mesh.get(), EdgesAlong(mesh.get(), chain), editor.get())._Run);
  const int euler = 1;
  EXPECT_EQ("", CheckEdited(mesh.get(), editor.get(), &euler));
  ExpectCounts(mesh.get(), 10, 13, 4);
  for (int i = 0; i <= 4; ++i) {
    QorNepEdge* column = EdgeNear(mesh.get(), {double(i), 0, 0}, {double(i), 2, 0});
    ASSERT_TRUE(column) << i;
    const int sharpness = i == 0 || i == 4 ? 999 : i == 2 ? 40 : i == 3 ? 25 : 0;
    EXPECT_EQ(sharpness, column->GetStoredSharpness()) << i;
    EXPECT_EQ(i == 2 ? 0 : 1, column->GetSmoothing()) << i;
  }
}

// A single edge from border to border (valence sum 12), listed twice: it is
// removed once and the two quads become one.
TEST(RemoveEdges, SingleEdgeListedTwice) {
  MeshPtr mesh = MakeGrid(1, 2);
  QorListPtrQorNepEdge edges = EdgesAlong(mesh.get(), {{0, 1, 0}, {1, 1, 0}});
  edges.Append(edges[1]);
  EXPECT_EQ(QorNepDiag::Success, Check(mesh.get(), edges)._Run);
  ASSERT_EQ(QorNepDiag::Success, Remove(mesh.get(), edges)._Run);
  const int euler = 1;
  EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
  ExpectCounts(mesh.get(), 4, 4, 1);
}

// Two loops of a torus of 5 x 5 that cross: the second loop goes on through
// the edge that replaced two of its edges at the crossing. A torus of 4 x 4
// is left: V 16, E 32, F 16.
TEST(RemoveEdges, CrossingLoopsOfATorus) {
  MeshPtr mesh = MakeTorus(5, 5);
  EditorPtr editor = MakeEditor(mesh.get());
  const std::vector<QorNepVertex*> v = Vertices(mesh.get());
  QorListPtrQorNepEdge edges;
  for (int i = 0; i < 5; ++i) edges.Append(mesh->GetEdge(v[5 * 2 + i], v[5 * 2 + (i + 1) % 5]));
  for (int j = 0; j < 5; ++j) edges.Append(mesh->GetEdge(v[5 * j + 1], v[5 * ((j + 1) % 5) + 1]));
  ASSERT_EQ(QorNepDiag::Success, Remove(mesh.get(), edges, editor.get())._Run);
  const int euler = 0;
  EXPECT_EQ("", CheckEdited(mesh.get(), editor.get(), &euler));
  ExpectCounts(mesh.get(), 16, 32, 16);
}

// An empty list changes nothing.
TEST(RemoveEdges, EmptyListSucceedsWithoutChange) {
  MeshPtr mesh = MakeGrid(2, 2);
  const MeshSnapshot before(mesh.get());
  EXPECT_EQ(QorNepDiag::Success, Check(mesh.get(), QorListPtrQorNepEdge())._Run);
  EXPECT_EQ(QorNepDiag::Success, Remove(mesh.get(), QorListPtrQorNepEdge())._Run);
  EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
}

// Chains that are refused, each before any change: Run answers 18 (or 3 /
// 30 for the faces beside the chain), CheckEdges the same with the chain's
// own code stored.
TEST(RemoveEdges, InvalidChainsAreRefusedWithTheMeshUnchanged) {
  enum class Shape { Grid42, Band3, Fan5, Triangle, CubeCreases, Turn, Border, FarSidesMeet };
  struct Case {
    const char* _What;
    Shape _Shape;
    std::vector<Point> _Chain;  // consecutive points; empty for the shape's own chain
    QorNepDiag _Run;
    QorNepDiag _Stored;
  };
  const Case cases[] = {
      {"edges out of order", Shape::Grid42, {}, QorNepDiag::IncompatibleTopology, QorNepDiag::NoFaceCreated},
      {"an edge across a ring of three quads",
       Shape::Band3,
       {},
       QorNepDiag::IncompatibleTopology,
       QorNepDiag::CellsToMerge},
      {"a chain through a vertex of valence 5", Shape::Fan5, {}, QorNepDiag::IncompatibleTopology, QorNepDiag::Failed},
      {"a triangle beside the chain",
       Shape::Triangle,
       {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}},
       QorNepDiag::FaceNotQuad,
       QorNepDiag::FaceNotQuad},
      {"an edge between two fully sharp inner creases",
       Shape::CubeCreases,
       {{1, 1, 1}, {1, 1, -1}},
       QorNepDiag::IncompatibleTopology,
       QorNepDiag::Failed},
      {"a chain turning inside a quad",
       Shape::Turn,
       {{0, 1, 0}, {1, 1, 0}, {1, 2, 0}},
       QorNepDiag::IncompatibleTopology,
       QorNepDiag::Failed},
      {"a border edge", Shape::Border, {{1, 0, 0}, {2, 0, 0}}, QorNepDiag::NullInputFace, QorNepDiag::NullInputFace},
      {"two faces whose far sides meet at a vertex",
       Shape::FarSidesMeet,
       {{0, 0, 0}, {1, 0, 0}},
       QorNepDiag::IncompatibleTopology,
       QorNepDiag::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh;
    QorListPtrQorNepEdge chain;
    switch (c._Shape) {
      case Shape::Grid42: {
        mesh = MakeGrid(4, 2);
        chain = EdgesAlong(mesh.get(), {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}});
        std::swap(chain[2], chain[3]);
        break;
      }
      case Shape::Band3: {
        // A rung of a band of three quads: the strip of quads through it
        // closes after three quads.
        mesh = MakeBand(3, 1.0, 1.0, 1);
        const std::vector<QorNepVertex*> v = Vertices(mesh.get());
        chain.Append(mesh->GetEdge(v[0], v[3]));
        break;
      }
      case Shape::Fan5: {
        // A vertex of valence 5 on the chain: the grid row y = 1 with one
        // more edge at (2, 1), a diagonal splitting the quad above it.
        const std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0},
                                           {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0},
                                           {0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {4, 2, 0}};
        mesh = BuildMesh(points, {{0, 1, 6, 5},
                                  {1, 2, 7, 6},
                                  {2, 3, 8, 7},
                                  {3, 4, 9, 8},
                                  {5, 6, 11, 10},
                                  {6, 7, 11},
                                  {7, 12, 11},
                                  {7, 8, 13, 12},
                                  {8, 9, 14, 13}});
        chain = EdgesAlong(mesh.get(), {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}});
        break;
      }
      case Shape::Triangle: {
        // The top middle quad of a 3 x 2 grid has its two top corners merged
        // into one point: a triangle above the chain's middle edge.
        const std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0},   {0, 1, 0}, {1, 1, 0},
                                           {2, 1, 0}, {3, 1, 0}, {0, 2, 0}, {1.5, 2, 0}, {3, 2, 0}};
        mesh = BuildMesh(points, {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {4, 5, 9, 8}, {5, 6, 9}, {6, 7, 10, 9}});
        break;
      }
      case Shape::CubeCreases: {
        mesh = MakeCube();
        for (const Point& end : std::vector<Point>{{1, 1, 1}, {1, 1, -1}}) {
          QorNepVertex* corner = VertexNear(mesh.get(), end);
          QorNepVertex* x = VertexNear(mesh.get(), {-1, 1, end[2]});
          QorNepVertex* y = VertexNear(mesh.get(), {1, -1, end[2]});
          mesh->GetEdge(corner, x)->SetSharpness(999);
          mesh->GetEdge(corner, y)->SetSharpness(999);
        }
        break;
      }
      case Shape::Turn:
        mesh = MakeGrid(2, 2);
        break;
      case Shape::Border:
        mesh = MakeGrid(3, 2);
        break;
      case Shape::FarSidesMeet:
        // [S, T, X, Y] and [T, S, X, W] on the edge S-T from border to
        // border: their far sides X-Y and X-W meet at X, so the quadrangle
        // that would replace them passes through X twice.
        mesh = BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 1, 1}}, {{0, 1, 2, 3}, {1, 0, 2, 4}});
        break;
    }
    if (!c._Chain.empty()) chain = EdgesAlong(mesh.get(), c._Chain);
    ASSERT_TRUE(mesh);
    for (int i = 1; i <= chain.Size(); ++i) ASSERT_TRUE(chain[i]) << i;
    const MeshSnapshot before(mesh.get());
    const Outcome check = Check(mesh.get(), chain);
    EXPECT_EQ(c._Run, check._Run);
    EXPECT_EQ(c._Stored, check._Stored);
    EXPECT_EQ(c._Run, Remove(mesh.get(), chain)._Run);
    EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
  }
}

// Bad input around the chains: cells of another mesh or removed, another
// mesh-editing object's mesh, and the minimisation records.
TEST(RemoveEdges, ForeignEdgesAreRefused) {
  struct Case {
    const char* _What;
    int _Kind;
    QorNepDiag _Run;
  };
  const Case cases[] = {{"an edge of another mesh", 0, QorNepDiag::IncompatibleTopology},
                        {"a removed edge", 1, QorNepDiag::IncompatibleTopology},
                        {"a mesh-editing object on another mesh", 2, QorNepDiag::CellOfOtherMesh}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = MakeGrid(1, 2);
    MeshPtr other = MakeGrid(1, 2);
    EditorPtr otherEditor = MakeEditor(other.get());
    QorListPtrQorNepEdge chain = EdgesAlong(mesh.get(), {{0, 1, 0}, {1, 1, 0}});
    if (c._Kind == 0) chain = EdgesAlong(other.get(), {{0, 1, 0}, {1, 1, 0}});
    if (c._Kind == 1) {
      QorNepEdge* gone = chain[1];
      QorNepEdge* doomed = gone;
      mesh->RemoveEdge(doomed);
    }
    const MeshSnapshot before(mesh.get());
    EXPECT_EQ(c._Run, Remove(mesh.get(), chain, c._Kind == 2 ? otherEditor.get() : nullptr)._Run);
    EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
  }
}

// In minimisation mode the faces across the far sides, the first face of
// each pair and the new faces are recorded.
TEST(RemoveEdges, MinimisationRecordsTheFaces) {
  MeshPtr mesh = MakeGrid(1, 4);
  QorNepFace* below = FaceCentredAt(mesh.get(), 0.5, 0.5, 0);
  QorNepFace* above = FaceCentredAt(mesh.get(), 0.5, 3.5, 0);
  ASSERT_TRUE(below && above);
  RemovePtr op(QorTavCreateRemoveEdgesOperator(mesh.get(), nullptr));
  QorListPtrQorNepEdge chain = EdgesAlong(mesh.get(), {{0, 2, 0}, {1, 2, 0}});
  op->SetEdges(&chain);
  op->SetIsMinimisation(1);
  ASSERT_EQ(QorNepDiag::Success, op->Run());
  QorRawCollint& tampon = op->GetListFaceTamponForMinimise();
  ASSERT_EQ(2, tampon.Size());
  EXPECT_TRUE(tampon.Locate(static_cast<int>(below->GetTag())) && tampon.Locate(static_cast<int>(above->GetTag())));
  EXPECT_EQ(1, op->GetListOldFaceForMinimise().Size());
  ASSERT_EQ(1, op->GetListNewFaceForMinimise().Size());
  EXPECT_TRUE(mesh->GetFaceFromTag(static_cast<unsigned int>(op->GetListNewFaceForMinimise()[1])));
}

// An edge the mesh-editing object does not make (it answers success without
// one) is reported instead of the chain edge being skipped.
TEST(RemoveEdges, EdgeNotMadeIsReported) {
  MeshPtr mesh = MakeGrid(1, 2);
  QorTavMeshTopoModifOperator* failing = new FailingEditor(FailingEditor::EdgeWithoutEdge, 0);
  failing->SetMesh(mesh.get());
  EditorPtr editor(failing);
  const MeshSnapshot before(mesh.get());
  EXPECT_EQ(QorNepDiag::NullEdge,
            Remove(mesh.get(), EdgesAlong(mesh.get(), {{0, 1, 0}, {1, 1, 0}}), editor.get())._Run);
  EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
}
