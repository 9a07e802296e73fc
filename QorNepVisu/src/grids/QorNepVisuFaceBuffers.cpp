#include "QorNepVisuFaceBuffers.h"

#include "QorMathVector.h"
#include "QorTavMeshFunctions.h"

#include <cmath>
#include <vector>

namespace {

// Below this squared length a float normal points nowhere.
const double kNoLength = 1e-20;

bool Defined(const float* iNormal, double& oLength) {
  if (!std::isfinite(iNormal[0]) || !std::isfinite(iNormal[1]) || !std::isfinite(iNormal[2])) return false;
  const double squared = double(iNormal[0]) * iNormal[0] + double(iNormal[1]) * iNormal[1] +
                         double(iNormal[2]) * iNormal[2];
  oLength = std::sqrt(squared);
  return squared > kNoLength && std::isfinite(oLength);
}

bool Settle(QorNepFace* iFace, const float* iPoints, float* ioNormals, int iNbFloats) {
  if (iNbFloats <= 0) return true;
  if (!iPoints || !ioNormals) return false;
  for (int i = 0; i < iNbFloats; ++i)
    if (!std::isfinite(iPoints[i])) return false;

  // Normalise what can be; remember where the holes are.
  const int nbPoints = iNbFloats / 3;
  std::vector<int> holes;
  for (int k = 0; k < nbPoints; ++k) {
    float* normal = ioNormals + 3 * k;
    double length = 0.0;
    if (!Defined(normal, length)) {
      holes.push_back(k);
      continue;
    }
    if (std::fabs(length - 1.0) > 1e-5)
      for (int c = 0; c < 3; ++c) normal[c] = static_cast<float>(normal[c] / length);
  }
  if (holes.empty()) return true;

  if (static_cast<int>(holes.size()) < nbPoints) {
    // Two sweeps find, for every hole, the closest defined normal before it
    // and after it in the buffer; the nearer one fills it (the one before on
    // a tie). Holes are filled only after both sweeps, so that a filled hole
    // never passes for a defined normal.
    std::vector<int> before(holes.size(), -1), after(holes.size(), -1);
    std::vector<char> isHole(static_cast<std::size_t>(nbPoints), 0);
    for (int hole : holes) isHole[static_cast<std::size_t>(hole)] = 1;
    int last = -1;
    for (std::size_t h = 0, k = 0; k < static_cast<std::size_t>(nbPoints); ++k) {
      if (!isHole[k]) {
        last = static_cast<int>(k);
        continue;
      }
      before[h++] = last;
    }
    int next = -1;
    for (std::size_t k = static_cast<std::size_t>(nbPoints), h = holes.size(); k-- > 0;) {
      if (!isHole[k]) {
        next = static_cast<int>(k);
        continue;
      }
      after[--h] = next;
    }
    for (std::size_t h = 0; h < holes.size(); ++h) {
      const int k = holes[h];
      int source = before[h];
      if (source < 0 || (after[h] >= 0 && after[h] - k < k - source)) source = after[h];
      for (int c = 0; c < 3; ++c) ioNormals[3 * k + c] = ioNormals[3 * source + c];
    }
    return true;
  }

  // No sampled normal at all: the face's own normal, if it has one.
  if (!iFace) return false;
  QorMathVector normal = NormalFace(iFace);
  const double length = normal.Norm();
  if (!(length > 1e-12) || !std::isfinite(length)) return false;
  for (int k = 0; k < nbPoints; ++k)
    for (int c = 0; c < 3; ++c) ioNormals[3 * k + c] = static_cast<float>(normal.GetCoord()[c] / length);
  return true;
}

}  // namespace

bool QorNepVisuSettleFaceBuffers(QorNepFace* iFace, const float* iPoints, float* ioNormals, int iNbFloats) {
  try {
    return Settle(iFace, iPoints, ioNormals, iNbFloats);
  } catch (...) {
    return false;  // the tables of holes could not be had
  }
}
