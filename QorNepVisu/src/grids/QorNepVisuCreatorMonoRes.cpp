// The mono-resolution creator and its factory.
#include "QorNepVisuCreatorMonoRes.h"

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepVisuFaceBuffers.h"
#include "QorTavGeometryFunctions.h"
#include "QorTavVertexNormals.h"

#include <cstddef>
#include <memory>
#include <new>

namespace {

const int kFailed = -1;
// The corner normals of a level-0 face come from the vertex rules on the
// level-1 neighbourhood of each corner, on the side of the face.
const int kCornerNormalLevel = 1;
const double kCornerNormalTolerance = 0.001;
// A quad's float count 3(2^L + 1)^2 no longer fits a signed 32-bit count
// from level 15 on.
const int kHighestCountableLevel = 14;

// An array for the caller (made with new[], so that delete[] frees it), or
// null when memory runs out: nothing may throw out of the library.
template <class T>
std::unique_ptr<T[]> NewArray(std::size_t iSize) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[iSize]);
}

void PutFloats(const double* iXyz, float* oXyz) {
  oXyz[0] = static_cast<float>(iXyz[0]);
  oXyz[1] = static_cast<float>(iXyz[1]);
  oXyz[2] = static_cast<float>(iXyz[2]);
}

// The control positions of the face's corners and the normal of the surface
// at each on the side of this face (a corner of a crease has one normal per
// sector). oCornerNormals receives the normals as computed, for the choice
// of the diagonal.
bool SampleCorners(QorNepFace* iFace, int iNbCorners, float* oPoints, float* oNormals,
                   QorMathVector* oCornerNormals) {
  for (int k = 1; k <= iNbCorners; ++k) {
    QorNepVertex* vertex = iFace->GetVertex(k);
    if (!vertex) return false;
    double xyz[3];
    vertex->GetCoordinatesXYZ(&xyz[0], &xyz[1], &xyz[2]);
    QorMathVector& normal = oCornerNormals[k - 1];
    if (NormalAtVertex(vertex, iFace, normal, kCornerNormalLevel, kCornerNormalTolerance) != 0) return false;
    PutFloats(xyz, oPoints + 3 * (k - 1));
    PutFloats(normal.GetCoord(), oNormals + 3 * (k - 1));
  }
  return true;
}

// The level points and normals of the face's grids one block after the
// other: one block for a quad (son quad 0), three for a triangle (son quads
// 1, 2, 3), each of iSide^2 points with (u, v) at u*iSide + v.
bool SampleGrids(QorNepFace* iFace, int iLevel, int iNbBlocks, int iSide, float* oPoints, float* oNormals) {
  const std::size_t count = static_cast<std::size_t>(iSide) * static_cast<std::size_t>(iSide);
  std::unique_ptr<QorMathPoint[]> points = NewArray<QorMathPoint>(count);
  std::unique_ptr<QorMathVector[]> normals = NewArray<QorMathVector>(count);
  if (!points || !normals) return false;
  for (int block = 0; block < iNbBlocks; ++block) {
    const int daughter = iNbBlocks == 1 ? 0 : block + 1;
    int nbPoints = static_cast<int>(count);
    if (PointsAndNormalsOfFace(iFace, points.get(), normals.get(), nbPoints, iLevel, daughter) != 0) return false;
    float* blockPoints = oPoints + 3 * count * static_cast<std::size_t>(block);
    float* blockNormals = oNormals + 3 * count * static_cast<std::size_t>(block);
    for (std::size_t i = 0; i < count; ++i) {
      PutFloats(points[i].GetCoord(), blockPoints + 3 * i);
      PutFloats(normals[i].GetCoord(), blockNormals + 3 * i);
    }
  }
  return true;
}

// The two triangles of a level-0 quad, cut along the diagonal whose end
// normals are closer: the fold of the surface then runs along the other
// diagonal rather than across the triangles. Ties cut from corner 2 to 4.
void CutQuad(const QorMathVector* iCornerNormals, int* oTriangles) {
  static const int kAlong13[6] = {0, 9, 6, 0, 6, 3};
  static const int kAlong24[6] = {0, 9, 3, 3, 9, 6};
  const bool along13 = iCornerNormals[0].GetAngleTo(iCornerNormals[2]) > iCornerNormals[1].GetAngleTo(iCornerNormals[3]);
  const int* cut = along13 ? kAlong13 : kAlong24;
  for (int i = 0; i < 6; ++i) oTriangles[i] = cut[i];
}

