// The basic join of two open chains: two grids side by side, their facing
// sides joined directly when they have equal edge counts and face each other
// squarely, otherwise merged at their ends and the hole between them filled.
#include "BasicJoinTestSupport.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace qortest;
using namespace basicjointest;

namespace {

const double kPi = std::acos(-1.0);
const double kHeight = 3.0;

// Grid A: 2 columns over x in [-2, 0], chain 1 on its right side x = 0 with
// n1 edges from (0, 0) to (0, 3). Grid B: 2 columns to the right of
// x = gap, chain 2 on its left side with n2 edges from (gap, 0), turned by
// iAngle about that corner. Both face +z unless B is flipped.
struct SideBySide {
  Soup _A, _B;
  std::vector<int> _Chain1, _Chain2;  // point numbers (B's numbered in its own soup)
  int _Border = 0;                    // border edges of A and B together

  SideBySide(int iN1, int iN2, double iGap, double iAngle = 0.0, bool iFlipB = false) {
    AddGrid(_A, {-2.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, kHeight / iN1, 0.0}, 2, iN1);
    for (int j = 0; j <= iN1; ++j) _Chain1.push_back(j * 3 + 2);
    const double c = std::cos(iAngle), s = std::sin(iAngle);
    AddGrid(_B, {iGap, 0.0, 0.0}, {c, -s, 0.0}, {s * kHeight / iN2, c * kHeight / iN2, 0.0}, 2, iN2, iFlipB);
    for (int j = 0; j <= iN2; ++j) _Chain2.push_back(j * 3);
    _Border = 2 * (2 + iN1) + 2 * (2 + iN2);
  }
};


std::vector<int> Reversed(std::vector<int> iPath) { return std::vector<int>(iPath.rbegin(), iPath.rend()); }

// Runs the join of the two chains in join mode (B copied into A).
QorNepDiag JoinTwoMeshes(QorNepMesh* iA, QorNepMesh* iB, const std::vector<int>& iChain1,
                         const std::vector<int>& iChain2, QorTavBasicJoinMeshesOperator& ioJoin) {
  QorListPtrQorNepEdge chain1 = PathEdges(iA, iChain1);
  QorListPtrQorNepEdge chain2 = PathEdges(iB, iChain2);
  const QorNepDiag set = ioJoin.SetBoundaries(iA, VertexAt(iA, iChain1.front()), chain1, VertexAt(iA, iChain1.back()),
                                              iB, VertexAt(iB, iChain2.front()), chain2, VertexAt(iB, iChain2.back()));
  if (set != QorNepDiag::Success) return set;
  return ioJoin.Run();
}

// ---------------------------------------------------------------------------
// Chains of different edge counts: the ends are merged and the hole filled
// by the case its side counts choose. New edges and faces are those of the
// case, worked out from the rung sequences.

struct FillCase {
  const char* _Name;
  int _N1, _N2;       // chain edge counts
  int _NewEdges;      // rungs or diagonals made
  int _NewFaces;
};
const FillCase kFillCases[] = {
    {"OddEven 5/4 (one side-2 triangle)", 4, 3, 2, 3},
    {"EvenEven 6/4", 5, 3, 2, 3},
    {"OddEven 7/4", 6, 3, 4, 5},
    {"EvenEven 8/4 (two triangles)", 7, 3, 4, 5},
    {"OddEven 9/4 (difference 5)", 8, 3, 6, 7},
    {"EvenOdd 6/5 (zigzag of three triangles)", 5, 4, 4, 5},
    {"OddOdd 7/5", 6, 4, 3, 4},
    {"EvenOdd 8/5", 7, 4, 4, 5},
    {"OddOdd 9/5", 8, 4, 5, 6},
    {"EvenOdd 10/5 (difference 5)", 9, 4, 6, 7},
    {"EvenOdd 4/3 (pentagonal hole)", 3, 2, 1, 2},
    {"OddOdd 5/3", 4, 2, 1, 2},
    {"side of one edge, triangle", 2, 1, 0, 1},
    {"side of one edge, quad", 3, 1, 0, 1},
    {"side of one edge, quad and triangle", 4, 1, 1, 2},
    {"second chain the longer one", 3, 5, 2, 3},
};

class BasicJoinFillCases : public ::testing::TestWithParam<FillCase> {};

TEST_P(BasicJoinFillCases, FillsTheHoleBetweenTwoMeshes) {
  const FillCase& c = GetParam();
  for (int variant = 0; variant < 4; ++variant) {
    SCOPED_TRACE(std::string(c._Name) + ", variant " + std::to_string(variant));
    // Variants: either chain listed either way.
    SideBySide shapes(c._N1, c._N2, 1.0);
    MeshPtr a = Build(shapes._A);
    MeshPtr b = Build(shapes._B);
    const Counts before = Sum(a.get(), b.get());
    const std::vector<int> chain1 = variant & 1 ? Reversed(shapes._Chain1) : shapes._Chain1;
    const std::vector<int> chain2 = variant & 2 ? Reversed(shapes._Chain2) : shapes._Chain2;
    const double cornerA[3] = {0.5, 0.0, 0.0}, cornerB[3] = {0.5, kHeight, 0.0};
    QorTavBasicJoinMeshesOperator join;
    TraceCapture traces;
    ASSERT_EQ(QorNepDiag::Success, JoinTwoMeshes(a.get(), b.get(), chain1, chain2, join));
    EXPECT_EQ(QorNepDiag::Success, join.GetDiag());

    const Counts after = CountsOf(a.get());
    EXPECT_EQ(before._V - 2, after._V);
    EXPECT_EQ(before._E + c._NewEdges, after._E);
    EXPECT_EQ(before._F + c._NewFaces, after._F);
    // One disc; the border is the outline: both chains are inside now.
    ExpectSound(a.get(), 1);
    EXPECT_EQ(shapes._Border - c._N1 - c._N2, CountBorderEdges(a.get()));
    // Each pair of facing ends became one vertex at their midpoint.
    int atA = 0, atB = 0;
    for (const QorNepVertex* vertex : Vertices(a.get())) {
      atA += Distance(vertex->GetCoordinates(), cornerA) < 1e-12;
      atB += Distance(vertex->GetCoordinates(), cornerB) < 1e-12;
    }
    EXPECT_EQ(1, atA);
    EXPECT_EQ(1, atB);
    EXPECT_EQ(0, CountCoincidentVertices(a.get(), 1e-9));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BasicJoinFillCases, ::testing::ValuesIn(kFillCases));

// The same in one mesh (merge mode): the two grids are two pieces of it.
TEST(BasicJoinOpenChains, FillsTheHoleBetweenTwoPartsOfOneMesh) {
  for (const FillCase& c : kFillCases) {
    SCOPED_TRACE(c._Name);
    SideBySide shapes(c._N1, c._N2, 1.0);
    int offset = 0;
    MeshPtr mesh = Build(Together(shapes._A, shapes._B, offset));
    const Counts before = CountsOf(mesh.get());
    std::vector<int> chain2 = shapes._Chain2;
    for (int& p : chain2) p += offset;
    QorListPtrQorNepEdge edges1 = PathEdges(mesh.get(), shapes._Chain1);
    QorListPtrQorNepEdge edges2 = PathEdges(mesh.get(), chain2);
    QorTavBasicJoinMeshesOperator join;
    TraceCapture traces;
    ASSERT_EQ(QorNepDiag::Success,
              join.SetBoundaries(mesh.get(), VertexAt(mesh.get(), shapes._Chain1.front()), edges1,
                                 VertexAt(mesh.get(), shapes._Chain1.back()), VertexAt(mesh.get(), chain2.front()),
                                 edges2, VertexAt(mesh.get(), chain2.back())));
    ASSERT_EQ(QorNepDiag::Success, join.Run());
    const Counts after = CountsOf(mesh.get());
    EXPECT_EQ(before._V - 2, after._V);
    EXPECT_EQ(before._E + c._NewEdges, after._E);
    EXPECT_EQ(before._F + c._NewFaces, after._F);
    ExpectSound(mesh.get(), 1);
    EXPECT_EQ(shapes._Border - c._N1 - c._N2, CountBorderEdges(mesh.get()));
    EXPECT_TRUE(AllInner(edges1));
  }
}

// ---------------------------------------------------------------------------
// Chains of equal counts

struct EqualCase {
  const char* _Name;
  int _N;
  double _Gap;
  double _Angle;  // degrees, of grid B about its chain's start
  bool _FlipB;    // B faces -z: the copy is turned over
  int _Variant;   // bit 0: chain 1 reversed, bit 1: chain 2 reversed
  // Changes of the counts of A + B.
  int _DV, _DE, _DF;
  int _DBorder;  // change of the border count
};
const EqualCase kEqualCases[] = {
    // Facing squarely: one strip of n quads on n + 1 rungs, the two end rungs
    // on the border.
    {"bridge of 3", 3, 1.0, 0.0, false, 0, 0, 4, 3, -6 + 2},
    {"bridge of 3, chain 1 reversed", 3, 1.0, 0.0, false, 1, 0, 4, 3, -6 + 2},
    {"bridge of 3, chain 2 reversed", 3, 1.0, 0.0, false, 2, 0, 4, 3, -6 + 2},
    {"bridge of 3, both reversed", 3, 1.0, 0.0, false, 3, 0, 4, 3, -6 + 2},
    {"bridge of 3, B facing away", 3, 1.0, 0.0, true, 0, 0, 4, 3, -6 + 2},
    {"bridge of 3, B facing away, chain 1 reversed", 3, 1.0, 0.0, true, 1, 0, 4, 3, -6 + 2},
    {"bridge of 2", 2, 1.0, 0.0, false, 0, 0, 3, 2, -4 + 2},
    {"bridge of 2, chain 1 reversed", 2, 1.0, 0.0, false, 1, 0, 3, 2, -4 + 2},
    {"bridge of 1", 1, 1.0, 0.0, false, 0, 0, 2, 1, -2 + 2},
    {"bridge at 15 degrees", 4, 1.0, 15.0, false, 0, 0, 5, 4, -8 + 2},
    // Facing at 30 degrees: the direct join declines; the ends are merged
    // and the hole of n + 1 vertices a side is filled.
    {"declined, 4 a side: triangle, quad, triangle", 3, 1.0, 30.0, false, 0, -2, 2, 3, -6},
    {"declined, 5 a side: triangle, two quads, triangle", 4, 1.0, 30.0, false, 1, -2, 3, 4, -8},
    {"declined, 3 a side: zipped", 2, 1.0, 30.0, false, 2, -3, -2, 0, -4},
    {"declined, 2 a side: zipped", 1, 1.0, 30.0, false, 0, -2, -1, 0, -2},
};

class BasicJoinEqualChains : public ::testing::TestWithParam<EqualCase> {};

TEST_P(BasicJoinEqualChains, JoinsTwoMeshes) {
  const EqualCase& c = GetParam();
  SideBySide shapes(c._N, c._N, c._Gap, c._Angle * kPi / 180.0, c._FlipB);
  MeshPtr a = Build(shapes._A);
  MeshPtr b = Build(shapes._B);
  const Counts before = {a->GetNbVertices() + b->GetNbVertices(), a->GetNbEdges() + b->GetNbEdges(),
                         a->GetNbFaces() + b->GetNbFaces()};
  const std::vector<int> chain1 = c._Variant & 1 ? Reversed(shapes._Chain1) : shapes._Chain1;
  const std::vector<int> chain2 = c._Variant & 2 ? Reversed(shapes._Chain2) : shapes._Chain2;
  QorTavBasicJoinMeshesOperator join;
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, JoinTwoMeshes(a.get(), b.get(), chain1, chain2, join));
  const Counts after = CountsOf(a.get());
  EXPECT_EQ(before._V + c._DV, after._V);
  EXPECT_EQ(before._E + c._DE, after._E);
  EXPECT_EQ(before._F + c._DF, after._F);
  ExpectSound(a.get(), 1);
  EXPECT_EQ(shapes._Border + c._DBorder, CountBorderEdges(a.get()));
}

INSTANTIATE_TEST_SUITE_P(Cases, BasicJoinEqualChains, ::testing::ValuesIn(kEqualCases));

TEST(BasicJoinOpenChains, BridgeWithAMiddleRowMakesTwoRowsOfQuads) {
  // n facing pairs: n + 1 middle vertices, 2 (n + 1) half rungs, n middle
  // edges and 2n quads; the middle vertices halfway across, and the middle
  // edges sharp on request.
  const int n = 3;
  SideBySide shapes(n, n, 1.0);
  MeshPtr a = Build(shapes._A);
  MeshPtr b = Build(shapes._B);
  const Counts before = {a->GetNbVertices() + b->GetNbVertices(), a->GetNbEdges() + b->GetNbEdges(),
                         a->GetNbFaces() + b->GetNbFaces()};
  QorTavBasicJoinMeshesOperator join;
  join.SetInsertVerticesMode();
  join.SetSharpnessOnJonctions();
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, JoinTwoMeshes(a.get(), b.get(), shapes._Chain1, shapes._Chain2, join));
  const Counts after = CountsOf(a.get());
  EXPECT_EQ(before._V + n + 1, after._V);
  EXPECT_EQ(before._E + 2 * (n + 1) + n, after._E);
  EXPECT_EQ(before._F + 2 * n, after._F);
  ExpectSound(a.get(), 1);
  int middles = 0, sharp = 0;
  for (const QorNepVertex* vertex : Vertices(a.get())) middles += std::fabs(vertex->GetCoordinates()[0] - 0.5) < 1e-12;
  for (const QorNepEdge* edge : Edges(a.get()))
    sharp += edge->GetSecondFace() && edge->GetSharpness() == 100;
  EXPECT_EQ(n + 1, middles);
  EXPECT_EQ(n, sharp);
}

