/*
 * Orders a closed chain of edges into corners, then compares that direction with the faces already
 * on the edges to tell whether a new face must run it reversed. Corner k belongs to edge k, so
 * both steps need the same edge order.
 */
#include "framework/QorTavLoopOrientation.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"

namespace QorTavLoopOrientation {

bool LoopCorners(const std::vector<QorNepEdge*>& iEdges, std::vector<QorNepVertex*>& oCorners) {
  const std::size_t n = iEdges.size();
  if (n == 0) return false;
  for (const QorNepEdge* edge : iEdges)
    if (!edge) return false;
  oCorners.assign(n, nullptr);
  // Each vertex and each edge is met once on a simple loop.
  auto walk = [&](QorNepVertex* iStart) {
    QorNepHashTable seen(static_cast<int>(2 * n + 1));
    QorNepVertex* current = iStart;
    for (std::size_t k = 0; k < n; ++k) {
      // Vertices and edges share one table; a repeat or a failed insertion ends the walk.
      if (seen.Insert(current) != 1 || seen.Insert(iEdges[k]) != 1) return false;
      oCorners[k] = current;
      current = iEdges[k]->GetOtherVertex(current);
      if (!current) return false;
    }
    return current == iStart;
  };
  QorNepEdge* first = iEdges.front();
  QorNepEdge* last = iEdges.back();
  QorNepVertex* firstStart = first->GetStartVertex();
  QorNepVertex* firstEnd = first->GetEndVertex();
  // The first edge may be stored either way round, so its end vertex is tried when its start does
  // not close the chain.
  if (last->GetOtherVertex(firstStart) && walk(firstStart)) return true;
  return last->GetOtherVertex(firstEnd) && walk(firstEnd);
}

QorNepDiag OrientAgainstFaces(const std::vector<QorNepVertex*>& iCorners, const std::vector<QorNepEdge*>& iEdges,
                              bool& oReverse) {
  oReverse = false;
  const std::size_t n = iEdges.size();
  int along = 0, against = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const QorNepEdge* edge = iEdges[k];
    if (!edge) continue;
    const QorNepFace* first = edge->GetFirstFace();
    if (!first) continue;
    if (edge->GetSecondFace()) return QorNepDiag::EdgeNotFree;
    if (edge->GetStartVertex(first) == iCorners[k])
      ++along;
    else
      ++against;
  }
  if (along && against) return QorNepDiag::IncompatibleTopology;
  // Two occupied edges, both run along, give 2 and 0: reverse. Without faces both counts stay 0
  // and the given direction is kept.
  oReverse = along > 0;
  return QorNepDiag::Success;
}

}  // namespace QorTavLoopOrientation
