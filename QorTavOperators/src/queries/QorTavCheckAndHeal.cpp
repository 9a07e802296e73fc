#include "QorTavCheckAndHeal.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavConnexityFacesOperator.h"
#include "framework/QorTavListCopy.h"
#include "framework/QorTavNoThrow.h"
#include "queries/QorTavCellTables.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The 0-based position of each face of a list of distinct faces.
QorTavQueries::PointerMap<int> NumberFaces(const QorListPtrQorNepFace& iFaces) {
  QorTavQueries::PointerMap<int> number(static_cast<std::size_t>(iFaces.Size()));
  for (int k = 1; k <= iFaces.Size(); ++k) number.Insert(iFaces[k], k - 1);
  return number;
}

// The pieces of a list of distinct faces, through the connexity query on
// face sets, in the order of their first face in the list; each piece as
// the positions (0-based) of its faces. 50 when memory runs short, else the
// query's diagnostic.
QorNepDiag PiecesInListOrder(const QorListPtrQorNepFace& iFaces, std::vector<std::vector<int>>& oPieces) {
  oPieces.clear();
  std::unique_ptr<QorTavConnexityFacesOperator> connexity(QorTavCreateConnexityFacesOperator(iFaces));
  if (!connexity) return QorNepDiag::NullObject;
  if (QorNepDiag diag = connexity->Run(); diag != QorNepDiag::Success) return diag;
  QorListPtrQorNepFace* components = nullptr;
  int count = 0;
  if (QorNepDiag diag = connexity->GetConnexComponents(components, count); diag != QorNepDiag::Success)
    return diag;
  const std::unique_ptr<QorListPtrQorNepFace[]> owned(components);
  const QorTavQueries::PointerMap<int> number = NumberFaces(iFaces);
  oPieces.resize(static_cast<std::size_t>(count));
  for (int c = 0; c < count; ++c)
    for (int k = 1; k <= components[c].Size(); ++k)
      if (const int* position = number.Find(components[c][k])) oPieces[static_cast<std::size_t>(c)].push_back(*position);
  for (std::vector<int>& piece : oPieces) std::sort(piece.begin(), piece.end());
  std::sort(oPieces.begin(), oPieces.end(),
            [](const std::vector<int>& iA, const std::vector<int>& iB) { return iA.front() < iB.front(); });
  return QorNepDiag::Success;
}

// Drops from a mesh's own list the null entries and the entries of cells
// that are no longer the mesh's (a cell listed twice leaves one behind when
// it is removed), keeping the order of the others.
template <class List>
void DropDeadEntries(List& ioList, const QorNepMesh* iMesh) {
  for (int i = 1; i <= ioList.Size(); ++i)
    if (ioList[i] && ioList[i]->GetMesh() != iMesh) ioList[i] = nullptr;
  ioList.RemoveNulls();
}

}  // namespace

QorTavCheckAndHeal::QorTavCheckAndHeal(QorNepMesh* iMesh) : _Mesh(iMesh) {}

QorTavCheckAndHeal::QorTavCheckAndHeal(const QorTavCheckAndHeal& iOther) : _Mesh(iOther._Mesh) { CopyLists(iOther); }

QorTavCheckAndHeal& QorTavCheckAndHeal::operator=(const QorTavCheckAndHeal& iOther) {
  if (this != &iOther) {
    _Mesh = iOther._Mesh;
    CopyLists(iOther);
  }
  return *this;
}

QorTavCheckAndHeal::~QorTavCheckAndHeal() { _Mesh = nullptr; }

void QorTavCheckAndHeal::CopyLists(const QorTavCheckAndHeal& iOther) {
  using QorTavInternal::CopyList;
  if (!CopyList(iOther._BorderEdges, _BorderEdges) || !CopyList(iOther._PbFaces, _PbFaces) ||
      !CopyList(iOther._UnConnectedFaces, _UnConnectedFaces) || !CopyList(iOther._WorkFaces, _WorkFaces) ||
      !CopyList(iOther._PbEdges, _PbEdges) || !CopyList(iOther._PbVertices, _PbVertices))
    Init();
}

void QorTavCheckAndHeal::Init() {
  _BorderEdges.RemoveAll();
  _PbFaces.RemoveAll();
  _UnConnectedFaces.RemoveAll();
  _WorkFaces.RemoveAll();
  _PbEdges.RemoveAll();
  _PbVertices.RemoveAll();
}

QorNepDiag QorTavCheckAndHeal::Check() {
  const QorNepDiag diag = QorTavNoThrow([this] { return CheckInternal(_Mesh); });
  if (diag == QorNepDiag::NullObject) Init();
  return diag;
}

