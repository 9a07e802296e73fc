// The basic join of two closed loops: rims of tubes on two meshes or on one,
// joined directly when their counts are equal, otherwise merged where they
// coincide (or forced together at one edge) and filled in between; the two
// holes of a plate; a cap that fits a hole.
#include "BasicJoinTestSupport.h"
#include "QorNepAttributes.h"
#include "QorNepZKOIO.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace qortest;
using namespace basicjointest;

namespace {

const double kPi = std::acos(-1.0);


// The closed path through points first, first + 1, ..., first + n - 1.
std::vector<int> Ring(int iFirst, int iN, bool iReversed = false) {
  std::vector<int> path;
  for (int k = 0; k < iN; ++k) path.push_back(iFirst + (iReversed ? (iN - k) % iN : k));
  path.push_back(path.front());
  return path;
}

QorNepDiag JoinLoops(QorNepMesh* iA, const std::vector<int>& iLoop1, QorNepMesh* iB, const std::vector<int>& iLoop2,
                     QorTavBasicJoinMeshesOperator& ioJoin) {
  QorListPtrQorNepEdge loop1 = PathEdges(iA, iLoop1);
  QorListPtrQorNepEdge loop2 = PathEdges(iB, iLoop2);
  const QorNepDiag set =
      iA == iB ? ioJoin.SetBoundaries(iA, loop1, loop2) : ioJoin.SetBoundaries(iA, loop1, iB, loop2);
  if (set != QorNepDiag::Success) return set;
  return ioJoin.Run();
}

// ---------------------------------------------------------------------------
// Two tubes round z: A from z = 0 to 1 with n segments, B above it from
// z = 1 + gap with m segments; A's top rim joined to B's bottom rim.

struct TubeCase {
  const char* _Name;
  int _N, _M;
  double _Gap;
  bool _FlipB, _ReverseLoop1, _ReverseLoop2, _JustMerge;
  int _DV, _DE, _DF;  // changes of the counts of A + B
};
const TubeCase kTubeCases[] = {
    // Equal counts facing each other: one strip of n quads.
    {"bridge 8/8", 8, 8, 0.5, false, false, false, false, 0, 8, 8},
    {"bridge 8/8, loop 1 reversed", 8, 8, 0.5, false, true, false, false, 0, 8, 8},
    {"bridge 8/8, loop 2 reversed", 8, 8, 0.5, false, false, true, false, 0, 8, 8},
    {"bridge 8/8, B facing inwards", 8, 8, 0.5, true, false, false, false, 0, 8, 8},
    {"bridge 5/5", 5, 5, 0.5, false, false, false, false, 0, 5, 5},
    // Coincident rims merged edge by edge.
    {"merged 8/8", 8, 8, 0.0, false, false, false, true, -8, -8, 0},
    {"merged 8/8, B facing inwards", 8, 8, 0.0, true, false, true, true, -8, -8, 0},
    // Different counts: one pair of edges forced together (two vertex
    // merges, one edge less), then one hole of sides of n and m vertices.
    {"7/6, OddEven: 4 rungs, 5 faces", 7, 6, 0.5, false, false, false, false, -2, -1 + 4, 5},
    {"8/6, EvenEven: 4 rungs, 5 faces", 8, 6, 0.5, false, false, false, false, -2, -1 + 4, 5},
    {"9/6, OddEven: 6 rungs, 7 faces", 9, 6, 0.5, false, false, false, false, -2, -1 + 6, 7},
    {"10/6, EvenEven: 6 rungs, 7 faces", 10, 6, 0.5, false, false, false, false, -2, -1 + 6, 7},
    {"11/6, OddEven: 8 rungs, 9 faces", 11, 6, 0.5, false, false, false, false, -2, -1 + 8, 9},
    {"6/5, EvenOdd: 4 rungs, 5 faces", 6, 5, 0.5, false, false, false, false, -2, -1 + 4, 5},
    {"7/5, OddOdd: 3 rungs, 4 faces", 7, 5, 0.5, false, false, false, false, -2, -1 + 3, 4},
    {"5/8, second loop longer", 5, 8, 0.5, false, false, false, false, -2, -1 + 4, 5},
    {"8/6, B facing inwards", 8, 6, 0.5, true, false, false, false, -2, -1 + 4, 5},
};

class BasicJoinTubes : public ::testing::TestWithParam<TubeCase> {};

TEST_P(BasicJoinTubes, JoinsTheRimsOfTwoTubes) {
  const TubeCase& c = GetParam();
  Soup sa, sb;
  AddTube(sa, c._N, 1.0, {0.0, 1.0});
  AddTube(sb, c._M, 1.0, {1.0 + c._Gap, 2.0 + c._Gap}, 0.0, c._FlipB);
  MeshPtr a = Build(sa);
  MeshPtr b = Build(sb);
  const Counts before = Sum(a.get(), b.get());
  QorTavBasicJoinMeshesOperator join;
  if (c._JustMerge) join.SetJustMergeWhenSymmetric();
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success,
            JoinLoops(a.get(), Ring(c._N, c._N, c._ReverseLoop1), b.get(), Ring(0, c._M, c._ReverseLoop2), join));
  const Counts after = CountsOf(a.get());
  EXPECT_EQ(before._V + c._DV, after._V);
  EXPECT_EQ(before._E + c._DE, after._E);
  EXPECT_EQ(before._F + c._DF, after._F);
  // One open tube: A's bottom rim and B's top rim are the only border left.
  ExpectSound(a.get(), 0);
  EXPECT_EQ(c._N + c._M, CountBorderEdges(a.get()));
  EXPECT_EQ(0, CountCoincidentVertices(a.get(), 1e-9));
}