TEST(BasicJoinOpenChains, CoincidentChainsAreMergedNotBridged) {
  for (int variant = 0; variant < 4; ++variant) {
    SCOPED_TRACE(variant);
    const int n = 3;
    SideBySide shapes(n, n, 0.0);
    MeshPtr a = Build(shapes._A);
    MeshPtr b = Build(shapes._B);
    const Counts before = Sum(a.get(), b.get());
    QorTavBasicJoinMeshesOperator join;
    join.SetJustMergeWhenSymmetric();
    join.SetSharpnessOnJonctions();
    TraceCapture traces;
    const std::vector<int> chain1 = variant & 1 ? Reversed(shapes._Chain1) : shapes._Chain1;
    const std::vector<int> chain2 = variant & 2 ? Reversed(shapes._Chain2) : shapes._Chain2;
    ASSERT_EQ(QorNepDiag::Success, JoinTwoMeshes(a.get(), b.get(), chain1, chain2, join));
    const Counts after = CountsOf(a.get());
    EXPECT_EQ(before._V - (n + 1), after._V);
    EXPECT_EQ(before._E - n, after._E);
    EXPECT_EQ(before._F, after._F);
    ExpectSound(a.get(), 1);
    EXPECT_EQ(shapes._Border - 2 * n, CountBorderEdges(a.get()));
    EXPECT_EQ(0, CountCoincidentVertices(a.get(), 1e-9));
    int sharp = 0;
    for (const QorNepEdge* edge : Edges(a.get())) sharp += edge->GetSecondFace() && edge->GetSharpness() == 100;
    EXPECT_EQ(n, sharp);
  }
}

