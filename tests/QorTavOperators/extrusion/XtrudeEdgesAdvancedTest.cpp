// The advanced extrusion of border chains: each chain is swept in equal
// sectors along S cos(angle) + d sin(angle), where d is the draft direction
// and S the side direction at the vertex, perpendicular to d and to the
// chain: the bisector of the two edges at an inner vertex, the normal of
// the edge at an end. One ring of quads per sector.
//
// Side: when the border vectors are perpendicular to d (a flat outline with
// d along its normal), S points away from the faces; when they lean along
// d, S points towards the chain's centroid. The draft direction is reversed
// when most border vectors point against it.
//
// Counts: a closed chain of n edges makes n vertices, n rails, n ring edges
// and n quads per sector; an open one n + 1, n + 1, n and n.
#include "QorTestShapes.h"
#include "XtrudeEdgesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace xtrudetest;

namespace {

const double kPi = std::acos(-1.0);

// The eight border points of a 2 x 2 grid and the outward side direction
// at each: along the outward normal of its side, along the diagonal at a
// corner.
struct BorderPoint {
  Point _P;
  Point _Side;
};
std::vector<BorderPoint> SquareOutline() {
  const double r = std::sqrt(0.5);
  return {{{0, 0, 0}, {-r, -r, 0}}, {{1, 0, 0}, {0, -1, 0}}, {{2, 0, 0}, {r, -r, 0}}, {{2, 1, 0}, {1, 0, 0}},
          {{2, 2, 0}, {r, r, 0}},   {{1, 2, 0}, {0, 1, 0}},  {{0, 2, 0}, {-r, r, 0}}, {{0, 1, 0}, {-1, 0, 0}}};
}

struct SweepCase {
  const char* _Name;
  Point _Draft;
  double _Angle;
  int _Sectors;
  double _Length;
};
const SweepCase kSweepCases[] = {
    {"angle 0, one sector: sideways, away from the faces", {0, 0, 1}, 0, 1, 1.0},
    {"angle 90: along the draft direction", {0, 0, 1}, 90, 1, 1.0},
    {"two sectors", {0, 0, 1}, 0, 2, 1.0},
    {"three sectors at 45 degrees", {0, 0, 1}, 45, 3, 1.5},
    {"four sectors of a quarter each", {0, 0, 1}, 0, 4, 2.0},
    {"five sectors", {0, 0, 1}, 60, 5, 1.0},
    {"six sectors", {0, 0, 1}, 120, 6, 1.0},
    {"seven sectors", {0, 0, 1}, 10, 7, 1.0},
    {"eight sectors", {0, 0, 1}, 90, 8, 2.0},
    {"a draft direction downwards keeps the side, tilts down", {0, 0, -1}, 30, 1, 1.0},
    {"a draft direction downwards at 90 degrees", {0, 0, -1}, 90, 2, 1.0},
};

// The closed outline of a flat 2 x 2 grid: ring j of N stands at
// P + (j / N) length (S cos(angle) + d sin(angle)).
TEST(XtrudeEdgesAdvanced, SquareOutlineIsSweptInSectors) {
  for (const SweepCase& c : kSweepCases) {
    SCOPED_TRACE(c._Name);
    Host host(qortest::MakeGrid(2, 2));
    const Counts before = CountsOf(host.Mesh());
    const std::vector<QorNepFace*> oldFaces = qortest::Faces(host.Mesh());
    ParameterPtr parameter(new QorTavXtrudeNEdgesParameter(GridBorder(host.Mesh(), 2, 2)));
    parameter->SetAdvancedMode();
    ASSERT_EQ(QorNepDiag::Success, parameter->SetDraftDirection(QorMathDirection(c._Draft[0], c._Draft[1], c._Draft[2])));
    parameter->SetAngle(c._Angle);
    parameter->SetNbSectors(c._Sectors);
    ASSERT_EQ(QorNepDiag::Success, parameter->SetLength(c._Length));
    OperatorPtr op = host.MakeOperator();
    op->AddParameter(parameter.get());
    const Outcome outcome = RunCaptured(*op);
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._KernelTrace;
    EXPECT_EQ("", CheckAfterRun(host, 1));
    const int n = c._Sectors;
    EXPECT_EQ((before + Counts{8 * n, 16 * n, 8 * n}), CountsOf(host.Mesh()));
    EXPECT_EQ(FacesNotIn(host.Mesh(), oldFaces), NewFaces(*parameter));

    const double a = c._Angle * kPi / 180;
    for (const BorderPoint& b : SquareOutline())
      for (int j = 1; j <= n; ++j) {
        const double f = c._Length * j / n;
        Point q;
        for (int k = 0; k < 3; ++k)
          q[static_cast<std::size_t>(k)] = b._P[static_cast<std::size_t>(k)] +
                                           f * (std::cos(a) * b._Side[static_cast<std::size_t>(k)] +
                                                std::sin(a) * c._Draft[static_cast<std::size_t>(k)]);
        EXPECT_NE(nullptr, VertexAt(host.Mesh(), q)) << "ring " << j << ": nothing at " << Text(q);
      }
    // The draft direction was perpendicular to every border vector: no vote
    // reversed it.
    QorMathDirection draft;
    parameter->GetDraftDirection(draft);
    EXPECT_TRUE(Near(c._Draft, {draft.X(), draft.Y(), draft.Z()}));
  }
}

// An open chain: its ends go along the normal of their edge.
TEST(XtrudeEdgesAdvanced, OpenBorderSweepsItsEndsAlongTheirEdgeNormals) {
  for (const int sectors : {1, 2}) {
    SCOPED_TRACE(std::to_string(sectors) + " sectors");
    Host host(qortest::MakeGrid(3, 2));
    const Counts before = CountsOf(host.Mesh());
    ParameterPtr parameter(new QorTavXtrudeNEdgesParameter(GridPath(host.Mesh(), {{3, 0}, {0, 0}})));
    parameter->SetAdvancedMode();
    parameter->SetDraftDirection(QorMathDirection(0, 0, 1));
    parameter->SetAngle(45);
    parameter->SetNbSectors(sectors);
    parameter->SetLength(2.0);
    OperatorPtr op = host.MakeOperator();
    op->AddParameter(parameter.get());
    ASSERT_EQ(QorNepDiag::Success, RunCaptured(*op)._Diag);
    EXPECT_EQ("", CheckAfterRun(host, 1));
    EXPECT_EQ((before + Counts{4 * sectors, 7 * sectors, 3 * sectors}), CountsOf(host.Mesh()));
    const double r = std::sqrt(0.5);
    for (int j = 1; j <= sectors; ++j)
      for (int i = 0; i <= 3; ++i) {
        const double f = 2.0 * j / sectors;
        const Point q = {double(i), -f * r, f * r};
        EXPECT_NE(nullptr, VertexAt(host.Mesh(), q)) << Text(q);
      }
  }
}

// The rims of a band lean along the axis: a draft direction given against
// them is reversed by the run, and the side directions point towards the
// rim's centre.
struct RimCase {
  const char* _Name;
  int _Row;
  Point _Given;
  Point _Reversed;
  double _Angle;
  double _Radius;  // of the new ring
  double _Z;
};
const RimCase kRimCases[] = {
    {"top rim, given downwards, at 90 degrees", 1, {0, 0, -1}, {0, 0, 1}, 90, 1.0, 1.25},
    {"top rim, given downwards, at 0 degrees", 1, {0, 0, -1}, {0, 0, 1}, 0, 0.75, 1.0},
    {"bottom rim, given upwards, at 90 degrees", 0, {0, 0, 1}, {0, 0, -1}, 90, 1.0, -0.25},
    {"bottom rim, given upwards, at 180 degrees", 0, {0, 0, 1}, {0, 0, -1}, 180, 1.25, 0.0},
};

TEST(XtrudeEdgesAdvanced, DraftDirectionAgainstTheRimIsReversed) {
  for (const RimCase& c : kRimCases) {
    SCOPED_TRACE(c._Name);
    Host host(qortest::MakeBand(8));
    ParameterPtr parameter(new QorTavXtrudeNEdgesParameter(BandRim(host.Mesh(), 8, c._Row, 0, 8)));
    parameter->SetAdvancedMode();
    parameter->SetDraftDirection(QorMathDirection(c._Given[0], c._Given[1], c._Given[2]));
    parameter->SetAngle(c._Angle);
    parameter->SetLength(0.25);
    OperatorPtr op = host.MakeOperator();
    op->AddParameter(parameter.get());
    const Outcome outcome = RunCaptured(*op);
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._KernelTrace;
    EXPECT_EQ("", CheckAfterRun(host, 0));
    QorMathDirection draft;
    parameter->GetDraftDirection(draft);
    EXPECT_TRUE(Near(c._Reversed, {draft.X(), draft.Y(), draft.Z()}));
    for (int i = 0; i < 8; ++i) {
      const double a = 2 * kPi * i / 8;
      const Point q = {c._Radius * std::cos(a), c._Radius * std::sin(a), c._Z};
      EXPECT_NE(nullptr, VertexAt(host.Mesh(), q)) << Text(q);
    }
  }
}

// The rims of a flat band (an annulus) with its normal as draft direction:
// at angle 0 the outer rim grows outwards and the inner one inwards, every
// vertex along its radius (the bisector of a regular polygon's corner).
TEST(XtrudeEdgesAdvanced, RimsOfAFlatBandGrowAlongTheirRadii) {
  for (const bool outer : {true, false}) {
    SCOPED_TRACE(outer ? "outer rim" : "inner rim");
    Host host(qortest::MakeFlatRing(1.0));
    ASSERT_NE(nullptr, host.Mesh());
    double extreme = outer ? 0.0 : 1e9;
    for (const QorNepVertex* v : qortest::Vertices(host.Mesh())) {
      const double r = std::hypot(Coordinates(v)[0], Coordinates(v)[1]);
      extreme = outer ? std::max(extreme, r) : std::min(extreme, r);
    }
    QorListPtrQorNepEdge rim;
    std::vector<Point> expected;
    for (QorNepEdge* e : qortest::Edges(host.Mesh())) {
      const Point a = Coordinates(e->GetStartVertex()), b = Coordinates(e->GetEndVertex());
      if (e->GetSecondFace() || std::fabs(std::hypot(a[0], a[1]) - extreme) > 1e-9 ||
          std::fabs(std::hypot(b[0], b[1]) - extreme) > 1e-9)
        continue;
      rim.Append(e);
      const double scale = (extreme + (outer ? 0.25 : -0.25)) / extreme;
      expected.push_back({a[0] * scale, a[1] * scale, 0});
    }
    ASSERT_EQ(8, rim.Size());
    const Counts before = CountsOf(host.Mesh());
    const int euler = qortest::EulerCharacteristic(host.Mesh());
    ParameterPtr parameter(new QorTavXtrudeNEdgesParameter(rim));
    parameter->SetAdvancedMode();
    parameter->SetDraftDirection(QorMathDirection(0, 0, 1));
    parameter->SetAngle(0);
    parameter->SetLength(0.25);
    OperatorPtr op = host.MakeOperator();
    op->AddParameter(parameter.get());
    const Outcome outcome = RunCaptured(*op);
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._KernelTrace;
    EXPECT_EQ("", CheckAfterRun(host, euler));
    EXPECT_EQ((before + Counts{8, 16, 8}), CountsOf(host.Mesh()));
    for (const Point& q : expected) EXPECT_NE(nullptr, VertexAt(host.Mesh(), q)) << Text(q);
  }
}

// Nothing set: the length is the mean edge length rounded (1), the draft
// direction the normal of the outline's plane, the angle 0; they stay in
// the parameter.
TEST(XtrudeEdgesAdvanced, DefaultsComeFromTheEdges) {
  Host host(qortest::MakeGrid(2, 2));
  ParameterPtr parameter(new QorTavXtrudeNEdgesParameter(GridBorder(host.Mesh(), 2, 2)));
  parameter->SetAdvancedMode();
  OperatorPtr op = host.MakeOperator();
  op->AddParameter(parameter.get());
  const Outcome outcome = RunCaptured(*op);
  ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._KernelTrace;
  EXPECT_EQ("", CheckAfterRun(host, 1));
  for (const BorderPoint& b : SquareOutline()) {
    const Point q = {b._P[0] + b._Side[0], b._P[1] + b._Side[1], 0};
    EXPECT_NE(nullptr, VertexAt(host.Mesh(), q)) << Text(q);
  }
  double length = 0, angle = -1;
  QorMathDirection draft;
  parameter->GetLength(length);
  parameter->GetAngle(angle);
  parameter->GetDraftDirection(draft);
  EXPECT_EQ(1.0, length);
  EXPECT_EQ(0.0, angle);
  EXPECT_EQ(0.0, draft.X());
  EXPECT_EQ(0.0, draft.Y());
  EXPECT_EQ(1.0, std::fabs(draft.Z()));
  EXPECT_NE(std::string::npos, outcome._ModelerTrace.find("Longueur initiale calcul\xE9" "e =  1\n"));
}

// Each rail takes the crease weight of its base vertex, so a crease running
// into the border carries on through every sector.
TEST(XtrudeEdgesAdvanced, RailsCarryTheCreaseOfTheirBaseVertex) {
  Host host(qortest::MakeGrid(3, 2));
  EdgeBetween(host.Mesh(), {1, 0, 0}, {1, 1, 0})->SetSharpness(40);
  ParameterPtr parameter(new QorTavXtrudeNEdgesParameter(GridPath(host.Mesh(), {{0, 0}, {3, 0}})));
  parameter->SetAdvancedMode();
  parameter->SetDraftDirection(QorMathDirection(0, 0, 1));
  parameter->SetAngle(0);
  parameter->SetNbSectors(3);
  parameter->SetLength(1.5);
  OperatorPtr op = host.MakeOperator();
  op->AddParameter(parameter.get());
  ASSERT_EQ(QorNepDiag::Success, RunCaptured(*op)._Diag);
  EXPECT_EQ("", CheckAfterRun(host, 1));
  for (int j = 0; j < 3; ++j) {
    const QorNepEdge* crease = EdgeBetween(host.Mesh(), {1, -0.5 * j, 0}, {1, -0.5 * (j + 1), 0});
    ASSERT_NE(nullptr, crease) << "sector " << j + 1;
    EXPECT_EQ(40, crease->GetSharpness());
    const QorNepEdge* smooth = EdgeBetween(host.Mesh(), {2, -0.5 * j, 0}, {2, -0.5 * (j + 1), 0});
    ASSERT_NE(nullptr, smooth);
    EXPECT_EQ(0, smooth->GetSharpness());
  }
}

}  // namespace
