#ifndef QORTAVSPLITVERTEXOPERATOR_H
#define QORTAVSPLITVERTEXOPERATOR_H

#include "QorNepDiag.h"
#include "QorTavOperatorsExport.h"

class QorNepVertex;
class QorTavMeshTopoModifOperator;

// Separates the fans of faces that meet at one vertex. Around the vertex the
// faces form sectors: runs of faces joined edge to edge, each bounded by two
// border edges of the vertex. When two or more sectors touch only through the
// vertex (two surface pieces pinched together at a point), the first sector
// keeps the vertex and every other sector gets a new vertex at the same
// place; its faces are rebuilt on it, the faces of one sector sharing their
// new edges, so that each sector stays in one piece. A vertex with one sector
// (any ordinary inner or border vertex) or without faces is left alone.
// The number of sectors is written to the modeler's stream.
//
// Not an operator of the run protocol: it keeps its own diagnostic. All
// edits go through the mesh-editing object.
class QORTAVOPERATORS_API QorTavSplitVertexOperator {
public:
  QorTavSplitVertexOperator(const QorTavSplitVertexOperator& iOther) = default;
  virtual ~QorTavSplitVertexOperator() = default;
  QorTavSplitVertexOperator& operator=(const QorTavSplitVertexOperator& iOther) = default;

  // The run then ends with the mesh's Update, which drops the edges the
  // rebuilt sectors no longer use.
  virtual void SetUpdateMesh() = 0;
  // A stored failure is returned at once (71 when made without a
  // mesh-editing object). Otherwise, stored and returned:
  //   51 the vertex has no mesh any more; 17 / 51 the mesh-editing object
  //      edits another mesh / none;
  //   54 no vertex; 61 the vertex has no edge list;
  //   53 a null edge met around the vertex; 65 a face that does not hold the
  //      vertex;
  //   29 the vertex's coordinates are not finite (nothing changed);
  //   52 a null face in a sector; 50 memory exhausted;
  //   otherwise the refusal of a creation or removal by the mesh-editing
  //      object (the sectors already rebuilt stay), or of the mesh's Update.
  // A later Run works out the sectors again: after a success there is one
  // left and nothing more is done.
  virtual QorNepDiag Run() = 0;
  virtual QorNepDiag GetDiag() const = 0;

protected:
  QorTavSplitVertexOperator() = default;
};

// A split-vertex operator on the vertex: null for a null vertex or one that
// belongs to no mesh (a removed vertex), or when memory runs out. A null
// mesh-editing object is replaced by a new one on the vertex's mesh, which
// the operator alone holds. The caller deletes the operator.
QORTAVOPERATORS_API QorTavSplitVertexOperator* QorTavCreateSplitVertexOperator(
    QorNepVertex* iVertex, QorTavMeshTopoModifOperator* iTopoModifOperator);

#endif
