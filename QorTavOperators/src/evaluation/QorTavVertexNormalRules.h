#ifndef QORTAVVERTEXNORMALRULES_H
#define QORTAVVERTEXNORMALRULES_H

// The vertex-normal rules behind NormalAtVertex, shared with the
// multi-resolution evaluator's fallback at extraordinary and sharp vertices.
// Each returns 0 on success, 2 for a level below 1 and 1 otherwise; the
// normal is written only on success.

#include "QorMathVector.h"
#include "QorNepList.h"
#include "QorNepVertex.h"
#include "QorTavVertexNormals.h"

#include <cmath>

class QorNepFace;

namespace QorTavInternal {

// The vertex's edges that bound faces, in turning order: the surface's ring.
// The kernel's ordered list itself when every edge bounds a face, else its
// first entries copied into ioScratch (an edge without face, such as a wire
// edge, shapes nothing of the limit surface). Null when the vertex has no
// edge.
inline const QorListPtrQorNepEdge* SurfaceEdges(const QorNepVertex* iVertex, QorListPtrQorNepEdge& ioScratch) {
  const QorListPtrQorNepEdge* ordered = iVertex->GetOrderedEdges();
  if (!ordered) return nullptr;
  const int n = iVertex->GetNbSurfaceEdges();
  if (n == ordered->Size()) return ordered;
  ioScratch.RemoveAll();
  ioScratch.Reserve(n);
  for (int k = 1; k <= n; ++k) ioScratch.Append((*ordered)[k]);
  return &ioScratch;
}

// Whether the vertex is shaded with one normal per sector: it is sharp by
// its type and some edge bounds a sector (a border edge, or a sharp edge
// without the smoothing flag). A vertex whose sharp edges all keep the
// smoothing flag (what a sharpness set without a sign leaves) has no sector
// boundary and is shaded with the smooth rule, as across any smoothed edge.
bool IsShadedSharp(QorNepVertex* iVertex, QorTavVertexType iType, int iNbSharp);

// The exact limit normal of a smooth vertex (at most one unsmoothed
// semi-sharp edge, at least three edges), on the NormalFace side.
int ComputeNormalAtSmoothVertex(QorNepVertex* iVertex, QorMathVector& oNormal, int iLevel);

// The normal of the only sector of a sharp vertex, on the NormalFace side of
// the sector's faces.
int ComputeNormalAtSharpVertex(QorNepVertex* iVertex, QorMathVector& oNormal, int iLevel, double iTolerance);

// The normal of the sector of a sharp vertex that holds the face, on the
// face's NormalFace side.
int ComputeNormalInFaceSector(QorNepVertex* iVertex, QorNepFace* iFace, QorMathVector& oNormal, int iLevel);

// The two limit tangents of a smooth vertex of valence iValence from its
// level-L ring: iEdgePoints[k] the point next to the vertex on the k-th edge
// in turning order, iFacePoints[k] the point diagonal to it in the face
// between edges k and k+1 (3 doubles a point). oT1 is oT0 turned by one
// edge. The vertex itself has weight 0 in both. False below valence 3.
bool SmoothLimitTangents(int iValence, const double* iEdgePoints, const double* iFacePoints, QorMathVector& oT0,
                         QorMathVector& oT1);

// The unit vector along iA x iB; false when the pair gives no direction.
// Factors far from 1 in size are first scaled by one power of two, which is
// exact and leaves the direction alone, so that their product neither
// overflows (tangents of a mesh near 1e300) nor underflows; factors of
// ordinary size are used as they are.
inline bool UnitCross(const QorMathVector& iA, const QorMathVector& iB, QorMathVector& oUnit) {
  QorMathVector a = iA, b = iB;
  const double largest = std::fmax(std::fmax(std::fabs(a.X()), std::fmax(std::fabs(a.Y()), std::fabs(a.Z()))),
                                   std::fmax(std::fabs(b.X()), std::fmax(std::fabs(b.Y()), std::fabs(b.Z()))));
  if (std::isfinite(largest) && largest > 0.0 && (largest > 0x1p500 || largest < 0x1p-500)) {
    const int e = std::ilogb(largest);
    a.SetCoord(std::ldexp(a.X(), -e), std::ldexp(a.Y(), -e), std::ldexp(a.Z(), -e));
    b.SetCoord(std::ldexp(b.X(), -e), std::ldexp(b.Y(), -e), std::ldexp(b.Z(), -e));
  }
  QorMathVector unit = a.Cross(b);
  if (!(unit.Normalize() > 0.0) || !(unit.SquareNorm() > 0.5) || !std::isfinite(unit.SquareNorm())) return false;
  oUnit = unit;
  return true;
}

}  // namespace QorTavInternal

#endif
