/*
 * Holds the settings of one edge-chain extrusion, together with its input edges and the results
 * read back from it. Setters store a value, mostly through helpers that check it or clear the
 * matching compute-default flag. The getters for length, draft direction and angle work lazily:
 * while the flag is set they derive the value, cache it and clear the flag, so later calls return
 * the cached one. Lengths can also be recorded per edge, keyed by the edge's position in the input
 * list. Copies that run out of memory do not throw but mark the object incomplete.
 */
#include "QorTavXtrudeNEdgesParameter.h"

#include "QorTavEdgeChains.h"

#include "QorMathPlane.h"
#include "QorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "framework/QorTavNoThrow.h"

#include <cmath>
#include <vector>

using namespace QorTavInternal;

namespace {

void Copy3(const double iFrom[3], double oTo[3]) {
  oTo[0] = iFrom[0];
  oTo[1] = iFrom[1];
  oTo[2] = iFrom[2];
}

}  // namespace

// The count starts at 1, so the creator already holds a reference and gives it up with Release.
// The three compute-default flags start at 1, which leaves length, draft direction and angle to be
// worked out on the first get.
QorTavXtrudeNEdgesParameter::QorTavXtrudeNEdgesParameter(const QorListPtrQorNepEdge& iEdges)
    : _RefCount(1),
      _IsAdvancedMode(0),
      _InputEdgesWeight(0),
      _InputEdgesSmoothing(1),
      _AutoWeight(1),
      _HasExtrapoleFixedVector(0),
      _ExtrapoleFixedVector{0.0, 0.0, 0.0},
      _DefaultFixedVector{0.0, 0.0, 0.0},
      _MinLength(1000.0 * Resolution()),
      _HasEdgeLengths(0),
      _ExtrapoleLength(0.0),
      _MeanPlane(nullptr),
      _KeepInMeanPlane(0),
      _IsBaseMeshMxN(0),
      _FollowExtrudedVertices(0),
      _ComputeDefaultLength(1),
      _Length(_MinLength),
      _ComputeDefaultDraftDirection(1),
      _DraftDirection{0.0, 0.0, 0.0},
      _ComputeDefaultAngle(1),
      _Angle(0.0),
      _AngleInRadians(0.0),
      _NbSectors(1),
      _IsIncomplete(0) {
  // The kernel's lists grow through the standard library: a copy that
  // cannot get its memory leaves the parameter empty and marked.
  try {
    _InputEdges = iEdges;
  } catch (...) {
    // Drops whatever part of the list was copied, so that no partial set of edges can be mistaken
    // for the input.
    _InputEdges.RemoveAll(1);
    _IsIncomplete = 1;
  }
}

// The copy is a new object with its own count of 1, whatever the source's count. Unlike
// assignment, it does not take over the extruded-vertex table.
QorTavXtrudeNEdgesParameter::QorTavXtrudeNEdgesParameter(const QorTavXtrudeNEdgesParameter& iOther)
    : _RefCount(1), _MeanPlane(nullptr), _IsIncomplete(0) {
  CopySettings(iOther);
}

QorTavXtrudeNEdgesParameter& QorTavXtrudeNEdgesParameter::operator=(const QorTavXtrudeNEdgesParameter& iOther) {
  if (this == &iOther) return *this;
  CopySettings(iOther);
  _ExtrudedVertices = iOther._ExtrudedVertices;
  // The table copy is checked by comparing counts, since a shortfall there is not reported in any
  // other way here.
  if (_ExtrudedVertices.GetNbElements() != iOther._ExtrudedVertices.GetNbElements()) _IsIncomplete = 1;
  return *this;
}

