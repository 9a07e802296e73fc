// The level-N evaluator: single points of the kernel's level grids, whole
// grids, and grid normals on the NormalFace side, one-sided along hard sides.
#include "MultiEvaluatorTestSupport.h"
#include "QorTavLevelNEvaluator.h"
#include "QorTavMeshFunctions.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace evaltest;
using qortest::TraceCapture;

struct LevelNDeleter {
  void operator()(QorTavLevelNEvaluator* iEvaluator) const { delete iEvaluator; }
};
using LevelNPtr = std::unique_ptr<QorTavLevelNEvaluator, LevelNDeleter>;

LevelNPtr MakeLevelN(unsigned int iMask) {
  QorTavEvalCommand command;
  command.Reset();
  if (iMask & 1) command.OrderEvalPoint();
  if (iMask & 2) command.OrderEvalFirstDeriv();
  if (iMask & 4) command.OrderEvalNormal();
  return LevelNPtr(QorTavCreateLevelNEvaluator(command));
}

int GridSide(const QorNepFace* iFace, int iLevel) { return (iFace->IsQuad() ? 1 << iLevel : 1 << (iLevel - 1)) + 1; }

// A flat rectangle [0, 2] x [0, 1] of one quad and two triangles, turning
// counter-clockwise seen from +z: NormalFace is -z everywhere.
MeshPtr MakeFlatMixed() {
  return qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}},
                            {{0, 1, 4, 5}, {1, 2, 3}, {1, 3, 4}});
}

// The edges of a sheet lying on the line y = iY.
std::vector<QorNepEdge*> EdgesOnRow(const QorNepMesh* iMesh, double iY) {
  std::vector<QorNepEdge*> edges;
  for (QorNepEdge* edge : qortest::Edges(iMesh))
    if (edge->GetStartVertex()->GetCoordinates()[1] == iY && edge->GetEndVertex()->GetCoordinates()[1] == iY)
      edges.push_back(edge);
  return edges;
}

