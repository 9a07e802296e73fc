#ifndef QORTAVHONEYCOMBMAKEREVALUATOR_H
#define QORTAVHONEYCOMBMAKEREVALUATOR_H

#include "QorTavOperatorsExport.h"

// Places the corners of a honeycomb lattice. The honeycomb maker computes
// every corner in the flat lattice plane (u, v) and asks its evaluator for
// the point of space; a host derives from this class to map the lattice onto
// a surface. The honeycomb maker never owns its evaluator.
class QORTAVOPERATORS_API QorTavHoneyCombMakerEvaluator {
public:
  QorTavHoneyCombMakerEvaluator() = default;
  QorTavHoneyCombMakerEvaluator(const QorTavHoneyCombMakerEvaluator&) = default;
  QorTavHoneyCombMakerEvaluator& operator=(const QorTavHoneyCombMakerEvaluator&) = default;
  virtual ~QorTavHoneyCombMakerEvaluator();

  // Writes into oPoint (three doubles) the point of the lattice point
  // (iU, iV) in layer iLayer (0 or 1); iOuterCorner is 1 for a corner of an
  // outer hexagon, 0 for a corner of a hole. This implementation writes
  // (iU, iV, 0) in layer 0 and (iU, iV, 1) in any other layer and returns 0;
  // a null oPoint gets nothing and returns 1. The honeycomb maker ignores
  // the result: it has already put the flat lattice point in oPoint, which
  // stays there when an evaluator writes nothing.
  virtual int EvalPoint(double iU, double iV, int iLayer, int iOuterCorner, double* oPoint);
};

#endif
