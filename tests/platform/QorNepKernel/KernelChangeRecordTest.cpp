// The mesh's record of changes since a check, its unused-cell queue and the
// list positions that survive compaction.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using qortest::Edges;
using qortest::Faces;
using qortest::MakeGrid;
using qortest::MeshPtr;
using qortest::Vertices;

namespace {

// Copy of one change report, held in sets so that membership and emptiness are easy to test. The
// sets mean something only when valid is true.
struct Changes {
  std::set<QorNepFace*> faces;
  std::set<QorNepEdge*> edges;
  std::set<QorNepVertex*> vertices;
  QorNepFace* anchor = nullptr;
  bool valid = false;
};

// The mesh fills the three lists and the anchor, and its return value says whether the record can
// be relied on. These lists count from 1, so the loops run up to and including Size().
Changes ChangesOf(const QorNepMesh* iMesh) {
  QorListPtrQorNepFace faces;
  QorListPtrQorNepEdge edges;
  QorListPtrQorNepVertex vertices;
  Changes changes;
  changes.valid = iMesh->GetChangesSinceCheck(faces, edges, vertices, changes.anchor);
  for (int i = 1; i <= faces.Size(); ++i) changes.faces.insert(faces[i]);
  for (int i = 1; i <= edges.Size(); ++i) changes.edges.insert(edges[i]);
  for (int i = 1; i <= vertices.Size(); ++i) changes.vertices.insert(vertices[i]);
  return changes;
}

// Vertex (i, j) of a MakeGrid mesh.
QorNepVertex* GridVertex(QorNepMesh* iMesh, int iCols, int i, int j) {
  // Vertices lie row by row with iCols + 1 in each, and the final 1 is for the one-based list.
  // With 3 columns, (0, 0) is entry 1 and (3, 3) is entry 3 * 4 + 3 + 1 = 16.
  return (*iMesh->GetVertices())[j * (iCols + 1) + i + 1];
}

}  // namespace

TEST(KernelChangeRecord, NoRecordBeforeTheFirstMark) {
  MeshPtr grid = MakeGrid(2, 2);
  // Without a mark the report is invalid, which differs from a valid report with nothing in it:
  // the first means everything may have changed, the second that nothing did.
  EXPECT_FALSE(ChangesOf(grid.get()).valid);
  grid->MarkChecked();
  const Changes none = ChangesOf(grid.get());
  ASSERT_TRUE(none.valid);
  EXPECT_TRUE(none.faces.empty() && none.edges.empty() && none.vertices.empty());
  // With no change to stand beside, the anchor is the first face.
  EXPECT_EQ((*grid->GetFaces())[1], none.anchor);
}

TEST(KernelChangeRecord, RemovalCreationAndMovesAreRecorded) {
  MeshPtr grid = MakeGrid(3, 3);
  QorNepMesh* mesh = grid.get();
  grid->MarkChecked();

  // Removing the middle face changes the slots of its four edges; the faces
  // beside them are reached through those edges.
  QorNepFace* middle = (*mesh->GetFaces())[5];
  // The edges are collected while the face still has them; they are needed afterwards to check the
  // record and to fill the hole.
  std::vector<QorNepEdge*> sides;
  for (int k = 1; k <= 4; ++k) sides.push_back(middle->GetEdge(k));
  ASSERT_EQ(QorNepDiag::Success, mesh->RemoveFace(middle));
  Changes changes = ChangesOf(mesh);
  ASSERT_TRUE(changes.valid);
  for (QorNepEdge* edge : sides) EXPECT_EQ(1u, changes.edges.count(edge));
  EXPECT_TRUE(changes.faces.empty());
  ASSERT_NE(nullptr, changes.anchor);
  EXPECT_TRUE(std::count(sides.begin(), sides.end(), changes.anchor->GetEdge(1)) +
                  std::count(sides.begin(), sides.end(), changes.anchor->GetEdge(2)) +
                  std::count(sides.begin(), sides.end(), changes.anchor->GetEdge(3)) +
                  std::count(sides.begin(), sides.end(), changes.anchor->GetEdge(4)) >=
              1)
      << "the anchor stands beside a change";

  // Filling the hole again records the new face; moving a corner records it.
  QorListPtrQorNepEdge loop;
  // The edges go in by the removed face's own numbering, 1 to 4, so they form a closed loop again.
  for (QorNepEdge* edge : sides) loop.Append(edge);
  QorNepFace* filled = mesh->CreateFace(loop);
  ASSERT_NE(nullptr, filled);
  QorNepVertex* corner = GridVertex(mesh, 3, 0, 0);
  const double moved[3] = {-0.5, -0.5, 0.25};
  corner->SetCoordinates(moved);
  changes = ChangesOf(mesh);
  EXPECT_EQ(1u, changes.faces.count(filled));
  EXPECT_EQ(1u, changes.vertices.count(corner));
  // The opposite corner did not move, so it must not be reported.
  EXPECT_EQ(0u, changes.vertices.count(GridVertex(mesh, 3, 3, 3)));

  // A new mark starts afresh.
  grid->MarkChecked();
  changes = ChangesOf(mesh);
  EXPECT_TRUE(changes.valid && changes.faces.empty() && changes.edges.empty() && changes.vertices.empty());
}

