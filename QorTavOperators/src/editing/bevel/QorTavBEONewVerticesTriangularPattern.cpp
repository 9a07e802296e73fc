/*
 * Places the vertices of a three-sided patch by weighting its corners with barycentric parameters,
 * or by evaluating a cubic Bezier triangle for the curved shapes. The border control points come
 * from BorderCurve and the centre point is derived from them, so all are ready before the first
 * vertex moves. Corner vertices are read but not written.
 */
#include "QorTavBEONewVerticesPattern.h"

#include "QorNepVertex.h"

QorTavBEONewVerticesTriangularPattern::QorTavBEONewVerticesTriangularPattern(
    const QorListPtrQorNepVertex& iVertices, short iCount, const double* const iCornerNormals[3],
    const QorRawColldouble& iFirstParameters, const QorRawColldouble& iSecondParameters)
    : QorTavBEONewVerticesPattern(iVertices, iCount),
      _FirstParameters(iFirstParameters),
      _SecondParameters(iSecondParameters) {
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) _Normals[k][c] = iCornerNormals && iCornerNormals[k] ? iCornerNormals[k][c] : 0.0;
}

const char* QorTavBEONewVerticesTriangularPattern::GetName() const {
  return "QorTavBEONewVerticesTriangularPattern";
}

QorNepDiag QorTavBEONewVerticesTriangularPattern::UpdatePositions(int iShape,
                                                                  QorTavDebugFactory* /*iDebugFactory*/) {
  const int n = _Count;
  if (n < 3) return QorNepDiag::Success;
  // With n = 4 the corners are at positions 1, 4 and 7; the side from C back to A follows.
  const QorNepVertex* cornerVertices[3] = {_Vertices[1], _Vertices[n], _Vertices[2 * n - 1]};
  double a[3], b[3], c[3];
  double* corners[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) {
    if (!cornerVertices[k]) return QorNepDiag::NullVertex;
    const double* p = cornerVertices[k]->GetCoordinates();
    if (!p) return QorNepDiag::NullObject;
    for (int i = 0; i < 3; ++i) corners[k][i] = p[i];
  }

  const bool curved = iShape == 1 || iShape == 2;
  // Border control points: cAB1 near A, cAB2 near B, and so on round the
  // triangle; q is the centre control point of the cubic triangle.
  double cAB1[3], cAB2[3], cBC1[3], cBC2[3], cCA1[3], cCA2[3], q[3];
  if (curved) {
    QorNepDiag diag = BorderCurve(iShape, a, _Normals[0], b, _Normals[1], cAB1, cAB2, 396, 403);
    if (diag == QorNepDiag::Success) diag = BorderCurve(iShape, b, _Normals[1], c, _Normals[2], cBC1, cBC2, 396, 403);
    if (diag == QorNepDiag::Success) diag = BorderCurve(iShape, c, _Normals[2], a, _Normals[0], cCA1, cCA2, 396, 403);
    if (diag != QorNepDiag::Success) return diag;
    // The weights sum to 1, as 6 x 3 - 3 x 2 = 12. When the borders are straight with control
    // points at the thirds, the six add up to 2(a + b + c) and q becomes the centroid.
    for (int i = 0; i < 3; ++i)
      q[i] = (3.0 * (cAB1[i] + cAB2[i] + cBC1[i] + cBC2[i] + cCA1[i] + cCA2[i]) - 2.0 * (a[i] + b[i] + c[i])) / 12.0;
  }

  for (int position = 1; position <= _Vertices.Size(); ++position) {
    QorNepVertex* vertex = _Vertices[position];
    if (!vertex) return QorNepDiag::NullVertex;
    // Corners are recognised by pointer, not by position, so a corner vertex listed a second time
    // is skipped too.
    if (vertex == cornerVertices[0] || vertex == cornerVertices[1] || vertex == cornerVertices[2]) continue;
    const double wa = _FirstParameters[position];
    const double wb = _SecondParameters[position];
    // Derived from the other two, so the three weights sum to 1 and a weight of 1 gives its
    // corner.
    const double wc = 1.0 - wa - wb;
    double result[3];
    for (int i = 0; i < 3; ++i) {
      if (curved) {
        // The coefficients are the terms of (wa + wb + wc) cubed. With wc = 0 only a, b, cAB1 and
        // cAB2 remain, so a vertex on side AB lies exactly on that border curve.
        result[i] = wa * wa * wa * a[i] + wb * wb * wb * b[i] + wc * wc * wc * c[i] +
                    3.0 * (wa * wa * wb * cAB1[i] + wa * wb * wb * cAB2[i] + wb * wb * wc * cBC1[i] +
                           wb * wc * wc * cBC2[i] + wc * wc * wa * cCA1[i] + wc * wa * wa * cCA2[i]) +
                    6.0 * wa * wb * wc * q[i];
      } else {
        result[i] = wa * a[i] + wb * b[i] + wc * c[i];
      }
    }
    const QorNepDiag diag = Place(vertex, result);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}
