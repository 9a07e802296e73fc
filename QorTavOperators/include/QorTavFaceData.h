#ifndef QORTAVFACEDATA_H
#define QORTAVFACEDATA_H

#include "QorNepMultiResTypes.h"
#include "QorTavOperatorsExport.h"

class QorMathPoint;
class QorMathSetOfPoints;
class QorNepFace;

// The level-L grid of one face, assembled from the kernel's level tables
// (inner points of the face, inner points of its edges, vertex positions)
// into the caller's table of points.
//
// Grid: n = 2^L for a four-sided face, n = 2^(L-1) for son quad d (1..3) of
// a triangle; (n+1)^2 points, point (u, v) at position u*(n+1) + v. Corners
// (0,0), (n,0), (n,n), (0,n) are vertices 1..4 of a four-sided face; sides
// 1..4 of a grid are v = 0, u = n, v = n, u = 0 (edges 1..4 of a four-sided
// face, each run from corner k towards corner k+1). Son quad d has the
// triangle's vertex d at its corner d, the middles of the two triangle edges
// beside it at the neighbouring corners and the centre at the fourth.
//
// Results are plain integers: 0 success, 1 an invalid request (level, side
// count, son-quad index, table size, no neighbour, a failed subdivision),
// -666 missing data (no face or table, no mesh or subdivision operator, a
// kernel table, edge, vertex or point the kernel does not give).
//
// Owns nothing: the face belongs to its mesh, the table to the caller.
class QORTAVOPERATORS_API QorTavFaceData {
public:
  // Stores the arguments; iNbPoints is the size of the table in points,
  // iDaughter the son quad of a triangle (ignored for a four-sided face).
  QorTavFaceData(QorNepFace* iFace, QorMathPoint* ioPoints, int iNbPoints, int iLevel, int iDaughter);
  ~QorTavFaceData();
  QorTavFaceData(const QorTavFaceData& iOther) = default;
  QorTavFaceData& operator=(const QorTavFaceData& iOther);

  // Kept for compatibility: changes nothing.
  void SetMultiresMode();
  // Checks the request: 1 for a null face or table, a level outside 1..12
  // (the kernel's levels), a triangle without a son quad 1..3, or a table
  // whose size is not the grid's; 0 when accepted, the point count then
  // replaced by the side (so an object runs once).
  int InitRun();
  // InitRun, then the grid fill: 0, 1 or -666. Points written before a
  // failure stay; the others keep what the caller put there.
  int Run();
  // The grid's number of points once InitRun accepted the request.
  int GetNbPoints() const;
  QorMathPoint* GetTabPoints() const;

private:
  // The grid fill: 0, 1 or -666.
  int GetFacePointInMultiresMode();

public:
  // What lies across side iSide (1..4) of iFace, or of its son quad
  // iDaughter: the neighbour face, its son quad (0 for a four-sided
  // neighbour) and the neighbour's side on which the shared side lies.
  // Inner sides of a son quad lead to another son quad of the same
  // triangle. 0 when found; -666 for a null face, a border side or a missing
  // edge; 1 for a side or son quad that matches nothing. Uses no field of
  // the object.
  int GetNeighbourFace(QorNepFace* iFace, int iDaughter, int iSide, QorNepFace*& oNeighbour, int& oNeighbourDaughter,
                       int& oNeighbourSide);

  // The row of the neighbour's grid one step inside from the side shared
  // with side iSide (1..4) of the face, or of its son quad iDaughter, at the
  // level of this object, listed in the direction in which the neighbour
  // runs that side; written into oLine from index 0 (2^L + 1 points across a
  // side of a four-sided face, 2^(L-1) + 1 across a side of a son quad). The
  // neighbour is first brought to the level. 0 on success; -666 for a null
  // face or set, or no mesh to subdivide the neighbour with; 1 for a border
  // side, a side that leads nowhere, a level outside 1..12, a face of other
  // than three or four sides or a set too short for the row (then
  // untouched); 72 when no subdivision operator can be made; a failed
  // subdivision's diagnostic (traced on nepout). A point the kernel does not
  // give is written as the origin.
  int GetNeighbourLineInMultiresMode(int iSide, QorMathSetOfPoints* oLine, int iDaughter);

private:
  // The half row of a four-sided neighbour next to a side of a son quad.
  int UtilitaireForGetNeighbourLine(int iSide, QorMathSetOfPoints* oLine, int iDaughter, QorNepFace* iNeighbour,
                                    int iNeighbourSide);

public:
  // The four points of the grid cell at corner iCorner of iFace (or of its
  // son quad iDaughter) at level iLevel: corner 1 (0,0),(1,0),(1,1),(0,1);
  // 2 (n-1,0),(n,0),(n,1),(n-1,1); 3 (n-1,n-1),(n,n-1),(n,n),(n-1,n);
  // 4 (0,n-1),(1,n-1),(1,n),(0,n). The face is first brought to the level.
  // 1 for a null face or table, a level outside 0..12 (1..12 for a
  // triangle), a triangle without a son quad 1..3 or a failed subdivision;
  // -666 for a face without mesh or a point the kernel does not give (the
  // points before it stay written); 0 otherwise, also for a corner outside
  // 1..4, which writes nothing.
  int GetPointsAroundVertex(QorNepFace* iFace, QorNepSonFace iCorner, int iLevel, QorMathPoint* oPoints, int iDaughter);

private:
  QorNepFace* _Face;
  unsigned short _Daughter;
  int _Level;
  int _NbPoints;
  QorMathPoint* _TabPoints;
  unsigned char _MultiresMode;
};

#endif
