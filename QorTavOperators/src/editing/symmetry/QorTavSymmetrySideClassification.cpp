// The symmetry operator's side classification: vertices, edges and faces of
// the working mesh are ranked against the plane and the side to keep, which
// decides what the cut and mirror stages remove, move, share and mirror.
#include "editing/symmetry/QorTavSymmetryOperatorRv5.h"

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekVersionLevels.h"

#include <cmath>
#include <functional>
#include <queue>
#include <vector>

using namespace QorTavSymmetryInternal;

namespace {

// A rank-0 corner of a cut-only face counts as kept when it does not lie on
// the other side by more than this.
const double kOnPlaneSlack = 1e-6;

bool IsFinitePlane(const QorMathPlane& iPlane) {
  const QorMathPoint o = iPlane.GetOrigin();
  const QorMathVector n = iPlane.GetNormal();
  return std::isfinite(o.X()) && std::isfinite(o.Y()) && std::isfinite(o.Z()) && std::isfinite(n.X()) &&
         std::isfinite(n.Y()) && std::isfinite(n.Z());
}

// The number of corners of the face (edge starts as seen from it) of
// positive rank.
QorNepDiag CountPositiveCorners(const QorNepFace* iFace, int& oCount) {
  oCount = 0;
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    const QorNepEdge* edge = iFace->GetEdge(k);
    if (!edge) return QorNepDiag::NullEdge;
    const QorNepVertex* start = edge->GetStartVertex(iFace);
    if (!start) return QorNepDiag::NullVertex;
    if (Rank(start) > 0) ++oCount;
  }
  return QorNepDiag::Success;
}

QorNepDiag CountPositiveEdges(const QorNepFace* iFace, int& oCount) {
  oCount = 0;
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    const QorNepEdge* edge = iFace->GetEdge(k);
    if (!edge) return QorNepDiag::NullEdge;
    if (Rank(edge) > 0) ++oCount;
  }
  return QorNepDiag::Success;
}

// True when another edge of the vertex lies in the plane (both ends of rank
// 0) and has two faces.
QorNepDiag HasInnerPlaneEdge(const QorNepVertex* iVertex, const QorNepEdge* iExcept, bool& oFound) {
  oFound = false;
  const QorListPtrQorNepEdge* edges = iVertex->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  for (int i = 1; i <= edges->Size() && !oFound; ++i) {
    const QorNepEdge* edge = (*edges)[i];
    if (!edge) return QorNepDiag::NullEdge;
    if (edge == iExcept || !edge->GetSecondFace()) continue;
    const QorNepVertex* start = edge->GetStartVertex();
    const QorNepVertex* end = edge->GetEndVertex();
    if (!start || !end) return QorNepDiag::NullVertex;
    oFound = Rank(start) == 0 && Rank(end) == 0;
  }
  return QorNepDiag::Success;
}

// Demotes a face: rank 0, every edge rank 0 (iOnEdgeZeroed hears of each
// edge that changes), every corner into ioL.
QorNepDiag DemoteFace(QorNepFace* iFace, QorListPtrQorNepVertex& ioL,
                      const std::function<void(QorNepEdge*)>& iOnEdgeZeroed) {
  SetRank(iFace, 0);
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    QorNepEdge* edge = iFace->GetEdge(k);
    if (!edge) return QorNepDiag::NullEdge;
    QorNepVertex* start = edge->GetStartVertex(iFace);
    if (!start) return QorNepDiag::NullVertex;
    if (Rank(edge) != 0) {
      SetRank(edge, 0);
      if (iOnEdgeZeroed) iOnEdgeZeroed(edge);
    }
    ioL.Append(start);
  }
  return QorNepDiag::Success;
}

}  // namespace

// ---------------------------------------------------------------------------