QorNepDiag QorTavCheckAndHeal::CheckInternal(QorNepMesh* iMesh) {
  if (!iMesh) return QorNepDiag::NullArgument;
  Init();
  const QorListPtrQorNepEdge* edges = iMesh->GetEdges();
  if (!edges) return QorNepDiag::NullList;

  for (int i = 1; i <= edges->Size(); ++i) {
    QorNepEdge* edge = (*edges)[i];
    if (edge && (!edge->GetFirstFace() || !edge->GetSecondFace())) _BorderEdges.Append(edge);
  }

  // Every incidence an edge claims must be known from the other side too.
  // Marks are kept by place in the mesh's lists, which the walks below meet
  // nearly in order.
  const QorListPtrQorNepVertex* vertices = iMesh->GetVertices();
  const int nbVertices = vertices ? vertices->Size() : 0;
  std::vector<unsigned char> reached(static_cast<std::size_t>(nbVertices), 0);
  for (int i = 1; i <= edges->Size(); ++i) {
    QorNepEdge* edge = (*edges)[i];
    if (!edge) continue;
    for (const QorNepFace* face : {edge->GetFirstFace(), edge->GetSecondFace()}) {
      if (!face) continue;
      const QorListPtrQorNepEdge* sides = face->GetEdges();
      if (!sides) return QorNepDiag::NullList;
      if (sides->Size() == 0)
        _PbFaces.Append(const_cast<QorNepFace*>(face));
      else if (!sides->Locate(edge))
        _PbEdges.Append(edge);
    }
    QorNepVertex* ends[2] = {nullptr, nullptr};
    edge->GetVertices(ends[0], ends[1]);
    for (QorNepVertex* end : ends) {
      if (!end) {
        _PbEdges.Append(edge);
        continue;
      }
      const QorListPtrQorNepEdge* around = end->GetEdges();
      if (!around || around->Size() == 0) continue;
      if (!around->Locate(edge)) {
        _PbEdges.Append(edge);
        _PbVertices.Append(end);
      } else if (const int place = QorTavQueries::PositionOf(*iMesh, end, nbVertices); place >= 0) {
        reached[static_cast<std::size_t>(place)] = 1;
      }
    }
  }

  bool isolatedVertex = false;
  for (int i = 1; i <= nbVertices && !isolatedVertex; ++i)
    isolatedVertex = (*vertices)[i] && !reached[static_cast<std::size_t>(i - 1)];

  const QorListPtrQorNepFace* faces = iMesh->GetFaces();
  if (!faces) return QorNepDiag::NullList;
  // The work list keeps the first entry of each face.
  const int nbPlaces = faces->Size();
  std::vector<unsigned char> listedFace(static_cast<std::size_t>(nbPlaces), 0);
  int listed = 0;
  _WorkFaces.Reserve(iMesh->GetNbFaces());
  for (int i = 1; i <= nbPlaces; ++i) {
    QorNepFace* face = (*faces)[i];
    if (!face) continue;
    ++listed;
    const int place = QorTavQueries::PositionOf(*iMesh, face, nbPlaces);
    if (place >= 0 && listedFace[static_cast<std::size_t>(place)]) continue;
    if (place >= 0) listedFace[static_cast<std::size_t>(place)] = 1;
    _WorkFaces.Append(face);
  }

  // The faces reached from the first one across face sides, breadth first,
  // against the rest: the smaller side is reported, the faces not reached on
  // a tie.
  const int total = _WorkFaces.Size();
  if (total > 0) {
    // A face is reached once; one the list does not hold is not followed.
    std::vector<unsigned char>& reachedFace = listedFace;
    auto reach = [&](const QorNepFace* iFace) {
      const int place = QorTavQueries::PositionOf(*iMesh, iFace, nbPlaces);
      if (place < 0 || reachedFace[static_cast<std::size_t>(place)] != 1) return false;
      reachedFace[static_cast<std::size_t>(place)] = 2;
      return true;
    };
    QorListPtrQorNepFace collected;
    reach(_WorkFaces[1]);
    collected.Append(_WorkFaces[1]);
    for (int head = 1; head <= collected.Size(); ++head) {
      const QorNepFace* face = collected[head];
      for (int i = 1; i <= face->GetNbEdges(); ++i) {
        QorNepFace* across = face->GetAdjacentFace(i);
        if (across && reach(across)) collected.Append(across);
      }
    }
    const int count = collected.Size();
    if (count != total) {
      if (count < total - count) {
        _UnConnectedFaces = collected;
      } else {
        for (int k = 1; k <= total; ++k) {
          const int place = QorTavQueries::PositionOf(*iMesh, _WorkFaces[k], nbPlaces);
          if (place < 0 || reachedFace[static_cast<std::size_t>(place)] != 2) _UnConnectedFaces.Append(_WorkFaces[k]);
        }
      }
    }
  }

  const bool defect = _UnConnectedFaces.Size() > 0 || _WorkFaces.Size() < listed || isolatedVertex ||
                      _PbVertices.Size() > 0 || _PbEdges.Size() > 0 || _PbFaces.Size() > 0;
  return defect ? QorNepDiag::NotConnected : QorNepDiag::Success;
}

