#ifndef QORTAVBASICJOINMESHESOPERATOR_H
#define QORTAVBASICJOINMESHESOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavOperatorsExport.h"

class QorNepAttributes;
class QorNepMesh;

// Closes the gap between two boundaries with new faces, or merges the two
// boundaries edge by edge where they lie on top of each other.
//
// A boundary is a closed loop of border edges or an open chain of border
// edges between two given end vertices. In join mode the boundaries lie on
// two meshes: the faces of the second mesh are first copied into the first,
// and the join happens there. In merge mode both lie on one mesh. The
// result is always the first mesh, edited in place; the second mesh is only
// read.
//
// Open chains: the chain ends are paired by distance; chains of equal edge
// counts whose facing edges are nearly parallel are bridged by one strip of
// quads (or merged edge by edge); otherwise each pair of facing ends is
// merged into one vertex at their midpoint and the hole between the chains
// is filled by quads, with a few triangles in its middle when the chains
// have different edge counts.
// Closed loops: loops of equal edge counts are bridged (or merged) directly;
// otherwise the edges and vertices that coincide are merged (one pair of
// edges is forced together when none does) and every hole left between the
// loops is filled as above.
//
// New faces are oriented like the faces beside the boundaries; in join mode
// the copied faces are turned over when the two meshes face opposite ways.
//
// The operator is a plain class: the host creates it, sets the boundaries
// and options, calls Run, reads the diagnostic and deletes it. It calls the
// kernel mesh directly (no mesh-editing object) and keeps no reference on
// the meshes: they must outlive the operator. One operator serves one join:
// a failed SetBoundaries stays stored and Run returns it; a run consumes the
// boundaries. A failed run leaves the first mesh as far as it got.
//
// Traces go to the modeler's stream (QorWekOutput::GetOut()). Nothing
// throws: exhausted memory is reported as NullObject (50).
class QORTAVOPERATORS_API QorTavBasicJoinMeshesOperator {
public:
  QorTavBasicJoinMeshesOperator();
  // Copies every setting and list. A copy that cannot get its memory stores
  // NullObject (50), which its Run then returns.
  QorTavBasicJoinMeshesOperator(const QorTavBasicJoinMeshesOperator& iOther);
  QorTavBasicJoinMeshesOperator& operator=(const QorTavBasicJoinMeshesOperator& iOther);
  // Touches no mesh.
  virtual ~QorTavBasicJoinMeshesOperator();

  // Two closed loops, one on each mesh (join mode). The same mesh twice is
  // the merge form below. 2 (NullInputMesh) for a null mesh, stored. The
  // lists are copied; they are checked by Run.
  QorNepDiag SetBoundaries(QorNepMesh* iMesh1, QorListPtrQorNepEdge& iLoop1, QorNepMesh* iMesh2,
                           QorListPtrQorNepEdge& iLoop2);
  // Two closed loops of one mesh (merge mode). 2 for a null mesh, stored.
  QorNepDiag SetBoundaries(QorNepMesh* iMesh, QorListPtrQorNepEdge& iLoop1, QorListPtrQorNepEdge& iLoop2);
  // Two open chains, chain k running from iStartk to iEndk, one on each mesh
  // (join mode). The same mesh twice is the merge form below. 2 for a null
  // mesh (looked at first), 5 (NullInputVertex) for a null end vertex; both
  // stored.
  QorNepDiag SetBoundaries(QorNepMesh* iMesh1, QorNepVertex* iStart1, QorListPtrQorNepEdge& iChain1,
                           QorNepVertex* iEnd1, QorNepMesh* iMesh2, QorNepVertex* iStart2,
                           QorListPtrQorNepEdge& iChain2, QorNepVertex* iEnd2);
  // Two open chains of one mesh (merge mode). 2 for a null mesh, 5 for a
  // null end vertex; both stored.
  QorNepDiag SetBoundaries(QorNepMesh* iMesh, QorNepVertex* iStart1, QorListPtrQorNepEdge& iChain1,
                           QorNepVertex* iEnd1, QorNepVertex* iStart2, QorListPtrQorNepEdge& iChain2,
                           QorNepVertex* iEnd2);

