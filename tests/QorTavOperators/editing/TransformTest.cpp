// The transform operator: every vertex of the mesh goes through P -> M P + t,
// read from the host's transformation when Run is called.
#include "QorMath3x3Matrix.h"
#include "QorMathTransformation.h"
#include "QorMathVector.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavTransformSubdivOperator.h"
#include "QorTestEditors.h"
#include "QorTestLocalEdits.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace qortest;

namespace {

using TransformPtr = std::unique_ptr<QorTavTransformSubdivOperator>;

QorNepDiag Transform(QorNepMesh* iMesh, const QorMathTransformation& iTransformation) {
  TransformPtr op(QorTavCreateTransformSubdivOperator(iMesh, iTransformation, nullptr));
  return op ? op->Run() : QorNepDiag::NullObject;
}

// M p + t written out, for the expectations.
Point Apply(const double iM[9], const double iT[3], const Point& iP) {
  Point out;
  for (int r = 0; r < 3; ++r) out[r] = iM[3 * r] * iP[0] + iM[3 * r + 1] * iP[1] + iM[3 * r + 2] * iP[2] + iT[r];
  return out;
}

QorMathTransformation Make(const double iM[9], const double iT[3]) {
  return QorMathTransformation(QorMath3x3Matrix(iM[0], iM[1], iM[2], iM[3], iM[4], iM[5], iM[6], iM[7], iM[8]),
                               QorMathVector(iT[0], iT[1], iT[2]));
}

// The inverse of an invertible 3 x 3 matrix by its adjugate.
void Invert(const double iM[9], double oInverse[9]) {
  const double a = iM[0], b = iM[1], c = iM[2], d = iM[3], e = iM[4], f = iM[5], g = iM[6], h = iM[7], i = iM[8];
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  const double adj[9] = {e * i - f * h, c * h - b * i, b * f - c * e, f * g - d * i, a * i - c * g,
                         c * d - a * f, d * h - e * g, b * g - a * h, a * e - b * d};
  for (int k = 0; k < 9; ++k) oInverse[k] = adj[k] / det;
}

}  // namespace

// Every vertex lands at M p + t computed here from its old position; the
// topology and the other attributes stay. Shapes with quads only, with
// triangles and a pentagon.
TEST(TransformOperator, EveryVertexGoesThroughTheAffineMap) {
  const double m[9] = {0.8, -0.6, 0.1, 0.6, 0.8, -0.3, 0.0, 0.2, 1.5};
  const double t[3] = {1.0, -2.0, 0.5};
  for (int shape = 0; shape < 3; ++shape) {
    SCOPED_TRACE(shape);
    MeshPtr mesh = shape == 0 ? MakeCube() : shape == 1 ? MakeMixedPrism() : MakeGrid(3, 2);
    std::vector<Point> before;
    for (const QorNepVertex* v : Vertices(mesh.get())) before.push_back(PointOf(v));
    const int nbV = mesh->GetNbVertices(), nbE = mesh->GetNbEdges(), nbF = mesh->GetNbFaces();
    const int euler = EulerCharacteristic(mesh.get());
    ASSERT_EQ(QorNepDiag::Success, Transform(mesh.get(), Make(m, t)));
    EXPECT_EQ("", CheckMesh(mesh.get(), &euler));
    EXPECT_EQ(nbV, mesh->GetNbVertices());
    EXPECT_EQ(nbE, mesh->GetNbEdges());
    EXPECT_EQ(nbF, mesh->GetNbFaces());
    const std::vector<QorNepVertex*> after = Vertices(mesh.get());
    for (std::size_t k = 0; k < after.size(); ++k) {
      const Point expected = Apply(m, t, before[k]);
      const Point now = PointOf(after[k]);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(expected[c], now[c], 1e-14);
      EXPECT_EQ(1, after[k]->IsModified());
    }
  }
}

// A pure translation by (1, 2, 3) moves every vertex by that vector.
TEST(TransformOperator, TranslationMovesEveryVertexByTheVector) {
  MeshPtr mesh = MakeTorus(6, 4);
  const std::vector<Point> before = [&] {
    std::vector<Point> points;
    for (const QorNepVertex* v : Vertices(mesh.get())) points.push_back(PointOf(v));
    return points;
  }();
  QorMathTransformation translation;
  translation.SetVector(QorMathVector(1, 2, 3));
  ASSERT_EQ(QorNepDiag::Success, Transform(mesh.get(), translation));
  const std::vector<QorNepVertex*> after = Vertices(mesh.get());
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_DOUBLE_EQ(before[k][0] + 1, PointOf(after[k])[0]);
    EXPECT_DOUBLE_EQ(before[k][1] + 2, PointOf(after[k])[1]);
    EXPECT_DOUBLE_EQ(before[k][2] + 3, PointOf(after[k])[2]);
  }
}

