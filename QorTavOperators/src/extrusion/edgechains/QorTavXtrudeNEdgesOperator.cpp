// The edge-chain extrusion the host calls: the operator-level settings
// mirrored into the first parameter, the checks of a parameter's edges, and
// the run that splits each parameter's edges into connected chains and
// hands each ordered chain to the standard or the advanced extrusion.
#include "QorTavXtrudeNEdgesOperatorRv5.h"

#include "QorTavEdgeChains.h"

#include "QorMathPlane.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "framework/QorTavNoThrow.h"
#include "framework/QorTavOperatorFactory.h"

#include <cmath>
#include <cstdint>
#include <new>

using namespace QorTavInternal;

namespace {

// Passed together with kStepLine to RunEachParameter as a fixed label. The number does not follow
// the source, so moving code in this file leaves it as it is.
const char* const kStepName = "QorTavXtrudeNEdgesOperatorRv5::RunSingleParameter";
const int kStepLine = 733;

// The tolerance at which a connected set is ordered into a chain.
const double kChainTolerance = 0.001;

// Carries an integer in the pointer-sized associate of a hash table. The step through intptr_t
// gives it pointer width, and StandardXtrude turns it back with the reverse casts; the result is a
// number and must not be dereferenced.
void* AsAssoc(int iValue) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(iValue)); }

bool IsFinitePoint(const QorMathPoint& iPoint) { return IsFinite3(iPoint.GetCoord()); }

}  // namespace

// The start state is the standard mode with automatic weighting on. The three _ComputeDefault
// flags start at 1, so CopySettingsInto passes on no length, direction or angle until a caller has
// set one.
QorTavXtrudeNEdgesOperatorRv5::QorTavXtrudeNEdgesOperatorRv5(QorNepMesh* iMesh,
                                                             QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavXtrudeNEdgesOperator(iMesh, iTopoModifOperator),
      _DraftVote(0),
      _IsAdvancedMode(0),
      _InputEdgesWeight(0),
      _InputEdgesSmoothing(1),
      _AutoWeight(1),
      _HasExtrapoleFixedVector(0),
      _ExtrapoleFixedVector{0.0, 0.0, 0.0},
      _MinLength(0.001),
      _HasEdgeLengths(0),
      _ExtrapoleLength(0.0),
      _MeanPlane(nullptr),
      _KeepInMeanPlane(0),
      _IsBaseMeshMxN(0),
      _ComputeDefaultLength(1),
      _ComputeDefaultDraftDirection(1),
      _ComputeDefaultAngle(1),
      _Length(0.001),
      _DraftDirection{0.0, 0.0, 0.0},
      _Angle(0.0),
      _AngleInRadians(0.0),
      _NbSectors(1) {}

// The plane is let go without a delete, because the operator holds a bare pointer to it and does
// not own it.
QorTavXtrudeNEdgesOperatorRv5::~QorTavXtrudeNEdgesOperatorRv5() { _MeanPlane = nullptr; }

// --- Parameters -------------------------------------------------------------

void QorTavXtrudeNEdgesOperatorRv5::AddEdges(QorListPtrQorNepEdge* iEdges) {
  // A null list adds no parameter, yet the settings are still copied into the first one below.
  if (iEdges) {
    // The nothrow form gives null when memory runs out, and that null goes on to
    // AddCreatedParameter. A failure can only be left in the diagnostic, since this method returns
    // nothing.
    const QorNepDiag diag =
        Parameters::AddCreatedParameter(new (std::nothrow) QorTavXtrudeNEdgesParameter(*iEdges));
    if (diag != QorNepDiag::Success) SetDiag(diag);
  }
  // Settings made before the first AddEdges reach the first parameter here. Parameters added after
  // it do not receive them from this method.
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) CopySettingsInto(first);
}

