// Joining boundaries (of two meshes or of one) and filling holes.

#include "SoakActions.h"
#include "SoakSelections.h"

#include "QorTavBasicJoinMeshesOperator.h"
#include "QorTavFillHoleTopologyOperator.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>

namespace soak {

namespace {

using D = QorNepDiag;

// The border loops of the mesh, each in walking order, in the order of
// their first edge in the mesh's list.
// The tags of a chain's vertices, for the replay trace.
std::string Tags(QorNepVertex* iStart, const std::vector<QorNepEdge*>& iChain) {
  // A null start, or a step that finds no other vertex, is written as 0, and so is each vertex
  // after it because the walk cannot resume. Three edges through vertices tagged 4, 7, 9 and 2
  // give "4-7-9-2".
  std::string tags = std::to_string(iStart ? iStart->GetTag() : 0);
  QorNepVertex* at = iStart;
  for (QorNepEdge* e : iChain) {
    at = at ? e->GetOtherVertex(at) : nullptr;
    tags += "-" + std::to_string(at ? at->GetTag() : 0);
  }
  return tags;
}

// The run of iCount edges of the loop from iFirst, with its end vertices.
std::vector<QorNepEdge*> SubChain(const std::vector<QorNepEdge*>& iLoop, int iFirst, int iCount,
                                  QorNepVertex*& oStart, QorNepVertex*& oEnd) {
  // Corner k is where edge k begins, and both indices wrap at the loop's size, so a run may pass
  // the loop's end. With six edges, iFirst 4 and iCount 3 give edges 4, 5 and 0, from corner 4 to
  // corner 1. The loop must not be empty.
  std::vector<QorNepEdge*> chain;
  const std::vector<QorNepVertex*> corners = LoopVertices(iLoop);
  const int n = static_cast<int>(iLoop.size());
  for (int k = 0; k < iCount; ++k) chain.push_back(iLoop[static_cast<std::size_t>((iFirst + k) % n)]);
  oStart = corners[static_cast<std::size_t>(iFirst % n)];
  oEnd = corners[static_cast<std::size_t>((iFirst + iCount) % n)];
  return chain;
}

// Drives the join operator in one of four ways, from two random choices: a second mesh or this one
// alone, and open runs of edges or whole loops. Each way uses its own overload of SetBoundaries.
Outcome BasicJoin(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<std::vector<QorNepEdge*>> loops = BorderLoops(ioContext);
  if (loops.empty()) return Skip();
  const bool join = loops.size() < 2 || r.Chance(0.5);
  const bool open = r.Chance(0.4);
  QorNepMesh* mesh = ioContext.Mesh();

  // Join mode: the second mesh is a copy of this one moved aside (and
  // sometimes turned over), its boundary the copy of the chosen one.
  qortest::MeshPtr second;
  std::vector<QorNepEdge*> copiedEdges;
  if (join) {
    second.reset(QorNepCreateMesh(mesh, 0));
    const double shift = ioContext.Size() * r.Real(0.2, 1.2) + 0.1;
    const int axis = r.Int(0, 2);
    const bool mirror = r.Chance(0.3);
    for (QorNepVertex* v : qortest::Vertices(second.get())) {
      double p[3] = {v->GetCoordinates()[0], v->GetCoordinates()[1], v->GetCoordinates()[2]};
      // The flip comes before the shift: with a shift of 5, coordinate 3 goes to 2, where the
      // other order would give -8.
      if (mirror) p[axis] = -p[axis];
      p[axis] += shift;
      v->SetCoordinates(p);
    }
    copiedEdges = qortest::Edges(second.get());
  }
  std::vector<QorNepEdge*> edges = ioContext.Edges();
  // An edge is matched to its copy by position, so this holds only while both meshes list their
  // edges in the same order. An edge from outside this mesh would be found nowhere and index past
  // the end.
  auto copyOf = [&](const std::vector<QorNepEdge*>& iChain) {
    std::vector<QorNepEdge*> copy;
    for (QorNepEdge* e : iChain)
      copy.push_back(copiedEdges[static_cast<std::size_t>(std::find(edges.begin(), edges.end(), e) - edges.begin())]);
    return copy;
  };
  // Both vertex lists are read again at each call, so the calls must come before Run edits the
  // meshes. It needs the second mesh, which exists in join mode alone.
  auto vertexCopyOf = [&](QorNepVertex* iVertex) -> QorNepVertex* {
    std::vector<QorNepVertex*> vertices = ioContext.Vertices();
    std::vector<QorNepVertex*> copies = qortest::Vertices(second.get());
    return copies[static_cast<std::size_t>(std::find(vertices.begin(), vertices.end(), iVertex) - vertices.begin())];
  };

  QorTavBasicJoinMeshesOperator op;
  D set = D::Success;
  std::vector<QorNepEdge*>& loop1 = r.Pick(loops);
  std::string note = std::string(join ? "join" : "merge") + (open ? " open chains" : " closed loops");
  if (open) {
    const int n1 = static_cast<int>(loop1.size());
    QorNepVertex *start1, *end1, *start2, *end2;
    const int first1 = r.Int(0, n1 - 1);
    // A join may take all but one edge of the loop, while a merge stops short of half so that a
    // second run can fit on the same loop. For eight edges the limits are 7 and 3; the maximum
    // with 1 keeps the range valid on tiny loops.
    const int count1 = r.Int(1, std::max(1, join ? n1 - 1 : n1 / 2 - 1));
    std::vector<QorNepEdge*> sub1 = SubChain(loop1, first1, count1, start1, end1);
    QorListPtrQorNepEdge chain1 = ToList<QorListPtrQorNepEdge>(sub1);
    note += " " + Tags(start1, sub1);
    if (join) {
      // This statement must finish before the next one: SubChain fills start2 and end2 with
      // vertices of the original mesh, which are then exchanged for their copies.
      QorListPtrQorNepEdge chain2 = ToList<QorListPtrQorNepEdge>(copyOf(SubChain(loop1, first1, count1, start2, end2)));
      set = op.SetBoundaries(mesh, start1, chain1, end1, second.get(), vertexCopyOf(start2), chain2,
                             vertexCopyOf(end2));
    } else {
      // A second run on another loop, or further along the same one.
      std::vector<QorNepEdge*>& loop2 = r.Pick(loops);
      const int n2 = static_cast<int>(loop2.size());
      // On the same loop the second run starts one edge past the end of the first, so they share
      // no vertex. With eight edges, first1 6 and count1 2, the first run ends at corner 0 and the
      // second starts at corner 1. It may take up to 4 edges, ending at corner 5, one edge short
      // of corner 6.
      const int first2 = &loop2 == &loop1 ? first1 + count1 + 1 : r.Int(0, n2 - 1);
      const int count2 = r.Int(1, std::max(1, &loop2 == &loop1 ? n1 - count1 - 2 : n2 - 1));
      // Two runs with a gap edge on either side need count1 + count2 + 2 edges. A loop of three
      // edges cannot hold them, since 1 + 1 + 2 is 4.
      if (&loop2 == &loop1 && count1 + count2 + 2 > n1) return Skip();
      std::vector<QorNepEdge*> sub2 = SubChain(loop2, first2, count2, start2, end2);
      QorListPtrQorNepEdge chain2 = ToList<QorListPtrQorNepEdge>(sub2);
      note += " and " + Tags(start2, sub2);
      set = op.SetBoundaries(mesh, start1, chain1, end1, start2, chain2, end2);
    }
    note += ", " + std::to_string(count1) + " edges";
  } else {
    QorListPtrQorNepEdge list1 = ToList<QorListPtrQorNepEdge>(loop1);
    if (join) {
      QorListPtrQorNepEdge list2 = ToList<QorListPtrQorNepEdge>(copyOf(loop1));
      set = op.SetBoundaries(mesh, list1, second.get(), list2);
    } else {
      std::vector<QorNepEdge*>* loop2 = &r.Pick(loops);
      for (int tries = 0; tries < 4 && loop2 == &loop1; ++tries) loop2 = &r.Pick(loops);
      if (loop2 == &loop1) return Skip();
      QorListPtrQorNepEdge list2 = ToList<QorListPtrQorNepEdge>(*loop2);
      set = op.SetBoundaries(mesh, list1, list2);
      note += ", " + std::to_string(loop2->size());
    }
    note += ", " + std::to_string(loop1.size()) + " edges";
  }
  if (r.Chance(0.2)) {
    op.SetEnableVerticesResampling();
    note += ", resampling";
  }
  if (r.Chance(0.2)) {
    op.SetInsertVerticesMode();
    note += ", middle row";
  }
  if (r.Chance(0.3)) {
    op.SetJustMergeWhenSymmetric();
    note += ", just merge";
  }
  if (r.Chance(0.2)) op.SetSharpnessOnJonctions();
  ioContext.Note(note);
  const D diag = set != D::Success ? set : op.Run();
  // Run is called even after a refusal, because it must then repeat the answer SetBoundaries gave.
  if (set != D::Success && op.Run() != set) ioContext.Breach("a failed SetBoundaries is not what Run answers");
  Outcome outcome = Edit(diag, {D::NullInputMesh, D::NullInputVertex, D::InvalidListSize, D::NullInputEdge,
                                D::CellOfOtherMesh, D::SameCellTwice, D::EdgeNotFree});
  // The join's own check of its result is the kernel's Verification: edges
  // merged corner to corner may leave inner vertices of valence two (which
  // the host repairs), merged points short edges or crowded vertices.
  outcome._Tolerated = {D::InternalValenceTwo, D::DegenerateGeometry, D::ValenceTooHigh};
  return outcome;
}

Outcome FillHole(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepEdge*> border = BorderEdges(ioContext);
  if (border.empty()) return Skip();
  std::vector<QorNepEdge*> loop = BorderLoop(r.Pick(border));
  const int nbEdges = static_cast<int>(loop.size());
  if (nbEdges < 2 || nbEdges > 40) return Skip();
  std::vector<QorNepVertex*> corners = LoopVertices(loop);
  if (r.Chance(0.5)) {
    // With corners 0 1 2 3 and edges 01 12 23 30, reversal gives corners 3 2 1 0 but edges 30 23
    // 12 01, one step out. Moving the first edge to the end gives 23 12 01 30, in step again.
    std::reverse(corners.begin(), corners.end());
    std::reverse(loop.begin(), loop.end());
    // The reversed loop's edge k joins corner k and corner k + 1 again.
    std::rotate(loop.begin(), loop.begin() + 1, loop.end());
  }
  int nbSides = r.Chance(0.95) ? r.Int(2, 6) : (r.Chance(0.5) ? 1 : 7);
  nbSides = std::min(nbSides, nbEdges);
  // Side lengths: a random composition of the loop's edges.
  std::vector<int> cuts;
  // Shuffling the inner cut positions and keeping the first nbSides - 1 gives distinct cuts, so
  // each side gets at least one edge. Seven edges in three sides might keep 5 and 2, which become
  // 0 2 5 7 and sides of 2, 3 and 2 edges.
  for (int k = 1; k < nbEdges; ++k) cuts.push_back(k);
  for (std::size_t k = 0; k < cuts.size(); ++k)
    std::swap(cuts[k], cuts[static_cast<std::size_t>(r.Int(static_cast<int>(k), static_cast<int>(cuts.size()) - 1))]);
  cuts.resize(static_cast<std::size_t>(nbSides - 1));
  std::sort(cuts.begin(), cuts.end());
  cuts.insert(cuts.begin(), 0);
  cuts.push_back(nbEdges);
  const int offset = r.Int(0, nbEdges - 1);
  const bool byVertices = r.Chance(0.5);
  std::vector<QorListPtrQorNepVertex> vertexSides(static_cast<std::size_t>(nbSides));
  std::vector<QorListPtrQorNepEdge> edgeSides(static_cast<std::size_t>(nbSides));
  std::string counts;
  for (int s = 0; s < nbSides; ++s) {
    // The end cut is included for vertices and left out for edges, so neighbouring sides repeat
    // their common corner, and the modulo brings the last side back to the first corner. Cuts at 0
    // 2 5 7 give sides of 3, 4 and 3 vertices.
    for (int k = cuts[static_cast<std::size_t>(s)]; k <= cuts[static_cast<std::size_t>(s + 1)]; ++k) {
      vertexSides[static_cast<std::size_t>(s)].Append(corners[static_cast<std::size_t>((k + offset) % nbEdges)]);
      if (k < cuts[static_cast<std::size_t>(s + 1)])
        edgeSides[static_cast<std::size_t>(s)].Append(loop[static_cast<std::size_t>((k + offset) % nbEdges)]);
    }
    counts += " " + std::to_string(cuts[static_cast<std::size_t>(s + 1)] - cuts[static_cast<std::size_t>(s)]);
  }
  BadEntry bad = BadEntry::None;
  if (byVertices)
    SpoilVertices(ioContext, vertexSides[0], bad);
  else
    SpoilEdges(ioContext, edgeSides[0], bad);
  std::unique_ptr<QorTavFillHoleTopologyOperator> op(
      byVertices ? QorTavCreateFillHoleTopologyOperator(ioContext.Mesh(), vertexSides.data(),
                                                         static_cast<unsigned int>(nbSides), ioContext.Editor())
                 : QorTavCreateFillHoleTopologyOperator(ioContext.Mesh(), edgeSides.data(),
                                                         static_cast<unsigned int>(nbSides), nullptr,
                                                         ioContext.Editor()));
  const bool triangle = nbEdges % 2 == 1 && r.Chance(0.7);
  if (triangle) op->SetAddTriangleIfOddContour();
  ioContext.Note(std::to_string(nbSides) + " sides:" + counts + (byVertices ? " by vertices" : " by edges") +
                 BadName(bad) + (triangle ? ", triangle" : ""));
  const D diag = op->Run();
  Outcome outcome = Edit(diag, {});
  // A failed fill takes its cells out again: only the triangle of an odd
  // contour may stay.
  outcome._RefusedBeforeEdit = diag != D::Success && !triangle;
  return WithBadEntry(ioContext, outcome, bad);
}

}  // namespace

// The actions have internal linkage, so other files reach them through the pointers added here.
void AddJoinAndFillActions(std::vector<Action>& ioActions) {
  ioActions.push_back({"basic join", BasicJoin, 4});
  ioActions.push_back({"fill hole", FillHole, 4});
}

}  // namespace soak
