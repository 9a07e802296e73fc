// The faces at a vertex where two bevelled edges meet without continuing
// each other. After the split the vertex has two chains of new vertices, a
// short one between the two edges and a long one the other way round; the
// bands of the two edges end with their own paths across, each from the
// short chain to the long one. The region between the two paths and the two
// chains is filled sector by sector, one sector per step along the long
// chain: a triangle where only the long chain advances, a quadrangle where
// both do (with one row more per intermediate vertex).
#include "editing/bevel/QorTavBevelEdgesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutput.h"
#include "editing/bevel/QorTavBevelTrace.h"

#include <utility>

namespace {

const char kBuildIntermediateVertices[] = "QorTavBevelEdgesOperatorImpl::BuildIntermediateVertices";
const char kBuildIntermediateEdges[] = "QorTavBevelEdgesOperatorImpl::BuildIntermediateEdges";

// A path across the region: its edges and inner vertices, read from the
// end when reversed, and whether this sector made it (and frees it).
struct Path {
  QorNepEdge** _Edges = nullptr;
  QorNepVertex** _Inner = nullptr;
  bool _Reversed = false;
  bool _Owned = false;
  int _N = 0;

  QorNepEdge* Edge(int iK) const { return _Edges[_Reversed ? _N - iK : iK]; }
  QorNepVertex* Inner(int iK) const { return _Inner[_Reversed ? _N - 1 - iK : iK]; }
  void Free() {
    if (!_Owned) return;
    delete[] _Edges;
    delete[] _Inner;
    _Edges = nullptr;
    _Inner = nullptr;
    _Owned = false;
  }
};

// Reverses the list in place.
void Reverse(QorListPtrQorNepVertex& ioList) {
  for (int i = 1, j = ioList.Size(); i < j; ++i, --j) std::swap(ioList[i], ioList[j]);
}

}  // namespace

