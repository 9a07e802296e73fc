// Connected components of a whole mesh, against a union-find over the
// faces that share an edge.
#include "QorTavConnexityMeshOperator.h"

#include "QorNepAttributes.h"
#include "QorNepCell.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTestMeshSets.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <vector>

using namespace qortest;

namespace {

using Query = std::unique_ptr<QorTavConnexityMeshOperator>;

// Pieces of faces joined through the edges they share, from the mesh's edge
// list alone: each set is a piece, in no particular order.
std::set<std::set<QorNepFace*>> UnionFindPieces(const QorNepMesh* iMesh) {
  const std::vector<QorNepFace*> faces = Faces(iMesh);
  std::map<QorNepFace*, std::size_t> number;
  for (std::size_t k = 0; k < faces.size(); ++k) number[faces[k]] = k;
  std::vector<std::size_t> parent(faces.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (QorNepEdge* edge : Edges(iMesh))
    if (edge->GetFirstFace() && edge->GetSecondFace())
      parent[find(number[edge->GetFirstFace()])] = find(number[edge->GetSecondFace()]);
  std::map<std::size_t, std::set<QorNepFace*>> pieces;
  for (std::size_t k = 0; k < faces.size(); ++k) pieces[find(k)].insert(faces[k]);
  std::set<std::set<QorNepFace*>> result;
  for (auto& piece : pieces) result.insert(piece.second);
  return result;
}

std::vector<std::vector<QorNepFace*>> Components(QorTavConnexityMeshOperator& iQuery) {
  int count = 0;
  QorListPtrQorNepFace* lists = nullptr;
  EXPECT_EQ(QorNepDiag::Success, iQuery.GetConnexComponents(count, lists));
  std::vector<std::vector<QorNepFace*>> components;
  for (int k = 0; k < count; ++k) components.push_back(VectorOf<QorNepFace>(lists[k]));
  delete[] lists;
  return components;
}

void ReleaseAll(QorListPtrQorNepMesh& ioMeshes) {
  for (int i = 1; i <= ioMeshes.Size(); ++i) ioMeshes[i]->Release();
  ioMeshes.RemoveAll();
}

// Each face of the component after its first is adjacent to an earlier one.
void ExpectBreadthFirst(const std::vector<QorNepFace*>& iComponent) {
  std::set<QorNepFace*> earlier;
  for (QorNepFace* face : iComponent) {
    if (!earlier.empty()) {
      bool touches = false;
      for (int i = 1; i <= face->GetNbEdges(); ++i) touches = touches || earlier.count(face->GetAdjacentFace(i));
      EXPECT_TRUE(touches);
    }
    EXPECT_TRUE(earlier.insert(face).second) << "a face listed twice";
  }
}

}  // namespace

// A connected mesh is its own single component: the input mesh itself is
// handed out, with one more reference.
TEST(MeshComponents, ConnectedMeshReusesTheInput) {
  MeshPtr torus = MakeTorus(5, 4);
  Query query(QorTavCreateConnexityMeshOperator(torus.get(), nullptr));
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, query->Run());
  EXPECT_EQ(1, query->IsInputMeshReused());
  EXPECT_NE(std::string::npos, traces.Modeler().find("Nbre de composantes connexes extraites: 1\n"));
  const std::vector<std::vector<QorNepFace*>> components = Components(*query);
  ASSERT_EQ(1u, components.size());
  EXPECT_EQ(20u, components[0].size());
  ExpectBreadthFirst(components[0]);
  QorListPtrQorNepMesh meshes;
  ASSERT_EQ(QorNepDiag::Success, query->GetConnexMeshes(meshes));
  ASSERT_EQ(1, meshes.Size());
  EXPECT_EQ(torus.get(), meshes[1]);
  ReleaseAll(meshes);
}

// Two cubes: two components in the order of their first faces, each copied
// into a closed mesh of its own.
TEST(MeshComponents, DisjointCubesGiveTwoNewMeshes) {
  MeshPtr cubes = MakeCubes(2);
  Query query(QorTavCreateConnexityMeshOperator(cubes.get(), nullptr));
  ASSERT_EQ(QorNepDiag::Success, query->Run());
  EXPECT_EQ(0, query->IsInputMeshReused());
  const std::vector<QorNepFace*> faces = Faces(cubes.get());
  const std::vector<std::vector<QorNepFace*>> components = Components(*query);
  ASSERT_EQ(2u, components.size());
  EXPECT_EQ(faces[0], components[0][0]);
  EXPECT_EQ(faces[6], components[1][0]);
  EXPECT_EQ(std::set<QorNepFace*>(faces.begin(), faces.begin() + 6),
            std::set<QorNepFace*>(components[0].begin(), components[0].end()));
  QorListPtrQorNepMesh meshes;
  ASSERT_EQ(QorNepDiag::Success, query->GetConnexMeshes(meshes));
  ASSERT_EQ(2, meshes.Size());
  const int euler = 2;
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NE(cubes.get(), meshes[i]);
    EXPECT_EQ(6, meshes[i]->GetNbFaces());
    EXPECT_EQ(12, meshes[i]->GetNbEdges());
    EXPECT_EQ(8, meshes[i]->GetNbVertices());
    EXPECT_EQ("", CheckMesh(meshes[i], &euler));
  }
  // The second copy lies where the second cube is.
  for (QorNepVertex* vertex : Vertices(meshes[2])) EXPECT_GE(vertex->GetCoordinates()[0], 2.9);
  ReleaseAll(meshes);
  EXPECT_EQ(12, cubes->GetNbFaces());
}

