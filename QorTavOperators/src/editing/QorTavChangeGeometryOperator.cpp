/*
 * Applies edits of vertex positions, weights, detail vectors and edge sharpness to a mesh by
 * handing each one at once to the mesh-editing object kept in the base class. Most edits take the
 * same path: BeginEdit clears the run flag and demands that object, Admit or AdmitVector screens
 * the arguments, and Forward makes the call with exceptions contained. Sharpness and smoothing
 * edits meet in EdgeWeight instead, which may take a weighted road when the auto-weight flag is
 * set. Running the operator replays no edit; it only updates the current mesh after them.
 */
#include "QorTavChangeGeometryOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"
#include "editing/QorTavEditingSupport.h"
#include "framework/QorTavNoThrow.h"
#include "framework/QorTavOperatorFactory.h"

#include <cmath>

namespace {

// Sharpness values (read as unsigned 16 bits) up to this one go through the
// weighted road; fully sharp and negative values are passed on.
const unsigned short kLargestWeightedSharpness = 998;

// Which of the mesh-editing object's sharpness operations an edit stands for.
enum class EdgeEdit { Sharpness, SharpnessAndSmoothing, Smoothing };

}  // namespace

QorTavChangeGeometryOperator::QorTavChangeGeometryOperator(QorNepMesh* iMesh,
                                                           QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator), _AutoWeightOnVertices(0) {
  // Set only in this constructor; the copy constructor leaves the setting to the copy of the base
  // part.
  SetMultiRunOperator(1);
}

QorTavChangeGeometryOperator::QorTavChangeGeometryOperator(const QorTavChangeGeometryOperator& iOther)
    : QorTavSubdivisionMeshOperator(iOther), _AutoWeightOnVertices(iOther._AutoWeightOnVertices) {}

// The base assignment carries the mesh, the mesh-editing object and the run state. A member added
// to this class has to be copied both here and in the copy constructor, since both are written by
// hand.
QorTavChangeGeometryOperator& QorTavChangeGeometryOperator::operator=(const QorTavChangeGeometryOperator& iOther) {
  QorTavSubdivisionMeshOperator::operator=(iOther);
  _AutoWeightOnVertices = iOther._AutoWeightOnVertices;
  return *this;
}

QorTavChangeGeometryOperator::~QorTavChangeGeometryOperator() = default;

// The edits have already reached the mesh-editing object by the time this is called, so there is
// no list of pending changes to apply.
QorNepDiag QorTavChangeGeometryOperator::RunOperator() { return UpdateCurrentMesh(); }

namespace {

// The checks every forwarding edit makes before it reaches the mesh-editing
// object; Success lets it through. A null cell is left to the mesh-editing
// object, which has a code for each kind. Cells are tested against the
// current mesh only when there is one.
QorNepDiag Admit(const QorNepMesh* iMesh, const QorNepCell* iCell) {
  // Meshes are compared by address, so a cell of an identical copy of the mesh is refused too.
  // Without a current mesh, a cell of any mesh passes.
  if (iCell && iMesh && iCell->GetMesh() != iMesh) return QorNepDiag::CellOfOtherMesh;
  return QorNepDiag::Success;
}

QorNepDiag AdmitVector(const QorNepMesh* iMesh, const QorNepCell* iCell, const double* iVector) {
  // The values are tested before the cell: a vector holding a NaN gives InvalidValue even when the
  // cell also belongs to another mesh. A null vector is not read here and goes on to the
  // mesh-editing object.
  if (iVector && !QorTavInternal::IsFinitePoint(iVector)) return QorNepDiag::InvalidValue;
  return Admit(iMesh, iCell);
}

// Runs a forward once its admission passed; nothing thrown below leaves.
template <class Call>
QorNepDiag Forward(QorNepDiag iAdmission, Call&& iCall) {
  // The call is not made at all when admission failed. The lambdas passed in dereference the
  // mesh-editing object, so BeginEdit must have succeeded before this is reached. The admission
  // code is returned to the caller without being stored by SetDiag.
  if (iAdmission != QorNepDiag::Success) return iAdmission;
  return QorTavNoThrow(iCall);
}

}  // namespace

