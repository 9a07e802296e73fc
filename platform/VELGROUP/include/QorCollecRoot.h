#ifndef QORCOLLECROOT_H
#define QORCOLLECROOT_H

#include "VELGROUPExport.h"

namespace QorCollec {

// What RemoveAll does with the storage of a collection.
enum MemoryHandling {
  KeepMemory = 0,  // the storage stays, ready for the next appends
  FreeMemory = 1   // the storage is given back
};

}  // namespace QorCollec

// Storage shared by the growable arrays of trivially copyable values
// (QorRawCollint, QorRawColldouble, QorRawCollPV and the value lists built on
// it). It keeps the count, the capacity and the elements as raw bytes, and
// gives the derived arrays the byte-level services they are made of; each
// derived array adds the typed face and the three typed callbacks (equality,
// hash, order) that those services need.
//
// Positions are 1-based throughout. Every service reports failure (a bad
// position, storage that cannot grow) through its return value and leaves the
// array as it was; nothing throws.
class VELGROUP_API QorCollecRoot {
public:
  // Number of elements.
  int Size() const { return _Count; }
  // Number of elements the storage holds before it must grow.
  int GetCapacity() const { return _Capacity; }

  // Makes room for at least iCapacity elements. 1 on success, 0 when the
  // storage cannot grow (the array is unchanged).
  int Reserve(int iCapacity);

  // Empties the array. KeepMemory (0) keeps the storage, FreeMemory gives it
  // back; any other value is taken as KeepMemory.
  void RemoveAll(QorCollec::MemoryHandling iMode = QorCollec::KeepMemory);

protected:
  typedef int (*EqualFunction)(const void* iFirst, const void* iSecond);
  typedef unsigned int (*HashFunction)(const void* iElement);
  typedef int (*LessFunction)(const void* iFirst, const void* iSecond);

  // iElementSize is the size in bytes of one element; a negative capacity is
  // taken as 0, and a capacity that cannot be allocated leaves the array
  // without storage (it grows on the first append).
  QorCollecRoot(int iElementSize, int iCapacity);
  // A copy that cannot get its storage is empty.
  QorCollecRoot(const QorCollecRoot& iOther);
  // When the storage for the copy cannot be had, the target is left unchanged.
  QorCollecRoot& operator=(const QorCollecRoot& iOther);
  // Not virtual: the arrays are values, never deleted through this class.
  ~QorCollecRoot();

  // Address of the element at 1-based iPosition; null outside 1..Size().
  void* GetSlot(int iPosition) const;

  // Copies iElement to the end. New size, or 0 when the storage cannot grow.
  int AppendElement(const void* iElement);
  // Copies iElement so that it takes iPosition (1..Size()+1), moving the later
  // elements up. New size, or 0 on a bad position or storage that cannot grow.
  int InsertElement(int iPosition, const void* iElement);
  // Removes the element at iPosition, moving the later ones down. 1 when
  // removed, 0 on a bad position.
  int RemoveElement(int iPosition);
  // 1-based position of the first element at or after iStart that iEqual
  // finds equal to iElement; 0 when there is none. A start below 1 searches
  // from 1.
  int LocateElement(const void* iElement, int iStart, EqualFunction iEqual) const;
  // Keeps the first occurrence of each value, in the original order. Values
  // that iEqual finds unequal to themselves (NaN) are all kept. Linear time
  // expected. Number of elements removed, or -1 when the working table
  // cannot be allocated (the array is unchanged).
  int RemoveDuplicateElements(HashFunction iHash, EqualFunction iEqual);
  // Sorts in the order of iLess, which must be a strict weak order.
  // O(n log n) in every case, without allocation.
  void SortElements(LessFunction iLess);

  void* _Data;       // _Capacity elements of _ElementSize bytes, or null
  int _Count;        // elements in use, the first _Count slots of _Data
  int _Capacity;
  int _ElementSize;

private:
  int GrowFor(int iNeeded);
};

#endif
