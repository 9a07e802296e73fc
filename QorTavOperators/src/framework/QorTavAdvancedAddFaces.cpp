#include "QorTavMeshFunctions.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutput.h"

#include <memory>
#include <new>

namespace {

// Copies faces into the target while keeping the four tables: position k of
// a new table always holds the copy of position k of the matching old table,
// so a pair is appended only once its copy exists. Beside each old table a
// hash map from source to copy answers "already copied?" in constant time;
// for a source recorded twice in a caller's table the first record wins.
class FaceCopier {
public:
  FaceCopier(QorNepMesh* iTarget, QorListPtrQorNepEdge& ioOldEdges, QorListPtrQorNepEdge& ioNewEdges,
             QorListPtrQorNepVertex& ioOldVertices, QorListPtrQorNepVertex& ioNewVertices)
      : _Target(iTarget),
        _MaxTag(iTarget->GetMaxTag()),
        _OldEdges(ioOldEdges),
        _NewEdges(ioNewEdges),
        _OldVertices(ioOldVertices),
        _NewVertices(ioNewVertices),
        _EdgeCopies(2 * ioOldEdges.Size() + 16),
        _VertexCopies(2 * ioOldVertices.Size() + 16) {}

  // Maps what the working tables already record and, in In mode, what the
  // caller's tables record (those are read, never written).
  QorNepDiag Prepare(const QorListPtrQorNepEdge* iGivenOldEdges, const QorListPtrQorNepEdge* iGivenNewEdges,
                     const QorListPtrQorNepVertex* iGivenOldVertices,
                     const QorListPtrQorNepVertex* iGivenNewVertices) {
    if (!MapTable(_OldEdges, _NewEdges, _EdgeCopies) || !MapTable(_OldVertices, _NewVertices, _VertexCopies))
      return QorNepDiag::NullObject;
    if (iGivenOldEdges && iGivenNewEdges && iGivenOldVertices && iGivenNewVertices) {
      _GivenEdgeCopies.reset(new (std::nothrow) QorNepHashTableWithAssoc(iGivenOldEdges->Size()));
      _GivenVertexCopies.reset(new (std::nothrow) QorNepHashTableWithAssoc(iGivenOldVertices->Size()));
      if (!_GivenEdgeCopies || !_GivenVertexCopies) return QorNepDiag::NullObject;
      if (!MapTable(*iGivenOldEdges, *iGivenNewEdges, *_GivenEdgeCopies) ||
          !MapTable(*iGivenOldVertices, *iGivenNewVertices, *_GivenVertexCopies))
        return QorNepDiag::NullObject;
    }
    return QorNepDiag::Success;
  }

  QorNepDiag CopyFace(QorNepFace* iFace, QorNepFace*& oCopy) {
    oCopy = nullptr;
    QorListPtrQorNepEdge loop;
    if (iFace->GetEdgesList(loop) == 0) return QorNepDiag::NullList;
    for (int k = 1; k <= loop.Size(); ++k) {
      QorNepEdge* edge = loop[k];
      if (!edge) return QorNepDiag::NullEdge;
      QorNepEdge* copy = nullptr;
      const QorNepDiag diag = CopyEdge(edge, iFace, copy);
      if (diag != QorNepDiag::Success) return diag;
      loop[k] = copy;
    }
    oCopy = _Target->CreateFace(loop);
    if (!oCopy) return QorNepDiag::NullFace;
    if (iFace->GetTag() > _MaxTag) _Target->SetFaceTag(oCopy, iFace->GetTag());
    return QorNepDiag::Success;
  }

