// The split-vertex operator: the fans of faces that meet only at one vertex
// are separated, every fan but the first rebuilt on a new vertex at the same
// place, its faces still joined to one another.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavSplitVertexOperator.h"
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

using SplitPtr = std::unique_ptr<QorTavSplitVertexOperator>;


// Two fans pinched at the origin X: each of iFaces quads turning
// counter-clockwise around X, the first fan in x < 0, the second in x > 0.
MeshPtr MakeBowTie(int iFaces) {
  std::vector<Point> points = {{0, 0, 0}};
  std::vector<std::vector<int>> faces;
  const double pi = std::acos(-1.0);
  for (int side = 0; side < 2; ++side) {
    // Rim points on a half circle, and one between each pair further out.
    const int first = static_cast<int>(points.size());
    for (int k = 0; k <= 2 * iFaces; ++k) {
      const double a = (side == 0 ? 0.6 * pi : -0.4 * pi) + 0.8 * pi * k / (2 * iFaces);
      const double r = k % 2 == 0 ? 1.0 : 1.5;
      points.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    for (int f = 0; f < iFaces; ++f) faces.push_back({0, first + 2 * f, first + 2 * f + 1, first + 2 * f + 2});
  }
  return BuildMesh(points, faces);
}

struct Outcome {
  QorNepDiag _Run;
  std::string _Modeler;
};

Outcome SplitAt(QorNepVertex* iVertex, bool iUpdate = true, QorTavMeshTopoModifOperator* iEditor = nullptr) {
  SplitPtr op(QorTavCreateSplitVertexOperator(iVertex, iEditor));
  if (!op) return {QorNepDiag::NullObject, ""};
  if (iUpdate) op->SetUpdateMesh();
  TraceCapture traces;
  const QorNepDiag run = op->Run();
  return {run, traces.Modeler()};
}

}  // namespace

