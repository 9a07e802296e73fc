// The standard extrusion of border chains: one row of quads across the
// border, in the surface's tangent direction, along a fixed direction or
// steered by a mean plane, with grid corners, per-edge lengths, weights,
// journal items and the record of extruded vertices.
//
// Counts: a chain of n edges makes, on an open chain, n + 1 vertices, n + 1
// rails, n top edges and n quads; on a closed one n of each. A row of quads
// along a border keeps the Euler characteristic.
//
// Lengths: the default length of a chain is the length of its first border
// vector, lowered by a tenth at each edge whose end offsets converge. On a
// straight open border of unit edges nothing converges: 1. On the closed
// border of a unit grid the vertex before each corner sees its offset turn
// by a right angle at the next one: 0.9. On the rims of a band all vectors
// are vertical and as long as a chord: the chord.
#include "QorMathPlane.h"
#include "QorNepAttributes.h"
#include "QorRawCollQorULONG32.h"
#include "QorTavEdgeJournalItem.h"
#include "QorTestShapes.h"
#include "QorWekVersionLevels.h"
#include "XtrudeEdgesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace xtrudetest;

namespace {

const double kPi = std::acos(-1.0);

// The bottom border of a MakeGrid(3, 2) grid: (0,0) - (1,0) - (2,0) - (3,0).
QorListPtrQorNepEdge Bottom(const QorNepMesh* iMesh) { return GridPath(iMesh, {{0, 0}, {3, 0}}); }

// One parameter on iEdges, set up by iSetUp, run by its own operator.
struct Extrusion {
  Outcome _Outcome;
  ParameterPtr _Parameter;
};
template <class SetUp>
Extrusion Extrude(const Host& iHost, const QorListPtrQorNepEdge& iEdges, SetUp&& iSetUp) {
  Extrusion out;
  out._Parameter.reset(new QorTavXtrudeNEdgesParameter(iEdges));
  iSetUp(*out._Parameter);
  OperatorPtr op = iHost.MakeOperator();
  op->AddParameter(out._Parameter.get());
  out._Outcome = RunCaptured(*op);
  return out;
}
Extrusion Extrude(const Host& iHost, const QorListPtrQorNepEdge& iEdges) {
  return Extrude(iHost, iEdges, [](QorTavXtrudeNEdgesParameter&) {});
}

// The distance from a point to the line of an edge.
double DistanceToLine(const Point& iPoint, const QorNepEdge* iEdge) {
  const Point a = Coordinates(iEdge->GetStartVertex());
  const Point b = Coordinates(iEdge->GetEndVertex());
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double p[3] = {iPoint[0] - a[0], iPoint[1] - a[1], iPoint[2] - a[2]};
  const double c[3] = {p[1] * d[2] - p[2] * d[1], p[2] * d[0] - p[0] * d[2], p[0] * d[1] - p[1] * d[0]};
  return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// The straight open border of a grid, given in any order, is offset by one
// unit in the plane away from the faces; the row follows the grid's
// orientation.
struct OrderCase {
  const char* _Name;
  std::vector<int> _Order;  // positions of the bottom edges in the list
};
const OrderCase kOrderCases[] = {
    {"in chain order", {0, 1, 2}},
    {"reversed", {2, 1, 0}},
    {"shuffled", {1, 2, 0}},
};

TEST(XtrudeEdgesStandard, StraightOpenBorderIsOffsetByOneUnitAwayFromTheFaces) {
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(c._Name);
    Host host(qortest::MakeGrid(3, 2));
    const QorListPtrQorNepEdge bottom = Bottom(host.Mesh());
    QorListPtrQorNepEdge edges;
    for (int position : c._Order) edges.Append(bottom[position + 1]);
    const Counts before = CountsOf(host.Mesh());
    const std::vector<QorNepFace*> oldFaces = qortest::Faces(host.Mesh());

    double length = 0.0;
    Extrusion run = Extrude(host, edges, [&](QorTavXtrudeNEdgesParameter& p) { p.GetLength(edges[1], length); });
    EXPECT_DOUBLE_EQ(1.0, length);
    ASSERT_EQ(QorNepDiag::Success, run._Outcome._Diag) << run._Outcome._KernelTrace;
    EXPECT_EQ("", CheckAfterRun(host, 1));
    EXPECT_EQ((before + Counts{4, 7, 3}), CountsOf(host.Mesh()));

    const std::vector<QorNepFace*> faces = NewFaces(*run._Parameter);
    EXPECT_EQ(FacesNotIn(host.Mesh(), oldFaces), faces);
    ASSERT_EQ(3u, faces.size());
    for (int i = 0; i < 3; ++i) {
      bool found = false;
      for (const QorNepFace* face : faces)
        found = found || HasCorners(face, {{double(i), 0, 0}, {i + 1.0, 0, 0}, {i + 1.0, -1, 0}, {double(i), -1, 0}});
      EXPECT_TRUE(found) << "no quad below edge " << i;
    }
    for (const QorNepFace* face : faces) EXPECT_TRUE(Near({0, 0, 1}, RightHandNormal(face)));
  }
}

// The closed border of a grid: straight vertices move by 0.9 across their
// side, corners by 0.9 along both sides (the mitre of two perpendicular
// unit vectors is their sum).
TEST(XtrudeEdgesStandard, ClosedBorderOfGridGrowsARingAtTheDefaultLength) {
  Host host(qortest::MakeGrid(2, 2));
  const QorListPtrQorNepEdge border = GridBorder(host.Mesh(), 2, 2);
  const std::vector<Point> borderPoints = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0},
                                           {1, 2, 0}, {0, 2, 0}, {0, 1, 0}};
  const Counts before = CountsOf(host.Mesh());
  double length = 0.0;
  Extrusion run = Extrude(host, border, [&](QorTavXtrudeNEdgesParameter& p) { p.GetLength(border[3], length); });
  EXPECT_NEAR(0.9, length, 1e-12);
  ASSERT_EQ(QorNepDiag::Success, run._Outcome._Diag) << run._Outcome._KernelTrace;
  EXPECT_EQ("", CheckAfterRun(host, 1));
  EXPECT_EQ((before + Counts{8, 16, 8}), CountsOf(host.Mesh()));
  EXPECT_EQ(8u, NewFaces(*run._Parameter).size());
  for (const Point& p : borderPoints) {
    const double sx = p[0] == 0 ? -1 : (p[0] == 2 ? 1 : 0);
    const double sy = p[1] == 0 ? -1 : (p[1] == 2 ? 1 : 0);
    const Point q = {p[0] + 0.9 * sx, p[1] + 0.9 * sy, 0};
    EXPECT_NE(nullptr, VertexAt(host.Mesh(), q)) << "nothing at " << Text(q);
  }
  for (const QorNepFace* face : NewFaces(*run._Parameter)) EXPECT_TRUE(Near({0, 0, 1}, RightHandNormal(face)));
}

