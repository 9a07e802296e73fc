// The join-meshes operator's open-chain path: the checks, the pairing of
// the chain ends and the copy of the second mesh.
#include "joining/joinmeshes/QorTavJoinMeshesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavBasicJoinMeshesOperator.h"
#include "editing/QorTavEditingSupport.h"
#include "joining/basicjoin/BasicJoinInternal.h"

#include <unordered_map>
#include <utility>

namespace {

const char kReverseCopies[] = "--> Probl\xE8me d'orientation, il faut inverser les nouvelles faces\n";
const char kStripFailure[] = "@@@@ Erreur dans QorTavJoinMeshesOperatorImpl::RunBuildFacesBetweenBoundaries(...)\n";
const char kResamplingFailure[] = "@@@ Erreur dans SampleOldBorderVertices(): ";

// The chains run opposite ways when their end-to-end vectors do not point
// the same way; false when a point is missing.
bool IsOppositeDirection(const QorNepVertex* iStart1, const QorNepVertex* iEnd1, const QorNepVertex* iStart2,
                         const QorNepVertex* iEnd2) {
  const double* s1 = iStart1->GetCoordinates();
  const double* e1 = iEnd1->GetCoordinates();
  const double* s2 = iStart2->GetCoordinates();
  const double* e2 = iEnd2->GetCoordinates();
  if (!s1 || !e1 || !s2 || !e2) return false;
  double dot = 0.0;
  for (int c = 0; c < 3; ++c) dot += (e1[c] - s1[c]) * (e2[c] - s2[c]);
  return dot <= 0.0;
}

QorListPtrQorNepEdge Reversed(const QorListPtrQorNepEdge& iList) {
  QorListPtrQorNepEdge reversed;
  reversed.Reserve(iList.Size());
  for (int i = iList.Size(); i >= 1; --i) reversed.Append(iList[i]);
  return reversed;
}

}  // namespace

QorNepDiag QorTavJoinMeshesOperatorImpl::CheckOpenInputCells(QorTavJoinMeshesParameter& ioParameter) const {
  QorListPtrQorNepEdge& chain1 = ioParameter._Boundary1;
  QorListPtrQorNepEdge& chain2 = ioParameter._Boundary2;
  if (chain1.Size() == 0) return QorNepDiag::InvalidListSize;
  for (const QorListPtrQorNepEdge* chain : {&chain1, &chain2})
    for (int i = 1; i <= chain->Size(); ++i) {
      const QorNepEdge* edge = (*chain)[i];
      if (!edge) return QorNepDiag::NullInputEdge;
      if (edge->GetSecondFace()) return QorNepDiag::EdgeNotFree;
    }
  QorNepVertex* start = ioParameter._ChainVertices[0];
  QorNepVertex* end = ioParameter._ChainVertices[1];
  if (!start || !end) return QorNepDiag::NullInputVertex;
  // Chain 1 runs from its start to its end with all its edges one way.
  const QorNepEdge* first = chain1[1];
  if (!first) return QorNepDiag::NullEdge;
  bool along;
  if (first->GetStartVertex() == start)
    along = true;
  else if (first->GetEndVertex() == start)
    along = false;
  else
    return QorNepDiag::IncompatibleTopology;
  const QorNepVertex* at = start;
  for (int i = 1; i <= chain1.Size(); ++i) {
    const QorNepEdge* edge = chain1[i];
    if (!edge) return QorNepDiag::NullEdge;
    const QorNepVertex* from = along ? edge->GetStartVertex() : edge->GetEndVertex();
    if (from != at) return QorNepDiag::IncompatibleTopology;
    at = along ? edge->GetEndVertex() : edge->GetStartVertex();
  }
  if (at != end) return QorNepDiag::IncompatibleTopology;
  QorNepDiag diag = QorTavBasicJoinMeshesOperator::CheckChainedList(ioParameter._ChainVertices[2], chain2,
                                                                    ioParameter._ChainVertices[3]);
  if (diag != QorNepDiag::Success) return diag;

  const bool joinMode = ioParameter._IsJoinMode && ioParameter._SecondMesh != _CurrentMesh;
  diag = CheckBoundaryCells(chain1, _CurrentMesh);
  if (diag != QorNepDiag::Success) return diag;
  if (joinMode && !ioParameter._SecondMesh) return QorNepDiag::NoMesh;
  return CheckBoundaryCells(chain2, joinMode ? ioParameter._SecondMesh : _CurrentMesh);
}

