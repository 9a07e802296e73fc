#include "QorTavEdgesPathOperator.h"

#include "QorTavSharpEdgesPathOperator.h"

#include "QorNepEdge.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutput.h"
#include "framework/QorTavNoThrow.h"

#include <vector>

namespace {

// Reads the path back from the end through the edges each vertex was
// reached by (an edge found again by its vertices' tags could be another
// edge between the same two vertices); an edge with the smoothing flag stops
// it. Both lists come out from start to end.
QorNepDiag DecodePath(const QorNepMesh* iMesh, const QorNepVertex* iStart, const QorNepVertex* iEnd,
                      const QorNepHashTableWithAssoc& iPredecessors, QorListPtrQorNepEdge& oEdges,
                      QorListPtrQorNepVertex& oVertices) {
  oEdges.RemoveAll();
  oVertices.RemoveAll();
  if (!iStart || !iEnd) return QorNepDiag::NullInputVertex;
  if (!iMesh) return QorNepDiag::NoMesh;
  std::vector<QorNepEdge*> backwards;
  const QorNepVertex* current = iEnd;
  // A vertex is always recorded after its predecessor, so the chain reaches
  // the start within as many steps as the table holds.
  for (int steps = 0; current != iStart; ++steps) {
    void* reachedBy = nullptr;
    if (steps > iPredecessors.GetNbElements() ||
        !iPredecessors.GetAssoc(const_cast<QorNepVertex*>(current), reachedBy) || !reachedBy)
      return QorNepDiag::NullObject;
    QorNepEdge* edge = static_cast<QorNepEdge*>(reachedBy);
    const QorNepVertex* previous = edge->GetOtherVertex(current);
    if (!previous) return QorNepDiag::NullEdge;
    if (edge->GetSmoothing()) {
      QorWekOutput::GetOut() << "@@@@ Erreur l'edge n'est pas sharp\n";
      return QorNepDiag::Failed;
    }
    backwards.push_back(edge);
    current = previous;
  }
  const QorNepVertex* at = iStart;
  oVertices.Append(const_cast<QorNepVertex*>(at));
  for (auto it = backwards.rbegin(); it != backwards.rend(); ++it) {
    oEdges.Append(*it);
    at = (*it)->GetOtherVertex(at);
    oVertices.Append(const_cast<QorNepVertex*>(at));
  }
  return QorNepDiag::Success;
}

}  // namespace

QorTavEdgesPathOperator::QorTavEdgesPathOperator(const QorNepMesh* iMesh, const QorNepVertex* iStart,
                                                 const QorNepVertex* iEnd)
    : _Diag(QorNepDiag::Success), _Mesh(iMesh), _StartVertex(iStart), _EndVertex(iEnd) {}

QorTavEdgesPathOperator::~QorTavEdgesPathOperator() {
  _Mesh = nullptr;
  _StartVertex = nullptr;
  _EndVertex = nullptr;
}

QorNepDiag QorTavEdgesPathOperator::Run(Filter iFilter) {
  _EdgesPath.RemoveAll();
  _VerticesPath.RemoveAll();
  if (_Diag != QorNepDiag::Success) return _Diag;
  _Diag = QorTavNoThrow([&] { return Search(iFilter); });
  if (_Diag != QorNepDiag::Success) {
    // Nothing half-made is handed out.
    _EdgesPath.RemoveAll();
    _VerticesPath.RemoveAll();
  }
  return _Diag;
}

// Breadth first, layer by layer: the table records each vertex reached with
// the vertex it was reached from, in the order reached, and a layer is the
// range of entries the previous layer added. The start itself is not
// recorded, so the first layer alone decides which of its edges are taken.
QorNepDiag QorTavEdgesPathOperator::Search(const Filter& iFilter) {
  if (!_StartVertex) return QorNepDiag::NullVertex;
  if (!_EndVertex) return QorNepDiag::NullInputVertex;
  if (!_Mesh) return QorNepDiag::NoMesh;
  if (_StartVertex->GetMesh() != _Mesh || _EndVertex->GetMesh() != _Mesh) return QorNepDiag::CellOfOtherMesh;
  if (iFilter.IsEmpty()) return QorNepDiag::NullArgument;
  if (_StartVertex == _EndVertex) return QorNepDiag::Success;

  // Each vertex reached, with the edge it was reached by.
  QorNepHashTableWithAssoc predecessors;
  auto record = [&](const QorNepVertex* iVertex, const QorNepEdge* iBy) {
    return predecessors.Insert(const_cast<QorNepVertex*>(iVertex), const_cast<QorNepEdge*>(iBy)) >= 0;
  };

  const QorListPtrQorNepEdge* edges = _StartVertex->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  for (int i = 1; i <= edges->Size(); ++i) {
    QorNepEdge* edge = (*edges)[i];
    if (!QorTavSharpEdgesPathOperator::IsSharpInnerEdge(nullptr, _StartVertex, edge)) continue;
    const QorNepVertex* other = edge->GetOtherVertex(_StartVertex);
    if (!other) return QorNepDiag::NullVertex;
    if (other == _EndVertex) {
      _EdgesPath.Append(edge);
      _VerticesPath.Append(const_cast<QorNepVertex*>(_StartVertex));
      _VerticesPath.Append(const_cast<QorNepVertex*>(_EndVertex));
      return QorNepDiag::Success;
    }
    if (!predecessors.Contains(const_cast<QorNepVertex*>(other)) && !record(other, edge))
      return QorNepDiag::NullObject;
  }

  int layerFirst = 1;
  while (true) {
    const int layerLast = predecessors.GetNbElements();
    if (layerLast < layerFirst) {
      QorWekOutput::GetOut() << "@@@@ Pb dans les indices min et max\n";
      return QorNepDiag::Failed;
    }
    for (int position = layerFirst; position <= layerLast; ++position) {
      void* key = nullptr;
      void* by = nullptr;
      if (!predecessors.GetElem(position, key, by) || !key) return QorNepDiag::NullVertex;
      const QorNepVertex* vertex = static_cast<const QorNepVertex*>(key);
      const QorListPtrQorNepEdge* around = vertex->GetEdges();
      if (!around) return QorNepDiag::NullList;
      for (int i = 1; i <= around->Size(); ++i) {
        const QorNepEdge* edge = (*around)[i];
        if (!edge || !iFilter(vertex, edge)) continue;
        const QorNepVertex* other = edge->GetOtherVertex(vertex);
        if (!other) return QorNepDiag::NullVertex;
        if (predecessors.Contains(const_cast<QorNepVertex*>(other))) continue;
        if (!record(other, edge)) return QorNepDiag::NullObject;
        if (other != _EndVertex) continue;
        const QorNepDiag diag = DecodePath(_Mesh, _StartVertex, _EndVertex, predecessors, _EdgesPath, _VerticesPath);
        if (diag != QorNepDiag::Success)
          QorWekOutput::GetOut() << "@@@@ Erreur dans QorTavEdgesPathOperator::DecodePath(...), Diag = "
                                 << ToString(diag) << "\n";
        return diag;
      }
    }
    layerFirst = layerLast + 1;
  }
}
