#ifndef QORNEPTABLEARENA_H
#define QORNEPTABLEARENA_H

#include <cstddef>

// Storage for a mesh's level tables and the small records around them.
// Level points come and go by the megabyte (a display run makes them face
// after face and gives them back when it ends), so they are kept apart from
// the process's heap: blocks of one size are carved out of slabs taken
// straight from the system, and a slab whose blocks have all been given back
// goes back to the system, so that the process's resident memory falls with
// the tables. Blocks above the largest class get pages of their own.
//
// Not thread-safe: a mesh is used by one thread at a time.
class QorNepTableArena {
public:
  QorNepTableArena() = default;
  QorNepTableArena(const QorNepTableArena&) = delete;
  QorNepTableArena& operator=(const QorNepTableArena&) = delete;
  ~QorNepTableArena();

  // A block of at least iBytes, aligned for doubles and pointers; null when
  // memory runs out.
  void* Take(std::size_t iBytes);
  // Gives back a block taken with the same size.
  void Give(void* iBlock, std::size_t iBytes);
  // Gives the empty slabs kept for reuse back to the system.
  void ReleaseSpares();

  // Bytes taken from the system (slabs and large blocks).
  std::size_t GetSystemBytes() const { return _SystemBytes; }

  struct Slab;

private:
  static constexpr int kNbClasses = 44;
  static int ClassOf(std::size_t iBytes);
  static std::size_t ClassBytes(int iClass);
  static std::size_t SlabBytes(int iClass);
  Slab* NewSlab(int iClass);
  void DropSlab(Slab* iSlab);
  void Unlink(Slab* iSlab);
  void LinkFront(Slab* iSlab);
  // Gives a slab back to the system.
  void Release(Slab* iSlab);

  Slab* _All = nullptr;             // every slab taken from the system
  Slab* _Partial[kNbClasses] = {};  // slabs with room, per class
  // Empty slabs kept for reuse, per class, up to kSpareBytes in all: tables
  // given back and made again (a display run's window of faces) then cost
  // no trip to the system.
  static constexpr std::size_t kSpareBytes = std::size_t(32) << 20;
  Slab* _Spare[kNbClasses] = {};
  std::size_t _SpareBytes = 0;
  std::size_t _SystemBytes = 0;
};

#endif
