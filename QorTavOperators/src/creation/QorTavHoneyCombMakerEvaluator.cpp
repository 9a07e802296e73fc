/*
 * Passes U and V through unchanged as a point's first two coordinates.
 */
#include "QorTavHoneyCombMakerEvaluator.h"

QorTavHoneyCombMakerEvaluator::~QorTavHoneyCombMakerEvaluator() = default;

int QorTavHoneyCombMakerEvaluator::EvalPoint(double iU, double iV, int iLayer, int /*iOuterCorner*/,
                                             double* oPoint) {
  if (!oPoint) return 1;
  oPoint[0] = iU;
  oPoint[1] = iV;
  // Layers 1, 3 and -2 all give 1.0.
  oPoint[2] = iLayer != 0 ? 1.0 : 0.0;
  return 0;
}
