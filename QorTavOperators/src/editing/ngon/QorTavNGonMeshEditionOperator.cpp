// The n-gon edition service: factory and lifetime, the two static queries,
// the checks shared by the merges, the journal items and the removal of a
// face. The primitives that build faces live beside this file, one file per
// family.
#include "editing/ngon/QorTavNGonMeshEditionOperatorImpl.h"

#include "QorNepBitSet.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekOutput.h"
#include "framework/QorTavFaceJournalRecords.h"
#include "framework/QorTavOperatorFactory.h"

#include <vector>

namespace QorTavNGonInternal {

// Ends the line itself, so the texts given to it stop at "Diag = ". Trace adds nothing, and a text
// meant for it must carry its own line feed, as kTraceNoCommonFace does.
void TraceDiag(const char* iText, QorNepDiag iDiag) {
  QorWekOutput::GetOut() << iText << ToString(iDiag) << "\n";
}

void Trace(const char* iText) { QorWekOutput::GetOut() << iText; }

}  // namespace QorTavNGonInternal

using QorTavNGonInternal::TraceDiag;

namespace {

const char kTraceFacesAroundVertex[] =
    "@@@@ Erreur dans QorTavNGonMeshEditionOperatorImpl::GetAllFacesAroundVertexFast(...), Diag = ";
// The accented letters are written as one-byte hex escapes. Such an escape swallows every hex
// digit that follows it, so it is ended here by a space and by an "s"; a letter from a to f right
// after it would change the byte.
const char kTraceNoCommonFace[] = "@@@@ Erreur: pas de faces communes \xE0 tous les vertex donn\xE9s.\n";
const char kTraceConsecutive[] =
    "@@@@ Erreur dans QorTavNGonMeshEditionOperatorImpl::CheckVerticesAreConsecutiveInFace(...), Diag = ";
const char kTraceRemoveFace[] = "@@@@ Erreur dans QorTavNGonMeshEditionOperatorImpl::RemoveFace(...), Diag = ";
const char kTraceUpdate[] = "@@@@ Erreur dans QorTavNGonMeshEditionOperatorImpl::UpdateCurrentMesh(...), Diag = ";

const char kTraceCreateFace[] = "@@@@ Erreur dans QorTavMeshTopoModifOperator::CreateFace(...), Diag = ";

}  // namespace

// ---------------------------------------------------------------------------
// Lifetime

QorTavNGonMeshEditionOperatorImpl::QorTavNGonMeshEditionOperatorImpl(QorNepMesh* iMesh,
                                                                     QorTavMeshTopoModifOperator* iTopoModifOperator)
    : _Diag(QorNepDiag::Success),
      _Mesh(nullptr),
      _TopoModifOperator(nullptr),
      _FollowCells(0),
      _DeferListUpdates(false) {
  // Both or nothing: with either argument null the two members keep the null of the initializer
  // list. The destructor then has nothing to release, and CheckSetUp turns down each primitive
  // that calls it.
  if (!iMesh || !iTopoModifOperator) {
    _Diag = QorNepDiag::NullArgument;
    return;
  }
  // These two references are the ones the destructor gives back. They keep the mesh and its
  // editing object alive for as long as the service, whatever the caller releases meanwhile.
  iTopoModifOperator->AddRef();
  iMesh->AddRef();
  _Mesh = iMesh;
  _TopoModifOperator = iTopoModifOperator;
  _FollowCells = iTopoModifOperator->MustFollowCells();
}

QorTavNGonMeshEditionOperatorImpl::~QorTavNGonMeshEditionOperatorImpl() {
  // The tests cover an object whose constructor stopped early and so took no reference.
  if (_Mesh) _Mesh->Release();
  if (_TopoModifOperator) _TopoModifOperator->Release();
  _Mesh = nullptr;
  _TopoModifOperator = nullptr;
}

QorTavNGonMeshEditionOperator* QorTavCreateNGonMeshEditionOperator(QorNepMesh* iMesh,
                                                                   QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavNGonMeshEditionOperatorImpl>(iMesh, iTopoModifOperator);
}

