#ifndef QORNEPLOCALCUTTING_H
#define QORNEPLOCALCUTTING_H

#include "QorNepKernelExport.h"

class QorNepFace;
class QorNepMesh;

// Local cutting of a four-sided face: a new mesh, a grid of quads laid over
// the face along the parameter lines u = 0, cutsU..., 1 and
// v = 0, cutsV..., 1 (oNbU = nbCutsU + 2 lines in u, oNbV = nbCutsV + 2 in v).
//
// Positions. Grid point (u_i, v_j) is sampled on the face's grid of level
// iLevel (QorNepFace::GetPoint, computed on demand) by bilinear
// interpolation in the grid cell that contains (u, v). A point on a side of
// the face therefore depends only on that side's edge points at iLevel and
// on the parameter along it: two faces that share an edge and are cut at the
// same symmetric parameter set (t and 1 - t both present) get coinciding
// points along it, whichever way each face runs the edge. Corners are the
// face's vertices at iLevel.
//
// The piece. Vertex (i, j) (u index i, v index j) is vertex j oNbU + i + 1 of
// the new mesh. Edges are created row after row: the edges of row j along u,
// then those from row j to row j + 1. Quad (i, j) is face j (oNbU - 1) + i + 1
// and runs (i, j) -> (i+1, j) -> (i+1, j+1) -> (i, j+1), like the face's own
// loop (u along side 1, v along side 2). The new mesh carries one reference,
// the caller's; its border edges answer sharpness 999 like every border.
//
// The table. oGrid holds oNbU x oNbV entries, entry j oNbU + i being a
// new double[3] with the position of vertex (i, j); the table and each entry
// are made with new[] and freed by the caller with delete[].
//
// ioValue is passed through unchanged.
//
// Result: 0 on success. On a refusal oMesh and oGrid are null, oNbU and oNbV
// 0, and nothing is allocated:
//    3 NullInputFace           no face;
//   51 NoMesh                  a removed face;
//   14 InvalidLevel            iLevel below 0;
//   12 InvalidValue            iLevel above QorNepMaxSubdivisionLevel, or a
//                              cut that is not finite, not strictly between 0
//                              and 1, or not greater than the one before;
//   62 InvalidCount            a negative count, more than 65536 cuts in a
//                              direction or more than 2^24 grid points;
//    1 NullArgument            a null cut array with a non-zero count;
//   30 FaceNotQuad             a face of other than four sides (triangles and
//                              larger faces are not cut by this kernel);
//   79 EvaluationNotAvailable  the face's level points cannot be computed;
//   50 NullObject              memory exhausted;
//   any diagnostic of the new mesh when a creation fails.
QORNEPKERNEL_API int NewLocalCuttingFace_Vux(int iLevel, QorNepFace* iFace, int iNbCutsU, const double* iCutsU,
                                             int iNbCutsV, const double* iCutsV, int& oNbU, int& oNbV,
                                             double**& oGrid, QorNepMesh*& oMesh, int& ioValue);

#endif
