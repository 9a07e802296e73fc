#include "QorTavExtrudeCreationOperatorImpl.h"

#include "QorTolerance.h"

// The default loop of a face has the right-hand normal (P(j+1) - Pj) x D:
// it points out of the tube when the profile turns counter-clockwise about
// D. The turning is read from the area vector of the profile about its
// length-weighted centre; an axis sign of -1 mirrors the placed sections
// and so turns them the other way.
void QorTavExtrudeCreationOperatorImpl::ChooseOrientation() {
  const int n = _Profile.Size();
  if (n < 2) return;

  // The centre of the open polyline, each segment weighted by its length.
  double totalLength = 0.0;
  QorMathVector weightedSum;
  for (int i = 2; i <= n; ++i) {
    const double length = (_Profile[i] - _Profile[i - 1]).Norm();
    weightedSum += ((_Profile[i - 1] - QorMathPoint()) + (_Profile[i] - QorMathPoint())) * (0.5 * length);
    totalLength += length;
  }
  if (!(totalLength > 0.0)) return;
  const QorMathPoint centre = QorMathPoint() + weightedSum * (1.0 / totalLength);

  QorMathVector area;
  for (int i = 2; i <= n; ++i) area += (_Profile[i - 1] - centre).Cross(_Profile[i] - centre);
  if (_Closed) area += (_Profile[n] - centre).Cross(_Profile[1] - centre);

  const double turning = _Direction.Dot(area);
  _ReverseFaces = turning < 0.0 ? 1 : 0;
  const double tie = QorGetDefaultTolerance().GetOrientationTie();
  if (-tie < turning && turning < tie) {
    // A profile in a plane that holds D has no turning about it; the twist
    // then decides, through the frame as it stands (zero before a frame is
    // set or derived).
    const QorMathVector frameNormal = _FirstAxis.Cross(_SecondAxis);
    const double side = frameNormal.Cross(area).Dot(_Direction.Cross(area));
    if (side < 0.0 && _TwistAngles[1] < _TwistAngles[0]) _ReverseFaces = 1;
    if (side > 0.0 && _TwistAngles[1] > _TwistAngles[0]) _ReverseFaces = 1;
  }
  if (_AxisSigns[0] * _AxisSigns[1] == -1) _ReverseFaces = _ReverseFaces ? 0 : 1;
}
