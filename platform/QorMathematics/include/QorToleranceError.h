#ifndef QORTOLERANCEERROR_H
#define QORTOLERANCEERROR_H

// Answer of the setters of QorTolerance.
enum class QorToleranceError : int {
  None = 0,         // the value was taken
  NotPositive = 1   // the value was not a positive finite number; the old one stays
};

#endif
