// The kernel's operators: grids of quads laid into a mesh, affine maps,
// chains of edges, removal of details and the local cutting of a face.
#include "QorNepGeoTransformationOperator.h"
#include "QorNepLocalCutting.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepMeshFromGridOperator.h"
#include "QorNepMeshUtilities.h"
#include "QorNepStream.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace qortest;

namespace {

using GridOperatorPtr = std::unique_ptr<QorNepMeshFromGridOperator>;

// Points of a grid, row after row.
std::vector<double> GridPoints(int iRows, int iCols, double (*iX)(int, int), double (*iY)(int, int)) {
  std::vector<double> points;
  // Three doubles per point with the column running fastest, so point (r, c) starts at 3 * (r *
  // iCols + c). With 4 columns, point (1, 2) starts at 3 * (4 + 2) = 18. The expected vertex and
  // face orders in the tests below rest on this layout.
  for (int r = 0; r < iRows; ++r)
    for (int c = 0; c < iCols; ++c) {
      points.push_back(iX(r, c));
      points.push_back(iY(r, c));
      points.push_back(0.0);
    }
  return points;
}

// Newell normal of a face's control polygon, z component.
double NormalZ(const QorNepFace* iFace) {
  // The sum is twice the signed area of the loop's projection on the xy plane: positive when it
  // runs counterclockwise seen from +z. For the loop (0,0), (1,0), (1,1), (0,1) the terms are 0,
  // 0, (1 - 0) * (1 + 1) = 2 and 0, so z = 2.
  double z = 0.0;
  const int n = iFace->GetNbEdges();
  for (int k = 1; k <= n; ++k) {
    const double* a = iFace->GetVertex(k)->GetCoordinates();
    // Vertex numbers are 1-based, so k % n + 1 closes the loop: with n = 4, k = 3 gives 4 and k =
    // 4 gives 1.
    const double* b = iFace->GetVertex(k % n + 1)->GetCoordinates();
    z += (a[0] - b[0]) * (a[1] + b[1]);
  }
  return z;
}

// The comparison is exact, without a tolerance, so it suits expected values that the computation
// reaches without rounding. iA is read at once: a caller whose point may be missing has to test it
// first.
bool SamePoint(const double* iA, double iX, double iY, double iZ) {
  return iA[0] == iX && iA[1] == iY && iA[2] == iZ;
}

// No square root is taken, so a limit compared with the result is a squared length: 1e-24 stands
// for a distance of 1e-12.
double SquareDistance(const double* iA, const double* iB) {
  double sum = 0.0;
  for (int c = 0; c < 3; ++c) sum += (iA[c] - iB[c]) * (iA[c] - iB[c]);
  return sum;
}

// A snapshot taken before an operation and compared after it shows whether cells were added or
// removed. Cells that moved or were replaced one for one do not show in it.
struct MeshCounts {
  int _Vertices, _Edges, _Faces;
  bool operator==(const MeshCounts& iOther) const {
    return _Vertices == iOther._Vertices && _Edges == iOther._Edges && _Faces == iOther._Faces;
  }
};
MeshCounts CountsOf(const QorNepMesh* iMesh) {
  return {iMesh->GetNbVertices(), iMesh->GetNbEdges(), iMesh->GetNbFaces()};
}

// A grid operator already given its mesh and grid (tolerances 0.001).
GridOperatorPtr MakeGridOperator(QorNepMesh* iMesh, const std::vector<double>& iPoints, int iRows, int iCols) {
  // A refusal by the factory comes back as an empty pointer, which the tests catch with
  // ASSERT_TRUE. The setters are checked with EXPECT because the ASSERT macros of GoogleTest need
  // a function returning void.
  GridOperatorPtr op(QorNepCreateMeshFromGridOperator(iPoints.data(), iRows, iCols));
  if (!op) return op;
  EXPECT_EQ(QorNepDiag::Success, op->SetMesh(iMesh, 0.001));
  // The factory already took the same points but has no tolerance argument; the grid is given
  // again to set one.
  EXPECT_EQ(QorNepDiag::Success, op->SetGrid(iPoints.data(), iRows, iCols, 0.001));
  return op;
}

}  // namespace

// ---------------------------------------------------------------------------
// QorNepMeshFromGridOperator

TEST(KernelMeshFromGrid, ThreeRowsOfFourPointsMakeSixQuads) {
  MeshPtr mesh(QorNepCreateMesh());
  const std::vector<double> points = GridPoints(
      3, 4, [](int, int c) { return double(c); }, [](int r, int) { return double(r); });
  GridOperatorPtr op = MakeGridOperator(mesh.get(), points, 3, 4);
  ASSERT_TRUE(op);
  QorListPtrQorNepFace early;
  // Before Run the getter reports that there is no result and adds nothing to the list.
  EXPECT_EQ(QorNepDiag::ResultNotComputed, op->GetFaces(early));
  EXPECT_EQ(0, early.Size());
  ASSERT_EQ(0, op->Run());
  EXPECT_EQ(0, op->IsMeshReversed());

  // 3 x 4 points, 3 x 3 edges along the rows and 2 x 4 between them.
  EXPECT_TRUE((MeshCounts{12, 17, 6} == CountsOf(mesh.get())));
  // Vertices minus edges plus faces: 12 - 17 + 6 = 1, the Euler characteristic of a disc.
  const int euler = 1;
  EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
  QorListPtrQorNepFace faces;
  QorListPtrQorNepVertex vertices;
  QorListPtrQorNepEdge border;
  ASSERT_EQ(QorNepDiag::Success, op->GetFaces(faces));
  ASSERT_EQ(QorNepDiag::Success, op->GetVertices(vertices));
  ASSERT_EQ(QorNepDiag::Success, op->GetBorderEdges(border));
  ASSERT_EQ(6, faces.Size());
  ASSERT_EQ(12, vertices.Size());
  // The vertices come back row after row: k = 6 is column 6 % 4 = 2 of row 6 / 4 = 1. The list
  // itself counts from 1, hence k + 1.
  for (int k = 0; k < 12; ++k)
    EXPECT_TRUE(SamePoint(vertices[k + 1]->GetCoordinates(), k % 4, k / 4, 0.0)) << "vertex " << k;
  // Quad (r, c) is face 3 r + c + 1, from corner (r, c) towards (r, c + 1).
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      const QorNepFace* face = faces[3 * r + c + 1];
      EXPECT_TRUE(SamePoint(face->GetVertex(1)->GetCoordinates(), c, r, 0.0));
      EXPECT_TRUE(SamePoint(face->GetVertex(2)->GetCoordinates(), c + 1, r, 0.0));
      EXPECT_TRUE(SamePoint(face->GetVertex(3)->GetCoordinates(), c + 1, r + 1, 0.0));
    }
  // The last row's edges, column 0 to 3.
  ASSERT_EQ(3, border.Size());
  for (int c = 0; c < 3; ++c) {
    // Edge c + 1 of the 1-based list is the one starting at column c, and border[c] is the edge
    // before it. The two must meet at (c, 2), which shows that the edges come in column order; the
    // first edge has none before it.
    QorNepVertex* common = c ? QorNepMeshUtilities::GetCommonVertexOfTwoEdges(border[c], border[c + 1]) : nullptr;
    if (c) {
      EXPECT_TRUE(common && SamePoint(common->GetCoordinates(), c, 2, 0.0));
    }
    EXPECT_EQ(2.0, border[c + 1]->GetStartVertex()->GetCoordinates()[1]);
    EXPECT_EQ(2.0, border[c + 1]->GetEndVertex()->GetCoordinates()[1]);
  }
  // The getters append.
  ASSERT_EQ(QorNepDiag::Success, op->GetFaces(faces));
  EXPECT_EQ(12, faces.Size());
  // An operator that has run refuses a second Run. Run returns an int, so the diagnostic has to be
  // cast for the comparison.
  EXPECT_EQ(static_cast<int>(QorNepDiag::AlreadyRun), op->Run());
}

