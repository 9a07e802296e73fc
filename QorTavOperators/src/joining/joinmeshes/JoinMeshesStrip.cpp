// The join-meshes operator's strip of quads between two facing boundaries,
// and the even re-spacing of the old boundaries' vertices.
#include "joining/joinmeshes/QorTavJoinMeshesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepVertex.h"
#include "joining/basicjoin/BasicJoinInternal.h"

#include <cstddef>
#include <vector>

// A[i] faces B[i]; the rungs join the corresponding ends, rung i before
// pair i and rung i + 1 after it. Face i is made on B[i], rung i + 1, A[i],
// rung i, turned when needed so that it runs the boundary edges the other
// way round from the faces beside them (the kernel starts a face at the
// vertex its first and last entries share and keeps the entry order).
QorNepDiag QorTavJoinMeshesOperatorImpl::RunBuildFacesBetweenBoundaries(const QorTavJoinMeshesParameter& iParameter,
                                                                        const QorListPtrQorNepEdge& iA,
                                                                        const QorListPtrQorNepEdge& iB,
                                                                        bool iClosed) {
  const int n = iA.Size();
  if (n < 1 || iB.Size() < n) return QorNepDiag::InvalidCount;
  bool forward = true;
  if (n >= 2) {
    if (!iA[1] || !iA[2]) return QorNepDiag::NullEdge;
    forward = iA[1]->GetEndVertex() == iA[2]->GetStartVertex();
  }
  std::vector<QorNepVertex*> va, vb;
  va.reserve(static_cast<std::size_t>(n) + 1);
  vb.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    if (!iA[i] || !iB[i]) return QorNepDiag::NullEdge;
    va.push_back(forward ? iA[i]->GetStartVertex() : iA[i]->GetEndVertex());
    vb.push_back(forward ? iB[i]->GetEndVertex() : iB[i]->GetStartVertex());
  }
  if (!iClosed) {
    va.push_back(forward ? iA[n]->GetEndVertex() : iA[n]->GetStartVertex());
    vb.push_back(forward ? iB[n]->GetStartVertex() : iB[n]->GetEndVertex());
  }
  const std::size_t m = va.size();
  // Rung k (0-based) of pair i runs from k = i - 1 to k = i, cyclically.
  const auto next = [m](std::size_t k) { return (k + 1) % m; };

  QorListPtrQorNepEdge loop;
  if (!iParameter._InsertVerticesMode) {
    std::vector<QorNepEdge*> rungs(m, nullptr);
    for (std::size_t k = 0; k < m; ++k) CreateEdge(va[k], vb[k], rungs[k]);
    for (int i = 1; i <= n; ++i) {
      const std::size_t k = static_cast<std::size_t>(i - 1);
      loop.RemoveAll();
      loop.Append(iB[i]);
      loop.Append(rungs[next(k)]);
      loop.Append(iA[i]);
      loop.Append(rungs[k]);
      QorTavBasicJoin::OrientLoopLikeNeighbours(loop);
      QorNepFace* face = nullptr;
      CreateFace(loop, face);
      if (!face) return SetDiag(QorNepDiag::NullFace);
      WeighJunction(iParameter, iB[i]);
      WeighJunction(iParameter, iA[i]);
    }
    return QorNepDiag::Success;
  }

  // A middle vertex on every rung and two rows of quads.
  std::vector<QorNepVertex*> middle(m, nullptr);
  std::vector<QorNepEdge*> outer(m, nullptr), inner(m, nullptr), along(m, nullptr);
  for (std::size_t k = 0; k < m; ++k) {
    if (!va[k] || !vb[k] || !va[k]->GetCoordinates() || !vb[k]->GetCoordinates()) return QorNepDiag::NullVertex;
    const double* a = va[k]->GetCoordinates();
    const double* b = vb[k]->GetCoordinates();
    const double mid[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
    CreateVertex(mid, middle[k]);
    if (!middle[k]) return SetDiag(QorNepDiag::NullVertex);
    CreateEdge(vb[k], middle[k], outer[k]);
    CreateEdge(middle[k], va[k], inner[k]);
  }
  const std::size_t nbAlong = iClosed ? m : m - 1;
  for (std::size_t k = 0; k < nbAlong; ++k) CreateEdge(middle[k], middle[next(k)], along[k]);
  for (int i = 1; i <= n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    QorNepFace* face = nullptr;
    loop.RemoveAll();
    loop.Append(iB[i]);
    loop.Append(outer[next(k)]);
    loop.Append(along[k]);
    loop.Append(outer[k]);
    QorTavBasicJoin::OrientLoopLikeNeighbours(loop);
    CreateFace(loop, face);
    if (!face) return SetDiag(QorNepDiag::NullFace);
    face = nullptr;
    loop.RemoveAll();
    loop.Append(along[k]);
    loop.Append(inner[next(k)]);
    loop.Append(iA[i]);
    loop.Append(inner[k]);
    QorTavBasicJoin::OrientLoopLikeNeighbours(loop);
    CreateFace(loop, face);
    if (!face) return SetDiag(QorNepDiag::NullFace);
    WeighJunction(iParameter, iB[i]);
    WeighJunction(iParameter, iA[i]);
  }
  return QorNepDiag::Success;
}

