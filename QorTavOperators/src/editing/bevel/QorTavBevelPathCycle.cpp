/*
 * Grows one closed ring from unordered pairs of vertices, starting with the first pair and joining
 * the others to its known corners. Results go straight into the caller's arrays, where the canSet
 * test keeps a known corner from being replaced by a different vertex. A failure can leave these
 * arrays partly filled.
 */
#include "QorTavBevelPathCycle.h"

#include <cstddef>
#include <vector>

// Each output array needs room for iCount entries. The ends of a path are tested for null only
// when that path is tried, and paths left over once iCount slots are filled do not prevent
// success.
QorNepDiag QorTavBevelOrderPathsInCycle(const QorTavBevelPathEnds* iPaths, int iNbPaths, int iCount,
                                        QorNepVertex** oCorners, int* oPathOfSlot, unsigned char* oReversed) {
  if (!oCorners || !oPathOfSlot || !oReversed || (iNbPaths > 0 && !iPaths)) return QorNepDiag::NullArgument;
  if (iCount < 1) return QorNepDiag::InvalidCount;
  for (int j = 0; j < iCount; ++j) {
    oCorners[j] = nullptr;
    oPathOfSlot[j] = -1;
    oReversed[j] = 0;
  }
  std::vector<char> used(static_cast<std::size_t>(iNbPaths > 0 ? iNbPaths : 0), 0);
  auto store = [&](int iSlot, int iPath, bool iReversed) {
    oPathOfSlot[iSlot] = iPath;
    oReversed[iSlot] = iReversed ? 1 : 0;
  };
  // A slot is taken once; a corner is set when free or already that vertex.
  auto free = [&](int iSlot) { return oPathOfSlot[iSlot] < 0; };
  auto canSet = [&](int iCorner, QorNepVertex* iVertex) { return !oCorners[iCorner] || oCorners[iCorner] == iVertex; };
  int placed = 0;
  while (placed < iCount) {
    int placedInPass = 0;
    for (int p = 0; p < iNbPaths && placed < iCount; ++p) {
      if (used[static_cast<std::size_t>(p)]) continue;
      QorNepVertex* p1 = iPaths[p]._First;
      QorNepVertex* p2 = iPaths[p]._Second;
      if (!p1 || !p2) return QorNepDiag::NullArgument;
      bool fitted = false;
      if (placed == 0) {
        oCorners[0] = p1;
        // With iCount 1 this index is 0 again, so only a path whose two ends are the same vertex
        // is accepted.
        if (!canSet(1 % iCount, p2)) return QorNepDiag::Failed;
        oCorners[1 % iCount] = p2;
        store(0, p, false);
        fitted = true;
      }
      for (int j = 0; j < iCount && !fitted; ++j) {
        const int next = (j + 1) % iCount;
        const int before = (j - 1 + iCount) % iCount;
        const int after = (j + 2) % iCount;
        QorNepVertex* a = oCorners[j];
        QorNepVertex* b = oCorners[next];
        // With two slots, both paths can join the same two corners: the second finds slot 0 taken
        // at j = 0 and matches at j = 1, where the corners are swapped.
        if (free(j) && a == p1 && b == p2) {
          store(j, p, false);
          fitted = true;
        } else if (free(j) && a == p2 && b == p1) {
          store(j, p, true);
          fitted = true;
        } else if (a && b && (a == p1 || a == p2) && b != (a == p1 ? p2 : p1)) {
          // Joins the cycle before corner j.
          QorNepVertex* other = a == p1 ? p2 : p1;
          // For three slots with corners 0 = A and 1 = B, path C-A at j = 0 gives before = 2:
          // corner 2 becomes C and slot 2 runs C to A, unreversed. Path A-C would take the same
          // slot reversed.
          if (free(before) && canSet(before, other)) {
            oCorners[before] = other;
            store(before, p, a == p1);
            fitted = true;
          }
        } else if (a && b && (b == p1 || b == p2) && a != (b == p1 ? p2 : p1)) {
          // Joins the cycle after corner j + 1.
          QorNepVertex* other = b == p1 ? p2 : p1;
          if (free(next) && canSet(after, other)) {
            oCorners[after] = other;
            store(next, p, b != p1);
            fitted = true;
          }
        }
      }
      if (!fitted) continue;
      used[static_cast<std::size_t>(p)] = 1;
      ++placed;
      ++placedInPass;
    }
    // Without this stop, paths that do not close one cycle would be tried
    // again for ever.
    if (placedInPass == 0) return QorNepDiag::Failed;
  }
  for (int j = 0; j < iCount; ++j)
    if (!oCorners[j] || oPathOfSlot[j] < 0) return QorNepDiag::Failed;
  return QorNepDiag::Success;
}
