// The fill-basic operator's classification of two to four free edges: fill,
// merge or refuse, decided pair by pair.
#include "joining/fillbasic/QorTavFillBasicOperatorRv5.h"

#include "QorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"

#include <cmath>
#include <utility>

namespace {

// Thresholds on cosines between unit directions.
const double kFoldedOpposite = -0.9;     // the two edges point back at each other
const double kFoldedAlong = 0.9945;      // about 6 degrees: the far ends lie on one side
const double kStraightOn = 0.99;         // about 8 degrees: the edges continue each other
const double kParallelFaces = 0.9;       // the two faces nearly parallel
const double kAlongLine = 0.9;           // a chord along both edges' line
const double kAcrossPlane = 0.1;         // a chord in both faces' plane
const double kSameWay = 0.9;             // disjoint edges pointing the same way

// The case numbers of a pair.
const int kDisjoint = -1;
const int kCommonVertex = 0;
const int kStraight = 1;
const int kFoldsOverFace = 2;
const int kLeavesFace = 3;
const int kNotChained = 4;
const int kSameFace = 5;
const int kFolded = 10;
const int kNullEdge = 101;
const int kFirstIncomplete = 102;
const int kSecondWithoutFace = 103;

QorMathVector Unit(QorMathVector iVector) {
  iVector.Normalize();
  return iVector;
}

QorMathPoint PointOf(const QorNepVertex* iVertex) { return QorMathPoint(iVertex->GetCoordinates()); }

QorNepDiag DiagnosticOfCase(int iCase) {
  switch (iCase) {
    case kDisjoint:
    case kCommonVertex:
      return QorNepDiag::Success;
    case kStraight:
    case kFoldsOverFace:
    case kLeavesFace:
      return QorNepDiag::UnexpectedConfiguration;
    case kNotChained:
      return QorNepDiag::NoFaceCreated;
    case kSameFace:
    case kFolded:
      return QorNepDiag::CellsToMerge;
    default:
      return QorNepDiag::NullObject;
  }
}

}  // namespace

// With the edge from A to B along its first face and C that face's centre,
// (C - A) x (B - C) is the normal of the triangle A, C, B, which turns the
// other way from the face; crossed with the edge's direction it points out
// of the face, away from C.
QorMathVector QorTavFillBasicOperatorRv5::ComputeEdgeInwardDirection(QorNepEdge* iEdge) {
  if (!iEdge) return QorMathVector();
  const QorNepVertex* start = iEdge->GetStartVertex();
  const QorNepVertex* end = iEdge->GetEndVertex();
  QorNepFace* face = iEdge->GetFirstFace();
  if (!start || !end || !face || !start->GetCoordinates() || !end->GetCoordinates()) return QorMathVector();
  const QorMathPoint a = PointOf(start);
  const QorMathPoint b = PointOf(end);
  const QorMathPoint c = CenterFace(face);
  const QorMathVector normal = Unit(Unit(c - a).Cross(Unit(b - c)));
  const QorMathVector along = b - a;
  return Unit(normal.Cross(Unit(along))) * along.Norm();
}

