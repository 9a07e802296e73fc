// The origin of a vertex sampled by the working-zone refined mesh.
#include "QorTavAMFSAttribute.h"

#include "QorNepCell.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepVertex.h"
#include "framework/QorTavAttributeIds.h"

QORTAV_ATTRIBUTE_ID(QorTavAMFSAttribute)

namespace {

// The low byte of the argument, as the record keeps it.
signed char LowByte(int iValue) { return static_cast<signed char>(static_cast<unsigned char>(iValue & 0xFF)); }

}  // namespace

// A vertex needs no position, so both indices and the daughter stay 0. The level is cut to a
// signed byte: 127 is kept, but 200 reads back as -56.
QorTavAMFSAttribute::QorTavAMFSAttribute(QorNepVertex* iVertex, int iLevel)
    : QorNepAttributes(QorTavAMFSAttributeId, nullptr),
      _ParentCell(iVertex),
      _IndexI(0),
      _IndexJ(0),
      _Daughter(0),
      _Level(LowByte(iLevel)) {}

// One index is enough to place a sample along an edge; it goes into _IndexI, the field
// GetParentEdge reads.
QorTavAMFSAttribute::QorTavAMFSAttribute(QorNepEdge* iEdge, int iIndex, int iLevel)
    : QorNepAttributes(QorTavAMFSAttributeId, nullptr),
      _ParentCell(iEdge),
      _IndexI(iIndex),
      _IndexJ(0),
      _Daughter(0),
      _Level(LowByte(iLevel)) {}

QorTavAMFSAttribute::QorTavAMFSAttribute(QorNepFace* iFace, int iI, int iJ, int iLevel, int iDaughter)
    : QorNepAttributes(QorTavAMFSAttributeId, nullptr),
      _ParentCell(iFace),
      _IndexI(iI),
      _IndexJ(iJ),
      _Daughter(LowByte(iDaughter)),
      _Level(LowByte(iLevel)) {}

// The base is built afresh with the id and a null pointer, not copied from iOther, so only the
// five fields of this class carry over. The copy points to the same parent cell.
QorTavAMFSAttribute::QorTavAMFSAttribute(QorTavAMFSAttribute& iOther)
    : QorNepAttributes(QorTavAMFSAttributeId, nullptr),
      _ParentCell(iOther._ParentCell),
      _IndexI(iOther._IndexI),
      _IndexJ(iOther._IndexJ),
      _Daughter(iOther._Daughter),
      _Level(iOther._Level) {}

// No constructor adds a reference to the cell and none is released here, so the attribute does not
// keep its parent alive. The cell must still exist whenever a getter asks for its type.
QorTavAMFSAttribute::~QorTavAMFSAttribute() { _ParentCell = nullptr; }

int QorTavAMFSAttribute::GetLevel() const { return _Level; }

unsigned int QorTavAMFSAttribute::GetParentCellType() const { return _ParentCell ? _ParentCell->GetCellType() : 0; }

QorNepVertex* QorTavAMFSAttribute::GetParentVertex() {
  // The stored pointer has only the general cell type; this test is what makes the downcast below
  // valid.
  if (GetParentCellType() != QorNepCell::VertexType) return nullptr;
  return static_cast<QorNepVertex*>(_ParentCell);
}

QorNepEdge* QorTavAMFSAttribute::GetParentEdge(int& oIndex) {
  // Cleared before the test, so a caller whose parent is not an edge reads 0 and not an old value.
  oIndex = 0;
  if (GetParentCellType() != QorNepCell::EdgeType) return nullptr;
  oIndex = _IndexI;
  return static_cast<QorNepEdge*>(_ParentCell);
}

QorNepFace* QorTavAMFSAttribute::GetParentFace(int& oI, int& oJ, int& oDaughter) {
  oI = 0;
  oJ = 0;
  oDaughter = 0;
  if (GetParentCellType() != QorNepCell::FaceType) return nullptr;
  oI = _IndexI;
  oJ = _IndexJ;
  oDaughter = _Daughter;
  return static_cast<QorNepFace*>(_ParentCell);
}
