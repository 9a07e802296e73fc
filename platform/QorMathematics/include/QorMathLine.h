#ifndef QORMATHLINE_H
#define QORMATHLINE_H

#include "QorMathDirection.h"
#include "QorMathPoint.h"
#include "QorMathematicsExport.h"

class QorMathPlane;

// The line through two points P0 and P1, with the two-point parameter
// P(t) = P0 + t (P1 - P0): t = 0 at P0, t = 1 at P1, and [0, 1] is the
// segment. GetDirection is nevertheless the UNIT direction of P1 - P0, so that
// its dot products are cosines.
//
// The default line runs from the origin to (1, 0, 0). A line whose two points
// coincide is degenerate: its direction is zero and its intersections fail.
class QORMATHEMATICS_API QorMathLine {
public:
  QorMathLine();
  QorMathLine(const QorMathPoint& iP0, const QorMathPoint& iP1);

  void Set(const QorMathPoint& iP0, const QorMathPoint& iP1);

  QorMathPoint GetStartPoint() const { return _P0; }  // t = 0
  QorMathPoint GetEndPoint() const { return _P1; }    // t = 1
  QorMathPoint EvalPoint(double iT) const;
  // unit(P1 - P0); zero when P1 - P0 is not longer than the default null
  // length.
  QorMathDirection GetDirection() const;

  // Looks for points of the two lines, with this line's parameter in
  // [iMin1, iMax1] and iOther's in [iMin2, iMax2], that lie within iTolerance
  // of each other; the pair taken is the closest pair of the two parameter
  // ranges. Returns 1 and sets oT1, oT2 (two-point parameters) on success;
  // returns 0 and leaves them when the closest pair is farther apart than
  // iTolerance, a range is empty (min > max), a bound or the tolerance is not
  // finite, or the tolerance is negative. Parallel lines within the tolerance
  // succeed with one of their closest pairs.
  int Intersect(const QorMathLine& iOther, double iMin1, double iMax1, double iMin2, double iMax2,
                double iTolerance, double& oT1, double& oT2) const;

private:
  QorMathPoint _P0;
  QorMathPoint _P1;
};

// Intersection of a line with a plane. Fails (returns 0, outputs unchanged)
// when the line is degenerate or parallel to the plane within iTolerance, that
// is when |unit(P1 - P0) . N| < iTolerance or is 0. On success returns 1, with
// oParam the line's two-point parameter of the crossing (any real value:
// below 0 behind P0, above 1 beyond P1) and oPoint the crossing point.
QORMATHEMATICS_API int Intersect(const QorMathLine& iLine, const QorMathPlane& iPlane, double& oParam,
                                 QorMathPoint& oPoint, double iTolerance);

#endif
