// The fill-basic operator's weights on a new face: a semi-sharp crease that
// ends at a corner of the face goes on along the face edge that best
// prolongs it.
#include "joining/fillbasic/QorTavFillBasicOperatorRv5.h"

#include "QorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorTolerance.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

const short kFullySharp = 999;

bool IsSemiSharp(short iSharpness) { return iSharpness >= 1 && iSharpness < kFullySharp; }

bool InLoop(const QorListPtrQorNepEdge& iLoop, const QorNepEdge* iEdge) {
  for (int k = 1; k <= iLoop.Size(); ++k)
    if (iLoop[k] == iEdge) return true;
  return false;
}

// The distinct end vertices of the loop's edges, in order of first
// appearance.
std::vector<QorNepVertex*> LoopVertices(const QorListPtrQorNepEdge& iLoop) {
  std::vector<QorNepVertex*> vertices;
  for (int k = 1; k <= iLoop.Size(); ++k) {
    const QorNepEdge* edge = iLoop[k];
    if (!edge) continue;
    for (QorNepVertex* v : {edge->GetStartVertex(), edge->GetEndVertex()}) {
      bool known = false;
      for (const QorNepVertex* w : vertices) known = known || w == v;
      if (!known) vertices.push_back(v);
    }
  }
  return vertices;
}

QorMathVector Unit(QorMathVector iVector) {
  iVector.Normalize();
  return iVector;
}

// The best-placed candidate: closest to the crease's line across the face
// (smallest |q . perp|), then furthest along it, then furthest to the side
// of the faces' normal, each compared with a tie margin.
struct Ranking {
  double _A = 100.0, _B = -100.0, _C = -100.0;
  bool Better(double iA, double iB, double iC, double iTie) const {
    if (iA < _A - iTie) return true;
    if (std::abs(iA - _A) > iTie) return false;
    if (iB > _B + iTie) return true;
    if (std::abs(iB - _B) > iTie) return false;
    return iC > _C;
  }
};

}  // namespace

QorNepDiag QorTavFillBasicOperatorRv5::SetSharpnessOnNewFaces(const QorListPtrQorNepEdge& iLoop) {
  const double tie = QorGetDefaultTolerance().GetRankingTie();
  std::vector<std::pair<QorNepEdge*, int>> weights;
  for (QorNepVertex* v : LoopVertices(iLoop)) {
    if (!v || !v->GetCoordinates()) return QorNepDiag::NullVertex;
    const QorListPtrQorNepEdge* vertexEdges = v->GetEdges();
    if (!vertexEdges) continue;
    int nbSemiSharp = 0, nbFullySharp = 0;
    short crease = 0;
    QorNepEdge* creaseEdge = nullptr;
    bool smoothV = true;
    for (int i = 1; i <= vertexEdges->Size(); ++i) {
      QorNepEdge* edge = (*vertexEdges)[i];
      if (!edge) continue;
      const short sharpness = edge->GetSharpness();
      if (IsSemiSharp(sharpness)) {
        ++nbSemiSharp;
        smoothV = smoothV && edge->GetSmoothing();
        if (sharpness > crease) {
          crease = sharpness;
          creaseEdge = edge;
        }
      } else if (sharpness == kFullySharp) {
        ++nbFullySharp;
      }
    }
    // Only a vertex where one semi-sharp crease ends, away from any border
    // or full crease.
    if (nbSemiSharp != 1 || nbFullySharp != 0) continue;

    const QorNepVertex* behind = creaseEdge->GetOtherVertex(v);
    if (!behind || !behind->GetCoordinates()) return QorNepDiag::NullVertex;
    const QorMathPoint at(v->GetCoordinates());
    const QorMathVector normal = Unit(NormalFace(creaseEdge->GetFirstFace()) + NormalFace(creaseEdge->GetSecondFace()));
    const QorMathVector dir = Unit(at - QorMathPoint(behind->GetCoordinates()));
    const QorMathVector perp = Unit(dir.Cross(normal));

    // The loop edges at v and their other ends.
    std::vector<std::pair<QorNepEdge*, QorNepVertex*>> around;
    for (int k = 1; k <= iLoop.Size(); ++k) {
      QorNepEdge* edge = iLoop[k];
      if (!edge || (edge->GetStartVertex() != v && edge->GetEndVertex() != v)) continue;
      QorNepVertex* w = edge->GetOtherVertex(v);
      bool known = false;
      for (const auto& entry : around) known = known || entry.second == w;
      if (!known) around.push_back({edge, w});
    }

    // First the far ends where another semi-sharp crease starts, then
    // those on a full crease or a border.
    for (int pass = 0; pass < 2; ++pass) {
      Ranking best;
      QorNepEdge* chosen = nullptr;
      int weight = 0;
      for (const auto& entry : around) {
        const QorNepVertex* w = entry.second;
        if (!w || !w->GetCoordinates()) return QorNepDiag::NullVertex;
        const QorListPtrQorNepEdge* farEdges = w->GetEdges();
        if (!farEdges) continue;
        short m = 0;
        bool smoothW = true, candidate = false;
        for (int i = 1; i <= farEdges->Size(); ++i) {
          const QorNepEdge* edge = (*farEdges)[i];
          if (!edge || InLoop(iLoop, edge)) continue;
          const short sharpness = edge->GetSharpness();
          if (pass == 0 && IsSemiSharp(sharpness)) {
            candidate = true;
            smoothW = smoothW && edge->GetSmoothing();
            if (sharpness > m) m = sharpness;
          } else if (pass == 1 && sharpness == kFullySharp) {
            candidate = true;
            break;
          }
        }
        if (!candidate) continue;
        const QorMathVector q = Unit(QorMathPoint(w->GetCoordinates()) - at);
        const double a = std::abs(q.Dot(perp)), b = q.Dot(dir), c = q.Dot(normal);
        if (!best.Better(a, b, c, tie)) continue;
        best._A = a;
        best._B = b;
        best._C = c;
        chosen = entry.first;
        if (pass == 0) {
          const int larger = crease > m ? crease : m;
          weight = smoothV && smoothW ? larger : -larger;
        } else {
          weight = smoothV ? crease : -crease;
        }
      }
      if (chosen) {
        weights.push_back({chosen, weight});
        break;
      }
      if (pass == 1) return SetDiag(ApplyEdgeWeights(iLoop));
    }
  }

  QorNepDiag result = QorNepDiag::Success;
  for (const auto& entry : weights) result = SetDiag(SetEdgeWeight(entry.first, entry.second, 1));
  return result;
}

// Without a crease to continue, the face's edges take the largest semi-sharp
// sharpness found around its corners.
QorNepDiag QorTavFillBasicOperatorRv5::ApplyEdgeWeights(const QorListPtrQorNepEdge& iLoop) {
  short largest = 0;
  bool smooth = true;
  for (const QorNepVertex* v : LoopVertices(iLoop)) {
    const QorListPtrQorNepEdge* edges = v ? v->GetEdges() : nullptr;
    if (!edges) continue;
    for (int i = 1; i <= edges->Size(); ++i) {
      const QorNepEdge* edge = (*edges)[i];
      if (!edge) continue;
      const short sharpness = edge->GetSharpness();
      if (!IsSemiSharp(sharpness)) continue;
      smooth = smooth && edge->GetSmoothing();
      if (sharpness > largest) largest = sharpness;
    }
  }
  for (int k = 1; k <= iLoop.Size(); ++k) {
    const QorNepDiag diag = SetEdgeWeight(iLoop[k], smooth ? largest : -largest, 1);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}
