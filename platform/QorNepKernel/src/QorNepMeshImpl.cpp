// Mesh lifetime, cell creation, lookups, tags, update and verification.
#include "QorNepMeshImpl.h"

#include "QorNepAttributes.h"
#include "QorNepMultiRes.h"

#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <type_traits>
#include <unordered_set>

namespace {

// Whether the n items given by iAt(0) .. iAt(n-1) are all different: pairs
// compared for the few items of a face's loop or a vertex's edges, a hash
// set for many.
template <class At>
bool AllDistinctItems(int iCount, At&& iAt) {
  if (iCount <= 16) {
    for (int i = 1; i < iCount; ++i)
      for (int j = 0; j < i; ++j)
        if (iAt(i) == iAt(j)) return false;
    return true;
  }
  std::unordered_set<const void*> seen;
  seen.reserve(static_cast<std::size_t>(iCount));
  for (int i = 0; i < iCount; ++i)
    if (!seen.insert(iAt(i)).second) return false;
  return true;
}

template <class T>
bool AllDistinct(T* const* iItems, int iCount) {
  return AllDistinctItems(iCount, [iItems](int i) { return static_cast<const void*>(iItems[i]); });
}

template <class T>
bool AllDistinct(const std::vector<T*>& iItems) {
  return AllDistinct(iItems.data(), static_cast<int>(iItems.size()));
}

bool AllDistinct(const QorListPtrQorNepEdge& iItems) {
  return AllDistinctItems(iItems.Size(), [&iItems](int i) { return static_cast<const void*>(iItems[i + 1]); });
}

}  // namespace

QorNepMeshImpl::QorNepMeshImpl() = default;

QorNepMeshImpl::~QorNepMeshImpl() {
  // Attributes are released before any cell goes, so that an attribute
  // destructor that looks at cells still finds them allocated.
  auto releaseAttributes = [](QorNepCell* iCell) {
    QorNepCellExtras* extras = QorNepCellAccess::ExtrasIfAny(iCell);
    if (!extras || !extras->_Attributes) return;
    QorListPtrQorNepAttributes* list = extras->_Attributes;
    extras->_Attributes = nullptr;
    for (int i = list->Size(); i >= 1; --i)
      if (QorNepAttributes* attribute = (*list)[i]) attribute->Release();
    delete list;
  };
  _FacePool.ForEach(releaseAttributes);
  _EdgePool.ForEach(releaseAttributes);
  _VertexPool.ForEach(releaseAttributes);
  _FacePool.DestroyAll([](QorNepFace* iFace) {
    QorNepCellAccess::DestroyAux(iFace);
    iFace->~QorNepFace();
  });
  _EdgePool.DestroyAll([](QorNepEdge* iEdge) {
    QorNepCellAccess::DestroyAux(iEdge);
    iEdge->~QorNepEdge();
  });
  _VertexPool.DestroyAll([](QorNepVertex* iVertex) {
    QorNepCellAccess::DestroyAux(iVertex);
    iVertex->~QorNepVertex();
  });
}

void QorNepMeshImpl::AddRef() { ++_RefCount; }

void QorNepMeshImpl::Release() {
  if (--_RefCount <= 0) delete this;
}

QorNepMesh* QorNepCreateMesh() { return new (std::nothrow) QorNepMeshImpl(); }

QorNepMesh* QorNepCreateMesh(const QorNepMesh* iSource, int /*iFlag*/) {
  if (!iSource) return nullptr;
  QorNepMeshImpl* mesh = new (std::nothrow) QorNepMeshImpl();
  if (!mesh) return nullptr;
  QorNepDiag diag = QorNepDiag::NullObject;
  try {
    diag = mesh->CopyFrom(*QorNepMeshImpl::From(iSource));
  } catch (...) {
    // The copy's tables could not be had: no half copy is handed out.
  }
  if (diag != QorNepDiag::Success) {
    mesh->Release();
    return nullptr;
  }
  return mesh;
}

// ---------------------------------------------------------------------------
// Creation

QorNepVertex* QorNepMeshImpl::CreateVertex(const double* iXyz) {
  try {
    if (!iXyz) {
      Fail(QorNepDiag::NullArgument);
      return nullptr;
    }
    // Room everywhere the vertex goes, then the vertex and its tag, then the
    // links, which allocate nothing: memory running out leaves the mesh as
    // it was.
    if (!_VertexList.MakeRoom(1) || !MakeRoomForCell(1)) {
      Fail(QorNepDiag::NullObject);
      return nullptr;
    }
    QorNepVertex* vertex = _VertexPool.Create(iXyz, NextTag());
    if (!vertex) {
      Fail(QorNepDiag::NullObject);
      return nullptr;
    }
    try {
      _VertexTags.Set(vertex->_Tag, vertex);
    } catch (...) {
      _VertexTags.Erase(vertex->_Tag, vertex);
      QorNepCellAccess::SetDead(vertex);
      Fail(QorNepDiag::NullObject);
      return nullptr;
    }
    AppendToList(_VertexList, vertex);
    LogChange(vertex);
    ++_NbVertices;
    _Diag = QorNepDiag::Success;
    return vertex;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    Fail(QorNepDiag::NullObject);
    return nullptr;
  }
}