  // A copy takes the own orientation of the edge it was first built along,
  // which is its source's only when the source's first face was copied
  // first. Every recorded pair whose copy now has two faces is put right,
  // earlier calls' pairs included: they may have gained their second face
  // now. The copy is turned over when its end is the copy of its source's
  // start; when that copy is not known the vertex tags decide, which is
  // sound when the tags were carried over.
  void AlignEdges() {
    for (int k = _OldEdges.Size(); k >= 1; --k) {
      const QorNepEdge* source = _OldEdges[k];
      QorNepEdge* copy = static_cast<const QorListPtrQorNepEdge&>(_NewEdges)[k];
      if (!source || !copy || !copy->GetSecondFace()) continue;
      const QorNepVertex* startCopy = FindVertexCopy(source->GetStartVertex());
      bool reverse = false;
      if (startCopy && (startCopy == copy->GetStartVertex() || startCopy == copy->GetEndVertex())) {
        reverse = startCopy == copy->GetEndVertex();
      } else {
        unsigned int sourceFirst = 0, sourceSecond = 0, copyFirst = 0, copySecond = 0;
        source->GetVerticesTags(sourceFirst, sourceSecond);
        copy->GetVerticesTags(copyFirst, copySecond);
        reverse = sourceFirst == copySecond;
      }
      // Reverse refuses only an edge with a single face, excluded above.
      if (reverse) copy->Reverse();
    }
  }

private:
  template <class List>
  static bool MapTable(const List& iOld, const List& iNew, QorNepHashTableWithAssoc& oCopies) {
    for (int k = 1; k <= iOld.Size(); ++k) {
      if (!iOld[k]) continue;
      if (oCopies.Insert(iOld[k], iNew[k]) < 0) return false;
    }
    return true;
  }

  // 1 with the copy (possibly null) when the source is recorded, 0 when it is
  // not, -1 when memory ran out. A copy found in the caller's In tables is
  // recorded in the working tables.
  template <class Cell, class List>
  static int Lookup(Cell* iSource, QorNepHashTableWithAssoc& ioCopies, const QorNepHashTableWithAssoc* iGiven,
                    List& ioOld, List& ioNew, Cell*& oCopy) {
    oCopy = nullptr;
    void* found = nullptr;
    if (ioCopies.GetAssoc(iSource, found)) {
      oCopy = static_cast<Cell*>(found);
      return 1;
    }
    if (!iGiven || !iGiven->GetAssoc(iSource, found)) return 0;
    oCopy = static_cast<Cell*>(found);
    if (oCopy && !Record(iSource, oCopy, ioCopies, ioOld, ioNew)) return -1;
    return 1;
  }

  template <class Cell, class List>
  static bool Record(Cell* iSource, Cell* iCopy, QorNepHashTableWithAssoc& ioCopies, List& ioOld, List& ioNew) {
    if (ioCopies.Insert(iSource, iCopy) < 0) return false;
    ioOld.Append(iSource);
    ioNew.Append(iCopy);
    return true;
  }

  const QorNepVertex* FindVertexCopy(const QorNepVertex* iSource) const {
    void* found = nullptr;
    QorNepVertex* source = const_cast<QorNepVertex*>(iSource);
    if (_VertexCopies.GetAssoc(source, found)) return static_cast<const QorNepVertex*>(found);
    if (_GivenVertexCopies && _GivenVertexCopies->GetAssoc(source, found))
      return static_cast<const QorNepVertex*>(found);
    return nullptr;
  }

  QorNepDiag CopyVertex(QorNepVertex* iSource, QorNepVertex*& oCopy) {
    oCopy = nullptr;
    if (!iSource) return QorNepDiag::NullVertex;
    const int found = Lookup(iSource, _VertexCopies, _GivenVertexCopies.get(), _OldVertices, _NewVertices, oCopy);
    if (found < 0) return QorNepDiag::NullObject;
    if (found) return oCopy ? QorNepDiag::Success : QorNepDiag::NullVertex;
    double xyz[3];
    iSource->CopyCoordinates(xyz);
    oCopy = _Target->CreateVertex(xyz);
    if (!oCopy) return QorNepDiag::NullVertex;
    if (iSource->GetTag() > _MaxTag) _Target->SetVertexTag(oCopy, iSource->GetTag());
    oCopy->SetWeight(iSource->GetWeight());
    return Record(iSource, oCopy, _VertexCopies, _OldVertices, _NewVertices) ? QorNepDiag::Success
                                                                              : QorNepDiag::NullObject;
  }

