#ifndef QORTAVBEVELEDGESOPERATORIMPL_H
#define QORTAVBEVELEDGESOPERATORIMPL_H

// The bevel-edges operator. Its run works in stages, each in a file of its
// own beside this header:
//   QorTavBevelEdgesOperator.cpp    setters, the run sequence and its last
//                                   steps (sharpness, pruning, weights,
//                                   placement of the new vertices);
//   QorTavBevelInputCheck.cpp       cleaning of the input, vertex types;
//   QorTavBevelSubsetWalk.cpp       the subsets along each side of the chains;
//   QorTavBevelVertexSplitting.cpp  the split of the chain vertices, subset by
//                                   subset, then of the inner chain ends;
//   QorTavBevelSplitCells.cpp       the new vertices, edges and faces around
//                                   one split vertex;
//   QorTavBevelOffsetGeometry.cpp   offsets, bisectors and normals;
//   QorTavBevelBandFaces.cpp        the band under each bevelled edge and the
//                                   faces at chain ends;
//   QorTavBevelAdvancedFaces.cpp    the faces where two bevelled edges meet at
//                                   an angle;
//   QorTavBevelMultipleFaces.cpp    the faces where more than two meet;
//   QorTavBevelInteriorCells.cpp    the grids of cells filling those holes.
//
// The working state lives on the cells, in the attributes of
// QorTavBEOAttributes.h; they are taken off the cells when the run ends.

#include "QorMathVector.h"
#include "QorNepBitSet.h"
#include "QorNepHashTable.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavBevelEdgesOperator.h"
#include "editing/bevel/QorTavBEOAttributes.h"

#include <vector>

class QorNepEdge;
class QorNepFace;
class QorNepVertex;
class QorTavBEOEdgeAttribute;
class QorTavBEOVertexAttribute;

class QorTavBevelEdgesOperatorImpl : public QorTavBevelEdgesOperator {
public:
  QorTavBevelEdgesOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  ~QorTavBevelEdgesOperatorImpl() override;
  QorTavBevelEdgesOperatorImpl(const QorTavBevelEdgesOperatorImpl&) = delete;
  QorTavBevelEdgesOperatorImpl& operator=(const QorTavBevelEdgesOperatorImpl&) = delete;

  void SetEdgesToBevel(const QorListPtrQorNepEdge& iEdges, double iDistance, int iNbIntermediateVertices) override;
  void SetBevelShape(int iShape) override;
  void ForceStandardVertices() override;
  void SetSharpnessOnNewSideEdges(short iSharpness, unsigned char iSmoothing, unsigned char iAutoWeight) override;
  QorNepDiag GetLimitValue(double& oValue) override;
  void SetTraceMode(unsigned char iTraceMode) override;

  // Writes the subsets (face lists and vertex lists, position by position)
  // to the modeler's stream; shared with the edge split.
  static void DumpSubsets(const QorRawCollPV& iFaceLists, const QorRawCollPV& iVertexLists);

  // ---- Input check, vertex types and subsets.
  QorNepDiag CheckInputEdges();
  QorNepDiag RunBevelEdges();
  QorNepDiag GenerateSubset(QorNepVertex* iStartVertex, QorNepEdge* iStartEdge, QorNepFace* iStartFace,
                            QorListPtrQorNepFace& oFaces, QorListPtrQorNepVertex& oVertices,
                            QorNepVertex*& oEndVertex, QorNepEdge*& oEndEdge, QorNepFace*& oEndFace,
                            QorNepBitSet& ioEdgeSides, unsigned char& oClosed);
  QorNepEdge* GetFirstEdgeToBevel(QorNepVertex* iVertex) const;
  QorNepDiag DumpVertexTypes();

