// Topology of the kernel mesh: creation, lookups, turning order, removal,
// merges, orientation, copies and the consistency check.
#include "QorNepMesh.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

using namespace qortest;

namespace {

int Count(const QorListPtrQorNepFace* iList) { return iList ? iList->Size() : 0; }

}  // namespace

TEST(KernelTopology, CubeBuiltCellByCell) {
  MeshPtr cube = MakeCube();
  const int euler = 2;
  EXPECT_EQ("", CheckMesh(cube.get(), &euler));
  EXPECT_EQ(8, cube->GetNbVertices());
  EXPECT_EQ(12, cube->GetNbEdges());
  EXPECT_EQ(6, cube->GetNbFaces());
  // Tags: one counter for faces and vertices, found again in O(1).
  for (QorNepVertex* v : Vertices(cube.get())) EXPECT_EQ(v, cube->GetVertexFromTag(v->GetTag()));
  for (QorNepFace* f : Faces(cube.get())) EXPECT_EQ(f, cube->GetFaceFromTag(f->GetTag()));
  EXPECT_EQ(14u, cube->GetMaxTag());
  // An edge is found from its vertices' tags in either order.
  QorNepEdge* edge = Edges(cube.get())[0];
  unsigned int t1 = 0, t2 = 0;
  edge->GetVerticesTags(t1, t2);
  EXPECT_EQ(edge, cube->GetEdgeFromTags(t1, t2));
  EXPECT_EQ(edge, cube->GetEdgeFromTags(t2, t1));
}

TEST(KernelTopology, FaceKeepsItsLoopAndEdgesFollowTheirFirstFace) {
  MeshPtr cube = MakeCube();
  for (QorNepFace* face : Faces(cube.get())) {
    const int n = face->GetNbEdges();
    for (int k = 1; k <= n; ++k) {
      QorNepEdge* edge = face->GetEdge(k);
      EXPECT_EQ(face->GetVertex(k), edge->GetStartVertex(face));
      EXPECT_EQ(face->GetVertex(k % n + 1), edge->GetEndVertex(face));
      EXPECT_EQ(k, edge->GetIndexInFace(face));
      EXPECT_EQ(face->GetEdge(k % n + 1), face->GetNextEdge(edge));
      EXPECT_EQ(face->GetEdge(k == 1 ? n : k - 1), face->GetPreviousEdge(edge));
    }
  }
  for (QorNepEdge* edge : Edges(cube.get())) {
    // Own orientation is the direction in the first face; the second face
    // runs the edge the other way.
    EXPECT_EQ(edge->GetStartVertex(), edge->GetStartVertex(edge->GetFirstFace()));
    EXPECT_EQ(edge->GetStartVertex(), edge->GetEndVertex(edge->GetSecondFace()));
  }
}

TEST(KernelTopology, TurningOrderAroundInteriorAndBorderVertices) {
  MeshPtr grid = MakeGrid(2, 2);
  std::vector<QorNepVertex*> v = Vertices(grid.get());
  // Interior vertex (1, 1): the edge after g_k leaves the vertex in the face
  // where g_k arrives, and face k lies between edges k and k+1.
  QorNepVertex* centre = v[4];
  QorListPtrQorNepEdge* ordered = centre->GetOrderedEdges();
  QorListPtrQorNepFace* faces = centre->GetFaces();
  ASSERT_NE(nullptr, ordered);
  ASSERT_EQ(4, ordered->Size());
  ASSERT_EQ(4, Count(faces));
  for (int k = 1; k <= 4; ++k) {
    QorNepFace* face = (*faces)[k];
    EXPECT_EQ(centre, (*ordered)[k]->GetEndVertex(face));
    EXPECT_EQ(centre, (*ordered)[k % 4 + 1]->GetStartVertex(face));
  }
  // Seen from +z, where the faces turn counter-clockwise, the order turns
  // clockwise.
  const double* c = centre->GetCoordinates();
  const double* a = (*ordered)[1]->GetOtherVertex(centre)->GetCoordinates();
  const double* b = (*ordered)[2]->GetOtherVertex(centre)->GetCoordinates();
  const double cross = (a[0] - c[0]) * (b[1] - c[1]) - (a[1] - c[1]) * (b[0] - c[0]);
  EXPECT_LT(cross, 0.0);

  // Border vertex (1, 0): starts with the border edge that arrives at it and
  // ends with the one that leaves it; one face fewer than edges.
  QorNepVertex* border = v[1];
  ordered = border->GetOrderedEdges();
  faces = border->GetFaces();
  ASSERT_EQ(3, ordered->Size());
  ASSERT_EQ(2, Count(faces));
  EXPECT_EQ(nullptr, (*ordered)[1]->GetSecondFace());
  EXPECT_EQ(nullptr, (*ordered)[3]->GetSecondFace());
  EXPECT_EQ(border, (*ordered)[1]->GetEndVertex((*ordered)[1]->GetFirstFace()));
  EXPECT_EQ(border, (*ordered)[3]->GetStartVertex((*ordered)[3]->GetFirstFace()));
  EXPECT_FALSE(border->IsInternal());
  EXPECT_TRUE(centre->IsInternal());
}

