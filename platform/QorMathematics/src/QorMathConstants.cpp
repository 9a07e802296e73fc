/*
 * Defines the shared numeric constants and the three unit axis directions, which are built from
 * plain literals and use none of the constants above them.
 */
#include "QorMathConstants.h"

#include <limits>

#include "QorMathDirection.h"

const double QorPI = 3.14159265358979323846;
const double QorSQRT3 = 1.73205080756887729353;
const double QordoubleMax = std::numeric_limits<double>::max();
const double QorDegreeToRadian = 3.14159265358979323846 / 180.0;
const double QorMathInfinite = 1e30;

const QorMathDirection QorMathI(1.0, 0.0, 0.0);
const QorMathDirection QorMathJ(0.0, 1.0, 0.0);
const QorMathDirection QorMathK(0.0, 0.0, 1.0);
