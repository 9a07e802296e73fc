// A whole mesh cut into regular grids along lines from its extraordinary
// vertices: every quad in exactly one grid, the other faces set aside, the
// grids bounded by the splitting edges, and the per-edge connectivity
// naming the grid on each side.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavElementaryGrid.h"
#include "QorTavMeshFromSubdivisionOperator.h"
#include "QorTavMultiExtractGridOperator.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"
#include "QorWekemBook.h"

using qortest::MeshPtr;

namespace {

struct OperatorDeleter {
  void operator()(QorTavMultiExtractGridOperator* iOperator) const { delete iOperator; }
};
using OperatorPtr = std::unique_ptr<QorTavMultiExtractGridOperator, OperatorDeleter>;

// Five sectors of 2 x 2 quads around a vertex of valence 5: sector k spans
// the directions u_k and u_(k+1) at 72 degrees, its point (a, b) at
// a u_k + b u_(k+1); the points on the spokes are shared by the sectors
// beside them.
MeshPtr MakeFiveSectors() {
  const double pi = std::acos(-1.0);
  std::vector<qortest::Point> points{{0, 0, 0}};
  int spoke[5][3] = {};  // spoke k, point a
  for (int k = 0; k < 5; ++k)
    for (int a = 1; a <= 2; ++a) {
      spoke[k][a] = static_cast<int>(points.size());
      points.push_back({a * std::cos(2 * pi * k / 5), a * std::sin(2 * pi * k / 5), 0.0});
    }
  std::vector<std::vector<int>> faces;
  for (int k = 0; k < 5; ++k) {
    const int next = (k + 1) % 5;
    int at[3][3];  // (a, b) of sector k
    at[0][0] = 0;
    for (int t = 1; t <= 2; ++t) {
      at[t][0] = spoke[k][t];
      at[0][t] = spoke[next][t];
    }
    for (int a = 1; a <= 2; ++a)
      for (int b = 1; b <= 2; ++b) {
        at[a][b] = static_cast<int>(points.size());
        points.push_back({a * std::cos(2 * pi * k / 5) + b * std::cos(2 * pi * next / 5),
                          a * std::sin(2 * pi * k / 5) + b * std::sin(2 * pi * next / 5), 0.0});
      }
    for (int b = 0; b < 2; ++b)
      for (int a = 0; a < 2; ++a) faces.push_back({at[a][b], at[a + 1][b], at[a + 1][b + 1], at[a][b + 1]});
  }
  return qortest::BuildMesh(points, faces);
}

struct Cut {
  std::vector<std::vector<QorNepFace*>> _Grids;  // faces of grid g, row by row
  std::vector<std::pair<int, int>> _Sizes;
  std::map<QorNepFace*, int> _GridOf;  // 1-based grid number
  std::vector<QorNepFace*> _SetAside;
};

// Runs the operator and checks what holds for any mesh: each grid a true
// grid of quads (neighbouring entries share an edge), every quad of the mesh
// in exactly one grid, every other face set aside once, and no splitting
// edge between two faces of one grid.
Cut CutAndCheck(QorTavMultiExtractGridOperator& ioOperator, const QorNepMesh* iMesh) {
  Cut cut;
  EXPECT_EQ(QorNepDiag::Success, ioOperator.Run());
  for (int g = 1; g <= ioOperator.GetNbGrids(); ++g) {
    QorTavElementaryGrid* grid = nullptr;
    EXPECT_EQ(QorNepDiag::Success, ioOperator.GetGrid(g, grid));
    if (!grid) continue;
    int nbU = 0, nbV = 0;
    grid->GetSize(nbU, nbV);
    cut._Sizes.push_back({nbU, nbV});
    QorNepFace** faces = grid->GetGrid();
    cut._Grids.emplace_back(faces, faces + nbU * nbV);
    for (int j = 0; j < nbV; ++j)
      for (int i = 0; i < nbU; ++i) {
        QorNepFace* face = faces[nbU * j + i];
        EXPECT_EQ(4, face->GetNbEdges());
        EXPECT_EQ(0u, cut._GridOf.count(face)) << "face " << face->GetTag() << " in two grids";
        cut._GridOf[face] = g;
        auto shared = [](QorNepFace* iA, QorNepFace* iB) {
          for (int s = 1; s <= 4; ++s)
            if (iA->GetAdjacentFace(s) == iB) return true;
          return false;
        };
        if (i > 0) {
          EXPECT_TRUE(shared(face, faces[nbU * j + i - 1]));
        }
        if (j > 0) {
          EXPECT_TRUE(shared(face, faces[nbU * (j - 1) + i]));
        }
      }
  }
  QorListPtrQorNepFace setAside;
  const int nbSetAside = ioOperator.GetTriangularFaces(setAside);
  EXPECT_EQ(nbSetAside, setAside.Size());
  for (int f = 1; f <= setAside.Size(); ++f) {
    cut._SetAside.push_back(setAside[f]);
    EXPECT_NE(4, setAside[f]->GetNbEdges());
  }
  EXPECT_EQ(static_cast<std::size_t>(iMesh->GetNbFaces()), cut._GridOf.size() + cut._SetAside.size());
  for (QorNepFace* face : qortest::Faces(iMesh))
    if (face->IsQuad()) {
      EXPECT_EQ(1u, cut._GridOf.count(face)) << "face " << face->GetTag() << " in no grid";
    }
  QorListPtrQorNepEdge splitting;
  ioOperator.GetSplittingEdges(splitting);
  for (int e = 1; e <= splitting.Size(); ++e) {
    QorNepFace* a = splitting[e]->GetFirstFace();
    QorNepFace* b = splitting[e]->GetSecondFace();
    if (a && b && cut._GridOf.count(a) && cut._GridOf.count(b)) {
      EXPECT_NE(cut._GridOf[a], cut._GridOf[b]);
    }
  }
  return cut;
}

// The connectivity of every edge names the grids (or the places in the
// set-aside list, with the side of the edge) of its two faces.
void ExpectConnexity(QorTavMultiExtractGridOperator& ioOperator, const QorNepMesh* iMesh, const Cut& iCut) {
  for (QorNepEdge* edge : qortest::Edges(iMesh)) {
    QorTavMEGOEdgeConnexityInfo info;
    ASSERT_EQ(QorNepDiag::Success, ioOperator.GetEdgeConnexityInfo(edge, info));
    QorNepFace* faces[2] = {edge->GetFirstFace(), edge->GetSecondFace()};
    const int numbers[2] = {info._NumberSide1, info._NumberSide2};
    const unsigned short indices[2] = {info._IndexSide1, info._IndexSide2};
    for (int side = 0; side < 2; ++side) {
      if (!faces[side]) {
        EXPECT_EQ(-1, numbers[side]);
        continue;
      }
      auto grid = iCut._GridOf.find(faces[side]);
      if (grid != iCut._GridOf.end()) {
        EXPECT_EQ(grid->second, numbers[side]);
        EXPECT_EQ(0, indices[side]);
      } else {
        int place = 0;
        while (iCut._SetAside[static_cast<std::size_t>(place)] != faces[side]) ++place;
        EXPECT_EQ(place, numbers[side]);
        EXPECT_EQ(edge->GetIndexInFace(faces[side]), indices[side]);
      }
    }
    EXPECT_EQ(faces[1] ? 0 : 1, info.IsFreeEdge());
  }
}

// Without any extraordinary vertex the mesh is one grid from its first
// face, and no face is marked.
TEST(MultiExtractGrid, MeshesWithoutExtraordinaryVertexAreOneGrid) {
  struct Case {
    const char* _Name;
    MeshPtr _Mesh;
    int _NbU, _NbV;
  };
  Case cases[] = {{"torus", qortest::MakeTorus(6, 5), 6, 5}, {"open patch", qortest::MakeGrid(5, 3), 5, 3}};
  for (Case& c : cases) {
    SCOPED_TRACE(c._Name);
    OperatorPtr op(QorCreateTavMultiExtractGridOperator(c._Mesh.get()));
    ASSERT_TRUE(op);
    const Cut cut = CutAndCheck(*op, c._Mesh.get());
    ASSERT_EQ(1, op->GetNbGrids());
    EXPECT_EQ(std::make_pair(c._NbU, c._NbV), cut._Sizes[0]);
    QorListPtrQorNepVertex extraordinary;
    EXPECT_EQ(0, op->GetExtraordinaryVertices(extraordinary));
    QorTavMEGOEdgeConnexityInfo info;
    EXPECT_EQ(QorNepDiag::Failed, op->GetEdgeConnexityInfo(qortest::Edges(c._Mesh.get())[0], info));
  }
}

struct CutCase {
  const char* _Name;
  MeshPtr (*_Make)();
  int _NbGrids;
  std::vector<std::pair<int, int>> _Sizes;  // in grid order, when the order is fixed
  int _NbSplitting;
  int _NbExtraordinary;
  int _NbSetAside;
};

MeshPtr Cube() { return qortest::MakeCube(); }
// The cube refined twice: each side a 4 x 4 grid, the corners of valence 3.
MeshPtr RefinedCube() {
  MeshPtr cube = qortest::MakeCube();
  std::unique_ptr<QorTavMeshFromSubdivisionOperator> op(QorTavCreateMeshFromSubdivisionOperator(cube.get(), 2, nullptr));
  op->Run();
  return MeshPtr(op->GetResultMesh());
}
MeshPtr FiveSectors() { return MakeFiveSectors(); }
MeshPtr Prism() {
  return qortest::BuildMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {2, 0, 2.5}, {0, 2, 2}},
                            {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}});
}
// A 6 x 6 grid with a crease on the edge from (3, 3) to (4, 3): the line
// y = 3 cuts it in two.
MeshPtr CreasedGrid() {
  MeshPtr mesh = qortest::MakeGrid(6, 6);
  const std::vector<QorNepVertex*> v = qortest::Vertices(mesh.get());
  QorNepEdge* edge = mesh->GetEdge(v[3 * 7 + 3], v[3 * 7 + 4]);
  edge->SetSharpness(100);
  edge->SetSmoothing(0);
  return mesh;
}
// Creases on (1, 3)-(2, 3) and (4, 1)-(4, 2): the vertical line x = 4 runs
// border to border; the horizontal line y = 3 reaches it one pass later and
// ends there.
MeshPtr TwoCreases() {
  MeshPtr mesh = qortest::MakeGrid(6, 6);
  const std::vector<QorNepVertex*> v = qortest::Vertices(mesh.get());
  for (QorNepEdge* edge : {mesh->GetEdge(v[3 * 7 + 1], v[3 * 7 + 2]), mesh->GetEdge(v[1 * 7 + 4], v[2 * 7 + 4])}) {
    edge->SetSharpness(100);
    edge->SetSmoothing(0);
  }
  return mesh;
}

