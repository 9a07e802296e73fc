// The limit box of a face and the level grids of points and normals of a
// face, each through the evaluator that computes it.
#include "QorTavGeometryFunctions.h"

#include <cstddef>
#include <new>

#include "QorMathBox.h"
#include "QorMathConstants.h"
#include "QorMathPoint.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorTavEvalCommand.h"
#include "QorTavLevelNEvaluator.h"
#include "QorTavLimitPointOperator.h"

namespace {

// The request both grid functions make of the level-N evaluator: the point
// and the normal (mask 5).
QorTavLevelNEvaluator* CreatePointAndNormalEvaluator() {
  QorTavEvalCommand command;
  command.Reset();
  command.OrderEvalPoint();
  command.OrderEvalNormal();
  return QorTavCreateLevelNEvaluator(command);
}

}  // namespace

QorNepDiag ComputeLimitBox(QorNepFace* iFace, int iLevel, QorMathBox& oBox) {
  try {
    if (!iFace) return QorNepDiag::NullInputFace;
    // The limit-point operator refuses these levels itself; they are refused
    // here before 2^L is formed.
    if (iLevel < 1 || iLevel > QorNepMaxSubdivisionLevel) return QorNepDiag::InvalidValue;
    double low[3] = {QordoubleMax, QordoubleMax, QordoubleMax};
    double high[3] = {-QordoubleMax, -QordoubleMax, -QordoubleMax};
    const bool isQuad = iFace->IsQuad() != 0;
    const int side = (isQuad ? 1 << iLevel : 1 << (iLevel - 1)) + 1;
    const int size = 3 * side * side;
    // One grid serves the three son quads of a triangle in turn.
    double* points = new (std::nothrow) double[static_cast<std::size_t>(size)];
    if (!points) return QorNepDiag::NullObject;
    for (int daughter = isQuad ? 0 : 1; daughter <= (isQuad ? 0 : 3); ++daughter) {
      QorTavLimitPointOperator limit(iFace, points, size, iLevel, daughter);
      const QorNepDiag diag = limit.Run();
      if (diag != QorNepDiag::Success) {
        delete[] points;
        return diag;
      }
      for (int i = 0; i < size; i += 3)
        for (int c = 0; c < 3; ++c) {
          if (points[i + c] < low[c]) low[c] = points[i + c];
          if (points[i + c] > high[c]) high[c] = points[i + c];
        }
    }
    delete[] points;
    // The box refuses bounds that are not numbers.
    if (oBox.SetExtremities(low[0], high[0], low[1], high[1], low[2], high[2]) != 0) return QorNepDiag::Failed;
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return QorNepDiag::NullObject;
  }
}

int PointsOfFace(QorNepFace* iFace, QorMathPoint* oPoints, int iNbPoints, int iLevel) {
  try {
    if (!iFace || !oPoints) return 1;
    QorTavLevelNEvaluator* evaluator = CreatePointAndNormalEvaluator();
    if (!evaluator) return 2;
    // A table of points is a table of three doubles a point.
    const int result = evaluator->EvalPointsOfFace(iFace, reinterpret_cast<double*>(oPoints), iNbPoints, iLevel, 0);
    delete evaluator;
    return result;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return 2;
  }
}

int PointsAndNormalsOfFace(QorNepFace* iFace, QorMathPoint* oPoints, QorMathVector* oNormals, int& iNbPoints,
                           int iLevel, int iDaughter) {
  try {
    if (!iFace || iLevel < 0) return 666;
    QorTavLevelNEvaluator* evaluator = CreatePointAndNormalEvaluator();
    if (!evaluator) return 2;
    const int result = evaluator->EvalPointsAndNormalsOfFace(iFace, oPoints, oNormals, iNbPoints, iLevel, iDaughter);
    delete evaluator;
    return result;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return 2;
  }
}
