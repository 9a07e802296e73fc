// The symmetry operator's mirror stages: a twin for every vertex, a mirror
// edge for every edge and a mirror face for every kept face, joined to the
// kept part along the plane; faces that cross the plane through one vertex
// are rebuilt whole across it. The reflection of the whole mesh (mode 2) is
// here too.
//
// The stages rely on the kernel appending new cells at the end of its lists:
// after DuplicateVertices the twin of vertex i of n is vertex n + i, after
// MirrorEdges the mirror of edge i of m is edge m + i, so that a mirrored
// cell finds its image from the position it holds as rank.
#include "editing/symmetry/QorTavSymmetryOperatorRv5.h"
#include "framework/QorTavHangJournalItem.h"

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavEdgeJournalItem.h"
#include "QorTavFaceJournalItem.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTavTriFaceJournalItem.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <vector>

using namespace QorTavSymmetryInternal;

namespace {

const short kFullSharpness = 999;

// The sharpness and smoothing of the source edge, a full crease excepted:
// the mirror of such an edge keeps the kernel's default sharpness.
void CopyCrease(const QorNepEdge* iSource, QorNepEdge* ioTarget) {
  const short sharpness = iSource->GetSharpness();
  if (sharpness != kFullSharpness) ioTarget->SetSharpness(sharpness);
  ioTarget->SetSmoothing(iSource->GetSmoothing());
}

// The vertex that two edges share, or null.
const QorNepVertex* CommonVertex(const QorNepEdge* iA, const QorNepEdge* iB) {
  const QorNepVertex* a0 = iA->GetStartVertex();
  const QorNepVertex* a1 = iA->GetEndVertex();
  const QorNepVertex* b0 = iB->GetStartVertex();
  const QorNepVertex* b1 = iB->GetEndVertex();
  if (a1 == b0 || a1 == b1) return a1;
  if (a0 == b0 || a0 == b1) return a0;
  return nullptr;
}

// A loop whose first edge that already bounds a face runs it the way that
// face does is turned round, so that the new face agrees in orientation
// with the faces it joins.
void OrientAgainstBoundedEdges(std::vector<QorNepEdge*>& ioLoop) {
  const std::size_t n = ioLoop.size();
  if (n < 3) return;
  for (std::size_t i = 0; i < n; ++i) {
    const QorNepEdge* edge = ioLoop[i];
    const QorNepFace* face = edge->GetFirstFace();
    if (!face) continue;
    // Going round the loop, the edge ends where it meets the next one.
    const QorNepVertex* loopEnd = CommonVertex(edge, ioLoop[(i + 1) % n]);
    if (loopEnd && loopEnd == edge->GetEndVertex(face)) std::reverse(ioLoop.begin(), ioLoop.end());
    return;
  }
}

}  // namespace

unsigned int QorTavSymmetryOperatorRv5::AncestorOf(unsigned int iTag) const {
  const auto found = _AncestorTags.find(iTag);
  return found == _AncestorTags.end() ? iTag : found->second;
}

bool QorTavSymmetryOperatorRv5::IsMirrored(const QorNepFace* iFace) const {
  const int rank = Rank(iFace);
  // Every kept face is mirrored, whatever its number of sides.
  return rank >= 3 || (rank == 2 && iFace->GetNbEdges() == 3 && _Rank2TrianglesKept);
}