// A strip of three unit quads along y = 0 .. 1; the grid rises from its top
// row, the first row of points slightly off the strip's vertices.
TEST(KernelMeshFromGrid, ReusesTheVerticesAndEdgesUnderTheGrid) {
  MeshPtr mesh = MakeGrid(3, 1);
  const std::vector<QorNepVertex*> strip = Vertices(mesh.get());
  // The first row is shifted by 0.0004 in x, less than the mesh tolerance of 0.001, so its four
  // points are taken as the strip's top vertices. The rows at y = 2 and y = 3 find no vertex.
  const std::vector<double> points = GridPoints(
      3, 4, [](int r, int c) { return c + (r == 0 ? 0.0004 : 0.0); }, [](int r, int) { return 1.0 + r; });
  GridOperatorPtr op = MakeGridOperator(mesh.get(), points, 3, 4);
  ASSERT_TRUE(op);
  ASSERT_EQ(0, op->Run());
  EXPECT_EQ(0, op->IsMeshReversed());

  // 8 + 8 vertices, 10 + 14 edges, 3 + 6 faces.
  EXPECT_TRUE((MeshCounts{16, 24, 9} == CountsOf(mesh.get())));
  // The grid alone has 17 edges, 3 of which are the strip's own, so 14 are added. The two discs
  // glued along a chain of edges stay a disc: 16 - 24 + 9 = 1.
  const int euler = 1;
  EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
  QorListPtrQorNepVertex created;
  ASSERT_EQ(QorNepDiag::Success, op->GetVertices(created));
  // The result lists the vertices the operator created: 12 grid points less the 4 that were
  // matched.
  ASSERT_EQ(8, created.Size());
  for (int k = 1; k <= created.Size(); ++k) EXPECT_GE(created[k]->GetCoordinates()[1], 2.0);
  // The strip's top vertices stayed where they were and now carry the grid.
  for (int i = 0; i <= 3; ++i) {
    QorNepVertex* top = strip[4 + i];
    EXPECT_TRUE(SamePoint(top->GetCoordinates(), i, 1.0, 0.0));
    // Every top vertex has one edge down into the strip and one up into the grid. An end of the
    // row adds one edge along it, which makes 3; an inner vertex adds two, which makes 4.
    EXPECT_EQ((i == 0 || i == 3) ? 3 : 4, top->GetNbEdges());
  }
  for (int i = 0; i < 3; ++i) {
    QorNepEdge* shared = mesh->GetEdge(strip[4 + i], strip[5 + i]);
    ASSERT_NE(nullptr, shared);
    // A second face on the edge shows that strip and patch share it, rather than lying along two
    // edges at the same place.
    EXPECT_NE(nullptr, shared->GetSecondFace());
  }
  QorListPtrQorNepFace faces;
  ASSERT_EQ(QorNepDiag::Success, op->GetFaces(faces));
  for (int k = 1; k <= faces.Size(); ++k) EXPECT_GT(NormalZ(faces[k]), 0.0);
}

// The same grid, its columns running from x = 3 down to x = 0: unreversed,
// its first row would run the strip's top edges the way the strip does.
TEST(KernelMeshFromGrid, ReversesThePatchToAgreeWithReusedEdges) {
  MeshPtr mesh = MakeGrid(3, 1);
  // Point (r, c) lies at (3 - c, 1 + r). The quads of the strip run counterclockwise and so cross
  // their top edges from right to left, as this first row does. Two faces that share an edge must
  // run it in opposite directions, so the patch has to turn round.
  const std::vector<double> points = GridPoints(
      3, 4, [](int, int c) { return 3.0 - c; }, [](int r, int) { return 1.0 + r; });
  GridOperatorPtr op = MakeGridOperator(mesh.get(), points, 3, 4);
  ASSERT_TRUE(op);
  std::string trace;
  {
    // The capture lives in a scope of its own around Run, and its text is copied out before the
    // scope ends, so later checks cannot add to it.
    QorNepTraceCapture capture;
    ASSERT_EQ(0, op->Run());
    trace = capture.GetText();
  }
  EXPECT_EQ(1, op->IsMeshReversed());
  // The caller writes the reversal line on its own stream; the kernel stays
  // silent so that the line is not written twice.
  EXPECT_EQ("", trace);
  const int euler = 1;
  EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
  QorListPtrQorNepFace faces;
  ASSERT_EQ(QorNepDiag::Success, op->GetFaces(faces));
  ASSERT_EQ(6, faces.Size());
  for (int k = 1; k <= faces.Size(); ++k) {
    // Taken unreversed, a quad would go left along its row and then up, which is clockwise and
    // gives a negative value.
    EXPECT_GT(NormalZ(faces[k]), 0.0);
    // Corner 1 is still point (r, c); the loop goes to (r + 1, c) first.
    const int r = (k - 1) / 3, c = (k - 1) % 3;
    // For k = 5, r = 1 and c = 1: corner 1 is at (2, 2) and corner 2 at (2, 3), one row further,
    // where an unreversed quad would have gone to the next column.
    EXPECT_TRUE(SamePoint(faces[k]->GetVertex(1)->GetCoordinates(), 3.0 - c, 1.0 + r, 0.0));
    EXPECT_TRUE(SamePoint(faces[k]->GetVertex(2)->GetCoordinates(), 3.0 - c, 2.0 + r, 0.0));
  }
  QorListPtrQorNepEdge border;
  ASSERT_EQ(QorNepDiag::Success, op->GetBorderEdges(border));
  ASSERT_EQ(3, border.Size());
  EXPECT_NE(nullptr, QorNepMeshUtilities::GetCommonVertexOfTwoEdges(border[1], border[2]));
}

// A single row bounds no quad, so Run has no face to make. Its four points fall on the strip's top
// vertices and its three segments on existing edges, which leaves the mesh as it was while the
// border list is still filled.
TEST(KernelMeshFromGrid, OneRowGivesTheSideItsOwnEdges) {
  MeshPtr mesh = MakeGrid(3, 1);
  const MeshCounts before = CountsOf(mesh.get());
  const std::vector<QorNepVertex*> strip = Vertices(mesh.get());
  const std::vector<double> points = GridPoints(
      1, 4, [](int, int c) { return double(c); }, [](int, int) { return 1.0; });
  GridOperatorPtr op = MakeGridOperator(mesh.get(), points, 1, 4);
  ASSERT_TRUE(op);
  ASSERT_EQ(0, op->Run());
  EXPECT_TRUE(before == CountsOf(mesh.get()));
  QorListPtrQorNepEdge border;
  QorListPtrQorNepFace faces;
  QorListPtrQorNepVertex vertices;
  ASSERT_EQ(QorNepDiag::Success, op->GetBorderEdges(border));
  ASSERT_EQ(QorNepDiag::Success, op->GetFaces(faces));
  ASSERT_EQ(QorNepDiag::Success, op->GetVertices(vertices));
  EXPECT_EQ(0, faces.Size());
  EXPECT_EQ(0, vertices.Size());
  ASSERT_EQ(3, border.Size());
  // Comparing the pointers shows that the existing edges were found, which equal counts alone
  // would not prove.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(mesh->GetEdge(strip[4 + c], strip[5 + c]), border[c + 1]);
}