const CutCase kCutCases[] = {
    // Every corner starts three lines, each one edge long: six grids of one
    // face.
    {"cube", &Cube, 6, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, 12, 8, 0},
    {"refined cube", &RefinedCube, 6, {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}}, 48, 8, 0},
    // Five lines from the centre through the spokes' middles to the border,
    // where they end: five sectors of 2 x 2.
    {"valence five", &FiveSectors, 5, {{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}, 10, 6, 0},
    {"prism", &Prism, 3, {{1, 1}, {1, 1}, {1, 1}}, 9, 6, 2},
    {"creased grid", &CreasedGrid, 2, {}, 6, 4, 0},
    {"two creases", &TwoCreases, 3, {}, 10, 8, 0},
};

TEST(MultiExtractGrid, GridsCoverEveryQuadOnceAndEdgesNameThem) {
  for (const CutCase& c : kCutCases) {
    SCOPED_TRACE(c._Name);
    MeshPtr mesh = c._Make();
    ASSERT_TRUE(mesh);
    OperatorPtr op(QorCreateTavMultiExtractGridOperator(mesh.get()));
    qortest::TraceCapture traces;
    const Cut cut = CutAndCheck(*op, mesh.get());
    EXPECT_EQ(c._NbGrids, op->GetNbGrids());
    if (!c._Sizes.empty()) {
      EXPECT_EQ(c._Sizes, cut._Sizes);
    }
    QorListPtrQorNepEdge splitting;
    EXPECT_EQ(c._NbSplitting, op->GetSplittingEdges(splitting));
    QorListPtrQorNepVertex extraordinary;
    EXPECT_EQ(c._NbExtraordinary, op->GetExtraordinaryVertices(extraordinary));
    EXPECT_EQ(static_cast<std::size_t>(c._NbSetAside), cut._SetAside.size());
    ExpectConnexity(*op, mesh.get(), cut);
    // The summary of the cut, last in the modeler's stream.
    const int nbFaces = mesh->GetNbFaces();
    std::ostringstream ratio;
    ratio << (3.0 * c._NbSetAside + c._NbGrids) / nbFaces;
    const std::string summary = "NbFaces in Mesh = " + std::to_string(nbFaces) + "\nNb Grid =" +
                                std::to_string(c._NbGrids) + "\nNb Faces In Grid =" + std::to_string(nbFaces) +
                                "\nNb Triangular Faces " + std::to_string(c._NbSetAside) +
                                "\nQorFace Ratio : " + ratio.str() + "\n";
    const std::string text = traces.Modeler();
    ASSERT_GE(text.size(), summary.size());
    EXPECT_EQ(summary, text.substr(text.size() - summary.size()));
  }
}

