/*
 * Copies standard vectors element by element into the collections the solvers take, keeping the
 * order; an empty vector gives a collection with nothing appended.
 */
#ifndef SOLVERVALUES_H
#define SOLVERVALUES_H

// Building the solvers' arrays from literals in the tests.

#include "QorRawColl.h"
#include "QorRawCollQorULONG32.h"

#include <vector>

inline QorRawColldouble Values(const std::vector<double>& iValues) {
  QorRawColldouble out;
  for (double v : iValues) out.Append(v);
  return out;
}

inline QorRawCollQorULONG32 Indices(const std::vector<unsigned int>& iIndices) {
  QorRawCollQorULONG32 out;
  for (unsigned int i : iIndices) out.Append(i);
  return out;
}

#endif
