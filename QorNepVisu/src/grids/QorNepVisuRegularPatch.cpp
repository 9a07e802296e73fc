// The sag measure of a regular four-sided face from its 4 x 4 control
// points, as a bicubic B-spline patch.
#include "QorNepVisuRegularPatch.h"

#include <algorithm>
#include <cmath>

namespace {

// Within a cell of the level tried, the distance between a piecewise linear
// interpolant and a locally quadratic surface can exceed its largest value
// at the cell's corners, edge middles and centre by a third (as SagError).
constexpr double kInteriorSagFactor = 4.0 / 3.0;

// Rounding of the two computations of the measure differs by a few units in
// the last place of the coordinates, times the few levels they go through:
// a millionfold of that is still far below any tolerance worth asking for.
constexpr double kRelativeUncertainty = 1e-10;

}  // namespace

void QorNepVisuRegularPatch::SetNet(const double* iNet) {
  double largest = 0.0;
  for (int i = 0; i < 48; ++i) {
    _Net[i] = iNet[i];
    largest = std::max(largest, std::fabs(iNet[i]));
  }
  _Uncertainty = kRelativeUncertainty * (1.0 + largest);
}

const double* QorNepVisuRegularPatch::LevelRows(int iLevel) {
  if (iLevel < 0 || iLevel >= kLevels) return nullptr;
  QorNepVisuArray<double>& rows = _LevelRows[iLevel];
  if (rows.Data()) return rows.Data();
  // The cubic B-spline halved iLevel times: positions -1 .. 2^l + 1 of level
  // l, each a row of 4 coefficients over the control points -1 .. 2.
  const int n = 1 << iLevel;
  QorNepVisuArray<double> first, second;
  if (!first.Reserve(4LL * (n + 3)) || !second.Reserve(4LL * (n + 3)) || !rows.Reserve(4LL * (n + 1))) return nullptr;
  double* current = first.Data();
  double* next = second.Data();
  for (int p = 0; p < 4; ++p)
    for (int c = 0; c < 4; ++c) current[4 * p + c] = p == c ? 1.0 : 0.0;
  for (int l = 0; l < iLevel; ++l) {
    const int m = 1 << l;  // intervals at level l; position q at row q + 1
    auto at = [current](int iQ) { return current + 4 * (iQ + 1); };
    for (int q = -1; q <= 2 * m + 1; ++q) {
      double* out = next + 4 * (q + 1);
      if (q & 1) {
        // New: between positions i and i + 1 of level l.
        const int i = (q - 1) / 2;
        const double *a = at(i), *b = at(i + 1);
        for (int c = 0; c < 4; ++c) out[c] = 0.5 * (a[c] + b[c]);
      } else {
        // Position i of level l moved.
        const int i = q / 2;
        const double *a = at(i - 1), *b = at(i), *d = at(i + 1);
        for (int c = 0; c < 4; ++c) out[c] = 0.125 * (a[c] + d[c]) + 0.75 * b[c];
      }
    }
    std::swap(current, next);
  }
  // Weight c of position p at c * (n + 1) + p, so that rows combine along
  // the positions in plain loops.
  for (int p = 0; p <= n; ++p)
    for (int c = 0; c < 4; ++c) rows[c * (n + 1) + p] = current[4 * (p + 1) + c];
  return rows.Data();
}

const double* QorNepVisuRegularPatch::LimitRows(int iLevel) {
  if (iLevel < 0 || iLevel >= kLevels) return nullptr;
  QorNepVisuArray<double>& rows = _LimitRows[iLevel];
  if (rows.Data()) return rows.Data();
  const int n = 1 << iLevel;
  if (!rows.Reserve(4LL * (n + 1))) return nullptr;
  double* w = rows.Data();
  const int count = n + 1;
  for (int k = 0; k <= n; ++k) {
    const double x = static_cast<double>(k) / n, y = 1.0 - x;
    w[k] = y * y * y / 6.0;
    w[count + k] = (3.0 * x * x * x - 6.0 * x * x + 4.0) / 6.0;
    w[2 * count + k] = (-3.0 * x * x * x + 3.0 * x * x + 3.0 * x + 1.0) / 6.0;
    w[3 * count + k] = x * x * x / 6.0;
  }
  return rows.Data();
}

void QorNepVisuRegularPatch::CombineAcrossV(const double* iWeights, int iCount, int iV, double* oColumns) const {
  const double w[4] = {iWeights[iV], iWeights[iCount + iV], iWeights[2 * iCount + iV], iWeights[3 * iCount + iV]};
  for (int a = 0; a < 4; ++a)
    for (int c = 0; c < 3; ++c) {
      double sum = 0.0;
      for (int b = 0; b < 4; ++b) sum += w[b] * _Net[3 * (4 * b + a) + c];
      oColumns[3 * a + c] = sum;
    }
}

namespace {

// A row of a grid whose points along u combine the 4 columns with the
// weights iWeights (weight c of point u at c * iCount + u), coordinates
// apart: x, y and z of point u at oRow[u], oRow[iCount + u], oRow[2 iCount +
// u].
void CombineAlongU(const double* iColumns, const double* __restrict iWeights, int iCount, double* __restrict oRow) {
  const double* w0 = iWeights;
  const double* w1 = iWeights + iCount;
  const double* w2 = iWeights + 2 * iCount;
  const double* w3 = iWeights + 3 * iCount;
  for (int c = 0; c < 3; ++c) {
    const double c0 = iColumns[c], c1 = iColumns[3 + c], c2 = iColumns[6 + c], c3 = iColumns[9 + c];
    double* __restrict out = oRow + c * iCount;
    for (int u = 0; u < iCount; ++u) out[u] = w0[u] * c0 + w1[u] * c1 + w2[u] * c2 + w3[u] * c3;
  }
}

}  // namespace

