// Chains of edges: the query against the growth rule applied literally
// (scan after scan over the input), on fixed and random edge sets.
#include "QorTavChainEdgesOperator.h"

#include "QorNepCell.h"
#include "QorNepEdge.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTestMeshSets.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <set>
#include <vector>

using namespace qortest;

namespace {

using ChainQuery = std::unique_ptr<QorTavChainEdgesOperator>;

struct Chain {
  std::vector<QorNepEdge*> _Edges;
  bool _Closed = false;
  QorNepVertex* _Start = nullptr;
  QorNepVertex* _End = nullptr;
};

// The growth rule as written, one scan over the whole input after the
// other: quadratic, and independent of the query's own bookkeeping.
std::vector<Chain> ReferenceChains(const std::vector<QorNepEdge*>& iEdges, const std::set<QorNepVertex*>& iStops) {
  const std::size_t n = iEdges.size();
  std::vector<bool> used(n, false);
  std::vector<Chain> chains;
  auto stop = [&](QorNepVertex* iVertex) { return iStops.count(iVertex) > 0; };
  std::size_t seed = 0;
  while (seed < n) {
    used[seed] = true;
    std::deque<QorNepEdge*> edges = {iEdges[seed]};
    QorNepVertex* s = iEdges[seed]->GetStartVertex();
    QorNepVertex* t = iEdges[seed]->GetEndVertex();
    bool closed = false;
    for (bool took = true; took && !closed;) {
      took = false;
      for (std::size_t i = 0; i < n; ++i) {
        if (stop(s) && stop(t)) break;
        if (used[i]) continue;
        QorNepVertex* a = iEdges[i]->GetStartVertex();
        QorNepVertex* b = iEdges[i]->GetEndVertex();
        if (!stop(s) && a == s) {
          edges.push_front(iEdges[i]);
          s = b;
        } else if (!stop(t) && a == t) {
          edges.push_back(iEdges[i]);
          t = b;
        } else if (!stop(s) && b == s) {
          edges.push_front(iEdges[i]);
          s = a;
        } else if (!stop(t) && b == t) {
          edges.push_back(iEdges[i]);
          t = a;
        } else {
          continue;
        }
        used[i] = took = true;
        if (s == t) {
          closed = true;
          break;
        }
      }
    }
    Chain chain;
    chain._Edges.assign(edges.begin(), edges.end());
    chain._Closed = closed;
    if (!closed) {
      chain._Start = s;
      chain._End = t;
    }
    chains.push_back(chain);
    while (seed < n && used[seed]) ++seed;
  }
  return chains;
}

// Sets the edges and stop vertices and runs; the chains by index.
std::vector<Chain> QueryChains(QorTavChainEdgesOperator& ioQuery, const std::vector<QorNepEdge*>& iEdges,
                               const std::vector<QorNepVertex*>& iStops) {
  const QorListPtrQorNepEdge edges = ListOf<QorListPtrQorNepEdge>(iEdges);
  const QorListPtrQorNepVertex stops = ListOf<QorListPtrQorNepVertex>(iStops);
  int count = 0;
  EXPECT_EQ(QorNepDiag::Success, ioQuery.SetEdges(&edges, count));
  EXPECT_EQ(QorNepDiag::Success, ioQuery.SetStopVertices(&stops));
  EXPECT_EQ(QorNepDiag::Success, ioQuery.Run());
  int nbChains = 0;
  EXPECT_EQ(QorNepDiag::Success, ioQuery.GetNbChains(nbChains));
  std::vector<Chain> chains;
  for (int k = 1; k <= nbChains; ++k) {
    Chain chain;
    QorListPtrQorNepEdge list;
    int size = 0;
    unsigned char closed = 0;
    EXPECT_EQ(QorNepDiag::Success, ioQuery.GetChain(k, list, size, closed));
    EXPECT_EQ(list.Size(), size);
    EXPECT_EQ(QorNepDiag::Success, ioQuery.GetChainExtremities(k, chain._Start, chain._End));
    chain._Edges = VectorOf<QorNepEdge>(list);
    chain._Closed = closed != 0;
    chains.push_back(chain);
  }
  return chains;
}

std::vector<Chain> QueryChains(const std::vector<QorNepEdge*>& iEdges, const std::vector<QorNepVertex*>& iStops = {}) {
  ChainQuery query(QorTavCreateChainEdgesOperator());
  return query ? QueryChains(*query, iEdges, iStops) : std::vector<Chain>();
}

// Consecutive edges share a vertex, and the chain runs from its start to its
// end (back to where it began when closed).
void ExpectWalk(const Chain& iChain) {
  ASSERT_FALSE(iChain._Edges.empty());
  QorNepVertex* at = iChain._Start;
  if (!at) {
    // A closed chain begins at the end of its first edge that its second
    // edge does not touch.
    ASSERT_TRUE(iChain._Closed && iChain._Edges.size() > 1);
    QorNepEdge* first = iChain._Edges[0];
    QorNepEdge* second = iChain._Edges[1];
    QorNepVertex* shared = first->GetStartVertex();
    if (second->GetStartVertex() != shared && second->GetEndVertex() != shared) shared = first->GetEndVertex();
    at = first->GetOtherVertex(shared);
  }
  const QorNepVertex* begin = at;
  for (QorNepEdge* edge : iChain._Edges) {
    ASSERT_TRUE(edge->GetStartVertex() == at || edge->GetEndVertex() == at) << "edges do not follow each other";
    at = edge->GetOtherVertex(at);
  }
  if (iChain._Closed)
    EXPECT_EQ(begin, at);
  else
    EXPECT_EQ(iChain._End, at);
}

void ExpectSameChains(const std::vector<Chain>& iExpected, const std::vector<Chain>& iActual) {
  ASSERT_EQ(iExpected.size(), iActual.size());
  for (std::size_t k = 0; k < iExpected.size(); ++k) {
    EXPECT_EQ(iExpected[k]._Edges, iActual[k]._Edges) << "chain " << k + 1;
    EXPECT_EQ(iExpected[k]._Closed, iActual[k]._Closed) << "chain " << k + 1;
    EXPECT_EQ(iExpected[k]._Start, iActual[k]._Start) << "chain " << k + 1;
    EXPECT_EQ(iExpected[k]._End, iActual[k]._End) << "chain " << k + 1;
  }
}

// The edge of the grid of MakeGrid(cols, rows) joining vertex numbers a, b.
QorNepEdge* GridEdge(const QorNepMesh* iMesh, int iA, int iB) {
  const std::vector<QorNepVertex*> vertices = Vertices(iMesh);
  return iMesh->GetEdge(vertices[static_cast<std::size_t>(iA)], vertices[static_cast<std::size_t>(iB)]);
}

}  // namespace

