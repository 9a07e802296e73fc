#ifndef QORMATHBOX_H
#define QORMATHBOX_H

#include "QorMathPoint.h"
#include "QorMathematicsExport.h"

// An axis-aligned box. The default box is empty; a box that was set is never
// empty, even when flat or reduced to a point.
class QORMATHEMATICS_API QorMathBox {
public:
  QorMathBox();

  // Bounds per axis, x then y then z. Returns 0 when taken. Returns 1 and
  // leaves the box unchanged when a minimum exceeds its maximum or a bound is
  // NaN.
  int SetExtremities(double iXMin, double iXMax, double iYMin, double iYMax, double iZMin, double iZMax);
  // Back to the empty state.
  void SetEmpty();

  // 1 only in the empty state.
  int IsEmpty() const { return _Empty; }
  // (xmin, ymin, zmin) and (xmax, ymax, zmax); the origin for an empty box.
  QorMathPoint GetLowLimit() const { return _Low; }
  QorMathPoint GetHighLimit() const { return _High; }

private:
  QorMathPoint _Low;
  QorMathPoint _High;
  int _Empty;
};

#endif