TEST(KernelChangeRecord, DeadCellsAreLeftOutAndARecordThatOutgrowsTheMeshStops) {
  MeshPtr grid = MakeGrid(2, 2);
  QorNepMesh* mesh = grid.get();
  grid->MarkChecked();
  const double xyz[3] = {9.0, 9.0, 9.0};
  QorNepVertex* lonely = mesh->CreateVertex(xyz);
  ASSERT_TRUE(ChangesOf(mesh).vertices.count(lonely));
  mesh->RemoveVertex(lonely);
  // The vertex was created and removed after the same mark, so the report must not hand out a
  // pointer to it.
  EXPECT_TRUE(ChangesOf(mesh).vertices.empty());

  // Far more changes than cells: callers must look at everything.
  for (int round = 0; round < 600; ++round) {
    // Each round makes four edits, 2400 in all, against a mesh of 4 faces, 12 edges and 9
    // vertices. The mesh ends as it began, but the record is no longer valid until the next mark.
    QorNepVertex* vertex = mesh->CreateVertex(xyz);
    mesh->RemoveVertex(vertex);
    QorNepVertex* again = mesh->CreateVertex(xyz);
    mesh->RemoveVertex(again);
  }
  EXPECT_FALSE(ChangesOf(mesh).valid);
  grid->MarkChecked();
  EXPECT_TRUE(ChangesOf(mesh).valid);
}

TEST(KernelChangeRecord, UnusedCellsComeInListOrderUntilRemoved) {
  MeshPtr grid = MakeGrid(2, 1);
  QorNepMesh* mesh = grid.get();
  QorListPtrQorNepEdge edges;
  QorListPtrQorNepVertex vertices;
  mesh->GetUnusedCells(edges, vertices);
  EXPECT_EQ(0, edges.Size());
  EXPECT_EQ(0, vertices.Size());

  // The right quad goes: its three outer edges lose their only face.
  QorNepFace* right = (*mesh->GetFaces())[2];
  std::vector<QorNepEdge*> outer;
  // Must run before the removal: an edge with a second face is the one shared with the left quad,
  // and afterwards that edge has only one face too.
  for (int k = 1; k <= 4; ++k)
    if (!right->GetEdge(k)->GetSecondFace()) outer.push_back(right->GetEdge(k));
  ASSERT_EQ(3u, outer.size());
  mesh->RemoveFace(right);
  // The edges were gathered in the face's order, while the mesh reports them in list order, so
  // they are sorted by position before comparing.
  std::sort(outer.begin(), outer.end(),
            [mesh](QorNepEdge* a, QorNepEdge* b) { return mesh->GetPosition(a) < mesh->GetPosition(b); });
  EXPECT_EQ(3, mesh->GetUnusedCells(edges, vertices));
  ASSERT_EQ(3, edges.Size());
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(outer[static_cast<std::size_t>(i - 1)], edges[i]);
  // The two right-hand corners are still held by the outer edges, so no vertex counts as unused
  // yet.
  EXPECT_EQ(0, vertices.Size());
  // Asked again, the same answer: nothing was removed meanwhile.
  EXPECT_EQ(3, mesh->GetUnusedCells(edges, vertices));

  // Update removes the 3 unused edges and also the 2 corners that become unused with them: 7 edges
  // become 4 and 6 vertices become 4.
  ASSERT_EQ(QorNepDiag::Success, mesh->Update());
  EXPECT_EQ(0, mesh->GetUnusedCells(edges, vertices));
  EXPECT_EQ(1, mesh->GetNbFaces());
  EXPECT_EQ(4, mesh->GetNbEdges());
  EXPECT_EQ(4, mesh->GetNbVertices());
  EXPECT_EQ(QorNepDiag::Success, mesh->Verification());
}

TEST(KernelChangeRecord, PositionsHoldAcrossNullsAndCompaction) {
  MeshPtr grid = MakeGrid(6, 6);
  QorNepMesh* mesh = grid.get();
  // Every third face goes; positions of the others stay right both with the
  // null entries in place and after the lists are squeezed.
  std::vector<QorNepFace*> faces = Faces(mesh);
  // Of 36 faces, the 12 at indices 0, 3, 6 and so on are removed. The face at index 4 keeps
  // position 5 for now, and takes position 3 once Update has closed the gaps.
  for (std::size_t i = 0; i < faces.size(); i += 3) mesh->RemoveFace(faces[i]);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (i % 3 == 0) {
      // Position 0 means not in the list, which works because real positions start at 1.
      EXPECT_EQ(0, mesh->GetPosition(faces[i]));
    } else {
      EXPECT_EQ(static_cast<int>(i) + 1, mesh->GetPosition(faces[i]));
    }
  }
  mesh->Update();
  const std::vector<QorNepFace*> kept = Faces(mesh);
  ASSERT_EQ(static_cast<int>(kept.size()), mesh->GetFaces()->Size());
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(static_cast<int>(i) + 1, mesh->GetPosition(kept[i]));
  const std::vector<QorNepEdge*> edges = Edges(mesh);
  for (std::size_t i = 0; i < edges.size(); ++i) EXPECT_EQ(static_cast<int>(i) + 1, mesh->GetPosition(edges[i]));
  const std::vector<QorNepVertex*> vertices = Vertices(mesh);
  for (std::size_t i = 0; i < vertices.size(); ++i)
    EXPECT_EQ(static_cast<int>(i) + 1, mesh->GetPosition(vertices[i]));

  // A list a caller reordered is still searched right.
  QorListPtrQorNepFace* list = mesh->GetFaces();
  QorNepFace* first = (*list)[1];
  QorNepFace* last = (*list)[list->Size()];
  (*list)[1] = last;
  (*list)[list->Size()] = first;
  // The swap wrote to the list directly, without a call on the mesh, so a position noted earlier
  // would be wrong for both faces.
  EXPECT_EQ(list->Size(), mesh->GetPosition(first));
  EXPECT_EQ(1, mesh->GetPosition(last));
  (*list)[1] = first;
  (*list)[list->Size()] = last;
  EXPECT_EQ(0, mesh->GetPosition(nullptr));
}
