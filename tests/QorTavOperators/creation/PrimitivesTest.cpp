// The primitive creation operator: the nine primitives' counts, numbering,
// positions, sharpness and weights against their tables; the turn of their
// quads (right-hand normals out of a closed primitive, along +Z for a flat
// one, in any frame); the frame setters; the type 7 version level; refused
// settings; failures of the mesh-editing object; references; and the shape
// fixtures built on the operator.
#include "QorMathAxis.h"
#include "QorMathConstants.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavMeshTopoModifOperatorImpl.h"
#include "QorTavPrimitiveCreationOperator.h"
#include "QorTestMeshes.h"
#include "QorTestShapes.h"
#include "QorTestTraces.h"
#include "QorWekVersionLevelOverride.h"
#include "QorWekVersionLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using qortest::MeshPtr;
using qortest::Point;
using qortest::Primitive;

namespace {

// Absolute tolerance for positions whose size is around 1. The tables below work out their own
// sines and square roots, so their last bits may differ from the operator's.
const double kTol = 1e-12;
const double kPi = std::acos(-1.0);
const double kR2 = std::sqrt(2.0);
const double kR3 = std::sqrt(3.0);

// ---------------------------------------------------------------------------
// Running the operator

// An operator on a mesh-editing object of the test's own, both released at
// the end of the scope.
class PrimitiveRun {
public:
  // Either way the object ends up holding one reference to the mesh-editing object: the one that
  // comes with creation, or one added here to a caller's object. The caller of the second form
  // still owes its own Release, as the failure test does after its inner scope.
  explicit PrimitiveRun(QorTavMeshTopoModifOperator* iTopoModif = nullptr) {
    _TopoModif = iTopoModif ? iTopoModif : QorTavCreateMeshTopoModifOperator(nullptr);
    if (iTopoModif) _TopoModif->AddRef();
    _Operator = QorTavCreatePrimitiveCreationOperator(_TopoModif);
  }
  // The operator goes first, then this object's reference. The operator counts a reference of its
  // own on the mesh-editing object, so the two releases do not stand in for each other.
  ~PrimitiveRun() {
    delete _Operator;
    if (_TopoModif) _TopoModif->Release();
  }
  // A copy would delete the same operator twice and release a reference it never took.
  PrimitiveRun(const PrimitiveRun&) = delete;
  PrimitiveRun& operator=(const PrimitiveRun&) = delete;

  // Gives the operator's own interface, so that run->Run() runs with the settings as they stand,
  // while run.Run(type, n) sets the type and segments first.
  QorTavPrimitiveCreationOperator* operator->() { return _Operator; }
  QorTavPrimitiveCreationOperator* Get() { return _Operator; }
  // Lends the pointer without adding a reference; a test must not release what it gets here.
  QorTavMeshTopoModifOperator* TopoModif() { return _TopoModif; }
  // The mesh the operator builds into, as the mesh-editing object sees it
  // (readable after a failed run too).
  QorNepMesh* Mesh() { return _TopoModif->GetMesh(); }

  // Sets type and segments, then runs. The frame and the version level are left alone, so tests
  // set those beforehand. An operator refuses a second run with AlreadyRun, which is why the tests
  // make a new PrimitiveRun for each case.
  QorNepDiag Run(Primitive iType, int iNbSegments) {
    _Operator->SetPrimitiveType(static_cast<unsigned int>(iType));
    _Operator->SetNbSegments(iNbSegments);
    return _Operator->Run();
  }

private:
  QorTavMeshTopoModifOperator* _TopoModif = nullptr;
  QorTavPrimitiveCreationOperator* _Operator = nullptr;
};

// ---------------------------------------------------------------------------
// Reading a mesh back as numbers

Point Coordinates(const QorNepVertex* iVertex) {
  const double* xyz = iVertex->GetCoordinates();
  return {xyz[0], xyz[1], xyz[2]};
}

// Numbers the vertices from 1 in the order of the mesh's list, as the tables do. Lookups use at(),
// so a vertex that is not in the mesh throws instead of silently getting number 0.
std::map<const QorNepVertex*, int> VertexNumbers(const QorNepMesh* iMesh) {
  std::map<const QorNepVertex*, int> numbers;
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(iMesh);
  for (std::size_t k = 0; k < vertices.size(); ++k) numbers[vertices[k]] = static_cast<int>(k) + 1;
  return numbers;
}

// Same numbering for edges: list entry 0 is edge 1. The loops of the quads are compared in these
// numbers.
std::map<const QorNepEdge*, int> EdgeNumbers(const QorNepMesh* iMesh) {
  std::map<const QorNepEdge*, int> numbers;
  const std::vector<QorNepEdge*> edges = qortest::Edges(iMesh);
  for (std::size_t k = 0; k < edges.size(); ++k) numbers[edges[k]] = static_cast<int>(k) + 1;
  return numbers;
}

// Corners in loop order.
std::vector<Point> Corners(const QorNepFace* iFace) {
  // GetVertex counts from 1, hence the loop bounds; corner k of the loop lands at index k - 1.
  std::vector<Point> corners;
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) corners.push_back(Coordinates(iFace->GetVertex(k)));
  return corners;
}

Point Cross(const Point& iA, const Point& iB) {
  return {iA[1] * iB[2] - iA[2] * iB[1], iA[2] * iB[0] - iA[0] * iB[2], iA[0] * iB[1] - iA[1] * iB[0]};
}
double Dot(const Point& iA, const Point& iB) { return iA[0] * iB[0] + iA[1] * iB[1] + iA[2] * iB[2]; }
double Norm(const Point& iA) { return std::sqrt(Dot(iA, iA)); }

// Twice the area vector of the corner loop, turning by the right-hand rule.
Point RightHandNormal(const QorNepFace* iFace) {
  // Sums the cross products of consecutive corners. Around a closed loop the choice of origin
  // cancels out, so the face may lie anywhere. For the square patch each of the four products is
  // (0, 0, 2) and the sum is (0, 0, 8), twice its area of 4.
  const std::vector<Point> p = Corners(iFace);
  Point sum = {0, 0, 0};
  for (std::size_t k = 0; k < p.size(); ++k) {
    // The modulo joins the last corner back to the first; without that term the sum would depend
    // on where the origin is.
    const Point c = Cross(p[k], p[(k + 1) % p.size()]);
    for (int i = 0; i < 3; ++i) sum[i] += c[i];
  }
  return sum;
}

// The volume enclosed by a closed mesh, positive when the right-hand
// normals point out (each face fanned from its first corner).
double SignedVolume(const QorNepMesh* iMesh) {
  // Adds up signed tetrahedra from the origin to each triangle of the fans. On the cube of
  // half-side 1 each of the twelve triangles gives 4/6, so the total is 8, and turning all quads
  // over gives -8. The result means a volume only when the mesh is closed.
  double volume = 0.0;
  for (const QorNepFace* face : qortest::Faces(iMesh)) {
    const std::vector<Point> p = Corners(face);
    // A quad gives two triangles, (1, 2, 3) and (1, 3, 4). The division by 6 turns the triple
    // product into the volume of a tetrahedron.
    for (std::size_t k = 1; k + 1 < p.size(); ++k) volume += Dot(p[0], Cross(p[k], p[k + 1])) / 6.0;
  }
  return volume;
}

// "" when every edge with two faces is run one way by each; otherwise which
// edge is not.
std::string OrientationProblem(const QorNepMesh* iMesh) {
  // Compares neighbouring faces with each other only, so a mesh whose faces are all turned over
  // still passes. The tests pair it with SignedVolume or RightHandNormal, which fix the side.
  const std::vector<QorNepEdge*> edges = qortest::Edges(iMesh);
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const QorNepFace* first = edges[k]->GetFirstFace();
    const QorNepFace* second = edges[k]->GetSecondFace();
    // A border edge has no second face to disagree with.
    if (!first || !second) continue;
    // With opposite runs, the vertex where the edge starts in one face is where it ends in the
    // other. If both faces ran from A to B, this would compare A with B and report the edge.
    if (edges[k]->GetStartVertex(first) != edges[k]->GetEndVertex(second))
      return "edge " + std::to_string(k + 1) + " runs the same way in both faces";
  }
  return "";
}

int NbBorderEdges(const QorNepMesh* iMesh) {
  // An edge counts as border when it has no second face, so a closed primitive must give 0.
  int count = 0;
  for (const QorNepEdge* edge : qortest::Edges(iMesh)) count += edge->GetSecondFace() ? 0 : 1;
  return count;
}

std::vector<int> Loop(const QorNepFace* iFace, const std::map<const QorNepEdge*, int>& iEdgeNumbers) {
  // The list begins at the face's first edge, so comparing two loops also checks where the loop
  // starts, not just its cyclic order.
  std::vector<int> loop;
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) loop.push_back(iEdgeNumbers.at(iFace->GetEdge(k)));
  return loop;
}

void ExpectNear(const Point& iExpected, const Point& iActual, const std::string& iWhat, double iTol = kTol) {
  // Uses EXPECT, not ASSERT, so one wrong coordinate does not hide the others. The coordinate in
  // the message counts from 0, unlike vertex and edge numbers.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(iExpected[k], iActual[k], iTol) << iWhat << " coordinate " << k;
}

// ---------------------------------------------------------------------------
// The primitives' tables, written out from their numbering (local frame)

struct Tables {
  // Positions are in the local frame at size 1. Edges hold vertex numbers and quads hold edge
  // numbers, both counted from 1, so number k is entry k - 1 of its vector.
  std::vector<Point> _Points;
  std::vector<std::pair<int, int>> _Edges;
  std::vector<std::array<int, 4>> _Quads;
};

// The successor in a ring numbered from 1: Next(2, 6) is 3 and Next(6, 6) is 1. A plain modulo
// would give 0, which is no valid number here.
int Next(int iIndex, int iCount) { return iIndex < iCount ? iIndex + 1 : 1; }

Tables CubeTables() {
  // Vertices 1 to 4 go round the bottom and 5 to 8 lie above them. Edges 1 to 4 are the bottom
  // rim, 5 to 8 the top rim, 9 to 12 the uprights. Quad 2, {1, 9, 5, 10}, is the side over edge 1:
  // bottom edge 1-2, upright 1-5, top edge 5-6, upright 2-6.
  return {{{1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}},
          {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}},
          {{1, 4, 3, 2}, {1, 9, 5, 10}, {2, 10, 6, 11}, {3, 11, 7, 12}, {4, 12, 8, 9}, {5, 6, 7, 8}}};
}

