// The standard extrusion of one ordered chain: every chain vertex gets one
// new vertex offset across the border (in the surface's tangent direction,
// along a fixed direction, or steered by a mean plane), joined to it by a
// rail; consecutive new vertices are joined by top edges; each chain edge
// gets the quad (chain edge, rail, top edge, rail). On a grid base mesh the
// quads meeting at a valence-two corner are shortened to the chain edge's
// length and the corner gets a quad of its own.
//
// Every point is computed, and checked, before the first cell is made.
#include "QorTavXtrudeNEdgesOperatorRv5.h"

#include "QorTavEdgeChains.h"

#include "QorMathPlane.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepVertex.h"
#include "QorTavEdgeJournalItem.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekVersionLevels.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

using namespace QorTavInternal;

namespace {

// Rails take the crease of the mesh edges they continue, up to this
// sharpness; border edges (999) are not continued.
const short kLargestRailSharpness = 100;

QorMathVector Unit(QorMathVector iVector) {
  iVector.Normalize();
  return iVector;
}

int AsInt(void* iAssoc) { return static_cast<int>(reinterpret_cast<std::intptr_t>(iAssoc)); }

// The grid corners met by a chain, each a new vertex above a valence-two
// vertex with that vertex's position in the mesh's list. A grid has four;
// a chain meeting more (the mesh is no grid) leaves the table full, and the
// count test then makes no corner face.
class CornerTable {
public:
  void Enter(QorNepVertex* iNewVertex, int iPosition) {
    for (int i = 0; i < _Count; ++i)
      if (_Entries[i].first == iNewVertex) return;
    if (_Count < kSize) _Entries[_Count++] = std::make_pair(iNewVertex, iPosition);
  }
  int Count() const { return _Count; }
  // The new vertex entered for that position, or null.
  QorNepVertex* AtPosition(int iPosition) const {
    for (int i = 0; i < _Count; ++i)
      if (_Entries[i].second == iPosition) return _Entries[i].first;
    return nullptr;
  }

private:
  static const int kSize = 4;
  std::pair<QorNepVertex*, int> _Entries[kSize];
  int _Count = 0;
};

// The mean of the unit directions from the vertex along its inner edges,
// or, when it has none, the sum of those along its border edges: a vector
// pointing into the mesh. Zero for a vertex without edges.
QorMathVector IntoTheMesh(const QorNepVertex* iVertex) {
  QorMathVector inner, border;
  int nbInner = 0;
  const QorListPtrQorNepEdge* edges = iVertex ? iVertex->GetOrderedEdges() : nullptr;
  if (!edges) return QorMathVector();
  const QorMathPoint at(iVertex->GetCoordinates());
  for (int i = 1; i <= edges->Size(); ++i) {
    const QorNepEdge* edge = (*edges)[i];
    if (!edge || !edge->GetStartVertex() || !edge->GetEndVertex()) continue;
    const QorNepVertex* other = edge->GetStartVertex() == iVertex ? edge->GetEndVertex() : edge->GetStartVertex();
    const QorMathVector along = Unit(QorMathPoint(other->GetCoordinates()) - at);
    if (edge->GetSharpness() != 999) {
      inner += along;
      ++nbInner;
    } else {
      border += along;
    }
  }
  return nbInner > 0 ? inner * (1.0 / nbInner) : border;
}

bool IsBorder(const QorNepEdge* iEdge) { return iEdge->GetFirstFace() && !iEdge->GetSecondFace(); }

}  // namespace

