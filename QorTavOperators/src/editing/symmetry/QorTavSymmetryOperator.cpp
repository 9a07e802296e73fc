// The symmetry operator: construction and factory, the setters, the run with
// its fallback to the reflection, the installation of the result, and the
// journal work shared by the stages. The side classification, the cut stages
// and the mirror stages live beside this file.
#include "editing/symmetry/QorTavSymmetryOperatorRv5.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavAncestorFace.h"
#include "QorTavEdgeJournalItem.h"
#include "QorTavFaceJournalItem.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTavReverseMeshOrientationOperator.h"
#include "QorTavTriFaceJournalItem.h"
#include "QorWekOutput.h"
#include "framework/QorTavAttributeIds.h"
#include "framework/QorTavHangJournalItem.h"
#include "framework/QorTavNoThrow.h"
#include "framework/QorTavOperatorFactory.h"

#include <cmath>
#include <memory>
#include <new>

QORTAV_ATTRIBUTE_ID(QorTavFaceJournalItem)
QORTAV_ATTRIBUTE_ID(QorTavEdgeJournalItem)

namespace {

const char kTraceVersionLevel[] = "Niveau de version courant QorTavSymmetryOperatorRv5 : ";

// Plane-edge weights are percentages of full sharpness.
const unsigned int kMaxPlaneEdgesWeight = 100;

bool IsFinite(const double* iXyz) {
  return std::isfinite(iXyz[0]) && std::isfinite(iXyz[1]) && std::isfinite(iXyz[2]);
}

}  // namespace

// ---------------------------------------------------------------------------
// Journal items shared by the stages

namespace QorTavSymmetryInternal {

QorTavFaceJournalItem* FaceItemOf(const QorNepFace* iFace) {
  return dynamic_cast<QorTavFaceJournalItem*>(iFace->GetAttribute(QorTavFaceJournalItemId, nullptr));
}

QorTavEdgeJournalItem* EdgeItemOf(const QorNepEdge* iEdge) {
  return dynamic_cast<QorTavEdgeJournalItem*>(iEdge->GetAttribute(QorTavEdgeJournalItemId, nullptr));
}

// The face's item of that kind (null when it carries another kind), or a
// new empty one (oIsNew; null when memory runs short).
template <class Item>
Item* FaceItemFor(QorNepFace* iFace, Item* (QorTavFaceJournalItem::*iCast)(), Item* (*iCreate)(Item*),
                  bool& oIsNew) {
  oIsNew = false;
  if (iFace->GetAttribute(QorTavFaceJournalItemId, nullptr)) {
    QorTavFaceJournalItem* item = FaceItemOf(iFace);
    return item ? (item->*iCast)() : nullptr;
  }
  oIsNew = true;
  return iCreate(nullptr);
}

QorTavEdgeJournalItem* EdgeItemFor(QorNepEdge* iEdge, bool& oIsNew) {
  oIsNew = false;
  if (iEdge->GetAttribute(QorTavEdgeJournalItemId, nullptr)) return EdgeItemOf(iEdge);
  oIsNew = true;
  return QorTavCreateEdgeJournalItem(nullptr);
}


QorNepDiag RecordFaceAncestor(QorNepFace* iFace, unsigned int iTag, QorGeometry* iParent, bool iPerDaughterCodes,
                              unsigned char iInherit) {
  bool isNew = false;
  bool stored = true;
  if (iFace->IsQuad()) {
    QorTavQuadFaceJournalItem* item = FaceItemFor<QorTavQuadFaceJournalItem>(
        iFace, &QorTavFaceJournalItem::CastToQuadFaceJournalItem, &QorTavCreateQuadFaceJournalItem, isNew);
    if (!item) return QorNepDiag::NullObject;
    if (iInherit) item->SetInheritNepProperties(1);
    stored = item->AddAncestorFaceTag(QorTavAncestorFace(iTag, 0)) != 0;
    if (stored && iParent) stored = item->AddParentObject(iParent) != 0;
    return QorTavInternal::HangJournalItem(iFace, item, isNew, stored);
  }
  QorTavTriFaceJournalItem* item = FaceItemFor<QorTavTriFaceJournalItem>(
      iFace, &QorTavFaceJournalItem::CastToTriFaceJournalItem, &QorTavCreateTriFaceJournalItem, isNew);
  if (!item) return QorNepDiag::NullObject;
  if (iInherit) item->SetInheritNepProperties(1);
  for (int k = 1; k <= 3 && stored; ++k) {
    stored = item->AddAncestorFaceTag(QorTavAncestorFace(iTag, iPerDaughterCodes ? k : 0), k) != 0;
    if (stored && iParent) stored = item->AddParentObject(iParent, k) != 0;
  }
  return QorTavInternal::HangJournalItem(iFace, item, isNew, stored);
}

}  // namespace QorTavSymmetryInternal

