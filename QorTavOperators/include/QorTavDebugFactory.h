#ifndef QORTAVDEBUGFACTORY_H
#define QORTAVDEBUGFACTORY_H

#include "QorTavOperatorsExport.h"

class QorMathPoint;
class QorMathVector;

// A hook through which a host may receive debug geometry (lines and points)
// from an operator: the host derives from this class and hands an instance
// to the operator with SetDebugFactory. The operator does not own it. Every
// operation here does nothing and returns 0; no operator of this library
// calls them.
//
// The three integers of each operation are left to the host (typically a
// colour, a thickness or symbol, and a layer); the result is the host's
// identifier of the geometry it made.
class QORTAVOPERATORS_API QorTavDebugFactory {
public:
  QorTavDebugFactory() = default;
  virtual ~QorTavDebugFactory();

  // A line between two points of three doubles.
  virtual unsigned int CreateLine(const double* iStart, const double* iEnd, int iArg1, int iArg2, int iArg3);
  // A line between two points.
  virtual unsigned int CreateLine(const QorMathPoint& iStart, const QorMathPoint& iEnd, int iArg1, int iArg2,
                                  int iArg3);
  // A line from a point along a vector.
  virtual unsigned int CreateLine(const QorMathPoint& iStart, const QorMathVector& iDirection, int iArg1, int iArg2,
                                  int iArg3);
  // A point of three doubles.
  virtual unsigned int CreatePoint(const double* iPoint, int iArg1, int iArg2, int iArg3);
  virtual unsigned int CreatePoint(const QorMathPoint& iPoint, int iArg1, int iArg2, int iArg3);
};

#endif
