// The basic join: the class, its setters, the run driver, the final check
// and the chain checks. The stages live in the other files of this folder.
#include "QorTavBasicJoinMeshesOperator.h"

#include "BasicJoinInternal.h"
#include "QorNepAttributes.h"
#include "QorNepEdge.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "framework/QorTavAttributeIds.h"
#include "framework/QorTavNoThrow.h"

#include <cmath>
#include <cstring>
#include <new>

// Holds the settings of a basic join between two border edge lists, on one mesh or across two, and
// drives its stages. A SetBoundaries form stores the meshes and edge lists and, through
// _IsClosedBorderLoop, picks the closed or the open path; Run then calls that path's stages in a
// fixed order, each leaving its results in the mesh or in the shared fields for the next. The
// first failure ends the run. Failures found while setting up, copying or running land in _Diag,
// and Run does nothing while _Diag holds one, so the boundaries and options must be set without
// error beforehand.
QORTAV_ATTRIBUTE_ID(QorNepCellAttribute_BJoinMesh)

using QorTavBasicJoin::Out;

namespace {

const char kTraceBackOn[] = "--> Activation du suivi de cellules\n";
const char kJoinModeTrace[] = "_IsJoinMode = ";
const char kClosedTrace[] = "_IsClosedBorderLoop = ";
// The error texts are prefixes: the step lambda in RunSteps writes one, then the diagnostic's own
// text, on the same line.
const char kErrorPartialMerge[] = "@@@ Erreur dans RunCheckBoundariesAndMergeConfusedCells(): ";
const char kErrorPartialRemeshing[] = "@@@ Erreur dans RunPartialRemeshing(): ";
const char kErrorCheckBoundaries[] = "@@@ Erreur dans RunCheckBoundaries(): ";
const char kErrorMergeExtremities[] = "@@@ Erreur dans RunMergeExtremityVertices(): ";
const char kErrorExtract[] = "@@@ Erreur dans ExtractBorderCells(): ";
const char kErrorScan[] = "@@@ Erreur dans ComputeCommonBoundaryScanAndMoveVertices(): ";
const char kErrorRemeshing[] = "@@@ Erreur dans RunRemeshing(): ";
const char kErrorSampling[] = "@@@ Erreur dans SampleOldBorderVertices(): ";
// The accented letter is written as its Latin-1 byte, so the source file's encoding cannot change
// it. The hex escape ends by itself at the r, which is not a hex digit.
const char kErrorCheck[] = "@@@ Erreur pendant la v\xE9rification du mesh: ";

}  // namespace

// The null _CommonBoundaryScan and _ScanIndex matter: the copy constructor reaches
// ClearCopiedState, which deletes both, before anything has been allocated.
QorTavBasicJoinMeshesOperator::QorTavBasicJoinMeshesOperator()
    : _Diag(QorNepDiag::Success),
      _Mesh1(nullptr),
      _Mesh2(nullptr),
      _BoundingBoxSize(1.0),
      _MoveWeight(0.5),
      _StartVertex1(nullptr),
      _EndVertex1(nullptr),
      _StartVertex2(nullptr),
      _EndVertex2(nullptr),
      _AlignedExtremities{nullptr, nullptr, nullptr, nullptr},
      _IsJoinMode(0),
      _IsClosedBorderLoop(0),
      _IgnoreInvalidConnexityError(0),
      _JustMergeWhenSymmetric(0),
      _InsertVerticesMode(0),
      _SharpnessOnJonctions(0),
      _EnableVerticesResampling(0),
      _CommonBoundaryScan(nullptr),
      _NbCommonBoundaryScanPoints(0),
      _TraceBack(0),
      _TraceBackFaces(nullptr),
      _TraceBackAttributes{nullptr, nullptr, nullptr},
      _ScanIndex(nullptr) {}