  // ---- Vertex splitting.
  QorNepDiag ProcessSubset(int iSubsetId, QorListPtrQorNepFace& iFaces, QorListPtrQorNepVertex& iVertices,
                           QorListPtrQorNepFace& oNewFaces);
  QorNepDiag MoveVertexFromEdges(QorNepVertex* iVertex, QorListPtrQorNepEdge& iFanEdges,
                                 QorListPtrQorNepFace& iFanFaces, int iSubsetId, QorNepHashTable& ioEdgesToSplit,
                                 QorListPtrQorNepVertex& oNewVertices, unsigned char iIsChainVertex);
  QorNepDiag SplitExtremityBevelVertex(QorNepVertex* iVertex, QorNepEdge* iBevelledEdge,
                                       QorListPtrQorNepEdge& iFanEdges, QorListPtrQorNepFace& iFanFaces,
                                       QorNepHashTable& ioEdgesToSplit);
  QorNepDiag CreateNewEdgesAroundVertexToSplit(QorNepHashTable& iEdgesToSplit,
                                               QorNepHashTableWithAssoc& oNewEdgeOfOldEdge, int iSubsetId);
  QorNepDiag CreateNewFacesAroundVertexToSplit(QorNepHashTable& iFacesToRebuild,
                                               QorNepHashTableWithAssoc& iNewEdgeOfOldEdge,
                                               QorListPtrQorNepFace* oNewFaces);

  // ---- Offset geometry (reads the mesh, writes nothing into it).
  QorNepDiag MoveVertexFromEdge(QorNepVertex* iVertex, QorNepEdge* iBevelledEdge, const QorMathVector& iDirection,
                                double iDistance, double& oLength, unsigned char iExtendedEnds);
  QorNepDiag ComputeBisectorPosition(QorNepVertex* iVertex, QorNepEdge* iEdge1, QorNepEdge* iEdge2,
                                     double iDistance, double oPoint[3]);
  QorNepDiag ComputeNormalOnFaceVertex(QorNepVertex* iVertex, QorNepFace* iFace, double oNormal[3]);
  QorNepDiag ComputeVertexNormalInsideSubset(QorNepVertex* iVertex, QorListPtrQorNepFace& iFanFaces,
                                             double ioNormal[3]);

  // ---- Band and chain-end faces.
  QorNepDiag CreateBevelFaces();
  QorNepDiag CreateBevelFacesUnderEdgesToBevel();
  QorNepDiag BuildIntermediateVertices(QorNepVertex* iP1, QorNepVertex* iP2, int iN, QorNepVertex**& oVertices);
  QorNepDiag BuildIntermediateEdges(QorNepVertex* iP1, QorNepVertex* iP2, QorNepVertex** iVertices, int iN,
                                    QorNepEdge**& oEdges);
  QorNepDiag ComputeSubsetIDForExtremityVertices();
  QorNepDiag CreateBevelFacesUnderExtremityVertices();
  QorNepDiag GetAllEdgesBetweenVertices(QorNepVertex* iA, QorNepVertex* iB, QorListPtrQorNepEdge& oEdges);
  QorNepDiag ComputeVerticesPath(QorNepVertex* iFrom, QorNepVertex* iTo, const QorNepHashTableWithAssoc& iAllowed,
                                 QorListPtrQorNepVertex* oVertices, QorListPtrQorNepEdge* oEdges);
  QorNepDiag CreatePatternsForStandardAndOpenedExtremityVertices();
  QorNepDiag DEBUG_CheckPatternExistency();

  // ---- Faces at Advanced and Multiple vertices.
  QorNepDiag CreateBevelFacesUnderAdvancedVertices();
  QorNepDiag CreateBevelFacesUnderMultipleVertices();
  QorNepDiag GetAndOrderNewCellsAroundMultipleVertexForInternalRemeshing(
      QorNepVertex* iVertex, QorTavBEOVertexAttribute* iAttribute, QorListPtrQorNepEdge& iVertexEdges, int iCount,
      QorNepVertex** oCorners, unsigned char* oReversed, QorNepEdge*** oPathEdges, QorNepVertex*** oPathVertices);
  QorNepDiag CreateBevelFacesUnderMultipleVertices_Case3(QorNepVertex* iVertex, QorTavBEOVertexAttribute* iAttribute,
                                                         QorListPtrQorNepEdge& iVertexEdges);
  QorNepDiag CreateBevelFacesUnderMultipleVertices_Case4(QorNepVertex* iVertex, QorTavBEOVertexAttribute* iAttribute,
                                                         QorListPtrQorNepEdge& iVertexEdges);
  QorNepDiag CreateBevelFacesUnderMultipleVertices_CaseFullNGon(QorNepVertex* iVertex,
                                                                QorTavBEOVertexAttribute* iAttribute,
                                                                QorListPtrQorNepEdge& iVertexEdges);
  QorNepDiag CreateBevelFacesUnderMultipleVertices_Generic(QorNepVertex* iVertex,
                                                           QorTavBEOVertexAttribute* iAttribute,
                                                           QorListPtrQorNepEdge& iVertexEdges);

