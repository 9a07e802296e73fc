#ifndef QORTESTVOXELS_H
#define QORTESTVOXELS_H

// Closed surfaces of unions of unit cubes ("voxels" at integer positions),
// built through the kernel: boxes of any subdivision, solids with notches,
// trenches, pits and tunnels, two blocks apart. Each cube side that no other
// cube covers becomes a quad turning counter-clockwise seen from outside, as
// in MakeCube, so NormalFace points into the solid. Lattice points become
// vertices in the order faces first use them. Avoid sets in which two cubes
// touch along an edge or a corner only: the surface would not be a manifold.
//
// Header only, so that it needs no build change of its own.

#include "QorTestMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace qortest {

using Voxel = std::array<int, 3>;

// The voxels of the block [0, iNx] x [0, iNy] x [0, iNz], less iHoles.
inline std::vector<Voxel> BlockVoxels(int iNx, int iNy, int iNz, const std::vector<Voxel>& iHoles = {}) {
  std::vector<Voxel> voxels;
  for (int z = 0; z < iNz; ++z)
    for (int y = 0; y < iNy; ++y)
      for (int x = 0; x < iNx; ++x) {
        const Voxel v{x, y, z};
        if (std::find(iHoles.begin(), iHoles.end(), v) == iHoles.end()) voxels.push_back(v);
      }
  return voxels;
}

// The outer sides of the voxels as quads of lattice points, each turning
// counter-clockwise seen from outside.
inline std::vector<std::array<Voxel, 4>> VoxelSides(const std::vector<Voxel>& iVoxels) {
  const std::set<Voxel> solid(iVoxels.begin(), iVoxels.end());
  std::vector<std::array<Voxel, 4>> sides;
  for (const Voxel& v : iVoxels) {
    const int x = v[0], y = v[1], z = v[2];
    auto open = [&](int dx, int dy, int dz) { return !solid.count(Voxel{x + dx, y + dy, z + dz}); };
    if (open(-1, 0, 0)) sides.push_back({{{x, y, z}, {x, y, z + 1}, {x, y + 1, z + 1}, {x, y + 1, z}}});
    if (open(1, 0, 0))
      sides.push_back({{{x + 1, y, z}, {x + 1, y + 1, z}, {x + 1, y + 1, z + 1}, {x + 1, y, z + 1}}});
    if (open(0, -1, 0)) sides.push_back({{{x, y, z}, {x + 1, y, z}, {x + 1, y, z + 1}, {x, y, z + 1}}});
    if (open(0, 1, 0))
      sides.push_back({{{x, y + 1, z}, {x, y + 1, z + 1}, {x + 1, y + 1, z + 1}, {x + 1, y + 1, z}}});
    if (open(0, 0, -1)) sides.push_back({{{x, y, z}, {x, y + 1, z}, {x + 1, y + 1, z}, {x + 1, y, z}}});
    if (open(0, 0, 1))
      sides.push_back({{{x, y, z + 1}, {x + 1, y, z + 1}, {x + 1, y + 1, z + 1}, {x, y + 1, z + 1}}});
  }
  return sides;
}

inline MeshPtr MakeVoxels(const std::vector<Voxel>& iVoxels) {
  std::map<Voxel, int> index;
  std::vector<Point> points;
  std::vector<std::vector<int>> faces;
  for (const auto& side : VoxelSides(iVoxels)) {
    std::vector<int> corners;
    for (const Voxel& p : side) {
      auto found = index.find(p);
      if (found == index.end()) {
        found = index.emplace(p, static_cast<int>(points.size())).first;
        points.push_back({double(p[0]), double(p[1]), double(p[2])});
      }
      corners.push_back(found->second);
    }
    faces.push_back(corners);
  }
  return BuildMesh(points, faces);
}

// A face's corners as a sorted tuple of rounded coordinates: two faces on
// the same four points have the same key, whatever their corner order.
using FaceKey = std::vector<std::tuple<long, long, long>>;

inline std::tuple<long, long, long> RoundedPoint(const double* iXyz) {
  auto round = [](double v) { return std::lround(v * 1e6); };
  return std::make_tuple(round(iXyz[0]), round(iXyz[1]), round(iXyz[2]));
}

inline FaceKey KeyOfFace(const QorNepFace* iFace) {
  FaceKey key;
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) key.push_back(RoundedPoint(iFace->GetVertex(k)->GetCoordinates()));
  std::sort(key.begin(), key.end());
  return key;
}

// The faces of a mesh as a sorted list of keys.
inline std::vector<FaceKey> SurfaceKeys(const QorNepMesh* iMesh) {
  std::vector<FaceKey> keys;
  for (const QorNepFace* face : Faces(iMesh)) keys.push_back(KeyOfFace(face));
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The same for the surface of a set of voxels.
inline std::vector<FaceKey> VoxelSurfaceKeys(const std::vector<Voxel>& iVoxels) {
  std::vector<FaceKey> keys;
  for (const auto& side : VoxelSides(iVoxels)) {
    FaceKey key;
    for (const Voxel& p : side) {
      const double xyz[3] = {double(p[0]), double(p[1]), double(p[2])};
      key.push_back(RoundedPoint(xyz));
    }
    std::sort(key.begin(), key.end());
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The face whose centre lies at (x, y, z), or null.
inline QorNepFace* FaceCentredAt(const QorNepMesh* iMesh, double iX, double iY, double iZ) {
  for (QorNepFace* face : Faces(iMesh)) {
    double c[3] = {0, 0, 0};
    const int n = face->GetNbEdges();
    for (int k = 1; k <= n; ++k)
      for (int i = 0; i < 3; ++i) c[i] += face->GetVertex(k)->GetCoordinates()[i] / n;
    if (std::fabs(c[0] - iX) < 1e-9 && std::fabs(c[1] - iY) < 1e-9 && std::fabs(c[2] - iZ) < 1e-9) return face;
  }
  return nullptr;
}

// The vertex at (x, y, z), or null.
inline QorNepVertex* VertexAt(const QorNepMesh* iMesh, double iX, double iY, double iZ) {
  for (QorNepVertex* vertex : Vertices(iMesh)) {
    const double* c = vertex->GetCoordinates();
    if (std::fabs(c[0] - iX) < 1e-9 && std::fabs(c[1] - iY) < 1e-9 && std::fabs(c[2] - iZ) < 1e-9) return vertex;
  }
  return nullptr;
}

}  // namespace qortest

#endif
