/*
 * Owns a fixed-size array of points, copied deeply and indexed from 0. When memory runs out, a
 * constructor leaves the set empty and an assignment leaves its target unchanged.
 */
#include "QorMathSetOfPoints.h"

#include <cstddef>
#include <new>

QorMathSetOfPoints::QorMathSetOfPoints(int iNbPoints) : _Points(nullptr), _NbPoints(0) {
  if (iNbPoints <= 0) return;
  _Points = new (std::nothrow) QorMathPoint[static_cast<size_t>(iNbPoints)];
  if (_Points) _NbPoints = iNbPoints;
}

QorMathSetOfPoints::QorMathSetOfPoints(const QorMathSetOfPoints& iOther) : QorMathSetOfPoints(iOther._NbPoints) {
  // Bounded by this object's own count, which is 0 if the allocation failed.
  for (int i = 0; i < _NbPoints; ++i) _Points[i] = iOther._Points[i];
}

QorMathSetOfPoints& QorMathSetOfPoints::operator=(const QorMathSetOfPoints& iOther) {
  if (this == &iOther) return *this;
  QorMathPoint* points = nullptr;
  if (iOther._NbPoints > 0) {
    points = new (std::nothrow) QorMathPoint[static_cast<size_t>(iOther._NbPoints)];
    if (!points) return *this;
    for (int i = 0; i < iOther._NbPoints; ++i) points[i] = iOther._Points[i];
  }
  // The old array is released only once the copy is complete.
  delete[] _Points;
  _Points = points;
  _NbPoints = iOther._NbPoints;
  return *this;
}

QorMathSetOfPoints::~QorMathSetOfPoints() { delete[] _Points; }

int QorMathSetOfPoints::SetPoint(const QorMathPoint& iPoint, int iIndex) {
  if (iIndex < 0 || iIndex >= _NbPoints) return 0;
  _Points[iIndex] = iPoint;
  return 1;
}
