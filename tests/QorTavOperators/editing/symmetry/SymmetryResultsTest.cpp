// What the symmetry operator makes of meshes that lie on one side of the
// plane, straddle it, have vertices on it or faces crossing it at a vertex or
// along an edge, open and closed, at the versioning levels around each of
// its three version constants. Every result is checked against the
// mathematics: mirror symmetry about the plane computed in the test, the
// counts of cells that the cut and the mirror imply, the Euler
// characteristic, the kernel's own verification (which also refuses an edge
// run twice the same way, that is an inconsistent orientation), and the
// input left bit for bit as it was.
#include "QorMathPlane.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepMesh.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavSymmetryOperator.h"
#include "QorTestEditors.h"
#include "QorTestJournal.h"
#include "QorTestMeshes.h"
#include "QorTestMirror.h"
#include "QorTestShapes.h"
#include "QorTestTraces.h"
#include "QorWekVersionLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace qortest;

namespace {

struct Outcome {
  QorNepDiag _Diag = QorNepDiag::Failed;
  int _Mode = -1;
  MeshPtr _Result;
  bool _InputUnchanged = false;
};

QorMathPlane ToPlane(const MirrorPlane& iPlane) {
  return QorMathPlane(QorMathPoint(iPlane._Origin[0], iPlane._Origin[1], iPlane._Origin[2]),
                      QorMathVector(iPlane._Normal[0], iPlane._Normal[1], iPlane._Normal[2]));
}

Outcome Symmetrize(QorNepMesh* iMesh, const MirrorPlane& iPlane, int iSide, int iMode, int iCrossing,
                   short iLevel, bool iFollow = false) {
  Outcome out;
  TraceCapture quiet;
  const std::string before = ZkoText(iMesh);
  EditorPtr editor(iFollow ? new FollowingEditor(nullptr) : nullptr);
  std::unique_ptr<QorTavSymmetryOperator> op(QorTavCreateSymmetryOperator(iMesh, editor.get()));
  if (!op) return out;
  op->SetVersionningLevel(iLevel);
  op->SetPlane(ToPlane(iPlane), iSide, iMode);
  op->SetPlaneCrossingMode(iCrossing);
  out._Diag = op->Run();
  out._Mode = op->GetMode();
  out._Result.reset(op->GetResultMesh());
  out._InputUnchanged = !before.empty() && ZkoText(iMesh) == before;
  if (editor) editor->SetMesh(nullptr);
  return out;
}

// A grid rotated so that the plane x + y = n crosses its quads along their
// diagonals: vertex (i, j) of MakeGrid(n, n).
const MirrorPlane kDiagonal4 = {{4, 0, 0}, {1, 1, 0}};

// A cone of four triangles with its apex on the plane z = 0 and its rim
// above, and a quad on one rim edge that comes down to the plane along a
// border edge: the mesh reaches the plane at the apex and along that edge.
MeshPtr MakeConeWithFin() {
  const std::vector<Point> points = {{0, 0, 0},  {1, 0, 1},  {0, 1, 1},   {-1, 0, 1},
                                     {0, -1, 1}, {2, 0.5, 0}, {0.5, 2, 0}};
  return BuildMesh(points, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {2, 1, 5, 6}});
}

struct Case {
  const char* _Name;
  std::function<MeshPtr()> _Make;
  MirrorPlane _Plane;
  int _Side;
  int _Mode;
  int _Crossing;
  // The mode in force after the run, and from which versioning level on the
  // mode and counts below hold (null: at every level). Below that level the
  // faces crossing the plane are ranked one by one, and a demoted face
  // demotes its neighbours in turn: the run ends in _ModeBelow, or, when
  // that is -1, in whatever mode the cascade leaves, checked for what that
  // mode promises.
  int _ExpectedMode;
  const short* _FromLevel;
  int _ModeBelow;
  // The counts of the result in that mode.
  int _V, _E, _F;
};

