// The edge-chain extrusion parameter: what its setters accept, what its
// getters compute when nothing was set (the length from the mean edge
// length, the draft direction from the plane the chains span, the fixed
// vector from a search over directions), and its copies and results.
#include "XtrudeEdgesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace xtrudetest;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

ParameterPtr MakeParameter(const QorListPtrQorNepEdge& iEdges) {
  return ParameterPtr(new QorTavXtrudeNEdgesParameter(iEdges));
}

Point AsPoint(const QorMathDirection& iDirection) { return {iDirection.X(), iDirection.Y(), iDirection.Z()}; }
Point AsPoint(const QorMathVector& iVector) { return {iVector.X(), iVector.Y(), iVector.Z()}; }

// A grid of quads built on the frame (origin, u, v): corner (i, j) at
// origin + i u + j v; loops turn counter-clockwise about u x v.
MeshPtr GridInFrame(int iCols, int iRows, const Point& iOrigin, const Point& iU, const Point& iV) {
  std::vector<Point> points;
  for (int j = 0; j <= iRows; ++j)
    for (int i = 0; i <= iCols; ++i)
      points.push_back({iOrigin[0] + i * iU[0] + j * iV[0], iOrigin[1] + i * iU[1] + j * iV[1],
                        iOrigin[2] + i * iU[2] + j * iV[2]});
  std::vector<std::vector<int>> faces;
  const int w = iCols + 1;
  for (int j = 0; j < iRows; ++j)
    for (int i = 0; i < iCols; ++i) faces.push_back({j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i});
  return qortest::BuildMesh(points, faces);
}

// The whole border of a GridInFrame grid, as the grid's own edges.
QorListPtrQorNepEdge FrameBorder(const QorNepMesh* iMesh) {
  QorListPtrQorNepEdge border;
  for (QorNepEdge* edge : qortest::Edges(iMesh))
    if (!edge->GetSecondFace()) border.Append(edge);
  return border;
}

TEST(XtrudeEdgesParameter, AnEmptyParameterHasDefaultsButNoDirection) {
  ParameterPtr parameter = MakeParameter(QorListPtrQorNepEdge());
  double length = 0.0;
  parameter->GetLength(length);
  EXPECT_EQ(10.0, length);
  QorMathVector fixed(1, 2, 3);
  EXPECT_EQ(QorNepDiag::InvalidCount, parameter->GetDefaultFixedVector(fixed));
  EXPECT_TRUE(Near({0, 0, 0}, AsPoint(fixed)));
  // No direction could be computed: the getter gives the x axis, and will
  // try again.
  QorMathDirection draft;
  parameter->GetDraftDirection(draft);
  EXPECT_TRUE(Near({1, 0, 0}, AsPoint(draft)));
  double angle = -1.0;
  parameter->GetAngle(angle);
  EXPECT_EQ(0.0, angle);
}

// Angles come back into 0..360.
TEST(XtrudeEdgesParameter, AnglesAreBroughtIntoRange) {
  struct Case {
    double _Given;
    double _Stored;
  };
  const Case cases[] = {{-30, 330}, {400, 40}, {360, 360}, {720, 0}, {0, 0}, {45.5, 45.5}, {-360, 360}, {-400, 320}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c._Given));
    ParameterPtr parameter = MakeParameter(QorListPtrQorNepEdge());
    parameter->SetAngle(c._Given);
    double angle = -1.0;
    parameter->GetAngle(angle);
    EXPECT_NEAR(c._Stored, angle, 1e-12);
  }
  // An angle too large for any integer still lands in range.
  ParameterPtr parameter = MakeParameter(QorListPtrQorNepEdge());
  parameter->SetAngle(1e300);
  double angle = -1.0;
  parameter->GetAngle(angle);
  EXPECT_GE(angle, 0.0);
  EXPECT_LE(angle, 360.0);
}

