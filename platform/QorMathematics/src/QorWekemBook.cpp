#include "QorWekemBook.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Live blocks, by address, with their pool: an open-addressing table (at most
// half full, freed slots marked) so that clearing finds a block's pool
// without reading the block, and a stray or repeated clear is refused
// instead of freeing memory twice. Allocated without exceptions; zero-
// initialised at load, so usable from any static constructor.
struct BlockSlot {
  uintptr_t _Block;  // 0: never used; the block's address otherwise
  int _Pool;
  int _Freed;    // 1 when the block was cleared (the slot keeps probes going)
};

struct BlockRegistry {
  BlockSlot* _Slots;
  size_t _NbSlots;  // 0 or a power of two
  size_t _NbUsed;   // slots with a block, freed ones included
} sRegistry;

size_t SlotOf(uintptr_t iBlock, size_t iNbSlots) {
  uint64_t bits = static_cast<uint64_t>(iBlock);
  bits ^= bits >> 33;
  bits *= 0xff51afd7ed558ccdULL;
  bits ^= bits >> 33;
  return static_cast<size_t>(bits) & (iNbSlots - 1);
}

BlockSlot* Find(uintptr_t iBlock) {
  if (sRegistry._NbSlots == 0) return nullptr;
  for (size_t slot = SlotOf(iBlock, sRegistry._NbSlots);; slot = (slot + 1) & (sRegistry._NbSlots - 1)) {
    BlockSlot& entry = sRegistry._Slots[slot];
    if (!entry._Block) return nullptr;
    if (entry._Block == iBlock && !entry._Freed) return &entry;
  }
}

int Grow() {
  size_t live = 0;
  for (size_t i = 0; i < sRegistry._NbSlots; ++i)
    if (sRegistry._Slots[i]._Block && !sRegistry._Slots[i]._Freed) ++live;
  size_t nbSlots = 64;
  while (nbSlots < 4 * (live + 1)) nbSlots *= 2;
  BlockSlot* slots = static_cast<BlockSlot*>(std::calloc(nbSlots, sizeof(BlockSlot)));
  if (!slots) return 0;
  for (size_t i = 0; i < sRegistry._NbSlots; ++i) {
    const BlockSlot& entry = sRegistry._Slots[i];
    if (!entry._Block || entry._Freed) continue;
    size_t slot = SlotOf(entry._Block, nbSlots);
    while (slots[slot]._Block) slot = (slot + 1) & (nbSlots - 1);
    slots[slot] = entry;
  }
  std::free(sRegistry._Slots);
  sRegistry._Slots = slots;
  sRegistry._NbSlots = nbSlots;
  sRegistry._NbUsed = live;
  return 1;
}

}  // namespace

void* QorWekemBook(int iPool, size_t iBytes) {
  if (2 * (sRegistry._NbUsed + 1) > sRegistry._NbSlots && !Grow()) return QorWeknull;
  void* block = std::malloc(iBytes > 0 ? iBytes : 1);
  if (!block) return QorWeknull;
  // The allocator may hand out the address of a cleared block again: the new
  // entry takes an empty slot further on, and Find skips the freed one.
  uintptr_t address = reinterpret_cast<uintptr_t>(block);
  size_t slot = SlotOf(address, sRegistry._NbSlots);
  while (sRegistry._Slots[slot]._Block) slot = (slot + 1) & (sRegistry._NbSlots - 1);
  sRegistry._Slots[slot]._Block = address;
  sRegistry._Slots[slot]._Pool = iPool;
  sRegistry._Slots[slot]._Freed = 0;
  ++sRegistry._NbUsed;
  return block;
}

int QorWekemClear(int iPool, void* iBlock) {
  if (!iBlock) return 0;
  BlockSlot* entry = Find(reinterpret_cast<uintptr_t>(iBlock));
  if (!entry || entry->_Pool != iPool) return 0;
  std::free(iBlock);
  entry->_Freed = 1;
  return 1;
}

int QorWekemGetNbBlocks(int iPool) {
  int count = 0;
  for (size_t i = 0; i < sRegistry._NbSlots; ++i) {
    const BlockSlot& entry = sRegistry._Slots[i];
    if (entry._Block && !entry._Freed && entry._Pool == iPool) ++count;
  }
  return count;
}
