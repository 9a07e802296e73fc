// First stage of the bevel: the edges to bevel are cleaned and numbered,
// the vertices they touch found, the working attributes hung and every
// touched vertex given its type.
#include "editing/bevel/QorTavBevelEdgesOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTableIterator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTolerance.h"
#include "QorWekOutput.h"

#include <cmath>
#include <cstdint>
#include <new>

namespace {

// The patterns count their vertices per side in 16 bits: the number of
// intermediate vertices plus the two ends must fit.
const int kMaxIntermediateVertices = 32765;

void* AsValue(int iValue) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(iValue)); }

bool IsFinite(const double* iXyz) {
  return iXyz && std::isfinite(iXyz[0]) && std::isfinite(iXyz[1]) && std::isfinite(iXyz[2]);
}

// Releases a table iterator when the walk leaves its scope.
struct IteratorHolder {
  QorNepHashTableIterator* _Iterator;
  ~IteratorHolder() {
    if (_Iterator) _Iterator->Release();
  }
};

}  // namespace

QorNepEdge* QorTavBevelEdgesOperatorImpl::GetFirstEdgeToBevel(QorNepVertex* iVertex) const {
  if (!iVertex) return nullptr;
  const QorListPtrQorNepEdge* edges = iVertex->GetEdges();
  if (!edges) return nullptr;
  for (int i = 1; i <= edges->Size(); ++i)
    if (IsEdgeToBevel((*edges)[i])) return (*edges)[i];
  return nullptr;
}

