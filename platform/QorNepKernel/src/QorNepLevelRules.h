#ifndef QORNEPLEVELRULES_H
#define QORNEPLEVELRULES_H

// The subdivision rules of one level point, written once for the two ways
// the kernel computes points: whole level tables (QorNepMultiRes) and single
// points from the cells around them (QorNepLocalPoints). Both run these same
// expressions in the same order, so a point comes out to the last bit the
// same whichever way computed it; the kernel is built without contraction of
// multiplications and additions so that no compiler choice splits them.

#include "QorNepMultiRes.h"

#include <algorithm>
#include <cmath>

namespace QorNepLevelRules {

inline void Set3(double* oOut, const double* iIn) {
  oOut[0] = iIn[0];
  oOut[1] = iIn[1];
  oOut[2] = iIn[2];
}

inline void Axpy(double* ioOut, double iScale, const double* iIn) {
  ioOut[0] += iScale * iIn[0];
  ioOut[1] += iScale * iIn[1];
  ioOut[2] += iScale * iIn[2];
}

// The grid point of a quad at a level that lies diagonal to its corner
// iCorner (1..4): one step inside the face from that corner.
inline void QuadDiagonalPosition(int iCorner, int iLevel, int& oU, int& oV) {
  const int n = 1 << iLevel;
  oU = iCorner == 2 || iCorner == 3 ? n - 1 : 1;
  oV = iCorner == 3 || iCorner == 4 ? n - 1 : 1;
}

// The grid point of a quad at a level at distance iT along its side iSide
// (1..4, from the side's first corner) and iD inside the face from it.
inline void QuadSideRowPosition(int iSide, int iLevel, int iT, int iD, int& oU, int& oV) {
  const int s = 1 << iLevel;
  switch (iSide) {
    case 1:
      oU = iT, oV = iD;
      break;
    case 2:
      oU = s - iD, oV = iT;
      break;
    case 3:
      oU = s - iT, oV = s - iD;
      break;
    default:
      oU = iD, oV = s - iT;
      break;
  }
}

// An edge whose points follow the cubic B-spline along it: fully sharp, or
// bounding no face.
inline bool IsCrease(const QorNepEdge* iEdge) {
  return iEdge->GetSharpness() >= 100 || (!iEdge->GetFirstFace() && !iEdge->GetSecondFace());
}

// The control point standing diagonal to V in face k of its ring (level 0):
// the opposite corner of a quad, the middle of the far side of a triangle,
// and for a face of five or more sides the point that makes the quad rule
// give the Catmull-Clark face point (4 centroid - V - E_a - E_b).
inline void ControlDiagonal(const QorNepFace* iFace, const QorNepVertex* iVertex, const double* iEa,
                            const double* iEb, double* oPoint) {
  const int n = iFace->GetNbEdges();
  const int p = iFace->GetVertexIndex(iVertex);
  if (n == 4) {
    Set3(oPoint, iFace->GetVertex((p + 1) % 4 + 1)->GetCoordinates());
    return;
  }
  if (n == 3) {
    for (int c = 0; c < 3; ++c) oPoint[c] = 0.5 * (iEa[c] + iEb[c]);
    return;
  }
  double centroid[3] = {0.0, 0.0, 0.0};
  for (int k = 1; k <= n; ++k) Axpy(centroid, 1.0 / n, iFace->GetVertex(k)->GetCoordinates());
  const double* v = iVertex->GetCoordinates();
  for (int c = 0; c < 3; ++c) oPoint[c] = 4.0 * centroid[c] - v[c] - iEa[c] - iEb[c];
}

// Estimate of the face beside the edge that enters its level-1 point: the
// centroid, except for a triangle, which counts its far corner twice.
inline void EdgeFaceEstimate(const QorNepFace* iFace, const QorNepEdge* iEdge, double* oPoint) {
  const int n = iFace->GetNbEdges();
  oPoint[0] = oPoint[1] = oPoint[2] = 0.0;
  if (n == 3) {
    const double* a = iEdge->GetStartVertex()->GetCoordinates();
    const double* b = iEdge->GetEndVertex()->GetCoordinates();
    for (int k = 1; k <= 3; ++k) {
      const QorNepVertex* corner = iFace->GetVertex(k);
      if (corner != iEdge->GetStartVertex() && corner != iEdge->GetEndVertex()) {
        const double* x = corner->GetCoordinates();
        for (int c = 0; c < 3; ++c) oPoint[c] = 0.25 * (a[c] + b[c]) + 0.5 * x[c];
        return;
      }
    }
  }
  for (int k = 1; k <= n; ++k) Axpy(oPoint, 1.0 / n, iFace->GetVertex(k)->GetCoordinates());
}

// A vertex at a level >= 1, before its details: the moved-point rule over
// its ring one level coarser. iAccess gives the coarser points:
// VertexPoint(vertex, level), NextPoint(edge, vertex, level) and
// DiagonalPoint(face, vertex, level), each null when missing.
template <class Access>
bool Vertex(const QorNepVertex* iVertex, int iLevel, Access& iAccess, double* oOut) {
  const double* previous = iAccess.VertexPoint(iVertex, iLevel - 1);
  if (!previous) return false;
  double position[3];
  Set3(position, previous);

  QorNepVertexRing* ring = QorNepMultiRes::Ring(iVertex);
  if (!ring) return false;
  const int nbEdges = ring->_NbSurfaceEdges;
  const double w = QorNepMultiRes::WeightOf(iVertex);
  const int coarse = iLevel - 1;
  if (ring->_Manifold && ring->_Faces.Size() > 0) {
    if (!ring->_Border && nbEdges >= 3) {
      // Interior vertex.
      const double n = nbEdges;
      double a = 1.0 - 1.75 / n, b = 1.5 / (n * n), c = 0.25 / (n * n);
      int sharpCount = 0;
      double product = 1.0;
      for (int k = 1; k <= nbEdges; ++k) {
        const QorNepEdge* edge = ring->_Ordered[k];
        if (edge->GetSharpness() > 0) {
          ++sharpCount;
          product *= QorNepMultiRes::SharpnessFraction(edge);
        }
      }
      double crease = 0.0;
      if (sharpCount == 2) {
        const double t = std::sqrt(product);
        a = (1.0 - t) * a + 0.75 * t;
        b *= 1.0 - t;
        c *= 1.0 - t;
        crease = (1.0 - w) * t / 8.0;
      }
      if (w > 0.0) {
        a = (1.0 - w) * a + w;
        b *= 1.0 - w;
        c *= 1.0 - w;
      }
      double result[3] = {a * position[0], a * position[1], a * position[2]};
      for (int k = 1; k <= nbEdges; ++k) {
        const QorNepEdge* edge = ring->_Ordered[k];
        const double* e = iAccess.NextPoint(edge, iVertex, coarse);
        if (!e) return false;
        Axpy(result, b + (edge->GetSharpness() > 0 ? crease : 0.0), e);
        // Face k lies between ordered edges k and k+1.
        const QorNepFace* face = ring->_Faces[k];
        if (coarse == 0) {
          const double* next = iAccess.NextPoint(ring->_Ordered[k % nbEdges + 1], iVertex, 0);
          if (!next) return false;
          double d[3];
          ControlDiagonal(face, iVertex, e, next, d);
          Axpy(result, c, d);
        } else {
          const double* d = iAccess.DiagonalPoint(face, iVertex, coarse);
          if (!d) return false;
          Axpy(result, c, d);
        }
      }
      Set3(position, result);
    } else if (ring->_Border) {
      // Border vertex: the two fully sharp edges carry it along a curve.
      int sharp = 0, semi = 0;
      double product = 1.0;
      const QorNepEdge* creases[2] = {nullptr, nullptr};
      for (int k = 1; k <= nbEdges; ++k) {
        const QorNepEdge* edge = ring->_Ordered[k];
        const short sharpness = edge->GetSharpness();
        if (sharpness > 900) {
          if (sharp < 2) creases[sharp] = edge;
          ++sharp;
        } else if (sharpness > 0) {
          ++semi;
          product *= QorNepMultiRes::SharpnessFraction(edge);
        }
      }
      if (sharp == 2 && nbEdges > 2) {
        double tau = semi == 0 ? 0.0 : std::min(product, 1.0);
        double b = (1.0 - w) * (1.0 - tau) / 8.0;
        double a = ((1.0 - w) * 0.75 + w) * (1.0 - tau) + tau;
        if (w > 0.0) {
          b *= 1.0 - w;
          a = (1.0 - w) * a + w;
        }
        double result[3] = {a * position[0], a * position[1], a * position[2]};
        for (const QorNepEdge* edge : creases) {
          const double* e = iAccess.NextPoint(edge, iVertex, coarse);
          if (!e) return false;
          Axpy(result, b, e);
        }
        Set3(position, result);
      }
    }
  }
  Set3(oOut, position);
  return true;
}

// The level-1 point of an edge, before its details.
inline void EdgeLevelOne(const QorNepEdge* iEdge, double* oOut) {
  const double* a = iEdge->GetStartVertex()->GetCoordinates();
  const double* b = iEdge->GetEndVertex()->GetCoordinates();
  if (IsCrease(iEdge)) {
    for (int c = 0; c < 3; ++c) oOut[c] = 0.5 * (a[c] + b[c]);
    return;
  }
  const double wa = QorNepMultiRes::WeightOf(iEdge->GetStartVertex());
  const double wb = QorNepMultiRes::WeightOf(iEdge->GetEndVertex());
  const double s = QorNepMultiRes::SharpnessFraction(iEdge);
  double f1[3], f2[3];
  EdgeFaceEstimate(iEdge->GetFirstFace(), iEdge, f1);
  EdgeFaceEstimate(iEdge->GetSecondFace(), iEdge, f2);
  const double w = 0.5 * (wa + wb);
  for (int c = 0; c < 3; ++c) {
    const double ends = a[c] + b[c];
    double point = (1.0 - s) * (0.25 * ends + 0.25 * (f1[c] + f2[c])) + 0.5 * s * ends;
    if (w != 0.0) point = (1.0 - w) * point + 0.5 * w * ends;
    oOut[c] = point;
  }
}

// Along a crease: the new point between two coarse points, and a coarse
// point moved between its two neighbours.
inline void CreaseNew(const double* iA, const double* iB, double* oOut) {
  for (int c = 0; c < 3; ++c) oOut[c] = 0.5 * (iA[c] + iB[c]);
}
inline void CreaseMoved(const double* iBefore, const double* iCentre, const double* iAfter, double* oOut) {
  for (int c = 0; c < 3; ++c) oOut[c] = 0.125 * (iBefore[c] + iAfter[c]) + 0.75 * iCentre[c];
}

// The weight entering the points of an edge at position iIndex of iFine
// intervals, from the weights of its ends.
inline double EdgeWeight(double iStart, double iEnd, int iIndex, double iFine) {
  return iStart + iIndex * (iEnd - iStart) / iFine;
}

// A smooth or semi-sharp edge: the new point between coarse points a and b,
// with the first rows of the two faces beside them (s1a, s1b and s2a, s2b);
// and coarse point p moved, with its neighbours along the edge and in the
// two first rows.
inline void SmoothNew(const double* iA, const double* iB, const double* iS1a, const double* iS1b, const double* iS2a,
                      const double* iS2b, double iSharp, double iWeight, double* oOut) {
  for (int c = 0; c < 3; ++c) {
    const double ends = iA[c] + iB[c];
    const double wings = iS1a[c] + iS1b[c] + iS2a[c] + iS2b[c];
    oOut[c] = (1.0 - iWeight) * ((iSharp + 3.0) / 8.0 * ends + (1.0 - iSharp) / 16.0 * wings) + 0.5 * iWeight * ends;
  }
}
inline void SmoothMoved(const double* iBefore, const double* iCentre, const double* iAfter, const double* iS1Before,
                        const double* iS1, const double* iS1After, const double* iS2Before, const double* iS2,
                        const double* iS2After, double iSharp, double iWeight, double* oOut) {
  for (int c = 0; c < 3; ++c) {
    const double centre = iCentre[c];
    const double line = iBefore[c] + iAfter[c];
    const double across = iS1[c] + iS2[c];
    const double corners = iS1Before[c] + iS1After[c] + iS2Before[c] + iS2After[c];
    const double smooth = 9.0 / 16.0 * centre + 3.0 / 32.0 * (across + line) + 1.0 / 64.0 * corners;
    const double sharp = 0.75 * centre + 0.125 * line;
    oOut[c] = (1.0 - iWeight) * ((1.0 - iSharp) * smooth + iSharp * sharp) + iWeight * centre;
  }
}

// One step of a grid of quads. The face point of a cell from its four
// corners; an edge point from the two ends of its coarse segment and the
// four points beside them; an old point moved, from itself, the four new
// edge points round it and the four new face points diagonal to it.
inline void QuadFacePoint(const double* iA, const double* iB, const double* iC, const double* iD, double* oOut) {
  for (int k = 0; k < 3; ++k) oOut[k] = 0.25 * (iA[k] + iB[k] + iC[k] + iD[k]);
}
inline void QuadEdgePoint(const double* iA, const double* iB, const double* iW1, const double* iW2, const double* iW3,
                          const double* iW4, double* oOut) {
  for (int k = 0; k < 3; ++k) oOut[k] = 0.375 * (iA[k] + iB[k]) + 0.0625 * (iW1[k] + iW2[k] + iW3[k] + iW4[k]);
}
inline void QuadMovedPoint(const double* iOld, const double* iE1, const double* iE2, const double* iE3,
                           const double* iE4, const double* iF1, const double* iF2, const double* iF3,
                           const double* iF4, double* oOut) {
  for (int k = 0; k < 3; ++k)
    oOut[k] = 0.25 * iOld[k] + 0.25 * (iE1[k] + iE2[k] + iE3[k] + iE4[k]) - 0.0625 * (iF1[k] + iF2[k] + iF3[k] + iF4[k]);
}

// The centre of a face of n sides moved (valence n): its old point, and the
// sums of the n new spoke points next to it and of the n new son points
// diagonal to it, summed in son order.
inline void CentrePoint(int iNbSides, const double* iOld, const double* iSumE, const double* iSumF, double* oOut) {
  const int n = iNbSides;
  for (int c = 0; c < 3; ++c) oOut[c] = ((n - 3) * iOld[c] + (4.0 * iSumE[c] - iSumF[c]) / n) / n;
}

// The level-1 point of a face of n sides: the average of its corners.
inline void FaceLevelOne(const QorNepFace* iFace, double* oOut) {
  const int n = iFace->GetNbEdges();
  oOut[0] = oOut[1] = oOut[2] = 0.0;
  const double weight = n == 4 ? 0.25 : 1.0 / n;
  for (int k = 1; k <= n; ++k) Axpy(oOut, weight, iFace->GetVertex(k)->GetCoordinates());
}

}  // namespace QorNepLevelRules

#endif
