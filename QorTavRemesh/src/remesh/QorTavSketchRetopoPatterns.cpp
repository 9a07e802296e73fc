/*
 * Links a number of contour sides to the pattern numbers worth trying, and a pattern number to a
 * new object of its class. The two switches must stay in step: a number listed as a candidate but
 * absent from the second one would yield null.
 */
#include "remesh/QorTavSketchRetopoPatterns.h"

#include <new>

// Writes only as many entries as it returns, so oNumbers stays untouched when the result is 0.
int QorTavRetopoCandidates(int iNbSides, int* oNumbers) {
  static const int kTwo[] = {20};
  static const int kThree[] = {30, 31};
  static const int kFour[] = {40, 41, 42, 43, 44};
  static const int kFive[] = {50, 51, 52, 53};
  static const int kSix[] = {60, 61, 62, 63};
  const int* list = nullptr;
  int count = 0;
  // Each count must equal the length of its array, since the copy below relies on it alone.
  switch (iNbSides) {
    case 2: list = kTwo; count = 1; break;
    case 3: list = kThree; count = 2; break;
    case 4: list = kFour; count = 5; break;
    case 5: list = kFive; count = 4; break;
    case 6: list = kSix; count = 4; break;
    default: return 0;
  }
  for (int i = 0; i < count; ++i) oNumbers[i] = list[i];
  return count;
}

// The object comes from a plain new and belongs to the caller.
QorTavSketchRetopoPatternBase* QorTavCreateRetopoPattern(int iNumber) {
  switch (iNumber) {
    case 20: return new (std::nothrow) QorTavSketchRetopoPattern20();
    case 30: return new (std::nothrow) QorTavSketchRetopoPattern30();
    case 31: return new (std::nothrow) QorTavSketchRetopoPattern31();
    case 40: return new (std::nothrow) QorTavSketchRetopoPattern40();
    case 41: return new (std::nothrow) QorTavSketchRetopoPattern41();
    case 42: return new (std::nothrow) QorTavSketchRetopoPattern42();
    case 43: return new (std::nothrow) QorTavSketchRetopoPattern43();
    case 44: return new (std::nothrow) QorTavSketchRetopoPattern44();
    case 50: return new (std::nothrow) QorTavSketchRetopoPattern50();
    case 51: return new (std::nothrow) QorTavSketchRetopoPattern51();
    case 52: return new (std::nothrow) QorTavSketchRetopoPattern52();
    case 53: return new (std::nothrow) QorTavSketchRetopoPattern53();
    case 60: return new (std::nothrow) QorTavSketchRetopoPattern60();
    case 61: return new (std::nothrow) QorTavSketchRetopoPattern61();
    case 62: return new (std::nothrow) QorTavSketchRetopoPattern62();
    case 63: return new (std::nothrow) QorTavSketchRetopoPattern63();
    default: return nullptr;
  }
}
