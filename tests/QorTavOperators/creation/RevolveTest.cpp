// The revolve creation operator: the mesh it makes and who owns it, the
// cells in the order of its numbering table for whole and partial turns,
// the faces it remembers for minimisation, the caps, the axis frame and its
// dependence on the version level, the orientation of the faces on both
// sides of the level, sharpness and weights, and the refusals of bad
// parameters.
#include "QorTavRevolveCreationOperator.h"

#include "QorListValQorMathPoint.h"
#include "QorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorRawColl.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperatorImpl.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"
#include "QorWekVersionLevelOverride.h"
#include "QorWekVersionLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using qortest::MeshPtr;
using qortest::Point;

const double kPi = std::acos(-1.0);
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const short kBelow = static_cast<short>(QorWekVersionLevel_OZU_REVOLVE_ORIENT - 1);

using RevolvePtr = std::unique_ptr<QorTavRevolveCreationOperator>;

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

QorRawCollint Zeros(std::size_t iCount) { return Ints(std::vector<int>(iCount, 0)); }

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

// The right-handed turn of P by iDegrees about the unit axis iAxis through
// the origin (Rodrigues).
Point Turned(const Point& iP, const Point& iAxis, double iDegrees) {
  const double t = iDegrees * kPi / 180.0;
  const Point across = Cross(iAxis, iP);
  const double along = Dot(iAxis, iP) * (1.0 - std::cos(t));
  Point out;
  for (int c = 0; c < 3; ++c) out[c] = iP[c] * std::cos(t) + across[c] * std::sin(t) + iAxis[c] * along;
  return out;
}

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

bool Joins(const QorNepEdge* iEdge, const QorNepVertex* iA, const QorNepVertex* iB) {
  return (iEdge->GetStartVertex() == iA && iEdge->GetEndVertex() == iB) ||
         (iEdge->GetStartVertex() == iB && iEdge->GetEndVertex() == iA);
}

// The cells of a revolve of n points with sections 0..N by the numbering
// table; whole: section N is joined back to section 0.
struct Numbering {
  const QorNepMesh* _Mesh;
  int _N;
  int _n;
  int _m;
  bool _Whole;
  int NbCircumferential() const { return (_Whole ? _N + 1 : _N) * _n; }
  QorNepVertex* V(int iS, int iI) const { return qortest::Vertices(_Mesh)[static_cast<std::size_t>(iS * _n + iI - 1)]; }
  QorNepEdge* S(int iS, int iJ) const { return qortest::Edges(_Mesh)[static_cast<std::size_t>(iS * _m + iJ - 1)]; }
  QorNepEdge* C(int iS, int iI) const {
    return qortest::Edges(_Mesh)[static_cast<std::size_t>((_N + 1) * _m + (iS - 1) * _n + iI - 1)];
  }
  // Spoke to ring r of the cap whose spokes come iCapRank-th (0 or 1).
  QorNepEdge* K(int iCapRank, int iRing) const {
    const int perCap = _N / 2 + 1;
    return qortest::Edges(
        _Mesh)[static_cast<std::size_t>((_N + 1) * _m + NbCircumferential() + iCapRank * perCap + iRing / 2)];
  }
  QorNepFace* F(int iS, int iJ) const {
    return qortest::Faces(_Mesh)[static_cast<std::size_t>((iS - 1) * _m + iJ - 1)];
  }
  QorNepVertex* Centre(int iCapRank) const {
    return qortest::Vertices(_Mesh)[static_cast<std::size_t>((_N + 1) * _n + iCapRank)];
  }
};

// The operator's own mesh, reached through the mesh-editing object it was
// pointed at (valid while the operator lives).
struct Revolve {
  QorTavMeshTopoModifOperator* _Topo = QorTavCreateMeshTopoModifOperator(nullptr);
  RevolvePtr _Operator{QorTavCreateRevolveCreationOperator(_Topo)};
  ~Revolve() {
    _Operator.reset();
    _Topo->Release();
  }
  QorNepMesh* Mesh() const { return _Topo->GetMesh(); }
  QorTavRevolveCreationOperator* operator->() const { return _Operator.get(); }
  void AboutZ() {
    const double origin[3] = {0, 0, 0};
    const double z[3] = {0, 0, 1};
    _Operator->SetAxis(origin, z);
  }
};

// ---------------------------------------------------------------------------
// The mesh and its references

TEST(RevolveResultMesh, TheCallerOwnsTheReferenceGetResultMeshGives) {
  QorTavMeshTopoModifOperator* topo = QorTavCreateMeshTopoModifOperator(nullptr);
  ASSERT_NE(topo, nullptr);
  QorTavRevolveCreationOperator* revolve = QorTavCreateRevolveCreationOperator(topo);
  ASSERT_NE(revolve, nullptr);
  EXPECT_EQ(topo->GetNbRef(), 2);
  QorNepMesh* own = topo->GetMesh();
  ASSERT_NE(own, nullptr);
  revolve->SetProfile(Profile({{1, 0, 0}, {1, 1, 0}}), Zeros(2), 0);
  ASSERT_EQ(revolve->Run(), QorNepDiag::Success);
  MeshPtr result(revolve->GetResultMesh());
  EXPECT_EQ(result.get(), own);
  delete revolve;
  EXPECT_EQ(topo->GetNbRef(), 1);
  EXPECT_EQ(result->GetNbFaces(), 8);
  const int euler = 0;
  EXPECT_EQ(qortest::CheckMesh(result.get(), &euler), "");
  topo->Release();

  // Without a mesh-editing object one is made; a mesh not taken dies with
  // the operator.
  RevolvePtr other(QorTavCreateRevolveCreationOperator(nullptr));
  ASSERT_NE(other, nullptr);
  other->SetProfile(Profile({{1, 0, 0}, {1, 1, 0}}), Zeros(2), 0);
  EXPECT_EQ(other->Run(), QorNepDiag::Success);
}

