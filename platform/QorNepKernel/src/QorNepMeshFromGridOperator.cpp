// Grid of quads laid into an existing mesh, reusing what lies under it.
#include "QorNepMeshFromGridOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepMultiRes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Grids larger than this are refused: their index arithmetic stays in int.
constexpr long long kMaxGridPoints = 1LL << 26;

bool IsFinite3(const double* iXyz) {
  return std::isfinite(iXyz[0]) && std::isfinite(iXyz[1]) && std::isfinite(iXyz[2]);
}

double SquareDistance(const double* iA, const double* iB) {
  const double dx = iA[0] - iB[0], dy = iA[1] - iB[1], dz = iA[2] - iB[2];
  return dx * dx + dy * dy + dz * dz;
}

// A uniform hash grid over the mesh's vertices. With a cell as wide as the
// tolerance, every vertex within the tolerance of a point lies in the 27
// cells around the point's cell.
class VertexHash {
public:
  void Build(const QorNepMesh* iMesh, double iTolerance) {
    _Tolerance = iTolerance;
    // Any positive width is correct for an exact match (tolerance 0).
    _Cell = iTolerance > 0.0 ? iTolerance : 1.0;
    const QorListPtrQorNepVertex* list = iMesh->GetVertices();
    const int n = list ? list->Size() : 0;
    _Vertices.reserve(static_cast<std::size_t>(iMesh->GetNbVertices()));
    _Next.reserve(static_cast<std::size_t>(iMesh->GetNbVertices()));
    _Heads.reserve(static_cast<std::size_t>(iMesh->GetNbVertices()));
    // Walking the list backwards and pushing at the head leaves each cell's
    // chain in list order, which makes ties go to the first vertex.
    for (int i = n; i >= 1; --i) {
      QorNepVertex* vertex = (*list)[i];
      if (!vertex || !IsFinite3(vertex->GetCoordinates())) continue;
      const Key key = KeyOf(vertex->GetCoordinates());
      const int index = static_cast<int>(_Vertices.size());
      _Vertices.push_back(vertex);
      auto inserted = _Heads.emplace(key, index);
      _Next.push_back(inserted.second ? -1 : inserted.first->second);
      if (!inserted.second) inserted.first->second = index;
    }
  }

  // The vertex nearest to the point within the tolerance, or null.
  QorNepVertex* Find(const double* iXyz) const {
    const Key centre = KeyOf(iXyz);
    const double limit = _Tolerance * _Tolerance;
    QorNepVertex* best = nullptr;
    double bestDistance = 0.0;
    int bestRank = 0;
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz) {
          auto found = _Heads.find(Key{centre._X + dx, centre._Y + dy, centre._Z + dz});
          if (found == _Heads.end()) continue;
          for (int index = found->second; index >= 0; index = _Next[static_cast<std::size_t>(index)]) {
            QorNepVertex* vertex = _Vertices[static_cast<std::size_t>(index)];
            const double distance = SquareDistance(vertex->GetCoordinates(), iXyz);
            if (distance > limit) continue;
            // Higher index = earlier in the mesh's list.
            if (!best || distance < bestDistance || (distance == bestDistance && index > bestRank)) {
              best = vertex;
              bestDistance = distance;
              bestRank = index;
            }
          }
        }
    return best;
  }

private:
  struct Key {
    long long _X, _Y, _Z;
    bool operator==(const Key& iOther) const { return _X == iOther._X && _Y == iOther._Y && _Z == iOther._Z; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& iKey) const {
      std::uint64_t h = static_cast<std::uint64_t>(iKey._X) * 0x9E3779B97F4A7C15ull;
      h ^= static_cast<std::uint64_t>(iKey._Y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
      h ^= static_cast<std::uint64_t>(iKey._Z) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
      return static_cast<std::size_t>(h ^ (h >> 31));
    }
  };

  // Cells far out are clamped: two points within the tolerance of each other
  // still land in the same or neighbouring cells.
  long long Index(double iCoordinate) const {
    const double limit = 4.0e18;
    double q = std::floor(iCoordinate / _Cell);
    if (!(q > -limit)) q = -limit;
    if (!(q < limit)) q = limit;
    return static_cast<long long>(q);
  }
  Key KeyOf(const double* iXyz) const { return Key{Index(iXyz[0]), Index(iXyz[1]), Index(iXyz[2])}; }

  double _Tolerance = 0.0;
  double _Cell = 1.0;
  std::vector<QorNepVertex*> _Vertices;
  std::vector<int> _Next;
  std::unordered_map<Key, int, KeyHash> _Heads;
};