// Every edit clears the run flag and needs a mesh-editing object (72,
// stored).
QorNepDiag QorTavChangeGeometryOperator::BeginEdit() {
  // Cleared ahead of the test, so an edit that fails for want of a mesh-editing object still
  // resets the flag.
  _HasAlreadyRun = 0;
  if (!_TopoModifOperator) return SetDiag(QorNepDiag::OperatorMissing);
  return QorNepDiag::Success;
}

QorNepDiag QorTavChangeGeometryOperator::SetVertexCoordinates(QorNepVertex* iVertex, double iX, double iY, double iZ) {
  // The array exists only for the finiteness test; the three doubles themselves are forwarded.
  const double xyz[3] = {iX, iY, iZ};
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  return Forward(AdmitVector(_CurrentMesh, iVertex, xyz),
                 [&] { return _TopoModifOperator->SetVertexCoordinates(iVertex, iX, iY, iZ); });
}

QorNepDiag QorTavChangeGeometryOperator::SetVertexCoordinates(QorNepVertex* iVertex, const double* iXyz) {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  return Forward(AdmitVector(_CurrentMesh, iVertex, iXyz),
                 [&] { return _TopoModifOperator->SetVertexCoordinates(iVertex, iXyz); });
}

QorNepDiag QorTavChangeGeometryOperator::SetVertexWeight(QorNepVertex* iVertex, double iWeight) {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  // A NaN or infinite weight is refused before the vertex is looked at.
  return Forward(std::isfinite(iWeight) ? Admit(_CurrentMesh, iVertex) : QorNepDiag::InvalidValue,
                 [&] { return _TopoModifOperator->SetVertexWeight(iVertex, iWeight); });
}

QorNepDiag QorTavChangeGeometryOperator::SetWeightOnAllBoundaryVertices(double iWeight) {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  // The vertices come from the current mesh, so here a missing mesh is an error, whereas the
  // single-cell edits merely skip their ownership test.
  if (!_CurrentMesh) return QorNepDiag::NoMesh;
  if (!std::isfinite(iWeight)) return QorNepDiag::InvalidValue;
  return QorTavNoThrow([&]() -> QorNepDiag {
    const QorListPtrQorNepVertex* vertices = _CurrentMesh->GetVertices();
    if (!vertices) return QorNepDiag::NullList;
    // The list counts from 1 and is walked from its end; an empty one gives Success.
    for (int i = vertices->Size(); i >= 1; --i) {
      QorNepVertex* vertex = (*vertices)[i];
      if (!vertex || vertex->IsInternal()) continue;
      const QorNepDiag diag = _TopoModifOperator->SetVertexWeight(vertex, iWeight);
      // The first failure ends the walk, and vertices already visited keep their new weight: there
      // is no rollback.
      if (diag != QorNepDiag::Success) return diag;
    }
    return QorNepDiag::Success;
  });
}

// Any nonzero value is stored as 1. The flag is read by later edge edits in EdgeWeight; setting it
// changes no vertex by itself and leaves the run flag alone.
void QorTavChangeGeometryOperator::SetAutoWeightOnVertices(unsigned char iAutoWeight) {
  _AutoWeightOnVertices = iAutoWeight ? 1 : 0;
}

QorNepDiag QorTavChangeGeometryOperator::SetDetail(QorNepVertex* iVertex, int iLevel, const double* iVector) {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  // The level is forwarded as given, as are the indices and the daughter number in the edge and
  // face forms; only the vector and the cell are screened here.
  return Forward(AdmitVector(_CurrentMesh, iVertex, iVector),
                 [&] { return _TopoModifOperator->SetDetail(iVertex, iLevel, iVector); });
}

