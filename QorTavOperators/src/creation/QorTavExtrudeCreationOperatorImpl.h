#ifndef QORTAVEXTRUDECREATIONOPERATORIMPL_H
#define QORTAVEXTRUDECREATIONOPERATORIMPL_H

#include "QorListValQorMathPoint.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorRawColl.h"
#include "QorTavExtrudeCreationOperator.h"

class QorNepMesh;

// The sweep. Its run lives in QorTavSweepOperator.cpp, the choice of the
// face orientation in QorTavSweepOrientation.cpp.
class QorTavExtrudeCreationOperatorImpl : public QorTavExtrudeCreationOperator {
public:
  // The factory road hands no mesh (iNoMesh is null): the operator makes its
  // own, owned through the base class's reference, and points the
  // mesh-editing object at it.
  QorTavExtrudeCreationOperatorImpl(QorNepMesh* iNoMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  QorTavExtrudeCreationOperatorImpl(const QorTavExtrudeCreationOperatorImpl& iOther) = default;
  ~QorTavExtrudeCreationOperatorImpl() override;

  void SetProfile(const QorListValQorMathPoint& iPoints, const QorRawCollint& iPointSharpness,
                  unsigned char iClosed) override;
  void SetDirection(const QorMathVector& iDirection) override;
  void SetLimits(double iStart, double iEnd, double iMinLength) override;
  void SetNbSteps(int iNbSteps) override;
  int GetNbSteps() const override;
  void SetProfileEdgesSharpness(const QorRawCollint& iSegmentSharpness) override;
  void SetAutoWeight(bool iAutoWeight) override;
  void SetFrame(const double* iOrigin, const QorMathDirection& iFirstAxis,
                const QorMathDirection& iSecondAxis) override;
  void SetScale(double iScale) override;
  void SetScales(double iStartScale, double iEndScale) override;
  double GetScale() const override;
  void GetScales(double& oStartScale, double& oEndScale) const override;
  void ReverseFirstAxis(bool iReverse) override;
  void ReverseSecondAxis(bool iReverse) override;
  void SetOrientationMode(unsigned int iMode) override;
  void SetTwistAngles(double iStartAngle, double iEndAngle) override;
  void SetTwistAngle(double iAngle) override;

protected:
  QorNepDiag RunOperator() override;

private:
  // Where one section stands: its offset along D, its twist and its scale.
  struct SectionShape {
    SectionShape(double iOffset, double iTwist, double iScale);
    double _Offset;
    double _Scale;
    bool _Twisted;
    double _Cos;
    double _Sin;
  };

  QorNepDiag Sweep();
  // The frame of the sections, from the profile and D, when not set yet.
  void SetFrame();
  // Section iSection of the run (0 to _NbSteps) over the length iLength.
  SectionShape ShapeOfSection(int iSection, double iLength) const;
  // Profile point iPoint placed in a section (the frame is set).
  QorMathPoint SectionPoint(const SectionShape& iShape, int iPoint) const;
  // True when some profile point moves less from one section to the next
  // than the check after a run accepts for an edge.
  bool StepsTooShort(double iLength) const;
  // Places one copy of the profile and its section edges.
  QorNepDiag BuildSection(const SectionShape& iShape);
  // Sets _ReverseFaces from the turning of the profile about D.
  void ChooseOrientation();
  int NbSegments() const;

  QorListValQorMathPoint _Profile;
  QorRawCollint _PointSharpness;
  int _AutoWeight;
  unsigned char _Closed;
  // Profile, orientation mode or axis sign changed since the last run.
  unsigned char _ProfileChanged;
  unsigned char _DirectionChanged;
  // The frame (origin and axes) is valid; never cleared.
  unsigned char _FrameSet;
  unsigned char _ReverseFaces;
  QorRawCollint _SegmentSharpness;
  QorMathVector _Direction;
  double _Length;
  int _NbSteps;
  int _NbPoints;
  double _Start;
  double _End;
  double _MinLength;
  double _Scales[2];
  double _TwistAngles[2];  // radians
  int _AxisSigns[2];
  QorMathPoint _Origin;
  QorMathVector _FirstAxis;
  QorMathVector _SecondAxis;
};

#endif
