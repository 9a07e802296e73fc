// The new cells around one split vertex: its new vertices (on one side of a
// chain, or all the way round an inner chain end), the new edges replacing
// every old edge whose end moves, and the faces rebuilt on them.
#include "editing/bevel/QorTavBevelEdgesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTableIterator.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTolerance.h"
#include "QorWekOutput.h"
#include "editing/bevel/QorTavBevelTrace.h"

#include <algorithm>
#include <cmath>

namespace {

const char kMoveVertexFromEdge[] = "QorTavBevelEdgesOperatorImpl::MoveVertexFromEdge";

// An edge this much longer than the distance or less is cut in its middle
// at an inner chain end.
const double kShortEdgeMargin = 0.01;
// Corner normals shorter than this are left as they are.
const double kShortNormal = 0.001;

// Releases a table iterator when the walk leaves its scope.
template <class Iterator>
struct IteratorHolder {
  // May be null: callers test it after construction, and the destructor then skips the release.
  Iterator* _Iterator;
  ~IteratorHolder() {
    if (_Iterator) _Iterator->Release();
  }
};

// The unit vector from iFrom to iTo; false when they coincide.
bool UnitVector(const double* iFrom, const QorNepVertex* iTo, QorMathVector& oDirection, double* oLength = nullptr) {
  // The length is written before it is tested, so a caller gets it even when the points coincide.
  // The negated comparison also turns away a length that is not a number. iTo must not be null.
  const double* to = iTo->GetCoordinates();
  if (!iFrom || !to) return false;
  oDirection.SetCoord(to[0] - iFrom[0], to[1] - iFrom[1], to[2] - iFrom[2]);
  const double length = oDirection.Norm();
  if (oLength) *oLength = length;
  if (!(length > QorGetDefaultTolerance().GetResolution())) return false;
  oDirection *= 1.0 / length;
  return true;
}

}  // namespace

// Common start of both ways of splitting a vertex. The lists count from 1, so the fan must hold at
// least one edge. Its first and last edges are registered for replacement here, which lets the
// callers' loops begin at edge 2.
QorNepDiag QorTavBevelEdgesOperatorImpl::StartFan(QorNepVertex* iVertex, const QorListPtrQorNepEdge& iFanEdges,
                                                  QorNepHashTable& ioEdgesToSplit, Fan& oFan) const {
  if (!iVertex) return QorNepDiag::NullInputVertex;
  if (!_MeshTopoModif) return QorNepDiag::OperatorMissing;
  oFan._Vertex = iVertex;
  oFan._First = iFanEdges[1];
  oFan._Last = iFanEdges[iFanEdges.Size()];
  if (!oFan._First || !oFan._Last) return QorNepDiag::NullEdge;
  // Only a negative result is a failure. An edge that is already in the table, because another fan
  // registered it or because the fan begins and ends on the same edge, is accepted.
  if (ioEdgesToSplit.Insert(oFan._First) < 0 || ioEdgesToSplit.Insert(oFan._Last) < 0) return QorNepDiag::NullObject;
  oFan._Attribute = VertexAttribute(iVertex);
  if (!oFan._Attribute) return QorNepDiag::NullObject;
  oFan._Position = iVertex->GetCoordinates();
  if (!oFan._Position) return QorNepDiag::NullObject;
  return QorNepDiag::Success;
}

// Places the vertex at position + iLength * iDirection, so iDirection has to be of unit length for
// iLength to be a true distance. From (1, 0, 0) along (0, 1, 0) with length 2 the result is (1, 2,
// 0). oVertex stays null when a coordinate is not finite.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreateOffsetVertex(const Fan& iFan, const QorMathVector& iDirection,
                                                            double iLength, QorNepVertex*& oVertex) {
  oVertex = nullptr;
  double point[3];
  for (int c = 0; c < 3; ++c) {
    point[c] = iFan._Position[c] + iLength * iDirection.GetCoord()[c];
    if (!std::isfinite(point[c])) return QorNepDiag::DegenerateGeometry;
  }
  CreateVertex(point, oVertex);
  if (!oVertex) return QorNepDiag::NullVertex;
  if (_TraceMode) QorWekOutput::GetOut() << "V" << iFan._Vertex->GetTag() << " --> V" << oVertex->GetTag() << "\n";
  return QorNepDiag::Success;
}

