#ifndef QORTAVSPLITEDGESOPERATOR_H
#define QORTAVSPLITEDGESOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Cuts a mesh open along a set of its inner edges. The cut edges are grouped
// into subsets: the runs of faces along each side of each chain of cut
// edges. Every vertex along a run gets a copy of its own, except an end of a
// chain that lies inside the mesh, which stays shared; the faces of the run
// (all of them around each vertex, up to the next cut edge or the border) are
// rebuilt on the copies and on new copies of their edges, so that the two
// sides no longer share them. Each copy is then pulled into its own side by
// 0.1 times the sum of the vectors from the vertex to the far ends of the
// edges that flank the cut there, so that the two lips separate. The subsets
// are written to the modeler's stream, with a progress line for each.
//
// The old cut edges and the duplicated vertices stay in the mesh, unused,
// until its Update (SetUpdateMesh) or a later update by the caller.
//
// Not an operator of the run protocol: it keeps its own diagnostic.
class QORTAVOPERATORS_API QorTavSplitEdgesOperator {
public:
  virtual ~QorTavSplitEdgesOperator() = default;

  // Copies the list. Memory exhausted: the diagnostic becomes 50.
  virtual void SetEdges(const QorListPtrQorNepEdge& iEdges) = 0;
  // The run then ends with the mesh's Update.
  virtual void SetUpdateMesh() = 0;
  // A stored failure is returned at once (71 when made without a
  // mesh-editing object). Otherwise, stored and returned:
  //   51 no mesh; 17 / 51 a mesh-editing object that edits another mesh /
  //      none;
  //   62 no inner edge left once duplicates and border edges are dropped, or
  //      a run of faces that the cut would not change (a single edge between
  //      two inner vertices), or a face that lies on both sides of one cut
  //      (a strip folded over it);
  //   53 a null edge in the list; 17 an edge that is not a live edge of the
  //      mesh;
  //   42 a chain end inside the mesh that already has 17 edges (the cut
  //      gives it one more, and 18 is the mesh check's limit);
  //   29 a vertex to copy, or a vertex it is pulled toward, whose
  //      coordinates are not finite;
  //   49 a vertex around which the runs cannot be followed (a face that
  //      does not hold it, a turn that never meets the next cut edge);
  //   54, 52, 61 missing cells met on the way; 50 memory exhausted;
  //   otherwise the refusal of a creation or removal by the mesh-editing
  //      object (the subsets already rebuilt stay), or of the mesh's Update.
  // Every refusal but the last line comes before any change to the mesh.
  virtual QorNepDiag Run() = 0;
  virtual QorNepDiag GetDiag() const = 0;
  // Not implemented: 88, the argument untouched.
  virtual QorNepDiag GetSplitResultA(QorListPtrQorNepEdge& oEdges) = 0;
  virtual QorNepDiag GetSplitResultB(QorListPtrQorNepEdge& oEdges) = 0;
  // Sets both outputs to 0 and returns the stored diagnostic.
  virtual QorNepDiag GetSplitResultArray(void*& oArray, int& oSize) = 0;

protected:
  QorTavSplitEdgesOperator() = default;
  QorTavSplitEdgesOperator& operator=(const QorTavSplitEdgesOperator&) = default;
};

// A split-edges operator on the mesh: null for a null mesh or when memory
// runs out. A null mesh-editing object is replaced by a new one on the mesh,
// which the operator alone holds. The caller deletes the operator.
QORTAVOPERATORS_API QorTavSplitEdgesOperator* QorTavCreateSplitEdgesOperator(QorNepMesh* iMesh,
                                                                             QorTavMeshTopoModifOperator* iEditor);

#endif
