// The limit masks of the subdivision scheme applied to the kernel's level
// points: the direct route to the limit positions of a face's grid.
#include "QorTavLimitPointMasks.h"
#include "QorTavVertexNormalRules.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepVertex.h"
#include "QorTavLevelTables.h"

namespace QorTavInternal {
namespace {

// Sharpness from which an edge is a crease for the limit masks.
constexpr short kCrease = 100;

struct Sum {
  double _Xyz[3] = {0.0, 0.0, 0.0};
  void Add(const double* iPoint, double iWeight) {
    for (int c = 0; c < 3; ++c) _Xyz[c] += iWeight * iPoint[c];
  }
  void AddAll(const double* iPoints, int iCount, double iWeight) {
    for (int i = 0; i < iCount; ++i) Add(iPoints + 3 * i, iWeight);
  }
};

class Masks {
public:
  Masks(const LimitGrid& iGrid, int iN) : _Grid(iGrid), _N(iN) {}

  void Write(int iU, int iV, const double* iXyz) const {
    double* out = _Grid._Points + 3 * (iU * (_N + 1) + iV);
    for (int c = 0; c < 3; ++c) out[c] = iXyz[c];
  }

  // (16 P + 4 sum E + sum F) / 36 over the ring of grid point (u, v).
  QorNepDiag Regular(int iU, int iV) const { return Smooth(iU, iV, 4, 16.0, 36.0); }

  // (9 P + 4 sum E + sum F) / 24 over the three-point ring of the centre.
  QorNepDiag Centre(int iU, int iV) const { return Smooth(iU, iV, 3, 9.0, 24.0); }

  // (4 P + A + B) / 6 along a crease.
  void Crease(int iU, int iV, const double* iP, const double* iA, const double* iB) const {
    Sum sum;
    sum.Add(iP, 4.0);
    sum.Add(iA, 1.0);
    sum.Add(iB, 1.0);
    for (double& c : sum._Xyz) c /= 6.0;
    Write(iU, iV, sum._Xyz);
  }

  // Point i of the edge's own row at the level and its two neighbours.
  QorNepDiag EdgeCrease(int iU, int iV, const QorNepEdge* iEdge, int iIndex) const {
    const double* p = iEdge->GetPoint(iIndex, _Grid._Level);
    const double* a = iEdge->GetPoint(iIndex - 1, _Grid._Level);
    const double* b = iEdge->GetPoint(iIndex + 1, _Grid._Level);
    if (!p || !a || !b) return QorNepDiag::NullObject;
    Crease(iU, iV, p, a, b);
    return QorNepDiag::Success;
  }