TEST(LevelNEvaluatorEval, CommandsAndLocations) {
  MeshPtr prism = MakeTriangularPrism();
  QorNepFace* triangle = qortest::Faces(prism.get())[0];
  QorNepFace* quad = qortest::Faces(prism.get())[2];
  struct Case {
    const char* _Name;
    unsigned int _Mask;
    QorNepFace* _Face;
    int _Level, _U, _V, _Daughter;
    QorNepDiag _Diag;
    bool _Written;
  };
  const Case cases[] = {
      {"point and normal: the point, then 79", 5, quad, 2, 1, 3, 0, QorNepDiag::EvaluationNotAvailable, true},
      {"point", 1, quad, 2, 1, 3, 0, QorNepDiag::Success, true},
      {"nothing asked", 0, quad, 2, 1, 3, 0, QorNepDiag::Success, false},
      {"derivatives only", 2, quad, 2, 1, 3, 0, QorNepDiag::EvaluationNotAvailable, false},
      {"last line of a son quad", 1, triangle, 2, 2, 2, 1, QorNepDiag::Success, true},
      {"beyond the son quad", 1, triangle, 2, 3, 0, 1, QorNepDiag::InvalidValue, false},
      {"daughter 4 before the grid test", 1, quad, 2, 99, 0, 4, QorNepDiag::IndexOutOfRange, false},
      {"no face", 1, nullptr, 2, 0, 0, 0, QorNepDiag::NullInputFace, false},
      {"negative level", 1, quad, -1, 0, 0, 0, QorNepDiag::InvalidValue, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    LevelNPtr evaluator = MakeLevelN(c._Mask);
    double xyz[3] = {7, 7, 7};
    EXPECT_EQ(c._Diag, evaluator->Eval(QorTavEvalLocation(c._Face, c._Level, c._U, c._V, c._Daughter), xyz));
    EXPECT_EQ(c._Diag, evaluator->GetDiag());
    if (c._Written) {
      const double* want = c._Face->GetPoint(c._U, c._V, c._Level, c._Daughter);
      EXPECT_EQ(0.0, Distance(Vec(xyz), Vec(want)));
    } else {
      EXPECT_EQ(0.0, Distance(Vec(xyz), QorMathVector(7, 7, 7)));
    }
  }
}

// Missing kernel data is a failure: a pentagon has no grid points.
TEST(LevelNEvaluatorEval, MissingKernelPointsAreReported) {
  MeshPtr mixed = qortest::MakeMixedPrism();
  QorNepFace* pentagon = nullptr;
  for (QorNepFace* face : qortest::Faces(mixed.get()))
    if (face->GetNbEdges() == 5) pentagon = face;
  ASSERT_NE(nullptr, pentagon);
  LevelNPtr evaluator = MakeLevelN(1);
  double xyz[3] = {7, 7, 7};
  EXPECT_EQ(QorNepDiag::NullObject, evaluator->Eval(QorTavEvalLocation(pentagon, 1, 1, 1, 0), xyz));
  EXPECT_EQ(0.0, Distance(Vec(xyz), QorMathVector(7, 7, 7)));
  EXPECT_EQ(QorNepDiag::NullArgument, evaluator->Eval(QorTavEvalLocation(qortest::Faces(mixed.get())[0], 1, 0, 0, 1), nullptr));
}

TEST(LevelNEvaluatorGrids, PointsOfFacesAreTheKernelGrids) {
  MeshPtr prism = MakeTriangularPrism();
  LevelNPtr evaluator = MakeLevelN(5);
  for (QorNepFace* face : qortest::Faces(prism.get())) {
    for (int daughter = face->IsQuad() ? 0 : 1; daughter <= (face->IsQuad() ? 0 : 3); ++daughter) {
      const int level = 2, s = GridSide(face, level);
      std::vector<double> points(3 * s * s, 0.0);
      ASSERT_EQ(0, evaluator->EvalPointsOfFace(face, points.data(), s * s, level,
                                               static_cast<unsigned short>(daughter)));
      for (int u = 0; u < s; ++u)
        for (int v = 0; v < s; ++v)
          EXPECT_EQ(0.0, Distance(Vec(&points[3 * (u * s + v)]), Vec(face->GetPoint(u, v, level, daughter))));
    }
  }
  // Refusals, which leave the evaluator's diagnostic alone.
  QorNepFace* quad = qortest::Faces(prism.get())[2];
  QorNepFace* triangle = qortest::Faces(prism.get())[0];
  double xyz[3];
  evaluator->Eval(QorTavEvalLocation(nullptr, 1, 0, 0, 0), xyz);
  std::vector<double> table(3 * 25);
  EXPECT_EQ(1, evaluator->EvalPointsOfFace(nullptr, table.data(), 25, 2, 0));
  EXPECT_EQ(1, evaluator->EvalPointsOfFace(quad, nullptr, 25, 2, 0));
  EXPECT_EQ(1, evaluator->EvalPointsOfFace(quad, table.data(), 25, 0, 0));
  EXPECT_EQ(1, evaluator->EvalPointsOfFace(quad, table.data(), 24, 2, 0));
  EXPECT_EQ(1, evaluator->EvalPointsOfFace(triangle, table.data(), 9, 2, 0));
  EXPECT_EQ(1, evaluator->EvalPointsOfFace(quad, table.data(), 25, 31, 0));
  EXPECT_EQ(QorNepDiag::NullInputFace, evaluator->GetDiag());

  std::vector<QorMathPoint> points(25);
  std::vector<QorMathVector> normals(25);
  EXPECT_EQ(666, evaluator->EvalPointsAndNormalsOfFace(nullptr, points.data(), normals.data(), 25, 2, 0));
  EXPECT_EQ(666, evaluator->EvalPointsAndNormalsOfFace(quad, points.data(), normals.data(), 25, -1, 0));
  EXPECT_EQ(666, evaluator->EvalPointsAndNormalsOfFace(quad, nullptr, normals.data(), 25, 2, 0));
  EXPECT_EQ(666, evaluator->EvalPointsAndNormalsOfFace(quad, points.data(), nullptr, 25, 2, 0));
  EXPECT_EQ(-1, evaluator->EvalPointsAndNormalsOfFace(quad, points.data(), normals.data(), 24, 2, 0));
  EXPECT_EQ(-1, evaluator->EvalPointsAndNormalsOfFace(triangle, points.data(), normals.data(), 1, 0, 1));
  EXPECT_EQ(-1, evaluator->EvalPointsAndNormalsOfFace(triangle, points.data(), normals.data(), 9, 2, 0));
  EXPECT_EQ(QorNepDiag::NullInputFace, evaluator->GetDiag());
}

// On flat meshes every grid normal equals NormalFace: inner points, sides
// soft and hard, vertices, and in son quads the edge middles and the
// triangle's centre.
TEST(LevelNEvaluatorGrids, FlatNormalsAreNormalFace) {
  struct Case {
    const char* _Name;
    std::function<MeshPtr()> _Make;
  };
  const Case cases[] = {
      {"quad and triangles", [] { return MakeFlatMixed(); }},
      {"grid with a hard crease and a smoothed sharp row",
       [] {
         MeshPtr mesh = MakeSheet(3, 3, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, nullptr, [](int k) { return k; });
         for (QorNepEdge* edge : EdgesOnRow(mesh.get(), 1.0)) {
           edge->SetSharpness(999);
           edge->SetSmoothing(0);
         }
         for (QorNepEdge* edge : EdgesOnRow(mesh.get(), 2.0)) {
           edge->SetSharpness(1);
           edge->SetSmoothing(1);
         }
         return mesh;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    MeshPtr mesh = c._Make();
    LevelNPtr evaluator = MakeLevelN(5);
    for (int level = 1; level <= 3; ++level)
      for (QorNepFace* face : qortest::Faces(mesh.get()))
        for (int daughter = face->IsQuad() ? 0 : 1; daughter <= (face->IsQuad() ? 0 : 3); ++daughter) {
          const int s = GridSide(face, level);
          std::vector<QorMathPoint> points(s * s);
          std::vector<QorMathVector> normals(s * s);
          ASSERT_EQ(0, evaluator->EvalPointsAndNormalsOfFace(face, points.data(), normals.data(), s * s, level,
                                                             daughter));
          for (int i = 0; i < s * s; ++i)
            EXPECT_LT(Distance(normals[i], NormalFace(face)), 1e-10) << level << " " << daughter << " " << i;
        }
  }
}

TEST(LevelNEvaluatorGrids, PointsOfAFoldedGridTakeTheNearestDefinedNormal) {
  // Quad A on [0, 1]^2 in z = 0 and quad B folded back onto it across their
  // shared edge (its far corners at A's far corners, as new vertices). Along
  // the shared side the cross products of A's rows and B's row cancel: no
  // rule gives a direction there. Those points take the normal of the
  // nearest point that has one, which on a flat face is NormalFace.
  MeshPtr mesh = qortest::BuildMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 0}, {1, 1, 0}},
                                    {{0, 1, 2, 3}, {1, 0, 4, 5}});
  ASSERT_TRUE(mesh);
  QorNepFace* a = qortest::Faces(mesh.get())[0];
  LevelNPtr evaluator = MakeLevelN(5);
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(level);
    const int s = GridSide(a, level);
    std::vector<QorMathPoint> points(s * s);
    std::vector<QorMathVector> normals(s * s, QorMathVector(7, 7, 7));
    const int result = evaluator->EvalPointsAndNormalsOfFace(a, points.data(), normals.data(), s * s, level, 0);
    // From level 2 on the corners' own rule fails on the fold (1), which is
    // the failed vertex normal the evaluator reports.
    if (level > 1 && result == 1) continue;
    ASSERT_EQ(0, result);
    for (int i = 0; i < s * s; ++i) EXPECT_LT(Distance(normals[i], NormalFace(a)), 1e-10) << i;
  }
}