// To be passed before _TopoModifOperator or _Mesh is used. A success leaves _Diag alone, so a
// failure kept earlier can still be read through GetDiag.
QorNepDiag QorTavNGonMeshEditionOperatorImpl::CheckSetUp() {
  if (!_TopoModifOperator) return Keep(QorNepDiag::OperatorMissing);
  if (!_Mesh) return Keep(QorNepDiag::NoMesh);
  return QorNepDiag::Success;
}

bool QorTavNGonMeshEditionOperatorImpl::Owns(const QorNepCell* iCell) const {
  // The test of _Mesh keeps a cell that has no mesh from matching a service that has none. A null
  // cell gives false as well, so a caller that wants a separate diagnostic for null must test for
  // it first, as RemoveFace does.
  return iCell && _Mesh && iCell->GetMesh() == _Mesh;
}

void QorTavNGonMeshEditionOperatorImpl::TidyLists() {
  // The editing object is used without a test, so CheckSetUp must have succeeded before this is
  // called.
  if (!_DeferListUpdates) _TopoModifOperator->UpdateCurrentMesh();
}

// ---------------------------------------------------------------------------
// Static queries

QorNepDiag QorTavNGonMeshEditionOperatorImpl::GetAllFacesAroundVertexFast(QorNepVertex* iVertex,
                                                                          QorListPtrQorNepFace& oFaces) {
  // Being static, this has no _Diag to keep a failure in, so it uses QorTavNoThrow directly
  // instead of Guarded.
  return QorTavNoThrow([&]() {
    // Emptied before any test, so that a caller can pass the same list for one vertex after
    // another, as CheckVerticesAreInSameFaces does with around.
    oFaces.RemoveAll();
    if (!iVertex) return QorNepDiag::NullInputVertex;
    const QorListPtrQorNepEdge* edges = iVertex->GetEdges();
    if (!edges) return QorNepDiag::NullList;
    // Sized for two faces per edge; the one added keeps the size above zero for an empty edge
    // list. With 4 edges that makes 9.
    QorNepHashTable taken(2 * edges->Size() + 1);
    for (int i = 1; i <= edges->Size(); ++i) {
      const QorNepEdge* edge = (*edges)[i];
      if (!edge) continue;
      QorNepFace* sides[2] = {edge->GetFirstFace(), edge->GetSecondFace()};
      for (QorNepFace* face : sides) {
        if (!face) continue;
        const int inserted = taken.Insert(face);
        if (inserted < 0) return QorNepDiag::NullObject;
        // Insert gives 1 only for a face not met before. Around an inner vertex with 4 edges and 4
        // faces, each face is met from two edges, so 8 meetings append 4 faces.
        if (inserted == 1) oFaces.Append(face);
      }
    }
    return QorNepDiag::Success;
  });
}

