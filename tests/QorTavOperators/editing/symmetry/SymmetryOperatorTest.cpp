// The symmetry operator as a host drives it: the factory and the run
// protocol, the setters and what they refuse, the classification query, the
// trace of the run, the mesh-editing object it hands the result to, the
// plane-edge weights, the fallback to the reflection, and the journal items
// when cells are followed.
#include "QorMathPlane.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorRawColl.h"
#include "QorTavEdgeJournalItem.h"
#include "QorTavFaceJournalItem.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTavSymmetryOperator.h"
#include "QorTavTriFaceJournalItem.h"
#include "QorTestEditors.h"
#include "QorTestJournal.h"
#include "QorTestMeshes.h"
#include "QorTestMirror.h"
#include "QorTestShapes.h"
#include "QorTestTraces.h"
#include "QorWekVersionLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace qortest;

namespace {

using OperatorPtr = std::unique_ptr<QorTavSymmetryOperator>;

QorMathPlane ToPlane(const MirrorPlane& iPlane) {
  return QorMathPlane(QorMathPoint(iPlane._Origin[0], iPlane._Origin[1], iPlane._Origin[2]),
                      QorMathVector(iPlane._Normal[0], iPlane._Normal[1], iPlane._Normal[2]));
}

const MirrorPlane kX0 = {{0, 0, 0}, {1, 0, 0}};

OperatorPtr MakeOperator(QorNepMesh* iMesh, const MirrorPlane& iPlane, int iSide, int iMode,
                         QorTavMeshTopoModifOperator* iEditor = nullptr) {
  OperatorPtr op(QorTavCreateSymmetryOperator(iMesh, iEditor));
  if (op) op->SetPlane(ToPlane(iPlane), iSide, iMode);
  return op;
}

QorNepDiag RunQuietly(QorTavSymmetryOperator* iOperator) {
  TraceCapture quiet;
  return iOperator->Run();
}

// The mean x of the face's corners.
double CenterFaceX(const QorNepFace* iFace) {
  double sum = 0.0;
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) sum += iFace->GetVertex(k)->GetCoordinates()[0];
  return sum / iFace->GetNbEdges();
}

// An object of the host; the library only keeps its address.
QorGeometry* Parent() { return reinterpret_cast<QorGeometry*>(static_cast<std::uintptr_t>(0x5a5a50)); }

// ---------------------------------------------------------------------------
// Factory and run protocol

TEST(SymmetryOperator, FactoryRefusesANullMesh) {
  EXPECT_EQ(QorTavCreateSymmetryOperator(nullptr, nullptr), nullptr);
  EditorPtr editor = MakeEditor(nullptr);
  EXPECT_EQ(QorTavCreateSymmetryOperator(nullptr, editor.get()), nullptr);
  EXPECT_EQ(editor->GetNbRef(), 1);
}

TEST(SymmetryOperator, ResultIsANewMeshAndTheInputStaysAsItWas) {
  MeshPtr cube = MakeCube();
  const std::string before = ZkoText(cube.get());
  OperatorPtr op = MakeOperator(cube.get(), kX0, 1, 0);
  ASSERT_TRUE(op);
  EXPECT_EQ(op->GetResultMesh(), nullptr);  // nothing before the run
  ASSERT_EQ(RunQuietly(op.get()), QorNepDiag::Success);
  EXPECT_EQ(op->GetDiag(), QorNepDiag::Success);
  MeshPtr result(op->GetResultMesh());
  ASSERT_TRUE(result);
  EXPECT_NE(result.get(), cube.get());
  EXPECT_EQ(ZkoText(cube.get()), before);
  // The result outlives the operator.
  op.reset();
  EXPECT_EQ(CheckMesh(result.get()), "");
  EXPECT_EQ(result->GetNbFaces(), 10);
}

TEST(SymmetryOperator, SecondRunIsRefused) {
  MeshPtr cube = MakeCube();
  OperatorPtr op = MakeOperator(cube.get(), kX0, 1, 0);
  ASSERT_EQ(RunQuietly(op.get()), QorNepDiag::Success);
  EXPECT_EQ(RunQuietly(op.get()), QorNepDiag::AlreadyRun);
}

