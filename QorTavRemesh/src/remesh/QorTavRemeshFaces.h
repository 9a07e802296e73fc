#ifndef QORTAVREMESHFACES_H
#define QORTAVREMESHFACES_H

#include "QorNepDiag.h"
#include "QorNepList.h"

class QorTavMeshTopoModifOperator;

// Makes the face on a loop of edges through the mesh-editing object so that
// it agrees with the faces already there: when the loop runs an edge the
// same way as the face already on that edge, the loop is turned round first
// (ioLoop then holds it reversed). A fill is thereby oriented like the mesh
// around it whatever way its loops were written, and a fill inside a loose
// ring of edges keeps the way of its first face.
// A loop none of whose edges has a face yet is turned round when
// iReverseWhenFree is set: a caller that knows which way its faces must run
// relative to the way it writes them says so, so that faces made before any
// of their neighbours still agree with them.
// oFace is null until a face is made. 18 (IncompatibleTopology) when the
// faces already on the loop's edges disagree (no way round suits them all),
// 50 without a mesh-editing object; otherwise the mesh-editing object's
// CreateFace result.
QorNepDiag QorTavCreateFaceAlongNeighbours(QorTavMeshTopoModifOperator* iMeshModifier, QorListPtrQorNepEdge& ioLoop,
                                           QorNepFace*& oFace, bool iReverseWhenFree = false);

#endif
