#ifndef QORTESTBOUNDARIES_H
#define QORTESTBOUNDARIES_H

// Meshes with open borders (grids in any frame, tubes, bent tubes, plates
// with holes) assembled as point-and-face soups, and queries on their
// borders: the edges along a path of vertices, border counts and the
// orientation test across inner edges.

#include "QorTestMeshes.h"

#include <cmath>
#include <vector>

namespace qortest {

// Points and faces (0-based corner indices) to be built by BuildMesh, which
// keeps the point order as the vertex order.
struct Soup {
  std::vector<Point> _Points;
  std::vector<std::vector<int>> _Faces;
};

inline Point Combine(const Point& iO, const Point& iU, double iA, const Point& iV, double iB) {
  return {iO[0] + iA * iU[0] + iB * iV[0], iO[1] + iA * iU[1] + iB * iV[1], iO[2] + iA * iU[2] + iB * iV[2]};
}

// Appends the quads of an iNu x iNv grid of points numbered from iFirst,
// (iNu + 1) a row: quad (i, j) turns (i, j), (i+1, j), (i+1, j+1), (i, j+1),
// or the other way round when iFlip is set.
inline void AddGridQuads(Soup& ioSoup, int iFirst, int iNu, int iNv, bool iFlip) {
  const int w = iNu + 1;
  for (int j = 0; j < iNv; ++j)
    for (int i = 0; i < iNu; ++i) {
      std::vector<int> quad = {iFirst + j * w + i, iFirst + j * w + i + 1, iFirst + (j + 1) * w + i + 1,
                               iFirst + (j + 1) * w + i};
      if (iFlip) quad = {quad[0], quad[3], quad[2], quad[1]};
      ioSoup._Faces.push_back(quad);
    }
}

// A grid of iNu x iNv quads: corner (i, j) at iOrigin + i iU + j iV, point
// number first + j (iNu + 1) + i (the first number is returned). The quads
// turn from iU to iV (right-hand normal iU x iV), or the other way round
// when iFlip is set.
inline int AddGrid(Soup& ioSoup, const Point& iOrigin, const Point& iU, const Point& iV, int iNu, int iNv,
                   bool iFlip = false) {
  const int first = static_cast<int>(ioSoup._Points.size());
  for (int j = 0; j <= iNv; ++j)
    for (int i = 0; i <= iNu; ++i) ioSoup._Points.push_back(Combine(iOrigin, iU, i, iV, j));
  AddGridQuads(ioSoup, first, iNu, iNv, iFlip);
  return first;
}

// A grid over [iX0, iX1] in x with iNu columns and rows at the given y
// values, in z = 0, turning counter-clockwise seen from +z unless flipped.
inline int AddGridRows(Soup& ioSoup, double iX0, double iX1, int iNu, const std::vector<double>& iYs,
                       bool iFlip = false) {
  const int first = static_cast<int>(ioSoup._Points.size());
  const int nv = static_cast<int>(iYs.size()) - 1;
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= iNu; ++i) ioSoup._Points.push_back({iX0 + (iX1 - iX0) * i / iNu, iYs[static_cast<std::size_t>(j)], 0.0});
  AddGridQuads(ioSoup, first, iNu, nv, iFlip);
  return first;
}

// Both soups in one, the second's points numbered after the first's
// (oOffset receives the shift).
inline Soup Together(const Soup& iFirst, const Soup& iSecond, int& oOffset) {
  Soup both = iFirst;
  oOffset = static_cast<int>(both._Points.size());
  for (const Point& p : iSecond._Points) both._Points.push_back(p);
  for (std::vector<int> face : iSecond._Faces) {
    for (int& corner : face) corner += oOffset;
    both._Faces.push_back(face);
  }
  return both;
}

