/*
 * Evaluates points on the line through two points, with parameter 0 at the first and 1 at the
 * second, and intersects it with another line or a plane. Two lines are met over bounded ranges:
 * the ranges become segments, their closest pair is found, and the gap is compared with the
 * tolerance. The plane case solves one linear equation without bounds. Both return 1 on success
 * and write their outputs only then.
 */
#include "QorMathLine.h"

#include <cmath>

#include "QorMathPlane.h"
#include "QorTolerance.h"

namespace {

double Clamp01(double iValue) { return iValue < 0.0 ? 0.0 : (iValue > 1.0 ? 1.0 : iValue); }

// Closest points of the segments A + s d1 and B + t d2, s and t in [0, 1].
// Degenerate segments (points) are handled; for parallel segments s is chosen
// first at 0, then t clamped, then s again, which still gives a closest pair.
void ClosestOfSegments(const QorMathPoint& iA, const QorMathVector& iD1, const QorMathPoint& iB,
                       const QorMathVector& iD2, double& oS, double& oT) {
  QorMathVector r = iA - iB;
  double a = iD1.SquareNorm();
  double e = iD2.SquareNorm();
  double f = iD2.Dot(r);
  if (a == 0.0 && e == 0.0) {
    oS = oT = 0.0;
    return;
  }
  if (a == 0.0) {
    oS = 0.0;
    oT = Clamp01(f / e);
    return;
  }
  double c = iD1.Dot(r);
  if (e == 0.0) {
    oT = 0.0;
    oS = Clamp01(-c / a);
    return;
  }
  double b = iD1.Dot(iD2);
  // Equals a * e times the squared sine of the angle between the segments, so it falls to zero as
  // they become parallel.
  double denominator = a * e - b * b;
  // Relative test: near-parallel segments would divide by rounding noise.
  oS = denominator > 1e-14 * a * e ? Clamp01((b * f - c * e) / denominator) : 0.0;
  // Best t for the chosen s. If it leaves [0, 1] it is clamped and s is solved again for that end.
  // With A (0,0,0), d1 (2,0,0), B (1,3,0), d2 (0,-1,0), s is 0.5 and t is 3, so t becomes 1 and s
  // stays (0 + 2) / 4 = 0.5.
  oT = (b * oS + f) / e;
  if (oT < 0.0) {
    oT = 0.0;
    oS = Clamp01(-c / a);
  } else if (oT > 1.0) {
    oT = 1.0;
    oS = Clamp01((b - c) / a);
  }
}

}  // namespace

QorMathLine::QorMathLine() : _P0(), _P1(1.0, 0.0, 0.0) {}

QorMathLine::QorMathLine(const QorMathPoint& iP0, const QorMathPoint& iP1) : _P0(iP0), _P1(iP1) {}

void QorMathLine::Set(const QorMathPoint& iP0, const QorMathPoint& iP1) {
  _P0 = iP0;
  _P1 = iP1;
}

QorMathPoint QorMathLine::EvalPoint(double iT) const { return _P0 + (_P1 - _P0) * iT; }

QorMathDirection QorMathLine::GetDirection() const {
  QorMathVector direction = _P1 - _P0;
  double length = direction.Normalize();
  // Written as a negation so that a NaN length also gives the default direction.
  if (!(length > QorGetDefaultTolerance().GetNullLength())) return QorMathDirection();
  return direction;
}

int QorMathLine::Intersect(const QorMathLine& iOther, double iMin1, double iMax1, double iMin2, double iMax2,
                           double iTolerance, double& oT1, double& oT2) const {
  if (!std::isfinite(iMin1) || !std::isfinite(iMax1) || !std::isfinite(iMin2) || !std::isfinite(iMax2)) return 0;
  if (!std::isfinite(iTolerance) || iTolerance < 0.0 || iMin1 > iMax1 || iMin2 > iMax2) return 0;
  QorMathVector d1 = _P1 - _P0;
  QorMathVector d2 = iOther._P1 - iOther._P0;
  double nullLength = QorGetDefaultTolerance().GetNullLength();
  if (!(d1.Norm() > nullLength) || !(d2.Norm() > nullLength)) return 0;
  // The parameter ranges become two segments parameterised over [0, 1].
  QorMathPoint a = EvalPoint(iMin1);
  QorMathPoint b = iOther.EvalPoint(iMin2);
  double s = 0.0, t = 0.0;
  ClosestOfSegments(a, d1 * (iMax1 - iMin1), b, d2 * (iMax2 - iMin2), s, t);
  // Maps the segment parameter back to the line's own: a range of 2 to 6 with s = 0.25 gives 3.
  double t1 = iMin1 + s * (iMax1 - iMin1);
  double t2 = iMin2 + t * (iMax2 - iMin2);
  if (!(EvalPoint(t1).DistanceTo(iOther.EvalPoint(t2)) <= iTolerance)) return 0;
  oT1 = t1;
  oT2 = t2;
  return 1;
}

int Intersect(const QorMathLine& iLine, const QorMathPlane& iPlane, double& oParam, QorMathPoint& oPoint,
              double iTolerance) {
  QorMathPoint start = iLine.GetStartPoint();
  QorMathVector span = iLine.GetEndPoint() - start;
  QorMathVector direction = iLine.GetDirection();
  QorMathVector normal = iPlane.GetNormal();
  double cosine = direction.Dot(normal);
  // The tolerance bounds the dot product with the unit direction, not a distance. The separate
  // zero test still refuses a parallel line when the tolerance is 0.
  if (cosine == 0.0 || std::fabs(cosine) < iTolerance || cosine != cosine) return 0;
  // N . (P0 + t span - O) = 0.
  double t = normal.Dot(iPlane.GetOrigin() - start) / normal.Dot(span);
  if (!std::isfinite(t)) return 0;
  oParam = t;
  oPoint = iLine.EvalPoint(t);
  return 1;
}
