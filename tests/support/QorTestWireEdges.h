#ifndef QORTESTWIREEDGES_H
#define QORTESTWIREEDGES_H

// Meshes that carry edges bounding no face, each beside the same faces
// without them: the limit surface, made of faces, is the same for both. The
// faces and the first vertices correspond one to one, in list order.

#include "QorTestMeshes.h"

#include <vector>

namespace qortest {

struct WiredPair {
  MeshPtr _Plain;
  MeshPtr _Wired;
};

// The cube [-1, 1]^3 as faces 0..5 over corners 0..7.
inline const std::vector<Point>& WireCubePoints() {
  static const std::vector<Point> points = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                            {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  return points;
}
inline const std::vector<std::vector<int>>& WireCubeFaces() {
  static const std::vector<std::vector<int>> faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                      {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  return faces;
}

// The cube with a wire edge from corner 0 to a point outside.
inline WiredPair CubeWithWire() {
  WiredPair pair{BuildMesh(WireCubePoints(), WireCubeFaces()), BuildMesh(WireCubePoints(), WireCubeFaces())};
  QorNepVertex* corner = Vertices(pair._Wired.get())[0];
  const double outside[3] = {-3.0, -2.0, -2.5};
  pair._Wired->CreateEdge(corner, pair._Wired->CreateVertex(outside));
  return pair;
}

// The cube with a wire edge across its inside, between opposite corners.
inline WiredPair CubeWithDiagonal() {
  WiredPair pair{BuildMesh(WireCubePoints(), WireCubeFaces()), BuildMesh(WireCubePoints(), WireCubeFaces())};
  const std::vector<QorNepVertex*> vertices = Vertices(pair._Wired.get());
  pair._Wired->CreateEdge(vertices[0], vertices[6]);
  return pair;
}

// The cube without its faces 1 and 3 (z = 1 and x = 1, which share an edge),
// and the cube whose two faces were removed without an update: their
// shared edge bounds no face any more, and the face list holds two nulls.
inline WiredPair CubeWithRemovedFaces() {
  std::vector<std::vector<int>> open = WireCubeFaces();
  open.erase(open.begin() + 3);
  open.erase(open.begin() + 1);
  WiredPair pair{BuildMesh(WireCubePoints(), open), BuildMesh(WireCubePoints(), WireCubeFaces())};
  std::vector<QorNepFace*> faces = Faces(pair._Wired.get());
  pair._Wired->RemoveFace(faces[3]);
  pair._Wired->RemoveFace(faces[1]);
  return pair;
}

struct WiredCase {
  const char* _What;
  WiredPair (*_Make)();
};
inline const std::vector<WiredCase>& WiredCases() {
  static const std::vector<WiredCase> cases = {{"a wire edge at a corner", CubeWithWire},
                                               {"a wire edge between two corners", CubeWithDiagonal},
                                               {"faces removed without update", CubeWithRemovedFaces}};
  return cases;
}

}  // namespace qortest

#endif
