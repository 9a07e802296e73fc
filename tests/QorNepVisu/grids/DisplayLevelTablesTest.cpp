// The level tables a display run makes in the kernel: what the run made is
// given back when it returns (what the mesh held before stays, to the same
// bits), the sag search of a regular neighbourhood makes no table of a
// level it only tries, and the triangles are those the search on the
// kernel's own points gives.
#include "VisuTestStore.h"

#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVisuCreator.h"

#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using qortest::MeshPtr;

// A store that also reads, at every face it receives, the bytes of the
// mesh's level tables.
class TableWatchingStore : public qortest::VisuTestStore {
public:
  explicit TableWatchingStore(const QorNepMesh* iMesh) : _Mesh(iMesh) {}

  int StoreFace(int iFaceNumber, unsigned char iFlag, float* iPoints, int iNbPoints, float* iNormals,
                int iNbNormals, int* iTriangles, int iNbTriangles, int* iStrips, int iNbStrips, int* iStripLengths,
                int* iFans, int iNbFans, int* iFanLengths, int iNbEdges, unsigned char iHasDetails) override {
    Watch();
    return VisuTestStore::StoreFace(iFaceNumber, iFlag, iPoints, iNbPoints, iNormals, iNbNormals, iTriangles,
                                    iNbTriangles, iStrips, iNbStrips, iStripLengths, iFans, iNbFans, iFanLengths,
                                    iNbEdges, iHasDetails);
  }
  int StoreFace(int iFaceNumber, unsigned char iFlag, float* iPoints, int iNbPoints, float* iNormals,
                int iNbNormals, int* iTriangles, int iNbTriangles, int* iStrips, int iNbStrips, int* iStripLengths,
                int* iFans, int iNbFans, int* iFanLengths, int iNbEdges) override {
    Watch();
    return VisuTestStore::StoreFace(iFaceNumber, iFlag, iPoints, iNbPoints, iNormals, iNbNormals, iTriangles,
                                    iNbTriangles, iStrips, iNbStrips, iStripLengths, iFans, iNbFans, iFanLengths,
                                    iNbEdges);
  }

  std::vector<unsigned long long> Bytes;  // at each face stored, in order

private:
  void Watch() { Bytes.push_back(_Mesh->GetLevelTableBytes()); }
  const QorNepMesh* _Mesh;
};

// A torus whose tube ripples, so that the sag search stops at different
// levels on different faces.
MeshPtr MakeRippledTorus(int iU, int iV) {
  MeshPtr mesh = qortest::MakeTorus(iU, iV);
  int k = 0;
  for (QorNepVertex* vertex : qortest::Vertices(mesh.get())) {
    const double* p = vertex->GetCoordinates();
    const double scale = 1.0 + 0.08 * std::sin(0.9 * k++);
    const double moved[3] = {p[0] * scale, p[1] * scale, p[2] * scale};
    vertex->SetCoordinates(moved);
  }
  return mesh;
}

std::unique_ptr<QorNepVisuCreator> SagCreator(QorNepMesh* iMesh, double iTol) {
  std::unique_ptr<QorNepVisuCreator> creator(QorCreateVisuMultiResRep(iMesh));
  if (creator) {
    creator->SetTesselationSag();
    creator->SetTol(iTol);
  }
  return creator;
}

std::vector<double> FaceTable(QorNepFace* iFace, int iLevel) {
  const int side = (1 << iLevel) - 1;
  const double* table = iFace->GetPointsAtLevel(iLevel);
  return table ? std::vector<double>(table, table + 3 * side * side) : std::vector<double>();
}

}  // namespace

