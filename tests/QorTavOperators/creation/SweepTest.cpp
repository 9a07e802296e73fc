// The sweep creation operator: the mesh it makes and who owns it, the cells
// in the order of its numbering table, the sharpness and weights they carry,
// where the sections go (limits, scales, twist, axis signs, frame and the
// unnormalised direction), the orientation of the faces on both sides of
// the version level, and the refusals of bad parameters.
#include "QorTavExtrudeCreationOperator.h"

#include "QorListValQorMathPoint.h"
#include "QorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorRawColl.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavMeshTopoModifOperatorImpl.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"
#include "QorWekVersionLevelOverride.h"
#include "QorWekVersionLevels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using qortest::MeshPtr;
using qortest::Point;

const double kPi = std::acos(-1.0);
const double kNaN = std::numeric_limits<double>::quiet_NaN();

using SweepPtr = std::unique_ptr<QorTavExtrudeCreationOperator>;

QorListValQorMathPoint Profile(const std::vector<Point>& iPoints) {
  QorListValQorMathPoint list;
  for (const Point& p : iPoints) list.Append(QorMathPoint(p[0], p[1], p[2]));
  return list;
}

QorRawCollint Ints(const std::vector<int>& iValues) {
  QorRawCollint list;
  for (int v : iValues) list.Append(v);
  return list;
}

QorRawCollint Zeros(int iCount) { return Ints(std::vector<int>(static_cast<std::size_t>(iCount), 0)); }

Point Coordinates(const QorNepVertex* iVertex) {
  Point p;
  iVertex->CopyCoordinates(p.data());
  return p;
}

Point Sub(const Point& iA, const Point& iB) { return {iA[0] - iB[0], iA[1] - iB[1], iA[2] - iB[2]}; }
Point Cross(const Point& iA, const Point& iB) {
  return {iA[1] * iB[2] - iA[2] * iB[1], iA[2] * iB[0] - iA[0] * iB[2], iA[0] * iB[1] - iA[1] * iB[0]};
}
double Dot(const Point& iA, const Point& iB) { return iA[0] * iB[0] + iA[1] * iB[1] + iA[2] * iB[2]; }

// The normal of the corner loop by the right-hand rule (corners 1, 2, 3).
Point RightHandNormal(const QorNepFace* iFace) {
  const Point a = Coordinates(iFace->GetVertex(1));
  const Point b = Coordinates(iFace->GetVertex(2));
  const Point c = Coordinates(iFace->GetVertex(3));
  return Cross(Sub(b, a), Sub(c, b));
}

Point Centroid(const QorNepFace* iFace) {
  Point sum = {0, 0, 0};
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    const Point p = Coordinates(iFace->GetVertex(k));
    for (int c = 0; c < 3; ++c) sum[c] += p[c] / iFace->GetNbEdges();
  }
  return sum;
}

void ExpectNear(const Point& iActual, const Point& iExpected, const std::string& iWhat) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(iActual[c], iExpected[c], 1e-12) << iWhat << " coordinate " << c;
}

// The cells of a sweep of n points and N steps by the numbering table.
struct Numbering {
  const QorNepMesh* _Mesh;
  int _N;  // steps
  int _n;  // points
  int _m;  // segments
  QorNepVertex* V(int iK, int iJ) const { return qortest::Vertices(_Mesh)[static_cast<std::size_t>(iK * _n + iJ - 1)]; }
  QorNepEdge* S(int iK, int iJ) const { return qortest::Edges(_Mesh)[static_cast<std::size_t>(iK * _m + iJ - 1)]; }
  QorNepEdge* L(int iK, int iJ) const {
    return qortest::Edges(_Mesh)[static_cast<std::size_t>((_N + 1) * _m + (iK - 1) * _n + iJ - 1)];
  }
  QorNepFace* F(int iK, int iJ) const {
    return qortest::Faces(_Mesh)[static_cast<std::size_t>((iK - 1) * _m + iJ - 1)];
  }
};

bool Joins(const QorNepEdge* iEdge, const QorNepVertex* iA, const QorNepVertex* iB) {
  return (iEdge->GetStartVertex() == iA && iEdge->GetEndVertex() == iB) ||
         (iEdge->GetStartVertex() == iB && iEdge->GetEndVertex() == iA);
}

