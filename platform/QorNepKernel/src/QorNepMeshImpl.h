#ifndef QORNEPMESHIMPL_H
#define QORNEPMESHIMPL_H

#include "QorNepCellData.h"
#include "QorNepCellPool.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepTableArena.h"
#include "QorNepVertex.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <vector>

// Looks faces and vertices up by tag in O(1). Faces and vertices draw their
// tags from one counter, so one dense table indexed by tag serves both
// kinds; a hash map per kind takes the rare tags the table does not cover
// (tags far above the others) and a tag that a cell of the other kind holds
// in the table.
class QorNepTagTable {
public:
  QorNepCell* Find(unsigned int iType, unsigned int iTag) const {
    if (iTag < _Dense.size()) {
      QorNepCell* cell = _Dense[iTag];
      if (cell && cell->GetCellType() == iType) return cell;
    }
    const std::unordered_map<unsigned int, QorNepCell*>& sparse = Sparse(iType);
    if (sparse.empty()) return nullptr;
    auto it = sparse.find(iTag);
    return it == sparse.end() ? nullptr : it->second;
  }
  // Either done or, when memory runs out (the exception passes on),
  // nothing changed.
  void Set(unsigned int iType, unsigned int iTag, QorNepCell* iCell) {
    const bool inDense = iTag < _Dense.size() && _Dense[iTag] && _Dense[iTag]->GetCellType() == iType;
    std::unordered_map<unsigned int, QorNepCell*>& sparse = Sparse(iType);
    if (inDense) {
      _Dense[iTag] = iCell;
      if (!iCell) --_Count;
      return;
    }
    auto it = sparse.empty() ? sparse.end() : sparse.find(iTag);
    if (it != sparse.end()) {
      if (iCell) {
        it->second = iCell;
      } else {
        sparse.erase(it);
        --_Count;
      }
      return;
    }
    if (!iCell) return;
    // The dense table only grows in proportion to the tags it holds, so a
    // few huge tags cannot make it large.
    const std::size_t limit = 2 * (_Count + 1) + 4096;
    if (iTag >= _Dense.size() && iTag < limit)
      Grow(std::min(limit, static_cast<std::size_t>(iTag) + 1 + _Dense.size() / 2));
    if (iTag < _Dense.size() && !_Dense[iTag]) {
      _Dense[iTag] = iCell;
    } else {
      sparse[iTag] = iCell;
    }
    ++_Count;
  }

private:
  std::unordered_map<unsigned int, QorNepCell*>& Sparse(unsigned int iType) {
    return iType == QorNepCell::FaceType ? _SparseFaces : _SparseVertices;
  }
  const std::unordered_map<unsigned int, QorNepCell*>& Sparse(unsigned int iType) const {
    return iType == QorNepCell::FaceType ? _SparseFaces : _SparseVertices;
  }
  // The dense table now covers more tags: those the maps hold move in where
  // their slot is free. Grown to exactly the size asked, so that the table
  // keeps to its tags.
  void Grow(std::size_t iSize) {
    std::vector<QorNepCell*> grown;
    grown.reserve(iSize);
    grown.assign(_Dense.begin(), _Dense.end());
    grown.resize(iSize, nullptr);
    _Dense.swap(grown);
    for (auto* sparse : {&_SparseFaces, &_SparseVertices})
      for (auto it = sparse->begin(); it != sparse->end();) {
        if (it->first < iSize && !_Dense[it->first]) {
          _Dense[it->first] = it->second;
          it = sparse->erase(it);
        } else {
          ++it;
        }
      }
  }
  std::vector<QorNepCell*> _Dense;
  std::unordered_map<unsigned int, QorNepCell*> _SparseFaces;
  std::unordered_map<unsigned int, QorNepCell*> _SparseVertices;
  std::size_t _Count = 0;  // tags held
};