// One unit square of a grid: its four sides in any order close one chain.
TEST(ChainEdges, SquareClosesWithoutEnds) {
  MeshPtr grid = MakeGrid(1, 1);
  const std::vector<QorNepEdge*> square = {GridEdge(grid.get(), 0, 1), GridEdge(grid.get(), 2, 3),
                                           GridEdge(grid.get(), 1, 3), GridEdge(grid.get(), 0, 2)};
  const std::vector<Chain> chains = QueryChains(square);
  ASSERT_EQ(1u, chains.size());
  EXPECT_TRUE(chains[0]._Closed);
  EXPECT_EQ(4u, chains[0]._Edges.size());
  EXPECT_EQ(nullptr, chains[0]._Start);
  EXPECT_EQ(nullptr, chains[0]._End);
  ExpectWalk(chains[0]);
}

// A stop corner where the first edge starts: growth goes on from the other
// end only, and meets the corner again from the other side: still closed.
TEST(ChainEdges, StopCornerStillClosesTheSquare) {
  MeshPtr grid = MakeGrid(1, 1);
  QorNepEdge* first = GridEdge(grid.get(), 0, 1);
  const std::vector<QorNepEdge*> square = {first, GridEdge(grid.get(), 0, 2), GridEdge(grid.get(), 2, 3),
                                           GridEdge(grid.get(), 1, 3)};
  const std::vector<Chain> chains = QueryChains(square, {first->GetStartVertex()});
  ASSERT_EQ(1u, chains.size());
  EXPECT_TRUE(chains[0]._Closed);
  // Nothing is put in front of a stop end: the first edge stays first.
  EXPECT_EQ(first, chains[0]._Edges.front());
  ExpectWalk(chains[0]);
}