// The total length: a length below the smallest accepted (1000 times the
// resolution, 0.001) or not finite is refused and the default computed.
TEST(XtrudeEdgesParameter, TotalLengthsBelowTheSmallestOrNotFiniteAreRefused) {
  struct Case {
    double _Given;
    QorNepDiag _Diag;
    double _Read;
  };
  const Case cases[] = {{2.5, QorNepDiag::Success, 2.5},     {0.001, QorNepDiag::Success, 0.001},
                        {0.0, QorNepDiag::InvalidValue, 1.0}, {0.0009, QorNepDiag::InvalidValue, 1.0},
                        {-3.0, QorNepDiag::InvalidValue, 1.0}, {kNaN, QorNepDiag::InvalidValue, 1.0},
                        {kInf, QorNepDiag::InvalidValue, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c._Given));
    MeshPtr grid = qortest::MakeGrid(2, 2);
    ParameterPtr parameter = MakeParameter(GridBorder(grid.get(), 2, 2));
    EXPECT_EQ(c._Diag, parameter->SetLength(c._Given));
    double length = 0.0;
    qortest::TraceCapture traces;
    parameter->GetLength(length);
    EXPECT_EQ(c._Read, length);
    // Only a computed length is traced.
    EXPECT_EQ(c._Diag != QorNepDiag::Success, traces.Modeler().find("Longueur initiale") != std::string::npos);
  }
}

// Lengths per edge: the last one given for an edge holds; a refused one
// removes the earlier one; one for a null edge answers for edges without
// their own.
TEST(XtrudeEdgesParameter, LengthsPerEdge) {
  MeshPtr grid = qortest::MakeGrid(3, 2);
  const QorListPtrQorNepEdge bottom = GridPath(grid.get(), {{0, 0}, {3, 0}});
  QorNepEdge* absent = EdgeBetween(grid.get(), {0, 2, 0}, {1, 2, 0});
  ParameterPtr parameter = MakeParameter(bottom);
  double length = -1.0;
  parameter->GetLength(nullptr, length);
  EXPECT_EQ(0.0, length);
  parameter->GetLength(bottom[2], length);
  EXPECT_EQ(1.0, length);  // the chain's default length
  EXPECT_EQ(QorNepDiag::Success, parameter->SetLength(bottom[2], 0.5));
  EXPECT_EQ(QorNepDiag::Success, parameter->SetLength(bottom[2], 0.7));
  parameter->GetLength(bottom[2], length);
  EXPECT_EQ(0.7, length);
  EXPECT_EQ(QorNepDiag::InvalidValue, parameter->SetLength(bottom[2], 0.0001));
  parameter->GetLength(bottom[2], length);
  EXPECT_EQ(1.0, length);
  EXPECT_EQ(QorNepDiag::InvalidValue, parameter->SetLength(bottom[1], kNaN));
  EXPECT_EQ(QorNepDiag::Success, parameter->SetLength(nullptr, 0.3));
  parameter->GetLength(nullptr, length);
  EXPECT_EQ(0.3, length);
  parameter->GetLength(absent, length);
  EXPECT_EQ(0.3, length);
  // An edge of the mesh in no chain of the parameter, without a length.
  ParameterPtr other = MakeParameter(bottom);
  other->GetLength(absent, length);
  EXPECT_EQ(0.0, length);
}