QorNepVertex* QorNepMeshImpl::CreateVertex(const double* iX, const double* iY, const double* iZ) {
  if (!iX || !iY || !iZ) {
    Fail(QorNepDiag::NullArgument);
    return nullptr;
  }
  const double xyz[3] = {*iX, *iY, *iZ};
  return CreateVertex(xyz);
}

QorNepEdge* QorNepMeshImpl::CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd) {
  try {
    if (!iStart || !iEnd) {
      Fail(QorNepDiag::NullInputVertex);
      return nullptr;
    }
    if (iStart == iEnd) {
      Fail(QorNepDiag::SameCellTwice);
      return nullptr;
    }
    if (!OwnsLive(iStart) || !OwnsLive(iEnd)) {
      Fail(QorNepDiag::CellOfOtherMesh);
      return nullptr;
    }
    // Room first, so that linking the edge allocates nothing.
    if (!MakeRoomForVertexEdges(iStart, 1) || !MakeRoomForVertexEdges(iEnd, 1) || !_EdgeList.MakeRoom(1) ||
        !MakeRoomForCell(3)) {
      Fail(QorNepDiag::NullObject);
      return nullptr;
    }
    QorNepEdge* edge = _EdgePool.Create(iStart, iEnd);
    if (!edge) {
      Fail(QorNepDiag::NullObject);
      return nullptr;
    }
    AttachEdge(iStart, edge);
    AttachEdge(iEnd, edge);
    ForgetVertexRing(iStart);
    ForgetVertexRing(iEnd);
    AppendToList(_EdgeList, edge);
    LogChange(edge);
    LogChange(iStart);
    LogChange(iEnd);
    ++_NbEdges;
    _Diag = QorNepDiag::Success;
    return edge;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    Fail(QorNepDiag::NullObject);
    return nullptr;
  }
}

