// The faces at a vertex where more than two bevelled edges meet. The paths
// across the bands and the corner edges between the new vertices bound a
// polygonal hole. When every side between two neighbouring bevelled edges
// has one new vertex the hole is a polygon with one corner per side and one
// path per edge, remeshed with a grid of cells placed by a patch pattern;
// otherwise it becomes one face.
#include "editing/bevel/QorTavBevelEdgesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutput.h"
#include "editing/bevel/QorTavBEONewVerticesPattern.h"
#include "editing/bevel/QorTavBevelPathCycle.h"
#include "editing/bevel/QorTavBevelTrace.h"

#include <new>
#include <vector>

namespace {

// Runs over the vertices of type Multiple and, for each, compares the number of new vertices with
// the number of bevelled edges to choose how to close the hole. The grid routes collect the stored
// paths, order them into a Polygon, flatten that into boundary lists, let a cell builder append
// the inner vertices, and leave a pattern on the attribute that will place them. The fallback
// route walks the boundary instead and makes a single face. The path arrays come from the vertex's
// attribute, so each route finishes reading them before the transversal paths are removed.
const char kOrder[] = "QorTavBevelEdgesOperatorImpl::GetAndOrderNewCellsAroundMultipleVertexForInternalRemeshing";

// The polygon of a Multiple vertex: corners in cyclic order and, per slot j,
// the path from corner j to corner j + 1.
struct Polygon {
  // All four arrays get one entry per slot and start null or zero, so their data() can be handed
  // straight to the ordering method as output buffers of iCount elements.
  explicit Polygon(int iCount)
      : _Corners(static_cast<std::size_t>(iCount), nullptr),
        _Reversed(static_cast<std::size_t>(iCount), 0),
        _Edges(static_cast<std::size_t>(iCount), nullptr),
        _Inner(static_cast<std::size_t>(iCount), nullptr) {}
  int Count() const { return static_cast<int>(_Corners.size()); }
  std::vector<QorNepVertex*> _Corners;
  // Nonzero when the slot's path is stored from corner j + 1 to corner j, so that its edges and
  // inner vertices have to be read from the end.
  std::vector<unsigned char> _Reversed;
  // Each entry points to the n + 1 edges of a path, in the path's own direction. The polygon never
  // frees these arrays.
  std::vector<QorNepEdge**> _Edges;
  // Each entry points to the n inner vertices of a path, and is not read when n is 0.
  std::vector<QorNepVertex**> _Inner;
};

// The boundary of the hole as the cell builders read it: per slot, its
// corner then the path's inner vertices from that corner, and the path's
// edges in the same direction. With iParameters, the (u, v) of each vertex:
// for three sides the corners at (1, 0), (0, 1), (0, 0), for four at (0, 0),
// (1, 0), (1, 1), (0, 1), and the sides' vertices interpolated between them.
void BuildBoundary(const Polygon& iPolygon, int iN, QorListPtrQorNepVertex& oVertices, QorListPtrQorNepEdge& oEdges,
                   QorRawColldouble* oU, QorRawColldouble* oV) {
  // Each slot contributes its starting corner but not its end, which the next slot appends; the
  // last side closes on the first vertex. With k = 3 and n = 2 this gives 9 vertices, corners at
  // positions 1, 4 and 7, and 9 edges.
  const int k = iPolygon.Count();
  static const double kTriangleCorners[3][2] = {{1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}};
  static const double kQuadCorners[4][2] = {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};
  const double(*corners)[2] = k == 3 ? kTriangleCorners : kQuadCorners;
  for (int j = 0; j < k; ++j) {
    const bool reversed = iPolygon._Reversed[static_cast<std::size_t>(j)] != 0;
    QorNepEdge** edges = iPolygon._Edges[static_cast<std::size_t>(j)];
    QorNepVertex** inner = iPolygon._Inner[static_cast<std::size_t>(j)];
    oVertices.Append(iPolygon._Corners[static_cast<std::size_t>(j)]);
    const double* from = corners[j % 4];
    const double* to = corners[(j + 1) % k];
    // Parameters are written only when both lists are given, and then once per vertex, so that
    // position i in oU and oV describes vertex i. The N-gon route passes null for both.
    if (oU && oV) {
      oU->Append(from[0]);
      oV->Append(from[1]);
    }
    for (int i = 0; i < iN; ++i) {
      oVertices.Append(inner[reversed ? iN - 1 - i : i]);
      if (oU && oV) {
        // The numerator runs from 1 to n, so lambda stays strictly between 0 and 1 and no corner
        // value is repeated. On the first side of a triangle with n = 2, lambda is 1/3 then 2/3,
        // giving (2/3, 1/3) and (1/3, 2/3).
        const double lambda = static_cast<double>(i + 1) / (iN + 1);
        oU->Append((1.0 - lambda) * from[0] + lambda * to[0]);
        oV->Append((1.0 - lambda) * from[1] + lambda * to[1]);
      }
    }
    // A path has one more edge than inner vertices, hence the inclusive bound and the different
    // mirror index. For n = 2 a reversed path yields inner vertices 1, 0 and edges 2, 1, 0, which
    // keeps each edge between the two vertices it joins.
    for (int i = 0; i <= iN; ++i) oEdges.Append(edges[reversed ? iN - i : i]);
  }
}

}  // namespace