// The advanced default length: the mean edge length rounded to one
// significant digit, traced.
TEST(XtrudeEdgesParameter, DefaultLengthIsTheMeanEdgeLengthRounded) {
  struct Case {
    double _Step;
    double _Length;
    std::string _Trace;
  };
  const Case cases[] = {
      {0.37, 0.4,
       " Longueur moyenne des aretes = 0.37\nexposant =  -1\nmantisse =  4\nLongueur initiale calcul\xE9" "e =  0.4\n"},
      {9.6, 10.0,
       " Longueur moyenne des aretes = 9.6\nexposant =  0\nmantisse =  10\nLongueur initiale calcul\xE9" "e =  10\n"},
      {1234.0, 1000.0,
       " Longueur moyenne des aretes = 1234\nexposant =  3\nmantisse =  1\nLongueur initiale calcul\xE9" "e =  1000\n"},
      {1.0, 1.0, " Longueur moyenne des aretes = 1\nexposant =  0\nmantisse =  1\nLongueur initiale calcul\xE9" "e =  1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c._Step));
    MeshPtr grid = qortest::MakeGridAt(2, 2, c._Step, {0, 0, 0});
    ParameterPtr parameter = MakeParameter(FrameBorder(grid.get()));
    double length = 0.0;
    qortest::TraceCapture traces;
    parameter->GetLength(length);
    EXPECT_NEAR(c._Length, length, 1e-12 * c._Length);
    EXPECT_EQ(c._Trace, traces.Modeler());
  }
}

// The default draft direction against independent truths.
struct DraftCase {
  const char* _Name;
  MeshPtr (*_Mesh)();
  QorListPtrQorNepEdge (*_Edges)(const QorNepMesh*);
  Point _Expected;  // up to its sign when _EitherSign
  bool _EitherSign;
};
const DraftCase kDraftCases[] = {
    {"an outline in the plane z = 5 spreading in x and y: the plane's normal, exactly",
     [] { return qortest::MakeGridAt(3, 2, 1.0, {0, 0, 5}); }, FrameBorder, {0, 0, 1}, true},
    {"an outline in a tilted plane: that plane's normal",
     [] {
       const double a = 1 / std::sqrt(2.0), b = 1 / std::sqrt(6.0);
       return GridInFrame(2, 2, {1, 2, 3}, {a, -a, 0}, {b, b, -2 * b});
     },
     FrameBorder, {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}, true},
    {"a single edge: from its face, the NormalFace side",
     [] { return qortest::MakeGrid(3, 2); },
     [](const QorNepMesh* m) { return GridPath(m, {{1, 0}, {2, 0}}); }, {0, 0, -1}, false},
    {"a straight chain spreads in one direction only: from its faces",
     [] { return qortest::MakeGrid(3, 2); },
     [](const QorNepMesh* m) { return GridPath(m, {{0, 0}, {3, 0}}); }, {0, 0, -1}, false},
    {"two facing chains, each centred on itself, span no plane, and the directions to their faces' centres "
     "cancel out: no direction, the getter gives the x axis",
     [] { return qortest::MakeGrid(3, 2); },
     [](const QorNepMesh* m) {
       QorListPtrQorNepEdge edges = GridPath(m, {{0, 0}, {3, 0}});
       const QorListPtrQorNepEdge top = GridPath(m, {{3, 2}, {0, 2}});
       for (int i = 1; i <= top.Size(); ++i) edges.Append(top[i]);
       return edges;
     },
     {1, 0, 0}, false},
};

TEST(XtrudeEdgesParameter, DefaultDraftDirectionIsTheNormalOfTheChainsPlane) {
  for (const DraftCase& c : kDraftCases) {
    SCOPED_TRACE(c._Name);
    MeshPtr mesh = c._Mesh();
    ParameterPtr parameter = MakeParameter(c._Edges(mesh.get()));
    QorMathDirection draft;
    {
      qortest::TraceCapture traces;
      parameter->GetDraftDirection(draft);
    }
    Point got = AsPoint(draft);
    if (c._EitherSign && got[0] * c._Expected[0] + got[1] * c._Expected[1] + got[2] * c._Expected[2] < 0)
      got = {-got[0], -got[1], -got[2]};
    EXPECT_TRUE(Near(c._Expected, got, 1e-9)) << Text(got);
  }
}

// A plane tilted by 1e-8 from z = 5: its normal lies within the resolution
// of the z axis and is snapped onto it, the other components exactly 0.
TEST(XtrudeEdgesParameter, DraftDirectionCloseToAnAxisIsSnappedOntoIt) {
  MeshPtr mesh = GridInFrame(3, 2, {0.3, -0.2, 5}, {0.7, 0, 0.7e-8}, {0, 0.7, 0});
  ParameterPtr parameter = MakeParameter(FrameBorder(mesh.get()));
  QorMathDirection draft;
  qortest::TraceCapture traces;
  parameter->GetDraftDirection(draft);
  EXPECT_EQ(0.0, draft.X());
  EXPECT_EQ(0.0, draft.Y());
  EXPECT_EQ(1.0, std::fabs(draft.Z()));
  EXPECT_NE(std::string::npos, traces.Modeler().find("Valeur propre OK = "));
  EXPECT_NE(std::string::npos, traces.Modeler().find("   Vecteur propre associ\xE9 X= "));
}

TEST(XtrudeEdgesParameter, DraftDirectionsAreUnitOrRefused) {
  struct Case {
    const char* _Name;
    Point _Given;
    QorNepDiag _Diag;
    Point _Read;
  };
  const Case cases[] = {
      {"a long one", {0, 0, 3}, QorNepDiag::Success, {0, 0, 1}},
      {"an oblique one", {1, 1, 0}, QorNepDiag::Success, {std::sqrt(0.5), std::sqrt(0.5), 0}},
      {"zero", {0, 0, 0}, QorNepDiag::InvalidValue, {0, 0, -1}},
      {"as long as the resolution", {1e-6, 0, 0}, QorNepDiag::InvalidValue, {0, 0, -1}},
      {"not finite", {kNaN, 0, 1}, QorNepDiag::InvalidValue, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    MeshPtr grid = qortest::MakeGrid(3, 2);
    // A refused direction is computed from the edge: (0, 0, -1).
    ParameterPtr parameter = MakeParameter(GridPath(grid.get(), {{0, 0}, {1, 0}}));
    EXPECT_EQ(c._Diag, parameter->SetDraftDirection(QorMathDirection(c._Given[0], c._Given[1], c._Given[2])));
    QorMathDirection draft;
    parameter->GetDraftDirection(draft);
    EXPECT_TRUE(Near(c._Read, AsPoint(draft), 1e-12)) << Text(AsPoint(draft));
  }
}

TEST(XtrudeEdgesParameter, FixedVectorsAreUnitOrRefused) {
  struct Case {
    const char* _Name;
    bool _Null;
    Point _Given;
    QorNepDiag _Diag;
  };
  const Case cases[] = {
      {"(0, 0, 2)", false, {0, 0, 2}, QorNepDiag::Success},
      {"null", true, {0, 0, 0}, QorNepDiag::InvalidValue},
      {"zero", false, {0, 0, 0}, QorNepDiag::InvalidValue},
      {"shorter than the resolution", false, {0, 1e-7, 0}, QorNepDiag::InvalidValue},
      {"infinite", false, {0, kInf, 0}, QorNepDiag::InvalidValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    Host host(qortest::MakeGrid(3, 2));
    ParameterPtr parameter = MakeParameter(GridPath(host.Mesh(), {{0, 0}, {3, 0}}));
    QorMathVector up(0, 0, 1);
    parameter->SetExtrapoleFixedVector(&up);
    QorMathVector given(c._Given[0], c._Given[1], c._Given[2]);
    EXPECT_EQ(c._Diag, parameter->SetExtrapoleFixedVector(c._Null ? nullptr : &given));
    // A refused vector switches the fixed direction off: the border moves
    // across; an accepted one moves it by the length (1) along the vector.
    OperatorPtr op = host.MakeOperator();
    op->AddParameter(parameter.get());
    ASSERT_EQ(QorNepDiag::Success, RunCaptured(*op)._Diag);
    const Point expected = c._Diag == QorNepDiag::Success ? Point{2, 0, 1} : Point{2, -1, 0};
    EXPECT_NE(nullptr, VertexAt(host.Mesh(), expected)) << Text(expected);
  }
}

// The direction search against known outlines.
struct SearchCase {
  const char* _Name;
  QorListPtrQorNepEdge (*_Edges)(const QorNepMesh*);
  Point _Expected;
};
const SearchCase kSearchCases[] = {
    {"the outline of a flat square: no direction leaves every side, the first along every normal is straight down",
     [](const QorNepMesh* m) { return GridBorder(m, 3, 2); }, {0, 0, -1}},
    {"one border edge along x with its face on +y: straight across it (270 degrees)",
     [](const QorNepMesh* m) { return GridPath(m, {{1, 0}, {2, 0}}); }, {0, -1, 0}},
    {"a straight border: straight across it",
     [](const QorNepMesh* m) { return GridPath(m, {{0, 0}, {3, 0}}); }, {0, -1, 0}},
    {"a corner of the border: the diagonal between its sides (315 degrees)",
     [](const QorNepMesh* m) { return GridPath(m, {{0, 0}, {3, 0}, {3, 2}}); }, {std::sqrt(0.5), -std::sqrt(0.5), 0}},
};

TEST(XtrudeEdgesParameter, DefaultFixedVectorSearch) {
  for (const SearchCase& c : kSearchCases) {
    SCOPED_TRACE(c._Name);
    MeshPtr grid = qortest::MakeGrid(3, 2);
    ParameterPtr parameter = MakeParameter(c._Edges(grid.get()));
    QorMathVector found;
    ASSERT_EQ(QorNepDiag::Success, parameter->GetDefaultFixedVector(found));
    EXPECT_TRUE(Near(c._Expected, AsPoint(found), 1e-12)) << Text(AsPoint(found));
  }
  // Edges without faces have neither outward vectors nor normals.
  MeshPtr mesh(QorNepCreateMesh());
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  QorListPtrQorNepEdge wire;
  wire.Append(mesh->CreateEdge(mesh->CreateVertex(a), mesh->CreateVertex(b)));
  ParameterPtr parameter = MakeParameter(wire);
  QorMathVector found(1, 1, 1);
  EXPECT_EQ(QorNepDiag::DegenerateGeometry, parameter->GetDefaultFixedVector(found));
  EXPECT_TRUE(Near({0, 0, 0}, AsPoint(found)));
}

// The sector count below 1 is ignored: three sectors stay.
TEST(XtrudeEdgesParameter, SectorCountsBelowOneAreIgnored) {
  Host host(qortest::MakeGrid(3, 2));
  ParameterPtr parameter = MakeParameter(GridPath(host.Mesh(), {{0, 0}, {3, 0}}));
  parameter->SetAdvancedMode();
  parameter->SetNbSectors(3);
  parameter->SetNbSectors(0);
  parameter->SetNbSectors(-4);
  const Counts before = CountsOf(host.Mesh());
  OperatorPtr op = host.MakeOperator();
  op->AddParameter(parameter.get());
  ASSERT_EQ(QorNepDiag::Success, RunCaptured(*op)._Diag);
  EXPECT_EQ((before + Counts{12, 21, 9}), CountsOf(host.Mesh()));
}

// GetNewFaces appends to what the caller's list holds.
TEST(XtrudeEdgesParameter, NewFacesAreAppended) {
  Host host(qortest::MakeGrid(3, 2));
  ParameterPtr parameter = MakeParameter(GridPath(host.Mesh(), {{0, 0}, {3, 0}}));
  OperatorPtr op = host.MakeOperator();
  op->AddParameter(parameter.get());
  ASSERT_EQ(QorNepDiag::Success, RunCaptured(*op)._Diag);
  QorListPtrQorNepFace list;
  list.Append(nullptr);
  parameter->GetNewFaces(list);
  parameter->GetNewFaces(list);
  ASSERT_EQ(7, list.Size());
  EXPECT_EQ(nullptr, list[1]);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(list[i], list[i + 3]);
}

// A copy starts with one reference and no record of extruded vertices; an
// assignment takes the record too. Both keep the settings and results.
TEST(XtrudeEdgesParameter, CopiesAndAssignments) {
  Host host(qortest::MakeGrid(3, 2));
  ParameterPtr parameter = MakeParameter(GridPath(host.Mesh(), {{0, 0}, {3, 0}}));
  parameter->SetFollowExtrudedVertices();
  parameter->SetExtrapoleLength(2.0);
  OperatorPtr op = host.MakeOperator();
  op->AddParameter(parameter.get());
  ASSERT_EQ(QorNepDiag::Success, RunCaptured(*op)._Diag);
  const QorNepVertex* source = VertexAt(host.Mesh(), {1, 0, 0});
  ASSERT_NE(nullptr, parameter->GetExtrudedVertex(source));

  ParameterPtr copy(new QorTavXtrudeNEdgesParameter(*parameter));
  EXPECT_EQ(nullptr, copy->GetExtrudedVertex(source));
  EXPECT_EQ(3u, NewFaces(*copy).size());
  ParameterPtr assigned = MakeParameter(QorListPtrQorNepEdge());
  *assigned = *parameter;
  EXPECT_EQ(parameter->GetExtrudedVertex(source), assigned->GetExtrudedVertex(source));
  EXPECT_EQ(3u, NewFaces(*assigned).size());
  // The copy holds its own reference: released once, it is gone, while the
  // original lives on with the operator's reference and the test's.
  copy.reset();
  EXPECT_EQ(3u, NewFaces(*parameter).size());
}

}  // namespace
