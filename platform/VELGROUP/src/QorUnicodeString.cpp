/*
 * Holds a private heap copy of the text and its length. Assign builds any non-empty content in a
 * new block before releasing the old one, and the converting and copy constructors, the assignment
 * and both operator+ rely on it. An empty text has no block: _Text is null and _Length is 0, which
 * ConvertToChar turns into "".
 */
#include "QorUnicodeString.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

int TextLength(const char* iText) {
  if (!iText) return 0;
  size_t length = std::strlen(iText);
  // Longer texts are cut so that the length, even with its terminator, fits an int.
  return length > static_cast<size_t>(INT_MAX - 1) ? INT_MAX - 1 : static_cast<int>(length);
}

}  // namespace

QorUnicodeString::QorUnicodeString() : _Text(nullptr), _Length(0) {}

QorUnicodeString::QorUnicodeString(const char* iText) : _Text(nullptr), _Length(0) {
  // The members must be set first: Assign frees _Text, and a failed allocation leaves them as the
  // empty string.
  Assign(iText, TextLength(iText), "", 0);
}

QorUnicodeString::QorUnicodeString(const QorUnicodeString& iOther) : _Text(nullptr), _Length(0) {
  Assign(iOther._Text, iOther._Length, "", 0);
}

QorUnicodeString& QorUnicodeString::operator=(const QorUnicodeString& iOther) {
  if (this != &iOther) Assign(iOther._Text, iOther._Length, "", 0);
  return *this;
}

QorUnicodeString::~QorUnicodeString() { std::free(_Text); }

QorUnicodeString QorUnicodeString::operator+(const char* iText) const {
  QorUnicodeString result;
  // If this fails, result is still empty, so the sum is "" and not the left operand alone.
  result.Assign(_Text, _Length, iText, TextLength(iText));
  return result;
}

QorUnicodeString QorUnicodeString::operator+(const QorUnicodeString& iOther) const {
  QorUnicodeString result;
  result.Assign(_Text, _Length, iOther._Text, iOther._Length);
  return result;
}

const char* QorUnicodeString::ConvertToChar() const { return _Text ? _Text : ""; }

int QorUnicodeString::GetLength() const { return _Length; }

// Replaces the content by the two pieces; on failure nothing changes. The
// pieces may point into this string's own bytes, so the old storage is freed
// only after the copy.
int QorUnicodeString::Assign(const char* iFirst, int iFirstLength, const char* iSecond, int iSecondLength) {
  // Subtracting avoids overflowing the sum. The second piece is the one cut: after a first piece
  // of INT_MAX - 1 bytes, none of it remains.
  if (iSecondLength > INT_MAX - 1 - iFirstLength) iSecondLength = INT_MAX - 1 - iFirstLength;
  int length = iFirstLength + iSecondLength;
  char* text = nullptr;
  if (length > 0) {
    text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!text) return 0;
    // A piece of length 0 may have a null pointer, which memcpy must not receive even for zero
    // bytes.
    if (iFirstLength > 0) std::memcpy(text, iFirst, static_cast<size_t>(iFirstLength));
    if (iSecondLength > 0) std::memcpy(text + iFirstLength, iSecond, static_cast<size_t>(iSecondLength));
    text[length] = '\0';
  }
  std::free(_Text);
  _Text = text;
  _Length = length;
  return 1;
}
