#ifndef QORTESTTRACES_H
#define QORTESTTRACES_H

// Captures both trace streams for the life of a test scope: the kernel's
// nepout and the modeler's QorWekOutput::GetOut().

#include "QorNepStream.h"
#include "QorWekOutputCapture.h"

#include <string>

namespace qortest {

class TraceCapture {
public:
  std::string Kernel() const { return _Kernel.GetText(); }
  std::string Modeler() const { return std::string(_Modeler.GetText(), static_cast<std::size_t>(_Modeler.GetLength())); }
  void Clear() {
    _Kernel.Clear();
    _Modeler.Clear();
  }

private:
  QorNepTraceCapture _Kernel;
  QorWekOutputCapture _Modeler;
};

}  // namespace qortest

#endif
