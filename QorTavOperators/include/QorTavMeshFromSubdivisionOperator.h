#ifndef QORTAVMESHFROMSUBDIVISIONOPERATOR_H
#define QORTAVMESHFROMSUBDIVISIONOPERATOR_H

#include "QorRawColl.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepFace;
class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Turns the subdivision surface of a whole mesh into an explicit control
// mesh: every face of the input mesh is sampled at a subdivision level L and
// every cell of its level-L grid becomes a quad of a new mesh (2^L x 2^L
// quads for a four-sided face, 3 x 4^(L-1) for a triangle, whose three son
// quads are sampled). The new vertices sit exactly on the input's level-L
// points; neighbouring faces share the vertices and edges of their common
// side. The input mesh is only read, except that its edges and vertices are
// numbered through their cell rank under key 0.
//
// Carried over: vertex weights (inner points of an edge get the weights of
// the edge's ends blended by position), fully sharp creases (a stored
// sharpness of 100 or more, the value itself) and the smoothing flag of
// every edge onto its sub-edges, and the details of the levels finer than L
// onto the quads they fall in, re-indexed from level L + k to level k (the
// new mesh takes the input's detail frame flag).
//
// The new mesh is the operator's current mesh and the mesh of the
// mesh-editing object the operator holds (which takes no reference on it):
// GetResultMesh gives the caller a reference of its own.
//
// The virtual operations are the twelve of the base, in its order.
class QORTAVOPERATORS_API QorTavMeshFromSubdivisionOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavMeshFromSubdivisionOperator(const QorTavMeshFromSubdivisionOperator& iOther) = default;
  QorTavMeshFromSubdivisionOperator& operator=(const QorTavMeshFromSubdivisionOperator& iOther) = default;
  ~QorTavMeshFromSubdivisionOperator() override = default;

protected:
  QorTavMeshFromSubdivisionOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// The implementation, exported for hosts that set its options.
//
// Run (the base protocol) returns, besides the protocol's own results:
// 14 for a level outside 1..12 (stored at construction: no result mesh is
// made); 51 without an input or result mesh; the input's refusal of the
// conversion (31 for a face of other than three or four sides, 49 for a face
// with local cuts); 49 for an input vertex whose position is not finite
// (nothing is made), and for a sampled point or a weight that is not
// finite; 61 when the input hands out no edge, vertex or face list; 53, 54,
// 52 for a null edge, vertex or face in them; 50 when working storage
// cannot be had; a creation's failure, returned at once (52 when a
// quad cannot be made). A failure is traced to the modeler's stream and
// leaves in the new mesh what was made before it.
class QORTAVOPERATORS_API QorTavMeshFromSubdivisionOperatorImpl : public QorTavMeshFromSubdivisionOperator {
public:
  QorTavMeshFromSubdivisionOperatorImpl(QorNepMesh* iMesh, int iLevel, QorTavMeshTopoModifOperator* iTopoModif);
  QorTavMeshFromSubdivisionOperatorImpl(const QorTavMeshFromSubdivisionOperatorImpl& iOther);
  QorTavMeshFromSubdivisionOperatorImpl& operator=(const QorTavMeshFromSubdivisionOperatorImpl& iOther);
  ~QorTavMeshFromSubdivisionOperatorImpl() override;

  // 1 records, for every quad made, the tag of the input face it belongs to
  // and its own tag; set it before Run. The lists are never cleared, so a
  // multi-run operator appends to them.
  void SetActivateVerif(unsigned char iActivate);
  // The address of the list when the recording flag is exactly 1, else null.
  void GetTagInputFacesList(const QorRawCollint*& oList);
  void GetTagSubFacesList(const QorRawCollint*& oList);

protected:
  QorNepDiag RunOperator() override;

private:
  // The operator's side of a build: creations through the mesh-editing
  // object, every point kept, the tags recorded.
  struct Client;

  QorNepDiag CreateMeshFromSubdivision();
  // The finest level of detail over the face, its edges and their start
  // vertices as seen from the face; 0 when a cell is missing.
  int GetFinestLODLevel(QorNepFace* iFace);

  int _Level;
  QorNepMesh* _InputMesh;
  unsigned char _ActivateVerif;
  QorRawCollint _TagInputFaces;
  QorRawCollint _TagSubFaces;
};

// A mesh-from-subdivision operator sampling iMesh at level iLevel: null for
// a null mesh; a null mesh-editing object is replaced by a new one (null
// when that fails) that the operator alone holds. The caller deletes the
// operator.
QORTAVOPERATORS_API QorTavMeshFromSubdivisionOperator* QorTavCreateMeshFromSubdivisionOperator(
    QorNepMesh* iMesh, int iLevel, QorTavMeshTopoModifOperator* iTopoModif);

#endif
