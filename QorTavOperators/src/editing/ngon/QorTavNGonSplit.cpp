// Splits of an edge at a ratio and of a face between two of its corners.
#include "editing/ngon/QorTavNGonMeshEditionOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTolerance.h"
#include "QorWekOutput.h"

#include <cmath>

using QorTavNGonInternal::TraceDiag;

namespace {

const char kTraceCreateEdge[] = "@@@@ Erreur dans QorTavMeshTopoModifOperator::CreateEdge(...), Diag = ";
const char kTraceSameFaces[] =
    "@@@@ Erreur dans QorTavNGonMeshEditionOperatorImpl::CheckVerticesAreInSameFaces(...), Diag = ";
const char kTraceTwoCommonFaces[] = "@@@@ Les vertex se trouvent sur deux faces communes\n";

// Left squared because DoSplitFace compares it with a squared threshold; DoSplitEdge takes the
// root itself, as it scales the length by the ratio.
double SquaredDistance(const double* iA, const double* iB) {
  const double dx = iA[0] - iB[0], dy = iA[1] - iB[1], dz = iA[2] - iB[2];
  return dx * dx + dy * dy + dz * dz;
}

// The face's edge loop with iOld replaced by iFirst then iSecond.
void LoopWithSplitSide(const QorNepFace* iFace, const QorNepEdge* iOld, QorNepEdge* iFirst, QorNepEdge* iSecond,
                       QorListPtrQorNepEdge& oLoop) {
  // The loop grows by one side: a square with sides e1 to e4 whose e2 is split gives e1, iFirst,
  // iSecond, e3, e4. The caller picks the order of the halves, since it must follow the direction
  // in which this face runs the old edge.
  oLoop.RemoveAll();
  oLoop.Reserve(iFace->GetNbEdges() + 1);
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    QorNepEdge* edge = iFace->GetEdge(k);
    if (edge == iOld) {
      oLoop.Append(iFirst);
      oLoop.Append(iSecond);
    } else {
      oLoop.Append(edge);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Split of an edge

QorNepDiag QorTavNGonMeshEditionOperatorImpl::SplitEdge(QorNepEdge* iEdge, double iRatio,
                                                        QorNepFace* iFaceOfInterest, QorNepFace*& oReplacement,
                                                        QorNepVertex** oNewVertex, QorNepEdge** oFirstHalf,
                                                        QorNepEdge** oSecondHalf) {
  // Every output is cleared before the work starts, so an early return leaves null pointers and
  // not values from an earlier call.
  oReplacement = nullptr;
  if (oNewVertex) *oNewVertex = nullptr;
  if (oFirstHalf) *oFirstHalf = nullptr;
  if (oSecondHalf) *oSecondHalf = nullptr;
  return Guarded([&]() {
    return DoSplitEdge(iEdge, iRatio, iFaceOfInterest, oReplacement, oNewVertex, oFirstHalf, oSecondHalf);
  });
}

// Short form for callers that follow no face: oNewEdge, when given, ends up with the half from the
// new vertex to the end of the old edge.
QorNepDiag QorTavNGonMeshEditionOperatorImpl::SplitEdge(QorNepEdge* iEdge, double iRatio, QorNepVertex** oNewVertex,
                                                        QorNepEdge** oNewEdge) {
  QorNepFace* replacement = nullptr;
  // One pointer for both halves: the second half is written last.
  return SplitEdge(iEdge, iRatio, nullptr, replacement, oNewVertex, oNewEdge, oNewEdge);
}

// Makes the new vertex and both halves first, then prepares the loops of the neighbouring faces,
// and only then removes the old edge and creates the replacing faces. The input and length checks
// come before the first creation, so a split they refuse adds nothing to the mesh.
QorNepDiag QorTavNGonMeshEditionOperatorImpl::DoSplitEdge(QorNepEdge* iEdge, double iRatio,
                                                          QorNepFace* iFaceOfInterest, QorNepFace*& oReplacement,
                                                          QorNepVertex** oNewVertex, QorNepEdge** oFirstHalf,
                                                          QorNepEdge** oSecondHalf) {
  if (!iEdge) return Keep(QorNepDiag::NullInputEdge);
  QorNepDiag diag = CheckSetUp();
  if (diag != QorNepDiag::Success) return diag;
  if (!Owns(iEdge)) return Keep(QorNepDiag::CellOfOtherMesh);
  // Written so that NaN fails the test too.
  const double ratio = (iRatio > 0.0 && iRatio < 1.0) ? iRatio : 0.5;
  QorNepVertex* start = nullptr;
  QorNepVertex* end = nullptr;
  iEdge->GetVertices(start, end, nullptr);
  if (!start || !end) return Keep(QorNepDiag::NullVertex);
  const double* a = start->GetCoordinates();
  const double* b = end->GetCoordinates();
  if (!a || !b) return Keep(QorNepDiag::NullObject);
  const double length = std::sqrt(SquaredDistance(a, b));
  const double resolution = QorGetDefaultTolerance().GetResolution();
  // An infinite length would pass the comparison with the resolution, so finiteness is tested as
  // well.
  if (!std::isfinite(length) || !(length > resolution)) return Keep(QorNepDiag::DegenerateGeometry);
  // Neither half may be an edge of no length either (a ratio a hair from 0
  // or 1 would put the new vertex on an end).
  if (!(ratio * length > resolution) || !((1.0 - ratio) * length > resolution))
    return Keep(QorNepDiag::DegenerateGeometry);

  // The ratio is measured from the start: with a at x = 0, b at x = 10 and a ratio of 0.25, x is
  // 0.75 * 0 + 0.25 * 10 = 2.5, which leaves halves of 2.5 and 7.5.
  const double point[3] = {(1.0 - ratio) * a[0] + ratio * b[0], (1.0 - ratio) * a[1] + ratio * b[1],
                           (1.0 - ratio) * a[2] + ratio * b[2]};
  QorNepVertex* middle = nullptr;
  diag = _TopoModifOperator->CreateVertex(point, middle);
  if (!middle) return Keep(diag != QorNepDiag::Success ? diag : QorNepDiag::NullVertex);
  QorNepEdge* firstHalf = nullptr;
  QorNepEdge* secondHalf = nullptr;
  _TopoModifOperator->CreateEdge(start, middle, firstHalf);
  if (firstHalf) _TopoModifOperator->CreateEdge(middle, end, secondHalf);
  if (!firstHalf || !secondHalf) return Keep(QorNepDiag::NullEdge);
  // Both halves carry the crease of the edge, whatever its kind: smooth,
  // semi-sharp or fully sharp. The stored value is copied, so that a border
  // edge's halves read as it did.
  firstHalf->SetSharpness(iEdge->GetStoredSharpness());
  firstHalf->SetSmoothing(iEdge->GetSmoothing());
  secondHalf->SetSharpness(iEdge->GetStoredSharpness());
  secondHalf->SetSmoothing(iEdge->GetSmoothing());

  // The first face runs the edge in its own orientation, start to end; the
  // second face runs it back.
  QorNepFace* firstFace = iEdge->GetFirstFace();
  QorNepFace* secondFace = iEdge->GetSecondFace();
  QorListPtrQorNepEdge firstLoop, secondLoop;
  // Tags and loops are read while the edge and its faces are still in place. After RemoveEdge the
  // old face pointers serve only for null tests and comparisons.
  const unsigned int firstTag = firstFace ? firstFace->GetTag() : 0;
  const unsigned int secondTag = secondFace ? secondFace->GetTag() : 0;
  if (firstFace) LoopWithSplitSide(firstFace, iEdge, firstHalf, secondHalf, firstLoop);
  // This face meets the end vertex first: for an edge from S to E with middle M it runs E to M,
  // then M to S, hence the second half before the first.
  if (secondFace) LoopWithSplitSide(secondFace, iEdge, secondHalf, firstHalf, secondLoop);

  diag = _TopoModifOperator->RemoveEdge(iEdge, nullptr);
  if (diag != QorNepDiag::Success) return Keep(diag);

  QorNepDiag journal = QorNepDiag::Success;
  QorNepFace* newFirst = nullptr;
  QorNepFace* newSecond = nullptr;
  if (firstFace) {
    diag = _TopoModifOperator->CreateFace(firstLoop, newFirst);
    if (diag == QorNepDiag::Success && !newFirst) diag = QorNepDiag::NullFace;
    if (diag != QorNepDiag::Success) return Keep(diag);
    // A journal failure does not stop the split. It is held back, the item of the second face is
    // then skipped, and the diag is returned once the faces and outputs are in place.
    if (_FollowCells) journal = AddFaceJournalItem(newFirst, firstTag);
  }
  if (secondFace) {
    diag = _TopoModifOperator->CreateFace(secondLoop, newSecond);
    if (diag == QorNepDiag::Success && !newSecond) diag = QorNepDiag::NullFace;
    if (diag != QorNepDiag::Success) return Keep(diag);
    if (_FollowCells && journal == QorNepDiag::Success) journal = AddFaceJournalItem(newSecond, secondTag);
  }
  // The face of interest has been replaced, so it is matched by address to the side it was on; a
  // face on neither side leaves oReplacement null.
  if (iFaceOfInterest && iFaceOfInterest == firstFace) oReplacement = newFirst;
  if (iFaceOfInterest && iFaceOfInterest == secondFace) oReplacement = newSecond;

  TidyLists();
  if (oNewVertex) *oNewVertex = middle;
  if (oFirstHalf) *oFirstHalf = firstHalf;
  if (oSecondHalf) *oSecondHalf = secondHalf;
  return journal == QorNepDiag::Success ? QorNepDiag::Success : Keep(journal);
}

// ---------------------------------------------------------------------------
// Split of a face

QorNepDiag QorTavNGonMeshEditionOperatorImpl::SplitFace(QorNepVertex* iFirst, QorNepVertex* iSecond,
                                                        QorNepFace** oFirstHalf, QorNepFace** oSecondHalf) {
  if (oFirstHalf) *oFirstHalf = nullptr;
  if (oSecondHalf) *oSecondHalf = nullptr;
  return Guarded([&]() { return DoSplitFace(iFirst, iSecond, oFirstHalf, oSecondHalf); });
}

// Cuts the one face that holds both vertices by a new edge between them: its sides are shared out
// into two loops, the edge closes both, and two faces take the place of the old one.
QorNepDiag QorTavNGonMeshEditionOperatorImpl::DoSplitFace(QorNepVertex* iFirst, QorNepVertex* iSecond,
                                                          QorNepFace** oFirstHalf, QorNepFace** oSecondHalf) {
  if (!iFirst || !iSecond) return Keep(QorNepDiag::NullInputVertex);
  QorNepDiag diag = CheckSetUp();
  if (diag != QorNepDiag::Success) return diag;
  if (!Owns(iFirst) || !Owns(iSecond)) return Keep(QorNepDiag::CellOfOtherMesh);
  if (iFirst == iSecond) return Keep(QorNepDiag::SameCellTwice);
  // Corners that are neighbours in the face are already joined by a side and are refused here.
  // Each loop therefore gets at least two sides and, with the new edge, makes at least a triangle.
  if (_Mesh->GetEdgeFromTags(iFirst->GetTag(), iSecond->GetTag())) {
    QorWekOutput::GetOut() << "@@@@ Une edge existe d\xE9j\xE0 entre les vertex #" << iFirst->GetTag() << " et #"
                           << iSecond->GetTag() << "\n";
    return Keep(QorNepDiag::Failed);
  }
  QorListPtrQorNepVertex pair;
  pair.Append(iFirst);
  pair.Append(iSecond);
  QorListPtrQorNepFace common;
  diag = CheckVerticesAreInSameFaces(pair, common);
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceSameFaces, diag);
    return Keep(diag);
  }
  // With two common faces nothing tells which one to cut, so the request is refused.
  if (common.Size() > 1) {
    QorTavNGonInternal::Trace(kTraceTwoCommonFaces);
    return Keep(QorNepDiag::Failed);
  }
  QorNepFace* face = common[1];
  if (!face) return Keep(QorNepDiag::NullFace);
  // The new edge would have no length.
  if (SquaredDistance(iFirst->GetCoordinates(), iSecond->GetCoordinates()) <=
      QorGetDefaultTolerance().GetSquareDistanceThreshold())
    return Keep(QorNepDiag::DegenerateGeometry);

  // Loop A runs the sides from the first vertex's corner up to the second's,
  // loop B the others; the new edge closes both, run one way by each.
  const int n = face->GetNbEdges();
  const int firstCorner = face->GetVertexIndex(iFirst);
  const int secondCorner = face->GetVertexIndex(iSecond);
  QorListPtrQorNepEdge loopA, loopB;
  // The step k % n + 1 wraps from side n back to side 1. With n = 5, first corner 4 and second
  // corner 2, loop A takes sides 4, 5, 1 and loop B sides 2, 3. The walks end because the common
  // face holds both vertices, so each index is met on the way round.
  for (int k = firstCorner; k != secondCorner; k = k % n + 1) loopA.Append(face->GetEdge(k));
  for (int k = secondCorner; k != firstCorner; k = k % n + 1) loopB.Append(face->GetEdge(k));

  QorNepEdge* chord = nullptr;
  // Created before the face is removed, so a failure here leaves the face in place.
  diag = _TopoModifOperator->CreateEdge(iFirst, iSecond, chord);
  if (diag == QorNepDiag::Success && !chord) diag = QorNepDiag::NullEdge;
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceCreateEdge, diag);
    return Keep(diag);
  }
  // Loop A stops at the second corner and needs the chord back to the first; loop B stops at the
  // first and needs it the other way.
  loopA.Append(chord);
  loopB.Append(chord);

  // Read before the face is removed; both halves are passed the tag of the face they replace.
  const unsigned int tag = face->GetTag();
  diag = _TopoModifOperator->RemoveFace(face);
  if (diag != QorNepDiag::Success) return Keep(diag);
  QorNepFace* faceA = nullptr;
  QorNepFace* faceB = nullptr;
  QorNepDiag journal = QorNepDiag::Success;
  diag = CreateFacePair(loopA, tag, loopB, tag, faceA, faceB, journal);
  if (diag != QorNepDiag::Success) return Keep(diag);
  if (oFirstHalf) *oFirstHalf = faceA;
  if (oSecondHalf) *oSecondHalf = faceB;
  TidyLists();
  return journal == QorNepDiag::Success ? QorNepDiag::Success : Keep(journal);
}
