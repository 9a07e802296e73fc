// The edge lists a vertex and a face hand out are made on the first request
// and must from then on follow every edit as the cell's own list would:
// here two identical meshes go through the same edits, one with its lists
// asked for before them (and held), the other only after; the lists must
// read the same, and the held ones stay the very same objects.
#include "QorNepMesh.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace qortest;

namespace {

// A fan of n triangles round a centre (a vertex of valence n), beside a strip
// of two quads and a hexagon sharing the fan's outer points 0 and 1.
MeshPtr MakeFanAndFriends(int iFan) {
  const double pi = std::acos(-1.0);
  std::vector<Point> points;
  for (int k = 0; k < iFan; ++k) points.push_back({std::cos(2 * pi * k / iFan), std::sin(2 * pi * k / iFan), 0.0});
  const int centre = iFan;
  points.push_back({0.0, 0.0, 0.2});
  std::vector<std::vector<int>> faces;
  for (int k = 0; k < iFan; ++k) faces.push_back({centre, k, (k + 1) % iFan});
  // Outside the fan, beside its edge from point 1 to point 0.
  const int a = static_cast<int>(points.size());
  points.push_back({1.8, 0.2, 0.0});
  points.push_back({1.9, 1.0, 0.1});
  points.push_back({1.0, 1.5, 0.0});
  points.push_back({2.6, 0.3, 0.0});
  points.push_back({2.7, 1.1, 0.0});
  points.push_back({3.2, 0.0, 0.0});
  points.push_back({3.5, 0.7, 0.0});
  points.push_back({3.3, 1.4, 0.0});
  faces.push_back({1, 0, a, a + 1, a + 2});        // a pentagon against the fan
  faces.push_back({a, a + 3, a + 4, a + 1});       // a quad
  faces.push_back({a + 3, a + 5, a + 6, a + 7, a + 4});  // another pentagon
  return BuildMesh(points, faces);
}

std::vector<QorNepEdge*> Read(const QorListPtrQorNepEdge* iList) {
  std::vector<QorNepEdge*> out;
  for (int i = 1; iList && i <= iList->Size(); ++i) out.push_back((*iList)[i]);
  return out;
}

// The lists of every live vertex and face as positions in the mesh's edge
// list, so that two meshes compare.
std::vector<std::vector<int>> Positions(QorNepMesh* iMesh) {
  std::vector<std::vector<int>> out;
  for (QorNepVertex* vertex : Vertices(iMesh)) {
    std::vector<int> row;
    for (QorNepEdge* edge : Read(vertex->GetEdges())) row.push_back(iMesh->GetPosition(edge));
    EXPECT_EQ(vertex->GetNbEdges(), static_cast<int>(row.size()));
    out.push_back(row);
  }
  for (QorNepFace* face : Faces(iMesh)) {
    std::vector<int> row;
    const std::vector<QorNepEdge*> edges = Read(face->GetEdges());
    EXPECT_EQ(face->GetNbEdges(), static_cast<int>(edges.size()));
    for (int k = 0; k < static_cast<int>(edges.size()); ++k) {
      EXPECT_EQ(face->GetEdge(k + 1), edges[static_cast<std::size_t>(k)]);
      row.push_back(iMesh->GetPosition(edges[static_cast<std::size_t>(k)]));
    }
    out.push_back(row);
  }
  return out;
}

void Edit(QorNepMesh* iMesh, int iFan) {
  std::vector<QorNepFace*> faces = Faces(iMesh);
  // The fan's centre loses a triangle and gains its edges back in order.
  QorNepFace* gone = faces[2];
  ASSERT_EQ(QorNepDiag::Success, iMesh->RemoveFace(gone));
  // The whole mesh turned over; the last pentagon removed with one of its
  // border edges.
  ASSERT_EQ(QorNepDiag::Success, iMesh->ReverseOrientation(nullptr, nullptr));
  QorNepEdge* edge = faces.back()->GetEdge(2);
  ASSERT_EQ(QorNepDiag::Success, iMesh->RemoveEdge(edge));
  ASSERT_EQ(QorNepDiag::Success, iMesh->Update());
  // New cells on the centre: its array grows past its class.
  QorNepVertex* centre = Vertices(iMesh)[static_cast<std::size_t>(iFan)];
  for (int k = 0; k < 5; ++k) {
    const double p[3] = {-2.0 - k, 0.5 * k, 0.0};
    QorNepVertex* far = iMesh->CreateVertex(p);
    ASSERT_NE(nullptr, iMesh->CreateEdge(centre, far));
  }
  // Two vertices merged: the kept one takes the other's edges.
  std::vector<QorNepVertex*> vertices = Vertices(iMesh);
  ASSERT_EQ(QorNepDiag::Success, iMesh->MergeVertices(vertices[vertices.size() - 1], vertices[vertices.size() - 2], 0.5));
}

}  // namespace

TEST(KernelCellLists, HeldListsFollowEveryEdit) {
  const int kFans[] = {3, 6, 40};
  for (const int fan : kFans) {
    SCOPED_TRACE(fan);
    MeshPtr held = MakeFanAndFriends(fan);
    MeshPtr fresh = MakeFanAndFriends(fan);
    ASSERT_EQ("", CheckMesh(held.get()));
    // Ask for (and keep) every list of one mesh before the edits.
    const std::vector<QorNepVertex*> original = Vertices(held.get());
    std::vector<const QorListPtrQorNepEdge*> vertexLists;
    for (QorNepVertex* vertex : original) vertexLists.push_back(vertex->GetEdges());
    for (QorNepFace* face : Faces(held.get())) face->GetEdges();
    Edit(held.get(), fan);
    Edit(fresh.get(), fan);
    EXPECT_EQ("", CheckMesh(held.get()));
    EXPECT_EQ(Positions(fresh.get()), Positions(held.get()));
    // The centre kept its fan's edges and took the wire edges after them.
    EXPECT_EQ(fan + 5, Vertices(held.get())[static_cast<std::size_t>(fan)]->GetNbEdges());
    // The lists of cells still alive are the ones handed out before.
    for (std::size_t i = 0; i < original.size(); ++i) {
      if (original[i]->GetMesh()) {
        EXPECT_EQ(vertexLists[i], original[i]->GetEdges()) << "vertex " << i;
      }
    }
  }
}