class QorNepMeshFromGridOperatorImpl final : public QorNepMeshFromGridOperator {
public:
  ~QorNepMeshFromGridOperatorImpl() override {
    if (_Mesh) _Mesh->Release();
  }

  bool StorePoints(const double* iPoints, int iNbRows, int iNbCols);

  QorNepDiag SetMesh(QorNepMesh* iMesh, double iTolerance) override;
  QorNepDiag SetGrid(const double* iPoints, int iNbRows, int iNbCols, double iTolerance) override;
  int Run() override;
  unsigned char IsMeshReversed() const override { return _Done ? _Reversed : 0; }
  QorNepDiag GetBorderEdges(QorListPtrQorNepEdge& ioEdges) const override;
  QorNepDiag GetFaces(QorListPtrQorNepFace& ioFaces) const override;
  QorNepDiag GetVertices(QorListPtrQorNepVertex& ioVertices) const override;

private:
  // Grid edges are numbered: the (nbCols - 1) edges of each row first
  // (row r, column c at r (nbCols - 1) + c), then the nbCols edges between
  // each row and the next (row r, column c at nbH + r nbCols + c).
  int NbRowEdges() const { return _NbRows * (_NbCols - 1); }
  int RowEdge(int iRow, int iCol) const { return iRow * (_NbCols - 1) + iCol; }
  int ColumnEdge(int iRow, int iCol) const { return NbRowEdges() + iRow * _NbCols + iCol; }
  int Point(int iRow, int iCol) const { return iRow * _NbCols + iCol; }
  const double* Coordinates(int iPoint) const { return &_Points[3 * static_cast<std::size_t>(iPoint)]; }

  QorNepDiag Plan();
  QorNepDiag Create();
  void RollBack();
  void ClearResults();

  QorNepMesh* _Mesh = nullptr;
  double _MeshTolerance = 0.0;
  double _GridTolerance = 0.0;
  std::vector<double> _Points;
  int _NbRows = 0;
  int _NbCols = 0;

  // Run's plan: the vertex and edge taken for each grid point and grid edge
  // (null where one is to be created), and each grid edge's ends.
  std::vector<QorNepVertex*> _GridVertices;
  std::vector<QorNepEdge*> _GridEdges;
  std::vector<int> _EdgeStart;
  std::vector<int> _EdgeEnd;

  QorListPtrQorNepVertex _CreatedVertices;
  std::vector<QorNepEdge*> _CreatedEdges;
  QorListPtrQorNepFace _CreatedFaces;
  QorListPtrQorNepEdge _BorderEdges;
  unsigned char _Reversed = 0;
  bool _Done = false;
};

bool QorNepMeshFromGridOperatorImpl::StorePoints(const double* iPoints, int iNbRows, int iNbCols) {
  const std::size_t count = 3 * static_cast<std::size_t>(iNbRows) * static_cast<std::size_t>(iNbCols);
  try {
    _Points.assign(iPoints, iPoints + count);
  } catch (...) {
    _Points.clear();
    return false;
  }
  _NbRows = iNbRows;
  _NbCols = iNbCols;
  return true;
}

void QorNepMeshFromGridOperatorImpl::ClearResults() {
  _CreatedVertices.RemoveAll(1);
  _CreatedEdges.clear();
  _CreatedFaces.RemoveAll(1);
  _BorderEdges.RemoveAll(1);
  _Reversed = 0;
  _Done = false;
}

QorNepDiag QorNepMeshFromGridOperatorImpl::SetMesh(QorNepMesh* iMesh, double iTolerance) {
  if (!iMesh) return QorNepDiag::NullInputMesh;
  if (!(iTolerance >= 0.0) || !std::isfinite(iTolerance)) return QorNepDiag::InvalidValue;
  iMesh->AddRef();
  if (_Mesh) _Mesh->Release();
  _Mesh = iMesh;
  _MeshTolerance = iTolerance;
  ClearResults();
  return QorNepDiag::Success;
}

QorNepDiag QorNepMeshFromGridOperatorImpl::SetGrid(const double* iPoints, int iNbRows, int iNbCols,
                                                    double iTolerance) {
  if (!iPoints) return QorNepDiag::NullArgument;
  if (iNbRows < 1 || iNbCols < 1 || static_cast<long long>(iNbRows) * iNbCols > kMaxGridPoints)
    return QorNepDiag::InvalidCount;
  if (!(iTolerance >= 0.0) || !std::isfinite(iTolerance)) return QorNepDiag::InvalidValue;
  const long long count = static_cast<long long>(iNbRows) * iNbCols;
  for (long long k = 0; k < count; ++k)
    if (!IsFinite3(iPoints + 3 * k)) return QorNepDiag::InvalidValue;
  if (!StorePoints(iPoints, iNbRows, iNbCols)) return QorNepDiag::NullObject;
  _GridTolerance = iTolerance;
  ClearResults();
  return QorNepDiag::Success;
}

