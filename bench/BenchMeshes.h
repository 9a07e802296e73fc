#ifndef BENCHMESHES_H
#define BENCHMESHES_H

// The meshes the benchmarks run on, built cell by cell through the kernel:
// a torus of quads and a flat grid of unit quads.

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <cmath>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace QorBench {

// A closed torus of iU x iV quads (radii 3 and 1). With a ripple the tube's
// radius is 1 + iRipple sin(7a + 3b), so that faces do not all see the same
// geometry; a ripple of 0 gives the plain torus. Vertex (i, j) at angles
// a = 2 pi i / iU, b = 2 pi j / iV; edges (i, j) -> (i+1, j) and (i, j) ->
// (i, j+1) made vertex by vertex; faces row by row.
inline QorNepMesh* BuildTorus(int iU, int iV, double iRipple = 0.0) {
  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) return nullptr;
  const double pi = std::acos(-1.0);
  auto at = [&](int i, int j) { return static_cast<std::size_t>(((j + iV) % iV) * iU + (i + iU) % iU); };
  std::vector<QorNepVertex*> v(static_cast<std::size_t>(iU) * iV);
  for (int j = 0; j < iV; ++j)
    for (int i = 0; i < iU; ++i) {
      const double a = 2 * pi * i / iU, b = 2 * pi * j / iV;
      const double r = 1.0 + iRipple * std::sin(7 * a + 3 * b);
      const double p[3] = {(3 + r * std::cos(b)) * std::cos(a), (3 + r * std::cos(b)) * std::sin(a), r * std::sin(b)};
      v[at(i, j)] = mesh->CreateVertex(p);
    }
  std::vector<QorNepEdge*> along(v.size()), across(v.size());
  for (int j = 0; j < iV; ++j)
    for (int i = 0; i < iU; ++i) {
      along[at(i, j)] = mesh->CreateEdge(v[at(i, j)], v[at(i + 1, j)]);
      across[at(i, j)] = mesh->CreateEdge(v[at(i, j)], v[at(i, j + 1)]);
    }
  QorListPtrQorNepEdge loop;
  for (int j = 0; j < iV; ++j)
    for (int i = 0; i < iU; ++i) {
      loop.RemoveAll();
      loop.Append(along[at(i, j)]);
      loop.Append(across[at(i + 1, j)]);
      loop.Append(along[at(i, j + 1)]);
      loop.Append(across[at(i, j)]);
      mesh->CreateFace(loop);
    }
  return mesh;
}

// The torus with the ripple of amplitude 0.05 that the evaluation and
// display benchmarks use.
inline QorNepMesh* BuildRippledTorus(int iN) { return BuildTorus(iN, iN, 0.05); }

// An open n x n grid of unit quads in the plane z = 0: vertex (i, j) at
// (i, j, 0), edges (i, j) -> (i+1, j) and (i, j) -> (i, j+1) made vertex by
// vertex, faces row by row.
inline QorNepMesh* BuildQuadGrid(int iN) {
  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) return nullptr;
  const int side = iN + 1;  // vertices per row
  auto at = [side](int i, int j) { return static_cast<std::size_t>(j * side + i); };
  std::vector<QorNepVertex*> v(static_cast<std::size_t>(side * side));
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const double p[3] = {double(i), double(j), 0.0};
      v[at(i, j)] = mesh->CreateVertex(p);
    }
  std::vector<QorNepEdge*> along(v.size(), nullptr), across(v.size(), nullptr);
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      if (i + 1 < side) along[at(i, j)] = mesh->CreateEdge(v[at(i, j)], v[at(i + 1, j)]);
      if (j + 1 < side) across[at(i, j)] = mesh->CreateEdge(v[at(i, j)], v[at(i, j + 1)]);
    }
  QorListPtrQorNepEdge loop;
  for (int j = 0; j < iN; ++j)
    for (int i = 0; i < iN; ++i) {
      loop.RemoveAll();
      loop.Append(along[at(i, j)]);
      loop.Append(across[at(i + 1, j)]);
      loop.Append(along[at(i, j + 1)]);
      loop.Append(across[at(i, j)]);
      mesh->CreateFace(loop);
    }
  return mesh;
}

// One mesh per size for the whole program, built on first use by iBuild:
// building a large mesh is not what is measured. The meshes live until the
// program ends.
inline QorNepMesh* MeshOfSize(int iN, QorNepMesh* (*iBuild)(int)) {
  static std::map<std::pair<QorNepMesh* (*)(int), int>, QorNepMesh*> meshes;
  QorNepMesh*& mesh = meshes[{iBuild, iN}];
  if (!mesh) mesh = iBuild(iN);
  return mesh;
}

}  // namespace QorBench

#endif
