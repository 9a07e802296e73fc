#ifndef QORTAVVERTEXNORMALS_H
#define QORTAVVERTEXNORMALS_H

#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorMathVector;
class QorNepFace;
class QorNepVertex;

// Classification of a control vertex by the sharpness of its edges (an edge
// is sharp here when its sharpness is above 0), and unit normals of the
// surface at a vertex computed from the level-L points around it.
//
// Sides: the smooth normal, the sector normals and the normal with a face
// all lie on the side of NormalFace of the faces around the vertex (the
// side opposite to du x dv of the faces' grids).

// What TypeOfVertex answers.
enum class QorTavVertexType : int {
  Smooth = 0,               // no sharp edge (also the answer on error)
  SmoothingCrease = 1,      // semi-sharp edges only, all with the smoothing flag
  Crease = 2,               // semi-sharp edges only, not all smoothed
  FullySharpUncounted = 4,  // never produced: a 999 edge is always counted
  FullySharpSmoothing = 5,  // a 999 edge, three edges or more, and as many
                            // sharp edges below 999 as smoothed edges
  FullySharp = 6            // a 999 edge, other cases
};

// Counts the vertex's sharp edges into oNbSharp. For a Crease with some
// smoothed edges oNbSharp is the number of sharp edges without the flag.
// oError is 1 (and the type Smooth) for a null vertex or a null edge in its
// edge list, else 0. The level is not used.
QORTAVOPERATORS_API QorTavVertexType TypeOfVertex(QorNepVertex* iVertex, int iLevel, int& oNbSharp, int& oError);

// The sectors of a vertex: the fans of faces between two consecutive sharp
// edges of iEdges, the vertex's edges in turning order. An edge bounds a
// sector when its sharpness is at least 1 and, unless iCountSmoothed is set,
// it carries no smoothing flag; a border edge (one face) always does. Every
// such fan that holds faces is recorded, whichever edge the list starts
// with; a fan across the open side of a border vertex holds none and is not
// a sector. A vertex with a single sharp edge has one sector all round.
// Sectors are listed in turning order from the first edge whose sharpness
// (0 for a smoothed edge when iCountSmoothed is clear) is at least
// iMinSharpness. oSectors[0] and oSectors[1] receive two arrays made with
// new[] of oNbSectors starts and ends, 0-based positions in iEdges, each end
// above its start (a sector that wraps round ends at a position plus the
// edge count); the caller frees them with delete[]. The type is not used.
// 0 on success; 1 (nothing allocated) for a null output, a null edge, no
// sector, more than 31 sectors or memory exhausted.
QORTAVOPERATORS_API int FunctionForComputeSector(QorTavVertexType iType, int iMinSharpness, QorListPtrQorNepEdge& iEdges,
                                                 int& oNbSectors, int** oSectors, unsigned char iCountSmoothed);

// The unit normal at the vertex from its level-L neighbourhood: at a vertex
// with two or more sharp edges (or any 999 edge) the normal of its single
// sector, otherwise the exact limit normal of the smooth vertex.
// 0 on success; 2 for a level below 1; 1 for a null vertex, a vertex whose
// kind has no rule here (a smooth vertex of fewer than three edges, a sharp
// vertex of several sectors), missing level points, a degenerate
// neighbourhood or one so large that its products overflow (no unit normal
// comes out). The normal is written only on success.
QORTAVOPERATORS_API int NormalAtVertex(QorNepVertex* iVertex, QorMathVector& oNormal, int iLevel, double iTolerance);

// The unit normal at the vertex on the side of the given face: in the
// face's sector at a sharp vertex. Level 1 uses the vertex rules directly;
// from level 2 on it is the opposite of the limit-surface normal of the
// multi-resolution evaluator at the face's corner. The tolerance is not
// used.
// 0 on success; 2 for a level below 1 or when no evaluator can be made; 1
// for a null vertex or face, a vertex that is not a corner of the face, or
// when the rule or the evaluation fails or gives no unit normal. The normal
// is written only on success.
QORTAVOPERATORS_API int NormalAtVertex(QorNepVertex* iVertex, QorNepFace* iFace, QorMathVector& oNormal, int iLevel,
                                       double iTolerance);

#endif
