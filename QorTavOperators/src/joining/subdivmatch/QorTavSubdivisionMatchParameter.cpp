/*
 * Fills and empties the parameter record, turning an exception from a list copy into a cleared
 * _Complete flag instead of letting it reach the caller.
 */
#include "joining/subdivmatch/QorTavSubdivisionMatchOperatorImpl.h"

QorTavSubdivisionMatchParameterImpl::QorTavSubdivisionMatchParameterImpl(const QorListPtrQorNepEdge& iEdges,
                                                                         bool iStartFirst, const double* iTargets,
                                                                         const QorListPtrQorNepEdge* iEdgesForDetails)
    : _StartFirst(iStartFirst ? 1 : 0), _Targets(iTargets) {
  try {
    // Assigned in the body, not in the initializer list, so that a throwing copy is caught here
    // and the object still gets built.
    _EdgesToMatch = iEdges;
    if (iEdgesForDetails) _EdgesForDetails = *iEdgesForDetails;
  } catch (...) {
    _EdgesToMatch.RemoveAll(1);
    _EdgesForDetails.RemoveAll(1);
    _Complete = false;
  }
}

QorTavSubdivisionMatchParameterImpl::~QorTavSubdivisionMatchParameterImpl() {
  _EdgesToMatch.RemoveAll(1);
  _EdgesForDetails.RemoveAll(1);
  _MatchedVertices.RemoveAll(1);
  _NextRowVertices.RemoveAll(1);
  _ExtrudedEdges.RemoveAll(1);
}

void QorTavSubdivisionMatchParameterImpl::SetDiffusion(double iCoefficient) {
  _DiffusionCoefficient = iCoefficient;
  _Diffusion = 1;
}

void QorTavSubdivisionMatchParameterImpl::SetCut(int iNbCuts) {
  // Negative counts become 0 before the unsigned cast, which would otherwise wrap. SetCut(-3) thus
  // stores 0 cuts, yet _Cut is still set.
  _NbCuts = iNbCuts > 0 ? static_cast<unsigned int>(iNbCuts) : 0u;
  _Cut = 1;
}

void QorTavSubdivisionMatchParameterImpl::SetExtrusion() {
  _Extrusion = 1;
  _NoExtrusion = 0;
}

void QorTavSubdivisionMatchParameterImpl::SetEdgesForDetails(const QorListPtrQorNepEdge* iEdges) {
  // Null leaves the present list as it is; it does not clear it.
  if (!iEdges) return;
  try {
    _EdgesForDetails = *iEdges;
  } catch (...) {
    _EdgesForDetails.RemoveAll(1);
    _Complete = false;
  }
}
