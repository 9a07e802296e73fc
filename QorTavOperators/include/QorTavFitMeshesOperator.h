#ifndef QORTAVFITMESHESOPERATOR_H
#define QORTAVFITMESHESOPERATOR_H

#include "QorNepDiag.h"
#include "QorRawColl.h"
#include "QorTavOperatorsExport.h"

class QorNepFace;
class QorNepMesh;

// Transfers the shape of a reference mesh onto a target mesh as details.
// Faces are paired by tags (a reference face and the target face covering
// the same region); for each pair the reference face's limit surface is
// sampled on its grid of level M, and every point of the target face's grid
// of level N gets the detail that moves it onto a smooth patch through those
// samples: the target face's corners are located in the reference face's
// bilinear frame, each grid point is carried there, and the cubic patch of
// the sample cell it falls in (built from the four samples and their
// normals) gives its new place. A point that falls on a sample lands
// exactly on the reference's limit point there. Points beyond the
// reference face are taken once more through the face across the side they
// overhang.
//
// A plain class (no run protocol, no mesh-editing object): it writes the
// details directly on the target's kernel faces and keeps no reference on
// the meshes, which must outlive it. Both faces of a pair must be quads.
// Details are written as global vectors.
//
// The virtual operations keep this order: the destructor, Run.
class QORTAVOPERATORS_API QorTavFitMeshesOperator {
public:
  // iLevel is N, the level of the target grid whose details are set; the
  // sampling level M starts at N + 2.
  QorTavFitMeshesOperator(QorNepMesh* iReference, QorNepMesh* iTarget, int iLevel);
  QorTavFitMeshesOperator(const QorTavFitMeshesOperator& iOther);
  QorTavFitMeshesOperator& operator=(const QorTavFitMeshesOperator& iOther);
  virtual ~QorTavFitMeshesOperator();

  // The tags of the reference faces and, position by position, of the target
  // faces they are paired with.
  void SetListTagOldFace(QorRawCollint& iTags);
  void SetListTagNewFace(QorRawCollint& iTags);
  void SetLevelForMappingOnRefMesh(int iLevel) { _LevelForMappingOnRefMesh = iLevel; }

  // Maps every pair in order. Every pair is checked before any detail is
  // written:
  //    2 a null mesh;
  //   62 tag lists of different lengths;
  //   14 a target level outside 1..10 or a sampling level outside 1..12;
  //   52 a tag without face in its mesh; 30 a face that is not a quad;
  //   54 a missing corner vertex; 43 a target mesh keeping its details in
  //      local frames;
  //   50 memory running out, or tag lists that could not be copied.
  // Then the first failing pair ends the run with its diagnostic (the pairs
  // before it keep their details):
  //   29 a target corner that cannot be located in the reference face;
  //   63 the reference face cannot be sampled;
  //    3 points beyond the reference face where no face lies across the
  //      side they overhang;
  //   49 a target grid point or a detail the kernel refuses.
  virtual QorNepDiag Run();

private:
  QorNepDiag RunPairs();
  QorNepDiag MappingAjtDetail(QorNepFace* iReference, QorNepFace* iTarget);

  QorNepMesh* _RefMesh;
  QorNepMesh* _TargetMesh;
  int _Level;
  int _LevelForMappingOnRefMesh;
  unsigned char _InNeighbourStep;
  QorRawCollint _ListTagOldFace;
  QorRawCollint _ListTagNewFace;
  bool _Complete;
};

#endif
