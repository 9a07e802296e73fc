#ifndef QORTAVLIMITPOINTOPERATOR_H
#define QORTAVLIMITPOINTOPERATOR_H

#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"

class QorNepFace;

// The points of the limit surface of one face on the regular grid of a
// subdivision level L, into the caller's array of doubles: n = 2^L for a
// four-sided face, n = 2^(L-1) for son quad d (1..3) of a triangle; grid
// point (u, v), 0 <= u, v <= n, at doubles 3*(u*(n+1)+v) to
// 3*(u*(n+1)+v)+2. Grid orientation and son quads are the kernel's.
//
// Owns neither the face nor the array.
class QORTAVOPERATORS_API QorTavLimitPointOperator {
public:
  // Stores the arguments (the array's length in doubles comes before the
  // level); the son quad is ignored for a four-sided face.
  QorTavLimitPointOperator(QorNepFace* iFace, double* ioPoints, int iSize, int iLevel, int iDaughter);
  ~QorTavLimitPointOperator();
  QorTavLimitPointOperator(const QorTavLimitPointOperator& iOther) = default;
  QorTavLimitPointOperator& operator=(const QorTavLimitPointOperator& iOther);

  // Presets every double of the array to 15.0, then evaluates every grid
  // point through a multi-resolution evaluator of the limit surface. 0 on
  // success; 3 no face; 1 no array; 12 a level outside 1..12 or a son quad
  // outside 1..3 on a triangle; 16 an array whose length is not the grid's
  // (the array then untouched); 49 a face of other than three or four sides,
  // or an evaluation that failed (the points not yet evaluated stay at
  // 15.0); 50 no evaluator could be made.
  QorNepDiag Run();

private:
  QorNepDiag InitRun();
  QorNepDiag SetDiag(QorNepDiag iDiag);

  // The same limit positions computed directly from the kernel's level-L
  // points with the limit masks of the scheme, without subdividing: the
  // inner points, and the border points and corners, of a four-sided face or
  // of a son quad. 52 no face; 50 no array or a missing kernel point; 49 a
  // face not computed to the level; 16 an array of another length; 63 (or
  // 54 at the vertex corner) a son quad outside 1..3; 53 a missing edge;
  // 61 a vertex without its edge list; otherwise the kernel's failure.
  QorNepDiag ComputeInnerPointsForQuadFace();
  QorNepDiag ComputeInnerPointsForTriangularFace();
  QorNepDiag ComputeBorderPointsForQuadFace();
  QorNepDiag ComputeBorderPointsForTriangularFace();

  QorNepFace* _Face;
  double* _TabPoints;
  int _Level;
  unsigned short _Daughter;
  int _TabSize;
  QorNepDiag _Diag;
};

// Whether the limit surface over iFace is the bicubic B-spline patch of the
// face's 4 x 4 block of level-0 points (a four-sided face in a regular
// neighbourhood, whose grids Run evaluates as that patch), and the block
// when it is: point (u, v) of the face's frame, -1 <= u, v <= 2, at doubles
// 3*((v+1)*4+(u+1)) to 3*((v+1)*4+(u+1))+2 of oNet (48 doubles), the face's
// vertices 1 to 4 at (0,0), (1,0), (1,1), (0,1). False, with oNet
// untouched, for a null argument or a face whose surface is not such a
// patch.
QORTAVOPERATORS_API bool QorTavGetRegularPatchNet(const QorNepFace* iFace, double* oNet);

#endif