TEST(KernelMeshFromGrid, PicksTheNearestVertexWithinTheTolerance) {
  MeshPtr mesh(QorNepCreateMesh());
  const double far[3] = {0.0, 0.0, 0.0}, near[3] = {0.0008, 0.0, 0.0}, out[3] = {2.0, 0.0015, 0.0};
  mesh->CreateVertex(far);
  QorNepVertex* nearest = mesh->CreateVertex(near);
  mesh->CreateVertex(out);
  // The first point, at x = 0.0006, is 0.0006 from the first vertex and 0.0002 from the second,
  // both within 0.001. The farther vertex was created first, so a search that stopped at the first
  // hit would fail here.
  const std::vector<double> points = {0.0006, 0.0, 0.0, 2.0, 0.0, 0.0};
  GridOperatorPtr op = MakeGridOperator(mesh.get(), points, 1, 2);
  ASSERT_TRUE(op);
  ASSERT_EQ(0, op->Run());
  QorListPtrQorNepEdge border;
  QorListPtrQorNepVertex vertices;
  ASSERT_EQ(QorNepDiag::Success, op->GetBorderEdges(border));
  ASSERT_EQ(QorNepDiag::Success, op->GetVertices(vertices));
  ASSERT_EQ(1, border.Size());
  EXPECT_EQ(nearest, border[1]->GetStartVertex());
  // (2, 0.0015) is 0.0015 away: a new vertex.
  ASSERT_EQ(1, vertices.Size());
  EXPECT_EQ(vertices[1], border[1]->GetEndVertex());
}

// Each case builds a fresh mesh, meets one reason for Run to refuse, and then checks that no cell
// was added, that the vertex list kept its length and that no result is handed out.
TEST(KernelMeshFromGrid, RefusalsLeaveTheMeshAsItWas) {
  // These lambdas capture nothing, so they convert to the plain function pointers that GridPoints
  // takes. Rows lie at y = 1, 2, ... and columns at x = 0, 1, ...
  auto above = [](int r, int) { return 1.0 + r; };
  auto columns = [](int, int c) { return double(c); };
  struct Case {
    const char* _What;
    int _Expected;
    std::function<MeshPtr()> _Mesh;
    std::vector<double> _Points;
    int _Rows, _Cols;
    // The mesh tolerance is 0.001 in every case, while this one varies. At 0.0 the points 0.0009
    // apart are refused because both fall on the vertex (0, 0); at 0.01 the points 0.005 apart,
    // far from any vertex, are refused for their spacing.
    double _GridTolerance;
  };
  // In the second case the grid's rows lie at y = 0, 1 and 2: the middle one runs along the
  // strip's top edges, which have a face already and would need two more. In the third case the
  // grid's side from (1, 0) to (1, 1) is the edge between the two quads of the mesh, which leaves
  // no room for another face.
  const Case cases[] = {
      // Two separate unit quads at x = 0 and x = 2, the second running
      // clockwise: the grid above them cannot run both top edges the other way.
      {"reused edges disagree on the orientation", static_cast<int>(QorNepDiag::IncompatibleTopology),
       [] {
         // The first quad runs its top edge from x = 1 to x = 0, the second, listed as 4, 7, 6, 5,
         // from x = 2 to x = 3. A patch above runs its first row in one direction, so it agrees
         // with one of the quads whichever way it is turned and clashes with the other.
         return BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}},
                          {{0, 1, 2, 3}, {4, 7, 6, 5}});
       },
       GridPoints(2, 4, columns, above), 2, 4, 0.001},
      {"an inner grid edge on an edge that has a face", static_cast<int>(QorNepDiag::EdgeNotFree),
       [] { return MakeGrid(3, 1); }, GridPoints(3, 4, columns, [](int r, int) { return double(r); }), 3, 4, 0.001},
      {"an edge that already has two faces", static_cast<int>(QorNepDiag::EdgeNotFree),
       [] { return MakeGrid(2, 1); },
       {1.0, 0.0, 0.0, 2.0, 0.0, 0.0, 1.0, 1.0, 0.0, 2.0, 1.0, 0.0}, 2, 2, 0.001},
      {"two neighbouring points on one vertex", static_cast<int>(QorNepDiag::IncompatibleTopology),
       [] { return MakeGrid(1, 1); }, {0.0, 0.0, 0.0, 0.0009, 0.0, 0.0, 0.0, -1.0, 0.0, 1.0, -1.0, 0.0}, 2, 2, 0.0},
      {"two neighbouring points closer than the grid tolerance", static_cast<int>(QorNepDiag::DegenerateGeometry),
       [] { return MakeGrid(1, 1); }, {5.0, 0.0, 0.0, 5.005, 0.0, 0.0, 5.0, 1.0, 0.0, 6.0, 1.0, 0.0}, 2, 2, 0.01},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test._What);
    MeshPtr mesh = test._Mesh();
    const MeshCounts before = CountsOf(mesh.get());
    // The length of the list is compared besides the counts, so that an entry left behind in the
    // list shows up even where the counts agree.
    const int listed = mesh->GetVertices()->Size();
    GridOperatorPtr op(QorNepCreateMeshFromGridOperator(test._Points.data(), test._Rows, test._Cols));
    ASSERT_TRUE(op);
    ASSERT_EQ(QorNepDiag::Success, op->SetMesh(mesh.get(), 0.001));
    // The grid is set again for its tolerance, on which the last two cases depend.
    ASSERT_EQ(QorNepDiag::Success, op->SetGrid(test._Points.data(), test._Rows, test._Cols, test._GridTolerance));
    EXPECT_EQ(test._Expected, op->Run());
    EXPECT_TRUE(before == CountsOf(mesh.get()));
    EXPECT_EQ(listed, mesh->GetVertices()->Size());
    EXPECT_EQ(0, op->IsMeshReversed());
    QorListPtrQorNepFace faces;
    EXPECT_EQ(QorNepDiag::ResultNotComputed, op->GetFaces(faces));
    EXPECT_EQ(0, faces.Size());
  }
}