using namespace QorTavSymmetryInternal;

// ---------------------------------------------------------------------------
// Lifetime

QorTavSymmetryOperator::QorTavSymmetryOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}

QorTavSymmetryOperator::~QorTavSymmetryOperator() = default;

// The base holds no mesh until the result is installed: the operator's
// current mesh is its result, never the input.
QorTavSymmetryOperatorRv5::QorTavSymmetryOperatorRv5(QorNepMesh* iMesh,
                                                     QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavSymmetryOperator(nullptr, iTopoModifOperator),
      _TopoModif(nullptr),
      _Plane(),
      _SideToKeep(1),
      _Classification(0),
      _Mode(0),
      _PlaneCrossingMode(0),
      _ParentObject(nullptr),
      _WorkingMesh(nullptr),
      _InputMesh(iMesh),
      _FollowCells(0),
      _PlaneEdgesWeightSet(0),
      _PlaneEdgesWeightPositive(1),
      _PlaneEdgesWeight(0),
      _PlaneEdgesUpdateVertices(0),
      _Tolerance(0.001) {
  if (MakeWorkingCopy() != QorNepDiag::Success) {
    _Diag = QorNepDiag::NoMesh;
    return;
  }
  if (iTopoModifOperator) {
    iTopoModifOperator->AddRef();
    _TopoModif = iTopoModifOperator;
    _FollowCells = iTopoModifOperator->MustFollowCells();
  }
}

QorTavSymmetryOperatorRv5::~QorTavSymmetryOperatorRv5() {
  if (_WorkingMesh) _WorkingMesh->Release();
  _WorkingMesh = nullptr;
  if (_TopoModif) _TopoModif->Release();
  _TopoModif = nullptr;
}

QorNepDiag QorTavSymmetryOperatorRv5::MakeWorkingCopy() {
  if (_WorkingMesh) _WorkingMesh->Release();
  _WorkingMesh = nullptr;
  _WorkingMeshChecked = false;
  _PlaneEdges.RemoveAll();
  _PlaneEdgeSet.clear();
  _AncestorTags.clear();
  if (!_InputMesh) return QorNepDiag::NoMesh;
  // Also called from the constructor, which must not throw.
  const QorNepDiag diag = QorTavNoThrow([this]() {
    _WorkingMesh = QorNepCreateMesh(_InputMesh, 1);
    if (_WorkingMesh) _WorkingMesh->Update();
    return QorNepDiag::Success;
  });
  return (_WorkingMesh && diag == QorNepDiag::Success) ? QorNepDiag::Success : QorNepDiag::NoMesh;
}

QorTavSymmetryOperator* QorTavCreateSymmetryOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModif) {
  if (!iMesh) return nullptr;
  // A mesh-editing object made here holds no mesh: the result becomes its
  // mesh once the run installs it.
  QorTavMeshTopoModifOperator* topoModif = QorTavInternal::TakeTopoModif(iTopoModif, nullptr);
  if (!topoModif) return nullptr;
  QorTavSymmetryOperatorRv5* result = new (std::nothrow) QorTavSymmetryOperatorRv5(iMesh, topoModif);
  topoModif->Release();
  return result;
}

// ---------------------------------------------------------------------------
// Setters and queries

void QorTavSymmetryOperatorRv5::SetPlane(const QorMathPlane& iPlane, int iSideToKeep, int iMode) {
  _Plane = iPlane;
  _SideToKeep = iSideToKeep;
  _Mode = iMode;
}

void QorTavSymmetryOperatorRv5::SetParentObject(QorGeometry* iParent) { _ParentObject = iParent; }