int QorNepMeshFromGridOperatorImpl::Run() {
  if (!_Mesh) return static_cast<int>(QorNepDiag::NoMesh);
  if (_Done) return static_cast<int>(QorNepDiag::AlreadyRun);
  ClearResults();
  QorNepDiag diag = QorNepDiag::Success;
  try {
    diag = Plan();
  } catch (...) {
    diag = QorNepDiag::NullObject;
  }
  if (diag == QorNepDiag::Success) {
    try {
      diag = Create();
    } catch (...) {
      RollBack();
      diag = QorNepDiag::NullObject;
    }
  }
  _GridVertices.clear();
  _GridEdges.clear();
  _EdgeStart.clear();
  _EdgeEnd.clear();
  if (diag != QorNepDiag::Success) {
    ClearResults();
    return static_cast<int>(diag);
  }
  _Done = true;
  return 0;
}

// Decides, without touching the mesh, what is reused, what is created and
// which way the quads run; every refusal is found here.
QorNepDiag QorNepMeshFromGridOperatorImpl::Plan() {
  const int nbPoints = _NbRows * _NbCols;
  const int nbEdges = NbRowEdges() + (_NbRows - 1) * _NbCols;
  const bool hasQuads = _NbRows >= 2 && _NbCols >= 2;

  _EdgeStart.assign(static_cast<std::size_t>(nbEdges), 0);
  _EdgeEnd.assign(static_cast<std::size_t>(nbEdges), 0);
  for (int r = 0; r < _NbRows; ++r)
    for (int c = 0; c + 1 < _NbCols; ++c) {
      _EdgeStart[static_cast<std::size_t>(RowEdge(r, c))] = Point(r, c);
      _EdgeEnd[static_cast<std::size_t>(RowEdge(r, c))] = Point(r, c + 1);
    }
  for (int r = 0; r + 1 < _NbRows; ++r)
    for (int c = 0; c < _NbCols; ++c) {
      _EdgeStart[static_cast<std::size_t>(ColumnEdge(r, c))] = Point(r, c);
      _EdgeEnd[static_cast<std::size_t>(ColumnEdge(r, c))] = Point(r + 1, c);
    }

  const double gridLimit = _GridTolerance * _GridTolerance;
  for (int e = 0; e < nbEdges; ++e)
    if (SquareDistance(Coordinates(_EdgeStart[static_cast<std::size_t>(e)]),
                       Coordinates(_EdgeEnd[static_cast<std::size_t>(e)])) < gridLimit)
      return QorNepDiag::DegenerateGeometry;

  // Vertices under the grid points, found through a hash built once.
  _GridVertices.assign(static_cast<std::size_t>(nbPoints), nullptr);
  {
    VertexHash hash;
    hash.Build(_Mesh, _MeshTolerance);
    for (int k = 0; k < nbPoints; ++k) _GridVertices[static_cast<std::size_t>(k)] = hash.Find(Coordinates(k));
  }
  auto vertexAt = [&](int iPoint) { return _GridVertices[static_cast<std::size_t>(iPoint)]; };
  for (int e = 0; e < nbEdges; ++e) {
    QorNepVertex* a = vertexAt(_EdgeStart[static_cast<std::size_t>(e)]);
    if (a && a == vertexAt(_EdgeEnd[static_cast<std::size_t>(e)])) return QorNepDiag::IncompatibleTopology;
  }
  if (hasQuads)
    for (int r = 0; r + 1 < _NbRows; ++r)
      for (int c = 0; c + 1 < _NbCols; ++c) {
        QorNepVertex* a = vertexAt(Point(r, c));
        QorNepVertex* b = vertexAt(Point(r, c + 1));
        if ((a && a == vertexAt(Point(r + 1, c + 1))) || (b && b == vertexAt(Point(r + 1, c))))
          return QorNepDiag::IncompatibleTopology;
      }

  // Number of grid quads along each grid edge.
  auto quadsAlong = [&](int iEdge) {
    if (!hasQuads) return 0;
    if (iEdge < NbRowEdges()) {
      const int r = iEdge / (_NbCols - 1);
      return (r > 0 ? 1 : 0) + (r + 1 < _NbRows ? 1 : 0);
    }
    const int c = (iEdge - NbRowEdges()) % _NbCols;
    return (c > 0 ? 1 : 0) + (c + 1 < _NbCols ? 1 : 0);
  };
  // Whether the quad along a border grid edge runs it from its start point
  // to its end point when the patch is not reversed. Quad (r, c) runs row
  // edge (r, c) and column edge (r, c + 1) forwards and the other two
  // backwards.
  auto runsForward = [&](int iEdge) {
    if (iEdge < NbRowEdges()) return iEdge / (_NbCols - 1) + 1 < _NbRows;
    return (iEdge - NbRowEdges()) % _NbCols > 0;
  };

  _GridEdges.assign(static_cast<std::size_t>(nbEdges), nullptr);
  std::unordered_set<const QorNepEdge*> used;
  used.reserve(static_cast<std::size_t>(nbEdges));
  int wantsReversal = 0, wantsDefault = 0;
  for (int e = 0; e < nbEdges; ++e) {
    QorNepVertex* a = vertexAt(_EdgeStart[static_cast<std::size_t>(e)]);
    QorNepVertex* b = vertexAt(_EdgeEnd[static_cast<std::size_t>(e)]);
    if (!a || !b) continue;
    const int needed = quadsAlong(e);
    // Among parallel edges, one that can still take the new faces.
    QorNepEdge* chosen = nullptr;
    int chosenFaces = 0;
    for (int i = 0; i < a->GetNbEdges(); ++i) {
      QorNepEdge* edge = QorNepMultiRes::EdgeOfVertex(a, i);
      if (!edge || edge->GetOtherVertex(a) != b) continue;
      const int faces = (edge->GetFirstFace() ? 1 : 0) + (edge->GetSecondFace() ? 1 : 0);
      if (!chosen || (chosenFaces + needed > 2 && faces + needed <= 2)) {
        chosen = edge;
        chosenFaces = faces;
      }
    }
    if (!chosen) continue;
    if (chosenFaces + needed > 2) return QorNepDiag::EdgeNotFree;
    if (!used.insert(chosen).second) return QorNepDiag::IncompatibleTopology;
    _GridEdges[static_cast<std::size_t>(e)] = chosen;
    if (needed == 1 && chosenFaces == 1) {
      // The existing face runs the edge in its own orientation; the new quad
      // must run it the other way.
      const bool forward = runsForward(e);
      const bool sameAsOwn = (chosen->GetStartVertex() == a) == forward;
      if (sameAsOwn) ++wantsReversal;
      else ++wantsDefault;
    }
  }
  if (wantsReversal && wantsDefault) return QorNepDiag::IncompatibleTopology;
  _Reversed = wantsReversal ? 1 : 0;

  // Everything that Create appends to is sized now, so that it cannot fail
  // half-way for want of memory.
  int nbNewVertices = 0, nbNewEdges = 0;
  for (int k = 0; k < nbPoints; ++k) nbNewVertices += vertexAt(k) ? 0 : 1;
  for (int e = 0; e < nbEdges; ++e) nbNewEdges += _GridEdges[static_cast<std::size_t>(e)] ? 0 : 1;
  _CreatedVertices.Reserve(nbNewVertices);
  _CreatedEdges.reserve(static_cast<std::size_t>(nbNewEdges));
  _CreatedFaces.Reserve(hasQuads ? (_NbRows - 1) * (_NbCols - 1) : 0);
  _BorderEdges.Reserve(_NbCols - 1);
  return QorNepDiag::Success;
}

