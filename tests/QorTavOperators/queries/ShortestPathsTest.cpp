// Shortest paths on the vertex graph, against a textbook Dijkstra written
// here on the mesh's edge list.
#include "QorTavDijkstraOperator.h"
#include "QorTavEdgeEvaluator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTestMeshSets.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <queue>
#include <random>
#include <utility>
#include <vector>

using namespace qortest;

namespace {

double Distance(const QorNepVertex* iA, const QorNepVertex* iB) {
  const double* a = iA->GetCoordinates();
  const double* b = iB->GetCoordinates();
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Costs from the source to every vertex by the textbook algorithm, on an
// adjacency read from the mesh's edge list; infinity where unreachable.
std::map<const QorNepVertex*, double> TextbookCosts(const QorNepMesh* iMesh, const QorNepVertex* iSource,
                                                     const std::function<double(QorNepEdge*)>& iCost) {
  std::map<const QorNepVertex*, std::vector<std::pair<const QorNepVertex*, double>>> around;
  for (QorNepEdge* edge : Edges(iMesh)) {
    const double cost = iCost(edge);
    around[edge->GetStartVertex()].push_back({edge->GetEndVertex(), cost});
    around[edge->GetEndVertex()].push_back({edge->GetStartVertex(), cost});
  }
  std::map<const QorNepVertex*, double> best;
  for (QorNepVertex* vertex : Vertices(iMesh)) best[vertex] = std::numeric_limits<double>::infinity();
  using Entry = std::pair<double, const QorNepVertex*>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  best[iSource] = 0.0;
  queue.push({0.0, iSource});
  while (!queue.empty()) {
    const Entry top = queue.top();
    queue.pop();
    if (top.first > best[top.second]) continue;
    for (const auto& next : around[top.second])
      if (top.first + next.second < best[next.first]) {
        best[next.first] = top.first + next.second;
        queue.push({best[next.first], next.first});
      }
  }
  return best;
}

// Edge costs given by a table, for graphs written by hand.
class TableEvaluator : public QorTavEdgeEvaluator {
public:
  std::map<const QorNepEdge*, double> _Costs;
  double Eval(QorNepEdge* iEdge, const QorNepVertex*) override { return _Costs.at(iEdge); }
};

// The path from target back to source: each edge joins its two vertices,
// and the costs of the edges add up to the stored cost.
void ExpectPath(QorTavDijkstraOperator& iQuery, QorNepVertex* iSource, QorNepVertex* iTarget, double iCost,
                const std::function<double(QorNepEdge*)>& iEdgeCost) {
  QorListPtrQorNepVertex vertices;
  QorListPtrQorNepEdge edges;
  double cost = -1.0;
  ASSERT_EQ(QorNepDiag::Success, iQuery.GetShortestPathTo(iTarget, &vertices, &edges, &cost));
  EXPECT_NEAR(iCost, cost, 1e-12 * (1 + iCost));
  ASSERT_EQ(vertices.Size(), edges.Size() + 1);
  EXPECT_EQ(iTarget, vertices[1]);
  EXPECT_EQ(iSource, vertices[vertices.Size()]);
  double sum = 0.0;
  for (int k = 1; k <= edges.Size(); ++k) {
    QorNepEdge* edge = edges[k];
    EXPECT_EQ(vertices[k + 1], edge->GetOtherVertex(vertices[k]));
    sum += iEdgeCost(edge);
  }
  EXPECT_NEAR(iCost, sum, 1e-12 * (1 + iCost));
}

}  // namespace

// A graph where a vertex is reached cheaply late: X costs 100 through B at
// first, 13 through S A C Y in the end. Every vertex settles once, so X gets
// its true cost.
TEST(ShortestPaths, LateCheaperRouteWins) {
  MeshPtr graph(QorNepCreateMesh());
  const char* const names[] = {"S", "A", "B", "C", "X", "Y"};
  std::map<std::string, QorNepVertex*> v;
  double x = 0.0;
  for (const char* name : names) {
    const double p[3] = {x, 0.0, 0.0};
    x += 1.0;
    v[name] = graph->CreateVertex(p);
  }
  TableEvaluator costs;
  const std::pair<const char*, const char*> pairs[] = {{"S", "A"}, {"S", "B"}, {"A", "B"}, {"S", "C"},
                                                       {"A", "C"}, {"C", "Y"}, {"B", "X"}, {"Y", "X"}};
  const double weights[] = {1, 3, 1, 3, 1, 10, 100, 1};
  for (int k = 0; k < 8; ++k)
    costs._Costs[graph->CreateEdge(v[pairs[k].first], v[pairs[k].second])] = weights[k];
  QorTavDijkstraOperator query(graph.get(), &costs);
  ASSERT_EQ(QorNepDiag::Success, query.Run(v["S"], nullptr));
  const std::map<std::string, double> expected = {{"S", 0}, {"A", 1}, {"B", 2}, {"C", 2}, {"Y", 12}, {"X", 13}};
  for (const auto& entry : expected) {
    QorListPtrQorNepVertex path;
    double cost = -1.0;
    ASSERT_EQ(QorNepDiag::Success, query.GetShortestPathTo(v[entry.first], &path, cost));
    EXPECT_EQ(entry.second, cost) << entry.first;
  }
  QorListPtrQorNepVertex path;
  double cost = 0.0;
  ASSERT_EQ(QorNepDiag::Success, query.GetShortestPathTo(v["X"], &path, cost));
  EXPECT_EQ((std::vector<QorNepVertex*>{v["X"], v["Y"], v["C"], v["A"], v["S"]}), VectorOf<QorNepVertex>(path));
}

// A 3 x 3 vertex grid from corner to corner: 4 edges with the counting
// evaluator, 8 with edges of length 2.
TEST(ShortestPaths, GridCornerToCorner) {
  std::vector<Point> points;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) points.push_back({2.0 * i, 2.0 * j, 0.0});
  MeshPtr grid = BuildMesh(points, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}});
  QorNepVertex* corner = Vertices(grid.get())[0];
  QorNepVertex* opposite = Vertices(grid.get())[8];
  QorTavEdgeEvaluator counting;
  QorTavEdgeLengthEvaluator length;
  struct Case {
    const char* _What;
    QorTavEdgeEvaluator* _Evaluator;
    const QorNepVertex* _Target;
    double _Cost;
  };
  const Case cases[] = {{"edges, toward the target", &counting, opposite, 4.0},
                        {"edges, every vertex", &counting, nullptr, 4.0},
                        {"lengths, toward the target", &length, opposite, 8.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    QorTavDijkstraOperator query(grid.get(), c._Evaluator);
    ASSERT_EQ(QorNepDiag::Success, query.Run(corner, c._Target));
    QorListPtrQorNepVertex path;
    double cost = 0.0;
    ASSERT_EQ(QorNepDiag::Success, query.GetShortestPathTo(opposite, &path, cost));
    EXPECT_EQ(c._Cost, cost);
    EXPECT_EQ(5, path.Size());
  }
}