void QorTavSymmetryOperatorRv5::SetPlaneCrossingMode(int iMode) {
  _PlaneCrossingMode = (iMode >= 1 && iMode <= 3) ? iMode : 0;
}

QorNepDiag QorTavSymmetryOperatorRv5::SetPlaneEdgesWeight(unsigned int iWeight, unsigned char iPositive,
                                                          unsigned char iUpdateVertices) {
  _PlaneEdgesWeightSet = 0;
  if (iWeight > kMaxPlaneEdgesWeight) return QorNepDiag::InvalidValue;
  _PlaneEdgesWeight = static_cast<int>(iWeight);
  _PlaneEdgesWeightPositive = iPositive;
  _PlaneEdgesUpdateVertices = iUpdateVertices;
  _PlaneEdgesWeightSet = 1;
  return QorNepDiag::Success;
}

QorNepDiag QorTavSymmetryOperatorRv5::GetClassification(int& oClassification) {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;
  if (!_HasAlreadyRun) {
    int a = 0, b = 0, c = 0;
    SetDiag(QorTavNoThrow([&]() { return ClassifySides(_SideToKeep, a, b, c); }));
  }
  oClassification = _Classification;
  return _Diag;
}

// ---------------------------------------------------------------------------
// Run

QorNepDiag QorTavSymmetryOperatorRv5::RunOperator() {
  QorWekOutput::GetOut() << kTraceVersionLevel << _VersionningLevel << "\n";
  if (_Diag != QorNepDiag::Success) return _Diag;
  // Refused before anything is built: a reflection of such input would not
  // be finite either, so there is nothing to fall back on.
  if (SetDiag(CheckInputs()) != QorNepDiag::Success) return _Diag;

  if (_FollowCells && SetDiag(QorTavNoThrow([this]() { return PrepareJournal(); })) != QorNepDiag::Success)
    return _Diag;
  if (SetDiag(QorTavNoThrow([this]() { return Symmetrize(); })) != QorNepDiag::Success) {
    if (_Mode == 2) return _Diag;
    // The failed attempt left the copy as far as it got: the reflection
    // starts again from a fresh copy of the input.
    if (SetDiag(MakeWorkingCopy()) != QorNepDiag::Success) return _Diag;
    if (_TopoModif) _FollowCells = _TopoModif->MustFollowCells();
    SetDiag(QorNepDiag::Success);
    _Mode = 2;
    if (_FollowCells && SetDiag(QorTavNoThrow([this]() { return PrepareJournal(); })) != QorNepDiag::Success)
      return _Diag;
    if (SetDiag(QorTavNoThrow([this]() { return Symmetrize(); })) != QorNepDiag::Success) return _Diag;
  }
  return SetDiag(QorTavNoThrow([this]() { return InstallResult(); }));
}