QorNepDiag QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderAdvancedVertices() {
  if (!_Mesh) return QorNepDiag::NoMesh;
  if (!_MeshTopoModif) return QorNepDiag::OperatorMissing;
  const int n = _NbIntermediateVertices;
  std::ostream& out = QorWekOutput::GetOut();
  for (int i = _BevelVertices.Size(); i >= 1; --i) {
    QorNepVertex* vertex = nullptr;
    QorTavBEOVertexAttribute* attribute = nullptr;
    const QorNepDiag found = BevelVertexAt(i, vertex, attribute);
    if (found != QorNepDiag::Success) return found;
    if (attribute->_Type != QorTavBEOVertexType::Advanced) continue;
    if (_TraceMode)
      out << "\tTraitement du vertex 'Advanced' #" << vertex->GetTag() << "\n"
          << "Taille de NewVerticesHT : " << attribute->GetNbNewVertices() << "\n";

    const QorListPtrQorNepEdge* edges = vertex->GetEdges();
    if (!edges || edges->Size() == 0) return QorNepDiag::NullEdge;
    QorNepEdge* edgeA = nullptr;
    QorNepEdge* edgeB = nullptr;
    for (int j = 1; j <= edges->Size(); ++j)
      if (IsEdgeToBevel((*edges)[j])) {
        if (!edgeA) edgeA = (*edges)[j];
        edgeB = (*edges)[j];
      }
    if (!edgeA || !edgeB) return QorNepDiag::NullEdge;

    QorListPtrQorNepVertex firstSide, secondSide;
    attribute->GetSideVertices(firstSide, secondSide);
    if (firstSide.Size() == 0 || secondSide.Size() == 0) return QorNepDiag::InvalidCount;
    if (_TraceMode)
      out << "NbSideVertices0 = " << firstSide.Size() << ", NbSideVertices1 = " << secondSide.Size() << "\n";
    // On a tie the second chain is the short one.
    const bool firstIsShort = firstSide.Size() < secondSide.Size();
    QorListPtrQorNepVertex shortSide = firstIsShort ? firstSide : secondSide;
    QorListPtrQorNepVertex longSide = firstIsShort ? secondSide : firstSide;

    QorNepVertex *pA1 = nullptr, *pA2 = nullptr, *pB1 = nullptr, *pB2 = nullptr;
    Path pathA, pathB;
    pathA._N = pathB._N = n;
    if (!attribute->GetTransversalPath(edgeA, pA1, pA2, pathA._Inner, pathA._Edges) ||
        !attribute->GetTransversalPath(edgeB, pB1, pB2, pathB._Inner, pathB._Edges))
      return QorNepDiag::Failed;

    // Both chains start at path A's end.
    auto orient = [&](QorListPtrQorNepVertex& ioChain) {
      const int at1 = ioChain.Locate(pA1), at2 = ioChain.Locate(pA2);
      if ((at1 && at1 != 1) || (at2 && at2 != 1)) Reverse(ioChain);
    };
    orient(shortSide);
    orient(longSide);
    if (!shortSide.Locate(pA1)) {
      std::swap(pA1, pA2);
      pathA._Reversed = true;
    }
    if (!shortSide.Locate(pB1)) {
      std::swap(pB1, pB2);
      pathB._Reversed = true;
    }
    const int ns = shortSide.Size();
    const int nl = longSide.Size();
    if (pA1 != shortSide[1] || pA2 != longSide[1] || pB1 != shortSide[ns] || pB2 != longSide[nl])
      return QorNepDiag::Failed;

    // The ns - 1 quadrangle sectors lie in the middle, with h triangle
    // sectors before them and d - h after.
    const int d = nl - ns;
    const int h = d % 2 == 0 ? d / 2 : (d + 1) / 2;
    Path left = pathA;
    int s = 1;
    QorNepDiag diag = QorNepDiag::Success;
    QorNepEdge* leftEdge = n == 0 ? pathA._Edges[0] : nullptr;
    for (int c = 0; c <= nl - 2 && diag == QorNepDiag::Success; ++c) {
      const bool triangle = c < h || c > h + ns - 2;
      const bool lastSector = c == nl - 2;
      const int sNext = triangle ? s : s + 1;
      QorNepVertex* sv = shortSide[s];
      QorNepVertex* sNextVertex = shortSide[sNext];
      QorNepVertex* l = longSide[c + 1];
      QorNepVertex* lNext = longSide[c + 2];
      QorNepEdge* longCorner = _Mesh->GetEdge(l, lNext);
      QorNepEdge* shortCorner = triangle ? nullptr : _Mesh->GetEdge(sv, sNextVertex);
      if (!longCorner || (!triangle && !shortCorner)) {
        diag = QorNepDiag::NullEdge;
        break;
      }
      if (n == 0) {
        QorNepEdge* rightEdge = nullptr;
        if (lastSector)
          rightEdge = _Mesh->GetEdge(sNextVertex, lNext);
        else
          CreateEdge(sNextVertex, lNext, rightEdge);
        if (!rightEdge) {
          diag = QorNepDiag::NullEdge;
          break;
        }
        diag = triangle ? CreateBevelFace(leftEdge, rightEdge, longCorner)
                        : CreateBevelFace(leftEdge, shortCorner, rightEdge, longCorner);
        leftEdge = rightEdge;
        s = sNext;
        continue;
      }

      Path right;
      right._N = n;
      if (lastSector) {
        right = pathB;
      } else {
        const int lines = ns == 1 ? 2527 : (triangle ? 2660 : 2760);
        diag = BuildIntermediateVertices(sNextVertex, lNext, n, right._Inner);
        if (diag != QorNepDiag::Success) {
          Fail(kBuildIntermediateVertices, diag, lines);
          break;
        }
        diag = BuildIntermediateEdges(sNextVertex, lNext, right._Inner, n, right._Edges);
        right._Owned = true;
        if (diag != QorNepDiag::Success) {
          Fail(kBuildIntermediateEdges, diag, lines + 3);
          right.Free();
          break;
        }
      }
      QorListPtrQorNepEdge rungs;
      for (int k = 0; k < n && diag == QorNepDiag::Success; ++k) {
        QorNepEdge* rung = nullptr;
        CreateEdge(left.Inner(k), right.Inner(k), rung);
        if (!rung) diag = QorNepDiag::NullEdge;
        rungs.Append(rung);
      }
      // rungs[k + 1] is rung k.
      if (triangle) {
        if (diag == QorNepDiag::Success) diag = CreateBevelFace(left.Edge(0), right.Edge(0), rungs[1]);
        for (int k = 1; k <= n && diag == QorNepDiag::Success; ++k)
          diag = CreateBevelFace(left.Edge(k), rungs[k], right.Edge(k), k == n ? longCorner : rungs[k + 1]);
      } else {
        for (int k = 0; k <= n && diag == QorNepDiag::Success; ++k)
          diag = CreateBevelFace(left.Edge(k), k == 0 ? shortCorner : rungs[k], right.Edge(k),
                                 k < n ? rungs[k + 1] : longCorner);
      }
      left.Free();
      left = right;
      s = sNext;
    }
    left.Free();
    if (diag != QorNepDiag::Success) return diag;

    if (n > 0) {
      diag = AddPathPattern(attribute, pA1, pA2, pathA._Inner, pathA._Reversed);
      if (diag == QorNepDiag::Success) diag = AddPathPattern(attribute, pB1, pB2, pathB._Inner, pathB._Reversed);
      if (diag != QorNepDiag::Success) return diag;
      attribute->RemoveAllTransversalPaths();
    }
  }
  return QorNepDiag::Success;
}
