// Removal, merges, reorientation and copies.
#include "QorNepMeshImpl.h"

#include "QorNepAttributes.h"
#include "QorNepMultiRes.h"

#include <unordered_map>
#include <unordered_set>

// ---------------------------------------------------------------------------
// Removal

void QorNepMeshImpl::DetachFace(QorNepFace* iFace) {
  const int n = iFace->_NbSides;
  for (int k = 1; k <= n; ++k) {
    QorNepEdge* edge = iFace->GetEdge(k);
    if (!edge) continue;
    LogChange(edge);
    QueueMaybeUnused(edge);
    if (edge->_Faces[0] == iFace) {
      edge->_Faces[0] = edge->_Faces[1];
      edge->_Sides[0] = edge->_Sides[1];
      edge->_Faces[1] = nullptr;
      edge->_Sides[1] = 0;
      // The former second face becomes first: the edge turns to follow it.
      AlignEdgeWithFirstFace(edge);
    } else if (edge->_Faces[1] == iFace) {
      edge->_Faces[1] = nullptr;
      edge->_Sides[1] = 0;
    }
  }
  for (int k = 1; k <= n; ++k) {
    QorNepVertex* vertex = iFace->GetVertex(k);
    ForgetVertexRing(vertex);
    NoteStaleAroundVertex(vertex);
  }
}

void QorNepMeshImpl::DetachEdge(QorNepEdge* iEdge) {
  QorNepVertex* ends[2] = {iEdge->_Start, iEdge->_End};
  for (QorNepVertex* vertex : ends) {
    if (!vertex) continue;
    DetachEdge(vertex, iEdge);
    QueueMaybeUnused(vertex);
    ForgetVertexRing(vertex);
    NoteStaleAroundVertex(vertex);
  }
}

void QorNepMeshImpl::KillFace(QorNepFace* iFace) {
  _FaceTags.Erase(iFace->_Tag, iFace);
  QorNepMultiRes::Forget(iFace);
  QorNepCellAccess::SetDead(iFace);
  --_NbFaces;
}

void QorNepMeshImpl::KillEdge(QorNepEdge* iEdge) {
  QorNepMultiRes::Forget(iEdge);
  QorNepCellAccess::SetDead(iEdge);
  --_NbEdges;
}

void QorNepMeshImpl::KillVertex(QorNepVertex* iVertex) {
  _VertexTags.Erase(iVertex->_Tag, iVertex);
  QorNepMultiRes::Forget(iVertex);
  // A dead vertex has no edge: its array goes back to the arena.
  if (iVertex->_EdgeArray) _Arena.Give(reinterpret_cast<void**>(iVertex->_EdgeArray), iVertex->_EdgeClass);
  iVertex->_EdgeArray = nullptr;
  iVertex->_NbEdges = 0;
  iVertex->_EdgeClass = 0;
  QorNepCellAccess::SetDead(iVertex);
  --_NbVertices;
}

QorNepDiag QorNepMeshImpl::RemoveFace(QorNepFace*& ioFace) {
  try {
    QorNepFace* face = ioFace;
    if (!face) return Fail(QorNepDiag::NullInputFace);
    if (!OwnsLive(face)) return Fail(QorNepDiag::CellOfOtherMesh);
    ClearFromList(_FaceList, face);
    DetachFace(face);
    KillFace(face);
    ioFace = nullptr;
    _Diag = QorNepDiag::Success;
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return Fail(QorNepDiag::NullObject);
  }
}

QorNepDiag QorNepMeshImpl::RemoveFace(int iPosition) {
  try {
    if (iPosition < 1 || iPosition > _FaceList.Size()) return Fail(QorNepDiag::IndexOutOfRange);
    QorNepFace* face = _FaceList[iPosition];
    if (!face) return Fail(QorNepDiag::NullFace);
    return RemoveFace(face);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return Fail(QorNepDiag::NullObject);
  }
}