QorNepDiag QorTavChangeGeometryOperator::SetDetail(QorNepEdge* iEdge, int iIndex, int iLevel, const double* iVector) {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  return Forward(AdmitVector(_CurrentMesh, iEdge, iVector),
                 [&] { return _TopoModifOperator->SetDetail(iEdge, iIndex, iLevel, iVector); });
}

QorNepDiag QorTavChangeGeometryOperator::SetDetail(QorNepFace* iFace, int iI, int iJ, int iLevel, const double* iVector,
                                                   int iDaughter) {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  return Forward(AdmitVector(_CurrentMesh, iFace, iVector),
                 [&] { return _TopoModifOperator->SetDetail(iFace, iI, iJ, iLevel, iVector, iDaughter); });
}

QorNepDiag QorTavChangeGeometryOperator::AddDetail(QorNepVertex* iVertex, int iLevel, const double* iVector) {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  return Forward(AdmitVector(_CurrentMesh, iVertex, iVector),
                 [&] { return _TopoModifOperator->AddDetail(iVertex, iLevel, iVector); });
}

QorNepDiag QorTavChangeGeometryOperator::AddDetail(QorNepEdge* iEdge, int iIndex, int iLevel, const double* iVector) {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  return Forward(AdmitVector(_CurrentMesh, iEdge, iVector),
                 [&] { return _TopoModifOperator->AddDetail(iEdge, iIndex, iLevel, iVector); });
}

QorNepDiag QorTavChangeGeometryOperator::AddDetail(QorNepFace* iFace, int iI, int iJ, int iLevel, const double* iVector,
                                                   int iDaughter) {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  return Forward(AdmitVector(_CurrentMesh, iFace, iVector),
                 [&] { return _TopoModifOperator->AddDetail(iFace, iI, iJ, iLevel, iVector, iDaughter); });
}

QorNepDiag QorTavChangeGeometryOperator::RemoveDetail(QorNepVertex* iVertex, int iLevel) {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  // With no vector to test, the ownership check alone is the admission.
  return Forward(Admit(_CurrentMesh, iVertex), [&] { return _TopoModifOperator->RemoveDetail(iVertex, iLevel); });
}

QorNepDiag QorTavChangeGeometryOperator::RemoveDetail(QorNepEdge* iEdge, int iIndex, int iLevel) {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  return Forward(Admit(_CurrentMesh, iEdge), [&] { return _TopoModifOperator->RemoveDetail(iEdge, iIndex, iLevel); });
}

QorNepDiag QorTavChangeGeometryOperator::RemoveDetail(QorNepFace* iFace, int iI, int iJ, int iLevel, int iDaughter) {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  return Forward(Admit(_CurrentMesh, iFace),
                 [&] { return _TopoModifOperator->RemoveDetail(iFace, iI, iJ, iLevel, iDaughter); });
}

QorNepDiag QorTavChangeGeometryOperator::RemoveLOD(QorNepEdge* iEdge, int iLevel) {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  return Forward(Admit(_CurrentMesh, iEdge), [&] { return _TopoModifOperator->RemoveLOD(iEdge, iLevel); });
}

QorNepDiag QorTavChangeGeometryOperator::RemoveLOD(QorNepFace* iFace, int iLevel) {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  return Forward(Admit(_CurrentMesh, iFace), [&] { return _TopoModifOperator->RemoveLOD(iFace, iLevel); });
}

QorNepDiag QorTavChangeGeometryOperator::RemoveAllDetails() {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  // No cell or value needs screening, so admission is a constant Success; Forward still serves to
  // contain exceptions.
  return Forward(QorNepDiag::Success, [&] { return _TopoModifOperator->RemoveAllDetails(); });
}

QorNepDiag QorTavChangeGeometryOperator::ConvertDetailsToLocalFrame() {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  return Forward(QorNepDiag::Success, [&] { return _TopoModifOperator->ConvertDetailsToLocalFrame(); });
}

