#ifndef QORTAVEDITINGSUPPORT_H
#define QORTAVEDITINGSUPPORT_H

// Small pieces shared by the local editing operators (not exported).

#include "QorNepDiag.h"
#include "QorNepList.h"

class QorNepFace;
class QorNepMesh;
class QorNepVertex;
class QorTavMeshTopoModifOperator;

namespace QorTavInternal {

// "@@@@ Erreur dans " + place + ", Diag = " + text + ", Line = " + line
// + "\n" to the kernel's stream nepout.
void TraceFailure(const char* iPlace, QorNepDiag iDiag, int iLine);

// Whether the mesh-editing object edits iMesh: cells it creates land in its
// own mesh, so an object held on another mesh (or on none) would fail at its
// first creation, after the operator had already changed the mesh. 0 when it
// works on iMesh; 72 without an object; 51 when it holds no mesh; 17 when it
// holds another one.
QorNepDiag CheckEditorMesh(const QorTavMeshTopoModifOperator* iEditor, const QorNepMesh* iMesh);

// The mesh-editing object's CreateFace, a success without a face counting as
// NoFaceCreated (37); a failure writes "@@@@ Erreur dans CreateFace(...),
// Diag = " + text + "\n" to the modeler's stream.
QorNepDiag CreateFaceOrTrace(QorTavMeshTopoModifOperator* iEditor, QorListPtrQorNepEdge& iLoop, QorNepFace*& oFace);

// Writes "Mise à jour du mesh\n" to the modeler's stream and updates the
// mesh; a failure writes "@@@@ Erreur dans QorNepMesh::Update(), Diag = " +
// text + "\n" there too. The update's result.
QorNepDiag UpdateMeshOrTrace(QorNepMesh* iMesh);

// True when the three doubles are finite (a null pointer is not).
bool IsFinitePoint(const double* iXyz);
// True when the vertex has coordinates and all three are finite.
bool HasFiniteCoordinates(const QorNepVertex* iVertex);

}  // namespace QorTavInternal

#endif