Tables CageTables() {
  // The cage is a cube split once: 8 corners, 12 edge points, 6 face points. Corners (a, a, a) lie
  // at distance 1 from the centre; edge points (b, b, 0) and face points (c, 0, 0) both lie at
  // 2/sqrt(3).
  const double a = 1 / kR3, b = std::sqrt(2.0 / 3.0), c = 2 / kR3;
  // Vertices 1 to 8 are corners, 9 to 20 edge points, 21 to 26 face points. Edges 1 to 24 are the
  // halves of the cube's edges, two in a row for each; edges 25 to 48 join edge points to face
  // points. Four quads meet at each face point, 24 in all.
  return {{{a, -a, -a}, {a, a, -a},  {-a, a, -a}, {-a, -a, -a}, {a, -a, a},  {a, a, a},   {-a, a, a},
           {-a, -a, a}, {b, 0, -b},  {0, b, -b},  {-b, 0, -b},  {0, -b, -b}, {b, -b, 0},  {b, b, 0},
           {-b, b, 0},  {-b, -b, 0}, {b, 0, b},   {0, b, b},    {-b, 0, b},  {0, -b, b},  {0, 0, -c},
           {c, 0, 0},   {0, c, 0},   {-c, 0, 0},  {0, -c, 0},   {0, 0, c}},
          {{1, 9},   {9, 2},   {2, 10},  {10, 3},  {3, 11},  {11, 4},  {4, 12},  {12, 1},  {1, 13},  {13, 5},
           {2, 14},  {14, 6},  {3, 15},  {15, 7},  {4, 16},  {16, 8},  {5, 17},  {17, 6},  {6, 18},  {18, 7},
           {7, 19},  {19, 8},  {8, 20},  {20, 5},  {9, 21},  {10, 21}, {11, 21}, {12, 21}, {9, 22},  {13, 22},
           {17, 22}, {14, 22}, {10, 23}, {14, 23}, {18, 23}, {15, 23}, {11, 24}, {15, 24}, {19, 24}, {16, 24},
           {12, 25}, {16, 25}, {20, 25}, {13, 25}, {17, 26}, {18, 26}, {19, 26}, {20, 26}},
          {{1, 8, 28, 25},   {3, 2, 25, 26},   {5, 4, 26, 27},   {7, 6, 27, 28},   {9, 1, 29, 30},
           {17, 10, 30, 31}, {12, 18, 31, 32}, {2, 11, 32, 29},  {11, 3, 33, 34},  {19, 12, 34, 35},
           {14, 20, 35, 36}, {4, 13, 36, 33},  {13, 5, 37, 38},  {21, 14, 38, 39}, {16, 22, 39, 40},
           {6, 15, 40, 37},  {15, 7, 41, 42},  {23, 16, 42, 43}, {10, 24, 43, 44}, {8, 9, 44, 41},
           {24, 17, 45, 48}, {22, 23, 48, 47}, {20, 21, 47, 46}, {18, 19, 46, 45}}};
}

Tables TetrahedronTables() {
  // The heights put the centre of the corners at the origin: three at -sqrt(2)/4 and one at 3
  // sqrt(2)/4 add up to zero. The base corners lie on a circle of radius 1.
  const double z = -kR2 / 4, top = 3 * kR2 / 4;
  const Point c1 = {1, 0, z}, c2 = {-0.5, kR3 / 2, z}, c3 = {-0.5, -kR3 / 2, z}, c4 = {0, 0, top};
  auto mid = [](const Point& p, const Point& q) { return Point{(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2}; };
  // Corners are 1 to 4, face centres 5 to 8, edge midpoints 9 to 14. Vertex 6 is the mean of
  // corners 1, 2 and 4: x = (1 - 0.5 + 0) / 3 = 1/6. Edges 1 to 12 are the halves of the
  // tetrahedron's six edges, which is why the sharp ones can be described as the first twelve; 13
  // to 24 run inside the faces.
  return {{c1, c2, c3, c4, {0, 0, z}, {1.0 / 6, kR3 / 6, kR2 / 12}, {-1.0 / 3, 0, kR2 / 12}, {1.0 / 6, -kR3 / 6, kR2 / 12},
           mid(c1, c2), mid(c2, c3), mid(c3, c1), mid(c1, c4), mid(c2, c4), mid(c3, c4)},
          {{1, 9},  {2, 9},  {2, 10}, {3, 10}, {3, 11}, {1, 11}, {1, 12}, {4, 12}, {2, 13}, {4, 13}, {3, 14}, {4, 14},
           {5, 9},  {5, 10}, {5, 11}, {6, 9},  {6, 12}, {6, 13}, {7, 10}, {7, 13}, {7, 14}, {8, 11}, {8, 12}, {8, 14}},
          {{1, 6, 15, 13}, {3, 2, 13, 14}, {5, 4, 14, 15},  {1, 7, 17, 16},  {9, 2, 16, 18},  {8, 10, 18, 17},
           {3, 9, 20, 19}, {11, 4, 19, 21}, {10, 12, 21, 20}, {5, 11, 24, 22}, {7, 6, 22, 23}, {12, 8, 23, 24}}};
}

Tables SquareTables() {
  return {{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {{1, 2}, {2, 3}, {3, 4}, {4, 1}}, {{1, 2, 3, 4}}};
}

Tables TriangleTables() {
  // Vertex 1 is the centre, 2 to 4 the corners, 5 to 7 the midpoints of the sides. Edges 1 to 3
  // join the centre to the midpoints and 4 to 9 are half sides. Quad 1, {3, 9, 4, 1}, passes
  // vertices 1, 7, 2, 5 and so surrounds corner 2. The loops here are those of a recent version
  // level; older levels run them backwards.
  return {{{0, 0, 0}, {1, 0, 0}, {-0.5, kR3 / 2, 0}, {-0.5, -kR3 / 2, 0}, {0.25, kR3 / 4, 0}, {-0.5, 0, 0},
           {0.25, -kR3 / 4, 0}},
          {{1, 5}, {1, 6}, {1, 7}, {2, 5}, {5, 3}, {3, 6}, {6, 4}, {4, 7}, {7, 2}},
          {{3, 9, 4, 1}, {1, 5, 6, 2}, {2, 7, 8, 3}}};
}

// Expects n even and at least 4, the values the operator rounds to. Above 4 there are 2n + 2
// vertices, 4n edges and 2n quads; for n = 6 that is 14, 24 and 12. At 4 the ends need no centre,
// leaving 8, 12 and 6.
Tables CylinderTables(int n) {
  Tables t;
  const int h = n / 2;
  // With four sides the rim starts at 45 degrees, so the square's sides lie along x and y and
  // vertex 1 is (sqrt(2)/2, sqrt(2)/2, 1).
  const double start = n == 4 ? kPi / 4 : 0.0;
  for (int i = 1; i <= n; ++i) {
    const double a = start + (i - 1) * 2 * kPi / n;
    t._Points.push_back({std::cos(a), std::sin(a), 1});
  }
  for (int i = 1; i <= n; ++i) {
    const double a = start + (i - 1) * 2 * kPi / n;
    t._Points.push_back({std::cos(a), std::sin(a), -1});
  }
  // The centres come after both rims: the top one is 2n + 1 and the bottom one 2n + 2. The spokes
  // below rely on these numbers.
  if (n > 4) {
    t._Points.push_back({0, 0, 1});
    t._Points.push_back({0, 0, -1});
  }
  // Edges come in blocks: top rim 1 to n, bottom rim n + 1 to 2n, uprights 2n + 1 to 3n, then h
  // spokes for the top and h for the bottom. The quads are written from these offsets, so the
  // order of the loops matters.
  for (int i = 1; i <= n; ++i) t._Edges.push_back({i, Next(i, n)});
  for (int i = 1; i <= n; ++i) t._Edges.push_back({n + i, n + Next(i, n)});
  for (int i = 1; i <= n; ++i) t._Edges.push_back({i, n + i});
  if (n > 4) {
    // Spokes leave from odd rim vertices only, so that each quad of an end takes two rim edges.
    // For n = 6, edges 19, 20, 21 join vertices 1, 3, 5 to vertex 13.
    for (int k = 1; k <= h; ++k) t._Edges.push_back({2 * k - 1, 2 * n + 1});
    for (int k = 1; k <= h; ++k) t._Edges.push_back({n + 2 * k - 1, 2 * n + 2});
  }
  // Side i is top edge, upright, bottom edge, next upright. For n = 6, side 1 is {1, 13, 7, 14}
  // and side 6 wraps round to {6, 18, 12, 13}.
  for (int i = 1; i <= n; ++i) t._Quads.push_back({i, 2 * n + i, n + i, 2 * n + Next(i, n)});
  if (n == 4) {
    t._Quads.push_back({1, 2, 3, 4});
    t._Quads.push_back({5, 6, 7, 8});
  } else {
    // Two rim edges, then the next spoke inwards and this quad's own spoke back. For n = 6 and k =
    // 3 that is {5, 6, 19, 21}: Next(3, 3) wraps to the first spoke.
    for (int k = 1; k <= h; ++k) t._Quads.push_back({2 * k - 1, 2 * k, 3 * n + Next(k, h), 3 * n + k});
    // The same pattern on the bottom, with rim numbers shifted by n and spokes by 3n + h. For n =
    // 6 the first one is {7, 8, 23, 22}.
    for (int k = 1; k <= h; ++k) t._Quads.push_back({n + 2 * k - 1, n + 2 * k, 3 * n + h + Next(k, h), 3 * n + h + k});
  }
  return t;
}

// An inner ring 1 to n at half size, an outer ring n + 1 to 2n, and above four segments a centre
// 2n + 1. For n = 6 that makes 13 vertices, 21 edges and 9 quads.
Tables DiscTables(int n) {
  Tables t;
  const int h = n / 2;
  if (n == 4) {
    // The four-segment disc is made of two squares, not of points on circles: its outer corners
    // are at (1, 1), that is at distance sqrt(2), while larger discs have radius 1.
    t._Points = {{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {-0.5, 0.5, 0},
                 {-1, -1, 0},     {1, -1, 0},     {1, 1, 0},     {-1, 1, 0}};
  } else {
    for (int i = 1; i <= n; ++i) {
      const double a = (i - 1) * 2 * kPi / n;
      t._Points.push_back({std::cos(a) / 2, std::sin(a) / 2, 0});
    }
    for (int i = 1; i <= n; ++i) {
      const double a = (i - 1) * 2 * kPi / n;
      t._Points.push_back({std::cos(a), std::sin(a), 0});
    }
    t._Points.push_back({0, 0, 0});
  }
  // The blocks are inner ring, outer ring, links between the two, then the spokes to the centre.
  // For n = 6 the spokes are edges 19 to 21, from inner vertices 1, 3 and 5.
  for (int i = 1; i <= n; ++i) t._Edges.push_back({i, Next(i, n)});
  for (int i = 1; i <= n; ++i) t._Edges.push_back({n + i, n + Next(i, n)});
  for (int i = 1; i <= n; ++i) t._Edges.push_back({i, n + i});
  if (n > 4)
    for (int k = 1; k <= h; ++k) t._Edges.push_back({2 * k - 1, 2 * n + 1});
  if (n == 4) {
    // The order of the quads differs between the two forms: here the inner square comes first and
    // the ring after it, while larger discs list the ring first and the centre quads last.
    t._Quads.push_back({1, 2, 3, 4});
    for (int i = 1; i <= 4; ++i) t._Quads.push_back({i, 8 + i, 4 + i, 8 + Next(i, 4)});
  } else {
    for (int i = 1; i <= n; ++i) t._Quads.push_back({i, 2 * n + i, n + i, 2 * n + Next(i, n)});
    // The same fan as on the end of a cylinder, taken on the inner ring. For n = 6 and k = 1 it is
    // {1, 2, 20, 19}.
    for (int k = 1; k <= h; ++k) t._Quads.push_back({2 * k - 1, 2 * k, 3 * n + Next(k, h), 3 * n + k});
  }
  return t;
}

// The ring has eight sides whatever the segment count, with radii 0.75 and 1.25 about a middle
// radius of 1. It takes n as a literal 8: inner edges 1 to 8, outer 9 to 16, links 17 to 24.
Tables RingTables() {
  Tables t;
  for (int i = 1; i <= 8; ++i)
    t._Points.push_back({0.75 * std::cos((i - 1) * kPi / 4), 0.75 * std::sin((i - 1) * kPi / 4), 0});
  for (int i = 1; i <= 8; ++i)
    t._Points.push_back({1.25 * std::cos((i - 1) * kPi / 4), 1.25 * std::sin((i - 1) * kPi / 4), 0});
  for (int i = 1; i <= 8; ++i) t._Edges.push_back({i, Next(i, 8)});
  for (int i = 1; i <= 8; ++i) t._Edges.push_back({8 + i, 8 + Next(i, 8)});
  for (int i = 1; i <= 8; ++i) t._Edges.push_back({i, 8 + i});
  for (int i = 1; i <= 8; ++i) t._Quads.push_back({i, 16 + i, 8 + i, 16 + Next(i, 8)});
  return t;
}

Tables TorusTables(int n) {
  Tables t;
  // n counts the points of a section of the tube; the number of sections is n too, but at least 8.
  // So n = 4 gives 8 x 4 = 32 vertices and n = 12 gives 12 x 12 = 144.
  const int m = n > 8 ? n : 8;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) {
      // theta goes round the axis and phi round the tube, whose radius is 1/4. The half step pi/n
      // at the start puts an edge, not a vertex, on the outside: for n = 4 the first vertex has
      // phi = 45 degrees.
      const double theta = i * 2 * kPi / m, phi = kPi / n + j * 2 * kPi / n;
      t._Points.push_back({(1 + std::cos(phi) / 4) * std::cos(theta), (1 + std::cos(phi) / 4) * std::sin(theta),
                           std::sin(phi) / 4});
    }
  // Sized beforehand because the loop fills two blocks at once: edges 1 to mn go round the
  // sections, mn + 1 to 2mn link a section to the next. Pushing back would mix them.
  t._Edges.resize(2 * m * n);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) {
      // The modulo closes the section: for n = 4, edge 4 joins vertices 4 and 1.
      t._Edges[i * n + j] = {i * n + j + 1, i * n + (j + 1) % n + 1};
      // Here it closes the torus: for n = 4, the link from vertex 29 in the eighth section goes
      // back to vertex 1, and is edge 61.
      t._Edges[m * n + i * n + j] = {i * n + j + 1, ((i + 1) % m) * n + j + 1};
    }
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j)
      t._Quads.push_back({i * n + j + 1, m * n + i * n + j + 1, ((i + 1) % m) * n + j + 1, m * n + i * n + (j + 1) % n + 1});
  // For n = 4 the first quad is {1, 33, 5, 34}: section edge 1-2, link 1-5, section edge 5-6, link
  // 2-6.
  return t;
}