void QorTavXtrudeNEdgesParameter::CopySettings(const QorTavXtrudeNEdgesParameter& iOther) {
  // Must come first: the steps below only ever raise the mark, so assigning it later would erase a
  // failure noted during this copy.
  _IsIncomplete = iOther._IsIncomplete;
  try {
    _InputEdges = iOther._InputEdges;
    _NewFaces = iOther._NewFaces;
  } catch (...) {
    _IsIncomplete = 1;
  }
  _IsAdvancedMode = iOther._IsAdvancedMode;
  _InputEdgesWeight = iOther._InputEdgesWeight;
  _InputEdgesSmoothing = iOther._InputEdgesSmoothing;
  _AutoWeight = iOther._AutoWeight;
  _HasExtrapoleFixedVector = iOther._HasExtrapoleFixedVector;
  Copy3(iOther._ExtrapoleFixedVector, _ExtrapoleFixedVector);
  Copy3(iOther._DefaultFixedVector, _DefaultFixedVector);
  _MinLength = iOther._MinLength;
  _HasEdgeLengths = iOther._HasEdgeLengths;
  _EdgeLengthPositions = iOther._EdgeLengthPositions;
  _EdgeLengths = iOther._EdgeLengths;
  // Positions and lengths are parallel arrays, so a short copy of either would pair lengths with
  // the wrong edges or lose them.
  if (_EdgeLengthPositions.Size() != iOther._EdgeLengthPositions.Size() ||
      _EdgeLengths.Size() != iOther._EdgeLengths.Size())
    _IsIncomplete = 1;
  _ExtrapoleLength = iOther._ExtrapoleLength;
  // Only the pointer is copied: source and copy share one plane, which neither deletes.
  _MeanPlane = iOther._MeanPlane;
  _KeepInMeanPlane = iOther._KeepInMeanPlane;
  _IsBaseMeshMxN = iOther._IsBaseMeshMxN;
  _FollowExtrudedVertices = iOther._FollowExtrudedVertices;
  _ComputeDefaultLength = iOther._ComputeDefaultLength;
  _Length = iOther._Length;
  _ComputeDefaultDraftDirection = iOther._ComputeDefaultDraftDirection;
  Copy3(iOther._DraftDirection, _DraftDirection);
  _ComputeDefaultAngle = iOther._ComputeDefaultAngle;
  _Angle = iOther._Angle;
  _AngleInRadians = iOther._AngleInRadians;
  _NbSectors = iOther._NbSectors;
}

QorTavXtrudeNEdgesParameter::~QorTavXtrudeNEdgesParameter() { _MeanPlane = nullptr; }

void QorTavXtrudeNEdgesParameter::AddRef() { ++_RefCount; }

// The last release deletes the object, so it must have been created with new and must not be
// touched by that caller afterwards.
void QorTavXtrudeNEdgesParameter::Release() {
  // The count falls from 1 to 0 exactly once.
  if (_RefCount == 0) return;
  if (--_RefCount == 0) delete this;
}

void QorTavXtrudeNEdgesParameter::SetStandardMode() { _IsAdvancedMode = 0; }

void QorTavXtrudeNEdgesParameter::SetAdvancedMode() { _IsAdvancedMode = 1; }

void QorTavXtrudeNEdgesParameter::SetInputEdgesWeight(int iWeight, unsigned char iSmoothing) {
  _InputEdgesSmoothing = iSmoothing;
  _InputEdgesWeight = ClampInputEdgesWeight(iWeight);
}

void QorTavXtrudeNEdgesParameter::SetAutoWeight(unsigned char iAutoWeight) { _AutoWeight = iAutoWeight; }

// A count below 1 is ignored and the previous one stays: after 4, a call with 0 still leaves 4.
void QorTavXtrudeNEdgesParameter::SetNbSectors(int iNbSectors) {
  if (iNbSectors >= 1) _NbSectors = iNbSectors;
}

QorNepDiag QorTavXtrudeNEdgesParameter::SetLength(double iLength) {
  // Set before the check, so a rejected length also discards an earlier accepted one and the next
  // GetLength computes the default again.
  _ComputeDefaultLength = 1;
  if (!IsAcceptedLength(iLength, _MinLength)) return QorNepDiag::InvalidValue;
  _Length = iLength;
  _ComputeDefaultLength = 0;
  return QorNepDiag::Success;
}