// The mode is copied ahead of the lengths, in line with the operator's own length setters, which
// keep or ignore a length according to the mode.
void QorTavXtrudeNEdgesOperatorRv5::CopySettingsInto(QorTavXtrudeNEdgesParameter* ioParameter) {
  ioParameter->SetInputEdgesWeight(_InputEdgesWeight, _InputEdgesSmoothing);
  ioParameter->SetAutoWeight(_AutoWeight);
  if (_IsAdvancedMode)
    ioParameter->SetAdvancedMode();
  else
    ioParameter->SetStandardMode();
  // The two lists are parallel and 1-based: entry i of one belongs to entry i of the other. Only
  // NullObject is recorded; other answers are dropped, and the loop goes on either way.
  if (_HasEdgeLengths)
    for (int i = 1; i <= _LengthEdges.Size(); ++i)
      if (ioParameter->SetLength(_LengthEdges[i], _EdgeLengths[i]) == QorNepDiag::NullObject)
        SetDiag(QorNepDiag::NullObject);
  if (_HasExtrapoleFixedVector) {
    QorMathVector fixed(_ExtrapoleFixedVector);
    ioParameter->SetExtrapoleFixedVector(&fixed);
  }
  ioParameter->SetExtrapoleLength(_ExtrapoleLength);
  ioParameter->SetMeanPlane(_MeanPlane, _KeepInMeanPlane);
  ioParameter->SetBaseMeshMxN(_IsBaseMeshMxN);
  // This value and the next two are copied only if the caller gave them. Otherwise the parameter
  // keeps its own flag, and the run can derive the value from that parameter's edges.
  if (!_ComputeDefaultDraftDirection) ioParameter->SetDraftDirection(DraftDirectionOf(_DraftDirection));
  if (!_ComputeDefaultAngle) ioParameter->SetAngle(_Angle);
  if (!_ComputeDefaultLength) ioParameter->SetLength(_Length);
  ioParameter->SetNbSectors(_NbSectors);
}

// Whatever failure the base class reports, the diagnostic becomes NullObject. The two methods
// below follow the same rule.
void QorTavXtrudeNEdgesOperatorRv5::TakeParameters(std::vector<QorTavXtrudeNEdgesParameter*>& ioParameters) {
  if (Parameters::TakeParameters(ioParameters) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

void QorTavXtrudeNEdgesOperatorRv5::AddParameters(const std::vector<QorTavXtrudeNEdgesParameter*>& iParameters) {
  if (Parameters::AddParameters(iParameters) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

void QorTavXtrudeNEdgesOperatorRv5::AddParameter(QorTavXtrudeNEdgesParameter* iParameter) {
  if (Parameters::AddParameter(iParameter) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

// --- Settings -----------------------------------------------------------------

void QorTavXtrudeNEdgesOperatorRv5::SetStandardMode() {
  // The setters without a return value write twice: to the first parameter, if there is one, and
  // to the operator's own field, which CopySettingsInto reads at the next AddEdges.
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) first->SetStandardMode();
  _IsAdvancedMode = 0;
}

void QorTavXtrudeNEdgesOperatorRv5::SetAdvancedMode() {
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) first->SetAdvancedMode();
  _IsAdvancedMode = 1;
}

void QorTavXtrudeNEdgesOperatorRv5::SetInputEdgesWeight(int iWeight, unsigned char iSmoothing) {
  // The parameter gets the weight as given, while the operator stores the clamped one, which is
  // also what a later CopySettingsInto hands over.
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) first->SetInputEdgesWeight(iWeight, iSmoothing);
  _InputEdgesSmoothing = iSmoothing;
  _InputEdgesWeight = ClampInputEdgesWeight(iWeight);
}

void QorTavXtrudeNEdgesOperatorRv5::SetAutoWeight(unsigned char iAutoWeight) {
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) first->SetAutoWeight(iAutoWeight);
  _AutoWeight = iAutoWeight;
}

void QorTavXtrudeNEdgesOperatorRv5::SetNbSectors(int iNbSectors) {
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) first->SetNbSectors(iNbSectors);
  // A count below 1 leaves the operator's previous count in place.
  if (iNbSectors >= 1) _NbSectors = iNbSectors;
}

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::SetLength(double iLength) {
  // Once a parameter exists, the length goes to the first one alone and the operator's own fields
  // stay untouched.
  if (!_Parameters.empty()) {
    QorTavXtrudeNEdgesParameter* first = FirstParameter();
    return first ? first->SetLength(iLength) : QorNepDiag::NullObject;
  }
  // The flag is raised before the test, so a refused length also withdraws an earlier one. After 5
  // was accepted in advanced mode, a refused value leaves _Length at 5, but CopySettingsInto no
  // longer passes it on.
  _ComputeDefaultLength = 1;
  if (!IsAcceptedLength(iLength, _MinLength)) return QorNepDiag::InvalidValue;
  // Only the advanced mode reads a total length.
  if (_IsAdvancedMode) {
    _Length = iLength;
    _ComputeDefaultLength = 0;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::SetLength(const QorNepEdge* iEdge, double iLength) {
  if (!_Parameters.empty()) {
    QorTavXtrudeNEdgesParameter* first = FirstParameter();
    return first ? first->SetLength(iEdge, iLength) : QorNepDiag::NullObject;
  }
  // Only the standard mode reads lengths per edge.
  if (_IsAdvancedMode) return QorNepDiag::Success;
  // The edge list, the length list and the flag are handed over together, because CopySettingsInto
  // later reads both lists by one index, and only when the flag is set.
  return QorTavNoThrow([&] {
    return RecordLength(_LengthEdges, _EdgeLengths, const_cast<QorNepEdge*>(iEdge), iLength, _MinLength,
                        _HasEdgeLengths);
  });
}

void QorTavXtrudeNEdgesOperatorRv5::GetLength(double& oLength) {
  // The getters read the first parameter, not the operator's fields. With no parameter, the output
  // keeps whatever value the caller put in it.
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) first->GetLength(oLength);
}

void QorTavXtrudeNEdgesOperatorRv5::GetLength(const QorNepEdge* iEdge, double& oLength) {
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) first->GetLength(iEdge, oLength);
}

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::SetExtrapoleFixedVector(QorMathVector* iVector) {
  if (!_Parameters.empty()) {
    QorTavXtrudeNEdgesParameter* first = FirstParameter();
    return first ? first->SetExtrapoleFixedVector(iVector) : QorNepDiag::NullObject;
  }
  return TakeFixedVector(iVector, _HasExtrapoleFixedVector, _ExtrapoleFixedVector);
}

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::GetDefaultFixedVector(QorMathVector& oVector) {
  // Success here does not mean that a vector was found: with no parameter, oVector is left
  // untouched.
  if (_Parameters.empty()) return QorNepDiag::Success;
  QorTavXtrudeNEdgesParameter* first = FirstParameter();
  return first ? first->GetDefaultFixedVector(oVector) : QorNepDiag::NullObject;
}

void QorTavXtrudeNEdgesOperatorRv5::SetExtrapoleLength(double iLength) {
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) first->SetExtrapoleLength(iLength);
  _ExtrapoleLength = iLength;
}

