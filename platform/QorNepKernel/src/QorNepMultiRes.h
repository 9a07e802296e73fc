#ifndef QORNEPMULTIRES_H
#define QORNEPMULTIRES_H

#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMeshImpl.h"

#include <memory>
#include <unordered_map>
#include <vector>

// Turning-order cache of a vertex; rebuilt when the topology around it changes.
struct QorNepVertexRing {
  bool _Valid = false;
  bool _Manifold = true;  // one fan of faces round the vertex
  bool _Border = false;   // the fan is open
  QorListPtrQorNepEdge _Ordered;  // the surface's edges first, then those that bound no face
  int _NbSurfaceEdges = 0;         // entries of _Ordered that bound a face
  QorListPtrQorNepFace _Faces;
};

// Details of one cell at one level: nodes in the order first set, found by
// their slot in the level table.
struct QorNepLevelDetailStore : public QorNepLevelDetails {
  std::unordered_map<int, QorNepDetailNode*> _BySlot;
  std::vector<std::unique_ptr<QorNepDetailNode>> _Owned;
};

struct QorNepCellDetails {
  std::vector<std::unique_ptr<QorNepLevelDetailStore>> _Levels;  // index = level
};

// The multi-resolution engine: per-cell tables, computed level by level on
// demand, each level from the level above it:
//  - a face's inner points from its own full grid one level coarser;
//  - an edge's inner points from the edge, its ends and the first row inside
//    each of its faces, one level coarser;
//  - a vertex from its one-ring one level coarser.
// A change (moved vertex, weight, sharpness, topology, detail) is recorded as
// a stale seed and, at the next read, invalidates exactly the cells whose
// points depend on it, level by level.
struct QorNepMultiRes {
  // Number of points a cell holds at a level.
  static int Count(const QorNepCell* iCell, int iLevel);
  static double* Table(QorNepCell* iCell, int iLevel, bool iAllocate);
  static const double* ConstTable(const QorNepCell* iCell, int iLevel);
  static int ValidLevel(const QorNepCell* iCell);
  static void SetValid(QorNepCell* iCell, int iLevel);
  // Frees the level tables and details of a dying cell.
  static void Forget(QorNepCell* iCell);
  // Frees the cell's tables of the levels above iLevel; the levels up to it
  // stay as they were.
  static void FreeTablesAbove(QorNepCell* iCell, int iLevel);
  // The highest level whose table the cell holds, valid or not.
  static int AllocatedLevel(const QorNepCell* iCell);
  // Bytes of level tables a cell of that kind and size holds at that level.
  static std::size_t TableBytes(const QorNepCell* iCell, int iLevel);

  // Applies the pending stale seeds of the mesh.
  static void Prepare(QorNepMeshImpl* iMesh);

  static bool EnsureVertex(QorNepVertex* iVertex, int iLevel);
  static bool EnsureEdge(QorNepEdge* iEdge, int iLevel);
  static bool EnsureFace(QorNepFace* iFace, int iLevel);
  // The face with its edges and vertices (its full grid).
  static bool EnsureFaceGrid(QorNepFace* iFace, int iLevel);
  // The points of one vertex or one edge up to a level, computed from the
  // cells around it (see QorNepLocalPoints) rather than from the tables of
  // the faces around: a request about that cell alone.
  static bool EnsureVertexNear(QorNepVertex* iVertex, int iLevel);
  static bool EnsureEdgeNear(QorNepEdge* iEdge, int iLevel);

  // Point lookups; the cells concerned must be ensured at that level.
  static const double* VertexPoint(const QorNepVertex* iVertex, int iLevel);
  // Point iIndex (0..2^L) of the edge in own orientation.
  static const double* EdgePoint(const QorNepEdge* iEdge, int iIndex, int iLevel);
  // Point at position iT (0..2^L) along side iSide, in the face's direction.
  static const double* SideLinePoint(const QorNepFace* iFace, int iSide, int iT, int iLevel);
  static const double* QuadPoint(const QorNepFace* iFace, int iLevel, int iU, int iV);
  // Son quad iSon of a non-quad face in its corner frame: (0,0) at vertex
  // iSon, (H,0) the middle of side iSon, (H,H) the centre, (0,H) the middle
  // of side iSon-1.
  static const double* SonPoint(const QorNepFace* iFace, int iLevel, int iSon, int iA, int iB);
  // Point at position iT along side iSide (face direction) and depth iD
  // (0 on the side, 1 the first row inside).
  static const double* SideRowPoint(const QorNepFace* iFace, int iLevel, int iSide, int iT, int iD);

