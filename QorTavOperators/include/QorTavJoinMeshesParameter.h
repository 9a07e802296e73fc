#ifndef QORTAVJOINMESHESPARAMETER_H
#define QORTAVJOINMESHESPARAMETER_H

#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepMesh;
class QorNepVertex;
class QorTavJoinMeshesOperatorImpl;

// One join of the join-meshes operator: the two boundaries, where the
// second lies, and the options. A boundary is a closed loop of border edges
// or an open chain of border edges between two end vertices. Reference
// counted: the creator holds the first reference, the last Release destroys
// the parameter. The meshes are not owned and no reference is taken on them.
//
// The virtual operations keep this order: the six setters, then the
// destructor.
class QORTAVOPERATORS_API QorTavJoinMeshesParameter {
public:
  // No boundary yet (open chains, merge mode).
  QorTavJoinMeshesParameter();
  // Two closed loops of one mesh.
  QorTavJoinMeshesParameter(const QorListPtrQorNepEdge& iLoop1, const QorListPtrQorNepEdge& iLoop2);
  // Two closed loops, the second on iMesh2, whose faces are copied into the
  // operator's mesh.
  QorTavJoinMeshesParameter(const QorListPtrQorNepEdge& iLoop1, QorNepMesh* iMesh2, const QorListPtrQorNepEdge& iLoop2);
  // Two open chains of one mesh, chain k from iStartk to iEndk.
  QorTavJoinMeshesParameter(QorNepVertex* iStart1, const QorListPtrQorNepEdge& iChain1, QorNepVertex* iEnd1,
                            QorNepVertex* iStart2, const QorListPtrQorNepEdge& iChain2, QorNepVertex* iEnd2);
  // Two open chains, the second on iMesh2.
  QorTavJoinMeshesParameter(QorNepVertex* iStart1, const QorListPtrQorNepEdge& iChain1, QorNepVertex* iEnd1,
                            QorNepMesh* iMesh2, QorNepVertex* iStart2, const QorListPtrQorNepEdge& iChain2,
                            QorNepVertex* iEnd2);
  // Copies every field; the count starts at 1.
  QorTavJoinMeshesParameter(const QorTavJoinMeshesParameter& iOther);
  // Copies every field but the count.
  QorTavJoinMeshesParameter& operator=(const QorTavJoinMeshesParameter& iOther);

  void AddRef();
  void Release();

  // One new vertex in the middle of every rung: two rows of quads.
  virtual void SetInsertVerticesMode();
  // Facing edges are merged (the kernel's edge merge, with iTolerance as its
  // ratio) instead of bridged.
  virtual void SetJustMergeWhenSymmetric(double iTolerance);
  // The junction edges get sharpness 100.
  virtual void SetSharpnessOnJunctions();
  // The junction edges get sharpness |iWeight| and the smoothing flag
  // (iWeight >= 0); 0 turns the junction weights off.
  virtual void SetWeightOnBoundaries(int iWeight);
  // Non-zero (the default): after the join every semi-sharp junction edge
  // is weighted again with its vertices' weights updated.
  virtual void SetAutoWeight(unsigned char iAutoWeight);
  // The inner vertices of both old boundaries are re-spaced evenly along
  // them before the join.
  virtual void SetEnableVerticesResampling();

  // False when a list could not be copied for want of memory (the lists are
  // then empty and the run refuses the parameter with 50).
  bool IsComplete() const { return _Complete; }

protected:
  virtual ~QorTavJoinMeshesParameter();

private:
  friend class QorTavJoinMeshesOperatorImpl;
  void CopyLists(const QorListPtrQorNepEdge& iBoundary1, const QorListPtrQorNepEdge& iBoundary2);

  unsigned int _RefCount;
  QorNepMesh* _SecondMesh;
  double _MergeTolerance;
  // Open chains: start 1, end 1, start 2, end 2.
  QorNepVertex* _ChainVertices[4];
  QorListPtrQorNepEdge _Boundary1;
  QorListPtrQorNepEdge _Boundary2;
  unsigned char _IsJoinMode;
  unsigned char _IsClosedBorderLoop;
  unsigned char _JustMergeWhenSymmetric;
  unsigned char _InsertVerticesMode;
  unsigned char _WeightOnJunctions;
  unsigned char _EnableVerticesResampling;
  unsigned short _Weight;
  unsigned char _WeightIsPositive;
  unsigned char _AutoWeight;
  bool _Complete;
};

#endif