// A polyline given out of order: one open chain in polyline order, whose
// first input edge lies inside it.
TEST(ChainEdges, ScrambledPolylineComesOutInOrder) {
  MeshPtr grid = MakeGrid(6, 1);
  std::vector<QorNepEdge*> line;
  for (int i = 0; i < 6; ++i) line.push_back(GridEdge(grid.get(), i, i + 1));
  const std::vector<QorNepEdge*> scrambled = {line[3], line[0], line[5], line[2], line[4], line[1]};
  const std::vector<Chain> chains = QueryChains(scrambled);
  ASSERT_EQ(1u, chains.size());
  EXPECT_FALSE(chains[0]._Closed);
  EXPECT_EQ(line, chains[0]._Edges);
  const std::vector<QorNepVertex*> vertices = Vertices(grid.get());
  EXPECT_EQ(vertices[0], chains[0]._Start);
  EXPECT_EQ(vertices[6], chains[0]._End);
}

// Three edges at one vertex: the first edge takes the first of the two
// others; the third makes a chain of its own.
TEST(ChainEdges, BranchGivesTheThirdEdgeAChainOfItsOwn) {
  MeshPtr grid = MakeGrid(2, 1);
  // Vertex 1 is the middle of the bottom row: edges to 0, 2 and 4.
  QorNepEdge* left = GridEdge(grid.get(), 0, 1);
  QorNepEdge* right = GridEdge(grid.get(), 1, 2);
  QorNepEdge* up = GridEdge(grid.get(), 1, 4);
  const std::vector<Chain> chains = QueryChains({left, up, right});
  ASSERT_EQ(2u, chains.size());
  EXPECT_EQ((std::vector<QorNepEdge*>{left, up}), chains[0]._Edges);
  EXPECT_EQ((std::vector<QorNepEdge*>{right}), chains[1]._Edges);
}

// Random edge sets of a grid and of a torus, in random order, with random
// stop vertices: the chains are those of the literal rule, and together
// they hold every input edge once.
TEST(ChainEdges, RandomSetsFollowTheGrowthRule) {
  std::mt19937 random(17);
  MeshPtr grid = MakeGrid(7, 6);
  MeshPtr torus = MakeTorus(6, 5);
  for (int round = 0; round < 60; ++round) {
    const QorNepMesh* mesh = round % 2 ? torus.get() : grid.get();
    std::vector<QorNepEdge*> edges = Edges(mesh);
    std::shuffle(edges.begin(), edges.end(), random);
    edges.resize(edges.size() * static_cast<std::size_t>(1 + round % 4) / 4);
    std::set<QorNepVertex*> stops;
    std::vector<QorNepVertex*> stopList;
    for (QorNepEdge* edge : edges)
      if (random() % 7 == 0 && stops.insert(edge->GetEndVertex()).second) stopList.push_back(edge->GetEndVertex());

    const std::vector<Chain> expected = ReferenceChains(edges, stops);
    const std::vector<Chain> actual = QueryChains(edges, stopList);
    ExpectSameChains(expected, actual);
    std::multiset<QorNepEdge*> covered;
    for (const Chain& chain : actual) {
      ExpectWalk(chain);
      covered.insert(chain._Edges.begin(), chain._Edges.end());
    }
    EXPECT_EQ(std::multiset<QorNepEdge*>(edges.begin(), edges.end()), covered);
  }
  // A few edges of a large mesh, taken from a window of its edge list so
  // that they chain: the query then looks its vertices up by pointer, not by
  // their place in the mesh.
  MeshPtr large = MakeGrid(40, 40);
  const std::vector<QorNepEdge*> all = Edges(large.get());
  for (int round = 0; round < 20; ++round) {
    const std::size_t from = random() % (all.size() - 30);
    std::vector<QorNepEdge*> edges(all.begin() + static_cast<std::ptrdiff_t>(from),
                                   all.begin() + static_cast<std::ptrdiff_t>(from + 30));
    std::shuffle(edges.begin(), edges.end(), random);
    const std::set<QorNepVertex*> stops = {edges[3]->GetStartVertex()};
    ExpectSameChains(ReferenceChains(edges, stops), QueryChains(edges, {edges[3]->GetStartVertex()}));
  }
}

