/*
 * Swaps an in-memory buffer into the trace stream and puts the old one back on destruction. Bytes
 * arrive through overflow or xsputn, both ending in Append, which grows a single realloc block and
 * keeps it 0-terminated. No put area is set up, so each write reaches Append at once and the text
 * is current without a flush.
 */
#include "QorWekOutputCapture.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "QorWekCaptureBuffer.h"
#include "QorWekOutput.h"

QorWekCaptureBuffer::~QorWekCaptureBuffer() { std::free(_Bytes); }

void QorWekCaptureBuffer::Clear() {
  _Length = 0;
  if (_Bytes) _Bytes[0] = '\0';
}

QorWekCaptureBuffer::int_type QorWekCaptureBuffer::overflow(int_type iChar) {
  if (traits_type::eq_int_type(iChar, traits_type::eof())) return traits_type::not_eof(iChar);
  char byte = traits_type::to_char_type(iChar);
  Append(&byte, 1);
  return iChar;
}

std::streamsize QorWekCaptureBuffer::xsputn(const char* iBytes, std::streamsize iCount) {
  Append(iBytes, iCount);
  return iCount;
}

void QorWekCaptureBuffer::Append(const char* iBytes, std::streamsize iCount) {
  if (iCount <= 0) return;
  // Leaves room for the final 0, so needed is at most INT_MAX.
  if (iCount > INT_MAX - 1 - _Length) iCount = INT_MAX - 1 - _Length;
  int needed = _Length + static_cast<int>(iCount) + 1;
  if (needed > _Capacity) {
    // An empty buffer given 100 bytes needs 101, so 64 doubles to 128. If realloc fails, the old
    // block and its text stay.
    int capacity = _Capacity < 64 ? 64 : _Capacity;
    while (capacity < needed) capacity = capacity > INT_MAX / 2 ? needed : capacity * 2;
    char* bytes = static_cast<char*>(std::realloc(_Bytes, static_cast<size_t>(capacity)));
    if (!bytes) return;
    _Bytes = bytes;
    _Capacity = capacity;
  }
  std::memcpy(_Bytes + _Length, iBytes, static_cast<size_t>(iCount));
  _Length += static_cast<int>(iCount);
  _Bytes[_Length] = '\0';
}

QorWekOutputCapture::QorWekOutputCapture()
    : _Buffer(new (std::nothrow) QorWekCaptureBuffer()), _PreviousBuffer(nullptr) {
  if (_Buffer) _PreviousBuffer = QorWekOutput::GetOut().rdbuf(_Buffer);
}

QorWekOutputCapture::~QorWekOutputCapture() {
  if (!_Buffer) return;
  // Detach before deleting, or the stream would point at a freed buffer.
  QorWekOutput::GetOut().rdbuf(_PreviousBuffer);
  delete _Buffer;
}

int QorWekOutputCapture::IsActive() const { return _Buffer != nullptr; }
const char* QorWekOutputCapture::GetText() const { return _Buffer ? _Buffer->GetText() : ""; }
int QorWekOutputCapture::GetLength() const { return _Buffer ? _Buffer->GetLength() : 0; }

void QorWekOutputCapture::Clear() {
  if (_Buffer) _Buffer->Clear();
}