  // A corner at a mesh vertex: pinned by a weight of exactly 1, the smooth
  // vertex rule with fewer than two creases, the crease rule with exactly
  // two (and three edges or more), otherwise the level point itself.
  QorNepDiag Vertex(int iU, int iV, const QorNepVertex* iVertex) const {
    if (!iVertex) return QorNepDiag::NullVertex;
    const int level = _Grid._Level;
    const double* p = iVertex->GetPoint(level, 1);
    if (!p) return QorNepDiag::NullObject;
    if (iVertex->GetWeight() == 1.0) {
      Write(iU, iV, p);
      return QorNepDiag::Success;
    }
    QorListPtrQorNepEdge surface;
    const QorListPtrQorNepEdge* edges = QorTavInternal::SurfaceEdges(iVertex, surface);
    if (!edges) return QorNepDiag::NullList;
    const int n = edges->Size();
    int nbCreases = 0;
    const QorNepEdge* creases[2] = {nullptr, nullptr};
    for (int k = 1; k <= n; ++k) {
      const QorNepEdge* edge = (*edges)[k];
      if (!edge) return QorNepDiag::NullVertex;
      if (edge->GetSharpness() >= kCrease) {
        if (nbCreases < 2) creases[nbCreases] = edge;
        ++nbCreases;
      }
    }
    if (nbCreases < 2) {
      double* edgePoints = nullptr;
      double* facePoints = nullptr;
      int nbEdgePoints = 0, nbFacePoints = 0;
      const QorNepDiag diag = iVertex->GetOneRingOfPoints(edgePoints, nbEdgePoints, facePoints, nbFacePoints, level, 0);
      if (diag != QorNepDiag::Success) {
        delete[] edgePoints;
        delete[] facePoints;
        return diag;
      }
      Sum sum;
      sum.Add(p, static_cast<double>(n) * n);
      sum.AddAll(edgePoints, nbEdgePoints, 4.0);
      sum.AddAll(facePoints, nbFacePoints, 1.0);
      delete[] edgePoints;
      delete[] facePoints;
      if (n < 1) return QorNepDiag::InvalidSubdivisionData;
      for (double& c : sum._Xyz) c /= static_cast<double>(n) * (n + 5);
      Write(iU, iV, sum._Xyz);
      return QorNepDiag::Success;
    }
    if (nbCreases == 2 && n >= 3) {
      const double* next[2] = {nullptr, nullptr};
      for (int i = 0; i < 2; ++i) {
        if (!creases[i]) return QorNepDiag::NullEdge;
        const int index = creases[i]->GetStartVertex() == iVertex ? 1 : (1 << level) - 1;
        next[i] = creases[i]->GetPoint(index, level);
        if (!next[i]) return QorNepDiag::NullObject;
      }
      Crease(iU, iV, p, next[0], next[1]);
      return QorNepDiag::Success;
    }
    Write(iU, iV, p);
    return QorNepDiag::Success;
  }

private:
  // (iCentre P + 4 sum E + sum F) / iDenominator over a ring of iValence
  // edge and face points round grid point (u, v).
  QorNepDiag Smooth(int iU, int iV, int iValence, double iCentre, double iDenominator) const {
    const double* p = _Grid._Face->GetPoint(iU, iV, _Grid._Level, _Grid._Daughter);
    if (!p) return QorNepDiag::NullObject;
    double edges[12], faces[12];
    int nbEdges = 4, nbFaces = 4;
    const QorNepDiag diag = Ring(iU, iV, edges, nbEdges, faces, nbFaces);
    if (diag != QorNepDiag::Success) return diag;
    if (nbEdges != iValence || nbFaces != iValence) return QorNepDiag::InvalidSubdivisionData;
    Sum sum;
    sum.Add(p, iCentre);
    sum.AddAll(edges, iValence, 4.0);
    sum.AddAll(faces, iValence, 1.0);
    for (double& c : sum._Xyz) c /= iDenominator;
    Write(iU, iV, sum._Xyz);
    return QorNepDiag::Success;
  }

  QorNepDiag Ring(int iU, int iV, double* oEdges, int& ioNbEdges, double* oFaces, int& ioNbFaces) const {
    double* edges = oEdges;
    double* faces = oFaces;
    return _Grid._Face->GetOneRingOfPoints(edges, ioNbEdges, faces, ioNbFaces, _Grid._Level, iU, iV, _Grid._Daughter,
                                           1);
  }

  const LimitGrid& _Grid;
  const int _N;
};

// The checks every mask operation starts with; the side n of the grid.
QorNepDiag Check(const LimitGrid& iGrid, bool iSonQuad, int& oN) {
  if (!iGrid._Face) return QorNepDiag::NullFace;
  if (!iGrid._Points) return QorNepDiag::NullObject;
  if (iGrid._Level < 1 || iGrid._Level > QorNepMaxSubdivisionLevel) return QorNepDiag::InvalidValue;
  if (iGrid._Face->GetMaxLevelComputed() < iGrid._Level) return QorNepDiag::Failed;
  oN = iSonQuad ? 1 << (iGrid._Level - 1) : 1 << iGrid._Level;
  if (iGrid._Size != 3 * (oN + 1) * (oN + 1)) return QorNepDiag::InvalidListSize;
  return QorNepDiag::Success;
}


}  // namespace

QorNepDiag LimitMaskInnerPointsOfQuad(const LimitGrid& iGrid) {
  int n = 0;
  QorNepDiag diag = Check(iGrid, false, n);
  if (diag != QorNepDiag::Success) return diag;
  const Masks masks(iGrid, n);
  for (int u = 1; u <= n - 1; ++u)
    for (int v = 1; v <= n - 1; ++v)
      if ((diag = masks.Regular(u, v)) != QorNepDiag::Success) return diag;
  return QorNepDiag::Success;
}

QorNepDiag LimitMaskInnerPointsOfSonQuad(const LimitGrid& iGrid) {
  int n = 0;
  QorNepDiag diag = Check(iGrid, true, n);
  if (diag != QorNepDiag::Success) return diag;
  if (iGrid._Daughter < 1 || iGrid._Daughter > 3) return QorNepDiag::InvalidSubdivisionData;
  const Masks masks(iGrid, n);
  for (int u = 1; u <= n - 1; ++u)
    for (int v = 1; v <= n - 1; ++v)
      if ((diag = masks.Regular(u, v)) != QorNepDiag::Success) return diag;
  return QorNepDiag::Success;
}

QorNepDiag LimitMaskBorderPointsOfQuad(const LimitGrid& iGrid) {
  int n = 0;
  QorNepDiag diag = Check(iGrid, false, n);
  if (diag != QorNepDiag::Success) return diag;
  const Masks masks(iGrid, n);
  QorNepFace* face = iGrid._Face;
  for (int k = 1; k <= 4; ++k) {
    const QorNepEdge* edge = face->GetEdge(k);
    if (!edge) return QorNepDiag::NullEdge;
    const bool crease = edge->GetSharpness() >= kCrease;
    // The edge's own points are counted from its start vertex, which is
    // corner k of the face only when the face is the edge's first face.
    const bool first = edge->GetFirstFace() == face;
    for (int t = 1; t <= n - 1; ++t) {
      int u = 0, v = 0;
      SidePoint(k, t, n, u, v);
      diag = crease ? masks.EdgeCrease(u, v, edge, first ? t : n - t) : masks.Regular(u, v);
      if (diag != QorNepDiag::Success) return diag;
    }
  }
  static const int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 1; k <= 4; ++k)
    if ((diag = masks.Vertex(kCorner[k - 1][0] * n, kCorner[k - 1][1] * n, face->GetVertex(k))) != QorNepDiag::Success)
      return diag;
  return QorNepDiag::Success;
}

