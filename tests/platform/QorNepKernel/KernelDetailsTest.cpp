// Details: offsets of level points per cell and level, in global or local
// frames.
#include "QorNepMesh.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

using namespace qortest;

namespace {

// Copies the face's grid of (2^level + 1) squared points, three doubles each, with u running
// fastest. Point (u, v) starts at 3 * (v * (n + 1) + u), and level 2 gives 25 points, or 75
// doubles.
std::vector<double> Snapshot(const QorNepFace* iFace, int iLevel) {
  std::vector<double> out;
  const int n = 1 << iLevel;
  for (int v = 0; v <= n; ++v)
    for (int u = 0; u <= n; ++u) {
      const double* p = iFace->GetPoint(u, v, iLevel, 0);
      out.insert(out.end(), p, p + 3);
    }
  return out;
}

}  // namespace

TEST(KernelDetails, ADetailMovesItsLevelAndFinerOnesOnly) {
  MeshPtr torus = MakeTorus(6, 4);
  QorNepFace* face = Faces(torus.get())[7];
  // All three levels are read before any detail exists, as the reference for both the change and
  // its removal.
  const std::vector<double> level1 = Snapshot(face, 1), level2 = Snapshot(face, 2), level3 = Snapshot(face, 3);
  const double offset[3] = {0.0, 0.0, 0.25};
  ASSERT_EQ(0, face->SetDetail(1, 1, 2, offset, 0));
  EXPECT_EQ(2, face->GetFinestLOD());
  EXPECT_TRUE(face->HasDetails());
  EXPECT_EQ(level1, Snapshot(face, 1));
  // At level 2 exactly that point moved by the detail.
  std::vector<double> moved = level2;
  // Point (1, 1) of the 5 by 5 grid is number 6 counting from 0, and adding 2 selects its z, so
  // entry 20 moves.
  moved[3 * (1 * 5 + 1) + 2] += 0.25;
  const std::vector<double> now2 = Snapshot(face, 2);
  for (std::size_t i = 0; i < moved.size(); ++i) EXPECT_NEAR(moved[i], now2[i], 1e-15);
  EXPECT_NE(level3, Snapshot(face, 3));
  // Removing it brings every level back.
  EXPECT_EQ(0, face->RemoveDetail(1, 1, 2, 0));
  EXPECT_EQ(level2, Snapshot(face, 2));
  EXPECT_EQ(level3, Snapshot(face, 3));
  // The finest level drops back to 0 once the only detail is gone.
  EXPECT_EQ(0, face->GetFinestLOD());
}

TEST(KernelDetails, AddressesOnSidesAndEquivalentTriangleAddresses) {
  MeshPtr grid = MakeGrid(2, 1);
  QorNepFace* face = Faces(grid.get())[0];
  const double d[3] = {0.0, 0.0, 1.0};
  // A face's side index reaches the edge's detail, in the edge's own
  // orientation; a corner reaches the vertex's.
  ASSERT_EQ(0, face->SetDetail(1, 0, 1, d, 0));
  QorNepEdge* bottom = face->GetEdge(1);
  // Indices at level 1 run from 0 to 2, so 1 is the middle of the side and reads the same from
  // either end of the edge.
  EXPECT_NE(nullptr, bottom->GetDetail(1, 1));
  ASSERT_EQ(0, face->SetDetail(0, 0, 2, d, 0));
  EXPECT_NE(nullptr, face->GetVertex(1)->GetDetail(2));
  // Index 0 is an end of the edge, where the detail belongs to the vertex, so the edge refuses it
  // with a nonzero result. The face refuses 3, which lies beyond the level's last index, 2.
  EXPECT_NE(0, bottom->SetDetail(0, 1, d));
  EXPECT_NE(0, face->SetDetail(3, 0, 1, d, 0));

  MeshPtr prism = MakeMixedPrism();
  QorNepFace* triangle = Faces(prism.get())[6];
  ASSERT_EQ(3, triangle->GetNbEdges());
  // The centre at level 2 (H = 2): (0, H) of son 2 is (0, 0) of son 3.
  ASSERT_EQ(0, triangle->SetDetail(0, 2, 2, d, 2));
  const double* a = triangle->GetDetail(0, 0, 2, 3);
  const double* b = triangle->GetDetail(2, 2, 2, 1);
  ASSERT_NE(nullptr, a);
  // The pointers themselves are equal: the different addresses of the centre lead to one stored
  // detail, not to copies.
  EXPECT_EQ(a, b);
  const QorNepLevelDetails* details = triangle->GetDetailsOfLevel(2);
  ASSERT_NE(nullptr, details);
  EXPECT_EQ(1, details->GetNbNodes());
  // The node keeps the address it was set with, (0, 2) of son 2, even when it is looked up through
  // another son.
  EXPECT_EQ(0, details->GetFirstNode()->GetI());
  EXPECT_EQ(2, details->GetFirstNode()->GetJ());
  EXPECT_EQ(2, details->GetFirstNode()->GetDaughter());
  EXPECT_EQ(0, triangle->RemoveLOD(2));
  EXPECT_EQ(nullptr, triangle->GetDetailsOfLevel(2));
}

