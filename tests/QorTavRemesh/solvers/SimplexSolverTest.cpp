// The simplex solver against optima worked out by hand and against vertex
// enumeration of small bounded programs.
#include "QorTavSimplexSolver.h"
#include "QorTestTraces.h"
#include "solvers/SolverValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Solver = QorTavSimplexSolver;
using Row = QorTavSimplexSolver::Constraint;
using Objective = QorTavSimplexSolver::ObjectiveFunction;

std::vector<double> Solution(const Solver& iSolver) {
  std::vector<double> out;
  for (int i = 1; i <= iSolver.GetSolution().Size(); ++i) out.push_back(iSolver.GetSolution()[i]);
  return out;
}

struct LinearProgram {
  std::vector<double> _Objective;
  Solver::OptimType _Sense;
  struct Line {
    std::vector<double> _A;
    Row::ConstraintType _Type;
    double _B;
  };
  std::vector<Line> _Rows;
};

Solver MakeSolver(const LinearProgram& iProgram) {
  Solver solver(Objective(Values(iProgram._Objective), iProgram._Sense));
  for (const LinearProgram::Line& line : iProgram._Rows) solver.AddConstraint(Row(Values(line._A), line._Type, line._B));
  return solver;
}

}  // namespace

// Programs whose answer follows by hand. The optimum is unique in each
// feasible case, so the point itself is compared.
TEST(SimplexSolver, HandWorkedPrograms) {
  const Row::ConstraintType LE = Row::LessOrEqual, GE = Row::GreaterOrEqual, EQ = Row::Equal;
  struct Case {
    const char* _What;
    LinearProgram _Program;
    Solver::Status _Status;
    std::vector<double> _Point;
    double _Value;  // GetObjectiveValue
  };
  const Case cases[] = {
      {"box corner", {{1, 1}, Solver::Maximize, {{{1, 0}, LE, 3}, {{0, 1}, LE, 2}}}, Solver::Optimal, {3, 2}, 5},
      {"a >= row with negative b is x1 <= 3",
       {{1}, Solver::Maximize, {{{-1}, GE, -3}}},
       Solver::Optimal,
       {3},
       3},
      // x1 - x2 <= 0 is solved as a >= row: max x1 + 2 x2 with x1 <= x2 and
      // x1 + x2 <= 4 is at (0, 4).
      {"x1 <= x2 row", {{1, 2}, Solver::Maximize, {{{1, -1}, LE, 0}, {{1, 1}, LE, 4}}}, Solver::Optimal, {0, 4}, 8},
      // With x1 >= x2 instead the best is x1 = x2 = 2, value 6.
      {"x1 >= x2 row", {{1, 2}, Solver::Maximize, {{{1, -1}, GE, 0}, {{1, 1}, LE, 4}}}, Solver::Optimal, {2, 2}, 6},
      {"contradicting equalities", {{1}, Solver::Maximize, {{{1}, EQ, 1}, {{1}, EQ, 2}}}, Solver::Infeasible, {}, 0},
      {"open above", {{1}, Solver::Maximize, {{{1}, GE, 1}}}, Solver::Unbounded, {}, 0},
      // The stored objective of a minimisation is the negated one: -min.
      {"minimise x1 >= 2", {{1}, Solver::Minimize, {{{1}, GE, 2}}}, Solver::Optimal, {2}, -2},
      {"any type other than Maximize minimises",
       {{1}, static_cast<Solver::OptimType>(7), {{{1}, GE, 2}}},
       Solver::Optimal,
       {2},
       -2},
      {"no row, positive coefficient", {{1, -1}, Solver::Maximize, {}}, Solver::Unbounded, {}, 0},
      {"no row, negative coefficients", {{-1, -2}, Solver::Maximize, {}}, Solver::Optimal, {0, 0}, 0},
      // Equalities fixing a point: x1 + x2 = 3, x1 - x2 = 1.
      {"two equalities", {{0, 1}, Solver::Maximize, {{{1, 1}, EQ, 3}, {{1, -1}, EQ, 1}}}, Solver::Optimal, {2, 1}, 1},
      // Degenerate vertex: three rows meet at (1, 1).
      {"degenerate vertex",
       {{1, 1}, Solver::Maximize, {{{1, 0}, LE, 1}, {{0, 1}, LE, 1}, {{1, 1}, LE, 2}}},
       Solver::Optimal,
       {1, 1},
       2},
      // A row 0 <= 0 with a = 0 everywhere goes to the >= group as -0 >= -0.
      {"zero row", {{1}, Solver::Maximize, {{{0}, LE, 0}, {{1}, LE, 5}}}, Solver::Optimal, {5}, 5},
      {"x >= 0 is implied: max -x", {{-1}, Solver::Maximize, {{{1}, LE, 4}}}, Solver::Optimal, {0}, 0},
      {"infeasible with bounds", {{1, 1}, Solver::Maximize, {{{1, 1}, LE, 1}, {{1, 1}, GE, 2}}}, Solver::Infeasible, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    Solver solver = MakeSolver(c._Program);
    ASSERT_EQ(c._Status, solver.Solve());
    EXPECT_EQ(c._Status, solver.GetStatus());
    if (c._Status != Solver::Optimal) {
      EXPECT_EQ(0, solver.GetSolution().Size());
      EXPECT_EQ(0.0, solver.GetObjectiveValue());
      continue;
    }
    const std::vector<double> x = Solution(solver);
    ASSERT_EQ(c._Point.size(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(c._Point[i], x[i], 1e-12) << i;
    EXPECT_NEAR(c._Value, solver.GetObjectiveValue(), 1e-12);
  }
}

// Refusals: Error for rows of the wrong length and for values that are not
// finite, with the count message in French (Latin-1).
TEST(SimplexSolver, BadProgramsAnswerError) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* _What;
    std::vector<double> _Objective;
    std::vector<double> _Row;
    double _B;
    const char* _Trace;
  };
  const Case cases[] = {
      {"a row one coefficient short", {1, 1}, {1}, 2,
       "@@@@ Erreur : nbre de variables dans la contrainte diff\xE9rent de celui de la ficntion objectif\n"
       "@@@@ Error detected in function QorTavSimplexSolver::CheckConstraints at line : 81\n"},
      {"a NaN coefficient", {1, 1}, {nan, 1}, 2, nullptr},
      {"an infinite second member", {1, 1}, {1, 1}, inf, nullptr},
      {"a NaN objective coefficient", {nan, 1}, {1, 1}, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    qortest::TraceCapture traces;
    Solver solver(Objective(Values(c._Objective), Solver::Maximize));
    solver.AddConstraint(Row(Values(c._Row), Row::LessOrEqual, c._B));
    EXPECT_EQ(Solver::Error, solver.Solve());
    EXPECT_EQ(0, solver.GetSolution().Size());
    EXPECT_EQ(0.0, solver.GetObjectiveValue());
    if (c._Trace) {
      EXPECT_EQ(c._Trace, traces.Modeler());
    }
    // The status stays: a second Solve answers it without work.
    traces.Clear();
    EXPECT_EQ(Solver::Error, solver.Solve());
    EXPECT_EQ("", traces.Modeler());
  }
}

// Solve works once: the second call answers the first status and writes no
// tableau again.
TEST(SimplexSolver, SecondSolveAnswersTheFirstResult) {
  Solver solver(Objective(Values({1, 1}), Solver::Maximize));
  solver.AddConstraint(Row(Values({1, 1}), Row::LessOrEqual, 4));
  solver.SetVerbose();
  qortest::TraceCapture traces;
  ASSERT_EQ(Solver::Optimal, solver.Solve());
  const std::string listing = traces.Modeler();
  EXPECT_EQ(0u, listing.find("Linear program has 3 rows and 3 columns\nrow 0 : 0  1  1  \nrow 1 : 4  -1  -1  \n"
                             "row 2 : 0  0  0  \n\n"))
      << listing;
  traces.Clear();
  EXPECT_EQ(Solver::Optimal, solver.Solve());
  EXPECT_EQ("", traces.Modeler());
  EXPECT_NEAR(4.0, solver.GetObjectiveValue(), 1e-12);
}

// The rows keep their own operations.
TEST(SimplexSolverRows, InvertSubstituteCheckAndCompare) {
  Row row(Values({-1, 2, 0.5}), Row::GreaterOrEqual, -3);
  EXPECT_EQ(S_OK, row.Invert());
  EXPECT_EQ(Row::LessOrEqual, row.GetType());
  EXPECT_EQ(3.0, row.GetSecMember());
  EXPECT_EQ(1.0, row.GetCoeff()[1]);
  EXPECT_EQ(-2.0, row.GetCoeff()[2]);

  // x1 - 2 x2 - 0.5 x3 <= 3 with x2 = 2: x1 - 0.5 x3 <= 7.
  EXPECT_EQ(S_OK, row.SubstituteVariable(1, 2.0));
  EXPECT_EQ(2, row.GetCoeff().Size());
  EXPECT_EQ(7.0, row.GetSecMember());
  EXPECT_EQ(-0.5, row.GetCoeff()[2]);
  EXPECT_EQ(E_FAIL, row.SubstituteVariable(2, 1.0));

  EXPECT_EQ(S_OK, row.Check(Values({7, 0})));
  EXPECT_EQ(E_FAIL, row.Check(Values({7.5, 0})));
  EXPECT_EQ(E_FAIL, row.Check(Values({1})));

  Row equal(Values({1, 1}), Row::Equal, 1.0);
  EXPECT_EQ(S_OK, equal.Check(Values({0.5, 0.5})));
  EXPECT_EQ(E_FAIL, equal.Check(Values({0.5, 0.5000001})));
  EXPECT_TRUE(equal.IsSame(Row(Values({1, 1}), Row::Equal, 1.0)));
  EXPECT_FALSE(equal.IsSame(Row(Values({1, 1}), Row::LessOrEqual, 1.0)));
  EXPECT_FALSE(equal.IsSame(Row(Values({1, 1, 0}), Row::Equal, 1.0)));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Row withNan(Values({nan, 1}), Row::Equal, 1.0);
  EXPECT_FALSE(withNan.IsSame(withNan));

  const double fixed[3] = {1, 2, 3};
  Row fromArray(fixed, Row::Equal, 6);
  EXPECT_EQ(3, fromArray.GetCoeff().Size());
  EXPECT_EQ(S_OK, fromArray.Check(Values({1, 1, 1})));

  QorRawColldouble taken = Values({4, 5});
  Row moved(std::move(taken), Row::LessOrEqual, 1);
  EXPECT_EQ(2, moved.GetCoeff().Size());
  EXPECT_EQ(0, taken.Size());

  Objective objective(Values({1, -2, 3}), Solver::Minimize);
  double value = 99.0;
  EXPECT_EQ(S_OK, objective.Eval(Values({1, 1, 1}), value));
  EXPECT_EQ(2.0, value);
  value = 99.0;
  EXPECT_EQ(E_FAIL, objective.Eval(Values({1, 1}), value));
  EXPECT_EQ(99.0, value);
  EXPECT_EQ(S_OK, objective.Invert());
  EXPECT_EQ(Solver::Maximize, objective.GetType());
  EXPECT_EQ(-1.0, objective.GetCoeff()[1]);
  EXPECT_EQ(S_OK, objective.Invert());
  EXPECT_EQ(Solver::Minimize, objective.GetType());
  EXPECT_EQ(S_OK, objective.RemoveVariable(0));
  EXPECT_EQ(2, objective.GetCoeff().Size());
  EXPECT_EQ(-2.0, objective.GetCoeff()[1]);
  EXPECT_EQ(E_FAIL, objective.RemoveVariable(2));
}

namespace {

// Solves the n x n system by Gaussian elimination with partial pivoting;
// false when it is singular.
bool SolveSquare(std::vector<std::vector<double>> a, std::vector<double> b, std::vector<double>& x) {
  const std::size_t n = b.size();
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < n; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (std::fabs(a[pivot][col]) < 1e-12) return false;
    std::swap(a[pivot], a[col]);
    std::swap(b[pivot], b[col]);
    for (std::size_t r = 0; r < n; ++r) {
      if (r == col) continue;
      const double f = a[r][col] / a[col][col];
      for (std::size_t k = col; k < n; ++k) a[r][k] -= f * a[col][k];
      b[r] -= f * b[col];
    }
  }
  x.resize(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = b[i] / a[i][i];
  return true;
}

// The optimum of a bounded program by enumeration of its vertices: every
// choice of n tight constraints among the rows and the bounds x_j >= 0.
// Returns false when no vertex is feasible.
bool EnumerateOptimum(const LinearProgram& iProgram, double& oBest) {
  const std::size_t n = iProgram._Objective.size();
  std::vector<std::vector<double>> planes;
  std::vector<double> rhs;
  for (const LinearProgram::Line& line : iProgram._Rows) {
    planes.push_back(line._A);
    rhs.push_back(line._B);
  }
  for (std::size_t j = 0; j < n; ++j) {
    std::vector<double> e(n, 0.0);
    e[j] = 1.0;
    planes.push_back(e);
    rhs.push_back(0.0);
  }
  auto feasible = [&](const std::vector<double>& x) {
    for (double v : x)
      if (v < -1e-9) return false;
    for (const LinearProgram::Line& line : iProgram._Rows) {
      double s = 0.0;
      for (std::size_t j = 0; j < n; ++j) s += line._A[j] * x[j];
      if (line._Type == Row::Equal && std::fabs(s - line._B) > 1e-9) return false;
      if (line._Type == Row::LessOrEqual && s > line._B + 1e-9) return false;
      if (line._Type == Row::GreaterOrEqual && s < line._B - 1e-9) return false;
    }
    return true;
  };
  bool found = false;
  const std::size_t p = planes.size();
  std::vector<std::size_t> pick(n);
  // Every n-subset of the planes, in lexicographic order.
  std::function<void(std::size_t, std::size_t)> choose = [&](std::size_t start, std::size_t depth) {
    if (depth == n) {
      std::vector<std::vector<double>> a;
      std::vector<double> b;
      for (std::size_t k : pick) {
        a.push_back(planes[k]);
        b.push_back(rhs[k]);
      }
      std::vector<double> x;
      if (!SolveSquare(a, b, x) || !feasible(x)) return;
      double value = 0.0;
      for (std::size_t j = 0; j < n; ++j) value += iProgram._Objective[j] * x[j];
      if (iProgram._Sense != Solver::Maximize) value = -value;
      if (!found || value > oBest) oBest = value;
      found = true;
      return;
    }
    for (std::size_t k = start; k < p; ++k) {
      pick[depth] = k;
      choose(k + 1, depth + 1);
    }
  };
  choose(0, 0);
  return found;
}

}  // namespace

// Random programs of two or three variables inside the box [0, 6]^n: the
// optimum found by the method equals the best vertex, the point satisfies
// every row, and infeasibility agrees with the enumeration (a bounded
// program with no feasible vertex has no feasible point).
TEST(SimplexSolver, RandomBoundedProgramsMatchVertexEnumeration) {
  std::mt19937 random(20240518u);
  std::uniform_int_distribution<int> coefficient(-3, 3);
  std::uniform_int_distribution<int> secondMember(-4, 8);
  std::uniform_int_distribution<int> type(0, 2);
  int nbOptimal = 0, nbInfeasible = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    LinearProgram program;
    const std::size_t n = 2 + static_cast<std::size_t>(trial % 2);
    program._Sense = trial % 3 == 0 ? Solver::Minimize : Solver::Maximize;
    for (std::size_t j = 0; j < n; ++j) program._Objective.push_back(coefficient(random));
    const int nbRows = 1 + trial % 4;
    for (int r = 0; r < nbRows; ++r) {
      LinearProgram::Line line;
      for (std::size_t j = 0; j < n; ++j) line._A.push_back(coefficient(random));
      // Equalities are rarer, so that many programs stay feasible.
      const int t = type(random);
      line._Type = t == 0 && trial % 5 != 0 ? Row::LessOrEqual : static_cast<Row::ConstraintType>(t);
      line._B = secondMember(random);
      program._Rows.push_back(line);
    }
    for (std::size_t j = 0; j < n; ++j) {
      LinearProgram::Line bound;
      bound._A.assign(n, 0.0);
      bound._A[j] = 1.0;
      bound._Type = Row::LessOrEqual;
      bound._B = 6.0;
      program._Rows.push_back(bound);
    }
    SCOPED_TRACE(trial);
    double best = 0.0;
    const bool feasible = EnumerateOptimum(program, best);
    Solver solver = MakeSolver(program);
    const Solver::Status status = solver.Solve();
    if (!feasible) {
      EXPECT_EQ(Solver::Infeasible, status);
      ++nbInfeasible;
      continue;
    }
    ASSERT_EQ(Solver::Optimal, status);
    ++nbOptimal;
    const std::vector<double> x = Solution(solver);
    ASSERT_EQ(n, x.size());
    double value = 0.0;
    for (std::size_t j = 0; j < n; ++j) value += program._Objective[j] * x[j];
    if (program._Sense != Solver::Maximize) value = -value;
    EXPECT_NEAR(best, value, 1e-9);
    // GetObjectiveValue answers the stored (maximised) objective.
    EXPECT_NEAR(best, solver.GetObjectiveValue(), 1e-9);
    for (const LinearProgram::Line& line : program._Rows) {
      double s = 0.0;
      for (std::size_t j = 0; j < n; ++j) s += line._A[j] * x[j];
      if (line._Type == Row::Equal) {
        EXPECT_NEAR(line._B, s, 1e-9);
      } else if (line._Type == Row::LessOrEqual) {
        EXPECT_LE(s, line._B + 1e-9);
      } else {
        EXPECT_GE(s, line._B - 1e-9);
      }
    }
    for (double v : x) EXPECT_GE(v, -1e-12);
  }
  // Both kinds were met.
  EXPECT_GT(nbOptimal, 100);
  EXPECT_GT(nbInfeasible, 100);
}
