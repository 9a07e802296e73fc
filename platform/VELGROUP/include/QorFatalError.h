#ifndef QORFATALERROR_H
#define QORFATALERROR_H

#include "VELGROUPExport.h"

// Reports a broken internal assumption. Assertions pass
// "AssertionFailed:" followed by the failed expression, three null
// arguments, the source path and the line.
//
// The call is recorded (see QorFatalErrorLog) and one line is written to the
// standard error stream:
//   QorFatalError: <text> in <file> at line <line>
// Then it RETURNS: the caller goes on after it. Null texts are allowed.
VELGROUP_API void QorFatalError(const char* iText, const void* iArg1, const void* iArg2, const void* iArg3,
                                const char* iFile, int iLine);

// What the process has reported through QorFatalError, for tests and hosts
// that check that no assumption broke. Texts are kept truncated to
// MaxTextLength bytes.
class VELGROUP_API QorFatalErrorLog {
public:
  enum { MaxTextLength = 1023 };

  // Calls since the start of the process or the last Reset.
  static int GetCount();
  // The arguments of the last call; "" and null and 0 before any call.
  static const char* GetLastText();
  static const void* GetLastArgument(int iIndex);  // iIndex 1..3; null otherwise
  static const char* GetLastFile();
  static int GetLastLine();
  // Forgets every call.
  static void Reset();
};

#endif
