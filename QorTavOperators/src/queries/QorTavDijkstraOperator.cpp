#include "QorTavDijkstraOperator.h"

#include "QorNepEdge.h"
#include "QorNepMesh.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTavEdgeEvaluator.h"
#include "framework/QorTavNoThrow.h"

#include <new>
#include <vector>

// The query behind the exported class.
class QorTavDijkstraOperatorInterface {
public:
  virtual ~QorTavDijkstraOperatorInterface() = default;
  virtual QorNepDiag Run(QorNepVertex* iSource, const QorNepVertex* iTarget) = 0;
  virtual QorNepDiag GetShortestPathTo(QorNepVertex* iTarget, QorListPtrQorNepVertex* oVertices,
                                       QorListPtrQorNepEdge* oEdges, double* oCost) = 0;
};

namespace {

void TraceFailure(const char* iMethod, QorNepDiag iDiag, int iLine) {
  nepout << "@@@@ Erreur dans " << iMethod << ", Diag = " << ToString(iDiag) << ", Line = " << iLine << "\n";
}

// A binary heap of (vertex number, cost) with the smallest cost on top.
// A vertex may be in it several times; only its first pop counts.
class QorTavCostHeap {
public:
  struct Entry {
    int _Vertex;
    double _Cost;
  };

  bool IsEmpty() const { return _Entries.empty(); }
  void Clear() { _Entries.clear(); }

  void Push(int iVertex, double iCost) {
    _Entries.push_back({iVertex, iCost});
    std::size_t child = _Entries.size() - 1;
    while (child > 0) {
      const std::size_t parent = (child - 1) / 2;
      if (!(_Entries[parent]._Cost > _Entries[child]._Cost)) break;
      std::swap(_Entries[parent], _Entries[child]);
      child = parent;
    }
  }

  int Pop() {
    const int top = _Entries.front()._Vertex;
    _Entries.front() = _Entries.back();
    _Entries.pop_back();
    const std::size_t size = _Entries.size();
    std::size_t parent = 0;
    while (true) {
      const std::size_t left = 2 * parent + 1, right = left + 1;
      std::size_t smallest = parent;
      if (left < size && _Entries[left]._Cost < _Entries[smallest]._Cost) smallest = left;
      if (right < size && _Entries[right]._Cost < _Entries[smallest]._Cost) smallest = right;
      if (smallest == parent) break;
      std::swap(_Entries[parent], _Entries[smallest]);
      parent = smallest;
    }
    return top;
  }

private:
  std::vector<Entry> _Entries;
};

class QorTavDijkstraOperatorImpl : public QorTavDijkstraOperatorInterface {
public:
  QorTavDijkstraOperatorImpl(QorNepMesh* iMesh, QorTavEdgeEvaluator* iEvaluator)
      : _Mesh(iMesh), _Evaluator(iEvaluator) {}

  QorNepDiag Run(QorNepVertex* iSource, const QorNepVertex* iTarget) override {
    if (_Diag != QorNepDiag::Success) return _Diag;
    return QorTavNoThrow([&] { return RunPaths(iSource, iTarget); });
  }

  QorNepDiag GetShortestPathTo(QorNepVertex* iTarget, QorListPtrQorNepVertex* oVertices, QorListPtrQorNepEdge* oEdges,
                               double* oCost) override {
    return QorTavNoThrow([&] { return WalkBack(iTarget, oVertices, oEdges, oCost); });
  }

private:
  enum : unsigned char { Reached = 1, Settled = 2 };

  // Sizes the working arrays to the mesh's vertex list as it is now, all
  // vertices unreached. Failures of the set-up are kept for good.
  QorNepDiag Initialise() {
    _IsInitialised = 1;
    _Source = nullptr;
    _Target = nullptr;
    if (!_Mesh) return _Diag = QorNepDiag::NoMesh;
    const QorListPtrQorNepVertex* vertices = _Mesh->GetVertices();
    if (!vertices) return _Diag = QorNepDiag::NullList;
    _NbVertices = vertices->Size();
    const std::size_t n = static_cast<std::size_t>(_NbVertices);
    try {
      _Nodes.assign(n, Node());
      _Queue.Clear();
    } catch (...) {
      _Nodes.clear();
      _IsInitialised = 0;
      return _Diag = QorNepDiag::NullObject;
    }
    _NbLive = _Mesh->GetNbVertices();
    return QorNepDiag::Success;
  }

