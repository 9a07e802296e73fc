/*
 * Holds a (u, v) pair exactly as given, with no normalisation, so the values read back are those
 * last set and may have any length.
 */
#ifndef QORMATHDIRECTION2D_H
#define QORMATHDIRECTION2D_H

#include "QorMathematicsExport.h"

// A direction of a (u, v) parameter plane. Default (0, 0).
class QORMATHEMATICS_API QorMathDirection2D {
public:
  constexpr QorMathDirection2D() : _U(0.0), _V(0.0) {}
  constexpr QorMathDirection2D(double iU, double iV) : _U(iU), _V(iV) {}

  double U() const { return _U; }
  double V() const { return _V; }
  void SetCoord(double iU, double iV) {
    _U = iU;
    _V = iV;
  }

private:
  double _U;
  double _V;
};

#endif