TEST(BasicJoinOpenChains, DeclinedEqualChainsAreZippedOnRequest) {
  // Facing at 30 degrees the direct join declines; with equal sides of four
  // vertices the hole is zipped edge by edge: the two inner vertices of
  // side 2 go onto those of side 1, and the three seam edges are sharp.
  SideBySide shapes(3, 3, 1.0, 30.0 * kPi / 180.0);
  MeshPtr a = Build(shapes._A);
  MeshPtr b = Build(shapes._B);
  const Counts before = Sum(a.get(), b.get());
  QorTavBasicJoinMeshesOperator join;
  join.SetJustMergeWhenSymmetric();
  join.SetSharpnessOnJonctions();
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, JoinTwoMeshes(a.get(), b.get(), shapes._Chain1, shapes._Chain2, join));
  EXPECT_NE(std::string::npos, traces.Modeler().find("INFO: Remaillage par FillMeshHoleSymetricJustMerge\n"));
  const Counts after = CountsOf(a.get());
  EXPECT_EQ(before._V - 2 - 2, after._V);
  EXPECT_EQ(before._E - 3, after._E);
  EXPECT_EQ(before._F, after._F);
  ExpectSound(a.get(), 1);
  int sharp = 0;
  for (const QorNepEdge* edge : Edges(a.get())) sharp += edge->GetSecondFace() && edge->GetSharpness() == 100;
  EXPECT_EQ(3, sharp);
  // Chain 1's inner vertices stay where they were.
  for (int j = 1; j <= 2; ++j) {
    const double expected[3] = {0.0, 1.0 * j, 0.0};
    EXPECT_LT(Distance(VertexAt(a.get(), j * 3 + 2)->GetCoordinates(), expected), 1e-12);
  }
}