// ---------------------------------------------------------------------------
// The nine primitives: counts, invariants, sharpness, weights

struct Case {
  const char* _Name;
  Primitive _Type;
  int _NbSegments;
  int _NbVertices, _NbEdges, _NbFaces;
  // How many leading vertices have weight 1 and how many leading edges are sharp. Counts are
  // enough because the numbering puts those cells first.
  int _NbWeighted, _NbSharp;
  // Vertices minus edges plus faces: 2 for a closed solid such as the cube (8 - 12 + 6), 0 for the
  // torus and the flat ring, 1 for a patch without a hole.
  int _Euler;
  bool _Closed;  // else flat in the plane z = 0
  // A function, so the table is built inside the test that needs it and CylinderTables(n) can be
  // bound to the n of the case.
  std::function<Tables()> _Tables;
};

// Several cases show where the segment count stops mattering: the smooth box knows just two forms,
// 4 segments or the cage, while the sharp box and the flat ring ignore it. A cylinder has its two
// rims sharp, 2n edges, with no weighted vertex.
const Case kCases[] = {
    {"smooth box, 4 segments", Primitive::SmoothBox, 4, 8, 12, 6, 0, 0, 2, true, CubeTables},
    {"smooth box, 6 segments: the cage", Primitive::SmoothBox, 6, 26, 48, 24, 0, 0, 2, true, CageTables},
    {"smooth box, 40 segments: the same cage", Primitive::SmoothBox, 40, 26, 48, 24, 0, 0, 2, true, CageTables},
    {"cylinder, 4 segments", Primitive::Cylinder, 4, 8, 12, 6, 0, 8, 2, true, [] { return CylinderTables(4); }},
    {"cylinder, 6 segments", Primitive::Cylinder, 6, 14, 24, 12, 0, 12, 2, true, [] { return CylinderTables(6); }},
    {"cylinder, 10 segments", Primitive::Cylinder, 10, 22, 40, 20, 0, 20, 2, true, [] { return CylinderTables(10); }},
    {"sharp box, segments ignored", Primitive::SharpBox, 10, 8, 12, 6, 8, 12, 2, true, CubeTables},
    {"torus, 4 segments: 8 rings", Primitive::Torus, 4, 32, 64, 32, 0, 0, 0, true, [] { return TorusTables(4); }},
    {"torus, 10 segments", Primitive::Torus, 10, 100, 200, 100, 0, 0, 0, true, [] { return TorusTables(10); }},
    {"torus, 12 segments: 12 rings", Primitive::Torus, 12, 144, 288, 144, 0, 0, 0, true, [] { return TorusTables(12); }},
    {"sharp tetrahedron", Primitive::SharpTetrahedron, 8, 14, 24, 12, 4, 12, 2, true, TetrahedronTables},
    {"square patch", Primitive::SquarePatch, 6, 4, 4, 1, 0, 0, 1, false, SquareTables},
    {"disc, 4 segments", Primitive::Disc, 4, 8, 12, 5, 0, 0, 1, false, [] { return DiscTables(4); }},
    {"disc, 6 segments", Primitive::Disc, 6, 13, 21, 9, 0, 0, 1, false, [] { return DiscTables(6); }},
    {"disc, 8 segments", Primitive::Disc, 8, 17, 28, 12, 0, 0, 1, false, [] { return DiscTables(8); }},
    {"triangle patch", Primitive::TrianglePatch, 4, 7, 9, 3, 0, 0, 1, false, TriangleTables},
    {"flat ring", Primitive::FlatRing, 4, 16, 24, 8, 0, 0, 0, false, RingTables},
    {"flat ring, 12 segments ignored", Primitive::FlatRing, 12, 16, 24, 8, 0, 0, 0, false, RingTables},
};

// GoogleTest finds this by its name and argument types. Without it a failing case would be printed
// as raw bytes.
void PrintTo(const Case& iCase, std::ostream* oStream) { *oStream << iCase._Name; }

class PrimitiveTypes : public testing::TestWithParam<Case> {};

