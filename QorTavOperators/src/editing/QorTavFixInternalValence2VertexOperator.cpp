#include "QorTavFixInternalValence2VertexOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorRawCollQorULONG32.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekOutput.h"
#include "editing/QorTavEditingSupport.h"
#include "framework/QorTavOperatorFactory.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Faces of this many sides or more are left alone.
const int kLargestFaceSides = 4;

class QorTavFixInternalValence2VertexOperatorImpl : public QorTavFixInternalValence2VertexOperator {
public:
  QorTavFixInternalValence2VertexOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavFixInternalValence2VertexOperator(iMesh, iTopoModifOperator), _WholeMesh(true) {}

protected:
  QorNepDiag RunOperator() override;

private:
  // The tags of the vertices to fix, in the order of the mesh's vertex list:
  // the whole list at the first pass, then only the vertices a fix touched.
  QorNepDiag DetectValence2Vertices(QorRawCollQorULONG32& oTags);
  // Fixes the vertex when it still is an internal valence-two vertex between
  // small faces; clears the pointer when it is removed.
  QorNepDiag FixValence2Vertex(QorNepVertex*& ioVertex, unsigned char& oFixed);

  void RemoveCells(QorNepVertex*& ioVertex, QorNepEdge* iFirst, QorNepEdge* iSecond, QorNepFace* iFace1,
                   QorNepFace* iFace2);
  QorNepDiag CloseWithFace(QorListPtrQorNepEdge& iLoop);
  void NoteCandidates(const QorNepFace* iFace, const QorNepVertex* iVertex);

  bool _WholeMesh;
  // The corners of the faces a fix removed: the only vertices whose edges or
  // faces changed, hence the only places where a new case can appear.
  std::vector<QorNepVertex*> _Candidates;
};

// 0 when the vertex is an internal valence-two vertex between two faces of
// at most four sides (oIsCase then true); the detection's failures otherwise.
QorNepDiag IsCase(const QorNepVertex* iVertex, bool& oIsCase) {
  oIsCase = false;
  const QorListPtrQorNepEdge* edges = iVertex->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  if (edges->Size() != 2) return QorNepDiag::Success;
  const QorNepEdge* e1 = (*edges)[1];
  const QorNepEdge* e2 = (*edges)[2];
  if (!e1 || !e2) return QorNepDiag::NullEdge;
  if (!e1->GetSecondFace() || !e2->GetSecondFace()) return QorNepDiag::Success;
  const QorNepFace* first = e1->GetFirstFace();
  if (!first) return QorNepDiag::InternalValenceTwo;
  oIsCase = first->GetNbEdges() <= kLargestFaceSides && e1->GetSecondFace()->GetNbEdges() <= kLargestFaceSides;
  return QorNepDiag::Success;
}

// The sides of the face that do not touch the corner, in face order: one
// for a triangle, two for a quadrangle.
void FarEdges(const QorNepFace* iFace, int iCorner, QorNepEdge*& oFirst, QorNepEdge*& oSecond) {
  const int n = iFace->GetNbEdges();
  oFirst = iFace->GetEdge(iCorner % n + 1);
  oSecond = n == 4 ? iFace->GetEdge((iCorner + 1) % n + 1) : nullptr;
}

bool HasFaceBeyond(const QorNepEdge* iEdge, const QorNepFace* iFace1, const QorNepFace* iFace2) {
  for (const QorNepFace* face : {iEdge->GetFirstFace(), iEdge->GetSecondFace()})
    if (face && face != iFace1 && face != iFace2) return true;
  return false;
}

