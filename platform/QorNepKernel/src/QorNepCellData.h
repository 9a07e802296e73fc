#ifndef QORNEPCELLDATA_H
#define QORNEPCELLDATA_H

// The kernel's private view of its cells: what a cell holds besides its
// topology, and the accessors of the flags and of the page a cell lives in.

#include "QorNepCell.h"
#include "QorNepCellPool.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepVertex.h"

#include <utility>
#include <vector>

struct QorNepVertexRing;
struct QorNepCellDetails;

// Parameter lines of a face's local cuts.
struct QorNepLocalCuts {
  std::vector<double> _U;
  std::vector<double> _V;
};

// What few cells carry: attributes, ranks under keys other than 0, details,
// the level record of a scratch mesh, local cuts, and the list GetEdges
// hands out (a vertex's or a face's, made on the first request and kept
// equal to the cell's own array from then on).
struct QorNepCellExtras {
  QorListPtrQorNepAttributes* _Attributes = nullptr;
  std::vector<std::pair<int, int>> _OtherRanks;
  QorNepCellDetails* _Details = nullptr;
  QorNepLocalCuts* _Cuts = nullptr;
  QorListPtrQorNepEdge* _EdgeList = nullptr;
  int _LevelRecord = 0;
};

// What a cell holds once it has level points, a turning order or extras.
struct QorNepCellAux {
  // Level tables (see QorNepMultiRes): levels 1 to _Valid hold points of the
  // mesh's current generation when _Generation is the mesh's. Levels 1 to 3
  // share one block; finer levels get a block each, at _High[L - 4].
  unsigned int _Generation = 0;
  int _Valid = 0;
  // The level-table record the cell was last logged under (see
  // QorNepMeshImpl::MarkLevelTables).
  unsigned int _LogStamp = 0;
  double* _Low = nullptr;
  double** _High = nullptr;
  QorNepVertexRing* _Ring = nullptr;  // vertices: the turning-order cache
  QorNepCellExtras* _Extras = nullptr;
};

// Flags and page of a cell, for the kernel's own code.
struct QorNepCellAccess {
  static QorNepMeshImpl* MeshOf(const QorNepCell* iCell) {
    return iCell->HasBit(QorNepCell::kDeadBit) ? nullptr : QorNepCellPage::Of(iCell)->_Mesh;
  }
  static bool IsDead(const QorNepCell* iCell) { return iCell->HasBit(QorNepCell::kDeadBit); }
  static void SetDead(QorNepCell* iCell) { iCell->SetBit(QorNepCell::kDeadBit, true); }
  static bool IsLogged(const QorNepCell* iCell) { return iCell->HasBit(QorNepCell::kLoggedBit); }
  static void SetLogged(const QorNepCell* iCell, bool iOn) { iCell->SetBit(QorNepCell::kLoggedBit, iOn); }
  static bool IsMaybeUnused(const QorNepCell* iCell) { return iCell->HasBit(QorNepCell::kMaybeUnusedBit); }
  static void SetMaybeUnused(const QorNepCell* iCell, bool iOn) { iCell->SetBit(QorNepCell::kMaybeUnusedBit, iOn); }
  static void CopyModified(const QorNepCell* iFrom, QorNepCell* iTo) {
    iTo->SetBit(QorNepCell::kModifiedBit, iFrom->HasBit(QorNepCell::kModifiedBit));
  }

  // Creation order among the cells of one kind of one mesh.
  static std::size_t NumberOf(const QorNepVertex* iVertex) { return QorNepCellPool<QorNepVertex>::NumberOf(iVertex); }
  static std::size_t NumberOf(const QorNepEdge* iEdge) { return QorNepCellPool<QorNepEdge>::NumberOf(iEdge); }
  static std::size_t NumberOf(const QorNepFace* iFace) { return QorNepCellPool<QorNepFace>::NumberOf(iFace); }

  // The cell's auxiliary record, made on demand (null when memory runs out).
  static QorNepCellAux* Aux(const QorNepCell* iCell);
  static QorNepCellAux* AuxIfAny(const QorNepCell* iCell) { return iCell->_Aux; }
  // The cell's extras, made on demand (null when memory runs out).
  static QorNepCellExtras* Extras(const QorNepCell* iCell) {
    QorNepCellAux* aux = Aux(iCell);
    if (!aux) return nullptr;
    if (!aux->_Extras) aux->_Extras = new (std::nothrow) QorNepCellExtras;
    return aux->_Extras;
  }
  static QorNepCellExtras* ExtrasIfAny(const QorNepCell* iCell) {
    return iCell->_Aux ? iCell->_Aux->_Extras : nullptr;
  }
  // Frees the auxiliary record once it holds nothing.
  static void ShrinkAux(QorNepCell* iCell);
  // Frees the auxiliary record and all it holds (the mesh is going).
  static void DestroyAux(QorNepCell* iCell);
};

#endif
