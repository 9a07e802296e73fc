// The limit surface over four-sided faces in a regular neighbourhood: the
// bicubic uniform B-spline of the 16 control points round the face, written
// out here from the textbook basis; the same, to rounding, as the limit
// masks over the kernel's level points; the same bits whichever way a grid
// is asked for. Faces whose neighbourhood is irregular in any one way keep
// the masks over the level points, which then differ from the plain patch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MultiEvaluatorTestSupport.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavEvalResult.h"
#include "QorTavLimitPointOperator.h"
#include "QorTavMultiEvaluator.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

using evaltest::EvaluatorPtr;
using evaltest::MakeEvaluator;
using qortest::MeshPtr;
using qortest::Point;
using qortest::TraceCapture;

namespace {

constexpr unsigned int kPoint = 1, kFirst = 2, kNormal = 4, kSecond = 8;

// A closed torus of kU x kV quads whose tube radius ripples, so that no two
// faces see the same geometry. Vertex (i, j) is number j kU + i; face (i, j)
// is number j kU + i with corners (i, j), (i+1, j), (i+1, j+1), (i, j+1):
// its grid's u runs along i and v along j.
constexpr int kU = 7, kV = 6;

Point TorusPoint(int iI, int iJ) {
  const double pi = std::acos(-1.0);
  const int i = (iI % kU + kU) % kU, j = (iJ % kV + kV) % kV;
  const double a = 2 * pi * i / kU, b = 2 * pi * j / kV;
  const double r = 1.0 + 0.15 * std::sin(3 * a + 2 * b) + 0.05 * std::cos(5 * a);
  return {(3 + r * std::cos(b)) * std::cos(a), (3 + r * std::cos(b)) * std::sin(a), r * std::sin(b)};
}

MeshPtr MakeRippledTorus() {
  std::vector<Point> points;
  for (int j = 0; j < kV; ++j)
    for (int i = 0; i < kU; ++i) points.push_back(TorusPoint(i, j));
  std::vector<std::vector<int>> faces;
  for (int j = 0; j < kV; ++j)
    for (int i = 0; i < kU; ++i) {
      const int i1 = (i + 1) % kU, j1 = (j + 1) % kV;
      faces.push_back({j * kU + i, j * kU + i1, j1 * kU + i1, j1 * kU + i});
    }
  return qortest::BuildMesh(points, faces);
}

QorNepFace* TorusFace(QorNepMesh* iMesh, int iI, int iJ) { return qortest::Faces(iMesh)[iJ * kU + iI]; }
QorNepVertex* TorusVertex(QorNepMesh* iMesh, int iI, int iJ) {
  return qortest::Vertices(iMesh)[((iJ % kV + kV) % kV) * kU + (iI % kU + kU) % kU];
}

// The uniform cubic B-spline basis functions B_0..B_3 on [0, 1] and their
// first and second derivatives.
double Basis(int iK, int iOrder, double iT) {
  const double t = iT, s = 1 - iT;
  switch (iOrder) {
    case 0: {
      const double values[4] = {s * s * s / 6, (3 * t * t * t - 6 * t * t + 4) / 6,
                                (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6, t * t * t / 6};
      return values[iK];
    }
    case 1: {
      const double values[4] = {-s * s / 2, (3 * t * t - 4 * t) / 2, (-3 * t * t + 2 * t + 1) / 2, t * t / 2};
      return values[iK];
    }
    default: {
      const double values[4] = {s, 3 * t - 2, 1 - 3 * t, t};
      return values[iK];
    }
  }
}

// The patch over face (i, j) of the torus at (s, t), with derivatives of
// orders (p, q) along s and t: the sum over its 4 x 4 block of control
// points (i-1..i+2, j-1..j+2).
QorMathVector Patch(int iI, int iJ, double iS, double iT, int iP, int iQ) {
  double xyz[3] = {0, 0, 0};
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      const Point p = TorusPoint(iI + a - 1, iJ + b - 1);
      const double w = Basis(a, iP, iS) * Basis(b, iQ, iT);
      for (int c = 0; c < 3; ++c) xyz[c] += w * p[c];
    }
  return QorMathVector(xyz[0], xyz[1], xyz[2]);
}

std::vector<double> OperatorGrid(QorNepFace* iFace, int iLevel, QorNepDiag& oDiag) {
  const int n = 1 << iLevel;
  std::vector<double> points(static_cast<std::size_t>(3 * (n + 1) * (n + 1)), -1.0);
  QorTavLimitPointOperator limit(iFace, points.data(), static_cast<int>(points.size()), iLevel, 0);
  oDiag = limit.Run();
  return points;
}

QorMathVector At(const std::vector<double>& iGrid, int iN, int iU, int iV) {
  return evaltest::Vec(&iGrid[static_cast<std::size_t>(3 * (iU * (iN + 1) + iV))]);
}

// The regular limit mask (16 P + 4 sum E + sum F) / 36 over the kernel's
// level points round every grid point of a face whose grid points all have
// four edge and four face neighbours: what the limit masks give on the
// level points. Empty when the kernel gives no ring of that shape.
std::vector<double> MaskGrid(QorNepFace* iFace, int iLevel) {
  QorNepMRSubdivisionOperator* subdivision = QorNepCreateMRSubdivision(iFace->GetMesh(), iLevel, 1);
  if (!subdivision || subdivision->SubdivideFace(iFace, iLevel) != QorNepDiag::Success) {
    delete subdivision;
    return {};
  }
  delete subdivision;
  const int n = 1 << iLevel;
  std::vector<double> grid(static_cast<std::size_t>(3 * (n + 1) * (n + 1)));
  for (int u = 0; u <= n; ++u)
    for (int v = 0; v <= n; ++v) {
      double edges[12], faces[12];
      double* e = edges;
      double* f = faces;
      int ne = 4, nf = 4;
      const double* p = iFace->GetPoint(u, v, iLevel, 0);
      if (!p || iFace->GetOneRingOfPoints(e, ne, f, nf, iLevel, u, v, 0, 1) != QorNepDiag::Success || ne != 4 ||
          nf != 4)
        return {};
      for (int c = 0; c < 3; ++c) {
        double sumE = 0, sumF = 0;
        for (int k = 0; k < 4; ++k) sumE += e[3 * k + c], sumF += f[3 * k + c];
        grid[static_cast<std::size_t>(3 * (u * (n + 1) + v) + c)] = (16 * p[c] + 4 * sumE + sumF) / 36;
      }
    }
  return grid;
}

double LargestDifference(const std::vector<double>& iA, const std::vector<double>& iB) {
  double largest = 0.0;
  for (std::size_t i = 0; i < iA.size() && i < iB.size(); ++i) largest = std::max(largest, std::fabs(iA[i] - iB[i]));
  return largest;
}

bool SameBits(const QorMathVector& iA, const QorMathVector& iB) {
  return iA.X() == iB.X() && iA.Y() == iB.Y() && iA.Z() == iB.Z();
}

bool IsCorner(int iU, int iV, int iN) { return (iU == 0 || iU == iN) && (iV == 0 || iV == iN); }

// Every grid point, in three orders: along the grid from (0, 0), backwards
// from (n, n), and from an inner point first.
std::vector<std::pair<int, int>> Walk(int iN, int iOrder) {
  std::vector<std::pair<int, int>> points;
  for (int u = 0; u <= iN; ++u)
    for (int v = 0; v <= iN; ++v) points.push_back({u, v});
  if (iOrder == 1) std::reverse(points.begin(), points.end());
  if (iOrder == 2) std::rotate(points.begin(), points.begin() + iN + 2, points.end());
  return points;
}

}  // namespace

