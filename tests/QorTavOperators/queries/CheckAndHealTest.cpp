// Mesh check and heal, on meshes built with each defect.
#include "QorTavCheckAndHeal.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTestEditors.h"
#include "QorTestMeshSets.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace qortest;

namespace {

struct Report {
  QorNepDiag _Diag = QorNepDiag::Success;
  std::vector<QorNepEdge*> _Border, _PbEdges;
  std::vector<QorNepFace*> _PbFaces, _Unconnected;
  std::vector<QorNepVertex*> _PbVertices;
};

Report CheckOf(QorTavCheckAndHeal& iCheck, bool iHeal = false) {
  Report report;
  report._Diag = iHeal ? iCheck.Heal() : iCheck.Check();
  QorListPtrQorNepEdge edges;
  QorListPtrQorNepFace faces;
  QorListPtrQorNepVertex vertices;
  EXPECT_EQ(QorNepDiag::Success, iCheck.GetBorderEdges(edges));
  report._Border = VectorOf<QorNepEdge>(edges);
  EXPECT_EQ(QorNepDiag::Success, iCheck.GetPbEdges(edges));
  report._PbEdges = VectorOf<QorNepEdge>(edges);
  EXPECT_EQ(QorNepDiag::Success, iCheck.GetPbFaces(faces));
  report._PbFaces = VectorOf<QorNepFace>(faces);
  EXPECT_EQ(QorNepDiag::Success, iCheck.GetUnConnectedFaces(faces));
  report._Unconnected = VectorOf<QorNepFace>(faces);
  EXPECT_EQ(QorNepDiag::Success, iCheck.GetPbVertices(vertices));
  report._PbVertices = VectorOf<QorNepVertex>(vertices);
  return report;
}

Report CheckOf(QorNepMesh* iMesh) {
  QorTavCheckAndHeal check(iMesh);
  return CheckOf(check);
}

// A healed mesh passes the kernel's check and the mesh-editing object's, and
// has the Euler characteristic of what is left.
void ExpectSound(QorNepMesh* iMesh, int iEuler) {
  EXPECT_EQ("", CheckMesh(iMesh, &iEuler));
  EditorPtr editor = MakeEditor(iMesh);
  EXPECT_EQ(QorNepDiag::Success, editor->CheckCurrentMesh(0));
}

std::set<QorNepFace*> SetOf(const std::vector<QorNepFace*>& iFaces) { return {iFaces.begin(), iFaces.end()}; }

}  // namespace

TEST(CheckAndHeal, ClosedMeshIsSound) {
  MeshPtr torus = MakeTorus(5, 4);
  const Report report = CheckOf(torus.get());
  EXPECT_EQ(QorNepDiag::Success, report._Diag);
  EXPECT_TRUE(report._Border.empty() && report._PbEdges.empty() && report._PbFaces.empty() &&
              report._Unconnected.empty() && report._PbVertices.empty());
}

// An open 3 x 2 grid: sound, with its 2 (3 + 2) border edges listed.
TEST(CheckAndHeal, OpenGridListsItsBorder) {
  MeshPtr grid = MakeGrid(3, 2);
  const Report report = CheckOf(grid.get());
  EXPECT_EQ(QorNepDiag::Success, report._Diag);
  EXPECT_EQ(10u, report._Border.size());
  for (QorNepEdge* edge : report._Border) EXPECT_EQ(nullptr, edge->GetSecondFace());
}