std::string CaseName(const testing::TestParamInfo<Case>& iInfo) {
  // GoogleTest does not accept spaces or commas in a parameter's name, so "smooth box, 4 segments"
  // becomes "smoothbox4segments". Names in kCases must still differ once the other characters are
  // dropped.
  std::string name;
  for (const char* c = iInfo.param._Name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
}

TEST_P(PrimitiveTypes, CountsSharpnessWeightsAndSoundness) {
  const Case& c = GetParam();
  PrimitiveRun run;
  // ASSERT stops here, since GetResultMesh gives null after a failed run and the checks below read
  // the mesh.
  ASSERT_EQ(QorNepDiag::Success, run.Run(c._Type, c._NbSegments));
  // GetResultMesh hands the caller a reference, and the MeshPtr keeps it until the end of the
  // test.
  MeshPtr mesh(run->GetResultMesh());
  ASSERT_TRUE(mesh);
  EXPECT_EQ(c._NbVertices, mesh->GetNbVertices());
  EXPECT_EQ(c._NbEdges, mesh->GetNbEdges());
  EXPECT_EQ(c._NbFaces, mesh->GetNbFaces());
  EXPECT_EQ("", qortest::CheckMesh(mesh.get(), &c._Euler));
  EXPECT_EQ("", OrientationProblem(mesh.get()));

  // The leading vertices are pinned, the rest follow the plain rules: no
  // weight pass runs after the sharp edges are set.
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(mesh.get());
  for (std::size_t k = 0; k < vertices.size(); ++k)
    EXPECT_EQ(static_cast<int>(k) < c._NbWeighted ? 1.0 : 0.0, vertices[k]->GetWeight()) << "vertex " << k + 1;
  const std::vector<QorNepEdge*> edges = qortest::Edges(mesh.get());
  for (std::size_t k = 0; k < edges.size(); ++k) {
    // Sharpness and smoothing are checked as a pair: 100 with 0 for a sharp edge, 0 with 1 for a
    // smooth one. On the tetrahedron the limit is 12, so the halves of its edges are sharp and the
    // edges inside its faces are not.
    const bool sharp = static_cast<int>(k) < c._NbSharp;
    EXPECT_EQ(sharp ? 100 : 0, edges[k]->GetStoredSharpness()) << "edge " << k + 1;
    EXPECT_EQ(sharp ? 0 : 1, edges[k]->GetSmoothing()) << "edge " << k + 1;
  }
  for (const QorNepFace* face : qortest::Faces(mesh.get())) EXPECT_EQ(4, face->GetNbEdges());

  if (c._Closed) {
    EXPECT_EQ(0, NbBorderEdges(mesh.get()));
    EXPECT_GT(SignedVolume(mesh.get()), 0.0) << "right-hand normals must point out of the solid";
  } else {
    // Compared exactly: in the default frame a flat primitive gets no rounding in z.
    for (const QorNepVertex* vertex : vertices) EXPECT_EQ(0.0, Coordinates(vertex)[2]);
    // Each face is tested by itself, since a sum over the patch could hide one face that is turned
    // over.
    for (const QorNepFace* face : qortest::Faces(mesh.get())) {
      const Point normal = RightHandNormal(face);
      EXPECT_GT(normal[2], 0.0) << "right-hand normals must point along +z";
      EXPECT_NEAR(0.0, Norm({normal[0], normal[1], 0.0}), 1e-12);
    }
  }
}

// Cells come out in the tables' order: vertex k, edge k and quad k of the
// numbering are entry k of the mesh's lists. A quad runs its table loop
// forwards or, where the turn of its neighbours asks for it, backwards
// (fourth to first entry); the turn itself is pinned by the test above.
TEST_P(PrimitiveTypes, ListsFollowTheNumbering) {
  const Case& c = GetParam();
  PrimitiveRun run;
  ASSERT_EQ(QorNepDiag::Success, run.Run(c._Type, c._NbSegments));
  MeshPtr mesh(run->GetResultMesh());
  ASSERT_TRUE(mesh);
  const Tables tables = c._Tables();
  // The sizes must agree before anything else, because the loops below run over the mesh's cells
  // and index the tables with the same k.
  ASSERT_EQ(tables._Points.size(), static_cast<std::size_t>(mesh->GetNbVertices()));
  ASSERT_EQ(tables._Edges.size(), static_cast<std::size_t>(mesh->GetNbEdges()));
  ASSERT_EQ(tables._Quads.size(), static_cast<std::size_t>(mesh->GetNbFaces()));

  const std::vector<QorNepVertex*> vertices = qortest::Vertices(mesh.get());
  for (std::size_t k = 0; k < vertices.size(); ++k)
    ExpectNear(tables._Points[k], Coordinates(vertices[k]), "vertex " + std::to_string(k + 1));

  const std::map<const QorNepVertex*, int> vertexNumbers = VertexNumbers(mesh.get());
  const std::vector<QorNepEdge*> edges = qortest::Edges(mesh.get());
  for (std::size_t k = 0; k < edges.size(); ++k) {
    // The direction in which an edge is stored is not part of the numbering, so both pairs are
    // sorted before they are compared: (4, 1) and (1, 4) are the same edge.
    std::pair<int, int> ends = {vertexNumbers.at(edges[k]->GetStartVertex()), vertexNumbers.at(edges[k]->GetEndVertex())};
    std::pair<int, int> expected = tables._Edges[k];
    if (ends.first > ends.second) std::swap(ends.first, ends.second);
    if (expected.first > expected.second) std::swap(expected.first, expected.second);
    EXPECT_EQ(expected, ends) << "edge " << k + 1;
  }

  const std::map<const QorNepEdge*, int> edgeNumbers = EdgeNumbers(mesh.get());
  const std::vector<QorNepFace*> faces = qortest::Faces(mesh.get());
  for (std::size_t k = 0; k < faces.size(); ++k) {
    // Only two of the eight ways to write a loop of four are accepted. Cube quad 2 has the row {1,
    // 9, 5, 10} and comes out as {10, 5, 9, 1}; a loop with the right edges but another starting
    // edge fails.
    const std::array<int, 4>& row = tables._Quads[k];
    const std::vector<int> forwards = {row[0], row[1], row[2], row[3]};
    const std::vector<int> backwards = {row[3], row[2], row[1], row[0]};
    const std::vector<int> loop = Loop(faces[k], edgeNumbers);
    EXPECT_TRUE(loop == forwards || loop == backwards) << "quad " << k + 1;
  }
}

// Runs both parameterized tests on the 18 cases, so a new row in kCases is tested for its counts
// and its numbering together.
INSTANTIATE_TEST_SUITE_P(Primitive, PrimitiveTypes, testing::ValuesIn(kCases), CaseName);

// ---------------------------------------------------------------------------
// Particular shapes worked out by hand

TEST(PrimitiveShape, DefaultsGiveTheSmoothUnitCube) {
  PrimitiveRun run;
  // Calls the operator's own Run, so that no setter has been used and the defaults for type,
  // segments and frame are what is tested.
  ASSERT_EQ(QorNepDiag::Success, run->Run());
  MeshPtr mesh(run->GetResultMesh());
  ASSERT_TRUE(mesh);
  ASSERT_EQ(8, mesh->GetNbVertices());
  for (const QorNepVertex* vertex : qortest::Vertices(mesh.get())) {
    const Point p = Coordinates(vertex);
    // Exact comparison: a unit cube in the default frame involves no rounding. The sign is left
    // out here; the numbering test pins it.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(1.0, std::fabs(p[k]));
    EXPECT_EQ(0.0, vertex->GetWeight());
  }
  for (const QorNepEdge* edge : qortest::Edges(mesh.get())) EXPECT_EQ(0, edge->GetStoredSharpness());
  EXPECT_EQ(12, mesh->GetNbEdges());
  EXPECT_EQ(6, mesh->GetNbFaces());
}

// The cube's tables turn its bottom quad out of the solid, and its four
// sides against it: the sides get their loops backwards, the top forwards.
TEST(PrimitiveShape, CubeQuadsTurnOutOfTheSolid) {
  MeshPtr mesh = qortest::MakeSharpCube();
  ASSERT_TRUE(mesh);
  const std::map<const QorNepEdge*, int> numbers = EdgeNumbers(mesh.get());
  const std::vector<QorNepFace*> faces = qortest::Faces(mesh.get());
  // Written with their starting edge: the sides are the table rows read from the last entry, so
  // {2, 10, 6, 11} gives {11, 6, 10, 2}. Bottom and top keep their rows.
  const std::vector<std::vector<int>> loops = {{1, 4, 3, 2},   {10, 5, 9, 1},   {11, 6, 10, 2},
                                               {12, 7, 11, 3}, {9, 8, 12, 4}, {5, 6, 7, 8}};
  ASSERT_EQ(loops.size(), faces.size());
  for (std::size_t k = 0; k < faces.size(); ++k) EXPECT_EQ(loops[k], Loop(faces[k], numbers)) << "quad " << k + 1;
  // The bottom face z = -1 turns clockwise seen from above; NormalFace, the
  // opposite of the right-hand normal, points into the solid.
  ExpectNear({0, 0, -8}, RightHandNormal(faces[0]), "right-hand normal of the bottom");
  // The length 8 above is twice the area of a 2 by 2 square. NormalFace is compared with a vector
  // of length 1.
  const QorMathVector inward = NormalFace(faces[0]);
  ExpectNear({0, 0, 1}, {inward.X(), inward.Y(), inward.Z()}, "NormalFace of the bottom");
  const QorMathVector top = NormalFace(faces[5]);
  ExpectNear({0, 0, -1}, {top.X(), top.Y(), top.Z()}, "NormalFace of the top");
}

TEST(PrimitiveShape, CylinderEnds) {
  // Four segments: square rims turned by 45 degrees, each end one quad.
  MeshPtr square = qortest::MakePrimitive(Primitive::Cylinder, 4);
  ASSERT_TRUE(square);
  const std::vector<QorNepVertex*> corners = qortest::Vertices(square.get());
  // The rim starts at 45 degrees and goes up by 90, so vertex 2 is at 135 degrees. Vertex 5 is the
  // first of the bottom rim, straight under vertex 1.
  ExpectNear({kR2 / 2, kR2 / 2, 1}, Coordinates(corners[0]), "vertex 1");
  ExpectNear({-kR2 / 2, kR2 / 2, 1}, Coordinates(corners[1]), "vertex 2");
  ExpectNear({kR2 / 2, kR2 / 2, -1}, Coordinates(corners[4]), "vertex 5");
  const std::vector<QorNepFace*> squareFaces = qortest::Faces(square.get());
  // Compares pointers, so the corners must be the very vertices 1 to 4, in loop order and starting
  // at vertex 1. Entry 4 is the first quad after the four sides.
  EXPECT_EQ(std::vector<QorNepVertex*>({corners[0], corners[1], corners[2], corners[3]}),
            std::vector<QorNepVertex*>({squareFaces[4]->GetVertex(1), squareFaces[4]->GetVertex(2),
                                        squareFaces[4]->GetVertex(3), squareFaces[4]->GetVertex(4)}));

  // Six segments: the top end is three quads around vertex 13, whose spokes
  // go to rim vertices 1, 3 and 5.
  MeshPtr six = qortest::MakePrimitive(Primitive::Cylinder, 6);
  ASSERT_TRUE(six);
  const std::vector<QorNepVertex*> v = qortest::Vertices(six.get());
  const std::vector<QorNepEdge*> e = qortest::Edges(six.get());
  ExpectNear({0, 0, 1}, Coordinates(v[12]), "centre of the top");
  ExpectNear({0, 0, -1}, Coordinates(v[13]), "centre of the bottom");
  // Three blocks of six edges come before the spokes, so the first one is entry 18, edge 19.
  // Either end may be the centre, as the stored direction is not fixed.
  for (int k = 0; k < 3; ++k) {
    const QorNepEdge* spoke = e[18 + k];
    EXPECT_TRUE((spoke->GetStartVertex() == v[12] && spoke->GetEndVertex() == v[2 * k]) ||
                (spoke->GetEndVertex() == v[12] && spoke->GetStartVertex() == v[2 * k]))
        << "spoke " << 19 + k;
  }
  const std::vector<QorNepFace*> f = qortest::Faces(six.get());
  // The top quads follow the six sides. Quad k takes rim edges 2k - 1 and 2k, which meet at even
  // vertex 2k, the corner facing the centre: vertices 2, 4 and 6 here.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NE(0, f[6 + k]->GetVertexIndex(v[12])) << "top quad " << k + 1;
    EXPECT_NE(0, f[6 + k]->GetVertexIndex(v[2 * k + 1])) << "top quad " << k + 1;
  }
}