// The tags of one kind of cell in the mesh's table.
template <class T>
class QorNepTagIndex {
public:
  explicit QorNepTagIndex(QorNepTagTable& iTable) : _Table(iTable) {}
  T* Find(unsigned int iTag) const { return static_cast<T*>(_Table.Find(Type(), iTag)); }
  void Set(unsigned int iTag, T* iCell) { _Table.Set(Type(), iTag, iCell); }
  void Erase(unsigned int iTag, const T* iCell) {
    if (Find(iTag) == iCell) Set(iTag, nullptr);
  }

private:
  static unsigned int Type() {
    return std::is_same<T, QorNepFace>::value ? QorNepCell::FaceType : QorNepCell::VertexType;
  }
  QorNepTagTable& _Table;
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
  unsigned int MarkLevelTables() override;
  QorNepDiag DropLevelTablesSince(unsigned int iMark) override;
  QorNepDiag TrimLevelTablesSince(unsigned int iMark, unsigned long long iMaxBytes) override;
  QorNepDiag DropLevelTablesAbove(int iLevel) override;
  unsigned long long GetLevelTableBytes() const override { return _TableBytes; }

  // Copies every live cell of iSource into this empty mesh.
  QorNepDiag CopyFrom(const QorNepMeshImpl& iSource);

  bool IsScratch() const { return _Scratch; }
  bool OwnsLive(const QorNepCell* iCell) const { return iCell && QorNepCellAccess::MeshOf(iCell) == this; }

  // The edges of a vertex: room for iExtra more (false, nothing changed,
  // when memory runs out), then attaching, which allocates nothing;
  // detaching keeps the order of the others. The list GetEdges handed out
  // follows.
  bool MakeRoomForVertexEdges(QorNepVertex* iVertex, int iExtra);
  void AttachEdge(QorNepVertex* iVertex, QorNepEdge* iEdge);
  void DetachEdge(QorNepVertex* iVertex, QorNepEdge* iEdge);
  void DetachAllEdges(QorNepVertex* iVertex);
  // Gives a new face room for its sides; false when memory runs out.
  bool MakeSides(QorNepFace* iFace, int iNbSides);
  // The list a vertex's or a face's GetEdges hands out, made on the first
  // request; null when memory runs out.
  QorListPtrQorNepEdge* EdgeListOf(const QorNepVertex* iVertex);
  QorListPtrQorNepEdge* EdgeListOf(const QorNepFace* iFace);
  // After the sides of a face changed, its handed-out list follows.
  void RefreshEdgeList(QorNepFace* iFace);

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
  bool _AnyLevelComputed = false;
  // The finest level stored from points computed one at a time since the
  // tables were last all dropped: up to it, a stored point may rest on
  // points no table holds, so that changes are followed through every cell
  // up to that level, not only through the cells whose tables hold it.
  int _NearTop = 0;
  std::vector<QorNepStaleSeed> _StaleSeeds;

  // Bytes held by the level tables of the mesh's cells, which live in
  // _Tables with the cells' auxiliary records.
  std::size_t _TableBytes = 0;
  QorNepTableArena _Tables;
  // Called before a cell gets its first new table or its turning order while
  // a level-table record runs; false (nothing may be made) when memory runs
  // out.
  bool NoteLevelGrowth(QorNepCell* iCell) {
    if (_LevelMarks.empty()) return true;
    const QorNepCellAux* aux = iCell->_Aux;
    if (aux && aux->_LogStamp == _LevelMarks.back()._Stamp) return true;
    return LogLevelGrowth(iCell);
  }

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
  // A tag no live face or vertex holds: above the highest one while there is
  // room, else the first free one from the bottom (the highest tag stays).
  unsigned int NextTag();
  void ReverseFaceLoop(QorNepFace* iFace);

