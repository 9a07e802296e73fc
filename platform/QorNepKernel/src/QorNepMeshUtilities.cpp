// Chains of edges and the removal of every detail of a mesh.
#include "QorNepMeshUtilities.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <unordered_set>

namespace {

// Walks the chain, appending its vertices to oVertices (cleared first);
// oClosed tells whether the last edge came back to the first vertex.
QorNepDiag WalkChain(const QorListPtrQorNepEdge& iEdges, QorListPtrQorNepVertex& oVertices, bool& oClosed) {
  oVertices.RemoveAll();
  oClosed = false;
  const int n = iEdges.Size();
  if (n < 1) return QorNepDiag::InvalidListSize;
  const QorNepMesh* mesh = nullptr;
  // Every entry is checked before the walk dereferences any of them. An edge that has no mesh gets
  // the same diagnostic as one from a different mesh than the edges before it.
  for (int k = 1; k <= n; ++k) {
    const QorNepEdge* edge = iEdges[k];
    if (!edge) return QorNepDiag::NullEdge;
    if (!edge->GetMesh() || (mesh && edge->GetMesh() != mesh)) return QorNepDiag::CellOfOtherMesh;
    mesh = edge->GetMesh();
  }
  try {
    std::unordered_set<const QorNepEdge*> edgesSeen;
    edgesSeen.reserve(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k)
      if (!edgesSeen.insert(iEdges[k]).second) return QorNepDiag::SameCellTwice;

    const QorNepEdge* first = iEdges[1];
    QorNepVertex* start = first->GetStartVertex();
    // The walk must start at the end of the first edge that the second does not touch. With edges
    // B-A then B-C, the shared vertex is B, the first edge's start, so the walk begins at A and
    // gives A, B, C. When both ends are shared, the two edges join the same vertices and the first
    // edge's start is kept. A single edge also runs from its own start.
    if (n >= 2) {
      const QorNepEdge* second = iEdges[2];
      const bool startShared = second->GetOtherVertex(first->GetStartVertex()) != nullptr;
      const bool endShared = second->GetOtherVertex(first->GetEndVertex()) != nullptr;
      if (!startShared && !endShared) return QorNepDiag::IncompatibleTopology;
      if (startShared && !endShared) start = first->GetEndVertex();
    }

    std::unordered_set<const QorNepVertex*> verticesSeen;
    verticesSeen.reserve(static_cast<std::size_t>(n) + 1);
    // An open chain of n edges has n + 1 vertices, the most this list can hold.
    oVertices.Reserve(n + 1);
    verticesSeen.insert(start);
    oVertices.Append(start);
    QorNepVertex* current = start;
    for (int k = 1; k <= n; ++k) {
      QorNepVertex* next = iEdges[k]->GetOtherVertex(current);
      if (!next) {
        oVertices.RemoveAll();
        return QorNepDiag::IncompatibleTopology;
      }
      // Closure counts only on the last edge, and the first vertex is not repeated: A-B, B-C, C-A
      // gives A, B, C. Coming back to the start earlier fails the test below, since the start is
      // already in the set.
      if (k == n && next == start) {
        oClosed = true;
        break;
      }
      if (!verticesSeen.insert(next).second) {
        oVertices.RemoveAll();
        return QorNepDiag::IncompatibleTopology;
      }
      oVertices.Append(next);
      current = next;
    }
  } catch (...) {
    // Memory ran out in the sets or the list: the partial chain is dropped, so a failed walk
    // leaves an empty list.
    oVertices.RemoveAll();
    return QorNepDiag::NullObject;
  }
  return QorNepDiag::Success;
}

}  // namespace

// The first edge's start is tried before its end, so two edges joining the same two vertices give
// that start.
QorNepVertex* QorNepMeshUtilities::GetCommonVertexOfTwoEdges(const QorNepEdge* iEdge1, const QorNepEdge* iEdge2) {
  if (!iEdge1 || !iEdge2 || iEdge1 == iEdge2) return nullptr;
  QorNepVertex* start = iEdge1->GetStartVertex();
  if (iEdge2->GetOtherVertex(start)) return start;
  QorNepVertex* end = iEdge1->GetEndVertex();
  if (iEdge2->GetOtherVertex(end)) return end;
  return nullptr;
}

QorNepDiag QorNepMeshUtilities::GetVerticesListFromEdgesList(const QorListPtrQorNepEdge& iEdges,
                                                              QorListPtrQorNepVertex& oVertices) {
  bool closed = false;
  return WalkChain(iEdges, oVertices, closed);
}

QorNepDiag QorNepMeshUtilities::GetExtremityVerticesFromEdgesList(const QorListPtrQorNepEdge& iEdges,
                                                                   QorNepVertex*& oFirst, QorNepVertex*& oLast) {
  // Both outputs stay null when the walk fails. On a closed chain both become the vertex where the
  // walk began.
  oFirst = oLast = nullptr;
  QorListPtrQorNepVertex vertices;
  bool closed = false;
  const QorNepDiag diag = WalkChain(iEdges, vertices, closed);
  if (diag != QorNepDiag::Success) return diag;
  oFirst = vertices[1];
  oLast = closed ? oFirst : vertices[vertices.Size()];
  return QorNepDiag::Success;
}

QorNepDiag QorNepMeshUtilities::RemoveAllDetailsOnMesh(QorNepMesh* iMesh, int /*iMode*/) {
  if (!iMesh) return QorNepDiag::NullInputMesh;
  // Finest level first, so that each cell's finest level keeps falling and
  // every level that holds details is reached.
  const QorListPtrQorNepVertex* vertices = iMesh->GetVertices();
  // The lists count from 1 and may hold null entries where cells were removed since the last
  // Update, hence the test on each entry.
  for (int i = 1; vertices && i <= vertices->Size(); ++i)
    if (QorNepVertex* vertex = (*vertices)[i])
      for (int level = vertex->GetFinestLOD(); level >= 1; --level) vertex->RemoveLOD(level);
  const QorListPtrQorNepEdge* edges = iMesh->GetEdges();
  for (int i = 1; edges && i <= edges->Size(); ++i)
    if (QorNepEdge* edge = (*edges)[i])
      for (int level = edge->GetFinestLOD(); level >= 1; --level) edge->RemoveLOD(level);
  const QorListPtrQorNepFace* faces = iMesh->GetFaces();
  for (int i = 1; faces && i <= faces->Size(); ++i)
    if (QorNepFace* face = (*faces)[i])
      for (int level = face->GetFinestLOD(); level >= 1; --level) face->RemoveLOD(level);
  return QorNepDiag::Success;
}