// The creased grid in detail: the crease's two ends start lines along the
// crease only (the other edges are traced), the line y = 3 runs to both
// borders, and the two halves are 6 x 3 grids.
TEST(MultiExtractGrid, CreaseCutsAGridInTwo) {
  MeshPtr mesh = CreasedGrid();
  const std::vector<QorNepVertex*> v = qortest::Vertices(mesh.get());
  OperatorPtr op(QorCreateTavMultiExtractGridOperator(mesh.get()));
  qortest::TraceCapture traces;
  const Cut cut = CutAndCheck(*op, mesh.get());
  ASSERT_EQ(2, op->GetNbGrids());
  EXPECT_EQ(std::make_pair(6, 3), cut._Sizes[0]);
  EXPECT_EQ(std::make_pair(6, 3), cut._Sizes[1]);
  QorListPtrQorNepEdge splitting;
  op->GetSplittingEdges(splitting);
  std::set<QorNepEdge*> expected;
  for (int i = 0; i < 6; ++i) expected.insert(mesh->GetEdge(v[static_cast<std::size_t>(21 + i)], v[static_cast<std::size_t>(22 + i)]));
  EXPECT_EQ(expected, std::set<QorNepEdge*>(splitting.GetData(), splitting.GetData() + splitting.Size()));
  // Each end of the crease leaves out its two edges across the line.
  const std::string text = traces.Modeler();
  for (int end : {3 * 7 + 3, 3 * 7 + 4}) {
    const unsigned int tag = v[static_cast<std::size_t>(end)]->GetTag();
    for (int other : {end - 7, end + 7}) {
      const QorNepEdge* edge = mesh->GetEdge(v[static_cast<std::size_t>(end)], v[static_cast<std::size_t>(other)]);
      const std::string line = std::to_string(tag) + " ExtraordinaryForSharp from vertex=" +
                               std::to_string(edge->GetStartVertex()->GetTag()) + " to : " +
                               std::to_string(edge->GetEndVertex()->GetTag()) + "\n";
      EXPECT_NE(std::string::npos, text.find(line)) << line;
    }
  }
  // Vertices where lines start or end: the crease's ends, then the two
  // border vertices of the line.
  QorListPtrQorNepVertex extraordinary;
  ASSERT_EQ(4, op->GetExtraordinaryVertices(extraordinary));
  EXPECT_EQ(v[3 * 7 + 3], extraordinary[1]);
  EXPECT_EQ(v[3 * 7 + 4], extraordinary[2]);
  const std::set<QorNepVertex*> ends{extraordinary[3], extraordinary[4]};
  EXPECT_EQ((std::set<QorNepVertex*>{v[3 * 7], v[3 * 7 + 6]}), ends);
}