// Points of the operator's grid and the evaluator's derivatives at every
// grid point, levels 1 to 4, against the patch written out from the basis.
// The corners at level 1 keep the vertex rules' made-up tangents.
TEST(RegularPatch, GridsAreTheBicubicBSplineOfTheControlBlock) {
  MeshPtr mesh = MakeRippledTorus();
  for (int level = 1; level <= 4; ++level) {
    const int n = 1 << level;
    EvaluatorPtr evaluator = MakeEvaluator(kPoint | kFirst | kSecond);
    for (int j = 0; j < kV; ++j)
      for (int i = 0; i < kU; ++i) {
        QorNepFace* face = TorusFace(mesh.get(), i, j);
        QorNepDiag diag = QorNepDiag::Failed;
        const std::vector<double> grid = OperatorGrid(face, level, diag);
        ASSERT_EQ(QorNepDiag::Success, diag);
        for (int u = 0; u <= n; ++u)
          for (int v = 0; v <= n; ++v) {
            SCOPED_TRACE("face (" + std::to_string(i) + ", " + std::to_string(j) + ") level " +
                         std::to_string(level) + " at (" + std::to_string(u) + ", " + std::to_string(v) + ")");
            const double s = double(u) / n, t = double(v) / n;
            EXPECT_LT(evaltest::Distance(At(grid, n, u, v), Patch(i, j, s, t, 0, 0)), 1e-13);
            const evaltest::Sample sample = evaltest::Evaluate(*evaluator, face, level, u, v);
            if (level == 1 && IsCorner(u, v, n)) continue;
            ASSERT_EQ(QorNepDiag::Success, sample._Diag);
            EXPECT_TRUE(SameBits(At(grid, n, u, v), evaltest::Vec(sample._Point)));
            const struct {
              const QorMathVector& _Actual;
              int _P, _Q;
            } kDerivatives[] = {{sample._Du, 1, 0}, {sample._Dv, 0, 1}, {sample._Duu, 2, 0},
                                {sample._Duv, 1, 1}, {sample._Dvv, 0, 2}};
            for (const auto& d : kDerivatives) {
              const QorMathVector expected = Patch(i, j, s, t, d._P, d._Q);
              EXPECT_LT(evaltest::Distance(d._Actual, expected), 1e-12 * (1 + expected.Norm()))
                  << "derivative (" << d._P << ", " << d._Q << ")";
            }
          }
      }
  }
}

