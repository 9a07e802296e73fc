#include "editing/splitedges/QorTavSplitEdgesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorWekOutput.h"
#include "editing/QorTavEditingSupport.h"
#include "editing/bevel/QorTavBevelSubsets.h"
#include "framework/QorTavMeshCheckLimits.h"

#include <new>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

// A subset is one run of faces along one side of the cut: it starts at a
// chain end, or at a vertex where the faces on that side reach the border,
// and follows the chain vertex by vertex, taking at each vertex every face
// on that side up to the next edge to split. It ends at a chain end inside
// the mesh, at a vertex where the faces on that side reach the border (those
// faces included), or back at its start (a closed chain). Every side of every
// edge to split is walked by exactly one subset.

namespace QorTavInternal {

QorNepEdge* OtherEdgeAt(const QorNepFace* iFace, const QorNepVertex* iVertex, const QorNepEdge* iEdge) {
  if (!iFace || !iEdge) return nullptr;
  const int n = iFace->GetNbEdges();
  const int corner = iFace->GetVertexIndex(iVertex);
  if (corner < 1) return nullptr;
  QorNepEdge* leaving = iFace->GetEdge(corner);
  QorNepEdge* arriving = iFace->GetEdge((corner + n - 2) % n + 1);
  if (iEdge == arriving) return leaving;
  if (iEdge == leaving) return arriving;
  return nullptr;
}

}  // namespace QorTavInternal

namespace {

// How a turn about a vertex on one side of a cut edge ended.
enum class TurnEnd { CutEdge, Border };

// Turns about iVertex from iEdge through iFace, face by face across the
// sides at the vertex, until a side that is an edge to split (oEdge, seen
// from oFace) or the border (oFace the last face). Every face entered after
// iFace goes to ioFaces. 49 when the turn meets neither within the vertex's
// valence, 53 for a face that does not hold the vertex there.
template <class IsCut, class AddFace>
QorNepDiag Turn(const QorNepVertex* iVertex, QorNepEdge* iEdge, QorNepFace* iFace, const IsCut& iIsCut,
                const AddFace& iAddFace, TurnEnd& oEnd, QorNepEdge*& oEdge, QorNepFace*& oFace) {
  QorNepFace* face = iFace;
  QorNepEdge* edge = iEdge;
  for (int step = 0; step <= iVertex->GetNbEdges(); ++step) {
    QorNepEdge* side = QorTavInternal::OtherEdgeAt(face, iVertex, edge);
    if (!side) return QorNepDiag::NullEdge;
    if (iIsCut(side)) {
      oEnd = TurnEnd::CutEdge;
      oEdge = side;
      oFace = face;
      return QorNepDiag::Success;
    }
    QorNepFace* across = face->GetAdjacentFaceByEdge(side);
    if (!across) {
      oEnd = TurnEnd::Border;
      oEdge = side;
      oFace = face;
      return QorNepDiag::Success;
    }
    const QorNepDiag diag = iAddFace(across);
    if (diag != QorNepDiag::Success) return diag;
    face = across;
    edge = side;
  }
  return QorNepDiag::Failed;
}

}  // namespace

int QorTavSplitEdgesOperatorImpl::SideBit(const QorNepEdge* iEdge, const QorNepFace* iFace) const {
  const auto found = _EdgeTable.find(iEdge);
  if (found == _EdgeTable.end()) return -1;
  return 2 * found->second - (iEdge->GetFirstFace() == iFace ? 2 : 1);
}

// A side of an edge to split starts a run at a chain end, or at a border
// vertex where the faces behind it on that side reach the border before
// another edge to split.
QorNepDiag QorTavSplitEdgesOperatorImpl::IsRunStart(QorNepVertex* iVertex, QorNepEdge* iEdge, QorNepFace* iFace,
                                                    bool& oStart) const {
  oStart = false;
  if (_ExtremityTable.count(iVertex)) {
    oStart = true;
    return QorNepDiag::Success;
  }
  if (iVertex->IsInternal()) return QorNepDiag::Success;
  TurnEnd end = TurnEnd::CutEdge;
  QorNepEdge* edge = nullptr;
  QorNepFace* face = nullptr;
  const QorNepDiag diag = Turn(
      iVertex, iEdge, iFace, [this](const QorNepEdge* iSide) { return IsEdgeToSplit(iSide); },
      [](QorNepFace*) { return QorNepDiag::Success; }, end, edge, face);
  oStart = diag == QorNepDiag::Success && end == TurnEnd::Border;
  return diag;
}

