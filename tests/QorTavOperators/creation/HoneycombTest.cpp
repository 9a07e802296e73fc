// The honeycomb maker: the numbering of the cells it creates, the counts of
// single and joined lattices and their Euler characteristics, the sharing of
// corners and sides between cells, the lattice geometry and the height of
// the second layer, the orientation (right-hand normals into the slab), the
// evaluator, weights and automatic vertex weights, the refusals of bad
// parameters, and the references around the new mesh.
#include "QorTavHoneyCombMaker.h"
#include "QorTavHoneyCombMakerEvaluator.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavMeshTopoModifOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using qortest::MeshPtr;
using qortest::Point;

const double kS = std::sqrt(3.0) / 2.0;
const double kEps = 1e-12;

// Corner k of a hexagon of radius 1 around the origin.
const Point kCorner[6] = {{-kS, -0.5, 0.0}, {0.0, -1.0, 0.0}, {kS, -0.5, 0.0},
                          {kS, 0.5, 0.0},   {0.0, 1.0, 0.0},  {-kS, 0.5, 0.0}};

struct MakerDeleter {
  void operator()(QorTavHoneyCombMaker* iMaker) const { delete iMaker; }
};
using MakerPtr = std::unique_ptr<QorTavHoneyCombMaker, MakerDeleter>;

struct TopoReleaser {
  void operator()(QorTavMeshTopoModifOperator* iTopo) const {
    if (iTopo) iTopo->Release();
  }
};
using TopoPtr = std::unique_ptr<QorTavMeshTopoModifOperator, TopoReleaser>;

struct Settings {
  int _NbU = 1;
  int _NbV = 1;
  double _Outer = 1.0;
  double _Inner = 0.7;
  bool _TwoLayers = false;
  int _Weights[3] = {0, 0, 0};  // outer, inner, spokes
  bool _AutoWeight = true;
  QorTavHoneyCombMakerEvaluator* _Evaluator = nullptr;
};

MakerPtr MakeMaker(const Settings& iSettings, QorTavMeshTopoModifOperator* iTopo = nullptr) {
  MakerPtr maker(QorTavCreateHoneyCombMaker(iTopo));
  if (!maker) return maker;
  maker->SetNbCells(iSettings._NbU, iSettings._NbV);
  maker->SetRadii(iSettings._Outer, iSettings._Inner);
  if (iSettings._TwoLayers) maker->SetTwoLayers();
  maker->SetWeights(iSettings._Weights[0], iSettings._Weights[1], iSettings._Weights[2]);
  maker->SetAutoWeight(iSettings._AutoWeight);
  maker->SetEvaluator(iSettings._Evaluator);
  return maker;
}

// Runs a maker with the settings; the mesh comes from GetResultMesh.
struct Built {
  QorNepDiag _Diag = QorNepDiag::Failed;
  MeshPtr _Mesh;
  std::vector<QorNepEdge*> _Border, _Hexagon, _Layer;
};

std::vector<QorNepEdge*> ToVector(const QorListPtrQorNepEdge& iList) {
  std::vector<QorNepEdge*> out;
  for (int i = 1; i <= iList.Size(); ++i) out.push_back(iList[i]);
  return out;
}

Built Build(const Settings& iSettings) {
  Built built;
  MakerPtr maker = MakeMaker(iSettings);
  if (!maker) return built;
  built._Diag = maker->Run();
  built._Mesh.reset(maker->GetResultMesh());
  QorListPtrQorNepEdge list;
  maker->GetBorderEdges(list);
  built._Border = ToVector(list);
  maker->GetHexagonEdges(list);
  built._Hexagon = ToVector(list);
  maker->GetLayerEdges(list);
  built._Layer = ToVector(list);
  return built;
}

Point Coordinates(const QorNepVertex* iVertex) {
  const double* xyz = iVertex->GetCoordinates();
  return {xyz[0], xyz[1], xyz[2]};
}

// 1-based position of each vertex in the mesh's list.
std::map<const QorNepVertex*, int> VertexNumbers(const QorNepMesh* iMesh) {
  std::map<const QorNepVertex*, int> numbers;
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(iMesh);
  for (std::size_t v = 0; v < vertices.size(); ++v) numbers[vertices[v]] = static_cast<int>(v) + 1;
  return numbers;
}

std::vector<int> CornerNumbers(const QorNepFace* iFace, const std::map<const QorNepVertex*, int>& iNumbers) {
  std::vector<int> corners;
  for (int c = 1; c <= iFace->GetNbEdges(); ++c) corners.push_back(iNumbers.at(iFace->GetVertex(c)));
  return corners;
}

// The right-hand normal of the face's corner loop (Newell), not normalised:
// twice the area vector of a planar face.
std::array<double, 3> RightHandNormal(const QorNepFace* iFace) {
  std::array<double, 3> n = {0.0, 0.0, 0.0};
  const int nb = iFace->GetNbEdges();
  for (int c = 1; c <= nb; ++c) {
    const double* p = iFace->GetVertex(c)->GetCoordinates();
    const double* q = iFace->GetVertex(c % nb + 1)->GetCoordinates();
    n[0] += (p[1] - q[1]) * (p[2] + q[2]);
    n[1] += (p[2] - q[2]) * (p[0] + q[0]);
    n[2] += (p[0] - q[0]) * (p[1] + q[1]);
  }
  return n;
}

// Every edge with two faces is run one way by one face and the other way by
// the other: the mesh has one orientation.
std::string OrientationFault(const QorNepMesh* iMesh) {
  for (const QorNepEdge* edge : qortest::Edges(iMesh)) {
    const QorNepFace* first = edge->GetFirstFace();
    const QorNepFace* second = edge->GetSecondFace();
    if (!first || !second) continue;
    if (edge->GetStartVertex(first) != edge->GetEndVertex(second)) return "an edge run the same way by its two faces";
  }
  return "";
}

// The volume enclosed by a closed mesh, signed by the right-hand normals:
// negative when they point inward.
double SignedVolume(const QorNepMesh* iMesh) {
  double volume = 0.0;
  for (const QorNepFace* face : qortest::Faces(iMesh)) {
    const double* p0 = face->GetVertex(1)->GetCoordinates();
    for (int c = 2; c < face->GetNbEdges(); ++c) {
      const double* p1 = face->GetVertex(c)->GetCoordinates();
      const double* p2 = face->GetVertex(c + 1)->GetCoordinates();
      volume += p0[0] * (p1[1] * p2[2] - p1[2] * p2[1]) - p0[1] * (p1[0] * p2[2] - p1[2] * p2[0]) +
                p0[2] * (p1[0] * p2[1] - p1[1] * p2[0]);
    }
  }
  return volume / 6.0;
}

