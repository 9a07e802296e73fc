// The values derived from the input edges when the caller left them unset:
// the advanced mode's length, draft direction and angle, and the direction
// search behind the standard mode's default fixed vector.
#include "QorTavEdgeChains.h"

#include "QorMath3x3Matrix.h"
#include "QorMathConstants.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorWekOutput.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace QorTavInternal {

namespace {

const double kInitialLength = 10.0;

QorMathPoint PointOf(const QorNepVertex* iVertex) {
  double x = 0.0, y = 0.0, z = 0.0;
  iVertex->GetCoordinatesXYZ(&x, &y, &z);
  return QorMathPoint(x, y, z);
}

QorMathVector Unit(QorMathVector iVector) {
  iVector.Normalize();
  return iVector;
}

void Assign(const QorMathVector& iVector, double oXyz[3]) {
  oXyz[0] = iVector.X();
  oXyz[1] = iVector.Y();
  oXyz[2] = iVector.Z();
}

// 10 raised to |iExponent| by repeated squaring, inverted for a negative
// exponent.
double PowerOfTen(int iExponent) {
  unsigned int e = iExponent < 0 ? 0u - static_cast<unsigned int>(iExponent) : static_cast<unsigned int>(iExponent);
  double result = 1.0;
  double square = 10.0;
  while (e) {
    if (e & 1u) result *= square;
    square *= square;
    e >>= 1;
  }
  return iExponent < 0 ? 1.0 / result : result;
}

// The mean edge length rounded to one significant digit (0.37 gives 0.4,
// 9.6 gives 10, 1234 gives 1000), traced. Edges without both vertices count
// in the mean with no length. Kept at 10 when the mean is 0 or cannot be
// rounded (not finite, or beyond the doubles).
void DefaultLength(const QorListPtrQorNepEdge& iEdges, double& oLength) {
  const int n = iEdges.Size();
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const QorNepEdge* edge = iEdges[i];
    if (!edge || !edge->GetStartVertex() || !edge->GetEndVertex()) continue;
    sum += PointOf(edge->GetStartVertex()).DistanceTo(PointOf(edge->GetEndVertex()));
  }
  const double mean = sum / n;
  if (!(mean > 0.0) || !std::isfinite(mean)) return;
  const int exponent = static_cast<int>(std::floor(std::log10(mean)));
  const double power = PowerOfTen(exponent);
  const double scaled = std::floor(mean / power + 0.5);
  if (!std::isfinite(scaled) || !(power > 0.0) || !std::isfinite(power) ||
      scaled > std::numeric_limits<int>::max())
    return;
  const int mantissa = static_cast<int>(scaled);
  oLength = mantissa * power;
  std::ostream& out = QorWekOutput::GetOut();
  out << " Longueur moyenne des aretes = " << mean << "\n";
  out << "exposant =  " << exponent << "\n";
  out << "mantisse =  " << mantissa << "\n";
  out << "Longueur initiale calcul\xE9" "e =  " << oLength << "\n";
}

