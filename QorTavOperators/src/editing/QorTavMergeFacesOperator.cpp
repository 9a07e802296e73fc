#include "QorTavMergeFacesOperator.h"

#include "QorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "framework/QorTavOperatorFactory.h"

#include <cmath>
#include <cstdint>
#include <new>

// Weld of two facing faces. The run first plans the whole weld without
// touching the mesh (which side of the second face goes onto which side of
// the first, which corner onto which, which edges and faces around the
// dropped corners are rebuilt and how) and refuses a weld that could only
// end half-built; then it applies the plan: moves the kept corners, makes
// the replacement edges, removes the two faces and rebuilds the neighbours.
class QorTavMergeFacesOperatorImpl : public QorTavMergeFacesOperator {
public:
  QorTavMergeFacesOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  ~QorTavMergeFacesOperatorImpl() override;

  void SetFaces(QorNepFace* iFirstFace, QorNepFace* iSecondFace, double iRatio, QorNepEdge* iFirstStartEdge,
                QorNepEdge* iSecondStartEdge) override;
  void SetAutoWeight(bool iAutoWeight) override;
  int GetFaces(QorListPtrQorNepFace*& ioRemovedFaces, QorListPtrQorNepFace*& ioCreatedFaces) override;

protected:
  QorNepDiag RunOperator() override;

private:
  // The plan of one weld. Positions pair up: _OldEdges[k] is replaced by
  // _NewEdges[k] (null until made, for an edge rebuilt around a dropped
  // corner), _Dropped[k] goes onto _Kept[k].
  struct Plan {
    QorListPtrQorNepEdge _OldEdges;
    QorListPtrQorNepEdge _NewEdges;
    QorNepHashTableWithAssoc _EdgePosition;  // old edge -> its 1-based position, as a pointer-sized integer
    QorListPtrQorNepVertex _Kept;
    QorListPtrQorNepVertex _Dropped;
    QorNepHashTableWithAssoc _KeptOfDropped;  // dropped corner -> kept corner
    QorNepHashTable _KeptSet;
    // Rebuilt edges: the ends of each new edge, at the position of its old edge.
    QorListPtrQorNepVertex _RebuiltStarts;
    QorListPtrQorNepVertex _RebuiltEnds;
    QorListPtrQorNepEdge _Rebuilt;  // the old edges rebuilt, in order
    QorListPtrQorNepFace _Neighbours;  // faces to rebuild, each once
  };

  QorNepDiag FindStartEdges(const QorListPtrQorNepEdge& iFirstEdges, const QorListPtrQorNepEdge& iSecondEdges);
  QorNepDiag PairBoundaries(const QorListPtrQorNepEdge& iFirstEdges, const QorListPtrQorNepEdge& iSecondEdges,
                            int iFirstStart, int iSecondStart, Plan& ioPlan);
  QorNepDiag PlanRebuild(Plan& ioPlan);
  QorNepDiag ApplyPlan(const QorListPtrQorNepEdge& iFirstEdges, const QorListPtrQorNepEdge& iSecondEdges,
                       int iFirstStart, int iSecondStart, Plan& ioPlan);
  QorNepDiag SetAutoWeights(const Plan& iPlan);

  static QorNepVertex* KeptOf(const Plan& iPlan, QorNepVertex* iVertex);
  static int AddOldEdge(Plan& ioPlan, QorNepEdge* iOld, QorNepEdge* iNew);

  QorNepFace* _FirstFace;
  QorNepFace* _SecondFace;
  QorNepEdge* _FirstStartEdge;
  QorNepEdge* _SecondStartEdge;
  double _Ratio;
  QorListPtrQorNepFace _RemovedFaces;
  QorListPtrQorNepFace _CreatedFaces;
  int _AutoWeight;
};

