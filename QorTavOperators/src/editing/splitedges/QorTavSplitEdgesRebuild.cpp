#include "editing/splitedges/QorTavSplitEdgesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "editing/QorTavEditingSupport.h"

#include <unordered_map>
#include <unordered_set>

// One subset is rebuilt in three passes: a copy of every vertex of the run
// that is split; a new edge for every edge at those vertices that bounds a
// face of the run, with the copies in place of the old ends, and the opening
// of each copy into its side; then every face of the run on the new edges.
QorNepDiag QorTavSplitEdgesOperatorImpl::ProcessSubset(const QorListPtrQorNepFace& iFaces,
                                                       const QorListPtrQorNepVertex& iVertices,
                                                       QorListPtrQorNepFace& oNewFaces) {
  if (!_Editor) return QorNepDiag::OperatorMissing;
  if (!_Mesh) return QorNepDiag::NoMesh;
  // A closed run lists its start again at the end: it is done once.
  int count = iVertices.Size();
  if (count > 1 && iVertices[1] == iVertices[count]) --count;
  const std::unordered_set<const QorNepFace*> inRun(iFaces.GetData(), iFaces.GetData() + iFaces.Size());
  std::unordered_map<const QorNepVertex*, QorNepVertex*> vertexCopies;
  std::unordered_map<const QorNepEdge*, QorNepEdge*> edgeCopies;

  for (int i = 1; i <= count; ++i) {
    QorNepVertex* vertex = iVertices[i];
    if (!vertex) return QorNepDiag::NullVertex;
    QorTavSEOVertexAttribute* attribute = QorTavSEOVertexAttribute::Find(vertex);
    if (!attribute) return QorNepDiag::NullObject;
    if (!attribute->GetSplitFlag() || vertexCopies.count(vertex)) continue;
    const double* xyz = vertex->GetCoordinates();
    if (!xyz) return QorNepDiag::NullObject;
    QorNepVertex* copy = nullptr;
    QorNepDiag diag = _Editor->CreateVertex(xyz, copy);
    if (diag == QorNepDiag::Success && !copy) diag = QorNepDiag::NullVertex;
    if (diag != QorNepDiag::Success) return diag;
    vertexCopies.emplace(vertex, copy);
    attribute->AppendVertex(copy);
  }
  auto copyOf = [&](QorNepVertex* iVertex) {
    const auto found = vertexCopies.find(iVertex);
    return found == vertexCopies.end() ? iVertex : found->second;
  };

  std::unordered_set<const QorNepVertex*> done;
  std::unordered_set<const QorNepEdge*> flanks;
  for (int i = 1; i <= count; ++i) {
    QorNepVertex* vertex = iVertices[i];
    if (!vertex) return QorNepDiag::NullVertex;
    if (!QorTavSEOVertexAttribute::Find(vertex)) return QorNepDiag::NullVertex;
    if (!done.insert(vertex).second) continue;
    const QorListPtrQorNepEdge* edges = vertex->GetEdges();
    if (!edges) return QorNepDiag::NullList;
    // The old edges of the vertex are read before any new edge joins it.
    const QorListPtrQorNepEdge old = *edges;
    flanks.clear();
    for (int j = 1; j <= old.Size(); ++j) {
      QorNepEdge* edge = old[j];
      if (!edge) continue;
      QorNepFace* first = edge->GetFirstFace();
      QorNepFace* second = edge->GetSecondFace();
      if (!inRun.count(first) && !inRun.count(second)) continue;
      QorNepVertex* other = edge->GetOtherVertex(vertex);
      if (!other) return QorNepDiag::NullVertex;
      QorTavSEOEdgeAttribute* cut = QorTavSEOEdgeAttribute::Find(edge);
      if (cut) {
        // The side of the run's face next to the cut edge at the vertex
        // flanks the cut there: the copy opens toward its far end.
        QorNepFace* face = inRun.count(first) ? first : second;
        if (!face) return QorNepDiag::NullFace;
        QorNepEdge* flank = QorTavInternal::OtherEdgeAt(face, vertex, edge);
        if (!flank) return QorNepDiag::NullEdge;
        flanks.insert(flank);
        // A cut edge is rebuilt once, from its end with the lower tag.
        if (other->GetTag() < vertex->GetTag()) continue;
      }
      if (edgeCopies.count(edge)) continue;
      QorNepVertex* start = nullptr;
      QorNepVertex* end = nullptr;
      edge->GetVertices(start, end);
      if (!start || !end) return QorNepDiag::NullVertex;
      QorNepVertex* newStart = copyOf(start);
      QorNepVertex* newEnd = copyOf(end);
      if (newStart == start && newEnd == end) continue;
      QorNepEdge* copy = nullptr;
      QorNepDiag diag = _Editor->CreateEdge(newStart, newEnd, copy);
      if (diag == QorNepDiag::Success && !copy) diag = QorNepDiag::NullEdge;
      if (diag != QorNepDiag::Success) return diag;
      edgeCopies.emplace(edge, copy);
      if (cut && cut->GetSplitFlag()) cut->AppendEdge(copy);
    }

    QorNepVertex* copy = copyOf(vertex);
    if (copy == vertex) continue;
    const double* p = vertex->GetCoordinates();
    double offset[3] = {0.0, 0.0, 0.0};
    for (const QorNepEdge* flank : flanks) {
      const QorNepVertex* far = flank->GetOtherVertex(vertex);
      if (!far) return QorNepDiag::NullVertex;
      const double* q = far->GetCoordinates();
      for (int c = 0; c < 3; ++c) offset[c] += _OpeningFactor * (q[c] - p[c]);
    }
    double moved[3];
    copy->CopyCoordinates(moved);
    for (int c = 0; c < 3; ++c) moved[c] += offset[c];
    copy->SetCoordinates(moved);
  }

  QorListPtrQorNepEdge loop;
  for (int f = 1; f <= iFaces.Size(); ++f) {
    QorNepFace* face = iFaces[f];
    if (!face) return QorNepDiag::NullFace;
    face->GetEdgesList(loop);
    bool changed = false;
    for (int k = 1; k <= loop.Size(); ++k) {
      if (!loop[k]) return QorNepDiag::NullEdge;
      const auto found = edgeCopies.find(loop[k]);
      if (found == edgeCopies.end()) continue;
      loop[k] = found->second;
      changed = true;
    }
    if (!changed) continue;
    QorNepDiag diag = _Editor->RemoveFace(face);
    if (diag != QorNepDiag::Success) return diag;
    QorNepFace* created = nullptr;
    diag = QorTavInternal::CreateFaceOrTrace(_Editor, loop, created);
    if (diag != QorNepDiag::Success) return diag;
    oNewFaces.Append(created);
  }
  return QorNepDiag::Success;
}