// The rims of an open tube (a cylinder without ends): every border vector
// is vertical, away from the band, as long as a chord 2 sin(pi / 8), and so
// is the default length: the tube grows by a chord at either end.
struct RimCase {
  const char* _Name;
  int _Row;    // 0 bottom, 1 top
  int _Count;  // edges of the rim taken, from segment 0
  Counts _Added;
  int _Euler;
};
const RimCase kRimCases[] = {
    {"whole top rim", 1, 8, {8, 16, 8}, 0},
    {"whole bottom rim", 0, 8, {8, 16, 8}, 0},
    {"three edges of the top rim", 1, 3, {4, 7, 3}, 0},
};

TEST(XtrudeEdgesStandard, RimsOfACylinderGrowAlongItsAxisByAChord) {
  const double chord = 2 * std::sin(kPi / 8);
  for (const RimCase& c : kRimCases) {
    SCOPED_TRACE(c._Name);
    Host host(qortest::MakeBand(8));
    const QorListPtrQorNepEdge rim = BandRim(host.Mesh(), 8, c._Row, 0, c._Count);
    const Counts before = CountsOf(host.Mesh());
    Extrusion run = Extrude(host, rim);
    ASSERT_EQ(QorNepDiag::Success, run._Outcome._Diag) << run._Outcome._KernelTrace;
    EXPECT_EQ("", CheckAfterRun(host, c._Euler));
    EXPECT_EQ(before + c._Added, CountsOf(host.Mesh()));
    const double z = c._Row == 1 ? 1 + chord : -chord;
    for (int i = 0; i <= std::min(c._Count, 7); ++i) {
      const double a = 2 * kPi * i / 8;
      const Point q = {std::cos(a), std::sin(a), z};
      EXPECT_NE(nullptr, VertexAt(host.Mesh(), q)) << "nothing at " << Text(q);
    }
    // The new quads continue the tube: their right-hand normals point away
    // from the axis.
    for (const QorNepFace* face : NewFaces(*run._Parameter)) {
      const std::vector<Point> corners = Corners(face);
      Point middle = {0, 0, 0};
      for (const Point& corner : corners)
        for (int k = 0; k < 3; ++k) middle[static_cast<std::size_t>(k)] += corner[static_cast<std::size_t>(k)] / 4;
      const Point n = RightHandNormal(face);
      const double radial = std::hypot(middle[0], middle[1]);
      EXPECT_NEAR(1.0, (n[0] * middle[0] + n[1] * middle[1]) / radial, 1e-12);
    }
  }
}

