/*
 * Formats values onto one process-wide sink, std::clog unless a capture is active, and separately
 * writes text and numbers to files through C stdio. The nepout operators look the sink up at the
 * moment of the call, so a redirection takes effect at once. A capture swaps its own buffer in
 * when built and puts the former sink back when destroyed, so captures nest. The sink pointer is
 * shared without a lock. The file writer does not use it, and drops output while no file is open.
 */
#include "QorNepStream.h"

#include <cstdio>
#include <iomanip>
#include <iostream>
#include <limits>
#include <sstream>

namespace {

// The current sink of nepout; null means std::clog. A plain pointer,
// zero-initialised, so nepout works during static initialisation.
std::ostream* gSink = nullptr;

std::ostream& Sink() { return gSink ? *gSink : std::clog; }

}  // namespace

QorNepOutStream nepout;

std::ostream& QorNepOutStream::GetSink() const { return Sink(); }

// Null text writes nothing; passed on to a standard stream it would be undefined behaviour.
QorNepOutStream& QorNepOutStream::operator<<(const char* iText) {
  if (iText) Sink() << iText;
  return *this;
}
QorNepOutStream& QorNepOutStream::operator<<(char iValue) {
  Sink() << iValue;
  return *this;
}
// The cast prints the number instead of the character: 65 gives "65", where the plain char
// overload gives "A".
QorNepOutStream& QorNepOutStream::operator<<(signed char iValue) {
  Sink() << static_cast<int>(iValue);
  return *this;
}
QorNepOutStream& QorNepOutStream::operator<<(unsigned char iValue) {
  Sink() << static_cast<unsigned int>(iValue);
  return *this;
}
QorNepOutStream& QorNepOutStream::operator<<(short iValue) {
  Sink() << iValue;
  return *this;
}
QorNepOutStream& QorNepOutStream::operator<<(unsigned short iValue) {
  Sink() << iValue;
  return *this;
}
QorNepOutStream& QorNepOutStream::operator<<(int iValue) {
  Sink() << iValue;
  return *this;
}
QorNepOutStream& QorNepOutStream::operator<<(unsigned int iValue) {
  Sink() << iValue;
  return *this;
}
QorNepOutStream& QorNepOutStream::operator<<(long iValue) {
  Sink() << iValue;
  return *this;
}
QorNepOutStream& QorNepOutStream::operator<<(unsigned long iValue) {
  Sink() << iValue;
  return *this;
}
QorNepOutStream& QorNepOutStream::operator<<(long long iValue) {
  Sink() << iValue;
  return *this;
}
QorNepOutStream& QorNepOutStream::operator<<(unsigned long long iValue) {
  Sink() << iValue;
  return *this;
}
// Precision is the sink's own setting, six significant digits by default, so 0.12345678 prints as
// 0.123457.
QorNepOutStream& QorNepOutStream::operator<<(double iValue) {
  Sink() << iValue;
  return *this;
}
QorNepOutStream& QorNepOutStream::operator<<(const void* iValue) {
  Sink() << iValue;
  return *this;
}
QorNepOutStream& QorNepOutStream::operator<<(QorNepDiag iDiag) {
  Sink() << ToString(iDiag);
  return *this;
}

// ---------------------------------------------------------------------------

struct QorNepTraceCapture::Impl {
  std::ostringstream _Text;
  std::ostream* _Previous = nullptr;
};

QorNepTraceCapture::QorNepTraceCapture() : _Impl(new (std::nothrow) Impl) {
  if (!_Impl) return;
  _Impl->_Previous = gSink;
  gSink = &_Impl->_Text;
}

// The sink is restored before the delete because it points into _Impl. Nested captures must end in
// reverse order of creation, or the sink would be set back to a buffer already freed.
QorNepTraceCapture::~QorNepTraceCapture() {
  if (!_Impl) return;
  gSink = _Impl->_Previous;
  delete _Impl;
}

std::string QorNepTraceCapture::GetText() const { return _Impl ? _Impl->_Text.str() : std::string(); }

void QorNepTraceCapture::Clear() {
  if (_Impl) _Impl->_Text.str(std::string());
}

// ---------------------------------------------------------------------------

struct QorNepFStream::Impl {
  std::FILE* _File = nullptr;
};

// The mode is ignored: an existing file is emptied. A null name or a failed open shows only
// through IsOpen.
QorNepFStream::QorNepFStream(const char* iFileName, int /*iMode*/) : _Impl(new (std::nothrow) Impl) {
  if (_Impl && iFileName) _Impl->_File = std::fopen(iFileName, "wb");
}

QorNepFStream::~QorNepFStream() {
  Close();
  delete _Impl;
}

int QorNepFStream::IsOpen() const { return _Impl && _Impl->_File ? 1 : 0; }

QorNepFStream& QorNepFStream::operator<<(const char* iText) {
  if (IsOpen() && iText) std::fputs(iText, _Impl->_File);
  return *this;
}

// 17 significant digits let the same double be read back; 0.1 is written as 0.10000000000000001.
QorNepFStream& QorNepFStream::operator<<(double iValue) {
  if (IsOpen()) std::fprintf(_Impl->_File, "%.17g", iValue);
  return *this;
}

QorNepFStream& QorNepFStream::operator<<(int iValue) {
  if (IsOpen()) std::fprintf(_Impl->_File, "%d", iValue);
  return *this;
}

void QorNepFStream::Close() {
  if (_Impl && _Impl->_File) {
    std::fclose(_Impl->_File);
    // Cleared so that a second Close, such as the destructor's, does not close the file twice.
    _Impl->_File = nullptr;
  }
}