QorNepDiag QorTavBevelEdgesOperatorImpl::CheckInputEdges() {
  if (!std::isfinite(_Distance) || _Distance <= 0.0) return QorNepDiag::InvalidValue;
  if (_NbIntermediateVertices < 0 || _NbIntermediateVertices > kMaxIntermediateVertices)
    return QorNepDiag::InvalidValue;
  if (_BevelShape < 0 || _BevelShape > 2) return QorNepDiag::InvalidValue;

  // Border edges are dropped, the others keep their order.
  _EdgesToBevel.RemoveDuplicates();
  for (int i = _EdgesToBevel.Size(); i >= 1; --i) {
    const QorNepEdge* edge = _EdgesToBevel[i];
    if (!edge) return QorNepDiag::NullEdge;
    if (edge->GetMesh() != _Mesh) return QorNepDiag::CellOfOtherMesh;
  }
  {
    QorListPtrQorNepEdge kept;
    kept.Reserve(_EdgesToBevel.Size());
    for (int i = 1; i <= _EdgesToBevel.Size(); ++i)
      if (_EdgesToBevel[i]->GetSecondFace()) kept.Append(_EdgesToBevel[i]);
    _EdgesToBevel = kept;
  }
  const int nbEdges = _EdgesToBevel.Size();
  if (nbEdges == 0) return QorNepDiag::InvalidCount;

  for (int i = 1; i <= nbEdges; ++i)
    if (_EdgesToBevelHT.Insert(_EdgesToBevel[i], AsValue(i)) < 0) return QorNepDiag::NullObject;

  // Vertices touched once are chain ends; those touched twice or more may
  // not lie on the border.
  QorNepHashTable touched(2 * nbEdges);
  QorNepHashTable touchedTwice(nbEdges);
  for (int i = nbEdges; i >= 1; --i) {
    QorNepEdge* edge = _EdgesToBevel[i];
    if (!edge) return QorNepDiag::NullEdge;
    QorNepVertex* ends[2] = {nullptr, nullptr};
    edge->GetVertices(ends[0], ends[1]);
    for (QorNepVertex* end : ends) {
      const int added = touched.Contains(end) ? touchedTwice.Insert(end) : touched.Insert(end);
      if (added < 0) return QorNepDiag::NullObject;
    }
  }
  {
    IteratorHolder walk{touchedTwice.GetIterator()};
    if (!walk._Iterator) return QorNepDiag::NullObject;
    for (walk._Iterator->Begin(); !walk._Iterator->IsEnd(); ++(*walk._Iterator)) {
      void* key = nullptr;
      walk._Iterator->GetCurrent(key);
      const QorNepVertex* vertex = static_cast<const QorNepVertex*>(key);
      if (vertex && !vertex->IsInternal()) return QorNepDiag::BevelVertexOnBorder;
    }
  }
  {
    IteratorHolder walk{touched.GetIterator()};
    if (!walk._Iterator) return QorNepDiag::NullObject;
    int number = 0;
    for (walk._Iterator->Begin(); !walk._Iterator->IsEnd(); ++(*walk._Iterator)) {
      void* key = nullptr;
      walk._Iterator->GetCurrent(key);
      if (!key) return QorNepDiag::NullVertex;
      if (!touchedTwice.Contains(key) && _ExtremityVerticesHT.Insert(key, AsValue(number++)) < 0)
        return QorNepDiag::NullObject;
    }
  }

  // Nothing in the mesh changes before both of these pass.
  QorNepDiag diag = CheckTouchedGeometry(touched);
  if (diag == QorNepDiag::Success) diag = CheckBorderChainEnds();
  if (diag != QorNepDiag::Success) return diag;

  for (int i = 1; i <= nbEdges; ++i) {
    QorNepEdge* edge = _EdgesToBevel[i];
    if (!edge) return QorNepDiag::NullEdge;
    QorTavBEOEdgeAttribute* attribute = new (std::nothrow) QorTavBEOEdgeAttribute();
    if (!attribute) return QorNepDiag::NullObject;
    if (edge->AddAttribute(attribute) != QorNepDiag::Success || !_AttributedEdges.Append(edge)) {
      attribute->AddRef();
      attribute->Release();
      return QorNepDiag::NullObject;
    }
  }

  IteratorHolder walk{touched.GetIterator()};
  if (!walk._Iterator) return QorNepDiag::NullObject;
  QorListPtrQorNepEdge ordered;
  for (walk._Iterator->Begin(); !walk._Iterator->IsEnd(); ++(*walk._Iterator)) {
    void* key = nullptr;
    walk._Iterator->GetCurrent(key);
    QorNepVertex* vertex = static_cast<QorNepVertex*>(key);
    if (!vertex) return QorNepDiag::NullVertex;
    _BevelVertices.Append(vertex);
    QorTavBEOVertexAttribute* attribute = new (std::nothrow) QorTavBEOVertexAttribute(static_cast<int>(vertex->GetTag()));
    if (!attribute) return QorNepDiag::NullObject;
    if (vertex->AddAttribute(attribute) != QorNepDiag::Success || !_AttributedVertices.Append(vertex)) {
      attribute->AddRef();
      attribute->Release();
      return QorNepDiag::NullObject;
    }
    if (!touchedTwice.Contains(vertex)) {
      attribute->_Type = QorTavBEOVertexType::Extremity;
      if (!vertex->IsInternal()) attribute->SetOnBorder();
      continue;
    }
    const QorListPtrQorNepEdge* edges = vertex->GetEdges();
    const int m = edges ? edges->Size() : 0;
    int k = 0;
    for (int i = 1; i <= m; ++i)
      if (IsEdgeToBevel((*edges)[i])) ++k;
    if (k > 2) {
      attribute->_Type = QorTavBEOVertexType::Multiple;
    } else if (_ForceStandardVertices) {
      attribute->_Type = QorTavBEOVertexType::Standard;
    } else if (k == 2 && m >= 5) {
      attribute->_Type = QorTavBEOVertexType::Advanced;
    } else if (k == 2 && m == 3) {
      attribute->_Type = QorTavBEOVertexType::Standard;
    } else {
      // Two bevelled edges continue each other when bevelled and other edges
      // alternate all the way round (the last edge comes before the first).
      attribute->_Type = QorTavBEOVertexType::Standard;
      vertex->GetOrderedEdgesList(ordered);
      const int n = ordered.Size();
      for (int i = 1; i <= n; ++i) {
        const bool here = IsEdgeToBevel(ordered[i]);
        const bool before = IsEdgeToBevel(ordered[i == 1 ? n : i - 1]);
        if (here == before) {
          attribute->_Type = QorTavBEOVertexType::Advanced;
          break;
        }
      }
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavBevelEdgesOperatorImpl::CheckTouchedGeometry(const QorNepHashTable& iTouched) const {
  // The offsets divide by the lengths of the edges around a touched vertex
  // and by the distances between its neighbours: coordinates must be finite
  // and the edges not degenerate.
  const double resolution = QorGetDefaultTolerance().GetResolution();
  IteratorHolder walk{iTouched.GetIterator()};
  if (!walk._Iterator) return QorNepDiag::NullObject;
  for (walk._Iterator->Begin(); !walk._Iterator->IsEnd(); ++(*walk._Iterator)) {
    void* key = nullptr;
    walk._Iterator->GetCurrent(key);
    const QorNepVertex* vertex = static_cast<const QorNepVertex*>(key);
    if (!vertex) return QorNepDiag::NullVertex;
    const double* p = vertex->GetCoordinates();
    if (!IsFinite(p)) return QorNepDiag::DegenerateGeometry;
    const QorListPtrQorNepEdge* edges = vertex->GetEdges();
    if (!edges) return QorNepDiag::NullList;
    for (int i = 1; i <= edges->Size(); ++i) {
      const QorNepEdge* edge = (*edges)[i];
      const QorNepVertex* other = edge ? edge->GetOtherVertex(vertex) : nullptr;
      if (!other) return QorNepDiag::NullVertex;
      const double* q = other->GetCoordinates();
      if (!IsFinite(q)) return QorNepDiag::DegenerateGeometry;
      const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
      if (std::sqrt(dx * dx + dy * dy + dz * dz) <= resolution) return QorNepDiag::DegenerateGeometry;
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavBevelEdgesOperatorImpl::CheckBorderChainEnds() const {
  // At a chain end on the border each side of the bevelled edge is rebuilt
  // as one face: with more faces between the edge and the border the faces
  // of that side could not be paired with the subset's.
  for (int i = 1; i <= _ExtremityVerticesHT.GetNbElements(); ++i) {
    QorNepVertex* vertex = ExtremityAt(i);
    if (!vertex) return QorNepDiag::NullVertex;
    if (vertex->IsInternal()) continue;
    QorNepEdge* edge = GetFirstEdgeToBevel(vertex);
    if (!edge) return QorNepDiag::NullEdge;
    for (QorNepFace* face : {edge->GetFirstFace(), edge->GetSecondFace()}) {
      if (!face) return QorNepDiag::NullFace;
      QorListPtrQorNepEdge fanEdges;
      QorListPtrQorNepFace fanFaces;
      QorNepFace* last = nullptr;
      const QorNepDiag diag =
          TurnAboutVertex(vertex, edge, face, edge->GetEndVertex(face) == vertex, fanEdges, fanFaces, nullptr, last);
      if (diag != QorNepDiag::Success) return diag;
      if (fanFaces.Size() > 1) return QorNepDiag::InvalidCount;
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavBevelEdgesOperatorImpl::DumpVertexTypes() {
  std::ostream& out = QorWekOutput::GetOut();
  out << "\n----- Dump du type des vertex :\n";
  for (int i = _BevelVertices.Size(); i >= 1; --i) {
    QorNepVertex* vertex = nullptr;
    QorTavBEOVertexAttribute* attribute = nullptr;
    const QorNepDiag found = BevelVertexAt(i, vertex, attribute);
    if (found != QorNepDiag::Success) return found;
    const int type = static_cast<int>(attribute->_Type);
    out << "V #" << vertex->GetTag() << "  "
        << (type >= 0 && type <= 4 ? QorTavBEOVertexAttribute::GetTypeName(type) : " ???? ") << "\n";
  }
  out << "\n";
  return QorNepDiag::Success;
}
