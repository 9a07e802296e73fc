// Paths of edges between two vertices: fewest edges through the edges a
// filter accepts, the first step along sharp inner edges.
#include "QorTavEdgesPathOperator.h"
#include "QorTavSharpEdgesPathOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTestMeshSets.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

using namespace qortest;

namespace {

// Vertex (i, j) of MakeTorus(iU, ...) and of MakeGrid(iCols, ...).
QorNepVertex* TorusVertex(const QorNepMesh* iMesh, int iU, int iI, int iJ) {
  return Vertices(iMesh)[static_cast<std::size_t>(iJ * iU + iI)];
}
QorNepVertex* GridVertex(const QorNepMesh* iMesh, int iCols, int iI, int iJ) {
  return Vertices(iMesh)[static_cast<std::size_t>(iJ * (iCols + 1) + iI)];
}

// The ring j = 0 of a torus made a crease: sharpness 100, no smoothing.
std::vector<QorNepEdge*> MakeCreaseRing(QorNepMesh* iMesh, int iU) {
  std::vector<QorNepEdge*> ring;
  for (int i = 0; i < iU; ++i) {
    QorNepEdge* edge = iMesh->GetEdge(TorusVertex(iMesh, iU, i, 0), TorusVertex(iMesh, iU, (i + 1) % iU, 0));
    edge->SetSharpness(100);
    edge->SetSmoothing(0);
    ring.push_back(edge);
  }
  return ring;
}

// The path runs from start to end: n edges, n + 1 vertices, each edge
// joining the vertices on either side of it.
void ExpectPathFrom(const QorTavEdgesPathOperator& iPath, const QorNepVertex* iStart, const QorNepVertex* iEnd) {
  const QorListPtrQorNepEdge& edges = iPath.GetEdgesPath();
  const QorListPtrQorNepVertex& vertices = iPath.GetVerticesPath();
  ASSERT_EQ(edges.Size() + 1, vertices.Size());
  EXPECT_EQ(iStart, vertices[1]);
  EXPECT_EQ(iEnd, vertices[vertices.Size()]);
  for (int k = 1; k <= edges.Size(); ++k) EXPECT_EQ(vertices[k + 1], edges[k]->GetOtherVertex(vertices[k]));
}

bool AcceptAll(const void*, const QorNepVertex*, const QorNepEdge*) { return true; }
bool AcceptNone(const void*, const QorNepVertex*, const QorNepEdge*) { return false; }

}  // namespace

TEST(EdgePaths, StartIsEnd) {
  MeshPtr cube = MakeCube();
  QorNepVertex* vertex = Vertices(cube.get())[2];
  QorTavSharpEdgesPathOperator path(cube.get(), vertex, vertex);
  ASSERT_EQ(QorNepDiag::Success, path.Run());
  EXPECT_EQ(0, path.GetEdgesPath().Size());
  EXPECT_EQ(0, path.GetVerticesPath().Size());
}

// A sharp inner edge from the start to the end is the path, whatever the
// filter says.
TEST(EdgePaths, SharpEdgeToTheEndIsTakenWhateverTheFilter) {
  MeshPtr torus = MakeTorus(8, 4);
  const std::vector<QorNepEdge*> ring = MakeCreaseRing(torus.get(), 8);
  QorNepVertex* start = TorusVertex(torus.get(), 8, 3, 0);
  QorNepVertex* end = TorusVertex(torus.get(), 8, 4, 0);
  QorTavEdgesPathOperator path(torus.get(), start, end);
  ASSERT_EQ(QorNepDiag::Success, path.Run(QorTavEdgesPathOperator::Filter(&AcceptNone)));
  EXPECT_EQ((std::vector<QorNepEdge*>{ring[3]}), VectorOf<QorNepEdge>(path.GetEdgesPath()));
  ExpectPathFrom(path, start, end);
}

