// The split of the bevel's vertices. Subset by subset, every vertex of the
// chain is split on that side: new vertices near it on the edges that leave
// it between the two bevelled edges (or on their bisector), the faces on that
// side rebuilt on them, and each bevelled edge given a new side edge on that
// side. Then the chain ends inside the mesh are split all the way round.
#include "editing/bevel/QorTavBevelEdgesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutput.h"
#include "editing/bevel/QorTavBevelTrace.h"

#include <algorithm>

namespace {

const char kFan[] = "QorTavBevelEdgesOperatorImpl::ComputeCellsAroundVertexOnOneBevelSide";
const char kSplitOneSide[] = "QorTavBevelEdgesOperatorImpl::SplitVertexOnOneBevelSide";
const char kNormal[] = "QorTavBevelEdgesOperatorImpl::ComputeVertexNormalInsideSubset";
const char kNewEdges[] = "QorTavBevelEdgesOperatorImpl::CreateNewEdgesAroundVertexToSplit";
const char kNewFaces[] = "QorTavBevelEdgesOperatorImpl::CreateNewFacesAroundVertexToSplit";

}  // namespace

QorNepDiag QorTavBevelEdgesOperatorImpl::TurnAboutVertex(QorNepVertex* iVertex, QorNepEdge* iStartEdge,
                                                         QorNepFace* iStartFace, bool iForward,
                                                         QorListPtrQorNepEdge& oFanEdges,
                                                         QorListPtrQorNepFace& oFanFaces,
                                                         QorNepHashTable* ioFacesToRebuild,
                                                         QorNepFace*& oLastFace) const {
  oFanEdges.RemoveAll();
  oFanFaces.RemoveAll();
  oLastFace = nullptr;
  if (!iVertex || !iStartEdge) return QorNepDiag::NullEdge;
  if (!iStartFace) return QorNepDiag::NullInputCell;
  oFanEdges.Append(iStartEdge);
  oFanFaces.Append(iStartFace);
  if (ioFacesToRebuild && ioFacesToRebuild->Insert(iStartFace) < 0) return QorNepDiag::NullObject;
  QorNepEdge* edge = iStartEdge;
  QorNepFace* face = iStartFace;
  for (int steps = iVertex->GetNbEdges(); steps > 0; --steps) {
    edge = iForward ? face->GetNextEdge(edge) : face->GetPreviousEdge(edge);
    if (!edge) return QorNepDiag::NullEdge;
    oFanEdges.Append(edge);
    if (IsEdgeToBevel(edge)) {
      oLastFace = face;
      break;
    }
    QorNepFace* across = face->GetAdjacentFaceByEdge(edge);
    if (!across) break;
    face = across;
    if (face != iStartFace) {
      oFanFaces.Append(face);
      if (ioFacesToRebuild && ioFacesToRebuild->Insert(face) < 0) return QorNepDiag::NullObject;
    }
    if (steps == 1) return QorNepDiag::Failed;
  }
  if (oFanEdges.Size() != oFanFaces.Size() + 1) return QorNepDiag::InvalidCount;
  return QorNepDiag::Success;
}