  // The record and the queue never make an edit fail: a record that cannot
  // grow stops (callers then look at everything), a queue that cannot grow
  // is rebuilt from the whole mesh at the next look.
  template <class T>
  void LogCell(T* iCell, std::vector<T*>& ioLog) {
    if (!_LogActive || !iCell || QorNepCellAccess::IsLogged(iCell)) return;
    try {
      ioLog.push_back(iCell);
    } catch (...) {
      StopLog();
      return;
    }
    QorNepCellAccess::SetLogged(iCell, true);
    if (++_LogCount > _LogLimit) StopLog();
  }
  template <class T>
  void QueueCell(T* iCell, std::vector<T*>& ioQueue) {
    if (!iCell || QorNepCellAccess::IsMaybeUnused(iCell)) return;
    try {
      ioQueue.push_back(iCell);
    } catch (...) {
      _QueueIncomplete = true;
      return;
    }
    QorNepCellAccess::SetMaybeUnused(iCell, true);
  }
  // Room for a new cell in its list and in the change record, so that
  // linking it allocates nothing.
  bool MakeRoomForCell(int iNbLogged);
  void StopLog();

  friend class QorNepVertex;
  friend class QorNepEdge;
  friend class QorNepFace;

  int _RefCount = 1;
  QorNepCellPool<QorNepVertex> _VertexPool{this};
  QorNepCellPool<QorNepEdge> _EdgePool{this};
  QorNepCellPool<QorNepFace> _FacePool{this};
  QorNepPointerArena _Arena;
  mutable QorListPtrQorNepFace _FaceList;
  mutable QorListPtrQorNepEdge _EdgeList;
  mutable QorListPtrQorNepVertex _VertexList;
  QorNepTagTable _Tags;
  QorNepTagIndex<QorNepFace> _FaceTags{_Tags};
  QorNepTagIndex<QorNepVertex> _VertexTags{_Tags};
  int _NbFaces = 0;
  int _NbEdges = 0;
  int _NbVertices = 0;
  unsigned int _MaxTag = 0;
  unsigned int _FreeTagCursor = 0;
  mutable QorNepDiag _Diag = QorNepDiag::Success;
  unsigned char _DetailsLocal = 0;
  unsigned char _DetailsLocked = 0;
  bool _Scratch = false;

  bool _LogActive = false;
  std::size_t _LogCount = 0;
  std::size_t _LogLimit = 0;
  std::size_t _CheckedFaces = 0;  // faces created before the record started
  std::vector<QorNepFace*> _LoggedFaces;
  std::vector<QorNepEdge*> _LoggedEdges;
  std::vector<QorNepVertex*> _LoggedVertices;
  std::vector<QorNepEdge*> _MaybeUnusedEdges;
  std::vector<QorNepVertex*> _MaybeUnusedVertices;
  bool _QueueIncomplete = false;  // a cell could not be queued
  // Cells created before these creation numbers have been looked at by
  // GetUnusedCells; those created since are candidates too.
  std::size_t _EdgesSeen = 0;
  std::size_t _VerticesSeen = 0;

  // The level-table record: per cell that grew since a mark, what it held
  // before (the highest level with a table, and whether it had a turning
  // order), in the order the cells first grew.
  struct LevelGrowth {
    QorNepCell* _Cell;  // null once given back by a trim
    int _Allocated;
    bool _HadRing;
  };
  struct LevelMark {
    unsigned int _Stamp;
    std::size_t _Start;  // its first entry in _LevelLog
    std::size_t _Next;   // the first entry a trim has not given back
  };
  std::vector<LevelGrowth> _LevelLog;
  std::vector<LevelMark> _LevelMarks;
  unsigned int _LevelStamps = 0;
  bool LogLevelGrowth(QorNepCell* iCell);
  // Gives back what the cell got since the entry was made.
  void GiveBack(const LevelGrowth& iEntry);
  std::size_t FindLevelMark(unsigned int iMark) const;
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
  const std::size_t serial = QorNepCellAccess::NumberOf(iCell);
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
    if (QorNepCellAccess::NumberOf(cell) < serial)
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
