// The primitives built around the frame's third axis: the cylinder with flat
// ends, the torus, the disc and the flat ring. With n segments (even, at
// least 4), h = n / 2, next(i) = i + 1 below n and 1 at n, nexth(k) the same
// below and at h.
#include "QorTavPrimitiveCreationOperatorRv5.h"

#include "QorMathConstants.h"

#include <algorithm>
#include <cmath>

namespace {

int Next(int iIndex, int iCount) { return iIndex < iCount ? iIndex + 1 : 1; }

}  // namespace

QorNepDiag QorTavPrimitives::FillCylinder(int iNbSegments, QorTavPrimitiveTables& oTables) {
  const int n = iNbSegments;
  const bool square = n == 4;
  const long long ln = n;
  if (!CountsFit(square ? 8 : 2 * ln + 2, square ? 12 : 4 * ln, square ? 6 : 2 * ln)) return QorNepDiag::InvalidValue;
  const int h = n / 2;
  if (!oTables.Allocate(square ? 8 : 2 * n + 2, square ? 12 : 4 * n, square ? 6 : 2 * n))
    return QorNepDiag::NullObject;

  // Four segments turn the rims by 45 degrees, so that the square ends sit
  // like a box's faces.
  const double start = square ? QorPI / 4 : 0.0;
  for (int i = 1; i <= n; ++i) {
    const double theta = start + (i - 1) * 2 * QorPI / n;
    oTables.SetPoint(i, std::cos(theta), std::sin(theta), 1.0);
    oTables.SetPoint(n + i, std::cos(theta), std::sin(theta), -1.0);
  }
  if (!square) {
    oTables.SetPoint(2 * n + 1, 0.0, 0.0, 1.0);
    oTables.SetPoint(2 * n + 2, 0.0, 0.0, -1.0);
  }

  // The two rims first, as they are the sharp ones, then the uprights, then
  // the spokes from every other rim vertex to the centre of its end.
  for (int i = 1; i <= n; ++i) {
    oTables.SetEdge(i, i, Next(i, n));
    oTables.SetEdge(n + i, n + i, n + Next(i, n));
    oTables.SetEdge(2 * n + i, i, n + i);
  }
  if (!square) {
    for (int k = 1; k <= h; ++k) {
      oTables.SetEdge(3 * n + k, 2 * k - 1, 2 * n + 1);
      oTables.SetEdge(3 * n + h + k, n + 2 * k - 1, 2 * n + 2);
    }
  }
  oTables._NbSharp = 2 * n;

  for (int i = 1; i <= n; ++i) oTables.SetQuad(i, i, 2 * n + i, n + i, 2 * n + Next(i, n));
  if (square) {
    oTables.SetQuad(5, 1, 2, 3, 4);
    oTables.SetQuad(6, 5, 6, 7, 8);
  } else {
    // Each end quad covers two rim segments between two spokes.
    for (int k = 1; k <= h; ++k) oTables.SetQuad(n + k, 2 * k - 1, 2 * k, 3 * n + Next(k, h), 3 * n + k);
    for (int k = 1; k <= h; ++k)
      oTables.SetQuad(n + h + k, n + 2 * k - 1, n + 2 * k, 3 * n + h + Next(k, h), 3 * n + h + k);
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavPrimitives::FillTorus(int iNbSegments, QorTavPrimitiveTables& oTables) {
  const int n = iNbSegments;
  // M = max(8, n) rings around Z, n vertices each.
  const int m = std::max(8, n);
  const long long cells = static_cast<long long>(m) * n;
  if (!CountsFit(cells, 2 * cells, cells)) return QorNepDiag::InvalidValue;
  const int mn = m * n;
  if (!oTables.Allocate(mn, 2 * mn, mn)) return QorNepDiag::NullObject;

  // Major radius 1, tube radius 1/4; the tube's vertices are offset by half
  // a step so that none lies in the plane of X and Y.
  for (int i = 0; i < m; ++i) {
    const double theta = i * 2 * QorPI / m;
    for (int j = 0; j < n; ++j) {
      const double phi = QorPI / n + j * 2 * QorPI / n;
      const double radius = 1.0 + std::cos(phi) / 4;
      oTables.SetPoint(i * n + j + 1, radius * std::cos(theta), radius * std::sin(theta), std::sin(phi) / 4);
    }
  }
  for (int i = 0; i < m; ++i) {
    const int ring = i * n, nextRing = ((i + 1) % m) * n;
    for (int j = 0; j < n; ++j) {
      oTables.SetEdge(ring + j + 1, ring + j + 1, ring + (j + 1) % n + 1);
      oTables.SetEdge(mn + ring + j + 1, ring + j + 1, nextRing + j + 1);
    }
  }
  for (int i = 0; i < m; ++i) {
    const int ring = i * n, nextRing = ((i + 1) % m) * n;
    for (int j = 0; j < n; ++j)
      oTables.SetQuad(ring + j + 1, ring + j + 1, mn + ring + j + 1, nextRing + j + 1, mn + ring + (j + 1) % n + 1);
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavPrimitives::FillDisc(int iNbSegments, QorTavPrimitiveTables& oTables) {
  const int n = iNbSegments;
  const bool square = n == 4;
  const long long ln = n;
  if (!CountsFit(square ? 8 : 2 * ln + 1, square ? 12 : 3 * ln + ln / 2, square ? 5 : ln + ln / 2))
    return QorNepDiag::InvalidValue;
  const int h = n / 2;
  if (!oTables.Allocate(square ? 8 : 2 * n + 1, square ? 12 : 3 * n + h, square ? 5 : n + h))
    return QorNepDiag::NullObject;

  if (square) {
    // Four segments: two nested squares, the inner one a single quad.
    const double inner[4][2] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    for (int i = 1; i <= 4; ++i) {
      oTables.SetPoint(i, inner[i - 1][0], inner[i - 1][1], 0.0);
      oTables.SetPoint(4 + i, 2 * inner[i - 1][0], 2 * inner[i - 1][1], 0.0);
    }
  } else {
    for (int i = 1; i <= n; ++i) {
      const double theta = (i - 1) * 2 * QorPI / n;
      oTables.SetPoint(i, std::cos(theta) / 2, std::sin(theta) / 2, 0.0);
      oTables.SetPoint(n + i, std::cos(theta), std::sin(theta), 0.0);
    }
    oTables.SetPoint(2 * n + 1, 0.0, 0.0, 0.0);
  }

  for (int i = 1; i <= n; ++i) {
    oTables.SetEdge(i, i, Next(i, n));
    oTables.SetEdge(n + i, n + i, n + Next(i, n));
    oTables.SetEdge(2 * n + i, i, n + i);
  }
  if (!square)
    for (int k = 1; k <= h; ++k) oTables.SetEdge(3 * n + k, 2 * k - 1, 2 * n + 1);

  if (square) {
    // The centre quad comes first here, last for more segments.
    oTables.SetQuad(1, 1, 2, 3, 4);
    for (int i = 1; i <= 4; ++i) oTables.SetQuad(1 + i, i, 8 + i, 4 + i, 8 + Next(i, 4));
  } else {
    for (int i = 1; i <= n; ++i) oTables.SetQuad(i, i, 2 * n + i, n + i, 2 * n + Next(i, n));
    for (int k = 1; k <= h; ++k) oTables.SetQuad(n + k, 2 * k - 1, 2 * k, 3 * n + Next(k, h), 3 * n + k);
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavPrimitives::FillFlatRing(QorTavPrimitiveTables& oTables) {
  // Eight sectors whatever the number of segments, between radii 3/4 and
  // 5/4.
  if (!oTables.Allocate(16, 24, 8)) return QorNepDiag::NullObject;
  for (int i = 1; i <= 8; ++i) {
    const double phi = (i - 1) * QorPI / 4;
    oTables.SetPoint(i, 0.75 * std::cos(phi), 0.75 * std::sin(phi), 0.0);
    oTables.SetPoint(8 + i, 1.25 * std::cos(phi), 1.25 * std::sin(phi), 0.0);
  }
  for (int i = 1; i <= 8; ++i) {
    oTables.SetEdge(i, i, Next(i, 8));
    oTables.SetEdge(8 + i, 8 + i, 8 + Next(i, 8));
    oTables.SetEdge(16 + i, i, 8 + i);
  }
  for (int i = 1; i <= 8; ++i) oTables.SetQuad(i, i, 16 + i, 8 + i, 16 + Next(i, 8));
  return QorNepDiag::Success;
}
