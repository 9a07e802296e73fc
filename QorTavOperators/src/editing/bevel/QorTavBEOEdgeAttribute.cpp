/*
 * Stores the two side edges that replace a bevelled edge, with their subset numbers, and registers
 * the identifiers under which the bevel hangs its edge and face records.
 */
#include "QorTavBEOAttributes.h"

#include "../../framework/QorTavAttributeIds.h"

QORTAV_ATTRIBUTE_ID(QorTavBEOEdgeAttribute)
// The bevel reserves an identifier for faces as well; it hangs nothing under
// it.
QORTAV_ATTRIBUTE_ID(QorTavBEOFaceAttribute)

const QorNepAttributesId* QorTavBEOEdgeAttributeIdentifier() { return QorTavBEOEdgeAttributeId; }

QorTavBEOEdgeAttribute::QorTavBEOEdgeAttribute()
    : QorNepAttributes(QorTavBEOEdgeAttributeId, nullptr),
      _FirstEdge(nullptr),
      _SecondEdge(nullptr),
      _FirstSubset(0),
      _SecondSubset(0) {}

QorTavBEOEdgeAttribute::~QorTavBEOEdgeAttribute() {
  // The edges are only referenced: the record forgets them and deletes nothing.
  _FirstEdge = nullptr;
  _SecondEdge = nullptr;
}

void QorTavBEOEdgeAttribute::AddNewSideEdge(QorNepEdge* iEdge, int iSubset) {
  // Adding A, B and C with subsets 1, 2 and 3 leaves A with 1 and C with 3.
  if (!_FirstEdge) {
    _FirstEdge = iEdge;
    _FirstSubset = iSubset;
  } else {
    _SecondEdge = iEdge;
    _SecondSubset = iSubset;
  }
}

void QorTavBEOEdgeAttribute::GetNewSideEdges(QorNepEdge*& oFirst, QorNepEdge*& oSecond, int* oFirstSubset,
                                             int* oSecondSubset) const {
  oFirst = _FirstEdge;
  oSecond = _SecondEdge;
  if (oFirstSubset) *oFirstSubset = _FirstSubset;
  if (oSecondSubset) *oSecondSubset = _SecondSubset;
}

bool QorTavBEOEdgeAttribute::ReplaceNewSideEdge(QorNepEdge* iOld, QorNepEdge* iNew) {
  // When both slots hold iOld, one call changes the first only; a second call is needed for the
  // other.
  if (_FirstEdge == iOld) {
    _FirstEdge = iNew;
    return true;
  }
  if (_SecondEdge == iOld) {
    _SecondEdge = iNew;
    return true;
  }
  return false;
}