// A seed cell picks the one component around it, whatever its kind.
TEST(MeshComponents, SeedCellPicksItsComponent) {
  MeshPtr cubes = MakeCubes(3);
  const std::vector<QorNepFace*> faces = Faces(cubes.get());
  QorNepFace* face = faces[14];  // on the third cube
  struct Case {
    const char* _What;
    QorNepCell* _Seed;
  };
  const Case cases[] = {{"face", face}, {"edge", face->GetEdge(2)}, {"vertex", face->GetVertex(3)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    Query query(QorTavCreateConnexityMeshOperator(cubes.get(), c._Seed));
    ASSERT_EQ(QorNepDiag::Success, query->Run());
    const std::vector<std::vector<QorNepFace*>> components = Components(*query);
    ASSERT_EQ(1u, components.size());
    EXPECT_EQ(std::set<QorNepFace*>(faces.begin() + 12, faces.end()),
              std::set<QorNepFace*>(components[0].begin(), components[0].end()));
    QorListPtrQorNepMesh meshes;
    ASSERT_EQ(QorNepDiag::Success, query->GetConnexMeshes(meshes));
    ASSERT_EQ(1, meshes.Size());
    EXPECT_EQ(6, meshes[1]->GetNbFaces());
    ReleaseAll(meshes);
  }
}

// Random patches: the components are the pieces of a union-find over the
// edges, each listed breadth first, and their copies have the pieces' sizes.
TEST(MeshComponents, RandomPatchesMatchUnionFind) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    MeshPtr patches = MakeRandomPatches(seed, 9);
    Query query(QorTavCreateConnexityMeshOperator(patches.get(), nullptr));
    ASSERT_EQ(QorNepDiag::Success, query->Run());
    const std::vector<std::vector<QorNepFace*>> components = Components(*query);
    std::set<std::set<QorNepFace*>> found;
    for (const std::vector<QorNepFace*>& component : components) {
      ExpectBreadthFirst(component);
      found.insert(std::set<QorNepFace*>(component.begin(), component.end()));
    }
    EXPECT_EQ(UnionFindPieces(patches.get()), found);
    // Numbered by their first face in the mesh's list.
    const std::vector<QorNepFace*> faces = Faces(patches.get());
    std::vector<std::size_t> firsts;
    for (const std::vector<QorNepFace*>& component : components) {
      std::size_t first = faces.size();
      for (QorNepFace* face : component)
        first = std::min(first, static_cast<std::size_t>(std::find(faces.begin(), faces.end(), face) - faces.begin()));
      firsts.push_back(first);
    }
    EXPECT_TRUE(std::is_sorted(firsts.begin(), firsts.end()));
    QorListPtrQorNepMesh meshes;
    ASSERT_EQ(QorNepDiag::Success, query->GetConnexMeshes(meshes));
    ASSERT_EQ(static_cast<int>(components.size()), meshes.Size());
    for (int i = 1; i <= meshes.Size(); ++i) {
      EXPECT_EQ(static_cast<int>(components[static_cast<std::size_t>(i - 1)].size()), meshes[i]->GetNbFaces());
      EXPECT_EQ("", CheckMesh(meshes[i]));
    }
    ReleaseAll(meshes);
  }
}

// Face lists only: no mesh is made, none handed out, the input not reused.
TEST(MeshComponents, FaceListsOnly) {
  MeshPtr cubes = MakeCubes(2);
  Query query(QorTavCreateConnexityMeshOperator(cubes.get(), nullptr));
  query->SetNoConnexMeshes();
  ASSERT_EQ(QorNepDiag::Success, query->Run());
  EXPECT_EQ(2u, Components(*query).size());
  QorListPtrQorNepMesh meshes;
  ASSERT_EQ(QorNepDiag::Success, query->GetConnexMeshes(meshes));
  EXPECT_EQ(0, meshes.Size());
  EXPECT_EQ(0, query->IsInputMeshReused());
}

