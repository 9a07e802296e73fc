#ifndef QORTAVAMFSATTRIBUTE_H
#define QORTAVAMFSATTRIBUTE_H

#include "QorNepAttributes.h"
#include "QorTavOperatorsExport.h"

class QorNepCell;
class QorNepEdge;
class QorNepFace;
class QorNepVertex;

// Where a vertex of a working-zone refined mesh was sampled from: the cell
// of the input mesh (a vertex, an edge or a face), the position inside that
// cell's level grid and the level. The advanced mesh-from-subdivision
// operator hangs one on every vertex it creates when asked to.
//
// Hung under the identifier named "QorTavAMFSAttribute" with key 0: a host
// finds it with QorNepCell::GetAttribute on an identifier that it builds
// from that name.
//
// Positions follow the kernel's level grids at the recorded level L, N = 2^L:
// - an input vertex: its level-L point;
// - an input edge: point k (1..N-1) counted from the edge's start vertex in
//   its own orientation;
// - an input four-sided face: grid point (i, j), daughter 0;
// - an input triangle: point (i, j) of son grid d (1..3), the grid the point
//   was sampled from: the centre as (0, 0) of son 3, the line from the
//   middle of edge 1 to the centre as (h, k) of son 1, the line from the
//   centre to the middle of edge 2 as (k, h) of son 2, the line from the
//   centre to the middle of edge 3 as (0, k) of son 3 (h = 2^(L-1)).
//
// The parent cell is not reference counted: it is valid while the input
// mesh lives. Reference counted like every attribute: it starts with no
// reference, the vertex that carries it takes one, the last Release
// destroys it; the destructor is therefore protected.
//
// Virtual operations in slot order: those of QorNepAttributes (AddRef,
// Release, destructor).
class QORTAVOPERATORS_API QorTavAMFSAttribute : public QorNepAttributes {
public:
  // Sampled from an input vertex: indices 0, daughter 0.
  QorTavAMFSAttribute(QorNepVertex* iVertex, int iLevel);
  // Sampled from point iIndex of an input edge: j 0, daughter 0.
  QorTavAMFSAttribute(QorNepEdge* iEdge, int iIndex, int iLevel);
  // Sampled from point (iI, iJ) of son grid iDaughter of an input face (0
  // for a four-sided face).
  QorTavAMFSAttribute(QorNepFace* iFace, int iI, int iJ, int iLevel, int iDaughter);
  // The same origin, as a new attribute with no reference.
  QorTavAMFSAttribute(QorTavAMFSAttribute& iOther);

  // The sampling level (kept as a signed byte).
  int GetLevel() const;
  // The type code of the parent cell (QorNepCell::VertexType, EdgeType or
  // FaceType), 0 without parent.
  unsigned int GetParentCellType() const;
  // The parent when it is a vertex, else null.
  QorNepVertex* GetParentVertex();
  // The parent and its point index when it is an edge; else null and 0.
  QorNepEdge* GetParentEdge(int& oIndex);
  // The parent, its grid position and son grid when it is a face; else
  // null and zeros.
  QorNepFace* GetParentFace(int& oI, int& oJ, int& oDaughter);

protected:
  ~QorTavAMFSAttribute() override;

private:
  QorNepCell* _ParentCell;
  int _IndexI;
  int _IndexJ;
  signed char _Daughter;
  signed char _Level;
};

#endif
