#ifndef JOININGTESTSUPPORT_H
#define JOININGTESTSUPPORT_H

// What the suites of the joining and filling operators share: open meshes
// with holes, face lookups by corner set, and the checks after an edit.

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTestBoundaries.h"
#include "QorTestEditors.h"
#include "QorTestLocalEdits.h"
#include "QorTestMeshes.h"
#include "QorTestSnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace joiningtest {

using qortest::MeshPtr;
using qortest::Point;

// The mesh passes the kernel's Verification (with the Euler characteristic
// when given), a fresh mesh-editing object's check, and every inner edge is
// run both ways.
inline std::string Soundness(QorNepMesh* iMesh, const int* iEuler = nullptr) {
  const std::string check = qortest::CheckMesh(iMesh, iEuler);
  if (!check.empty()) return check;
  qortest::EditorPtr editor = qortest::MakeEditor(iMesh);
  const QorNepDiag diag = editor->CheckCurrentMesh(0);
  if (diag != QorNepDiag::Success) return std::string("CheckCurrentMesh: ") + ToString(diag);
  if (!qortest::OrientationConsistent(iMesh)) return "orientation not consistent";
  return "";
}

// A flat wheel: iN triangles round a centre at the origin, rim points on the
// circle of radius iRadius in z = 0 (point 0 the centre, point k + 1 at angle
// 2 pi k / iN), turning counter-clockwise seen from +z. Its rim is one border
// loop of iN edges.
inline MeshPtr MakeWheel(int iN, double iRadius = 1.0) {
  const double pi = std::acos(-1.0);
  std::vector<Point> points = {{0, 0, 0}};
  for (int k = 0; k < iN; ++k)
    points.push_back({iRadius * std::cos(2 * pi * k / iN), iRadius * std::sin(2 * pi * k / iN), 0.0});
  std::vector<std::vector<int>> faces;
  for (int k = 0; k < iN; ++k) faces.push_back({0, k + 1, (k + 1) % iN + 1});
  return qortest::BuildMesh(points, faces);
}

// The surface of the cube [0, iN]^3 cut into unit quads (6 iN^2 of them),
// every quad turning counter-clockwise seen from outside. Face (i, j) of
// side s (0: z = 0, 1: z = iN, 2: y = 0, 3: y = iN, 4: x = 0, 5: x = iN) is
// number s iN^2 + j iN + i in the mesh's list, its corner (i, j) at the
// point with the side's two free coordinates (a, b) = (i, j) in the order
// (x, y), (x, y), (x, z), (x, z), (y, z), (y, z).
inline MeshPtr MakeGridBox(int iN) {
  std::vector<Point> points;
  std::map<std::array<int, 3>, int> index;
  const auto at = [&](int iX, int iY, int iZ) {
    const std::array<int, 3> key = {iX, iY, iZ};
    const auto found = index.find(key);
    if (found != index.end()) return found->second;
    const int k = static_cast<int>(points.size());
    points.push_back({double(iX), double(iY), double(iZ)});
    index[key] = k;
    return k;
  };
  std::vector<std::vector<int>> faces;
  for (int side = 0; side < 6; ++side)
    for (int j = 0; j < iN; ++j)
      for (int i = 0; i < iN; ++i) {
        const int fixed = side % 2 == 0 ? 0 : iN;
        const auto corner = [&](int a, int b) {
          if (side < 2) return at(a, b, fixed);
          if (side < 4) return at(a, fixed, b);
          return at(fixed, a, b);
        };
        std::vector<int> quad = {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)};
        // (a, b) turns counter-clockwise seen from +z, -y and +x; the
        // other sides are turned over so that every quad faces outwards.
        const bool outwards = side == 1 || side == 2 || side == 5;
        if (!outwards) std::reverse(quad.begin(), quad.end());
        faces.push_back(quad);
      }
  return qortest::BuildMesh(points, faces);
}

// Removes the faces through a mesh-editing object and updates the mesh.
inline void RemoveFaces(QorNepMesh* iMesh, const std::vector<QorNepFace*>& iFaces) {
  qortest::EditorPtr editor = qortest::MakeEditor(iMesh);
  for (QorNepFace* face : iFaces) editor->RemoveFace(face);
  editor->UpdateCurrentMesh();
}

// The cells (i, j) of the block [i0, i0 + w) x [j0, j0 + h).
inline std::vector<std::pair<int, int>> Block(int iI0, int iJ0, int iW, int iH) {
  std::vector<std::pair<int, int>> cells;
  for (int j = iJ0; j < iJ0 + iH; ++j)
    for (int i = iI0; i < iI0 + iW; ++i) cells.push_back({i, j});
  return cells;
}

// A box of grids with the blocks of cells removed from its side z = iN.
inline MeshPtr Holed(MeshPtr iBox, const std::vector<std::vector<std::pair<int, int>>>& iBlocks) {
  const int n = static_cast<int>(std::lround(std::sqrt(iBox->GetNbFaces() / 6.0)));
  std::vector<QorNepFace*> faces;
  for (const auto& block : iBlocks)
    for (const auto& cell : block) faces.push_back((*iBox->GetFaces())[n * n + cell.second * n + cell.first + 1]);
  RemoveFaces(iBox.get(), faces);
  return iBox;
}

// The live face whose corners are exactly the vertices at these points, in
// any order, or null.
inline QorNepFace* FaceOnPoints(const QorNepMesh* iMesh, const std::vector<Point>& iPoints, double iTolerance = 1e-9) {
  std::set<const QorNepVertex*> wanted;
  for (const Point& p : iPoints) wanted.insert(qortest::VertexNear(iMesh, p, iTolerance));
  if (wanted.count(nullptr) || wanted.size() != iPoints.size()) return nullptr;
  for (QorNepFace* face : qortest::Faces(iMesh)) {
    if (face->GetNbEdges() != static_cast<int>(iPoints.size())) continue;
    std::set<const QorNepVertex*> corners;
    for (int k = 1; k <= face->GetNbEdges(); ++k) corners.insert(face->GetVertex(k));
    if (corners == wanted) return face;
  }
  return nullptr;
}

// Every live border edge answers 999.
inline bool BordersFullySharp(const QorNepMesh* iMesh) {
  for (const QorNepEdge* edge : qortest::Edges(iMesh))
    if (edge->GetFirstFace() && !edge->GetSecondFace() && edge->GetSharpness() != 999) return false;
  return true;
}

inline double Distance(const double* iP, const double* iQ) {
  return std::sqrt((iP[0] - iQ[0]) * (iP[0] - iQ[0]) + (iP[1] - iQ[1]) * (iP[1] - iQ[1]) +
                   (iP[2] - iQ[2]) * (iP[2] - iQ[2]));
}

}  // namespace joiningtest

#endif
