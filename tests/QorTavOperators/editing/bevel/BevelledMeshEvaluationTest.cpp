// A bevelled control mesh is a valid subdivision cage: the limit surface of
// every face of three or four sides evaluates, to finite points that meet
// along shared edges.
#include "BevelTestSupport.h"

#include "QorTavLimitPointOperator.h"

#include <gtest/gtest.h>

using namespace qortest;
using namespace beveltest;

// Every edge of the cube and the loop round its top, with a curved profile:
// the level-2 limit grid of every face evaluates; the limit points of the
// corners of a face shared with a neighbour agree between the two faces.
TEST(BevelledMeshEvaluation, LimitGridsOfEveryFace) {
  for (bool everyEdge : {false, true})
    for (int n = 0; n <= 2; ++n) {
      SCOPED_TRACE(std::string(everyEdge ? "every edge" : "top loop") + ", n = " + std::to_string(n));
      MeshPtr cube = MakeCube();
      std::vector<QorNepEdge*> edges;
      if (everyEdge) {
        edges = Edges(cube.get());
      } else {
        const std::vector<Vec> c = {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}};
        for (int k = 0; k < 4; ++k) edges.push_back(EdgeBetween(cube.get(), c[k], c[(k + 1) % 4]));
      }
      Options options;
      options._NbIntermediate = n;
      options._Shape = 1;
      ASSERT_EQ(QorNepDiag::Success, RunBevel(cube.get(), ListOf(edges), options)._Diag);
      // The limit position of each vertex as each of its faces sees it.
      std::map<QorNepVertex*, std::vector<Vec>> seen;
      const int level = 2;
      for (QorNepFace* face : Faces(cube.get())) {
        const int sides = face->GetNbEdges();
        ASSERT_TRUE(sides == 3 || sides == 4);
        const int grid = sides == 4 ? (1 << level) : (1 << (level - 1));
        std::vector<double> points(static_cast<std::size_t>(3 * (grid + 1) * (grid + 1)));
        for (int daughter = 1; daughter <= (sides == 4 ? 1 : 3); ++daughter) {
          QorTavLimitPointOperator limit(face, points.data(), static_cast<int>(points.size()), level, daughter);
          ASSERT_EQ(QorNepDiag::Success, limit.Run());
          for (double x : points) ASSERT_TRUE(std::isfinite(x));
          if (sides != 4) continue;
          // Corners (0, 0), (N, 0), (N, N), (0, N) are vertices 1 to 4.
          const int corner[4][2] = {{0, 0}, {grid, 0}, {grid, grid}, {0, grid}};
          for (int k = 0; k < 4; ++k) {
            const double* p = &points[static_cast<std::size_t>(3 * (corner[k][0] * (grid + 1) + corner[k][1]))];
            seen[face->GetVertex(k + 1)].push_back({p[0], p[1], p[2]});
          }
        }
      }
      for (const auto& entry : seen)
        for (const Vec& p : entry.second)
          for (int c = 0; c < 3; ++c) EXPECT_NEAR(entry.second.front()[c], p[c], 1e-9);
    }
}
