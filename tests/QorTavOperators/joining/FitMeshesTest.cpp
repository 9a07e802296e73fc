// The fit-meshes operator: the target's level-N points moved by details onto
// cubic patches through the reference's limit samples.
#include "JoiningTestSupport.h"
#include "QorTavFitMeshesOperator.h"
#include "QorTavLimitPointOperator.h"
#include "shapes/QorTestShapes.h"

#include <cmath>
#include <functional>
#include <vector>

using namespace qortest;
using namespace joiningtest;

namespace {

QorRawCollint Tags(const std::vector<QorNepFace*>& iFaces) {
  QorRawCollint tags;
  for (const QorNepFace* face : iFaces) tags.Append(static_cast<int>(face->GetTag()));
  return tags;
}

// A flat 3 x 3 grid of unit quads in z = iZ; its centre face is number 5.
MeshPtr FlatGrid(double iZ, const std::vector<Point>& iMoved = {}, const std::vector<Point>& iTo = {}) {
  Soup soup;
  AddGrid(soup, {0, 0, iZ}, {1, 0, 0}, {0, 1, 0}, 3, 3);
  for (std::size_t k = 0; k < iMoved.size(); ++k)
    for (Point& p : soup._Points)
      if (p == iMoved[k]) p = iTo[k];
  return Build(soup);
}

QorNepFace* FaceNumber(const QorNepMesh* iMesh, int iPosition) { return (*iMesh->GetFaces())[iPosition]; }

QorNepDiag Fit(QorNepMesh* iReference, QorNepMesh* iTarget, int iLevel, const QorRawCollint& iOld,
               const QorRawCollint& iNew, int iSampleLevel = 0) {
  QorTavFitMeshesOperator fit(iReference, iTarget, iLevel);
  QorRawCollint old = iOld, fresh = iNew;
  fit.SetListTagOldFace(old);
  fit.SetListTagNewFace(fresh);
  if (iSampleLevel) fit.SetLevelForMappingOnRefMesh(iSampleLevel);
  return fit.Run();
}

}  // namespace

// A target equal to its reference, sampled at M = N + 2: every target grid
// point falls on a sample and lands on the reference's limit point there,
// as the limit evaluator computes it.
TEST(FitMeshes, TargetEqualToReferenceLandsOnTheLimitSurface) {
  const int level = 2;
  MeshPtr reference = MakeCubeCage();
  MeshPtr target = MakeCubeCage();
  ASSERT_TRUE(reference && target);
  const std::vector<QorNepFace*> refFaces = Faces(reference.get()), targetFaces = Faces(target.get());
  EXPECT_EQ(QorNepDiag::Success, Fit(reference.get(), target.get(), level, Tags(refFaces), Tags(targetFaces)));
  const int n = 1 << level;
  std::vector<double> limit(static_cast<std::size_t>(3 * (n + 1) * (n + 1)));
  for (std::size_t f = 0; f < refFaces.size(); ++f) {
    QorTavLimitPointOperator evaluator(refFaces[f], limit.data(), static_cast<int>(limit.size()), level, 0);
    ASSERT_EQ(QorNepDiag::Success, evaluator.Run());
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) {
        const double* point = targetFaces[f]->GetPoint(i, j, level, 0);
        ASSERT_NE(nullptr, point);
        EXPECT_NEAR(0.0, Distance(point, &limit[static_cast<std::size_t>(3 * (i * (n + 1) + j))]), 1e-12)
            << "face " << f << " point " << i << ", " << j;
      }
  }
  EXPECT_EQ("", CheckMesh(target.get()));
}

// The centre face of a flat regular grid has the plane as limit surface,
// parametrised evenly: (u, v) -> (1 + u, 1 + v, 0). Its samples make
// parallelogram cells with the plane's normal, on which the cubic patch is
// the bilinear one; the target's points, lifted to z = 0.3 and sampled
// between the samples (M = N - 1), come down onto the plane at their own
// parameters.
TEST(FitMeshes, FlatReferenceGivesTheBilinearPatch) {
  const int level = 3;
  MeshPtr reference = FlatGrid(0.0);
  MeshPtr target = FlatGrid(0.3);
  QorRawCollint old, fresh;
  old.Append(static_cast<int>(FaceNumber(reference.get(), 5)->GetTag()));
  fresh.Append(static_cast<int>(FaceNumber(target.get(), 5)->GetTag()));
  EXPECT_EQ(QorNepDiag::Success, Fit(reference.get(), target.get(), level, old, fresh, level - 1));
  const int n = 1 << level;
  QorNepFace* face = FaceNumber(target.get(), 5);
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const double expected[3] = {1.0 + double(i) / n, 1.0 + double(j) / n, 0.0};
      EXPECT_NEAR(0.0, Distance(face->GetPoint(i, j, level, 0), expected), 1e-12) << i << ", " << j;
    }
}

