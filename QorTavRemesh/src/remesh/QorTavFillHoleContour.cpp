// The contour steps of the fill-hole operator: vertex lists from edge
// lists, the checks of the contour, and the triangle of an odd contour.
#include "remesh/QorTavFillHoleTopologyOperatorImpl.h"

#include "remesh/QorTavRemeshFaces.h"

#include "QorMathConstants.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepMesh.h"
#include "QorNepMeshUtilities.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekOutput.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace {

const char* const kCheckStep = "QorTavFillHoleTopologyOperatorImpl::CheckInputAndUpdateOrientations";
const char* const kTriangleStep = "QorTavFillHoleTopologyOperatorImpl::InsertTriangularFaceAndUpdateContour";

// Two contour vertices closer than this are one point for the strips, which
// reuse the mesh's vertices within that distance.
const double kCoincidence = 0.001;

bool Alive(const QorNepCell* iCell, const QorNepMesh* iMesh) { return iCell && iCell->GetMesh() == iMesh; }

// The vertex of an edge's list that the other edge does not touch: the end
// of a chain that starts or ends with iEdge followed or preceded by iNext.
QorNepDiag OuterEnd(const QorNepEdge* iEdge, const QorNepEdge* iNext, QorNepVertex*& oVertex) {
  oVertex = nullptr;
  if (!iEdge || !iNext) return QorNepDiag::NullEdge;
  QorNepVertex* common = QorNepMeshUtilities::GetCommonVertexOfTwoEdges(iEdge, iNext);
  if (!common) return QorNepDiag::NullVertex;
  oVertex = iEdge->GetOtherVertex(common);
  return oVertex ? QorNepDiag::Success : QorNepDiag::NullVertex;
}

QorMathVector PositionOf(const QorNepVertex* iVertex) {
  const double* xyz = iVertex->GetCoordinates();
  return xyz ? QorMathVector(xyz) : QorMathVector();
}

double AngleInDegrees(const QorMathVector& iA, const QorMathVector& iB) { return iA.GetAngleTo(iB) * 180.0 / QorPI; }

// The edges of a triangle: those of the contour, made when a contour given
// by its vertices lacks them (as the strips would make them), and new ones.
// A refused triangle takes the edges made for it out again.
class EdgesForTriangle {
public:
  EdgesForTriangle(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iMeshModifier)
      : _Mesh(iMesh), _MeshModifier(iMeshModifier) {}
  QorNepEdge* Between(QorNepVertex* iA, QorNepVertex* iB) {
    QorNepEdge* edge = _Mesh->GetEdge(iA, iB);
    return edge ? edge : New(iA, iB);
  }
  QorNepEdge* New(QorNepVertex* iA, QorNepVertex* iB) {
    QorNepEdge* edge = nullptr;
    _MeshModifier->CreateEdge(iA, iB, edge);
    if (edge) _Made.push_back(edge);
    return edge;
  }
  QorNepDiag Undo(QorNepDiag iDiag) {
    for (QorNepEdge* edge : _Made) _MeshModifier->RemoveEdge(edge, nullptr);
    _Made.clear();
    return iDiag;
  }

private:
  QorNepMesh* _Mesh;
  QorTavMeshTopoModifOperator* _MeshModifier;
  std::vector<QorNepEdge*> _Made;
};

}  // namespace

std::vector<QorNepVertex*> QorTavFillHoleTopologyOperatorImpl::ContourCycle() const {
  std::vector<QorNepVertex*> cycle;
  for (const QorListPtrQorNepVertex& side : _SideVertices)
    for (int k = 1; k < side.Size(); ++k) cycle.push_back(side[k]);
  return cycle;
}

