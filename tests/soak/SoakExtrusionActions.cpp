// Extrusion of face sets and of border-edge chains, and faces added on free
// edges.

#include "SoakActions.h"
#include "SoakSelections.h"

#include "QorMathPlane.h"
#include "QorTavExtrudeFacesOperator.h"
#include "QorTavFacesCreatorOperator.h"
#include "QorTavXtrudeNEdgesOperator.h"
#include "QorTavXtrudeNEdgesParameter.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace soak {

namespace {

using D = QorNepDiag;

// Sets up one of three extrusion operators on a random face region, gives it random options and
// runs it once. No diagnostic is listed as an early refusal here; a non-finite length is handled
// apart, after the run.
Outcome ExtrudeFaces(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepFace*> region;
  QorListPtrQorNepFace faces;
  BadEntry bad;
  if (!SpoiledRegion(ioContext, 6, region, faces, bad)) return Skip();
  const int kind = r.Int(0, 5);
  // Draws 0 to 3 all end in the last branch, so the plain group operator takes four of the six
  // values and the other two operators take one each.
  std::unique_ptr<QorTavExtrudeFacesOperator> op(
      kind == 4   ? QorTavCreateExtrudeNFacesOperator(ioContext.Mesh(), ioContext.Editor())
      : kind == 5 ? QorTavCreateExtrudeFillJoinMergeFacesOperator(ioContext.Mesh(), ioContext.Editor())
                  : QorTavCreateExtrudeFacesOperator(ioContext.Mesh(), ioContext.Editor()));
  op->AddFaces(&faces);
  const int pure = r.Int(0, 2);
  op->SetPureExtrusion(pure);
  const bool close = r.Chance(0.25);
  op->SetCloseXtrude(close ? 1 : 0);
  op->SetInvertXtrudeDir(r.Chance(0.8) ? 1 : 0);
  // About three runs in ten use the fixed length -1. The others draw a length with the mean edge
  // as its scale, and that length is not assumed finite further down.
  const double length = r.Chance(0.3) ? -1.0 : RandomLength(ioContext, ioContext.MeanEdgeLength());
  op->SetLength(length);
  op->SetAutoWeightOnSelectedVertices(r.Chance(0.3) ? 1 : 0);
  if (r.Chance(0.2)) op->SetWeightOnFreeEdges(r.Int(-100, 100));
  std::string tags;
  // The tags are read before Run, while the faces of the region are still the ones that were
  // picked.
  for (QorNepFace* face : region) tags += " " + std::to_string(face->GetTag());
  ioContext.Note(std::string(kind == 4 ? "N faces" : kind == 5 ? "fill join merge" : "groups") + ", " +
                 std::to_string(region.size()) + " faces" + tags + BadName(bad) + ", pure " + std::to_string(pure) +
                 (close ? ", closed" : "") + ", length " + Num(length));
  const D diag = op->Run();
  Outcome outcome = Edit(diag, {});
  // A failure with a NaN or infinite length counts as a refusal before any edit, so the mesh is
  // expected unchanged. With a finite length the flag stays as Edit set it.
  if (diag != D::Success && !std::isfinite(length)) outcome._RefusedBeforeEdit = true;
  return WithBadEntry(ioContext, outcome, bad);
}

Outcome XtrudeEdges(Context& ioContext) {
  Rng& r = ioContext.R();
  bool closed = false;
  QorNepVertex* start = nullptr;
  QorNepVertex* end = nullptr;
  // The limit of 100000 in effect asks for the whole border run; otherwise the chain is held to
  // between 1 and 10 edges.
  std::vector<QorNepEdge*> chain = BorderChain(ioContext, r.Chance(0.3) ? 100000 : r.Int(1, 10), closed, start, end);
  if (chain.empty()) return Skip();
  QorListPtrQorNepEdge edges = ToList<QorListPtrQorNepEdge>(chain);
  BadEntry bad;
  // Spoiling works on the list given to the operator. The note below takes its size from chain, so
  // it shows the length that was picked.
  SpoilEdges(ioContext, edges, bad);
  std::unique_ptr<QorTavXtrudeNEdgesOperator> op(
      QorTavCreateXtrudeNEdgesOperator(ioContext.Mesh(), ioContext.Editor()));
  const bool advanced = r.Chance(0.35);
  // The mode is set before the edges are added, and it decides which setters are used below:
  // sectors, angle and draft direction in advanced mode, fixed vector and mean plane in standard
  // mode.
  if (advanced) op->SetAdvancedMode();
  op->AddEdges(&edges);
  const double mean = ioContext.MeanEdgeLength();
  // The plane is drawn in advanced mode too, where nothing uses it. Moving the call into the
  // standard branch would shift the random numbers that later draws receive.
  QorMathPlane plane = RandomPlane(ioContext);
  std::string note = std::string(advanced ? "advanced" : "standard") + ", " + (closed ? "closed" : "open") +
                     " chain of " + std::to_string(chain.size()) + BadName(bad);
  if (advanced) {
    const int sectors = r.Int(0, 3);
    op->SetNbSectors(sectors);
    if (r.Chance(0.6)) op->SetLength(RandomLength(ioContext, mean));
    if (r.Chance(0.5)) op->SetAngle(r.Real(-30, 90));
    if (r.Chance(0.3)) op->SetDraftDirection(QorMathDirection(r.Real(-1, 1), r.Real(-1, 1), r.Real(-1, 1)));
    note += ", " + std::to_string(sectors) + " sectors";
  } else {
    if (r.Chance(0.5)) op->SetLength(nullptr, RandomLength(ioContext, mean));
    if (r.Chance(0.2)) {
      QorMathVector vector(r.Real(-1, 1), r.Real(-1, 1), r.Real(-1, 1));
      op->SetExtrapoleFixedVector(&vector);
      note += ", fixed vector";
    }
    if (r.Chance(0.15)) {
      op->SetMeanPlane(&plane, static_cast<unsigned char>(r.Int(0, 1)));
      note += ", mean plane";
    }
    if (r.Chance(0.1)) op->SetExtrapoleLength(RandomLength(ioContext, mean));
    if (r.Chance(0.1)) op->SetBaseMeshMxN(1);
  }
  // Both modes reach this. The weights run from -10 to 120, so values below 0 and above 100 are
  // tried as well.
  if (r.Chance(0.3)) op->SetInputEdgesWeight(r.Int(-10, 120), static_cast<unsigned char>(r.Int(0, 1)));
  op->SetAutoWeight(static_cast<unsigned char>(r.Int(0, 1)));
  ioContext.Note(note);
  const D diag = op->Run();
  // One chain: its refusals come before any of its cells is made.
  Outcome outcome = Edit(diag, {D::InvalidListSize, D::NullCellInList, D::CellOfOtherMesh, D::EdgeNotFree,
                                D::NullVertex, D::DegenerateGeometry, D::InvalidValue, D::Failed,
                                D::IncompatibleTopology});
  return WithBadEntry(ioContext, outcome, bad);
}

// Works in two stages: a setter takes the edge or the loop and may refuse it, and Run is reached
// only once that setter has answered Success.
Outcome FacesCreator(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepEdge*> border = BorderEdges(ioContext);
  if (border.empty()) return Skip();
  std::unique_ptr<QorTavFacesCreatorOperator> op(
      QorTavCreateFacesCreatorOperator(ioContext.Mesh(), ioContext.Editor()));
  QorNepEdge* edge = r.Pick(border);
  // A removed edge replaces the picked one in about four runs in a hundred, provided the context
  // has one to give.
  if (r.Chance(0.04) && ioContext.StaleEdge()) edge = ioContext.StaleEdge();
  D diag = D::Success;
  const int kind = r.Int(0, 2);
  if (kind == 0) {
    diag = op->SetAddQuadFace(edge);
    ioContext.Note("quad on a free edge");
  } else if (kind == 1) {
    diag = op->SetAddTriangularFace(edge);
    ioContext.Note("triangle on a free edge");
  } else {
    std::vector<QorNepEdge*> loop = BorderLoop(edge);
    // Loops of more than 10 edges are passed over, so the single face made here has at most 10
    // sides.
    if (loop.empty() || loop.size() > 10) return Skip();
    QorListPtrQorNepEdge list = ToList<QorListPtrQorNepEdge>(loop);
    diag = op->SetAddFace(list);
    ioContext.Note("face on a border loop of " + std::to_string(loop.size()));
  }
  if (!edge->GetMesh()) ioContext.Note(" (removed edge)");
  // An edge without a mesh has been removed from it, and nothing may grow there. Kind 2 is left
  // out because its setter gets the loop and not the edge itself.
  if (!edge->GetMesh() && kind < 2 && diag == D::Success) ioContext.Breach("a face grown on a removed edge");
  if (diag != D::Success) {
    return Edit(diag, {D::NoMesh, D::OperatorMissing, D::CellOfOtherMesh, D::EdgeNotFree, D::NullFace, D::Failed,
                       D::DegenerateGeometry, D::IncompatibleTopology, D::InvalidListSize, D::NullCellInList});
  }
  // The setter has accepted by now, so a failure from Run is not listed as an early refusal.
  return Edit(op->Run(), {});
}

}  // namespace

// The action functions have internal linkage, so other files can reach them only through the
// pointers stored here. A new action must be added to this list to be run.
void AddExtrusionActions(std::vector<Action>& ioActions) {
  ioActions.push_back({"extrude faces", ExtrudeFaces, 7});
  ioActions.push_back({"extrude edges", XtrudeEdges, 6});
  ioActions.push_back({"faces creator", FacesCreator, 3});
}

}  // namespace soak
