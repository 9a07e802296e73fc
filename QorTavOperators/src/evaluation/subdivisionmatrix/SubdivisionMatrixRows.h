#ifndef SUBDIVISIONMATRIXROWS_H
#define SUBDIVISIONMATRIXROWS_H

// Arithmetic on rows of weights: every refined point is a linear combination
// of coarser points, so its row is the same combination of their rows.

#include <cstddef>
#include <initializer_list>

#include "QorNepCell.h"

namespace QorTavInternal {

struct RowTerm {
  double _Weight;
  const double* _Row;
};

// oRow = the sum of the terms' weighted rows, column by column, so that oRow
// may be one of the terms' rows (a point moved in place).
inline void CombineRows(double* oRow, int iLength, std::initializer_list<RowTerm> iTerms) {
  const RowTerm* terms = iTerms.begin();
  const std::size_t count = iTerms.size();
  for (int c = 0; c < iLength; ++c) {
    double sum = 0.0;
    for (std::size_t t = 0; t < count; ++t) sum += terms[t]._Weight * terms[t]._Row[c];
    oRow[c] = sum;
  }
}

// ioRow += iWeight * iRow.
inline void AddRow(double* ioRow, int iLength, double iWeight, const double* iRow) {
  for (int c = 0; c < iLength; ++c) ioRow[c] += iWeight * iRow[c];
}

inline void ScaleRow(double* ioRow, int iLength, double iWeight) {
  for (int c = 0; c < iLength; ++c) ioRow[c] *= iWeight;
}

inline void ZeroRow(double* oRow, int iLength) {
  for (int c = 0; c < iLength; ++c) oRow[c] = 0.0;
}

inline void CopyRow(double* oRow, int iLength, const double* iRow) {
  for (int c = 0; c < iLength; ++c) oRow[c] = iRow[c];
}

// Level-0 rows are unit rows: adding a control vertex is adding to its one
// column (its rank, the 1-based position in the private mesh).
inline void AddControlWeight(double* ioRow, const QorNepCell* iVertex, double iWeight) {
  ioRow[iVertex->GetCellRank(0) - 1] += iWeight;
}

// A weight or a sharpness fraction as it enters a blend: [0, 1], NaN as 0.
inline double ClampUnit(double iValue) {
  if (!(iValue > 0.0)) return 0.0;
  return iValue < 1.0 ? iValue : 1.0;
}

}  // namespace QorTavInternal

#endif
