/*
 * An operator that edits nothing: its run step hands back the diagnostic it already holds. The
 * base class's Run still wraps that step, so a successful run goes on to check the mesh through
 * the mesh-editing object. The mesh may be null at creation and supplied or exchanged later.
 */
#include "QorTavNothingToDoOperator.h"

#include "QorNepMesh.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavOperatorFactory.h"

QorTavNothingToDoOperator::QorTavNothingToDoOperator(QorNepMesh* iMesh,
                                                     QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {
  // Multi-run lets Run be called again, for instance after the mesh was exchanged, instead of
  // answering AlreadyRun.
  SetMultiRunOperator(1);
}

QorTavNothingToDoOperator::QorTavNothingToDoOperator(const QorTavNothingToDoOperator& iOther)
    : QorTavSubdivisionMeshOperator(iOther) {}

QorTavNothingToDoOperator::~QorTavNothingToDoOperator() = default;

void QorTavNothingToDoOperator::SetFlagAsNotRun() { _HasAlreadyRun = 0; }

QorNepDiag QorTavNothingToDoOperator::SetOrReplaceNepMesh(QorNepMesh* iMesh, unsigned char iGiveToTopoModif) {
  if (iMesh != _CurrentMesh) {
    // Referencing the new mesh first keeps it alive if releasing the old one drops other
    // references to it.
    if (iMesh) iMesh->AddRef();
    if (_CurrentMesh) _CurrentMesh->Release();
    _CurrentMesh = iMesh;
  }
  if (iGiveToTopoModif && _TopoModifOperator) _TopoModifOperator->SetMesh(iMesh);
  return QorNepDiag::Success;
}

// Run does not stop a multi-run operator on an earlier failure, so returning _Diag is what makes
// that failure stand.
QorNepDiag QorTavNothingToDoOperator::RunOperator() { return _Diag; }

QorTavNothingToDoOperator* QorTavCreateNothingToDoOperator(QorNepMesh* iMesh,
                                                           QorTavMeshTopoModifOperator* iTopoModifOperator) {
  // Unlike the other factories, a null mesh is no refusal; but a given
  // mesh-editing object is only trusted together with a mesh.
  return QorTavInternal::CreateOperatorOnTopoModif<QorTavNothingToDoOperator>(
      iMesh, iMesh ? iTopoModifOperator : nullptr);
}
