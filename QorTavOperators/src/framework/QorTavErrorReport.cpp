/*
 * Writes error messages to the QorWek output stream and returns the given code unchanged, so a
 * caller can report and return in one statement.
 */
#include "QorTavErrorReport.h"

#include "QorWekOutput.h"

QorNepDiag ReturnErrorDiag(const char* iPlace, int iLine, QorNepDiag iDiag) {
  std::ostream& out = QorWekOutput::GetOut();
  out << "*** ErrorDiag " << ToString(iDiag);
  if (iPlace) out << " found in " << iPlace << " at line " << iLine;
  out << "\n";
  return iDiag;
}

// A null message silences the report entirely, place and line included; a line of 0 is left out of
// the text.
int ReturnTavErrorCode(int iCode, const char* iMessage, const char* iPlace, int iLine) {
  if (!iMessage) return iCode;
  std::ostream& out = QorWekOutput::GetOut();
  out << iMessage;
  if (iPlace) out << " in " << iPlace;
  if (iLine != 0) out << " at line  " << iLine;
  out << "\n";
  return iCode;
}

int ReturnTavErrorNullPointer(int iCode, const char* iPlace, int iLine) {
  std::ostream& out = QorWekOutput::GetOut();
  out << "ERROR :Ptr NULL Found";
  if (iPlace) out << " in " << iPlace;
  if (iLine != 0) out << " at line  " << iLine;
  out << "\n";
  return iCode;
}
