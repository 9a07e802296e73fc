// Properties of the display tessellation of the multi-resolution creator,
// checked on what reaches the store: the triangles of all faces, once their
// equal points are welded, close up into a manifold of the control mesh's
// Euler characteristic whatever mix of levels the balancing leaves; each
// face's border runs exactly along the polylines of its sides; counts follow
// the point layouts; normals are unit vectors on one side and agree between
// faces; the sag tolerance bounds the distance to the limit surface.
#include "TessellationChecks.h"

#include "QorNepVisuCreator.h"
#include "QorTavMeshFunctions.h"

#include "QorTestMeshes.h"
#include "QorTestShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using qortest::MeshPtr;
using visucheck::RecordingStore;
using visucheck::Tessellation;

// ---------------------------------------------------------------------------
// Meshes

// The cube [-1, 1]^3 whose top face is flat and fixed: its four edges fully
// sharp without the smoothing flag (hard edges for the normals as well), its
// corners at weight 1. The top stays the square itself at every level while
// the five other faces round off.
MeshPtr MakeCubeWithFlatTop() {
  MeshPtr mesh = qortest::MakeCube();
  QorNepFace* top = qortest::Faces(mesh.get())[1];  // corners 4, 5, 6, 7 (z = +1)
  for (int s = 1; s <= 4; ++s) {
    SetEdgeWeight(top->GetEdge(s), -999, 0);
    top->GetVertex(s)->SetWeight(1.0);
  }
  return mesh;
}

// A torus of 8 x 6 quads with one vertex pulled out of the tube.
MeshPtr MakeBumpedTorus() {
  MeshPtr mesh = qortest::MakeTorus(8, 6);
  QorNepVertex* vertex = qortest::Vertices(mesh.get())[0];  // (4, 0, 0)
  const double pulled[3] = {4.9, 0.0, 0.0};
  vertex->SetCoordinates(pulled);
  return mesh;
}

MeshPtr MakePlainTorus() { return qortest::MakeTorus(8, 6); }

// A closed prism of n quads round the side, closed at each end by a fan of n
// triangles around an apex; faces counter-clockwise seen from outside. The
// bottom ring has radius 1 at z = 0, the top ring radius iTopRadius at
// z = iHeight; the apexes lie at z = iTopApex and z = iBottomApex.
MeshPtr MakeTriQuadPrism(int iSides, double iHeight, double iTopRadius, double iTopApex, double iBottomApex) {
  std::vector<qortest::Point> points;
  const double pi = std::acos(-1.0);
  for (int k = 0; k < iSides; ++k) points.push_back({std::cos(2 * pi * k / iSides), std::sin(2 * pi * k / iSides), 0.0});
  for (int k = 0; k < iSides; ++k)
    points.push_back({iTopRadius * std::cos(2 * pi * k / iSides), iTopRadius * std::sin(2 * pi * k / iSides), iHeight});
  points.push_back({0.0, 0.0, iTopApex});      // 2n
  points.push_back({0.1, 0.0, iBottomApex});   // 2n + 1
  std::vector<std::vector<int>> faces;
  for (int k = 0; k < iSides; ++k) {
    const int k1 = (k + 1) % iSides;
    faces.push_back({k, k1, iSides + k1, iSides + k});
  }
  for (int k = 0; k < iSides; ++k) faces.push_back({iSides + k, iSides + (k + 1) % iSides, 2 * iSides});
  for (int k = 0; k < iSides; ++k) faces.push_back({(k + 1) % iSides, k, 2 * iSides + 1});
  return qortest::BuildMesh(points, faces);
}
// Domed ends: the triangles bend more than the side quads.
MeshPtr MakeHexPrism() { return MakeTriQuadPrism(6, 1.5, 1.2, 2.1, -0.5); }
// The same with one bottom vertex pulled out sideways: the quads beside it
// go finer than the triangles next to them.
MeshPtr MakePulledHexPrism() {
  MeshPtr mesh = MakeHexPrism();
  const double pulled[3] = {1.8, 0.0, 0.75};
  qortest::Vertices(mesh.get())[0]->SetCoordinates(pulled);
  return mesh;
}
// A flat drum of 8 low quads between two flat fans: the fans stay coarse
// while the rim bends.
MeshPtr MakeFlatDrum() { return MakeTriQuadPrism(8, 0.3, 1.0, 0.3, 0.0); }
// The hexagonal prism whose top rim is a fully sharp crease set by the
// library's edge-weight helper with a positive weight, which keeps the
// smoothing flag on the edges.
MeshPtr MakeHexPrismWithSmoothedCrease() {
  MeshPtr mesh = MakeHexPrism();
  const std::vector<QorNepFace*> faces = qortest::Faces(mesh.get());
  for (int k = 6; k < 12; ++k) SetEdgeWeight(faces[static_cast<std::size_t>(k)]->GetEdge(1), 999, 0);
  return mesh;
}