// ---------------------------------------------------------------------------
// Numbering: whole and partial turns

TEST(RevolveNumbering, CellsFollowTheNumberingTable) {
  // About the default axis, the y axis through the origin (angle 0 towards
  // x): V(s, i) is Pi turned right-handedly about y by start + s step.
  struct Case {
    const char* name;
    std::vector<Point> points;
    bool closed;
    std::function<void(QorTavRevolveCreationOperator&)> setup;
    short level;
    bool whole;
    int N;
    double startDegrees;
    double stepDegrees;
    bool reversed;
    int euler;
  };
  const std::vector<Point> upward = {{1, 0, 0}, {1, 1, 0}};
  const std::vector<Point> bump = {{1, 0, 0}, {2, 1, 0}, {1, 2, 0}};
  const std::vector<Point> square = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}};
  auto none = [](QorTavRevolveCreationOperator&) {};
  const Case kCases[] = {
      // At the level the profile running along the axis at its outermost
      // point turns the faces round (see RevolveOrientation).
      {"defaults: a whole turn of 8", upward, false, none, 32767, true, 7, 0, 45, true, 0},
      {"defaults below the level", upward, false, none, kBelow, true, 7, 0, 45, false, 0},
      {"a downward profile at the level keeps the default loop",
       {{1, 1, 0}, {1, 0, 0}},
       false,
       none,
       32767,
       true,
       7,
       0,
       45,
       false,
       0},
      {"0 to 180: 9 sections, both ends open", bump, false,
       [](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetAngles(0, 180, 5); }, kBelow, false, 8, 0, 22.5, false,
       1},
      {"a closed square, whole turn", square, true, none, kBelow, true, 7, 0, 45, false, 0},
      {"350 to 10 starts at -10 and sweeps 20", upward, false,
       [](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetAngles(350, 10, 5); }, kBelow, false, 8, -10, 2.5,
       false, 1},
      {"30 to 30 sweeps less than a step: a whole turn from 30", upward, false,
       [](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetAngles(30, 30, 5); }, kBelow, true, 7, 30, 45, false,
       0},
      {"358 is within a step of a whole turn", upward, false,
       [](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetAngle(358); }, kBelow, true, 7, 0, 45, false, 0},
      {"354 is not", upward, false, [](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetAngle(354); }, kBelow,
       false, 8, 0, 44.25, false, 1},
      {"-90 to 90 starts at -90", upward, false,
       [](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetAngles(-90, 90, 5); }, kBelow, false, 8, -90, 22.5,
       false, 1},
      {"a step of 2 makes 3 degrees a partial turn", upward, false,
       [](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetAngles(0, 3, 2); }, kBelow, false, 8, 0, 0.375, false,
       1},
      {"a step of 0 is ignored: 3 degrees stay below the step of 5", upward, false,
       [](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetAngles(0, 3, 0); }, kBelow, true, 7, 0, 45, false, 0},
      {"3 sections are ignored, 6 are not", upward, false,
       [](QorTavRevolveCreationOperator& iRevolve) {
         iRevolve.SetNbSections(6);
         iRevolve.SetNbSections(3);
       },
       kBelow, true, 5, 0, 60, false, 0},
      {"a start of 90 turns the profile itself", bump, false,
       [](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetAngles(90, 180, 5); }, kBelow, false, 8, 90, 11.25,
       false, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Revolve revolve;
    const int n = static_cast<int>(c.points.size());
    const int m = c.closed ? n : n - 1;
    revolve->SetVersionningLevel(c.level);
    revolve->SetProfile(Profile(c.points), Zeros(c.points.size()), c.closed ? 1 : 0);
    c.setup(*revolve._Operator);
    ASSERT_EQ(revolve->Run(), QorNepDiag::Success);
    const QorNepMesh* mesh = revolve.Mesh();
    EXPECT_EQ(qortest::CheckMesh(mesh, &c.euler), "");
    const int sections = c.N + 1;
    const int strips = c.whole ? c.N + 1 : c.N;
    ASSERT_EQ(mesh->GetNbVertices(), sections * n);
    ASSERT_EQ(mesh->GetNbEdges(), sections * m + strips * n);
    ASSERT_EQ(mesh->GetNbFaces(), strips * m);

    const Numbering num{mesh, c.N, n, m, c.whole};
    for (int s = 0; s <= c.N; ++s) {
      for (int i = 1; i <= n; ++i)
        ExpectNear(Coordinates(num.V(s, i)),
                   Turned(c.points[static_cast<std::size_t>(i - 1)], {0, 1, 0}, c.startDegrees + s * c.stepDegrees),
                   "V(" + std::to_string(s) + "," + std::to_string(i) + ")");
      for (int j = 1; j <= m; ++j) EXPECT_TRUE(Joins(num.S(s, j), num.V(s, j), num.V(s, j < n ? j + 1 : 1)));
    }
    for (int s = 1; s <= strips; ++s) {
      const int to = s <= c.N ? s : 0;
      for (int i = 1; i <= n; ++i) EXPECT_TRUE(Joins(num.C(s, i), num.V(s - 1, i), num.V(to, i))) << "C " << s;
      for (int j = 1; j <= m; ++j) {
        const int next = j < n ? j + 1 : 1;
        const QorNepFace* face = num.F(s, j);
        ASSERT_EQ(face->GetNbEdges(), 4);
        const std::vector<QorNepEdge*> loop =
            c.reversed ? std::vector<QorNepEdge*>{num.S(s - 1, j), num.C(s, j), num.S(to, j), num.C(s, next)}
                       : std::vector<QorNepEdge*>{num.C(s, next), num.S(to, j), num.C(s, j), num.S(s - 1, j)};
        const std::vector<QorNepVertex*> corners =
            c.reversed ? std::vector<QorNepVertex*>{num.V(s - 1, next), num.V(s - 1, j), num.V(to, j), num.V(to, next)}
                       : std::vector<QorNepVertex*>{num.V(s - 1, next), num.V(to, next), num.V(to, j), num.V(s - 1, j)};
        for (int e = 1; e <= 4; ++e) {
          EXPECT_EQ(face->GetEdge(e), loop[static_cast<std::size_t>(e - 1)]) << "F " << s << " " << j << " edge " << e;
          EXPECT_EQ(face->GetVertex(e), corners[static_cast<std::size_t>(e - 1)]) << "F " << s << " " << j;
        }
      }
    }
  }
}

