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

double QorMathVector::Norm() const {
  const double norm = std::sqrt(SquareNorm());
  if (std::isfinite(norm)) return norm;
  // Finite components beyond about 1e154 overflow in their squares: the
  // length of the rescaled vector, scaled back (infinite only when the
  // length itself is beyond the largest double).
  const double largest = std::fmax(std::fabs(_Coord[0]), std::fmax(std::fabs(_Coord[1]), std::fabs(_Coord[2])));
  if (!std::isfinite(largest)) return norm;
  return largest * std::sqrt(Rescaled(*this).SquareNorm());
}

double QorMathVector::Normalize() {
  const double length = Norm();
  if (!(length > QorGetDefaultTolerance().GetNullLength())) return length;
  if (!std::isfinite(length)) {
    // Longer than the largest double yet with finite components: the
    // direction of the rescaled vector. Non-finite components stay.
    const QorMathVector rescaled = Rescaled(*this);
    const double rescaledLength = std::sqrt(rescaled.SquareNorm());
    if (!std::isfinite(rescaledLength) || !(rescaledLength > 0.0)) return length;
    *this = rescaled * (1.0 / rescaledLength);
    return length;
  }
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
