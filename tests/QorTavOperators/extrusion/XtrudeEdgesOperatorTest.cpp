// The edge-chain extrusion operator: its factory, its refusals (with the
// mesh left as it was), the split of a parameter's edges into chains, the
// operator-level settings mirrored into the first parameter, and the road a
// caller takes with a parameter of its own.
#include "QorMathPlane.h"
#include "XtrudeEdgesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using namespace xtrudetest;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 4 x 4 grid without the cells (1, 1) and (2, 2): two holes that touch at
// the vertex (2, 2), where four border edges meet.
//   (2,2)-(2,1) and (2,2)-(3,2) bound cell (2, 1): the first leaves (2, 2)
//   going round it, the second arrives;
//   (2,2)-(1,2) and (2,2)-(2,3) bound cell (1, 2): the first arrives, the
//   second leaves.
MeshPtr TouchingHoles() { return qortest::MakeGridAt(4, 4, 1.0, {0, 0, 0}, {{1, 1}, {2, 2}}); }

QorNepEdge* Edge(const QorNepMesh* iMesh, int iX1, int iY1, int iX2, int iY2) {
  return EdgeBetween(iMesh, {double(iX1), double(iY1), 0}, {double(iX2), double(iY2), 0});
}

struct RefusalCase {
  const char* _Name;
  MeshPtr (*_Mesh)();
  // The edges to extrude (and any set-up of the mesh or the parameter).
  std::function<QorListPtrQorNepEdge(QorNepMesh*, std::vector<MeshPtr>&)> _Edges;
  std::function<void(QorTavXtrudeNEdgesParameter&)> _SetUp;
  QorNepDiag _Diag;
};

