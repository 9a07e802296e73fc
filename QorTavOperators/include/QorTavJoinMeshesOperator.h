#ifndef QORTAVJOINMESHESOPERATOR_H
#define QORTAVJOINMESHESOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavJoinMeshesParameter.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

#include <vector>

class QorNepMesh;
class QorNepVertex;
class QorTavMeshTopoModifOperator;

// Closes the gap between two boundaries with a strip of quads, or merges the
// two boundaries edge by edge. Both boundaries lie on the operator's mesh
// (merge mode), or the second lies on a second mesh whose faces are first
// copied into the operator's mesh (join mode; the second mesh is only read).
// Each join is one parameter; they run in the order added.
//
// Closed loops: the second loop is carried onto the first by the rotation
// that turns its mean plane onto the first's and the translation between
// their centres; the strip starts at the closest pair of edges that lie
// within 20 degrees of parallel there (the closest pair of all when none
// does) and goes round both loops from it. The copied faces are turned over
// when the two loops then run the same way.
// Open chains: the chain ends are paired (start with start when the chains
// run the same way, else start with end) and the strip runs from one pair of
// ends to the other. Chains of different edge counts are bridged only as far
// as the shorter one goes: its edges face the first edges of the longer one.
// The strip is one row of quads, two with the insert-vertices option; no
// triangle is ever made.
//
// Run (base protocol) returns, besides the protocol's own codes, the first
// failing join's diagnostic:
//   51 no mesh, or no second mesh in join mode; 72 no mesh-editing object;
//   16 a boundary with too few edges; 4 a null boundary edge;
//   36 a boundary edge that is not free; 17 a boundary edge of another
//      mesh or a removed one; 29 a boundary vertex whose coordinates are not
//      finite;
//   54 a missing chain end; 18 a chain that does not run from its start to
//      its end; 49 a loop not chained head to tail, or strip directions
//      that disagree with the start pair;
//   62 closed loops of different edge counts, or resampled boundaries of
//      different lengths;
//   65 a cell of the second mesh without copy; 52 a face the kernel did
//      not create, or a loop edge without face; 53 a null edge met later;
//   50 out of memory or a parameter whose lists could not be copied;
//   any failure of the kernel's copy, reverse, merge, update or
//   verification.
// The refusals down to 62 come before the join changes a mesh; a join that
// fails later leaves what it built, and the joins before it stay.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavJoinMeshesOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavJoinMeshesOperator(const QorTavJoinMeshesOperator& iOther) : QorTavSubdivisionMeshOperator(iOther) {}
  ~QorTavJoinMeshesOperator() override {}

  // Adds the parameter with a reference of the operator's own; null is
  // ignored.
  virtual void AddParameter(QorTavJoinMeshesParameter* iParameter) = 0;
  // Takes over the caller's pointers and their references.
  virtual void TakeParameters(std::vector<QorTavJoinMeshesParameter*>& ioParameters) = 0;
  // Adds each non-null parameter with a reference of the operator's own.
  virtual void AddParameters(const std::vector<QorTavJoinMeshesParameter*>& iParameters) = 0;

  // The options, set on the first parameter (made when there is none yet);
  // parameters added later keep their own settings.
  virtual void SetInsertVerticesMode() = 0;
  virtual void SetJustMergeWhenSymmetric(double iTolerance) = 0;
  virtual void SetSharpnessOnJunctions() = 0;
  virtual void SetWeightOnBoundaries(int iWeight) = 0;
  virtual void SetAutoWeight(unsigned char iAutoWeight) = 0;
  virtual void SetEnableVerticesResampling() = 0;

  // The boundaries, written into the first parameter (made when there is
  // none yet); its other fields stay as they were. 0, or 50 when the
  // parameter or the lists cannot be had.
  // Two closed loops, the second on iMesh2 (join mode).
  virtual QorNepDiag SetBoundaries(QorListPtrQorNepEdge& iLoop1, QorNepMesh* iMesh2, QorListPtrQorNepEdge& iLoop2) = 0;
  // Two closed loops of the operator's mesh.
  virtual QorNepDiag SetBoundaries(QorListPtrQorNepEdge& iLoop1, QorListPtrQorNepEdge& iLoop2) = 0;
  // Two open chains, the second on iMesh2 (join mode).
  virtual QorNepDiag SetBoundaries(QorNepVertex* iStart1, QorListPtrQorNepEdge& iChain1, QorNepVertex* iEnd1,
                                   QorNepMesh* iMesh2, QorNepVertex* iStart2, QorListPtrQorNepEdge& iChain2,
                                   QorNepVertex* iEnd2) = 0;
  // Two open chains of the operator's mesh.
  virtual QorNepDiag SetBoundaries(QorNepVertex* iStart1, QorListPtrQorNepEdge& iChain1, QorNepVertex* iEnd1,
                                   QorNepVertex* iStart2, QorListPtrQorNepEdge& iChain2, QorNepVertex* iEnd2) = 0;

protected:
  QorTavJoinMeshesOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// A join-meshes operator on the mesh: null for a null mesh; a null
// mesh-editing object is replaced by a new one that the operator alone holds.
// The caller deletes the operator.
QORTAVOPERATORS_API QorTavJoinMeshesOperator* QorTavCreateJoinMeshesOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
