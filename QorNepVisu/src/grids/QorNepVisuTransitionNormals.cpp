// Points and normals of the grid points a transition face is made of: level
// points or limit points, and the grid and one-ring normal rules.
#include "QorNepVisuCreatorMultiRes.h"

#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"

#include <algorithm>

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr short kFullySharp = 999;
using QorNepVisuNormalRules::kGridRule;
using QorNepVisuNormalRules::kMissing;
using QorNepVisuNormalRules::kOneRing;

const double kOrigin[3] = {0.0, 0.0, 0.0};

QorMathVector Between(const double* iFrom, const double* iTo) {
  return QorMathVector(iTo[0] - iFrom[0], iTo[1] - iFrom[1], iTo[2] - iFrom[2]);
}

void Put(const double* iXyz, float* oXyz) {
  oXyz[0] = static_cast<float>(iXyz[0]);
  oXyz[1] = static_cast<float>(iXyz[1]);
  oXyz[2] = static_cast<float>(iXyz[2]);
}

}  // namespace

const double* QorNepVisuCreatorMultiRes::LevelPoint(QorNepFace* iFace, int iLevel, int iU, int iV, int iSon) {
  if (!iFace || iLevel < 0 || iLevel > kHighestLevel + 1) return nullptr;
  if (!iFace->IsQuad()) return iFace->GetPoint(iU, iV, iLevel, iSon);
  QorNepVisuQuadGrid& grid = _LevelGrids[iLevel];
  if (!grid.Bind(iFace, iLevel)) return nullptr;
  const int n = grid.GetSize();
  if (iU < 0 || iV < 0 || iU > n || iV > n) return nullptr;
  return grid.Point(iU, iV);
}

int QorNepVisuCreatorMultiRes::AddGridPoint(QorNepFace* iFace, int iLevel, int iU, int iV, int iSon, float* oArray,
                                            int& ioPosition, int iSize) {
  if (!iFace || !oArray || ioPosition + 3 > iSize) return kFailed;
  if (_MaskPt) {
    double xyz[3];
    if (GetLimitPoint(iFace, iLevel, iU, iV, iSon, xyz[0], xyz[1], xyz[2]) != kDone) return kFailed;
    Put(xyz, oArray + ioPosition);
  } else {
    const double* point = LevelPoint(iFace, iLevel, iU, iV, iSon);
    if (!point) return kFailed;
    Put(point, oArray + ioPosition);
  }
  ioPosition += 3;
  return kDone;
}

int QorNepVisuCreatorMultiRes::AddGridNormal(QorNepFace* iFace, int iLevel, int iU, int iV, int iSon,
                                             float* oArray, int& ioPosition, int iSize) {
  if (!iFace || !oArray || ioPosition + 3 > iSize) return kFailed;
  QorMathVector normal;
  const int rule = UseOneRingNormal(iFace, iLevel, iU, iV, iSon);
  // kMissing also takes the grid rule.
  const int result = rule == kOneRing ? OneRingNormal(iFace, iLevel, iU, iV, iSon, normal)
                                      : GridRuleNormal(iFace, iLevel, iU, iV, iSon, normal);
  if (result != kDone) return kFailed;
  Put(normal.GetCoord(), oArray + ioPosition);
  ioPosition += 3;
  return kDone;
}

int QorNepVisuCreatorMultiRes::UseOneRingNormal(QorNepFace* iFace, int iLevel, int iU, int iV, int iSon) {
  return QorNepVisuNormalRules::Choose(iFace, iLevel, iU, iV, iSon);
}

int QorNepVisuCreatorMultiRes::GridRuleNormal(QorNepFace* iFace, int iLevel, int iU, int iV, int iSon,
                                              QorMathVector& oNormal) {
  if (!iFace) return kFailed;
  const bool quad = iFace->IsQuad() != 0;
  if (iLevel < (quad ? 0 : 1)) return kFailed;
  const int s = quad ? 1 << iLevel : 1 << (iLevel - 1);
  auto pointAt = [&](int iA, int iB) { return LevelPoint(iFace, iLevel, iA, iB, iSon); };
  oNormal = QorNepVisuNormalRules::Grid(pointAt, iU, iV, s);
  return kDone;
}

