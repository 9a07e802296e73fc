#include "QorTavChainEdgesOperator.h"

#include "QorNepEdge.h"
#include "QorNepVertex.h"
#include "framework/QorTavListCopy.h"
#include "queries/QorTavCellTables.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// One chain, owned by the query: its edges in chain order, whether it is
// closed, its two ends when it is open, and the chain after it.
struct QorTavEdgeChain {
  QorListPtrQorNepEdge _Edges;
  unsigned char _Closed = 0;
  QorNepVertex* _Start = nullptr;
  QorNepVertex* _End = nullptr;
  QorTavEdgeChain* _Next = nullptr;
};

// The edges incident to each vertex, by input position, with a search for
// the first unused one after a given position, read cyclically. Vertex v owns
// the slots _First[v] .. _First[v+1] - 1: its edges' positions in increasing
// order, then one sentinel slot. _NextAlive links every slot of a used edge
// to the slot after it (with path compression), and sentinels are never
// used, so a search never leaves the vertex's slots and costs amortised
// O(log d) for a vertex of d edges.
class QorTavIncidence {
public:
  // iEnds holds, for edge position p (1-based), its two end numbers at
  // 2(p-1) and 2(p-1)+1.
  void Build(const std::vector<int>& iEnds, int iNbVertices) {
    const int nbEdges = static_cast<int>(iEnds.size() / 2);
    _First.assign(static_cast<std::size_t>(iNbVertices) + 1, 0);
    for (int end : iEnds) ++_First[static_cast<std::size_t>(end) + 1];
    for (int v = 0; v < iNbVertices; ++v) _First[v + 1] += _First[v] + 1;  // + 1: the sentinel
    _Positions.assign(static_cast<std::size_t>(_First[iNbVertices]), 0);
    _NextAlive.resize(_Positions.size());
    for (std::size_t i = 0; i < _NextAlive.size(); ++i) _NextAlive[i] = static_cast<int>(i);
    _Slots.resize(iEnds.size());
    std::vector<int> fill(_First.begin(), _First.end() - 1);
    for (int p = 1; p <= nbEdges; ++p)
      for (int k = 0; k < 2; ++k) {
        const std::size_t end = static_cast<std::size_t>(iEnds[2 * (p - 1) + k]);
        _Slots[2 * (p - 1) + k] = fill[end];
        _Positions[static_cast<std::size_t>(fill[end]++)] = p;
      }
  }

  void MarkUsed(int iPosition) {
    for (int k = 0; k < 2; ++k) {
      const int slot = _Slots[static_cast<std::size_t>(2 * (iPosition - 1) + k)];
      _NextAlive[static_cast<std::size_t>(slot)] = slot + 1;
    }
  }

  // The position of the first unused edge of vertex v after iCursor, the
  // positions read cyclically (after the last comes the first); 0 when every
  // edge of v is used.
  int FirstUnusedAfter(int iVertex, int iCursor) {
    const int first = _First[static_cast<std::size_t>(iVertex)];
    const int sentinel = _First[static_cast<std::size_t>(iVertex) + 1] - 1;
    const int* positions = _Positions.data();
    const int from = static_cast<int>(std::upper_bound(positions + first, positions + sentinel, iCursor) - positions);
    int slot = Alive(from);
    if (slot == sentinel) slot = Alive(first);
    return slot == sentinel ? 0 : positions[slot];
  }

private:
  int Alive(int iSlot) {
    int root = iSlot;
    while (_NextAlive[static_cast<std::size_t>(root)] != root) root = _NextAlive[static_cast<std::size_t>(root)];
    while (_NextAlive[static_cast<std::size_t>(iSlot)] != root) {
      const int next = _NextAlive[static_cast<std::size_t>(iSlot)];
      _NextAlive[static_cast<std::size_t>(iSlot)] = root;
      iSlot = next;
    }
    return root;
  }

  std::vector<int> _First;
  std::vector<int> _Positions;
  std::vector<int> _NextAlive;
  std::vector<int> _Slots;  // the slots of edge p's two ends
};

