#ifndef QORTAVMULTIEXTRACTGRIDOPERATORIMPL_H
#define QORTAVMULTIEXTRACTGRIDOPERATORIMPL_H

// The multi extract grid operator: its marks, its grid walker and the
// implementation class. The lines are drawn in
// QorTavMultiExtractGridLines.cpp, the grids built in
// QorTavMultiExtractGridOperator.cpp.

#include "QorNepAttributes.h"
#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavElementaryGrid.h"
#include "QorTavExtractGridOperator.h"
#include "QorTavMultiExtractGridOperator.h"

class QorNepCell;
class QorNepFace;
class QorNepMesh;
class QorNepVertex;

namespace QorTavInternal {

// The identifier of both marks, by name "QorTavMEGOAttribute".
const QorNepAttributesId* MultiExtractGridAttributeId();

// What a vertex is for the splitting lines.
enum VertexLineType : int {
  NoLine = 0,
  ExtraordinaryAtStart = 1,  // a line starts here
  ReachedThisPass = 2,       // a line reached it in the pass _Value
  ExtraordinaryFound = 3,    // lines end or turn here
  LinePassesBy = 4           // a line passes through or touches it
};

// The mark of a vertex: its type, the pass that reached it and the
// splitting edges at it.
class QorTavMEGOAttribute : public QorNepAttributes {
public:
  QorTavMEGOAttribute(int iType, int iValue);
  QorTavMEGOAttribute(const QorTavMEGOAttribute&) = delete;
  QorTavMEGOAttribute& operator=(const QorTavMEGOAttribute&) = delete;

  // Appends the edge; one already there is traced and appended again. A
  // null edge is ignored.
  void AddSplittingEdge(QorNepEdge* iEdge);
  int GetNbSplittingEdges() const { return _SplittingEdges.Size(); }
  // A copy of the list.
  QorListPtrQorNepEdge GetSplittingEdges() const { return _SplittingEdges; }
  const QorListPtrQorNepEdge& SplittingEdges() const { return _SplittingEdges; }
  // 1-based position of the edge, 0 when absent.
  int Locate(const QorNepEdge* iEdge) const { return _SplittingEdges.Locate(iEdge); }

  int _Value;
  int _Type;

protected:
  ~QorTavMEGOAttribute() override = default;

private:
  QorListPtrQorNepEdge _SplittingEdges;
};

// The mark of an edge (flag 1: a splitting edge) or of a face (flag 1:
// taken; number: its grid, or 0, -1, -2, ... in the order faces that are not
// quads were set aside).
class QorTavMEGOSimpleAttribute : public QorNepAttributes {
public:
  QorTavMEGOSimpleAttribute(int iFlag, int iNumber);
  QorTavMEGOSimpleAttribute(const QorTavMEGOSimpleAttribute&) = delete;
  QorTavMEGOSimpleAttribute& operator=(const QorTavMEGOSimpleAttribute&) = delete;

  int _Number;
  int _Flag;

protected:
  ~QorTavMEGOSimpleAttribute() override = default;
};

QorTavMEGOAttribute* VertexMarkOf(const QorNepVertex* iVertex);
QorTavMEGOSimpleAttribute* SimpleMarkOf(const QorNepCell* iCell);
// The cell's simple mark, made (flag 0, number 0) when missing; null when
// memory runs out.
QorTavMEGOSimpleAttribute* SimpleMarkFor(QorNepCell* iCell);

// The grid walker of the multi extract: every vertex is regular ground, and
// only splitting edges (and null edges) stop a walk, besides faces that are
// not quads and closed loops.
class QorTavMEGOExtractGridOperator : public QorTavExtractGridOperator {
public:
  explicit QorTavMEGOExtractGridOperator(QorNepFace* iSeed) : QorTavExtractGridOperator(iSeed) {}
  unsigned char IsVertexRegular(QorNepVertex*) override { return 1; }
  unsigned char IsSplittingEdge(QorNepEdge* iEdge) override;
};

}  // namespace QorTavInternal

class QorTavMultiExtractGridOperatorImpl : public QorTavMultiExtractGridOperator {
public:
  explicit QorTavMultiExtractGridOperatorImpl(QorNepMesh* iMesh);
  // The copy has copies of the grids and lists (50 as its diagnostic when
  // they cannot all be had).
  QorTavMultiExtractGridOperatorImpl(const QorTavMultiExtractGridOperatorImpl& iOther);
  QorTavMultiExtractGridOperatorImpl& operator=(const QorTavMultiExtractGridOperatorImpl& iOther);
  ~QorTavMultiExtractGridOperatorImpl() override;

  QorNepDiag Run() override;
  int GetNbGrids() override { return _NbGrids; }
  int GetTriangularFaces(QorListPtrQorNepFace& oFaces) override;
  QorNepDiag GetGrid(int iIndex, QorTavElementaryGrid*& oGrid) override;
  void DeleteGrids() override;
  int GetSplittingEdges(QorListPtrQorNepEdge& oEdges) override;
  int GetExtraordinaryVertices(QorListPtrQorNepVertex& oVertices) override;
  QorNepDiag GetEdgeConnexityInfo(QorNepEdge* iEdge, QorTavMEGOEdgeConnexityInfo& oInfo) override;
  QorNepDiag GetDiag() const { return _Diag; }

private:
  QorNepDiag RunSteps();
  // Faces marked by an earlier run would read as taken.
  void ClearFaceMarks();
  // Vertices that are not regular for grids.
  static bool IsGridRegularVertex(const QorNepVertex* iVertex);
  QorNepDiag CollectExtraordinaryVertices();
  QorNepDiag StartLines(QorListPtrQorNepEdge& oFront);
  QorNepDiag PropagateLines(QorListPtrQorNepEdge& ioFront, int iPass);
  // Appends the edge to the splitting edges and flags it, once.
  QorNepDiag MakeSplittingEdge(QorNepEdge* iEdge);
  // The vertex's mark with the given type and value when it has none.
  QorTavInternal::QorTavMEGOAttribute* MarkVertex(QorNepVertex* iVertex, int iType, int iValue);
  QorNepDiag BuildGrids();
  // A new grid at the end of the chain, from a seed's extraction.
  QorNepDiag AppendGrid(QorTavExtractGridOperator& ioExtraction, QorTavChainedElementaryGrid*& oGrid);
  QorNepDiag MarkFace(QorNepFace* iFace, int iNumber);
  void CopyFrom(const QorTavMultiExtractGridOperatorImpl& iOther);

  QorTavChainedElementaryGrid* _FirstGrid;
  int _NbGrids;
  QorListPtrQorNepVertex _ExtraordinaryVertices;
  QorListPtrQorNepEdge _SplittingEdges;
  QorListPtrQorNepFace _TriangularFaces;
  QorNepMesh* _Mesh;
  QorNepDiag _Diag;
  // The last grid of the chain and every grid by its number, so that
  // appending and reaching a grid do not walk the chain.
  QorTavChainedElementaryGrid* _LastGrid;
  QorRawCollPV _GridsByNumber;
};

#endif
