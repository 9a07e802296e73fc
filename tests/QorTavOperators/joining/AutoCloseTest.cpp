// The auto-close operator: every border loop of three edges or more is
// filled with a fan of quads (and a last triangle for an odd count), the
// faces oriented like their neighbours.
#include "JoiningTestSupport.h"
#include "QorTavAutoCloseOperator.h"
#include "QorTavMeshFunctions.h"
#include "QorTestBands.h"
#include "shapes/QorTestShapes.h"

#include <functional>
#include <memory>

using namespace qortest;
using namespace joiningtest;

namespace {

using AutoClosePtr = std::unique_ptr<QorTavAutoCloseOperator>;

QorNepDiag AutoClose(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor = nullptr) {
  AutoClosePtr op(QorTavCreateAutoCloseOperator(iMesh, iEditor));
  if (!op) return QorNepDiag::NullObject;
  return op->Run();
}

// A hole of n edges takes floor((n - 1) / 2) faces and one new edge fewer:
// each face but the last is closed by the edge that starts the next one.
int FacesFor(int iEdges) { return (iEdges - 1) / 2; }

// A closed shape with the given faces (by position in the mesh's list)
// removed.
MeshPtr WithFacesRemoved(MeshPtr iMesh, const std::vector<int>& iPositions) {
  std::vector<QorNepFace*> faces;
  for (int position : iPositions) faces.push_back((*iMesh->GetFaces())[position]);
  RemoveFaces(iMesh.get(), faces);
  return iMesh;
}

// A torus of 8 x 6 quads without two neighbouring faces (a hole of 6 edges)
// and the face farthest from them (a hole of 4).
MeshPtr HoledTorus() {
  MeshPtr torus = MakeTorus(8, 6);
  QorNepFace* first = (*torus->GetFaces())[1];
  QorNepFace* second = first->GetAdjacentFace(1);
  const QorMathPoint centre = CenterFace(first);
  QorNepFace* far = nullptr;
  double best = -1.0;
  for (QorNepFace* face : Faces(torus.get())) {
    const QorMathPoint c = CenterFace(face);
    const double d = (c - centre).Norm();
    if (d > best) {
      best = d;
      far = face;
    }
  }
  RemoveFaces(torus.get(), {first, second, far});
  return torus;
}

// The 26-vertex cage of a sphere-like box with two opposite faces removed.
MeshPtr HoledCage() {
  MeshPtr cage = MakeCubeCage();
  // The face farthest from the first one shares no vertex with it.
  const std::vector<QorNepFace*> faces = Faces(cage.get());
  const double* c0 = faces[0]->GetVertex(1)->GetCoordinates();
  int far = 0;
  double best = -1.0;
  for (std::size_t f = 1; f < faces.size(); ++f) {
    const double d = Distance(c0, faces[f]->GetVertex(3)->GetCoordinates());
    if (d > best) {
      best = d;
      far = static_cast<int>(f);
    }
  }
  return WithFacesRemoved(std::move(cage), {1, far + 1});
}

}  // namespace

