#include "QorTavProfileSweepCommon.h"

#include "QorNepEdge.h"
#include "QorNepHashTable.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"

#include <cmath>

namespace QorTavInternal {

int SignedSharpnessAt(const QorRawCollint& iList, int iPosition) {
  if (iPosition < 1 || iPosition > iList.Size()) return 0;
  return iList[iPosition];
}

void ApplySignedSharpness(QorNepEdge* iEdge, int iValue) {
  if (!iEdge) return;
  // |iValue| in unsigned arithmetic, defined for INT_MIN too.
  const unsigned int magnitude =
      iValue < 0 ? 0u - static_cast<unsigned int>(iValue) : static_cast<unsigned int>(iValue);
  iEdge->SetSharpness(static_cast<short>(static_cast<unsigned short>(magnitude & 0xFFFFu)));
  iEdge->SetSmoothing(iValue >= 0 ? 1 : 0);
}

QorMathVector UnitOrFirstAxis(const QorMathVector& iVector) {
  const double squareNorm = iVector.SquareNorm();
  if (squareNorm == 1.0) return iVector;
  const double norm = std::sqrt(squareNorm);
  if (norm == 0.0) return QorMathVector(1.0, 0.0, 0.0);
  return iVector * (1.0 / norm);
}

bool IsFinite(const QorMathVector& iVector) {
  return std::isfinite(iVector.X()) && std::isfinite(iVector.Y()) && std::isfinite(iVector.Z());
}

bool TooShortForTheCheck(const QorMathPoint& iA, const QorMathPoint& iB) {
  // The check's own test: squared length below 1e-6.
  const double* a = iA.GetCoord();
  const double* b = iB.GetCoord();
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz < 1e-6;
}

namespace {

bool IsSemiSharp(unsigned short iSharpness) { return iSharpness >= 1 && iSharpness <= 998; }

// SetEdgeWeight's vertex rule at one vertex, for a pass that hands every
// semi-sharp edge its own weight back (see RunWeightPass).
void UpdateVertexWeight(QorNepVertex* iVertex) {
  // The turning-order list holds no edge the vertex's own list does not:
  // fewer than three semi-sharp edges there settle it without building it.
  const QorListPtrQorNepEdge* own = iVertex->GetEdges();
  int count = 0;
  for (int i = 1; own && i <= own->Size() && count < 3; ++i)
    if (const QorNepEdge* edge = (*own)[i]) count += IsSemiSharp(static_cast<unsigned short>(edge->GetSharpness()));
  if (count < 3) return;

  count = 0;
  short largest = 0;
  if (const QorListPtrQorNepEdge* edges = iVertex->GetOrderedEdges()) {
    for (int i = 1; i <= edges->Size(); ++i) {
      const QorNepEdge* edge = (*edges)[i];
      if (!edge) continue;
      const short sharpness = edge->GetSharpness();
      if (!IsSemiSharp(static_cast<unsigned short>(sharpness))) continue;
      ++count;
      if (sharpness > largest) largest = sharpness;
    }
  }
  if (count >= 3) iVertex->SetWeight(largest * 0.01);
}

// The end vertices of the semi-sharp edges among the first iNbEdges of the
// list, each once.
QorNepDiag UpdateEndsOfSemiSharpEdges(const QorListPtrQorNepEdge& iEdges, int iNbEdges) {
  QorNepHashTable updated(iNbEdges / 2 + 1);
  for (int i = 1; i <= iNbEdges; ++i) {
    QorNepEdge* edge = iEdges[i];
    if (!IsSemiSharp(static_cast<unsigned short>(edge->GetSharpness()))) continue;
    QorNepVertex* const ends[2] = {edge->GetStartVertex(), edge->GetEndVertex()};
    for (QorNepVertex* vertex : ends) {
      if (!vertex) continue;
      const int inserted = updated.Insert(vertex);
      if (inserted < 0) return QorNepDiag::NullObject;
      if (inserted == 1) UpdateVertexWeight(vertex);
    }
  }
  return QorNepDiag::Success;
}

}  // namespace

// The pass is SetEdgeWeight(edge, +-sharpness, 1) on every semi-sharp edge,
// in list order. Each such call writes back the sharpness and smoothing the
// edge already has, so the semi-sharp edges around every vertex, which the
// vertex rule reads, are the same at every call of the pass. Of the rule's
// three cases only the first can then fire (the edge's former sharpness is
// its semi-sharp value, never 0 or 999, and the weight is never 0), and it
// fires at a vertex with three or more semi-sharp edges, through the one of
// largest sharpness, setting the same weight whatever the order. So the rule
// is applied once per vertex here: applied once per edge it would list the
// edges of a vertex once for each of its semi-sharp edges, which is
// quadratic around a cap centre. A vertex with three semi-sharp edges is an
// end of one of them, so when the whole edge list is passed, the mesh's
// vertices are simply taken in turn.
QorNepDiag RunWeightPass(QorNepMesh* iMesh) {
  QorListPtrQorNepEdge* edges = iMesh ? iMesh->GetEdges() : nullptr;
  if (!edges) return QorNepDiag::NullList;
  QorNepDiag result = QorNepDiag::Success;
  for (int i = 1; i <= edges->Size(); ++i) {
    QorNepEdge* edge = (*edges)[i];
    if (!edge) {
      // The pass stops here, having weighed the ends of the edges before.
      const QorNepDiag diag = UpdateEndsOfSemiSharpEdges(*edges, i - 1);
      return diag != QorNepDiag::Success ? diag : QorNepDiag::NullEdge;
    }
    const unsigned short sharpness = static_cast<unsigned short>(edge->GetSharpness());
    if (!IsSemiSharp(sharpness)) continue;
    const int weight = edge->GetSmoothing() ? static_cast<int>(sharpness) : -static_cast<int>(sharpness);
    const QorNepDiag diag = SetEdgeWeight(edge, weight, 0);
    if (diag != QorNepDiag::Success) result = diag;
  }
  QorListPtrQorNepVertex* vertices = iMesh->GetVertices();
  if (!vertices) return QorNepDiag::NullList;
  for (int i = 1; i <= vertices->Size(); ++i)
    if (QorNepVertex* vertex = (*vertices)[i]) UpdateVertexWeight(vertex);
  return result;
}

}  // namespace QorTavInternal