class QorTavChainEdgesOperatorImpl : public QorTavChainEdgesOperator {
public:
  QorTavChainEdgesOperatorImpl() = default;
  QorTavChainEdgesOperatorImpl(const QorTavChainEdgesOperatorImpl&) = delete;
  QorTavChainEdgesOperatorImpl& operator=(const QorTavChainEdgesOperatorImpl&) = delete;

  ~QorTavChainEdgesOperatorImpl() override { FreeChains(); }

  QorNepDiag Run() override {
    if (!_HasInput) return Store(QorNepDiag::NoInputSet);
    if (_FirstChain) Reset();
    _IsComputed = 0;
    QorNepDiag diag = QorNepDiag::Success;
    try {
      std::vector<int> ends;
      diag = NumberInput(ends);
      if (diag == QorNepDiag::Success) diag = BuildChains(ends);
    } catch (...) {
      diag = QorNepDiag::NullObject;
    }
    // The working tables go: only the chains stay.
    try {
      _Numbers = QorTavQueries::PointerMap<int>();
    } catch (...) {
    }
    std::vector<QorNepVertex*>().swap(_Vertices);
    std::vector<int>().swap(_Values);
    if (diag != QorNepDiag::Success) {
      FreeChains();
      return Store(diag);
    }
    _IsComputed = 1;
    return Store(QorNepDiag::Success);
  }

  QorNepDiag GetDiag() const override { return _Diag; }

  QorNepDiag SetEdges(const QorListPtrQorNepEdge* iEdges, int& oNbEdges) override {
    oNbEdges = 0;
    _IsComputed = 0;
    _HasInput = 0;
    // The chains of an earlier run go with their index: a later run must
    // never meet records of edges that were set before.
    FreeChains();
    if (!iEdges) return Store(QorNepDiag::NullArgument);
    try {
      _EdgesToChain.Reserve(_EdgesToChain.Size() + iEdges->Size());
      for (int i = 1; i <= iEdges->Size(); ++i) _EdgesToChain.Append((*iEdges)[i]);
    } catch (...) {
      _EdgesToChain.RemoveAll();
      _NbInputEdges = 0;
      return Store(QorNepDiag::NullObject);
    }
    if (QorNepDiag diag = RemoveDuplicateCells(_EdgesToChain); diag != QorNepDiag::Success) return Store(diag);
    _NbInputEdges = _EdgesToChain.Size();
    oNbEdges = _NbInputEdges;
    if (_NbInputEdges > 0) _HasInput = 1;
    if (iEdges->Size() == 0) return Store(QorNepDiag::InvalidListSize);
    return QorNepDiag::Success;
  }

  QorNepDiag SetStopVertices(const QorListPtrQorNepVertex* iVertices) override {
    _IsComputed = 0;
    _StopVertices.RemoveAll();
    _NbStopVertices = 0;
    if (!iVertices) return Store(QorNepDiag::NullArgument);
    if (!QorTavInternal::CopyList(*iVertices, _StopVertices)) return Store(QorNepDiag::NullObject);
    _StopVertices.RemoveNulls();
    if (QorNepDiag diag = RemoveDuplicateCells(_StopVertices); diag != QorNepDiag::Success) return Store(diag);
    _NbStopVertices = _StopVertices.Size();
    return QorNepDiag::Success;
  }

  QorNepDiag GetNbChains(int& oNbChains) override {
    oNbChains = 0;
    if (QorNepDiag diag = CheckComputed(); diag != QorNepDiag::Success) return diag;
    oNbChains = _NbChains;
    return QorNepDiag::Success;
  }

  QorNepDiag GetChain(int iIndex, QorListPtrQorNepEdge& ioEdges, int& oNbEdges, unsigned char& oClosed) override {
    oNbEdges = 0;
    oClosed = 0;
    QorTavEdgeChain* chain = nullptr;
    if (QorNepDiag diag = ChainAt(iIndex, chain); diag != QorNepDiag::Success) return diag;
    if (!AppendEdges(*chain, ioEdges)) return Store(QorNepDiag::NullObject);
    oNbEdges = chain->_Edges.Size();
    oClosed = chain->_Closed;
    return QorNepDiag::Success;
  }

