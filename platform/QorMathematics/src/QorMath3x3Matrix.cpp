/*
 * Holds a 3x3 matrix by rows, multiplies it with column vectors and finds the eigenvalues and
 * eigenvectors of a symmetric one. The eigenvalue search works on a local copy, so the matrix
 * itself never changes.
 */
#include "QorMath3x3Matrix.h"

#include <cmath>

QorMath3x3Matrix::QorMath3x3Matrix() : QorMath3x3Matrix(1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0) {}

QorMath3x3Matrix::QorMath3x3Matrix(double iA11, double iA12, double iA13, double iA21, double iA22, double iA23,
                                   double iA31, double iA32, double iA33)
    : _Coef{{iA11, iA12, iA13}, {iA21, iA22, iA23}, {iA31, iA32, iA33}} {}

void QorMath3x3Matrix::SetCoef(double iA11, double iA12, double iA13, double iA21, double iA22, double iA23,
                               double iA31, double iA32, double iA33) {
  *this = QorMath3x3Matrix(iA11, iA12, iA13, iA21, iA22, iA23, iA31, iA32, iA33);
}

void QorMath3x3Matrix::GetCoef(double& oA11, double& oA12, double& oA13, double& oA21, double& oA22, double& oA23,
                               double& oA31, double& oA32, double& oA33) const {
  oA11 = _Coef[0][0];
  oA12 = _Coef[0][1];
  oA13 = _Coef[0][2];
  oA21 = _Coef[1][0];
  oA22 = _Coef[1][1];
  oA23 = _Coef[1][2];
  oA31 = _Coef[2][0];
  oA32 = _Coef[2][1];
  oA33 = _Coef[2][2];
}

// Rows and columns count from 1, so (1, 1) reads _Coef[0][0]; an index outside 1..3 gives 0.0.
double QorMath3x3Matrix::GetCoef(int iRow, int iColumn) const {
  if (iRow < 1 || iRow > 3 || iColumn < 1 || iColumn > 3) return 0.0;
  return _Coef[iRow - 1][iColumn - 1];
}

QorMathVector QorMath3x3Matrix::operator*(const QorMathVector& iVector) const {
  const double* v = iVector.GetCoord();
  return QorMathVector(_Coef[0][0] * v[0] + _Coef[0][1] * v[1] + _Coef[0][2] * v[2],
                       _Coef[1][0] * v[0] + _Coef[1][1] * v[1] + _Coef[1][2] * v[2],
                       _Coef[2][0] * v[0] + _Coef[2][1] * v[1] + _Coef[2][2] * v[2]);
}

// Cyclic Jacobi method: each sweep zeroes the three off-diagonal pairs in turn until what remains
// is negligible. Eigenvalues come out in ascending order, each with its unit vector at the same
// index.
void QorMath3x3Matrix::EigenVectors(int& oNbEigenValues, double oEigenValues[3], unsigned char oOk[3],
                                    QorMathVector oEigenVectors[3], unsigned char& oFlag) const {
  // The outputs start as the failure answer, so every early return below leaves no eigenvalue and
  // zero flags.
  oNbEigenValues = 0;
  oFlag = 0;
  for (int i = 0; i < 3; ++i) {
    oEigenValues[i] = 0.0;
    oOk[i] = 0;
    oEigenVectors[i] = QorMathVector();
  }

  double largest = 0.0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // A NaN must be stopped here, since it would make the symmetry comparison below false and so
      // pass it.
      if (!std::isfinite(_Coef[r][c])) return;
      largest = std::fmax(largest, std::fabs(_Coef[r][c]));
    }
  // The symmetry limit is relative: with a largest coefficient of 1000, differences up to 1e-9
  // pass.
  for (int r = 0; r < 3; ++r)
    for (int c = r + 1; c < 3; ++c)
      if (std::fabs(_Coef[r][c] - _Coef[c][r]) > 1e-12 * largest) return;

  // a is driven to diagonal form by rotations J: a <- J^T a J, v <- v J; the
  // columns of v are the eigenvectors.
  double a[3][3], v[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
  // Averaging makes the copy exactly symmetric, as the rotations assume.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) a[r][c] = 0.5 * (_Coef[r][c] + _Coef[c][r]);

  // Rotations preserve this sum of squares, so it is computed once.
  double total = 0.0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) total += a[r][c] * a[r][c];

  int converged = 0;
  for (int sweep = 0; sweep < 64 && !converged; ++sweep) {
    double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    // The comparison includes equality so that a zero matrix, where both sides are 0, converges at
    // once.
    if (off <= 1e-32 * total) {
      converged = 1;
      break;
    }
    static const int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pair : kPairs) {
      int p = pair[0], q = pair[1];
      // Also avoids dividing by zero in theta.
      if (a[p][q] == 0.0) continue;
      // For diagonal 2, 2 and off-diagonal 1, theta is 0 and t is 1, giving diagonal 1 and 3. When
      // theta squared overflows, t takes its limit 1 / (2 theta).
      double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
      // The smaller root keeps the rotation angle at most pi/4, which is what
      // makes the sweeps converge.
      double t = std::isfinite(theta * theta)
                     ? (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0))
                     : 0.5 / theta;
      double c = 1.0 / std::sqrt(t * t + 1.0);
      double s = t * c;
      double apq = a[p][q];
      a[p][p] -= t * apq;
      a[q][q] += t * apq;
      // A later rotation of the sweep can refill this entry, hence the repeated sweeps.
      a[p][q] = a[q][p] = 0.0;
      for (int r = 0; r < 3; ++r) {
        if (r != p && r != q) {
          double arp = a[r][p], arq = a[r][q];
          a[r][p] = a[p][r] = c * arp - s * arq;
          a[r][q] = a[q][r] = s * arp + c * arq;
        }
        double vrp = v[r][p], vrq = v[r][q];
        v[r][p] = c * vrp - s * vrq;
        v[r][q] = s * vrp + c * vrq;
      }
    }
  }
  if (!converged) return;

  // Sorts column numbers only, keeping values and vectors paired: diagonal 3, 1, 2 gives order 1,
  // 2, 0.
  int order[3] = {0, 1, 2};
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (a[order[j]][order[j]] < a[order[i]][order[i]]) {
        int k = order[i];
        order[i] = order[j];
        order[j] = k;
      }

  for (int i = 0; i < 3; ++i) {
    int column = order[i];
    QorMathVector vector(v[0][column], v[1][column], v[2][column]);
    // Removes the rounding drift in length left by the accumulated rotations.
    vector.Normalize();
    // The sign is free; fixing it on the largest component makes it
    // reproducible.
    int dominant = 0;
    for (int k = 1; k < 3; ++k)
      if (std::fabs(vector.GetCoord()[k]) > std::fabs(vector.GetCoord()[dominant])) dominant = k;
    if (vector.GetCoord()[dominant] < 0.0) vector = -vector;
    oEigenValues[i] = a[column][column];
    oEigenVectors[i] = vector;
    oOk[i] = 1;
  }
  oNbEigenValues = 3;
  oFlag = 1;
}
