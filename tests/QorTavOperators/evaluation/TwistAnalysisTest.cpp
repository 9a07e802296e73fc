// Twist analysis of a limit surface: nothing on a flat grid, a bow-tie face
// among the twisted faces, curvature extremes of a sphere equal to the
// evaluator's and offset limits their inverses, faces folded onto each
// other, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "MultiEvaluatorTestSupport.h"
#include "QorMathBox.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavEvalLocation.h"
#include "QorTavGeometryFunctions.h"
#include "QorTavTwistAnalysis.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"
#include "QorTolerance.h"

using qortest::MeshPtr;

namespace {

std::vector<QorNepFace*> TwistedFaces(const QorTavTwistAnalysis& iAnalysis) {
  QorListPtrQorNepFace faces;
  iAnalysis.GetTwistedFaces(faces);
  return std::vector<QorNepFace*>(faces.GetData(), faces.GetData() + faces.Size());
}

std::vector<QorTavEvalLocation> Locations(const QorListValQorTavEvalLocation& iList) {
  std::vector<QorTavEvalLocation> out;
  for (int k = 1; k <= iList.Size(); ++k) out.push_back(iList[k]);
  return out;
}

bool Holds(const std::vector<QorTavEvalLocation>& iLocations, const QorTavEvalLocation& iLocation) {
  for (const QorTavEvalLocation& location : iLocations)
    if (location == iLocation) return true;
  return false;
}

// A flat grid: derivatives never parallel, no face folded, curvatures 0:
// nothing to report, and every offset allowed.
TEST(TwistAnalysis, FlatGridReportsNothing) {
  for (int record = 0; record <= 1; ++record) {
    MeshPtr grid = qortest::MakeGrid(4, 3);
    QorTavTwistAnalysis analysis(QorGetDefaultTolerance(), grid.get(), 2);
    if (record) analysis.SetRecordMaxCurvature();
    qortest::TraceCapture traces;
    ASSERT_EQ(QorNepDiag::Success, analysis.Run());
    EXPECT_EQ("", traces.Modeler());
    EXPECT_EQ(0, analysis.IsTwisted());
    QorListValQorTavEvalLocation twists, tips;
    analysis.GetTwistLocations(twists);
    analysis.GetTipsLocations(tips);
    EXPECT_EQ(0, twists.Size());
    EXPECT_EQ(0, tips.Size());
    EXPECT_TRUE(TwistedFaces(analysis).empty());
    EXPECT_EQ(QorTavThresholdType::Unbounded, analysis.GetPositiveFlag());
    EXPECT_EQ(QorTavThresholdType::Unbounded, analysis.GetNegativeFlag());
    double maxCurvature = -1.0;
    analysis.GetMaxCurvature(maxCurvature);
    EXPECT_NEAR(0.0, maxCurvature, 1e-9);
    for (double offset : {-100.0, -1e-9, 0.0, 3.0, 1e6}) EXPECT_EQ(1, analysis.CheckOffset(offset)) << offset;
    double notANumber = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(0, analysis.CheckOffset(notANumber));
  }
}

// A flat strip of three quads whose middle one has its upper corners
// exchanged: its side from corner 1 to corner 4 crosses the side from
// corner 2 to corner 3.
TEST(TwistAnalysis, BowTieFaceIsTwisted) {
  MeshPtr strip = qortest::MakeGrid(3, 1);
  const std::vector<QorNepVertex*> v = qortest::Vertices(strip.get());
  const double upperLeft[3] = {1.0, 1.0, 0.0}, upperRight[3] = {2.0, 1.0, 0.0};
  v[5]->SetCoordinates(upperRight);
  v[6]->SetCoordinates(upperLeft);
  QorNepFace* bowTie = qortest::Faces(strip.get())[1];
  QorTavTwistAnalysis analysis(QorGetDefaultTolerance(), strip.get(), 2);
  qortest::TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, analysis.Run());
  const std::vector<QorNepFace*> twisted = TwistedFaces(analysis);
  EXPECT_EQ(1, std::count(twisted.begin(), twisted.end(), bowTie));
  // Each face at most once, whatever pass found it.
  EXPECT_EQ(std::set<QorNepFace*>(twisted.begin(), twisted.end()).size(), twisted.size());