// Counts worked out by hand:
//  - cube [-1,1]^3 cut at x = c, |c| < 1: the kept half has the face x = 1,
//    four side faces and the four cut vertices on the plane; the mirror adds
//    the face x = -1, four side faces and four vertices: V 12, E 20, F 10.
//    Cut only: V 8, E 12, F 5.
//  - grid 4 x 2 cut at x = 2 (a line of vertices): two columns kept and
//    mirrored, which is the grid again: V 15, E 22, F 8.
//  - grid 4 x 2 cut at x = 1.5: columns [1.5, 2], [2, 3], [3, 4] and their
//    images, 6 x 2 faces on 7 x 3 vertices: V 21, E 32, F 12.
//  - torus 8 x 4 (about z) cut by x = 0 through two rings of vertices, or by
//    x = 0.3 between rings: three kept rings, two on the plane, three
//    mirrored: the 8 x 4 torus again, V 32, E 64, F 32.
//  - mixed prism cut at z = 1: the pentagon on top, the upper halves of the
//    five sides and the ring on the plane, mirrored: V 15, E 25, F 12.
//  - diagonal 4 x 4 grid with faces rebuilt across the plane: the grid again,
//    V 25, E 40, F 16.
//  - 3 x 3 grid cut by x + y = 3.5, between its diagonals of vertices, faces
//    across kept whole: the three quads that cross the plane lose their
//    corner on the other side and become triangles, the four vertices next
//    to the kept side come onto the plane; three quads and three triangles
//    on 4 + 6 vertices with 15 edges (three on the plane), mirrored:
//    V 16, E 27, F 12.
//  - cone with fin: the fin's border edge on the plane is shared, the apex
//    is not (its neighbours all lie off the plane): V 7 + 5, E 11 + 10, F 10.
const Case kCases[] = {
    {"CubeThroughMiddle", [] { return MakeCube(); }, {{0, 0, 0}, {1, 0, 0}}, 1, 0, 0, 0, nullptr, 0, 12, 20, 10},
    {"CubeOffCentre", [] { return MakeCube(); }, {{0.5, 0, 0}, {1, 0, 0}}, 1, 0, 0, 0, nullptr, 0, 12, 20, 10},
    {"CubeOtherSideKept", [] { return MakeCube(); }, {{0.25, 0, 0}, {1, 0, 0}}, -1, 0, 0, 0, nullptr, 0, 12, 20, 10},
    {"CubeTiltedPlane", [] { return MakeCube(); }, {{0, 0, 0}, {1, 0.2, 0.1}}, 1, 0, 0, 0, nullptr, 0, 12, 20, 10},
    {"CubeCutOnly", [] { return MakeCube(); }, {{0, 0, 0}, {1, 0, 0}}, 1, 1, 0, 1, nullptr, 0, 8, 12, 5},
    {"SharpCubeThroughMiddle", [] { return MakeSharpCube(); }, {{0, 0, 0}, {0, 0, 1}}, 1, 0, 0, 0, nullptr, 0, 12, 20,
     10},
    {"GridAlongVertexLine", [] { return MakeGrid(4, 2); }, {{2, 0, 0}, {1, 0, 0}}, 1, 0, 0, 0, nullptr, 0, 15, 22, 8},
    {"GridAlongVertexLineOtherSide", [] { return MakeGrid(4, 2); }, {{2, 0, 0}, {-1, 0, 0}}, -1, 0, 0, 0, nullptr, 0, 15,
     22, 8},
    {"GridThroughColumn", [] { return MakeGrid(4, 2); }, {{1.5, 0, 0}, {1, 0, 0}}, 1, 0, 0, 0, nullptr, 0, 21, 32, 12},
    {"GridThroughColumnCrossingMode1", [] { return MakeGrid(4, 2); }, {{1.5, 0, 0}, {1, 0, 0}}, 1, 0, 1, 0, nullptr,
     0, 21, 32, 12},
    {"GridThroughColumnCrossingMode2", [] { return MakeGrid(4, 2); }, {{1.5, 0, 0}, {1, 0, 0}}, 1, 0, 2, 0, nullptr,
     0, 21, 32, 12},
    {"GridThroughColumnCrossingMode3", [] { return MakeGrid(4, 2); }, {{1.5, 0, 0}, {1, 0, 0}}, 1, 0, 3, 0, nullptr,
     0, 21, 32, 12},
    {"GridThroughColumnCutOnly", [] { return MakeGrid(4, 2); }, {{1.5, 0, 0}, {1, 0, 0}}, 1, 1, 0, 1, nullptr, 0, 12, 17,
     6},
    {"TorusThroughRings", [] { return MakeTorus(8, 4); }, {{0, 0, 0}, {1, 0, 0}}, 1, 0, 0, 0, nullptr, 0, 32, 64, 32},
    {"TorusBetweenRings", [] { return MakeTorus(8, 4); }, {{0.3, 0, 0}, {1, 0, 0}}, 1, 0, 0, 0, nullptr, 0, 32, 64, 32},
    {"MixedPrismAcrossSides", [] { return MakeMixedPrism(); }, {{0, 0, 1}, {0, 0, 1}}, 1, 0, 0, 0, nullptr, 0, 15, 25,
     12},
    {"DiagonalGridFacesRebuilt", [] { return MakeGrid(4, 4); }, kDiagonal4, 1, 0, 2,
     0, &QorWekVersionLevel_OZU_RI011293_CutByPlane, 2, 25, 40, 16},
    {"DiagonalGridBetweenVertices", [] { return MakeGrid(3, 3); }, {{3.5, 0, 0}, {1, 1, 0}}, 1, 0, 2, 0,
     &QorWekVersionLevel_OZU_RI011293_CutByPlane, -1, 16, 27, 12},
    {"ConeWithFin", [] { return MakeConeWithFin(); }, {{0, 0, 0}, {0, 0, 1}}, 1, 0, 0, 0, nullptr, 0, 12, 21, 10},
};