// The points of a boundary list in walking order: each edge's leading end,
// then the last edge's other end.
namespace {

QorNepDiag BoundaryPoints(const QorListPtrQorNepEdge& iEdges, bool iForward, std::vector<QorNepVertex*>& oVertices) {
  oVertices.clear();
  const int n = iEdges.Size();
  for (int i = 1; i <= n; ++i) {
    const QorNepEdge* edge = iEdges[i];
    if (!edge) return QorNepDiag::NullEdge;
    oVertices.push_back(iForward ? edge->GetStartVertex() : edge->GetEndVertex());
  }
  if (n > 0) oVertices.push_back(iForward ? iEdges[n]->GetEndVertex() : iEdges[n]->GetStartVertex());
  return QorNepDiag::Success;
}

// Whether a list is walked along its edges' own orientation: for a list of
// two edges or more, when the first edge's end leads into the second.
bool WalksForward(const QorListPtrQorNepEdge& iEdges, const QorNepVertex* iFirstVertex) {
  if (iEdges.Size() >= 2 && iEdges[1] && iEdges[2]) {
    const QorNepVertex* end = iEdges[1]->GetEndVertex();
    return end == iEdges[2]->GetStartVertex() || end == iEdges[2]->GetEndVertex();
  }
  return iEdges.Size() >= 1 && iEdges[1] && iEdges[1]->GetStartVertex() == iFirstVertex;
}

}  // namespace

// The inner vertices of each old boundary move to even arc-length steps
// along it; the two ends stay.
QorNepDiag QorTavJoinMeshesOperatorImpl::SampleOldBorderVertices(const QorTavJoinMeshesParameter& iParameter) {
  const bool closed = iParameter._IsClosedBorderLoop != 0;
  bool forward1 = true;
  if (!closed && _Boundary1.Size() >= 1 && _Boundary1[1])
    forward1 = _Boundary1[1]->GetStartVertex() == _ChainExtremities[0];
  const bool forward2 = WalksForward(_Boundary2, _ChainExtremities[3]);
  std::vector<QorNepVertex*> lists[2];
  QorNepDiag diag = BoundaryPoints(_Boundary1, closed ? WalksForward(_Boundary1, nullptr) : forward1, lists[0]);
  if (diag == QorNepDiag::Success) diag = BoundaryPoints(_Boundary2, forward2, lists[1]);
  if (diag != QorNepDiag::Success) return diag;
  if (lists[0].empty() || lists[1].empty() || lists[0].size() != lists[1].size()) return QorNepDiag::InvalidCount;

  for (const std::vector<QorNepVertex*>& vertices : lists) {
    const int p = static_cast<int>(vertices.size());
    std::vector<double> points(static_cast<std::size_t>(3 * p)), lengths(static_cast<std::size_t>(p)),
        placed(static_cast<std::size_t>(3 * p));
    for (int k = 0; k < p; ++k) {
      const QorNepVertex* v = vertices[static_cast<std::size_t>(k)];
      if (!v || !v->GetCoordinates()) return QorNepDiag::NullVertex;
      for (int c = 0; c < 3; ++c) points[static_cast<std::size_t>(3 * k + c)] = v->GetCoordinates()[c];
    }
    const double total = QorTavBasicJoin::PolylineLength(points.data(), p);
    const double step = p > 1 ? total / (p - 1) : 0.0;
    for (int k = 0; k < p; ++k) lengths[static_cast<std::size_t>(k)] = k * step;
    QorTavBasicJoin::PointsAtArcLengths(points.data(), p, lengths.data(), p, placed.data());
    for (int k = 1; k + 1 < p; ++k) vertices[static_cast<std::size_t>(k)]->SetCoordinates(&placed[static_cast<std::size_t>(3 * k)]);
  }
  return QorNepDiag::Success;
}
