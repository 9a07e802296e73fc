#ifndef QORMATHCONSTANTS_H
#define QORMATHCONSTANTS_H

#include "QorMathematicsExport.h"

extern QORMATHEMATICS_API const double QorPI;               // pi
extern QORMATHEMATICS_API const double QorSQRT3;            // the square root of 3
extern QORMATHEMATICS_API const double QordoubleMax;        // the largest finite double
extern QORMATHEMATICS_API const double QorDegreeToRadian;   // pi / 180
// A finite value above every real length or squared length (1e30). Finite on
// purpose: 0 * QorMathInfinite is 0, where an IEEE infinity would give NaN.
extern QORMATHEMATICS_API const double QorMathInfinite;

#endif
