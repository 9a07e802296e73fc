#ifndef QORTAVREMOVEFACESOPERATOR_H
#define QORTAVREMOVEFACESOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorNepFace;
class QorTavMeshTopoModifOperator;

// Deletes a list of faces from the current mesh, then prunes the edges and
// vertices that no face uses any more (UpdateCurrentMesh). Each removal is
// traced to the modeler's stream ("Suppression de la face de tag ...").
//
// In minimisation mode (SetIsMinimisation of the base) it records, before
// removing each face taken as a quadrangle, the tags of the faces across its
// sides and, for each of those, the faces across its two sides next to the
// shared one (unless they are removed too) in the tampon list, and a -1
// separator in the old-faces and new-faces lists.
//
// Run (base protocol) returns, besides the protocol's own codes:
//   62 no face left once duplicates and null entries are dropped, stored;
//   51 no current mesh;
//   17 a face that is not a live face of the current mesh (another mesh's,
//      or a removed one);
//   53 minimisation mode and a face without one of its sides;
//   otherwise the mesh-editing object's refusal of a removal, then the
//      result of the pruning.
// Every refusal but the last line comes before any face is removed. The
// faces removed may leave the mesh in several pieces: the run protocol's
// check then answers 28.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavRemoveFacesOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavRemoveFacesOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  QorTavRemoveFacesOperator(const QorTavRemoveFacesOperator& iOther);
  QorTavRemoveFacesOperator& operator=(const QorTavRemoveFacesOperator& iOther);
  ~QorTavRemoveFacesOperator() override;

  // Appends the face to the faces to remove, without any test; once per
  // face. Memory exhausted: the diagnostic becomes 50.
  virtual void SetFaceToRemove(QorNepFace* iFace);

protected:
  QorNepDiag RunOperator() override;

private:
  QorListPtrQorNepFace _FacesToRemove;
};

// A remove-faces operator on the mesh: null for a null mesh; a null
// mesh-editing object is replaced by a new one that the operator alone
// holds. The caller deletes the operator.
QORTAVOPERATORS_API QorTavRemoveFacesOperator* QorTavCreateRemoveFacesOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