// With attribute copying, each copied face carries the journal item of the
// face it copies (the same item, one more reference).
TEST(MeshComponents, CopiedFacesCarryTheAttributes) {
  MeshPtr cubes = MakeCubes(2);
  const std::vector<QorNepFace*> faces = Faces(cubes.get());
  std::vector<QorNepAttributes*> items;
  for (QorNepFace* face : faces) {
    QorTavQuadFaceJournalItem* item = QorTavCreateQuadFaceJournalItem(nullptr);
    ASSERT_NE(nullptr, item);
    item->AddAncestorEdge(face->GetTag(), 0);
    ASSERT_EQ(QorNepDiag::Success, face->AddAttribute(item));
    items.push_back(item);
  }
  Query query(QorTavCreateConnexityMeshOperator(cubes.get(), nullptr));
  query->SetCopyFaceAttributes();
  ASSERT_EQ(QorNepDiag::Success, query->Run());
  QorListPtrQorNepMesh meshes;
  ASSERT_EQ(QorNepDiag::Success, query->GetConnexMeshes(meshes));
  ASSERT_EQ(2, meshes.Size());
  std::set<QorNepAttributes*> carried;
  for (int i = 1; i <= 2; ++i)
    for (QorNepFace* copy : Faces(meshes[i])) {
      const QorListPtrQorNepAttributes* attributes = copy->GetAllAttributes();
      ASSERT_EQ(1, attributes->Size());
      carried.insert((*attributes)[1]);
    }
  EXPECT_EQ(std::set<QorNepAttributes*>(items.begin(), items.end()), carried);
  for (QorNepAttributes* item : items) EXPECT_EQ(2, item->GetRefCount());
  ReleaseAll(meshes);
}

// A face removed from the mesh leaves a null entry in its list until the
// mesh is updated; that is not a defect.
TEST(MeshComponents, RemovedFaceIsPassedOver) {
  MeshPtr grid = MakeGrid(3, 1);
  QorNepFace* middle = Faces(grid.get())[1];
  ASSERT_EQ(QorNepDiag::Success, grid->RemoveFace(middle));
  Query query(QorTavCreateConnexityMeshOperator(grid.get(), nullptr));
  query->SetNoConnexMeshes();
  ASSERT_EQ(QorNepDiag::Success, query->Run());
  EXPECT_EQ(2u, Components(*query).size());
}

// Bad input: the diagnostic, the input mesh unchanged.
TEST(MeshComponents, BadInputIsRefused) {
  EXPECT_EQ(nullptr, QorTavCreateConnexityMeshOperator(nullptr, nullptr));
  MeshPtr cube = MakeCube();
  MeshPtr other = MakeCube();
  MeshPtr wire(QorNepCreateMesh());
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  QorNepVertex* v1 = wire->CreateVertex(a);
  QorNepVertex* v2 = wire->CreateVertex(b);
  QorNepEdge* bare = wire->CreateEdge(v1, v2);
  MeshPtr scrap = MakeGrid(1, 1);
  QorNepFace* removed = Faces(scrap.get())[0];
  QorNepFace* doomed = removed;
  ASSERT_EQ(QorNepDiag::Success, scrap->RemoveFace(doomed));

  struct Case {
    const char* _What;
    QorNepMesh* _Mesh;
    QorNepCell* _Seed;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"seed face of another mesh", cube.get(), Faces(other.get())[0], QorNepDiag::CellOfOtherMesh},
      {"removed seed face", scrap.get(), removed, QorNepDiag::CellOfOtherMesh},
      {"seed edge without face", wire.get(), bare, QorNepDiag::NullFace},
      {"seed vertex whose edges have no face", wire.get(), v1, QorNepDiag::NullFace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    const int faces = c._Mesh->GetNbFaces();
    Query query(QorTavCreateConnexityMeshOperator(c._Mesh, c._Seed));
    EXPECT_EQ(c._Expected, query->Run());
    // Stored: answered again without work, and by the getters.
    EXPECT_EQ(c._Expected, query->Run());
    int count = -1;
    QorListPtrQorNepFace* lists = reinterpret_cast<QorListPtrQorNepFace*>(1);
    EXPECT_EQ(c._Expected, query->GetConnexComponents(count, lists));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, lists);
    QorListPtrQorNepMesh meshes;
    EXPECT_EQ(c._Expected, query->GetConnexMeshes(meshes));
    EXPECT_EQ(0, meshes.Size());
    EXPECT_EQ(faces, c._Mesh->GetNbFaces());
  }
  // An empty mesh has no component to hand out.
  MeshPtr empty(QorNepCreateMesh());
  Query query(QorTavCreateConnexityMeshOperator(empty.get(), nullptr));
  EXPECT_EQ(QorNepDiag::Success, query->Run());
  int count = -1;
  QorListPtrQorNepFace* lists = nullptr;
  EXPECT_EQ(QorNepDiag::InvalidCount, query->GetConnexComponents(count, lists));
  EXPECT_EQ(nullptr, lists);
  EXPECT_EQ("", CheckMesh(cube.get()));
}
