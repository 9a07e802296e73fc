#include "QorTavReverseMeshOrientationOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorTavAncestorFace.h"
#include "QorTavEdgeJournalItem.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavNGonFaceJournalItem.h"
#include "QorTavQuadFaceJournalItem.h"
#include "QorTavTriFaceJournalItem.h"
#include "QorWekOutput.h"
#include "framework/QorTavAttributeIds.h"
#include "framework/QorTavHangJournalItem.h"
#include "framework/QorTavOperatorFactory.h"

QORTAV_ATTRIBUTE_ID(QorTavFaceJournalItem)
QORTAV_ATTRIBUTE_ID(QorTavEdgeJournalItem)

namespace {

using QorTavInternal::HangJournalItem;

// The journal item of the face's kind: the one it carries, or a new empty
// one. Null when the face carries an item of another kind or memory runs
// short. Kinds go by the number of sides, so that a face never carries an
// item made for another shape.
template <class Item>
Item* FindOrMakeItem(QorNepFace* iFace, Item* (QorTavFaceJournalItem::*iCast)(), Item* (*iCreate)(Item*),
                     bool& oIsNew) {
  oIsNew = false;
  if (QorNepAttributes* found = iFace->GetAttribute(QorTavFaceJournalItemId, nullptr)) {
    QorTavFaceJournalItem* item = dynamic_cast<QorTavFaceJournalItem*>(found);
    return item ? (item->*iCast)() : nullptr;
  }
  oIsNew = true;
  return iCreate(nullptr);
}

// A triangle's daughters 2 and 3 exchange places when its loop runs
// backwards, hence the codes 1, 3, 2.
bool AddTriangleRecords(QorTavTriFaceJournalItem* iItem, unsigned int iTag) {
  return iItem->AddAncestorFaceTag(QorTavAncestorFace(iTag, 1), 1) &&
         iItem->AddAncestorFaceTag(QorTavAncestorFace(iTag, 3), 2) &&
         iItem->AddAncestorFaceTag(QorTavAncestorFace(iTag, 2), 3);
}

// The face's own tag as its ancestor.
QorNepDiag RecordFace(QorNepFace* iFace) {
  const unsigned int tag = iFace->GetTag();
  bool isNew = false;
  if (iFace->GetNbEdges() == 4) {
    QorTavQuadFaceJournalItem* item = FindOrMakeItem<QorTavQuadFaceJournalItem>(
        iFace, &QorTavFaceJournalItem::CastToQuadFaceJournalItem, &QorTavCreateQuadFaceJournalItem, isNew);
    if (!item) return QorNepDiag::NullObject;
    return HangJournalItem(iFace, item, isNew, item->AddAncestorFaceTag(QorTavAncestorFace(tag, 0)) != 0);
  }
  if (iFace->GetNbEdges() == 3) {
    QorTavTriFaceJournalItem* item = FindOrMakeItem<QorTavTriFaceJournalItem>(
        iFace, &QorTavFaceJournalItem::CastToTriFaceJournalItem, &QorTavCreateTriFaceJournalItem, isNew);
    if (!item) return QorNepDiag::NullObject;
    return HangJournalItem(iFace, item, isNew, AddTriangleRecords(item, tag));
  }
  // A larger face that already carries a triangle item (the kind some
  // operators give every face that is not a quadrangle) keeps it.
  if (QorNepAttributes* found = iFace->GetAttribute(QorTavFaceJournalItemId, nullptr)) {
    QorTavFaceJournalItem* item = dynamic_cast<QorTavFaceJournalItem*>(found);
    if (QorTavTriFaceJournalItem* triangle = item ? item->CastToTriFaceJournalItem() : nullptr)
      return HangJournalItem(iFace, triangle, false, AddTriangleRecords(triangle, tag));
  }
  QorTavNGonFaceJournalItem* item = FindOrMakeItem<QorTavNGonFaceJournalItem>(
      iFace, &QorTavFaceJournalItem::CastToNGonFaceJournalItem, &QorTavCreateNGonFaceJournalItem, isNew);
  if (!item) return QorNepDiag::NullObject;
  return HangJournalItem(iFace, item, isNew, item->AddAncestorFaceTag(QorTavAncestorFace(tag, 0)) != 0);
}

// A border edge records its own two vertices.
QorNepDiag RecordBorderEdge(QorNepEdge* iEdge) {
  unsigned int tag1 = 0, tag2 = 0;
  iEdge->GetVerticesTags(tag1, tag2);
  bool isNew = false;
  QorTavEdgeJournalItem* item = nullptr;
  if (QorNepAttributes* found = iEdge->GetAttribute(QorTavEdgeJournalItemId, nullptr)) {
    item = dynamic_cast<QorTavEdgeJournalItem*>(found);
  } else {
    item = QorTavCreateEdgeJournalItem(nullptr);
    isNew = true;
  }
  if (!item) return QorNepDiag::NullObject;
  return HangJournalItem(iEdge, item, isNew, item->AddAncestorEdge(tag1, tag2) != 0);
}

class QorTavReverseMeshOrientationOperatorImpl : public QorTavReverseMeshOrientationOperator {
public:
  QorTavReverseMeshOrientationOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavReverseMeshOrientationOperator(iMesh, iTopoModifOperator) {}
  ~QorTavReverseMeshOrientationOperatorImpl() override = default;

protected:
  QorNepDiag RunOperator() override {
    // The kernel's lists and the items' lists may grow through the standard
    // library; its allocation failure must not leave the library.
    try {
      return Reverse();
    } catch (...) {
      return QorNepDiag::NullObject;
    }
  }

private:
  QorNepDiag Reverse() {
    if (!_CurrentMesh) return QorNepDiag::NoMesh;
    if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;
    const QorNepDiag reversal = _CurrentMesh->ReverseOrientation(nullptr, nullptr);
    if (reversal != QorNepDiag::Success) {
      QorWekOutput::GetOut() << "@@@@ Erreur dans QorNepMeshProtected::ReverseOrientation(...), Diag = "
                             << ToString(reversal) << "\n";
      return reversal;
    }
    if (!_TopoModifOperator->MustFollowCells()) return GetDiag();

    const QorListPtrQorNepFace* faces = _CurrentMesh->GetFaces();
    if (!faces) return QorNepDiag::NullList;
    for (int i = 1; i <= faces->Size(); ++i) {
      QorNepFace* face = (*faces)[i];
      if (!face) return QorNepDiag::NullFace;
      _TopoModifOperator->SetForceTopoReconstruction(face);
      const QorNepDiag diag = RecordFace(face);
      if (diag != QorNepDiag::Success) return diag;
    }

    const QorListPtrQorNepEdge* edges = _CurrentMesh->GetEdges();
    if (!edges) return QorNepDiag::NullList;
    for (int i = 1; i <= edges->Size(); ++i) {
      QorNepEdge* edge = (*edges)[i];
      if (!edge) return QorNepDiag::NullEdge;
      if (edge->GetSecondFace()) continue;
      const QorNepDiag diag = RecordBorderEdge(edge);
      if (diag != QorNepDiag::Success) return diag;
    }
    return GetDiag();
  }
};

}  // namespace

QorTavReverseMeshOrientationOperator::QorTavReverseMeshOrientationOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}

QorTavReverseMeshOrientationOperator::QorTavReverseMeshOrientationOperator(
    const QorTavReverseMeshOrientationOperator& iOther)
    : QorTavSubdivisionMeshOperator(iOther) {}

QorTavReverseMeshOrientationOperator::~QorTavReverseMeshOrientationOperator() = default;

QorTavReverseMeshOrientationOperator* QorTavCreateReverseMeshOrientationOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavReverseMeshOrientationOperatorImpl>(iMesh, iTopoModifOperator);
}