// Handles the bevel vertices from last to first and stops at the first failure; faces made for
// vertices already handled are not undone here.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderMultipleVertices() {
  if (!_Mesh) return QorNepDiag::NoMesh;
  if (!_MeshTopoModif) return QorNepDiag::OperatorMissing;
  std::ostream& out = QorWekOutput::GetOut();
  for (int i = _BevelVertices.Size(); i >= 1; --i) {
    QorNepVertex* vertex = nullptr;
    QorTavBEOVertexAttribute* attribute = nullptr;
    const QorNepDiag found = BevelVertexAt(i, vertex, attribute);
    if (found != QorNepDiag::Success) return found;
    if (attribute->_Type != QorTavBEOVertexType::Multiple) continue;
    const int nbNew = attribute->GetNbNewVertices();
    if (_TraceMode)
      out << "\tTraitement du vertex 'Multiple' #" << vertex->GetTag() << "\n"
          << "Ancienne valence : " << vertex->GetNbEdges() << "\n"
          << "Taille de NewVerticesHT : " << nbNew << "\n";
    QorListPtrQorNepEdge* edges = vertex->GetEdges();
    if (!edges) return QorNepDiag::NullObject;
    // Counts only the edges to bevel. Other edges at the vertex do not affect k, but they can go
    // with extra new vertices, which is what makes nbNew differ from k.
    int k = 0;
    for (int j = 1; j <= edges->Size(); ++j)
      if (IsEdgeToBevel((*edges)[j])) ++k;
    if (_TraceMode) out << "NbEdgesToBevelAroundMultipleVertex = " << k << "\n";

    // One new vertex per side between bevelled edges (nbNew == k): a regular
    // grid; anything else: one face.
    QorNepDiag diag = QorNepDiag::Success;
    // Both counts must agree: three bevelled edges with four new vertices fail this test and the
    // next two, and end in the generic route. Five and five reach the N-gon route.
    if (nbNew == 3 && k == 3) {
      diag = CreateBevelFacesUnderMultipleVertices_Case3(vertex, attribute, *edges);
      if (diag != QorNepDiag::Success)
        return Fail("QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderMultipleVertices_Case3", diag, 2919);
    } else if (nbNew == 4 && k == 4) {
      diag = CreateBevelFacesUnderMultipleVertices_Case4(vertex, attribute, *edges);
      if (diag != QorNepDiag::Success)
        return Fail("QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderMultipleVertices_Case4", diag, 2924);
    } else if (nbNew != 3 && nbNew != 4 && nbNew == k) {
      diag = CreateBevelFacesUnderMultipleVertices_CaseFullNGon(vertex, attribute, *edges);
      if (diag != QorNepDiag::Success)
        return Fail("QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderMultipleVertices_CaseFullNGon", diag, 2929);
    } else {
      diag = CreateBevelFacesUnderMultipleVertices_Generic(vertex, attribute, *edges);
      if (diag != QorNepDiag::Success)
        return Fail("QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderMultipleVertices_Generic", diag, 2944);
    }
    // The generic route leaves its paths in place, so they are dropped here once its face exists.
    // With no intermediate vertices the paths are kept on every route.
    if (_NbIntermediateVertices > 0) attribute->RemoveAllTransversalPaths();
  }
  return QorNepDiag::Success;
}

