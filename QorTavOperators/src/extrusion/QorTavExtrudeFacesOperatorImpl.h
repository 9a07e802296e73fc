/*
 * Joins the extrusion interface the host sees to the template that stores the parameters, leaving
 * a derived class only the run itself to write. Requested settings and reported results are kept
 * in separate fields, so reading a result never alters a request.
 */
#ifndef QORTAVEXTRUDEFACESOPERATORIMPL_H
#define QORTAVEXTRUDEFACESOPERATORIMPL_H

#include "QorTavExtrudeFacesOperator.h"
#include "QorTavMultiParameterOperator.h"

// What the three face extrusions share: the parameters, and the
// operator-level settings mirrored into the first parameter. RunOperator is
// each implementation's own.
class QorTavExtrudeFacesOperatorImpl : public QorTavExtrudeFacesOperator,
                                       public QorTavMultiParameterOperator<QorTavExtrudeFacesParameter> {
  // Qualifies the calls to the template's functions: inside the AddParameter override, an
  // unqualified AddParameter would call itself without end.
  typedef QorTavMultiParameterOperator<QorTavExtrudeFacesParameter> Parameters;

public:
  QorTavExtrudeFacesOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  ~QorTavExtrudeFacesOperatorImpl() override;

  void AddFaces(QorListPtrQorNepFace* iFaces) override;
  void TakeParameters(std::vector<QorTavExtrudeFacesParameter*>& ioParameters) override;
  void AddParameters(const std::vector<QorTavExtrudeFacesParameter*>& iParameters) override;
  void AddParameter(QorTavExtrudeFacesParameter* iParameter) override;
  void SetInvertXtrudeDir(unsigned char iInvert) override;
  void SetAutoWeightOnSelectedVertices(unsigned char iAuto) override;
  void SetPureExtrusion(int iPure) override;
  void SetLength(double iLength) override;
  void GetLength(double& oLength) override;
  void SetCloseXtrude(unsigned char iClose) override;
  void GetCloseXtrude(unsigned char& oClosed) override;
  void SetWeightOnFreeEdges(int iWeight) override;
  QorNepXtrudeFacesResultType GetResultType() override;

protected:
  // The first parameter when there is one and it is not null.
  QorTavExtrudeFacesParameter* FirstParameter() const {
    // The empty test has to come first, as front() on an empty container is undefined; callers
    // still test the pointer for null.
    return _Parameters.empty() ? nullptr : _Parameters.front();
  }

  unsigned char _InvertXtrudeDir;
  unsigned char _CloseXtrude;
  // Result read back by GetCloseXtrude; the request is _CloseXtrude.
  unsigned char _IsXtrudeClosed;
  int _AutoWeightOnSelectedVertices;
  int _WeightOnFreeEdges;
  int _PureExtrusion;
  QorNepXtrudeFacesResultType _ResultType;
  double _Length;
  // Result read back by GetLength, -1.0 until then; the request is _Length.
  double _LengthUsed;
};

#endif
