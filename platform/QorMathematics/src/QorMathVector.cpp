#include "QorMathVector.h"

#include <cmath>

#include "QorTolerance.h"

namespace {

// Scales a vector so that its largest component is 1 in magnitude: the angle
// does not change, and the products neither overflow nor underflow.
QorMathVector Rescaled(const QorMathVector& iVector) {
  double largest = std::fmax(std::fabs(iVector.X()), std::fmax(std::fabs(iVector.Y()), std::fabs(iVector.Z())));
  if (!(largest > 0.0) || !std::isfinite(largest)) return iVector;
  return iVector * (1.0 / largest);
}

}  // namespace

double QorMathVector::Norm() const { return std::sqrt(SquareNorm()); }

double QorMathVector::Normalize() {
  double length = Norm();
  if (!(length > QorGetDefaultTolerance().GetNullLength()) || !std::isfinite(length)) return length;
  _Coord[0] /= length;
  _Coord[1] /= length;
  _Coord[2] /= length;
  return length;
}

double QorMathVector::GetAngleTo(const QorMathVector& iOther) const {
  QorMathVector first = Rescaled(*this);
  QorMathVector second = Rescaled(iOther);
  double angle = std::atan2(first.Cross(second).Norm(), first.Dot(second));
  return angle == angle ? angle : 0.0;  // NaN only from non-finite input
}