// MergeVerticesImpl relies on this to reuse an edge that already joins the kept vertex to a
// corner, where it would otherwise create a second one between the same two vertices.
QorNepEdge* QorTavNGonMeshEditionOperatorImpl::GetEdgeBetweenVertices(QorNepVertex* iFirst, QorNepVertex* iSecond) {
  if (!iFirst || !iSecond) return nullptr;
  const QorListPtrQorNepEdge* edges = iFirst->GetEdges();
  if (!edges) return nullptr;
  for (int i = 1; i <= edges->Size(); ++i) {
    QorNepEdge* edge = (*edges)[i];
    if (edge && edge->GetOtherVertex(iFirst) == iSecond) return edge;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Checks of the merges

QorNepDiag QorTavNGonMeshEditionOperatorImpl::CheckVerticesAreInSameFaces(const QorListPtrQorNepVertex& iVertices,
                                                                          QorListPtrQorNepFace& oFaces) {
  // Emptied here and filled only by the last assignment, so a failure leaves the caller an empty
  // list and not a half-filtered one.
  oFaces.RemoveAll();
  if (iVertices.Size() < 2) return QorNepDiag::InvalidListSize;
  if (!iVertices[1]) return QorNepDiag::NullVertex;
  // Starts as the faces of the first vertex and loses, vertex after vertex, those the next one
  // does not touch. For the two ends of an inner edge, with 4 faces around each, 4 candidates come
  // down to the 2 on either side of the edge.
  QorListPtrQorNepFace candidates;
  QorNepDiag diag = GetAllFacesAroundVertexFast(iVertices[1], candidates);
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceFacesAroundVertex, diag);
    return diag;
  }
  if (candidates.Size() == 0) return QorNepDiag::InvalidCount;

  QorListPtrQorNepFace around;
  for (int v = 2; v <= iVertices.Size(); ++v) {
    if (!iVertices[v]) return QorNepDiag::NullVertex;
    diag = GetAllFacesAroundVertexFast(iVertices[v], around);
    if (diag != QorNepDiag::Success) {
      TraceDiag(kTraceFacesAroundVertex, diag);
      return diag;
    }
    QorNepHashTable aroundSet(2 * around.Size() + 1);
    for (int k = 1; k <= around.Size(); ++k)
      if (aroundSet.Insert(around[k]) < 0) return QorNepDiag::NullObject;
    // From the last to the first, so that removals do not shift the faces
    // still to be looked at.
    for (int k = candidates.Size(); k >= 1; --k)
      if (!aroundSet.Contains(candidates[k])) candidates.RemovePosition(k);
    // Later vertices can only take faces away, so an empty list settles the answer at once.
    if (candidates.Size() == 0) {
      QorTavNGonInternal::Trace(kTraceNoCommonFace);
      return QorNepDiag::NullFace;
    }
  }
  oFaces = candidates;
  return QorNepDiag::Success;
}