// Splits one side of a vertex by one of three layouts: a single vertex on the bisector, one vertex
// per fan edge, or a single vertex for the whole fan. It creates vertices and corner edges only,
// and notes on the vertex attribute which new vertex each old edge gets.
// CreateNewEdgesAroundVertexToSplit and then CreateNewFacesAroundVertexToSplit read these notes,
// so they have to run afterwards.
QorNepDiag QorTavBevelEdgesOperatorImpl::MoveVertexFromEdges(QorNepVertex* iVertex, QorListPtrQorNepEdge& iFanEdges,
                                                             QorListPtrQorNepFace& iFanFaces, int iSubsetId,
                                                             QorNepHashTable& ioEdgesToSplit,
                                                             QorListPtrQorNepVertex& oNewVertices,
                                                             unsigned char iIsChainVertex) {
  oNewVertices.RemoveAll();
  const int m = iFanEdges.Size();
  Fan fan;
  const QorNepDiag started = StartFan(iVertex, iFanEdges, ioEdgesToSplit, fan);
  if (started != QorNepDiag::Success) return started;
  QorNepEdge* first = fan._First;
  QorNepEdge* lastEdge = fan._Last;
  QorTavBEOVertexAttribute* attribute = fan._Attribute;
  const double* p = fan._Position;

  // The new vertex t along the unit direction from the split vertex.
  auto createAt = [&](const QorMathVector& iDirection, double iLength, QorNepVertex*& oVertex) {
    const QorNepDiag diag = CreateOffsetVertex(fan, iDirection, iLength, oVertex);
    if (diag != QorNepDiag::Success) return diag;
    if (!oNewVertices.Append(oVertex)) return QorNepDiag::NullObject;
    return QorNepDiag::Success;
  };
  // The bevelled edge that a chain end on the border measures from.
  QorNepEdge* reference = IsEdgeToBevel(first) ? first : lastEdge;

  if (m == 2 && iIsChainVertex) {
    // Two bevelled edges next to each other round the vertex, one face
    // between them: one vertex on their bisector.
    double point[3];
    const QorNepDiag diag = ComputeBisectorPosition(iVertex, first, lastEdge, _Distance, point);
    if (diag != QorNepDiag::Success) return Fail("QorTavBevelEdgesOperatorImpl::MoveVertexFromEdges", diag, 1186);
    // On the bisector: from P along the unit direction to the point.
    QorMathVector dir(point[0] - p[0], point[1] - p[1], point[2] - p[2]);
    // Splits the offset into direction and length for createAt, which multiplies them together
    // again: an offset of (3, 4, 0) becomes (0.6, 0.8, 0) and 5. A zero offset is left undivided
    // and puts the new vertex on the split vertex.
    const double reach = dir.Norm();
    if (reach > 0.0) dir *= 1.0 / reach;
    QorNepVertex* created = nullptr;
    const QorNepDiag made = createAt(dir, reach, created);
    if (made != QorNepDiag::Success) return made;
    // Both edges end at the same new vertex, so the face between them still closes and needs no
    // corner edge.
    attribute->AddNewVertex(first, created, iSubsetId);
    attribute->AddNewVertex(lastEdge, created, iSubsetId);
  } else if (!_ForceStandardVertices) {
    // One new vertex on every edge of the fan between its two ends (and on
    // the border edge that ends the fan of a chain end on the border),
    // joined in turn by corner edges inside the faces between them.
    QorNepVertex* previous = nullptr;
    // At a chain vertex the last edge gets no vertex of its own but shares that of edge m - 1.
    // With m = 4, vertices are made on edges 2 and 3; edge 1 shares the first and edge 4 the
    // second. At a border end the loop also takes edge m.
    const int lastJ = iIsChainVertex ? m - 1 : m;
    for (int j = 2; j <= lastJ; ++j) {
      QorNepEdge* edge = iFanEdges[j];
      if (!edge) return QorNepDiag::NullEdge;
      if (ioEdgesToSplit.Insert(edge) < 0) return QorNepDiag::NullObject;
      const QorNepVertex* other = edge->GetOtherVertex(iVertex);
      if (!other) return QorNepDiag::NullVertex;
      QorMathVector dir;
      if (!UnitVector(p, other, dir)) return QorNepDiag::DegenerateGeometry;
      double t = 0.0;
      if (j < m) {
        // Next to a bevelled edge the band's side runs along a cylinder that
        // goes on beyond the edge's ends.
        const unsigned char extended = (j == 2 || j >= m - 1) ? 1 : 0;
        QorNepDiag diag = MoveVertexFromEdge(iVertex, first, dir, _Distance, t, extended);
        // When the fan begins and ends on the same edge, one measurement is enough.
        if (diag == QorNepDiag::Success && lastEdge != first) {
          double fromLast = 0.0;
          diag = MoveVertexFromEdge(iVertex, lastEdge, dir, _Distance, fromLast, extended);
          // The longer length is kept so that the vertex is far enough along for both bevelled
          // edges: 1.0 from the first and 1.4 from the last give 1.4.
          t = std::max(t, fromLast);
        }
        if (diag != QorNepDiag::Success) return Fail(kMoveVertexFromEdge, diag, 1293);
      } else {
        const QorNepDiag diag = MoveVertexFromEdge(iVertex, reference, dir, _Distance, t, 0);
        if (diag != QorNepDiag::Success) return Fail(kMoveVertexFromEdge, diag, 1306);
      }
      QorNepVertex* created = nullptr;
      const QorNepDiag made = createAt(dir, t, created);
      if (made != QorNepDiag::Success) return made;
      attribute->AddNewVertex(edge, created, iSubsetId);
      if (j == 2) attribute->AddNewVertex(first, created, iSubsetId);
      if (j == m - 1) attribute->AddNewVertex(lastEdge, created, iSubsetId);
      if (previous) {
        QorNepEdge* corner = nullptr;
        CreateEdge(previous, created, corner);
        if (!corner) return QorNepDiag::NullEdge;
        // Face j - 1 lies between edges j - 1 and j, whose new vertices this corner edge joins.
        // Face 1 gets none, because edges 1 and 2 share a vertex.
        // CreateNewFacesAroundVertexToSplit looks the corner edge up by this old face.
        attribute->SetCornerEdge(iFanFaces[j - 1], corner);
      }
      previous = created;
    }
  } else {
    // One vertex only for the whole fan.
    QorMathVector dir;
    double t = 0.0;
    if (!iIsChainVertex) {
      const QorNepVertex* other = lastEdge->GetOtherVertex(iVertex);
      if (!other) return QorNepDiag::NullVertex;
      if (!UnitVector(p, other, dir)) return QorNepDiag::DegenerateGeometry;
      // On the border the vertex slides along the last edge of the fan, with its length measured
      // from the reference edge.
      const QorNepDiag diag = MoveVertexFromEdge(iVertex, reference, dir, _Distance, t, 0);
      if (diag != QorNepDiag::Success) return Fail(kMoveVertexFromEdge, diag, 1241);
    } else {
      QorMathVector sum;
      for (int j = 2; j <= m - 1; ++j) {
        const QorNepEdge* edge = iFanEdges[j];
        if (!edge) return QorNepDiag::NullEdge;
        const QorNepVertex* other = edge->GetOtherVertex(iVertex);
        if (!other) return QorNepDiag::NullVertex;
        const double* q = other->GetCoordinates();
        // The vectors are added at full length, so longer edges pull the direction more: (2, 0, 0)
        // and (0, 1, 0) give (2, 1, 0) before scaling.
        sum += QorMathVector(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
      }
      // Edges that cancel out, such as two equal ones in opposite directions, leave no direction
      // to move in.
      if (!(sum.Norm() > QorGetDefaultTolerance().GetResolution())) return QorNepDiag::DegenerateGeometry;
      dir = sum * (1.0 / sum.Norm());
      QorNepDiag diag = MoveVertexFromEdge(iVertex, first, dir, _Distance, t, 1);
      if (diag == QorNepDiag::Success && lastEdge != first) {
        double fromLast = 0.0;
        diag = MoveVertexFromEdge(iVertex, lastEdge, dir, _Distance, fromLast, 1);
        t = std::max(t, fromLast);
      }
      if (diag != QorNepDiag::Success) return Fail(kMoveVertexFromEdge, diag, 1221);
    }
    QorNepVertex* created = nullptr;
    const QorNepDiag made = createAt(dir, t, created);
    if (made != QorNepDiag::Success) return made;
    const int lastJ = iIsChainVertex ? m - 1 : m;
    // All the edges of the fan are sent to the one vertex, so no face between them is cut and no
    // corner edge is made.
    for (int j = 2; j <= lastJ; ++j) {
      QorNepEdge* edge = iFanEdges[j];
      if (!edge) return QorNepDiag::NullEdge;
      if (ioEdgesToSplit.Insert(edge) < 0) return QorNepDiag::NullObject;
      attribute->AddNewVertex(edge, created, iSubsetId);
      if (j == 2) attribute->AddNewVertex(first, created, iSubsetId);
      if (j == m - 1) attribute->AddNewVertex(lastEdge, created, iSubsetId);
    }
  }
  // The list holds the new vertices in fan order, as createAt appended them.
  if (attribute->_Type == QorTavBEOVertexType::Advanced) attribute->SetSideVertices(oNewVertices);
  return QorNepDiag::Success;
}

// Counterpart of MoveVertexFromEdges for a chain end inside the mesh. It makes one vertex on each
// edge between the first and last of the fan, joins them in turn by corner edges, and files
// everything under subset 0. The vertices beside the first and last edges are also stored with a
// face normal.
QorNepDiag QorTavBevelEdgesOperatorImpl::SplitExtremityBevelVertex(QorNepVertex* iVertex, QorNepEdge* iBevelledEdge,
                                                                   QorListPtrQorNepEdge& iFanEdges,
                                                                   QorListPtrQorNepFace& iFanFaces,
                                                                   QorNepHashTable& ioEdgesToSplit) {
  const int m = iFanEdges.Size();
  Fan fan;
  const QorNepDiag started = StartFan(iVertex, iFanEdges, ioEdgesToSplit, fan);
  if (started != QorNepDiag::Success) return started;
  QorNepEdge* firstEdge = fan._First;
  QorNepEdge* lastEdge = fan._Last;
  QorTavBEOVertexAttribute* attribute = fan._Attribute;
  const double* p = fan._Position;
  QorNepVertex* previous = nullptr;
  for (int j = 2; j <= m - 1; ++j) {
    QorNepEdge* edge = iFanEdges[j];
    if (!edge) return QorNepDiag::NullEdge;
    if (ioEdgesToSplit.Insert(edge) < 0) return QorNepDiag::NullObject;
    const QorNepVertex* other = edge->GetOtherVertex(iVertex);
    if (!other) return QorNepDiag::NullVertex;
    QorMathVector dir;
    double length = 0.0;
    if (!UnitVector(p, other, dir, &length)) return QorNepDiag::DegenerateGeometry;
    // Edges away from the bevelled edge are cut at the bevel distance measured along the edge
    // itself, not from the bevelled edge's line.
    double t = _Distance;
    if (j == 2 || j == m - 1) {
      // Next to a side edge: at the bevel distance from the bevelled edge's
      // line, so that the band's side runs straight into the vertex.
      const QorNepDiag diag = MoveVertexFromEdge(iVertex, iBevelledEdge, dir, _Distance, t, 1);
      if (diag != QorNepDiag::Success) return Fail(kMoveVertexFromEdge, diag, 1384);
    } else if (length - _Distance <= kShortEdgeMargin) {
      t = 0.5 * length;
    }
    QorNepVertex* created = nullptr;
    const QorNepDiag made = CreateOffsetVertex(fan, dir, t, created);
    if (made != QorNepDiag::Success) return made;
    attribute->AddNewVertex(edge, created, 0);
    if (j == 2) attribute->AddNewVertex(firstEdge, created, 0);
    if (j == m - 1) attribute->AddNewVertex(lastEdge, created, 0);
    if (j == 2 || j == m - 1) {
      double normal[3];
      // The normal comes from the outermost face on the vertex's own side: the first face for j =
      // 2, the last for j = m - 1. With m = 3 the single vertex is both, and takes the first face.
      const QorNepDiag diag =
          ComputeNormalOnFaceVertex(iVertex, j == 2 ? iFanFaces[1] : iFanFaces[iFanFaces.Size()], normal);
      if (diag != QorNepDiag::Success)
        return Fail("QorTavBevelEdgesOperatorImpl::ComputeNormalOnFaceVertex", diag, 1413);
      const double norm = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
      // Dividing by a near-zero norm would blow up rounding noise, so a very short normal is
      // stored unscaled.
      if (norm > kShortNormal)
        for (int c = 0; c < 3; ++c) normal[c] /= norm;
      if (!attribute->AddVertexWithNormal(created, normal)) return QorNepDiag::NullObject;
    }
    if (previous) {
      QorNepEdge* corner = nullptr;
      CreateEdge(previous, created, corner);
      if (!corner) return QorNepDiag::NullEdge;
      // With m = 5, vertices lie on edges 2, 3 and 4, and the corner edges go to faces 2 and 3.
      // Faces 1 and 4 get none here.
      attribute->SetCornerEdge(iFanFaces[j - 1], corner);
    }
    previous = created;
  }
  return QorNepDiag::Success;
}

// Makes one replacement for each registered edge and records old to new in oNewEdgeOfOldEdge, from
// which the faces are then rebuilt. The new vertices must already be noted on the vertex
// attributes. The old edges are not removed here.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreateNewEdgesAroundVertexToSplit(QorNepHashTable& iEdgesToSplit,
                                                                           QorNepHashTableWithAssoc& oNewEdgeOfOldEdge,
                                                                           int iSubsetId) {
  if (!_MeshTopoModif) return QorNepDiag::OperatorMissing;
  IteratorHolder<QorNepHashTableIterator> walk{iEdgesToSplit.GetIterator()};
  if (!walk._Iterator) return QorNepDiag::NullObject;
  std::ostream& out = QorWekOutput::GetOut();
  for (walk._Iterator->Begin(); !walk._Iterator->IsEnd(); ++(*walk._Iterator)) {
    void* key = nullptr;
    walk._Iterator->GetCurrent(key);
    QorNepEdge* old = static_cast<QorNepEdge*>(key);
    if (!old) return QorNepDiag::NullEdge;
    QorNepVertex* ends[2] = {nullptr, nullptr};
    old->GetVertices(ends[0], ends[1]);
    QorNepVertex* newEnds[2] = {ends[0], ends[1]};
    // Both ends are looked up in one go, so an edge between two split vertices is replaced once
    // with both ends moved. The lookup goes by old edge, since one split vertex can have a
    // different new vertex for each of its edges. An end with no attribute or no new vertex stays
    // where it is.
    for (int k = 0; k < 2; ++k)
      if (const QorTavBEOVertexAttribute* attribute = VertexAttribute(ends[k]))
        if (QorNepVertex* moved = attribute->GetNewVertex(old)) newEnds[k] = moved;
    QorNepEdge* edge = nullptr;
    CreateEdge(newEnds[0], newEnds[1], edge);
    if (!edge) return QorNepDiag::NullEdge;
    if (oNewEdgeOfOldEdge.Insert(old, edge) < 0) return QorNepDiag::NullObject;
    // A crease goes on along its replacement. The stored value is read: an
    // edge that has lost a face to the split so far reads as a border edge.
    const short sharpness = old->GetStoredSharpness();
    // Smoothing is carried over only together with a positive sharpness; otherwise the new edge
    // keeps the values it was created with.
    if (sharpness > 0) {
      edge->SetSharpness(sharpness);
      edge->SetSmoothing(old->GetSmoothing());
    }
    if (_TraceMode)
      out << "E[" << ends[0]->GetTag() << ", " << ends[1]->GetTag() << "] --> E[" << newEnds[0]->GetTag() << ", "
          << newEnds[1]->GetTag() << "]\n";
    // An old edge that has an attribute also remembers its replacement as the side edge for this
    // subset.
    if (QorTavBEOEdgeAttribute* attribute = EdgeAttribute(old)) attribute->AddNewSideEdge(edge, iSubsetId);
  }
  return QorNepDiag::Success;
}