// The centre of cell (i, j) of a lattice of outer radius R.
Point CellCentre(int iI, int iJ, double iOuter) {
  return {std::sqrt(3.0) * iOuter * iI + kS * iOuter * iJ, 1.5 * iOuter * iJ, 0.0};
}

double PlanarDistance(const Point& iA, const Point& iB) { return std::hypot(iA[0] - iB[0], iA[1] - iB[1]); }

// ---------------------------------------------------------------------------
// Numbering of a single cell

TEST(HoneycombNumbering, DefaultsBuildOneRingOfSixQuadranglesInTheTableOrder) {
  const Built built = Build(Settings());
  ASSERT_EQ(QorNepDiag::Success, built._Diag);
  ASSERT_TRUE(built._Mesh);
  const QorNepMesh* mesh = built._Mesh.get();
  const int euler = 0;
  EXPECT_EQ("", qortest::CheckMesh(mesh, &euler));
  ASSERT_EQ(12, mesh->GetNbVertices());
  ASSERT_EQ(18, mesh->GetNbEdges());
  ASSERT_EQ(6, mesh->GetNbFaces());

  // Vertices 1..6: the hole's corners at 0.7 d_k; 7..12 the outer ones.
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(mesh);
  for (int k = 0; k < 6; ++k) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(0.7 * kCorner[k][c], Coordinates(vertices[k])[c], kEps) << "hole corner " << k;
      EXPECT_NEAR(kCorner[k][c], Coordinates(vertices[6 + k])[c], kEps) << "outer corner " << k;
    }
  }

  // Edges 1..6 the hole's sides (corner k + 1 to k), 7..12 the outer sides
  // (k to k + 1), 13..18 the spokes (outer to hole at corner k + 1), each in
  // its own orientation, that of its first face: spoke 6 is first met by
  // wall 1, which runs it from the hole back out.
  const int kEdges[18][2] = {{2, 1},  {3, 2},  {4, 3},  {5, 4},  {6, 5},   {1, 6},   {7, 8},  {8, 9},  {9, 10},
                             {10, 11}, {11, 12}, {12, 7}, {8, 2}, {9, 3}, {10, 4}, {11, 5}, {12, 6}, {1, 7}};
  const std::map<const QorNepVertex*, int> numbers = VertexNumbers(mesh);
  const std::vector<QorNepEdge*> edges = qortest::Edges(mesh);
  for (int e = 0; e < 18; ++e) {
    EXPECT_EQ(kEdges[e][0], numbers.at(edges[e]->GetStartVertex())) << "edge " << e + 1;
    EXPECT_EQ(kEdges[e][1], numbers.at(edges[e]->GetEndVertex())) << "edge " << e + 1;
  }

  // Wall k: outer k, outer k + 1, hole k + 1, hole k.
  const std::vector<std::vector<int>> kFaces = {{7, 8, 2, 1},   {8, 9, 3, 2},   {9, 10, 4, 3},
                                                {10, 11, 5, 4}, {11, 12, 6, 5}, {12, 7, 1, 6}};
  const std::vector<QorNepFace*> faces = qortest::Faces(mesh);
  for (int f = 0; f < 6; ++f) EXPECT_EQ(kFaces[f], CornerNumbers(faces[f], numbers)) << "face " << f + 1;

  // The lists: the hole's sides, the outer sides, nothing between layers.
  EXPECT_EQ(std::vector<QorNepEdge*>(edges.begin(), edges.begin() + 6), built._Hexagon);
  EXPECT_EQ(std::vector<QorNepEdge*>(edges.begin() + 6, edges.begin() + 12), built._Border);
  EXPECT_TRUE(built._Layer.empty());
}

TEST(HoneycombNumbering, TwoLayersOfOneCellJoinHoleAndOutlineInTheTableOrder) {
  Settings settings;
  settings._TwoLayers = true;
  const Built built = Build(settings);
  ASSERT_EQ(QorNepDiag::Success, built._Diag);
  ASSERT_TRUE(built._Mesh);
  const QorNepMesh* mesh = built._Mesh.get();
  const int euler = 0;  // a closed ring: a torus
  EXPECT_EQ("", qortest::CheckMesh(mesh, &euler));
  ASSERT_EQ(24, mesh->GetNbVertices());
  ASSERT_EQ(48, mesh->GetNbEdges());
  ASSERT_EQ(24, mesh->GetNbFaces());

  // Layer 1 repeats layer 0's numbering 12 vertices and 18 edges later.
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(mesh);
  for (int v = 0; v < 12; ++v) {
    EXPECT_NEAR(0.0, Coordinates(vertices[v])[2], kEps);
    EXPECT_NEAR(Coordinates(vertices[v])[0], Coordinates(vertices[12 + v])[0], kEps);
    EXPECT_NEAR(Coordinates(vertices[v])[1], Coordinates(vertices[12 + v])[1], kEps);
    EXPECT_NEAR(0.3, Coordinates(vertices[12 + v])[2], 1e-12);
  }

  const std::vector<std::vector<int>> kFaces = {
      // layer 0 walls
      {7, 8, 2, 1}, {8, 9, 3, 2}, {9, 10, 4, 3}, {10, 11, 5, 4}, {11, 12, 6, 5}, {12, 7, 1, 6},
      // layer 1 walls, the other way round
      {19, 13, 14, 20}, {20, 14, 15, 21}, {21, 15, 16, 22}, {22, 16, 17, 23}, {23, 17, 18, 24}, {24, 18, 13, 19},
      // the hole's walls
      {1, 2, 14, 13}, {2, 3, 15, 14}, {3, 4, 16, 15}, {4, 5, 17, 16}, {5, 6, 18, 17}, {6, 1, 13, 18},
      // the outline's walls
      {7, 19, 20, 8}, {8, 20, 21, 9}, {9, 21, 22, 10}, {10, 22, 23, 11}, {11, 23, 24, 12}, {12, 24, 19, 7}};
  const std::map<const QorNepVertex*, int> numbers = VertexNumbers(mesh);
  const std::vector<QorNepFace*> faces = qortest::Faces(mesh);
  for (int f = 0; f < 24; ++f) EXPECT_EQ(kFaces[f], CornerNumbers(faces[f], numbers)) << "face " << f + 1;

  // Edges 37..42 join hole corner k of both layers, 43..48 outer corner k;
  // both are the layer edges, in that order.
  const std::vector<QorNepEdge*> edges = qortest::Edges(mesh);
  EXPECT_EQ(std::vector<QorNepEdge*>(edges.begin() + 36, edges.end()), built._Layer);
  for (int k = 0; k < 6; ++k) {
    for (int group = 0; group < 2; ++group) {
      const QorNepEdge* edge = edges[36 + 6 * group + k];
      const int low = std::min(numbers.at(edge->GetStartVertex()), numbers.at(edge->GetEndVertex()));
      const int high = std::max(numbers.at(edge->GetStartVertex()), numbers.at(edge->GetEndVertex()));
      EXPECT_EQ(1 + 6 * group + k, low) << "edge " << 37 + 6 * group + k;
      EXPECT_EQ(13 + 6 * group + k, high) << "edge " << 37 + 6 * group + k;
    }
  }
  // Hexagon edges: edges 1..6 and 19..24; border edges: 7..12 and 25..30.
  std::vector<QorNepEdge*> hexagon(edges.begin(), edges.begin() + 6);
  hexagon.insert(hexagon.end(), edges.begin() + 18, edges.begin() + 24);
  EXPECT_EQ(hexagon, built._Hexagon);
  std::vector<QorNepEdge*> border(edges.begin() + 6, edges.begin() + 12);
  border.insert(border.end(), edges.begin() + 24, edges.begin() + 30);
  EXPECT_EQ(border, built._Border);
}

