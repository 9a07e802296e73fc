// The short-edge scan and the flood fill bounded by vertices.
#include "QorTavLenghtEdgesOperator.h"
#include "QorTavSplitMeshByBoundaryOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTestEditors.h"
#include "QorTestMeshSets.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

using namespace qortest;

namespace {

QorNepVertex* GridVertex(const QorNepMesh* iMesh, int iCols, int iI, int iJ) {
  return Vertices(iMesh)[static_cast<std::size_t>(iJ * (iCols + 1) + iI)];
}

// A strip of two unit quads whose middle edge is squeezed to iLength at its
// top end: the top of the middle edge moves so that the top-right edge gets
// that length.
MeshPtr StripWithShortEdge(double iLength) {
  return BuildMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2 - iLength, 1, 0}, {2, 1, 0}},
                   {{0, 1, 4, 3}, {1, 2, 5, 4}});
}

}  // namespace

// A sound mesh without short edges: the scan answers the kernel's check, 0,
// and the mesh-editing object's check that follows every run agrees.
TEST(ShortEdges, SoundMeshPasses) {
  MeshPtr cube = MakeCube();
  TraceCapture traces;
  QorTavLenghtEdgesOperator scan(cube.get(), 0.001);
  EXPECT_EQ(QorNepDiag::Success, scan.Run());
  EXPECT_EQ(0, scan.GetShortEdges().Size());
  // Built with a mesh-editing object of its own: not the deprecated road.
  EXPECT_EQ(std::string::npos, traces.Modeler().find("DEPRECATED"));
  const int euler = 2;
  EXPECT_EQ("", CheckMesh(cube.get(), &euler));
}

// Edges shorter than the threshold are found and their neighbours examined;
// one shorter than 0.001 is degenerate for the check after the run.
TEST(ShortEdges, ShortEdgesAreFound) {
  struct Case {
    double _Length;
    double _Threshold;
    int _Found;
    QorNepDiag _Expected;
  };
  const Case cases[] = {{0.0005, 0.001, 1, QorNepDiag::DegenerateGeometry},
                        {0.0005, 0.0001, 0, QorNepDiag::DegenerateGeometry},
                        {0.01, 0.1, 0, QorNepDiag::Success},
                        {0.5, 0.001, 0, QorNepDiag::Success}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c._Length << " against " << c._Threshold);
    MeshPtr strip = StripWithShortEdge(c._Length);
    QorTavLenghtEdgesOperator scan(strip.get(), c._Threshold);
    EXPECT_EQ(c._Expected, scan.Run());
    ASSERT_EQ(c._Found, scan.GetShortEdges().Size());
    if (c._Found) {
      const QorNepEdge* edge = scan.GetShortEdges()[1];
      const double* a = edge->GetStartVertex()->GetCoordinates();
      const double* b = edge->GetEndVertex()->GetCoordinates();
      EXPECT_NEAR(c._Length, std::hypot(a[0] - b[0], a[1] - b[1]), 1e-15);
    }
  }
}

// The caller's mesh-editing object serves as well; it gets its reference
// back when the scan goes.
TEST(ShortEdges, CallersMeshEditingObject) {
  MeshPtr cube = MakeCube();
  EditorPtr editor = MakeEditor(cube.get());
  {
    QorTavLenghtEdgesOperator scan(cube.get(), editor.get(), 0.5);
    EXPECT_EQ(2, editor->GetNbRef());
    EXPECT_EQ(QorNepDiag::Success, scan.Run());
    EXPECT_EQ(QorNepDiag::AlreadyRun, scan.Run());
  }
  EXPECT_EQ(1, editor->GetNbRef());
}

TEST(ShortEdges, BadInputIsRefused) {
  MeshPtr cube = MakeCube();
  MeshPtr holed = MakeGrid(2, 1);
  QorNepEdge* doomed = Edges(holed.get())[0];
  ASSERT_EQ(QorNepDiag::Success, holed->RemoveEdge(doomed));
  struct Case {
    const char* _What;
    QorNepMesh* _Mesh;
    double _Threshold;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"no mesh", nullptr, 0.001, QorNepDiag::NullInputMesh},
      {"negative threshold", cube.get(), -1.0, QorNepDiag::InvalidValue},
      {"threshold not a number", cube.get(), std::numeric_limits<double>::quiet_NaN(), QorNepDiag::InvalidValue},
      {"null entry in the edge list", holed.get(), 0.001, QorNepDiag::NullEdgeInMesh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    QorTavLenghtEdgesOperator scan(c._Mesh, c._Threshold);
    EXPECT_EQ(c._Expected, scan.Run());
  }
  QorTavLenghtEdgesOperator withoutEditor(cube.get(), nullptr, 0.001);
  EXPECT_EQ(QorNepDiag::NullTopoModifOperator, withoutEditor.Run());
  const int euler = 2;
  EXPECT_EQ("", CheckMesh(cube.get(), &euler));
}