// Sag and fixed-level runs, with some tables held before: after Run the
// mesh holds exactly those, at the same bits, and a second run draws the
// same triangles.
TEST(DisplayLevelTables, RunGivesBackWhatItMade) {
  for (const bool sag : {true, false}) {
    SCOPED_TRACE(sag ? "sag" : "level 3");
    MeshPtr torus = MakeRippledTorus(12, 8);
    std::unique_ptr<QorNepMRSubdivisionOperator> subdivision(QorNepCreateMRSubdivision(torus.get(), 2, 1));
    QorNepFace* held = qortest::Faces(torus.get())[5];
    ASSERT_EQ(QorNepDiag::Success, subdivision->SubdivideFace(held, 2));
    const std::vector<double> heldPoints = FaceTable(held, 2);
    ASSERT_FALSE(heldPoints.empty());
    const unsigned long long before = torus->GetLevelTableBytes();

    std::unique_ptr<QorNepVisuCreator> creator;
    if (sag) {
      creator = SagCreator(torus.get(), 2e-4);
    } else {
      creator.reset(QorCreateVisuMultiResRep(torus.get()));
      creator->SetMonoResMode();
      creator->SetLevel(3);
    }
    ASSERT_TRUE(creator);
    TableWatchingStore first(torus.get());
    ASSERT_EQ(0, creator->Run(&first));
    ASSERT_EQ(static_cast<std::size_t>(torus->GetNbFaces()), first.Faces.size());
    EXPECT_GT(*std::max_element(first.Bytes.begin(), first.Bytes.end()), before);
    EXPECT_EQ(before, torus->GetLevelTableBytes());
    EXPECT_EQ(heldPoints, FaceTable(held, 2));
    EXPECT_EQ("", qortest::CheckMesh(torus.get()));

    TableWatchingStore second(torus.get());
    ASSERT_EQ(0, creator->Run(&second));
    ASSERT_EQ(first.Faces.size(), second.Faces.size());
    for (std::size_t f = 0; f < first.Faces.size(); ++f) {
      EXPECT_EQ(first.Faces[f].Points, second.Faces[f].Points);
      EXPECT_EQ(first.Faces[f].ExpandTriangles(), second.Faces[f].ExpandTriangles());
    }
    creator.reset();
    EXPECT_EQ(before, torus->GetLevelTableBytes());
  }
}

// On a torus every face lies in a regular neighbourhood: the level of each
// is chosen with no level table, so when the first face is drawn the kernel
// holds only the tables that face and its neighbours are drawn from, a
// small part of what the run makes by its end.
TEST(DisplayLevelTables, SagSearchOfRegularFacesMakesNoTable) {
  MeshPtr torus = MakeRippledTorus(24, 16);
  std::unique_ptr<QorNepVisuCreator> creator = SagCreator(torus.get(), 2e-4);
  ASSERT_TRUE(creator);
  TableWatchingStore store(torus.get());
  ASSERT_EQ(0, creator->Run(&store));
  ASSERT_EQ(static_cast<std::size_t>(torus->GetNbFaces()), store.Faces.size());
  const unsigned long long most = *std::max_element(store.Bytes.begin(), store.Bytes.end());
  ASSERT_GT(most, 0u);
  EXPECT_LT(store.Bytes.front() * 20, most);
}

// The search decides on the spline patch only where its measure lies clear
// of the tolerance: a zero detail on every face (which leaves every point
// where it was, but takes the faces out of the regular case) makes the
// search measure the kernel's own points instead, and the run draws the same
// triangles at the same levels.
TEST(DisplayLevelTables, PatchSearchDrawsWhatTheSearchOnLevelPointsDraws) {
  for (const double tol : {1e-2, 2e-3, 2e-4, 3e-5}) {
    SCOPED_TRACE(tol);
    MeshPtr plain = MakeRippledTorus(12, 8);
    MeshPtr detailed = MakeRippledTorus(12, 8);
    const double zero[3] = {0.0, 0.0, 0.0};
    for (QorNepFace* face : qortest::Faces(detailed.get())) ASSERT_EQ(0, face->SetDetail(1, 1, 1, zero, 0));
    ASSERT_TRUE(qortest::Faces(detailed.get())[0]->HasDetails());

    qortest::VisuTestStore fromPatch, fromPoints;
    ASSERT_EQ(0, SagCreator(plain.get(), tol)->Run(&fromPatch));
    ASSERT_EQ(0, SagCreator(detailed.get(), tol)->Run(&fromPoints));
    ASSERT_EQ(fromPoints.Faces.size(), fromPatch.Faces.size());
    for (std::size_t f = 0; f < fromPatch.Faces.size(); ++f) {
      const qortest::StoredFace& a = fromPatch.Faces[f];
      const qortest::StoredFace& b = fromPoints.Faces[f];
      EXPECT_EQ(a.FaceNumber, b.FaceNumber);
      EXPECT_EQ(a.Flag, b.Flag);
      EXPECT_EQ(a.ExpandTriangles(), b.ExpandTriangles());
      ASSERT_EQ(a.Points.size(), b.Points.size());
      for (std::size_t i = 0; i < a.Points.size(); ++i) EXPECT_NEAR(a.Points[i], b.Points[i], 1e-6);
    }
  }
}