// Delegating first gives each field a valid value before CopyFrom frees the old ones.
QorTavBasicJoinMeshesOperator::QorTavBasicJoinMeshesOperator(const QorTavBasicJoinMeshesOperator& iOther)
    : QorTavBasicJoinMeshesOperator() {
  // A constructor cannot return a failure, so an incomplete copy is recorded in _Diag and its Run
  // will refuse to start.
  if (!CopyFrom(iOther)) _Diag = QorNepDiag::NullObject;
}

QorTavBasicJoinMeshesOperator& QorTavBasicJoinMeshesOperator::operator=(const QorTavBasicJoinMeshesOperator& iOther) {
  // Self-assignment has to be skipped: CopyFrom begins by deleting this object's scan, which would
  // then be the source's scan too.
  if (this != &iOther && !CopyFrom(iOther)) _Diag = QorNepDiag::NullObject;
  return *this;
}

// The scan array and the scan index are what the operator deletes itself. Meshes, vertices and the
// trace-back face list are plain pointers to objects that belong elsewhere.
QorTavBasicJoinMeshesOperator::~QorTavBasicJoinMeshesOperator() { ClearCopiedState(); }

// Leaves null pointers and a zero count behind, so a second call does no harm and the pointer and
// count always agree.
void QorTavBasicJoinMeshesOperator::ClearCopiedState() {
  delete[] _CommonBoundaryScan;
  _CommonBoundaryScan = nullptr;
  _NbCommonBoundaryScanPoints = 0;
  delete _ScanIndex;
  _ScanIndex = nullptr;
}

// Returns false when a list, an array or the scan could not be copied; the plain fields have been
// taken over by then. Mesh and vertex pointers are shared with the source, so both operators work
// on the same meshes. The scan index is not copied: the copy starts with none.
bool QorTavBasicJoinMeshesOperator::CopyFrom(const QorTavBasicJoinMeshesOperator& iOther) {
  ClearCopiedState();
  // The diagnostic travels with the settings, so a copy of a failed operator will not run either.
  _Diag = iOther._Diag;
  _Mesh1 = iOther._Mesh1;
  _Mesh2 = iOther._Mesh2;
  _BoundingBoxSize = iOther._BoundingBoxSize;
  _MoveWeight = iOther._MoveWeight;
  _StartVertex1 = iOther._StartVertex1;
  _EndVertex1 = iOther._EndVertex1;
  _StartVertex2 = iOther._StartVertex2;
  _EndVertex2 = iOther._EndVertex2;
  for (int i = 0; i < 4; ++i) _AlignedExtremities[i] = iOther._AlignedExtremities[i];
  _IsJoinMode = iOther._IsJoinMode;
  _IsClosedBorderLoop = iOther._IsClosedBorderLoop;
  _IgnoreInvalidConnexityError = iOther._IgnoreInvalidConnexityError;
  _JustMergeWhenSymmetric = iOther._JustMergeWhenSymmetric;
  _InsertVerticesMode = iOther._InsertVerticesMode;
  _SharpnessOnJonctions = iOther._SharpnessOnJonctions;
  _EnableVerticesResampling = iOther._EnableVerticesResampling;
  _TraceBack = iOther._TraceBack;
  _TraceBackFaces = iOther._TraceBackFaces;
  for (int i = 0; i < 3; ++i) _TraceBackAttributes[i] = iOther._TraceBackAttributes[i];
  // The lists are copied under one diagnostic. A failure here does not stop the function; it makes
  // the final result false.
  const QorNepDiag copied = QorTavNoThrow([&]() {
    _Boundary1 = iOther._Boundary1;
    _Boundary2 = iOther._Boundary2;
    _BorderVertices = iOther._BorderVertices;
    _AlignedBoundary1 = iOther._AlignedBoundary1;
    _AlignedBoundary2 = iOther._AlignedBoundary2;
    _BorderEdges = iOther._BorderEdges;
    return QorNepDiag::Success;
  });
  // The integer arrays report a copy they could not make by staying as
  // they were.
  _HighestVertices = iOther._HighestVertices;
  _LowestVertices = iOther._LowestVertices;
  bool sound = copied == QorNepDiag::Success && _HighestVertices.Size() == iOther._HighestVertices.Size() &&
               _LowestVertices.Size() == iOther._LowestVertices.Size();
  if (iOther._CommonBoundaryScan && iOther._NbCommonBoundaryScanPoints > 0) {
    // Three doubles per point: 10 points take 30 doubles. The cast comes before the product so
    // that it is computed in size_t and not in int.
    const std::size_t nbDoubles = 3 * static_cast<std::size_t>(iOther._NbCommonBoundaryScanPoints);
    _CommonBoundaryScan = new (std::nothrow) double[nbDoubles];
    if (_CommonBoundaryScan) {
      std::memcpy(_CommonBoundaryScan, iOther._CommonBoundaryScan, nbDoubles * sizeof(double));
      // The count is set only once the array exists. After a failed allocation the null and zero
      // left by ClearCopiedState stand.
      _NbCommonBoundaryScanPoints = iOther._NbCommonBoundaryScanPoints;
    } else {
      sound = false;
    }
  }
  return sound;
}

