// Regular grids of quads around a seed face, and the elementary grid that
// holds them: sizes, faces, closure, orientations and borders.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepZKOIO.h"
#include "QorTavElementaryGrid.h"
#include "QorTavExtractGridOperator.h"
#include "QorTestBands.h"
#include "QorTestMeshes.h"
#include "QorWekemBook.h"

using qortest::MeshPtr;

namespace {

// Face (i, j) of a MakeGrid mesh of iCols columns.
QorNepFace* Cell(const QorNepMesh* iMesh, int iCols, int iI, int iJ) {
  return qortest::Faces(iMesh)[static_cast<std::size_t>(iJ * iCols + iI)];
}

struct Extracted {
  QorNepDiag _Diag = QorNepDiag::Success;
  int _NbU = 0, _NbV = 0;
  std::vector<QorNepFace*> _Faces;
  int _Extents[4] = {0, 0, 0, 0};  // -U, +U, -V, +V
};

Extracted Extract(QorNepFace* iSeed) {
  QorTavExtractGridOperator op(iSeed);
  Extracted out;
  out._Diag = op.Run();
  op.GetSizeOfGrid(out._Extents[0], out._Extents[1], out._Extents[2], out._Extents[3]);
  QorNepFace** grid = nullptr;
  const QorNepDiag diag = op.GetGrid(out._NbU, out._NbV, grid);
  EXPECT_EQ(out._Diag, diag);
  if (grid) out._Faces.assign(grid, grid + out._NbU * out._NbV);
  delete[] grid;
  return out;
}

// Every face of a flat grid is regular ground: the seed reaches the whole
// grid, and the array holds face (i, j) of the mesh at nU j + i.
TEST(ExtractGrid, FlatGridIsExtractedWholeFromAnySeed) {
  const int cols = 5, rows = 4;
  MeshPtr mesh = qortest::MakeGrid(cols, rows);
  const int seeds[][2] = {{0, 0}, {2, 1}, {4, 3}, {1, 3}};
  for (const auto& seed : seeds) {
    const Extracted grid = Extract(Cell(mesh.get(), cols, seed[0], seed[1]));
    ASSERT_EQ(QorNepDiag::Success, grid._Diag);
    EXPECT_EQ(cols, grid._NbU);
    EXPECT_EQ(rows, grid._NbV);
    EXPECT_EQ(seed[0], grid._Extents[0]);
    EXPECT_EQ(cols - 1 - seed[0], grid._Extents[1]);
    EXPECT_EQ(seed[1], grid._Extents[2]);
    EXPECT_EQ(rows - 1 - seed[1], grid._Extents[3]);
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < cols; ++i)
        EXPECT_EQ(Cell(mesh.get(), cols, i, j), grid._Faces[static_cast<std::size_t>(cols * j + i)]);
  }
}

// An irregular vertex bounds the grid: with the edge from (2, 2) to (2, 3)
// semi-sharp, both its ends are irregular; from the seed (0, 0) the walks
// along the seed's row and column reach the far borders, and the sweeps
// keep two columns (the +V walks from column 2 stop at (2, 2)) and two rows
// (the +U walk from row 2 stops there too).
TEST(ExtractGrid, IrregularVertexBoundsTheGrid) {
  const int cols = 4;
  MeshPtr mesh = qortest::MakeGrid(cols, 4);
  const std::vector<QorNepVertex*> v = qortest::Vertices(mesh.get());
  mesh->GetEdge(v[2 * 5 + 2], v[3 * 5 + 2])->SetSharpness(50);
  const Extracted grid = Extract(Cell(mesh.get(), cols, 0, 0));
  ASSERT_EQ(QorNepDiag::Success, grid._Diag);
  ASSERT_EQ(2, grid._NbU);
  ASSERT_EQ(2, grid._NbV);
  const QorNepFace* expected[] = {Cell(mesh.get(), cols, 0, 0), Cell(mesh.get(), cols, 1, 0),
                                  Cell(mesh.get(), cols, 0, 1), Cell(mesh.get(), cols, 1, 1)};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(expected[k], grid._Faces[static_cast<std::size_t>(k)]);
}

