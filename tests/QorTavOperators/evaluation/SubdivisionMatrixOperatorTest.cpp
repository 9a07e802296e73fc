// The subdivision matrix operator's interface: the copied patch, the calling
// order, where rows live, and the refusals of every operation.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "QorNepMRSubdivisionOperator.h"
#include "QorTestSnapshot.h"
#include "SubdivisionMatrixTestSupport.h"

using matrixtest::ControlVertices;
using matrixtest::ExpectKernelPointsOf;
using matrixtest::FaceList;
using matrixtest::GridEdge;
using matrixtest::GridFace;
using matrixtest::GridVertex;
using matrixtest::MakeBumpedGrid;
using matrixtest::MakeMatrix;
using matrixtest::MakeStar;
using matrixtest::MatrixPtr;
using matrixtest::RowGives;
using qortest::MeshPtr;

namespace {

// A row pointer that no query hands out, to see that failures null it.
double gSentinel[1];

}  // namespace

// ---------------------------------------------------------------------------
// Refusals

TEST(SubdivisionMatrixOperator, SetFacesRefusesBadListsAndKeepsTheFailure) {
  MeshPtr mesh = MakeBumpedGrid(3, 3);
  MeshPtr other = MakeBumpedGrid(2, 2);
  QorNepFace* removed = GridFace(other.get(), 2, 1, 1);
  QorNepFace* gone = removed;
  ASSERT_EQ(QorNepDiag::Success, other->RemoveFace(gone));
  struct Case {
    const char* _Name;
    std::vector<QorNepFace*> _Faces;
    bool _NullList;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"null list", {}, true, QorNepDiag::NullInputList},
      {"empty list", {}, false, QorNepDiag::InvalidListSize},
      {"null face", {GridFace(mesh.get(), 3, 0, 0), nullptr}, false, QorNepDiag::NullFace},
      {"removed face", {removed}, false, QorNepDiag::NullFace},
  };
  const qortest::MeshSnapshot before(mesh.get());
  for (const Case& c : cases) {
    MatrixPtr matrix(QorTavCreateSubdivisionMatrixOperator());
    ASSERT_TRUE(matrix);
    matrix->SetLevel(2);
    const QorListPtrQorNepFace list = FaceList(c._Faces);
    EXPECT_EQ(c._Expected, matrix->SetFaces(c._NullList ? nullptr : &list)) << c._Name;
    EXPECT_EQ(c._Expected, matrix->GetDiag()) << c._Name;
    EXPECT_EQ(c._Expected, matrix->Run()) << c._Name;
    // Kept as it is: a good patch afterwards does not clear the failure.
    const QorListPtrQorNepFace good = FaceList({GridFace(mesh.get(), 3, 1, 1)});
    EXPECT_EQ(QorNepDiag::Success, matrix->SetFaces(&good)) << c._Name;
    EXPECT_EQ(c._Expected, matrix->Run()) << c._Name;
    EXPECT_EQ(c._Expected, matrix->GetDiag()) << c._Name;
  }
  EXPECT_TRUE(before == qortest::MeshSnapshot(mesh.get()));
  EXPECT_EQ("", qortest::CheckMesh(mesh.get()));
}

