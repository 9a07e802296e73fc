// The integer solver: rounding one variable at a time, worked by hand.
#include "QorTavSimplexSolverILP.h"
#include "QorTestTraces.h"
#include "solvers/SolverValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Solver = QorTavSimplexSolver;
using Row = QorTavSimplexSolver::Constraint;
using Objective = QorTavSimplexSolver::ObjectiveFunction;

struct Program {
  std::vector<double> _Objective;
  struct Line {
    std::vector<double> _A;
    Row::ConstraintType _Type;
    double _B;
  };
  std::vector<Line> _Rows;
  std::vector<unsigned int> _Integers;
};

QorTavSimplexSolverILP Make(const Program& iProgram) {
  QorTavSimplexSolverILP solver(Objective(Values(iProgram._Objective), Solver::Maximize));
  for (const Program::Line& line : iProgram._Rows) solver.AddConstraint(Row(Values(line._A), line._Type, line._B));
  solver.SetIntegerVariables(Indices(iProgram._Integers));
  return solver;
}

size_t Count(const std::string& iText, const std::string& iWhat) {
  size_t n = 0;
  for (size_t at = iText.find(iWhat); at != std::string::npos; at = iText.find(iWhat, at + 1)) ++n;
  return n;
}

}  // namespace

// Each case follows the rounding steps by hand: solve the relaxation, fix
// the integer variable nearest to an integer (the higher position on a
// tie) at its value rounded half away from zero, substitute, repeat.
TEST(IntegerSolver, RoundingWorkedByHand) {
  const Row::ConstraintType LE = Row::LessOrEqual, EQ = Row::Equal;
  struct Case {
    const char* _What;
    Program _Program;
    Solver::Status _Status;
    std::vector<double> _Point;
    size_t _NbRelaxations;  // tableaux listed
  };
  const Case cases[] = {
      // 2.5 rounds to 3; the row becomes 0 <= -1, which the rounding broke:
      // no branching goes back to 2.
      {"2 x0 <= 5 rounds up past the row", {{1}, {{{2}, LE, 5}}, {0}}, Solver::Infeasible, {}, 1},
      // 1.5 rounds to 2 and leaves 0 = -1.
      {"2 x0 = 3 has no integer point", {{1}, {{{2}, EQ, 3}}, {0}}, Solver::Infeasible, {}, 1},
      // Relaxation (2.25, 1.25): a tie at 0.25, x1 (the higher position) is
      // fixed first at 1; then x0 <= 2.25 gives 2.25, fixed at 2. Fixing x0
      // first would have left x1 = 1.5, rounded to 2 past its row.
      {"a tie fixes the higher position first",
       {{2, 1}, {{{1, 1}, LE, 3.5}, {{1, 0}, LE, 2.25}}, {0, 1}},
       Solver::Optimal,
       {2, 1},
       2},
      // An integral relaxation: one variable is fixed per pass.
      {"integral relaxation", {{1, 1}, {{{1, 0}, LE, 2}, {{0, 1}, LE, 3}}, {0, 1}}, Solver::Optimal, {2, 3}, 2},
      // Relaxation (2.3, 1.2) of max 2 x0 + x1 with x1 continuous: x0 is fixed at 2 and the
      // program left, x1 <= 1.5, gives x1 = 1.5.
      {"a continuous variable takes the value the last rounding leaves",
       {{2, 1}, {{{1, 1}, LE, 3.5}, {{1, 0}, LE, 2.3}}, {0}},
       Solver::Optimal,
       {2, 1.5},
       2},
      // With an equality the continuous value must follow the rounding.
      {"equality with a continuous variable",
       {{1, 0}, {{{1, 1}, EQ, 3.5}, {{1, 0}, LE, 2.3}}, {0}},
       Solver::Optimal,
       {2, 1.5},
       2},
      // No integer variable: the linear optimum.
      {"no integer variable", {{1}, {{{2}, LE, 5}}, {}}, Solver::Optimal, {2.5}, 1},
      {"an infeasible relaxation", {{1}, {{{1}, EQ, 1}, {{1}, EQ, 2}}, {0}}, Solver::Infeasible, {}, 1},
      {"an unbounded relaxation", {{1, 0}, {{{0, 1}, LE, 1}}, {0, 1}}, Solver::Unbounded, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    QorTavSimplexSolverILP solver = Make(c._Program);
    solver.SetVerbose();
    qortest::TraceCapture traces;
    ASSERT_EQ(c._Status, solver.Solve());
    EXPECT_EQ(c._NbRelaxations, Count(traces.Modeler(), "Linear program has"));
    if (c._Status != Solver::Optimal) {
      EXPECT_EQ(0.0, solver.GetObjectiveValue());
      // Failures other than a broken substitution are not kept.
      EXPECT_EQ(Solver::NotSolved, solver.GetStatus());
      continue;
    }
    EXPECT_EQ(Solver::Optimal, solver.GetStatus());
    ASSERT_EQ(static_cast<int>(c._Point.size()), solver.GetSolution().Size());
    double value = 0.0;
    for (size_t i = 0; i < c._Point.size(); ++i) {
      EXPECT_DOUBLE_EQ(c._Point[i], solver.GetSolution()[static_cast<int>(i) + 1]) << i;
      value += c._Program._Objective[i] * c._Point[i];
    }
    EXPECT_DOUBLE_EQ(value, solver.GetObjectiveValue());
    // The given program is untouched.
    ASSERT_EQ(c._Program._Rows.size(), solver.GetNbConstraints());
    for (size_t r = 0; r < c._Program._Rows.size(); ++r) {
      const Row& row = solver.GetConstraint(static_cast<int>(r));
      EXPECT_EQ(c._Program._Rows[r]._Type, row.GetType());
      EXPECT_EQ(c._Program._Rows[r]._B, row.GetSecMember());
      EXPECT_EQ(static_cast<int>(c._Program._Rows[r]._A.size()), row.GetCoeff().Size());
    }
  }
}

// Integer lists the solver cannot honour answer Error and stay unsolved.
TEST(IntegerSolver, BadIntegerListsAnswerError) {
  struct Case {
    const char* _What;
    std::vector<unsigned int> _Integers;
    const char* _Trace;
  };
  const Case cases[] = {
      {"an index beyond the variables", {0, 2}, ""},
      {"an index listed twice", {1, 1, 0}, "@@@@ Error : unable to found closest rounded solution\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._What);
    Program program{{1, 1}, {{{1, 0}, Row::LessOrEqual, 2}, {{0, 1}, Row::LessOrEqual, 3}}, c._Integers};
    QorTavSimplexSolverILP solver = Make(program);
    qortest::TraceCapture traces;
    EXPECT_EQ(Solver::Error, solver.Solve());
    EXPECT_EQ(c._Trace, traces.Modeler());
    EXPECT_EQ(Solver::NotSolved, solver.GetStatus());
    EXPECT_EQ(0.0, solver.GetObjectiveValue());
  }
}

// An optimal solve is kept: the second call does no work.
TEST(IntegerSolver, OptimalIsKept) {
  Program program{{1, 1}, {{{1, 1}, Row::LessOrEqual, 3}}, {0, 1}};
  QorTavSimplexSolverILP solver = Make(program);
  ASSERT_EQ(Solver::Optimal, solver.Solve());
  solver.SetVerbose();
  qortest::TraceCapture traces;
  EXPECT_EQ(Solver::Optimal, solver.Solve());
  EXPECT_EQ("", traces.Modeler());
  EXPECT_DOUBLE_EQ(3.0, solver.GetObjectiveValue());
  // Rows out of range read as empty.
  EXPECT_EQ(0, solver.GetConstraint(-1).GetCoeff().Size());
  EXPECT_EQ(0, solver.GetConstraint(1).GetCoeff().Size());
  EXPECT_EQ(2, solver.GetConstraint(0).GetCoeff().Size());
  // A copy carries the result.
  QorTavSimplexSolverILP copy(solver);
  EXPECT_EQ(Solver::Optimal, copy.GetStatus());
  EXPECT_DOUBLE_EQ(3.0, copy.GetObjectiveValue());
}
