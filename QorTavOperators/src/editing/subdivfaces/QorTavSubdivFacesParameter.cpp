#include "QorTavSubdivFacesParameter.h"

QorTavSubdivFacesParameter::QorTavSubdivFacesParameter(const QorListPtrQorNepFace& iFaces, double iRatio)
    : _RefCount(1), _Ratio(iRatio), _Complete(true) {
  CopyFaces(iFaces);
}

QorTavSubdivFacesParameter::QorTavSubdivFacesParameter(double iRatio) : _RefCount(1), _Ratio(iRatio), _Complete(true) {}

QorTavSubdivFacesParameter::QorTavSubdivFacesParameter(const QorTavSubdivFacesParameter& iOther)
    : _RefCount(1), _Ratio(iOther._Ratio), _Complete(iOther._Complete) {
  CopyFaces(iOther._Faces);
}

QorTavSubdivFacesParameter& QorTavSubdivFacesParameter::operator=(const QorTavSubdivFacesParameter& iOther) {
  if (this == &iOther) return *this;
  _Ratio = iOther._Ratio;
  _Complete = iOther._Complete;
  CopyFaces(iOther._Faces);
  return *this;
}

QorTavSubdivFacesParameter::~QorTavSubdivFacesParameter() = default;

// A constructor cannot report a failure: a list that cannot be copied leaves
// the parameter empty and marked, so that the run refuses it instead of
// working on part of the region.
void QorTavSubdivFacesParameter::CopyFaces(const QorListPtrQorNepFace& iFaces) {
  try {
    _Faces = iFaces;
  } catch (...) {
    _Faces.RemoveAll(1);
    _Complete = false;
  }
}

void QorTavSubdivFacesParameter::AddRef() { ++_RefCount; }

void QorTavSubdivFacesParameter::Release() {
  // The count falls from 1 to 0 exactly once.
  if (_RefCount == 0) return;
  if (--_RefCount == 0) delete this;
}