// iSide - 1 strips per block over rows r + 1 and r of its grid, each strip
// of 2 iSide offsets starting on the higher row.
void BuildStrips(int iNbBlocks, int iSide, int* oStrips, int* oLengths) {
  for (int block = 0; block < iNbBlocks; ++block) {
    const int base = block * iSide * iSide;
    for (int r = 0; r + 1 < iSide; ++r) {
      *oLengths++ = 2 * iSide;
      for (int c = 0; c < iSide; ++c) {
        *oStrips++ = 3 * (base + (r + 1) * iSide + c);
        *oStrips++ = 3 * (base + r * iSide + c);
      }
    }
  }
}

}  // namespace

QorNepVisuCreatorMonoRes::QorNepVisuCreatorMonoRes(QorNepMesh* iMesh) : QorNepVisuCreator(iMesh) {}

QorNepVisuCreatorMonoRes::~QorNepVisuCreatorMonoRes() = default;

int QorNepVisuCreatorMonoRes::GetData(QorNepFace* iFace, float*& oPoints, int& oNbPoints, float*& oNormals,
                                      int& oNbNormals, int*& oTriangles, int& oNbTriangles, int*& oStrips,
                                      int& oNbStrips, int*& oStripLengths, int*& oFans, int& oNbFans,
                                      int*& oFanLengths) {
  try {
    oPoints = nullptr;
    oNbPoints = 0;
    oNormals = nullptr;
    oNbNormals = 0;
    oTriangles = nullptr;
    oNbTriangles = 0;
    oStrips = nullptr;
    oNbStrips = 0;
    oStripLengths = nullptr;
    oFans = nullptr;
    oNbFans = 0;
    oFanLengths = nullptr;

    if (!_Mesh) return kFailed;
    _Mesh->PrepareForVisualisation();
    if (!iFace) return kFailed;

    const int level = _LevelMax;
    // Beyond either bound no grid can be sampled or counted: refuse before
    // allocating anything.
    if (level < 0 || level > kHighestCountableLevel || level > QorNepMaxSubdivisionLevel) return kFailed;
    const bool quad = iFace->IsQuad() != 0;
    // A face of five or more sides has no grid and no three corners that
    // would stand for it.
    if (!quad && iFace->GetNbEdges() != 3) return kFailed;

    // Everything is built aside and handed out only once the whole face has
    // been sampled, so that a failure leaves no partial data with the caller.
    std::unique_ptr<float[]> points, normals;
    std::unique_ptr<int[]> triangles, strips, stripLengths;
    int nbFloats = 0, nbTriangles = 0, nbStrips = 0;
    if (level == 0) {
      const int nbCorners = quad ? 4 : 3;
      nbFloats = 3 * nbCorners;
      nbTriangles = quad ? 2 : 1;
      points = NewArray<float>(static_cast<std::size_t>(nbFloats));
      normals = NewArray<float>(static_cast<std::size_t>(nbFloats));
      triangles = NewArray<int>(static_cast<std::size_t>(3 * nbTriangles));
      if (!points || !normals || !triangles) return kFailed;
      QorMathVector cornerNormals[4];
      if (!SampleCorners(iFace, nbCorners, points.get(), normals.get(), cornerNormals)) return kFailed;
      if (quad) {
        CutQuad(cornerNormals, triangles.get());
      } else {
        // Corners 1, 3, 2: against the loop, as the quads' triangles.
        triangles[0] = 0;
        triangles[1] = 6;
        triangles[2] = 3;
      }
    } else {
      const int nbBlocks = quad ? 1 : 3;
      const int side = (1 << (quad ? level : level - 1)) + 1;
      nbFloats = 3 * nbBlocks * side * side;
      nbStrips = nbBlocks * (side - 1);
      const std::size_t nbStripIndices = static_cast<std::size_t>(nbStrips) * static_cast<std::size_t>(2 * side);
      points = NewArray<float>(static_cast<std::size_t>(nbFloats));
      normals = NewArray<float>(static_cast<std::size_t>(nbFloats));
      strips = NewArray<int>(nbStripIndices);
      stripLengths = NewArray<int>(static_cast<std::size_t>(nbStrips));
      if (!points || !normals || !strips || !stripLengths) return kFailed;
      if (!SampleGrids(iFace, level, nbBlocks, side, points.get(), normals.get())) return kFailed;
      BuildStrips(nbBlocks, side, strips.get(), stripLengths.get());
    }
    if (!QorNepVisuSettleFaceBuffers(iFace, points.get(), normals.get(), nbFloats)) return kFailed;

    oPoints = points.release();
    oNbPoints = nbFloats;
    oNormals = normals.release();
    oNbNormals = nbFloats;
    oTriangles = triangles.release();
    oNbTriangles = nbTriangles;
    oStrips = strips.release();
    oNbStrips = nbStrips;
    oStripLengths = stripLengths.release();
    return 0;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return kFailed;
  }
}

QorNepVisuCreator* QorCreateVisuMonoResRep(QorNepMesh* iMesh) {
  return new (std::nothrow) QorNepVisuCreatorMonoRes(iMesh);
}