QorNepDiag QorTavXtrudeNEdgesOperatorRv5::StandardXtrude(QorTavXtrudeNEdgesParameter* iParameter,
                                                         QorListPtrQorNepEdge& iChain) {
  QorTavXtrudeNEdgesParameter& parameter = *iParameter;
  const int n = iChain.Size();
  const int m = n + 1;
  QorListPtrQorNepVertex vertices;
  bool closed = false, facesAlong = false, hasFace = false;
  QorNepDiag diag = ReadChain(iChain, vertices, closed, facesAlong, hasFace);
  if (diag != QorNepDiag::Success) return diag;
  // The loops below run each chain edge along the chain.
  const bool reverseLoops = hasFace && facesAlong;

  std::vector<QorMathVector> D(static_cast<std::size_t>(n + 1));
  std::vector<QorMathPoint> P(static_cast<std::size_t>(m)), Q(static_cast<std::size_t>(m));
  const QorMathVector fixed(parameter._ExtrapoleFixedVector);
  double defaultLength = 0.0;
  ComputeChainOffsets(iChain, vertices, parameter._HasExtrapoleFixedVector, &fixed, D.data(), P.data(), Q.data(),
                      defaultLength);

  const QorMathPlane* plane = parameter._MeanPlane;
  std::vector<QorMathVector> W;
  if (plane) {
    W.resize(static_cast<std::size_t>(m));
    for (int k = 0; k < m; ++k) W[static_cast<std::size_t>(k)] = IntoTheMesh(vertices[k + 1]);
  }

  // "Is it in the chain?" is asked per recorded length and per edge around
  // every chain vertex.
  QorNepHashTable chainEdges(n);
  for (int k = 1; k <= n; ++k)
    if (chainEdges.Insert(iChain[k]) < 0) return QorNepDiag::NullObject;

  // The length: a length recorded for every chain wins; otherwise the last
  // one recorded for an edge of this chain; otherwise the extrapolation
  // length, or the chain's default one.
  double length = parameter._ExtrapoleLength != 0.0 ? std::fabs(parameter._ExtrapoleLength) : defaultLength;
  parameter._HasEdgeLengths = parameter._EdgeLengthPositions.Size() > 0 ? 1 : 0;
  for (int i = 1; i <= parameter._EdgeLengthPositions.Size(); ++i) {
    const int position = parameter._EdgeLengthPositions[i];
    if (position == 0) {
      length = parameter._EdgeLengths[i];
      break;
    }
    if (chainEdges.Contains(parameter._InputEdges[position])) length = parameter._EdgeLengths[i];
  }

  // Mitred offsets by that length: a point at distance `length` from the
  // lines of both neighbouring edges, across the border.
  for (int i = 0; i < n; ++i) D[static_cast<std::size_t>(i)].Normalize();
  auto offset = [&](int iK, int iBefore, int iAfter) {
    const QorMathVector pair[2] = {D[static_cast<std::size_t>(iBefore)], D[static_cast<std::size_t>(iAfter)]};
    return P[static_cast<std::size_t>(iK)] + MitreVector(2, pair) * length;
  };
  for (int k = 1; k <= m - 2; ++k) Q[static_cast<std::size_t>(k)] = offset(k, k - 1, k);
  if (closed) {
    D[static_cast<std::size_t>(n)] = D[0];
    Q[0] = offset(0, n - 1, 0);
    Q[static_cast<std::size_t>(m - 1)] = Q[0];
  } else {
    Q[0] = P[0] + D[0] * length;
    Q[static_cast<std::size_t>(m - 1)] = P[static_cast<std::size_t>(m - 1)] + D[static_cast<std::size_t>(n - 1)] * length;
  }

  // A top edge running against its chain edge folds the row over: its two
  // ends change places.
  for (int k = 1; k <= m - 1; ++k) {
    QorMathPoint& q = Q[static_cast<std::size_t>(k)];
    QorMathPoint& before = Q[static_cast<std::size_t>(k - 1)];
    if ((q - before).Dot(P[static_cast<std::size_t>(k)] - P[static_cast<std::size_t>(k - 1)]) >= 0.0) continue;
    std::swap(q, before);
    if (closed && k == 1) Q[static_cast<std::size_t>(m - 1)] = Q[0];
    if (closed && k == m - 1) Q[0] = Q[static_cast<std::size_t>(m - 1)];
  }

  if (plane) {
    const QorMathVector normal = plane->GetNormal();
    if (!parameter._KeepInMeanPlane) {
      // Along the plane's normal, away from the mesh at the first vertex and
      // on the same side all along the chain.
      for (int k = 0; k < m; ++k) {
        const QorMathPoint& p = P[static_cast<std::size_t>(k)];
        QorMathVector d = plane->Project(p) - p;
        if (d.SquareNorm() < 1e-9) d = normal;
        if (k > 0) {
          if ((Q[static_cast<std::size_t>(k - 1)] - P[static_cast<std::size_t>(k - 1)]).Dot(d) < 0.0) d = -d;
        } else if (d.Dot(W[0]) > 0.0) {
          d = -d;
        }
        Q[static_cast<std::size_t>(k)] = p + Unit(d) * length;
      }
    } else {
      for (int k = 0; k < m; ++k) {
        const QorMathPlane through(P[static_cast<std::size_t>(k)], normal);
        Q[static_cast<std::size_t>(k)] = through.Project(Q[static_cast<std::size_t>(k)]);
      }
    }
  }

  // No rail or top edge may come out shorter than the mesh check accepts,
  // nor any point be undefined.
  const double shortest = ShortestEdge() * ShortestEdge();
  for (int k = 0; k < m; ++k) {
    const QorMathPoint& q = Q[static_cast<std::size_t>(k)];
    if (!IsFinite3(q.GetCoord())) return QorNepDiag::DegenerateGeometry;
    if ((q - P[static_cast<std::size_t>(k)]).SquareNorm() < shortest) return QorNepDiag::DegenerateGeometry;
    if (k > 0 && (q - Q[static_cast<std::size_t>(k - 1)]).SquareNorm() < shortest)
      return QorNepDiag::DegenerateGeometry;
  }

  // New vertices, rails and top edges, in chain order.
  std::vector<QorNepVertex*> newVertices(static_cast<std::size_t>(m), nullptr);
  std::vector<QorNepEdge*> rails(static_cast<std::size_t>(m), nullptr);
  std::vector<QorNepEdge*> tops(static_cast<std::size_t>(n), nullptr);
  const bool journal = _VersionningLevel >= QorWekVersionLevel_SubdivExtrudeJournal_BoundaryEdges &&
                       _TopoModifOperator && _TopoModifOperator->MustFollowCells();
  for (int k = 1; k <= m; ++k) {
    const std::size_t at = static_cast<std::size_t>(k - 1);
    if (closed && k == m) {
      newVertices[at] = newVertices[0];
      rails[at] = rails[0];
    } else {
      QorNepVertex* source = vertices[k];
      QorNepVertex* created = nullptr;
      diag = CreatePoint(Q[at], created);
      if (diag != QorNepDiag::Success) return diag;
      newVertices[at] = created;
      if (parameter._FollowExtrudedVertices) {
        QorNepHashTableWithAssoc& followed = parameter._ExtrudedVertices;
        if (!followed.ModifyAssoc(source, created) && followed.Insert(source, created) < 0)
          return QorNepDiag::NullObject;
      }
      // The rail carries on the creases of the mesh edges around its source
      // vertex; the new vertex takes over the source's weight.
      short sharpness = 0;
      unsigned char smoothing = 1;
      if (source) {
        created->SetWeight(source->GetWeight());
        source->SetWeight(0.0);
        if (const QorListPtrQorNepEdge* around = source->GetEdges()) {
          for (int i = 1; i <= around->Size(); ++i) {
            QorNepEdge* edge = (*around)[i];
            if (!edge || chainEdges.Contains(edge)) continue;
            const short s = edge->GetSharpness();
            if (s <= kLargestRailSharpness && s > sharpness) sharpness = s;
            if (!edge->GetSmoothing()) smoothing = 0;
          }
        }
      }
      QorNepEdge* rail = nullptr;
      diag = FindOrCreateEdge(this, source, created, rail);
      if (diag != QorNepDiag::Success) return diag;
      rail->SetSharpness(sharpness);
      rail->SetSmoothing(smoothing);
      rails[at] = rail;
    }
    if (k < 2) continue;
    QorNepEdge* top = nullptr;
    diag = FindOrCreateEdge(this, newVertices[at - 1], newVertices[at], top);
    if (diag != QorNepDiag::Success) return diag;
    tops[at - 1] = top;
    if (!journal) continue;
    const QorNepEdge* below = iChain[k - 1];
    if (!below) return QorNepDiag::NullEdge;
    unsigned int tag1 = 0, tag2 = 0;
    below->GetVerticesTags(tag1, tag2);
    QorTavEdgeJournalItem* item = QorTavCreateEdgeJournalItem(nullptr);
    if (!item) return QorNepDiag::NullObject;
    diag = item->AddAncestorEdge(tag1, tag2) ? top->AddAttribute(item) : QorNepDiag::NullObject;
    if (diag != QorNepDiag::Success) {
      // Nobody holds the item yet: a reference taken and dropped destroys it.
      item->AddRef();
      item->Release();
      return diag;
    }
  }

  // One quad per chain edge. Ends A and B are read in chain order, with the
  // new vertices A' and B' above them.
  CornerTable corners;
  auto cornerPosition = [this](QorNepVertex* iVertex) {
    void* position = nullptr;
    return _ValenceTwoPositions.GetAssoc(iVertex, position) ? AsInt(position) : 0;
  };
  for (int k = 1; k <= n; ++k) {
    const std::size_t at = static_cast<std::size_t>(k - 1);
    QorNepEdge* edge = iChain[k];
    QorNepEdge* railA = rails[at];
    QorNepEdge* railB = rails[at + 1];
    QorNepEdge* top = tops[at];
    if (!edge || !railA || !railB || !top) return QorNepDiag::NullEdge;
    QorNepVertex* a = vertices[k];
    QorNepVertex* b = vertices[k + 1];
    const int aCorner = parameter._IsBaseMeshMxN ? cornerPosition(a) : 0;
    const int bCorner = parameter._IsBaseMeshMxN ? cornerPosition(b) : 0;

    QorListPtrQorNepEdge loop;
    loop.Append(edge);
    if (!aCorner && !bCorner) {
      loop.Append(railB);
      loop.Append(top);
      loop.Append(railA);
    } else {
      // At a corner the quad is cut to the chain edge's length along the
      // top edge, leaving a square for the corner quad: the cut point on the
      // top edge at distance r from the far end's new vertex, joined to that
      // new vertex and to the corner.
      QorNepVertex* aTop = newVertices[at];
      QorNepVertex* bTop = newVertices[at + 1];
      if (!a || !b || !aTop || !bTop) return QorNepDiag::NullVertex;
      const double r = QorMathPoint(b->GetCoordinates()).DistanceTo(QorMathPoint(a->GetCoordinates()));
      auto cut = [&](QorNepVertex* iFrom, QorNepVertex* iTowards, QorNepVertex* iCorner, QorNepEdge*& oAlongTop,
                     QorNepEdge*& oToCorner) {
        const QorMathPoint from(iFrom->GetCoordinates()), towards(iTowards->GetCoordinates());
        QorNepVertex* point = nullptr;
        QorNepDiag made = CreatePoint(from + Unit(towards - from) * r, point);
        if (made == QorNepDiag::Success) made = CreateNewEdge(iCorner, point, oToCorner);
        if (made == QorNepDiag::Success) made = CreateNewEdge(iFrom, point, oAlongTop);
        return made;
      };
      QorNepEdge* aTopToX = nullptr;
      QorNepEdge* bToX = nullptr;
      QorNepEdge* bTopToY = nullptr;
      QorNepEdge* aToY = nullptr;
      if (bCorner) {
        corners.Enter(bTop, bCorner);
        diag = cut(aTop, bTop, b, aTopToX, bToX);
        if (diag != QorNepDiag::Success) return diag;
      }
      if (aCorner) {
        corners.Enter(aTop, aCorner);
        diag = cut(bTop, aTop, a, bTopToY, aToY);
        if (diag != QorNepDiag::Success) return diag;
        loop.Append(railB);
        loop.Append(bTopToY);
        loop.Append(aToY);
      } else {
        loop.Append(bToX);
        loop.Append(aTopToX);
        loop.Append(railA);
      }
    }
    if (reverseLoops) ReverseLoop(loop);
    diag = CreateChainFace(loop);
    if (diag != QorNepDiag::Success) return diag;
  }

  // Only a chain set that met every corner of the grid closes them.
  if (_MeshValenceTwoVertices.Size() != corners.Count()) return QorNepDiag::Success;

  for (int i = 1; i <= _MeshValenceTwoVertices.Size(); ++i) {
    QorNepVertex* v = _MeshValenceTwoVertices[i];
    QorNepVertex* c = corners.AtPosition(i);
    if (!v || !c) continue;
    const QorListPtrQorNepEdge* around = v->GetOrderedEdges();
    if (!around) continue;
    // The two border edges at the corner that the shortened quads made.
    QorNepEdge* leaving = nullptr;
    QorNepEdge* arriving = nullptr;
    int nbBorder = 0;
    for (int j = 1; j <= around->Size(); ++j) {
      QorNepEdge* edge = (*around)[j];
      if (!edge) continue;
      if (!edge->GetStartVertex() || !edge->GetEndVertex()) return QorNepDiag::NullEdge;
      if (!IsBorder(edge) || edge->GetStartVertex() == c || edge->GetEndVertex() == c) continue;
      if (edge == leaving || edge == arriving) continue;
      ++nbBorder;
      if (edge->GetStartVertex() == v)
        leaving = edge;
      else if (edge->GetEndVertex() == v)
        arriving = edge;
    }
    if (nbBorder != 2) continue;
    if (!leaving || !arriving) return QorNepDiag::NullEdge;
    QorNepVertex* x = leaving->GetEndVertex();
    QorNepVertex* y = arriving->GetStartVertex();
    QorNepEdge* xToC = nullptr;
    QorNepEdge* cToY = nullptr;
    diag = CreateNewEdge(x, c, xToC);
    if (diag == QorNepDiag::Success) diag = CreateNewEdge(c, y, cToY);
    if (diag != QorNepDiag::Success) return diag;
    QorListPtrQorNepEdge loop;
    loop.Append(leaving);
    loop.Append(xToC);
    loop.Append(cToY);
    loop.Append(arriving);
    if (LoopRunsFirstEdgeLikeItsFace(loop)) ReverseLoop(loop);
    diag = CreateChainFace(loop);
    if (diag != QorNepDiag::Success) return diag;
  }

  return WeightChainEdges(iParameter, iChain);
}
