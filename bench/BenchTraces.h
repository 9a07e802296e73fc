#ifndef BENCHTRACES_H
#define BENCHTRACES_H

// Drops the modeler's trace lines (the stream writes to std::clog's buffer)
// while a benchmark runs.

#include <iostream>
#include <streambuf>

namespace QorBench {

struct QuietTraces {
  struct Drop : std::streambuf {
    int overflow(int iC) override { return iC; }
  };
  QuietTraces() : _Old(std::clog.rdbuf(&_Drop)) {}
  ~QuietTraces() { std::clog.rdbuf(_Old); }
  QuietTraces(const QuietTraces&) = delete;
  QuietTraces& operator=(const QuietTraces&) = delete;
  Drop _Drop;
  std::streambuf* _Old;
};

}  // namespace QorBench

#endif
