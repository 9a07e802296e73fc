/*
 * Gives lists of points and of vectors a typed face over QorCollecRoot, which receives the element
 * size at construction and elements by address. Adding and removing forward to the root, and its
 * result is returned unchanged. Indexing casts the address from GetSlot to the element type; when
 * that address is null, it hands out a spare object shared by all lists of that element type.
 */
#include "QorListValQorMathPoint.h"
#include "QorListValQorMathVector.h"

namespace {

// The targets of out-of-range accesses; the library runs on one thread.
QorMathPoint sSparePoint;
QorMathVector sSpareVector;

}  // namespace

QorListValQorMathPoint::QorListValQorMathPoint() : QorCollecRoot(sizeof(QorMathPoint), 0) {}
QorListValQorMathPoint::QorListValQorMathPoint(int iCapacity) : QorCollecRoot(sizeof(QorMathPoint), iCapacity) {}

int QorListValQorMathPoint::Append(const QorMathPoint& iPoint) { return AppendElement(&iPoint); }

QorMathPoint& QorListValQorMathPoint::operator[](int iPosition) {
  if (void* slot = GetSlot(iPosition)) return *static_cast<QorMathPoint*>(slot);
  // Reset on each failing access, so a value written through an earlier out-of-range reference is
  // not read back here. Such earlier references name this same object and see the reset too.
  sSparePoint = QorMathPoint();
  return sSparePoint;
}

const QorMathPoint& QorListValQorMathPoint::operator[](int iPosition) const {
  if (void* slot = GetSlot(iPosition)) return *static_cast<const QorMathPoint*>(slot);
  // Even this const access writes the shared spare.
  sSparePoint = QorMathPoint();
  return sSparePoint;
}

int QorListValQorMathPoint::InsertAt(int iPosition, const QorMathPoint& iPoint) {
  return InsertElement(iPosition, &iPoint);
}
int QorListValQorMathPoint::RemovePosition(int iPosition) { return RemoveElement(iPosition); }

QorListValQorMathVector::QorListValQorMathVector() : QorCollecRoot(sizeof(QorMathVector), 0) {}
QorListValQorMathVector::QorListValQorMathVector(int iCapacity) : QorCollecRoot(sizeof(QorMathVector), iCapacity) {}

int QorListValQorMathVector::Append(const QorMathVector& iVector) { return AppendElement(&iVector); }

QorMathVector& QorListValQorMathVector::operator[](int iPosition) {
  if (void* slot = GetSlot(iPosition)) return *static_cast<QorMathVector*>(slot);
  // As for points, a caller can write to the spare without touching the list.
  sSpareVector = QorMathVector();
  return sSpareVector;
}

const QorMathVector& QorListValQorMathVector::operator[](int iPosition) const {
  if (void* slot = GetSlot(iPosition)) return *static_cast<const QorMathVector*>(slot);
  sSpareVector = QorMathVector();
  return sSpareVector;
}

int QorListValQorMathVector::InsertAt(int iPosition, const QorMathVector& iVector) {
  return InsertElement(iPosition, &iVector);
}
int QorListValQorMathVector::RemovePosition(int iPosition) { return RemoveElement(iPosition); }
