#ifndef QORTAVLEVELTABLES_H
#define QORTAVLEVELTABLES_H

// Bringing a cell of a kernel mesh to a subdivision level before its level
// tables are read, and reading those tables. The kernel computes levels on
// demand; the explicit request keeps the readers' results independent of
// what happened to be computed before.

#include "QorMathPoint.h"
#include "QorNepDiag.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"

class QorNepCell;

namespace QorTavInternal {

// The kernel's subdivision of the face (or edge) to iLevel through a
// subdivision operator made for the occasion and deleted afterwards:
// NoMesh when the cell belongs to no mesh, OperatorMissing when no operator
// can be made, else the subdivision's own result.
inline QorNepDiag SubdivideFaceToLevel(QorNepFace* iFace, int iLevel) {
  QorNepMesh* mesh = iFace->GetMesh();
  if (!mesh) return QorNepDiag::NoMesh;
  QorNepMRSubdivisionOperator* subdivision = QorNepCreateMRSubdivision(mesh, iLevel, 1);
  if (!subdivision) return QorNepDiag::OperatorMissing;
  const QorNepDiag diag = subdivision->SubdivideFace(iFace, iLevel);
  delete subdivision;
  return diag;
}

inline QorNepDiag SubdivideEdgeToLevel(QorNepEdge* iEdge, int iLevel) {
  QorNepMesh* mesh = iEdge->GetMesh();
  if (!mesh) return QorNepDiag::NoMesh;
  QorNepMRSubdivisionOperator* subdivision = QorNepCreateMRSubdivision(mesh, iLevel, 1);
  if (!subdivision) return QorNepDiag::OperatorMissing;
  const QorNepDiag diag = subdivision->SubdivideEdge(iEdge, iLevel);
  delete subdivision;
  return diag;
}

// Grid coordinates of position t along side s (1..4) of a grid of side n
// (v = 0, u = n, v = n, u = 0), the side run from corner s towards corner s+1.
inline void SidePoint(int iSide, int iT, int iN, int& oU, int& oV) {
  switch (iSide) {
    case 1:
      oU = iT;
      oV = 0;
      break;
    case 2:
      oU = iN;
      oV = iT;
      break;
    case 3:
      oU = iN - iT;
      oV = iN;
      break;
    default:
      oU = 0;
      oV = iN - iT;
      break;
  }
}

// Grid coordinates of position t along the row one step inside side s
// (1..4) of a grid of side n (v = 1, u = n-1, v = n-1, u = 1), listed from
// the side's corner s towards corner s+1.
inline void RowPoint(int iSide, int iT, int iN, int& oU, int& oV) {
  switch (iSide) {
    case 1:
      oU = iT;
      oV = 1;
      break;
    case 2:
      oU = iN - 1;
      oV = iT;
      break;
    case 3:
      oU = iN - iT;
      oV = iN - 1;
      break;
    default:
      oU = 1;
      oV = iN - iT;
      break;
  }
}

// Point t (1 .. 2^L - 1) of an edge's inner table read in the direction in
// which iFace runs the edge: the table is in the edge's own orientation,
// which is the direction of its first face.
inline const double* EdgeInnerPointAlongFace(const double* iTable, int iNbSteps, int iT, bool iFaceIsFirst) {
  return iTable + 3 * (iFaceIsFirst ? iT - 1 : iNbSteps - 1 - iT);
}

// The point of son quad iDaughter (1..3) of a triangle at (iU, iV) when it is
// kept in the triangle's own level table: strictly inside the son quad, on
// one of the three inner lines (runs from the centre) or the centre itself.
// Null for a point on the triangle's edges. iN = 2^(L-1), iTable the face's
// level table: the centre, three runs of iN-1 points from the centre towards
// the middle of edge k, then three blocks of (iN-1)^2 inner points.
inline const double* TriangleTablePoint(const double* iTable, int iN, int iDaughter, int iU, int iV) {
  const int run = iN - 1;
  auto runPoint = [&](int iRun, int iStep) { return iTable + 3 * (1 + (iRun - 1) * run + (iStep - 1)); };
  if (iU > 0 && iU < iN && iV > 0 && iV < iN)
    return iTable + 3 * (1 + 3 * run + (iDaughter - 1) * run * run + (iV - 1) * run + (iU - 1));
  switch (iDaughter) {
    case 1:
      if (iU == iN && iV == iN) return iTable;
      if (iU == iN && iV > 0 && iV < iN) return runPoint(1, iN - iV);
      if (iV == iN && iU > 0 && iU < iN) return runPoint(3, iN - iU);
      break;
    case 2:
      if (iU == 0 && iV == iN) return iTable;
      if (iU == 0 && iV > 0 && iV < iN) return runPoint(1, iN - iV);
      if (iV == iN && iU > 0 && iU < iN) return runPoint(2, iU);
      break;
    case 3:
      if (iU == 0 && iV == 0) return iTable;
      if (iV == 0 && iU > 0 && iU < iN) return runPoint(2, iU);
      if (iU == 0 && iV > 0 && iV < iN) return runPoint(3, iV);
      break;
    default: break;
  }
  return nullptr;
}

inline QorMathPoint ToPoint(const double* iXyz) { return QorMathPoint(iXyz[0], iXyz[1], iXyz[2]); }

}  // namespace QorTavInternal

#endif