QorNepDiag QorNepMeshFromGridOperatorImpl::Create() {
  auto fail = [&]() {
    const QorNepDiag diag = _Mesh->GetDiag();
    RollBack();
    return diag != QorNepDiag::Success ? diag : QorNepDiag::NullObject;
  };
  const int nbPoints = _NbRows * _NbCols;
  for (int k = 0; k < nbPoints; ++k) {
    QorNepVertex*& vertex = _GridVertices[static_cast<std::size_t>(k)];
    if (vertex) continue;
    vertex = _Mesh->CreateVertex(Coordinates(k));
    if (!vertex) return fail();
    _CreatedVertices.Append(vertex);
  }
  auto makeEdge = [&](int iEdge) {
    QorNepEdge*& edge = _GridEdges[static_cast<std::size_t>(iEdge)];
    if (edge) return true;
    edge = _Mesh->CreateEdge(_GridVertices[static_cast<std::size_t>(_EdgeStart[static_cast<std::size_t>(iEdge)])],
                             _GridVertices[static_cast<std::size_t>(_EdgeEnd[static_cast<std::size_t>(iEdge)])]);
    if (!edge) return false;
    _CreatedEdges.push_back(edge);
    return true;
  };
  for (int r = 0; r < _NbRows; ++r) {
    for (int c = 0; c + 1 < _NbCols; ++c)
      if (!makeEdge(RowEdge(r, c))) return fail();
    if (r + 1 < _NbRows)
      for (int c = 0; c < _NbCols; ++c)
        if (!makeEdge(ColumnEdge(r, c))) return fail();
  }
  QorListPtrQorNepEdge loop;
  loop.Reserve(4);
  for (int r = 0; r + 1 < _NbRows; ++r)
    for (int c = 0; c + 1 < _NbCols; ++c) {
      QorNepEdge* bottom = _GridEdges[static_cast<std::size_t>(RowEdge(r, c))];
      QorNepEdge* right = _GridEdges[static_cast<std::size_t>(ColumnEdge(r, c + 1))];
      QorNepEdge* top = _GridEdges[static_cast<std::size_t>(RowEdge(r + 1, c))];
      QorNepEdge* left = _GridEdges[static_cast<std::size_t>(ColumnEdge(r, c))];
      // Both loops start with the edge after corner (r, c), so that the
      // corner is vertex 1 of the quad either way.
      QorNepEdge* const forward[4] = {bottom, right, top, left};
      QorNepEdge* const backward[4] = {left, top, right, bottom};
      loop.RemoveAll();
      QorNepEdge* const* order = _Reversed ? backward : forward;
      for (int k = 0; k < 4; ++k) loop.Append(order[k]);
      QorNepFace* face = _Mesh->CreateFace(loop);
      if (!face) return fail();
      _CreatedFaces.Append(face);
    }
  for (int c = 0; c + 1 < _NbCols; ++c) _BorderEdges.Append(_GridEdges[static_cast<std::size_t>(RowEdge(_NbRows - 1, c))]);
  return QorNepDiag::Success;
}

