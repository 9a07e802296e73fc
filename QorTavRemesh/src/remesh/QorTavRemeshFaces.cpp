#include "remesh/QorTavRemeshFaces.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMeshUtilities.h"
#include "QorTavMeshTopoModifOperator.h"

QorNepDiag QorTavCreateFaceAlongNeighbours(QorTavMeshTopoModifOperator* iMeshModifier, QorListPtrQorNepEdge& ioLoop,
                                           QorNepFace*& oFace, bool iReverseWhenFree) {
  oFace = nullptr;
  if (!iMeshModifier) return QorNepDiag::NullObject;
  const int n = ioLoop.Size();
  // The corners as the loop is written: corner 1 is the vertex that the
  // first and the last edge share, corner k + 1 the far end of edge k.
  QorNepVertex* corner = n >= 2 ? QorNepMeshUtilities::GetCommonVertexOfTwoEdges(ioLoop[n], ioLoop[1]) : nullptr;
  int sameWay = 0;
  int otherWay = 0;
  for (int k = 1; corner && k <= n; ++k) {
    const QorNepEdge* edge = ioLoop[k];
    // A null entry is left for the mesh to refuse.
    if (!edge) break;
    const QorNepFace* face = edge->GetFirstFace();
    if (face && !edge->GetSecondFace()) {
      if (edge->GetStartVertex(face) == corner)
        ++sameWay;
      else
        ++otherWay;
    }
    corner = edge->GetOtherVertex(corner);
  }
  if (sameWay > 0 && otherWay > 0) return QorNepDiag::IncompatibleTopology;
  if (sameWay > 0 || (iReverseWhenFree && otherWay == 0)) {
    QorListPtrQorNepEdge reversed;
    reversed.Reserve(n);
    for (int k = n; k >= 1; --k) reversed.Append(ioLoop[k]);
    ioLoop = reversed;
  }
  return iMeshModifier->CreateFace(ioLoop, oFace);
}