TEST(SubdivisionMatrixOperator, RunRefusesMissingPatchBadLevelsAndDisconnectedPatches) {
  MeshPtr mesh = MakeBumpedGrid(6, 1);
  QorNepFace* left = GridFace(mesh.get(), 6, 0, 0);
  QorNepFace* right = GridFace(mesh.get(), 6, 5, 0);
  struct Case {
    const char* _Name;
    std::vector<QorNepFace*> _Faces;
    int _Level;
    bool _Check;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"no patch", {}, 2, false, QorNepDiag::NoMesh},
      {"no level", {left}, -1, false, QorNepDiag::InvalidLevel},
      {"level 0", {left}, 0, false, QorNepDiag::InvalidLevel},
      {"level above the kernel's", {left}, QorNepMaxSubdivisionLevel + 1, false, QorNepDiag::InvalidLevel},
      {"two far faces, checked", {left, right}, 2, true, QorNepDiag::NotConnected},
      {"two far faces, unchecked", {left, right}, 2, false, QorNepDiag::Success},
      {"two faces side by side, checked", {left, GridFace(mesh.get(), 6, 1, 0)}, 2, true, QorNepDiag::Success},
  };
  for (const Case& c : cases) {
    MatrixPtr matrix(QorTavCreateSubdivisionMatrixOperator());
    ASSERT_TRUE(matrix);
    matrix->SetCheckConnexity(c._Check);
    if (c._Level != -1) matrix->SetLevel(c._Level);
    if (!c._Faces.empty()) {
      const QorListPtrQorNepFace list = FaceList(c._Faces);
      ASSERT_EQ(QorNepDiag::Success, matrix->SetFaces(&list)) << c._Name;
    }
    EXPECT_EQ(c._Expected, matrix->Run()) << c._Name;
    EXPECT_EQ(c._Expected, matrix->GetDiag()) << c._Name;
  }
  // The check can be cleared again before Run.
  MatrixPtr matrix(QorTavCreateSubdivisionMatrixOperator());
  matrix->SetLevel(1);
  const QorListPtrQorNepFace list = FaceList({left, right});
  ASSERT_EQ(QorNepDiag::Success, matrix->SetFaces(&list));
  matrix->SetCheckConnexity(true);
  matrix->SetCheckConnexity(false);
  EXPECT_EQ(QorNepDiag::Success, matrix->Run());
}

