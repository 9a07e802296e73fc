// Merges of connected faces into one face bounded by their outer edges.
#include "editing/ngon/QorTavNGonMeshEditionOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"

using QorTavNGonInternal::Trace;
using QorTavNGonInternal::TraceDiag;

namespace {

const char kTraceMergeFacesImpl[] = "@@@@ Erreur dans QorTavMeshTopoModifOperator::MergeFacesImpl(...), Diag = ";
const char kTraceNotConnected[] = "@@@@ L'ensemble de faces n'est pas connexe\n";
const char kTraceOrdonneEdges[] = "@@@@ Erreur dans OrdonneEdges(...), Diag = ";
// The literal is split after the last \xE9 because a hex escape takes in every hex digit that
// follows: joined, it would read as \xE9e, one value too large for a char. The first \xE9 needs no
// split, as t is not a hex digit.
const char kTraceOpenLoop[] = "@@@@ Config \xE9trange, la loop d'edge n'est pas ferm\xE9" "e\n";
const char kTraceNoOuterEdge[] = "@@@@ Erreur: les faces \xE0 fusionner n'ont aucune edge de bord\n";
const char kTraceCreateFace[] = "@@@@ Erreur dans QorTavMeshTopoModifOperator::CreateFace(...), Diag = ";

// The vertex that two edges share, or null.
QorNepVertex* SharedVertex(const QorNepEdge* iFirst, const QorNepEdge* iSecond) {
  // The first edge's start is tried before its end, so two edges that share both vertices give the
  // start of the first one.
  QorNepVertex* start = iFirst->GetStartVertex();
  QorNepVertex* end = iFirst->GetEndVertex();
  if (iSecond->GetStartVertex() == start || iSecond->GetEndVertex() == start) return start;
  if (iSecond->GetStartVertex() == end || iSecond->GetEndVertex() == end) return end;
  return nullptr;
}

}  // namespace

QorNepDiag QorTavNGonMeshEditionOperatorImpl::MergeFaces(QorNepEdge* iEdge, QorNepFace** oMergedFace) {
  // Cleared before any check, so that a refused merge leaves null in the caller's pointer. The
  // pointer itself may be null when the caller does not want the face.
  if (oMergedFace) *oMergedFace = nullptr;
  return Guarded([&]() {
    if (!iEdge) return Keep(QorNepDiag::NullInputEdge);
    QorNepDiag diag = CheckSetUp();
    if (diag != QorNepDiag::Success) return diag;
    if (!Owns(iEdge)) return Keep(QorNepDiag::CellOfOtherMesh);
    QorListPtrQorNepFace faces;
    faces.Append(iEdge->GetFirstFace());
    faces.Append(iEdge->GetSecondFace());
    // Lists count from 1, so these are the first and second face just appended. A border edge has
    // one of them null and is refused here.
    if (!faces[1] || !faces[2]) return QorNepDiag::NullFace;
    return DoMergeFaces(faces, oMergedFace);
  });
}

// Merges the faces around the vertex. When they surround it completely, each edge leaving the
// vertex lies between two listed faces, so none of these edges enters the merged outline.
QorNepDiag QorTavNGonMeshEditionOperatorImpl::MergeFaces(QorNepVertex* iVertex, QorNepFace** oMergedFace) {
  if (oMergedFace) *oMergedFace = nullptr;
  return Guarded([&]() {
    if (!iVertex) return Keep(QorNepDiag::NullInputVertex);
    QorNepDiag diag = CheckSetUp();
    if (diag != QorNepDiag::Success) return diag;
    if (!Owns(iVertex)) return Keep(QorNepDiag::CellOfOtherMesh);
    QorListPtrQorNepFace faces;
    iVertex->GetOrderedFacesList(faces);
    if (faces.Size() < 2) return Keep(QorNepDiag::InvalidCount);
    return DoMergeFaces(faces, oMergedFace);
  });
}

QorNepDiag QorTavNGonMeshEditionOperatorImpl::MergeFaces(QorListPtrQorNepFace& iFaces, QorNepFace** oMergedFace) {
  if (oMergedFace) *oMergedFace = nullptr;
  return Guarded([&]() {
    QorNepDiag diag = CheckSetUp();
    if (diag != QorNepDiag::Success) return diag;
    // DoMergeFaces drops duplicates from the list it is given, so it works on a copy and the
    // caller's list keeps its entries.
    QorListPtrQorNepFace faces(iFaces);
    return DoMergeFaces(faces, oMergedFace);
  });
}

