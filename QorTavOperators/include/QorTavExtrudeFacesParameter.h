#ifndef QORTAVEXTRUDEFACESPARAMETER_H
#define QORTAVEXTRUDEFACESPARAMETER_H

#include "QorNepList.h"
#include "QorNepXtrudeFacesResultType.h"
#include "QorTavOperatorsExport.h"

// One unit of work of a face extrusion: the faces, the options, and the
// results the run writes back. Reference counted: the creator holds the
// first reference, the last Release destroys the parameter. The runs take
// the faces out of the list as they group them.
class QORTAVOPERATORS_API QorTavExtrudeFacesParameter {
public:
  explicit QorTavExtrudeFacesParameter(const QorListPtrQorNepFace& iFaces);
  // Copies every field but the count, which starts at 1.
  QorTavExtrudeFacesParameter(const QorTavExtrudeFacesParameter& iOther);
  // Copies every field but the count, which the target keeps.
  QorTavExtrudeFacesParameter& operator=(const QorTavExtrudeFacesParameter& iOther);

  void AddRef();
  void Release();

  // Set (the default): the tests use NormalFace unchanged and the extrusion
  // runs against it; clear: the normal is reversed and the extrusion runs
  // along NormalFace.
  void SetInvertXtrudeDir(unsigned char iInvert) { _InvertXtrudeDir = iInvert; }
  void SetCloseXtrude(unsigned char iClose) { _CloseXtrude = iClose; }
  // 0: fill, join or merge small groups where possible, otherwise extrude by
  // group; 1: extrude by connected group; 2: extrude every face on its own.
  void SetPureExtrusion(int iPure) { _PureExtrusion = iPure; }
  // Sharpness of the free edges of a closed extrusion, used when in -100..100.
  void SetWeightOnFreeEdges(int iWeight) { _WeightOnFreeEdges = iWeight; }
  void SetAutoWeightOnSelectedVertices(unsigned char iAuto) { _AutoWeightOnSelectedVertices = iAuto ? 1 : 0; }
  // A value <= 0 asks for an automatic length; negative ones are kept as -1.
  void SetLength(double iLength) { _Length = iLength < 0.0 ? -1.0 : iLength; }

  // The length the extrusion used.
  void GetLength(double& oLength) const { oLength = _LengthUsed; }
  // 1 when the run built no side face, else whether it closed the extrusion.
  void GetCloseXtrude(unsigned char& oClosed) const { oClosed = _NoSideFace ? _NoSideFace : _IsXtrudeClosed; }
  QorNepXtrudeFacesResultType GetResultType() const;

  // The internal code of mixed results.
  static constexpr int MixedResults = 99;

private:
  ~QorTavExtrudeFacesParameter();

  // The runs of the extrusion read and write the fields directly.
  friend class QorTavExtrudeFacesOperatorImpl;
  friend class QorTavExtrudeFacesOperatorRv5;
  friend class QorTavExtrudeFillJoinMergeFacesOperatorRv5;
  friend class QorTavExtrudeNFacesOperatorRv5;

  unsigned int _RefCount;
  QorListPtrQorNepFace _Faces;
  unsigned char _InvertXtrudeDir;
  unsigned char _CloseXtrude;
  unsigned char _IsXtrudeClosed;
  unsigned char _NoSideFace;
  int _AutoWeightOnSelectedVertices;
  int _WeightOnFreeEdges;
  int _PureExtrusion;
  int _ResultType;  // 0..5 as QorNepXtrudeFacesResultType, 99 for mixed results
  double _Length;
  double _LengthUsed;
};

#endif
