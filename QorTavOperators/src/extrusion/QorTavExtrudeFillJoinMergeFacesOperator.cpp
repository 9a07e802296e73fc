// The fill-join-merge extrusion: its run, the two tests that decide between
// a join, a merge and a fill, the growth of a group by the faces it encloses,
// and the dispatch by group size.
#include "QorTavExtrudeFillJoinMergeFacesOperatorRv5.h"

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepXtrudeFacesResultType.h"
#include "QorTavExtrudeFacesParameter.h"
#include "QorTavMergeFacesOperator.h"
#include "QorTavMeshFunctions.h"
#include "framework/QorTavOperatorFactory.h"

#include <cstdint>

namespace {

const char* const kStepName = "QorTavExtrudeFillJoinMergeFacesOperatorRv5::RunSingleParameter";
const int kStepLine = 113;

const double kDefaultTolerance = 0.001;
// A normal points away from the other face when its dot product with the
// unit vector between the centres is beyond this.
const double kAwayThreshold = 0.01;
// Normals whose dot product is below this are nearly opposite.
const double kOppositeNormals = -0.9;

const int kJoined = static_cast<int>(QorNepXtrudeFacesResultType::Joined);
const int kMerged = static_cast<int>(QorNepXtrudeFacesResultType::Merged);

// The corners of a face, for membership tests. Faces of up to eight sides
// (nearly all) are held in place; larger ones in a hash table.
class CornerSet {
public:
  explicit CornerSet(const QorNepFace* iFace) : _Count(0), _Large(false), _Valid(true) {
    const int n = iFace->GetNbEdges();
    if (n > kSmall) {
      _Large = true;
      for (int i = 1; i <= n && _Valid; ++i) _Valid = _Table.Insert(iFace->GetVertex(i)) >= 0;
    } else {
      for (int i = 1; i <= n; ++i) _Small[_Count++] = iFace->GetVertex(i);
    }
  }
  bool IsValid() const { return _Valid; }
  bool Contains(const QorNepVertex* iVertex) const {
    if (_Large) return _Table.Contains(const_cast<QorNepVertex*>(iVertex)) != 0;
    for (int i = 0; i < _Count; ++i)
      if (_Small[i] == iVertex) return true;
    return false;
  }

private:
  static constexpr int kSmall = 8;
  const QorNepVertex* _Small[kSmall];
  int _Count;
  bool _Large;
  bool _Valid;
  QorNepHashTable _Table;
};

}  // namespace

