// The evaluation request, location and result.
#include "QorNepFace.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavEvalResult.h"

// Builds locations at face corners, compares lists of them, and copies curvature data in and out
// of a result. The constructor turns a vertex into grid coordinates at the given level, and
// returns without assigning a location when the vertex or level does not fit the face.
QorTavEvalLocation::QorTavEvalLocation(QorNepFace* iFace, QorNepVertex* iVertex, int iLevel) {
  if (!iFace || !iVertex) return;
  const int corner = iFace->GetVertexIndex(iVertex);
  if (corner < 1) return;
  if (iFace->IsQuad()) {
    // 30 is the largest shift that keeps 1 << iLevel within a 32-bit int.
    if (iLevel < 0 || iLevel > 30) return;
    const int n = 1 << iLevel;
    static const int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    *this = QorTavEvalLocation(iFace, iLevel, kCorners[corner - 1][0] * n, kCorners[corner - 1][1] * n, 0);
    return;
  }
  // A triangle's son quads exist from level 1 on.
  if (iFace->GetNbEdges() != 3 || corner > 3 || iLevel < 1 || iLevel > 31) return;
  // Son grids have half the face's resolution, hence the limit of 31 above. At level 3, h = 4 and
  // vertex 2 becomes (4, 0) in son 2.
  const int h = 1 << (iLevel - 1);
  static const int kSonCorners[3][2] = {{0, 0}, {1, 0}, {1, 1}};
  *this = QorTavEvalLocation(iFace, iLevel, kSonCorners[corner - 1][0] * h, kSonCorners[corner - 1][1] * h, corner);
}

// Order counts: elements are compared position by position, and two empty lists are equal.
bool QorListValQorTavEvalLocation::operator!=(const QorListValQorTavEvalLocation& iOther) const {
  if (this == &iOther) return false;
  if (Size() != iOther.Size()) return true;
  for (int i = 1; i <= Size(); ++i)
    if ((*this)[i] != iOther[i]) return true;
  return false;
}

void QorTavEvalResult::GetPrincipalCurvatures(QorMathDirection2D* const oDirections, double* const oValues) const {
  if (oDirections) {
    oDirections[0] = _PrincipalDirections[0];
    oDirections[1] = _PrincipalDirections[1];
  }
  if (oValues)
    for (int i = 0; i < 4; ++i) oValues[i] = _Curvatures[i];
}

// A null argument leaves the stored part unchanged; otherwise two directions or four values are
// read.
void QorTavEvalResult::SetPrincipalCurvatures(const QorMathDirection2D* const iDirections,
                                              const double* const iValues) {
  if (iDirections) {
    _PrincipalDirections[0] = iDirections[0];
    _PrincipalDirections[1] = iDirections[1];
  }
  if (iValues)
    for (int i = 0; i < 4; ++i) _Curvatures[i] = iValues[i];
}
