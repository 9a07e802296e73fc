// The faces of the bevel: the band under every bevelled edge, with its
// transversal paths (the rows of intermediate vertices across the band at
// each end), the faces that close the band at inner chain ends, and the
// placement patterns of the paths at Standard vertices and chain ends.
#include "editing/bevel/QorTavBevelEdgesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutput.h"
#include "editing/bevel/QorTavBevelTrace.h"

#include <new>
#include <utility>

namespace {

const char kBuildIntermediateVertices[] = "QorTavBevelEdgesOperatorImpl::BuildIntermediateVertices";
const char kBuildIntermediateEdges[] = "QorTavBevelEdgesOperatorImpl::BuildIntermediateEdges";
// The accented letter is a single Latin-1 byte. A hex escape swallows every hex digit after it, so
// the character that follows must not be 0-9 or a-f; here it is a t.
const char kStrangeConfiguration[] = "@@@@ config \xE9trange\n";

// Compares pointers, not positions, and reads iEdge without a test: callers pass an edge they have
// already checked.
bool IsEndOf(const QorNepVertex* iVertex, const QorNepEdge* iEdge) {
  return iVertex == iEdge->GetStartVertex() || iVertex == iEdge->GetEndVertex();
}

}  // namespace

// The order of the steps matters. The edge pass makes the transversal paths, the subset and
// extremity passes read them, and the pattern passes consume them when there are intermediate
// vertices. The check comes last because it expects every bevel vertex to have a pattern by then.
// The first failing step ends the sequence.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreateBevelFaces() {
  DumpVertexTypes();
  QorNepDiag diag = CreateBevelFacesUnderEdgesToBevel();
  if (diag != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderEdgesToBevel", diag, 1632);
  // Must come after the bands, whose paths it looks up, and before the extremity faces, which drop
  // the paths of inner chain ends once their patterns exist.
  diag = _BevelDiag = ComputeSubsetIDForExtremityVertices();
  if (diag != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::ComputeSubsetIDForExtremityVertices", diag, 1639);
  diag = CreateBevelFacesUnderExtremityVertices();
  if (diag != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderExtremityVertices", diag, 1643);
  diag = CreateBevelFacesUnderAdvancedVertices();
  if (diag != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderAdvancedVertices", diag, 1647);
  diag = CreateBevelFacesUnderMultipleVertices();
  if (diag != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderMultipleVertices", diag, 1651);
  // Covers only Standard vertices and chain ends on the border; inner chain ends received their
  // pattern together with their closing face.
  diag = CreatePatternsForStandardAndOpenedExtremityVertices();
  if (diag != QorNepDiag::Success)
    return Fail("QorTavBevelEdgesOperatorImpl::CreatePatternsForStandardAndOpenedExtremityVertices", diag, 1655);
  diag = DEBUG_CheckPatternExistency();
  if (diag != QorNepDiag::Success) return Fail("QorTavBevelEdgesOperatorImpl::DEBUG_CheckPatternExistency", diag, 1659);
  return QorNepDiag::Success;
}

// Builds the band of each bevelled edge between its two side edges a and b. Each end contributes a
// path of n inner vertices and n + 1 edges, and matching inner vertices are joined lengthwise.
// With n = 2 that gives 2 lengthwise edges and 3 quadrangles; with n = 0 a single quadrangle on a,
// b and the two path edges.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderEdgesToBevel() {
  if (!_Mesh) return QorNepDiag::NoMesh;
  if (!_MeshTopoModif) return QorNepDiag::OperatorMissing;
  const int n = _NbIntermediateVertices;
  for (int i = 1; i <= _EdgesToBevelHT.GetNbElements(); ++i) {
    QorNepEdge* edge = EdgeToBevelAt(i);
    if (!edge) return QorNepDiag::NullEdge;
    const QorTavBEOEdgeAttribute* edgeAttribute = EdgeAttribute(edge);
    if (!edgeAttribute) return QorNepDiag::NullObject;
    QorNepVertex* ends[2] = {nullptr, nullptr};
    edge->GetVertices(ends[0], ends[1]);
    if (!ends[0] || !ends[1]) return QorNepDiag::NullVertex;
    QorTavBEOVertexAttribute* attributes[2] = {VertexAttribute(ends[0]), VertexAttribute(ends[1])};
    if (!attributes[0] || !attributes[1]) return QorNepDiag::NullObject;
    QorNepEdge* a = nullptr;
    QorNepEdge* b = nullptr;
    edgeAttribute->GetNewSideEdges(a, b, nullptr, nullptr);
    if (!a || !b) return QorNepDiag::NullEdge;
    // The four ends of the side edges, not yet sorted by band end: the loop below keeps for each
    // end those that its vertex attribute knows as new vertices.
    QorNepVertex* candidates[4] = {a->GetStartVertex(), b->GetStartVertex(), a->GetEndVertex(), b->GetEndVertex()};

    // The path across the band at each end, made by the first bevelled edge
    // that needs it (shared by the edges of a Standard vertex or chain end).
    QorNepVertex* p1[2] = {nullptr, nullptr};
    QorNepVertex* p2[2] = {nullptr, nullptr};
    QorNepVertex** inner[2] = {nullptr, nullptr};
    QorNepEdge** across[2] = {nullptr, nullptr};
    for (int x = 0; x < 2; ++x) {
      // A path that is already stored is reused, so that neighbouring bands share the same
      // vertices and edges and leave no gap. When the lookup fails, the code below counts on p1
      // and p2 still being null.
      if (attributes[x]->GetTransversalPath(edge, p1[x], p2[x], inner[x], across[x])) continue;
      for (QorNepVertex* candidate : candidates) {
        if (!candidate || !attributes[x]->IsNewVertex(candidate)) continue;
        if (!p1[x])
          p1[x] = candidate;
        else if (!p2[x] && candidate != p1[x])
          p2[x] = candidate;
      }
      // The band needs two distinct new vertices at each end. If the side edges meet in one vertex
      // there, p2 stays null and the run stops here.
      if (!p1[x] || !p2[x]) return QorNepDiag::NullVertex;
      // The lower tag becomes p1, so the stored direction does not depend on which side edge is
      // called a. With tags 12 and 9, the path runs from 9 to 12. Readers must therefore test
      // which side p1 lies on.
      if (p2[x]->GetTag() < p1[x]->GetTag()) std::swap(p1[x], p2[x]);
      QorNepVertex** vertices = nullptr;
      // With n = 0 the vertex array stays null and the path is just one edge from p1 to p2.
      if (n > 0) {
        const QorNepDiag diag = BuildIntermediateVertices(p1[x], p2[x], n, vertices);
        if (diag != QorNepDiag::Success) return Fail(kBuildIntermediateVertices, diag, x == 0 ? 1723 : 1752);
      }
      QorNepEdge** edges = nullptr;
      const QorNepDiag diag = BuildIntermediateEdges(p1[x], p2[x], vertices, n, edges);
      if (diag != QorNepDiag::Success) {
        // Frees only the array of pointers. BuildIntermediateEdges has already freed its own array
        // and left edges null.
        delete[] vertices;
        return Fail(kBuildIntermediateEdges, diag, x == 0 ? 1728 : 1757);
      }
      // Once stored, both arrays are left to the attribute: this method goes on reading them but
      // no longer frees them. Only a refused path is freed here.
      if (!attributes[x]->SetTransversalPath(edge, p1[x], p2[x], vertices, edges)) {
        delete[] vertices;
        delete[] edges;
        return QorNepDiag::NullObject;
      }
      inner[x] = vertices;
      across[x] = edges;
    }

    // Each path is read from the end that lies on the side edge a.
    const bool reversed[2] = {!IsEndOf(p1[0], a), !IsEndOf(p1[1], a)};
    // A path has n + 1 edges but n inner vertices, hence the two mirrored indices. Reversed with n
    // = 2, edges 0, 1, 2 are read as 2, 1, 0 and vertices 0, 1 as 1, 0.
    auto pathEdge = [&](int iX, int iK) { return across[iX][reversed[iX] ? n - iK : iK]; };
    auto pathVertex = [&](int iX, int iK) { return inner[iX][reversed[iX] ? n - 1 - iK : iK]; };
    if (n == 0) {
      // The order side, path, side, path makes successive edges share a vertex, which
      // CreateBevelFace needs to find the direction of the loop.
      const QorNepDiag diag = CreateBevelFace(a, pathEdge(0, 0), b, pathEdge(1, 0));
      if (diag != QorNepDiag::Success) return diag;
      continue;
    }
    QorNepEdge** along = new (std::nothrow) QorNepEdge*[static_cast<std::size_t>(n)];
    if (!along) return QorNepDiag::NullObject;
    QorNepDiag diag = QorNepDiag::Success;
    // Failures in this loop and the next are kept in diag rather than returned, so that the
    // temporary array is freed at one place. For n = 2 the rows are a to along[0], along[0] to
    // along[1], and along[1] to b. Each row lists first the edge shared with the row before, from
    // which CreateBevelFace can take its direction.
    for (int k = 0; k < n && diag == QorNepDiag::Success; ++k) {
      along[k] = nullptr;
      CreateEdge(pathVertex(0, k), pathVertex(1, k), along[k]);
      if (!along[k]) diag = QorNepDiag::NullEdge;
    }
    // n + 1 rows of quadrangles from a to b.
    for (int k = 0; k <= n && diag == QorNepDiag::Success; ++k)
      diag = CreateBevelFace(k == 0 ? a : along[k - 1], pathEdge(0, k), k == n ? b : along[k], pathEdge(1, k));
    // Only the array goes; the lengthwise edges are now sides of the band faces.
    delete[] along;
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}

// Creates iN vertices strictly between iP1 and iP2, listed from iP1 to iP2. On success the caller
// owns the array; on any failure oVertices is null. At least one vertex must be asked for, so
// callers skip the call when there are none.
QorNepDiag QorTavBevelEdgesOperatorImpl::BuildIntermediateVertices(QorNepVertex* iP1, QorNepVertex* iP2, int iN,
                                                                   QorNepVertex**& oVertices) {
  oVertices = nullptr;
  if (!iP1 || !iP2) return QorNepDiag::NullArgument;
  if (!_MeshTopoModif) return QorNepDiag::OperatorMissing;
  if (iN < 1) return QorNepDiag::InvalidValue;
  const double* a = iP1->GetCoordinates();
  const double* b = iP2->GetCoordinates();
  if (!a || !b) return QorNepDiag::NullObject;
  QorNepVertex** vertices = new (std::nothrow) QorNepVertex*[static_cast<std::size_t>(iN)];
  if (!vertices) return QorNepDiag::NullObject;
  // Evenly spaced on the segment; the patterns move them afterwards.
  for (int k = 1; k <= iN; ++k) {
    // iN points cut the segment into iN + 1 parts: for iN = 3 the values are 0.25, 0.5 and 0.75,
    // and the ends are left out. The cast avoids an integer division, which would give 0 each
    // time.
    const double lambda = static_cast<double>(k) / (iN + 1);
    const double point[3] = {(1.0 - lambda) * a[0] + lambda * b[0], (1.0 - lambda) * a[1] + lambda * b[1],
                             (1.0 - lambda) * a[2] + lambda * b[2]};
    // The result of CreateVertex is not read: a pointer that is still null afterwards is the sign
    // of failure.
    vertices[k - 1] = nullptr;
    CreateVertex(point, vertices[k - 1]);
    if (!vertices[k - 1]) {
      delete[] vertices;
      return QorNepDiag::NullVertex;
    }
  }
  oVertices = vertices;
  return QorNepDiag::Success;
}

// Links iP1, the inner vertices and iP2 into a chain of iN + 1 edges, in that order. Unlike the
// vertex builder it accepts iN = 0. The caller owns the array on success and gets null on failure.
QorNepDiag QorTavBevelEdgesOperatorImpl::BuildIntermediateEdges(QorNepVertex* iP1, QorNepVertex* iP2,
                                                                QorNepVertex** iVertices, int iN,
                                                                QorNepEdge**& oEdges) {
  oEdges = nullptr;
  if (!iP1 || !iP2) return QorNepDiag::NullInputVertex;
  if (!_MeshTopoModif) return QorNepDiag::OperatorMissing;
  if (iN < 0) return QorNepDiag::InvalidValue;
  if (iN > 0 && !iVertices) return QorNepDiag::NullObject;
  QorNepEdge** edges = new (std::nothrow) QorNepEdge*[static_cast<std::size_t>(iN) + 1];
  if (!edges) return QorNepDiag::NullObject;
  for (int k = 0; k <= iN; ++k) {
    // For iN = 2 the edges are iP1 to vertex 0, vertex 0 to vertex 1, and vertex 1 to iP2. For iN
    // = 0 both tests hold at once, giving one direct edge without reading iVertices.
    QorNepVertex* from = k == 0 ? iP1 : iVertices[k - 1];
    QorNepVertex* to = k == iN ? iP2 : iVertices[k];
    edges[k] = nullptr;
    CreateEdge(from, to, edges[k]);
    if (!edges[k]) {
      delete[] edges;
      return QorNepDiag::NullEdge;
    }
  }
  oEdges = edges;
  return QorNepDiag::Success;
}

QorNepDiag QorTavBevelEdgesOperatorImpl::ComputeSubsetIDForExtremityVertices() {
  // The two new vertices at the ends of the band at a chain end were made
  // with subset 0: they take the subset numbers of the side edges ending on
  // them.
  for (int i = 1; i <= _ExtremityVerticesHT.GetNbElements(); ++i) {
    QorNepVertex* vertex = ExtremityAt(i);
    if (!vertex) return QorNepDiag::NullObject;
    QorTavBEOVertexAttribute* attribute = VertexAttribute(vertex);
    if (!attribute) return QorNepDiag::NullObject;
    const QorListPtrQorNepEdge* edges = vertex->GetEdges();
    if (!edges) return QorNepDiag::NullList;
    if (edges->Size() == 0) return QorNepDiag::NullEdge;
    QorNepEdge* bevelled = nullptr;
    // Lists here are indexed from 1. The search stops at the first bevelled edge found from the
    // end of the list; its side edges carry the subset numbers.
    for (int j = edges->Size(); j >= 1 && !bevelled; --j)
      if (IsEdgeToBevel((*edges)[j])) bevelled = (*edges)[j];
    if (!bevelled) return QorNepDiag::NullEdge;
    const QorTavBEOEdgeAttribute* edgeAttribute = EdgeAttribute(bevelled);
    if (!edgeAttribute) return QorNepDiag::NullObject;
    QorNepEdge* a = nullptr;
    QorNepEdge* b = nullptr;
    int ia = 0, ib = 0;
    edgeAttribute->GetNewSideEdges(a, b, &ia, &ib);
    // Zero means that no number was given to a side edge, and passing it on would leave the new
    // vertices as unset as before.
    if (ia == 0 || ib == 0) {
      QorWekOutput::GetOut() << "@@@ Erreur : pas de SubsetID sur une sous edge\n";
      return QorNepDiag::Failed;
    }
    if (!a) return QorNepDiag::NullEdge;
    QorNepVertex* p1 = nullptr;
    QorNepVertex* p2 = nullptr;
    QorNepVertex** inner = nullptr;
    QorNepEdge** across = nullptr;
    if (!attribute->GetTransversalPath(nullptr, p1, p2, inner, across)) return QorNepDiag::Failed;
    // p1 is the end with the lower tag, so it can lie on either side edge. With ia = 4 and ib = 7,
    // a p1 lying on b receives 7 and p2 receives 4.
    const bool onA = IsEndOf(p1, a);
    attribute->SetSubsetID(p1, onA ? ia : ib);
    attribute->SetSubsetID(p2, onA ? ib : ia);
  }
  return QorNepDiag::Success;
}

// Closes the hole between the band and the faces round an inner chain end. The number k of new
// vertices selects the shape: rebuild the neighbouring face for 2, a fan of triangles for 3, one
// polygon for more. With intermediate vertices each case ends with a placement pattern for the
// path.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreateBevelFacesUnderExtremityVertices() {
  if (!_Mesh) return QorNepDiag::NoMesh;
  if (!_MeshTopoModif) return QorNepDiag::OperatorMissing;
  const int n = _NbIntermediateVertices;
  for (int i = 1; i <= _ExtremityVerticesHT.GetNbElements(); ++i) {
    QorNepVertex* vertex = ExtremityAt(i);
    if (!vertex) return QorNepDiag::NullVertex;
    QorTavBEOVertexAttribute* attribute = VertexAttribute(vertex);
    if (!attribute) return QorNepDiag::NullObject;
    // A chain end on the border needs no closing face.
    if (attribute->IsOnBorder()) continue;
    QorNepVertex* p1 = nullptr;
    QorNepVertex* p2 = nullptr;
    QorNepVertex** inner = nullptr;
    QorNepEdge** across = nullptr;
    if (!attribute->GetTransversalPath(nullptr, p1, p2, inner, across)) return QorNepDiag::Failed;
    // One new vertex per old edge but the bevelled one.
    const int k = attribute->GetNbNewVertices();
    QorListPtrQorNepEdge loop;
    QorNepFace* face = nullptr;
    if (k == 2) {
      // Valence 3: a corner edge joins p1 and p2 besides the path; the face
      // on the corner edge is rebuilt with the path in its place, and the
      // corner edge is dropped with the pruning.
      QorNepFace* rebuilt = nullptr;
      QorNepEdge* replaced = nullptr;
      // Without inner vertices the path edge and the corner edge join the same two vertices, so a
      // lookup by vertices could return either; both are collected. With inner vertices only the
      // corner edge joins p1 and p2 directly.
      if (n == 0) {
        QorListPtrQorNepEdge between;
        const QorNepDiag diag = GetAllEdgesBetweenVertices(p1, p2, between);
        if (diag != QorNepDiag::Success)
          return Fail("QorTavBevelEdgesOperatorImpl::GetAllEdgesBetweenVertices", diag, 1973);
        if (between.Size() != 2) return QorNepDiag::InvalidCount;
        if (!between[1] || !between[2]) return QorNepDiag::NullEdge;
        // Each of the two edges may bound one face only. A second face on either would leave no
        // free side for the merge.
        if (between[1]->GetSecondFace() || between[2]->GetSecondFace()) {
          QorWekOutput::GetOut() << kStrangeConfiguration;
          return QorNepDiag::Failed;
        }
        // Which edge is replaced depends on their order in the edge list of p1. Either choice ends
        // with the two faces meeting on one common edge.
        rebuilt = between[1]->GetFirstFace();
        if (!rebuilt) return QorNepDiag::NullFace;
        replaced = between[1];
        for (int j = 1; j <= rebuilt->GetNbEdges(); ++j) {
          QorNepEdge* side = rebuilt->GetEdge(j);
          loop.Append(side == replaced ? between[2] : side);
        }
      } else {
        // Here the corner edge is the one to replace, and the n + 1 path edges take its place. A
        // face of 4 sides with n = 2 becomes one of 6.
        replaced = _Mesh->GetEdge(p1, p2);
        if (!replaced) return QorNepDiag::NullEdge;
        if (replaced->GetSecondFace()) {
          QorWekOutput::GetOut() << kStrangeConfiguration;
          return QorNepDiag::Failed;
        }
        rebuilt = replaced->GetFirstFace();
        if (!rebuilt) return QorNepDiag::NullFace;
        // The path runs the way the replaced edge runs round the face.
        const bool backwards = replaced->GetStartVertex() == p2;
        // The sides are copied in their order round the face, so the new loop keeps its direction.
        // If the replaced edge starts at p2, the path is inserted from its last edge to its first:
        // 2, 1, 0 for n = 2.
        for (int j = 1; j <= rebuilt->GetNbEdges(); ++j) {
          QorNepEdge* side = rebuilt->GetEdge(j);
          if (side != replaced) {
            loop.Append(side);
            continue;
          }
          for (int e = 0; e <= n; ++e) loop.Append(across[backwards ? n - e : e]);
        }
      }
      // The old face must go first, because the new one uses the same edges and an edge has room
      // for two faces. Its sides have already been read into the loop.
      RemoveFace(rebuilt);
      // CreateFace is called directly, since the loop inherits its direction from the removed face
      // and needs no turning.
      const QorNepDiag diag = CreateFace(loop, face);
      if (diag != QorNepDiag::Success) return QorTavBevelTraceCreateFace(diag);
      if (!face) return QorTavBevelTraceCreateFace(QorNepDiag::NullFace);
    } else if (k == 3) {
      // Valence 4: triangles fan out from the new vertex opposite the
      // bevelled edge.
      QorNepVertex* apex = nullptr;
      const QorNepHashTableWithAssoc& table = attribute->GetNewVerticesTable();
      // Of the three new vertices two are the ends of the path, so the first one that differs from
      // both is the apex.
      for (int j = 1; j <= table.GetNbElements() && !apex; ++j) {
        void* candidate = nullptr;
        void* subset = nullptr;
        table.GetElem(j, candidate, subset);
        if (candidate && candidate != p1 && candidate != p2) apex = static_cast<QorNepVertex*>(candidate);
      }
      if (!apex) return QorNepDiag::NullVertex;
      // These two corner edges must exist already; they form the outer sides of the fan.
      QorNepEdge* toP1 = _Mesh->GetEdge(apex, p1);
      QorNepEdge* toP2 = _Mesh->GetEdge(apex, p2);
      if (!toP1 || !toP2) return QorNepDiag::NullEdge;
      if (n == 0) {
        QorNepEdge* base = _Mesh->GetEdge(p2, p1);
        if (!base) return QorNepDiag::NullEdge;
        const QorNepDiag diag = CreateBevelFace(toP1, toP2, base);
        if (diag != QorNepDiag::Success) return diag;
      } else {
        QorListPtrQorNepEdge spokes;
        // One spoke per inner vertex. The list is indexed from 1 and the array from 0, so spokes[j
        // + 1] leads to inner[j].
        for (int j = 0; j < n; ++j) {
          QorNepEdge* spoke = nullptr;
          CreateEdge(apex, inner[j], spoke);
          if (!spoke) return QorNepDiag::NullEdge;
          spokes.Append(spoke);
        }
        for (int j = 0; j <= n; ++j) {
          // For n = 2 the triangles are toP1, spokes[1], across[0]; then spokes[1], spokes[2],
          // across[1]; then spokes[2], toP2, across[2]. Neighbouring triangles share a spoke.
          const QorNepDiag diag = CreateBevelFace(j == 0 ? toP1 : spokes[j], j == n ? toP2 : spokes[j + 1], across[j]);
          if (diag != QorNepDiag::Success) return diag;
        }
      }
    } else if (k > 3) {
      // Valence 5 or more: one face on the corner edges round the old
      // vertex and the path.
      const QorNepDiag diag = ComputeVerticesPath(p2, p1, attribute->GetNewVerticesTable(), nullptr, &loop);
      if (diag != QorNepDiag::Success) return Fail("QorTavBevelEdgesOperatorImpl::ComputeVerticesPath", diag, 2092);
      // The corner edges were collected from p2 to p1, so the path from p1 to p2 closes the loop
      // in order. Asking for them the other way round would break the chain of shared vertices.
      if (n == 0) {
        QorNepEdge* base = _Mesh->GetEdge(p2, p1);
        if (!base) return QorNepDiag::NullEdge;
        loop.Append(base);
      } else {
        for (int j = 0; j <= n; ++j) loop.Append(across[j]);
      }
      const QorNepDiag made = CreateBevelFace(loop, face);
      if (made != QorNepDiag::Success) return made;
    } else {
      // With fewer than two new vertices there is no path end on each side, and no face can be
      // closed.
      return QorNepDiag::Failed;
    }
    // The pattern reads the inner vertices from the path, so the path is dropped only afterwards.
    // With n = 0 there is nothing to place and the path stays.
    if (n > 0) {
      const QorNepDiag diag = AddPathPattern(attribute, p1, p2, inner, false);
      if (diag != QorNepDiag::Success) return diag;
      attribute->RemoveAllTransversalPaths();
    }
  }
  return QorNepDiag::Success;
}

// Collects parallel edges too, which a lookup returning one edge cannot show. The output list is
// emptied first, and finding nothing still counts as success, so the caller has to check the
// number.
QorNepDiag QorTavBevelEdgesOperatorImpl::GetAllEdgesBetweenVertices(QorNepVertex* iA, QorNepVertex* iB,
                                                                    QorListPtrQorNepEdge& oEdges) {
  oEdges.RemoveAll();
  if (!iA || !iB) return QorNepDiag::NullInputVertex;
  const QorListPtrQorNepEdge* edges = iA->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  for (int i = 1; i <= edges->Size(); ++i) {
    QorNepEdge* edge = (*edges)[i];
    if (edge && edge->GetOtherVertex(iA) == iB) oEdges.Append(edge);
  }
  return QorNepDiag::Success;
}

// Walks from iFrom to iTo over vertices of iAllowed and appends what it meets to the lists, either
// of which may be null. The lists are not emptied first, and after a failure they hold the part
// already walked.
QorNepDiag QorTavBevelEdgesOperatorImpl::ComputeVerticesPath(QorNepVertex* iFrom, QorNepVertex* iTo,
                                                             const QorNepHashTableWithAssoc& iAllowed,
                                                             QorListPtrQorNepVertex* oVertices,
                                                             QorListPtrQorNepEdge* oEdges) {
  if (!iFrom || !iTo) return QorNepDiag::NullInputVertex;
  if (!_Mesh) return QorNepDiag::NoMesh;
  const int count = iAllowed.GetNbElements();
  // With only two allowed vertices there is no long way round, so the direct edge is the path.
  if (count == 2) {
    QorNepEdge* edge = _Mesh->GetEdge(iFrom, iTo);
    if (!edge) return QorNepDiag::NullEdge;
    if (oVertices) {
      oVertices->Append(iFrom);
      oVertices->Append(iTo);
    }
    if (oEdges) oEdges->Append(edge);
    return QorNepDiag::Success;
  }
  if (oVertices) oVertices->Append(iFrom);
  // The first step never goes straight from iFrom to iTo: the path goes the
  // long way round through the allowed vertices.
  QorNepVertex* previous = iTo;
  QorNepVertex* current = iFrom;
  // The number of allowed vertices bounds the walk. Round four vertices the path takes 3 steps,
  // for example iFrom, V1, V2, iTo; a walk that needs more than 4 is circling without meeting iTo.
  for (int step = 0; step < count; ++step) {
    const QorListPtrQorNepEdge* edges = current->GetEdges();
    if (!edges) return QorNepDiag::NullList;
    QorNepEdge* chosen = nullptr;
    QorNepVertex* next = nullptr;
    for (int i = edges->Size(); i >= 1 && !chosen; --i) {
      QorNepEdge* edge = (*edges)[i];
      QorNepVertex* other = edge ? edge->GetOtherVertex(current) : nullptr;
      // Excluding the previous vertex prevents stepping back. On the first step that vertex is
      // iTo, which blocks the direct edge.
      if (other && other != previous && iAllowed.Contains(other)) {
        chosen = edge;
        next = other;
      }
    }
    // A dead end: no allowed neighbour is left except the one just visited.
    if (!chosen) return QorNepDiag::NullVertex;
    if (oVertices) oVertices->Append(next);
    if (oEdges) oEdges->Append(chosen);
    if (next == iTo) return QorNepDiag::Success;
    previous = current;
    current = next;
  }
  QorWekOutput::GetOut() << "@@@@ Risque de boucle infinie dans QorTavBevelEdgesOperatorImpl::ComputeVerticesPath\n";
  return QorNepDiag::Failed;
}

// Turns each remaining path into a linear placement pattern. It needs the paths made with the
// bands, and does nothing when there are no intermediate vertices to place.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreatePatternsForStandardAndOpenedExtremityVertices() {
  if (_NbIntermediateVertices <= 0) return QorNepDiag::Success;
  for (int i = _BevelVertices.Size(); i >= 1; --i) {
    QorNepVertex* vertex = nullptr;
    QorTavBEOVertexAttribute* attribute = nullptr;
    const QorNepDiag found = BevelVertexAt(i, vertex, attribute);
    if (found != QorNepDiag::Success) return found;
    const bool standard = attribute->_Type == QorTavBEOVertexType::Standard;
    const bool borderEnd = attribute->_Type == QorTavBEOVertexType::Extremity && attribute->IsOnBorder();
    if (!standard && !borderEnd) continue;
    QorNepVertex* p1 = nullptr;
    QorNepVertex* p2 = nullptr;
    QorNepVertex** inner = nullptr;
    QorNepEdge** across = nullptr;
    // A missing path is an error here, because a vertex of these two kinds lies on a bevelled edge
    // and the band pass should have stored one.
    if (!attribute->GetTransversalPath(nullptr, p1, p2, inner, across) || !p1 || !p2 || !inner)
      return QorNepDiag::NullObject;
    const QorNepDiag diag = AddPathPattern(attribute, p1, p2, inner, false);
    if (diag != QorNepDiag::Success) return diag;
    attribute->RemoveAllTransversalPaths();
  }
  return QorNepDiag::Success;
}

// Despite its name, its result counts: one bevel vertex without a pattern makes the whole run
// fail. Without intermediate vertices no pattern is needed and the check passes at once.
QorNepDiag QorTavBevelEdgesOperatorImpl::DEBUG_CheckPatternExistency() {
  if (_NbIntermediateVertices <= 0) return QorNepDiag::Success;
  int missing = 0;
  for (int i = _BevelVertices.Size(); i >= 1; --i) {
    QorNepVertex* vertex = nullptr;
    QorTavBEOVertexAttribute* attribute = nullptr;
    const QorNepDiag found = BevelVertexAt(i, vertex, attribute);
    if (found != QorNepDiag::Success) return found;
    if (attribute->GetPatterns().Size() != 0) continue;
    QorWekOutput::GetOut() << "@@@@ Erreur : pas de pattern pour le vertex #" << vertex->GetTag() << " type "
                           << QorTavBEOVertexAttribute::GetTypeName(static_cast<int>(attribute->_Type)) << "\n";
    // Counting instead of returning lets the trace name every vertex concerned before the failure
    // is reported.
    ++missing;
  }
  return missing != 0 ? QorNepDiag::Failed : QorNepDiag::Success;
}