QorTavExtrudeFillJoinMergeFacesOperatorRv5::QorTavExtrudeFillJoinMergeFacesOperatorRv5(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavExtrudeFacesOperatorImpl(iMesh, iTopoModifOperator), _Tolerance(kDefaultTolerance) {}

QorTavExtrudeFillJoinMergeFacesOperatorRv5::~QorTavExtrudeFillJoinMergeFacesOperatorRv5() {
  _CurrentGroup.RemoveAll(1);
  _TopFaces.RemoveAll(1);
  _SideFaces.RemoveAll(1);
}

QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::RunOperator() {
  _TopFaces.RemoveAll();
  _SideFaces.RemoveAll();
  return RunEachParameter([this](QorTavExtrudeFacesParameter* iParameter) { return RunSingleParameter(iParameter); },
                          kStepName, kStepLine);
}

QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::RunSingleParameter(QorTavExtrudeFacesParameter* iParameter) {
  const QorListPtrQorNepFace& faces = iParameter->_Faces;
  const int n = faces.Size();
  if (n < 1) return SetDiag(QorNepDiag::InvalidListSize);
  if (!_CurrentMesh) return SetDiag(QorNepDiag::NoMesh);
  for (int i = 1; i <= n; ++i) {
    if (!faces[i]) return SetDiag(QorNepDiag::NullCellInList);
    if (faces[i]->GetMesh() != _CurrentMesh) return SetDiag(QorNepDiag::CellOfOtherMesh);
  }
  if (n == 2) {
    bool done = false;
    const QorNepDiag diag = RunPairStep(iParameter, done);
    if (done) return SetDiag(diag);
  }
  return SetDiag(RunGroupStep(iParameter));
}

// Two faces given alone may be far apart: they are joined by a tube, or
// merged when they lie face to face or touch, before they are treated as
// groups of connected faces. The parameter's face list is left as it was.
QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::RunPairStep(QorTavExtrudeFacesParameter* iParameter,
                                                                   bool& oDone) {
  oDone = false;
  QorNepFace* first = iParameter->_Faces[1];
  QorNepFace* second = iParameter->_Faces[2];
  // The same face twice can only be a group of one.
  if (first == second) return QorNepDiag::Success;

  oDone = true;
  ClearGroup();
  if (AppendToGroup(first) != QorNepDiag::Success || AppendToGroup(second) != QorNepDiag::Success)
    return QorNepDiag::NullObject;
  const int pair = TestFacesPair(first, second);
  int normals = TestFacesNormals(TestSign(iParameter, false));
  if (normals == static_cast<int>(QorNepDiag::CellsToMerge) && pair == 1) {
    const QorNepDiag diag = MergeFaces(first, second);
    if (diag == QorNepDiag::Success) iParameter->_ResultType = kMerged;
    return diag;
  }
  if (normals != 0) {
    // Faces that are neither adjacent nor linked may face each other either
    // way round: the other convention is tried.
    if (pair == 0) normals = TestFacesNormals(TestSign(iParameter, true));
    if (normals != 0 && normals != static_cast<int>(QorNepDiag::CellsToMerge)) {
      oDone = false;
      return QorNepDiag::Success;
    }
  }
  const QorNepDiag grown = AddEnclosedFaces();
  if (grown != QorNepDiag::Success) return grown;

  QorNepDiag result;
  if (_CurrentGroup.Size() == 2) {
    if (pair != 0) {
      oDone = false;
      return QorNepDiag::Success;
    }
    result = JoinOrFillTwoFaces(first, second, iParameter->_AutoWeightOnSelectedVertices, &iParameter->_ResultType);
    if (result == QorNepDiag::Success) {
      iParameter->_ResultType = kJoined;
      return result;
    }
    if (result == QorNepDiag::DegenerateGeometry) {
      // The faces touch: they are welded instead.
      const QorNepDiag diag = MergeFaces(first, second);
      if (diag == QorNepDiag::Success) iParameter->_ResultType = kMerged;
      return diag;
    }
  } else {
    result = FillGroup(iParameter);
    if (result == QorNepDiag::Success) return result;
  }
  // 37: cells have changed and the faces are gone; nothing is tried again.
  if (result == QorNepDiag::NoFaceCreated) return result;
  oDone = false;
  return QorNepDiag::Success;
}

// The faces are taken group by group, each group the faces connected to its
// first one through shared sides; each group must be filled.
QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::RunGroupStep(QorTavExtrudeFacesParameter* iParameter) {
  QorListPtrQorNepFace& faces = iParameter->_Faces;
  const int n = faces.Size();
  // listed: the parameter's faces; taken: those already moved into a group
  // (a face listed twice is taken once).
  QorNepHashTable listed(n);
  QorNepHashTable taken(n);
  for (int i = 1; i <= n; ++i)
    if (listed.Insert(faces[i]) < 0) return QorNepDiag::NullObject;

  QorNepDiag result = QorNepDiag::Success;
  int next = 1;
  while (result == QorNepDiag::Success) {
    while (next <= n && taken.Contains(faces[next])) ++next;
    if (next > n) break;
    QorNepFace* seed = faces[next];
    ClearGroup();
    if (!seed) {
      result = QorNepDiag::NullInputFace;
      break;
    }
    if (AppendToGroup(seed) != QorNepDiag::Success || taken.Insert(seed) < 0) {
      result = QorNepDiag::NullObject;
      break;
    }
    // Breadth first: the group grows while it is walked.
    for (int g = 1; g <= _CurrentGroup.Size() && result == QorNepDiag::Success; ++g) {
      const QorNepFace* face = _CurrentGroup[g];
      if (!face) {
        result = QorNepDiag::NullInputFace;
        break;
      }
      for (int side = 1; side <= face->GetNbEdges(); ++side) {
        QorNepFace* across = face->GetAdjacentFace(side);
        if (!across || !listed.Contains(across) || taken.Contains(across)) continue;
        if (AppendToGroup(across) != QorNepDiag::Success || taken.Insert(across) < 0) {
          result = QorNepDiag::NullObject;
          break;
        }
      }
    }
    if (result == QorNepDiag::Success) result = FillGroup(iParameter);
  }

  // The faces moved into groups leave the list; the others keep their order.
  QorListPtrQorNepFace left;
  for (int i = 1; i <= n; ++i)
    if (!taken.Contains(faces[i])) left.Append(faces[i]);
  faces = left;
  if (result != QorNepDiag::Success) return result;
  UpdateCurrentMesh();
  return QorNepDiag::Success;
}

int QorTavExtrudeFillJoinMergeFacesOperatorRv5::TestFacesPair(QorNepFace* iFirst, QorNepFace* iSecond) const {
  if (!iFirst || !iSecond) return static_cast<int>(QorNepDiag::NullFace);
  const int n = iFirst->GetNbEdges();
  for (int side = 1; side <= n; ++side)
    if (iFirst->GetAdjacentFace(side) == iSecond) return 1;
  if (iSecond->GetNbEdges() != n) return 3;
  // The corner sets are sized by the faces, so that faces of any number of
  // sides are tested.
  const CornerSet secondCorners(iSecond);
  if (!secondCorners.IsValid()) return 3;
  // An edge with one end at a corner of each face is an edge at a corner of
  // the first face whose other end is a corner of the second: walking the
  // edges at the first face's corners finds every such edge of the mesh
  // without looking at the rest of it.
  for (int corner = 1; corner <= n; ++corner) {
    const QorNepVertex* vertex = iFirst->GetVertex(corner);
    const QorListPtrQorNepEdge* edges = vertex ? vertex->GetEdges() : nullptr;
    if (!edges) continue;
    for (int i = 1; i <= edges->Size(); ++i) {
      const QorNepEdge* edge = (*edges)[i];
      const QorNepVertex* other = edge ? edge->GetOtherVertex(vertex) : nullptr;
      if (other && secondCorners.Contains(other)) return 2;
    }
  }
  return 0;
}

int QorTavExtrudeFillJoinMergeFacesOperatorRv5::TestFacesNormals(int iSign) const {
  const int n = _CurrentGroup.Size();
  if (n < 1 || n > kLargestGroup) return static_cast<int>(QorNepDiag::Failed);
  QorMathPoint centres[kLargestGroup];
  QorMathVector normals[kLargestGroup];
  for (int k = 0; k < n; ++k) {
    QorNepFace* face = _CurrentGroup[k + 1];
    if (!face) return static_cast<int>(QorNepDiag::NullFace);
    centres[k] = CenterFace(face);
    normals[k] = NormalFace(face);
    if (iSign != 0) normals[k] = -normals[k];
  }
  int result = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      QorMathVector between = centres[j] - centres[i];
      if (between.Norm() < _Tolerance) between = QorMathVector();
      between.Normalize();
      const double fromFirst = normals[i].Dot(between);
      const double fromSecond = normals[j].Dot(between);
      if (fromFirst < -kAwayThreshold && fromSecond > kAwayThreshold) continue;
      if (normals[i].Dot(normals[j]) < kOppositeNormals) {
        // Nearly opposite normals: faces that are not otherwise related, or
        // that lie on each other (or face each other the wrong way round),
        // are to be merged.
        if (TestFacesPair(_CurrentGroup[j + 1], _CurrentGroup[i + 1]) == 0)
          return static_cast<int>(QorNepDiag::CellsToMerge);
        if (fromSecond >= -_Tolerance && fromFirst <= _Tolerance) return static_cast<int>(QorNepDiag::CellsToMerge);
      }
      result = static_cast<int>(QorNepDiag::UnexpectedConfiguration);
    }
  }
  return result;
}

QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::AddEnclosedFaces() {
  for (;;) {
    const int before = _CurrentGroup.Size();
    // Beyond the largest group no fill applies, whatever the final size:
    // the growth stops there rather than spread over the mesh.
    if (before > kLargestGroup) return QorNepDiag::Success;
    // How many times each face is met across a side of a group face, and
    // the faces in the order of their first meeting.
    QorNepHashTableWithAssoc counts(4 * before);
    QorListPtrQorNepFace met;
    for (int g = 1; g <= before; ++g) {
      const QorNepFace* face = _CurrentGroup[g];
      const QorListPtrQorNepEdge* edges = face ? face->GetEdges() : nullptr;
      if (!edges) continue;
      for (int i = 1; i <= edges->Size(); ++i) {
        const QorNepEdge* edge = (*edges)[i];
        if (!edge) continue;
        QorNepFace* across = edge->GetFirstFace() == face ? edge->GetSecondFace() : edge->GetFirstFace();
        if (!across) continue;
        void* count = nullptr;
        if (counts.GetAssoc(across, count)) {
          counts.ModifyAssoc(across, reinterpret_cast<void*>(reinterpret_cast<std::intptr_t>(count) + 1));
        } else {
          if (counts.Insert(across, reinterpret_cast<void*>(static_cast<std::intptr_t>(1))) < 0)
            return QorNepDiag::NullObject;
          met.Append(across);
        }
      }
    }
    for (int i = 1; i <= met.Size() && _CurrentGroup.Size() <= kLargestGroup; ++i) {
      void* count = nullptr;
      counts.GetAssoc(met[i], count);
      if (reinterpret_cast<std::intptr_t>(count) < 2 || _CurrentGroupSet.Contains(met[i])) continue;
      const QorNepDiag diag = AppendToGroup(met[i]);
      if (diag != QorNepDiag::Success) return diag;
    }
    if (_CurrentGroup.Size() == before) return QorNepDiag::Success;
  }
}

QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::FillGroup(QorTavExtrudeFacesParameter* iParameter) {
  const int n = _CurrentGroup.Size();
  if (n < 1) return QorNepDiag::InvalidListSize;
  const int topSize = _TopFaces.Size();
  const int sideSize = _SideFaces.Size();
  QorNepDiag result = QorNepDiag::Failed;
  if (n <= kLargestGroup && TestFacesNormals(TestSign(iParameter, false)) == 0) {
    const QorNepDiag grown = n >= 2 ? AddEnclosedFaces() : QorNepDiag::Success;
    int* resultType = &iParameter->_ResultType;
    if (grown != QorNepDiag::Success) {
      result = grown;
    } else if (_CurrentGroup.Size() == 2) {
      result = JoinOrFillTwoFaces(_CurrentGroup[1], _CurrentGroup[2], iParameter->_AutoWeightOnSelectedVertices,
                                  resultType);
      if (result == QorNepDiag::DegenerateGeometry && TestFacesPair(_CurrentGroup[1], _CurrentGroup[2]) == 1) {
        const QorNepDiag diag = MergeFaces(_CurrentGroup[1], _CurrentGroup[2]);
        if (diag == QorNepDiag::Success) {
          if (*resultType == 0)
            *resultType = kMerged;
          else if (*resultType != kMerged)
            *resultType = QorTavExtrudeFacesParameter::MixedResults;
        }
        return diag;
      }
    } else if (_CurrentGroup.Size() == 3) {
      result = FillThreeFaces(_CurrentGroup[1], _CurrentGroup[2], _CurrentGroup[3], resultType);
    } else if (_CurrentGroup.Size() == 4) {
      result = FillFourFaces(_CurrentGroup[1], _CurrentGroup[2], _CurrentGroup[3], _CurrentGroup[4], resultType);
    } else if (_CurrentGroup.Size() == 5) {
      result = FillFiveFaces(_CurrentGroup[1], _CurrentGroup[2], _CurrentGroup[3], _CurrentGroup[4], _CurrentGroup[5],
                             resultType);
    }
    // 37: the old faces may be gone already; nothing is undone.
    if (result == QorNepDiag::Success || result == QorNepDiag::NoFaceCreated) return result;
  }
  CutGroupBack(n);
  while (_TopFaces.Size() > topSize) _TopFaces.RemovePosition(_TopFaces.Size());
  while (_SideFaces.Size() > sideSize) _SideFaces.RemovePosition(_SideFaces.Size());
  return result;
}

QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::MergeFaces(QorNepFace* iFirst, QorNepFace* iSecond) {
  QorTavMergeFacesOperator* merge = QorTavCreateMergeFacesOperator(_CurrentMesh, _TopoModifOperator);
  if (!merge) return SetDiag(QorNepDiag::OperatorMissing);
  merge->SetFaces(iFirst, iSecond, 0.5, nullptr, nullptr);
  const QorNepDiag diag = merge->Run();
  delete merge;
  return SetDiag(diag);
}

// ---------------------------------------------------------------------------
// Shared by the fills

namespace {
// Marks, in the table of OrientLoops, an edge that two old faces use.
char gSharedByOldFaces;
}  // namespace

QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::OrientLoops(QorListPtrQorNepEdge* ioLoops, int iNbLoops,
                                                                   QorNepFace* const* iOldFaces, int iNbOldFaces) {
  // Each old edge with the vertex it starts from going round its old face.
  QorNepHashTableWithAssoc starts(4 * iNbOldFaces);
  for (int f = 0; f < iNbOldFaces; ++f) {
    const QorNepFace* face = iOldFaces[f];
    if (!face) continue;
    for (int side = 1; side <= face->GetNbEdges(); ++side) {
      QorNepEdge* edge = face->GetEdge(side);
      QorNepVertex* start = face->GetVertex(side);
      if (!edge) continue;
      void* known = nullptr;
      if (starts.GetAssoc(edge, known)) {
        if (known != start) starts.ModifyAssoc(edge, &gSharedByOldFaces);
      } else if (starts.Insert(edge, start) < 0) {
        return QorNepDiag::NullObject;
      }
    }
  }

  for (int l = 0; l < iNbLoops; ++l) {
    QorListPtrQorNepEdge& loop = ioLoops[l];
    const int n = loop.Size();
    if (n < 3 || !loop[1] || !loop[n]) return QorNepDiag::Failed;
    // The loop is walked as the kernel walks it to make the face: from the
    // end of entry 1 that entry n shares (its own start tried first).
    bool along = false;
    bool against = false;
    bool closed = false;
    QorNepVertex* firstEnds[2] = {loop[1]->GetStartVertex(), loop[1]->GetEndVertex()};
    for (int e = 0; e < 2 && !closed; ++e) {
      QorNepVertex* origin = firstEnds[e];
      if (!origin || (loop[n]->GetStartVertex() != origin && loop[n]->GetEndVertex() != origin)) continue;
      bool walkAlong = false;
      bool walkAgainst = false;
      QorNepVertex* current = origin;
      for (int k = 1; k <= n && current; ++k) {
        QorNepEdge* edge = loop[k];
        void* start = nullptr;
        if (edge && starts.GetAssoc(edge, start) && start != &gSharedByOldFaces) {
          if (start == current)
            walkAlong = true;
          else
            walkAgainst = true;
        }
        current = edge ? edge->GetOtherVertex(current) : nullptr;
      }
      if (current == origin) {
        closed = true;
        along = walkAlong;
        against = walkAgainst;
      }
    }
    if (!closed || (along && against)) return QorNepDiag::Failed;
    if (against) {
      // Entry 1 stays first and the others are taken backwards: the kernel
      // then starts from entry 1's other end and runs every edge the other
      // way.
      for (int i = 2, j = n; i < j; ++i, --j) {
        QorNepEdge* swap = loop[i];
        loop[i] = loop[j];
        loop[j] = swap;
      }
    }
  }
  return QorNepDiag::Success;
}

int QorTavExtrudeFillJoinMergeFacesOperatorRv5::TestSign(const QorTavExtrudeFacesParameter* iParameter,
                                                         bool iOtherConvention) {
  const bool reversed = iParameter->_InvertXtrudeDir == 0;
  return reversed != iOtherConvention ? -1 : 0;
}

void QorTavExtrudeFillJoinMergeFacesOperatorRv5::MergeResultType(int* ioResultType, int iCode) {
  if (!ioResultType) return;
  *ioResultType = (*ioResultType == 0 || *ioResultType == iCode) ? iCode : QorTavExtrudeFacesParameter::MixedResults;
}

void QorTavExtrudeFillJoinMergeFacesOperatorRv5::DiscardNewCells(QorNepEdge* const* iEdges, int iNbEdges,
                                                                 QorNepVertex* const* iVertices, int iNbVertices) {
  for (int i = 0; i < iNbEdges; ++i)
    if (iEdges[i]) RemoveEdge(iEdges[i]);
  for (int i = 0; i < iNbVertices; ++i)
    if (iVertices[i]) RemoveVertex(iVertices[i]);
}

void QorTavExtrudeFillJoinMergeFacesOperatorRv5::ClearGroup() {
  _CurrentGroup.RemoveAll();
  _CurrentGroupSet.RemoveAll();
}

QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::AppendToGroup(QorNepFace* iFace) {
  const int added = _CurrentGroupSet.Insert(iFace);
  if (added < 0) return QorNepDiag::NullObject;
  if (added > 0) _CurrentGroup.Append(iFace);
  return QorNepDiag::Success;
}

void QorTavExtrudeFillJoinMergeFacesOperatorRv5::CutGroupBack(int iSize) {
  while (_CurrentGroup.Size() > iSize) {
    _CurrentGroupSet.Remove(_CurrentGroup[_CurrentGroup.Size()]);
    _CurrentGroup.RemovePosition(_CurrentGroup.Size());
  }
}

QorTavExtrudeFacesOperator* QorTavCreateExtrudeFillJoinMergeFacesOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavExtrudeFillJoinMergeFacesOperatorRv5>(iMesh, iTopoModifOperator);
}