QorNepDiag QorTavNGonMeshEditionOperatorImpl::DoMergeFaces(QorListPtrQorNepFace& ioFaces, QorNepFace** oMergedFace) {
  // A face listed twice would bring its outer edges twice.
  ioFaces.RemoveDuplicates();
  const int n = ioFaces.Size();
  // Counted after the duplicates are gone: one face listed twice is a single face and is refused.
  if (n < 2) return Keep(QorNepDiag::InvalidCount);
  QorNepHashTable faceSet(2 * n + 1);
  for (int i = 1; i <= n; ++i) {
    if (!ioFaces[i]) return Keep(QorNepDiag::NullFace);
    if (!Owns(ioFaces[i])) return Keep(QorNepDiag::CellOfOtherMesh);
    // Insert gives a negative value on failure, 0 for an entry already there and 1 for a new one.
    if (faceSet.Insert(ioFaces[i]) < 0) return Keep(QorNepDiag::NullObject);
  }

  // Connected through shared sides: a walk from the first face across the
  // sides into listed faces must reach them all.
  {
    QorNepHashTable reached(2 * n + 1);
    std::vector<QorNepFace*> queue;
    queue.reserve(static_cast<std::size_t>(n));
    reached.Insert(ioFaces[1]);
    queue.push_back(ioFaces[1]);
    // The queue grows while it is read, hence the index. A face is queued only when it first
    // enters reached, so the queue's final size is the number of faces reached. With A beside B
    // and C beside D but no side between the pairs, the walk from A ends at 2 of 4 and the merge
    // is refused. Faces that touch only at a vertex do not count as neighbours.
    for (std::size_t k = 0; k < queue.size(); ++k) {
      const QorNepFace* face = queue[k];
      for (int side = 1; side <= face->GetNbEdges(); ++side) {
        QorNepFace* across = face->GetAdjacentFace(side);
        if (!across || !faceSet.Contains(across)) continue;
        const int inserted = reached.Insert(across);
        if (inserted < 0) return Keep(QorNepDiag::NullObject);
        if (inserted == 1) queue.push_back(across);
      }
    }
    if (static_cast<int>(queue.size()) < n) {
      Trace(kTraceNotConnected);
      return Keep(QorNepDiag::NotConnected);
    }
  }

  // The tags are read now because MergeFacesImpl removes the faces; the journal item made
  // afterwards needs them.
  QorRawCollint tags;
  for (int i = 1; i <= n; ++i)
    if (!tags.Append(static_cast<int>(ioFaces[i]->GetTag()))) return Keep(QorNepDiag::NullObject);

  QorNepFace* merged = nullptr;
  QorNepDiag diag = MergeFacesImpl(ioFaces, faceSet, merged);
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceMergeFacesImpl, diag);
    return Keep(diag);
  }
  // Set before the journal step: if that step fails, the caller gets its diagnostic together with
  // the merged face, which stays in the mesh.
  if (oMergedFace) *oMergedFace = merged;
  if (_FollowCells && merged) {
    diag = AddFaceJournalItem(merged, tags);
    if (diag != QorNepDiag::Success) return Keep(diag);
  }
  return QorNepDiag::Success;
}

// Gathers the outer sides, chains them into one closed loop and turns it the right way before it
// removes a face, so a loop refused by these tests leaves the listed faces in place.
QorNepDiag QorTavNGonMeshEditionOperatorImpl::MergeFacesImpl(QorListPtrQorNepFace& iFaces, QorNepHashTable& ioFaceSet,
                                                             QorNepFace*& oMergedFace) {
  oMergedFace = nullptr;
  if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;
  // A side is inner when the face across it is in the set; every other side
  // bounds the merged face.
  QorListPtrQorNepEdge outer;
  for (int i = 1; i <= iFaces.Size(); ++i) {
    const QorNepFace* face = iFaces[i];
    if (!face) return QorNepDiag::NullFace;
    for (int side = 1; side <= face->GetNbEdges(); ++side) {
      QorNepFace* across = face->GetAdjacentFace(side);
      // A side on the mesh border has no face across and counts as outer. Two quads sharing one
      // side have 8 sides in all; the shared one is skipped from both faces, which leaves 6.
      if (across && ioFaceSet.Contains(across)) continue;
      outer.Append(face->GetEdge(side));
    }
  }
  // Faces with nothing outside them (every face of a closed mesh) have no
  // boundary to bound a face with: merging them would only delete them.
  if (outer.Size() == 0) {
    Trace(kTraceNoOuterEdge);
    return QorNepDiag::Failed;
  }
  QorListPtrQorNepEdge ordered;
  int closed = 0;
  QorNepDiag diag = OrdonneEdges(outer, ordered, closed, 0.001);
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceOrdonneEdges, diag);
    return diag;
  }
  // Closure is reported apart from the diagnostic, so a successful ordering can still be an open
  // chain.
  if (closed != 1) {
    Trace(kTraceOpenLoop);
    return QorNepDiag::NotConnected;
  }
  // This also guarantees that ordered[2], read below, exists.
  if (ordered.Size() < 3) return QorNepDiag::Failed;

  // The merged face runs its outer edges as the listed faces do: the first
  // edge of the loop must end where its listed face makes it end.
  QorNepEdge* first = ordered[1];
  // An outer edge has a listed face on one side only, and that face gives the direction to keep.
  // It must be found while the set is still filled and the faces still exist.
  const QorNepFace* owner = ioFaceSet.Contains(first->GetFirstFace()) ? first->GetFirstFace() : first->GetSecondFace();
  // The vertex shared with the second edge is where the loop leaves the first one. If the owner
  // runs the first edge from a to b but the loop leaves it at a, the order e1 e2 e3 e4 becomes e4
  // e3 e2 e1, which runs e1 from a to b.
  if (SharedVertex(first, ordered[2]) != first->GetEndVertex(owner)) {
    QorListPtrQorNepEdge turned;
    turned.Reserve(ordered.Size());
    for (int k = ordered.Size(); k >= 1; --k) turned.Append(ordered[k]);
    ordered = turned;
  }

  // Emptied first, so that the set keeps no pointer to a removed face. Callers cannot use it for
  // lookups after this point.
  ioFaceSet.RemoveAll();
  // The old faces go before the new one is made, since the outer edges are still bound to them on
  // the side that the merged face takes.
  for (int i = 1; i <= iFaces.Size(); ++i) {
    diag = _TopoModifOperator->RemoveFace(iFaces[i]);
    if (diag != QorNepDiag::Success) return diag;
  }
  diag = _TopoModifOperator->CreateFace(ordered, oMergedFace);
  // Success without a face is turned into an error, so a caller that sees Success has a face.
  if (diag == QorNepDiag::Success && !oMergedFace) diag = QorNepDiag::NullFace;
  if (diag != QorNepDiag::Success) {
    oMergedFace = nullptr;
    TraceDiag(kTraceCreateFace, diag);
    return diag;
  }
  _TopoModifOperator->UpdateCurrentMesh();
  return QorNepDiag::Success;
}