INSTANTIATE_TEST_SUITE_P(Cases, BasicJoinTubes, ::testing::ValuesIn(kTubeCases));

TEST(BasicJoinClosedLoops, TheTwoRimsOfABentTubeCloseIntoATorus) {
  // One mesh: a tube bent round z over 350 degrees; its rims face each other
  // across the 10-degree gap and are bridged by one ring of quads.
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    const int nu = 12, nv = 6;
    Soup soup;
    AddBentTube(soup, nu, nv, 3.0, 1.0, 10.0 * kPi / 180.0);
    MeshPtr mesh = Build(soup);
    const Counts before = CountsOf(mesh.get());
    QorTavBasicJoinMeshesOperator join;
    TraceCapture traces;
    ASSERT_EQ(QorNepDiag::Success, JoinLoops(mesh.get(), Ring(0, nv), mesh.get(), Ring(nu * nv, nv, reversed), join));
    const Counts after = CountsOf(mesh.get());
    EXPECT_EQ(before._V, after._V);
    EXPECT_EQ(before._E + nv, after._E);
    EXPECT_EQ(before._F + nv, after._F);
    ExpectSound(mesh.get(), 0);
    EXPECT_EQ(0, CountBorderEdges(mesh.get()));
  }
}

TEST(BasicJoinClosedLoops, TwoHolesOfAPlateAreJoinedByAHandle) {
  // A plate of 8 x 3 unit quads with a hole of one quad at (1, 1) and one of
  // two quads at (4..5, 1). No edge of one hole lies on the other: one pair
  // is forced together and the hole left, with sides of 6 and 4 vertices,
  // is filled (EvenEven: 2 rungs, 3 quads). The plate keeps its Euler
  // characteristic (-1) and only its outline stays on the border.
  Soup soup;
  AddGrid(soup, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, 8, 3);
  const int w = 9;
  std::vector<std::vector<int>> kept;
  for (const std::vector<int>& face : soup._Faces) {
    const int i = face[0] % w, j = face[0] / w;
    if (j == 1 && (i == 1 || i == 4 || i == 5)) continue;
    kept.push_back(face);
  }
  soup._Faces = kept;
  MeshPtr mesh = Build(soup);
  const Counts before = CountsOf(mesh.get());
  auto at = [&](int iI, int iJ) { return iJ * w + iI; };
  const std::vector<int> hole1 = {at(1, 1), at(2, 1), at(2, 2), at(1, 2), at(1, 1)};
  const std::vector<int> hole2 = {at(4, 1), at(5, 1), at(6, 1), at(6, 2), at(5, 2), at(4, 2), at(4, 1)};
  QorTavBasicJoinMeshesOperator join;
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, JoinLoops(mesh.get(), hole1, mesh.get(), hole2, join));
  EXPECT_NE(std::string::npos, traces.Modeler().find("RunForceMergeEdge"));
  const Counts after = CountsOf(mesh.get());
  EXPECT_EQ(before._V - 2, after._V);
  EXPECT_EQ(before._E - 1 + 2, after._E);
  EXPECT_EQ(before._F + 3, after._F);
  ExpectSound(mesh.get(), -1);
  EXPECT_EQ(2 * (8 + 3), CountBorderEdges(mesh.get()));
}