  // The point of the face diagonal to the vertex ((1, 1) in the corner's
  // frame) and the point next to the vertex along the edge, at a level >= 1
  // (level 0: the far end of the edge).
  static const double* DiagonalPoint(const QorNepFace* iFace, const QorNepVertex* iVertex, int iLevel);
  static const double* NextPoint(const QorNepEdge* iEdge, const QorNepVertex* iVertex, int iLevel);

  // Public son-quad coordinates of a triangle to the corner frame.
  static void TriangleToCorner(int iDaughter, int iU, int iV, int iH, int& oSon, int& oA, int& oB);
  // Slot of a corner-frame inner point of a non-quad face in its level table
  // (-1 for a point on the face's border).
  static int SonSlot(int iNbSides, int iH, int iSon, int iA, int iB);
  static void SlotToSon(int iNbSides, int iH, int iSlot, int& oSon, int& oA, int& oB);

  // Edge i (0-based, attachment order) of a vertex.
  static QorNepEdge* EdgeOfVertex(const QorNepVertex* iVertex, int i) { return iVertex->_EdgeArray[i]; }

  // Weight and sharpness as they enter the rules (clamped to [0, 1]).
  static double WeightOf(const QorNepVertex* iVertex);
  static double SharpnessFraction(const QorNepEdge* iEdge);

  // Details.
  static QorNepCellDetails* DetailsOf(const QorNepCell* iCell) {
    const QorNepCellExtras* extras = QorNepCellAccess::ExtrasIfAny(iCell);
    return extras ? extras->_Details : nullptr;
  }
  static QorNepLevelDetailStore* DetailLevel(const QorNepCell* iCell, int iLevel);
  static QorNepLevelDetailStore* DetailLevelForWrite(QorNepCell* iCell, int iLevel);
  static int FinestDetailLevel(const QorNepCell* iCell);
  static const double* GetDetail(const QorNepCell* iCell, int iLevel, int iSlot);
  static int WriteDetail(QorNepCell* iCell, int iLevel, int iSlot, const double* iVector, bool iAdd);
  // The grid address reported for a slot: edge i; quad (u, v, 0); triangle
  // (u, v, son) with the centre and the inner lines given as (0, j) of son 2
  // and (i, 0), (0, i) of son 3; other faces their corner frame.
  static void SlotAddress(const QorNepCell* iCell, int iLevel, int iSlot, int& oI, int& oJ, int& oD);
  static int RemoveDetail(QorNepCell* iCell, int iLevel, int iSlot);
  static int RemoveLevelDetails(QorNepCell* iCell, int iLevel);
  // Re-addresses every detail through a map (level, slot) -> slot, used when
  // the cell's orientation changes.
  template <class Map>
  static void RemapDetails(QorNepCell* iCell, Map&& iMap);
  static void LocalFrameOf(const QorNepCell* iCell, QorNepLocalFrame& oFrame);
  static void AddDetailsOfLevel(QorNepCell* iCell, int iLevel, double* ioTable);
  // The same for the one point of the table at iSlot (an edge's detail
  // slot: its point index, from 1).
  static void AddDetailAt(const QorNepCell* iCell, int iLevel, int iSlot, double* ioPoint);

  // Turning order around a vertex.
  static QorNepVertexRing* Ring(const QorNepVertex* iVertex);
  // The work behind Ring and the Ensure operations, which turn a shortage of
  // memory into a failed request.
  static void BuildRing(QorNepVertex* iVertex, QorNepVertexRing* ioRing);
  static bool EnsureVertexLevels(QorNepVertex* iVertex, int iLevel);
  static bool EnsureEdgeLevels(QorNepEdge* iEdge, int iLevel);
  static bool EnsureFaceLevels(QorNepFace* iFace, int iLevel);
};

template <class Map>
void QorNepMultiRes::RemapDetails(QorNepCell* iCell, Map&& iMap) {
  QorNepCellDetails* details = DetailsOf(iCell);
  if (!details) return;
  for (std::size_t level = 1; level < details->_Levels.size(); ++level) {
    QorNepLevelDetailStore* store = details->_Levels[level].get();
    if (!store) continue;
    std::unordered_map<int, QorNepDetailNode*> remapped;
    for (auto& entry : store->_BySlot) {
      QorNepDetailNode* node = entry.second;
      node->_Slot = iMap(static_cast<int>(level), entry.first);
      SlotAddress(iCell, static_cast<int>(level), node->_Slot, node->_I, node->_J, node->_Daughter);
      remapped[node->_Slot] = node;
    }
    store->_BySlot.swap(remapped);
  }
}

#endif