// The octahedron with one apex pulled up: eight triangles only.
MeshPtr MakeTallOctahedron() {
  const std::vector<qortest::Point> points = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 2.5}, {0, 0, -1}};
  const std::vector<std::vector<int>> faces = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4},
                                               {1, 0, 5}, {2, 1, 5}, {3, 2, 5}, {0, 3, 5}};
  return qortest::BuildMesh(points, faces);
}

MeshPtr MakeEightSidedCylinder() { return qortest::MakeCylinder(8); }

// A flat 6 x 6 grid whose middle vertex is raised by one unit: far from it
// the surface stays in the plane, close to it it bulges.
MeshPtr MakeRaisedGrid() {
  MeshPtr mesh = qortest::MakeGrid(6, 6);
  const double raised[3] = {3.0, 3.0, 1.0};
  qortest::Vertices(mesh.get())[3 * 7 + 3]->SetCoordinates(raised);
  return mesh;
}

// The torus with a bump carried by a detail of level 3 inside face 11 (away
// from the seams), a quarter of the way in from its first corner.
MeshPtr MakeTorusWithDetail() {
  MeshPtr mesh = qortest::MakeTorus(8, 6);
  QorNepFace* face = qortest::Faces(mesh.get())[10];
  const double detail[3] = {0.0, 0.0, 0.4};
  face->SetDetail(2, 2, 3, detail, 0);
  return mesh;
}
// The same face with a stronger detail of level 3 next to its first corner,
// which bends the surface around that vertex.
MeshPtr MakeTorusWithCornerDetail() {
  MeshPtr mesh = qortest::MakeTorus(8, 6);
  QorNepFace* face = qortest::Faces(mesh.get())[10];
  const double detail[3] = {0.0, 0.0, 1.0};
  face->SetDetail(1, 1, 3, detail, 0);
  return mesh;
}

// ---------------------------------------------------------------------------
// Runs

using visucheck::Mode;

struct Case {
  const char* name;
  MeshPtr (*build)();
  Mode mode;
  double value;  // the level (uniform), the sag tolerance or the cone angle in degrees
  unsigned char maskPt;
};
// Named in test listings rather than dumped as bytes.
void PrintTo(const Case& iCase, std::ostream* oOut) { *oOut << iCase.name; }

struct Outcome {
  MeshPtr mesh;
  std::unique_ptr<RecordingStore> store = std::make_unique<RecordingStore>();
  int result = -1;
  Tessellation tess;
  std::vector<int> levels;
  int euler = 0;
};

// The weld tolerance for positions taken from the limit surface: the same
// limit point reached from two faces goes through different masks, and the
// two doubles may round to neighbouring floats. Eight float steps of the
// largest coordinate cover that; the runs check that distinct points stay
// many times farther apart (SmallestGap).
double LimitWeldTolerance(const RecordingStore& iStore) {
  double largest = 1.0;
  for (const visucheck::StoredFace& face : iStore.faces)
    for (float x : face.points) largest = std::max(largest, static_cast<double>(std::fabs(x)));
  return 8.0 * std::ldexp(largest, -23);
}

std::unique_ptr<Outcome> RunCase(MeshPtr (*iBuild)(), Mode iMode, double iValue, unsigned char iMaskPt) {
  auto out = std::make_unique<Outcome>();
  out->mesh = iBuild();
  if (!out->mesh) return out;
  out->euler = qortest::EulerCharacteristic(out->mesh.get());
  out->result = visucheck::RunMultiRes(out->mesh.get(), iMode, iValue, iMaskPt, *out->store);
  if (out->result < 0) return out;
  out->tess = visucheck::Weld(*out->store, iMaskPt ? LimitWeldTolerance(*out->store) : 0.0);
  out->levels = visucheck::DeriveLevels(*out->store, out->tess);
  return out;
}