// The same grid spread over 1e200: the squares of its edge lengths overflow,
// its lengths do not. The path still costs the sum of four edges of 2e200.
TEST(ShortestPaths, LengthsOfHugeEdgesStayFinite) {
  std::vector<Point> points;
  for (int j = 0; j <= 2; ++j)
    for (int i = 0; i <= 2; ++i) points.push_back({2e200 * i, 2e200 * j, 0.0});
  MeshPtr grid = BuildMesh(points, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}});
  QorTavEdgeLengthEvaluator length;
  QorTavDijkstraOperator query(grid.get(), &length);
  ASSERT_EQ(QorNepDiag::Success, query.Run(Vertices(grid.get())[0], Vertices(grid.get())[8]));
  QorListPtrQorNepVertex path;
  double cost = 0.0;
  ASSERT_EQ(QorNepDiag::Success, query.GetShortestPathTo(Vertices(grid.get())[8], &path, cost));
  EXPECT_DOUBLE_EQ(8e200, cost);
  EXPECT_EQ(5, path.Size());
}

// Random irregular grids and tori, random sources: every vertex's cost is
// the textbook one, and its path adds up to it. Runs toward a target give
// the target's cost too. One query serves every source.
TEST(ShortestPaths, RandomMeshesMatchTheTextbook) {
  std::mt19937 random(125);
  QorTavEdgeLengthEvaluator length;
  auto lengthOf = [](QorNepEdge* iEdge) { return Distance(iEdge->GetStartVertex(), iEdge->GetEndVertex()); };
  for (unsigned seed = 1; seed <= 6; ++seed) {
    MeshPtr mesh = seed % 2 ? MakeJitteredGrid(9, 7, seed) : MakeTorus(8 + seed, 5);
    const std::vector<QorNepVertex*> vertices = Vertices(mesh.get());
    QorTavDijkstraOperator query(mesh.get(), &length);
    for (int round = 0; round < 3; ++round) {
      QorNepVertex* source = vertices[random() % vertices.size()];
      const std::map<const QorNepVertex*, double> expected = TextbookCosts(mesh.get(), source, lengthOf);
      ASSERT_EQ(QorNepDiag::Success, query.Run(source, nullptr));
      for (QorNepVertex* vertex : vertices) ExpectPath(query, source, vertex, expected.at(vertex), lengthOf);
      QorNepVertex* target = vertices[random() % vertices.size()];
      ASSERT_EQ(QorNepDiag::Success, query.Run(source, target));
      ExpectPath(query, source, target, expected.at(target), lengthOf);
    }
  }
}

