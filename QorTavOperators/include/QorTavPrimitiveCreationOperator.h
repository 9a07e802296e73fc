#ifndef QORTAVPRIMITIVECREATIONOPERATOR_H
#define QORTAVPRIMITIVECREATIONOPERATOR_H

#include "QorMathAxis.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorTavMeshTopoModifOperator;

// Builds one of nine ready-made control meshes in a new mesh of its own:
//   0 smooth box (8 vertices for 4 segments, a 26-vertex cage above),
//   1 cylinder with flat ends, 2 sharp box, 3 torus, 4 sharp tetrahedron,
//   5 square patch, 6 disc, 7 triangle patch, 8 flat ring.
// Each is described in a local frame: a vertex of local coordinates (a, b, c)
// lies at O + s (a X + b Y + c Z) for the origin O, the axes X, Y, Z and the
// size s (default: the origin, I, J, K and 1). Types 1, 3 and 6 depend on the
// number of segments; type 0 only tells 4 segments from more.
//
// Cells are created in the order of the primitive's numbering (vertices,
// then edges, then quads), so positions in the mesh's lists are the
// numbers of that numbering. Every quad turns so that its right-hand normal
// points out of a closed primitive and along +Z for a flat one, whatever the
// handedness of the frame (type 7 below version level
// QorWekVersionLevel_OZU_IR078509 keeps its older, opposite turn). Sharp
// edges get sharpness 100 and smoothing 0, weighted vertices weight 1.0.
//
// The setters return nothing: a refused setting changes nothing, stores its
// diagnostic, and Run then returns that diagnostic without building.
// Run (after the base protocol's 71, 72 and 75): 51 when the operator has no
// mesh or the mesh-editing object no longer works on it; 49 when the mesh
// already holds cells; 12 when the segment count gives more cells than a
// mesh can number; 50 when the tables cannot be allocated; a creation
// refused by the mesh-editing object passes its diagnostic on, one reported
// as a success without a cell gives 54 (vertex), 53 (edge) or 52 (face); 65
// for a number outside the cells made; 62 when a builder made fewer cells
// than its table holds. Nothing built before a failure is removed. The caller
// takes the result with GetResultMesh (one reference of its own).
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavPrimitiveCreationOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavPrimitiveCreationOperator(const QorTavPrimitiveCreationOperator& iOther) = default;
  QorTavPrimitiveCreationOperator& operator=(const QorTavPrimitiveCreationOperator& iOther) = default;
  ~QorTavPrimitiveCreationOperator() override = default;

  // Type 0 .. 8; any larger value selects 0.
  virtual void SetPrimitiveType(unsigned int iType) = 0;
  // Values up to 4 give 4; an odd value is raised to the next even one (the
  // largest int, which has none, is lowered to the even value below it).
  virtual void SetNbSegments(int iNbSegments) = 0;
  // O, X, Y, Z from the axis (its directions as given, not normalised) and
  // s = iSize; the placement mode and direction are left alone.
  // 12 when the size is not a positive finite number, the origin is not
  // finite, or the three directions are not independent (a zero direction
  // included).
  virtual void SetAxisAndSize(const QorMathAxis& iAxis, double iSize) = 0;
  // O = iOrigin, s = iSize and a frame from the mode: 0 the canonical axes
  // (iDirection unused, may be null); -1 the canonical axes turned so that Z
  // is the canonical axis of the direction's largest component; 1 Z along
  // the direction, X and Y completed from the canonical axis that follows
  // that component. Any other mode is taken as 0.
  // 1 for a null origin, or a null direction in modes -1 and 1; 12 when the
  // size is not a positive finite number, the origin is not finite, or the
  // direction used is not finite or not longer than the default tolerance's
  // resolution.
  virtual void SetPlacement(const double* iOrigin, int iMode, const double* iDirection, double iSize) = 0;

protected:
  explicit QorTavPrimitiveCreationOperator(QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(nullptr, iTopoModifOperator) {}
};

// A primitive operator building into a new empty mesh, which it hands to the
// mesh-editing object (QorTavMeshTopoModifOperator::SetMesh). A null
// mesh-editing object is replaced by a new one that the operator alone
// holds. Null when an allocation fails.
QORTAVOPERATORS_API QorTavPrimitiveCreationOperator* QorTavCreatePrimitiveCreationOperator(
    QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
