// The operators that change an existing mesh locally or along loops.

#include "SoakActions.h"
#include "SoakSelections.h"

#include "QorListValQorMathPoint.h"
#include "QorMath3x3Matrix.h"
#include "QorMathTransformation.h"
#include "QorTavBevelEdgesOperator.h"
#include "QorTavChangeGeometryOperator.h"
#include "QorTavCutByPlaneOperator.h"
#include "QorTavFixInternalValence2VertexOperator.h"
#include "QorTavGlobalCutOperator.h"
#include "QorTavGlobalCutParameter.h"
#include "QorTavMergeEdgesOperator.h"
#include "QorTavMergeFacesOperator.h"
#include "QorTavMeshFunctions.h"
#include "QorTavNGonMeshEditionOperator.h"
#include "QorTavOffsetMeshOperator.h"
#include "QorTavRemoveEdgesOperator.h"
#include "QorTavRemoveFacesOperator.h"
#include "QorTavReverseMeshOrientationOperator.h"
#include "QorTavSplitEdgesOperator.h"
#include "QorTavSplitVertexOperator.h"
#include "QorTavSubdivFacesOperator.h"
#include "QorTavSymmetryOperator.h"
#include "QorTavTransformSubdivOperator.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace soak {

namespace {

using D = QorNepDiag;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Inner edges for the bevel and the cut: a loop through quads from a random
// inner edge, a few scattered ones, or one.
std::vector<QorNepEdge*> InnerSelection(Context& ioContext, int iMax) {
  std::vector<QorNepEdge*> inner = InnerEdges(ioContext);
  if (inner.empty()) return inner;
  Rng& r = ioContext.R();
  const int kind = r.Int(0, 2);
  if (kind == 0) {
    bool closed = false;
    // The loop stops at a drawn length of at most iMax edges. Whether it closed does not matter to
    // the callers, so the flag is dropped.
    return EdgeLoop(r.Pick(inner), r.Int(1, iMax), closed);
  }
  if (kind == 1) {
    std::vector<QorNepEdge*> picked;
    const int count = r.Int(1, 3);
    // The picks are independent, so the same edge may come twice and the operators also meet lists
    // with a repeated entry.
    for (int k = 0; k < count; ++k) picked.push_back(r.Pick(inner));
    return picked;
  }
  return {r.Pick(inner)};
}

// The list is spoiled after it is copied from the selection. The count in the note is therefore
// that of the picked edges, and BadName tells what was done to the list.
Outcome Bevel(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepEdge*> selection = InnerSelection(ioContext, 6);
  if (selection.empty()) return Skip();
  QorListPtrQorNepEdge edges = ToList<QorListPtrQorNepEdge>(selection);
  BadEntry bad;
  SpoilEdges(ioContext, edges, bad);
  const double distance = RandomLength(ioContext, 0.4 * ioContext.MeanEdgeLength());
  // Zero rows come in 60 cases of 100, one to three in 38, and the negative count in the remaining
  // 2.
  const int rows = r.Chance(0.6) ? 0 : (r.Chance(0.95) ? r.Int(1, 3) : -1);
  std::unique_ptr<QorTavBevelEdgesOperator> op(QorTavCreateBevelEdgesOperator(ioContext.Mesh(), ioContext.Editor()));
  op->SetEdgesToBevel(edges, distance, rows);
  // Shapes 0 to 2 are the usual ones. The value 3, one case in twenty, lies just past them.
  const int shape = r.Chance(0.95) ? r.Int(0, 2) : 3;
  op->SetBevelShape(shape);
  if (r.Chance(0.15)) op->ForceStandardVertices();
  if (r.Chance(0.2))
    op->SetSharpnessOnNewSideEdges(static_cast<short>(r.Int(0, 999)), static_cast<unsigned char>(r.Int(0, 1)),
                                   static_cast<unsigned char>(r.Int(0, 1)));
  // The note is written before Run, so the settings are on record whatever the run does.
  ioContext.Note(std::to_string(selection.size()) + " edges" + BadName(bad) + ", distance " + Num(distance) +
                 ", rows " + std::to_string(rows) + ", shape " + std::to_string(shape));
  const D diag = op->Run();
  // (53 is also the failure of a stage once the mesh is being edited: a
  // refusal only for a null entry in the list.)
  return WithBadEntry(ioContext, Edit(diag, {D::NoMesh, D::InvalidValue, D::CellOfOtherMesh, D::InvalidCount,
                                             D::BevelVertexOnBorder}),
                      bad);
}

Outcome SplitEdges(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepEdge*> selection = InnerSelection(ioContext, 5);
  if (selection.empty()) return Skip();
  QorListPtrQorNepEdge edges = ToList<QorListPtrQorNepEdge>(selection);
  BadEntry bad;
  SpoilEdges(ioContext, edges, bad);
  std::unique_ptr<QorTavSplitEdgesOperator> op(QorTavCreateSplitEdgesOperator(ioContext.Mesh(), ioContext.Editor()));
  op->SetEdges(edges);
  // The same flag switches the operator's mesh update on and goes to Edit as its last argument.
  // The two must agree, or the outcome would describe another run than the one made.
  const bool update = r.Chance(0.5);
  if (update) op->SetUpdateMesh();
  ioContext.Note(std::to_string(selection.size()) + " edges" + BadName(bad) + (update ? ", update" : ""));
  const D diag = op->Run();
  Outcome outcome = Edit(diag,
                         {D::NoMesh, D::CellOfOtherMesh, D::InvalidCount, D::NullEdge, D::DegenerateGeometry,
                          D::Failed, D::NullVertex, D::NullFace, D::NullList, D::ValenceTooHigh},
                         update);
  // A closed chain cut open parts the mesh; the lips pulled apart by a
  // tenth of the edges beside them may be shorter than the mesh check's
  // shortest edge.
  outcome._MayDisconnect = true;
  outcome._Tolerated = {D::DegenerateGeometry};
  return WithBadEntry(ioContext, outcome, bad);
}

Outcome SplitVertex(Context& ioContext) {
  std::vector<QorNepVertex*> vertices = ioContext.Vertices();
  if (vertices.empty()) return Skip();
  Rng& r = ioContext.R();
  // This pick is the fallback: it stands when no vertex in the loop below qualifies, or when the
  // chance passes over those that do.
  QorNepVertex* vertex = r.Pick(vertices);
  // The vertices where faces touch at a corner only are the interesting
  // ones: prefer a vertex with more border edges than two.
  for (QorNepVertex* v : vertices) {
    // Counts the edges at the vertex that have no second face. Two fans that touch only at this
    // vertex bring two such edges each, four in all, while a plain border vertex has two. Lists of
    // the kernel count from 1, and the edge list may be null.
    int border = 0;
    QorListPtrQorNepEdge* around = v->GetEdges();
    for (int k = 1; around && k <= around->Size(); ++k)
      if ((*around)[k] && !(*around)[k]->GetSecondFace()) ++border;
    // Each candidate is taken with a chance of 0.7, so earlier ones are favoured: with two
    // candidates the first gets 0.7, the second 0.21, and the random pick stays in 0.09.
    if (border > 2 && r.Chance(0.7)) {
      vertex = v;
      break;
    }
  }
  std::unique_ptr<QorTavSplitVertexOperator> op(QorTavCreateSplitVertexOperator(vertex, ioContext.Editor()));
  const bool update = r.Chance(0.5);
  if (update) op->SetUpdateMesh();
  // The valence is read before Run, because the split shares out the edges of this very vertex.
  ioContext.Note("vertex of " + std::to_string(vertex->GetNbEdges()) + " edges" + (update ? ", update" : ""));
  const D diag = op->Run();
  Outcome outcome = Edit(diag, {D::NoMesh, D::CellOfOtherMesh, D::NullVertex, D::NullList, D::NullEdge,
                                D::CellNotFound, D::DegenerateGeometry},
                         update);
  // Fans that touched only at the vertex fall apart.
  outcome._MayDisconnect = true;
  return outcome;
}

Outcome CutByPlane(Context& ioContext) {
  Rng& r = ioContext.R();
  QorMathPlane plane = RandomPlane(ioContext);
  // Replaces the plane as a whole by one whose origin is not a number, with a normal that is in
  // order, so the origin alone gives the cause for a refusal.
  if (r.Chance(0.03)) plane = QorMathPlane(QorMathPoint(kNaN, 0, 0), QorMathVector(0, 0, 1));
  // The value 3 is cast to the options type on purpose in about three cases of a hundred, to pass
  // an option outside 0 to 2.
  const int option = r.Chance(0.97) ? r.Int(0, 2) : 3;
  std::unique_ptr<QorTavCutByPlaneOperator> op(QorTavCreateCutByPlaneOperator(
      ioContext.Mesh(), plane, static_cast<QorTavCutByPlaneOperator::QorTavCutByPlaneOptions>(option),
      ioContext.Editor()));
  // Origin and normal are read back from the plane, so the note shows the values the plane holds,
  // including a NaN origin.
  const QorMathPoint o = plane.GetOrigin();
  const QorMathVector n = plane.GetNormal();
  ioContext.Note("plane (" + Num(o.X()) + ", " + Num(o.Y()) + ", " + Num(o.Z()) + ") n (" + Num(n.X()) + ", " +
                 Num(n.Y()) + ", " + Num(n.Z()) + "), option " + std::to_string(option));
  const D diag = op->Run();
  // A split that the n-gon service refuses on the way (a chord between two
  // points closer than the resolution, 29) is a failure of an edit: the
  // faces split before it stay split. 29 and 49 are therefore not taken as
  // refusals here.
  Outcome outcome = Edit(diag, {D::NullArgument, D::InvalidValue, D::OperatorMissing, D::InvalidCount}, false);
  // Removing one side may leave several pieces on the other; a chord may be
  // shorter than the mesh check's shortest edge (the cut splits down to the
  // resolution).
  outcome._MayDisconnect = option != 0;
  outcome._Tolerated = {D::DegenerateGeometry};
  return outcome;
}

// The n-gon edition service: one primitive drawn at random.
Outcome NGonEdition(Context& ioContext) {
  // One call of the service is made per step. The early returns need no cleanup, since the
  // operator is held by a smart pointer.
  Rng& r = ioContext.R();
  std::unique_ptr<QorTavNGonMeshEditionOperator> op(
      QorTavCreateNGonMeshEditionOperator(ioContext.Mesh(), ioContext.Editor()));
  std::vector<QorNepFace*> faces = ioContext.Faces();
  std::vector<QorNepEdge*> edges = ioContext.Edges();
  std::vector<QorNepVertex*> vertices = ioContext.Vertices();
  // The vertices need no test of their own, because a mesh with an edge has the vertices at its
  // ends.
  if (faces.empty() || edges.empty()) return Skip();
  D diag = D::Success;
  BadEntry bad = BadEntry::None;
  // The numbers matter beyond the switch: the tests on kind after it pick out the merges of
  // vertices (9 to 11) and the kinds that may part the mesh. Whoever adds or moves a case must
  // adapt those ranges as well.
  const int kind = r.Int(0, 12);
  switch (kind) {
    case 0: {  // a face on a border loop, from its edges
      std::vector<QorNepEdge*> border = BorderEdges(ioContext);
      if (border.empty()) return Skip();
      std::vector<QorNepEdge*> loop = BorderLoop(r.Pick(border));
      // Long borders are left alone, so no face of more than 12 sides is made here. An empty loop
      // means there is nothing to close.
      if (loop.empty() || loop.size() > 12) return Skip();
      QorListPtrQorNepEdge list = ToList<QorListPtrQorNepEdge>(loop);
      SpoilEdges(ioContext, list, bad);
      QorNepFace* face = nullptr;
      diag = op->CreateFace(list, face);
      ioContext.Note("face on a border loop of " + std::to_string(loop.size()) + BadName(bad));
      break;
    }
    case 1: {  // the same from the loop's vertices, sometimes reversed
      std::vector<QorNepEdge*> border = BorderEdges(ioContext);
      if (border.empty()) return Skip();
      std::vector<QorNepVertex*> loop = LoopVertices(BorderLoop(r.Pick(border)));
      // Fewer than three vertices bound no face. This also covers an empty loop.
      if (loop.size() < 3 || loop.size() > 12) return Skip();
      // Reversing the order asks for the face with the opposite orientation, so the service meets
      // both directions round the same hole.
      if (r.Chance(0.5)) std::reverse(loop.begin(), loop.end());
      QorListPtrQorNepVertex list = ToList<QorListPtrQorNepVertex>(loop);
      SpoilVertices(ioContext, list, bad);
      QorNepFace* face = nullptr;
      diag = op->CreateFace(list, face);
      ioContext.Note("face on the vertices of a border loop of " + std::to_string(loop.size()) + BadName(bad));
      break;
    }
    case 2: {  // a face on points: on a free edge and one new point
      std::vector<QorNepEdge*> border = BorderEdges(ioContext);
      if (border.empty()) return Skip();
      QorNepEdge* edge = r.Pick(border);
      // A border edge has no second face, so its first face is the one beside it. The edge's start
      // and end are then taken as that face runs along it.
      QorNepFace* beside = edge->GetFirstFace();
      QorMathPoint a(edge->GetStartVertex(beside)->GetCoordinates());
      QorMathPoint b(edge->GetEndVertex(beside)->GetCoordinates());
      QorMathPoint c = CenterFace(beside);
      // The new point is the face's centre mirrored through the middle of the edge. With a =
      // (0,0,0), b = (1,0,0) and a centre of (0.5,0.5,0) it becomes (0.5,-0.5,0), on the free side
      // of the edge.
      QorMathPoint far((a.X() + b.X()) - c.X(), (a.Y() + b.Y()) - c.Y(), (a.Z() + b.Z()) - c.Z());
      if (r.Chance(0.04)) far = QorMathPoint(kNaN, 0, 0);
      QorListValQorMathPoint points;
      // The end comes before the start, so the new triangle runs along the shared edge against the
      // face beside it, as two faces of one orientation must.
      points.Append(b);
      points.Append(a);
      points.Append(far);
      QorNepFace* face = nullptr;
      diag = op->CreateFace(points, face);
      ioContext.Note("triangle on points beside a free edge");
      break;
    }
    case 3: {
      QorNepEdge* edge = r.Pick(edges);
      const double ratio = RandomRatio(ioContext);
      diag = op->SplitEdge(edge, ratio);
      ioContext.Note("split an edge at " + Num(ratio));
      break;
    }
    case 4: {
      // StaleEdge may answer null, which is passed on as it is, so the service meets a null edge
      // as well as a removed one.
      QorNepEdge* edge = r.Chance(0.95) ? r.Pick(edges) : ioContext.StaleEdge();
      diag = op->MergeFaces(edge);
      ioContext.Note(edge && !edge->GetMesh() ? "merge the faces of a removed edge" : "merge the faces of an edge");
      break;
    }
    case 5: {
      QorNepVertex* vertex = r.Pick(vertices);
      diag = op->MergeFaces(vertex);
      ioContext.Note("merge the faces round a vertex of " + std::to_string(vertex->GetNbEdges()) + " edges");
      break;
    }
    case 6: {
      std::vector<QorNepFace*> region = FaceRegion(ioContext, r.Int(2, 5));
      QorListPtrQorNepFace list = ToList<QorListPtrQorNepFace>(region);
      SpoilFaces(ioContext, list, bad);
      diag = op->MergeFaces(list);
      ioContext.Note("merge " + std::to_string(region.size()) + " faces" + BadName(bad));
      break;
    }
    case 7: {
      diag = op->RemoveFace(r.Pick(faces));
      ioContext.Note("remove a face");
      break;
    }
    case 8: {  // split a face between two corners that are not neighbours
      QorNepFace* face = r.Pick(faces);
      const int n = face->GetNbEdges();
      const int i = r.Int(1, n);
      // The offset from corner i is 2 to n - 2, which leaves out both neighbours. With n = 6 and i
      // = 5 the offsets 2 to 4 give corners 1 to 3. A triangle has no such corner, so its offset
      // of 2 lands on a neighbour. One draw in ten takes the next corner on purpose.
      const int j = r.Chance(0.9) ? (i + r.Int(2, std::max(2, n - 2)) - 1) % n + 1 : i % n + 1;
      diag = op->SplitFace(face->GetVertex(i), face->GetVertex(j));
      ioContext.Note("split a face of " + std::to_string(n) + " sides between corners " + std::to_string(i) +
                     " and " + std::to_string(j));
      break;
    }
    case 9: {
      QorNepEdge* edge = r.Pick(edges);
      diag = op->MergeVertices(edge, nullptr);
      ioContext.Note("merge the ends of an edge");
      break;
    }
    case 10: {
      QorNepFace* face = r.Pick(faces);
      diag = op->MergeVertices(face, nullptr);
      ioContext.Note("merge the corners of a face of " + std::to_string(face->GetNbEdges()) + " sides");
      break;
    }
    case 11: {  // consecutive corners of a face, onto one of them or their mean
      QorNepFace* face = r.Pick(faces);
      const int n = face->GetNbEdges();
      const int first = r.Int(1, n);
      // At most n - 1 corners are merged, so a face of three or more sides keeps at least one
      // corner out of the list.
      const int count = r.Int(2, std::max(2, n - 1));
      QorListPtrQorNepVertex list;
      // The index wraps past the last corner and counts from 1: with n = 5, first = 4 and count =
      // 3 the corners are 4, 5 and 1.
      for (int k = 0; k < count; ++k) list.Append(face->GetVertex((first - 1 + k) % n + 1));
      if (r.Chance(0.5)) {
        diag = op->MergeVertices(list, list[r.Int(1, list.Size())]);
      } else {
        // The cast chooses the overload that takes a position. A bare nullptr would fit the vertex
        // overload just as well, and the call would be ambiguous.
        diag = op->MergeVertices(list, static_cast<const double*>(nullptr));
      }
      ioContext.Note("merge " + std::to_string(count) + " consecutive corners of a face of " + std::to_string(n));
      break;
    }
    default: {
      // A vertex of valence two when there is one.
      QorNepVertex* vertex = r.Pick(vertices);
      // The first vertex of valence two is taken with a chance of 0.8, then the next one, and so
      // on. If none is taken the random pick stays, which gives the service vertices it has to
      // turn down.
      for (QorNepVertex* v : vertices)
        if (v->GetNbEdges() == 2 && r.Chance(0.8)) {
          vertex = v;
          break;
        }
      diag = op->RemoveInternalValenceTwoVertex(vertex);
      ioContext.Note("remove a vertex of valence " + std::to_string(vertex->GetNbEdges()));
      break;
    }
  }
  // Every refusal of the service comes before the mesh changes, but for the
  // merges' closing Verification, whose failure (28 for a merge that leaves
  // pieces) comes with the merge made.
  Outcome outcome = Edit(diag, {});
  // These are the cases that merge the ends of an edge, the corners of a face or a run of corners.
  // The merges of faces, 4 to 6, do not belong here.
  const bool merge = kind >= 9 && kind <= 11;
  // Set by hand instead of through a list of codes: each failure counts as made before the edit,
  // except NotConnected after one of these merges.
  outcome._RefusedBeforeEdit = diag != D::Success && !(merge && diag == D::NotConnected);
  // The service works on meshes of any faces: splitting an inner edge or
  // merging faces round a vertex of three leaves inner vertices of valence
  // two, which the host then takes out; removing a face may part the mesh;
  // its edges may be as short as the resolution (1e-6), below the mesh
  // check's shortest edge.
  outcome._Tolerated = {D::InternalValenceTwo, D::DegenerateGeometry, D::ValenceTooHigh};
  // Faces on points take the last vertex found at each point, which may lie
  // on another piece than the edge beside them.
  outcome._MayDisconnect = kind <= 2 || kind == 7 || kind >= 9;
  // For the kinds that spoil no list, bad is still None, as it was set at the top.
  return WithBadEntry(ioContext, outcome, bad);
}

Outcome GlobalCut(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepEdge*> edges = ioContext.Edges();
  if (edges.empty()) return Skip();
  QorNepEdge* edge = r.Pick(edges);
  // A removed edge may not be at hand yet, and then the live one is kept.
  if (r.Chance(0.03)) edge = ioContext.StaleEdge() ? ioContext.StaleEdge() : edge;
  // The flag is read from the edge and not from the draw above, so it stays false when no removed
  // edge was there to take.
  const bool stale = !edge->GetMesh();
  const unsigned int nbCuts = static_cast<unsigned int>(r.Chance(0.97) ? r.Int(1, 3) : 0);
  std::vector<double> ratios;
  const bool withRatios = r.Chance(0.5);
  if (withRatios) {
    double left = 1.0;
    for (unsigned int k = 0; k < nbCuts; ++k) {
      // Each ratio takes 0.1 to 0.7 of what the ones before have left, so the sum stays below 1. A
      // first factor of 0.5 gives 0.5, a second of 0.4 gives 0.2, and 0.3 is left for the third.
      const double ratio = left * r.Real(0.1, 0.7);
      ratios.push_back(ratio);
      left -= ratio;
    }
    // Only the first ratio is spoiled, by a NaN or by 1.5, which is longer than the whole edge.
    // This comes after the loop, so the other ratios keep their values.
    if (!ratios.empty() && r.Chance(0.05)) ratios[0] = r.Chance(0.5) ? kNaN : 1.5;
  }
  std::unique_ptr<QorTavGlobalCutOperator> op(QorTavCreateGlobalCutOperator(ioContext.Mesh(), ioContext.Editor()));
  // With no cuts the vector is empty, and null is passed instead of its data pointer. The
  // parameter then has the same form as one without ratios.
  QorTavGlobalCutParameter* parameter =
      new QorTavGlobalCutParameter(edge, nbCuts, withRatios && !ratios.empty() ? ratios.data() : nullptr, 0);
  op->AddParameter(parameter);
  // The reference held here is given up once the parameter is added. From then on Run depends on
  // the operator's own hold on it, so this line must not move above AddParameter.
  parameter->Release();
  ioContext.Note(std::to_string(nbCuts) + " cuts" + (withRatios ? " with ratios" : "") +
                 (stale ? " on a removed edge" : ""));
  const D diag = op->Run();
  QorTavGlobalCutResult* result = nullptr;
  // The result is asked for after a successful run only, and its size must be even. An odd size
  // means that some edge lacks one of its two tags.
  if (diag == D::Success && op->GetResult(result) == D::Success && result && result->Size() % 2 != 0)
    ioContext.Breach("the cut's result does not hold two tags per edge");
  // The caller owns the result. After a failed run the pointer is still null, and deleting null
  // does nothing.
  delete result;
  Outcome outcome = Edit(diag, {D::InvalidValue, D::CellOfOtherMesh, D::NullObject, D::FaceNotQuad, D::Failed,
                                D::DegenerateGeometry});
  if (stale && diag == D::Success) ioContext.Breach("a removed edge was cut");
  return outcome;
}

Outcome MergeEdges(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepEdge*> border = BorderEdges(ioContext);
  // Two border edges are the least needed for a pair. The two picks are still independent, so the
  // same edge may come up as both first and second.
  if (border.size() < 2) return Skip();
  QorNepEdge* first = r.Pick(border);
  QorNepEdge* second = r.Pick(border);
  // Most of the time a nearby edge of the same border, two or three steps
  // along it: the gap a user closes.
  if (r.Chance(0.6)) second = StepAlongBorder(first, r.Int(1, 3));
  // This replacement comes after the step along the border, so that the step cannot overwrite it.
  // Without a removed edge at hand the second edge stays.
  if (r.Chance(0.03)) second = ioContext.StaleEdge() ? ioContext.StaleEdge() : second;
  const bool stale = !second->GetMesh();
  const double ratio = RandomRatio(ioContext);
  std::unique_ptr<QorTavMergeEdgesOperator> op(QorTavCreateMergeEdgesOperator(ioContext.Mesh(), ioContext.Editor()));
  op->SetEdges(first, second, ratio);
  ioContext.Note("ratio " + Num(ratio) + (stale ? ", second edge removed" : ""));
  const D diag = op->Run();
  // A merge that takes a removed edge is a breach even if the mesh is in order afterwards. The
  // test is needed here because Edit does not learn which edge was passed.
  if (stale && diag == D::Success) ioContext.Breach("a removed edge was merged");
  return Edit(diag, {D::NullInputMesh, D::NullInputEdge, D::CellOfOtherMesh, D::InvalidValue,
                     D::IncompatibleTopology, D::NullVertex, D::NullFace, D::CellNotFound, D::DegenerateGeometry});
}

Outcome MergeFaces(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepFace*> faces = ioContext.Faces();
  if (faces.size() < 2) return Skip();
  QorNepFace* first = r.Pick(faces);
  QorNepFace* second = r.Pick(faces);
  // Prefer a face of as many sides, facing the first one across the mesh.
  for (int tries = 0; tries < 8 && second->GetNbEdges() != first->GetNbEdges(); ++tries) second = r.Pick(faces);
  // The same face twice is an input of its own, for which SameCellTwice is among the refusals
  // below. It is set after the search for equal sides, which could otherwise replace it.
  if (r.Chance(0.03)) second = first;
  if (r.Chance(0.03)) second = ioContext.StaleFace() ? ioContext.StaleFace() : second;
  const bool stale = !second->GetMesh();
  const double ratio = RandomRatio(ioContext);
  std::unique_ptr<QorTavMergeFacesOperator> op(QorTavCreateMergeFacesOperator(ioContext.Mesh(), ioContext.Editor()));
  // Beyond the two faces and the ratio no further choice is made: both remaining arguments are
  // null, so the pairing of the corners is left to the operator.
  op->SetFaces(first, second, ratio, nullptr, nullptr);
  op->SetAutoWeight(r.Chance(0.5));
  // The numbers of sides are read while both faces are still as they were picked, since Run is
  // about to merge them.
  ioContext.Note("faces of " + std::to_string(first->GetNbEdges()) + " and " + std::to_string(second->GetNbEdges()) +
                 " sides, ratio " + Num(ratio) + (stale ? ", second face removed" : ""));
  const D diag = op->Run();
  if (stale && diag == D::Success) ioContext.Breach("a removed face was merged");
  return Edit(diag, {D::NullInputMesh, D::NullInputFace, D::CellOfOtherMesh, D::SameCellTwice, D::InvalidValue,
                     D::IncompatibleTopology, D::NullVertex, D::NullFace});
}

Outcome RemoveEdges(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepEdge*> inner = InnerEdges(ioContext);
  if (inner.empty()) return Skip();
  bool closed = false;
  // The limit of 100000 is meant to let the chain run on until it ends or closes. Here the closed
  // flag is used, for the note.
  std::vector<QorNepEdge*> chain = EdgeLoop(r.Pick(inner), 100000, closed);
  QorListPtrQorNepEdge edges = ToList<QorListPtrQorNepEdge>(chain);
  BadEntry bad;
  SpoilEdges(ioContext, edges, bad);
  std::unique_ptr<QorTavRemoveEdgesOperator> op(QorTavCreateRemoveEdgesOperator(ioContext.Mesh(), ioContext.Editor()));
  // The operator gets the address of the list. The list is declared before the operator and so
  // outlives it.
  op->SetEdges(&edges);
  ioContext.Note(std::string(closed ? "closed" : "open") + " chain of " + std::to_string(chain.size()) + BadName(bad));
  if (r.Chance(0.3)) {
    // Validation alone edits nothing.
    const D check = op->CheckEdges();
    ioContext.Note(std::string(", check ") + ToString(check));
    // Half of the checks end the step here, as a read-only one, so a change made by the check
    // alone would show. In the other half Run follows on the same operator, after its check.
    if (r.Chance(0.5)) return ReadOnly(check);
  }
  const D diag = op->Run();
  // Chains are validated one by one, each before it is touched: a bad entry
  // after a valid chain is refused once that chain is gone. Only a bad entry
  // in front of every chain must leave the mesh as it was.
  Outcome outcome = Edit(diag, {D::IncompatibleTopology, D::NullInputFace, D::FaceNotQuad, D::CellOfOtherMesh,
                                D::NoMesh, D::NullInputEdge});
  if (bad == BadEntry::None) return outcome;
  // A first entry that is not the first edge of the chain means the bad entry stands in front of
  // every chain. The strict rule for bad entries then applies. With the bad entry further back,
  // the weaker rule below is used.
  if (edges[1] != chain.front()) return WithBadEntry(ioContext, outcome, bad);
  // An earlier chain may already be gone when the bad entry is met, so a failure is not held to an
  // unchanged mesh.
  outcome._RefusedBeforeEdit = false;
  // A null entry may be passed over with success. The other kinds of bad entry must not be
  // accepted.
  if (diag == D::Success && bad != BadEntry::Null)
    ioContext.Breach(std::string("a list holding a") + BadName(bad) + " edge was accepted");
  return outcome;
}

Outcome RemoveFaces(Context& ioContext) {
  Rng& r = ioContext.R();
  // A connected region and scattered faces come up equally often, so removals open one hole or
  // several.
  std::vector<QorNepFace*> faces = r.Chance(0.5) ? FaceRegion(ioContext, r.Int(1, 4)) : ScatteredFaces(ioContext, 3);
  if (faces.empty()) return Skip();
  std::unique_ptr<QorTavRemoveFacesOperator> op(QorTavCreateRemoveFacesOperator(ioContext.Mesh(), ioContext.Editor()));
  for (QorNepFace* face : faces) op->SetFaceToRemove(face);
  // The flag needs both the draw and a removed face at hand, so the pointer passed below is not
  // null.
  const bool stale = r.Chance(0.04) && ioContext.StaleFace();
  if (stale) op->SetFaceToRemove(ioContext.StaleFace());
  ioContext.Note(std::to_string(faces.size()) + " faces" + (stale ? " and a removed one" : ""));
  const D diag = op->Run();
  if (stale && diag == D::Success) ioContext.Breach("a removed face was accepted");
  Outcome outcome = Edit(diag, {D::InvalidCount, D::NoMesh, D::CellOfOtherMesh, D::NullEdge});
  // With a removed face among the input, each failure counts as a refusal ahead of the edit,
  // whatever code Edit was given above. The live faces handed over before it must then still be
  // there.
  if (stale && diag != D::Success) outcome._RefusedBeforeEdit = true;
  return outcome;
}

Outcome Reverse(Context& ioContext) {
  std::unique_ptr<QorTavReverseMeshOrientationOperator> op(
      QorTavCreateReverseMeshOrientationOperator(ioContext.Mesh(), ioContext.Editor()));
  // Nothing is drawn here, as the operator has no settings. NoMesh is the one code that counts as
  // a refusal.
  return Edit(op->Run(), {D::NoMesh});
}

Outcome SubdivFaces(Context& ioContext) {
  std::vector<QorNepFace*> region;
  QorListPtrQorNepFace faces;
  BadEntry bad;
  // Fills the region, the operator's list and the kind of bad entry in one call. The note counts
  // the region, while the operator works on the list, which may hold the bad entry.
  if (!SpoiledRegion(ioContext, 6, region, faces, bad)) return Skip();
  const double ratio = RandomRatio(ioContext);
  std::unique_ptr<QorTavSubdivFacesOperator> op(QorTavCreateSubdivFacesOperator(ioContext.Mesh(), ioContext.Editor()));
  op->AddFaces(&faces, ratio);
  ioContext.Note(std::to_string(region.size()) + " faces" + BadName(bad) + ", ratio " + Num(ratio));
  const D diag = op->Run();
  return WithBadEntry(ioContext, Edit(diag, {D::InvalidValue, D::CellOfOtherMesh, D::TooFewEdges, D::NullEdge,
                                             D::NullVertex, D::DegenerateGeometry, D::NullObject}),
                      bad);
}

Outcome FixValence2(Context& ioContext) {
  std::unique_ptr<QorTavFixInternalValence2VertexOperator> op(
      QorTavCreateFixInternalValence2Operator(ioContext.Mesh(), ioContext.Editor()));
  // Runs over the whole mesh and needs no selection. A mesh without such vertices is a normal
  // input here, so the step is not skipped.
  return Edit(op->Run(), {D::NoMesh, D::OperatorMissing});
}

Outcome Offset(Context& ioContext) {
  Rng& r = ioContext.R();
  const bool relative = r.Chance(0.3);
  // A relative offset is drawn from -0.1 to 0.4 and already has its sign. An absolute one is a
  // length on the scale of half the mean edge, and the next line turns half of those negative.
  double offset = relative ? r.Real(-0.1, 0.4) : RandomLength(ioContext, 0.5 * ioContext.MeanEdgeLength());
  if (!relative && r.Chance(0.5)) offset = -offset;
  std::unique_ptr<QorTavOffsetMeshOperator> op(QorTavCreateOffsetMeshOperator(ioContext.Mesh(), ioContext.Editor()));
  op->SetOffset(offset);
  op->SetRelativeMode(relative ? 1 : 0);
  QorListPtrQorNepVertex vertices;
  BadEntry bad = BadEntry::None;
  const bool some = r.Chance(0.5);
  // Without this branch SetVertices is not called and the offset applies to every vertex, as the
  // note then says.
  if (some) {
    std::vector<QorNepVertex*> all = ioContext.Vertices();
    const int count = r.Int(1, 6);
    // The picks may repeat, so fewer vertices than the count in the note may be concerned.
    for (int k = 0; k < count && !all.empty(); ++k) vertices.Append(r.Pick(all));
    SpoilVertices(ioContext, vertices, bad);
    op->SetVertices(&vertices);
  }
  ioContext.Note(std::string(relative ? "relative " : "absolute ") + Num(offset) +
                 (some ? ", " + std::to_string(vertices.Size()) + " vertices" + BadName(bad) : ", every vertex"));
  const D diag = op->Run();
  // Every refusal of the offset comes before any vertex moves.
  Outcome outcome = Edit(diag, {});
  outcome._RefusedBeforeEdit = diag != D::Success;
  return WithBadEntry(ioContext, outcome, bad);
}

// Geometry edits through the change-geometry operator, then its Run.
Outcome ChangeGeometry(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepVertex*> vertices = ioContext.Vertices();
  std::vector<QorNepEdge*> edges = ioContext.Edges();
  std::vector<QorNepFace*> faces = ioContext.Faces();
  if (vertices.empty() || edges.empty() || faces.empty()) return Skip();
  std::unique_ptr<QorTavChangeGeometryOperator> op(
      QorTavCreateChangeGeometryOperator(ioContext.Mesh(), ioContext.Editor()));
  if (r.Chance(0.3)) op->SetAutoWeightOnVertices(1);
  // Each component of a displacement or a detail is at most a tenth of the mean edge length, so a
  // single edit stays small against the mesh.
  const double scale = 0.1 * ioContext.MeanEdgeLength();
  const int nbEdits = r.Int(1, 4);
  for (int k = 0; k < nbEdits; ++k) {
    const double vector[3] = {scale * r.Real(-1, 1), scale * r.Real(-1, 1), scale * r.Real(-1, 1)};
    const double badVector[3] = {kNaN, 0.0, 0.0};
    const bool spoil = r.Chance(0.05);
    const int level = r.Int(1, 2);
    D diag = D::Success;
    std::string what;
    switch (r.Int(0, 11)) {
      case 0: {
        QorNepVertex* v = r.Pick(vertices);
        const double* c = v->GetCoordinates();
        // One NaN coordinate is enough to make the position invalid. The other two stay in order,
        // so an operator that tests x alone would let it through.
        diag = op->SetVertexCoordinates(v, c[0] + vector[0], spoil ? kNaN : c[1] + vector[1], c[2] + vector[2]);
        what = "move a vertex";
        break;
      }
      case 1:
        // For this case a bad input is a removed vertex and not a bad number. When none is at hand
        // the edit is made on a live one.
        diag = op->SetVertexWeight(spoil && ioContext.StaleVertex() ? ioContext.StaleVertex() : r.Pick(vertices),
                                   r.Real(0.0, 1.0));
        what = "vertex weight";
        break;
      case 2:
        diag = op->SetSharpnessOnEdge(r.Pick(edges), static_cast<short>(r.Chance(0.5) ? r.Int(0, 100) : 999),
                                      static_cast<unsigned char>(r.Int(0, 1)));
        what = "sharpness";
        break;
      case 3:
        diag = op->SetSmoothingOnEdge(r.Pick(edges), static_cast<unsigned char>(r.Int(0, 1)));
        what = "smoothing";
        break;
      case 4:
        diag = op->SetDetail(r.Pick(vertices), level, spoil ? badVector : vector);
        what = "vertex detail";
        break;
      case 5: {
        // At a given level the inner points of an edge are numbered from 1 to 2^level - 1: just 1
        // at level 1, and 1 to 3 at level 2.
        const int index = r.Int(1, (1 << level) - 1);
        diag = op->AddDetail(r.Pick(edges), index, level, spoil ? badVector : vector);
        what = "edge detail";
        break;
      }
      case 6: {
        QorNepFace* face = r.Pick(faces);
        // A quad is treated as one grid of 2^level steps a side. Other faces use a grid per
        // daughter with half as many steps. At level 2 a quad takes indices 1 to 3 and a daughter
        // only 1. At level 1 the daughter's upper bound would be 0, and the max below raises it to
        // 1.
        const int n = face->GetNbEdges() == 4 ? (1 << level) : (1 << (level - 1));
        // Zero stands for the quad itself. The draw for other faces stops at 3, a number that a
        // triangle can also serve.
        const int daughter = face->GetNbEdges() == 4 ? 0 : r.Int(1, 3);
        diag = op->SetDetail(face, r.Int(1, std::max(1, n - 1)), r.Int(1, std::max(1, n - 1)), level,
                             spoil ? badVector : vector, daughter);
        what = "face detail";
        break;
      }
      case 7:
        diag = op->RemoveDetail(r.Pick(vertices), level);
        what = "remove a vertex detail";
        break;
      case 8:
        diag = r.Chance(0.5) ? op->RemoveLOD(r.Pick(edges), level) : op->RemoveLOD(r.Pick(faces), level);
        what = "remove a level of detail";
        break;
      case 9:
        diag = r.Chance(0.5) ? op->ConvertDetailsToLocalFrame() : op->ConvertDetailsToGlobalFrame();
        what = "details frame";
        break;
      case 10:
        diag = op->SetWeightOnAllBoundaryVertices(r.Real(0.0, 1.0));
        what = "border weights";
        break;
      default:
        diag = op->RemoveAllDetails();
        what = "remove every detail";
        break;
    }
    // The answer of each edit goes into the note, so the whole sequence can be read back when a
    // later one is refused.
    ioContext.Note(what + (spoil ? " (bad)" : "") + " " + ToString(diag) + "; ");
    // A refused edit changes nothing: stop there and let the step check it.
    if (diag != D::Success) {
      Outcome outcome = Edit(diag, {});
      // Only when the first edit is refused must the mesh be as it was before the step.
      outcome._RefusedBeforeEdit = k == 0;
      // For a later refusal the outcome is turned into a success, since the mesh has changed and
      // must be checked as an edited one. Run is not reached on this path.
      if (k > 0) outcome._Diag = D::Success;  // the edits before it stand
      if (k > 0) outcome._Compacted = true;
      return outcome;
    }
  }
  // Run comes once, after the edits have been accepted one by one. The empty list means that no
  // failure at this point passes for a refusal ahead of the edit.
  return Edit(op->Run(), {});
}

Outcome Transform(Context& ioContext) {
  Rng& r = ioContext.R();
  // A rotation about a random axis, scaled, sometimes sheared; now and then
  // a singular, an enormous or a non-finite map.
  double axis[3] = {r.Real(-1, 1), r.Real(-1, 1), r.Real(-1, 1)};
  // The small term keeps the division below from being one by zero when the three components are
  // all zero. The axis is then a zero vector instead of NaN.
  const double norm = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]) + 1e-12;
  for (double& a : axis) a /= norm;
  const double angle = r.Real(-3.14, 3.14), c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  double scale = r.Real(0.5, 2.0);
  // Eight draws in a hundred go to one of three odd scales: zero makes the map singular, 1e300
  // makes products of coordinates overflow, and NaN spoils each entry of the matrix.
  const int odd = r.Chance(0.92) ? 0 : r.Int(1, 3);
  if (odd == 1) scale = 0.0;
  if (odd == 2) scale = 1e300;
  if (odd == 3) scale = kNaN;
  const double x = axis[0], y = axis[1], z = axis[2];
  // Read row by row, the nine terms are the rotation about the unit axis, times one common scale.
  // For the axis (0,0,1) and a quarter turn, c = 0, s = 1 and t = 1, and the rows are (0,-1,0),
  // (1,0,0) and (0,0,1).
  QorMath3x3Matrix matrix(scale * (t * x * x + c), scale * (t * x * y - s * z), scale * (t * x * z + s * y),
                          scale * (t * x * y + s * z), scale * (t * y * y + c), scale * (t * y * z - s * x),
                          scale * (t * x * z - s * y), scale * (t * y * z + s * x), scale * (t * z * z + c));
  QorMathTransformation transformation(matrix, QorMathVector(r.Real(-3, 3), r.Real(-3, 3), r.Real(-3, 3)));
  std::unique_ptr<QorTavTransformSubdivOperator> op(
      QorTavCreateTransformSubdivOperator(ioContext.Mesh(), transformation, ioContext.Editor()));
  ioContext.Note("scale " + Num(scale));
  return Edit(op->Run(), {D::NoMesh, D::InvalidValue});
}