TEST(SymmetryOperator, RunWritesTheVersionLevelFirst) {
  MeshPtr cube = MakeCube();
  OperatorPtr op = MakeOperator(cube.get(), kX0, 1, 0);
  op->SetVersionningLevel(245);
  TraceCapture traces;
  ASSERT_EQ(op->Run(), QorNepDiag::Success);
  EXPECT_EQ(traces.Modeler().rfind("Niveau de version courant QorTavSymmetryOperatorRv5 : 245\n", 0), 0u);
}

// A mesh-editing object that already holds a mesh (here the input itself,
// the way a host often makes one) receives the result in its place; the
// input is neither edited nor released by the operator.
TEST(SymmetryOperator, EditorHoldingTheInputReceivesTheResult) {
  MeshPtr cube = MakeCube();
  const std::string before = ZkoText(cube.get());
  EditorPtr editor = MakeEditor(cube.get());
  MeshPtr result;
  {
    OperatorPtr op = MakeOperator(cube.get(), kX0, 1, 0, editor.get());
    ASSERT_EQ(RunQuietly(op.get()), QorNepDiag::Success);
    result.reset(op->GetResultMesh());
    ASSERT_TRUE(result);
    EXPECT_NE(result.get(), cube.get());
    EXPECT_EQ(editor->GetMesh(), result.get());
  }
  EXPECT_EQ(ZkoText(cube.get()), before);
  EXPECT_EQ(CheckMesh(result.get()), "");
  EXPECT_EQ(MirrorSymmetryReport(result.get(), kX0, 1e-12), "");
  editor->SetMesh(nullptr);
}

TEST(SymmetryOperator, SettersStoreWhatTheyAreGiven) {
  MeshPtr cube = MakeCube();
  OperatorPtr op(QorTavCreateSymmetryOperator(cube.get(), nullptr));
  // The default plane is z = 0; the default mode symmetrises.
  EXPECT_DOUBLE_EQ(op->GetPlane().GetNormal().Z(), 1.0);
  EXPECT_EQ(op->GetMode(), 0);
  op->SetPlane(ToPlane({{0.5, 0, 0}, {0, 2, 0}}), -1, 1);
  EXPECT_DOUBLE_EQ(op->GetPlane().GetOrigin().X(), 0.5);
  EXPECT_DOUBLE_EQ(op->GetPlane().GetNormal().Y(), 1.0);
  EXPECT_EQ(op->GetMode(), 1);
  EXPECT_EQ(op->SetPlaneEdgesWeight(100, 1, 0), QorNepDiag::Success);
  EXPECT_EQ(op->SetPlaneEdgesWeight(101, 1, 0), QorNepDiag::InvalidValue);
}

// ---------------------------------------------------------------------------
// Bad input: the diagnostic, no result, the input unchanged.

MeshPtr MakeCubeWithNaN() {
  MeshPtr cube = MakeCube();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double p[3] = {nan, 1.0, 1.0};
  Vertices(cube.get())[6]->SetCoordinates(p);
  return cube;
}

// A quad grid with one corner doubled: the edge between the two copies has
// no length.
MeshPtr MakeGridWithZeroLengthEdge() {
  return BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0, 0}, {-1, 1, 0}},
                   {{0, 1, 2, 3, 4}, {5, 0, 4, 6}});
}