TEST(BasicJoinOpenChains, OppositeFacingPartsOfOneMeshAreTurnedOverForTheBridge) {
  // In one mesh the part of boundary 2 is turned over when the facing edges
  // run the same way, so that the strip can be oriented.
  SideBySide shapes(3, 3, 1.0, 0.0, true);
  int offset = 0;
  MeshPtr mesh = Build(Together(shapes._A, shapes._B, offset));
  std::vector<int> chain2 = shapes._Chain2;
  for (int& p : chain2) p += offset;
  QorListPtrQorNepEdge edges1 = PathEdges(mesh.get(), shapes._Chain1);
  QorListPtrQorNepEdge edges2 = PathEdges(mesh.get(), chain2);
  const int faces = mesh->GetNbFaces();
  QorTavBasicJoinMeshesOperator join;
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success,
            join.SetBoundaries(mesh.get(), VertexAt(mesh.get(), shapes._Chain1.front()), edges1,
                               VertexAt(mesh.get(), shapes._Chain1.back()), VertexAt(mesh.get(), chain2.front()), edges2,
                               VertexAt(mesh.get(), chain2.back())));
  ASSERT_EQ(QorNepDiag::Success, join.Run());
  EXPECT_EQ(faces + 3, mesh->GetNbFaces());
  ExpectSound(mesh.get(), 1);
}

