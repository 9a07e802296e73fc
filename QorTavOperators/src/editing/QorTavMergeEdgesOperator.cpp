#include "QorTavMergeEdgesOperator.h"

#include "QorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "editing/QorTavEditingSupport.h"
#include "framework/QorTavOperatorFactory.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Weld of two border edges. The run plans the whole weld without touching
// the mesh (which end goes onto which, which edges and faces around the
// dropped ends are rebuilt and how) and refuses a weld that could only end
// half-built or broken; then it moves the kept ends, makes the new edges and
// rebuilds the faces.
class QorTavMergeEdgesOperatorImpl : public QorTavMergeEdgesOperator {
public:
  QorTavMergeEdgesOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavMergeEdgesOperator(iMesh, iTopoModifOperator), _FirstEdge(nullptr), _SecondEdge(nullptr), _Ratio(0.0) {}
  ~QorTavMergeEdgesOperatorImpl() override;

  void SetEdges(QorNepEdge* iFirstEdge, QorNepEdge* iSecondEdge, double iRatio) override;
  int GetFaces(QorListPtrQorNepFace*& ioRemovedFaces, QorListPtrQorNepFace*& ioCreatedFaces) override;

protected:
  QorNepDiag RunOperator() override;

private:
  // The plan of one weld. _Dropped[k] goes onto _Kept[k]; _OldEdges[k] is
  // rebuilt between _NewStarts[k] and _NewEnds[k]; _Faces are rebuilt, each
  // once, on _Loops (positions of the old edges, or -1 for the first edge).
  struct Plan {
    std::vector<QorNepVertex*> _Kept;
    std::vector<QorNepVertex*> _Dropped;
    std::unordered_map<const QorNepVertex*, QorNepVertex*> _KeptOf;
    std::vector<QorNepEdge*> _OldEdges;
    std::vector<QorNepVertex*> _NewStarts;
    std::vector<QorNepVertex*> _NewEnds;
    std::unordered_map<const QorNepEdge*, int> _Position;  // old edge -> index in _OldEdges
    std::vector<QorNepFace*> _Faces;
  };

  QorNepDiag CheckInput() const;
  QorNepDiag MergeDoubleEdge();
  QorNepDiag PairEnds(Plan& ioPlan) const;
  QorNepDiag PlanRebuild(Plan& ioPlan) const;
  QorNepDiag CheckFaces(const Plan& iPlan) const;
  QorNepDiag ApplyPlan(Plan& ioPlan);
  QorNepDiag Rebuild(QorNepFace* iFace, QorListPtrQorNepEdge& iLoop);

  static QorNepVertex* KeptOf(const Plan& iPlan, QorNepVertex* iVertex) {
    const auto found = iPlan._KeptOf.find(iVertex);
    return found == iPlan._KeptOf.end() ? iVertex : found->second;
  }

  QorNepEdge* _FirstEdge;
  QorNepEdge* _SecondEdge;
  double _Ratio;
  QorListPtrQorNepFace _RemovedFaces;
  QorListPtrQorNepFace _CreatedFaces;
};

QorTavMergeEdgesOperatorImpl::~QorTavMergeEdgesOperatorImpl() {
  _FirstEdge = nullptr;
  _SecondEdge = nullptr;
  _RemovedFaces.RemoveAll(1);
  _CreatedFaces.RemoveAll(1);
}

void QorTavMergeEdgesOperatorImpl::SetEdges(QorNepEdge* iFirstEdge, QorNepEdge* iSecondEdge, double iRatio) {
  _FirstEdge = iFirstEdge;
  _SecondEdge = iSecondEdge;
  _Ratio = iRatio;
}

int QorTavMergeEdgesOperatorImpl::GetFaces(QorListPtrQorNepFace*& ioRemovedFaces,
                                           QorListPtrQorNepFace*& ioCreatedFaces) {
  try {
    if (ioRemovedFaces)
      for (int i = 1; i <= _RemovedFaces.Size(); ++i) ioRemovedFaces->Append(_RemovedFaces[i]);
    if (ioCreatedFaces)
      for (int i = 1; i <= _CreatedFaces.Size(); ++i) ioCreatedFaces->Append(_CreatedFaces[i]);
  } catch (...) {
    // The host's lists hold what could be appended.
  }
  return _CreatedFaces.Size();
}

