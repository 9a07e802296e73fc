#ifndef QORTAVMESHFROMZKOOPERATOR_H
#define QORTAVMESHFROMZKOOPERATOR_H

#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Reads a subdivision mesh from a file in the kernel's ZKO format
// (docs/zko-format.md) and makes it the current mesh of the operator and of
// its mesh-editing object, so that the operators that follow work on it.
// Meshes holding what the library's operators do not handle are refused:
// vertices lying on edges, and faces cut locally.
//
// Run (the base protocol) returns, besides the protocol's own results: 1
// for a null file name and 62 for an empty one (stored at construction);
// 50 when the name could not be copied; the reader's refusal of the file
// (51 when it cannot be read, the format's diagnostics otherwise); 51 when
// the reader gives no mesh; 61 when the mesh hands out no edge, face or
// vertex list; 53, 52 for a null edge or face in them; 49, traced to the
// modeler's stream, for a vertex on an edge or a face with local cuts. A
// refused mesh is released and nothing is installed: GetMesh and
// GetResultMesh give null.
//
// The virtual operations are the twelve of the base, in its order.
class QORTAVOPERATORS_API QorTavMeshFromZKOOperator : public QorTavSubdivisionMeshOperator {
public:
  // The name is copied; the base holds the mesh-editing object.
  QorTavMeshFromZKOOperator(const char* iFileName, QorTavMeshTopoModifOperator* iTopoModif);
  // The copy has its own copy of the name.
  QorTavMeshFromZKOOperator(const QorTavMeshFromZKOOperator& iOther);
  QorTavMeshFromZKOOperator& operator=(const QorTavMeshFromZKOOperator& iOther);
  ~QorTavMeshFromZKOOperator() override;

  // The mesh read, once a run has installed it (no reference is added);
  // null before.
  QorNepMesh* GetMesh() const { return _CurrentMesh; }

protected:
  QorNepDiag RunOperator() override;

private:
  // Reads the file and checks the mesh; on success oMesh holds the new
  // mesh's reference, on failure null.
  QorNepDiag BuildMeshFromZKOFile(QorNepMesh*& oMesh);

  char* _FileName;
};

// An operator reading iFileName: null for a null name; a null mesh-editing
// object is replaced by a new one (null when that fails) that the operator
// alone holds. The caller deletes the operator.
QORTAVOPERATORS_API QorTavMeshFromZKOOperator* QorTavCreateMeshFromZKOOperator(const char* iFileName,
                                                                              QorTavMeshTopoModifOperator* iTopoModif);

#endif