  // ---- Interior cells of the holes at Multiple vertices.
  QorNepDiag BuildInteriorRingOfCellsWithTriangularPattern(QorListPtrQorNepVertex& ioVertices,
                                                           QorListPtrQorNepEdge& iEdges, int iN, int iOffset,
                                                           QorRawColldouble& ioU, QorRawColldouble& ioV);
  QorNepDiag BuildInteriorRingOfCellsWithQuadPattern(QorListPtrQorNepVertex& ioVertices, QorListPtrQorNepEdge& iEdges,
                                                     int iN, QorRawColldouble& ioU, QorRawColldouble& ioV);
  QorNepDiag BuildInteriorRingOfCellsWithNGonPattern(QorListPtrQorNepVertex& ioVertices,
                                                     QorListPtrQorNepEdge& iEdges, int iNbSides, int iN, int iOffset,
                                                     const double* iCentre);

  // ---- Last steps of the run.
  QorNepDiag AddSharpnessOnNewSideEdges();
  QorNepDiag UpdateMesh();
  QorNepDiag SetAutoWeightOnAllVertices();
  QorNepDiag UpdateNewVerticesPosition();

protected:
  QorNepDiag RunOperator() override;

private:
  // The run's steps in order; RunOperator adds the clean-up.
  QorNepDiag RunSteps();
  // Second half of RunBevelEdges: the subsets processed in order, then the
  // chain ends inside the mesh.
  QorNepDiag SplitSubsets();
  // 49 when a face of a subset lies on the side of a walked edge that the
  // walk did not go along (iWalked: walked edge -> face on the walked side).
  QorNepDiag CheckWalkedSides(const QorListPtrQorNepFace& iFaces, const QorNepHashTableWithAssoc& iWalked) const;
  // Refusals made before any edit besides those of the input check: the
  // geometry around the touched vertices, chain ends on the border.
  QorNepDiag CheckTouchedGeometry(const QorNepHashTable& iTouched) const;
  QorNepDiag CheckBorderChainEnds() const;
  // The hole at a Multiple vertex with one new vertex per side, of three or
  // four sides: ordered, then one face, or a grid of cells placed by a
  // triangular or quadrangular patch.
  QorNepDiag FillHoleWithGrid(QorNepVertex* iVertex, QorTavBEOVertexAttribute* iAttribute,
                              QorListPtrQorNepEdge& iVertexEdges, int iSides);
  // One face on the edges joining consecutive corners (the last to the
  // first).
  QorNepDiag CreatePolygonFace(const std::vector<QorNepVertex*>& iCorners);
  // Takes the bevel's attributes off every cell that received one.
  void ReleaseBevelAttributes();

  // Lookups.
  // The entries of the two tables by 1-based position in insertion order,
  // null outside; with their number or position when asked.
  QorNepEdge* EdgeToBevelAt(int iIndex, int* oPosition = nullptr) const;
  QorNepVertex* ExtremityAt(int iIndex, int* oNumber = nullptr) const;
  // The bevel vertex at a position of _BevelVertices and its record: 54
  // without the vertex, 50 without the record.
  QorNepDiag BevelVertexAt(int iIndex, QorNepVertex*& oVertex, QorTavBEOVertexAttribute*& oAttribute) const;
  bool IsEdgeToBevel(const QorNepEdge* iEdge) const;
  bool IsExtremity(const QorNepVertex* iVertex) const;
  // 1-based position of an edge to bevel, 0 for any other edge.
  int EdgePosition(const QorNepEdge* iEdge) const;
  static QorTavBEOVertexAttribute* VertexAttribute(const QorNepVertex* iVertex);
  static QorTavBEOEdgeAttribute* EdgeAttribute(const QorNepEdge* iEdge);
  // The edge to bevel joining the two vertices when there is one (the
  // bevel's copies of an edge join the same two vertices), else any edge
  // joining them.
  QorNepEdge* BevelledEdgeBetween(QorNepVertex* iA, QorNepVertex* iB) const;
  // The face a subset's entry now stands for: the rebuilt face of a face
  // that an earlier subset rebuilt.
  QorNepFace* CurrentFace(QorNepFace* iFace) const;