TEST(BasicJoinOpenChains, ResamplingSpacesTheOldBorderEvenly) {
  // Chain 1 with vertices at y = 0, 1, 5, 6 and chain 2 of two edges: after
  // the pentagonal fill, side 1 runs from corner A (0.5, 0) through (0, 1)
  // and (0, 5) to corner B (0.5, 6); its inner vertices go to a third and
  // two thirds of its length.
  Soup sa, sb;
  AddGridRows(sa, -2.0, 0.0, 2, {0.0, 1.0, 5.0, 6.0});
  AddGridRows(sb, 1.0, 3.0, 2, {0.0, 3.0, 6.0});
  MeshPtr a = Build(sa);
  MeshPtr b = Build(sb);
  QorTavBasicJoinMeshesOperator join;
  join.SetEnableVerticesResampling();
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, JoinTwoMeshes(a.get(), b.get(), {2, 5, 8, 11}, {0, 3, 6}, join));
  ExpectSound(a.get(), 1);

  const std::vector<std::array<double, 3>> side = {{0.5, 0, 0}, {0, 1, 0}, {0, 5, 0}, {0.5, 6, 0}};
  std::vector<double> at = {0.0};
  for (int k = 1; k < 4; ++k) {
    const double dx = side[k][0] - side[k - 1][0], dy = side[k][1] - side[k - 1][1];
    at.push_back(at.back() + std::sqrt(dx * dx + dy * dy));
  }
  for (int k = 1; k <= 2; ++k) {
    const double t = k * at[3] / 3.0;
    int s = 1;
    while (at[s] <= t) ++s;
    const double r = (t - at[s - 1]) / (at[s] - at[s - 1]);
    const double expected[3] = {side[s - 1][0] + r * (side[s][0] - side[s - 1][0]),
                                side[s - 1][1] + r * (side[s][1] - side[s - 1][1]), 0.0};
    const QorNepVertex* vertex = VertexAt(a.get(), k == 1 ? 5 : 8);
    EXPECT_LT(Distance(vertex->GetCoordinates(), expected), 1e-9) << "inner vertex " << k;
  }
}

