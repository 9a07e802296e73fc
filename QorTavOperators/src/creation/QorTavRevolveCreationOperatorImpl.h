#ifndef QORTAVREVOLVECREATIONOPERATORIMPL_H
#define QORTAVREVOLVECREATIONOPERATORIMPL_H

#include "QorListValQorMathPoint.h"
#include "QorMathAxis.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavRevolveCreationOperator.h"

class QorNepMesh;

// The revolve. Setters and the run live in QorTavRevolveOperator.cpp, the
// choice of the side faces' orientation in QorTavRevolveOrientation.cpp and
// the caps in QorTavRevolveCaps.cpp.
class QorTavRevolveCreationOperatorImpl : public QorTavRevolveCreationOperator {
public:
  // The factory road hands no mesh (iNoMesh is null): the operator makes its
  // own, owned through the base class's reference, and points the
  // mesh-editing object at it.
  QorTavRevolveCreationOperatorImpl(QorNepMesh* iNoMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  QorTavRevolveCreationOperatorImpl(const QorTavRevolveCreationOperatorImpl& iOther) = default;
  ~QorTavRevolveCreationOperatorImpl() override;

  void SetProfile(const QorListValQorMathPoint& iPoints, const QorRawCollint& iPointSharpness,
                  unsigned char iClosed) override;
  void SetAxis(const double* iOrigin, const double* iDirection) override;
  void SetAxisWithReference(const double* iOrigin, const double* iDirection, const double* iReference) override;
  void SetAngle(double iDegrees) override;
  void SetAngles(double iStart, double iEnd, double iStep) override;
  void SetNbSections(int iNbSections) override;
  void SetCaps(int iCaps) override;
  void SetProfileEdgesSharpness(const QorRawCollint& iSegmentSharpness, int iCap1Sharpness,
                                int iCap2Sharpness) override;
  void SetAutoWeight(bool iAutoWeight) override;

protected:
  QorNepDiag RunOperator() override;

private:
  // One end of the profile and the cap that may close it.
  struct CapEnd {
    int _Index;          // profile index of the end, 1 or n
    QorMathPoint _Foot;  // the end's projection on the axis
  };
  // What the stages of a run share once the parameters are accepted.
  struct Layout {
    int _NbPoints;              // n
    int _NbSegments;            // m
    int _NbCopies;              // N: sections 0..N
    bool _WholeTurn;            // section N joins back to section 0
    int _FirstCircumferential;  // edge list position before C(1, 1)
    int _NbCircumferential;
    int _FirstSpoke[2];  // edge list position of K(0) of cap 1 and cap 2; 0 when not made
  };

  QorNepDiag Revolve();
  // Sets _ReverseFaces from the way the profile runs at its point farthest
  // from the axis.
  void CheckOrientation();
  // The profile point turned about the axis by the angle of cosine iCos and
  // sine iSin.
  QorMathPoint Turn(const QorMathPoint& iPoint, double iCos, double iSin) const;
  // True when some profile point moves less from one section to the next,
  // turning by iStep, than the check after a run accepts for an edge.
  bool SectionsTooClose(double iStep) const;
  // An edge through the base class's CreateEdge with its signed sharpness;
  // 53 when the creation reports success without an edge.
  QorNepDiag CreateSharpEdge(QorNepVertex* iStart, QorNepVertex* iEnd, int iSignedSharpness);

  // Caps. The lower and upper ends of the profile as section 0 has them; 63
  // when they cannot be told apart.
  QorNepDiag FindCapEnds(CapEnd& oLower, CapEnd& oUpper) const;
  bool CapWanted(int iCap) const;
  // The centre vertices and their spokes, cap 1 first.
  QorNepDiag BuildCapSpokes(Layout& ioLayout, const CapEnd& iLower, const CapEnd& iUpper);
  // The fans of quads, cap 1 first.
  QorNepDiag BuildCapFaces(const Layout& iLayout, const CapEnd& iLower, const CapEnd& iUpper);
  QorNepDiag BuildCapFaces(const Layout& iLayout, const CapEnd& iEnd, int iFirstSpoke, QorListPtrQorNepEdge& ioLoop);

  QorListValQorMathPoint _Profile;
  QorRawCollint _PointSharpness;
  int _AutoWeight;
  unsigned char _Closed;
  unsigned char _ReverseFaces;
  QorRawCollint _SegmentSharpness;
  int _CapEdgesSharpness[2];
  // Origin O and, in this order, the reference direction R (angle 0), the
  // axis direction A and the third direction T.
  QorMathAxis _Axis;
  double _TotalAngle;  // radians, as the other angles
  int _NbSections;
  double _StartAngle;
  double _EndAngle;
  double _AngleStep;
  int _Caps;
};

#endif
