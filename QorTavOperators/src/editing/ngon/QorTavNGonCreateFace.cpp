// Faces built on a loop of edges, of vertices or of points. Every input is
// checked before the first cell is made, so that a refused loop leaves no
// stray edge or vertex behind.
#include "editing/ngon/QorTavNGonMeshEditionOperatorImpl.h"
#include "framework/QorTavLoopOrientation.h"

#include "QorListValQorMathPoint.h"
#include "QorNepBitSet.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTolerance.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using QorTavLoopOrientation::OrientAgainstFaces;
using QorTavNGonInternal::TraceDiag;

namespace {

const char kTraceCreateFace[] = "@@@@ Erreur dans QorTavMeshTopoModifOperator::CreateFace(...), Diag = ";

// True when two points of the list lie within the squared distance of each
// other. A sweep along x over the points sorted by x.
bool HasClosePoints(const QorListValQorMathPoint& iPoints, double iSquaredDistance) {
  const int n = iPoints.Size();
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return iPoints[a].X() < iPoints[b].X(); });
  const double reach = std::sqrt(iSquaredDistance);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const QorMathPoint& p = iPoints[order[i]];
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      const QorMathPoint& q = iPoints[order[j]];
      if (q.X() - p.X() > reach) break;
      const double dx = q.X() - p.X(), dy = q.Y() - p.Y(), dz = q.Z() - p.Z();
      if (dx * dx + dy * dy + dz * dz <= iSquaredDistance) return true;
    }
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Edge loop

QorNepDiag QorTavNGonMeshEditionOperatorImpl::CreateFace(QorListPtrQorNepEdge& iEdges, QorNepFace*& oFace) {
  oFace = nullptr;
  return Guarded([&]() { return DoCreateFaceFromEdges(iEdges, oFace); });
}

QorNepDiag QorTavNGonMeshEditionOperatorImpl::DoCreateFaceFromEdges(QorListPtrQorNepEdge& iEdges,
                                                                    QorNepFace*& oFace) {
  if (!_TopoModifOperator) return Keep(QorNepDiag::OperatorMissing);
  const int n = iEdges.Size();
  if (n < 3) return Keep(QorNepDiag::InvalidCount);
  auto refuse = [&](QorNepDiag iDiag) {
    TraceDiag(kTraceCreateFace, iDiag);
    return Keep(iDiag);
  };
  for (int k = 1; k <= n; ++k) {
    if (!iEdges[k]) return refuse(QorNepDiag::NullCellInList);
    if (!Owns(iEdges[k])) return refuse(QorNepDiag::CellOfOtherMesh);
  }

  // The corners, walking the chain from the vertex that the first and the
  // last edge share; a loop that is not one simple closed chain is refused.
  std::vector<QorNepEdge*> edges(iEdges.GetData(), iEdges.GetData() + n);
  std::vector<QorNepVertex*> corners;
  if (!QorTavLoopOrientation::LoopCorners(edges, corners)) return refuse(QorNepDiag::IncompatibleTopology);

  bool reverse = false;
  const QorNepDiag diag = OrientAgainstFaces(corners, edges, reverse);
  if (diag != QorNepDiag::Success) return refuse(diag);
  QorListPtrQorNepEdge loop;
  loop.Reserve(n);
  if (reverse)
    for (int k = n; k >= 1; --k) loop.Append(iEdges[k]);
  else
    loop = iEdges;

  QorNepDiag result = _TopoModifOperator->CreateFace(loop, oFace);
  if (result == QorNepDiag::Success && !oFace) result = QorNepDiag::NullFace;
  if (result != QorNepDiag::Success) {
    oFace = nullptr;
    return refuse(result);
  }
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Vertex loop

QorNepDiag QorTavNGonMeshEditionOperatorImpl::CreateFace(QorListPtrQorNepVertex& iVertices, QorNepFace*& oFace) {
  oFace = nullptr;
  return Guarded([&]() {
    QorNepDiag diag = CheckSetUp();
    if (diag != QorNepDiag::Success) return diag;
    if (iVertices.Size() < 3) return Keep(QorNepDiag::InvalidCount);
    std::vector<QorNepVertex*> vertices(iVertices.GetData(), iVertices.GetData() + iVertices.Size());
    for (QorNepVertex* vertex : vertices) {
      if (!vertex) return Keep(QorNepDiag::NullVertex);
      if (!Owns(vertex)) return Keep(QorNepDiag::CellOfOtherMesh);
    }
    return DoCreateFaceFromVertices(vertices, oFace);
  });
}

// Every entry is a live vertex of the mesh. The loop is checked whole before
// the first missing edge is made.
QorNepDiag QorTavNGonMeshEditionOperatorImpl::DoCreateFaceFromVertices(std::vector<QorNepVertex*>& ioVertices,
                                                                       QorNepFace*& oFace) {
  const std::size_t n = ioVertices.size();
  QorNepHashTable distinct(2 * static_cast<int>(n) + 1);
  for (QorNepVertex* vertex : ioVertices) {
    const int inserted = distinct.Insert(vertex);
    if (inserted < 0) return Keep(QorNepDiag::NullObject);
    if (inserted == 0) return Keep(QorNepDiag::SameCellTwice);
  }
  std::vector<QorNepEdge*> edges(n, nullptr);
  for (std::size_t i = 0; i < n; ++i) {
    QorNepVertex* a = ioVertices[i];
    QorNepVertex* b = ioVertices[(i + 1) % n];
    edges[i] = _Mesh->GetEdgeFromTags(a->GetTag(), b->GetTag());
  }
  bool reverse = false;
  const QorNepDiag diag = OrientAgainstFaces(ioVertices, edges, reverse);
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceCreateFace, diag);
    return Keep(diag);
  }

  QorListPtrQorNepEdge loop;
  loop.Reserve(static_cast<int>(n));
  for (std::size_t i = 0; i < n; ++i) {
    if (!edges[i]) {
      _TopoModifOperator->CreateEdge(ioVertices[i], ioVertices[(i + 1) % n], edges[i]);
      if (!edges[i]) return Keep(QorNepDiag::NullEdge);
    }
    loop.Append(edges[i]);
  }
  return DoCreateFaceFromEdges(loop, oFace);
}