std::unique_ptr<Outcome> RunCase(const Case& iCase) { return RunCase(iCase.build, iCase.mode, iCase.value, iCase.maskPt); }

std::string LevelSummary(const Outcome& iRun) {
  std::vector<int> histogram;
  for (int level : iRun.levels) {
    if (level < 0) continue;
    if (static_cast<int>(histogram.size()) <= level) histogram.resize(static_cast<std::size_t>(level) + 1, 0);
    ++histogram[static_cast<std::size_t>(level)];
  }
  std::string text = "faces by level:";
  for (std::size_t l = 0; l < histogram.size(); ++l) text += " " + std::to_string(histogram[l]);
  const std::vector<int> jumps = visucheck::LevelJumps(iRun.mesh.get(), iRun.levels);
  text += "; inner edges by level jump:";
  for (int count : jumps) text += " " + std::to_string(count);
  return text;
}

// ---------------------------------------------------------------------------
// Uniform levels: every face at the same level, the baseline of the layouts

struct UniformCase {
  const char* name;
  MeshPtr (*build)();
  int level;
  unsigned char maskPt;
};
void PrintTo(const UniformCase& iCase, std::ostream* oOut) { *oOut << iCase.name << " level " << iCase.level; }

std::vector<UniformCase> UniformCases() {
  const std::pair<const char*, MeshPtr (*)()> meshes[] = {{"Cube", [] { return qortest::MakeCube(); }},
                                                          {"Torus", MakePlainTorus},
                                                          {"HexPrism", MakeHexPrism},
                                                          {"Octahedron", MakeTallOctahedron},
                                                          {"RaisedGrid", MakeRaisedGrid}};
  std::vector<UniformCase> out;
  for (const auto& mesh : meshes)
    for (int level = 0; level <= 4; ++level) out.push_back({mesh.first, mesh.second, level, 0});
  // Positions on the limit surface, for a quad mesh and a mixed one.
  for (int level = 0; level <= 4; ++level) {
    out.push_back({"TorusLimitPoints", MakePlainTorus, level, 1});
    out.push_back({"HexPrismLimitPoints", MakeHexPrism, level, 1});
  }
  return out;
}

class UniformTessellation : public ::testing::TestWithParam<UniformCase> {};

TEST_P(UniformTessellation, EveryFaceIsAGridOfItsLevelAndTheGridsCloseUp) {
  const UniformCase& c = GetParam();
  std::unique_ptr<Outcome> run = RunCase(c.build, Mode::Uniform, c.level, c.maskPt);
  ASSERT_TRUE(run->mesh);
  ASSERT_EQ(0, run->result);
  for (int level : run->levels) ASSERT_EQ(c.level, level) << LevelSummary(*run);
  EXPECT_EQ("", visucheck::CheckCounts(*run->store, run->mesh.get(), run->tess));
  EXPECT_EQ("", visucheck::CheckLayout(*run->store, run->mesh.get(), run->tess, run->levels));
  EXPECT_EQ("", visucheck::CheckManifold(*run->store, run->tess, run->euler));
  EXPECT_EQ("", visucheck::CheckFaceBoundaries(*run->store, run->tess));
  EXPECT_EQ("", visucheck::CheckOrientation(*run->store, run->tess));
}

// V - E + F of the welded grids, counted by hand for the cube: at level L a
// face holds (2^L + 1)^2 points, 2 * 4^L triangles; shared points and edges
// are counted once, so V = 6 * 4^L + 2 and E = 3F / 2 = 18 * 4^L.
TEST(UniformTessellationCounts, CubeGridsWeldToTheHandCountedCells) {
  for (int level = 0; level <= 4; ++level) {
    SCOPED_TRACE(level);
    std::unique_ptr<Outcome> run = RunCase([] { return qortest::MakeCube(); }, Mode::Uniform, level, 0);
    ASSERT_EQ(0, run->result);
    visucheck::TopologyReport report;
    EXPECT_EQ("", visucheck::CheckManifold(*run->store, run->tess, 2, &report));
    const int cells = 1 << (2 * level);
    EXPECT_EQ(6 * cells + 2, report.nbVertices);
    EXPECT_EQ(18 * cells, report.nbEdges);
    EXPECT_EQ(12 * cells, report.nbTriangles);
  }
}