// A tube round the z axis: iN segments of radius iRadius, one ring of
// points at each of the given heights (point first + ring iN + k at angle
// iPhase + 2 pi k / iN); quads facing outwards (inwards when flipped).
inline int AddTube(Soup& ioSoup, int iN, double iRadius, const std::vector<double>& iZs, double iPhase = 0.0,
                   bool iFlip = false) {
  const int first = static_cast<int>(ioSoup._Points.size());
  const double pi = std::acos(-1.0);
  for (const double z : iZs)
    for (int k = 0; k < iN; ++k) {
      const double a = iPhase + 2.0 * pi * k / iN;
      ioSoup._Points.push_back({iRadius * std::cos(a), iRadius * std::sin(a), z});
    }
  const int nbRings = static_cast<int>(iZs.size());
  for (int r = 0; r + 1 < nbRings; ++r)
    for (int k = 0; k < iN; ++k) {
      const int k1 = (k + 1) % iN;
      std::vector<int> quad = {first + r * iN + k, first + r * iN + k1, first + (r + 1) * iN + k1,
                               first + (r + 1) * iN + k};
      if (iFlip) quad = {quad[0], quad[3], quad[2], quad[1]};
      ioSoup._Faces.push_back(quad);
    }
  return first;
}

// A tube bent round the z axis (a torus of major radius iMajor and tube
// radius iMinor) over the angle 2 pi - iGap: iNu sections of iNv points,
// section u at angle u (2 pi - iGap) / iNu, point first + u iNv + v. Its two
// rims (sections 0 and iNu) face each other across the gap.
inline int AddBentTube(Soup& ioSoup, int iNu, int iNv, double iMajor, double iMinor, double iGap) {
  const int first = static_cast<int>(ioSoup._Points.size());
  const double pi = std::acos(-1.0);
  for (int u = 0; u <= iNu; ++u)
    for (int v = 0; v < iNv; ++v) {
      const double a = u * (2.0 * pi - iGap) / iNu;
      const double b = 2.0 * pi * v / iNv;
      const double r = iMajor + iMinor * std::cos(b);
      ioSoup._Points.push_back({r * std::cos(a), r * std::sin(a), iMinor * std::sin(b)});
    }
  for (int u = 0; u < iNu; ++u)
    for (int v = 0; v < iNv; ++v) {
      const int v1 = (v + 1) % iNv;
      ioSoup._Faces.push_back({first + u * iNv + v, first + (u + 1) * iNv + v, first + (u + 1) * iNv + v1,
                               first + u * iNv + v1});
    }
  return first;
}

inline MeshPtr Build(const Soup& iSoup) { return BuildMesh(iSoup._Points, iSoup._Faces); }

// The vertex made from point iIndex (the mesh as built, before any edit).
inline QorNepVertex* VertexAt(const QorNepMesh* iMesh, int iIndex) {
  return (*iMesh->GetVertices())[iIndex + 1];
}

// The edges joining consecutive vertices of the path (point numbers); a null
// entry where two of them are not joined.
inline QorListPtrQorNepEdge PathEdges(const QorNepMesh* iMesh, const std::vector<int>& iPath) {
  QorListPtrQorNepEdge edges;
  for (std::size_t k = 0; k + 1 < iPath.size(); ++k)
    edges.Append(iMesh->GetEdge(VertexAt(iMesh, iPath[k]), VertexAt(iMesh, iPath[k + 1])));
  return edges;
}

// Live edges with exactly one face.
inline int CountBorderEdges(const QorNepMesh* iMesh) {
  int count = 0;
  for (const QorNepEdge* edge : Edges(iMesh))
    if (edge->GetFirstFace() && !edge->GetSecondFace()) ++count;
  return count;
}

// Every inner edge is run one way by one face and the other way by the
// other.
inline bool OrientationConsistent(const QorNepMesh* iMesh) {
  for (const QorNepEdge* edge : Edges(iMesh)) {
    const QorNepFace* first = edge->GetFirstFace();
    const QorNepFace* second = edge->GetSecondFace();
    if (first && second && edge->GetStartVertex(first) != edge->GetEndVertex(second)) return false;
  }
  return true;
}

// Live vertices lying within iTolerance of another live vertex.
inline int CountCoincidentVertices(const QorNepMesh* iMesh, double iTolerance) {
  const std::vector<QorNepVertex*> vertices = Vertices(iMesh);
  int count = 0;
  for (std::size_t a = 0; a < vertices.size(); ++a)
    for (std::size_t b = a + 1; b < vertices.size(); ++b) {
      const double* p = vertices[a]->GetCoordinates();
      const double* q = vertices[b]->GetCoordinates();
      const double d = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
      if (d < iTolerance * iTolerance) ++count;
    }
  return count;
}

}  // namespace qortest

#endif
