#ifndef QORTAVDUALMESHOPERATOR_H
#define QORTAVDUALMESHOPERATOR_H

#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"

class QorNepMesh;

// Builds the dual of a mesh as a new mesh: one dual vertex at the centre of
// each face (the mean of its corners), one dual edge across each side shared
// by two faces, and one dual face around each inner vertex, through the dual
// vertices of the faces around it in their turning order. Border vertices
// get no dual face. The input mesh is only read and holds no reference from
// the operator; the operator holds one reference on the dual mesh.
//
// The dual of a closed mesh of V vertices, E edges and F faces has F
// vertices, E edges and V faces. A dual face runs round its vertex the way
// the mesh's faces run round their corners, so a consistently oriented mesh
// gives a consistently oriented dual that faces the same side: on a closed
// mesh whose faces turn counter-clockwise seen from outside, so do the dual
// faces.
class QORTAVOPERATORS_API QorTavDualMeshOperator {
public:
  explicit QorTavDualMeshOperator(const QorNepMesh* iMesh);
  // Copies hold a reference of their own on the dual mesh.
  QorTavDualMeshOperator(const QorTavDualMeshOperator& iOther);
  QorTavDualMeshOperator& operator=(const QorTavDualMeshOperator& iOther);
  virtual ~QorTavDualMeshOperator();

  // Builds the dual once: a later call returns the first result without
  // building again. Null entries of the input's lists (cells removed from
  // it) are passed over. 51 without an input mesh or when no mesh can be
  // made; 61 when the input hands out no list; 52 for a dual face the kernel
  // refuses (an inner vertex of only two faces); 54 when a dual vertex
  // cannot be made or found; 53 for a missing dual edge; 62 for an inner
  // vertex without faces; 29 when a face centre is not finite (nothing is
  // built); 50 when memory runs short. Failures are stored and traced to
  // nepout; the partly built dual is then not handed out.
  QorNepDiag Run();
  // The dual mesh with one reference that the caller owns; null after a
  // failure or before Run.
  QorNepMesh* GetDualMesh();

private:
  QorNepDiag BuildDualMesh();

  QorNepDiag _Diag;
  const QorNepMesh* _Mesh;
  QorNepMesh* _DualMesh;
};

#endif
