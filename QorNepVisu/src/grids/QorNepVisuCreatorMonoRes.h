#ifndef QORNEPVISUCREATORMONORES_H
#define QORNEPVISUCREATORMONORES_H

#include "QorNepVisuCreator.h"

// The mono-resolution creator: the display data of one face at a time, on
// request, every face sampled at _LevelMax. Only GetData is implemented; the
// other operations keep the base's "not implemented" answer.
//
// Layout of what GetData hands out, n the side of a level-L grid (2^L + 1 on
// a quad, 2^(L-1) + 1 on each son quad of a triangle):
//   level 0, quad      4 points (vertices 1..4), 2 triangles cut along the
//                      diagonal whose corner normals agree best
//   level 0, triangle  3 points (vertices 1..3), the triangle 0, 6, 3
//   level L, quad      n^2 points, (u, v) at position u*n + v, n-1 strips
//   level L, triangle  son quad d's block of n^2 points at (d-1)*n^2,
//                      3(n-1) strips
// Every strip takes the grid rows r+1 and r in turn, so its first triangle is
// ((r+1, 0), (r, 0), (r+1, 1)); with the level-0 triangles this winds
// against the face's loop, on the side of the sampled normals.
class QorNepVisuCreatorMonoRes : public QorNepVisuCreator {
public:
  explicit QorNepVisuCreatorMonoRes(QorNepMesh* iMesh);
  ~QorNepVisuCreatorMonoRes() override;

  // 0 with the face's data, every array made with new[] for the caller;
  // -1 with every output null or 0 when there is no mesh or no face, when
  // the face has other than three or four sides, when _LevelMax is beyond
  // what the kernel computes or the counts can hold, when a corner vertex is
  // missing or a point or normal cannot be sampled, or when memory runs
  // out.
  int GetData(QorNepFace* iFace, float*& oPoints, int& oNbPoints, float*& oNormals, int& oNbNormals,
              int*& oTriangles, int& oNbTriangles, int*& oStrips, int& oNbStrips, int*& oStripLengths, int*& oFans,
              int& oNbFans, int*& oFanLengths) override;
};

#endif
