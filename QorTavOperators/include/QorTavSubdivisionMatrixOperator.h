#ifndef QORTAVSUBDIVISIONMATRIXOPERATOR_H
#define QORTAVSUBDIVISIONMATRIXOPERATOR_H

#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"

class QorListPtrQorNepFace;
class QorListPtrQorNepVertex;
class QorNepEdge;
class QorNepFace;
class QorNepVertex;

// The subdivision matrix of a small patch: every refined point of a few
// faces at a level L, written as a fixed linear combination of the patch's
// control vertices. The operator copies the faces, and every face around
// their vertices, into a private mesh; a row of n weights then gives a
// refined point as the sum of the n control vertices' positions, each times
// its weight (column k belongs to vertex k of GetControlVertices).
//
// The rows follow the scheme the kernel refines with (Catmull-Clark on quads,
// triangles as three son quads, semi-sharp and fully sharp edges, vertex
// weights, sharpness fractions and weights clamped to [0, 1]), so a row times
// the control points is the kernel's level-L point. They depend on the
// topology, the sharpness and the weights only, not on the positions.
//
// Calling order: SetLevel and SetFaces (either order), Run, then queries.
// Rows are computed on demand and owned by the operator: a vertex's or an
// edge's row stays valid until the next SetFaces, a change of level or the
// operator's deletion; a face's rows only until another face is queried.
//
// Never changes the caller's mesh. Not an operator of the run protocol: it
// keeps its own diagnostic. Levels run from 1 to the kernel's highest level;
// memory grows as n times 4^L.
class QORTAVOPERATORS_API QorTavSubdivisionMatrixOperator {
public:
  virtual ~QorTavSubdivisionMatrixOperator();

  // The level L of the rows. Changing it drops the rows computed so far;
  // Run lays them out again for the new level.
  virtual void SetLevel(int iLevel) = 0;

  // Replaces the patch by a copy of these faces and of every face around
  // their vertices (a face given twice counts once). 8 null list; 16 empty
  // list; 52 a null or removed face; 54 a null vertex; 53 a null edge; 61 a
  // vertex without edge list; 49 a vertex without face list; 51 no mesh could
  // be made; 50 memory. Failures are kept by GetDiag.
  virtual QorNepDiag SetFaces(const QorListPtrQorNepFace* iFaces) = 0;

  // With the check set, Run refuses a patch whose faces do not form one
  // connected set across their sides.
  virtual void SetCheckConnexity(bool iCheck) = 0;

  // Lays out the rows for the level. A diagnostic already kept is returned
  // at once; otherwise 51 no patch; 14 a level outside 1 to the kernel's
  // highest; 28 a patch that is not connected (with the check set); 50
  // memory. Failures are kept by GetDiag.
  virtual QorNepDiag Run() = 0;

  // The caller's own vertices of the patch, in column order: the given faces'
  // vertices first, in the order met, then the others. The list is replaced.
  // 51 without patch; 50 memory.
  virtual QorNepDiag GetControlVertices(QorListPtrQorNepVertex& oVertices) = 0;

  // The row of grid point (i, j) of a given face at level L: a four-sided
  // face's grid runs 0..2^L with corners 1 to 4 at (0,0), (2^L,0), (2^L,2^L),
  // (0,2^L); a triangle's son quad iDaughter (1..3) runs 0..2^(L-1), as the
  // kernel lays its grids out. oRow is null on failure: 3 null face; 64 no
  // level set; 14 a level above the kernel's highest; 52 a face not given to
  // SetFaces; 31 a face of other than three or four sides; 11 (i, j) outside
  // the grid; 12 a son quad outside 1..3 on a triangle; 50 before Run or
  // without memory. A face's rows are replaced when another face is queried.
  virtual QorNepDiag GetFaceWeights(QorNepFace* iFace, int i, int j, double*& oRow, int iDaughter) = 0;

  // The row of point i (0..2^L) of an edge of the given faces at level L,
  // counted from the edge's start vertex in its own orientation (0 and 2^L
  // are its end vertices). oRow is null on failure: 4 null edge; 64 no level
  // set; 14 a level above the kernel's highest; 53 an edge not of the given
  // faces; 11 i outside 0..2^L; 50 before Run.
  virtual QorNepDiag GetEdgeWeights(QorNepEdge* iEdge, int i, double*& oRow) = 0;

  // The row of a vertex of the given faces at level L. oRow is null on
  // failure: 5 null vertex; 64 no level set; 14 a level above the kernel's
  // highest; 54 a vertex not of the given faces; 50 before Run.
  virtual QorNepDiag GetVertexWeights(QorNepVertex* iVertex, double*& oRow) = 0;

  // The last failure kept by SetFaces, Run or a query of a cell (argument
  // checks of the queries are not kept); 0 while nothing failed. Nothing
  // clears it, a later SetFaces included: once set, Run answers it.
  virtual QorNepDiag GetDiag() const = 0;

  // An operator holds no data of the interface: copies copy nothing.
  QorTavSubdivisionMatrixOperator(const QorTavSubdivisionMatrixOperator& iOther);
  QorTavSubdivisionMatrixOperator& operator=(const QorTavSubdivisionMatrixOperator& iOther);

protected:
  QorTavSubdivisionMatrixOperator();
};

// A new operator without patch and without level, or null when memory runs
// out. The caller deletes it.
QORTAVOPERATORS_API QorTavSubdivisionMatrixOperator* QorTavCreateSubdivisionMatrixOperator();

#endif
