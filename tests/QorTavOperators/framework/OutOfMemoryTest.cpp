// The operators, evaluators and free functions when memory runs out: each
// answers its failure code, nothing escapes the library, and the kernel mesh
// stays sound (every incidence verified; nothing is rolled back, so a run
// may leave what it had made).
#include "../evaluation/MultiEvaluatorTestSupport.h"
#include "QorMathAxis.h"
#include "QorMathBox.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorTavExtrudeFacesOperator.h"
#include "QorTavGeometryFunctions.h"
#include "QorTavLevelNEvaluator.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavPrimitiveCreationOperator.h"
#include "QorTestMeshes.h"
#include "QorTestOutOfMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kMegabyte = std::size_t(1) << 20;
constexpr std::size_t kSpare = 24 * kMegabyte;

// The mesh's incidences hold and its counts are the live entries of its
// lists (a failed run leaves the null entries of its removals: no update
// followed them).
template <class List>
int Live(const List* iList) {
  int live = 0;
  for (int i = 1; i <= iList->Size(); ++i) live += (*iList)[i] ? 1 : 0;
  return live;
}
int Sound(const QorNepMesh* iMesh) {
  if (!iMesh) return 20;
  if (iMesh->GetNbVertices() != Live(iMesh->GetVertices()) || iMesh->GetNbEdges() != Live(iMesh->GetEdges()) ||
      iMesh->GetNbFaces() != Live(iMesh->GetFaces()))
    return 21;
  const QorNepDiag verification = iMesh->Verification();
  if (verification != QorNepDiag::Success && verification != QorNepDiag::NotConnected) return 22;
  return 0;
}

const std::size_t kLimits[] = {40 * kMegabyte, 72 * kMegabyte, 136 * kMegabyte};

}  // namespace

// The torus primitive of 10 000 segments needs some 10^8 faces.
TEST(OutOfMemory, PrimitiveRunFailsWithNullObject) {
  if (qortest::kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
  for (const std::size_t limit : kLimits) {
    SCOPED_TRACE(limit / kMegabyte);
    const qortest::LimitedRun run = qortest::RunWithMemoryLimit(limit, []() {
      void* spare = std::malloc(kSpare);
      QorTavMeshTopoModifOperator* editor = QorTavCreateMeshTopoModifOperator(nullptr);
      QorTavPrimitiveCreationOperator* torus = editor ? QorTavCreatePrimitiveCreationOperator(editor) : nullptr;
      if (!spare || !torus) return 1;
      torus->SetPrimitiveType(3);
      torus->SetNbSegments(10000);
      torus->SetAxisAndSize(QorMathAxis(), 1.0);
      if (torus->Run() != QorNepDiag::NullObject) return 2;
      std::free(spare);
      if (const int code = Sound(editor->GetMesh())) return code;
      delete torus;
      editor->Release();
      return 0;
    });
    EXPECT_EQ("", run.What());
  }
}

// Every face of a large grid extruded in one run.
TEST(OutOfMemory, ExtrusionRunFails) {
  if (qortest::kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
  // Built before the limit is set: the child inherits the grid.
  qortest::MeshPtr grid = qortest::MakeGrid(400, 400);
  QorListPtrQorNepFace all = *grid->GetFaces();
  for (const std::size_t limit : kLimits) {
    SCOPED_TRACE(limit / kMegabyte);
    const qortest::LimitedRun run = qortest::RunWithMemoryLimit(limit, [&grid, &all]() {
      void* spare = std::malloc(kSpare);
      QorTavMeshTopoModifOperator* editor = QorTavCreateMeshTopoModifOperator(grid.get());
      std::unique_ptr<QorTavExtrudeFacesOperator> op(QorTavCreateExtrudeFacesOperator(grid.get(), editor));
      if (!spare || !op) return 1;
      op->AddFaces(&all);
      op->SetPureExtrusion(2);
      op->SetLength(1.0);
      const QorNepDiag diag = op->Run();
      std::free(spare);
      // The grid may be too small to exhaust the larger limits.
      if (diag != QorNepDiag::Success && diag != QorNepDiag::NullObject) return 2;
      if (const int code = Sound(grid.get())) return code;
      op.reset();
      editor->Release();
      return 0;
    });
    EXPECT_EQ("", run.What());
  }
}

// Level 12 of a face holds 4097 x 4097 points: the evaluators and the
// geometry functions answer their failure, and smaller levels still work.
TEST(OutOfMemory, EvaluationFails) {
  if (qortest::kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
  qortest::MeshPtr cube = qortest::MakeCube();
  QorNepFace* face = qortest::Faces(cube.get())[2];
  evaltest::EvaluatorPtr evaluator = evaltest::MakeEvaluator(1 | 2 | 4);
  ASSERT_TRUE(evaluator);
  const qortest::LimitedRun run = qortest::RunWithMemoryLimit(64 * kMegabyte, [face, &evaluator]() {
    if (evaltest::Evaluate(*evaluator, face, 12, 5, 7)._Diag == QorNepDiag::Success) return 2;
    if (evaltest::Evaluate(*evaluator, face, 2, 1, 3)._Diag != QorNepDiag::Success) return 3;
    QorMathBox box;
    if (ComputeLimitBox(face, 12, box) == QorNepDiag::Success) return 4;
    std::vector<QorMathPoint> points(25);
    std::vector<QorMathVector> normals(25);
    int count = 25;
    if (PointsAndNormalsOfFace(face, points.data(), normals.data(), count, 2, 0) != 0) return 5;
    return 0;
  });
  EXPECT_EQ("", run.What());
}