// ---------------------------------------------------------------------------
// A plate of 4 x 4 unit quads without its middle 2 x 2 (a hole of 8 edges),
// and a cap of two quads over [1, 3]^2 whose border has 6 edges: its bottom
// and top edges lie on the hole's, its left and right sides are single
// edges beside the hole's two.

struct CapCase {
  const char* _Name;
  bool _FlipCap, _ReverseHole, _Creases;
};
const CapCase kCapCases[] = {
    {"cap facing the same way", false, false, false},
    {"cap facing the other way", true, false, false},
    {"hole listed the other way", false, true, false},
    {"fully sharp inner edges beside the hole", false, false, true},
};

class BasicJoinCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(BasicJoinCap, CoincidentEdgesAreMergedAndTheRestFilled) {
  const CapCase& c = GetParam();
  Soup plate;
  AddGrid(plate, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, 4, 4);
  const int w = 5;
  std::vector<std::vector<int>> kept;
  for (const std::vector<int>& face : plate._Faces) {
    const int i = face[0] % w, j = face[0] / w;
    if ((i == 1 || i == 2) && (j == 1 || j == 2)) continue;
    kept.push_back(face);
  }
  plate._Faces = kept;
  Soup cap;
  cap._Points = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {3, 3, 0}, {2, 3, 0}, {1, 3, 0}};
  cap._Faces = {{0, 1, 4, 5}, {1, 2, 3, 4}};
  if (c._FlipCap)
    for (std::vector<int>& face : cap._Faces) face = {face[0], face[3], face[2], face[1]};
  MeshPtr a = Build(plate);
  MeshPtr b = Build(cap);
  auto at = [&](int iI, int iJ) { return iJ * w + iI; };
  if (c._Creases) {
    a->GetEdge(VertexAt(a.get(), at(0, 2)), VertexAt(a.get(), at(1, 2)))->SetSharpness(999);
    a->GetEdge(VertexAt(a.get(), at(3, 2)), VertexAt(a.get(), at(4, 2)))->SetSharpness(999);
  }
  // The plate's centre point is used by no face: the kernel's update drops
  // it, and the plate's vertices are found by position from here on.
  const QorNepVertex* side[2] = {VertexAt(a.get(), at(1, 2)), VertexAt(a.get(), at(3, 2))};
  std::vector<QorNepVertex*> holeVertices;
  const std::vector<int> holePoints = {at(1, 1), at(2, 1), at(3, 1), at(3, 2), at(3, 3), at(2, 3), at(1, 3), at(1, 2)};
  for (const int p : holePoints) holeVertices.push_back(VertexAt(a.get(), p));
  a->Update();
  const Counts before = Sum(a.get(), b.get());
  std::vector<int> hole = {at(1, 1), at(2, 1), at(3, 1), at(3, 2), at(3, 3), at(2, 3), at(1, 3), at(1, 2), at(1, 1)};
  if (c._ReverseHole) hole = std::vector<int>(hole.rbegin(), hole.rend());
  QorTavBasicJoinMeshesOperator join;
  TraceCapture traces;
  QorListPtrQorNepEdge loop1;
  for (std::size_t k = 0; k + 1 < hole.size(); ++k) {
    const std::size_t p = std::find(holePoints.begin(), holePoints.end(), hole[k]) - holePoints.begin();
    const std::size_t q = std::find(holePoints.begin(), holePoints.end(), hole[k + 1]) - holePoints.begin();
    loop1.Append(a->GetEdge(holeVertices[p], holeVertices[q]));
  }
  QorListPtrQorNepEdge loop2 = PathEdges(b.get(), {0, 1, 2, 3, 4, 5, 0});
  ASSERT_EQ(QorNepDiag::Success, join.SetBoundaries(a.get(), loop1, b.get(), loop2));
  ASSERT_EQ(QorNepDiag::Success, join.Run());
  EXPECT_NE(std::string::npos, traces.Modeler().find("Nbre d'edges confondues qui ont \xE9t\xE9 merg\xE9" "es: 4\n"));
  EXPECT_NE(std::string::npos, traces.Modeler().find("Nbre de loop d'edges libres (3 edges): 2\n"));

  // The six cap vertices are merged into the plate's, the four edges along
  // the hole's bottom and top too; the two holes of three edges at the
  // sides get a triangle each.
  const Counts after = CountsOf(a.get());
  EXPECT_EQ(before._V - 6, after._V);
  EXPECT_EQ(before._E - 4, after._E);
  EXPECT_EQ(before._F + 2, after._F);
  ExpectSound(a.get(), 1);
  EXPECT_EQ(16, CountBorderEdges(a.get()));
  EXPECT_EQ(0, CountCoincidentVertices(a.get(), 1e-9));
  // The vertex between the two plate edges of each side hole is pulled half
  // way along its one inner edge, away from the cap.
  const double left[3] = {0.5, 2.0, 0.0}, right[3] = {3.5, 2.0, 0.0};
  EXPECT_LT(Distance(side[0]->GetCoordinates(), left), 1e-12);
  EXPECT_LT(Distance(side[1]->GetCoordinates(), right), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, BasicJoinCap, ::testing::ValuesIn(kCapCases));