  // A side shorter than the resolution makes a face degenerate as well.
  MeshPtr grid = qortest::MakeGrid(2, 1);
  const std::vector<QorNepVertex*> w = qortest::Vertices(grid.get());
  w[1]->SetCoordinates(w[4]->GetCoordinates());
  QorTavTwistAnalysis degenerate(QorGetDefaultTolerance(), grid.get(), 2);
  ASSERT_EQ(QorNepDiag::Success, degenerate.Run());
  const std::vector<QorNepFace*> both = TwistedFaces(degenerate);
  EXPECT_EQ(2u, both.size());
}

// A sphere-like mesh of radius r: the curvature extremes are the smallest
// and largest principal curvatures that the evaluator gives at the points
// the analysis samples (grids border included here), both near -1/r (the
// surface bends away from du x dv, which points out); the offset limits are
// their inverses. (The evaluator traces the tangent pair it makes up at the
// vertices of valence 3.)
TEST(TwistAnalysis, SphereCurvatureExtremesAndOffsetLimits) {
  const double radius = 2.0;
  const int level = 2;
  MeshPtr sphere = evaltest::MakeSphere(2, radius);
  qortest::TraceCapture traces;
  QorListPtrQorNepFace faces;
  for (QorNepFace* face : qortest::Faces(sphere.get())) faces.Append(face);
  QorTavTwistAnalysis analysis(QorGetDefaultTolerance(), sphere.get(), level);
  analysis.SetRecordMaxCurvature();
  analysis.SetProceedOnlyThoseFaces(&faces);
  ASSERT_EQ(QorNepDiag::Success, analysis.Run());

  evaltest::EvaluatorPtr evaluator = evaltest::MakeEvaluator(2 | 8 | 16);
  double smallest = 1e300, largest = -1e300, largestAbsolute = 0.0;
  const int n = 1 << level;
  for (QorNepFace* face : qortest::Faces(sphere.get()))
    for (int u = 0; u <= n; ++u)
      for (int v = 0; v <= n; ++v) {
        const evaltest::Sample s = evaltest::Evaluate(*evaluator, face, level, u, v);
        if (s._Diag != QorNepDiag::Success) continue;
        smallest = std::min(smallest, s._Curvatures[0]);
        largest = std::max(largest, s._Curvatures[1]);
        largestAbsolute = std::max(largestAbsolute, std::max(std::fabs(s._Curvatures[0]), std::fabs(s._Curvatures[1])));
      }
  // Next to the eight vertices of valence 3 the limit surface bends more
  // than the sphere, elsewhere slightly less.
  EXPECT_NEAR(-1.0 / radius, smallest, 0.6 / radius);
  EXPECT_NEAR(-1.0 / radius, largest, 0.6 / radius);
  ASSERT_EQ(QorTavThresholdType::Bounded, analysis.GetNegativeFlag());
  EXPECT_DOUBLE_EQ(1.0 / smallest, analysis.GetNegativeThreshold());
  // The largest curvature is negative: the positive side is not bounded.
  EXPECT_EQ(QorTavThresholdType::Unbounded, analysis.GetPositiveFlag());
  double maxCurvature = 0.0;
  const QorTavEvalLocation where = analysis.GetMaxCurvature(maxCurvature);
  EXPECT_DOUBLE_EQ(largestAbsolute, maxCurvature);
  const evaltest::Sample there =
      evaltest::Evaluate(*evaluator, where.GetFace(), where.GetLevel(), where.GetU(), where.GetV());
  EXPECT_DOUBLE_EQ(largestAbsolute, std::max(std::fabs(there._Curvatures[0]), std::fabs(there._Curvatures[1])));

  // Inwards up to the radius the curvature allows, outwards without limit.
  const double limit = -analysis.GetNegativeThreshold();
  struct Case {
    double _Offset;
    unsigned char _Accepted;
  };
  const Case kCases[] = {{-0.5 * limit, 1}, {-limit, 1}, {-1.5 * limit, 0}, {10.0, 1}, {1e-9, 1}};
  for (const Case& c : kCases) {
    double offset = c._Offset;
    EXPECT_EQ(c._Accepted, analysis.CheckOffset(offset)) << c._Offset;
  }

  // The whole-mesh passes see the same surface: extremes near -1/r.
  QorTavTwistAnalysis whole(QorGetDefaultTolerance(), sphere.get(), level);
  whole.SetRecordMaxCurvature();
  ASSERT_EQ(QorNepDiag::Success, whole.Run());
  ASSERT_EQ(QorTavThresholdType::Bounded, whole.GetNegativeFlag());
  EXPECT_NEAR(-radius, whole.GetNegativeThreshold(), 0.6 * radius);
  EXPECT_EQ(0, whole.IsTwisted());

  // A threshold below the sphere's curvature makes every point a twist; one
  // above it none.
  QorTavTwistAnalysis low(QorGetDefaultTolerance(), sphere.get(), level);
  low.SetCurvatureThreshold(0.2 / radius);
  ASSERT_EQ(QorNepDiag::Success, low.Run());
  EXPECT_EQ(static_cast<std::size_t>(sphere->GetNbFaces()), TwistedFaces(low).size());
  QorTavTwistAnalysis high(QorGetDefaultTolerance(), sphere.get(), level);
  high.SetCurvatureThreshold(5.0 / radius);
  ASSERT_EQ(QorNepDiag::Success, high.Run());
  EXPECT_EQ(0, high.IsTwisted());
}

