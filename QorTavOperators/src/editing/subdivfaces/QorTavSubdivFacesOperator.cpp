// The subdivide-faces operator: the parameters, the run of one list, and
// the faces that replace the listed ones.
#include "editing/subdivfaces/QorTavSubdivFacesOperatorRv5.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "framework/QorTavFaceJournalRecords.h"
#include "framework/QorTavOperatorFactory.h"

#include <new>
#include <unordered_set>

namespace {

const char kStepName[] = "QorTavSubdivFacesOperatorRv5::ProcessSingleListOfFaces";
const int kStepLine = 186;

}  // namespace

QorTavSubdivFacesOperatorRv5::QorTavSubdivFacesOperatorRv5(QorNepMesh* iMesh,
                                                           QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavSubdivFacesOperator(iMesh, iTopoModifOperator) {}

// The loops go before the parameters, which the base releases.
QorTavSubdivFacesOperatorRv5::~QorTavSubdivFacesOperatorRv5() { _NewFaceLoops.reset(); }

void QorTavSubdivFacesOperatorRv5::AddFaces(QorListPtrQorNepFace* iFaces, double iRatio) {
  if (!iFaces) return;
  const QorNepDiag diag = AddCreatedParameter(new (std::nothrow) QorTavSubdivFacesParameter(*iFaces, iRatio));
  if (diag != QorNepDiag::Success) SetDiag(diag);
}

void QorTavSubdivFacesOperatorRv5::TakeParameters(std::vector<QorTavSubdivFacesParameter*>& ioParameters) {
  if (Parameters::TakeParameters(ioParameters) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

void QorTavSubdivFacesOperatorRv5::AddParameters(const std::vector<QorTavSubdivFacesParameter*>& iParameters) {
  if (Parameters::AddParameters(iParameters) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

void QorTavSubdivFacesOperatorRv5::AddParameter(QorTavSubdivFacesParameter* iParameter) {
  if (Parameters::AddParameter(iParameter) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

QorNepDiag QorTavSubdivFacesOperatorRv5::RunOperator() {
  return RunEachParameter(
      [this](QorTavSubdivFacesParameter* ioParameter) {
        if (!ioParameter->IsComplete()) return QorNepDiag::NullObject;
        return ProcessSingleListOfFaces(ioParameter->GetFaces(), ioParameter->GetRatio());
      },
      kStepName, kStepLine);
}

QorNepDiag QorTavSubdivFacesOperatorRv5::ProcessSingleListOfFaces(QorListPtrQorNepFace& ioFaces, double iRatio) {
  if (_Diag != QorNepDiag::Success) return _Diag;
  // Written so that NaN is refused too.
  if (!(iRatio > 0.0 && iRatio < 1.0)) return QorNepDiag::InvalidValue;
  ioFaces.RemoveDuplicates();
  ioFaces.RemoveNulls();
  if (ioFaces.Size() == 0) return QorNepDiag::Success;
  if (!_CurrentMesh) return QorNepDiag::NullInputMesh;

  // Everything is checked and planned before the first cell is made.
  Region region;
  QorNepDiag diag = GatherRegion(ioFaces, region);
  if (diag != QorNepDiag::Success) return diag;
  std::vector<NewPoint> points;
  PlanCorners(region, iRatio, points);

  if (_IsMinimisation) {
    // The faces beside the region, which the inset does not replace.
    for (int i = 1; i <= ioFaces.Size(); ++i) {
      const QorNepFace* face = ioFaces[i];
      for (int side = 1; side <= face->GetNbEdges(); ++side) {
        const QorNepFace* across = face->GetAdjacentFace(side);
        if (across && !region.IndexOf(across)) AppendFaceTamponForMinimise(static_cast<int>(across->GetTag()));
      }
    }
  }

  diag = MakePoints(points);
  if (diag != QorNepDiag::Success) return diag;
  diag = BuildFaces(region, points);
  if (diag != QorNepDiag::Success) return diag;
  UpdateCurrentMesh();
  return QorNepDiag::Success;
}

// Each listed face whose corners move is removed; its inner face runs the
// new edges in the face's own order, and each of its border sides gets a
// ring quad: the side, the spoke at its end, the side's new edge back, the
// spoke at its start, so that the quad runs the side as the face did and
// meets the inner face and the ring quads beside it the other way.
QorNepDiag QorTavSubdivFacesOperatorRv5::BuildFaces(Region& ioRegion, const std::vector<NewPoint>& iPoints) {
  QorListPtrQorNepFace& faces = *ioRegion._Faces;
  const int n = faces.Size();
  std::size_t total = 1;
  for (int i = 1; i <= n; ++i) total += static_cast<std::size_t>(faces[i]->GetNbEdges()) + 1;
  _NewFaceLoops.reset();
  _NewFaceLoops.reset(new (std::nothrow) QorListPtrQorNepEdge[total]);
  if (!_NewFaceLoops) return QorNepDiag::NullVertex;
  const bool follow = _TopoModifOperator && _TopoModifOperator->MustFollowCells();
  // Per replaced face, in list order: its tag and the position of its inner
  // loop among the loops.
  std::vector<unsigned int> replacedTags;
  std::vector<int> innerLoops;

  // The new edge of side k of face i at newEdges[_FaceStart[i] + k - 1]; an
  // inner side takes the one its listed neighbour made, when it came first.
  std::vector<QorNepEdge*> newEdges(static_cast<std::size_t>(ioRegion._FaceStart[static_cast<std::size_t>(n) + 1]),
                                    nullptr);
  std::vector<QorNepEdge*> sides;
  int nbLoops = 0;
  for (int i = 1; i <= n; ++i) {
    QorNepFace* face = faces[i];
    const int m = face->GetNbEdges();
    const std::size_t start = static_cast<std::size_t>(ioRegion._FaceStart[static_cast<std::size_t>(i)]);
    QorNepEdge** faceNewEdges = &newEdges[start];
    const int* faceNeighbours = &ioRegion._Neighbour[start];
    sides.assign(static_cast<std::size_t>(m), nullptr);
    bool changed = false;
    for (int k = 1; k <= m; ++k) {
      QorNepEdge* edge = face->GetEdge(k);
      sides[static_cast<std::size_t>(k - 1)] = edge;
      QorNepEdge*& newEdge = faceNewEdges[k - 1];
      const int across = faceNeighbours[k - 1];
      const bool isInner = across != 0;
      if (isInner && across < i) {
        newEdge = newEdges[static_cast<std::size_t>(ioRegion._FaceStart[static_cast<std::size_t>(across)]) +
                           static_cast<std::size_t>(ioRegion._NeighbourSide[start + static_cast<std::size_t>(k - 1)] - 1)];
      } else {
        QorNepVertex* newStart = nullptr;
        QorNepVertex* newEnd = nullptr;
        QorNepEdge* spoke = nullptr;
        NewCorner(ioRegion, iPoints, i, k, newStart, spoke);
        NewCorner(ioRegion, iPoints, i, k % m + 1, newEnd, spoke);
        if (!newStart || !newEnd) return QorNepDiag::NullVertex;
        if (newStart == face->GetVertex(k) && newEnd == face->GetVertex(k % m + 1)) {
          newEdge = edge;
        } else {
          const QorNepDiag diag = SetDiag(CreateEdge(newStart, newEnd, newEdge));
          if (diag != QorNepDiag::Success) return diag;
          if (!newEdge) return QorNepDiag::NullEdge;
          // An inner side's crease goes on along the edge between the two
          // inner faces; a fully sharp one does not.
          if (isInner) {
            const short sharpness = edge->GetSharpness();
            if (sharpness != 999) newEdge->SetSharpness(sharpness);
            newEdge->SetSmoothing(edge->GetSmoothing());
          }
        }
      }
      if (!newEdge) return QorNepDiag::NullEdge;
      changed = changed || newEdge != edge;
    }
    if (!changed) {
      if (_IsMinimisation) AppendFaceTamponForMinimise(static_cast<int>(face->GetTag()));
      continue;
    }

    replacedTags.push_back(face->GetTag());
    const QorNepDiag diag = SetDiag(RemoveFace(face));
    if (diag != QorNepDiag::Success) return diag;

    QorListPtrQorNepEdge& innerLoop = _NewFaceLoops[static_cast<std::size_t>(1 + nbLoops)];
    innerLoop.Reserve(m);
    for (int k = 0; k < m; ++k) innerLoop.Append(faceNewEdges[k]);
    innerLoops.push_back(nbLoops++);
    for (int k = 1; k <= m; ++k) {
      QorNepEdge* edge = sides[static_cast<std::size_t>(k - 1)];
      QorNepEdge* newEdge = faceNewEdges[k - 1];
      if (newEdge == edge || faceNeighbours[k - 1] != 0) continue;
      QorNepVertex* moved = nullptr;
      QorNepEdge* startSpoke = nullptr;
      QorNepEdge* endSpoke = nullptr;
      NewCorner(ioRegion, iPoints, i, k, moved, startSpoke);
      NewCorner(ioRegion, iPoints, i, k % m + 1, moved, endSpoke);
      if (!startSpoke || !endSpoke) return QorNepDiag::NullEdge;
      QorListPtrQorNepEdge& ring = _NewFaceLoops[static_cast<std::size_t>(1 + nbLoops++)];
      ring.Reserve(4);
      ring.Append(edge);
      ring.Append(endSpoke);
      ring.Append(newEdge);
      ring.Append(startSpoke);
    }
  }
  if (nbLoops == 0) return QorNepDiag::Success;

  std::vector<QorNepFace*> created;
  if (follow || _IsMinimisation) created.assign(static_cast<std::size_t>(nbLoops), nullptr);
  const QorNepDiag diag = MultiFacesCreation(nbLoops, &_NewFaceLoops[1], created.empty() ? nullptr : created.data());
  if (diag != QorNepDiag::Success) return diag;

  if (follow) {
    for (std::size_t r = 0; r < innerLoops.size(); ++r) {
      QorNepFace* innerFace = created[static_cast<std::size_t>(innerLoops[r])];
      if (!innerFace) return QorNepDiag::NullFace;
      const QorNepDiag recorded = QorTavInternal::HangNewFaceJournalItem(innerFace, &replacedTags[r], 1);
      if (recorded != QorNepDiag::Success) return recorded;
    }
  }
  if (_IsMinimisation) {
    // The inner faces and the ring quads beside them, as new faces of the
    // faces they replace; a face already in the tampon list is left out.
    std::unordered_set<const QorNepFace*> innerFaces;
    for (int loop : innerLoops) innerFaces.insert(created[static_cast<std::size_t>(loop)]);
    std::unordered_set<int> tampon;
    for (int k = 1; k <= _FaceTamponForMinimise.Size(); ++k) tampon.insert(_FaceTamponForMinimise[k]);
    for (std::size_t r = 0; r < innerLoops.size(); ++r) {
      const QorNepFace* innerFace = created[static_cast<std::size_t>(innerLoops[r])];
      if (!innerFace) return QorNepDiag::NullFace;
      const int oldTag = static_cast<int>(replacedTags[r]);
      AppendNewFaceForMinimise(static_cast<int>(innerFace->GetTag()));
      AppendOldFaceForMinimise(oldTag);
      for (int side = 1; side <= innerFace->GetNbEdges(); ++side) {
        const QorNepFace* across = innerFace->GetAdjacentFace(side);
        if (!across) return QorNepDiag::NullFace;
        if (innerFaces.count(across) || tampon.count(static_cast<int>(across->GetTag()))) continue;
        AppendNewFaceForMinimise(static_cast<int>(across->GetTag()));
        AppendOldFaceForMinimise(oldTag);
      }
    }
  }
  return QorNepDiag::Success;
}

QorTavSubdivFacesOperator* QorTavCreateSubdivFacesOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModif) {
  return QorTavInternal::CreateOperator<QorTavSubdivFacesOperatorRv5>(iMesh, iTopoModif);
}
