// The refined mesh of a whole mesh: one quad per cell of every face's level
// grid, on the kernel's level points, sharing the cells of common sides, with
// creases, weights, smoothing and finer details carried over.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../evaluation/QorEvalTestMeshes.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFromSubdivisionOperator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTestMeshes.h"
#include "QorTestTraces.h"

using qortest::MeshPtr;

namespace {

struct OperatorDeleter {
  void operator()(QorTavMeshFromSubdivisionOperator* iOperator) const { delete iOperator; }
};
using OperatorPtr = std::unique_ptr<QorTavMeshFromSubdivisionOperator, OperatorDeleter>;

QorTavMeshFromSubdivisionOperatorImpl* Impl(const OperatorPtr& iOperator) {
  return dynamic_cast<QorTavMeshFromSubdivisionOperatorImpl*>(iOperator.get());
}

// Runs the operator with the tag lists recorded; the result mesh, or null.
MeshPtr Refine(QorNepMesh* iMesh, int iLevel, OperatorPtr& oOperator) {
  oOperator.reset(QorTavCreateMeshFromSubdivisionOperator(iMesh, iLevel, nullptr));
  if (!oOperator || !Impl(oOperator)) return nullptr;
  Impl(oOperator)->SetActivateVerif(1);
  if (oOperator->Run() != QorNepDiag::Success) return nullptr;
  return MeshPtr(oOperator->GetResultMesh());
}

using Key = std::array<double, 3>;
Key KeyOf(const double* iPoint) { return {iPoint[0], iPoint[1], iPoint[2]}; }

// The refined mesh's vertices by their exact position (distinct on the
// meshes used here).
std::map<Key, QorNepVertex*> VerticesByPosition(const QorNepMesh* iMesh) {
  std::map<Key, QorNepVertex*> byPosition;
  for (QorNepVertex* vertex : qortest::Vertices(iMesh)) byPosition[KeyOf(vertex->GetCoordinates())] = vertex;
  return byPosition;
}

struct NamedMesh {
  const char* _Name;
  MeshPtr (*_Make)();
};
MeshPtr Torus() { return qortest::MakeTorus(4, 3); }
const NamedMesh kMeshes[] = {
    {"cube", &qortest::MakeCube},
    {"torus", &Torus},
    {"octahedron", &qorevaltest::MakeOctahedron},
    {"prism", &qorevaltest::MakeTriangularPrism},
    {"pyramid", &qorevaltest::MakePyramid},
};

// Counts, soundness and positions: 4^L quads per quad and 3 x 4^(L-1) per
// triangle, each input vertex once, N-1 new vertices per input edge, the
// inner points of each face; every quad's corners are the input face's
// level points of its grid cell, bit for bit.
TEST(MeshFromSubdivision, QuadsSitOnTheLevelGridsOfEveryFace) {
  for (const NamedMesh& named : kMeshes)
    for (int level = 1; level <= 3; ++level) {
      MeshPtr input = named._Make();
      OperatorPtr op;
      MeshPtr refined = Refine(input.get(), level, op);
      ASSERT_TRUE(refined) << named._Name << " level " << level;
      const int n = 1 << level, h = n / 2;
      int quads = 0, innerVertices = 0;
      for (QorNepFace* face : qortest::Faces(input.get())) {
        quads += face->IsQuad() ? n * n : 3 * h * h;
        innerVertices += face->IsQuad() ? (n - 1) * (n - 1) : 1 + 3 * (h - 1) + 3 * (h - 1) * (h - 1);
      }
      EXPECT_EQ(quads, refined->GetNbFaces()) << named._Name;
      EXPECT_EQ(input->GetNbVertices() + input->GetNbEdges() * (n - 1) + innerVertices, refined->GetNbVertices())
          << named._Name;
      const int euler = qortest::EulerCharacteristic(input.get());
      EXPECT_EQ("", qortest::CheckMesh(refined.get(), &euler)) << named._Name << " level " << level;
      for (QorNepFace* quad : qortest::Faces(refined.get())) EXPECT_EQ(4, quad->GetNbEdges());

      // The quads come face by face, row by row (a triangle's three son
      // quads cell by cell), as the tag lists record.
      const QorRawCollint* inputTags = nullptr;
      const QorRawCollint* subTags = nullptr;
      Impl(op)->GetTagInputFacesList(inputTags);
      Impl(op)->GetTagSubFacesList(subTags);
      ASSERT_TRUE(inputTags && subTags);
      ASSERT_EQ(quads, inputTags->Size());
      ASSERT_EQ(quads, subTags->Size());
      const std::vector<QorNepFace*> created = qortest::Faces(refined.get());
      int position = 0;
      for (QorNepFace* face : qortest::Faces(input.get())) {
        const int side = face->IsQuad() ? n : h;
        for (int j = 0; j < side; ++j)
          for (int i = 0; i < side; ++i)
            for (int d = face->IsQuad() ? 0 : 1; d <= (face->IsQuad() ? 0 : 3); ++d) {
              QorNepFace* quad = created[static_cast<std::size_t>(position)];
              ++position;
              EXPECT_EQ(static_cast<int>(face->GetTag()), (*inputTags)[position]);
              EXPECT_EQ(static_cast<int>(quad->GetTag()), (*subTags)[position]);
              const int corners[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
              for (int k = 0; k < 4; ++k)
                ASSERT_TRUE(qorevaltest::SamePoint(face->GetPoint(corners[k][0], corners[k][1], level, d),
                                                   QorMathPoint(quad->GetVertex(k + 1)->GetCoordinates())))
                    << named._Name << " level " << level << " face " << face->GetTag() << " cell (" << i << ", " << j
                    << ") son " << d << " corner " << k + 1;
            }
      }
    }
}

// The refined mesh, subdivided k times more, is the input subdivided L + k
// times: Catmull-Clark refines the same surface whatever level is taken as
// the control mesh, fully sharp creases included.
TEST(MeshFromSubdivision, RefinedMeshKeepsTheSurface) {
  MeshPtr input = qortest::MakeCube();
  // A closed loop of creases round the cube, one of them at 999.
  const std::vector<QorNepVertex*> v = qortest::Vertices(input.get());
  const int loop[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  for (int k = 0; k < 4; ++k) input->GetEdge(v[loop[k][0]], v[loop[k][1]])->SetSharpness(k == 2 ? 999 : 100);
  const int level = 1, extra = 2;
  OperatorPtr op;
  MeshPtr refined = Refine(input.get(), level, op);
  ASSERT_TRUE(refined);
  // The refined mesh's cells at level k are the input's at level L + k: on
  // each input face the cell (i, j) of the level-L grid is the quad whose
  // vertex 1 sits at the input's point (i, j).
  const int n = 1 << level, m = 1 << extra;
  int checked = 0;
  for (QorNepFace* face : qortest::Faces(input.get()))
    for (QorNepFace* quad : qortest::Faces(refined.get())) {
      const double* corner = quad->GetVertex(1)->GetCoordinates();
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          const double* p = face->GetPoint(i, j, level, 0);
          const double* q = face->GetPoint(i + 1, j, level, 0);
          if (KeyOf(p) != KeyOf(corner) || KeyOf(q) != KeyOf(quad->GetVertex(2)->GetCoordinates())) continue;
          for (int a = 0; a <= m; ++a)
            for (int b = 0; b <= m; ++b) {
              EXPECT_TRUE(qorevaltest::NearPoint(QorMathPoint(face->GetPoint(m * i + a, m * j + b, level + extra, 0)),
                                                 QorMathPoint(quad->GetPoint(a, b, extra, 0)), 1e-12))
                  << "face " << face->GetTag() << " cell (" << i << ", " << j << ") point (" << a << ", " << b << ")";
              ++checked;
            }
        }
    }
  EXPECT_EQ(6 * n * n * (m + 1) * (m + 1), checked);
}

// Sub-edges carry a fully sharp crease (100 or more, 999 included) with its
// value, and the smoothing flag of their edge; semi-sharp values are not
// carried; a border edge passes on what it stores, not the 999 it answers.
TEST(MeshFromSubdivision, CreasesAndSmoothingAreCarriedToSubEdges) {
  MeshPtr input = qortest::MakeGrid(3, 3);
  const std::vector<QorNepVertex*> v = qortest::Vertices(input.get());
  struct Case {
    int _A, _B;        // vertices of the input edge
    short _Sharpness;  // stored on the input edge
    unsigned char _Smoothing;
    short _Carried;  // stored on each sub-edge
  };
  const Case kCases[] = {
      {5, 6, 100, 1, 100}, {6, 10, 999, 0, 999}, {9, 10, 150, 1, 150}, {5, 9, 50, 0, 0},
      {1, 5, 99, 1, 0},    {0, 1, 0, 0, 0},      {3, 7, 999, 1, 999},  // the last two on the border
  };
  for (const Case& c : kCases) {
    QorNepEdge* edge = input->GetEdge(v[static_cast<std::size_t>(c._A)], v[static_cast<std::size_t>(c._B)]);
    ASSERT_TRUE(edge);
    edge->SetSharpness(c._Sharpness);
    edge->SetSmoothing(c._Smoothing);
  }
  const int level = 2, n = 4;
  OperatorPtr op;
  MeshPtr refined = Refine(input.get(), level, op);
  ASSERT_TRUE(refined);
  const std::map<Key, QorNepVertex*> byPosition = VerticesByPosition(refined.get());
  for (const Case& c : kCases) {
    const QorNepEdge* edge = input->GetEdge(v[static_cast<std::size_t>(c._A)], v[static_cast<std::size_t>(c._B)]);
    const bool border = !edge->GetSecondFace();
    for (int p = 0; p < n; ++p) {
      const auto a = byPosition.find(KeyOf(edge->GetPoint(p, level)));
      const auto b = byPosition.find(KeyOf(edge->GetPoint(p + 1, level)));
      ASSERT_TRUE(a != byPosition.end() && b != byPosition.end());
      const QorNepEdge* subEdge = refined->GetEdge(a->second, b->second);
      ASSERT_TRUE(subEdge) << c._A << "-" << c._B << " sub-edge " << p;
      EXPECT_EQ(c._Carried, subEdge->GetStoredSharpness()) << c._A << "-" << c._B;
      EXPECT_EQ(c._Smoothing, subEdge->GetSmoothing()) << c._A << "-" << c._B;
      EXPECT_EQ(border, subEdge->GetSecondFace() == nullptr);
      if (border) {
        EXPECT_EQ(999, subEdge->GetSharpness());
      }
    }
  }
  // Edges inside the input faces are new: smooth and of sharpness 0.
  for (QorNepFace* face : qortest::Faces(input.get())) {
    const auto a = byPosition.find(KeyOf(face->GetPoint(1, 1, level, 0)));
    const auto b = byPosition.find(KeyOf(face->GetPoint(2, 1, level, 0)));
    ASSERT_TRUE(a != byPosition.end() && b != byPosition.end());
    const QorNepEdge* inner = refined->GetEdge(a->second, b->second);
    ASSERT_TRUE(inner);
    EXPECT_EQ(0, inner->GetStoredSharpness());
    EXPECT_EQ(1, inner->GetSmoothing());
  }
}

// Vertices keep their weights; the new points of an edge get the weights of
// its ends blended by their position along it.
TEST(MeshFromSubdivision, WeightsRunAlongEdges) {
  MeshPtr input = qortest::MakeGrid(2, 1);
  const std::vector<QorNepVertex*> v = qortest::Vertices(input.get());
  v[0]->SetWeight(1.0);
  v[1]->SetWeight(0.25);
  const int level = 2, n = 4;
  OperatorPtr op;
  MeshPtr refined = Refine(input.get(), level, op);
  ASSERT_TRUE(refined);
  const std::map<Key, QorNepVertex*> byPosition = VerticesByPosition(refined.get());
  for (QorNepVertex* vertex : v)
    EXPECT_EQ(vertex->GetWeight(), byPosition.at(KeyOf(vertex->GetPoint(level, 1)))->GetWeight());
  const QorNepEdge* edge = input->GetEdge(v[0], v[1]);
  const double start = edge->GetStartVertex()->GetWeight(), end = edge->GetEndVertex()->GetWeight();
  for (int p = 1; p < n; ++p)
    EXPECT_DOUBLE_EQ(start + (end - start) * p / n, byPosition.at(KeyOf(edge->GetPoint(p, level)))->GetWeight());
  // Inner points of the faces carry no weight.
  EXPECT_EQ(0.0, byPosition.at(KeyOf(qortest::Faces(input.get())[0]->GetPoint(1, 1, level, 0)))->GetWeight());
}

// Details of levels finer than L go to the quads they fall in, re-indexed
// from level L + k to level k; coarser details are already in the points.
TEST(MeshFromSubdivision, FinerDetailsGoToTheQuadsTheyFallIn) {
  MeshPtr input = qortest::MakeTorus(4, 3);
  QorNepFace* face = qortest::Faces(input.get())[5];
  const double coarse[3] = {0.0, 0.0, 0.05};
  const double fine[3] = {0.01, -0.02, 0.03};
  const double finer[3] = {-0.004, 0.002, 0.001};
  ASSERT_EQ(0, face->SetDetail(1, 1, 1, coarse, 0));  // level 1: in the points
  ASSERT_EQ(0, face->SetDetail(3, 1, 2, fine, 0));    // level 2: quad (1, 0), (1, 1) at level 1
  ASSERT_EQ(0, face->SetDetail(5, 6, 3, finer, 0));   // level 3: quad (1, 1), (1, 2) at level 2
  const int level = 1;
  OperatorPtr op;
  MeshPtr refined = Refine(input.get(), level, op);
  ASSERT_TRUE(refined);
  const QorRawCollint* inputTags = nullptr;
  Impl(op)->GetTagInputFacesList(inputTags);
  const std::vector<QorNepFace*> created = qortest::Faces(refined.get());
  std::vector<QorNepFace*> quads;  // the quads of the face, cell (i, j) at 2j + i
  for (int q = 1; q <= inputTags->Size(); ++q)
    if ((*inputTags)[q] == static_cast<int>(face->GetTag())) quads.push_back(created[static_cast<std::size_t>(q - 1)]);
  ASSERT_EQ(4u, quads.size());
  auto same = [](const double* iA, const double* iB) {
    return iA && iB && iA[0] == iB[0] && iA[1] == iB[1] && iA[2] == iB[2];
  };
  EXPECT_TRUE(same(fine, quads[1]->GetDetail(1, 1, 1, 0)));
  EXPECT_TRUE(same(finer, quads[3]->GetDetail(1, 2, 2, 0)));
  int nbDetails = 0;
  for (QorNepFace* quad : qortest::Faces(refined.get()))
    for (int k = 1; k <= 2; ++k)
      for (int a = 0; a <= (1 << k); ++a)
        for (int b = 0; b <= (1 << k); ++b)
          if (quad->GetDetail(a, b, k, 0)) ++nbDetails;
  EXPECT_EQ(2, nbDetails);
  // The refined mesh's surface is the input's with its details.
  for (int a = 0; a <= 4; ++a)
    for (int b = 0; b <= 4; ++b)
      EXPECT_TRUE(qorevaltest::NearPoint(QorMathPoint(face->GetPoint(4 + a, 4 + b, 3, 0)),
                                         QorMathPoint(quads[3]->GetPoint(a, b, 2, 0)), 1e-12));
}

TEST(MeshFromSubdivision, FactoryLevelsAndTheRunProtocol) {
  MeshPtr input = qortest::MakeCube();
  EXPECT_EQ(nullptr, QorTavCreateMeshFromSubdivisionOperator(nullptr, 2, nullptr));

  for (int level : {0, -3, 13}) {
    OperatorPtr op(QorTavCreateMeshFromSubdivisionOperator(input.get(), level, nullptr));
    ASSERT_TRUE(op);
    EXPECT_EQ(QorNepDiag::InvalidLevel, op->GetDiag());
    EXPECT_EQ(QorNepDiag::InvalidLevel, op->Run());
    EXPECT_EQ(nullptr, op->GetResultMesh());
  }

  // The new mesh becomes the mesh of the caller's mesh-editing object.
  QorTavMeshTopoModifOperator* topoModif = QorTavCreateMeshTopoModifOperator(input.get());
  ASSERT_TRUE(topoModif);
  {
    OperatorPtr op(QorTavCreateMeshFromSubdivisionOperator(input.get(), 1, topoModif));
    ASSERT_TRUE(op);
    EXPECT_NE(input.get(), topoModif->GetMesh());
    EXPECT_EQ(0, topoModif->GetMesh()->GetNbFaces());
    EXPECT_EQ(QorNepDiag::Success, op->Run());
    MeshPtr refined(op->GetResultMesh());
    EXPECT_EQ(refined.get(), topoModif->GetMesh());
    EXPECT_EQ(24, refined->GetNbFaces());
    EXPECT_EQ(QorNepDiag::AlreadyRun, op->Run());
    EXPECT_EQ(24, refined->GetNbFaces());
    // Without the recording flag, no lists.
    const QorRawCollint placeholder;
    const QorRawCollint* list = &placeholder;
    Impl(op)->GetTagInputFacesList(list);
    EXPECT_EQ(nullptr, list);
    Impl(op)->GetTagSubFacesList(list);
    EXPECT_EQ(nullptr, list);
    topoModif->SetMesh(input.get());
  }
  topoModif->Release();
  // The input is only read.
  EXPECT_EQ(6, input->GetNbFaces());
  EXPECT_EQ(12, input->GetNbEdges());
  EXPECT_EQ(8, input->GetNbVertices());
  EXPECT_EQ(QorNepDiag::Success, input->Verification());
}

// A face of five sides cannot be refined: the input's refusal, traced.
TEST(MeshFromSubdivision, FaceOfFiveSidesIsRefused) {
  MeshPtr input = qortest::MakeMixedPrism();
  OperatorPtr op(QorTavCreateMeshFromSubdivisionOperator(input.get(), 1, nullptr));
  ASSERT_TRUE(op);
  qortest::TraceCapture traces;
  EXPECT_EQ(QorNepDiag::UnsupportedFaceType, op->Run());
  const std::string text = ToString(QorNepDiag::UnsupportedFaceType);
  EXPECT_EQ("@@@ Erreur dans CreateMeshFromSubdivision(), Diag = " + text + "\n", traces.Modeler());
  EXPECT_EQ("@@@@ Erreur dans QorTavSubdivisionMeshOperator::Run, Diag = " + text + ", Line = 171\n", traces.Kernel());
  EXPECT_EQ(nullptr, op->GetResultMesh());
}

// A mesh list with a hole left by a removal is refused before anything is
// built.
TEST(MeshFromSubdivision, NullCellsInTheListsAreRefused) {
  MeshPtr input = qortest::MakeGrid(2, 2);
  QorNepFace* face = qortest::Faces(input.get())[3];
  ASSERT_EQ(QorNepDiag::Success, input->RemoveFace(face));
  OperatorPtr op(QorTavCreateMeshFromSubdivisionOperator(input.get(), 1, nullptr));
  ASSERT_TRUE(op);
  qortest::TraceCapture traces;
  EXPECT_EQ(QorNepDiag::NullFace, op->Run());
  ASSERT_EQ(QorNepDiag::Success, input->Update());
  OperatorPtr again(QorTavCreateMeshFromSubdivisionOperator(input.get(), 1, nullptr));
  EXPECT_EQ(QorNepDiag::Success, again->Run());
  MeshPtr refined(again->GetResultMesh());
  EXPECT_EQ(12, refined->GetNbFaces());
}

// A copy of the operator shares the result mesh with a reference of its own.
TEST(MeshFromSubdivision, CopiesHoldTheirOwnReferences) {
  MeshPtr input = qortest::MakeCube();
  OperatorPtr op(QorTavCreateMeshFromSubdivisionOperator(input.get(), 1, nullptr));
  Impl(op)->SetActivateVerif(1);
  ASSERT_EQ(QorNepDiag::Success, op->Run());
  std::unique_ptr<QorTavMeshFromSubdivisionOperatorImpl> copy(new QorTavMeshFromSubdivisionOperatorImpl(*Impl(op)));
  op.reset();
  MeshPtr refined(copy->GetResultMesh());
  ASSERT_TRUE(refined);
  EXPECT_EQ(24, refined->GetNbFaces());
  const QorRawCollint* list = nullptr;
  copy->GetTagSubFacesList(list);
  ASSERT_TRUE(list);
  EXPECT_EQ(24, list->Size());
}

// A weight that is not finite would leave a vertex that the kernel's
// verification refuses: the build stops there instead.
TEST(MeshFromSubdivision, WeightThatIsNotFiniteIsRefused) {
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    MeshPtr input = qortest::MakeGrid(2, 2);
    qortest::Vertices(input.get())[4]->SetWeight(bad);
    OperatorPtr op(QorTavCreateMeshFromSubdivisionOperator(input.get(), 1, nullptr));
    qortest::TraceCapture traces;
    EXPECT_EQ(QorNepDiag::Failed, op->Run());
    EXPECT_EQ(nullptr, op->GetResultMesh());
  }
}

}  // namespace

// A control point at NaN would spread to every level point around it: the
// run is refused before anything is made.
TEST(MeshFromSubdivisionRefusals, ControlPointThatIsNotFinite) {
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    qortest::MeshPtr mesh = qortest::MakeCube();
    const double xyz[3] = {0.0, bad, 0.0};
    qortest::Vertices(mesh.get())[5]->SetCoordinates(xyz);
    OperatorPtr op(QorTavCreateMeshFromSubdivisionOperator(mesh.get(), 2, nullptr));
    ASSERT_TRUE(op);
    EXPECT_EQ(QorNepDiag::Failed, op->Run());
    EXPECT_EQ(nullptr, op->GetResultMesh());
  }
}