// Opposite vertices of a crease ring of 8 edges: half the ring, along it.
TEST(EdgePaths, HalfOfACreaseRing) {
  MeshPtr torus = MakeTorus(8, 4);
  const std::vector<QorNepEdge*> ring = MakeCreaseRing(torus.get(), 8);
  QorNepVertex* start = TorusVertex(torus.get(), 8, 0, 0);
  QorNepVertex* end = TorusVertex(torus.get(), 8, 4, 0);
  QorTavSharpEdgesPathOperator path(torus.get(), start, end);
  ASSERT_EQ(QorNepDiag::Success, path.Run());
  ASSERT_EQ(4, path.GetEdgesPath().Size());
  const std::set<QorNepEdge*> onRing(ring.begin(), ring.end());
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(onRing.count(path.GetEdgesPath()[k]));
  ExpectPathFrom(path, start, end);

  // The one-call forms give the same path.
  QorListPtrQorNepEdge edges;
  QorListPtrQorNepVertex vertices;
  ASSERT_EQ(QorNepDiag::Success, QorTavComputeSharpEdgesPathBetweenVertices(torus.get(), start, end, edges));
  ASSERT_EQ(QorNepDiag::Success, QorTavComputeSharpEdgesPathBetweenVertices(torus.get(), start, end, vertices));
  EXPECT_EQ(VectorOf<QorNepEdge>(path.GetEdgesPath()), VectorOf<QorNepEdge>(edges));
  EXPECT_EQ(VectorOf<QorNepVertex>(path.GetVerticesPath()), VectorOf<QorNepVertex>(vertices));
}

// A filter that accepts every edge, past a first sharp step: the path has
// as few edges as the grid distance. When every edge into the end carries
// the smoothing flag, reading the path back fails.
TEST(EdgePaths, AnyEdgeFilterGivesTheFewestEdges) {
  MeshPtr grid = MakeGrid(4, 4);
  for (QorNepEdge* edge : Edges(grid.get())) edge->SetSmoothing(0);
  QorNepVertex* start = GridVertex(grid.get(), 4, 1, 1);
  QorNepVertex* end = GridVertex(grid.get(), 4, 3, 4);
  grid->GetEdge(start, GridVertex(grid.get(), 4, 2, 1))->SetSharpness(50);
  QorTavEdgesPathOperator path(grid.get(), start, end);
  ASSERT_EQ(QorNepDiag::Success, path.Run(QorTavEdgesPathOperator::Filter(&AcceptAll)));
  EXPECT_EQ(2 + 3, path.GetEdgesPath().Size());
  ExpectPathFrom(path, start, end);

  // A callable of the caller's, wrapped: only the edges of the row y = 1.
  int calls = 0;
  auto alongTheRow = [&](const QorNepVertex*, const QorNepEdge* iEdge) {
    ++calls;
    return iEdge->GetStartVertex()->GetCoordinates()[1] == 1.0 && iEdge->GetEndVertex()->GetCoordinates()[1] == 1.0;
  };
  QorNepVertex* rowEnd = GridVertex(grid.get(), 4, 4, 1);
  QorTavEdgesPathOperator along(grid.get(), start, rowEnd);
  ASSERT_EQ(QorNepDiag::Success, along.Run(QorTavEdgesPathOperator::Filter::Of(alongTheRow)));
  EXPECT_GT(calls, 0);
  EXPECT_EQ(3, along.GetEdgesPath().Size());
  ExpectPathFrom(along, start, rowEnd);

  for (int k = 1; k <= end->GetEdges()->Size(); ++k) (*end->GetEdges())[k]->SetSmoothing(1);
  QorTavEdgesPathOperator blocked(grid.get(), start, end);
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::Failed, blocked.Run(QorTavEdgesPathOperator::Filter(&AcceptAll)));
  EXPECT_NE(std::string::npos, traces.Modeler().find("@@@@ Erreur l'edge n'est pas sharp\n"));
  EXPECT_EQ(0, blocked.GetEdgesPath().Size());
}

// An end on another piece cannot be reached.
TEST(EdgePaths, EndOnAnotherPieceFails) {
  MeshPtr cubes = MakeCubes(2);
  for (QorNepEdge* edge : Edges(cubes.get())) {
    edge->SetSharpness(10);
    edge->SetSmoothing(0);
  }
  QorNepVertex* start = Vertices(cubes.get())[0];
  QorNepVertex* end = Vertices(cubes.get())[9];
  TraceCapture traces;
  QorTavSharpEdgesPathOperator path(cubes.get(), start, end);
  EXPECT_EQ(QorNepDiag::Failed, path.Run());
  EXPECT_NE(std::string::npos, traces.Modeler().find("@@@@ Pb dans les indices min et max\n"));
  QorListPtrQorNepEdge edges;
  edges.Append(cubes->GetEdges()->operator[](1));
  traces.Clear();
  EXPECT_EQ(QorNepDiag::Failed, QorTavComputeSharpEdgesPathBetweenVertices(cubes.get(), start, end, edges));
  EXPECT_EQ(0, edges.Size());
  EXPECT_NE(std::string::npos,
            traces.Modeler().find("@@@@ Erreur dans QorTavSharpEdgesPathOperator::Run(), Diag = "));
}