// A target on another piece: the queue runs dry (49, traced) and the target
// has no path (54). Without a target the reachable vertices still get their
// costs.
TEST(ShortestPaths, OtherPieceIsNotReached) {
  MeshPtr cubes = MakeCubes(2);
  const std::vector<QorNepVertex*> vertices = Vertices(cubes.get());
  QorTavEdgeEvaluator counting;
  QorTavDijkstraOperator query(cubes.get(), &counting);
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::Failed, query.Run(vertices[0], vertices[8]));
  EXPECT_NE(std::string::npos,
            traces.Kernel().find("@@@@ Erreur dans QorTavDijkstraOperatorImpl::FindSmallestCostVertex, Diag = "));
  QorListPtrQorNepVertex path;
  double cost = 0.0;
  EXPECT_EQ(QorNepDiag::NullVertex, query.GetShortestPathTo(vertices[8], &path, cost));
  EXPECT_EQ(QorNepDiag::Failed, query.Run(vertices[0], nullptr));
  ASSERT_EQ(QorNepDiag::Success, query.GetShortestPathTo(vertices[6], &path, cost));
  EXPECT_EQ(3.0, cost);  // the opposite corner of the first cube
}

// With no sharp edge every edge costs the largest double, yet it is added
// like any other: paths exist, with costs of that order or infinite.
TEST(ShortestPaths, UnusableEdgesAreStillAdded) {
  MeshPtr grid = MakeGrid(2, 1);
  QorTavSharpEdgeCounterEvaluator sharp;
  QorTavDijkstraOperator query(grid.get(), &sharp);
  const std::vector<QorNepVertex*> vertices = Vertices(grid.get());
  ASSERT_EQ(QorNepDiag::Success, query.Run(vertices[0], nullptr));
  QorListPtrQorNepVertex path;
  double cost = 0.0;
  ASSERT_EQ(QorNepDiag::Success, query.GetShortestPathTo(vertices[1], &path, cost));
  EXPECT_EQ(std::numeric_limits<double>::max(), cost);
  ASSERT_EQ(QorNepDiag::Success, query.GetShortestPathTo(vertices[5], &path, cost));
  EXPECT_TRUE(std::isinf(cost));

  // The border evaluator counts border edges; across the middle of a strip
  // every path but the inner edge is along the border.
  QorTavBoundaryEdgeCounterEvaluator border;
  QorTavDijkstraOperator along(grid.get(), &border);
  ASSERT_EQ(QorNepDiag::Success, along.Run(vertices[1], vertices[4]));
  ASSERT_EQ(QorNepDiag::Success, along.GetShortestPathTo(vertices[4], &path, cost));
  EXPECT_EQ(3.0, cost);
}

