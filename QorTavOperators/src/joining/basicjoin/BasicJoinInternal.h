#ifndef BASICJOININTERNAL_H
#define BASICJOININTERNAL_H

// Helpers shared by the stages of the basic join (not exported).

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavBasicJoinMeshesOperator.h"

#include <cstdint>
#include <ostream>
#include <unordered_map>
#include <vector>

class QorNepMesh;
class QorNepFace;
class QorNepEdge;
class QorNepVertex;

namespace QorTavBasicJoin {

// The modeler's stream, where every trace of the join goes.
std::ostream& Out();

// The sharpness given to junction edges (merged edges, middle-row edges).
const short kJunctionSharpness = 100;

inline double Dot(const double* iU, const double* iV) { return iU[0] * iV[0] + iU[1] * iV[1] + iU[2] * iV[2]; }

inline double SquareDistance(const double* iP, const double* iQ) {
  const double d[3] = {iQ[0] - iP[0], iQ[1] - iP[1], iQ[2] - iP[2]};
  return Dot(d, d);
}

// An edge's ends in its own orientation, their positions, the edge's vector,
// unit direction (zero for an edge of no length) and midpoint.
struct EdgeEnds {
  QorNepVertex* _Start = nullptr;
  QorNepVertex* _End = nullptr;
  const double* _P = nullptr;
  const double* _Q = nullptr;
  double _Vector[3] = {0.0, 0.0, 0.0};
  double _Direction[3] = {0.0, 0.0, 0.0};
  double _Middle[3] = {0.0, 0.0, 0.0};
  double _SquareLength = 0.0;
};
// 54 (NullVertex) for a missing end, 50 (NullObject) for a missing position.
QorNepDiag EndsOf(const QorNepEdge* iEdge, EdgeEnds& oEnds);

// The copies, in order, of the edges of iEdges, read from the parallel
// tables of a copy (iOld[k] copied to iNew[k]). 65 (CellNotFound) for an
// edge the tables do not hold.
QorNepDiag CopiesOf(const QorListPtrQorNepEdge& iOld, const QorListPtrQorNepEdge& iNew,
                    const QorListPtrQorNepEdge& iEdges, QorListPtrQorNepEdge& oCopies);

// True when all three coordinates are finite.
bool IsFinitePoint(const double* iPoint);

// The vertex at which the kernel starts a face built on iLoop (the one that
// entries 1 and n share), and whether the face would run entry iPosition
// along that edge's own orientation. False for a loop that does not close.
bool LoopRunsEdgeForward(const QorListPtrQorNepEdge& iLoop, int iPosition, bool& oForward);

// Reverses the loop (its entry order) when a face built on it would run its
// first border edge (an edge with exactly one face) in that edge's own
// orientation, which is the way the face beside it runs it: the face made on
// the loop afterwards then meets its neighbours the other way along every
// shared edge. A loop without border edge, or one that does not close, is
// left as it is.
void OrientLoopLikeNeighbours(QorListPtrQorNepEdge& ioLoop);

// Creates a face on the loop, oriented like the faces beside it: when the
// loop would run one of its border edges (an edge with exactly one face) in
// that edge's own orientation, which is the way its face runs it, the face
// is made on the reversed loop instead. Null when the kernel refuses.
QorNepFace* CreateOrientedFace(QorNepMesh* iMesh, QorListPtrQorNepEdge& ioLoop);

// Points along the polyline iPoints[0..iNbPoints) (three doubles a point)
// at the arc lengths iLengths[0..iNbLengths) (ascending), written three
// doubles each into oPoints. A point at arc length t lies on the segment
// whose start distance is at most t and whose end distance exceeds t;
// lengths at or past the end give the last point. Zero-length segments are
// passed over. Cost: linear in points plus lengths.
void PointsAtArcLengths(const double* iPoints, int iNbPoints, const double* iLengths, int iNbLengths,
                        double* oPoints);
// The length of the polyline.
double PolylineLength(const double* iPoints, int iNbPoints);

// Items hashed into cubic cells of one size, each item inserted with a box
// (a point is a box of no size) into every cell the box touches. Queries
// visit the items of the cells a box touches; an item may come more than
// once, and items outside the box may come too (callers test exactly).
// When a query box would touch more cells than there are items, every item
// is visited instead, so a query never costs more than a scan. An item whose
// box touches many cells is kept aside and visited by every query.
class SpatialGrid {
public:
  // A cell size that is not positive and finite is taken as 1.
  explicit SpatialGrid(double iCellSize);