// A closed band: the walk along it comes back to the seed, counts the band's
// other faces and leaves the opposite extent 0; the closure answers from the
// faces stored.
TEST(ExtractGrid, ClosedBandIsCountedOnce) {
  const int n = 6;
  MeshPtr band = qortest::MakeBand(n);
  const Extracted grid = Extract(qortest::Faces(band.get())[2]);
  ASSERT_EQ(QorNepDiag::Success, grid._Diag);
  EXPECT_EQ(n, grid._NbU);
  EXPECT_EQ(1, grid._NbV);
  EXPECT_EQ(0, grid._Extents[0]);
  EXPECT_EQ(n - 1, grid._Extents[1]);
  EXPECT_EQ(std::set<QorNepFace*>(grid._Faces.begin(), grid._Faces.end()).size(), static_cast<std::size_t>(n));
  QorTavElementaryGrid elementary(grid._NbU, grid._NbV, const_cast<QorNepFace**>(grid._Faces.data()));
  EXPECT_EQ(1, elementary.IsClosedU());  // one row: first and last row are the same
  EXPECT_EQ(0, elementary.IsClosedV());

  MeshPtr tall = qortest::MakeBand(n, 1.0, 1.0, 3);
  const Extracted three = Extract(qortest::Faces(tall.get())[n]);
  ASSERT_EQ(QorNepDiag::Success, three._Diag);
  EXPECT_EQ(n, three._NbU);
  EXPECT_EQ(3, three._NbV);
  QorTavElementaryGrid rows(three._NbU, three._NbV, const_cast<QorNepFace**>(three._Faces.data()));
  EXPECT_EQ(0, rows.IsClosedU());
  EXPECT_EQ(0, rows.IsClosedV());

  // A torus closes both ways: every face, once.
  MeshPtr torus = qortest::MakeTorus(6, 5);
  const Extracted all = Extract(qortest::Faces(torus.get())[7]);
  ASSERT_EQ(QorNepDiag::Success, all._Diag);
  EXPECT_EQ(30, all._NbU * all._NbV);
  EXPECT_EQ(30u, std::set<QorNepFace*>(all._Faces.begin(), all._Faces.end()).size());
}

// Seeds and neighbours that are not quads, irregular corners all round, and
// no seed at all.
TEST(ExtractGrid, SeedsThatGiveNoGrid) {
  // A quad with a triangle beside its side 2: nothing towards +U.
  MeshPtr mixed = qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5, 0}},
                                     {{0, 1, 2, 3}, {1, 4, 2}});
  const Extracted besideTriangle = Extract(qortest::Faces(mixed.get())[0]);
  ASSERT_EQ(QorNepDiag::Success, besideTriangle._Diag);
  EXPECT_EQ(0, besideTriangle._Extents[1]);
  EXPECT_EQ(1, besideTriangle._NbU * besideTriangle._NbV);

  const Extracted triangle = Extract(qortest::Faces(mixed.get())[1]);
  EXPECT_EQ(QorNepDiag::Failed, triangle._Diag);
  EXPECT_EQ(0, triangle._NbU);
  EXPECT_TRUE(triangle._Faces.empty());

  // Every corner of a cube face has three faces: the walks reach one face
  // beyond each side, and the rectangle they give folds onto the cube.
  MeshPtr cube = qortest::MakeCube();
  const Extracted folded = Extract(qortest::Faces(cube.get())[0]);
  EXPECT_EQ(QorNepDiag::Failed, folded._Diag);
  EXPECT_TRUE(folded._Faces.empty());

  QorTavExtractGridOperator none(nullptr);
  EXPECT_EQ(QorNepDiag::NullInputFace, none.GetDiag());
  EXPECT_EQ(QorNepDiag::NullInputFace, none.Run());
  int nbU = 7, nbV = 7;
  QorNepFace** grid = reinterpret_cast<QorNepFace**>(&nbU);
  EXPECT_EQ(QorNepDiag::NullInputFace, none.GetGrid(nbU, nbV, grid));
  EXPECT_EQ(nullptr, grid);
  EXPECT_EQ(0, nbU + nbV);

  // Before a run there is nothing to hand out.
  MeshPtr flat = qortest::MakeGrid(2, 2);
  QorTavExtractGridOperator notRun(qortest::Faces(flat.get())[0]);
  EXPECT_EQ(QorNepDiag::ResultNotComputed, notRun.GetGrid(nbU, nbV, grid));
  EXPECT_EQ(nullptr, grid);
}

