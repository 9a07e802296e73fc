/*
 * Keeps a running count and the details of the latest report in one process-wide record.
 * QorFatalError overwrites that record and then prints, while QorFatalErrorLog reads it or clears
 * it; there is no history of earlier reports.
 */
#include "QorFatalError.h"

#include <cstdio>
#include <cstring>

namespace {

struct FatalErrorRecord {
  int _Count;
  char _Text[QorFatalErrorLog::MaxTextLength + 1];
  // Held as bare addresses and never dereferenced here.
  const void* _Arguments[3];
  char _File[QorFatalErrorLog::MaxTextLength + 1];
  int _Line;
};

// Zero-initialised at load, so a call made while other libraries are still
// being initialised finds a valid record.
FatalErrorRecord sRecord;

void CopyText(char* oTarget, const char* iSource) {
  if (!iSource) iSource = "";
  // strncpy writes no terminator when the source has 1023 bytes or more, so the last of the 1024
  // bytes is set by hand.
  std::strncpy(oTarget, iSource, QorFatalErrorLog::MaxTextLength);
  oTarget[QorFatalErrorLog::MaxTextLength] = '\0';
}

}  // namespace

void QorFatalError(const char* iText, const void* iArg1, const void* iArg2, const void* iArg3, const char* iFile,
                   int iLine) {
  ++sRecord._Count;
  CopyText(sRecord._Text, iText);
  sRecord._Arguments[0] = iArg1;
  sRecord._Arguments[1] = iArg2;
  sRecord._Arguments[2] = iArg3;
  CopyText(sRecord._File, iFile);
  sRecord._Line = iLine;
  // The printed text is not cut to MaxTextLength, unlike the recorded copy.
  std::fprintf(stderr, "QorFatalError: %s in %s at line %d\n", iText ? iText : "", iFile ? iFile : "", iLine);
}

int QorFatalErrorLog::GetCount() { return sRecord._Count; }
// Points into the record itself, so the next report or Reset changes the text under a caller who
// kept the pointer.
const char* QorFatalErrorLog::GetLastText() { return sRecord._Text; }

const void* QorFatalErrorLog::GetLastArgument(int iIndex) {
  return iIndex >= 1 && iIndex <= 3 ? sRecord._Arguments[iIndex - 1] : nullptr;
}

const char* QorFatalErrorLog::GetLastFile() { return sRecord._File; }
int QorFatalErrorLog::GetLastLine() { return sRecord._Line; }

void QorFatalErrorLog::Reset() { std::memset(&sRecord, 0, sizeof(sRecord)); }