// ---------------------------------------------------------------------------
// Points

QorNepDiag QorTavNGonMeshEditionOperatorImpl::CreateFace(QorListValQorMathPoint& iPoints, QorNepFace*& oFace) {
  oFace = nullptr;
  return Guarded([&]() { return DoCreateFaceFromPoints(iPoints, oFace); });
}

QorNepDiag QorTavNGonMeshEditionOperatorImpl::DoCreateFaceFromPoints(QorListValQorMathPoint& iPoints,
                                                                     QorNepFace*& oFace) {
  if (!_Mesh) return Keep(QorNepDiag::NoMesh);
  if (!_TopoModifOperator) return Keep(QorNepDiag::OperatorMissing);
  const int n = iPoints.Size();
  if (n < 3) return Keep(QorNepDiag::InvalidCount);
  const QorListPtrQorNepVertex* meshVertices = _Mesh->GetVertices();
  if (!meshVertices) return Keep(QorNepDiag::NullList);
  for (int i = 1; i <= n; ++i) {
    const QorMathPoint& point = iPoints[i];
    if (!std::isfinite(point.X()) || !std::isfinite(point.Y()) || !std::isfinite(point.Z()))
      return Keep(QorNepDiag::InvalidValue);
  }
  // Two points on one spot would make an edge of no length.
  const double threshold = QorGetDefaultTolerance().GetSquareDistanceThreshold();
  if (HasClosePoints(iPoints, threshold)) return Keep(QorNepDiag::DegenerateGeometry);

  // Each point takes the last untaken mesh vertex within the threshold, and
  // uses up every other one there too.
  const int nbMeshVertices = meshVertices->Size();
  QorNepBitSet taken(nbMeshVertices + 1);
  std::vector<QorNepVertex*> vertices(static_cast<std::size_t>(n), nullptr);
  for (int i = 1; i <= n; ++i) {
    const double* point = iPoints[i].GetCoord();
    for (int k = 1; k <= nbMeshVertices; ++k) {
      QorNepVertex* vertex = (*meshVertices)[k];
      if (!vertex || taken.Test(k)) continue;
      const double* xyz = vertex->GetCoordinates();
      if (!xyz) return Keep(QorNepDiag::NullObject);
      const double dx = xyz[0] - point[0], dy = xyz[1] - point[1], dz = xyz[2] - point[2];
      if (dx * dx + dy * dy + dz * dz > threshold) continue;
      if (!taken.Set(k)) return Keep(QorNepDiag::NullObject);
      vertices[static_cast<std::size_t>(i - 1)] = vertex;
    }
  }

  // The loop is checked on the vertices found (a new vertex brings no edge)
  // before the missing vertices are made.
  std::vector<QorNepEdge*> edges(static_cast<std::size_t>(n), nullptr);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    QorNepVertex* a = vertices[i];
    QorNepVertex* b = vertices[(i + 1) % vertices.size()];
    if (a && b) edges[i] = _Mesh->GetEdgeFromTags(a->GetTag(), b->GetTag());
  }
  bool reverse = false;
  const QorNepDiag diag = OrientAgainstFaces(vertices, edges, reverse);
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceCreateFace, diag);
    return Keep(diag);
  }

  for (int i = 1; i <= n; ++i) {
    QorNepVertex*& vertex = vertices[static_cast<std::size_t>(i - 1)];
    if (vertex) continue;
    const QorMathPoint& point = iPoints[i];
    _TopoModifOperator->CreateVertex(point.X(), point.Y(), point.Z(), vertex);
    if (!vertex) return Keep(QorNepDiag::NullVertex);
  }
  return DoCreateFaceFromVertices(vertices, oFace);
}
