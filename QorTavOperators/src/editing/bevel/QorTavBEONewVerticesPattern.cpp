#include "QorTavBEONewVerticesPattern.h"

#include "QorNepVertex.h"
#include "QorTolerance.h"
#include "QorTavBevelTrace.h"

#include <cmath>

namespace {

const char kConvexName[] = "QorTavBEONewVerticesPattern::BuildConvexBezierCurve";
const char kConcaveName[] = "QorTavBEONewVerticesPattern::BuildConcaveBezierCurve";

// Below this length the mean of the two end normals gives no plane to
// reflect in, and the concave curve is the convex one.
const double kShortMeanNormal = 0.001;

double Dot(const double* iA, const double* iB) { return iA[0] * iB[0] + iA[1] * iB[1] + iA[2] * iB[2]; }

}  // namespace

int QorTavBEONewVerticesPattern::BuildConvexBezierCurve(const double* iP0, const double* iN0, const double* iP1,
                                                        const double* iN1, double* oC1, double* oC2) {
  if (!iP0 || !iN0 || !iP1 || !iN1 || !oC1 || !oC2) return static_cast<int>(QorNepDiag::NullArgument);
  double chord[3];
  for (int c = 0; c < 3; ++c) chord[c] = iP1[c] - iP0[c];
  // d0 = (P1 - P0) . N0 and d1 = (P0 - P1) . N1: removing d N from the
  // third-of-chord point puts it in the plane of that end.
  const double d0 = Dot(chord, iN0);
  const double d1 = -Dot(chord, iN1);
  for (int c = 0; c < 3; ++c) {
    oC1[c] = (2.0 * iP0[c] + iP1[c] - d0 * iN0[c]) / 3.0;
    oC2[c] = (2.0 * iP1[c] + iP0[c] - d1 * iN1[c]) / 3.0;
  }
  return 0;
}

int QorTavBEONewVerticesPattern::BuildConcaveBezierCurve(const double* iP0, const double* iN0, const double* iP1,
                                                         const double* iN1, double* oC1, double* oC2,
                                                         const void* /*iUnused*/) {
  if (!iP0 || !iN0 || !iP1 || !iN1 || !oC1 || !oC2) return static_cast<int>(QorNepDiag::NullArgument);
  double convex1[3], convex2[3];
  const int diag = BuildConvexBezierCurve(iP0, iN0, iP1, iN1, convex1, convex2);
  if (diag != 0) {
    QorTavBevelTraceError(kConcaveName, static_cast<QorNepDiag>(diag), 127);
    return diag;
  }
  double t[3], mean[3];
  for (int c = 0; c < 3; ++c) {
    t[c] = iP1[c] - iP0[c];
    mean[c] = 0.5 * (iN0[c] + iN1[c]);
  }
  const double length = std::sqrt(Dot(t, t));
  if (std::sqrt(Dot(mean, mean)) <= kShortMeanNormal || !(length > 0.0)) {
    for (int c = 0; c < 3; ++c) {
      oC1[c] = convex1[c];
      oC2[c] = convex2[c];
    }
    return 0;
  }
  for (int c = 0; c < 3; ++c) t[c] /= length;
  // m: the mean normal made perpendicular to the chord.
  double m[3];
  const double along = Dot(mean, t);
  for (int c = 0; c < 3; ++c) m[c] = mean[c] - along * t[c];
  const double mLength = std::sqrt(Dot(m, m));
  if (mLength > QorGetDefaultTolerance().GetResolution())
    for (int c = 0; c < 3; ++c) m[c] /= mLength;
  // X* = P0 + (L - r.t) t - (r.m) m with r = X - P0: the point reflected
  // through the chord's midpoint in the plane of t and m.
  auto reflect = [&](const double* iX, double* oX) {
    double r[3];
    for (int c = 0; c < 3; ++c) r[c] = iX[c] - iP0[c];
    const double rt = Dot(r, t);
    const double rm = Dot(r, m);
    for (int c = 0; c < 3; ++c) oX[c] = iP0[c] + (length - rt) * t[c] - rm * m[c];
  };
  // The ends swap, so that C1 still lies near P0.
  reflect(convex2, oC1);
  reflect(convex1, oC2);
  return 0;
}

QorNepDiag QorTavBEONewVerticesPattern::BorderCurve(int iShape, const double* iP0, const double* iN0,
                                                    const double* iP1, const double* iN1, double* oC1, double* oC2,
                                                    int iConvexLine, int iConcaveLine) {
  if (iShape == 2) {
    const int diag = BuildConcaveBezierCurve(iP0, iN0, iP1, iN1, oC1, oC2, nullptr);
    if (diag != 0) return QorTavBevelTraceError(kConcaveName, static_cast<QorNepDiag>(diag), iConcaveLine);
    return QorNepDiag::Success;
  }
  const int diag = BuildConvexBezierCurve(iP0, iN0, iP1, iN1, oC1, oC2);
  if (diag != 0) return QorTavBevelTraceError(kConvexName, static_cast<QorNepDiag>(diag), iConvexLine);
  return QorNepDiag::Success;
}

QorNepDiag QorTavBEONewVerticesPattern::Place(QorNepVertex* iVertex, const double* iPosition) {
  if (!std::isfinite(iPosition[0]) || !std::isfinite(iPosition[1]) || !std::isfinite(iPosition[2]))
    return QorNepDiag::DegenerateGeometry;
  iVertex->SetCoordinates(iPosition);
  return QorNepDiag::Success;
}