QorNepDiag QorNepMeshImpl::RemoveEdge(QorNepEdge*& ioEdge) {
  try {
    QorNepEdge* edge = ioEdge;
    if (!edge) return Fail(QorNepDiag::NullInputEdge);
    if (!OwnsLive(edge)) return Fail(QorNepDiag::CellOfOtherMesh);
    while (QorNepFace* face = edge->_Faces[1] ? edge->_Faces[1] : edge->_Faces[0]) RemoveFace(face);
    ClearFromList(_EdgeList, edge);
    DetachEdge(edge);
    KillEdge(edge);
    ioEdge = nullptr;
    _Diag = QorNepDiag::Success;
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return Fail(QorNepDiag::NullObject);
  }
}

QorNepDiag QorNepMeshImpl::RemoveEdge(int iPosition) {
  try {
    if (iPosition < 1 || iPosition > _EdgeList.Size()) return Fail(QorNepDiag::IndexOutOfRange);
    QorNepEdge* edge = _EdgeList[iPosition];
    if (!edge) return Fail(QorNepDiag::NullEdge);
    return RemoveEdge(edge);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return Fail(QorNepDiag::NullObject);
  }
}

QorNepDiag QorNepMeshImpl::RemoveVertex(QorNepVertex*& ioVertex) {
  try {
    QorNepVertex* vertex = ioVertex;
    if (!vertex) return Fail(QorNepDiag::NullInputVertex);
    if (!OwnsLive(vertex)) return Fail(QorNepDiag::CellOfOtherMesh);
    while (vertex->_NbEdges > 0) {
      QorNepEdge* edge = vertex->_EdgeArray[vertex->_NbEdges - 1];
      RemoveEdge(edge);
    }
    ClearFromList(_VertexList, vertex);
    KillVertex(vertex);
    ioVertex = nullptr;
    _Diag = QorNepDiag::Success;
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return Fail(QorNepDiag::NullObject);
  }
}

QorNepDiag QorNepMeshImpl::RemoveVertex(int iPosition) {
  try {
    if (iPosition < 1 || iPosition > _VertexList.Size()) return Fail(QorNepDiag::IndexOutOfRange);
    QorNepVertex* vertex = _VertexList[iPosition];
    if (!vertex) return Fail(QorNepDiag::NullVertex);
    return RemoveVertex(vertex);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return Fail(QorNepDiag::NullObject);
  }
}

// ---------------------------------------------------------------------------
// Merges

namespace {

// The faces around a vertex, each once, found through its edges.
void CollectFaces(const QorNepVertex* iVertex, std::vector<QorNepFace*>& oFaces) {
  oFaces.clear();
  for (int i = 0; i < iVertex->GetNbEdges(); ++i) {
    QorNepEdge* edge = QorNepMultiRes::EdgeOfVertex(iVertex, i);
    for (QorNepFace* face : {edge->GetFirstFace(), edge->GetSecondFace()}) {
      if (!face) continue;
      bool seen = false;
      for (QorNepFace* known : oFaces) seen = seen || known == face;
      if (!seen) oFaces.push_back(face);
    }
  }
}

}  // namespace

