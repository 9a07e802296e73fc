/*
 * Keeps the bits in a heap array of 64-bit words taken with malloc and realloc, so a lack of
 * memory comes back as a return value. Set raises the size once Grow has supplied zeroed words,
 * Test answers from words within the size, and SetAllBits fills whole words, then trims the last.
 * They rely on one invariant: bits past _NbBits are 0, so a raised size uncovers no stale values.
 */
#include "QorNepBitSet.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

const int kWordBits = 64;

// Rounds up without adding 63 first, which would overflow near INT_MAX: 128 bits give 2 words, 130
// give 2 + 1 = 3.
int WordsFor(int iNbBits) { return iNbBits / kWordBits + (iNbBits % kWordBits != 0); }

}  // namespace

QorNepBitSet::QorNepBitSet() : _Words(nullptr), _NbWords(0), _NbBits(0) {}

QorNepBitSet::QorNepBitSet(int iNbBits) : QorNepBitSet() {
  if (iNbBits > 0 && Grow(iNbBits)) _NbBits = iNbBits;
}

QorNepBitSet::QorNepBitSet(const QorNepBitSet& iOther) : QorNepBitSet() { *this = iOther; }

QorNepBitSet& QorNepBitSet::operator=(const QorNepBitSet& iOther) {
  if (this == &iOther) return *this;
  int nbWords = WordsFor(iOther._NbBits);
  unsigned long long* words = nullptr;
  if (nbWords > 0) {
    words = static_cast<unsigned long long*>(std::malloc(sizeof(unsigned long long) * static_cast<size_t>(nbWords)));
    if (!words) return *this;
    std::memcpy(words, iOther._Words, sizeof(unsigned long long) * static_cast<size_t>(nbWords));
  }
  std::free(_Words);
  _Words = words;
  _NbWords = nbWords;
  _NbBits = iOther._NbBits;
  return *this;
}

QorNepBitSet::~QorNepBitSet() { std::free(_Words); }

// Makes room for iNbBits bits, new words clear; the size is the caller's.
int QorNepBitSet::Grow(int iNbBits) {
  int needed = WordsFor(iNbBits);
  if (needed <= _NbWords) return 1;
  // Doubling keeps a run of growing Sets linear overall.
  int nbWords = _NbWords < 4 ? 4 : _NbWords;
  while (nbWords < needed) nbWords = nbWords > INT_MAX / 2 ? needed : nbWords * 2;
  unsigned long long* words =
      static_cast<unsigned long long*>(std::realloc(_Words, sizeof(unsigned long long) * static_cast<size_t>(nbWords)));
  // A failed realloc leaves the old block valid, so _Words is replaced only after this check.
  if (!words) return 0;
  std::memset(words + _NbWords, 0, sizeof(unsigned long long) * static_cast<size_t>(nbWords - _NbWords));
  _Words = words;
  _NbWords = nbWords;
  return 1;
}

int QorNepBitSet::Set(int iBit, int iValue) {
  // INT_MAX is refused because the size it needs, iBit + 1, does not fit an int.
  if (iBit < 0 || iBit == INT_MAX) return 0;
  if (iBit >= _NbBits) {
    if (!Grow(iBit + 1)) return 0;
    _NbBits = iBit + 1;
  }
  unsigned long long mask = 1ULL << (iBit % kWordBits);
  if (iValue)
    _Words[iBit / kWordBits] |= mask;
  else
    _Words[iBit / kWordBits] &= ~mask;
  return 1;
}

int QorNepBitSet::Test(int iBit) const {
  if (iBit < 0 || iBit >= _NbBits) return 0;
  return static_cast<int>((_Words[iBit / kWordBits] >> (iBit % kWordBits)) & 1ULL);
}

void QorNepBitSet::SetAllBits(int iValue) {
  int nbWords = WordsFor(_NbBits);
  if (nbWords == 0) return;
  // With 70 bits, two words are filled, then the mask keeps the low 70 % 64 = 6 bits of the
  // second.
  std::memset(_Words, iValue ? 0xff : 0, sizeof(unsigned long long) * static_cast<size_t>(nbWords));
  // Bits beyond the size stay clear, so that growing the size uncovers only
  // clear bits.
  if (iValue && _NbBits % kWordBits) _Words[nbWords - 1] &= (1ULL << (_NbBits % kWordBits)) - 1ULL;
}
