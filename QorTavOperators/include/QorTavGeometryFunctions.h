#ifndef QORTAVGEOMETRYFUNCTIONS_H
#define QORTAVGEOMETRYFUNCTIONS_H

#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"

class QorMathBox;
class QorMathPoint;
class QorMathVector;
class QorNepFace;

// Whole-face wrappers of the grid evaluators. Grids: n = 2^L for a
// four-sided face, n = 2^(L-1) for son quad 1..3 of a triangle; the caller's
// tables hold (n+1)^2 entries, point (u, v) at position u*(n+1) + v.

// The axis-aligned box of the limit surface over the face: the extremes of
// its limit points on the level-L grid (the three son quads of a triangle).
// 0 on success; 3 for a null face (the box then untouched); 50 when the
// working grid cannot be had; otherwise the limit-point operator's failure
// (12 for a level outside 1..12, 49 for a face of more than four sides or a
// failed evaluation), the box untouched.
QORTAVOPERATORS_API QorNepDiag ComputeLimitBox(QorNepFace* iFace, int iLevel, QorMathBox& oBox);

// The level-L points of the subdivided surface (not the limit) over a
// four-sided face, through a level-N evaluator. 0 on success; 1 for a null
// face or table (before any evaluator is made); 2 when no evaluator can be
// made; otherwise the evaluator's code (1 a refused request, among them any
// triangle, -666 missing kernel data).
QORTAVOPERATORS_API int PointsOfFace(QorNepFace* iFace, QorMathPoint* oPoints, int iNbPoints, int iLevel);

// The level-L points of the face (or of son quad iDaughter of a triangle)
// with a unit normal at each, through a level-N evaluator; iNbPoints is only
// read. 0 on success; 666 for a null face or a negative level; 2 when no
// evaluator can be made; otherwise the evaluator's code (level 0 is handed
// on to it). On failure the tables hold what was written before it.
QORTAVOPERATORS_API int PointsAndNormalsOfFace(QorNepFace* iFace, QorMathPoint* oPoints, QorMathVector* oNormals,
                                               int& iNbPoints, int iLevel, int iDaughter);

#endif