QorNepDiag QorTavJoinMeshesOperatorImpl::RunCheckAndJoinWithOpenBoundaries(QorTavJoinMeshesParameter& ioParameter) {
  if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;
  for (const QorNepVertex* end : ioParameter._ChainVertices)
    if (!end) return QorNepDiag::NullVertex;
  if (!_CurrentMesh) return QorNepDiag::NoMesh;
  QorNepDiag diag = QorTavInternal::CheckEditorMesh(_TopoModifOperator, _CurrentMesh);
  if (diag != QorNepDiag::Success) return diag;
  diag = SetDiag(CheckOpenInputCells(ioParameter));
  if (diag != QorNepDiag::Success) return diag;

  QorNepVertex* start1 = ioParameter._ChainVertices[0];
  QorNepVertex* end1 = ioParameter._ChainVertices[1];
  QorNepVertex* start2 = ioParameter._ChainVertices[2];
  QorNepVertex* end2 = ioParameter._ChainVertices[3];
  QorListPtrQorNepEdge chain2 = ioParameter._Boundary2;
  QorListPtrQorNepFace copiedFaces;
  QorListPtrQorNepEdge copiedEdges;
  const bool joinMode = ioParameter._IsJoinMode && ioParameter._SecondMesh != _CurrentMesh;
  if (joinMode) {
    QorListPtrQorNepEdge oldEdges;
    QorListPtrQorNepVertex oldVertices, copiedVertices;
    diag = CopySecondMesh(ioParameter._SecondMesh, copiedFaces, oldEdges, copiedEdges, oldVertices, copiedVertices);
    if (diag != QorNepDiag::Success) return diag;
    QorListPtrQorNepEdge copies;
    diag = QorTavBasicJoin::CopiesOf(oldEdges, copiedEdges, chain2, copies);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    chain2 = copies;
    std::unordered_map<const QorNepVertex*, QorNepVertex*> copyOf;
    copyOf.reserve(static_cast<std::size_t>(oldVertices.Size()));
    for (int k = 1; k <= oldVertices.Size(); ++k) copyOf[oldVertices[k]] = copiedVertices[k];
    const auto s = copyOf.find(start2);
    const auto e = copyOf.find(end2);
    if (s == copyOf.end() || e == copyOf.end() || !s->second || !e->second) return SetDiag(QorNepDiag::NullVertex);
    start2 = s->second;
    end2 = e->second;
  }

  // Pairing: the ends that the chains' directions bring together. Either way
  // _Boundary2 runs from the partner of end 1 to the partner of start 1.
  const bool opposite = IsOppositeDirection(start1, end1, start2, end2);
  _ChainExtremities[0] = start1;
  _ChainExtremities[1] = opposite ? end2 : start2;
  _ChainExtremities[2] = end1;
  _ChainExtremities[3] = opposite ? start2 : end2;
  _Boundary1 = ioParameter._Boundary1;
  _Boundary2 = opposite ? chain2 : Reversed(chain2);

  if (joinMode) {
    const QorNepEdge* e = _Boundary1[1];
    const QorNepEdge* f = _Boundary2[_Boundary2.Size()];
    if (!e || !f) return QorNepDiag::NullEdge;
    const QorNepVertex* partner = _ChainExtremities[1];
    if ((e->GetStartVertex() == start1 && f->GetEndVertex() != partner) ||
        (e->GetEndVertex() == start1 && f->GetStartVertex() != partner)) {
      QorTavJoinMeshes::Out() << kReverseCopies;
      diag = ReverseCopies(copiedFaces, copiedEdges);
      if (diag != QorNepDiag::Success) return diag;
    }
  }

  if (ioParameter._EnableVerticesResampling) {
    diag = SampleOldBorderVertices(ioParameter);
    if (diag != QorNepDiag::Success) {
      QorTavJoinMeshes::Out() << kResamplingFailure << ToString(diag) << "\n";
      return diag;
    }
  }

  // The shorter chain is bridged whole, facing the first edges of the longer.
  if (_Boundary1.Size() > _Boundary2.Size()) std::swap(_Boundary1, _Boundary2);
  const int n = _Boundary1.Size();
  QorListPtrQorNepEdge facing;
  facing.Reserve(n);
  for (int i = n; i >= 1; --i) facing.Append(_Boundary2[i]);
  if (!ioParameter._JustMergeWhenSymmetric) {
    diag = RunBuildFacesBetweenBoundaries(ioParameter, _Boundary1, facing, false);
    if (diag != QorNepDiag::Success) {
      QorTavJoinMeshes::Out() << kStripFailure;
      return diag;
    }
  } else {
    diag = MergeFacingEdges(ioParameter, _Boundary1, facing);
    if (diag != QorNepDiag::Success) return diag;
  }
  _Boundary1.RemoveAll();
  _Boundary2.RemoveAll();
  return QorNepDiag::Success;
}
