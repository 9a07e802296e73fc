#ifndef QORLISTVALQORMATHVECTOR_H
#define QORLISTVALQORMATHVECTOR_H

#include "QorCollecRoot.h"
#include "QorMathVector.h"
#include "QorMathematicsExport.h"

// A growable list of vectors held by value, positions 1-based; the same
// conventions as QorListValQorMathPoint.
class QORMATHEMATICS_API QorListValQorMathVector : public QorCollecRoot {
public:
  QorListValQorMathVector();
  explicit QorListValQorMathVector(int iCapacity);

  int Append(const QorMathVector& iVector);
  QorMathVector& operator[](int iPosition);
  const QorMathVector& operator[](int iPosition) const;
  int InsertAt(int iPosition, const QorMathVector& iVector);
  int RemovePosition(int iPosition);
};

#endif