TEST(BasicJoinClosedLoops, LoopsOfShortEdgesMergeOnlyTheirOwnPartners) {
  // A rim of 4000 edges of length 1.6e-3 and, on top of it, a rim with every
  // fourth edge split in two. Partners lie closer than 1e-3 of the mesh's
  // size (2), but so do neighbours: only partners are merged. The 3000
  // coinciding edges are merged, the 1000 holes of three edges get a
  // triangle each.
  const int n = 4000;
  const double step = 2.0 * kPi / n;
  Soup sa, sb;
  AddTube(sa, n, 1.0, {-1.0, 0.0});
  std::vector<double> angles;
  for (int k = 0; k < n; ++k) {
    angles.push_back(k * step);
    if (k % 4 == 0) angles.push_back((k + 0.5) * step);
  }
  const int m = static_cast<int>(angles.size());
  for (const double z : {0.0, 1.0})
    for (const double a : angles) sb._Points.push_back({std::cos(a), std::sin(a), z});
  for (int k = 0; k < m; ++k) sb._Faces.push_back({k, (k + 1) % m, m + (k + 1) % m, m + k});
  MeshPtr a = Build(sa);
  MeshPtr b = Build(sb);
  const Counts before = Sum(a.get(), b.get());
  QorTavBasicJoinMeshesOperator join;
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, JoinLoops(a.get(), Ring(n, n), b.get(), Ring(0, m), join));
  const Counts after = CountsOf(a.get());
  EXPECT_EQ(before._V - n, after._V);
  EXPECT_EQ(before._E - 3 * n / 4, after._E);
  EXPECT_EQ(before._F + n / 4, after._F);
  // One open tube; the split halves are shorter than the mesh-editing
  // object's shortest edge, so only the kernel's check applies.
  const int euler = 0;
  EXPECT_EQ("", CheckMesh(a.get(), &euler));
  EXPECT_TRUE(OrientationConsistent(a.get()));
  EXPECT_EQ(n + m, CountBorderEdges(a.get()));
}