QorNepDiag QorTavFillHoleTopologyOperatorImpl::ComputeVerticesListsFromEdgesLists() {
  const int n = static_cast<int>(_SideEdges.size());
  if (n == 0) return QorNepDiag::InvalidCount;
  for (const QorListPtrQorNepEdge* side : _SideEdges)
    if (side && side->Size() == 0) return QorNepDiag::InvalidCount;
  // An edge of another mesh, or a removed one, has nothing to do with this
  // hole.
  for (const QorListPtrQorNepEdge* side : _SideEdges)
    for (int k = 1; side && k <= side->Size(); ++k)
      if ((*side)[k] && !Alive((*side)[k], _CurrentMesh)) return QorNepDiag::CellOfOtherMesh;

  if (_SideOrientations.empty()) {
    // Each side runs towards the side after it: its first end is not an end
    // of the next side.
    std::vector<QorNepVertex*> firstEnd(static_cast<std::size_t>(n), nullptr);
    std::vector<QorNepVertex*> lastEnd(static_cast<std::size_t>(n), nullptr);
    for (int i = 0; i < n; ++i) {
      const QorListPtrQorNepEdge* side = _SideEdges[static_cast<std::size_t>(i)];
      if (!side) continue;
      const int k = side->Size();
      if (k == 1) {
        const QorNepEdge* edge = (*side)[1];
        if (!edge) return QorNepDiag::NullEdge;
        firstEnd[static_cast<std::size_t>(i)] = edge->GetStartVertex();
        lastEnd[static_cast<std::size_t>(i)] = edge->GetEndVertex();
        continue;
      }
      QorNepDiag diag = OuterEnd((*side)[1], (*side)[2], firstEnd[static_cast<std::size_t>(i)]);
      if (diag != QorNepDiag::Success) return diag;
      diag = OuterEnd((*side)[k], (*side)[k - 1], lastEnd[static_cast<std::size_t>(i)]);
      if (diag != QorNepDiag::Success) return diag;
    }
    _SideOrientations.assign(static_cast<std::size_t>(n), 1);
    for (int i = 0; i < n; ++i) {
      const std::size_t next = static_cast<std::size_t>((i + 1) % n);
      const QorNepVertex* first = firstEnd[static_cast<std::size_t>(i)];
      const bool towardsNext = first != firstEnd[next] && first != lastEnd[next];
      _SideOrientations[static_cast<std::size_t>(i)] = towardsNext ? 1 : -1;
    }
    // Two sides share both ends: the first is taken as it is given.
    if (n == 2) _SideOrientations[0] = 1;
  }

  std::vector<QorListPtrQorNepVertex> sides(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const QorListPtrQorNepEdge* side = _SideEdges[static_cast<std::size_t>(i)];
    if (!side) return QorNepDiag::NullList;
    const int orientation = i < static_cast<int>(_SideOrientations.size()) ? _SideOrientations[static_cast<std::size_t>(i)] : 1;
    QorListPtrQorNepVertex& vertices = sides[static_cast<std::size_t>(i)];
    const int k = side->Size();
    if (k == 1) {
      const QorNepEdge* edge = (*side)[1];
      if (!edge) return QorNepDiag::NullEdge;
      QorNepVertex* start = edge->GetStartVertex();
      QorNepVertex* end = edge->GetEndVertex();
      if (orientation < 0) std::swap(start, end);
      vertices.Append(start);
      vertices.Append(end);
      continue;
    }
    // Walked in the side's direction: each edge adds the vertex it leads to.
    auto walked = [&](int j) { return orientation > 0 ? (*side)[j] : (*side)[k + 1 - j]; };
    QorNepVertex* current = nullptr;
    const QorNepDiag diag = OuterEnd(walked(1), walked(2), current);
    if (diag != QorNepDiag::Success) return diag;
    vertices.Append(current);
    for (int j = 1; j <= k; ++j) {
      const QorNepEdge* edge = walked(j);
      if (!edge) return QorNepDiag::NullEdge;
      current = edge->GetOtherVertex(current);
      // Every consecutive pair must share a vertex, not only the ends.
      if (!current) return QorNepDiag::NullVertex;
      vertices.Append(current);
    }
  }
  _SideVertices.swap(sides);
  return QorNepDiag::Success;
}

QorNepDiag QorTavFillHoleTopologyOperatorImpl::CheckInputAndUpdateOrientations(bool& oOdd) {
  oOdd = false;
  if (!_CurrentMesh) return QorNepDiag::NoMesh;
  if (_TopoModifOperator->GetMesh() != _CurrentMesh) return QorNepDiag::CellOfOtherMesh;
  if (_SideVertices.empty()) {
    const QorNepDiag diag = ComputeVerticesListsFromEdgesLists();
    if (diag != QorNepDiag::Success) {
      nepout << "@@@@ Erreur dans " << "QorTavFillHoleTopologyOperatorImpl::ComputeVerticesListsFromEdgesLists"
             << ", Diag = " << ToString(diag) << ", Line = " << 163 << "\n";
      return diag;
    }
  }
  const int n = static_cast<int>(_SideVertices.size());
  for (int i = 0; i < n; ++i) {
    const QorListPtrQorNepVertex& side = _SideVertices[static_cast<std::size_t>(i)];
    const QorListPtrQorNepVertex& next = _SideVertices[static_cast<std::size_t>((i + 1) % n)];
    if (side[side.Size()] != next[1]) {
      QorWekOutput::GetOut() << kCheckStep << " : @@@@@ vertices are not chained on contour boundary\n";
      return QorNepDiag::Failed;
    }
  }
  int total = 0;
  for (const QorListPtrQorNepVertex& side : _SideVertices) {
    if (side.Size() < 2) return QorNepDiag::InvalidCount;
    total += side.Size() - 1;
  }
  const QorNepDiag cells = CheckContourCells();
  if (cells != QorNepDiag::Success) return cells;
  if (total % 2 == 0) return QorNepDiag::Success;
  if (_AddTriangleIfOddContour) {
    oOdd = true;
    return QorNepDiag::Success;
  }
  QorWekOutput::GetOut() << kCheckStep
                         << " : contour contains an odd number of edges -> no fill can be computed unless you call "
                            "SetAddTriangleIfOddContour\n";
  return QorNepDiag::Failed;
}

