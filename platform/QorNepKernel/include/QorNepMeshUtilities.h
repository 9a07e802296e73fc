#ifndef QORNEPMESHUTILITIES_H
#define QORNEPMESHUTILITIES_H

#include "QorNepKernelExport.h"
#include "QorNepDiag.h"
#include "QorNepList.h"

class QorNepMesh;

// Small questions about chains of edges, and the removal of every detail.
// They write no trace: callers trace the diagnostics they get.
//
// A chain is a list of distinct edges of one mesh in which each edge shares
// a vertex with the next, without passing a vertex twice; it is closed when
// its last edge comes back to the vertex where the first one starts. The
// chain starts at the end of the first edge that the second edge does not
// touch (a single edge starts at its own start vertex; two parallel edges
// forming a closed chain start at the first one's own start vertex). Edges
// may be run either way.
//
// Chain refusals:
//   16 InvalidListSize       an empty list;
//   53 NullEdge              a null entry;
//   17 CellOfOtherMesh       a removed edge, or edges of two meshes;
//   34 SameCellTwice         an edge listed twice;
//   18 IncompatibleTopology  consecutive edges without a common vertex, or a
//                            vertex passed twice (other than the closing one).
class QORNEPKERNEL_API QorNepMeshUtilities {
public:
  QorNepMeshUtilities() = delete;

  // The vertex the two edges share; null when they share none, when either
  // is null or when both are the same edge. Parallel edges (sharing both
  // ends) give the first edge's own start vertex.
  static QorNepVertex* GetCommonVertexOfTwoEdges(const QorNepEdge* iEdge1, const QorNepEdge* iEdge2);

  // Replaces the content of oVertices with the chain's vertices in chain
  // order: n + 1 vertices for an open chain of n edges, n for a closed one.
  // On a refusal (see above) oVertices is left empty.
  static QorNepDiag GetVerticesListFromEdgesList(const QorListPtrQorNepEdge& iEdges, QorListPtrQorNepVertex& oVertices);

  // The two ends of the chain: oFirst on the first edge, oLast on the last
  // edge (for a single edge its own start and end). A closed chain has no
  // ends: both are then the vertex where the chain starts and closes. On a
  // refusal (see above) both are null.
  static QorNepDiag GetExtremityVerticesFromEdgesList(const QorListPtrQorNepEdge& iEdges, QorNepVertex*& oFirst,
                                                      QorNepVertex*& oLast);

  // Removes every detail of every vertex, edge and face at every level. The
  // mode is accepted for compatibility and has no effect. 0, or 2
  // (NullInputMesh) for a null mesh.
  static QorNepDiag RemoveAllDetailsOnMesh(QorNepMesh* iMesh, int iMode);
};

#endif