void PrintTo(const Case& iCase, std::ostream* oStream) { *oStream << iCase._Name; }

class SymmetryResults : public ::testing::TestWithParam<Case> {};

// Each case at every level around the three constants and at the default.
std::vector<short> Levels() {
  std::vector<short> levels;
  for (const short* constant : {&QorWekVersionLevel_OZU_Improve_Symmetry, &QorWekVersionLevel_OZU_RI011293_CutByPlane,
                                &QorWekVersionLevel_OZU_Improve_CutByPlane})
    for (int delta = -1; delta <= 1; ++delta) levels.push_back(static_cast<short>(*constant + delta));
  levels.push_back(32767);
  return levels;
}

TEST_P(SymmetryResults, IsTheMirrorImageTheCutImplies) {
  const Case& c = GetParam();
  for (short level : Levels()) {
    SCOPED_TRACE("level " + std::to_string(level));
    MeshPtr input = c._Make();
    ASSERT_TRUE(input);
    const Outcome out = Symmetrize(input.get(), c._Plane, c._Side, c._Mode, c._Crossing, level);
    ASSERT_EQ(out._Diag, QorNepDiag::Success);
    ASSERT_TRUE(out._Result);
    EXPECT_NE(out._Result.get(), input.get());
    EXPECT_TRUE(out._InputUnchanged);
    EXPECT_EQ(CheckMesh(out._Result.get()), "");

    const bool below = c._FromLevel && level < *c._FromLevel;
    if (below && c._ModeBelow == -1) {
      if (out._Mode == 0) {
        EXPECT_EQ(MirrorSymmetryReport(out._Result.get(), c._Plane, 1e-12), "");
      } else {
        EXPECT_EQ(out._Mode, 2);
        EXPECT_EQ(MirrorImageReport(input.get(), out._Result.get(), c._Plane, 1e-12), "");
      }
      continue;
    }
    const int expectedMode = below ? c._ModeBelow : c._ExpectedMode;
    EXPECT_EQ(out._Mode, expectedMode);
    if (expectedMode == 2) {
      EXPECT_EQ(MirrorImageReport(input.get(), out._Result.get(), c._Plane, 1e-12), "");
      continue;
    }
    EXPECT_EQ(out._Result->GetNbVertices(), c._V);
    EXPECT_EQ(out._Result->GetNbEdges(), c._E);
    EXPECT_EQ(out._Result->GetNbFaces(), c._F);
    const int euler = c._V - c._E + c._F;
    EXPECT_EQ(CheckMesh(out._Result.get(), &euler), "");
    if (expectedMode == 0) {
      EXPECT_EQ(MirrorSymmetryReport(out._Result.get(), c._Plane, 1e-12), "");
    } else {
      // Cut only: nothing is left on the other side.
      MirrorPlane kept = c._Plane;
      if (c._Side == -1)
        for (double& component : kept._Normal) component = -component;
      for (const QorNepVertex* vertex : Vertices(out._Result.get()))
        EXPECT_GE(kept.SignedDistance(vertex->GetCoordinates()), -1e-12);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Meshes, SymmetryResults, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& iInfo) { return std::string(iInfo.param._Name); });

}  // namespace