TEST(KernelTopology, BorderEdgesAnswerFullySharpAndKeepTheirValue) {
  MeshPtr grid = MakeGrid(2, 1);
  std::vector<QorNepFace*> faces = Faces(grid.get());
  QorNepEdge* inner = nullptr;
  for (QorNepEdge* edge : Edges(grid.get()))
    if (edge->GetSecondFace()) inner = edge;
  ASSERT_NE(nullptr, inner);
  inner->SetSharpness(37);
  EXPECT_EQ(37, inner->GetSharpness());
  QorNepFace* second = faces[1];
  grid->RemoveFace(second);
  // Now a border edge: 999, the stored 37 kept underneath.
  EXPECT_EQ(999, inner->GetSharpness());
  EXPECT_EQ(37, inner->GetStoredSharpness());
}

TEST(KernelTopology, CreationRefusals) {
  MeshPtr grid = MakeGrid(1, 1);
  MeshPtr other = MakeGrid(1, 1);
  std::vector<QorNepVertex*> v = Vertices(grid.get());
  std::vector<QorNepEdge*> e = Edges(grid.get());
  EXPECT_EQ(nullptr, grid->CreateEdge(v[0], nullptr));
  EXPECT_EQ(QorNepDiag::NullInputVertex, grid->GetDiag());
  EXPECT_EQ(nullptr, grid->CreateEdge(v[0], v[0]));
  EXPECT_EQ(QorNepDiag::SameCellTwice, grid->GetDiag());
  EXPECT_EQ(nullptr, grid->CreateEdge(v[0], Vertices(other.get())[1]));
  EXPECT_EQ(QorNepDiag::CellOfOtherMesh, grid->GetDiag());
  // A second edge between the same two vertices is allowed.
  QorNepEdge* parallel = grid->CreateEdge(v[0], v[1]);
  ASSERT_NE(nullptr, parallel);
  EXPECT_EQ(QorNepDiag::Success, grid->GetDiag());

  struct Case {
    const char* what;
    std::vector<QorNepEdge*> loop;
    QorNepDiag diag;
  };
  QorNepEdge* diagonal = grid->CreateEdge(v[0], v[3]);
  const Case cases[] = {
      {"two edges", {e[0], e[1]}, QorNepDiag::InvalidListSize},
      {"a null edge", {e[0], nullptr, e[2]}, QorNepDiag::NullCellInList},
      {"an edge of another mesh", {e[0], Edges(other.get())[1], e[2]}, QorNepDiag::CellOfOtherMesh},
      {"edges not chained", {e[0], e[2], diagonal}, QorNepDiag::IncompatibleTopology},
      {"the same edge twice", {e[0], e[1], e[0], e[1]}, QorNepDiag::IncompatibleTopology},
  };
  for (const Case& c : cases) {
    QorListPtrQorNepEdge loop;
    for (QorNepEdge* edge : c.loop) loop.Append(edge);
    EXPECT_EQ(nullptr, grid->CreateFace(loop)) << c.what;
    EXPECT_EQ(c.diag, grid->GetDiag()) << c.what;
  }
  // An edge that already has two faces.
  QorListPtrQorNepEdge loop;
  QorNepEdge* ab = grid->CreateEdge(v[1], v[2]);
  QorNepEdge* ca = grid->CreateEdge(v[2], v[0]);
  loop.Append(parallel);
  loop.Append(ab);
  loop.Append(ca);
  ASSERT_NE(nullptr, grid->CreateFace(loop));  // the parallel edge's first face
  QorListPtrQorNepEdge again;
  again.Append(parallel);
  again.Append(grid->CreateEdge(v[1], v[3]));
  again.Append(diagonal);
  ASSERT_NE(nullptr, grid->CreateFace(again));
  QorListPtrQorNepEdge third;
  third.Append(parallel);
  third.Append(ab);
  third.Append(ca);
  EXPECT_EQ(nullptr, grid->CreateFace(third));
  EXPECT_EQ(QorNepDiag::EdgeNotFree, grid->GetDiag());
}

