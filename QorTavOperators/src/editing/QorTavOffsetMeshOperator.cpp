#include "QorTavOffsetMeshOperator.h"

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "editing/QorTavEditingSupport.h"
#include "framework/QorTavOperatorFactory.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// An edge shorter than this after the offset counts as collapsing.
const double kShortestEdge = 0.01;

// The normals of the faces met during a run, each computed once. When every
// vertex moves every face is met: they are kept by position in the mesh's
// face list. When only listed vertices move, in a hash map, so that the cost
// follows the vertices, not the mesh.
class FaceNormalCache {
public:
  void Reset(QorNepMesh* iMesh, bool iWholeMesh) {
    _Mesh = iMesh;
    _WholeMesh = iWholeMesh;
    _ByFace.clear();
    _ByPosition.clear();
    _Known.clear();
    if (_WholeMesh) {
      const QorListPtrQorNepFace* faces = iMesh->GetFaces();
      const std::size_t size = faces ? static_cast<std::size_t>(faces->Size()) + 1 : 1;
      _ByPosition.resize(size);
      _Known.assign(size, 0);
    }
  }
  void Clear() { Reset(_Mesh, false); }
  // Null for a face that is not a live face of the mesh.
  const QorMathVector* Get(QorNepFace* iFace) {
    if (!iFace || iFace->GetMesh() != _Mesh) return nullptr;
    if (_WholeMesh) {
      const std::size_t position = static_cast<std::size_t>(_Mesh->GetPosition(iFace));
      if (position == 0 || position >= _ByPosition.size()) return nullptr;
      if (!_Known[position]) {
        _ByPosition[position] = NormalFace(iFace);
        _Known[position] = 1;
      }
      return &_ByPosition[position];
    }
    auto found = _ByFace.find(iFace);
    if (found == _ByFace.end()) found = _ByFace.emplace(iFace, NormalFace(iFace)).first;
    return &found->second;
  }

private:
  QorNepMesh* _Mesh = nullptr;
  bool _WholeMesh = false;
  std::unordered_map<const QorNepFace*, QorMathVector> _ByFace;
  std::vector<QorMathVector> _ByPosition;
  std::vector<char> _Known;
};

class QorTavOffsetMeshOperatorImpl : public QorTavOffsetMeshOperator {
public:
  QorTavOffsetMeshOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
      : QorTavOffsetMeshOperator(iMesh, iTopoModifOperator), _Offset(0.0), _RelativeMode(0), _Vertices(nullptr) {}

  void SetOffset(double iOffset) override { _Offset = iOffset; }
  void SetRelativeMode(int iRelativeMode) override { _RelativeMode = iRelativeMode; }
  void SetVertices(QorListPtrQorNepVertex* iVertices) override { _Vertices = iVertices; }

protected:
  QorNepDiag RunOperator() override;

private:
  bool IsSuspect(double iLength) const {
    return _RelativeMode ? iLength * _Offset < kShortestEdge : iLength + _Offset < kShortestEdge;
  }
  QorNepDiag TestEdge(const QorNepEdge* iEdge) const;
  QorNepDiag CollapseTest(const QorListPtrQorNepVertex& iVertices) const;
  QorNepDiag Distance(const QorNepVertex* iVertex, double& oDistance) const;
  QorNepDiag Direction(const QorNepVertex* iVertex, QorMathVector& oDirection);

  double _Offset;
  int _RelativeMode;
  QorListPtrQorNepVertex* _Vertices;
  FaceNormalCache _Normals;
};