// Every query refuses with its diagnostic and a null row. Argument checks
// (null cell, no level, indices outside the grid) are not kept; a cell that
// is not of the given faces, or a face without grid, is.
TEST(SubdivisionMatrixOperator, QueriesRefuseWithANullRow) {
  MeshPtr prism = qortest::MakeMixedPrism();  // 0 pentagon, 1..5 quads, 6..10 triangles
  MeshPtr elsewhere = MakeBumpedGrid(1, 1);
  const std::vector<QorNepFace*> f = qortest::Faces(prism.get());
  const std::vector<QorNepVertex*> v = qortest::Vertices(prism.get());
  QorNepFace* quad = f[1];      // corners 0, 1, 6, 5
  QorNepFace* triangle = f[6];  // corners 10, 1, 0
  QorNepFace* pentagon = f[0];
  QorNepVertex* ringVertex = v[3];
  QorNepEdge* ringEdge = prism->GetEdge(v[2], v[3]);
  QorNepEdge* quadEdge = quad->GetEdge(1);
  const int level = 2, n = 1 << level, h = 1 << (level - 1);
  using Query = std::function<QorNepDiag(QorTavSubdivisionMatrixOperator&, double*&)>;
  struct Case {
    const char* _Name;
    Query _Query;
    QorNepDiag _Expected;
    bool _Kept;
  };
  const Case cases[] = {
      {"null vertex", [](QorTavSubdivisionMatrixOperator& m, double*& r) { return m.GetVertexWeights(nullptr, r); },
       QorNepDiag::NullInputVertex, false},
      {"vertex of no given face",
       [&](QorTavSubdivisionMatrixOperator& m, double*& r) { return m.GetVertexWeights(ringVertex, r); },
       QorNepDiag::NullVertex, true},
      {"vertex of another mesh",
       [&](QorTavSubdivisionMatrixOperator& m, double*& r) {
         return m.GetVertexWeights(qortest::Vertices(elsewhere.get())[0], r);
       },
       QorNepDiag::NullVertex, true},
      {"null edge", [](QorTavSubdivisionMatrixOperator& m, double*& r) { return m.GetEdgeWeights(nullptr, 1, r); },
       QorNepDiag::NullInputEdge, false},
      {"edge of no given face",
       [&](QorTavSubdivisionMatrixOperator& m, double*& r) { return m.GetEdgeWeights(ringEdge, 1, r); },
       QorNepDiag::NullEdge, true},
      {"edge point -1",
       [&](QorTavSubdivisionMatrixOperator& m, double*& r) { return m.GetEdgeWeights(quadEdge, -1, r); },
       QorNepDiag::IndexOutOfRange, false},
      {"edge point past the end",
       [&](QorTavSubdivisionMatrixOperator& m, double*& r) { return m.GetEdgeWeights(quadEdge, n + 1, r); },
       QorNepDiag::IndexOutOfRange, false},
      {"null face",
       [](QorTavSubdivisionMatrixOperator& m, double*& r) { return m.GetFaceWeights(nullptr, 0, 0, r, 0); },
       QorNepDiag::NullInputFace, false},
      {"face not given",
       [&](QorTavSubdivisionMatrixOperator& m, double*& r) { return m.GetFaceWeights(f[2], 1, 1, r, 0); },
       QorNepDiag::NullFace, true},
      {"quad u -1", [&](QorTavSubdivisionMatrixOperator& m, double*& r) { return m.GetFaceWeights(quad, -1, 0, r, 0); },
       QorNepDiag::IndexOutOfRange, false},
      {"quad v past the grid",
       [&](QorTavSubdivisionMatrixOperator& m, double*& r) { return m.GetFaceWeights(quad, 0, n + 1, r, 0); },
       QorNepDiag::IndexOutOfRange, false},
      {"triangle son 0",
       [&](QorTavSubdivisionMatrixOperator& m, double*& r) { return m.GetFaceWeights(triangle, 0, 0, r, 0); },
       QorNepDiag::InvalidValue, false},
      {"triangle son 4",
       [&](QorTavSubdivisionMatrixOperator& m, double*& r) { return m.GetFaceWeights(triangle, 0, 0, r, 4); },
       QorNepDiag::InvalidValue, false},
      {"triangle u past its son quad",
       [&](QorTavSubdivisionMatrixOperator& m, double*& r) { return m.GetFaceWeights(triangle, h + 1, 0, r, 2); },
       QorNepDiag::IndexOutOfRange, false},
      {"pentagon",
       [&](QorTavSubdivisionMatrixOperator& m, double*& r) { return m.GetFaceWeights(pentagon, 1, 1, r, 0); },
       QorNepDiag::UnsupportedFaceType, true},
  };
  const qortest::MeshSnapshot before(prism.get());
  for (const Case& c : cases) {
    MatrixPtr matrix = MakeMatrix({quad, triangle, pentagon}, level);
    ASSERT_TRUE(matrix);
    double* row = gSentinel;
    EXPECT_EQ(c._Expected, c._Query(*matrix, row)) << c._Name;
    EXPECT_EQ(nullptr, row) << c._Name;
    EXPECT_EQ(c._Kept ? c._Expected : QorNepDiag::Success, matrix->GetDiag()) << c._Name;
  }
  EXPECT_TRUE(before == qortest::MeshSnapshot(prism.get()));
}

// Without a level, the queries answer 64; above the kernel's highest level,
// 14; before Run, when there are no rows yet, 50, which is kept.
TEST(SubdivisionMatrixOperator, QueriesNeedALevelAndARun) {
  MeshPtr mesh = MakeBumpedGrid(2, 2);
  QorNepFace* face = GridFace(mesh.get(), 2, 0, 0);
  struct Case {
    const char* _Name;
    int _Level;
    QorNepDiag _Expected;
    bool _Kept;
  };
  const Case cases[] = {
      {"no level", -1, QorNepDiag::LevelNotSet, false},
      {"level 0", 0, QorNepDiag::LevelNotSet, false},
      {"level above the kernel's", QorNepMaxSubdivisionLevel + 1, QorNepDiag::InvalidLevel, false},
      {"no run", 2, QorNepDiag::NullObject, true},
  };
  for (const Case& c : cases)
    for (int query = 0; query < 3; ++query) {
      MatrixPtr matrix(QorTavCreateSubdivisionMatrixOperator());
      if (c._Level != -1) matrix->SetLevel(c._Level);
      const QorListPtrQorNepFace list = FaceList({face});
      ASSERT_EQ(QorNepDiag::Success, matrix->SetFaces(&list));
      double* row = gSentinel;
      const QorNepDiag diag = query == 0   ? matrix->GetVertexWeights(face->GetVertex(1), row)
                              : query == 1 ? matrix->GetEdgeWeights(face->GetEdge(1), 1, row)
                                           : matrix->GetFaceWeights(face, 1, 1, row, 0);
      EXPECT_EQ(c._Expected, diag) << c._Name << " query " << query;
      EXPECT_EQ(nullptr, row) << c._Name;
      EXPECT_EQ(c._Kept ? c._Expected : QorNepDiag::Success, matrix->GetDiag()) << c._Name;
    }
  MatrixPtr matrix(QorTavCreateSubdivisionMatrixOperator());
  QorListPtrQorNepVertex controls;
  EXPECT_EQ(QorNepDiag::NoMesh, matrix->GetControlVertices(controls));
  EXPECT_EQ(QorNepDiag::NoMesh, matrix->GetDiag());
}

