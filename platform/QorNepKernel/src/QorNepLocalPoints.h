#ifndef QORNEPLOCALPOINTS_H
#define QORNEPLOCALPOINTS_H

#include "QorNepMultiRes.h"

#include <cstddef>
#include <functional>
#include <unordered_map>

// Level points computed one at a time from the cells around them, for a
// request about one vertex or one edge: a point needs only the few points
// of the level above it that its rule reads, and those only theirs, so a
// vertex's or an edge's points at a fine level cost what lies near the cell
// at each level, not whole face grids. Points of cells whose tables hold
// the level are read there; the others are computed by the rules of
// QorNepLevelRules and kept here for the life of the object, so the values
// agree to the last bit with the tables computed later.
//
// Every point answer is the point with its details, or null when it cannot
// be had (a missing cell, a level beyond the cap, memory exhausted).
class QorNepLocalPoints {
public:
  QorNepLocalPoints() = default;
  QorNepLocalPoints(const QorNepLocalPoints&) = delete;
  QorNepLocalPoints& operator=(const QorNepLocalPoints&) = delete;

  const double* VertexPoint(const QorNepVertex* iVertex, int iLevel);
  // Point iIndex (0..2^L) of the edge in its own orientation.
  const double* EdgePoint(const QorNepEdge* iEdge, int iIndex, int iLevel);
  // The same lookups as QorNepMultiRes's.
  const double* NextPoint(const QorNepEdge* iEdge, const QorNepVertex* iVertex, int iLevel);
  const double* DiagonalPoint(const QorNepFace* iFace, const QorNepVertex* iVertex, int iLevel);
  const double* SideLinePoint(const QorNepFace* iFace, int iSide, int iT, int iLevel);
  const double* QuadPoint(const QorNepFace* iFace, int iLevel, int iU, int iV);
  const double* SonPoint(const QorNepFace* iFace, int iLevel, int iSon, int iA, int iB);
  const double* SideRowPoint(const QorNepFace* iFace, int iLevel, int iSide, int iT, int iD);

  // Points computed here so far.
  std::size_t GetNbPoints() const { return _Points.size(); }

private:
  struct Key {
    const QorNepCell* _Cell;
    int _Level;
    int _Slot;
    bool operator==(const Key& iOther) const {
      return _Cell == iOther._Cell && _Level == iOther._Level && _Slot == iOther._Slot;
    }
  };
  struct KeyHash {
    std::size_t operator()(const Key& iKey) const {
      const std::size_t h = std::hash<const void*>()(iKey._Cell);
      return h ^ (static_cast<std::size_t>(iKey._Level) * 0x9E3779B97F4A7C15ull) ^
             (static_cast<std::size_t>(iKey._Slot) * 0xC2B2AE3D27D4EB4Full);
    }
  };
  // A point computed here: by the rule (_Raw) and with its details (_Final).
  struct Point {
    double _Raw[3];
    double _Final[3];
  };

  // Inner point of a face at a level, by its slot in the level table: with
  // its details, or as the rule gives it (iRaw; the rules of moved points
  // read their new neighbours before details are added).
  const double* FaceInner(const QorNepFace* iFace, int iLevel, int iSlot, bool iRaw);
  const double* EdgeInner(const QorNepEdge* iEdge, int iIndex, int iLevel);
  bool ComputeQuadInner(const QorNepFace* iFace, int iLevel, int iSlot, double* oRaw);
  bool ComputeSonInner(const QorNepFace* iFace, int iLevel, int iSlot, double* oRaw);
  bool ComputeEdgeInner(const QorNepEdge* iEdge, int iIndex, int iLevel, double* oRaw);
  // Point (u, v) of a grid refined once, from the coarse grid iG and the
  // new points around it (iO, for a moved point): the face, edge or moved
  // point rule after the parities of u and v.
  template <class Coarse, class Fine>
  static bool RefinedPoint(int iU, int iV, Coarse& iG, Fine& iO, double* oRaw);
  // Keeps a computed point: its final value, or null when memory runs out.
  const Point* Keep(const Key& iKey, const QorNepCell* iCell, int iLevel, int iDetailSlot, const double* iRaw);
  const Point* Find(const Key& iKey) const;

  std::unordered_map<Key, Point, KeyHash> _Points;
};

#endif
