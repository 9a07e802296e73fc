// The fill-hole operator on holes cut out of grids, tubes and spheres, and
// each pattern on a contour that it is the first to fit.
#include "FillHoleCheck.h"
#include "QorTestTraces.h"
#include "RetopoPrograms.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace qortest;
using namespace fillhole;

namespace {

// The first pattern (in the order the operator tries them) that fits the
// counts in some orientation, by exhaustive search; 0 for none.
int FirstFittingPattern(const std::vector<int>& iCounts) {
  const int n = static_cast<int>(iCounts.size());
  for (const retopo::Program* program : retopo::ProgramsFor(n))
    for (int k = 0; k < 2 * n; ++k)
      if (!retopo::Solutions(*program, retopo::Oriented(iCounts, k), 1).empty()) return program->_Number;
  return 0;
}

// Fills the contour through the vertex-list factory and checks the result.
struct FillRun {
  FillRun(QorNepMesh* iMesh, const Contour& iContour, const FillExpectations& iExpect)
      : _Before(iMesh), _Record(iMesh, iContour) {
    std::vector<QorListPtrQorNepVertex> lists = VertexLists(iContour);
    FillPtr fill(QorTavCreateFillHoleTopologyOperator(iMesh, lists.data(), static_cast<unsigned int>(lists.size()), nullptr));
    TraceCapture traces;
    _Diag = fill->Run();
    _Trace = traces.Modeler();
    _Pattern = PatternUsed(_Trace);
    if (_Diag == QorNepDiag::Success) _Check = CheckFill(iMesh, _Before, _Record, *fill, iExpect);
    _NbFaces = fill->GetCreatedFaces().Size();
    _NbVertices = fill->GetCreatedVertices().Size();
    for (int i = 1; i <= fill->GetCreatedVertices().Size(); ++i) _Vertices.push_back(fill->GetCreatedVertices()[i]);
    for (int i = 1; i <= fill->GetCreatedFaces().Size(); ++i) _Faces.push_back(fill->GetCreatedFaces()[i]);
    _Reversed = fill->IsMeshReversed();
  }
  Snapshot _Before;
  ContourRecord _Record;
  QorNepDiag _Diag = QorNepDiag::Failed;
  std::string _Trace, _Check;
  int _Pattern = 0, _NbFaces = 0, _NbVertices = 0;
  std::vector<QorNepVertex*> _Vertices;
  std::vector<QorNepFace*> _Faces;
  unsigned char _Reversed = 0;
};

}  // namespace

