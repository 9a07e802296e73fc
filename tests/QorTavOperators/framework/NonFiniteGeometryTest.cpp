// No run reports success with geometry that is not finite: the check after a
// run refuses vertices at infinity or at no position at all, and operators
// refuse parameters that would put them there before they edit anything.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavExtrudeFacesOperator.h"
#include "QorTavMergeFacesOperator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavNothingToDoOperator.h"
#include "QorTestEditors.h"
#include "QorTestMeshes.h"
#include "QorTestVoxels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace qortest;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<std::array<double, 3>> AllCoordinates(const QorNepMesh* iMesh) {
  std::vector<std::array<double, 3>> out;
  for (const QorNepVertex* vertex : Vertices(iMesh)) {
    const double* c = vertex->GetCoordinates();
    out.push_back({c[0], c[1], c[2]});
  }
  return out;
}

// Compares two snapshots bit for bit, so that NaN equals NaN.
bool SameCoordinates(const std::vector<std::array<double, 3>>& iA, const std::vector<std::array<double, 3>>& iB) {
  if (iA.size() != iB.size()) return false;
  for (std::size_t i = 0; i < iA.size(); ++i)
    for (int c = 0; c < 3; ++c)
      if (!(iA[i][c] == iB[i][c] || (std::isnan(iA[i][c]) && std::isnan(iB[i][c])))) return false;
  return true;
}

bool AllFinite(const QorNepMesh* iMesh) {
  for (const auto& p : AllCoordinates(iMesh))
    for (double c : p)
      if (!std::isfinite(c)) return false;
  return true;
}

}  // namespace

// The check after a run sees a bad position whether it looks at the whole
// mesh (first check) or only around what changed since the last check
// passed, and whether the vertex bounds edges or stands alone.
TEST(CheckAfterRun, RefusesPositionsAndWeightsThatAreNotFinite) {
  struct Case {
    const char* _What;
    bool _CheckedBefore;  // a passed check first, so that only the changes are looked at
    bool _Alone;          // a vertex no edge uses
    bool _Weight;         // the weight, not a coordinate
    double _Value;
  };
  const Case cases[] = {
      {"NaN corner, whole mesh", false, false, false, kNaN},
      {"infinite corner, whole mesh", false, false, false, kInf},
      {"NaN corner, around the changes", true, false, false, kNaN},
      {"infinite corner, around the changes", true, false, false, -kInf},
      {"lone vertex at infinity, whole mesh", false, true, false, kInf},
      {"lone vertex at NaN, around the changes", true, true, false, kNaN},
      {"NaN weight, around the changes", true, false, true, kNaN},
      {"infinite weight, whole mesh", false, false, true, kInf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    MeshPtr mesh = MakeCube();
    EditorPtr editor = MakeEditor(mesh.get());
    if (c._CheckedBefore) {
      ASSERT_EQ(QorNepDiag::Success, editor->CheckCurrentMesh(0));
    }
    QorNepVertex* vertex = Vertices(mesh.get())[3];
    if (c._Alone) {
      const double xyz[3] = {0.0, 0.0, 0.0};
      ASSERT_EQ(QorNepDiag::Success, editor->CreateVertex(xyz, vertex));
    }
    if (c._Weight)
      editor->SetVertexWeight(vertex, c._Value);
    else
      editor->SetVertexCoordinates(vertex, 0.5, c._Value, 0.5);
    EXPECT_EQ(QorNepDiag::Failed, editor->CheckCurrentMesh(0));
    EXPECT_EQ(QorNepDiag::Failed, mesh->Verification());
  }
}

// The run protocol answers the check's verdict: an operator whose own work
// succeeded over a broken mesh fails.
TEST(CheckAfterRun, RunOverANonFiniteMeshFails) {
  MeshPtr mesh = MakeCube();
  EditorPtr editor = MakeEditor(mesh.get());
  ASSERT_EQ(QorNepDiag::Success, editor->CheckCurrentMesh(0));
  editor->SetVertexCoordinates(Vertices(mesh.get())[0], kInf, 0.0, 0.0);
  std::unique_ptr<QorTavNothingToDoOperator> nothing(QorTavCreateNothingToDoOperator(mesh.get(), editor.get()));
  ASSERT_TRUE(nothing);
  EXPECT_EQ(QorNepDiag::Failed, nothing->Run());
}

// A length that is not finite is refused before any edit, in every mode; the
// mesh keeps its cells and positions.
TEST(NonFiniteParameters, FaceExtrusionRefusesLengthBeforeEditing) {
  for (const int mode : {0, 1, 2}) {
    for (const double length : {kInf, kNaN}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << ", length " << length);
      MeshPtr mesh = MakeGrid(2, 2);
      EditorPtr editor = MakeEditor(mesh.get());
      const auto before = AllCoordinates(mesh.get());
      std::unique_ptr<QorTavExtrudeFacesOperator> op(QorTavCreateExtrudeFacesOperator(mesh.get(), editor.get()));
      ASSERT_TRUE(op);
      QorListPtrQorNepFace faces;
      faces.Append(Faces(mesh.get())[0]);
      faces.Append(Faces(mesh.get())[1]);
      op->AddFaces(&faces);
      op->SetPureExtrusion(mode);
      op->SetLength(length);
      // Without pure extrusion the length is not used: the run may succeed,
      // but only with finite geometry.
      const QorNepDiag diag = op->Run();
      if (mode == 0) {
        if (diag == QorNepDiag::Success) {
          EXPECT_TRUE(AllFinite(mesh.get()));
          EXPECT_EQ("", CheckMesh(mesh.get()));
        }
        continue;
      }
      EXPECT_EQ(QorNepDiag::InvalidValue, diag);
      EXPECT_EQ(4, mesh->GetNbFaces());
      EXPECT_EQ(12, mesh->GetNbEdges());
      EXPECT_EQ(9, mesh->GetNbVertices());
      EXPECT_TRUE(SameCoordinates(before, AllCoordinates(mesh.get())));
      EXPECT_EQ("", CheckMesh(mesh.get()));
    }
  }
}