// Which vertices a grid may pass through.
TEST(ExtractGrid, RegularVertices) {
  MeshPtr grid = qortest::MakeGrid(3, 3);
  const std::vector<QorNepVertex*> v = qortest::Vertices(grid.get());
  MeshPtr cube = qortest::MakeCube();
  MeshPtr sharp = qortest::MakeGrid(3, 3);
  const std::vector<QorNepVertex*> s = qortest::Vertices(sharp.get());
  sharp->GetEdge(s[5], s[6])->SetSharpness(30);
  MeshPtr five = qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {0.3, 1, 0}, {-0.8, 0.6, 0}, {-0.8, -0.6, 0},
                                     {0.3, -1, 0}, {1.2, 0.8, 0}, {-0.3, 1.4, 0}, {-1.3, 0, 0}, {-0.3, -1.4, 0},
                                     {1.2, -0.8, 0}},
                                    {{0, 1, 6, 2}, {0, 2, 7, 3}, {0, 3, 8, 4}, {0, 4, 9, 5}, {0, 5, 10, 1}});
  struct Case {
    const char* _Name;
    QorNepVertex* _Vertex;
    unsigned char _Regular;
  };
  const Case kCases[] = {
      {"inner vertex of four smooth edges", v[5], 1},
      {"border vertex: two border edges and one inner", v[1], 1},
      {"corner: two border edges", v[0], 1},
      {"inner vertex with a semi-sharp edge", s[5], 0},
      {"three edges, none on a border", qortest::Vertices(cube.get())[0], 0},
      {"five edges", qortest::Vertices(five.get())[0], 0},
  };
  QorTavExtractGridOperator op(qortest::Faces(grid.get())[0]);
  for (const Case& c : kCases) EXPECT_EQ(c._Regular, op.IsVertexRegular(c._Vertex)) << c._Name;
  EXPECT_EQ(0, op.IsVertexRegular(nullptr));
  EXPECT_EQ(QorNepDiag::NullInputVertex, op.GetDiag());
  EXPECT_EQ(0, op.IsSplittingEdge(qortest::Edges(grid.get())[0]));
}