QorNepDiag QorTavSplitEdgesOperatorImpl::NewSubset(QorListPtrQorNepFace*& oFaces, QorListPtrQorNepVertex*& oVertices) {
  oFaces = new (std::nothrow) QorListPtrQorNepFace;
  oVertices = new (std::nothrow) QorListPtrQorNepVertex;
  if (oFaces && oVertices && _SubsetFaces.Append(oFaces) && _SubsetVertices.Append(oVertices))
    return QorNepDiag::Success;
  if (_SubsetFaces.Locate(oFaces)) _SubsetFaces.RemoveValue(oFaces);
  delete oFaces;
  delete oVertices;
  oFaces = nullptr;
  oVertices = nullptr;
  return QorNepDiag::NullObject;
}

QorNepDiag QorTavSplitEdgesOperatorImpl::GenerateSubset(QorNepVertex* iStartVertex, QorNepEdge* iStartEdge,
                                                        QorNepFace* iStartFace, bool iFanAtStart,
                                                        QorListPtrQorNepFace& oFaces, QorListPtrQorNepVertex& oVertices,
                                                        SubsetEnd& oEnd) {
  oEnd = SubsetEnd();
  oFaces.RemoveAll();
  oVertices.RemoveAll();
  if (!iStartVertex || !iStartEdge || !iStartFace) return QorNepDiag::NullArgument;
  // A face meets the chain at several vertices; it belongs to the run once.
  std::unordered_set<const QorNepFace*> seen;
  auto addFace = [&](QorNepFace* iFace) {
    if (seen.insert(iFace).second) oFaces.Append(iFace);
    return QorNepDiag::Success;
  };
  auto isCut = [this](const QorNepEdge* iSide) { return IsEdgeToSplit(iSide); };
  addFace(iStartFace);
  oVertices.Append(iStartVertex);
  _EdgeSides.Set(SideBit(iStartEdge, iStartFace));

  TurnEnd end = TurnEnd::CutEdge;
  QorNepEdge* found = nullptr;
  QorNepFace* foundFace = nullptr;
  if (iFanAtStart) {
    // The faces behind the start on this side, up to the border, leave the
    // start vertex with the rest of the run.
    const QorNepDiag diag = Turn(iStartVertex, iStartEdge, iStartFace, isCut, addFace, end, found, foundFace);
    if (diag != QorNepDiag::Success) return diag;
  }

  QorNepEdge* edge = iStartEdge;
  QorNepFace* face = iStartFace;
  QorNepVertex* vertex = iStartVertex;
  for (;;) {
    vertex = edge->GetOtherVertex(vertex);
    if (!vertex) return QorNepDiag::NullVertex;
    oVertices.Append(vertex);
    oEnd = {vertex, edge, face};
    if (IsInnerChainEnd(vertex)) return QorNepDiag::Success;
    const QorNepDiag diag = Turn(vertex, edge, face, isCut, addFace, end, found, foundFace);
    if (diag != QorNepDiag::Success) return diag;
    if (end == TurnEnd::Border || vertex == iStartVertex) return QorNepDiag::Success;
    _EdgeSides.Set(SideBit(found, foundFace));
    edge = found;
    face = foundFace;
  }
}

