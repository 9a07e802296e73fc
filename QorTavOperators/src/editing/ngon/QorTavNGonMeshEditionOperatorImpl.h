#ifndef QORTAVNGONMESHEDITIONOPERATORIMPL_H
#define QORTAVNGONMESHEDITIONOPERATORIMPL_H

// The implementation of the n-gon edition service, shared by its source
// files (one per family of primitives) and by the library's operators that
// drive it or use its two static queries.

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavNGonMeshEditionOperator.h"
#include "framework/QorTavNoThrow.h"

#include <vector>

class QorNepCell;
class QorNepHashTable;

namespace QorTavNGonInternal {

// Writes the text, then the diagnostic's name and a line feed, to the
// modeler's stream.
void TraceDiag(const char* iText, QorNepDiag iDiag);
// Writes the text as it is to the modeler's stream.
void Trace(const char* iText);

}  // namespace QorTavNGonInternal

class QorTavNGonMeshEditionOperatorImpl : public QorTavNGonMeshEditionOperator {
public:
  // With both mesh and mesh-editing object it takes one reference on each
  // and reads the follow-cells flag once; with either missing it stores 1
  // and holds no reference.
  QorTavNGonMeshEditionOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);
  ~QorTavNGonMeshEditionOperatorImpl() override;
  QorTavNGonMeshEditionOperatorImpl(const QorTavNGonMeshEditionOperatorImpl&) = delete;
  QorTavNGonMeshEditionOperatorImpl& operator=(const QorTavNGonMeshEditionOperatorImpl&) = delete;

  QorNepDiag GetDiag() const override { return _Diag; }

  QorNepDiag CreateFace(QorListPtrQorNepEdge& iEdges, QorNepFace*& oFace) override;
  QorNepDiag CreateFace(QorListPtrQorNepVertex& iVertices, QorNepFace*& oFace) override;
  QorNepDiag CreateFace(QorListValQorMathPoint& iPoints, QorNepFace*& oFace) override;
  QorNepDiag SplitEdge(QorNepEdge* iEdge, double iRatio, QorNepFace* iFaceOfInterest, QorNepFace*& oReplacement,
                       QorNepVertex** oNewVertex, QorNepEdge** oFirstHalf, QorNepEdge** oSecondHalf) override;
  QorNepDiag SplitEdge(QorNepEdge* iEdge, double iRatio, QorNepVertex** oNewVertex, QorNepEdge** oNewEdge) override;
  QorNepDiag MergeFaces(QorNepEdge* iEdge, QorNepFace** oMergedFace) override;
  QorNepDiag MergeFaces(QorNepVertex* iVertex, QorNepFace** oMergedFace) override;
  QorNepDiag MergeFaces(QorListPtrQorNepFace& iFaces, QorNepFace** oMergedFace) override;
  QorNepDiag RemoveFace(QorNepFace* iFace) override;
  QorNepDiag SplitFace(QorNepVertex* iFirst, QorNepVertex* iSecond, QorNepFace** oFirstHalf,
                       QorNepFace** oSecondHalf) override;
  QorNepDiag MergeVertices(QorNepEdge* iEdge, const double* iPoint, QorNepVertex** oResultVertex) override;
  QorNepDiag MergeVertices(QorNepFace* iFace, const double* iPoint, QorNepVertex** oResultVertex) override;
  QorNepDiag MergeVertices(QorListPtrQorNepVertex& iVerticesToMerge, const double* iPoint,
                           QorNepVertex** oResultVertex) override;
  QorNepDiag MergeVertices(QorListPtrQorNepVertex& iVerticesToMerge, QorNepVertex* iVertexToKeep) override;
  QorNepDiag RemoveInternalValenceTwoVertex(QorNepVertex* iVertex, QorNepEdge** oNewEdge) override;

  // The faces of the vertex's edges, in the order of its own edge list, the
  // first face of each edge before its second, each face once. 5 for a null
  // vertex, 61 when it has no edge list, 50 when memory runs out.
  static QorNepDiag GetAllFacesAroundVertexFast(QorNepVertex* iVertex, QorListPtrQorNepFace& oFaces);
  // The first edge of the first vertex's own list whose other end is the
  // second vertex; null when there is none or a vertex is null.
  static QorNepEdge* GetEdgeBetweenVertices(QorNepVertex* iFirst, QorNepVertex* iSecond);

  // For a caller that edits many faces in a row and tidies the mesh once at
  // the end: with true, SplitEdge and SplitFace leave the mesh's lists as
  // they are (the null entries of removed cells stay until the caller's own
  // UpdateCurrentMesh). Nothing they do leaves a cell unused, so nothing
  // else waits for that update.
  void SetDeferListUpdates(bool iDefer) { _DeferListUpdates = iDefer; }