// The cursor getters walk the same chains as the index.
TEST(ChainEdges, CursorWalksTheChainsInOrder) {
  MeshPtr grid = MakeGrid(4, 4);
  const std::vector<QorNepEdge*> edges = Edges(grid.get());
  ChainQuery query(QorTavCreateChainEdgesOperator());
  const std::vector<Chain> byIndex = QueryChains(*query, edges, {});
  ASSERT_GT(byIndex.size(), 1u);
  QorListPtrQorNepEdge list;
  int count = 0;
  unsigned char closed = 0;
  QorNepVertex *start = nullptr, *end = nullptr;
  ASSERT_EQ(QorNepDiag::Success, query->GetFirstChain(list, count, closed, start, end));
  std::vector<std::vector<QorNepEdge*>> walked = {VectorOf<QorNepEdge>(list)};
  while (true) {
    list.RemoveAll();
    const QorNepDiag diag = query->GetNextChain(list, count, closed, start, end);
    if (diag != QorNepDiag::Success) {
      EXPECT_EQ(QorNepDiag::NullList, diag);
      break;
    }
    walked.push_back(VectorOf<QorNepEdge>(list));
  }
  ASSERT_EQ(byIndex.size(), walked.size());
  for (std::size_t k = 0; k < walked.size(); ++k) EXPECT_EQ(byIndex[k]._Edges, walked[k]);
  list.RemoveAll();
  ASSERT_EQ(QorNepDiag::Success, query->GetLastChain(list, count, closed, start, end));
  EXPECT_EQ(byIndex.back()._Edges, VectorOf<QorNepEdge>(list));
}

// Edges given by two calls are chained together; the chains of the run
// before are dropped with their index, and the index is built again.
TEST(ChainEdges, SecondSetOfEdgesReplacesTheChainRecords) {
  MeshPtr grid = MakeGrid(4, 1);
  std::vector<QorNepEdge*> line;
  for (int i = 0; i < 4; ++i) line.push_back(GridEdge(grid.get(), i, i + 1));
  ChainQuery query(QorTavCreateChainEdgesOperator());
  const std::vector<Chain> separate = QueryChains(*query, {line[0], line[3]}, {});
  ASSERT_EQ(2u, separate.size());

  const QorListPtrQorNepEdge middle = ListOf<QorListPtrQorNepEdge>(std::vector<QorNepEdge*>{line[1], line[2]});
  int count = 0;
  ASSERT_EQ(QorNepDiag::Success, query->SetEdges(&middle, count));
  EXPECT_EQ(4, count);
  int nbChains = -1;
  EXPECT_EQ(QorNepDiag::ResultNotComputed, query->GetNbChains(nbChains));
  EXPECT_EQ(0, nbChains);
  ASSERT_EQ(QorNepDiag::Success, query->Run());
  ASSERT_EQ(QorNepDiag::Success, query->GetNbChains(nbChains));
  EXPECT_EQ(1, nbChains);
  QorListPtrQorNepEdge list;
  unsigned char closed = 0;
  ASSERT_EQ(QorNepDiag::Success, query->GetChain(1, list, count, closed));
  EXPECT_EQ(line, VectorOf<QorNepEdge>(list));
  EXPECT_EQ(QorNepDiag::IndexOutOfRange, query->GetChain(2, list, count, closed));
}

// The mesh is only read: nothing is left hanging on the vertices, and two
// queries on the same vertices do not see each other's stop vertices.
TEST(ChainEdges, QueriesLeaveTheVerticesAlone) {
  MeshPtr grid = MakeGrid(3, 3);
  const std::vector<QorNepEdge*> edges = Edges(grid.get());
  ChainQuery first(QorTavCreateChainEdgesOperator());
  ChainQuery second(QorTavCreateChainEdgesOperator());
  const std::vector<Chain> a = QueryChains(*first, edges, {Vertices(grid.get())[5]});
  const std::vector<Chain> b = QueryChains(*second, edges, {});
  EXPECT_NE(a.size(), b.size());
  for (QorNepVertex* vertex : Vertices(grid.get())) EXPECT_EQ(0, vertex->GetAllAttributes()->Size());
}

