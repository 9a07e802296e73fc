/*
 * Finds a path between two vertices of a mesh that may use just its sharp inner edges. The search
 * is the base operator's, and this code supplies the edge test it filters with. The two free
 * functions build a local operator, run it once and copy out its edges or its vertices, depending
 * on the list type passed.
 */
#include "QorTavSharpEdgesPathOperator.h"

#include "QorNepEdge.h"
#include "QorWekOutput.h"
#include "framework/QorTavNoThrow.h"

QorTavSharpEdgesPathOperator::QorTavSharpEdgesPathOperator(const QorNepMesh* iMesh, const QorNepVertex* iStart,
                                                           const QorNepVertex* iEnd)
    : QorTavEdgesPathOperator(iMesh, iStart, iEnd) {}

QorTavSharpEdgesPathOperator::~QorTavSharpEdgesPathOperator() = default;

QorNepDiag QorTavSharpEdgesPathOperator::Run() { return QorTavEdgesPathOperator::Run(Filter(&IsSharpInnerEdge)); }

// A null edge, or one without a second face, is refused, so a border edge of sharpness 1 fails
// while an inner one with smoothing 0 passes.
bool QorTavSharpEdgesPathOperator::IsSharpInnerEdge(const void*, const QorNepVertex*, const QorNepEdge* iEdge) {
  return iEdge && iEdge->GetSecondFace() && iEdge->GetSharpness() >= 1 && iEdge->GetSmoothing() == 0;
}

namespace {

template <class List>
QorNepDiag ComputeSharpPath(const QorNepMesh* iMesh, const QorNepVertex* iStart, const QorNepVertex* iEnd,
                            List& oList, const List& (QorTavEdgesPathOperator::*iResult)() const) {
  return QorTavNoThrow([&]() -> QorNepDiag {
    // Emptied before the run, so a failed search leaves no items from an earlier call.
    oList.RemoveAll();
    QorTavSharpEdgesPathOperator path(iMesh, iStart, iEnd);
    const QorNepDiag diag = path.Run();
    if (diag != QorNepDiag::Success) {
      QorWekOutput::GetOut() << "@@@@ Erreur dans QorTavSharpEdgesPathOperator::Run(), Diag = " << ToString(diag)
                             << "\n";
      return diag;
    }
    // The getter is read only after a successful run, and its items are copied while the local
    // operator still exists.
    const List& result = (path.*iResult)();
    for (int i = 1; i <= result.Size(); ++i) oList.Append(result[i]);
    return QorNepDiag::Success;
  });
}

}  // namespace

QorNepDiag QorTavComputeSharpEdgesPathBetweenVertices(const QorNepMesh* iMesh, const QorNepVertex* iStart,
                                                      const QorNepVertex* iEnd, QorListPtrQorNepEdge& oEdges) {
  return ComputeSharpPath(iMesh, iStart, iEnd, oEdges, &QorTavEdgesPathOperator::GetEdgesPath);
}

QorNepDiag QorTavComputeSharpEdgesPathBetweenVertices(const QorNepMesh* iMesh, const QorNepVertex* iStart,
                                                      const QorNepVertex* iEnd, QorListPtrQorNepVertex& oVertices) {
  return ComputeSharpPath(iMesh, iStart, iEnd, oVertices, &QorTavEdgesPathOperator::GetVerticesPath);
}
