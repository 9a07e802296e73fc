/*
 * Matches the edge counts along a patch's sides to a fixed table of patterns, each a small system
 * of linear equations in non-negative integers. AnyPatternFits turns and mirrors the counts
 * through Oriented, takes the patterns with that number of sides from ProgramsFor and asks
 * Solutions for a first answer to each. Solutions takes the core edges off the counts and searches
 * for unknowns that use up the rest exactly. The table is the one shared state and is constant
 * once built.
 */
#include "RetopoPrograms.h"

#include <algorithm>
#include <functional>

namespace retopo {

const std::vector<Program>& Programs() {
  // Each entry has one matrix row and one core edge count per side, and one column per unknown. In
  // the four-sided entries with order pairs, the paired columns are equal, so just their sum
  // matters to the rows.
  static const std::vector<Program> kPrograms = {
      {20, 2, 2, {1, 1, 0, 0}, {{0, 2, 2, 1}, {2, 0, 0, 1}}, {3, 1}, {}, false},
      {30, 3, 3, {1, 1, 1}, {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}, {2, 1, 1}, {}, false},
      {31, 3, 3, {1, 1, 1, 0}, {{0, 1, 1, 2}, {1, 0, 1, 0}, {1, 1, 0, 0}}, {4, 1, 1}, {{0, 2}}, false},
      {40, 4, 2, {1, 1}, {{0, 1}, {1, 0}, {0, 1}, {1, 0}}, {1, 1, 1, 1}, {}, false},
      {41, 4, 4, {1, 1, 0, 0, 0}, {{0, 1, 0, 1, 1}, {1, 0, 1, 0, 1}, {0, 1, 0, 1, 0}, {1, 0, 1, 0, 0}}, {2, 2, 1, 1},
       {{0, 2}, {1, 3}}, false},
      {42, 4, 4, {1, 1, 0, 0, 0, 0},
       {{0, 1, 0, 1, 1, 1}, {1, 0, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 0}, {1, 0, 1, 0, 0, 1}}, {3, 1, 1, 1},
       {{0, 2}, {1, 3}}, true},
      {43, 4, 4, {1, 1, 0, 0, 0}, {{0, 1, 0, 1, 2}, {1, 0, 1, 0, 0}, {0, 1, 0, 1, 0}, {1, 0, 1, 0, 0}}, {3, 1, 1, 1},
       {{0, 2}, {1, 3}}, false},
      {44, 4, 4, {1, 1, 0, 0, 0, 0},
       {{0, 1, 0, 1, 2, 1}, {1, 0, 1, 0, 0, 1}, {0, 1, 0, 1, 0, 0}, {1, 0, 1, 0, 0, 0}}, {4, 2, 1, 1},
       {{0, 2}, {1, 3}}, false},
      {50, 5, 5, {1, 1, 1, 1, 1},
       {{0, 1, 0, 0, 1}, {1, 0, 1, 0, 0}, {0, 1, 0, 1, 0}, {0, 0, 1, 0, 1}, {1, 0, 0, 1, 0}}, {2, 1, 1, 1, 1}, {}, false},
      {51, 5, 5, {1, 1, 1, 1, 1, 0},
       {{0, 1, 0, 0, 1, 1}, {1, 0, 1, 0, 0, 1}, {0, 1, 0, 1, 0, 0}, {0, 0, 1, 0, 1, 0}, {1, 0, 0, 1, 0, 0}},
       {2, 1, 1, 1, 1}, {}, false},
      {52, 5, 5, {1, 1, 1, 1, 1, 0},
       {{0, 1, 0, 0, 1, 2}, {1, 0, 1, 0, 0, 0}, {0, 1, 0, 1, 0, 0}, {0, 0, 1, 0, 1, 0}, {1, 0, 0, 1, 0, 0}},
       {4, 1, 1, 1, 1}, {}, false},
      {53, 5, 5, {1, 1, 1, 1, 1, 0, 0},
       {{0, 1, 0, 0, 1, 2, 1}, {1, 0, 1, 0, 0, 0, 1}, {0, 1, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 0, 0}},
       {5, 2, 1, 1, 1}, {}, false},
      {60, 6, 6, {1, 1, 1, 1, 1, 1, 0},
       {{0, 1, 0, 0, 0, 1, 1}, {1, 0, 1, 0, 0, 0, 0}, {0, 1, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 1}, {0, 0, 0, 1, 0, 1, 0},
        {1, 0, 0, 0, 1, 0, 0}},
       {1, 1, 1, 1, 1, 1}, {}, false},
      {61, 6, 6, {1, 1, 1, 1, 1, 1, 0},
       {{0, 1, 0, 0, 0, 1, 1}, {1, 0, 1, 0, 0, 0, 1}, {0, 1, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 0}, {0, 0, 0, 1, 0, 1, 0},
        {1, 0, 0, 0, 1, 0, 0}},
       {2, 2, 1, 1, 1, 1}, {}, false},
      {62, 6, 6, {1, 1, 1, 1, 1, 1, 0, 0},
       {{0, 1, 0, 0, 0, 1, 2, 1}, {1, 0, 1, 0, 0, 0, 0, 0}, {0, 1, 0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 0, 1},
        {0, 0, 0, 1, 0, 1, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0}},
       {3, 1, 1, 1, 1, 1}, {}, false},
      {63, 6, 6, {1, 1, 1, 1, 1, 1, 0, 0},
       {{0, 1, 0, 0, 0, 1, 2, 1}, {1, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 0, 1, 0, 0, 0, 0}, {0, 0, 1, 0, 1, 0, 0, 0},
        {0, 0, 0, 1, 0, 1, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0}},
       {4, 2, 1, 1, 1, 1}, {}, false},
  };
  return kPrograms;
}

// The pointers lead into the static table, which never changes size, so they stay valid after the
// call. A side count outside 2 to 6 gives an empty list.
std::vector<const Program*> ProgramsFor(int iNbSides) {
  std::vector<const Program*> out;
  for (const Program& program : Programs())
    if (program._NbSides == iNbSides) out.push_back(&program);
  return out;
}

// Depth-first search for x with rows * x + core edges = counts; iCounts needs an entry per side.
// For pattern 30 and counts 4, 3, 3 the rest is 2, 2, 2 and the one answer is 1, 1, 1. Answers
// come in lexicographic order, and an iLimit of 0 or less means no limit.
std::vector<std::vector<int>> Solutions(const Program& iProgram, const std::vector<int>& iCounts, int iLimit) {
  std::vector<std::vector<int>> out;
  const int n = iProgram._NbSides;
  const int v = iProgram.NbUnknowns();
  std::vector<int> rest(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    rest[static_cast<std::size_t>(i)] = iCounts[static_cast<std::size_t>(i)] - iProgram._CoreEdges[static_cast<std::size_t>(i)];
    // Unknowns can only add edges, so a side shorter than its core has no solution.
    if (rest[static_cast<std::size_t>(i)] < 0) return out;
  }
  std::vector<int> x(static_cast<std::size_t>(v), 0);
  // Every coefficient is >= 0 and every unknown has a positive one in some
  // row, so each unknown is bounded by what its rows have left.
  std::function<void(int)> search = [&](int j) {
    if (iLimit > 0 && static_cast<int>(out.size()) >= iLimit) return;
    if (j == v) {
      // The bounds keep the rest from going negative, but edges may be left over; a solution
      // leaves none on any side.
      for (int r : rest)
        if (r != 0) return;
      // Drops repeats that differ by how a sum is split: of 0+3, 1+2, 2+1 and 3+0, the first two
      // remain.
      for (const auto& order : iProgram._Order)
        if (x[static_cast<std::size_t>(order.first)] > x[static_cast<std::size_t>(order.second)]) return;
      if (iProgram._FirstInnerZero && x[static_cast<std::size_t>(iProgram._NbDepths)] != 0) return;
      out.push_back(x);
      return;
    }
    int bound = 1 << 30;
    for (int i = 0; i < n; ++i) {
      const int a = iProgram._Rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      if (a > 0) bound = std::min(bound, rest[static_cast<std::size_t>(i)] / a);
    }
    for (int value = 0; value <= bound; ++value) {
      x[static_cast<std::size_t>(j)] = value;
      for (int i = 0; i < n; ++i) rest[static_cast<std::size_t>(i)] -= iProgram._Rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * value;
      search(j + 1);
      // Gives back exactly what this value took, so the next value and the caller's level see the
      // rest unchanged.
      for (int i = 0; i < n; ++i) rest[static_cast<std::size_t>(i)] += iProgram._Rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * value;
    }
    x[static_cast<std::size_t>(j)] = 0;
  };
  search(0);
  return out;
}

// k below n rotates the counts by k; k from n to 2n - 1 gives the mirror image of rotation k - n.
// Counts 5, 6, 7 become 7, 5, 6 for k = 1 and 6, 5, 7 for k = 4.
std::vector<int> Oriented(const std::vector<int>& iContourCounts, int k) {
  const int n = static_cast<int>(iContourCounts.size());
  std::vector<int> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int p = k < n ? (k + i) % n : n - 1 - ((k - n + i) % n);
    out[static_cast<std::size_t>(p)] = iContourCounts[static_cast<std::size_t>(i)];
  }
  return out;
}

// One solution in one orientation is enough, hence the limit of 1.
bool AnyPatternFits(const std::vector<int>& iContourCounts) {
  const int n = static_cast<int>(iContourCounts.size());
  for (const Program* program : ProgramsFor(n))
    for (int k = 0; k < 2 * n; ++k)
      if (!Solutions(*program, Oriented(iContourCounts, k), 1).empty()) return true;
  return false;
}

}  // namespace retopo
