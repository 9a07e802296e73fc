#ifndef QORTAVSIMPLEXSOLVERILP_H
#define QORTAVSIMPLEXSOLVERILP_H

#include "QorRawColl.h"
#include "QorRawCollQorULONG32.h"
#include "QorTavRemeshExport.h"
#include "QorTavSimplexSolver.h"

#include <vector>

// Finds an integer point of a small linear program by repeated rounding:
// the linear relaxation is solved, the integer variable whose value lies
// nearest to an integer (the highest-numbered one on ties) is fixed at that
// integer (rounded half away from zero) and substituted out, and the
// smaller program is solved again, until every integer variable is fixed.
// There is no branching: a rounding that later leaves no feasible point
// makes the solve fail, so a program with an integer solution may still be
// answered Infeasible.
//
// Whatever the rounding does, a point answered Optimal satisfies every row
// of the program: the rows that the substitutions empty are tested on the
// way, and the final point is checked against the rows as given.
//
// The objective and the rows given are never changed. Nothing throws;
// exhausted memory makes Solve answer Error.
class QORTAVREMESH_API QorTavSimplexSolverILP {
public:
  explicit QorTavSimplexSolverILP(QorTavSimplexSolver::ObjectiveFunction&& iObjective);
  QorTavSimplexSolverILP(const QorTavSimplexSolverILP& iOther);
  QorTavSimplexSolverILP& operator=(const QorTavSimplexSolverILP&) = delete;
  ~QorTavSimplexSolverILP();

  // Appends a row.
  void AddConstraint(QorTavSimplexSolver::Constraint&& iConstraint);
  // The 0-based indices of the variables that must take integer values
  // (replaces any earlier list). An index listed twice counts twice, and is
  // then never found a second time: Solve answers Error.
  void SetIntegerVariables(const QorRawCollQorULONG32& iIndices);
  // Every relaxation lists its tableau on the modeler's stream.
  void SetVerbose();

  // NotSolved (or after a failure that was not stored): solves.
  //   Optimal     GetSolution holds one value per variable, integers where
  //               asked; with no integer variable, the optimum of the
  //               linear program itself;
  //   Infeasible  a relaxation has no point, or a rounding broke a row;
  //   Unbounded   a relaxation is unbounded;
  //   Error       a relaxation failed or broke its own rows, no integer
  //               variable was left to fix, an integer index is not below
  //               the number of variables, or exhausted memory.
  // Optimal is kept, as is the Error of a failed substitution: later calls
  // answer it again without work. Any other result leaves the solver
  // NotSolved, and the next call starts over.
  QorTavSimplexSolver::Status Solve();
  QorTavSimplexSolver::Status GetStatus() const { return _Status; }

  // One value per variable (position j + 1 for variable j).
  const QorRawColldouble& GetSolution() const { return _Solution; }
  // The objective as given, at the solution; 0 unless the status is
  // Optimal (or when the counts differ).
  double GetObjectiveValue() const;

  unsigned int GetNbConstraints() const { return static_cast<unsigned int>(_Constraints.size()); }
  // Row i (0-based) as given. An index not below GetNbConstraints answers an
  // empty row (no coefficient, = 0).
  const QorTavSimplexSolver::Constraint& GetConstraint(int i) const;

private:
  QorTavSimplexSolver::Status SolveByRounding();

  QorTavSimplexSolver::Status _Status;
  QorTavSimplexSolver::ObjectiveFunction _Objective;
  std::vector<QorTavSimplexSolver::Constraint> _Constraints;
  QorRawColldouble _Solution;
  QorRawCollQorULONG32 _IntegerVariables;
  unsigned char _Verbose;
  unsigned char _Incomplete;
};

#endif
