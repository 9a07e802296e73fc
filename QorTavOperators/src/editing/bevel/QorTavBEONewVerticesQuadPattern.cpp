/*
 * Computes where the vertices of a four-sided patch go from its corners, their normals and one
 * pair of parameters per vertex. UpdatePositions copies the corners, then for a curved shape fills
 * a 4 x 4 net of control points in a fixed order: corners, borders, and last the inner points,
 * which ComputeInnerControlPoint blends from the borders. Each remaining vertex is then evaluated
 * on that net, or on the bilinear blend of the corners, and written by Place. The corners are only
 * read, so they must hold their final coordinates beforehand.
 */
#include "QorTavBEONewVerticesPattern.h"

#include "QorNepVertex.h"
#include "QorTavBevelTrace.h"

namespace {

// Index of control point P(i, j) in the 16 points: rows of constant j.
int At(int iI, int iJ) { return 4 * iJ + iI; }

// The bilinear blend of the four corners at (u, v).
void Bilinear(double iU, double iV, const double* const iCorners[4], double* oResult) {
  // The weights sum to 1 and follow the corners round the patch: (0, 0) gives corner 0, (1, 0)
  // corner 1, (1, 1) corner 2 and (0, 1) corner 3. At (0.25, 0.25) they are 0.5625, 0.1875, 0.0625
  // and 0.1875.
  const double wa = (1.0 - iU) * (1.0 - iV), wb = iU * (1.0 - iV), wc = iU * iV, wd = (1.0 - iU) * iV;
  for (int c = 0; c < 3; ++c)
    oResult[c] = wa * iCorners[0][c] + wb * iCorners[1][c] + wc * iCorners[2][c] + wd * iCorners[3][c];
}

}  // namespace

QorTavBEONewVerticesQuadPattern::QorTavBEONewVerticesQuadPattern(const QorListPtrQorNepVertex& iVertices,
                                                                 short iCount,
                                                                 const double* const iCornerNormals[4],
                                                                 const QorRawColldouble& iFirstParameters,
                                                                 const QorRawColldouble& iSecondParameters)
    : QorTavBEONewVerticesPattern(iVertices, iCount),
      _FirstParameters(iFirstParameters),
      _SecondParameters(iSecondParameters) {
  // A missing array or entry gives a zero normal, so no component is left uninitialised.
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 3; ++c) _Normals[k][c] = iCornerNormals && iCornerNormals[k] ? iCornerNormals[k][c] : 0.0;
}

const char* QorTavBEONewVerticesQuadPattern::GetName() const { return "QorTavBEONewVerticesQuadPattern"; }

int QorTavBEONewVerticesQuadPattern::ComputeInnerControlPoint(double iU, double iV, const double* const iCorners[4],
                                                              const double* iE0, const double* iE1,
                                                              const double* iE2, const double* iE3,
                                                              double* oResult) {
  if (!iE0 || !iE1 || !iE2 || !iE3 || !oResult || !iCorners) return static_cast<int>(QorNepDiag::NullArgument);
  for (int k = 0; k < 4; ++k)
    if (!iCorners[k]) return static_cast<int>(QorNepDiag::NullArgument);
  double blend[3];
  Bilinear(iU, iV, iCorners, blend);
  // E0 and E1 belong to the borders v = 0 and v = 1, E2 and E3 to u = 0 and u = 1. Each pair has
  // weights summing to 1, so the two pairs together weigh 2; subtracting the corner blend brings
  // the total back to 1.
  for (int c = 0; c < 3; ++c)
    oResult[c] = (1.0 - iV) * iE0[c] + iV * iE1[c] + (1.0 - iU) * iE2[c] + iU * iE3[c] - blend[c];
  return 0;
}

int QorTavBEONewVerticesQuadPattern::EvalBezierPatch(double iU, double iV, const double* iControlPoints,
                                                     double* oResult) {
  if (!iControlPoints || !oResult) return static_cast<int>(QorNepDiag::NullArgument);
  // The four weights sum to 1. At 0 they are 1, 0, 0, 0, which makes the patch pass through its
  // corner points; at 0.5 they are 0.125, 0.375, 0.375, 0.125.
  auto bernstein = [](double iX, double* oB) {
    const double r = 1.0 - iX;
    oB[0] = r * r * r;
    oB[1] = 3.0 * iX * r * r;
    oB[2] = 3.0 * iX * iX * r;
    oB[3] = iX * iX * iX;
  };
  double bu[4], bv[4];
  bernstein(iU, bu);
  bernstein(iV, bv);
  // Summing in a local array lets oResult point into the control points without disturbing the
  // evaluation.
  double sum[3] = {0.0, 0.0, 0.0};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const double w = bu[i] * bv[j];
      for (int c = 0; c < 3; ++c) sum[c] += w * iControlPoints[3 * At(i, j) + c];
    }
  for (int c = 0; c < 3; ++c) oResult[c] = sum[c];
  return 0;
}

