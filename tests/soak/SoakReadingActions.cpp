// What a host does between edits: topology queries, evaluations of the
// limit surface, display tessellation, refined meshes, a save and reopen,
// and the mesh's update. The queries and evaluations must leave the mesh as
// it was; their answers are checked against what can be worked out
// independently here.

#include "SoakActions.h"
#include "SoakSelections.h"

#include "QorMathBox.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepVisuCreator.h"
#include "QorNepVisuStore.h"
#include "QorNepZKOIO.h"
#include "QorTavBaseMeshComparator.h"
#include "QorTavBorderEdgesExtractor.h"
#include "QorTavChainEdgesOperator.h"
#include "QorTavCheckAndHeal.h"
#include "QorTavConnexityFacesOperator.h"
#include "QorTavConnexityMeshOperator.h"
#include "QorTavDijkstraOperator.h"
#include "QorTavDualMeshOperator.h"
#include "QorTavEdgeData.h"
#include "QorTavEdgeEvaluator.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavEvalResult.h"
#include "QorTavFaceData.h"
#include "QorTavGeometryFunctions.h"
#include "QorTavLenghtEdgesOperator.h"
#include "QorTavLevelNEvaluator.h"
#include "QorTavLimitPointOperator.h"
#include "QorTavMeshFromSubdivisionOperator.h"
#include "QorTavMultiEvaluator.h"
#include "QorTavSharpEdgesPathOperator.h"
#include "QorTavSplitMeshByBoundaryOperator.h"
#include "QorTavVertexNormals.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace soak {

