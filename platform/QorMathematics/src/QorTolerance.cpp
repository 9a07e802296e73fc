/*
 * Holds the default tolerance and the setters for the thresholds of a tolerance object. Every
 * setter goes through Take, so they share one rule: the value must be finite and above zero,
 * otherwise the stored threshold stays as it was and NotPositive is returned. The default is
 * handed out by const reference, so the setters cannot be called through it.
 */
#include "QorTolerance.h"

#include <cmath>

namespace {

// Constant-initialised: ready before any static constructor of any library.
constexpr QorTolerance sDefaultTolerance;

QorToleranceError Take(double iValue, double& oRole) {
  // The negated comparison also refuses NaN, for which every ordering test is false; positive
  // infinity passes it and needs the second check.
  if (!(iValue > 0.0) || !std::isfinite(iValue)) return QorToleranceError::NotPositive;
  oRole = iValue;
  return QorToleranceError::None;
}

}  // namespace

const QorTolerance& QorGetDefaultTolerance() { return sDefaultTolerance; }

QorToleranceError QorTolerance::SetResolution(double iValue) { return Take(iValue, _Resolution); }
QorToleranceError QorTolerance::SetNormalisationThreshold(double iValue) {
  return Take(iValue, _NormalisationThreshold);
}
QorToleranceError QorTolerance::SetNullLength(double iValue) { return Take(iValue, _NullLength); }
QorToleranceError QorTolerance::SetSquareDistanceThreshold(double iValue) {
  return Take(iValue, _SquareDistanceThreshold);
}
QorToleranceError QorTolerance::SetOrientationTie(double iValue) { return Take(iValue, _OrientationTie); }
QorToleranceError QorTolerance::SetRankingTie(double iValue) { return Take(iValue, _RankingTie); }
QorToleranceError QorTolerance::SetAnalysisResolution(double iValue) { return Take(iValue, _AnalysisResolution); }
QorToleranceError QorTolerance::SetSmallSquare(double iValue) { return Take(iValue, _SmallSquare); }
QorToleranceError QorTolerance::SetCollinearitySquareSine(double iValue) {
  return Take(iValue, _CollinearitySquareSine);
}
QorToleranceError QorTolerance::SetSmallCurvature(double iValue) { return Take(iValue, _SmallCurvature); }
QorToleranceError QorTolerance::SetOffsetDeadZone(double iValue) { return Take(iValue, _OffsetDeadZone); }
QorToleranceError QorTolerance::SetIntersectionTolerance(double iValue) {
  return Take(iValue, _IntersectionTolerance);
}
