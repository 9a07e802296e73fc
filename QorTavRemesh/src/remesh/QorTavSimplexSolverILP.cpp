// The integer solver: rounding one variable at a time on top of the simplex
// solver, without branching.
#include "QorTavSimplexSolverILP.h"

#include "remesh/QorTavSimplexRows.h"

#include "QorWekOutput.h"

#include <cmath>
#include <limits>
#include <new>
#include <utility>

namespace {

using Constraint = QorTavSimplexSolver::Constraint;
using Objective = QorTavSimplexSolver::ObjectiveFunction;
using Status = QorTavSimplexSolver::Status;

// Whether x satisfies the row, with room for the round-off of the values
// that the relaxations produce for variables left continuous. The integer
// variables are exact integers, so on the programs of integer coefficients
// that the patterns write the test is exact in practice.
bool Satisfies(const QorRawColldouble& iCoefficients, Constraint::ConstraintType iType, double iSecMember,
               const QorRawColldouble& iX) {
  if (iCoefficients.Size() != iX.Size()) return false;
  double s = 0.0;
  double scale = 1.0 + std::fabs(iSecMember);
  for (int i = 1; i <= iCoefficients.Size(); ++i) {
    s += iCoefficients[i] * iX[i];
    scale += std::fabs(iCoefficients[i] * iX[i]);
  }
  const double tolerance = 1e-9 * scale;
  switch (iType) {
    case Constraint::Equal:
      return std::fabs(s - iSecMember) <= tolerance;
    case Constraint::LessOrEqual:
      return s <= iSecMember + tolerance;
    case Constraint::GreaterOrEqual:
      return s >= iSecMember - tolerance;
  }
  return false;
}

// A row left with no coefficient reads 0 (type) b.
bool EmptyRowHolds(const Constraint& iRow) {
  const QorRawColldouble none;
  return Satisfies(none, iRow.GetType(), iRow.GetSecMember(), none);
}

bool AllZero(const QorRawColldouble& iCoefficients) {
  for (int i = 1; i <= iCoefficients.Size(); ++i)
    if (iCoefficients[i] != 0.0) return false;
  return true;
}

// Solves the linear program of the working objective and rows.
Status SolveRelaxation(const Objective& iObjective, const std::vector<Constraint>& iRows, bool iVerbose,
                       QorRawColldouble& oSolution) {
  QorTavSimplexSolver solver(iObjective);
  if (iVerbose) solver.SetVerbose();
  for (const Constraint& row : iRows) solver.AddConstraint(row);
  const Status status = solver.Solve();
  if (status != QorTavSimplexSolver::Optimal) {
    if (iVerbose) QorWekOutput::GetOut() << "@@@@ Error in QorTavSimplexSolver::Solve\n";
    return status;
  }
  oSolution = solver.GetSolution();
  if (oSolution.Size() != solver.GetSolution().Size()) return QorTavSimplexSolver::Error;
  return status;
}

}  // namespace

QorTavSimplexSolverILP::QorTavSimplexSolverILP(QorTavSimplexSolver::ObjectiveFunction&& iObjective)
    : _Status(QorTavSimplexSolver::NotSolved), _Objective(std::move(iObjective)), _Verbose(0), _Incomplete(0) {}

QorTavSimplexSolverILP::QorTavSimplexSolverILP(const QorTavSimplexSolverILP& iOther)
    : _Status(iOther._Status),
      _Objective(iOther._Objective),
      _Solution(iOther._Solution),
      _IntegerVariables(iOther._IntegerVariables),
      _Verbose(iOther._Verbose),
      _Incomplete(iOther._Incomplete) {
  if (!QorTavCopyRows(_Constraints, iOther._Constraints)) _Incomplete = 1;
  if (_Objective.GetCoeff().Size() != iOther._Objective.GetCoeff().Size() ||
      _IntegerVariables.Size() != iOther._IntegerVariables.Size())
    _Incomplete = 1;
}

QorTavSimplexSolverILP::~QorTavSimplexSolverILP() = default;

void QorTavSimplexSolverILP::AddConstraint(QorTavSimplexSolver::Constraint&& iConstraint) {
  if (!QorTavAppendRow(_Constraints, std::move(iConstraint))) _Incomplete = 1;
}

void QorTavSimplexSolverILP::SetIntegerVariables(const QorRawCollQorULONG32& iIndices) {
  _IntegerVariables = iIndices;
  if (_IntegerVariables.Size() != iIndices.Size()) _Incomplete = 1;
}

void QorTavSimplexSolverILP::SetVerbose() { _Verbose = 1; }

const QorTavSimplexSolver::Constraint& QorTavSimplexSolverILP::GetConstraint(int i) const {
  static const Constraint kNone(static_cast<const double*>(nullptr), 0, Constraint::Equal, 0.0);
  if (i < 0 || static_cast<std::size_t>(i) >= _Constraints.size()) return kNone;
  return _Constraints[static_cast<std::size_t>(i)];
}

double QorTavSimplexSolverILP::GetObjectiveValue() const {
  if (_Status != QorTavSimplexSolver::Optimal) return 0.0;
  double value = 0.0;
  if (_Objective.Eval(_Solution, value) < 0) return 0.0;
  return value;
}

QorTavSimplexSolver::Status QorTavSimplexSolverILP::Solve() {
  if (_Status != QorTavSimplexSolver::NotSolved) return _Status;
  try {
    return SolveByRounding();
  } catch (...) {
    return QorTavSimplexSolver::Error;
  }
}