TEST(BasicJoinOpenChains, MiddleRowOfAFilledHoleLiesOnTheFormerFirstChain) {
  // EvenEven 6/4 has two rungs: with the middle row they become two middle
  // vertices, each on the polyline recorded from side 1 before the border
  // vertices were pulled back; three faces become six.
  SideBySide shapes(5, 3, 1.0);
  MeshPtr a = Build(shapes._A);
  MeshPtr b = Build(shapes._B);
  const Counts before = {a->GetNbVertices() + b->GetNbVertices(), a->GetNbEdges() + b->GetNbEdges(),
                         a->GetNbFaces() + b->GetNbFaces()};
  QorTavBasicJoinMeshesOperator join;
  join.SetInsertVerticesMode();
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, JoinTwoMeshes(a.get(), b.get(), shapes._Chain1, shapes._Chain2, join));
  const int k = 2;
  const Counts after = CountsOf(a.get());
  EXPECT_EQ(before._V - 2 + k, after._V);
  EXPECT_EQ(before._E + 2 * k + (k + 1), after._E);
  EXPECT_EQ(before._F + 2 * (k + 1), after._F);
  ExpectSound(a.get(), 1);

  // The scan: corner A (0.5, 0), the chain's inner vertices (0, 3j/5), corner
  // B (0.5, 3).
  std::vector<std::array<double, 3>> scan = {{0.5, 0, 0}};
  for (int j = 1; j < 5; ++j) scan.push_back({0.0, 3.0 * j / 5, 0.0});
  scan.push_back({0.5, 3.0, 0.0});
  auto distanceToScan = [&](const double* iP) {
    double best = 1e300;
    for (std::size_t s = 1; s < scan.size(); ++s) {
      const double* p = scan[s - 1].data();
      const double* q = scan[s].data();
      const double d[3] = {q[0] - p[0], q[1] - p[1], 0.0};
      const double l2 = d[0] * d[0] + d[1] * d[1];
      double t = ((iP[0] - p[0]) * d[0] + (iP[1] - p[1]) * d[1]) / l2;
      t = std::fmax(0.0, std::fmin(1.0, t));
      const double c[3] = {p[0] + t * d[0], p[1] + t * d[1], 0.0};
      best = std::fmin(best, Distance(iP, c));
    }
    return best;
  };
  const std::vector<QorNepVertex*> vertices = Vertices(a.get());
  for (int m = 0; m < k; ++m) {
    const QorNepVertex* middle = vertices[vertices.size() - k + m];
    EXPECT_LT(distanceToScan(middle->GetCoordinates()), 1e-9);
  }
}

TEST(BasicJoinOpenChains, DirectJoinWithResamplingAndTraceBackSucceeds) {
  // After a direct join the old chains are still described each on its own,
  // so re-spacing and trace-back have something sound to read.
  for (const bool justMerge : {false, true}) {
    SCOPED_TRACE(justMerge);
    SideBySide shapes(3, 3, justMerge ? 0.0 : 1.0);
    MeshPtr a = Build(shapes._A);
    MeshPtr b = Build(shapes._B);
    QorTavBasicJoinMeshesOperator join;
    if (justMerge) join.SetJustMergeWhenSymmetric();
    join.SetEnableVerticesResampling();
    QorListPtrQorNepFace traced;
    TraceCapture traces;
    join.SetListsForTraceBack(traced);
    ASSERT_EQ(QorNepDiag::Success, JoinTwoMeshes(a.get(), b.get(), shapes._Chain1, shapes._Chain2, join));
    ExpectSound(a.get(), 1);
    // Evenly spaced chains stay where they were.
    for (int j = 0; j <= 3; ++j) {
      const double expected[3] = {0.0, 1.0 * j, 0.0};
      EXPECT_LT(Distance(VertexAt(a.get(), j * 3 + 2)->GetCoordinates(), expected), 1e-12);
    }
  }
}

