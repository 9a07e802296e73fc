#ifndef QORTAVFILLBASICOPERATORRV5_H
#define QORTAVFILLBASICOPERATORRV5_H

// The fill-basic operator's implementation (not exported): the run of one
// gap (QorTavFillBasicOperator.cpp), the classification of the edges'
// configuration (FillBasicConfiguration.cpp) and the continuation of
// creases across a new face (FillBasicSharpness.cpp).

#include "QorMathVector.h"
#include "QorNepList.h"
#include "QorTavFillBasicOperator.h"
#include "QorTavMultiParameterOperator.h"

class QorTavFillBasicOperatorRv5 : public QorTavFillBasicOperator,
                                   public QorTavMultiParameterOperator<QorTavFillEdgesParameter> {
  typedef QorTavMultiParameterOperator<QorTavFillEdgesParameter> Parameters;

public:
  QorTavFillBasicOperatorRv5(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  ~QorTavFillBasicOperatorRv5() override;

  void AddEdgesToFill(const QorListPtrQorNepEdge* iEdges) override;
  void TakeParameters(std::vector<QorTavFillEdgesParameter*>& ioParameters) override;
  void AddParameters(const std::vector<QorTavFillEdgesParameter*>& iParameters) override;
  void AddParameter(QorTavFillEdgesParameter* iParameter) override;

  // The configuration of a pair of edges, as a case number:
  //   -1 disjoint, 0 with a common vertex: fill;
  //   1 continuing each other, 2 a face that would fold over a neighbour,
  //   3 disjoint edges pointing the same way or whose chord leaves a face:
  //   refuse; 4 (triples and quadruples) consecutive edges without common
  //   vertex; 5 two edges of one face, 10 edges folded onto each other:
  //   merge; 101 a null edge, 102 a missing end vertex or no first face,
  //   103 no face on the second edge.
  static int ClassifyEdgePair(QorNepEdge* iFirst, QorNepEdge* iSecond);
  static int ClassifyEdgeTriple(QorNepEdge* iE1, QorNepEdge* iE2, QorNepEdge* iE3);
  static int ClassifyEdgeQuadruple(QorNepEdge* iE1, QorNepEdge* iE2, QorNepEdge* iE3, QorNepEdge* iE4);
  // The case of the list (1 to 4 edges) turned into a diagnostic: 0 fill,
  // 33 refused, 35 merge, 37 not chained, 50 missing cells or other counts.
  static QorNepDiag CheckFillConfiguration(const QorListPtrQorNepEdge& iEdges);
  // Perpendicular to the edge in the plane of its ends and its first face's
  // centre, as long as the edge, pointing away from that face (over the gap
  // beside a border edge). Zero for a null edge, a missing end or no face.
  static QorMathVector ComputeEdgeInwardDirection(QorNepEdge* iEdge);

protected:
  QorNepDiag RunOperator() override;

private:
  QorNepDiag RunSingleParameter(QorTavFillEdgesParameter* iParameter);
  QorNepDiag CheckFillEdges(const QorListPtrQorNepEdge& iEdges) const;
  QorNepDiag MergeTwoEdges(QorNepEdge* iFirst, QorNepEdge* iSecond);
  QorNepDiag FillTwoEdges(QorNepEdge* iE1, QorNepEdge* iE2);
  QorNepDiag FillThreeEdges(QorNepEdge* iE1, QorNepEdge* iE2, QorNepEdge* iE3);
  QorNepDiag FillFourEdges(QorNepEdge* iE1, QorNepEdge* iE2, QorNepEdge* iE3, QorNepEdge* iE4);
  // The face on the loop, turned to run its old edges against the faces
  // beside them, then the creases continued across it. 37 when no face is
  // made.
  QorNepDiag MakeFace(QorListPtrQorNepEdge& ioLoop);
  QorNepDiag SetSharpnessOnNewFaces(const QorListPtrQorNepEdge& iLoop);
  static QorNepDiag ApplyEdgeWeights(const QorListPtrQorNepEdge& iLoop);

  // The edges made for the gap in hand.
  QorListPtrQorNepEdge _CreatedEdges;
};

#endif