// ---------------------------------------------------------------------------
// Lattices

TEST(HoneycombLattice, TwoCellsShareOneSideAndItsCornersInTheTableOrder) {
  Settings settings;
  settings._NbU = 2;
  const Built built = Build(settings);
  ASSERT_EQ(QorNepDiag::Success, built._Diag);
  ASSERT_TRUE(built._Mesh);
  const QorNepMesh* mesh = built._Mesh.get();
  ASSERT_EQ(22, mesh->GetNbVertices());
  ASSERT_EQ(35, mesh->GetNbEdges());
  ASSERT_EQ(12, mesh->GetNbFaces());

  // Cell 2, centred at (sqrt(3), 0): its hole's corners are vertices
  // 13..18, its outer corners 1..4 are 19..22; its corners 0 and 5 are cell
  // 1's corners 2 and 3 (vertices 9 and 10).
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(mesh);
  const double cx = std::sqrt(3.0);
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(cx + 0.7 * kCorner[k][0], Coordinates(vertices[12 + k])[0], kEps);
    EXPECT_NEAR(0.7 * kCorner[k][1], Coordinates(vertices[12 + k])[1], kEps);
  }
  for (int k = 1; k <= 4; ++k) {
    EXPECT_NEAR(cx + kCorner[k][0], Coordinates(vertices[17 + k])[0], kEps);
    EXPECT_NEAR(kCorner[k][1], Coordinates(vertices[17 + k])[1], kEps);
  }
  const std::map<const QorNepVertex*, int> numbers = VertexNumbers(mesh);
  const std::vector<QorNepFace*> faces = qortest::Faces(mesh);
  const std::vector<std::vector<int>> kCell2 = {{9, 19, 14, 13},  {19, 20, 15, 14}, {20, 21, 16, 15},
                                                {21, 22, 17, 16}, {22, 10, 18, 17}, {10, 9, 13, 18}};
  for (int f = 0; f < 6; ++f) EXPECT_EQ(kCell2[f], CornerNumbers(faces[6 + f], numbers)) << "face " << 7 + f;

  // Edge 9 (cell 1's side 2) is cell 2's side 5: faces 3 and 12, the only
  // outer side missing from the border edges.
  const std::vector<QorNepEdge*> edges = qortest::Edges(mesh);
  const QorNepEdge* shared = edges[8];
  EXPECT_EQ(faces[2], shared->GetFirstFace());
  EXPECT_EQ(faces[11], shared->GetSecondFace());
  std::vector<QorNepEdge*> border = {edges[6], edges[7], edges[9], edges[10], edges[11]};
  for (int e = 24; e < 29; ++e) border.push_back(edges[e]);
  EXPECT_EQ(border, built._Border);
  std::vector<QorNepEdge*> hexagon(edges.begin(), edges.begin() + 6);
  hexagon.insert(hexagon.end(), edges.begin() + 18, edges.begin() + 24);
  EXPECT_EQ(hexagon, built._Hexagon);
}

// Counts worked out by hand for nbU x nbV = n cells: one layer has
// 8n + 2(nbU + nbV) vertices, 15n + 2(nbU + nbV) - 1 edges, 6n faces and an
// outline of 4(nbU + nbV) - 2 sides, so V - E + F = 1 - n (a disc with n
// holes). Two joined layers add 6n + outline edges and as many faces: a
// closed surface of genus n, V - E + F = 2 - 2n.
struct CountCase {
  const char* _Name;
  int _NbU, _NbV;
  bool _TwoLayers;
  int _Vertices, _Edges, _Faces, _Border, _Hexagon, _Layer, _Euler;
};
void PrintTo(const CountCase& iCase, std::ostream* oStream) { *oStream << iCase._Name; }

const CountCase kCountCases[] = {
    {"one cell", 1, 1, false, 12, 18, 6, 6, 6, 0, 0},
    {"two in a row", 2, 1, false, 22, 35, 12, 10, 12, 0, -1},
    {"two in a column", 1, 2, false, 22, 35, 12, 10, 12, 0, -1},
    {"two by two", 2, 2, false, 40, 67, 24, 14, 24, 0, -3},
    {"three by two", 3, 2, false, 58, 99, 36, 18, 36, 0, -5},
    {"five in a row", 5, 1, false, 52, 86, 30, 22, 30, 0, -4},
    {"one cell, two layers", 1, 1, true, 24, 48, 24, 12, 12, 12, 0},
    {"two in a row, two layers", 2, 1, true, 44, 92, 46, 20, 24, 22, -2},
    {"two by two, two layers", 2, 2, true, 80, 172, 86, 28, 48, 38, -6},
    {"three by two, two layers", 3, 2, true, 116, 252, 126, 36, 72, 54, -10},
    {"one by three, two layers", 1, 3, true, 64, 136, 68, 28, 36, 32, -4},
};

class HoneycombCounts : public testing::TestWithParam<CountCase> {};

