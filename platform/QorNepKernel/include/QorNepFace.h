#ifndef QORNEPFACE_H
#define QORNEPFACE_H

#include "QorNepCell.h"

class QorNepEdge;
class QorNepVertex;

// A face on a closed loop of edges. Edge k of the face is entry k of the
// loop it was built from and vertex k is the start of edge k going round the
// face; the loop order is the face's orientation and is never rotated.
//
// Level grids: a four-sided face at level L is a grid of (2^L+1)^2 points,
// corners (0,0), (N,0), (N,N), (0,N) at vertices 1..4, edge 1 along v = 0.
// A triangle is three son quads of (H+1)^2 points, H = 2^(L-1), sharing the
// triangle's centre: son 1 has vertex 1 at (0,0), son 2 vertex 2 at (H,0),
// son 3 vertex 3 at (H,H); the centre is (H,H), (0,H) and (0,0) of sons 1, 2
// and 3. Faces of five or more sides are subdivided as well (their vertex and
// edge points are available), but have no grid addressable from outside.
class QORNEPKERNEL_API QorNepFace : public QorNepCell {
public:
  int GetNbEdges() const { return _NbSides; }
  // 1-based; null outside 1..n.
  QorNepEdge* GetEdge(int iSide) const {
    return static_cast<unsigned int>(iSide - 1) < static_cast<unsigned int>(_NbSides) ? Edges()[iSide - 1] : nullptr;
  }
  QorNepVertex* GetVertex(int iCorner) const {
    return static_cast<unsigned int>(iCorner - 1) < static_cast<unsigned int>(_NbSides) ? Vertices()[iCorner - 1]
                                                                                       : nullptr;
  }
  QorListPtrQorNepEdge* GetEdges() const;
  int GetEdgesList(QorListPtrQorNepEdge& oEdges) const;
  // The side after / before the given one going round the face; null (and
  // 65 as the face's diagnostic) when the edge is not a side.
  QorNepEdge* GetNextEdge(const QorNepEdge* iEdge) const;
  QorNepEdge* GetPreviousEdge(const QorNepEdge* iEdge) const;
  // The face across side i / across that edge; null on a border.
  QorNepFace* GetAdjacentFace(int iSide) const;
  QorNepFace* GetAdjacentFaceByEdge(const QorNepEdge* iEdge) const;
  // 1-based corner number of the vertex, 0 when absent.
  int GetVertexIndex(const QorNepVertex* iVertex) const;
  unsigned char IsQuad() const { return _NbSides == 4 ? 1 : 0; }
  unsigned int GetTag() const { return _Tag; }

  // Grid point (u, v) at level L of the face (quad, daughter ignored) or of
  // son quad d (triangle, d = 1..3), border included. Computed on demand;
  // null outside the grid or when the level cannot be computed.
  const double* GetPoint(int iU, int iV, int iLevel, int iDaughter) const;
  // The inner points at level L. Quad: (u, v) at (v-1)(N-1) + (u-1).
  // Triangle (n = H): the centre, then three runs of n-1 points from the
  // centre towards the middle of edge k, then the (n-1)^2 inner points of
  // son quads 1, 2, 3, each like a quad's.
  const double* GetPointsAtLevel(int iLevel) const;
  // The one-ring of a grid point: caller arrays in the record (capacities
  // in the counts, _CallerArrays set); see QorNepOneRing.
  QorNepDiag GetOneRingOfPoints(QorNepOneRing& ioRing, int iLevel, int iU, int iV, int iDaughter) const;
  // Same ring into the caller's arrays; the counts give the capacities and
  // come back as the numbers of points written.
  QorNepDiag GetOneRingOfPoints(double*& ioEdgePoints, int& ioNbEdgePoints, double*& ioFacePoints,
                                int& ioNbFacePoints, int iLevel, int iU, int iV, int iDaughter,
                                int iMode) const;

  // Details of inner grid points; an index on the face's sides or corners
  // reaches the edge's or the vertex's detail.
  const double* GetDetail(int iU, int iV, int iLevel, int iDaughter) const;
  int SetDetail(int iU, int iV, int iLevel, const double* iVector, int iDaughter);
  int AddDetail(int iU, int iV, int iLevel, const double* iVector, int iDaughter);
  int RemoveDetail(int iU, int iV, int iLevel, int iDaughter);
  int RemoveLOD(int iLevel);
  QorNepLevelDetails* GetDetailsOfLevel(int iLevel) const;
  unsigned char HasDetails() const;
  int GetFinestLOD() const;
  int GetLocalFrame(int iU, int iV, int iLevel, int iDaughter, QorNepLocalFrame& oFrame) const;

  // Local cuts: parameter lines in (0, 1) along u and v that the face
  // carries. GetLocalCuts hands out copies made with new[] (null when there
  // is none), which the caller frees. GetLocalCutting is null when the face
  // carries no cut.
  void GetNbLocalCuts(int& oNbU, int& oNbV) const;
  QorNepDiag GetLocalCuts(int& oNbU, double*& oCutsU, int& oNbV, double*& oCutsV) const;
  const void* GetLocalCutting() const;
  // Replaces the face's cuts; every value must lie strictly between 0 and 1
  // (12 otherwise). Counts of 0 remove the cuts.
  QorNepDiag SetLocalCuts(int iNbU, const double* iCutsU, int iNbV, const double* iCutsV);

private:
  explicit QorNepFace(unsigned int iTag);
  ~QorNepFace() = default;
  friend class QorNepMeshImpl;
  friend struct QorNepMultiRes;
  friend struct QorNepCellAccess;
  template <class T>
  friend class QorNepCellPool;

  // Side k (0-based here) is edge k and corner k. Up to four sides live in
  // the face itself; more in storage of the mesh's (see QorNepPointerArena),
  // edges then corners.
  QorNepEdge* const* Edges() const { return _NbSides <= 4 ? _SideCells._Inline._Edges : _SideCells._Heap._Edges; }
  QorNepVertex* const* Vertices() const {
    return _NbSides <= 4 ? _SideCells._Inline._Vertices : _SideCells._Heap._Vertices;
  }
  QorNepEdge** Edges() { return _NbSides <= 4 ? _SideCells._Inline._Edges : _SideCells._Heap._Edges; }
  QorNepVertex** Vertices() { return _NbSides <= 4 ? _SideCells._Inline._Vertices : _SideCells._Heap._Vertices; }

  int _NbSides = 0;
  unsigned int _Tag;
  union SideStorage {
    struct InlineSides {
      QorNepEdge* _Edges[4];
      QorNepVertex* _Vertices[4];
    } _Inline;
    struct HeapSides {
      QorNepEdge** _Edges;
      QorNepVertex** _Vertices;
    } _Heap;
  } _SideCells = {};
};

#endif