// The operator's own mesh, reached through the mesh-editing object it was
// pointed at (valid while the operator lives).
struct Sweep {
  QorTavMeshTopoModifOperator* _Topo = QorTavCreateMeshTopoModifOperator(nullptr);
  SweepPtr _Operator{QorTavCreateExtrudeCreationOperator(_Topo)};
  ~Sweep() {
    _Operator.reset();
    _Topo->Release();
  }
  QorNepMesh* Mesh() const { return _Topo->GetMesh(); }
  QorTavExtrudeCreationOperator* operator->() const { return _Operator.get(); }
};

// ---------------------------------------------------------------------------
// The mesh and its references

TEST(SweepResultMesh, TheCallerOwnsTheReferenceGetResultMeshGives) {
  QorTavMeshTopoModifOperator* topo = QorTavCreateMeshTopoModifOperator(nullptr);
  ASSERT_NE(topo, nullptr);
  QorTavExtrudeCreationOperator* sweep = QorTavCreateExtrudeCreationOperator(topo);
  ASSERT_NE(sweep, nullptr);
  // The operator holds the mesh-editing object and has pointed it at a new
  // empty mesh of its own.
  EXPECT_EQ(topo->GetNbRef(), 2);
  QorNepMesh* own = topo->GetMesh();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetNbVertices(), 0);

  sweep->SetProfile(Profile({{0, 0, 0}, {1, 0, 0}}), Zeros(2), 0);
  ASSERT_EQ(sweep->Run(), QorNepDiag::Success);
  MeshPtr result(sweep->GetResultMesh());
  EXPECT_EQ(result.get(), own);
  delete sweep;
  EXPECT_EQ(topo->GetNbRef(), 1);
  // The mesh outlives the operator on the caller's reference alone; its
  // release at the end of the test is the last one (a leak or a double
  // release shows under the sanitizers).
  EXPECT_EQ(result->GetNbFaces(), 1);
  EXPECT_EQ(qortest::CheckMesh(result.get()), "");
  topo->Release();
}

TEST(SweepResultMesh, WithoutAnEditingObjectOrAProfile) {
  // A mesh-editing object is made for the operator; no profile builds an
  // empty mesh, which is still a result.
  SweepPtr sweep(QorTavCreateExtrudeCreationOperator(nullptr));
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(sweep->Run(), QorNepDiag::Success);
  MeshPtr result(sweep->GetResultMesh());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetNbVertices() + result->GetNbEdges() + result->GetNbFaces(), 0);
  // A mesh not taken dies with the operator (the sanitizers see a leak
  // otherwise).
  SweepPtr other(QorTavCreateExtrudeCreationOperator(nullptr));
  other->SetProfile(Profile({{0, 0, 0}, {1, 0, 0}}), Zeros(2), 0);
  EXPECT_EQ(other->Run(), QorNepDiag::Success);
}

// ---------------------------------------------------------------------------
// Numbering: the cells in creation order