  // Options; each one, once set, stays set.
  // After filling, the vertices of the two old boundaries are re-spaced
  // evenly along them.
  void SetEnableVerticesResampling();
  // A final check that finds the mesh in several pieces (28) counts as
  // success.
  void SetIgnoreInvalidConnexityError();
  // The border vertices are pulled back into their meshes and a middle row
  // of new vertices is laid where the first boundary was, with one row of
  // faces on each side of it.
  void SetInsertVerticesMode();
  // Boundaries of equal edge counts are merged edge by edge instead of
  // bridged.
  void SetJustMergeWhenSymmetric();
  // The junction edges (merged edges, middle-row edges) get sharpness 100.
  void SetSharpnessOnJonctions();

  // Turns on the carrying over of trace-back attributes: an attribute that
  // the host hung on a cell under the identifier
  // "QorNepCellAttribute_BJoinMesh" with this operator's address as key is
  // hung on the cells that copy or replace that cell. The list is kept but
  // not read.
  void SetListsForTraceBack(QorListPtrQorNepFace& iFaces);

  // The join. Returns at once a diagnostic already stored. Besides the
  // failures of the kernel calls it passes on:
  //   51 NoMesh, 2 NullInputMesh     a missing mesh;
  //   54 NullVertex                  open chains without their end vertices
  //                                  (also a second run);
  //   16 InvalidListSize             an empty boundary (also a second run of
  //                                  closed loops), a loop of fewer than 2
  //                                  edges;
  //    4 NullInputEdge               a null boundary edge;
  //   17 CellOfOtherMesh             a boundary edge of another mesh or a
  //                                  removed one;
  //   34 SameCellTwice               an edge given twice;
  //   36 EdgeNotFree                 a boundary edge with two faces;
  //   18 IncompatibleTopology, 49    a chain that does not run from its
  //                                  start to its end, a list that is not
  //                                  one loop; 18 also for two open chains
  //                                  of one mesh whose faces face opposite
  //                                  ways on one piece (nothing changed;
  //                                  on two pieces the second piece is
  //                                  turned over);
  //   29 DegenerateGeometry          a boundary edge of zero length, a
  //                                  coordinate that is not finite (also in
  //                                  the second mesh), a first mesh of zero
  //                                  size;
  //   30 FaceNotQuad                 a border vertex of valence two whose
  //                                  face has five sides or more;
  //   33 UnexpectedConfiguration     a hole that cannot be filled;
  //   28 NotConnected                the result in several pieces (unless
  //                                  ignored), 49 a broken result.
  // The whole mesh is checked at the end (QorNepMesh::Update, then
  // QorNepMesh::Verification).
  QorNepDiag Run();
  QorNepDiag GetDiag() const;

  // The chain runs from iStart to iEnd with every edge in the same sense
  // (all along, or all against, their own orientation). 5 for a null end
  // vertex, 16 for an empty list, 53 for a null edge, 18 when the edges do
  // not run so; 0 otherwise.
  static QorNepDiag CheckChainedList(QorNepVertex* iStart, QorListPtrQorNepEdge& iEdges, QorNepVertex* iEnd);
  // The list is one closed loop, its edges all in the same sense. 16 for
  // fewer than 2 edges, 53 for a null edge, 49 when the first two edges are
  // not head to tail, else the chain form's verdict from the loop's first
  // vertex back to it.
  static QorNepDiag CheckChainedList(QorListPtrQorNepEdge& iEdges);

protected:
  QorNepDiag SetDiag(QorNepDiag iDiag);

private:
  struct ScanIndex;

  // Run's steps.
  QorNepDiag RunSteps();
  QorNepDiag RunCheckBoundariesAndMergeConfusedCells();
  QorNepDiag RunPartialRemeshing();
  QorNepDiag RunCheckBoundariesAndFillCleanSymetric(unsigned char& oFilled);
  QorNepDiag RunMergeExtremityVertices();
  QorNepDiag ExtractBorderCells();
  QorNepDiag SampleOldBorderVertices();
  QorNepDiag ComputeCommonBoundaryScanAndMoveVertices();
  QorNepDiag RunRemeshing();
  QorNepDiag RunCheckResult();

