#ifndef QORTESTSHAPES_H
#define QORTESTSHAPES_H

// Shapes built by the library's primitive operator, for suites that need a
// real control mesh made the way a host makes one. Each returns the result
// mesh with the caller's reference, or null when the operator failed.
//
// Cells are numbered as the primitive numbers them (list order), and every
// quad's right-hand normal points out of a closed shape and along +z for a
// flat one; NormalFace therefore points into a closed shape and along -z.

#include "QorTestMeshes.h"

namespace qortest {

// Primitive types of the operator.
enum class Primitive : unsigned int {
  SmoothBox = 0,
  Cylinder = 1,
  SharpBox = 2,
  Torus = 3,
  SharpTetrahedron = 4,
  SquarePatch = 5,
  Disc = 6,
  TrianglePatch = 7,
  FlatRing = 8
};

// Any primitive in the canonical frame around the origin.
MeshPtr MakePrimitive(Primitive iType, int iNbSegments = 4, double iSize = 1.0);
// Any primitive in the frame (O, X, Y, Z) with size s: a vertex of local
// coordinates (a, b, c) lies at O + s (a X + b Y + c Z).
MeshPtr MakePrimitiveInFrame(Primitive iType, int iNbSegments, const Point& iOrigin, const Point& iX,
                             const Point& iY, const Point& iZ, double iSize);

// The smooth cube [-s, s]^3: 8 vertices, 12 edges, 6 quads, nothing sharp.
MeshPtr MakePrimitiveCube(double iSize = 1.0);
// The smooth box [-a, a] x [-b, b] x [-c, c] (half-sides a, b, c).
MeshPtr MakeBox(double iA, double iB, double iC);
// The cube [-s, s]^3 with all 12 edges at sharpness 100 and all 8 vertices
// at weight 1.
MeshPtr MakeSharpCube(double iSize = 1.0);
// The 26-vertex cage: the cube with every edge split and every face split
// into four quads, corners at distance s, the other vertices at 2s/sqrt(3).
MeshPtr MakeCubeCage(double iSize = 1.0);
// A cylinder of radius r from z = -h to z = +h with iSegments sides (even,
// at least 4), sharp rims (sharpness 100), flat ends: one quad each for 4
// sides, a fan of iSegments/2 quads around a centre vertex above.
MeshPtr MakeCylinder(int iSegments, double iRadius = 1.0, double iHalfHeight = 1.0);
// A closed torus around z: max(8, n) rings of n quads, major radius R, tube
// radius R/4.
MeshPtr MakePrimitiveTorus(int iSegments, double iMajorRadius = 1.0);
// The regular tetrahedron with corners at distance 3 sqrt(2) s / 4 from the
// origin, each triangle split into three quads; sharp halves of its six
// edges, corners at weight 1.
MeshPtr MakeSharpTetrahedron(double iSize = 1.0);
// One quad, corners (+-s, +-s, 0).
MeshPtr MakeSquarePatch(double iSize = 1.0);
// A disc of radius r in z = 0 with an inner ring at r/2: 4 segments give two
// nested squares (5 quads), more give n outer quads and n/2 centre quads.
MeshPtr MakeDisc(int iSegments, double iRadius = 1.0);
// An equilateral triangle of circumradius s in z = 0 split into three quads
// around its centre.
MeshPtr MakeTrianglePatch(double iSize = 1.0);
// A flat annulus of 8 quads between radii 3s/4 and 5s/4 in z = 0.
MeshPtr MakeFlatRing(double iSize = 1.0);

}  // namespace qortest

#endif