  QorNepDiag GetChainInfo(int iIndex, int& oNbEdges, unsigned char& oClosed) override {
    oNbEdges = 0;
    oClosed = 0;
    QorTavEdgeChain* chain = nullptr;
    if (QorNepDiag diag = ChainAt(iIndex, chain); diag != QorNepDiag::Success) return diag;
    oNbEdges = chain->_Edges.Size();
    oClosed = chain->_Closed;
    return QorNepDiag::Success;
  }

  QorNepDiag GetChainExtremities(int iIndex, QorNepVertex*& oStart, QorNepVertex*& oEnd) override {
    oStart = nullptr;
    oEnd = nullptr;
    QorTavEdgeChain* chain = nullptr;
    if (QorNepDiag diag = ChainAt(iIndex, chain); diag != QorNepDiag::Success) return diag;
    return GiveEnds(*chain, oStart, oEnd);
  }

  QorNepDiag GetFirstChain(QorListPtrQorNepEdge& ioEdges, int& oNbEdges, unsigned char& oClosed,
                           QorNepVertex*& oStart, QorNepVertex*& oEnd) override {
    ClearOutputs(oNbEdges, oClosed, oStart, oEnd);
    if (QorNepDiag diag = CheckComputed(); diag != QorNepDiag::Success) return diag;
    if (!_FirstChain) return Store(QorNepDiag::NullList);
    return HandOut(_FirstChain, 1, ioEdges, oNbEdges, oClosed, oStart, oEnd);
  }

  QorNepDiag GetNextChain(QorListPtrQorNepEdge& ioEdges, int& oNbEdges, unsigned char& oClosed,
                          QorNepVertex*& oStart, QorNepVertex*& oEnd) override {
    ClearOutputs(oNbEdges, oClosed, oStart, oEnd);
    if (QorNepDiag diag = CheckComputed(); diag != QorNepDiag::Success) return diag;
    // Before any chain was handed out, the next one is the first.
    QorTavEdgeChain* next = _CurrentChain ? _CurrentChain->_Next : _FirstChain;
    if (!next) return Store(QorNepDiag::NullList);
    return HandOut(next, _Cursor + 1, ioEdges, oNbEdges, oClosed, oStart, oEnd);
  }

  QorNepDiag GetLastChain(QorListPtrQorNepEdge& ioEdges, int& oNbEdges, unsigned char& oClosed,
                          QorNepVertex*& oStart, QorNepVertex*& oEnd) override {
    ClearOutputs(oNbEdges, oClosed, oStart, oEnd);
    if (QorNepDiag diag = CheckComputed(); diag != QorNepDiag::Success) return diag;
    if (!_LastChain) return Store(QorNepDiag::NullObject);
    return HandOut(_LastChain, _NbChains, ioEdges, oNbEdges, oClosed, oStart, oEnd);
  }

private:
  QorNepDiag Store(QorNepDiag iDiag) {
    _Diag = iDiag;
    return iDiag;
  }

  template <class List>
  static QorNepDiag RemoveDuplicateCells(List& ioList) {
    try {
      QorTavQueries::RemoveDuplicateEntries(ioList);
    } catch (...) {
      ioList.RemoveAll();
      return QorNepDiag::NullObject;
    }
    return QorNepDiag::Success;
  }

  static void ClearOutputs(int& oNbEdges, unsigned char& oClosed, QorNepVertex*& oStart, QorNepVertex*& oEnd) {
    oNbEdges = 0;
    oClosed = 0;
    oStart = nullptr;
    oEnd = nullptr;
  }

  QorNepDiag CheckComputed() {
    if (!_HasInput) return Store(QorNepDiag::NoInputSet);
    if (!_IsComputed) return Store(QorNepDiag::ResultNotComputed);
    return QorNepDiag::Success;
  }

