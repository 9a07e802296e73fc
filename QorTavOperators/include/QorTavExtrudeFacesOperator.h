#ifndef QORTAVEXTRUDEFACESOPERATOR_H
#define QORTAVEXTRUDEFACESOPERATOR_H

#include "QorNepList.h"
#include "QorNepXtrudeFacesResultType.h"
#include "QorTavExtrudeFacesParameter.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

#include <vector>

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Extrusion of face sets. The host hands over faces (AddFaces, or a
// parameter of its own with AddParameter), sets the options, runs the
// operator, and reads the result type, the length used and the closed flag.
// The operator-level setters reach the FIRST parameter (whenever it is
// added); the getters read the first parameter; the results of the others
// are read from the parameters themselves.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavExtrudeFacesOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavExtrudeFacesOperator(const QorTavExtrudeFacesOperator& iOther) = default;
  QorTavExtrudeFacesOperator& operator=(const QorTavExtrudeFacesOperator& iOther) = default;
  ~QorTavExtrudeFacesOperator() override = default;

  // A new parameter from the list (null adds nothing); then the operator's
  // settings are copied into the first parameter.
  virtual void AddFaces(QorListPtrQorNepFace* iFaces) = 0;
  // Takes over the caller's pointers and their references.
  virtual void TakeParameters(std::vector<QorTavExtrudeFacesParameter*>& ioParameters) = 0;
  // Adds each non-null parameter with a reference of the operator's own.
  virtual void AddParameters(const std::vector<QorTavExtrudeFacesParameter*>& iParameters) = 0;
  virtual void AddParameter(QorTavExtrudeFacesParameter* iParameter) = 0;
  virtual void SetInvertXtrudeDir(unsigned char iInvert) = 0;
  virtual void SetAutoWeightOnSelectedVertices(unsigned char iAuto) = 0;
  virtual void SetPureExtrusion(int iPure) = 0;
  // A length that is not finite makes the run fail with 12 before any edit.
  virtual void SetLength(double iLength) = 0;
  // The length used by the run (-1 before a run).
  virtual void GetLength(double& oLength) = 0;
  virtual void SetCloseXtrude(unsigned char iClose) = 0;
  // Whether the run closed the extrusion (or built no side face).
  virtual void GetCloseXtrude(unsigned char& oClosed) = 0;
  virtual void SetWeightOnFreeEdges(int iWeight) = 0;
  virtual QorNepXtrudeFacesResultType GetResultType() = 0;

protected:
  QorTavExtrudeFacesOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// The three factories: null for a null mesh; a null mesh-editing object is
// replaced by a new one that the operator alone holds.
//
// Splits each parameter's faces into connected groups and fills, joins or
// merges small groups (two to five faces) or extrudes them by group.
QORTAVOPERATORS_API QorTavExtrudeFacesOperator* QorTavCreateExtrudeFacesOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
// Fills, joins or merges a group of two to five faces.
QORTAVOPERATORS_API QorTavExtrudeFacesOperator* QorTavCreateExtrudeFillJoinMergeFacesOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
// Extrudes groups of faces along their normals, optionally closing the
// extrusion into a solid. A group whose border passes twice through one
// vertex (faces that touch there only at a corner) is refused with 18
// before anything is made.
QORTAVOPERATORS_API QorTavExtrudeFacesOperator* QorTavCreateExtrudeNFacesOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
