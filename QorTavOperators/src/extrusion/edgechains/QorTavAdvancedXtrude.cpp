// The advanced extrusion of one ordered chain: the chain is swept in equal
// steps (sectors) along a direction made of a side direction,
// perpendicular to the draft direction and to the chain, tilted towards the
// draft direction by the draft angle; each sector builds one ring of quads.
// Angle 0 sweeps sideways, 90 degrees along the draft direction.
//
// Two votes fix the orientation. The draft direction is reversed when most
// border vectors of the chain point against it. The side directions point
// towards the side where the vector from each edge to the chain's centroid
// lies: away from the faces when the border vectors are perpendicular to
// the draft direction (the vector to the centroid is then turned away from
// the faces), towards the centroid otherwise.
//
// Every point is computed, and checked, before the first cell is made.
#include "QorTavXtrudeNEdgesOperatorRv5.h"

#include "QorTavEdgeChains.h"

#include "QorNepEdge.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"

#include <cmath>
#include <cstddef>
#include <vector>

using namespace QorTavInternal;

namespace {

QorMathVector Unit(QorMathVector iVector) {
  iVector.Normalize();
  return iVector;
}

// Counts a signed value outside the band (-iBand, iBand).
void Vote(double iValue, double iBand, int& ioPositive, int& ioNegative) {
  if (iValue > iBand)
    ++ioPositive;
  else if (iValue < -iBand)
    ++ioNegative;
}

}  // namespace

void QorTavXtrudeNEdgesOperatorRv5::OrientDraftDirection(const QorListPtrQorNepEdge& iChain, double ioDraft[3]) {
  const double band = NormalisationThreshold();
  const QorMathVector draft(ioDraft);
  int along = 0, against = 0;
  for (int k = 1; k <= iChain.Size(); ++k) Vote(BorderEdgeVector(iChain[k], 0, nullptr).Dot(draft), band, along, against);
  if (against > along) {
    for (int i = 0; i < 3; ++i) ioDraft[i] = -ioDraft[i];
    _DraftVote = -1;
  } else {
    _DraftVote = along || against ? 1 : 0;
  }
}