  QorNepDiag CopyEdge(QorNepEdge* iSource, const QorNepFace* iFace, QorNepEdge*& oCopy) {
    const int found = Lookup(iSource, _EdgeCopies, _GivenEdgeCopies.get(), _OldEdges, _NewEdges, oCopy);
    if (found < 0) return QorNepDiag::NullObject;
    if (found) return oCopy ? QorNepDiag::Success : QorNepDiag::NullEdge;
    QorNepVertex* startCopy = nullptr;
    QorNepVertex* endCopy = nullptr;
    QorNepDiag diag = CopyVertex(iSource->GetStartVertex(iFace), startCopy);
    if (diag == QorNepDiag::Success) diag = CopyVertex(iSource->GetEndVertex(iFace), endCopy);
    if (diag != QorNepDiag::Success) return diag;
    oCopy = _Target->CreateEdge(startCopy, endCopy);
    if (!oCopy) return QorNepDiag::NullEdge;
    // The stored value, not the 999 every border edge answers: a copy that
    // later gets a second face must be what its source would have been.
    oCopy->SetSharpness(iSource->GetStoredSharpness());
    oCopy->SetSmoothing(iSource->GetSmoothing());
    return Record(iSource, oCopy, _EdgeCopies, _OldEdges, _NewEdges) ? QorNepDiag::Success : QorNepDiag::NullObject;
  }