private:
  // Stores the diagnostic and returns it.
  QorNepDiag Keep(QorNepDiag iDiag) {
    _Diag = iDiag;
    return iDiag;
  }
  // Runs a primitive's body; anything it throws is kept and returned as a
  // diagnostic (50 for exhausted memory, 49 otherwise).
  template <class Work>
  QorNepDiag Guarded(Work&& iWork);
  // 51 / 72 (kept) when the service has no mesh or no mesh-editing object.
  QorNepDiag CheckSetUp();
  // True when the cell is alive in the service's mesh.
  bool Owns(const QorNepCell* iCell) const;
  // The mesh-editing object's UpdateCurrentMesh unless list updates are
  // deferred; its result is not looked at.
  void TidyLists();

  QorNepDiag DoCreateFaceFromEdges(QorListPtrQorNepEdge& iEdges, QorNepFace*& oFace);
  QorNepDiag DoCreateFaceFromVertices(std::vector<QorNepVertex*>& ioVertices, QorNepFace*& oFace);
  QorNepDiag DoCreateFaceFromPoints(QorListValQorMathPoint& iPoints, QorNepFace*& oFace);
  QorNepDiag DoSplitEdge(QorNepEdge* iEdge, double iRatio, QorNepFace* iFaceOfInterest, QorNepFace*& oReplacement,
                         QorNepVertex** oNewVertex, QorNepEdge** oFirstHalf, QorNepEdge** oSecondHalf);
  QorNepDiag DoSplitFace(QorNepVertex* iFirst, QorNepVertex* iSecond, QorNepFace** oFirstHalf,
                         QorNepFace** oSecondHalf);
  QorNepDiag DoMergeFaces(QorListPtrQorNepFace& ioFaces, QorNepFace** oMergedFace);
  QorNepDiag DoMergeVerticesOfList(QorListPtrQorNepVertex& iVertices, QorNepVertex* iVertexToKeep,
                                   const double* iPoint, QorNepVertex** oResultVertex);
  QorNepDiag DoRemoveInternalValenceTwoVertex(QorNepVertex* iVertex, QorNepEdge** oNewEdge);

  // The faces that hold every listed vertex, in the first vertex's order.
  // 16 for fewer than 2 vertices, 54 a null vertex, 62 when the first
  // vertex has no face, 52 when no face is common to all.
  QorNepDiag CheckVerticesAreInSameFaces(const QorListPtrQorNepVertex& iVertices, QorListPtrQorNepFace& oFaces);
  // oAnswer 1 when in every listed face the corners of the listed vertices
  // form one run read cyclically round the face (all corners included), 0
  // otherwise; 1 with no face. 52 a null face, 16 fewer than 2 vertices,
  // 54 a null vertex, 65 a vertex that is not a corner of the face.
  QorNepDiag CheckVerticesAreConsecutiveInFace(const QorListPtrQorNepVertex& iVertices,
                                               const QorListPtrQorNepFace& iFaces, unsigned char& oAnswer);
  // Removes the faces of the set (its list and a hash set of the same faces)
  // and creates the one face bounded by their outer edges.
  QorNepDiag MergeFacesImpl(QorListPtrQorNepFace& iFaces, QorNepHashTable& ioFaceSet,
                            QorNepFace*& oMergedFace);
  // Folds the vertices onto iTarget, or onto a new vertex made at iPoint
  // when iTarget is null, once the rebuilt faces are known to be sound.
  QorNepDiag MergeVerticesImpl(const QorListPtrQorNepVertex& iVertices, QorNepVertex* iTarget,
                               const double* iPoint, QorNepVertex*& oTarget);

  // Creates a face on each loop, the first loop first; with the follow-cells
  // flag each face gets a journal item naming its ancestor. The result is
  // the creation's (a failure is traced); oJournal receives a failure to
  // hang the items, which does not stop the creation.
  QorNepDiag CreateFacePair(QorListPtrQorNepEdge& iFirstLoop, unsigned int iFirstAncestor,
                            QorListPtrQorNepEdge& iSecondLoop, unsigned int iSecondAncestor, QorNepFace*& oFirst,
                            QorNepFace*& oSecond, QorNepDiag& oJournal);
  // Hangs on the new face a journal item of its shape listing the tags.
  QorNepDiag AddFaceJournalItem(QorNepFace* iFace, const QorRawCollint& iAncestorTags);
  QorNepDiag AddFaceJournalItem(QorNepFace* iFace, unsigned int iAncestorTag);

  QorNepDiag _Diag;
  QorNepMesh* _Mesh;
  QorTavMeshTopoModifOperator* _TopoModifOperator;
  unsigned char _FollowCells;
  bool _DeferListUpdates;
};

template <class Work>
QorNepDiag QorTavNGonMeshEditionOperatorImpl::Guarded(Work&& iWork) {
  bool finished = false;
  const QorNepDiag diag = QorTavNoThrow([&]() {
    const QorNepDiag result = iWork();
    finished = true;
    return result;
  });
  return finished ? diag : Keep(diag);
}

#endif