int QorTavFillBasicOperatorRv5::ClassifyEdgePair(QorNepEdge* iFirst, QorNepEdge* iSecond) {
  if (!iFirst || !iSecond) return kNullEdge;
  const QorNepVertex* a = iFirst->GetStartVertex();
  const QorNepVertex* b = iFirst->GetEndVertex();
  const QorNepVertex* c = iSecond->GetStartVertex();
  const QorNepVertex* d = iSecond->GetEndVertex();
  if (!a || !b || !c || !d || !a->GetCoordinates() || !b->GetCoordinates() || !c->GetCoordinates() ||
      !d->GetCoordinates())
    return kFirstIncomplete;
  // Edges with a common vertex S end up as P -> S and S -> Q: b = c = S.
  if (a == c || a == d) std::swap(a, b);
  if (b == d) std::swap(c, d);
  const bool common = b == c;

  const QorMathPoint pa = PointOf(a), pb = PointOf(b), pc = PointOf(c), pd = PointOf(d);
  if (common) {
    const QorMathVector u = Unit(pb - pa);
    const QorMathVector v = Unit(pd - pb);
    const bool qOnS = (pb - pd).SquareNorm() == 0.0;
    if (u.Dot(v) < kFoldedOpposite && (qOnS || Unit(pb - pd).Dot(u) > kFoldedAlong)) return kFolded;
  }

  const QorNepFace* firstFace = iFirst->GetFirstFace();
  const QorNepFace* secondFace = iSecond->GetFirstFace();
  if (!firstFace) return kFirstIncomplete;
  if (!secondFace) return kSecondWithoutFace;
  const QorMathVector n1 = Unit(ComputeEdgeInwardDirection(iFirst));
  const QorMathVector n2 = Unit(ComputeEdgeInwardDirection(iSecond));
  const QorMathVector d1 = Unit(pb - pa);
  const QorMathVector d2 = Unit(pd - pc);
  // The faces' normals as the edges see them.
  const QorMathVector t1 = Unit(d1.Cross(n1));
  const QorMathVector t2 = Unit(d2.Cross(n2));

  int result = kDisjoint;
  if (common) {
    const QorMathVector q = Unit(pd - pa);
    if (d1.Dot(d2) > kStraightOn)
      result = kStraight;
    else if (t1.Dot(t2) > kParallelFaces && (q.Dot(n1) < 0.0 || q.Dot(n2) > 0.0))
      result = kFoldsOverFace;
    else
      result = kCommonVertex;
  } else {
    const QorMathPoint m1(0.5 * (pa.X() + pb.X()), 0.5 * (pa.Y() + pb.Y()), 0.5 * (pa.Z() + pb.Z()));
    const QorMathPoint m2(0.5 * (pc.X() + pd.X()), 0.5 * (pc.Y() + pd.Y()), 0.5 * (pc.Z() + pd.Z()));
    const QorMathVector m = Unit(m2 - m1);
    if (std::abs(m.Dot(d1)) > kAlongLine && std::abs(m.Dot(d2)) > kAlongLine)
      result = kStraight;
    else if (std::abs(t1.Dot(t2)) > kParallelFaces && std::abs(m.Dot(t1)) < kAcrossPlane &&
             std::abs(m.Dot(t2)) < kAcrossPlane && (m.Dot(n1) < 0.0 || m.Dot(n2) > 0.0))
      result = kLeavesFace;
    else if (d1.Dot(d2) > kSameWay)
      result = kLeavesFace;
  }
  if ((result == kCommonVertex || result == kDisjoint) && firstFace == secondFace) result = kSameFace;
  return result;
}

int QorTavFillBasicOperatorRv5::ClassifyEdgeTriple(QorNepEdge* iE1, QorNepEdge* iE2, QorNepEdge* iE3) {
  const int a = ClassifyEdgePair(iE1, iE2);
  if (a < 0) return kNotChained;
  if (a >= kFoldsOverFace) return a;
  const int b = ClassifyEdgePair(iE2, iE3);
  if (b < 0) return kNotChained;
  if (b >= kFoldsOverFace) return b;
  return a == kStraight && b == kStraight ? kStraight : kCommonVertex;
}

// A single straight or folding pair among four is passed over: the quad can
// still close properly; a second one cannot.
int QorTavFillBasicOperatorRv5::ClassifyEdgeQuadruple(QorNepEdge* iE1, QorNepEdge* iE2, QorNepEdge* iE3,
                                                      QorNepEdge* iE4) {
  QorNepEdge* const edges[5] = {iE1, iE2, iE3, iE4, iE1};
  int straight = 0, folding = 0;
  for (int k = 0; k < 4; ++k) {
    const int pair = ClassifyEdgePair(edges[k], edges[k + 1]);
    if (pair < 0) return kNotChained;
    if (pair > kLeavesFace) return pair;
    if (pair == kStraight && ++straight == 2) return kStraight;
    if (pair == kFoldsOverFace && ++folding == 2) return kFoldsOverFace;
  }
  return kCommonVertex;
}

QorNepDiag QorTavFillBasicOperatorRv5::CheckFillConfiguration(const QorListPtrQorNepEdge& iEdges) {
  switch (iEdges.Size()) {
    case 1:
      return DiagnosticOfCase(kCommonVertex);
    case 2:
      return DiagnosticOfCase(ClassifyEdgePair(iEdges[1], iEdges[2]));
    case 3:
      return DiagnosticOfCase(ClassifyEdgeTriple(iEdges[1], iEdges[2], iEdges[3]));
    case 4:
      return DiagnosticOfCase(ClassifyEdgeQuadruple(iEdges[1], iEdges[2], iEdges[3], iEdges[4]));
    default:
      return QorNepDiag::NullObject;
  }
}
