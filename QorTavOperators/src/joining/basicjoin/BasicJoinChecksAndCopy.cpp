// The basic join's checks of the given boundaries, the orientation of closed
// loops, the copy of the second mesh, the orientation reversals, the size of
// the first mesh and the walk of a loop of free edges.
#include "QorTavBasicJoinMeshesOperator.h"

#include "BasicJoinInternal.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

void ReverseList(QorListPtrQorNepEdge& ioList) {
  const int n = ioList.Size();
  for (int i = 1, j = n; i < j; ++i, --j) {
    QorNepEdge* swap = ioList[i];
    ioList[i] = ioList[j];
    ioList[j] = swap;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Boundary checks

QorNepDiag QorTavBasicJoinMeshesOperator::CheckBoundaryCells(QorListPtrQorNepEdge& iList1,
                                                             QorListPtrQorNepEdge& iList2) {
  // Every edge must be a free edge of the mesh its boundary lies on, and
  // given once over both boundaries: a second listing would be merged or
  // bridged twice.
  std::unordered_set<const QorNepEdge*> seen;
  seen.reserve(static_cast<std::size_t>(iList1.Size() + iList2.Size()));
  const QorNepMesh* mesh2 = _IsJoinMode ? _Mesh2 : _Mesh1;
  for (int list = 0; list < 2; ++list) {
    const QorListPtrQorNepEdge& edges = list == 0 ? iList1 : iList2;
    const QorNepMesh* mesh = list == 0 ? _Mesh1 : mesh2;
    for (int i = 1; i <= edges.Size(); ++i) {
      const QorNepEdge* edge = edges[i];
      if (!edge) return SetDiag(QorNepDiag::NullInputEdge);
      if (!mesh || edge->GetMesh() != mesh) return SetDiag(QorNepDiag::CellOfOtherMesh);
      if (edge->GetSecondFace()) return SetDiag(QorNepDiag::EdgeNotFree);
      if (!seen.insert(edge).second) return SetDiag(QorNepDiag::SameCellTwice);
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::CheckBoundaryGeometry(QorListPtrQorNepEdge& iList1,
                                                                QorListPtrQorNepEdge& iList2) {
  // The join divides by edge lengths and compares positions: an edge whose
  // ends coincide, or a position that is not a number, has no answer.
  for (int list = 0; list < 2; ++list) {
    const QorListPtrQorNepEdge& edges = list == 0 ? iList1 : iList2;
    for (int i = 1; i <= edges.Size(); ++i) {
      const QorNepEdge* edge = edges[i];
      const QorNepVertex* start = edge->GetStartVertex();
      const QorNepVertex* end = edge->GetEndVertex();
      if (!start || !end) return SetDiag(QorNepDiag::NullVertex);
      const double* a = start->GetCoordinates();
      const double* b = end->GetCoordinates();
      if (!QorTavBasicJoin::IsFinitePoint(a) || !QorTavBasicJoin::IsFinitePoint(b))
        return SetDiag(QorNepDiag::DegenerateGeometry);
      if (!(GetSquareDistance(a, b) > 0.0)) return SetDiag(QorNepDiag::DegenerateGeometry);
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::CheckSecondMeshGeometry() {
  // Checked before the copy, so that a broken second mesh leaves the first
  // one untouched.
  if (!_Mesh2) return SetDiag(QorNepDiag::NoMesh);
  const QorListPtrQorNepVertex* vertices = _Mesh2->GetVertices();
  if (!vertices) return SetDiag(QorNepDiag::NullList);
  for (int i = 1; i <= vertices->Size(); ++i) {
    const QorNepVertex* vertex = (*vertices)[i];
    if (vertex && !QorTavBasicJoin::IsFinitePoint(vertex->GetCoordinates()))
      return SetDiag(QorNepDiag::DegenerateGeometry);
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::CheckInputCells(QorListPtrQorNepEdge& iLoop1,
                                                          QorListPtrQorNepEdge& iLoop2) {
  if (iLoop1.Size() < 1) return SetDiag(QorNepDiag::InvalidListSize);
  QorNepDiag diag = CheckBoundaryCells(iLoop1, iLoop2);
  if (diag != QorNepDiag::Success) return diag;
  diag = CheckChainedList(iLoop1);
  if (diag != QorNepDiag::Success) return SetDiag(diag);
  diag = CheckChainedList(iLoop2);
  if (diag != QorNepDiag::Success) return SetDiag(diag);
  return CheckBoundaryGeometry(iLoop1, iLoop2);
}

QorNepDiag QorTavBasicJoinMeshesOperator::CheckInputCells(QorNepVertex* iStart1, QorListPtrQorNepEdge& iChain1,
                                                          QorNepVertex* iEnd1, QorNepVertex* iStart2,
                                                          QorListPtrQorNepEdge& iChain2, QorNepVertex* iEnd2) {
  if (iChain1.Size() < 1 || iChain2.Size() < 1) return SetDiag(QorNepDiag::InvalidListSize);
  QorNepDiag diag = CheckBoundaryCells(iChain1, iChain2);
  if (diag != QorNepDiag::Success) return diag;
  diag = CheckChainedList(iStart1, iChain1, iEnd1);
  if (diag != QorNepDiag::Success) return SetDiag(diag);
  diag = CheckChainedList(iStart2, iChain2, iEnd2);
  if (diag != QorNepDiag::Success) return SetDiag(diag);
  return CheckBoundaryGeometry(iChain1, iChain2);
}

// ---------------------------------------------------------------------------
// Orientation of closed loops

QorNepDiag QorTavBasicJoinMeshesOperator::CheckClosedBoundaryLoopsOrientation(QorListPtrQorNepEdge& ioLoop1,
                                                                              QorListPtrQorNepEdge& ioLoop2) {
  if (ioLoop1.Size() < 2 || ioLoop2.Size() < 2) return QorNepDiag::InvalidListSize;
  double normals[2][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
  for (int l = 0; l < 2; ++l) {
    QorListPtrQorNepEdge& loop = l == 0 ? ioLoop1 : ioLoop2;
    const QorNepEdge* first = loop[1];
    const QorNepEdge* second = loop[2];
    if (!first || !second) return QorNepDiag::NullEdge;
    // Head to tail along the edges' own orientation.
    if (second->GetStartVertex() != first->GetEndVertex()) ReverseList(loop);

    const int n = loop.Size();
    std::vector<double> points(3 * static_cast<std::size_t>(n + 1));
    for (int i = 1; i <= n + 1; ++i) {
      const QorNepEdge* edge = loop[i <= n ? i : n];
      if (!edge) return QorNepDiag::NullObject;
      const QorNepVertex* vertex = i <= n ? edge->GetStartVertex() : edge->GetEndVertex();
      if (!vertex) return QorNepDiag::NullVertex;
      const double* p = vertex->GetCoordinates();
      for (int c = 0; c < 3; ++c) points[3 * static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(c)] = p[c];
    }
    // Sum of the corner cross products (P[u-1] - P[u]) x (P[u+1] - P[u]),
    // the points read cyclically over P0..Pn.
    auto point = [&](int iU) { return &points[3 * static_cast<std::size_t>((iU + n + 1) % (n + 1))]; };
    double* normal = normals[l];
    for (int u = 0; u <= n; ++u) {
      const double* p = point(u);
      const double* prev = point(u - 1);
      const double* next = point(u + 1);
      const double a[3] = {prev[0] - p[0], prev[1] - p[1], prev[2] - p[2]};
      const double b[3] = {next[0] - p[0], next[1] - p[1], next[2] - p[2]};
      normal[0] += a[1] * b[2] - a[2] * b[1];
      normal[1] += a[2] * b[0] - a[0] * b[2];
      normal[2] += a[0] * b[1] - a[1] * b[0];
    }
  }
  const double dot = normals[0][0] * normals[1][0] + normals[0][1] * normals[1][1] + normals[0][2] * normals[1][2];
  if (dot > 0.0) ReverseList(ioLoop2);
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Size of the first mesh

QorNepDiag QorTavBasicJoinMeshesOperator::ComputeBoundingBox() {
  if (!_Mesh1) return QorNepDiag::NoMesh;
  const QorListPtrQorNepVertex* vertices = _Mesh1->GetVertices();
  if (!vertices) return QorNepDiag::NullList;
  const double largest = std::numeric_limits<double>::max();
  double low[3] = {largest, largest, largest};
  double high[3] = {-largest, -largest, -largest};
  for (int i = 1; i <= vertices->Size(); ++i) {
    const QorNepVertex* vertex = (*vertices)[i];
    // The mesh's own list keeps a null where a vertex was removed.
    if (!vertex) continue;
    const double* p = vertex->GetCoordinates();
    if (!p) return QorNepDiag::NullObject;
    for (int c = 0; c < 3; ++c) {
      if (p[c] < low[c]) low[c] = p[c];
      if (p[c] > high[c]) high[c] = p[c];
    }
  }
  double size = high[0] - low[0];
  if (high[1] - low[1] > size) size = high[1] - low[1];
  if (high[2] - low[2] > size) size = high[2] - low[2];
  // Coincidence of vertices is judged relative to this size.
  if (!(size > 0.0) || !std::isfinite(size)) return QorNepDiag::DegenerateGeometry;
  _BoundingBoxSize = size;
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Copy of the second mesh

QorNepDiag QorTavBasicJoinMeshesOperator::RunAdvancedAddFaces(QorListPtrQorNepFace* iFaces,
                                                              QorListPtrQorNepFace* oNewFaces,
                                                              QorListPtrQorNepEdge* oOldEdges,
                                                              QorListPtrQorNepEdge* oNewEdges,
                                                              QorListPtrQorNepVertex* oOldVertices,
                                                              QorListPtrQorNepVertex* oNewVertices) {
  const int firstNewFace = oNewFaces ? oNewFaces->Size() + 1 : 1;
  const int firstOldEdge = oOldEdges ? oOldEdges->Size() + 1 : 1;
  const int firstOldVertex = oOldVertices ? oOldVertices->Size() + 1 : 1;
  QorListPtrQorNepEdge* oldEdges = oOldEdges;
  QorListPtrQorNepEdge* newEdges = oNewEdges;
  QorListPtrQorNepVertex* oldVertices = oOldVertices;
  QorListPtrQorNepVertex* newVertices = oNewVertices;
  const QorNepDiag diag = AdvancedAddFaces(iFaces, oldEdges, newEdges, oldVertices, newVertices, _Mesh1,
                                           AdvancedAddFacesMode::Extend, oNewFaces);
  // Tables the call had to create are the caller's no more than ours.
  if (oldEdges != oOldEdges) delete oldEdges;
  if (newEdges != oNewEdges) delete newEdges;
  if (oldVertices != oOldVertices) delete oldVertices;
  if (newVertices != oNewVertices) delete newVertices;
  if (diag != QorNepDiag::Success) return diag;
  if (!_TraceBack) return QorNepDiag::Success;
  if (!iFaces || !oNewFaces || !oOldEdges || !oNewEdges || !oOldVertices || !oNewVertices)
    return QorNepDiag::NullInputList;

  for (int i = 1; i <= iFaces->Size(); ++i)
    HangTraceBack((*oNewFaces)[firstNewFace + i - 1], GetTraceBack((*iFaces)[i]));
  for (int i = firstOldEdge; i <= oOldEdges->Size(); ++i) HangTraceBack((*oNewEdges)[i], GetTraceBack((*oOldEdges)[i]));
  for (int i = firstOldVertex; i <= oOldVertices->Size(); ++i)
    HangTraceBack((*oNewVertices)[i], GetTraceBack((*oOldVertices)[i]));
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::CopySecondMesh(QorListPtrQorNepFace& oNewFaces,
                                                         QorListPtrQorNepEdge& oNewEdges,
                                                         QorListPtrQorNepVertex& oOldVertices,
                                                         QorListPtrQorNepVertex& oNewVertices,
                                                         QorListPtrQorNepEdge& oBoundary2) {
  if (!_Mesh2) return QorNepDiag::NoMesh;
  QorNepDiag diag = CheckSecondMeshGeometry();
  if (diag != QorNepDiag::Success) return diag;
  const QorListPtrQorNepFace* all = _Mesh2->GetFaces();
  if (!all) return SetDiag(QorNepDiag::NullList);
  // The mesh's own list keeps a null where a face was removed: only the
  // live faces are copied.
  QorListPtrQorNepFace faces;
  faces.Reserve(all->Size());
  for (int i = 1; i <= all->Size(); ++i)
    if ((*all)[i]) faces.Append((*all)[i]);
  QorListPtrQorNepEdge oldEdges;
  diag = RunAdvancedAddFaces(&faces, &oNewFaces, &oldEdges, &oNewEdges, &oOldVertices, &oNewVertices);
  if (diag == QorNepDiag::Success) diag = QorTavBasicJoin::CopiesOf(oldEdges, oNewEdges, _Boundary2, oBoundary2);
  return diag == QorNepDiag::Success ? diag : SetDiag(diag);
}

// ---------------------------------------------------------------------------
// Orientation reversals

QorNepDiag QorTavBasicJoinMeshesOperator::ReverseOrientationInJoinMode(QorListPtrQorNepFace* iFaces,
                                                                       QorListPtrQorNepEdge* iEdges) {
  if (!_Mesh1) return QorNepDiag::NoMesh;
  return _Mesh1->ReverseOrientation(iFaces, iEdges);
}

QorNepDiag QorTavBasicJoinMeshesOperator::ReverseOrientationInMergeMode(QorNepEdge* iEdge) {
  if (!iEdge) return QorNepDiag::NullInputEdge;
  if (!_Mesh1) return QorNepDiag::NoMesh;
  // The faces reachable from the edge's face across shared edges, and their
  // edges, each once.
  QorListPtrQorNepFace faces;
  QorListPtrQorNepEdge edges;
  std::unordered_set<const QorNepFace*> knownFaces;
  std::unordered_set<const QorNepEdge*> knownEdges;
  if (QorNepFace* first = iEdge->GetFirstFace()) {
    faces.Append(first);
    knownFaces.insert(first);
  }
  for (int i = 1; i <= faces.Size(); ++i) {
    QorNepFace* face = faces[i];
    if (!face) continue;
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      QorNepEdge* edge = face->GetEdge(k);
      if (!edge) return QorNepDiag::NullEdge;
      if (knownEdges.insert(edge).second) edges.Append(edge);
      QorNepFace* other = edge->GetFirstFace() == face ? edge->GetSecondFace() : edge->GetFirstFace();
      if (other && knownFaces.insert(other).second) faces.Append(other);
    }
  }
  return _Mesh1->ReverseOrientation(&faces, &edges);
}

QorNepDiag QorTavBasicJoinMeshesOperator::CorrectOrientation(QorNepEdge* iEdge, const QorNepEdge* iPartner,
                                                             QorListPtrQorNepFace* iNewFaces,
                                                             QorListPtrQorNepEdge* iNewEdges) {
  if (_IsJoinMode) {
    if (!_Mesh1) return QorNepDiag::NoMesh;
    return _Mesh1->ReverseOrientation(iNewFaces, iNewEdges);
  }
  // Turning over the part that holds both edges would leave them facing
  // the same way, and merging them would bound the merged edge twice in one
  // direction.
  bool samePiece = false;
  const QorNepDiag diag = QorTavBasicJoin::OnSamePiece(iEdge, iPartner, samePiece);
  if (diag != QorNepDiag::Success) return diag;
  if (samePiece) return QorNepDiag::IncompatibleTopology;
  return ReverseOrientationInMergeMode(iEdge);
}

// ---------------------------------------------------------------------------
// Loop of free edges

QorNepDiag QorTavBasicJoinMeshesOperator::ComputeLoopOfFreeEdges(QorNepEdge* iEdge, QorListPtrQorNepEdge& oLoop) {
  if (!iEdge) return QorNepDiag::NullEdge;
  oLoop.RemoveAll();
  QorListPtrQorNepEdge loop;
  loop.Append(iEdge);
  QorNepVertex* first = iEdge->GetStartVertex();
  QorNepVertex* current = iEdge->GetEndVertex();
  if (!first || !current) return QorNepDiag::NullVertex;
  // Walk positions of the vertices met, so that a walk closing on a vertex
  // other than the first is recognised at once.
  std::unordered_map<const QorNepVertex*, int> positions;
  positions[first] = 1;
  QorNepEdge* edge = iEdge;
  for (;;) {
    if (current == first) {
      oLoop = loop;
      return QorNepDiag::Success;
    }
    positions.emplace(current, static_cast<int>(positions.size()) + 1);
    const QorListPtrQorNepEdge* ordered = current->GetOrderedEdges();
    if (!ordered) return QorNepDiag::NullList;
    const int n = ordered->Size();
    const int i = ordered->Locate(edge);
    if (!i) return QorNepDiag::InvalidSubdivisionData;
    // The next border edge is a neighbour of the edge in the turning order
    // round the vertex. A border edge is told by its missing second face, so
    // that an inner crease of sharpness 999 is never taken for one.
    auto isFree = [](const QorNepEdge* iCandidate) {
      return iCandidate && iCandidate->GetFirstFace() && !iCandidate->GetSecondFace();
    };
    QorNepEdge* candidate = (*ordered)[i == 1 ? n : i - 1];
    if (!isFree(candidate) || candidate == edge) candidate = (*ordered)[i == n ? 1 : i + 1];
    if (!candidate) return QorNepDiag::NullEdge;
    if (!isFree(candidate) || candidate == edge) return QorNepDiag::InvalidSubdivisionData;
    loop.Append(candidate);
    QorNepVertex* next = candidate->GetStartVertex() == current ? candidate->GetEndVertex() : candidate->GetStartVertex();
    if (!next) return QorNepDiag::NullVertex;
    edge = candidate;
    const auto known = positions.find(next);
    if (known != positions.end() && next != first) {
      // The walk has closed on a loop that does not come back to the first
      // vertex: the loop is the part of the walk from that vertex on, whose
      // first edge is the one that left it.
      const int j = known->second;
      oLoop.RemoveAll();
      for (int k = j; k <= loop.Size(); ++k) oLoop.Append(loop[k]);
      return QorNepDiag::Success;
    }
    current = next;
  }
}
