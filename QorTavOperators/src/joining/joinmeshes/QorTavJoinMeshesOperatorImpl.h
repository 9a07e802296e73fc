#ifndef QORTAVJOINMESHESOPERATORIMPL_H
#define QORTAVJOINMESHESOPERATORIMPL_H

// The join-meshes operator's implementation (not exported): the parameters
// and the run of one join (QorTavJoinMeshesOperator.cpp), the closed-loop
// path (JoinMeshesClosedLoops.cpp), the open-chain path
// (JoinMeshesOpenChains.cpp), and the strip and the resampling shared by
// both (JoinMeshesStrip.cpp).

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepList.h"
#include "QorTavJoinMeshesOperator.h"
#include "QorTavMultiParameterOperator.h"

#include <ostream>

class QorTavJoinMeshesOperatorImpl : public QorTavJoinMeshesOperator,
                                     public QorTavMultiParameterOperator<QorTavJoinMeshesParameter> {
  typedef QorTavMultiParameterOperator<QorTavJoinMeshesParameter> Parameters;

public:
  QorTavJoinMeshesOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  ~QorTavJoinMeshesOperatorImpl() override;

  void AddParameter(QorTavJoinMeshesParameter* iParameter) override;
  void TakeParameters(std::vector<QorTavJoinMeshesParameter*>& ioParameters) override;
  void AddParameters(const std::vector<QorTavJoinMeshesParameter*>& iParameters) override;
  void SetInsertVerticesMode() override;
  void SetJustMergeWhenSymmetric(double iTolerance) override;
  void SetSharpnessOnJunctions() override;
  void SetWeightOnBoundaries(int iWeight) override;
  void SetAutoWeight(unsigned char iAutoWeight) override;
  void SetEnableVerticesResampling() override;
  QorNepDiag SetBoundaries(QorListPtrQorNepEdge& iLoop1, QorNepMesh* iMesh2, QorListPtrQorNepEdge& iLoop2) override;
  QorNepDiag SetBoundaries(QorListPtrQorNepEdge& iLoop1, QorListPtrQorNepEdge& iLoop2) override;
  QorNepDiag SetBoundaries(QorNepVertex* iStart1, QorListPtrQorNepEdge& iChain1, QorNepVertex* iEnd1,
                           QorNepMesh* iMesh2, QorNepVertex* iStart2, QorListPtrQorNepEdge& iChain2,
                           QorNepVertex* iEnd2) override;
  QorNepDiag SetBoundaries(QorNepVertex* iStart1, QorListPtrQorNepEdge& iChain1, QorNepVertex* iEnd1,
                           QorNepVertex* iStart2, QorListPtrQorNepEdge& iChain2, QorNepVertex* iEnd2) override;

protected:
  QorNepDiag RunOperator() override;

private:
  // The first parameter, made when there is none; null when it cannot be.
  QorTavJoinMeshesParameter* FirstParameter();
  QorNepDiag RunOneParameter(QorTavJoinMeshesParameter& ioParameter);

  // Closed loops.
  QorNepDiag RunCheckAndJoinWithClosedBoundaries(QorTavJoinMeshesParameter& ioParameter);
  QorNepDiag CheckClosedInputCells(QorTavJoinMeshesParameter& ioParameter) const;
  static QorNepDiag OrientClosedBoundaryLoops(QorListPtrQorNepEdge& ioLoop1, QorListPtrQorNepEdge& ioLoop2);
  static QorNepDiag ComputeClosedBoundaryMeanPlane(const QorListPtrQorNepEdge& iLoop, QorMathPoint& oCentre,
                                                   QorMathVector& oNormal);
  QorNepDiag RunJoinWithClosedBoundaries(const QorTavJoinMeshesParameter& iParameter, const QorMathPoint& iCentre1,
                                         const QorMathVector& iNormal1, const QorMathPoint& iCentre2,
                                         const QorMathVector& iNormal2, QorListPtrQorNepFace& ioCopiedFaces,
                                         QorListPtrQorNepEdge& ioCopiedEdges);

  // Open chains.
  QorNepDiag RunCheckAndJoinWithOpenBoundaries(QorTavJoinMeshesParameter& ioParameter);
  QorNepDiag CheckOpenInputCells(QorTavJoinMeshesParameter& ioParameter) const;

  // Shared by both paths.
  // The cells of the boundaries: each edge on its mesh and alive, every end
  // with finite coordinates.
  QorNepDiag CheckBoundaryCells(const QorListPtrQorNepEdge& iEdges, const QorNepMesh* iMesh) const;
  // Copies every face of the second mesh into the operator's mesh; the
  // tables pair each old edge and vertex with its copy.
  QorNepDiag CopySecondMesh(QorNepMesh* iSecondMesh, QorListPtrQorNepFace& oNewFaces, QorListPtrQorNepEdge& oOldEdges,
                            QorListPtrQorNepEdge& oNewEdges, QorListPtrQorNepVertex& oOldVertices,
                            QorListPtrQorNepVertex& oNewVertices);
  QorNepDiag ReverseCopies(QorListPtrQorNepFace& ioFaces, QorListPtrQorNepEdge& ioEdges);
  // Merges facing edges pair by pair (A[i] kept, B[i] merged onto it).
  QorNepDiag MergeFacingEdges(const QorTavJoinMeshesParameter& iParameter, const QorListPtrQorNepEdge& iA,
                              const QorListPtrQorNepEdge& iB);
  QorNepDiag RunBuildFacesBetweenBoundaries(const QorTavJoinMeshesParameter& iParameter,
                                            const QorListPtrQorNepEdge& iA, const QorListPtrQorNepEdge& iB,
                                            bool iClosed);
  QorNepDiag SampleOldBorderVertices(const QorTavJoinMeshesParameter& iParameter);
  void WeighJunction(const QorTavJoinMeshesParameter& iParameter, QorNepEdge* iEdge);

  // The open case's chain ends: start of chain 1, its partner on chain 2,
  // end of chain 1, its partner.
  QorNepVertex* _ChainExtremities[4];
  QorListPtrQorNepEdge _Boundary1;
  QorListPtrQorNepEdge _Boundary2;
  // The edges that received the junction weight.
  QorListPtrQorNepEdge _JunctionEdges;
};

namespace QorTavJoinMeshes {

// The modeler's stream, where the join's progress lines go.
std::ostream& Out();

}  // namespace QorTavJoinMeshes

#endif
