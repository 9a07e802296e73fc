#ifndef QORMATHTRANSFORMATION_H
#define QORMATHTRANSFORMATION_H

#include "QorMath3x3Matrix.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorMathematicsExport.h"

// An affine map P -> M P + t: the matrix first, then the translation.
// Default: the identity.
class QORMATHEMATICS_API QorMathTransformation {
public:
  QorMathTransformation();
  QorMathTransformation(const QorMath3x3Matrix& iMatrix, const QorMathVector& iTranslation);

  void SetMatrix(const QorMath3x3Matrix& iMatrix) { _Matrix = iMatrix; }
  void SetVector(const QorMathVector& iTranslation) { _Vector = iTranslation; }

  // The linear part M.
  void GetMatrix(QorMath3x3Matrix& oMatrix) const { oMatrix = _Matrix; }
  const QorMath3x3Matrix& GetMatrix() const { return _Matrix; }
  // The translation t.
  void GetVector(QorMathVector& oTranslation) const { oTranslation = _Vector; }
  const QorMathVector& GetVector() const { return _Vector; }

  // 1 when M is exactly the identity and t exactly zero.
  int IsIdentity() const;

  // M P + t.
  QorMathPoint Apply(const QorMathPoint& iPoint) const;
  // M v: vectors are not translated.
  QorMathVector Apply(const QorMathVector& iVector) const;

private:
  QorMath3x3Matrix _Matrix;
  QorMathVector _Vector;
};

#endif