TEST(KernelTopology, RemovalLeavesNullsAndDeadCellsThatNeverAlias) {
  MeshPtr grid = MakeGrid(2, 2);
  std::vector<QorNepFace*> faces = Faces(grid.get());
  QorNepFace* removed = faces[0];
  const unsigned int tag = removed->GetTag();
  QorNepFace* handle = removed;
  EXPECT_EQ(QorNepDiag::Success, grid->RemoveFace(handle));
  EXPECT_EQ(nullptr, handle);
  EXPECT_EQ(nullptr, (*grid->GetFaces())[1]);
  EXPECT_EQ(4, grid->GetFaces()->Size());
  EXPECT_EQ(3, grid->GetNbFaces());
  EXPECT_EQ(nullptr, removed->GetMesh());
  EXPECT_EQ(nullptr, grid->GetFaceFromTag(tag));
  // A new cell never reuses a dead one's address.
  QorListPtrQorNepEdge loop;
  for (int k = 1; k <= 4; ++k) loop.Append(removed->GetEdge(k));
  QorNepFace* rebuilt = grid->CreateFace(loop);
  ASSERT_NE(nullptr, rebuilt);
  EXPECT_NE(removed, rebuilt);
  EXPECT_GT(rebuilt->GetTag(), tag);
  // By position: out of range and null entries.
  EXPECT_EQ(QorNepDiag::IndexOutOfRange, grid->RemoveFace(99));
  EXPECT_EQ(QorNepDiag::NullFace, grid->RemoveFace(1));
  EXPECT_EQ("", CheckMesh(grid.get()));
}

TEST(KernelTopology, RemoveEdgeRemovesItsFacesAndUpdatePrunes) {
  MeshPtr grid = MakeGrid(2, 1);
  QorNepEdge* inner = nullptr;
  for (QorNepEdge* edge : Edges(grid.get()))
    if (edge->GetSecondFace()) inner = edge;
  ASSERT_NE(nullptr, inner);
  EXPECT_EQ(QorNepDiag::Success, grid->RemoveEdge(inner));
  EXPECT_EQ(0, grid->GetNbFaces());
  EXPECT_EQ(6, grid->GetNbEdges());
  EXPECT_EQ(QorNepDiag::Success, grid->Update());
  // Everything unused is gone and the lists hold no null entry.
  EXPECT_EQ(0, grid->GetNbEdges());
  EXPECT_EQ(0, grid->GetNbVertices());
  EXPECT_EQ(0, grid->GetEdges()->Size());
  EXPECT_EQ(0, grid->GetVertices()->Size());

  MeshPtr other = MakeGrid(2, 1);
  QorNepFace* first = Faces(other.get())[0];
  other->RemoveFace(first);
  other->Update();
  // Order kept, nulls gone: 1 face, 4 edges, 4 vertices.
  EXPECT_EQ(1, other->GetFaces()->Size());
  EXPECT_EQ(4, other->GetEdges()->Size());
  EXPECT_EQ(4, other->GetVertices()->Size());
  EXPECT_EQ("", CheckMesh(other.get()));
}

