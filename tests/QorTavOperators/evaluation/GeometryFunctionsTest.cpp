// The limit box of a face and the level grids of points and normals of a
// face.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QorEvalTestMeshes.h"
#include "QorMathBox.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavGeometryFunctions.h"
#include "QorTavLevelNEvaluator.h"
#include "QorTavLimitPointOperator.h"
#include "QorTavMeshFunctions.h"
#include "QorTestMeshes.h"

using qorevaltest::FaceGrid;
using qortest::MeshPtr;

namespace {

// The limit points of every grid of the face at the level.
std::vector<QorMathPoint> LimitPoints(QorNepFace* iFace, int iLevel) {
  std::vector<QorMathPoint> all;
  for (const FaceGrid& grid : qorevaltest::GridsOf(iFace, iLevel)) {
    // Each point takes three doubles and a grid has (N + 1) x (N + 1) points, so a quad at level 2
    // (N = 4) needs 75 doubles. The size has to match the grid, because it is handed to the
    // operator along with the array.
    std::vector<double> points(static_cast<std::size_t>(3 * (grid._N + 1) * (grid._N + 1)));
    QorTavLimitPointOperator limit(iFace, points.data(), static_cast<int>(points.size()), iLevel, grid._Daughter);
    // A non-fatal check is needed here: gtest's ASSERT macros return without a value, which this
    // non-void helper cannot do. After a failure the points are still collected, and the count or
    // bounds checks of the caller run on them.
    EXPECT_EQ(QorNepDiag::Success, limit.Run());
    for (std::size_t i = 0; i < points.size(); i += 3) all.push_back(QorMathPoint(&points[i]));
  }
  return all;
}

// The box holds every limit point of the face's grid and each of its six
// bounds is one of them: the grid's extremes, for quads and triangles.
TEST(GeometryFunctions, LimitBoxIsTheExtentOfTheLimitPoints) {
  // The torus has only quads, the octahedron only triangles and the pyramid both, so each way of
  // gridding a face is covered.
  MeshPtr meshes[] = {qortest::MakeTorus(4, 3), qorevaltest::MakePyramid(), qorevaltest::MakeOctahedron()};
  for (MeshPtr& mesh : meshes)
    for (int level = 1; level <= 3; ++level)
      for (QorNepFace* face : qortest::Faces(mesh.get())) {
        QorMathBox box;
        ASSERT_EQ(QorNepDiag::Success, ComputeLimitBox(face, level, box));
        ASSERT_FALSE(box.IsEmpty());
        const QorMathPoint low = box.GetLowLimit(), high = box.GetHighLimit();
        const std::vector<QorMathPoint> points = LimitPoints(face, level);
        // At level 2 a quad gives 5 x 5 = 25 points and a triangle 3 x (3 x 3) = 27. Points on the
        // lines between son quads are counted once per son quad, which does not alter the
        // extremes.
        ASSERT_EQ(face->IsQuad() ? std::size_t((1 << level) + 1) * ((1 << level) + 1)
                                 : 3 * std::size_t((1 << (level - 1)) + 1) * ((1 << (level - 1)) + 1),
                  points.size());
        // The starting values lie far outside the meshes, so the first point replaces both bounds
        // on each axis.
        double seenLow[3] = {1e300, 1e300, 1e300}, seenHigh[3] = {-1e300, -1e300, -1e300};
        for (const QorMathPoint& p : points)
          for (int c = 0; c < 3; ++c) {
            EXPECT_LE(low.GetCoord()[c], p.GetCoord()[c]);
            EXPECT_GE(high.GetCoord()[c], p.GetCoord()[c]);
            seenLow[c] = std::min(seenLow[c], p.GetCoord()[c]);
            seenHigh[c] = std::max(seenHigh[c], p.GetCoord()[c]);
          }
        for (int c = 0; c < 3; ++c) {
          // Equality is exact, with no tolerance: the box bounds have to be the very doubles that
          // the limit operator produces, not a slightly padded or separately rounded extent.
          EXPECT_EQ(seenLow[c], low.GetCoord()[c]);
          EXPECT_EQ(seenHigh[c], high.GetCoord()[c]);
        }
      }
}

// Over an inner face of a flat grid of unit squares the limit surface is the
// square itself: the box is exactly its extent.
TEST(GeometryFunctions, LimitBoxOfAFlatFaceIsExact) {
  MeshPtr mesh = qortest::MakeGrid(3, 3);
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(mesh.get());
  // Vertices are numbered along rows of four, so 5, 6, 10 and 9 are (1, 1), (2, 1), (2, 2) and (1,
  // 2). This is the middle face of the nine, with neighbours on all its sides, so no border rule
  // shapes it.
  QorNepFace* face = qortest::FindFace(mesh.get(), {vertices[5], vertices[6], vertices[10], vertices[9]});
  ASSERT_TRUE(face);
  for (int level = 1; level <= 4; ++level) {
    QorMathBox box;
    ASSERT_EQ(QorNepDiag::Success, ComputeLimitBox(face, level, box));
    EXPECT_TRUE(qorevaltest::NearPoint(QorMathPoint(1, 1, 0), box.GetLowLimit(), 1e-14));
    EXPECT_TRUE(qorevaltest::NearPoint(QorMathPoint(2, 2, 0), box.GetHighLimit(), 1e-14));
  }
}

TEST(GeometryFunctions, LimitBoxRefusalsLeaveTheBox) {
  MeshPtr prism = qortest::MakeMixedPrism();
  QorNepFace* pentagon = qortest::Faces(prism.get())[0];
  QorNepFace* quad = qortest::Faces(prism.get())[1];
  struct Case {
    const char* _What;
    QorNepFace* _Face;
    int _Level;
    QorNepDiag _Expected;
  };
  // Each row breaks one condition and keeps the rest valid. Level 40 is more than a 32-bit int can
  // be shifted by, so it has to be refused before any 1 << level is formed.
  const Case kCases[] = {
      {"no face", nullptr, 2, QorNepDiag::NullInputFace},
      {"level 0", quad, 0, QorNepDiag::InvalidValue},
      {"level above the kernel's", quad, 13, QorNepDiag::InvalidValue},
      {"level far above", quad, 40, QorNepDiag::InvalidValue},
      {"five sides", pentagon, 1, QorNepDiag::Failed},
  };
  for (const Case& c : kCases) {
    QorMathBox box;
    // The bounds are given as low and high per axis. All six differ, so an emptied, widened or
    // swapped box would show in the checks after the refusal.
    ASSERT_EQ(0, box.SetExtremities(-1, 1, -2, 2, -3, 3));
    EXPECT_EQ(c._Expected, ComputeLimitBox(c._Face, c._Level, box)) << c._What;
    EXPECT_TRUE(qorevaltest::NearPoint(QorMathPoint(-1, -2, -3), box.GetLowLimit(), 0.0)) << c._What;
    EXPECT_TRUE(qorevaltest::NearPoint(QorMathPoint(1, 2, 3), box.GetHighLimit(), 0.0)) << c._What;
  }
}

// The grids are the level points of the subdivided surface: the kernel's
// points and what a level-N evaluator gives point by point; points on a
// side shared by two faces are the same from either face, and so are their
// normals.
TEST(GeometryFunctions, GridsAgreeWithTheEvaluatorAndAcrossSides) {
  MeshPtr meshes[] = {qortest::MakeTorus(4, 3), qortest::MakeCube(), qorevaltest::MakePyramid(),
                      qorevaltest::MakeOctahedron()};
  // Nothing is ordered on this command, yet Eval is expected to fill xyz below: a newly
  // constructed command already asks for the point.
  QorTavEvalCommand pointOnly;
  std::unique_ptr<QorTavLevelNEvaluator> evaluator(QorTavCreateLevelNEvaluator(pointOnly));
  ASSERT_TRUE(evaluator);
  for (MeshPtr& mesh : meshes)
    for (int level = 1; level <= 3; ++level) {
      // Normals by position, from every grid that reaches the position.
      std::map<std::array<double, 3>, std::vector<QorMathVector>> normalsAt;
      for (const FaceGrid& grid : qorevaltest::GridsOf(mesh.get(), level)) {
        const int size = (grid._N + 1) * (grid._N + 1);
        std::vector<QorMathPoint> points(static_cast<std::size_t>(size)), again(static_cast<std::size_t>(size));
        std::vector<QorMathVector> normals(static_cast<std::size_t>(size));
        // The count is passed as a variable that the call can change. It goes in as the room
        // available and must come out as the number of points in the grid, hence the fresh copy
        // for each grid.
        int nbPoints = size;
        ASSERT_EQ(0, PointsAndNormalsOfFace(grid._Face, points.data(), normals.data(), nbPoints, level, grid._Daughter))
            << qorevaltest::Where(grid, level, 0, 0);
        EXPECT_EQ(size, nbPoints);
        // PointsOfFace takes no son quad argument, so it can serve only four-sided faces. For a
        // triangle it must return 1 even though the array has the size of a son quad's grid.
        if (grid._Face->IsQuad()) {
          ASSERT_EQ(0, PointsOfFace(grid._Face, again.data(), size, level));
        } else {
          EXPECT_EQ(1, PointsOfFace(grid._Face, again.data(), size, level));
        }
        for (int u = 0; u <= grid._N; ++u)
          for (int v = 0; v <= grid._N; ++v) {
            // The index v runs fastest: with N = 4, the point u = 1, v = 3 is at 1 * 5 + 3 = 8.
            const std::size_t at = static_cast<std::size_t>(u * (grid._N + 1) + v);
            double xyz[3] = {0, 0, 0};
            ASSERT_EQ(QorNepDiag::Success,
                      evaluator->Eval(QorTavEvalLocation(grid._Face, level, u, v, grid._Daughter), xyz));
            EXPECT_TRUE(qorevaltest::SamePoint(xyz, points[at])) << qorevaltest::Where(grid, level, u, v);
            EXPECT_TRUE(qorevaltest::SamePoint(grid._Face->GetPoint(u, v, level, grid._Daughter), points[at]));
            if (grid._Face->IsQuad()) {
              EXPECT_TRUE(qorevaltest::SamePoint(xyz, again[at]));
            }
            EXPECT_NEAR(1.0, normals[at].Norm(), 1e-12) << qorevaltest::Where(grid, level, u, v);
            // The key is the exact coordinates, so normals meet in one entry only if both faces
            // give bit-identical points. A difference in the last digit would split the entry and
            // leave its normals uncompared.
            normalsAt[{xyz[0], xyz[1], xyz[2]}].push_back(normals[at]);
          }
      }
      int shared = 0;
      for (const auto& entry : normalsAt) {
        // A position reached by a single grid, such as one inside a quad, has no second normal to
        // compare.
        if (entry.second.size() < 2) continue;
        ++shared;
        for (const QorMathVector& normal : entry.second)
          EXPECT_NEAR(0.0, (normal - entry.second.front()).Norm(), 1e-9)
              << "normals at (" << entry.first[0] << ", " << entry.first[1] << ", " << entry.first[2] << ")";
      }
      // Without this check the comparison above would pass with nothing compared if no two grids
      // met at a position.
      EXPECT_GT(shared, 0);
    }
}

// On a flat grid every normal is the faces' NormalFace.
TEST(GeometryFunctions, NormalsOfAFlatGridAreTheFaceNormal) {
  MeshPtr mesh = qortest::MakeGrid(3, 3);
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(mesh.get());
  QorNepFace* face = qortest::FindFace(mesh.get(), {vertices[5], vertices[6], vertices[10], vertices[9]});
  ASSERT_TRUE(face);
  // The expected direction comes from NormalFace and not from a fixed +z or -z, so the test holds
  // the grid normals to the library's own orientation.
  const QorMathVector expected = NormalFace(face);
  ASSERT_NEAR(1.0, expected.Norm(), 1e-12);
  for (int level = 1; level <= 3; ++level) {
    const int size = ((1 << level) + 1) * ((1 << level) + 1);
    std::vector<QorMathPoint> points(static_cast<std::size_t>(size));
    std::vector<QorMathVector> normals(static_cast<std::size_t>(size));
    int nbPoints = size;
    ASSERT_EQ(0, PointsAndNormalsOfFace(face, points.data(), normals.data(), nbPoints, level, 0));
    for (int i = 0; i < size; ++i) {
      EXPECT_NEAR(0.0, (normals[static_cast<std::size_t>(i)] - expected).Norm(), 1e-12)
          << "level " << level << " point " << i;
      // The height can be compared exactly, since weighted sums of zero heights stay zero without
      // rounding.
      EXPECT_EQ(0.0, points[static_cast<std::size_t>(i)].Z());
    }
  }
}

TEST(GeometryFunctions, GridRefusals) {
  MeshPtr mesh = qorevaltest::MakePyramid();
  QorNepFace* quad = qortest::Faces(mesh.get())[0];
  QorNepFace* triangle = qortest::Faces(mesh.get())[1];
  // A level 2 quad grid has 5 x 5 = 25 points. The value 15 marks each point so that a write by a
  // refused call can be seen.
  std::vector<QorMathPoint> points(25, QorMathPoint(15, 15, 15));
  std::vector<QorMathVector> normals(25);
  EXPECT_EQ(1, PointsOfFace(nullptr, points.data(), 25, 2));
  EXPECT_EQ(1, PointsOfFace(quad, nullptr, 25, 2));
  EXPECT_EQ(1, PointsOfFace(quad, points.data(), 24, 2));
  // Nine is the right size for a son quad at level 2, (2 + 1) x (2 + 1), so the size is not what
  // causes this refusal.
  EXPECT_EQ(1, PointsOfFace(triangle, points.data(), 9, 2));  // son quad 0 is no son quad
  for (const QorMathPoint& point : points) EXPECT_EQ(15.0, point.X());

  int nbPoints = 25;
  // The two failure codes differ: 666 answers a null face, a negative level or a null array, while
  // -1 answers arguments that pass those tests but name no grid of the face.
  EXPECT_EQ(666, PointsAndNormalsOfFace(nullptr, points.data(), normals.data(), nbPoints, 2, 0));
  EXPECT_EQ(666, PointsAndNormalsOfFace(quad, points.data(), normals.data(), nbPoints, -1, 0));
  EXPECT_EQ(666, PointsAndNormalsOfFace(quad, nullptr, normals.data(), nbPoints, 2, 0));
  // Level 0 is the evaluator's to judge: a four-sided face's corners, no
  // son quad of a triangle.
  nbPoints = 4;
  EXPECT_EQ(-1, PointsAndNormalsOfFace(triangle, points.data(), normals.data(), nbPoints, 0, 1));
  // The count fits a level 2 son quad, so the next two refusals can come only from the son quad
  // indices 0 and 4, which lie on either side of the valid 1 to 3.
  nbPoints = 9;
  EXPECT_EQ(-1, PointsAndNormalsOfFace(triangle, points.data(), normals.data(), nbPoints, 2, 0));
  EXPECT_EQ(-1, PointsAndNormalsOfFace(triangle, points.data(), normals.data(), nbPoints, 2, 4));
  // A refused call leaves the caller's count as it was.
  EXPECT_EQ(9, nbPoints);
}

}  // namespace
