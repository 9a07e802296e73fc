// The fill-basic operator: the parameters, the run of one gap and the
// faces of two, three and four edges.
#include "joining/fillbasic/QorTavFillBasicOperatorRv5.h"

#include "QorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMergeEdgesOperator.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"
#include "editing/QorTavEditingSupport.h"
#include "framework/QorTavOperatorFactory.h"
#include "joining/basicjoin/BasicJoinInternal.h"

#include <cmath>
#include <memory>
#include <new>
#include <unordered_map>

namespace {

const char kStepName[] = "QorTavFillBasicOperatorRv5::RunSingleParameter";
const int kStepLine = 166;

// The ratio of a merge of two edges lying on top of each other: both move
// to their middle.
const double kMergeRatio = 0.5;
// The path tolerance of the general case, and the smallest gap between the
// two free ends of three edges.
const double kPathTolerance = 0.001;
const double kSmallestGap = 0.001;
// Edges shorter than this have no direction to classify.
const double kShortestEdge = 1e-12;

// The start of iA is tried before its end. Two missing starts would compare equal and give null,
// as if nothing were shared, so FillTwoEdges makes sure of all four ends before it asks.
QorNepVertex* SharedVertex(const QorNepEdge* iA, const QorNepEdge* iB) {
  QorNepVertex* s = iA->GetStartVertex();
  QorNepVertex* e = iA->GetEndVertex();
  if (s == iB->GetStartVertex() || s == iB->GetEndVertex()) return s;
  if (e == iB->GetStartVertex() || e == iB->GetEndVertex()) return e;
  return nullptr;
}

bool HasBothEnds(const QorNepEdge* iEdge) { return iEdge->GetStartVertex() && iEdge->GetEndVertex(); }

}  // namespace