int QorNepVisuCreatorMultiRes::OneRingNormal(QorNepFace* iFace, int iLevel, int iU, int iV, int iSon,
                                             QorMathVector& oNormal) {
  return QorNepVisuNormalRules::OneRing(iFace, iLevel, iU, iV, iSon, LevelPoint(iFace, iLevel, iU, iV, iSon),
                                        oNormal);
}

int QorNepVisuNormalRules::Choose(const QorNepFace* iFace, int iLevel, int iU, int iV, int iSon) {
  if (!iFace) return kMissing;
  int edge = 0;
  if (iFace->IsQuad()) {
    const int s = 1 << iLevel;
    if (iV == 0) edge = 1;
    else if (iU == s) edge = 2;
    else if (iV != s) {
      if (iU != 0) return kGridRule;
      edge = 4;
    } else {
      edge = 3;
    }
  } else {
    const int h = iLevel >= 1 ? 1 << (iLevel - 1) : 0;
    switch (iSon) {
      case 1:
        if (iV == 0) edge = 1;
        else if (iU == 0) edge = 3;
        else return iU == h || iV == h ? kOneRing : kGridRule;
        break;
      case 2:
        if (iV == 0) edge = 1;
        else if (iU == h) edge = 2;
        else return iU == 0 || iV == h ? kOneRing : kGridRule;
        break;
      default:
        if (iU == h) edge = 2;
        else if (iV == h) edge = 3;
        else return iU == 0 || iV == 0 ? kOneRing : kGridRule;
        break;
    }
  }
  const QorNepEdge* tested = iFace->GetEdge(edge);
  if (!tested) return kMissing;
  return tested->GetSharpness() != kFullySharp && tested->GetSmoothing() != 0 ? kOneRing : kGridRule;
}

// The kernel lists a grid point's ring clockwise in the frame of its face or
// son quad ((u, v+1), (u+1, v), (u, v-1), (u-1, v), the points beyond a side
// or an inner line taken in the same frame), and the centre of a triangle
// with its spokes towards the middles of edges 3, 2, 1: the products of
// clockwise neighbours already lie on the side opposite to du x dv, so the
// sum is taken as it comes, in every son quad alike.
int QorNepVisuNormalRules::OneRing(const QorNepFace* iFace, int iLevel, int iU, int iV, int iSon,
                                   const double* iCentre, QorMathVector& oNormal) {
  if (!iFace) return kFailed;
  double edgeBuffer[12] = {0.0};
  double faceBuffer[12] = {0.0};
  double* edgePoints = edgeBuffer;
  double* facePoints = faceBuffer;
  int nbEdgePoints = 4, nbFacePoints = 4;
  if (iFace->GetOneRingOfPoints(edgePoints, nbEdgePoints, facePoints, nbFacePoints, iLevel, iU, iV, iSon, 1) !=
      QorNepDiag::Success)
    return kFailed;
  const double* c = iCentre ? iCentre : kOrigin;
  const int q = nbEdgePoints >= 4 ? 4 : 3;
  QorMathVector sum;
  for (int i = 0; i < q; ++i)
    sum += Between(c, edgePoints + 3 * i).Cross(Between(c, edgePoints + 3 * ((i + 1) % q)));
  oNormal = sum * (1.0 / q);
  oNormal.Normalize();
  return kDone;
}

// The creator's own one-grid cache of limit points, level 0 read on the
// level-1 grid at (2u, 2v).
int QorNepVisuCreatorMultiRes::GetLimitPoint(QorNepFace* iFace, int iLevel, int iU, int iV, int iSon, double& oX,
                                             double& oY, double& oZ) {
  return _LimitCache.Get(iFace, iLevel, iU, iV, iSon, oX, oY, oZ);
}
