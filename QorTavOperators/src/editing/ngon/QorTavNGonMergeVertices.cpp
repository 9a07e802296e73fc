// Merges of vertices onto one target vertex. The rebuilt faces are all
// worked out, and checked to give a sound surface, before the mesh is
// touched; only then is the target made, the faces removed and rebuilt.
#include "editing/ngon/QorTavNGonMeshEditionOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"

#include <cmath>
#include <unordered_map>

using QorTavNGonInternal::Trace;
using QorTavNGonInternal::TraceDiag;

namespace {

const char kTraceMergeVerticesImpl[] =
    "@@@@ Erreur dans QorTavNGonMeshEditionOperatorImpl::MergeVerticesImpl(...), Diag = ";
const char kTraceChecks[] = "@@@@ Erreur dans les checks de QorTavNGonMeshEditionOperatorImpl::MergeVertices(...), Diag = ";
const char kTraceKeepNotListed[] =
    "@@@@ Erreur dans QorTavNGonMeshEditionOperatorImpl::MergeVertices(...), iVertexToKeep doit \xEAtre dans la liste "
    "iVerticesToMerge\n";
const char kTraceFacesAroundVertex[] =
    "@@@@ Erreur dans QorTavNGonMeshEditionOperator::GetAllFacesAroundVertexFast(...), Diag = ";
const char kTraceCreateFace[] = "@@@@ Erreur dans QorTavMeshTopoModifOperator::CreateFace(...), Diag = ";
const char kTraceUpdate[] = "@@@@ Erreur dans QorTavMeshTopoModifOperator::UpdateCurrentMesh(), Diag = ";
const char kTraceVerification[] = "@@@@ Erreur dans QorNepMesh::Verification(), Diag = ";

bool IsFinitePoint(const double* iPoint) {
  return std::isfinite(iPoint[0]) && std::isfinite(iPoint[1]) && std::isfinite(iPoint[2]);
}

// One side of a rebuilt face, from one corner to the next after the merge.
// A null corner stands for a target still to be made; a null edge for the
// edge still to be made from the target to the side's other corner.
struct Side {
  QorNepVertex* _From;
  QorNepVertex* _To;
  QorNepEdge* _Edge;
  QorNepEdge* _Old;  // the side it replaces, whose crease a new edge takes
};

// How the faces of the result use one edge: at most two faces, running it
// opposite ways.
struct Uses {
  int _Count = 0;
  const QorNepVertex* _FirstFrom = nullptr;
  bool _Sound = true;
  void Add(const QorNepVertex* iFrom) {
    if (++_Count == 1)
      _FirstFrom = iFrom;
    else if (_Count > 2 || iFrom == _FirstFrom)
      _Sound = false;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// The four forms

QorNepDiag QorTavNGonMeshEditionOperatorImpl::MergeVertices(QorNepEdge* iEdge, const double* iPoint,
                                                            QorNepVertex** oResultVertex) {
  if (oResultVertex) *oResultVertex = nullptr;
  return Guarded([&]() {
    if (!iEdge) return Keep(QorNepDiag::NullInputEdge);
    QorNepDiag diag = CheckSetUp();
    if (diag != QorNepDiag::Success) return diag;
    if (!Owns(iEdge)) return Keep(QorNepDiag::CellOfOtherMesh);
    if (iPoint && !IsFinitePoint(iPoint)) return Keep(QorNepDiag::InvalidValue);
    QorNepVertex* start = nullptr;
    QorNepVertex* end = nullptr;
    iEdge->GetVertices(start, end, nullptr);
    if (!start || !end) return Keep(QorNepDiag::NullVertex);
    double point[3];
    const double* a = start->GetCoordinates();
    const double* b = end->GetCoordinates();
    for (int c = 0; c < 3; ++c) point[c] = iPoint ? iPoint[c] : 0.5 * (a[c] + b[c]);
    QorListPtrQorNepVertex vertices;
    vertices.Append(start);
    vertices.Append(end);
    QorNepVertex* target = nullptr;
    diag = MergeVerticesImpl(vertices, nullptr, point, target);
    if (diag != QorNepDiag::Success) {
      TraceDiag(kTraceMergeVerticesImpl, diag);
      return diag;
    }
    if (oResultVertex) *oResultVertex = target;
    return QorNepDiag::Success;
  });
}

QorNepDiag QorTavNGonMeshEditionOperatorImpl::MergeVertices(QorNepFace* iFace, const double* iPoint,
                                                            QorNepVertex** oResultVertex) {
  if (oResultVertex) *oResultVertex = nullptr;
  return Guarded([&]() {
    if (!iFace) return Keep(QorNepDiag::NullInputFace);
    QorNepDiag diag = CheckSetUp();
    if (diag != QorNepDiag::Success) return diag;
    if (!Owns(iFace)) return Keep(QorNepDiag::CellOfOtherMesh);
    if (iPoint && !IsFinitePoint(iPoint)) return Keep(QorNepDiag::InvalidValue);
    QorListPtrQorNepVertex vertices;
    double mean[3] = {0.0, 0.0, 0.0};
    const int n = iFace->GetNbEdges();
    for (int k = 1; k <= n; ++k) {
      QorNepVertex* corner = iFace->GetVertex(k);
      if (!corner) return Keep(QorNepDiag::NullVertex);
      const double* xyz = corner->GetCoordinates();
      if (!xyz) return Keep(QorNepDiag::NullObject);
      for (int c = 0; c < 3; ++c) mean[c] += xyz[c] / n;
      vertices.Append(corner);
    }
    QorNepVertex* target = nullptr;
    diag = MergeVerticesImpl(vertices, nullptr, iPoint ? iPoint : mean, target);
    if (diag != QorNepDiag::Success) {
      TraceDiag(kTraceMergeVerticesImpl, diag);
      return diag;
    }
    if (oResultVertex) *oResultVertex = target;
    return QorNepDiag::Success;
  });
}

QorNepDiag QorTavNGonMeshEditionOperatorImpl::MergeVertices(QorListPtrQorNepVertex& iVerticesToMerge,
                                                            const double* iPoint, QorNepVertex** oResultVertex) {
  if (oResultVertex) *oResultVertex = nullptr;
  return Guarded([&]() {
    if (!_TopoModifOperator) return Keep(QorNepDiag::OperatorMissing);
    if (iPoint && !IsFinitePoint(iPoint)) return Keep(QorNepDiag::InvalidValue);
    return DoMergeVerticesOfList(iVerticesToMerge, nullptr, iPoint, oResultVertex);
  });
}

QorNepDiag QorTavNGonMeshEditionOperatorImpl::MergeVertices(QorListPtrQorNepVertex& iVerticesToMerge,
                                                            QorNepVertex* iVertexToKeep) {
  return Guarded([&]() {
    if (!iVertexToKeep) return QorNepDiag::NullInputVertex;
    if (!iVerticesToMerge.Locate(iVertexToKeep)) {
      Trace(kTraceKeepNotListed);
      return Keep(QorNepDiag::InvalidValue);
    }
    return DoMergeVerticesOfList(iVerticesToMerge, iVertexToKeep, nullptr, nullptr);
  });
}

// The two list forms: the vertices must share faces and be consecutive
// corners of each. The target is iVertexToKeep, else a new vertex at the
// point or at the vertices' mean.
QorNepDiag QorTavNGonMeshEditionOperatorImpl::DoMergeVerticesOfList(QorListPtrQorNepVertex& iVertices,
                                                                    QorNepVertex* iVertexToKeep,
                                                                    const double* iPoint,
                                                                    QorNepVertex** oResultVertex) {
  QorNepDiag diag = CheckSetUp();
  if (diag != QorNepDiag::Success) return diag;
  // A vertex listed twice counts once, in the mean too.
  QorListPtrQorNepVertex vertices(iVertices);
  vertices.RemoveDuplicates();
  for (int i = 1; i <= vertices.Size(); ++i)
    if (vertices[i] && !Owns(vertices[i])) return Keep(QorNepDiag::CellOfOtherMesh);
  if (iVertexToKeep && !Owns(iVertexToKeep)) return Keep(QorNepDiag::CellOfOtherMesh);

  QorListPtrQorNepFace common;
  diag = CheckVerticesAreInSameFaces(vertices, common);
  unsigned char consecutive = 1;
  if (diag == QorNepDiag::Success) diag = CheckVerticesAreConsecutiveInFace(vertices, common, consecutive);
  if (diag == QorNepDiag::Success && !consecutive) diag = QorNepDiag::Failed;
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceChecks, diag);
    return diag;
  }

