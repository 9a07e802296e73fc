#ifndef QORNEPCELL_H
#define QORNEPCELL_H

#include "QorNepKernelExport.h"
#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorNepMultiResTypes.h"

class QorNepAttributes;
class QorNepAttributesId;
class QorNepMeshImpl;
struct QorNepCellAux;

// Base of vertices, edges and faces. Cells belong to one mesh, which creates
// them and keeps them at a fixed address until the mesh itself is destroyed:
// a removed cell stays allocated, dead (no mesh, in no list, found by no
// tag), so a pointer a caller kept never aliases a new cell.
class QORNEPKERNEL_API QorNepCell {
public:
  enum : unsigned int {
    VertexType = 0x1000000u,
    EdgeType = 0x2000000u,
    FaceType = 0x3000000u
  };

  QorNepCell(const QorNepCell&) = delete;
  QorNepCell& operator=(const QorNepCell&) = delete;

  unsigned int GetCellType() const { return (_Bits & kTypeMask) << 24; }
  unsigned char IsA(unsigned int iType) const { return GetCellType() == iType ? 1 : 0; }

  // A mark for callers; the kernel never depends on it.
  void SetModified(int iFlag) { _Bits = iFlag ? (_Bits | kModifiedBit) : (_Bits & ~kModifiedBit); }
  int IsModified() const { return (_Bits & kModifiedBit) ? 1 : 0; }

  // One integer per key, 0 until set; never interpreted by the kernel.
  int GetCellRank(int iKey = 0) const;
  void SetCellRank(int iRank, int iKey = 0);

  // Hangs the attribute on the cell and takes one reference on it. Adding an
  // attribute already on the cell changes nothing; an attribute of the same
  // kind and key already there is replaced (and released).
  QorNepDiag AddAttribute(QorNepAttributes* iAttribute);
  // The attribute of that identifier's kind and that key, or null. No
  // reference is added.
  QorNepAttributes* GetAttribute(const QorNepAttributesId* iId, const void* iKey = nullptr) const;
  // Detaches the attribute and releases the cell's reference (65 when the
  // attribute is not on the cell).
  QorNepDiag ReleaseAttr(QorNepAttributes* iAttribute);
  QorNepDiag ReleaseAttr(const QorNepAttributesId* iId, const void* iKey = nullptr);
  // The cell's own attribute list (never null, possibly empty).
  QorListPtrQorNepAttributes* GetAllAttributes() const;

  // The owning mesh; null once the cell has been removed.
  QorNepMesh* GetMesh() const;
  // The diagnostic of the cell's last failed query.
  QorNepDiag GetDiag() const { return static_cast<QorNepDiag>((_Bits >> kDiagShift) & 0xFFu); }

  // The level up to which the kernel holds this cell's multi-resolution
  // points. On a mesh marked as a scratch mesh (SetComputationFlag) it is a
  // plain record that the caller sets and reads.
  int GetMaxLevelComputed() const;
  void SetMaxLevelComputed(int iLevel);
  // Gives back the cell's level tables of the levels above iLevel (all of
  // them for 0); they are computed again on the next request. Pointers into
  // them are no longer valid. 14 for a negative level, 51 for a removed cell.
  QorNepDiag DropLevelTables(int iLevel);

  // Turns a vector between a local frame handed out by GetLocalFrame and the
  // global frame. The two are exact inverses. Non-zero on a null argument.
  int EvalLocalVectorInGlobalFrame(const QorNepLocalFrame& iFrame, const double* iVector, double* oResult) const;
  int EvalGlobalVectorInLocalFrame(const QorNepLocalFrame& iFrame, const double* iVector, double* oResult) const;

  // Edges: the number of faces using them; vertices: the number of edges;
  // faces: 1 while alive.
  int GetUseCount() const;

protected:
  // The cell's flags word: its type, then marks of the mesh's own, the
  // diagnostic of the last failed query and, for an edge, its smoothing.
  enum : unsigned int {
    kTypeMask = 0x3u,            // the type code shifted down by 24 bits
    kDeadBit = 1u << 2,          // removed: no mesh any more
    kModifiedBit = 1u << 3,      // the callers' mark
    kMaybeUnusedBit = 1u << 4,   // queued as a cell that may have lost its last user
    kLoggedBit = 1u << 5,        // in the current change record
    kDiagShift = 8,              // 8 bits: every diagnostic a cell query sets fits
    kSmoothingShift = 16         // 8 bits, edges only
  };

  explicit QorNepCell(unsigned int iType) : _Bits((iType >> 24) & kTypeMask) {}
  ~QorNepCell();
  void SetDiag(QorNepDiag iDiag) const {
    _Bits = (_Bits & ~(0xFFu << kDiagShift)) | ((static_cast<unsigned int>(iDiag) & 0xFFu) << kDiagShift);
  }
  bool HasBit(unsigned int iBit) const { return (_Bits & iBit) != 0; }
  void SetBit(unsigned int iBit, bool iOn) const { _Bits = iOn ? (_Bits | iBit) : (_Bits & ~iBit); }

  friend class QorNepMeshImpl;
  friend struct QorNepMultiRes;
  friend struct QorNepCellAccess;

  // Cells are many: a cell holds only what nearly every cell needs. The
  // owning mesh and the creation order are read from the page the cell was
  // built in (see QorNepCellPool); level tables, attributes, details and the
  // other rarely present data hang off _Aux.
  QorNepCellAux* _Aux = nullptr;
  int _Rank = 0;
  int _ListPosition = 0;  // position hint in the mesh's own list
  mutable unsigned int _Bits;
};

#endif
