// The control block a host can read for a four-sided face in a regular
// neighbourhood: its corners are the face's vertices, the textbook bicubic
// B-spline over it is the limit grid the operator evaluates, and a face
// that is not such a patch leaves the caller's array untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavLimitPointOperator.h"
#include "QorTestMeshes.h"

using qortest::MeshPtr;

namespace {

// The uniform cubic B-spline weights at t.
void Weights(double iT, double oW[4]) {
  const double t = iT, s = 1 - iT;
  oW[0] = s * s * s / 6;
  oW[1] = (3 * t * t * t - 6 * t * t + 4) / 6;
  oW[2] = (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6;
  oW[3] = t * t * t / 6;
}

// A torus whose vertices are pushed in and out, so that no two control
// points of a block are alike.
MeshPtr MakeBumpyTorus() {
  MeshPtr mesh = qortest::MakeTorus(8, 6);
  int k = 0;
  for (QorNepVertex* vertex : qortest::Vertices(mesh.get())) {
    const double* p = vertex->GetCoordinates();
    const double scale = 1.0 + 0.1 * std::sin(1.3 * k++);
    const double moved[3] = {p[0] * scale, p[1] * scale, p[2] * scale};
    vertex->SetCoordinates(moved);
  }
  return mesh;
}

}  // namespace

TEST(RegularPatchNet, IsTheBlockWhoseSplineTheOperatorEvaluates) {
  MeshPtr torus = MakeBumpyTorus();
  const int level = 3, n = 1 << level;
  for (QorNepFace* face : {qortest::Faces(torus.get())[0], qortest::Faces(torus.get())[13]}) {
    double net[48];
    ASSERT_TRUE(QorTavGetRegularPatchNet(face, net));
    static const int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
      const double* p = face->GetVertex(k + 1)->GetCoordinates();
      const double* at = net + 3 * ((kCorner[k][1] + 1) * 4 + (kCorner[k][0] + 1));
      for (int c = 0; c < 3; ++c) EXPECT_EQ(p[c], at[c]);
    }
    std::vector<double> grid(static_cast<std::size_t>(3 * (n + 1) * (n + 1)));
    QorTavLimitPointOperator limit(face, grid.data(), static_cast<int>(grid.size()), level, 0);
    ASSERT_EQ(QorNepDiag::Success, limit.Run());
    for (int u = 0; u <= n; ++u)
      for (int v = 0; v <= n; ++v) {
        double wu[4], wv[4];
        Weights(static_cast<double>(u) / n, wu);
        Weights(static_cast<double>(v) / n, wv);
        for (int c = 0; c < 3; ++c) {
          double sum = 0;
          for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) sum += wu[a] * wv[b] * net[3 * (4 * b + a) + c];
          EXPECT_NEAR(sum, grid[static_cast<std::size_t>(3 * (u * (n + 1) + v) + c)], 1e-13);
        }
      }
  }
}

TEST(RegularPatchNet, RefusesWhatIsNoSuchPatch) {
  MeshPtr torus = MakeBumpyTorus();
  MeshPtr weighted = MakeBumpyTorus();
  qortest::Vertices(weighted.get())[0]->SetWeight(0.5);
  MeshPtr prism = qortest::MakeMixedPrism();
  const QorNepFace* triangle = nullptr;
  for (QorNepFace* face : qortest::Faces(prism.get()))
    if (face->GetNbEdges() == 3) triangle = face;
  ASSERT_NE(nullptr, triangle);
  struct Case {
    const char* name;
    const QorNepFace* face;
    bool withArray;
  };
  const Case kCases[] = {
      {"no face", nullptr, true},
      {"no array", qortest::Faces(torus.get())[0], false},
      {"a corner of weight 0.5", qortest::Faces(weighted.get())[0], true},
      {"a triangle", triangle, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    double net[48];
    for (double& x : net) x = 7.0;
    EXPECT_FALSE(QorTavGetRegularPatchNet(c.face, c.withArray ? net : nullptr));
    for (double x : net) EXPECT_EQ(7.0, x);
  }
}