QorTavSimplexSolver::Status QorTavSimplexSolverILP::SolveByRounding() {
  if (_Incomplete) return QorTavSimplexSolver::Error;
  const int n = _Objective.GetCoeff().Size();
  std::vector<char> isInteger(static_cast<std::size_t>(n), 0);
  for (int i = 1; i <= _IntegerVariables.Size(); ++i) {
    const unsigned int index = _IntegerVariables[i];
    if (index >= static_cast<unsigned int>(n)) return QorTavSimplexSolver::Error;
    isInteger[index] = 1;
  }
  int remaining = _IntegerVariables.Size();

  // The solution keeps the values it had; new places start at 0.
  while (_Solution.Size() > n) _Solution.RemovePosition(_Solution.Size());
  while (_Solution.Size() < n)
    if (!_Solution.Append(0.0)) return QorTavSimplexSolver::Error;

  // position -> variable of the full program, for the program left after
  // the substitutions.
  std::vector<int> variableAt(static_cast<std::size_t>(n));
  for (int p = 0; p < n; ++p) variableAt[static_cast<std::size_t>(p)] = p;
  Objective objective(_Objective);
  std::vector<Constraint> rows(_Constraints);

  // Writes the values of the variables still free (the continuous ones)
  // from a solution of the program left, then checks the whole point
  // against the rows as given.
  auto finish = [&](const QorRawColldouble& iLeft) {
    for (std::size_t p = 0; p < variableAt.size(); ++p)
      if (static_cast<int>(p) < iLeft.Size()) _Solution[variableAt[p] + 1] = iLeft[static_cast<int>(p) + 1];
    for (const Constraint& row : _Constraints)
      if (!Satisfies(row.GetCoeff(), row.GetType(), row.GetSecMember(), _Solution))
        return QorTavSimplexSolver::Infeasible;
    _Status = QorTavSimplexSolver::Optimal;
    return _Status;
  };

  // Without integer variables the program is a linear one.
  if (remaining == 0) {
    QorRawColldouble relaxed;
    const Status status = SolveRelaxation(objective, rows, _Verbose != 0, relaxed);
    if (status != QorTavSimplexSolver::Optimal) return status;
    return finish(relaxed);
  }

  for (;;) {
    QorRawColldouble relaxed;
    const Status status = SolveRelaxation(objective, rows, _Verbose != 0, relaxed);
    if (status != QorTavSimplexSolver::Optimal) return status;
    for (const Constraint& row : rows) {
      if (row.Check(relaxed) < 0) {
        QorWekOutput::GetOut() << "@@@@ Erreur dans QorTavSimplexSolver::Constraint::Check\n";
        return QorTavSimplexSolver::Error;
      }
    }

    // The integer variable nearest to an integer; scanning from the last
    // position down with a strict test, the highest position wins a tie.
    int chosen = -1;
    int rounded = 0;
    double best = std::numeric_limits<double>::max();
    for (int p = relaxed.Size() - 1; p >= 0; --p) {
      if (p >= static_cast<int>(variableAt.size()) || !isInteger[static_cast<std::size_t>(variableAt[p])]) continue;
      const double x = relaxed[p + 1];
      // Beyond the range of a 32-bit integer there is no rounding to take.
      if (!(std::fabs(x) < 2147483647.0)) continue;
      const int r = x >= 0.0 ? static_cast<int>(x + 0.5) : static_cast<int>(x - 0.5);
      const double d = std::fabs(x - r);
      if (d < best) {
        best = d;
        chosen = p;
        rounded = r;
      }
    }
    if (chosen < 0) {
      QorWekOutput::GetOut() << "@@@@ Error : unable to found closest rounded solution\n";
      return QorTavSimplexSolver::Error;
    }

    --remaining;
    _Solution[variableAt[static_cast<std::size_t>(chosen)] + 1] = rounded;
    variableAt.erase(variableAt.begin() + chosen);
    objective.RemoveVariable(static_cast<unsigned int>(chosen));
    for (Constraint& row : rows) {
      if (row.SubstituteVariable(static_cast<unsigned int>(chosen), rounded) < 0) {
        _Status = QorTavSimplexSolver::Error;
        QorWekOutput::GetOut() << "@@@@ Error detected in function "
                               << "QorTavSimplexSolver::Constraint::SubstituteVariable" << " at line : " << 178
                               << "\n";
        return _Status;
      }
    }

    // A row with no coefficient left says 0 (type) b about the values fixed
    // so far: it is dropped when it holds, and the rounding has broken the
    // program when it does not.
    std::vector<Constraint> kept;
    kept.reserve(rows.size());
    for (Constraint& row : rows) {
      if (!AllZero(row.GetCoeff())) {
        kept.push_back(std::move(row));
      } else if (!EmptyRowHolds(row)) {
        return QorTavSimplexSolver::Infeasible;
      }
    }
    // Rows the substitutions made equal say the same thing once.
    rows.clear();
    for (Constraint& row : kept) {
      bool seen = false;
      for (const Constraint& earlier : rows) seen = seen || earlier.IsSame(row);
      if (!seen) rows.push_back(std::move(row));
    }

    if (remaining == 0) {
      // Continuous variables left take their values from the program that
      // the last rounding leaves, not from the relaxation before it.
      QorRawColldouble left;
      if (objective.GetCoeff().Size() > 0) {
        const Status last = SolveRelaxation(objective, rows, _Verbose != 0, left);
        if (last != QorTavSimplexSolver::Optimal) return last;
      }
      return finish(left);
    }
  }
}
