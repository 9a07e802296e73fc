#ifndef QORTAVLEVELNEVALUATOR_H
#define QORTAVLEVELNEVALUATOR_H

#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"

class QorMathPoint;
class QorMathVector;
class QorNepFace;
class QorTavEvalCommand;
class QorTavEvalLocation;

// Points of the subdivision surface at a chosen level L (the kernel's level-L
// points, not the limit surface), one at a time or as the whole grid of a
// face, optionally with a unit normal at every grid point.
//
// Grids: n = 2^L for a four-sided face, n = 2^(L-1) for son quad 1..3 of a
// triangle; (n+1)^2 points, point (u, v) at position u*(n+1) + v (three
// doubles a point in a table of doubles).
//
// Normals lie on the side of NormalFace, the side opposite to the cross
// product of the grid's u and v directions.
class QORTAVOPERATORS_API QorTavLevelNEvaluator {
public:
  virtual ~QorTavLevelNEvaluator();

  // The diagnostic of the last Eval.
  virtual QorNepDiag GetDiag() const = 0;

  // The level-L point at the location into oXyz (three doubles) when the
  // command asks for the point, read from the kernel's current data without
  // subdividing. 3 null face; 11 daughter outside 0..3; 12 (u, v) outside the
  // grid of the daughter or a level outside 0..30; 1 a null oXyz with the
  // point asked; 50 when the kernel has no point there (oXyz untouched); 79
  // when anything but the point is asked (the point, if asked, is written
  // first). Also kept for GetDiag.
  virtual QorNepDiag Eval(const QorTavEvalLocation& iLocation, double* oXyz) = 0;

  // Replaces the command.
  virtual void SetCommand(const QorTavEvalCommand& iCommand) = 0;

  // The level-L grid of the face (or of its son quad iDaughter) into
  // oPoints, a table of iNbPoints points. 0 success; 1 a null face or table,
  // a level below 1 or above 30, a triangle without son quad 1..3, a table
  // whose size is not the grid's, a face of other than three or four sides,
  // a failed subdivision; -666 missing kernel data or memory. Neither reads
  // the command nor changes GetDiag.
  virtual int EvalPointsOfFace(QorNepFace* iFace, double* oPoints, int iNbPoints, int iLevel,
                               unsigned short iDaughter) = 0;

  // The same grid into oPoints with a unit normal at every point into
  // oNormals. At the face's vertices the normal is NormalAtVertex with the
  // face; along a border side or a sharp side (sharpness set, no smoothing
  // flag) it is one-sided, elsewhere it uses the neighbour's row across the
  // side. Where the grid is degenerate (coincident neighbours) and no rule
  // gives a direction, the point takes the normal of the nearest grid point
  // that has one; 1 when none has. 0 success; 666 a null face or table or a negative level; -1 a
  // triangle without son quad 1..3 or at level 0, a level above 30, a table
  // whose size is not the grid's, a failed one-ring request; 1 a corner
  // vertex or edge missing, a failed vertex normal or neighbour row; -666 a
  // triangle without its vertex; or the failure of the point fill. A
  // failure leaves whatever was written so far.
  virtual int EvalPointsAndNormalsOfFace(QorNepFace* iFace, QorMathPoint* oPoints, QorMathVector* oNormals,
                                         int iNbPoints, int iLevel, int iDaughter) = 0;

  // Copies hold nothing of the interface.
  QorTavLevelNEvaluator(const QorTavLevelNEvaluator&) {}
  QorTavLevelNEvaluator& operator=(const QorTavLevelNEvaluator&) { return *this; }

protected:
  QorTavLevelNEvaluator() = default;
};

// A new level-N evaluator holding the command's mask; null when memory runs
// out. The caller deletes it.
QORTAVOPERATORS_API QorTavLevelNEvaluator* QorTavCreateLevelNEvaluator(const QorTavEvalCommand& iCommand);

#endif
