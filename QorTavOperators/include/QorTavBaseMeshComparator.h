#ifndef QORTAVBASEMESHCOMPARATOR_H
#define QORTAVBASEMESHCOMPARATOR_H

#include "QorNepHashTableWithAssoc.h"
#include "QorTavOperatorsExport.h"

class QorNepMesh;
class QorNepVertex;

// Tells whether two meshes are the same within a distance tolerance: the
// same numbers of cells, every face of the first mesh (the reference) paired
// with a face of the second whose centre and corners, taken index by index
// from corner 1, lie within the tolerance, and equal sharpness, smoothing,
// vertex weights (exactly) and multi-resolution details on paired cells.
// Both meshes are only read. Explanations of a difference go to the
// modeler's stream.
class QORTAVOPERATORS_API QorTavBaseMeshComparator {
public:
  enum ComparatorResult : int {
    Same = 0,                  // the meshes match within the tolerance
    NotMatched = 1,            // a mesh or list missing, cells left without a partner
    VertexCountDiffers = 2,    // numbers of vertices differ
    EdgeCountDiffers = 3,      // numbers of edges differ
    FaceCountDiffers = 4,      // numbers of faces differ
    VertexValueDiffers = 8,    // a paired vertex has another weight
    EdgeValuesDiffer = 9,      // a paired edge has another sharpness or smoothing flag
    DetailCountDiffers = 10,   // a paired cell has another finest level of detail
    DetailValueDiffers = 11    // a detail on one side only, or farther than the tolerance
  };

  QorTavBaseMeshComparator();
  ~QorTavBaseMeshComparator();

  // Compares iSecond with the reference iFirst: counts (faces, then edges,
  // then vertices), then the pairing of the cells and their values, then the
  // details; the first difference found decides. Distances are compared
  // squared with the square of the tolerance. A tolerance that is not finite
  // pairs nothing (1). Null meshes give 1 without a message.
  ComparatorResult Run(const QorNepMesh* iFirst, const QorNepMesh* iSecond, double iTolerance);

private:
  void Initialize(const QorNepMesh* iFirst, const QorNepMesh* iSecond, double iTolerance);
  ComparatorResult CheckCellsNumber();
  ComparatorResult MapCells();
  ComparatorResult MapDetails();
  ComparatorResult SetComparatorResult(ComparatorResult iResult);
  static double SquareDistanceBetween(const double* iA, const double* iB);
  static double SquareDistanceBetween(const QorNepVertex* iA, const QorNepVertex* iB);

  const QorNepMesh* _FirstMesh;
  const QorNepMesh* _SecondMesh;
  ComparatorResult _Result;
  double _Tolerance;
  QorNepHashTableWithAssoc _VertexMap;
  QorNepHashTableWithAssoc _EdgeMap;
  QorNepHashTableWithAssoc _FaceMap;
};

#endif
