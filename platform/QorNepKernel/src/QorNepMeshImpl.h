#ifndef QORNEPMESHIMPL_H
#define QORNEPMESHIMPL_H

#include "QorNepCellPool.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

// Looks cells up by tag in O(1): a dense table for the usual small tags, a
// hash map for the rare large ones.
template <class T>
class QorNepTagIndex {
public:
  T* Find(unsigned int iTag) const {
    if (iTag < _Dense.size()) return _Dense[iTag];
    auto it = _Sparse.find(iTag);
    return it == _Sparse.end() ? nullptr : it->second;
  }
  // Either done or, when memory runs out (the exception passes on),
  // nothing changed.
  void Set(unsigned int iTag, T* iCell) {
    T* const previous = Find(iTag);
    std::size_t count = _Count;
    if (previous && !iCell) --count;
    if (!previous && iCell) ++count;
    // The dense table only grows in proportion to the tags it holds, so a
    // few huge tags cannot make it large.
    const std::size_t limit = 2 * count + 4096;
    if (iTag < _Dense.size() || iTag < limit) {
      if (iTag >= _Dense.size()) Grow(std::min(limit, static_cast<std::size_t>(iTag) + 1 + _Dense.size() / 2));
      _Dense[iTag] = iCell;
    } else if (iCell) {
      _Sparse[iTag] = iCell;
    } else {
      _Sparse.erase(iTag);
    }
    _Count = count;
  }
  void Erase(unsigned int iTag, const T* iCell) {
    if (Find(iTag) == iCell) Set(iTag, nullptr);
  }

private:
  // The dense table now covers more tags: those held by the map move in, so
  // that every tag lives in exactly one of the two.
  void Grow(std::size_t iSize) {
    _Dense.resize(iSize, nullptr);
    for (auto it = _Sparse.begin(); it != _Sparse.end();) {
      if (it->first < iSize) {
        _Dense[it->first] = it->second;
        it = _Sparse.erase(it);
      } else {
        ++it;
      }
    }
  }
  std::vector<T*> _Dense;
  std::unordered_map<unsigned int, T*> _Sparse;
  std::size_t _Count = 0;  // tags held
};

// A change that makes level points stale: the data of iCell at iLevel and
// finer (iLevel 0 = the control data around a vertex).
struct QorNepStaleSeed {
  QorNepCell* _Cell;
  int _Level;
};

class QorNepMeshImpl final : public QorNepMesh {
public:
  QorNepMeshImpl();

  static QorNepMeshImpl* From(QorNepMesh* iMesh) { return static_cast<QorNepMeshImpl*>(iMesh); }
  static const QorNepMeshImpl* From(const QorNepMesh* iMesh) { return static_cast<const QorNepMeshImpl*>(iMesh); }

  // QorNepMesh
  void AddRef() override;
  void Release() override;
  QorNepVertex* CreateVertex(const double* iXyz) override;
  QorNepVertex* CreateVertex(const double* iX, const double* iY, const double* iZ) override;
  QorNepEdge* CreateEdge(QorNepVertex* iStart, QorNepVertex* iEnd) override;
  QorNepFace* CreateFace(QorListPtrQorNepEdge& iLoop) override;
  QorNepDiag AddFaces(QorListPtrQorNepFace& iFaces, QorListPtrQorNepFace* oNewFaces) override;
  QorNepDiag RemoveFace(QorNepFace*& ioFace) override;
  QorNepDiag RemoveFace(int iPosition) override;
  QorNepDiag RemoveEdge(QorNepEdge*& ioEdge) override;
  QorNepDiag RemoveEdge(int iPosition) override;
  QorNepDiag RemoveVertex(QorNepVertex*& ioVertex) override;
  QorNepDiag RemoveVertex(int iPosition) override;
  QorNepDiag MergeEdges(QorNepEdge* iKept, QorNepEdge* iOther, double iRatio) override;
  QorNepDiag MergeVertices(QorNepVertex* iKept, QorNepVertex* iOther, double iRatio) override;
  QorNepDiag Update() override;
  QorNepDiag Verification() const override;
  QorNepDiag GetDiag() const override { return _Diag; }
  QorNepDiag ReverseOrientation(QorListPtrQorNepFace* iFaces, QorListPtrQorNepEdge* iEdges) override;
  int GetNbFaces() const override { return _NbFaces; }
  int GetNbEdges() const override { return _NbEdges; }
  int GetNbVertices() const override { return _NbVertices; }
  QorListPtrQorNepFace* GetFaces() const override { return &_FaceList; }
  QorListPtrQorNepEdge* GetEdges() const override { return &_EdgeList; }
  QorListPtrQorNepVertex* GetVertices() const override { return &_VertexList; }
  QorNepEdge* GetEdge(const QorNepVertex* iA, const QorNepVertex* iB) const override;
  QorNepEdge* GetEdgeFromTags(unsigned int iTag1, unsigned int iTag2) const override;
  QorNepFace* GetFaceFromTag(unsigned int iTag) const override { return _FaceTags.Find(iTag); }
  QorNepVertex* GetVertexFromTag(unsigned int iTag) const override { return _VertexTags.Find(iTag); }
  unsigned int GetMaxTag() const override { return _MaxTag; }
  void SetFaceTag(QorNepFace* iFace, unsigned int iTag) override;
  void SetVertexTag(QorNepVertex* iVertex, unsigned int iTag) override;
  unsigned char IsDetailsInLocalFrame() const override { return _DetailsLocal; }
  void SetDetailsInLocalFrame(unsigned char iLocal) override;
  unsigned char IsDetailConversionLocked() const override { return _DetailsLocked; }
  void SetDetailConversionLocked(unsigned char iLocked) override { _DetailsLocked = iLocked ? 1 : 0; }
  QorNepDiag SwapEdgeFaces(QorNepEdge* iEdge) override;
  QorNepDiag SetComputationFlag(int iFlag) override;
  QorNepDiag PrepareForVisualisation() override { return QorNepDiag::Success; }
  QorNepDiag CheckForConversion() const override;
  QorNepDiag RemoveAttributes(const QorNepAttributesId* iId, const void* iKey) override;
  void MarkChecked() override;
  bool GetChangesSinceCheck(QorListPtrQorNepFace& oFaces, QorListPtrQorNepEdge& oEdges,
                            QorListPtrQorNepVertex& oVertices, QorNepFace*& oAnchor) const override;
  int GetUnusedCells(QorListPtrQorNepEdge& oEdges, QorListPtrQorNepVertex& oVertices) override;
  int GetPosition(const QorNepCell* iCell) const override;

