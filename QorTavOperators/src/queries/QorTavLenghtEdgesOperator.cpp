/*
 * Collects the very short edges of the current mesh and ends with the result of the mesh's own
 * verification. Each run empties the list, then walks the mesh's edges in order. A null edge or a
 * missing end vertex stops the walk, and the edges found until then stay listed.
 */
#include "QorTavLenghtEdgesOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"

#include <cmath>

namespace {

// Below this an edge is short whatever the threshold.
const double kShortestLength = 0.001;

bool HasBothVertices(const QorNepEdge* iEdge) { return iEdge->GetStartVertex() && iEdge->GetEndVertex(); }

}  // namespace

QorTavLenghtEdgesOperator::QorTavLenghtEdgesOperator(QorNepMesh* iMesh, double iThreshold)
    : QorTavSubdivisionMeshOperator(iMesh, QorTavCreateMeshTopoModifOperator(iMesh)), _LengthThreshold(iThreshold) {
  // The base holds a reference of its own: the creation's goes back, so the
  // object dies with the operator.
  if (_TopoModifOperator) _TopoModifOperator->Release();
}

QorTavLenghtEdgesOperator::QorTavLenghtEdgesOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator,
                                                     double iThreshold)
    : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator), _LengthThreshold(iThreshold) {}

QorTavLenghtEdgesOperator::~QorTavLenghtEdgesOperator() = default;

QorNepDiag QorTavLenghtEdgesOperator::RunOperator() {
  _ShortEdges.RemoveAll();
  if (!_CurrentMesh) return QorNepDiag::NullInputMesh;
  // The negated test refuses NaN as well as negative values; zero passes, but no length is below
  // it.
  if (!(_LengthThreshold >= 0.0)) return QorNepDiag::InvalidValue;
  const QorListPtrQorNepEdge* edges = _CurrentMesh->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  for (int i = 1; i <= edges->Size(); ++i) {
    QorNepEdge* edge = (*edges)[i];
    if (!edge) return QorNepDiag::NullEdgeInMesh;
    if (!HasBothVertices(edge)) return QorNepDiag::NullVertexInMesh;
    const double length = GetLenghtEdge(edge);
    // Both limits must hold, so the smaller decides: with a threshold of 0.01 a length of 0.005 is
    // passed over, with 0.0005 one of 0.0004 is listed. A NaN length is passed over too.
    if (!(length < _LengthThreshold && length < kShortestLength)) continue;
    _ShortEdges.Append(edge);
    const QorNepFace* face = edge->GetFirstFace();
    if (!face) continue;
    // These neighbours in the first face are only checked, not listed.
    for (const QorNepEdge* beside : {face->GetNextEdge(edge), face->GetPreviousEdge(edge)}) {
      if (!beside) return QorNepDiag::NullEdgeInMesh;
      if (!HasBothVertices(beside)) return QorNepDiag::NullVertexInMesh;
    }
  }
  return _CurrentMesh->Verification();
}
