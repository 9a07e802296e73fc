#ifndef QORTESTLOCALEDITS_H
#define QORTESTLOCALEDITS_H

// Fixtures for the suites of the local editing operators: bands of quads,
// meshes built edge by edge (where two faces must not share an edge between
// the same two vertices), lookups by position, snapshots of a mesh to tell
// that a refusal left it unchanged, and the check after an edit (the kernel's
// Verification, the mesh-editing object's CheckCurrentMesh, the Euler
// characteristic).
//
// Header only, so that it needs no build change of its own.

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTestBands.h"
#include "QorTestSnapshot.h"
#include "QorTestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qortest {

// A mesh from points, edges (pairs of 0-based point indices, created in
// order) and faces given as loops of 0-based edge indices: two edges may
// join the same two points.
inline MeshPtr BuildMeshFromEdges(const std::vector<Point>& iPoints, const std::vector<std::array<int, 2>>& iEdges,
                                  const std::vector<std::vector<int>>& iFaces) {
  MeshPtr mesh(QorNepCreateMesh());
  std::vector<QorNepVertex*> vertices;
  for (const Point& p : iPoints) vertices.push_back(mesh->CreateVertex(p.data()));
  std::vector<QorNepEdge*> edges;
  for (const auto& e : iEdges) edges.push_back(mesh->CreateEdge(vertices[e[0]], vertices[e[1]]));
  for (const auto& loop : iFaces) {
    QorListPtrQorNepEdge list;
    for (int e : loop) list.Append(edges[e]);
    if (!mesh->CreateFace(list)) return MeshPtr();
  }
  return mesh;
}

inline Point PointOf(const QorNepVertex* iVertex) {
  const double* c = iVertex->GetCoordinates();
  return {c[0], c[1], c[2]};
}

inline double Distance(const Point& iA, const Point& iB) {
  return std::sqrt((iA[0] - iB[0]) * (iA[0] - iB[0]) + (iA[1] - iB[1]) * (iA[1] - iB[1]) +
                   (iA[2] - iB[2]) * (iA[2] - iB[2]));
}

// The live vertex nearest to the point, when it lies within the tolerance.
inline QorNepVertex* VertexNear(const QorNepMesh* iMesh, const Point& iPoint, double iTolerance = 1e-9) {
  QorNepVertex* best = nullptr;
  double bestDistance = iTolerance;
  for (QorNepVertex* vertex : Vertices(iMesh)) {
    const double d = Distance(PointOf(vertex), iPoint);
    if (d <= bestDistance) {
      best = vertex;
      bestDistance = d;
    }
  }
  return best;
}

// A live edge whose ends lie within the tolerances of the two points (in
// either order), or null.
inline QorNepEdge* EdgeNear(const QorNepMesh* iMesh, const Point& iA, const Point& iB, double iToleranceA = 1e-9,
                            double iToleranceB = 1e-9) {
  for (QorNepEdge* edge : Edges(iMesh)) {
    const Point s = PointOf(edge->GetStartVertex()), e = PointOf(edge->GetEndVertex());
    if ((Distance(s, iA) <= iToleranceA && Distance(e, iB) <= iToleranceB) ||
        (Distance(e, iA) <= iToleranceA && Distance(s, iB) <= iToleranceB))
      return edge;
  }
  return nullptr;
}

// The live edges between consecutive points (null where there is none).
inline QorListPtrQorNepEdge EdgesAlong(const QorNepMesh* iMesh, const std::vector<Point>& iPoints) {
  QorListPtrQorNepEdge edges;
  for (std::size_t k = 0; k + 1 < iPoints.size(); ++k) edges.Append(EdgeNear(iMesh, iPoints[k], iPoints[k + 1]));
  return edges;
}

// Expects the numbers of live vertices, edges and faces.
inline void ExpectCounts(const QorNepMesh* iMesh, int iVertices, int iEdges, int iFaces) {
  EXPECT_EQ(iVertices, iMesh->GetNbVertices());
  EXPECT_EQ(iEdges, iMesh->GetNbEdges());
  EXPECT_EQ(iFaces, iMesh->GetNbFaces());
}

// The checks after a successful edit: the mesh-editing object's check, the
// kernel's Verification (consistent orientation included) and, when given,
// the Euler characteristic. "" when all pass.
inline std::string CheckEdited(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor, const int* iEuler = nullptr) {
  if (iEditor) {
    const QorNepDiag diag = iEditor->CheckCurrentMesh(0);
    if (diag != QorNepDiag::Success) return std::string("CheckCurrentMesh: ") + ToString(diag);
  }
  return CheckMesh(iMesh, iEuler);
}

// The live vertices' points, sorted, for comparing shapes whatever the
// order of their cells.
inline std::vector<Point> SortedPoints(const QorNepMesh* iMesh) {
  std::vector<Point> points;
  for (const QorNepVertex* v : Vertices(iMesh)) points.push_back(PointOf(v));
  std::sort(points.begin(), points.end());
  return points;
}

}  // namespace qortest

#endif
