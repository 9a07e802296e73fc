#ifndef QORTAVPROFILESWEEPCOMMON_H
#define QORTAVPROFILESWEEPCOMMON_H

// What the two operators that grow a mesh from a polyline profile (the sweep
// along a direction and the revolve about an axis) share: how a caller's
// signed sharpness lands on an edge, the unit-vector rule of their frames and
// the closing weight pass.

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepDiag.h"
#include "QorRawColl.h"

class QorNepEdge;
class QorNepMesh;

namespace QorTavInternal {

// Entry iPosition of a caller's per-point or per-segment list, 0 past its
// end (an entry the caller did not give makes a smooth edge).
int SignedSharpnessAt(const QorRawCollint& iList, int iPosition);

// |iValue| truncated to 16 bits becomes the stored sharpness, (iValue >= 0)
// the smoothing flag; written on the kernel edge directly.
void ApplySignedSharpness(QorNepEdge* iEdge, int iValue);

// The frames' normalisation: a vector whose squared norm is exactly 1 is
// kept bit for bit, a zero vector becomes (1, 0, 0), any other is divided by
// its norm.
QorMathVector UnitOrFirstAxis(const QorMathVector& iVector);

// Copies a value collection (points, integers) without the failure that
// its assignment hides: the storage is secured first, so the assignment
// that follows only copies. False when the storage cannot be had; the
// target is then left as it was.
template <class Collection>
bool CopyCollection(Collection& oTarget, const Collection& iSource) {
  if (!oTarget.Reserve(iSource.Size())) return false;
  oTarget = iSource;
  return oTarget.Size() == iSource.Size();
}

// True when the three coordinates are finite.
bool IsFinite(const QorMathVector& iVector);

// True when an edge between the two points would be refused by the check
// after a run (closer than 1e-3): a run that must make such an edge is
// refused before it builds anything.
bool TooShortForTheCheck(const QorMathPoint& iA, const QorMathPoint& iB);

// The weight pass that ends a run with automatic weights: every edge of the
// mesh whose sharpness (as read, so 999 on a border) is semi-sharp gets its
// own signed weight back through SetEdgeWeight, and each of its end vertices
// is given the vertex weight that SetEdgeWeight's vertex rule produces.
// 0, or the failure to store: 61 without an edge or vertex list, 53 at a
// null entry of the edge list (the pass stops there, the ends of the edges
// before it weighed), 50 out of memory, else SetEdgeWeight's last failure
// (the pass goes on after it). Linear in the mesh.
QorNepDiag RunWeightPass(QorNepMesh* iMesh);

}  // namespace QorTavInternal

#endif
