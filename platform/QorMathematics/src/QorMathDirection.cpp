/*
 * Measures and normalises a direction by handing the work to its vector.
 */
#include "QorMathDirection.h"

double QorMathDirection::Norm() const { return GetVector().Norm(); }

double QorMathDirection::Normalize() {
  QorMathVector vector = GetVector();
  double length = vector.Normalize();
  *this = vector;
  return length;
}