// The rims of a flat band (an annulus): with a given length every new
// vertex lies at that distance from the lines of both rim edges beside it
// (that is what the mitre is for), on the side away from the band.
TEST(XtrudeEdgesStandard, RimsOfAFlatBandAreMitredAtTheGivenDistance) {
  for (const bool outer : {true, false}) {
    SCOPED_TRACE(outer ? "outer rim" : "inner rim");
    Host host(qortest::MakeFlatRing(1.0));
    ASSERT_NE(nullptr, host.Mesh());
    // The rim: the border edges on the larger (or smaller) of the two radii.
    double extreme = outer ? 0.0 : 1e9;
    for (const QorNepVertex* v : qortest::Vertices(host.Mesh())) {
      const double r = std::hypot(Coordinates(v)[0], Coordinates(v)[1]);
      extreme = outer ? std::max(extreme, r) : std::min(extreme, r);
    }
    QorListPtrQorNepEdge rim;
    for (QorNepEdge* e : qortest::Edges(host.Mesh())) {
      const Point a = Coordinates(e->GetStartVertex()), b = Coordinates(e->GetEndVertex());
      if (!e->GetSecondFace() && std::fabs(std::hypot(a[0], a[1]) - extreme) < 1e-9 &&
          std::fabs(std::hypot(b[0], b[1]) - extreme) < 1e-9)
        rim.Append(e);
    }
    ASSERT_EQ(8, rim.Size());
    const Counts before = CountsOf(host.Mesh());
    const int euler = qortest::EulerCharacteristic(host.Mesh());
    Extrusion run = Extrude(host, rim, [](QorTavXtrudeNEdgesParameter& p) {
      p.SetExtrapoleLength(0.2);
      p.SetFollowExtrudedVertices();
    });
    ASSERT_EQ(QorNepDiag::Success, run._Outcome._Diag) << run._Outcome._KernelTrace;
    EXPECT_EQ("", CheckAfterRun(host, euler));
    EXPECT_EQ((before + Counts{8, 16, 8}), CountsOf(host.Mesh()));
    // Each rim vertex, the two rim edges beside it and its new vertex.
    for (int i = 1; i <= rim.Size(); ++i) {
      QorNepVertex* source = rim[i]->GetEndVertex();
      const QorNepEdge* next = nullptr;
      for (int j = 1; j <= rim.Size(); ++j)
        if (rim[j] != rim[i] && (rim[j]->GetStartVertex() == source || rim[j]->GetEndVertex() == source)) next = rim[j];
      ASSERT_NE(nullptr, next);
      const QorNepVertex* q = run._Parameter->GetExtrudedVertex(source);
      ASSERT_NE(nullptr, q);
      EXPECT_NEAR(0.0, Coordinates(q)[2], 1e-12);
      EXPECT_NEAR(0.2, DistanceToLine(Coordinates(q), rim[i]), 1e-12);
      EXPECT_NEAR(0.2, DistanceToLine(Coordinates(q), next), 1e-12);
      const double r = std::hypot(Coordinates(q)[0], Coordinates(q)[1]);
      EXPECT_EQ(outer, r > extreme);
    }
  }
}

