/*
 * Applies an affine transformation to the vertices of a mesh, as a subdivision mesh operator. The
 * factory function at the end builds the concrete class, which keeps the address of the caller's
 * transformation. RunOperator unpacks that transformation into nine coefficients and a
 * translation, checks that the numbers and the resulting positions are finite, and only then hands
 * them to the kernel's transformation operator. The checks come first so that a rejected
 * transformation leaves the mesh as it was.
 */
#include "QorTavTransformSubdivOperator.h"

#include "QorMath3x3Matrix.h"
#include "QorMathTransformation.h"
#include "QorMathVector.h"
#include "QorNepGeoTransformationOperator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "editing/QorTavEditingSupport.h"
#include "framework/QorTavOperatorFactory.h"

#include <cmath>

namespace {

class QorTavTransformSubdivOperatorImpl : public QorTavTransformSubdivOperator {
public:
  QorTavTransformSubdivOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator,
                                    const QorMathTransformation* iTransformation)
      : QorTavTransformSubdivOperator(iMesh, iTopoModifOperator), _Transformation(iTransformation) {}

protected:
  QorNepDiag RunOperator() override;

private:
  // The caller's transformation, kept by address.
  const QorMathTransformation* _Transformation;
};

// True when M P + t is finite for every live vertex: a finite map can still
// overflow on far vertices, and the kernel would write infinities.
bool ImagesAreFinite(const QorNepMesh& iMesh, const double* iMatrix, const double* iVector) {
  const QorListPtrQorNepVertex* vertices = iMesh.GetVertices();
  // Kernel lists are indexed from 1 to Size() inclusive. A null list ends the loop at once and the
  // answer is true.
  for (int i = 1; vertices && i <= vertices->Size(); ++i) {
    const QorNepVertex* vertex = (*vertices)[i];
    if (!vertex) continue;
    const double* p = vertex->GetCoordinates();
    if (!p) continue;
    for (int row = 0; row < 3; ++row) {
      // The coefficients are read row by row: for row 1, entries 3, 4 and 5 multiply x, y and z,
      // and iVector[1] is added.
      const double image =
          iMatrix[3 * row] * p[0] + iMatrix[3 * row + 1] * p[1] + iMatrix[3 * row + 2] * p[2] + iVector[row];
      if (!std::isfinite(image)) return false;
    }
  }
  return true;
}

QorNepDiag QorTavTransformSubdivOperatorImpl::RunOperator() {
  if (GetDiag() != QorNepDiag::Success) return GetDiag();
  if (!_CurrentMesh) return QorNepDiag::NoMesh;
  // No transformation, or the identity, counts as success; the kernel operator is not run, so no
  // modification flag is set on the cells either.
  if (!_Transformation || _Transformation->IsIdentity()) return QorNepDiag::Success;

  QorMath3x3Matrix matrix;
  QorMathVector vector;
  _Transformation->GetMatrix(matrix);
  _Transformation->GetVector(vector);
  double coefficients[9];
  matrix.GetCoef(coefficients[0], coefficients[1], coefficients[2], coefficients[3], coefficients[4], coefficients[5],
                 coefficients[6], coefficients[7], coefficients[8]);
  const double translation[3] = {vector.X(), vector.Y(), vector.Z()};
  for (double coefficient : coefficients)
    if (!std::isfinite(coefficient)) return QorNepDiag::InvalidValue;
  if (!QorTavInternal::IsFinitePoint(translation)) return QorNepDiag::InvalidValue;
  // Finite inputs are not enough: a coefficient of 1e200 on a coordinate of 1e200 overflows to
  // infinity.
  if (!ImagesAreFinite(*_CurrentMesh, coefficients, translation)) return QorNepDiag::InvalidValue;

  QorNepGeoTransformationOperator transformation(_CurrentMesh, coefficients, translation);
  transformation.SetEnableModifFlagOnCells();
  // SetDiag records the kernel's result on this operator as well as returning it; the early
  // returns above hand back their code without recording it here.
  const QorNepDiag diag = SetDiag(transformation.Run());
  if (diag != QorNepDiag::Success) {
    QorTavInternal::TraceFailure("QorNepGeoTransformationOperator::Run", diag, 79);
    return diag;
  }
  return QorNepDiag::Success;
}

}  // namespace

QorTavTransformSubdivOperator::QorTavTransformSubdivOperator(QorNepMesh* iMesh,
                                                             QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}

QorTavTransformSubdivOperator::~QorTavTransformSubdivOperator() = default;

QorTavTransformSubdivOperator* QorTavCreateTransformSubdivOperator(QorNepMesh* iMesh,
                                                                   const QorMathTransformation& iTransformation,
                                                                   QorTavMeshTopoModifOperator* iTopoModifOperator) {
  // Only the address is passed on, so the caller's transformation must stay alive and in place
  // until the operator has run.
  return QorTavInternal::CreateOperator<QorTavTransformSubdivOperatorImpl>(iMesh, iTopoModifOperator, &iTransformation);
}