// Bad input: the diagnostic, nothing computed, the mesh unchanged.
TEST(ChainEdges, BadInputIsRefused) {
  MeshPtr grid = MakeGrid(2, 2);
  MeshPtr other = MakeGrid(2, 2);
  MeshPtr scrap = MakeGrid(1, 1);
  QorNepEdge* edge = Edges(grid.get())[0];
  QorNepEdge* foreign = Edges(other.get())[0];
  QorNepEdge* removed = Edges(scrap.get())[0];
  QorNepEdge* doomed = removed;
  ASSERT_EQ(QorNepDiag::Success, scrap->RemoveEdge(doomed));

  struct Case {
    const char* _What;
    std::vector<QorNepEdge*> _Edges;
    std::vector<QorNepVertex*> _Stops;
    bool _NullList;
    QorNepDiag _Set;
    QorNepDiag _Run;
  };
  const Case cases[] = {
      {"null list", {}, {}, true, QorNepDiag::NullArgument, QorNepDiag::NoInputSet},
      {"empty list", {}, {}, false, QorNepDiag::InvalidListSize, QorNepDiag::NoInputSet},
      {"null edge", {edge, nullptr}, {}, false, QorNepDiag::Success, QorNepDiag::NullInputEdge},
      {"removed edge", {edge, removed}, {}, false, QorNepDiag::Success, QorNepDiag::NullInputEdge},
      {"edges of two meshes", {edge, foreign}, {}, false, QorNepDiag::Success, QorNepDiag::CellOfOtherMesh},
      {"stop vertex of another mesh", {edge}, {foreign->GetStartVertex()}, false, QorNepDiag::Success,
       QorNepDiag::CellOfOtherMesh},
  };
  const int edgesBefore = grid->GetNbEdges();
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    ChainQuery query(QorTavCreateChainEdgesOperator());
    const QorListPtrQorNepEdge edges = ListOf<QorListPtrQorNepEdge>(c._Edges);
    const QorListPtrQorNepVertex stops = ListOf<QorListPtrQorNepVertex>(c._Stops);
    int count = -1;
    EXPECT_EQ(c._Set, query->SetEdges(c._NullList ? nullptr : &edges, count));
    EXPECT_EQ(QorNepDiag::Success, query->SetStopVertices(&stops));
    EXPECT_EQ(c._Run, query->Run());
    EXPECT_EQ(c._Run, query->GetDiag());
    int nbChains = -1;
    const QorNepDiag getter = query->GetNbChains(nbChains);
    EXPECT_EQ(c._Run == QorNepDiag::NoInputSet ? QorNepDiag::NoInputSet : QorNepDiag::ResultNotComputed, getter);
    EXPECT_EQ(0, nbChains);
    for (const QorNepEdge* e : c._Edges)
      if (e && e->GetMesh()) {
        EXPECT_EQ(0, e->GetStartVertex()->GetAllAttributes()->Size());
        EXPECT_EQ(0, e->GetEndVertex()->GetAllAttributes()->Size());
      }
  }
  EXPECT_EQ(edgesBefore, grid->GetNbEdges());
  EXPECT_EQ("", CheckMesh(grid.get()));

  // Indices outside the chains and a null stop list.
  ChainQuery query(QorTavCreateChainEdgesOperator());
  ASSERT_EQ(1u, QueryChains(*query, {edge}, {}).size());
  QorListPtrQorNepEdge list;
  int count = 0;
  unsigned char closed = 0;
  EXPECT_EQ(QorNepDiag::IndexOutOfRange, query->GetChain(0, list, count, closed));
  EXPECT_EQ(QorNepDiag::IndexOutOfRange, query->GetChainInfo(2, count, closed));
  QorNepVertex *start = nullptr, *end = nullptr;
  EXPECT_EQ(QorNepDiag::IndexOutOfRange, query->GetChainExtremities(-1, start, end));
  EXPECT_EQ(QorNepDiag::NullArgument, query->SetStopVertices(nullptr));
  EXPECT_EQ(QorNepDiag::ResultNotComputed, query->GetChain(1, list, count, closed));
}
