#include "editing/QorTavEditingSupport.h"

#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"

#include <cmath>

namespace QorTavInternal {

void TraceFailure(const char* iPlace, QorNepDiag iDiag, int iLine) {
  nepout << "@@@@ Erreur dans " << iPlace << ", Diag = " << ToString(iDiag) << ", Line = " << iLine << "\n";
}

QorNepDiag CheckEditorMesh(const QorTavMeshTopoModifOperator* iEditor, const QorNepMesh* iMesh) {
  if (!iEditor) return QorNepDiag::OperatorMissing;
  const QorNepMesh* edited = iEditor->GetMesh();
  if (!edited) return QorNepDiag::NoMesh;
  return edited == iMesh ? QorNepDiag::Success : QorNepDiag::CellOfOtherMesh;
}

bool IsFinitePoint(const double* iXyz) {
  return iXyz && std::isfinite(iXyz[0]) && std::isfinite(iXyz[1]) && std::isfinite(iXyz[2]);
}

bool HasFiniteCoordinates(const QorNepVertex* iVertex) { return iVertex && IsFinitePoint(iVertex->GetCoordinates()); }

}  // namespace QorTavInternal
