// The fix of internal valence-two vertices: each such vertex between two
// triangles or quadrangles goes with its two edges and faces, and the gap
// is closed, pass after pass while fixes leave new such vertices.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavFixInternalValence2VertexOperator.h"
#include "QorTestEditors.h"
#include "QorTestLocalEdits.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace qortest;

namespace {

struct Outcome {
  QorNepDiag _Run;
  std::string _Modeler;
};

Outcome Fix(QorNepMesh* iMesh) {
  std::unique_ptr<QorTavFixInternalValence2VertexOperator> op(QorTavCreateFixInternalValence2Operator(iMesh, nullptr));
  TraceCapture traces;
  const QorNepDiag run = op->Run();
  return {run, traces.Modeler()};
}

std::string CountLine(int iCount) {
  return "Nombre de vertex de valence 2 internes qui ont \xE9t\xE9 corrig\xE9s : " + std::to_string(iCount) + "\n";
}


// Two squares below and above y = 0 meeting through two edges between
// p = (0, 0) and q = (2, 0), and in the slit two triangles (p, q, v) and
// (q, p, v) around v = (1, 0.2), glued along v p and v q.
MeshPtr MakeTriangleFlap() {
  const std::vector<Point> points = {{0, 0, 0}, {2, 0, 0}, {0, -1, 0}, {2, -1, 0}, {0, 1, 0}, {2, 1, 0}, {1, 0.2, 0}};
  // p 0, q 1, a 2, b 3, c 4, d 5, v 6.
  const std::vector<std::array<int, 2>> edges = {{2, 3}, {3, 1}, {1, 0}, {0, 2},  // lower square, 2 = t1
                                                 {0, 1}, {1, 5}, {5, 4}, {4, 0},  // upper square, 4 = t2
                                                 {6, 0}, {1, 6}};  // 8 = v p, 9 = q v
  return BuildMeshFromEdges(points, edges, {{0, 1, 2, 3}, {4, 5, 6, 7}, {2, 9, 8}, {4, 8, 9}});
}

// The diamond p (-1, 0), q (0, 1), r (1, 0), s (0, -1) around v (0, 0),
// filled by the quadrangles (v, r, q, p) and (v, p, s, r), inside the
// diamond twice as large with a ring of four quadrangles between.
MeshPtr MakeDiamond() {
  const std::vector<Point> points = {{0, 0, 0},  {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0},
                                     {-2, 0, 0}, {0, 2, 0},  {2, 0, 0}, {0, -2, 0}};
  // v 0, p 1, q 2, r 3, s 4, P 5, Q 6, R 7, S 8.
  return BuildMesh(points, {{0, 3, 2, 1}, {0, 1, 4, 3}, {2, 6, 5, 1}, {3, 7, 6, 2}, {4, 8, 7, 3}, {1, 5, 8, 4}});
}

}  // namespace

// Nothing to fix: one pass, the count 0, the mesh as it was.
TEST(FixValence2, NothingToFix) {
  MeshPtr mesh = MakeTorus(4, 4);
  const MeshSnapshot before(mesh.get());
  const Outcome outcome = Fix(mesh.get());
  EXPECT_EQ(QorNepDiag::Success, outcome._Run);
  EXPECT_EQ(CountLine(0), outcome._Modeler);
  EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
}

// Two triangles glued along two edges: the vertex, both triangles and both
// shared edges go and the two far edges become one, between the squares.
// V 7 - 1, E 10 - 3, F 4 - 2: a 1 x 2 grid, with its points where they were.
TEST(FixValence2, TwoTrianglesMergeTheirFarSides) {
  MeshPtr mesh = MakeTriangleFlap();
  ASSERT_TRUE(mesh);
  ASSERT_EQ(QorNepDiag::Success, mesh->Verification());
  ASSERT_EQ(QorNepDiag::InternalValenceTwo, MakeEditor(mesh.get())->CheckCurrentMesh(0));
  const Outcome outcome = Fix(mesh.get());
  ASSERT_EQ(QorNepDiag::Success, outcome._Run);
  EXPECT_EQ(CountLine(1), outcome._Modeler);
  const int euler = 1;
  EXPECT_EQ("", CheckEdited(mesh.get(), MakeEditor(mesh.get()).get(), &euler));
  ExpectCounts(mesh.get(), 6, 7, 2);
  EXPECT_FALSE(VertexNear(mesh.get(), {1, 0.2, 0}));
  QorNepEdge* middle = EdgeNear(mesh.get(), {0, 0, 0}, {2, 0, 0});
  ASSERT_TRUE(middle);
  EXPECT_TRUE(middle->GetSecondFace());
}

