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
#include "TessellationChecks.h"

using qortest::MeshPtr;
using qortest::Point;
using visucheck::RecordingStore;

namespace {

const std::vector<Point> kCubePoints = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                        {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
const std::vector<std::vector<int>> kCubeFaces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                  {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

struct Pair {
  MeshPtr _Plain;
  MeshPtr _Wired;
};

Pair CubeWithWire() {
  Pair pair{qortest::BuildMesh(kCubePoints, kCubeFaces), qortest::BuildMesh(kCubePoints, kCubeFaces)};
  QorNepVertex* corner = qortest::Vertices(pair._Wired.get())[0];
  const double outside[3] = {-3.0, -2.0, -2.5};
  pair._Wired->CreateEdge(corner, pair._Wired->CreateVertex(outside));
  return pair;
}

// A wire edge across the cube's inside, between two opposite corners.
Pair CubeWithDiagonal() {
  Pair pair{qortest::BuildMesh(kCubePoints, kCubeFaces), qortest::BuildMesh(kCubePoints, kCubeFaces)};
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(pair._Wired.get());
  pair._Wired->CreateEdge(vertices[0], vertices[6]);
  return pair;
}

Pair CubeWithRemovedFaces() {
  std::vector<std::vector<int>> open = kCubeFaces;
  open.erase(open.begin() + 3);
  open.erase(open.begin() + 1);
  Pair pair{qortest::BuildMesh(kCubePoints, open), qortest::BuildMesh(kCubePoints, kCubeFaces)};
  std::vector<QorNepFace*> faces = qortest::Faces(pair._Wired.get());
  pair._Wired->RemoveFace(faces[3]);
  pair._Wired->RemoveFace(faces[1]);
  return pair;
}

struct Case {
  const char* _What;
  Pair (*_Make)();
};
const Case kCases[] = {{"a wire edge at a corner", CubeWithWire},
                       {"a wire edge between two corners", CubeWithDiagonal},
                       {"faces removed without update", CubeWithRemovedFaces}};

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
  for (const Case& c : kCases) {
    if (c._Make == CubeWithRemovedFaces) continue;
    SCOPED_TRACE(c._What);
    Pair pair = c._Make();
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
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._What);
    Pair pair = c._Make();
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
      std::vector<float> data[2][2];
      QorNepVisuCreator* creators[2] = {plainCreator.get(), wiredCreator.get()};
      QorNepFace* faces[2] = {plain[f], wired[f]};
      for (int which = 0; which < 2; ++which) {
        float *points = nullptr, *normals = nullptr;
        int *triangles = nullptr, *strips = nullptr, *stripLengths = nullptr, *fans = nullptr, *fanLengths = nullptr;
        int nbPoints = 0, nbNormals = 0, nbTriangles = 0, nbStrips = 0, nbFans = 0;
        EXPECT_EQ(0, creators[which]->GetData(faces[which], points, nbPoints, normals, nbNormals, triangles,
                                              nbTriangles, strips, nbStrips, stripLengths, fans, nbFans, fanLengths));
        if (points) data[which][0].assign(points, points + nbPoints);
        if (normals) data[which][1].assign(normals, normals + nbNormals);
        delete[] points;
        delete[] normals;
        delete[] triangles;
        delete[] strips;
        delete[] stripLengths;
        delete[] fans;
        delete[] fanLengths;
      }
      EXPECT_FALSE(data[1][0].empty());
      ExpectSameFloats(data[0][0], data[1][0]);
      ExpectSameFloats(data[0][1], data[1][1]);
    }
  }
}