QorNepDiag QorTavXtrudeNEdgesParameter::SetLength(const QorNepEdge* iEdge, double iLength) {
  // Position 0 (a null edge, or one not in the list) stands for every chain.
  const int position = iEdge ? _InputEdges.Locate(iEdge) : 0;
  return RecordLength(_EdgeLengthPositions, _EdgeLengths, position, iLength, _MinLength, _HasEdgeLengths);
}

void QorTavXtrudeNEdgesParameter::GetLength(double& oLength) {
  oLength = 0.0;
  if (_ComputeDefaultLength) {
    double angle = 0.0;
    const QorNepDiag diag = QorTavNoThrow([&] {
      ComputeXtrudeDefaults(_InputEdges, 0, 0, 1, _DraftDirection, angle, _Length);
      return QorNepDiag::Success;
    });
    // The flag is still set here, so the caller gets 0 and the next call tries again.
    if (diag != QorNepDiag::Success) return;
    _ComputeDefaultLength = 0;
  }
  oLength = _Length;
}

void QorTavXtrudeNEdgesParameter::GetLength(const QorNepEdge* iEdge, double& oLength) {
  oLength = 0.0;
  const int position = iEdge ? _InputEdges.Locate(iEdge) : 0;
  // The result is a 1-based index into both arrays, with 0 meaning that no length was recorded for
  // this position.
  const int recorded = _EdgeLengthPositions.Locate(position);
  if (recorded) {
    oLength = _EdgeLengths[recorded];
    return;
  }
  if (!iEdge) return;
  double length = 0.0;
  if (QorTavNoThrow([&] {
        length = DefaultChainLength(iEdge);
        return QorNepDiag::Success;
      }) == QorNepDiag::Success)
    oLength = length;
}

// Finds the connected set holding the edge, orders it into a chain and keeps only the length from
// the offset computation. Any step that fails gives 0.
double QorTavXtrudeNEdgesParameter::DefaultChainLength(const QorNepEdge* iEdge) const {
  QorListPtrQorNepEdge sets;
  QorRawCollint starts;
  if (SplitConnectedEdges(_InputEdges, sets, starts) != QorNepDiag::Success) return 0.0;
  const int at = sets.Locate(iEdge);
  if (!at) return 0.0;
  // The sets lie end to end in one list and starts holds the 1-based index where each begins. With
  // sets of 3 and 2 edges, starts is 1, 4: an edge at 2 steps back from s = 2 to s = 1 and takes 1
  // to 3, while one at 5 stays at s = 2 and takes 4 to 5.
  int s = starts.Size();
  while (starts[s] > at) --s;
  const int last = s < starts.Size() ? starts[s + 1] - 1 : sets.Size();
  QorListPtrQorNepEdge set;
  set.Reserve(last - starts[s] + 1);
  for (int i = starts[s]; i <= last; ++i) set.Append(sets[i]);

  QorListPtrQorNepEdge chain;
  int closed = 0;
  if (OrdonneEdges(set, chain, closed, 0.001) != QorNepDiag::Success) return 0.0;
  QorListPtrQorNepVertex vertices;
  if (ChainVertices(chain, vertices) != QorNepDiag::Success || vertices.Size() != chain.Size() + 1) return 0.0;
  const std::size_t n = static_cast<std::size_t>(chain.Size());
  // One entry per chain vertex, so 4 edges need 5. The three arrays are work space for the call
  // and are dropped afterwards.
  std::vector<QorMathVector> d(n + 1);
  std::vector<QorMathPoint> p(n + 1), q(n + 1);
  const QorMathVector fixed(_ExtrapoleFixedVector);
  double length = 0.0;
  ComputeChainOffsets(chain, vertices, _HasExtrapoleFixedVector, &fixed, d.data(), p.data(), q.data(), length);
  return length;
}

QorNepDiag QorTavXtrudeNEdgesParameter::SetExtrapoleFixedVector(QorMathVector* iVector) {
  return TakeFixedVector(iVector, _HasExtrapoleFixedVector, _ExtrapoleFixedVector);
}

