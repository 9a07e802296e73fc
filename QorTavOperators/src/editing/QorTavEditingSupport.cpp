/*
 * Shared checks and traces for the editing operators: the checks only report, leaving the reaction
 * to the caller, while the wrapped calls log a failure and still return it.
 */
#include "editing/QorTavEditingSupport.h"

#include "QorNepMesh.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekOutput.h"

#include <cmath>

namespace QorTavInternal {

void TraceFailure(const char* iPlace, QorNepDiag iDiag, int iLine) {
  nepout << "@@@@ Erreur dans " << iPlace << ", Diag = " << ToString(iDiag) << ", Line = " << iLine << "\n";
}

// A null iMesh gives CellOfOtherMesh, since the editor's own mesh is non-null by the time the two
// are compared.
QorNepDiag CheckEditorMesh(const QorTavMeshTopoModifOperator* iEditor, const QorNepMesh* iMesh) {
  if (!iEditor) return QorNepDiag::OperatorMissing;
  const QorNepMesh* edited = iEditor->GetMesh();
  if (!edited) return QorNepDiag::NoMesh;
  return edited == iMesh ? QorNepDiag::Success : QorNepDiag::CellOfOtherMesh;
}

QorNepDiag CreateFaceOrTrace(QorTavMeshTopoModifOperator* iEditor, QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace) {
  // Cleared first, so a missing editor cannot leave a stale face with the caller.
  oFace = nullptr;
  QorNepDiag diag = iEditor ? iEditor->CreateFace(iLoop, oFace) : QorNepDiag::OperatorMissing;
  if (diag == QorNepDiag::Success && !oFace) diag = QorNepDiag::NoFaceCreated;
  if (diag != QorNepDiag::Success)
    QorWekOutput::GetOut() << "@@@@ Erreur dans CreateFace(...), Diag = " << ToString(diag) << "\n";
  return diag;
}

QorNepDiag UpdateMeshOrTrace(QorNepMesh* iMesh) {
  std::ostream& out = QorWekOutput::GetOut();
  // \xE0 is the Latin-1 byte for the accented a; the space ends the escape, which would absorb a
  // following hex digit.
  out << "Mise \xE0 jour du mesh\n";
  const QorNepDiag diag = iMesh ? iMesh->Update() : QorNepDiag::NoMesh;
  if (diag != QorNepDiag::Success) out << "@@@@ Erreur dans QorNepMesh::Update(), Diag = " << ToString(diag) << "\n";
  return diag;
}

bool IsFinitePoint(const double* iXyz) {
  // The null test guards the reads after it; (0, NaN, 2) gives false.
  return iXyz && std::isfinite(iXyz[0]) && std::isfinite(iXyz[1]) && std::isfinite(iXyz[2]);
}

bool HasFiniteCoordinates(const QorNepVertex* iVertex) { return iVertex && IsFinitePoint(iVertex->GetCoordinates()); }

}  // namespace QorTavInternal