// Two quadrangles around a valence-two vertex, all their far sides on the
// border: one quadrangle on the four far sides. V 5 - 1, E 6 - 2, F 1.
TEST(FixValence2, TwoQuadsOnTheBorderBecomeOne) {
  const std::vector<Point> points = {{1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {1, -1, 0}};
  // v 0, p 1, q 2, r 3, s 4: (v, p, q, r) and (v, r, s, p).
  MeshPtr mesh = BuildMesh(points, {{0, 1, 2, 3}, {0, 3, 4, 1}});
  const Outcome outcome = Fix(mesh.get());
  ASSERT_EQ(QorNepDiag::Success, outcome._Run);
  EXPECT_EQ(CountLine(1), outcome._Modeler);
  const int euler = 1;
  EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
  ExpectCounts(mesh.get(), 4, 4, 1);
  const std::vector<QorNepVertex*> corners = {VertexNear(mesh.get(), {0, 0, 0}), VertexNear(mesh.get(), {1, 1, 0}),
                                              VertexNear(mesh.get(), {2, 0, 0}), VertexNear(mesh.get(), {1, -1, 0})};
  EXPECT_TRUE(FindFace(mesh.get(), corners));
}

// A quadrangle and a triangle: one triangle on the triangle's far side and
// the quadrangle's two. V 4 - 1, E 5 - 2, F 1.
TEST(FixValence2, QuadAndTriangleBecomeATriangle) {
  const std::vector<Point> points = {{0, 0.3, 0}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  // v 0, p 1, q 2, r 3: the quadrangle (v, r, q, p) and the triangle (v, p, r).
  MeshPtr mesh = BuildMesh(points, {{0, 3, 2, 1}, {0, 1, 3}});
  const Outcome outcome = Fix(mesh.get());
  ASSERT_EQ(QorNepDiag::Success, outcome._Run);
  const int euler = 1;
  EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
  ExpectCounts(mesh.get(), 3, 3, 1);
  EXPECT_EQ(3, Faces(mesh.get())[0]->GetNbEdges());
}

// The diamond: its centre goes and the two neighbours p and r merge at
// their midpoint, which welds the diamond shut; that leaves the corners q
// and s, then the merged vertex, with two edges each, fixed in the next
// passes. Four fixes in all, and the outer square is left: V 4, E 4, F 1.
TEST(FixValence2, DiamondWeldsShutPassAfterPass) {
  MeshPtr mesh = MakeDiamond();
  ASSERT_EQ(QorNepDiag::Success, mesh->Verification());
  const Outcome outcome = Fix(mesh.get());
  ASSERT_EQ(QorNepDiag::Success, outcome._Run);
  EXPECT_EQ(CountLine(4), outcome._Modeler);
  const int euler = 1;
  EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
  ExpectCounts(mesh.get(), 4, 4, 1);
  for (const Point& p : std::vector<Point>{{-2, 0, 0}, {0, 2, 0}, {2, 0, 0}, {0, -2, 0}})
    EXPECT_TRUE(VertexNear(mesh.get(), p));
}

// What is left alone: a vertex of valence two on the border, and one
// between a pentagon and a quadrangle (the run protocol's check then still
// finds it, 41).
TEST(FixValence2, CasesLeftAlone) {
  {
    SCOPED_TRACE("a corner of a grid");
    MeshPtr mesh = MakeGrid(2, 2);
    const MeshSnapshot before(mesh.get());
    const Outcome outcome = Fix(mesh.get());
    EXPECT_EQ(QorNepDiag::Success, outcome._Run);
    EXPECT_EQ(CountLine(0), outcome._Modeler);
    EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
  }
  {
    SCOPED_TRACE("a pentagon and a quadrangle");
    const std::vector<Point> points = {{1, 0, 0}, {0, 0, 0}, {0.5, 1, 0}, {1.5, 1, 0}, {2, 0, 0}, {1, -1, 0}};
    // v 0, p 1, r 4: the pentagon (v, p, a, b, r) and the quadrangle (v, r, s, p).
    MeshPtr mesh = BuildMesh(points, {{0, 1, 2, 3, 4}, {0, 4, 5, 1}});
    const MeshSnapshot before(mesh.get());
    const Outcome outcome = Fix(mesh.get());
    EXPECT_EQ(QorNepDiag::InternalValenceTwo, outcome._Run);
    EXPECT_NE(std::string::npos, outcome._Modeler.find(CountLine(0)));
    EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
  }
}

// Gaps that cannot be closed, refused before the vertex is touched: two
// triangles whose far sides are both on the border, two quadrangles glued
// along all four sides, a diamond whose neighbours p and r are already
// joined by an edge, and one whose neighbour p is not a point.
TEST(FixValence2, GapsThatCannotCloseAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  enum class Shape { TrianglesAlone, ClosedPair, JoinedDiamond, NanDiamond };
  struct Case {
    const char* _What;
    Shape _Shape;
    QorNepDiag _Expected;
  };
  const Case cases[] = {{"two triangles alone", Shape::TrianglesAlone, QorNepDiag::IncompatibleTopology},
                        {"two quadrangles glued all round", Shape::ClosedPair, QorNepDiag::IncompatibleTopology},
                        {"a diamond whose sides are joined", Shape::JoinedDiamond, QorNepDiag::IncompatibleTopology},
                        {"a diamond whose side is not a point", Shape::NanDiamond, QorNepDiag::DegenerateGeometry}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh;
    switch (c._Shape) {
      case Shape::TrianglesAlone: {
        const std::vector<Point> points = {{0, 0, 0}, {2, 0, 0}, {1, 0.2, 0}};
        const std::vector<std::array<int, 2>> edges = {{0, 1}, {2, 0}, {1, 2}, {1, 0}};
        mesh = BuildMeshFromEdges(points, edges, {{0, 2, 1}, {3, 1, 2}});
        break;
      }
      case Shape::ClosedPair:
        mesh = BuildMesh({{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2, 3}, {0, 3, 2, 1}});
        break;
      case Shape::JoinedDiamond:
        mesh = MakeDiamond();
        mesh->CreateEdge(VertexNear(mesh.get(), {-1, 0, 0}), VertexNear(mesh.get(), {1, 0, 0}));
        break;
      case Shape::NanDiamond: {
        mesh = MakeDiamond();
        const double p[3] = {nan, 0, 0};
        VertexNear(mesh.get(), {-1, 0, 0})->SetCoordinates(p);
        break;
      }
    }
    ASSERT_TRUE(mesh);
    const MeshSnapshot before(mesh.get());
    EXPECT_EQ(c._Expected, Fix(mesh.get())._Run);
    EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
  }
  EXPECT_EQ(nullptr, QorTavCreateFixInternalValence2Operator(nullptr, nullptr));
}

// A face creation refused after the removals is traced and returned.
TEST(FixValence2, RefusedFaceIsReported) {
  const std::vector<Point> points = {{1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {1, -1, 0}};
  MeshPtr mesh = BuildMesh(points, {{0, 1, 2, 3}, {0, 3, 4, 1}});
  QorTavMeshTopoModifOperator* failing = new FailingEditor(FailingEditor::Face, 0);
  failing->SetMesh(mesh.get());
  EditorPtr editor(failing);
  std::unique_ptr<QorTavFixInternalValence2VertexOperator> op(
      QorTavCreateFixInternalValence2Operator(mesh.get(), editor.get()));
  TraceCapture traces;
  EXPECT_EQ(QorNepDiag::NoFaceCreated, op->Run());
  EXPECT_NE(std::string::npos, traces.Modeler().find("@@@@ Erreur : impossible de cr\xE9"
                                                     "er une face, Diag = "));
  EXPECT_NE(
      std::string::npos,
      traces.Kernel().find("@@@@ Erreur dans QorTavFixInternalValence2VertexOperator::FixValence2Vertex, Diag = "));
  EXPECT_NE(std::string::npos, traces.Kernel().find(", Line = 81\n"));
}
