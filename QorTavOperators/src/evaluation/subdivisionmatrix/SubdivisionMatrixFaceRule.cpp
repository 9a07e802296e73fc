// The face rules: the interior rows of a quad, or of a triangle's three son
// quads, at the level, refined in place level by level. The face's sides and
// corners are its edges' and vertices' rows, computed first.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavSubdivisionMatrixOperatorImpl.h"
#include "SubdivisionMatrixRows.h"

using QorTavInternal::AddControlWeight;
using QorTavInternal::CombineRows;
using QorTavInternal::ZeroRow;

namespace {

// Catmull-Clark on a grid of quads, each stencil in rows:
//  - a new face point: the average of its cell's four corners;
//  - a new edge point: 3/8 of the two old points beside it along its line
//    and 1/16 of the four old points next to those;
//  - an old point of valence 4 moved: 1/4 of itself, 1/4 of each new edge
//    point round it and -1/16 of each new face point diagonal to it.
constexpr double kFace = 0.25;
constexpr double kEdgeNear = 0.375;
constexpr double kEdgeFar = 0.0625;
constexpr double kMovedOld = 0.25;
constexpr double kMovedEdge = 0.25;
constexpr double kMovedFace = -0.0625;

// One square grid of side 2h at a level, refined from the grid of side h one
// level coarser; Point(fine, u, v) gives any point of the closed grid at the
// coarse (0) or the fine (1) level, the interior in place. The new points
// read old points only, so every grid that shares old points with this one
// (a triangle's son quads and spokes) has its new points made before any
// old point moves.
template <class Point>
void AddNewPoints(int iSide, int iLength, Point&& iPoint) {
  const int h = iSide;
  for (int v = 1; v < h; v += 2)
    for (int u = 1; u < h; u += 2)
      CombineRows(iPoint(1, u, v), iLength,
                  {{kFace, iPoint(0, u / 2, v / 2)},
                   {kFace, iPoint(0, u / 2 + 1, v / 2)},
                   {kFace, iPoint(0, u / 2, v / 2 + 1)},
                   {kFace, iPoint(0, u / 2 + 1, v / 2 + 1)}});
  for (int v = 1; v < h; ++v)
    for (int u = 1 + (v & 1); u < h; u += 2) {
      const int a = u / 2, b = v / 2;
      if (u & 1)
        CombineRows(iPoint(1, u, v), iLength,
                    {{kEdgeNear, iPoint(0, a, b)},
                     {kEdgeNear, iPoint(0, a + 1, b)},
                     {kEdgeFar, iPoint(0, a, b - 1)},
                     {kEdgeFar, iPoint(0, a + 1, b - 1)},
                     {kEdgeFar, iPoint(0, a, b + 1)},
                     {kEdgeFar, iPoint(0, a + 1, b + 1)}});
      else
        CombineRows(iPoint(1, u, v), iLength,
                    {{kEdgeNear, iPoint(0, a, b)},
                     {kEdgeNear, iPoint(0, a, b + 1)},
                     {kEdgeFar, iPoint(0, a - 1, b)},
                     {kEdgeFar, iPoint(0, a - 1, b + 1)},
                     {kEdgeFar, iPoint(0, a + 1, b)},
                     {kEdgeFar, iPoint(0, a + 1, b + 1)}});
    }
}

template <class Point>
void MoveOldPoints(int iSide, int iLength, Point&& iPoint) {
  const int h = iSide;
  for (int v = 2; v < h; v += 2)
    for (int u = 2; u < h; u += 2) {
      double* old = iPoint(1, u, v);
      CombineRows(old, iLength,
                  {{kMovedOld, old},
                   {kMovedEdge, iPoint(1, u - 1, v)},
                   {kMovedEdge, iPoint(1, u + 1, v)},
                   {kMovedEdge, iPoint(1, u, v - 1)},
                   {kMovedEdge, iPoint(1, u, v + 1)},
                   {kMovedFace, iPoint(1, u - 1, v - 1)},
                   {kMovedFace, iPoint(1, u + 1, v - 1)},
                   {kMovedFace, iPoint(1, u - 1, v + 1)},
                   {kMovedFace, iPoint(1, u + 1, v + 1)}});
    }
}

}  // namespace

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::ComputeFacePoint(const QorNepFace* iFace, double* oRow) const {
  if (!iFace) return QorNepDiag::NullFace;
  if (!oRow) return QorNepDiag::NullObject;
  const int sides = iFace->GetNbEdges();
  if (sides < 3) return QorNepDiag::UnsupportedFaceType;
  for (int k = 1; k <= sides; ++k) {
    const QorNepVertex* corner = iFace->GetVertex(k);
    if (!corner) return QorNepDiag::NullVertex;
    if (!ControlRow(corner)) return QorNepDiag::NullObject;
  }
  ZeroRow(oRow, RowLength());
  for (int k = 1; k <= sides; ++k) AddControlWeight(oRow, iFace->GetVertex(k), 1.0 / sides);
  return QorNepDiag::Success;
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::ComputeFaceRule(QorNepFace* iFace, int iLevel) {
  if (!iFace) return QorNepDiag::NullFace;
  if (iLevel < 1) return QorNepDiag::InvalidSubdivisionData;
  QorNepMesh* mesh = iFace->GetMesh();
  if (!mesh) return QorNepDiag::NoMesh;
  mesh->SetComputationFlag(1);
  const QorListPtrQorNepEdge* edges = iFace->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  const int sides = edges->Size();
  if (sides != 3 && sides != 4) return QorNepDiag::UnsupportedFaceType;
  for (int k = 1; k <= sides; ++k) {
    QorNepEdge* edge = (*edges)[k];
    if (!edge) return QorNepDiag::NullEdge;
    const QorNepDiag diag = ComputeEdgeRule(edge, iLevel);
    if (diag != QorNepDiag::Success) return diag;
  }
  if (!HasRows() || iLevel > _RowsLevel) return QorNepDiag::NullObject;
  // Every lookup below lands on a row: the corners are vertices of a given
  // face, the sides its edges.
  for (int k = 1; k <= sides; ++k)
    if (!VertexRow(iFace->GetVertex(k), iLevel) || !EdgeInteriorRow(iFace->GetEdge(k), iLevel, 1))
      return QorNepDiag::NullObject;
  return sides == 4 ? ComputeQuadRows(iFace, iLevel) : ComputeTriangleRows(iFace, iLevel);
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::ComputeQuadRows(QorNepFace* iFace, int iLevel) {
  const int n = RowLength();
  QorNepDiag diag = ComputeFacePoint(iFace, QuadInteriorRow(1, 1, 1));
  for (int level = 2; level <= iLevel && diag == QorNepDiag::Success; ++level) {
    auto point = [&](int iFine, int iU, int iV) { return QuadRow(iFace, level - 1 + iFine, iU, iV); };
    AddNewPoints(1 << level, n, point);
    MoveOldPoints(1 << level, n, point);
  }
  return diag;
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::ComputeTriangleRows(QorNepFace* iFace, int iLevel) {
  const int n = RowLength();
  QorNepDiag diag = ComputeFacePoint(iFace, _FaceRows.get());
  // The point one step off spoke k at distance t from the centre, in the son
  // quad before the spoke (side 0) or after it (side 1), at a level whose son
  // quads have side h.
  auto beside = [&](int iLevelOf, int iSpoke, int iSide, int iT) {
    const int h = 1 << (iLevelOf - 1);
    switch (iSpoke) {
      case 1:
        return iSide == 0 ? TriangleRow(iFace, iLevelOf, h - 1, h - iT, 1) : TriangleRow(iFace, iLevelOf, 1, h - iT, 2);
      case 2:
        return iSide == 0 ? TriangleRow(iFace, iLevelOf, iT, h - 1, 2) : TriangleRow(iFace, iLevelOf, iT, 1, 3);
      default:
        return iSide == 0 ? TriangleRow(iFace, iLevelOf, 1, iT, 3) : TriangleRow(iFace, iLevelOf, h - iT, h - 1, 1);
    }
  };
  for (int level = 2; level <= iLevel && diag == QorNepDiag::Success; ++level) {
    const int h = 1 << (level - 1);
    // Inside each son quad the stencils stay within it; on the spokes the
    // new edge points straddle two son quads and the old points move as
    // points of valence 4.
    auto sonPoint = [&](int iDaughter) {
      return [this, iFace, level, iDaughter](int iFine, int iU, int iV) {
        return TriangleRow(iFace, level - 1 + iFine, iU, iV, iDaughter);
      };
    };
    for (int daughter = 1; daughter <= 3; ++daughter) AddNewPoints(h, n, sonPoint(daughter));
    for (int spoke = 1; spoke <= 3; ++spoke)
      for (int t = 1; t < h; t += 2) {
        const int a = t / 2, b = t / 2 + 1;
        CombineRows(TriangleSpokeRow(iFace, level, spoke, t), n,
                    {{kEdgeNear, TriangleSpokeRow(iFace, level - 1, spoke, a)},
                     {kEdgeNear, TriangleSpokeRow(iFace, level - 1, spoke, b)},
                     {kEdgeFar, beside(level - 1, spoke, 0, a)},
                     {kEdgeFar, beside(level - 1, spoke, 0, b)},
                     {kEdgeFar, beside(level - 1, spoke, 1, a)},
                     {kEdgeFar, beside(level - 1, spoke, 1, b)}});
      }
    for (int daughter = 1; daughter <= 3; ++daughter) MoveOldPoints(h, n, sonPoint(daughter));
    for (int spoke = 1; spoke <= 3; ++spoke)
      for (int t = 2; t < h; t += 2) {
        double* old = TriangleSpokeRow(iFace, level, spoke, t);
        CombineRows(old, n,
                    {{kMovedOld, old},
                     {kMovedEdge, TriangleSpokeRow(iFace, level, spoke, t - 1)},
                     {kMovedEdge, TriangleSpokeRow(iFace, level, spoke, t + 1)},
                     {kMovedEdge, beside(level, spoke, 0, t)},
                     {kMovedEdge, beside(level, spoke, 1, t)},
                     {kMovedFace, beside(level, spoke, 0, t - 1)},
                     {kMovedFace, beside(level, spoke, 0, t + 1)},
                     {kMovedFace, beside(level, spoke, 1, t - 1)},
                     {kMovedFace, beside(level, spoke, 1, t + 1)}});
      }
    // The centre, of valence 3: (4 (sum of its new edge points) - (sum of
    // its new face points)) / 9, its old position taking no part.
    CombineRows(_FaceRows.get(), n,
                {{4.0 / 9.0, TriangleSpokeRow(iFace, level, 1, 1)},
                 {4.0 / 9.0, TriangleSpokeRow(iFace, level, 2, 1)},
                 {4.0 / 9.0, TriangleSpokeRow(iFace, level, 3, 1)},
                 {-1.0 / 9.0, TriangleRow(iFace, level, h - 1, h - 1, 1)},
                 {-1.0 / 9.0, TriangleRow(iFace, level, 1, h - 1, 2)},
                 {-1.0 / 9.0, TriangleRow(iFace, level, 1, 1, 3)}});
  }
  return diag;
}