TEST_P(HoneycombCounts, MatchTheLatticeAndItsTopology) {
  const CountCase& c = GetParam();
  Settings settings;
  settings._NbU = c._NbU;
  settings._NbV = c._NbV;
  settings._TwoLayers = c._TwoLayers;
  const Built built = Build(settings);
  ASSERT_EQ(QorNepDiag::Success, built._Diag);
  ASSERT_TRUE(built._Mesh);
  const QorNepMesh* mesh = built._Mesh.get();
  EXPECT_EQ("", qortest::CheckMesh(mesh, &c._Euler));
  EXPECT_EQ("", OrientationFault(mesh));
  EXPECT_EQ(c._Vertices, mesh->GetNbVertices());
  EXPECT_EQ(c._Edges, mesh->GetNbEdges());
  EXPECT_EQ(c._Faces, mesh->GetNbFaces());
  EXPECT_EQ(c._Border, static_cast<int>(built._Border.size()));
  EXPECT_EQ(c._Hexagon, static_cast<int>(built._Hexagon.size()));
  EXPECT_EQ(c._Layer, static_cast<int>(built._Layer.size()));

  // Every quadrangle; no two vertices at one point (shared corners are one
  // vertex); one layer keeps exactly the listed border edges and the holes'
  // sides free, two layers none.
  for (const QorNepFace* face : qortest::Faces(mesh)) EXPECT_EQ(4, face->GetNbEdges());
  std::map<std::array<long long, 3>, int> places;
  for (const QorNepVertex* vertex : qortest::Vertices(mesh)) {
    const Point p = Coordinates(vertex);
    ++places[{std::llround(p[0] * 1e6), std::llround(p[1] * 1e6), std::llround(p[2] * 1e6)}];
  }
  EXPECT_EQ(static_cast<std::size_t>(c._Vertices), places.size());
  int nbFree = 0;
  for (const QorNepEdge* edge : qortest::Edges(mesh)) nbFree += edge->GetSecondFace() ? 0 : 1;
  EXPECT_EQ(c._TwoLayers ? 0 : c._Border + c._Hexagon, nbFree);
  if (!c._TwoLayers) {
    for (const QorNepEdge* edge : built._Border) EXPECT_EQ(nullptr, edge->GetSecondFace());
  }
}

INSTANTIATE_TEST_SUITE_P(Lattices, HoneycombCounts, testing::ValuesIn(kCountCases),
                         [](const testing::TestParamInfo<CountCase>& iInfo) {
                           std::string name = iInfo.param._Name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(HoneycombLattice, RowsShiftByHalfACellAndHolesListCellByCell) {
  // R = 2, r = 0.5: the six hexagon edges of cell (i, j), listed as the
  // cells are built, surround the centre (sqrt(3) R i + sqrt(3)/2 R j,
  // 1.5 R j) at distance r.
  Settings settings;
  settings._NbU = 3;
  settings._NbV = 3;
  settings._Outer = 2.0;
  settings._Inner = 0.5;
  const Built built = Build(settings);
  ASSERT_EQ(QorNepDiag::Success, built._Diag);
  ASSERT_EQ(54u, built._Hexagon.size());
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const Point centre = CellCentre(i, j, 2.0);
      for (int k = 0; k < 6; ++k) {
        const QorNepEdge* edge = built._Hexagon[static_cast<std::size_t>((3 * j + i) * 6 + k)];
        // Side k of the hole runs from its corner k + 1 to its corner k.
        const Point start = Coordinates(edge->GetStartVertex());
        const Point end = Coordinates(edge->GetEndVertex());
        EXPECT_NEAR(centre[0] + 0.5 * kCorner[(k + 1) % 6][0], start[0], 1e-12);
        EXPECT_NEAR(centre[1] + 0.5 * kCorner[(k + 1) % 6][1], start[1], 1e-12);
        EXPECT_NEAR(centre[0] + 0.5 * kCorner[k][0], end[0], 1e-12);
        EXPECT_NEAR(centre[1] + 0.5 * kCorner[k][1], end[1], 1e-12);
      }
    }
  // Outer corners lie at distance R from one, two or three centres and
  // never closer than R to any centre.
  for (const QorNepVertex* vertex : qortest::Vertices(built._Mesh.get())) {
    double nearest = 1e9;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) nearest = std::min(nearest, PlanarDistance(Coordinates(vertex), CellCentre(i, j, 2.0)));
    EXPECT_TRUE(std::fabs(nearest - 0.5) < 1e-9 || std::fabs(nearest - 2.0) < 1e-9) << nearest;
  }
}

TEST(HoneycombLattice, EveryOutlineCornerOfTwoLayersCarriesExactlyOneEdgeBetweenThem) {
  // 2 x 2: 16 outer corners per layer, 14 on the outline and 2 inside
  // (shared by three cells); every hole corner has its edge too.
  Settings settings;
  settings._NbU = 2;
  settings._NbV = 2;
  settings._TwoLayers = true;
  const Built built = Build(settings);
  ASSERT_EQ(QorNepDiag::Success, built._Diag);
  ASSERT_TRUE(built._Mesh);
  int outline = 0, inside = 0, holes = 0;
  for (const QorNepVertex* vertex : qortest::Vertices(built._Mesh.get())) {
    if (std::fabs(Coordinates(vertex)[2]) > kEps) continue;
    int between = 0;
    const QorListPtrQorNepEdge* edges = vertex->GetEdges();
    for (int e = 1; e <= edges->Size(); ++e)
      between += std::fabs(Coordinates((*edges)[e]->GetOtherVertex(vertex))[2] - 0.3) < 1e-12 ? 1 : 0;
    double nearest = 1e9;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) nearest = std::min(nearest, PlanarDistance(Coordinates(vertex), CellCentre(i, j, 1.0)));
    if (nearest < 0.8) {
      EXPECT_EQ(1, between) << "hole corner";
      ++holes;
    } else if (between == 1) {
      ++outline;
    } else {
      EXPECT_EQ(0, between);
      ++inside;
    }
  }
  EXPECT_EQ(24, holes);
  EXPECT_EQ(14, outline);
  EXPECT_EQ(2, inside);
}

// ---------------------------------------------------------------------------
// Orientation and geometry