// A 5 x 5 vertex grid cut along its middle column, from the left: the ten
// vertices left of the column, the start first, each once.
TEST(FloodFill, MiddleColumnSplitsTheGrid) {
  MeshPtr grid = MakeGrid(4, 4);
  QorListPtrQorNepVertex boundary;
  for (int j = 0; j <= 4; ++j) boundary.Append(GridVertex(grid.get(), 4, 2, j));
  QorTavSplitMeshByBoundaryOperator split(grid.get(), &boundary);
  QorNepVertex* start = GridVertex(grid.get(), 4, 0, 2);
  split.SetStartVertex(start);
  QorListPtrQorNepVertex result;
  ASSERT_EQ(QorNepDiag::FloodFillCompleted, split.Run(&result));
  std::set<QorNepVertex*> expected;
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i < 2; ++i) expected.insert(GridVertex(grid.get(), 4, i, j));
  const std::vector<QorNepVertex*> found = VectorOf<QorNepVertex>(result);
  EXPECT_EQ(10u, found.size());
  EXPECT_EQ(expected, std::set<QorNepVertex*>(found.begin(), found.end()));
  EXPECT_EQ(start, found.front());
  // Depth first: each vertex after the start is joined to an earlier one.
  for (std::size_t k = 1; k < found.size(); ++k) {
    bool joined = false;
    for (std::size_t e = 0; e < k; ++e) joined = joined || grid->GetEdge(found[k], found[e]);
    EXPECT_TRUE(joined);
  }
}

// Without boundary: every vertex of the piece of the start; without start:
// the first vertex off the boundary; a result list already holding some
// vertices stops the walk there.
TEST(FloodFill, StartsAndStops) {
  MeshPtr cubes = MakeCubes(2);
  const std::vector<QorNepVertex*> vertices = Vertices(cubes.get());
  QorListPtrQorNepVertex none;
  {
    QorTavSplitMeshByBoundaryOperator split(cubes.get(), &none);
    QorListPtrQorNepVertex result;
    ASSERT_EQ(QorNepDiag::FloodFillCompleted, split.Run(&result));
    const std::vector<QorNepVertex*> found = VectorOf<QorNepVertex>(result);
    EXPECT_EQ(std::set<QorNepVertex*>(vertices.begin(), vertices.begin() + 8),
              std::set<QorNepVertex*>(found.begin(), found.end()));
    EXPECT_EQ(vertices[0], result[1]);
    // Again into the same list: the start is already there.
    EXPECT_EQ(QorNepDiag::FloodFillStopped, split.Run(&result));
    EXPECT_EQ(8, result.Size());
  }
  {
    QorListPtrQorNepVertex boundary = ListOf<QorListPtrQorNepVertex>(
        std::vector<QorNepVertex*>(vertices.begin(), vertices.begin() + 8));
    QorTavSplitMeshByBoundaryOperator split(cubes.get(), &boundary);
    QorListPtrQorNepVertex result;
    ASSERT_EQ(QorNepDiag::FloodFillCompleted, split.Run(&result));
    EXPECT_EQ(8, result.Size());
    EXPECT_EQ(vertices[8], result[1]);
  }
  // A long thin strip: the walk goes deep without the call stack.
  MeshPtr strip = MakeGrid(20000, 1);
  QorTavSplitMeshByBoundaryOperator split(strip.get(), &none);
  QorListPtrQorNepVertex result;
  ASSERT_EQ(QorNepDiag::FloodFillCompleted, split.Run(&result));
  EXPECT_EQ(strip->GetNbVertices(), result.Size());
}

TEST(FloodFill, BadInputIsRefused) {
  MeshPtr grid = MakeGrid(2, 2);
  MeshPtr other = MakeGrid(1, 1);
  MeshPtr empty(QorNepCreateMesh());
  QorNepVertex* corner = GridVertex(grid.get(), 2, 0, 0);
  QorListPtrQorNepVertex boundary;
  boundary.Append(corner);
  QorListPtrQorNepVertex everything = ListOf<QorListPtrQorNepVertex>(Vertices(grid.get()));
  QorListPtrQorNepVertex result;
  struct Case {
    const char* _What;
    QorNepMesh* _Mesh;
    const QorListPtrQorNepVertex* _Boundary;
    QorNepVertex* _Start;
    bool _NullResult;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"no mesh", nullptr, &boundary, nullptr, false, QorNepDiag::NullInputMesh},
      {"no boundary list", grid.get(), nullptr, nullptr, false, QorNepDiag::NullInputMesh},
      {"no result list", grid.get(), &boundary, nullptr, true, QorNepDiag::NullInputMesh},
      {"mesh without vertices", empty.get(), &boundary, nullptr, false, QorNepDiag::NullInputList},
      {"start on the boundary", grid.get(), &boundary, corner, false, QorNepDiag::InvalidValue},
      {"every vertex on the boundary", grid.get(), &everything, nullptr, false, QorNepDiag::InvalidValue},
      {"start of another mesh", grid.get(), &boundary, Vertices(other.get())[0], false, QorNepDiag::CellOfOtherMesh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    QorTavSplitMeshByBoundaryOperator split(c._Mesh, c._Boundary);
    split.SetStartVertex(c._Start);
    EXPECT_EQ(c._Expected, split.Run(c._NullResult ? nullptr : &result));
    EXPECT_EQ(0, result.Size());
  }
  EXPECT_EQ("", CheckMesh(grid.get()));
}
