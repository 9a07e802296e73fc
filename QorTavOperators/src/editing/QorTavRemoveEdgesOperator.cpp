#include "QorTavRemoveEdgesOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "editing/QorTavEditingSupport.h"
#include "framework/QorTavNoThrow.h"
#include "framework/QorTavOperatorFactory.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

const short kFullySharp = 999;

// The edges not yet taken into a chain, front first. Taking a chain moves the
// front on; the removal of a chain rewrites the entries that were side edges
// in place and drops the doubles this makes (the first one stays), in time
// proportional to the side edges, so that a long list of chains stays
// linear. A dropped entry is skipped by every read.
class EdgeQueue {
public:
  // With iUnique the list is taken without nulls and doubles, and entries
  // can be replaced; otherwise it is taken as it is.
  void Assign(const QorListPtrQorNepEdge& iEdges, bool iUnique) {
    _Edges.clear();
    _Alive.clear();
    _Position.clear();
    _Front = 0;
    _Count = 0;
    _Unique = iUnique;
    _Edges.reserve(static_cast<std::size_t>(iEdges.Size()));
    _Alive.reserve(static_cast<std::size_t>(iEdges.Size()));
    if (iUnique) _Position.reserve(static_cast<std::size_t>(iEdges.Size()));
    for (int i = 1; i <= iEdges.Size(); ++i) {
      QorNepEdge* edge = iEdges[i];
      if (iUnique && (!edge || !_Position.emplace(edge, _Edges.size()).second)) continue;
      _Edges.push_back(edge);
      _Alive.push_back(1);
      ++_Count;
    }
  }
  int Size() const { return _Count; }
  // The live entries from the front, in order; iLimit entries at most.
  void Peek(std::vector<QorNepEdge*>& oEdges, std::size_t iLimit) const {
    oEdges.clear();
    for (std::size_t i = _Front; i < _Edges.size() && oEdges.size() < iLimit; ++i)
      if (_Alive[i]) oEdges.push_back(_Edges[i]);
  }
  // The live entry after iFrom (a raw index, npos for the front): its raw
  // index, or npos at the end.
  std::size_t Next(std::size_t iFrom) const {
    std::size_t i = iFrom == npos ? _Front : iFrom + 1;
    while (i < _Edges.size() && !_Alive[i]) ++i;
    return i < _Edges.size() ? i : npos;
  }
  QorNepEdge* At(std::size_t iIndex) const { return _Edges[iIndex]; }
  // Takes the first iCount live entries into oChain.
  void Take(int iCount, QorListPtrQorNepEdge& oChain) {
    oChain.RemoveAll();
    for (std::size_t i = Next(npos); i != npos && oChain.Size() < iCount; i = Next(i)) {
      oChain.Append(_Edges[i]);
      Drop(i);
    }
  }
  // The entry iOld, if present, becomes iNew, unless iNew is already an
  // entry: then the later of the two goes.
  void Replace(QorNepEdge* iOld, QorNepEdge* iNew) {
    if (!_Unique || iOld == iNew) return;
    const auto old = _Position.find(iOld);
    if (old == _Position.end()) return;
    const std::size_t at = old->second;
    _Position.erase(old);
    const auto present = _Position.find(iNew);
    if (present == _Position.end()) {
      _Edges[at] = iNew;
      _Position.emplace(iNew, at);
      return;
    }
    if (present->second < at) {
      Kill(at);
      return;
    }
    Kill(present->second);
    _Edges[at] = iNew;
    present->second = at;
  }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
  void Drop(std::size_t iIndex) {
    if (_Unique) _Position.erase(_Edges[iIndex]);
    Kill(iIndex);
    while (_Front < _Edges.size() && !_Alive[_Front]) ++_Front;
  }
  void Kill(std::size_t iIndex) {
    if (!_Alive[iIndex]) return;
    _Alive[iIndex] = 0;
    --_Count;
  }

  std::vector<QorNepEdge*> _Edges;
  std::vector<char> _Alive;
  std::unordered_map<const QorNepEdge*, std::size_t> _Position;
  std::size_t _Front = 0;
  int _Count = 0;
  bool _Unique = false;
};

class QorTavRemoveEdgesOperatorImpl : public QorTavRemoveEdgesOperator {
public:
  QorTavRemoveEdgesOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavRemoveEdgesOperator(iMesh, iTopoModifOperator) {}
  ~QorTavRemoveEdgesOperatorImpl() override {
    _EdgesToRemove.RemoveAll(1);
    _Chain.RemoveAll(1);
  }

