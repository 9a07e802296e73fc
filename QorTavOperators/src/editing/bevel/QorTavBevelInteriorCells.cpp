// Regular grids of cells filling the hole at a vertex where several bevelled
// edges meet. Each builder reads the hole's boundary (corners and the inner
// vertices of the paths, n per side, with the edges from each corner to the
// next), creates the inner vertices at provisional positions, appends them to
// the vertex list (the patterns place them later), and makes the inner edges
// and the faces.
//
// Boundary layout for s sides and m = n + 1 edges per side: the corners are
// at vertex positions offset + 1 + m j, each followed by its side's n inner
// vertices; edges 1 + m j .. m (j + 1) run from corner j to corner j + 1.
#include "editing/bevel/QorTavBevelEdgesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepVertex.h"
#include "QorWekOutput.h"
#include "editing/bevel/QorTavBevelTrace.h"

#include <vector>

namespace {

struct Point {
  double _X[3];
};

bool CoordinatesOf(const QorNepVertex* iVertex, Point& oPoint) {
  if (!iVertex) return false;
  const double* p = iVertex->GetCoordinates();
  if (!p) return false;
  for (int c = 0; c < 3; ++c) oPoint._X[c] = p[c];
  return true;
}

}  // namespace

QorNepDiag QorTavBevelEdgesOperatorImpl::BuildInteriorRingOfCellsWithTriangularPattern(
    QorListPtrQorNepVertex& ioVertices, QorListPtrQorNepEdge& iEdges, int iN, int iOffset, QorRawColldouble& ioU,
    QorRawColldouble& ioV) {
  QorListPtrQorNepEdge loop;
  QorNepFace* face = nullptr;
  if (iN < 0) return QorNepDiag::InvalidSubdivisionData;
  if (iN == 0) {
    for (int i = 1; i <= 3; ++i) loop.Append(iEdges[i]);
    return CreateBevelFace(loop, face);
  }
  if (iN == 1) {
    // A centre vertex with three quadrangles round it.
    QorNepVertex* c0 = ioVertices[iOffset + 1];
    QorNepVertex* c1 = ioVertices[iOffset + 3];
    QorNepVertex* c2 = ioVertices[iOffset + 5];
    Point a, b, c;
    if (!CoordinatesOf(c0, a) || !CoordinatesOf(c1, b) || !CoordinatesOf(c2, c)) return QorNepDiag::NullVertex;
    const double u = (ioU[iOffset + 1] + ioU[iOffset + 3] + ioU[iOffset + 5]) / 3.0;
    const double v = (ioV[iOffset + 1] + ioV[iOffset + 3] + ioV[iOffset + 5]) / 3.0;
    double centre[3];
    for (int k = 0; k < 3; ++k) centre[k] = v * b._X[k] + u * a._X[k] + (1.0 - u - v) * c._X[k];
    QorNepVertex* middle = nullptr;
    CreateVertex(centre, middle);
    if (!middle) return QorNepDiag::NullVertex;
    ioVertices.Append(middle);
    ioU.Append(u);
    ioV.Append(v);
    QorNepEdge* spokes[3] = {nullptr, nullptr, nullptr};
    for (int j = 0; j < 3; ++j) {
      CreateEdge(ioVertices[iOffset + 2 + 2 * j], middle, spokes[j]);
      if (!spokes[j]) return QorNepDiag::NullEdge;
    }
    QorNepEdge* const quads[3][4] = {{iEdges[1], spokes[0], spokes[2], iEdges[6]},
                                     {iEdges[2], iEdges[3], spokes[1], spokes[0]},
                                     {spokes[1], iEdges[4], iEdges[5], spokes[2]}};
    for (const auto& quad : quads) {
      const QorNepDiag diag = CreateBevelFace(quad[0], quad[1], quad[2], quad[3]);
      if (diag != QorNepDiag::Success) return diag;
    }
    return QorNepDiag::Success;
  }

  // n >= 2: one ring of 3n quadrangles, then the same inside.
  const int m = iN + 1;
  QorNepVertex* corners[3];
  Point cornerPoints[3];
  double cornerU[3], cornerV[3];
  for (int j = 0; j < 3; ++j) {
    corners[j] = ioVertices[iOffset + 1 + m * j];
    if (!CoordinatesOf(corners[j], cornerPoints[j])) return QorNepDiag::NullVertex;
    cornerU[j] = ioU[iOffset + 1 + m * j];
    cornerV[j] = ioV[iOffset + 1 + m * j];
  }
  // Inner corners pulled towards the other two corners by 1 / (n + 3).
  const double f = 1.0 / (iN + 3);
  Point inner[3];
  double innerU[3], innerV[3];
  for (int j = 0; j < 3; ++j) {
    const int p = (j + 1) % 3, q = (j + 2) % 3;
    for (int k = 0; k < 3; ++k)
      inner[j]._X[k] =
          cornerPoints[j]._X[k] + (cornerPoints[p]._X[k] + cornerPoints[q]._X[k] - 2.0 * cornerPoints[j]._X[k]) * f;
    innerU[j] = cornerU[j] + (cornerU[p] + cornerU[q] - 2.0 * cornerU[j]) * f;
    innerV[j] = cornerV[j] + (cornerV[p] + cornerV[q] - 2.0 * cornerV[j]) * f;
  }
  const int ringOffset = ioVertices.Size();
  for (int j = 0; j < 3; ++j) {
    const int next = (j + 1) % 3;
    for (int i = 0; i <= iN - 2; ++i) {
      const double t = static_cast<double>(i) / (iN - 1);
      double point[3];
      for (int k = 0; k < 3; ++k) point[k] = (1.0 - t) * inner[j]._X[k] + t * inner[next]._X[k];
      QorNepVertex* created = nullptr;
      CreateVertex(point, created);
      if (!created) return QorNepDiag::NullVertex;
      ioVertices.Append(created);
      ioU.Append((1.0 - t) * innerU[j] + t * innerU[next]);
      ioV.Append((1.0 - t) * innerV[j] + t * innerV[next]);
    }
  }
  if (ioVertices.Size() - ringOffset != 3 * (iN - 1)) {
    QorWekOutput::GetOut() << "@@@@ Pb de taille de la liste NewExteriorVerticesLoop\n";
    return QorNepDiag::InvalidCount;
  }
  // Boundary vertex i of side j (i = 0 .. n - 1) faces ring vertex i of the
  // ring's side j; ring vertex n - 1 of side j is ring corner j + 1.
  auto boundaryVertex = [&](int iSide, int iIndex) { return ioVertices[iOffset + 1 + m * iSide + 1 + iIndex]; };
  auto ringVertex = [&](int iSide, int iIndex) {
    if (iIndex == iN - 1) return ioVertices[ringOffset + 1 + (iN - 1) * ((iSide + 1) % 3)];
    return ioVertices[ringOffset + 1 + (iN - 1) * iSide + iIndex];
  };
  auto boundaryEdge = [&](int iSide, int iIndex) { return iEdges[m * iSide + 1 + iIndex]; };
  std::vector<QorNepEdge*> spokes(static_cast<std::size_t>(3 * iN), nullptr);
  auto spoke = [&](int iSide, int iIndex) -> QorNepEdge*& {
    return spokes[static_cast<std::size_t>(iN * iSide + iIndex)];
  };
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < iN; ++i) {
      CreateEdge(boundaryVertex(j, i), ringVertex(j, i), spoke(j, i));
      if (!spoke(j, i)) return QorNepDiag::NullEdge;
    }
  QorListPtrQorNepEdge ring;
  for (int j = 0; j < 3; ++j) {
    // The corner quadrangle at corner j.
    const int before = (j + 2) % 3;
    QorNepDiag diag = CreateBevelFace(boundaryEdge(j, 0), spoke(j, 0), spoke(before, iN - 1), boundaryEdge(before, iN));
    if (diag != QorNepDiag::Success) return diag;
    // One quadrangle per remaining boundary edge of side j.
    for (int i = 0; i <= iN - 2; ++i) {
      QorNepEdge* ringEdge = nullptr;
      CreateEdge(ringVertex(j, i), ringVertex(j, i + 1), ringEdge);
      if (!ringEdge) return QorNepDiag::NullEdge;
      ring.Append(ringEdge);
      diag = CreateBevelFace(boundaryEdge(j, i + 1), spoke(j, i + 1), ringEdge, spoke(j, i));
      if (diag != QorNepDiag::Success) return diag;
    }
  }
  const QorNepDiag diag = BuildInteriorRingOfCellsWithTriangularPattern(ioVertices, ring, iN - 2, ringOffset, ioU, ioV);
  if (diag != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::BuildInteriorRingOfCellsWithTriangularPattern", diag, 4146);
  return QorNepDiag::Success;
}