void QorTavXtrudeNEdgesOperatorRv5::SetMeanPlane(QorMathPlane* iPlane, unsigned char iKeepInPlane) {
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) first->SetMeanPlane(iPlane, iKeepInPlane);
  // Only the pointer is kept. The run later calls methods on the plane held by the parameter, so
  // the plane has to outlive this call.
  _MeanPlane = iPlane;
  _KeepInMeanPlane = iKeepInPlane;
}

void QorTavXtrudeNEdgesOperatorRv5::SetBaseMeshMxN(unsigned char iIsGrid) {
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) first->SetBaseMeshMxN(iIsGrid);
  _IsBaseMeshMxN = iIsGrid;
}

void QorTavXtrudeNEdgesOperatorRv5::GetNewFaces(QorListPtrQorNepFace& oFaces) {
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) first->GetNewFaces(oFaces);
}

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::SetDraftDirection(const QorMathDirection& iDirection) {
  if (!_Parameters.empty()) {
    QorTavXtrudeNEdgesParameter* first = FirstParameter();
    return first ? first->SetDraftDirection(iDirection) : QorNepDiag::NullObject;
  }
  return TakeDraftDirection(iDirection, _ComputeDefaultDraftDirection, _DraftDirection);
}

void QorTavXtrudeNEdgesOperatorRv5::GetDraftDirection(QorMathDirection& oDirection) {
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) first->GetDraftDirection(oDirection);
}

void QorTavXtrudeNEdgesOperatorRv5::SetAngle(double iDegrees) {
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) first->SetAngle(iDegrees);
  // Degrees, radians and the flag are passed as one group, since they describe the same angle and
  // have to change together.
  TakeAngle(iDegrees, _Angle, _AngleInRadians, _ComputeDefaultAngle);
}

void QorTavXtrudeNEdgesOperatorRv5::GetAngle(double& oDegrees) {
  if (QorTavXtrudeNEdgesParameter* first = FirstParameter()) first->GetAngle(oDegrees);
}

