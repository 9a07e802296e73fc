#ifndef QORTAVNGONFACEREGULARIZATIONOPERATORBASE_H
#define QORTAVNGONFACEREGULARIZATIONOPERATORBASE_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepFace;
class QorTavMeshTopoModifOperator;

// Base of operators that rework one n-gon face through the mesh-editing
// object: they create faces in its place, list them in _NewFaces and set
// _InputFaceDeleted when they removed the input face. The library defines no
// operator of this kind; a host derives its own and implements Run.
//
// The base holds the face (without a reference) and one reference on the
// mesh-editing object, which its destructor gives back. Derived objects are
// created with a face and the mesh-editing object, run once, record their
// outcome with SetDiag and are deleted by their owner.
class QORTAVOPERATORS_API QorTavNGonFaceRegularizationOperatorBase {
public:
  // The derived operator's work. It records its outcome with SetDiag and
  // returns it.
  virtual QorNepDiag Run() = 0;

  // The stored diagnostic: 0 after a sound construction, 72 when built
  // without a mesh-editing object, 50 when a copy could not get the memory
  // for its list of new faces, otherwise what the derived operator stored.
  QorNepDiag GetDiag() const { return _Diag; }
  // Whether the derived operator removed the input face.
  unsigned char CheckIfInputFaceHasBeenDeleted() const { return _InputFaceDeleted; }
  // The faces the derived operator created.
  const QorListPtrQorNepFace& GetNewFaces() const { return _NewFaces; }

protected:
  // Keeps the face and takes a reference on the mesh-editing object; without
  // one, 72 is stored instead.
  QorTavNGonFaceRegularizationOperatorBase(QorNepFace* iFace, QorTavMeshTopoModifOperator* iTopoModifOperator);
  // A copy holds a reference of its own on the mesh-editing object, since
  // every object gives one back when destroyed.
  QorTavNGonFaceRegularizationOperatorBase(const QorTavNGonFaceRegularizationOperatorBase& iOther);
  QorTavNGonFaceRegularizationOperatorBase& operator=(const QorTavNGonFaceRegularizationOperatorBase& iOther);
  // Gives back the reference on the mesh-editing object.
  virtual ~QorTavNGonFaceRegularizationOperatorBase();

  // Stores the diagnostic and returns it.
  QorNepDiag SetDiag(QorNepDiag iDiag) {
    _Diag = iDiag;
    return iDiag;
  }

  QorNepDiag _Diag;
  QorNepFace* _Face;
  QorTavMeshTopoModifOperator* _TopoModifOperator;
  QorListPtrQorNepFace _NewFaces;
  unsigned char _InputFaceDeleted;
};

#endif
