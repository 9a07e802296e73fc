#ifndef QORTAVLENGHTEDGESOPERATOR_H
#define QORTAVLENGHTEDGESOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Scans the edges of a mesh for edges shorter than a length threshold (and
// than 0.001), checks that the edges around each of them in its first face
// are whole, and ends with the kernel's consistency check of the mesh. It
// changes nothing. Its Run is the operators' run protocol, so the
// mesh-editing object's check follows the scan: a mesh with an edge shorter
// than 0.001 then answers 29.
class QORTAVOPERATORS_API QorTavLenghtEdgesOperator : public QorTavSubdivisionMeshOperator {
public:
  // The scan with a mesh-editing object of its own on the mesh, which dies
  // with the operator (71 stored when it cannot be made).
  QorTavLenghtEdgesOperator(QorNepMesh* iMesh, double iThreshold);
  // The scan through the caller's mesh-editing object (71 stored without
  // one).
  QorTavLenghtEdgesOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator, double iThreshold);
  ~QorTavLenghtEdgesOperator() override;

  // The edges the last run found shorter than the threshold and than 0.001,
  // in the mesh's order.
  const QorListPtrQorNepEdge& GetShortEdges() const { return _ShortEdges; }

protected:
  // 2 without a mesh; 12 for a negative or undefined threshold; 61 when the
  // mesh hands out no edge list; 24 for a null edge in it or a missing edge
  // beside a short edge in its first face; 25 for such an edge without its
  // vertices; otherwise the kernel's Verification of the mesh.
  QorNepDiag RunOperator() override;

private:
  double _LengthThreshold;
  QorListPtrQorNepEdge _ShortEdges;
};

#endif