// The border walks of a grid whose first face is turned a quarter: the
// first row's outer sides are side r + 1 of each face, not side 1.
TEST(ExtractGrid, BorderEdgesFollowTheFaceOrientations) {
  // A 2 x 2 grid (vertex (i, j) is 3j + i) whose first face starts at its
  // upper left corner: its side 1 is its left edge.
  MeshPtr mesh = qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0},
                                     {1, 2, 0}, {2, 2, 0}},
                                    {{3, 0, 1, 4}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}});
  const std::vector<QorNepVertex*> v = qortest::Vertices(mesh.get());
  std::vector<QorNepFace*> faces = qortest::Faces(mesh.get());
  QorTavElementaryGrid grid(2, 2, faces.data());
  auto edge = [&](int iA, int iB) { return mesh->GetEdge(v[static_cast<std::size_t>(iA)], v[static_cast<std::size_t>(iB)]); };
  struct Case {
    QorTavGridBorderType _Type;
    int _Faces[2];
    int _Edges[2][2];
  };
  const Case kCases[] = {
      {QorTavGridBorderType::FirstRow, {0, 1}, {{0, 1}, {1, 2}}},
      {QorTavGridBorderType::LastColumn, {1, 3}, {{2, 5}, {5, 8}}},
      {QorTavGridBorderType::LastRow, {3, 2}, {{7, 8}, {6, 7}}},
      {QorTavGridBorderType::FirstColumn, {2, 0}, {{3, 6}, {0, 3}}},
  };
  for (const Case& c : kCases) {
    QorListPtrQorNepEdge edges;
    QorListPtrQorNepFace borderFaces;
    grid.ComputeBorderEdges(c._Type, edges, borderFaces);
    ASSERT_EQ(2, edges.Size());
    ASSERT_EQ(2, borderFaces.Size());
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(faces[static_cast<std::size_t>(c._Faces[k])], borderFaces[k + 1]) << static_cast<int>(c._Type);
      EXPECT_EQ(edge(c._Edges[k][0], c._Edges[k][1]), edges[k + 1]) << static_cast<int>(c._Type);
    }
  }
  QorListPtrQorNepEdge edges;
  QorListPtrQorNepFace borderFaces;
  grid.ComputeBorderEdges(static_cast<QorTavGridBorderType>(5), edges, borderFaces);
  EXPECT_EQ(0, edges.Size() + borderFaces.Size());
}

// The grid's arrays are its own; a copy has its own; the orientations go
// back to their pool.
TEST(ExtractGrid, ElementaryGridOwnsItsArrays) {
  MeshPtr mesh = qortest::MakeGrid(3, 2);
  std::vector<QorNepFace*> faces = qortest::Faces(mesh.get());
  const int poolBefore = QorWekemGetNbBlocks(120);
  {
    QorTavElementaryGrid grid(3, 2, faces.data());
    ASSERT_NE(faces.data(), grid.GetGrid());
    EXPECT_EQ(6, grid.GetNumberOfFaces());
    QorListPtrQorNepEdge edges;
    QorListPtrQorNepFace borderFaces;
    grid.ComputeBorderEdges(QorTavGridBorderType::FirstRow, edges, borderFaces);
    EXPECT_EQ(poolBefore + 1, QorWekemGetNbBlocks(120));
    QorTavElementaryGrid copy(grid);
    EXPECT_NE(grid.GetGrid(), copy.GetGrid());
    for (int k = 0; k < 6; ++k) EXPECT_EQ(faces[static_cast<std::size_t>(k)], copy.GetGrid()[k]);
    EXPECT_EQ(poolBefore + 2, QorWekemGetNbBlocks(120));
    // A grid of other sizes replaces the array and forgets the orientations.
    EXPECT_EQ(0, copy.SetGrid(2, 1, faces.data()));
    int nbU = 0, nbV = 0;
    copy.GetSize(nbU, nbV);
    EXPECT_EQ(2, nbU);
    EXPECT_EQ(1, nbV);
    EXPECT_EQ(poolBefore + 1, QorWekemGetNbBlocks(120));
    // Nothing changes for a null array or an empty size.
    EXPECT_EQ(0, copy.SetGrid(0, 4, faces.data()));
    EXPECT_EQ(0, copy.SetGrid(2, 2, nullptr));
    EXPECT_EQ(2, copy.GetNumberOfFaces());
  }
  EXPECT_EQ(poolBefore, QorWekemGetNbBlocks(120));

  const QorTavElementaryGrid empty(-2, -3, faces.data());
  EXPECT_EQ(0, empty.GetNumberOfFaces());
  EXPECT_EQ(nullptr, empty.GetGrid());
  const QorTavElementaryGrid none(2, 2, nullptr);
  EXPECT_EQ(0, none.GetNumberOfFaces());
  QorTavChainedElementaryGrid first(3, 2, faces.data()), second;
  EXPECT_EQ(nullptr, first.GetNext());
  first.SetNext(&second);
  EXPECT_EQ(&second, first.GetNext());
  EXPECT_EQ(6, first.GetNumberOfFaces());
}

}  // namespace