TEST(KernelDetails, LocalFramesRoundTrip) {
  MeshPtr prism = MakeMixedPrism();
  QorNepEdge* edge = Edges(prism.get())[2];
  QorNepLocalFrame frame;
  ASSERT_EQ(0, edge->GetLocalFrame(1, 2, frame));
  const double global[3] = {0.3, -1.7, 2.25};
  double local[3], back[3];
  // Converting into the frame and back must return the starting vector, within rounding.
  ASSERT_EQ(0, edge->EvalGlobalVectorInLocalFrame(frame, global, local));
  ASSERT_EQ(0, edge->EvalLocalVectorInGlobalFrame(frame, local, back));
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(global[c], back[c], 1e-12);
  // The frame is orthonormal.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Dot products of the axes give 1 for an axis with itself and 0 for two different ones.
      double dot = 0.0;
      for (int c = 0; c < 3; ++c) dot += frame._Axes[i][c] * frame._Axes[j][c];
      EXPECT_NEAR(i == j ? 1.0 : 0.0, dot, 1e-12);
    }
  // A detail read in the local frame gives the same level point as its
  // global form read in the global frame.
  QorNepFace* face = Faces(prism.get())[1];
  ASSERT_EQ(0, face->SetDetail(1, 1, 1, global, 0));
  const std::vector<double> globalPoints = Snapshot(face, 2);
  QorNepLocalFrame faceFrame;
  ASSERT_EQ(0, face->GetLocalFrame(1, 1, 1, 0, faceFrame));
  double inLocal[3];
  face->EvalGlobalVectorInLocalFrame(faceFrame, global, inLocal);
  // Replaces the stored vector with its local components, and the next call makes the mesh read
  // details as local. Both steps are needed: after only one of them, the numbers and the frame
  // they are read in would disagree.
  face->SetDetail(1, 1, 1, inLocal, 0);
  prism->SetDetailsInLocalFrame(1);
  const std::vector<double> localPoints = Snapshot(face, 2);
  for (std::size_t i = 0; i < globalPoints.size(); ++i) EXPECT_NEAR(globalPoints[i], localPoints[i], 1e-12);
}

TEST(KernelDetails, CopiesCarryDetails) {
  MeshPtr grid = MakeGrid(2, 2);
  const double d[3] = {0.1, 0.2, 0.3};
  // An edge, a vertex and a face each get a detail, at levels 2, 1 and 2. The comparison at level
  // 3 lies above them all, so a detail lost from any kind of cell can show, and the points must
  // match exactly.
  Edges(grid.get())[4]->SetDetail(3, 2, d);
  Vertices(grid.get())[4]->SetDetail(1, d);
  Faces(grid.get())[2]->SetDetail(2, 1, 2, d, 0);
  MeshPtr copy(QorNepCreateMesh(grid.get(), 0));
  std::vector<QorNepFace*> a = Faces(grid.get()), b = Faces(copy.get());
  for (std::size_t f = 0; f < a.size(); ++f) EXPECT_EQ(Snapshot(a[f], 3), Snapshot(b[f], 3));
}
