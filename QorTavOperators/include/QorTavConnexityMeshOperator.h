#ifndef QORTAVCONNEXITYMESHOPERATOR_H
#define QORTAVCONNEXITYMESHOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepCell;
class QorNepMesh;

// Splits a mesh into its components of faces connected through shared edges
// (faces that touch only at a vertex fall into different components), or
// extracts the one component holding a given cell. For each component it
// gives the list of its faces, breadth first from its first face, and,
// unless told not to, a mesh of its own: a new mesh holding copies of the
// component's faces, or the input mesh itself when the component is the
// whole mesh. The input mesh is never changed and holds no reference from
// the query.
//
// Components are numbered in the order of their first face in the mesh's
// list. A Run appends to the results of an earlier Run of the same object.
// The caller owns the object and deletes it.
class QORTAVOPERATORS_API QorTavConnexityMeshOperator {
public:
  virtual ~QorTavConnexityMeshOperator() = default;

  // Components as face lists only: no mesh is built.
  virtual void SetNoConnexMeshes() = 0;
  // The faces of the component meshes carry the attributes of the faces
  // they copy (the same attribute objects, one more reference each).
  virtual void SetCopyFaceAttributes() = 0;
  // Computes the components, or the seed's component. 0 on success; 2
  // without a mesh; 17 for a seed cell of another mesh or removed; 52 for a
  // seed without a face (an edge without face, a vertex whose edges have
  // none) or a null face in the mesh's list; 61 when the mesh hands out no
  // list; 50 when memory runs short; 51 when a component mesh cannot be
  // made; 62 when the components do not cover the mesh; a failed copy's
  // diagnostic (traced). A failure is stored; later getters return it.
  virtual QorNepDiag Run() = 0;
  // 1 when the last component built is the input mesh itself.
  virtual unsigned char IsInputMeshReused() const = 0;
  // A new array holding a copy of each component's face list (the caller
  // frees it with delete[]) and its size. Both outputs are cleared first;
  // the stored failure is returned unchanged; 62 with no component; 50 when
  // the array cannot be allocated.
  virtual QorNepDiag GetConnexComponents(int& oNbComponents, QorListPtrQorNepFace*& oComponents) = 0;
  // The component meshes, each with one reference that the caller now owns
  // (oMeshes is replaced). The stored failure is returned unchanged; 50 when
  // memory runs short (no reference given).
  virtual QorNepDiag GetConnexMeshes(QorListPtrQorNepMesh& oMeshes) = 0;

protected:
  QorTavConnexityMeshOperator() = default;
  QorTavConnexityMeshOperator(const QorTavConnexityMeshOperator&) = default;
  QorTavConnexityMeshOperator& operator=(const QorTavConnexityMeshOperator&) = default;
};

// A query on the mesh: all components when iSeedCell is null, else the
// component of that face, of the first face of that edge, or of the first
// face found around that vertex. Null for a null mesh or when memory runs
// short.
QORTAVOPERATORS_API QorTavConnexityMeshOperator* QorTavCreateConnexityMeshOperator(QorNepMesh* iMesh,
                                                                                    QorNepCell* iSeedCell);

#endif