QorNepDiag QorTavSymmetryOperatorRv5::CheckInputs() const {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;
  if (!IsFinite(_Plane.GetOrigin().GetCoord()) || !IsFinite(_Plane.GetNormal().GetCoord()))
    return QorNepDiag::InvalidValue;
  const QorListPtrQorNepVertex* vertices = _WorkingMesh->GetVertices();
  if (!vertices) return QorNepDiag::NullList;
  for (int i = 1; i <= vertices->Size(); ++i) {
    const QorNepVertex* vertex = (*vertices)[i];
    if (vertex && !IsFinite(vertex->GetCoordinates())) return QorNepDiag::InvalidValue;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavSymmetryOperatorRv5::Symmetrize() {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;

  int a = 0, b = 0, c = 0;
  QorNepDiag diag = ClassifySides(_SideToKeep, a, b, c);
  if (diag != QorNepDiag::Success) return diag;
  bool nothingKept = false;
  if (a == -1) {
    _SideToKeep = _SideToKeep == 1 ? -1 : 1;
    diag = ClassifySides(_SideToKeep, a, b, c);
    if (diag != QorNepDiag::Success) return diag;
    if (a == -1) {
      a = b = 0;
      nothingKept = true;
    }
  }
  // With every face ranked for removal on both sides there is no half to
  // keep: the cut would skip the removal and leave the whole mesh squashed
  // onto the plane without a mirror. Nothing can be cut, so it reflects.
  if ((_Mode == 0 || _Mode == 1) && nothingKept) _Mode = 2;
  if (_Mode == 0 && a == 0 && b == 0 && (_PlaneCrossingMode == 0 || c == 0)) _Mode = 2;

  auto stage = [this](QorNepDiag iDiag) { return SetDiag(iDiag); };
  switch (_Mode) {
    case 0:
      if (a > 0 && stage(RemoveFarFaces()) != QorNepDiag::Success) return _Diag;
      if (_PlaneCrossingMode > 0 && stage(TreatCrossingFaces()) != QorNepDiag::Success) return _Diag;
      if (stage(SnapToPlane()) != QorNepDiag::Success) return _Diag;
      if (stage(DuplicateVertices()) != QorNepDiag::Success) return _Diag;
      if (stage(MirrorEdges()) != QorNepDiag::Success) return _Diag;
      if (stage(MirrorFaces()) != QorNepDiag::Success) return _Diag;
      break;
    case 1:
      if (a > 0 && stage(RemoveFarFaces()) != QorNepDiag::Success) return _Diag;
      if (stage(SnapToPlane()) != QorNepDiag::Success) return _Diag;
      break;
    case 2:
      if (stage(ReflectAll()) != QorNepDiag::Success) return _Diag;
      break;
    default:
      break;
  }

  if (_PlaneEdgesUpdateVertices == 1) {
    // The smoothing flag travels as the sign of the weight.
    const int weight =
        (_PlaneEdgesWeightPositive == 0 && _PlaneEdgesWeight > 0) ? -_PlaneEdgesWeight : _PlaneEdgesWeight;
    for (int i = 1; i <= _PlaneEdges.Size(); ++i) {
      QorNepEdge* edge = _PlaneEdges[i];
      if (!edge) return SetDiag(QorNepDiag::NullEdge);
      const QorNepDiag weighted = SetEdgeWeight(edge, weight, _PlaneEdgesUpdateVertices);
      if (weighted != QorNepDiag::Success) SetDiag(weighted);
    }
    if (_Diag != QorNepDiag::Success) return _Diag;
  }

  const QorNepDiag update = SetDiag(_WorkingMesh->Update());
  const QorNepDiag verification = SetDiag(_WorkingMesh->Verification());
  if (update != QorNepDiag::Success) return SetDiag(update);
  if (verification != QorNepDiag::Success) return verification;
  if (_Mode == 0 || _Mode == 1) return SetDiag(CheckWorkingMesh());
  return QorNepDiag::Success;
}

QorNepDiag QorTavSymmetryOperatorRv5::CheckWorkingMesh() {
  // A host that switched the checks off wants none here either.
  if (_TopoModif && !_TopoModif->GetEnableChecks()) return QorNepDiag::Success;
  QorTavMeshTopoModifOperator* checker = QorTavCreateMeshTopoModifOperator(_WorkingMesh);
  if (!checker) return QorNepDiag::NullObject;
  const QorNepDiag diag = checker->CheckCurrentMesh(0);
  checker->Release();
  _WorkingMeshChecked = diag == QorNepDiag::Success;
  return diag;
}

// ---------------------------------------------------------------------------
// Result

QorNepDiag QorTavSymmetryOperatorRv5::InstallResult() {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;
  if (!_TopoModif) return QorNepDiag::OperatorMissing;
  if (!_WorkingMesh->GetFaces()) return QorNepDiag::NullList;

  // The result is always a new mesh made from the working copy: a
  // mesh-editing object that already holds a mesh (often the input itself)
  // would otherwise hand that mesh back, and the run would then edit the
  // input and release a reference it never took.
  QorNepMesh* held = _TopoModif->GetMesh();
  if (held) _TopoModif->SetMesh(nullptr);
  QorNepMesh* current = _TopoModif->CreateCurrentMesh(_WorkingMesh, 1);
  if (!current || current == held || current == _InputMesh || current == _WorkingMesh) {
    _TopoModif->SetMesh(held);
    return QorNepDiag::NoMesh;
  }
  // The new mesh comes with one reference, which the operator keeps.
  SetCurrentMesh(current);
  // A symmetrisation or a cut has passed the mesh check on the working copy
  // already; the result is a copy of it, so the check that ends the run
  // needs to look only at what changes from here on.
  if (_WorkingMeshChecked) current->MarkChecked();

  if (_FollowCells) {
    const QorNepDiag moved = MoveJournalItems(current);
    if (moved != QorNepDiag::Success) return moved;
  }

  QorNepDiag diag = UpdateCurrentMesh();
  if (diag == QorNepDiag::Success && _Mode == 2) {
    // A reflection turns every face inside out; reversing the faces makes
    // the result face the way the input did.
    std::unique_ptr<QorTavReverseMeshOrientationOperator> reverse(
        QorTavCreateReverseMeshOrientationOperator(current, _TopoModif));
    if (reverse && reverse->Run() != QorNepDiag::Success) diag = reverse->GetDiag();
  }
  return diag;
}

QorNepDiag QorTavSymmetryOperatorRv5::MoveJournalItems(QorNepMesh* iTarget) {
  // Each item is hung on its target before the working cell lets it go, so
  // that it never runs out of holders.
  const QorNepDiag faces = ForEachCell(_WorkingMesh->GetFaces(), QorNepDiag::NullFace, [&](QorNepFace* iFace) {
    QorTavFaceJournalItem* item = FaceItemOf(iFace);
    if (!item) return QorNepDiag::Success;
    QorNepFace* target = iTarget->GetFaceFromTag(iFace->GetTag());
    if (!target) return QorNepDiag::NullFace;
    target->AddAttribute(item);
    iFace->ReleaseAttr(item);
    return QorNepDiag::Success;
  });
  if (faces != QorNepDiag::Success) return faces;
  return ForEachCell(_WorkingMesh->GetEdges(), QorNepDiag::NullEdge, [&](QorNepEdge* iEdge) {
    QorTavEdgeJournalItem* item = EdgeItemOf(iEdge);
    QorNepFace* first = iEdge->GetFirstFace();
    if (!item || !first) return QorNepDiag::Success;
    QorNepFace* targetFace = iTarget->GetFaceFromTag(first->GetTag());
    if (!targetFace) return QorNepDiag::NullFace;
    QorNepEdge* target = targetFace->GetEdge(iEdge->GetIndexInFace(first));
    if (!target) return QorNepDiag::NullEdge;
    target->AddAttribute(item);
    iEdge->ReleaseAttr(item);
    return QorNepDiag::Success;
  });
}

// ---------------------------------------------------------------------------
// Journal preparation and plane-edge weight

// Every cell names itself as ancestor, so that the copies made later (mirror
// faces and edges, rebuilt faces) inherit a record that points into the
// input.
QorNepDiag QorTavSymmetryOperatorRv5::PrepareJournal() {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;
  const QorNepDiag faces = ForEachCell(_WorkingMesh->GetFaces(), QorNepDiag::NullFace, [](QorNepFace* iFace) {
    return RecordFaceAncestor(iFace, iFace->GetTag(), nullptr, true, 0);
  });
  if (faces != QorNepDiag::Success) return faces;
  return ForEachCell(_WorkingMesh->GetEdges(), QorNepDiag::NullEdge, [](QorNepEdge* iEdge) {
    if (iEdge->GetSecondFace()) return QorNepDiag::Success;
    unsigned int tag1 = 0, tag2 = 0;
    iEdge->GetVerticesTags(tag1, tag2);
    bool isNew = false;
    QorTavEdgeJournalItem* item = EdgeItemFor(iEdge, isNew);
    if (!item) return QorNepDiag::NullObject;
    return QorTavInternal::HangJournalItem(iEdge, item, isNew, item->AddAncestorEdge(tag1, tag2) != 0);
  });
}

QorNepDiag QorTavSymmetryOperatorRv5::WeightPlaneEdge(QorNepEdge* iEdge) {
  if (!_WorkingMesh) return QorNepDiag::NoMesh;
  if (!iEdge) return QorNepDiag::NullEdge;
  iEdge->SetSharpness(static_cast<short>(_PlaneEdgesWeight & 0xFFFF));
  iEdge->SetSmoothing(_PlaneEdgesWeightPositive);
  // A shared plane edge is met once from each half: it is weighted once.
  if (_PlaneEdgeSet.insert(iEdge).second) _PlaneEdges.Append(iEdge);
  return QorNepDiag::Success;
}
