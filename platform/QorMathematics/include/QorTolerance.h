#ifndef QORTOLERANCE_H
#define QORTOLERANCE_H

#include "QorToleranceError.h"
#include "QorMathematicsExport.h"

// The small values of geometric decisions, one per role. Every value is a
// positive finite number. A default-constructed object holds the values of the
// process-wide default, QorGetDefaultTolerance(); tests build their own and
// change single roles with the setters.
//
// Roles and default values:
// - GetResolution (1e-6): a length not above it counts as null; the length
//   resolution and the small length of geometric steps; the collinearity
//   limit of QorMathPlane::Set.
// - GetNormalisationThreshold (1e-12): a vector longer than it is normalised.
//   Kept below the resolution, so that every vector accepted as non-null gets
//   normalised.
// - GetNullLength (1e-12): QorMathVector::Normalize leaves vectors not longer
//   than it unchanged.
// - GetSquareDistanceThreshold (1e-12, the resolution squared): two points at
//   a squared distance not above it are the same point.
// - GetOrientationTie (1e-12): tie band of an orientation choice made on a
//   product of lengths; distinct from the resolution.
// - GetRankingTie (1e-6): tie margin between ranked cosines (dimensionless).
// The roles of the face analysis, for an object handed to it:
// - GetAnalysisResolution (1e-6): the length resolution of its side and
//   planarity tests.
// - GetSmallSquare (1e-12): the small squared value of its tip and twist tests.
// - GetCollinearitySquareSine (1e-12): squared sine below which two edges are
//   collinear.
// - GetSmallCurvature (1e-6): the start of its running minimum and maximum
//   curvatures.
// - GetOffsetDeadZone (1e-6): offsets smaller than it are accepted.
// - GetIntersectionTolerance (1e-6): the tolerance of its segment
//   intersections.
class QORMATHEMATICS_API QorTolerance {
public:
  constexpr QorTolerance()
      : _Resolution(1e-6),
        _NormalisationThreshold(1e-12),
        _NullLength(1e-12),
        _SquareDistanceThreshold(1e-12),
        _OrientationTie(1e-12),
        _RankingTie(1e-6),
        _AnalysisResolution(1e-6),
        _SmallSquare(1e-12),
        _CollinearitySquareSine(1e-12),
        _SmallCurvature(1e-6),
        _OffsetDeadZone(1e-6),
        _IntersectionTolerance(1e-6) {}

  double GetResolution() const { return _Resolution; }
  double GetNormalisationThreshold() const { return _NormalisationThreshold; }
  double GetNullLength() const { return _NullLength; }
  double GetSquareDistanceThreshold() const { return _SquareDistanceThreshold; }
  double GetOrientationTie() const { return _OrientationTie; }
  double GetRankingTie() const { return _RankingTie; }
  double GetAnalysisResolution() const { return _AnalysisResolution; }
  double GetSmallSquare() const { return _SmallSquare; }
  double GetCollinearitySquareSine() const { return _CollinearitySquareSine; }
  double GetSmallCurvature() const { return _SmallCurvature; }
  double GetOffsetDeadZone() const { return _OffsetDeadZone; }
  double GetIntersectionTolerance() const { return _IntersectionTolerance; }

  // Each setter takes a positive finite value; anything else is refused with
  // QorToleranceError::NotPositive and the role keeps its value.
  QorToleranceError SetResolution(double iValue);
  QorToleranceError SetNormalisationThreshold(double iValue);
  QorToleranceError SetNullLength(double iValue);
  QorToleranceError SetSquareDistanceThreshold(double iValue);
  QorToleranceError SetOrientationTie(double iValue);
  QorToleranceError SetRankingTie(double iValue);
  QorToleranceError SetAnalysisResolution(double iValue);
  QorToleranceError SetSmallSquare(double iValue);
  QorToleranceError SetCollinearitySquareSine(double iValue);
  QorToleranceError SetSmallCurvature(double iValue);
  QorToleranceError SetOffsetDeadZone(double iValue);
  QorToleranceError SetIntersectionTolerance(double iValue);

private:
  double _Resolution;
  double _NormalisationThreshold;
  double _NullLength;
  double _SquareDistanceThreshold;
  double _OrientationTie;
  double _RankingTie;
  double _AnalysisResolution;
  double _SmallSquare;
  double _CollinearitySquareSine;
  double _SmallCurvature;
  double _OffsetDeadZone;
  double _IntersectionTolerance;
};

// The process-wide default tolerance: the same object with the same values at
// every call, usable from the start of the process.
QORMATHEMATICS_API const QorTolerance& QorGetDefaultTolerance();

#endif
