#ifndef QORTESTEDITORS_H
#define QORTESTEDITORS_H

// Mesh-editing objects owned by a test: the reference is released when the
// pointer goes out of scope.

#include "QorTavMeshTopoModifOperator.h"

#include <memory>

namespace qortest {

struct EditorReleaser {
  void operator()(QorTavMeshTopoModifOperator* iEditor) const {
    if (iEditor) iEditor->Release();
  }
};
using EditorPtr = std::unique_ptr<QorTavMeshTopoModifOperator, EditorReleaser>;

// The library's own mesh-editing object on iMesh.
inline EditorPtr MakeEditor(QorNepMesh* iMesh) { return EditorPtr(QorTavCreateMeshTopoModifOperator(iMesh)); }

}  // namespace qortest

#endif