QorNepDiag QorTavFillHoleTopologyOperatorImpl::CheckContourCells() const {
  const std::vector<QorNepVertex*> cycle = ContourCycle();
  const std::size_t t = cycle.size();
  std::unordered_set<const QorNepVertex*> seen;
  seen.reserve(t);
  for (const QorNepVertex* vertex : cycle) {
    if (!vertex) return QorNepDiag::NullVertex;
    if (!Alive(vertex, _CurrentMesh)) return QorNepDiag::CellOfOtherMesh;
    const double* xyz = vertex->GetCoordinates();
    if (!xyz || !std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2]))
      return QorNepDiag::InvalidValue;
    // A contour that passes a vertex twice is not the border of one hole.
    if (!seen.insert(vertex).second) return QorNepDiag::SameCellTwice;
  }

  // Every contour edge gets a face of the fill: one that already has two
  // cannot take it.
  for (std::size_t i = 0; i < t; ++i) {
    const QorNepEdge* edge = _CurrentMesh->GetEdge(cycle[i], cycle[(i + 1) % t]);
    if (edge && edge->GetFirstFace() && edge->GetSecondFace()) return QorNepDiag::EdgeNotFree;
  }
  for (const QorListPtrQorNepEdge* side : _SideEdges)
    for (int k = 1; side && k <= side->Size(); ++k)
      if ((*side)[k] && (*side)[k]->GetFirstFace() && (*side)[k]->GetSecondFace()) return QorNepDiag::EdgeNotFree;

  // Points closer than the strips' reuse distance would be taken for one
  // another. A grid of cells that wide finds every such pair among the
  // neighbouring cells, in time linear in the contour.
  // Far coordinates share clamped cells; the distance test still decides.
  auto key = [](double iValue) {
    const double cell = std::floor(iValue / kCoincidence);
    return static_cast<std::int64_t>(cell < -4e18 ? -4e18 : (cell > 4e18 ? 4e18 : cell));
  };
  std::unordered_map<std::uint64_t, std::vector<const QorNepVertex*>> grid;
  grid.reserve(t);
  auto cellKey = [](std::int64_t iX, std::int64_t iY, std::int64_t iZ) {
    std::uint64_t h = static_cast<std::uint64_t>(iX) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(iY) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(iZ) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
  };
  const double limit = kCoincidence * kCoincidence;
  for (const QorNepVertex* vertex : cycle) {
    const double* p = vertex->GetCoordinates();
    const std::int64_t x = key(p[0]), y = key(p[1]), z = key(p[2]);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::int64_t dz = -1; dz <= 1; ++dz) {
          const auto found = grid.find(cellKey(x + dx, y + dy, z + dz));
          if (found == grid.end()) continue;
          for (const QorNepVertex* other : found->second) {
            const double* q = other->GetCoordinates();
            const double d2 = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
            if (d2 < limit) return QorNepDiag::DegenerateGeometry;
          }
        }
    grid[cellKey(x, y, z)].push_back(vertex);
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavFillHoleTopologyOperatorImpl::InsertTriangularFaceAndUpdateContour() {
  if (!_CurrentMesh || !_TopoModifOperator) return QorNepDiag::NullObject;
  const int n = static_cast<int>(_SideVertices.size());
  const std::vector<QorNepVertex*> cycle = ContourCycle();
  const int t = static_cast<int>(cycle.size());

  // Three edges: the triangle is the whole hole.
  if (t == 3) {
    QorListPtrQorNepEdge loop;
    EdgesForTriangle made(_CurrentMesh, _TopoModifOperator);
    for (int i = 0; i < 3; ++i) {
      QorNepEdge* edge = made.Between(cycle[static_cast<std::size_t>(i)], cycle[static_cast<std::size_t>((i + 1) % 3)]);
      if (!edge) return made.Undo(QorNepDiag::NullEdge);
      loop.Append(edge);
    }
    QorNepFace* triangle = nullptr;
    QorTavCreateFaceAlongNeighbours(_TopoModifOperator, loop, triangle);
    if (!triangle) return made.Undo(QorNepDiag::NullFace);
    _CreatedFaces.Append(triangle);
    _ClosedByTriangle = 1;
    _SideVertices.clear();
    _NbSides = 0;
    _SideOrientations.clear();
    _SideEdges.clear();
    return QorNepDiag::Success;
  }

  // The corners are the first vertices of the sides. The best one keeps the
  // angles the cut leaves at its two neighbours closest to its own.
  int kept = -1;
  double bound = std::numeric_limits<double>::max();
  // A corner lies between two sides: one side has none.
  for (int i = 0; n >= 2 && i < n; ++i) {
    QorNepVertex* v = _SideVertices[static_cast<std::size_t>(i)][1];
    if (!v) return QorNepDiag::NullVertex;
    int p = -1;
    for (int j = 0; j < t && p < 0; ++j)
      if (cycle[static_cast<std::size_t>(j)] == v) p = j;
    if (p < 0) return QorNepDiag::Failed;
    auto at = [&](int iOffset) { return cycle[static_cast<std::size_t>(((p + iOffset) % t + t) % t)]; };
    QorNepVertex* a = at(-1);
    QorNepVertex* aa = at(-2);
    QorNepVertex* b = at(1);
    QorNepVertex* bb = at(2);
    if (!a || !aa || !b || !bb) return QorNepDiag::NullVertex;
    const QorMathVector pv = PositionOf(v), pa = PositionOf(a), paa = PositionOf(aa), pb = PositionOf(b),
                        pbb = PositionOf(bb);
    const double a0 = AngleInDegrees(pa - pv, pb - pv);
    const double a1 = AngleInDegrees(paa - pa, pb - pa);
    const double a2 = AngleInDegrees(pa - pb, pbb - pb);
    const double score = std::fabs(a0 - a2) + std::fabs(a0 - a1);
    if (score < bound) {
      bound = score;
      kept = i;
    }
  }
  if (kept < 0) {
    QorWekOutput::GetOut() << kTriangleStep << " : @@@@ error unable to find corner to build a triangular face\n";
    return QorNepDiag::Failed;
  }

  const int c = kept;
  const int previous = c == 0 ? n - 1 : c - 1;
  const QorListPtrQorNepVertex& sideP = _SideVertices[static_cast<std::size_t>(previous)];
  const QorListPtrQorNepVertex& sideC = _SideVertices[static_cast<std::size_t>(c)];
  QorNepVertex* va = sideP[sideP.Size() - 1];
  QorNepVertex* v = sideC[1];
  QorNepVertex* vb = sideC[2];
  EdgesForTriangle made(_CurrentMesh, _TopoModifOperator);
  QorNepEdge* before = made.Between(va, v);
  QorNepEdge* after = made.Between(v, vb);
  if (!before || !after) return made.Undo(QorNepDiag::NullEdge);
  QorNepEdge* cut = made.New(va, vb);
  if (!cut) return made.Undo(QorNepDiag::NullEdge);
  QorListPtrQorNepEdge loop;
  loop.Append(cut);
  loop.Append(before);
  loop.Append(after);
  QorNepFace* triangle = nullptr;
  QorTavCreateFaceAlongNeighbours(_TopoModifOperator, loop, triangle);
  if (!triangle) return made.Undo(QorNepDiag::NullFace);
  _CreatedFaces.Append(triangle);

  // The sides around the cut corner: side p ends at VA, a new side runs
  // from VA to VB, side c starts at VB. A side of one edge disappears.
  std::vector<QorListPtrQorNepVertex> sides;
  sides.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    const QorListPtrQorNepVertex& side = _SideVertices[static_cast<std::size_t>(i)];
    if (i == previous) {
      if (side.Size() > 2) {
        QorListPtrQorNepVertex shorter(side);
        shorter.RemovePosition(shorter.Size());
        sides.push_back(shorter);
      }
      QorListPtrQorNepVertex across;
      across.Append(va);
      across.Append(vb);
      sides.push_back(across);
    } else if (i == c) {
      if (side.Size() > 2) {
        QorListPtrQorNepVertex shorter(side);
        shorter.RemovePosition(1);
        sides.push_back(shorter);
      }
    } else {
      sides.push_back(side);
    }
  }
  _SideVertices.swap(sides);
  _NbSides = static_cast<unsigned int>(_SideVertices.size());
  _SideOrientations.clear();
  _SideEdges.clear();
  return QorNepDiag::Success;
}