  void Insert(int iItem, const double* iLow, const double* iHigh);
  void Insert(int iItem, const double* iPoint) { Insert(iItem, iPoint, iPoint); }
  int GetNbItems() const { return static_cast<int>(_Items.size()); }

  // The items of the cells touched by the box, each once, ascending.
  void Collect(const double* iLow, const double* iHigh, std::vector<int>& oItems) const;
  // The items of the cells touched by the cube of half side iRadius around
  // iPoint, each once, ascending.
  void CollectAround(const double* iPoint, double iRadius, std::vector<int>& oItems) const;

private:
  using Key = std::uint64_t;
  long long CellIndex(double iCoordinate) const;
  static Key MakeKey(long long iX, long long iY, long long iZ);

  double _CellSize;
  std::unordered_map<Key, std::vector<int>> _Cells;
  std::vector<int> _Items;  // every item inserted, once
  std::vector<int> _Large;  // items whose box touches too many cells
};

// The item of smallest (iDistance(item), item) whose distance lies strictly
// below iBound, searched in growing cubes round iPoint, from half side
// iRadius up to iReach (a half side at which the cube holds every item).
// iDistance answers a squared distance that is never below the squared
// distance from iPoint to the item's box, or +infinity for an item to pass
// over. 0 when there is none; oDistance receives the item's distance.
template <class Distance>
int NearestItem(const SpatialGrid& iGrid, const double* iPoint, double iRadius, double iReach, double iBound,
                Distance&& iDistance, double& oDistance) {
  std::vector<int> items;
  double radius = iRadius > 0.0 ? iRadius : iReach;
  for (;;) {
    const bool everything = !(radius < iReach);
    iGrid.CollectAround(iPoint, everything ? iReach : radius, items);
    int best = 0;
    double bestDistance = 0.0;
    for (const int item : items) {
      const double d = iDistance(item);
      if (!best || d < bestDistance) {
        best = item;
        bestDistance = d;
      }
    }
    // An item outside the cube lies farther than its half side.
    if (best && (everything || bestDistance <= radius * radius)) {
      if (!(bestDistance < iBound)) return 0;
      oDistance = bestDistance;
      return best;
    }
    if (everything || radius * radius >= iBound) return 0;
    radius *= 2.0;
  }
}

// The free edges of a list (not null, without a second face), item k for
// entry k, hashed by midpoint in cells of a given fraction of their mean
// length, with the box of the midpoints.
struct MidpointIndex {
  std::vector<EdgeEnds> _Ends;  // entry k at index k; free edges only
  SpatialGrid _Grid{1.0};
  double _Low[3] = {0.0, 0.0, 0.0};
  double _High[3] = {0.0, 0.0, 0.0};
  double _MeanLength = 0.0;
  int _NbItems = 0;
  // Half side of a cube round iPoint that holds every midpoint.
  double Reach(const double* iPoint) const;
};
// The failures of EndsOf.
QorNepDiag BuildMidpointIndex(const QorListPtrQorNepEdge& iEdges, double iCellFraction, MidpointIndex& oIndex);

}  // namespace QorTavBasicJoin

// The segments of the common boundary scan, for the nearest-point lookups of
// the middle row: segment k (points k - 1 and k, 0-based) is item k.
struct QorTavBasicJoinMeshesOperator::ScanIndex {
  explicit ScanIndex(double iCellSize) : _Grid(iCellSize) {}
  QorTavBasicJoin::SpatialGrid _Grid;
  double _Extent = 0.0;  // largest side of the scan's box
};

#endif