QorNepDiag QorTavChangeGeometryOperator::ConvertDetailsToGlobalFrame() {
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  return Forward(QorNepDiag::Success, [&] { return _TopoModifOperator->ConvertDetailsToGlobalFrame(); });
}

// Common body of the three edge setters. EdgeEdit is local to this file, so the kind of edit
// arrives as an int in iForward. It decides which of the two values is the caller's and which must
// be read from the edge.
QorNepDiag QorTavChangeGeometryOperator::EdgeWeight(QorNepEdge* iEdge, short iSharpness, unsigned char iSmoothing,
                                                    int iForward) {
  _HasAlreadyRun = 0;
  // Tested before BeginEdit, so a null edge is reported as such even when the mesh-editing object
  // is missing too. The flag is cleared above because this return bypasses BeginEdit.
  if (!iEdge) return SetDiag(QorNepDiag::NullInputEdge);
  if (BeginEdit() != QorNepDiag::Success) return GetDiag();
  const EdgeEdit edit = static_cast<EdgeEdit>(iForward);
  return QorTavNoThrow([&]() -> QorNepDiag {
    const QorNepDiag admission = Admit(_CurrentMesh, iEdge);
    if (admission != QorNepDiag::Success) return admission;
    // A smoothing edit brings no sharpness of its own, so the edge's present one decides the road.
    const short sharpness = edit == EdgeEdit::Smoothing ? iEdge->GetSharpness() : iSharpness;
    // The cast sends negative values past the limit: -1 reads as 65535 and takes the direct road.
    // 998 is still weighted, 999 is not.
    if (_AutoWeightOnVertices && static_cast<unsigned short>(sharpness) <= kLargestWeightedSharpness) {
      const unsigned char smoothing = edit == EdgeEdit::Sharpness ? iEdge->GetSmoothing() : iSmoothing;
      // Smoothing travels in the sign: sharpness 500 is passed as 500 with smoothing on and as
      // -500 with it off. This road bypasses the mesh-editing object, and its result is stored as
      // well as returned.
      return SetDiag(::SetEdgeWeight(iEdge, smoothing ? sharpness : -sharpness, 1));
    }
    switch (edit) {
      case EdgeEdit::Sharpness:
        return _TopoModifOperator->SetSharpnessOnEdge(iEdge, iSharpness);
      case EdgeEdit::SharpnessAndSmoothing:
        return _TopoModifOperator->SetSharpnessOnEdge(iEdge, iSharpness, iSmoothing);
      case EdgeEdit::Smoothing:
        // Leaves the switch so that the final return serves this case and every path of the lambda
        // returns a value.
        break;
    }
    return _TopoModifOperator->SetSmoothingOnEdge(iEdge, iSmoothing);
  });
}

QorNepDiag QorTavChangeGeometryOperator::SetSharpnessOnEdge(QorNepEdge* iEdge, short iSharpness) {
  // The 0 is a filler that is never read: for this kind EdgeWeight takes the smoothing from the
  // edge, and the direct call has no smoothing argument.
  return EdgeWeight(iEdge, iSharpness, 0, static_cast<int>(EdgeEdit::Sharpness));
}

QorNepDiag QorTavChangeGeometryOperator::SetSharpnessOnEdge(QorNepEdge* iEdge, short iSharpness,
                                                            unsigned char iSmoothing) {
  return EdgeWeight(iEdge, iSharpness, iSmoothing, static_cast<int>(EdgeEdit::SharpnessAndSmoothing));
}

QorNepDiag QorTavChangeGeometryOperator::SetSmoothingOnEdge(QorNepEdge* iEdge, unsigned char iSmoothing) {
  // Here the sharpness is the filler, replaced by the edge's own value before the limit is tested.
  return EdgeWeight(iEdge, 0, iSmoothing, static_cast<int>(EdgeEdit::Smoothing));
}

QorTavChangeGeometryOperator* QorTavCreateChangeGeometryOperator(QorNepMesh* iMesh,
                                                                 QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavChangeGeometryOperator>(iMesh, iTopoModifOperator);
}
