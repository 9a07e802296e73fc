// The limit points of a face's level grid, evaluated point by point through
// the multi-resolution evaluator, or at once as the B-spline patch of a
// four-sided face in a regular neighbourhood, where the evaluator would give
// the same points.
#include "QorTavLimitPointOperator.h"

#include "QorMathPoint.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavEvalResult.h"
#include "QorTavLimitPointMasks.h"
#include "QorTavMultiEvaluator.h"
#include "QorTavRegularPatch.h"

namespace {

// What a point not evaluated holds after a failure.
constexpr double kNotEvaluated = 15.0;

// The grid of a four-sided face at iLevel as its B-spline patch, straight
// into the caller's array of iSize doubles (laid out as the patch's grid
// is): Success, Failed when the face's neighbourhood is not regular,
// NullObject when memory runs out (every double then marked as not
// evaluated). Nothing can fail once the grid is begun, so the array is
// marked only on failure.
QorNepDiag RegularPatchGrid(const QorNepFace* iFace, int iLevel, double* oPoints, int iSize) {
  QorTavInternal::RegularPatch patch;
  if (!QorTavInternal::GatherRegularPatch(iFace, patch)) return QorNepDiag::Failed;
  QorTavInternal::BSplineRows rows;
  if (!rows.Prepare(iLevel, 1)) {
    for (int i = 0; i < iSize; ++i) oPoints[i] = kNotEvaluated;
    return QorNepDiag::NullObject;
  }
  QorTavInternal::RegularGrid(patch, rows, oPoints);
  return QorNepDiag::Success;
}

}  // namespace

bool QorTavGetRegularPatchNet(const QorNepFace* iFace, double* oNet) {
  QorTavInternal::RegularPatch patch;
  if (!iFace || !oNet || !QorTavInternal::GatherRegularPatch(iFace, patch)) return false;
  // The patch keeps each u line's points together; the net is laid out by v.
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b)
      for (int c = 0; c < 3; ++c) oNet[3 * (4 * b + a) + c] = patch._Control[a][3 * b + c];
  return true;
}

QorTavLimitPointOperator::QorTavLimitPointOperator(QorNepFace* iFace, double* ioPoints, int iSize, int iLevel,
                                                   int iDaughter)
    : _Face(iFace),
      _TabPoints(ioPoints),
      _Level(iLevel),
      _Daughter(static_cast<unsigned short>(iDaughter)),
      _TabSize(iSize),
      _Diag(QorNepDiag::Success) {}

QorTavLimitPointOperator::~QorTavLimitPointOperator() {
  _Face = nullptr;
  _TabPoints = nullptr;
}

QorTavLimitPointOperator& QorTavLimitPointOperator::operator=(const QorTavLimitPointOperator& iOther) {
  _Face = iOther._Face;
  _TabPoints = iOther._TabPoints;
  _Level = iOther._Level;
  _Daughter = iOther._Daughter;
  _TabSize = iOther._TabSize;
  _Diag = iOther._Diag;
  return *this;
}

QorNepDiag QorTavLimitPointOperator::Run() {
  try {
    _Diag = InitRun();
    return _Diag;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return QorNepDiag::NullObject;
  }
}

QorNepDiag QorTavLimitPointOperator::SetDiag(QorNepDiag iDiag) {
  _Diag = iDiag;
  return iDiag;
}

QorNepDiag QorTavLimitPointOperator::InitRun() {
  if (!_Face) return SetDiag(QorNepDiag::NullInputFace);
  if (!_TabPoints) return SetDiag(QorNepDiag::NullArgument);
  // Above the kernel's highest level the grid's length would not even fit
  // the integer that carries it.
  if (_Level < 1 || _Level > QorNepMaxSubdivisionLevel) return SetDiag(QorNepDiag::InvalidValue);
  const bool isQuad = _Face->IsQuad() != 0;
  int daughter = 0;
  if (!isQuad) {
    if (_Face->GetNbEdges() != 3) return SetDiag(QorNepDiag::Failed);
    if (_Daughter < 1 || _Daughter > 3) return SetDiag(QorNepDiag::InvalidValue);
    daughter = _Daughter;
  }
  const int n = isQuad ? 1 << _Level : 1 << (_Level - 1);
  if (_TabSize != 3 * (n + 1) * (n + 1)) return SetDiag(QorNepDiag::InvalidListSize);

  if (isQuad) {
    const QorNepDiag regular = RegularPatchGrid(_Face, _Level, _TabPoints, _TabSize);
    if (regular != QorNepDiag::Failed) return SetDiag(regular);
  }
  for (int i = 0; i < _TabSize; ++i) _TabPoints[i] = kNotEvaluated;
  QorTavMultiEvaluator* evaluator = QorTavCreateMultiEvaluator(QorTavEvalCommand());
  if (!evaluator) return SetDiag(QorNepDiag::NullObject);
  // u outside, v inside: the order of the array, and one grid of the
  // evaluator's cache for the whole face. Only the point is asked for, so
  // one result record serves every evaluation: each sets its point anew.
  QorTavEvalResult result;
  for (int u = 0; u <= n; ++u)
    for (int v = 0; v <= n; ++v) {
      if (evaluator->Eval(QorTavEvalLocation(_Face, _Level, u, v, daughter), result) != QorNepDiag::Success) {
        delete evaluator;
        return SetDiag(QorNepDiag::Failed);
      }
      QorMathPoint point;
      result.GetPoint(point);
      double* out = _TabPoints + 3 * (u * (n + 1) + v);
      out[0] = point.X();
      out[1] = point.Y();
      out[2] = point.Z();
    }
  delete evaluator;
  return SetDiag(QorNepDiag::Success);
}

QorNepDiag QorTavLimitPointOperator::ComputeInnerPointsForQuadFace() {
  return QorTavInternal::LimitMaskInnerPointsOfQuad({_Face, _TabPoints, _TabSize, _Level, 0});
}

QorNepDiag QorTavLimitPointOperator::ComputeInnerPointsForTriangularFace() {
  return QorTavInternal::LimitMaskInnerPointsOfSonQuad({_Face, _TabPoints, _TabSize, _Level, _Daughter});
}

QorNepDiag QorTavLimitPointOperator::ComputeBorderPointsForQuadFace() {
  return QorTavInternal::LimitMaskBorderPointsOfQuad({_Face, _TabPoints, _TabSize, _Level, 0});
}

QorNepDiag QorTavLimitPointOperator::ComputeBorderPointsForTriangularFace() {
  return QorTavInternal::LimitMaskBorderPointsOfSonQuad({_Face, _TabPoints, _TabSize, _Level, _Daughter});
}