namespace {

using D = QorNepDiag;

// A NaN or an infinity in any of the three coordinates fails the test. The pointer must lead to at
// least three doubles; the overloads for points and vectors come through here.
bool Finite(const double* iXyz) { return std::isfinite(iXyz[0]) && std::isfinite(iXyz[1]) && std::isfinite(iXyz[2]); }
bool Finite(const QorMathPoint& iPoint) { return Finite(iPoint.GetCoord()); }
bool Finite(const QorMathVector& iVector) { return Finite(iVector.GetCoord()); }
// A NaN length fails too, since no comparison with NaN holds.
bool Unit(const QorMathVector& iVector) { return std::fabs(iVector.Norm() - 1.0) < 1e-6; }

// ---------------------------------------------------------------------------
// Topology queries

Outcome ChainEdges(Context& ioContext) {
  // Picks edges at random, lets the operator sort them into chains, then checks that the chains
  // hold as many edges as were put in and that neighbours in a chain touch.
  Rng& r = ioContext.R();
  std::vector<QorNepEdge*> all = r.Chance(0.5) ? BorderEdges(ioContext) : ioContext.Edges();
  if (all.empty()) return Skip();
  std::vector<QorNepEdge*> picked;
  std::unordered_set<const QorNepEdge*> distinct;
  const int count = r.Int(1, std::min(12, static_cast<int>(all.size())));
  // The same edge may be picked twice, and the counts below are compared with the distinct edges:
  // picking a, b and a again must give 2.
  for (int k = 0; k < count; ++k) {
    picked.push_back(r.Pick(all));
    distinct.insert(picked.back());
  }
  QorListPtrQorNepEdge edges = ToList<QorListPtrQorNepEdge>(picked);
  std::unique_ptr<QorTavChainEdgesOperator> query(QorTavCreateChainEdgesOperator());
  int nbEdges = 0;
  D diag = query->SetEdges(&edges, nbEdges);
  if (diag == D::Success && nbEdges != static_cast<int>(distinct.size()))
    ioContext.Breach("SetEdges counts " + std::to_string(nbEdges) + " edges for " + std::to_string(distinct.size()));
  if (r.Chance(0.3)) {
    QorListPtrQorNepVertex stops;
    std::vector<QorNepVertex*> vertices = ioContext.Vertices();
    for (int k = 0; k < 3; ++k) stops.Append(r.Pick(vertices));
    query->SetStopVertices(&stops);
  }
  if (diag == D::Success) diag = query->Run();
  if (diag == D::Success) {
    int nbChains = 0;
    query->GetNbChains(nbChains);
    int total = 0;
    for (int c = 1; c <= nbChains; ++c) {
      QorListPtrQorNepEdge chain;
      int n = 0;
      unsigned char closed = 0;
      query->GetChain(c, chain, n, closed);
      total += n;
      // Consecutive edges of a chain share a vertex.
      for (int k = 1; k < chain.Size(); ++k) {
        QorNepEdge* a = chain[k];
        QorNepEdge* b = chain[k + 1];
        // Each edge may run either way along the chain, so all four pairings of end vertices are
        // tried.
        if (a->GetStartVertex() != b->GetStartVertex() && a->GetStartVertex() != b->GetEndVertex() &&
            a->GetEndVertex() != b->GetStartVertex() && a->GetEndVertex() != b->GetEndVertex())
          ioContext.Breach("two consecutive edges of a chain share no vertex");
      }
    }
    // Stop vertices may change how many chains there are, but not the sum of their lengths, so one
    // test serves with and without them.
    if (total != static_cast<int>(distinct.size()))
      ioContext.Breach("the chains hold " + std::to_string(total) + " edges for " + std::to_string(distinct.size()));
  }
  ioContext.Note(std::to_string(count) + " edges");
  return ReadOnly(diag);
}

// Asks for the connected components, either with no seed or from a random face, edge or vertex,
// and expects the same single component in each case.
Outcome Components(Context& ioContext) {
  Rng& r = ioContext.R();
  QorNepCell* seed = nullptr;
  std::vector<QorNepFace*> faces = ioContext.Faces();
  std::vector<QorNepEdge*> edges = ioContext.Edges();
  std::vector<QorNepVertex*> vertices = ioContext.Vertices();
  const int kind = r.Int(0, 3);
  if (kind == 1) seed = r.Pick(faces);
  if (kind == 2) seed = r.Pick(edges);
  if (kind == 3) seed = r.Pick(vertices);
  std::unique_ptr<QorTavConnexityMeshOperator> query(QorTavCreateConnexityMeshOperator(ioContext.Mesh(), seed));
  const bool meshes = r.Chance(0.5);
  if (!meshes) query->SetNoConnexMeshes();
  D diag = query->Run();
  ioContext.Note(std::string(seed ? "from a seed" : "all") + (meshes ? ", meshes" : ""));
  if (diag != D::Success) return ReadOnly(diag);
  int nbComponents = 0;
  QorListPtrQorNepFace* components = nullptr;
  // The array of lists is freed here with delete[], which also accepts null. components[0] is read
  // only once the count is known to be 1, so an empty answer is reported without being indexed.
  diag = query->GetConnexComponents(nbComponents, components);
  // The mesh passed its check: it is one piece.
  if (diag == D::Success && (nbComponents != 1 || components[0].Size() != ioContext.Mesh()->GetNbFaces()))
    ioContext.Breach("a mesh in one piece gives " + std::to_string(nbComponents) + " components");
  delete[] components;
  if (meshes) {
    // Each component mesh handed out is released here once it has been verified, so the list's
    // pointers must not be used afterwards.
    QorListPtrQorNepMesh list;
    if (query->GetConnexMeshes(list) == D::Success)
      for (int k = 1; k <= list.Size(); ++k) {
        if (list[k] && list[k]->Verification() != D::Success) ioContext.Breach("a component mesh fails Verification");
        if (list[k]) list[k]->Release();
      }
  }
  return ReadOnly(diag);
}

// Runs two operators on the same patch of faces: one counts its components, the other lists its
// border. diag carries the first failure through to the end, and the later steps are skipped once
// it is set.
Outcome FaceSetQueries(Context& ioContext) {
  std::vector<QorNepFace*> region = FaceRegion(ioContext, ioContext.R().Int(1, 8));
  if (region.empty()) return Skip();
  QorListPtrQorNepFace faces = ToList<QorListPtrQorNepFace>(region);
  std::unordered_set<const QorNepFace*> inRegion(region.begin(), region.end());
  std::unique_ptr<QorTavConnexityFacesOperator> components(QorTavCreateConnexityFacesOperator(faces));
  D diag = components->Run();
  int nbComponents = 0;
  if (diag == D::Success) diag = components->GetNbConnexComponents(nbComponents);
  // A region grown through shared sides is one component.
  if (diag == D::Success && nbComponents != 1)
    ioContext.Breach("a region grown through its sides gives " + std::to_string(nbComponents) + " components");
  std::unique_ptr<QorTavBorderEdgesExtractor> extractor(QorTavCreateBorderEdgesExtractor(faces));
  if (diag == D::Success) diag = extractor->Run();
  if (diag == D::Success) {
    // Exactly the sides of the region with no region face across.
    std::unordered_set<const QorNepEdge*> expected;
    // A null answer for the face across is not in the region either, so sides on the mesh's own
    // border count too. A side shared by two region faces is met twice and left out both times.
    for (QorNepFace* face : region)
      for (int side = 1; side <= face->GetNbEdges(); ++side)
        if (!inRegion.count(face->GetAdjacentFace(side))) expected.insert(face->GetEdge(side));
    const QorListPtrQorNepEdge& found = extractor->GetBorderEdges();
    std::unordered_set<const QorNepEdge*> got;
    for (int k = 1; k <= found.Size(); ++k) got.insert(found[k]);
    // The sets alone would hide a repeated edge: if a and b are expected and the list holds a, b
    // and a, the sets agree but the sizes are 3 and 2.
    if (got != expected || found.Size() != static_cast<int>(expected.size()))
      ioContext.Breach("the border of a region holds " + std::to_string(found.Size()) + " edges for " +
                       std::to_string(expected.size()));
  }
  ioContext.Note(std::to_string(region.size()) + " faces");
  return ReadOnly(diag);
}

Outcome Dual(Context& ioContext) {
  QorTavDualMeshOperator query(ioContext.Mesh());
  const D diag = query.Run();
  if (diag == D::Success) {
    // The mesh handed out is released by this action after its last use, and a null one is a
    // breach because Run has claimed success.
    QorNepMesh* dual = query.GetDualMesh();
    if (!dual) {
      ioContext.Breach("the dual answers success without a mesh");
    } else {
      // One dual vertex per face, one dual edge per inner edge, one dual
      // face per inner vertex.
      int innerEdges = 0, innerVertices = 0;
      for (QorNepEdge* e : ioContext.Edges())
        if (e->GetSecondFace()) ++innerEdges;
      for (QorNepVertex* v : ioContext.Vertices())
        if (v->IsInternal()) ++innerVertices;
      // Four quads round one vertex have four inner edges, so their dual must have 4 vertices, 4
      // edges and 1 face.
      if (dual->GetNbVertices() != ioContext.Mesh()->GetNbFaces() || dual->GetNbEdges() != innerEdges ||
          dual->GetNbFaces() != innerVertices)
        ioContext.Breach("the dual has " + std::to_string(dual->GetNbVertices()) + " vertices, " +
                         std::to_string(dual->GetNbEdges()) + " edges and " + std::to_string(dual->GetNbFaces()) +
                         " faces");
      const D check = dual->Verification();
      if (check != D::Success && check != D::NotConnected)
        ioContext.Breach(std::string("the dual fails Verification: ") + ToString(check));
      dual->Release();
    }
  }
  return ReadOnly(diag);
}

// The fewest edges between two vertices, breadth first over every edge.
int HopDistance(QorNepVertex* iFrom, QorNepVertex* iTo) {
  // The map doubles as the mark for visited vertices: emplace succeeds only for one not seen
  // before, so the first distance given to it stays. Vertices leave the queue in order of
  // distance, which makes that first one the smallest. A vertex is at 0 from itself, and -1 means
  // that no path exists.
  std::unordered_map<const QorNepVertex*, int> distance{{iFrom, 0}};
  std::deque<QorNepVertex*> queue{iFrom};
  while (!queue.empty()) {
    QorNepVertex* v = queue.front();
    queue.pop_front();
    if (v == iTo) return distance[v];
    QorListPtrQorNepEdge* around = v->GetEdges();
    for (int k = 1; around && k <= around->Size(); ++k) {
      QorNepVertex* w = (*around)[k]->GetOtherVertex(v);
      if (w && distance.emplace(w, distance[v] + 1).second) queue.push_back(w);
    }
  }
  return -1;
}

Outcome ShortestPath(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepVertex*> vertices = ioContext.Vertices();
  if (vertices.size() < 2) return Skip();
  // Source and target may be the same vertex. Counted by edges, the checks below then ask for a
  // path of one vertex, no edge and cost 0.
  QorNepVertex* source = r.Pick(vertices);
  QorNepVertex* target = r.Pick(vertices);
  QorTavEdgeEvaluator counter;
  QorTavEdgeLengthEvaluator lengths;
  const bool byLength = r.Chance(0.5);
  // The plain evaluator must charge 1 for each edge, because the cost is compared with a number of
  // edges below; the other one must charge the straight length.
  QorTavDijkstraOperator query(ioContext.Mesh(), byLength ? static_cast<QorTavEdgeEvaluator*>(&lengths) : &counter);
  // Whether or not the search is given the target, the path to it is asked for afterwards and the
  // same checks apply.
  D diag = query.Run(source, r.Chance(0.7) ? target : nullptr);
  if (diag == D::Success) {
    QorListPtrQorNepVertex path;
    QorListPtrQorNepEdge edges;
    double cost = 0.0;
    diag = query.GetShortestPathTo(target, &path, &edges, &cost);
    if (diag == D::Success) {
      // The path is listed backwards, from the target at 1 to the source at the end, with edge k
      // between vertices k and k + 1. The size is tested first so that an empty path is not
      // indexed.
      if (path.Size() < 1 || path[1] != target || path[path.Size()] != source || edges.Size() != path.Size() - 1)
        ioContext.Breach("a shortest path that does not run from the target to the source");
      // The gap allowed between this sum and the cost grows with the sum: about 1e-9 for a very
      // short path and about 1e-6 for one 1000 long.
      double sum = 0.0;
      for (int k = 1; k <= edges.Size(); ++k) {
        QorNepEdge* e = edges[k];
        if (!e || e->GetOtherVertex(path[k]) != path[k + 1]) ioContext.Breach("a path edge that does not join its vertices");
        if (e && byLength) sum += (QorMathPoint(e->GetStartVertex()->GetCoordinates()) -
                                   QorMathPoint(e->GetEndVertex()->GetCoordinates()))
                                      .Norm();
      }
      if (!byLength) {
        // The breadth-first search gives an answer that owes nothing to the operator. Both the
        // cost, rounded because it is a double, and the number of edges must equal it.
        const int hops = HopDistance(source, target);
        if (static_cast<int>(std::lround(cost)) != hops || edges.Size() != hops)
          ioContext.Breach("a fewest-edge path of " + std::to_string(edges.Size()) + " edges, cost " +
                           std::to_string(cost) + ", where " + std::to_string(hops) + " suffice");
      } else if (std::fabs(sum - cost) > 1e-9 * (1.0 + sum)) {
        ioContext.Breach("a path whose cost is not the sum of its edge lengths");
      }
    }
  }
  ioContext.Note(byLength ? "by length" : "by edges");
  return ReadOnly(diag);
}

Outcome SharpPath(Context& ioContext) {
  Rng& r = ioContext.R();
  std::vector<QorNepVertex*> vertices = ioContext.Vertices();
  if (vertices.size() < 2) return Skip();
  QorNepVertex* start = r.Pick(vertices);
  QorNepVertex* end = r.Pick(vertices);
  QorListPtrQorNepEdge edges;
  // Finding no path is not a breach: whatever the operator answers goes to ReadOnly, and the edges
  // are examined after a success alone.
  const D diag = QorTavComputeSharpEdgesPathBetweenVertices(ioContext.Mesh(), start, end, edges);
  if (diag == D::Success)
    for (int k = 1; k <= edges.Size(); ++k)
      if (!QorTavSharpEdgesPathOperator::IsSharpInnerEdge(nullptr, nullptr, edges[k]))
        ioContext.Breach("a sharp-edge path through an edge that is not sharp");
  return ReadOnly(diag);
}

Outcome CheckQueries(Context& ioContext) {
  Rng& r = ioContext.R();
  const int kind = r.Int(0, 3);
  D diag = D::Success;
  if (kind == 0) {
    QorTavCheckAndHeal check(ioContext.Mesh());
    diag = check.Check();
    QorListPtrQorNepEdge border;
    check.GetBorderEdges(border);
    // An edge without a second face counts as border here, which includes an edge that no face
    // uses.
    int expected = 0;
    for (QorNepEdge* e : ioContext.Edges())
      if (!e->GetSecondFace()) ++expected;
    if (diag == D::Success && border.Size() != expected)
      ioContext.Breach("the check lists " + std::to_string(border.Size()) + " border edges");
    ioContext.Note("check");
  } else if (kind == 1) {
    QorTavLenghtEdgesOperator scan(ioContext.Mesh(), ioContext.Editor(), r.Real(0.0, 0.002));
    diag = scan.Run();
    if (diag == D::Success && scan.GetShortEdges().Size() != 0)
      ioContext.Breach("short edges found in a mesh that passed its check");
    ioContext.Note("short edges");
  } else if (kind == 2) {
    // The vertices on one side of the ring round a vertex: the vertex alone
    // when the ring is the boundary (the walk never crosses it).
    std::vector<QorNepVertex*> vertices = ioContext.Vertices();
    QorNepVertex* centre = r.Pick(vertices);
    QorListPtrQorNepVertex boundary;
    QorListPtrQorNepEdge* around = centre->GetEdges();
    for (int k = 1; around && k <= around->Size(); ++k) boundary.Append((*around)[k]->GetOtherVertex(centre));
    QorTavSplitMeshByBoundaryOperator fill(ioContext.Mesh(), &boundary);
    fill.SetStartVertex(centre);
    QorListPtrQorNepVertex result;
    diag = fill.Run(&result);
    // This is the answer for a finished fill, so it is turned into Success before ReadOnly sees
    // it. Other diagnostics pass through unchanged.
    if (diag == D::FloodFillCompleted) {
      if (result.Size() != 1 || result[1] != centre)
        ioContext.Breach("a flood fill inside the ring of a vertex gives " + std::to_string(result.Size()) +
                         " vertices");
      diag = D::Success;
    }
    ioContext.Note("flood fill");
  } else {
    // The mesh against its copy, then against the copy with one vertex
    // moved by more than the tolerance. The comparator pairs cells through
    // the faces: edges and vertices that no face uses (left for the next
    // update) find no partner by design.
    for (QorNepEdge* e : ioContext.Edges())
      if (!e->GetFirstFace()) return ReadOnly(diag);
    // Leaving here reports success with nothing compared, since diag has not been touched in this
    // branch.
    for (QorNepVertex* v : ioContext.Vertices())
      if (v->GetNbEdges() == 0) return ReadOnly(diag);
    qortest::MeshPtr copy(QorNepCreateMesh(ioContext.Mesh(), 0));
    QorTavBaseMeshComparator comparator;
    if (comparator.Run(ioContext.Mesh(), copy.get(), 1e-9) != QorTavBaseMeshComparator::Same)
      ioContext.Breach("a mesh differs from its copy");
    // Moving a vertex that no face uses would go unnoticed by a comparison made through the faces,
    // and would raise a false breach below.
    std::vector<QorNepVertex*> vertices;
    for (QorNepVertex* v : qortest::Vertices(copy.get()))
      if (v->GetFaces() && v->GetFaces()->Size() > 0) vertices.push_back(v);
    if (vertices.empty()) return ReadOnly(diag);
    QorNepVertex* moved = r.Pick(vertices);
    // By 1, or by far more than the rounding of a coordinate this large.
    const double x = moved->GetCoordinates()[0];
    // At x 20 the step is 1 and at x 5000 it is 5, both well above the 1e-3 given to the second
    // comparison. The move is made on the copy, so the mesh under test stays as it was.
    double p[3] = {x + std::max(1.0, 1e-3 * std::fabs(x)), moved->GetCoordinates()[1], moved->GetCoordinates()[2]};
    moved->SetCoordinates(p);
    QorTavBaseMeshComparator second;
    if (second.Run(ioContext.Mesh(), copy.get(), 1e-3) == QorTavBaseMeshComparator::Same)
      ioContext.Breach("a copy with a vertex moved by 1 compares the same");
    ioContext.Note("compare");
  }
  return ReadOnly(diag);
}

// ---------------------------------------------------------------------------
// Evaluation

// A random face with a level and a son quad (for a triangle) whose grid
// the evaluators read: n steps a side, (n + 1)^2 points.
struct GridSite {
  // Pick fills all five fields together. When the mesh has no faces it returns false and they keep
  // their defaults, so a caller must stop there rather than use the null face.
  QorNepFace* _Face = nullptr;
  int _Sides = 0, _Level = 0, _Daughter = 0, _N = 0;
  bool Pick(Context& ioContext) {
    Rng& r = ioContext.R();
    std::vector<QorNepFace*> faces = ioContext.Faces();
    if (faces.empty()) return false;
    _Face = r.Pick(faces);
    _Sides = _Face->GetNbEdges();
    _Level = r.Int(1, 3);
    _Daughter = _Sides == 4 ? 0 : r.Int(1, 3);
    // A triangle is first split into three quads, the sons 1 to 3, so a son is one subdivision
    // behind a whole quad. At level 3 a quad has 8 steps a side and a son has 4, which makes 81
    // and 25 points.
    _N = _Sides == 4 ? (1 << _Level) : (1 << (_Level - 1));
    return true;
  }
};

// Evaluates one grid point of a random face, then checks it against two other routes to the same
// surface: the limit-point grid and the limit box.
Outcome Evaluate(Context& ioContext) {
  Rng& r = ioContext.R();
  GridSite site;
  if (!site.Pick(ioContext)) return Skip();
  QorNepFace* face = site._Face;
  const int sides = site._Sides, level = site._Level, daughter = site._Daughter, n = site._N;
  // Both ends are included, so points on the sides and corners of the grid are drawn as well as
  // inner ones.
  const int u = r.Int(0, n), v = r.Int(0, n);
  QorTavEvalCommand command(r.Int(1, 3));
  if (r.Chance(0.5)) command.OrderEvalNormal();
  if (r.Chance(0.2)) command.OrderEvalPrincipalCurvatures();
  std::unique_ptr<QorTavMultiEvaluator> evaluator(QorTavCreateMultiEvaluator(command));
  QorTavEvalResult result;
  const D diag = evaluator->Eval(QorTavEvalLocation(face, level, u, v, daughter), result);
  ioContext.Note("face of " + std::to_string(sides) + " sides, level " + std::to_string(level) + " (" +
                 std::to_string(u) + ", " + std::to_string(v) + ") son " + std::to_string(daughter));
  if (diag == D::Success) {
    // The getters are called whatever was ordered, but a value is checked only when the command
    // says it was asked for.
    QorMathPoint point;
    result.GetPoint(point);
    QorMathVector normal, du, dv;
    result.GetNormal(normal);
    result.GetFirstDerivU(du);
    result.GetFirstDerivV(dv);
    if (command.IsSetToEvalPoint() && !Finite(point)) ioContext.Breach("a limit point that is not finite");
    if (command.IsSetToEvalNormal() && !Unit(normal)) ioContext.Breach("a limit normal that is not a unit vector");
    if (command.IsSetToEvalFirstDeriv() && (!Finite(du) || !Finite(dv)))
      ioContext.Breach("derivatives that are not finite");
    // The limit-point grid of the face agrees with the evaluator.
    if (command.IsSetToEvalPoint() && (sides == 3 || sides == 4)) {
      // Three doubles a point: with n 4 the grid has 25 points and 75 values. The operator is
      // given the number of doubles, not of points.
      std::vector<double> grid(static_cast<std::size_t>(3 * (n + 1) * (n + 1)));
      QorTavLimitPointOperator limit(face, grid.data(), static_cast<int>(grid.size()), level, daughter);
      if (limit.Run() == D::Success) {
        // The grid is stored with v running fastest. For n 4, u 2 and v 3 the point has index 2 *
        // 5 + 3 = 13, so its coordinates start at value 39.
        const double* g = &grid[static_cast<std::size_t>(3 * (u * (n + 1) + v))];
        const double gap = (QorMathPoint(g) - point).Norm();
        // The negated comparison makes a NaN gap a breach too.
        if (!(gap <= ioContext.Slack(1e-7)))
          ioContext.Breach("the limit-point grid and the evaluator disagree by " + std::to_string(gap));
        QorMathBox box;
        if (ComputeLimitBox(face, level, box) == D::Success) {
          const QorMathPoint low = box.GetLowLimit(), high = box.GetHighLimit();
          // The box is widened by the slack on all six sides, so that rounding at its limits is
          // not taken for a breach.
          const double slack = ioContext.Slack(1e-7);
          if (point.X() < low.X() - slack || point.Y() < low.Y() - slack || point.Z() < low.Z() - slack ||
              point.X() > high.X() + slack || point.Y() > high.Y() + slack || point.Z() > high.Z() + slack)
            ioContext.Breach("a limit point outside the limit box of its face");
        }
      }
    }
  }
  return ReadOnly(diag);
}

Outcome LevelGrids(Context& ioContext) {
  Rng& r = ioContext.R();
  GridSite site;
  if (!site.Pick(ioContext)) return Skip();
  QorNepFace* face = site._Face;
  const int sides = site._Sides, level = site._Level, daughter = site._Daughter, n = site._N;
  const int count = (n + 1) * (n + 1);
  // The face's grid is read by three routes, followed by points on an edge. A refusal adds to this
  // count instead of ending the action, so one refused route does not keep the others from being
  // tried.
  int failures = 0;
  // The buffers fit the level and son that gave n, and each call below must use that same pair.
  // points is filled by the first route and overwritten by the second, so each result is checked
  // before the next call.
  std::vector<QorMathPoint> points(static_cast<std::size_t>(count));
  std::vector<QorMathVector> normals(static_cast<std::size_t>(count));
  QorTavFaceData data(face, points.data(), count, level, daughter);
  if (data.Run() == 0) {
    for (const QorMathPoint& p : points)
      if (!Finite(p)) ioContext.Breach("a level grid point that is not finite");
  } else {
    ++failures;
  }
  int nbPoints = count;
  if (PointsAndNormalsOfFace(face, points.data(), normals.data(), nbPoints, level, daughter) == 0) {
    for (int k = 0; k < count; ++k)
      if (!Finite(points[static_cast<std::size_t>(k)]) || !Unit(normals[static_cast<std::size_t>(k)]))
        ioContext.Breach("a level point or normal that is not finite or not a unit vector");
  } else {
    ++failures;
  }
  std::unique_ptr<QorTavLevelNEvaluator> evaluator(QorTavCreateLevelNEvaluator(QorTavEvalCommand()));
  // The buffer holds three doubles a point, while the evaluator is told the number of points.
  std::vector<double> raw(static_cast<std::size_t>(3 * count));
  if (evaluator->EvalPointsOfFace(face, raw.data(), count, level, static_cast<unsigned short>(daughter)) == 0) {
    for (int k = 0; k < count; ++k)
      if (!Finite(&raw[static_cast<std::size_t>(3 * k)])) ioContext.Breach("a level-N point that is not finite");
  } else {
    ++failures;
  }
  std::vector<QorNepEdge*> edges = ioContext.Edges();
  QorTavEdgeData edgeData(*r.Pick(edges));
  std::vector<QorMathPoint> row;
  if (edgeData.GetAllPoints(static_cast<unsigned int>(level), row) == D::Success) {
    for (const QorMathPoint& p : row)
      if (!Finite(p)) ioContext.Breach("an edge point that is not finite");
  } else {
    ++failures;
  }
  std::vector<QorNepVertex*> vertices = ioContext.Vertices();
  QorNepVertex* vertex = r.Pick(vertices);
  QorMathVector normal;
  // A refused normal is neither a breach nor counted among the failures; the length is tested when
  // the call answers 0.
  if (NormalAtVertex(vertex, normal, level, 1e-6) == 0 && !Unit(normal))
    ioContext.Breach("a vertex normal that is not a unit vector");
  int nbSharp = 0, error = 0;
  TypeOfVertex(vertex, level, nbSharp, error);
  if (error) ioContext.Breach("a live vertex classified with an error");
  ioContext.Note("face of " + std::to_string(sides) + " sides at level " + std::to_string(level) + ", " +
                 std::to_string(failures) + " refusals");
  // Faces of five sides and more have no grid: the refusals are theirs.
  return ReadOnly(failures && (sides == 3 || sides == 4) ? D::Failed : D::Success);
}

// ---------------------------------------------------------------------------
// Display

// Checks every face and edge the creator pushes: finite points, unit
// normals, indices inside the face's points.
class CheckingStore : public QorNepVisuStore {
public:
  // The store keeps a reference to the context, which must outlive it. iNbFaces is the highest
  // face number accepted, as faces are numbered from 1.
  CheckingStore(Context& ioContext, int iNbFaces) : _Context(ioContext), _NbFaces(iNbFaces) {}
  using QorNepVisuStore::StoreFace;
  // iNbPoints and iNbNormals count floats, three to a point, whereas iNbTriangles counts triangles
  // of three indices each. An index is the offset of a point's first float, not the point's
  // number.
  int StoreFace(int iFace, unsigned char, float* iPoints, int iNbPoints, float* iNormals, int iNbNormals,
                int* iTriangles, int iNbTriangles, int* iStrips, int iNbStrips, int* iStripLengths, int* iFans,
                int iNbFans, int* iFanLengths, int) override {
    ++_Faces;
    if (iFace < 1 || iFace > _NbFaces) Fail("a face number outside the mesh");
    if (iNbPoints % 3 != 0 || iNbNormals != iNbPoints) Fail("points and normals that do not pair");
    for (int k = 0; k + 2 < iNbPoints; k += 3) {
      if (!std::isfinite(iPoints[k]) || !std::isfinite(iPoints[k + 1]) || !std::isfinite(iPoints[k + 2]))
        Fail("a display point that is not finite");
      const double norm = std::sqrt(double(iNormals[k]) * iNormals[k] + double(iNormals[k + 1]) * iNormals[k + 1] +
                                    double(iNormals[k + 2]) * iNormals[k + 2]);
      // The tolerance is wider than that of Unit because the components are single-precision
      // floats. The negated comparison also catches a NaN.
      if (!(std::fabs(norm - 1.0) < 1e-3)) Fail("a display normal that is not a unit vector");
    }
    // Four points make 12 floats, so the valid indices are 0, 3, 6 and 9: the last one reads
    // floats 9 to 11.
    auto index = [&](int i) {
      if (i < 0 || i % 3 != 0 || i + 2 >= iNbPoints) Fail("an index outside the face's points");
    };
    for (int k = 0; k < 3 * iNbTriangles; ++k) index(iTriangles[k]);
    // The strips lie end to end in one array, so the offset runs on from strip to strip: lengths 4
    // and 3 use entries 0 to 3 and 4 to 6. It goes back to 0 for the fans, which have an array of
    // their own.
    int offset = 0;
    for (int s = 0; s < iNbStrips; ++s)
      for (int k = 0; k < iStripLengths[s]; ++k) index(iStrips[offset++]);
    offset = 0;
    for (int f = 0; f < iNbFans; ++f)
      for (int k = 0; k < iFanLengths[f]; ++k) index(iFans[offset++]);
    return 0;
  }
  int StoreEdge(int, unsigned char, int iNbIndices, int iFace, int iNeighbour, int* iIndices, short) override {
    // Neighbour 0 is allowed where face 0 is not, so an edge may have no face across it.
    if (iFace < 1 || iFace > _NbFaces || iNeighbour < 0 || iNeighbour > _NbFaces) Fail("an edge between faces outside the mesh");
    for (int k = 0; k < iNbIndices; ++k)
      if (iIndices[k] < 0 || iIndices[k] % 3 != 0) Fail("an edge index that is not a point offset");
    return 0;
  }
  int Faces() const { return _Faces; }

private:
  void Fail(const char* iWhat) {
    // The first failure is reported and later ones are dropped, so a bad buffer does not raise a
    // breach for each of its points. The checks themselves carry on.
    if (!_Failed) _Context.Breach(iWhat);
    _Failed = true;
  }
  Context& _Context;
  int _NbFaces;
  int _Faces = 0;
  bool _Failed = false;
};

// Either asks for the arrays of one face or has the creator push the whole mesh into a store. Both
// ways end in the same StoreFace checks.
Outcome Display(Context& ioContext) {
  Rng& r = ioContext.R();
  QorNepMesh* mesh = ioContext.Mesh();
  const bool mono = r.Chance(0.3);
  if (mono) {
    std::vector<QorNepFace*> faces = ioContext.Faces();
    if (faces.empty()) return Skip();
    std::unique_ptr<QorNepVisuCreator> creator(QorCreateVisuMonoResRep(mesh));
    const int level = r.Int(0, 3);
    creator->SetLevelMax(level);
    QorNepFace* face = r.Pick(faces);
    float *points = nullptr, *normals = nullptr;
    int *triangles = nullptr, *strips = nullptr, *stripLengths = nullptr, *fans = nullptr, *fanLengths = nullptr;
    int nbPoints = 0, nbNormals = 0, nbTriangles = 0, nbStrips = 0, nbFans = 0;
    const int failed = creator->GetData(face, points, nbPoints, normals, nbNormals, triangles, nbTriangles, strips,
                                        nbStrips, stripLengths, fans, nbFans, fanLengths);
    if (!failed) {
      // GetData takes a face pointer and gives back no number, so the arrays are passed on as face
      // 1, which is in range for any mesh that has a face.
      CheckingStore store(ioContext, mesh->GetFaces()->Size());
      store.StoreFace(1, 1, points, nbPoints, normals, nbNormals, triangles, nbTriangles, strips, nbStrips,
                      stripLengths, fans, nbFans, fanLengths, face->GetNbEdges());
    }
    // The arrays are freed here whether GetData failed or not; deleting those still null does
    // nothing.
    delete[] points;
    delete[] normals;
    delete[] triangles;
    delete[] strips;
    delete[] stripLengths;
    delete[] fans;
    delete[] fanLengths;
    ioContext.Note("one face at level " + std::to_string(level) + " of " + std::to_string(face->GetNbEdges()) +
                   " sides");
    return ReadOnly(failed ? D::Failed : D::Success);
  }
  std::unique_ptr<QorNepVisuCreator> creator(QorCreateVisuMultiResRep(mesh));
  const int mode = r.Int(0, 2);
  if (mode == 0) {
    creator->SetTesselationSag();
    // The tolerance follows the size of the mesh, so small and large meshes are cut about as
    // finely. For a Size of 10 it lies between 0.05 and 1.
    creator->SetTol(ioContext.Size() * r.Real(0.005, 0.1));
  } else if (mode == 1) {
    creator->SetTesselationConeNormal();
    creator->SetAngularTol(r.Real(5.0, 40.0));
  } else {
    creator->SetMonoResMode();
    creator->SetLevel(r.Int(0, 3));
  }
  CheckingStore store(ioContext, mesh->GetFaces()->Size());
  const int failed = creator->Run(&store);
  ioContext.Note("whole mesh, mode " + std::to_string(mode) + ", " + std::to_string(store.Faces()) + " faces stored");
  return ReadOnly(failed ? D::Failed : D::Success);
}

// ---------------------------------------------------------------------------
// Refined mesh, save and reopen, update

Outcome RefinedMesh(Context& ioContext) {
  Rng& r = ioContext.R();
  // One time in twenty the level is 13 or 14, beyond the 12 up to which a refusal gets a remark in
  // the note below.
  const int level = r.Chance(0.95) ? r.Int(1, 2) : r.Int(13, 14);
  int quads = 0, triangles = 0, others = 0;
  for (QorNepFace* face : ioContext.Faces()) {
    if (face->GetNbEdges() == 4) ++quads;
    else if (face->GetNbEdges() == 3) ++triangles;
    else ++others;
  }
  // Each level cuts a quad in four; a triangle gives three quads at the first level, each cut in
  // four at the next ones. Two quads and one triangle at level 2 give 2 * 16 + 3 * 4 = 44 faces.
  // Larger faces add nothing to the sum, because a mesh that has one must be refused.
  const long expected = quads * (1L << (2 * level)) + triangles * 3L * (1L << (2 * (level - 1)));
  QorTavMeshTopoModifOperator* editor = ioContext.NewEditor(nullptr);
  std::unique_ptr<QorTavMeshFromSubdivisionOperator> op(
      QorTavCreateMeshFromSubdivisionOperator(ioContext.Mesh(), level, editor));
  editor->Release();
  const D diag = op->Run();
  ioContext.Note("level " + std::to_string(level));
  if (diag != D::Success) {
    if (others == 0 && level <= 12) ioContext.Note(" (a mesh of triangles and quads refused)");
    return ReadOnly(diag);
  }
  if (others != 0) ioContext.Breach("a mesh with a face of five sides or more was refined");
  QorNepMesh* refined = op->GetResultMesh();
  if (!refined) {
    ioContext.Breach("a refined mesh reported made but not handed out");
    return ReadOnly(diag);
  }
  if (refined->GetNbFaces() != expected)
    ioContext.Breach("a refined mesh of " + std::to_string(refined->GetNbFaces()) + " faces for " +
                     std::to_string(expected));
  // Now and then the host carries on with the refined mesh.
  if (expected <= 400 && r.Chance(0.4)) {
    // The context takes over the refined mesh, so it is not released on this path; on the other it
    // is verified and released below. The limit of 400 faces keeps repeated refinements from
    // making the mesh grow without bound.
    ioContext.ReplaceMesh(refined);
    Outcome outcome;
    outcome._NewMesh = true;
    return outcome;
  }
  const D check = refined->Verification();
  if (check != D::Success) ioContext.Breach(std::string("a refined mesh fails Verification: ") + ToString(check));
  refined->Release();
  return ReadOnly(diag);
}

Outcome SaveAndReopen(Context& ioContext) {
  std::string text;
  // A refusal by the writer ends the action without a breach, but a text it did write must be
  // readable.
  D diag = QorNepZKOIO::StreamText(ioContext.Mesh(), text);
  if (diag != D::Success) return ReadOnly(diag);
  QorNepMesh* read = nullptr;
  diag = QorNepZKOIO::UnStreamText(text.data(), text.size(), read);
  Outcome outcome;
  outcome._NewMesh = true;
  outcome._Diag = diag;
  if (diag != D::Success) {
    ioContext.Breach(std::string("the reader refuses the writer's text: ") + ToString(diag));
    return outcome;
  }
  // The text is the measure of equality: writing, reading and writing again must give the same
  // string, character for character. The mesh read then goes to the context, so it is not released
  // here.
  if (MeshText(read) != text) ioContext.Breach("the reopened mesh writes another text");
  ioContext.ReplaceMesh(read);
  return outcome;
}

// The update may change the mesh, so its diagnostic goes through Edit, unlike the queries above,
// which end in ReadOnly.
Outcome Update(Context& ioContext) { return Edit(ioContext.Editor()->UpdateCurrentMesh(), {}); }

}  // namespace

// Adds to the caller's list without clearing it, so several groups of actions can share one
// vector.
void AddReadingActions(std::vector<Action>& ioActions) {
  ioActions.push_back({"chain edges", ChainEdges, 1});
  ioActions.push_back({"components", Components, 1});
  ioActions.push_back({"face set queries", FaceSetQueries, 1});
  ioActions.push_back({"dual mesh", Dual, 1});
  ioActions.push_back({"shortest path", ShortestPath, 1});
  ioActions.push_back({"sharp edge path", SharpPath, 1});
  ioActions.push_back({"check queries", CheckQueries, 1});
  ioActions.push_back({"evaluate", Evaluate, 3});
  ioActions.push_back({"level grids", LevelGrids, 2});
  ioActions.push_back({"display", Display, 2});
  ioActions.push_back({"refined mesh", RefinedMesh, 2});
  ioActions.push_back({"save and reopen", SaveAndReopen, 2});
  ioActions.push_back({"update", Update, 2});
}

}  // namespace soak
