#ifndef QORRAWCOLL_H
#define QORRAWCOLL_H

#include "QorCollecRoot.h"
#include "VELGROUPExport.h"

// Growable arrays of int, double and untyped pointers.
//
// Positions are 1-based. Operations that can fail report it through their
// return value and leave the array unchanged:
// - Append and InsertAt return the new size, 0 when the position is bad or the
//   storage cannot grow;
// - RemovePosition returns 1 when an element was removed, 0 on a bad position;
// - RemoveValue returns the position the value was removed from, 0 when absent;
// - RemoveDuplicates returns the number of elements removed, -1 when its
//   working table cannot be allocated.
// operator[] outside 1..Size() gives a spare element, zeroed at each such
// access, so a stray read or write touches no element of the array.
//
// Values compare with ==: for QorRawColldouble, 0.0 and -0.0 are the same
// value and a NaN equals nothing, not even another NaN. QuickSort puts NaNs
// last. QorRawCollPV compares and sorts by address and never owns what it
// points to.
//
// The arrays are plain values: copy and assignment copy the elements (a copy
// whose storage cannot be had is empty; an assignment that cannot get it
// leaves the target unchanged). They may be derived from; a derived class may
// add a virtual destructor.

class VELGROUP_API QorRawCollint : public QorCollecRoot {
public:
  QorRawCollint();
  explicit QorRawCollint(int iCapacity);

  int Append(int iValue);
  int& operator[](int iPosition);
  const int& operator[](int iPosition) const;
  // Position of the first occurrence at or after iStart, 0 when absent.
  int Locate(int iValue, int iStart = 1) const;
  int InsertAt(int iPosition, int iValue);
  int RemovePosition(int iPosition);
  // Removes the first occurrence only.
  int RemoveValue(int iValue);
  // Keeps the first occurrence of each value, in the original order.
  int RemoveDuplicates();
  // Ascending order.
  void QuickSort();
};

class VELGROUP_API QorRawColldouble : public QorCollecRoot {
public:
  QorRawColldouble();
  explicit QorRawColldouble(int iCapacity);

  int Append(double iValue);
  double& operator[](int iPosition);
  const double& operator[](int iPosition) const;
  int Locate(double iValue, int iStart = 1) const;
  int InsertAt(int iPosition, double iValue);
  int RemovePosition(int iPosition);
  int RemoveValue(double iValue);
  int RemoveDuplicates();
  void QuickSort();
};

class VELGROUP_API QorRawCollPV : public QorCollecRoot {
public:
  QorRawCollPV();
  explicit QorRawCollPV(int iCapacity);

  int Append(void* iValue);
  void*& operator[](int iPosition);
  void* const& operator[](int iPosition) const;
  int Locate(const void* iValue, int iStart = 1) const;
  int InsertAt(int iPosition, void* iValue);
  int RemovePosition(int iPosition);
  int RemoveValue(const void* iValue);
  int RemoveDuplicates();
  // Ascending addresses.
  void QuickSort();
};

#endif