QorNepDiag QorTavMergeEdgesOperatorImpl::CheckInput() const {
  if (!_CurrentMesh) return QorNepDiag::NullInputMesh;
  if (!_FirstEdge || !_SecondEdge) return QorNepDiag::NullInputEdge;
  if (_FirstEdge->GetMesh() != _CurrentMesh || _SecondEdge->GetMesh() != _CurrentMesh)
    return QorNepDiag::CellOfOtherMesh;
  const QorNepDiag editor = QorTavInternal::CheckEditorMesh(_TopoModifOperator, _CurrentMesh);
  if (editor != QorNepDiag::Success) return editor;
  if (std::isnan(_Ratio)) return QorNepDiag::InvalidValue;
  // Border edges have exactly one face, and two different ones.
  if (_FirstEdge->GetSecondFace() || _SecondEdge->GetSecondFace()) return QorNepDiag::IncompatibleTopology;
  if (!_FirstEdge->GetFirstFace() || !_SecondEdge->GetFirstFace()) return QorNepDiag::IncompatibleTopology;
  if (_FirstEdge->GetFirstFace() == _SecondEdge->GetFirstFace()) return QorNepDiag::IncompatibleTopology;
  if (!_FirstEdge->GetStartVertex() || !_FirstEdge->GetEndVertex() || !_SecondEdge->GetStartVertex() ||
      !_SecondEdge->GetEndVertex())
    return QorNepDiag::NullVertex;
  return QorNepDiag::Success;
}

// Two border edges between the same two vertices: the second edge's face is
// rebuilt with the first edge in the second's place. The face must run the
// first edge against the first edge's own face, or the mesh would not stay
// consistently oriented.
QorNepDiag QorTavMergeEdgesOperatorImpl::MergeDoubleEdge() {
  QorNepFace* face = _SecondEdge->GetFirstFace();
  if (!face) return QorNepDiag::NullFace;
  QorListPtrQorNepEdge loop;
  face->GetEdgesList(loop);
  const int position = loop.Locate(_SecondEdge);
  if (!position) return QorNepDiag::CellNotFound;
  if (_SecondEdge->GetStartVertex(face) != _FirstEdge->GetEndVertex()) return QorNepDiag::IncompatibleTopology;
  loop[position] = _FirstEdge;
  const QorNepDiag diag = Rebuild(face, loop);
  if (diag != QorNepDiag::Success) return diag;
  UpdateCurrentMesh();
  return QorNepDiag::Success;
}

// Straight (a with c, b with d) when a corner of one edge lies at least as
// close to its straight partner as to the other's ends; crossed otherwise.
// A shared end is neither moved nor listed. Each end must be paired once.
QorNepDiag QorTavMergeEdgesOperatorImpl::PairEnds(Plan& ioPlan) const {
  QorNepVertex* a = _FirstEdge->GetStartVertex();
  QorNepVertex* b = _FirstEdge->GetEndVertex();
  QorNepVertex* c = _SecondEdge->GetStartVertex();
  QorNepVertex* d = _SecondEdge->GetEndVertex();
  double pa[3], pb[3], pc[3], pd[3];
  a->CopyCoordinates(pa);
  b->CopyCoordinates(pb);
  c->CopyCoordinates(pc);
  d->CopyCoordinates(pd);
  const QorMathPoint A(pa), B(pb), C(pc), D(pd);
  const double ac = A.DistanceTo(C), ad = A.DistanceTo(D), bc = B.DistanceTo(C), bd = B.DistanceTo(D);
  const bool straight = (ac <= ad && ac <= bc) || (bd <= ad && bd <= bc);
  QorNepVertex* pairs[2][2] = {{a, c}, {b, d}};
  if (!straight) {
    pairs[0][0] = b;
    pairs[0][1] = c;
    pairs[1][0] = a;
    pairs[1][1] = d;
  }
  for (const auto& pair : pairs) {
    if (pair[0] == pair[1]) continue;
    ioPlan._Kept.push_back(pair[0]);
    ioPlan._Dropped.push_back(pair[1]);
    ioPlan._KeptOf[pair[1]] = pair[0];
  }
  // A vertex kept and dropped, or dropped onto two, cannot be welded.
  if (ioPlan._KeptOf.size() != ioPlan._Dropped.size()) return QorNepDiag::IncompatibleTopology;
  for (const QorNepVertex* kept : ioPlan._Kept)
    if (ioPlan._KeptOf.count(kept)) return QorNepDiag::IncompatibleTopology;
  return QorNepDiag::Success;
}

