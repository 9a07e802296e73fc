#ifndef QORTAVBORDEREDGESEXTRACTOR_H
#define QORTAVBORDEREDGESEXTRACTOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

// Read-only query on a set of faces of one mesh: the edges on the border of
// the set, that is the edges with no face across them or whose face across
// is not in the set. An edge between two faces of the set is never listed;
// every other edge of the set is listed once, for the face of the set that
// owns it. Nothing in the mesh is changed.
//
// The faces are taken at creation; later changes to the caller's list are
// not seen. The caller owns the object and deletes it.
class QORTAVOPERATORS_API QorTavBorderEdgesExtractor {
public:
  virtual ~QorTavBorderEdgesExtractor() = default;

  // Appends the border edges to the result (a second Run appends them
  // again): faces in the reverse order of the creation list, and within a
  // face its sides from the last to the first. Null faces and null edges are
  // skipped. 0, or 50 when memory runs short (the result then keeps what was
  // appended before); a failure is traced to nepout.
  virtual QorNepDiag Run() = 0;
  // The border edges found so far.
  virtual const QorListPtrQorNepEdge& GetBorderEdges() = 0;

protected:
  QorTavBorderEdgesExtractor() = default;
  QorTavBorderEdgesExtractor(const QorTavBorderEdgesExtractor&) = default;
  QorTavBorderEdgesExtractor& operator=(const QorTavBorderEdgesExtractor&) = default;
};

// An extractor on the non-null faces of the list; null when memory runs
// short.
QORTAVOPERATORS_API QorTavBorderEdgesExtractor* QorTavCreateBorderEdgesExtractor(const QorListPtrQorNepFace& iFaces);

#endif
