#include "QorTavFillEdgesParameter.h"

QorTavFillEdgesParameter::QorTavFillEdgesParameter(const QorListPtrQorNepEdge& iEdges)
    : _RefCount(1), _Symmetry(0), _ResultWithSymmetry(0), _Complete(true) {
  CopyEdges(iEdges);
}

QorTavFillEdgesParameter::QorTavFillEdgesParameter(const QorTavFillEdgesParameter& iOther)
    : _RefCount(1),
      _Symmetry(iOther._Symmetry),
      _ResultWithSymmetry(iOther._ResultWithSymmetry),
      _Complete(iOther._Complete) {
  CopyEdges(iOther._Edges);
}

QorTavFillEdgesParameter& QorTavFillEdgesParameter::operator=(const QorTavFillEdgesParameter& iOther) {
  if (this == &iOther) return *this;
  _Symmetry = iOther._Symmetry;
  _ResultWithSymmetry = iOther._ResultWithSymmetry;
  _Complete = iOther._Complete;
  CopyEdges(iOther._Edges);
  return *this;
}

QorTavFillEdgesParameter::~QorTavFillEdgesParameter() { _Edges.RemoveAll(1); }

// A constructor cannot report a failure: a list that cannot be copied leaves
// the parameter empty and marked, so that the run refuses it instead of
// filling part of the gap.
void QorTavFillEdgesParameter::CopyEdges(const QorListPtrQorNepEdge& iEdges) {
  try {
    _Edges = iEdges;
  } catch (...) {
    _Edges.RemoveAll(1);
    _Complete = false;
  }
}

void QorTavFillEdgesParameter::AddRef() { ++_RefCount; }

void QorTavFillEdgesParameter::Release() {
  // The count falls from 1 to 0 exactly once.
  if (_RefCount == 0) return;
  if (--_RefCount == 0) delete this;
}
