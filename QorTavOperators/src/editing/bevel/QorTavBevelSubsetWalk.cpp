// The subsets of a bevel: the strip of faces along one side of a chain of
// bevelled edges, with the chain's vertices in walking order. Each side of
// each bevelled edge belongs to exactly one subset.
#include "editing/bevel/QorTavBevelEdgesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepVertex.h"
#include "editing/bevel/QorTavBevelTrace.h"

#include <cstdint>
#include <new>

namespace {

const char kGenerateSubset[] = "QorTavBevelEdgesOperatorImpl::GenerateSubset";

int AsInt(void* iValue) { return static_cast<int>(reinterpret_cast<std::intptr_t>(iValue)); }

// Side 0 of an edge is the side of its first face, side 1 that of its
// second face.
int SideOf(const QorNepEdge* iEdge, const QorNepFace* iFace) { return iEdge->GetFirstFace() == iFace ? 0 : 1; }

}  // namespace

QorNepDiag QorTavBevelEdgesOperatorImpl::RunBevelEdges() {
  const int nbEdges = _EdgesToBevelHT.GetNbElements();
  const int nbExtremities = _ExtremityVerticesHT.GetNbElements();
  QorNepBitSet extremitySides(2 * nbExtremities);
  QorNepBitSet edgeSides(2 * nbEdges);
  _ClosedSubsets.SetAllBits(0);
  int chainEdges = 0;

  // A new subset walked from the vertex along the edge on one side: two
  // lists appended at the same position, then the walk; its end comes out.
  auto walkSubset = [&](QorNepVertex* iStart, QorNepEdge* iEdge, int iSide, int iLine, QorNepVertex*& oEndVertex,
                        QorNepEdge*& oEndEdge, QorNepFace*& oEndFace) {
    QorListPtrQorNepFace* faces = new (std::nothrow) QorListPtrQorNepFace;
    QorListPtrQorNepVertex* vertices = new (std::nothrow) QorListPtrQorNepVertex;
    if (!faces || !vertices || !_SubsetFaces.Append(faces) || !_SubsetVertices.Append(vertices)) {
      if (_SubsetFaces.Size() > _SubsetVertices.Size()) _SubsetFaces.RemovePosition(_SubsetFaces.Size());
      delete faces;
      delete vertices;
      return QorNepDiag::NullObject;
    }
    QorNepFace* startFace = iSide == 0 ? iEdge->GetFirstFace() : iEdge->GetSecondFace();
    unsigned char closed = 0;
    const QorNepDiag diag =
        GenerateSubset(iStart, iEdge, startFace, *faces, *vertices, oEndVertex, oEndEdge, oEndFace, edgeSides, closed);
    if (diag != QorNepDiag::Success) return Fail(kGenerateSubset, diag, iLine);
    if (!oEndEdge) return QorNepDiag::NullEdge;
    if (closed) _ClosedSubsets.Set(_SubsetFaces.Size() - 1);
    chainEdges += vertices->Size() - 1;
    return QorNepDiag::Success;
  };

  // Chains with ends, walked from each end not yet reached from the other.
  for (int i = 1; i <= nbExtremities; ++i) {
    int number = 0;
    QorNepVertex* vertex = ExtremityAt(i, &number);
    if (!vertex) return QorNepDiag::NullVertex;
    QorNepEdge* edge = GetFirstEdgeToBevel(vertex);
    if (!edge) return QorNepDiag::NullEdge;
    for (int side = 0; side <= 1; ++side) {
      if (extremitySides.Test(2 * number + side)) continue;
      extremitySides.Set(2 * number + side);
      QorNepVertex* endVertex = nullptr;
      QorNepEdge* endEdge = nullptr;
      QorNepFace* endFace = nullptr;
      const QorNepDiag diag = walkSubset(vertex, edge, side, 419, endVertex, endEdge, endFace);
      if (diag != QorNepDiag::Success) return diag;
      void* endNumber = nullptr;
      if (!_ExtremityVerticesHT.GetAssoc(endVertex, endNumber)) return QorNepDiag::Failed;
      // The far end of the chain on this side is done.
      extremitySides.Set(2 * AsInt(endNumber) + (endEdge->GetFirstFace() == endFace ? 0 : 1));
    }
  }

  // Closed chains: no end, reached from any of their edges.
  if (chainEdges != 2 * nbEdges) {
    for (int k = 1; k <= nbEdges; ++k) {
      int position = 0;
      QorNepEdge* edge = EdgeToBevelAt(k, &position);
      if (!edge) return QorNepDiag::NullEdge;
      for (int side = 0; side <= 1; ++side) {
        if (edgeSides.Test(2 * position - 2 + side)) continue;
        QorNepVertex* endVertex = nullptr;
        QorNepEdge* endEdge = nullptr;
        QorNepFace* endFace = nullptr;
        const QorNepDiag diag = walkSubset(edge->GetStartVertex(), edge, side, 470, endVertex, endEdge, endFace);
        if (diag != QorNepDiag::Success) return diag;
      }
    }
  }

  DumpSubsets(_SubsetFaces, _SubsetVertices);
  return SplitSubsets();
}