// A target face whose third corner overhangs the reference face beyond its
// side 2 by half a cell: the points beyond it are passed over, then mapped
// through the face across side 2. With corner parameters s = (0, 1, 1.5, 0)
// and t = (0, 0, 1, 1), point (u, v) of the target lands at
// (1 + u (1 + v / 2), 1 + v, 0).
TEST(FitMeshes, OverhangGoesThroughTheFaceAcross) {
  const int level = 2;
  MeshPtr reference = FlatGrid(0.0);
  MeshPtr target = FlatGrid(0.3, {{2, 2, 0.3}}, {{2.5, 2, 0.3}});
  QorRawCollint old, fresh;
  old.Append(static_cast<int>(FaceNumber(reference.get(), 5)->GetTag()));
  fresh.Append(static_cast<int>(FaceNumber(target.get(), 5)->GetTag()));
  EXPECT_EQ(QorNepDiag::Success, Fit(reference.get(), target.get(), level, old, fresh));
  const int n = 1 << level;
  QorNepFace* face = FaceNumber(target.get(), 5);
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const double u = double(i) / n, v = double(j) / n;
      const double expected[3] = {1.0 + u * (1.0 + v / 2), 1.0 + v, 0.0};
      EXPECT_NEAR(0.0, Distance(face->GetPoint(i, j, level, 0), expected), 1e-12) << i << ", " << j;
    }

  // Without a face across that side the overhang cannot be fitted.
  MeshPtr lone = MakeGridAt(1, 1, 1.0, {1, 1, 0});
  QorRawCollint single;
  single.Append(static_cast<int>(FaceNumber(lone.get(), 1)->GetTag()));
  EXPECT_EQ(QorNepDiag::NullInputFace, Fit(lone.get(), target.get(), level, single, fresh));
}

// Bad input is refused before any detail is written.
TEST(FitMeshes, RefusalsWriteNoDetail) {
  struct Case {
    const char* _What;
    std::function<QorNepDiag(QorNepMesh*, QorNepMesh*, const QorRawCollint&, const QorRawCollint&)> _Run;
    QorNepDiag _Expected;
  };
  const Case cases[] = {
      {"no reference mesh", [](QorNepMesh*, QorNepMesh* t, const QorRawCollint& o, const QorRawCollint& f) {
         return Fit(nullptr, t, 2, o, f);
       },
       QorNepDiag::NullInputMesh},
      {"no target mesh", [](QorNepMesh* r, QorNepMesh*, const QorRawCollint& o, const QorRawCollint& f) {
         return Fit(r, nullptr, 2, o, f);
       },
       QorNepDiag::NullInputMesh},
      {"lists of different lengths", [](QorNepMesh* r, QorNepMesh* t, const QorRawCollint& o, const QorRawCollint&) {
         QorRawCollint shorter;
         shorter.Append(o[1]);
         return Fit(r, t, 2, o, shorter);
       },
       QorNepDiag::InvalidCount},
      {"a tag without face", [](QorNepMesh* r, QorNepMesh* t, const QorRawCollint& o, const QorRawCollint& f) {
         QorRawCollint wrong = f;
         wrong[wrong.Size()] = 100000;
         return Fit(r, t, 2, o, wrong);
       },
       QorNepDiag::NullFace},
      {"level 0", [](QorNepMesh* r, QorNepMesh* t, const QorRawCollint& o, const QorRawCollint& f) {
         return Fit(r, t, 0, o, f);
       },
       QorNepDiag::InvalidLevel},
      {"sampling level 13", [](QorNepMesh* r, QorNepMesh* t, const QorRawCollint& o, const QorRawCollint& f) {
         return Fit(r, t, 2, o, f, 13);
       },
       QorNepDiag::InvalidLevel},
      {"a triangle", [](QorNepMesh* r, QorNepMesh*, const QorRawCollint& o, const QorRawCollint&) {
         static MeshPtr prism = MakeMixedPrism();
         QorRawCollint tags;
         for (QorNepFace* face : Faces(prism.get()))
           if (face->GetNbEdges() == 3) tags.Append(static_cast<int>(face->GetTag()));
         QorRawCollint old;
         for (int i = 1; i <= tags.Size(); ++i) old.Append(o[1]);
         return Fit(r, prism.get(), 2, old, tags);
       },
       QorNepDiag::FaceNotQuad},
      {"details kept in local frames", [](QorNepMesh* r, QorNepMesh* t, const QorRawCollint& o, const QorRawCollint& f) {
         t->SetDetailsInLocalFrame(1);
         const QorNepDiag diag = Fit(r, t, 2, o, f);
         t->SetDetailsInLocalFrame(0);
         return diag;
       },
       QorNepDiag::DetailsNotConvertible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr reference = MakeCubeCage();
    MeshPtr target = MakeCubeCage();
    const QorRawCollint old = Tags(Faces(reference.get())), fresh = Tags(Faces(target.get()));
    EXPECT_EQ(c._Expected, c._Run(reference.get(), target.get(), old, fresh));
    for (const QorNepFace* face : Faces(target.get())) EXPECT_FALSE(face->HasDetails());
    for (const QorNepVertex* vertex : Vertices(target.get())) EXPECT_FALSE(vertex->HasDetails());
  }
}