  // 0-based number of a vertex of the mesh (its position in the mesh's
  // list), -1 for a vertex the arrays do not cover.
  int NumberOf(const QorNepVertex* iVertex) const {
    const int position = _Mesh->GetPosition(iVertex);
    return position >= 1 && position <= _NbVertices ? position - 1 : -1;
  }

  QorNepDiag RunPaths(QorNepVertex* iSource, const QorNepVertex* iTarget) {
    if (QorNepDiag diag = Initialise(); diag != QorNepDiag::Success) return diag;
    if (!iSource) return QorNepDiag::NullInputVertex;
    if (!_Evaluator) return QorNepDiag::NullObject;
    if (iSource->GetMesh() != _Mesh || (iTarget && iTarget->GetMesh() != _Mesh)) return QorNepDiag::CellOfOtherMesh;
    _Source = iSource;
    _Target = iTarget;
    if (iSource == iTarget) return QorNepDiag::Success;
    const QorListPtrQorNepVertex* vertices = _Mesh->GetVertices();
    if (!vertices) return _Diag = QorNepDiag::NullList;
    const int source = NumberOf(iSource);
    const int target = iTarget ? NumberOf(iTarget) : -1;
    if (source < 0 || (iTarget && target < 0)) return QorNepDiag::CellOfOtherMesh;

    int settled = 0;
    _Nodes[static_cast<std::size_t>(source)]._State |= Reached;
    QorNepDiag diag = UpdateCostsAroundVertex(iSource, source, settled);
    if (diag != QorNepDiag::Success) {
      TraceFailure("QorTavDijkstraOperatorImpl::UpdateCostsAroundVertex", diag, 205);
      return diag;
    }
    while (iTarget || settled < _NbLive) {
      if (_Queue.IsEmpty()) {
        TraceFailure("QorTavDijkstraOperatorImpl::FindSmallestCostVertex", QorNepDiag::Failed, 213);
        return QorNepDiag::Failed;
      }
      const int next = _Queue.Pop();
      if (next == target) break;
      // An entry left behind by a cheaper one popped before: the vertex's
      // cost is final, and counting it again would end the run early.
      if (_Nodes[static_cast<std::size_t>(next)]._State & Settled) continue;
      diag = UpdateCostsAroundVertex((*vertices)[next + 1], next, settled);
      if (diag != QorNepDiag::Success) {
        TraceFailure("QorTavDijkstraOperatorImpl::UpdateCostsAroundVertex", diag, 222);
        return diag;
      }
    }
    return QorNepDiag::Success;
  }

  // Settles v: every neighbour not settled yet takes the cost through v when
  // it is cheaper, or when it had no predecessor.
  QorNepDiag UpdateCostsAroundVertex(QorNepVertex* iVertex, int iNumber, int& ioSettled) {
    if (!iVertex) return QorNepDiag::NullInputVertex;
    if (!_Evaluator) return QorNepDiag::NullObject;
    const QorListPtrQorNepEdge* edges = iVertex->GetEdges();
    if (!edges) return QorNepDiag::NullList;
    const double cost = _Nodes[static_cast<std::size_t>(iNumber)]._Cost;
    for (int i = 1; i <= edges->Size(); ++i) {
      QorNepEdge* edge = (*edges)[i];
      if (!edge) return QorNepDiag::NullEdge;
      QorNepVertex* other = edge->GetOtherVertex(iVertex);
      if (!other) return QorNepDiag::NullVertex;
      const int j = NumberOf(other);
      if (j < 0) return QorNepDiag::NullVertex;
      Node& node = _Nodes[static_cast<std::size_t>(j)];
      if (node._State & Settled) continue;
      const double through = cost + _Evaluator->Eval(edge, iVertex);
      if (through < node._Cost || !node._Predecessor) {
        node._Cost = through;
        node._Predecessor = iVertex;
        node._Edge = edge;
        node._State |= Reached;
        _Queue.Push(j, through);
      }
    }
    _Nodes[static_cast<std::size_t>(iNumber)]._State |= Settled;
    ++ioSettled;
    return QorNepDiag::Success;
  }

