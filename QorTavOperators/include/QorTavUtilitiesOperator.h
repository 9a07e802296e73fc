#ifndef QORTAVUTILITIESOPERATOR_H
#define QORTAVUTILITIESOPERATOR_H

#include "QorMathPoint.h"
#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepEdge;
class QorNepFace;
class QorNepMesh;
class QorNepVertex;

// One-call editing jobs. Each function that runs an operator creates it on
// the mesh of its first argument with a mesh-editing object of its own, sets
// the inputs, runs it, hands out its outputs where there are any, deletes it
// and returns the run's diagnostic, so that the mesh ends as creating,
// running and deleting that operator leaves it. The input refusals listed
// come before any operator is made; 72 when the operator cannot be made; 50
// when memory runs out.

// Closes every hole of the mesh (the auto-close operator). 2 for a null
// mesh.
QORTAVOPERATORS_API QorNepDiag QorTavCreateAutoClose(QorNepMesh* iMesh);

// Cuts iNbCuts loops across the ring of quads that iEdge crosses, at the
// ratios given (iNbCuts values) or evenly spaced (null ratios). 4 for a null
// edge, 12 for fewer than one cut.
QORTAVOPERATORS_API QorNepDiag QorTavCreateCutFaces(QorNepEdge* iEdge, int iNbCuts, const double* iRatios);

// Scans the mesh for edges shorter than 0.001 and checks it; changes
// nothing. 2 for a null mesh; 29 when a short edge is found; otherwise the
// mesh check's diagnostic.
QORTAVOPERATORS_API QorNepDiag QorTavCreateLenghtEdges(QorNepMesh* iMesh);

// Welds the border edge iSecond onto iFirst (the merge-edges operator); the
// faces removed and created are appended to the lists given (a null list is
// skipped). 4 for a null edge.
QORTAVOPERATORS_API QorNepDiag QorTavCreateMergeEdges(QorNepEdge* iFirst, QorNepEdge* iSecond, double iRatio,
                                                      QorListPtrQorNepFace* oRemovedFaces,
                                                      QorListPtrQorNepFace* oCreatedFaces);

// Welds two faces (the merge-faces operator), from the given start edges
// when both are set; the neighbour faces removed and built are appended to
// the lists given. 3 for a null face.
QORTAVOPERATORS_API QorNepDiag QorTavCreateMergeFaces(QorNepFace* iFirst, QorNepFace* iSecond, double iRatio,
                                                      QorNepEdge* iFirstStartEdge, QorNepEdge* iSecondStartEdge,
                                                      QorListPtrQorNepFace* oRemovedFaces,
                                                      QorListPtrQorNepFace* oCreatedFaces);

// Moves vertices along their averaged face normals by the offset (times the
// mean length of their edges in the relative mode); null vertices: all. 2
// for a null mesh.
QORTAVOPERATORS_API QorNepDiag QorTavCreateOffsetMesh(QorNepMesh* iMesh, double iOffset, int iRelativeMode,
                                                      QorListPtrQorNepVertex* iVertices);

// Insets the region of the listed faces by the ratio (the subdivide-faces
// operator). 8 for a null list, 15 for an empty list or a null first face.
QORTAVOPERATORS_API QorNepDiag QorTavCreateSubdivFaces(QorListPtrQorNepFace* iFaces, double iRatio);

// The vertices reachable from iStart (null: the first vertex not on the
// boundary) through edges without entering a boundary vertex, appended to
// oResult. 69 when the walk completed; 2 for a null mesh, boundary or result
// list; otherwise the walk's refusal (8, 12, 17, 49, 68).
QORTAVOPERATORS_API QorNepDiag QorTavSplitMeshByBoundary(QorNepMesh* iMesh, QorListPtrQorNepVertex* iBoundary,
                                                         QorNepVertex* iStart, QorListPtrQorNepVertex* oResult);

// The vertices of the faces round the input vertices (iRing 1: the faces
// at each vertex; 2: those and the faces round their vertices), each once,
// in order of first encounter, without the input vertices. oVertices is
// emptied first. 12 (with a "*** ErrorDiag " line) for a ring other than 1
// or 2.
QORTAVOPERATORS_API QorNepDiag QorTavExtractVerticesRing(const QorListPtrQorNepVertex& iVertices,
                                                         QorListPtrQorNepVertex& oVertices, int iRing);

// Moves the vertices so that the centre of the four-sided face's level-2
// grid reaches the target: a trial move by the centre's offset, then the
// move scaled by how far the trial carried the centre. Returns the distance
// left between the centre and the target (0 when the scaling was exact);
// -1.0 for a null mesh or face, a target that is not finite, a face whose
// grid cannot be evaluated, or vertices that do not move the centre (the
// vertices then stay where they were); -666.0 for a null vertex in the list
// (nothing moved).
QORTAVOPERATORS_API double QorTavSmallDeformation(QorNepMesh* iMesh, QorNepFace* iFace,
                                                  QorListPtrQorNepVertex& ioVertices, QorMathPoint& iTarget);

#endif
