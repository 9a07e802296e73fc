#include "PrincipalCurvatures.h"

#include <cmath>

#include "QorTolerance.h"

namespace {

int IsFinite(const QorMathVector& iVector) {
  return std::isfinite(iVector.X()) && std::isfinite(iVector.Y()) && std::isfinite(iVector.Z());
}

// Scales (a, b) so that a du + b dv has length 1 in space; the sign makes the
// first non-zero coefficient positive.
QorMathDirection2D UnitTangent(double iA, double iB, double iE, double iF, double iG) {
  double square = iE * iA * iA + 2.0 * iF * iA * iB + iG * iB * iB;
  if (!(square > 0.0)) return QorMathDirection2D();
  double scale = 1.0 / std::sqrt(square);
  if (iA < 0.0 || (iA == 0.0 && iB < 0.0)) scale = -scale;
  return QorMathDirection2D(iA * scale, iB * scale);
}

}  // namespace

void PrincipalCurvatures(const QorMathVector& iDu, const QorMathVector& iDv, const QorMathVector& iDuu,
                         const QorMathVector& iDuv, const QorMathVector& iDvv, double& oKA,
                         QorMathDirection2D& oDirA, double& oKB, QorMathDirection2D& oDirB, int* oError) {
  oKA = oKB = 0.0;
  oDirA = oDirB = QorMathDirection2D();
  if (oError) *oError = 1;
  if (!IsFinite(iDu) || !IsFinite(iDv) || !IsFinite(iDuu) || !IsFinite(iDuv) || !IsFinite(iDvv)) return;

  double nullLength = QorGetDefaultTolerance().GetNullLength();
  double lengthU = iDu.Norm(), lengthV = iDv.Norm();
  if (!(lengthU > nullLength) || !(lengthV > nullLength)) return;
  QorMathVector normal = iDu.Cross(iDv);
  double area = normal.Norm();  // sqrt(EG - F^2), without its cancellation
  // The sine of the angle between du and dv measures how singular I is.
  if (!(area > nullLength) || !(area > 1e-12 * lengthU * lengthV)) return;
  normal = normal * (1.0 / area);

  double e = iDu.Dot(iDu), f = iDu.Dot(iDv), g = iDv.Dot(iDv);
  double l = iDuu.Dot(normal), m = iDuv.Dot(normal), n = iDvv.Dot(normal);
  double det = area * area;

  // det(II - k I) = 0: det k^2 - (eN + gL - 2fM) k + (LN - M^2) = 0.
  double mean = (e * n + g * l - 2.0 * f * m) / (2.0 * det);
  double gauss = (l * n - m * m) / det;
  double spread = mean * mean - gauss;
  double root = spread > 0.0 ? std::sqrt(spread) : 0.0;
  double kA = mean + root;
  double kB = mean - root;

  // A principal direction (a, b) of kA solves (II - kA I)(a, b) = 0; either
  // row gives it, and the row with the larger coefficients is the better
  // conditioned. Both rows vanish at an umbilic, where any direction is
  // principal.
  double r1a = l - kA * e, r1b = m - kA * f;
  double r2a = m - kA * f, r2b = n - kA * g;
  double scale = std::fabs(l) + std::fabs(m) + std::fabs(n) + std::fabs(kA) * (e + std::fabs(f) + g);
  double size1 = std::fabs(r1a) + std::fabs(r1b);
  double size2 = std::fabs(r2a) + std::fabs(r2b);
  double a = 1.0, b = 0.0;
  if (std::fmax(size1, size2) > 1e-10 * scale) {
    if (size1 >= size2) {
      a = -r1b;
      b = r1a;
    } else {
      a = r2b;
      b = -r2a;
    }
  }
  oDirA = UnitTangent(a, b, e, f, g);
  // The second direction is orthogonal to the first for I: (a', b') with
  // [a b] I [a' b']^T = 0.
  oDirB = UnitTangent(-(f * oDirA.U() + g * oDirA.V()), e * oDirA.U() + f * oDirA.V(), e, f, g);
  oKA = kA;
  oKB = kB;
  if (oError) *oError = 0;
}
