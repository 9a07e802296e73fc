// Where the new vertices around a split vertex go, and their normals. These
// read the mesh and write nothing into it.
#include "editing/bevel/QorTavBevelEdgesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorTolerance.h"
#include "editing/bevel/QorTavBevelTrace.h"

#include <cmath>
#include <limits>

namespace {

// Directions this close to the edge's cross-section plane meet no end plane.
const double kAlongEdgeThreshold = 0.001;
// Below this the ray is parallel to the edge and meets no cylinder.
const double kAcrossEdgeThreshold = 1e-6;
// A sum of normals shorter than this is left as it is.
const double kShortNormal = 0.001;
// Below this sine of the half angle two edges run the same way.
const double kFlatHalfAngleSine = 1e-9;
// Below this length the sum of two unit vectors along the edges gives no
// direction: they run opposite ways.
const double kOppositeSum = 1e-9;

// The positive roots of A t^2 + B t + C, smaller first; a negative
// discriminant counts as 0.
void PositiveRoots(double iA, double iB, double iC, double& oFirst, double& oSecond) {
  double delta = iB * iB - 4.0 * iA * iC;
  if (!(delta > 0.0)) delta = 0.0;
  const double root = std::sqrt(delta);
  oFirst = (-iB - root) / (2.0 * iA);
  oSecond = (root - iB) / (2.0 * iA);
}

// The smallest positive root, or -1 when none.
double SmallestPositiveRoot(double iA, double iB, double iC) {
  double first = 0.0, second = 0.0;
  PositiveRoots(iA, iB, iC, first, second);
  if (first > 0.0) return first;
  if (second > 0.0) return second;
  return -1.0;
}

}  // namespace

