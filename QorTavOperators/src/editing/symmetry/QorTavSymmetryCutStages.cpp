// The symmetry operator's cut stages: the faces ranked for removal go, the
// faces that cross the plane are treated, and the vertices that border the
// kept side are brought onto the plane. They edit the working mesh through
// the kernel mesh directly: it is the operator's private copy.
#include "editing/symmetry/QorTavSymmetryOperatorRv5.h"
#include "framework/QorTavHangJournalItem.h"

#include "QorMathConstants.h"
#include "QorMathLine.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavEdgeJournalItem.h"
#include "QorTavTriFaceJournalItem.h"
#include "QorWekOutput.h"
#include "QorWekVersionLevels.h"
#include "editing/ngon/QorTavNGonMeshEditionOperatorImpl.h"

#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace QorTavSymmetryInternal;

namespace {

const char kTraceFacesAroundVertex[] =
    "@@@@ Erreur dans QorTavSymmetryOperator::GetAllFacesAroundVertexFast(...), Diag = ";
const char kTraceCreateFace[] = "@@@@ Erreur dans QorTavMeshTopoModifOperator::CreateFace(...) ";
const char kTraceUpdate[] = "@@@@ Erreur dans QorTavMeshTopoModifOperator::_DuplicatedMesh->Update(), Diag = ";

// A line nearly parallel to the plane gives no crossing.
const double kParallelLimit = 0.01;
const double kIntersectTolerance = 0.01;
// Crossings behind v or beyond w count only for lines within 80 degrees of
// the plane's normal.
const double kCos80 = 0.17364817766693033;
// The nearest group of crossings wins unless it lies farther than this
// many times the squared distance to the plane.
const double kMinDistanceFactor = 3.0;
// Smoothing of a cut-only border.
const double kCoincidentSquared = 1e-6;
const double kSharpTurnCosine = 0.707;

// The crossings of the lines from a vertex to its neighbours, by where they
// fall.
struct CrossingGroup {
  QorMathVector _Sum;
  int _Count = 0;

  void Add(const QorMathPoint& iPoint) {
    _Sum += iPoint - QorMathPoint();
    ++_Count;
  }
  bool IsEmpty() const { return _Count == 0; }
  QorMathPoint Mean() const { return QorMathPoint() + _Sum * (1.0 / _Count); }
  double SquareDistanceTo(const QorMathPoint& iPoint) const {
    return IsEmpty() ? QorMathInfinite * 0.5 : Mean().SquareDistanceTo(iPoint);
  }
};

QorMathPoint Midpoint(const QorNepVertex* iA, const QorNepVertex* iB) {
  const QorMathPoint a(iA->GetCoordinates());
  return a + (QorMathPoint(iB->GetCoordinates()) - a) * 0.5;
}

// The midpoint of the two neighbours when the vertex sits on one of them
// or the border turns sharply there (below 45 degrees).
bool SmoothedBetween(const QorNepVertex* iVertex, const QorNepVertex* iA, const QorNepVertex* iB,
                     QorMathPoint& oTarget) {
  const QorMathPoint p(iVertex->GetCoordinates());
  const QorMathPoint a(iA->GetCoordinates());
  const QorMathPoint b(iB->GetCoordinates());
  QorMathVector toA = a - p, toB = b - p;
  bool smooth = p.SquareDistanceTo(a) < kCoincidentSquared || p.SquareDistanceTo(b) < kCoincidentSquared;
  if (!smooth) {
    toA.Normalize();
    toB.Normalize();
    smooth = toA.Dot(toB) > kSharpTurnCosine;
  }
  if (smooth) oTarget = Midpoint(iA, iB);
  return smooth;
}

}  // namespace

// ---------------------------------------------------------------------------
// Removal

