// The linear program solver: normalisation of the rows and of the
// objective, layout of the tableau, reading of the solution. The tableau
// method itself is in QorTavSimplexTableau.cpp.
#include "QorTavSimplexSolver.h"

#include "remesh/QorTavSimplexRows.h"
#include "remesh/QorTavSimplexTableau.h"

#include "QorWekOutput.h"

#include <cmath>
#include <new>
#include <utility>

namespace {

const char* const kCountMessage =
    "@@@@ Erreur : nbre de variables dans la contrainte diff\xE9rent de celui de la ficntion objectif\n";
const char* const kNonFiniteMessage = "@@@@ Error : a coefficient or a second member is not finite\n";

void TraceErrorLine(const char* iFunction, int iLine) {
  QorWekOutput::GetOut() << "@@@@ Error detected in function " << iFunction << " at line : " << iLine << "\n";
}

bool AllFinite(const QorRawColldouble& iValues) {
  for (int i = 1; i <= iValues.Size(); ++i)
    if (!std::isfinite(iValues[i])) return false;
  return true;
}

}  // namespace

QorTavSimplexSolver::QorTavSimplexSolver(const ObjectiveFunction& iObjective)
    : _Status(NotSolved), _Objective(iObjective), _Verbose(0), _Incomplete(0) {
  if (_Objective.GetCoeff().Size() != iObjective.GetCoeff().Size()) _Incomplete = 1;
}

QorTavSimplexSolver::QorTavSimplexSolver(ObjectiveFunction&& iObjective)
    : _Status(NotSolved), _Objective(std::move(iObjective)), _Verbose(0), _Incomplete(0) {}

QorTavSimplexSolver::QorTavSimplexSolver(const QorTavSimplexSolver& iOther)
    : _Status(iOther._Status),
      _Objective(iOther._Objective),
      _Solution(iOther._Solution),
      _Verbose(iOther._Verbose),
      _Incomplete(iOther._Incomplete) {
  if (!QorTavCopyRows(_Constraints, iOther._Constraints)) _Incomplete = 1;
  if (_Objective.GetCoeff().Size() != iOther._Objective.GetCoeff().Size()) _Incomplete = 1;
}

QorTavSimplexSolver::~QorTavSimplexSolver() = default;

void QorTavSimplexSolver::AddConstraint(const Constraint& iConstraint) {
  if (!QorTavAppendRow(_Constraints, iConstraint)) _Incomplete = 1;
}

void QorTavSimplexSolver::AddConstraint(Constraint&& iConstraint) {
  if (!QorTavAppendRow(_Constraints, std::move(iConstraint))) _Incomplete = 1;
}

void QorTavSimplexSolver::SetVerbose() { _Verbose = 1; }

double QorTavSimplexSolver::GetObjectiveValue() const {
  if (_Status != Optimal) return 0.0;
  const int n = _Objective.GetCoeff().Size();
  if (n < 1 || _Solution.Size() != n) return 0.0;
  double value = 0.0;
  _Objective.Eval(_Solution, value);
  return value;
}

int QorTavSimplexSolver::CheckConstraints() {
  const int n = _Objective.GetCoeff().Size();
  for (Constraint& row : _Constraints) {
    if (row.GetCoeff().Size() != n) {
      QorWekOutput::GetOut() << kCountMessage;
      return E_FAIL;
    }
    // The tableau method starts from a basis that needs every b >= 0.
    if (row.GetSecMember() < 0.0) row.Invert();
  }
  // A <= row with b = 0 is solved as a >= row (b becomes -0.0).
  for (Constraint& row : _Constraints)
    if (row.GetType() == Constraint::LessOrEqual && row.GetSecMember() == 0.0) row.Invert();
  return S_OK;
}

int QorTavSimplexSolver::CheckObjectiveFunction() {
  if (_Objective.GetType() != Maximize) _Objective.Invert();
  return S_OK;
}

QorTavSimplexSolver::Status QorTavSimplexSolver::Solve() {
  if (_Status != NotSolved) return _Status;
  try {
    return SolveProgram();
  } catch (const std::bad_alloc&) {
    _Status = Error;
  } catch (...) {
    _Status = Error;
  }
  return _Status;
}