// The symmetric mesh about a random plane, made from a copy: the input
// stays as it was, the result becomes the current mesh.
Outcome Symmetry(Context& ioContext) {
  Rng& r = ioContext.R();
  QorMathPlane plane = RandomPlane(ioContext);
  // The spoiled plane has a sound origin and a NaN in its normal, the reverse of the one used for
  // the cut.
  if (r.Chance(0.02)) plane = QorMathPlane(QorMathPoint(0, 0, 0), QorMathVector(kNaN, 0, 1));
  const int side = r.Chance(0.5) ? 1 : -1;
  // Mode 3 lies past the usual 0 to 2 and comes in one case of twenty. The note gives the
  // requested mode together with the one the operator reports.
  const int mode = r.Chance(0.95) ? r.Int(0, 2) : 3;
  const int crossing = r.Int(0, 3);
  // A separate editor on no mesh is used instead of the context's own, because the result is a new
  // mesh and the current one must not be edited.
  QorTavMeshTopoModifOperator* editor = ioContext.NewEditor(nullptr);
  std::unique_ptr<QorTavSymmetryOperator> op(QorTavCreateSymmetryOperator(ioContext.Mesh(), editor));
  op->SetPlane(plane, side, mode);
  op->SetPlaneCrossingMode(crossing);
  if (r.Chance(0.3)) op->SetPlaneEdgesWeight(static_cast<unsigned int>(r.Int(0, 120)), static_cast<unsigned char>(r.Int(0, 1)),
                                             static_cast<unsigned char>(r.Int(0, 1)));
  int classification = 0;
  // The classification is asked for ahead of Run in some cases and its value is dropped. What
  // counts is that the query does not disturb the run that follows.
  if (r.Chance(0.3)) op->GetClassification(classification);
  // The text of the input is taken after the settings and before Run. It is compared afterwards
  // whether the run succeeded or not, so a refusal may not touch the input either.
  const std::string before = MeshText(ioContext.Mesh());
  Outcome outcome;
  outcome._NewMesh = true;
  outcome._Diag = op->Run();
  if (MeshText(ioContext.Mesh()) != before) ioContext.Breach("the symmetry changed its input mesh");
  ioContext.Note("mode " + std::to_string(mode) + " (" + std::to_string(op->GetMode()) + "), side " +
                 std::to_string(side) + ", crossing " + std::to_string(crossing));
  // The result must be fetched while the operator is alive. The note above reads the operator's
  // mode for the same reason ahead of the reset.
  QorNepMesh* result = outcome._Diag == D::Success ? op->GetResultMesh() : nullptr;
  if (outcome._Diag == D::Success && !result) ioContext.Breach("a symmetry without its result mesh");
  // The order matters: the operator goes first, then its editor, and the current mesh is replaced
  // last, as the operator was created on that mesh.
  op.reset();
  editor->Release();
  if (result) ioContext.ReplaceMesh(result);
  return outcome;
}

}  // namespace