TEST(RevolveNumbering, MinimisationRemembersTheStripsBesideTheEndSections) {
  struct Case {
    const char* name;
    std::vector<Point> points;
    bool closed;
    bool partial;  // 0 to 180 instead of a whole turn
    bool minimise;
    std::vector<std::pair<int, int>> faces;  // (strip, segment)
  };
  const Case kCases[] = {
      {"partial turn: the first and the last strip",
       {{1, 0, 0}, {2, 1, 0}, {1, 2, 0}},
       false,
       true,
       true,
       {{1, 1}, {1, 2}, {8, 1}, {8, 2}}},
      {"whole turn: the first strip only", {{1, 0, 0}, {2, 1, 0}, {1, 2, 0}}, false, false, true, {{1, 1}, {1, 2}}},
      {"closed profile: not its closing quad",
       {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}},
       true,
       false,
       true,
       {{1, 1}, {1, 2}, {1, 3}}},
      {"minimisation off", {{1, 0, 0}, {2, 1, 0}, {1, 2, 0}}, false, true, false, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Revolve revolve;
    const int n = static_cast<int>(c.points.size());
    revolve->SetProfile(Profile(c.points), Zeros(c.points.size()), c.closed ? 1 : 0);
    if (c.partial) revolve->SetAngles(0, 180, 5);
    revolve->SetIsMinimisation(c.minimise ? 1 : 0);
    ASSERT_EQ(revolve->Run(), QorNepDiag::Success);
    const Numbering num{revolve.Mesh(), c.partial ? 8 : 7, n, c.closed ? n : n - 1, !c.partial};
    const QorRawCollint& tags = revolve->GetListNewFaceForMinimise();
    ASSERT_EQ(tags.Size(), static_cast<int>(c.faces.size()));
    for (std::size_t k = 0; k < c.faces.size(); ++k)
      EXPECT_EQ(static_cast<unsigned int>(tags[static_cast<int>(k) + 1]),
                num.F(c.faces[k].first, c.faces[k].second)->GetTag());
  }
}

// ---------------------------------------------------------------------------
// Caps

