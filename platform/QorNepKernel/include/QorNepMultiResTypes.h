#ifndef QORNEPMULTIRESTYPES_H
#define QORNEPMULTIRESTYPES_H

#include "QorNepKernelExport.h"

// Types shared by the multi-resolution queries of the cells.

// An orthonormal frame: _Axes[0] and _Axes[1] span the tangent plane of the
// cell, _Axes[2] is its normal. A local vector (a, b, c) is the global vector
// a*_Axes[0] + b*_Axes[1] + c*_Axes[2].
struct QorNepLocalFrame {
  double _Axes[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
};

// The one-ring of points around a grid point or a vertex at a level. Edge
// points are the level points next to the centre along each line through it,
// face points the level points diagonal to it, face point k lying between
// edge points k and k+1.
//
// Ownership: when _CallerArrays is set the caller handed in the arrays (with
// their capacities in the counts); the kernel writes into them and, only if
// they were too small, substitutes arrays of its own and sets _Release. When
// _Release is set after the call the arrays are to be freed with delete[].
struct QorNepOneRing {
  double* _EdgePoints = nullptr;  // 3 doubles a point
  double* _FacePoints = nullptr;  // 3 doubles a point
  int _NbEdgePoints = 0;
  int _NbFacePoints = 0;
  unsigned char _CallerArrays = 0;
  unsigned char _Release = 1;
};

// Corners of a face grid: (0,0), (n,0), (n,n), (0,n).
enum class QorNepSonFace : int { SonFace1 = 1, SonFace2 = 2, SonFace3 = 3, SonFace4 = 4 };

// One detail of a level: the grid index it offsets and its vector.
// For an edge only _I is meaningful; for a face (_I, _J, _Daughter).
class QORNEPKERNEL_API QorNepDetailNode {
public:
  int GetI() const { return _I; }
  int GetJ() const { return _J; }
  int GetDaughter() const { return _Daughter; }
  const double* GetVector() const { return _Vector; }
  const QorNepDetailNode* GetNext() const { return _Next; }

  int _I = 0;
  int _J = 0;
  int _Daughter = 0;
  double _Vector[3] = {0.0, 0.0, 0.0};
  QorNepDetailNode* _Next = nullptr;
  int _Slot = 0;  // position of the point in the cell's level table
};

// The details a cell carries at one level, as a list of nodes in the order
// they were first set.
class QORNEPKERNEL_API QorNepLevelDetails {
public:
  const QorNepDetailNode* GetFirstNode() const { return _First; }
  int GetNbNodes() const { return _Count; }

  QorNepDetailNode* _First = nullptr;
  QorNepDetailNode* _Last = nullptr;
  int _Count = 0;
};

#endif
