// The rows and the objective of a linear program.
#include "QorTavSimplexSolver.h"

namespace {

// Copies iCount values into an empty array; a copy that cannot get its
// storage stays short, which the solver sees as a row of the wrong length.
void AppendValues(QorRawColldouble& oArray, const double* iValues, int iCount) {
  // A null pointer, a count of zero or less, or a refused reservation leaves the array empty,
  // before any value is appended.
  if (!iValues || iCount <= 0 || !oArray.Reserve(iCount)) return;
  // The source counts from 0 and the raw array from 1, so iValues[0] lands at position 1.
  for (int i = 0; i < iCount; ++i) oArray.Append(iValues[i]);
}

// The raw arrays have no move: taking over is a copy followed by emptying
// the source, which is what a caller of the moving form can observe.
void TakeOver(QorRawColldouble& oArray, QorRawColldouble& ioSource) {
  // The copy has to come first, since the next call empties the source whatever was copied. That
  // is why QorTavAppendRow reads the row's size before pushing it.
  oArray = ioSource;
  ioSource.RemoveAll(QorCollec::FreeMemory);
}

// The loop follows iA's size and reads iX at the same positions, so callers compare the two sizes
// first. Empty arrays give 0.
double Dot(const QorRawColldouble& iA, const QorRawColldouble& iX) {
  double sum = 0.0;
  for (int i = 1; i <= iA.Size(); ++i) sum += iA[i] * iX[i];
  return sum;
}

}  // namespace

// ---------------------------------------------------------------------------
// Constraint

QorTavSimplexSolver::Constraint::Constraint(const QorRawColldouble& iCoefficients, ConstraintType iType,
                                            double iSecMember)
    : _Type(iType), _Coefficients(iCoefficients), _SecMember(iSecMember) {}

QorTavSimplexSolver::Constraint::Constraint(QorRawColldouble&& iCoefficients, ConstraintType iType,
                                            double iSecMember)
    : _Type(iType), _SecMember(iSecMember) {
  TakeOver(_Coefficients, iCoefficients);
}

QorTavSimplexSolver::Constraint::Constraint(const double* iCoefficients, int iNbCoefficients, ConstraintType iType,
                                            double iSecMember)
    : _Type(iType), _SecMember(iSecMember) {
  AppendValues(_Coefficients, iCoefficients, iNbCoefficients);
}

QorTavSimplexSolver::Constraint::Constraint(const Constraint& iOther)
    : _Type(iOther._Type), _Coefficients(iOther._Coefficients), _SecMember(iOther._SecMember) {}

// The source keeps its type and second member but is left with no coefficients. As this
// constructor is not noexcept and a copy constructor exists, a growing std::vector copies its rows
// instead of moving them.
QorTavSimplexSolver::Constraint::Constraint(Constraint&& iOther)
    : _Type(iOther._Type), _SecMember(iOther._SecMember) {
  TakeOver(_Coefficients, iOther._Coefficients);
}

QorTavSimplexSolver::Constraint& QorTavSimplexSolver::Constraint::operator=(const Constraint& iOther) {
  if (this != &iOther) {
    _Type = iOther._Type;
    _Coefficients = iOther._Coefficients;
    _SecMember = iOther._SecMember;
  }
  return *this;
}

QorTavSimplexSolver::Constraint::~Constraint() = default;

// Multiplies the row by -1, which keeps the same set of points: 2x - y <= -3 becomes -2x + y >= 3.
// An Equal row keeps its type.
int QorTavSimplexSolver::Constraint::Invert() {
  for (int i = 1; i <= _Coefficients.Size(); ++i) _Coefficients[i] = -_Coefficients[i];
  _SecMember = -_SecMember;
  if (_Type == LessOrEqual)
    _Type = GreaterOrEqual;
  else if (_Type == GreaterOrEqual)
    _Type = LessOrEqual;
  return S_OK;
}

// Compares the stored numbers exactly, so x + y <= 2 and 2x + 2y <= 4 count as different rows. A
// NaN makes a row differ even from itself.
bool QorTavSimplexSolver::Constraint::IsSame(const Constraint& iOther) const {
  if (_Type != iOther._Type || !(_SecMember == iOther._SecMember)) return false;
  if (_Coefficients.Size() != iOther._Coefficients.Size()) return false;
  for (int i = 1; i <= _Coefficients.Size(); ++i)
    if (!(_Coefficients[i] == iOther._Coefficients[i])) return false;
  return true;
}