namespace {

// Meshes of the library's primitives cut by planes in general position: the
// count of cells depends on how the plane falls, but a symmetrised closed
// surface is closed again with the topology of the input (a sphere stays a
// sphere, a torus cut across its tube twice stays a torus), an open one keeps
// its Euler characteristic, and the result is mirror-symmetric.
struct GeneralCase {
  const char* _Name;
  std::function<MeshPtr()> _Make;
  MirrorPlane _Plane;
  int _Crossing;
  int _Euler;
};

const GeneralCase kGeneralCases[] = {
    {"CubeCageOblique", [] { return MakeCubeCage(); }, {{0.1, 0.05, 0}, {1, 0.3, 0.2}}, 0, 2},
    {"CubeCageThroughCentre", [] { return MakeCubeCage(); }, {{0, 0, 0}, {0, 0, 1}}, 0, 2},
    {"CubeCageObliqueCrossing2", [] { return MakeCubeCage(); }, {{0.1, 0.05, 0}, {1, 0.3, 0.2}}, 2, 2},
    {"PrimitiveTorusAcross", [] { return MakePrimitiveTorus(12); }, {{0.05, 0, 0}, {1, 0.1, 0}}, 0, 0},
    {"PrimitiveTorusAcrossCrossing2", [] { return MakePrimitiveTorus(12); }, {{0.05, 0, 0}, {1, 0.1, 0}}, 2, 0},
    {"CylinderAlongAxis", [] { return MakeCylinder(8); }, {{0.1, 0, 0}, {1, 0, 0}}, 0, 2},
    {"CylinderAcrossAxis", [] { return MakeCylinder(8); }, {{0, 0, 0.2}, {0, 0.1, 1}}, 0, 2},
    {"DiscAcross", [] { return MakeDisc(8); }, {{0.1, 0, 0}, {1, 0.2, 0}}, 0, 1},
    {"TorusOblique", [] { return MakeTorus(16, 8); }, {{0.2, 0.1, 0}, {1, 0.35, 0.05}}, 0, 0},
};

void PrintTo(const GeneralCase& iCase, std::ostream* oStream) { *oStream << iCase._Name; }

class SymmetryGeneralPlanes : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(SymmetryGeneralPlanes, ClosesUpSymmetric) {
  const GeneralCase& c = GetParam();
  for (short level : Levels()) {
    SCOPED_TRACE("level " + std::to_string(level));
    MeshPtr input = c._Make();
    ASSERT_TRUE(input);
    const Outcome out = Symmetrize(input.get(), c._Plane, 1, 0, c._Crossing, level);
    ASSERT_EQ(out._Diag, QorNepDiag::Success);
    ASSERT_TRUE(out._Result);
    EXPECT_TRUE(out._InputUnchanged);
    EXPECT_EQ(out._Mode, 0);
    EXPECT_EQ(CheckMesh(out._Result.get(), &c._Euler), "");
    EXPECT_EQ(MirrorSymmetryReport(out._Result.get(), c._Plane, 1e-12), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Primitives, SymmetryGeneralPlanes, ::testing::ValuesIn(kGeneralCases),
                         [](const ::testing::TestParamInfo<GeneralCase>& iInfo) {
                           return std::string(iInfo.param._Name);
                         });

}  // namespace

namespace {

// Planes drawn at random (with a fixed seed) through the meshes of the
// library's primitives and the test meshes, in every mode and crossing mode
// and at levels below, between and above the version constants. Whatever
// the run makes of them, it succeeds with a sound mesh, leaves the input as
// it was, and keeps its word: a reflection is the input's mirror image, a
// symmetrisation at the current level is mirror-symmetric, and a cut at the
// current level leaves nothing on the other side.
TEST(SymmetryRandomPlanes, EveryRunKeepsItsWord) {
  const std::vector<std::pair<const char*, std::function<MeshPtr()>>> meshes = {
      {"cube", [] { return MakeCube(); }},
      {"cage", [] { return MakeCubeCage(); }},
      {"torus", [] { return MakeTorus(12, 6); }},
      {"prism", [] { return MakeMixedPrism(); }},
      {"grid", [] { return MakeGrid(6, 6); }},
      {"cylinder", [] { return MakeCylinder(8); }},
      {"disc", [] { return MakeDisc(8); }},
      {"tetrahedron", [] { return MakeSharpTetrahedron(); }},
  };
  std::mt19937 random(20240611u);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const short levels[] = {static_cast<short>(QorWekVersionLevel_OZU_Improve_Symmetry - 1),
                          static_cast<short>(QorWekVersionLevel_OZU_Improve_CutByPlane - 5), 32767};
  for (const auto& entry : meshes) {
    MeshPtr input = entry.second();
    ASSERT_TRUE(input);
    std::set<unsigned int> inputTags;
    for (const QorNepFace* face : Faces(input.get())) inputTags.insert(face->GetTag());
    // Planes through the mesh: origins around the centre of its vertices.
    double centre[3] = {0, 0, 0};
    const std::vector<QorNepVertex*> vertices = Vertices(input.get());
    for (const QorNepVertex* vertex : vertices)
      for (int c = 0; c < 3; ++c) centre[c] += vertex->GetCoordinates()[c] / static_cast<double>(vertices.size());
    for (int draw = 0; draw < 12; ++draw) {
      MirrorPlane plane = {{centre[0] + 0.5 * unit(random), centre[1] + 0.5 * unit(random),
                            centre[2] + 0.5 * unit(random)},
                           {unit(random), unit(random), unit(random)}};
      // Every third plane is upright and every third diagonal, so that
      // lines of vertices fall on the plane.
      if (draw % 3 == 1) plane._Normal = {1, 0, 0};
      if (draw % 3 == 2) plane._Normal = {1, 1, 0};
      for (int crossing = 0; crossing <= 3; ++crossing) {
        for (int mode = 0; mode <= 1; ++mode) {
          for (short level : levels) {
            SCOPED_TRACE(std::string(entry.first) + " draw " + std::to_string(draw) + " crossing " +
                         std::to_string(crossing) + " mode " + std::to_string(mode) + " level " +
                         std::to_string(level));
            // Every other plane with cells followed: each face of the result
            // then names a face of the input.
            const bool follow = draw % 2 == 0;
            const Outcome out = Symmetrize(input.get(), plane, 1, mode, crossing, level, follow);
            ASSERT_EQ(out._Diag, QorNepDiag::Success);
            ASSERT_TRUE(out._Result);
            EXPECT_TRUE(out._InputUnchanged);
            ASSERT_EQ(CheckMesh(out._Result.get()), "");
            for (const QorNepFace* face : follow ? Faces(out._Result.get()) : std::vector<QorNepFace*>()) {
              int kind = 0;
              const auto ancestors = FaceAncestors(face, kind);
              ASSERT_FALSE(ancestors.empty());
              EXPECT_TRUE(inputTags.count(ancestors[0].first));
            }
            if (out._Mode == 2) {
              EXPECT_EQ(MirrorImageReport(input.get(), out._Result.get(), plane, 1e-9), "");
            } else if (level == 32767 && out._Mode == 0) {
              EXPECT_EQ(MirrorSymmetryReport(out._Result.get(), plane, 1e-9), "");
            } else if (level == 32767) {
              ASSERT_EQ(out._Mode, 1);
              for (const QorNepVertex* vertex : Vertices(out._Result.get()))
                EXPECT_GE(plane.SignedDistance(vertex->GetCoordinates()), -1e-9);
            }
          }
        }
      }
    }
  }
}

}  // namespace
