#ifndef QORTAVSHARPEDGESPATHOPERATOR_H
#define QORTAVSHARPEDGESPATHOPERATOR_H

#include "QorTavEdgesPathOperator.h"

// The path with the fewest sharp inner edges (two faces, sharpness at least
// 1, smoothing flag 0) between two vertices.
class QORTAVOPERATORS_API QorTavSharpEdgesPathOperator : public QorTavEdgesPathOperator {
public:
  QorTavSharpEdgesPathOperator(const QorNepMesh* iMesh, const QorNepVertex* iStart, const QorNepVertex* iEnd);
  ~QorTavSharpEdgesPathOperator() override;

  using QorTavEdgesPathOperator::Run;
  // The search with the sharp-edge filter; diagnostics as the base's Run.
  QorNepDiag Run();

  // The filter: true for a non-null edge with a second face, a sharpness of
  // at least 1 and no smoothing flag.
  static bool IsSharpInnerEdge(const void* iContext, const QorNepVertex* iFrom, const QorNepEdge* iEdge);
};

// One call: the sharp-edge path from iStart to iEnd appended to the emptied
// output list (its edges, or its vertices). On failure
// "@@@@ Erreur dans QorTavSharpEdgesPathOperator::Run(), Diag = " and the
// diagnostic's text go to the modeler's stream and the diagnostic is
// returned (50 as well when memory runs short).
QORTAVOPERATORS_API QorNepDiag QorTavComputeSharpEdgesPathBetweenVertices(const QorNepMesh* iMesh,
                                                                          const QorNepVertex* iStart,
                                                                          const QorNepVertex* iEnd,
                                                                          QorListPtrQorNepEdge& oEdges);
QORTAVOPERATORS_API QorNepDiag QorTavComputeSharpEdgesPathBetweenVertices(const QorNepMesh* iMesh,
                                                                          const QorNepVertex* iStart,
                                                                          const QorNepVertex* iEnd,
                                                                          QorListPtrQorNepVertex& oVertices);

#endif
