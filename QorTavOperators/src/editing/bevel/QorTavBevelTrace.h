#ifndef QORTAVBEVELTRACE_H
#define QORTAVBEVELTRACE_H

// The two failure lines that every stage of the bevel writes.

#include "QorNepDiag.h"
#include "QorNepStream.h"
#include "QorWekOutput.h"

// "@@@@ Erreur dans <place>, Diag = <text>, Line = <line>" on the kernel's
// stream; returns the diagnostic so that a stage can trace and return at once.
inline QorNepDiag QorTavBevelTraceError(const char* iPlace, QorNepDiag iDiag, int iLine) {
  nepout << "@@@@ Erreur dans " << iPlace << ", Diag = " << ToString(iDiag) << ", Line = " << iLine << "\n";
  return iDiag;
}

// The modeler's line of a face that could not be created.
inline QorNepDiag QorTavBevelTraceCreateFace(QorNepDiag iDiag) {
  QorWekOutput::GetOut() << "@@@@ Erreur dans CreateFace(...), Diag = " << ToString(iDiag) << "\n";
  return iDiag;
}

#endif
