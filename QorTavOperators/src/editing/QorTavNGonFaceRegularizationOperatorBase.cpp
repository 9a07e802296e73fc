/*
 * Shared state for regularizing one face: the face, the operator that edits the mesh, the list of
 * new faces, a deletion flag and a diagnostic. Each instance holds one counted reference on the
 * operator, while the face is a plain pointer. Constructors cannot return a status, so failures
 * stay in _Diag.
 */
#include "QorTavNGonFaceRegularizationOperatorBase.h"

#include "QorTavMeshTopoModifOperator.h"
#include "framework/QorTavListCopy.h"

QorTavNGonFaceRegularizationOperatorBase::QorTavNGonFaceRegularizationOperatorBase(
    QorNepFace* iFace, QorTavMeshTopoModifOperator* iTopoModifOperator)
    : _Diag(QorNepDiag::Success), _Face(iFace), _TopoModifOperator(iTopoModifOperator), _InputFaceDeleted(0) {
  if (_TopoModifOperator)
    _TopoModifOperator->AddRef();
  else
    _Diag = QorNepDiag::OperatorMissing;
}

QorTavNGonFaceRegularizationOperatorBase::QorTavNGonFaceRegularizationOperatorBase(
    const QorTavNGonFaceRegularizationOperatorBase& iOther)
    : _Diag(iOther._Diag),
      _Face(iOther._Face),
      _TopoModifOperator(iOther._TopoModifOperator),
      _InputFaceDeleted(iOther._InputFaceDeleted) {
  // The copy takes its own reference, which its destructor gives back; a null operator needs none,
  // and the copied _Diag carries over.
  if (_TopoModifOperator) _TopoModifOperator->AddRef();
  if (!QorTavInternal::CopyList(iOther._NewFaces, _NewFaces)) _Diag = QorNepDiag::NullObject;
}

QorTavNGonFaceRegularizationOperatorBase& QorTavNGonFaceRegularizationOperatorBase::operator=(
    const QorTavNGonFaceRegularizationOperatorBase& iOther) {
  if (this == &iOther) return *this;
  // The new reference is taken before the old one is given back: both sides
  // may hold the same object, whose last reference this one could be.
  if (iOther._TopoModifOperator) iOther._TopoModifOperator->AddRef();
  if (_TopoModifOperator) _TopoModifOperator->Release();
  _TopoModifOperator = iOther._TopoModifOperator;
  _Diag = iOther._Diag;
  _Face = iOther._Face;
  _InputFaceDeleted = iOther._InputFaceDeleted;
  // Runs after _Diag is assigned, so that a failed list copy overrides the source's diagnostic;
  // the other members have already been replaced by then.
  if (!QorTavInternal::CopyList(iOther._NewFaces, _NewFaces)) _Diag = QorNepDiag::NullObject;
  return *this;
}

QorTavNGonFaceRegularizationOperatorBase::~QorTavNGonFaceRegularizationOperatorBase() {
  _Face = nullptr;
  if (_TopoModifOperator) _TopoModifOperator->Release();
  _TopoModifOperator = nullptr;
}
