#ifndef QORTAVEXTRUDENFACESOPERATORRV5_H
#define QORTAVEXTRUDENFACESOPERATORRV5_H

#include "QorMathVector.h"
#include "QorNepList.h"
#include "QorTavExtrudeFacesOperatorImpl.h"

class QorNepFace;
class QorNepEdge;
struct QorTavExtrudeGroupCorners;

// The general extrusion of face sets: each group of faces (a connected set,
// or every face alone) is pushed out along its normals by a length, with a
// side face along every border edge of the group and a top face over every
// old face; optionally the whole of an open mesh is closed into a solid.
//
// The run (QorTavExtrudeNFacesOperator.cpp) splits each parameter into
// groups, decides the closing, finishes the free edges of a closed solid,
// and reverses the mesh where the extrusion turned it inside out; the cells
// of one group are built in QorTavExtrudeFaceGroup.cpp.
class QorTavExtrudeNFacesOperatorRv5 : public QorTavExtrudeFacesOperatorImpl {
public:
  QorTavExtrudeNFacesOperatorRv5(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  ~QorTavExtrudeNFacesOperatorRv5() override;

  QorTavExtrudeNFacesOperatorRv5(const QorTavExtrudeNFacesOperatorRv5&) = delete;
  QorTavExtrudeNFacesOperatorRv5& operator=(const QorTavExtrudeNFacesOperatorRv5&) = delete;

  // How much room two neighbouring group faces leave each other: 0.9 times
  // the cosine between F1's test normal and the bisector of the two test
  // normals when those normals point away from each other across the line
  // between the centres (the extrusion directions then close in), else 1.0
  // (also for a null face).
  static double ComputeFoldFactor(QorNepFace* iF1, QorNepFace* iF2, unsigned char iInvertXtrudeDir);
  // Sum of n / (n . S) over the normals n whose dot product with their sum S
  // exceeds 0.001; not normalised, so that moving a vertex by it times L
  // puts it at distance L from the plane of every face around it (a single
  // face: its normal; two perpendicular faces: the sum of the normals). The
  // zero vector when no normal qualifies.
  static void ComputeVertexDirection(QorMathVector& oDirection, int iNbNormals, const QorMathVector* iNormals);

protected:
  // Empties the face lists, then one RunSingleParameter per parameter; the
  // first failure is traced and returned.
  QorNepDiag RunOperator() override;

private:
  // The parameter's _PureExtrusion as this run reads it: any value but 2 is
  // taken as 1.
  enum : int { ByGroup = 1, EachFace = 2 };
  // Only these free-edge weights are applied; the default 999 leaves the
  // free edges of a closed extrusion alone.
  static bool IsFreeEdgeWeight(int iWeight) { return iWeight >= -100 && iWeight <= 100; }

  QorNepDiag RunSingleParameter(QorTavExtrudeFacesParameter* iParameter);
  // Steps of RunSingleParameter.
  QorNepDiag CheckFaces(QorTavExtrudeFacesParameter* iParameter);
  QorNepDiag DecideClosing(QorTavExtrudeFacesParameter* iParameter);
  QorNepDiag ExtrudeGroups(QorTavExtrudeFacesParameter* iParameter);
  QorNepDiag FinishFreeEdges(QorTavExtrudeFacesParameter* iParameter);
  QorNepDiag ReverseIfTurnedInsideOut(QorTavExtrudeFacesParameter* iParameter);

  // Builds the cells of the group held in _CurrentGroup; the stages follow.
  QorNepDiag ExtrudeGroup(QorTavExtrudeFacesParameter* iParameter);
  QorNepDiag CollectCorners(QorTavExtrudeFacesParameter* iParameter, QorTavExtrudeGroupCorners& ioCorners);
  QorNepDiag CheckGroupBorder(const QorTavExtrudeGroupCorners& iCorners);
  QorNepDiag ChooseLength(QorTavExtrudeFacesParameter* iParameter, QorTavExtrudeGroupCorners& ioCorners);
  QorNepDiag ComputeDirections(QorTavExtrudeGroupCorners& ioCorners);
  QorNepDiag CreateLateralEdges(QorTavExtrudeGroupCorners& ioCorners);
  QorNepDiag CreateTopEdges(QorTavExtrudeFacesParameter* iParameter, QorTavExtrudeGroupCorners& ioCorners);
  QorNepDiag RemoveOldFaces(QorTavExtrudeGroupCorners& ioCorners);
  QorNepDiag CreateSideFaces(QorTavExtrudeFacesParameter* iParameter, QorTavExtrudeGroupCorners& ioCorners);
  QorNepDiag CreateTopFaces(QorTavExtrudeGroupCorners& ioCorners);
  QorNepDiag RecordTopFace(QorNepFace* iTopFace, unsigned int iAncestorTag);
  void WeightOldEdges(QorTavExtrudeGroupCorners& ioCorners);
  void FreeAncestorTags();

  QorListPtrQorNepFace _CurrentGroup;
  // The faces built for the current parameter; nothing reads them after the
  // run.
  QorListPtrQorNepFace _TopFaces;
  QorListPtrQorNepFace _SideFaces;
  // The border of the parameter's faces, found when a closing is asked.
  QorListPtrQorNepEdge _BorderEdges;
  // The tags of the current group's faces, held only while cells are
  // followed: the old faces are gone when their top faces record them.
  unsigned int* _AncestorTags;
  double _MinLength;
  unsigned char _IsAutomaticLength;
};

#endif
