#ifndef QORUNICODESTRING_H
#define QORUNICODESTRING_H

#include "VELGROUPExport.h"

// A text held as the bytes it was given: no transcoding, so text in any 8-bit
// encoding comes back unchanged.
//
// A string whose storage cannot be had is empty (ConvertToChar gives ""); a
// null text counts as "". Nothing throws.
class VELGROUP_API QorUnicodeString {
public:
  QorUnicodeString();
  explicit QorUnicodeString(const char* iText);
  QorUnicodeString(const QorUnicodeString& iOther);
  // When the copy cannot be made the target is left unchanged.
  QorUnicodeString& operator=(const QorUnicodeString& iOther);
  ~QorUnicodeString();

  // This text followed by iText.
  QorUnicodeString operator+(const char* iText) const;
  QorUnicodeString operator+(const QorUnicodeString& iOther) const;

  // The bytes followed by a terminating 0; never null, valid until the string
  // changes or dies.
  const char* ConvertToChar() const;
  // Number of bytes, the terminating 0 left out.
  int GetLength() const;

private:
  int Assign(const char* iFirst, int iFirstLength, const char* iSecond, int iSecondLength);

  char* _Text;  // owned, or null for the empty string
  int _Length;
};

#endif