TEST(SweepNumbering, CellsFollowTheNumberingTable) {
  // Sweeps along z of profiles in the plane z = 0 from offset 0 to 2, so
  // V(k, j) = Pj + (2 k / N) z. The face order is reversed when the profile
  // turns clockwise about z.
  struct Case {
    const char* name;
    std::vector<Point> points;
    bool closed;
    int steps;
    bool reversed;
    int euler;
  };
  const Case kCases[] = {
      {"one quad", {{0, 0, 0}, {1, 0, 0}}, false, 1, false, 1},
      {"open L turning left, 3 steps", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false, 3, false, 1},
      {"open L turning right, 2 steps", {{0, 0, 0}, {1, 0, 0}, {1, -1, 0}}, false, 2, true, 1},
      {"closed triangle counter-clockwise, 4 steps", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true, 4, false, 0},
      {"closed triangle clockwise, 1 step", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, true, 1, true, 0},
      {"closed square counter-clockwise, 2 steps", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true, 2, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Sweep sweep;
    const int n = static_cast<int>(c.points.size());
    const int m = c.closed ? n : n - 1;
    const int N = c.steps;
    sweep->SetProfile(Profile(c.points), Zeros(n), c.closed ? 1 : 0);
    sweep->SetDirection(QorMathVector(0, 0, 1));
    sweep->SetLimits(0.0, 2.0, 0.0);
    sweep->SetNbSteps(N);
    ASSERT_EQ(sweep->Run(), QorNepDiag::Success);
    const QorNepMesh* mesh = sweep.Mesh();
    EXPECT_EQ(qortest::CheckMesh(mesh, &c.euler), "");
    ASSERT_EQ(mesh->GetNbVertices(), (N + 1) * n);
    ASSERT_EQ(mesh->GetNbEdges(), (N + 1) * m + N * n);
    ASSERT_EQ(mesh->GetNbFaces(), N * m);

    const Numbering num{mesh, N, n, m};
    for (int k = 0; k <= N; ++k) {
      for (int j = 1; j <= n; ++j) {
        const Point& p = c.points[static_cast<std::size_t>(j - 1)];
        ExpectNear(Coordinates(num.V(k, j)), {p[0], p[1], 2.0 * k / N},
                   "V(" + std::to_string(k) + "," + std::to_string(j) + ")");
      }
      for (int j = 1; j <= m; ++j)
        EXPECT_TRUE(Joins(num.S(k, j), num.V(k, j), num.V(k, j < n ? j + 1 : 1))) << "S " << k << " " << j;
    }
    for (int k = 1; k <= N; ++k) {
      for (int j = 1; j <= n; ++j) EXPECT_TRUE(Joins(num.L(k, j), num.V(k - 1, j), num.V(k, j))) << "L " << k;
      for (int j = 1; j <= m; ++j) {
        const int next = j < n ? j + 1 : 1;
        const QorNepFace* face = num.F(k, j);
        ASSERT_EQ(face->GetNbEdges(), 4);
        const std::vector<QorNepEdge*> loop =
            c.reversed ? std::vector<QorNepEdge*>{num.S(k, j), num.L(k, next), num.S(k - 1, j), num.L(k, j)}
                       : std::vector<QorNepEdge*>{num.L(k, j), num.S(k - 1, j), num.L(k, next), num.S(k, j)};
        const std::vector<QorNepVertex*> corners =
            c.reversed ? std::vector<QorNepVertex*>{num.V(k, j), num.V(k, next), num.V(k - 1, next), num.V(k - 1, j)}
                       : std::vector<QorNepVertex*>{num.V(k, j), num.V(k - 1, j), num.V(k - 1, next), num.V(k, next)};
        for (int e = 1; e <= 4; ++e) {
          EXPECT_EQ(face->GetEdge(e), loop[static_cast<std::size_t>(e - 1)]) << "F " << k << " " << j << " edge " << e;
          EXPECT_EQ(face->GetVertex(e), corners[static_cast<std::size_t>(e - 1)]) << "F " << k << " " << j;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Sharpness, smoothing and weights

TEST(SweepSharpness, OneQuadStoresItsEntriesOnBorderEdges) {
  // Every edge of a single quad is a border edge and reads 999: what the
  // lists gave shows only in the stored value.
  struct Case {
    const char* name;
    std::vector<int> points;
    std::vector<int> segments;
    short storedSection;
    unsigned char smoothSection;
    short storedLongitudinal[2];
    unsigned char smoothLongitudinal[2];
  };
  const Case kCases[] = {
      {"no per-segment list: padded with 0", {0, 0}, {}, 0, 1, {0, 0}, {1, 1}},
      {"negative entries turn smoothing off", {7, -9}, {-12}, 12, 0, {7, 9}, {1, 0}},
      {"a longer per-segment list is kept", {999, 1}, {40, 50}, 40, 1, {999, 1}, {1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Sweep sweep;
    sweep->SetProfile(Profile({{0, 0, 0}, {1, 0, 0}}), Ints(c.points), 0);
    sweep->SetProfileEdgesSharpness(Ints(c.segments));
    ASSERT_EQ(sweep->Run(), QorNepDiag::Success);
    const Numbering num{sweep.Mesh(), 1, 2, 1};
    for (int k = 0; k <= 1; ++k) {
      EXPECT_EQ(num.S(k, 1)->GetSharpness(), 999);
      EXPECT_EQ(num.S(k, 1)->GetStoredSharpness(), c.storedSection);
      EXPECT_EQ(num.S(k, 1)->GetSmoothing(), c.smoothSection);
    }
    for (int j = 1; j <= 2; ++j) {
      EXPECT_EQ(num.L(1, j)->GetSharpness(), 999);
      EXPECT_EQ(num.L(1, j)->GetStoredSharpness(), c.storedLongitudinal[j - 1]);
      EXPECT_EQ(num.L(1, j)->GetSmoothing(), c.smoothLongitudinal[j - 1]);
    }
  }
}

TEST(SweepSharpness, TubeEdgesAndTheWeightPass) {
  // A closed triangle swept in 2 steps: the section edges of section 1 and
  // all longitudinal edges are inner edges. Point entries 3, -4, 0 and
  // segment entries 5, -7, 999 (the closing segment).
  //
  // At V(1, 1) the semi-sharp edges are S(1, 1) = 5 and L(1, 1), L(2, 1) =
  // 3: three of them, largest 5, weight 0.05. At V(1, 2): S(1, 1) = 5,
  // S(1, 2) = 7, L = 4 twice: weight 0.07. At V(1, 3) only S(1, 2) is
  // semi-sharp (S(1, 3) is 999, L smooth), and the outer sections have one
  // semi-sharp edge per vertex: those keep the kernel's weight 0.
  for (const bool autoWeight : {true, false}) {
    SCOPED_TRACE(autoWeight ? "automatic weights" : "no weight pass");
    Sweep sweep;
    sweep->SetProfile(Profile({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), Ints({3, -4, 0}), 1);
    sweep->SetProfileEdgesSharpness(Ints({5, -7, 999}));
    sweep->SetDirection(QorMathVector(0, 0, 1));
    sweep->SetLimits(0.0, 2.0, 0.0);
    sweep->SetNbSteps(2);
    sweep->SetAutoWeight(autoWeight);
    ASSERT_EQ(sweep->Run(), QorNepDiag::Success);
    const Numbering num{sweep.Mesh(), 2, 3, 3};

    const short segment[3] = {5, 7, 999};
    const unsigned char segmentSmooth[3] = {1, 0, 1};
    for (int k = 0; k <= 2; ++k) {
      for (int j = 1; j <= 3; ++j) {
        const QorNepEdge* edge = num.S(k, j);
        EXPECT_EQ(edge->GetStoredSharpness(), segment[j - 1]) << k << " " << j;
        EXPECT_EQ(edge->GetSharpness(), k == 1 ? segment[j - 1] : 999) << k << " " << j;
        EXPECT_EQ(edge->GetSmoothing(), segmentSmooth[j - 1]);
      }
    }
    const short point[3] = {3, 4, 0};
    const unsigned char pointSmooth[3] = {1, 0, 1};
    for (int k = 1; k <= 2; ++k) {
      for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(num.L(k, j)->GetSharpness(), point[j - 1]);
        EXPECT_EQ(num.L(k, j)->GetSmoothing(), pointSmooth[j - 1]);
      }
    }
    const double inner[3] = {0.05, 0.07, 0.0};
    for (int k = 0; k <= 2; ++k)
      for (int j = 1; j <= 3; ++j)
        EXPECT_DOUBLE_EQ(num.V(k, j)->GetWeight(), autoWeight && k == 1 ? inner[j - 1] : 0.0) << k << " " << j;
  }
}

// ---------------------------------------------------------------------------
// Where the sections go

TEST(SweepGeometry, LimitsScalesTwistAndAxisSigns) {
  // The profile (0,0,0), (1,0,0), (1,1,0) swept along z in 2 steps. The
  // derived frame is O = P1, u = x, w = y, so a point (x, y, 0) of the
  // profile has a = x, b = y; section k places it at
  // (s1 a', s2 b', offset_k) with (a', b') = scale_k (cos t a + sin t b,
  // cos t b - sin t a), t = twist_k.
  struct Case {
    const char* name;
    std::function<void(QorTavExtrudeCreationOperator&)> setup;
    double offsets[3];
    double scales[3];
    double twistDegrees[3];
    int signs[2];
    double along = 1.0;  // D = (0, 0, along): the offsets land at along * offset
  };
  const Case kCases[] = {
      {"defaults: from 0 to 0.01",
       [](QorTavExtrudeCreationOperator&) {},
       {0, 0.005, 0.01},
       {1, 1, 1},
       {0, 0, 0},
       {1, 1}},
      {"limits given backwards swap the scales and twists too",
       [](QorTavExtrudeCreationOperator& iSweep) {
         iSweep.SetScales(2.0, 3.0);
         iSweep.SetTwistAngles(0.0, 90.0);
         iSweep.SetLimits(5.0, 1.0, 0.0);
       },
       {1, 3, 5},
       {3, 2.5, 2},
       {90, 45, 0},
       {1, 1}},
      {"a length below the minimum sweeps the minimum",
       [](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetLimits(0.0, 0.0005, 0.01); },
       {0, 0.005, 0.01},
       {1, 1, 1},
       {0, 0, 0},
       {1, 1}},
      // D = (0, 0, 10), so that the steps of 0.0005 make edges of 0.005.
      {"a minimum below 0.001 sweeps 0.001",
       [](QorTavExtrudeCreationOperator& iSweep) {
         iSweep.SetDirection(QorMathVector(0, 0, 10));
         iSweep.SetLimits(2.0, 2.0, -5.0);
       },
       {2, 2.0005, 2.001},
       {1, 1, 1},
       {0, 0, 0},
       {1, 1},
       10.0},
      {"one twist of 370 turns every section by 10",
       [](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetTwistAngle(370.0); },
       {0, 0.005, 0.01},
       {1, 1, 1},
       {10, 10, 10},
       {1, 1}},
      {"one twist of -10 is 350",
       [](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetTwistAngle(-10.0); },
       {0, 0.005, 0.01},
       {1, 1, 1},
       {350, 350, 350},
       {1, 1}},
      {"one twist of -370 is 350",
       [](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetTwistAngle(-370.0); },
       {0, 0.005, 0.01},
       {1, 1, 1},
       {350, 350, 350},
       {1, 1}},
      {"two twists are taken as given",
       [](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetTwistAngles(-30.0, 400.0); },
       {0, 0.005, 0.01},
       {1, 1, 1},
       {-30, 185, 400},
       {1, 1}},
      {"scales interpolate; a non-positive one is ignored",
       [](QorTavExtrudeCreationOperator& iSweep) {
         iSweep.SetScale(2.0);
         iSweep.SetScale(0.0);
         iSweep.SetScales(1.0, -1.0);
         iSweep.SetScales(2.0, 4.0);
       },
       {0, 0.005, 0.01},
       {2, 3, 4},
       {0, 0, 0},
       {1, 1}},
      {"orientation mode 1 mirrors the first axis; 4 changes nothing",
       [](QorTavExtrudeCreationOperator& iSweep) {
         iSweep.SetOrientationMode(1);
         iSweep.SetOrientationMode(4);
       },
       {0, 0.005, 0.01},
       {1, 1, 1},
       {0, 0, 0},
       {-1, 1}},
      {"orientation mode 2 mirrors both",
       [](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetOrientationMode(2); },
       {0, 0.005, 0.01},
       {1, 1, 1},
       {0, 0, 0},
       {-1, -1}},
      {"orientation mode 3 mirrors the second",
       [](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetOrientationMode(3); },
       {0, 0.005, 0.01},
       {1, 1, 1},
       {0, 0, 0},
       {1, -1}},
      {"reversing an axis with false does nothing, with true mirrors it",
       [](QorTavExtrudeCreationOperator& iSweep) {
         iSweep.ReverseFirstAxis(false);
         iSweep.ReverseSecondAxis(true);
         iSweep.ReverseSecondAxis(false);
       },
       {0, 0.005, 0.01},
       {1, 1, 1},
       {0, 0, 0},
       {1, -1}},
      {"the signs apply after the twist",
       [](QorTavExtrudeCreationOperator& iSweep) {
         iSweep.SetTwistAngle(90.0);
         iSweep.ReverseFirstAxis(true);
       },
       {0, 0.005, 0.01},
       {1, 1, 1},
       {90, 90, 90},
       {-1, 1}},
  };
  const std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Sweep sweep;
    sweep->SetProfile(Profile(points), Zeros(3), 0);
    sweep->SetDirection(QorMathVector(0, 0, 1));
    sweep->SetNbSteps(2);
    c.setup(*sweep._Operator);
    ASSERT_EQ(sweep->Run(), QorNepDiag::Success);
    EXPECT_EQ(qortest::CheckMesh(sweep.Mesh()), "");
    const Numbering num{sweep.Mesh(), 2, 3, 2};
    for (int k = 0; k <= 2; ++k) {
      const double t = c.twistDegrees[k] * kPi / 180.0;
      for (int j = 1; j <= 3; ++j) {
        const double a = points[static_cast<std::size_t>(j - 1)][0];
        const double b = points[static_cast<std::size_t>(j - 1)][1];
        const double turnedA = c.scales[k] * (std::cos(t) * a + std::sin(t) * b);
        const double turnedB = c.scales[k] * (std::cos(t) * b - std::sin(t) * a);
        ExpectNear(Coordinates(num.V(k, j)), {c.signs[0] * turnedA, c.signs[1] * turnedB, c.along * c.offsets[k]},
                   "V(" + std::to_string(k) + "," + std::to_string(j) + ")");
      }
    }
  }
}

TEST(SweepGeometry, TheScalesReadBackAndTheStepsKeepTheirLastValidValue) {
  Sweep sweep;
  double start = 0.0, end = 0.0;
  sweep->GetScales(start, end);
  EXPECT_EQ(sweep->GetScale(), 1.0);
  EXPECT_EQ(end, 1.0);
  sweep->SetScales(2.0, 3.0);
  sweep->SetLimits(4.0, 1.0, 0.0);
  sweep->GetScales(start, end);
  EXPECT_EQ(start, 3.0);
  EXPECT_EQ(end, 2.0);
  EXPECT_EQ(sweep->GetScale(), 3.0);
  EXPECT_EQ(sweep->GetNbSteps(), 1);
  sweep->SetNbSteps(5);
  sweep->SetNbSteps(0);
  sweep->SetNbSteps(-2);
  EXPECT_EQ(sweep->GetNbSteps(), 5);
}

TEST(SweepGeometry, DirectionAndFrameAsGiven) {
  // Vertex position O + c D + a u + w b with Q = P - O, a = u.Q, b = w.Q,
  // c = D.Q + offset, computed by hand for each point.
  struct Case {
    const char* name;
    std::function<void(QorTavExtrudeCreationOperator&)> setup;
    std::vector<Point> points;
    std::vector<Point> section0;
    std::vector<Point> section1;
  };
  const Case kCases[] = {
      // D = (2, 0, 0); derived frame u = y, w = z. P3: a = 1, b = 1,
      // c = 2 * 0.5 + offset: its component 0.5 along x lands at 2 + 2
      // offset, four times 0.5 at offset 0.
      {"an unnormalised direction scales by its square along itself",
       [](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetDirection(QorMathVector(2, 0, 0)); },
       {{0, 0, 0}, {0, 1, 0}, {0.5, 1, 1}},
       {{0, 0, 0}, {0, 1, 0}, {2, 1, 1}},
       {{2, 0, 0}, {2, 1, 0}, {4, 1, 1}}},
      // Frame O = (1, 1, 1), u = y, w = z (given at lengths 2 and 3),
      // D = x: the profile (1, 1, 1), (1, 2, 1), (1, 2, 3) is placed as
      // itself at offset 0 plus the offset along x.
      {"a frame given by the caller is normalised",
       [](QorTavExtrudeCreationOperator& iSweep) {
         const double origin[3] = {1, 1, 1};
         iSweep.SetFrame(origin, QorMathDirection(0, 2, 0), QorMathDirection(0, 0, 3));
       },
       {{1, 1, 1}, {1, 2, 1}, {1, 2, 3}},
       {{1, 1, 1}, {1, 2, 1}, {1, 2, 3}},
       {{2, 1, 1}, {2, 2, 1}, {2, 2, 3}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Sweep sweep;
    sweep->SetProfile(Profile(c.points), Zeros(3), 0);
    sweep->SetLimits(0.0, 1.0, 0.0);
    c.setup(*sweep._Operator);
    ASSERT_EQ(sweep->Run(), QorNepDiag::Success);
    const Numbering num{sweep.Mesh(), 1, 3, 2};
    for (int j = 1; j <= 3; ++j) {
      ExpectNear(Coordinates(num.V(0, j)), c.section0[static_cast<std::size_t>(j - 1)], "section 0");
      ExpectNear(Coordinates(num.V(1, j)), c.section1[static_cast<std::size_t>(j - 1)], "section 1");
    }
  }
}

// ---------------------------------------------------------------------------
// Orientation

TEST(SweepOrientation, BothSidesOfTheVersionLevel) {
  // A closed unit square swept along z. Below the level every face keeps
  // the default loop, whose right-hand normal (P(j+1) - Pj) x z points out
  // of the tube exactly when the placed section turns counter-clockwise
  // about z: the profile's own turning, inverted by a single mirrored axis
  // (modes 1 and 3). At or above the level the loop is chosen so that it
  // always points out.
  const std::vector<Point> counterClockwise = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<Point> clockwise = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  const short constant = QorWekVersionLevel_OZU_REVOLVE_ORIENT;
  struct Case {
    const char* name;
    bool clockwise;
    unsigned int mode;
    short level;         // the operator's level
    short overrideWith;  // 0: the constant keeps its value
    bool above;
  };
  const Case kCases[] = {
      {"ccw, below", false, 0, static_cast<short>(constant - 1), 0, false},
      {"cw, below", true, 0, static_cast<short>(constant - 1), 0, false},
      {"ccw, at", false, 0, constant, 0, true},
      {"cw, at", true, 0, constant, 0, true},
      {"cw, default level", true, 0, 32767, 0, true},
      {"ccw mirrored, below", false, 1, static_cast<short>(constant - 1), 0, false},
      {"ccw mirrored, at", false, 1, constant, 0, true},
      {"cw mirrored twice, below", true, 2, 0, 0, false},
      {"cw mirrored twice, at", true, 2, constant, 0, true},
      {"cw mirrored, at", true, 3, constant, 0, true},
      {"cw, constant raised above the level", true, 0, 999, 1000, false},
      {"cw, constant raised to the level", true, 0, 1000, 1000, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QorWekVersionLevelOverride> raised;
    if (c.overrideWith)
      raised.reset(new QorWekVersionLevelOverride(QorWekVersionLevel_OZU_REVOLVE_ORIENT, c.overrideWith));
    Sweep sweep;
    sweep->SetVersionningLevel(c.level);
    sweep->SetProfile(Profile(c.clockwise ? clockwise : counterClockwise), Zeros(4), 1);
    sweep->SetDirection(QorMathVector(0, 0, 1));
    sweep->SetLimits(0.0, 1.0, 0.0);
    sweep->SetNbSteps(2);
    sweep->SetOrientationMode(c.mode);
    ASSERT_EQ(sweep->Run(), QorNepDiag::Success);
    const int euler = 0;
    EXPECT_EQ(qortest::CheckMesh(sweep.Mesh(), &euler), "");

    const bool mirrored = c.mode == 1 || c.mode == 3;
    const bool placedCounterClockwise = c.clockwise == mirrored;
    const bool outward = c.above || placedCounterClockwise;
    const bool reversed = c.above && !placedCounterClockwise;
    const Numbering num{sweep.Mesh(), 2, 4, 4};
    EXPECT_EQ(num.F(1, 1)->GetEdge(1), reversed ? num.S(1, 1) : num.L(1, 1));
    // The centre of the placed square, from its own vertices.
    Point centre = {0, 0, 0};
    for (int j = 1; j <= 4; ++j) {
      const Point p = Coordinates(num.V(0, j));
      centre[0] += p[0] / 4;
      centre[1] += p[1] / 4;
    }
    for (const QorNepFace* face : qortest::Faces(sweep.Mesh())) {
      Point away = Sub(Centroid(face), centre);
      away[2] = 0.0;
      EXPECT_EQ(Dot(RightHandNormal(face), away) > 0.0, outward);
    }
  }
}

TEST(SweepOrientation, TheTwistDecidesForAProfileInAPlaneThroughTheDirection) {
  // The profile (0,0,0), (0,1,0), (1,1,0) lies in the plane z = 0, which
  // holds D = x: its area vector about its centre (0.25, 0.75, 0) is
  // A = (0, 0, -0.5) and D.A = 0. With the frame u = y, w = z the frame
  // normal is F = x, and (F x A).(D x A) = 0.25 > 0, so a twist growing
  // from the start to the end reverses the faces. Before any frame exists
  // F is zero and nothing is reversed.
  struct Case {
    const char* name;
    bool frame;
    double twists[2];
    unsigned int mode;
    bool reversed;
  };
  const Case kCases[] = {
      {"growing twist", true, {0, 90}, 0, true},
      {"shrinking twist", true, {90, 0}, 0, false},
      {"no twist", true, {0, 0}, 0, false},
      {"growing twist, one axis mirrored", true, {0, 90}, 3, false},
      {"growing twist, no frame yet", false, {0, 90}, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Sweep sweep;
    sweep->SetProfile(Profile({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}), Zeros(3), 0);
    sweep->SetLimits(0.0, 5.0, 0.0);
    sweep->SetTwistAngles(c.twists[0], c.twists[1]);
    sweep->SetOrientationMode(c.mode);
    if (c.frame) {
      const double origin[3] = {0, 0, 0};
      sweep->SetFrame(origin, QorMathDirection(0, 1, 0), QorMathDirection(0, 0, 1));
    }
    ASSERT_EQ(sweep->Run(), QorNepDiag::Success);
    const Numbering num{sweep.Mesh(), 1, 3, 2};
    EXPECT_EQ(num.F(1, 1)->GetEdge(1), c.reversed ? num.S(1, 1) : num.L(1, 1));
    EXPECT_EQ(qortest::CheckMesh(sweep.Mesh()), "");
  }
}

// ---------------------------------------------------------------------------
// Refusals

TEST(SweepRefusals, BadParametersLeaveTheMeshEmpty) {
  const std::vector<Point> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  struct Case {
    const char* name;
    std::function<void(QorTavExtrudeCreationOperator&)> setup;
    QorNepDiag expected;
  };
  const Case kCases[] = {
      {"a one-point profile",
       [](QorTavExtrudeCreationOperator& iSweep) {
         iSweep.SetProfile(Profile({{0, 0, 0}}), Zeros(1), 0);
       },
       QorNepDiag::InvalidListSize},
      {"a closed two-point profile",
       [](QorTavExtrudeCreationOperator& iSweep) {
         iSweep.SetProfile(Profile({{0, 0, 0}, {1, 0, 0}}), Zeros(2), 1);
       },
       QorNepDiag::InvalidListSize},
      {"a per-point list one short",
       [&](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetProfile(Profile(square), Zeros(3), 1); },
       QorNepDiag::Failed},
      {"a per-point list one long",
       [&](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetProfile(Profile(square), Zeros(5), 1); },
       QorNepDiag::Failed},
      {"a direction of length 0.05",
       [&](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetDirection(QorMathVector(0.05, 0, 0)); },
       QorNepDiag::InvalidValue},
      {"a direction of length 0", [&](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetDirection(QorMathVector()); },
       QorNepDiag::InvalidValue},
      {"a direction that is not a number",
       [&](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetDirection(QorMathVector(kNaN, 1, 0)); },
       QorNepDiag::InvalidValue},
      {"a frame axis of length 0",
       [&](QorTavExtrudeCreationOperator& iSweep) {
         const double origin[3] = {0, 0, 0};
         iSweep.SetFrame(origin, QorMathDirection(), QorMathDirection(0, 1, 0));
       },
       QorNepDiag::InvalidValue},
      {"a frame without origin",
       [&](QorTavExtrudeCreationOperator& iSweep) {
         iSweep.SetFrame(nullptr, QorMathDirection(1, 0, 0), QorMathDirection(0, 1, 0));
       },
       QorNepDiag::NullArgument},
      {"an infinite limit",
       [&](QorTavExtrudeCreationOperator& iSweep) {
         iSweep.SetLimits(0.0, std::numeric_limits<double>::infinity(), 0.0);
       },
       QorNepDiag::InvalidValue},
      {"a twist that is not a number", [&](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetTwistAngles(kNaN, 0.0); },
       QorNepDiag::InvalidValue},
      {"more sections than a mesh can number",
       [&](QorTavExtrudeCreationOperator& iSweep) { iSweep.SetNbSteps(INT_MAX); }, QorNepDiag::InvalidValue},
      // 1 / 200000 apart: every edge along the sweep is shorter than the
      // check's 1e-3, refused before any cell is made.
      {"steps closer than the check accepts",
       [&](QorTavExtrudeCreationOperator& iSweep) {
         iSweep.SetLimits(0.0, 1.0, 0.0);
         iSweep.SetNbSteps(200000);
       },
       QorNepDiag::DegenerateGeometry},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Sweep sweep;
    sweep->SetProfile(Profile(square), Zeros(4), 1);
    c.setup(*sweep._Operator);
    EXPECT_EQ(sweep->Run(), c.expected);
    EXPECT_EQ(sweep->GetResultMesh(), nullptr);
    EXPECT_EQ(sweep.Mesh()->GetNbVertices() + sweep.Mesh()->GetNbEdges(), 0);
  }
  // A profile point that is not a number.
  Sweep sweep;
  sweep->SetProfile(Profile({{0, 0, 0}, {kNaN, 0, 0}}), Zeros(2), 0);
  EXPECT_EQ(sweep->Run(), QorNepDiag::InvalidValue);
  EXPECT_EQ(sweep.Mesh()->GetNbVertices(), 0);
}

using qortest::FailingEditor;

TEST(SweepRefusals, AFailingCreationEndsTheRun) {
  struct Case {
    const char* name;
    FailingEditor::Kind kind;
    int after;
    QorNepDiag expected;
  };
  const Case kCases[] = {
      {"a vertex of the second section", FailingEditor::Vertex, 3, QorNepDiag::NullObject},
      {"a section edge made without an edge", FailingEditor::EdgeWithoutEdge, 1, QorNepDiag::NullEdge},
      {"a longitudinal edge made without an edge", FailingEditor::EdgeWithoutEdge, 4, QorNepDiag::NullEdge},
      {"the second face", FailingEditor::Face, 1, QorNepDiag::NoFaceCreated},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FailingEditor* editor = new FailingEditor(c.kind, c.after);
    {
      SweepPtr sweep(QorTavCreateExtrudeCreationOperator(editor));
      sweep->SetProfile(Profile({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), Zeros(3), 0);
      EXPECT_EQ(sweep->Run(), c.expected);
      EXPECT_EQ(sweep->GetResultMesh(), nullptr);
    }
    editor->Release();
  }
}

}  // namespace
