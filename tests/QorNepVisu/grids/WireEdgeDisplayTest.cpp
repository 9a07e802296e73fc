// The display draws the faces: an edge that bounds no face (a wire edge at a
// corner, or the edge left between two faces removed without an update)
// changes nothing of what the creators hand out for the faces.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepVisuCreator.h"
#include "QorTestMeshes.h"
#include "QorTestWireEdges.h"
#include "MonoFaceData.h"
#include "TessellationChecks.h"

using qortest::MeshPtr;
using qortest::WiredCase;
using qortest::WiredCases;
using qortest::WiredPair;
using visucheck::RecordingStore;

namespace {

void ExpectSameFloats(const std::vector<float>& iA, const std::vector<float>& iB) {
  ASSERT_EQ(iA.size(), iB.size());
  for (std::size_t i = 0; i < iA.size(); ++i) {
    ASSERT_TRUE(std::isfinite(iB[i]));
    EXPECT_NEAR(iA[i], iB[i], 1e-6) << "float " << i;
  }
}

}  // namespace

// The face list of a mesh whose faces were removed holds null entries until
// the mesh is updated, which the multi-resolution creator refuses to draw:
// only the wire edges are its cases.
TEST(WireEdgesDisplay, MultiResolutionCreatorStoresEveryFace) {
  for (const WiredCase& c : WiredCases()) {
    if (c._Make == qortest::CubeWithRemovedFaces) continue;
    SCOPED_TRACE(c._What);
    WiredPair pair = c._Make();
    RecordingStore plainStore, wiredStore;
    for (auto [mesh, store] : {std::make_pair(pair._Plain.get(), &plainStore),
                               std::make_pair(pair._Wired.get(), &wiredStore)}) {
      std::unique_ptr<QorNepVisuCreator> creator(QorCreateVisuMultiResRep(mesh));
      ASSERT_TRUE(creator);
      creator->SetTesselationSag();
      creator->SetTol(0.01);
      EXPECT_EQ(0, creator->Run(store));
      EXPECT_EQ("", store->problems.str());
    }
    const int nbFaces = pair._Plain->GetNbFaces();
    ASSERT_EQ(static_cast<std::size_t>(nbFaces), plainStore.faces.size());
    ASSERT_EQ(plainStore.faces.size(), wiredStore.faces.size());
    for (std::size_t f = 0; f < plainStore.faces.size(); ++f) {
      SCOPED_TRACE(f);
      ExpectSameFloats(plainStore.faces[f].points, wiredStore.faces[f].points);
      ExpectSameFloats(plainStore.faces[f].normals, wiredStore.faces[f].normals);
      EXPECT_EQ(plainStore.faces[f].triangles, wiredStore.faces[f].triangles);
      EXPECT_EQ(plainStore.faces[f].strips, wiredStore.faces[f].strips);
    }
  }
}

TEST(WireEdgesDisplay, MonoResolutionCreatorGivesEveryFace) {
  for (const WiredCase& c : WiredCases()) {
    SCOPED_TRACE(c._What);
    WiredPair pair = c._Make();
    std::unique_ptr<QorNepVisuCreator> plainCreator(QorCreateVisuMonoResRep(pair._Plain.get()));
    std::unique_ptr<QorNepVisuCreator> wiredCreator(QorCreateVisuMonoResRep(pair._Wired.get()));
    ASSERT_TRUE(plainCreator && wiredCreator);
    plainCreator->SetLevelMax(3);
    wiredCreator->SetLevelMax(3);
    const std::vector<QorNepFace*> plain = qortest::Faces(pair._Plain.get());
    const std::vector<QorNepFace*> wired = qortest::Faces(pair._Wired.get());
    ASSERT_EQ(plain.size(), wired.size());
    for (std::size_t f = 0; f < plain.size(); ++f) {
      SCOPED_TRACE(f);
      const visucheck::MonoFaceData plainData(*plainCreator, plain[f]);
      const visucheck::MonoFaceData wiredData(*wiredCreator, wired[f]);
      EXPECT_EQ(0, plainData._Result);
      EXPECT_EQ(0, wiredData._Result);
      EXPECT_FALSE(wiredData._Points.empty());
      ExpectSameFloats(plainData._Points, wiredData._Points);
      ExpectSameFloats(plainData._Normals, wiredData._Normals);
    }
  }
}
