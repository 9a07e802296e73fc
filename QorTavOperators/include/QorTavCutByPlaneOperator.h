#ifndef QORTAVCUTBYPLANEOPERATOR_H
#define QORTAVCUTBYPLANEOPERATOR_H

#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"

class QorNepMesh;
class QorMathPlane;
class QorTavMeshTopoModifOperator;

// Cuts a mesh by a plane: every face that the plane crosses is split so
// that the mesh gains a chain of edges on the plane, then, on request, the
// faces of one side are removed. Not an operator of the run protocol: it has
// its own Run and its own stored diagnostic.
//
// Signed distance of a point P: d(P) = N . (P - O), O the plane's origin and
// N its unit normal. A point with |d| <= 0.001 lies on the plane. A face is
// cut when two of its corners lie strictly on opposite sides; a crossed edge
// (ends strictly on opposite sides) is split where it meets the plane, so
// every new vertex lies on the plane and every new edge joins two vertices
// on the plane. Two neighbours crossed by the plane share the vertex on
// their common edge.
//
// The virtual operations keep this order.
class QORTAVOPERATORS_API QorTavCutByPlaneOperator {
public:
  // Which faces go after the cut: none, those whose centre (mean of the
  // corners) has d below -0.001, or those whose centre has d above 0.001.
  enum QorTavCutByPlaneOptions : int { KeepAllFaces = 0, RemoveNegativeSide = 1, RemovePositiveSide = 2 };

  virtual ~QorTavCutByPlaneOperator() = default;
  QorTavCutByPlaneOperator& operator=(const QorTavCutByPlaneOperator&) = default;

  // Stores the value for the caller; the cut does not use it.
  virtual void SetExtraData(void* iExtraData) = 0;
  // The cut. A non-zero stored diagnostic is returned at once without work;
  // after a success the operator may run again. Stored and returned:
  //   1 built without mesh or mesh-editing object; 12 an option other than
  //   the three, or a plane whose origin or normal is not finite;
  //   72 no mesh-editing object (or no n-gon edition could be made);
  //   29 a corner of a face with a coordinate that is not finite;
  //   62 with KeepAllFaces, a plane that crosses no face;
  //   49 a face that one chord cannot cut (the plane passing through its
  //   boundary at more than two places, as a face folding back over the
  //   plane gives), or an edge whose split ratio cannot be found;
  //   42 with KeepAllFaces, a corner on the plane that the chords through
  //   it would bring to 18 edges or more (the mesh check's limit);
  //   otherwise the failure of an edit, after which the faces already split
  //   stay split and no face is removed.
  // The refusals above come before the mesh is changed. With a side
  // removed, a corner on the plane left with 18 edges or more is found only
  // after the cut and the removal, which stay: 42 then too. Failures are
  // traced to the modeler's stream.
  virtual QorNepDiag Run() = 0;
  // The stored diagnostic.
  virtual QorNepDiag GetDiag() = 0;

protected:
  QorTavCutByPlaneOperator() = default;
  QorTavCutByPlaneOperator(const QorTavCutByPlaneOperator&) = default;
};

// A cut of the mesh by the plane, which is copied: the caller's plane may go
// at once. Null for a null mesh or when memory runs out. A null mesh-editing
// object is replaced by a new one on the mesh, which the cut alone holds.
// The caller deletes the cut.
QORTAVOPERATORS_API QorTavCutByPlaneOperator* QorTavCreateCutByPlaneOperator(
    QorNepMesh* iMesh, const QorMathPlane& iPlane, QorTavCutByPlaneOperator::QorTavCutByPlaneOptions iOption,
    QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
