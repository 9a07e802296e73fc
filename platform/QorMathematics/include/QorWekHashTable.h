#ifndef QORWEKHASHTABLE_H
#define QORWEKHASHTABLE_H

#include "QorWekHashTableBase.h"
#include "QorMathematicsExport.h"

// A set of elements (untyped pointers) with a caller-given hash and compare
// function: compare returns 0 for equal elements, which must have equal
// hashes. Storage is dense and 0-based (GetNbElements, GetElement). The size
// given at construction is a hint, never a limit. Copy and assignment copy
// the table. Null elements are refused.
//
// The functions may take typed pointers, for example
//   unsigned int Hash(QorNepCell*);  int Compare(QorNepCell*, QorNepCell*);
//   QorWekHashTable table(16, &Hash, &Compare);
// and the elements are then passed as void* converted from that type.
class QORMATHEMATICS_API QorWekHashTable : public QorWekHashTableBase {
public:
  QorWekHashTable(int iSize, unsigned int (*iHash)(void*), int (*iCompare)(void*, void*));

  template <class T>
  QorWekHashTable(int iSize, unsigned int (*iHash)(T*), int (*iCompare)(T*, T*))
      : QorWekHashTableBase(iSize, reinterpret_cast<ErasedFunction>(iHash), &CallHash<T>,
                            reinterpret_cast<ErasedFunction>(iCompare), &CallCompare<T>) {}

  const void* GetMetaClass() const override;

  // 1 when added, 0 when an equal element is already there, -1 when nothing
  // could be added (a null element, or storage that cannot grow).
  int Insert(void* iElement);
  // The stored element equal to iElement, or null.
  void* Locate(void* iElement) const;
  // A stored element whose hash is iKey, or null.
  void* KeyLocate(unsigned int iKey) const;
  // The element after the stored element equal to iElement in storage order;
  // the first element for a null iElement; null after the last one or when
  // iElement is not stored.
  void* Next(void* iElement) const;
  // 1 when the element equal to iElement was removed, 0 when none is stored.
  // The last element of the storage moves into the freed position.
  int Remove(void* iElement);
  void RemoveAll();

private:
  template <class T>
  static unsigned int CallHash(ErasedFunction iHash, void* iElement) {
    return reinterpret_cast<unsigned int (*)(T*)>(iHash)(static_cast<T*>(iElement));
  }
  template <class T>
  static int CallCompare(ErasedFunction iCompare, void* iFirst, void* iSecond) {
    return reinterpret_cast<int (*)(T*, T*)>(iCompare)(static_cast<T*>(iFirst), static_cast<T*>(iSecond));
  }
};

#endif