TEST(BasicJoinClosedLoops, ASideOfOneEdgeIsSplitBeforeTheHoleIsFilled) {
  // The plate of 4 x 5 quads without the 2 x 3 in its middle has a hole of
  // 10 edges over [1, 3] x [1, 4]; the cap of two quads over it has single
  // edges at its left and right. Its bottom and top edges are merged into
  // the plate's; each side hole (three plate edges, one cap edge) gets its
  // single edge split at the midpoint (the cap quad becomes three
  // triangles) and is then the pentagonal case: one diagonal, a quad and a
  // triangle.
  Soup plate;
  AddGrid(plate, {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, 4, 5);
  const int w = 5;
  std::vector<std::vector<int>> kept;
  for (const std::vector<int>& face : plate._Faces) {
    const int i = face[0] % w, j = face[0] / w;
    if ((i == 1 || i == 2) && j >= 1 && j <= 3) continue;
    kept.push_back(face);
  }
  plate._Faces = kept;
  Soup cap;
  cap._Points = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0}};
  cap._Faces = {{0, 1, 4, 5}, {1, 2, 3, 4}};
  MeshPtr a = Build(plate);
  MeshPtr b = Build(cap);
  auto at = [&](int iI, int iJ) { return iJ * w + iI; };
  QorListPtrQorNepEdge hole = PathEdges(a.get(), {at(1, 1), at(2, 1), at(3, 1), at(3, 2), at(3, 3), at(3, 4), at(2, 4),
                                                  at(1, 4), at(1, 3), at(1, 2), at(1, 1)});
  QorListPtrQorNepEdge rim = PathEdges(b.get(), {0, 1, 2, 3, 4, 5, 0});
  a->Update();  // drops the two plate points no face uses
  const Counts before = Sum(a.get(), b.get());
  QorTavBasicJoinMeshesOperator join;
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, join.SetBoundaries(a.get(), hole, b.get(), rim));
  ASSERT_EQ(QorNepDiag::Success, join.Run());
  EXPECT_NE(std::string::npos, traces.Modeler().find("--> Split d'une edge sur _LowestVertices\n"));
  const Counts after = CountsOf(a.get());
  EXPECT_EQ(before._V - 6 + 2, after._V);
  EXPECT_EQ(before._E - 4 + 2 * (3 + 1), after._E);
  EXPECT_EQ(before._F + 2 * (2 + 2), after._F);
  ExpectSound(a.get(), 1);
  EXPECT_EQ(18, CountBorderEdges(a.get()));
  int triangles = 0;
  for (const QorNepFace* face : Faces(a.get())) triangles += face->GetNbEdges() == 3;
  EXPECT_EQ(2 * (3 + 1), triangles);
}

TEST(BasicJoinClosedLoops, AMiddleRowInEveryHole) {
  // Tubes of 8 and 6 segments: the hole's EvenEven fill has 4 rungs and 5
  // faces; the middle row turns the rungs into 4 middle vertices with 8 half
  // rungs and 5 middle edges, and the 5 faces into 10.
  Soup sa, sb;
  AddTube(sa, 8, 1.0, {0.0, 1.0});
  AddTube(sb, 6, 1.0, {1.5, 2.5});
  MeshPtr a = Build(sa);
  MeshPtr b = Build(sb);
  const Counts before = Sum(a.get(), b.get());
  QorTavBasicJoinMeshesOperator join;
  join.SetInsertVerticesMode();
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, JoinLoops(a.get(), Ring(8, 8), b.get(), Ring(0, 6), join));
  const int k = 4;
  const Counts after = CountsOf(a.get());
  EXPECT_EQ(before._V - 2 + k, after._V);
  EXPECT_EQ(before._E - 1 + 2 * k + (k + 1), after._E);
  EXPECT_EQ(before._F + 2 * (k + 1), after._F);
  ExpectSound(a.get(), 0);
  EXPECT_EQ(8 + 6, CountBorderEdges(a.get()));
}