// Indices outside the chain, a run without mesh, an empty mesh, and a second
// run that finds the first run's face marks.
TEST(MultiExtractGrid, BadInputAndRunsAgain) {
  MeshPtr cube = qortest::MakeCube();
  OperatorPtr op(QorCreateTavMultiExtractGridOperator(cube.get()));
  ASSERT_EQ(QorNepDiag::Success, op->Run());
  QorTavElementaryGrid* grid = reinterpret_cast<QorTavElementaryGrid*>(op.get());
  EXPECT_EQ(QorNepDiag::InvalidValue, op->GetGrid(0, grid));
  EXPECT_EQ(nullptr, grid);
  EXPECT_EQ(QorNepDiag::InvalidValue, op->GetGrid(op->GetNbGrids() + 1, grid));
  QorTavMEGOEdgeConnexityInfo info, untouched;
  EXPECT_EQ(QorNepDiag::Success, op->GetEdgeConnexityInfo(nullptr, info));
  EXPECT_EQ(untouched, info);
  op->DeleteGrids();
  EXPECT_EQ(0, op->GetNbGrids());
  EXPECT_EQ(QorNepDiag::InvalidValue, op->GetGrid(1, grid));

  // A new operator on the same mesh cuts it again, whatever marks the first
  // left on the faces.
  OperatorPtr again(QorCreateTavMultiExtractGridOperator(cube.get()));
  const Cut cut = CutAndCheck(*again, cube.get());
  EXPECT_EQ(6, again->GetNbGrids());
  ExpectConnexity(*again, cube.get(), cut);

  OperatorPtr none(QorCreateTavMultiExtractGridOperator(nullptr));
  EXPECT_EQ(QorNepDiag::NullInputMesh, none->Run());
  MeshPtr empty(QorNepCreateMesh());
  OperatorPtr nothing(QorCreateTavMultiExtractGridOperator(empty.get()));
  EXPECT_EQ(QorNepDiag::NullList, nothing->Run());
  EXPECT_EQ(0, nothing->GetNbGrids());
}

// The operator owns its grids: deleting it frees them (and the orientations
// they computed) without DeleteGrids.
TEST(MultiExtractGrid, DestructorDeletesTheGrids) {
  MeshPtr mesh = RefinedCube();
  const int poolBefore = QorWekemGetNbBlocks(120);
  {
    OperatorPtr op(QorCreateTavMultiExtractGridOperator(mesh.get()));
    ASSERT_EQ(QorNepDiag::Success, op->Run());
    for (int g = 1; g <= op->GetNbGrids(); ++g) {
      QorTavElementaryGrid* grid = nullptr;
      ASSERT_EQ(QorNepDiag::Success, op->GetGrid(g, grid));
      QorListPtrQorNepEdge edges;
      QorListPtrQorNepFace faces;
      grid->ComputeBorderEdges(QorTavGridBorderType::FirstRow, edges, faces);
      EXPECT_EQ(4, edges.Size());
    }
    EXPECT_EQ(poolBefore + 6, QorWekemGetNbBlocks(120));
  }
  EXPECT_EQ(poolBefore, QorWekemGetNbBlocks(120));
}

}  // namespace