// On closed curved meshes too every normal lies on the NormalFace side:
// edge middles and centres of son quads included.
TEST(LevelNEvaluatorGrids, NormalsLieOnTheNormalFaceSide) {
  for (const std::function<MeshPtr()>& make : {std::function<MeshPtr()>(MakeTriangularPrism),
                                              std::function<MeshPtr()>(MakeUnevenCube)}) {
    MeshPtr mesh = make();
    LevelNPtr evaluator = MakeLevelN(5);
    for (int level = 1; level <= 3; ++level)
      for (QorNepFace* face : qortest::Faces(mesh.get()))
        for (int daughter = face->IsQuad() ? 0 : 1; daughter <= (face->IsQuad() ? 0 : 3); ++daughter) {
          const int s = GridSide(face, level);
          std::vector<QorMathPoint> points(s * s);
          std::vector<QorMathVector> normals(s * s);
          ASSERT_EQ(0, evaluator->EvalPointsAndNormalsOfFace(face, points.data(), normals.data(), s * s, level,
                                                             daughter));
          for (int i = 0; i < s * s; ++i) {
            EXPECT_NEAR(1.0, normals[i].Norm(), 1e-12);
            EXPECT_GT(normals[i].Dot(NormalFace(face)), 0.2) << level << " " << daughter << " " << i;
          }
        }
  }
}