QorNepDiag QorTavBevelEdgesOperatorImpl::SplitSubsets() {
  std::ostream& out = QorWekOutput::GetOut();
  const int nbSubsets = _SubsetFaces.Size();
  for (int i = 1; i <= nbSubsets; ++i) {
    QorListPtrQorNepFace* faces = static_cast<QorListPtrQorNepFace*>(_SubsetFaces[i]);
    QorListPtrQorNepVertex* vertices = static_cast<QorListPtrQorNepVertex*>(_SubsetVertices[i]);
    if (!faces || !vertices) return QorNepDiag::NullObject;
    // Faces that earlier subsets rebuilt stand for the faces built in their
    // place.
    for (int k = 1; k <= faces->Size(); ++k) (*faces)[k] = CurrentFace((*faces)[k]);
    out << "Traitement du subset #" << i << " : ";
    QorListPtrQorNepFace newFaces;
    const QorNepDiag diag = ProcessSubset(i, *faces, *vertices, newFaces);
    if (diag != QorNepDiag::Success) return Fail("QorTavBevelEdgesOperatorImpl::ProcessSubset", diag, 494);
    out << "OK\n";
    // A walk may meet a face twice (a chain that turns round a block of
    // faces comes back into one): each face is rebuilt once, so the faces
    // are counted and paired once each, at their first place in the list.
    QorListPtrQorNepFace distinct;
    {
      QorNepHashTable listed(faces->Size());
      for (int k = 1; k <= faces->Size(); ++k) {
        const int added = listed.Insert((*faces)[k]);
        if (added < 0) return QorNepDiag::NullObject;
        if (added == 1) distinct.Append((*faces)[k]);
      }
    }
    if (!_ClosedSubsets.Test(i - 1) && distinct.Size() != newFaces.Size()) return QorNepDiag::InvalidCount;
    // The faces were rebuilt in the order the subset lists them: the k-th
    // new face replaces the k-th face.
    const int paired = std::min(distinct.Size(), newFaces.Size());
    for (int k = 1; k <= paired; ++k)
      if (_RebuiltFaces.Insert(distinct[k], newFaces[k]) < 0) return QorNepDiag::NullObject;
  }

  out << "\nTraitement des vertex de fin de subset\n";
  for (int i = 1; i <= _ExtremityVerticesHT.GetNbElements(); ++i) {
    QorNepVertex* vertex = ExtremityAt(i);
    if (!vertex) return QorNepDiag::NullVertex;
    QorTavBEOVertexAttribute* attribute = VertexAttribute(vertex);
    if (!attribute) return QorNepDiag::NullObject;
    if (attribute->IsOnBorder()) continue;
    out << "\tTraitement du vertex extr\xE9mit\xE9 #" << vertex->GetTag() << "\n";

    // By now the vertex's two edges with a single face are the new side
    // edges that the subsets on either side of its bevelled edge ended with.
    const QorListPtrQorNepEdge* edges = vertex->GetEdges();
    if (!edges) return QorNepDiag::NullList;
    if (edges->Size() == 0) return QorNepDiag::NullEdge;
    QorNepEdge* bevelled = nullptr;
    QorNepEdge* free = nullptr;
    for (int j = 1; j <= edges->Size() && !(bevelled && free); ++j) {
      QorNepEdge* edge = (*edges)[j];
      if (!edge) continue;
      if (IsEdgeToBevel(edge)) {
        if (!bevelled) bevelled = edge;
      } else if (!free && edge->GetFirstFace() && !edge->GetSecondFace()) {
        free = edge;
      }
    }
    if (!bevelled || !free) return QorNepDiag::NullEdge;
    QorTavBEOEdgeAttribute* edgeAttribute = EdgeAttribute(bevelled);
    if (!edgeAttribute) return QorNepDiag::NullObject;
    QorNepFace* face = free->GetFirstFace();
    if (!face) return QorNepDiag::NullEdge;
    const bool forward = free->GetIndexInFace(face) != face->GetVertexIndex(vertex);

    QorListPtrQorNepEdge fanEdges;
    QorListPtrQorNepFace fanFaces;
    QorNepHashTable facesToRebuild;
    QorNepFace* last = nullptr;
    QorNepDiag diag = TurnAboutVertex(vertex, free, face, forward, fanEdges, fanFaces, &facesToRebuild, last);
    if (diag != QorNepDiag::Success) return Fail(kFan, diag, 561);
    QorNepHashTable edgesToSplit;
    diag = SplitExtremityBevelVertex(vertex, bevelled, fanEdges, fanFaces, edgesToSplit);
    if (diag != QorNepDiag::Success) return Fail("QorTavBevelEdgesOperatorImpl::SplitExtremityBevelVertex", diag, 566);
    QorNepHashTableWithAssoc newEdges;
    diag = CreateNewEdgesAroundVertexToSplit(edgesToSplit, newEdges, 0);
    if (diag != QorNepDiag::Success) return Fail(kNewEdges, diag, 571);
    // The side edges that ended at the old vertex are replaced in the
    // bevelled edge's record by their shortened copies.
    void* firstNew = nullptr;
    void* lastNew = nullptr;
    newEdges.GetAssoc(fanEdges[1], firstNew);
    newEdges.GetAssoc(fanEdges[fanEdges.Size()], lastNew);
    if (!firstNew || !lastNew) return QorNepDiag::NullEdge;
    edgeAttribute->ReplaceNewSideEdge(fanEdges[1], static_cast<QorNepEdge*>(firstNew));
    edgeAttribute->ReplaceNewSideEdge(fanEdges[fanEdges.Size()], static_cast<QorNepEdge*>(lastNew));
    diag = CreateNewFacesAroundVertexToSplit(facesToRebuild, newEdges, nullptr);
    if (diag != QorNepDiag::Success) return Fail(kNewFaces, diag, 584);
    attribute->RemoveAllCornerEdges();
    attribute->RemoveAllEdgeNewVertices();
    out << "\n";
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavBevelEdgesOperatorImpl::ProcessSubset(int iSubsetId, QorListPtrQorNepFace& iFaces,
                                                       QorListPtrQorNepVertex& iVertices,
                                                       QorListPtrQorNepFace& oNewFaces) {
  if (!_MeshTopoModif) return QorNepDiag::OperatorMissing;
  if (!_Mesh) return QorNepDiag::NoMesh;
  const int n = iVertices.Size();
  if (n < 2) return QorNepDiag::InvalidCount;
  QorNepVertex* first = iVertices[1];
  QorNepVertex* last = iVertices[n];
  if (!first || !last) return QorNepDiag::NullVertex;
  QorTavBEOVertexAttribute* firstAttribute = VertexAttribute(first);
  QorTavBEOVertexAttribute* lastAttribute = VertexAttribute(last);
  if (!firstAttribute || !lastAttribute) return QorNepDiag::NullObject;
  QorNepHashTable edgesToSplit;
  QorNepHashTable facesToRebuild;
  QorListPtrQorNepEdge fanEdges;
  QorListPtrQorNepFace fanFaces;
  QorListPtrQorNepVertex newVertices;

  // One fan: the turn, the new vertices on it, their normal.
  auto splitFan = [&](QorNepVertex* iVertex, QorNepEdge* iEdge, QorNepFace* iFace, bool iForward,
                      unsigned char iIsChainVertex, int iFanLine, QorNepFace*& oLastFace) {
    QorNepDiag diag =
        TurnAboutVertex(iVertex, iEdge, iFace, iForward, fanEdges, fanFaces, &facesToRebuild, oLastFace);
    if (diag != QorNepDiag::Success) return Fail(kFan, diag, iFanLine);
    diag = MoveVertexFromEdges(iVertex, fanEdges, fanFaces, iSubsetId, edgesToSplit, newVertices, iIsChainVertex);
    if (diag != QorNepDiag::Success) return Fail(kSplitOneSide, diag, iFanLine + 5);
    double normal[3] = {0.0, 0.0, 0.0};
    diag = ComputeVertexNormalInsideSubset(iVertex, fanFaces, normal);
    if (diag != QorNepDiag::Success) return Fail(kNormal, diag, iFanLine + 10);
    QorTavBEOVertexAttribute* attribute = VertexAttribute(iVertex);
    if (!attribute) return QorNepDiag::NullObject;
    if (!attribute->AddVerticesWithNormal(newVertices, normal)) return QorNepDiag::NullObject;
    return QorNepDiag::Success;
  };

  if (n == 2 && !firstAttribute->IsOnBorder() && !lastAttribute->IsOnBorder()) {
    // A single edge between two inner chain ends: no vertex is split here.
    // The side edge is a copy of the edge on the same two vertices; both
    // ends are split once both sides are done.
    if (iFaces.Size() != 1) return QorNepDiag::InvalidCount;
    QorNepEdge* edge = BevelledEdgeBetween(first, last);
    if (!edge) return QorNepDiag::NullEdge;
    if (edgesToSplit.Insert(edge) < 0 || facesToRebuild.Insert(iFaces[1]) < 0) return QorNepDiag::NullObject;
  } else {
    QorNepEdge* firstEdge = BevelledEdgeBetween(iVertices[1], iVertices[2]);
    QorNepFace* firstFace = iFaces[1];
    if (!firstEdge || !firstFace) return QorNepDiag::SubsetStartMissing;
    if (facesToRebuild.Insert(firstFace) < 0) return QorNepDiag::NullObject;
    // The whole subset turns one way: the way the first edge leaves the
    // first vertex in the first face.
    const bool forward = firstEdge->GetIndexInFace(firstFace) == firstFace->GetVertexIndex(first);
    QorNepVertex* vertex = first;
    QorNepEdge* edge = firstEdge;
    QorNepFace* face = firstFace;
    for (int count = 1;;) {
      vertex = edge->GetOtherVertex(vertex);
      if (!vertex) return QorNepDiag::NullVertex;
      ++count;
      if (IsExtremity(vertex) || (vertex == first && count == n)) break;
      if (count >= n) return QorNepDiag::InvalidCount;
      QorNepFace* reached = nullptr;
      const QorNepDiag diag = splitFan(vertex, edge, face, forward, 1, 826, reached);
      if (diag != QorNepDiag::Success) return diag;
      // On along the bevelled edge that ended the fan, from the face in
      // which the turn reached it.
      edge = fanEdges[fanEdges.Size()];
      face = reached;
    }
    QorNepEdge* lastEdge = BevelledEdgeBetween(iVertices[n - 1], last);
    if (!lastEdge) return QorNepDiag::NullEdge;
    if (!face) return QorNepDiag::NullFace;
    QorNepFace* reached = nullptr;
    if (first == last) {
      // Closed chain: the last turn, about the start vertex.
      const QorNepDiag diag = splitFan(first, lastEdge, face, forward, 1, 863, reached);
      if (diag != QorNepDiag::Success) return diag;
    } else {
      // Chain ends on the border: the fan runs from the bevelled edge to the
      // border. An end inside the mesh waits until every subset is done.
      if (firstAttribute->IsOnBorder()) {
        const QorNepDiag diag = splitFan(first, firstEdge, firstFace, !forward, 0, 891, reached);
        if (diag != QorNepDiag::Success) return diag;
      }
      if (lastAttribute->IsOnBorder()) {
        const QorNepDiag diag = splitFan(last, lastEdge, face, forward, 0, 914, reached);
        if (diag != QorNepDiag::Success) return diag;
      }
    }
  }

  QorNepHashTableWithAssoc newEdges;
  QorNepDiag diag = CreateNewEdgesAroundVertexToSplit(edgesToSplit, newEdges, iSubsetId);
  if (diag != QorNepDiag::Success) return Fail(kNewEdges, diag, 935);
  diag = CreateNewFacesAroundVertexToSplit(facesToRebuild, newEdges, &oNewFaces);
  if (diag != QorNepDiag::Success) return Fail(kNewFaces, diag, 941);
  for (int i = n; i >= 1; --i) {
    const QorNepVertex* vertex = iVertices[i];
    if (!vertex) return QorNepDiag::NullVertex;
    if (QorTavBEOVertexAttribute* attribute = VertexAttribute(vertex)) {
      attribute->RemoveAllCornerEdges();
      attribute->RemoveAllEdgeNewVertices();
    }
  }
  return QorNepDiag::Success;
}