// A small closed mesh whose strips of quads close up on themselves after a
// face or two (18 vertices, 40 edges, 18 faces), as random edits left it:
// from every seed the walks give a rectangle of distinct neighbouring quads
// that lies beside the seed and does not hold it. No grid is handed out.
const char kShortStrips[] = R"zko(ZKO 1
maxtag 50
frame global
vertices 18
v 6 1.7782256766569313 -3.2942127403556389 1.7349677114185715 0
v 7 4.324097354415529 -4.2660566972308818 1.8643914177787866 0
v 9 11.311456788834167 0.13922679393033771 1.8894329676814334 0
v 10 10.123784198857301 4.6775670107851521 1.6383554423246822 0
v 11 5.8806647359263051 6.2973069389105563 1.4226492650576568 0
v 12 1.06766023465691 4.0496248959279084 1.3686721890357256 0
v 13 -1.4958365438700258 -0.74881746128602134 1.5080432533352925 0
v 14 -0.30816395389316209 -5.2871576781408365 1.7591207786920438 0
v 15 3.934955509037835 -6.9068976062662406 1.9748269559590692 0
v 16 8.7479600103072297 -4.6592155632835937 2.0288040319810001 0
v 27 19.234907353343736 4.6775670107851521 1.6383554423246822 0
v 28 20.422579943320599 0.13922679393033771 1.8894329676814334 0
v 32 14.991787890412738 6.2973069389105563 1.4226492650576568 0
v 35 10.178783389143344 4.0496248959279084 1.3686721890357256 0
v 38 7.6152866106164074 -0.74881746128602134 1.5080432533352925 0
v 41 8.8029592005932713 -5.2871576781408365 1.7591207786920438 0
v 44 13.046078663524268 -6.9068976062662406 1.9748269559590692 0
v 47 17.859083164793663 -4.6592155632835937 2.0288040319810001 0
edges 40
e 2 1 0 1 1
e 1 2 0 1 2
e 2 1 0 1 3
e 1 2 0 1 4
e 2 1 0 1 5
e 1 2 0 1 6
e 2 1 0 1 7
e 1 2 0 1 8
e 4 3 0 1 1
e 5 4 0 1 2
e 6 5 0 1 3
e 7 6 0 1 4
e 8 7 0 1 5
e 9 8 0 1 6
e 10 9 0 1 7
e 3 10 0 1 8
e 3 2 0 1 1
e 1 4 0 1 1
e 2 5 0 1 2
e 1 6 0 1 3
e 2 7 0 1 4
e 1 8 0 1 5
e 2 9 0 1 6
e 1 10 0 1 7
e 2 11 0 1 10
e 11 12 0 1 10
e 12 1 0 1 10
e 1 13 0 1 11
e 13 11 0 1 11
e 2 14 0 1 12
e 14 13 0 1 12
e 1 15 0 1 13
e 15 14 0 1 13
e 2 16 0 1 14
e 16 15 0 1 14
e 1 17 0 1 15
e 17 16 0 1 15
e 2 18 0 1 16
e 18 17 0 1 16
e 12 18 0 1 17
faces 18
f 17 4 18 9 17 1
f 18 4 19 10 18 2
f 19 4 20 11 19 3
f 20 4 21 12 20 4
f 21 4 22 13 21 5
f 22 4 23 14 22 6
f 23 4 24 15 23 7
f 24 4 17 16 24 8
f 25 8 16 9 10 11 12 13 14 15
f 30 4 25 26 27 5
f 33 4 28 29 25 6
f 36 4 30 31 28 7
f 39 4 32 33 30 8
f 42 4 34 35 32 1
f 45 4 36 37 34 2
f 48 4 38 39 36 3
f 49 4 27 40 38 4
f 50 8 40 26 29 31 33 35 37 39
details 0
cuts 0
end
)zko";