  void SetEdges(QorListPtrQorNepEdge* iEdges) override;
  QorNepDiag CheckEdges() override;

protected:
  QorNepDiag RunOperator() override;

private:
  // The replacement of the side edges at one chain vertex.
  struct Junction {
    QorNepEdge* _Edge;
    QorNepEdge* _Side1;
    QorNepEdge* _Side2;
  };

  QorNepDiag CheckChainVertex(const QorNepVertex* iVertex, int& oValence, int* oSharpCount) const;
  QorNepDiag ExtractNextChain();
  QorNepDiag FindChainEnd(int& oCount);
  QorNepDiag CheckChainFaces() const;
  QorNepDiag RemoveChain(std::vector<Junction>& oJunctions);
  QorNepDiag MakeJunction(QorNepVertex* iVertex, QorNepVertex* iP1, QorNepEdge* iSide1, QorNepVertex* iP2,
                          QorNepEdge* iSide2, std::unordered_map<const QorNepVertex*, std::size_t>& ioVisited,
                          std::vector<Junction>& ioJunctions, QorNepEdge*& oEdge);
  // Chain failures answer 18, the faces beside a chain their own code.
  static QorNepDiag ChainFailure(QorNepDiag iDiag) {
    return iDiag == QorNepDiag::NullInputFace || iDiag == QorNepDiag::FaceNotQuad ? iDiag
                                                                                  : QorNepDiag::IncompatibleTopology;
  }

  QorListPtrQorNepEdge _EdgesToRemove;
  EdgeQueue _WorkEdges;
  QorListPtrQorNepEdge _Chain;
};

}  // namespace

void QorTavRemoveEdgesOperatorImpl::SetEdges(QorListPtrQorNepEdge* iEdges) {
  if (!iEdges) return;
  if (QorTavNoThrow([&] {
        _EdgesToRemove = *iEdges;
        return QorNepDiag::Success;
      }) != QorNepDiag::Success)
    SetDiag(QorNepDiag::NullObject);
}

// A chain vertex is an inner vertex of valence 4 with no fully sharp edge,
// or a border vertex of valence 3: two border edges (which read as fully
// sharp) and one inner edge. A fully sharp inner crease does not make a
// vertex a border vertex: the face between its creases would be left on
// the old side edges.
QorNepDiag QorTavRemoveEdgesOperatorImpl::CheckChainVertex(const QorNepVertex* iVertex, int& oValence,
                                                           int* oSharpCount) const {
  if (!iVertex) return QorNepDiag::NullInputVertex;
  oValence = iVertex->GetNbEdges();
  const QorListPtrQorNepEdge* edges = iVertex->GetOrderedEdges();
  const int count = edges ? edges->Size() : 0;
  int sharp = 0, border = 0;
  for (int i = 1; i <= count; ++i) {
    const QorNepEdge* edge = (*edges)[i];
    if (!edge) continue;
    if (edge->GetSharpness() == kFullySharp) ++sharp;
    if (!edge->GetSecondFace()) ++border;
  }
  if (oSharpCount) *oSharpCount = sharp;
  if (oValence == 3 && count == 3 && sharp == 2 && border == 2) return QorNepDiag::Success;
  if (oValence == 4 && count == 4 && sharp == 0) return QorNepDiag::Success;
  return QorNepDiag::Failed;
}

// The number of leading edges of the work list that make the next chain.
QorNepDiag QorTavRemoveEdgesOperatorImpl::FindChainEnd(int& oCount) {
  oCount = 0;
  std::size_t index = _WorkEdges.Next(EdgeQueue::npos);
  const QorNepEdge* first = _WorkEdges.At(index);
  if (!first) return QorNepDiag::NullCellInList;
  const QorNepVertex* a = first->GetStartVertex();
  const QorNepVertex* b = first->GetEndVertex();
  int valenceA = 0, valenceB = 0;
  QorNepDiag diag = CheckChainVertex(a, valenceA, nullptr);
  if (diag == QorNepDiag::Success) diag = CheckChainVertex(b, valenceB, nullptr);
  if (diag != QorNepDiag::Success) return diag;
  const bool borderA = valenceA == 3, borderB = valenceB == 3;
  oCount = 1;
  if (borderA && borderB) return QorNepDiag::Success;

  int position = 1;
  for (index = _WorkEdges.Next(index); index != EdgeQueue::npos; index = _WorkEdges.Next(index)) {
    ++position;
    const QorNepEdge* edge = _WorkEdges.At(index);
    if (!edge) return QorNepDiag::NullCellInList;
    const QorNepVertex* s = edge->GetStartVertex();
    const QorNepVertex* t = edge->GetEndVertex();
    if (borderA || borderB) {
      // One end on the border: the chain runs to the first edge that
      // reaches the border again.
      int valenceS = 0, valenceT = 0;
      diag = CheckChainVertex(s, valenceS, nullptr);
      if (diag == QorNepDiag::Success) diag = CheckChainVertex(t, valenceT, nullptr);
      if (diag != QorNepDiag::Success) return diag;
      if (valenceS == 3 || valenceT == 3) {
        oCount = position;
        return QorNepDiag::Success;
      }
      continue;
    }
    // Both ends inside: a loop, closed by a second edge on the same two
    // vertices or by the first edge from the third on that touches a or b.
    if (position == 2 && ((s == a && t == b) || (s == b && t == a))) {
      oCount = 2;
      return QorNepDiag::Success;
    }
    if (position >= 3 && (s == a || s == b || t == a || t == b)) {
      oCount = position;
      return QorNepDiag::Success;
    }
  }
  oCount = position;
  return QorNepDiag::Success;
}

