// The two-phase tableau simplex method.
//
// Layout (see QorTavSimplexSolver::SolveProgram): row 0 is the objective to
// maximise, rows 1 .. m the program (m1 <= rows, then m2 >= rows, then m3 =
// rows), row m + 1 the auxiliary objective of phase 1. Row i holds b_i in
// column 0 and -a_ij in column j, so that a basic variable reads
// x = b + sum of (column entry * non-basic variable). Variables are
// numbered 1 .. n (the program's), n + i for the slack, surplus or
// artificial variable of row i; izrov[k] names the variable of column k
// (non-basic) and iposv[i] the basic variable of row i.
//
// Phase 1 drives the artificial variables of the >= and = rows out of the
// basis by maximising minus their sum; phase 2 then maximises the objective
// from the feasible basis found.
#include "QorTavSimplexSolver.h"

#include "remesh/QorTavSimplexTableau.h"

#include "QorNepDiag.h"
#include "QorNepStream.h"
#include "QorWekOutput.h"

#include <cmath>
#include <vector>

namespace {

const double EPS = 1e-6;

void TraceRefusal(const char* iMessage, int iLine) {
  QorWekOutput::GetOut() << iMessage;
  nepout << "@@@@ Erreur dans " << "SimplexCompute_FromVQ" << ", Diag = " << ToString(QorNepDiag::Failed)
         << ", Line = " << iLine << "\n";
}

using Tableau = QorTavSimplexTableau;

// The entering column among the nll allowed ones (ll[1 .. nll]): the
// largest entry of row mm, or the largest in magnitude when iabf is set. A
// later column replaces the kept one only when strictly larger. bmax is the
// kept entry itself (signed), 0 when no column is allowed.
void Simp1(Tableau& a, int mm, const std::vector<int>& ll, int nll, bool iabf, int& kp, double& bmax) {
  if (nll <= 0) {
    bmax = 0.0;
    return;
  }
  kp = ll[1];
  bmax = a.At(mm, kp);
  for (int k = 2; k <= nll; ++k) {
    const double value = a.At(mm, ll[static_cast<std::size_t>(k)]);
    const double test = iabf ? std::fabs(value) - std::fabs(bmax) : value - bmax;
    if (test > 0.0) {
      bmax = value;
      kp = ll[static_cast<std::size_t>(k)];
    }
  }
}

// The pivot row for column kp: the smallest ratio -b_i / a_ik over the rows
// whose entry is below -EPS, the first such row kept on ties unless a later
// one is smaller in the first column (1 .. n) where -a_ij / a_ik differs.
// ip = 0 when no row limits the column.
void Simp2(Tableau& a, int m, int n, int& ip, int kp) {
  ip = 0;
  int i = 1;
  while (i <= m && !(a.At(i, kp) < -EPS)) ++i;
  if (i > m) return;
  double q1 = -a.At(i, 0) / a.At(i, kp);
  ip = i;
  for (i = ip + 1; i <= m; ++i) {
    if (!(a.At(i, kp) < -EPS)) continue;
    const double q = -a.At(i, 0) / a.At(i, kp);
    if (q < q1) {
      ip = i;
      q1 = q;
    } else if (q == q1) {
      double qp = 0.0, q0 = 0.0;
      for (int k = 1; k <= n; ++k) {
        qp = -a.At(ip, k) / a.At(ip, kp);
        q0 = -a.At(i, k) / a.At(i, kp);
        if (q0 != qp) break;
      }
      if (q0 < qp) ip = i;
    }
  }
}

// Exchanges the basic variable of row ip with the non-basic one of column
// kp, over rows 0 .. i1 and columns 0 .. k1.
void Simp3(Tableau& a, int i1, int k1, int ip, int kp) {
  const double piv = 1.0 / a.At(ip, kp);
  for (int ii = 0; ii <= i1; ++ii) {
    if (ii == ip) continue;
    a.At(ii, kp) *= piv;
    for (int kk = 0; kk <= k1; ++kk)
      if (kk != kp) a.At(ii, kk) -= a.At(ip, kk) * a.At(ii, kp);
  }
  for (int kk = 0; kk <= k1; ++kk)
    if (kk != kp) a.At(ip, kk) *= -piv;
  a.At(ip, kp) = piv;
}

}  // namespace