void QorTavXtrudeNEdgesOperatorRv5::OrientSideDirections(const double iDraft[3], const QorListPtrQorNepEdge& iChain,
                                                         const std::vector<QorMathPoint>& iPoints,
                                                         int& ioSign) const {
  const double band = NormalisationThreshold();
  const QorMathVector draft(iDraft);
  const int n = iChain.Size();
  // The centroid of the polyline, each edge weighted by its length.
  double total = 0.0;
  QorMathVector weighted;
  for (int k = 0; k < n; ++k) {
    const QorMathPoint& a = iPoints[static_cast<std::size_t>(k)];
    const QorMathPoint& b = iPoints[static_cast<std::size_t>(k + 1)];
    const double l = a.DistanceTo(b);
    total += l;
    weighted += (QorMathVector(a.GetCoord()) + QorMathVector(b.GetCoord())) * (0.5 * l);
  }
  if (!(total > 0.0)) return;
  const QorMathPoint centroid((weighted * (1.0 / total)).GetCoord());

  int positive = 0, negative = 0;
  for (int k = 0; k < n; ++k) {
    const QorMathPoint& p = iPoints[static_cast<std::size_t>(k)];
    QorMathVector r = centroid - p;
    const QorMathVector t = iPoints[static_cast<std::size_t>(k + 1)] - p;
    if (t.Norm() <= band || r.Norm() <= band) continue;
    if (_DraftVote == 0) {
      const QorMathVector v = BorderEdgeVector(iChain[k + 1], 0, nullptr);
      const double g = r.Dot(v);
      if (g < -band || (g < band && g > -band && r.Cross(v).Dot(draft) < -band)) r = -r;
    }
    Vote(t.Cross(r).Dot(draft), band, positive, negative);
  }
  if (negative > positive) {
    ioSign = -ioSign;
    return;
  }
  if (positive || negative) return;

  // No edge decided (the centroid lies on the chain's line): the border
  // vectors decide.
  for (int k = 0; k < n; ++k) {
    const QorMathVector t =
        Unit(iPoints[static_cast<std::size_t>(k + 1)] - iPoints[static_cast<std::size_t>(k)]);
    Vote(t.Cross(BorderEdgeVector(iChain[k + 1], 0, nullptr)).Dot(draft), band, positive, negative);
  }
  if (negative > positive) ioSign = -ioSign;
}

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::InteriorSideDirection(const double iDraft[3], int iSign,
                                                                const QorMathPoint& iPrevious,
                                                                const QorMathPoint& iPoint, const QorMathPoint& iNext,
                                                                QorMathVector& oDirection) {
  const double band = NormalisationThreshold();
  const QorMathVector draft(iDraft);
  QorMathVector t1 = iPoint - iPrevious;
  QorMathVector t2 = iNext - iPoint;
  if (t1.Norm() <= band || t2.Norm() <= band) return QorNepDiag::DegenerateGeometry;
  t1.Normalize();
  t2.Normalize();
  QorMathVector sigma = t1 + t2;
  QorMathVector mu;
  if (sigma.Norm() <= band) {
    // The chain turns back on itself.
    mu = t2 - t1;
  } else {
    sigma.Normalize();
    mu = sigma.Cross(draft);
  }
  if (mu.Norm() <= band) return QorNepDiag::Failed;
  mu.Normalize();
  mu -= draft * mu.Dot(draft);
  if (mu.Norm() <= band) return QorNepDiag::Failed;
  mu.Normalize();
  if (sigma.Cross(mu).Dot(draft) * iSign < 0.0) mu = -mu;
  oDirection = mu;
  return QorNepDiag::Success;
}

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::EndSideDirection(const double iDraft[3], int iSign,
                                                           const QorMathPoint& iPoint, const QorMathPoint& iNeighbour,
                                                           QorMathVector& oDirection) {
  const double band = NormalisationThreshold();
  const QorMathVector draft(iDraft);
  QorMathVector t = iNeighbour - iPoint;
  if (t.Norm() <= band) return QorNepDiag::DegenerateGeometry;
  t.Normalize();
  QorMathVector side = t.Cross(draft);
  if (side.Norm() <= band) return QorNepDiag::Failed;
  side.Normalize();
  if (t.Cross(side).Dot(draft) * iSign < 0.0) side = -side;
  oDirection = side;
  return QorNepDiag::Success;
}

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::AdvancedXtrude(QorTavXtrudeNEdgesParameter* iParameter,
                                                         QorListPtrQorNepEdge& iChain) {
  QorTavXtrudeNEdgesParameter& parameter = *iParameter;
  const int n = iChain.Size();
  const int m = n + 1;
  QorListPtrQorNepVertex vertices;
  bool closed = false, facesAlong = false, hasFace = false;
  QorNepDiag diag = ReadChain(iChain, vertices, closed, facesAlong, hasFace);
  if (diag != QorNepDiag::Success) return diag;
  // The loops below run each previous ring edge against the chain.
  const bool reverseLoops = hasFace && !facesAlong;
  std::vector<QorMathPoint> P(static_cast<std::size_t>(m));
  for (int k = 0; k < m; ++k) P[static_cast<std::size_t>(k)] = QorMathPoint(vertices[k + 1]->GetCoordinates());

  double* draft = parameter._DraftDirection;
  OrientDraftDirection(iChain, draft);
  int sign = 1;
  OrientSideDirections(draft, iChain, P, sign);

  // The side direction at every vertex; an end of an open chain uses the
  // tangent of its edge, both ends in chain direction.
  std::vector<QorMathVector> S(static_cast<std::size_t>(m));
  const int lastInner = m - 2;
  if (closed)
    diag = InteriorSideDirection(draft, sign, P[static_cast<std::size_t>(m - 2)], P[0], P[1], S[0]);
  else
    diag = EndSideDirection(draft, sign, P[0], P[1], S[0]);
  for (int k = 1; k <= lastInner && diag == QorNepDiag::Success; ++k)
    diag = InteriorSideDirection(draft, sign, P[static_cast<std::size_t>(k - 1)], P[static_cast<std::size_t>(k)],
                                 P[static_cast<std::size_t>(k + 1)], S[static_cast<std::size_t>(k)]);
  if (diag == QorNepDiag::Success) {
    if (closed)
      S[static_cast<std::size_t>(m - 1)] = S[0];
    else
      diag = EndSideDirection(draft, sign, P[static_cast<std::size_t>(m - 2)], P[static_cast<std::size_t>(m - 1)],
                              S[static_cast<std::size_t>(m - 1)]);
  }
  if (diag != QorNepDiag::Success) return diag;

  // The step of vertex k per sector.
  const int nbSectors = parameter._NbSectors;
  const double h = parameter._Length / nbSectors;
  const double c = std::cos(parameter._AngleInRadians);
  const double s = std::sin(parameter._AngleInRadians);
  const QorMathVector up(draft);
  std::vector<QorMathVector> step(static_cast<std::size_t>(m));
  for (int k = 0; k < m; ++k) step[static_cast<std::size_t>(k)] = (S[static_cast<std::size_t>(k)] * c + up * s) * h;

  // Every ring, before any is built: no point undefined, no rail or ring
  // edge shorter than the mesh check accepts.
  const double shortest = ShortestEdge() * ShortestEdge();
  for (int k = 0; k < m; ++k)
    if (!IsFinite3(step[static_cast<std::size_t>(k)].GetCoord()) ||
        step[static_cast<std::size_t>(k)].SquareNorm() < shortest)
      return QorNepDiag::DegenerateGeometry;
  for (int sector = 1; sector <= nbSectors; ++sector) {
    for (int k = 0; k < n; ++k) {
      const QorMathPoint a = P[static_cast<std::size_t>(k)] + step[static_cast<std::size_t>(k)] * sector;
      const QorMathPoint b = P[static_cast<std::size_t>(k + 1)] + step[static_cast<std::size_t>(k + 1)] * sector;
      if (!IsFinite3(a.GetCoord()) || !IsFinite3(b.GetCoord()) || (b - a).SquareNorm() < shortest)
        return QorNepDiag::DegenerateGeometry;
    }
  }

  std::vector<QorNepVertex*> previous(static_cast<std::size_t>(m));
  for (int k = 0; k < m; ++k) previous[static_cast<std::size_t>(k)] = vertices[k + 1];
  QorListPtrQorNepEdge previousRing = iChain;
  std::vector<QorMathPoint> R = P;
  std::vector<QorNepVertex*> ring(static_cast<std::size_t>(m));
  std::vector<QorNepEdge*> rails(static_cast<std::size_t>(m));
  QorListPtrQorNepEdge ringEdges;
  // The distinct vertices of a ring: the last is the first on a closed chain.
  const int distinct = closed ? m - 1 : m;
  for (int sector = 1; sector <= nbSectors; ++sector) {
    for (int k = 0; k < distinct; ++k) {
      QorMathPoint& point = R[static_cast<std::size_t>(k)];
      point += step[static_cast<std::size_t>(k)];
      diag = CreatePoint(point, ring[static_cast<std::size_t>(k)]);
      if (diag != QorNepDiag::Success) return diag;
    }
    if (closed) ring[static_cast<std::size_t>(m - 1)] = ring[0];
    for (int k = 0; k < distinct; ++k) {
      diag = CreateNewEdge(previous[static_cast<std::size_t>(k)], ring[static_cast<std::size_t>(k)],
                           rails[static_cast<std::size_t>(k)]);
      if (diag != QorNepDiag::Success) return diag;
    }
    if (closed) rails[static_cast<std::size_t>(m - 1)] = rails[0];
    ringEdges.RemoveAll();
    for (int k = 0; k < n; ++k) {
      QorNepEdge* edge = nullptr;
      diag = CreateNewEdge(ring[static_cast<std::size_t>(k)], ring[static_cast<std::size_t>(k + 1)], edge);
      if (diag != QorNepDiag::Success) return diag;
      ringEdges.Append(edge);
    }
    for (int k = 0; k < n; ++k) {
      QorListPtrQorNepEdge loop;
      loop.Append(previousRing[k + 1]);
      loop.Append(rails[static_cast<std::size_t>(k)]);
      loop.Append(ringEdges[k + 1]);
      loop.Append(rails[static_cast<std::size_t>(k + 1)]);
      if (reverseLoops) ReverseLoop(loop);
      diag = CreateChainFace(loop);
      if (diag != QorNepDiag::Success) return diag;
    }
    // Each rail takes the crease weight of its base vertex.
    for (int k = 0; k < distinct; ++k) {
      QorNepVertex* base = previous[static_cast<std::size_t>(k)];
      if (!base) continue;
      QorListPtrQorNepEdge rail;
      rail.Append(rails[static_cast<std::size_t>(k)]);
      InheritWeight(base, rail, parameter._AutoWeight);
    }
    previous = ring;
    previousRing = ringEdges;
  }

  return WeightChainEdges(iParameter, iChain);
}