// Bad input is refused as early as it can be seen: the factory returns null, the setters return a
// diagnostic and store nothing, and Run reports a mesh that was not given.
TEST(KernelMeshFromGrid, RefusesMissingOrBadInput) {
  const double points[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  EXPECT_EQ(nullptr, QorNepCreateMeshFromGridOperator(nullptr, 2, 2));
  EXPECT_EQ(nullptr, QorNepCreateMeshFromGridOperator(points, 0, 2));
  EXPECT_EQ(nullptr, QorNepCreateMeshFromGridOperator(points, 2, -1));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double badPoints[6] = {0, 0, 0, nan, 0, 0};
  EXPECT_EQ(nullptr, QorNepCreateMeshFromGridOperator(badPoints, 1, 2));

  // The operator is made directly, not through MakeGridOperator, because it has to start without a
  // mesh.
  GridOperatorPtr op(QorNepCreateMeshFromGridOperator(points, 2, 2));
  ASSERT_TRUE(op);
  EXPECT_EQ(static_cast<int>(QorNepDiag::NoMesh), op->Run());
  MeshPtr mesh(QorNepCreateMesh());
  EXPECT_EQ(QorNepDiag::NullInputMesh, op->SetMesh(nullptr, 0.001));
  EXPECT_EQ(QorNepDiag::InvalidValue, op->SetMesh(mesh.get(), -1.0));
  EXPECT_EQ(QorNepDiag::InvalidValue, op->SetMesh(mesh.get(), nan));
  EXPECT_EQ(QorNepDiag::NullArgument, op->SetGrid(nullptr, 2, 2, 0.001));
  EXPECT_EQ(QorNepDiag::InvalidCount, op->SetGrid(points, 0, 2, 0.001));
  EXPECT_EQ(QorNepDiag::InvalidValue, op->SetGrid(points, 2, 2, -0.5));
  EXPECT_EQ(QorNepDiag::InvalidValue, op->SetGrid(badPoints, 1, 2, 0.001));
  // Nothing was stored: still no mesh, and the factory's grid is kept.
  EXPECT_EQ(static_cast<int>(QorNepDiag::NoMesh), op->Run());
  // A tolerance of 0 is accepted, unlike a negative one or one that is not a number.
  ASSERT_EQ(QorNepDiag::Success, op->SetMesh(mesh.get(), 0.0));
  // The two refused calls of Run above do not count as a run: this one succeeds instead of
  // returning AlreadyRun. Every SetGrid was refused, so the single quad comes from the factory's 2
  // x 2 points.
  EXPECT_EQ(0, op->Run());
  EXPECT_EQ(1, mesh->GetNbFaces());
}

// ---------------------------------------------------------------------------
// QorNepGeoTransformationOperator

namespace {

// Matrices are stored row after row: the entry of row i and column j is at 3 * i + j. The first
// row (0, -1, 0) makes the new x equal to -y.
const double kQuarterTurnZ[9] = {0.0, -1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
const double kIdentity[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};

// Computes matrix times point plus vector. oResult must not be iPoint, since all three old
// coordinates are read again for each row.
void Transform(const double* iMatrix, const double* iVector, const double* iPoint, double* oResult) {
  for (int row = 0; row < 3; ++row)
    oResult[row] = iMatrix[3 * row] * iPoint[0] + iMatrix[3 * row + 1] * iPoint[1] + iMatrix[3 * row + 2] * iPoint[2] +
                   iVector[row];
}

// Every level point of the mesh that a grid can address: vertices, edges,
// and the grids of quads and triangles.
std::vector<double> LevelPoints(const QorNepMesh* iMesh, int iLevel) {
  // The order is fixed by the mesh alone, so the results for one mesh before and after a change,
  // or for two meshes built alike, can be compared entry by entry.
  std::vector<double> out;
  // A missing point is entered as a NaN. As a NaN equals nothing, not even itself, a test for
  // equal vectors fails on it even if the same point is missing on both sides.
  auto add = [&](const double* iPoint) {
    if (iPoint) out.insert(out.end(), iPoint, iPoint + 3);
    else out.push_back(std::numeric_limits<double>::quiet_NaN());
  };
  for (const QorNepVertex* vertex : Vertices(iMesh)) add(vertex->GetPoint(iLevel, 1));
  for (const QorNepEdge* edge : Edges(iMesh))
    for (int i = 0; i <= (1 << iLevel); ++i) add(edge->GetPoint(i, iLevel));
  // Faces with another number of sides, such as the pentagon of the mixed prism, add nothing here;
  // their corners and sides are already in through the vertices and edges.
  for (const QorNepFace* face : Faces(iMesh)) {
    if (face->GetNbEdges() == 4) {
      for (int v = 0; v <= (1 << iLevel); ++v)
        for (int u = 0; u <= (1 << iLevel); ++u) add(face->GetPoint(u, v, iLevel, 0));
    } else if (face->GetNbEdges() == 3) {
      // A triangle is read as three grids, d = 1 to 3, each with half the steps of a quad's side.
      // At level 2 that is 3 * 3 * 3 = 27 points against 5 * 5 = 25 for a quad. The level must be
      // at least 1, since a shift by -1 is undefined.
      const int h = 1 << (iLevel - 1);
      for (int d = 1; d <= 3; ++d)
        for (int v = 0; v <= h; ++v)
          for (int u = 0; u <= h; ++u) add(face->GetPoint(u, v, iLevel, d));
    }
  }
  return out;
}

}  // namespace

TEST(KernelGeoTransformation, QuarterTurnAboutZThenTranslation) {
  // The corners are the unit vectors of the axes, so each image is one column of the matrix plus
  // the translation: (0, 1, 0) goes to (-1, 0, 0) + (1, 2, 3) = (0, 2, 3).
  MeshPtr mesh = BuildMesh({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 2}});
  const double t[3] = {1.0, 2.0, 3.0};
  QorNepGeoTransformationOperator op(mesh.get(), kQuarterTurnZ, t);
  ASSERT_EQ(QorNepDiag::Success, op.Run());
  const std::vector<QorNepVertex*> vertices = Vertices(mesh.get());
  // (x, y, z) -> (-y, x, z) + (1, 2, 3).
  EXPECT_TRUE(SamePoint(vertices[0]->GetCoordinates(), 1.0, 3.0, 3.0));
  EXPECT_TRUE(SamePoint(vertices[1]->GetCoordinates(), 0.0, 2.0, 3.0));
  EXPECT_TRUE(SamePoint(vertices[2]->GetCoordinates(), 1.0, 2.0, 4.0));
  // Without SetEnableModifFlagOnCells no mark is set.
  for (const QorNepVertex* vertex : vertices) EXPECT_EQ(0, vertex->IsModified());
}

TEST(KernelGeoTransformation, TranslationMovesEveryVertexAndMarksIt) {
  MeshPtr cube = MakeCube();
  // Built by the same call, the second cube has the same vertices in the same order and keeps the
  // coordinates from before the move.
  MeshPtr reference = MakeCube();
  const double t[3] = {1.0, 2.0, 3.0};
  QorNepGeoTransformationOperator op(cube.get(), kIdentity, t);
  op.SetEnableModifFlagOnCells();
  ASSERT_EQ(QorNepDiag::Success, op.Run());
  const std::vector<QorNepVertex*> moved = Vertices(cube.get()), original = Vertices(reference.get());
  ASSERT_EQ(8u, moved.size());
  for (std::size_t k = 0; k < moved.size(); ++k) {
    const double* p = original[k]->GetCoordinates();
    EXPECT_TRUE(SamePoint(moved[k]->GetCoordinates(), p[0] + 1.0, p[1] + 2.0, p[2] + 3.0));
    EXPECT_EQ(1, moved[k]->IsModified());
  }
  // The marks go to the vertices whose coordinates changed; edges and faces stay unmarked although
  // they moved along.
  for (const QorNepEdge* edge : Edges(cube.get())) EXPECT_EQ(0, edge->IsModified());
  for (const QorNepFace* face : Faces(cube.get())) EXPECT_EQ(0, face->IsModified());
}

TEST(KernelGeoTransformation, IdentityChangesNothing) {
  MeshPtr cube = MakeCube();
  const std::vector<QorNepVertex*> vertices = Vertices(cube.get());
  // One vertex is marked beforehand, so the check after Run sees both errors: marking a vertex
  // that did not move and clearing a mark that was there.
  vertices[2]->SetModified(1);
  const double d[3] = {0.5, 0.25, 0.125};
  ASSERT_EQ(0, vertices[3]->SetDetail(1, d));
  const std::vector<double> before = LevelPoints(cube.get(), 2);
  const double zero[3] = {0.0, 0.0, 0.0};
  QorNepGeoTransformationOperator op(cube.get(), kIdentity, zero);
  op.SetEnableModifFlagOnCells();
  ASSERT_EQ(QorNepDiag::Success, op.Run());
  for (std::size_t k = 0; k < vertices.size(); ++k) EXPECT_EQ(k == 2 ? 1 : 0, vertices[k]->IsModified());
  // The points are compared exactly. Coordinates or details recomputed with rounding would already
  // fail.
  EXPECT_EQ(before, LevelPoints(cube.get(), 2));
  EXPECT_TRUE(SamePoint(vertices[3]->GetDetail(1), 0.5, 0.25, 0.125));
}

// Details on vertices, edges, quads and triangles, in either frame: after an
// affine map that is neither a rotation nor a scaling, every level point is
// the image of the old one.
TEST(KernelGeoTransformation, DetailedSurfaceFollowsTheMap) {
  const double shear[9] = {1.0, 0.5, 0.0, 0.0, 2.0, 0.0, 0.25, 0.0, 0.5};
  const double t[3] = {-1.0, 0.5, 2.0};
  for (unsigned char local : {0, 1}) {
    SCOPED_TRACE(local ? "local frames" : "global frame");
    MeshPtr prism = MakeMixedPrism();
    // The frame is chosen while the mesh has no detail yet, so the details below are all set under
    // the choice being tested.
    prism->SetDetailsInLocalFrame(local);
    const double a[3] = {0.1, -0.2, 0.3}, b[3] = {-0.05, 0.1, 0.2}, c[3] = {0.2, 0.1, -0.1};
    ASSERT_EQ(0, Vertices(prism.get())[0]->SetDetail(1, a));
    ASSERT_EQ(0, Edges(prism.get())[1]->SetDetail(1, 1, b));
    for (QorNepFace* face : Faces(prism.get())) {
      if (face->GetNbEdges() == 4) {
        ASSERT_EQ(0, face->SetDetail(1, 2, 2, c, 0));
      } else if (face->GetNbEdges() == 3) {
        ASSERT_EQ(0, face->SetDetail(1, 1, 2, a, 2));
      }
    }
    // Level 2 is the finest level that carries a detail here, so every detail set above can show
    // in these points.
    const std::vector<double> before = LevelPoints(prism.get(), 2);
    QorNepGeoTransformationOperator op(prism.get(), shear, t);
    ASSERT_EQ(QorNepDiag::Success, op.Run());
    const std::vector<double> after = LevelPoints(prism.get(), 2);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t k = 0; k + 2 < before.size(); k += 3) {
      double expected[3];
      // The expected point is the image of the old level point, whereas the kernel maps the
      // control mesh and its details and subdivides afterwards. The two orders round differently,
      // hence the tolerance of 1e-12.
      Transform(shear, t, &before[k], expected);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(expected[i], after[k + i], 1e-12) << "point " << k / 3;
    }
  }
}