QorNepDiag LimitMaskBorderPointsOfSonQuad(const LimitGrid& iGrid) {
  int n = 0;
  QorNepDiag diag = Check(iGrid, true, n);
  if (diag != QorNepDiag::Success) return diag;
  const int d = iGrid._Daughter;
  if (d < 1 || d > 3) return QorNepDiag::NullVertex;
  const Masks masks(iGrid, n);
  QorNepFace* face = iGrid._Face;
  const int level = iGrid._Level;

  // The triangle edge under each side of son quad d (0 for the inner lines
  // between son quads, which are never creases).
  static const int kSideEdge[3][4] = {{1, 0, 0, 3}, {1, 2, 0, 0}, {0, 2, 3, 0}};
  for (int s = 1; s <= 4; ++s) {
    const int k = kSideEdge[d - 1][s - 1];
    const QorNepEdge* edge = k ? face->GetEdge(k) : nullptr;
    if (k && !edge) return QorNepDiag::NullEdge;
    const bool crease = edge && edge->GetSharpness() >= kCrease;
    for (int t = 1; t <= n - 1; ++t) {
      int u = 0, v = 0;
      SidePoint(s, t, n, u, v);
      if (!crease) {
        if ((diag = masks.Regular(u, v)) != QorNepDiag::Success) return diag;
        continue;
      }
      const bool alongU = s == 1 || s == 3;
      const double* p = face->GetPoint(u, v, level, d);
      const double* a = face->GetPoint(alongU ? u - 1 : u, alongU ? v : v - 1, level, d);
      const double* b = face->GetPoint(alongU ? u + 1 : u, alongU ? v : v + 1, level, d);
      if (!p || !a || !b) return QorNepDiag::NullObject;
      masks.Crease(u, v, p, a, b);
    }
  }

  // Corners of son quad d: the centre, the middles of the two triangle
  // edges beside vertex d, vertex d itself.
  static const int kCentre[3][2] = {{1, 1}, {0, 1}, {0, 0}};
  if ((diag = masks.Centre(kCentre[d - 1][0] * n, kCentre[d - 1][1] * n)) != QorNepDiag::Success) return diag;
  struct Middle {
    int _U, _V, _Edge;
  };
  static const Middle kMiddles[3][2] = {{{1, 0, 1}, {0, 1, 3}}, {{0, 0, 1}, {1, 1, 2}}, {{1, 0, 2}, {0, 1, 3}}};
  for (const Middle& middle : kMiddles[d - 1]) {
    const QorNepEdge* edge = face->GetEdge(middle._Edge);
    if (!edge) return QorNepDiag::NullEdge;
    const int u = middle._U * n, v = middle._V * n;
    diag = edge->GetSharpness() >= kCrease ? masks.EdgeCrease(u, v, edge, 1 << (level - 1)) : masks.Regular(u, v);
    if (diag != QorNepDiag::Success) return diag;
  }
  static const int kVertex[3][2] = {{0, 0}, {1, 0}, {1, 1}};
  return masks.Vertex(kVertex[d - 1][0] * n, kVertex[d - 1][1] * n, face->GetVertex(d));
}

}  // namespace QorTavInternal