// Hands its argument back so that a caller can store and return a diagnostic in one statement.
QorNepDiag QorTavBasicJoinMeshesOperator::SetDiag(QorNepDiag iDiag) {
  _Diag = iDiag;
  return iDiag;
}

QorNepDiag QorTavBasicJoinMeshesOperator::GetDiag() const { return _Diag; }

// ---------------------------------------------------------------------------
// Boundaries and options

QorNepDiag QorTavBasicJoinMeshesOperator::CopyBoundaries(const QorListPtrQorNepEdge& iList1,
                                                         const QorListPtrQorNepEdge& iList2) {
  const QorNepDiag diag = QorTavNoThrow([&]() {
    _Boundary1 = iList1;
    _Boundary2 = iList2;
    return QorNepDiag::Success;
  });
  // Only a failure is stored, so a successful copy does not wipe out an earlier error kept in
  // _Diag.
  return diag == QorNepDiag::Success ? diag : SetDiag(diag);
}

// The join forms set the merge form's fields, then name the second mesh.
QorNepDiag QorTavBasicJoinMeshesOperator::SetBoundaries(QorNepMesh* iMesh1, QorListPtrQorNepEdge& iLoop1,
                                                        QorNepMesh* iMesh2, QorListPtrQorNepEdge& iLoop2) {
  // Both meshes are tested before the merge form is called, because that form sees the first one
  // only and would already have changed the fields.
  if (!iMesh1 || !iMesh2) return SetDiag(QorNepDiag::NullInputMesh);
  const QorNepDiag diag = SetBoundaries(iMesh1, iLoop1, iLoop2);
  // The same mesh given twice is a merge, not a join: _Mesh2 stays null and _IsJoinMode stays 0.
  if (diag == QorNepDiag::Success && iMesh1 != iMesh2) {
    _Mesh2 = iMesh2;
    _IsJoinMode = 1;
  }
  return diag;
}

