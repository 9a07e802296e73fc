#include "QorTavExtrudeCreationOperatorImpl.h"

#include "QorMathConstants.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "framework/QorTavOperatorFactory.h"
#include "QorTavProfileSweepCommon.h"
#include "QorTolerance.h"
#include "QorWekVersionLevels.h"

#include <climits>
#include <cmath>
#include <utility>
#include <vector>

using QorTavInternal::ApplySignedSharpness;
using QorTavInternal::SignedSharpnessAt;
using QorTavInternal::UnitOrFirstAxis;

namespace {

const double kSmallestLength = 0.001;
// A direction shorter than this sweeps nothing worth a mesh.
const double kShortestDirection = 0.1;

// Brings an angle in degrees into [0, 360] by whole turns; 360 stays 360.
double ReduceDegrees(double iAngle) {
  if (iAngle > 360.0) return iAngle - 360.0 * std::trunc(iAngle / 360.0);
  if (iAngle < 0.0) return iAngle + 360.0 * (std::trunc(-iAngle / 360.0) + 1.0);
  return iAngle;
}

QorMathVector FromOrigin(const QorMathPoint& iPoint) { return iPoint - QorMathPoint(); }

}  // namespace

QorTavExtrudeCreationOperatorImpl::QorTavExtrudeCreationOperatorImpl(QorNepMesh*,
                                                                     QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavExtrudeCreationOperator(iTopoModifOperator),
      _AutoWeight(1),
      _Closed(0),
      _ProfileChanged(1),
      _DirectionChanged(1),
      _FrameSet(0),
      _ReverseFaces(0),
      _Direction(1.0, 0.0, 0.0),
      _Length(0.01),
      _NbSteps(1),
      _NbPoints(0),
      _Start(0.0),
      _End(0.01),
      _MinLength(kSmallestLength),
      _Scales{1.0, 1.0},
      _TwistAngles{0.0, 0.0},
      _AxisSigns{1, 1},
      _Origin(0.0, 0.0, 0.0),
      _FirstAxis(1.0, 0.0, 0.0),
      _SecondAxis(1.0, 0.0, 0.0) {
  // The creation reference becomes the one the base class holds and
  // releases; the mesh-editing object only points at the mesh.
  QorNepMesh* mesh = QorNepCreateMesh();
  SetCurrentMesh(mesh);
  if (_TopoModifOperator) _TopoModifOperator->SetMesh(mesh);
}

QorTavExtrudeCreationOperatorImpl::~QorTavExtrudeCreationOperatorImpl() = default;

// ---------------------------------------------------------------------------
// Setters

void QorTavExtrudeCreationOperatorImpl::SetProfile(const QorListValQorMathPoint& iPoints,
                                                   const QorRawCollint& iPointSharpness, unsigned char iClosed) {
  const int nbPoints = iPoints.Size();
  if (nbPoints < 2 || (iClosed && nbPoints < 3)) {
    SetDiag(QorNepDiag::InvalidListSize);
    return;
  }
  if (!QorTavInternal::CopyCollection(_Profile, iPoints) ||
      !QorTavInternal::CopyCollection(_PointSharpness, iPointSharpness)) {
    SetDiag(QorNepDiag::NullObject);
    return;
  }
  _NbPoints = nbPoints;
  _Closed = iClosed ? 1 : 0;
  _ProfileChanged = 1;
}

void QorTavExtrudeCreationOperatorImpl::SetDirection(const QorMathVector& iDirection) {
  _Direction = iDirection;
  _DirectionChanged = 1;
}

void QorTavExtrudeCreationOperatorImpl::SetLimits(double iStart, double iEnd, double iMinLength) {
  _Start = iStart;
  _End = iEnd;
  if (_Start > _End) {
    // The profile keeps its start values at the lower limit.
    std::swap(_Start, _End);
    std::swap(_Scales[0], _Scales[1]);
    std::swap(_TwistAngles[0], _TwistAngles[1]);
  }
  _Length = _End - _Start;
  _MinLength = iMinLength > kSmallestLength ? iMinLength : kSmallestLength;
}

void QorTavExtrudeCreationOperatorImpl::SetNbSteps(int iNbSteps) {
  if (iNbSteps >= 1) _NbSteps = iNbSteps;
}

int QorTavExtrudeCreationOperatorImpl::GetNbSteps() const { return _NbSteps; }

void QorTavExtrudeCreationOperatorImpl::SetProfileEdgesSharpness(const QorRawCollint& iSegmentSharpness) {
  if (!QorTavInternal::CopyCollection(_SegmentSharpness, iSegmentSharpness)) SetDiag(QorNepDiag::NullObject);
}

void QorTavExtrudeCreationOperatorImpl::SetAutoWeight(bool iAutoWeight) { _AutoWeight = iAutoWeight ? 1 : 0; }

void QorTavExtrudeCreationOperatorImpl::SetFrame(const double* iOrigin, const QorMathDirection& iFirstAxis,
                                                 const QorMathDirection& iSecondAxis) {
  if (!iOrigin) {
    SetDiag(QorNepDiag::NullArgument);
    return;
  }
  // Written so that a NaN norm is refused too.
  const double shortest = QorGetDefaultTolerance().GetResolution();
  if (!(iFirstAxis.Norm() > shortest) || !(iSecondAxis.Norm() > shortest)) {
    SetDiag(QorNepDiag::InvalidValue);
    return;
  }
  QorMathDirection first = iFirstAxis;
  QorMathDirection second = iSecondAxis;
  first.Normalize();
  second.Normalize();
  _Origin = QorMathPoint(iOrigin);
  _FirstAxis = first;
  _SecondAxis = second;
  _FrameSet = 1;
}

void QorTavExtrudeCreationOperatorImpl::SetScale(double iScale) {
  if (iScale > 0.0) _Scales[0] = _Scales[1] = iScale;
}

void QorTavExtrudeCreationOperatorImpl::SetScales(double iStartScale, double iEndScale) {
  if (iStartScale > 0.0 && iEndScale > 0.0) {
    _Scales[0] = iStartScale;
    _Scales[1] = iEndScale;
  }
}

double QorTavExtrudeCreationOperatorImpl::GetScale() const { return _Scales[0]; }

void QorTavExtrudeCreationOperatorImpl::GetScales(double& oStartScale, double& oEndScale) const {
  oStartScale = _Scales[0];
  oEndScale = _Scales[1];
}

void QorTavExtrudeCreationOperatorImpl::ReverseFirstAxis(bool iReverse) {
  if (!iReverse) return;
  _AxisSigns[0] = -_AxisSigns[0];
  _ProfileChanged = 1;
}

void QorTavExtrudeCreationOperatorImpl::ReverseSecondAxis(bool iReverse) {
  if (!iReverse) return;
  _AxisSigns[1] = -_AxisSigns[1];
  _ProfileChanged = 1;
}

void QorTavExtrudeCreationOperatorImpl::SetOrientationMode(unsigned int iMode) {
  static const int kSigns[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  if (iMode > 3) return;
  _AxisSigns[0] = kSigns[iMode][0];
  _AxisSigns[1] = kSigns[iMode][1];
  _ProfileChanged = 1;
}

void QorTavExtrudeCreationOperatorImpl::SetTwistAngles(double iStartAngle, double iEndAngle) {
  _TwistAngles[0] = iStartAngle * QorPI / 180.0;
  _TwistAngles[1] = iEndAngle * QorPI / 180.0;
}

void QorTavExtrudeCreationOperatorImpl::SetTwistAngle(double iAngle) {
  _TwistAngles[0] = _TwistAngles[1] = ReduceDegrees(iAngle) * QorPI / 180.0;
}

// ---------------------------------------------------------------------------
// Run

int QorTavExtrudeCreationOperatorImpl::NbSegments() const {
  const int nbPoints = _Profile.Size();
  return _Closed ? nbPoints : nbPoints - 1;
}

QorNepDiag QorTavExtrudeCreationOperatorImpl::RunOperator() {
  // The kernel's lists grow through the standard library; running out of
  // memory there is the one exception that can reach this point.
  try {
    return Sweep();
  } catch (...) {
    return QorNepDiag::NullObject;
  }
}

QorNepDiag QorTavExtrudeCreationOperatorImpl::Sweep() {
  if (_Diag != QorNepDiag::Success) return _Diag;
  const int n = _Profile.Size();
  if (n < 2) return QorNepDiag::Success;
  if (_PointSharpness.Size() != n) return QorNepDiag::Failed;
  const int m = NbSegments();
  if (_ProfileChanged) {
    while (_SegmentSharpness.Size() < m)
      if (!_SegmentSharpness.Append(0)) return QorNepDiag::NullObject;
  }
  if (_VersionningLevel >= QorWekVersionLevel_OZU_REVOLVE_ORIENT && (_ProfileChanged || _DirectionChanged))
    ChooseOrientation();
  _ProfileChanged = 0;
  _DirectionChanged = 0;

  const int nbSteps = _NbSteps;
  if (nbSteps < 1) return QorNepDiag::InvalidValue;
  if (!_CurrentMesh) return QorNepDiag::NoMesh;
  double length = _Length;
  if (_MinLength > std::fabs(length)) length = _MinLength;
  if (QorMathDirection(_Direction).Norm() < kShortestDirection) return QorNepDiag::InvalidValue;

  // Values no mesh can be made of are refused before anything is built:
  // what is not finite, and counts past the range of the kernel's list
  // positions.
  bool finite = QorTavInternal::IsFinite(_Direction) && std::isfinite(_Start) && std::isfinite(length) &&
                std::isfinite(_Scales[0]) && std::isfinite(_Scales[1]) && std::isfinite(_TwistAngles[0]) &&
                std::isfinite(_TwistAngles[1]);
  if (_FrameSet)
    finite = finite && QorTavInternal::IsFinite(FromOrigin(_Origin)) && QorTavInternal::IsFinite(_FirstAxis) &&
             QorTavInternal::IsFinite(_SecondAxis);
  for (int j = 1; finite && j <= n; ++j) finite = QorTavInternal::IsFinite(FromOrigin(_Profile[j]));
  if (!finite) return QorNepDiag::InvalidValue;
  const long long nbSections = static_cast<long long>(nbSteps) + 1;
  if (nbSections * n + nbSections * m + static_cast<long long>(nbSteps) * n > INT_MAX)
    return QorNepDiag::InvalidValue;

  // Steps too short for the check after the run would only be refused once
  // every cell is built: with many steps that costs time and memory for
  // nothing, so they are refused first (unless the checks are off).
  SetFrame();
  if (_TopoModifOperator && _TopoModifOperator->GetEnableChecks() && StepsTooShort(length))
    return QorNepDiag::DegenerateGeometry;

  for (int k = 0; k <= nbSteps; ++k) {
    const QorNepDiag diag = BuildSection(ShapeOfSection(k, length));
    if (diag != QorNepDiag::Success) return diag;
  }

  // The mesh was empty before the first section, so vertex V(k, j) is entry
  // k n + j of the mesh's list and section edge S(k, j) entry k m + j of its
  // edge list.
  QorListPtrQorNepVertex* vertices = _CurrentMesh->GetVertices();
  if (!vertices) return QorNepDiag::NullList;
  if (vertices->Size() != (nbSteps + 1) * n) return QorNepDiag::Failed;

  for (int k = 1; k <= nbSteps; ++k) {
    for (int j = 1; j <= n; ++j) {
      QorNepVertex* from = (*vertices)[(k - 1) * n + j];
      QorNepVertex* to = (*vertices)[k * n + j];
      if (!from || !to) return QorNepDiag::NullVertex;
      QorNepEdge* edge = nullptr;
      const QorNepDiag diag = CreateEdge(from, to, edge);
      if (diag != QorNepDiag::Success) return diag;
      if (!edge) return QorNepDiag::NullEdge;
      ApplySignedSharpness(edge, _PointSharpness[j]);
    }
  }

  QorListPtrQorNepEdge* edges = _CurrentMesh->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  const int firstLongitudinal = (nbSteps + 1) * m;
  QorListPtrQorNepEdge loop;
  loop.Reserve(4);
  for (int k = 1; k <= nbSteps; ++k) {
    for (int j = 1; j <= m; ++j) {
      const int next = j < n ? j + 1 : 1;
      QorNepEdge* along = (*edges)[firstLongitudinal + (k - 1) * n + j];
      QorNepEdge* alongNext = (*edges)[firstLongitudinal + (k - 1) * n + next];
      QorNepEdge* previousSection = (*edges)[(k - 1) * m + j];
      QorNepEdge* section = (*edges)[k * m + j];
      loop.RemoveAll();
      if (_ReverseFaces) {
        loop.Append(section);
        loop.Append(alongNext);
        loop.Append(previousSection);
        loop.Append(along);
      } else {
        loop.Append(along);
        loop.Append(previousSection);
        loop.Append(alongNext);
        loop.Append(section);
      }
      QorNepFace* face = nullptr;
      const QorNepDiag diag = CreateFace(loop, face);
      if (diag != QorNepDiag::Success) return diag;
      if (!face) return QorNepDiag::NullFace;
    }
  }

  if (_AutoWeight == 1) {
    const QorNepDiag diag = QorTavInternal::RunWeightPass(_CurrentMesh);
    if (diag != QorNepDiag::Success) return diag;
  }
  // Its result does not make the run fail; the run protocol's check follows.
  UpdateCurrentMesh();
  return QorNepDiag::Success;
}

void QorTavExtrudeCreationOperatorImpl::SetFrame() {
  if (_FrameSet) return;
  // u along the first segment, w across it and D, then u made square to w
  // and D; the frame stays for later runs.
  _Origin = _Profile[1];
  _FirstAxis = UnitOrFirstAxis(_Profile[2] - _Profile[1]);
  _SecondAxis = UnitOrFirstAxis(_Direction.Cross(_FirstAxis));
  _FirstAxis = UnitOrFirstAxis(_SecondAxis.Cross(_Direction));
  _FrameSet = 1;
}

QorTavExtrudeCreationOperatorImpl::SectionShape::SectionShape(double iOffset, double iTwist, double iScale)
    : _Offset(iOffset), _Scale(iScale), _Twisted(iTwist != 0.0), _Cos(std::cos(iTwist)), _Sin(std::sin(iTwist)) {}

QorMathPoint QorTavExtrudeCreationOperatorImpl::SectionPoint(const SectionShape& iShape, int iPoint) const {
  const QorMathVector q = (_Profile[iPoint] - _Origin) * iShape._Scale;
  double a = _FirstAxis.Dot(q);
  double b = _SecondAxis.Dot(q);
  // D is used as given: its length scales both the advance and the
  // profile's own component along it.
  const double c = _Direction.Dot(q) + iShape._Offset;
  if (iShape._Twisted) {
    const double turnedA = iShape._Cos * a + iShape._Sin * b;
    b = iShape._Cos * b - iShape._Sin * a;
    a = turnedA;
  }
  a *= _AxisSigns[0];
  b *= _AxisSigns[1];
  return _Origin + _Direction * c + _FirstAxis * a + _SecondAxis * b;
}

QorTavExtrudeCreationOperatorImpl::SectionShape QorTavExtrudeCreationOperatorImpl::ShapeOfSection(int iSection,
                                                                                                  double iLength) const {
  const double t = static_cast<double>(iSection) / _NbSteps;
  return SectionShape(_Start + t * iLength, _TwistAngles[0] + t * (_TwistAngles[1] - _TwistAngles[0]),
                      _Scales[0] + t * (_Scales[1] - _Scales[0]));
}

bool QorTavExtrudeCreationOperatorImpl::StepsTooShort(double iLength) const {
  // The positions come from the same arithmetic as the sections built
  // later, so the verdict is the check's; only one section is held at a
  // time, and the first short step ends the walk.
  const int n = _Profile.Size();
  std::vector<QorMathPoint> previous(static_cast<std::size_t>(n));
  const SectionShape first = ShapeOfSection(0, iLength);
  for (int j = 1; j <= n; ++j) previous[static_cast<std::size_t>(j - 1)] = SectionPoint(first, j);
  for (int k = 1; k <= _NbSteps; ++k) {
    const SectionShape shape = ShapeOfSection(k, iLength);
    for (int j = 1; j <= n; ++j) {
      const QorMathPoint point = SectionPoint(shape, j);
      QorMathPoint& before = previous[static_cast<std::size_t>(j - 1)];
      if (QorTavInternal::TooShortForTheCheck(before, point)) return true;
      before = point;
    }
  }
  return false;
}

QorNepDiag QorTavExtrudeCreationOperatorImpl::BuildSection(const SectionShape& iShape) {
  if (!_CurrentMesh) return QorNepDiag::NoMesh;
  const int n = _Profile.Size();
  if (n < 2) return QorNepDiag::Success;
  SetFrame();

  QorNepVertex* first = nullptr;
  QorNepVertex* previous = nullptr;
  for (int j = 1; j <= n; ++j) {
    const QorMathPoint position = SectionPoint(iShape, j);
    if (!QorTavInternal::IsFinite(FromOrigin(position))) return QorNepDiag::InvalidValue;

    QorNepVertex* vertex = nullptr;
    QorNepDiag diag = CreateVertex(position.GetCoord(), vertex);
    if (diag != QorNepDiag::Success) return diag;
    if (!vertex) return QorNepDiag::NullVertex;
    if (previous) {
      QorNepEdge* edge = nullptr;
      diag = CreateEdge(previous, vertex, edge);
      if (diag != QorNepDiag::Success) return diag;
      if (!edge) return QorNepDiag::NullEdge;
      ApplySignedSharpness(edge, SignedSharpnessAt(_SegmentSharpness, j - 1));
    } else {
      first = vertex;
    }
    previous = vertex;
  }
  if (_Closed) {
    QorNepEdge* edge = nullptr;
    const QorNepDiag diag = CreateEdge(previous, first, edge);
    if (diag != QorNepDiag::Success) return diag;
    if (!edge) return QorNepDiag::NullEdge;
    ApplySignedSharpness(edge, SignedSharpnessAt(_SegmentSharpness, n));
  }
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------

QorTavExtrudeCreationOperator* QorTavCreateExtrudeCreationOperator(QorTavMeshTopoModifOperator* iTopoModifOperator) {
  // The road of the other factories without a mesh: the operator makes its
  // own, and a mesh-editing object made here starts on no mesh.
  return QorTavInternal::CreateOperatorOnTopoModif<QorTavExtrudeCreationOperatorImpl>(nullptr, iTopoModifOperator);
}
