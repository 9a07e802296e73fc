// The limit grids of four-sided faces in a regular neighbourhood, computed
// straight from the kernel's level tables with the regular limit mask.
#include "QorNepVisuFaceSampler.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepVertex.h"

#include <algorithm>

namespace {

// The valence of every vertex of a regular neighbourhood.
constexpr int kValence = 4;

// An edge that leaves the surface smooth and carries nothing of its own. A
// border edge answers 999, so that the edge has a face on either side.
bool PlainEdge(const QorNepEdge* iEdge) { return iEdge && iEdge->GetSharpness() == 0 && !iEdge->HasDetails(); }

bool PlainQuad(const QorNepFace* iFace) { return iFace && iFace->GetNbEdges() == 4 && !iFace->HasDetails(); }

// A vertex of weight 0 without details inside one fan of four plain quads
// joined by plain edges: in the kernel's turning order, edge j arrives at
// the vertex in face j, whose next side, edge j+1, leaves it. The four
// faces are distinct, so that each edge has one face on either side of it.
bool RegularVertex(const QorNepVertex* iVertex) {
  // The ordered edges are the surface's: an edge that bounds no face does
  // not count.
  if (!iVertex || iVertex->GetWeight() != 0.0 || iVertex->HasDetails()) return false;
  const QorListPtrQorNepEdge* edges = iVertex->GetOrderedEdges();
  const QorListPtrQorNepFace* faces = iVertex->GetFaces();
  if (!edges || !faces || iVertex->GetNbSurfaceEdges() != kValence || faces->Size() != kValence) return false;
  for (int j = 1; j <= kValence; ++j) {
    const QorNepEdge* edge = (*edges)[j];
    const QorNepFace* face = (*faces)[j];
    if (!PlainEdge(edge) || !PlainQuad(face)) return false;
    const int side = edge->GetIndexInFace(face);
    if (side < 1 || side > 4 || face->GetEdge(side % 4 + 1) != (*edges)[j % kValence + 1] ||
        face->GetVertex(side % 4 + 1) != iVertex)
      return false;
    for (int i = 1; i < j; ++i)
      if ((*faces)[i] == face || (*edges)[i] == edge) return false;
  }
  return true;
}

// The inner point of a quad's level table diagonal to its corner iCorner
// (1..4), n = 2^L: (1, 1) in the corner's frame.
const double* DiagonalPoint(const double* iTable, int iN, int iCorner) {
  static const int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  static const int kDiagonal[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  const int u = kCorners[iCorner - 1][0] * iN + kDiagonal[iCorner - 1][0];
  const int v = kCorners[iCorner - 1][1] * iN + kDiagonal[iCorner - 1][1];
  return iTable + 3 * ((v - 1) * (iN - 1) + (u - 1));
}

// The point of an edge's level table next to one of its ends: point 1 from
// the start, point n-1 from the end.
const double* NextPoint(const double* iTable, int iN, bool iFromStart) {
  return iTable + 3 * (iFromStart ? 0 : iN - 2);
}

}  // namespace

void QorNepVisuRegularLimitGrid::Free() {
  _Face = nullptr;
  _Level = -1;
  _Grid.Reset();
  for (QorNepVisuArray<double>& blocks : _Blocks) blocks.Free();
  _BlockLevels[0] = _BlockLevels[1] = -1;
  _Sums.Free();
}

const double* QorNepVisuRegularLimitGrid::LevelPoints(int iLevel, int& oStride) const {
  if (!_Face || iLevel < 1 || _BlockLevels[iLevel % 2] != iLevel) return nullptr;
  const int padded = (1 << iLevel) + 3;
  oStride = 3 * padded;
  return _Blocks[iLevel % 2].Data() + 3 * (padded + 1);
}

bool QorNepVisuRegularLimitGrid::Bind(const QorNepFace* iFace) {
  _Face = nullptr;
  _Level = _BlockLevels[0] = _BlockLevels[1] = -1;
  if (!PlainQuad(iFace)) return false;
  for (int k = 1; k <= 4; ++k)
    if (!RegularVertex(iFace->GetVertex(k))) return false;
  for (int k = 1; k <= 4; ++k) {
    const QorNepEdge* edge = iFace->GetEdge(k);
    if (!PlainEdge(edge)) return false;
    const QorNepFace* other = edge->GetOtherFace(iFace);
    if (!PlainQuad(other) || other == iFace) return false;
    const int side = edge->GetIndexInFace(other);
    if (side < 1 || side > 4) return false;
    // The face across runs the shared side the other way: its corner `side`
    // is corner k+1 of this face, its next corner corner k.
    const QorNepVertex* start = iFace->GetVertex(k);
    const QorNepVertex* end = iFace->GetVertex(k % 4 + 1);
    if (other->GetVertex(side) != end || other->GetVertex(side % 4 + 1) != start) return false;
    // Its sides after and before the shared one leave corner k and arrive at
    // corner k+1.
    const QorNepEdge* atStart = other->GetEdge(side % 4 + 1);
    const QorNepEdge* atEnd = other->GetEdge(side == 1 ? 4 : side - 1);
    if (!atStart || !atEnd) return false;
    _Across[k - 1] = other;
    _AcrossSide[k - 1] = side;
    _Spokes[k - 1][0] = atStart;
    _Spokes[k - 1][1] = atEnd;
    _SpokeStarts[k - 1][0] = atStart->GetStartVertex() == start;
    _SpokeStarts[k - 1][1] = atEnd->GetStartVertex() == end;
  }
  for (int k = 1; k <= 4; ++k) {
    const QorNepVertex* vertex = iFace->GetVertex(k);
    const QorListPtrQorNepFace* faces = vertex->GetFaces();
    int position = 0;
    for (int j = 1; j <= kValence; ++j)
      if ((*faces)[j] == iFace) position = j;
    if (!position) return false;
    const QorNepFace* across = (*faces)[(position + 1) % kValence + 1];
    const int corner = across->GetVertexIndex(vertex);
    if (corner < 1 || corner > 4) return false;
    _Diagonal[k - 1] = across;
    _DiagonalCorner[k - 1] = corner;
  }
  // The ring of vertex 1 in the kernel's turning order, found in the block
  // round grid corner (0, 0): its edges are sides 1 and 4 and the spokes of
  // the faces across them, the faces between them this face, those two
  // faces and the face across the corner.
  const QorNepVertex* first = iFace->GetVertex(1);
  const QorListPtrQorNepEdge* edges = first->GetOrderedEdges();
  const QorListPtrQorNepFace* faces = first->GetFaces();
  const QorNepEdge* edgeAt[4] = {iFace->GetEdge(1), iFace->GetEdge(4), _Spokes[0][0], _Spokes[3][1]};
  const QorNepFace* faceAt[4] = {iFace, _Across[0], _Across[3], _Diagonal[0]};
  static const int kEdgeOffsets[4][2] = {{1, 0}, {0, 1}, {0, -1}, {-1, 0}};
  static const int kFaceOffsets[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  int used = 0;
  for (int j = 0; j < kValence; ++j) {
    int e = 0, f = 0;
    while (e < 4 && edgeAt[e] != (*edges)[j + 1]) ++e;
    while (f < 4 && faceAt[f] != (*faces)[j + 1]) ++f;
    if (e == 4 || f == 4 || (used & (1 << e)) || (used & (16 << f))) return false;
    used |= (1 << e) | (16 << f);
    _RingEdges[j][0] = kEdgeOffsets[e][0], _RingEdges[j][1] = kEdgeOffsets[e][1];
    _RingFaces[j][0] = kFaceOffsets[f][0], _RingFaces[j][1] = kFaceOffsets[f][1];
  }
  _Face = iFace;
  return true;
}

bool QorNepVisuRegularLimitGrid::Gather(int iLevel) {
  _Level = -1;
  if (!_Face || iLevel < 1 || iLevel > QorNepMaxSubdivisionLevel) return false;
  if (!_Grid.Bind(_Face, iLevel)) return false;
  const double* inner = _Face->GetPointsAtLevel(iLevel);
  if (!inner) return false;
  const int n = 1 << iLevel;
  const int padded = n + 3;
  QorNepVisuArray<double>& kept = _Blocks[iLevel % 2];
  _BlockLevels[iLevel % 2] = -1;
  if (!kept.Reserve(3LL * padded * padded) || !_Sums.Reserve(3LL * padded)) return false;
  double* blocks = kept.Data();
  auto at = [&](int iU, int iV) { return blocks + 3 * ((iV + 1) * padded + (iU + 1)); };
  auto put = [&](int iU, int iV, const double* iPoint) {
    double* to = at(iU, iV);
    to[0] = iPoint[0];
    to[1] = iPoint[1];
    to[2] = iPoint[2];
  };

  // The tables of the faces and edges round the face, looked up first and
  // their lines asked for at once: they arrive while the face's own grid is
  // copied.
  const double* rows[4] = {nullptr, nullptr, nullptr, nullptr};
  const double* spokes[4][2] = {{nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}};
  const double* diagonals[4] = {nullptr, nullptr, nullptr, nullptr};
  for (int k = 0; k < 4; ++k) {
    rows[k] = _Across[k]->GetPointsAtLevel(iLevel);
    spokes[k][0] = _Spokes[k][0]->GetPointsAtLevel(iLevel);
    spokes[k][1] = _Spokes[k][1]->GetPointsAtLevel(iLevel);
    diagonals[k] = _Diagonal[k]->GetPointsAtLevel(iLevel);
    if (!rows[k] || !spokes[k][0] || !spokes[k][1] || !diagonals[k]) return false;
    for (int t = 1; t < n; ++t) {
      int ru = 0, rv = 0;
      QorNepVisuQuadSides::RowPoint(_AcrossSide[k], t, n, ru, rv);
      QorNepVisuPrefetch(rows[k] + 3 * ((rv - 1) * (n - 1) + (ru - 1)));
    }
    QorNepVisuPrefetch(NextPoint(spokes[k][0], n, _SpokeStarts[k][0]));
    QorNepVisuPrefetch(NextPoint(spokes[k][1], n, _SpokeStarts[k][1]));
    QorNepVisuPrefetch(DiagonalPoint(diagonals[k], n, _DiagonalCorner[k]));
  }

  // The face's own grid: its table row by row, then its sides and corners.
  for (int v = 1; v < n; ++v) {
    const double* from = inner + 3 * (v - 1) * (n - 1);
    std::copy(from, from + 3 * (n - 1), at(1, v));
  }
  for (int t = 0; t <= n; ++t) {
    put(t, 0, _Grid.Point(t, 0));
    put(t, n, _Grid.Point(t, n));
    if (t == 0 || t == n) continue;
    put(0, t, _Grid.Point(0, t));
    put(n, t, _Grid.Point(n, t));
  }

  // Beyond side k, one step outwards: the first row of the face across,
  // which runs the side the other way, its two ends on that face's sides
  // next to the corners.
  static const int kOutwards[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (int k = 1; k <= 4; ++k) {
    const double* row = rows[k - 1];
    const double* atStart = spokes[k - 1][0];
    const double* atEnd = spokes[k - 1][1];
    const int du = kOutwards[k - 1][0], dv = kOutwards[k - 1][1];
    for (int t = 0; t <= n; ++t) {
      const double* point = nullptr;
      if (t == 0) {
        point = NextPoint(atStart, n, _SpokeStarts[k - 1][0]);
      } else if (t == n) {
        point = NextPoint(atEnd, n, _SpokeStarts[k - 1][1]);
      } else {
        int ru = 0, rv = 0;
        QorNepVisuQuadSides::RowPoint(_AcrossSide[k - 1], n - t, n, ru, rv);
        point = row + 3 * ((rv - 1) * (n - 1) + (ru - 1));
      }
      int u = 0, v = 0;
      QorNepVisuQuadSides::SidePoint(k, t, n, u, v);
      put(u + du, v + dv, point);
    }
  }
  // Beyond each corner, diagonally: the point of the face across the corner
  // diagonal to the vertex.
  static const int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 1; k <= 4; ++k) {
    const double* table = diagonals[k - 1];
    const int u = kCorners[k - 1][0] ? n + 1 : -1, v = kCorners[k - 1][1] ? n + 1 : -1;
    put(u, v, DiagonalPoint(table, n, _DiagonalCorner[k - 1]));
  }
  // The operator refuses a face the kernel does not report computed to the
  // level.
  if (_Face->GetMaxLevelComputed() < iLevel) return false;

  _BlockLevels[iLevel % 2] = _Level = iLevel;
  return true;
}

void QorNepVisuRegularLimitGrid::ComputeRow(int iV, double* oPoints) {
  if (_Level < 1 || !oPoints || iV < 0 || iV > (1 << _Level)) return;
  const int n = 1 << _Level;
  const int side = n + 1, line = 3 * (n + 3);
  const double* blocks = _Blocks[_Level % 2].Data();
  double* sums = _Sums.Data();
  // The regular mask, the tensor product of the cubic B-spline's
  // (1, 4, 1) / 6: at each u from -1 to n+1 the sum P(u, v-1) + 4 P(u, v) +
  // P(u, v+1) across v; then at (u, v) the sums of columns u-1, u and u+1
  // combined the same way along u. Coordinates stay apart, so that both
  // passes run over plain arrays of doubles.
  const double* from = blocks + iV * line;
  for (int i = 0; i < line; ++i) sums[i] = from[i] + 4.0 * from[i + line] + from[i + 2 * line];
  double* to = oPoints + 3 * iV * side;
  for (int i = 0; i < 3 * side; ++i) to[i] = (sums[i] + 4.0 * sums[i + 3] + sums[i + 6]) * (1.0 / 36.0);
  if (iV != 0) return;

  // Vertex 1 takes the vertex rule, (n^2 P + 4 sum E + sum F) / (n (n + 5))
  // summed over its ring in turning order, as the operator evaluates it
  // (the same value up to rounding).
  auto at = [&](int iDu, int iDv) { return blocks + line * (iDv + 1) + 3 * (iDu + 1); };
  const double* p = at(0, 0);
  double sum[3] = {kValence * kValence * p[0], kValence * kValence * p[1], kValence * kValence * p[2]};
  for (int j = 0; j < kValence; ++j) {
    const double* e = at(_RingEdges[j][0], _RingEdges[j][1]);
    for (int i = 0; i < 3; ++i) sum[i] += 4.0 * e[i];
  }
  for (int j = 0; j < kValence; ++j) {
    const double* f = at(_RingFaces[j][0], _RingFaces[j][1]);
    for (int i = 0; i < 3; ++i) sum[i] += f[i];
  }
  const double scale = 1.0 / (kValence * (kValence + 5.0));
  for (int i = 0; i < 3; ++i) oPoints[i] = sum[i] * scale;
}

bool QorNepVisuRegularLimitGrid::ControlNet(double* oNet) const {
  if (!_Face || !oNet) return false;
  auto put = [oNet](int iU, int iV, const QorNepVertex* iVertex) {
    const double* p = iVertex->GetCoordinates();
    double* to = oNet + 3 * ((iV + 1) * 4 + (iU + 1));
    to[0] = p[0];
    to[1] = p[1];
    to[2] = p[2];
  };
  // The level-0 block of Gather: the corners, one step beyond each side the
  // far ends of the edges leaving its two corners in the face across, and
  // beyond each corner the corner of the face across it opposite the vertex.
  static const int kOutwards[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  static const int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 1; k <= 4; ++k) {
    const QorNepVertex* corner = _Face->GetVertex(k);
    const QorNepVertex* next = _Face->GetVertex(k % 4 + 1);
    put(kCorners[k - 1][0], kCorners[k - 1][1], corner);
    for (int t = 0; t <= 1; ++t) {
      const QorNepVertex* far = t == 0 ? _Spokes[k - 1][0]->GetOtherVertex(corner) : _Spokes[k - 1][1]->GetOtherVertex(next);
      if (!far) return false;
      int u = 0, v = 0;
      QorNepVisuQuadSides::SidePoint(k, t, 1, u, v);
      put(u + kOutwards[k - 1][0], v + kOutwards[k - 1][1], far);
    }
    const QorNepVertex* opposite = _Diagonal[k - 1]->GetVertex((_DiagonalCorner[k - 1] + 1) % 4 + 1);
    if (!opposite) return false;
    put(kCorners[k - 1][0] ? 2 : -1, kCorners[k - 1][1] ? 2 : -1, opposite);
  }
  return true;
}