// Two quadrangles (v, p, q, r) and (v, r, s, p) whose four far sides a1 =
// pq, b1 = qr, a2 = rs, b2 = sp are inner: merging p and r makes a1 and b1
// two edges between p and q, a2 and b2 two edges between p and s, and
// merging each pair closes the gap. The merge must join nothing else: no
// edge between p and r, no face left holding both, and no other common
// neighbour, whose two edges would become a doubled edge. 0 when it can be
// done, 18 otherwise (29 when p or r has coordinates that are not finite).
QorNepDiag CanWeld(const QorNepVertex* iP, const QorNepVertex* iR, const QorNepEdge* iFirst, const QorNepEdge* iSecond,
                   const QorNepFace* iFace1, const QorNepFace* iFace2, const QorNepEdge* iA1, const QorNepEdge* iB1,
                   const QorNepEdge* iA2, const QorNepEdge* iB2) {
  if (!iP || !iR) return QorNepDiag::NullVertex;
  if (iP == iR) return QorNepDiag::IncompatibleTopology;
  // The merged vertex goes to their midpoint, which must be a point.
  if (!QorTavInternal::HasFiniteCoordinates(iP) || !QorTavInternal::HasFiniteCoordinates(iR))
    return QorNepDiag::DegenerateGeometry;
  const QorListPtrQorNepEdge* pEdges = iP->GetEdges();
  const QorListPtrQorNepEdge* rEdges = iR->GetEdges();
  if (!pEdges || !rEdges) return QorNepDiag::NullList;
  std::unordered_set<const QorNepVertex*> neighbours;
  for (int i = 1; i <= pEdges->Size(); ++i) {
    const QorNepEdge* edge = (*pEdges)[i];
    if (edge && edge != iFirst && edge != iA1 && edge != iB2) neighbours.insert(edge->GetOtherVertex(iP));
  }
  for (int i = 1; i <= rEdges->Size(); ++i) {
    const QorNepEdge* edge = (*rEdges)[i];
    if (!edge || edge == iSecond) continue;
    const QorNepVertex* other = edge->GetOtherVertex(iR);
    if (other == iP) return QorNepDiag::IncompatibleTopology;
    if (edge != iB1 && edge != iA2 && neighbours.count(other)) return QorNepDiag::IncompatibleTopology;
    for (const QorNepFace* face : {edge->GetFirstFace(), edge->GetSecondFace()})
      if (face && face != iFace1 && face != iFace2 && face->GetVertexIndex(iP)) return QorNepDiag::IncompatibleTopology;
  }
  return QorNepDiag::Success;
}

}  // namespace

QorNepDiag QorTavFixInternalValence2VertexOperatorImpl::DetectValence2Vertices(QorRawCollQorULONG32& oTags) {
  oTags.RemoveAll();
  if (!_CurrentMesh) return QorNepDiag::NoMesh;
  std::vector<QorNepVertex*> scanned;
  if (_WholeMesh) {
    const QorListPtrQorNepVertex* vertices = _CurrentMesh->GetVertices();
    if (!vertices) return QorNepDiag::NullList;
    scanned.assign(vertices->GetData(), vertices->GetData() + vertices->Size());
  } else {
    // Candidates still alive, each once, in the mesh's list order.
    std::vector<std::pair<int, QorNepVertex*>> ranked;
    ranked.reserve(_Candidates.size());
    for (QorNepVertex* vertex : _Candidates)
      if (const int position = _CurrentMesh->GetPosition(vertex)) ranked.emplace_back(position, vertex);
    std::sort(ranked.begin(), ranked.end());
    ranked.erase(std::unique(ranked.begin(), ranked.end()), ranked.end());
    for (const auto& entry : ranked) scanned.push_back(entry.second);
  }
  for (const QorNepVertex* vertex : scanned) {
    if (!vertex) continue;
    bool isCase = false;
    const QorNepDiag diag = IsCase(vertex, isCase);
    if (diag != QorNepDiag::Success) return diag;
    if (isCase && !oTags.Append(vertex->GetTag())) return QorNepDiag::NullObject;
  }
  return QorNepDiag::Success;
}

void QorTavFixInternalValence2VertexOperatorImpl::NoteCandidates(const QorNepFace* iFace, const QorNepVertex* iVertex) {
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    QorNepVertex* corner = iFace->GetVertex(k);
    if (corner && corner != iVertex) _Candidates.push_back(corner);
  }
}

void QorTavFixInternalValence2VertexOperatorImpl::RemoveCells(QorNepVertex*& ioVertex, QorNepEdge* iFirst,
                                                              QorNepEdge* iSecond, QorNepFace* iFace1,
                                                              QorNepFace* iFace2) {
  NoteCandidates(iFace1, ioVertex);
  NoteCandidates(iFace2, ioVertex);
  _TopoModifOperator->RemoveFace(iFace1);
  _TopoModifOperator->RemoveFace(iFace2);
  _TopoModifOperator->RemoveEdge(iFirst, nullptr);
  _TopoModifOperator->RemoveEdge(iSecond, nullptr);
  _TopoModifOperator->RemoveVertex(ioVertex, nullptr);
  ioVertex = nullptr;
}