// Pieces of a mesh: the piece of the first face against the rest, the
// smaller side reported (the rest on a tie), and the healing that follows:
// with three equal cubes the first goes (6 < 12), then the third (6 = 6).
TEST(CheckAndHeal, PiecesAreReportedAndHealed) {
  struct Case {
    const char* _What;
    int _Cubes;
    std::vector<int> _Unconnected;  // cube numbers reported by the first check
    int _Kept;                      // the cube left after healing
  };
  const Case cases[] = {{"two cubes", 2, {1}, 0}, {"three cubes", 3, {0}, 1}, {"four cubes", 4, {0}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr cubes = MakeCubes(c._Cubes);
    const std::vector<QorNepFace*> faces = Faces(cubes.get());
    auto cube = [&](int iCube) {
      return std::set<QorNepFace*>(faces.begin() + 6 * iCube, faces.begin() + 6 * iCube + 6);
    };
    const Report report = CheckOf(cubes.get());
    EXPECT_EQ(QorNepDiag::NotConnected, report._Diag);
    std::set<QorNepFace*> expected;
    for (int k : c._Unconnected) {
      const std::set<QorNepFace*> piece = cube(k);
      expected.insert(piece.begin(), piece.end());
    }
    EXPECT_EQ(expected, SetOf(report._Unconnected));
    EXPECT_TRUE(report._PbEdges.empty() && report._PbFaces.empty() && report._PbVertices.empty());

    QorTavCheckAndHeal heal(cubes.get());
    const Report healed = CheckOf(heal, true);
    EXPECT_EQ(QorNepDiag::Success, healed._Diag);
    EXPECT_TRUE(healed._Unconnected.empty());
    EXPECT_EQ(cube(c._Kept), SetOf(Faces(cubes.get())));
    EXPECT_EQ(8, cubes->GetNbVertices());
    EXPECT_EQ(12, cubes->GetNbEdges());
    ExpectSound(cubes.get(), 2);
  }
}

// Random patches with their pieces interleaved in the face list: healing
// leaves what removing the reported faces check after check leaves (with
// the edges and vertices only they used), and the mesh is sound after.
TEST(CheckAndHeal, HealingMatchesCheckAfterCheck) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    MeshPtr healed = MakeRandomPatches(seed, 8);
    // The grid corners that no kept quad uses are vertices without edges:
    // those are a defect of their own, which healing leaves alone.
    MeshPtr stepwise(QorNepCreateMesh(healed.get(), 0));
    for (QorNepMesh* mesh : {healed.get(), stepwise.get()})
      for (QorNepVertex* vertex : Vertices(mesh))
        if (vertex->GetNbEdges() == 0) {
          QorNepVertex* lone = vertex;
          mesh->RemoveVertex(lone);
        }
    for (QorNepMesh* mesh : {healed.get(), stepwise.get()}) mesh->Update();

    QorTavCheckAndHeal heal(healed.get());
    ASSERT_EQ(QorNepDiag::Success, heal.Heal());

    for (int pass = 0; pass < 100; ++pass) {
      const Report report = CheckOf(stepwise.get());
      if (report._Unconnected.empty()) break;
      std::vector<QorNepEdge*> sides;
      for (QorNepFace* face : report._Unconnected)
        for (int i = 1; i <= face->GetNbEdges(); ++i) sides.push_back(face->GetEdge(i));
      for (QorNepFace* face : report._Unconnected) stepwise->RemoveFace(face);
      std::set<QorNepVertex*> ends;
      for (QorNepEdge* edge : sides)
        if (edge->GetMesh() && !edge->GetFirstFace()) {
          ends.insert(edge->GetStartVertex());
          ends.insert(edge->GetEndVertex());
          QorNepEdge* bare = edge;
          stepwise->RemoveEdge(bare);
        }
      for (QorNepVertex* vertex : ends)
        if (vertex->GetMesh() && vertex->GetNbEdges() == 0) {
          QorNepVertex* lone = vertex;
          stepwise->RemoveVertex(lone);
        }
      stepwise->Update();
    }
    std::set<unsigned int> healedTags, stepwiseTags;
    for (QorNepFace* face : Faces(healed.get())) healedTags.insert(face->GetTag());
    for (QorNepFace* face : Faces(stepwise.get())) stepwiseTags.insert(face->GetTag());
    EXPECT_EQ(stepwiseTags, healedTags);
    EXPECT_EQ(stepwise->GetNbVertices(), healed->GetNbVertices());
    EXPECT_EQ(stepwise->GetNbEdges(), healed->GetNbEdges());
    ExpectSound(healed.get(), EulerCharacteristic(healed.get()));
  }
}

// A single face first in the list, the other 9 connected: the lone face is
// the unconnected set (1 < 9), listed in the order the walk reaches it.
TEST(CheckAndHeal, LoneFirstFaceIsRemoved) {
  std::vector<Point> points = {{10, 0, 0}, {11, 0, 0}, {11, 1, 0}, {10, 1, 0}};
  std::vector<std::vector<int>> faces = {{0, 1, 2, 3}};
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i <= 3; ++i) points.push_back({double(i), double(j), 0.0});
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) faces.push_back({4 + j * 4 + i, 4 + j * 4 + i + 1, 4 + (j + 1) * 4 + i + 1, 4 + (j + 1) * 4 + i});
  MeshPtr mesh = BuildMesh(points, faces);
  QorNepFace* lone = Faces(mesh.get())[0];
  const Report report = CheckOf(mesh.get());
  EXPECT_EQ(QorNepDiag::NotConnected, report._Diag);
  EXPECT_EQ((std::vector<QorNepFace*>{lone}), report._Unconnected);
  QorTavCheckAndHeal heal(mesh.get());
  EXPECT_EQ(QorNepDiag::Success, heal.Heal());
  EXPECT_EQ(9, mesh->GetNbFaces());
  EXPECT_EQ(16, mesh->GetNbVertices());
  EXPECT_EQ(24, mesh->GetNbEdges());
  ExpectSound(mesh.get(), 1);
}

