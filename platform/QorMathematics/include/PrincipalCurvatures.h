#ifndef PRINCIPALCURVATURES_H
#define PRINCIPALCURVATURES_H

#include "QorMathDirection2D.h"
#include "QorMathVector.h"
#include "QorMathematicsExport.h"

// Principal curvatures of a parametric surface at a point, from its first
// derivatives iDu, iDv and second derivatives iDuu, iDuv, iDvv.
//
// The normal is n = unit(iDu x iDv). With the first fundamental form
// I = [E F; F G] (E = du.du, F = du.dv, G = dv.dv) and the second
// II = [L M; M N] (L = duu.n, M = duv.n, N = dvv.n), the curvatures are the
// eigenvalues of I^-1 II: positive when the surface bends towards n.
//
// Results: oKA >= oKB (the LARGER curvature first). oDirA and oDirB are the
// principal directions as (u, v) coefficients in the tangent basis
// (iDu, iDv): a du + b dv is a unit tangent vector; the two directions are
// orthogonal in space. Where every direction is principal (an umbilic, a
// plane) oDirA is along iDu.
//
// *oError (when oError is not null) is 0 on success and 1 on failure: a
// derivative not finite, iDu or iDv not longer than the default null length,
// or iDu x iDv (nearly) zero, which makes I singular. On failure the
// curvatures are 0 and the directions (0, 0).
QORMATHEMATICS_API void PrincipalCurvatures(const QorMathVector& iDu, const QorMathVector& iDv,
                                            const QorMathVector& iDuu, const QorMathVector& iDuv,
                                            const QorMathVector& iDvv, double& oKA, QorMathDirection2D& oDirA,
                                            double& oKB, QorMathDirection2D& oDirB, int* oError);

#endif