struct BadCase {
  const char* _Name;
  MeshPtr (*_Make)();
  MirrorPlane _Plane;
  QorNepDiag _Expected;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const BadCase kBadCases[] = {
    {"PlaneOriginNotFinite", [] { return MakeCube(); }, {{kNaN, 0, 0}, {1, 0, 0}}, QorNepDiag::InvalidValue},
    {"PlaneOriginInfinite", [] { return MakeCube(); }, {{kInf, 0, 0}, {1, 0, 0}}, QorNepDiag::InvalidValue},
    {"VertexNotFinite", &MakeCubeWithNaN, kX0, QorNepDiag::InvalidValue},
    // Refused by the check that ends every run, after the fallback.
    {"ZeroLengthEdge", &MakeGridWithZeroLengthEdge, {{0.5, 0, 0}, {1, 0, 0}}, QorNepDiag::DegenerateGeometry},
};

void PrintTo(const BadCase& iCase, std::ostream* oStream) { *oStream << iCase._Name; }

class SymmetryBadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(SymmetryBadInput, IsRefusedWithItsDiagnostic) {
  const BadCase& c = GetParam();
  MeshPtr input = c._Make();
  const std::string before = ZkoText(input.get());
  OperatorPtr op = MakeOperator(input.get(), c._Plane, 1, 0);
  ASSERT_TRUE(op);
  EXPECT_EQ(RunQuietly(op.get()), c._Expected);
  EXPECT_EQ(op->GetDiag(), c._Expected);
  EXPECT_EQ(op->GetResultMesh(), nullptr);
  if (!before.empty()) {
    EXPECT_EQ(ZkoText(input.get()), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SymmetryBadInput, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& iInfo) { return std::string(iInfo.param._Name); });

TEST(SymmetryOperator, ClassificationOfAPlaneThatIsNotFiniteIsRefused) {
  MeshPtr cube = MakeCube();
  OperatorPtr op = MakeOperator(cube.get(), {{0, kNaN, 0}, {0, 0, 1}}, 1, 0);
  int classification = 7;
  EXPECT_EQ(op->GetClassification(classification), QorNepDiag::InvalidValue);
  EXPECT_EQ(classification, 0);
  EXPECT_EQ(RunQuietly(op.get()), QorNepDiag::InvalidValue);
}

// Values the setters store unchecked: a side other than -1 keeps the side
// the normal points to; a mode other than 0, 1 and 2 leaves the copy as it
// is; an empty mesh gives an empty result.
TEST(SymmetryOperator, UncheckedValuesDoWhatTheyAreDocumentedToDo) {
  MeshPtr cube = MakeCube();
  OperatorPtr side = MakeOperator(cube.get(), {{0.5, 0, 0}, {1, 0, 0}}, 7, 0);
  ASSERT_EQ(RunQuietly(side.get()), QorNepDiag::Success);
  MeshPtr kept(side->GetResultMesh());
  for (const QorNepVertex* vertex : Vertices(kept.get())) EXPECT_GE(vertex->GetCoordinates()[0], -1e-12);

  OperatorPtr other = MakeOperator(cube.get(), kX0, 1, 5);
  ASSERT_EQ(RunQuietly(other.get()), QorNepDiag::Success);
  EXPECT_EQ(other->GetMode(), 5);
  MeshPtr copy(other->GetResultMesh());
  EXPECT_EQ(ZkoText(copy.get()), ZkoText(cube.get()));

  MeshPtr empty(QorNepCreateMesh());
  OperatorPtr nothing = MakeOperator(empty.get(), kX0, 1, 0);
  ASSERT_EQ(RunQuietly(nothing.get()), QorNepDiag::Success);
  MeshPtr none(nothing->GetResultMesh());
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetNbVertices() + none->GetNbEdges() + none->GetNbFaces(), 0);
}

// ---------------------------------------------------------------------------
// Classification

struct ClassificationCase {
  const char* _Name;
  MeshPtr (*_Make)();
  MirrorPlane _Plane;
  int _Side;
  int _Expected;
};

MeshPtr Cube() { return MakeCube(); }
MeshPtr Grid41() { return MakeGrid(4, 1); }

const ClassificationCase kClassificationCases[] = {
    // Cube [-1, 1]^3 cut at x = 0.5: four vertices each side, the other
    // side's centroid lies farther from the plane.
    {"EqualCountsKeptSideNearer", &Cube, {{0.5, 0, 0}, {1, 0, 0}}, 1, -1},
    {"EqualCountsKeptSideFarther", &Cube, {{0.5, 0, 0}, {1, 0, 0}}, -1, 1},
    // Grid 4 x 1 cut at x = 2.5: four vertices against six.
    {"FewerKept", &Grid41, {{2.5, 0, 0}, {1, 0, 0}}, 1, -1},
    {"MoreKept", &Grid41, {{2.5, 0, 0}, {1, 0, 0}}, -1, 1},
    {"EverythingOnTheOtherSide", &Cube, {{2, 0, 0}, {1, 0, 0}}, 1, -2},
    {"NothingOnTheOtherSide", &Cube, {{-2, 0, 0}, {1, 0, 0}}, 1, 2},
};

void PrintTo(const ClassificationCase& iCase, std::ostream* oStream) { *oStream << iCase._Name; }

class SymmetryClassification : public ::testing::TestWithParam<ClassificationCase> {};

TEST_P(SymmetryClassification, BeforeTheRun) {
  const ClassificationCase& c = GetParam();
  MeshPtr mesh = c._Make();
  OperatorPtr op = MakeOperator(mesh.get(), c._Plane, c._Side, 0);
  int classification = 99;
  EXPECT_EQ(op->GetClassification(classification), QorNepDiag::Success);
  EXPECT_EQ(classification, c._Expected);
}

INSTANTIATE_TEST_SUITE_P(Meshes, SymmetryClassification, ::testing::ValuesIn(kClassificationCases),
                         [](const ::testing::TestParamInfo<ClassificationCase>& iInfo) {
                           return std::string(iInfo.param._Name);
                         });

// A cube wholly on the other side is kept whole by flipping the side: the
// run reflects it, and the classification read afterwards is the run's last
// one (from the flipped side, nothing lies opposite: 2).
TEST(SymmetryOperator, ClassificationAfterTheRunIsTheRunsLast) {
  MeshPtr cube = MakeCube();
  const MirrorPlane plane = {{2, 0, 0}, {1, 0, 0}};
  OperatorPtr op = MakeOperator(cube.get(), plane, 1, 0);
  ASSERT_EQ(RunQuietly(op.get()), QorNepDiag::Success);
  EXPECT_EQ(op->GetMode(), 2);
  int classification = 99;
  EXPECT_EQ(op->GetClassification(classification), QorNepDiag::Success);
  EXPECT_EQ(classification, 2);
  MeshPtr result(op->GetResultMesh());
  EXPECT_EQ(MirrorImageReport(cube.get(), result.get(), plane, 1e-12), "");
}

// A vertex 0.05 from the plane lies on it below the symmetry version level
// and on its side from that level on. The unit quad with its left side at
// 0.05 from the plane x = -0.05: below the level that side is a border in
// the plane and the quad gets its mirror joined along it; from the level on
// nothing touches the plane and the quad is reflected.
TEST(SymmetryOperator, OnPlaneToleranceFollowsTheVersionLevel) {
  const MirrorPlane plane = {{-0.05, 0, 0}, {1, 0, 0}};
  for (const short level :
       {static_cast<short>(QorWekVersionLevel_OZU_Improve_Symmetry - 1), QorWekVersionLevel_OZU_Improve_Symmetry}) {
    MeshPtr quad = MakeGrid(1, 1);
    OperatorPtr op = MakeOperator(quad.get(), plane, 1, 0);
    op->SetVersionningLevel(level);
    ASSERT_EQ(RunQuietly(op.get()), QorNepDiag::Success);
    MeshPtr result(op->GetResultMesh());
    if (level < QorWekVersionLevel_OZU_Improve_Symmetry) {
      EXPECT_EQ(op->GetMode(), 0);
      EXPECT_EQ(result->GetNbFaces(), 2);
      EXPECT_EQ(result->GetNbVertices(), 6);
      EXPECT_EQ(MirrorSymmetryReport(result.get(), plane, 1e-12), "");
    } else {
      EXPECT_EQ(op->GetMode(), 2);
      EXPECT_EQ(MirrorImageReport(quad.get(), result.get(), plane, 1e-12), "");
    }
  }
}

// ---------------------------------------------------------------------------
// Reflection and fallback

// A mesh on the kept side that does not reach the plane is reflected, faces
// turned round so that the result faces the way the input did: face by
// face, the reflected corners in the opposite order.
TEST(SymmetryOperator, MeshOffThePlaneIsReflected) {
  MeshPtr torus = MakeTorus(8, 4);
  const MirrorPlane plane = {{-5, 0, 0}, {1, 0.2, 0}};
  OperatorPtr op = MakeOperator(torus.get(), plane, 1, 0);
  ASSERT_EQ(RunQuietly(op.get()), QorNepDiag::Success);
  EXPECT_EQ(op->GetMode(), 2);
  MeshPtr result(op->GetResultMesh());
  const int euler = 0;
  EXPECT_EQ(CheckMesh(result.get(), &euler), "");
  EXPECT_EQ(MirrorImageReport(torus.get(), result.get(), plane, 1e-12), "");
}

// Every face would be removed on both sides of this oblique plane once the
// strips of crossing mode 1 are ranked: there is no half to keep, and the
// run reflects instead of flattening the whole cube onto the plane.
TEST(SymmetryOperator, NothingToKeepOnEitherSideReflects) {
  MeshPtr cube = MakeCube();
  const MirrorPlane plane = {{0.281915, 0.330216, -0.258929}, {0.709927, -0.714767, 0.519774}};
  OperatorPtr op = MakeOperator(cube.get(), plane, 1, 0);
  op->SetPlaneCrossingMode(1);
  ASSERT_EQ(RunQuietly(op.get()), QorNepDiag::Success);
  EXPECT_EQ(op->GetMode(), 2);
  MeshPtr result(op->GetResultMesh());
  EXPECT_EQ(MirrorImageReport(cube.get(), result.get(), plane, 1e-12), "");
}

// The pentagon of the prism keeps a corner on the other side while its two
// neighbours come onto the plane; the pentagon and its mirror would then
// share two consecutive sides around a vertex of valence two, which the
// mesh check refuses. The symmetrisation fails, and the run answers the
// reflection's success.
TEST(SymmetryOperator, SymmetrisationTheCheckRefusesFallsBackToTheReflection) {
  MeshPtr prism = MakeMixedPrism();
  const MirrorPlane plane = {{0, 0, 0}, {1, 1, 0}};
  OperatorPtr op = MakeOperator(prism.get(), plane, 1, 0);
  ASSERT_EQ(RunQuietly(op.get()), QorNepDiag::Success);
  EXPECT_EQ(op->GetMode(), 2);
  MeshPtr result(op->GetResultMesh());
  EXPECT_EQ(CheckMesh(result.get()), "");
  EXPECT_EQ(MirrorImageReport(prism.get(), result.get(), plane, 1e-12), "");
}

// ---------------------------------------------------------------------------
// Plane-edge weights

// The grid 4 x 2 cut along its vertex line x = 2: the two vertical edges on
// the line are the plane edges.
TEST(SymmetryOperator, PlaneEdgesTakeTheWeight) {
  struct WeightCase {
    unsigned int _Weight;
    unsigned char _Positive, _Update;
    QorNepDiag _Set;
    short _Sharpness;
    unsigned char _Smoothing;
  };
  const WeightCase cases[] = {
      {101, 1, 0, QorNepDiag::InvalidValue, 0, 1},  // refused: nothing weighted
      {40, 1, 0, QorNepDiag::Success, 40, 1},
      {100, 0, 1, QorNepDiag::Success, 100, 0},     // then SetEdgeWeight(-100) with vertex update
      {0, 1, 1, QorNepDiag::Success, 0, 1},
  };
  for (const WeightCase& c : cases) {
    SCOPED_TRACE(c._Weight);
    MeshPtr grid = MakeGrid(4, 2);
    OperatorPtr op = MakeOperator(grid.get(), {{2, 0, 0}, {1, 0, 0}}, 1, 0);
    EXPECT_EQ(op->SetPlaneEdgesWeight(c._Weight, c._Positive, c._Update), c._Set);
    ASSERT_EQ(RunQuietly(op.get()), QorNepDiag::Success);
    MeshPtr result(op->GetResultMesh());
    int onPlane = 0;
    for (const QorNepEdge* edge : Edges(result.get())) {
      const double* a = edge->GetStartVertex()->GetCoordinates();
      const double* b = edge->GetEndVertex()->GetCoordinates();
      if (std::fabs(a[0] - 2.0) < 1e-12 && std::fabs(b[0] - 2.0) < 1e-12) {
        ++onPlane;
        EXPECT_EQ(edge->GetSharpness(), c._Sharpness);
        EXPECT_EQ(edge->GetSmoothing(), c._Smoothing);
      } else if (edge->GetSecondFace()) {
        EXPECT_EQ(edge->GetSharpness(), 0);
      }
    }
    EXPECT_EQ(onPlane, 2);
  }
}

// An inner crease of the kept half is mirrored as it is; a full crease
// (999) is mirrored with the kernel's default sharpness.
TEST(SymmetryOperator, CreasesAreMirroredExceptFullOnes) {
  // The grid 4 x 1 cut at x = 2 keeps its inner vertical edge at x = 3,
  // whose mirror lies at x = 1.
  for (const short sharpness : {250, 999}) {
    MeshPtr input = MakeGrid(4, 1);
    for (QorNepEdge* edge : Edges(input.get())) {
      const double* a = edge->GetStartVertex()->GetCoordinates();
      const double* b = edge->GetEndVertex()->GetCoordinates();
      if (a[0] == 3.0 && b[0] == 3.0) {
        edge->SetSharpness(sharpness);
        edge->SetSmoothing(0);
      }
    }
    OperatorPtr op = MakeOperator(input.get(), {{2, 0, 0}, {1, 0, 0}}, 1, 0);
    ASSERT_EQ(RunQuietly(op.get()), QorNepDiag::Success);
    MeshPtr result(op->GetResultMesh());
    for (const QorNepEdge* edge : Edges(result.get())) {
      const double* a = edge->GetStartVertex()->GetCoordinates();
      const double* b = edge->GetEndVertex()->GetCoordinates();
      if (a[0] == 1.0 && b[0] == 1.0) {
        EXPECT_EQ(edge->GetSharpness(), sharpness == 999 ? 0 : sharpness);
        EXPECT_EQ(edge->GetSmoothing(), 0);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Journal

class SymmetryJournal : public ::testing::Test {
protected:
  struct Run {
    QorNepDiag _Diag;
    int _Mode;
    MeshPtr _Result;
  };
  Run Symmetrize(QorNepMesh* iMesh, const MirrorPlane& iPlane, int iMode, int iCrossing = 0) {
    EditorPtr editor(new FollowingEditor(nullptr));
    OperatorPtr op = MakeOperator(iMesh, iPlane, 1, iMode, editor.get());
    op->SetParentObject(Parent());
    op->SetPlaneCrossingMode(iCrossing);
    Run run{RunQuietly(op.get()), op->GetMode(), MeshPtr(op->GetResultMesh())};
    editor->SetMesh(nullptr);
    return run;
  }
  static std::set<unsigned int> FaceTags(const QorNepMesh* iMesh) {
    std::set<unsigned int> tags;
    for (const QorNepFace* face : Faces(iMesh)) tags.insert(face->GetTag());
    return tags;
  }
  // The number of parents in the edge's item; -1 without an item.
  static int EdgeParents(const QorNepEdge* iEdge) {
    QorTavEdgeJournalItem* item = EdgeJournalItemOf(iEdge);
    QorRawCollPV parents;
    return item ? item->GetParentsObjects(parents) : -1;
  }
  static bool HasParent(const QorNepFace* iFace) {
    QorTavFaceJournalItem* item = FaceJournalItemOf(iFace);
    QorRawCollPV parents;
    if (QorTavQuadFaceJournalItem* quad = item ? item->CastToQuadFaceJournalItem() : nullptr)
      return quad->GetParentsObjects(parents) > 0 && parents[1] == Parent();
    if (QorTavTriFaceJournalItem* tri = item ? item->CastToTriFaceJournalItem() : nullptr)
      return tri->GetParentsObjects(parents, 1) > 0 && parents[1] == Parent();
    return false;
  }
};

// Cube cut at x = 0: the five kept faces name themselves, each of the five
// mirror faces names the face it mirrors and carries the parent, and the
// four edges on the plane, borders of the kept half once the face x = -1
// went, carry an edge item with the parent.
TEST_F(SymmetryJournal, MirrorFacesNameTheirSources) {
  MeshPtr cube = MakeCube();
  const std::set<unsigned int> inputTags = FaceTags(cube.get());
  Run run = Symmetrize(cube.get(), kX0, 0);
  ASSERT_EQ(run._Diag, QorNepDiag::Success);
  ASSERT_EQ(run._Mode, 0);
  int kept = 0, mirrored = 0;
  for (const QorNepFace* face : Faces(run._Result.get())) {
    int kind = 0;
    const auto ancestors = FaceAncestors(face, kind);
    ASSERT_EQ(kind, 4);
    ASSERT_FALSE(ancestors.empty());
    EXPECT_TRUE(inputTags.count(ancestors[0].first));
    const bool isMirror = CenterFaceX(face) < 0.0;
    if (isMirror) {
      ++mirrored;
      EXPECT_NE(ancestors[0].first, face->GetTag());
      EXPECT_EQ(FaceJournalItemOf(face)->GetInheritNepProperties(), 1);
      EXPECT_TRUE(HasParent(face));
      // The source lies at the mirror place.
      const QorNepFace* source = nullptr;
      for (const QorNepFace* candidate : Faces(run._Result.get()))
        if (candidate->GetTag() == ancestors[0].first) source = candidate;
      ASSERT_TRUE(source);
      EXPECT_NEAR(CenterFaceX(source), -CenterFaceX(face), 1e-12);
    } else {
      ++kept;
      EXPECT_EQ(ancestors[0].first, face->GetTag());
      EXPECT_FALSE(HasParent(face));
    }
  }
  EXPECT_EQ(kept, 5);
  EXPECT_EQ(mirrored, 5);
  int planeEdges = 0;
  for (const QorNepEdge* edge : Edges(run._Result.get())) {
    if (std::fabs(edge->GetStartVertex()->GetCoordinates()[0]) > 1e-12 ||
        std::fabs(edge->GetEndVertex()->GetCoordinates()[0]) > 1e-12)
      continue;
    ++planeEdges;
    EXPECT_EQ(EdgeParents(edge), 1);
  }
  EXPECT_EQ(planeEdges, 4);
}

// Cut only: no parent is recorded anywhere.
TEST_F(SymmetryJournal, CutOnlyRecordsNoParent) {
  MeshPtr cube = MakeCube();
  Run run = Symmetrize(cube.get(), kX0, 1);
  ASSERT_EQ(run._Diag, QorNepDiag::Success);
  ASSERT_EQ(run._Mode, 1);
  for (const QorNepFace* face : Faces(run._Result.get())) {
    int kind = 0;
    const auto ancestors = FaceAncestors(face, kind);
    ASSERT_FALSE(ancestors.empty());
    EXPECT_EQ(ancestors[0].first, face->GetTag());
    EXPECT_FALSE(HasParent(face));
  }
  for (const QorNepEdge* edge : Edges(run._Result.get())) EXPECT_LE(EdgeParents(edge), 0);
}

// Reflection: every face names itself and carries the parent; the border
// edges of the reflected grid carry edge items with the parent.
TEST_F(SymmetryJournal, ReflectionRecordsTheParent) {
  MeshPtr grid = MakeGrid(2, 2);
  Run run = Symmetrize(grid.get(), {{-3, 0, 0}, {1, 0, 0}}, 0);
  ASSERT_EQ(run._Diag, QorNepDiag::Success);
  ASSERT_EQ(run._Mode, 2);
  for (const QorNepFace* face : Faces(run._Result.get())) {
    int kind = 0;
    const auto ancestors = FaceAncestors(face, kind);
    ASSERT_FALSE(ancestors.empty());
    for (const auto& ancestor : ancestors) EXPECT_EQ(ancestor.first, face->GetTag());
    EXPECT_TRUE(HasParent(face));
  }
  int borders = 0;
  for (const QorNepEdge* edge : Edges(run._Result.get())) {
    if (edge->GetSecondFace()) continue;
    ++borders;
    EXPECT_GE(EdgeParents(edge), 1);
  }
  EXPECT_EQ(borders, 8);
}

// Faces rebuilt across the plane name the face they replaced: on the
// diagonal grid every result face names a face of the input, and the four
// faces across the diagonal name the four diagonal faces of the input.
TEST_F(SymmetryJournal, RebuiltFacesNameTheFaceTheyReplace) {
  MeshPtr grid = MakeGrid(4, 4);
  const std::set<unsigned int> inputTags = FaceTags(grid.get());
  std::set<unsigned int> diagonal;
  for (const QorNepFace* face : Faces(grid.get())) {
    const double* corner = face->GetVertex(1)->GetCoordinates();
    if (corner[0] + corner[1] == 3.0) diagonal.insert(face->GetTag());
  }
  ASSERT_EQ(diagonal.size(), 4u);
  Run run = Symmetrize(grid.get(), {{4, 0, 0}, {1, 1, 0}}, 0, 2);
  ASSERT_EQ(run._Diag, QorNepDiag::Success);
  ASSERT_EQ(run._Mode, 0);
  std::set<unsigned int> named;
  for (const QorNepFace* face : Faces(run._Result.get())) {
    int kind = 0;
    const auto ancestors = FaceAncestors(face, kind);
    ASSERT_FALSE(ancestors.empty());
    EXPECT_TRUE(inputTags.count(ancestors[0].first));
    bool across = false;
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      const double* p = face->GetVertex(k)->GetCoordinates();
      if (p[0] + p[1] < 4.0 - 1e-9) across = true;
    }
    bool beyond = false;
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      const double* p = face->GetVertex(k)->GetCoordinates();
      if (p[0] + p[1] > 4.0 + 1e-9) beyond = true;
    }
    if (across && beyond) named.insert(ancestors[0].first);
  }
  EXPECT_EQ(named, diagonal);
}

}  // namespace
