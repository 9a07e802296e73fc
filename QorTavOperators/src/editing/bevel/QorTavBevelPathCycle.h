#ifndef QORTAVBEVELPATHCYCLE_H
#define QORTAVBEVELPATHCYCLE_H

// The order of the paths across the bands round a vertex where several
// bevelled edges meet: each path joins two new vertices of the vertex, and
// together they close one cycle round the hole to fill.

#include "QorNepDiag.h"

class QorNepVertex;

struct QorTavBevelPathEnds {
  QorNepVertex* _First;
  QorNepVertex* _Second;
};

// Places iNbPaths paths into the iCount slots of a cycle: slot j runs from
// corner j to corner (j + 1) mod iCount. Paths are tried in the given order,
// in passes; the first path takes slot 0 as it runs, and each later one the
// first slot next to a path already placed that it fits (a path that fits
// nowhere yet waits for the next pass). oPathOfSlot[j] is the index of the
// path in slot j and oReversed[j] 1 when that path runs from corner j + 1 to
// corner j.
// 49 when a pass places nothing (the paths do not make one cycle) or a slot
// stays empty; 62 for a count below 1; 1 for a null argument.
QorNepDiag QorTavBevelOrderPathsInCycle(const QorTavBevelPathEnds* iPaths, int iNbPaths, int iCount,
                                        QorNepVertex** oCorners, int* oPathOfSlot, unsigned char* oReversed);

#endif