// The offset type alone asks for curvatures and, the threshold being 0,
// makes every point evaluated a twist location: the (N+1)^2 points of the
// one face analysed.
TEST(TwistAnalysis, OffsetTypeAloneMakesEveryPointATwist) {
  MeshPtr grid = qortest::MakeGrid(3, 3);
  QorListPtrQorNepFace centre;
  centre.Append(qortest::Faces(grid.get())[4]);
  QorTavTwistAnalysis analysis(QorGetDefaultTolerance(), grid.get(), 2);
  analysis.SetOffsetType(QorTavMaxOffsetType::Negative);
  analysis.SetProceedOnlyThoseFaces(&centre);
  ASSERT_EQ(QorNepDiag::Success, analysis.Run());
  QorListValQorTavEvalLocation twists;
  analysis.GetTwistLocations(twists);
  EXPECT_EQ(25, twists.Size());
  EXPECT_EQ(std::vector<QorNepFace*>{centre[1]}, TwistedFaces(analysis));
  // A second run adds its findings to the first's.
  ASSERT_EQ(QorNepDiag::Success, analysis.Run());
  analysis.GetTwistLocations(twists);
  EXPECT_EQ(50, twists.Size());
}

// Two quads folded onto each other across their common edge: the edge's
// points are twists, and both faces are twisted.
TEST(TwistAnalysis, FacesFoldedOntoEachOther) {
  // Quad A on the unit square; quad B shares A's right side and lies back
  // over A, on the same side of that side.
  MeshPtr folded = qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.4, 0, 0}, {0.4, 1, 0}},
                                      {{0, 1, 2, 3}, {2, 1, 4, 5}});
  QorNepFace* a = qortest::Faces(folded.get())[0];
  QorNepFace* b = qortest::Faces(folded.get())[1];
  const int level = 2, n = 4;
  {
    QorTavTwistAnalysis analysis(QorGetDefaultTolerance(), folded.get(), level);
    qortest::TraceCapture traces;
    ASSERT_EQ(QorNepDiag::Success, analysis.Run());
    const std::vector<QorNepFace*> twisted = TwistedFaces(analysis);
    EXPECT_EQ(1, std::count(twisted.begin(), twisted.end(), a));
    EXPECT_EQ(1, std::count(twisted.begin(), twisted.end(), b));
  }
  QorListPtrQorNepFace both;
  both.Append(a);
  both.Append(b);
  QorTavTwistAnalysis analysis(QorGetDefaultTolerance(), folded.get(), level);
  analysis.SetProceedOnlyThoseFaces(&both);
  qortest::TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, analysis.Run());
  QorListValQorTavEvalLocation twists;
  analysis.GetTwistLocations(twists);
  const std::vector<QorTavEvalLocation> locations = Locations(twists);
  // The common edge is side 2 of A: the points u = N inside it.
  for (int v = 1; v < n; ++v) EXPECT_TRUE(Holds(locations, QorTavEvalLocation(a, level, n, v, 0))) << v;

  // Flat neighbours are not folded.
  MeshPtr flat = qortest::MakeGrid(2, 1);
  QorListPtrQorNepFace pair;
  for (QorNepFace* face : qortest::Faces(flat.get())) pair.Append(face);
  QorTavTwistAnalysis plain(QorGetDefaultTolerance(), flat.get(), level);
  plain.SetProceedOnlyThoseFaces(&pair);
  ASSERT_EQ(QorNepDiag::Success, plain.Run());
  EXPECT_EQ(0, plain.IsTwisted());
}