TEST(KernelGeoTransformation, RefusalsChangeNothingAndWriteNoTrace) {
  MeshPtr cube = MakeCube();
  const double t[3] = {1.0, 2.0, 3.0};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double badMatrix[9] = {1.0, 0.0, 0.0, 0.0, nan, 0.0, 0.0, 0.0, 1.0};
  const double badVector[3] = {0.0, std::numeric_limits<double>::infinity(), 0.0};
  struct Case {
    const char* _What;
    QorNepMesh* _Mesh;
    const double* _Matrix;
    const double* _Vector;
    QorNepDiag _Expected;
  };
  // All cases with a mesh use the same cube. That works because a refusal must leave it untouched,
  // and a case that did change it would fail against the reference.
  const Case cases[] = {
      {"no mesh", nullptr, kQuarterTurnZ, t, QorNepDiag::NullInputMesh},
      {"no matrix", cube.get(), nullptr, t, QorNepDiag::NullArgument},
      {"no vector", cube.get(), kQuarterTurnZ, nullptr, QorNepDiag::NullArgument},
      {"a coefficient that is not a number", cube.get(), badMatrix, t, QorNepDiag::InvalidValue},
      {"an infinite translation", cube.get(), kQuarterTurnZ, badVector, QorNepDiag::InvalidValue},
  };
  MeshPtr reference = MakeCube();
  for (const Case& test : cases) {
    SCOPED_TRACE(test._What);
    // The capture is made before the operator, so a trace written by the constructor would be
    // caught too. The constructor returns nothing, so bad arguments are reported by Run.
    QorNepTraceCapture capture;
    QorNepGeoTransformationOperator op(test._Mesh, test._Matrix, test._Vector);
    op.SetEnableModifFlagOnCells();
    EXPECT_EQ(test._Expected, op.Run());
    // The caller traces the failure; a kernel trace would double it.
    EXPECT_EQ("", capture.GetText());
    const std::vector<QorNepVertex*> now = Vertices(cube.get()), original = Vertices(reference.get());
    for (std::size_t k = 0; k < now.size(); ++k) {
      const double* p = original[k]->GetCoordinates();
      EXPECT_TRUE(SamePoint(now[k]->GetCoordinates(), p[0], p[1], p[2]));
      EXPECT_EQ(0, now[k]->IsModified());
    }
  }
}

// ---------------------------------------------------------------------------
// QorNepMeshUtilities

namespace {

// A 3 x 1 strip; vertex (i, j) is vertex j * 4 + i.
struct StripFixture {
  // _V is filled from _Mesh, so _Mesh has to stay declared first: members are initialised in the
  // order of their declaration.
  MeshPtr _Mesh = MakeGrid(3, 1);
  std::vector<QorNepVertex*> _V = Vertices(_Mesh.get());
  QorNepEdge* Edge(int iA, int iB) const { return _Mesh->GetEdge(_V[iA], _V[iB]); }
  QorListPtrQorNepEdge List(const std::vector<std::pair<int, int>>& iPairs) const {
    QorListPtrQorNepEdge list;
    // A pair with a negative first number stands for a null entry in the list, and the edge lookup
    // is then skipped.
    for (const auto& pair : iPairs) list.Append(pair.first < 0 ? nullptr : Edge(pair.first, pair.second));
    return list;
  }
};

}  // namespace

TEST(KernelMeshUtilities, CommonVertexOfTwoEdges) {
  StripFixture strip;
  EXPECT_EQ(strip._V[1], QorNepMeshUtilities::GetCommonVertexOfTwoEdges(strip.Edge(0, 1), strip.Edge(1, 2)));
  EXPECT_EQ(strip._V[5], QorNepMeshUtilities::GetCommonVertexOfTwoEdges(strip.Edge(1, 5), strip.Edge(4, 5)));
  EXPECT_EQ(nullptr, QorNepMeshUtilities::GetCommonVertexOfTwoEdges(strip.Edge(0, 1), strip.Edge(2, 3)));
  EXPECT_EQ(nullptr, QorNepMeshUtilities::GetCommonVertexOfTwoEdges(strip.Edge(0, 1), nullptr));
  EXPECT_EQ(nullptr, QorNepMeshUtilities::GetCommonVertexOfTwoEdges(nullptr, strip.Edge(0, 1)));
  // An edge given twice shares both its vertices with itself. There is no single common one, so
  // the answer is null.
  EXPECT_EQ(nullptr, QorNepMeshUtilities::GetCommonVertexOfTwoEdges(strip.Edge(0, 1), strip.Edge(0, 1)));
}