// Fixes the variable at 0-based iIndex and moves its term to the second member. With 3x + 2y <=
// 10, index 0 and value 2, b becomes 10 - 6 = 4 and 2y <= 4 remains. Later variables shift down
// one place, so the objective and the other rows must drop the same index.
int QorTavSimplexSolver::Constraint::SubstituteVariable(unsigned int iIndex, double iValue) {
  if (iIndex >= static_cast<unsigned int>(_Coefficients.Size())) return E_FAIL;
  const int position = static_cast<int>(iIndex) + 1;
  // The coefficient must be read before its position is removed.
  _SecMember -= _Coefficients[position] * iValue;
  _Coefficients.RemovePosition(position);
  return S_OK;
}

// The comparisons are exact, with no tolerance, unlike Satisfies in the integer solver. A NaN sum
// meets no type of row.
int QorTavSimplexSolver::Constraint::Check(const QorRawColldouble& iX) const {
  if (iX.Size() != _Coefficients.Size()) return E_FAIL;
  const double s = Dot(_Coefficients, iX);
  bool met = false;
  switch (_Type) {
    case Equal:
      met = s == _SecMember;
      break;
    case LessOrEqual:
      met = _SecMember >= s;
      break;
    case GreaterOrEqual:
      met = s >= _SecMember;
      break;
  }
  return met ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------------------
// ObjectiveFunction

QorTavSimplexSolver::ObjectiveFunction::ObjectiveFunction(const QorRawColldouble& iCoefficients, OptimType iType)
    : _Coefficients(iCoefficients), _Type(iType) {}

QorTavSimplexSolver::ObjectiveFunction::ObjectiveFunction(QorRawColldouble&& iCoefficients, OptimType iType)
    : _Type(iType) {
  TakeOver(_Coefficients, iCoefficients);
}

// The count given here fixes the number of variables of the program, and CheckConstraints refuses
// rows of another length, so a variable with zero cost still needs its coefficient.
QorTavSimplexSolver::ObjectiveFunction::ObjectiveFunction(const double* iCoefficients, int iNbCoefficients,
                                                          OptimType iType)
    : _Type(iType) {
  AppendValues(_Coefficients, iCoefficients, iNbCoefficients);
}

QorTavSimplexSolver::ObjectiveFunction::ObjectiveFunction(const ObjectiveFunction& iOther)
    : _Coefficients(iOther._Coefficients), _Type(iOther._Type) {}

QorTavSimplexSolver::ObjectiveFunction::ObjectiveFunction(ObjectiveFunction&& iOther) : _Type(iOther._Type) {
  TakeOver(_Coefficients, iOther._Coefficients);
}

QorTavSimplexSolver::ObjectiveFunction& QorTavSimplexSolver::ObjectiveFunction::operator=(
    const ObjectiveFunction& iOther) {
  if (this != &iOther) {
    _Coefficients = iOther._Coefficients;
    _Type = iOther._Type;
  }
  return *this;
}

QorTavSimplexSolver::ObjectiveFunction::~ObjectiveFunction() = default;

// On a size mismatch oValue is left untouched, so callers set it beforehand.
int QorTavSimplexSolver::ObjectiveFunction::Eval(const QorRawColldouble& iX, double& oValue) const {
  if (iX.Size() != _Coefficients.Size()) return E_FAIL;
  oValue = Dot(_Coefficients, iX);
  return S_OK;
}

// Minimising 2x + 3y becomes maximising -2x - 3y: the optimal point is the same, but Eval then
// returns the opposite sign.
int QorTavSimplexSolver::ObjectiveFunction::Invert() {
  for (int i = 1; i <= _Coefficients.Size(); ++i) _Coefficients[i] = -_Coefficients[i];
  _Type = _Type == Maximize ? Minimize : Maximize;
  return S_OK;
}

// The removed term is dropped, not kept as a constant. This shifts the value but not the optimal
// point, and the integer solver evaluates its result on the full objective.
int QorTavSimplexSolver::ObjectiveFunction::RemoveVariable(unsigned int iIndex) {
  if (iIndex >= static_cast<unsigned int>(_Coefficients.Size())) return E_FAIL;
  _Coefficients.RemovePosition(static_cast<int>(iIndex) + 1);
  return S_OK;
}
