#ifndef QORTESTMESHSETS_H
#define QORTESTMESHSETS_H

// Meshes of several pieces and meshes with irregular geometry, for suites
// that compare a query with an answer worked out independently, and the
// conversions between kernel lists and vectors that such comparisons need.

#include "QorTestMeshes.h"

#include <random>
#include <vector>

namespace qortest {

// iCount disjoint copies of the cube of MakeCube, copy k shifted by
// (k * iSpacing, 0, 0); vertices, edges and faces made cube after cube, so
// that faces 6k+1 .. 6k+6 of the list are cube k.
inline MeshPtr MakeCubes(int iCount, double iSpacing = 4.0) {
  const std::vector<Point> corners = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  const std::vector<std::vector<int>> quads = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                               {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  std::vector<Point> points;
  std::vector<std::vector<int>> faces;
  for (int k = 0; k < iCount; ++k) {
    for (const Point& corner : corners) points.push_back({corner[0] + k * iSpacing, corner[1], corner[2]});
    for (const std::vector<int>& quad : quads) {
      std::vector<int> face;
      for (int corner : quad) face.push_back(8 * k + corner);
      faces.push_back(face);
    }
  }
  return BuildMesh(points, faces);
}

// The grid of MakeGrid with every vertex moved at random by up to iJitter
// in x, y and z (a given seed gives the same mesh), so that edge lengths all
// differ.
inline MeshPtr MakeJitteredGrid(int iCols, int iRows, unsigned iSeed, double iJitter = 0.3) {
  std::mt19937 random(iSeed);
  std::uniform_real_distribution<double> offset(-iJitter, iJitter);
  std::vector<Point> points;
  for (int j = 0; j <= iRows; ++j)
    for (int i = 0; i <= iCols; ++i) points.push_back({i + offset(random), j + offset(random), offset(random)});
  std::vector<std::vector<int>> faces;
  const int w = iCols + 1;
  for (int j = 0; j < iRows; ++j)
    for (int i = 0; i < iCols; ++i) faces.push_back({j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i});
  return BuildMesh(points, faces);
}

// The unit quads of an iSide x iSide grid, each kept with probability 3/5
// (a given seed gives the same mesh): pieces of all sizes, interleaved in
// the face list, some touching only at a corner.
inline MeshPtr MakeRandomPatches(unsigned iSeed, int iSide) {
  std::mt19937 random(iSeed);
  std::vector<Point> points;
  for (int j = 0; j <= iSide; ++j)
    for (int i = 0; i <= iSide; ++i) points.push_back({double(i), double(j), 0.0});
  std::vector<std::vector<int>> faces;
  const int w = iSide + 1;
  for (int j = 0; j < iSide; ++j)
    for (int i = 0; i < iSide; ++i)
      if (random() % 5 < 3) faces.push_back({j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i});
  return BuildMesh(points, faces);
}

// A kernel list holding the given cells, and back.
template <class List, class Cell>
List ListOf(const std::vector<Cell*>& iCells) {
  List list;
  for (Cell* cell : iCells) list.Append(cell);
  return list;
}

template <class Cell, class List>
std::vector<Cell*> VectorOf(const List& iList) {
  std::vector<Cell*> cells;
  for (int i = 1; i <= iList.Size(); ++i) cells.push_back(iList[i]);
  return cells;
}

}  // namespace qortest

#endif
