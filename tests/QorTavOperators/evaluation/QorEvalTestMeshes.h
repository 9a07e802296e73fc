#ifndef QOREVALTESTMESHES_H
#define QOREVALTESTMESHES_H

// Closed meshes of triangles, and of triangles and quads, for the suites
// that read level grids, and small helpers over the grids of a face.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QorMathPoint.h"
#include "QorNepFace.h"
#include "QorTestMeshes.h"

namespace qorevaltest {

using qortest::BuildMesh;
using qortest::Faces;
using qortest::MeshPtr;

// The octahedron of the unit axes, faces counter-clockwise from outside.
inline MeshPtr MakeOctahedron() {
  return BuildMesh({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
                   {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {1, 0, 5}, {2, 1, 5}, {3, 2, 5}, {0, 3, 5}});
}

// A triangular prism: two triangles and three quads, each triangle beside
// quads only.
inline MeshPtr MakeTriangularPrism() {
  return BuildMesh({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {2, 0, 2.5}, {0, 2, 2}},
                   {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}});
}

// A pyramid on a square: one quad and four triangles, triangles beside
// triangles and beside the quad.
inline MeshPtr MakePyramid() {
  return BuildMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0.2, 0.1, 1.5}},
                   {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
}

// One level grid of a face: the whole grid of a four-sided face (son quad
// 0) or one son quad of a triangle; n + 1 points a side.
struct FaceGrid {
  QorNepFace* _Face;
  int _Daughter;
  int _N;
};

inline std::vector<FaceGrid> GridsOf(QorNepFace* iFace, int iLevel) {
  if (iFace->IsQuad()) return {{iFace, 0, 1 << iLevel}};
  return {{iFace, 1, 1 << (iLevel - 1)}, {iFace, 2, 1 << (iLevel - 1)}, {iFace, 3, 1 << (iLevel - 1)}};
}

inline std::vector<FaceGrid> GridsOf(const QorNepMesh* iMesh, int iLevel) {
  std::vector<FaceGrid> grids;
  for (QorNepFace* face : Faces(iMesh))
    for (const FaceGrid& grid : GridsOf(face, iLevel)) grids.push_back(grid);
  return grids;
}

inline std::string Where(const FaceGrid& iGrid, int iLevel, int iU, int iV) {
  return "face " + std::to_string(iGrid._Face->GetTag()) + " son " + std::to_string(iGrid._Daughter) + " level " +
         std::to_string(iLevel) + " (" + std::to_string(iU) + ", " + std::to_string(iV) + ")";
}

// Bit for bit.
inline ::testing::AssertionResult SamePoint(const double* iExpected, const QorMathPoint& iActual) {
  if (!iExpected) return ::testing::AssertionFailure() << "the kernel gives no point";
  if (iExpected[0] == iActual.X() && iExpected[1] == iActual.Y() && iExpected[2] == iActual.Z())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << iActual.X() << ", " << iActual.Y() << ", " << iActual.Z()
                                       << ") instead of (" << iExpected[0] << ", " << iExpected[1] << ", "
                                       << iExpected[2] << ")";
}

inline ::testing::AssertionResult NearPoint(const QorMathPoint& iExpected, const QorMathPoint& iActual,
                                            double iTolerance) {
  if (iExpected.DistanceTo(iActual) <= iTolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << iActual.X() << ", " << iActual.Y() << ", " << iActual.Z()
                                       << ") instead of (" << iExpected.X() << ", " << iExpected.Y() << ", "
                                       << iExpected.Z() << ")";
}

}  // namespace qorevaltest

#endif
