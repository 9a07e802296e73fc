/*
 * Keeps the extrusion settings in the operator and in its first parameter, so that they can be
 * given before or after the faces. A setter writes the operator's copy and, when there is one, the
 * first parameter; AddFaces hands the stored values to that parameter, and a getter refreshes the
 * operator's copy from it before answering. Failures while adding or taking parameters are
 * recorded as the operator's diagnostic.
 */
#include "QorTavExtrudeFacesOperatorImpl.h"

// Settings start at the values a new parameter starts with, so AddFaces changes no default unless
// a setter was called before.
QorTavExtrudeFacesOperatorImpl::QorTavExtrudeFacesOperatorImpl(QorNepMesh* iMesh,
                                                               QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavExtrudeFacesOperator(iMesh, iTopoModifOperator),
      _InvertXtrudeDir(1),
      _CloseXtrude(0),
      _IsXtrudeClosed(0),
      _AutoWeightOnSelectedVertices(0),
      _WeightOnFreeEdges(999),
      _PureExtrusion(0),
      _ResultType(QorNepXtrudeFacesResultType::None),
      _Length(-1.0),
      _LengthUsed(-1.0) {}

QorTavExtrudeFacesOperatorImpl::~QorTavExtrudeFacesOperatorImpl() = default;

void QorTavExtrudeFacesOperatorImpl::AddFaces(QorListPtrQorNepFace* iFaces) {
  if (iFaces) {
    const QorNepDiag diag =
        Parameters::AddCreatedParameter(new (std::nothrow) QorTavExtrudeFacesParameter(*iFaces));
    if (diag != QorNepDiag::Success) SetDiag(diag);
  }
  // Reached for a null iFaces too: the front parameter is overwritten with the operator's settings
  // even when the host added it with settings of its own.
  if (QorTavExtrudeFacesParameter* first = FirstParameter()) {
    first->SetInvertXtrudeDir(_InvertXtrudeDir);
    first->SetAutoWeightOnSelectedVertices(static_cast<unsigned char>(_AutoWeightOnSelectedVertices));
    first->SetPureExtrusion(_PureExtrusion);
    first->SetLength(_Length);
    first->SetCloseXtrude(_CloseXtrude);
    first->SetWeightOnFreeEdges(_WeightOnFreeEdges);
  }
}

void QorTavExtrudeFacesOperatorImpl::TakeParameters(std::vector<QorTavExtrudeFacesParameter*>& ioParameters) {
  // Whatever code the base returns, NullObject is stored; a stored failure makes the RunOperator
  // of QorTavExtrudeFacesOperatorRv5 return before it touches a face.
  if (Parameters::TakeParameters(ioParameters) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

void QorTavExtrudeFacesOperatorImpl::AddParameters(const std::vector<QorTavExtrudeFacesParameter*>& iParameters) {
  if (Parameters::AddParameters(iParameters) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

void QorTavExtrudeFacesOperatorImpl::AddParameter(QorTavExtrudeFacesParameter* iParameter) {
  if (Parameters::AddParameter(iParameter) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

void QorTavExtrudeFacesOperatorImpl::SetInvertXtrudeDir(unsigned char iInvert) {
  if (QorTavExtrudeFacesParameter* first = FirstParameter()) first->SetInvertXtrudeDir(iInvert);
  _InvertXtrudeDir = iInvert;
}

void QorTavExtrudeFacesOperatorImpl::SetAutoWeightOnSelectedVertices(unsigned char iAuto) {
  if (QorTavExtrudeFacesParameter* first = FirstParameter()) first->SetAutoWeightOnSelectedVertices(iAuto);
  // Stored as 0 or 1: an iAuto of 7 becomes 1.
  _AutoWeightOnSelectedVertices = iAuto ? 1 : 0;
}

void QorTavExtrudeFacesOperatorImpl::SetPureExtrusion(int iPure) {
  if (QorTavExtrudeFacesParameter* first = FirstParameter()) first->SetPureExtrusion(iPure);
  _PureExtrusion = iPure;
}

void QorTavExtrudeFacesOperatorImpl::SetLength(double iLength) {
  if (QorTavExtrudeFacesParameter* first = FirstParameter()) first->SetLength(iLength);
  // Negative lengths collapse to the constructor's -1.0: -5.0 is stored as -1.0, while 0.0 stays
  // 0.0.
  _Length = iLength < 0.0 ? -1.0 : iLength;
}

void QorTavExtrudeFacesOperatorImpl::GetLength(double& oLength) {
  // Read into _LengthUsed, so the requested _Length stays as set. Without a first parameter the
  // last value read is returned, -1.0 at the start.
  if (QorTavExtrudeFacesParameter* first = FirstParameter()) first->GetLength(_LengthUsed);
  oLength = _LengthUsed;
}

void QorTavExtrudeFacesOperatorImpl::SetCloseXtrude(unsigned char iClose) {
  if (QorTavExtrudeFacesParameter* first = FirstParameter()) first->SetCloseXtrude(iClose);
  _CloseXtrude = iClose;
}

void QorTavExtrudeFacesOperatorImpl::GetCloseXtrude(unsigned char& oClosed) {
  if (QorTavExtrudeFacesParameter* first = FirstParameter()) first->GetCloseXtrude(_IsXtrudeClosed);
  oClosed = _IsXtrudeClosed;
}

void QorTavExtrudeFacesOperatorImpl::SetWeightOnFreeEdges(int iWeight) {
  if (QorTavExtrudeFacesParameter* first = FirstParameter()) first->SetWeightOnFreeEdges(iWeight);
  _WeightOnFreeEdges = iWeight;
}

QorNepXtrudeFacesResultType QorTavExtrudeFacesOperatorImpl::GetResultType() {
  // Covers the first parameter alone; with several parameters, the results of the others have to
  // be read from them.
  if (QorTavExtrudeFacesParameter* first = FirstParameter()) _ResultType = first->GetResultType();
  return _ResultType;
}