// Against the limit masks over the kernel's level points, the rule that
// gives these grids on any face: the same grids to within 1e-14 at levels 1
// to 5, and the same first derivatives inside the face as the central
// differences of the level points' (1, 4, 1) / 6 rows.
TEST(RegularPatch, GridsAgreeWithTheMasksOverTheLevelPoints) {
  MeshPtr mesh = MakeRippledTorus();
  for (int level = 1; level <= 5; ++level) {
    const int n = 1 << level;
    double largest = 0.0;
    for (QorNepFace* face : qortest::Faces(mesh.get())) {
      QorNepDiag diag = QorNepDiag::Failed;
      const std::vector<double> grid = OperatorGrid(face, level, diag);
      ASSERT_EQ(QorNepDiag::Success, diag);
      const std::vector<double> masks = MaskGrid(face, level);
      ASSERT_EQ(grid.size(), masks.size());
      largest = std::max(largest, LargestDifference(grid, masks));
    }
    EXPECT_LE(largest, 1e-14) << "level " << level;

    EvaluatorPtr evaluator = MakeEvaluator(kPoint | kFirst);
    QorNepFace* face = TorusFace(mesh.get(), 3, 2);
    for (int u = 1; u < n; ++u)
      for (int v = 1; v < n; ++v) {
        const evaltest::Sample sample = evaltest::Evaluate(*evaluator, face, level, u, v);
        ASSERT_EQ(QorNepDiag::Success, sample._Diag);
        auto p = [&](int iDu, int iDv) { return evaltest::Vec(face->GetPoint(u + iDu, v + iDv, level, 0)); };
        auto row = [&](int iDu) { return (p(iDu, -1) + p(iDu, 0) * 4.0 + p(iDu, 1)) * (1.0 / 6.0); };
        auto column = [&](int iDv) { return (p(-1, iDv) + p(0, iDv) * 4.0 + p(1, iDv)) * (1.0 / 6.0); };
        const QorMathVector du = (row(1) - row(-1)) * (n / 2.0), dv = (column(1) - column(-1)) * (n / 2.0);
        EXPECT_LT(evaltest::Distance(sample._Du, du), 1e-12 * du.Norm()) << level << ": " << u << ", " << v;
        EXPECT_LT(evaltest::Distance(sample._Dv, dv), 1e-12 * dv.Norm()) << level << ": " << u << ", " << v;
      }
  }
}