// ---------------------------------------------------------------------------
// The patch and its rows

// The given faces' vertices come first, in the order the faces meet them;
// then the rest of the faces round them. The caller's list is replaced.
TEST(SubdivisionMatrixOperator, ControlVerticesListTheGivenFacesFirst) {
  MeshPtr mesh = MakeBumpedGrid(5, 5);
  QorNepFace* a = GridFace(mesh.get(), 5, 1, 1);
  QorNepFace* b = GridFace(mesh.get(), 5, 2, 1);
  MatrixPtr matrix = MakeMatrix({a, b}, 1);
  ASSERT_TRUE(matrix);
  QorListPtrQorNepVertex controls;
  controls.Append(GridVertex(mesh.get(), 5, 5, 5));
  ASSERT_EQ(QorNepDiag::Success, matrix->GetControlVertices(controls));
  // Faces (0..3, 0..2) touch the two faces' corners: a 5 x 4 block of
  // vertices, each listed once.
  ASSERT_EQ(20, controls.Size());
  std::set<const QorNepVertex*> distinct;
  for (int k = 1; k <= controls.Size(); ++k) distinct.insert(controls[k]);
  EXPECT_EQ(20u, distinct.size());
  for (int j = 0; j <= 3; ++j)
    for (int i = 0; i <= 4; ++i) EXPECT_TRUE(distinct.count(GridVertex(mesh.get(), 5, i, j)));
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(a->GetVertex(k), controls[k]);
  // b adds its two corners that a does not have, in b's order.
  EXPECT_EQ(b->GetVertex(2), controls[5]);
  EXPECT_EQ(b->GetVertex(3), controls[6]);
}

// A face given twice counts once: the same control vertices, the same rows.
TEST(SubdivisionMatrixOperator, FaceGivenTwiceCountsOnce) {
  MeshPtr mesh = MakeBumpedGrid(4, 4);
  QorNepFace* a = GridFace(mesh.get(), 4, 1, 1);
  QorNepFace* b = GridFace(mesh.get(), 4, 2, 2);
  MatrixPtr once = MakeMatrix({a, b}, 2), twice = MakeMatrix({a, a, b, a}, 2);
  ASSERT_TRUE(once && twice);
  const QorListPtrQorNepVertex controls = ControlVertices(*once);
  const QorListPtrQorNepVertex again = ControlVertices(*twice);
  ASSERT_EQ(controls.Size(), again.Size());
  for (int k = 1; k <= controls.Size(); ++k) EXPECT_EQ(controls[k], again[k]);
  ExpectKernelPointsOf(twice.get(), {a, b}, 2, true, "given twice");
}

// A vertex with three or more border edges (two fans meeting at it) brings
// every face round it, so that the points near it see the faces of both
// fans, as the kernel does.
TEST(SubdivisionMatrixOperator, VertexOfSeveralFansBringsEveryFaceRoundIt) {
  MeshPtr mesh = MakeStar(6, false, {1, 5});  // inner faces 0, 2, 3, 4
  QorNepVertex* centre = qortest::Vertices(mesh.get())[0];
  int borderEdges = 0;
  for (int k = 1; k <= centre->GetEdges()->Size(); ++k) borderEdges += !(*centre->GetEdges())[k]->GetSecondFace();
  ASSERT_EQ(4, borderEdges);
  QorNepFace* middle = qortest::Faces(mesh.get())[2];  // inner face 3
  QorNepFace* lone = qortest::Faces(mesh.get())[0];    // inner face 0, the other fan
  MatrixPtr matrix = MakeMatrix({middle}, 3);
  ASSERT_TRUE(matrix);
  const QorListPtrQorNepVertex controls = ControlVertices(*matrix);
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(controls.Locate(lone->GetVertex(k))) << k;
  ExpectKernelPointsOf(matrix.get(), {middle}, 3, true, "two fans");
}

