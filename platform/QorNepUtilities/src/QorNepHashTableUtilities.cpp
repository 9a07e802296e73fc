#include "QorNepHashTableUtilities.h"

#include <cstdint>

// The conversions between int and intptr_t are exact both ways for every int
// (intptr_t is at least as wide), and truncation back to int keeps the low
// bits the int was stored in.
int QorNepHashTableUtilities::CastPointerToInt(const void* iPointer) {
  return static_cast<int>(reinterpret_cast<intptr_t>(iPointer));
}

void* QorNepHashTableUtilities::CastIntToPointer(int iValue) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(iValue));
}