QorNepDiag QorTavSymmetryOperatorRv5::ClassifySides(int iSide, int& oA, int& oB, int& oC) {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;
  oA = oB = oC = 0;
  _Classification = 0;
  if (!IsFinitePlane(_Plane)) return QorNepDiag::InvalidValue;

  const QorMathPoint origin = _Plane.GetOrigin();
  QorMathVector normal = _Plane.GetNormal();
  normal.Normalize();
  if (iSide == -1) normal = -normal;

  // Vertices.
  const QorListPtrQorNepVertex* vertices = _WorkingMesh->GetVertices();
  if (!vertices) return QorNepDiag::NullList;
  const double tolerance = IsAtLevel(QorWekVersionLevel_OZU_Improve_Symmetry) ? _Tolerance : 0.1;
  int nbKept = 0, nbOther = 0;
  QorMathVector sumKept, sumOther;
  for (int i = 1; i <= vertices->Size(); ++i) {
    QorNepVertex* vertex = (*vertices)[i];
    if (!vertex) return QorNepDiag::NullVertex;
    const QorMathPoint p(vertex->GetCoordinates());
    const double d = (p - origin).Dot(normal);
    if (d > tolerance) {
      SetRank(vertex, 1);
      ++nbKept;
      sumKept += p - QorMathPoint();
    } else if (d < -tolerance) {
      SetRank(vertex, -1);
      ++nbOther;
      sumOther += p - QorMathPoint();
    } else {
      SetRank(vertex, 0);
    }
  }

  // Edges. An edge that no rule ranks reads 0, as on a fresh copy, also
  // when the classification runs again with the side flipped: a rank left
  // from the other side would count as kept.
  const QorListPtrQorNepEdge* edges = _WorkingMesh->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  auto ends = [](const QorNepEdge* iEdge, QorNepVertex*& oStart, QorNepVertex*& oEnd) {
    if (!iEdge) return QorNepDiag::NullEdge;
    iEdge->GetVertices(oStart, oEnd);
    return (oStart && oEnd) ? QorNepDiag::Success : QorNepDiag::NullVertex;
  };
  QorNepVertex* start = nullptr;
  QorNepVertex* end = nullptr;
  for (int i = 1; i <= edges->Size(); ++i) {
    QorNepEdge* edge = (*edges)[i];
    const QorNepDiag diag = ends(edge, start, end);
    if (diag != QorNepDiag::Success) return diag;
    SetRank(edge, 0);
    if (Rank(start) == -1 && Rank(end) == -1) {
      ++oC;
      SetRank(edge, -1);
    } else if (Rank(start) == 1 && Rank(end) == 1) {
      SetRank(edge, 1);
    }
  }
  // A vertex of the other side joined to the kept side is to be brought
  // onto the plane; later edges see it so.
  for (int i = 1; i <= edges->Size(); ++i) {
    QorNepEdge* edge = (*edges)[i];
    const QorNepDiag diag = ends(edge, start, end);
    if (diag != QorNepDiag::Success) return diag;
    if (Rank(start) == -1 && Rank(end) == -1) continue;
    if (Rank(start) <= 0 && Rank(end) > 0) {
      SetRank(edge, 1);
      SetRank(start, 0);
    } else if (Rank(start) > 0 && Rank(end) <= 0) {
      SetRank(edge, 1);
      SetRank(end, 0);
    }
  }
  for (int i = 1; i <= edges->Size(); ++i) {
    QorNepEdge* edge = (*edges)[i];
    const QorNepDiag diag = ends(edge, start, end);
    if (diag != QorNepDiag::Success) return diag;
    if (Rank(start) == 0 && Rank(end) == 0) SetRank(edge, 0);
  }
  QorNepDiag diag = CountLoneBorderPlaneEdges(oB);
  if (diag != QorNepDiag::Success) return diag;

  // Faces.
  const QorListPtrQorNepFace* faceList = _WorkingMesh->GetFaces();
  if (!faceList) return QorNepDiag::NullList;
  std::vector<QorNepFace*> faces;
  faces.reserve(static_cast<std::size_t>(faceList->Size()));
  for (int i = 1; i <= faceList->Size(); ++i) {
    QorNepFace* face = (*faceList)[i];
    if (!face) return QorNepDiag::NullFace;
    faces.push_back(face);
  }
  QorListPtrQorNepVertex toPlane;
  int nbPasses = 0;
  if (_PlaneCrossingMode == 0 || !IsAtLevel(QorWekVersionLevel_OZU_RI011293_CutByPlane))
    diag = RankFacesAlone(faces, toPlane, nbPasses);
  else
    diag = RankFacesWithStrips(faces, toPlane, nbPasses);
  if (diag != QorNepDiag::Success) return diag;
  if (nbPasses > 1) {
    diag = CountLoneBorderPlaneEdges(oB);
    if (diag != QorNepDiag::Success) return diag;
  }

  for (QorNepFace* face : faces)
    if (Rank(face) == 0) ++oA;

  const int nbFaces = static_cast<int>(faces.size());
  if (oA == nbFaces) {
    oA = -1;
    _Classification = -2;
  } else if (oA == 0 && oC == 0) {
    _Classification = 2;
  } else if (nbOther < nbKept) {
    _Classification = 1;
  } else if (nbOther > nbKept) {
    _Classification = -1;
  } else if (nbKept > 0) {
    const QorMathPoint kept = QorMathPoint() + sumKept * (1.0 / nbKept);
    const QorMathPoint other = QorMathPoint() + sumOther * (1.0 / nbOther);
    const double keptDistance = kept.DistanceTo(_Plane.Project(kept));
    const double otherDistance = other.DistanceTo(_Plane.Project(other));
    _Classification = keptDistance >= otherDistance ? 1 : -1;
  }
  return QorNepDiag::Success;
}