TEST(KernelMeshUtilities, VerticesAndEndsOfChains) {
  StripFixture strip;
  struct Case {
    const char* _What;
    std::vector<std::pair<int, int>> _Edges;
    std::vector<int> _Vertices;  // expected, in chain order
    int _First, _Last;
  };
  // With two or more edges, the chain starts at the end of the first edge that the second does not
  // touch: {2,3}, {1,2} starts at 3, whatever the first edge's own direction. An open chain of n
  // edges gives n + 1 vertices. A closed one gives n, as the starting vertex is not repeated, and
  // its first and last vertices are the same.
  const Case cases[] = {
      {"one edge: its own start, then its end", {{0, 1}}, {0, 1}, 0, 1},
      {"three edges along the bottom", {{0, 1}, {1, 2}, {2, 3}}, {0, 1, 2, 3}, 0, 3},
      {"the same edges listed backwards", {{2, 3}, {1, 2}, {0, 1}}, {3, 2, 1, 0}, 3, 0},
      {"round the corner of the strip", {{2, 3}, {3, 7}, {7, 6}}, {2, 3, 7, 6}, 2, 6},
      {"the loop of the first quad", {{0, 1}, {1, 5}, {5, 4}, {4, 0}}, {0, 1, 5, 4}, 0, 0},
      {"the loop of the strip from its second edge",
       {{1, 2}, {2, 3}, {3, 7}, {7, 6}, {6, 5}, {5, 4}, {4, 0}, {0, 1}},
       {1, 2, 3, 7, 6, 5, 4, 0},
       1,
       1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test._What);
    const QorListPtrQorNepEdge edges = strip.List(test._Edges);
    QorListPtrQorNepVertex vertices;
    vertices.Append(strip._V[7]);  // replaced, not appended to
    ASSERT_EQ(QorNepDiag::Success, QorNepMeshUtilities::GetVerticesListFromEdgesList(edges, vertices));
    ASSERT_EQ(static_cast<int>(test._Vertices.size()), vertices.Size());
    for (int k = 0; k < vertices.Size(); ++k) EXPECT_EQ(strip._V[test._Vertices[k]], vertices[k + 1]) << k;
    QorNepVertex* first = nullptr;
    QorNepVertex* last = nullptr;
    ASSERT_EQ(QorNepDiag::Success, QorNepMeshUtilities::GetExtremityVerticesFromEdgesList(edges, first, last));
    EXPECT_EQ(strip._V[test._First], first);
    EXPECT_EQ(strip._V[test._Last], last);
  }
}

TEST(KernelMeshUtilities, ListsThatAreNoChainAreRefused) {
  StripFixture strip;
  MeshPtr other = MakeGrid(1, 1);
  struct Case {
    const char* _What;
    std::vector<std::pair<int, int>> _Edges;
    QorNepDiag _Expected;
  };
  // In {0,1}, {1,2}, {1,5} the chain has reached vertex 2, which the third edge does not touch.
  // The path 0, 1, 2, 6, 5, 1 is joined at each step but returns to vertex 1, not to its start, so
  // it is no closed loop either. The repeated edge gets a diagnostic of its own.
  const Case cases[] = {
      {"empty", {}, QorNepDiag::InvalidListSize},
      {"a gap between the second and third edges", {{0, 1}, {1, 2}, {3, 7}}, QorNepDiag::IncompatibleTopology},
      {"first and second edges apart", {{0, 1}, {2, 3}}, QorNepDiag::IncompatibleTopology},
      {"three edges at one vertex", {{0, 1}, {1, 2}, {1, 5}}, QorNepDiag::IncompatibleTopology},
      {"coming back to a vertex inside the chain", {{0, 1}, {1, 2}, {2, 6}, {6, 5}, {5, 1}},
       QorNepDiag::IncompatibleTopology},
      {"a null entry", {{0, 1}, {-1, 0}, {2, 3}}, QorNepDiag::NullEdge},
      {"an edge twice", {{0, 1}, {1, 2}, {0, 1}}, QorNepDiag::SameCellTwice},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test._What);
    const QorListPtrQorNepEdge edges = strip.List(test._Edges);
    QorListPtrQorNepVertex vertices;
    vertices.Append(strip._V[0]);
    EXPECT_EQ(test._Expected, QorNepMeshUtilities::GetVerticesListFromEdgesList(edges, vertices));
    // On a refusal the old entry is gone as well: the list comes back empty, so a caller cannot
    // take stale vertices for a result.
    EXPECT_EQ(0, vertices.Size());
    // Both start non-null so that the checks below prove that the call cleared them.
    QorNepVertex* first = strip._V[0];
    QorNepVertex* last = strip._V[0];
    EXPECT_EQ(test._Expected, QorNepMeshUtilities::GetExtremityVerticesFromEdgesList(edges, first, last));
    EXPECT_EQ(nullptr, first);
    EXPECT_EQ(nullptr, last);
  }
  // Edges of two meshes, and a removed edge.
  QorListPtrQorNepEdge mixed = strip.List({{0, 1}});
  mixed.Append(Edges(other.get())[0]);
  QorListPtrQorNepVertex vertices;
  EXPECT_EQ(QorNepDiag::CellOfOtherMesh, QorNepMeshUtilities::GetVerticesListFromEdgesList(mixed, vertices));
  QorNepEdge* removed = strip.Edge(2, 3);
  QorListPtrQorNepEdge withRemoved = strip.List({{1, 2}});
  // The edge goes into the list before it is removed, since the lookup by its two vertices is
  // meant for edges still in the mesh. The refusal is the same as for an edge of another mesh.
  withRemoved.Append(removed);
  ASSERT_EQ(QorNepDiag::Success, strip._Mesh->RemoveEdge(removed));
  EXPECT_EQ(QorNepDiag::CellOfOtherMesh, QorNepMeshUtilities::GetVerticesListFromEdgesList(withRemoved, vertices));
}

TEST(KernelMeshUtilities, RemoveAllDetailsOnMesh) {
  MeshPtr torus = MakeTorus(4, 4);
  MeshPtr plain = MakeTorus(4, 4);
  const double d[3] = {0.1, 0.2, 0.3};
  ASSERT_EQ(0, Vertices(torus.get())[3]->SetDetail(1, d));
  ASSERT_EQ(0, Vertices(torus.get())[3]->SetDetail(3, d));
  ASSERT_EQ(0, Edges(torus.get())[5]->SetDetail(3, 2, d));
  ASSERT_EQ(0, Faces(torus.get())[2]->SetDetail(1, 1, 1, d, 0));
  ASSERT_EQ(0, Faces(torus.get())[2]->SetDetail(2, 3, 3, d, 0));
  // A check of the test itself: the details do change the level-3 points. Without it, the equality
  // after the removal would prove nothing.
  ASSERT_NE(LevelPoints(plain.get(), 3), LevelPoints(torus.get(), 3));
  EXPECT_EQ(QorNepDiag::Success, QorNepMeshUtilities::RemoveAllDetailsOnMesh(torus.get(), 0));
  for (const QorNepVertex* vertex : Vertices(torus.get())) EXPECT_EQ(0, vertex->GetFinestLOD());
  for (const QorNepEdge* edge : Edges(torus.get())) EXPECT_EQ(0, edge->GetFinestLOD());
  for (const QorNepFace* face : Faces(torus.get())) EXPECT_EQ(0, face->HasDetails());
  // The points must equal those of the torus that never had details, exactly, so nothing computed
  // with the details may survive the removal.
  EXPECT_EQ(LevelPoints(plain.get(), 3), LevelPoints(torus.get(), 3));
  EXPECT_EQ(QorNepDiag::NullInputMesh, QorNepMeshUtilities::RemoveAllDetailsOnMesh(nullptr, 0));
}

