// The fixed primitives: the two boxes, the sharp tetrahedron and the square
// and triangle patches. Their numbering never depends on the number of
// segments, except that the smooth box switches to its 26-vertex cage above
// four segments.
#include "QorTavPrimitiveCreationOperatorRv5.h"

#include <cmath>

namespace {

struct Point {
  double _A, _B, _C;
};
struct Edge {
  int _From, _To;
};
struct Quad {
  int _E[4];
};

template <int V, int E, int F>
QorNepDiag Fill(const Point (&iPoints)[V], const Edge (&iEdges)[E], const Quad (&iQuads)[F], int iNbWeighted,
                int iNbSharp, QorTavPrimitiveTables& oTables) {
  if (!oTables.Allocate(V, E, F)) return QorNepDiag::NullObject;
  for (int v = 0; v < V; ++v) oTables.SetPoint(v + 1, iPoints[v]._A, iPoints[v]._B, iPoints[v]._C);
  for (int e = 0; e < E; ++e) oTables.SetEdge(e + 1, iEdges[e]._From, iEdges[e]._To);
  for (int f = 0; f < F; ++f) oTables.SetQuad(f + 1, iQuads[f]._E[0], iQuads[f]._E[1], iQuads[f]._E[2], iQuads[f]._E[3]);
  oTables._NbWeighted = iNbWeighted;
  oTables._NbSharp = iNbSharp;
  return QorNepDiag::Success;
}

// The cube [-1, 1]^3: the lower square 1-4 and the upper square 5-8 turn
// the same way about Z, joined by the four upright edges 9-12.
const Point kCubePoints[] = {{1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1},
                             {1, -1, 1},  {1, 1, 1},  {-1, 1, 1},  {-1, -1, 1}};
const Edge kCubeEdges[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                           {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
const Quad kCubeQuads[] = {{{1, 4, 3, 2}},  {{1, 9, 5, 10}},  {{2, 10, 6, 11}},
                           {{3, 11, 7, 12}}, {{4, 12, 8, 9}}, {{5, 6, 7, 8}}};

// The cage: every cube edge split at its middle and every face split into
// four quads around its centre.
const Edge kCageEdges[] = {
    {1, 9},   {9, 2},   {2, 10},  {10, 3},  {3, 11},  {11, 4},  {4, 12},  {12, 1},  {1, 13},  {13, 5},
    {2, 14},  {14, 6},  {3, 15},  {15, 7},  {4, 16},  {16, 8},  {5, 17},  {17, 6},  {6, 18},  {18, 7},
    {7, 19},  {19, 8},  {8, 20},  {20, 5},  {9, 21},  {10, 21}, {11, 21}, {12, 21}, {9, 22},  {13, 22},
    {17, 22}, {14, 22}, {10, 23}, {14, 23}, {18, 23}, {15, 23}, {11, 24}, {15, 24}, {19, 24}, {16, 24},
    {12, 25}, {16, 25}, {20, 25}, {13, 25}, {17, 26}, {18, 26}, {19, 26}, {20, 26}};
const Quad kCageQuads[] = {
    {{1, 8, 28, 25}},   {{3, 2, 25, 26}},   {{5, 4, 26, 27}},   {{7, 6, 27, 28}},   {{9, 1, 29, 30}},
    {{17, 10, 30, 31}}, {{12, 18, 31, 32}}, {{2, 11, 32, 29}},  {{11, 3, 33, 34}},  {{19, 12, 34, 35}},
    {{14, 20, 35, 36}}, {{4, 13, 36, 33}},  {{13, 5, 37, 38}},  {{21, 14, 38, 39}}, {{16, 22, 39, 40}},
    {{6, 15, 40, 37}},  {{15, 7, 41, 42}},  {{23, 16, 42, 43}}, {{10, 24, 43, 44}}, {{8, 9, 44, 41}},
    {{24, 17, 45, 48}}, {{22, 23, 48, 47}}, {{20, 21, 47, 46}}, {{18, 19, 46, 45}}};

// The tetrahedron: corners 1-4, face centroids 5-8, edge middles 9-14. The
// first twelve edges are the halves of the six tetrahedron edges.
const Edge kTetrahedronEdges[] = {{1, 9},  {2, 9},  {2, 10}, {3, 10}, {3, 11}, {1, 11}, {1, 12}, {4, 12},
                                  {2, 13}, {4, 13}, {3, 14}, {4, 14}, {5, 9},  {5, 10}, {5, 11}, {6, 9},
                                  {6, 12}, {6, 13}, {7, 10}, {7, 13}, {7, 14}, {8, 11}, {8, 12}, {8, 14}};
const Quad kTetrahedronQuads[] = {{{1, 6, 15, 13}},  {{3, 2, 13, 14}},  {{5, 4, 14, 15}},  {{1, 7, 17, 16}},
                                  {{9, 2, 16, 18}},  {{8, 10, 18, 17}}, {{3, 9, 20, 19}},  {{11, 4, 19, 21}},
                                  {{10, 12, 21, 20}}, {{5, 11, 24, 22}}, {{7, 6, 22, 23}}, {{12, 8, 23, 24}}};

const Point kSquarePoints[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
const Edge kSquareEdges[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
const Quad kSquareQuads[] = {{{1, 2, 3, 4}}};

// Centre 1, corners 2-4, side middles 5-7; spokes 1-3 from the centre.
const Edge kTriangleEdges[] = {{1, 5}, {1, 6}, {1, 7}, {2, 5}, {5, 3}, {3, 6}, {6, 4}, {4, 7}, {7, 2}};
const Quad kTriangleQuads[] = {{{3, 9, 4, 1}}, {{1, 5, 6, 2}}, {{2, 7, 8, 3}}};

}  // namespace

QorNepDiag QorTavPrimitives::FillSmoothBox(int iNbSegments, QorTavPrimitiveTables& oTables) {
  if (iNbSegments <= 4) return Fill(kCubePoints, kCubeEdges, kCubeQuads, 0, 0, oTables);
  // Three radii: corners at 1, edge middles and face centres at 2/sqrt(3).
  const double a = 1.0 / std::sqrt(3.0), b = std::sqrt(2.0 / 3.0), c = 2.0 / std::sqrt(3.0);
  const Point points[] = {{a, -a, -a}, {a, a, -a},  {-a, a, -a},  {-a, -a, -a}, {a, -a, a}, {a, a, a},  {-a, a, a},
                          {-a, -a, a}, {b, 0, -b},  {0, b, -b},   {-b, 0, -b},  {0, -b, -b}, {b, -b, 0}, {b, b, 0},
                          {-b, b, 0},  {-b, -b, 0}, {b, 0, b},    {0, b, b},    {-b, 0, b}, {0, -b, b}, {0, 0, -c},
                          {c, 0, 0},   {0, c, 0},   {-c, 0, 0},   {0, -c, 0},   {0, 0, c}};
  return Fill(points, kCageEdges, kCageQuads, 0, 0, oTables);
}

QorNepDiag QorTavPrimitives::FillSharpBox(QorTavPrimitiveTables& oTables) {
  return Fill(kCubePoints, kCubeEdges, kCubeQuads, 8, 12, oTables);
}

QorNepDiag QorTavPrimitives::FillSharpTetrahedron(QorTavPrimitiveTables& oTables) {
  // A regular tetrahedron of edge sqrt(3) centred on the origin, its base in
  // the plane c = -sqrt(2)/4.
  const double r2 = std::sqrt(2.0), r3 = std::sqrt(3.0);
  const Point corners[4] = {{1, 0, -r2 / 4}, {-0.5, r3 / 2, -r2 / 4}, {-0.5, -r3 / 2, -r2 / 4}, {0, 0, 3 * r2 / 4}};
  auto centroid = [&corners](int iP, int iQ, int iR) {
    const Point &p = corners[iP - 1], &q = corners[iQ - 1], &r = corners[iR - 1];
    return Point{(p._A + q._A + r._A) / 3, (p._B + q._B + r._B) / 3, (p._C + q._C + r._C) / 3};
  };
  auto middle = [&corners](int iP, int iQ) {
    const Point &p = corners[iP - 1], &q = corners[iQ - 1];
    return Point{(p._A + q._A) / 2, (p._B + q._B) / 2, (p._C + q._C) / 2};
  };
  const Point points[] = {corners[0],        corners[1],        corners[2],        corners[3],      centroid(1, 2, 3),
                          centroid(1, 2, 4), centroid(2, 3, 4), centroid(3, 1, 4), middle(1, 2),    middle(2, 3),
                          middle(3, 1),      middle(1, 4),      middle(2, 4),      middle(3, 4)};
  return Fill(points, kTetrahedronEdges, kTetrahedronQuads, 4, 12, oTables);
}

QorNepDiag QorTavPrimitives::FillSquarePatch(QorTavPrimitiveTables& oTables) {
  return Fill(kSquarePoints, kSquareEdges, kSquareQuads, 0, 0, oTables);
}

QorNepDiag QorTavPrimitives::FillTrianglePatch(QorTavPrimitiveTables& oTables) {
  const double r3 = std::sqrt(3.0);
  const Point points[] = {{0, 0, 0},          {1, 0, 0},     {-0.5, r3 / 2, 0},   {-0.5, -r3 / 2, 0},
                          {0.25, r3 / 4, 0}, {-0.5, 0, 0}, {0.25, -r3 / 4, 0}};
  return Fill(points, kTriangleEdges, kTriangleQuads, 0, 0, oTables);
}