// Two chains along one side of a strip of quads (z = 0, faces turning
// counter-clockwise seen from +z, so the side y = 0 runs towards +x along
// its faces): chain 1 the edge from (0, 0) to (1, 0), chain 2 the edges from
// (2, 0) to (4, 0). Paired by distance, the hole's border would meet chain 1
// running along its face and chain 2 running against its face: no face
// between them keeps one orientation. On one piece nothing can be turned
// over and the join is refused untouched; when chain 2 lies on a piece of
// its own, that piece is turned over and the hole filled.
TEST(BasicJoinOpenChains, ChainsFacingOppositeWaysOnOnePieceAreRefused) {
  // One strip of four quads: (i, j) is point j * 5 + i.
  MeshPtr mesh = MakeGrid(4, 1);
  ASSERT_TRUE(mesh);
  const Snapshot before = Snapshot::Of(mesh.get());
  QorListPtrQorNepEdge edges1 = PathEdges(mesh.get(), {0, 1});
  QorListPtrQorNepEdge edges2 = PathEdges(mesh.get(), {2, 3, 4});
  QorTavBasicJoinMeshesOperator join;
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success,
            join.SetBoundaries(mesh.get(), VertexAt(mesh.get(), 0), edges1, VertexAt(mesh.get(), 1),
                               VertexAt(mesh.get(), 2), edges2, VertexAt(mesh.get(), 4)));
  EXPECT_EQ(QorNepDiag::IncompatibleTopology, join.Run());
  EXPECT_TRUE(before == Snapshot::Of(mesh.get()));
  EXPECT_EQ("", CheckMesh(mesh.get()));
}

TEST(BasicJoinOpenChains, ChainsFacingOppositeWaysOnTwoPiecesTurnTheSecondOver) {
  // The quad [0, 1] x [0, 1] and, apart from it, the strip [2, 4] x [0, 1]
  // of two quads, both facing +z.
  MeshPtr mesh = BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},                       // 0..3
                            {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}},  // 4..9
                           {{0, 1, 2, 3}, {4, 5, 8, 7}, {5, 6, 9, 8}});
  ASSERT_TRUE(mesh);
  QorListPtrQorNepEdge edges1 = PathEdges(mesh.get(), {0, 1});
  QorListPtrQorNepEdge edges2 = PathEdges(mesh.get(), {4, 5, 6});
  QorTavBasicJoinMeshesOperator join;
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success,
            join.SetBoundaries(mesh.get(), VertexAt(mesh.get(), 0), edges1, VertexAt(mesh.get(), 1),
                               VertexAt(mesh.get(), 4), edges2, VertexAt(mesh.get(), 6)));
  ASSERT_EQ(QorNepDiag::Success, join.Run());
  // The facing ends merged ((1, 0) with (2, 0), (0, 0) with (4, 0)) close a
  // hole of three edges: one triangle on edges that are all there already.
  // V 10 - 2, E 4 + 7, F 3 + 1: one disc.
  EXPECT_EQ(8, mesh->GetNbVertices());
  EXPECT_EQ(11, mesh->GetNbEdges());
  EXPECT_EQ(4, mesh->GetNbFaces());
  ExpectSound(mesh.get(), 1);
}

TEST(BasicJoinOpenChains, ASecondRunFindsNoChainEnds) {
  SideBySide shapes(3, 3, 1.0);
  MeshPtr a = Build(shapes._A);
  MeshPtr b = Build(shapes._B);
  QorTavBasicJoinMeshesOperator join;
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, JoinTwoMeshes(a.get(), b.get(), shapes._Chain1, shapes._Chain2, join));
  const Snapshot after = Snapshot::Of(a.get());
  EXPECT_EQ(QorNepDiag::NullVertex, join.Run());
  EXPECT_TRUE(after == Snapshot::Of(a.get()));
}

}  // namespace