// Every edge at a dropped end but the second edge is rebuilt with the kept
// partner in place of the dropped end (both ends when both are dropped); the
// faces around the dropped ends are rebuilt on the new edges, the second
// edge's face on the first edge.
QorNepDiag QorTavMergeEdgesOperatorImpl::PlanRebuild(Plan& ioPlan) const {
  QorListPtrQorNepEdge edges;
  QorListPtrQorNepFace faces;
  std::unordered_set<const QorNepFace*> seen;
  for (QorNepVertex* dropped : ioPlan._Dropped) {
    dropped->GetOrderedFacesList(faces);
    for (int j = 1; j <= faces.Size(); ++j) {
      QorNepFace* face = faces[j];
      if (!face) return QorNepDiag::NullFace;
      if (seen.insert(face).second) ioPlan._Faces.push_back(face);
    }
    dropped->GetOrderedEdgesList(edges);
    for (int j = 1; j <= edges.Size(); ++j) {
      QorNepEdge* edge = edges[j];
      if (!edge || edge == _SecondEdge || ioPlan._Position.count(edge)) continue;
      QorNepVertex* start = edge->GetStartVertex();
      QorNepVertex* end = edge->GetEndVertex();
      if (start != dropped && end != dropped) return QorNepDiag::Failed;
      QorNepVertex* newStart = KeptOf(ioPlan, start);
      QorNepVertex* newEnd = KeptOf(ioPlan, end);
      if (!newStart || !newEnd) return QorNepDiag::NullVertex;
      // An edge between a dropped end and its partner would shrink to
      // nothing.
      if (newStart == newEnd) return QorNepDiag::IncompatibleTopology;
      ioPlan._Position[edge] = static_cast<int>(ioPlan._OldEdges.size());
      ioPlan._OldEdges.push_back(edge);
      ioPlan._NewStarts.push_back(newStart);
      ioPlan._NewEnds.push_back(newEnd);
    }
  }
  return QorNepDiag::Success;
}

// The rebuilt loops must keep distinct corners, or the kernel would refuse
// them once the old faces are gone; and the second edge's face must run the
// first edge against the first edge's own face.
QorNepDiag QorTavMergeEdgesOperatorImpl::CheckFaces(const Plan& iPlan) const {
  std::unordered_set<const QorNepVertex*> corners;
  for (const QorNepFace* face : iPlan._Faces) {
    corners.clear();
    for (int k = 1; k <= face->GetNbEdges(); ++k)
      if (!corners.insert(KeptOf(iPlan, face->GetVertex(k))).second) return QorNepDiag::IncompatibleTopology;
  }
  const QorNepFace* secondFace = _SecondEdge->GetFirstFace();
  if (KeptOf(iPlan, _SecondEdge->GetStartVertex(secondFace)) != _FirstEdge->GetEndVertex() ||
      KeptOf(iPlan, _SecondEdge->GetEndVertex(secondFace)) != _FirstEdge->GetStartVertex())
    return QorNepDiag::IncompatibleTopology;
  return QorNepDiag::Success;
}