  // Copies every live cell of iSource into this empty mesh.
  QorNepDiag CopyFrom(const QorNepMeshImpl& iSource);

  bool IsScratch() const { return _Scratch; }

  // Sets the edge's own orientation to its direction in its first face,
  // mirroring its details when it turns over.
  void AlignEdgeWithFirstFace(QorNepEdge* iEdge);
  // Turns the edge over: start and end, and both face slots, exchange.
  void FlipEdge(QorNepEdge* iEdge);

  // Level-point bookkeeping (see QorNepMultiRes).
  void NoteStale(QorNepCell* iCell, int iLevel);
  void NoteStaleAroundVertex(QorNepVertex* iVertex) {
    LogChange(iVertex);
    NoteStale(iVertex, 0);
  }
  void NoteStaleAll();
  unsigned int _Generation = 1;
  // A fresh value for the cells' scratch marks: cells marked with it were
  // met by the current walk.
  unsigned int NewMark() const;
  bool _AnyLevelComputed = false;
  std::vector<QorNepStaleSeed> _StaleSeeds;

  // Change record since the last MarkChecked (see GetChangesSinceCheck).
  void LogChange(QorNepFace* iFace) { LogCell(iFace, _LoggedFaces); }
  void LogChange(QorNepEdge* iEdge) { LogCell(iEdge, _LoggedEdges); }
  void LogChange(QorNepVertex* iVertex) { LogCell(iVertex, _LoggedVertices); }
  // A cell that may have lost its last user (see GetUnusedCells).
  void QueueMaybeUnused(QorNepEdge* iEdge) { QueueCell(iEdge, _MaybeUnusedEdges); }
  void QueueMaybeUnused(QorNepVertex* iVertex) { QueueCell(iVertex, _MaybeUnusedVertices); }

private:
  ~QorNepMeshImpl() override;

  QorNepDiag Fail(QorNepDiag iDiag) const {
    _Diag = iDiag;
    return iDiag;
  }
  // The slot of a live cell in one of the mesh's own lists (see
  // QorNepPtrList), 0 when absent.
  template <class T>
  static int FindSlot(const QorNepPtrList<T>& iList, T* iCell);
  // Appends a new cell to its list and remembers its slot.
  template <class T>
  static void AppendToList(QorNepPtrList<T>& ioList, T* iCell) {
    ioList.Append(iCell);
    iCell->_ListPosition = ioList.SlotCount();
  }
  // Every cell's slot hint from its list, after the entries moved.
  template <class T>
  static void RefreshSlots(const QorNepPtrList<T>& iList) {
    for (int i = 1; i <= iList.SlotCount(); ++i)
      if (T* cell = iList.SlotAt(i)) cell->_ListPosition = i;
  }
  // Leaves a null entry where the cell stood; the next Update drops it.
  template <class T>
  static void ClearFromList(QorNepPtrList<T>& ioList, T* iCell) {
    if (const int slot = FindSlot(ioList, iCell)) ioList.ClearSlot(slot);
  }
  void DetachFace(QorNepFace* iFace);
  void DetachEdge(QorNepEdge* iEdge);
  void ForgetVertexRing(QorNepVertex* iVertex);
  void KillFace(QorNepFace* iFace);
  void KillEdge(QorNepEdge* iEdge);
  void KillVertex(QorNepVertex* iVertex);
  bool OwnsLive(const QorNepCell* iCell) const { return iCell && iCell->_Mesh == this; }
  // A tag no live face or vertex holds: above the highest one while there is
  // room, else the first free one from the bottom (the highest tag stays).
  unsigned int NextTag();
  void ReverseFaceLoop(QorNepFace* iFace);