TEST(RevolveCaps, FansAroundTheAxis) {
  // The profile from (1,0,0) up to (1,0,1) about the z axis (or down, for
  // one case). Cap 1 closes the lower end around (0,0,0), cap 2 the upper
  // end around (0,0,1); each spoke joins its centre to every second
  // section from section 0 on. The cap faces agree with the side faces, so
  // they point out of the solid where the side faces do: from the level on,
  // and below it for the downward profile only (see RevolveOrientation).
  struct Case {
    const char* name;
    int caps;
    int sections;
    bool partial;  // 0 to 180
    bool downward;
    short level;
    int nbCentres;
    int euler;
  };
  const Case kCases[] = {
      {"both caps, whole turn of 8", 3, 8, false, false, 32767, 2, 2},
      {"both caps, whole turn of 8, below the level", 3, 8, false, false, kBelow, 2, 2},
      {"both caps, whole turn of 6", 3, 6, false, false, 32767, 2, 2},
      {"both caps, whole turn of 4: one quad each, no centre", 3, 4, false, false, 32767, 0, 2},
      {"both caps, whole turn of 4, below the level", 3, 4, false, false, kBelow, 0, 2},
      {"both caps, half turn", 3, 8, true, false, 32767, 2, 1},
      {"both caps, half turn, below the level", 3, 8, true, false, kBelow, 2, 1},
      {"lower cap only", 1, 8, false, false, 32767, 1, 1},
      {"upper cap only", 2, 8, false, false, 32767, 1, 1},
      {"lower cap of a downward profile", 1, 8, false, true, 32767, 1, 1},
      {"both caps of a downward profile below the level", 3, 8, false, true, kBelow, 2, 2},
      {"an odd number of sections makes no cap", 3, 5, false, false, 32767, 0, 0},
      {"caps 4 make no cap", 4, 8, false, false, 32767, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Revolve revolve;
    revolve->SetVersionningLevel(c.level);
    const std::vector<Point> points =
        c.downward ? std::vector<Point>{{1, 0, 1}, {1, 0, 0}} : std::vector<Point>{{1, 0, 0}, {1, 0, 1}};
    revolve->SetProfile(Profile(points), Zeros(2), 0);
    revolve.AboutZ();
    revolve->SetNbSections(c.sections);
    if (c.partial) revolve->SetAngles(0, 180, 5);
    revolve->SetCaps(c.caps);
    ASSERT_EQ(revolve->Run(), QorNepDiag::Success);
    const QorNepMesh* mesh = revolve.Mesh();
    EXPECT_EQ(qortest::CheckMesh(mesh, &c.euler), "");

    const bool whole = !c.partial;
    const int N = whole ? c.sections - 1 : c.sections;
    const int strips = whole ? N + 1 : N;
    const bool capsMade = c.caps >= 1 && c.caps <= 3 && c.sections % 2 == 0;
    const int nbCaps = !capsMade ? 0 : (c.caps == 3 ? 2 : 1);
    const bool single = whole && c.sections == 4;
    const int spokesPerCap = single ? 0 : N / 2 + 1;
    const int quadsPerCap = single ? 1 : (whole ? (N + 1) / 2 : N / 2);
    EXPECT_EQ(mesh->GetNbVertices(), (N + 1) * 2 + c.nbCentres);
    EXPECT_EQ(mesh->GetNbEdges(), (N + 1) + strips * 2 + nbCaps * spokesPerCap);
    EXPECT_EQ(mesh->GetNbFaces(), strips + nbCaps * quadsPerCap);

    const Numbering num{mesh, N, 2, 1, whole};
    // The lower end is profile point 1 going up, point 2 going down.
    const int lowerEnd = c.downward ? 2 : 1;
    const int upperEnd = 3 - lowerEnd;
    int rank = 0;
    int capFace = strips;
    const std::vector<QorNepFace*> faces = qortest::Faces(mesh);
    const bool outward = c.level >= QorWekVersionLevel_OZU_REVOLVE_ORIENT || c.downward;
    for (int cap = 1; cap <= 2 && capsMade; ++cap) {
      if (c.caps != 3 && c.caps != cap) continue;
      const int end = cap == 1 ? lowerEnd : upperEnd;
      const double height = cap == 1 ? 0.0 : 1.0;
      if (!single) {
        const QorNepVertex* centre = num.Centre(rank);
        ExpectNear(Coordinates(centre), {0, 0, height}, "centre");
        EXPECT_DOUBLE_EQ(centre->GetWeight(), 100.0);
        for (int r = 0; r <= N; r += 2) EXPECT_TRUE(Joins(num.K(rank, r), centre, num.V(r, end))) << "K " << r;
      }
      std::vector<std::set<QorNepEdge*>> expected;
      if (single) {
        expected.push_back({num.C(1, end), num.C(2, end), num.C(3, end), num.C(4, end)});
      } else {
        for (int b = 1; b <= N - 1; b += 2)
          expected.push_back({num.K(rank, b - 1), num.C(b, end), num.C(b + 1, end), num.K(rank, b + 1)});
        if (whole) expected.push_back({num.K(rank, N - 1), num.C(N, end), num.C(N + 1, end), num.K(rank, 0)});
      }
      ASSERT_EQ(static_cast<int>(expected.size()), quadsPerCap);
      for (const std::set<QorNepEdge*>& edges : expected) {
        const QorNepFace* face = faces[static_cast<std::size_t>(capFace++)];
        std::set<QorNepEdge*> actual;
        for (int e = 1; e <= face->GetNbEdges(); ++e) actual.insert(face->GetEdge(e));
        EXPECT_EQ(actual, edges);
        const double up = RightHandNormal(face)[2];
        EXPECT_EQ(up > 0.0, (cap == 2) == outward) << "cap " << cap;
      }
      ++rank;
    }
  }
}

TEST(RevolveCaps, EndsThatCannotBeToldApartAreRefusedBeforeBuilding) {
  // (1,0,0) and (1,1,0) about z: the same height and, with angle 0 towards
  // x, the same reference coordinate.
  struct Case {
    const char* name;
    std::vector<Point> points;
    int caps;
    int sections;
    QorNepDiag expected;
  };
  const std::vector<Point> level = {{1, 0, 0}, {1, 1, 0}};
  const Case kCases[] = {
      {"both caps", level, 3, 8, QorNepDiag::InvalidSubdivisionData},
      {"caps 4 make no cap but test the ends", level, 4, 8, QorNepDiag::InvalidSubdivisionData},
      {"one point", {{1, 0, 0}}, 1, 8, QorNepDiag::InvalidSubdivisionData},
      {"no point", {}, 2, 8, QorNepDiag::InvalidSubdivisionData},
      {"no caps for an odd number of sections, so no test", level, 3, 5, QorNepDiag::Success},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Revolve revolve;
    revolve->SetProfile(Profile(c.points), Zeros(c.points.size()), 0);
    revolve.AboutZ();
    revolve->SetNbSections(c.sections);
    revolve->SetCaps(c.caps);
    EXPECT_EQ(revolve->Run(), c.expected);
    if (c.expected != QorNepDiag::Success) {
      EXPECT_EQ(revolve.Mesh()->GetNbVertices(), 0);
    }
  }
}

// ---------------------------------------------------------------------------
// The axis frame

TEST(RevolveAxis, AngleZeroDependsOnTheLevelAtTheCall) {
  // The profile (0,2,0), (0,1,0) about z: both ends at height 0, so the
  // caps tell them apart by their reference coordinate. With angle 0
  // towards the first point (y) the first point is the upper end and the
  // lower cap fans to point 2; with angle 0 towards x (the canonical choice
  // for z) they cannot be told apart.
  struct Case {
    const char* name;
    std::function<void(QorTavRevolveCreationOperator&)> setup;
    QorNepDiag expected;
  };
  const double origin[3] = {0, 0, 0};
  const double z[3] = {0, 0, 1};
  const Case kCases[] = {
      {"SetAxis at the level: towards the first point",
       [&](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetAxis(origin, z); }, QorNepDiag::Success},
      {"SetAxis below the level: the canonical direction",
       [&](QorTavRevolveCreationOperator& iRevolve) {
         iRevolve.SetVersionningLevel(kBelow);
         iRevolve.SetAxis(origin, z);
       },
       QorNepDiag::InvalidSubdivisionData},
      {"the level after the call does not change the axis",
       [&](QorTavRevolveCreationOperator& iRevolve) {
         iRevolve.SetAxis(origin, z);
         iRevolve.SetVersionningLevel(kBelow);
       },
       QorNepDiag::Success},
      {"the constant raised above the level at the call",
       [&](QorTavRevolveCreationOperator& iRevolve) {
         QorWekVersionLevelOverride raised(QorWekVersionLevel_OZU_REVOLVE_ORIENT, 1000);
         iRevolve.SetVersionningLevel(999);
         iRevolve.SetAxis(origin, z);
       },
       QorNepDiag::InvalidSubdivisionData},
      {"a reference behind the first point is turned round",
       [&](QorTavRevolveCreationOperator& iRevolve) {
         const double behind[3] = {0, -1, 0};
         iRevolve.SetAxisWithReference(origin, z, behind);
       },
       QorNepDiag::Success},
      {"a reference square to the first point is kept",
       [&](QorTavRevolveCreationOperator& iRevolve) {
         const double x[3] = {1, 0, 0};
         iRevolve.SetAxisWithReference(origin, z, x);
       },
       QorNepDiag::InvalidSubdivisionData},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Revolve revolve;
    revolve->SetProfile(Profile({{0, 2, 0}, {0, 1, 0}}), Zeros(2), 0);
    c.setup(*revolve._Operator);
    revolve->SetCaps(3);
    ASSERT_EQ(revolve->Run(), c.expected);
    if (c.expected != QorNepDiag::Success) continue;
    const int euler = 2;
    EXPECT_EQ(qortest::CheckMesh(revolve.Mesh(), &euler), "");
    const Numbering num{revolve.Mesh(), 7, 2, 1, true};
    EXPECT_TRUE(Joins(num.K(0, 0), num.Centre(0), num.V(0, 2)));
    EXPECT_TRUE(Joins(num.K(1, 0), num.Centre(1), num.V(0, 1)));
  }
}

TEST(RevolveAxis, AReferenceAlongTheAxisFallsBackToTheCanonicalOne) {
  // About x with angle 0 asked along x itself: the frame is the one SetAxis
  // would build below the level (angle 0 towards y), and the copies turn
  // right-handedly about x.
  Revolve revolve;
  revolve->SetProfile(Profile({{0, 1, 0}, {1, 1, 0}}), Zeros(2), 0);
  const double origin[3] = {0, 0, 0};
  const double x[3] = {1, 0, 0};
  revolve->SetAxisWithReference(origin, x, x);
  revolve->SetNbSections(4);
  ASSERT_EQ(revolve->Run(), QorNepDiag::Success);
  const int euler = 0;
  EXPECT_EQ(qortest::CheckMesh(revolve.Mesh(), &euler), "");
  const Numbering num{revolve.Mesh(), 3, 2, 1, true};
  const std::vector<Point> points = {{0, 1, 0}, {1, 1, 0}};
  for (int s = 0; s <= 3; ++s)
    for (int i = 1; i <= 2; ++i)
      ExpectNear(Coordinates(num.V(s, i)), Turned(points[static_cast<std::size_t>(i - 1)], {1, 0, 0}, 90.0 * s),
                 "V(" + std::to_string(s) + "," + std::to_string(i) + ")");
}

// ---------------------------------------------------------------------------
// Orientation

TEST(RevolveOrientation, OutOfTheSolidFromTheLevelOn) {
  // Profiles in the half plane y = 0, x > 0, turned about z. A face points
  // out when its right-hand normal points away from a point inside the
  // solid (the solid an open profile bounds with its caps and the axis),
  // given as (x, z) in the profile's half plane and turned with the face.
  //
  // The default loop's normal is (P(j+1) - Pj) x (direction of turning),
  // the profile's tangent turned a quarter turn counter-clockwise in the
  // (x, z) half plane: out of the solid where the profile runs clockwise
  // round it in that half plane. Below the level it is always used.
  struct Case {
    const char* name;
    std::vector<Point> points;
    bool closed;
    double inside[2];
    bool outwardBelow;
  };
  const Case kCases[] = {
      {"upward segment", {{1, 0, 0}, {1, 0, 1}}, false, {0.5, 0.5}, false},
      {"downward segment", {{1, 0, 1}, {1, 0, 0}}, false, {0.5, 0.5}, true},
      {"arc bulging outwards, upwards", {{1, 0, -1}, {2, 0, 0}, {1, 0, 1}}, false, {0.5, 0.0}, false},
      {"arc bulging outwards, downwards", {{1, 0, 1}, {2, 0, 0}, {1, 0, -1}}, false, {0.5, 0.0}, true},
      // The outermost points are the first that is not flat and a flat
      // point before it.
      {"open square with flat top and bottom", {{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}}, false, {0.5, 0.5}, false},
      {"square cross-section one way", {{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}}, true, {1.5, 0.5}, false},
      {"square cross-section the other way", {{1, 0, 0}, {1, 0, 1}, {2, 0, 1}, {2, 0, 0}}, true, {1.5, 0.5}, true},
  };
  struct Level {
    const char* name;
    short level;
    short overrideWith;
    bool above;
  };
  const Level kLevels[] = {
      {"below", kBelow, 0, false},
      {"at", QorWekVersionLevel_OZU_REVOLVE_ORIENT, 0, true},
      {"default", 32767, 0, true},
      {"constant raised above the level", 999, 1000, false},
      {"constant raised to the level", 1000, 1000, true},
  };
  for (const Case& c : kCases) {
    for (const Level& l : kLevels) {
      SCOPED_TRACE(std::string(c.name) + ", " + l.name);
      std::unique_ptr<QorWekVersionLevelOverride> raised;
      if (l.overrideWith)
        raised.reset(new QorWekVersionLevelOverride(QorWekVersionLevel_OZU_REVOLVE_ORIENT, l.overrideWith));
      Revolve revolve;
      revolve->SetVersionningLevel(l.level);
      revolve->SetProfile(Profile(c.points), Zeros(c.points.size()), c.closed ? 1 : 0);
      revolve.AboutZ();
      ASSERT_EQ(revolve->Run(), QorNepDiag::Success);
      const int euler = 0;
      EXPECT_EQ(qortest::CheckMesh(revolve.Mesh(), &euler), "");
      const bool outward = l.above || c.outwardBelow;
      for (const QorNepFace* face : qortest::Faces(revolve.Mesh())) {
        const Point centroid = Centroid(face);
        const double angle = std::atan2(centroid[1], centroid[0]);
        const Point inside = {c.inside[0] * std::cos(angle), c.inside[0] * std::sin(angle), c.inside[1]};
        EXPECT_EQ(Dot(RightHandNormal(face), Sub(centroid, inside)) > 0.0, outward) << "face " << face->GetTag();
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Sharpness and weights

TEST(RevolveSharpness, EdgesAndTheWeightPass) {
  // Three points from (1,0,0) up to (1,0,2) about z, a whole turn of 8 with
  // both caps, so every edge is an inner edge. Point entries 5, -20, 999,
  // segment entries 30, -40, spokes 15 (lower cap, at point 1) and -25
  // (upper cap, at point 3).
  //
  // Semi-sharp edges at V(s, 1): S(s, 1) = 30, C = 5 twice, and a spoke of
  // 15 on even sections: weight 0.30. At V(s, 2): 30, 40, 20, 20: 0.40. At
  // V(s, 3): S(s, 2) = 40 and a spoke of 25 at most (the circumferential
  // edges are 999): unchanged. The centres have 4 spokes each: 0.15 and
  // 0.25 in place of the 100 they are made with.
  for (const bool autoWeight : {true, false}) {
    SCOPED_TRACE(autoWeight ? "automatic weights" : "no weight pass");
    Revolve revolve;
    revolve->SetProfile(Profile({{1, 0, 0}, {1, 0, 1}, {1, 0, 2}}), Ints({5, -20, 999}), 0);
    revolve.AboutZ();
    revolve->SetCaps(3);
    revolve->SetProfileEdgesSharpness(Ints({30, -40}), 15, -25);
    revolve->SetAutoWeight(autoWeight);
    ASSERT_EQ(revolve->Run(), QorNepDiag::Success);
    const int euler = 2;
    EXPECT_EQ(qortest::CheckMesh(revolve.Mesh(), &euler), "");
    const Numbering num{revolve.Mesh(), 7, 3, 2, true};

    for (int s = 0; s <= 7; ++s) {
      EXPECT_EQ(num.S(s, 1)->GetSharpness(), 30);
      EXPECT_EQ(num.S(s, 1)->GetSmoothing(), 1);
      EXPECT_EQ(num.S(s, 2)->GetSharpness(), 40);
      EXPECT_EQ(num.S(s, 2)->GetSmoothing(), 0);
    }
    const short point[3] = {5, 20, 999};
    const unsigned char pointSmooth[3] = {1, 0, 1};
    for (int s = 1; s <= 8; ++s) {
      for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(num.C(s, i)->GetSharpness(), point[i - 1]) << s << " " << i;
        EXPECT_EQ(num.C(s, i)->GetSmoothing(), pointSmooth[i - 1]);
      }
    }
    for (int r = 0; r <= 6; r += 2) {
      EXPECT_EQ(num.K(0, r)->GetSharpness(), 15);
      EXPECT_EQ(num.K(0, r)->GetSmoothing(), 1);
      EXPECT_EQ(num.K(1, r)->GetSharpness(), 25);
      EXPECT_EQ(num.K(1, r)->GetSmoothing(), 0);
    }
    const double expected[3] = {0.30, 0.40, 0.0};
    for (int s = 0; s <= 7; ++s)
      for (int i = 1; i <= 3; ++i)
        EXPECT_DOUBLE_EQ(num.V(s, i)->GetWeight(), autoWeight ? expected[i - 1] : 0.0) << s << " " << i;
    EXPECT_DOUBLE_EQ(num.Centre(0)->GetWeight(), autoWeight ? 0.15 : 100.0);
    EXPECT_DOUBLE_EQ(num.Centre(1)->GetWeight(), autoWeight ? 0.25 : 100.0);
  }
}

TEST(RevolveSharpness, TheWeightPassIsSetEdgeWeightOnEverySemiSharpEdge) {
  // The pass gives the weights that SetEdgeWeight(edge, +-sharpness, 1)
  // gives when called on every semi-sharp edge in list order: run without
  // the pass, then with those calls, the vertices must carry the weights
  // of a run with the pass. Mixed entries: smooth, semi-sharp of both
  // signs, fully sharp and beyond 998.
  struct Case {
    const char* name;
    std::vector<int> points;
    std::vector<int> segments;
    int caps[2];
    int sections;
  };
  const Case kCases[] = {
      {"semi-sharp everywhere", {50, -30, 70, 20, 10}, {20, 80, -60, 45}, {70, -10}, 8},
      {"mixed", {0, 999, -70, 1500, 5}, {999, -60, 0, 998}, {40, 0}, 6},
      {"many spokes around each centre", {30, 30, 30, 30, 30}, {10, 10, 10, 10}, {90, 95}, 16},
      {"vertices with two semi-sharp edges", {0, 50, 0, -20, 0}, {0, 0, 30, 0}, {0, 999}, 8},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Revolve withPass;
    Revolve withCalls;
    for (Revolve* revolve : {&withPass, &withCalls}) {
      (*revolve)->SetProfile(Profile({{1, 0, 0}, {2, 0, 1}, {2, 0, 2}, {1.5, 0, 3}, {1, 0, 4}}), Ints(c.points), 0);
      revolve->AboutZ();
      (*revolve)->SetNbSections(c.sections);
      (*revolve)->SetCaps(3);
      (*revolve)->SetProfileEdgesSharpness(Ints(c.segments), c.caps[0], c.caps[1]);
      (*revolve)->SetAutoWeight(revolve == &withPass);
      ASSERT_EQ((*revolve)->Run(), QorNepDiag::Success);
    }
    for (QorNepEdge* edge : qortest::Edges(withCalls.Mesh())) {
      const int sharpness = static_cast<unsigned short>(edge->GetSharpness());
      if (sharpness < 1 || sharpness > 998) continue;
      ASSERT_EQ(SetEdgeWeight(edge, edge->GetSmoothing() ? sharpness : -sharpness, 1), QorNepDiag::Success);
    }
    const std::vector<QorNepVertex*> expected = qortest::Vertices(withCalls.Mesh());
    const std::vector<QorNepVertex*> actual = qortest::Vertices(withPass.Mesh());
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k)
      EXPECT_EQ(actual[k]->GetWeight(), expected[k]->GetWeight()) << "vertex " << k;
  }
}

// ---------------------------------------------------------------------------
// Refusals

TEST(RevolveRefusals, BadParametersLeaveTheMeshEmpty) {
  const std::vector<Point> bump = {{1, 0, 0}, {2, 1, 0}, {1, 2, 0}};
  struct Case {
    const char* name;
    std::function<void(QorTavRevolveCreationOperator&)> setup;
    QorNepDiag expected;
  };
  const double origin[3] = {0, 0, 0};
  const Case kCases[] = {
      {"a per-point list one short",
       [&](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetProfile(Profile(bump), Zeros(2), 0); },
       QorNepDiag::Failed},
      {"no per-point list",
       [&](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetProfile(Profile(bump), Zeros(0), 0); },
       QorNepDiag::Failed},
      {"a closed profile of two points",
       [&](QorTavRevolveCreationOperator& iRevolve) {
         iRevolve.SetProfile(Profile({{1, 0, 0}, {2, 0, 0}}), Zeros(2), 1);
       },
       QorNepDiag::InvalidListSize},
      {"a closed profile of one point",
       [&](QorTavRevolveCreationOperator& iRevolve) {
         iRevolve.SetProfile(Profile({{1, 0, 0}}), Zeros(1), 1);
       },
       QorNepDiag::InvalidListSize},
      {"an axis direction of length 0",
       [&](QorTavRevolveCreationOperator& iRevolve) {
         const double zero[3] = {0, 0, 0};
         iRevolve.SetAxis(origin, zero);
       },
       QorNepDiag::InvalidValue},
      {"an axis direction of length 0.05",
       [&](QorTavRevolveCreationOperator& iRevolve) {
         const double small[3] = {0, 0.05, 0};
         iRevolve.SetAxis(origin, small);
       },
       QorNepDiag::InvalidValue},
      {"an axis without origin",
       [&](QorTavRevolveCreationOperator& iRevolve) {
         const double y[3] = {0, 1, 0};
         iRevolve.SetAxis(nullptr, y);
       },
       QorNepDiag::NullArgument},
      {"an axis without reference",
       [&](QorTavRevolveCreationOperator& iRevolve) {
         const double y[3] = {0, 1, 0};
         iRevolve.SetAxisWithReference(origin, y, nullptr);
       },
       QorNepDiag::NullArgument},
      {"a point that is not a number",
       [&](QorTavRevolveCreationOperator& iRevolve) {
         iRevolve.SetProfile(Profile({{1, 0, 0}, {kNaN, 1, 0}}), Zeros(2), 0);
       },
       QorNepDiag::InvalidValue},
      {"an angle that is not a number",
       [&](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetAngles(kNaN, 10, 5); }, QorNepDiag::InvalidValue},
      {"more sections than a mesh can number",
       [&](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetNbSections(INT_MAX); }, QorNepDiag::InvalidValue},
      // A whole turn in 200000 sections moves the profile point nearest the
      // axis (radius 1) by 2 sin(pi / 200000) < 1e-3 from one section to the
      // next: refused before any cell is made.
      {"sections closer than the check accepts",
       [&](QorTavRevolveCreationOperator& iRevolve) { iRevolve.SetNbSections(200000); },
       QorNepDiag::DegenerateGeometry},
      // The same over a sweep of 1e-9 degrees, which the step makes a whole
      // turn.
      {"a tiny sweep in many sections",
       [&](QorTavRevolveCreationOperator& iRevolve) {
         iRevolve.SetAngles(0.0, 1e-9, 5.0);
         iRevolve.SetNbSections(200000);
       },
       QorNepDiag::DegenerateGeometry},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Revolve revolve;
    revolve->SetProfile(Profile(bump), Zeros(3), 0);
    c.setup(*revolve._Operator);
    EXPECT_EQ(revolve->Run(), c.expected);
    EXPECT_EQ(revolve->GetResultMesh(), nullptr);
    EXPECT_EQ(revolve.Mesh()->GetNbVertices() + revolve.Mesh()->GetNbEdges(), 0);
  }
  // A per-point list longer than the profile is read as far as it goes.
  Revolve revolve;
  revolve->SetProfile(Profile(bump), Ints({1, 2, 3, 4}), 0);
  EXPECT_EQ(revolve->Run(), QorNepDiag::Success);
  EXPECT_EQ(revolve.Mesh()->GetNbFaces(), 16);
}

using qortest::FailingEditor;

TEST(RevolveRefusals, AFailingCreationEndsTheRun) {
  // An open profile of 2 points, whole turn of 4 sections with both caps:
  // edges are made in the order profile (1), copies (3), circumferential
  // (8); faces in the order sides (4), caps (2).
  struct Case {
    const char* name;
    FailingEditor::Kind kind;
    int after;
    QorNepDiag expected;
  };
  const Case kCases[] = {
      {"the profile's own edge", FailingEditor::EdgeWithoutEdge, 0, QorNepDiag::NullEdge},
      {"a copy's section edge", FailingEditor::EdgeWithoutEdge, 2, QorNepDiag::NullEdge},
      {"a circumferential edge", FailingEditor::EdgeWithoutEdge, 6, QorNepDiag::NullEdge},
      {"a side face", FailingEditor::Face, 1, QorNepDiag::NoFaceCreated},
      {"a cap face", FailingEditor::Face, 5, QorNepDiag::NoFaceCreated},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FailingEditor* editor = new FailingEditor(c.kind, c.after);
    {
      RevolvePtr revolve(QorTavCreateRevolveCreationOperator(editor));
      revolve->SetProfile(Profile({{1, 0, 0}, {1, 0, 1}}), Zeros(2), 0);
      const double origin[3] = {0, 0, 0};
      const double z[3] = {0, 0, 1};
      revolve->SetAxis(origin, z);
      revolve->SetNbSections(4);
      revolve->SetCaps(3);
      EXPECT_EQ(revolve->Run(), c.expected);
      EXPECT_EQ(revolve->GetResultMesh(), nullptr);
    }
    editor->Release();
  }
}

}  // namespace