// The operator's grid, and the evaluator's points, derivatives and normals
// walked in three orders (a corner first, answered without a grid; the
// last corner first; an inner point first, so that every corner comes from
// the grid): the same bits everywhere.
TEST(RegularPatch, EveryWayOfAskingGivesTheSameBits) {
  MeshPtr mesh = MakeRippledTorus();
  for (int level = 1; level <= 3; ++level) {
    const int n = 1 << level;
    for (QorNepFace* face : {TorusFace(mesh.get(), 0, 0), TorusFace(mesh.get(), 4, 5)}) {
      QorNepDiag diag = QorNepDiag::Failed;
      const std::vector<double> grid = OperatorGrid(face, level, diag);
      ASSERT_EQ(QorNepDiag::Success, diag);
      std::vector<evaltest::Sample> first;
      for (int order = 0; order < 3; ++order) {
        EvaluatorPtr evaluator = MakeEvaluator(kPoint | kFirst | kNormal);
        std::vector<evaltest::Sample> samples(static_cast<std::size_t>((n + 1) * (n + 1)));
        for (const auto& at : Walk(n, order))
          samples[static_cast<std::size_t>(at.first * (n + 1) + at.second)] =
              evaltest::Evaluate(*evaluator, face, level, at.first, at.second);
        for (int u = 0; u <= n; ++u)
          for (int v = 0; v <= n; ++v) {
            SCOPED_TRACE("order " + std::to_string(order) + " level " + std::to_string(level) + " at (" +
                         std::to_string(u) + ", " + std::to_string(v) + ")");
            const evaltest::Sample& s = samples[static_cast<std::size_t>(u * (n + 1) + v)];
            if (level == 1 && IsCorner(u, v, n)) continue;  // the vertex rules' made-up tangents
            ASSERT_EQ(QorNepDiag::Success, s._Diag);
            EXPECT_TRUE(SameBits(At(grid, n, u, v), evaltest::Vec(s._Point)));
            if (order == 0) continue;
            const evaltest::Sample& f = first[static_cast<std::size_t>(u * (n + 1) + v)];
            EXPECT_TRUE(SameBits(f._Du, s._Du));
            EXPECT_TRUE(SameBits(f._Dv, s._Dv));
            EXPECT_TRUE(SameBits(f._Normal, s._Normal));
          }
        if (order == 0) first = samples;
      }
      // Asked for derivatives alone, the evaluator gives the same bits.
      EvaluatorPtr alone = MakeEvaluator(kFirst);
      for (const auto& at : Walk(n, 0)) {
        if (level == 1 && IsCorner(at.first, at.second, n)) continue;
        const evaltest::Sample s = evaltest::Evaluate(*alone, face, level, at.first, at.second);
        const evaltest::Sample& f = first[static_cast<std::size_t>(at.first * (n + 1) + at.second)];
        ASSERT_EQ(QorNepDiag::Success, s._Diag);
        EXPECT_TRUE(SameBits(f._Du, s._Du) && SameBits(f._Dv, s._Dv)) << at.first << ", " << at.second;
      }
    }
  }
}