QorNepDiag QorTavSplitEdgesOperatorImpl::RunSplitEdges() {
  const int nbEdges = _Edges.Size();
  _EdgeSides = QorNepBitSet(2 * nbEdges);
  if (_EdgeSides.GetSize() < 2 * nbEdges) return QorNepDiag::NullObject;
  int walked = 0;

  // Runs with a start: from chain ends and from border vertices, every side
  // of every edge to split there that no subset has walked yet.
  SubsetEnd end;
  for (int i = 1; i <= _TouchedVertices.Size(); ++i) {
    QorNepVertex* vertex = _TouchedVertices[i];
    if (!vertex) return QorNepDiag::NullVertex;
    if (!_ExtremityTable.count(vertex) && vertex->IsInternal()) continue;
    const QorListPtrQorNepEdge* edges = vertex->GetEdges();
    if (!edges) return QorNepDiag::NullList;
    for (int j = 1; j <= edges->Size(); ++j) {
      QorNepEdge* edge = (*edges)[j];
      if (!edge || !IsEdgeToSplit(edge)) continue;
      for (QorNepFace* face : {edge->GetFirstFace(), edge->GetSecondFace()}) {
        if (_EdgeSides.Test(SideBit(edge, face))) continue;
        bool start = false;
        QorNepDiag diag = IsRunStart(vertex, edge, face, start);
        if (diag != QorNepDiag::Success) return diag;
        if (!start) continue;
        QorListPtrQorNepFace* faces = nullptr;
        QorListPtrQorNepVertex* vertices = nullptr;
        diag = NewSubset(faces, vertices);
        if (diag != QorNepDiag::Success) return diag;
        diag = GenerateSubset(vertex, edge, face, !vertex->IsInternal(), *faces, *vertices, end);
        if (diag != QorNepDiag::Success) {
          QorTavInternal::TraceFailure("QorTavSplitEdgesOperatorImpl::GenerateSubset", diag, 311);
          return diag;
        }
        if (!end._Edge) return QorNepDiag::NullEdge;
        walked += vertices->Size() - 1;
      }
    }
  }

  // Closed chains: a side not walked yet belongs to a loop, which a subset
  // from any of its edges walks round back to its start.
  if (walked != 2 * nbEdges) {
    for (int k = 1; k <= nbEdges; ++k) {
      QorNepEdge* edge = _Edges[k];
      if (!edge) return QorNepDiag::NullEdge;
      for (QorNepFace* face : {edge->GetFirstFace(), edge->GetSecondFace()}) {
        if (_EdgeSides.Test(SideBit(edge, face))) continue;
        QorListPtrQorNepFace* faces = nullptr;
        QorListPtrQorNepVertex* vertices = nullptr;
        QorNepDiag diag = NewSubset(faces, vertices);
        if (diag != QorNepDiag::Success) return diag;
        diag = GenerateSubset(edge->GetStartVertex(), edge, face, false, *faces, *vertices, end);
        if (diag != QorNepDiag::Success) {
          QorTavInternal::TraceFailure("QorTavSplitEdgesOperatorImpl::GenerateSubset", diag, 361);
          return diag;
        }
        if (!end._Edge) return QorNepDiag::NullEdge;
      }
    }
  }

  // Nothing is changed until every subset is known to change its faces.
  QorNepDiag diag = CheckSubsets();
  if (diag != QorNepDiag::Success) return diag;
  QorTavDumpSubsets(_SubsetFaces, _SubsetVertices);

  // A face may stand in several subsets (between two chains): once rebuilt,
  // its new face stands in the later subsets in its place.
  std::unordered_map<const QorNepFace*, std::vector<std::pair<int, int>>> places;
  for (int j = 1; j <= _SubsetFaces.Size(); ++j) {
    const auto* faces = static_cast<const QorListPtrQorNepFace*>(_SubsetFaces[j]);
    for (int p = 1; p <= faces->Size(); ++p) places[(*faces)[p]].emplace_back(j, p);
  }
  std::ostream& out = QorWekOutput::GetOut();
  QorListPtrQorNepFace newFaces;
  for (int i = 1; i <= _SubsetFaces.Size(); ++i) {
    auto* faces = static_cast<QorListPtrQorNepFace*>(_SubsetFaces[i]);
    auto* vertices = static_cast<QorListPtrQorNepVertex*>(_SubsetVertices[i]);
    if (!faces || !vertices) return QorNepDiag::NullObject;
    out << "Traitement du subset #" << i << " : ";
    newFaces.RemoveAll();
    diag = ProcessSubset(*faces, *vertices, newFaces);
    if (diag != QorNepDiag::Success) {
      QorTavInternal::TraceFailure("QorTavSplitEdgesOperatorImpl::ProcessSubset", diag, 384);
      return diag;
    }
    out << "OK\n";
    if (newFaces.Size() != faces->Size()) return QorNepDiag::InvalidCount;
    for (int p = 1; p <= faces->Size(); ++p) {
      const auto found = places.find((*faces)[p]);
      if (found == places.end()) continue;
      std::vector<std::pair<int, int>> moved;
      for (const auto& place : found->second) {
        if (place.first <= i) continue;
        (*static_cast<QorListPtrQorNepFace*>(_SubsetFaces[place.first]))[place.second] = newFaces[p];
        moved.push_back(place);
      }
      if (!moved.empty()) places[newFaces[p]] = std::move(moved);
    }
  }
  return QorNepDiag::Success;
}