namespace {

// Start edges are searched among pairs of sides whose midpoints lie closer
// than this.
const double kFarthestStartPair = 1e6;

bool IsSemiSharp(short iSharpness) { return iSharpness >= 1 && iSharpness <= 998; }

// 1-based position k steps from iStart in a cycle of n, forward or backward.
int CyclicPosition(int iStart, int iSteps, int iCount) {
  const int zeroBased = ((iStart - 1 + iSteps) % iCount + iCount) % iCount;
  return zeroBased + 1;
}

QorNepDiag Midpoint(const QorNepEdge* iEdge, QorMathPoint& oMidpoint) {
  if (!iEdge) return QorNepDiag::NullEdge;
  const QorNepVertex* start = iEdge->GetStartVertex();
  const QorNepVertex* end = iEdge->GetEndVertex();
  if (!start || !end) return QorNepDiag::NullVertex;
  double a[3], b[3];
  start->CopyCoordinates(a);
  end->CopyCoordinates(b);
  oMidpoint.SetCoord(0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2]));
  return QorNepDiag::Success;
}

}  // namespace

QorTavMergeFacesOperatorImpl::QorTavMergeFacesOperatorImpl(QorNepMesh* iMesh,
                                                           QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavMergeFacesOperator(iMesh, iTopoModifOperator),
      _FirstFace(nullptr),
      _SecondFace(nullptr),
      _FirstStartEdge(nullptr),
      _SecondStartEdge(nullptr),
      _Ratio(0.0),
      _AutoWeight(0) {}

QorTavMergeFacesOperatorImpl::~QorTavMergeFacesOperatorImpl() {
  _RemovedFaces.RemoveAll(1);
  _CreatedFaces.RemoveAll(1);
}

void QorTavMergeFacesOperatorImpl::SetFaces(QorNepFace* iFirstFace, QorNepFace* iSecondFace, double iRatio,
                                            QorNepEdge* iFirstStartEdge, QorNepEdge* iSecondStartEdge) {
  _FirstFace = iFirstFace;
  _SecondFace = iSecondFace;
  _Ratio = iRatio;
  _FirstStartEdge = iFirstStartEdge;
  _SecondStartEdge = iSecondStartEdge;
}

void QorTavMergeFacesOperatorImpl::SetAutoWeight(bool iAutoWeight) { _AutoWeight = iAutoWeight ? 1 : 0; }

int QorTavMergeFacesOperatorImpl::GetFaces(QorListPtrQorNepFace*& ioRemovedFaces,
                                           QorListPtrQorNepFace*& ioCreatedFaces) {
  if (ioRemovedFaces)
    for (int i = 1; i <= _RemovedFaces.Size(); ++i) ioRemovedFaces->Append(_RemovedFaces[i]);
  if (ioCreatedFaces)
    for (int i = 1; i <= _CreatedFaces.Size(); ++i) ioCreatedFaces->Append(_CreatedFaces[i]);
  return _RemovedFaces.Size();
}

QorNepVertex* QorTavMergeFacesOperatorImpl::KeptOf(const Plan& iPlan, QorNepVertex* iVertex) {
  void* kept = nullptr;
  if (iPlan._KeptOfDropped.GetAssoc(iVertex, kept)) return static_cast<QorNepVertex*>(kept);
  return iVertex;
}

// 1 when recorded, 0 when the edge was already old, -1 when memory ran out.
int QorTavMergeFacesOperatorImpl::AddOldEdge(Plan& ioPlan, QorNepEdge* iOld, QorNepEdge* iNew) {
  if (ioPlan._EdgePosition.Contains(iOld)) return 0;
  const int position = ioPlan._OldEdges.Size() + 1;
  if (ioPlan._EdgePosition.Insert(iOld, reinterpret_cast<void*>(static_cast<std::intptr_t>(position))) != 1)
    return -1;
  ioPlan._OldEdges.Append(iOld);
  ioPlan._NewEdges.Append(iNew);
  return 1;
}

QorNepDiag QorTavMergeFacesOperatorImpl::FindStartEdges(const QorListPtrQorNepEdge& iFirstEdges,
                                                        const QorListPtrQorNepEdge& iSecondEdges) {
  const int n = iFirstEdges.Size();
  // Every midpoint is checked before any pair is compared, so that a broken
  // side is reported whatever the distances.
  QorMathPoint* midpoints = new (std::nothrow) QorMathPoint[2 * static_cast<std::size_t>(n)];
  if (!midpoints) return QorNepDiag::NullObject;
  for (int i = 1; i <= n; ++i) {
    QorNepDiag diag = Midpoint(iFirstEdges[i], midpoints[i - 1]);
    if (diag == QorNepDiag::Success) diag = Midpoint(iSecondEdges[i], midpoints[n + i - 1]);
    if (diag != QorNepDiag::Success) {
      delete[] midpoints;
      return diag;
    }
  }
  // Strictly smaller: among pairs at the same distance the first one met
  // wins, the first face's sides in the outer loop.
  double best = kFarthestStartPair;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      const double distance = midpoints[i - 1].DistanceTo(midpoints[n + j - 1]);
      if (distance < best) {
        best = distance;
        _FirstStartEdge = iFirstEdges[i];
        _SecondStartEdge = iSecondEdges[j];
      }
    }
  }
  delete[] midpoints;
  return QorNepDiag::Success;
}