  QorNepDiag WalkBack(QorNepVertex* iTarget, QorListPtrQorNepVertex* oVertices, QorListPtrQorNepEdge* oEdges,
                      double* oCost) {
    if (!iTarget) return QorNepDiag::NullInputVertex;
    if (!_Mesh || !_IsInitialised || !oVertices) return QorNepDiag::NullObject;
    oVertices->RemoveAll();
    if (oEdges) oEdges->RemoveAll();
    const int k = iTarget->GetMesh() == _Mesh ? NumberOf(iTarget) : -1;
    if (k < 0) return QorNepDiag::NullVertex;
    if (oCost) *oCost = _Nodes[static_cast<std::size_t>(k)]._Cost;
    // Each step goes to a vertex settled before the current one, so the walk
    // ends at the source within as many steps as there are vertices.
    QorNepVertex* current = iTarget;
    for (int steps = 0; current != _Source; ++steps) {
      const int c = NumberOf(current);
      if (c < 0 || steps > _NbVertices) return QorNepDiag::NullVertex;
      const Node& node = _Nodes[static_cast<std::size_t>(c)];
      QorNepVertex* predecessor = node._Predecessor;
      if (!predecessor) return QorNepDiag::NullVertex;
      oVertices->Append(current);
      if (oEdges) {
        QorNepEdge* edge = node._Edge;
        if (!edge) edge = _Mesh->GetEdge(predecessor, current);
        if (!edge) return QorNepDiag::NullEdge;
        oEdges->Append(edge);
      }
      current = predecessor;
    }
    oVertices->Append(_Source);
    return QorNepDiag::Success;
  }

  QorTavCostHeap _Queue;
  QorNepDiag _Diag = QorNepDiag::Success;
  QorNepMesh* _Mesh;
  QorTavEdgeEvaluator* _Evaluator;
  unsigned char _IsInitialised = 0;
  int _NbVertices = 0;  // entries of the mesh's vertex list the arrays cover
  int _NbLive = 0;      // live vertices: all of them are settled in a run without target
  QorNepVertex* _Source = nullptr;
  const QorNepVertex* _Target = nullptr;
  // What the run knows of each vertex, by number, in one record so that a
  // relaxation touches one place in memory.
  struct Node {
    double _Cost = 0.0;                   // best cost found
    QorNepVertex* _Predecessor = nullptr;  // on the best path found; null until reached
    QorNepEdge* _Edge = nullptr;           // the edge from the predecessor
    unsigned char _State = 0;              // Reached, Settled
  };
  std::vector<Node> _Nodes;
};

}  // namespace

QorTavDijkstraOperator::QorTavDijkstraOperator(QorNepMesh* iMesh, QorTavEdgeEvaluator* iEvaluator)
    : _Impl(new (std::nothrow) QorTavDijkstraOperatorImpl(iMesh, iEvaluator)) {}

QorTavDijkstraOperator::~QorTavDijkstraOperator() {
  delete _Impl;
  _Impl = nullptr;
}

QorNepDiag QorTavDijkstraOperator::Run(QorNepVertex* iSource, const QorNepVertex* iTarget) {
  return _Impl ? _Impl->Run(iSource, iTarget) : QorNepDiag::OperatorMissing;
}

QorNepDiag QorTavDijkstraOperator::GetShortestPathTo(QorNepVertex* iTarget, QorListPtrQorNepVertex* oVertices,
                                                     double& oCost) {
  return _Impl ? _Impl->GetShortestPathTo(iTarget, oVertices, nullptr, &oCost) : QorNepDiag::OperatorMissing;
}

QorNepDiag QorTavDijkstraOperator::GetShortestPathTo(QorNepVertex* iTarget, QorListPtrQorNepVertex* oVertices,
                                                     QorListPtrQorNepEdge* oEdges, double* oCost) {
  return _Impl ? _Impl->GetShortestPathTo(iTarget, oVertices, oEdges, oCost) : QorNepDiag::OperatorMissing;
}