TEST(PrimitiveShape, DiscCentre) {
  // Four segments: no centre vertex, and the inner square is the first quad.
  MeshPtr square = qortest::MakeDisc(4);
  ASSERT_TRUE(square);
  const std::vector<QorNepVertex*> v4 = qortest::Vertices(square.get());
  const QorNepFace* first = qortest::Faces(square.get())[0];
  // GetVertexIndex answers 0 when the vertex is not a corner of the face, so a non-zero value
  // shows that it is one.
  for (int k = 1; k <= 4; ++k) EXPECT_NE(0, first->GetVertexIndex(v4[k - 1])) << "inner corner " << k;
  // Six segments: 13 vertices, the centre last, and the centre quads last.
  MeshPtr six = qortest::MakeDisc(6);
  ASSERT_TRUE(six);
  const std::vector<QorNepVertex*> v6 = qortest::Vertices(six.get());
  ASSERT_EQ(13u, v6.size());
  ExpectNear({0, 0, 0}, Coordinates(v6[12]), "centre");
  const std::vector<QorNepFace*> f6 = qortest::Faces(six.get());
  // Checked both ways: the three centre quads, entries 6 to 8, must touch the centre and the six
  // ring quads must not.
  for (std::size_t k = 0; k < f6.size(); ++k) EXPECT_EQ(k >= 6, f6[k]->GetVertexIndex(v6[12]) != 0) << "quad " << k + 1;
}

TEST(PrimitiveShape, RadiiOfTheCageTetrahedronAndTorus) {
  // One count just above the simple cube and one much larger, to show that the cage does not grow
  // with the segments.
  for (int n : {6, 40}) {
    MeshPtr cage = qortest::MakePrimitive(Primitive::SmoothBox, n);
    ASSERT_TRUE(cage);
    const std::vector<QorNepVertex*> v = qortest::Vertices(cage.get());
    // The eight corners are at distance 1 and the 18 edge and face points further out at
    // 2/sqrt(3), about 1.155.
    for (std::size_t k = 0; k < v.size(); ++k)
      EXPECT_NEAR(k < 8 ? 1.0 : 2 / kR3, Norm(Coordinates(v[k])), kTol) << n << " segments, vertex " << k + 1;
  }
  MeshPtr tetrahedron = qortest::MakeSharpTetrahedron();
  ASSERT_TRUE(tetrahedron);
  const std::vector<QorNepVertex*> t = qortest::Vertices(tetrahedron.get());
  // The distance from the centre follows from a base corner: sqrt(1 + 2/16) = 3 sqrt(2)/4, the
  // same as the height of the top corner.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(3 * kR2 / 4, Norm(Coordinates(t[k])), kTol) << "corner " << k + 1;
  // The midpoint of corners 1 and 4: x = (1 + 0) / 2 and z = (-1/4 + 3/4) sqrt(2) / 2 = sqrt(2)/4.
  ExpectNear({0.5, 0, kR2 / 4}, Coordinates(t[11]), "vertex 12");
  // All six edges of the tetrahedron have length sqrt(3).
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      const Point pa = Coordinates(t[a]), pb = Coordinates(t[b]);
      EXPECT_NEAR(kR3, Norm({pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]}), kTol);
    }

  MeshPtr torus = qortest::MakePrimitiveTorus(4);
  ASSERT_TRUE(torus);
  // At 45 degrees round a tube of radius 1/4, both offsets are cos(45)/4 = sqrt(2)/8, added to the
  // ring radius 1 in x and to 0 in z.
  ExpectNear({1 + kR2 / 8, 0, kR2 / 8}, Coordinates(qortest::Vertices(torus.get())[0]), "first torus vertex");
  // Twelve segments make twelve rings: ring 2 starts at 30 degrees.
  MeshPtr twelve = qortest::MakePrimitiveTorus(12);
  ASSERT_TRUE(twelve);
  // Vertex 13 is the first of the second section. The ratio y/x is the tangent of the section's
  // angle, whatever the tube adds to the radius. With 8 sections it would be 1 instead of tan(30
  // degrees).
  const Point p13 = Coordinates(qortest::Vertices(twelve.get())[12]);
  EXPECT_NEAR(std::tan(kPi / 6), p13[1] / p13[0], kTol);
}

// ---------------------------------------------------------------------------
// Type 7 and its version level

struct LoopsAtLevel {
  short _Level;
  std::vector<std::vector<int>> _Loops;
  // Only the sign is used: 1 for normals along +z, -1 for normals along -z.
  double _NormalZ;
  std::string _Trace;
};

// Runs one triangle patch at the given level and checks loops, turn and trace together. It calls
// ASSERT, which leaves this helper but not the calling test, so later levels are still tried after
// a failure.
void ExpectTrianglePatch(short iLevel, const LoopsAtLevel& iExpected) {
  // Must exist before the run, since the level is traced while the operator runs. A new capture
  // for each call keeps the traces of earlier calls out of the comparison.
  qortest::TraceCapture traces;
  PrimitiveRun run;
  // The level has to be set before Run, which picks the loops.
  run->SetVersionningLevel(iLevel);
  ASSERT_EQ(QorNepDiag::Success, run.Run(Primitive::TrianglePatch, 4));
  MeshPtr mesh(run->GetResultMesh());
  ASSERT_TRUE(mesh);
  EXPECT_EQ("", qortest::CheckMesh(mesh.get()));
  const std::map<const QorNepEdge*, int> numbers = EdgeNumbers(mesh.get());
  const std::vector<QorNepFace*> faces = qortest::Faces(mesh.get());
  ASSERT_EQ(3u, faces.size());
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(iExpected._Loops[k], Loop(faces[k], numbers)) << "level " << iLevel << ", quad " << k + 1;
    const Point normal = RightHandNormal(faces[k]);
    // The product is positive when the two have the same sign, so one line serves both directions.
    EXPECT_GT(normal[2] * iExpected._NormalZ, 0.0) << "level " << iLevel << ", quad " << k + 1;
  }
  EXPECT_EQ(iExpected._Trace, traces.Modeler());
}

const std::vector<std::vector<int>> kNewTriangleLoops = {{3, 9, 4, 1}, {1, 5, 6, 2}, {2, 7, 8, 3}};
// The same rows read backwards, {3, 9, 4, 1} against {1, 4, 9, 3}. The cells and their numbers are
// therefore the same at all levels; only the turn of the quads and their first edge change.
const std::vector<std::vector<int>> kOldTriangleLoops = {{1, 4, 9, 3}, {2, 6, 5, 1}, {3, 8, 7, 2}};

// The whole text is compared, with the level in decimal and the newline, so a change in the
// wording of the trace must be made here too.
std::string LevelTrace(short iLevel) {
  return "Niveau de version courant QorTavPrimitiveCreationOperatorRv5 : " + std::to_string(iLevel) + "\n";
}

TEST(PrimitiveVersionLevel, TrianglePatchLoopsOnEachSideOfTheLevel) {
  // The limit belongs to the new side: level - 1 gives the old loops, level itself the new ones.
  // 32767 is the largest short. The casts are needed because level - 1 is an int, which braces
  // will not narrow to a short.
  const short level = QorWekVersionLevel_OZU_IR078509;
  ExpectTrianglePatch(static_cast<short>(level - 1),
                      {static_cast<short>(level - 1), kOldTriangleLoops, -1.0, LevelTrace(static_cast<short>(level - 1))});
  ExpectTrianglePatch(level, {level, kNewTriangleLoops, 1.0, LevelTrace(level)});
  ExpectTrianglePatch(32767, {32767, kNewTriangleLoops, 1.0, LevelTrace(32767)});
}

// The constant is read at every run, not kept from an earlier one.
TEST(PrimitiveVersionLevel, ConstantIsReadAtEachRun) {
  {
    // Level 250 is the one to watch: it gives the new loops while the constant is 200 and the old
    // ones while it is 300. A value kept from the first block would fail in the second. Each
    // override lives in its own block so that the two do not overlap.
    QorWekVersionLevelOverride low(QorWekVersionLevel_OZU_IR078509, 200);
    ASSERT_TRUE(low.IsValid());
    ExpectTrianglePatch(199, {199, kOldTriangleLoops, -1.0, LevelTrace(199)});
    ExpectTrianglePatch(250, {250, kNewTriangleLoops, 1.0, LevelTrace(250)});
  }
  {
    QorWekVersionLevelOverride high(QorWekVersionLevel_OZU_IR078509, 300);
    ASSERT_TRUE(high.IsValid());
    ExpectTrianglePatch(250, {250, kOldTriangleLoops, -1.0, LevelTrace(250)});
    ExpectTrianglePatch(300, {300, kNewTriangleLoops, 1.0, LevelTrace(300)});
  }
}

TEST(PrimitiveVersionLevel, OnlyTheTrianglePatchTracesItsLevel) {
  // Level 1 is set on purpose, so that a trace would show if these types looked at the level. The
  // capture is made anew for each type.
  for (Primitive type : {Primitive::SmoothBox, Primitive::SquarePatch, Primitive::Disc, Primitive::FlatRing}) {
    qortest::TraceCapture traces;
    PrimitiveRun run;
    run->SetVersionningLevel(1);
    ASSERT_EQ(QorNepDiag::Success, run.Run(type, 6));
    EXPECT_EQ("", traces.Modeler()) << "type " << static_cast<unsigned int>(type);
  }
}

// ---------------------------------------------------------------------------
// Frame

using Frame = std::array<Point, 4>;  // O, X, Y, Z