TEST(KernelTopology, RemovingTheFirstFaceTurnsTheEdgeToTheSecond) {
  MeshPtr grid = MakeGrid(2, 1);
  QorNepEdge* inner = nullptr;
  for (QorNepEdge* edge : Edges(grid.get()))
    if (edge->GetSecondFace()) inner = edge;
  QorNepFace* first = inner->GetFirstFace();
  QorNepFace* second = inner->GetSecondFace();
  QorNepVertex* start = inner->GetStartVertex();
  grid->RemoveFace(first);
  EXPECT_EQ(second, inner->GetFirstFace());
  EXPECT_EQ(nullptr, inner->GetSecondFace());
  EXPECT_NE(start, inner->GetStartVertex());
  EXPECT_EQ(inner->GetStartVertex(), inner->GetStartVertex(second));
  EXPECT_EQ("", CheckMesh(grid.get()));
}

TEST(KernelTopology, MergeEdgesZipsTwoBorders) {
  // Two separate quads side by side, their facing borders zipped at ratio
  // 0.5: one inner edge, the merged vertices at the midpoints.
  MeshPtr mesh = BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1.2, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1.2, 1, 0}},
                           {{0, 1, 2, 3}, {4, 5, 6, 7}});
  std::vector<QorNepVertex*> v = Vertices(mesh.get());
  QorNepEdge* kept = mesh->GetEdge(v[1], v[2]);
  QorNepEdge* other = mesh->GetEdge(v[7], v[4]);
  ASSERT_EQ(QorNepDiag::Success, mesh->MergeEdges(kept, other, 0.5));
  EXPECT_EQ(6, mesh->GetNbVertices());
  EXPECT_EQ(7, mesh->GetNbEdges());
  EXPECT_NE(nullptr, kept->GetSecondFace());
  EXPECT_EQ(nullptr, other->GetMesh());
  EXPECT_DOUBLE_EQ(1.1, kept->GetStartVertex()->GetCoordinates()[0]);
  EXPECT_DOUBLE_EQ(1.1, kept->GetEndVertex()->GetCoordinates()[0]);
  EXPECT_EQ("", CheckMesh(mesh.get()));
  EXPECT_EQ(QorNepDiag::EdgeNotFree, mesh->MergeEdges(kept, mesh->GetEdge(v[0], v[1]), 0.0));
  EXPECT_EQ(QorNepDiag::SameCellTwice, mesh->MergeEdges(kept, kept, 0.0));
}

TEST(KernelTopology, MergeVerticesMovesTheKeptOne) {
  MeshPtr mesh = BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0.5}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0.5}},
                           {{0, 1, 2, 3}, {4, 5, 6, 7}});
  std::vector<QorNepVertex*> v = Vertices(mesh.get());
  ASSERT_EQ(QorNepDiag::Success, mesh->MergeVertices(v[1], v[4], 0.0));
  EXPECT_EQ(7, mesh->GetNbVertices());
  EXPECT_EQ(0.0, v[1]->GetCoordinates()[2]);
  EXPECT_EQ(4, v[1]->GetNbEdges());
  EXPECT_EQ(v[1], Faces(mesh.get())[1]->GetVertex(1));
  // Refused when an edge joins them.
  EXPECT_EQ(QorNepDiag::IncompatibleTopology, mesh->MergeVertices(v[0], v[1], 0.5));
}

TEST(KernelTopology, ReverseOrientationKeepsVertexOneAndTheInvariants) {
  MeshPtr cube = MakeCube();
  std::vector<QorNepFace*> faces = Faces(cube.get());
  std::vector<std::vector<QorNepVertex*>> before;
  for (QorNepFace* face : faces) {
    std::vector<QorNepVertex*> corners;
    for (int k = 1; k <= 4; ++k) corners.push_back(face->GetVertex(k));
    before.push_back(corners);
  }
  ASSERT_EQ(QorNepDiag::Success, cube->ReverseOrientation(nullptr, nullptr));
  for (std::size_t i = 0; i < faces.size(); ++i) {
    EXPECT_EQ(before[i][0], faces[i]->GetVertex(1));
    EXPECT_EQ(before[i][3], faces[i]->GetVertex(2));
    EXPECT_EQ(before[i][2], faces[i]->GetVertex(3));
    EXPECT_EQ(before[i][1], faces[i]->GetVertex(4));
  }
  EXPECT_EQ("", CheckMesh(cube.get()));
}

