// The basic join's local edits of the first mesh: the cut of a quad at a
// border vertex of valence two, the split of a free edge, and the repair of
// inner vertices of valence two.
#include "QorTavBasicJoinMeshesOperator.h"

#include "BasicJoinInternal.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

using QorTavBasicJoin::Out;

namespace {

const char kTriangleFace[] = "@@@@@@@ La face est de degr\xE9 3\n";
const char kRepairStart[] = "Des vertex de valence 2 interne ont \xE9t\xE9 d\xE9tect\xE9s -> Correction...\n";
const char kRepairTriTri[] = "@@@@@@@ KO: Config \xE9trange (Tri/Tri) dans DetectAndRepairInternalValenceTwoVertices\n";
const char kRepairOk[] = "OK\n";
const char kRepairKo[] = "@@@@ KO\n";

QorListPtrQorNepEdge Loop(QorNepEdge* iA, QorNepEdge* iB, QorNepEdge* iC) {
  QorListPtrQorNepEdge loop;
  loop.Append(iA);
  loop.Append(iB);
  loop.Append(iC);
  return loop;
}

}  // namespace

QorNepDiag QorTavBasicJoinMeshesOperator::CutQuadAtVertex(QorNepFace* iQuad, QorNepVertex* iVertex) {
  // The diagonal from the vertex to the opposite corner gives the vertex a
  // third edge. Both triangles keep the quad's direction: corners i, i+1,
  // i+2 and i+2, i+3, i.
  const int i = iQuad->GetVertexIndex(iVertex);
  if (i < 1) return QorNepDiag::CellNotFound;
  QorNepVertex* opposite = iQuad->GetVertex(((i + 1) % 4) + 1);
  if (!opposite) return QorNepDiag::NullVertex;
  QorNepEdge* sides[4];
  for (int k = 0; k < 4; ++k) {
    sides[k] = iQuad->GetEdge(((i - 1 + k) % 4) + 1);
    if (!sides[k]) return QorNepDiag::NullEdge;
  }
  QorNepAttributes* attribute = GetTraceBack(iQuad);
  QorNepFace* doomed = iQuad;
  const QorNepDiag removed = _Mesh1->RemoveFace(doomed);
  if (removed != QorNepDiag::Success) return removed;
  QorNepEdge* diagonal = _Mesh1->CreateEdge(iVertex, opposite);
  if (!diagonal) return QorNepDiag::NullEdge;
  QorListPtrQorNepEdge first = Loop(sides[0], sides[1], diagonal);
  QorListPtrQorNepEdge second = Loop(sides[2], sides[3], diagonal);
  QorNepFace* face1 = _Mesh1->CreateFace(first);
  if (!face1) return QorNepDiag::NullFace;
  QorNepFace* face2 = _Mesh1->CreateFace(second);
  if (!face2) return QorNepDiag::NullFace;
  HangTraceBack(face1, attribute);
  HangTraceBack(face2, attribute);
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::CheckInternalValenceTwoVertex(QorNepVertex* iVertex) {
  if (!iVertex) return QorNepDiag::NullInputVertex;
  if (!_Mesh1) return QorNepDiag::NoMesh;
  if (iVertex->GetNbEdges() >= 3) return QorNepDiag::Success;
  const QorListPtrQorNepEdge* edges = iVertex->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  const QorNepEdge* edge = (*edges)[1];
  if (!edge) return QorNepDiag::NullEdge;
  QorNepFace* face = edge->GetFirstFace();
  if (!face) return QorNepDiag::NullFace;
  if (face->GetNbEdges() == 3) {
    Out() << kTriangleFace;
    return QorNepDiag::Success;
  }
  // Only a quad can be cut into two triangles at the vertex; a larger face
  // is refused before anything is removed.
  if (face->GetNbEdges() != 4) return QorNepDiag::FaceNotQuad;
  return CutQuadAtVertex(face, iVertex);
}

QorNepDiag QorTavBasicJoinMeshesOperator::SplitEdge(QorNepEdge* iEdge, QorNepEdge*& oFirstHalf,
                                                    QorNepVertex*& oNewVertex, QorNepEdge*& oSecondHalf) {
  oFirstHalf = nullptr;
  oSecondHalf = nullptr;
  oNewVertex = nullptr;
  if (!iEdge) return QorNepDiag::NullInputEdge;
  if (iEdge->GetSecondFace()) return QorNepDiag::IncompatibleTopology;
  if (!_Mesh1) return QorNepDiag::NoMesh;
  QorNepFace* face = iEdge->GetFirstFace();
  if (!face) return QorNepDiag::NullFace;
  // Refused before anything is made: only a triangle or a quad is cut.
  const int nbSides = face->GetNbEdges();
  if (nbSides != 3 && nbSides != 4) return QorNepDiag::Failed;
  const int side = iEdge->GetIndexInFace(face);
  if (side < 1) return QorNepDiag::CellNotFound;

  // The face runs the edge in its own orientation (it is the edge's first
  // face): corners start, end, then the others in the face's order.
  QorNepVertex* start = iEdge->GetStartVertex();
  QorNepVertex* end = iEdge->GetEndVertex();
  if (!start || !end) return QorNepDiag::NullVertex;
  QorNepEdge* others[3] = {nullptr, nullptr, nullptr};  // sides after the edge, in face order
  QorNepVertex* corners[2] = {nullptr, nullptr};        // corners after the end, in face order
  for (int k = 1; k < nbSides; ++k) {
    others[k - 1] = face->GetEdge(((side - 1 + k) % nbSides) + 1);
    if (!others[k - 1]) return QorNepDiag::NullEdge;
  }
  for (int k = 0; k < nbSides - 2; ++k) {
    corners[k] = face->GetVertex(((side + 1 + k) % nbSides) + 1);
    if (!corners[k]) return QorNepDiag::NullVertex;
  }

  const double* a = start->GetCoordinates();
  const double* b = end->GetCoordinates();
  const double middle[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
  QorNepVertex* vertex = _Mesh1->CreateVertex(middle);
  if (!vertex) return QorNepDiag::NullVertex;
  QorNepEdge* firstHalf = _Mesh1->CreateEdge(start, vertex);
  QorNepEdge* secondHalf = firstHalf ? _Mesh1->CreateEdge(vertex, end) : nullptr;
  if (!firstHalf || !secondHalf) return QorNepDiag::NullEdge;
  QorNepEdge* spokes[2] = {nullptr, nullptr};  // from the new vertex to the corners
  for (int k = 0; k < nbSides - 2; ++k) {
    spokes[k] = _Mesh1->CreateEdge(vertex, corners[k]);
    if (!spokes[k]) return QorNepDiag::NullEdge;
  }

  QorNepAttributes* faceAttribute = GetTraceBack(face);
  QorNepAttributes* edgeAttribute = GetTraceBack(iEdge);
  QorNepFace* doomedFace = face;
  QorNepDiag diag = _Mesh1->RemoveFace(doomedFace);
  if (diag != QorNepDiag::Success) return diag;
  QorNepEdge* doomedEdge = iEdge;
  diag = _Mesh1->RemoveEdge(doomedEdge);
  if (diag != QorNepDiag::Success) return diag;

  // Each new triangle runs round in the old face's direction.
  QorListPtrQorNepEdge loops[3];
  int nbLoops = 0;
  if (nbSides == 3) {
    loops[nbLoops++] = Loop(firstHalf, spokes[0], others[1]);
    loops[nbLoops++] = Loop(secondHalf, others[0], spokes[0]);
  } else {
    loops[nbLoops++] = Loop(firstHalf, spokes[1], others[2]);
    loops[nbLoops++] = Loop(secondHalf, others[0], spokes[0]);
    loops[nbLoops++] = Loop(spokes[0], others[1], spokes[1]);
  }
  for (int k = 0; k < nbLoops; ++k) {
    QorNepFace* created = _Mesh1->CreateFace(loops[k]);
    if (!created) return QorNepDiag::NullEdge;
    if (faceAttribute) HangTraceBack(created, faceAttribute);
  }
  HangTraceBack(firstHalf, edgeAttribute);
  HangTraceBack(secondHalf, edgeAttribute);
  oFirstHalf = firstHalf;
  oNewVertex = vertex;
  oSecondHalf = secondHalf;
  _Mesh1->Update();
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::DetectAndRepairInternalValenceTwoVertices() {
  if (!_Mesh1) return QorNepDiag::NoMesh;
  Out() << kRepairStart;
  const QorListPtrQorNepVertex* vertices = _Mesh1->GetVertices();
  if (!vertices) return QorNepDiag::NullList;
  // The cuts add edges and faces, never vertices: the list walked stays the
  // same length.
  const int nbVertices = vertices->Size();
  for (int i = 1; i <= nbVertices; ++i) {
    QorNepVertex* vertex = (*vertices)[i];
    if (!vertex || vertex->GetNbEdges() >= 3 || vertex->GetNbEdges() < 1) continue;
    const QorNepEdge* edge = (*vertex->GetEdges())[1];
    if (!edge) return QorNepDiag::NullEdge;
    if (!edge->GetSecondFace()) continue;
    QorNepFace* faces[2] = {edge->GetFirstFace(), edge->GetSecondFace()};
    if (!faces[0] || !faces[1]) return QorNepDiag::NullFace;
    const bool quads[2] = {faces[0]->IsQuad() != 0, faces[1]->IsQuad() != 0};
    if (!quads[0] && !quads[1]) {
      Out() << kRepairTriTri;
      return QorNepDiag::UnexpectedConfiguration;
    }
    for (int k = 0; k < 2; ++k) {
      if (!quads[k]) continue;
      const QorNepDiag diag = CutQuadAtVertex(faces[k], vertex);
      if (diag != QorNepDiag::Success) return diag;
    }
  }
  QorNepDiag diag = _Mesh1->Update();
  if (diag == QorNepDiag::Success) diag = _Mesh1->Verification();
  Out() << (diag == QorNepDiag::Success ? kRepairOk : kRepairKo);
  return diag;
}
