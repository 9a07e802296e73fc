// A control mesh symmetrised about a plane has a mirror-symmetric limit
// surface, since the subdivision rules treat a point and its image alike:
// the limit points of every face at a fixed level, computed in double
// precision, have their mirror images among them to 1e-9, and so do the
// points of the display tessellation at that level, to the resolution of the
// floats it stores. The meshes carry no inner full crease (999), whose mirror
// takes the kernel's default sharpness.
#include "TessellationChecks.h"

#include "QorMathPlane.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepVisuCreator.h"
#include "QorTavLimitPointOperator.h"
#include "QorTavSymmetryOperator.h"

#include "QorTestMeshes.h"
#include "QorTestMirror.h"
#include "QorTestShapes.h"
#include "QorTestTraces.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using qortest::MeshPtr;
using qortest::MirrorPlane;

MeshPtr Symmetrise(QorNepMesh* iMesh, const MirrorPlane& iPlane, int iCrossing, int& oMode) {
  qortest::TraceCapture quiet;
  std::unique_ptr<QorTavSymmetryOperator> op(QorTavCreateSymmetryOperator(iMesh, nullptr));
  if (!op) return MeshPtr();
  op->SetPlane(QorMathPlane(QorMathPoint(iPlane._Origin[0], iPlane._Origin[1], iPlane._Origin[2]),
                            QorMathVector(iPlane._Normal[0], iPlane._Normal[1], iPlane._Normal[2])),
               1, 0);
  op->SetPlaneCrossingMode(iCrossing);
  if (op->Run() != QorNepDiag::Success) return MeshPtr();
  oMode = op->GetMode();
  return MeshPtr(op->GetResultMesh());
}

// Every point has a point at its mirror image, within the tolerance.
std::string MirrorPointsReport(const std::vector<std::array<double, 3>>& iPoints, const MirrorPlane& iPlane,
                               double iTolerance) {
  qortest::PointFinder finder(iTolerance);
  for (const auto& point : iPoints) finder.Add(point.data(), &point);
  for (const auto& point : iPoints) {
    const std::array<double, 3> image = iPlane.Reflect(point.data());
    if (finder.Find(image.data()).empty())
      return "no point at the image of (" + std::to_string(point[0]) + ", " + std::to_string(point[1]) + ", " +
             std::to_string(point[2]) + ")";
  }
  return "";
}

struct Case {
  const char* _Name;
  std::function<MeshPtr()> _Make;
  MirrorPlane _Plane;
  int _Crossing;
};

void PrintTo(const Case& iCase, std::ostream* oStream) { *oStream << iCase._Name; }

const Case kCases[] = {
    {"CubeCut", [] { return qortest::MakeCube(); }, {{0.3, 0, 0}, {1, 0, 0}}, 0},
    {"SharpCubeCut", [] { return qortest::MakeSharpCube(); }, {{0, 0, 0.2}, {0, 0, 1}}, 0},
    {"CageOblique", [] { return qortest::MakeCubeCage(); }, {{0.1, 0.05, 0}, {1, 0.3, 0.2}}, 0},
    {"CylinderAcross", [] { return qortest::MakeCylinder(8); }, {{0, 0, 0.2}, {0, 0.1, 1}}, 0},
    {"TorusAcross", [] { return qortest::MakePrimitiveTorus(12); }, {{0.05, 0, 0}, {1, 0.1, 0}}, 0},
    {"DiagonalGridRebuilt", [] { return qortest::MakeGrid(4, 4); }, {{4, 0, 0}, {1, 1, 0}}, 2},
};

class SymmetryLimitSurface : public ::testing::TestWithParam<Case> {};

const int kLevel = 3;

TEST_P(SymmetryLimitSurface, LimitPointsAreMirrorSymmetric) {
  const Case& c = GetParam();
  MeshPtr input = c._Make();
  ASSERT_TRUE(input);
  int mode = -1;
  MeshPtr result = Symmetrise(input.get(), c._Plane, c._Crossing, mode);
  ASSERT_TRUE(result);
  ASSERT_EQ(mode, 0);
  ASSERT_EQ(qortest::MirrorSymmetryReport(result.get(), c._Plane, 1e-12), "");

  std::vector<std::array<double, 3>> points;
  for (QorNepFace* face : qortest::Faces(result.get())) {
    const bool quad = face->GetNbEdges() == 4;
    const int n = quad ? (1 << kLevel) : (1 << (kLevel - 1));
    for (int daughter = 1; daughter <= (quad ? 1 : 3); ++daughter) {
      std::vector<double> grid(static_cast<std::size_t>(3 * (n + 1) * (n + 1)));
      QorTavLimitPointOperator limit(face, grid.data(), static_cast<int>(grid.size()), kLevel, daughter);
      ASSERT_EQ(limit.Run(), QorNepDiag::Success);
      for (std::size_t i = 0; i < grid.size(); i += 3) points.push_back({grid[i], grid[i + 1], grid[i + 2]});
    }
  }
  EXPECT_EQ(MirrorPointsReport(points, c._Plane, 1e-9), "");
}

TEST_P(SymmetryLimitSurface, DisplayTessellationIsMirrorSymmetric) {
  const Case& c = GetParam();
  MeshPtr input = c._Make();
  int mode = -1;
  MeshPtr result = Symmetrise(input.get(), c._Plane, c._Crossing, mode);
  ASSERT_TRUE(result);
  std::unique_ptr<QorNepVisuCreator> creator(QorCreateVisuMultiResRep(result.get()));
  ASSERT_TRUE(creator);
  creator->SetMonoResMode();
  ASSERT_EQ(creator->SetLevel(kLevel), 0);
  ASSERT_EQ(creator->SetMaskPt(1), 0);
  visucheck::RecordingStore store;
  ASSERT_EQ(creator->Run(&store), 0);
  ASSERT_EQ(store.problems.str(), "");
  ASSERT_EQ(static_cast<int>(store.faces.size()), result->GetNbFaces());
  std::vector<std::array<double, 3>> points;
  for (const visucheck::StoredFace& face : store.faces)
    for (int i = 0; i < face.NbPoints(); ++i) points.push_back(face.Point(i));
  // The floats hold about seven digits of points of unit size.
  EXPECT_EQ(MirrorPointsReport(points, c._Plane, 1e-6), "");
}

INSTANTIATE_TEST_SUITE_P(Meshes, SymmetryLimitSurface, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& iInfo) { return std::string(iInfo.param._Name); });

}  // namespace
