#ifndef QORNEPCELLHASHTABLE_H
#define QORNEPCELLHASHTABLE_H

#include "QorTavOperatorsExport.h"
#include "QorWekHashTable.h"

class QorNepCell;

// A set of cells, usually keyed by address (HashKeyFunction and
// CompareFunction below), over the modeler's hash table: storage is dense and
// 0-based, in insertion order until a removal moves the last cell into the
// freed position. Each operation is the base table's of the same name, typed
// for cells. Null cells are refused. Copy and assignment copy the table.
//
// Virtual operations are those of QorWekHashTable in its order; only the
// destructor is this class's own.
class QORTAVOPERATORS_API QorNepCellHashTable : public QorWekHashTable {
public:
  // iSize is a hint for the number of cells, never a limit.
  QorNepCellHashTable(unsigned int (*iHash)(QorNepCell*), int (*iCompare)(QorNepCell*, QorNepCell*), int iSize);
  QorNepCellHashTable(const QorNepCellHashTable& iOther);
  QorNepCellHashTable& operator=(const QorNepCellHashTable& iOther);
  ~QorNepCellHashTable() override;

  // 1 when added, 0 when an equal cell is already there, -1 when nothing
  // could be added (a null cell, or memory ran short).
  int Insert(QorNepCell* iCell);
  // The stored cell equal to iCell, or null.
  void* Locate(QorNepCell* iCell) const;
  // A stored cell whose hash is iKey, or null.
  QorNepCell* KeyLocate(unsigned int iKey) const;
  // 1 when the cell equal to iCell was removed, 0 when none is stored.
  int Remove(QorNepCell* iCell);
  // The cell after iCell in storage order; the first one for a null iCell;
  // null after the last one or when iCell is not stored.
  QorNepCell* Next(QorNepCell* iCell) const;

  // Number of cells held.
  int Size() const;
  // The cell at 0-based position i of the storage; null when i is below 0 or
  // not below Size().
  QorNepCell* Get(int i) const;
};

// The cell's address shifted right by 2 bits, kept to its low 32 bits.
QORTAVOPERATORS_API unsigned int HashKeyFunction(QorNepCell* iCell);
// 0 when the two addresses are equal, 1 otherwise.
QORTAVOPERATORS_API int CompareFunction(QorNepCell* iFirst, QorNepCell* iSecond);

#endif
