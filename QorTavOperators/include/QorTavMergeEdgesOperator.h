#ifndef QORTAVMERGEEDGESOPERATOR_H
#define QORTAVMERGEEDGESOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorNepFace;
class QorNepEdge;
class QorTavMeshTopoModifOperator;

// Closes a gap between two border edges of one mesh by welding the second
// edge onto the first. The ends of the first edge move toward the matching
// ends of the second by a ratio (each end is paired with the nearer end of
// the other edge); every face that touched a dropped end of the second edge
// is rebuilt on the first edge's ends, so that afterwards the first edge
// carries the face the second edge had. An end shared by the two edges
// stays where it is. Two border edges between the same two vertices (a
// double edge) only move the second edge's face onto the first. The edges
// rebuilt around a dropped end get the sharpness and smoothing of a new
// edge. UpdateCurrentMesh then prunes the second edge and the dropped ends.
//
// Run (base protocol) returns, besides the protocol's own codes:
//   2  no current mesh;
//   4  an edge not set;
//   17 an edge that is not a live edge of the current mesh (first edge
//      tested first), or a mesh-editing object that edits another mesh
//      (51 when it edits none);
//   12 a ratio that is not a number;
//   18 an edge that is not a border edge (two faces, or none), both edges on
//      the same face, ends that cannot be paired one to one, or a weld that
//      would break the mesh: a cell joining a dropped end to its partner (an
//      edge of no length, a face visiting one vertex twice), or faces that
//      would run the welded edge the same way (the two sides facing
//      opposite ways);
//   54 an edge without both end vertices;
//   52 / 65 a double edge whose second edge has no face / is not found in
//      it;
//   29 a moved end whose coordinates would not be finite;
//   otherwise the failure of an edge or face creation, after which the mesh
//      stays as far as the run got.
// Every refusal but the last line comes before any change to the mesh.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavMergeEdgesOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavMergeEdgesOperator(const QorTavMergeEdgesOperator& iOther) = default;
  QorTavMergeEdgesOperator& operator=(const QorTavMergeEdgesOperator& iOther) = default;
  ~QorTavMergeEdgesOperator() override = default;

  // Stores the three values as given; Run checks them. The ratio is clamped
  // into [0, 1] by Run: 0 keeps the first edge's ends in place, 1 puts them
  // on the second edge's ends, 0.5 on the midpoints.
  virtual void SetEdges(QorNepEdge* iFirstEdge, QorNepEdge* iSecondEdge, double iRatio) = 0;
  // Appends to the designated lists (a null pointer is skipped) the faces
  // removed and the faces created in their place, in the same order. Returns
  // the number of created faces. The lists are not emptied by a run.
  virtual int GetFaces(QorListPtrQorNepFace*& ioRemovedFaces, QorListPtrQorNepFace*& ioCreatedFaces) = 0;

protected:
  QorTavMergeEdgesOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// A merge-edges operator on the mesh: null for a null mesh; a null
// mesh-editing object is replaced by a new one that the operator alone
// holds. The caller deletes the operator.
QORTAVOPERATORS_API QorTavMergeEdgesOperator* QorTavCreateMergeEdgesOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