TEST(HoneycombOrientation, RightHandNormalsPointIntoTheSlab) {
  // One layer: every wall turns counter-clockwise seen from +z, towards
  // where the second layer goes; the library's NormalFace, the opposite of
  // the right-hand rule, then points down, out of the slab.
  {
    Settings settings;
    settings._NbU = 3;
    settings._NbV = 2;
    const Built built = Build(settings);
    ASSERT_EQ(QorNepDiag::Success, built._Diag);
    ASSERT_TRUE(built._Mesh);
    for (QorNepFace* face : qortest::Faces(built._Mesh.get())) {
      const std::array<double, 3> n = RightHandNormal(face);
      EXPECT_NEAR(0.0, n[0], 1e-12);
      EXPECT_NEAR(0.0, n[1], 1e-12);
      EXPECT_GT(n[2], 0.0);
      const QorMathVector normal = NormalFace(face);
      EXPECT_NEAR(-1.0, normal.Z(), 1e-12);
    }
  }
  // Two layers: the slab of height R - r over the ring areas
  // (3 sqrt(3) / 2)(R^2 - r^2) of its cells encloses a volume the
  // right-hand normals count negative: they point inward. Layer 1's walls
  // face down.
  struct VolumeCase {
    int _NbU, _NbV;
    double _Outer, _Inner;
  };
  const VolumeCase kCases[] = {{1, 1, 1.0, 0.7}, {2, 2, 1.0, 0.7}, {3, 1, 2.0, 0.5}, {2, 3, 1.5, 1.0}};
  for (const VolumeCase& c : kCases) {
    Settings settings;
    settings._NbU = c._NbU;
    settings._NbV = c._NbV;
    settings._Outer = c._Outer;
    settings._Inner = c._Inner;
    settings._TwoLayers = true;
    const Built built = Build(settings);
    ASSERT_EQ(QorNepDiag::Success, built._Diag);
    ASSERT_TRUE(built._Mesh);
    const double ring = 1.5 * std::sqrt(3.0) * (c._Outer * c._Outer - c._Inner * c._Inner);
    const double volume = c._NbU * c._NbV * ring * (c._Outer - c._Inner);
    EXPECT_NEAR(-volume, SignedVolume(built._Mesh.get()), 1e-9 * volume) << c._NbU << " x " << c._NbV;
    EXPECT_EQ("", OrientationFault(built._Mesh.get()));
    const std::vector<QorNepFace*> faces = qortest::Faces(built._Mesh.get());
    const int nbWalls = 6 * c._NbU * c._NbV;
    for (int f = 0; f < 2 * nbWalls; ++f) {
      const std::array<double, 3> n = RightHandNormal(faces[static_cast<std::size_t>(f)]);
      if (f < nbWalls) {
        EXPECT_GT(n[2], 0.0);
      } else {
        EXPECT_LT(n[2], 0.0);
      }
    }
  }
}

class CountingEvaluator : public QorTavHoneyCombMakerEvaluator {
public:
  // Maps (u, v) of layer L to (2u, 3v, 5L + u); returns a failure that the
  // maker must ignore.
  int EvalPoint(double iU, double iV, int iLayer, int iOuterCorner, double* oPoint) override {
    ++_Calls[iLayer != 0][iOuterCorner != 0];
    oPoint[0] = 2.0 * iU;
    oPoint[1] = 3.0 * iV;
    oPoint[2] = 5.0 * iLayer + iU;
    return -1;
  }
  int _Calls[2][2] = {{0, 0}, {0, 0}};
};

// Writes nothing: the maker's flat lattice point stands.
class SilentEvaluator : public QorTavHoneyCombMakerEvaluator {
public:
  int EvalPoint(double, double, int, int, double*) override { return 0; }
};

TEST(HoneycombGeometry, SecondLayerHeightAndEvaluators) {
  struct HeightCase {
    const char* _Name;
    double _Outer, _Inner;
    bool _LibraryEvaluator;
    double _Height;
  };
  const HeightCase kCases[] = {{"defaults: R - r", 1.0, 0.7, false, 0.3},
                               {"R = 2, r = 0.5: R - r", 2.0, 0.5, false, 1.5},
                               {"library evaluator: 1", 1.0, 0.7, true, 1.0},
                               {"library evaluator ignores the radii", 2.0, 0.5, true, 1.0}};
  for (const HeightCase& c : kCases) {
    QorTavHoneyCombMakerEvaluator evaluator;
    Settings settings;
    settings._NbU = 2;
    settings._NbV = 2;
    settings._Outer = c._Outer;
    settings._Inner = c._Inner;
    settings._TwoLayers = true;
    settings._Evaluator = c._LibraryEvaluator ? &evaluator : nullptr;
    const Built built = Build(settings);
    ASSERT_EQ(QorNepDiag::Success, built._Diag) << c._Name;
    ASSERT_TRUE(built._Mesh);
    const std::vector<QorNepVertex*> vertices = qortest::Vertices(built._Mesh.get());
    ASSERT_EQ(80u, vertices.size());
    // Layer 0 is vertices 1..40, layer 1 repeats it at the height.
    for (std::size_t v = 0; v < 40; ++v) {
      EXPECT_NEAR(0.0, Coordinates(vertices[v])[2], kEps) << c._Name;
      EXPECT_NEAR(c._Height, Coordinates(vertices[40 + v])[2], 1e-12) << c._Name;
      EXPECT_NEAR(Coordinates(vertices[v])[0], Coordinates(vertices[40 + v])[0], kEps) << c._Name;
    }
  }

  // A host's evaluator is asked once per new vertex, with the flat lattice
  // point and the kind of corner; its answer is the vertex.
  CountingEvaluator counting;
  Settings settings;
  settings._NbU = 2;
  settings._NbV = 1;
  settings._TwoLayers = true;
  settings._Evaluator = &counting;
  const Built built = Build(settings);
  ASSERT_EQ(QorNepDiag::Success, built._Diag);
  ASSERT_TRUE(built._Mesh);
  // Per layer 12 hole corners and 10 outer corners.
  EXPECT_EQ(12, counting._Calls[0][0]);
  EXPECT_EQ(10, counting._Calls[0][1]);
  EXPECT_EQ(12, counting._Calls[1][0]);
  EXPECT_EQ(10, counting._Calls[1][1]);
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(built._Mesh.get());
  // Vertex 1 is hole corner 0 of cell 0, vertex 7 outer corner 0; vertex 23
  // the same hole corner in layer 1.
  const Point hole = {2.0 * 0.7 * -kS, 3.0 * 0.7 * -0.5, 0.7 * -kS};
  const Point outer = {2.0 * -kS, 3.0 * -0.5, -kS};
  const Point hole1 = {2.0 * 0.7 * -kS, 3.0 * 0.7 * -0.5, 5.0 + 0.7 * -kS};
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(hole[c], Coordinates(vertices[0])[c], kEps);
    EXPECT_NEAR(outer[c], Coordinates(vertices[6])[c], kEps);
    EXPECT_NEAR(hole1[c], Coordinates(vertices[22])[c], kEps);
  }

  // An evaluator that writes nothing leaves the flat lattice.
  SilentEvaluator silent;
  settings._Evaluator = &silent;
  const Built flat = Build(settings);
  ASSERT_EQ(QorNepDiag::Success, flat._Diag);
  ASSERT_TRUE(flat._Mesh);
  const std::vector<QorNepVertex*> flatVertices = qortest::Vertices(flat._Mesh.get());
  for (int c = 0; c < 2; ++c) EXPECT_NEAR(0.7 * kCorner[0][c], Coordinates(flatVertices[0])[c], kEps);
  EXPECT_NEAR(0.3, Coordinates(flatVertices[22])[2], 1e-12);
}

