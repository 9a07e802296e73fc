// The join-meshes operator: the parameters and options, the run of one
// join, and the pieces both paths share (checks, the copy of the second
// mesh, merges and junction weights).
#include "joining/joinmeshes/QorTavJoinMeshesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekOutput.h"
#include "editing/QorTavEditingSupport.h"
#include "framework/QorTavOperatorFactory.h"

#include <new>

namespace {

const char kStepName[] = "QorTavJoinMeshesOperatorImpl::RunOneParameter";
const int kStepLine = 530;

const char kClosedFailure[] = "@@@ Erreur dans RunCheckAndJoinWithClosedBoundaries(): ";
const char kOpenFailure[] = "@@@ Erreur dans RunCheckAndJoinWithOpenBoundaries(): ";
const char kCheckFailure[] = "@@@ Erreur pendant la v\xE9rification du mesh: ";

bool IsSemiSharp(short iSharpness) { return iSharpness >= 1 && iSharpness <= 998; }

}  // namespace

std::ostream& QorTavJoinMeshes::Out() { return QorWekOutput::GetOut(); }

QorTavJoinMeshesOperatorImpl::QorTavJoinMeshesOperatorImpl(QorNepMesh* iMesh,
                                                           QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavJoinMeshesOperator(iMesh, iTopoModifOperator), _ChainExtremities{nullptr, nullptr, nullptr, nullptr} {}

QorTavJoinMeshesOperatorImpl::~QorTavJoinMeshesOperatorImpl() = default;

void QorTavJoinMeshesOperatorImpl::AddParameter(QorTavJoinMeshesParameter* iParameter) {
  if (Parameters::AddParameter(iParameter) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

void QorTavJoinMeshesOperatorImpl::TakeParameters(std::vector<QorTavJoinMeshesParameter*>& ioParameters) {
  if (Parameters::TakeParameters(ioParameters) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

void QorTavJoinMeshesOperatorImpl::AddParameters(const std::vector<QorTavJoinMeshesParameter*>& iParameters) {
  if (Parameters::AddParameters(iParameters) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

QorTavJoinMeshesParameter* QorTavJoinMeshesOperatorImpl::FirstParameter() {
  if (_Parameters.empty() &&
      AddCreatedParameter(new (std::nothrow) QorTavJoinMeshesParameter()) != QorNepDiag::Success)
    return nullptr;
  return _Parameters.front();
}

// Each option goes to the first parameter; an operator that cannot make it
// keeps the failure for its run.
#define QORTAV_FORWARD_OPTION(call)                       \
  do {                                                    \
    QorTavJoinMeshesParameter* first = FirstParameter();  \
    if (first)                                            \
      first->call;                                        \
    else                                                  \
      SetDiag(QorNepDiag::NullObject);                    \
  } while (0)

void QorTavJoinMeshesOperatorImpl::SetInsertVerticesMode() { QORTAV_FORWARD_OPTION(SetInsertVerticesMode()); }
void QorTavJoinMeshesOperatorImpl::SetJustMergeWhenSymmetric(double iTolerance) {
  QORTAV_FORWARD_OPTION(SetJustMergeWhenSymmetric(iTolerance));
}
void QorTavJoinMeshesOperatorImpl::SetSharpnessOnJunctions() { QORTAV_FORWARD_OPTION(SetSharpnessOnJunctions()); }
void QorTavJoinMeshesOperatorImpl::SetWeightOnBoundaries(int iWeight) {
  QORTAV_FORWARD_OPTION(SetWeightOnBoundaries(iWeight));
}
void QorTavJoinMeshesOperatorImpl::SetAutoWeight(unsigned char iAutoWeight) {
  QORTAV_FORWARD_OPTION(SetAutoWeight(iAutoWeight));
}
void QorTavJoinMeshesOperatorImpl::SetEnableVerticesResampling() {
  QORTAV_FORWARD_OPTION(SetEnableVerticesResampling());
}

#undef QORTAV_FORWARD_OPTION

QorNepDiag QorTavJoinMeshesOperatorImpl::SetBoundaries(QorListPtrQorNepEdge& iLoop1, QorNepMesh* iMesh2,
                                                       QorListPtrQorNepEdge& iLoop2) {
  const QorNepDiag diag = SetBoundaries(iLoop1, iLoop2);
  if (diag != QorNepDiag::Success) return diag;
  QorTavJoinMeshesParameter* first = _Parameters.front();
  first->_SecondMesh = iMesh2;
  first->_IsJoinMode = 1;
  return QorNepDiag::Success;
}

QorNepDiag QorTavJoinMeshesOperatorImpl::SetBoundaries(QorListPtrQorNepEdge& iLoop1, QorListPtrQorNepEdge& iLoop2) {
  QorTavJoinMeshesParameter* first = FirstParameter();
  if (!first) return QorNepDiag::NullObject;
  first->CopyLists(iLoop1, iLoop2);
  if (!first->_Complete) return QorNepDiag::NullObject;
  first->_IsJoinMode = 0;
  first->_IsClosedBorderLoop = 1;
  return QorNepDiag::Success;
}

QorNepDiag QorTavJoinMeshesOperatorImpl::SetBoundaries(QorNepVertex* iStart1, QorListPtrQorNepEdge& iChain1,
                                                       QorNepVertex* iEnd1, QorNepMesh* iMesh2, QorNepVertex* iStart2,
                                                       QorListPtrQorNepEdge& iChain2, QorNepVertex* iEnd2) {
  const QorNepDiag diag = SetBoundaries(iStart1, iChain1, iEnd1, iStart2, iChain2, iEnd2);
  if (diag != QorNepDiag::Success) return diag;
  QorTavJoinMeshesParameter* first = _Parameters.front();
  first->_SecondMesh = iMesh2;
  first->_IsJoinMode = 1;
  return QorNepDiag::Success;
}

QorNepDiag QorTavJoinMeshesOperatorImpl::SetBoundaries(QorNepVertex* iStart1, QorListPtrQorNepEdge& iChain1,
                                                       QorNepVertex* iEnd1, QorNepVertex* iStart2,
                                                       QorListPtrQorNepEdge& iChain2, QorNepVertex* iEnd2) {
  QorTavJoinMeshesParameter* first = FirstParameter();
  if (!first) return QorNepDiag::NullObject;
  first->CopyLists(iChain1, iChain2);
  if (!first->_Complete) return QorNepDiag::NullObject;
  first->_ChainVertices[0] = iStart1;
  first->_ChainVertices[1] = iEnd1;
  first->_ChainVertices[2] = iStart2;
  first->_ChainVertices[3] = iEnd2;
  first->_IsJoinMode = 0;
  first->_IsClosedBorderLoop = 0;
  return QorNepDiag::Success;
}

QorNepDiag QorTavJoinMeshesOperatorImpl::RunOperator() {
  return RunEachParameter(
      [this](QorTavJoinMeshesParameter* ioParameter) { return RunOneParameter(*ioParameter); }, kStepName,
      kStepLine);
}

QorNepDiag QorTavJoinMeshesOperatorImpl::RunOneParameter(QorTavJoinMeshesParameter& ioParameter) {
  for (QorNepVertex*& end : _ChainExtremities) end = nullptr;
  _Boundary1.RemoveAll();
  _Boundary2.RemoveAll();
  _JunctionEdges.RemoveAll();
  if (_Diag != QorNepDiag::Success) return _Diag;
  if (!ioParameter._Complete) return SetDiag(QorNepDiag::NullObject);

  std::ostream& out = QorTavJoinMeshes::Out();
  out << "iParam._IsJoinMode = " << static_cast<int>(ioParameter._IsJoinMode) << "\n";
  out << "iParam._IsClosedBorderLoop = " << static_cast<int>(ioParameter._IsClosedBorderLoop) << "\n";

  const bool closed = ioParameter._IsClosedBorderLoop != 0;
  QorNepDiag diag = SetDiag(closed ? RunCheckAndJoinWithClosedBoundaries(ioParameter)
                                   : RunCheckAndJoinWithOpenBoundaries(ioParameter));
  if (diag != QorNepDiag::Success) {
    out << (closed ? kClosedFailure : kOpenFailure) << ToString(diag) << "\n";
    return diag;
  }

  // The junction weights are set again so that the vertices at their ends
  // take the weights their creases call for.
  if (ioParameter._AutoWeight) {
    QorNepDiag stored = QorNepDiag::Success;
    for (int i = 1; i <= _JunctionEdges.Size(); ++i) {
      QorNepEdge* edge = _JunctionEdges[i];
      if (!edge) {
        stored = SetDiag(QorNepDiag::NullEdge);
        break;
      }
      // A merged-away edge is no longer part of the mesh.
      if (!edge->GetMesh() || _CurrentMesh->GetPosition(edge) == 0) continue;
      const short sharpness = edge->GetSharpness();
      if (!IsSemiSharp(sharpness)) continue;
      const QorNepDiag weighed = SetEdgeWeight(edge, edge->GetSmoothing() ? sharpness : -sharpness, 1);
      if (weighed != QorNepDiag::Success) stored = SetDiag(weighed);
    }
    if (stored != QorNepDiag::Success) return stored;
  }

  _JunctionEdges.RemoveAll();
  if (!_CurrentMesh) {
    diag = SetDiag(QorNepDiag::NoMesh);
  } else {
    diag = UpdateCurrentMesh();
    if (diag == QorNepDiag::Success) diag = _CurrentMesh->Verification();
    SetDiag(diag);
  }
  if (diag != QorNepDiag::Success) out << kCheckFailure << ToString(diag) << "\n";
  return diag;
}

QorNepDiag QorTavJoinMeshesOperatorImpl::CheckBoundaryCells(const QorListPtrQorNepEdge& iEdges,
                                                            const QorNepMesh* iMesh) const {
  for (int i = 1; i <= iEdges.Size(); ++i) {
    const QorNepEdge* edge = iEdges[i];
    if (!edge) return QorNepDiag::NullInputEdge;
    if (!iMesh || edge->GetMesh() != iMesh || iMesh->GetPosition(edge) == 0) return QorNepDiag::CellOfOtherMesh;
    const QorNepVertex* start = edge->GetStartVertex();
    const QorNepVertex* end = edge->GetEndVertex();
    if (!start || !end) return QorNepDiag::NullVertex;
    if (!QorTavInternal::HasFiniteCoordinates(start) || !QorTavInternal::HasFiniteCoordinates(end))
      return QorNepDiag::DegenerateGeometry;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavJoinMeshesOperatorImpl::CopySecondMesh(QorNepMesh* iSecondMesh, QorListPtrQorNepFace& oNewFaces,
                                                        QorListPtrQorNepEdge& oOldEdges,
                                                        QorListPtrQorNepEdge& oNewEdges,
                                                        QorListPtrQorNepVertex& oOldVertices,
                                                        QorListPtrQorNepVertex& oNewVertices) {
  if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;
  const QorListPtrQorNepFace* faces = iSecondMesh->GetFaces();
  if (!faces) return QorNepDiag::NullList;
  // The live faces only: a removed face leaves a null entry in the list.
  QorListPtrQorNepFace live;
  live.Reserve(faces->Size());
  for (int i = 1; i <= faces->Size(); ++i)
    if ((*faces)[i]) live.Append((*faces)[i]);
  return SetDiag(
      _TopoModifOperator->AddFaces(live, &oNewFaces, &oOldEdges, &oNewEdges, &oOldVertices, &oNewVertices));
}

QorNepDiag QorTavJoinMeshesOperatorImpl::ReverseCopies(QorListPtrQorNepFace& ioFaces, QorListPtrQorNepEdge& ioEdges) {
  if (!_CurrentMesh) return QorNepDiag::NoMesh;
  // Nothing was copied in merge mode; both lists empty must not read as
  // "the whole mesh".
  if (ioFaces.Size() == 0) return QorNepDiag::Success;
  return SetDiag(_CurrentMesh->ReverseOrientation(&ioFaces, &ioEdges));
}

void QorTavJoinMeshesOperatorImpl::WeighJunction(const QorTavJoinMeshesParameter& iParameter, QorNepEdge* iEdge) {
  if (!iParameter._WeightOnJunctions || !iEdge) return;
  iEdge->SetSharpness(static_cast<short>(iParameter._Weight > 999 ? 999 : iParameter._Weight));
  iEdge->SetSmoothing(iParameter._WeightIsPositive);
  if (iParameter._AutoWeight) _JunctionEdges.Append(iEdge);
}

QorNepDiag QorTavJoinMeshesOperatorImpl::MergeFacingEdges(const QorTavJoinMeshesParameter& iParameter,
                                                          const QorListPtrQorNepEdge& iA,
                                                          const QorListPtrQorNepEdge& iB) {
  for (int i = 1; i <= iA.Size(); ++i) {
    QorNepEdge* kept = iA[i];
    QorNepEdge* other = iB[i];
    if (!kept || !other) return QorNepDiag::NullEdge;
    const QorNepDiag diag = _TopoModifOperator->MergeEdges(kept, other, iParameter._MergeTolerance);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    WeighJunction(iParameter, kept);
  }
  return QorNepDiag::Success;
}

QorTavJoinMeshesOperator* QorTavCreateJoinMeshesOperator(QorNepMesh* iMesh,
                                                         QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavJoinMeshesOperatorImpl>(iMesh, iTopoModifOperator);
}