// Checking again after every removal, as the repair is described, would
// cost a full check per piece. The pieces do not change when other pieces
// go, so the outcome of that sequence is worked out from the pieces at once:
// the piece holding the first remaining face is dropped while it is smaller
// than the rest; otherwise every other piece goes and that piece stays.
QorNepDiag QorTavCheckAndHeal::Heal() {
  return QorTavNoThrow([this]() -> QorNepDiag {
    if (!_Mesh) return QorNepDiag::NullInputMesh;
    const QorListPtrQorNepFace* faces = _Mesh->GetFaces();
    if (!faces) return QorNepDiag::NullList;
    const int budget = faces->Size();
    for (int pass = 0; pass <= budget; ++pass) {
      const QorNepDiag diag = CheckInternal(_Mesh);
      if (_UnConnectedFaces.Size() == 0) return diag;

      std::vector<std::vector<int>> pieces;
      if (QorNepDiag diag = PiecesInListOrder(_WorkFaces, pieces); diag != QorNepDiag::Success) return diag;
      std::vector<unsigned char> goes(pieces.size(), 0);
      int remaining = _WorkFaces.Size();
      for (std::size_t p = 0; p + 1 < pieces.size(); ++p) {
        const int size = static_cast<int>(pieces[p].size());
        if (size < remaining - size) {
          goes[p] = 1;
          remaining -= size;
          continue;
        }
        for (std::size_t q = p + 1; q < pieces.size(); ++q) goes[q] = 1;
        break;
      }

      QorListPtrQorNepFace doomed;
      for (std::size_t p = 0; p < pieces.size(); ++p)
        if (goes[p])
          for (int k : pieces[p]) doomed.Append(_WorkFaces[k + 1]);
      // The edges and vertices of the doomed faces, taken before the faces
      // go: those left without any user afterwards go with them, so that
      // the healed mesh keeps no wire frame of the removed piece.
      std::vector<QorNepEdge*> sides;
      std::vector<QorNepVertex*> corners;
      for (int k = 1; k <= doomed.Size(); ++k) {
        const QorNepFace* face = doomed[k];
        for (int i = 1; i <= face->GetNbEdges(); ++i) {
          sides.push_back(face->GetEdge(i));
          corners.push_back(face->GetVertex(i));
        }
      }
      QorNepDiag removal = QorNepDiag::Success;
      for (int k = 1; k <= doomed.Size() && removal == QorNepDiag::Success; ++k) {
        QorNepFace* face = doomed[k];
        if (_Mesh->RemoveFace(face) != QorNepDiag::Success) removal = QorNepDiag::Failed;
      }
      for (std::size_t k = 0; k < sides.size() && removal == QorNepDiag::Success; ++k) {
        QorNepEdge* edge = sides[k];
        if (edge && edge->GetMesh() == _Mesh && !edge->GetFirstFace() && !edge->GetSecondFace() &&
            _Mesh->RemoveEdge(edge) != QorNepDiag::Success)
          removal = QorNepDiag::Failed;
      }
      for (std::size_t k = 0; k < corners.size() && removal == QorNepDiag::Success; ++k) {
        QorNepVertex* vertex = corners[k];
        if (vertex && vertex->GetMesh() == _Mesh && vertex->GetNbEdges() == 0 &&
            _Mesh->RemoveVertex(vertex) != QorNepDiag::Success)
          removal = QorNepDiag::Failed;
      }

      QorListPtrQorNepEdge* edgeList = _Mesh->GetEdges();
      QorListPtrQorNepVertex* vertexList = _Mesh->GetVertices();
      QorListPtrQorNepFace* faceList = _Mesh->GetFaces();
      if (!edgeList || !vertexList || !faceList) return QorNepDiag::NullList;
      DropDeadEntries(*edgeList, _Mesh);
      DropDeadEntries(*vertexList, _Mesh);
      DropDeadEntries(*faceList, _Mesh);
      if (removal != QorNepDiag::Success) return removal;
    }
    return QorNepDiag::Failed;
  });
}

namespace {

template <class List>
QorNepDiag AssignList(const List& iSource, List& oTarget) {
  return QorTavInternal::CopyList(iSource, oTarget) ? QorNepDiag::Success : QorNepDiag::NullObject;
}

}  // namespace

QorNepDiag QorTavCheckAndHeal::GetBorderEdges(QorListPtrQorNepEdge& oEdges) const {
  return AssignList(_BorderEdges, oEdges);
}

QorNepDiag QorTavCheckAndHeal::GetPbEdges(QorListPtrQorNepEdge& oEdges) const { return AssignList(_PbEdges, oEdges); }

QorNepDiag QorTavCheckAndHeal::GetPbFaces(QorListPtrQorNepFace& oFaces) const { return AssignList(_PbFaces, oFaces); }

QorNepDiag QorTavCheckAndHeal::GetPbVertices(QorListPtrQorNepVertex& oVertices) const {
  return AssignList(_PbVertices, oVertices);
}

QorNepDiag QorTavCheckAndHeal::GetUnConnectedFaces(QorListPtrQorNepFace& oFaces) const {
  return AssignList(_UnConnectedFaces, oFaces);
}