QorNepDiag QorTavSymmetryOperatorRv5::RemoveFarFaces() {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;
  const QorListPtrQorNepFace* list = _WorkingMesh->GetFaces();
  if (!list) return QorNepDiag::NullList;
  const QorListPtrQorNepFace faces = *list;
  for (int i = 1; i <= faces.Size(); ++i) {
    QorNepFace* face = faces[i];
    if (!face) return QorNepDiag::NullFace;
    if (Rank(face) != 0) continue;
    if (_FollowCells) {
      // An edge that keeps a face becomes a border of the result.
      for (int k = 1; k <= face->GetNbEdges(); ++k) {
        QorNepEdge* edge = face->GetEdge(k);
        if (!edge) return QorNepDiag::NullEdge;
        if (!edge->GetSecondFace()) continue;
        bool isNew = false;
        QorTavEdgeJournalItem* item = EdgeItemFor(edge, isNew);
        if (!item) return QorNepDiag::NullObject;
        QorGeometry* parent = ParentToRecord();
        const bool stored = !parent || item->AddParentObject(parent) != 0;
        const QorNepDiag diag = QorTavInternal::HangJournalItem(edge, item, isNew, stored);
        if (diag != QorNepDiag::Success) return diag;
      }
    }
    if (SetDiag(_WorkingMesh->RemoveFace(face)) != QorNepDiag::Success) return _Diag;
  }
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Faces crossing the plane

QorNepDiag QorTavSymmetryOperatorRv5::TreatCrossingFaces() {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;
  if (_PlaneCrossingMode < 1 || _PlaneCrossingMode > 3) return QorNepDiag::Success;
  _WorkingMesh->Update();
  const QorListPtrQorNepFace* list = _WorkingMesh->GetFaces();
  if (!list) return QorNepDiag::NullList;
  std::vector<QorNepFace*> faces;
  int nbBelow3 = 0;
  for (int i = 1; i <= list->Size(); ++i) {
    QorNepFace* face = (*list)[i];
    if (!face) return QorNepDiag::NullFace;
    faces.push_back(face);
    if (Rank(face) < 3) ++nbBelow3;
  }
  const int nbFaces = static_cast<int>(faces.size());
  QorNepDiag diag = QorNepDiag::Success;
  if (_PlaneCrossingMode != 3 || nbFaces == 1 || nbBelow3 == nbFaces)
    diag = CollapsePlaneEdges(faces);
  else
    diag = CollapseStrips();
  if (diag != QorNepDiag::Success) return diag;
  _WorkingMesh->Update();
  return QorNepDiag::Success;
}

// A quad of rank 2 that lies along the plane by an edge loses that edge and
// becomes a triangle. The faces are taken from the last to the first; a
// face rebuilt on the way is new and is not visited again.
QorNepDiag QorTavSymmetryOperatorRv5::CollapsePlaneEdges(const std::vector<QorNepFace*>& iFaces) {
  for (std::size_t i = iFaces.size(); i-- > 0;) {
    QorNepFace* face = iFaces[i];
    if (face->GetMesh() != _WorkingMesh || Rank(face) != 2 || !face->IsQuad()) continue;
    QorNepEdge* collapsed = nullptr;
    QorNepVertex* start = nullptr;
    QorNepVertex* end = nullptr;
    for (int k = 1; k <= face->GetNbEdges() && !collapsed; ++k) {
      QorNepEdge* edge = face->GetEdge(k);
      if (!edge) return QorNepDiag::NullEdge;
      if (Rank(edge) != 0) continue;
      edge->GetVertices(start, end, face);
      if (!start || !end) return QorNepDiag::NullVertex;
      if (Rank(start) == 0 && Rank(end) == 0) collapsed = edge;
    }
    if (!collapsed) continue;
    QorNepEdge* previous = face->GetPreviousEdge(collapsed);
    QorNepEdge* next = face->GetNextEdge(collapsed);
    if (!previous || !next) return QorNepDiag::NullEdge;
    QorNepVertex* target = nullptr;
    if (Rank(previous) != 0)
      target = start;
    else if (Rank(next) > 0)
      target = end;
    if (!target) continue;
    QorListPtrQorNepVertex merged;
    merged.Append(start);
    merged.Append(end);
    if (SetDiag(MergeVerticesInto(merged, target)) != QorNepDiag::Success) return _Diag;
  }
  return QorNepDiag::Success;
}

// Strips of faces that touch the kept side at one corner are collapsed, one
// per pass, and each pass starts again from the last face because the
// collapse changed the faces around. Only faces of rank 2 take part, so a
// pass looks at those alone (the faces of rank 2 of the list, then the
// faces rebuilt since, in list order).
QorNepDiag QorTavSymmetryOperatorRv5::CollapseStrips() {
  const QorListPtrQorNepFace* list = _WorkingMesh->GetFaces();
  if (!list) return QorNepDiag::NullList;
  std::vector<QorNepFace*> candidates;
  for (int i = 1; i <= list->Size(); ++i) {
    QorNepFace* face = (*list)[i];
    if (!face) return QorNepDiag::NullFace;
    if (Rank(face) == 2) candidates.push_back(face);
  }
  // Each collapse that ends a pass folds at least one vertex away.
  const int maxPasses = _WorkingMesh->GetNbVertices() + 1;
  FaceSet taken;
  for (int pass = 0; pass < maxPasses; ++pass) {
    taken.Clear();
    bool merged = false;
    for (std::size_t i = candidates.size(); i-- > 0 && !merged;) {
      QorNepFace* face = candidates[i];
      if (face->GetMesh() != _WorkingMesh || Rank(face) != 2) continue;
      const QorNepDiag diag = CollapseStripOfFace(face, taken, candidates, merged);
      if (diag != QorNepDiag::Success) return diag;
    }
    if (!merged) break;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavSymmetryOperatorRv5::CollapseStripOfFace(QorNepFace* iFace, FaceSet& ioTaken,
                                                          std::vector<QorNepFace*>& ioCandidates, bool& oMerged) {
  std::vector<QorNepVertex*> ends;
  std::vector<int> flags;
  std::vector<QorNepFace*> strip;
  const QorNepDiag walked = WalkFromPositiveEdges(iFace, ioTaken, &strip, [&](const StripWalk& iWalk) {
    if (!iWalk._Last) return QorNepDiag::Success;
    QorNepVertex* start = nullptr;
    QorNepVertex* end = nullptr;
    iWalk._Last->GetVertices(start, end);
    if (!start || !end) return QorNepDiag::NullVertex;
    if ((Rank(start) > 0) == (Rank(end) > 0)) return QorNepDiag::Success;
    ends.push_back(Rank(start) > 0 ? end : start);
    flags.push_back((!iWalk._Far || Rank(iWalk._Far) == 4) ? 1 : 0);
    return QorNepDiag::Success;
  });
  if (walked != QorNepDiag::Success) return walked;
  if (ioTaken.Add(iFace)) strip.push_back(iFace);
  if (ends.size() != 2) return QorNepDiag::Success;

  QorNepVertex* w1 = ends[0];
  QorNepVertex* w2 = ends[1];
  auto removeStrip = [&]() {
    for (QorNepFace* face : strip) {
      if (face->GetMesh() != _WorkingMesh) continue;
      if (SetDiag(_WorkingMesh->RemoveFace(face)) != QorNepDiag::Success) return _Diag;
    }
    return QorNepDiag::Success;
  };
  QorListPtrQorNepVertex merged;
  QorNepVertex* target = nullptr;
  if (flags[0] == 0 && flags[1] == 0) {
    // The two ends meet at the midpoint, or, when the strip holds other
    // vertices off the kept side, at the one of them nearest their centre.
    std::vector<QorNepVertex*> others;
    std::unordered_set<QorNepVertex*> seen;
    for (QorNepFace* face : strip) {
      for (int k = 1; k <= face->GetNbEdges(); ++k) {
        const QorNepEdge* edge = face->GetEdge(k);
        if (!edge) return QorNepDiag::NullEdge;
        QorNepVertex* corner = edge->GetStartVertex(face);
        if (!corner) return QorNepDiag::NullVertex;
        if (Rank(corner) <= 0 && corner != w1 && corner != w2 && seen.insert(corner).second)
          others.push_back(corner);
      }
    }
    QorMathPoint point = Midpoint(w1, w2);
    if (!others.empty()) {
      QorMathVector sum;
      for (const QorNepVertex* other : others) sum += QorMathPoint(other->GetCoordinates()) - QorMathPoint();
      const QorMathPoint centre = QorMathPoint() + sum * (1.0 / static_cast<double>(others.size()));
      double best = -1.0;
      for (const QorNepVertex* other : others) {
        const double d = centre.SquareDistanceTo(QorMathPoint(other->GetCoordinates()));
        if (best < 0.0 || d < best) {
          best = d;
          point = QorMathPoint(other->GetCoordinates());
        }
      }
    }
    target = _WorkingMesh->CreateVertex(point.GetCoord());
    if (!target) return QorNepDiag::Success;
    SetRank(target, 0);
    oMerged = true;
    if (removeStrip() != QorNepDiag::Success) return _Diag;
    merged.Append(w1);
    merged.Append(w2);
  } else if (flags[0] != flags[1]) {
    target = flags[0] ? w1 : w2;
    SetRank(target, 0);
    oMerged = true;
    if (removeStrip() != QorNepDiag::Success) return _Diag;
    merged.Append(flags[0] ? w2 : w1);
  } else {
    if (!iFace->IsQuad()) return QorNepDiag::Success;
    for (int k = 1; k <= 4 && !target; ++k) {
      QorNepVertex* corner = iFace->GetVertex(k);
      if (!corner) return QorNepDiag::NullVertex;
      if (corner != w1 && corner != w2 && Rank(corner) < 1) target = corner;
    }
    if (!target) target = iFace->GetVertex(4);
    merged.Append(w1);
    merged.Append(w2);
  }
  std::vector<QorNepFace*> rebuilt;
  if (SetDiag(MergeVerticesInto(merged, target, &rebuilt)) != QorNepDiag::Success) return _Diag;
  for (QorNepFace* face : rebuilt)
    if (Rank(face) == 2) ioCandidates.push_back(face);
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Merge of vertices

// Every face around the merged vertices is rebuilt on the target: a side
// from a merged vertex to another vertex becomes the edge from the target to
// it (an existing one, else a new one with the old side's sharpness,
// smoothing and rank), a side between two merged vertices is dropped, and a
// face left with fewer than three sides disappears. The rebuilt face keeps
// the old face's attributes and rank.
QorNepDiag QorTavSymmetryOperatorRv5::MergeVerticesInto(QorListPtrQorNepVertex& iVertices, QorNepVertex* iTarget,
                                                        std::vector<QorNepFace*>* oRebuilt) {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;
  if (!iTarget) return QorNepDiag::NullInputVertex;
  std::unordered_set<const QorNepVertex*> merged = {iTarget};
  FaceSet around;
  QorListPtrQorNepFace vertexFaces;
  for (int i = 1; i <= iVertices.Size(); ++i) {
    QorNepVertex* vertex = iVertices[i];
    if (!vertex) return QorNepDiag::NullVertex;
    merged.insert(vertex);
    if (vertex == iTarget) continue;
    const QorNepDiag diag = QorTavNGonMeshEditionOperatorImpl::GetAllFacesAroundVertexFast(vertex, vertexFaces);
    if (diag != QorNepDiag::Success) {
      QorWekOutput::GetOut() << kTraceFacesAroundVertex << ToString(diag) << "\n";
      return diag;
    }
    for (int k = 1; k <= vertexFaces.Size(); ++k) around.Add(vertexFaces[k]);
  }

  std::vector<QorNepAttributes*> attributes;
  for (QorNepFace* face : around.Faces()) {
    if (!face) return QorNepDiag::NullFace;
    const QorListPtrQorNepAttributes* faceAttributes = face->GetAllAttributes();
    if (!faceAttributes) continue;
    QorListPtrQorNepEdge loop;
    bool changed = false;
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      QorNepEdge* edge = face->GetEdge(k);
      if (!edge) return QorNepDiag::NullEdge;
      QorNepVertex* start = nullptr;
      QorNepVertex* end = nullptr;
      edge->GetVertices(start, end, face);
      if (!start || !end) return QorNepDiag::NullVertex;
      const bool startMerged = merged.count(start) != 0;
      const bool endMerged = merged.count(end) != 0;
      if (startMerged && endMerged) {
        changed = true;
        continue;
      }
      if (!startMerged && !endMerged) {
        loop.Append(edge);
        continue;
      }
      QorNepVertex* mergedEnd = startMerged ? start : end;
      QorNepVertex* other = startMerged ? end : start;
      if (mergedEnd == iTarget) {
        loop.Append(edge);
        continue;
      }
      QorNepEdge* replacement = QorTavNGonMeshEditionOperatorImpl::GetEdgeBetweenVertices(iTarget, other);
      if (!replacement) {
        replacement = _WorkingMesh->CreateEdge(iTarget, other);
        if (!replacement) return QorNepDiag::NullEdge;
        replacement->SetSharpness(edge->GetStoredSharpness());
        replacement->SetSmoothing(edge->GetSmoothing());
        SetRank(replacement, Rank(edge));
      }
      changed = true;
      loop.Append(replacement);
    }

    if (loop.Size() < 3) {
      QorNepFace* removed = face;
      if (SetDiag(_WorkingMesh->RemoveFace(removed)) != QorNepDiag::Success) return _Diag;
      continue;
    }
    // A face whose sides all stay is left as it is. Any other is rebuilt,
    // also when its new sides all existed already: left alone it would keep
    // a merged vertex among its corners.
    if (!changed) continue;

    attributes.clear();
    for (int k = 1; k <= faceAttributes->Size(); ++k) {
      if (QorNepAttributes* attribute = (*faceAttributes)[k]) {
        attribute->AddRef();
        attributes.push_back(attribute);
      }
    }
    const int rank = Rank(face);
    const unsigned int tag = face->GetTag();
    const int nbSides = face->GetNbEdges();
    QorNepFace* removed = face;
    QorNepDiag diag = _WorkingMesh->RemoveFace(removed);
    QorNepFace* rebuilt = diag == QorNepDiag::Success ? _WorkingMesh->CreateFace(loop) : nullptr;
    for (QorNepAttributes* attribute : attributes) {
      if (rebuilt) rebuilt->AddAttribute(attribute);
      face->ReleaseAttr(attribute);
      attribute->Release();
    }
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    if (!rebuilt) {
      QorWekOutput::GetOut() << kTraceCreateFace;
      return QorNepDiag::NullFace;
    }
    SetRank(rebuilt, rank);
    if (oRebuilt) oRebuilt->push_back(rebuilt);
    if (!_FollowCells) continue;
    if (nbSides == 4 && rebuilt->GetNbEdges() == 3) {
      QorTavTriFaceJournalItem* item = QorTavCreateTriFaceJournalItem(nullptr);
      if (!item) return QorNepDiag::NullObject;
      diag = QorTavInternal::HangJournalItem(rebuilt, item, true, true);
      if (diag == QorNepDiag::Success) diag = RecordRebuiltFace(rebuilt, tag, nullptr);
      if (diag != QorNepDiag::Success) return diag;
    } else {
      // The item moved over already names the old face's ancestry; the
      // mirror of this face must name it too.
      _AncestorTags[rebuilt->GetTag()] = AncestorOf(tag);
    }
  }

  const QorNepDiag update = _WorkingMesh->Update();
  if (update != QorNepDiag::Success) {
    QorWekOutput::GetOut() << kTraceUpdate << ToString(update) << "\n";
    return update;
  }
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Bringing the cut onto the plane

QorNepDiag QorTavSymmetryOperatorRv5::SnapToPlane() {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;
  _WorkingMesh->Update();
  const QorListPtrQorNepVertex* list = _WorkingMesh->GetVertices();
  if (!list) return QorNepDiag::NullList;
  const QorMathVector normal = _Plane.GetNormal();

  if (!IsAtLevel(QorWekVersionLevel_OZU_Improve_CutByPlane)) {
    // The mean of the points where the edges to the kept side cross the
    // plane.
    for (int i = 1; i <= list->Size(); ++i) {
      QorNepVertex* vertex = (*list)[i];
      if (!vertex) return QorNepDiag::NullVertex;
      if (Rank(vertex) >= 1) continue;
      const QorMathPoint p(vertex->GetCoordinates());
      CrossingGroup crossings;
      const QorNepDiag diag = ForEachNeighbour(vertex, [&](QorNepVertex* iOther) {
        if (Rank(iOther) <= 0) return;
        const QorMathLine line(p, QorMathPoint(iOther->GetCoordinates()));
        double t = 0.0;
        QorMathPoint crossing;
        if (std::fabs(line.GetDirection().Dot(normal)) >= kParallelLimit &&
            Intersect(line, _Plane, t, crossing, kIntersectTolerance))
          crossings.Add(line.EvalPoint(t));
      });
      if (diag != QorNepDiag::Success) return diag;
      if (!crossings.IsEmpty()) vertex->SetCoordinates(crossings.Mean().GetCoord());
    }
    return QorNepDiag::Success;
  }

  std::vector<std::pair<QorNepVertex*, QorMathPoint>> targets;
  for (int i = 1; i <= list->Size(); ++i) {
    QorNepVertex* vertex = (*list)[i];
    if (!vertex) return QorNepDiag::NullVertex;
    if (Rank(vertex) >= 1) continue;
    const QorMathPoint p(vertex->GetCoordinates());
    CrossingGroup behind, beyond, onPlane, kept;  // A, B, Z, K
    int nbKeptNeighbours = 0;
    const QorNepDiag diag = ForEachNeighbour(vertex, [&](QorNepVertex* iOther) {
      if (Rank(iOther) < 0) return;
      if (Rank(iOther) > 0) ++nbKeptNeighbours;
      const QorMathLine line(p, QorMathPoint(iOther->GetCoordinates()));
      const double s = std::fabs(line.GetDirection().Dot(normal));
      double t = 0.0;
      QorMathPoint crossing;
      if (s < kParallelLimit || !Intersect(line, _Plane, t, crossing, kIntersectTolerance)) return;
      if (t > 1.0 && s >= kCos80)
        beyond.Add(crossing);
      else if (t < 0.0 && s >= kCos80)
        behind.Add(crossing);
      else if (t >= 0.0 && t <= 1.0)
        (Rank(iOther) == 0 ? onPlane : kept).Add(crossing);
    });
    if (diag != QorNepDiag::Success) return diag;

    QorMathPoint target = _Plane.Project(p);
    if (IsAtLevel(QorWekVersionLevel_OZU_RI011293_CutByPlane) && nbKeptNeighbours == 1 && kept._Count == 1) {
      target = kept.Mean();
    } else {
      const double distance = _Plane.DistanceTo(p);
      const double d2 = distance * distance;
      const double dA = behind.SquareDistanceTo(p), dB = beyond.SquareDistanceTo(p);
      const double dZ = onPlane.SquareDistanceTo(p), dK = kept.SquareDistanceTo(p);
      double f = QorMathInfinite;
      for (double dX : {dA, dB, dZ, dK})
        if (d2 > 0.0 && dX < d2 * f) f = dX / d2;
      if (f < kMinDistanceFactor) f = kMinDistanceFactor;
      const double reach = d2 * f;
      const bool allEmpty = behind.IsEmpty() && beyond.IsEmpty() && onPlane.IsEmpty() && kept.IsEmpty();
      auto zRule = [&]() {
        return (!onPlane.IsEmpty() && dB > dZ && dA > dZ && dK > dZ) ? onPlane.Mean() : _Plane.Project(p);
      };
      if (allEmpty || (reach < dA && reach < dB && reach < dZ && reach < dK)) {
        target = _Plane.Project(p);
      } else if (!beyond.IsEmpty() && dA >= dB && dK >= dB && dZ >= dB) {
        target = beyond.Mean();
      } else if (!behind.IsEmpty() && dB > dA && dK >= dA && dZ >= dA) {
        target = behind.Mean();
      } else if (kept.IsEmpty()) {
        target = zRule();
      } else if (dB > dK && dA > dK && dZ >= dK) {
        target = kept.Mean();
      } else if (!onPlane.IsEmpty()) {
        CrossingGroup both = kept;
        both._Sum += onPlane._Sum;
        both._Count += onPlane._Count;
        target = both.Mean();
      } else {
        target = zRule();
      }
    }
    targets.emplace_back(vertex, target);
  }

  std::vector<QorNepVertex*> moved;
  for (const auto& entry : targets) {
    const double* old = entry.first->GetCoordinates();
    const double* now = entry.second.GetCoord();
    if (old[0] == now[0] && old[1] == now[1] && old[2] == now[2]) continue;
    entry.first->SetCoordinates(now);
    moved.push_back(entry.first);
  }
  if (_Mode == 1 && !moved.empty() && IsAtLevel(QorWekVersionLevel_OZU_RI011293_CutByPlane))
    return SmoothCutVertices(moved);
  return QorNepDiag::Success;
}

// Two passes over the vertices just brought onto the plane, each computing
// every new position before applying any: a cut border should not fold back
// on itself nor hold two vertices at one place.
QorNepDiag QorTavSymmetryOperatorRv5::SmoothCutVertices(const std::vector<QorNepVertex*>& iMoved) {
  std::vector<std::pair<QorNepVertex*, QorMathPoint>> targets;
  std::vector<QorNepVertex*> low, high;
  auto neighbours = [&](QorNepVertex* iVertex) {
    low.clear();
    high.clear();
    return ForEachNeighbour(iVertex, [&](QorNepVertex* iOther) { (Rank(iOther) < 1 ? low : high).push_back(iOther); });
  };
  auto apply = [&]() {
    for (const auto& entry : targets) entry.first->SetCoordinates(entry.second.GetCoord());
    targets.clear();
  };

  for (QorNepVertex* vertex : iMoved) {
    const QorNepDiag diag = neighbours(vertex);
    if (diag != QorNepDiag::Success) return diag;
    QorMathPoint target;
    if (vertex->GetNbEdges() == 2 && low.size() == 2 && SmoothedBetween(vertex, low[0], low[1], target))
      targets.emplace_back(vertex, target);
  }
  apply();

  for (QorNepVertex* vertex : iMoved) {
    const QorNepDiag diag = neighbours(vertex);
    if (diag != QorNepDiag::Success) return diag;
    QorMathPoint target;
    if (low.size() == 2) {
      if (SmoothedBetween(vertex, low[0], low[1], target)) targets.emplace_back(vertex, target);
    } else if (low.size() == 1 && !high.empty() &&
               QorMathPoint(vertex->GetCoordinates()).SquareDistanceTo(QorMathPoint(low[0]->GetCoordinates())) <
                   kCoincidentSquared) {
      QorMathVector sum;
      for (const QorNepVertex* other : high) sum += QorMathPoint(other->GetCoordinates()) - QorMathPoint();
      targets.emplace_back(vertex, QorMathPoint() + sum * (1.0 / static_cast<double>(high.size())));
    }
  }
  apply();
  return QorNepDiag::Success;
}
