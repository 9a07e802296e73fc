#ifndef QORTAVNOTHINGTODOOPERATOR_H
#define QORTAVNOTHINGTODOOPERATOR_H

#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// An operator whose run does no work of its own: Run only has the
// mesh-editing object check the mesh (or returns the stored failure). It is
// multi-run from construction, so a host may point it at another mesh
// (SetOrReplaceNepMesh) and run it again.
class QORTAVOPERATORS_API QorTavNothingToDoOperator : public QorTavSubdivisionMeshOperator {
public:
  // The base constructor (71 stored without a mesh-editing object), then the
  // multi-run flag is set.
  QorTavNothingToDoOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  // Takes references of its own, as the base class does.
  QorTavNothingToDoOperator(const QorTavNothingToDoOperator& iOther);
  ~QorTavNothingToDoOperator() override;

  // Clears the has-run flag.
  void SetFlagAsNotRun();
  // Holds iMesh instead of the current mesh: a reference is taken on the
  // new one (when not null) and the held one released, unless they are the
  // same. With iGiveToTopoModif non-zero and a mesh-editing object present,
  // the mesh-editing object is pointed at iMesh too. Returns 0. The stored
  // diagnostic is kept.
  QorNepDiag SetOrReplaceNepMesh(QorNepMesh* iMesh, unsigned char iGiveToTopoModif);

protected:
  // The stored diagnostic.
  QorNepDiag RunOperator() override;
};

// A nothing-to-do operator. The given mesh-editing object is used (with a
// reference of the operator's own) only when the mesh and it are both given;
// otherwise a new one is made on the mesh, even a null mesh, and dies with
// the operator. Null when an allocation fails.
QORTAVOPERATORS_API QorTavNothingToDoOperator* QorTavCreateNothingToDoOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
