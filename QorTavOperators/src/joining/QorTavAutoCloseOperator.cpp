// The auto-close operator: the border loops of a mesh, each filled with a
// fan of strips.
#include "QorTavAutoCloseOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "editing/QorTavEditingSupport.h"
#include "framework/QorTavOperatorFactory.h"

#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace {

// The start edge of a long loop is the one whose neighbours' far ends come
// closest; distances start from this bound.
const double kFarDistance = 1e6;

double Distance(const double* iP, const double* iQ) {
  const double d[3] = {iQ[0] - iP[0], iQ[1] - iP[1], iQ[2] - iP[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

class QorTavAutoCloseOperatorImpl : public QorTavAutoCloseOperator {
public:
  QorTavAutoCloseOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavAutoCloseOperator(iMesh, iTopoModifOperator) {}

protected:
  QorNepDiag RunOperator() override;

private:
  // The border loops, one after the other in oLoops; loop k occupies
  // [oStarts[k], oStarts[k + 1]).
  QorNepDiag CollectLoops(std::vector<QorNepEdge*>& oLoops, std::vector<std::size_t>& oStarts) const;
  QorNepDiag FillLoop(QorNepEdge* const* iLoop, int iNbEdges);
  static int ChooseStartEdge(QorNepEdge* const* iLoop, int iNbEdges);
};

QorNepDiag QorTavAutoCloseOperatorImpl::RunOperator() {
  if (!_CurrentMesh) return QorNepDiag::NullInputMesh;
  // The faces must land in this mesh.
  QorNepDiag diag = QorTavInternal::CheckEditorMesh(_TopoModifOperator, _CurrentMesh);
  if (diag != QorNepDiag::Success) return diag;
  std::vector<QorNepEdge*> loops;
  std::vector<std::size_t> starts;
  diag = CollectLoops(loops, starts);
  if (diag != QorNepDiag::Success) return diag;
  for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
    const int nbEdges = static_cast<int>(starts[k + 1] - starts[k]);
    // A loop of one or two edges bounds no face worth making.
    if (nbEdges <= 2) continue;
    diag = FillLoop(&loops[starts[k]], nbEdges);
    if (diag != QorNepDiag::Success) {
      UpdateCurrentMesh();
      return diag;
    }
  }
  UpdateCurrentMesh();
  return QorNepDiag::Success;
}

// Each loop runs against the edges' own orientation: the next edge ends
// where the previous one starts. Walking the whole border before anything is
// made keeps a refused border from leaving half its holes filled.
QorNepDiag QorTavAutoCloseOperatorImpl::CollectLoops(std::vector<QorNepEdge*>& oLoops,
                                                     std::vector<std::size_t>& oStarts) const {
  const QorListPtrQorNepEdge* edges = _CurrentMesh->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  const QorListPtrQorNepEdge& edgeList = *edges;
  std::vector<QorNepEdge*> free;
  // The free edge ending at each vertex, as its position in free: a simple
  // border has one.
  std::unordered_map<const QorNepVertex*, std::size_t> endingAt;
  const int nbEdges = edgeList.Size();
  for (int i = 1; i <= nbEdges; ++i) {
    QorNepEdge* edge = edgeList[i];
    // A removed edge leaves a null entry until the mesh is updated.
    if (!edge) return QorNepDiag::NullEdgeInMesh;
    if (!edge->GetFirstFace() || edge->GetSecondFace()) continue;
    free.push_back(edge);
  }
  endingAt.reserve(free.size());
  for (std::size_t k = 0; k < free.size(); ++k) {
    // Two border edges ending at one vertex: the walk could go on along
    // either and would stitch two holes into one figure of eight.
    if (!endingAt.emplace(free[k]->GetEndVertex(), k).second) return QorNepDiag::Failed;
  }

  std::vector<char> taken(free.size(), 0);
  oLoops.clear();
  oLoops.reserve(free.size());
  oStarts.assign(1, 0);
  for (std::size_t first = 0; first < free.size(); ++first) {
    if (taken[first]) continue;
    taken[first] = 1;
    oLoops.push_back(free[first]);
    for (;;) {
      const auto found = endingAt.find(oLoops.back()->GetStartVertex());
      if (found == endingAt.end() || taken[found->second]) break;
      const std::size_t next = found->second;
      taken[next] = 1;
      oLoops.push_back(free[next]);
    }
    // The walk ends on the edge it began with: a chain that stops short is a
    // border that is not a loop.
    if (oLoops.back()->GetStartVertex() != free[first]->GetEndVertex()) return QorNepDiag::Failed;
    oStarts.push_back(oLoops.size());
  }
  return QorNepDiag::Success;
}

int QorTavAutoCloseOperatorImpl::ChooseStartEdge(QorNepEdge* const* iLoop, int iNbEdges) {
  if (iNbEdges <= 4) return 0;
  int best = 0;
  double bestDistance = kFarDistance;
  for (int i = 0; i < iNbEdges; ++i) {
    const QorNepEdge* previous = iLoop[(i + iNbEdges - 1) % iNbEdges];
    const QorNepEdge* next = iLoop[(i + 1) % iNbEdges];
    const QorNepVertex* a = previous->GetEndVertex();
    const QorNepVertex* b = next->GetStartVertex();
    if (!a || !b || !a->GetCoordinates() || !b->GetCoordinates()) continue;
    const double distance = Distance(a->GetCoordinates(), b->GetCoordinates());
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

// From the start edge S the fan takes the loop edges A before it and B after
// it: the face [A, S, B] closes with a new edge from B's start to A's end,
// which is the S of the next step, or with the loop's last edge when four
// edges remain, or as a triangle when three do. Each face runs its loop
// edges against their own orientation, the opposite of the faces beside the
// hole, and each new edge first one way and then, in the next face, the
// other.
QorNepDiag QorTavAutoCloseOperatorImpl::FillLoop(QorNepEdge* const* iLoop, int iNbEdges) {
  const int start = ChooseStartEdge(iLoop, iNbEdges);
  std::vector<QorNepFace*> made;
  std::vector<QorNepEdge*> filled;
  made.reserve(static_cast<std::size_t>(iNbEdges / 2));
  filled.reserve(static_cast<std::size_t>(iNbEdges));
  // Undoes this hole's faces: a hole is closed whole or not at all.
  const auto undo = [this, &made](QorNepDiag iDiag) {
    for (std::size_t f = made.size(); f-- > 0;) RemoveFace(made[f]);
    return iDiag;
  };

  QorNepEdge* s = iLoop[start];
  if (!s) return QorNepDiag::NullEdge;
  filled.push_back(s);
  int down = start;
  int up = start;
  QorListPtrQorNepEdge loop;
  for (int k = iNbEdges - 1; k >= 2; k -= 2) {
    down = (down + iNbEdges - 1) % iNbEdges;
    up = (up + 1) % iNbEdges;
    QorNepEdge* a = iLoop[down];
    QorNepEdge* b = iLoop[up];
    if (!a || !b) return undo(QorNepDiag::NullEdge);
    filled.push_back(a);
    filled.push_back(b);
    loop.RemoveAll();
    loop.Append(a);
    loop.Append(s);
    loop.Append(b);
    if (k == 3) {
      up = (up + 1) % iNbEdges;
      QorNepEdge* c = iLoop[up];
      if (!c) return undo(QorNepDiag::NullEdge);
      filled.push_back(c);
      loop.Append(c);
    } else if (k > 3) {
      QorNepVertex* x = b->GetStartVertex();
      QorNepVertex* y = a->GetEndVertex();
      if (x != y) {
        QorNepEdge* across = nullptr;
        const QorNepDiag diag = CreateEdge(x, y, across);
        if (diag != QorNepDiag::Success) return undo(diag);
        if (!across) return undo(QorNepDiag::NullEdge);
        loop.Append(across);
        s = across;
      }
    }
    QorNepFace* face = nullptr;
    const QorNepDiag diag = CreateFace(loop, face);
    if (diag != QorNepDiag::Success) return undo(diag);
    if (!face) return undo(QorNepDiag::NoFaceCreated);
    made.push_back(face);
  }
  // Only now that the hole is closed do its old border edges lose the
  // border's full sharpness.
  for (QorNepEdge* edge : filled) edge->SetSharpness(0);
  return QorNepDiag::Success;
}

}  // namespace

QorTavAutoCloseOperator* QorTavCreateAutoCloseOperator(QorNepMesh* iMesh,
                                                       QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavAutoCloseOperatorImpl>(iMesh, iTopoModifOperator);
}
