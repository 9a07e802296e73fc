#ifndef QORTAVLOCALMESHCREATOR_H
#define QORTAVLOCALMESHCREATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepFace;
class QorNepMesh;

// Builds a small explicit mesh of the subdivision surface around one
// four-sided face: the face and every face round its corners are each cut by
// the kernel's local cutting (NewLocalCuttingFace_Vux) at the creator's level
// along one common set of parameter lines, and the pieces are welded into one
// mesh along their coinciding border edges (the one-call edge merge, ends
// matching within a squared-distance sum of 1e-6).
//
// The parameter lines, the same along u and v: 0.25, 0.5, 0.75 and every
// local cut that the face or a face round it carries, each t together with
// 1 - t, so that two neighbours that run their shared edge opposite ways cut
// it at the same points. Walking up from 0 to one half, a value within
// 0.0001 above one already kept is dropped, and so is one within 0.0001
// below one half (0.5 always stays); the upper half mirrors the lower one,
// so the set stays symmetric.
//
// The input mesh is not changed. Not an operator of the run protocol: it
// keeps its own diagnostic. No virtual operation; not copyable.
class QORTAVOPERATORS_API QorTavLocalMeshCreator {
public:
  // The face is not owned and must stay alive until Run returns.
  QorTavLocalMeshCreator(QorNepFace* iFace, int iLevel);
  // Frees the parameter lines. A result that GetMesh never handed out is
  // released; one handed out is the caller's.
  ~QorTavLocalMeshCreator();
  QorTavLocalMeshCreator(const QorTavLocalMeshCreator&) = delete;
  QorTavLocalMeshCreator& operator=(const QorTavLocalMeshCreator&) = delete;

  // Builds the local mesh; the result is stored and returned. A new Run
  // starts afresh (a previous result not handed out is released first).
  //   52 no face; 51 a removed face;
  //   54 a corner missing (a face of fewer than four sides);
  //   61 a corner with no face round it;
  //   the kernel's refusal of a face's local cuts;
  //   49 the kernel's local cutting refuses the face or a face round it (a
  //      face of other than four sides, a level outside 0..12, too many
  //      points);
  //   the edge merge's refusal while welding (18 faces that run the shared
  //      edge the same way, 42 a vertex of 18 edges or more, 29 an edge
  //      shorter than 0.001, 28 pieces that meet only at a vertex);
  //   the check of the welded mesh: 49 a position that is not finite, 29 an
  //      edge shorter than 0.001, 28 pieces that did not weld into one;
  //   50 memory exhausted.
  // On any failure no mesh is kept and every mesh made on the way is
  // released.
  QorNepDiag Run();
  // The local mesh after a successful Run, null otherwise. The caller takes
  // over the reference and releases it (QorNepMesh::Release).
  QorNepMesh* GetMesh();
  // The parameter lines along u (those along v are the same): a new array
  // of oNb values made with new[], which the caller frees with delete[]. 0
  // and null before a Run has computed them, or when the copy cannot be
  // allocated.
  void GetNbCuts(int& oNb, double*& oCuts) const;
  QorNepDiag GetDiag() const { return _Diag; }

private:
  struct BorderIndex;

  QorNepDiag SetDiag(QorNepDiag iDiag);
  // The parameter lines (oNbU values in oCutsU, made with new[]; the same
  // in v) and, in oOneRing, the faces round the four corners of the face,
  // each once, the face itself included.
  QorNepDiag ComputeFineCutsAndOneRing(int& oNbU, double*& oCutsU, int& oNbV, double*& oCutsV,
                                       QorListPtrQorNepFace* oOneRing);
  // Copies the piece's faces into ioMesh and welds every border edge of the
  // copy onto the border edge of ioMesh it coincides with.
  QorNepDiag RunJoinMeshes(QorNepMesh* ioMesh, QorNepMesh* iPiece, BorderIndex& ioBorders);
  QorNepDiag BuildLocalMesh();
  void FreeCuts();
  void DropResult();

  QorNepFace* _Face;
  QorNepMesh* _Mesh;
  int _NbCutsU;
  int _NbCutsV;
  double* _CutsU;
  double* _CutsV;
  QorNepDiag _Diag;
  int _Level;
  // GetMesh has handed _Mesh's reference to the caller.
  bool _MeshHandedOut;
};

#endif
