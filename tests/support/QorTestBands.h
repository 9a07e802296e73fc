#ifndef QORTESTBANDS_H
#define QORTESTBANDS_H

// Open meshes with borders to work along, built cell by cell through the
// kernel: an open tube (a cylinder without its ends) and grids placed
// anywhere, with cells left out.

#include "QorTestMeshes.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace qortest {

// An open tube around the z axis: iSegments quads per row, iRows rows, radius
// iRadius, from z = 0 to z = iHeight, both rims open. Vertex (i, j) (angle
// 2 pi i / iSegments, height j * iHeight / iRows) is number j * iSegments + i.
// The loops turn counter-clockwise seen from outside: right-hand normals
// point away from the axis.
inline MeshPtr MakeBand(int iSegments, double iRadius = 1.0, double iHeight = 1.0, int iRows = 1) {
  const double pi = std::acos(-1.0);
  std::vector<Point> points;
  for (int j = 0; j <= iRows; ++j)
    for (int i = 0; i < iSegments; ++i) {
      const double a = 2 * pi * i / iSegments;
      points.push_back({iRadius * std::cos(a), iRadius * std::sin(a), iHeight * j / iRows});
    }
  std::vector<std::vector<int>> faces;
  for (int j = 0; j < iRows; ++j)
    for (int i = 0; i < iSegments; ++i) {
      const int i1 = (i + 1) % iSegments;
      faces.push_back({j * iSegments + i, j * iSegments + i1, (j + 1) * iSegments + i1, (j + 1) * iSegments + i});
    }
  return BuildMesh(points, faces);
}

// A grid of iCols x iRows quads of side iStep, corner (i, j) at
// iOrigin + (i iStep, j iStep, 0) and numbered j * (iCols + 1) + i as in
// MakeGrid, without the cells (i, j) listed in iLeftOut. Loops turn
// counter-clockwise seen from +z.
inline MeshPtr MakeGridAt(int iCols, int iRows, double iStep, const Point& iOrigin,
                          const std::vector<std::pair<int, int>>& iLeftOut = {}) {
  std::vector<Point> points;
  for (int j = 0; j <= iRows; ++j)
    for (int i = 0; i <= iCols; ++i)
      points.push_back({iOrigin[0] + i * iStep, iOrigin[1] + j * iStep, iOrigin[2]});
  const std::set<std::pair<int, int>> leftOut(iLeftOut.begin(), iLeftOut.end());
  std::vector<std::vector<int>> faces;
  const int w = iCols + 1;
  for (int j = 0; j < iRows; ++j)
    for (int i = 0; i < iCols; ++i)
      if (!leftOut.count({i, j})) faces.push_back({j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i});
  return BuildMesh(points, faces);
}

}  // namespace qortest

#endif
