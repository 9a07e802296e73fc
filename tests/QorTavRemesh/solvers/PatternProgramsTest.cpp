// The integer solver on the programs of the sixteen fill patterns, for
// every side count up to 12, against exhaustive search over the box.
#include "QorTavSimplexSolverILP.h"
#include "RetopoPrograms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <vector>

namespace {

using Solver = QorTavSimplexSolver;
using Row = QorTavSimplexSolver::Constraint;

const int kMaxCount = 12;

// The program as a pattern states it: maximise the marked depths subject
// to rows_i . x = k_i - c_i and x_a - x_b <= 0, every unknown integer.
Solver::Status SolveWithRounding(const retopo::Program& iProgram, const std::vector<int>& iCounts,
                                 std::vector<double>& oSolution) {
  const int v = iProgram.NbUnknowns();
  QorRawColldouble objective;
  for (double c : iProgram._Objective) objective.Append(c);
  QorTavSimplexSolverILP solver(Solver::ObjectiveFunction(objective, Solver::Maximize));
  for (int i = 0; i < iProgram._NbSides; ++i) {
    QorRawColldouble row;
    for (int c : iProgram._Rows[static_cast<std::size_t>(i)]) row.Append(c);
    solver.AddConstraint(Row(row, Row::Equal, iCounts[static_cast<std::size_t>(i)] - iProgram._CoreEdges[static_cast<std::size_t>(i)]));
  }
  for (const auto& order : iProgram._Order) {
    QorRawColldouble row;
    for (int j = 0; j < v; ++j) row.Append(j == order.first ? 1.0 : (j == order.second ? -1.0 : 0.0));
    solver.AddConstraint(Row(row, Row::LessOrEqual, 0.0));
  }
  QorRawCollQorULONG32 integers;
  for (int j = 0; j < v; ++j) integers.Append(static_cast<unsigned int>(j));
  solver.SetIntegerVariables(integers);
  const Solver::Status status = solver.Solve();
  oSolution.clear();
  for (int j = 1; j <= solver.GetSolution().Size(); ++j) oSolution.push_back(solver.GetSolution()[j]);
  return status;
}

// Whether x is a solution of the program for the counts (the order rows
// included; the extra demand of pattern 42 on its first inner count is the
// pattern's, not the program's).
bool SatisfiesProgram(const retopo::Program& iProgram, const std::vector<int>& iCounts, const std::vector<double>& iX) {
  if (static_cast<int>(iX.size()) != iProgram.NbUnknowns()) return false;
  for (double value : iX)
    if (value < 0.0 || value != std::floor(value)) return false;
  for (int i = 0; i < iProgram._NbSides; ++i) {
    double s = 0.0;
    for (int j = 0; j < iProgram.NbUnknowns(); ++j) s += iProgram._Rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * iX[static_cast<std::size_t>(j)];
    if (s != iCounts[static_cast<std::size_t>(i)] - iProgram._CoreEdges[static_cast<std::size_t>(i)]) return false;
  }
  for (const auto& order : iProgram._Order)
    if (iX[static_cast<std::size_t>(order.first)] > iX[static_cast<std::size_t>(order.second)]) return false;
  return true;
}

// Count vectors in [1, kMaxCount]^N as numbers in base kMaxCount + 1.
int Key(const std::vector<int>& iCounts) {
  int key = 0;
  for (std::size_t i = iCounts.size(); i-- > 0;) key = key * (kMaxCount + 1) + iCounts[i];
  return key;
}

std::vector<int> Unkey(int iKey, int iNbSides) {
  std::vector<int> counts(static_cast<std::size_t>(iNbSides));
  for (int& k : counts) {
    k = iKey % (kMaxCount + 1);
    iKey /= kMaxCount + 1;
  }
  return counts;
}

// Marks every count vector in [1, kMaxCount]^N that has a solution, found
// by running over the unknowns (each bounded by the rows it appears in).
std::vector<char> FeasibleCounts(const retopo::Program& iProgram) {
  const int n = iProgram._NbSides;
  const int v = iProgram.NbUnknowns();
  int size = 1;
  for (int i = 0; i < n; ++i) size *= kMaxCount + 1;
  std::vector<char> out(static_cast<std::size_t>(size), 0);
  std::vector<int> counts(iProgram._CoreEdges);
  std::vector<int> x(static_cast<std::size_t>(v), 0);
  std::function<void(int)> run = [&](int j) {
    if (j == v) {
      for (const auto& order : iProgram._Order)
        if (x[static_cast<std::size_t>(order.first)] > x[static_cast<std::size_t>(order.second)]) return;
      out[static_cast<std::size_t>(Key(counts))] = 1;
      return;
    }
    for (int value = 0;; ++value) {
      bool fits = true;
      for (int i = 0; i < n && fits; ++i)
        fits = counts[static_cast<std::size_t>(i)] + iProgram._Rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * value <= kMaxCount;
      if (!fits) break;
      for (int i = 0; i < n; ++i) counts[static_cast<std::size_t>(i)] += iProgram._Rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * value;
      x[static_cast<std::size_t>(j)] = value;
      run(j + 1);
      for (int i = 0; i < n; ++i) counts[static_cast<std::size_t>(i)] -= iProgram._Rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * value;
      // An unknown absent from every row would run for ever; none is.
      bool bounded = false;
      for (int i = 0; i < n; ++i) bounded = bounded || iProgram._Rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] > 0;
      if (!bounded) break;
    }
    x[static_cast<std::size_t>(j)] = 0;
  };
  run(0);
  return out;
}

