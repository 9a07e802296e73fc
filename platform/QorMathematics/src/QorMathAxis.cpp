/*
 * Builds and resets an axis system made of an origin and three directions, by default QorMathI,
 * QorMathJ and QorMathK.
 */
#include "QorMathAxis.h"

QorMathAxis::QorMathAxis() : _Origin(), _First(QorMathI), _Second(QorMathJ), _Third(QorMathK) {}

QorMathAxis::QorMathAxis(const QorMathPoint& iOrigin, const QorMathDirection& iFirst,
                         const QorMathDirection& iSecond, const QorMathDirection& iThird)
    : _Origin(iOrigin), _First(iFirst), _Second(iSecond), _Third(iThird) {}

void QorMathAxis::Set(const QorMathPoint& iOrigin, const QorMathDirection& iFirst, const QorMathDirection& iSecond,
                      const QorMathDirection& iThird) {
  // The directions are stored as given; keeping them mutually consistent is up to the caller.
  _Origin = iOrigin;
  _First = iFirst;
  _Second = iSecond;
  _Third = iThird;
}
