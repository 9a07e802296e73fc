#ifndef QORTAVAUTOCLOSEOPERATOR_H
#define QORTAVAUTOCLOSEOPERATOR_H

#include "QorTavOperatorsExport.h"
#include "QorTavSubdivisionMeshOperator.h"

class QorNepMesh;
class QorTavMeshTopoModifOperator;

// Closes every hole of a mesh. The holes are the loops of border edges (an
// edge with one face); each loop of three or more edges is filled with a fan
// of strips zipped outwards from a start edge on both sides: quads, and one
// triangle at the end when the count is odd. A loop of four edges or fewer
// starts at its first edge in the mesh's list; a longer one at the edge
// whose two neighbours' far ends lie closest together. A loop of one or two
// edges is left open. The faces run their loop the other way round from the
// faces beside it, so the filled mesh keeps one orientation. The old border
// edges of a filled hole get sharpness 0 once the faces exist (the new inner
// edges keep the kernel's default); the edges left on a border answer 999.
//
// Run (base protocol) returns, besides the protocol's own codes:
//   2  no mesh;
//   17 / 51 a mesh-editing object that edits another mesh / none;
//   61 the mesh gives no edge list;
//   24 a null edge in the mesh's list;
//   49 two border edges ending at one vertex (a border that is not a
//      simple loop, such as two holes touching at a vertex);
//   53 a null edge met while filling;
//   otherwise the failure of a face or edge creation.
// The loops are all found before any face is made, so the codes down to 49
// leave the mesh unchanged. A hole whose faces cannot all be made is
// reported by the creation's failure: its own faces are taken out again, the
// holes closed before it stay closed.
//
// The virtual operations are the twelve of the base.
class QORTAVOPERATORS_API QorTavAutoCloseOperator : public QorTavSubdivisionMeshOperator {
public:
  QorTavAutoCloseOperator(const QorTavAutoCloseOperator& iOther) = default;
  QorTavAutoCloseOperator& operator=(const QorTavAutoCloseOperator& iOther) = default;
  ~QorTavAutoCloseOperator() override = default;

protected:
  QorTavAutoCloseOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}
};

// An auto-close operator on the mesh: null for a null mesh; a null
// mesh-editing object is replaced by a new one that the operator alone holds.
// The caller deletes the operator.
QORTAVOPERATORS_API QorTavAutoCloseOperator* QorTavCreateAutoCloseOperator(
    QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