  // Checks, copy and orientation.
  QorNepDiag CheckInputCells(QorListPtrQorNepEdge& iLoop1, QorListPtrQorNepEdge& iLoop2);
  QorNepDiag CheckInputCells(QorNepVertex* iStart1, QorListPtrQorNepEdge& iChain1, QorNepVertex* iEnd1,
                             QorNepVertex* iStart2, QorListPtrQorNepEdge& iChain2, QorNepVertex* iEnd2);
  QorNepDiag CheckBoundaryCells(QorListPtrQorNepEdge& iList1, QorListPtrQorNepEdge& iList2);
  QorNepDiag CheckBoundaryGeometry(QorListPtrQorNepEdge& iList1, QorListPtrQorNepEdge& iList2);
  QorNepDiag CheckSecondMeshGeometry();
  QorNepDiag CheckClosedBoundaryLoopsOrientation(QorListPtrQorNepEdge& ioLoop1, QorListPtrQorNepEdge& ioLoop2);
  QorNepDiag ComputeBoundingBox();
  QorNepDiag RunAdvancedAddFaces(QorListPtrQorNepFace* iFaces, QorListPtrQorNepFace* oNewFaces,
                                 QorListPtrQorNepEdge* oOldEdges, QorListPtrQorNepEdge* oNewEdges,
                                 QorListPtrQorNepVertex* oOldVertices, QorListPtrQorNepVertex* oNewVertices);
  // Copies the live faces of the second mesh into the first, and gives the
  // copies of boundary 2's edges in order.
  QorNepDiag CopySecondMesh(QorListPtrQorNepFace& oNewFaces, QorListPtrQorNepEdge& oNewEdges,
                            QorListPtrQorNepVertex& oOldVertices, QorListPtrQorNepVertex& oNewVertices,
                            QorListPtrQorNepEdge& oBoundary2);
  QorNepDiag ReverseOrientationInJoinMode(QorListPtrQorNepFace* iFaces, QorListPtrQorNepEdge* iEdges);
  QorNepDiag ReverseOrientationInMergeMode(QorNepEdge* iEdge);
  QorNepDiag ComputeLoopOfFreeEdges(QorNepEdge* iEdge, QorListPtrQorNepEdge& oLoop);

  // Local edits of the first mesh.
  QorNepDiag CheckInternalValenceTwoVertex(QorNepVertex* iVertex);
  QorNepDiag SplitEdge(QorNepEdge* iEdge, QorNepEdge*& oFirstHalf, QorNepVertex*& oNewVertex,
                       QorNepEdge*& oSecondHalf);
  QorNepDiag DetectAndRepairInternalValenceTwoVertices();
  QorNepDiag CutQuadAtVertex(QorNepFace* iQuad, QorNepVertex* iVertex);

  // Direct join of boundaries of equal edge counts.
  QorNepDiag TryToMergeAllEdgesInSymetricCase(QorListPtrQorNepFace* iNewFaces, QorListPtrQorNepEdge* iNewEdges,
                                              unsigned char& oFilled);
  QorNepDiag FillMeshHoleSymetricNoIntersection(QorListPtrQorNepEdge& iEdges1, QorListPtrQorNepEdge& iEdges2,
                                                unsigned char iIsClosed, unsigned char& oFilled);

  // Hole-filling cases.
  QorNepDiag FillMeshHoleEvenEven(unsigned char& oStarted, int iOption);
  QorNepDiag FillMeshHoleEvenOdd(unsigned char& oStarted, int iOption);
  QorNepDiag FillMeshHoleOddEven(unsigned char& oStarted, int iOption);
  QorNepDiag FillMeshHoleOddOdd(unsigned char& oStarted, int iOption);
  QorNepDiag FillMeshHoleSymetric(unsigned char& oStarted, int iOption);
  QorNepDiag FillMeshHoleSymetricJustMerge(unsigned char& oStarted, int iOption);
  QorNepDiag FillMeshHoleSingleEdgeSide(unsigned char& oStarted, int iOption);
  QorNepDiag FillMeshHoleByRungs(const char* iTrace, const int* iSteps, int iNbSteps, unsigned char& oStarted,
                                 int iOption);
  QorNepDiag CheckVerticesBeforeFilling(const int* iPositions, int iNbPositions);

  // Middle row.
  QorNepDiag MoveVertex(QorNepVertex* iVertex);
  QorNepDiag ProjectOnCommonBoundary(const double* iPoint, double* oPoint);
  QorNepDiag RemeshWithConstraint(QorNepVertex* const iCorners[2], QorListPtrQorNepEdge& ioRungs,
                                  QorListPtrQorNepFace& ioFaces, int iOption);

