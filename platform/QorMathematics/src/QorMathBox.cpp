#include "QorMathBox.h"

QorMathBox::QorMathBox() : _Low(), _High(), _Empty(1) {}

int QorMathBox::SetExtremities(double iXMin, double iXMax, double iYMin, double iYMax, double iZMin, double iZMax) {
  // Written so that a NaN bound fails the test too.
  if (!(iXMin <= iXMax) || !(iYMin <= iYMax) || !(iZMin <= iZMax)) return 1;
  _Low = QorMathPoint(iXMin, iYMin, iZMin);
  _High = QorMathPoint(iXMax, iYMax, iZMax);
  _Empty = 0;
  return 0;
}

void QorMathBox::SetEmpty() { *this = QorMathBox(); }