// --- Run ----------------------------------------------------------------------

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::RunOperator() {
  // Each call of the lambda runs one parameter completely, from its checks to its new faces.
  return RunEachParameter(
      [this](QorTavXtrudeNEdgesParameter* ioParameter) { return RunSingleParameter(ioParameter); }, kStepName,
      kStepLine);
}

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::RunSingleParameter(QorTavXtrudeNEdgesParameter* ioParameter) {
  SetDiag(QorNepDiag::Success);
  // These three members are shared by all the parameters of the operator. Without the reset, faces
  // and corner positions from the previous parameter would mix with those of this one.
  _NewFaces.RemoveAll();
  _MeshValenceTwoVertices.RemoveAll();
  _ValenceTwoPositions.RemoveAll();
  if (ioParameter->_IsIncomplete) return SetDiag(QorNepDiag::NullObject);
  const QorListPtrQorNepEdge& edges = ioParameter->_InputEdges;
  if (edges.Size() == 0) return SetDiag(QorNepDiag::InvalidListSize);
  // This check has to come first: it establishes that _CurrentMesh is not null, which
  // CollectValenceTwoVertices relies on.
  QorNepDiag diag = CheckInputEdges(edges);
  if (diag == QorNepDiag::Success) diag = CheckSettings(ioParameter);
  // The corners must be collected before any cell is made, because a rail adds an edge to its
  // source vertex. With the grid flag off the list stays empty, so StandardXtrude compares 0 with
  // 0 and its corner loop does nothing.
  if (diag == QorNepDiag::Success && ioParameter->_IsBaseMeshMxN) diag = CollectValenceTwoVertices();
  if (diag != QorNepDiag::Success) return SetDiag(diag);

  // The connected sets come out in the order in which their first edges
  // appear in the list; splitting them up front costs one pass, however
  // many chains there are.
  QorListPtrQorNepEdge sets;
  // Holds, for each connected set, the 1-based position of its first edge in `sets`.
  QorRawCollint starts;
  diag = SplitConnectedEdges(edges, sets, starts);
  if (diag != QorNepDiag::Success) return SetDiag(diag);

  if (ioParameter->_IsAdvancedMode &&
      (ioParameter->_ComputeDefaultDraftDirection || ioParameter->_ComputeDefaultAngle ||
       ioParameter->_ComputeDefaultLength)) {
    // The defaults come from the whole edge list, once, so that every chain of the parameter
    // shares them; edges of mean length 26 give a length of 30. The flags select what is
    // overwritten, and values set by the caller stay.
    ComputeXtrudeDefaults(edges, ioParameter->_ComputeDefaultDraftDirection, ioParameter->_ComputeDefaultAngle,
                          ioParameter->_ComputeDefaultLength, ioParameter->_DraftDirection, ioParameter->_Angle,
                          ioParameter->_Length);
    // ComputeXtrudeDefaults writes degrees only, so the radians have to be derived again.
    ioParameter->_AngleInRadians = AngleInRadians(ioParameter->_Angle);
    // Lowering the flags freezes the computed values: a second run of this parameter uses them
    // again instead of deriving new ones from the changed mesh.
    ioParameter->_ComputeDefaultDraftDirection = 0;
    ioParameter->_ComputeDefaultAngle = 0;
    ioParameter->_ComputeDefaultLength = 0;
  }

  for (int s = 1; s <= starts.Size(); ++s) {
    // A set ends just before the next one starts, and the last ends with the list. Five edges in
    // sets of three and two give starts 1 and 4, hence the ranges 1 to 3 and 4 to 5.
    const int last = s < starts.Size() ? starts[s + 1] - 1 : sets.Size();
    QorListPtrQorNepEdge set;
    set.Reserve(last - starts[s] + 1);
    for (int i = starts[s]; i <= last; ++i) set.Append(sets[i]);
    QorListPtrQorNepEdge chain;
    int closed = 0;
    // `closed` is not passed on: ReadChain finds closure itself from the first and last vertices.
    diag = OrdonneEdges(set, chain, closed, kChainTolerance);
    if (diag == QorNepDiag::Success)
      diag = ioParameter->_IsAdvancedMode ? AdvancedXtrude(ioParameter, chain) : StandardXtrude(ioParameter, chain);
    // Cells made for earlier sets remain in the mesh at this point, and the parameter is given
    // none of the new faces.
    if (diag != QorNepDiag::Success) return SetDiag(diag);
  }

  // Reached only when every chain has succeeded. The faces are appended to those the parameter
  // already holds, so the reserved size covers both lists.
  ioParameter->_NewFaces.Reserve(ioParameter->_NewFaces.Size() + _NewFaces.Size());
  for (int i = 1; i <= _NewFaces.Size(); ++i) ioParameter->_NewFaces.Append(_NewFaces[i]);
  // Settles the mesh (the rails and top edges that no face took go); its
  // answer changes nothing.
  UpdateCurrentMesh();
  return QorNepDiag::Success;
}

