// What the creators hand a host is finite and its normals are unit vectors:
// a mesh with a position that is not a number fails instead of filling the
// store with NaN, and a degenerate spot of the surface (coincident corners)
// takes its normal from its neighbours; a face with no normal anywhere
// (collinear corners) fails.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepVisuCreator.h"
#include "QorTestMeshes.h"
#include "MonoFaceData.h"
#include "TessellationChecks.h"

using qortest::MeshPtr;
using visucheck::MonoFaceData;
using visucheck::RecordingStore;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Finite points, and normals of length 1 (float precision).
::testing::AssertionResult Displayable(const std::vector<float>& iPoints, const std::vector<float>& iNormals) {
  if (iPoints.size() != iNormals.size() || iPoints.empty()) return ::testing::AssertionFailure() << "sizes";
  for (float c : iPoints)
    if (!std::isfinite(c)) return ::testing::AssertionFailure() << "a point that is not finite";
  for (std::size_t k = 0; k + 2 < iNormals.size(); k += 3) {
    const double length = std::sqrt(double(iNormals[k]) * iNormals[k] + double(iNormals[k + 1]) * iNormals[k + 1] +
                                    double(iNormals[k + 2]) * iNormals[k + 2]);
    if (!(std::fabs(length - 1.0) < 1e-5))
      return ::testing::AssertionFailure() << "normal " << k / 3 << " of length " << length;
  }
  return ::testing::AssertionSuccess();
}

int RunMulti(QorNepMesh* iMesh, RecordingStore& oStore) {
  std::unique_ptr<QorNepVisuCreator> creator(QorCreateVisuMultiResRep(iMesh));
  if (!creator) return -1;
  creator->SetMonoResMode();
  creator->SetLevel(4);
  return creator->Run(&oStore);
}

}  // namespace

// One corner of the cube at NaN: every face near it has undefined limit
// points. The creators fail instead of handing them out, and whatever they
// did hand out is finite.
TEST(NonFiniteDisplay, NaNPositionFailsInsteadOfReachingTheStore) {
  MeshPtr mesh = qortest::MakeCube();
  QorNepVertex* corner = qortest::Vertices(mesh.get())[0];
  const double bad[3] = {kNaN, 0.0, 0.0};
  corner->SetCoordinates(bad);

  RecordingStore store;
  EXPECT_EQ(1, RunMulti(mesh.get(), store));
  for (const auto& face : store.faces) EXPECT_TRUE(Displayable(face.points, face.normals)) << face.number;

  std::unique_ptr<QorNepVisuCreator> mono(QorCreateVisuMonoResRep(mesh.get()));
  ASSERT_TRUE(mono);
  mono->SetLevelMax(3);
  int failed = 0;
  for (QorNepFace* face : qortest::Faces(mesh.get())) {
    const MonoFaceData data(*mono, face);
    if (data._Result != 0) {
      ++failed;
      EXPECT_TRUE(data._Points.empty());
      continue;
    }
    EXPECT_TRUE(Displayable(data._Points, data._Normals));
  }
  // At least the three faces at the corner cannot be drawn.
  EXPECT_GE(failed, 3);
}

// A planar quad whose last two corners coincide: the surface stays in the
// plane z = 0, so every normal is (0, 0, +-1), the same for all points,
// also at the degenerate corner where the surface has no tangent plane of
// its own.
TEST(NonFiniteDisplay, DegenerateSpotTakesItsNeighboursNormal) {
  MeshPtr mesh = qortest::BuildMesh({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 2, 0}}, {{0, 1, 2, 3}});
  RecordingStore store;
  EXPECT_EQ(0, RunMulti(mesh.get(), store));
  ASSERT_EQ(1u, store.faces.size());
  const auto& face = store.faces[0];
  ASSERT_TRUE(Displayable(face.points, face.normals));
  for (std::size_t k = 0; k + 2 < face.normals.size(); k += 3) {
    EXPECT_NEAR(0.0, face.normals[k], 1e-5);
    EXPECT_NEAR(0.0, face.normals[k + 1], 1e-5);
    EXPECT_NEAR(face.normals[2], face.normals[k + 2], 1e-5);
  }

  // The mono-resolution creator's grid of normals refuses the degenerate
  // corner outright; what it may hand out is displayable.
  std::unique_ptr<QorNepVisuCreator> mono(QorCreateVisuMonoResRep(mesh.get()));
  mono->SetLevelMax(4);
  const MonoFaceData data(*mono, qortest::Faces(mesh.get())[0]);
  if (data._Result == 0) {
    EXPECT_TRUE(Displayable(data._Points, data._Normals));
  } else {
    EXPECT_TRUE(data._Points.empty());
  }
}

// Four corners on one line span no plane: the face has no normal anywhere
// and cannot be drawn.
TEST(NonFiniteDisplay, FaceWithoutAnyNormalFails) {
  MeshPtr mesh = qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{0, 1, 2, 3}});
  RecordingStore store;
  EXPECT_EQ(1, RunMulti(mesh.get(), store));
  EXPECT_TRUE(store.faces.empty());

  std::unique_ptr<QorNepVisuCreator> mono(QorCreateVisuMonoResRep(mesh.get()));
  mono->SetLevelMax(4);
  const MonoFaceData data(*mono, qortest::Faces(mesh.get())[0]);
  EXPECT_NE(0, data._Result);
  EXPECT_TRUE(data._Points.empty());
}
