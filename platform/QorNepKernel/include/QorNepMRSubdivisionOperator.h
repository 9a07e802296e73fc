#ifndef QORNEPMRSUBDIVISIONOPERATOR_H
#define QORNEPMRSUBDIVISIONOPERATOR_H

#include "QorNepKernelExport.h"
#include "QorNepDiag.h"

class QorNepMesh;
class QorNepFace;
class QorNepEdge;

// Highest level the kernel computes; deeper requests are refused.
constexpr int QorNepMaxSubdivisionLevel = 12;

// Brings cells of a mesh to a subdivision level. The cells' level points are
// also computed on demand by every getter; this operator only makes the
// request explicit. Levels already computed, finer ones included, are kept.
class QORNEPKERNEL_API QorNepMRSubdivisionOperator {
public:
  virtual ~QorNepMRSubdivisionOperator() = default;
  // Afterwards the face's level-L table, those of its edges, the level-L
  // points of its vertices and the one-rings of its grid points at L are
  // available. 14 for a negative level, 12 above the cap, 17 for a face of
  // another mesh, 31 for a face of more than four sides.
  virtual QorNepDiag SubdivideFace(QorNepFace* iFace, int iLevel) = 0;
  virtual QorNepDiag SubdivideEdge(QorNepEdge* iEdge, int iLevel) = 0;
};

// An operator on the mesh, or null for a null mesh. The level and the mode
// are recorded; the caller deletes the operator.
QORNEPKERNEL_API QorNepMRSubdivisionOperator* QorNepCreateMRSubdivision(QorNepMesh* iMesh, int iLevel, int iMode);

#endif
