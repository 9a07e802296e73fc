#ifndef QORTAVMERGEFACESOPERATOR_H
#define QORTAVMERGEFACESOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorNepFace;
class QorNepEdge;
class QorTavMeshTopoModifOperator;

// Welds two faces of one mesh that face each other. Both faces go; the
// corners of the first face move toward the matching corners of the second
// by a ratio, and every face that touched a corner of the second face is
// rebuilt on the first face's corners and edges: a tube or a bridge stands
// where the two faces were. The second face's boundary is walked backwards
// against the first face's, from a pair of start edges, so that the two
// faces must run opposite ways as seen from between them.
//
// Run (base class) returns, besides the run protocol's own codes:
//   2  no mesh;
//   3  a face not set;
//   17 a face of another mesh (first face tested first);
//   34 the same face given twice;
//   12 a ratio that is not a number;
//   18 different numbers of sides, a start edge that is not a side of its
//      face, no start pair found (faces more than 1e6 apart), or faces the
//      weld cannot join: a corner paired with two others, or a cell that
//      joins two corners the weld would make one;
//   53 a null side, or an edge that could not be made;
//   54 a side without both vertices (start-edge search);
//   52 a null face around a corner of the second face;
//   otherwise the failure of a removal or of a face creation, after which
//   the mesh stays as far as the run got.
// Every refusal but the last line comes before any change to the mesh.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavMergeFacesOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavMergeFacesOperator(const QorTavMergeFacesOperator& iOther) = default;
  QorTavMergeFacesOperator& operator=(const QorTavMergeFacesOperator& iOther) = default;
  ~QorTavMergeFacesOperator() override = default;

  // Stores the five values as given; Run checks them. The ratio is clamped
  // into [0, 1] by Run: 0 keeps the first face's corners in place, 1 puts
  // them on the second face's corners. The start edges, a side of each face
  // that face each other, are used only when both are given; otherwise the
  // pair of sides with the closest midpoints is taken (the first pair met
  // among equals, first face's sides in the outer loop).
  virtual void SetFaces(QorNepFace* iFirstFace, QorNepFace* iSecondFace, double iRatio,
                        QorNepEdge* iFirstStartEdge, QorNepEdge* iSecondStartEdge) = 0;
  // With true, after the weld every semi-sharp edge (1 to 998) around a
  // moved corner has its weight set again with the vertex update, so that
  // the vertex weights follow it.
  virtual void SetAutoWeight(bool iAutoWeight) = 0;
  // Appends to the designated lists (a null pointer is skipped) the
  // neighbour faces the run removed and the faces built in their place, in
  // the same order; the two welded faces are in neither list. Returns the
  // number of removed neighbour faces.
  virtual int GetFaces(QorListPtrQorNepFace*& ioRemovedFaces, QorListPtrQorNepFace*& ioCreatedFaces) = 0;

protected:
  QorTavMergeFacesOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// A merge-faces operator on the mesh: null for a null mesh; a null
// mesh-editing object is replaced by a new one that the operator alone holds.
// The caller deletes the operator.
QORTAVOPERATORS_API QorTavMergeFacesOperator* QorTavCreateMergeFacesOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
