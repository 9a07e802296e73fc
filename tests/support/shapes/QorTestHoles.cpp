/*
 * Builds meshes with openings and turns the border of an opening into the ordered sides that a
 * fill takes. Rings, grids and spheres are computed as point and index lists and handed to
 * BuildMesh, flat ones bent by a point map on the way. CutHole removes faces and walks the border
 * they leave; SplitLoop cuts that walk into a Contour, from which VertexLists and EdgeLists make
 * one list per side. Blocks of faces are found by their position in the face list, so pick them
 * while the mesh is still as it was built.
 */
#include "QorTestHoles.h"

#include <cmath>
#include <unordered_set>

namespace qortest {

int Contour::NbEdges() const {
  // A side of n vertices has n - 1 edges: sides of 3, 4, 3 and 4 vertices give 2 + 3 + 2 + 3 = 10.
  int total = 0;
  for (const std::vector<QorNepVertex*>& side : _Sides) total += static_cast<int>(side.size()) - 1;
  return total;
}

std::vector<QorNepVertex*> Contour::Loop() const {
  std::vector<QorNepVertex*> loop;
  // The last vertex of a side is left out because the next side begins with it. No side may be
  // empty, since end() - 1 needs at least one vertex.
  for (const std::vector<QorNepVertex*>& side : _Sides) loop.insert(loop.end(), side.begin(), side.end() - 1);
  return loop;
}

PointMap OntoCylinder(double iRadius) {
  return [iRadius](const Point& p) {
    // The arc length x gives the angle x / r. With r = 2 and x = pi the angle is pi / 2 and the
    // point lands at (2, y, 2); x = 0 stays in z = 0.
    const double a = p[0] / iRadius;
    return Point{iRadius * std::sin(a), p[1], iRadius - iRadius * std::cos(a)};
  };
}

PointMap OntoSphere(double iRadius) {
  return [iRadius](const Point& p) {
    const double d = std::hypot(p[0], p[1]);
    // The origin stays in place; the scale below would divide zero by zero there.
    if (d == 0.0) return Point{0.0, 0.0, 0.0};
    const double a = d / iRadius;
    // Brings the distance from the z axis from d to r sin(a): with r = 1 and d = pi / 2 the point
    // ends at distance 1 and height 1.
    const double s = iRadius * std::sin(a) / d;
    return Point{p[0] * s, p[1] * s, iRadius - iRadius * std::cos(a)};
  };
}

std::vector<QorNepVertex*> BorderLoopThrough(const QorNepMesh*, QorNepVertex* iVertex) {
  std::vector<QorNepVertex*> loop;
  if (!iVertex) return loop;
  // From a vertex, the border edge whose face runs it into the vertex leads
  // back to where that face came from.
  auto step = [](QorNepVertex* iFrom) -> QorNepVertex* {
    QorNepVertex* next = nullptr;
    // Counts the ways on. Where two borders touch at a vertex there is more than one, and the walk
    // gives up rather than choose.
    int found = 0;
    const QorListPtrQorNepEdge* edges = iFrom->GetEdges();
    for (int e = 1; edges && e <= edges->Size(); ++e) {
      const QorNepEdge* edge = (*edges)[e];
      const QorNepFace* face = edge->GetFirstFace();
      // Keeps edges with exactly one face; a wire edge, which has none, is passed over as well.
      if (!face || edge->GetSecondFace()) continue;
      if (edge->GetEndVertex(face) != iFrom) continue;
      next = edge->GetStartVertex(face);
      ++found;
    }
    return found == 1 ? next : nullptr;
  };
  std::unordered_set<const QorNepVertex*> seen;
  QorNepVertex* current = iVertex;
  // The insertion fails at the first vertex met twice, so the walk ends even if it runs into a
  // cycle that does not contain iVertex.
  while (current && seen.insert(current).second) {
    loop.push_back(current);
    current = step(current);
  }
  // A closed loop stops back at iVertex. Ending on null or on another vertex already seen means no
  // simple loop, and the partial walk is dropped.
  if (current != iVertex) loop.clear();
  return loop;
}

std::vector<QorNepVertex*> CutHole(QorNepMesh* iMesh, const std::vector<QorNepFace*>& iFaces) {
  std::vector<QorNepEdge*> edges;
  for (QorNepFace* face : iFaces)
    for (int k = 1; k <= face->GetNbEdges(); ++k) edges.push_back(face->GetEdge(k));
  for (QorNepFace* face : iFaces) {
    QorNepFace* doomed = face;
    iMesh->RemoveFace(doomed);
  }
  QorNepVertex* start = nullptr;
  // An edge on the hole's rim has kept one face. The search runs before Update, which may take
  // away edges that this list still points to. If no such edge is found, start stays null and the
  // answer is an empty loop.
  for (const QorNepEdge* edge : edges)
    if (edge->GetMesh() && edge->GetFirstFace() && !edge->GetSecondFace()) {
      start = edge->GetStartVertex();
      break;
    }
  // The cells inside the hole go with the faces.
  iMesh->Update();
  return BorderLoopThrough(iMesh, start);
}

Contour SplitLoop(const std::vector<QorNepVertex*>& iLoop, const std::vector<int>& iCounts, int iStart,
                  bool iReverse) {
  Contour contour;
  const int t = static_cast<int>(iLoop.size());
  if (t == 0) return contour;
  auto at = [&](int k) {
    const int index = iReverse ? iStart - k : iStart + k;
    // The remainder is taken twice because % keeps the sign: with t = 8, index -2 gives -2, then
    // 6, then 6.
    return iLoop[static_cast<std::size_t>(((index % t) + t) % t)];
  };
  int k = 0;
  for (int count : iCounts) {
    std::vector<QorNepVertex*> side;
    // The end is inclusive while k advances by count alone, so neighbouring sides share a corner.
    // Counts {2, 3, 2, 3} on a loop of 10 give positions 0..2, 2..5, 5..7 and 7..10, where 10
    // wraps to 0.
    for (int j = 0; j <= count; ++j) side.push_back(at(k + j));
    contour._Sides.push_back(side);
    k += count;
  }
  return contour;
}

std::vector<QorListPtrQorNepVertex> VertexLists(const Contour& iContour) {
  std::vector<QorListPtrQorNepVertex> lists(iContour._Sides.size());
  for (std::size_t i = 0; i < iContour._Sides.size(); ++i)
    for (QorNepVertex* vertex : iContour._Sides[i]) lists[i].Append(vertex);
  return lists;
}

std::vector<QorListPtrQorNepEdge> EdgeLists(const QorNepMesh* iMesh, const Contour& iContour) {
  std::vector<QorListPtrQorNepEdge> lists(iContour._Sides.size());
  for (std::size_t i = 0; i < iContour._Sides.size(); ++i) {
    const std::vector<QorNepVertex*>& side = iContour._Sides[i];
    // Written as k + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // side.
    for (std::size_t k = 0; k + 1 < side.size(); ++k) lists[i].Append(iMesh->GetEdge(side[k], side[k + 1]));
  }
  return lists;
}

MeshPtr MakeRing(int iCount, double iInner, double iOuter, const PointMap& iMap) {
  const double pi = std::acos(-1.0);
  std::vector<Point> points;
  for (double radius : {iInner, iOuter})
    for (int k = 0; k < iCount; ++k) {
      const double a = 2 * pi * k / iCount;
      const Point p{radius * std::cos(a), radius * std::sin(a), 0.0};
      points.push_back(iMap ? iMap(p) : p);
    }
  std::vector<std::vector<int>> faces;
  for (int k = 0; k < iCount; ++k) {
    const int k1 = (k + 1) % iCount;
    // Vertex k is on the inner circle and iCount + k on the outer one at the same angle. For
    // iCount = 8 the last quad is {7, 15, 8, 0}, which closes the ring.
    faces.push_back({k, iCount + k, iCount + k1, k1});
  }
  return BuildMesh(points, faces);
}

MeshPtr MakeMappedGrid(int iCols, int iRows, const PointMap& iMap) {
  std::vector<Point> points;
  for (int j = 0; j <= iRows; ++j)
    for (int i = 0; i <= iCols; ++i) {
      const Point p{double(i), double(j), 0.0};
      points.push_back(iMap ? iMap(p) : p);
    }
  std::vector<std::vector<int>> faces;
  const int w = iCols + 1;
  // Rows hold w vertices each: with 3 columns, w = 4 and cell (1, 1) becomes {5, 6, 10, 9}.
  for (int j = 0; j < iRows; ++j)
    for (int i = 0; i < iCols; ++i) faces.push_back({j * w + i, j * w + i + 1, (j + 1) * w + i + 1, (j + 1) * w + i});
  return BuildMesh(points, faces);
}

std::vector<QorNepFace*> GridBlock(const QorNepMesh* iMesh, int iCols, int iX0, int iY0, int iWidth, int iHeight) {
  const std::vector<QorNepFace*> all = Faces(iMesh);
  std::vector<QorNepFace*> block;
  // Cell (i, j) is face j * iCols + i, so the block must lie inside the grid. With 6 columns, a 2
  // x 1 block at (2, 1) gives faces 8 and 9.
  for (int j = iY0; j < iY0 + iHeight; ++j)
    for (int i = iX0; i < iX0 + iWidth; ++i) block.push_back(all[static_cast<std::size_t>(j * iCols + i)]);
  return block;
}

MeshPtr MakeCubeSphere(int n, double iRadius) {
  // Surface points of the integer cube [0, n]^3, shared between sides.
  const int w = n + 1;
  // -1 marks a lattice point without a vertex. Inner points are not asked for and get none: n = 2
  // has 27 slots but 26 vertices.
  std::vector<int> index(static_cast<std::size_t>(w * w * w), -1);
  std::vector<Point> points;
  auto vertex = [&](int x, int y, int z) {
    int& slot = index[static_cast<std::size_t>((x * w + y) * w + z)];
    if (slot < 0) {
      // Takes 0..n to -1..1. A surface point has at least one coordinate at -1 or 1, so the length
      // below is at least 1.
      const Point c{2.0 * x / n - 1.0, 2.0 * y / n - 1.0, 2.0 * z / n - 1.0};
      const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
      slot = static_cast<int>(points.size());
      points.push_back({iRadius * c[0] / length, iRadius * c[1] / length, iRadius * c[2] / length});
    }
    return slot;
  };
  // Each side as (axis, level, u axis, v axis) with u x v pointing out, so
  // that (u, v) -> (u+1, v) -> (u+1, v+1) -> (u, v+1) turns counter-clockwise
  // seen from outside. The side z = n comes first.
  struct Side {
    int _Axis, _Level, _U, _V;
  };
  // The low sides swap u and v to turn their loops round: at z = 0, u is y and v is x, and y x x
  // points along -z.
  const Side sides[6] = {{2, n, 0, 1}, {2, 0, 1, 0}, {0, n, 1, 2}, {0, 0, 2, 1}, {1, n, 2, 0}, {1, 0, 0, 2}};
  std::vector<std::vector<int>> faces;
  for (const Side& side : sides)
    for (int v = 0; v < n; ++v)
      for (int u = 0; u < n; ++u) {
        std::vector<int> loop;
        const int corners[4][2] = {{u, v}, {u + 1, v}, {u + 1, v + 1}, {u, v + 1}};
        for (const auto& corner : corners) {
          int c[3];
          c[side._Axis] = side._Level;
          c[side._U] = corner[0];
          c[side._V] = corner[1];
          loop.push_back(vertex(c[0], c[1], c[2]));
        }
        faces.push_back(loop);
      }
  return BuildMesh(points, faces);
}

std::vector<QorNepFace*> CubeSphereTopBlock(const QorNepMesh* iMesh, int n, int iX0, int iY0, int iWidth,
                                            int iHeight) {
  // The side z = n was built first, with u along x and v along y, so its faces are numbered like a
  // grid of n columns.
  return GridBlock(iMesh, n, iX0, iY0, iWidth, iHeight);
}

}  // namespace qortest
