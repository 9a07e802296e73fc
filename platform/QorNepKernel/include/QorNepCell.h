#ifndef QORNEPCELL_H
#define QORNEPCELL_H

#include "QorNepKernelExport.h"
#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorNepMultiResTypes.h"

class QorNepAttributes;
class QorNepAttributesId;
class QorNepMeshImpl;
struct QorNepCellLevels;
struct QorNepCellDetails;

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

  unsigned int GetCellType() const { return _CellType; }
  unsigned char IsA(unsigned int iType) const { return _CellType == iType ? 1 : 0; }

  // A mark for callers; the kernel never depends on it.
  void SetModified(int iFlag) { _Modified = iFlag ? 1 : 0; }
  int IsModified() const { return _Modified; }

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
  QorNepDiag GetDiag() const { return _Diag; }

  // The level up to which the kernel holds this cell's multi-resolution
  // points. On a mesh marked as a scratch mesh (SetComputationFlag) it is a
  // plain record that the caller sets and reads.
  int GetMaxLevelComputed() const;
  void SetMaxLevelComputed(int iLevel) { _LevelRecord = iLevel; }

  // Turns a vector between a local frame handed out by GetLocalFrame and the
  // global frame. The two are exact inverses. Non-zero on a null argument.
  int EvalLocalVectorInGlobalFrame(const QorNepLocalFrame& iFrame, const double* iVector, double* oResult) const;
  int EvalGlobalVectorInLocalFrame(const QorNepLocalFrame& iFrame, const double* iVector, double* oResult) const;

  // Edges: the number of faces using them; vertices: the number of edges;
  // faces: 1 while alive.
  int GetUseCount() const;

protected:
  QorNepCell(unsigned int iType, QorNepMeshImpl* iMesh);
  ~QorNepCell();
  void SetDiag(QorNepDiag iDiag) const { _Diag = iDiag; }

  friend class QorNepMeshImpl;
  friend struct QorNepMultiRes;

  QorNepMeshImpl* _Mesh;
  mutable QorListPtrQorNepAttributes* _Attributes = nullptr;
  struct RankEntry;
  RankEntry* _OtherRanks = nullptr;
  QorNepCellLevels* _Levels = nullptr;
  QorNepCellDetails* _Details = nullptr;
  int _Rank = 0;
  int _LevelRecord = 0;
  int _ListPosition = 0;  // position hint in the mesh's own list
  mutable unsigned int _Mark = 0;  // scratch mark of the mesh's own walks
  unsigned int _Logged = 0;        // the change log that last recorded the cell
  unsigned long long _Serial = 0;  // creation order: lists are sorted by it
  unsigned char _MaybeUnused = 0;  // queued as a cell that may have lost its last user
  unsigned int _CellType;
  mutable QorNepDiag _Diag = QorNepDiag::Success;
  unsigned char _Modified = 0;
};

#endif