// Symmetry is the one entry here that brings a new current mesh. The others work on the current
// mesh through the context's editor.
void AddEditingActions(std::vector<Action>& ioActions) {
  ioActions.push_back({"bevel edges", Bevel, 6});
  ioActions.push_back({"split edges", SplitEdges, 3});
  ioActions.push_back({"split vertex", SplitVertex, 2});
  ioActions.push_back({"cut by plane", CutByPlane, 4});
  ioActions.push_back({"n-gon edition", NGonEdition, 8});
  ioActions.push_back({"global cut", GlobalCut, 4});
  ioActions.push_back({"merge edges", MergeEdges, 3});
  ioActions.push_back({"merge faces", MergeFaces, 3});
  ioActions.push_back({"remove edges", RemoveEdges, 3});
  ioActions.push_back({"remove faces", RemoveFaces, 3});
  ioActions.push_back({"reverse orientation", Reverse, 1});
  ioActions.push_back({"subdivide faces", SubdivFaces, 4});
  ioActions.push_back({"fix valence two", FixValence2, 1});
  ioActions.push_back({"offset", Offset, 2});
  ioActions.push_back({"change geometry", ChangeGeometry, 3});
  ioActions.push_back({"transform", Transform, 1});
  ioActions.push_back({"symmetry", Symmetry, 3});
}

}  // namespace soak