std::string Text(const std::vector<int>& iCounts) {
  std::ostringstream out;
  for (std::size_t i = 0; i < iCounts.size(); ++i) out << (i ? " " : "") << iCounts[i];
  return out.str();
}

}  // namespace

// For each pattern: every count vector with a solution is tried (for five
// and six sides those up to 6 and a sample beyond), and a sample of those without
// (all of them for up to four sides). A point the
// solver answers Optimal is a solution; an infeasible program is never
// answered Optimal. A feasible program the rounding does not solve is a
// miss of the method (no branching): they are counted and listed.
TEST(PatternPrograms, RoundingAgainstExhaustiveSearch) {
  std::mt19937 random(7u);
  for (const retopo::Program& program : retopo::Programs()) {
    SCOPED_TRACE(program._Number);
    const int n = program._NbSides;
    const std::vector<char> solvable = FeasibleCounts(program);
    std::vector<std::vector<int>> feasible;
    for (std::size_t key = 0; key < solvable.size(); ++key)
      if (solvable[key]) feasible.push_back(Unkey(static_cast<int>(key), n));
    // Five- and six-sided programs have tens or hundreds of thousands of
    // feasible count vectors below 13: those with every count up to 6 are
    // all tried, the others sampled.
    std::vector<std::vector<int>> tried;
    std::uniform_int_distribution<int> pick(0, 29);
    for (const std::vector<int>& counts : feasible) {
      bool small = true;
      for (int k : counts) small = small && k <= 6;
      if (n < 5 || small || pick(random) < (n == 5 ? 10 : 1)) tried.push_back(counts);
    }
    if (n <= 4) {
      std::vector<int> counts(static_cast<std::size_t>(n), 1);
      for (;;) {
        if (!solvable[static_cast<std::size_t>(Key(counts))]) tried.push_back(counts);
        int i = 0;
        while (i < n && ++counts[static_cast<std::size_t>(i)] > kMaxCount) counts[static_cast<std::size_t>(i++)] = 1;
        if (i == n) break;
      }
    } else {
      std::uniform_int_distribution<int> count(1, kMaxCount);
      for (int s = 0; s < 3000; ++s) {
        std::vector<int> counts(static_cast<std::size_t>(n));
        for (int& k : counts) k = count(random);
        if (!solvable[static_cast<std::size_t>(Key(counts))]) tried.push_back(counts);
      }
    }
    int nbMissed = 0;
    std::vector<std::string> examples;
    for (const std::vector<int>& counts : tried) {
      std::vector<double> x;
      const Solver::Status status = SolveWithRounding(program, counts, x);
      const bool hasSolution = solvable[static_cast<std::size_t>(Key(counts))] != 0;
      if (status == Solver::Optimal) {
        EXPECT_TRUE(hasSolution) << Text(counts);
        EXPECT_TRUE(SatisfiesProgram(program, counts, x)) << Text(counts);
      } else {
        EXPECT_NE(Solver::Error, status) << Text(counts);
        if (hasSolution) {
          ++nbMissed;
          if (examples.size() < 6) examples.push_back(Text(counts));
        }
      }
    }
    std::cout << "pattern " << program._Number << ": " << feasible.size() << " feasible count vectors, "
              << tried.size() << " tried, " << nbMissed << " feasible ones missed by the rounding";
    for (const std::string& example : examples) std::cout << (example == examples.front() ? " (" : ", ") << example;
    std::cout << (examples.empty() ? "" : ")") << "\n";
  }
}