MeshPtr Grid32() { return qortest::MakeGrid(3, 2); }
MeshPtr CollapsedQuad() { return qortest::BuildMesh({{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}); }

QorListPtrQorNepEdge Bottom(QorNepMesh* iMesh, std::vector<MeshPtr>&) { return GridPath(iMesh, {{0, 0}, {3, 0}}); }
QorListPtrQorNepEdge EveryEdge(QorNepMesh* iMesh, std::vector<MeshPtr>&) {
  QorListPtrQorNepEdge edges;
  for (QorNepEdge* e : qortest::Edges(iMesh)) edges.Append(e);
  return edges;
}
// Through the pinch of TouchingHoles: three of its border edges, and two
// that both arrive at it going round their faces.
QorListPtrQorNepEdge ThreeAtThePinch(QorNepMesh* iMesh, std::vector<MeshPtr>&) {
  QorListPtrQorNepEdge edges;
  edges.Append(Edge(iMesh, 2, 2, 2, 1));
  edges.Append(Edge(iMesh, 2, 2, 3, 2));
  edges.Append(Edge(iMesh, 2, 2, 1, 2));
  return edges;
}
QorListPtrQorNepEdge OppositeFaces(QorNepMesh* iMesh, std::vector<MeshPtr>&) {
  QorListPtrQorNepEdge edges;
  edges.Append(Edge(iMesh, 2, 2, 3, 2));
  edges.Append(Edge(iMesh, 2, 2, 1, 2));
  return edges;
}

QorMathPlane gAcross(QorMathPoint(0, 0, 0), QorMathVector(0, 1, 0));
QorMathPlane gUndefined(QorMathPoint(kNaN, 0, 0), QorMathVector(0, 0, 1));

const RefusalCase kRefusalCases[] = {
    {"an empty list", Grid32, [](QorNepMesh*, std::vector<MeshPtr>&) { return QorListPtrQorNepEdge(); }, nullptr,
     QorNepDiag::InvalidListSize},
    {"a null edge in the list", Grid32,
     [](QorNepMesh* m, std::vector<MeshPtr>&) {
       QorListPtrQorNepEdge edges = GridPath(m, {{0, 0}, {2, 0}});
       edges.Append(nullptr);
       return edges;
     },
     nullptr, QorNepDiag::NullCellInList},
    {"an edge of another mesh", Grid32,
     [](QorNepMesh* m, std::vector<MeshPtr>& keep) {
       QorListPtrQorNepEdge edges = GridPath(m, {{0, 0}, {2, 0}});
       keep.push_back(qortest::MakeGrid(1, 1));
       edges.Append(Edge(keep.back().get(), 0, 0, 1, 0));
       return edges;
     },
     nullptr, QorNepDiag::CellOfOtherMesh},
    {"a removed edge", Grid32,
     [](QorNepMesh* m, std::vector<MeshPtr>&) {
       QorNepEdge* dead = Edge(m, 0, 0, 1, 0);
       QorNepEdge* removed = dead;
       m->RemoveEdge(removed);
       QorListPtrQorNepEdge edges;
       edges.Append(dead);
       return edges;
     },
     nullptr, QorNepDiag::CellOfOtherMesh},
    {"an inner edge", Grid32,
     [](QorNepMesh* m, std::vector<MeshPtr>&) {
       QorListPtrQorNepEdge edges = GridPath(m, {{0, 0}, {2, 0}});
       edges.Append(Edge(m, 1, 0, 1, 1));
       return edges;
     },
     nullptr, QorNepDiag::EdgeNotFree},
    {"an edge of null length",
     CollapsedQuad,
     EveryEdge,
     nullptr, QorNepDiag::DegenerateGeometry},
    {"a vertex that is not a point", Grid32,
     [](QorNepMesh* m, std::vector<MeshPtr>&) {
       QorListPtrQorNepEdge edges = GridPath(m, {{0, 0}, {3, 0}});
       const double nowhere[3] = {kNaN, 0, 0};
       VertexAt(m, {1, 0, 0})->SetCoordinates(nowhere);
       return edges;
     },
     nullptr, QorNepDiag::DegenerateGeometry},
    {"three border edges at one vertex: not one path", TouchingHoles,
     ThreeAtThePinch,
     nullptr, QorNepDiag::Failed},
    {"a chain whose two faces turn different ways", TouchingHoles,
     OppositeFaces,
     nullptr, QorNepDiag::IncompatibleTopology},
    {"the same, advanced", TouchingHoles,
     OppositeFaces,
     [](QorTavXtrudeNEdgesParameter& p) {
       p.SetAdvancedMode();
       p.SetDraftDirection(QorMathDirection(0, 0, 1));
     },
     QorNepDiag::IncompatibleTopology},
    {"an extrapolation length that is not a number", Grid32,
     Bottom,
     [](QorTavXtrudeNEdgesParameter& p) { p.SetExtrapoleLength(kNaN); }, QorNepDiag::InvalidValue},
    {"an angle that is not a number, advanced", Grid32,
     Bottom,
     [](QorTavXtrudeNEdgesParameter& p) {
       p.SetAdvancedMode();
       p.SetAngle(kNaN);
     },
     QorNepDiag::InvalidValue},
    {"a mean plane that is not a plane", Grid32,
     Bottom,
     [](QorTavXtrudeNEdgesParameter& p) { p.SetMeanPlane(&gUndefined, 0); }, QorNepDiag::InvalidValue},
    {"kept in a plane across the offset, the new vertices would fall on their sources", Grid32,
     Bottom,
     [](QorTavXtrudeNEdgesParameter& p) { p.SetMeanPlane(&gAcross, 1); }, QorNepDiag::DegenerateGeometry},
    {"two coincident consecutive vertices, advanced",
     CollapsedQuad,
     EveryEdge,
     [](QorTavXtrudeNEdgesParameter& p) { p.SetAdvancedMode(); }, QorNepDiag::DegenerateGeometry},
};

TEST(XtrudeEdgesOperator, RefusalsLeaveTheMeshAsItWas) {
  for (const RefusalCase& c : kRefusalCases) {
    SCOPED_TRACE(c._Name);
    Host host(c._Mesh());
    std::vector<MeshPtr> keep;
    const QorListPtrQorNepEdge edges = c._Edges(host.Mesh(), keep);
    const Counts before = CountsOf(host.Mesh());
    const std::vector<Point> points = Snapshot(host.Mesh());
    ParameterPtr parameter(new QorTavXtrudeNEdgesParameter(edges));
    if (c._SetUp) c._SetUp(*parameter);
    OperatorPtr op = host.MakeOperator();
    op->AddParameter(parameter.get());
    const Outcome outcome = RunCaptured(*op);
    EXPECT_EQ(c._Diag, outcome._Diag);
    EXPECT_EQ(c._Diag, op->GetDiag());
    EXPECT_EQ(before, CountsOf(host.Mesh()));
    const std::vector<Point> after = Snapshot(host.Mesh());
    ASSERT_EQ(points.size(), after.size());
    for (std::size_t i = 0; i < points.size(); ++i)
      EXPECT_TRUE(std::isnan(points[i][0]) ? std::isnan(after[i][0]) : Near(points[i], after[i], 0.0)) << i;
    EXPECT_TRUE(NewFaces(*parameter).empty());
    EXPECT_NE(std::string::npos,
              outcome._KernelTrace.find(std::string("@@@@ Erreur dans QorTavXtrudeNEdgesOperatorRv5::RunSingleParameter, "
                                                    "Diag = ") +
                                        ToString(c._Diag) + ", Line = 733\n"));
  }
}

TEST(XtrudeEdgesOperator, FactoryNeedsAMeshAndMakesItsOwnMeshEditingObject) {
  EXPECT_EQ(nullptr, QorTavCreateXtrudeNEdgesOperator(nullptr, nullptr));
  MeshPtr grid = qortest::MakeGrid(3, 2);
  OperatorPtr op(QorTavCreateXtrudeNEdgesOperator(grid.get(), nullptr));
  ASSERT_NE(nullptr, op);
  QorListPtrQorNepEdge bottom = GridPath(grid.get(), {{0, 0}, {3, 0}});
  op->AddEdges(&bottom);
  ASSERT_EQ(QorNepDiag::Success, RunCaptured(*op)._Diag);
  EXPECT_EQ(qortest::Faces(grid.get()).size(), 9u);
  EXPECT_EQ("", qortest::CheckMesh(grid.get()));
  // Run once only.
  EXPECT_EQ(QorNepDiag::AlreadyRun, op->Run());
}

// Nothing to do: no parameter, or a null list.
TEST(XtrudeEdgesOperator, WithoutEdgesARunChangesNothing) {
  Host host(qortest::MakeGrid(3, 2));
  const Counts before = CountsOf(host.Mesh());
  OperatorPtr op = host.MakeOperator();
  op->AddEdges(nullptr);
  EXPECT_EQ(QorNepDiag::Success, RunCaptured(*op)._Diag);
  EXPECT_EQ(before, CountsOf(host.Mesh()));
  QorListPtrQorNepFace faces;
  op->GetNewFaces(faces);
  EXPECT_EQ(0, faces.Size());
}

// A set that fails after another one was extruded: the first chain stays in
// the mesh, the mesh stays sound, and the parameter lists no face.
TEST(XtrudeEdgesOperator, ChainsExtrudedBeforeAFailingSetStay) {
  Host host(TouchingHoles());
  const int euler = qortest::EulerCharacteristic(host.Mesh());
  const Counts before = CountsOf(host.Mesh());
  QorListPtrQorNepEdge edges;
  edges.Append(Edge(host.Mesh(), 0, 0, 1, 0));
  edges.Append(Edge(host.Mesh(), 2, 2, 2, 1));
  edges.Append(Edge(host.Mesh(), 2, 2, 3, 2));
  edges.Append(Edge(host.Mesh(), 2, 2, 1, 2));
  ParameterPtr parameter(new QorTavXtrudeNEdgesParameter(edges));
  OperatorPtr op = host.MakeOperator();
  op->AddParameter(parameter.get());
  EXPECT_EQ(QorNepDiag::Failed, RunCaptured(*op)._Diag);
  EXPECT_EQ((before + Counts{2, 3, 1}), CountsOf(host.Mesh()));
  EXPECT_EQ("", CheckAfterRun(host, euler));
  EXPECT_NE(nullptr, VertexAt(host.Mesh(), {0, -1, 0}));
  EXPECT_NE(nullptr, VertexAt(host.Mesh(), {1, -1, 0}));
  EXPECT_TRUE(NewFaces(*parameter).empty());
}

// Disjoint chains are no refusal: each is extruded, in the order in which
// their first edges stand in the list, and the parameter lists them all.
TEST(XtrudeEdgesOperator, DisjointChainsAreExtrudedInListOrder) {
  Host host(qortest::MakeGrid(3, 2));
  QorListPtrQorNepEdge edges = GridPath(host.Mesh(), {{3, 2}, {0, 2}});
  const QorListPtrQorNepEdge bottom = GridPath(host.Mesh(), {{0, 0}, {3, 0}});
  edges.InsertAt(2, bottom[2]);
  edges.Append(bottom[1]);
  edges.Append(bottom[3]);
  const Counts before = CountsOf(host.Mesh());
  ParameterPtr parameter(new QorTavXtrudeNEdgesParameter(edges));
  OperatorPtr op = host.MakeOperator();
  op->AddParameter(parameter.get());
  ASSERT_EQ(QorNepDiag::Success, RunCaptured(*op)._Diag);
  EXPECT_EQ("", CheckAfterRun(host, 1));
  EXPECT_EQ((before + Counts{8, 14, 6}), CountsOf(host.Mesh()));
  const std::vector<QorNepFace*> faces = NewFaces(*parameter);
  ASSERT_EQ(6u, faces.size());
  for (std::size_t i = 0; i < 6; ++i) {
    double lowest = 1e9, highest = -1e9;
    for (const Point& corner : Corners(faces[i])) {
      lowest = std::min(lowest, corner[1]);
      highest = std::max(highest, corner[1]);
    }
    if (i < 3)
      EXPECT_EQ(3.0, highest) << "face " << i << " should stand above the top row";
    else
      EXPECT_EQ(-1.0, lowest) << "face " << i << " should stand below the bottom row";
  }
}

// The operator keeps its settings and copies them into the first parameter
// at every AddEdges; later parameters keep their own.
TEST(XtrudeEdgesOperator, SettingsReachTheFirstParameterOnly) {
  Host host(qortest::MakeGrid(3, 2));
  OperatorPtr op = host.MakeOperator();
  op->SetExtrapoleLength(2.0);
  QorListPtrQorNepEdge bottom = GridPath(host.Mesh(), {{0, 0}, {3, 0}});
  QorListPtrQorNepEdge top = GridPath(host.Mesh(), {{3, 2}, {0, 2}});
  op->AddEdges(&bottom);
  op->AddEdges(&top);
  ASSERT_EQ(QorNepDiag::Success, RunCaptured(*op)._Diag);
  EXPECT_EQ("", CheckAfterRun(host, 1));
  EXPECT_NE(nullptr, VertexAt(host.Mesh(), {1, -2, 0}));
  EXPECT_NE(nullptr, VertexAt(host.Mesh(), {1, 3, 0}));
  QorListPtrQorNepFace faces;
  op->GetNewFaces(faces);
  EXPECT_EQ(3, faces.Size());
}

// Settings given before any parameter, then handed over by AddEdges.
struct HandOverCase {
  const char* _Name;
  std::function<void(QorTavXtrudeNEdgesOperator&, const QorListPtrQorNepEdge&)> _Before;
  Point _Expected;  // where the vertex above (1, 0) lands
};
const HandOverCase kHandOverCases[] = {
    {"a length per edge, standard",
     [](QorTavXtrudeNEdgesOperator& op, const QorListPtrQorNepEdge& e) {
       EXPECT_EQ(QorNepDiag::Success, op.SetLength(e[1], 0.5));
     },
     {1, -0.5, 0}},
    {"a length per edge is ignored in the advanced mode",
     [](QorTavXtrudeNEdgesOperator& op, const QorListPtrQorNepEdge& e) {
       op.SetAdvancedMode();
       EXPECT_EQ(QorNepDiag::Success, op.SetLength(e[1], 0.5));
     },
     {1, -1, 0}},
    {"a total length is not kept in the standard mode",
     [](QorTavXtrudeNEdgesOperator& op, const QorListPtrQorNepEdge&) {
       EXPECT_EQ(QorNepDiag::Success, op.SetLength(2.0));
       op.SetAdvancedMode();
     },
     {1, -1, 0}},
    {"a total length is kept in the advanced mode",
     [](QorTavXtrudeNEdgesOperator& op, const QorListPtrQorNepEdge&) {
       op.SetAdvancedMode();
       EXPECT_EQ(QorNepDiag::Success, op.SetLength(2.0));
     },
     {1, -2, 0}},
    {"a total length below the smallest",
     [](QorTavXtrudeNEdgesOperator& op, const QorListPtrQorNepEdge&) {
       op.SetAdvancedMode();
       EXPECT_EQ(QorNepDiag::InvalidValue, op.SetLength(0.0001));
     },
     {1, -1, 0}},
    {"a fixed vector",
     [](QorTavXtrudeNEdgesOperator& op, const QorListPtrQorNepEdge&) {
       QorMathVector up(0, 0, 5);
       EXPECT_EQ(QorNepDiag::Success, op.SetExtrapoleFixedVector(&up));
     },
     {1, 0, 1}},
    {"a draft direction, an angle and sectors",
     [](QorTavXtrudeNEdgesOperator& op, const QorListPtrQorNepEdge&) {
       op.SetAdvancedMode();
       EXPECT_EQ(QorNepDiag::Success, op.SetDraftDirection(QorMathDirection(0, 0, 2)));
       op.SetAngle(450);  // 90
       op.SetNbSectors(2);
       op.SetLength(3.0);
     },
     {1, 0, 3}},
    {"a mean plane",
     [](QorTavXtrudeNEdgesOperator& op, const QorListPtrQorNepEdge&) {
       static QorMathPlane below(QorMathPoint(0, 0, -4), QorMathVector(0, 0, 1));
       op.SetMeanPlane(&below, 0);
     },
     {1, 0, -1}},
};

TEST(XtrudeEdgesOperator, SettingsGivenBeforeAnyParameterAreHandedOver) {
  for (const HandOverCase& c : kHandOverCases) {
    SCOPED_TRACE(c._Name);
    Host host(qortest::MakeGrid(3, 2));
    QorListPtrQorNepEdge bottom = GridPath(host.Mesh(), {{0, 0}, {3, 0}});
    OperatorPtr op = host.MakeOperator();
    c._Before(*op, bottom);
    op->AddEdges(&bottom);
    const Outcome outcome = RunCaptured(*op);
    ASSERT_EQ(QorNepDiag::Success, outcome._Diag) << outcome._KernelTrace;
    EXPECT_EQ("", CheckAfterRun(host, 1));
    EXPECT_NE(nullptr, VertexAt(host.Mesh(), c._Expected)) << Text(c._Expected);
  }
}

// Without a parameter the getters leave their outputs alone; with a null
// first parameter the setters that answer say so.
TEST(XtrudeEdgesOperator, GettersAndSettersWithoutAFirstParameter) {
  Host host(qortest::MakeGrid(3, 2));
  OperatorPtr op = host.MakeOperator();
  double length = 7.0, angle = 8.0;
  QorMathDirection draft(1, 2, 3);
  QorMathVector fixed(4, 5, 6);
  op->GetLength(length);
  op->GetLength(nullptr, length);
  op->GetAngle(angle);
  op->GetDraftDirection(draft);
  EXPECT_EQ(QorNepDiag::Success, op->GetDefaultFixedVector(fixed));
  EXPECT_EQ(7.0, length);
  EXPECT_EQ(8.0, angle);
  EXPECT_TRUE(Near({1, 2, 3}, {draft.X(), draft.Y(), draft.Z()}));
  EXPECT_TRUE(Near({4, 5, 6}, {fixed.X(), fixed.Y(), fixed.Z()}));

  std::vector<QorTavXtrudeNEdgesParameter*> taken = {nullptr};
  op->TakeParameters(taken);
  EXPECT_EQ(QorNepDiag::NullObject, op->SetLength(1.0));
  EXPECT_EQ(QorNepDiag::NullObject, op->SetLength(nullptr, 1.0));
  EXPECT_EQ(QorNepDiag::NullObject, op->SetExtrapoleFixedVector(&fixed));
  EXPECT_EQ(QorNepDiag::NullObject, op->SetDraftDirection(draft));
  EXPECT_EQ(QorNepDiag::NullObject, op->GetDefaultFixedVector(fixed));
  // The null element is skipped by the run.
  EXPECT_EQ(QorNepDiag::Success, RunCaptured(*op)._Diag);
}

// The road of a caller with a parameter of its own (as the joining
// operators take it): build, hand over, run, read, release; the parameter
// outlives the operator with the caller's reference.
TEST(XtrudeEdgesOperator, ACallersParameterOutlivesTheOperator) {
  Host host(qortest::MakeBand(6, 2.0, 1.0));
  const QorListPtrQorNepEdge rim = BandRim(host.Mesh(), 6, 1, 0, 6);
  QorTavXtrudeNEdgesParameter* parameter = new QorTavXtrudeNEdgesParameter(rim);
  {
    QorTavXtrudeNEdgesOperator* op = QorTavCreateXtrudeNEdgesOperator(host.Mesh(), host.Editor());
    ASSERT_NE(nullptr, op);
    op->AddParameter(parameter);
    EXPECT_EQ(QorNepDiag::Success, op->Run());
    delete op;
  }
  QorListPtrQorNepFace faces;
  parameter->GetNewFaces(faces);
  EXPECT_EQ(6, faces.Size());
  for (int i = 1; i <= faces.Size(); ++i) {
    ASSERT_NE(nullptr, faces[i]);
    EXPECT_EQ(host.Mesh(), faces[i]->GetMesh());
    EXPECT_EQ(4, faces[i]->GetNbEdges());
  }
  parameter->Release();
  EXPECT_EQ("", CheckAfterRun(host, 0));
}

}  // namespace
