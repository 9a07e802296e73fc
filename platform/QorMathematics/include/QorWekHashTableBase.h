#ifndef QORWEKHASHTABLEBASE_H
#define QORWEKHASHTABLEBASE_H

#include "QorWekVirtual.h"
#include "QorMathematicsExport.h"

// Storage and index of QorWekHashTable.
//
// The elements are untyped pointers kept DENSE, from 0 to GetNbElements()-1,
// in insertion order until a removal moves the last element into the freed
// position. An open-addressing index of element positions, at most half full,
// finds an element from its hash in expected constant time.
//
// The callbacks are held type-erased: each is stored as a generic function
// pointer together with a caller instantiated for its true type, which casts
// it back before the call. No function is ever called through a pointer of
// another type.
class QORMATHEMATICS_API QorWekHashTableBase : public QorWekVirtual {
public:
  // A copy that cannot get its storage is empty (with the same callbacks).
  QorWekHashTableBase(const QorWekHashTableBase& iOther);
  // When the storage cannot be had the target is left unchanged.
  QorWekHashTableBase& operator=(const QorWekHashTableBase& iOther);

  const void* GetMetaClass() const override;
  ~QorWekHashTableBase() override;
  unsigned int GetDynamicMemoryBytes() const override;
  unsigned int GetStaticMemoryBytes() const override;

  int GetNbElements() const { return _NbElements; }
  // The element at 0-based position iIndex of the storage; null when iIndex
  // is below 0 or not below GetNbElements().
  void* GetElement(int iIndex) const;

protected:
  typedef void (*ErasedFunction)();
  typedef unsigned int (*HashCaller)(ErasedFunction iHash, void* iElement);
  typedef int (*CompareCaller)(ErasedFunction iCompare, void* iFirst, void* iSecond);

  // iSize is a hint for the number of elements, never a limit. A null hash
  // hashes the address; a null compare compares addresses.
  QorWekHashTableBase(int iSize, ErasedFunction iHash, HashCaller iHashCaller, ErasedFunction iCompare,
                      CompareCaller iCompareCaller);

  unsigned int HashOf(void* iElement) const;
  // Position of the stored element equal to iElement (whose hash is iHash),
  // -1 when none.
  int FindPosition(void* iElement, unsigned int iHash) const;
  // Position of a stored element whose hash is iHash, -1 when none.
  int FindPositionOfHash(unsigned int iHash) const;
  // Appends an element known to be absent. 1, or 0 when the storage cannot
  // grow (nothing changes).
  int AddElement(void* iElement, unsigned int iHash);
  // Removes the element at iPosition; the last element takes its place.
  void RemovePosition(int iPosition);
  void Clear();

private:
  int FindSlotOfPosition(int iPosition) const;
  int Rehash(int iNbSlots);
  int ReserveElements(int iCapacity);

  void** _Elements;       // _Capacity slots, the first _NbElements in use
  unsigned int* _Hashes;  // the hash of each element, beside it
  int _NbElements;
  int _Capacity;
  int* _Slots;            // index: -1 empty, -2 freed, else a position
  int _NbSlots;           // 0 or a power of two
  int _NbUsedSlots;       // positions plus freed slots
  ErasedFunction _Hash;
  HashCaller _HashCaller;
  ErasedFunction _Compare;
  CompareCaller _CompareCaller;
};

#endif