// Collects the path of each bevelled edge, then has the cycle ordering decide which path fills
// which slot and in which direction. The output arrays must hold iCount entries, and iCount must
// equal the attribute's number of new vertices. Only oPathVertices may be null.
QorNepDiag QorTavBevelEdgesOperatorImpl::GetAndOrderNewCellsAroundMultipleVertexForInternalRemeshing(
    QorNepVertex* iVertex, QorTavBEOVertexAttribute* iAttribute, QorListPtrQorNepEdge& iVertexEdges, int iCount,
    QorNepVertex** oCorners, unsigned char* oReversed, QorNepEdge*** oPathEdges, QorNepVertex*** oPathVertices) {
  if (!iVertex || !iAttribute || !oCorners || !oReversed || !oPathEdges) return QorNepDiag::NullArgument;
  if (iCount != iAttribute->GetNbNewVertices()) return QorNepDiag::InvalidListSize;
  if (iCount < 1) return QorNepDiag::InvalidCount;
  for (int j = 0; j < iCount; ++j) {
    oPathEdges[j] = nullptr;
    if (oPathVertices) oPathVertices[j] = nullptr;
  }
  // The paths of the bevelled edges, taken from the last edge to the first.
  std::vector<QorTavBevelPathEnds> ends;
  // These two lists grow in step with ends, so one path index selects the ends, the edges and the
  // inner vertices of the same bevelled edge.
  std::vector<QorNepEdge**> pathEdges;
  std::vector<QorNepVertex**> pathVertices;
  for (int e = iVertexEdges.Size(); e >= 1; --e) {
    QorNepEdge* edge = iVertexEdges[e];
    if (!IsEdgeToBevel(edge)) continue;
    QorTavBevelPathEnds path{nullptr, nullptr};
    QorNepVertex** inner = nullptr;
    QorNepEdge** edges = nullptr;
    if (!iAttribute->GetTransversalPath(edge, path._First, path._Second, inner, edges)) return QorNepDiag::Failed;
    ends.push_back(path);
    pathEdges.push_back(edges);
    pathVertices.push_back(inner);
  }
  // Slots start at -1 and are used as indices only after the ordering reports success, which is
  // relied on to have given each slot a path.
  std::vector<int> pathOfSlot(static_cast<std::size_t>(iCount), -1);
  const QorNepDiag diag = QorTavBevelOrderPathsInCycle(ends.data(), static_cast<int>(ends.size()), iCount, oCorners,
                                                       pathOfSlot.data(), oReversed);
  if (diag != QorNepDiag::Success) return diag;
  for (int j = 0; j < iCount; ++j) {
    const std::size_t path = static_cast<std::size_t>(pathOfSlot[static_cast<std::size_t>(j)]);
    // Only the pointers are moved into slot order. The arrays keep the path's own direction, and
    // oReversed tells the reader which way to go through them.
    oPathEdges[j] = pathEdges[path];
    if (oPathVertices) oPathVertices[j] = pathVertices[path];
  }
  return QorNepDiag::Success;
}