// Every face of a subset must change: it has a corner that the subset
// copies. A subset along a single edge between two chain ends inside the
// mesh copies nothing. The vertices copied, and the far ends of the edges
// they are pulled toward, must have finite coordinates.
//
// A face standing in two runs that copy one of its corners lies on both
// sides of the cut at that corner (the faces round it do not separate
// there): the first run would move the face onto its copy and the second
// would find nothing left to change, so such a cut is refused up front.
//
// A chain end inside the mesh is not copied: it gains the second side's copy
// of its cut edge. At the mesh check's valence limit (18 edges) that would
// leave a mesh the check refuses, so it is refused here first.
QorNepDiag QorTavSplitEdgesOperatorImpl::CheckSubsets() const {
  for (int i = 1; i <= _TouchedVertices.Size(); ++i) {
    const QorNepVertex* vertex = _TouchedVertices[i];
    if (vertex && IsInnerChainEnd(vertex) && vertex->GetNbEdges() + 1 >= QorTavInternal::kValenceLimit)
      return QorNepDiag::ValenceTooHigh;
  }
  std::unordered_set<const QorNepVertex*> copied;
  struct CornerHash {
    std::size_t operator()(const std::pair<const QorNepFace*, const QorNepVertex*>& iKey) const {
      return std::hash<const void*>()(iKey.first) * 31u + std::hash<const void*>()(iKey.second);
    }
  };
  std::unordered_map<std::pair<const QorNepFace*, const QorNepVertex*>, int, CornerHash> cornerRun;
  for (int i = 1; i <= _SubsetFaces.Size(); ++i) {
    const auto* faces = static_cast<const QorListPtrQorNepFace*>(_SubsetFaces[i]);
    const auto* vertices = static_cast<const QorListPtrQorNepVertex*>(_SubsetVertices[i]);
    if (!faces || !vertices) return QorNepDiag::NullObject;
    copied.clear();
    for (int k = 1; k <= vertices->Size(); ++k) {
      const QorNepVertex* vertex = (*vertices)[k];
      if (!vertex) return QorNepDiag::NullVertex;
      if (IsInnerChainEnd(vertex)) continue;
      copied.insert(vertex);
      if (!QorTavInternal::HasFiniteCoordinates(vertex)) return QorNepDiag::DegenerateGeometry;
      const QorListPtrQorNepEdge* edges = vertex->GetEdges();
      for (int e = 1; edges && e <= edges->Size(); ++e) {
        const QorNepEdge* edge = (*edges)[e];
        if (edge && !QorTavInternal::HasFiniteCoordinates(edge->GetOtherVertex(vertex)))
          return QorNepDiag::DegenerateGeometry;
      }
    }
    for (int f = 1; f <= faces->Size(); ++f) {
      const QorNepFace* face = (*faces)[f];
      if (!face) return QorNepDiag::NullFace;
      bool changes = false;
      for (int c = 1; c <= face->GetNbEdges(); ++c) {
        const QorNepVertex* corner = face->GetVertex(c);
        if (!copied.count(corner)) continue;
        changes = true;
        const auto seen = cornerRun.emplace(std::make_pair(face, corner), i);
        if (!seen.second && seen.first->second != i) return QorNepDiag::InvalidCount;
      }
      if (!changes) return QorNepDiag::InvalidCount;
    }
  }
  return QorNepDiag::Success;
}
