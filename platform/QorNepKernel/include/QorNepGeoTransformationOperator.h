#ifndef QORNEPGEOTRANSFORMATIONOPERATOR_H
#define QORNEPGEOTRANSFORMATIONOPERATOR_H

#include "QorNepKernelExport.h"
#include "QorNepDiag.h"

class QorNepMesh;

// Applies the affine map p' = M p + t to every live vertex of a mesh:
// x' = m11 x + m12 y + m13 z + t1, y' = m21 x + ..., z' = m31 x + ...
//
// Details follow the surface. The subdivision rules are affine, so the
// refined points of the moved control mesh are M s + t for the old refined
// points s; a detail is a vector added to such a point and must therefore be
// mapped by M alone. Details held in the global frame are replaced by M d.
// Details held in local frames are turned into the global frame with the
// frame of their point before the move, mapped by M and turned back with the
// frame after the move, so that the detailed surface is the image of the old
// one for any M (local frames are orthonormal); for a rotation they come back
// unchanged up to rounding.
//
// The topology, weights, sharpness, tags and attributes are not touched.
class QORNEPKERNEL_API QorNepGeoTransformationOperator {
public:
  // iMatrix: nine coefficients row after row (m11 m12 m13 m21 ... m33);
  // iVector: t1 t2 t3. Both are copied. One reference is held on the mesh
  // for the life of the operator. Null arguments are accepted here and
  // refused by Run.
  QorNepGeoTransformationOperator(QorNepMesh* iMesh, const double* iMatrix, const double* iVector);
  ~QorNepGeoTransformationOperator();
  QorNepGeoTransformationOperator(const QorNepGeoTransformationOperator&) = delete;
  QorNepGeoTransformationOperator& operator=(const QorNepGeoTransformationOperator&) = delete;

  // From now on Run marks every vertex it transforms as modified
  // (QorNepCell::SetModified(1)). Other marks are never changed.
  void SetEnableModifFlagOnCells();

  // 0 on success. The identity (M = I and t = 0 exactly) succeeds without
  // touching the mesh: no coordinate, detail or mark changes. Each call
  // applies the map once more. Refusals, with nothing changed:
  //   2  NullInputMesh  no mesh;
  //   1  NullArgument   no matrix or no vector;
  //   12 InvalidValue   a coefficient that is not finite.
  // Failures are reported only through the result: the caller traces them.
  QorNepDiag Run();

private:
  QorNepMesh* _Mesh;
  double _Matrix[9];
  double _Vector[3];
  unsigned char _HasMatrix;
  unsigned char _HasVector;
  unsigned char _EnableModifFlag;
};

#endif