TEST(KernelTopology, VerificationFindsDisconnectionAndBadOrientation) {
  MeshPtr two = BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}}, {{0, 1, 2}, {3, 4, 5}});
  EXPECT_EQ(QorNepDiag::NotConnected, two->Verification());
  // Two faces running their shared edge the same way.
  MeshPtr bad = BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 2, 3}});
  EXPECT_EQ(QorNepDiag::Failed, bad->Verification());
  EXPECT_EQ(QorNepDiag::Success, MakeTorus(6, 4)->Verification());
}

TEST(KernelTopology, CopyKeepsOrdersTagsAndOrientation) {
  MeshPtr cube = MakeCube();
  std::vector<QorNepEdge*> edges = Edges(cube.get());
  cube->SwapEdgeFaces(edges[3]);
  edges[5]->SetSharpness(40);
  Vertices(cube.get())[2]->SetWeight(0.25);
  MeshPtr copy(QorNepCreateMesh(cube.get(), 0));
  ASSERT_TRUE(copy);
  EXPECT_EQ("", CheckMesh(copy.get()));
  std::vector<QorNepVertex*> va = Vertices(cube.get()), vb = Vertices(copy.get());
  std::vector<QorNepEdge*> eb = Edges(copy.get());
  std::vector<QorNepFace*> fa = Faces(cube.get()), fb = Faces(copy.get());
  ASSERT_EQ(va.size(), vb.size());
  for (std::size_t i = 0; i < va.size(); ++i) {
    EXPECT_EQ(va[i]->GetTag(), vb[i]->GetTag());
    EXPECT_EQ(va[i]->GetWeight(), vb[i]->GetWeight());
  }
  for (std::size_t i = 0; i < fa.size(); ++i) EXPECT_EQ(fa[i]->GetTag(), fb[i]->GetTag());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    EXPECT_EQ(edges[i]->GetStartVertex()->GetTag(), eb[i]->GetStartVertex()->GetTag());
    EXPECT_EQ(edges[i]->GetFirstFace()->GetTag(), eb[i]->GetFirstFace()->GetTag());
    EXPECT_EQ(edges[i]->GetStoredSharpness(), eb[i]->GetStoredSharpness());
  }
  // AddFaces copies faces into another mesh with fresh cells.
  MeshPtr target(QorNepCreateMesh());
  QorListPtrQorNepFace faces;
  for (QorNepFace* face : fa) faces.Append(face);
  QorListPtrQorNepFace created;
  ASSERT_EQ(QorNepDiag::Success, target->AddFaces(faces, &created));
  EXPECT_EQ(6, created.Size());
  EXPECT_EQ(8, target->GetNbVertices());
  EXPECT_EQ(12, target->GetNbEdges());
  EXPECT_EQ("", CheckMesh(target.get()));
}

TEST(KernelTopology, LargeTagsStayFoundWhenTheTableGrows) {
  MeshPtr grid = MakeGrid(1, 1);
  std::vector<QorNepVertex*> v = Vertices(grid.get());
  grid->SetVertexTag(v[0], 5000);
  grid->SetVertexTag(v[1], 4000);
  grid->SetVertexTag(v[2], 4900);
  EXPECT_EQ(v[0], grid->GetVertexFromTag(5000));
  EXPECT_EQ(v[1], grid->GetVertexFromTag(4000));
  EXPECT_EQ(v[2], grid->GetVertexFromTag(4900));
  // A tag in use is refused for another vertex.
  grid->SetVertexTag(v[3], 5000);
  EXPECT_NE(5000u, v[3]->GetTag());
  EXPECT_EQ(5000u, grid->GetMaxTag());
  grid->SetVertexTag(v[3], 100000000u);
  EXPECT_EQ(v[3], grid->GetVertexFromTag(100000000u));
}