// The cube's corners at O + s (a X + b Y + c Z).
void ExpectCubeInFrame(QorNepMesh* iMesh, const Frame& iFrame, double iSize, const std::string& iWhat) {
  // Stops this helper when the mesh is null, but not the test that called it, so the other frames
  // are still checked.
  ASSERT_TRUE(iMesh) << iWhat;
  const Tables cube = CubeTables();
  const std::vector<QorNepVertex*> vertices = qortest::Vertices(iMesh);
  ASSERT_EQ(8u, vertices.size()) << iWhat;
  for (std::size_t k = 0; k < 8; ++k) {
    // For example, with O = (1, 2, 3), size 2, X = K, Y = I, Z = J, vertex 1 is (1, -1, -1)
    // locally, so X - Y - Z = (-1, -1, 1) and the result is (-1, 0, 5).
    Point expected;
    for (int i = 0; i < 3; ++i)
      expected[i] = iFrame[0][i] + iSize * (cube._Points[k][0] * iFrame[1][i] + cube._Points[k][1] * iFrame[2][i] +
                                            cube._Points[k][2] * iFrame[3][i]);
    ExpectNear(expected, Coordinates(vertices[k]), iWhat + ", vertex " + std::to_string(k + 1));
  }
  EXPECT_EQ("", qortest::CheckMesh(iMesh)) << iWhat;
  EXPECT_EQ("", OrientationProblem(iMesh)) << iWhat;
  // The three checks add to each other: sound links, neighbours that agree on the turn, and
  // normals that point out instead of in.
  EXPECT_GT(SignedVolume(iMesh), 0.0) << iWhat;
}

struct PlacementCase {
  const char* _Name;
  int _Mode;
  // The direction handed to SetPlacement, and below it the axes expected to come out of it.
  Point _Direction;
  Point _X, _Y, _Z;
};