QorNepDiag QorTavFixInternalValence2VertexOperatorImpl::CloseWithFace(QorListPtrQorNepEdge& iLoop) {
  QorNepFace* face = nullptr;
  QorNepDiag diag = _TopoModifOperator->CreateFace(iLoop, face);
  if (diag == QorNepDiag::Success && !face) diag = QorNepDiag::NoFaceCreated;
  if (diag != QorNepDiag::Success)
    QorWekOutput::GetOut() << "@@@@ Erreur : impossible de cr\xE9"
                              "er une face, Diag = "
                           << ToString(diag) << "\n";
  return diag;
}

QorNepDiag QorTavFixInternalValence2VertexOperatorImpl::FixValence2Vertex(QorNepVertex*& ioVertex,
                                                                          unsigned char& oFixed) {
  oFixed = 0;
  QorNepVertex* vertex = ioVertex;
  if (!vertex) return QorNepDiag::NullVertex;
  if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;
  const QorListPtrQorNepEdge* edges = vertex->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  if (edges->Size() != 2) return QorNepDiag::Success;
  // An earlier fix of the pass may have changed this vertex's surroundings.
  bool isCase = false;
  QorNepDiag diag = IsCase(vertex, isCase);
  if (diag != QorNepDiag::Success || !isCase) return diag;

  QorNepEdge* first = (*edges)[1];
  QorNepEdge* second = (*edges)[2];
  QorNepFace* face1 = first->GetFirstFace();
  QorNepFace* face2 = first->GetSecondFace();
  if (!face1 || !face2) return QorNepDiag::NullFace;
  const bool quad1 = face1->IsQuad() != 0;
  const bool quad2 = face2->IsQuad() != 0;
  QorNepEdge *a1 = nullptr, *b1 = nullptr, *a2 = nullptr, *b2 = nullptr;
  FarEdges(face1, face1->GetVertexIndex(vertex), a1, b1);
  FarEdges(face2, face2->GetVertexIndex(vertex), a2, b2);
  QorListPtrQorNepEdge loop;

  if (!quad1 && !quad2) {
    if (!a1 || !a2) return QorNepDiag::NullEdge;
    // Each far side must keep a face once the triangles go, and the two must
    // differ, or there is nothing to weld them into.
    if (a1 == a2 || !HasFaceBeyond(a1, face1, face2) || !HasFaceBeyond(a2, face1, face2))
      return QorNepDiag::IncompatibleTopology;
    oFixed = 1;
    RemoveCells(ioVertex, first, second, face1, face2);
    diag = _TopoModifOperator->MergeEdges(a1, a2, 0.5);
    if (diag != QorNepDiag::Success) QorTavInternal::TraceFailure("QorTavMeshTopoModifOperator::MergeEdges", diag, 230);
    return diag;
  }

  if (quad1 != quad2) {
    QorNepEdge* c = quad1 ? a2 : a1;
    QorNepEdge* a = quad1 ? a1 : a2;
    QorNepEdge* b = quad1 ? b1 : b2;
    if (!a || !b || !c) return QorNepDiag::NullEdge;
    // The new triangle uses each far side once.
    if (c == a || c == b || a == b) return QorNepDiag::IncompatibleTopology;
    oFixed = 1;
    RemoveCells(ioVertex, first, second, face1, face2);
    loop.Append(c);
    loop.Append(a);
    loop.Append(b);
    return CloseWithFace(loop);
  }

  if (!a1 || !b1 || !a2 || !b2) return QorNepDiag::NullEdge;
  // Far sides shared by the two quadrangles (a closed pair) leave nothing
  // to close the gap with.
  const QorNepEdge* far[4] = {a1, b1, a2, b2};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (far[i] == far[j]) return QorNepDiag::IncompatibleTopology;
  if (!a1->GetSecondFace() || !b1->GetSecondFace() || !a2->GetSecondFace() || !b2->GetSecondFace()) {
    // The new quadrangle runs p, q, r, s: its corners must differ.
    const QorNepVertex* q = face1->GetVertex((face1->GetVertexIndex(vertex) + 1) % 4 + 1);
    const QorNepVertex* s = face2->GetVertex((face2->GetVertexIndex(vertex) + 1) % 4 + 1);
    if (q == s) return QorNepDiag::IncompatibleTopology;
    oFixed = 1;
    RemoveCells(ioVertex, first, second, face1, face2);
    loop.Append(a1);
    loop.Append(b1);
    loop.Append(a2);
    loop.Append(b2);
    return CloseWithFace(loop);
  }
  QorNepVertex* p = first->GetOtherVertex(vertex);
  QorNepVertex* r = second->GetOtherVertex(vertex);
  diag = CanWeld(p, r, first, second, face1, face2, a1, b1, a2, b2);
  if (diag != QorNepDiag::Success) return diag;
  oFixed = 1;
  RemoveCells(ioVertex, first, second, face1, face2);
  diag = _TopoModifOperator->MergeVertices(p, r, 0.5);
  if (diag == QorNepDiag::Success) diag = _TopoModifOperator->MergeEdges(a1, b1, 0.5);
  if (diag == QorNepDiag::Success) diag = _TopoModifOperator->MergeEdges(a2, b2, 0.5);
  if (diag != QorNepDiag::Success)
    QorTavInternal::TraceFailure(
        "QorTavMeshTopoModifOperator::MergeVertices ou QorTavMeshTopoModifOperator::MergeEdges", diag, 196);
  return diag;
}