QorTavFillBasicOperatorRv5::QorTavFillBasicOperatorRv5(QorNepMesh* iMesh,
                                                       QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavFillBasicOperator(iMesh, iTopoModifOperator) {}

QorTavFillBasicOperatorRv5::~QorTavFillBasicOperatorRv5() = default;

void QorTavFillBasicOperatorRv5::AddEdgesToFill(const QorListPtrQorNepEdge* iEdges) {
  if (!iEdges) return;
  const QorNepDiag diag = AddCreatedParameter(new (std::nothrow) QorTavFillEdgesParameter(*iEdges));
  if (diag != QorNepDiag::Success) SetDiag(diag);
}

void QorTavFillBasicOperatorRv5::TakeParameters(std::vector<QorTavFillEdgesParameter*>& ioParameters) {
  if (Parameters::TakeParameters(ioParameters) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

void QorTavFillBasicOperatorRv5::AddParameters(const std::vector<QorTavFillEdgesParameter*>& iParameters) {
  if (Parameters::AddParameters(iParameters) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

void QorTavFillBasicOperatorRv5::AddParameter(QorTavFillEdgesParameter* iParameter) {
  if (Parameters::AddParameter(iParameter) != QorNepDiag::Success) SetDiag(QorNepDiag::NullObject);
}

QorNepDiag QorTavFillBasicOperatorRv5::RunOperator() {
  return RunEachParameter([this](QorTavFillEdgesParameter* iParameter) { return RunSingleParameter(iParameter); },
                          kStepName, kStepLine);
}

// Two edges are classified as given; when their pair is not filled directly
// the edges are taken again, as connected paths, so that two disjoint edges
// refused as a pair fail one by one (18) and a failed two-edge fill is tried
// once more.
QorNepDiag QorTavFillBasicOperatorRv5::RunSingleParameter(QorTavFillEdgesParameter* iParameter) {
  SetDiag(QorNepDiag::Success);
  _CreatedEdges.RemoveAll();
  if (!iParameter->IsComplete()) return SetDiag(QorNepDiag::NullObject);
  const QorListPtrQorNepEdge& edges = iParameter->GetEdges();
  // This has to come before the counts are read: it turns a null _CurrentMesh into NoMesh, while
  // the counts dereference the pointer. It also limits the list to two, three or four non-null
  // edges, which the indexing below relies on.
  QorNepDiag diag = SetDiag(CheckFillEdges(edges));
  if (diag != QorNepDiag::Success) return diag;

  // Whatever a failed attempt made (an edge, a corner vertex) and no face
  // uses is pruned before the failure is returned; a mesh the gap did not
  // touch is left exactly as it was.
  const int nbVertices = _CurrentMesh->GetNbVertices();
  const int nbEdges = _CurrentMesh->GetNbEdges();
  const auto fail = [this, nbVertices, nbEdges](QorNepDiag iDiag) {
    if (_CurrentMesh->GetNbVertices() != nbVertices || _CurrentMesh->GetNbEdges() != nbEdges) UpdateCurrentMesh();
    return SetDiag(iDiag);
  };

  if (edges.Size() == 2) {
    diag = SetDiag(CheckFillConfiguration(edges));
    if (diag == QorNepDiag::CellsToMerge) {
      diag = MergeTwoEdges(edges[1], edges[2]);
      if (diag != QorNepDiag::Success) return fail(diag);
      UpdateCurrentMesh();
      return SetDiag(QorNepDiag::Success);
    }
    if (diag == QorNepDiag::Success) {
      diag = SetDiag(FillTwoEdges(edges[1], edges[2]));
      if (diag == QorNepDiag::Success) {
        UpdateCurrentMesh();
        return diag;
      }
    }
  }

  // A working copy, because the loop stops only when ConnectEdges has taken the last edge out of
  // it; the parameter's own list stays whole. Four edges forming two separate pairs take two
  // turns, one face for each pair.
  QorListPtrQorNepEdge remaining(edges);
  QorListPtrQorNepEdge group, path;
  while (remaining.Size() > 0) {
    diag = SetDiag(ConnectEdges(remaining, group));
    if (diag != QorNepDiag::Success) return fail(diag);
    int closed = 0;
    diag = SetDiag(OrdonneEdges(group, path, closed, kPathTolerance));
    if (diag != QorNepDiag::Success) return fail(diag);
    // A group of one edge bounds nothing that could be filled. Two disjoint edges come here as two
    // groups of one, and the first of them already ends the run.
    if (path.Size() < 2 || path.Size() > 4) return fail(QorNepDiag::IncompatibleTopology);
    diag = SetDiag(CheckFillConfiguration(path));
    // Only Success leads to a fill. CellsToMerge, which is acted on above for a pair as given,
    // counts as a failure for a path.
    if (diag == QorNepDiag::Success) {
      switch (path.Size()) {
        case 2:
          diag = SetDiag(FillTwoEdges(path[1], path[2]));
          break;
        case 3:
          diag = SetDiag(FillThreeEdges(path[1], path[2], path[3]));
          break;
        default:
          diag = SetDiag(FillFourEdges(path[1], path[2], path[3], path[4]));
          break;
      }
    }
    if (diag != QorNepDiag::Success) return fail(diag);
  }
  UpdateCurrentMesh();
  return SetDiag(QorNepDiag::Success);
}

// Everything a gap may be refused for before it changes the mesh.
QorNepDiag QorTavFillBasicOperatorRv5::CheckFillEdges(const QorListPtrQorNepEdge& iEdges) const {
  if (!_CurrentMesh) return QorNepDiag::NoMesh;
  const QorNepDiag editor = QorTavInternal::CheckEditorMesh(_TopoModifOperator, _CurrentMesh);
  if (editor != QorNepDiag::Success) return editor;
  if (iEdges.Size() < 2 || iEdges.Size() > 4) return QorNepDiag::InvalidListSize;
  for (int i = 1; i <= iEdges.Size(); ++i) {
    const QorNepEdge* edge = iEdges[i];
    if (!edge) return QorNepDiag::NullCellInList;
    // The edge must both name this mesh as its own and be found in it; positions start at 1, and 0
    // means that it is not there.
    if (edge->GetMesh() != _CurrentMesh || _CurrentMesh->GetPosition(edge) == 0) return QorNepDiag::CellOfOtherMesh;
    if (edge->GetSecondFace()) return QorNepDiag::EdgeNotFree;
  }
  // The geometry the classification and the new corner are computed from.
  for (int i = 1; i <= iEdges.Size(); ++i) {
    const QorNepEdge* edge = iEdges[i];
    const QorNepVertex* start = edge->GetStartVertex();
    const QorNepVertex* end = edge->GetEndVertex();
    if (!start || !end) continue;
    // Has to precede the length test: with a NaN coordinate the length is NaN, the comparison with
    // kShortestEdge is false, and the edge would pass.
    if (!QorTavInternal::HasFiniteCoordinates(start) || !QorTavInternal::HasFiniteCoordinates(end))
      return QorNepDiag::DegenerateGeometry;
    if ((QorMathPoint(end->GetCoordinates()) - QorMathPoint(start->GetCoordinates())).Norm() <= kShortestEdge)
      return QorNepDiag::DegenerateGeometry;
  }
  return QorNepDiag::Success;
}

// Whatever goes wrong in the merge comes back as CellsToMerge, the diagnostic that asked for it,
// so the caller learns that the pair still waits to be merged.
QorNepDiag QorTavFillBasicOperatorRv5::MergeTwoEdges(QorNepEdge* iFirst, QorNepEdge* iSecond) {
  std::unique_ptr<QorTavMergeEdgesOperator> merge(QorTavCreateMergeEdgesOperator(_CurrentMesh, _TopoModifOperator));
  if (!merge) return QorNepDiag::CellsToMerge;
  merge->SetEdges(iFirst, iSecond, kMergeRatio);
  return merge->Run() == QorNepDiag::Success ? QorNepDiag::Success : QorNepDiag::CellsToMerge;
}

// The loop is turned before the face is made on it, since its order gives the face its sense.
// Creases come last, when the face exists, and their diagnostic is the result, so Success covers
// both the face and its creases.
QorNepDiag QorTavFillBasicOperatorRv5::MakeFace(QorListPtrQorNepEdge& ioLoop) {
  QorTavBasicJoin::OrientLoopLikeNeighbours(ioLoop);
  QorNepFace* face = nullptr;
  if (CreateFace(ioLoop, face) != QorNepDiag::Success || !face) return QorNepDiag::NoFaceCreated;
  return SetSharpnessOnNewFaces(ioLoop);
}

// Disjoint edges become opposite sides of a quadrangle; edges with one common vertex become two
// sides of a parallelogram whose fourth corner is made here. Nothing is undone on a failure: a
// corner or side already made is left for RunSingleParameter to prune.
QorNepDiag QorTavFillBasicOperatorRv5::FillTwoEdges(QorNepEdge* iE1, QorNepEdge* iE2) {
  if (!iE1 || !iE2) return QorNepDiag::NullEdge;
  if (!HasBothEnds(iE1) || !HasBothEnds(iE2)) return QorNepDiag::NullVertex;
  QorNepVertex* a1 = iE1->GetStartVertex();
  QorNepVertex* b1 = iE1->GetEndVertex();
  QorNepVertex* a2 = iE2->GetStartVertex();
  QorNepVertex* b2 = iE2->GetEndVertex();
  const bool startShared = a1 == a2 || a1 == b2;
  const bool endShared = b1 == a2 || b1 == b2;
  // Two edges between the same two vertices enclose no area, and there is no single common vertex
  // to build a parallelogram on.
  if (startShared && endShared) return QorNepDiag::Failed;

  // The two new sides of the face, each found or made and recorded.
  QorNepVertex* ends[4] = {nullptr, nullptr, nullptr, nullptr};
  QorListPtrQorNepEdge loop;
  // With e1 from (0,0) to (1,0) and e2 from (1,1) to (0,1), the new sides are (0,0)-(0,1) and
  // (1,0)-(1,1), a plain square. Were e2 to run the other way the sides would cross; the
  // classification refuses such pairs as case 3.
  if (!startShared && !endShared) {
    // Facing edges of opposite directions: A1 faces B2 and B1 faces A2.
    ends[0] = a1;
    ends[1] = b2;
    ends[2] = b1;
    ends[3] = a2;
    loop.Append(iE1);
  } else {
    // The parallelogram on the two edges: its fourth corner is P + (Q - S).
    QorNepVertex* s = SharedVertex(iE1, iE2);
    QorNepVertex* p = iE1->GetOtherVertex(s);
    QorNepVertex* q = iE2->GetOtherVertex(s);
    const double* ps = s->GetCoordinates();
    const double* pp = p->GetCoordinates();
    const double* pq = q->GetCoordinates();
    // With S (1,1,0), P (3,1,0) and Q (1,2,0) the corner is (3+1-1, 1+2-1, 0) = (3,2,0), so VP is
    // as long as SQ and VQ as long as SP.
    const double corner[3] = {pp[0] + pq[0] - ps[0], pp[1] + pq[1] - ps[1], pp[2] + pq[2] - ps[2]};
    QorNepVertex* v = nullptr;
    const QorNepDiag diag = CreateVertex(corner, v);
    if (diag != QorNepDiag::Success) return diag;
    if (!v) return QorNepDiag::NullVertex;
    ends[0] = v;
    ends[1] = p;
    ends[2] = v;
    ends[3] = q;
    // e2 goes first so that the ring reads Q, S, P, V and back to Q.
    loop.Append(iE2);
    loop.Append(iE1);
  }
  QorNepEdge* sides[2] = {nullptr, nullptr};
  for (int k = 0; k < 2; ++k) {
    const QorNepDiag diag = FindOrCreateEdge(this, ends[2 * k], ends[2 * k + 1], sides[k]);
    if (diag != QorNepDiag::Success) return diag;
    _CreatedEdges.Append(sides[k]);
  }
  // [e1, (A1, B2), e2, (B1, A2)] or [e2, e1, (V, P), (V, Q)].
  if (!startShared && !endShared) {
    loop.Append(sides[0]);
    loop.Append(iE2);
    loop.Append(sides[1]);
  } else {
    loop.Append(sides[0]);
    loop.Append(sides[1]);
  }
  return MakeFace(loop);
}

// Counts how many edge ends meet at each vertex to tell a closed triangle from an open chain. A
// triangle uses three vertices twice and needs no new edge; a chain leaves two vertices used once,
// and a fourth edge between them makes a quadrangle.
QorNepDiag QorTavFillBasicOperatorRv5::FillThreeEdges(QorNepEdge* iE1, QorNepEdge* iE2, QorNepEdge* iE3) {
  QorNepEdge* const edges[3] = {iE1, iE2, iE3};
  for (const QorNepEdge* edge : edges)
    if (!edge) return QorNepDiag::NullEdge;
  for (const QorNepEdge* edge : edges)
    if (!HasBothEnds(edge)) return QorNepDiag::NullVertex;
  std::unordered_map<const QorNepVertex*, int> uses;
  for (const QorNepEdge* edge : edges) {
    if (++uses[edge->GetStartVertex()] > 2) return QorNepDiag::Failed;
    if (++uses[edge->GetEndVertex()] > 2) return QorNepDiag::Failed;
  }
  // The free ends, in the order e1 start, e1 end, e2 start, ..., with the
  // edge each lies on.
  QorNepVertex* freeEnds[2] = {nullptr, nullptr};
  int onEdge[2] = {-1, -1};
  int nbFree = 0;
  for (int k = 0; k < 3; ++k)
    for (QorNepVertex* v : {edges[k]->GetStartVertex(), edges[k]->GetEndVertex()}) {
      if (uses[v] != 1) continue;
      // A third free end means the edges are not one chain, such as two joined edges and a stray
      // one, which leave four.
      if (nbFree == 2) return QorNepDiag::Failed;
      freeEnds[nbFree] = v;
      onEdge[nbFree++] = k;
    }
  QorListPtrQorNepEdge loop;
  if (nbFree == 0) {
    loop.Append(iE3);
    loop.Append(iE2);
    loop.Append(iE1);
  } else {
    // Both free ends lie on one edge when it stands alone beside two edges that share both their
    // ends: two free ends, yet no chain.
    if (nbFree != 2 || onEdge[0] == onEdge[1]) return QorNepDiag::Failed;
    // The indices 0, 1 and 2 add up to 3, so the middle edge of the chain is what remains: free
    // ends on edges 0 and 2 give 3 - 0 - 2 = 1.
    const int third = 3 - onEdge[0] - onEdge[1];
    const QorMathPoint x1(freeEnds[0]->GetCoordinates());
    const QorMathPoint x2(freeEnds[1]->GetCoordinates());
    if ((x2 - x1).Norm() < kSmallestGap) return QorNepDiag::DegenerateGeometry;
    // From the second free end back along the chain to the first; the closing edge then returns to
    // the second, so neighbours in the loop share a vertex.
    loop.Append(edges[onEdge[1]]);
    loop.Append(edges[third]);
    loop.Append(edges[onEdge[0]]);
    QorNepEdge* closing = nullptr;
    const QorNepDiag diag = FindOrCreateEdge(this, freeEnds[0], freeEnds[1], closing);
    if (diag != QorNepDiag::Success) return diag;
    _CreatedEdges.Append(closing);
    loop.Append(closing);
  }
  return MakeFace(loop);
}

// Makes no vertex or edge: the four edges must already form a ring, and the work is to put them in
// ring order around iE1, whatever order they came in.
QorNepDiag QorTavFillBasicOperatorRv5::FillFourEdges(QorNepEdge* iE1, QorNepEdge* iE2, QorNepEdge* iE3,
                                                      QorNepEdge* iE4) {
  QorNepEdge* const edges[4] = {iE1, iE2, iE3, iE4};
  for (const QorNepEdge* edge : edges)
    if (!edge) return QorNepDiag::NullEdge;
  for (const QorNepEdge* edge : edges)
    if (!HasBothEnds(edge)) return QorNepDiag::NullVertex;
  std::unordered_map<const QorNepVertex*, int> uses;
  for (const QorNepEdge* edge : edges) {
    ++uses[edge->GetStartVertex()];
    ++uses[edge->GetEndVertex()];
  }
  for (const auto& entry : uses)
    if (entry.second != 2) return QorNepDiag::Failed;
  const QorNepVertex* start = iE1->GetStartVertex();
  const QorNepVertex* end = iE1->GetEndVertex();
  int atStart = -1, atEnd = -1;
  for (int k = 1; k < 4; ++k) {
    const QorNepEdge* edge = edges[k];
    const bool touchesStart = edge->GetStartVertex() == start || edge->GetEndVertex() == start;
    const bool touchesEnd = edge->GetStartVertex() == end || edge->GetEndVertex() == end;
    if (touchesStart && atStart < 0) atStart = k;
    if (touchesEnd && atEnd < 0) atEnd = k;
  }
  // Two pairs of edges, each pair sharing both ends, also use every vertex twice; there one edge
  // touches both ends of iE1, so atStart equals atEnd.
  if (atStart < 0 || atEnd < 0 || atStart == atEnd) return QorNepDiag::Failed;
  // The indices 0 to 3 add up to 6 and iE1 is 0: with atStart 3 and atEnd 1, the edge opposite iE1
  // is 6 - 3 - 1 = 2.
  const int remaining = 6 - atStart - atEnd;
  QorListPtrQorNepEdge loop;
  loop.Append(edges[atStart]);
  loop.Append(iE1);
  loop.Append(edges[atEnd]);
  loop.Append(edges[remaining]);
  return MakeFace(loop);
}

QorTavFillBasicOperator* QorTavCreateFillBasicOperator(QorNepMesh* iMesh,
                                                       QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavFillBasicOperatorRv5>(iMesh, iTopoModifOperator);
}
