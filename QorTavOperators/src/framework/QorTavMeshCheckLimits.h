#ifndef QORTAVMESHCHECKLIMITS_H
#define QORTAVMESHCHECKLIMITS_H

namespace QorTavInternal {

// A vertex with this many edges or more fails the mesh check
// (QorTavMeshTopoModifOperator::CheckCurrentMesh answers 42). Operators that
// are not run through the run protocol, and so are not checked after their
// run, refuse an edit that would reach it.
constexpr int kValenceLimit = 18;

}  // namespace QorTavInternal

#endif
