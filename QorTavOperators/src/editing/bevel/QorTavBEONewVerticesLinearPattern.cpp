/*
 * Spreads the inner vertices of a chain evenly in parameter between its two end vertices, on a
 * straight segment or on a cubic Bezier curve. The constructor copies the end normals, so the
 * caller's arrays need not outlive it. UpdatePositions asks the base class for the two inner
 * control points when the shape is curved, then places the vertices one after the other.
 */
#include "QorTavBEONewVerticesPattern.h"

#include "QorNepVertex.h"

namespace {

void CopyNormal(const double* iNormal, double* oNormal) {
  for (int c = 0; c < 3; ++c) oNormal[c] = iNormal ? iNormal[c] : 0.0;
}

}  // namespace

QorTavBEONewVerticesLinearPattern::QorTavBEONewVerticesLinearPattern(const QorListPtrQorNepVertex& iChain,
                                                                     short iCount, const double* iStartNormal,
                                                                     const double* iEndNormal)
    : QorTavBEONewVerticesPattern(iChain, iCount) {
  CopyNormal(iStartNormal, _StartNormal);
  CopyNormal(iEndNormal, _EndNormal);
}

const char* QorTavBEONewVerticesLinearPattern::GetName() const { return "QorTavBEONewVerticesLinearPattern"; }

QorNepDiag QorTavBEONewVerticesLinearPattern::UpdatePositions(int iShape, QorTavDebugFactory* /*iDebugFactory*/) {
  const int n = _Count;
  // With fewer than three vertices there is nothing between the ends to place.
  if (n < 3) return QorNepDiag::Success;
  const QorNepVertex* start = _Vertices[1];
  const QorNepVertex* end = _Vertices[_Vertices.Size()];
  if (!start || !end) return QorNepDiag::NullVertex;
  const double* p0 = start->GetCoordinates();
  const double* p1 = end->GetCoordinates();
  if (!p0 || !p1) return QorNepDiag::NullObject;
  // Shapes 1 and 2 are curved; any other value gives the straight segment, which ignores the
  // normals.
  const bool curved = iShape == 1 || iShape == 2;
  double c1[3] = {0.0, 0.0, 0.0}, c2[3] = {0.0, 0.0, 0.0};
  if (curved) {
    const QorNepDiag diag = BorderCurve(iShape, p0, _StartNormal, p1, _EndNormal, c1, c2, 280, 285);
    if (diag != QorNepDiag::Success) return diag;
  }
  // The ends may be among the vertices that move; their positions are
  // taken before any is written.
  double a[3], b[3];
  for (int c = 0; c < 3; ++c) {
    a[c] = p0[c];
    b[c] = p1[c];
  }
  for (int k = 1; k <= n - 2; ++k) {
    QorNepVertex* vertex = _Vertices[k + 1];
    if (!vertex) return QorNepDiag::NullVertex;
    // For n = 5, k runs from 1 to 3 and s takes 0.25, 0.5 and 0.75, for list entries 2, 3 and 4.
    const double s = static_cast<double>(k) / (n - 1);
    double position[3];
    for (int c = 0; c < 3; ++c) {
      if (curved) {
        const double r = 1.0 - s;
        // Cubic Bernstein weights, which sum to 1: at s = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
        position[c] = r * r * r * a[c] + 3.0 * r * r * s * c1[c] + 3.0 * r * s * s * c2[c] + s * s * s * b[c];
      } else {
        position[c] = (1.0 - s) * a[c] + s * b[c];
      }
    }
    const QorNepDiag diag = Place(vertex, position);
    // A failure here leaves the vertices already placed at their new positions.
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}
