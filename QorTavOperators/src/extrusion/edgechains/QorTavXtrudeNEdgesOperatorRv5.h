#ifndef QORTAVXTRUDENEDGESOPERATORRV5_H
#define QORTAVXTRUDENEDGESOPERATORRV5_H

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepHashTable.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavMultiParameterOperator.h"
#include "QorTavXtrudeNEdgesOperator.h"
#include "QorTavXtrudeNEdgesParameter.h"

#include <vector>

class QorMathPlane;

// The edge-chain extrusion. The operator-level settings and the run over the
// parameters live in QorTavXtrudeNEdgesOperator.cpp; one chain is extruded
// by StandardXtrude (QorTavStandardXtrude.cpp) or AdvancedXtrude
// (QorTavAdvancedXtrude.cpp).
//
// Both build faces along the chain whose loops run every chain edge against
// the face already on it, so that the new rows share the mesh's
// orientation; a chain with no face at all keeps the loop order of its
// mode.
class QorTavXtrudeNEdgesOperatorRv5 : public QorTavXtrudeNEdgesOperator,
                                      public QorTavMultiParameterOperator<QorTavXtrudeNEdgesParameter> {
  typedef QorTavMultiParameterOperator<QorTavXtrudeNEdgesParameter> Parameters;

public:
  QorTavXtrudeNEdgesOperatorRv5(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  ~QorTavXtrudeNEdgesOperatorRv5() override;

  QorTavXtrudeNEdgesOperatorRv5(const QorTavXtrudeNEdgesOperatorRv5&) = delete;
  QorTavXtrudeNEdgesOperatorRv5& operator=(const QorTavXtrudeNEdgesOperatorRv5&) = delete;

  void AddEdges(QorListPtrQorNepEdge* iEdges) override;
  void TakeParameters(std::vector<QorTavXtrudeNEdgesParameter*>& ioParameters) override;
  void AddParameters(const std::vector<QorTavXtrudeNEdgesParameter*>& iParameters) override;
  void AddParameter(QorTavXtrudeNEdgesParameter* iParameter) override;
  void SetStandardMode() override;
  void SetAdvancedMode() override;
  void SetInputEdgesWeight(int iWeight, unsigned char iSmoothing) override;
  void SetAutoWeight(unsigned char iAutoWeight) override;
  void SetNbSectors(int iNbSectors) override;
  QorNepDiag SetLength(double iLength) override;
  QorNepDiag SetLength(const QorNepEdge* iEdge, double iLength) override;
  void GetLength(double& oLength) override;
  void GetLength(const QorNepEdge* iEdge, double& oLength) override;
  QorNepDiag SetExtrapoleFixedVector(QorMathVector* iVector) override;
  QorNepDiag GetDefaultFixedVector(QorMathVector& oVector) override;
  void SetExtrapoleLength(double iLength) override;
  void SetMeanPlane(QorMathPlane* iPlane, unsigned char iKeepInPlane) override;
  void SetBaseMeshMxN(unsigned char iIsGrid) override;
  void GetNewFaces(QorListPtrQorNepFace& oFaces) override;
  QorNepDiag SetDraftDirection(const QorMathDirection& iDirection) override;
  void GetDraftDirection(QorMathDirection& oDirection) override;
  void SetAngle(double iDegrees) override;
  void GetAngle(double& oDegrees) override;

protected:
  // One RunSingleParameter per parameter; the first failure is traced and
  // returned.
  QorNepDiag RunOperator() override;

private:
  // The first element of the parameters, null when there is none (or it is
  // null).
  QorTavXtrudeNEdgesParameter* FirstParameter() const {
    return _Parameters.empty() ? nullptr : _Parameters.front();
  }
  // The operator's settings into the first parameter.
  void CopySettingsInto(QorTavXtrudeNEdgesParameter* ioParameter);

  QorNepDiag RunSingleParameter(QorTavXtrudeNEdgesParameter* ioParameter);
  // The checks that need no geometry first (51, 16, 15, 17,
  // 36), then the ends and points of every edge (54, 29).
  QorNepDiag CheckInputEdges(const QorListPtrQorNepEdge& iEdges) const;
  // 12 for a setting that is not finite.
  static QorNepDiag CheckSettings(const QorTavXtrudeNEdgesParameter* iParameter);
  // The mesh's valence-two vertices in the mesh's order, for a grid base
  // mesh.
  QorNepDiag CollectValenceTwoVertices();
  // The vertices of an ordered chain (49 unless there are one more than
  // edges), whether it is closed, and whether the faces already on it run
  // its edges along the chain (in the vertex order); oHasFace is false when
  // no chain edge has a face. 18 when the faces disagree.
  static QorNepDiag ReadChain(const QorListPtrQorNepEdge& iChain, QorListPtrQorNepVertex& oVertices, bool& oClosed,
                              bool& oAlong, bool& oHasFace);
  // The weights of the chain edges after their extrusion: the input-edge
  // weight, then the automatic weights of the semi-sharp ones.
  QorNepDiag WeightChainEdges(QorTavXtrudeNEdgesParameter* iParameter, const QorListPtrQorNepEdge& iChain);
  // A face on the loop, appended to _NewFaces; 37 when none is made.
  QorNepDiag CreateChainFace(QorListPtrQorNepEdge& iLoop);
  // A vertex at the point: the creation's failure, or 54 when it answered
  // success without a vertex.
  QorNepDiag CreatePoint(const QorMathPoint& iPoint, QorNepVertex*& oVertex);
  // An edge made directly: the creation's failure, or 53 when it answered
  // success without an edge.
  QorNepDiag CreateNewEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge);

  // Standard mode (QorTavStandardXtrude.cpp).
  QorNepDiag StandardXtrude(QorTavXtrudeNEdgesParameter* iParameter, QorListPtrQorNepEdge& iChain);
  // Advanced mode (QorTavAdvancedXtrude.cpp).
  QorNepDiag AdvancedXtrude(QorTavXtrudeNEdgesParameter* iParameter, QorListPtrQorNepEdge& iChain);
  void OrientDraftDirection(const QorListPtrQorNepEdge& iChain, double ioDraft[3]);
  void OrientSideDirections(const double iDraft[3], const QorListPtrQorNepEdge& iChain,
                            const std::vector<QorMathPoint>& iPoints, int& ioSign) const;
  static QorNepDiag InteriorSideDirection(const double iDraft[3], int iSign, const QorMathPoint& iPrevious,
                                          const QorMathPoint& iPoint, const QorMathPoint& iNext,
                                          QorMathVector& oDirection);
  static QorNepDiag EndSideDirection(const double iDraft[3], int iSign, const QorMathPoint& iPoint,
                                     const QorMathPoint& iNeighbour, QorMathVector& oDirection);

  // Per parameter: the mesh's valence-two vertices for a grid base mesh,
  // with each one's 1-based position in that list.
  QorListPtrQorNepVertex _MeshValenceTwoVertices;
  QorNepHashTableWithAssoc _ValenceTwoPositions;
  // Per parameter: the faces created for it so far.
  QorListPtrQorNepFace _NewFaces;
  int _DraftVote;

  // Operator copies of the parameter settings.
  unsigned char _IsAdvancedMode;
  int _InputEdgesWeight;
  unsigned char _InputEdgesSmoothing;
  unsigned char _AutoWeight;
  unsigned char _HasExtrapoleFixedVector;
  double _ExtrapoleFixedVector[3];
  double _MinLength;
  unsigned char _HasEdgeLengths;
  QorListPtrQorNepEdge _LengthEdges;
  QorRawColldouble _EdgeLengths;
  double _ExtrapoleLength;
  QorMathPlane* _MeanPlane;  // not owned
  unsigned char _KeepInMeanPlane;
  unsigned char _IsBaseMeshMxN;
  unsigned char _ComputeDefaultLength;
  unsigned char _ComputeDefaultDraftDirection;
  unsigned char _ComputeDefaultAngle;
  double _Length;
  double _DraftDirection[3];
  double _Angle;
  double _AngleInRadians;
  int _NbSectors;
};

#endif