// Boxes: one per face of the list as it is now, none outside it; the
// automatic threshold scales with the box.
TEST(TwistAnalysis, BoxesFollowTheFaceList) {
  MeshPtr grid = qortest::MakeGrid(3, 2);
  QorTavTwistAnalysis analysis(QorGetDefaultTolerance(), grid.get(), 2);
  EXPECT_EQ(1, analysis.GetBox(0).IsEmpty());
  EXPECT_EQ(1, analysis.GetBox(7).IsEmpty());
  QorNepFace* face = qortest::Faces(grid.get())[2];
  QorMathBox expected;
  ASSERT_EQ(QorNepDiag::Success, ComputeLimitBox(face, 2, expected));
  QorMathBox box = analysis.GetBox(3);
  ASSERT_EQ(0, box.IsEmpty());
  EXPECT_EQ(expected.GetLowLimit().X(), box.GetLowLimit().X());
  EXPECT_EQ(expected.GetHighLimit().Y(), box.GetHighLimit().Y());
  // Another list: the boxes are those of its faces.
  QorListPtrQorNepFace other;
  other.Append(qortest::Faces(grid.get())[5]);
  analysis.SetProceedOnlyThoseFaces(&other);
  ASSERT_EQ(QorNepDiag::Success, ComputeLimitBox(other[1], 2, expected));
  box = analysis.GetBox(1);
  EXPECT_EQ(expected.GetLowLimit().X(), box.GetLowLimit().X());
  EXPECT_EQ(1, analysis.GetBox(2).IsEmpty());
  // The list grew: so does the cache.
  other.Append(qortest::Faces(grid.get())[0]);
  EXPECT_EQ(0, analysis.GetBox(2).IsEmpty());

  // An automatic threshold of 0 over any box: every point is a twist.
  QorTavTwistAnalysis automatic(QorGetDefaultTolerance(), grid.get(), 2);
  QorListPtrQorNepFace one;
  one.Append(qortest::Faces(grid.get())[1]);
  automatic.SetProceedOnlyThoseFaces(&one);
  automatic.SetAutoCurvatureThreshold(0.0, 2);
  ASSERT_EQ(QorNepDiag::Success, automatic.Run());
  QorListValQorTavEvalLocation twists;
  automatic.GetTwistLocations(twists);
  EXPECT_GT(twists.Size(), 0);

  // A mesh shrunk to one point: its boxes have no diagonal, so no automatic
  // threshold; the run still ends.
  MeshPtr point = qortest::MakeGrid(1, 1);
  for (QorNepVertex* vertex : qortest::Vertices(point.get())) {
    const double origin[3] = {0.0, 0.0, 0.0};
    vertex->SetCoordinates(origin);
  }
  QorTavTwistAnalysis shrunk(QorGetDefaultTolerance(), point.get(), 2);
  shrunk.SetAutoCurvatureThreshold(1.0, 2);
  qortest::TraceCapture traces;
  EXPECT_EQ(QorNepDiag::Success, shrunk.Run());
  EXPECT_EQ(1u, TwistedFaces(shrunk).size());
}