QorNepDiag QorNepMeshImpl::MergeVertices(QorNepVertex* iKept, QorNepVertex* iOther, double iRatio) {
  try {
    if (!iKept || !iOther) return Fail(QorNepDiag::NullInputVertex);
    if (iKept == iOther) return Fail(QorNepDiag::SameCellTwice);
    if (!OwnsLive(iKept) || !OwnsLive(iOther)) return Fail(QorNepDiag::CellOfOtherMesh);
    if (GetEdge(iKept, iOther)) return Fail(QorNepDiag::IncompatibleTopology);
    std::vector<QorNepFace*> faces;
    CollectFaces(iOther, faces);
    // A face holding both would visit the merged vertex twice.
    for (QorNepFace* face : faces)
      if (face->GetVertexIndex(iKept)) return Fail(QorNepDiag::IncompatibleTopology);

    // Room for the other's edges first: the merge below allocates nothing.
    if (!MakeRoomForVertexEdges(iKept, iOther->_NbEdges)) return Fail(QorNepDiag::NullObject);
    double merged[3];
    for (int c = 0; c < 3; ++c) merged[c] = (1.0 - iRatio) * iKept->_Coords[c] + iRatio * iOther->_Coords[c];
    NoteStaleAroundVertex(iOther);
    for (QorNepFace* face : faces) {
      const int corner = face->GetVertexIndex(iOther);
      if (corner) face->Vertices()[corner - 1] = iKept;
      LogChange(face);
    }
    for (int i = 0; i < iOther->_NbEdges; ++i) {
      QorNepEdge* edge = iOther->_EdgeArray[i];
      LogChange(edge);
      if (edge->_Start == iOther) edge->_Start = iKept;
      if (edge->_End == iOther) edge->_End = iKept;
      AttachEdge(iKept, edge);
      ForgetVertexRing(edge->GetOtherVertex(iKept));
    }
    DetachAllEdges(iOther);
    ForgetVertexRing(iKept);
    ForgetVertexRing(iOther);
    iKept->SetCoordinates(merged);
    NoteStaleAroundVertex(iKept);
    QorNepVertex* doomed = iOther;
    RemoveVertex(doomed);
    _Diag = QorNepDiag::Success;
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return Fail(QorNepDiag::NullObject);
  }
}

QorNepDiag QorNepMeshImpl::MergeEdges(QorNepEdge* iKept, QorNepEdge* iOther, double iRatio) {
  try {
    if (!iKept || !iOther) return Fail(QorNepDiag::NullInputEdge);
    if (iKept == iOther) return Fail(QorNepDiag::SameCellTwice);
    if (!OwnsLive(iKept) || !OwnsLive(iOther)) return Fail(QorNepDiag::CellOfOtherMesh);
    if (iKept->_Faces[1] || iOther->_Faces[1]) return Fail(QorNepDiag::EdgeNotFree);

    // Ends as seen going round each edge's face: the start of one meets the
    // end of the other.
    QorNepVertex* a = iKept->GetStartVertex(iKept->_Faces[0]);
    QorNepVertex* b = iKept->GetEndVertex(iKept->_Faces[0]);
    QorNepVertex* c = iOther->GetStartVertex(iOther->_Faces[0]);
    QorNepVertex* d = iOther->GetEndVertex(iOther->_Faces[0]);
    if (!a || !b || !c || !d) return Fail(QorNepDiag::NullVertex);
    if ((a == c && a != d) || (b == d && b != c)) return Fail(QorNepDiag::IncompatibleTopology);

    // Refuse before changing anything: each vertex merge below must pass the
    // tests MergeVertices makes. The other edge's own face is tested too: it
    // keeps its other corners, so one of them being a kept end would have it
    // pass through that end twice (and the merge would fail half-way, after
    // the other edge is gone).
    auto mergeable = [&](QorNepVertex* iKeep, QorNepVertex* iGone) {
      if (iKeep == iGone) return true;
      for (int i = 0; i < iGone->_NbEdges; ++i) {
        QorNepEdge* edge = iGone->_EdgeArray[i];
        if (edge != iOther && edge->GetOtherVertex(iGone) == iKeep) return false;
      }
      std::vector<QorNepFace*> faces;
      CollectFaces(iGone, faces);
      for (QorNepFace* face : faces)
        if (face->GetVertexIndex(iKeep)) return false;
      return true;
    };
    if (!mergeable(a, d) || !mergeable(b, c)) return Fail(QorNepDiag::IncompatibleTopology);

    // Detach the other edge from its face and its vertices first, so that the
    // vertex merges see no edge between the pairs.
    QorNepFace* otherFace = iOther->_Faces[0];
    const int otherSide = iOther->_Sides[0];
    iOther->_Faces[0] = nullptr;
    iOther->_Sides[0] = 0;
    DetachEdge(iOther);
    ClearFromList(_EdgeList, iOther);
    KillEdge(iOther);

    QorNepDiag diag = QorNepDiag::Success;
    if (a != d) diag = MergeVertices(a, d, iRatio);
    if (diag == QorNepDiag::Success && b != c) diag = MergeVertices(b, c, iRatio);
    if (diag != QorNepDiag::Success) return Fail(diag);

    LogChange(iKept);
    if (otherFace) {
      LogChange(otherFace);
      otherFace->Edges()[otherSide - 1] = iKept;
      RefreshEdgeList(otherFace);
      if (iKept->_Faces[0]) {
        iKept->_Faces[1] = otherFace;
        iKept->_Sides[1] = otherSide;
      } else {
        iKept->_Faces[0] = otherFace;
        iKept->_Sides[0] = otherSide;
        AlignEdgeWithFirstFace(iKept);
      }
    }
    ForgetVertexRing(iKept->_Start);
    ForgetVertexRing(iKept->_End);
    NoteStaleAroundVertex(iKept->_Start);
    NoteStaleAroundVertex(iKept->_End);
    _Diag = QorNepDiag::Success;
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return Fail(QorNepDiag::NullObject);
  }
}