// Source and target the same: success at once, the path is the source alone
// at cost 0.
TEST(ShortestPaths, SourceIsTarget) {
  MeshPtr cube = MakeCube();
  QorTavEdgeEvaluator counting;
  QorTavDijkstraOperator query(cube.get(), &counting);
  QorNepVertex* vertex = Vertices(cube.get())[3];
  ASSERT_EQ(QorNepDiag::Success, query.Run(vertex, vertex));
  QorListPtrQorNepVertex path;
  double cost = -1.0;
  ASSERT_EQ(QorNepDiag::Success, query.GetShortestPathTo(vertex, &path, cost));
  EXPECT_EQ(0.0, cost);
  EXPECT_EQ((std::vector<QorNepVertex*>{vertex}), VectorOf<QorNepVertex>(path));
}

// Bad input: the diagnostic, the mesh unchanged.
TEST(ShortestPaths, BadInputIsRefused) {
  MeshPtr cube = MakeCube();
  MeshPtr other = MakeCube();
  MeshPtr scrap = MakeCube();
  QorNepVertex* removed = Vertices(scrap.get())[0];
  QorNepVertex* doomed = removed;
  ASSERT_EQ(QorNepDiag::Success, scrap->RemoveVertex(doomed));
  QorTavEdgeEvaluator counting;
  QorNepVertex* vertex = Vertices(cube.get())[0];
  QorNepVertex* foreign = Vertices(other.get())[0];

  struct Case {
    const char* _What;
    QorNepMesh* _Mesh;
    QorTavEdgeEvaluator* _Evaluator;
    QorNepVertex* _Source;
    QorNepVertex* _Target;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"null source", cube.get(), &counting, nullptr, vertex, QorNepDiag::NullInputVertex},
      {"source of another mesh", cube.get(), &counting, foreign, vertex, QorNepDiag::CellOfOtherMesh},
      {"target of another mesh", cube.get(), &counting, vertex, foreign, QorNepDiag::CellOfOtherMesh},
      {"removed source", scrap.get(), &counting, removed, nullptr, QorNepDiag::CellOfOtherMesh},
      {"no evaluator", cube.get(), nullptr, vertex, nullptr, QorNepDiag::NullObject},
      {"no mesh", nullptr, &counting, vertex, nullptr, QorNepDiag::NoMesh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    QorTavDijkstraOperator query(c._Mesh, c._Evaluator);
    EXPECT_EQ(c._Expected, query.Run(c._Source, c._Target));
    QorListPtrQorNepVertex path;
    double cost = 0.0;
    EXPECT_NE(QorNepDiag::Success, query.GetShortestPathTo(vertex, &path, cost));
    EXPECT_EQ(0, path.Size());
  }
  const int euler = 2;
  EXPECT_EQ("", CheckMesh(cube.get(), &euler));

  // Path questions without a run, without a target or without a list.
  QorTavDijkstraOperator query(cube.get(), &counting);
  QorListPtrQorNepVertex path;
  double cost = 0.0;
  EXPECT_EQ(QorNepDiag::NullObject, query.GetShortestPathTo(vertex, &path, cost));
  ASSERT_EQ(QorNepDiag::Success, query.Run(vertex, nullptr));
  EXPECT_EQ(QorNepDiag::NullInputVertex, query.GetShortestPathTo(nullptr, &path, cost));
  EXPECT_EQ(QorNepDiag::NullObject, query.GetShortestPathTo(vertex, nullptr, nullptr, nullptr));
  EXPECT_EQ(QorNepDiag::NullVertex, query.GetShortestPathTo(foreign, &path, cost));
}
