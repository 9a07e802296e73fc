#ifndef QORTAVDEBUGUTILITIES_H
#define QORTAVDEBUGUTILITIES_H

#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"

class QorNepMesh;

namespace QorTavDebugUtilities {

// Writes the points of the mesh's subdivided surface at a level into a text
// file, for a look in an outside viewer: one point per line, "x  y  z", and
// with iWithNormals "x  y  z  nx  ny  nz" (two blanks between numbers, each
// double with 17 significant digits), no header, no separator. At level L >= 1
// every face gives its grid of level-L points in table order (point (u, v)
// at u (n+1) + v, u outer), a triangle its son quads 1, 2, 3, with the unit
// normals of the level-N evaluator; at level 0 the control points, in
// vertex order, with the limit-surface normal at each vertex (left at
// (0, 0, 0) where it cannot be computed). The file is replaced.
//
// 0 on success, also when a face's grid cannot be computed: the face is
// then traced to the modeler's stream and skipped. 1 for a null file name;
// 12 for a level outside 0..14; 2 for a null mesh; 49 when the file cannot
// be opened; 61 when the mesh hands out no face or vertex list; 52, 54 for
// a null face or vertex in them; 50 when the level's tables cannot be had
// (levels above the kernel's 12 have none) or a control point is missing.
// After a failure the file keeps what was written before it.
QORTAVOPERATORS_API QorNepDiag SaveSubdividedMesh(const char* iFileName, QorNepMesh* iMesh, int iLevel,
                                                  unsigned char iWithNormals);

}  // namespace QorTavDebugUtilities

#endif