// ---------------------------------------------------------------------------
// Orientation

void QorNepMeshImpl::ReverseFaceLoop(QorNepFace* iFace) {
  LogChange(iFace);
  const int n = iFace->_NbSides;
  // Vertex 1 stays; the loop runs backwards: vertices 1, n, ..., 2 and
  // edges n, ..., 1.
  std::vector<QorNepEdge*> edges(static_cast<std::size_t>(n));
  std::vector<QorNepVertex*> vertices(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) {
    edges[static_cast<std::size_t>(k - 1)] = iFace->GetEdge(n + 1 - k);
    vertices[static_cast<std::size_t>(k - 1)] = iFace->GetVertex(k == 1 ? 1 : n + 2 - k);
  }
  for (int k = 1; k <= n; ++k) {
    iFace->Edges()[k - 1] = edges[static_cast<std::size_t>(k - 1)];
    iFace->Vertices()[k - 1] = vertices[static_cast<std::size_t>(k - 1)];
    QorNepEdge* edge = iFace->GetEdge(k);
    LogChange(edge);
    if (edge->_Faces[0] == iFace) edge->_Sides[0] = k;
    if (edge->_Faces[1] == iFace) edge->_Sides[1] = k;
  }
  RefreshEdgeList(iFace);
  // Details follow the new numbering: a quad's grid is transposed; in a
  // face of other side counts son k of the new face is son sigma(k) of the
  // old one with its two axes exchanged.
  QorNepMultiRes::RemapDetails(iFace, [n](int iLevel, int iSlot) {
    if (n == 4) {
      const int side = (1 << iLevel) - 1;
      const int u = iSlot % side + 1, v = iSlot / side + 1;
      return (u - 1) * side + (v - 1);
    }
    const int h = 1 << (iLevel - 1);
    int son = 0, a = 0, b = 0;
    QorNepMultiRes::SlotToSon(n, h, iSlot, son, a, b);
    return QorNepMultiRes::SonSlot(n, h, son == 1 ? 1 : n + 2 - son, b, a);
  });
}

QorNepDiag QorNepMeshImpl::ReverseOrientation(QorListPtrQorNepFace* iFaces, QorListPtrQorNepEdge* iEdges) {
  try {
    const bool whole = !iFaces && !iEdges;
    QorListPtrQorNepFace* faces = whole ? &_FaceList : iFaces;
    std::unordered_set<QorNepFace*> reversed;
    std::vector<QorNepEdge*> touched;
    if (faces) {
      for (int i = 1; i <= faces->Size(); ++i) {
        QorNepFace* face = (*faces)[i];
        if (!face || !OwnsLive(face) || !reversed.insert(face).second) continue;
        ReverseFaceLoop(face);
        for (int k = 1; k <= face->_NbSides; ++k) touched.push_back(face->GetEdge(k));
        for (int k = 1; k <= face->_NbSides; ++k) ForgetVertexRing(face->GetVertex(k));
      }
    }
    if (iEdges)
      for (int i = 1; i <= iEdges->Size(); ++i)
        if (QorNepEdge* edge = (*iEdges)[i])
          if (OwnsLive(edge)) touched.push_back(edge);
    for (QorNepEdge* edge : touched) AlignEdgeWithFirstFace(edge);
    // Positions are unchanged but the faces' tables are laid out anew.
    if (whole || reversed.size() * 4 > static_cast<std::size_t>(_NbFaces)) {
      NoteStaleAll();
    } else {
      for (QorNepFace* face : reversed) NoteStale(face, 1);
    }
    _Diag = QorNepDiag::Success;
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return Fail(QorNepDiag::NullObject);
  }
}

