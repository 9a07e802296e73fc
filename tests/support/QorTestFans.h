#ifndef QORTESTFANS_H
#define QORTESTFANS_H

// Flat meshes of quads fanned round one vertex, for vertices of any valence:
// inside the mesh (a wheel) or on its border (half a wheel). Faces turn
// counter-clockwise seen from +z. Header only.

#include "QorTestMeshes.h"

#include <cmath>
#include <vector>

namespace qortest {

// A disc of quads in z = 0 round a centre of valence k at the origin. Ring 1
// (radius 1) holds 2k vertices, the spoke ends at angles 2 pi i / k (valence
// 4) and between them the vertices at angles pi (2i + 1) / k (valence 3);
// ring 2 (radius 2) holds 2k border vertices. Faces: k quads
// (centre, spoke end i, between i, spoke end i + 1), then 2k quads between
// the rings. Spoke end i is vertex 1 + 2i.
inline MeshPtr MakeWheel(int iValence) {
  const int k = iValence;
  const double pi = std::acos(-1.0);
  std::vector<Point> points{{0.0, 0.0, 0.0}};
  for (int ring = 1; ring <= 2; ++ring)
    for (int j = 0; j < 2 * k; ++j)
      points.push_back({ring * std::cos(pi * j / k), ring * std::sin(pi * j / k), 0.0});
  auto inner = [k](int j) { return 1 + j % (2 * k); };
  auto outer = [k](int j) { return 1 + 2 * k + j % (2 * k); };
  std::vector<std::vector<int>> faces;
  for (int i = 0; i < k; ++i) faces.push_back({0, inner(2 * i), inner(2 * i + 1), inner(2 * i + 2)});
  for (int j = 0; j < 2 * k; ++j) faces.push_back({inner(j), outer(j), outer(j + 1), inner(j + 1)});
  return BuildMesh(points, faces);
}

// Half a wheel: iNbFaces quads in z = 0 fanned round the origin, a border
// vertex of valence iNbFaces + 1. Spoke i (i = 0 .. iNbFaces) runs from the
// origin to (cos a, sin a, 0), a = pi i / iNbFaces; spokes 0 and iNbFaces
// are border edges. Quad i: origin, spoke end i, the point at radius 1.5
// between the spokes, spoke end i + 1.
inline MeshPtr MakeHalfWheel(int iNbFaces) {
  const double pi = std::acos(-1.0);
  std::vector<Point> points{{0.0, 0.0, 0.0}};
  for (int i = 0; i <= iNbFaces; ++i) points.push_back({std::cos(pi * i / iNbFaces), std::sin(pi * i / iNbFaces), 0.0});
  for (int i = 0; i < iNbFaces; ++i)
    points.push_back({1.5 * std::cos(pi * (i + 0.5) / iNbFaces), 1.5 * std::sin(pi * (i + 0.5) / iNbFaces), 0.0});
  std::vector<std::vector<int>> faces;
  for (int i = 0; i < iNbFaces; ++i) faces.push_back({0, 1 + i, 2 + iNbFaces + i, 2 + i});
  return BuildMesh(points, faces);
}

}  // namespace qortest

#endif
