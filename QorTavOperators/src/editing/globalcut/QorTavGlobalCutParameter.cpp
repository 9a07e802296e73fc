/*
 * Holds an edge, a cut count and optional ratios under a reference count that starts at 1 for the
 * creator.
 */
#include "QorTavGlobalCutParameter.h"

#include <new>

QorTavGlobalCutParameter::QorTavGlobalCutParameter(QorNepEdge* iEdge, unsigned int iNbCuts, double* iRatios,
                                                   unsigned char iAdopt)
    : _RefCount(1), _Edge(iEdge), _NbCuts(iNbCuts), _Ratios(nullptr), _Complete(true) {
  if (!iRatios) return;
  // An adopted array must come from new[], because the destructor frees it with delete[].
  if (iAdopt)
    _Ratios = iRatios;
  else
    _Complete = CopyRatios(iNbCuts, iRatios);
}

QorTavGlobalCutParameter::~QorTavGlobalCutParameter() {
  _Edge = nullptr;
  delete[] _Ratios;
}

void QorTavGlobalCutParameter::AddRef() { ++_RefCount; }

void QorTavGlobalCutParameter::Release() {
  // The count falls from 1 to 0 exactly once.
  if (_RefCount == 0) return;
  if (--_RefCount == 0) delete this;
}

bool QorTavGlobalCutParameter::CopyRatios(unsigned int iNbCuts, const double* iRatios) {
  delete[] _Ratios;
  _Ratios = nullptr;
  // Null ratios are a complete state: the run then cuts equal pieces, so 3 cuts give four lengths
  // of 0.25.
  if (!iRatios || iNbCuts == 0) return true;
  _Ratios = new (std::nothrow) double[iNbCuts];
  if (!_Ratios) return false;
  for (unsigned int k = 0; k < iNbCuts; ++k) _Ratios[k] = iRatios[k];
  return true;
}

bool QorTavGlobalCutParameter::SetNbCutsAndRatios(unsigned int iNbCuts, const double* iRatios) {
  _NbCuts = iNbCuts;
  // After a failed copy the new count stands without ratios, and the false _Complete makes the run
  // refuse the parameter.
  _Complete = CopyRatios(iNbCuts, iRatios);
  return _Complete;
}
