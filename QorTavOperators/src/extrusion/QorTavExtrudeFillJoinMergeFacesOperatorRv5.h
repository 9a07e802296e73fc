#ifndef QORTAVEXTRUDEFILLJOINMERGEFACESOPERATORRV5_H
#define QORTAVEXTRUDEFILLJOINMERGEFACESOPERATORRV5_H

#include "QorNepHashTable.h"
#include "QorNepList.h"
#include "QorTavExtrudeFacesOperatorImpl.h"

class QorNepFace;
class QorNepEdge;
class QorNepVertex;

// The extrusion of small face sets (two to five faces) replaced by another
// change: two faces far apart are joined by a tube, two faces lying on each
// other are merged, and faces that enclose a corner, a groove, a box or a
// block are replaced by the faces that close them (filled).
//
// Test normals. The test normal of a face is NormalFace when the
// parameter's _InvertXtrudeDir is set and its opposite when it is 0: it
// points against the direction the extrusion would take. Faces are filled
// only when their test normals point away from each other, that is when
// extruding them would run the faces into each other (a concave corner,
// the walls of a groove, of a pit or of a tunnel).
//
// Orientation of the new faces. A new face is built on edges of the faces it
// replaces, and it runs each of them the way the replaced face did, so that
// it continues the orientation of the faces that stay (see OrientLoops).
//
// The run, the tests and the dispatch live in
// QorTavExtrudeFillJoinMergeFacesOperator.cpp, the two-face cases in
// QorTavExtrudeTwoFaces.cpp, the three-, four- and five-face fills in
// QorTavExtrudeFillFaces.cpp.
class QorTavExtrudeFillJoinMergeFacesOperatorRv5 : public QorTavExtrudeFacesOperatorImpl {
public:
  QorTavExtrudeFillJoinMergeFacesOperatorRv5(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  ~QorTavExtrudeFillJoinMergeFacesOperatorRv5() override;

protected:
  QorNepDiag RunOperator() override;

private:
  // The largest group that a fill can close; a group that grows beyond it
  // is refused whatever its size.
  static constexpr int kLargestGroup = 5;

  QorNepDiag RunSingleParameter(QorTavExtrudeFacesParameter* iParameter);
  // The pair step for a parameter of exactly two faces. oDone is set when it
  // settled the parameter (the result is then the step's answer); otherwise
  // the run goes on with the group step.
  QorNepDiag RunPairStep(QorTavExtrudeFacesParameter* iParameter, bool& oDone);
  QorNepDiag RunGroupStep(QorTavExtrudeFacesParameter* iParameter);

  // 1 adjacent, 2 linked by an edge of the mesh (one end at a corner of
  // each), 3 different numbers of sides, 0 otherwise; 52 for a null face.
  int TestFacesPair(QorNepFace* iFirst, QorNepFace* iSecond) const;
  // On _CurrentGroup, with NormalFace reversed when iSign is not 0: 0 when
  // every pair of faces has normals pointing away from each other, 35 when a
  // pair lies face to face (to be merged), 33 otherwise; 49 for a group of
  // fewer than one or more than five faces, 52 for a null face.
  int TestFacesNormals(int iSign) const;
  // Grows _CurrentGroup by the faces that touch it along two edges or more,
  // until nothing more is added (or the group outgrows any fill). Returns 0,
  // or 50 when memory runs out.
  QorNepDiag AddEnclosedFaces();
  // Dispatch on the size of _CurrentGroup.
  QorNepDiag FillGroup(QorTavExtrudeFacesParameter* iParameter);
  // The merge-faces operator on the two faces, ratio 0.5; its answer is
  // stored and returned (72 when it cannot be made).
  QorNepDiag MergeFaces(QorNepFace* iFirst, QorNepFace* iSecond);

  // Two quadrangles: joined by a tube when they share no edge, filled into a
  // box when they share one (QorTavExtrudeTwoFaces.cpp).
  QorNepDiag JoinOrFillTwoFaces(QorNepFace* iFirst, QorNepFace* iSecond, int iAutoWeight, int* ioResultType);
  QorNepDiag JoinByTube(QorNepFace* iFirst, QorNepFace* iSecond, const QorListPtrQorNepEdge& iFirstEdges,
                        const QorListPtrQorNepEdge& iSecondEdges, int iAutoWeight, int* ioResultType);
  QorNepDiag FillFold(QorNepFace* iFirst, QorNepFace* iSecond, QorNepEdge* iShared, int* ioResultType);

  // Fills of three, four and five quadrangles (QorTavExtrudeFillFaces.cpp).
  QorNepDiag FillThreeFaces(QorNepFace* iF1, QorNepFace* iF2, QorNepFace* iF3, int* ioResultType);
  QorNepDiag FillFourFaces(QorNepFace* iF1, QorNepFace* iF2, QorNepFace* iF3, QorNepFace* iF4, int* ioResultType);
  QorNepDiag FillFiveFaces(QorNepFace* iF1, QorNepFace* iF2, QorNepFace* iF3, QorNepFace* iF4, QorNepFace* iF5,
                           int* ioResultType);
  // Common end of the three- and four-face fills: the old faces go, the
  // loops become faces (37 when they cannot), the mesh is updated.
  QorNepDiag FinishFill(QorNepFace* const* iOldFaces, int iNbOldFaces, QorListPtrQorNepEdge* iLoops,
                        int iNbLoops, int* ioResultType);

  // Turns each loop so that it runs every edge of the old faces it uses the
  // way that old face runs it: the new face then continues the orientation
  // of the faces that stay across those edges. 0, or 49 when a loop uses two
  // old edges in contradicting senses or is not a closed chain, 50 when
  // memory runs out. Must be called while the old faces still exist.
  static QorNepDiag OrientLoops(QorListPtrQorNepEdge* ioLoops, int iNbLoops, QorNepFace* const* iOldFaces,
                                int iNbOldFaces);
  // The sign TestFacesNormals takes for the parameter's test normals (0 when
  // _InvertXtrudeDir is set, -1 when it is 0), or for the other convention.
  static int TestSign(const QorTavExtrudeFacesParameter* iParameter, bool iOtherConvention);
  // A result merged into a parameter's code: the code when the parameter
  // held none or the same, mixed otherwise.
  static void MergeResultType(int* ioResultType, int iCode);

  // Removes cells a fill made before it found it could not go on.
  void DiscardNewCells(QorNepEdge* const* iEdges, int iNbEdges, QorNepVertex* const* iVertices, int iNbVertices);

  void ClearGroup();
  QorNepDiag AppendToGroup(QorNepFace* iFace);
  void CutGroupBack(int iSize);

  QorListPtrQorNepFace _CurrentGroup;
  QorListPtrQorNepFace _TopFaces;
  QorListPtrQorNepFace _SideFaces;
  double _Tolerance;
  // The faces of _CurrentGroup, for membership tests.
  QorNepHashTable _CurrentGroupSet;
};

#endif
