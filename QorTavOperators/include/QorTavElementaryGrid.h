#ifndef QORTAVELEMENTARYGRID_H
#define QORTAVELEMENTARYGRID_H

#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepFace;

// The borders of an elementary grid, as ComputeBorderEdges walks them.
enum class QorTavGridBorderType : int {
  FirstRow = 1,     // faces (i, 0), i rising
  LastColumn = 2,   // faces (nU - 1, j), j rising
  LastRow = 3,      // faces (i, nV - 1), i falling
  FirstColumn = 4   // faces (0, j), j falling
};

// A rectangular array of quad faces of a mesh, nU along U (columns) and nV
// along V (rows), face (i, j) at position nU * j + i, neighbouring entries
// sharing an edge. The grid owns its array, not the faces.
//
// The orientation r of a face (0..3) is the turn of its sides against the
// grid: its side r + 1 faces -V, r + 2 faces +U, r + 3 faces +V and r + 4
// faces -U (sides taken into 1..4). Orientations are computed on demand from
// the edges shared between neighbouring entries.
//
// Virtual operations in slot order: the destructor.
class QORTAVOPERATORS_API QorTavElementaryGrid {
public:
  // An empty grid: no faces, sizes 0.
  QorTavElementaryGrid();
  // A grid of nU x nV faces copied from iFaces (nU * nV pointers); empty
  // when iFaces is null, a size is below 1 or the array cannot be had.
  QorTavElementaryGrid(int iNbU, int iNbV, QorNepFace** iFaces);
  // The copy has its own arrays (or none when they cannot be had).
  QorTavElementaryGrid(const QorTavElementaryGrid& iOther);
  QorTavElementaryGrid& operator=(const QorTavElementaryGrid& iOther);
  virtual ~QorTavElementaryGrid();

  // Replaces the faces; nothing for a null array or a size below 1. The
  // closure flags are forgotten and the orientations discarded. Returns 0
  // on success, 50 when the array cannot be had (the grid is then empty).
  int SetGrid(int iNbU, int iNbV, QorNepFace** iFaces);
  // The grid's own array (null for an empty grid), which it keeps.
  QorNepFace** GetGrid() const { return _Faces; }
  void GetSize(int& oNbU, int& oNbV) const {
    oNbU = _NbU;
    oNbV = _NbV;
  }
  int GetNumberOfFaces() const { return _NbU * _NbV; }

  // 1 when some column has the same face in its first and its last row
  // (always so for a grid of one row); 0 otherwise or for an empty grid.
  int IsClosedU();
  // 1 when some row has the same face in its first and its last column
  // (always so for a grid of one column); 0 otherwise or for an empty grid.
  int IsClosedV();

  // Appends, for every face of one border in walking order, the face and
  // its side on that border (the side its orientation turns towards -V, +U,
  // +V or -U for the four types). Null entries are skipped; an unknown type,
  // an empty grid or orientations that cannot be had append nothing.
  void ComputeBorderEdges(QorTavGridBorderType iType, QorListPtrQorNepEdge& oEdges, QorListPtrQorNepFace& oFaces);

private:
  int GetArrayIndex(int iI, int iJ) const { return _NbU * iJ + iI; }
  void ComputeClosures();
  // Fills the orientations; false when they cannot be had.
  bool ComputeOrientations();
  void DiscardOrientations();
  // The quarter turns from f1's orientation to f2's across the edge they
  // share: (b - a + 2) mod 4 with a, b its sides in f1 and f2; 0 for one
  // face; -1 for a null face or faces that share no edge.
  static int ComputeNbRotationBetweenTwoFaces(QorNepFace* iFirst, QorNepFace* iSecond);
  // The side of the first face on the edge shared with the second, -1 when
  // there is none.
  static int GetSharedEdgeIndexInFirstFace(QorNepFace* iFirst, QorNepFace* iSecond);
  // The orientation of face (0, 0) from its sides shared with faces (1, 0)
  // and (0, 1); oConsistent tells whether both agree. -1 for a null array.
  static int ComputeOrientationForFirstFace(int iNbU, int iNbV, QorNepFace** iFaces, unsigned char& oConsistent);

  int _NbU;
  int _NbV;
  QorNepFace** _Faces;
  int _ClosedU;
  int _ClosedV;
  short* _Orientations;
};

// An elementary grid with a link to the next grid of a chain; the link is
// not owned.
class QORTAVOPERATORS_API QorTavChainedElementaryGrid : public QorTavElementaryGrid {
public:
  QorTavChainedElementaryGrid() : _Next(nullptr) {}
  QorTavChainedElementaryGrid(int iNbU, int iNbV, QorNepFace** iFaces)
      : QorTavElementaryGrid(iNbU, iNbV, iFaces), _Next(nullptr) {}

  QorTavChainedElementaryGrid* GetNext() const { return _Next; }
  void SetNext(QorTavChainedElementaryGrid* iNext) { _Next = iNext; }

private:
  QorTavChainedElementaryGrid* _Next;
};

#endif