// The normal of the plane that fits the chains best, each chain centred on
// its own centroid. False, with nothing decided, when the chains cannot be
// split and ordered or a chain has no vertex; oFitted tells whether the
// chains spread in two directions, so that the plane is defined.
bool FittedNormal(const QorListPtrQorNepEdge& iEdges, QorMathVector& oNormal, bool& oFitted) {
  oFitted = false;
  QorListPtrQorNepEdge sets;
  QorRawCollint starts;
  if (SplitConnectedEdges(iEdges, sets, starts) != QorNepDiag::Success) return false;
  double sxx = 0.0, sxy = 0.0, syy = 0.0, sxz = 0.0, syz = 0.0, szz = 0.0;
  for (int s = 1; s <= starts.Size(); ++s) {
    const int first = starts[s];
    const int last = s < starts.Size() ? starts[s + 1] - 1 : sets.Size();
    QorListPtrQorNepEdge set;
    set.Reserve(last - first + 1);
    for (int i = first; i <= last; ++i) set.Append(sets[i]);
    QorListPtrQorNepEdge ordered;
    int closed = 0;
    if (OrdonneEdges(set, ordered, closed, 0.001) != QorNepDiag::Success) return false;

    QorListPtrQorNepVertex vertices;
    QorNepHashTable seen(2 * set.Size());
    for (int i = 1; i <= set.Size(); ++i) {
      QorNepVertex* ends[2] = {set[i]->GetStartVertex(), set[i]->GetEndVertex()};
      if (!ends[0] || !ends[1]) continue;
      for (QorNepVertex* vertex : ends) {
        const int inserted = seen.Insert(vertex);
        if (inserted < 0) return false;
        if (inserted > 0) vertices.Append(vertex);
      }
    }
    if (vertices.Size() == 0) return false;
    double cx = 0.0, cy = 0.0, cz = 0.0;
    for (int i = 1; i <= vertices.Size(); ++i) {
      const QorMathPoint p = PointOf(vertices[i]);
      cx += p.X();
      cy += p.Y();
      cz += p.Z();
    }
    cx /= vertices.Size();
    cy /= vertices.Size();
    cz /= vertices.Size();
    for (int i = 1; i <= vertices.Size(); ++i) {
      const QorMathPoint p = PointOf(vertices[i]);
      const double dx = p.X() - cx, dy = p.Y() - cy, dz = p.Z() - cz;
      sxx += dx * dx;
      sxy += dx * dy;
      syy += dy * dy;
      sxz += dx * dz;
      syz += dy * dz;
      szz += dz * dz;
    }
  }

  const QorMath3x3Matrix spread(sxx, sxy, sxz, sxy, syy, syz, sxz, syz, szz);
  int nbValues = 0;
  double values[3] = {0.0, 0.0, 0.0};
  unsigned char ok[3] = {0, 0, 0};
  QorMathVector vectors[3];
  unsigned char flag = 0;
  spread.EigenVectors(nbValues, values, ok, vectors, flag);
  std::ostream& out = QorWekOutput::GetOut();
  for (int i = 0; i < 3; ++i) {
    out << "Valeur propre OK = " << ok[i] << " L " << (i + 1) << "= " << values[i] << "\n";
    out << "   Vecteur propre associ\xE9 X= " << vectors[i].X() << ", Y= " << vectors[i].Y() << ", Z= " << vectors[i].Z()
        << "\n";
  }
  // The eigenvalues come in increasing order: the first vector is the
  // normal of the best plane, defined when the other two spread.
  const double threshold = NormalisationThreshold();
  if (ok[0] && values[1] > threshold && values[2] > threshold) {
    oNormal = vectors[0];
    oFitted = true;
  }
  return true;
}

// unit(sum unit(C - A)) x unit(sum unit(B - C)) over the edges A -> B with a
// face of centre C: the NormalFace side of the faces along the edges.
QorMathVector DirectionFromFaces(const QorListPtrQorNepEdge& iEdges) {
  QorMathVector towardsCentres, fromCentres;
  for (int i = 1; i <= iEdges.Size(); ++i) {
    const QorNepEdge* edge = iEdges[i];
    if (!edge || !edge->GetStartVertex() || !edge->GetEndVertex() || !edge->GetFirstFace()) continue;
    const QorMathPoint centre = CenterFace(edge->GetFirstFace());
    towardsCentres += Unit(centre - PointOf(edge->GetStartVertex()));
    fromCentres += Unit(PointOf(edge->GetEndVertex()) - centre);
  }
  return Unit(towardsCentres).Cross(Unit(fromCentres));
}

double SignOf(double iValue) { return iValue > 0.0 ? 1.0 : (iValue < 0.0 ? -1.0 : 0.0); }

// Onto the axis it lies within the resolution of; otherwise its components
// within the resolution of 0 become 0 (without normalising again).
QorMathVector Snapped(const QorMathVector& iDirection) {
  const double r = Resolution();
  if (!(r > 0.0)) return iDirection;
  const double x = iDirection.X(), y = iDirection.Y(), z = iDirection.Z();
  if (1.0 - std::fabs(x) <= r) return QorMathVector(SignOf(x), 0.0, 0.0);
  if (1.0 - std::fabs(y) <= r) return QorMathVector(0.0, SignOf(y), 0.0);
  if (1.0 - std::fabs(z) <= r) return QorMathVector(0.0, 0.0, SignOf(z));
  return QorMathVector(std::fabs(x) <= r ? 0.0 : x, std::fabs(y) <= r ? 0.0 : y, std::fabs(z) <= r ? 0.0 : z);
}

