#ifndef QORNEPHASHTABLEUTILITIES_H
#define QORNEPHASHTABLEUTILITIES_H

#include "QorNepUtilitiesExport.h"

// Integers carried as associated values of the pointer tables.
class QORNEPUTILITIES_API QorNepHashTableUtilities {
public:
  // The int stored in a pointer by CastIntToPointer (or by
  // reinterpret_cast<void*>(static_cast<intptr_t>(n))); the round trip is
  // exact for every int.
  static int CastPointerToInt(const void* iPointer);
  static void* CastIntToPointer(int iValue);
};

#endif
