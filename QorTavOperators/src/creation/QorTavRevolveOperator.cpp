#include "QorTavRevolveCreationOperatorImpl.h"

#include "QorMathConstants.h"
#include "QorMathDirection.h"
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

using QorTavInternal::ApplySignedSharpness;
using QorTavInternal::SignedSharpnessAt;
using QorTavInternal::UnitOrFirstAxis;

namespace {

// A direction of the axis frame shorter than this is no direction.
const double kShortestAxisDirection = 0.1;

// Brings an angle in degrees into [0, 360] by whole turns; 360 stays 360.
double ReduceDegrees(double iAngle) {
  if (iAngle > 360.0) return iAngle - 360.0 * std::trunc(iAngle / 360.0);
  if (iAngle < 0.0) return iAngle + 360.0 * (std::trunc(-iAngle / 360.0) + 1.0);
  return iAngle;
}

QorMathVector FromOrigin(const QorMathPoint& iPoint) { return iPoint - QorMathPoint(); }

// The canonical direction least aligned with iDirection: I unless J is less
// aligned, then K when it is less aligned than the one chosen.
QorMathVector LeastAlignedAxis(const QorMathVector& iDirection) {
  QorMathVector chosen = QorMathI;
  double alignment = std::fabs(iDirection.Dot(QorMathI));
  if (std::fabs(iDirection.Dot(QorMathJ)) < alignment) {
    chosen = QorMathJ;
    alignment = std::fabs(iDirection.Dot(QorMathJ));
  }
  if (std::fabs(iDirection.Dot(QorMathK)) < alignment) chosen = QorMathK;
  return chosen;
}

}  // namespace

