#ifndef QORTESTMESHES_H
#define QORTESTMESHES_H

// Test meshes built cell by cell through the kernel, and the invariant check
// every suite runs after an edit.

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <array>
#include <memory>
#include <ostream>
#include <vector>

// Diagnostics print by name in test failure messages.
inline void PrintTo(QorNepDiag iDiag, std::ostream* oStream) {
  *oStream << ToString(iDiag) << " (" << static_cast<int>(iDiag) << ")";
}

namespace qortest {

using Point = std::array<double, 3>;

// Releases the mesh's reference when it goes out of scope.
struct MeshReleaser {
  void operator()(QorNepMesh* iMesh) const {
    if (iMesh) iMesh->Release();
  }
};
using MeshPtr = std::unique_ptr<QorNepMesh, MeshReleaser>;

// A mesh from points and faces given as 0-based corner indices, each face's
// corners in loop order. Edges are shared between faces that use the same
// two corners; vertices, edges and faces are created in input order (edges
// in the order the faces first use them).
MeshPtr BuildMesh(const std::vector<Point>& iPoints, const std::vector<std::vector<int>>& iFaces);

// The cube [-1, 1]^3, faces turning counter-clockwise seen from outside.
MeshPtr MakeCube();
// A flat grid of iCols x iRows unit quads in the plane z = 0, corners at
// (i, j, 0); vertex (i, j) is number j * (iCols + 1) + i.
MeshPtr MakeGrid(int iCols, int iRows);
// A closed torus of iU x iV quads (radii 3 and 1).
MeshPtr MakeTorus(int iU, int iV);
// A closed surface mixing triangles, quads and one pentagon: a pentagonal
// prism whose top is a pentagon and whose bottom is a fan of triangles.
MeshPtr MakeMixedPrism();

// The points and faces behind MakeMixedPrism, for hand-worked masks.
void MixedPrismData(std::vector<Point>& oPoints, std::vector<std::vector<int>>& oFaces);

// Live cells in list order.
std::vector<QorNepVertex*> Vertices(const QorNepMesh* iMesh);
std::vector<QorNepEdge*> Edges(const QorNepMesh* iMesh);
std::vector<QorNepFace*> Faces(const QorNepMesh* iMesh);

// The face whose corners are exactly these vertices in loop order from
// corner 1, or null.
QorNepFace* FindFace(const QorNepMesh* iMesh, const std::vector<QorNepVertex*>& iCorners);

// V - E + F over live cells.
int EulerCharacteristic(const QorNepMesh* iMesh);

// Expects the kernel's Verification to pass and, when iEuler is given, the
// Euler characteristic. Returns a text describing the first failure, or "".
std::string CheckMesh(const QorNepMesh* iMesh, const int* iEuler = nullptr);

}  // namespace qortest

#endif