// One contour per pattern on a flat ring, with the counts (in contour
// order) for which that pattern is the first to fit. The faces and new
// vertices follow from the pattern's core, worked by hand (for a disc of T
// border edges filled with F quads the new vertices number F + 1 - T / 2,
// which each row also satisfies).
TEST(FillHolePatterns, EachPatternOnItsOwnCase) {
  struct Case {
    std::vector<int> _Counts;
    int _Pattern;
    int _Faces, _Vertices;
    const char* _Why;
  };
  const Case cases[] = {
      {{3, 1}, 20, 1, 0, "one quad from side 0's three edges and side 1's one"},
      {{5, 1}, 20, 2, 0, "a strip of depth 1 on side 1, then one quad"},
      {{2, 1, 1}, 30, 1, 0, "one quad"},
      {{4, 1, 1}, 31, 3, 1, "three quads around a centre vertex"},
      {{6, 1, 1}, 31, 5, 2, "the strip through the first and third quads split in two"},
      {{3, 1, 3, 1}, 40, 3, 0, "depths 0 and 2, then one quad"},
      {{4, 3, 4, 3}, 40, 12, 6, "the 4 x 3 grid"},
      {{2, 2, 1, 1}, 41, 3, 1, "three quads around one inner vertex"},
      {{3, 1, 1, 1}, 42, 2, 0, "two quads"},
      {{5, 1, 1, 1}, 43, 7, 4, "four quads, three of them split in two"},
      {{6, 2, 1, 1}, 44, 10, 6, "six quads, four of them split in two"},
      {{7, 3, 1, 1}, 44, 13, 8, "then three more split by the second strip"},
      {{2, 1, 1, 1, 1}, 50, 2, 0, "two quads"},
      {{3, 2, 1, 1, 1}, 51, 3, 0, "two quads, one split in two"},
      {{4, 1, 1, 1, 1}, 52, 5, 2, "five quads, two new vertices"},
      {{5, 2, 1, 1, 1}, 53, 8, 4, "eight quads, four new vertices"},
      {{1, 1, 1, 1, 1, 1}, 60, 2, 0, "two quads"},
      {{3, 1, 1, 3, 1, 1}, 60, 6, 2, "two quads split in three"},
      {{2, 2, 1, 1, 1, 1}, 61, 5, 2, "five quads, two new vertices"},
      {{3, 1, 1, 1, 1, 1}, 62, 7, 4, "seven quads around an inner quad"},
      {{4, 2, 1, 1, 1, 1}, 63, 9, 5, "nine quads, five new vertices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c._Pattern) + ": " + c._Why);
    ASSERT_EQ(c._Pattern, FirstFittingPattern(c._Counts));
    int total = 0;
    for (int k : c._Counts) total += k;
    ASSERT_EQ(c._Vertices, c._Faces + 1 - total / 2);
    for (int reversed = 0; reversed < 2; ++reversed) {
      MeshPtr mesh = MakeRing(total, 1.0, 2.0);
      const Contour contour = SplitLoop(BorderLoopThrough(mesh.get(), Vertices(mesh.get())[0]), c._Counts, 0, reversed);
      const FillRun run(mesh.get(), contour, {1, true, true, 1e-6});
      ASSERT_EQ(QorNepDiag::Success, run._Diag) << run._Trace;
      EXPECT_EQ("", run._Check);
      EXPECT_EQ(c._Pattern, run._Pattern);
      EXPECT_EQ(c._Faces, run._NbFaces);
      EXPECT_EQ(c._Vertices, run._NbVertices);
      // The ring's quads run the hole's border against the loop, so a fill
      // of the loop as given runs with it; walked the other way the fill
      // runs against the sides.
      EXPECT_EQ(reversed, run._Reversed);
    }
  }
}

// The trace names the contour's own counts, and the chosen pattern's core.
TEST(FillHolePatterns, PatternInfoLine) {
  MeshPtr mesh = MakeRing(8, 1.0, 2.0);
  const Contour contour = SplitLoop(BorderLoopThrough(mesh.get(), Vertices(mesh.get())[0]), {3, 1, 3, 1});
  const FillRun run(mesh.get(), contour, {1, true, false, 0.0});
  ASSERT_EQ(QorNepDiag::Success, run._Diag);
  EXPECT_EQ("Pattern info : degree = 4 / nb subdivision per side = 3 1 3 1\nPattern 40\n", run._Trace);
}

// A rectangular hole cut out of a grid and filled side by side along its
// edges gives the grid back: pattern 40 lays the strips exactly on the
// lattice (its rows step as both end columns do), the relaxation leaves
// every lattice point where it is (it is the mean of its four neighbours),
// and each removed cell comes back as one quad on the same four points.
TEST(FillHoleShapes, RectangularHoleOfAGridIsRefilledExactly) {
  struct Case {
    int _X0, _Y0, _Width, _Height;
  };
  const Case cases[] = {{2, 2, 1, 1}, {2, 2, 3, 1}, {3, 1, 2, 2}, {1, 1, 4, 3}, {2, 3, 5, 2}, {1, 1, 7, 5}};
  for (const Case& c : cases) {
    for (int reversed = 0; reversed < 2; ++reversed) {
      SCOPED_TRACE(std::to_string(c._Width) + " x " + std::to_string(c._Height) + (reversed ? " reversed" : ""));
      const int cols = 10, rows = 8;
      MeshPtr mesh = MakeGrid(cols, rows);
      const std::vector<QorNepVertex*> loop = CutHole(mesh.get(), GridBlock(mesh.get(), cols, c._X0, c._Y0, c._Width, c._Height));
      ASSERT_EQ(static_cast<std::size_t>(2 * (c._Width + c._Height)), loop.size());
      // Start the sides at the hole's corner (x0, y0).
      int start = 0;
      while (loop[static_cast<std::size_t>(start)]->GetCoordinates()[0] != c._X0 ||
             loop[static_cast<std::size_t>(start)]->GetCoordinates()[1] != c._Y0)
        ++start;
      // The first side runs along x or along y, as the loop leaves the corner.
      const int t = static_cast<int>(loop.size());
      const QorNepVertex* next = loop[static_cast<std::size_t>(((start + (reversed ? -1 : 1)) % t + t) % t)];
      const bool alongX = next->GetCoordinates()[1] == c._Y0;
      const std::vector<int> counts = alongX ? std::vector<int>{c._Width, c._Height, c._Width, c._Height}
                                             : std::vector<int>{c._Height, c._Width, c._Height, c._Width};
      const Contour contour = SplitLoop(loop, counts, start, reversed);
      const FillRun run(mesh.get(), contour, {1, true, true, 1e-12});
      ASSERT_EQ(QorNepDiag::Success, run._Diag) << run._Trace;
      EXPECT_EQ("", run._Check);
      EXPECT_EQ(40, run._Pattern);
      EXPECT_EQ(c._Width * c._Height, run._NbFaces);
      EXPECT_EQ((c._Width - 1) * (c._Height - 1), run._NbVertices);
      for (const QorNepVertex* vertex : run._Vertices) {
        const double* p = vertex->GetCoordinates();
        EXPECT_EQ(std::round(p[0]), p[0]);
        EXPECT_EQ(std::round(p[1]), p[1]);
      }
      std::set<std::vector<int>> cells;
      for (const QorNepFace* face : run._Faces) {
        std::vector<int> corners;
        for (int k = 1; k <= 4; ++k) {
          const double* p = face->GetVertex(k)->GetCoordinates();
          corners.push_back(static_cast<int>(p[1]) * (cols + 1) + static_cast<int>(p[0]));
        }
        std::sort(corners.begin(), corners.end());
        cells.insert(corners);
      }
      std::set<std::vector<int>> expected;
      for (int j = c._Y0; j < c._Y0 + c._Height; ++j)
        for (int i = c._X0; i < c._X0 + c._Width; ++i)
          expected.insert({j * (cols + 1) + i, j * (cols + 1) + i + 1, (j + 1) * (cols + 1) + i, (j + 1) * (cols + 1) + i + 1});
      EXPECT_EQ(expected, cells);
    }
  }
}

// Holes in curved surfaces: a grid rolled onto a tube and a sphere made of
// a cube's sides. The hole's border is cut into sides of several numbers
// and lengths, not only at its corners. The sphere stays closed after the
// fill (Euler characteristic 2), the tube a disc (1).
TEST(FillHoleShapes, HolesInTubesAndSpheres) {
  struct Case {
    const char* _What;
    bool _Sphere;
    int _X0, _Y0, _Width, _Height;
    std::vector<int> _Counts;
    int _Start;
  };
  const Case cases[] = {
      {"tube, 4 sides at the corners", false, 3, 2, 4, 3, {4, 3, 4, 3}, 0},
      {"tube, 2 sides", false, 3, 2, 2, 1, {5, 1}, 0},
      {"tube, 3 sides", false, 3, 2, 3, 2, {4, 3, 3}, 1},
      {"tube, 5 sides", false, 2, 2, 4, 3, {4, 3, 3, 2, 2}, 0},
      {"tube, 6 sides", false, 2, 1, 5, 4, {3, 3, 3, 3, 3, 3}, 0},
      {"tube, 6 sides off the corners", false, 2, 1, 5, 4, {4, 2, 3, 4, 2, 3}, 2},
      {"sphere, 4 sides", true, 1, 1, 3, 2, {3, 2, 3, 2}, 0},
      {"sphere, 3 sides", true, 1, 1, 2, 2, {3, 3, 2}, 0},
      {"sphere, 5 sides", true, 1, 1, 4, 4, {4, 3, 3, 3, 3}, 1},
      {"sphere, 6 sides", true, 0, 0, 6, 6, {4, 4, 4, 4, 4, 4}, 0},
      {"sphere, 2 sides", true, 2, 2, 1, 2, {5, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    const int cols = 12, rows = 8, n = 6;
    MeshPtr mesh = c._Sphere ? MakeCubeSphere(n, 2.0) : MakeMappedGrid(cols, rows, OntoCylinder(2.5));
    const std::vector<QorNepFace*> block = c._Sphere ? CubeSphereTopBlock(mesh.get(), n, c._X0, c._Y0, c._Width, c._Height)
                                                     : GridBlock(mesh.get(), cols, c._X0, c._Y0, c._Width, c._Height);
    const std::vector<QorNepVertex*> loop = CutHole(mesh.get(), block);
    ASSERT_EQ(static_cast<std::size_t>(2 * (c._Width + c._Height)), loop.size());
    const Contour contour = SplitLoop(loop, c._Counts, c._Start);
    const FillRun run(mesh.get(), contour, {c._Sphere ? 2 : 1, false, true, 1e-6});
    ASSERT_EQ(QorNepDiag::Success, run._Diag) << run._Trace;
    EXPECT_EQ("", run._Check) << "pattern " << run._Pattern;
  }
}

// Long sides: deep strips and long refinements. The relaxation does not
// settle on holes this size in 100 passes, so only the topology, the
// contour and the plane are checked.
TEST(FillHoleShapes, LongSides) {
  struct Case {
    std::vector<int> _Counts;
    bool _Sphere;
  };
  const Case cases[] = {{{20, 20, 20, 20, 20, 20}, false}, {{25, 18, 22, 19, 21, 15}, true}, {{30, 24, 30, 24}, false},
                        {{31, 17, 23, 20, 19}, true},       {{28, 12, 22}, false},           {{41, 9}, true}};
  for (const Case& c : cases) {
    int total = 0;
    for (int k : c._Counts) total += k;
    SCOPED_TRACE(std::to_string(c._Counts.size()) + " sides, " + std::to_string(total) + " edges");
    MeshPtr mesh = MakeRing(total, 10.0, 11.0, c._Sphere ? OntoSphere(20.0) : PointMap());
    const Contour contour = SplitLoop(BorderLoopThrough(mesh.get(), Vertices(mesh.get())[0]), c._Counts);
    const FillRun run(mesh.get(), contour, {1, !c._Sphere, false, 0.0});
    ASSERT_EQ(QorNepDiag::Success, run._Diag) << run._Trace;
    EXPECT_EQ("", run._Check) << "pattern " << run._Pattern;
  }
}
