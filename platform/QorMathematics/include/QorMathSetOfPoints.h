#ifndef QORMATHSETOFPOINTS_H
#define QORMATHSETOFPOINTS_H

#include "QorMathPoint.h"
#include "QorMathematicsExport.h"

// A row of points of fixed size, chosen by the caller, indexed from 0.
// Every point starts at the origin. A set whose storage cannot be had (or
// whose size is not positive) holds no point.
class QORMATHEMATICS_API QorMathSetOfPoints {
public:
  explicit QorMathSetOfPoints(int iNbPoints = 0);
  // A copy that cannot get its storage holds no point.
  QorMathSetOfPoints(const QorMathSetOfPoints& iOther);
  // When the storage cannot be had the target is left unchanged.
  QorMathSetOfPoints& operator=(const QorMathSetOfPoints& iOther);
  ~QorMathSetOfPoints();

  // Writes the point at 0-based iIndex. 1 when written, 0 when iIndex is
  // outside 0..GetNbPoints()-1.
  int SetPoint(const QorMathPoint& iPoint, int iIndex);
  // The GetNbPoints() points, contiguous, read 0-based; null when there is
  // none.
  const QorMathPoint* GetPoints() const { return _Points; }
  int GetNbPoints() const { return _NbPoints; }

private:
  QorMathPoint* _Points;
  int _NbPoints;
};

#endif