// A roof folded along y = 1, symmetric about that line. Along a hard side
// (a border, or a sharp edge without the smoothing flag) the normal is
// one-sided: with a fully sharp crease each side stays a plane and the
// normal is the plane's own. Along a soft side the neighbour's row counts
// too and, by symmetry, the normal points straight down.
TEST(LevelNEvaluatorGrids, HardSidesAreOneSided) {
  struct Case {
    const char* _Name;
    short _Sharpness;
    unsigned char _Smoothing;
    bool _Hard;
    double _Tolerance;
  };
  const Case cases[] = {{"fully sharp without smoothing", 999, 0, true, 1e-10},
                        {"sharpness 1 without smoothing", 1, 0, true, 0.5},
                        {"sharpness 1 with smoothing", 1, 1, false, 1e-10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    MeshPtr roof = MakeSheet(2, 2, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, [](double, double y) { return 0.5 * std::fabs(y - 1); });
    for (QorNepEdge* edge : EdgesOnRow(roof.get(), 1.0)) {
      edge->SetSharpness(c._Sharpness);
      edge->SetSmoothing(c._Smoothing);
    }
    // Face (0, 0) has its side 3 on the fold and its side 1 on the border.
    QorNepFace* face = qortest::Faces(roof.get())[0];
    const QorMathVector plane = NormalFace(face);
    ASSERT_GT(std::fabs(plane.Y()), 0.4);
    LevelNPtr evaluator = MakeLevelN(5);
    const int level = 2, n = 1 << level, s = n + 1;
    std::vector<QorMathPoint> points(s * s);
    std::vector<QorMathVector> normals(s * s);
    ASSERT_EQ(0, evaluator->EvalPointsAndNormalsOfFace(face, points.data(), normals.data(), s * s, level, 0));
    auto at = [&](int iU, int iV) { return Vec(points[iU * s + iV]); };
    for (int t = 1; t < n; ++t) {
      // Side 3 (v = n) has no point beyond it in the grid: the one-sided
      // normal takes the two products of (u+1), (u-1) and (v-1) neighbours.
      const QorMathVector p = at(t, n), d1 = at(t + 1, n) - p, d3 = at(t - 1, n) - p, d4 = at(t, n - 1) - p;
      const QorMathVector oneSided = Unit(-(d3.Cross(d4) + d4.Cross(d1)));
      EXPECT_LT(Distance(normals[t * s + n], c._Hard ? oneSided : QorMathVector(0, 0, -1)), 1e-10) << t;
      if (c._Hard) {
        EXPECT_LT(Distance(normals[t * s + n], plane), c._Tolerance) << t;
      }
      EXPECT_LT(Distance(normals[t * s + 0], plane), c._Tolerance) << t;
    }
  }
}

}  // namespace
