// Geometry of an ordered chain of border edges: its vertices, the vector
// across each edge, mitres, default offsets and length; the orientation of
// the loops built along it; the rules of the settings.
#include "QorTavEdgeChains.h"

#include "QorMathConstants.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorTolerance.h"

#include <algorithm>
#include <cmath>

namespace QorTavInternal {

namespace {

QorMathPoint PointOf(const QorNepVertex* iVertex) {
  double xyz[3];
  iVertex->CopyCoordinates(xyz);
  return QorMathPoint(xyz);
}

QorMathVector Unit(QorMathVector iVector) {
  iVector.Normalize();
  return iVector;
}

QorMathPoint Centroid(const QorMathPoint& iA, const QorMathPoint& iB, const QorMathPoint& iC) {
  return QorMathPoint((iA.X() + iB.X() + iC.X()) / 3.0, (iA.Y() + iB.Y() + iC.Y()) / 3.0,
                      (iA.Z() + iB.Z() + iC.Z()) / 3.0);
}

// The notch test at a vertex of point iP between iPrevious and iNext, with
// the border vectors of the edge arriving (iBefore) and leaving (iAfter).
bool IsNotch(const QorMathPoint& iPrevious, const QorMathPoint& iP, const QorMathPoint& iNext,
             const QorMathVector& iBefore, const QorMathVector& iAfter) {
  const QorMathVector a = Unit(iP - iPrevious);
  const QorMathVector b = Unit(iP - iNext);
  const QorMathVector c1 = a.Cross(Unit(iBefore));
  const QorMathVector c2 = b.Cross(Unit(-iAfter));
  return a.Dot(b) > -0.001 && c1.Dot(c2) > 0.9 && a.Dot(iAfter) < 0.001 && b.Dot(iBefore) < 0.001;
}

}  // namespace

double NormalisationThreshold() { return QorGetDefaultTolerance().GetNormalisationThreshold(); }

double Resolution() { return QorGetDefaultTolerance().GetResolution(); }

double ShortestEdge() { return 1e-3; }

QorNepDiag ChainVertices(const QorListPtrQorNepEdge& iChain, QorListPtrQorNepVertex& oVertices) {
  oVertices.RemoveAll();
  const int n = iChain.Size();
  const QorNepEdge* e1 = iChain[1];
  if (!e1) return QorNepDiag::NullEdge;
  if (n == 1) {
    oVertices.Append(e1->GetStartVertex());
  } else {
    const QorNepEdge* e2 = iChain[2];
    if (!e2 || !e2->GetStartVertex() || !e2->GetEndVertex()) return QorNepDiag::NullEdge;
    // The first vertex is the end of e1 that e2 does not touch; each test
    // that holds adds one, so two edges sharing both ends (or none) are
    // caught by the count.
    if (e2->GetStartVertex() == e1->GetStartVertex()) oVertices.Append(e1->GetEndVertex());
    if (e2->GetStartVertex() == e1->GetEndVertex()) oVertices.Append(e1->GetStartVertex());
    if (e2->GetEndVertex() == e1->GetStartVertex()) oVertices.Append(e1->GetEndVertex());
    if (e2->GetEndVertex() == e1->GetEndVertex()) oVertices.Append(e1->GetStartVertex());
  }
  if (oVertices.Size() != 1) return QorNepDiag::Failed;
  for (int k = 1; k <= n; ++k) {
    const QorNepEdge* edge = iChain[k];
    if (!edge) return QorNepDiag::NullEdge;
    QorNepVertex* start = edge->GetStartVertex();
    QorNepVertex* end = edge->GetEndVertex();
    if (!start || !end) return QorNepDiag::NullVertex;
    QorNepVertex* last = oVertices[oVertices.Size()];
    if (start == last)
      oVertices.Append(end);
    else if (end == last)
      oVertices.Append(start);
  }
  return QorNepDiag::Success;
}

QorMathVector BorderEdgeVector(const QorNepEdge* iEdge, unsigned char iUseGiven, const QorMathVector* iGiven) {
  if (!iEdge) return QorMathVector();
  const QorNepVertex* start = iEdge->GetStartVertex();
  const QorNepVertex* end = iEdge->GetEndVertex();
  QorNepFace* face = iEdge->GetFirstFace();
  if (!start || !end || !face) return QorMathVector();
  const QorMathPoint p0 = PointOf(start);
  const QorMathPoint p1 = PointOf(end);
  const double length = (p1 - p0).Norm();
  if (iUseGiven) return iGiven ? *iGiven * length : QorMathVector();
  // n is the normal of the triangle (p0, p1, centre); n x d then lies in
  // that plane, across the edge, on the side away from the centre, and both
  // factors change sign together when the edge runs the other way.
  const QorMathPoint centre = CenterFace(face);
  const QorMathVector u = Unit(centre - p0);
  const QorMathVector w = Unit(p1 - centre);
  const QorMathVector n = Unit(u.Cross(w));
  const QorMathVector d = Unit(p1 - p0);
  return Unit(n.Cross(d)) * length;
}

QorMathVector MitreVector(int iCount, const QorMathVector* iVectors) {
  QorMathVector result;
  if (!iVectors || iCount < 1) return result;
  QorMathVector sum;
  for (int i = 0; i < iCount; ++i) sum += iVectors[i];
  for (int i = 0; i < iCount; ++i) {
    const double projection = std::fabs(iVectors[i].Dot(sum));
    if (projection > 0.001) result += iVectors[i] * (1.0 / projection);
  }
  return result;
}

void ComputeChainOffsets(const QorListPtrQorNepEdge& iChain, const QorListPtrQorNepVertex& iVertices,
                         unsigned char iUseFixed, const QorMathVector* iFixed, QorMathVector* oD, QorMathPoint* oP,
                         QorMathPoint* oQ, double& oL) {
  const int n = iChain.Size();
  const int m = n + 1;
  QorMathVector* D = oD;
  QorMathPoint* P = oP;
  QorMathPoint* Q = oQ;
  for (int i = 0; i < n; ++i) D[i] = BorderEdgeVector(iChain[i + 1], iUseFixed, iFixed);
  D[n] = QorMathVector();
  for (int j = 0; j < m; ++j) P[j] = PointOf(iVertices[j + 1]);
  const bool closed = iVertices[m] == iVertices[1];

  // Inner vertices. A notch pulls its offset to the centroid and shortens
  // the vectors on both sides; the previous vertex, when it was offset by
  // its mitre, is offset again with the shortened vector.
  bool previousSmooth = false;
  for (int k = 1; k <= m - 2; ++k) {
    if (IsNotch(P[k - 1], P[k], P[k + 1], D[k - 1], D[k])) {
      Q[k] = Centroid(P[k], P[k - 1], P[k + 1]);
      const QorMathVector t = Q[k] - P[k];
      const double l = D[k].Norm();
      const QorMathVector after = Unit(D[k]);
      const QorMathVector before = Unit(D[k - 1]);
      D[k] = after * std::max(t.Dot(after), 0.1);
      D[k - 1] = before * std::min(std::max(t.Dot(before), 0.1), l);
      if (previousSmooth) Q[k - 1] = P[k - 1] + (D[k - 1] + D[k - 2]) * 0.5;
      previousSmooth = false;
    } else {
      Q[k] = P[k] + (D[k - 1] + D[k]) * 0.5;
      previousSmooth = true;
    }
  }

  if (closed) {
    D[n] = D[0];
    if (IsNotch(P[m - 2], P[0], P[1], D[n - 1], D[0]))
      Q[0] = Centroid(P[0], P[m - 2], P[1]);
    else
      Q[0] = P[0] + (D[0] + D[n - 1]) * 0.5;
    Q[m - 1] = Q[0];
  } else {
    Q[0] = P[0] + D[0];
    Q[m - 1] = P[m - 1] + D[n - 1];
  }

  // Where the offsets of an edge's two ends converge, a tenth less.
  double L = D[0].Norm();
  for (int k = 0; k < n; ++k) {
    const bool examined = (k >= 2 && k <= n - 2) || (closed && (k == 0 || k == 1 || k == n - 1));
    if (!examined) continue;
    double l = D[k].Norm();
    const QorMathVector t = Q[k] - P[k];
    const QorMathVector t2 = (Q[k] + D[k + 1]) - (P[k] + D[k]);
    if (t.Dot(t2) < 0.1) l *= 0.9;
    L = std::min(L, l);
  }
  oL = std::max(L, Resolution());
}

void ReverseLoop(QorListPtrQorNepEdge& ioLoop) {
  for (int i = 2, j = ioLoop.Size(); i < j; ++i, --j) std::swap(ioLoop[i], ioLoop[j]);
}

bool LoopRunsFirstEdgeLikeItsFace(const QorListPtrQorNepEdge& iLoop) {
  const QorNepEdge* first = iLoop[1];
  const QorNepEdge* last = iLoop[iLoop.Size()];
  if (!first || !last || iLoop.Size() < 2) return false;
  const QorNepFace* face = first->GetFirstFace();
  if (!face) return false;
  // The new face starts at the vertex its first and last edges share.
  QorNepVertex* start = first->GetStartVertex();
  const bool startShared = start == last->GetStartVertex() || start == last->GetEndVertex();
  QorNepVertex* runsFrom = startShared ? start : first->GetEndVertex();
  return first->GetStartVertex(face) == runsFrom;
}

bool IsFinite3(const double iXyz[3]) {
  return std::isfinite(iXyz[0]) && std::isfinite(iXyz[1]) && std::isfinite(iXyz[2]);
}

int ClampInputEdgesWeight(int iWeight) { return std::min(std::max(iWeight, 0), 100); }

namespace {

double BringAngleIntoRange(double iDegrees) {
  if (!std::isfinite(iDegrees)) return iDegrees;
  double a = iDegrees;
  // The remainder is taken in floating point, so that an angle of any size
  // comes back into range without going through an integer.
  if (a > 360.0) a = std::fmod(a, 360.0);
  if (a < 0.0) a = 360.0 + std::fmod(a, 360.0);
  return std::min(std::max(a, 0.0), 360.0);
}

// The unit vector of iXyz (normalised when longer than the normalisation
// threshold) into oUnit; 12, with oUnit (0, 0, 0), when it is not finite or
// its length is below the resolution (iOrEqual: not above it).
QorNepDiag UnitVectorOf(const double iXyz[3], bool iOrEqual, double oUnit[3]) {
  oUnit[0] = oUnit[1] = oUnit[2] = 0.0;
  if (!IsFinite3(iXyz)) return QorNepDiag::InvalidValue;
  QorMathVector v(iXyz);
  const double length = v.Norm();
  if (length > NormalisationThreshold()) v.Normalize();
  if (length < Resolution() || (iOrEqual && length <= Resolution())) return QorNepDiag::InvalidValue;
  oUnit[0] = v.X();
  oUnit[1] = v.Y();
  oUnit[2] = v.Z();
  return QorNepDiag::Success;
}

}  // namespace

double AngleInRadians(double iDegrees) { return iDegrees / 180.0 * QorPI; }

void TakeAngle(double iDegrees, double& oDegrees, double& oRadians, unsigned char& oComputeDefault) {
  oDegrees = BringAngleIntoRange(iDegrees);
  oRadians = AngleInRadians(oDegrees);
  oComputeDefault = 0;
}

QorNepDiag TakeFixedVector(const QorMathVector* iVector, unsigned char& oHas, double oVector[3]) {
  const double zero[3] = {0.0, 0.0, 0.0};
  const QorNepDiag diag = UnitVectorOf(iVector ? iVector->GetCoord() : zero, false, oVector);
  oHas = diag == QorNepDiag::Success ? 1 : 0;
  return diag;
}

QorNepDiag TakeDraftDirection(const QorMathDirection& iDirection, unsigned char& oComputeDefault,
                              double oDirection[3]) {
  const QorNepDiag diag = UnitVectorOf(iDirection.GetCoord(), true, oDirection);
  oComputeDefault = diag == QorNepDiag::Success ? 0 : 1;
  return diag;
}

bool IsAcceptedLength(double iLength, double iMinLength) { return std::isfinite(iLength) && iLength >= iMinLength; }

QorMathVector DraftDirectionOf(const double iXyz[3]) {
  QorMathVector v(iXyz);
  const double square = v.SquareNorm();
  if (square == 1.0) return v;
  if (square == 0.0) return QorMathVector(1.0, 0.0, 0.0);
  v.Normalize();
  return v;
}

}  // namespace QorTavInternal
