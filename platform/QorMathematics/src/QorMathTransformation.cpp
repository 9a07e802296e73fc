/*
 * Applies a matrix and then a translation. Points get both parts, while vectors get the matrix
 * alone, because a displacement does not change when space is shifted.
 */
#include "QorMathTransformation.h"

QorMathTransformation::QorMathTransformation() : _Matrix(), _Vector() {}

QorMathTransformation::QorMathTransformation(const QorMath3x3Matrix& iMatrix, const QorMathVector& iTranslation)
    : _Matrix(iMatrix), _Vector(iTranslation) {}

int QorMathTransformation::IsIdentity() const {
  // Coefficients are indexed from 1 and compared exactly, so a rounding residue makes the answer
  // 0.
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c)
      if (_Matrix.GetCoef(r, c) != (r == c ? 1.0 : 0.0)) return 0;
  return _Vector.X() == 0.0 && _Vector.Y() == 0.0 && _Vector.Z() == 0.0;
}

QorMathPoint QorMathTransformation::Apply(const QorMathPoint& iPoint) const {
  QorMathVector moved = _Matrix * QorMathVector(iPoint.GetCoord()) + _Vector;
  return QorMathPoint(moved.GetCoord());
}

QorMathVector QorMathTransformation::Apply(const QorMathVector& iVector) const { return _Matrix * iVector; }