// ---------------------------------------------------------------------------
// NewLocalCuttingFace_Vux

namespace {

// What one call hands out, freed at the end of the scope.
struct Piece {
  // The outputs start at values that a successful call must replace. The pointers of value 1 are
  // not followed: the destructor returns early unless the call succeeded. _Value, in contrast, is
  // expected to keep its 7.
  int _NbU = -1, _NbV = -1;
  double** _Grid = reinterpret_cast<double**>(1);
  QorNepMesh* _Mesh = reinterpret_cast<QorNepMesh*>(1);
  int _Value = 7;
  int _Result = -1;

  Piece(int iLevel, QorNepFace* iFace, const std::vector<double>& iCutsU, const std::vector<double>& iCutsV) {
    _Result = NewLocalCuttingFace_Vux(iLevel, iFace, static_cast<int>(iCutsU.size()), iCutsU.data(),
                                      static_cast<int>(iCutsV.size()), iCutsV.data(), _NbU, _NbV, _Grid, _Mesh,
                                      _Value);
  }
  // A copy would free the same grid and release the same mesh a second time.
  Piece(const Piece&) = delete;
  Piece& operator=(const Piece&) = delete;
  ~Piece() {
    // After a refusal nothing was handed out, so there is nothing to free. After a success the
    // caller owns _NbU * _NbV point arrays, the array that holds them, and the mesh.
    if (_Result != 0) return;
    for (int k = 0; k < _NbU * _NbV; ++k) delete[] _Grid[k];
    delete[] _Grid;
    _Mesh->Release();
  }
  // Vertices are numbered along u first: (i, j) is entry j * _NbU + i. With 5 columns, (4, 2) is
  // entry 14.
  const double* Position(int iI, int iJ) const { return Vertices(_Mesh)[iJ * _NbU + iI]->GetCoordinates(); }
};

}  // namespace

TEST(KernelLocalCutting, FlatUnitQuadAtQuarterCuts) {
  // Quarters are exact in binary, so the points on the flat unit square can be compared without a
  // tolerance.
  const std::vector<double> quarters = {0.25, 0.5, 0.75};
  struct Case {
    const char* _What;
    std::vector<std::vector<int>> _Loop;  // corners of the face, from vertex 1
    int _Level;
    std::vector<double> _CutsU, _CutsV;
  };
  // Corners 0 (0,0), 1 (1,0), 2 (1,1), 3 (0,1).
  const Case cases[] = {
      {"level 0", {{0, 1, 2, 3}}, 0, quarters, quarters},
      {"level 1: the cuts fall inside grid cells", {{0, 1, 2, 3}}, 1, quarters, quarters},
      {"level 3", {{0, 1, 2, 3}}, 3, quarters, quarters},
      {"fewer cuts along v", {{0, 1, 2, 3}}, 2, quarters, {0.5}},
      {"no cut at all", {{0, 1, 2, 3}}, 2, {}, {}},
      {"a face whose loop starts at (1, 1)", {{2, 3, 0, 1}}, 2, quarters, {0.25, 0.75}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test._What);
    MeshPtr mesh = BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, test._Loop);
    QorNepFace* face = Faces(mesh.get())[0];
    Piece piece(test._Level, face, test._CutsU, test._CutsV);
    ASSERT_EQ(0, piece._Result);
    EXPECT_EQ(7, piece._Value);
    // The borders at 0 and 1 are added to the cuts: 3 cuts give 5 positions, and no cut still
    // gives 2, a single quad.
    const int nbU = static_cast<int>(test._CutsU.size()) + 2, nbV = static_cast<int>(test._CutsV.size()) + 2;
    ASSERT_EQ(nbU, piece._NbU);
    ASSERT_EQ(nbV, piece._NbV);
    // For 5 x 5 points: 25 vertices, 4 * 5 + 5 * 4 = 40 edges and 16 faces, and 25 - 40 + 16 = 1.
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    EXPECT_TRUE((MeshCounts{nbU * nbV, (nbU - 1) * nbV + nbU * (nbV - 1), (nbU - 1) * (nbV - 1)} ==
                 CountsOf(piece._Mesh)));
    const int euler = 1;
    EXPECT_EQ("", CheckMesh(piece._Mesh, &euler));
    // Vertex 1 of the face at (a, b), its side 1 along e1 and side 2 along e2:
    // grid point (u, v) lies at (a, b) + u e1 + v e2, dyadic numbers exactly.
    const double* origin = face->GetVertex(1)->GetCoordinates();
    const double* corner2 = face->GetVertex(2)->GetCoordinates();
    const double* corner4 = face->GetVertex(4)->GetCoordinates();
    std::vector<double> u = {0.0}, v = {0.0};
    u.insert(u.end(), test._CutsU.begin(), test._CutsU.end());
    v.insert(v.end(), test._CutsV.begin(), test._CutsV.end());
    u.push_back(1.0);
    v.push_back(1.0);
    for (int j = 0; j < nbV; ++j)
      for (int i = 0; i < nbU; ++i) {
        // For the loop starting at (1, 1), corner 2 is (0, 1) and corner 4 is (1, 0), so u = 0.25
        // and v = 0.75 give (1 - 0.25, 1 - 0.75) = (0.75, 0.25).
        double expected[3];
        for (int c = 0; c < 3; ++c)
          expected[c] = origin[c] + u[i] * (corner2[c] - origin[c]) + v[j] * (corner4[c] - origin[c]);
        EXPECT_TRUE(SamePoint(piece.Position(i, j), expected[0], expected[1], expected[2])) << i << ", " << j;
        EXPECT_TRUE(SamePoint(piece._Grid[j * nbU + i], expected[0], expected[1], expected[2])) << i << ", " << j;
      }
    // The quads run like the face: (i, j), (i+1, j), (i+1, j+1), (i, j+1).
    const std::vector<QorNepFace*> quads = Faces(piece._Mesh);
    const std::vector<QorNepVertex*> vertices = Vertices(piece._Mesh);
    for (int j = 0; j + 1 < nbV; ++j)
      for (int i = 0; i + 1 < nbU; ++i) {
        // A row has one quad fewer than it has points, so quads advance by nbU - 1 per row while
        // vertices advance by nbU.
        const QorNepFace* quad = quads[j * (nbU - 1) + i];
        EXPECT_EQ(vertices[j * nbU + i], quad->GetVertex(1));
        EXPECT_EQ(vertices[j * nbU + i + 1], quad->GetVertex(2));
        EXPECT_EQ(vertices[(j + 1) * nbU + i + 1], quad->GetVertex(3));
        EXPECT_EQ(vertices[(j + 1) * nbU + i], quad->GetVertex(4));
        EXPECT_EQ(NormalZ(face) > 0.0, NormalZ(quad) > 0.0);
      }
  }
}

