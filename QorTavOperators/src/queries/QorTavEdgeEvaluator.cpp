/*
 * Prices mesh edges for the shortest-path search: one per edge, the distance between its ends, or
 * one for edges of a wanted kind and a huge cost for the rest.
 */
#include "QorTavEdgeEvaluator.h"

#include "QorMathPoint.h"

#include "QorNepEdge.h"
#include "QorNepVertex.h"

#include <cmath>
#include <limits>

namespace {

// Finite, so it ranks an edge last without forbidding it: the Dijkstra run still takes such an
// edge to a vertex that has no predecessor yet.
const double kUnusable = std::numeric_limits<double>::max();

}  // namespace

QorTavEdgeEvaluator::~QorTavEdgeEvaluator() = default;

double QorTavEdgeEvaluator::Eval(QorNepEdge*, const QorNepVertex*) { return 1.0; }

double QorTavEdgeLengthEvaluator::Eval(QorNepEdge* iEdge, const QorNepVertex*) {
  if (!iEdge) return kUnusable;
  QorNepVertex* start = nullptr;
  QorNepVertex* end = nullptr;
  iEdge->GetVertices(start, end);
  if (!start || !end) return kUnusable;
  double a[3], b[3];
  start->CopyCoordinates(a);
  end->CopyCoordinates(b);
  return QorMathPoint(a).DistanceTo(QorMathPoint(b));
}

double QorTavSharpEdgeCounterEvaluator::Eval(QorNepEdge* iEdge, const QorNepVertex*) {
  if (iEdge && iEdge->GetSecondFace() && iEdge->GetSharpness() > 0 && iEdge->GetSmoothing() == 0) return 1.0;
  return kUnusable;
}

double QorTavBoundaryEdgeCounterEvaluator::Eval(QorNepEdge* iEdge, const QorNepVertex*) {
  if (iEdge && !iEdge->GetSecondFace()) return 1.0;
  return kUnusable;
}
