#include "QorTavRemoveFacesOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorWekOutput.h"
#include "framework/QorTavOperatorFactory.h"

#include <new>
#include <unordered_set>
#include <vector>

namespace {

// The minimisation step sees every face as a quadrangle.
const int kQuadSides = 4;

// The tags that the minimisation step records for one face, in order: for
// each side k, the face g across it, then the faces across the sides of g
// that follow and precede the shared edge, when they exist and are not
// removed too (g itself is recorded even when it is). 53 for a missing side.
QorNepDiag NeighbourTags(const QorNepFace* iFace, const std::unordered_set<const QorNepFace*>& iRemoved,
                         std::vector<int>& oTags) {
  oTags.clear();
  for (int k = 1; k <= kQuadSides; ++k) {
    const QorNepFace* across = iFace->GetAdjacentFace(k);
    if (!across) continue;
    oTags.push_back(static_cast<int>(across->GetTag()));
    const QorNepEdge* side = iFace->GetEdge(k);
    if (!side) return QorNepDiag::NullEdge;
    const int index = side->GetIndexInFace(across);
    const int next = index % kQuadSides + 1;
    const int previous = (index + kQuadSides - 2) % kQuadSides + 1;
    for (int j : {next, previous}) {
      const QorNepFace* second = across->GetAdjacentFace(j);
      if (second && !iRemoved.count(second)) oTags.push_back(static_cast<int>(second->GetTag()));
    }
  }
  return QorNepDiag::Success;
}

}  // namespace

QorTavRemoveFacesOperator::QorTavRemoveFacesOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}

QorTavRemoveFacesOperator::QorTavRemoveFacesOperator(const QorTavRemoveFacesOperator& iOther)
    : QorTavSubdivisionMeshOperator(iOther), _FacesToRemove(iOther._FacesToRemove) {}

QorTavRemoveFacesOperator& QorTavRemoveFacesOperator::operator=(const QorTavRemoveFacesOperator& iOther) {
  QorTavSubdivisionMeshOperator::operator=(iOther);
  _FacesToRemove = iOther._FacesToRemove;
  return *this;
}

QorTavRemoveFacesOperator::~QorTavRemoveFacesOperator() { _FacesToRemove.RemoveAll(1); }

void QorTavRemoveFacesOperator::SetFaceToRemove(QorNepFace* iFace) {
  try {
    _FacesToRemove.Append(iFace);
  } catch (const std::bad_alloc&) {
    SetDiag(QorNepDiag::NullObject);
  }
}

QorNepDiag QorTavRemoveFacesOperator::RunOperator() {
  if (GetDiag() != QorNepDiag::Success) return GetDiag();
  _FacesToRemove.RemoveDuplicates();
  _FacesToRemove.RemoveNulls();
  if (_FacesToRemove.Size() == 0) return SetDiag(QorNepDiag::InvalidCount);
  if (!_CurrentMesh) return QorNepDiag::NoMesh;

  // Every face is checked before the first one goes, so that a refusal
  // leaves the mesh as it was.
  std::unordered_set<const QorNepFace*> removed;
  removed.reserve(static_cast<std::size_t>(_FacesToRemove.Size()));
  for (int i = 1; i <= _FacesToRemove.Size(); ++i) {
    const QorNepFace* face = _FacesToRemove[i];
    if (face->GetMesh() != _CurrentMesh) return QorNepDiag::CellOfOtherMesh;
    removed.insert(face);
  }

  std::vector<int> tags;
  for (int i = 1; i <= _FacesToRemove.Size(); ++i) {
    QorNepFace* face = _FacesToRemove[i];
    if (_IsMinimisation) {
      const QorNepDiag diag = NeighbourTags(face, removed, tags);
      if (diag != QorNepDiag::Success) return SetDiag(diag);
      for (int tag : tags) AppendFaceTamponForMinimise(tag);
      AppendOldFaceForMinimise(-1);
      AppendNewFaceForMinimise(-1);
    }
    QorWekOutput::GetOut() << "Suppression de la face de tag " << face->GetTag() << " dans le mesh\n";
    if (SetDiag(RemoveFace(face)) != QorNepDiag::Success) return GetDiag();
  }
  return SetDiag(UpdateCurrentMesh());
}

QorTavRemoveFacesOperator* QorTavCreateRemoveFacesOperator(QorNepMesh* iMesh,
                                                           QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavRemoveFacesOperator>(iMesh, iTopoModifOperator);
}
