#ifndef QORMATH3X3MATRIX_H
#define QORMATH3X3MATRIX_H

#include "QorMathVector.h"
#include "QorMathematicsExport.h"

// A 3 x 3 matrix of doubles. Coefficients go in and come out row by row:
// a11 a12 a13, a21 a22 a23, a31 a32 a33. Default: the identity.
class QORMATHEMATICS_API QorMath3x3Matrix {
public:
  QorMath3x3Matrix();
  QorMath3x3Matrix(double iA11, double iA12, double iA13, double iA21, double iA22, double iA23, double iA31,
                   double iA32, double iA33);

  void SetCoef(double iA11, double iA12, double iA13, double iA21, double iA22, double iA23, double iA31,
               double iA32, double iA33);
  void GetCoef(double& oA11, double& oA12, double& oA13, double& oA21, double& oA22, double& oA23, double& oA31,
               double& oA32, double& oA33) const;
  // The coefficient of 1-based row and column; 0 outside 1..3.
  double GetCoef(int iRow, int iColumn) const;

  // M v.
  QorMathVector operator*(const QorMathVector& iVector) const;

  // Eigen-decomposition of a SYMMETRIC matrix (by Jacobi rotations).
  // On success: oNbEigenValues = 3; oEigenValues in increasing order;
  // oEigenVectors[i] the unit eigenvector of oEigenValues[i], the three
  // forming an orthonormal basis, each with its largest component (the first
  // of equal ones) positive; oOk[i] = 1 for every valid eigenvector, also
  // when its eigenvalue is 0; oFlag = 1.
  // On failure (a coefficient not finite, the matrix not symmetric within
  // 1e-12 of its largest coefficient, or no convergence): oNbEigenValues = 0,
  // every value 0, every vector zero, every oOk 0, oFlag = 0.
  void EigenVectors(int& oNbEigenValues, double oEigenValues[3], unsigned char oOk[3],
                    QorMathVector oEigenVectors[3], unsigned char& oFlag) const;

private:
  double _Coef[3][3];  // [row][column]
};

#endif
