#ifndef QORLISTVALQORMATHPOINT_H
#define QORLISTVALQORMATHPOINT_H

#include "QorCollecRoot.h"
#include "QorMathPoint.h"
#include "QorMathematicsExport.h"

// A growable list of points held by value (copies), positions 1-based, with
// the conventions of the raw arrays (QorRawColl.h): Append and InsertAt
// return the new size or 0, RemovePosition 1 or 0, operator[] outside
// 1..Size() gives a spare point reset to the origin.
class QORMATHEMATICS_API QorListValQorMathPoint : public QorCollecRoot {
public:
  QorListValQorMathPoint();
  explicit QorListValQorMathPoint(int iCapacity);

  int Append(const QorMathPoint& iPoint);
  QorMathPoint& operator[](int iPosition);
  const QorMathPoint& operator[](int iPosition) const;
  int InsertAt(int iPosition, const QorMathPoint& iPoint);
  int RemovePosition(int iPosition);
};

#endif