TEST_P(UniformTessellation, NormalsAreUnitOnTheSideOfNormalFaceAndAgreeBetweenFaces) {
  const UniformCase& c = GetParam();
  std::unique_ptr<Outcome> run = RunCase(c.build, Mode::Uniform, c.level, c.maskPt);
  ASSERT_EQ(0, run->result);
  EXPECT_EQ("", visucheck::CheckUnitNormals(*run->store));
  EXPECT_EQ("", visucheck::Describe(visucheck::CheckNormalSide(*run->store, run->tess, run->mesh.get())));
  int compared = 0;
  EXPECT_EQ("", visucheck::CheckNormalContinuity(*run->store, run->tess, run->levels, 1e-4, &compared));
  EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(MeshesAndLevels, UniformTessellation, ::testing::ValuesIn(UniformCases()),
                         [](const ::testing::TestParamInfo<UniformCase>& iInfo) {
                           return std::string(iInfo.param.name) + "Level" + std::to_string(iInfo.param.level);
                         });

// ---------------------------------------------------------------------------
// Mixed levels

const Case kMixedCases[] = {
    {"FlatTopCubeSag", MakeCubeWithFlatTop, Mode::Sag, 0.01, 0},
    {"FlatTopCubeFineSag", MakeCubeWithFlatTop, Mode::Sag, 0.0005, 0},
    {"FlatTopCubeSagLimitPoints", MakeCubeWithFlatTop, Mode::Sag, 0.002, 1},
    {"FlatTopCubeCone", MakeCubeWithFlatTop, Mode::Cone, 20.0, 0},
    {"BumpedTorusSag", MakeBumpedTorus, Mode::Sag, 0.01, 0},
    {"BumpedTorusSagLimitPoints", MakeBumpedTorus, Mode::Sag, 0.02, 1},
    {"BumpedTorusCone", MakeBumpedTorus, Mode::Cone, 6.0, 0},
    {"RaisedGridSag", MakeRaisedGrid, Mode::Sag, 0.002, 0},
    {"RaisedGridSagLimitPoints", MakeRaisedGrid, Mode::Sag, 0.0005, 1},
    {"HexPrismSag", MakeHexPrism, Mode::Sag, 0.01, 0},
    {"PulledHexPrismSag", MakePulledHexPrism, Mode::Sag, 0.01, 0},
    {"PulledHexPrismCone", MakePulledHexPrism, Mode::Cone, 40.0, 0},
    {"PulledHexPrismConeLimitPoints", MakePulledHexPrism, Mode::Cone, 20.0, 1},
    {"FlatDrumCone", MakeFlatDrum, Mode::Cone, 20.0, 0},
    {"FlatDrumConeLimitPoints", MakeFlatDrum, Mode::Cone, 40.0, 1},
    {"OctahedronCoarseSag", MakeTallOctahedron, Mode::Sag, 1.0, 0},
    {"OctahedronSag", MakeTallOctahedron, Mode::Sag, 0.01, 0},
    {"OctahedronCone", MakeTallOctahedron, Mode::Cone, 10.0, 0},
    {"OctahedronWideCone", MakeTallOctahedron, Mode::Cone, 60.0, 0},
    {"CylinderSag", MakeEightSidedCylinder, Mode::Sag, 0.002, 0},
    {"CylinderCone", MakeEightSidedCylinder, Mode::Cone, 5.0, 0},
    {"TorusCone5", MakePlainTorus, Mode::Cone, 5.0, 0},
    {"TorusCone40", MakePlainTorus, Mode::Cone, 40.0, 0},
    {"TorusDetailSag", MakeTorusWithDetail, Mode::Sag, 0.02, 0},
    {"TorusCornerDetailCone", MakeTorusWithCornerDetail, Mode::Cone, 10.0, 0},
};

class MixedTessellation : public ::testing::TestWithParam<Case> {};

TEST_P(MixedTessellation, StoresEveryFaceAndEdgeOnceWithTheLayoutCounts) {
  std::unique_ptr<Outcome> run = RunCase(GetParam());
  ASSERT_TRUE(run->mesh);
  ASSERT_EQ(0, run->result);
  SCOPED_TRACE(LevelSummary(*run));
  EXPECT_EQ("", visucheck::CheckCounts(*run->store, run->mesh.get(), run->tess));
  EXPECT_EQ("", visucheck::CheckLayout(*run->store, run->mesh.get(), run->tess, run->levels));
}

TEST_P(MixedTessellation, WeldsIntoAManifoldOfTheMeshsEulerCharacteristic) {
  std::unique_ptr<Outcome> run = RunCase(GetParam());
  ASSERT_EQ(0, run->result);
  SCOPED_TRACE(LevelSummary(*run));
  EXPECT_EQ("", visucheck::CheckManifold(*run->store, run->tess, run->euler));
  if (GetParam().maskPt) {
    // The weld merged only rounding differences: distinct points stay far
    // more than the tolerance apart.
    const double tolerance = LimitWeldTolerance(*run->store);
    EXPECT_GE(visucheck::SmallestGap(run->tess.positions, 1000.0 * tolerance), 1000.0 * tolerance);
  }
}

TEST_P(MixedTessellation, EachFaceBorderRunsAlongThePolylinesOfItsSides) {
  std::unique_ptr<Outcome> run = RunCase(GetParam());
  ASSERT_EQ(0, run->result);
  SCOPED_TRACE(LevelSummary(*run));
  int segments = 0;
  EXPECT_EQ("", visucheck::CheckFaceBoundaries(*run->store, run->tess, &segments));
  EXPECT_GT(segments, 0);
}

TEST_P(MixedTessellation, TrianglesTurnOneWay) {
  std::unique_ptr<Outcome> run = RunCase(GetParam());
  ASSERT_EQ(0, run->result);
  SCOPED_TRACE(LevelSummary(*run));
  EXPECT_EQ("", visucheck::CheckOrientation(*run->store, run->tess));
}

TEST_P(MixedTessellation, NormalsAreUnitOnTheSideOfNormalFace) {
  std::unique_ptr<Outcome> run = RunCase(GetParam());
  ASSERT_EQ(0, run->result);
  SCOPED_TRACE(LevelSummary(*run));
  EXPECT_EQ("", visucheck::CheckUnitNormals(*run->store));
  EXPECT_EQ("", visucheck::Describe(visucheck::CheckNormalSide(*run->store, run->tess, run->mesh.get())));
}

TEST_P(MixedTessellation, NormalsAgreeBetweenFacesOfOneLevel) {
  std::unique_ptr<Outcome> run = RunCase(GetParam());
  ASSERT_EQ(0, run->result);
  SCOPED_TRACE(LevelSummary(*run));
  EXPECT_EQ("", visucheck::CheckNormalContinuity(*run->store, run->tess, run->levels, 1e-4));
}

INSTANTIATE_TEST_SUITE_P(Meshes, MixedTessellation, ::testing::ValuesIn(kMixedCases),
                         [](const ::testing::TestParamInfo<Case>& iInfo) { return std::string(iInfo.param.name); });

// The table above really mixes levels: every case leaves more than one
// level, and over the table neighbours differ by one and by two, on quads
// and on triangles, drawn with one fan (levels 0 and 1) and with fans and
// strips (level 2 and above), and normals are compared across transitions.
TEST(MixedTessellationCoverage, CasesMixLevelsWithJumpsOfOneAndTwo) {
  int jumpsOfOne = 0, jumpsOfTwo = 0, triangleTransitions = 0, quadTransitions = 0, fanOnlyFaces = 0,
      deepTransitions = 0, normalsAcrossTransitions = 0, fanOnlyTriangles = 0, deepTriangles = 0;
  for (const Case& c : kMixedCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Outcome> run = RunCase(c);
    ASSERT_EQ(0, run->result);
    const std::vector<int> jumps = visucheck::LevelJumps(run->mesh.get(), run->levels);
    EXPECT_GT(jumps.size(), 1u) << LevelSummary(*run);
    if (jumps.size() > 1) jumpsOfOne += jumps[1];
    if (jumps.size() > 2) jumpsOfTwo += jumps[2];
    EXPECT_LE(jumps.size(), 3u) << LevelSummary(*run);
    for (std::size_t f = 0; f < run->store->faces.size(); ++f) {
      const visucheck::StoredFace& face = run->store->faces[f];
      if (!face.nbFans) continue;
      (face.nbEdges == 4 ? quadTransitions : triangleTransitions)++;
      (face.nbStrips ? deepTransitions : fanOnlyFaces)++;
      if (face.nbEdges == 3) (face.nbStrips ? deepTriangles : fanOnlyTriangles)++;
    }
    int across = 0;
    visucheck::CheckNormalContinuity(*run->store, run->tess, run->levels, 1e-4, nullptr, &across);
    normalsAcrossTransitions += across;
  }
  EXPECT_GT(jumpsOfOne, 0);
  EXPECT_GT(jumpsOfTwo, 0);
  EXPECT_GT(quadTransitions, 0);
  EXPECT_GT(triangleTransitions, 0);
  EXPECT_GT(fanOnlyFaces, 0);
  EXPECT_GT(deepTransitions, 0);
  EXPECT_GT(fanOnlyTriangles, 0);
  EXPECT_GT(deepTriangles, 0);
  EXPECT_GT(normalsAcrossTransitions, 0);
}

// A detail inside one face of a smooth torus bends the surface there: in sag
// mode that face alone goes finer than without it (the plain torus keeps
// one level everywhere at this tolerance), two levels above its neighbours,
// which meet it with transitions that leave no crack.
TEST(MixedTessellationDetail, DetailRaisesItsFaceAndItsNeighboursMeetIt) {
  std::unique_ptr<Outcome> plain = RunCase(MakePlainTorus, Mode::Sag, 0.02, 0);
  std::unique_ptr<Outcome> bumped = RunCase(MakeTorusWithDetail, Mode::Sag, 0.02, 0);
  ASSERT_EQ(0, plain->result);
  ASSERT_EQ(0, bumped->result);
  SCOPED_TRACE(LevelSummary(*bumped));
  const std::size_t face = 10;  // 0-based position of the face carrying the detail
  for (std::size_t f = 0; f < bumped->levels.size(); ++f) {
    if (f != face) {
      EXPECT_LT(bumped->levels[f], bumped->levels[face]) << "face " << f + 1;
    }
    EXPECT_EQ(plain->levels[0], plain->levels[f]);
  }
  EXPECT_GT(bumped->levels[face], plain->levels[face]);
  EXPECT_EQ(1, bumped->store->faces[face].hasDetails);
  EXPECT_EQ(0, bumped->store->faces[face].nbFans);
  const visucheck::MeshFaces mesh = visucheck::NumberFaces(bumped->mesh.get());
  for (int other : mesh.across[face]) {
    const std::size_t o = static_cast<std::size_t>(other - 1);
    EXPECT_EQ(bumped->levels[face] - 2, bumped->levels[o]) << "face " << other;
    EXPECT_GT(bumped->store->faces[o].nbFans, 0) << "face " << other;
  }
  EXPECT_EQ("", visucheck::CheckFaceBoundaries(*bumped->store, bumped->tess));
  EXPECT_EQ("", visucheck::CheckManifold(*bumped->store, bumped->tess, 0));
  EXPECT_EQ("", visucheck::CheckLayout(*bumped->store, bumped->mesh.get(), bumped->tess, bumped->levels));
}

// A fully sharp crease whose edges keep the smoothing flag (what the
// library's edge-weight helper sets for a positive weight) still bounds the
// faces' sectors for the display: the cone-normal tessellation of such a
// mesh succeeds and closes up like any other.
TEST(MixedTessellationSharpCrease, ConeModeTessellatesACreaseThatKeepsTheSmoothingFlag) {
  std::unique_ptr<Outcome> run = RunCase(MakeHexPrismWithSmoothedCrease, Mode::Cone, 20.0, 0);
  ASSERT_TRUE(run->mesh);
  ASSERT_EQ(0, run->result);
  EXPECT_EQ("", visucheck::CheckManifold(*run->store, run->tess, run->euler));
  EXPECT_EQ("", visucheck::CheckFaceBoundaries(*run->store, run->tess));
  EXPECT_EQ("", visucheck::CheckUnitNormals(*run->store));
}

// ---------------------------------------------------------------------------
// Sag tolerance

struct SagCase {
  const char* name;
  MeshPtr (*build)();
  double tolerance;
  unsigned char maskPt;
};
void PrintTo(const SagCase& iCase, std::ostream* oOut) { *oOut << iCase.name; }

const SagCase kSagCases[] = {
    {"TorusLimitPoints", MakePlainTorus, 0.02, 1},
    {"TorusLimitPointsFine", MakePlainTorus, 0.005, 1},
    {"TorusLevelPoints", MakePlainTorus, 0.02, 0},
    {"TorusLevelPointsFine", MakePlainTorus, 0.005, 0},
    {"BumpedTorusLimitPoints", MakeBumpedTorus, 0.01, 1},
    {"BumpedTorusLevelPoints", MakeBumpedTorus, 0.02, 0},
    {"PulledHexPrismLimitPoints", MakePulledHexPrism, 0.03, 1},
    {"PulledHexPrismLevelPoints", MakePulledHexPrism, 0.03, 0},
    {"OctahedronLimitPoints", MakeTallOctahedron, 0.05, 1},
    {"OctahedronLevelPoints", MakeTallOctahedron, 0.05, 0},
    {"RaisedGridLimitPoints", MakeRaisedGrid, 0.005, 1},
    {"RaisedGridLevelPoints", MakeRaisedGrid, 0.005, 0},
    {"FlatTopCubeLimitPoints", MakeCubeWithFlatTop, 0.01, 1},
    {"FlatTopCubeLevelPoints", MakeCubeWithFlatTop, 0.01, 0},
};

class SagTessellation : public ::testing::TestWithParam<SagCase> {};

// Both one-sided distances between each face's triangles and its limit
// surface stay within the tolerance asked. The measure itself carries the
// chord error of the sampling grid, two levels finer than the face: a
// sixteenth of the face's own, allowed for by 10 percent.
TEST_P(SagTessellation, TrianglesStayWithinTheToleranceOfTheLimitSurface) {
  const SagCase& c = GetParam();
  std::unique_ptr<Outcome> run = RunCase(c.build, Mode::Sag, c.tolerance, c.maskPt);
  ASSERT_EQ(0, run->result);
  SCOPED_TRACE(LevelSummary(*run));
  const visucheck::SagMeasure sag = visucheck::MeasureSag(*run->store, run->mesh.get(), run->levels);
  ASSERT_EQ(0, sag.failedFaces);
  EXPECT_LE(sag.surfaceToTessellation, 1.1 * c.tolerance) << "worst face " << sag.worstFace;
  EXPECT_LE(sag.tessellationToSurface, 1.1 * c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Meshes, SagTessellation, ::testing::ValuesIn(kSagCases),
                         [](const ::testing::TestParamInfo<SagCase>& iInfo) { return std::string(iInfo.param.name); });

// Tightening the tolerance (or narrowing the cone) never makes a face
// coarser: levels per face are monotone in the tolerance.
TEST(SagTessellationMonotony, TighterToleranceNeverGivesACoarserFace) {
  struct Sweep {
    const char* name;
    MeshPtr (*build)();
    Mode mode;
    std::vector<double> values;  // loosest first
  };
  const Sweep sweeps[] = {
      {"BumpedTorusSag", MakeBumpedTorus, Mode::Sag, {0.2, 0.1, 0.05, 0.02, 0.01, 0.005, 0.002}},
      {"FlatTopCubeSag", MakeCubeWithFlatTop, Mode::Sag, {0.1, 0.03, 0.01, 0.003, 0.001}},
      {"RaisedGridSag", MakeRaisedGrid, Mode::Sag, {0.1, 0.03, 0.01, 0.003, 0.001}},
      {"PulledHexPrismSag", MakePulledHexPrism, Mode::Sag, {0.1, 0.03, 0.01, 0.003}},
      {"OctahedronCone", MakeTallOctahedron, Mode::Cone, {60, 40, 20, 10, 5, 2.5}},
      {"PulledHexPrismCone", MakePulledHexPrism, Mode::Cone, {40, 20, 10, 5}},
      {"TorusCone", MakePlainTorus, Mode::Cone, {40, 20, 10, 5, 2.5}},
  };
  for (const Sweep& sweep : sweeps) {
    SCOPED_TRACE(sweep.name);
    std::vector<int> previous;
    for (double value : sweep.values) {
      SCOPED_TRACE(value);
      std::unique_ptr<Outcome> run = RunCase(sweep.build, sweep.mode, value, 0);
      ASSERT_EQ(0, run->result);
      for (int level : run->levels) ASSERT_GE(level, 0);
      if (!previous.empty()) {
        ASSERT_EQ(previous.size(), run->levels.size());
        for (std::size_t f = 0; f < previous.size(); ++f) EXPECT_GE(run->levels[f], previous[f]) << "face " << f + 1;
      }
      previous = run->levels;
    }
  }
}

}  // namespace