// Three sides select the triangular builder and pattern in the shared routine.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderMultipleVertices_Case3(
    QorNepVertex* iVertex, QorTavBEOVertexAttribute* iAttribute, QorListPtrQorNepEdge& iVertexEdges) {
  return FillHoleWithGrid(iVertex, iAttribute, iVertexEdges, 3);
}

// Four sides select the quad builder and pattern in the shared routine.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderMultipleVertices_Case4(
    QorNepVertex* iVertex, QorTavBEOVertexAttribute* iAttribute, QorListPtrQorNepEdge& iVertexEdges) {
  return FillHoleWithGrid(iVertex, iAttribute, iVertexEdges, 4);
}

// Builds the cells first and registers the pattern afterwards, because the pattern needs the
// complete vertex list with its parameters. iSides must be 3 or 4: anything other than 3 is
// treated as a quad, and normals has room for four entries.
QorNepDiag QorTavBevelEdgesOperatorImpl::FillHoleWithGrid(QorNepVertex* iVertex, QorTavBEOVertexAttribute* iAttribute,
                                                          QorListPtrQorNepEdge& iVertexEdges, int iSides) {
  if (!iVertex || !iAttribute) return QorNepDiag::NullArgument;
  if (!_Mesh) return QorNepDiag::NoMesh;
  const int n = _NbIntermediateVertices;
  const bool triangle = iSides == 3;
  Polygon polygon(iSides);
  QorNepDiag diag = GetAndOrderNewCellsAroundMultipleVertexForInternalRemeshing(
      iVertex, iAttribute, iVertexEdges, iSides, polygon._Corners.data(), polygon._Reversed.data(),
      polygon._Edges.data(), polygon._Inner.data());
  if (diag != QorNepDiag::Success) return Fail(kOrder, diag, triangle ? 3071 : 3186);
  // Without inner vertices each side is a single edge, so one face closes the hole. There is
  // nothing to place, so no pattern is added.
  if (n == 0) return CreatePolygonFace(polygon._Corners);
  QorListPtrQorNepVertex vertices;
  QorListPtrQorNepEdge edges;
  QorRawColldouble u, v;
  BuildBoundary(polygon, n, vertices, edges, &u, &v);
  if (triangle) {
    // Offset 0 marks the outermost ring. The builder calls itself with larger offsets for the
    // rings inside, appending to vertices, u and v together.
    diag = BuildInteriorRingOfCellsWithTriangularPattern(vertices, edges, n, 0, u, v);
    if (diag != QorNepDiag::Success)
      return Fail("QorTavBevelEdgesOperatorImpl::BuildInteriorRingOfCellsWithTriangularPattern", diag, 3149);
  } else {
    diag = BuildInteriorRingOfCellsWithQuadPattern(vertices, edges, n, u, v);
    if (diag != QorNepDiag::Success)
      return Fail("QorTavBevelEdgesOperatorImpl::BuildInteriorRingOfCellsWithQuadPattern", diag, 3259);
  }
  const double* normals[4] = {nullptr, nullptr, nullptr, nullptr};
  for (int j = 0; j < iSides; ++j) {
    // Normals are stored in slot order, matching the corner order in vertices. A corner without a
    // normal stops the operation before any pattern is created.
    normals[j] = iAttribute->GetNormal(polygon._Corners[static_cast<std::size_t>(j)]);
    if (!normals[j]) return QorNepDiag::NullObject;
  }
  // Vertices along one side with both corners included: n = 3 gives 5.
  const short count = static_cast<short>(n + 2);
  // The cast gives the two branches a common type; pointers to two different derived classes would
  // not convert to each other in a conditional expression.
  QorTavBEONewVerticesPattern* pattern =
      triangle ? static_cast<QorTavBEONewVerticesPattern*>(
                     new (std::nothrow) QorTavBEONewVerticesTriangularPattern(vertices, count, normals, u, v))
               : new (std::nothrow) QorTavBEONewVerticesQuadPattern(vertices, count, normals, u, v);
  if (!pattern || !iAttribute->AddPattern(pattern)) return QorNepDiag::NullObject;
  iAttribute->RemoveAllTransversalPaths();
  return QorNepDiag::Success;
}