// Merge faces clamps its ratio into [0, 1], but NaN has no place there.
TEST(NonFiniteParameters, MergeFacesRefusesNaNRatioBeforeEditing) {
  MeshPtr mesh = MakeVoxels({{0, 0, 0}, {2, 0, 0}});
  QorNepFace* first = FaceCentredAt(mesh.get(), 1.0, 0.5, 0.5);
  QorNepFace* second = FaceCentredAt(mesh.get(), 2.0, 0.5, 0.5);
  ASSERT_TRUE(first && second);
  const auto before = AllCoordinates(mesh.get());
  std::unique_ptr<QorTavMergeFacesOperator> merge(QorTavCreateMergeFacesOperator(mesh.get(), nullptr));
  ASSERT_TRUE(merge);
  merge->SetFaces(first, second, kNaN, nullptr, nullptr);
  EXPECT_EQ(QorNepDiag::InvalidValue, merge->Run());
  EXPECT_EQ(12, mesh->GetNbFaces());
  EXPECT_EQ(16, mesh->GetNbVertices());
  EXPECT_TRUE(SameCoordinates(before, AllCoordinates(mesh.get())));
}

// Extruding next to a coordinate close to the largest double overflows: the
// run must not answer success with vertices at infinity.
TEST(NonFiniteParameters, ExtrusionThatOverflowsDoesNotSucceed) {
  MeshPtr mesh = MakeGrid(2, 1);
  EditorPtr editor = MakeEditor(mesh.get());
  // Vertex (2, 1) of the grid goes far away along z: face 2 stands nearly
  // upright and its automatic extrusion length is huge.
  QorNepVertex* far = Vertices(mesh.get())[5];
  editor->SetVertexCoordinates(far, 2.0, 1.0, 1e308);
  for (const int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    MeshPtr copy(QorNepCreateMesh(mesh.get(), 0));
    EditorPtr copyEditor = MakeEditor(copy.get());
    std::unique_ptr<QorTavExtrudeFacesOperator> op(QorTavCreateExtrudeFacesOperator(copy.get(), copyEditor.get()));
    QorListPtrQorNepFace faces;
    faces.Append(Faces(copy.get())[1]);
    op->AddFaces(&faces);
    op->SetPureExtrusion(mode);
    op->SetLength(1e308);
    const QorNepDiag diag = op->Run();
    if (diag == QorNepDiag::Success) {
      EXPECT_TRUE(AllFinite(copy.get()));
      EXPECT_EQ(QorNepDiag::Success, copy->Verification());
    } else {
      // Refused: by the directions before anything is made, or by the
      // mesh check after; either way nothing infinite is left.
      EXPECT_TRUE(diag == QorNepDiag::Failed || diag == QorNepDiag::DegenerateGeometry) << ToString(diag);
      EXPECT_TRUE(AllFinite(copy.get()));
    }
  }
}