// The options that replace the offsets on the bottom border of a 3 x 2
// grid (default length 1, border vectors (0, -1, 0)).
struct OptionCase {
  const char* _Name;
  void (*_SetUp)(QorTavXtrudeNEdgesParameter& ioParameter, const QorListPtrQorNepEdge& iBottom);
  Point _Offset;  // of every new vertex from its source
};
QorMathPlane gBelow(QorMathPoint(0, 0, -1), QorMathVector(0, 0, 1));
QorMathPlane gTilted(QorMathPoint(0, 0, 0), QorMathVector(0, 1, 1));
const OptionCase kOptionCases[] = {
    {"an extrapolation length of -2 offsets by 2",
     [](QorTavXtrudeNEdgesParameter& p, const QorListPtrQorNepEdge&) { p.SetExtrapoleLength(-2.0); },
     {0, -2, 0}},
    {"a length for an edge of the chain wins over the extrapolation length",
     [](QorTavXtrudeNEdgesParameter& p, const QorListPtrQorNepEdge& e) {
       p.SetExtrapoleLength(2.0);
       p.SetLength(e[2], 0.5);
     },
     {0, -0.5, 0}},
    {"a second length for the same edge replaces the first",
     [](QorTavXtrudeNEdgesParameter& p, const QorListPtrQorNepEdge& e) {
       p.SetLength(e[2], 0.5);
       p.SetLength(e[2], 0.75);
     },
     {0, -0.75, 0}},
    {"a length refused for an edge removes the one it had",
     [](QorTavXtrudeNEdgesParameter& p, const QorListPtrQorNepEdge& e) {
       p.SetLength(e[2], 0.5);
       EXPECT_EQ(QorNepDiag::InvalidValue, p.SetLength(e[2], 0.0));
     },
     {0, -1, 0}},
    {"a length for a null edge wins over a length for an edge",
     [](QorTavXtrudeNEdgesParameter& p, const QorListPtrQorNepEdge& e) {
       p.SetLength(e[2], 0.5);
       p.SetLength(nullptr, 0.25);
     },
     {0, -0.25, 0}},
    {"a fixed vector moves every vertex along it by the length",
     [](QorTavXtrudeNEdgesParameter& p, const QorListPtrQorNepEdge&) {
       QorMathVector up(0, 0, 2);
       EXPECT_EQ(QorNepDiag::Success, p.SetExtrapoleFixedVector(&up));
     },
     {0, 0, 1}},
    {"a fixed vector with an extrapolation length",
     [](QorTavXtrudeNEdgesParameter& p, const QorListPtrQorNepEdge&) {
       QorMathVector v(1, 1, 1);
       p.SetExtrapoleFixedVector(&v);
       p.SetExtrapoleLength(3.0);
     },
     {std::sqrt(3.0), std::sqrt(3.0), std::sqrt(3.0)}},
    {"a mean plane below the grid sends the vertices down its normal",
     [](QorTavXtrudeNEdgesParameter& p, const QorListPtrQorNepEdge&) { p.SetMeanPlane(&gBelow, 0); },
     {0, 0, -1}},
    {"kept in a tilted mean plane, the offset loses its component along the normal",
     [](QorTavXtrudeNEdgesParameter& p, const QorListPtrQorNepEdge&) { p.SetMeanPlane(&gTilted, 1); },
     {0, -0.5, 0.5}},
};

TEST(XtrudeEdgesStandard, OptionsMoveTheNewVerticesWhereTheySay) {
  for (const OptionCase& c : kOptionCases) {
    SCOPED_TRACE(c._Name);
    Host host(qortest::MakeGrid(3, 2));
    const QorListPtrQorNepEdge bottom = Bottom(host.Mesh());
    const Counts before = CountsOf(host.Mesh());
    Extrusion run = Extrude(host, bottom, [&](QorTavXtrudeNEdgesParameter& p) { c._SetUp(p, bottom); });
    ASSERT_EQ(QorNepDiag::Success, run._Outcome._Diag) << run._Outcome._KernelTrace;
    EXPECT_EQ("", CheckAfterRun(host, 1));
    EXPECT_EQ((before + Counts{4, 7, 3}), CountsOf(host.Mesh()));
    for (int i = 0; i <= 3; ++i) {
      const Point q = {i + c._Offset[0], c._Offset[1], c._Offset[2]};
      EXPECT_NE(nullptr, VertexAt(host.Mesh(), q)) << "nothing at " << Text(q);
    }
  }
}