  QorNepMesh* _Target;
  // Read once: tags above it are carried over to the copies.
  unsigned int _MaxTag;
  QorListPtrQorNepEdge& _OldEdges;
  QorListPtrQorNepEdge& _NewEdges;
  QorListPtrQorNepVertex& _OldVertices;
  QorListPtrQorNepVertex& _NewVertices;
  QorNepHashTableWithAssoc _EdgeCopies;
  QorNepHashTableWithAssoc _VertexCopies;
  std::unique_ptr<QorNepHashTableWithAssoc> _GivenEdgeCopies;
  std::unique_ptr<QorNepHashTableWithAssoc> _GivenVertexCopies;
};

// Refuses before anything is copied a face list that cannot be copied whole:
// a null face, a face without edges, or a face given twice (its second copy
// would bound the first copy's edges in the same direction).
QorNepDiag CheckFaces(const QorListPtrQorNepFace& iFaces) {
  QorNepHashTable seen(iFaces.Size());
  for (int i = 1; i <= iFaces.Size(); ++i) {
    QorNepFace* face = iFaces[i];
    if (!face) return QorNepDiag::NullFace;
    if (face->GetNbEdges() == 0) return QorNepDiag::NullList;
    const int inserted = seen.Insert(face);
    if (inserted < 0) return QorNepDiag::NullObject;
    if (inserted == 0) return QorNepDiag::NullFace;
  }
  return QorNepDiag::Success;
}

template <class List>
bool EnsureTable(List*& ioTable) {
  if (!ioTable) ioTable = new (std::nothrow) List;
  return ioTable != nullptr;
}

QorNepDiag AdvancedAddFacesImpl(QorListPtrQorNepFace* iFaces, QorListPtrQorNepEdge*& ioOldEdges,
                                QorListPtrQorNepEdge*& ioNewEdges, QorListPtrQorNepVertex*& ioOldVertices,
                                QorListPtrQorNepVertex*& ioNewVertices, QorNepMesh* iTarget,
                                AdvancedAddFacesMode iMode, QorListPtrQorNepFace* oNewFaces) {
  if (!iFaces) return QorNepDiag::NullInputList;
  if (!iTarget) return QorNepDiag::NullInputMesh;
  QorNepDiag diag = CheckFaces(*iFaces);
  if (diag != QorNepDiag::Success) return diag;

  // In mode (and for any unknown mode) the call works on tables of its own,
  // freed on every way out.
  std::unique_ptr<QorListPtrQorNepEdge> ownOldEdges, ownNewEdges;
  std::unique_ptr<QorListPtrQorNepVertex> ownOldVertices, ownNewVertices;
  QorListPtrQorNepEdge* oldEdges = nullptr;
  QorListPtrQorNepEdge* newEdges = nullptr;
  QorListPtrQorNepVertex* oldVertices = nullptr;
  QorListPtrQorNepVertex* newVertices = nullptr;
  const bool callerTables = iMode == AdvancedAddFacesMode::Fresh || iMode == AdvancedAddFacesMode::Extend;
  if (callerTables) {
    const bool made = EnsureTable(ioOldEdges) && EnsureTable(ioNewEdges) && EnsureTable(ioOldVertices) &&
                      EnsureTable(ioNewVertices);
    if (!made) return QorNepDiag::NullList;
    if (iMode == AdvancedAddFacesMode::Fresh) {
      ioOldEdges->RemoveAll();
      ioNewEdges->RemoveAll();
      ioOldVertices->RemoveAll();
      ioNewVertices->RemoveAll();
    }
    oldEdges = ioOldEdges;
    newEdges = ioNewEdges;
    oldVertices = ioOldVertices;
    newVertices = ioNewVertices;
  } else {
    if (!ioOldEdges || !ioNewEdges || !ioOldVertices || !ioNewVertices) {
      QorWekOutput::GetOut() << " null tables in In mode\n";
      return QorNepDiag::NullList;
    }
    ownOldEdges.reset(new (std::nothrow) QorListPtrQorNepEdge);
    ownNewEdges.reset(new (std::nothrow) QorListPtrQorNepEdge);
    ownOldVertices.reset(new (std::nothrow) QorListPtrQorNepVertex);
    ownNewVertices.reset(new (std::nothrow) QorListPtrQorNepVertex);
    if (!ownOldEdges || !ownNewEdges || !ownOldVertices || !ownNewVertices) return QorNepDiag::NullObject;
    oldEdges = ownOldEdges.get();
    newEdges = ownNewEdges.get();
    oldVertices = ownOldVertices.get();
    newVertices = ownNewVertices.get();
  }

  FaceCopier copier(iTarget, *oldEdges, *newEdges, *oldVertices, *newVertices);
  if (iMode == AdvancedAddFacesMode::In)
    diag = copier.Prepare(ioOldEdges, ioNewEdges, ioOldVertices, ioNewVertices);
  else
    diag = copier.Prepare(nullptr, nullptr, nullptr, nullptr);
  if (diag != QorNepDiag::Success) return diag;

  // The count is taken once: the list may be the target's own face list, or
  // the list of new faces, which grow as faces are copied.
  const int nbFaces = iFaces->Size();
  for (int i = 1; i <= nbFaces; ++i) {
    QorNepFace* copy = nullptr;
    diag = copier.CopyFace((*iFaces)[i], copy);
    if (diag != QorNepDiag::Success) return diag;
    if (oNewFaces) oNewFaces->Append(copy);
  }
  copier.AlignEdges();
  return QorNepDiag::Success;
}

}  // namespace

QorNepDiag AdvancedAddFaces(QorListPtrQorNepFace* iFaces, QorListPtrQorNepEdge*& ioOldEdges,
                            QorListPtrQorNepEdge*& ioNewEdges, QorListPtrQorNepVertex*& ioOldVertices,
                            QorListPtrQorNepVertex*& ioNewVertices, QorNepMesh* iTarget, AdvancedAddFacesMode iMode,
                            QorListPtrQorNepFace* oNewFaces) {
  // The kernel's lists grow through the standard library; its allocation
  // failure is the one exception that could reach this point.
  try {
    return AdvancedAddFacesImpl(iFaces, ioOldEdges, ioNewEdges, ioOldVertices, ioNewVertices, iTarget, iMode,
                                oNewFaces);
  } catch (...) {
    return QorNepDiag::NullObject;
  }
}
