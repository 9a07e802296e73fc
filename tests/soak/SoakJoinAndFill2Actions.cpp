// Closing holes and gaps, joining with strips, matching borders to targets,
// fitting one mesh onto another, and the one-call functions.

#include "SoakActions.h"
#include "SoakSelections.h"

#include "QorMathPoint.h"
#include "QorTavAutoCloseOperator.h"
#include "QorTavDirectMergeEdges.h"
#include "QorTavFillBasicOperator.h"
#include "QorTavFillEdgesParameter.h"
#include "QorTavFitMeshesOperator.h"
#include "QorTavJoinMeshesOperator.h"
#include "QorTavJoinMeshesParameter.h"
#include "QorTavSubdivisionMatchOperator.h"
#include "QorTavSubdivisionMatchParameter.h"
#include "QorTavUtilitiesOperator.h"

#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>

namespace soak {

namespace {

using D = QorNepDiag;

// Closes the holes of the mesh either through one function call, which gets only the mesh, or
// through an operator that also gets the context's editor. Both ways answer to the same list of
// refusals.
Outcome AutoClose(Context& ioContext) {
  const bool oneCall = ioContext.R().Chance(0.3);
  D diag;
  if (oneCall) {
    diag = QorTavCreateAutoClose(ioContext.Mesh());
    ioContext.Note("one call");
  } else {
    std::unique_ptr<QorTavAutoCloseOperator> op(QorTavCreateAutoCloseOperator(ioContext.Mesh(), ioContext.Editor()));
    diag = op->Run();
  }
  // The loops are found before anything is made.
  return Edit(diag, {D::NullInputMesh, D::CellOfOtherMesh, D::NoMesh, D::NullList, D::NullEdgeInMesh, D::Failed});
}

// Fills between two to four border edges chosen in one of three ways: a connected run, a pair two
// steps apart, or any pair. The last may name the same edge twice, since nothing here prevents it.
Outcome FillBasic(Context& ioContext) {
  Rng& r = ioContext.R();
  bool closed = false;
  QorNepVertex *start = nullptr, *end = nullptr;
  std::vector<QorNepEdge*> edges;
  const int kind = r.Int(0, 2);
  if (kind == 0) {
    // A run of 2 to 4 border edges.
    edges = BorderChain(ioContext, r.Int(2, 4), closed, start, end);
  } else {
    // Two border edges near one another, or anywhere.
    std::vector<QorNepEdge*> border = BorderEdges(ioContext);
    if (border.size() < 2) return Skip();
    QorNepEdge* first = r.Pick(border);
    QorNepEdge* second = r.Pick(border);
    // The second edge has already been drawn and is replaced here, so kinds 1 and 2 use the same
    // number of picks.
    if (kind == 1) second = StepAlongBorder(first, 2);
    edges = {first, second};
  }
  if (edges.empty()) return Skip();
  QorListPtrQorNepEdge list = ToList<QorListPtrQorNepEdge>(edges);
  BadEntry bad;
  SpoilEdges(ioContext, list, bad);
  std::unique_ptr<QorTavFillBasicOperator> op(QorTavCreateFillBasicOperator(ioContext.Mesh(), ioContext.Editor()));
  op->AddEdgesToFill(&list);
  std::string ends;
  // The end vertices are read from edges, which spoiling doesn't touch. Going through list could
  // meet the bad entry. The count in the note does come from list, so it shows the size the
  // operator receives.
  for (QorNepEdge* e : edges) ends += " " + std::to_string(e->GetStartVertex()->GetTag()) + "-" + std::to_string(e->GetEndVertex()->GetTag());
  ioContext.Note(std::to_string(list.Size()) + " edges" + ends + BadName(bad));
  const D diag = op->Run();
  // Failed is not among these, so it isn't taken as a refusal made before the edit.
  Outcome outcome = Edit(diag, {D::NoMesh, D::CellOfOtherMesh, D::InvalidListSize, D::NullCellInList,
                                D::EdgeNotFree, D::DegenerateGeometry, D::IncompatibleTopology});
  return WithBadEntry(ioContext, outcome, bad);
}

// Joins a border loop to its twin on a shifted copy of the mesh, or merges two loops of the same
// mesh. Both ways then share the options, the run and the verdict.
Outcome JoinMeshes(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<std::vector<QorNepEdge*>> loops = BorderLoops(ioContext);
  if (loops.empty()) return Skip();
  QorNepMesh* mesh = ioContext.Mesh();
  // Join mode: a copy of this mesh moved aside; merge mode: two loops.
  const bool join = loops.size() < 2 || r.Chance(0.5);
  // Declared before the operator, so it is destroyed after it: the copy stays alive for as long as
  // the operator may refer to it.
  qortest::MeshPtr second;
  // Taken before the copy is made, in the mesh's own order. An edge and its twin are matched by
  // their place in edges and copies.
  std::vector<QorNepEdge*> edges = ioContext.Edges();
  std::vector<QorNepEdge*> copies;
  if (join) {
    second.reset(QorNepCreateMesh(mesh, 0));
    // The shift grows with the mesh: a size of 10 gives between 3.1 and 12.1. The added 0.1 keeps
    // the copy off the original even when the size is close to zero.
    const double shift = ioContext.Size() * r.Real(0.3, 1.2) + 0.1;
    const int axis = r.Int(0, 2);
    for (QorNepVertex* v : qortest::Vertices(second.get())) {
      double p[3] = {v->GetCoordinates()[0], v->GetCoordinates()[1], v->GetCoordinates()[2]};
      p[axis] += shift;
      v->SetCoordinates(p);
    }
    copies = qortest::Edges(second.get());
  }
  // Kept as a reference so that the merge branch can tell by address whether its second pick is
  // the same loop.
  std::vector<QorNepEdge*>& loop1 = r.Pick(loops);
  QorListPtrQorNepEdge list1 = ToList<QorListPtrQorNepEdge>(loop1);
  QorListPtrQorNepEdge list2;
  if (join) {
    // Each edge's position in edges selects its twin in copies. This holds only while the copy
    // lists its edges in the same order as the original, and while the loop's edges all come from
    // edges.
    for (QorNepEdge* e : loop1)
      list2.Append(copies[static_cast<std::size_t>(std::find(edges.begin(), edges.end(), e) - edges.begin())]);
  } else {
    std::vector<QorNepEdge*>* loop2 = &r.Pick(loops);
    // Up to four more picks are made to find a different loop. If they all give the first one
    // again the action is skipped, since a loop can't be merged with itself.
    for (int tries = 0; tries < 4 && loop2 == &loop1; ++tries) loop2 = &r.Pick(loops);
    if (loop2 == &loop1) return Skip();
    list2 = ToList<QorListPtrQorNepEdge>(*loop2);
  }
  std::unique_ptr<QorTavJoinMeshesOperator> op(QorTavCreateJoinMeshesOperator(mesh, ioContext.Editor()));
  // Only the join form names a second mesh. In merge mode both lists belong to the operator's own
  // mesh.
  const D set = join ? op->SetBoundaries(list1, second.get(), list2) : op->SetBoundaries(list1, list2);
  std::string note = std::string(join ? "join" : "merge") + " loops of " + std::to_string(list1.Size()) + " and " +
                     std::to_string(list2.Size());
  if (r.Chance(0.2)) {
    op->SetInsertVerticesMode();
    note += ", middle row";
  }
  if (r.Chance(0.2)) {
    op->SetJustMergeWhenSymmetric(r.Real(0.0, 1.0));
    note += ", just merge";
  }
  if (r.Chance(0.2)) op->SetSharpnessOnJunctions();
  if (r.Chance(0.2)) op->SetWeightOnBoundaries(r.Int(-100, 100));
  if (r.Chance(0.2)) {
    op->SetEnableVerticesResampling();
    note += ", resampling";
  }
  op->SetAutoWeight(static_cast<unsigned char>(r.Int(0, 1)));
  ioContext.Note(note);
  // If the boundaries were refused, Run isn't called and that refusal becomes the diagnostic.
  const D diag = set != D::Success ? set : op->Run();
  // (49 for strip directions comes after the copy and the re-spacing, 18
  // from the kernel after facing edges merged before it.)
  Outcome outcome = Edit(diag, {D::NoMesh, D::OperatorMissing, D::InvalidListSize, D::NullInputEdge, D::EdgeNotFree,
                                D::CellOfOtherMesh, D::DegenerateGeometry, D::NullVertex, D::InvalidCount});
  // Merged edge for edge, loops may leave short edges and crowded vertices
  // as the basic join does.
  outcome._Tolerated = {D::InternalValenceTwo, D::DegenerateGeometry, D::ValenceTooHigh};
  // The outcome carries the tolerated diagnostics in both modes, joined copies as well as merged
  // loops.
  return outcome;
}

// Merges two border edges through the one-call function or directly through the kernel class. The
// two differ in what has to be done afterwards: only the direct way needs an update of the mesh
// and a list of tolerated defects.
Outcome DirectMergeEdges(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepEdge*> border = BorderEdges(ioContext);
  if (border.size() < 2) return Skip();
  QorNepEdge* first = r.Pick(border);
  QorNepEdge* second = r.Pick(border);
  // Most pairs lie one to three steps apart on the same border. The others are two free picks,
  // which may be far apart or the same edge.
  if (r.Chance(0.7)) second = StepAlongBorder(first, r.Int(1, 3));
  const bool oneCall = r.Chance(0.5);
  D diag;
  if (oneCall) {
    // The merge-edges operator in one call.
    diag = QorTavCreateMergeEdges(first, second, RandomRatio(ioContext), nullptr, nullptr);
    ioContext.Note("merge-edges operator in one call");
    // This way returns here, so its result gets no tolerated defects, unlike the kernel merge
    // below.
    return Edit(diag, {D::NullInputMesh, D::NullInputEdge, D::CellOfOtherMesh, D::InvalidValue,
                       D::IncompatibleTopology, D::NullVertex, D::NullFace, D::CellNotFound, D::DegenerateGeometry});
  }
  QorTavDirectMergeEdges merge(ioContext.Mesh());
  merge.SetEdgesToMerge(first, second);
  diag = merge.Run();
  ioContext.Note("kernel merge");
  // The kernel's merge: a refused merge leaves the mesh as it was. It
  // checks nothing of the result but its incidences, and leaves the null
  // entries of what it removed to the host's next update.
  if (diag == D::Success) ioContext.Mesh()->Update();
  Outcome outcome = Edit(diag, {});
  // Edit got an empty list, so the flag is set by hand: here any failure at all means that the
  // mesh was not touched.
  outcome._RefusedBeforeEdit = diag != D::Success;
  outcome._Tolerated = {D::InternalValenceTwo, D::DegenerateGeometry, D::ValenceTooHigh};
  return outcome;
}

// Asks a chain of border edges to match a row of target points, which are the chain's own vertices
// moved by one common shift.
Outcome SubdivisionMatch(Context& ioContext) {
  Rng& r = ioContext.R();
  bool closed = false;
  QorNepVertex *start = nullptr, *end = nullptr;
  std::vector<QorNepEdge*> chain = BorderChain(ioContext, r.Int(1, 8), closed, start, end);
  if (chain.empty()) return Skip();
  // Targets: the chain's vertices moved a little along one direction.
  const double scale = 0.2 * ioContext.MeanEdgeLength();
  const double shift[3] = {scale * r.Real(-1, 1), scale * r.Real(-1, 1), scale * r.Real(-1, 1)};
  std::vector<double> targets;
  QorNepVertex* at = start;
  // A chain of n edges has n + 1 vertices, so 3 edges give 4 points, or 12 numbers. The walk goes
  // from vertex to vertex through the edges; the test on k stops it from reading an edge past the
  // last one. On a closed chain the start vertex comes again at the end.
  for (std::size_t k = 0; k <= chain.size() && at; ++k) {
    for (int c = 0; c < 3; ++c) targets.push_back(at->GetCoordinates()[c] + shift[c]);
    if (k < chain.size()) at = chain[k]->GetOtherVertex(at);
  }
  // A single NaN coordinate is enough to make the targets invalid. InvalidValue is among the
  // refusals listed below.
  if (r.Chance(0.03)) targets[0] = std::nan("");
  QorListPtrQorNepEdge edges = ToList<QorListPtrQorNepEdge>(chain);
  std::unique_ptr<QorTavSubdivisionMatchOperator> op(
      QorTavCreateSubdivisionMatchOperator(ioContext.Mesh(), ioContext.Editor()));
  // Tells the operator which end of the first edge the targets start from. If the edge is stored
  // the other way round this is false, and without it the points would be read from the wrong end.
  const bool startFirst = chain.front()->GetStartVertex() == start;
  QorTavSubdivisionMatchParameter* parameter = op->AddEdgesToMatch(edges, startFirst, targets.data(), nullptr);
  std::string note = std::to_string(chain.size()) + " edges";
  // A null parameter means there is nothing to set options on. Run is called all the same and its
  // diagnostic is judged.
  if (parameter) {
    // Draws 0 and 3 choose neither extrusion nor diffusion, so half of the four values leave the
    // parameter as it was created.
    const int kind = r.Int(0, 3);
    if (kind == 1) {
      parameter->SetExtrusion();
      note += ", extruded";
    } else if (kind == 2) {
      // The range starts a little below zero, so negative diffusion values are tried too.
      parameter->SetDiffusion(r.Real(-0.1, 1.0));
      note += ", diffusion";
    }
    if (r.Chance(0.4)) {
      parameter->SetCut(r.Int(0, 2));
      note += ", cut";
    }
  }
  ioContext.Note(note);
  const D diag = op->Run();
  QorListPtrQorNepVertex moved;
  // The list of moved vertices is asked for but not compared with the targets; the mesh itself is
  // judged through the outcome.
  if (diag == D::Success && parameter) op->GetResultVertices(parameter, moved);
  return Edit(diag, {D::InvalidListSize, D::NullArgument, D::NullEdge, D::CellOfOtherMesh, D::NullVertex,
                     D::InvalidValue, D::IncompatibleParameters, D::InvalidSubdivisionData, D::InvalidCount});
}

// Fits the current mesh onto a slightly bent copy of itself. The same tags serve for both sides
// because the copy is taken to keep the tags of its faces.
Outcome FitMeshes(Context& ioContext) {
  Rng& r = ioContext.R();
  // The reference: a copy of the mesh bent a little; the pairs: quads of
  // the same tags in both.
  qortest::MeshPtr reference(QorNepCreateMesh(ioContext.Mesh(), 0));
  const double amplitude = 0.1 * ioContext.MeanEdgeLength();
  for (QorNepVertex* v : qortest::Vertices(reference.get())) {
    double p[3] = {v->GetCoordinates()[0], v->GetCoordinates()[1], v->GetCoordinates()[2]};
    // Only z changes, by at most a tenth of the mean edge: with a mean edge of 2 no vertex moves
    // more than 0.2. Corresponding faces stay close together.
    p[2] += amplitude * std::sin(p[0] + p[1]);
    v->SetCoordinates(p);
  }
  QorRawCollint tags;
  // A quad is taken about three times in ten. Another face has to pass the 0.05 draw first, which
  // makes it about 1.5 in a hundred, so a pair that isn't made of quads turns up now and then.
  for (QorNepFace* face : ioContext.Faces())
    if ((face->GetNbEdges() == 4 || r.Chance(0.05)) && r.Chance(0.3)) tags.Append(static_cast<int>(face->GetTag()));
  if (tags.Size() == 0) return Skip();
  const int level = r.Chance(0.95) ? r.Int(1, 2) : 11;
  // The reference comes first and the current mesh second, in line with the old and new tag lists.
  // The fit works on the current mesh directly, without the context's editor.
  QorTavFitMeshesOperator fit(reference.get(), ioContext.Mesh(), level);
  fit.SetListTagOldFace(tags);
  fit.SetListTagNewFace(tags);
  ioContext.Note(std::to_string(tags.Size()) + " pairs at level " + std::to_string(level));
  const D diag = fit.Run();
  // Every pair is checked before any detail is written.
  // (30 also comes from a pair's neighbour step, after the pairs before it
  // have their details.)
  return Edit(diag, {D::NullInputMesh, D::InvalidCount, D::InvalidLevel, D::NullFace, D::NullVertex,
                     D::DetailsNotConvertible, D::NullObject});
}

// The one-call functions that edit (the others are covered through the
// operators they wrap).
Outcome OneCalls(Context& ioContext) {
  Rng& r = ioContext.R();
  D diag = D::Success;
  const int kind = r.Int(0, 3);
  if (kind == 0) {
    std::vector<QorNepEdge*> edges = ioContext.Edges();
    // Zero cuts is drawn as well, to see how the function answers a count that asks for nothing.
    const int nbCuts = r.Int(0, 2);
    diag = QorTavCreateCutFaces(r.Pick(edges), nbCuts, nullptr);
    ioContext.Note("cut faces, " + std::to_string(nbCuts) + " cuts");
    return Edit(diag, {D::NullInputEdge, D::InvalidValue, D::CellOfOtherMesh, D::FaceNotQuad, D::Failed,
                       D::DegenerateGeometry});
  }
  if (kind == 1) {
    const double offset = RandomLength(ioContext, 0.3 * ioContext.MeanEdgeLength());
    diag = QorTavCreateOffsetMesh(ioContext.Mesh(), offset, 0, nullptr);
    ioContext.Note("offset " + Num(offset));
    Outcome outcome = Edit(diag, {});
    // With an empty list given to Edit, the flag is set here: a failed offset must leave the mesh
    // as it was, whatever the diagnostic.
    outcome._RefusedBeforeEdit = diag != D::Success;
    return outcome;
  }
  if (kind == 2) {
    // The region isn't tested for being empty, so an empty list can reach the function, which then
    // has to answer for it.
    std::vector<QorNepFace*> region = FaceRegion(ioContext, r.Int(1, 4));
    QorListPtrQorNepFace faces = ToList<QorListPtrQorNepFace>(region);
    const double ratio = RandomRatio(ioContext);
    diag = QorTavCreateSubdivFaces(&faces, ratio);
    ioContext.Note("subdivide " + std::to_string(region.size()) + " faces at " + Num(ratio));
    return Edit(diag, {D::NullInputList, D::NullCellInList, D::InvalidValue, D::CellOfOtherMesh, D::TooFewEdges,
                       D::NullEdge, D::NullVertex, D::DegenerateGeometry});
  }
  // A small deformation of a quad's centre towards a target.
  std::vector<QorNepFace*> quads;
  for (QorNepFace* face : ioContext.Faces())
    if (face->GetNbEdges() == 4) quads.push_back(face);
  if (quads.empty()) return Skip();
  QorNepFace* face = r.Pick(quads);
  QorListPtrQorNepVertex vertices;
  // The four corners are passed as the vertices of the deformation, in the face's own order,
  // counted from 1.
  for (int k = 1; k <= 4; ++k) vertices.Append(face->GetVertex(k));
  const double step = 0.1 * ioContext.MeanEdgeLength();
  // The target is the first corner moved by a tenth of the mean edge in x and in z. With a mean
  // edge of 10, a corner at (0, 0, 0) gives the target (1, 0, 1).
  QorMathPoint target(face->GetVertex(1)->GetCoordinates()[0] + step, face->GetVertex(1)->GetCoordinates()[1],
                      face->GetVertex(1)->GetCoordinates()[2] + step);
  const double left = QorTavSmallDeformation(ioContext.Mesh(), face, vertices, target);
  ioContext.Note("small deformation, " + Num(left) + " left");
  // The function answers with a number and not a diagnostic. Zero or more counts as success, and
  // -1 and -666 are the two accepted failure answers. Another negative value is a breach, and so
  // is NaN, because the first test is negated.
  if (!(left >= 0.0) && left != -1.0 && left != -666.0) ioContext.Breach("a deformation answering " + Num(left));
  // The number is turned into a diagnostic so that this action is judged like the others; NaN
  // falls on the failed side.
  Outcome outcome = Edit(left >= 0.0 ? D::Success : D::Failed, {});
  // A refused deformation leaves the vertices where they were.
  outcome._RefusedBeforeEdit = !(left >= 0.0);
  return outcome;
}

}  // namespace

// OneCalls has a single entry for its four functions, so they share its one number instead of
// having one each.
void AddJoinAndFill2Actions(std::vector<Action>& ioActions) {
  ioActions.push_back({"auto close", AutoClose, 2});
  ioActions.push_back({"fill basic", FillBasic, 3});
  ioActions.push_back({"join meshes", JoinMeshes, 3});
  ioActions.push_back({"direct merge edges", DirectMergeEdges, 2});
  ioActions.push_back({"subdivision match", SubdivisionMatch, 3});
  ioActions.push_back({"fit meshes", FitMeshes, 2});
  ioActions.push_back({"one-call functions", OneCalls, 2});
}

}  // namespace soak
