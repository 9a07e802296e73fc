// The private copy of the patch: the given faces and every face around their
// vertices, with the coordinates, weights and sharpness their rows depend on.
#include <unordered_set>
#include <vector>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavSubdivisionMatrixOperatorImpl.h"

void QorTavSubdivisionMatrixOperatorImpl::Reset() {
  if (_Mesh) _Mesh->Release();
  _Mesh = nullptr;
  _InputFaces.RemoveAll();
  _LocalFaces.RemoveAll();
  _InputEdges.RemoveAll();
  _LocalEdges.RemoveAll();
  _InputVertices.RemoveAll();
  _LocalVertices.RemoveAll();
  _ControlVertices.RemoveAll();
  _FacePositions.clear();
  _EdgePositions.clear();
  _VertexPositions.clear();
  _NbControlVertices = -1;
  _MaxValence = -1;
  _LastFace = nullptr;
  ReleaseRows();
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::CopyPatch(const QorListPtrQorNepFace& iFaces) {
  if (iFaces.Size() < 1) return QorNepDiag::InvalidListSize;

  // The given faces first, each once, so that they keep positions 1..m of
  // the working list and are copied before any face around them.
  QorListPtrQorNepFace working;
  working.Reserve(iFaces.Size());
  for (int i = 1; i <= iFaces.Size(); ++i) {
    QorNepFace* face = iFaces[i];
    if (!face || !face->GetMesh()) return QorNepDiag::NullFace;
    working.Append(face);
  }
  working.RemoveDuplicates();
  const int nbGiven = working.Size();

  // Every refined point of a face depends on the faces round its corners,
  // and on nothing further: those are the faces to copy, all of them, also
  // round a vertex where several fans meet. The surface is made of faces, so
  // an edge that bounds none has no part in it and is not copied.
  std::unordered_set<const QorNepVertex*> seen;
  for (int i = 1; i <= nbGiven; ++i) {
    const QorNepFace* face = working[i];
    for (int c = 1; c <= face->GetNbEdges(); ++c) {
      const QorNepVertex* vertex = face->GetVertex(c);
      if (!vertex) return QorNepDiag::NullVertex;
      if (!seen.insert(vertex).second) continue;
      if (!vertex->GetEdges()) return QorNepDiag::NullList;
      const QorListPtrQorNepFace* around = vertex->GetFaces();
      if (!around) return QorNepDiag::Failed;
      for (int k = 1; k <= around->Size(); ++k) working.Append((*around)[k]);
    }
  }
  working.RemoveDuplicates();

  _Mesh = QorNepCreateMesh();
  if (!_Mesh) return QorNepDiag::NoMesh;
  // A scratch mesh: the cells' computed levels become the rules' own record.
  _Mesh->SetComputationFlag(1);

  std::unordered_map<const QorNepVertex*, QorNepVertex*> vertexCopies;
  std::unordered_map<const QorNepEdge*, QorNepEdge*> edgeCopies;
  vertexCopies.reserve(static_cast<std::size_t>(4 * working.Size()));
  edgeCopies.reserve(static_cast<std::size_t>(4 * working.Size()));
  auto copyVertex = [&](QorNepVertex* iSource, bool iGiven) -> QorNepVertex* {
    const auto found = vertexCopies.find(iSource);
    if (found != vertexCopies.end()) return found->second;
    double xyz[3];
    iSource->CopyCoordinates(xyz);
    QorNepVertex* copy = _Mesh->CreateVertex(xyz);
    if (!copy) return nullptr;
    copy->SetWeight(iSource->GetWeight());
    vertexCopies.emplace(iSource, copy);
    _ControlVertices.Append(iSource);
    if (iGiven) {
      _InputVertices.Append(iSource);
      _LocalVertices.Append(copy);
      _VertexPositions.emplace(iSource, _InputVertices.Size());
    }
    return copy;
  };

  QorListPtrQorNepEdge sourceLoop, copyLoop;
  for (int i = 1; i <= working.Size(); ++i) {
    QorNepFace* face = working[i];
    if (!face) return QorNepDiag::NullFace;
    const bool given = i <= nbGiven;
    face->GetEdgesList(sourceLoop);
    copyLoop.RemoveAll();
    for (int k = 1; k <= sourceLoop.Size(); ++k) {
      QorNepEdge* edge = sourceLoop[k];
      if (!edge) return QorNepDiag::NullEdge;
      const auto found = edgeCopies.find(edge);
      if (found != edgeCopies.end()) {
        copyLoop.Append(found->second);
        continue;
      }
      QorNepVertex* start = edge->GetStartVertex(face);
      QorNepVertex* end = edge->GetEndVertex(face);
      if (!start || !end) return QorNepDiag::NullVertex;
      QorNepVertex* startCopy = copyVertex(start, given);
      QorNepVertex* endCopy = startCopy ? copyVertex(end, given) : nullptr;
      if (!endCopy) return QorNepDiag::NullVertex;
      QorNepEdge* copy = _Mesh->CreateEdge(startCopy, endCopy);
      if (!copy) return QorNepDiag::NullEdge;
      copy->SetSharpness(edge->GetSharpness());
      edgeCopies.emplace(edge, copy);
      if (given) {
        _InputEdges.Append(edge);
        _LocalEdges.Append(copy);
        _EdgePositions.emplace(edge, _InputEdges.Size());
      }
      copyLoop.Append(copy);
    }
    QorNepFace* copy = _Mesh->CreateFace(copyLoop);
    if (!copy) return QorNepDiag::NullFace;
    if (given) {
      _InputFaces.Append(face);
      _LocalFaces.Append(copy);
      _FacePositions.emplace(face, _InputFaces.Size());
    }
  }

  // An edge's rows run along its own orientation, which follows its first
  // face: each copied edge that two faces share takes the copy of its
  // source's first face as its own first face.
  const QorListPtrQorNepFace* copies = _Mesh->GetFaces();
  if (!copies) return QorNepDiag::NullList;
  for (int i = 1; i <= working.Size(); ++i) {
    const QorNepFace* source = working[i];
    const QorNepFace* copy = (*copies)[i];
    if (!source || !copy) return QorNepDiag::NullFace;
    for (int k = 1; k <= source->GetNbEdges(); ++k) {
      const QorNepEdge* sourceEdge = source->GetEdge(k);
      QorNepEdge* copyEdge = copy->GetEdge(k);
      if (!sourceEdge || !copyEdge) return QorNepDiag::NullEdge;
      if (copyEdge->GetSecondFace() &&
          (sourceEdge->GetFirstFace() == source) != (copyEdge->GetFirstFace() == copy))
        _Mesh->SwapEdgeFaces(copyEdge);
    }
  }

  // Ranks address the rows: a cell's position in its list.
  const QorListPtrQorNepVertex* vertices = _Mesh->GetVertices();
  const QorListPtrQorNepEdge* edges = _Mesh->GetEdges();
  if (!vertices || !edges) return QorNepDiag::NullList;
  for (int k = 1; k <= vertices->Size(); ++k) (*vertices)[k]->SetCellRank(k, 0);
  for (int k = 1; k <= edges->Size(); ++k) (*edges)[k]->SetCellRank(k, 0);
  for (int k = 1; k <= copies->Size(); ++k) (*copies)[k]->SetCellRank(k, 0);
  return QorNepDiag::Success;
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::CheckConnexity() const {
  const QorListPtrQorNepFace* faces = _Mesh->GetFaces();
  if (!faces) return QorNepDiag::NullList;
  const int count = faces->Size();
  if (count == 0) return QorNepDiag::Success;
  std::vector<unsigned char> gathered(static_cast<std::size_t>(count), 0);
  std::vector<const QorNepFace*> stack;
  stack.reserve(static_cast<std::size_t>(count));
  auto gather = [&](const QorNepFace* iFace) {
    const int rank = iFace ? iFace->GetCellRank(0) : 0;
    if (rank < 1 || rank > count || gathered[static_cast<std::size_t>(rank - 1)]) return;
    gathered[static_cast<std::size_t>(rank - 1)] = 1;
    stack.push_back(iFace);
  };
  gather((*faces)[1]);
  int reached = 0;
  while (!stack.empty()) {
    const QorNepFace* face = stack.back();
    stack.pop_back();
    ++reached;
    for (int side = 1; side <= face->GetNbEdges(); ++side) gather(face->GetAdjacentFace(side));
  }
  return reached == count ? QorNepDiag::Success : QorNepDiag::NotConnected;
}