  double point[3] = {0.0, 0.0, 0.0};
  if (iPoint) {
    for (int c = 0; c < 3; ++c) point[c] = iPoint[c];
  } else if (!iVertexToKeep) {
    const int n = vertices.Size();
    for (int i = 1; i <= n; ++i) {
      const double* xyz = vertices[i]->GetCoordinates();
      if (!xyz) continue;
      for (int c = 0; c < 3; ++c) point[c] += xyz[c] / n;
    }
  }
  QorNepVertex* target = nullptr;
  diag = MergeVerticesImpl(vertices, iVertexToKeep, point, target);
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceMergeVerticesImpl, diag);
    return diag;
  }
  if (oResultVertex) *oResultVertex = target;
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// The merge itself

QorNepDiag QorTavNGonMeshEditionOperatorImpl::MergeVerticesImpl(const QorListPtrQorNepVertex& iVertices,
                                                                QorNepVertex* iTarget, const double* iPoint,
                                                                QorNepVertex*& oTarget) {
  oTarget = nullptr;
  if (!_Mesh) return QorNepDiag::NoMesh;
  if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;

  // The merge set and the faces around it, each once, in first-met order.
  QorNepHashTable merged(2 * iVertices.Size() + 1);
  QorNepHashTable affectedSet;
  QorListPtrQorNepFace affected;
  QorListPtrQorNepFace around;
  for (int i = 1; i <= iVertices.Size(); ++i) {
    QorNepVertex* vertex = iVertices[i];
    if (!vertex) return QorNepDiag::NullVertex;
    if (merged.Insert(vertex) < 0) return QorNepDiag::NullObject;
    const QorNepDiag diag = GetAllFacesAroundVertexFast(vertex, around);
    if (diag != QorNepDiag::Success) {
      TraceDiag(kTraceFacesAroundVertex, diag);
      return diag;
    }
    for (int k = 1; k <= around.Size(); ++k) {
      const int inserted = affectedSet.Insert(around[k]);
      if (inserted < 0) return QorNepDiag::NullObject;
      if (inserted == 1) affected.Append(around[k]);
    }
  }

  // The rebuilt loops. A side with both ends merged shrinks to nothing; a
  // side with one end merged now starts or ends at the target.
  std::vector<std::vector<Side>> loops(static_cast<std::size_t>(affected.Size()));
  for (int f = 1; f <= affected.Size(); ++f) {
    const QorNepFace* face = affected[f];
    if (!face) return QorNepDiag::NullFace;
    std::vector<Side>& loop = loops[static_cast<std::size_t>(f - 1)];
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      QorNepEdge* edge = face->GetEdge(k);
      if (!edge) return QorNepDiag::NullEdge;
      QorNepVertex* from = nullptr;
      QorNepVertex* to = nullptr;
      edge->GetVertices(from, to, face);
      if (!from || !to) return QorNepDiag::NullVertex;
      const bool fromMerged = merged.Contains(from) != 0;
      const bool toMerged = merged.Contains(to) != 0;
      if (fromMerged && toMerged) continue;
      if (!fromMerged && !toMerged) {
        loop.push_back({from, to, edge, edge});
        continue;
      }
      QorNepVertex* other = fromMerged ? to : from;
      QorNepEdge* existing = iTarget ? GetEdgeBetweenVertices(iTarget, other) : nullptr;
      loop.push_back({fromMerged ? iTarget : from, toMerged ? iTarget : to, existing, edge});
    }
  }

  // A rebuilt face must not pass through the target twice, and every edge of
  // the result must bound at most two faces, run opposite ways. An existing
  // edge also keeps the faces around it that the merge leaves alone. A merge
  // after which no face is left on the target would only delete faces.
  {
    bool anyFaceLeft = false;
    for (const std::vector<Side>& loop : loops) anyFaceLeft = anyFaceLeft || loop.size() >= 3;
    if (!anyFaceLeft) return QorNepDiag::Failed;
    std::unordered_map<const QorNepEdge*, Uses> edgeUses;
    std::unordered_map<const QorNepVertex*, Uses> newEdgeUses;  // by the corner the target joins
    QorNepHashTable corners;
    for (const std::vector<Side>& loop : loops) {
      if (loop.size() < 3) continue;
      corners.RemoveAll();
      bool targetMet = false;
      for (const Side& side : loop) {
        if (!side._From) {
          if (targetMet) return QorNepDiag::Failed;
          targetMet = true;
        } else {
          const int inserted = corners.Insert(side._From);
          if (inserted < 0) return QorNepDiag::NullObject;
          if (inserted == 0) return QorNepDiag::Failed;
        }
        if (side._Edge) {
          auto found = edgeUses.emplace(side._Edge, Uses());
          if (found.second) {
            for (QorNepFace* kept : {side._Edge->GetFirstFace(), side._Edge->GetSecondFace()})
              if (kept && !affectedSet.Contains(kept)) found.first->second.Add(side._Edge->GetStartVertex(kept));
          }
          found.first->second.Add(side._From);
        } else {
          newEdgeUses[side._From == iTarget ? side._To : side._From].Add(side._From);
        }
      }
    }
    for (const auto& entry : edgeUses)
      if (!entry.second._Sound) return QorNepDiag::Failed;
    for (const auto& entry : newEdgeUses)
      if (!entry.second._Sound) return QorNepDiag::Failed;
  }

  // The edit. The target first, then the new edges from it, each made once
  // for all the faces that use it.
  QorNepVertex* target = iTarget;
  if (!target) {
    _TopoModifOperator->CreateVertex(iPoint, target);
    if (!target) return QorNepDiag::NullVertex;
  }
  QorNepHashTableWithAssoc newEdges;
  for (std::vector<Side>& loop : loops) {
    if (loop.size() < 3) continue;
    for (Side& side : loop) {
      if (!side._From) side._From = target;
      if (!side._To) side._To = target;
      if (side._Edge) continue;
      QorNepVertex* other = side._From == target ? side._To : side._From;
      void* made = nullptr;
      if (newEdges.GetAssoc(other, made)) {
        side._Edge = static_cast<QorNepEdge*>(made);
        continue;
      }
      QorNepEdge* edge = nullptr;
      _TopoModifOperator->CreateEdge(side._From, side._To, edge);
      if (!edge) return QorNepDiag::NullEdge;
      // The stored crease, so that an edge that joins two former borders
      // reads as their inner crease did, not as a border.
      edge->SetSharpness(side._Old->GetStoredSharpness());
      edge->SetSmoothing(side._Old->GetSmoothing());
      if (newEdges.Insert(other, edge) < 0) return QorNepDiag::NullObject;
      side._Edge = edge;
    }
  }

  // Every face around the merge goes before any is rebuilt: a rebuilt face
  // may run an existing edge whose other faces are among those replaced, and
  // the checks above counted the uses of the finished result.
  QorListPtrQorNepEdge loop;
  for (int f = 1; f <= affected.Size(); ++f) {
    QorNepDiag diag = _TopoModifOperator->RemoveFace(affected[f]);
    if (diag != QorNepDiag::Success) return diag;
    affected[f] = nullptr;
  }
  for (int f = 1; f <= affected.Size(); ++f) {
    const std::vector<Side>& sides = loops[static_cast<std::size_t>(f - 1)];
    if (sides.size() < 3) continue;
    loop.RemoveAll();
    for (const Side& side : sides) loop.Append(side._Edge);
    QorNepFace* face = nullptr;
    QorNepDiag diag = _TopoModifOperator->CreateFace(loop, face);
    if (diag == QorNepDiag::Success && !face) diag = QorNepDiag::NullFace;
    if (diag != QorNepDiag::Success) {
      TraceDiag(kTraceCreateFace, diag);
      return diag;
    }
  }

  // The merged vertices and the sides that shrank are no longer used.
  QorNepDiag diag = _TopoModifOperator->UpdateCurrentMesh();
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceUpdate, diag);
    return diag;
  }
  diag = _Mesh->Verification();
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceVerification, diag);
    return diag;
  }
  oTarget = target;
  return QorNepDiag::Success;
}
