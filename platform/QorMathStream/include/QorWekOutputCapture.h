#ifndef QORWEKOUTPUTCAPTURE_H
#define QORWEKOUTPUTCAPTURE_H

#include <iosfwd>

#include "QorMathStreamExport.h"

class QorWekCaptureBuffer;

// While an object of this class lives, every byte written to
// QorWekOutput::GetOut() is kept in it instead of reaching the previous sink;
// its destruction puts the previous sink back. Captures nest: the innermost
// one receives the bytes.
//
//   {
//     QorWekOutputCapture capture;
//     QorWekOutput::GetOut() << "Diag = " << 7 << "\n";
//     // std::string(capture.GetText(), capture.GetLength()) == "Diag = 7\n"
//   }
//
// Destroy captures in the reverse order of their construction. When the
// capture buffer cannot be allocated, IsActive() is 0 and the bytes keep going
// to the previous sink.
class QORMATHSTREAM_API QorWekOutputCapture {
public:
  QorWekOutputCapture();
  ~QorWekOutputCapture();
  QorWekOutputCapture(const QorWekOutputCapture&) = delete;
  QorWekOutputCapture& operator=(const QorWekOutputCapture&) = delete;

  int IsActive() const;
  // The bytes captured so far followed by a 0; never null. The bytes may
  // themselves hold 0s: GetLength() counts them all.
  const char* GetText() const;
  int GetLength() const;
  // Forgets what was captured; the capture goes on.
  void Clear();

private:
  QorWekCaptureBuffer* _Buffer;
  std::streambuf* _PreviousBuffer;  // put back at destruction
};

#endif
