#ifndef QORTAVDIRECTMERGEEDGES_H
#define QORTAVDIRECTMERGEEDGES_H

#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"

class QorNepEdge;
class QorNepMesh;

// Merges two border edges of a mesh by one kernel call, without operator or
// mesh-editing object: the first edge stays and takes the second's face,
// their ends meeting half-way. The mesh is not owned.
//
// The virtual operations: the destructor only.
class QORTAVOPERATORS_API QorTavDirectMergeEdges {
public:
  explicit QorTavDirectMergeEdges(QorNepMesh* iMesh);
  QorTavDirectMergeEdges(const QorTavDirectMergeEdges& iOther) = default;
  QorTavDirectMergeEdges& operator=(const QorTavDirectMergeEdges& iOther) = default;
  virtual ~QorTavDirectMergeEdges();

  void SetEdgesToMerge(QorNepEdge* iFirst, QorNepEdge* iSecond) {
    _FirstEdge = iFirst;
    _SecondEdge = iSecond;
  }
  // 2 without a mesh; otherwise the kernel's edge merge at ratio 0.5 and its
  // diagnostic (the kernel refuses null edges).
  QorNepDiag Run();

private:
  QorNepEdge* _FirstEdge;
  QorNepEdge* _SecondEdge;
  QorNepMesh* _Mesh;
};

#endif