// Two chains in one parameter: a length for a null edge reaches both; one
// for an edge reaches its own chain only.
TEST(XtrudeEdgesStandard, LengthsReachTheirChains) {
  struct Case {
    const char* _Name;
    bool _NullEdge;
    double _Bottom, _Top;
  };
  const Case cases[] = {{"a null edge's length", true, 0.5, 0.5}, {"a top edge's length", false, 1.0, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    Host host(qortest::MakeGrid(3, 2));
    QorListPtrQorNepEdge edges = Bottom(host.Mesh());
    const QorListPtrQorNepEdge top = GridPath(host.Mesh(), {{3, 2}, {0, 2}});
    for (int i = 1; i <= top.Size(); ++i) edges.Append(top[i]);
    Extrusion run = Extrude(host, edges, [&](QorTavXtrudeNEdgesParameter& p) {
      if (c._NullEdge)
        p.SetLength(nullptr, 0.5);
      else
        p.SetLength(top[2], 0.25);
    });
    ASSERT_EQ(QorNepDiag::Success, run._Outcome._Diag) << run._Outcome._KernelTrace;
    EXPECT_EQ("", CheckAfterRun(host, 1));
    for (int i = 0; i <= 3; ++i) {
      EXPECT_NE(nullptr, VertexAt(host.Mesh(), {double(i), -c._Bottom, 0}));
      EXPECT_NE(nullptr, VertexAt(host.Mesh(), {double(i), 2 + c._Top, 0}));
    }
  }
}

// A grid base mesh: the whole border of a 2 x 3 grid meets the four corners,
// so the rows are cut square at the corners and every corner gets a quad;
// the result is the grid of (2 + 2) x (3 + 2) cells on the coordinates of
// the offsets, and the input edges take the weight asked.
TEST(XtrudeEdgesStandard, GridBaseMeshClosesItsFourCorners) {
  struct Case {
    const char* _Name;
    double _Extrapole;  // 0: the default length
    double _Offset;
    bool _Stored999;    // the border edges store the sharpness they read
  };
  const Case cases[] = {{"length 1", 1.0, 1.0, false},
                        {"default length", 0.0, 0.9, false},
                        {"border edges storing 999, as copies of a border do", 1.0, 1.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    Host host(qortest::MakeGrid(2, 3));
    const QorListPtrQorNepEdge border = GridBorder(host.Mesh(), 2, 3);
    if (c._Stored999)
      for (int i = 1; i <= border.Size(); ++i) border[i]->SetSharpness(999);
    Extrusion run = Extrude(host, border, [&](QorTavXtrudeNEdgesParameter& p) {
      p.SetBaseMeshMxN(1);
      p.SetExtrapoleLength(c._Extrapole);
      p.SetInputEdgesWeight(50, 1);
    });
    ASSERT_EQ(QorNepDiag::Success, run._Outcome._Diag) << run._Outcome._KernelTrace;
    EXPECT_EQ("", CheckAfterRun(host, 1));
    // 5 x 6 vertices, 4 x 6 + 5 x 5 edges, 4 x 5 faces.
    EXPECT_EQ((Counts{30, 49, 20}), CountsOf(host.Mesh()));
    const double d = c._Offset;
    const std::vector<double> xs = {-d, 0, 1, 2, 2 + d};
    const std::vector<double> ys = {-d, 0, 1, 2, 3, 3 + d};
    for (double x : xs)
      for (double y : ys) EXPECT_NE(nullptr, VertexAt(host.Mesh(), {x, y, 0})) << "nothing at " << x << ", " << y;
    const std::vector<QorNepFace*> faces = NewFaces(*run._Parameter);
    EXPECT_EQ(14u, faces.size());
    for (double x : {0, 1})
      for (double y : {0, 1}) {
        const double x0 = x ? 2 : -d, x1 = x ? 2 + d : 0;
        const double y0 = y ? 3 : -d, y1 = y ? 3 + d : 0;
        bool found = false;
        for (const QorNepFace* f : faces) found = found || HasCorners(f, {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
        EXPECT_TRUE(found) << "no corner quad at " << x << ", " << y;
      }
    for (const QorNepFace* face : faces) EXPECT_TRUE(Near({0, 0, 1}, RightHandNormal(face)));
    for (int i = 1; i <= border.Size(); ++i) {
      EXPECT_EQ(50, border[i]->GetSharpness());
      EXPECT_EQ(1, border[i]->GetSmoothing());
    }
  }
}

// The same border as two parameters: each meets only some of the corners,
// so neither closes a corner nor weights its edges; the rows are still cut
// at the corners they meet.
TEST(XtrudeEdgesStandard, GridBaseMeshSplitInTwoClosesNoCorner) {
  Host host(qortest::MakeGrid(2, 3));
  const QorListPtrQorNepEdge first = GridPath(host.Mesh(), {{0, 0}, {2, 0}, {2, 3}});
  const QorListPtrQorNepEdge second = GridPath(host.Mesh(), {{2, 3}, {0, 3}, {0, 0}});
  ParameterPtr a(new QorTavXtrudeNEdgesParameter(first));
  ParameterPtr b(new QorTavXtrudeNEdgesParameter(second));
  for (QorTavXtrudeNEdgesParameter* p : {a.get(), b.get()}) {
    p->SetBaseMeshMxN(1);
    p->SetExtrapoleLength(1.0);
    p->SetInputEdgesWeight(50, 1);
  }
  OperatorPtr op = host.MakeOperator();
  op->AddParameter(a.get());
  op->AddParameter(b.get());
  const Outcome outcome = RunCaptured(*op);
  ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._KernelTrace;
  EXPECT_EQ("", CheckAfterRun(host, 1));
  EXPECT_EQ(5u, NewFaces(*a).size());
  EXPECT_EQ(5u, NewFaces(*b).size());
  // No vertex at a diagonal offset of a corner.
  for (const Point& corner : std::vector<Point>{{-1, -1, 0}, {3, -1, 0}, {3, 4, 0}, {-1, 4, 0}})
    EXPECT_EQ(nullptr, VertexAt(host.Mesh(), corner)) << Text(corner);
  for (const QorListPtrQorNepEdge* chain : {&first, &second})
    for (int i = 1; i <= chain->Size(); ++i) EXPECT_EQ(0, (*chain)[i]->GetSharpness());
}

// One open chain along the top of a grid base mesh, listed so that it runs
// against its edges: the rows are still cut at the two corners it meets
// (read in chain order), and no corner is closed.
TEST(XtrudeEdgesStandard, GridBaseMeshChainAgainstItsEdgesIsCutAtItsCorners) {
  Host host(qortest::MakeGrid(2, 3));
  const QorListPtrQorNepEdge top = GridPath(host.Mesh(), {{2, 3}, {0, 3}});
  QorListPtrQorNepEdge edges;
  edges.Append(top[2]);
  edges.Append(top[1]);
  const Counts before = CountsOf(host.Mesh());
  Extrusion run = Extrude(host, edges, [](QorTavXtrudeNEdgesParameter& p) {
    p.SetBaseMeshMxN(1);
    p.SetExtrapoleLength(1.0);
  });
  ASSERT_EQ(QorNepDiag::Success, run._Outcome._Diag) << run._Outcome._KernelTrace;
  EXPECT_EQ("", CheckAfterRun(host, 1));
  EXPECT_EQ((before + Counts{3, 5, 2}), CountsOf(host.Mesh()));
  const std::vector<QorNepFace*> faces = NewFaces(*run._Parameter);
  ASSERT_EQ(2u, faces.size());
  for (int i = 0; i < 2; ++i) {
    bool found = false;
    for (const QorNepFace* f : faces)
      found = found || HasCorners(f, {{double(i), 3, 0}, {i + 1.0, 3, 0}, {i + 1.0, 4, 0}, {double(i), 4, 0}});
    EXPECT_TRUE(found) << "no quad above edge " << i;
  }
}

// A grid base mesh that is no grid: the border of an L meets five
// valence-two vertices. The corner table holds four; the fifth is not
// written past it, the counts then differ, and no corner quad is made.
TEST(XtrudeEdgesStandard, GridBaseMeshWithMoreThanFourCornersClosesNone) {
  Host host(qortest::MakeGridAt(2, 2, 1.0, {0, 0, 0}, {{1, 1}}));
  const QorListPtrQorNepEdge border = GridPath(host.Mesh(), {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}});
  Extrusion run = Extrude(host, border, [](QorTavXtrudeNEdgesParameter& p) {
    p.SetBaseMeshMxN(1);
    p.SetExtrapoleLength(0.25);
    p.SetInputEdgesWeight(50, 1);
  });
  ASSERT_EQ(QorNepDiag::Success, run._Outcome._Diag) << run._Outcome._KernelTrace;
  EXPECT_EQ("", CheckAfterRun(host, 1));
  EXPECT_EQ(8u, NewFaces(*run._Parameter).size());
  for (int i = 1; i <= border.Size(); ++i) EXPECT_EQ(0, border[i]->GetSharpness());
}

// Weights: the new vertex takes its source's weight and the source drops to
// 0; a rail continues the crease of the mesh edge it prolongs (up to 100).
TEST(XtrudeEdgesStandard, WeightsMoveToTheNewVerticesAndRailsContinueCreases) {
  Host host(qortest::MakeGrid(3, 2));
  VertexAt(host.Mesh(), {1, 0, 0})->SetWeight(1.0);
  QorNepEdge* crease = EdgeBetween(host.Mesh(), {2, 0, 0}, {2, 1, 0});
  crease->SetSharpness(50);
  crease->SetSmoothing(0);
  EdgeBetween(host.Mesh(), {1, 0, 0}, {1, 1, 0})->SetSharpness(200);
  Extrusion run = Extrude(host, Bottom(host.Mesh()), [](QorTavXtrudeNEdgesParameter& p) { p.SetAutoWeight(0); });
  ASSERT_EQ(QorNepDiag::Success, run._Outcome._Diag) << run._Outcome._KernelTrace;
  EXPECT_EQ("", CheckAfterRun(host, 1));
  EXPECT_EQ(0.0, VertexAt(host.Mesh(), {1, 0, 0})->GetWeight());
  EXPECT_EQ(1.0, VertexAt(host.Mesh(), {1, -1, 0})->GetWeight());
  const QorNepEdge* rail = EdgeBetween(host.Mesh(), {2, 0, 0}, {2, -1, 0});
  EXPECT_EQ(50, rail->GetSharpness());
  EXPECT_EQ(0, rail->GetSmoothing());
  EXPECT_EQ(0, EdgeBetween(host.Mesh(), {1, 0, 0}, {1, -1, 0})->GetSharpness());
}

// The input-edge weight, then the automatic weights: at (1, 0) four
// semi-sharp edges of 30 meet (two input edges, the inner crease and the
// rail that continues it), so that vertex takes 0.3; at (2, 0) only the two
// input edges are semi-sharp and its weight stays.
TEST(XtrudeEdgesStandard, InputEdgesWeightAndAutomaticWeights) {
  struct Case {
    const char* _Name;
    int _Weight;
    unsigned char _Smoothing;
    unsigned char _Auto;
    short _Sharpness;
    double _WeightAt10;
  };
  const Case cases[] = {
      {"weight 30 with automatic weights", 30, 1, 1, 30, 0.3},
      {"weight 30 without automatic weights", 30, 1, 0, 30, 0.0},
      {"a weight above 100 is clamped", 150, 0, 0, 100, 0.0},
      {"a negative weight leaves the edges alone", -5, 1, 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    Host host(qortest::MakeGrid(3, 2));
    EdgeBetween(host.Mesh(), {1, 0, 0}, {1, 1, 0})->SetSharpness(30);
    const QorListPtrQorNepEdge bottom = Bottom(host.Mesh());
    Extrusion run = Extrude(host, bottom, [&](QorTavXtrudeNEdgesParameter& p) {
      p.SetInputEdgesWeight(c._Weight, c._Smoothing);
      p.SetAutoWeight(c._Auto);
    });
    ASSERT_EQ(QorNepDiag::Success, run._Outcome._Diag) << run._Outcome._KernelTrace;
    EXPECT_EQ("", CheckAfterRun(host, 1));
    for (int i = 1; i <= bottom.Size(); ++i) {
      EXPECT_EQ(c._Sharpness, bottom[i]->GetSharpness());
      if (c._Sharpness) {
        EXPECT_EQ(c._Smoothing, bottom[i]->GetSmoothing());
      }
    }
    EXPECT_DOUBLE_EQ(c._WeightAt10, VertexAt(host.Mesh(), {1, 0, 0})->GetWeight());
    EXPECT_EQ(0.0, VertexAt(host.Mesh(), {2, 0, 0})->GetWeight());
  }
}

// With cells followed, each top edge records the chain edge below it; below
// the version level that introduced it, or without following, none does.
TEST(XtrudeEdgesStandard, TopEdgesRecordTheirChainEdgeWhenCellsAreFollowed) {
  struct Case {
    const char* _Name;
    bool _Follow;
    bool _OldLevel;
    bool _Recorded;
  };
  const Case cases[] = {{"followed", true, false, true},
                        {"followed at an older level", true, true, false},
                        {"not followed", false, false, false}};
  QorNepAttributesId* id = new QorNepAttributesId("QorTavEdgeJournalItem");
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    MeshPtr mesh = qortest::MakeGrid(3, 2);
    QorNepMesh* raw = mesh.get();
    Host host(std::move(mesh), c._Follow ? static_cast<QorTavMeshTopoModifOperator*>(new qortest::FollowingEditor(raw))
                                         : QorTavCreateMeshTopoModifOperator(raw));
    const QorListPtrQorNepEdge bottom = Bottom(host.Mesh());
    ParameterPtr parameter(new QorTavXtrudeNEdgesParameter(bottom));
    OperatorPtr op = host.MakeOperator();
    if (c._OldLevel) op->SetVersionningLevel(static_cast<short>(QorWekVersionLevel_SubdivExtrudeJournal_BoundaryEdges - 1));
    op->AddParameter(parameter.get());
    ASSERT_EQ(QorNepDiag::Success, RunCaptured(*op)._Diag);
    EXPECT_EQ("", CheckAfterRun(host, 1));
    for (int i = 1; i <= bottom.Size(); ++i) {
      const Point a = Coordinates(bottom[i]->GetStartVertex()), b = Coordinates(bottom[i]->GetEndVertex());
      const QorNepEdge* top = EdgeBetween(host.Mesh(), {a[0], -1, 0}, {b[0], -1, 0});
      ASSERT_NE(nullptr, top);
      auto* item = static_cast<QorTavEdgeJournalItem*>(top->GetAttribute(id, nullptr));
      ASSERT_EQ(c._Recorded, item != nullptr);
      if (!item) continue;
      QorRawCollQorULONG32 tags;
      ASSERT_EQ(1, item->GetAncestorEdges(tags));
      unsigned int t1 = 0, t2 = 0;
      bottom[i]->GetVerticesTags(t1, t2);
      EXPECT_EQ(t1, tags[1]);
      EXPECT_EQ(t2, tags[2]);
    }
  }
  id->Release();
}

// The record of extruded vertices: every source vertex, closed chains
// included, maps to the new vertex on its rail.
TEST(XtrudeEdgesStandard, FollowedVerticesMapEachSourceToItsNewVertex) {
  for (const bool follow : {true, false}) {
    SCOPED_TRACE(follow ? "followed" : "not followed");
    Host host(qortest::MakeBand(8));
    const QorListPtrQorNepEdge rim = BandRim(host.Mesh(), 8, 1, 0, 8);
    Extrusion run = Extrude(host, rim, [&](QorTavXtrudeNEdgesParameter& p) {
      if (follow) p.SetFollowExtrudedVertices();
    });
    ASSERT_EQ(QorNepDiag::Success, run._Outcome._Diag);
    const double chord = 2 * std::sin(kPi / 8);
    for (int i = 1; i <= rim.Size(); ++i) {
      const QorNepVertex* source = rim[i]->GetStartVertex();
      const QorNepVertex* extruded = run._Parameter->GetExtrudedVertex(source);
      if (!follow) {
        EXPECT_EQ(nullptr, extruded);
        continue;
      }
      ASSERT_NE(nullptr, extruded);
      const Point s = Coordinates(source);
      EXPECT_TRUE(Near({s[0], s[1], s[2] + chord}, Coordinates(extruded), 1e-12));
      EXPECT_NE(nullptr, host.Mesh()->GetEdge(source, extruded));
    }
  }
}

}  // namespace