QorNepFace* QorNepMeshImpl::CreateFace(QorListPtrQorNepEdge& iLoop) {
  try {
    const int n = iLoop.Size();
    if (n < 3) {
      Fail(QorNepDiag::InvalidListSize);
      return nullptr;
    }
    for (int k = 1; k <= n; ++k) {
      QorNepEdge* edge = iLoop[k];
      if (!edge) {
        Fail(QorNepDiag::NullCellInList);
        return nullptr;
      }
      if (!OwnsLive(edge)) {
        Fail(QorNepDiag::CellOfOtherMesh);
        return nullptr;
      }
      if (edge->_Faces[0] && edge->_Faces[1]) {
        Fail(QorNepDiag::EdgeNotFree);
        return nullptr;
      }
    }

    // Walk the chain from the vertex shared by the first and the last entry.
    std::vector<QorNepVertex*> corners(static_cast<std::size_t>(n));
    auto walk = [&](QorNepVertex* iFirst) {
      QorNepVertex* current = iFirst;
      for (int k = 1; k <= n; ++k) {
        QorNepEdge* edge = iLoop[k];
        QorNepVertex* next = edge->GetOtherVertex(current);
        if (!next) return false;
        corners[static_cast<std::size_t>(k - 1)] = current;
        current = next;
      }
      return current == iFirst;
    };
    QorNepEdge* first = iLoop[1];
    QorNepEdge* last = iLoop[n];
    bool closed = false;
    if (first->_Start == last->_Start || first->_Start == last->_End) closed = walk(first->_Start);
    if (!closed && (first->_End == last->_Start || first->_End == last->_End)) closed = walk(first->_End);
    if (!closed) {
      Fail(QorNepDiag::IncompatibleTopology);
      return nullptr;
    }
    // A simple loop: no corner and no edge twice.
    if (!AllDistinct(corners) || !AllDistinct(iLoop)) {
      Fail(QorNepDiag::IncompatibleTopology);
      return nullptr;
    }

    // Room first (the face's own loops, the list, the record, the tag), so
    // that linking the face allocates nothing.
    if (!_FaceList.MakeRoom(1) || !MakeRoomForCell(2 * n + 1)) {
      Fail(QorNepDiag::NullObject);
      return nullptr;
    }
    QorNepFace* face = _FacePool.Create(NextTag());
    if (!face) {
      Fail(QorNepDiag::NullObject);
      return nullptr;
    }
    bool room = MakeSides(face, n);
    if (room) {
      try {
        _FaceTags.Set(face->_Tag, face);
      } catch (...) {
        _FaceTags.Erase(face->_Tag, face);
        room = false;
      }
    }
    if (!room) {
      QorNepCellAccess::SetDead(face);
      Fail(QorNepDiag::NullObject);
      return nullptr;
    }
    QorNepEdge** sides = face->Edges();
    QorNepVertex** cornerSlots = face->Vertices();
    for (int k = 1; k <= n; ++k) {
      sides[k - 1] = iLoop[k];
      cornerSlots[k - 1] = corners[static_cast<std::size_t>(k - 1)];
    }
    for (int k = 1; k <= n; ++k) {
      QorNepEdge* edge = iLoop[k];
      LogChange(edge);
      if (!edge->_Faces[0]) {
        edge->_Faces[0] = face;
        edge->_Sides[0] = k;
        AlignEdgeWithFirstFace(edge);
      } else {
        edge->_Faces[1] = face;
        edge->_Sides[1] = k;
      }
    }
    for (int k = 1; k <= n; ++k) {
      ForgetVertexRing(corners[static_cast<std::size_t>(k - 1)]);
      NoteStaleAroundVertex(corners[static_cast<std::size_t>(k - 1)]);
    }
    AppendToList(_FaceList, face);
    LogChange(face);
    ++_NbFaces;
    _Diag = QorNepDiag::Success;
    return face;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    Fail(QorNepDiag::NullObject);
    return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Orientation of edges

void QorNepMeshImpl::FlipEdge(QorNepEdge* iEdge) {
  LogChange(iEdge);
  std::swap(iEdge->_Start, iEdge->_End);
  std::swap(iEdge->_Faces[0], iEdge->_Faces[1]);
  std::swap(iEdge->_Sides[0], iEdge->_Sides[1]);
  // Level tables and details follow the own orientation: index i becomes
  // 2^L - i.
  if (const QorNepCellAux* aux = iEdge->_Aux) {
    if (aux->_Generation == _Generation) {
      for (int level = 1; level <= aux->_Valid; ++level) {
        double* table = QorNepMultiRes::Table(iEdge, level, false);
        const int count = QorNepMultiRes::Count(iEdge, level);
        for (int i = 0, j = count - 1; i < j; ++i, --j)
          for (int c = 0; c < 3; ++c) std::swap(table[3 * i + c], table[3 * j + c]);
      }
    }
  }
  QorNepMultiRes::RemapDetails(iEdge, [](int iLevel, int iSlot) { return (1 << iLevel) - iSlot; });
}

void QorNepMeshImpl::AlignEdgeWithFirstFace(QorNepEdge* iEdge) {
  QorNepFace* first = iEdge->_Faces[0];
  if (!first) return;
  QorNepVertex* start = first->GetVertex(iEdge->_Sides[0]);
  if (start == iEdge->_Start) return;
  // Turn the edge over without moving its faces between slots.
  std::swap(iEdge->_Faces[0], iEdge->_Faces[1]);
  std::swap(iEdge->_Sides[0], iEdge->_Sides[1]);
  FlipEdge(iEdge);
}

QorNepDiag QorNepMeshImpl::SwapEdgeFaces(QorNepEdge* iEdge) {
  try {
    if (!iEdge) return Fail(QorNepDiag::NullInputEdge);
    if (!OwnsLive(iEdge)) return Fail(QorNepDiag::CellOfOtherMesh);
    if (iEdge->_Faces[0] && !iEdge->_Faces[1]) return Fail(QorNepDiag::IncompatibleTopology);
    LogChange(iEdge);
    if (iEdge->_Faces[0]) {
      // The faces change slots and the edge follows its new first face (which
      // turns it over, unless both faces run it the same way).
      std::swap(iEdge->_Faces[0], iEdge->_Faces[1]);
      std::swap(iEdge->_Sides[0], iEdge->_Sides[1]);
      AlignEdgeWithFirstFace(iEdge);
    } else {
      FlipEdge(iEdge);
    }
    ForgetVertexRing(iEdge->_Start);
    ForgetVertexRing(iEdge->_End);
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return Fail(QorNepDiag::NullObject);
  }
}

QorNepDiag QorNepMeshImpl::SetComputationFlag(int iFlag) {
  _Scratch = iFlag != 0;
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Lookups and tags

QorNepEdge* QorNepMeshImpl::GetEdge(const QorNepVertex* iA, const QorNepVertex* iB) const {
  if (!OwnsLive(iA) || !OwnsLive(iB)) return nullptr;
  for (int i = 0; i < iA->_NbEdges; ++i) {
    QorNepEdge* edge = iA->_EdgeArray[i];
    if (edge && ((edge->_Start == iA && edge->_End == iB) || (edge->_Start == iB && edge->_End == iA)))
      return edge;
  }
  return nullptr;
}

QorNepEdge* QorNepMeshImpl::GetEdgeFromTags(unsigned int iTag1, unsigned int iTag2) const {
  return GetEdge(_VertexTags.Find(iTag1), _VertexTags.Find(iTag2));
}

void QorNepMeshImpl::SetFaceTag(QorNepFace* iFace, unsigned int iTag) {
  try {
    if (!OwnsLive(iFace) || iTag == 0) return;
    QorNepFace* holder = _FaceTags.Find(iTag);
    if (holder && holder != iFace) return;
    _FaceTags.Erase(iFace->_Tag, iFace);
    iFace->_Tag = iTag;
    _FaceTags.Set(iTag, iFace);
    if (iTag > _MaxTag) _MaxTag = iTag;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
  }
}

void QorNepMeshImpl::SetVertexTag(QorNepVertex* iVertex, unsigned int iTag) {
  try {
    if (!OwnsLive(iVertex) || iTag == 0) return;
    QorNepVertex* holder = _VertexTags.Find(iTag);
    if (holder && holder != iVertex) return;
    _VertexTags.Erase(iVertex->_Tag, iVertex);
    iVertex->_Tag = iTag;
    _VertexTags.Set(iTag, iVertex);
    if (iTag > _MaxTag) _MaxTag = iTag;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
  }
}

void QorNepMeshImpl::SetDetailsInLocalFrame(unsigned char iLocal) {
  const unsigned char local = iLocal ? 1 : 0;
  if (local == _DetailsLocal) return;
  _DetailsLocal = local;
  NoteStaleAll();
}

// ---------------------------------------------------------------------------
// Update and verification

QorNepDiag QorNepMeshImpl::Update() {
  try {
    // Unused edges first: their removal may leave vertices unused in turn.
    QorListPtrQorNepEdge edges;
    QorListPtrQorNepVertex vertices;
    GetUnusedCells(edges, vertices);
    for (int i = 1; i <= edges.Size(); ++i) {
      QorNepEdge* doomed = edges[i];
      RemoveEdge(doomed);
    }
    if (edges.Size() > 0) GetUnusedCells(edges, vertices);
    for (int i = 1; i <= vertices.Size(); ++i) {
      QorNepVertex* doomed = vertices[i];
      RemoveVertex(doomed);
    }
    // The removals since the last update left null entries: they go from
    // the lists' count and order now, but the survivors move only when a list
    // is next read by position, so that an update costs what was removed,
    // not the mesh.
    // A list whose entries moved gets its cells' slots anew, at the cost of
    // the move.
    if (_FaceList.DropNoted(_NbFaces)) RefreshSlots(_FaceList);
    if (_EdgeList.DropNoted(_NbEdges)) RefreshSlots(_EdgeList);
    if (_VertexList.DropNoted(_NbVertices)) RefreshSlots(_VertexList);
    _Diag = QorNepDiag::Success;
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return Fail(QorNepDiag::NullObject);
  }
}

// ---------------------------------------------------------------------------
// Change record and unused cells

void QorNepMeshImpl::StopLog() {
  // The marks go with the record; the record lists every marked cell.
  for (QorNepFace* face : _LoggedFaces) QorNepCellAccess::SetLogged(face, false);
  for (QorNepEdge* edge : _LoggedEdges) QorNepCellAccess::SetLogged(edge, false);
  for (QorNepVertex* vertex : _LoggedVertices) QorNepCellAccess::SetLogged(vertex, false);
  _LogActive = false;
  _LogCount = 0;
  std::vector<QorNepFace*>().swap(_LoggedFaces);
  std::vector<QorNepEdge*>().swap(_LoggedEdges);
  std::vector<QorNepVertex*>().swap(_LoggedVertices);
}

void QorNepMeshImpl::MarkChecked() {
  StopLog();
  // Past this many changes, looking at everything costs less.
  _LogLimit = 1024 + static_cast<std::size_t>(_NbFaces) + static_cast<std::size_t>(_NbEdges) +
              static_cast<std::size_t>(_NbVertices);
  _CheckedFaces = _FacePool.Count();
  _LogActive = true;
}

bool QorNepMeshImpl::GetChangesSinceCheck(QorListPtrQorNepFace& oFaces, QorListPtrQorNepEdge& oEdges,
                                          QorListPtrQorNepVertex& oVertices, QorNepFace*& oAnchor) const {
  try {
    oFaces.RemoveAll();
    oEdges.RemoveAll();
    oVertices.RemoveAll();
    oAnchor = nullptr;
    if (!_LogActive) return false;
    for (QorNepFace* face : _LoggedFaces)
      if (OwnsLive(face)) oFaces.Append(face);
    for (QorNepEdge* edge : _LoggedEdges)
      if (OwnsLive(edge)) oEdges.Append(edge);
    for (QorNepVertex* vertex : _LoggedVertices)
      if (OwnsLive(vertex)) oVertices.Append(vertex);
    // An older face among the changed ones keeps walks from the anchor short;
    // else the first older face (older cells come first in the list). The
    // walk goes by position: the entries dropped by earlier updates cost
    // nothing, only the null entries of the removals since the last one.
    auto older = [this](const QorNepFace* iFace) { return iFace && QorNepCellAccess::NumberOf(iFace) < _CheckedFaces; };
    for (int i = 1; i <= oFaces.Size() && !oAnchor; ++i)
      if (older(oFaces[i])) oAnchor = oFaces[i];
    for (int i = 1; i <= oEdges.Size() && !oAnchor; ++i)
      for (QorNepFace* face : oEdges[i]->_Faces)
        if (!oAnchor && older(face)) oAnchor = face;
    const QorListPtrQorNepFace& list = _FaceList;
    for (int i = 1; i <= list.Size() && !oAnchor; ++i) {
      QorNepFace* face = list[i];
      if (face && !older(face)) break;
      if (face) oAnchor = face;
    }
    return true;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return false;
  }
}

int QorNepMeshImpl::GetUnusedCells(QorListPtrQorNepEdge& oEdges, QorListPtrQorNepVertex& oVertices) {
  try {
    oEdges.RemoveAll();
    oVertices.RemoveAll();
    if (_QueueIncomplete) {
      // A cell could not be queued: every live edge and vertex is a
      // candidate once.
      std::vector<QorNepEdge*> edges;
      std::vector<QorNepVertex*> vertices;
      for (int i = 1; i <= _EdgeList.SlotCount(); ++i)
        if (QorNepEdge* edge = _EdgeList.SlotAt(i)) edges.push_back(edge);
      for (int i = 1; i <= _VertexList.SlotCount(); ++i)
        if (QorNepVertex* vertex = _VertexList.SlotAt(i)) vertices.push_back(vertex);
      for (QorNepEdge* edge : _MaybeUnusedEdges) QorNepCellAccess::SetMaybeUnused(edge, false);
      for (QorNepVertex* vertex : _MaybeUnusedVertices) QorNepCellAccess::SetMaybeUnused(vertex, false);
      for (QorNepEdge* edge : edges) QorNepCellAccess::SetMaybeUnused(edge, true);
      for (QorNepVertex* vertex : vertices) QorNepCellAccess::SetMaybeUnused(vertex, true);
      _MaybeUnusedEdges.swap(edges);
      _MaybeUnusedVertices.swap(vertices);
      _QueueIncomplete = false;
      _EdgesSeen = _EdgePool.Count();
      _VerticesSeen = _VertexPool.Count();
    }
    // New cells have no user yet: those created since the last call join the
    // queue now, each once.
    auto joinNew = [](auto& ioPool, std::size_t& ioSeen, auto& ioQueue) {
      const std::size_t count = ioPool.Count();
      for (std::size_t number = ioSeen; number < count; ++number) {
        auto* cell = ioPool.At(number);
        if (QorNepCellAccess::IsDead(cell) || QorNepCellAccess::IsMaybeUnused(cell)) continue;
        ioQueue.push_back(cell);
        QorNepCellAccess::SetMaybeUnused(cell, true);
      }
      ioSeen = count;
    };
    joinNew(_EdgePool, _EdgesSeen, _MaybeUnusedEdges);
    joinNew(_VertexPool, _VerticesSeen, _MaybeUnusedVertices);
    // Candidates that are still unused stay queued: they are handed out again
    // until someone removes them or uses them.
    auto sift = [this](auto& ioQueue, auto& oList, auto iUnused) {
      std::size_t kept = 0;
      for (std::size_t i = 0; i < ioQueue.size(); ++i) {
        auto* cell = ioQueue[i];
        if (OwnsLive(cell) && iUnused(cell))
          ioQueue[kept++] = cell;
        else
          QorNepCellAccess::SetMaybeUnused(cell, false);
      }
      ioQueue.resize(kept);
      using Cell = std::remove_pointer_t<typename std::decay_t<decltype(ioQueue)>::value_type>;
      std::sort(ioQueue.begin(), ioQueue.end(), [](const Cell* iA, const Cell* iB) {
        return QorNepCellAccess::NumberOf(iA) < QorNepCellAccess::NumberOf(iB);
      });
      oList.Reserve(static_cast<int>(kept));
      for (auto* cell : ioQueue) oList.Append(cell);
    };
    sift(_MaybeUnusedEdges, oEdges, [](const QorNepEdge* iEdge) { return !iEdge->_Faces[0] && !iEdge->_Faces[1]; });
    sift(_MaybeUnusedVertices, oVertices, [](const QorNepVertex* iVertex) { return iVertex->_NbEdges == 0; });
    return oEdges.Size() + oVertices.Size();
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return 0;
  }
}

int QorNepMeshImpl::GetPosition(const QorNepCell* iCell) const {
  if (!OwnsLive(iCell)) return 0;
  QorNepCell* cell = const_cast<QorNepCell*>(iCell);
  switch (cell->GetCellType()) {
    case QorNepCell::FaceType:
      return _FaceList.PositionOfSlot(FindSlot(_FaceList, static_cast<QorNepFace*>(cell)));
    case QorNepCell::EdgeType:
      return _EdgeList.PositionOfSlot(FindSlot(_EdgeList, static_cast<QorNepEdge*>(cell)));
    case QorNepCell::VertexType:
      return _VertexList.PositionOfSlot(FindSlot(_VertexList, static_cast<QorNepVertex*>(cell)));
    default:
      return 0;
  }
}

QorNepDiag QorNepMeshImpl::Verification() const {
  try {
    const QorNepDiag broken = QorNepDiag::Failed;
    int liveFaces = 0, liveEdges = 0, liveVertices = 0;
    for (int i = 1; i <= _FaceList.Size(); ++i) {
      const QorNepFace* face = _FaceList[i];
      if (!face) continue;
      if (!OwnsLive(face)) return broken;
      ++liveFaces;
      const int n = face->_NbSides;
      if (n < 3) return broken;
      for (int k = 1; k <= n; ++k) {
        const QorNepEdge* edge = face->GetEdge(k);
        const QorNepVertex* from = face->GetVertex(k);
        const QorNepVertex* to = face->GetVertex(k % n + 1);
        if (!edge || !OwnsLive(edge) || !from || !OwnsLive(from)) return broken;
        const int slot = edge->_Faces[0] == face ? 0 : (edge->_Faces[1] == face ? 1 : -1);
        if (slot < 0 || edge->_Sides[slot] != k) return broken;
        if (!((edge->_Start == from && edge->_End == to) || (edge->_Start == to && edge->_End == from)))
          return broken;
      }
    }
    // Every edge a vertex lists has the vertex as an end, no vertex lists an
    // edge twice, and every live edge is listed exactly by its two ends.
    long long listings = 0;
    for (int i = 1; i <= _VertexList.Size(); ++i) {
      const QorNepVertex* vertex = _VertexList[i];
      if (!vertex) continue;
      if (!OwnsLive(vertex)) return broken;
      ++liveVertices;
      for (int c = 0; c < 3; ++c)
        if (!std::isfinite(vertex->_Coords[c])) return broken;
      if (!std::isfinite(vertex->_Weight)) return broken;
      const int m = vertex->_NbEdges;
      for (int k = 0; k < m; ++k) {
        const QorNepEdge* edge = vertex->_EdgeArray[k];
        if (!edge || !OwnsLive(edge) || (edge->_Start != vertex && edge->_End != vertex)) return broken;
        ++listings;
      }
      if (!AllDistinct(vertex->_EdgeArray, m)) return broken;
    }
    auto lists = [](const QorNepVertex* iVertex, const QorNepEdge* iEdge) {
      for (int k = 0; k < iVertex->_NbEdges; ++k)
        if (iVertex->_EdgeArray[k] == iEdge) return true;
      return false;
    };
    for (int i = 1; i <= _EdgeList.Size(); ++i) {
      const QorNepEdge* edge = _EdgeList[i];
      if (!edge) continue;
      if (!OwnsLive(edge)) return broken;
      ++liveEdges;
      if (!edge->_Start || !edge->_End || !OwnsLive(edge->_Start) || !OwnsLive(edge->_End)) return broken;
      if (!lists(edge->_Start, edge) || !lists(edge->_End, edge)) return broken;
      if (!edge->_Faces[0] && edge->_Faces[1]) return broken;
      const QorNepVertex* starts[2] = {nullptr, nullptr};
      for (int s = 0; s < 2; ++s) {
        const QorNepFace* face = edge->_Faces[s];
        if (!face) continue;
        if (!OwnsLive(face) || face->GetEdge(edge->_Sides[s]) != edge) return broken;
        starts[s] = face->GetVertex(edge->_Sides[s]);
      }
      // Own orientation along the first face; the second face runs it back.
      if (edge->_Faces[0] && starts[0] != edge->_Start) return broken;
      if (edge->_Faces[1] && (edge->_Faces[1] == edge->_Faces[0] || starts[1] != edge->_End)) return broken;
    }
    if (liveFaces != _NbFaces || liveEdges != _NbEdges || liveVertices != _NbVertices) return broken;
    if (listings != 2LL * liveEdges) return broken;

    // One edge-connected set of faces, walked with a mark per face by its
    // creation number.
    if (liveFaces > 0) {
      std::vector<bool> reachedFaces(_FacePool.Count(), false);
      auto visit = [&reachedFaces](const QorNepFace* iFace) {
        auto seen = reachedFaces[QorNepCellAccess::NumberOf(iFace)];
        if (seen) return false;
        seen = true;
        return true;
      };
      int reached = 0;
      std::vector<const QorNepFace*> stack;
      for (int i = 1; i <= _FaceList.Size() && stack.empty(); ++i)
        if (_FaceList[i]) stack.push_back(_FaceList[i]);
      visit(stack.back());
      reached = 1;
      while (!stack.empty()) {
        const QorNepFace* face = stack.back();
        stack.pop_back();
        for (int k = 1; k <= face->_NbSides; ++k) {
          const QorNepEdge* edge = face->GetEdge(k);
          const QorNepFace* other = edge->_Faces[0] == face ? edge->_Faces[1] : edge->_Faces[0];
          if (other && visit(other)) {
            ++reached;
            stack.push_back(other);
          }
        }
      }
      if (reached != liveFaces) return QorNepDiag::NotConnected;
    }
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return Fail(QorNepDiag::NullObject);
  }
}

QorNepDiag QorNepMeshImpl::CheckForConversion() const {
  for (int i = 1; i <= _FaceList.Size(); ++i) {
    const QorNepFace* face = _FaceList[i];
    if (!face) continue;
    const int n = face->GetNbEdges();
    if (n != 3 && n != 4) return QorNepDiag::UnsupportedFaceType;
    int nbU = 0, nbV = 0;
    face->GetNbLocalCuts(nbU, nbV);
    if (nbU || nbV) return QorNepDiag::Failed;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorNepMeshImpl::RemoveAttributes(const QorNepAttributesId* iId, const void* iKey) {
  try {
    if (!iId) return QorNepDiag::NullArgument;
    for (int i = 1; i <= _VertexList.Size(); ++i)
      if (QorNepVertex* vertex = _VertexList[i])
        while (vertex->GetAttribute(iId, iKey)) vertex->ReleaseAttr(iId, iKey);
    for (int i = 1; i <= _EdgeList.Size(); ++i)
      if (QorNepEdge* edge = _EdgeList[i])
        while (edge->GetAttribute(iId, iKey)) edge->ReleaseAttr(iId, iKey);
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return Fail(QorNepDiag::NullObject);
  }
}

// ---------------------------------------------------------------------------
// Stale level points

bool QorNepMeshImpl::MakeRoomForCell(int iNbLogged) {
  // The record and the queues grow with the cells a creation touches; the
  // stale seeds with the corners of a new face.
  auto room = [iNbLogged](auto& ioVector) {
    const std::size_t needed = ioVector.size() + static_cast<std::size_t>(iNbLogged);
    if (needed > ioVector.capacity()) ioVector.reserve(std::max(needed, 2 * ioVector.capacity()));
  };
  try {
    if (_LogActive) {
      room(_LoggedFaces);
      room(_LoggedEdges);
      room(_LoggedVertices);
    }
    if (_AnyLevelComputed) room(_StaleSeeds);
  } catch (...) {
    return false;
  }
  return true;
}

void QorNepMeshImpl::NoteStale(QorNepCell* iCell, int iLevel) {
  if (!_AnyLevelComputed || !iCell) return;
  try {
    _StaleSeeds.push_back({iCell, iLevel});
  } catch (...) {
    // Without the seed every level point is recomputed: slower, never wrong.
    NoteStaleAll();
  }
}

void QorNepMeshImpl::NoteStaleAll() {
  ++_Generation;
  _AnyLevelComputed = false;
  _NearTop = 0;
  _StaleSeeds.clear();
}

unsigned int QorNepMeshImpl::NextTag() {
  if (_MaxTag < std::numeric_limits<unsigned int>::max()) return ++_MaxTag;
  // Every tag up to the largest was handed out once: reuse the free ones.
  do {
    ++_FreeTagCursor;
    if (_FreeTagCursor == 0) _FreeTagCursor = 1;
  } while (_FaceTags.Find(_FreeTagCursor) || _VertexTags.Find(_FreeTagCursor));
  return _FreeTagCursor;
}

void QorNepMeshImpl::ForgetVertexRing(QorNepVertex* iVertex) {
  if (iVertex && iVertex->_Aux && iVertex->_Aux->_Ring) iVertex->_Aux->_Ring->_Valid = false;
}

// ---------------------------------------------------------------------------
// Cell storage

bool QorNepMeshImpl::MakeRoomForVertexEdges(QorNepVertex* iVertex, int iExtra) {
  const int needed = iVertex->_NbEdges + iExtra;
  if (iVertex->_EdgeArray && needed <= QorNepPointerArena::Capacity(iVertex->_EdgeClass)) {
    if (QorNepCellExtras* extras = QorNepCellAccess::ExtrasIfAny(iVertex))
      if (extras->_EdgeList && !extras->_EdgeList->MakeRoom(iExtra)) return false;
    return true;
  }
  const int wanted = QorNepPointerArena::ClassFor(needed < 2 ? 2 : needed);
  void** array = _Arena.Take(wanted);
  if (!array) return false;
  if (QorNepCellExtras* extras = QorNepCellAccess::ExtrasIfAny(iVertex))
    if (extras->_EdgeList && !extras->_EdgeList->MakeRoom(iExtra)) {
      _Arena.Give(array, wanted);
      return false;
    }
  for (int i = 0; i < iVertex->_NbEdges; ++i) array[i] = iVertex->_EdgeArray[i];
  if (iVertex->_EdgeArray) _Arena.Give(reinterpret_cast<void**>(iVertex->_EdgeArray), iVertex->_EdgeClass);
  iVertex->_EdgeArray = reinterpret_cast<QorNepEdge**>(array);
  iVertex->_EdgeClass = static_cast<unsigned char>(wanted);
  return true;
}

void QorNepMeshImpl::AttachEdge(QorNepVertex* iVertex, QorNepEdge* iEdge) {
  iVertex->_EdgeArray[iVertex->_NbEdges++] = iEdge;
  if (QorNepCellExtras* extras = QorNepCellAccess::ExtrasIfAny(iVertex))
    if (extras->_EdgeList) extras->_EdgeList->Append(iEdge);
}

void QorNepMeshImpl::DetachEdge(QorNepVertex* iVertex, QorNepEdge* iEdge) {
  QorNepEdge** edges = iVertex->_EdgeArray;
  const int m = iVertex->_NbEdges;
  for (int i = 0; i < m; ++i) {
    if (edges[i] != iEdge) continue;
    for (int j = i + 1; j < m; ++j) edges[j - 1] = edges[j];
    --iVertex->_NbEdges;
    if (QorNepCellExtras* extras = QorNepCellAccess::ExtrasIfAny(iVertex))
      if (extras->_EdgeList) extras->_EdgeList->RemoveValue(iEdge);
    break;
  }
}

void QorNepMeshImpl::DetachAllEdges(QorNepVertex* iVertex) {
  iVertex->_NbEdges = 0;
  if (QorNepCellExtras* extras = QorNepCellAccess::ExtrasIfAny(iVertex))
    if (extras->_EdgeList) extras->_EdgeList->RemoveAll();
}

bool QorNepMeshImpl::MakeSides(QorNepFace* iFace, int iNbSides) {
  if (iNbSides > 4) {
    const int wanted = QorNepPointerArena::ClassFor(2 * iNbSides);
    void** array = _Arena.Take(wanted);
    if (!array) return false;
    iFace->_SideCells._Heap._Edges = reinterpret_cast<QorNepEdge**>(array);
    iFace->_SideCells._Heap._Vertices = reinterpret_cast<QorNepVertex**>(array + iNbSides);
  }
  iFace->_NbSides = iNbSides;
  return true;
}

QorListPtrQorNepEdge* QorNepMeshImpl::EdgeListOf(const QorNepVertex* iVertex) {
  QorNepCellExtras* extras = QorNepCellAccess::Extras(iVertex);
  if (!extras) return nullptr;
  if (!extras->_EdgeList) {
    QorListPtrQorNepEdge* list = new (std::nothrow) QorListPtrQorNepEdge;
    if (!list) return nullptr;
    try {
      list->Reserve(iVertex->_NbEdges);
    } catch (...) {
      delete list;
      return nullptr;
    }
    for (int i = 0; i < iVertex->_NbEdges; ++i) list->Append(iVertex->_EdgeArray[i]);
    extras->_EdgeList = list;
  }
  return extras->_EdgeList;
}

QorListPtrQorNepEdge* QorNepMeshImpl::EdgeListOf(const QorNepFace* iFace) {
  QorNepCellExtras* extras = QorNepCellAccess::Extras(iFace);
  if (!extras) return nullptr;
  if (!extras->_EdgeList) {
    QorListPtrQorNepEdge* list = new (std::nothrow) QorListPtrQorNepEdge;
    if (!list) return nullptr;
    try {
      list->Reserve(iFace->_NbSides);
    } catch (...) {
      delete list;
      return nullptr;
    }
    for (int k = 0; k < iFace->_NbSides; ++k) list->Append(iFace->Edges()[k]);
    extras->_EdgeList = list;
  }
  return extras->_EdgeList;
}

void QorNepMeshImpl::RefreshEdgeList(QorNepFace* iFace) {
  QorNepCellExtras* extras = QorNepCellAccess::ExtrasIfAny(iFace);
  if (!extras || !extras->_EdgeList) return;
  // Same size as before: the entries are overwritten in place.
  QorListPtrQorNepEdge& list = *extras->_EdgeList;
  for (int k = 1; k <= iFace->_NbSides && k <= list.Size(); ++k) list[k] = iFace->GetEdge(k);
}

// ---------------------------------------------------------------------------
// Level-table record

namespace {

// Past this many bytes of tables given back at once, the heap's free pages
// are worth handing back to the system too.
constexpr std::size_t kLargeDrop = std::size_t(4) << 20;

void GiveHeapBack() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

bool QorNepMeshImpl::LogLevelGrowth(QorNepCell* iCell) {
  QorNepCellAux* aux = QorNepCellAccess::Aux(iCell);
  if (!aux) return false;
  try {
    _LevelLog.push_back({iCell, QorNepMultiRes::AllocatedLevel(iCell), aux->_Ring != nullptr});
  } catch (...) {
    QorNepCellAccess::ShrinkAux(iCell);
    return false;
  }
  aux->_LogStamp = _LevelMarks.back()._Stamp;
  return true;
}

void QorNepMeshImpl::GiveBack(const LevelGrowth& iEntry) {
  QorNepCell* cell = iEntry._Cell;
  QorNepCellAux* aux = cell ? cell->_Aux : nullptr;
  if (!aux) return;
  aux->_LogStamp = 0;
  // A dead cell gave its tables back when it died.
  if (QorNepCellAccess::IsDead(cell)) return;
  QorNepMultiRes::FreeTablesAbove(cell, iEntry._Allocated);
  if (!iEntry._HadRing && aux->_Ring) {
    delete aux->_Ring;
    aux->_Ring = nullptr;
  }
  QorNepCellAccess::ShrinkAux(cell);
}

std::size_t QorNepMeshImpl::FindLevelMark(unsigned int iMark) const {
  for (std::size_t m = _LevelMarks.size(); m-- > 0;)
    if (_LevelMarks[m]._Stamp == iMark) return m;
  return _LevelMarks.size();
}

unsigned int QorNepMeshImpl::MarkLevelTables() {
  try {
    // Stamps stay unique while marks run: 0 means no record.
    if (++_LevelStamps == 0) ++_LevelStamps;
    _LevelMarks.push_back({_LevelStamps, _LevelLog.size(), _LevelLog.size()});
    return _LevelStamps;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel. No mark runs under 0.
    return 0;
  }
}

QorNepDiag QorNepMeshImpl::DropLevelTablesSince(unsigned int iMark) {
  const std::size_t m = FindLevelMark(iMark);
  if (m == _LevelMarks.size()) return QorNepDiag::CellNotFound;
  // Latest first, so that a cell met under several marks ends as it was
  // before the earliest of them.
  const std::size_t start = _LevelMarks[m]._Start;
  const std::size_t bytesBefore = _TableBytes;
  for (std::size_t i = _LevelLog.size(); i-- > start;) GiveBack(_LevelLog[i]);
  _LevelLog.resize(start);
  _LevelMarks.resize(m);
  if (_LevelMarks.empty()) {
    std::vector<LevelGrowth>().swap(_LevelLog);
    std::vector<LevelMark>().swap(_LevelMarks);
  }
  // The slabs left empty go back to the system now, not at the next use;
  // after a large drop, so do the heap pages the turning orders and records
  // left free.
  _Tables.ReleaseSpares();
  if (bytesBefore - _TableBytes >= kLargeDrop) GiveHeapBack();
  return QorNepDiag::Success;
}

QorNepDiag QorNepMeshImpl::TrimLevelTablesSince(unsigned int iMark, unsigned long long iMaxBytes) {
  const std::size_t m = FindLevelMark(iMark);
  if (m == _LevelMarks.size()) return QorNepDiag::CellNotFound;
  std::size_t& next = _LevelMarks[m]._Next;
  while (_TableBytes > iMaxBytes && next < _LevelLog.size()) {
    LevelGrowth& entry = _LevelLog[next++];
    GiveBack(entry);
    entry._Cell = nullptr;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorNepMeshImpl::DropLevelTablesAbove(int iLevel) {
  if (iLevel < 0) return QorNepDiag::InvalidLevel;
  auto drop = [iLevel](QorNepCell* iCell) {
    if (QorNepCellAccess::IsDead(iCell)) return;
    QorNepMultiRes::FreeTablesAbove(iCell, iLevel);
    QorNepCellAccess::ShrinkAux(iCell);
  };
  const std::size_t bytesBefore = _TableBytes;
  _FacePool.ForEach(drop);
  _EdgePool.ForEach(drop);
  _VertexPool.ForEach(drop);
  _Tables.ReleaseSpares();
  if (bytesBefore - _TableBytes >= kLargeDrop) GiveHeapBack();
  return QorNepDiag::Success;
}