// ---------------------------------------------------------------------------
// Copies

namespace {

void CopyDetails(const QorNepCell* iFrom, QorNepCell* iTo, bool iMirrorEdge) {
  const int finest = QorNepMultiRes::FinestDetailLevel(iFrom);
  for (int level = 1; level <= finest; ++level) {
    const QorNepLevelDetailStore* store = QorNepMultiRes::DetailLevel(iFrom, level);
    if (!store) continue;
    for (const QorNepDetailNode* node = store->_First; node; node = node->_Next) {
      const int slot = iMirrorEdge ? (1 << level) - node->_Slot : node->_Slot;
      QorNepMultiRes::WriteDetail(iTo, level, slot, node->_Vector, false);
    }
  }
}

}  // namespace

QorNepDiag QorNepMeshImpl::AddFaces(QorListPtrQorNepFace& iFaces, QorListPtrQorNepFace* oNewFaces) {
  try {
    std::unordered_map<const QorNepVertex*, QorNepVertex*> vertexCopies;
    std::unordered_map<const QorNepEdge*, QorNepEdge*> edgeCopies;
    std::vector<std::pair<const QorNepEdge*, QorNepEdge*>> newEdges;
    for (int i = 1; i <= iFaces.Size(); ++i) {
      const QorNepFace* face = iFaces[i];
      if (!face) continue;
      if (QorNepCellAccess::IsDead(face)) return Fail(QorNepDiag::CellOfOtherMesh);
      auto copyVertex = [&](const QorNepVertex* iSource) -> QorNepVertex* {
        auto found = vertexCopies.find(iSource);
        if (found != vertexCopies.end()) return found->second;
        QorNepVertex* copy = CreateVertex(iSource->_Coords);
        if (!copy) return nullptr;
        copy->_Weight = iSource->_Weight;
        CopyDetails(iSource, copy, false);
        vertexCopies[iSource] = copy;
        return copy;
      };
      QorListPtrQorNepEdge loop;
      for (int k = 1; k <= face->_NbSides; ++k) {
        const QorNepEdge* edge = face->GetEdge(k);
        auto found = edgeCopies.find(edge);
        QorNepEdge* copy = nullptr;
        if (found != edgeCopies.end()) {
          copy = found->second;
        } else {
          QorNepVertex* start = copyVertex(edge->_Start);
          QorNepVertex* end = copyVertex(edge->_End);
          if (!start || !end) return _Diag;
          copy = CreateEdge(start, end);
          if (!copy) return _Diag;
          copy->_Sharpness = edge->_Sharpness;
          copy->SetSmoothing(edge->GetSmoothing());
          edgeCopies[edge] = copy;
          newEdges.emplace_back(edge, copy);
        }
        loop.Append(copy);
      }
      QorNepFace* created = CreateFace(loop);
      if (!created) return _Diag;
      CopyDetails(face, created, false);
      if (oNewFaces) oNewFaces->Append(created);
    }
    // The copy's first face is the first copied face using the edge: details
    // go in along the copy's own orientation.
    for (auto& pair : newEdges) {
      const bool mirrored = vertexCopies[pair.first->_Start] != pair.second->_Start;
      CopyDetails(pair.first, pair.second, mirrored);
    }
    _Diag = QorNepDiag::Success;
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return Fail(QorNepDiag::NullObject);
  }
}