// A band of twelve faces (20 vertices, 32 edges: one piece with a border
// loop of 7 edges and one of 9), as a run of random edits left it: the two
// loops lie so that the nearest pair of their edges runs the same way. In
// one mesh the forced merge would turn the piece over to bring them against
// each other, which turns the other loop too; merged anyway, the edge would
// be run twice in one direction. The join is refused and the mesh stays
// sound.
const char kBandOfTwoLoops[] = R"(ZKO 1
maxtag 32
frame global
vertices 20
v 1 0.76305194596035342 -0.0015471556937009798 0 0
v 2 0.62642870387591987 0.36933895354691876 0.011175367363534925 0
v 3 0.23863365547707716 0.56473237224946815 0.028907749050637248 0
v 4 -0.31220246995284295 0.34536406340058234 0.045987930445932079 0
v 5 -0.19104544526386291 -0.19275983280664138 0.0326640313630438 0
v 6 0.24980559845973904 -0.83582513281843429 0.0056376925200811445 0
v 7 0.7185971191721634 -0.46707902321633721 -0.0059281734136189326 0
v 8 0.88610308742363864 -0.055077141510870377 0.56745147669052998 0
v 9 0.66954077344931284 0.53281663712194294 0.58516561799501332 0
v 10 0.054844534743909268 0.84253590775254128 0.61327332171984228 0
v 11 -0.81828908530321076 0.49481389609372062 0.64034721888135404 0
v 12 -0.62624236455071358 -0.35816949377120411 0.61922742716416246 0
v 13 0.072553248041894891 -1.3774961272372921 0.5763878166499492 0
v 14 0.81563747696309463 -0.79299447476509421 0.55805469373832195 0
v 22 0.81431032690127247 -0.86816735135726464 0.55687797240259762 0
v 23 0.19812408206880572 0.0020983948044306366 0.59418725645465154 0
v 24 -0.022846342128825303 0.075378969347460634 0.60367046116521439 0
v 25 0.014962655196727681 -0.056483516653734078 0.60010099375575621 0
v 26 -0.0015842169468942568 -0.066645112822126928 0.60055579732095254 0
v 27 0.042208155268095071 -0.36674301069530152 0.59401704590527893 0
edges 32
e 1 2 999 1 1
e 2 3 999 1 2
e 3 4 0 1 3
e 4 5 0 1 4
e 5 6 0 1 5
e 6 7 100 0 6
e 7 1 0 1 7
e 9 8 999 1 1
e 10 9 999 1 2
e 11 10 0 1 3
e 12 11 0 1 4
e 13 12 0 1 5
e 14 13 100 0 6
e 8 14 0 1 7
e 8 1 100 0 1
e 2 9 100 1 1
e 3 10 100 0 2
e 4 11 999 1 3
e 5 12 0 1 4
e 6 13 0 1 5
e 7 14 0 1 6
e 13 15 0 1 8
e 16 12 0 1 8
e 17 11 0 1 9
e 18 10 100 0 10
e 19 9 100 1 11
e 20 8 100 0 12
e 15 16 0 1 8
e 16 17 0 1 9
e 17 18 0 1 10
e 18 19 0 1 11
e 19 20 0 1 12
faces 12
f 15 4 15 1 16 8
f 16 4 16 2 17 9
f 17 4 17 3 18 10
f 18 4 18 4 19 11
f 19 4 19 5 20 12
f 20 4 20 6 21 13
f 21 4 21 7 15 14
f 28 4 12 22 28 23
f 29 4 11 23 29 24
f 30 4 10 24 30 25
f 31 4 9 25 31 26
f 32 4 8 26 32 27
details 0
cuts 0
end
)";

TEST(BasicJoinClosedLoops, LoopsOfOnePieceFacingTheSameWayAreNotForcedTogether) {
  QorNepMesh* read = nullptr;
  ASSERT_EQ(QorNepDiag::Success, QorNepZKOIO::UnStreamText(kBandOfTwoLoops, sizeof(kBandOfTwoLoops) - 1, read));
  MeshPtr mesh(read);
  std::vector<std::vector<QorNepEdge*>> loops;
  for (QorNepEdge* edge : Edges(mesh.get())) {
    if (edge->GetSecondFace()) continue;
    bool known = false;
    for (const std::vector<QorNepEdge*>& loop : loops) known = known || std::count(loop.begin(), loop.end(), edge);
    if (known) continue;
    std::vector<QorNepEdge*> loop{edge};
    QorNepVertex* at = edge->GetEndVertex();
    for (QorNepEdge* current = edge;;) {
      QorNepEdge* next = nullptr;
      for (QorNepEdge* e : Edges(mesh.get()))
        if (e != current && !e->GetSecondFace() && (e->GetStartVertex() == at || e->GetEndVertex() == at)) next = e;
      if (!next || next == edge) break;
      loop.push_back(next);
      at = next->GetOtherVertex(at);
      current = next;
    }
    loops.push_back(loop);
  }
  ASSERT_EQ(2u, loops.size());
  QorListPtrQorNepEdge loop1, loop2;
  for (QorNepEdge* e : loops[0]) loop1.Append(e);
  for (QorNepEdge* e : loops[1]) loop2.Append(e);
  QorTavBasicJoinMeshesOperator join;
  TraceCapture traces;
  ASSERT_EQ(QorNepDiag::Success, join.SetBoundaries(mesh.get(), loop1, loop2));
  EXPECT_EQ(QorNepDiag::IncompatibleTopology, join.Run());
  EXPECT_EQ(QorNepDiag::Success, mesh->Verification());
  EXPECT_TRUE(OrientationConsistent(mesh.get()));
}

