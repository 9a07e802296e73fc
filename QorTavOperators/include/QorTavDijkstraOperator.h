#ifndef QORTAVDIJKSTRAOPERATOR_H
#define QORTAVDIJKSTRAOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepMesh;
class QorNepVertex;
class QorTavEdgeEvaluator;
class QorTavDijkstraOperatorInterface;

// Shortest paths between vertices of a mesh along its edges (Dijkstra's
// algorithm), the cost of each edge given by an edge evaluator. Run from a
// source, optionally toward a target, then ask for the path to one or
// several targets. The mesh is only read; neither the mesh nor the
// evaluator is owned or reference counted.
//
// Without a target, every vertex reachable from the source gets its
// shortest cost. With a target, the run stops once the target is settled;
// costs of other vertices may then be larger than their shortest ones.
// Costs are expected to be non-negative.
class QORTAVOPERATORS_API QorTavDijkstraOperator {
public:
  QorTavDijkstraOperator(QorNepMesh* iMesh, QorTavEdgeEvaluator* iEvaluator);
  virtual ~QorTavDijkstraOperator();
  QorTavDijkstraOperator(const QorTavDijkstraOperator&) = delete;
  QorTavDijkstraOperator& operator=(const QorTavDijkstraOperator&) = delete;

  // 0 on success (source equal to target included). 5 for a null source; 17
  // for a source or target of another mesh or removed from it; 51 without a
  // mesh; 50 without an evaluator or when memory runs short; 61 when the
  // mesh or a vertex hands out no list; 53 for a null edge around a vertex;
  // 54 for an edge without its other vertex; 49 when the target, or without
  // a target some vertex, cannot be reached (traced to nepout). 72 when the
  // query could not be made. A failure of the first run's set-up is stored
  // and answered by every later call.
  QorNepDiag Run(QorNepVertex* iSource, const QorNepVertex* iTarget);
  // The path from the target back to the source of the last run (target
  // first), and its cost. 5 for a null target; 50 before any run or for a
  // null vertex list; 54 for a target never reached (or of another mesh);
  // 53 when a path edge is missing.
  QorNepDiag GetShortestPathTo(QorNepVertex* iTarget, QorListPtrQorNepVertex* oVertices, double& oCost);
  // The same with the path's edges (oEdges[k] joins oVertices[k] and
  // oVertices[k+1]); oEdges and oCost may be null.
  QorNepDiag GetShortestPathTo(QorNepVertex* iTarget, QorListPtrQorNepVertex* oVertices, QorListPtrQorNepEdge* oEdges,
                               double* oCost);

private:
  QorTavDijkstraOperatorInterface* _Impl;
};

#endif