// The measure of SagError over the samples one level finer, (c, r) at
// parameters (c h, r h), h = 2^-(L+1), on the patch S:
//  - the drawn points against S at the even samples;
//  - along rows, at odd c, even r: 0.5 (S(c-1, r) + S(c+1, r)) - S(c, r);
//  - along columns, at even c, odd r, likewise;
//  - across cells, at odd c and r: 0.5 (S(c+1, r-1) + S(c-1, r+1)) - S(c, r).
// S is one bicubic polynomial over the face: along a row it is a cubic in
// u, so the row differences are exactly (h^2 / 2) S_uu, affine in u, whose
// length is largest at the first or the last odd sample of the row; the
// same holds along columns. So only the even and the odd-odd samples are
// evaluated, and each row and column is measured at its two ends.
bool QorNepVisuRegularPatch::SagMeasure(int iLevel, bool iLimitPositions, double iStop, double& oMeasure) {
  const int fine = iLevel + 1;
  const double* level = LevelRows(iLevel);
  const double* limit = LimitRows(fine);
  if (!level || !limit) return false;
  const int n = 1 << iLevel, count = n + 1, side = (1 << fine) + 1;
  // The limit weights at the even samples (parameters a / n) and at the odd
  // ones ((a + 1/2) / n), weight c of position p at c * count + p.
  if (!_EvenWeights.Reserve(4LL * count) || !_OddWeights.Reserve(4LL * n) || !_Even.Reserve(6LL * count) ||
      !_Odd.Reserve(3LL * n) || (!iLimitPositions && !_Drawn.Reserve(3LL * count)))
    return false;
  for (int c = 0; c < 4; ++c)
    for (int p = 0; p < count; ++p) {
      _EvenWeights[c * count + p] = limit[c * side + 2 * p];
      if (p < n) _OddWeights[c * n + p] = limit[c * side + 2 * p + 1];
    }
  const double h = 1.0 / (1 << fine), half = 0.5 * h * h;
  // Second derivatives of the cubic B-spline's four weights at x.
  auto curvature = [](double iX, double* oW) {
    oW[0] = 1.0 - iX;
    oW[1] = 3.0 * iX - 2.0;
    oW[2] = 1.0 - 3.0 * iX;
    oW[3] = iX;
  };
  double first[4], last[4];
  curvature(h, first);
  curvature(1.0 - h, last);
  auto length2 = [](const double* iWeights, const double* iColumns, double iScale) {
    double sum = 0.0;
    for (int c = 0; c < 3; ++c) {
      const double v = iScale * (iWeights[0] * iColumns[c] + iWeights[1] * iColumns[3 + c] +
                                 iWeights[2] * iColumns[6 + c] + iWeights[3] * iColumns[9 + c]);
      sum += v * v;
    }
    return sum;
  };

  double vertices2 = 0.0, chords2 = 0.0;
  // Columns: S_vv at the two ends of each even column, from the points the
  // column combines across v.
  for (int a = 0; a < count; ++a) {
    double rows[12];
    for (int b = 0; b < 4; ++b)
      for (int c = 0; c < 3; ++c) {
        double sum = 0.0;
        for (int k = 0; k < 4; ++k) sum += _EvenWeights[k * count + a] * _Net[3 * (4 * b + k) + c];
        rows[3 * b + c] = sum;
      }
    chords2 = std::max({chords2, length2(first, rows, half), length2(last, rows, half)});
  }
  double columns[12];
  double* previous = _Even.Data();  // even samples of row b - 1 then b, x, y, z apart
  double* current = previous + 3 * count;
  const double* odd = _Odd.Data();
  for (int b = 0; b <= n; ++b) {
    CombineAcrossV(_EvenWeights.Data(), count, b, columns);
    // Along the even row: S_uu at its two ends.
    chords2 = std::max({chords2, length2(first, columns, half), length2(last, columns, half)});
    CombineAlongU(columns, _EvenWeights.Data(), count, current);
    const double *x = current, *y = current + count, *z = current + 2 * count;
    if (!iLimitPositions) {
      CombineAcrossV(level, count, b, columns);
      CombineAlongU(columns, level, count, _Drawn.Data());
      const double *dx = _Drawn.Data(), *dy = dx + count, *dz = dy + count;
      for (int a = 0; a < count; ++a) {
        const double ex = dx[a] - x[a], ey = dy[a] - y[a], ez = dz[a] - z[a];
        vertices2 = std::max(vertices2, ex * ex + ey * ey + ez * ez);
      }
    }
    if (b > 0) {
      // Across the cells of rows b - 1 and b: the odd samples between them.
      CombineAcrossV(_OddWeights.Data(), n, b - 1, columns);
      CombineAlongU(columns, _OddWeights.Data(), n, _Odd.Data());
      const double *bx = previous, *by = previous + count, *bz = previous + 2 * count;
      const double *ox = odd, *oy = odd + n, *oz = odd + 2 * n;
      for (int a = 0; a < n; ++a) {
        const double ex = 0.5 * (bx[a + 1] + x[a]) - ox[a];
        const double ey = 0.5 * (by[a + 1] + y[a]) - oy[a];
        const double ez = 0.5 * (bz[a + 1] + z[a]) - oz[a];
        chords2 = std::max(chords2, ex * ex + ey * ey + ez * ez);
      }
    }
    const double measure = std::sqrt(vertices2) + kInteriorSagFactor * std::sqrt(chords2);
    if (measure > iStop) {
      oMeasure = measure;
      return true;
    }
    std::swap(previous, current);
  }
  oMeasure = std::sqrt(vertices2) + kInteriorSagFactor * std::sqrt(chords2);
  return true;
}
