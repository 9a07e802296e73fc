#ifndef QORTAVSIMPLEXROWS_H
#define QORTAVSIMPLEXROWS_H

#include "QorTavSimplexSolver.h"

#include <utility>
#include <vector>

// Appends a row to a program's rows; false when it could not be stored
// whole (exhausted memory), which the solvers then answer with Error.
template <class Row>
bool QorTavAppendRow(std::vector<QorTavSimplexSolver::Constraint>& ioRows, Row&& iRow) noexcept {
  const int count = iRow.GetCoeff().Size();
  try {
    ioRows.push_back(std::forward<Row>(iRow));
  } catch (...) {
    return false;
  }
  return ioRows.back().GetCoeff().Size() == count;
}

// Copies a program's rows; false when the copy is not whole.
inline bool QorTavCopyRows(std::vector<QorTavSimplexSolver::Constraint>& oRows,
                           const std::vector<QorTavSimplexSolver::Constraint>& iRows) noexcept {
  try {
    oRows = iRows;
  } catch (...) {
    oRows.clear();
    return false;
  }
  for (std::size_t i = 0; i < iRows.size(); ++i)
    if (oRows[i].GetCoeff().Size() != iRows[i].GetCoeff().Size()) return false;
  return true;
}

#endif