// Removes what this Run created, newest first; reused cells are left as they
// were (a reused edge that got one of the new faces loses it again).
void QorNepMeshFromGridOperatorImpl::RollBack() {
  for (int i = _CreatedFaces.Size(); i >= 1; --i) {
    QorNepFace* face = _CreatedFaces[i];
    _Mesh->RemoveFace(face);
  }
  for (std::size_t i = _CreatedEdges.size(); i-- > 0;) {
    QorNepEdge* edge = _CreatedEdges[i];
    _Mesh->RemoveEdge(edge);
  }
  for (int i = _CreatedVertices.Size(); i >= 1; --i) {
    QorNepVertex* vertex = _CreatedVertices[i];
    _Mesh->RemoveVertex(vertex);
  }
  ClearResults();
}

QorNepDiag QorNepMeshFromGridOperatorImpl::GetBorderEdges(QorListPtrQorNepEdge& ioEdges) const {
  if (!_Done) return QorNepDiag::ResultNotComputed;
  for (int i = 1; i <= _BorderEdges.Size(); ++i) ioEdges.Append(_BorderEdges[i]);
  return QorNepDiag::Success;
}

QorNepDiag QorNepMeshFromGridOperatorImpl::GetFaces(QorListPtrQorNepFace& ioFaces) const {
  if (!_Done) return QorNepDiag::ResultNotComputed;
  for (int i = 1; i <= _CreatedFaces.Size(); ++i) ioFaces.Append(_CreatedFaces[i]);
  return QorNepDiag::Success;
}

QorNepDiag QorNepMeshFromGridOperatorImpl::GetVertices(QorListPtrQorNepVertex& ioVertices) const {
  if (!_Done) return QorNepDiag::ResultNotComputed;
  for (int i = 1; i <= _CreatedVertices.Size(); ++i) ioVertices.Append(_CreatedVertices[i]);
  return QorNepDiag::Success;
}

}  // namespace

QorNepMeshFromGridOperator* QorNepCreateMeshFromGridOperator(const double* iPoints, int iNbRows, int iNbCols) {
  if (!iPoints || iNbRows < 1 || iNbCols < 1 || static_cast<long long>(iNbRows) * iNbCols > kMaxGridPoints)
    return nullptr;
  const long long count = static_cast<long long>(iNbRows) * iNbCols;
  for (long long k = 0; k < count; ++k)
    if (!IsFinite3(iPoints + 3 * k)) return nullptr;
  QorNepMeshFromGridOperatorImpl* op = new (std::nothrow) QorNepMeshFromGridOperatorImpl();
  if (!op) return nullptr;
  if (!op->StorePoints(iPoints, iNbRows, iNbCols)) {
    delete op;
    return nullptr;
  }
  return op;
}