// The face rows hold one face: rows handed out for a face now hold the rows
// of the face queried after it.
TEST(SubdivisionMatrixOperator, FaceRowsHoldTheLastQueriedFace) {
  MeshPtr mesh = MakeBumpedGrid(4, 4);
  QorNepFace* a = GridFace(mesh.get(), 4, 1, 1);
  QorNepFace* b = GridFace(mesh.get(), 4, 2, 1);
  MatrixPtr matrix = MakeMatrix({a, b}, 2);
  ASSERT_TRUE(matrix);
  const QorListPtrQorNepVertex controls = ControlVertices(*matrix);
  double *rowA = nullptr, *rowB = nullptr;
  ASSERT_EQ(QorNepDiag::Success, matrix->GetFaceWeights(a, 1, 3, rowA, 0));
  EXPECT_TRUE(RowGives(rowA, controls, a->GetPoint(1, 3, 2, 0), true));
  ASSERT_EQ(QorNepDiag::Success, matrix->GetFaceWeights(b, 1, 3, rowB, 0));
  EXPECT_EQ(rowA, rowB);
  EXPECT_TRUE(RowGives(rowA, controls, b->GetPoint(1, 3, 2, 0), true));
  // Asking for a again rebuilds it.
  ASSERT_EQ(QorNepDiag::Success, matrix->GetFaceWeights(a, 1, 3, rowA, 0));
  EXPECT_TRUE(RowGives(rowA, controls, a->GetPoint(1, 3, 2, 0), true));
}

// One point has one row, whichever way it is asked for: a quad's corner and
// its vertex, a quad's side point and its edge's point, a triangle's edge
// middle and centre from each son quad that holds them. Vertex and edge rows
// stay where they are while other cells are queried.
TEST(SubdivisionMatrixOperator, OnePointOneRow) {
  MeshPtr prism = qortest::MakeMixedPrism();
  const std::vector<QorNepFace*> f = qortest::Faces(prism.get());
  QorNepFace* quad = f[1];
  QorNepFace* triangle = f[6];
  const int level = 3, n = 1 << level, h = 1 << (level - 1);
  MatrixPtr matrix = MakeMatrix({quad, triangle}, level);
  ASSERT_TRUE(matrix);
  double *corner = nullptr, *vertex = nullptr, *side = nullptr, *edge = nullptr;
  ASSERT_EQ(QorNepDiag::Success, matrix->GetVertexWeights(quad->GetVertex(1), vertex));
  ASSERT_EQ(QorNepDiag::Success, matrix->GetFaceWeights(quad, 0, 0, corner, 0));
  EXPECT_EQ(vertex, corner);
  ASSERT_EQ(QorNepDiag::Success, matrix->GetFaceWeights(quad, 0, 3, side, 0));  // side 4, 3 from its end
  QorNepEdge* fourth = quad->GetEdge(4);
  const int along = fourth->GetStartVertex() == quad->GetVertex(4) ? n - 3 : 3;
  ASSERT_EQ(QorNepDiag::Success, matrix->GetEdgeWeights(fourth, along, edge));
  EXPECT_EQ(side, edge);

  double *first = nullptr, *second = nullptr;
  ASSERT_EQ(QorNepDiag::Success, matrix->GetFaceWeights(triangle, h, 0, first, 1));
  ASSERT_EQ(QorNepDiag::Success, matrix->GetFaceWeights(triangle, 0, 0, second, 2));
  EXPECT_EQ(first, second);
  double* centres[3] = {nullptr, nullptr, nullptr};
  ASSERT_EQ(QorNepDiag::Success, matrix->GetFaceWeights(triangle, h, h, centres[0], 1));
  ASSERT_EQ(QorNepDiag::Success, matrix->GetFaceWeights(triangle, 0, h, centres[1], 2));
  ASSERT_EQ(QorNepDiag::Success, matrix->GetFaceWeights(triangle, 0, 0, centres[2], 3));
  EXPECT_EQ(centres[0], centres[1]);
  EXPECT_EQ(centres[0], centres[2]);

  // The vertex row kept its values through the triangle's queries.
  const QorListPtrQorNepVertex controls = ControlVertices(*matrix);
  EXPECT_TRUE(RowGives(vertex, controls, quad->GetVertex(1)->GetPoint(level), true));
  EXPECT_TRUE(RowGives(edge, controls, fourth->GetPoint(along, level), true));
}

