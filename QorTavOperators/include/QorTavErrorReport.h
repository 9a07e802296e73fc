#ifndef QORTAVERRORREPORT_H
#define QORTAVERRORREPORT_H

#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"

// Error reports: each writes one line to the modeler's trace stream
// (QorWekOutput::GetOut()) and returns a value; a trace never changes a
// result.

// "*** ErrorDiag " + the diagnostic's text, then " found in " + place +
// " at line " + line when the place is given, then "\n". Returns iDiag.
QORTAVOPERATORS_API QorNepDiag ReturnErrorDiag(const char* iPlace, int iLine, QorNepDiag iDiag);

// Nothing when the message is null; otherwise the message, then " in " +
// place when given, then " at line  " + line when the line is not 0, then
// "\n". Returns iCode in every case.
QORTAVOPERATORS_API int ReturnTavErrorCode(int iCode, const char* iMessage, const char* iPlace, int iLine);

// "ERROR :Ptr NULL Found", then " in " + place when given, then
// " at line  " + line when the line is not 0, then "\n". Returns iCode.
QORTAVOPERATORS_API int ReturnTavErrorNullPointer(int iCode, const char* iPlace, int iLine);

#endif