// The two boundaries are walked together, the first face forward and the
// second backward: two faces that face each other run opposite ways, so that
// side p1 + k of the first face lies against side p2 - k of the second, and
// corner k of the first face (start of its side) against the end of the
// matching side of the second.
QorNepDiag QorTavMergeFacesOperatorImpl::PairBoundaries(const QorListPtrQorNepEdge& iFirstEdges,
                                                        const QorListPtrQorNepEdge& iSecondEdges, int iFirstStart,
                                                        int iSecondStart, Plan& ioPlan) {
  const int n = iFirstEdges.Size();
  QorNepHashTable replacements(n);
  for (int k = 0; k < n; ++k) {
    QorNepEdge* first = iFirstEdges[CyclicPosition(iFirstStart, k, n)];
    QorNepEdge* second = iSecondEdges[CyclicPosition(iSecondStart, -k, n)];
    if (!first || !second) return QorNepDiag::NullEdge;
    // A side shared by the two faces stays as it is.
    if (first != second) {
      if (AddOldEdge(ioPlan, second, first) < 0 || replacements.Insert(first) < 0) return QorNepDiag::NullObject;
    }
    QorNepVertex* kept = first->GetStartVertex(_FirstFace);
    QorNepVertex* dropped = second->GetEndVertex(_SecondFace);
    if (kept && dropped && kept != dropped) {
      const int droppedAdded = ioPlan._KeptOfDropped.Insert(dropped, kept);
      const int keptAdded = droppedAdded == 1 ? ioPlan._KeptSet.Insert(kept) : droppedAdded;
      if (droppedAdded < 0 || keptAdded < 0) return QorNepDiag::NullObject;
      if (keptAdded == 0) return QorNepDiag::IncompatibleTopology;
      ioPlan._Kept.Append(kept);
      ioPlan._Dropped.Append(dropped);
    }
  }
  // With start edges that do not face each other (given so, or two faces
  // sharing cells elsewhere) a cell can end up on both sides of the weld:
  // a side replaced while it replaces another, a corner kept while it is
  // dropped. Such a weld cannot be built.
  for (int i = 1; i <= ioPlan._OldEdges.Size(); ++i)
    if (replacements.Contains(ioPlan._OldEdges[i])) return QorNepDiag::IncompatibleTopology;
  for (int i = 1; i <= ioPlan._Dropped.Size(); ++i)
    if (ioPlan._KeptSet.Contains(ioPlan._Dropped[i])) return QorNepDiag::IncompatibleTopology;
  return QorNepDiag::Success;
}