// Rebuilds each listed face from its old loop, swapping in replacement edges and inserting corner
// edges. It needs the corner edges on the vertex attributes and the complete old-to-new edge
// table, so it comes last. oNewFaces may be null when the caller does not want the list.
QorNepDiag QorTavBevelEdgesOperatorImpl::CreateNewFacesAroundVertexToSplit(QorNepHashTable& iFacesToRebuild,
                                                                           QorNepHashTableWithAssoc& iNewEdgeOfOldEdge,
                                                                           QorListPtrQorNepFace* oNewFaces) {
  if (!_MeshTopoModif) return QorNepDiag::OperatorMissing;
  IteratorHolder<QorNepHashTableIterator> walk{iFacesToRebuild.GetIterator()};
  if (!walk._Iterator) return QorNepDiag::NullObject;
  QorListPtrQorNepEdge loop;
  // In insertion order: the n-th face rebuilt is the n-th face listed.
  for (walk._Iterator->Begin(); !walk._Iterator->IsEnd(); ++(*walk._Iterator)) {
    void* key = nullptr;
    walk._Iterator->GetCurrent(key);
    QorNepFace* face = static_cast<QorNepFace*>(key);
    if (!face) return QorNepDiag::NullFace;
    loop.RemoveAll();
    bool changed = false;
    for (int i = 1; i <= face->GetNbEdges(); ++i) {
      QorNepEdge* edge = face->GetEdge(i);
      if (!edge) return QorNepDiag::NullEdge;
      // The start is taken relative to this face, because a shared edge can run the other way in
      // its neighbour. Triangle AB, BC, CA cut at A becomes corner, new AB, BC, new CA: the corner
      // edge fills the gap between the moved ends of CA and AB.
      QorNepVertex* start = edge->GetStartVertex(face);
      if (!start) return QorNepDiag::NullVertex;
      // The corner cut at the edge's start comes first, then the edge or its
      // replacement.
      if (const QorTavBEOVertexAttribute* attribute = VertexAttribute(start))
        if (QorNepEdge* corner = attribute->GetCornerEdge(face)) {
          loop.Append(corner);
          changed = true;
        }
      void* replacement = nullptr;
      if (iNewEdgeOfOldEdge.GetAssoc(edge, replacement) && replacement) {
        loop.Append(static_cast<QorNepEdge*>(replacement));
        changed = true;
      } else {
        loop.Append(edge);
      }
    }
    // A face with no replaced edge and no corner stays in the mesh as it is and adds nothing to
    // oNewFaces.
    if (!changed) continue;
    // The tag is read now because the face must not be used once it is removed; only the trace
    // needs it.
    const unsigned int oldTag = face->GetTag();
    // The old face goes before the new one is made, since both use the edges that were not
    // replaced. If the creation then fails, the old face is already gone.
    _MeshTopoModif->RemoveFace(face);
    QorNepFace* created = nullptr;
    QorNepDiag diag = CreateFace(loop, created);
    // Success without a face is turned into an error, so the code below can rely on a non-null
    // pointer.
    if (diag == QorNepDiag::Success && !created) diag = QorNepDiag::NullFace;
    if (diag != QorNepDiag::Success) return QorTavBevelTraceCreateFace(diag);
    if (oNewFaces && !oNewFaces->Append(created)) return QorNepDiag::NullObject;
    if (_TraceMode) QorWekOutput::GetOut() << "F" << oldTag << " --> F" << created->GetTag() << "\n";
  }
  return QorNepDiag::Success;
}
