#ifndef QORTAVSIMPLEXSOLVER_H
#define QORTAVSIMPLEXSOLVER_H

#include "QorRawColl.h"
#include "QorTavRemeshExport.h"
#include "QorTavRemeshStatus.h"

#include <vector>

struct QorTavSimplexTableau;

// Solves a small linear program by the two-phase tableau simplex method:
// maximise or minimise c.x subject to rows a.x = b, a.x <= b or a.x >= b,
// with every variable x_j >= 0. Pivots are taken when an entry exceeds
// 1e-6 in magnitude.
//
// A solver is made for one program: the objective at construction, the rows
// with AddConstraint, then Solve. Solve works once: it answers the first
// result again on later calls. It edits what it stores: a row with a
// negative second member, and a <= row whose second member is 0, are stored
// inverted (both sides negated, <= and >= exchanged), and a Minimize
// objective is stored negated as a Maximize one.
//
// Nothing throws; exhausted memory makes Solve answer Error.
class QORTAVREMESH_API QorTavSimplexSolver {
public:
  // Any value other than Maximize is taken as Minimize.
  enum OptimType : int { Minimize = 0, Maximize = 1 };
  enum Status : int {
    Optimal = 0,     // solved; GetSolution holds the optimum
    NotSolved = 1,   // Solve has not run yet
    Infeasible = 2,  // no x >= 0 satisfies the rows
    Unbounded = 3,   // the objective has no finite optimum
    Error = 4        // bad input (row lengths, non-finite values) or an internal failure
  };

  // One row a.x (type) b. Coefficient i multiplies variable i (0-based);
  // QorRawColldouble positions are 1-based, so coefficient i sits at
  // position i + 1.
  class QORTAVREMESH_API Constraint {
  public:
    enum ConstraintType : int { Equal = 0, LessOrEqual = 1, GreaterOrEqual = 2 };

    Constraint(const QorRawColldouble& iCoefficients, ConstraintType iType, double iSecMember);
    // The coefficients are taken over; iCoefficients is left empty.
    Constraint(QorRawColldouble&& iCoefficients, ConstraintType iType, double iSecMember);
    Constraint(const double* iCoefficients, int iNbCoefficients, ConstraintType iType, double iSecMember);
    // A row written as a fixed array of 2 to 8 coefficients.
    template <int K>
    Constraint(const double (&iCoefficients)[K], ConstraintType iType, double iSecMember)
        : Constraint(static_cast<const double*>(iCoefficients), K, iType, iSecMember) {
      static_assert(K >= 2 && K <= 8, "a fixed row holds 2 to 8 coefficients");
    }
    Constraint(const Constraint& iOther);
    Constraint(Constraint&& iOther);
    Constraint& operator=(const Constraint& iOther);
    virtual ~Constraint();

    const QorRawColldouble& GetCoeff() const { return _Coefficients; }
    double GetSecMember() const { return _SecMember; }
    ConstraintType GetType() const { return _Type; }

    // Negates every coefficient and the second member and exchanges <= and
    // >= (= stays). S_OK.
    int Invert();
    // Same type, second member and coefficients, compared exactly (a NaN
    // equals nothing).
    bool IsSame(const Constraint& iOther) const;
    // Fixes variable i (0-based) at iValue: b -= a_i * iValue and
    // coefficient i is removed, the later ones moving down. E_FAIL when i is
    // not below the number of coefficients.
    int SubstituteVariable(unsigned int iIndex, double iValue);
    // S_OK when x satisfies the row (= is tested exactly), E_FAIL when it
    // does not or when x has another number of values. x is 1-based like
    // the coefficients.
    int Check(const QorRawColldouble& iX) const;

  private:
    ConstraintType _Type;
    QorRawColldouble _Coefficients;
    double _SecMember;
  };

