// Removal of an inner vertex of valence two: its two edges become one.
#include "editing/ngon/QorTavNGonMeshEditionOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"

using QorTavNGonInternal::Trace;
using QorTavNGonInternal::TraceDiag;

namespace {

const char kTraceNotValenceTwo[] =
    "@@@@ Erreur dans QorTavNGonMeshEditionOperatorImpl::RemoveInternalValenceTwoVertex(...), le vertex n'est pas "
    "de valence 2\n";
const char kTraceNotInternal[] =
    "@@@@ Erreur dans QorTavNGonMeshEditionOperatorImpl::RemoveInternalValenceTwoVertex(...), le vertex n'est pas "
    "interne\n";
// A hex escape takes in every hex digit that follows it. These end at t and s; a letter from a to
// f right after one would become part of the escape.
const char kTraceTooSmall[] =
    "@@@@ Erreur dans QorTavNGonMeshEditionOperatorImpl::RemoveInternalValenceTwoVertex(...), une face aurait moins "
    "de 3 c\xF4t\xE9s\n";
const char kTraceCreateEdge[] = "@@@@ Erreur dans QorTavMeshTopoModifOperator::CreateEdge(...), Diag = ";

// The sides of the face that do not touch its corner iCorner, from the side
// after it round to the side before the one arriving at it.
void SidesAwayFrom(const QorNepFace* iFace, int iCorner, QorListPtrQorNepEdge& oLoop) {
  const int n = iFace->GetNbEdges();
  // Skips the two sides that meet at the corner. With n = 5 and iCorner = 2, k = 1, 2, 3 gives
  // sides 3, 4, 5, leaving out side 1, which arrives at the corner, and side 2, which leaves it.
  for (int k = 1; k <= n - 2; ++k) oLoop.Append(iFace->GetEdge((iCorner - 1 + k) % n + 1));
}

}  // namespace

QorNepDiag QorTavNGonMeshEditionOperatorImpl::RemoveInternalValenceTwoVertex(QorNepVertex* iVertex,
                                                                             QorNepEdge** oNewEdge) {
  if (oNewEdge) *oNewEdge = nullptr;
  return Guarded([&]() { return DoRemoveInternalValenceTwoVertex(iVertex, oNewEdge); });
}

// Drops the two sides at the vertex from both faces round it, closes each open loop with one new
// edge between the vertex's two neighbours, and replaces the faces. The checks come before the
// first change, so an unsuitable vertex leaves the mesh as it was.
QorNepDiag QorTavNGonMeshEditionOperatorImpl::DoRemoveInternalValenceTwoVertex(QorNepVertex* iVertex,
                                                                               QorNepEdge** oNewEdge) {
  if (!iVertex) return Keep(QorNepDiag::NullInputVertex);
  QorNepDiag diag = CheckSetUp();
  if (diag != QorNepDiag::Success) return diag;
  if (!Owns(iVertex)) return Keep(QorNepDiag::CellOfOtherMesh);
  const QorListPtrQorNepEdge* edges = iVertex->GetEdges();
  if (!edges) return Keep(QorNepDiag::NullList);
  if (edges->Size() != 2) {
    Trace(kTraceNotValenceTwo);
    return Keep(QorNepDiag::UnsuitableVertex);
  }
  QorNepEdge* first = (*edges)[1];
  QorNepEdge* second = (*edges)[2];
  if (!first || !second) return Keep(QorNepDiag::NullEdge);
  // An edge without a second face lies on the border, and so does its end vertex.
  if (!first->GetSecondFace() || !second->GetSecondFace()) {
    Trace(kTraceNotInternal);
    return Keep(QorNepDiag::UnsuitableVertex);
  }
  QorNepFace* firstFace = first->GetFirstFace();
  QorNepFace* secondFace = first->GetSecondFace();
  if (!firstFace || !secondFace) return Keep(QorNepDiag::NullFace);
  // Both edges lie between the same two faces round an inner vertex of
  // valence two.
  if (second->GetOtherFace(firstFace) != secondFace) {
    Trace(kTraceNotInternal);
    return Keep(QorNepDiag::UnsuitableVertex);
  }
  const int firstCorner = firstFace->GetVertexIndex(iVertex);
  const int secondCorner = secondFace->GetVertexIndex(iVertex);
  if (firstCorner < 1 || secondCorner < 1) return Keep(QorNepDiag::CellNotFound);
  // Each face loses one side: a triangle would be left with two.
  if (firstFace->GetNbEdges() < 4 || secondFace->GetNbEdges() < 4) {
    Trace(kTraceTooSmall);
    return Keep(QorNepDiag::UnsuitableVertex);
  }

  QorListPtrQorNepEdge firstLoop, secondLoop;
  SidesAwayFrom(firstFace, firstCorner, firstLoop);
  SidesAwayFrom(secondFace, secondCorner, secondLoop);
  const int n = firstFace->GetNbEdges();
  // The neighbouring corners, wrapped into 1 to n. With n = 5 and the vertex at corner 1, the one
  // before is (1 + 5 - 2) % 5 + 1 = 5 and the one after is 1 % 5 + 1 = 2.
  QorNepVertex* before = firstFace->GetVertex((firstCorner + n - 2) % n + 1);
  QorNepVertex* after = firstFace->GetVertex(firstCorner % n + 1);
  if (!before || !after) return Keep(QorNepDiag::NullVertex);

  QorNepEdge* joined = nullptr;
  // One edge serves both faces: the first runs it from before to after, the second from after to
  // before. It is made while the old faces still stand, so a failure here leaves them in place.
  diag = _TopoModifOperator->CreateEdge(before, after, joined);
  if (diag == QorNepDiag::Success && !joined) diag = QorNepDiag::NullEdge;
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceCreateEdge, diag);
    return Keep(diag);
  }
  // A crease that ran through the vertex runs on along the joined edge.
  if (first->GetStoredSharpness() == second->GetStoredSharpness() &&
      first->GetSmoothing() == second->GetSmoothing()) {
    // When the two old edges differ in sharpness or smoothing, neither is preferred and the joined
    // edge keeps the values it was created with.
    joined->SetSharpness(first->GetStoredSharpness());
    joined->SetSmoothing(first->GetSmoothing());
  }
  firstLoop.Append(joined);
  secondLoop.Append(joined);

  // Both tags are read before the first removal, because CreateFacePair needs them once the old
  // faces are gone.
  const unsigned int firstTag = firstFace->GetTag();
  const unsigned int secondTag = secondFace->GetTag();
  diag = _TopoModifOperator->RemoveFace(firstFace);
  if (diag == QorNepDiag::Success) diag = _TopoModifOperator->RemoveFace(secondFace);
  if (diag != QorNepDiag::Success) return Keep(diag);
  QorNepFace* newFirst = nullptr;
  QorNepFace* newSecond = nullptr;
  QorNepDiag journal = QorNepDiag::Success;
  diag = CreateFacePair(firstLoop, firstTag, secondLoop, secondTag, newFirst, newSecond, journal);
  if (diag != QorNepDiag::Success) return Keep(diag);
  // Prunes the vertex and its two old edges.
  _TopoModifOperator->UpdateCurrentMesh();
  if (oNewEdge) *oNewEdge = joined;
  // A journal failure is reported only here, with the vertex already removed and the new edge
  // already handed out.
  return journal == QorNepDiag::Success ? QorNepDiag::Success : Keep(journal);
}