  // Closed loops.
  QorNepDiag RunForceMergeEdge(QorListPtrQorNepEdge& ioEdges1, QorListPtrQorNepEdge& ioEdges2,
                               QorListPtrQorNepFace* iNewFaces, QorListPtrQorNepEdge* iNewEdges);
  QorNepDiag MergeConfusedEdges(QorListPtrQorNepFace& iNewFaces, QorListPtrQorNepEdge& iNewEdges,
                                unsigned char& oOriented);
  QorNepDiag MergeConfusedVertices();
  QorNepDiag FillHoleOfFreeEdges(QorListPtrQorNepEdge& ioLoop, QorRawCollint& ioPositions, int& ioNbSmall,
                                 int& ioNbTriangles, int& ioNbLarge);

  // The orientation fix of the direct join and the forced merge: join mode
  // turns the copied cells over, merge mode the part holding iEdge, refused
  // (18) when that part holds iPartner too, since turning both leaves them
  // facing the same way.
  QorNepDiag CorrectOrientation(QorNepEdge* iEdge, const QorNepEdge* iPartner, QorListPtrQorNepFace* iNewFaces,
                                QorListPtrQorNepEdge* iNewEdges);
  // The trace-back attribute of a cell for this operator, or null.
  QorNepAttributes* GetTraceBack(const QorNepCell* iCell) const;
  // Hangs iAttribute on the cell when trace-back is on and both exist.
  void HangTraceBack(QorNepCell* iCell, QorNepAttributes* iAttribute) const;
  void ClearCopiedState();
  QorNepDiag CopyBoundaries(const QorListPtrQorNepEdge& iList1, const QorListPtrQorNepEdge& iList2);
  bool CopyFrom(const QorTavBasicJoinMeshesOperator& iOther);

  double GetDistance(const double* iP, const double* iQ) const;
  double GetSquareDistance(const double* iP, const double* iQ) const;
  double GetSquareDistance(const QorNepVertex* iV1, const QorNepVertex* iV2) const;
  void Normalize(double* ioV, double* oLength) const;

  QorNepDiag _Diag;
  QorNepMesh* _Mesh1;
  QorNepMesh* _Mesh2;
  double _BoundingBoxSize;
  double _MoveWeight;
  QorNepVertex* _StartVertex1;
  QorNepVertex* _EndVertex1;
  QorNepVertex* _StartVertex2;
  QorNepVertex* _EndVertex2;
  QorListPtrQorNepEdge _Boundary1;
  QorListPtrQorNepEdge _Boundary2;
  // Open chains: (first, second) at the start of aligned boundary 1 and
  // (third, fourth) at its end; after the ends are merged, and for every
  // hole of the closed path, the first and third are the hole's corners.
  QorNepVertex* _AlignedExtremities[4];
  // The hole: its vertices in walk order, its edges (entry p joins vertex p
  // and p + 1, the last one closing on vertex 1), and the 1-based positions
  // in _BorderVertices of its first side (corner A to corner B) and of its
  // second side (B back to A).
  QorListPtrQorNepVertex _BorderVertices;
  QorListPtrQorNepEdge _AlignedBoundary1;
  QorListPtrQorNepEdge _AlignedBoundary2;
  QorListPtrQorNepEdge _BorderEdges;
  QorRawCollint _HighestVertices;
  QorRawCollint _LowestVertices;
  unsigned char _IsJoinMode;
  unsigned char _IsClosedBorderLoop;
  unsigned char _IgnoreInvalidConnexityError;
  unsigned char _JustMergeWhenSymmetric;
  unsigned char _InsertVerticesMode;
  unsigned char _SharpnessOnJonctions;
  unsigned char _EnableVerticesResampling;
  // Positions of the first side's vertices before any was moved, three
  // doubles a point (owned).
  double* _CommonBoundaryScan;
  int _NbCommonBoundaryScanPoints;
  unsigned char _TraceBack;
  QorListPtrQorNepFace* _TraceBackFaces;
  // Of the first face of aligned boundary 1, of the first face of aligned
  // boundary 2, of the first edge of aligned boundary 1.
  QorNepAttributes* _TraceBackAttributes[3];
  // Segment lookup over _CommonBoundaryScan, built on first use (owned).
  ScanIndex* _ScanIndex;
};

#endif
