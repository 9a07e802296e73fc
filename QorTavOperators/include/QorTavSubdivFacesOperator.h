#ifndef QORTAVSUBDIVFACESOPERATOR_H
#define QORTAVSUBDIVFACESOPERATOR_H

#include "QorNepList.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivFacesParameter.h"
#include "QorTavSubdivisionMeshOperator.h"

#include <vector>

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Insets regions of faces. The faces of one list form a region; every face
// of it whose corners move is replaced by a smaller inner face, and a ring
// of quads joins the region's outer edges to the inner faces. Inner faces of
// listed faces that share an edge stay joined along it, and a vertex that
// listed faces surround completely stays where it is. A new corner lies at
// ratio x old corner + (1 - ratio) x a centre point: the face's centre for a
// corner of one listed face, the middle of the shared edge where two listed
// faces meet at a corner of the region's border, the centre of the middle
// face where three or more listed faces meet there. A ratio near 1 gives a
// thin ring, near 0 a small inner face.
//
// Each list with its ratio is one parameter; the lists run one after the
// other, each on the mesh as the previous ones left it. Run (base class)
// returns, besides the run protocol's own codes, the first list's failure:
//   12 a ratio outside ]0, 1[ (NaN included);
//   17 a face of another mesh or a removed face;
//   40 a face of fewer than three edges; 53 / 54 a null edge or vertex in a
//   face; 29 a corner whose coordinates are not finite;
//   50 a list that could not be copied, or memory running out;
//   otherwise the failure of an edit of the mesh-editing object.
// A list's refusals come before that list changes the mesh; the lists before
// it keep their edits. An empty list changes nothing. When the mesh-editing
// object follows cells, each inner face carries a journal item (of its
// shape) naming the face it replaces, code 0; the ring quads carry none.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavSubdivFacesOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavSubdivFacesOperator(const QorTavSubdivFacesOperator& iOther) = default;
  QorTavSubdivFacesOperator& operator=(const QorTavSubdivFacesOperator& iOther) = default;
  ~QorTavSubdivFacesOperator() override = default;

  // A new parameter with a copy of the list and the ratio (a null list adds
  // nothing); the ratio is checked by Run.
  virtual void AddFaces(QorListPtrQorNepFace* iFaces, double iRatio) = 0;
  // Takes over the caller's pointers and their references.
  virtual void TakeParameters(std::vector<QorTavSubdivFacesParameter*>& ioParameters) = 0;
  // Adds each non-null parameter with a reference of the operator's own.
  virtual void AddParameters(const std::vector<QorTavSubdivFacesParameter*>& iParameters) = 0;
  virtual void AddParameter(QorTavSubdivFacesParameter* iParameter) = 0;

protected:
  QorTavSubdivFacesOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// A subdivide-faces operator on the mesh: null for a null mesh; a null
// mesh-editing object is replaced by a new one that the operator alone holds.
// The caller deletes the operator.
QORTAVOPERATORS_API QorTavSubdivFacesOperator* QorTavCreateSubdivFacesOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModif);

#endif