// M then its inverse (M^-1 p - M^-1 t) gives the positions back to 1e-12.
TEST(TransformOperator, MapThenInverseRestoresPositions) {
  const double m[9] = {2.0, 0.5, -1.0, 0.3, 1.5, 0.2, -0.4, 0.1, 0.7};
  const double t[3] = {3.0, -1.0, 2.0};
  double inverse[9];
  Invert(m, inverse);
  const double zero[3] = {0, 0, 0};
  const Point back = Apply(inverse, zero, {t[0], t[1], t[2]});
  const double inverseT[3] = {-back[0], -back[1], -back[2]};
  MeshPtr mesh = MakeMixedPrism();
  const std::vector<Point> before = SortedPoints(mesh.get());
  std::vector<Point> listed;
  for (const QorNepVertex* v : Vertices(mesh.get())) listed.push_back(PointOf(v));
  ASSERT_EQ(QorNepDiag::Success, Transform(mesh.get(), Make(m, t)));
  ASSERT_EQ(QorNepDiag::Success, Transform(mesh.get(), Make(inverse, inverseT)));
  const std::vector<QorNepVertex*> after = Vertices(mesh.get());
  for (std::size_t k = 0; k < after.size(); ++k)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(listed[k][c], PointOf(after[k])[c], 1e-12);
}

// The identity changes nothing: no coordinate, no modified mark.
TEST(TransformOperator, IdentityLeavesTheMeshAndItsMarksAlone) {
  MeshPtr mesh = MakeCube();
  const MeshSnapshot before(mesh.get());
  ASSERT_EQ(QorNepDiag::Success, Transform(mesh.get(), QorMathTransformation()));
  EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
  for (const QorNepVertex* v : Vertices(mesh.get())) EXPECT_EQ(0, v->IsModified());
}

// The transformation is read by address when Run is called: a change the
// host makes after the factory is applied.
TEST(TransformOperator, TransformationIsReadWhenRunIsCalled) {
  MeshPtr mesh = MakeCube();
  QorMathTransformation transformation;
  TransformPtr op(QorTavCreateTransformSubdivOperator(mesh.get(), transformation, nullptr));
  ASSERT_TRUE(op);
  transformation.SetVector(QorMathVector(0, 0, 10));
  ASSERT_EQ(QorNepDiag::Success, op->Run());
  for (const QorNepVertex* v : Vertices(mesh.get())) EXPECT_TRUE(PointOf(v)[2] == 9.0 || PointOf(v)[2] == 11.0);
}

// Refusals leave every vertex where it was.
TEST(TransformOperator, BadInputIsRefusedWithTheMeshUnchanged) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* _What;
    double _M[9];
    double _T[3];
    double _FarVertex;  // a vertex is moved out to (x, 0, 0) first when non-zero
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"a coefficient that is not a number", {1, 0, 0, 0, nan, 0, 0, 0, 1}, {0, 0, 0}, 0, QorNepDiag::InvalidValue},
      {"an infinite coefficient", {1, 0, 0, 0, 1, 0, inf, 0, 1}, {0, 0, 0}, 0, QorNepDiag::InvalidValue},
      {"a translation that is not a number", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, nan, 0}, 0, QorNepDiag::InvalidValue},
      {"an infinite translation", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, -inf}, 0, QorNepDiag::InvalidValue},
      {"a finite map that overflows on a far vertex",
       {1e10, 0, 0, 0, 1, 0, 0, 0, 1},
       {0, 0, 0},
       1e300,
       QorNepDiag::InvalidValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = MakeCube();
    if (c._FarVertex != 0.0) {
      const double far[3] = {c._FarVertex, 0, 0};
      Vertices(mesh.get())[0]->SetCoordinates(far);
    }
    const MeshSnapshot before(mesh.get());
    EXPECT_EQ(c._Expected, Transform(mesh.get(), Make(c._M, c._T)));
    EXPECT_TRUE(before == MeshSnapshot(mesh.get()));
  }
  // No mesh: no operator.
  EXPECT_EQ(nullptr, QorTavCreateTransformSubdivOperator(nullptr, QorMathTransformation(), nullptr));
}
