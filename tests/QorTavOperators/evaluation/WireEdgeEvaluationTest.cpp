// The limit surface is made of faces: an edge that bounds no face (a wire
// edge hanging from a corner, or the edge left between two removed faces
// before the mesh is updated) changes nothing of it. Every evaluator answers
// on such a mesh exactly as on the same faces without the extra edge.
#include "MultiEvaluatorTestSupport.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavLevelNEvaluator.h"
#include "QorTavVertexNormals.h"
#include "QorTestWireEdges.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace evaltest;

using qortest::WiredCase;
using qortest::WiredCases;
using qortest::WiredPair;

// Checks that surface answers do not change when a mesh gains an edge without a face. Each case
// builds a plain mesh and a wired one, and the tests pair their vertices or faces by list
// position, so both lists must give the shared cells in the same order. The first test compares
// the kernel's vertex data that limit evaluation builds on; the other two compare points and
// normals from the evaluators, then normals at vertices.
TEST(WireEdges, KernelRingIgnoresEdgesWithoutFace) {
  for (const WiredCase& c : WiredCases()) {
    SCOPED_TRACE(c._What);
    // The vectors below hold raw pointers into the two meshes, so the pair has to outlive them.
    WiredPair pair = c._Make();
    const std::vector<QorNepVertex*> plain = qortest::Vertices(pair._Plain.get());
    const std::vector<QorNepVertex*> wired = qortest::Vertices(pair._Wired.get());
    // The plain mesh sets the bound: a vertex that only the wired mesh has, such as a wire's free
    // end, has no counterpart to compare with.
    for (std::size_t i = 0; i < plain.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(plain[i]->GetNbSurfaceEdges(), wired[i]->GetNbSurfaceEdges());
      EXPECT_EQ(plain[i]->IsInternal(), wired[i]->IsInternal());
      for (int level = 1; level <= 3; ++level) {
        const double* a = plain[i]->GetPoint(level);
        const double* b = wired[i]->GetPoint(level);
        ASSERT_TRUE(a && b);
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(a[k], b[k]);
      }
      QorNepOneRing ringA, ringB;
      // With these settings the arrays are left to the caller, hence the four delete[] below.
      ringA._CallerArrays = ringB._CallerArrays = 0;
      ringA._Release = ringB._Release = 1;
      EXPECT_EQ(plain[i]->GetOneRingOfPoints(ringA, 2), wired[i]->GetOneRingOfPoints(ringB, 2));
      EXPECT_EQ(ringA._NbEdgePoints, ringB._NbEdgePoints);
      delete[] ringA._EdgePoints;
      delete[] ringA._FacePoints;
      delete[] ringB._EdgePoints;
      delete[] ringB._FacePoints;
    }
  }
}

TEST(WireEdges, MultiEvaluatorAnswersAsWithoutThem) {
  for (const WiredCase& c : WiredCases()) {
    SCOPED_TRACE(c._What);
    WiredPair pair = c._Make();
    EvaluatorPtr evaluator = MakeEvaluator(1 | 2 | 4);
    ASSERT_TRUE(evaluator);
    const std::vector<QorNepFace*> plain = qortest::Faces(pair._Plain.get());
    const std::vector<QorNepFace*> wired = qortest::Faces(pair._Wired.get());
    // The extra edge must not add a face; equal sizes also make wired[f] a valid index in the
    // loop.
    ASSERT_EQ(plain.size(), wired.size());
    for (std::size_t f = 0; f < plain.size(); ++f) {
      for (const GridPoint& g : GridPoints(plain[f], 2)) {
        SCOPED_TRACE(::testing::Message() << "face " << f << " (" << g._U << ", " << g._V << ")");
        // One evaluator serves both meshes, and the two calls differ only in the face.
        const Sample a = Evaluate(*evaluator, plain[f], 2, g._U, g._V, g._Daughter);
        const Sample b = Evaluate(*evaluator, wired[f], 2, g._U, g._V, g._Daughter);
        ASSERT_EQ(QorNepDiag::Success, a._Diag);
        ASSERT_EQ(QorNepDiag::Success, b._Diag);
        EXPECT_LT(Distance(a._Point, b._Point), 1e-12);
        EXPECT_LT(Distance(a._Normal, b._Normal), 1e-12);
      }
    }
  }
}

TEST(WireEdges, LevelNEvaluatorAndVertexNormalsAnswerAsWithoutThem) {
  for (const WiredCase& c : WiredCases()) {
    SCOPED_TRACE(c._What);
    WiredPair pair = c._Make();
    QorTavEvalCommand command;
    command.Reset();
    command.OrderEvalPoint();
    std::unique_ptr<QorTavLevelNEvaluator> evaluator(QorTavCreateLevelNEvaluator(command));
    ASSERT_TRUE(evaluator);
    const std::vector<QorNepFace*> plain = qortest::Faces(pair._Plain.get());
    const std::vector<QorNepFace*> wired = qortest::Faces(pair._Wired.get());
    // At level 2 each side of a four-sided face is cut into 4 intervals with 5 points, so 5 x 5 =
    // 25; a change of level needs a new count.
    const int level = 2, count = 25;
    for (std::size_t f = 0; f < plain.size(); ++f) {
      SCOPED_TRACE(f);
      std::vector<QorMathPoint> pointsA(count), pointsB(count);
      std::vector<QorMathVector> normalsA(count), normalsB(count);
      ASSERT_EQ(0, evaluator->EvalPointsAndNormalsOfFace(plain[f], pointsA.data(), normalsA.data(), count, level, 0));
      ASSERT_EQ(0, evaluator->EvalPointsAndNormalsOfFace(wired[f], pointsB.data(), normalsB.data(), count, level, 0));
      for (int k = 0; k < count; ++k) {
        EXPECT_LT(Distance(pointsA[k], pointsB[k]), 1e-12);
        EXPECT_LT(Distance(normalsA[k], normalsB[k]), 1e-12);
        // Two equal null vectors would pass the distance check, so the length is tested too.
        EXPECT_NEAR(1.0, normalsB[k].Norm(), 1e-9);
      }
      // Corners are numbered from 1.
      for (int corner = 1; corner <= 4; ++corner) {
        QorMathVector a, b;
        ASSERT_EQ(0, NormalAtVertex(plain[f]->GetVertex(corner), plain[f], a, level, 1e-6));
        ASSERT_EQ(0, NormalAtVertex(wired[f]->GetVertex(corner), wired[f], b, level, 1e-6));
        EXPECT_LT(Distance(a, b), 1e-12);
      }
    }
    const std::vector<QorNepVertex*> plainVertices = qortest::Vertices(pair._Plain.get());
    const std::vector<QorNepVertex*> wiredVertices = qortest::Vertices(pair._Wired.get());
    for (std::size_t i = 0; i < plainVertices.size(); ++i) {
      SCOPED_TRACE(i);
      QorMathVector a, b;
      const int resultA = NormalAtVertex(plainVertices[i], a, 1, 1e-6);
      // A vertex may yield no normal; both meshes must then return the same code, and the vectors
      // are compared only after a success.
      EXPECT_EQ(resultA, NormalAtVertex(wiredVertices[i], b, 1, 1e-6));
      if (resultA == 0) {
        EXPECT_LT(Distance(a, b), 1e-12);
      }
    }
  }
}