// The listed corners must make one run round each face, read cyclically: a
// merge of corners that are not consecutive would fold the face onto itself
// (two corners of a quadrangle that face each other would give a loop using
// two edges twice).
QorNepDiag QorTavNGonMeshEditionOperatorImpl::CheckVerticesAreConsecutiveInFace(
    const QorListPtrQorNepVertex& iVertices, const QorListPtrQorNepFace& iFaces, unsigned char& oAnswer) {
  oAnswer = 0;
  if (iFaces.Size() == 0) {
    oAnswer = 1;
    return QorNepDiag::Success;
  }
  // The answer counts only with a Success result: the failures inside the loop return while it is
  // still 1, so callers must test the diagnostic first. The loop stops at the first face that
  // turns it to 0.
  oAnswer = 1;
  for (int f = 1; f <= iFaces.Size() && oAnswer; ++f) {
    const QorNepFace* face = iFaces[f];
    if (!face) return QorNepDiag::NullFace;
    if (iVertices.Size() < 2) {
      TraceDiag(kTraceConsecutive, QorNepDiag::InvalidListSize);
      return QorNepDiag::InvalidListSize;
    }
    const int n = face->GetNbEdges();
    // Corners are numbered from 1, so bit 0 stays unused and a quadrangle needs 5 bits.
    QorNepBitSet marked(n + 1);
    for (int v = 1; v <= iVertices.Size(); ++v) {
      const QorNepVertex* vertex = iVertices[v];
      if (!vertex) {
        TraceDiag(kTraceConsecutive, QorNepDiag::NullVertex);
        return QorNepDiag::NullVertex;
      }
      const int corner = face->GetVertexIndex(vertex);
      if (corner < 1) {
        TraceDiag(kTraceConsecutive, QorNepDiag::CellNotFound);
        return QorNepDiag::CellNotFound;
      }
      if (!marked.Set(corner)) return QorNepDiag::NullObject;
    }
    // A run ends at a marked corner followed by an unmarked one; one run
    // has exactly one such end, a face whose corners are all marked none.
    int runEnds = 0;
    // The expression corner % n + 1 is the next corner, with n followed by 1. In a quadrangle,
    // corners 4 and 1 marked give one end, at 1, and pass; corners 1 and 3 marked give two ends,
    // at 1 and at 3, and are refused.
    for (int corner = 1; corner <= n; ++corner)
      if (marked.Test(corner) && !marked.Test(corner % n + 1)) ++runEnds;
    oAnswer = runEnds <= 1 ? 1 : 0;
  }
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Journal items

QorNepDiag QorTavNGonMeshEditionOperatorImpl::AddFaceJournalItem(QorNepFace* iFace,
                                                                 const QorRawCollint& iAncestorTags) {
  // The tags are copied because the collection is read from index 1 and holds signed values, while
  // the journal call takes a plain unsigned array with its length.
  std::vector<unsigned int> tags;
  tags.reserve(static_cast<std::size_t>(iAncestorTags.Size()));
  for (int i = 1; i <= iAncestorTags.Size(); ++i) tags.push_back(static_cast<unsigned int>(iAncestorTags[i]));
  return QorTavInternal::HangNewFaceJournalItem(iFace, tags.data(), static_cast<int>(tags.size()));
}

QorNepDiag QorTavNGonMeshEditionOperatorImpl::AddFaceJournalItem(QorNepFace* iFace, unsigned int iAncestorTag) {
  return QorTavInternal::HangNewFaceJournalItem(iFace, &iAncestorTag, 1);
}

QorNepDiag QorTavNGonMeshEditionOperatorImpl::CreateFacePair(QorListPtrQorNepEdge& iFirstLoop,
                                                             unsigned int iFirstAncestor,
                                                             QorListPtrQorNepEdge& iSecondLoop,
                                                             unsigned int iSecondAncestor, QorNepFace*& oFirst,
                                                             QorNepFace*& oSecond, QorNepDiag& oJournal) {
  oFirst = oSecond = nullptr;
  oJournal = QorNepDiag::Success;
  // The second face is tried only once the first exists. If the second fails, oFirst still points
  // to the face already made, and the caller gets it along with the failure.
  QorNepDiag diag = _TopoModifOperator->CreateFace(iFirstLoop, oFirst);
  // A success without a face is turned into a failure, so past the common test below both pointers
  // are set, as the journal step needs.
  if (diag == QorNepDiag::Success && !oFirst) diag = QorNepDiag::NullFace;
  if (diag == QorNepDiag::Success) diag = _TopoModifOperator->CreateFace(iSecondLoop, oSecond);
  if (diag == QorNepDiag::Success && !oSecond) diag = QorNepDiag::NullFace;
  if (diag != QorNepDiag::Success) {
    TraceDiag(kTraceCreateFace, diag);
    return diag;
  }
  if (_FollowCells) {
    oJournal = AddFaceJournalItem(oFirst, iFirstAncestor);
    // The second item is tried only after the first was hung, so oJournal holds the first failure
    // met.
    if (oJournal == QorNepDiag::Success) oJournal = AddFaceJournalItem(oSecond, iSecondAncestor);
  }
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Removal of a face

QorNepDiag QorTavNGonMeshEditionOperatorImpl::RemoveFace(QorNepFace* iFace) {
  return Guarded([&]() {
    QorNepDiag diag = CheckSetUp();
    if (diag != QorNepDiag::Success) return diag;
    if (!iFace) return Keep(QorNepDiag::NullInputFace);
    if (!Owns(iFace)) return Keep(QorNepDiag::CellOfOtherMesh);
    diag = _TopoModifOperator->RemoveFace(iFace);
    if (diag != QorNepDiag::Success) {
      TraceDiag(kTraceRemoveFace, diag);
      return Keep(diag);
    }
    // Called directly and not through TidyLists, so the update runs even when list updates are
    // deferred, and its result is checked. It is reached only if the face was removed.
    diag = _TopoModifOperator->UpdateCurrentMesh();
    if (diag != QorNepDiag::Success) {
      TraceDiag(kTraceUpdate, diag);
      return Keep(diag);
    }
    return QorNepDiag::Success;
  });
}
