#ifndef QORTAVNGONMESHEDITIONOPERATOR_H
#define QORTAVNGONMESHEDITIONOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepMesh;
class QorNepFace;
class QorNepEdge;
class QorNepVertex;
class QorListValQorMathPoint;
class QorTavMeshTopoModifOperator;

// Local editing primitives on meshes whose faces may have any number of
// sides. Each primitive is complete in itself: it removes the faces it
// replaces, creates their replacements through the mesh-editing object,
// hands back the new cells and tidies the mesh (unused edges and vertices
// pruned, the mesh's lists compacted). It is a service, not an operator of
// the run protocol: there is no Run, the primitives are called one by one in
// any order.
//
// Diagnostics. Every primitive returns 0 on success. Failures marked (kept)
// below are also stored, and GetDiag returns the last one stored; nothing
// resets it. Common to every primitive: 72 without a mesh-editing object,
// 51 without a mesh (kept); 17 for a cell of another mesh or a removed cell
// (kept); 50 when memory runs out (kept). Every refusal but the merges'
// closing check comes before the mesh is changed; a failure of the
// mesh-editing object itself leaves the mesh as far as it got. Failures are
// traced to the modeler's stream.
//
// Journal items: when the mesh-editing object follows cells, every face that
// SplitEdge, SplitFace, MergeFaces or RemoveInternalValenceTwoVertex creates
// carries a face journal item (triangle, quadrangle or n-gon kind by its
// side count) naming the faces it came from, with code 0. CreateFace and
// MergeVertices attach none.
//
// Out pointers marked optional may be null; every given out pointer is
// cleared first.
//
// The virtual operations keep this order.
class QORTAVOPERATORS_API QorTavNGonMeshEditionOperator {
public:
  virtual ~QorTavNGonMeshEditionOperator() = default;

  // The last diagnostic stored; 1 when built without mesh or mesh-editing
  // object.
  virtual QorNepDiag GetDiag() const = 0;

  // A face on a closed loop of edges. When some edges of the loop already
  // bound a face, the new face runs them the other way, so the loop is
  // turned round when all of them say so. 62 for fewer than 3 edges (kept);
  // 15 a null edge; 36 an edge that already has two faces; 18 a loop that is
  // not a simple closed chain or that runs some bounded edges each way
  // (all kept).
  virtual QorNepDiag CreateFace(QorListPtrQorNepEdge& iEdges, QorNepFace*& oFace) = 0;
  // A face on a loop of vertices, vertex i joined to vertex i + 1 and the
  // last to the first by the edge between them, made when there is none.
  // 62 for fewer than 3 vertices; 54 a null vertex; 34 a vertex twice;
  // 36 and 18 as for the edge loop (all kept, before any edge is made).
  virtual QorNepDiag CreateFace(QorListPtrQorNepVertex& iVertices, QorNepFace*& oFace) = 0;
  // A face on points: a point lying on mesh vertices (within the default
  // tolerance's squared-distance threshold) takes the last of them in the
  // mesh's list, and every vertex within the threshold is used up; any other
  // point gets a new vertex. 62 for fewer than 3 points; 12 a coordinate
  // that is not finite; 29 two points closer than the threshold; then as for
  // the vertex loop (all kept, before any vertex is made).
  virtual QorNepDiag CreateFace(QorListValQorMathPoint& iPoints, QorNepFace*& oFace) = 0;

  // Splits the edge at (1 - ratio) start + ratio end, the ends taken in the
  // edge's own orientation; a ratio not strictly inside ]0, 1[ (NaN
  // included) splits it at its middle. Both halves keep the edge's sharpness
  // and smoothing; the one or two faces of the edge are rebuilt with the new
  // vertex among their corners. When iFaceOfInterest is one of them,
  // oReplacement receives the face built in its place (else null).
  // 4 for a null edge (kept); 54 an end missing (kept); 29 an edge whose
  // length is not finite or not above the default resolution, or a ratio
  // that leaves a half not above it (kept).
  virtual QorNepDiag SplitEdge(QorNepEdge* iEdge, double iRatio, QorNepFace* iFaceOfInterest,
                               QorNepFace*& oReplacement, QorNepVertex** oNewVertex = nullptr,
                               QorNepEdge** oFirstHalf = nullptr, QorNepEdge** oSecondHalf = nullptr) = 0;
  // The same with no face of interest; oNewEdge receives the second half
  // (from the new vertex to the old end vertex).
  virtual QorNepDiag SplitEdge(QorNepEdge* iEdge, double iRatio, QorNepVertex** oNewVertex = nullptr,
                               QorNepEdge** oNewEdge = nullptr) = 0;