  // Chain iIndex through the index, which is built from the linked list the
  // first time a chain is asked for by number.
  QorNepDiag ChainAt(int iIndex, QorTavEdgeChain*& oChain) {
    oChain = nullptr;
    if (QorNepDiag diag = CheckComputed(); diag != QorNepDiag::Success) return diag;
    if (iIndex < 1 || iIndex > _NbChains) return Store(QorNepDiag::IndexOutOfRange);
    if (static_cast<int>(_ChainIndex.size()) != _NbChains) {
      try {
        _ChainIndex.clear();
        _ChainIndex.reserve(static_cast<std::size_t>(_NbChains));
        for (QorTavEdgeChain* chain = _FirstChain; chain; chain = chain->_Next) _ChainIndex.push_back(chain);
      } catch (...) {
        _ChainIndex.clear();
        return Store(QorNepDiag::NullObject);
      }
      if (static_cast<int>(_ChainIndex.size()) != _NbChains) {
        _ChainIndex.clear();
        return Store(QorNepDiag::NullList);
      }
    }
    oChain = _ChainIndex[static_cast<std::size_t>(iIndex - 1)];
    if (!oChain) return Store(QorNepDiag::NullList);
    _Cursor = iIndex;
    _CurrentChain = oChain;
    return QorNepDiag::Success;
  }

  static bool AppendEdges(const QorTavEdgeChain& iChain, QorListPtrQorNepEdge& ioEdges) {
    try {
      ioEdges.Reserve(ioEdges.Size() + iChain._Edges.Size());
      for (int i = 1; i <= iChain._Edges.Size(); ++i) ioEdges.Append(iChain._Edges[i]);
    } catch (...) {
      return false;
    }
    return true;
  }

  QorNepDiag GiveEnds(const QorTavEdgeChain& iChain, QorNepVertex*& oStart, QorNepVertex*& oEnd) {
    const bool hasEnd = iChain._Start || iChain._End;
    const bool hasBoth = iChain._Start && iChain._End;
    if (iChain._Closed ? hasEnd : !hasBoth) return Store(QorNepDiag::Failed);
    oStart = iChain._Start;
    oEnd = iChain._End;
    return QorNepDiag::Success;
  }

  QorNepDiag HandOut(QorTavEdgeChain* iChain, int iIndex, QorListPtrQorNepEdge& ioEdges, int& oNbEdges,
                     unsigned char& oClosed, QorNepVertex*& oStart, QorNepVertex*& oEnd) {
    if (QorNepDiag diag = GiveEnds(*iChain, oStart, oEnd); diag != QorNepDiag::Success) return diag;
    if (!AppendEdges(*iChain, ioEdges)) {
      oStart = oEnd = nullptr;
      return Store(QorNepDiag::NullObject);
    }
    oNbEdges = iChain->_Edges.Size();
    oClosed = iChain->_Closed;
    _Cursor = iIndex;
    _CurrentChain = iChain;
    return QorNepDiag::Success;
  }