double Distance3(const double* iA, const double* iB) {
  const double dx = iA[0] - iB[0], dy = iA[1] - iB[1], dz = iA[2] - iB[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

QorNepDiag QorTavOffsetMeshOperatorImpl::TestEdge(const QorNepEdge* iEdge) const {
  const QorNepVertex* start = iEdge->GetStartVertex();
  const QorNepVertex* end = iEdge->GetEndVertex();
  if (!start || !end) return QorNepDiag::NullVertex;
  const double* a = start->GetCoordinates();
  const double* b = end->GetCoordinates();
  // A NaN length would pass both comparisons: it is a degenerate edge too.
  if (!QorTavInternal::IsFinitePoint(a) || !QorTavInternal::IsFinitePoint(b)) return QorNepDiag::DegenerateGeometry;
  return IsSuspect(Distance3(a, b)) ? QorNepDiag::DegenerateGeometry : QorNepDiag::Success;
}

// Only edges at a moved vertex can collapse: with every vertex moved the
// mesh's own edge list is walked, otherwise the edges around the listed
// vertices, each once.
QorNepDiag QorTavOffsetMeshOperatorImpl::CollapseTest(const QorListPtrQorNepVertex& iVertices) const {
  if (!_Vertices) {
    const QorListPtrQorNepEdge* edges = _CurrentMesh->GetEdges();
    if (!edges) return QorNepDiag::NullList;
    for (int i = 1; i <= edges->Size(); ++i) {
      const QorNepEdge* edge = (*edges)[i];
      if (!edge) return QorNepDiag::NullEdgeInMesh;
      const QorNepDiag diag = TestEdge(edge);
      if (diag != QorNepDiag::Success) return diag;
    }
    return QorNepDiag::Success;
  }
  std::unordered_set<const QorNepEdge*> tested;
  for (int i = 1; i <= iVertices.Size(); ++i) {
    const QorListPtrQorNepEdge* edges = iVertices[i]->GetEdges();
    for (int j = 1; edges && j <= edges->Size(); ++j) {
      const QorNepEdge* edge = (*edges)[j];
      if (!edge) return QorNepDiag::NullEdge;
      if (!tested.insert(edge).second) continue;
      const QorNepDiag diag = TestEdge(edge);
      if (diag != QorNepDiag::Success) return diag;
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavOffsetMeshOperatorImpl::Distance(const QorNepVertex* iVertex, double& oDistance) const {
  oDistance = _Offset;
  if (!_RelativeMode) return QorNepDiag::Success;
  const QorListPtrQorNepEdge* edges = iVertex->GetOrderedEdges();
  const int count = edges ? edges->Size() : 0;
  double sum = 0.0;
  for (int i = 1; i <= count; ++i) {
    const QorNepEdge* edge = (*edges)[i];
    if (!edge) return QorNepDiag::NullEdge;
    const QorNepVertex* start = edge->GetStartVertex();
    const QorNepVertex* end = edge->GetEndVertex();
    if (start && end) sum += Distance3(start->GetCoordinates(), end->GetCoordinates());
  }
  // A vertex without edges has no mean length: it stays where it is.
  oDistance = count > 0 ? _Offset * sum / count : 0.0;
  return QorNepDiag::Success;
}

QorNepDiag QorTavOffsetMeshOperatorImpl::Direction(const QorNepVertex* iVertex, QorMathVector& oDirection) {
  oDirection = QorMathVector();
  const QorListPtrQorNepFace* faces = iVertex->GetFaces();
  for (int i = 1; faces && i <= faces->Size(); ++i) {
    const QorMathVector* normal = _Normals.Get((*faces)[i]);
    if (!normal) return QorNepDiag::Failed;
    oDirection += *normal;
  }
  // A zero sum (no face, or normals that cancel) stays zero: no move.
  oDirection.Normalize();
  return QorNepDiag::Success;
}

QorNepDiag QorTavOffsetMeshOperatorImpl::RunOperator() {
  if (!_CurrentMesh) return QorNepDiag::NullInputMesh;
  if (!std::isfinite(_Offset)) return QorNepDiag::InvalidValue;
  const QorListPtrQorNepVertex* list = _Vertices ? _Vertices : _CurrentMesh->GetVertices();
  if (!list) return QorNepDiag::NullList;
  const QorListPtrQorNepVertex& vertices = *list;
  for (int i = 1; i <= vertices.Size(); ++i) {
    const QorNepVertex* vertex = vertices[i];
    if (!vertex) return QorNepDiag::NullVertexInMesh;
    if (vertex->GetMesh() != _CurrentMesh) return QorNepDiag::CellOfOtherMesh;
  }

  QorNepDiag diag = CollapseTest(vertices);
  if (diag != QorNepDiag::Success) return diag;

  // Every position is computed from the geometry as it was before the run;
  // nothing moves until all of them are known to be finite.
  _Normals.Reset(_CurrentMesh, _Vertices == nullptr);
  std::vector<QorMathPoint> positions;
  positions.reserve(static_cast<std::size_t>(vertices.Size()));
  for (int i = 1; i <= vertices.Size(); ++i) {
    const QorNepVertex* vertex = vertices[i];
    if (!QorTavInternal::HasFiniteCoordinates(vertex)) return QorNepDiag::DegenerateGeometry;
    double distance = 0.0;
    QorMathVector direction;
    diag = Distance(vertex, distance);
    if (diag == QorNepDiag::Success) diag = Direction(vertex, direction);
    if (diag != QorNepDiag::Success) return diag;
    const double* p = vertex->GetCoordinates();
    const QorMathPoint moved(p[0] + distance * direction.X(), p[1] + distance * direction.Y(),
                             p[2] + distance * direction.Z());
    if (!std::isfinite(moved.X()) || !std::isfinite(moved.Y()) || !std::isfinite(moved.Z()))
      return QorNepDiag::DegenerateGeometry;
    positions.push_back(moved);
  }
  _Normals.Clear();

  for (int i = 1; i <= vertices.Size(); ++i) {
    const QorMathPoint& moved = positions[static_cast<std::size_t>(i - 1)];
    const double xyz[3] = {moved.X(), moved.Y(), moved.Z()};
    vertices[i]->SetCoordinates(xyz);
  }
  return QorNepDiag::Success;
}

}  // namespace

QorTavOffsetMeshOperator::QorTavOffsetMeshOperator(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}

QorTavOffsetMeshOperator::~QorTavOffsetMeshOperator() = default;

QorTavOffsetMeshOperator* QorTavCreateOffsetMeshOperator(QorNepMesh* iMesh,
                                                         QorTavMeshTopoModifOperator* iTopoModifOperator) {
  return QorTavInternal::CreateOperator<QorTavOffsetMeshOperatorImpl>(iMesh, iTopoModifOperator);
}
