#ifndef QORTAVLIMITPOINTMASKS_H
#define QORTAVLIMITPOINTMASKS_H

// Limit positions of the grid points of a face computed directly from the
// kernel's level-L points with the limit masks of the subdivision scheme,
// without subdividing anything. Edges of sharpness 100 or more (border edges
// answer 999) are creases for these masks.

#include "QorNepDiag.h"

class QorNepFace;

namespace QorTavInternal {

// A grid of limit points: the face (or son quad iDaughter, 1..3, of a
// triangle) at level L into iPoints, 3 doubles a point, point (u, v) at
// 3*(u*(n+1)+v), iSize doubles in all.
struct LimitGrid {
  QorNepFace* _Face;
  double* _Points;
  int _Size;
  int _Level;
  int _Daughter;
};

// Inner points (u, v), 1 <= u, v <= n-1: (16 P + 4 (E1+..+E4) + (F1+..+F4)) / 36
// over the point's ring.
QorNepDiag LimitMaskInnerPointsOfQuad(const LimitGrid& iGrid);
QorNepDiag LimitMaskInnerPointsOfSonQuad(const LimitGrid& iGrid);
// Sides (the regular mask, or (4 P + A + B) / 6 along a crease), then the
// corners: vertices by their own rule, the triangle's centre by
// (9 P + 4 (E1+E2+E3) + (F1+F2+F3)) / 24, the edge middles of a son quad by
// the crease or the regular mask.
QorNepDiag LimitMaskBorderPointsOfQuad(const LimitGrid& iGrid);
QorNepDiag LimitMaskBorderPointsOfSonQuad(const LimitGrid& iGrid);

}  // namespace QorTavInternal

#endif