  // The record and the queue never make an edit fail: a record that cannot
  // grow stops (callers then look at everything), a queue that cannot grow
  // is rebuilt from the whole mesh at the next look.
  template <class T>
  void LogCell(T* iCell, std::vector<T*>& ioLog) {
    if (!_LogActive || !iCell || iCell->_Logged == _LogStamp) return;
    try {
      ioLog.push_back(iCell);
    } catch (...) {
      StopLog();
      return;
    }
    iCell->_Logged = _LogStamp;
    if (++_LogCount > _LogLimit) StopLog();
  }
  template <class T>
  void QueueCell(T* iCell, std::vector<T*>& ioQueue) {
    if (!iCell || iCell->_MaybeUnused) return;
    try {
      ioQueue.push_back(iCell);
    } catch (...) {
      _QueueIncomplete = true;
      return;
    }
    iCell->_MaybeUnused = 1;
  }
  // Room for a new cell in its list and in the change record, so that
  // linking it allocates nothing.
  bool MakeRoomForCell(int iNbLogged);
  void StopLog();
  unsigned long long NextSerial() { return ++_SerialCounter; }

  friend class QorNepVertex;
  friend class QorNepEdge;
  friend class QorNepFace;

  int _RefCount = 1;
  QorNepCellPool<QorNepVertex> _VertexPool;
  QorNepCellPool<QorNepEdge> _EdgePool;
  QorNepCellPool<QorNepFace> _FacePool;
  mutable QorListPtrQorNepFace _FaceList;
  mutable QorListPtrQorNepEdge _EdgeList;
  mutable QorListPtrQorNepVertex _VertexList;
  QorNepTagIndex<QorNepFace> _FaceTags;
  QorNepTagIndex<QorNepVertex> _VertexTags;
  int _NbFaces = 0;
  int _NbEdges = 0;
  int _NbVertices = 0;
  unsigned int _MaxTag = 0;
  unsigned int _FreeTagCursor = 0;
  mutable QorNepDiag _Diag = QorNepDiag::Success;
  unsigned char _DetailsLocal = 0;
  unsigned char _DetailsLocked = 0;
  bool _Scratch = false;
  mutable unsigned int _MarkCounter = 0;
  unsigned long long _SerialCounter = 0;

  bool _LogActive = false;
  unsigned int _LogStamp = 0;
  std::size_t _LogCount = 0;
  std::size_t _LogLimit = 0;
  unsigned long long _CheckedSerial = 0;  // cells up to this one existed when checked
  std::vector<QorNepFace*> _LoggedFaces;
  std::vector<QorNepEdge*> _LoggedEdges;
  std::vector<QorNepVertex*> _LoggedVertices;
  std::vector<QorNepEdge*> _MaybeUnusedEdges;
  std::vector<QorNepVertex*> _MaybeUnusedVertices;
  bool _QueueIncomplete = false;  // a cell could not be queued
};

// Slot hints in the mesh's own lists. Cells enter a list at its end in
// creation order and leave it as null entries, then dropped ones, that
// settling squeezes out, so a list stays sorted by serial and a cell's slot
// holds until the list next settles. A stale hint falls back on a binary
// search that steps over empty slots. Only a list a caller reordered costs a
// full walk, which also refreshes every hint.

template <class T>
int QorNepMeshImpl::FindSlot(const QorNepPtrList<T>& iList, T* iCell) {
  const int size = iList.SlotCount();
  const int hint = iCell->_ListPosition;
  if (hint >= 1 && hint <= size && iList.SlotAt(hint) == iCell) return hint;
  // Over positions, so that the dropped entries cost nothing; null entries
  // (removals since the last update) are stepped over.
  const unsigned long long serial = iCell->_Serial;
  int low = 1, high = iList.Size();
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    int probe = middle;
    T* cell = nullptr;
    while (probe >= low && !(cell = iList[probe])) --probe;
    if (probe < low) {
      low = middle + 1;
      continue;
    }
    if (cell == iCell) {
      iCell->_ListPosition = iList.SlotOfPosition(probe);
      return iCell->_ListPosition;
    }
    if (cell->_Serial < serial)
      low = middle + 1;
    else
      high = probe - 1;
  }
  int found = 0;
  for (int i = 1; i <= size; ++i) {
    T* cell = iList.SlotAt(i);
    if (!cell) continue;
    cell->_ListPosition = i;
    if (cell == iCell) found = i;
  }
  return found;
}


#endif
