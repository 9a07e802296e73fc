#ifndef QORMATHAXIS_H
#define QORMATHAXIS_H

#include "QorMathDirection.h"
#include "QorMathPoint.h"
#include "QorMathematicsExport.h"

// An origin and three directions, kept exactly as given (Set does not
// normalise them). Default: the origin with I, J, K.
class QORMATHEMATICS_API QorMathAxis {
public:
  QorMathAxis();
  QorMathAxis(const QorMathPoint& iOrigin, const QorMathDirection& iFirst, const QorMathDirection& iSecond,
              const QorMathDirection& iThird);

  void Set(const QorMathPoint& iOrigin, const QorMathDirection& iFirst, const QorMathDirection& iSecond,
           const QorMathDirection& iThird);

  QorMathPoint GetOrigin() const { return _Origin; }
  QorMathDirection GetFirstDirection() const { return _First; }
  QorMathDirection GetSecondDirection() const { return _Second; }
  QorMathDirection GetThirdDirection() const { return _Third; }

private:
  QorMathPoint _Origin;
  QorMathDirection _First;
  QorMathDirection _Second;
  QorMathDirection _Third;
};

#endif