  // One pass over the input, each edge read once: every edge alive with
  // both ends and all of one mesh, the stop vertices on that mesh too. The
  // ends are numbered in the order met, then the stop vertices, and oEnds
  // gets the numbers of edge p's start and end at 2(p-1) and 2(p-1)+1. The
  // marks live in the query's own tables rather than on the vertices, so
  // that the mesh is left as it was and the cost follows the input alone.
  QorNepDiag NumberInput(std::vector<int>& oEnds) {
    const int n = _EdgesToChain.Size();
    if (n == 0) return QorNepDiag::InvalidListSize;
    const QorNepEdge* first = _EdgesToChain[1];
    const QorNepMesh* mesh = first ? first->GetMesh() : nullptr;
    if (!mesh) return QorNepDiag::NullInputEdge;
    const std::size_t ends = 2 * static_cast<std::size_t>(n) + static_cast<std::size_t>(_StopVertices.Size());
    // When the input covers a good part of the mesh, vertices are looked up
    // by their place in the mesh's list, a table the walk reads nearly in
    // order; otherwise in a hash table sized by the input alone.
    const QorListPtrQorNepVertex* vertices = mesh->GetVertices();
    const int places = vertices ? vertices->Size() : 0;
    std::vector<int> byPlace;
    if (places > 0 && static_cast<std::size_t>(places) <= 4 * ends) byPlace.assign(static_cast<std::size_t>(places), -1);
    _Numbers = QorTavQueries::PointerMap<int>(byPlace.empty() ? ends : 0);
    _Vertices.clear();
    _Values.clear();
    _Vertices.reserve(ends);
    _Values.reserve(ends);
    oEnds.resize(2 * static_cast<std::size_t>(n));
    auto number = [&](QorNepVertex* iVertex, int iValue) {
      int* slot = nullptr;
      const int place = byPlace.empty() ? -1 : QorTavQueries::PositionOf(*mesh, iVertex, places);
      if (place >= 0) {
        slot = &byPlace[static_cast<std::size_t>(place)];
      } else {
        slot = _Numbers.Insert(iVertex, -1).first;
      }
      if (*slot < 0) {
        *slot = static_cast<int>(_Vertices.size());
        _Vertices.push_back(iVertex);
        _Values.push_back(iValue);
      } else if (iValue) {
        _Values[static_cast<std::size_t>(*slot)] = iValue;
      }
      return *slot;
    };
    for (int p = 1; p <= n; ++p) {
      const QorNepEdge* edge = _EdgesToChain[p];
      if (!edge || !edge->GetMesh()) return QorNepDiag::NullInputEdge;
      QorNepVertex* start = nullptr;
      QorNepVertex* end = nullptr;
      edge->GetVertices(start, end);
      if (!start || !end) return QorNepDiag::NullVertex;
      if (edge->GetMesh() != mesh) return QorNepDiag::CellOfOtherMesh;
      oEnds[2 * static_cast<std::size_t>(p - 1)] = number(start, 0);
      oEnds[2 * static_cast<std::size_t>(p - 1) + 1] = number(end, 0);
    }
    for (int i = 1; i <= _StopVertices.Size(); ++i) {
      QorNepVertex* vertex = _StopVertices[i];
      if (!vertex) return QorNepDiag::NullVertex;
      if (vertex->GetMesh() != mesh) return QorNepDiag::CellOfOtherMesh;
      number(vertex, 1);
    }
    return QorNepDiag::Success;
  }


  void FreeChains() {
    for (QorTavEdgeChain* chain = _FirstChain; chain;) {
      QorTavEdgeChain* next = chain->_Next;
      delete chain;
      chain = next;
    }
    _FirstChain = _LastChain = _CurrentChain = nullptr;
    _ChainIndex.clear();
    _NbChains = 0;
    _Cursor = 0;
  }

  void Reset() {
    FreeChains();
    _Diag = QorNepDiag::Success;
  }

  // The chains, in the order the scan makes them. An edge joins a chain
  // when, scanning the input in order from just after the last edge taken
  // (wrapping round to the first), it is the first unused edge touching an
  // end that does not stop. Rather than scanning, each end keeps the first
  // unused edge it touches after the cursor: when one end moves, the other
  // end's edge stays the first of its own after the new cursor, since no
  // unused edge of that end lies between the old cursor and it.
  QorNepDiag BuildChains(const std::vector<int>& iEnds) {
    const int n = _EdgesToChain.Size();
    QorTavIncidence incidence;
    incidence.Build(iEnds, static_cast<int>(_Vertices.size()));
    std::vector<unsigned char> used(static_cast<std::size_t>(n) + 1, 0);
    std::vector<QorNepEdge*> front, back;
    auto isStop = [this](int iVertex) { return _Values[static_cast<std::size_t>(iVertex)] != 0; };
    // Cyclic distance from the cursor: the order in which the scan meets it.
    auto distance = [n](int iPosition, int iCursor) {
      return iPosition > iCursor ? iPosition - iCursor : iPosition - iCursor + n;
    };

    int firstUnused = 1;
    while (firstUnused <= n) {
      const int seed = firstUnused;
      used[static_cast<std::size_t>(seed)] = 1;
      incidence.MarkUsed(seed);
      int s = iEnds[2 * (seed - 1)], t = iEnds[2 * (seed - 1) + 1];
      front.clear();
      back.clear();
      bool closed = false;
      int cursor = 0;  // each chain's scan starts again at the first edge
      int candidateS = -1, candidateT = -1;  // -1: to be looked up
      while (true) {
        if (candidateS < 0 || (candidateS > 0 && used[static_cast<std::size_t>(candidateS)]))
          candidateS = isStop(s) ? 0 : incidence.FirstUnusedAfter(s, cursor);
        if (candidateT < 0 || (candidateT > 0 && used[static_cast<std::size_t>(candidateT)]))
          candidateT = isStop(t) ? 0 : incidence.FirstUnusedAfter(t, cursor);
        if (!candidateS && !candidateT) break;
        int position = candidateS;
        if (!position || (candidateT && distance(candidateT, cursor) < distance(candidateS, cursor))) position = candidateT;
        const int a = iEnds[2 * (position - 1)], b = iEnds[2 * (position - 1) + 1];
        QorNepEdge* edge = _EdgesToChain[position];
        // The order of the four tests decides where an edge touching both
        // ends goes.
        if (!isStop(s) && a == s) {
          front.push_back(edge);
          s = b;
          candidateS = -1;
        } else if (!isStop(t) && a == t) {
          back.push_back(edge);
          t = b;
          candidateT = -1;
        } else if (!isStop(s) && b == s) {
          front.push_back(edge);
          s = a;
          candidateS = -1;
        } else {
          back.push_back(edge);
          t = a;
          candidateT = -1;
        }
        used[static_cast<std::size_t>(position)] = 1;
        incidence.MarkUsed(position);
        cursor = position;
        if (s == t) {
          closed = true;
          break;
        }
      }
      QorNepDiag diag = AppendChain(front, _EdgesToChain[seed], back, closed, s, t);
      if (diag != QorNepDiag::Success) return diag;
      while (firstUnused <= n && used[static_cast<std::size_t>(firstUnused)]) ++firstUnused;
    }
    return QorNepDiag::Success;
  }