  // The turn about a vertex on one side: from the start edge, going round
  // the start face forward (next edges) or backward, face by face, until an
  // edge to bevel or an edge with no face across. The fan's edges and faces
  // come out in turning order; every face met goes into ioFacesToRebuild
  // when given. oLastFace is the face in which the turn reached an edge to
  // bevel, null when it stopped on the border.
  QorNepDiag TurnAboutVertex(QorNepVertex* iVertex, QorNepEdge* iStartEdge, QorNepFace* iStartFace, bool iForward,
                             QorListPtrQorNepEdge& oFanEdges, QorListPtrQorNepFace& oFanFaces,
                             QorNepHashTable* ioFacesToRebuild, QorNepFace*& oLastFace) const;
  // A fan being split: the vertex, the fan's two end edges, the vertex's
  // record and its position.
  struct Fan {
    QorNepVertex* _Vertex = nullptr;
    QorNepEdge* _First = nullptr;
    QorNepEdge* _Last = nullptr;
    QorTavBEOVertexAttribute* _Attribute = nullptr;
    const double* _Position = nullptr;
  };
  // The common start of the vertex builders; the two end edges are put
  // among the edges to split.
  QorNepDiag StartFan(QorNepVertex* iVertex, const QorListPtrQorNepEdge& iFanEdges, QorNepHashTable& ioEdgesToSplit,
                      Fan& oFan) const;
  // A new vertex iLength along the unit direction from the fan's vertex
  // (29 when that is not a finite point), traced in trace mode.
  QorNepDiag CreateOffsetVertex(const Fan& iFan, const QorMathVector& iDirection, double iLength,
                                QorNepVertex*& oVertex);
  // A new face on the loop, turned so that it runs each of its edges that
  // already has a face the other way from that face: the bevel makes its
  // faces from edge loops whose direction it does not control. A failure is
  // written to the modeler's stream.
  QorNepDiag CreateBevelFace(QorListPtrQorNepEdge& ioLoop, QorNepFace*& oFace);
  // The same for the loop of these three or four edges (iD null: three).
  QorNepDiag CreateBevelFace(QorNepEdge* iA, QorNepEdge* iB, QorNepEdge* iC, QorNepEdge* iD = nullptr);
  // The linear placement pattern of a path [first, inner vertices, second],
  // with the normals the attribute records for both ends (50 when one is
  // missing or memory runs out). The inner vertices are read from the end
  // when iReversed is set.
  QorNepDiag AddPathPattern(QorTavBEOVertexAttribute* iAttribute, QorNepVertex* iFirst, QorNepVertex* iSecond,
                            QorNepVertex** iInner, bool iReversed);
  // Writes iDiag to nepout under the name and line, and returns it.
  QorNepDiag Fail(const char* iPlace, QorNepDiag iDiag, int iLine);

  QorNepDiag _BevelDiag;
  int _BevelShape;
  QorNepMesh* _Mesh;
  QorTavMeshTopoModifOperator* _MeshTopoModif;
  QorListPtrQorNepEdge _EdgesToBevel;
  QorListPtrQorNepVertex _BevelVertices;
  QorRawCollPV _SubsetFaces;     // owned QorListPtrQorNepFace*, one per subset
  QorRawCollPV _SubsetVertices;  // owned QorListPtrQorNepVertex*, same positions
  double _Distance;
  int _NbIntermediateVertices;
  unsigned char _AddSharpnessOnNewSideEdges;
  unsigned char _ForceStandardVertices;
  unsigned char _Smoothing;
  unsigned char _AutoWeight;
  short _Sharpness;
  QorNepHashTableWithAssoc _EdgesToBevelHT;       // edge -> 1-based position in _EdgesToBevel
  QorNepHashTableWithAssoc _ExtremityVerticesHT;  // Extremity vertex -> 0-based number
  QorRawCollPV _VertexAttributes;                 // one reference held on each
  unsigned char _TraceMode;

  // Bit k - 1 set when subset k came back to its start.
  QorNepBitSet _ClosedSubsets;
  // Face rebuilt by a subset -> the face built in its place.
  QorNepHashTableWithAssoc _RebuiltFaces;
  // Every edge and vertex that received a bevel attribute.
  QorListPtrQorNepEdge _AttributedEdges;
  QorListPtrQorNepVertex _AttributedVertices;
};

#endif
