#include "QorTavRevolveCreationOperatorImpl.h"

#include "QorMathConstants.h"
#include "QorTolerance.h"

#include <cmath>

namespace {

// Zero in the sense of the default tolerance: what QorMathVector::Normalize
// would leave unchanged.
bool IsNull(const QorMathVector& iVector) { return iVector.Norm() <= QorGetDefaultTolerance().GetNullLength(); }

QorMathVector Normalised(QorMathVector iVector) {
  iVector.Normalize();
  return iVector;
}

}  // namespace

// The side faces' default loop has its right-hand normal along
// (P(j+1) - Pj) x (direction of turning), which points away from the axis
// where the profile runs against A and towards it where the profile runs
// along A. The way the profile runs is read where it is farthest from the
// axis: at the outermost point whose segments have a part along A (the
// fallback, when every such point is flat, is the outermost one), from the
// turn that its incoming and outgoing segments make about T.
void QorTavRevolveCreationOperatorImpl::CheckOrientation() {
  const int n = _Profile.Size();
  if (n < 2) return;
  const QorMathPoint origin = _Axis.GetOrigin();
  const QorMathVector reference = _Axis.GetFirstDirection();
  const QorMathVector axis = _Axis.GetSecondDirection();
  const QorMathVector third = _Axis.GetThirdDirection();
  auto acrossAxis = [&](const QorMathPoint& iPoint) {
    const QorMathVector d = iPoint - origin;
    return d - axis * d.Dot(axis);
  };
  auto radius = [&](int iIndex) { return acrossAxis(_Profile[iIndex]).Norm(); };
  // A segment steeper than this, against the plane normal to the axis, is
  // not flat: it leaves the plane by more than one angle step.
  const double steep = std::fabs(std::cos(QorPI / 2.0 - _AngleStep));

  int best = 0;
  double bestRadius = 0.0;
  int fallback = 0;
  double fallbackRadius = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double rho = radius(i);
    if (!(rho > bestRadius)) continue;
    const QorMathVector incoming = i > 1 ? Normalised(_Profile[i] - _Profile[i - 1]) : QorMathVector();
    const QorMathVector outgoing = i < n ? Normalised(_Profile[i + 1] - _Profile[i]) : QorMathVector();
    if (std::fabs(incoming.Dot(axis)) > steep || std::fabs(outgoing.Dot(axis)) > steep) {
      best = i;
      bestRadius = rho;
    } else if (rho > fallbackRadius) {
      fallback = i;
      fallbackRadius = rho;
    }
  }
  const int b = best ? best : fallback;
  if (!b) return;
  const double rho = best ? bestRadius : fallbackRadius;
  const QorMathPoint q = _Profile[b];
  // A neighbour farther from the axis than the chosen point can only be a
  // flat point passed over; the segment to it is then taken the other way.
  const bool outerFlatPoint = fallback != 0 && fallback != b;

  QorMathVector u;
  if (b == 1)
    u = _Closed ? q - _Profile[n] : acrossAxis(q);
  else {
    u = q - _Profile[b - 1];
    if (outerFlatPoint && radius(b - 1) > rho) u = -u;
  }
  QorMathVector v;
  if (b == n)
    v = _Closed ? _Profile[1] - q : -acrossAxis(q);
  else {
    v = _Profile[b + 1] - q;
    if (outerFlatPoint && radius(b + 1) > rho) v = -v;
  }

  QorMathVector turn = u.Cross(v);
  if (IsNull(turn)) {
    // The two segments are aligned: the turn is read against the
    // neighbourhood instead.
    if (b > 1 && b < n) {
      const QorMathVector shift = reference * (rho / 2.0);
      turn = (u + shift).Cross(v - shift);
    } else if (b == 1 && n > 2) {
      QorMathVector w = q - _Profile[3];
      w = w - axis * (2.0 * w.Dot(axis));
      turn = w.Cross(v);
    } else if (b == n && n > 2) {
      QorMathVector w = _Profile[n - 2] - q;
      w = w - axis * (2.0 * w.Dot(axis));
      turn = u.Cross(w);
    } else {
      return;
    }
    if (IsNull(turn)) return;
  }
  _ReverseFaces = turn.Dot(third) > 0.0 ? 1 : 0;
}
