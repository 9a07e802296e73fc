/*
 * Carries the outcome of one surface evaluation as plain values: a writer fills it through the
 * setters and a reader copies each quantity out into its own object. The inline accessors only
 * copy, so no quantity is derived from another and they may be called in any order. Nothing
 * records which quantities were written, so a reader has to know what the evaluation was asked
 * for.
 */
#ifndef QORTAVEVALRESULT_H
#define QORTAVEVALRESULT_H

#include "QorMathDirection2D.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"

// What an evaluation produced. Derivatives are per grid step of 2^-L (first
// derivatives carry 2^L, second 4^L). The curvatures are the two principal
// curvatures (the smaller first), their product and their half sum, with the
// two principal directions in the (u, v) plane.
class QORTAVOPERATORS_API QorTavEvalResult {
public:
  // Curvatures start at zero and the diagnostic at success; the point, vectors and directions
  // start as their own default constructors leave them.
  QorTavEvalResult() = default;
  QorTavEvalResult(const QorTavEvalResult& iOther) = default;
  QorTavEvalResult& operator=(const QorTavEvalResult& iOther) = default;

  void GetPoint(QorMathPoint& oPoint) const { oPoint = _Point; }
  void GetFirstDerivU(QorMathVector& oVector) const { oVector = _FirstDerivU; }
  void GetFirstDerivV(QorMathVector& oVector) const { oVector = _FirstDerivV; }
  void GetNormal(QorMathVector& oVector) const { oVector = _Normal; }
  void GetSecondDerivU2(QorMathVector& oVector) const { oVector = _SecondDerivU2; }
  void GetSecondDerivUV(QorMathVector& oVector) const { oVector = _SecondDerivUV; }
  void GetSecondDerivV2(QorMathVector& oVector) const { oVector = _SecondDerivV2; }
  // The third-derivative getters are not const, so they cannot be called through a const result.
  void GetThirdDerivU3(QorMathVector& oVector) { oVector = _ThirdDerivU3; }
  void GetThirdDerivU2V(QorMathVector& oVector) { oVector = _ThirdDerivU2V; }
  void GetThirdDerivUV2(QorMathVector& oVector) { oVector = _ThirdDerivUV2; }
  void GetThirdDerivV3(QorMathVector& oVector) { oVector = _ThirdDerivV3; }

  void SetPoint(const QorMathPoint& iPoint) { _Point = iPoint; }
  // Stored as given, so the writer applies the level factor first: at level 3 it is 8 for first
  // derivatives and 64 for second ones.
  void SetFirstDerivU(const QorMathVector& iVector) { _FirstDerivU = iVector; }
  void SetFirstDerivV(const QorMathVector& iVector) { _FirstDerivV = iVector; }
  // Neither normalised nor recomputed here; changing a first derivative later leaves the old
  // normal in place.
  void SetNormal(const QorMathVector& iVector) { _Normal = iVector; }
  void SetSecondDerivU2(const QorMathVector& iVector) { _SecondDerivU2 = iVector; }
  void SetSecondDerivUV(const QorMathVector& iVector) { _SecondDerivUV = iVector; }
  void SetSecondDerivV2(const QorMathVector& iVector) { _SecondDerivV2 = iVector; }
  void SetThirdDerivU3(const QorMathVector& iVector) { _ThirdDerivU3 = iVector; }
  void SetThirdDerivU2V(const QorMathVector& iVector) { _ThirdDerivU2V = iVector; }
  void SetThirdDerivUV2(const QorMathVector& iVector) { _ThirdDerivUV2 = iVector; }
  void SetThirdDerivV3(const QorMathVector& iVector) { _ThirdDerivV3 = iVector; }

  // Two directions and four values each.
  void GetPrincipalCurvatures(QorMathDirection2D* const oDirections, double* const oValues) const;
  // The pointers carry no length, so the caller must ensure both arrays are large enough.
  void SetPrincipalCurvatures(const QorMathDirection2D* const iDirections, const double* const iValues);

  // Always 0: an evaluation's diagnostic is the evaluator's answer.
  QorNepDiag GetDiag() const { return _Diag; }

private:
  QorMathPoint _Point;
  QorMathVector _FirstDerivU;
  QorMathVector _FirstDerivV;
  QorMathVector _Normal;
  QorMathVector _SecondDerivU2;
  QorMathVector _SecondDerivUV;
  QorMathVector _SecondDerivV2;
  QorMathVector _ThirdDerivU3;
  QorMathVector _ThirdDerivU2V;
  QorMathVector _ThirdDerivUV2;
  QorMathVector _ThirdDerivV3;
  QorMathDirection2D _PrincipalDirections[2];
  // For example, principal curvatures 2 and 4 give 2, 4, 8, 3.
  double _Curvatures[4] = {0.0, 0.0, 0.0, 0.0};
  QorNepDiag _Diag = QorNepDiag::Success;
};

#endif
