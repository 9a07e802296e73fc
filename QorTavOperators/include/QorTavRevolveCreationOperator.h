#ifndef QORTAVREVOLVECREATIONOPERATOR_H
#define QORTAVREVOLVECREATIONOPERATOR_H

#include "QorListValQorMathPoint.h"
#include "QorRawColl.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorTavMeshTopoModifOperator;

// Builds a new mesh by turning a polyline profile P1..Pn about an axis: the
// profile itself (turned by the start angle) is section 0, sections 1..N are
// copies turned by equal steps, consecutive sections are joined by
// circumferential edges and each strip is closed with quads. An angle within
// one angle step of a whole turn, or smaller than one step, makes a whole
// turn: N + 1 = (number of sections) sections, and section N is joined back
// to section 0. Otherwise N = (number of sections), and the two end sections
// stay open. An open profile with an even number of sections may get caps:
// a fan of quads around a new vertex on the axis at either end of the
// profile.
//
// The operator works on a mesh of its own, made empty at construction and
// handed to the mesh-editing object; after a successful Run the caller takes
// it with GetResultMesh (one reference, the caller's).
//
// Numbering (the kernel lists cells in creation order). With m = n - 1
// segments for an open profile and m = n for a closed one, and s = 0..N:
//  - vertex V(s, i): entry s n + i; the cap centres follow, cap 1's first;
//  - section edge S(s, j) from V(s, j) to V(s, j+): entry s m + j;
//  - circumferential edge C(s, i) from V(s - 1, i) to V(s, i), s = 1..N,
//    then in a whole turn C(N + 1, i) from V(N, i) to V(0, i):
//    entry (N + 1) m + (s - 1) n + i; the cap spokes follow, cap 1's first,
//    spoke K(r) joining the centre to V(r, end) for r = 0, 2, 4 ...;
//  - side face of strip s and segment j: entry (s - 1) m + j, the loop
//    C(s, j+), S(s, j), C(s, j), S(s - 1, j) (corners V(s - 1, j+),
//    V(s, j+), V(s, j), V(s - 1, j)), or reversed S(s - 1, j), C(s, j),
//    S(s, j), C(s, j+); in a whole turn S(N + 1, j) stands for S(0, j); the
//    cap faces follow, cap 1's first: K(b - 1), C(b, e), C(b + 1, e),
//    K(b + 1) for b = 1, 3, ... (and K(N - 1), C(N, e), C(N + 1, e), K(0)
//    closing a whole turn), or, in a whole turn of 4 sections, the single
//    quad C(1, e) .. C(4, e); each cap's quads are given in the other order
//    when that is what agrees with the side faces along the rim.
// The default loop's right-hand normal is (P(j+1) - Pj) x (direction of
// turning): it points away from the axis where the profile runs against the
// axis direction. From the version level QorWekVersionLevel_OZU_REVOLVE_ORIENT
// on, the order is chosen from the way the profile runs at its point
// farthest from the axis, so that the side faces turn counter-clockwise seen
// from outside the solid of revolution whichever way the profile runs; below
// it the default loop is always used.
//
// Signed sharpness: the edge receives |value| (16 bits) as its sharpness and
// value >= 0 as its smoothing flag. Circumferential edges take the per-point
// entry of their profile point, section edges the per-segment entry of their
// segment, spokes their cap's value.
//
// The setters return nothing: a refusal is stored as the operator's
// diagnostic, which Run then returns.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavRevolveCreationOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavRevolveCreationOperator(const QorTavRevolveCreationOperator& iOther) = default;
  QorTavRevolveCreationOperator& operator=(const QorTavRevolveCreationOperator& iOther) = default;
  ~QorTavRevolveCreationOperator() override = default;

  // The profile, one signed sharpness per point (for the circumferential
  // edges) and whether segment Pn-P1 exists. Checked by Run: a per-point
  // list shorter than the profile gives 49, a closed profile of fewer than
  // 3 points 16.
  virtual void SetProfile(const QorListValQorMathPoint& iPoints, const QorRawCollint& iPointSharpness,
                          unsigned char iClosed) = 0;
  // The axis through iOrigin along iDirection (3 doubles each; the
  // direction is used as given). Angle 0 lies towards the first profile
  // point from the version level QorWekVersionLevel_OZU_REVOLVE_ORIENT on
  // (set the profile first), towards the canonical axis least aligned with
  // the direction below it; the level at the time of the call decides. A
  // null argument: 1 stored, the axis unchanged. Without a call the axis is
  // the y axis through the origin, angle 0 towards x.
  virtual void SetAxis(const double* iOrigin, const double* iDirection) = 0;
  // The axis with angle 0 towards iReference (turned round when the first
  // profile point lies behind it; a reference along the axis falls back to
  // the canonical choice). A null argument: 1 stored, the axis unchanged.
  virtual void SetAxisWithReference(const double* iOrigin, const double* iDirection, const double* iReference) = 0;
  // A turn from 0 to iDegrees with a step of 5 degrees.
  virtual void SetAngle(double iDegrees) = 0;
  // Start and end angles in degrees, each brought into [0, 360] by whole
  // turns; a start above the end is taken one turn back. The step (degrees)
  // decides the whole turn; kept unless strictly between 0 and 360.
  virtual void SetAngles(double iStart, double iEnd, double iStep) = 0;
  // The number of angular steps (default 8); below 4 ignored.
  virtual void SetNbSections(int iNbSections) = 0;
  // 0 none, 1 lower end, 2 upper end, 3 both (ends told apart along the
  // axis, then along angle 0). Caps are made only for an open profile and
  // an even number of sections; other values make none.
  virtual void SetCaps(int iCaps) = 0;
  // One signed sharpness per profile segment (section edges; missing
  // entries count as 0) and one per cap for its spokes.
  virtual void SetProfileEdgesSharpness(const QorRawCollint& iSegmentSharpness, int iCap1Sharpness,
                                        int iCap2Sharpness) = 0;
  // Whether the run ends with the weight pass that gives the vertices at
  // three or more semi-sharp edges their weight (default true).
  virtual void SetAutoWeight(bool iAutoWeight) = 0;

protected:
  // Creation operators hold no mesh of the caller's.
  explicit QorTavRevolveCreationOperator(QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(nullptr, iTopoModifOperator) {}
};

// A revolve operator on a mesh of its own. A null mesh-editing object is
// replaced by a new one that the operator alone holds; a given one is
// pointed at the operator's mesh. Null when an allocation fails.
//
// Run: 0 with the mesh built; a setter's stored refusal (1); 49 when the
// per-point list is shorter than the profile; 16 for a closed profile of
// fewer than 3 points; 12 for an axis direction shorter than 0.1, a
// coordinate or angle that is not finite, or a mesh too large to number;
// 63 when caps are asked and the two ends of the profile lie at the same
// height and the same reference coordinate (or the profile has fewer than
// 2 points); 51 when the operator has no mesh; the failure of a creation
// through the mesh-editing object (53 when it reported success but made no
// edge); the weight pass's failure; then the mesh check of the run protocol,
// which refuses coincident vertices (29: the copies of a profile point on
// the axis) and a vertex of 18 edges or more (42: a cap centre with 18
// spokes or more). Bad parameters are refused before anything is built.
QORTAVOPERATORS_API QorTavRevolveCreationOperator* QorTavCreateRevolveCreationOperator(
    QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