// A vertex with one sector, inner or on the border, or with no face at all,
// is left alone.
TEST(SplitVertex, OneSectorOrNoneChangesNothing) {
  struct Case {
    const char* _What;
    Point _Where;
    const char* _Trace;
  };
  const Case cases[] = {
      {"an inner vertex",
       {1, 1, 0},
       "/!\\ Le vertex poss\xE8"
       "de qu'un unique secteur, rien \xE0 splitter\n"},
      {"a border vertex", {1, 0, 0}, "Nbre de secteurs autour du vertex: 1\n"},
      {"a vertex without faces", {5, 5, 0}, "Nbre de secteurs autour du vertex: 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = MakeGrid(2, 2);
    const double lonely[3] = {5, 5, 0};
    mesh->CreateVertex(lonely);
    const MeshSnapshot before(mesh.get());
    const Outcome outcome = SplitAt(VertexNear(mesh.get(), c._Where), false);
    EXPECT_EQ(QorNepDiag::Success, outcome._Run);
    EXPECT_EQ(c._Trace, outcome._Modeler);
    EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
  }
}

// Two quads touching only at a corner: the second is rebuilt on a new vertex
// at the same place, with new edges to its two neighbours. V 7 + 1, E 8,
// F 2: two separate quads (Verification answers 28).
TEST(SplitVertex, TwoQuadsTouchingAtACorner) {
  MeshPtr mesh = MakeBowTie(1);
  QorNepVertex* x = Vertices(mesh.get())[0];
  const Outcome outcome = SplitAt(x);
  ASSERT_EQ(QorNepDiag::Success, outcome._Run);
  EXPECT_NE(std::string::npos, outcome._Modeler.find("Nbre de secteurs autour du vertex: 2\n"));
  EXPECT_NE(std::string::npos, outcome._Modeler.find("Mise \xE0 jour du mesh\n"));
  ExpectCounts(mesh.get(), 8, 8, 2);
  EXPECT_EQ(QorNepDiag::NotConnected, mesh->Verification());
  EXPECT_EQ(2, EulerCharacteristic(mesh.get()));
  std::vector<QorNepVertex*> atX;
  for (QorNepVertex* v : Vertices(mesh.get()))
    if (PointOf(v) == Point{0, 0, 0}) atX.push_back(v);
  ASSERT_EQ(2u, atX.size());
  for (QorNepVertex* v : atX) EXPECT_EQ(2, v->GetNbEdges());
}

// Fans of two quads each: the second fan is rebuilt on one new vertex with
// one new edge between its two quads, which stay joined. V 11 + 1, E 14
// (three new edges in place of three old), F 4: two discs.
TEST(SplitVertex, SectorOfSeveralFacesStaysJoined) {
  MeshPtr mesh = MakeBowTie(2);
  EditorPtr editor = MakeEditor(mesh.get());
  // Pinched: the faces are not one edge-connected set.
  ASSERT_EQ(QorNepDiag::NotConnected, mesh->Verification());
  QorNepVertex* x = Vertices(mesh.get())[0];
  ASSERT_EQ(QorNepDiag::Success, SplitAt(x, true, editor.get())._Run);
  ExpectCounts(mesh.get(), 12, 14, 4);
  EXPECT_EQ(2, EulerCharacteristic(mesh.get()));
  EXPECT_EQ(QorNepDiag::NotConnected, mesh->Verification());
  for (QorNepVertex* v : Vertices(mesh.get())) {
    if (PointOf(v) != Point{0, 0, 0}) continue;
    EXPECT_EQ(3, v->GetNbEdges());
    const QorListPtrQorNepFace* faces = v->GetFaces();
    ASSERT_TRUE(faces);
    ASSERT_EQ(2, faces->Size());
    bool joined = false;
    for (int k = 1; k <= 4; ++k) joined = joined || (*faces)[1]->GetAdjacentFace(k) == (*faces)[2];
    EXPECT_TRUE(joined);
  }
  // A second run finds one sector and does nothing more.
  SplitPtr again(QorTavCreateSplitVertexOperator(x, editor.get()));
  const MeshSnapshot before(mesh.get());
  TraceCapture quiet;
  EXPECT_EQ(QorNepDiag::Success, again->Run());
  EXPECT_EQ(QorNepDiag::Success, again->Run());
  EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
}

// Refusals and failures: no operator for a null or removed vertex; a
// mesh-editing object on another mesh, or coordinates that are not finite,
// refused before any change; an edge that the mesh-editing object does not
// make is reported, and no null edge reaches a face.
TEST(SplitVertex, BadInputAndFailures) {
  EXPECT_EQ(nullptr, QorTavCreateSplitVertexOperator(nullptr, nullptr));
  {
    MeshPtr mesh = MakeBowTie(1);
    QorNepVertex* gone = Vertices(mesh.get())[1];
    QorNepVertex* doomed = gone;
    mesh->RemoveVertex(doomed);
    EXPECT_EQ(nullptr, QorTavCreateSplitVertexOperator(gone, nullptr));
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* _What;
    int _Kind;
    QorNepDiag _Expected;
    bool _Unchanged;
  };
  const Case cases[] = {{"a mesh-editing object on another mesh", 0, QorNepDiag::CellOfOtherMesh, true},
                        {"coordinates that are not numbers", 1, QorNepDiag::DegenerateGeometry, true},
                        {"an edge not made", 2, QorNepDiag::NullEdge, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = MakeBowTie(2);
    MeshPtr other = MakeGrid(1, 1);
    QorNepVertex* x = Vertices(mesh.get())[0];
    EditorPtr editor;
    if (c._Kind == 0) editor = MakeEditor(other.get());
    if (c._Kind == 1) {
      const double p[3] = {nan, 0, 0};
      x->SetCoordinates(p);
    }
    if (c._Kind == 2) {
      QorTavMeshTopoModifOperator* failing = new FailingEditor(FailingEditor::EdgeWithoutEdge, 1);
      failing->SetMesh(mesh.get());
      editor.reset(failing);
    }
    const MeshSnapshot before(mesh.get());
    SplitPtr op(QorTavCreateSplitVertexOperator(x, editor.get()));
    TraceCapture traces;
    EXPECT_EQ(c._Expected, op->Run());
    EXPECT_EQ(c._Expected, op->GetDiag());
    if (c._Unchanged) {
      EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
    }
    if (c._Kind == 2) {
      EXPECT_NE(std::string::npos,
                traces.Modeler().find("@@@@ Erreur dans QorTavSplitVertexOperatorImpl::RunSplitVertex()\n"));
      EXPECT_EQ(std::string::npos, traces.Modeler().find("CreateFace"));
      EXPECT_EQ(4, mesh->GetNbFaces());
    }
    // The failure stays.
    EXPECT_EQ(c._Expected, op->Run());
  }
}

// A triangle and a pentagon pinched at a vertex: the pentagon is rebuilt on
// a new vertex. V 7 + 1, E 8, F 2.
TEST(SplitVertex, TriangleAndPentagonPinched) {
  const std::vector<Point> points = {{0, 0, 0},    {-1, 0.5, 0},  {-1, -0.5, 0}, {1, -0.5, 0},
                                     {2, -0.5, 0}, {2.5, 0.5, 0}, {1, 0.5, 0}};
  MeshPtr mesh = BuildMesh(points, {{0, 1, 2}, {0, 3, 4, 5, 6}});
  QorNepVertex* x = Vertices(mesh.get())[0];
  ASSERT_EQ(QorNepDiag::Success, SplitAt(x)._Run);
  ExpectCounts(mesh.get(), 8, 8, 2);
  EXPECT_EQ(2, EulerCharacteristic(mesh.get()));
  for (const QorNepFace* face : Faces(mesh.get()))
    for (int k = 1; k <= face->GetNbEdges(); ++k) EXPECT_FALSE(face->GetAdjacentFace(k));
  int atX = 0;
  for (const QorNepVertex* v : Vertices(mesh.get())) atX += PointOf(v) == Point{0, 0, 0} ? 1 : 0;
  EXPECT_EQ(2, atX);
}