QorNepDiag QorTavFixInternalValence2VertexOperatorImpl::RunOperator() {
  if (!_CurrentMesh) return QorNepDiag::NoMesh;
  if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;
  QorNepDiag diag = QorTavInternal::CheckEditorMesh(_TopoModifOperator, _CurrentMesh);
  if (diag != QorNepDiag::Success) return diag;

  unsigned int fixedCount = 0;
  _WholeMesh = true;
  _Candidates.clear();
  QorRawCollQorULONG32 tags;
  for (bool fixedInPass = true; fixedInPass;) {
    fixedInPass = false;
    diag = DetectValence2Vertices(tags);
    if (diag != QorNepDiag::Success) {
      QorTavInternal::TraceFailure("QorTavFixInternalValence2VertexOperator::DetectValence2Vertices", diag, 70);
      return diag;
    }
    _WholeMesh = false;
    _Candidates.clear();
    for (int i = tags.Size(); i >= 1; --i) {
      QorNepVertex* vertex = _CurrentMesh->GetVertexFromTag(tags[i]);
      if (!vertex) continue;
      unsigned char fixed = 0;
      diag = FixValence2Vertex(vertex, fixed);
      if (diag != QorNepDiag::Success) {
        QorTavInternal::TraceFailure("QorTavFixInternalValence2VertexOperator::FixValence2Vertex", diag, 81);
        return diag;
      }
      if (fixed) {
        ++fixedCount;
        fixedInPass = true;
      }
    }
  }
  QorWekOutput::GetOut() << "Nombre de vertex de valence 2 internes qui ont \xE9t\xE9 corrig\xE9s : " << fixedCount
                         << "\n";
  diag = UpdateCurrentMesh();
  if (diag != QorNepDiag::Success) {
    QorTavInternal::TraceFailure("QorTavMeshTopoModifOperator::UpdateCurrentMesh", diag, 95);
    return diag;
  }
  return QorNepDiag::Success;
}

QorTavFixInternalValence2VertexOperator::QorTavFixInternalValence2VertexOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}

QorTavFixInternalValence2VertexOperator::QorTavFixInternalValence2VertexOperator(
    const QorTavFixInternalValence2VertexOperator& iOther) = default;

QorTavFixInternalValence2VertexOperator& QorTavFixInternalValence2VertexOperator::operator=(
    const QorTavFixInternalValence2VertexOperator& iOther) = default;

QorTavFixInternalValence2VertexOperator::~QorTavFixInternalValence2VertexOperator() = default;

QorTavFixInternalValence2VertexOperator* QorTavCreateFixInternalValence2Operator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavFixInternalValence2VertexOperatorImpl>(iMesh, iTopoModifOperator);
}
