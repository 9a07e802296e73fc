// The face extrusion the host calls: each parameter's faces are split into
// groups connected through shared edges, and every group is handed, as a
// parameter of its own, to a second operator on the same mesh and
// mesh-editing object: the fill-join-merge extrusion for a small group (two
// to five faces) when pure extrusion is not asked for, the N-faces extrusion
// otherwise or when the first one fails. The results of the groups are
// gathered into the caller's parameter.
#include "QorTavExtrudeFacesOperator.h"

#include "QorNepCell.h"
#include "QorNepFace.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepMesh.h"
#include "QorTavExtrudeFacesOperatorImpl.h"
#include "QorTavMeshTopoModifOperator.h"
#include "framework/QorTavOperatorFactory.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

namespace {

const char* const kStepName = "QorTavExtrudeFacesOperatorRv5::RunSingleParameter";
const int kStepLine = 123;

// The sizes of group that the fill-join-merge extrusion may handle.
const int kSmallGroupMin = 2;
const int kSmallGroupMax = 5;

// A sub-parameter holds its creator's reference until the end of the group;
// the sub-operator holds the other one until it is deleted.
struct ParameterReleaser {
  void operator()(QorTavExtrudeFacesParameter* iParameter) const {
    if (iParameter) iParameter->Release();
  }
};
typedef std::unique_ptr<QorTavExtrudeFacesParameter, ParameterReleaser> SubParameter;
typedef std::unique_ptr<QorTavExtrudeFacesOperator> SubOperator;

// The internal result code of a finished group, as the caller's parameter
// holds it (99 for mixed results, which a fill-join-merge can report).
int ResultCode(QorNepXtrudeFacesResultType iResult) {
  return iResult == QorNepXtrudeFacesResultType::Mixed ? QorTavExtrudeFacesParameter::MixedResults
                                                       : static_cast<int>(iResult);
}

}  // namespace