QorNepDiag QorTavBevelEdgesOperatorImpl::MoveVertexFromEdge(QorNepVertex* iVertex, QorNepEdge* iBevelledEdge,
                                                            const QorMathVector& iDirection, double iDistance,
                                                            double& oLength, unsigned char iExtendedEnds) {
  if (!iVertex || !iBevelledEdge) return QorNepDiag::NullInputCell;
  QorNepVertex* start = nullptr;
  QorNepVertex* end = nullptr;
  iBevelledEdge->GetVertices(start, end);
  if (!start || !end) return QorNepDiag::NullVertex;
  const double* s = start->GetCoordinates();
  const double* e = end->GetCoordinates();
  const double* v = iVertex->GetCoordinates();
  if (!s || !e || !v) return QorNepDiag::NullObject;
  const double nullLength = QorGetDefaultTolerance().GetNullLength();

  // The frame of the edge: u along it, p and q across it.
  QorMathVector u(e[0] - s[0], e[1] - s[1], e[2] - s[2]);
  const double length = u.Norm();
  if (!(length > nullLength)) return QorNepDiag::DegenerateGeometry;
  u *= 1.0 / length;
  QorMathVector p;
  if (std::fabs(u.X()) < 0.01)
    p.SetCoord(0.0, -u.Z(), u.Y());
  else if (std::fabs(u.Y()) < 0.01)
    p.SetCoord(-u.Z(), 0.0, u.X());
  else
    p.SetCoord(-u.Y(), u.X(), 0.0);
  if (p.Norm() > nullLength) p *= 1.0 / p.Norm();
  const QorMathVector q = u.Cross(p);

  const QorMathVector r(v[0] - s[0], v[1] - s[1], v[2] - s[2]);
  const double a = r.Dot(p), b = r.Dot(q), c = r.Dot(u);
  QorMathVector dir = iDirection;
  if (dir.Norm() > nullLength) dir *= 1.0 / dir.Norm();
  const double dp = dir.Dot(p), dq = dir.Dot(q), du = dir.Dot(u);
  const double d = iDistance;

  // Where the direction meets the plane across the edge at its end (or d
  // beyond it, with extended ends).
  double t = std::numeric_limits<double>::max();
  if (std::fabs(du) > kAlongEdgeThreshold) {
    const double target = du <= 0.0 ? (iExtendedEnds ? -d : 0.0) : (iExtendedEnds ? length + d : length);
    t = (target - c) / du;
  }
  // The cylinder of radius d about the edge's line.
  const double across = dp * dp + dq * dq;
  if (across > kAcrossEdgeThreshold) {
    double first = 0.0, second = 0.0;
    PositiveRoots(across, 2.0 * (a * dp + b * dq), a * a + b * b - d * d, first, second);
    if (first > 0.0 && first < t) t = first;
    if (second > 0.0 && second < t) t = second;
  }
  if (t == std::numeric_limits<double>::max()) return QorNepDiag::DegenerateGeometry;
  oLength = t;

  // Without extended ends the capsule ends in spheres about the edge's ends:
  // from a point still inside one, go on to where the ray leaves it.
  if (!iExtendedEnds) {
    const double a2 = a + t * dp, b2 = b + t * dq, c2 = c + t * du;
    const double sphere = du * du + across;
    double extra = -1.0;
    if (a2 * a2 + b2 * b2 + c2 * c2 <= d * d)
      extra = SmallestPositiveRoot(sphere, 2.0 * (a2 * dp + b2 * dq + c2 * du), a2 * a2 + b2 * b2 + c2 * c2 - d * d);
    const double c3 = c2 - length;
    if (a2 * a2 + b2 * b2 + c3 * c3 <= d * d) {
      const double atEnd =
          SmallestPositiveRoot(sphere, 2.0 * (a2 * dp + b2 * dq + c3 * du), a2 * a2 + b2 * b2 + c3 * c3 - d * d);
      if (atEnd > 0.0 && (extra <= 0.0 || atEnd < extra)) extra = atEnd;
    }
    if (extra > 0.0) oLength += extra;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavBevelEdgesOperatorImpl::ComputeBisectorPosition(QorNepVertex* iVertex, QorNepEdge* iEdge1,
                                                                 QorNepEdge* iEdge2, double iDistance,
                                                                 double oPoint[3]) {
  if (!iVertex || !iEdge1 || !iEdge2 || !oPoint) return QorNepDiag::NullInputCell;
  const QorNepVertex* w1 = iEdge1->GetOtherVertex(iVertex);
  const QorNepVertex* w2 = iEdge2->GetOtherVertex(iVertex);
  if (!w1 || !w2) return QorNepDiag::NullVertex;
  const double* p = iVertex->GetCoordinates();
  const double* p1 = w1->GetCoordinates();
  const double* p2 = w2->GetCoordinates();
  if (!p || !p1 || !p2) return QorNepDiag::NullObject;
  QorMathVector a(p1[0] - p[0], p1[1] - p[1], p1[2] - p[2]);
  QorMathVector b(p2[0] - p[0], p2[1] - p[1], p2[2] - p[2]);
  a.Normalize();
  b.Normalize();
  // In the plane of the two edges, at d from both lines.
  const double halfSine = std::sin(0.5 * a.GetAngleTo(b));
  if (!(halfSine > kFlatHalfAngleSine)) return QorNepDiag::DegenerateGeometry;
  QorMathVector bisector = a + b;
  if (bisector.Norm() <= kOppositeSum) {
    // The two edges run on one straight line: their sum gives no side. The
    // face between them does: the offset goes across the line into it.
    const QorNepFace* shared = nullptr;
    for (const QorNepFace* face : {iEdge1->GetFirstFace(), iEdge1->GetSecondFace()})
      if (face && (face == iEdge2->GetFirstFace() || face == iEdge2->GetSecondFace())) shared = face;
    if (!shared) return QorNepDiag::DegenerateGeometry;
    const QorMathPoint centre = CenterFace(const_cast<QorNepFace*>(shared));
    bisector.SetCoord(centre.X() - p[0], centre.Y() - p[1], centre.Z() - p[2]);
    bisector -= a * bisector.Dot(a);
    if (!(bisector.Norm() > kOppositeSum)) return QorNepDiag::DegenerateGeometry;
  }
  bisector.Normalize();
  const double reach = iDistance / halfSine;
  for (int c = 0; c < 3; ++c) oPoint[c] = p[c] + reach * bisector.GetCoord()[c];
  return QorNepDiag::Success;
}

QorNepDiag QorTavBevelEdgesOperatorImpl::ComputeNormalOnFaceVertex(QorNepVertex* iVertex, QorNepFace* iFace,
                                                                   double oNormal[3]) {
  if (!iVertex || !iFace || !oNormal) return QorNepDiag::NullArgument;
  const int n = iFace->GetNbEdges();
  const int k = iFace->GetVertexIndex(iVertex);
  if (n < 3 || k < 1) return QorNepDiag::CellNotFound;
  const QorNepVertex* previous = iFace->GetVertex((n - 2 + k) % n + 1);
  const QorNepVertex* next = iFace->GetVertex(k % n + 1);
  if (!previous || !next) return QorNepDiag::NullVertex;
  const double* p = iVertex->GetCoordinates();
  const double* a = previous->GetCoordinates();
  const double* b = next->GetCoordinates();
  if (!p || !a || !b) return QorNepDiag::NullObject;
  // (P - Pprev) x (Pnext - P): the right-hand normal of the corner.
  const QorMathVector incoming(p[0] - a[0], p[1] - a[1], p[2] - a[2]);
  const QorMathVector outgoing(b[0] - p[0], b[1] - p[1], b[2] - p[2]);
  const QorMathVector normal = incoming.Cross(outgoing);
  for (int c = 0; c < 3; ++c) oNormal[c] = normal.GetCoord()[c];
  return QorNepDiag::Success;
}

QorNepDiag QorTavBevelEdgesOperatorImpl::ComputeVertexNormalInsideSubset(QorNepVertex* iVertex,
                                                                         QorListPtrQorNepFace& iFanFaces,
                                                                         double ioNormal[3]) {
  if (!iVertex || !ioNormal) return QorNepDiag::NullArgument;
  QorListPtrQorNepFace faces;
  iVertex->GetOrderedFacesList(faces);
  for (int i = faces.Size(); i >= 1; --i) {
    QorNepFace* face = faces[i];
    if (!face || !iFanFaces.Locate(face)) continue;
    double corner[3];
    const QorNepDiag diag = ComputeNormalOnFaceVertex(iVertex, face, corner);
    if (diag != QorNepDiag::Success)
      return Fail("QorTavBevelEdgesOperatorImpl::ComputeNormalOnFaceVertex", diag, 4928);
    // A corner whose edges are collinear has no normal: it adds nothing.
    const double length = std::sqrt(corner[0] * corner[0] + corner[1] * corner[1] + corner[2] * corner[2]);
    if (!(length > 0.0)) continue;
    for (int c = 0; c < 3; ++c) ioNormal[c] += corner[c] / length;
  }
  const double length = std::sqrt(ioNormal[0] * ioNormal[0] + ioNormal[1] * ioNormal[1] + ioNormal[2] * ioNormal[2]);
  if (length > kShortNormal)
    for (int c = 0; c < 3; ++c) ioNormal[c] /= length;
  return QorNepDiag::Success;
}