TEST(HoneycombGeometry, LibraryEvaluatorWritesTheLatticePoint) {
  QorTavHoneyCombMakerEvaluator evaluator;
  double point[3] = {9.0, 9.0, 9.0};
  EXPECT_EQ(0, evaluator.EvalPoint(1.5, -2.0, 0, 1, point));
  EXPECT_EQ(1.5, point[0]);
  EXPECT_EQ(-2.0, point[1]);
  EXPECT_EQ(0.0, point[2]);
  EXPECT_EQ(0, evaluator.EvalPoint(0.25, 4.0, 1, 0, point));
  EXPECT_EQ(0.25, point[0]);
  EXPECT_EQ(4.0, point[1]);
  EXPECT_EQ(1.0, point[2]);
  EXPECT_NE(0, evaluator.EvalPoint(0.0, 0.0, 0, 0, nullptr));
}

// ---------------------------------------------------------------------------
// Weights

// Edge classes by the numbering of one cell: per layer 6 hole sides, 6
// outer sides, 6 spokes; then with two layers 12 edges between them.
struct WeightCase {
  const char* _Name;
  int _Outer, _Inner, _Spokes;
  bool _TwoLayers;
  short _OuterSharpness;
  unsigned char _OuterSmoothing;
  short _InnerSharpness;
  unsigned char _InnerSmoothing;
  short _SpokeSharpness;
  unsigned char _SpokeSmoothing;
};
void PrintTo(const WeightCase& iCase, std::ostream* oStream) { *oStream << iCase._Name; }

const WeightCase kWeightCases[] = {
    {"no weights", 0, 0, 0, false, 0, 1, 0, 1, 0, 1},
    {"positive", 5, 7, 3, false, 5, 1, 7, 1, 3, 1},
    {"negative weights make creases", -5, 0, -999, false, 5, 0, 0, 1, 999, 0},
    {"limits", 999, -1, 998, false, 999, 1, 1, 0, 998, 1},
    {"two layers", 5, -7, 3, true, 5, 1, 7, 0, 3, 1},
    {"two layers, creased spokes", 0, 12, -40, true, 0, 1, 12, 1, 40, 0},
};

class HoneycombWeights : public testing::TestWithParam<WeightCase> {};

