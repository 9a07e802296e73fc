// The change-geometry operator: geometry edits applied at once through the
// mesh-editing object, with automatic vertex weights on request; Run only
// updates the mesh and may be called after each batch of edits.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavChangeGeometryOperator.h"
#include "QorTestEditors.h"
#include "QorTestLocalEdits.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace qortest;

namespace {

using ChangePtr = std::unique_ptr<QorTavChangeGeometryOperator>;

ChangePtr Make(QorNepMesh* iMesh) { return ChangePtr(QorTavCreateChangeGeometryOperator(iMesh, nullptr)); }

Point Detail(const double* iVector) { return iVector ? Point{iVector[0], iVector[1], iVector[2]} : Point{0, 0, 0}; }

}  // namespace

// Multi-run: each Run updates the mesh, an edit makes HasAlreadyRun false
// again, and setting automatic weights alone does not.
TEST(ChangeGeometry, RunsAgainAfterEachBatchOfEdits) {
  MeshPtr mesh = MakeGrid(2, 2);
  ChangePtr op = Make(mesh.get());
  ASSERT_TRUE(op);
  EXPECT_EQ(1, op->IsMultiRun());
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  EXPECT_EQ(1, op->HasAlreadyRun());
  op->SetAutoWeightOnVertices(1);
  EXPECT_EQ(1, op->HasAlreadyRun());
  QorNepVertex* v = VertexNear(mesh.get(), {1, 1, 0});
  EXPECT_EQ(QorNepDiag::Success, op->SetVertexCoordinates(v, 1, 1, 0.5));
  EXPECT_EQ(0, op->HasAlreadyRun());
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  EXPECT_EQ((Point{1, 1, 0.5}), PointOf(v));
  const double xyz[3] = {1, 1, -0.25};
  EXPECT_EQ(QorNepDiag::Success, op->SetVertexCoordinates(v, xyz));
  EXPECT_EQ(QorNepDiag::Success, op->SetVertexWeight(v, 0.75));
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  EXPECT_EQ((Point{1, 1, -0.25}), PointOf(v));
  EXPECT_EQ(0.75, v->GetWeight());
  const int euler = 1;
  EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
  // Run prunes what no face uses, as the mesh-editing object's update does.
  const double far[3] = {9, 9, 9};
  mesh->CreateVertex(far);
  EXPECT_EQ(QorNepDiag::Success, op->Run());
  EXPECT_EQ(9, mesh->GetNbVertices());
}

// Sharpness and smoothing. Without automatic weights they are passed on as
// given. With them, 0 to 998 goes through SetEdgeWeight (signed by the
// smoothing flag), which sets the weights of the vertices around the edge;
// 999 is passed on unchanged. At the centre of a 2 x 2 grid a third edge
// made semi-sharp (50) gives the vertex the weight 50 x 0.01.
TEST(ChangeGeometry, SharpnessWithAndWithoutAutomaticWeights) {
  MeshPtr mesh = MakeGrid(2, 2);
  ChangePtr op = Make(mesh.get());
  QorNepVertex* centre = VertexNear(mesh.get(), {1, 1, 0});
  QorNepEdge* left = EdgeNear(mesh.get(), {0, 1, 0}, {1, 1, 0});
  QorNepEdge* right = EdgeNear(mesh.get(), {1, 1, 0}, {2, 1, 0});
  QorNepEdge* up = EdgeNear(mesh.get(), {1, 1, 0}, {1, 2, 0});
  QorNepEdge* down = EdgeNear(mesh.get(), {1, 0, 0}, {1, 1, 0});

  EXPECT_EQ(QorNepDiag::Success, op->SetSharpnessOnEdge(left, 50, 1));
  EXPECT_EQ(QorNepDiag::Success, op->SetSharpnessOnEdge(right, 50));
  EXPECT_EQ(50, left->GetSharpness());
  EXPECT_EQ(50, right->GetSharpness());
  EXPECT_EQ(0.0, centre->GetWeight());

  op->SetAutoWeightOnVertices(1);
  EXPECT_EQ(QorNepDiag::Success, op->SetSharpnessOnEdge(up, 50));
  EXPECT_EQ(50, up->GetSharpness());
  EXPECT_DOUBLE_EQ(0.5, centre->GetWeight());
  // Fully sharp: passed on, no weight.
  EXPECT_EQ(QorNepDiag::Success, op->SetSharpnessOnEdge(down, 999));
  EXPECT_EQ(999, down->GetSharpness());
  EXPECT_DOUBLE_EQ(0.5, centre->GetWeight());
  // The smoothing of a semi-sharp edge goes through SetEdgeWeight with -50.
  EXPECT_EQ(QorNepDiag::Success, op->SetSmoothingOnEdge(up, 0));
  EXPECT_EQ(50, up->GetSharpness());
  EXPECT_EQ(0, up->GetSmoothing());
  // Sharpness 0 through SetEdgeWeight: smooth, flag set.
  EXPECT_EQ(QorNepDiag::Success, op->SetSharpnessOnEdge(up, 0, 0));
  EXPECT_EQ(0, up->GetSharpness());
  EXPECT_EQ(1, up->GetSmoothing());
}

