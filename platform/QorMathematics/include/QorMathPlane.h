#ifndef QORMATHPLANE_H
#define QORMATHPLANE_H

#include "QorMathDirection.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorMathematicsExport.h"

// A plane: an origin O, a unit normal N and two unit in-plane directions
// (first, second) such that (first, second, N) is a right-handed orthonormal
// frame. The two-parameter Project measures along first and second from O.
//
// The default plane is z = 0: origin (0, 0, 0), normal K, directions I and J.
class QORMATHEMATICS_API QorMathPlane {
public:
  QorMathPlane();
  // The plane through iOrigin with normal iNormal (see Set).
  QorMathPlane(const QorMathPoint& iOrigin, const QorMathVector& iNormal);
  // The plane through the three points (see Set); the default plane when they
  // are collinear.
  QorMathPlane(const QorMathPoint& iP1, const QorMathPoint& iP2, const QorMathPoint& iP3);

  // Through iP1, iP2, iP3: origin iP1, first direction unit(iP2 - iP1),
  // normal unit((iP2 - iP1) x (iP3 - iP1)); so iP3 has a positive second
  // parameter. Returns 0 on success. Fails (returns 1, the plane unchanged)
  // when iP3 lies within the default resolution of the line iP1 iP2, or iP2
  // within it of iP1.
  int Set(const QorMathPoint& iP1, const QorMathPoint& iP2, const QorMathPoint& iP3);
  // Through iOrigin with normal unit(iNormal). The in-plane directions are
  // fixed by the normal alone: first is the axis least aligned with the
  // normal (I, then J, then K on ties) made orthogonal to it, second is
  // normal x first. Returns 0 on success. When iNormal is not longer than the
  // default null length, returns 1 and the plane becomes the one through
  // iOrigin parallel to z = 0.
  int Set(const QorMathPoint& iOrigin, const QorMathVector& iNormal);

  QorMathPoint GetOrigin() const { return _Origin; }
  // A unit vector.
  QorMathVector GetNormal() const { return _Normal; }
  void GetDirections(QorMathDirection& oFirst, QorMathDirection& oSecond) const;

  // Signed distance N . (P - O): positive on the side the normal points to.
  double DistanceTo(const QorMathPoint& iPoint) const;
  // The orthogonal projection of the point on the plane.
  QorMathPoint Project(const QorMathPoint& iPoint) const;
  // The coordinates of the projection along first and second, from O.
  void Project(const QorMathPoint& iPoint, double& oU, double& oV) const;

private:
  void SetFrame(const QorMathPoint& iOrigin, const QorMathVector& iNormal, const QorMathVector& iFirst);

  QorMathPoint _Origin;
  QorMathVector _Normal;  // unit
  QorMathVector _First;   // unit, orthogonal to _Normal
  QorMathVector _Second;  // _Normal x _First
};

#endif
