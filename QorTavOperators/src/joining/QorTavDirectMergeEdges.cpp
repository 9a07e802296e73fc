/*
 * Merges two edges through the mesh's own MergeEdges at ratio one half, returning its diagnostic,
 * or NullInputMesh without a mesh.
 */
#include "QorTavDirectMergeEdges.h"

#include "QorNepMesh.h"
#include "framework/QorTavNoThrow.h"

namespace {

// Both ends meet half-way.
const double kMergeRatio = 0.5;

}  // namespace

QorTavDirectMergeEdges::QorTavDirectMergeEdges(QorNepMesh* iMesh)
    : _FirstEdge(nullptr), _SecondEdge(nullptr), _Mesh(iMesh) {}

// Deletes nothing: the mesh and both edges are borrowed pointers.
QorTavDirectMergeEdges::~QorTavDirectMergeEdges() {
  _FirstEdge = nullptr;
  _SecondEdge = nullptr;
  _Mesh = nullptr;
}

QorNepDiag QorTavDirectMergeEdges::Run() {
  if (!_Mesh) return QorNepDiag::NullInputMesh;
  return QorTavNoThrow([this] { return _Mesh->MergeEdges(_FirstEdge, _SecondEdge, kMergeRatio); });
}
