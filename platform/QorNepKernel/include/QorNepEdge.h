#ifndef QORNEPEDGE_H
#define QORNEPEDGE_H

#include "QorNepCell.h"

class QorNepFace;
class QorNepVertex;

// An edge joins two vertices. Its own orientation is its direction as seen
// going round its first face; it is kept when a second face is added and
// restored whenever the first face changes, and its level points and details
// follow it. Edges have no tag: they are found by their vertices' tags.
class QORNEPKERNEL_API QorNepEdge : public QorNepCell {
public:
  // Given a face the edge bounds: as seen going round that face. Given null:
  // in the edge's own orientation. Null for a face the edge does not bound.
  QorNepVertex* GetStartVertex(const QorNepFace* iFace = nullptr) const;
  QorNepVertex* GetEndVertex(const QorNepFace* iFace = nullptr) const;
  void GetVertices(QorNepVertex*& oStart, QorNepVertex*& oEnd, const QorNepFace* iFace = nullptr) const;
  QorNepVertex* GetOtherVertex(const QorNepVertex* iVertex) const;
  void GetVerticesTags(unsigned int& oTag1, unsigned int& oTag2, const QorNepFace* iFace = nullptr) const;

  QorNepFace* GetFirstFace() const { return _Faces[0]; }
  QorNepFace* GetSecondFace() const { return _Faces[1]; }
  QorNepFace* GetOtherFace(const QorNepFace* iFace) const;
  // The side number 1..n of the edge in the face, -1 when absent.
  int GetIndexInFace(const QorNepFace* iFace) const;
  // Reverses the own orientation: the first and second faces change places
  // and the level points and details are mirrored.
  QorNepDiag Reverse();
  // This kernel has no vertices lying on edges.
  unsigned char HasVertexOnEdge() const { return 0; }

  // 0 smooth, 1..998 semi-sharp, 999 fully sharp. A border edge (one face)
  // answers 999 whatever was stored; the stored value shows again once the
  // edge has a second face.
  short GetSharpness() const;
  short GetStoredSharpness() const { return _Sharpness; }
  void SetSharpness(short iSharpness);
  unsigned char GetSmoothing() const { return static_cast<unsigned char>(_Bits >> kSmoothingShift); }
  void SetSmoothing(unsigned char iSmoothing) {
    _Bits = (_Bits & ~(0xFFu << kSmoothingShift)) | (static_cast<unsigned int>(iSmoothing) << kSmoothingShift);
  }

  // Point i (0..2^L) at level L, from the start vertex in own orientation;
  // 0 and 2^L are the end vertices' level points.
  const double* GetPoint(int iIndex, int iLevel) const;
  // The 2^L - 1 inner points at level L (3 doubles each), own orientation.
  const double* GetPointsAtLevel(int iLevel) const;

  // Details: points i = 1 .. 2^L - 1 at level L, own orientation.
  const double* GetDetail(int iIndex, int iLevel) const;
  int SetDetail(int iIndex, int iLevel, const double* iVector);
  int AddDetail(int iIndex, int iLevel, const double* iVector);
  int RemoveDetail(int iIndex, int iLevel);
  int RemoveLOD(int iLevel);
  QorNepLevelDetails* GetDetailsOfLevel(int iLevel) const;
  unsigned char HasDetails() const;
  int GetFinestLOD() const;
  int GetLocalFrame(int iIndex, int iLevel, QorNepLocalFrame& oFrame) const;

private:
  QorNepEdge(QorNepVertex* iStart, QorNepVertex* iEnd);
  ~QorNepEdge() = default;
  friend class QorNepMeshImpl;
  friend struct QorNepMultiRes;
  friend struct QorNepCellAccess;
  template <class T>
  friend class QorNepCellPool;

  short _Sharpness = 0;
  QorNepVertex* _Start;
  QorNepVertex* _End;
  QorNepFace* _Faces[2] = {nullptr, nullptr};
  int _Sides[2] = {0, 0};  // side number of the edge in each face
};

#endif
