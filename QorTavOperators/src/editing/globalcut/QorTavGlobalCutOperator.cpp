// The global cut: its parameters, the run that consumes them and the result.
#include "editing/globalcut/QorTavGlobalCutOperatorRv5.h"

#include "QorNepEdge.h"
#include "QorNepMesh.h"
#include "framework/QorTavOperatorFactory.h"

#include <cmath>
#include <new>

QorTavGlobalCutResult::~QorTavGlobalCutResult() = default;

QorTavGlobalCutOperatorRv5::QorTavGlobalCutOperatorRv5(QorNepMesh* iMesh,
                                                       QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavGlobalCutOperator(iMesh, iTopoModifOperator) {}

QorTavGlobalCutOperatorRv5::~QorTavGlobalCutOperatorRv5() = default;

void QorTavGlobalCutOperatorRv5::AddEdge(QorNepEdge* iEdge) {
  if (!iEdge) return;
  const QorNepDiag diag = AddCreatedParameter(new (std::nothrow) QorTavGlobalCutParameter(iEdge, 1, nullptr, 1));
  if (diag != QorNepDiag::Success) SetDiag(diag);
}

void QorTavGlobalCutOperatorRv5::SetEdges(QorListPtrQorNepEdge* iEdges) {
  if (!iEdges) return;
  // A null edge gets its parameter too; the run skips it.
  for (int i = 1; i <= iEdges->Size(); ++i) {
    const QorNepDiag diag = AddCreatedParameter(new (std::nothrow) QorTavGlobalCutParameter((*iEdges)[i], 1, nullptr, 1));
    if (diag != QorNepDiag::Success) {
      SetDiag(diag);
      return;
    }
  }
}

void QorTavGlobalCutOperatorRv5::AddParameter(QorTavGlobalCutParameter* iParameter) {
  if (Parameters::AddParameter(iParameter) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

void QorTavGlobalCutOperatorRv5::TakeParameters(std::vector<QorTavGlobalCutParameter*>& ioParameters) {
  if (Parameters::TakeParameters(ioParameters) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

void QorTavGlobalCutOperatorRv5::AddParameters(const std::vector<QorTavGlobalCutParameter*>& iParameters) {
  if (Parameters::AddParameters(iParameters) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

void QorTavGlobalCutOperatorRv5::SetNbCutsAndRatios(unsigned int iNbCuts, double* iRatios) {
  for (QorTavGlobalCutParameter* parameter : _Parameters)
    if (parameter && !parameter->SetNbCutsAndRatios(iNbCuts, iRatios)) SetDiag(QorNepDiag::NullObject);
}

QorNepDiag QorTavGlobalCutOperatorRv5::GetResult(QorTavGlobalCutResult*& ioResult) {
  if (_Diag != QorNepDiag::Success) return _Diag;
  delete ioResult;
  ioResult = new (std::nothrow) QorTavGlobalCutResult();
  if (!ioResult) return QorNepDiag::NullObject;
  static_cast<QorRawCollint&>(*ioResult) = _CutEdgeTags;
  // An assignment that cannot get its memory leaves the target as it was.
  if (ioResult->Size() != _CutEdgeTags.Size()) {
    delete ioResult;
    ioResult = nullptr;
    return QorNepDiag::NullObject;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavGlobalCutOperatorRv5::PieceLengths(const QorTavGlobalCutParameter& iParameter,
                                                    std::vector<double>& oLengths) {
  const unsigned int nbCuts = iParameter.GetNbCuts();
  if (nbCuts == 0) return QorNepDiag::InvalidValue;
  oLengths.assign(static_cast<std::size_t>(nbCuts) + 1, 1.0 / (static_cast<double>(nbCuts) + 1.0));
  const double* ratios = iParameter.GetRatios();
  if (!ratios) return QorNepDiag::Success;
  // Every piece must have a length: ratios above 0 whose sum leaves some of
  // the edge for the last one.
  double sum = 0.0;
  for (unsigned int k = 0; k < nbCuts; ++k) {
    if (!std::isfinite(ratios[k]) || !(ratios[k] > 0.0)) return QorNepDiag::InvalidValue;
    oLengths[k] = ratios[k];
    sum += ratios[k];
  }
  if (!(sum < 1.0)) return QorNepDiag::InvalidValue;
  oLengths[nbCuts] = 1.0 - sum;
  return QorNepDiag::Success;
}

// The parameters are taken in order. One whose edge a cut has already
// removed (or that has no edge) is dropped without a cut, so that two edges
// of one ring give one cut; a cut that leaves its own edge in the mesh is a
// failure. The run consumes what it treated.
QorNepDiag QorTavGlobalCutOperatorRv5::RunOperator() {
  if (_Diag != QorNepDiag::Success) return _Diag;
  if (!_CurrentMesh) return SetDiag(QorNepDiag::NullInputMesh);
  if (!_CurrentMesh->GetEdges()) return SetDiag(QorNepDiag::NullObject);
  if (_Parameters.empty()) {
    UpdateCurrentMesh();
    return SetDiag(QorNepDiag::Success);
  }

  // Every parameter is checked before the first ring is cut.
  std::vector<double> lengths;
  for (const QorTavGlobalCutParameter* parameter : _Parameters) {
    if (!parameter || !parameter->IsComplete()) return SetDiag(QorNepDiag::NullObject);
    const QorNepEdge* edge = parameter->GetEdge();
    if (edge && edge->GetMesh() != _CurrentMesh) return SetDiag(QorNepDiag::CellOfOtherMesh);
    const QorNepDiag diag = PieceLengths(*parameter, lengths);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
  }

  QorNepDiag result = QorNepDiag::Success;
  bool edited = false;
  std::size_t treated = 0;
  for (; treated < _Parameters.size(); ++treated) {
    const QorTavGlobalCutParameter* parameter = _Parameters[treated];
    QorNepEdge* edge = parameter->GetEdge();
    if (!edge || edge->GetMesh() != _CurrentMesh) continue;
    PieceLengths(*parameter, lengths);
    bool cut = false;
    result = CutRing(edge, lengths, cut);
    edited = edited || cut;
    if (result == QorNepDiag::Success && edge->GetMesh() == _CurrentMesh) result = QorNepDiag::Failed;
    if (result != QorNepDiag::Success) break;
  }

  // A refused first ring leaves the mesh exactly as it was, untidied too.
  if (result == QorNepDiag::Success || edited) UpdateCurrentMesh();
  // Kept: the parameters not treated whose edge is still in the mesh.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _Parameters.size(); ++i) {
    QorTavGlobalCutParameter* parameter = _Parameters[i];
    const QorNepEdge* edge = parameter->GetEdge();
    if (i >= treated && edge && edge->GetMesh() == _CurrentMesh) {
      _Parameters[kept++] = parameter;
    } else {
      parameter->Release();
    }
  }
  _Parameters.resize(kept);
  return SetDiag(result);
}

QorTavGlobalCutOperator* QorTavCreateGlobalCutOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModif) {
  return QorTavInternal::CreateOperator<QorTavGlobalCutOperatorRv5>(iMesh, iTopoModif);
}