namespace {

// A mesh and the face to look at, after one change that makes the face's
// neighbourhood irregular; with a torus face (i, j), the plain patch of its
// control block to compare with.
struct Irregular {
  const char* _Name;
  std::function<MeshPtr(QorNepFace*&)> _Make;
  bool _OnTorus;  // the face is face (3, 3) of the rippled torus
};

const double kLift[3] = {0.0, 0.0, 0.2};

MeshPtr TorusWith(QorNepFace*& oFace, const std::function<void(QorNepMesh*)>& iChange) {
  MeshPtr mesh = MakeRippledTorus();
  iChange(mesh.get());
  oFace = TorusFace(mesh.get(), 3, 3);
  return mesh;
}

// Face (3, 3) has corners (3, 3), (4, 3), (4, 4), (3, 4); the spoke across
// side 1 at corner 1 joins (3, 3) to (3, 2); face (2, 2) lies diagonal to
// corner 1 and face (3, 2) across side 1.
const Irregular kIrregular[] = {
    {"a weight on the far end of a spoke",
     [](QorNepFace*& oFace) {
       return TorusWith(oFace, [](QorNepMesh* iMesh) { TorusVertex(iMesh, 3, 2)->SetWeight(0.5); });
     },
     true},
    {"a semi-sharp spoke",
     [](QorNepFace*& oFace) {
       return TorusWith(oFace, [](QorNepMesh* iMesh) {
         iMesh->GetEdge(TorusVertex(iMesh, 3, 3), TorusVertex(iMesh, 3, 2))->SetSharpness(50);
       });
     },
     true},
    {"a semi-sharp side",
     [](QorNepFace*& oFace) {
       return TorusWith(oFace, [](QorNepMesh* iMesh) {
         iMesh->GetEdge(TorusVertex(iMesh, 3, 3), TorusVertex(iMesh, 4, 3))->SetSharpness(40);
       });
     },
     true},
    {"a weighted corner",
     [](QorNepFace*& oFace) {
       return TorusWith(oFace, [](QorNepMesh* iMesh) { TorusVertex(iMesh, 4, 4)->SetWeight(0.3); });
     },
     true},
    {"a detail on the face diagonal to a corner",
     [](QorNepFace*& oFace) {
       return TorusWith(oFace, [](QorNepMesh* iMesh) { TorusFace(iMesh, 2, 2)->SetDetail(1, 1, 1, kLift, 0); });
     },
     true},
    {"a detail on the face across a side",
     [](QorNepFace*& oFace) {
       return TorusWith(oFace, [](QorNepMesh* iMesh) { TorusFace(iMesh, 3, 2)->SetDetail(1, 1, 1, kLift, 0); });
     },
     true},
    {"a detail on a spoke",
     [](QorNepFace*& oFace) {
       return TorusWith(oFace, [](QorNepMesh* iMesh) {
         iMesh->GetEdge(TorusVertex(iMesh, 3, 3), TorusVertex(iMesh, 3, 2))->SetDetail(1, 1, kLift);
       });
     },
     true},
    {"a detail on a corner",
     [](QorNepFace*& oFace) {
       return TorusWith(oFace, [](QorNepMesh* iMesh) { TorusVertex(iMesh, 3, 3)->SetDetail(2, kLift); });
     },
     true},
    {"corners of valence 3 (a cube)",
     [](QorNepFace*& oFace) {
       MeshPtr mesh = qortest::MakeCube();
       oFace = qortest::Faces(mesh.get())[0];
       return mesh;
     },
     false},
    {"a border (the corner face of an open grid)",
     [](QorNepFace*& oFace) {
       MeshPtr mesh = qortest::MakeGrid(4, 4);
       oFace = qortest::Faces(mesh.get())[0];
       return mesh;
     },
     false},
};

class IrregularNeighbourhood : public ::testing::TestWithParam<Irregular> {};

}  // namespace

