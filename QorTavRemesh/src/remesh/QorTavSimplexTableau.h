#ifndef QORTAVSIMPLEXTABLEAU_H
#define QORTAVSIMPLEXTABLEAU_H

#include <cstddef>
#include <vector>

// The simplex tableau: rows 0 .. m + 1 of n + 1 values each, in one block.
// Column 0 holds the right-hand sides, columns 1 .. n the variables.
struct QorTavSimplexTableau {
  QorTavSimplexTableau(int iNbRows, int iNbColumns)
      : _NbColumns(iNbColumns),
        _Values(static_cast<std::size_t>(iNbRows) * static_cast<std::size_t>(iNbColumns), 0.0) {}
  double& At(int iRow, int iColumn) {
    return _Values[static_cast<std::size_t>(iRow) * static_cast<std::size_t>(_NbColumns) +
                   static_cast<std::size_t>(iColumn)];
  }

  int _NbColumns;
  std::vector<double> _Values;
};

#endif