QorTavSimplexSolver::Status QorTavSimplexSolver::SolveProgram() {
  if (_Incomplete) {
    _Status = Error;
    return _Status;
  }
  if (CheckConstraints() < 0) {
    _Status = Error;
    TraceErrorLine("QorTavSimplexSolver::CheckConstraints", 81);
    return _Status;
  }
  // Values that are not finite would make every comparison of the method
  // false and its result meaningless.
  bool finite = AllFinite(_Objective.GetCoeff());
  for (const Constraint& row : _Constraints)
    finite = finite && AllFinite(row.GetCoeff()) && std::isfinite(row.GetSecMember());
  if (!finite) {
    QorWekOutput::GetOut() << kNonFiniteMessage;
    _Status = Error;
    return _Status;
  }
  CheckObjectiveFunction();

  // Tableau: row 0 the objective (0, c_1 .. c_n); rows 1 .. m the program,
  // every <= row first, then every >= row, then every = row, each group in
  // the order of addition, as (b, -a_1 .. -a_n); row m + 1 the auxiliary
  // row of phase 1, zero on entry.
  const int n = _Objective.GetCoeff().Size();
  const int m = static_cast<int>(_Constraints.size());
  QorTavSimplexTableau rows(m + 2, n + 1);
  for (int j = 1; j <= n; ++j) rows.At(0, j) = _Objective.GetCoeff()[j];
  int m1 = 0, m2 = 0, m3 = 0;
  int r = 1;
  const Constraint::ConstraintType groups[3] = {Constraint::LessOrEqual, Constraint::GreaterOrEqual,
                                                Constraint::Equal};
  for (Constraint::ConstraintType group : groups) {
    for (const Constraint& row : _Constraints) {
      if (row.GetType() != group) continue;
      rows.At(r, 0) = row.GetSecMember();
      for (int j = 1; j <= n; ++j) rows.At(r, j) = -row.GetCoeff()[j];
      ++r;
      if (group == Constraint::LessOrEqual)
        ++m1;
      else if (group == Constraint::GreaterOrEqual)
        ++m2;
      else
        ++m3;
    }
  }

  if (_Verbose) {
    std::ostream& out = QorWekOutput::GetOut();
    out << "Linear program has " << (m + 2) << " rows and " << (n + 1) << " columns\n";
    for (int row = 0; row < m + 2; ++row) {
      out << "row " << row << " : ";
      for (int j = 0; j <= n; ++j) out << rows.At(row, j) << "  ";
      out << "\n";
    }
    out << "\n";
  }

  std::vector<int> izrov(static_cast<std::size_t>(n) + 1, 0);
  std::vector<int> iposv(static_cast<std::size_t>(m) + 1, 0);
  int icase = 0;
  if (SimplexCompute(rows, m, n, m1, m2, m3, icase, izrov.data(), iposv.data()) != 0) {
    _Status = Error;
    TraceErrorLine("QorTavSimplexSolver::SimplexCompute", 145);
    return _Status;
  }
  if (icase == 1) {
    _Status = Unbounded;
    return _Status;
  }
  if (icase == -1) {
    _Status = Infeasible;
    return _Status;
  }

  // Basic variables read their value in column 0 of their row; the
  // variables left out of the basis are 0. Slack and artificial variables
  // (numbers above n) are not reported.
  QorRawColldouble solution(n);
  for (int j = 1; j <= n; ++j) solution.Append(0.0);
  if (solution.Size() != n) {
    _Status = Error;
    return _Status;
  }
  for (int i = 1; i <= m; ++i)
    if (iposv[static_cast<std::size_t>(i)] <= n) solution[iposv[static_cast<std::size_t>(i)]] = rows.At(i, 0);
  for (int k = 1; k <= n; ++k)
    if (izrov[static_cast<std::size_t>(k)] <= n) solution[izrov[static_cast<std::size_t>(k)]] = 0.0;
  _Solution = solution;
  if (_Solution.Size() != n) {
    _Status = Error;
    return _Status;
  }
  _Status = Optimal;
  return _Status;
}
