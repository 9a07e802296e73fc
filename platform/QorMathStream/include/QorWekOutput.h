#ifndef QORWEKOUTPUT_H
#define QORWEKOUTPUT_H

#include <ostream>

#include "QorMathStreamExport.h"

// The one process-wide trace stream of the modeler.
//
// GetOut() always returns the same std::ostream. Pieces are written with <<
// (text, int, unsigned int, short, unsigned char, double, ...) and come out
// exactly as std::ostream formats them with its default state: an
// unsigned char is written as the character it holds, a double with six
// significant digits. The stream is byte-transparent: no transcoding, and
// nothing is added (no newline, no flush) to what the caller writes.
//
// By default the bytes go to whatever buffer std::clog has at the moment of
// each write. QorWekOutputCapture redirects them for a while.
//
// Writing cannot fail as far as callers are concerned: GetOut() clears any
// error state a previous write left (a null const char*, for instance, sets
// badbit on a std::ostream), so one bad write never silences later ones.
class QORMATHSTREAM_API QorWekOutput {
public:
  static std::ostream& GetOut();
};

#endif