// An edge's end row is there even when the edge's own rows were complete
// already: at level 1 the rule of one end writes the edge's only interior
// point, and the other end must still be computed when asked for.
TEST(SubdivisionMatrixOperator, EdgeEndsAfterTheOtherEndsRule) {
  MeshPtr mesh = MakeBumpedGrid(3, 3);
  QorNepFace* face = GridFace(mesh.get(), 3, 1, 1);
  MatrixPtr matrix = MakeMatrix({face}, 1);
  ASSERT_TRUE(matrix);
  const QorListPtrQorNepVertex controls = ControlVertices(*matrix);
  QorNepEdge* edge = face->GetEdge(1);
  double* row = nullptr;
  ASSERT_EQ(QorNepDiag::Success, matrix->GetVertexWeights(edge->GetStartVertex(), row));
  for (int i = 2; i >= 0; --i) {
    ASSERT_EQ(QorNepDiag::Success, matrix->GetEdgeWeights(edge, i, row));
    EXPECT_TRUE(RowGives(row, controls, edge->GetPoint(i, 1), true)) << i;
  }
}

// The rows are laid out for one level; another level, finer or coarser,
// is laid out again by the next Run, and the rows are those of that level.
TEST(SubdivisionMatrixOperator, AnotherLevelIsLaidOutAgainByRun) {
  MeshPtr mesh = MakeBumpedGrid(4, 4);
  GridEdge(mesh.get(), 4, 1, 2, 2, 2)->SetSharpness(40);
  const std::vector<QorNepFace*> faces{GridFace(mesh.get(), 4, 1, 1), GridFace(mesh.get(), 4, 1, 2)};
  MatrixPtr matrix = MakeMatrix(faces, 3);
  ASSERT_TRUE(matrix);
  ExpectKernelPointsOf(matrix.get(), faces, 3, true, "level 3");
  for (int level : {2, 4, 4, 1}) {
    matrix->SetLevel(level);
    ASSERT_EQ(QorNepDiag::Success, matrix->Run()) << level;
    ExpectKernelPointsOf(matrix.get(), faces, level, true, "again at level " + std::to_string(level));
  }
}

// Nothing the operator does touches the caller's mesh.
TEST(SubdivisionMatrixOperator, LeavesTheCallersMeshAsItIs) {
  MeshPtr mesh = MakeStar(5, true);
  qortest::Edges(mesh.get())[2]->SetSharpness(70);
  qortest::Vertices(mesh.get())[1]->SetWeight(0.5);
  const qortest::MeshSnapshot before(mesh.get());
  const int euler = qortest::EulerCharacteristic(mesh.get());
  const std::vector<QorNepFace*> faces{qortest::Faces(mesh.get())[0], qortest::Faces(mesh.get())[1]};
  MatrixPtr matrix = MakeMatrix(faces, 2);
  ASSERT_TRUE(matrix);
  ExpectKernelPointsOf(matrix.get(), faces, 2, true, "star");
  matrix.reset();
  EXPECT_TRUE(before == qortest::MeshSnapshot(mesh.get()));
  EXPECT_EQ("", qortest::CheckMesh(mesh.get(), &euler));
}