QorNepDiag QorNepMeshImpl::CopyFrom(const QorNepMeshImpl& iSource) {
  std::unordered_map<const QorNepVertex*, QorNepVertex*> vertices;
  std::unordered_map<const QorNepFace*, QorNepFace*> faces;
  std::vector<std::pair<const QorNepEdge*, QorNepEdge*>> edges;
  vertices.reserve(static_cast<std::size_t>(iSource._NbVertices));
  faces.reserve(static_cast<std::size_t>(iSource._NbFaces));
  edges.reserve(static_cast<std::size_t>(iSource._NbEdges));
  std::unordered_map<const QorNepEdge*, QorNepEdge*> edgeCopies;
  edgeCopies.reserve(static_cast<std::size_t>(iSource._NbEdges));
  // Each copy is made with a fresh tag, then given its source's. The fresh
  // tags are drawn above every source tag: one drawn among them could be the
  // tag an earlier copy has just taken, and handing it out would unregister
  // that copy from the tag lookups.
  const unsigned int ownMaxTag = _MaxTag;
  if (iSource._MaxTag > _MaxTag) _MaxTag = iSource._MaxTag;
  for (int i = 1; i <= iSource._VertexList.Size(); ++i) {
    const QorNepVertex* vertex = iSource._VertexList[i];
    if (!vertex) continue;
    QorNepVertex* copy = CreateVertex(vertex->_Coords);
    if (!copy) return _Diag;
    copy->_Weight = vertex->_Weight;
    QorNepCellAccess::CopyModified(vertex, copy);
    _VertexTags.Erase(copy->_Tag, copy);
    copy->_Tag = vertex->_Tag;
    _VertexTags.Set(copy->_Tag, copy);
    CopyDetails(vertex, copy, false);
    vertices[vertex] = copy;
  }
  for (int i = 1; i <= iSource._EdgeList.Size(); ++i) {
    const QorNepEdge* edge = iSource._EdgeList[i];
    if (!edge) continue;
    QorNepEdge* copy = CreateEdge(vertices[edge->_Start], vertices[edge->_End]);
    if (!copy) return _Diag;
    copy->_Sharpness = edge->_Sharpness;
    copy->SetSmoothing(edge->GetSmoothing());
    QorNepCellAccess::CopyModified(edge, copy);
    edges.emplace_back(edge, copy);
    edgeCopies[edge] = copy;
  }
  for (int i = 1; i <= iSource._FaceList.Size(); ++i) {
    const QorNepFace* face = iSource._FaceList[i];
    if (!face) continue;
    QorListPtrQorNepEdge loop;
    loop.Reserve(face->_NbSides);
    for (int k = 1; k <= face->_NbSides; ++k) loop.Append(edgeCopies[face->GetEdge(k)]);
    QorNepFace* copy = CreateFace(loop);
    if (!copy) return _Diag;
    QorNepCellAccess::CopyModified(face, copy);
    _FaceTags.Erase(copy->_Tag, copy);
    copy->_Tag = face->_Tag;
    _FaceTags.Set(copy->_Tag, copy);
    CopyDetails(face, copy, false);
    faces[face] = copy;
  }
  // Same first faces (and so the same own orientations) as the source.
  for (auto& pair : edges) {
    const QorNepEdge* source = pair.first;
    QorNepEdge* copy = pair.second;
    if (source->_Faces[0] && copy->_Faces[1] && faces[source->_Faces[0]] == copy->_Faces[1]) FlipEdge(copy);
    CopyDetails(source, copy, false);
  }
  // The fresh tags were all given up again.
  _MaxTag = iSource._MaxTag > ownMaxTag ? iSource._MaxTag : ownMaxTag;
  _DetailsLocal = iSource._DetailsLocal;
  _DetailsLocked = iSource._DetailsLocked;
  _Diag = QorNepDiag::Success;
  return QorNepDiag::Success;
}
