#ifndef QORTAVOPERATORFACTORY_H
#define QORTAVOPERATORFACTORY_H

// The road that every exported operator factory taking a mesh and a
// mesh-editing object follows, written once:
//   1. a null mesh gives null;
//   2. a null mesh-editing object is replaced by a new one on the mesh (null
//      when that fails); a given one receives one reference;
//   3. the implementation is allocated and constructed (null when that
//      fails); its base constructor takes references of its own;
//   4. the factory drops the reference it took in step 2, so that the
//      operator holds the only reference the factory added, and a
//      mesh-editing object made here dies with the operator.
//
//   QorTavFooOperator* QorTavCreateFooOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopo) {
//     return QorTavInternal::CreateOperator<QorTavFooOperatorImpl>(iMesh, iTopo);
//   }
//
// The implementation's constructor takes (mesh, mesh-editing object, extra
// arguments...) and must not throw.

#include "QorTavMeshTopoModifOperator.h"

#include <new>
#include <utility>

class QorNepMesh;

namespace QorTavInternal {

// Step 2: the given mesh-editing object with one more reference, or a new
// one on iMeshForNew; null when none can be made. The caller releases the
// reference once the operator holds its own.
inline QorTavMeshTopoModifOperator* TakeTopoModif(QorTavMeshTopoModifOperator* iTopoModifOperator,
                                                  QorNepMesh* iMeshForNew) {
  if (iTopoModifOperator) {
    iTopoModifOperator->AddRef();
    return iTopoModifOperator;
  }
  return QorTavCreateMeshTopoModifOperator(iMeshForNew);
}

// Steps 2 to 4: a mesh-editing object is always found or made, whatever the
// mesh (null included), so that a factory with rules of its own about the
// mesh can still share the reference handling.
template <class Impl, class... Args>
Impl* CreateOperatorOnTopoModif(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator,
                                Args&&... iArgs) {
  QorTavMeshTopoModifOperator* topoModif = TakeTopoModif(iTopoModifOperator, iMesh);
  if (!topoModif) return nullptr;
  Impl* result = new (std::nothrow) Impl(iMesh, topoModif, std::forward<Args>(iArgs)...);
  topoModif->Release();
  return result;
}

// Steps 1 to 4.
template <class Impl, class... Args>
Impl* CreateOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator, Args&&... iArgs) {
  if (!iMesh) return nullptr;
  return CreateOperatorOnTopoModif<Impl>(iMesh, iTopoModifOperator, std::forward<Args>(iArgs)...);
}

}  // namespace QorTavInternal

#endif