QorNepDiag QorTavBEONewVerticesQuadPattern::UpdatePositions(int iShape, QorTavDebugFactory* /*iDebugFactory*/) {
  const int n = _Count;
  // With n = 2 the corner positions would be 1, 2, 3 and 4: sides without intermediate vertices
  // leave nothing to place.
  if (n < 3) return QorNepDiag::Success;
  // Neighbouring corners share a side and so stand n - 1 positions apart; with n = 4 they are at
  // 1, 4, 7 and 10.
  const int cornerPositions[4] = {1, n, 2 * n - 1, 3 * n - 2};
  double corners[4][3];
  for (int k = 0; k < 4; ++k) {
    const QorNepVertex* corner = _Vertices[cornerPositions[k]];
    if (!corner) return QorNepDiag::NullVertex;
    const double* p = corner->GetCoordinates();
    if (!p) return QorNepDiag::NullObject;
    for (int c = 0; c < 3; ++c) corners[k][c] = p[c];
  }
  const double* const cornerPointers[4] = {corners[0], corners[1], corners[2], corners[3]};

  const bool curved = iShape == 1 || iShape == 2;
  double control[16 * 3];
  if (curved) {
    // Gives the address of a point's three coordinates, so builders write straight into the net;
    // point (3, 3) has index 15 and starts at element 45.
    auto point = [&control](int iI, int iJ) { return control + 3 * At(iI, iJ); };
    for (int c = 0; c < 3; ++c) {
      point(0, 0)[c] = corners[0][c];
      point(3, 0)[c] = corners[1][c];
      point(3, 3)[c] = corners[2][c];
      point(0, 3)[c] = corners[3][c];
    }
    // Border curves A->B, B->C, C->D, D->A; on the last two the control
    // point near the curve's start is the one of higher index.
    QorNepDiag diag = BorderCurve(iShape, corners[0], _Normals[0], corners[1], _Normals[1], point(1, 0), point(2, 0),
                                  567, 575);
    if (diag == QorNepDiag::Success)
      diag = BorderCurve(iShape, corners[1], _Normals[1], corners[2], _Normals[2], point(3, 1), point(3, 2), 567,
                         575);
    if (diag == QorNepDiag::Success)
      diag = BorderCurve(iShape, corners[2], _Normals[2], corners[3], _Normals[3], point(2, 3), point(1, 3), 567,
                         575);
    if (diag == QorNepDiag::Success)
      diag = BorderCurve(iShape, corners[3], _Normals[3], corners[0], _Normals[0], point(0, 2), point(0, 1), 567,
                         575);
    // The inner points are computed from all the border points, so a failed border has to stop
    // here, before any vertex has moved.
    if (diag != QorNepDiag::Success) return diag;
    // Inner control points at the quarter parameters.
    const int inner[4][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
    for (const auto& ij : inner) {
      const int i = ij[0], j = ij[1];
      // Index 1 is nearer the border at parameter 0 and index 2 nearer the one at 1. For point (1,
      // 1) the two near borders thus weigh 0.75 each and the two far ones 0.25.
      const double u = i == 1 ? 0.25 : 0.75;
      const double v = j == 1 ? 0.25 : 0.75;
      const int result = ComputeInnerControlPoint(u, v, cornerPointers, point(i, 0), point(i, 3), point(0, j),
                                                  point(3, j), point(i, j));
      if (result != 0)
        return QorTavBevelTraceError("QorTavBEONewVerticesQuadPattern::ComputeInnerControlPoint",
                                     static_cast<QorNepDiag>(result), 583);
    }
  }

  for (int position = _Vertices.Size(); position >= 1; --position) {
    if (position == cornerPositions[0] || position == cornerPositions[1] || position == cornerPositions[2] ||
        position == cornerPositions[3])
      continue;
    QorNepVertex* vertex = _Vertices[position];
    if (!vertex) return QorNepDiag::NullVertex;
    // Both parameter collections are read at the vertex's own list position, so they must be
    // numbered like the vertex list.
    const double u = _FirstParameters[position];
    const double v = _SecondParameters[position];
    double result[3];
    if (curved) {
      const int diag = EvalBezierPatch(u, v, control, result);
      if (diag != 0)
        return QorTavBevelTraceError("QorTavBEONewVerticesQuadPattern::EvalBezierPatch", static_cast<QorNepDiag>(diag),
                                     625);
    } else {
      Bilinear(u, v, cornerPointers, result);
    }
    const QorNepDiag diag = Place(vertex, result);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}