// Every edge at a dropped corner that is not a side of the second face is
// rebuilt with the corner's kept partner in its place (both ends when both
// are dropped); the faces around the dropped corners are rebuilt on the new
// edges. Refused when the weld would join a cell to itself: an edge or a
// face that runs through a corner and its partner.
QorNepDiag QorTavMergeFacesOperatorImpl::PlanRebuild(Plan& ioPlan) {
  QorListPtrQorNepEdge edges;
  for (int i = 1; i <= ioPlan._Dropped.Size(); ++i) {
    QorNepVertex* dropped = ioPlan._Dropped[i];
    if (!dropped) return QorNepDiag::NullVertex;
    dropped->GetOrderedEdgesList(edges);
    for (int j = 1; j <= edges.Size(); ++j) {
      QorNepEdge* edge = edges[j];
      if (!edge || ioPlan._EdgePosition.Contains(edge)) continue;
      QorNepVertex* start = edge->GetStartVertex();
      QorNepVertex* end = edge->GetEndVertex();
      if (start != dropped && end != dropped) return QorNepDiag::Failed;
      QorNepVertex* newStart = KeptOf(ioPlan, start);
      QorNepVertex* newEnd = KeptOf(ioPlan, end);
      if (!newStart || !newEnd || newStart == newEnd) return QorNepDiag::IncompatibleTopology;
      if (AddOldEdge(ioPlan, edge, nullptr) < 0) return QorNepDiag::NullObject;
      ioPlan._Rebuilt.Append(edge);
      ioPlan._RebuiltStarts.Append(newStart);
      ioPlan._RebuiltEnds.Append(newEnd);
    }
  }

  QorNepHashTable seen;
  if (seen.Insert(_FirstFace) < 0 || seen.Insert(_SecondFace) < 0) return QorNepDiag::NullObject;
  QorListPtrQorNepFace faces;
  QorNepHashTable corners;
  for (int i = 1; i <= ioPlan._Dropped.Size(); ++i) {
    ioPlan._Dropped[i]->GetOrderedFacesList(faces);
    for (int j = 1; j <= faces.Size(); ++j) {
      QorNepFace* face = faces[j];
      if (!face) return QorNepDiag::NullFace;
      const int inserted = seen.Insert(face);
      if (inserted < 0) return QorNepDiag::NullObject;
      if (inserted == 0) continue;
      // The rebuilt loop must keep distinct corners, or the kernel would
      // refuse it after the old face is gone.
      corners.RemoveAll();
      for (int c = 1; c <= face->GetNbEdges(); ++c) {
        const int added = corners.Insert(KeptOf(ioPlan, face->GetVertex(c)));
        if (added < 0) return QorNepDiag::NullObject;
        if (added == 0) return QorNepDiag::IncompatibleTopology;
      }
      ioPlan._Neighbours.Append(face);
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavMergeFacesOperatorImpl::ApplyPlan(const QorListPtrQorNepEdge& iFirstEdges,
                                                   const QorListPtrQorNepEdge& iSecondEdges, int iFirstStart,
                                                   int iSecondStart, Plan& ioPlan) {
  // The sides of the first face become inner edges of the bridge: a crease
  // they carried would run across it, so semi-sharp ones are smoothed. Fully
  // sharp ones (999) stay.
  const int n = iFirstEdges.Size();
  for (int k = 0; k < n; ++k) {
    QorNepEdge* first = iFirstEdges[CyclicPosition(iFirstStart, k, n)];
    QorNepEdge* second = iSecondEdges[CyclicPosition(iSecondStart, -k, n)];
    if (first != second && IsSemiSharp(first->GetSharpness())) {
      first->SetSharpness(0);
      first->SetSmoothing(0);
    }
  }
  for (int i = 1; i <= ioPlan._Kept.Size(); ++i) {
    double a[3], b[3];
    ioPlan._Kept[i]->CopyCoordinates(a);
    ioPlan._Dropped[i]->CopyCoordinates(b);
    const double moved[3] = {(1.0 - _Ratio) * a[0] + _Ratio * b[0], (1.0 - _Ratio) * a[1] + _Ratio * b[1],
                             (1.0 - _Ratio) * a[2] + _Ratio * b[2]};
    ioPlan._Kept[i]->SetCoordinates(moved);
  }

  for (int i = 1; i <= ioPlan._Rebuilt.Size(); ++i) {
    QorNepEdge* old = ioPlan._Rebuilt[i];
    QorNepEdge* edge = nullptr;
    CreateEdge(ioPlan._RebuiltStarts[i], ioPlan._RebuiltEnds[i], edge);
    if (!edge) return QorNepDiag::NullEdge;
    // The stored value is copied, so that a crease reads the same once the
    // new edge has the faces of the old one.
    edge->SetSharpness(old->GetStoredSharpness());
    edge->SetSmoothing(old->GetSmoothing());
    void* position = nullptr;
    ioPlan._EdgePosition.GetAssoc(old, position);
    ioPlan._NewEdges[static_cast<int>(reinterpret_cast<std::intptr_t>(position))] = edge;
  }

  QorNepDiag diag = RemoveFace(_FirstFace);
  if (diag == QorNepDiag::Success) diag = RemoveFace(_SecondFace);
  if (diag != QorNepDiag::Success) return diag;

  QorListPtrQorNepEdge loop;
  for (int i = 1; i <= ioPlan._Neighbours.Size(); ++i) {
    QorNepFace* face = ioPlan._Neighbours[i];
    face->GetEdgesList(loop);
    for (int k = 1; k <= loop.Size(); ++k) {
      void* position = nullptr;
      if (ioPlan._EdgePosition.GetAssoc(loop[k], position))
        loop[k] = ioPlan._NewEdges[static_cast<int>(reinterpret_cast<std::intptr_t>(position))];
    }
    _RemovedFaces.Append(face);
    diag = RemoveFace(face);
    if (diag != QorNepDiag::Success) return diag;
    // A neighbour removed but not rebuilt would leave a hole that the mesh
    // check does not see: the failure is reported, and no null face is
    // recorded as created.
    QorNepFace* created = nullptr;
    diag = CreateFace(loop, created);
    if (diag != QorNepDiag::Success) return diag;
    if (!created) return QorNepDiag::NullFace;
    _CreatedFaces.Append(created);
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavMergeFacesOperatorImpl::SetAutoWeights(const Plan& iPlan) {
  QorListPtrQorNepEdge edges;
  for (int i = 1; i <= iPlan._Kept.Size(); ++i) {
    QorNepVertex* kept = iPlan._Kept[i];
    if (!kept) return QorNepDiag::NullVertex;
    kept->GetOrderedEdgesList(edges);
    for (int j = 1; j <= edges.Size(); ++j) {
      QorNepEdge* edge = edges[j];
      if (!edge) return QorNepDiag::NullEdge;
      const short sharpness = edge->GetSharpness();
      if (!IsSemiSharp(sharpness)) continue;
      // A failure here changes neither the loop nor the result.
      SetEdgeWeight(edge, edge->GetSmoothing() ? sharpness : -sharpness, _AutoWeight);
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavMergeFacesOperatorImpl::RunOperator() {
  if (!_CurrentMesh) return QorNepDiag::NullInputMesh;
  if (!_FirstFace || !_SecondFace) return QorNepDiag::NullInputFace;
  if (_FirstFace->GetMesh() != _CurrentMesh || _SecondFace->GetMesh() != _CurrentMesh)
    return QorNepDiag::CellOfOtherMesh;
  // A face welded onto itself would be both kept and dropped.
  if (_FirstFace == _SecondFace) return QorNepDiag::SameCellTwice;
  // Clamping cannot mend an undefined ratio: the merged corners would have
  // no position.
  if (std::isnan(_Ratio)) return QorNepDiag::InvalidValue;

  if (_Ratio < 0.0) _Ratio = 0.0;
  if (_Ratio > 1.0) _Ratio = 1.0;
  _RemovedFaces.RemoveAll();
  _CreatedFaces.RemoveAll();

  QorListPtrQorNepEdge firstEdges;
  QorListPtrQorNepEdge secondEdges;
  _FirstFace->GetEdgesList(firstEdges);
  _SecondFace->GetEdgesList(secondEdges);
  const int n = firstEdges.Size();
  if (secondEdges.Size() != n) return QorNepDiag::IncompatibleTopology;

  if (!_FirstStartEdge || !_SecondStartEdge) {
    const QorNepDiag diag = FindStartEdges(firstEdges, secondEdges);
    if (diag != QorNepDiag::Success) return diag;
  }
  const int firstStart = _FirstStartEdge ? firstEdges.Locate(_FirstStartEdge) : 0;
  const int secondStart = _SecondStartEdge ? secondEdges.Locate(_SecondStartEdge) : 0;
  if (!firstStart || !secondStart) return QorNepDiag::IncompatibleTopology;

  Plan plan;
  QorNepDiag diag = PairBoundaries(firstEdges, secondEdges, firstStart, secondStart, plan);
  if (diag == QorNepDiag::Success) diag = PlanRebuild(plan);
  if (diag == QorNepDiag::Success) diag = ApplyPlan(firstEdges, secondEdges, firstStart, secondStart, plan);
  if (diag != QorNepDiag::Success) return diag;

  // Prunes the second face's sides and the dropped corners, which no face
  // uses any more.
  UpdateCurrentMesh();
  if (_AutoWeight == 1) return SetAutoWeights(plan);
  return QorNepDiag::Success;
}

QorTavMergeFacesOperator* QorTavCreateMergeFacesOperator(QorNepMesh* iMesh,
                                                         QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavMergeFacesOperatorImpl>(iMesh, iTopoModifOperator);
}