// Two cubes sharing one corner vertex are two pieces (faces meet through
// edges); healing keeps the shared corner, which the kept cube still uses.
TEST(CheckAndHeal, PiecesTouchingAtACornerKeepTheCorner) {
  std::vector<Point> points = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                               {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  for (int k = 1; k < 8; ++k) points.push_back({points[k][0] + 2, points[k][1] + 2, points[k][2] + 2});
  // The second cube's corner 0 is the first cube's corner 6: (1, 1, 1).
  auto second = [](int iCorner) { return iCorner == 0 ? 6 : 7 + iCorner; };
  const std::vector<std::vector<int>> quads = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                               {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  std::vector<std::vector<int>> faces = quads;
  for (const std::vector<int>& quad : quads)
    faces.push_back({second(quad[0]), second(quad[1]), second(quad[2]), second(quad[3])});
  MeshPtr mesh = BuildMesh(points, faces);
  QorTavCheckAndHeal heal(mesh.get());
  EXPECT_EQ(QorNepDiag::Success, heal.Heal());
  EXPECT_EQ(6, mesh->GetNbFaces());
  EXPECT_EQ(12, mesh->GetNbEdges());
  EXPECT_EQ(8, mesh->GetNbVertices());
  ExpectSound(mesh.get(), 2);
}

// Defects with no list of their own, and broken incidences.
TEST(CheckAndHeal, IncidenceDefectsAreListed) {
  // A face listed twice in the mesh's own list.
  {
    MeshPtr cube = MakeCube();
    QorNepFace* face = Faces(cube.get())[2];
    cube->GetFaces()->Append(face);
    const Report report = CheckOf(cube.get());
    EXPECT_EQ(QorNepDiag::NotConnected, report._Diag);
    EXPECT_TRUE(report._Unconnected.empty() && report._PbEdges.empty() && report._PbFaces.empty());
    QorTavCheckAndHeal heal(cube.get());
    EXPECT_EQ(QorNepDiag::NotConnected, heal.Heal());
    EXPECT_EQ(7, cube->GetFaces()->Size());
    cube->GetFaces()->RemovePosition(7);
  }
  // A vertex no edge uses.
  {
    MeshPtr cube = MakeCube();
    const double far[3] = {5, 5, 5};
    cube->CreateVertex(far);
    const Report report = CheckOf(cube.get());
    EXPECT_EQ(QorNepDiag::NotConnected, report._Diag);
    EXPECT_TRUE(report._Unconnected.empty() && report._PbVertices.empty());
  }
  // A vertex whose edge list lacks one of its edges: the edge and the
  // vertex are listed. The list is put back before the mesh goes.
  {
    MeshPtr cube = MakeCube();
    QorNepEdge* edge = Edges(cube.get())[4];
    QorNepVertex* end = edge->GetEndVertex();
    QorListPtrQorNepEdge* around = end->GetEdges();
    const int position = around->Locate(edge);
    ASSERT_GT(position, 0);
    around->RemovePosition(position);
    const Report report = CheckOf(cube.get());
    around->InsertAt(position, edge);
    EXPECT_EQ(QorNepDiag::NotConnected, report._Diag);
    EXPECT_EQ((std::vector<QorNepEdge*>{edge}), report._PbEdges);
    EXPECT_EQ((std::vector<QorNepVertex*>{end}), report._PbVertices);
  }
  // A face whose edge list lacks one of its edges.
  {
    MeshPtr cube = MakeCube();
    QorNepFace* face = Faces(cube.get())[1];
    QorListPtrQorNepEdge* sides = face->GetEdges();
    QorNepEdge* edge = (*sides)[2];
    sides->RemovePosition(2);
    const Report report = CheckOf(cube.get());
    sides->InsertAt(2, edge);
    EXPECT_EQ(QorNepDiag::NotConnected, report._Diag);
    EXPECT_EQ((std::vector<QorNepEdge*>{edge}), report._PbEdges);
    EXPECT_TRUE(report._PbVertices.empty());
  }
}

// Bad input: the diagnostic, nothing changed.
TEST(CheckAndHeal, BadInputIsRefused) {
  QorTavCheckAndHeal none(nullptr);
  EXPECT_EQ(QorNepDiag::NullArgument, none.Check());
  EXPECT_EQ(QorNepDiag::NullInputMesh, none.Heal());
  MeshPtr cube = MakeCube();
  QorTavCheckAndHeal check(cube.get());
  ASSERT_EQ(QorNepDiag::Success, check.Check());
  // Copies carry the lists of the last check.
  MeshPtr grid = MakeGrid(2, 2);
  QorTavCheckAndHeal onGrid(grid.get());
  ASSERT_EQ(QorNepDiag::Success, onGrid.Check());
  QorTavCheckAndHeal copy(onGrid);
  check = onGrid;
  QorListPtrQorNepEdge a, b;
  EXPECT_EQ(QorNepDiag::Success, copy.GetBorderEdges(a));
  EXPECT_EQ(QorNepDiag::Success, check.GetBorderEdges(b));
  EXPECT_EQ(8, a.Size());
  EXPECT_EQ(8, b.Size());
  ExpectSound(cube.get(), 2);
}