// Looks the sides up in the mesh instead of creating them, so an edge must already join each
// corner to the next, the last one to the first included. A missing one gives NullEdge. _Mesh is
// used without a test here, so callers check it beforehand.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreatePolygonFace(const std::vector<QorNepVertex*>& iCorners) {
  QorListPtrQorNepEdge loop;
  const std::size_t k = iCorners.size();
  for (std::size_t j = 0; j < k; ++j) {
    QorNepVertex* a = iCorners[j];
    QorNepVertex* b = iCorners[(j + 1) % k];
    if (!a || !b) return QorNepDiag::NullVertex;
    QorNepEdge* edge = _Mesh->GetEdge(a, b);
    if (!edge) return QorNepDiag::NullEdge;
    loop.Append(edge);
  }
  QorNepFace* face = nullptr;
  return CreateBevelFace(loop, face);
}

// Differs from the three and four sided routes in that no (u, v) or normals are used: the sides
// and the interior get separate patterns.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderMultipleVertices_CaseFullNGon(
    QorNepVertex* iVertex, QorTavBEOVertexAttribute* iAttribute, QorListPtrQorNepEdge& iVertexEdges) {
  if (!iVertex || !iAttribute) return QorNepDiag::NullArgument;
  if (!_Mesh) return QorNepDiag::NoMesh;
  const int n = _NbIntermediateVertices;
  // The polygon has one corner per side between bevelled edges, whatever
  // other edges lie between them.
  const int k = iAttribute->GetNbNewVertices();
  Polygon polygon(k);
  QorNepDiag diag = GetAndOrderNewCellsAroundMultipleVertexForInternalRemeshing(
      iVertex, iAttribute, iVertexEdges, k, polygon._Corners.data(), polygon._Reversed.data(), polygon._Edges.data(),
      polygon._Inner.data());
  if (diag != QorNepDiag::Success) return Fail(kOrder, diag, 3676);
  if (n == 0) return CreatePolygonFace(polygon._Corners);
  QorListPtrQorNepEdge loop;
  QorListPtrQorNepVertex vertices;
  BuildBoundary(polygon, n, vertices, loop, nullptr, nullptr);
  // The paths bounding the hole are placed first (priority 0); the inner
  // vertices are smoothed afterwards, towards their placed neighbours.
  for (int j = 0; j < k; ++j) {
    const std::size_t slot = static_cast<std::size_t>(j);
    // The corners are passed in polygon order while the inner array keeps its stored direction, so
    // the flag is needed to match the two.
    diag = AddPathPattern(iAttribute, polygon._Corners[slot], polygon._Corners[(slot + 1) % polygon._Corners.size()],
                          polygon._Inner[slot], polygon._Reversed[slot] != 0);
    if (diag != QorNepDiag::Success) return diag;
  }
  // Must be taken before the builder runs, since the builder appends to the same list and this
  // size is what separates boundary from inner vertices. For k = 5 and n = 2 it is 15, and the
  // builder adds 5 more at positions 16 to 20.
  const int boundarySize = vertices.Size();
  diag = BuildInteriorRingOfCellsWithNGonPattern(vertices, loop, k, n, 0, nullptr);
  if (diag != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::BuildInteriorRingOfCellsWithNGonPattern", diag, 3747);
  // Holds only the appended vertices. Those of the boundary are left out because the path patterns
  // already place them.
  QorNepHashTable* inner = new (std::nothrow) QorNepHashTable(vertices.Size() - boundarySize);
  if (!inner) return QorNepDiag::NullObject;
  for (int j = boundarySize + 1; j <= vertices.Size(); ++j)
    if (inner->Insert(vertices[j]) < 0) {
      delete inner;
      return QorNepDiag::NullObject;
    }
  QorTavBEONewVerticesPattern* pattern = new (std::nothrow) QorTavBEONewVerticesNGonPattern(inner);
  if (!pattern) {
    // The table has no other holder until a pattern has been constructed with it, so the failures
    // up to here delete it themselves.
    delete inner;
    return QorNepDiag::NullObject;
  }
  pattern->SetPriority(10);
  if (!iAttribute->AddPattern(pattern)) return QorNepDiag::NullObject;
  iAttribute->RemoveAllTransversalPaths();
  return QorNepDiag::Success;
}

// Used when the new vertices and bevelled edges do not match one to one, so paths alone do not
// close the hole. It creates no inner vertices, so the path patterns are the only ones it adds.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderMultipleVertices_Generic(
    QorNepVertex* iVertex, QorTavBEOVertexAttribute* iAttribute, QorListPtrQorNepEdge& iVertexEdges) {
  if (!iVertex || !iAttribute) return QorNepDiag::NullArgument;
  if (!_Mesh) return QorNepDiag::NoMesh;
  const int n = _NbIntermediateVertices;
  // Every vertex on the hole's boundary: the new vertices and the paths'
  // inner vertices.
  QorNepHashTableWithAssoc allowed(iAttribute->GetNbNewVertices());
  const QorNepHashTableWithAssoc& newVertices = iAttribute->GetNewVerticesTable();
  for (int j = 1; j <= newVertices.GetNbElements(); ++j) {
    void* key = nullptr;
    void* value = nullptr;
    newVertices.GetElem(j, key, value);
    // The table serves as a set: only the keys matter and the associated values stay null.
    if (allowed.Insert(key, nullptr) < 0) return QorNepDiag::NullObject;
  }
  QorNepVertex* start = nullptr;
  for (int e = iVertexEdges.Size(); e >= 1; --e) {
    QorNepEdge* edge = iVertexEdges[e];
    if (!IsEdgeToBevel(edge)) continue;
    QorNepVertex* p1 = nullptr;
    QorNepVertex* p2 = nullptr;
    QorNepVertex** inner = nullptr;
    QorNepEdge** edges = nullptr;
    if (!iAttribute->GetTransversalPath(edge, p1, p2, inner, edges)) return QorNepDiag::Failed;
    // The path ends may already be in the table as new vertices. Inserting them again ensures that
    // start is among the vertices the walk may use.
    if (allowed.Insert(p1, nullptr) < 0 || allowed.Insert(p2, nullptr) < 0) return QorNepDiag::NullObject;
    // With n = 0 the inner array is never touched.
    for (int i = 0; i < n; ++i)
      if (allowed.Insert(inner[i], nullptr) < 0) return QorNepDiag::NullObject;
    if (!start) start = p1;
    // The ends and the inner vertices all come from the same stored path and so share its
    // direction, which is why the reversed flag is false.
    const QorNepDiag diag = AddPathPattern(iAttribute, p1, p2, inner, false);
    if (diag != QorNepDiag::Success) return diag;
  }
  // Still null when no edge at the vertex is to be bevelled, in which case the walk has nowhere to
  // begin.
  if (!start) return QorNepDiag::NullVertex;
  QorListPtrQorNepEdge loop;
  // The same vertex is given as start and end to obtain a closed circuit through the allowed
  // vertices. Only the edges are requested, since they are what the face is built from.
  const QorNepDiag diag = ComputeVerticesPath(start, start, allowed, nullptr, &loop);
  if (diag != QorNepDiag::Success) return Fail("QorTavBevelEdgesOperatorImpl::ComputeVerticesPath", diag, 3830);
  // Fewer than three edges cannot bound a face, so such a circuit is rejected before the mesh is
  // asked to create one.
  if (loop.Size() < 3) return QorNepDiag::InvalidCount;
  QorNepFace* face = nullptr;
  return CreateBevelFace(loop, face);
}
