#ifndef QORTAVEDGEEVALUATOR_H
#define QORTAVEDGEEVALUATOR_H

#include "QorTavOperatorsExport.h"

class QorNepEdge;
class QorNepVertex;

// The cost of crossing an edge, for the shortest-path query. A host may
// derive its own. The query owns none of them: the caller keeps the
// evaluator alive while the query uses it. The largest double marks an edge
// not to be used, but the query adds it like any other cost, so a path
// through such an edge comes out with a cost of that order or infinite.
//
// The base evaluator counts edges: every edge costs 1. The vertex argument
// (the end the edge is crossed from) is ignored by the library's four.
class QORTAVOPERATORS_API QorTavEdgeEvaluator {
public:
  virtual ~QorTavEdgeEvaluator();
  virtual double Eval(QorNepEdge* iEdge, const QorNepVertex* iFrom);
};

// The distance between the edge's two vertices; the largest double for a
// null edge or a missing vertex.
class QORTAVOPERATORS_API QorTavEdgeLengthEvaluator : public QorTavEdgeEvaluator {
public:
  double Eval(QorNepEdge* iEdge, const QorNepVertex* iFrom) override;
};

// 1 for a sharp inner edge (two faces, sharpness above 0, smoothing flag
// 0), the largest double otherwise.
class QORTAVOPERATORS_API QorTavSharpEdgeCounterEvaluator : public QorTavEdgeEvaluator {
public:
  double Eval(QorNepEdge* iEdge, const QorNepVertex* iFrom) override;
};

// 1 for a border edge (no second face), the largest double otherwise.
class QORTAVOPERATORS_API QorTavBoundaryEdgeCounterEvaluator : public QorTavEdgeEvaluator {
public:
  double Eval(QorNepEdge* iEdge, const QorNepVertex* iFrom) override;
};

#endif