QorNepDiag QorTavMergeEdgesOperatorImpl::Rebuild(QorNepFace* iFace, QorListPtrQorNepEdge& iLoop) {
  QorNepDiag diag = RemoveFace(iFace);
  if (diag != QorNepDiag::Success) return diag;
  _RemovedFaces.Append(iFace);
  QorNepFace* created = nullptr;
  diag = CreateFace(iLoop, created);
  if (diag != QorNepDiag::Success) return diag;
  if (!created) return QorNepDiag::NullFace;
  _CreatedFaces.Append(created);
  return QorNepDiag::Success;
}

QorNepDiag QorTavMergeEdgesOperatorImpl::ApplyPlan(Plan& ioPlan) {
  for (std::size_t i = 0; i < ioPlan._Kept.size(); ++i) {
    double kept[3], dropped[3];
    ioPlan._Kept[i]->CopyCoordinates(kept);
    ioPlan._Dropped[i]->CopyCoordinates(dropped);
    const double moved[3] = {(1.0 - _Ratio) * kept[0] + _Ratio * dropped[0],
                             (1.0 - _Ratio) * kept[1] + _Ratio * dropped[1],
                             (1.0 - _Ratio) * kept[2] + _Ratio * dropped[2]};
    ioPlan._Kept[i]->SetCoordinates(moved);
  }

  std::vector<QorNepEdge*> newEdges(ioPlan._OldEdges.size(), nullptr);
  for (std::size_t i = 0; i < ioPlan._OldEdges.size(); ++i) {
    const QorNepDiag diag = CreateEdge(ioPlan._NewStarts[i], ioPlan._NewEnds[i], newEdges[i]);
    if (diag != QorNepDiag::Success) return diag;
    if (!newEdges[i]) return QorNepDiag::NullEdge;
  }

  QorListPtrQorNepEdge loop;
  for (QorNepFace* face : ioPlan._Faces) {
    face->GetEdgesList(loop);
    for (int k = 1; k <= loop.Size(); ++k) {
      if (loop[k] == _SecondEdge) {
        loop[k] = _FirstEdge;
        continue;
      }
      const auto found = ioPlan._Position.find(loop[k]);
      if (found != ioPlan._Position.end()) loop[k] = newEdges[static_cast<std::size_t>(found->second)];
    }
    const QorNepDiag diag = Rebuild(face, loop);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavMergeEdgesOperatorImpl::RunOperator() {
  QorNepDiag diag = CheckInput();
  if (diag != QorNepDiag::Success) return diag;
  if (_Ratio < 0.0) _Ratio = 0.0;
  if (_Ratio > 1.0) _Ratio = 1.0;

  QorNepVertex* a = _FirstEdge->GetStartVertex();
  QorNepVertex* b = _FirstEdge->GetEndVertex();
  QorNepVertex* c = _SecondEdge->GetStartVertex();
  QorNepVertex* d = _SecondEdge->GetEndVertex();
  if ((a == c && b == d) || (a == d && b == c)) return MergeDoubleEdge();

  Plan plan;
  diag = PairEnds(plan);
  if (diag == QorNepDiag::Success) diag = PlanRebuild(plan);
  if (diag == QorNepDiag::Success) diag = CheckFaces(plan);
  if (diag != QorNepDiag::Success) return diag;
  for (std::size_t i = 0; i < plan._Kept.size(); ++i) {
    if (!QorTavInternal::HasFiniteCoordinates(plan._Kept[i]) || !QorTavInternal::HasFiniteCoordinates(plan._Dropped[i]))
      return QorNepDiag::DegenerateGeometry;
  }
  diag = ApplyPlan(plan);
  if (diag != QorNepDiag::Success) return diag;

  // Prunes the second edge, the edges rebuilt and the dropped ends, which no
  // face uses any more.
  UpdateCurrentMesh();
  return QorNepDiag::Success;
}

QorTavMergeEdgesOperator* QorTavCreateMergeEdgesOperator(QorNepMesh* iMesh,
                                                         QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavMergeEdgesOperatorImpl>(iMesh, iTopoModifOperator);
}