int QorTavSimplexSolver::SimplexCompute(Tableau& a, int m, int n, int m1, int m2, int m3, int& icase, int* izrov,
                                        int* iposv) {
  if (m != m1 + m2 + m3) {
    TraceRefusal("Bad input constraint counts in simplex\n", 70);
    return static_cast<int>(QorNepDiag::Failed);
  }
  std::vector<int> l1(static_cast<std::size_t>(n) + 2, 0);
  std::vector<int> l3(static_cast<std::size_t>(m) + 1, 0);
  int nl1 = n;
  for (int k = 1; k <= n; ++k) l1[static_cast<std::size_t>(k)] = izrov[k] = k;
  for (int i = 1; i <= m; ++i) {
    if (a.At(i, 0) < 0.0) {
      TraceRefusal("Bad input tableau in simplex\n", 85);
      return static_cast<int>(QorNepDiag::Failed);
    }
    iposv[i] = n + i;
  }

  // Degenerate programs can make the method pivot without progress; a
  // budget far above what any small program needs stops it from turning
  // for ever.
  long long budget = 1000 + 200LL * (static_cast<long long>(m) + n);
  auto spend = [&budget]() { return --budget >= 0; };
  auto outOfBudget = []() {
    QorWekOutput::GetOut() << "Too many pivots in simplex\n";
    return static_cast<int>(QorNepDiag::Failed);
  };

  if (m2 + m3 > 0) {
    for (int i = 1; i <= m2; ++i) l3[static_cast<std::size_t>(i)] = 1;
    for (int k = 0; k <= n; ++k) {
      double q1 = 0.0;
      for (int i = m1 + 1; i <= m; ++i) q1 += a.At(i, k);
      a.At(m + 1, k) = -q1;
    }
    for (;;) {
      if (!spend()) return outOfBudget();
      int kp = 0;
      int ip = 0;
      double bmax = 0.0;
      Simp1(a, m + 1, l1, nl1, false, kp, bmax);
      bool pivotFound = false;
      if (bmax <= EPS && a.At(m + 1, 0) < -EPS) {
        icase = -1;
        return 0;
      }
      if (bmax <= EPS && a.At(m + 1, 0) <= EPS) {
        // Feasible with artificial variables still basic at level zero:
        // an = row that still holds its artificial variable is pivoted out
        // on its largest allowed entry, if it has one.
        for (int row = m1 + m2 + 1; row <= m; ++row) {
          if (iposv[row] != row + n) continue;
          Simp1(a, row, l1, nl1, true, kp, bmax);
          if (std::fabs(bmax) > EPS) {
            ip = row;
            pivotFound = true;
            break;
          }
        }
        if (!pivotFound) {
          // Phase 1 is over: the >= rows whose surplus variable never left
          // the basis get their sign back, and phase 2 starts.
          for (int i = m1 + 1; i <= m1 + m2; ++i)
            if (l3[static_cast<std::size_t>(i - m1)] == 1)
              for (int k = 0; k <= n; ++k) a.At(i, k) = -a.At(i, k);
          break;
        }
      }
      if (!pivotFound) {
        Simp2(a, m, n, ip, kp);
        if (ip == 0) {
          icase = -1;
          return 0;
        }
      }
      Simp3(a, m + 1, n, ip, kp);
      if (iposv[ip] >= n + m1 + m2 + 1) {
        // The artificial variable of an = row left the basis: its column
        // never enters again.
        int k = 1;
        while (k <= nl1 && l1[static_cast<std::size_t>(k)] != kp) ++k;
        --nl1;
        for (int is = k; is <= nl1; ++is) l1[static_cast<std::size_t>(is)] = l1[static_cast<std::size_t>(is) + 1];
      } else {
        const int kh = iposv[ip] - m1 - n;
        if (kh >= 1 && l3[static_cast<std::size_t>(kh)]) {
          // The surplus variable of a >= row leaves for the first time.
          l3[static_cast<std::size_t>(kh)] = 0;
          a.At(m + 1, kp) += 1.0;
          for (int i = 0; i <= m + 1; ++i) a.At(i, kp) = -a.At(i, kp);
        }
      }
      const int is = izrov[kp];
      izrov[kp] = iposv[ip];
      iposv[ip] = is;
    }
  }

  for (;;) {
    if (!spend()) return outOfBudget();
    int kp = 0;
    int ip = 0;
    double bmax = 0.0;
    Simp1(a, 0, l1, nl1, false, kp, bmax);
    if (bmax <= EPS) {
      icase = 0;
      return 0;
    }
    Simp2(a, m, n, ip, kp);
    if (ip == 0) {
      icase = 1;
      return 0;
    }
    Simp3(a, m, n, ip, kp);
    const int is = izrov[kp];
    izrov[kp] = iposv[ip];
    iposv[ip] = is;
  }
}