TEST(KernelTopology, HugeTagsNeitherGrowTheTablesNorWrapTheCounter) {
  MeshPtr grid = MakeGrid(1, 1);
  QorNepVertex* v = Vertices(grid.get())[0];
  // Each tag just beyond what a dense table would cover.
  unsigned int tag = 4099;
  for (int i = 0; i < 13; ++i) {
    grid->SetVertexTag(v, tag);
    EXPECT_EQ(v, grid->GetVertexFromTag(tag));
    tag = 2 * tag + 4095;
  }
  // After the largest tag, new cells still get tags no live cell holds.
  grid->SetVertexTag(v, 4294967295u);
  EXPECT_EQ(4294967295u, grid->GetMaxTag());
  const double p[3] = {5, 5, 5};
  QorNepVertex* a = grid->CreateVertex(p);
  QorNepVertex* b = grid->CreateVertex(p);
  ASSERT_TRUE(a && b);
  EXPECT_NE(0u, a->GetTag());
  EXPECT_NE(a->GetTag(), b->GetTag());
  for (QorNepVertex* other : Vertices(grid.get())) {
    if (other != a) {
      EXPECT_NE(other->GetTag(), a->GetTag());
    }
  }
  EXPECT_EQ(a, grid->GetVertexFromTag(a->GetTag()));
  EXPECT_EQ(4294967295u, grid->GetMaxTag());
}

TEST(KernelTopology, SwappingAnEdgeBetweenFacesRunningItAlikeKeepsItAlongItsFirstFace) {
  MeshPtr bad = BuildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 2, 3}});
  QorNepEdge* shared = nullptr;
  for (QorNepEdge* edge : Edges(bad.get()))
    if (edge->GetSecondFace()) shared = edge;
  ASSERT_NE(nullptr, shared);
  QorNepFace* second = shared->GetSecondFace();
  ASSERT_EQ(QorNepDiag::Success, bad->SwapEdgeFaces(shared));
  EXPECT_EQ(second, shared->GetFirstFace());
  EXPECT_EQ(shared->GetStartVertex(), shared->GetStartVertex(second));
}

// A copy finds every cell by its tag also when the tags do not follow the
// list order. While the copy is made, each new cell takes a fresh tag before
// its source's; none of those may be a tag that an earlier copy already
// holds. Here the first vertex and the first face carry the tags that the
// fifth vertex and the last face would get fresh.
TEST(KernelTopology, CopyFindsEveryCellByTagWhateverTheOrderOfTags) {
  MeshPtr cube = MakeCube();
  std::vector<QorNepVertex*> vertices = Vertices(cube.get());
  std::vector<QorNepFace*> faces = Faces(cube.get());
  const unsigned int vertexTag = vertices[4]->GetTag();
  const unsigned int faceTag = faces[5]->GetTag();
  cube->SetVertexTag(vertices[4], 100);
  cube->SetVertexTag(vertices[0], vertexTag);
  cube->SetFaceTag(faces[5], 200);
  cube->SetFaceTag(faces[0], faceTag);
  ASSERT_EQ(vertexTag, vertices[0]->GetTag());
  ASSERT_EQ(faceTag, faces[0]->GetTag());
  MeshPtr copy(QorNepCreateMesh(cube.get(), 1));
  ASSERT_TRUE(copy);
  for (const QorNepFace* face : Faces(cube.get())) {
    const QorNepFace* found = copy->GetFaceFromTag(face->GetTag());
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(face->GetTag(), found->GetTag());
  }
  for (const QorNepVertex* vertex : Vertices(cube.get())) {
    const QorNepVertex* found = copy->GetVertexFromTag(vertex->GetTag());
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(vertex->GetTag(), found->GetTag());
  }
  EXPECT_EQ(cube->GetMaxTag(), copy->GetMaxTag());
}