// Holes of 3 to 200 edges in grids, wheels, a torus and a sphere-like cage:
// every hole closes, the counts follow the fan (no new vertex), the mesh is
// sound and closed with Euler characteristic 2 - 2g.
TEST(AutoClose, EveryHoleCloses) {
  struct Case {
    const char* _What;
    std::function<MeshPtr()> _Make;
    std::vector<int> _Holes;  // edges of every border loop
    int _Genus;
  };
  const Case cases[] = {
      {"a box of grids with one cell out", [] { return Holed(MakeGridBox(4), {Block(1, 1, 1, 1)}); }, {4}, 0},
      {"a box of grids with holes of 4, 6 and 10 edges",
       [] { return Holed(MakeGridBox(10), {Block(1, 1, 1, 1), Block(4, 1, 2, 1), Block(1, 4, 3, 2)}); },
       {4, 6, 10},
       0},
      {"ten holes in a row", [] {
         std::vector<std::vector<std::pair<int, int>>> cells;
         for (int k = 0; k < 10; ++k) cells.push_back(Block(1 + 2 * k, 1, 1, 1));
         return Holed(MakeGridBox(21), cells);
       },
       {4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
       0},
      {"a hole of 200 edges", [] { return Holed(MakeGridBox(52), {Block(1, 1, 50, 50)}); }, {200}, 0},
      {"a triangle", [] { return MakeWheel(3); }, {3}, 0},
      {"a pentagon", [] { return MakeWheel(5); }, {5}, 0},
      {"a heptagon", [] { return MakeWheel(7); }, {7}, 0},
      {"both rims of an open tube of 199 quads", [] { return MakeBand(199); }, {199, 199}, 0},
      {"both rims of an open tube of 6 quads", [] { return MakeBand(6); }, {6, 6}, 0},
      {"a torus with holes of 6 and 4 edges", HoledTorus, {6, 4}, 1},
      {"a sphere-like cage with two holes", HoledCage, {4, 4}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = c._Make();
    ASSERT_TRUE(mesh);
    int faces = mesh->GetNbFaces(), edges = mesh->GetNbEdges();
    const int vertices = mesh->GetNbVertices();
    int borderEdges = 0;
    for (const int n : c._Holes) {
      faces += FacesFor(n);
      edges += FacesFor(n) - 1;
      borderEdges += n;
    }
    ASSERT_EQ(borderEdges, CountBorderEdges(mesh.get()));
    EXPECT_EQ(QorNepDiag::Success, AutoClose(mesh.get()));
    ExpectCounts(mesh.get(), vertices, edges, faces);
    EXPECT_EQ(0, CountBorderEdges(mesh.get()));
    const int euler = 2 - 2 * c._Genus;
    EXPECT_EQ("", Soundness(mesh.get(), &euler));
  }
}

// The fan's faces, worked out by hand.
TEST(AutoClose, FanFaces) {
  // A square hole: one quad on its four edges.
  {
    MeshPtr mesh = Holed(MakeGridBox(3), {Block(1, 1, 1, 1)});
    const std::vector<Point> square = {{1, 1, 3}, {2, 1, 3}, {2, 2, 3}, {1, 2, 3}};
    ASSERT_EQ(nullptr, FaceOnPoints(mesh.get(), square));
    EXPECT_EQ(QorNepDiag::Success, AutoClose(mesh.get()));
    EXPECT_NE(nullptr, FaceOnPoints(mesh.get(), square));
  }
  // A hole of two cells side by side: the start edge is a short end, whose
  // neighbours' far ends lie 1 apart (the long sides' neighbours give
  // sqrt 5), so the hole closes with its two unit squares and the new edge
  // between them.
  {
    MeshPtr mesh = Holed(MakeGridBox(4), {Block(1, 1, 2, 1)});
    EXPECT_EQ(QorNepDiag::Success, AutoClose(mesh.get()));
    EXPECT_NE(nullptr, FaceOnPoints(mesh.get(), {{1, 1, 4}, {2, 1, 4}, {2, 2, 4}, {1, 2, 4}}));
    EXPECT_NE(nullptr, FaceOnPoints(mesh.get(), {{2, 1, 4}, {3, 1, 4}, {3, 2, 4}, {2, 2, 4}}));
    EXPECT_NE(nullptr, EdgeNear(mesh.get(), {2, 1, 4}, {2, 2, 4}));
  }
  // A pentagon: one quad with a new edge, then a triangle; a triangle alone.
  for (const int n : {3, 5}) {
    MeshPtr mesh = MakeWheel(n);
    const int before = mesh->GetNbFaces();
    EXPECT_EQ(QorNepDiag::Success, AutoClose(mesh.get()));
    int triangles = 0, quads = 0;
    for (QorNepFace* face : Faces(mesh.get())) {
      bool onRim = true;
      for (int k = 1; k <= face->GetNbEdges(); ++k) {
        const double* p = face->GetVertex(k)->GetCoordinates();
        onRim = onRim && std::abs(p[0] * p[0] + p[1] * p[1] - 1.0) < 1e-12;
      }
      if (!onRim) continue;
      (face->GetNbEdges() == 3 ? triangles : quads)++;
    }
    EXPECT_EQ(1, triangles);
    EXPECT_EQ(n == 5 ? 1 : 0, quads);
    EXPECT_EQ(before + FacesFor(n), mesh->GetNbFaces());
  }
}

// The old border edges of a filled hole end with sharpness 0; the edges
// still on a border answer 999.
TEST(AutoClose, SharpnessOfFilledAndRemainingEdges) {
  MeshPtr mesh = Holed(MakeGridBox(3), {Block(1, 1, 1, 1)});
  QorNepEdge* side = EdgeNear(mesh.get(), {1, 1, 3}, {2, 1, 3});
  ASSERT_NE(nullptr, side);
  side->SetSharpness(40);
  EXPECT_EQ(999, side->GetSharpness());
  EXPECT_EQ(QorNepDiag::Success, AutoClose(mesh.get()));
  EXPECT_EQ(0, side->GetSharpness());
  for (QorNepEdge* edge : Edges(mesh.get())) EXPECT_NE(999, edge->GetSharpness());

  // Two border edges between the same two vertices bound no face: the loop
  // stays open and its edges answer 999.
  const std::vector<Point> points = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                     {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  // The cube of MakeCube with its edge 0-1 doubled: the bottom face uses
  // edge 0, the front face edge 12.
  const std::vector<std::array<int, 2>> edges = {{0, 3}, {3, 2}, {2, 1}, {1, 0}, {4, 5}, {5, 6}, {6, 7},
                                                 {7, 4}, {1, 5}, {0, 4}, {2, 6}, {3, 7}, {0, 1}};
  MeshPtr slit = BuildMeshFromEdges(points, edges,
                                    {{0, 1, 2, 3}, {4, 5, 6, 7}, {12, 8, 4, 9}, {2, 10, 5, 8}, {1, 11, 6, 10}, {0, 9, 7, 11}});
  ASSERT_TRUE(slit);
  ASSERT_EQ(2, CountBorderEdges(slit.get()));
  const MeshSnapshot before(slit.get());
  EXPECT_EQ(QorNepDiag::Success, AutoClose(slit.get()));
  EXPECT_EQ(before, MeshSnapshot(slit.get()));
  EXPECT_TRUE(BordersFullySharp(slit.get()));
}

// A mesh without border changes nothing.
TEST(AutoClose, ClosedMeshIsLeftAlone) {
  MeshPtr mesh = MakeTorus(6, 4);
  const MeshSnapshot before(mesh.get());
  EXPECT_EQ(QorNepDiag::Success, AutoClose(mesh.get()));
  EXPECT_EQ(before, MeshSnapshot(mesh.get()));
}

// Refusals leave the mesh as it was.
TEST(AutoClose, RefusalsLeaveTheMeshUnchanged) {
  EXPECT_EQ(nullptr, QorTavCreateAutoCloseOperator(nullptr, nullptr));

  struct Case {
    const char* _What;
    std::function<MeshPtr()> _Make;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      // The holes of cells (0, 0) and (1, 1) meet at vertex (1, 1): two
      // border edges end there.
      {"two holes touching at a vertex", [] { return Holed(MakeGridBox(3), {Block(0, 1, 1, 1), Block(1, 0, 1, 1)}); },
       QorNepDiag::Failed},
      {"a removed edge not yet pruned from the mesh's list", [] {
         MeshPtr mesh = Holed(MakeGridBox(3), {Block(1, 1, 1, 1)});
         QorNepEdge* edge = EdgeNear(mesh.get(), {0, 0, 0}, {1, 0, 0});
         mesh->RemoveEdge(edge);
         return mesh;
       },
       QorNepDiag::NullEdgeInMesh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = c._Make();
    const MeshSnapshot before(mesh.get());
    EXPECT_EQ(c._Expected, AutoClose(mesh.get()));
    EXPECT_EQ(before, MeshSnapshot(mesh.get()));
  }

  // A mesh-editing object held on another mesh.
  MeshPtr mesh = Holed(MakeGridBox(3), {Block(1, 1, 1, 1)});
  MeshPtr other = MakeCube();
  EditorPtr elsewhere = MakeEditor(other.get());
  const MeshSnapshot before(mesh.get());
  EXPECT_EQ(QorNepDiag::CellOfOtherMesh, AutoClose(mesh.get(), elsewhere.get()));
  EXPECT_EQ(before, MeshSnapshot(mesh.get()));
}

// A hole whose second face the kernel refuses is reported, and its first
// face is taken out again.
TEST(AutoClose, RefusedFaceReportsTheHole) {
  MeshPtr mesh = MakeTorus(8, 6);
  QorNepFace* first = (*mesh->GetFaces())[1];
  RemoveFaces(mesh.get(), {first, first->GetAdjacentFace(1)});
  ASSERT_EQ(6, CountBorderEdges(mesh.get()));
  const MeshSnapshot before(mesh.get());
  QorTavMeshTopoModifOperator* failing = new FailingEditor(FailingEditor::Face, 1);
  failing->SetMesh(mesh.get());
  EditorPtr editor(failing);
  EXPECT_EQ(QorNepDiag::NoFaceCreated, AutoClose(mesh.get(), editor.get()));
  EXPECT_EQ(before, MeshSnapshot(mesh.get()));
}
