#include "QorTavSplitMeshByBoundaryOperator.h"

#include "QorNepEdge.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "framework/QorTavNoThrow.h"

#include <vector>

QorTavSplitMeshByBoundaryOperator::QorTavSplitMeshByBoundaryOperator(QorNepMesh* iMesh,
                                                                     const QorListPtrQorNepVertex* iBoundary)
    : _Mesh(iMesh), _BoundaryVertices(iBoundary), _Result(nullptr), _StartVertex(nullptr) {}

QorTavSplitMeshByBoundaryOperator::~QorTavSplitMeshByBoundaryOperator() {
  _Mesh = nullptr;
  _BoundaryVertices = nullptr;
  _Result = nullptr;
  _StartVertex = nullptr;
}

QorNepDiag QorTavSplitMeshByBoundaryOperator::Run(QorListPtrQorNepVertex* oResult) {
  return QorTavNoThrow([&]() -> QorNepDiag {
    if (!_Mesh || !_BoundaryVertices || !oResult) return QorNepDiag::NullInputMesh;
    const QorListPtrQorNepVertex* vertices = _Mesh->GetVertices();
    if (!vertices || _Mesh->GetNbVertices() == 0) return QorNepDiag::NullInputList;
    _Boundary.RemoveAll();
    for (int i = 1; i <= _BoundaryVertices->Size(); ++i)
      if (_Boundary.Insert((*_BoundaryVertices)[i]) < 0) return QorNepDiag::NullObject;

    QorNepVertex* start = _StartVertex;
    if (start) {
      if (start->GetMesh() != _Mesh) return QorNepDiag::CellOfOtherMesh;
      if (_Boundary.Contains(start)) return QorNepDiag::InvalidValue;
    } else {
      for (int i = 1; i <= vertices->Size() && !start; ++i)
        if ((*vertices)[i] && !_Boundary.Contains((*vertices)[i])) start = (*vertices)[i];
      if (!start) return QorNepDiag::InvalidValue;
    }

    _Result = oResult;
    _Collected.RemoveAll();
    for (int i = 1; i <= _Result->Size(); ++i)
      if (_Collected.Insert((*_Result)[i]) < 0) return QorNepDiag::NullObject;
    return CollectVerticesFrom(start);
  });
}

// The walk is depth first with a stack of its own, so that its depth is not
// bounded by the call stack; it visits the vertices in the order the
// recursive walk would. A vertex stops the walk when it is on the boundary
// or already collected; a null edge ends the walk of the vertex it belongs
// to, and the whole run when that vertex is the start.
QorNepDiag QorTavSplitMeshByBoundaryOperator::CollectVerticesFrom(QorNepVertex* iVertex) {
  if (!_BoundaryVertices || !_Result) return QorNepDiag::FloodFillStopped;
  auto stops = [this](QorNepVertex* iCandidate) {
    return !iCandidate || _Boundary.Contains(iCandidate) || _Collected.Contains(iCandidate);
  };
  auto collect = [this](QorNepVertex* iCandidate) {
    if (_Collected.Insert(iCandidate) < 0) return false;
    _Result->Append(iCandidate);
    return true;
  };
  if (stops(iVertex)) return QorNepDiag::FloodFillStopped;
  if (!collect(iVertex)) return QorNepDiag::NullObject;

  struct Frame {
    QorNepVertex* _Vertex;
    const QorListPtrQorNepEdge* _Edges;
    int _Next;
  };
  std::vector<Frame> stack;
  if (const QorListPtrQorNepEdge* edges = iVertex->GetEdges()) stack.push_back({iVertex, edges, 1});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame._Next > frame._Edges->Size()) {
      stack.pop_back();
      continue;
    }
    const QorNepEdge* edge = (*frame._Edges)[frame._Next++];
    if (!edge) {
      if (stack.size() == 1) return QorNepDiag::Failed;
      stack.pop_back();
      continue;
    }
    QorNepVertex* other = edge->GetStartVertex() == frame._Vertex ? edge->GetEndVertex() : edge->GetStartVertex();
    if (stops(other)) continue;
    if (!collect(other)) return QorNepDiag::NullObject;
    if (const QorListPtrQorNepEdge* edges = other->GetEdges()) stack.push_back({other, edges, 1});
  }
  return QorNepDiag::FloodFillCompleted;
}
