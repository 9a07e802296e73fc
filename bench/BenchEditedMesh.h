#ifndef BENCHEDITEDMESH_H
#define BENCHEDITEDMESH_H

// A mesh that a benchmark edits together with the library's mesh-editing
// object on it; both references go with the object.

#include "QorNepMesh.h"
#include "QorTavMeshTopoModifOperator.h"

namespace QorBench {

class EditedMesh {
public:
  // Takes the mesh's reference (null allowed); the mesh-editing object
  // checks the mesh after each run when iChecks is set.
  EditedMesh(QorNepMesh* iMesh, bool iChecks)
      : _Mesh(iMesh), _Editor(iMesh ? QorTavCreateMeshTopoModifOperator(iMesh) : nullptr) {
    if (_Editor) _Editor->SetEnableChecks(iChecks ? 1 : 0);
  }
  ~EditedMesh() {
    if (_Editor) _Editor->Release();
    if (_Mesh) _Mesh->Release();
  }
  EditedMesh(const EditedMesh&) = delete;
  EditedMesh& operator=(const EditedMesh&) = delete;

  bool IsReady() const { return _Mesh && _Editor; }
  QorNepMesh* Mesh() const { return _Mesh; }
  QorTavMeshTopoModifOperator* Editor() const { return _Editor; }

private:
  QorNepMesh* _Mesh;
  QorTavMeshTopoModifOperator* _Editor;
};

}  // namespace QorBench

#endif