TEST_P(HoneycombWeights, GoToTheirEdgeClasses) {
  const WeightCase& c = GetParam();
  Settings settings;
  settings._TwoLayers = c._TwoLayers;
  settings._Weights[0] = c._Outer;
  settings._Weights[1] = c._Inner;
  settings._Weights[2] = c._Spokes;
  settings._AutoWeight = false;
  const Built built = Build(settings);
  ASSERT_EQ(QorNepDiag::Success, built._Diag);
  ASSERT_TRUE(built._Mesh);
  const std::vector<QorNepEdge*> edges = qortest::Edges(built._Mesh.get());
  ASSERT_EQ(c._TwoLayers ? 48u : 18u, edges.size());
  for (std::size_t e = 0; e < edges.size(); ++e) {
    const std::size_t inLayer = e % 18;
    short sharpness = c._SpokeSharpness;
    unsigned char smoothing = c._SpokeSmoothing;
    if (e < 36 && inLayer < 6) {
      sharpness = c._InnerSharpness;
      smoothing = c._InnerSmoothing;
    } else if (e < 36 && inLayer < 12) {
      sharpness = c._OuterSharpness;
      smoothing = c._OuterSmoothing;
    }
    EXPECT_EQ(sharpness, edges[e]->GetStoredSharpness()) << "edge " << e + 1;
    EXPECT_EQ(smoothing, edges[e]->GetSmoothing()) << "edge " << e + 1;
    // Two layers close the mesh: no border edge reads 999 instead.
    if (c._TwoLayers) {
      EXPECT_EQ(sharpness, edges[e]->GetSharpness()) << "edge " << e + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, HoneycombWeights, testing::ValuesIn(kWeightCases),
                         [](const testing::TestParamInfo<WeightCase>& iInfo) {
                           std::string name = iInfo.param._Name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// The automatic weight pass: SetEdgeWeight with vertex update on every
// semi-sharp edge gives a vertex with three or more semi-sharp edges the
// weight m / 100 of their largest sharpness m. Border edges read 999 and
// count for nothing.
struct AutoWeightCase {
  const char* _Name;
  int _NbU;
  bool _TwoLayers;
  int _Outer, _Inner, _Spokes;
  bool _Auto;
  double _HoleCornerWeight;
  double _OuterCornerWeight;
  // Outer corners shared by two cells of a single layer (one shared side,
  // two spokes, two border sides).
  double _SharedCornerWeight;
};
void PrintTo(const AutoWeightCase& iCase, std::ostream* oStream) { *oStream << iCase._Name; }

const AutoWeightCase kAutoWeightCases[] = {
    // A hole corner has two border sides and a spoke; an outer corner of a
    // single cell two border sides and a spoke: one semi-sharp edge each.
    {"one cell: no vertex weight", 1, false, 5, 7, 3, true, 0.0, 0.0, 0.0},
    // The two shared corners have the shared side (5) and two spokes (3).
    {"two cells: shared corners", 2, false, 5, 7, 3, true, 0.0, 0.0, 0.05},
    {"two cells, pass off", 2, false, 5, 7, 3, false, 0.0, 0.0, 0.0},
    // Joined: a hole corner has two hole sides (7), a spoke and a hole edge
    // (3); an outer corner two outer sides (5), a spoke and an outline edge.
    {"two layers", 1, true, 5, 7, 3, true, 0.07, 0.05, 0.0},
    {"two layers, creases weigh the same", 1, true, -5, -7, 3, true, 0.07, 0.05, 0.0},
    {"two layers, pass off", 1, true, 5, 7, 3, false, 0.0, 0.0, 0.0},
    // Only two semi-sharp edges at every corner: weights stay.
    {"two layers, hole sides only", 1, true, 0, 7, 0, true, 0.0, 0.0, 0.0},
    // Outer corners keep two semi-sharp edges (spoke and outline edge).
    {"two layers, smooth outer sides", 1, true, 0, 7, 7, true, 0.07, 0.0, 0.0},
};

class HoneycombAutoWeight : public testing::TestWithParam<AutoWeightCase> {};

TEST_P(HoneycombAutoWeight, GivesTheVertexWeightsOfTheSemiSharpEdges) {
  const AutoWeightCase& c = GetParam();
  Settings settings;
  settings._NbU = c._NbU;
  settings._TwoLayers = c._TwoLayers;
  settings._Weights[0] = c._Outer;
  settings._Weights[1] = c._Inner;
  settings._Weights[2] = c._Spokes;
  settings._AutoWeight = c._Auto;
  const Built built = Build(settings);
  ASSERT_EQ(QorNepDiag::Success, built._Diag);
  ASSERT_TRUE(built._Mesh);
  int nbShared = 0;
  for (const QorNepVertex* vertex : qortest::Vertices(built._Mesh.get())) {
    const Point p = Coordinates(vertex);
    double d0 = PlanarDistance(p, CellCentre(0, 0, 1.0));
    double d1 = c._NbU > 1 ? PlanarDistance(p, CellCentre(1, 0, 1.0)) : 1e9;
    const bool hole = std::min(d0, d1) < 0.8;
    const bool shared = std::fabs(d0 - 1.0) < 1e-9 && std::fabs(d1 - 1.0) < 1e-9;
    nbShared += shared ? 1 : 0;
    const double expected = hole ? c._HoleCornerWeight : shared ? c._SharedCornerWeight : c._OuterCornerWeight;
    EXPECT_NEAR(expected, vertex->GetWeight(), 1e-12) << (hole ? "hole" : shared ? "shared" : "outer") << " corner";
  }
  EXPECT_EQ(c._NbU > 1 ? 2 : 0, nbShared);
}

INSTANTIATE_TEST_SUITE_P(Cases, HoneycombAutoWeight, testing::ValuesIn(kAutoWeightCases),
                         [](const testing::TestParamInfo<AutoWeightCase>& iInfo) {
                           std::string name = iInfo.param._Name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(HoneycombWeights, SetAutoWeightAnswersItsFlag) {
  MakerPtr maker(QorTavCreateHoneyCombMaker(nullptr));
  ASSERT_TRUE(maker);
  EXPECT_FALSE(maker->SetAutoWeight(false));
  EXPECT_TRUE(maker->SetAutoWeight(true));
}

// ---------------------------------------------------------------------------
// Refusals

struct BadCase {
  const char* _Name;
  int _NbU, _NbV;
  double _Outer, _Inner;
  int _Weights[3];
};
void PrintTo(const BadCase& iCase, std::ostream* oStream) { *oStream << iCase._Name; }

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const BadCase kBadCases[] = {
    {"equal radii", 1, 1, 1.0, 1.0, {0, 0, 0}},
    {"hole wider than the cell", 1, 1, 0.5, 0.7, {0, 0, 0}},
    {"no hole", 1, 1, 1.0, 0.0, {0, 0, 0}},
    {"negative hole", 1, 1, 1.0, -0.2, {0, 0, 0}},
    {"negative radii", 1, 1, -1.0, -2.0, {0, 0, 0}},
    {"zero radii", 1, 1, 0.0, 0.0, {0, 0, 0}},
    {"no cell along u", 0, 1, 1.0, 0.7, {0, 0, 0}},
    {"no cell along v", 3, 0, 1.0, 0.7, {0, 0, 0}},
    {"negative count", -3, 2, 1.0, 0.7, {0, 0, 0}},
    {"NaN outer radius", 1, 1, kNaN, 0.7, {0, 0, 0}},
    {"NaN inner radius", 1, 1, 1.0, kNaN, {0, 0, 0}},
    {"infinite outer radius", 1, 1, kInf, 0.7, {0, 0, 0}},
    {"more cells than the kernel can number", 100000, 100000, 1.0, 0.7, {0, 0, 0}},
    {"largest counts", INT_MAX, INT_MAX, 1.0, 0.7, {0, 0, 0}},
    {"outer weight beyond fully sharp", 1, 1, 1.0, 0.7, {1000, 0, 0}},
    {"inner weight beyond fully sharp", 1, 1, 1.0, 0.7, {0, -1000, 0}},
    {"smallest int as weight", 1, 1, 1.0, 0.7, {0, 0, INT_MIN}},
};

class HoneycombRefusals : public testing::TestWithParam<BadCase> {};

TEST_P(HoneycombRefusals, ReturnInvalidValueAndLeaveTheMeshEmpty) {
  const BadCase& c = GetParam();
  TopoPtr topo(QorTavCreateMeshTopoModifOperator(nullptr));
  ASSERT_TRUE(topo);
  Settings settings;
  settings._NbU = c._NbU;
  settings._NbV = c._NbV;
  settings._Outer = c._Outer;
  settings._Inner = c._Inner;
  settings._TwoLayers = true;
  for (int w = 0; w < 3; ++w) settings._Weights[w] = c._Weights[w];
  MakerPtr maker = MakeMaker(settings, topo.get());
  ASSERT_TRUE(maker);
  const QorNepMesh* mesh = topo->GetMesh();
  ASSERT_NE(nullptr, mesh);
  EXPECT_EQ(QorNepDiag::InvalidValue, maker->Run());
  EXPECT_EQ(QorNepDiag::InvalidValue, maker->GetDiag());
  EXPECT_EQ(0, mesh->GetNbVertices());
  EXPECT_EQ(0, mesh->GetNbEdges());
  EXPECT_EQ(0, mesh->GetNbFaces());
  EXPECT_EQ(nullptr, maker->GetResultMesh());
  QorListPtrQorNepEdge list;
  maker->GetBorderEdges(list);
  EXPECT_EQ(0, list.Size());
  maker->GetLayerEdges(list);
  EXPECT_EQ(0, list.Size());
}

INSTANTIATE_TEST_SUITE_P(Parameters, HoneycombRefusals, testing::ValuesIn(kBadCases),
                         [](const testing::TestParamInfo<BadCase>& iInfo) {
                           std::string name = iInfo.param._Name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// A mesh-editing object whose n-th creation of one kind fails, either with
// a diagnostic or by reporting success without a cell.
class FailingTopo : public QorTavMeshTopoModifOperatorImpl {
public:
  enum Kind { Vertex, Edge, Face };
  FailingTopo(Kind iKind, int iFailAt, QorNepDiag iDiag)
      : QorTavMeshTopoModifOperatorImpl(nullptr), _Kind(iKind), _FailAt(iFailAt), _Diag(iDiag) {}
  using QorTavMeshTopoModifOperatorImpl::CreateVertex;
  QorNepDiag CreateVertex(const double* iXyz, QorNepVertex*& oVertex) override {
    if (Fails(Vertex)) {
      oVertex = nullptr;
      return _Diag;
    }
    return QorTavMeshTopoModifOperatorImpl::CreateVertex(iXyz, oVertex);
  }
  QorNepDiag CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) override {
    if (Fails(Edge)) {
      oEdge = nullptr;
      return _Diag;
    }
    return QorTavMeshTopoModifOperatorImpl::CreateEdge(iStart, iEnd, oEdge);
  }
  QorNepDiag CreateFace(QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace) override {
    if (Fails(Face)) {
      oFace = nullptr;
      return _Diag;
    }
    return QorTavMeshTopoModifOperatorImpl::CreateFace(iLoop, oFace);
  }

private:
  bool Fails(Kind iKind) { return iKind == _Kind && ++_Count == _FailAt; }
  Kind _Kind;
  int _FailAt;
  QorNepDiag _Diag;
  int _Count = 0;
};

TEST(HoneycombFailures, StopAtOnceAndKeepTheCellsBuilt) {
  // A 2 x 1 lattice: cell 1 makes vertices 1..12, edges 1..18 and faces
  // 1..6; cell 2 then makes 6 hole corners, 6 hole sides, 4 outer corners,
  // 5 outer sides, 6 spokes and 6 faces.
  struct FailureCase {
    const char* _Name;
    FailingTopo::Kind _Kind;
    int _FailAt;
    QorNepDiag _Given;
    QorNepDiag _Expected;
    int _Vertices, _Edges, _Faces;
  };
  const FailureCase kCases[] = {
      {"13th vertex missing", FailingTopo::Vertex, 13, QorNepDiag::Success, QorNepDiag::NullVertex, 12, 18, 6},
      {"20th vertex refused", FailingTopo::Vertex, 20, QorNepDiag::Failed, QorNepDiag::Failed, 19, 24, 6},
      {"19th edge missing", FailingTopo::Edge, 19, QorNepDiag::Success, QorNepDiag::NullEdge, 18, 18, 6},
      {"31st edge refused", FailingTopo::Edge, 31, QorNepDiag::NoMesh, QorNepDiag::NoMesh, 22, 30, 6},
      {"7th face missing", FailingTopo::Face, 7, QorNepDiag::Success, QorNepDiag::NullFace, 22, 35, 6},
      {"first face refused", FailingTopo::Face, 1, QorNepDiag::IncompatibleTopology,
       QorNepDiag::IncompatibleTopology, 12, 18, 0},
  };
  for (const FailureCase& c : kCases) {
    FailingTopo* topo = new FailingTopo(c._Kind, c._FailAt, c._Given);
    Settings settings;
    settings._NbU = 2;
    settings._TwoLayers = true;
    MakerPtr maker = MakeMaker(settings, topo);
    topo->Release();
    ASSERT_TRUE(maker);
    const QorNepMesh* mesh = topo->GetMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(c._Expected, maker->Run()) << c._Name;
    EXPECT_EQ(c._Expected, maker->GetDiag()) << c._Name;
    EXPECT_EQ(c._Vertices, mesh->GetNbVertices()) << c._Name;
    EXPECT_EQ(c._Edges, mesh->GetNbEdges()) << c._Name;
    EXPECT_EQ(c._Faces, mesh->GetNbFaces()) << c._Name;
    EXPECT_EQ(nullptr, maker->GetResultMesh()) << c._Name;
    QorListPtrQorNepEdge list;
    maker->GetHexagonEdges(list);
    EXPECT_EQ(0, list.Size()) << c._Name;
  }
}

TEST(HoneycombRun, RunsOnceIntoItsOwnMesh) {
  MakerPtr maker = MakeMaker(Settings());
  ASSERT_TRUE(maker);
  ASSERT_EQ(QorNepDiag::Success, maker->Run());
  EXPECT_EQ(QorNepDiag::AlreadyRun, maker->Run());
  EXPECT_EQ(nullptr, maker->GetResultMesh());
}

// ---------------------------------------------------------------------------
// References

TEST(HoneycombReferences, TheCallerOwnsTheResultAndTheMakerItsEditorReference) {
  TopoPtr topo(QorTavCreateMeshTopoModifOperator(nullptr));
  ASSERT_TRUE(topo);
  MeshPtr result;
  {
    MakerPtr maker = MakeMaker(Settings(), topo.get());
    ASSERT_TRUE(maker);
    EXPECT_EQ(2, topo->GetNbRef());
    // The shared mesh-editing object now works on the maker's new, empty
    // mesh.
    QorNepMesh* mesh = topo->GetMesh();
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(0, mesh->GetNbFaces());
    ASSERT_EQ(QorNepDiag::Success, maker->Run());
    result.reset(maker->GetResultMesh());
    EXPECT_EQ(mesh, result.get());
  }
  // The maker is gone with its references; the result stays the caller's
  // (released by the pointer: a leak or an early destruction shows under
  // the sanitizers).
  EXPECT_EQ(1, topo->GetNbRef());
  ASSERT_TRUE(result);
  EXPECT_EQ(6, result->GetNbFaces());
  EXPECT_EQ(QorNepDiag::Success, result->Verification());
  topo->SetMesh(nullptr);
}

TEST(HoneycombReferences, AMeshNeverTakenDiesWithTheMaker) {
  // With its own mesh-editing object, and with a shared one that is then
  // pointed away: either way the maker's one reference is the last.
  {
    MakerPtr maker = MakeMaker(Settings());
    ASSERT_TRUE(maker);
    EXPECT_EQ(QorNepDiag::Success, maker->Run());
  }
  TopoPtr topo(QorTavCreateMeshTopoModifOperator(nullptr));
  ASSERT_TRUE(topo);
  {
    MakerPtr maker = MakeMaker(Settings(), topo.get());
    ASSERT_TRUE(maker);
    maker->SetRadii(1.0, 2.0);
    EXPECT_EQ(QorNepDiag::InvalidValue, maker->Run());
  }
  topo->SetMesh(nullptr);
  EXPECT_EQ(1, topo->GetNbRef());
}

}  // namespace