TEST(PrimitiveFrame, PlacementModes) {
  const double h = 1 / kR2;
  // Mode -1 takes the axis of the largest component without its sign: (0.1, -3, 2) gives Z = J,
  // not -J. Mode 1 keeps the direction itself, scaled to length 1. X is then a helper axis crossed
  // with Z, and Y is Z x X: for (1, 1, 0) the helper is K, so X = K x Z = (-h, h, 0) and Y = K.
  const PlacementCase cases[] = {
      {"mode 0 ignores the direction", 0, {5, 5, 5}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"mode 2 is taken as 0", 2, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"mode -1, major y", -1, {0.1, -3, 2}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {"mode -1, x wins a tie with z", -1, {4, 1, -4}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {"mode -1, major z", -1, {0, 0, -2}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"mode 1 along K", 1, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"mode 1 along I: as mode -1", 1, {3, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {"mode 1 along -J", 1, {0, -2, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
      {"mode 1, oblique", 1, {1, 1, 0}, {-h, h, 0}, {0, 0, 1}, {h, h, 0}},
  };
  // Three different values, none of them 0, so that a mixed-up or forgotten coordinate of the
  // origin shows.
  const double origin[3] = {1, 2, 3};
  for (const PlacementCase& c : cases) {
    PrimitiveRun run;
    run->SetPlacement(origin, c._Mode, c._Direction.data(), 2.0);
    // A setter's refusal can be read at once, so this tells a rejected placement from a failure in
    // the run.
    EXPECT_EQ(QorNepDiag::Success, run->GetDiag()) << c._Name;
    ASSERT_EQ(QorNepDiag::Success, run.Run(Primitive::SmoothBox, 4)) << c._Name;
    MeshPtr mesh(run->GetResultMesh());
    ExpectCubeInFrame(mesh.get(), {Point{1, 2, 3}, c._X, c._Y, c._Z}, 2.0, c._Name);
  }
}

TEST(PrimitiveFrame, AxisAndSizeAndTheLastSettingWins) {
  // A turned frame: X = (I + J)/sqrt 2, Y = (-I + J)/sqrt 2, Z = K.
  const double h = 1 / kR2;
  // A right-handed frame whose axes are not along the coordinates, so that swapped rows and
  // columns or a forgotten axis give wrong positions.
  const QorMathAxis turned(QorMathPoint(1, -2, 0.5), QorMathDirection(h, h, 0), QorMathDirection(-h, h, 0),
                           QorMathDirection(0, 0, 1));
  const Frame turnedFrame = {Point{1, -2, 0.5}, Point{h, h, 0}, Point{-h, h, 0}, Point{0, 0, 1}};
  const double origin[3] = {4, 5, 6};
  const double along[3] = {0, 1, 0};
  {
    PrimitiveRun run;
    run->SetAxisAndSize(turned, 0.5);
    ASSERT_EQ(QorNepDiag::Success, run.Run(Primitive::SmoothBox, 4));
    MeshPtr mesh(run->GetResultMesh());
    ExpectCubeInFrame(mesh.get(), turnedFrame, 0.5, "axis and size");
  }
  {
    PrimitiveRun run;
    // The first setting differs from the second in origin, axes and size, so anything left over
    // from it would move the cube.
    run->SetPlacement(origin, 1, along, 3.0);
    run->SetAxisAndSize(turned, 0.5);
    ASSERT_EQ(QorNepDiag::Success, run.Run(Primitive::SmoothBox, 4));
    MeshPtr mesh(run->GetResultMesh());
    ExpectCubeInFrame(mesh.get(), turnedFrame, 0.5, "axis after placement");
  }
  {
    // Mode 1 along J: major y, helper I, Z = J, X = I x J = K, Y = J x K = I.
    PrimitiveRun run;
    run->SetAxisAndSize(turned, 0.5);
    run->SetPlacement(origin, 1, along, 3.0);
    ASSERT_EQ(QorNepDiag::Success, run.Run(Primitive::SmoothBox, 4));
    MeshPtr mesh(run->GetResultMesh());
    ExpectCubeInFrame(mesh.get(), {Point{4, 5, 6}, Point{0, 0, 1}, Point{1, 0, 0}, Point{0, 1, 0}}, 3.0,
                      "placement after axis");
  }
}

// A frame that mirrors space (here Z = -K) mirrors the positions, but the
// quads still turn out of the solid, and a flat primitive along the
// frame's Z.
TEST(PrimitiveFrame, MirroringFrameKeepsTheTurn) {
  // The three axes form a left-handed frame, determinant -1. Loops taken over unchanged would turn
  // the other way in space and the enclosed volume would come out negative.
  const QorMathAxis mirror(QorMathPoint(0, 0, 0), QorMathDirection(1, 0, 0), QorMathDirection(0, 1, 0),
                           QorMathDirection(0, 0, -1));
  for (Primitive type : {Primitive::SmoothBox, Primitive::Cylinder, Primitive::Torus, Primitive::SharpTetrahedron}) {
    PrimitiveRun run;
    run->SetAxisAndSize(mirror, 1.0);
    ASSERT_EQ(QorNepDiag::Success, run.Run(type, 6));
    MeshPtr mesh(run->GetResultMesh());
    ASSERT_TRUE(mesh);
    EXPECT_EQ("", OrientationProblem(mesh.get())) << static_cast<unsigned int>(type);
    EXPECT_GT(SignedVolume(mesh.get()), 0.0) << static_cast<unsigned int>(type);
  }
  PrimitiveRun run;
  run->SetAxisAndSize(mirror, 1.0);
  ASSERT_EQ(QorNepDiag::Success, run.Run(Primitive::SmoothBox, 4));
  MeshPtr cube(run->GetResultMesh());
  // The local vertex (1, -1, -1) goes to z = +1, which shows that the positions really are
  // mirrored and that the frame has not been made right-handed.
  ExpectNear({1, -1, 1}, Coordinates(qortest::Vertices(cube.get())[0]), "mirrored vertex 1");

  for (Primitive type : {Primitive::SquarePatch, Primitive::Disc, Primitive::TrianglePatch, Primitive::FlatRing}) {
    PrimitiveRun flat;
    flat->SetAxisAndSize(mirror, 1.0);
    ASSERT_EQ(QorNepDiag::Success, flat.Run(type, 6));
    MeshPtr mesh(flat->GetResultMesh());
    ASSERT_TRUE(mesh);
    // The frame's Z is -K, so normals along it have a negative z here. The unmirrored frame gives
    // positive ones.
    for (const QorNepFace* face : qortest::Faces(mesh.get()))
      EXPECT_LT(RightHandNormal(face)[2], 0.0) << "type " << static_cast<unsigned int>(type);
  }
}

// ---------------------------------------------------------------------------
// Setters

TEST(PrimitiveSetters, TypeAboveEightSelectsTheSmoothBox) {
  // The first value past the last type, and the largest 32-bit one, which is what -1 becomes when
  // it is converted to unsigned.
  for (unsigned int type : {9u, 4294967295u}) {
    PrimitiveRun run;
    // A torus is chosen first, so that keeping the old type would show as 32 faces instead of 6.
    run->SetPrimitiveType(3);
    run->SetPrimitiveType(type);
    ASSERT_EQ(QorNepDiag::Success, run->Run());
    MeshPtr mesh(run->GetResultMesh());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(8, mesh->GetNbVertices()) << type;
    EXPECT_EQ(6, mesh->GetNbFaces()) << type;
    // Tells the smooth box from the sharp one, which has the same counts but sharp edges.
    EXPECT_EQ(0, qortest::Edges(mesh.get())[0]->GetStoredSharpness()) << type;
  }
}

TEST(PrimitiveSetters, SegmentsAreAtLeastFourAndEven) {
  // The cylinder shows n: 8 vertices for 4 segments, 2n + 2 above.
  const std::pair<int, int> cases[] = {{INT_MIN, 4}, {-7, 4}, {0, 4}, {3, 4}, {4, 4}, {5, 6}, {6, 6}, {7, 8}, {21, 22}};
  // Below 4 becomes 4, and an odd count goes up to the next even one: 5 gives 6 and so 14
  // vertices, 21 gives 22 and so 46. INT_MIN checks that the lower limit comes without overflow.
  for (const std::pair<int, int>& c : cases) {
    PrimitiveRun run;
    ASSERT_EQ(QorNepDiag::Success, run.Run(Primitive::Cylinder, c.first)) << c.first;
    MeshPtr mesh(run->GetResultMesh());
    ASSERT_TRUE(mesh);
    EXPECT_EQ(c.second == 4 ? 8 : 2 * c.second + 2, mesh->GetNbVertices()) << c.first;
  }
}

// ---------------------------------------------------------------------------
// Refused settings: the diagnostic right away, then from Run, and nothing
// built.

struct RefusalCase {
  const char* _Name;
  // Applies one bad setting to a new operator; the loop below then reads the diagnostic.
  std::function<void(QorTavPrimitiveCreationOperator*)> _Set;
  QorNepDiag _Diag;
};

// Builds an axis from plain numbers, so that the cases can write frames that are no frames: a zero
// direction, or three directions in one plane.
QorMathAxis Axis(const QorMathPoint& iOrigin, const Point& iX, const Point& iY, const Point& iZ) {
  return QorMathAxis(iOrigin, QorMathDirection(iX[0], iX[1], iX[2]), QorMathDirection(iY[0], iY[1], iY[2]),
                     QorMathDirection(iZ[0], iZ[1], iZ[2]));
}

TEST(PrimitiveBadInput, RefusedSettingsBuildNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Static, so that the lambdas can name these arrays without capturing them. The cases that need
  // nan, inf or the axis capture those.
  static const double origin[3] = {0, 0, 0};
  static const double nanOrigin[3] = {0, nan, 0};
  static const double zero[3] = {0, 0, 0};
  // Not zero, but shorter than the length from which a direction is accepted, so it must be
  // refused in the same way.
  static const double tiny[3] = {1e-9, 0, 0};
  static const double nanDirection[3] = {1, nan, 0};
  static const double up[3] = {0, 0, 1};
  const QorMathAxis canonical;
  const RefusalCase cases[] = {
      {"axis, size 0", [&](QorTavPrimitiveCreationOperator* o) { o->SetAxisAndSize(canonical, 0.0); },
       QorNepDiag::InvalidValue},
      {"axis, negative size", [&](QorTavPrimitiveCreationOperator* o) { o->SetAxisAndSize(canonical, -1.0); },
       QorNepDiag::InvalidValue},
      {"axis, NaN size", [&](QorTavPrimitiveCreationOperator* o) { o->SetAxisAndSize(canonical, nan); },
       QorNepDiag::InvalidValue},
      {"axis, infinite size", [&](QorTavPrimitiveCreationOperator* o) { o->SetAxisAndSize(canonical, inf); },
       QorNepDiag::InvalidValue},
      {"axis, zero direction",
       [](QorTavPrimitiveCreationOperator* o) { o->SetAxisAndSize(Axis(QorMathPoint(0, 0, 0), {1, 0, 0}, {0, 0, 0}, {0, 0, 1}), 1.0); },
       QorNepDiag::InvalidValue},
      {"axis, coplanar directions",
       [](QorTavPrimitiveCreationOperator* o) { o->SetAxisAndSize(Axis(QorMathPoint(0, 0, 0), {1, 0, 0}, {0, 1, 0}, {1, 1, 0}), 1.0); },
       QorNepDiag::InvalidValue},
      {"axis, NaN origin",
       [nan](QorTavPrimitiveCreationOperator* o) { o->SetAxisAndSize(Axis(QorMathPoint(nan, 0, 0), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1.0); },
       QorNepDiag::InvalidValue},
      {"placement, null origin", [](QorTavPrimitiveCreationOperator* o) { o->SetPlacement(nullptr, 0, up, 1.0); },
       QorNepDiag::NullArgument},
      {"placement, mode 1 without direction", [](QorTavPrimitiveCreationOperator* o) { o->SetPlacement(origin, 1, nullptr, 1.0); },
       QorNepDiag::NullArgument},
      {"placement, mode -1 without direction", [](QorTavPrimitiveCreationOperator* o) { o->SetPlacement(origin, -1, nullptr, 1.0); },
       QorNepDiag::NullArgument},
      {"placement, mode 1, zero direction", [](QorTavPrimitiveCreationOperator* o) { o->SetPlacement(origin, 1, zero, 1.0); },
       QorNepDiag::InvalidValue},
      {"placement, mode -1, zero direction", [](QorTavPrimitiveCreationOperator* o) { o->SetPlacement(origin, -1, zero, 1.0); },
       QorNepDiag::InvalidValue},
      {"placement, direction below the resolution", [](QorTavPrimitiveCreationOperator* o) { o->SetPlacement(origin, 1, tiny, 1.0); },
       QorNepDiag::InvalidValue},
      {"placement, NaN direction", [](QorTavPrimitiveCreationOperator* o) { o->SetPlacement(origin, 1, nanDirection, 1.0); },
       QorNepDiag::InvalidValue},
      {"placement, size 0", [](QorTavPrimitiveCreationOperator* o) { o->SetPlacement(origin, 0, up, 0.0); },
       QorNepDiag::InvalidValue},
      {"placement, negative size", [](QorTavPrimitiveCreationOperator* o) { o->SetPlacement(origin, 1, up, -2.0); },
       QorNepDiag::InvalidValue},
      {"placement, NaN origin", [](QorTavPrimitiveCreationOperator* o) { o->SetPlacement(nanOrigin, 0, up, 1.0); },
       QorNepDiag::InvalidValue},
  };
  for (const RefusalCase& c : cases) {
    PrimitiveRun run;
    c._Set(run.Get());
    EXPECT_EQ(c._Diag, run->GetDiag()) << c._Name;
    // Run sets a valid type and segment count before it runs; the refusal from the frame setter
    // must outlast both setters and come back unchanged.
    EXPECT_EQ(c._Diag, run.Run(Primitive::SmoothBox, 4)) << c._Name;
    // Read through the mesh-editing object, since GetResultMesh gives null after a refusal.
    EXPECT_EQ(0, run.Mesh()->GetNbVertices()) << c._Name;
    EXPECT_EQ(nullptr, run->GetResultMesh()) << c._Name;
  }
}

// Mode 0 does not use the direction, so none need be given.
TEST(PrimitiveBadInput, ModeZeroNeedsNoDirection) {
  const double origin[3] = {0, 0, 1};
  PrimitiveRun run;
  // The same null direction is refused with NullArgument in modes 1 and -1, so the check depends
  // on the mode.
  run->SetPlacement(origin, 0, nullptr, 1.0);
  ASSERT_EQ(QorNepDiag::Success, run.Run(Primitive::SmoothBox, 4));
  MeshPtr mesh(run->GetResultMesh());
  ExpectCubeInFrame(mesh.get(), {Point{0, 0, 1}, Point{1, 0, 0}, Point{0, 1, 0}, Point{0, 0, 1}}, 1.0, "mode 0");
}

// Segment counts whose cells a mesh cannot number are refused before any
// table is allocated.
TEST(PrimitiveBadInput, SegmentsBeyondWhatAMeshCanNumber) {
  // 50000 fits an int, but the torus would have 50000 x 50000 = 2.5 billion vertices, more than
  // INT_MAX. INT_MAX itself is odd, and rounding it up to an even count does not fit an int.
  const std::pair<Primitive, int> cases[] = {
      {Primitive::Torus, 50000}, {Primitive::Cylinder, INT_MAX}, {Primitive::Disc, INT_MAX}, {Primitive::Torus, INT_MAX}};
  for (const std::pair<Primitive, int>& c : cases) {
    PrimitiveRun run;
    EXPECT_EQ(QorNepDiag::InvalidValue, run.Run(c.first, c.second)) << static_cast<unsigned int>(c.first);
    EXPECT_EQ(0, run.Mesh()->GetNbVertices());
    EXPECT_EQ(nullptr, run->GetResultMesh());
  }
}

// ---------------------------------------------------------------------------
// Failures of the mesh-editing object

// Makes the n-th creation of one kind fail, or answer success without a
// cell.
class FailingTopoModif : public QorTavMeshTopoModifOperatorImpl {
public:
  enum Kind { Vertex, Edge, Face };
  // iAt counts from 1 and concerns one kind of cell. With iSilent the call claims success and
  // leaves a null cell, the case where checking the diagnostic alone is not enough.
  FailingTopoModif(Kind iKind, int iAt, bool iSilent) : _Kind(iKind), _At(iAt), _Silent(iSilent) {}

  QorNepDiag CreateVertex(double iX, double iY, double iZ, QorNepVertex*& oVertex) override {
    // The kind is tested first, so calls for other kinds do not move the counter. Because it keeps
    // growing, the failure happens once; calls after it would go through to the real creation.
    if (_Kind == Vertex && ++_Count == _At) return Fail(oVertex);
    return QorTavMeshTopoModifOperatorImpl::CreateVertex(iX, iY, iZ, oVertex);
  }
  QorNepDiag CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) override {
    if (_Kind == Edge && ++_Count == _At) return Fail(oEdge);
    return QorTavMeshTopoModifOperatorImpl::CreateEdge(iStart, iEnd, oEdge);
  }
  QorNepDiag CreateFace(QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace) override {
    if (_Kind == Face && ++_Count == _At) return Fail(oFace);
    return QorTavMeshTopoModifOperatorImpl::CreateFace(iLoop, oFace);
  }

protected:
  // Protected, so an object of this class cannot live on the stack or be deleted from outside; it
  // goes away through Release.
  ~FailingTopoModif() override = default;

private:
  template <class Cell>
  QorNepDiag Fail(Cell*& oCell) {
    // Clears the output in both variants, so the operator never finds a pointer left from an
    // earlier creation.
    oCell = nullptr;
    return _Silent ? QorNepDiag::Success : QorNepDiag::IncompatibleTopology;
  }
  Kind _Kind;
  int _At;
  bool _Silent;
  int _Count = 0;
};

TEST(PrimitiveFailures, CreationFailuresStopTheRun) {
  struct FailureCase {
    const char* _Name;
    FailingTopoModif::Kind _Kind;
    int _At;
    bool _Silent;
    QorNepDiag _Diag;
    // The operator makes all vertices, then all edges, then the faces, and does not take back what
    // it has built. A failure at edge 5 thus leaves 8 vertices, 4 edges and no face.
    int _Vertices, _Edges, _Faces;  // what stays built
  };
  const FailureCase cases[] = {
      {"vertex refused", FailingTopoModif::Vertex, 3, false, QorNepDiag::IncompatibleTopology, 2, 0, 0},
      {"vertex missing", FailingTopoModif::Vertex, 3, true, QorNepDiag::NullVertex, 2, 0, 0},
      {"edge refused", FailingTopoModif::Edge, 5, false, QorNepDiag::IncompatibleTopology, 8, 4, 0},
      {"edge missing", FailingTopoModif::Edge, 5, true, QorNepDiag::NullEdge, 8, 4, 0},
      {"face refused", FailingTopoModif::Face, 2, false, QorNepDiag::IncompatibleTopology, 8, 12, 1},
      {"face missing", FailingTopoModif::Face, 2, true, QorNepDiag::NullFace, 8, 12, 1},
  };
  for (const FailureCase& c : cases) {
    // Created with a reference that belongs to the test. PrimitiveRun adds its own, and the
    // Release after the block gives this one back once the run is gone.
    FailingTopoModif* topoModif = new FailingTopoModif(c._Kind, c._At, c._Silent);
    {
      PrimitiveRun run(topoModif);
      EXPECT_EQ(c._Diag, run.Run(Primitive::SmoothBox, 4)) << c._Name;
      EXPECT_EQ(c._Diag, run->GetDiag()) << c._Name;
      // The half-built mesh stays visible through run.Mesh(), but it is not offered as a result.
      EXPECT_EQ(nullptr, run->GetResultMesh()) << c._Name;
      EXPECT_EQ(c._Vertices, run.Mesh()->GetNbVertices()) << c._Name;
      EXPECT_EQ(c._Edges, run.Mesh()->GetNbEdges()) << c._Name;
      EXPECT_EQ(c._Faces, run.Mesh()->GetNbFaces()) << c._Name;
    }
    topoModif->Release();
  }
}

// ---------------------------------------------------------------------------
// References and the run protocol

TEST(PrimitiveLifecycle, ResultMeshOutlivesTheOperator) {
  // No mesh-editing object given: the operator makes one and holds it alone.
  QorTavPrimitiveCreationOperator* primitive = QorTavCreatePrimitiveCreationOperator(nullptr);
  ASSERT_NE(nullptr, primitive);
  // With the default four segments this is the torus of 8 x 4 = 32 quads, counted again after the
  // operator is gone.
  primitive->SetPrimitiveType(3);
  ASSERT_EQ(QorNepDiag::Success, primitive->Run());
  QorNepMesh* mesh = primitive->GetResultMesh();
  ASSERT_NE(nullptr, mesh);
  delete primitive;
  // The caller's reference keeps the mesh; releasing it frees the mesh (the
  // leak checker of the sanitizer build sees a reference left behind).
  EXPECT_EQ(32, mesh->GetNbFaces());
  EXPECT_EQ("", qortest::CheckMesh(mesh));
  mesh->Release();
}

TEST(PrimitiveLifecycle, SharedMeshEditingObject) {
  QorTavMeshTopoModifOperator* topoModif = QorTavCreateMeshTopoModifOperator(nullptr);
  ASSERT_NE(nullptr, topoModif);
  QorTavPrimitiveCreationOperator* primitive = QorTavCreatePrimitiveCreationOperator(topoModif);
  ASSERT_NE(nullptr, primitive);
  // One reference is the test's and one the operator's. Deleting the operator must bring the count
  // back to 1, which is checked below.
  EXPECT_EQ(2, topoModif->GetNbRef());
  // The new mesh is handed to the mesh-editing object at construction.
  QorNepMesh* held = topoModif->GetMesh();
  ASSERT_NE(nullptr, held);
  EXPECT_EQ(0, held->GetNbVertices());
  ASSERT_EQ(QorNepDiag::Success, primitive->Run());
  MeshPtr mesh(primitive->GetResultMesh());
  // The result is the very mesh given to the mesh-editing object at construction, not a copy made
  // by the run.
  EXPECT_EQ(held, mesh.get());
  // A second run is refused and builds nothing more.
  EXPECT_EQ(QorNepDiag::AlreadyRun, primitive->Run());
  EXPECT_EQ(8, mesh->GetNbVertices());
  delete primitive;
  EXPECT_EQ(1, topoModif->GetNbRef());
  // The MeshPtr has a reference of its own, so the mesh does not depend on the operator.
  EXPECT_EQ(8, mesh->GetNbVertices());
  topoModif->Release();
}

TEST(PrimitiveLifecycle, OperatorDeletedWithoutTakingTheResult) {
  // Covers the nine types, 0 to 8. GetResultMesh is never called, so no caller holds the mesh and
  // the operator has to let go of it by itself; a sanitizer build would report it otherwise.
  for (int type = 0; type <= 8; ++type) {
    PrimitiveRun run;
    run->SetPrimitiveType(static_cast<unsigned int>(type));
    ASSERT_EQ(QorNepDiag::Success, run->Run()) << type;
  }
}

// Cells go through the mesh-editing object but are numbered in the
// operator's mesh: when the object has been moved to another mesh, the run
// refuses rather than build into the other one.
TEST(PrimitiveLifecycle, MeshEditingObjectMovedToAnotherMesh) {
  MeshPtr other = qortest::MakeCube();
  PrimitiveRun run;
  // Done after construction, when the operator has already handed over its own mesh. The other
  // mesh holds a cube, so its counts below would reveal a single added cell.
  run.TopoModif()->SetMesh(other.get());
  EXPECT_EQ(QorNepDiag::NoMesh, run.Run(Primitive::SmoothBox, 4));
  EXPECT_EQ(8, other->GetNbVertices());
  EXPECT_EQ(12, other->GetNbEdges());
  EXPECT_EQ(nullptr, run->GetResultMesh());
}

// ---------------------------------------------------------------------------
// The shape fixtures

TEST(PrimitiveFixtures, ShapesForOtherSuites) {
  struct FixtureCase {
    const char* _Name;
    // Makes the mesh when the loop reaches the case, so a failing fixture is reported under its
    // own name.
    std::function<MeshPtr()> _Make;
    int _V, _E, _F, _Euler;
    Point _Low, _High;  // bounding box of the vertices
  };
  // Half of sqrt(2): the four-sided cylinder of radius 2 has its corners at 45 degrees and so
  // reaches only 2 x r2 in x and y. The torus of size 2 likewise has a tube of radius 0.5 whose
  // vertices reach 0.5 x r2.
  const double r2 = kR2 / 2;
  const double cage = 2 / kR3;
  // The boxes show how the size acts: the flat ring of size 4 reaches 1.25 x 4 = 5, and the disc
  // of size 2 has vertices at 60 degrees, so it reaches sqrt(3) in y but 2 in x.
  const FixtureCase cases[] = {
      {"cube", [] { return qortest::MakePrimitiveCube(2); }, 8, 12, 6, 2, {-2, -2, -2}, {2, 2, 2}},
      {"box", [] { return qortest::MakeBox(1, 2, 3); }, 8, 12, 6, 2, {-1, -2, -3}, {1, 2, 3}},
      {"sharp cube", [] { return qortest::MakeSharpCube(); }, 8, 12, 6, 2, {-1, -1, -1}, {1, 1, 1}},
      {"cube cage", [] { return qortest::MakeCubeCage(); }, 26, 48, 24, 2, {-cage, -cage, -cage}, {cage, cage, cage}},
      {"cylinder", [] { return qortest::MakeCylinder(4, 2, 0.5); }, 8, 12, 6, 2, {-2 * r2, -2 * r2, -0.5}, {2 * r2, 2 * r2, 0.5}},
      {"cylinder, 8 sides", [] { return qortest::MakeCylinder(8, 2, 3); }, 18, 32, 16, 2, {-2, -2, -3}, {2, 2, 3}},
      {"torus", [] { return qortest::MakePrimitiveTorus(4, 2); }, 32, 64, 32, 0,
       {-2 - 0.5 * r2, -2 - 0.5 * r2, -0.5 * r2}, {2 + 0.5 * r2, 2 + 0.5 * r2, 0.5 * r2}},
      {"tetrahedron", [] { return qortest::MakeSharpTetrahedron(); }, 14, 24, 12, 2,
       {-0.5, -kR3 / 2, -kR2 / 4}, {1, kR3 / 2, 3 * kR2 / 4}},
      {"square patch", [] { return qortest::MakeSquarePatch(3); }, 4, 4, 1, 1, {-3, -3, 0}, {3, 3, 0}},
      {"disc", [] { return qortest::MakeDisc(6, 2); }, 13, 21, 9, 1, {-2, -kR3, 0}, {2, kR3, 0}},
      {"triangle patch", [] { return qortest::MakeTrianglePatch(); }, 7, 9, 3, 1, {-0.5, -kR3 / 2, 0}, {1, kR3 / 2, 0}},
      {"flat ring", [] { return qortest::MakeFlatRing(4); }, 16, 24, 8, 0, {-5, -5, 0}, {5, 5, 0}},
  };
  for (const FixtureCase& c : cases) {
    MeshPtr mesh = c._Make();
    ASSERT_TRUE(mesh) << c._Name;
    EXPECT_EQ(c._V, mesh->GetNbVertices()) << c._Name;
    EXPECT_EQ(c._E, mesh->GetNbEdges()) << c._Name;
    EXPECT_EQ(c._F, mesh->GetNbFaces()) << c._Name;
    EXPECT_EQ("", qortest::CheckMesh(mesh.get(), &c._Euler)) << c._Name;
    // Start values far outside any of these shapes, so the first vertex replaces all six.
    Point low = {1e300, 1e300, 1e300}, high = {-1e300, -1e300, -1e300};
    for (const QorNepVertex* vertex : qortest::Vertices(mesh.get())) {
      const Point p = Coordinates(vertex);
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], p[k]);
        high[k] = std::max(high[k], p[k]);
      }
    }
    ExpectNear(c._Low, low, std::string(c._Name) + " low corner", 1e-12);
    ExpectNear(c._High, high, std::string(c._Name) + " high corner", 1e-12);
  }
  // The fixture of any frame: a cube sitting on the plane z = 0.
  MeshPtr shifted = qortest::MakePrimitiveInFrame(Primitive::SmoothBox, 4, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1);
  ASSERT_TRUE(shifted);
  // Vertex 1 has local z = -1 and the origin lifts it by 1; the sum is exactly 0, so no tolerance
  // is needed.
  EXPECT_EQ(0.0, Coordinates(qortest::Vertices(shifted.get())[0])[2]);
}

}  // namespace
