/*
 * Holds the faces, settings and results of one extrusion and counts the references to itself, so
 * that creator and operator can share it. A new or copied object starts with one reference, its
 * creator's, and the last Release deletes it.
 */
#include "QorTavExtrudeFacesParameter.h"

QorTavExtrudeFacesParameter::QorTavExtrudeFacesParameter(const QorListPtrQorNepFace& iFaces)
    : _RefCount(1),
      _Faces(iFaces),
      _InvertXtrudeDir(1),
      _CloseXtrude(0),
      _IsXtrudeClosed(0),
      _NoSideFace(0),
      _AutoWeightOnSelectedVertices(0),
      _WeightOnFreeEdges(999),
      _PureExtrusion(0),
      _ResultType(0),
      _Length(-1.0),
      _LengthUsed(-1.0) {}

// The count restarts at 1 instead of being copied, since the references to iOther are not
// references to this new object.
QorTavExtrudeFacesParameter::QorTavExtrudeFacesParameter(const QorTavExtrudeFacesParameter& iOther)
    : _RefCount(1),
      _Faces(iOther._Faces),
      _InvertXtrudeDir(iOther._InvertXtrudeDir),
      _CloseXtrude(iOther._CloseXtrude),
      _IsXtrudeClosed(iOther._IsXtrudeClosed),
      _NoSideFace(iOther._NoSideFace),
      _AutoWeightOnSelectedVertices(iOther._AutoWeightOnSelectedVertices),
      _WeightOnFreeEdges(iOther._WeightOnFreeEdges),
      _PureExtrusion(iOther._PureExtrusion),
      _ResultType(iOther._ResultType),
      _Length(iOther._Length),
      _LengthUsed(iOther._LengthUsed) {}

// _RefCount is left out on purpose: the holders of this object stay the same whatever values it
// receives.
QorTavExtrudeFacesParameter& QorTavExtrudeFacesParameter::operator=(const QorTavExtrudeFacesParameter& iOther) {
  if (this == &iOther) return *this;
  _Faces = iOther._Faces;
  _InvertXtrudeDir = iOther._InvertXtrudeDir;
  _CloseXtrude = iOther._CloseXtrude;
  _IsXtrudeClosed = iOther._IsXtrudeClosed;
  _NoSideFace = iOther._NoSideFace;
  _AutoWeightOnSelectedVertices = iOther._AutoWeightOnSelectedVertices;
  _WeightOnFreeEdges = iOther._WeightOnFreeEdges;
  _PureExtrusion = iOther._PureExtrusion;
  _ResultType = iOther._ResultType;
  _Length = iOther._Length;
  _LengthUsed = iOther._LengthUsed;
  return *this;
}

QorTavExtrudeFacesParameter::~QorTavExtrudeFacesParameter() = default;

void QorTavExtrudeFacesParameter::AddRef() { ++_RefCount; }

void QorTavExtrudeFacesParameter::Release() {
  // The count falls from 1 to 0 exactly once.
  if (_RefCount == 0) return;
  // No member may be touched after this line. With two holders the count goes 2, 1, 0, and the
  // second Release deletes.
  if (--_RefCount == 0) delete this;
}

// The range test keeps a stored number without a matching result out of the cast: 3 is cast as it
// is, MixedResults becomes Mixed, and 0 or 7 gives None.
QorNepXtrudeFacesResultType QorTavExtrudeFacesParameter::GetResultType() const {
  if (_ResultType >= 1 && _ResultType <= 5) return static_cast<QorNepXtrudeFacesResultType>(_ResultType);
  if (_ResultType == MixedResults) return QorNepXtrudeFacesResultType::Mixed;
  return QorNepXtrudeFacesResultType::None;
}
