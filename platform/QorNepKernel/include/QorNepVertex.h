#ifndef QORNEPVERTEX_H
#define QORNEPVERTEX_H

#include "QorNepCell.h"


// A vertex of a mesh: its coordinates, weight and tag, the edges that use it
// and, on demand, its multi-resolution points.
class QORNEPKERNEL_API QorNepVertex : public QorNepCell {
public:
  // Coordinates (level 0).
  const double* GetCoordinates() const { return _Coords; }
  void CopyCoordinates(double oXyz[3]) const;
  void GetCoordinatesXYZ(double* oX, double* oY, double* oZ) const;
  void SetCoordinates(const double* iXyz);
  void SetCoordinatesXYZ(const double* iX, const double* iY, const double* iZ);

  // 0 follows the plain subdivision rules, 1 keeps the point where it is;
  // stored exactly as given.
  double GetWeight() const { return _Weight; }
  void SetWeight(double iWeight);

  unsigned int GetTag() const { return _Tag; }

  using QorNepCell::SetModified;
  void SetModified(int iFlag, int iLevel);

  // The vertex's own edge list, in the order the edges were attached.
  QorListPtrQorNepEdge* GetEdges() const;
  // The edges in turning order: the edge after g_k is the one that leaves
  // the vertex in the face where g_k arrives at it. A border vertex starts
  // with the border edge that arrives at it and ends with the one that
  // leaves it. Edges that bound no face come last. Null when the vertex has
  // no edge.
  QorListPtrQorNepEdge* GetOrderedEdges() const;
  int GetOrderedEdgesList(QorListPtrQorNepEdge& oEdges) const;
  // The vertex's valence on the surface: its edges that bound a face, the
  // first entries of GetOrderedEdges. Refinement, one-rings and limit
  // evaluation see only these; an edge that bounds no face changes nothing
  // of the surface.
  int GetNbSurfaceEdges() const;
  // The faces around the vertex, face k lying between ordered edges k and
  // k+1. Null when the vertex has no face.
  QorListPtrQorNepFace* GetFaces() const;
  int GetOrderedFacesList(QorListPtrQorNepFace& oFaces) const;
  // The faces around the vertex, then the faces around those faces'
  // vertices, each once.
  int GetTwoRingFacesList(QorListPtrQorNepFace& oFaces) const;
  int GetNbEdges() const { return _NbEdges; }
  // True when the vertex has faces and every edge that bounds a face has
  // two.
  unsigned char IsInternal() const;

  // The position at a level (0 is the control point), computed on demand.
  // Null when the level cannot be computed. The mode is ignored.
  const double* GetPoint(int iLevel, int iMode = 1) const;
  // The ring of the vertex at a level: the record comes empty and marked as
  // owner; the kernel allocates both arrays with new[] and sets _Release.
  QorNepDiag GetOneRingOfPoints(QorNepOneRing& ioRing, int iLevel) const;
  // Same ring as two arrays allocated with new[] that the caller frees.
  QorNepDiag GetOneRingOfPoints(double*& oEdgePoints, int& oNbEdgePoints, double*& oFacePoints,
                                int& oNbFacePoints, int iLevel, int iMode) const;

  // Details: one vector per level from 1 up.
  const double* GetDetail(int iLevel) const;
  int SetDetail(int iLevel, const double* iVector);
  int AddDetail(int iLevel, const double* iVector);
  int RemoveDetail(int iLevel);
  int RemoveLOD(int iLevel);
  unsigned char HasDetails() const;
  int GetFinestLOD() const;
  int GetLocalFrame(int iLevel, QorNepLocalFrame& oFrame) const;

private:
  QorNepVertex(const double* iXyz, unsigned int iTag);
  ~QorNepVertex() = default;
  friend class QorNepMeshImpl;
  friend struct QorNepMultiRes;
  friend struct QorNepCellAccess;
  template <class T>
  friend class QorNepCellPool;

  unsigned int _Tag;
  double _Coords[3];
  double _Weight = 0.0;
  // The edges in the order they were attached, in storage of the mesh's
  // (see QorNepPointerArena); GetEdges hands out a list kept equal to it.
  QorNepEdge** _EdgeArray = nullptr;
  int _NbEdges = 0;
  unsigned char _EdgeClass = 0;  // capacity class of _EdgeArray
  unsigned char _LevelModified = 0;
};

#endif