QorNepDiag QorTavBevelEdgesOperatorImpl::BuildInteriorRingOfCellsWithQuadPattern(QorListPtrQorNepVertex& ioVertices,
                                                                               QorListPtrQorNepEdge& iEdges, int iN,
                                                                               QorRawColldouble& ioU,
                                                                               QorRawColldouble& ioV) {
  const int m = iN + 1;
  Point corners[4];
  for (int j = 0; j < 4; ++j)
    if (!CoordinatesOf(ioVertices[1 + m * j], corners[j])) return QorNepDiag::NullVertex;
  // Grid vertex (r, c), r and c from 0 to n + 1: row 0 is side 0, column
  // n + 1 side 1, row n + 1 side 2 read backwards, column 0 side 3 read
  // backwards.
  const int side = iN + 2;
  std::vector<QorNepVertex*> grid(static_cast<std::size_t>(side * side), nullptr);
  auto at = [&](int iR, int iC) -> QorNepVertex*& { return grid[static_cast<std::size_t>(iR * side + iC)]; };
  for (int c = 0; c <= iN + 1; ++c) {
    at(0, c) = ioVertices[c + 1];
    at(iN + 1, c) = ioVertices[3 * iN + 4 - c];
  }
  for (int r = 1; r <= iN; ++r) {
    at(r, iN + 1) = ioVertices[iN + 2 + r];
    at(r, 0) = ioVertices[4 * iN + 5 - r];
  }
  for (int r = 1; r <= iN; ++r)
    for (int c = 1; c <= iN; ++c) {
      const double a = static_cast<double>(r) / m, b = static_cast<double>(c) / m;
      double point[3];
      for (int k = 0; k < 3; ++k)
        point[k] = (1.0 - a) * (1.0 - b) * corners[0]._X[k] + (1.0 - a) * b * corners[1]._X[k] +
                   a * b * corners[2]._X[k] + (1.0 - b) * a * corners[3]._X[k];
      CreateVertex(point, at(r, c));
      if (!at(r, c)) return QorNepDiag::NullVertex;
      ioVertices.Append(at(r, c));
      ioU.Append(b);
      ioV.Append(a);
    }
  // Row edges (r, c) -> (r, c + 1) and column edges (r, c) -> (r + 1, c);
  // those on the border are the boundary's own.
  std::vector<QorNepEdge*> rows(static_cast<std::size_t>((iN + 2) * m), nullptr);
  std::vector<QorNepEdge*> columns(static_cast<std::size_t>((iN + 2) * m), nullptr);
  auto row = [&](int iR, int iC) -> QorNepEdge*& { return rows[static_cast<std::size_t>(iR * m + iC)]; };
  auto column = [&](int iC, int iR) -> QorNepEdge*& { return columns[static_cast<std::size_t>(iC * m + iR)]; };
  for (int r = 0; r <= iN + 1; ++r)
    for (int c = 0; c <= iN; ++c) {
      if (r == 0)
        row(r, c) = iEdges[c + 1];
      else if (r == iN + 1)
        row(r, c) = iEdges[3 * m - c];
      else
        CreateEdge(at(r, c), at(r, c + 1), row(r, c));
      if (!row(r, c)) return QorNepDiag::NullEdge;
    }
  for (int c = 0; c <= iN + 1; ++c)
    for (int r = 0; r <= iN; ++r) {
      if (c == 0)
        column(c, r) = iEdges[4 * m - r];
      else if (c == iN + 1)
        column(c, r) = iEdges[iN + 2 + r];
      else
        CreateEdge(at(r, c), at(r + 1, c), column(c, r));
      if (!column(c, r)) return QorNepDiag::NullEdge;
    }
  for (int r = 0; r <= iN; ++r)
    for (int c = 0; c <= iN; ++c) {
      const QorNepDiag diag = CreateBevelFace(row(r, c), column(c + 1, r), row(r + 1, c), column(c, r));
      if (diag != QorNepDiag::Success) return diag;
    }
  return QorNepDiag::Success;
}

