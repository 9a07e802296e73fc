/*
 * Makes test meshes by running the primitive creation operator, each named shape being reduced to
 * a type, a segment count, a frame and a size. Every maker ends in Build, which creates the
 * operator for one run and passes on its result. Shapes with a single measure give it as the size;
 * boxes and cylinders put their proportions into the lengths of the frame's axes and keep the size
 * at 1.
 */
#include "QorTestShapes.h"

#include "QorMathAxis.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavPrimitiveCreationOperator.h"

namespace qortest {

namespace {

// Runs the operator on a mesh-editing object of its own; the operator and
// the object are gone when the mesh comes back.
MeshPtr Build(Primitive iType, int iNbSegments, const QorMathAxis& iAxis, double iSize) {
  QorTavMeshTopoModifOperator* topoModif = QorTavCreateMeshTopoModifOperator(nullptr);
  if (!topoModif) return MeshPtr();
  QorTavPrimitiveCreationOperator* primitive = QorTavCreatePrimitiveCreationOperator(topoModif);
  MeshPtr mesh;
  if (primitive) {
    primitive->SetPrimitiveType(static_cast<unsigned int>(iType));
    primitive->SetNbSegments(iNbSegments);
    primitive->SetAxisAndSize(iAxis, iSize);
    // The result is fetched while the operator still exists, and only after a successful run;
    // otherwise mesh stays null and the caller gets that.
    if (primitive->Run() == QorNepDiag::Success) mesh.reset(primitive->GetResultMesh());
    // The operator was created on topoModif, so it goes before that object is released.
    delete primitive;
  }
  topoModif->Release();
  return mesh;
}

QorMathDirection Direction(const Point& iPoint) { return QorMathDirection(iPoint[0], iPoint[1], iPoint[2]); }

QorMathAxis Canonical() { return QorMathAxis(); }

// The canonical axes stretched along each of them.
QorMathAxis Stretched(double iX, double iY, double iZ) {
  // The axis lengths carry the scale: with (2, 3, 4) the local corner (1, 1, 1) lands at (2, 3,
  // 4).
  return QorMathAxis(QorMathPoint(0, 0, 0), QorMathDirection(iX, 0, 0), QorMathDirection(0, iY, 0),
                     QorMathDirection(0, 0, iZ));
}

}  // namespace

MeshPtr MakePrimitive(Primitive iType, int iNbSegments, double iSize) {
  return Build(iType, iNbSegments, Canonical(), iSize);
}

MeshPtr MakePrimitiveInFrame(Primitive iType, int iNbSegments, const Point& iOrigin, const Point& iX,
                             const Point& iY, const Point& iZ, double iSize) {
  const QorMathAxis axis(QorMathPoint(iOrigin[0], iOrigin[1], iOrigin[2]), Direction(iX), Direction(iY),
                         Direction(iZ));
  return Build(iType, iNbSegments, axis, iSize);
}

MeshPtr MakePrimitiveCube(double iSize) { return MakePrimitive(Primitive::SmoothBox, 4, iSize); }

MeshPtr MakeBox(double iA, double iB, double iC) { return Build(Primitive::SmoothBox, 4, Stretched(iA, iB, iC), 1.0); }

MeshPtr MakeSharpCube(double iSize) { return MakePrimitive(Primitive::SharpBox, 4, iSize); }

// Same type as the plain cube; the segment count makes the difference, 4 giving 8 vertices and 6
// giving 26.
MeshPtr MakeCubeCage(double iSize) { return MakePrimitive(Primitive::SmoothBox, 6, iSize); }

MeshPtr MakeCylinder(int iSegments, double iRadius, double iHalfHeight) {
  // The radius stretches X and Y alike, which keeps the section round: r = 2 and h = 5 take local
  // (1, 0, 1) to (2, 0, 5).
  return Build(Primitive::Cylinder, iSegments, Stretched(iRadius, iRadius, iHalfHeight), 1.0);
}

MeshPtr MakePrimitiveTorus(int iSegments, double iMajorRadius) {
  return MakePrimitive(Primitive::Torus, iSegments, iMajorRadius);
}

MeshPtr MakeSharpTetrahedron(double iSize) { return MakePrimitive(Primitive::SharpTetrahedron, 4, iSize); }

MeshPtr MakeSquarePatch(double iSize) { return MakePrimitive(Primitive::SquarePatch, 4, iSize); }

MeshPtr MakeDisc(int iSegments, double iRadius) { return MakePrimitive(Primitive::Disc, iSegments, iRadius); }

MeshPtr MakeTrianglePatch(double iSize) { return MakePrimitive(Primitive::TrianglePatch, 4, iSize); }

MeshPtr MakeFlatRing(double iSize) { return MakePrimitive(Primitive::FlatRing, 4, iSize); }

}  // namespace qortest