QorNepDiag QorTavXtrudeNEdgesParameter::GetDefaultFixedVector(QorMathVector& oVector) {
  oVector = QorMathVector();
  // Output and member are both cleared before the search, so a failure leaves zeros in each rather
  // than an older vector.
  _DefaultFixedVector[0] = _DefaultFixedVector[1] = _DefaultFixedVector[2] = 0.0;
  QorMathVector found;
  const QorNepDiag diag = QorTavNoThrow([&] { return SearchDefaultFixedVector(_InputEdges, found); });
  if (diag != QorNepDiag::Success) return diag;
  oVector = found;
  Copy3(found.GetCoord(), _DefaultFixedVector);
  return QorNepDiag::Success;
}

void QorTavXtrudeNEdgesParameter::SetExtrapoleLength(double iLength) { _ExtrapoleLength = iLength; }

// The plane is borrowed: it is neither copied nor deleted here, so it has to outlive its use
// through this object.
void QorTavXtrudeNEdgesParameter::SetMeanPlane(QorMathPlane* iPlane, unsigned char iKeepInPlane) {
  _MeanPlane = iPlane;
  _KeepInMeanPlane = iKeepInPlane;
}

void QorTavXtrudeNEdgesParameter::SetBaseMeshMxN(unsigned char iIsGrid) { _IsBaseMeshMxN = iIsGrid; }

void QorTavXtrudeNEdgesParameter::SetFollowExtrudedVertices() { _FollowExtrudedVertices = 1; }

QorNepVertex* QorTavXtrudeNEdgesParameter::GetExtrudedVertex(const QorNepVertex* iSource) const {
  // Starts null so that a source without an associated vertex yields null. The cast below only
  // satisfies the table's non-const key type.
  void* extruded = nullptr;
  _ExtrudedVertices.GetAssoc(const_cast<QorNepVertex*>(iSource), extruded);
  return static_cast<QorNepVertex*>(extruded);
}

// Appends to the caller's list without emptying it first. A failure is not reported; the list just
// gains no faces.
void QorTavXtrudeNEdgesParameter::GetNewFaces(QorListPtrQorNepFace& oFaces) const {
  // Room for all first, so that either every face is appended or none.
  QorTavNoThrow([&] {
    oFaces.Reserve(oFaces.Size() + _NewFaces.Size());
    for (int i = 1; i <= _NewFaces.Size(); ++i) oFaces.Append(_NewFaces[i]);
    return QorNepDiag::Success;
  });
}

QorNepDiag QorTavXtrudeNEdgesParameter::SetDraftDirection(const QorMathDirection& iDirection) {
  return TakeDraftDirection(iDirection, _ComputeDefaultDraftDirection, _DraftDirection);
}

void QorTavXtrudeNEdgesParameter::GetDraftDirection(QorMathDirection& oDirection) {
  if (_ComputeDefaultDraftDirection) {
    double angle = 0.0, length = 0.0;
    const QorNepDiag diag = QorTavNoThrow([&] {
      // The three switches ask for the draft direction alone; angle and length are throwaway
      // locals, so the cached members stay as they are.
      ComputeXtrudeDefaults(_InputEdges, 1, 0, 0, _DraftDirection, angle, length);
      return QorNepDiag::Success;
    });
    // A direction too short to be one is computed again next time.
    if (diag == QorNepDiag::Success && QorMathVector(_DraftDirection).SquareNorm() >= 0.5)
      _ComputeDefaultDraftDirection = 0;
  }
  oDirection = DraftDirectionOf(_DraftDirection);
}

void QorTavXtrudeNEdgesParameter::SetAngle(double iDegrees) {
  TakeAngle(iDegrees, _Angle, _AngleInRadians, _ComputeDefaultAngle);
}

// The default angle is simply 0 and needs no geometry. The radians are derived again from the
// degrees on each call, which keeps the pair in step.
void QorTavXtrudeNEdgesParameter::GetAngle(double& oDegrees) {
  if (_ComputeDefaultAngle) {
    _Angle = 0.0;
    _ComputeDefaultAngle = 0;
  }
  _AngleInRadians = AngleInRadians(_Angle);
  oDegrees = _Angle;
}