// Triangles of rank 2 count as kept faces when every face crosses the plane
// through a vertex under crossing mode 3, or under crossing mode 1 when the
// strip of the first face runs off without meeting a kept face; always under
// crossing mode 2. Decided once, before the edges take their positions as
// ranks, so that the edges and the faces are mirrored on one answer.
QorNepDiag QorTavSymmetryOperatorRv5::DecideRank2Triangles() {
  _Rank2TrianglesKept = false;
  const QorListPtrQorNepFace* faces = _WorkingMesh->GetFaces();
  if (!faces) return QorNepDiag::NullList;
  const int f = faces->Size();
  int k = 0;
  for (int i = 1; i <= f; ++i) {
    const QorNepFace* face = (*faces)[i];
    if (!face) return QorNepDiag::NullFace;
    if (Rank(face) < 3) ++k;
  }
  bool walksOff = false;
  if (k == f && f >= 2) {
    QorNepFace* first = (*faces)[1];
    QorNepEdge* across = nullptr;
    for (int side = 1; side <= first->GetNbEdges() && !across; ++side) {
      QorNepEdge* edge = first->GetEdge(side);
      if (!edge) return QorNepDiag::NullEdge;
      if (Rank(edge) != 0) across = edge;
    }
    if (across && Rank(across) > 0) {
      FaceSet walked;
      StripWalk walk;
      const QorNepDiag diag = WalkPositiveStrip(first, across, walked, nullptr, walk);
      if (diag != QorNepDiag::Success) return diag;
      walksOff = !walk._Last;
    }
  }
  _Rank2TrianglesKept = _PlaneCrossingMode == 2 || (_PlaneCrossingMode == 1 && walksOff && k == f) ||
                        (_PlaneCrossingMode == 3 && (f == 1 || k == f));
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Vertices

QorNepDiag QorTavSymmetryOperatorRv5::DuplicateVertices() {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;
  const QorListPtrQorNepVertex* list = _WorkingMesh->GetVertices();
  if (!list) return QorNepDiag::NullList;
  const QorListPtrQorNepVertex vertices = *list;
  const int n = vertices.Size();

  // A vertex still ranked on the other side belongs to a kept face and was
  // brought onto the plane by the cut: it is shared like the others there.
  for (int i = 1; i <= n; ++i) {
    QorNepVertex* vertex = vertices[i];
    if (!vertex) return QorNepDiag::NullVertex;
    if (Rank(vertex) < 0) SetRank(vertex, 0);
  }
  for (int i = 1; i <= n; ++i) {
    QorNepVertex* vertex = vertices[i];
    const QorMathPoint p(vertex->GetCoordinates());
    const QorMathPoint q = _Plane.Project(p);
    QorMathPoint twin = q;
    if (Rank(vertex) != 0) {
      SetRank(vertex, i);
      twin = q + (q - p);
    }
    QorNepVertex* created = _WorkingMesh->CreateVertex(twin.GetCoord());
    if (!created) return QorNepDiag::NullVertex;
    created->SetWeight(vertex->GetWeight());
  }

  // A vertex on the plane whose neighbours all lie off it joins no plane
  // edge: sharing it would pinch the two halves together at one point, so
  // its twin stands for it in the mirror. All are found before any rank
  // changes, so that the answer does not depend on the list order.
  std::vector<int> standAlone;
  for (int i = 1; i <= n; ++i) {
    QorNepVertex* vertex = vertices[i];
    if (Rank(vertex) != 0) continue;
    const QorListPtrQorNepEdge* edges = vertex->GetEdges();
    if (!edges) return QorNepDiag::NullList;
    bool alone = true;
    for (int k = 1; k <= edges->Size() && alone; ++k) {
      const QorNepEdge* edge = (*edges)[k];
      if (!edge) return QorNepDiag::NullEdge;
      const QorNepVertex* other = edge->GetOtherVertex(vertex);
      if (!other) return QorNepDiag::NullVertex;
      alone = Rank(other) != 0;
    }
    if (alone) standAlone.push_back(i);
  }
  for (int i : standAlone) SetRank(vertices[i], i);

  return _WorkingMesh->GetVertices()->Size() == 2 * n ? QorNepDiag::Success : QorNepDiag::Failed;
}

// ---------------------------------------------------------------------------
// Edges

QorNepDiag QorTavSymmetryOperatorRv5::MirrorEdges() {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;
  const QorListPtrQorNepEdge* list = _WorkingMesh->GetEdges();
  const QorListPtrQorNepVertex* vertices = _WorkingMesh->GetVertices();
  if (!list || !vertices) return QorNepDiag::NullList;
  const QorListPtrQorNepEdge edges = *list;
  const int m = edges.Size();
  const int half = vertices->Size() / 2;
  const QorNepDiag decided = DecideRank2Triangles();
  if (decided != QorNepDiag::Success) return decided;

  // An edge on the plane whose two faces are both mirrored (a face of rank
  // 2 that is not is rebuilt across the plane and takes the edge away)
  // cannot be shared with the mirror, as it would bound four faces: its
  // ends are not shared either. Found before any rank changes, as for the
  // vertices.
  std::vector<QorNepVertex*> separated;
  for (int i = 1; i <= m; ++i) {
    QorNepEdge* edge = edges[i];
    if (!edge) return QorNepDiag::NullEdge;
    QorNepVertex* start = nullptr;
    QorNepVertex* end = nullptr;
    edge->GetVertices(start, end);
    if (!start || !end) return QorNepDiag::NullVertex;
    // An edge left on the other side lies on the plane now, like its ends.
    if (Rank(edge) < 0) SetRank(edge, 0);
    if (Rank(edge) > 0) {
      SetRank(edge, i);
      continue;
    }
    const QorNepFace* first = edge->GetFirstFace();
    const QorNepFace* second = edge->GetSecondFace();
    if (Rank(start) == 0 && Rank(end) == 0 && first && second && IsMirrored(first) && IsMirrored(second)) {
      separated.push_back(start);
      separated.push_back(end);
    }
  }
  for (QorNepVertex* vertex : separated) SetRank(vertex, _WorkingMesh->GetPosition(vertex));

  QorGeometry* parent = ParentToRecord();
  for (int i = 1; i <= m; ++i) {
    QorNepEdge* edge = edges[i];
    QorNepVertex* start = nullptr;
    QorNepVertex* end = nullptr;
    edge->GetVertices(start, end);
    if (Rank(start) > 0) start = (*vertices)[half + Rank(start)];
    if (Rank(end) > 0) end = (*vertices)[half + Rank(end)];
    QorNepEdge* mirror = _WorkingMesh->CreateEdge(start, end);
    if (!mirror) return QorNepDiag::NullEdge;
    CopyCrease(edge, mirror);
    if (!_FollowCells || edge->GetSecondFace()) continue;
    QorTavEdgeJournalItem* item = QorTavCreateEdgeJournalItem(nullptr);
    if (!item) return QorNepDiag::NullObject;
    bool stored = true;
    const QorTavEdgeJournalItem* source = EdgeItemOf(edge);
    if (source && source->HasAncestorEdge()) {
      unsigned int tag1 = 0, tag2 = 0;
      edge->GetVerticesTags(tag1, tag2);
      stored = item->AddAncestorEdge(tag1, tag2) != 0;
    }
    if (stored && parent) stored = item->AddParentObject(parent) != 0;
    const QorNepDiag diag = QorTavInternal::HangJournalItem(mirror, item, true, stored);
    if (diag != QorNepDiag::Success) return diag;
  }
  return _WorkingMesh->GetEdges()->Size() == 2 * m ? QorNepDiag::Success : QorNepDiag::Failed;
}

// ---------------------------------------------------------------------------
// Faces

QorNepDiag QorTavSymmetryOperatorRv5::MirrorFaces() {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;
  if (!_TopoModif) return QorNepDiag::OperatorMissing;
  const QorListPtrQorNepFace* faceList = _WorkingMesh->GetFaces();
  const QorListPtrQorNepEdge* edgeList = _WorkingMesh->GetEdges();
  if (!faceList || !edgeList) return QorNepDiag::NullList;
  const QorListPtrQorNepFace faces = *faceList;
  const QorListPtrQorNepEdge& edges = *edgeList;
  const int f = faces.Size();
  const int m = edges.Size() / 2;
  for (int i = 1; i <= f; ++i)
    if (!faces[i]) return QorNepDiag::NullFace;

  // Records of the mirror faces: the mirror of each side, in the face's
  // order.
  struct Record {
    std::vector<QorNepEdge*> _Mirrors;
    unsigned int _Tag;
  };
  std::vector<Record> records;
  const bool weighting = _PlaneEdgesWeightSet && _Mode == 0;
  for (int i = 1; i <= f; ++i) {
    QorNepFace* face = faces[i];
    if (!IsMirrored(face)) continue;
    Record record;
    record._Tag = face->GetTag();
    for (int side = 1; side <= face->GetNbEdges(); ++side) {
      QorNepEdge* edge = face->GetEdge(side);
      if (!edge) return QorNepDiag::NullEdge;
      const int edgeRank = Rank(edge);
      QorNepEdge* mirror = nullptr;
      if (edgeRank != 0) {
        mirror = edges[edgeRank + m];
      } else {
        const QorNepVertex* start = edge->GetStartVertex();
        const QorNepVertex* end = edge->GetEndVertex();
        if (!start || !end) return QorNepDiag::NullVertex;
        const bool onPlane = Rank(start) == 0 && Rank(end) == 0;
        const QorNepFace* other = edge->GetOtherFace(face);
        // An edge on the plane is its own mirror unless the face across it
        // is kept too (it is then mirrored with that face); a face of rank
        // 2 across it is rebuilt before the mirrors are made.
        const bool acrossKept = other && IsMirrored(other);
        if (onPlane && !acrossKept) {
          mirror = edge;
        } else {
          const int position = _WorkingMesh->GetPosition(edge);
          mirror = position ? edges[position + m] : nullptr;
        }
        if (mirror && weighting && onPlane && (!other || acrossKept)) {
          if (SetDiag(WeightPlaneEdge(edge)) != QorNepDiag::Success) return _Diag;
          if (SetDiag(WeightPlaneEdge(mirror)) != QorNepDiag::Success) return _Diag;
        } else if (mirror && mirror != edge) {
          CopyCrease(edge, mirror);
        }
      }
      if (!mirror) return QorNepDiag::NullEdge;
      record._Mirrors.push_back(mirror);
    }
    records.push_back(std::move(record));
  }

  // Faces of rank 2, with the strips walked from them, are rebuilt as one
  // face across the plane: each walk ends on an edge L of a kept face, and
  // the face runs over the L's and their mirrors.
  FaceSet strips;
  QorGeometry* parent = ParentToRecord();
  for (int i = f; i >= 1; --i) {
    QorNepFace* face = faces[i];
    if (face->GetMesh() != _WorkingMesh) continue;
    if (Rank(face) != 2 || IsMirrored(face) || strips.Contains(face)) continue;
    std::vector<QorNepEdge*> loop;
    const QorNepDiag walked = WalkFromPositiveEdges(face, strips, nullptr, [&](const StripWalk& iWalk) {
      if (!iWalk._Last) return QorNepDiag::Success;
      QorNepEdge* mirror = Rank(iWalk._Last) > 0 ? edges[Rank(iWalk._Last) + m] : nullptr;
      if (!mirror) return QorNepDiag::NullEdge;
      loop.insert(loop.begin(), iWalk._Last);
      loop.push_back(mirror);
      return QorNepDiag::Success;
    });
    if (walked != QorNepDiag::Success) return walked;
    const unsigned int tag = face->GetTag();
    strips.Add(face);
    for (QorNepFace* walked : strips.Faces()) {
      if (walked->GetMesh() != _WorkingMesh) continue;
      QorNepFace* removed = walked;
      if (SetDiag(_WorkingMesh->RemoveFace(removed)) != QorNepDiag::Success) return _Diag;
    }
    OrientAgainstBoundedEdges(loop);
    QorListPtrQorNepEdge kernelLoop;
    for (QorNepEdge* edge : loop) kernelLoop.Append(edge);
    QorNepFace* rebuilt = _WorkingMesh->CreateFace(kernelLoop);
    if (!rebuilt) return QorNepDiag::NullFace;
    SetRank(rebuilt, 2);
    if (_FollowCells) {
      const QorNepDiag diag = RecordRebuiltFace(rebuilt, tag, parent);
      if (diag != QorNepDiag::Success) return diag;
    }
  }

  // The mirror faces, each on its mirror edges taken backwards: a
  // reflection reverses the turning of a loop, and running it backwards
  // turns it the way of the faces it joins. A record waits until one of its
  // edges bounds a face already, pass after pass in record order; when a
  // pass attaches nothing, the rest are made in order. The passes are
  // replayed from events: a record becomes ready when a face is made on one
  // of its edges.
  const int nbRecords = static_cast<int>(records.size());
  // The records of each mirror edge, as chains through one array: the head
  // of an edge's chain is found by the edge's position in the mesh's list.
  std::vector<int> head(static_cast<std::size_t>(edges.Size()) + 1, -1);
  std::vector<std::pair<int, int>> uses;  // (record, next use of the same edge)
  for (int r = 0; r < nbRecords; ++r) {
    for (const QorNepEdge* edge : records[static_cast<std::size_t>(r)]._Mirrors) {
      const int position = _WorkingMesh->GetPosition(edge);
      if (!position) return QorNepDiag::NullEdge;
      uses.emplace_back(r, head[static_cast<std::size_t>(position)]);
      head[static_cast<std::size_t>(position)] = static_cast<int>(uses.size()) - 1;
    }
  }
  using MinHeap = std::priority_queue<int, std::vector<int>, std::greater<int>>;
  MinHeap thisPass, nextPass;
  std::vector<unsigned char> queued(records.size(), 0), made(records.size(), 0);
  for (int r = 0; r < nbRecords; ++r) {
    for (const QorNepEdge* edge : records[static_cast<std::size_t>(r)]._Mirrors) {
      if (!edge->GetFirstFace()) continue;
      queued[static_cast<std::size_t>(r)] = 1;
      thisPass.push(r);
      break;
    }
  }
  std::vector<QorNepFace*> mirrors(records.size(), nullptr);
  int position = -1, lowestOpen = 0, remaining = nbRecords;
  bool attaching = true;
  while (remaining > 0) {
    int r = -1;
    if (attaching && !thisPass.empty()) {
      r = thisPass.top();
      thisPass.pop();
    } else if (attaching && !nextPass.empty()) {
      std::swap(thisPass, nextPass);
      position = -1;
      continue;
    } else {
      attaching = false;
      while (made[static_cast<std::size_t>(lowestOpen)]) ++lowestOpen;
      r = lowestOpen;
    }
    if (made[static_cast<std::size_t>(r)]) continue;
    position = r;
    const Record& record = records[static_cast<std::size_t>(r)];
    QorListPtrQorNepEdge loop;
    for (std::size_t e = record._Mirrors.size(); e-- > 0;) loop.Append(record._Mirrors[e]);
    QorNepFace* mirror = _WorkingMesh->CreateFace(loop);
    if (!mirror) return QorNepDiag::NullFace;
    made[static_cast<std::size_t>(r)] = 1;
    mirrors[static_cast<std::size_t>(r)] = mirror;
    --remaining;
    if (!attaching) continue;
    for (const QorNepEdge* edge : record._Mirrors) {
      for (int use = head[static_cast<std::size_t>(_WorkingMesh->GetPosition(edge))]; use >= 0;
           use = uses[static_cast<std::size_t>(use)].second) {
        const int other = uses[static_cast<std::size_t>(use)].first;
        if (made[static_cast<std::size_t>(other)] || queued[static_cast<std::size_t>(other)]) continue;
        queued[static_cast<std::size_t>(other)] = 1;
        (other > position ? thisPass : nextPass).push(other);
      }
    }
  }

  if (_FollowCells) {
    for (int r = 0; r < nbRecords; ++r) {
      const unsigned int ancestor = AncestorOf(records[static_cast<std::size_t>(r)]._Tag);
      const QorNepDiag diag = RecordFaceAncestor(mirrors[static_cast<std::size_t>(r)], ancestor, parent, true, 1);
      if (diag != QorNepDiag::Success) return diag;
    }
  }

  _WorkingMesh->Update();
  return _Diag;
}

QorNepDiag QorTavSymmetryOperatorRv5::RecordRebuiltFace(QorNepFace* iFace, unsigned int iAncestorTag,
                                                        QorGeometry* iParent) {
  if (!iFace) return QorNepDiag::NullFace;
  // A face rebuilt from a rebuilt face names the face of the input.
  const unsigned int ancestor = AncestorOf(iAncestorTag);
  _AncestorTags[iFace->GetTag()] = ancestor;
  return RecordFaceAncestor(iFace, ancestor, _Mode == 1 ? nullptr : iParent, false, 1);
}

// ---------------------------------------------------------------------------
// Reflection

QorNepDiag QorTavSymmetryOperatorRv5::ReflectAll() {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;
  const QorListPtrQorNepVertex* vertices = _WorkingMesh->GetVertices();
  if (!vertices) return QorNepDiag::NullList;
  for (int i = 1; i <= vertices->Size(); ++i) {
    QorNepVertex* vertex = (*vertices)[i];
    if (!vertex) return QorNepDiag::NullVertex;
    const QorMathPoint p(vertex->GetCoordinates());
    const QorMathPoint q = _Plane.Project(p);
    vertex->SetCoordinates((q + (q - p)).GetCoord());
  }
  if (!_FollowCells) return QorNepDiag::Success;
  QorGeometry* parent = ParentToRecord();
  const QorNepDiag faces = ForEachCell(_WorkingMesh->GetFaces(), QorNepDiag::NullFace, [&](QorNepFace* iFace) {
    QorTavFaceJournalItem* item = FaceItemOf(iFace);
    if (!item || !parent) return QorNepDiag::Success;
    // By the item's own kind: a face of five or more sides carries a
    // triangle item.
    if (QorTavTriFaceJournalItem* triangle = item->CastToTriFaceJournalItem()) {
      for (int k = 1; k <= 3; ++k) triangle->AddParentObject(parent, k);
    } else if (QorTavQuadFaceJournalItem* quad = item->CastToQuadFaceJournalItem()) {
      quad->AddParentObject(parent);
    }
    return QorNepDiag::Success;
  });
  if (faces != QorNepDiag::Success) return faces;
  return ForEachCell(_WorkingMesh->GetEdges(), QorNepDiag::NullEdge, [&](QorNepEdge* iEdge) {
    QorTavEdgeJournalItem* item = iEdge->GetSecondFace() ? nullptr : EdgeItemOf(iEdge);
    if (item && parent) item->AddParentObject(parent);
    return QorNepDiag::Success;
  });
}
