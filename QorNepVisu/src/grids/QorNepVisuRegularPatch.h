#ifndef QORNEPVISUREGULARPATCH_H
#define QORNEPVISUREGULARPATCH_H

#include "QorNepVisuFaceSampler.h"

// A four-sided face in a regular neighbourhood (see
// QorTavGetRegularPatchNet) is a patch of the bicubic B-spline of its 4 x 4
// control points: its level points are the B-spline's control points after
// L halvings of the knot spacing, and its limit surface the spline itself,
// both of them linear in the 16 points with coefficients that depend only on
// the level. So the sag measure of the face at a level can be had from the
// control points alone, without any level table; it is the measure
// QorNepVisuFaceSampler::SagError takes on the kernel's points, computed in
// a different order, so it agrees with it up to rounding (within
// Uncertainty()). The level search decides on it where it lies clear of the
// tolerance and asks for the exact measure only where it does not.
class QorNepVisuRegularPatch {
public:
  QorNepVisuRegularPatch() = default;
  QorNepVisuRegularPatch(const QorNepVisuRegularPatch&) = delete;
  QorNepVisuRegularPatch& operator=(const QorNepVisuRegularPatch&) = delete;

  // The control points, (u, v) for -1 <= u, v <= 2 at 3*((v+1)*4 + (u+1)),
  // the face's own corners at 0 and 1.
  void SetNet(const double* iNet);
  // The sag measure of the face drawn at iLevel: the triangles through its
  // level points (through its limit points with iLimitPositions) against
  // its limit surface, sampled at the grid one level finer, as SagError
  // takes it. Stops as soon as the measure exceeds iStop (the measure so far
  // is then returned, above iStop as the whole would be). False when memory
  // runs out.
  bool SagMeasure(int iLevel, bool iLimitPositions, double iStop, double& oMeasure);
  // A bound on how far SagMeasure may lie from the measure on the kernel's
  // own points: rounding only, far below any tolerance worth asking for.
  double Uncertainty() const { return _Uncertainty; }

private:
  // Weights over the 4 control points of one direction, for the level
  // points at positions 0..2^L and for the limit points at the parameters
  // k / 2^L, k = 0..2^L: weight c of position p at c (2^L + 1) + p.
  const double* LevelRows(int iLevel);
  const double* LimitRows(int iLevel);
  // For row iV of such weights (iCount positions), the 4 points along u
  // that the row's points combine: the control points' columns weighted
  // across v.
  void CombineAcrossV(const double* iWeights, int iCount, int iV, double* oColumns) const;

  double _Net[48] = {};
  double _Uncertainty = 0.0;
  // Coefficient tables by level, made on first use.
  static constexpr int kLevels = 16;
  QorNepVisuArray<double> _LevelRows[kLevels];
  QorNepVisuArray<double> _LimitRows[kLevels];
  // The limit weights at the even and the odd samples of the level tried.
  QorNepVisuArray<double> _EvenWeights;
  QorNepVisuArray<double> _OddWeights;
  // A row of drawn points, two rows of even samples and one of odd ones,
  // each x, then y, then z.
  QorNepVisuArray<double> _Drawn;
  QorNepVisuArray<double> _Even;
  QorNepVisuArray<double> _Odd;
};

#endif