// The topology of all edges is tested before the geometry of any. An inner edge at the end of the
// list is therefore reported ahead of a zero-length edge at its start.
QorNepDiag QorTavXtrudeNEdgesOperatorRv5::CheckInputEdges(const QorListPtrQorNepEdge& iEdges) const {
  if (!_CurrentMesh) return QorNepDiag::NoMesh;
  const int n = iEdges.Size();
  if (n == 0) return QorNepDiag::InvalidListSize;
  for (int i = 1; i <= n; ++i) {
    const QorNepEdge* edge = iEdges[i];
    if (!edge) return QorNepDiag::NullCellInList;
    // A removed edge belongs to no mesh any more.
    if (edge->GetMesh() != _CurrentMesh) return QorNepDiag::CellOfOtherMesh;
    // An edge with two faces has no open side, and a quad built on it would be a third face.
    if (edge->GetSecondFace()) return QorNepDiag::EdgeNotFree;
  }
  // Geometry that no offset can be built from, found before anything is
  // made. An edge with no face at all passes: it can still be swept along a
  // draft direction or a fixed vector.
  for (int i = 1; i <= n; ++i) {
    const QorNepEdge* edge = iEdges[i];
    const QorNepVertex* start = edge->GetStartVertex();
    const QorNepVertex* end = edge->GetEndVertex();
    if (!start || !end) return QorNepDiag::NullVertex;
    const QorMathPoint a(start->GetCoordinates());
    const QorMathPoint b(end->GetCoordinates());
    // This test must precede the distance test: a comparison with NaN is false, so an undefined
    // point would pass the next line.
    if (!IsFinitePoint(a) || !IsFinitePoint(b)) return QorNepDiag::DegenerateGeometry;
    if (a.DistanceTo(b) <= Resolution()) return QorNepDiag::DegenerateGeometry;
  }
  return QorNepDiag::Success;
}