QorTavRevolveCreationOperatorImpl::QorTavRevolveCreationOperatorImpl(QorNepMesh*,
                                                                     QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavRevolveCreationOperator(iTopoModifOperator),
      _AutoWeight(1),
      _Closed(0),
      _ReverseFaces(0),
      _CapEdgesSharpness{0, 0},
      _TotalAngle(2.0 * QorPI),
      _NbSections(8),
      _StartAngle(0.0),
      _EndAngle(2.0 * QorPI),
      _AngleStep(QorPI / 36.0),
      _Caps(0) {
  // The creation reference becomes the one the base class holds and
  // releases; the mesh-editing object only points at the mesh.
  QorNepMesh* mesh = QorNepCreateMesh();
  SetCurrentMesh(mesh);
  if (_TopoModifOperator) _TopoModifOperator->SetMesh(mesh);
}

QorTavRevolveCreationOperatorImpl::~QorTavRevolveCreationOperatorImpl() = default;

// ---------------------------------------------------------------------------
// Setters

void QorTavRevolveCreationOperatorImpl::SetProfile(const QorListValQorMathPoint& iPoints,
                                                   const QorRawCollint& iPointSharpness, unsigned char iClosed) {
  if (!QorTavInternal::CopyCollection(_Profile, iPoints) ||
      !QorTavInternal::CopyCollection(_PointSharpness, iPointSharpness)) {
    SetDiag(QorNepDiag::NullObject);
    return;
  }
  _Closed = iClosed ? 1 : 0;
}

void QorTavRevolveCreationOperatorImpl::SetAxis(const double* iOrigin, const double* iDirection) {
  if (!iOrigin || !iDirection) {
    SetDiag(QorNepDiag::NullArgument);
    return;
  }
  const QorMathPoint origin(iOrigin);
  const QorMathVector direction(iDirection);
  if (_VersionningLevel >= QorWekVersionLevel_OZU_REVOLVE_ORIENT) {
    // Angle 0 towards the first profile point.
    const QorMathVector reference =
        _Profile.Size() >= 1 ? UnitOrFirstAxis(_Profile[1] - origin) : QorMathVector(1.0, 0.0, 0.0);
    SetAxisWithReference(iOrigin, iDirection, reference.GetCoord());
    return;
  }
  const QorMathVector canonical = LeastAlignedAxis(direction);
  const QorMathVector reference = UnitOrFirstAxis(canonical - direction * canonical.Dot(direction));
  const QorMathVector third = UnitOrFirstAxis(reference.Cross(direction));
  _Axis.Set(origin, reference, direction, third);
}

void QorTavRevolveCreationOperatorImpl::SetAxisWithReference(const double* iOrigin, const double* iDirection,
                                                             const double* iReference) {
  if (!iOrigin || !iDirection || !iReference) {
    SetDiag(QorNepDiag::NullArgument);
    return;
  }
  const QorMathPoint origin(iOrigin);
  const QorMathVector direction(iDirection);
  QorMathVector reference(iReference);
  if (_Profile.Size() >= 1 && (_Profile[1] - origin).Dot(reference) < 0.0) reference = UnitOrFirstAxis(-reference);
  QorMathVector across = reference - direction * direction.Dot(reference);
  // A reference along the axis fixes no angle 0; left as it is it would
  // give a frame whose three directions are one (R and T both (1, 0, 0)
  // about the x axis) and every copy would fall onto a line. The canonical
  // choice stands in for it.
  if (across.Norm() <= QorGetDefaultTolerance().GetResolution()) {
    const QorMathVector canonical = LeastAlignedAxis(direction);
    across = canonical - direction * canonical.Dot(direction);
  }
  const QorMathVector first = UnitOrFirstAxis(across);
  const QorMathVector third = UnitOrFirstAxis(first.Cross(direction));
  _Axis.Set(origin, first, direction, third);
}

void QorTavRevolveCreationOperatorImpl::SetAngle(double iDegrees) {
  _TotalAngle = iDegrees * QorPI / 180.0;
  SetAngles(0.0, iDegrees, 5.0);
}

void QorTavRevolveCreationOperatorImpl::SetAngles(double iStart, double iEnd, double iStep) {
  double start = ReduceDegrees(iStart);
  const double end = ReduceDegrees(iEnd);
  if (start > end) start -= 360.0;
  _StartAngle = start * QorPI / 180.0;
  _EndAngle = end * QorPI / 180.0;
  _TotalAngle = _EndAngle - _StartAngle;
  if (iStep > 0.0 && iStep < 360.0) _AngleStep = iStep * QorPI / 180.0;
}

void QorTavRevolveCreationOperatorImpl::SetNbSections(int iNbSections) {
  if (iNbSections >= 4) _NbSections = iNbSections;
}

void QorTavRevolveCreationOperatorImpl::SetCaps(int iCaps) { _Caps = iCaps; }

void QorTavRevolveCreationOperatorImpl::SetProfileEdgesSharpness(const QorRawCollint& iSegmentSharpness,
                                                                 int iCap1Sharpness, int iCap2Sharpness) {
  if (!QorTavInternal::CopyCollection(_SegmentSharpness, iSegmentSharpness)) SetDiag(QorNepDiag::NullObject);
  _CapEdgesSharpness[0] = iCap1Sharpness;
  _CapEdgesSharpness[1] = iCap2Sharpness;
}

void QorTavRevolveCreationOperatorImpl::SetAutoWeight(bool iAutoWeight) { _AutoWeight = iAutoWeight ? 1 : 0; }

// ---------------------------------------------------------------------------
// Run

bool QorTavRevolveCreationOperatorImpl::SectionsTooClose(double iStep) const {
  // The same arithmetic as the build: section 0 is the profile turned by
  // the start angle, section 1 section 0 turned by one step.
  const bool started = _StartAngle != 0.0;
  const double startCos = std::cos(_StartAngle), startSin = std::sin(_StartAngle);
  const double stepCos = std::cos(iStep), stepSin = std::sin(iStep);
  for (int i = 1; i <= _Profile.Size(); ++i) {
    const QorMathPoint first = started ? Turn(_Profile[i], startCos, startSin) : _Profile[i];
    if (QorTavInternal::TooShortForTheCheck(first, Turn(first, stepCos, stepSin))) return true;
  }
  return false;
}

QorMathPoint QorTavRevolveCreationOperatorImpl::Turn(const QorMathPoint& iPoint, double iCos, double iSin) const {
  const QorMathPoint origin = _Axis.GetOrigin();
  const QorMathVector reference = _Axis.GetFirstDirection();
  const QorMathVector axis = _Axis.GetSecondDirection();
  const QorMathVector third = _Axis.GetThirdDirection();
  const QorMathVector d = iPoint - origin;
  const double r = d.Dot(reference);
  const double a = d.Dot(axis);
  const double t = d.Dot(third);
  // With R, A, T orthonormal and T = R x A this is a right-handed turn
  // about A.
  return origin + reference * (iCos * r + iSin * t) + axis * a + third * (iCos * t - iSin * r);
}

QorNepDiag QorTavRevolveCreationOperatorImpl::CreateSharpEdge(QorNepVertex* iStart, QorNepVertex* iEnd,
                                                              int iSignedSharpness) {
  QorNepEdge* edge = nullptr;
  const QorNepDiag diag = CreateEdge(iStart, iEnd, edge);
  if (diag != QorNepDiag::Success) return diag;
  if (!edge) return QorNepDiag::NullEdge;
  ApplySignedSharpness(edge, iSignedSharpness);
  return QorNepDiag::Success;
}

QorNepDiag QorTavRevolveCreationOperatorImpl::RunOperator() {
  // The kernel's lists grow through the standard library; running out of
  // memory there is the one exception that can reach this point.
  try {
    return Revolve();
  } catch (...) {
    return QorNepDiag::NullObject;
  }
}

QorNepDiag QorTavRevolveCreationOperatorImpl::Revolve() {
  if (_Diag != QorNepDiag::Success) return _Diag;
  Layout layout = {};
  const int n = _Profile.Size();
  layout._NbPoints = n;
  // Every point's circumferential edges read its entry: a short list would
  // be read past its end.
  if (_PointSharpness.Size() < n) return QorNepDiag::Failed;
  // Two points closed into a polygon would make a strip of faces lying
  // twice on one surface, and one point an edge from a vertex to itself.
  if (_Closed && n < 3) return QorNepDiag::InvalidListSize;
  const int m = _Closed ? n : (n > 0 ? n - 1 : 0);
  layout._NbSegments = m;

  // The parameters are checked before the profile section is built, so that
  // a refused run leaves the mesh empty.
  if (!_CurrentMesh) return QorNepDiag::NoMesh;
  if (_VersionningLevel >= QorWekVersionLevel_OZU_REVOLVE_ORIENT) CheckOrientation();
  if (_NbSections < 4) return QorNepDiag::InvalidValue;
  double angle = _TotalAngle;
  layout._WholeTurn = _TotalAngle > 2.0 * QorPI - _AngleStep || _TotalAngle < _AngleStep;
  if (layout._WholeTurn) {
    angle = 2.0 * QorPI;
    layout._NbCopies = _NbSections - 1;
  } else {
    layout._NbCopies = _NbSections;
  }
  const int nbCopies = layout._NbCopies;
  const double step = angle / _NbSections;
  const QorMathVector reference = _Axis.GetFirstDirection();
  const QorMathVector axis = _Axis.GetSecondDirection();
  const QorMathVector third = _Axis.GetThirdDirection();
  if (QorMathDirection(reference).Norm() < kShortestAxisDirection ||
      QorMathDirection(axis).Norm() < kShortestAxisDirection ||
      QorMathDirection(third).Norm() < kShortestAxisDirection)
    return QorNepDiag::InvalidValue;

  bool finite = QorTavInternal::IsFinite(FromOrigin(_Axis.GetOrigin())) && QorTavInternal::IsFinite(reference) &&
                QorTavInternal::IsFinite(axis) && QorTavInternal::IsFinite(third) && std::isfinite(_StartAngle) &&
                std::isfinite(step);
  for (int i = 1; finite && i <= n; ++i) finite = QorTavInternal::IsFinite(FromOrigin(_Profile[i]));
  if (!finite) return QorNepDiag::InvalidValue;
  const long long builtSections = static_cast<long long>(nbCopies) + 1;
  const long long nbSpokes = 2 * (static_cast<long long>(nbCopies) / 2 + 1);
  if (builtSections * n + 2 > INT_MAX || builtSections * m + builtSections * n + nbSpokes > INT_MAX)
    return QorNepDiag::InvalidValue;

  // Sections too close for the check after the run would only be refused
  // once every cell is built: with many sections that costs time and memory
  // for nothing, so they are refused first (unless the checks are off).
  // Every strip turns the profile by the same step, so the first one tells.
  if (_TopoModifOperator && _TopoModifOperator->GetEnableChecks() && SectionsTooClose(step))
    return QorNepDiag::DegenerateGeometry;

  const bool withCaps = _Caps != 0 && !_Closed && _NbSections % 2 == 0;
  CapEnd lower = {0, QorMathPoint()};
  CapEnd upper = {0, QorMathPoint()};
  if (withCaps) {
    const QorNepDiag diag = FindCapEnds(lower, upper);
    if (diag != QorNepDiag::Success) return diag;
  }

  while (_SegmentSharpness.Size() < m)
    if (!_SegmentSharpness.Append(0)) return QorNepDiag::NullObject;

  // Section 0: the profile itself.
  QorNepVertex* previous = nullptr;
  for (int i = 1; i <= n; ++i) {
    QorNepVertex* vertex = nullptr;
    QorNepDiag diag = CreateVertex(_Profile[i].GetCoord(), vertex);
    if (diag != QorNepDiag::Success) return diag;
    if (!vertex) return QorNepDiag::NullVertex;
    if (previous) {
      diag = CreateSharpEdge(previous, vertex, SignedSharpnessAt(_SegmentSharpness, i - 1));
      if (diag != QorNepDiag::Success) return diag;
    }
    previous = vertex;
  }
  QorListPtrQorNepVertex* vertices = _CurrentMesh->GetVertices();
  if (!vertices) return QorNepDiag::NullList;
  if (_Closed) {
    QorNepVertex* first = (*vertices)[1];
    if (!previous || !first) return QorNepDiag::NullVertex;
    const QorNepDiag diag = CreateSharpEdge(previous, first, SignedSharpnessAt(_SegmentSharpness, n));
    if (diag != QorNepDiag::Success) return diag;
  }

  // The mesh held nothing before section 0, so its vertices are entries
  // 1..n of the list, and V(s, i) entry s n + i once the copies are made.
  if (_StartAngle != 0.0) {
    const double cosine = std::cos(_StartAngle);
    const double sine = std::sin(_StartAngle);
    for (int i = 1; i <= n; ++i) {
      QorNepVertex* vertex = (*vertices)[i];
      if (!vertex) return QorNepDiag::NullVertex;
      double x = 0.0, y = 0.0, z = 0.0;
      vertex->GetCoordinatesXYZ(&x, &y, &z);
      const QorMathPoint turned = Turn(QorMathPoint(x, y, z), cosine, sine);
      vertex->SetCoordinatesXYZ(&turned.GetCoord()[0], &turned.GetCoord()[1], &turned.GetCoord()[2]);
    }
  }

  for (int s = 1; s <= nbCopies; ++s) {
    const double theta = s * step;
    const double cosine = std::cos(theta);
    const double sine = std::sin(theta);
    QorNepVertex* firstCopy = nullptr;
    QorNepVertex* previousCopy = nullptr;
    for (int i = 1; i <= n; ++i) {
      QorNepVertex* source = (*vertices)[i];
      if (!source) return QorNepDiag::NullVertex;
      double x = 0.0, y = 0.0, z = 0.0;
      source->GetCoordinatesXYZ(&x, &y, &z);
      const QorMathPoint turned = Turn(QorMathPoint(x, y, z), cosine, sine);
      QorNepVertex* copy = nullptr;
      QorNepDiag diag = CreateVertex(turned.GetCoord(), copy);
      if (diag != QorNepDiag::Success) return diag;
      if (!copy) return QorNepDiag::NullVertex;
      if (previousCopy) {
        diag = CreateSharpEdge(previousCopy, copy, SignedSharpnessAt(_SegmentSharpness, i - 1));
        if (diag != QorNepDiag::Success) return diag;
      } else {
        firstCopy = copy;
      }
      previousCopy = copy;
    }
    if (_Closed) {
      const QorNepDiag diag = CreateSharpEdge(previousCopy, firstCopy, SignedSharpnessAt(_SegmentSharpness, n));
      if (diag != QorNepDiag::Success) return diag;
    }
  }

  vertices = _CurrentMesh->GetVertices();
  if (!vertices) return QorNepDiag::NullList;
  if (vertices->Size() != (nbCopies + 1) * n) return QorNepDiag::Failed;

  // Circumferential edges: C(s, i) from section s - 1 to section s, and in
  // a whole turn C(N + 1, i) from section N back to section 0.
  const int lastStrip = layout._WholeTurn ? nbCopies + 1 : nbCopies;
  for (int s = 1; s <= lastStrip; ++s) {
    const int to = s <= nbCopies ? s : 0;
    for (int i = 1; i <= n; ++i) {
      QorNepVertex* start = (*vertices)[(s - 1) * n + i];
      QorNepVertex* end = (*vertices)[to * n + i];
      if (!start || !end) return QorNepDiag::NullVertex;
      const QorNepDiag diag = CreateSharpEdge(start, end, _PointSharpness[i]);
      if (diag != QorNepDiag::Success) return diag;
    }
  }

  QorListPtrQorNepEdge* edges = _CurrentMesh->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  layout._FirstCircumferential = (nbCopies + 1) * m;
  layout._NbCircumferential = lastStrip * n;

  if (withCaps) {
    const QorNepDiag diag = BuildCapSpokes(layout, lower, upper);
    if (diag != QorNepDiag::Success) return diag;
  }

  // Side faces. In a whole turn strip N + 1 closes the ring on section 0.
  QorListPtrQorNepEdge loop;
  loop.Reserve(4);
  for (int s = 1; s <= lastStrip; ++s) {
    const int to = s <= nbCopies ? s : 0;
    const bool remembered = _IsMinimisation && (s == 1 || (!layout._WholeTurn && s == nbCopies));
    for (int j = 1; j <= m; ++j) {
      const int next = j < n ? j + 1 : 1;
      QorNepEdge* circumferential = (*edges)[layout._FirstCircumferential + (s - 1) * n + j];
      QorNepEdge* circumferentialNext = (*edges)[layout._FirstCircumferential + (s - 1) * n + next];
      QorNepEdge* section = (*edges)[to * m + j];
      QorNepEdge* previousSection = (*edges)[(s - 1) * m + j];
      loop.RemoveAll();
      if (_ReverseFaces) {
        loop.Append(previousSection);
        loop.Append(circumferential);
        loop.Append(section);
        loop.Append(circumferentialNext);
      } else {
        loop.Append(circumferentialNext);
        loop.Append(section);
        loop.Append(circumferential);
        loop.Append(previousSection);
      }
      QorNepFace* face = nullptr;
      const QorNepDiag diag = CreateFace(loop, face);
      if (diag != QorNepDiag::Success) return diag;
      if (!face) return QorNepDiag::NullFace;
      // The faces beside section 0 and, in an open turn, beside section N;
      // the closing quads of a closed profile are not among them.
      if (remembered && j <= n - 1) AppendNewFaceForMinimise(static_cast<int>(face->GetTag()));
    }
  }

  if (withCaps) {
    const QorNepDiag diag = BuildCapFaces(layout, lower, upper);
    if (diag != QorNepDiag::Success) return diag;
  }

  if (_AutoWeight == 1) {
    const QorNepDiag diag = QorTavInternal::RunWeightPass(_CurrentMesh);
    if (diag != QorNepDiag::Success) return diag;
  }
  // Its result does not make the run fail; the run protocol's check follows.
  UpdateCurrentMesh();
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------

QorTavRevolveCreationOperator* QorTavCreateRevolveCreationOperator(QorTavMeshTopoModifOperator* iTopoModifOperator) {
  // The road of the other factories without a mesh: the operator makes its
  // own, and a mesh-editing object made here starts on no mesh.
  return QorTavInternal::CreateOperatorOnTopoModif<QorTavRevolveCreationOperatorImpl>(nullptr, iTopoModifOperator);
}