QorNepDiag QorTavBevelEdgesOperatorImpl::BuildInteriorRingOfCellsWithNGonPattern(QorListPtrQorNepVertex& ioVertices,
                                                                                QorListPtrQorNepEdge& iEdges,
                                                                                int iNbSides, int iN, int iOffset,
                                                                                const double* iCentre) {
  const int k = iNbSides;
  const int m = iN + 1;
  QorListPtrQorNepEdge loop;
  QorNepFace* face = nullptr;
  if (iN < 0 || k < 3) return QorNepDiag::InvalidSubdivisionData;
  if (iN == 0) {
    for (int i = 1; i <= iEdges.Size(); ++i) loop.Append(iEdges[i]);
    return CreateBevelFace(loop, face);
  }
  double centre[3] = {0.0, 0.0, 0.0};
  if (iCentre) {
    for (int c = 0; c < 3; ++c) centre[c] = iCentre[c];
  } else {
    for (int j = 0; j < k; ++j) {
      const QorNepVertex* corner = ioVertices[1 + m * j];
      if (!corner) return QorNepDiag::NullVertex;
      const double* p = corner->GetCoordinates();
      if (!p) return QorNepDiag::NullObject;
      for (int c = 0; c < 3; ++c) centre[c] += p[c] / k;
    }
  }
  if (iN == 1) {
    // A centre vertex with one quadrangle per corner.
    QorNepVertex* middle = nullptr;
    CreateVertex(centre, middle);
    if (!middle) return QorNepDiag::NullVertex;
    ioVertices.Append(middle);
    std::vector<QorNepEdge*> spokes(static_cast<std::size_t>(k), nullptr);
    for (int j = 0; j < k; ++j) {
      CreateEdge(ioVertices[iOffset + 2 + 2 * j], middle, spokes[static_cast<std::size_t>(j)]);
      if (!spokes[static_cast<std::size_t>(j)]) return QorNepDiag::NullEdge;
    }
    // Corner j lies between the edge arriving from the previous side's
    // middle and the edge leaving towards its own side's middle.
    for (int j = 0; j < k; ++j) {
      const QorNepDiag diag = CreateBevelFace(iEdges[2 * j + 1], spokes[static_cast<std::size_t>(j)],
                                              spokes[static_cast<std::size_t>((j + k - 1) % k)],
                                              iEdges[j == 0 ? 2 * k : 2 * j]);
      if (diag != QorNepDiag::Success) return diag;
    }
    return QorNepDiag::Success;
  }

  // n >= 2: one inner-ring vertex per inner boundary vertex, a quarter of the
  // way to the centre, except that neighbours across a corner share one:
  // those shared vertices are the corners of the inner ring.
  const int ringOffset = ioVertices.Size();
  auto boundaryVertex = [&](int iSide, int iIndex) { return ioVertices[iOffset + 1 + m * iSide + 1 + iIndex]; };
  auto boundaryEdge = [&](int iSide, int iIndex) { return iEdges[m * iSide + 1 + iIndex]; };
  std::vector<QorNepVertex*> ringVertices(static_cast<std::size_t>(k * iN), nullptr);
  auto ringVertex = [&](int iSide, int iIndex) -> QorNepVertex*& {
    return ringVertices[static_cast<std::size_t>(iN * iSide + iIndex)];
  };
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < iN; ++i) {
      if (i == 0 && j > 0) {
        ringVertex(j, i) = ringVertex(j - 1, iN - 1);
        continue;
      }
      if (j == k - 1 && i == iN - 1) {
        ringVertex(j, i) = ringVertex(0, 0);
        continue;
      }
      const QorNepVertex* b = boundaryVertex(j, i);
      if (!b) return QorNepDiag::NullVertex;
      const double* p = b->GetCoordinates();
      if (!p) return QorNepDiag::NullObject;
      double point[3];
      for (int c = 0; c < 3; ++c) point[c] = 0.75 * p[c] + 0.25 * centre[c];
      CreateVertex(point, ringVertex(j, i));
      if (!ringVertex(j, i)) return QorNepDiag::NullVertex;
      ioVertices.Append(ringVertex(j, i));
    }
  std::vector<QorNepEdge*> spokes(static_cast<std::size_t>(k * iN), nullptr);
  auto spoke = [&](int iSide, int iIndex) -> QorNepEdge*& {
    return spokes[static_cast<std::size_t>(iN * iSide + iIndex)];
  };
  for (int j = 0; j < k; ++j)
    for (int i = 0; i < iN; ++i) {
      CreateEdge(boundaryVertex(j, i), ringVertex(j, i), spoke(j, i));
      if (!spoke(j, i)) return QorNepDiag::NullEdge;
    }
  QorListPtrQorNepEdge ring;
  for (int j = 0; j < k; ++j) {
    const int before = (j + k - 1) % k;
    // The corner quadrangle: corner j, the first inner vertex of side j, the
    // shared ring vertex and the last inner vertex of the side before.
    QorNepDiag diag = CreateBevelFace(boundaryEdge(j, 0), spoke(j, 0), spoke(before, iN - 1), boundaryEdge(before, iN));
    if (diag != QorNepDiag::Success) return diag;
    for (int i = 1; i < iN; ++i) {
      QorNepEdge* ringEdge = nullptr;
      CreateEdge(ringVertex(j, i - 1), ringVertex(j, i), ringEdge);
      if (!ringEdge) return QorNepDiag::NullEdge;
      ring.Append(ringEdge);
      diag = CreateBevelFace(boundaryEdge(j, i), spoke(j, i), ringEdge, spoke(j, i - 1));
      if (diag != QorNepDiag::Success) return diag;
    }
  }
  const QorNepDiag diag = BuildInteriorRingOfCellsWithNGonPattern(ioVertices, ring, k, iN - 2, ringOffset, centre);
  if (diag != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::BuildInteriorRingOfCellsWithNGonPattern", diag, 4480);
  return QorNepDiag::Success;
}