// The weight of every border vertex, and of none inside; a closed mesh has
// no border vertex.
TEST(ChangeGeometry, WeightOnAllBoundaryVertices) {
  MeshPtr grid = MakeGrid(2, 2);
  ChangePtr op = Make(grid.get());
  EXPECT_EQ(QorNepDiag::Success, op->SetWeightOnAllBoundaryVertices(1.0));
  for (const QorNepVertex* v : Vertices(grid.get()))
    EXPECT_EQ((PointOf(v) == Point{1, 1, 0}) ? 0.0 : 1.0, v->GetWeight());
  MeshPtr cube = MakeCube();
  const MeshSnapshot before(cube.get());
  EXPECT_EQ(QorNepDiag::Success, Make(cube.get())->SetWeightOnAllBoundaryVertices(1.0));
  EXPECT_TRUE(before == MeshSnapshot(cube.get()));
}

// Details of the three kinds of cell: Set replaces, Add sums, Remove takes
// away; the edge and face levels can be dropped; the conversion to local
// frames and back gives the vectors back.
TEST(ChangeGeometry, DetailsRoundTrip) {
  MeshPtr mesh = MakeGrid(2, 2);
  ChangePtr op = Make(mesh.get());
  QorNepVertex* v = VertexNear(mesh.get(), {1, 1, 0});
  QorNepEdge* e = EdgeNear(mesh.get(), {0, 1, 0}, {1, 1, 0});
  QorNepFace* f = Faces(mesh.get())[0];
  const double a[3] = {0.1, -0.2, 0.3};
  const double b[3] = {0.05, 0.05, -0.1};
  const double minusB[3] = {-0.05, -0.05, 0.1};
  const Point sum = {a[0] + b[0], a[1] + b[1], a[2] + b[2]};

  ASSERT_EQ(QorNepDiag::Success, op->SetDetail(v, 1, a));
  ASSERT_EQ(QorNepDiag::Success, op->AddDetail(v, 1, b));
  EXPECT_EQ(sum, Detail(v->GetDetail(1)));
  ASSERT_EQ(QorNepDiag::Success, op->AddDetail(v, 1, minusB));
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], v->GetDetail(1)[c], 1e-15);

  ASSERT_EQ(QorNepDiag::Success, op->SetDetail(e, 1, 1, a));
  ASSERT_EQ(QorNepDiag::Success, op->AddDetail(e, 1, 1, b));
  EXPECT_EQ(sum, Detail(e->GetDetail(1, 1)));
  ASSERT_EQ(QorNepDiag::Success, op->SetDetail(f, 1, 1, 1, a, 0));
  ASSERT_EQ(QorNepDiag::Success, op->AddDetail(f, 1, 1, 1, b, 0));
  EXPECT_EQ(sum, Detail(f->GetDetail(1, 1, 1, 0)));
  EXPECT_EQ(QorNepDiag::Success, op->Run());

  // Local frames and back.
  const Point vertexDetail = Detail(v->GetDetail(1));
  const Point edgeDetail = Detail(e->GetDetail(1, 1));
  const Point faceDetail = Detail(f->GetDetail(1, 1, 1, 0));
  ASSERT_EQ(QorNepDiag::Success, op->ConvertDetailsToLocalFrame());
  EXPECT_EQ(1, mesh->IsDetailsInLocalFrame());
  ASSERT_EQ(QorNepDiag::Success, op->ConvertDetailsToGlobalFrame());
  EXPECT_EQ(0, mesh->IsDetailsInLocalFrame());
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(vertexDetail[c], v->GetDetail(1)[c], 1e-12);
    EXPECT_NEAR(edgeDetail[c], e->GetDetail(1, 1)[c], 1e-12);
    EXPECT_NEAR(faceDetail[c], f->GetDetail(1, 1, 1, 0)[c], 1e-12);
  }
  EXPECT_EQ(QorNepDiag::Success, op->Run());

  ASSERT_EQ(QorNepDiag::Success, op->RemoveDetail(v, 1));
  EXPECT_EQ(nullptr, v->GetDetail(1));
  ASSERT_EQ(QorNepDiag::Success, op->RemoveDetail(e, 1, 1));
  EXPECT_EQ(nullptr, e->GetDetail(1, 1));
  ASSERT_EQ(QorNepDiag::Success, op->RemoveDetail(f, 1, 1, 1, 0));
  EXPECT_EQ(nullptr, f->GetDetail(1, 1, 1, 0));
  ASSERT_EQ(QorNepDiag::Success, op->SetDetail(e, 1, 1, a));
  ASSERT_EQ(QorNepDiag::Success, op->RemoveLOD(e, 1));
  EXPECT_EQ(0, e->HasDetails());
  ASSERT_EQ(QorNepDiag::Success, op->SetDetail(f, 1, 1, 1, a, 0));
  ASSERT_EQ(QorNepDiag::Success, op->RemoveLOD(f, 1));
  EXPECT_EQ(0, f->HasDetails());
  ASSERT_EQ(QorNepDiag::Success, op->SetDetail(v, 2, a));
  ASSERT_EQ(QorNepDiag::Success, op->RemoveAllDetails());
  EXPECT_EQ(0, v->HasDetails());
  EXPECT_EQ(QorNepDiag::Success, op->Run());
}