// Bad input: the diagnostic, stored and answered again, empty paths.
TEST(EdgePaths, BadInputIsRefused) {
  MeshPtr torus = MakeTorus(8, 4);
  MakeCreaseRing(torus.get(), 8);
  MeshPtr other = MakeCube();
  QorNepVertex* start = TorusVertex(torus.get(), 8, 0, 0);
  QorNepVertex* end = TorusVertex(torus.get(), 8, 4, 0);
  QorNepVertex* foreign = Vertices(other.get())[0];
  struct Case {
    const char* _What;
    const QorNepMesh* _Mesh;
    const QorNepVertex* _Start;
    const QorNepVertex* _End;
    bool _EmptyFilter;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"no start", torus.get(), nullptr, end, false, QorNepDiag::NullVertex},
      {"no end", torus.get(), start, nullptr, false, QorNepDiag::NullInputVertex},
      {"no mesh", nullptr, start, end, false, QorNepDiag::NoMesh},
      {"start of another mesh", torus.get(), foreign, end, false, QorNepDiag::CellOfOtherMesh},
      {"end of another mesh", torus.get(), start, foreign, false, QorNepDiag::CellOfOtherMesh},
      {"empty filter", torus.get(), start, end, true, QorNepDiag::NullArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    QorTavEdgesPathOperator path(c._Mesh, c._Start, c._End);
    const QorTavEdgesPathOperator::Filter filter =
        c._EmptyFilter ? QorTavEdgesPathOperator::Filter() : QorTavEdgesPathOperator::Filter(&AcceptAll);
    EXPECT_EQ(c._Expected, path.Run(filter));
    EXPECT_EQ(c._Expected, path.Run(QorTavEdgesPathOperator::Filter(&AcceptAll)));
    EXPECT_EQ(0, path.GetEdgesPath().Size());
    EXPECT_EQ(0, path.GetVerticesPath().Size());
  }
  EXPECT_EQ("", CheckMesh(torus.get()));
}

// Two edges between A and B, a smooth one made first and a sharp one, each
// inside two triangles, and a sharp edge on from B to G. The sharp path
// from A to G runs the sharp edge A-B, the one the search went along, not
// the other edge between the same two vertices.
TEST(EdgePaths, PathKeepsTheEdgeItWentAlongBetweenTwoVertices) {
  MeshPtr mesh(QorNepCreateMesh());
  const double xyz[][3] = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}, {0.5, 1, 1},
                           {0.5, -1, 1}, {2, 0, 0}, {1.5, 1, 0}, {1.5, -1, 0}};
  std::vector<QorNepVertex*> v;
  for (const auto& p : xyz) v.push_back(mesh->CreateVertex(p));
  QorNepVertex *a = v[0], *b = v[1], *g = v[6];
  QorNepEdge* smooth = mesh->CreateEdge(a, b);
  QorNepEdge* sharp = mesh->CreateEdge(a, b);
  QorNepEdge* onward = mesh->CreateEdge(b, g);
  auto face = [&](QorNepEdge* iEdge, QorNepVertex* iFrom, QorNepVertex* iTo, QorNepVertex* iApex) {
    QorListPtrQorNepEdge loop;
    loop.Append(iEdge);
    loop.Append(mesh->GetEdge(iTo, iApex) ? mesh->GetEdge(iTo, iApex) : mesh->CreateEdge(iTo, iApex));
    loop.Append(mesh->GetEdge(iApex, iFrom) ? mesh->GetEdge(iApex, iFrom) : mesh->CreateEdge(iApex, iFrom));
    ASSERT_NE(nullptr, mesh->CreateFace(loop));
  };
  face(smooth, a, b, v[2]);
  face(smooth, b, a, v[3]);
  face(sharp, a, b, v[4]);
  face(sharp, b, a, v[5]);
  face(onward, b, g, v[7]);
  face(onward, g, b, v[8]);
  smooth->SetSharpness(0);
  smooth->SetSmoothing(0);
  for (QorNepEdge* e : {sharp, onward}) {
    e->SetSharpness(999);
    e->SetSmoothing(0);
  }
  QorListPtrQorNepEdge path;
  ASSERT_EQ(QorNepDiag::Success, QorTavComputeSharpEdgesPathBetweenVertices(mesh.get(), a, g, path));
  ASSERT_EQ(2, path.Size());
  EXPECT_EQ(sharp, path[1]);
  EXPECT_EQ(onward, path[2]);
}
