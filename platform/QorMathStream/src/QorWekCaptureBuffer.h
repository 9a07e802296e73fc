#ifndef QORWEKCAPTUREBUFFER_H
#define QORWEKCAPTUREBUFFER_H

#include <streambuf>

// A stream buffer that keeps every byte in memory. Growth uses the
// non-throwing allocator; bytes that do not fit are dropped, and the buffer
// still reports success, since writing the trace stream never fails for its
// callers.
class QorWekCaptureBuffer : public std::streambuf {
public:
  QorWekCaptureBuffer() = default;
  ~QorWekCaptureBuffer() override;
  QorWekCaptureBuffer(const QorWekCaptureBuffer&) = delete;
  QorWekCaptureBuffer& operator=(const QorWekCaptureBuffer&) = delete;

  const char* GetText() const { return _Bytes ? _Bytes : ""; }
  int GetLength() const { return _Length; }
  void Clear();

protected:
  int_type overflow(int_type iChar) override;
  std::streamsize xsputn(const char* iBytes, std::streamsize iCount) override;

private:
  void Append(const char* iBytes, std::streamsize iCount);

  char* _Bytes = nullptr;  // _Length bytes, then a 0; null while empty
  int _Length = 0;
  int _Capacity = 0;       // bytes of _Bytes, the final 0 included
};

#endif