// Refusals, each leaving the mesh as it was: the mesh-editing object's own
// codes for null cells, 17 for cells not in the mesh, 12 for values that
// are not finite, 72 without a mesh-editing object.
TEST(ChangeGeometry, BadInputIsRefusedWithTheMeshUnchanged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  MeshPtr mesh = MakeGrid(2, 2);
  MeshPtr other = MakeGrid(1, 1);
  ChangePtr op = Make(mesh.get());
  QorNepVertex* v = VertexNear(mesh.get(), {1, 1, 0});
  QorNepEdge* e = EdgeNear(mesh.get(), {0, 1, 0}, {1, 1, 0});
  QorNepFace* f = Faces(mesh.get())[0];
  QorNepVertex* foreign = Vertices(other.get())[0];
  QorNepEdge* foreignEdge = Edges(other.get())[0];
  QorNepVertex* removed = Vertices(other.get())[1];
  QorNepVertex* doomed = removed;
  other->RemoveVertex(doomed);
  const double good[3] = {0.1, 0.1, 0.1};
  const double bad[3] = {0.1, nan, 0.1};
  const MeshSnapshot before(mesh.get());
  struct Case {
    const char* _What;
    QorNepDiag _Got;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"coordinates of a null vertex", op->SetVertexCoordinates(nullptr, 1, 2, 3), QorNepDiag::NullInputVertex},
      {"coordinates that are not numbers", op->SetVertexCoordinates(v, nan, 0, 0), QorNepDiag::InvalidValue},
      {"infinite coordinates", op->SetVertexCoordinates(v, bad), QorNepDiag::InvalidValue},
      {"coordinates, null array", op->SetVertexCoordinates(v, nullptr), QorNepDiag::NullArgument},
      {"coordinates of another mesh's vertex", op->SetVertexCoordinates(foreign, good), QorNepDiag::CellOfOtherMesh},
      {"coordinates of a removed vertex", op->SetVertexCoordinates(removed, 0, 0, 0), QorNepDiag::CellOfOtherMesh},
      {"a weight that is not a number", op->SetVertexWeight(v, nan), QorNepDiag::InvalidValue},
      {"an infinite boundary weight", op->SetWeightOnAllBoundaryVertices(inf), QorNepDiag::InvalidValue},
      {"a weight on another mesh's vertex", op->SetVertexWeight(foreign, 1), QorNepDiag::CellOfOtherMesh},
      {"a detail that is not a number", op->SetDetail(v, 1, bad), QorNepDiag::InvalidValue},
      {"an edge detail that is not a number", op->AddDetail(e, 1, 1, bad), QorNepDiag::InvalidValue},
      {"a face detail that is not a number", op->SetDetail(f, 1, 1, 1, bad, 0), QorNepDiag::InvalidValue},
      {"a detail at a negative level", op->SetDetail(v, -1, good), QorNepDiag::Failed},
      {"a detail on another mesh's edge", op->SetDetail(foreignEdge, 1, 1, good), QorNepDiag::CellOfOtherMesh},
      {"a detail on a null face", op->AddDetail(static_cast<QorNepFace*>(nullptr), 1, 1, 1, good, 0),
       QorNepDiag::NullInputFace},
      {"the sharpness of a null edge", op->SetSharpnessOnEdge(nullptr, 10), QorNepDiag::NullInputEdge},
      {"the sharpness of another mesh's edge", op->SetSharpnessOnEdge(foreignEdge, 10), QorNepDiag::CellOfOtherMesh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    EXPECT_EQ(c._Expected, c._Got);
  }
  EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
  EXPECT_EQ(nullptr, v->GetDetail(1));
  // The sharpness refusal of a null edge is stored; the others are not.
  EXPECT_EQ(QorNepDiag::NullInputEdge, op->GetDiag());

  // Without a mesh-editing object every edit answers 72, stored.
  QorTavChangeGeometryOperator bare(mesh.get(), nullptr);
  EXPECT_EQ(QorNepDiag::NullTopoModifOperator, bare.GetDiag());
  EXPECT_EQ(QorNepDiag::OperatorMissing, bare.SetVertexWeight(v, 1));
  EXPECT_EQ(QorNepDiag::OperatorMissing, bare.SetSharpnessOnEdge(e, 1));
  EXPECT_EQ(QorNepDiag::OperatorMissing, bare.GetDiag());
  EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
  EXPECT_EQ(nullptr, QorTavCreateChangeGeometryOperator(nullptr, nullptr));
}
