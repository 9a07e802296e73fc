#ifndef QORWEKEMBOOK_H
#define QORWEKEMBOOK_H

#include <cstddef>

#include "QorMathematicsExport.h"

// Memory blocks booked from numbered pools. Every block goes back to the pool
// it was booked from: clearing it with another pool number is refused.
// Blocks are aligned for any fundamental type.

// The null block.
inline constexpr void* QorWeknull = nullptr;

// A block of iBytes bytes (at least one is booked) from pool iPool;
// QorWeknull when the memory cannot be had.
QORMATHEMATICS_API void* QorWekemBook(int iPool, size_t iBytes);

// Gives iBlock back to pool iPool. 1 when done; 0, with nothing freed, when
// iBlock is null, was not booked, was already cleared, or belongs to another
// pool.
QORMATHEMATICS_API int QorWekemClear(int iPool, void* iBlock);

// Number of blocks of pool iPool booked and not yet cleared (a check for
// tests and hosts; it walks the registry of live blocks).
QORMATHEMATICS_API int QorWekemGetNbBlocks(int iPool);

#endif
