#include "QorMathPoint.h"

#include <cmath>

// Through the vector's length, which stays finite where the squares of far
// apart coordinates overflow.
double QorMathPoint::DistanceTo(const QorMathPoint& iOther) const { return (*this - iOther).Norm(); }
