#ifndef QORNEPBITSET_H
#define QORNEPBITSET_H

#include "QorNepUtilitiesExport.h"

// A growable set of bits numbered from 0, all clear at construction.
//
// The size is the number of bits the set spans: the size given at
// construction, raised by every Set to cover the bit it sets. Test beyond the
// size reads 0, and SetAllBits works on the bits within the size. Nothing
// throws: a Set that cannot grow the set reports it and changes nothing.
class QORNEPUTILITIES_API QorNepBitSet {
public:
  QorNepBitSet();
  explicit QorNepBitSet(int iNbBits);
  // A copy that cannot get its memory is empty (size 0).
  QorNepBitSet(const QorNepBitSet& iOther);
  // When the memory cannot be had the target is left unchanged.
  QorNepBitSet& operator=(const QorNepBitSet& iOther);
  ~QorNepBitSet();

  // Sets bit iBit to 1 (iValue non-zero) or 0. 1 when done; 0 for a negative
  // bit or when the set cannot grow.
  int Set(int iBit, int iValue = 1);
  // 0 or 1; 0 for a negative bit or a bit beyond the size.
  int Test(int iBit) const;
  // Every bit within the size to 1 (iValue non-zero) or 0.
  void SetAllBits(int iValue);
  int GetSize() const { return _NbBits; }

private:
  int Grow(int iNbBits);

  unsigned long long* _Words;  // bit i is bit i % 64 of word i / 64; bits beyond _NbBits are 0
  int _NbWords;                // words allocated
  int _NbBits;
};

#endif
