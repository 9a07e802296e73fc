#include "QorTavCheckAndHeal.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "framework/QorTavListCopy.h"
#include "framework/QorTavNoThrow.h"
#include "queries/QorTavPointerMap.h"

#include <vector>

namespace {

// The 0-based position of each face of a list of distinct faces.
QorTavQueries::PointerMap<int> NumberFaces(const QorListPtrQorNepFace& iFaces) {
  QorTavQueries::PointerMap<int> number(static_cast<std::size_t>(iFaces.Size()));
  for (int k = 1; k <= iFaces.Size(); ++k) number.Insert(iFaces[k], k - 1);
  return number;
}

// The faces of iFaces (distinct, non-null, numbered by iNumber) split into
// edge-connected pieces: oPiece[k] is the piece of face k, pieces numbered
// in the order of their first face in the list; oSizes[p] is the size of
// piece p. Faces reached across a side but absent from the list are
// ignored.
void SplitIntoPieces(const QorListPtrQorNepFace& iFaces, const QorTavQueries::PointerMap<int>& iNumber,
                     std::vector<int>& oPiece, std::vector<int>& oSizes) {
  const int n = iFaces.Size();
  oPiece.assign(static_cast<std::size_t>(n), -1);
  oSizes.clear();
  std::vector<int> queue;
  queue.reserve(static_cast<std::size_t>(n));
  for (int seed = 0; seed < n; ++seed) {
    if (oPiece[static_cast<std::size_t>(seed)] >= 0) continue;
    const int piece = static_cast<int>(oSizes.size());
    queue.clear();
    queue.push_back(seed);
    oPiece[static_cast<std::size_t>(seed)] = piece;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const QorNepFace* face = iFaces[queue[head] + 1];
      for (int i = 1; i <= face->GetNbEdges(); ++i) {
        const QorNepFace* across = face->GetAdjacentFace(i);
        const int* found = across ? iNumber.Find(across) : nullptr;
        if (!found || oPiece[static_cast<std::size_t>(*found)] >= 0) continue;
        oPiece[static_cast<std::size_t>(*found)] = piece;
        queue.push_back(*found);
      }
    }
    oSizes.push_back(static_cast<int>(queue.size()));
  }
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
  QorTavQueries::PointerMap<char> reached(static_cast<std::size_t>(iMesh->GetNbVertices()));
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
      } else {
        reached.Insert(end, 1);
      }
    }
  }

  bool isolatedVertex = false;
  if (const QorListPtrQorNepVertex* vertices = iMesh->GetVertices()) {
    for (int i = 1; i <= vertices->Size() && !isolatedVertex; ++i)
      isolatedVertex = (*vertices)[i] && !reached.Contains((*vertices)[i]);
  }

  const QorListPtrQorNepFace* faces = iMesh->GetFaces();
  if (!faces) return QorNepDiag::NullList;
  // The work list keeps the first entry of each face, numbered as it goes.
  int listed = 0;
  QorTavQueries::PointerMap<int> number(static_cast<std::size_t>(faces->Size()));
  _WorkFaces.Reserve(iMesh->GetNbFaces());
  for (int i = 1; i <= faces->Size(); ++i) {
    QorNepFace* face = (*faces)[i];
    if (!face) continue;
    ++listed;
    if (number.Insert(face, _WorkFaces.Size()).second) _WorkFaces.Append(face);
  }

  // The piece of the first face against the rest: the smaller side is
  // reported, the faces outside the first piece on a tie.
  const int total = _WorkFaces.Size();
  if (total > 0) {
    std::vector<int> piece, sizes;
    SplitIntoPieces(_WorkFaces, number, piece, sizes);
    const int collected = sizes[0];
    if (collected != total) {
      if (collected < total - collected) {
        // In the order the walk reaches them: breadth first from the first face.
        std::vector<unsigned char> seen(static_cast<std::size_t>(total), 0);
        seen[0] = 1;
        _UnConnectedFaces.Append(_WorkFaces[1]);
        for (int head = 1; head <= _UnConnectedFaces.Size(); ++head) {
          const QorNepFace* face = _UnConnectedFaces[head];
          for (int i = 1; i <= face->GetNbEdges(); ++i) {
            QorNepFace* across = face->GetAdjacentFace(i);
            const int* k = across ? number.Find(across) : nullptr;
            if (!k || seen[static_cast<std::size_t>(*k)]) continue;
            seen[static_cast<std::size_t>(*k)] = 1;
            _UnConnectedFaces.Append(across);
          }
        }
      } else {
        for (int k = 1; k <= total; ++k)
          if (piece[static_cast<std::size_t>(k - 1)] != 0) _UnConnectedFaces.Append(_WorkFaces[k]);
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

      std::vector<int> piece, sizes;
      SplitIntoPieces(_WorkFaces, NumberFaces(_WorkFaces), piece, sizes);
      std::vector<unsigned char> goes(sizes.size(), 0);
      int remaining = _WorkFaces.Size();
      for (std::size_t p = 0; p + 1 < sizes.size(); ++p) {
        if (sizes[p] < remaining - sizes[p]) {
          goes[p] = 1;
          remaining -= sizes[p];
          continue;
        }
        for (std::size_t q = p + 1; q < sizes.size(); ++q) goes[q] = 1;
        break;
      }

      QorListPtrQorNepFace doomed;
      for (int k = 1; k <= _WorkFaces.Size(); ++k)
        if (goes[static_cast<std::size_t>(piece[static_cast<std::size_t>(k - 1)])]) doomed.Append(_WorkFaces[k]);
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
