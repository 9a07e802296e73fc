#ifndef QORTAVMULTIEXTRACTGRIDOPERATOR_H
#define QORTAVMULTIEXTRACTGRIDOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepEdge;
class QorNepMesh;
class QorTavElementaryGrid;

// What the multi extract grid operator knows of the two faces along an
// edge. For side 1 (the edge's first face) and side 2 (its second face): the
// number of the face's grid (1, 2, ...) with index 0, or, for a face set
// aside because it is not a quad, its place k in that list (0, 1, 2, ...)
// with the edge's side number in the face. The other two pairs of indices
// are only initialised.
class QORTAVOPERATORS_API QorTavMEGOEdgeConnexityInfo {
public:
  QorTavMEGOEdgeConnexityInfo()
      : _NumberSide1(-1),
        _NumberSide2(-1),
        _IndexSide1(0xFFFF),
        _IndexSide2(0xFFFF),
        _ReservedSide1(0xFFFF),
        _ReservedSide2(0xFFFF),
        _SpareSide1(0xFFFF),
        _SpareSide2(0xFFFF) {}
  QorTavMEGOEdgeConnexityInfo(const QorTavMEGOEdgeConnexityInfo& iOther) = default;
  QorTavMEGOEdgeConnexityInfo& operator=(const QorTavMEGOEdgeConnexityInfo& iOther) = default;

  // The two numbers and the first pair of indices.
  bool operator==(const QorTavMEGOEdgeConnexityInfo& iOther) const {
    return _NumberSide1 == iOther._NumberSide1 && _NumberSide2 == iOther._NumberSide2 &&
           _IndexSide1 == iOther._IndexSide1 && _IndexSide2 == iOther._IndexSide2;
  }
  bool operator!=(const QorTavMEGOEdgeConnexityInfo& iOther) const { return !(*this == iOther); }
  // 1 when a side has no face (its number is negative).
  int IsFreeEdge() const { return _NumberSide1 < 0 || _NumberSide2 < 0 ? 1 : 0; }

  int _NumberSide1;
  int _NumberSide2;
  unsigned short _IndexSide1;
  unsigned short _IndexSide2;
  unsigned short _ReservedSide1;
  unsigned short _ReservedSide2;
  unsigned short _SpareSide1;
  unsigned short _SpareSide2;
};

// Cuts a whole quad-dominant mesh into regular grids of quads. The vertices
// where the mesh is not a regular grid (other than four quads around an
// inner vertex, three around a border vertex, two border edges at a
// corner, or a sharp edge at the vertex) start splitting lines along their
// edges; the lines run straight through vertices of four edges, and end
// where they meet another line, turn or reach a border. The grids are then
// extracted around every vertex where lines start or end, each bounded by
// splitting edges, faces that are not quads and closed loops; the faces
// that are not quads are set aside. A mesh without such a vertex is one
// grid, seeded on its first face.
//
// The mesh's geometry is only read. While it runs, the operator marks
// vertices, edges and faces with attributes under the identifier named
// "QorTavMEGOAttribute"; the face marks stay after the run (they give the
// per-edge connectivity) until the next run on the mesh replaces them.
//
// Not an operator of the run protocol. Virtual operations in slot order:
// the destructor, Run, GetNbGrids, GetTriangularFaces, GetGrid,
// DeleteGrids, GetSplittingEdges, GetExtraordinaryVertices,
// GetEdgeConnexityInfo. The destructor deletes the grids.
class QORTAVOPERATORS_API QorTavMultiExtractGridOperator {
public:
  QorTavMultiExtractGridOperator(const QorTavMultiExtractGridOperator&) = default;
  QorTavMultiExtractGridOperator& operator=(const QorTavMultiExtractGridOperator&) = default;
  virtual ~QorTavMultiExtractGridOperator() = default;

  // Draws the lines and extracts the grids; the result is kept. 2 without a
  // mesh; 61 when the mesh hands out no vertex list, a vertex no edge list,
  // or, without any vertex where lines start, no face at all; 54, 53 for a
  // null vertex or edge met; the failure of a seed grid's extraction; 50
  // when memory runs out. When the lines would need more passes than the
  // mesh has edges, they stop there and the grids are extracted all the
  // same. The lists are not cleared by a second run.
  virtual QorNepDiag Run() = 0;
  virtual int GetNbGrids() = 0;
  // Copies the faces set aside (not quads) into the caller's list, in the
  // order they were set aside, and returns their number.
  virtual int GetTriangularFaces(QorListPtrQorNepFace& oFaces) = 0;
  // The iIndex-th grid (1..GetNbGrids()), which stays the operator's. 12 for
  // an index outside that range, 50 when there is no grid at all.
  virtual QorNepDiag GetGrid(int iIndex, QorTavElementaryGrid*& oGrid) = 0;
  // Deletes the grids; their count falls to 0.
  virtual void DeleteGrids() = 0;
  // Copies the edges that bound grids into the caller's list; their number.
  virtual int GetSplittingEdges(QorListPtrQorNepEdge& oEdges) = 0;
  // Copies the vertices where lines start or end into the caller's list;
  // their number.
  virtual int GetExtraordinaryVertices(QorListPtrQorNepVertex& oVertices) = 0;
  // The grid numbers of the edge's two faces as the run left them (see
  // QorTavMEGOEdgeConnexityInfo); a side without face is left as given. 0;
  // 49 when a face of the edge carries no mark (not seen by a run, or a
  // run that found no vertex where lines start); a null edge answers 0 and
  // leaves oInfo.
  virtual QorNepDiag GetEdgeConnexityInfo(QorNepEdge* iEdge, QorTavMEGOEdgeConnexityInfo& oInfo) = 0;

protected:
  explicit QorTavMultiExtractGridOperator(QorNepMesh*) {}
};

// A new multi extract grid operator on the mesh (not reference counted: it
// must outlive the operator), or null when it cannot be allocated. The
// caller deletes it.
QORTAVOPERATORS_API QorTavMultiExtractGridOperator* QorCreateTavMultiExtractGridOperator(QorNepMesh* iMesh);

#endif
