#ifndef QORTESTPOLYGONS_H
#define QORTESTPOLYGONS_H

// Meshes of faces with any number of sides, built through the kernel: one
// regular polygon, two polygons sharing a side, closed prisms over a polygon
// and the tetrahedron; and the helpers that compare corner orders and take
// a mesh's snapshot before an edit that must change nothing.
//
// Header only, so that it needs no build change of its own.

#include "QorTestMeshes.h"
#include "QorTestSnapshot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace qortest {

// Corner i of the regular k-gon of circumradius 1 in z = 0, counter-clockwise.
inline Point PolygonCorner(int iK, int iI) {
  const double a = 2.0 * std::acos(-1.0) * iI / iK;
  return {std::cos(a), std::sin(a), 0.0};
}

// One regular k-gon, turning counter-clockwise seen from +z. Vertex i is
// corner i.
inline MeshPtr MakePolygon(int iK) {
  std::vector<Point> points;
  std::vector<int> corners;
  for (int i = 0; i < iK; ++i) {
    points.push_back(PolygonCorner(iK, i));
    corners.push_back(i);
  }
  return BuildMesh(points, {corners});
}

// Two regular k-gons in z = 0 sharing the side from corner 0 to corner 1:
// the first is MakePolygon's, the second its mirror image across that side.
// Vertices 0 .. k-1 are the first polygon's corners, then the mirror images
// of corners 2 .. k-1. Both turn counter-clockwise seen from +z.
inline MeshPtr MakePolygonPair(int iK) {
  std::vector<Point> points;
  for (int i = 0; i < iK; ++i) points.push_back(PolygonCorner(iK, i));
  const Point a = points[0], b = points[1];
  const double ux = b[0] - a[0], uy = b[1] - a[1];
  const double len2 = ux * ux + uy * uy;
  for (int i = 2; i < iK; ++i) {
    const Point p = points[static_cast<std::size_t>(i)];
    const double t = ((p[0] - a[0]) * ux + (p[1] - a[1]) * uy) / len2;
    const double fx = a[0] + t * ux, fy = a[1] + t * uy;
    points.push_back({2 * fx - p[0], 2 * fy - p[1], 0.0});
  }
  std::vector<int> first, second = {1, 0};
  for (int i = 0; i < iK; ++i) first.push_back(i);
  // Mirror of corner i is vertex k + i - 2; the mirror polygon runs the
  // shared side back, then the mirrored corners from k-1 down to 2.
  for (int i = iK - 1; i >= 2; --i) second.push_back(iK + i - 2);
  return BuildMesh(points, {first, second});
}

// The closed prism over the regular k-gon, from z = 0 to z = 1, every face
// turning counter-clockwise seen from outside. Vertices 0 .. k-1 at the
// bottom, k .. 2k-1 above them; faces: the bottom, the top, then the side
// quads from side 0 on.
inline MeshPtr MakePrism(int iK) {
  std::vector<Point> points;
  for (int i = 0; i < iK; ++i) points.push_back(PolygonCorner(iK, i));
  for (int i = 0; i < iK; ++i) {
    Point p = PolygonCorner(iK, i);
    p[2] = 1.0;
    points.push_back(p);
  }
  std::vector<std::vector<int>> faces;
  std::vector<int> bottom, top;
  for (int i = iK - 1; i >= 0; --i) bottom.push_back(i);
  for (int i = 0; i < iK; ++i) top.push_back(iK + i);
  faces.push_back(bottom);
  faces.push_back(top);
  for (int i = 0; i < iK; ++i) {
    const int j = (i + 1) % iK;
    faces.push_back({i, j, iK + j, iK + i});
  }
  return BuildMesh(points, faces);
}

// The regular tetrahedron, four triangles turning counter-clockwise seen
// from outside.
inline MeshPtr MakeTetrahedron() {
  return BuildMesh({{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}, {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}});
}

// The corners of a face as points, from corner 1.
inline std::vector<Point> CornerPoints(const QorNepFace* iFace) {
  std::vector<Point> corners;
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    const double* c = iFace->GetVertex(k)->GetCoordinates();
    corners.push_back({c[0], c[1], c[2]});
  }
  return corners;
}

inline bool SamePoint(const Point& iA, const Point& iB, double iTolerance = 1e-12) {
  return std::fabs(iA[0] - iB[0]) <= iTolerance && std::fabs(iA[1] - iB[1]) <= iTolerance &&
         std::fabs(iA[2] - iB[2]) <= iTolerance;
}

// True when the face's corners are the points in this cyclic order, from
// any corner (the kernel decides which corner comes first).
inline bool HasCornerCycle(const QorNepFace* iFace, const std::vector<Point>& iCycle) {
  const std::vector<Point> corners = CornerPoints(iFace);
  const std::size_t n = corners.size();
  if (n != iCycle.size()) return false;
  for (std::size_t shift = 0; shift < n; ++shift) {
    bool same = true;
    for (std::size_t k = 0; k < n && same; ++k) same = SamePoint(corners[(k + shift) % n], iCycle[k]);
    if (same) return true;
  }
  return false;
}

// The live face whose corners are the points in this cyclic order, or null.
inline QorNepFace* FaceWithCorners(const QorNepMesh* iMesh, const std::vector<Point>& iCycle) {
  for (QorNepFace* face : Faces(iMesh))
    if (HasCornerCycle(face, iCycle)) return face;
  return nullptr;
}

}  // namespace qortest

#endif
