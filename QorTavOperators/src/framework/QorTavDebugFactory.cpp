/*
 * Inert versions of the line and point creation calls: each ignores its arguments, draws nothing
 * and returns 0. Pointer arguments are never read, so null is accepted here.
 */
#include "QorTavDebugFactory.h"

QorTavDebugFactory::~QorTavDebugFactory() = default;

unsigned int QorTavDebugFactory::CreateLine(const double*, const double*, int, int, int) { return 0; }

unsigned int QorTavDebugFactory::CreateLine(const QorMathPoint&, const QorMathPoint&, int, int, int) { return 0; }

unsigned int QorTavDebugFactory::CreateLine(const QorMathPoint&, const QorMathVector&, int, int, int) { return 0; }

unsigned int QorTavDebugFactory::CreatePoint(const double*, int, int, int) { return 0; }

unsigned int QorTavDebugFactory::CreatePoint(const QorMathPoint&, int, int, int) { return 0; }
