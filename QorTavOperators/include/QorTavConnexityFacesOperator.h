#ifndef QORTAVCONNEXITYFACESOPERATOR_H
#define QORTAVCONNEXITYFACESOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

// Read-only query on a set of faces of one mesh: its components connected
// through shared edges (faces that touch only at a vertex fall into
// different components). Nothing in the mesh is changed.
//
// Each component lists its seed face first, then the other faces in the
// order they are reached (breadth first, the sides of a face from the last to
// the first). Seeds are taken in the reverse order of the creation list.
// The faces are taken at creation; later changes to the caller's list are
// not seen. The caller owns the object and deletes it.
class QORTAVOPERATORS_API QorTavConnexityFacesOperator {
public:
  virtual ~QorTavConnexityFacesOperator() = default;

  // Splits the set into its components. A stored failure is returned at
  // once; otherwise 0, 50 when memory runs short or 52 for a null face in
  // the set (stored, traced to nepout). A second Run after a successful one
  // adds nothing.
  virtual QorNepDiag Run() = 0;
  // A new array holding a copy of each component (the caller frees it with
  // delete[]) and its size. Both outputs are cleared first; the stored
  // failure is returned unchanged; no component gives 0 and a null array;
  // 50 when the array cannot be allocated.
  virtual QorNepDiag GetConnexComponents(QorListPtrQorNepFace*& oComponents, int& oNbComponents) = 0;
  // The number of components (0 first); the stored failure is returned
  // unchanged.
  virtual QorNepDiag GetNbConnexComponents(int& oNbComponents) = 0;

protected:
  QorTavConnexityFacesOperator() = default;
  QorTavConnexityFacesOperator(const QorTavConnexityFacesOperator&) = default;
  QorTavConnexityFacesOperator& operator=(const QorTavConnexityFacesOperator&) = default;
};

// A query on every face of the list; null when memory runs short.
QORTAVOPERATORS_API QorTavConnexityFacesOperator* QorTavCreateConnexityFacesOperator(
    const QorListPtrQorNepFace& iFaces);

#endif
