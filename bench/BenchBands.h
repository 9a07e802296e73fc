#ifndef BENCHBANDS_H
#define BENCHBANDS_H

// Bands of quads round the z axis for the joining benchmarks.

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <cmath>
#include <vector>

namespace QorBench {

// A band of quads between two rings of points (ring 0 at z0, ring 1 at z1)
// round z: ring r holds the angles iAngles, radius iRadius. The band's ring-0
// edges are listed in oRim0 and its ring-1 edges in oRim1, in angle order.
inline QorNepMesh* BuildBand(const std::vector<double>& iAngles, double iZ0, double iZ1, QorListPtrQorNepEdge& oRim0,
                             QorListPtrQorNepEdge& oRim1, double iRadius = 1.0) {
  QorNepMesh* mesh = QorNepCreateMesh();
  const int n = static_cast<int>(iAngles.size());
  std::vector<QorNepVertex*> rings[2];
  for (int r = 0; r < 2; ++r)
    for (const double a : iAngles) {
      const double p[3] = {iRadius * std::cos(a), iRadius * std::sin(a), r == 0 ? iZ0 : iZ1};
      rings[r].push_back(mesh->CreateVertex(p));
    }
  std::vector<QorNepEdge*> around[2], up;
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < n; ++k) around[r].push_back(mesh->CreateEdge(rings[r][k], rings[r][(k + 1) % n]));
  for (int k = 0; k < n; ++k) up.push_back(mesh->CreateEdge(rings[0][k], rings[1][k]));
  for (int k = 0; k < n; ++k) {
    QorListPtrQorNepEdge loop;
    loop.Append(around[0][k]);
    loop.Append(up[(k + 1) % n]);
    loop.Append(around[1][k]);
    loop.Append(up[k]);
    mesh->CreateFace(loop);
  }
  for (int k = 0; k < n; ++k) {
    oRim0.Append(around[0][k]);
    oRim1.Append(around[1][k]);
  }
  return mesh;
}

inline std::vector<double> EvenAngles(int iN) {
  std::vector<double> angles;
  const double pi = std::acos(-1.0);
  for (int k = 0; k < iN; ++k) angles.push_back(2.0 * pi * k / iN);
  return angles;
}

}  // namespace QorBench

#endif