// Refusals: the diagnostic, and nothing recorded.
TEST(TwistAnalysis, BadInput) {
  MeshPtr grid = qortest::MakeGrid(2, 2);
  MeshPtr other = qortest::MakeGrid(1, 1);
  QorListPtrQorNepFace withNull, foreign;
  withNull.Append(qortest::Faces(grid.get())[0]);
  withNull.Append(nullptr);
  foreign.Append(qortest::Faces(other.get())[0]);
  MeshPtr empty(QorNepCreateMesh());
  struct Case {
    const char* _Name;
    QorNepMesh* _Mesh;
    int _Level;
    QorNepDiag _Expected;
    void (*_Set)(QorTavTwistAnalysis&, QorListPtrQorNepFace*, QorListPtrQorNepFace*);
  };
  const Case kCases[] = {
      {"no face", empty.get(), 2, QorNepDiag::InvalidCount, nullptr},
      {"no mesh", nullptr, 2, QorNepDiag::InvalidCount, nullptr},
      {"null list", grid.get(), 2, QorNepDiag::InvalidCount,
       [](QorTavTwistAnalysis& a, QorListPtrQorNepFace*, QorListPtrQorNepFace*) { a.SetProceedOnlyThoseFaces(nullptr); }},
      {"null face", grid.get(), 2, QorNepDiag::NullInputFace,
       [](QorTavTwistAnalysis& a, QorListPtrQorNepFace* n, QorListPtrQorNepFace*) { a.SetProceedOnlyThoseFaces(n); }},
      {"face of another mesh", grid.get(), 2, QorNepDiag::CellOfOtherMesh,
       [](QorTavTwistAnalysis& a, QorListPtrQorNepFace*, QorListPtrQorNepFace* f) { a.SetProceedOnlyThoseFaces(f); }},
      {"level 0", grid.get(), 0, QorNepDiag::InvalidLevel, nullptr},
      {"level 13", grid.get(), 13, QorNepDiag::InvalidLevel, nullptr},
      {"edge level 0", grid.get(), 2, QorNepDiag::InvalidLevel,
       [](QorTavTwistAnalysis& a, QorListPtrQorNepFace*, QorListPtrQorNepFace*) { a.SetDiscretizationLevelForEdges(0); }},
      {"box level 20", grid.get(), 2, QorNepDiag::InvalidLevel,
       [](QorTavTwistAnalysis& a, QorListPtrQorNepFace*, QorListPtrQorNepFace*) { a.SetAutoCurvatureThreshold(1.0, 20); }},
      {"threshold not a number", grid.get(), 2, QorNepDiag::InvalidValue,
       [](QorTavTwistAnalysis& a, QorListPtrQorNepFace*, QorListPtrQorNepFace*) {
         a.SetCurvatureThreshold(std::numeric_limits<double>::quiet_NaN());
       }},
      {"automatic value infinite", grid.get(), 2, QorNepDiag::InvalidValue,
       [](QorTavTwistAnalysis& a, QorListPtrQorNepFace*, QorListPtrQorNepFace*) {
         a.SetAutoCurvatureThreshold(std::numeric_limits<double>::infinity(), 2);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c._Name);
    QorTavTwistAnalysis analysis(QorGetDefaultTolerance(), c._Mesh, c._Level);
    if (c._Set) c._Set(analysis, &withNull, &foreign);
    EXPECT_EQ(c._Expected, analysis.Run());
    EXPECT_EQ(c._Expected, analysis.GetDiag());
    QorListValQorTavEvalLocation twists;
    analysis.GetTwistLocations(twists);
    EXPECT_EQ(0, twists.Size());
    EXPECT_EQ(QorTavThresholdType::NotComputed, analysis.GetPositiveFlag());
    // Before a successful run no side is known: only offsets in the dead
    // zone pass.
    double offset = 1.0, small = 0.0;
    EXPECT_EQ(0, analysis.CheckOffset(offset));
    EXPECT_EQ(1, analysis.CheckOffset(small));
  }
}

// A copy has its own evaluator and boxes: both run on their own.
TEST(TwistAnalysis, CopiesRunOnTheirOwn) {
  MeshPtr grid = qortest::MakeGrid(2, 2);
  std::unique_ptr<QorTavTwistAnalysis> analysis(new QorTavTwistAnalysis(QorGetDefaultTolerance(), grid.get(), 2));
  analysis->SetOffsetType(QorTavMaxOffsetType::Both);
  EXPECT_EQ(0, analysis->GetBox(1).IsEmpty());
  QorTavTwistAnalysis copy(*analysis);
  analysis.reset();
  EXPECT_EQ(0, copy.GetBox(1).IsEmpty());
  ASSERT_EQ(QorNepDiag::Success, copy.Run());
  EXPECT_EQ(1, copy.IsTwisted());
}

}  // namespace