  // The chain runs from its start: the edges put in front (the last put
  // first), the seed edge, then the edges put at the back.
  QorNepDiag AppendChain(const std::vector<QorNepEdge*>& iFront, QorNepEdge* iSeed,
                         const std::vector<QorNepEdge*>& iBack, bool iClosed, int iStart, int iEnd) {
    QorTavEdgeChain* chain = new (std::nothrow) QorTavEdgeChain;
    if (!chain) return QorNepDiag::NullList;
    try {
      chain->_Edges.Reserve(static_cast<int>(iFront.size() + iBack.size()) + 1);
      for (auto it = iFront.rbegin(); it != iFront.rend(); ++it) chain->_Edges.Append(*it);
      chain->_Edges.Append(iSeed);
      for (QorNepEdge* edge : iBack) chain->_Edges.Append(edge);
    } catch (...) {
      delete chain;
      throw;
    }
    chain->_Closed = iClosed ? 1 : 0;
    if (!iClosed) {
      chain->_Start = _Vertices[static_cast<std::size_t>(iStart)];
      chain->_End = _Vertices[static_cast<std::size_t>(iEnd)];
    }
    if (_LastChain)
      _LastChain->_Next = chain;
    else
      _FirstChain = chain;
    _LastChain = chain;
    ++_NbChains;
    return QorNepDiag::Success;
  }

  QorNepDiag _Diag = QorNepDiag::Success;
  unsigned char _IsComputed = 0;
  unsigned char _HasInput = 0;
  QorListPtrQorNepEdge _EdgesToChain;
  int _NbInputEdges = 0;
  QorListPtrQorNepVertex _StopVertices;
  int _NbStopVertices = 0;
  int _NbChains = 0;
  std::vector<QorTavEdgeChain*> _ChainIndex;
  int _Cursor = 0;
  QorTavEdgeChain* _CurrentChain = nullptr;
  QorTavEdgeChain* _FirstChain = nullptr;
  QorTavEdgeChain* _LastChain = nullptr;

  // Working state of a run: the number of each vertex met, the vertices by
  // number, and whether each stops chains.
  QorTavQueries::PointerMap<int> _Numbers;
  std::vector<QorNepVertex*> _Vertices;
  std::vector<int> _Values;
};

}  // namespace

QorTavChainEdgesOperator* QorTavCreateChainEdgesOperator() {
  return new (std::nothrow) QorTavChainEdgesOperatorImpl();
}
