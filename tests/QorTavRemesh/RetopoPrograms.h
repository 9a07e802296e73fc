#ifndef RETOPOPROGRAMS_H
#define RETOPOPROGRAMS_H

// The integer programs of the sixteen fill patterns, written out for the
// tests from the table of programs, and their solutions by exhaustive
// search.

#include <vector>

namespace retopo {

struct Program {
  int _Number;   // 20, 30, ... 63
  int _NbSides;  // N
  int _NbDepths; // D: x_0 .. x_{D-1} are strip depths
  std::vector<double> _Objective;
  std::vector<std::vector<int>> _Rows;  // N rows of V coefficients
  std::vector<int> _CoreEdges;          // side i: rows_i . x = k_i - c_i
  std::vector<std::pair<int, int>> _Order;  // x_a <= x_b
  bool _FirstInnerZero;                 // pattern 42: x_D must be 0
  int NbUnknowns() const { return static_cast<int>(_Objective.size()); }
};

// In the order the fill tries them.
const std::vector<Program>& Programs();
// Those for N sides, in order.
std::vector<const Program*> ProgramsFor(int iNbSides);

// Every x >= 0 in integers that satisfies the program for the counts (in
// the pattern's own side order), found by exhaustive search; iLimit stops
// the search after that many (0: no limit).
std::vector<std::vector<int>> Solutions(const Program& iProgram, const std::vector<int>& iCounts, int iLimit = 0);

// The contour's counts as the pattern sees them in orientation k (0 .. 2N-1).
std::vector<int> Oriented(const std::vector<int>& iContourCounts, int k);

// Whether some pattern for N fits the contour counts in some orientation.
bool AnyPatternFits(const std::vector<int>& iContourCounts);

}  // namespace retopo

#endif