// Only the values belonging to the chosen mode are tested. An infinite _ExtrapoleLength, for
// example, does not stop an advanced parameter here.
QorNepDiag QorTavXtrudeNEdgesOperatorRv5::CheckSettings(const QorTavXtrudeNEdgesParameter* iParameter) {
  if (iParameter->_IsAdvancedMode) {
    if (!std::isfinite(iParameter->_Angle) || !std::isfinite(iParameter->_Length) ||
        !IsFinite3(iParameter->_DraftDirection))
      return QorNepDiag::InvalidValue;
    return QorNepDiag::Success;
  }
  if (!std::isfinite(iParameter->_ExtrapoleLength)) return QorNepDiag::InvalidValue;
  for (int i = 1; i <= iParameter->_EdgeLengths.Size(); ++i)
    if (!std::isfinite(iParameter->_EdgeLengths[i])) return QorNepDiag::InvalidValue;
  if (const QorMathPlane* plane = iParameter->_MeanPlane) {
    if (!IsFinitePoint(plane->GetOrigin()) || !IsFinite3(plane->GetNormal().GetCoord()))
      return QorNepDiag::InvalidValue;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::CollectValenceTwoVertices() {
  const QorListPtrQorNepVertex* vertices = _CurrentMesh->GetVertices();
  if (!vertices) return QorNepDiag::NullVertex;
  for (int i = 1; i <= vertices->Size(); ++i) {
    QorNepVertex* vertex = (*vertices)[i];
    // On a grid only the four corners have two edges; a vertex along a side has three and an inner
    // one four.
    if (!vertex || vertex->GetNbEdges() != 2) continue;
    _MeshValenceTwoVertices.Append(vertex);
    // The position is the list size after the append, so it starts at 1. StandardXtrude depends on
    // this, as it reads 0 as "not a corner"; the third vertex found is stored with 3 and is entry
    // 3 of the list.
    if (_ValenceTwoPositions.Insert(vertex, AsAssoc(_MeshValenceTwoVertices.Size())) < 0)
      return QorNepDiag::NullObject;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::ReadChain(const QorListPtrQorNepEdge& iChain,
                                                    QorListPtrQorNepVertex& oVertices, bool& oClosed, bool& oAlong,
                                                    bool& oHasFace) {
  oClosed = false;
  oAlong = false;
  oHasFace = false;
  const int n = iChain.Size();
  const QorNepDiag diag = ChainVertices(iChain, oVertices);
  if (diag != QorNepDiag::Success) return diag;
  // A chain of n edges needs n + 1 vertices, and a closed one repeats its first vertex at the end.
  // Three edges in a ring give four entries, the fourth equal to the first.
  if (oVertices.Size() != n + 1) return QorNepDiag::Failed;
  oClosed = oVertices[n + 1] == oVertices[1];
  for (int k = 1; k <= n; ++k) {
    const QorNepEdge* edge = iChain[k];
    if (!edge) return QorNepDiag::NullEdge;
    const QorNepFace* face = edge->GetFirstFace();
    if (!face) continue;
    // Tells whether the face runs the edge in chain order. StandardXtrude then reverses its quads,
    // so that old and new face run the shared edge in opposite directions.
    const bool along = edge->GetStartVertex(face) == oVertices[k];
    // One flag serves the whole chain, so faces that disagree are refused. Edges without a face
    // have no say, and if none has a face, oHasFace stays false.
    if (oHasFace && along != oAlong) return QorNepDiag::IncompatibleTopology;
    oAlong = along;
    oHasFace = true;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::WeightChainEdges(QorTavXtrudeNEdgesParameter* iParameter,
                                                           const QorListPtrQorNepEdge& iChain) {
  const int n = iChain.Size();
  // A weight of 0 means that the edges keep the sharpness and smoothing they have.
  if (iParameter->_InputEdgesWeight != 0) {
    for (int k = 1; k <= n; ++k) {
      QorNepEdge* edge = iChain[k];
      if (!edge) return QorNepDiag::NullEdge;
      edge->SetSharpness(static_cast<short>(iParameter->_InputEdgesWeight));
      edge->SetSmoothing(iParameter->_InputEdgesSmoothing);
    }
  }
  QorNepDiag result = QorNepDiag::Success;
  if (iParameter->_AutoWeight == 1) {
    for (int k = 1; k <= n; ++k) {
      QorNepEdge* edge = iChain[k];
      if (!edge) return QorNepDiag::NullEdge;
      // Read from the edge rather than from the parameter, so a sharpness the edge already had is
      // also weighted when no input weight was given.
      const short sharpness = edge->GetSharpness();
      // Leaves out edges with no crease and those at 999, the border value.
      if (sharpness < 1 || sharpness > 998) continue;
      // The sign carries the smoothing: sharpness 40 is passed as 40 on a smoothed edge and as -40
      // on one that is not.
      const QorNepDiag diag =
          SetEdgeWeight(edge, edge->GetSmoothing() ? sharpness : -sharpness, iParameter->_AutoWeight);
      // The loop continues after a failure, so the remaining edges are still weighted; the last
      // failure is the one returned.
      if (diag != QorNepDiag::Success) result = diag;
    }
  }
  return result;
}

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::CreateChainFace(QorListPtrQorNepEdge& iLoop) {
  QorNepFace* face = nullptr;
  CreateFace(iLoop, face);
  // The face pointer alone decides, and the answer of CreateFace is not looked at. Faces listed
  // here reach the parameter at the end of RunSingleParameter.
  if (!face) return QorNepDiag::NoFaceCreated;
  _NewFaces.Append(face);
  return QorNepDiag::Success;
}

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::CreatePoint(const QorMathPoint& iPoint, QorNepVertex*& oVertex) {
  oVertex = nullptr;
  const QorNepDiag diag = CreateVertex(iPoint.GetCoord(), oVertex);
  // An existing vertex counts as success whatever the diagnostic says. Conversely, Success without
  // a vertex becomes NullVertex, so a caller that tests the result can use the pointer.
  if (oVertex) return QorNepDiag::Success;
  return diag != QorNepDiag::Success ? diag : QorNepDiag::NullVertex;
}

// Follows the rule of CreatePoint, with NullEdge for a missing edge. StandardXtrude uses it for
// the edges around cut corners and FindOrCreateEdge for rails and top edges.
QorNepDiag QorTavXtrudeNEdgesOperatorRv5::CreateNewEdge(QorNepVertex* iStart, QorNepVertex* iEnd,
                                                        QorNepEdge*& oEdge) {
  oEdge = nullptr;
  const QorNepDiag diag = CreateEdge(iStart, iEnd, oEdge);
  if (oEdge) return QorNepDiag::Success;
  return diag != QorNepDiag::Success ? diag : QorNepDiag::NullEdge;
}

// Returns the base type, so that callers need not know the class that does the work.
QorTavXtrudeNEdgesOperator* QorTavCreateXtrudeNEdgesOperator(QorNepMesh* iMesh,
                                                             QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavXtrudeNEdgesOperatorRv5>(iMesh, iTopoModifOperator);
}