// The operator's grid of the face is the masks' over the level points, and
// on the torus it is not the plain patch of the control block at level 3:
// the change reaches the face's limit surface, so the patch must not be
// used there. (A detail of level 2 leaves the grids of level 1 alone.)
TEST_P(IrregularNeighbourhood, KeepsTheMasksOverTheLevelPoints) {
  const Irregular& c = GetParam();
  QorNepFace* face = nullptr;
  MeshPtr mesh = c._Make(face);
  ASSERT_TRUE(face);
  for (int level = 1; level <= 3; ++level) {
    const int n = 1 << level;
    QorNepDiag diag = QorNepDiag::Failed;
    const std::vector<double> grid = OperatorGrid(face, level, diag);
    if (!face->IsQuad()) continue;
    ASSERT_EQ(QorNepDiag::Success, diag);
    const std::vector<double> masks = MaskGrid(face, level);
    if (!masks.empty()) {
      EXPECT_LE(LargestDifference(grid, masks), 1e-14) << "level " << level;
    }
    if (!c._OnTorus || level < 3) continue;
    double fromPatch = 0.0;
    for (int u = 0; u <= n; ++u)
      for (int v = 0; v <= n; ++v)
        fromPatch = std::max(fromPatch, evaltest::Distance(At(grid, n, u, v), Patch(3, 3, double(u) / n, double(v) / n, 0, 0)));
    EXPECT_GT(fromPatch, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, IrregularNeighbourhood, ::testing::ValuesIn(kIrregular),
                         [](const ::testing::TestParamInfo<Irregular>& iInfo) {
                           std::string name;
                           for (const char* p = iInfo.param._Name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// Beyond the kernel's highest level the patch is not used: the face keeps
// the refusals of the level points, corner and inner point alike.
TEST(RegularPatch, LevelsBeyondTheKernelAreRefused) {
  MeshPtr mesh = MakeRippledTorus();
  QorNepFace* face = TorusFace(mesh.get(), 1, 1);
  const int level = QorNepMaxSubdivisionLevel + 1;
  EvaluatorPtr evaluator = MakeEvaluator(kPoint | kFirst);
  EXPECT_EQ(QorNepDiag::NullObject, evaltest::Evaluate(*evaluator, face, level, 0, 0)._Diag);
  EXPECT_EQ(QorNepDiag::InvalidValue, evaltest::Evaluate(*evaluator, face, level, 1, 1)._Diag);
  double points[27];
  QorTavLimitPointOperator limit(face, points, 27, level, 0);
  EXPECT_EQ(QorNepDiag::InvalidValue, limit.Run());
}

// The evaluator keeps what it found of a face only while that face and
// level are evaluated: a corner asked for again after another level and an
// edit of the mesh is the edited surface's.
TEST(RegularPatch, AnEditIsSeenOnceAnotherLevelWasEvaluated) {
  MeshPtr mesh = MakeRippledTorus();
  QorNepFace* face = TorusFace(mesh.get(), 2, 3);
  EvaluatorPtr evaluator = MakeEvaluator(kPoint);
  const evaltest::Sample before = evaltest::Evaluate(*evaluator, face, 2, 0, 0);
  ASSERT_EQ(QorNepDiag::Success, before._Diag);
  // Level 0 has no limit grid: refused, but another level all the same.
  EXPECT_EQ(QorNepDiag::InvalidValue, evaltest::Evaluate(*evaluator, face, 0, 0, 0)._Diag);
  QorNepVertex* corner = face->GetVertex(1);
  const double* p = corner->GetCoordinates();
  const double moved[3] = {p[0], p[1], p[2] + 0.3};
  corner->SetCoordinates(moved);
  const evaltest::Sample after = evaltest::Evaluate(*evaluator, face, 2, 0, 0);
  ASSERT_EQ(QorNepDiag::Success, after._Diag);
  EvaluatorPtr fresh = MakeEvaluator(kPoint);
  const evaltest::Sample expected = evaltest::Evaluate(*fresh, face, 2, 0, 0);
  EXPECT_TRUE(SameBits(evaltest::Vec(expected._Point), evaltest::Vec(after._Point)));
  // The corner's limit moves by 4/9 of its control point's move (the
  // corner weight of the (1, 4, 1) / 6 tensor).
  EXPECT_NEAR(0.3 * 16.0 / 36.0, after._Point.Z() - before._Point.Z(), 1e-12);
}

// At level 1 a corner of a regular face keeps the vertex rules for its
// derivatives: the vertex normal and a made-up unit tangent pair, traced;
// its point is the patch's all the same.
TEST(RegularPatch, LevelOneCornersKeepTheVertexRulesForDerivatives) {
  MeshPtr mesh = MakeRippledTorus();
  QorNepFace* face = TorusFace(mesh.get(), 5, 1);
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order ? "after the grid" : "before the grid");
    EvaluatorPtr evaluator = MakeEvaluator(kPoint | kFirst | kNormal);
    if (order) {
      ASSERT_EQ(QorNepDiag::Success, evaltest::Evaluate(*evaluator, face, 1, 1, 1)._Diag);
    }
    TraceCapture traces;
    const evaltest::Sample s = evaltest::Evaluate(*evaluator, face, 1, 2, 2);
    ASSERT_EQ(QorNepDiag::Success, s._Diag);
    EXPECT_EQ("KOLOSSALE PITOUILLE pour DU et DV\n", traces.Modeler());
    EXPECT_NEAR(1.0, s._Du.Norm(), 1e-12);
    EXPECT_NEAR(0.0, s._Du.Dot(s._Normal), 1e-12);
    EXPECT_LT(evaltest::Distance(evaltest::Vec(s._Point), Patch(5, 1, 1.0, 1.0, 0, 0)), 1e-13);
  }
}
