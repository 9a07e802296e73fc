#ifndef QORNEPSTREAM_H
#define QORNEPSTREAM_H

#include "QorNepKernelExport.h"
#include "QorNepDiag.h"

#include <iosfwd>
#include <string>

// The kernel's trace stream. Text is written piece by piece with << and
// passed through byte for byte: nothing is transcoded, added or flushed
// beyond what the writer sends. By default it goes to std::clog.
class QORNEPKERNEL_API QorNepOutStream {
public:
  constexpr QorNepOutStream() {}

  QorNepOutStream& operator<<(const char* iText);
  QorNepOutStream& operator<<(char iValue);
  QorNepOutStream& operator<<(signed char iValue);
  QorNepOutStream& operator<<(unsigned char iValue);
  QorNepOutStream& operator<<(short iValue);
  QorNepOutStream& operator<<(unsigned short iValue);
  QorNepOutStream& operator<<(int iValue);
  QorNepOutStream& operator<<(unsigned int iValue);
  QorNepOutStream& operator<<(long iValue);
  QorNepOutStream& operator<<(unsigned long iValue);
  QorNepOutStream& operator<<(long long iValue);
  QorNepOutStream& operator<<(unsigned long long iValue);
  QorNepOutStream& operator<<(double iValue);
  QorNepOutStream& operator<<(const void* iValue);
  QorNepOutStream& operator<<(QorNepDiag iDiag);

  // The standard stream the text currently goes to.
  std::ostream& GetSink() const;
};

QORNEPKERNEL_API extern QorNepOutStream nepout;

// Redirects nepout into a string for as long as the object lives (tests read
// traces through it). Captures nest; the previous sink comes back on
// destruction.
class QORNEPKERNEL_API QorNepTraceCapture {
public:
  QorNepTraceCapture();
  ~QorNepTraceCapture();
  QorNepTraceCapture(const QorNepTraceCapture&) = delete;
  QorNepTraceCapture& operator=(const QorNepTraceCapture&) = delete;

  // Everything written since the capture began (or since the last Clear).
  std::string GetText() const;
  void Clear();

private:
  struct Impl;
  Impl* _Impl;
};

// A text file written through <<. QorNepFStream(name, 10) opens the file for
// writing, truncating it; IsOpen is non-zero when that worked. Doubles are
// written with 17 significant digits so that they read back exactly. The
// destructor closes the file and keeps what was written.
class QORNEPKERNEL_API QorNepFStream {
public:
  QorNepFStream(const char* iFileName, int iMode);
  ~QorNepFStream();
  QorNepFStream(const QorNepFStream&) = delete;
  QorNepFStream& operator=(const QorNepFStream&) = delete;

  int IsOpen() const;
  QorNepFStream& operator<<(const char* iText);
  QorNepFStream& operator<<(double iValue);
  QorNepFStream& operator<<(int iValue);
  void Close();

private:
  struct Impl;
  Impl* _Impl;
};

#endif
