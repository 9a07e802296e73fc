#ifndef QORTAVREFINEDMESHBUILDER_H
#define QORTAVREFINEDMESHBUILDER_H

// The construction shared by the refined-mesh operators: the level-L grid of
// every face of a list becomes quads of a new mesh, the vertices sitting on
// the input's level-L points, neighbouring faces sharing the vertices and
// edges of their common side.
//
// Grid layout (the kernel's): a four-sided face is one grid of (N+1)^2
// points, N = 2^L, corner k at (0,0), (N,0), (N,N), (0,N); a triangle is
// three son grids of (h+1)^2 points, h = 2^(L-1), son d holding corner d,
// the triangle's centre at (h,h), (0,h), (0,0) of sons 1, 2, 3. Edge point p
// (0..N) counts from the edge's start vertex in its own orientation.
//
// What a build makes is chosen point by point by the operator: a point it
// keeps becomes a vertex, an edge of the grid is made when both its ends
// exist, a quad when its four edges exist. Keeping everything gives the
// refined mesh of the whole list.

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorRawColl.h"
#include "framework/QorTavOperatorFactory.h"

class QorNepMesh;

namespace QorTavInternal {

// The operator's side of a build: its creations go through the operator's
// mesh-editing object, and it decides what is kept and what is recorded.
class RefinedMeshClient {
public:
  virtual QorNepDiag NewVertex(const double* iPoint, QorNepVertex*& oVertex) = 0;
  virtual QorNepDiag NewEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) = 0;
  virtual QorNepDiag NewFace(QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace) = 0;

  // Whether the level point of an input vertex, point k (1..N-1) of an input
  // edge, or an inner point of a face grid becomes a vertex. For a triangle
  // the point is named as the son grid it was sampled from names it: the
  // centre (0, 0, 3), spoke 1 (h, k, 1), spoke 2 (k, h, 2), spoke 3 (0, k,
  // 3), and the inner points of son d as (i, j, d); a four-sided face uses
  // daughter 0.
  virtual bool KeepsVertexPoint(const QorNepVertex* iVertex) const = 0;
  virtual bool KeepsEdgePoint(const QorNepEdge* iEdge, int iK) const = 0;
  virtual bool KeepsFacePoint(const QorNepFace* iFace, int iI, int iJ, int iDaughter) const = 0;

  // Called right after each vertex is made, with the cell and the grid
  // position it was sampled from; a failure stops the build.
  virtual QorNepDiag VertexPointMade(QorNepVertex* iNew, QorNepVertex* iFrom) = 0;
  virtual QorNepDiag EdgePointMade(QorNepVertex* iNew, QorNepEdge* iFrom, int iK) = 0;
  virtual QorNepDiag FacePointMade(QorNepVertex* iNew, QorNepFace* iFrom, int iI, int iJ, int iDaughter) = 0;
  // Called after each quad, with the input face it belongs to.
  virtual QorNepDiag QuadMade(QorNepFace* iInput, QorNepFace* iQuad) = 0;

  // Whether the details of the levels finer than L go to the new quads.
  virtual bool CopiesDetails() const = 0;

protected:
  ~RefinedMeshClient() = default;
};

// The levels a refined mesh is sampled at: beyond the kernel's highest
// there are no level points, and 2^L would soon leave the integers.
inline bool IsRefinementLevel(int iLevel) { return iLevel >= 1 && iLevel <= QorNepMaxSubdivisionLevel; }

// The empty mesh a refined-mesh operator builds into, with one reference
// (null when it cannot be had), made the mesh-editing object's mesh. 14 and
// no mesh for a level that cannot be sampled.
QorNepDiag NewRefinedMesh(int iLevel, QorTavMeshTopoModifOperator* iTopoModif, QorNepMesh*& oMesh);

// Appends the tags of a new quad and of its input face to the two lists
// when iActive is set; 50 when a list cannot grow.
QorNepDiag RecordQuadTags(unsigned char iActive, QorRawCollint& ioInputTags, QorRawCollint& ioQuadTags,
                          const QorNepFace& iInput, const QorNepFace& iQuad);

// The factory road of the refined-mesh operators: null for a null mesh; the
// given mesh-editing object with a reference for the time of the creation,
// or a new one without mesh (the operator gives it the refined mesh); the
// operator made by iMake keeps its own reference.
template <class Make>
auto CreateRefinedMeshOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModif, Make&& iMake)
    -> decltype(iMake(iTopoModif)) {
  if (!iMesh) return nullptr;
  QorTavMeshTopoModifOperator* topoModif = TakeTopoModif(iTopoModif, nullptr);
  if (!topoModif) return nullptr;
  auto result = iMake(topoModif);
  topoModif->Release();
  return result;
}

// The finest level of detail over the face, its edges and their start
// vertices as seen from the face; 0 when a cell is missing.
int FinestLevelOfDetail(const QorNepFace* iFace);

// Builds the refined mesh of iFaces at level iLevel into ioResult. The edges
// and vertices of iEdges and iVertices are numbered 1..n in list order
// through their cell rank under key 0, which is overwritten; every edge and
// vertex of the faces must be in those lists. Vertices are made for the
// kept points of iVertices first, in list order, then the faces are built in
// list order.
//
// 53, 54, 52 for a null edge, vertex or face in the lists (or an edge of a
// face missing from iEdges); 50 when working storage or a level point cannot
// be had; 49 for a level point or a weight that is not finite, as the
// kernel's verification would refuse it; a creation's failure, returned at once; 52 when a quad with four
// edges cannot be made. The cells made before a failure stay in ioResult.
QorNepDiag BuildRefinedMesh(RefinedMeshClient& ioClient, int iLevel, const QorNepMesh& iInput, QorNepMesh& ioResult,
                            const QorListPtrQorNepEdge& iEdges, const QorListPtrQorNepVertex& iVertices,
                            const QorListPtrQorNepFace& iFaces);

}  // namespace QorTavInternal

#endif
