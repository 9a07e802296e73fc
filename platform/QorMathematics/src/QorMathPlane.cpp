/*
 * Keeps a plane as an origin and a right-handed orthonormal frame, and measures points against it.
 * Both Set overloads check their input, then go through SetFrame, which derives the second
 * direction; they return 0 on success and 1 on refusal. Distances and projections are plain dot
 * products, so they are true lengths only while the frame vectors have unit length.
 */
#include "QorMathPlane.h"

#include <cmath>

#include "QorTolerance.h"

QorMathPlane::QorMathPlane()
    : _Origin(), _Normal(0.0, 0.0, 1.0), _First(1.0, 0.0, 0.0), _Second(0.0, 1.0, 0.0) {}

// Delegating first gives a valid default frame, so a refused Set still leaves a usable plane.
QorMathPlane::QorMathPlane(const QorMathPoint& iOrigin, const QorMathVector& iNormal) : QorMathPlane() {
  Set(iOrigin, iNormal);
}

QorMathPlane::QorMathPlane(const QorMathPoint& iP1, const QorMathPoint& iP2, const QorMathPoint& iP3)
    : QorMathPlane() {
  Set(iP1, iP2, iP3);
}

int QorMathPlane::Set(const QorMathPoint& iP1, const QorMathPoint& iP2, const QorMathPoint& iP3) {
  double resolution = QorGetDefaultTolerance().GetResolution();
  QorMathVector u = iP2 - iP1;
  QorMathVector w = iP3 - iP1;
  double lengthU = u.Norm();
  if (!(lengthU > resolution) || !std::isfinite(lengthU)) return 1;
  QorMathVector normal = u.Cross(w);
  // |u x w| / |u| is the distance from P3 to the line P1 P2.
  double area = normal.Norm();
  // For (0,0,0), (2,0,0), (1,3,0) the area is 6 and lengthU is 2, so the height tested against the
  // resolution is 3.
  if (!(area > resolution * lengthU) || !std::isfinite(area)) return 1;
  SetFrame(iP1, normal * (1.0 / area), u * (1.0 / lengthU));
  return 0;
}

int QorMathPlane::Set(const QorMathPoint& iOrigin, const QorMathVector& iNormal) {
  QorMathVector normal = iNormal;
  double length = normal.Normalize();
  if (!(length > QorGetDefaultTolerance().GetNullLength()) || !std::isfinite(length)) {
    *this = QorMathPlane();
    // The three-point overload leaves the plane untouched on refusal; this one takes the new
    // origin with the default axes.
    _Origin = iOrigin;
    return 1;
  }
  // The axis least aligned with the normal gives the best-conditioned first
  // direction; the strict comparisons make the choice deterministic.
  QorMathVector axis(1.0, 0.0, 0.0);
  double ax = std::fabs(normal.X()), ay = std::fabs(normal.Y()), az = std::fabs(normal.Z());
  if (ay < ax && ay <= az)
    axis = QorMathVector(0.0, 1.0, 0.0);
  else if (az < ax && az < ay)
    axis = QorMathVector(0.0, 0.0, 1.0);
  // Removes the part of the axis along the normal. A normal of (0,0,1) picks the X axis and gives
  // back the default frame.
  QorMathVector first = axis - normal * axis.Dot(normal);
  first.Normalize();
  SetFrame(iOrigin, normal, first);
  return 0;
}

// Expects unit, perpendicular iNormal and iFirst; the cross product is then a unit vector too.
void QorMathPlane::SetFrame(const QorMathPoint& iOrigin, const QorMathVector& iNormal, const QorMathVector& iFirst) {
  _Origin = iOrigin;
  _Normal = iNormal;
  _First = iFirst;
  _Second = iNormal.Cross(iFirst);
}

void QorMathPlane::GetDirections(QorMathDirection& oFirst, QorMathDirection& oSecond) const {
  oFirst = _First;
  oSecond = _Second;
}

// Signed: positive on the side the normal points to.
double QorMathPlane::DistanceTo(const QorMathPoint& iPoint) const { return _Normal.Dot(iPoint - _Origin); }

QorMathPoint QorMathPlane::Project(const QorMathPoint& iPoint) const {
  return iPoint - _Normal * DistanceTo(iPoint);
}

void QorMathPlane::Project(const QorMathPoint& iPoint, double& oU, double& oV) const {
  QorMathVector offset = iPoint - _Origin;
  oU = _First.Dot(offset);
  oV = _Second.Dot(offset);
}
