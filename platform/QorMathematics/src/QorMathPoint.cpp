#include "QorMathPoint.h"

#include <cmath>

double QorMathPoint::DistanceTo(const QorMathPoint& iOther) const { return std::sqrt(SquareDistanceTo(iOther)); }