// Border edges lying in the plane at neither of whose ends an inner edge
// lies in the plane: where nothing is to be removed, these say that the
// mesh is open along the plane and has a mirror image to join there.
QorNepDiag QorTavSymmetryOperatorRv5::CountLoneBorderPlaneEdges(int& oB) const {
  oB = 0;
  return ForEachCell(_WorkingMesh->GetEdges(), QorNepDiag::NullEdge, [&](const QorNepEdge* iEdge) {
    const QorNepVertex* start = iEdge->GetStartVertex();
    const QorNepVertex* end = iEdge->GetEndVertex();
    if (!start || !end) return QorNepDiag::NullVertex;
    if (Rank(start) != 0 || Rank(end) != 0 || iEdge->GetSecondFace()) return QorNepDiag::Success;
    bool found = false;
    QorNepDiag diag = HasInnerPlaneEdge(start, iEdge, found);
    if (diag == QorNepDiag::Success && !found) diag = HasInnerPlaneEdge(end, iEdge, found);
    if (diag == QorNepDiag::Success && !found) ++oB;
    return diag;
  });
}

// ---------------------------------------------------------------------------
// Faces ranked one by one

// The rank of a face depends only on the ranks of its edges and corners,
// and the passes repeat while a pass demotes a face. A face whose edges and
// corners did not change since it was last ranked would be ranked the same
// again, so each pass ranks only the faces something changed for, in list
// order: a face beside an edge zeroed later in its list joins the same
// pass, one beside an edge zeroed earlier, or around a corner brought to
// the plane at the end of the pass, joins the next. The outcome is the
// outcome of full passes over the list, at the cost of what changes.
QorNepDiag QorTavSymmetryOperatorRv5::RankFacesAlone(const std::vector<QorNepFace*>& iFaces,
                                                     QorListPtrQorNepVertex& ioL, int& oNbPasses) {
  oNbPasses = 0;
  const int nbFaces = static_cast<int>(iFaces.size());

  using MinHeap = std::priority_queue<int, std::vector<int>, std::greater<int>>;
  MinHeap thisPass, nextPass;
  std::vector<unsigned char> queued(iFaces.size(), 1);
  for (int i = 0; i < nbFaces; ++i) thisPass.push(i);
  int position = -1;
  // The faces are the mesh's own list, which holds no gap: a face's index
  // is its position in the list less one.
  auto requeue = [&](const QorNepFace* iFace) {
    if (!iFace) return;
    const int index = _WorkingMesh->GetPosition(iFace) - 1;
    if (index < 0 || index >= nbFaces || queued[static_cast<std::size_t>(index)]) return;
    queued[static_cast<std::size_t>(index)] = 1;
    if (index > position)
      thisPass.push(index);
    else
      nextPass.push(index);
  };
  const std::function<void(QorNepEdge*)> onEdgeZeroed = [&](QorNepEdge* iEdge) {
    requeue(iEdge->GetFirstFace());
    requeue(iEdge->GetSecondFace());
  };

  const bool cutOnlyRule = _Mode == 1 && IsAtLevel(QorWekVersionLevel_OZU_RI011293_CutByPlane);
  bool changed = true;
  while (changed && oNbPasses < nbFaces + 1 && !thisPass.empty()) {
    ++oNbPasses;
    changed = false;
    ioL.RemoveAll();
    position = -1;
    while (!thisPass.empty()) {
      position = thisPass.top();
      thisPass.pop();
      queued[static_cast<std::size_t>(position)] = 0;
      QorNepFace* face = iFaces[static_cast<std::size_t>(position)];
      int p = 0;
      QorNepDiag diag = CountPositiveEdges(face, p);
      if (diag != QorNepDiag::Success) return diag;
      const bool lookAgain = cutOnlyRule ? p == 1 : (p == 1 || p == 2);
      if (!lookAgain) {
        SetRank(face, p);
        continue;
      }
      int q = 0;
      diag = CountPositiveCorners(face, q);
      if (diag != QorNepDiag::Success) return diag;
      int rank = 0;
      if (!cutOnlyRule) {
        rank = q >= 2 ? q : 0;
        if (rank == 0) changed = true;
      } else if (q >= 1) {
        diag = CutOnlyFaceRank(face, ioL, rank);
        if (diag != QorNepDiag::Success) return diag;
      }
      if (rank > 0) {
        SetRank(face, rank);
        continue;
      }
      diag = DemoteFace(face, ioL, onEdgeZeroed);
      if (diag != QorNepDiag::Success) return diag;
    }
    // Corners brought to the plane at the end of the pass: their faces are
    // ranked again in the next one.
    position = nbFaces;
    for (int i = 1; i <= ioL.Size(); ++i) {
      QorNepVertex* vertex = ioL[i];
      if (Rank(vertex) == 0) continue;
      SetRank(vertex, 0);
      const QorListPtrQorNepEdge* vertexEdges = vertex->GetEdges();
      if (!vertexEdges) return QorNepDiag::NullList;
      for (int k = 1; k <= vertexEdges->Size(); ++k)
        if (QorNepEdge* edge = (*vertexEdges)[k]) onEdgeZeroed(edge);
    }
    std::swap(thisPass, nextPass);
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavSymmetryOperatorRv5::CutOnlyFaceRank(QorNepFace* iFace, QorListPtrQorNepVertex& ioL,
                                                      int& oRank) const {
  oRank = 0;
  // Measured towards the kept side, so that keeping side -1 of a plane
  // does what keeping side +1 of the opposite plane does.
  QorMathVector normal = _Plane.GetNormal();
  normal.Normalize();
  if (_SideToKeep == -1) normal = -normal;
  const QorMathPoint origin = _Plane.GetOrigin();
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    const QorNepEdge* edge = iFace->GetEdge(k);
    if (!edge) return QorNepDiag::NullEdge;
    QorNepVertex* corner = edge->GetStartVertex(iFace);
    if (!corner) return QorNepDiag::NullVertex;
    const int rank = Rank(corner);
    if (rank == -1) ioL.Append(corner);
    if (rank > 0 || (rank == 0 && (QorMathPoint(corner->GetCoordinates()) - origin).Dot(normal) > -kOnPlaneSlack))
      ++oRank;
  }
  if (oRank <= 1) oRank = 0;
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Faces ranked with the strips of their neighbours

QorNepDiag QorTavSymmetryOperatorRv5::WalkAllPositiveEdges(QorNepFace* iFace, FaceSet& ioStrip,
                                                           std::vector<QorNepFace*>* oEntered, int& oNbWalks,
                                                           int& oNbBlind, std::vector<QorNepFace*>* oFar) {
  oNbWalks = 0;
  oNbBlind = 0;
  return WalkFromPositiveEdges(iFace, ioStrip, oEntered, [&](const StripWalk& iWalk) {
    ++oNbWalks;
    if (iWalk.IsBlind()) ++oNbBlind;
    if (oFar && iWalk._Far && iWalk._NbPositive >= 2) oFar->push_back(iWalk._Far);
    return QorNepDiag::Success;
  });
}

QorNepDiag QorTavSymmetryOperatorRv5::RankFacesWithStrips(const std::vector<QorNepFace*>& iFaces,
                                                          QorListPtrQorNepVertex& ioL, int& oNbPasses) {
  oNbPasses = 0;
  const int nbFaces = static_cast<int>(iFaces.size());
  const bool cutOnly = _Mode == 1;
  FaceSet strip;
  int p = 0, blind = 0;

  // A face's strip walks that run blind on both sides, without going round
  // the whole mesh, lead nowhere: the faces walked over are dropped.
  auto rankFromWalks = [&](QorNepFace* iFace, bool iDemoteFace) {
    strip.Clear();
    const QorNepDiag diag = WalkAllPositiveEdges(iFace, strip, nullptr, p, blind, nullptr);
    if (diag != QorNepDiag::Success) return diag;
    if (blind == 2 && strip.Size() != nbFaces - 1) {
      if (iDemoteFace) SetRank(iFace, 0);
      for (QorNepFace* walked : strip.Faces()) SetRank(walked, 0);
      p = 0;
    }
    return QorNepDiag::Success;
  };
  for (QorNepFace* face : iFaces) {
    const QorNepDiag diag = rankFromWalks(face, false);
    if (diag != QorNepDiag::Success) return diag;
    SetRank(face, p);
  }

  FaceSet taken;  // the faces the pass's strips collected
  std::vector<QorNepFace*> faceStrip;
  std::vector<QorNepFace*> far;
  auto finish = [&](QorNepFace* iFace, int iRank) {
    SetRank(iFace, iRank);
    for (QorNepFace* walked : faceStrip) SetRank(walked, iRank);
  };
  auto demoteWithStrip = [&](QorNepFace* iFace) {
    QorNepDiag diag = DemoteFace(iFace, ioL, nullptr);
    for (std::size_t i = 0; i < faceStrip.size() && diag == QorNepDiag::Success; ++i)
      diag = DemoteFace(faceStrip[i], ioL, nullptr);
    finish(iFace, 0);
    return diag;
  };

  for (int pass = 1; pass <= nbFaces + 1; ++pass) {
    oNbPasses = pass;
    bool changed = false;
    ioL.RemoveAll();
    taken.Clear();
    for (QorNepFace* face : iFaces) {
      faceStrip.clear();
      QorNepDiag diag = QorNepDiag::Success;
      if (pass == 1) {
        p = Rank(face);
      } else {
        diag = rankFromWalks(face, true);
        if (diag != QorNepDiag::Success) return diag;
      }
      const bool lookAgain = cutOnly ? p == 1 : (p == 1 || p == 2);
      if (!lookAgain) {
        finish(face, p);
        continue;
      }
      const bool collapsesStrips =
          _PlaneCrossingMode == 1 || (_PlaneCrossingMode == 3 && nbFaces > 1 && taken.Size() != nbFaces);
      if (taken.Contains(face) || (!cutOnly && p == 2 && !collapsesStrips)) {
        diag = ReleaseNegativeEdges(face, ioL);
        if (diag != QorNepDiag::Success) return diag;
        finish(face, p);
        continue;
      }

      int q = 0;
      diag = CountPositiveCorners(face, q);
      if (diag != QorNepDiag::Success) return diag;
      int value = q;
      if (!cutOnly && q == 1 && collapsesStrips) {
        // The face touches the kept side at one corner only: its strip is
        // kept when both walks reach kept faces that bound it cleanly.
        int nbWalks = 0;
        far.clear();
        diag = WalkAllPositiveEdges(face, taken, &faceStrip, nbWalks, blind, &far);
        if (diag != QorNepDiag::Success) return diag;
        if (blind == 2 && taken.Size() != nbFaces - 1) nbWalks = 0;
        if (far.empty() || nbWalks != 2) {
          diag = ReleaseNegativeEdges(face, ioL);
          if (diag != QorNepDiag::Success) return diag;
          value = nbWalks;
        } else {
          std::unordered_set<const QorNepEdge*> keptEdges;
          int nbSides = 0;
          bool onlyFirst = true, secondOfRank4 = false;
          for (const QorNepFace* reached : far) {
            nbSides += reached->GetNbEdges();
            if (reached != far.front()) {
              onlyFirst = false;
              if (Rank(reached) == 4) secondOfRank4 = true;
            }
            if (Rank(reached) < 3) continue;
            for (int k = 1; k <= reached->GetNbEdges(); ++k) keptEdges.insert(reached->GetEdge(k));
          }
          const bool firstOfRank4 = Rank(far.front()) == 4;
          if (nbSides == static_cast<int>(keptEdges.size()) && !keptEdges.empty() &&
              !(firstOfRank4 && (onlyFirst || secondOfRank4))) {
            diag = ReleaseNegativeEdges(face, ioL);
            for (std::size_t i = 0; i < faceStrip.size() && diag == QorNepDiag::Success; ++i)
              diag = ReleaseNegativeEdges(faceStrip[i], ioL);
            if (diag != QorNepDiag::Success) return diag;
            value = 2;
          } else {
            value = 0;
          }
        }
      }

      if (!cutOnly) {
        if (value >= 2) {
          finish(face, value);
        } else {
          changed = true;
          diag = demoteWithStrip(face);
        }
      } else if (value >= 1) {
        int rank = 0;
        diag = CutOnlyFaceRank(face, ioL, rank);
        if (diag == QorNepDiag::Success && rank == 0) diag = DemoteFace(face, ioL, nullptr);
        finish(face, rank);
      } else {
        diag = demoteWithStrip(face);
      }
      if (diag != QorNepDiag::Success) return diag;
    }
    for (int i = 1; i <= ioL.Size(); ++i) SetRank(ioL[i], 0);
    if (!changed) break;
  }
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Walks

// From F across e: the faces that touch the kept side at fewer than two
// corners are walked through, each time across a positive edge other than
// the one just crossed, until a face with two positive corners (the far
// face) is met. Such a strip winds round one kept corner, so its length is
// bounded by that corner's valence; a walk that goes round without meeting
// a far face comes back to F, and one that never comes back is cut off
// after as many faces as the mesh holds.
QorNepDiag QorTavSymmetryOperatorRv5::WalkPositiveStrip(QorNepFace* iFace, QorNepEdge* iEdge, FaceSet& ioStrip,
                                                        std::vector<QorNepFace*>* oEntered,
                                                        StripWalk& oWalk) const {
  oWalk = StripWalk();
  if (!iFace) return QorNepDiag::NullFace;
  if (!iEdge) return QorNepDiag::NullEdge;
  oWalk._Last = iEdge;
  auto collect = [&](QorNepFace* iWalked) {
    if (ioStrip.Add(iWalked) && oEntered) oEntered->push_back(iWalked);
  };

  QorNepFace* previous = iFace;
  QorNepEdge* crossed = iEdge;
  QorNepFace* current = iFace->GetAdjacentFaceByEdge(iEdge);
  const int limit = _WorkingMesh ? _WorkingMesh->GetNbFaces() + 1 : 1;
  for (int steps = 0; current; ++steps) {
    int positive = 0;
    const QorNepDiag diag = CountPositiveCorners(current, positive);
    if (diag != QorNepDiag::Success) return diag;
    if (positive >= 2) {
      oWalk._Far = current;
      oWalk._NbPositive = positive;
      oWalk._Last = crossed;
      collect(previous);
      return QorNepDiag::Success;
    }
    QorNepEdge* exit = nullptr;
    for (int k = 1; k <= current->GetNbEdges() && !exit; ++k) {
      QorNepEdge* edge = current->GetEdge(k);
      if (!edge) return QorNepDiag::NullEdge;
      if (edge != crossed && Rank(edge) > 0) exit = edge;
    }
    QorNepFace* next = exit ? current->GetAdjacentFaceByEdge(exit) : nullptr;
    if (!exit || next == iFace || steps >= limit) {
      oWalk._Last = nullptr;
      collect(current);
      return QorNepDiag::Success;
    }
    oWalk._Last = exit;
    collect(current);
    previous = current;
    crossed = exit;
    current = next;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavSymmetryOperatorRv5::ReleaseNegativeEdges(QorNepFace* iFace, QorListPtrQorNepVertex& ioL) const {
  if (!iFace) return QorNepDiag::NullFace;
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    QorNepEdge* edge = iFace->GetEdge(k);
    if (!edge) return QorNepDiag::NullEdge;
    if (Rank(edge) >= 0) continue;
    QorNepVertex* start = nullptr;
    QorNepVertex* end = nullptr;
    edge->GetVertices(start, end, iFace);
    if (!start || !end) return QorNepDiag::NullVertex;
    SetRank(edge, 0);
    ioL.Append(start);
    ioL.Append(end);
  }
  return QorNepDiag::Success;
}