// Two faces of a bent surface sharing the edge from (1, 0) to (1, 1); the
// second face's loop starts at (2, 1), so its v runs down the shared edge
// while the first face's v runs up it.
TEST(KernelLocalCutting, NeighbourPiecesMeetAlongTheSharedEdge) {
  MeshPtr mesh = BuildMesh({{0, 0, 0.5}, {1, 0, 0}, {2, 0, 0.25}, {0, 1, 0}, {1, 1, 0.75}, {2, 1, -0.5}},
                           {{0, 1, 4, 3}, {5, 4, 1, 2}});
  const std::vector<QorNepFace*> faces = Faces(mesh.get());
  // The cuts are symmetric about 0.5, so they fall on the same places of the shared edge when it
  // is run from the other end. The last is written 1.0 - 0.3 to be the mirror of the first as
  // closely as rounding allows.
  const std::vector<double> cuts = {0.3, 0.5, 1.0 - 0.3};
  for (int level : {0, 2, 3}) {
    SCOPED_TRACE(level);
    Piece first(level, faces[0], cuts, cuts);
    Piece second(level, faces[1], cuts, cuts);
    ASSERT_EQ(0, first._Result);
    ASSERT_EQ(0, second._Result);
    // The first face's column u = 1 against the second face's column u = 1
    // read from the top: the same points.
    for (int j = 0; j < 5; ++j) {
      // Three cuts make columns 0 to 4, and column 4 is u = 1. The second face's v starts at (1,
      // 1) on that column, so its row 4 - j faces row j of the first.
      const double* a = first.Position(4, j);
      const double* b = second.Position(4, 4 - j);
      EXPECT_LT(SquareDistance(a, b), 1e-24) << j;
    }
    // The ends are the shared vertices' points at the level.
    const double* bottom = faces[0]->GetVertex(2)->GetPoint(level, 1);
    const double* top = faces[0]->GetVertex(3)->GetPoint(level, 1);
    EXPECT_TRUE(SamePoint(first.Position(4, 0), bottom[0], bottom[1], bottom[2]));
    EXPECT_TRUE(SamePoint(first.Position(4, 4), top[0], top[1], top[2]));

    // Border edges of the two pieces whose ends match within 1e-6, as a
    // merging caller finds them: exactly the four along the shared edge, run
    // in opposite directions by their quads.
    int matches = 0;
    for (const QorNepEdge* e1 : Edges(first._Mesh)) {
      // An edge with a second face lies inside its piece and cannot be on the seam.
      if (e1->GetSecondFace()) continue;
      // Asked with the face, the ends come in the order in which that quad runs the edge, which is
      // what the direction check needs.
      const double* a1 = e1->GetStartVertex(e1->GetFirstFace())->GetCoordinates();
      const double* b1 = e1->GetEndVertex(e1->GetFirstFace())->GetCoordinates();
      for (const QorNepEdge* e2 : Edges(second._Mesh)) {
        if (e2->GetSecondFace()) continue;
        const double* a2 = e2->GetStartVertex(e2->GetFirstFace())->GetCoordinates();
        const double* b2 = e2->GetEndVertex(e2->GetFirstFace())->GetCoordinates();
        // Start against end and end against start: a match means opposite directions. The next
        // check rules out a pair run the same way, which a merge could not join with consistent
        // orientation.
        if (SquareDistance(a1, b2) + SquareDistance(b1, a2) < 1e-6) ++matches;
        EXPECT_FALSE(SquareDistance(a1, a2) + SquareDistance(b1, b2) < 1e-6);
      }
    }
    // The shared edge holds 5 points and therefore 4 segments.
    EXPECT_EQ(4, matches);
  }
}

TEST(KernelLocalCutting, RefusalsAllocateNothing) {
  MeshPtr quad = MakeGrid(1, 1);
  MeshPtr prism = MakeMixedPrism();
  QorNepFace* triangle = nullptr;
  QorNepFace* pentagon = nullptr;
  for (QorNepFace* face : Faces(prism.get())) {
    if (face->GetNbEdges() == 3) triangle = face;
    if (face->GetNbEdges() == 5) pentagon = face;
  }
  ASSERT_TRUE(triangle && pentagon);
  MeshPtr doomedMesh = MakeGrid(2, 1);
  QorNepFace* removed = Faces(doomedMesh.get())[1];
  {
    // The call gets a copy of the pointer, so removed keeps the face's address for the cases below
    // whatever happens to the argument.
    QorNepFace* doomed = removed;
    ASSERT_EQ(QorNepDiag::Success, doomedMesh->RemoveFace(doomed));
  }
  QorNepFace* face = Faces(quad.get())[0];
  const double good[3] = {0.25, 0.5, 0.75};
  const double unordered[3] = {0.25, 0.75, 0.5};
  const double twice[2] = {0.5, 0.5};
  const double zero[1] = {0.0};
  const double one[1] = {1.0};
  // Comparisons with a NaN are false, so neither a range check nor an order check written as a
  // plain comparison need notice it. It therefore has a case of its own.
  const double nan[1] = {std::numeric_limits<double>::quiet_NaN()};
  struct Case {
    const char* _What;
    int _Level;
    QorNepFace* _Face;
    int _NbU;
    const double* _U;
    int _NbV;
    const double* _V;
    QorNepDiag _Expected;
  };
  // The accepted cuts are strictly increasing and lie strictly between 0 and 1. A null array is
  // refused when its count is positive; the case with the NaN passes a null array with count 0
  // along v and is still refused for the NaN.
  const Case cases[] = {
      {"no face", 2, nullptr, 3, good, 3, good, QorNepDiag::NullInputFace},
      {"a removed face", 2, removed, 3, good, 3, good, QorNepDiag::NoMesh},
      {"a negative level", -1, face, 3, good, 3, good, QorNepDiag::InvalidLevel},
      {"a level above the cap", QorNepMaxSubdivisionLevel + 1, face, 3, good, 3, good, QorNepDiag::InvalidValue},
      {"cuts out of order", 2, face, 3, unordered, 3, good, QorNepDiag::InvalidValue},
      {"a cut twice", 2, face, 3, good, 2, twice, QorNepDiag::InvalidValue},
      {"a cut at 0", 2, face, 1, zero, 3, good, QorNepDiag::InvalidValue},
      {"a cut at 1", 2, face, 3, good, 1, one, QorNepDiag::InvalidValue},
      {"a cut that is not a number", 2, face, 1, nan, 0, nullptr, QorNepDiag::InvalidValue},
      {"null cuts along u with a count", 2, face, 2, nullptr, 3, good, QorNepDiag::NullArgument},
      {"null cuts along v with a count", 2, face, 3, good, 1, nullptr, QorNepDiag::NullArgument},
      {"a negative count", 2, face, -1, good, 3, good, QorNepDiag::InvalidCount},
      {"a triangle", 2, triangle, 3, good, 3, good, QorNepDiag::FaceNotQuad},
      {"a pentagon", 2, pentagon, 3, good, 3, good, QorNepDiag::FaceNotQuad},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test._What);
    // The outputs start at values different from the expected ones, so the checks show that a
    // refusal itself resets the counts to 0 and the pointers to null, while value is left alone.
    int nbU = -1, nbV = -1, value = 42;
    double** grid = reinterpret_cast<double**>(1);
    QorNepMesh* mesh = reinterpret_cast<QorNepMesh*>(1);
    const int result = NewLocalCuttingFace_Vux(test._Level, test._Face, test._NbU, test._U, test._NbV, test._V, nbU,
                                               nbV, grid, mesh, value);
    EXPECT_EQ(static_cast<int>(test._Expected), result);
    EXPECT_EQ(nullptr, grid);
    EXPECT_EQ(nullptr, mesh);
    EXPECT_EQ(0, nbU);
    EXPECT_EQ(0, nbV);
    EXPECT_EQ(42, value);
  }
}