  // Merges the edge's two faces into one. 4 for a null edge (kept); 52 a
  // border edge; then as for the face list.
  virtual QorNepDiag MergeFaces(QorNepEdge* iEdge, QorNepFace** oMergedFace = nullptr) = 0;
  // Merges every face around the vertex into one. 5 for a null vertex, 62
  // for fewer than 2 faces (kept); then as for the face list.
  virtual QorNepDiag MergeFaces(QorNepVertex* iVertex, QorNepFace** oMergedFace = nullptr) = 0;
  // Merges the listed faces (a face listed twice counts once) into one face
  // bounded by their outer edges, oriented as they are; inner edges and
  // vertices left without faces are pruned. 62 for fewer than 2 faces, 52 a
  // null face (kept); 28 faces not connected through shared sides (kept);
  // 49 faces without any outer edge, such as every face of a closed mesh
  // (kept), or outer edges that are not one simple loop; 28 outer edges
  // that do not close.
  virtual QorNepDiag MergeFaces(QorListPtrQorNepFace& iFaces, QorNepFace** oMergedFace = nullptr) = 0;

  // Removes the face; edges and vertices it leaves unused are pruned.
  // 3 for a null face (kept).
  virtual QorNepDiag RemoveFace(QorNepFace* iFace) = 0;

  // Splits the one face that holds both vertices by a new edge from the
  // first to the second; oFirstHalf runs from the first vertex's corner to
  // the second's, oSecondHalf the rest. 5 for a null vertex (kept); 34 the
  // same vertex twice (kept); 49 vertices already joined by an edge, or
  // sharing two faces (kept); 52 no common face; 29 vertices at the same
  // place (kept).
  virtual QorNepDiag SplitFace(QorNepVertex* iFirst, QorNepVertex* iSecond, QorNepFace** oFirstHalf = nullptr,
                               QorNepFace** oSecondHalf = nullptr) = 0;

  // The merges of vertices fold the vertices onto one target vertex: every
  // face around them is rebuilt on the target, sides joining two merged
  // vertices are dropped and a face left with fewer than 3 sides disappears.
  // A side from a merged vertex to another vertex becomes the edge from the
  // target to it (an existing one when there is one, else a new one with the
  // old side's sharpness and smoothing). Refused (49) when the result would
  // not be a sound surface: a face running through the target twice, an
  // edge with three faces or two faces running it the same way, or no face
  // left on the target. 12 for a point that is not finite (kept). Once the
  // faces are rebuilt and the mesh updated, the mesh's Verification runs:
  // its failure (28 when the merge leaves the surface in pieces that touch
  // at vertices only) is returned with the merge made.
  //
  // The two ends of the edge, onto a new vertex at the point or at the
  // edge's middle. 4 for a null edge (kept); 54 an end missing (kept).
  virtual QorNepDiag MergeVertices(QorNepEdge* iEdge, const double* iPoint,
                                   QorNepVertex** oResultVertex = nullptr) = 0;
  // The corners of the face, onto a new vertex at the point or at their
  // mean. 3 for a null face, 54 a missing corner (kept).
  virtual QorNepDiag MergeVertices(QorNepFace* iFace, const double* iPoint,
                                   QorNepVertex** oResultVertex = nullptr) = 0;
  // The listed vertices, onto a new vertex at the point or at their mean.
  // They must be consecutive corners of every face they share: 16 for fewer
  // than 2 vertices, 54 a null vertex, 52 no face common to all, 49 not
  // consecutive in a common face.
  virtual QorNepDiag MergeVertices(QorListPtrQorNepVertex& iVerticesToMerge, const double* iPoint,
                                   QorNepVertex** oResultVertex = nullptr) = 0;
  // The listed vertices onto iVertexToKeep, which stays where it is. 5 for
  // a null vertex to keep; 12 when it is not in the list (kept); then as for
  // the list form above.
  virtual QorNepDiag MergeVertices(QorListPtrQorNepVertex& iVerticesToMerge, QorNepVertex* iVertexToKeep) = 0;

  // Removes an inner vertex of valence two: its two faces are rebuilt on one
  // new edge between its two neighbours, which takes the sharpness and
  // smoothing of the two old edges when they agree. 5 for a null vertex
  // (kept); 13 a vertex of another valence, a border vertex, or one whose
  // faces would fall below 3 sides (kept); 65 a vertex that is not a corner
  // of its faces (kept).
  virtual QorNepDiag RemoveInternalValenceTwoVertex(QorNepVertex* iVertex, QorNepEdge** oNewEdge = nullptr) = 0;

protected:
  QorTavNGonMeshEditionOperator() = default;
  QorTavNGonMeshEditionOperator(const QorTavNGonMeshEditionOperator&) = default;
  QorTavNGonMeshEditionOperator& operator=(const QorTavNGonMeshEditionOperator&) = default;
};

// An n-gon edition service on the mesh: null for a null mesh or when memory
// runs out. A null mesh-editing object is replaced by a new one on the mesh,
// which the service alone holds. The caller deletes the service.
QORTAVOPERATORS_API QorTavNGonMeshEditionOperator* QorTavCreateNGonMeshEditionOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