  // c.x to maximise or minimise; coefficient i multiplies variable i
  // (position i + 1).
  class QORTAVREMESH_API ObjectiveFunction {
  public:
    ObjectiveFunction(const QorRawColldouble& iCoefficients, OptimType iType);
    // The coefficients are taken over; iCoefficients is left empty.
    ObjectiveFunction(QorRawColldouble&& iCoefficients, OptimType iType);
    ObjectiveFunction(const double* iCoefficients, int iNbCoefficients, OptimType iType);
    template <int K>
    ObjectiveFunction(const double (&iCoefficients)[K], OptimType iType)
        : ObjectiveFunction(static_cast<const double*>(iCoefficients), K, iType) {
      static_assert(K >= 2 && K <= 8, "a fixed objective holds 2 to 8 coefficients");
    }
    ObjectiveFunction(const ObjectiveFunction& iOther);
    ObjectiveFunction(ObjectiveFunction&& iOther);
    ObjectiveFunction& operator=(const ObjectiveFunction& iOther);
    ~ObjectiveFunction();

    const QorRawColldouble& GetCoeff() const { return _Coefficients; }
    OptimType GetType() const { return _Type; }

    // oValue = c.x; E_FAIL (oValue untouched) when x has another number of
    // values, else S_OK.
    int Eval(const QorRawColldouble& iX, double& oValue) const;
    // Negates every coefficient and toggles the type (Maximize becomes
    // Minimize, anything else Maximize). S_OK.
    int Invert();
    // Removes coefficient i (0-based); E_FAIL when i is not below the count.
    int RemoveVariable(unsigned int iIndex);

  private:
    QorRawColldouble _Coefficients;
    OptimType _Type;
  };

  explicit QorTavSimplexSolver(const ObjectiveFunction& iObjective);
  explicit QorTavSimplexSolver(ObjectiveFunction&& iObjective);
  QorTavSimplexSolver(const QorTavSimplexSolver& iOther);
  QorTavSimplexSolver& operator=(const QorTavSimplexSolver&) = delete;
  ~QorTavSimplexSolver();

  // Appends a row; rows keep the order in which they were added.
  void AddConstraint(const Constraint& iConstraint);
  void AddConstraint(Constraint&& iConstraint);
  // Solve then lists the tableau on the modeler's stream.
  void SetVerbose();

  // NotSolved: solves and answers the new status. Any other status is
  // answered again without work.
  //   Optimal     GetSolution holds one value per variable;
  //   Infeasible  no point satisfies the rows;
  //   Unbounded   the objective grows without limit;
  //   Error       a row whose number of coefficients differs from the
  //               objective's, a coefficient or second member that is not
  //               finite, a program the method could not finish, or
  //               exhausted memory.
  // The solution is left as it was unless the status is Optimal.
  Status Solve();
  Status GetStatus() const { return _Status; }

  // One value per variable after an optimal solve (position j + 1 for
  // variable j); empty before.
  const QorRawColldouble& GetSolution() const { return _Solution; }
  // 0 unless the status is Optimal and the solution has as many values as
  // the objective (at least one). Otherwise c.x with the objective as it is
  // stored: after solving a Minimize program the stored objective is the
  // negated one, so the value answered is -min, not min. The integer solver
  // relies on that stored form.
  double GetObjectiveValue() const;

private:
  int CheckConstraints();
  int CheckObjectiveFunction();
  // The tableau method on rows 0 .. m + 1 of n + 1 values (see the source
  // for the layout). icase: 0 optimal, 1 unbounded, -1 infeasible. izrov
  // holds n + 1 and iposv m + 1 entries, used from index 1. 0 when it ran,
  // 49 (Failed) on bad counts, a negative second member, or a program that
  // does not finish within its pivot budget.
  static int SimplexCompute(QorTavSimplexTableau& ioRows, int m, int n, int m1, int m2, int m3, int& oCase, int* oIzrov,
                            int* oIposv);
  Status SolveProgram();

  Status _Status;
  ObjectiveFunction _Objective;
  std::vector<Constraint> _Constraints;
  QorRawColldouble _Solution;
  unsigned char _Verbose;
  // Set when a row could not be stored (exhausted memory): Solve then
  // answers Error instead of solving a program without that row.
  unsigned char _Incomplete;
};

#endif