QorNepDiag QorTavBevelEdgesOperatorImpl::GenerateSubset(QorNepVertex* iStartVertex, QorNepEdge* iStartEdge,
                                                        QorNepFace* iStartFace, QorListPtrQorNepFace& oFaces,
                                                        QorListPtrQorNepVertex& oVertices, QorNepVertex*& oEndVertex,
                                                        QorNepEdge*& oEndEdge, QorNepFace*& oEndFace,
                                                        QorNepBitSet& ioEdgeSides, unsigned char& oClosed) {
  oClosed = 0;
  oEndVertex = nullptr;
  oEndEdge = nullptr;
  oEndFace = nullptr;
  oFaces.RemoveAll();
  if (!iStartVertex || !iStartEdge || !iStartFace) return QorNepDiag::NullArgument;
  oFaces.Append(iStartFace);
  oVertices.Append(iStartVertex);
  ioEdgeSides.Set(2 * EdgePosition(iStartEdge) - 2 + SideOf(iStartEdge, iStartFace));
  // Each bevelled edge walked, with the face on the side walked.
  QorNepHashTableWithAssoc walked;
  if (walked.Insert(iStartEdge, iStartFace) < 0) return QorNepDiag::NullObject;

  QorNepEdge* edge = iStartEdge;
  QorNepVertex* vertex = iStartVertex;
  QorNepFace* face = iStartFace;
  // Each step crosses one side of one bevelled edge, and no side twice
  // before the walk is back at its start.
  for (int steps = 2 * _EdgesToBevelHT.GetNbElements() + 1; steps > 0; --steps) {
    vertex = edge->GetOtherVertex(vertex);
    if (!vertex) return QorNepDiag::NullVertex;
    oVertices.Append(vertex);
    if (IsExtremity(vertex)) {
      oEndVertex = vertex;
      oEndEdge = edge;
      oEndFace = face;
      return CheckWalkedSides(oFaces, walked);
    }
    // Forward when the vertex follows the edge going round the face: the
    // turn then goes on with the next edges.
    const int n = face->GetNbEdges();
    const int sideInFace = edge->GetIndexInFace(face);
    const int corner = face->GetVertexIndex(vertex);
    const bool forward = (sideInFace == n && corner == 1) || corner - sideInFace == 1;

    QorNepEdge* incoming = edge;
    QorNepFace* turning = face;
    bool reached = false;
    for (int turn = vertex->GetNbEdges(); turn > 0 && edge; --turn) {
      edge = forward ? turning->GetNextEdge(edge) : turning->GetPreviousEdge(edge);
      if (!edge) break;
      if (IsEdgeToBevel(edge)) {
        reached = true;
        break;
      }
      turning = turning->GetAdjacentFaceByEdge(edge);
      if (!turning) return QorNepDiag::Failed;
      if (turning != face) oFaces.Append(turning);
    }
    if (!edge) return QorNepDiag::NullEdge;
    if (!reached) return QorNepDiag::Failed;
    if (vertex == iStartVertex && edge == iStartEdge) {
      oClosed = 1;
      oEndVertex = vertex;
      oEndEdge = incoming;
      oEndFace = face;
      return CheckWalkedSides(oFaces, walked);
    }
    const int added = walked.Insert(edge, turning);
    if (added < 0) return QorNepDiag::NullObject;
    // Along the other side of an edge already walked (round a branch of the
    // chains that ends inside the region the walk bounds): the subset would
    // need two side edges of that edge.
    if (added == 0) return QorNepDiag::Failed;
    ioEdgeSides.Set(2 * EdgePosition(edge) - 2 + SideOf(edge, turning));
    face = turning;
  }
  return QorNepDiag::Failed;
}

QorNepDiag QorTavBevelEdgesOperatorImpl::CheckWalkedSides(const QorListPtrQorNepFace& iFaces,
                                                          const QorNepHashTableWithAssoc& iWalked) const {
  // A subset rebuilds its faces with each walked edge replaced by the new
  // side edge of the side walked. A face of the subset that lies on the
  // other side of a walked edge (the walk meets it again elsewhere) would
  // get that side edge too and no longer close: refused before any edit.
  for (int i = 1; i <= iFaces.Size(); ++i) {
    const QorNepFace* face = iFaces[i];
    if (!face) return QorNepDiag::NullFace;
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      void* side = nullptr;
      if (iWalked.GetAssoc(face->GetEdge(k), side) && side != face) return QorNepDiag::Failed;
    }
  }
  return QorNepDiag::Success;
}