TEST(BasicJoinClosedLoops, APieceLeftApartIsReportedUnlessIgnored) {
  // One mesh: two tubes to join, and a third one apart from them.
  for (const bool ignore : {false, true}) {
    SCOPED_TRACE(ignore);
    Soup soup;
    AddTube(soup, 6, 1.0, {0.0, 1.0});
    AddTube(soup, 6, 1.0, {1.5, 2.5});
    const int apart = AddTube(soup, 4, 1.0, {10.0, 11.0});
    (void)apart;
    MeshPtr mesh = Build(soup);
    QorTavBasicJoinMeshesOperator join;
    if (ignore) join.SetIgnoreInvalidConnexityError();
    TraceCapture traces;
    const QorNepDiag diag = JoinLoops(mesh.get(), Ring(6, 6), mesh.get(), Ring(12, 6), join);
    EXPECT_EQ(ignore ? QorNepDiag::Success : QorNepDiag::NotConnected, diag);
    EXPECT_EQ(diag, join.GetDiag());
    if (!ignore) {
      EXPECT_NE(std::string::npos, traces.Modeler().find("@@@ Erreur pendant la v\xE9rification du mesh: "));
    }
  }
}

TEST(BasicJoinClosedLoops, TraceBackAttributesFollowTheCopy) {
  // Attributes hung for this operator on cells of the second mesh are hung
  // on their copies; others (another key) are not.
  struct Mark : QorNepAttributes {
    using QorNepAttributes::QorNepAttributes;
  };
  Soup sa, sb;
  AddTube(sa, 6, 1.0, {0.0, 1.0});
  AddTube(sb, 6, 1.0, {1.5, 2.5});
  MeshPtr a = Build(sa);
  MeshPtr b = Build(sb);
  QorTavBasicJoinMeshesOperator join;
  QorNepAttributesId* id = new QorNepAttributesId("QorNepCellAttribute_BJoinMesh");
  Mark* ours = new Mark(id, &join);
  Mark* other = new Mark(id, nullptr);
  QorNepFace* face = Faces(b.get())[2];
  QorNepVertex* vertex = Vertices(b.get())[7];
  face->AddAttribute(ours);
  vertex->AddAttribute(ours);
  Faces(b.get())[3]->AddAttribute(other);
  const double* p = vertex->GetCoordinates();
  const double where[3] = {p[0], p[1], p[2]};
  QorListPtrQorNepFace traced;
  {
    TraceCapture traces;
    join.SetListsForTraceBack(traced);
    EXPECT_EQ("--> Activation du suivi de cellules\n", traces.Modeler());
    ASSERT_EQ(QorNepDiag::Success, JoinLoops(a.get(), Ring(6, 6), b.get(), Ring(0, 6), join));
  }
  int facesWith = 0, verticesWith = 0, withOther = 0;
  for (const QorNepFace* f : Faces(a.get())) {
    facesWith += f->GetAttribute(id, &join) == ours;
    withOther += f->GetAttribute(id, nullptr) != nullptr;
  }
  for (const QorNepVertex* v : Vertices(a.get()))
    if (v->GetAttribute(id, &join) == ours) {
      ++verticesWith;
      EXPECT_LT(Distance(v->GetCoordinates(), where), 1e-12);
    }
  EXPECT_EQ(1, facesWith);
  EXPECT_EQ(1, verticesWith);
  EXPECT_EQ(0, withOther);
  id->Release();
}

}  // namespace