TEST(ExtractGrid, RectangleWithoutTheSeedIsNoGrid) {
  QorNepMesh* read = nullptr;
  ASSERT_EQ(QorNepDiag::Success, QorNepZKOIO::UnStreamText(kShortStrips, sizeof(kShortStrips) - 1, read));
  MeshPtr mesh(read);
  for (QorNepFace* seed : qortest::Faces(mesh.get())) {
    const Extracted extracted = Extract(seed);
    EXPECT_EQ(QorNepDiag::Failed, extracted._Diag) << "seed " << seed->GetTag();
    EXPECT_TRUE(extracted._Faces.empty());
  }
}

// A small closed mesh of eight quads and a hexagon (8 vertices, 19 edges),
// as random edits left it: from one of its quads the walks give a 2 x 3
// rectangle of neighbouring faces with the hexagon inside. No grid is handed
// out; from every seed, a grid handed out holds quads only.
const char kHexagonInside[] = R"zko(ZKO 1
maxtag 4000000008
frame local
vertices 8
v 4000000000 4 0 0 0
v 2 2.4492935982947064e-16 4 0 0
v 3 -3.4497913862936702 4.4839341395809456e-16 -0.073306867207800039 0
v 4 -6.5963221290562718e-16 -3.4497913862936702 -0.073306867207800039 0
v 7 -2.0767626048412851 2.802458837238091e-16 0.86602540378443871 0
v 8 -4.0741091755419896e-16 -2.0767626048412851 0.86602540378443871 0
v 11 -2.4999999999999996 3.0616169978683826e-16 -0.86602540378443837 0
v 12 -4.592425496802573e-16 -2.4999999999999996 -0.86602540378443837 0
edges 19
e 1 2 0 1 3
e 2 3 0 1 5
e 3 5 0 1 5
e 4 3 0 1 2
e 4 6 0 1 4
e 5 6 0 1 1
e 4 1 0 1 6
e 7 5 0 1 1
e 6 8 0 1 1
e 8 7 0 1 1
e 3 7 0 1 2
e 8 4 0 1 2
e 2 6 0 1 3
e 6 5 0 1 4
e 5 1 0 1 3
e 5 6 0 1 6
e 3 1 0 1 7
e 4 2 0 1 8
e 7 4 0 1 4
faces 9
f 19 4 6 9 10 8
f 23 4 10 12 4 11
f 4000000002 4 1 13 6 15
f 4000000003 4 14 8 19 5
f 4000000004 4 2 3 14 13
f 4000000005 4 7 15 16 5
f 4000000006 6 3 17 7 12 9 16
f 4000000007 4 4 18 1 17
f 4000000008 4 19 11 2 18
details 1
dv 2 2 0.10000000000000001 -0.20000000000000001 0.29999999999999999
cuts 0
end
)zko";

TEST(ExtractGrid, RectangleWithAFaceOfOtherSidesIsNoGrid) {
  QorNepMesh* read = nullptr;
  ASSERT_EQ(QorNepDiag::Success, QorNepZKOIO::UnStreamText(kHexagonInside, sizeof(kHexagonInside) - 1, read));
  MeshPtr mesh(read);
  const Extracted fromFifth = Extract(qortest::Faces(mesh.get())[4]);
  EXPECT_EQ(QorNepDiag::Failed, fromFifth._Diag);
  EXPECT_TRUE(fromFifth._Faces.empty());
  for (QorNepFace* seed : qortest::Faces(mesh.get())) {
    const Extracted extracted = Extract(seed);
    for (const QorNepFace* face : extracted._Faces) EXPECT_EQ(4, face->GetNbEdges()) << "seed " << seed->GetTag();
  }
}