void DefaultDraftDirection(const QorListPtrQorNepEdge& iEdges, double oDraft[3]) {
  Assign(Unit(QorMathVector(1.0, 1.0, 1.0)), oDraft);
  QorMathVector draft;
  bool fitted = false;
  if (iEdges.Size() > 1 && !FittedNormal(iEdges, draft, fitted)) return;
  if (!fitted) draft = DirectionFromFaces(iEdges);
  draft.Normalize();
  draft = Snapped(draft);
  // Vertices at infinity give no direction at all rather than one of NaN.
  const double xyz[3] = {draft.X(), draft.Y(), draft.Z()};
  Assign(IsFinite3(xyz) ? draft : QorMathVector(), oDraft);
}

}  // namespace

void ComputeXtrudeDefaults(const QorListPtrQorNepEdge& iEdges, unsigned char iWantDraft, unsigned char iWantAngle,
                           unsigned char iWantLength, double ioDraft[3], double& ioAngle, double& ioLength) {
  if (iWantAngle) ioAngle = 0.0;
  if (iWantLength) ioLength = kInitialLength;
  if (iEdges.Size() == 0) return;
  if (iWantLength) DefaultLength(iEdges, ioLength);
  if (iWantDraft) DefaultDraftDirection(iEdges, ioDraft);
}

QorNepDiag SearchDefaultFixedVector(const QorListPtrQorNepEdge& iEdges, QorMathVector& oVector) {
  oVector = QorMathVector();
  const int n = iEdges.Size();
  if (n == 0) return QorNepDiag::InvalidCount;
  std::vector<QorMathVector> outward, normals;
  try {
    outward.resize(static_cast<std::size_t>(n));
    normals.resize(static_cast<std::size_t>(n));
  } catch (...) {
    return QorNepDiag::NullObject;
  }
  for (int i = 0; i < n; ++i) {
    const QorNepEdge* edge = iEdges[i + 1];
    outward[static_cast<std::size_t>(i)] = edge ? Unit(BorderEdgeVector(edge, 0, nullptr)) : QorMathVector();
    normals[static_cast<std::size_t>(i)] = edge && edge->GetFirstFace() ? Unit(NormalFace(edge->GetFirstFace())) : QorMathVector();
  }

  // Candidates on a 15-degree grid of longitudes (outer loop) and latitudes
  // from the south pole up (inner loop); ties keep the earlier candidate.
  QorMathVector kept;
  bool keptOutward = false;
  double bestOutward = -1.0;
  double bestNormal = -1.0;
  for (int theta = 0; theta <= 360; theta += 15) {
    for (int phi = -90; phi <= 90; phi += 15) {
      const double t = AngleInRadians(theta), p = AngleInRadians(phi);
      const QorMathVector d(std::cos(t) * std::cos(p), std::sin(t) * std::cos(p), std::sin(p));
      int nbOutward = 0, nbNormal = 0;
      double minOutward = std::numeric_limits<double>::max();
      double minNormal = std::numeric_limits<double>::max();
      for (int i = 0; i < n; ++i) {
        const double o = d.Dot(outward[static_cast<std::size_t>(i)]);
        if (o > 0.258) {
          ++nbOutward;
          if (o < minOutward) minOutward = o;
        }
        const double a = std::fabs(d.Dot(normals[static_cast<std::size_t>(i)]));
        if (a > 0.5) {
          ++nbNormal;
          if (a < minNormal) minNormal = a;
        }
        if (nbOutward != i + 1 && nbNormal != i + 1) break;
      }
      if (nbOutward == n && minOutward > bestOutward) {
        kept = d;
        bestOutward = minOutward;
        keptOutward = true;
      } else if (!keptOutward && nbNormal == n && minNormal > 0.5 && minNormal > bestNormal) {
        kept = d;
        bestNormal = minNormal;
      }
    }
  }
  if (kept.SquareNorm() < 0.5) return QorNepDiag::DegenerateGeometry;
  oVector = kept;
  return QorNepDiag::Success;
}

}  // namespace QorTavInternal
