#ifndef QORTAVEXTRUDECREATIONOPERATOR_H
#define QORTAVEXTRUDECREATIONOPERATOR_H

#include "QorListValQorMathPoint.h"
#include "QorMathDirection.h"
#include "QorMathVector.h"
#include "QorRawColl.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorTavMeshTopoModifOperator;

// Builds a new mesh by sweeping a polyline profile P1..Pn along a direction
// D: N + 1 copies of the profile (sections) at evenly spaced offsets between
// two limits, each scaled and twisted by values interpolated between the two
// ends, consecutive sections joined by longitudinal edges and each strip
// closed with quads.
//
// The operator works on a mesh of its own, made empty at construction and
// handed to the mesh-editing object; after a successful Run the caller takes
// it with GetResultMesh (one reference, the caller's).
//
// Numbering (the kernel lists cells in creation order). With m = n - 1
// segments for an open profile and m = n for a closed one:
//  - vertex V(k, j), section k = 0..N, profile point j = 1..n: entry k n + j;
//  - section edge S(k, j) from V(k, j) to V(k, j + 1) (to V(k, 1) for the
//    closing segment): entry k m + j;
//  - longitudinal edge L(k, j) from V(k - 1, j) to V(k, j), k = 1..N:
//    entry (N + 1) m + (k - 1) n + j;
//  - face F(k, j), j = 1..m: entry (k - 1) m + j, the loop
//    L(k, j), S(k - 1, j), L(k, j+), S(k, j) (corners V(k, j), V(k - 1, j),
//    V(k - 1, j+), V(k, j+)), or, when the orientation is reversed,
//    S(k, j), L(k, j+), S(k - 1, j), L(k, j).
// The default loop's right-hand normal is (P(j+1) - Pj) x D. From the
// version level QorWekVersionLevel_OZU_REVOLVE_ORIENT on, the order is
// chosen so that a closed profile gives faces turning counter-clockwise seen
// from outside the tube (whichever way the profile turns about D and
// whatever axis signs are set); below it the default loop is always used.
//
// Signed sharpness: the edge receives |value| (16 bits) as its sharpness and
// value >= 0 as its smoothing flag. Longitudinal edges take the per-point
// entry of their profile point, section edges the per-segment entry of their
// segment. Border edges (one face) read as 999 whatever they store.
//
// The setters return nothing: a refusal is stored as the operator's
// diagnostic, which Run then returns.
//
// The virtual operations follow the twelve of the base in this order.
class QORTAVOPERATORS_API QorTavExtrudeCreationOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavExtrudeCreationOperator(const QorTavExtrudeCreationOperator& iOther) = default;
  QorTavExtrudeCreationOperator& operator=(const QorTavExtrudeCreationOperator& iOther) = default;
  ~QorTavExtrudeCreationOperator() override = default;

  // The profile, one signed sharpness per point (for the longitudinal
  // edges) and whether segment Pn-P1 exists. Fewer than 2 points, or fewer
  // than 3 with iClosed: 16 stored, the former profile kept.
  virtual void SetProfile(const QorListValQorMathPoint& iPoints, const QorRawCollint& iPointSharpness,
                          unsigned char iClosed) = 0;
  // The sweep direction D (default (1, 0, 0)), used as given: its length
  // scales the sweep. Run refuses a direction shorter than 0.1 with 12.
  virtual void SetDirection(const QorMathVector& iDirection) = 0;
  // The offsets of the first and last sections along D (default 0 and
  // 0.01). When iStart > iEnd the two are exchanged, and so are the two
  // scales and the two twist angles. The swept length is at least
  // iMinLength, itself at least 0.001.
  virtual void SetLimits(double iStart, double iEnd, double iMinLength) = 0;
  // N, the number of steps (N + 1 sections; default 1); below 1 ignored.
  virtual void SetNbSteps(int iNbSteps) = 0;
  virtual int GetNbSteps() const = 0;
  // One signed sharpness per profile segment (for the section edges);
  // missing entries count as 0.
  virtual void SetProfileEdgesSharpness(const QorRawCollint& iSegmentSharpness) = 0;
  // Whether the run ends with the weight pass that gives the vertices at
  // three or more semi-sharp edges their weight (default true).
  virtual void SetAutoWeight(bool iAutoWeight) = 0;
  // The frame in which the profile is placed: origin O and in-plane axes u
  // and w, stored normalised. Without a call it is derived from the profile
  // at the first run (O = P1, u along P2 - P1, w = D x u). An axis not
  // longer than the default tolerance's resolution: 12 stored, nothing
  // changed; a null origin: 1 stored, nothing changed.
  virtual void SetFrame(const double* iOrigin, const QorMathDirection& iFirstAxis,
                        const QorMathDirection& iSecondAxis) = 0;
  // Both scales (start and end); ignored unless positive.
  virtual void SetScale(double iScale) = 0;
  // The scales at the start and at the end; ignored unless both positive.
  virtual void SetScales(double iStartScale, double iEndScale) = 0;
  // The start scale.
  virtual double GetScale() const = 0;
  virtual void GetScales(double& oStartScale, double& oEndScale) const = 0;
  // With true, the profile's coordinate along the first (second) axis
  // changes sign; false does nothing.
  virtual void ReverseFirstAxis(bool iReverse) = 0;
  virtual void ReverseSecondAxis(bool iReverse) = 0;
  // Axis signs: 0 (+1, +1), 1 (-1, +1), 2 (-1, -1), 3 (+1, -1); 4 and
  // above ignored.
  virtual void SetOrientationMode(unsigned int iMode) = 0;
  // Twist at the start and at the end, in degrees, taken as given.
  virtual void SetTwistAngles(double iStartAngle, double iEndAngle) = 0;
  // One twist for both ends, in degrees, brought into [0, 360] by whole
  // turns (370 gives 10, -10 gives 350, 360 stays 360).
  virtual void SetTwistAngle(double iAngle) = 0;

protected:
  // Creation operators hold no mesh of the caller's.
  explicit QorTavExtrudeCreationOperator(QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(nullptr, iTopoModifOperator) {}
};

// A sweep operator on a mesh of its own. A null mesh-editing object is
// replaced by a new one that the operator alone holds; a given one is
// pointed at the operator's mesh. Null when an allocation fails.
//
// Run: 0 with the mesh built (or empty when no profile was set); a setter's
// stored refusal (16, 12, 1); 49 when the per-point list does not hold
// exactly one entry per profile point; 12 for a direction shorter than 0.1,
// a coordinate, limit, scale or twist that is not finite, or a mesh too
// large to number; 51 when the operator has no mesh; the failure of a
// creation through the mesh-editing object (53 when it reported success but
// made no edge); the weight pass's failure; then the mesh check of the run
// protocol. Bad parameters are refused before anything is built.
QORTAVOPERATORS_API QorTavExtrudeCreationOperator* QorTavCreateExtrudeCreationOperator(
    QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
