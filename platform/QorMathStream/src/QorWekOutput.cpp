#include "QorWekOutput.h"

#include <iostream>
#include <new>
#include <streambuf>

namespace {

// Forwards every byte to the buffer std::clog has at the moment of the write,
// so a host that redirects std::clog redirects the traces too.
class QorWekClogBuffer : public std::streambuf {
protected:
  int_type overflow(int_type iChar) override {
    if (traits_type::eq_int_type(iChar, traits_type::eof())) return traits_type::not_eof(iChar);
    if (std::streambuf* sink = std::clog.rdbuf()) sink->sputc(traits_type::to_char_type(iChar));
    return iChar;
  }
  std::streamsize xsputn(const char* iBytes, std::streamsize iCount) override {
    if (std::streambuf* sink = std::clog.rdbuf()) sink->sputn(iBytes, iCount);
    return iCount;
  }
  int sync() override {
    if (std::streambuf* sink = std::clog.rdbuf()) sink->pubsync();
    return 0;
  }
};

// The stream and its buffer live in static storage and are never destroyed,
// so traces written while other libraries are being unloaded still work.
alignas(QorWekClogBuffer) unsigned char sBufferStorage[sizeof(QorWekClogBuffer)];
alignas(std::ostream) unsigned char sStreamStorage[sizeof(std::ostream)];

std::ostream* MakeStream() {
  static std::ios_base::Init sStandardStreams;  // std::clog exists from here on
  QorWekClogBuffer* buffer = new (sBufferStorage) QorWekClogBuffer();
  return new (sStreamStorage) std::ostream(buffer);
}

}  // namespace

std::ostream& QorWekOutput::GetOut() {
  static std::ostream* sStream = MakeStream();
  if (!sStream->good()) sStream->clear();
  return *sStream;
}
