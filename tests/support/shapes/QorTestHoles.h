#ifndef QORTESTHOLES_H
#define QORTESTHOLES_H

// Meshes with a hole and the contour of that hole cut into sides, for the
// suites that fill holes.

#include "QorTestMeshes.h"

#include "QorNepList.h"

#include <functional>
#include <vector>

namespace qortest {

// A closed contour cut into sides: side i runs from its first vertex to its
// last, which is the first vertex of side i + 1 (cyclically).
struct Contour {
  std::vector<std::vector<QorNepVertex*>> _Sides;
  int NbEdges() const;
  // The vertices of the whole loop once, side after side.
  std::vector<QorNepVertex*> Loop() const;
};

// A point map of space, to bend flat fixtures onto curved surfaces.
using PointMap = std::function<Point(const Point&)>;
// (x, y, 0) onto the cylinder of radius r around the y axis: arc length x.
PointMap OntoCylinder(double iRadius);
// (x, y, 0) onto the sphere of radius r touching z = 0 at the origin, by
// the exponential map (distances from the origin are kept along great
// circles).
PointMap OntoSphere(double iRadius);

// Removes the faces and answers the loop of vertices around the hole they
// leave, walked against the faces that remain (the way a fill agreeing
// with them runs). The faces must be edge-connected and leave one simple
// loop; otherwise the loop is empty.
std::vector<QorNepVertex*> CutHole(QorNepMesh* iMesh, const std::vector<QorNepFace*>& iFaces);

// The border loop of the mesh that goes through iVertex, walked against
// the faces along it. Empty when iVertex is not on one simple border loop.
std::vector<QorNepVertex*> BorderLoopThrough(const QorNepMesh* iMesh, QorNepVertex* iVertex);

// Cuts a loop into sides of the given numbers of edges (their sum must be
// the loop's length), side 0 starting at iLoop[iStart]. With iReverse the
// loop is walked the other way.
Contour SplitLoop(const std::vector<QorNepVertex*>& iLoop, const std::vector<int>& iCounts, int iStart = 0,
                  bool iReverse = false);

// The sides as the fill-hole operator takes them.
std::vector<QorListPtrQorNepVertex> VertexLists(const Contour& iContour);
// Side i's edges from its first vertex to its last; null entries where two
// consecutive vertices have no edge.
std::vector<QorListPtrQorNepEdge> EdgeLists(const QorNepMesh* iMesh, const Contour& iContour);

// A flat ring of iCount quads in z = 0 between a circle of radius iInner
// (the hole's border: iCount vertices, vertex k at angle 2 pi k / iCount)
// and one of radius iOuter, mapped through iMap when given. The inner
// vertices are the first iCount vertices of the mesh.
MeshPtr MakeRing(int iCount, double iInner, double iOuter, const PointMap& iMap = nullptr);

// The grid of MakeGrid(iCols, iRows) mapped through iMap.
MeshPtr MakeMappedGrid(int iCols, int iRows, const PointMap& iMap);

// The faces of a grid made by MakeGrid or MakeMappedGrid (iCols columns)
// covering the cells [iX0, iX0 + iWidth) x [iY0, iY0 + iHeight).
std::vector<QorNepFace*> GridBlock(const QorNepMesh* iMesh, int iCols, int iX0, int iY0, int iWidth, int iHeight);

// A closed sphere of radius r: the cube [-1, 1]^3 with each side cut into
// n x n quads, every vertex pushed out onto the sphere. 6 n^2 quads.
MeshPtr MakeCubeSphere(int n, double iRadius);
// The faces of the cube sphere's side z = +1 covering the cells
// [iX0, iX0 + iWidth) x [iY0, iY0 + iHeight) of its n x n grid.
std::vector<QorNepFace*> CubeSphereTopBlock(const QorNepMesh* iMesh, int n, int iX0, int iY0, int iWidth,
                                            int iHeight);

}  // namespace qortest

#endif