// Each edge of the chain has two quadrangles beside it, and no quadrangle
// lies beside two of its edges (a chain that turns inside a face cannot be
// dissolved quad by quad).
QorNepDiag QorTavRemoveEdgesOperatorImpl::CheckChainFaces() const {
  std::unordered_set<const QorNepFace*> beside;
  beside.reserve(2 * static_cast<std::size_t>(_Chain.Size()));
  for (int i = 1; i <= _Chain.Size(); ++i) {
    const QorNepEdge* edge = _Chain[i];
    const QorNepFace* f1 = edge->GetFirstFace();
    const QorNepFace* f2 = edge->GetSecondFace();
    if (!f1 || !f2) return QorNepDiag::NullInputFace;
    if (!f1->IsQuad() || !f2->IsQuad()) return QorNepDiag::FaceNotQuad;
    if (!beside.insert(f1).second || !beside.insert(f2).second) return QorNepDiag::Failed;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavRemoveEdgesOperatorImpl::ExtractNextChain() {
  if (_WorkEdges.Size() == 0) return SetDiag(QorNepDiag::InvalidListSize);
  int count = 0;
  QorNepDiag diag = FindChainEnd(count);
  if (diag != QorNepDiag::Success) return SetDiag(diag);
  _WorkEdges.Take(count, _Chain);
  const int m = _Chain.Size();

  // Valence sum of the ends of the first and last edges.
  const QorNepEdge* first = _Chain[1];
  const QorNepEdge* last = _Chain[m];
  if (!first || !last) return SetDiag(QorNepDiag::NullCellInList);
  const QorNepVertex* s1 = first->GetStartVertex();
  const QorNepVertex* t1 = first->GetEndVertex();
  const QorNepVertex* s2 = last->GetStartVertex();
  const QorNepVertex* t2 = last->GetEndVertex();
  int vs1 = 0, vt1 = 0, vs2 = 0, vt2 = 0;
  for (auto check :
       {std::make_pair(s1, &vs1), std::make_pair(t1, &vt1), std::make_pair(s2, &vs2), std::make_pair(t2, &vt2)}) {
    diag = CheckChainVertex(check.first, *check.second, nullptr);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
  }
  const bool lastTouchesS1 = s1 == s2 || s1 == t2;
  const bool lastTouchesT1 = t1 == s2 || t1 == t2;
  int expected = 12;
  if (m == 2) expected = lastTouchesS1 && lastTouchesT1 ? 16 : 14;
  if (m > 2) expected = lastTouchesS1 || lastTouchesT1 ? 16 : 14;
  if (vs1 + vt1 + vs2 + vt2 != expected) return SetDiag(QorNepDiag::Failed);

  // Chaining: every edge continues from where the previous one ended, through
  // inner vertices, and belongs to the mesh.
  for (int i = 1; i <= m; ++i)
    if (_Chain[i] && _Chain[i]->GetMesh() != _CurrentMesh) return SetDiag(QorNepDiag::CellOfOtherMesh);
  const QorNepVertex* current = (vs1 == 3 || (vs1 == 4 && vt1 == 4 && lastTouchesS1)) ? t1 : s1;
  for (int i = 2; i < m; ++i) {
    const QorNepEdge* edge = _Chain[i];
    if (!edge) return SetDiag(QorNepDiag::NullCellInList);
    const QorNepVertex* next = edge->GetOtherVertex(current);
    if (!next) return SetDiag(QorNepDiag::NoFaceCreated);
    if (next->GetNbEdges() != 4) return SetDiag(QorNepDiag::CellOfOtherMesh);
    current = next;
  }

  diag = CheckChainFaces();
  if (diag != QorNepDiag::Success) return SetDiag(diag);

  // The quadrangle that replaces the two faces of a chain edge runs their
  // far sides: its four corners are their ends, which must be four
  // vertices (two faces whose far sides join the same two vertices would
  // leave a quadrangle folded onto one edge).
  for (int i = 1; i <= m; ++i) {
    const QorNepEdge* edge = _Chain[i];
    const QorNepFace* f1 = edge->GetFirstFace();
    const QorNepFace* f2 = edge->GetSecondFace();
    const QorNepEdge* o1 = f1->GetNextEdge(f1->GetNextEdge(edge));
    const QorNepEdge* o2 = f2->GetNextEdge(f2->GetNextEdge(edge));
    if (!o1 || !o2) return SetDiag(QorNepDiag::NullEdge);
    const QorNepVertex* corners[4] = {o1->GetStartVertex(), o1->GetEndVertex(), o2->GetStartVertex(),
                                      o2->GetEndVertex()};
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b)
        if (corners[a] == corners[b]) return SetDiag(QorNepDiag::Failed);
  }

  // Short ring: the strip of quadrangles through an edge must not close on
  // itself within three quadrangles.
  for (int i = 1; i <= m; ++i) {
    QorNepEdge* edge = _Chain[i];
    const QorNepFace* face = edge->GetFirstFace();
    const QorNepEdge* walked = edge;
    for (int step = 0; step < 3; ++step) {
      walked = face->GetNextEdge(face->GetNextEdge(walked));
      if (!walked) break;
      if (walked == edge) return SetDiag(QorNepDiag::CellsToMerge);
      const QorNepFace* across = face->GetAdjacentFaceByEdge(walked);
      if (!across) break;
      face = across;
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavRemoveEdgesOperatorImpl::CheckEdges() {
  return QorTavNoThrow([&]() -> QorNepDiag {
    _WorkEdges.Assign(_EdgesToRemove, false);
    for (int before = -1; _WorkEdges.Size() > 0 && _WorkEdges.Size() != before;) {
      before = _WorkEdges.Size();
      const QorNepDiag diag = ExtractNextChain();
      if (diag != QorNepDiag::Success) return ChainFailure(diag);
    }
    if (_WorkEdges.Size() > 0) return QorNepDiag::IncompatibleTopology;
    return GetDiag();
  });
}

// The edge that replaces the two side edges meeting at a chain vertex, made
// once per vertex: fully sharp when both sides are (the ends of an open
// chain), smooth only when both sides are.
QorNepDiag QorTavRemoveEdgesOperatorImpl::MakeJunction(QorNepVertex* iVertex, QorNepVertex* iP1, QorNepEdge* iSide1,
                                                       QorNepVertex* iP2, QorNepEdge* iSide2,
                                                       std::unordered_map<const QorNepVertex*, std::size_t>& ioVisited,
                                                       std::vector<Junction>& ioJunctions, QorNepEdge*& oEdge) {
  const auto visited = ioVisited.find(iVertex);
  if (visited != ioVisited.end()) {
    oEdge = ioJunctions[visited->second]._Edge;
    return QorNepDiag::Success;
  }
  if (!iP1 || !iP2) return QorNepDiag::NullVertex;
  if (!iSide1 || !iSide2) return QorNepDiag::NullEdge;
  oEdge = nullptr;
  QorNepDiag diag = CreateEdge(iP1, iP2, oEdge);
  if (diag == QorNepDiag::Success && !oEdge) diag = QorNepDiag::NullEdge;
  if (diag != QorNepDiag::Success) return SetDiag(diag);
  const short sharp1 = iSide1->GetSharpness(), sharp2 = iSide2->GetSharpness();
  oEdge->SetSharpness(sharp1 > sharp2 ? sharp1 : sharp2);
  oEdge->SetSmoothing(iSide1->GetSmoothing() && iSide2->GetSmoothing() ? 1 : 0);
  ioVisited.emplace(iVertex, ioJunctions.size());
  ioJunctions.push_back({oEdge, iSide1, iSide2});
  return QorNepDiag::Success;
}

// The chain edge e = s t, seen by f1 as s t x y and by f2 as t s z w: the
// side edges y s and s z meet at s and are replaced by y z, the side edges
// t x and w t meet at t and are replaced by x w, and the quadrangle
// (x y, y z, z w, w x) takes the place of f1 and f2.
QorNepDiag QorTavRemoveEdgesOperatorImpl::RemoveChain(std::vector<Junction>& oJunctions) {
  std::unordered_map<const QorNepVertex*, std::size_t> visited;
  visited.reserve(static_cast<std::size_t>(_Chain.Size()) + 1);
  oJunctions.clear();
  oJunctions.reserve(static_cast<std::size_t>(_Chain.Size()) + 1);
  QorListPtrQorNepEdge loop;
  for (int i = 1; i <= _Chain.Size(); ++i) {
    QorNepEdge* edge = _Chain[i];
    QorNepFace* f1 = edge->GetFirstFace();
    QorNepFace* f2 = edge->GetSecondFace();
    if (!f1 || !f2) return QorNepDiag::NullInputFace;
    QorNepEdge* o1 = f1->GetNextEdge(f1->GetNextEdge(edge));
    QorNepEdge* o2 = f2->GetNextEdge(f2->GetNextEdge(edge));
    if (_IsMinimisation) {
      if (!o1 || !o2) return QorNepDiag::NullInputEdge;
      for (const QorNepFace* across : {f1->GetAdjacentFaceByEdge(o1), f2->GetAdjacentFaceByEdge(o2)})
        if (across) AppendFaceTamponForMinimise(static_cast<int>(across->GetTag()));
    }
    QorNepVertex* s = edge->GetStartVertex();
    QorNepVertex* t = edge->GetEndVertex();
    if (!s || !t) return QorNepDiag::NullVertex;
    if (!o1 || !o2) return QorNepDiag::NullEdge;

    QorNepEdge* atS = nullptr;
    QorNepEdge* atT = nullptr;
    QorNepDiag diag = MakeJunction(s, o1->GetEndVertex(f1), f1->GetNextEdge(o1), o2->GetStartVertex(f2),
                                   f2->GetPreviousEdge(o2), visited, oJunctions, atS);
    if (diag == QorNepDiag::Success)
      diag = MakeJunction(t, o1->GetStartVertex(f1), f1->GetPreviousEdge(o1), o2->GetEndVertex(f2), f2->GetNextEdge(o2),
                          visited, oJunctions, atT);
    if (diag != QorNepDiag::Success) return diag;

    if (SetDiag(RemoveFace(f2)) != QorNepDiag::Success) return GetDiag();
    if (_IsMinimisation) AppendOldFaceForMinimise(static_cast<int>(f1->GetTag()));
    if (SetDiag(RemoveFace(f1)) != QorNepDiag::Success) return GetDiag();
    loop.RemoveAll();
    loop.Append(o1);
    loop.Append(atS);
    loop.Append(o2);
    loop.Append(atT);
    QorNepFace* quad = nullptr;
    diag = CreateFace(loop, quad);
    if (diag == QorNepDiag::Success && !quad) diag = QorNepDiag::NoFaceCreated;
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    if (_IsMinimisation) AppendNewFaceForMinimise(static_cast<int>(quad->GetTag()));
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavRemoveEdgesOperatorImpl::RunOperator() {
  if (GetDiag() != QorNepDiag::Success) return GetDiag();
  QorNepDiag diag = QorTavInternal::CheckEditorMesh(_TopoModifOperator, _CurrentMesh);
  if (diag != QorNepDiag::Success) return diag;
  _WorkEdges.Assign(_EdgesToRemove, true);
  std::vector<Junction> junctions;
  for (int before = -1; _WorkEdges.Size() > 0 && _WorkEdges.Size() != before;) {
    before = _WorkEdges.Size();
    diag = ExtractNextChain();
    if (diag != QorNepDiag::Success) return ChainFailure(diag);
    diag = RemoveChain(junctions);
    if (diag != QorNepDiag::Success) return diag;
    // Edges of later chains that were side edges here continue through the
    // edge that replaced them.
    for (const Junction& junction : junctions) {
      _WorkEdges.Replace(junction._Side1, junction._Edge);
      _WorkEdges.Replace(junction._Side2, junction._Edge);
    }
    // Prunes the old side edges, the chain edges and the chain vertices.
    UpdateCurrentMesh();
  }
  return _WorkEdges.Size() > 0 ? QorNepDiag::IncompatibleTopology : QorNepDiag::Success;
}

QorTavRemoveEdgesOperator* QorTavCreateRemoveEdgesOperator(QorNepMesh* iMesh,
                                                           QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavRemoveEdgesOperatorImpl>(iMesh, iTopoModifOperator);
}