QorNepDiag QorTavBasicJoinMeshesOperator::SetBoundaries(QorNepMesh* iMesh, QorListPtrQorNepEdge& iLoop1,
                                                        QorListPtrQorNepEdge& iLoop2) {
  if (!iMesh) return SetDiag(QorNepDiag::NullInputMesh);
  const QorNepDiag diag = CopyBoundaries(iLoop1, iLoop2);
  // A failed copy returns before the mesh and mode fields change.
  if (diag != QorNepDiag::Success) return diag;
  _Mesh1 = iMesh;
  // Resetting the second mesh and the join mode matters when the operator was set up as a join
  // before; the join form sets them again after this call.
  _Mesh2 = nullptr;
  _IsJoinMode = 0;
  _IsClosedBorderLoop = 1;
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::SetBoundaries(QorNepMesh* iMesh1, QorNepVertex* iStart1,
                                                        QorListPtrQorNepEdge& iChain1, QorNepVertex* iEnd1,
                                                        QorNepMesh* iMesh2, QorNepVertex* iStart2,
                                                        QorListPtrQorNepEdge& iChain2, QorNepVertex* iEnd2) {
  if (!iMesh1 || !iMesh2) return SetDiag(QorNepDiag::NullInputMesh);
  const QorNepDiag diag = SetBoundaries(iMesh1, iStart1, iChain1, iEnd1, iStart2, iChain2, iEnd2);
  // As in the closed form, two different meshes are needed for join mode.
  if (diag == QorNepDiag::Success && iMesh1 != iMesh2) {
    _Mesh2 = iMesh2;
    _IsJoinMode = 1;
  }
  return diag;
}

QorNepDiag QorTavBasicJoinMeshesOperator::SetBoundaries(QorNepMesh* iMesh, QorNepVertex* iStart1,
                                                        QorListPtrQorNepEdge& iChain1, QorNepVertex* iEnd1,
                                                        QorNepVertex* iStart2, QorListPtrQorNepEdge& iChain2,
                                                        QorNepVertex* iEnd2) {
  if (!iMesh) return SetDiag(QorNepDiag::NullInputMesh);
  // The four extremities are required for open chains and are tested before any field changes.
  // Whether the chains really run between them is not tested here.
  if (!iStart1 || !iEnd1 || !iStart2 || !iEnd2) return SetDiag(QorNepDiag::NullInputVertex);
  const QorNepDiag diag = CopyBoundaries(iChain1, iChain2);
  if (diag != QorNepDiag::Success) return diag;
  _Mesh1 = iMesh;
  _Mesh2 = nullptr;
  _IsJoinMode = 0;
  // Sends RunSteps down the open path, which handles the extremities as a separate stage.
  _IsClosedBorderLoop = 0;
  _StartVertex1 = iStart1;
  _EndVertex1 = iEnd1;
  _StartVertex2 = iStart2;
  _EndVertex2 = iEnd2;
  return QorNepDiag::Success;
}

// These options can only be switched on: they start at 0, and assigning from another operator
// replaces them with its values.
void QorTavBasicJoinMeshesOperator::SetEnableVerticesResampling() { _EnableVerticesResampling = 1; }
void QorTavBasicJoinMeshesOperator::SetIgnoreInvalidConnexityError() { _IgnoreInvalidConnexityError = 1; }
void QorTavBasicJoinMeshesOperator::SetInsertVerticesMode() { _InsertVerticesMode = 1; }
void QorTavBasicJoinMeshesOperator::SetJustMergeWhenSymmetric() { _JustMergeWhenSymmetric = 1; }
void QorTavBasicJoinMeshesOperator::SetSharpnessOnJonctions() { _SharpnessOnJonctions = 1; }

void QorTavBasicJoinMeshesOperator::SetListsForTraceBack(QorListPtrQorNepFace& iFaces) {
  Out() << kTraceBackOn;
  _TraceBack = 1;
  // Keeps the address of the caller's list, not a copy, so the list must outlive the operator's
  // use of it.
  _TraceBackFaces = &iFaces;
}

QorNepAttributes* QorTavBasicJoinMeshesOperator::GetTraceBack(const QorNepCell* iCell) const {
  // A null cell or a zero attribute id gives null before the cell is asked.
  if (!iCell || !QorNepCellAttribute_BJoinMeshId) return nullptr;
  // The lookup passes this operator's address, so a copy of the operator asks with a different
  // one.
  return iCell->GetAttribute(QorNepCellAttribute_BJoinMeshId, this);
}

void QorTavBasicJoinMeshesOperator::HangTraceBack(QorNepCell* iCell, QorNepAttributes* iAttribute) const {
  // Does nothing until SetListsForTraceBack has switched the trace on.
  if (_TraceBack && iCell && iAttribute) iCell->AddAttribute(iAttribute);
}

// ---------------------------------------------------------------------------
// Run

QorNepDiag QorTavBasicJoinMeshesOperator::Run() {
  // A failure from a setter, a copy or an earlier run is returned again without touching the
  // meshes.
  if (_Diag != QorNepDiag::Success) return _Diag;
  const QorNepDiag diag = QorTavNoThrow([&]() { return RunSteps(); });
  // Stores the result once more, so that a failure QorTavNoThrow returns in place of a stage's own
  // diagnostic is kept as well.
  return SetDiag(diag);
}

QorNepDiag QorTavBasicJoinMeshesOperator::RunSteps() {
  Out() << kJoinModeTrace << static_cast<int>(_IsJoinMode) << "\n";
  Out() << kClosedTrace << static_cast<int>(_IsClosedBorderLoop) << "\n";

  // Each step's result is stored as soon as it returns; a failure is traced
  // with the step's text and ends the run.
  auto step = [&](const char* iTrace, QorNepDiag iDiag) {
    // The stage itself has already run by now, as it is called while the arguments of step are
    // evaluated.
    SetDiag(iDiag);
    if (iDiag != QorNepDiag::Success) Out() << iTrace << ToString(iDiag) << "\n";
    return iDiag == QorNepDiag::Success;
  };

  if (_IsClosedBorderLoop) {
    if (!step(kErrorPartialMerge, RunCheckBoundariesAndMergeConfusedCells())) return _Diag;
    if (!step(kErrorPartialRemeshing, RunPartialRemeshing())) return _Diag;
  } else {
    // Set by the boundary check. When nonzero, the extremity merge, the scan and the remeshing are
    // skipped, but border cells are still extracted and the old border vertices still sampled.
    unsigned char filled = 0;
    if (!step(kErrorCheckBoundaries, RunCheckBoundariesAndFillCleanSymetric(filled))) return _Diag;
    if (filled) {
      if (!step(kErrorExtract, ExtractBorderCells())) return _Diag;
    } else {
      if (!step(kErrorMergeExtremities, RunMergeExtremityVertices())) return _Diag;
      if (!step(kErrorExtract, ExtractBorderCells())) return _Diag;
      // The && keeps the scan stage from being called at all unless vertex insertion was asked
      // for. It has to come before the remeshing.
      if (_InsertVerticesMode && !step(kErrorScan, ComputeCommonBoundaryScanAndMoveVertices())) return _Diag;
      if (!step(kErrorRemeshing, RunRemeshing())) return _Diag;
    }
    if (!step(kErrorSampling, SampleOldBorderVertices())) return _Diag;
  }
  // Both paths end here, but only after every stage before it has succeeded.
  if (!step(kErrorCheck, RunCheckResult())) return _Diag;
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::RunCheckResult() {
  if (!_Mesh1) return QorNepDiag::NoMesh;
  QorNepDiag diag = _Mesh1->Update();
  // With the ignore option, NotConnected from Update does not prevent Verification, whose answer
  // then replaces it. Without the option, NotConnected is returned at once and Verification is
  // skipped.
  if (diag == QorNepDiag::Success || (diag == QorNepDiag::NotConnected && _IgnoreInvalidConnexityError))
    diag = _Mesh1->Verification();
  // Verification may report the same lack of connexity again; only that diagnostic is forgiven,
  // and other failures pass through.
  if (_IgnoreInvalidConnexityError && diag == QorNepDiag::NotConnected) diag = QorNepDiag::Success;
  return diag;
}

// ---------------------------------------------------------------------------
// Chain checks

QorNepDiag QorTavBasicJoinMeshesOperator::CheckChainedList(QorNepVertex* iStart, QorListPtrQorNepEdge& iEdges,
                                                           QorNepVertex* iEnd) {
  // Walks the chain from iStart, vertex by vertex, and succeeds only if the last edge arrives at
  // iEnd. Passing the same vertex twice checks a closed loop.
  if (!iStart || !iEnd) return QorNepDiag::NullInputVertex;
  const int n = iEdges.Size();
  if (n < 1) return QorNepDiag::InvalidListSize;
  // These lists are indexed from 1 to Size().
  const QorNepEdge* first = iEdges[1];
  if (!first) return QorNepDiag::NullEdge;
  bool forward = true;
  QorNepVertex* current = nullptr;
  // The first edge fixes the direction for the whole chain. Edges B-A, C-B from A to C are read
  // backward: the first ends at A, so current becomes B, then C.
  if (first->GetStartVertex() == iStart) {
    current = first->GetEndVertex();
  } else if (first->GetEndVertex() == iStart) {
    forward = false;
    current = first->GetStartVertex();
  } else {
    return QorNepDiag::IncompatibleTopology;
  }
  for (int i = 2; i <= n; ++i) {
    const QorNepEdge* edge = iEdges[i];
    if (!edge) return QorNepDiag::NullEdge;
    if (forward) {
      // An edge turned against the others is refused even if it touches the chain: with A-B then
      // C-B, the second starts at C and not at B.
      if (edge->GetStartVertex() != current) return QorNepDiag::IncompatibleTopology;
      current = edge->GetEndVertex();
    } else {
      if (edge->GetEndVertex() != current) return QorNepDiag::IncompatibleTopology;
      current = edge->GetStartVertex();
    }
  }
  return current == iEnd ? QorNepDiag::Success : QorNepDiag::IncompatibleTopology;
}

// Checks a closed loop without a given start, which it deduces from how the first two edges meet.
// For A-B, B-C, C-A the first edge ends where the second starts, so the walk goes from A back to
// A.
QorNepDiag QorTavBasicJoinMeshesOperator::CheckChainedList(QorListPtrQorNepEdge& iEdges) {
  if (iEdges.Size() < 2) return QorNepDiag::InvalidListSize;
  const QorNepEdge* first = iEdges[1];
  const QorNepEdge* second = iEdges[2];
  if (!first || !second) return QorNepDiag::NullEdge;
  QorNepVertex* start1 = nullptr;
  QorNepVertex* end1 = nullptr;
  QorNepVertex* start2 = nullptr;
  QorNepVertex* end2 = nullptr;
  first->GetVertices(start1, end1);
  second->GetVertices(start2, end2);
  // Here the edges run backward, so the walk starts at the first edge's end. A two-edge loop A-B,
  // B-A meets both conditions and also passes this way, from B through A to B.
  if (start1 && start1 == end2) return CheckChainedList(end1, iEdges, end1);
  if (end1 && end1 == start2) return CheckChainedList(start1, iEdges, start1);
  // The first two edges do not follow each other in either direction, or their vertices are null.
  return QorNepDiag::Failed;
}

// ---------------------------------------------------------------------------
// Geometric utilities

double QorTavBasicJoinMeshesOperator::GetDistance(const double* iP, const double* iQ) const {
  return std::sqrt(GetSquareDistance(iP, iQ));
}

double QorTavBasicJoinMeshesOperator::GetSquareDistance(const double* iP, const double* iQ) const {
  const double dx = iQ[0] - iP[0], dy = iQ[1] - iP[1], dz = iQ[2] - iP[2];
  return dx * dx + dy * dy + dz * dz;
}

double QorTavBasicJoinMeshesOperator::GetSquareDistance(const QorNepVertex* iV1, const QorNepVertex* iV2) const {
  // A real squared distance is never negative, so -1 marks a null vertex. Test the sign before
  // comparing with a tolerance, since -1 would pass as very close.
  if (!iV1 || !iV2) return -1.0;
  return GetSquareDistance(iV1->GetCoordinates(), iV2->GetCoordinates());
}

// Works in place and can also give the length from before the division: (3, 0, 4) becomes (0.6, 0,
// 0.8) with length 5.
void QorTavBasicJoinMeshesOperator::Normalize(double* ioV, double* oLength) const {
  const double length = std::sqrt(ioV[0] * ioV[0] + ioV[1] * ioV[1] + ioV[2] * ioV[2]);
  // A zero vector has no direction: it stays zero.
  if (length > 0.0)
    for (int c = 0; c < 3; ++c) ioV[c] /= length;
  // The length is optional; a zero here tells the caller that the vector was not made unit.
  if (oLength) *oLength = length;
}