// Named as the parameter's friend declaration names it, so it stays out of
// any namespace; its symbols stay hidden all the same.
class QorTavExtrudeFacesOperatorRv5 : public QorTavExtrudeFacesOperatorImpl {
public:
  QorTavExtrudeFacesOperatorRv5(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavExtrudeFacesOperatorImpl(iMesh, iTopoModifOperator) {}
  ~QorTavExtrudeFacesOperatorRv5() override = default;

protected:
  QorNepDiag RunOperator() override;

private:
  // The faces of one parameter still waiting for a group, in their order.
  // The parameter's list keeps the order; a table from each waiting face to
  // its position answers "still waiting?" in constant time, and a face taken
  // into a group leaves a null at its position, so that taking faces never
  // shifts the list. The nulls go when the step ends.
  class RemainingFaces {
  public:
    explicit RemainingFaces(QorListPtrQorNepFace& ioFaces) : _Faces(ioFaces), _Positions(ioFaces.Size()) {}
    // Every face once; a face listed again leaves a null at its later
    // positions. 50 when the table cannot grow.
    QorNepDiag Fill();
    int Count() const { return _Positions.GetNbElements(); }
    bool Contains(QorNepFace* iFace) const { return _Positions.Contains(iFace) != 0; }
    void Take(QorNepFace* iFace);
    // The first face still waiting, or null when none is left.
    QorNepFace* First();
    // Drops the nulls, so that the list holds the faces still waiting.
    void Compact() { _Faces.RemoveNulls(); }

  private:
    QorListPtrQorNepFace& _Faces;
    QorNepHashTableWithAssoc _Positions;
    int _Cursor = 1;  // no face before it is waiting
  };

  QorNepDiag RunSingleParameter(QorTavExtrudeFacesParameter* ioParameter);
  QorNepDiag ExtrudeGroups(QorTavExtrudeFacesParameter* ioParameter, RemainingFaces& ioRemaining, int iNbFaces);
  QorNepDiag BuildGroup(RemainingFaces& ioRemaining, bool iBothFaces);
  // 72 when the sub-operator cannot be made; otherwise 0, with the
  // sub-operator's run in oRun and, when it succeeded, its result merged.
  QorNepDiag RunFillJoinMerge(QorTavExtrudeFacesParameter* ioParameter, QorNepDiag& oRun);
  // 72 when the sub-operator cannot be made; otherwise its run, with its
  // results copied on success.
  QorNepDiag RunNFaces(QorTavExtrudeFacesParameter* ioParameter);
  QorNepDiag CheckGroupStillInMesh() const;
  static void MergeResult(QorTavExtrudeFacesParameter* ioParameter, const QorTavExtrudeFacesParameter& iGroup);

  QorListPtrQorNepFace _CurrentGroup;
  // Result lists of the extrusion: only emptied at the start of a run.
  QorListPtrQorNepFace _TopFaces;
  QorListPtrQorNepFace _SideFaces;
};

QorNepDiag QorTavExtrudeFacesOperatorRv5::RemainingFaces::Fill() {
  const int n = _Faces.Size();
  for (int i = 1; i <= n; ++i) {
    const int inserted = _Positions.Insert(_Faces[i], reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
    if (inserted < 0) return QorNepDiag::NullObject;
    if (inserted == 0) _Faces[i] = nullptr;
  }
  return QorNepDiag::Success;
}

void QorTavExtrudeFacesOperatorRv5::RemainingFaces::Take(QorNepFace* iFace) {
  void* position = nullptr;
  if (!_Positions.GetAssoc(iFace, position)) return;
  _Faces[static_cast<int>(reinterpret_cast<std::intptr_t>(position))] = nullptr;
  _Positions.Remove(iFace);
}

QorNepFace* QorTavExtrudeFacesOperatorRv5::RemainingFaces::First() {
  if (Count() == 0) return nullptr;
  // The cursor only moves forward: the whole walk over one parameter costs
  // one pass over its list.
  while (_Cursor <= _Faces.Size() && !_Faces[_Cursor]) ++_Cursor;
  return _Faces[_Cursor];
}

QorNepDiag QorTavExtrudeFacesOperatorRv5::RunOperator() {
  // A failure stored by the construction or by an earlier run stands, also
  // for a multi-run operator.
  if (_Diag != QorNepDiag::Success) return _Diag;
  _TopFaces.RemoveAll();
  _SideFaces.RemoveAll();
  return RunEachParameter(
      [this](QorTavExtrudeFacesParameter* ioParameter) { return RunSingleParameter(ioParameter); }, kStepName,
      kStepLine);
}

QorNepDiag QorTavExtrudeFacesOperatorRv5::RunSingleParameter(QorTavExtrudeFacesParameter* ioParameter) {
  QorListPtrQorNepFace& faces = ioParameter->_Faces;
  const int n = faces.Size();
  if (n < 1) return SetDiag(QorNepDiag::InvalidListSize);
  // An infinite or undefined length would put vertices at infinity.
  if (!std::isfinite(ioParameter->_Length)) return SetDiag(QorNepDiag::InvalidValue);
  for (int i = 1; i <= n; ++i) {
    const QorNepFace* face = faces[i];
    if (!face) return SetDiag(QorNepDiag::NullCellInList);
    if (face->GetMesh() != _CurrentMesh) return SetDiag(QorNepDiag::CellOfOtherMesh);
  }

  // The kernel's lists grow through the standard library: its allocation
  // failure is the one exception that could reach this point.
  try {
    RemainingFaces remaining(faces);
    QorNepDiag diag = remaining.Fill();
    if (diag == QorNepDiag::Success) {
      // A face listed twice is one face of the selection: counted once, it
      // never comes back as a group of its own after its first group
      // replaced it.
      diag = ExtrudeGroups(ioParameter, remaining, remaining.Count());
    } else {
      // Nothing has changed yet: the caller gets its list back as it was
      // apart from the repeated faces.
      SetDiag(diag);
    }
    // What is left are the faces of the groups not reached by a failure.
    remaining.Compact();
    _CurrentGroup.RemoveAll();
    return diag;
  } catch (...) {
    faces.RemoveNulls();
    _CurrentGroup.RemoveAll();
    return SetDiag(QorNepDiag::NullObject);
  }
}

QorNepDiag QorTavExtrudeFacesOperatorRv5::ExtrudeGroups(QorTavExtrudeFacesParameter* ioParameter,
                                                         RemainingFaces& ioRemaining, int iNbFaces) {
  _CurrentGroup.RemoveAll();
  while (ioRemaining.Count() > 0) {
    // Two faces given alone go together, touching or not: far apart they
    // may still be joined by a tube.
    const bool bothFaces = iNbFaces == 2 && ioRemaining.Count() == 2;
    QorNepDiag diag = BuildGroup(ioRemaining, bothFaces);
    if (diag != QorNepDiag::Success) return SetDiag(diag);

    const int m = _CurrentGroup.Size();
    const bool smallGroup = m >= kSmallGroupMin && m <= kSmallGroupMax;
    if (ioParameter->_PureExtrusion == 0 && smallGroup) {
      QorNepDiag fillJoinMerge = QorNepDiag::Success;
      diag = RunFillJoinMerge(ioParameter, fillJoinMerge);
      if (diag != QorNepDiag::Success) return SetDiag(diag);
      if (fillJoinMerge == QorNepDiag::Success) {
        _CurrentGroup.RemoveAll();
        continue;
      }
      // A failed fill, join or merge only sends the group on to the N-faces
      // extrusion, once its faces are known to be still in the mesh.
      diag = CheckGroupStillInMesh();
      if (diag != QorNepDiag::Success) return SetDiag(diag);
    }

    diag = RunNFaces(ioParameter);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    _CurrentGroup.RemoveAll();
  }
  // The sub-operators updated the mesh after each group; this update only
  // settles the mesh once more, and its answer changes nothing.
  UpdateCurrentMesh();
  return QorNepDiag::Success;
}

QorNepDiag QorTavExtrudeFacesOperatorRv5::BuildGroup(RemainingFaces& ioRemaining, bool iBothFaces) {
  _CurrentGroup.RemoveAll();
  if (iBothFaces) {
    QorNepFace* first = ioRemaining.First();
    ioRemaining.Take(first);
    QorNepFace* second = ioRemaining.First();
    ioRemaining.Take(second);
    _CurrentGroup.Append(first);
    _CurrentGroup.Append(second);
    return QorNepDiag::Success;
  }
  QorNepFace* seed = ioRemaining.First();
  if (!seed) return QorNepDiag::NullInputFace;
  ioRemaining.Take(seed);
  _CurrentGroup.Append(seed);
  // Breadth first: the group is read in the order it grows, so faces join
  // in rings around the first one, each ring in side order.
  for (int g = 1; g <= _CurrentGroup.Size(); ++g) {
    const QorNepFace* face = _CurrentGroup[g];
    if (!face) return QorNepDiag::NullInputFace;
    const int nbSides = face->GetNbEdges();
    for (int i = 1; i <= nbSides; ++i) {
      QorNepFace* neighbour = face->GetAdjacentFace(i);
      // Only a face still waiting joins, so no face enters twice.
      if (!neighbour || !ioRemaining.Contains(neighbour)) continue;
      ioRemaining.Take(neighbour);
      _CurrentGroup.Append(neighbour);
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavExtrudeFacesOperatorRv5::RunFillJoinMerge(QorTavExtrudeFacesParameter* ioParameter,
                                                           QorNepDiag& oRun) {
  SubOperator fillJoinMerge(QorTavCreateExtrudeFillJoinMergeFacesOperator(_CurrentMesh, _TopoModifOperator));
  if (!fillJoinMerge) return QorNepDiag::OperatorMissing;
  SubParameter group(new (std::nothrow) QorTavExtrudeFacesParameter(_CurrentGroup));
  if (group) {
    group->SetAutoWeightOnSelectedVertices(static_cast<unsigned char>(ioParameter->_AutoWeightOnSelectedVertices));
    group->SetInvertXtrudeDir(ioParameter->_InvertXtrudeDir);
    fillJoinMerge->AddParameter(group.get());
  }
  oRun = fillJoinMerge->Run();
  if (oRun == QorNepDiag::Success && group) MergeResult(ioParameter, *group);
  return QorNepDiag::Success;
}

QorNepDiag QorTavExtrudeFacesOperatorRv5::RunNFaces(QorTavExtrudeFacesParameter* ioParameter) {
  SubOperator nFaces(QorTavCreateExtrudeNFacesOperator(_CurrentMesh, _TopoModifOperator));
  if (!nFaces) return QorNepDiag::OperatorMissing;
  SubParameter group(new (std::nothrow) QorTavExtrudeFacesParameter(_CurrentGroup));
  if (group) {
    group->SetAutoWeightOnSelectedVertices(static_cast<unsigned char>(ioParameter->_AutoWeightOnSelectedVertices));
    group->SetInvertXtrudeDir(ioParameter->_InvertXtrudeDir);
    group->SetCloseXtrude(ioParameter->_CloseXtrude);
    group->SetWeightOnFreeEdges(ioParameter->_WeightOnFreeEdges);
    // Without pure extrusion the N-faces extrusion chooses its length and
    // extrudes by group: the host's length is not used.
    if (ioParameter->_PureExtrusion != 0) {
      group->SetPureExtrusion(ioParameter->_PureExtrusion);
      if (ioParameter->_Length > 0.0) group->SetLength(ioParameter->_Length);
    }
    nFaces->AddParameter(group.get());
  }
  const QorNepDiag diag = nFaces->Run();
  if (diag == QorNepDiag::Success && group) {
    group->GetLength(ioParameter->_LengthUsed);
    group->GetCloseXtrude(ioParameter->_IsXtrudeClosed);
    MergeResult(ioParameter, *group);
  }
  return diag;
}

QorNepDiag QorTavExtrudeFacesOperatorRv5::CheckGroupStillInMesh() const {
  if (!_CurrentMesh) return QorNepDiag::NoMesh;
  if (!_CurrentMesh->GetFaces()) return QorNepDiag::NullList;
  // A removed face keeps its address but belongs to no mesh any more, so a
  // face that the failed attempt removed is found without a list scan.
  for (int g = 1; g <= _CurrentGroup.Size(); ++g) {
    const QorNepFace* face = _CurrentGroup[g];
    if (!face) return QorNepDiag::NullCellInList;
    if (face->GetMesh() != _CurrentMesh) return QorNepDiag::CellOfOtherMesh;
  }
  return QorNepDiag::Success;
}

void QorTavExtrudeFacesOperatorRv5::MergeResult(QorTavExtrudeFacesParameter* ioParameter,
                                                const QorTavExtrudeFacesParameter& iGroup) {
  const int result = ResultCode(iGroup.GetResultType());
  // A group that recorded nothing leaves the results of the others alone.
  if (result == 0) return;
  int& merged = ioParameter->_ResultType;
  merged = (merged == 0 || merged == result) ? result : QorTavExtrudeFacesParameter::MixedResults;
}

QorTavExtrudeFacesOperator* QorTavCreateExtrudeFacesOperator(QorNepMesh* iMesh,
                                                             QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavExtrudeFacesOperatorRv5>(iMesh, iTopoModifOperator);
}
