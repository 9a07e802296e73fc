#ifndef QORRAWCOLLQORULONG32_H
#define QORRAWCOLLQORULONG32_H

#include "QorCollecRoot.h"
#include "QorMathematicsExport.h"

// A growable array of 32-bit unsigned values, with the operations and
// conventions of the raw arrays of QorRawColl.h (1-based positions, Locate
// giving 0 when absent, first occurrences kept by RemoveDuplicates, QuickSort
// ascending, copy and assignment copying the values).
class QORMATHEMATICS_API QorRawCollQorULONG32 : public QorCollecRoot {
public:
  QorRawCollQorULONG32();
  explicit QorRawCollQorULONG32(int iCapacity);

  int Append(unsigned int iValue);
  unsigned int& operator[](int iPosition);
  const unsigned int& operator[](int iPosition) const;
  int Locate(unsigned int iValue, int iStart = 1) const;
  int InsertAt(int iPosition, unsigned int iValue);
  int RemovePosition(int iPosition);
  int RemoveValue(unsigned int iValue);
  int RemoveDuplicates();
  void QuickSort();
};

#endif
