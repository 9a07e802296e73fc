#ifndef QORTAVSPLITMESHBYBOUNDARYOPERATOR_H
#define QORTAVSPLITMESHBYBOUNDARYOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepHashTable.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepMesh;
class QorNepVertex;

// Flood fill from a start vertex along edges, never entering a vertex of a
// given boundary: the part of a mesh on one side of a boundary. The mesh is
// only read. The boundary list is kept by address and must live as long as
// the operator runs.
//
// Vertices are appended to the caller's result list depth first, in the
// order of their first visit (each vertex's edges in its own order). The
// list is not emptied: vertices already in it stop the walk as the boundary
// does.
class QORTAVOPERATORS_API QorTavSplitMeshByBoundaryOperator {
public:
  QorTavSplitMeshByBoundaryOperator(QorNepMesh* iMesh, const QorListPtrQorNepVertex* iBoundary);
  virtual ~QorTavSplitMeshByBoundaryOperator();
  QorTavSplitMeshByBoundaryOperator(const QorTavSplitMeshByBoundaryOperator&) = delete;
  QorTavSplitMeshByBoundaryOperator& operator=(const QorTavSplitMeshByBoundaryOperator&) = delete;

  // The vertex to start from; null (the default) starts from the first
  // vertex of the mesh not on the boundary.
  void SetStartVertex(QorNepVertex* iStart) { _StartVertex = iStart; }

  // 69 when the walk completed; 68 when the start is already in the result
  // (nothing added); 2 without a mesh, a boundary list or a result list; 8
  // when the mesh has no vertex; 12 for a start on the boundary, or, without
  // a start, when every vertex is on it; 17 for a start of another mesh or
  // removed from it; 49 for a null edge around the start (the edges before
  // it were walked); 50 when memory runs short.
  QorNepDiag Run(QorListPtrQorNepVertex* oResult);

private:
  QorNepDiag CollectVerticesFrom(QorNepVertex* iVertex);

  QorNepMesh* _Mesh;
  const QorListPtrQorNepVertex* _BoundaryVertices;
  QorListPtrQorNepVertex* _Result;
  QorNepVertex* _StartVertex;
  // Beside the two lists, so that "is it in the list" costs no search.
  QorNepHashTable _Boundary;
  QorNepHashTable _Collected;
};

#endif
