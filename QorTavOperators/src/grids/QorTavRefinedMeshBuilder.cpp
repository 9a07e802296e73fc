// The level grids of a list of faces turned into quads of a new mesh.
#include "grids/QorTavRefinedMeshBuilder.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"

namespace QorTavInternal {

namespace {

// A table allocated without exceptions, zeroed, freed with its holder.
template <class T>
class Table {
public:
  Table() = default;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() { delete[] _Data; }
  bool Allocate(std::size_t iCount) {
    delete[] _Data;
    _Data = new (std::nothrow) T[iCount]();
    _Count = _Data ? iCount : 0;
    return _Data != nullptr;
  }
  void Clear() {
    for (std::size_t i = 0; i < _Count; ++i) _Data[i] = T();
  }
  T& operator[](std::size_t iIndex) { return _Data[iIndex]; }
  const T& operator[](std::size_t iIndex) const { return _Data[iIndex]; }

private:
  T* _Data = nullptr;
  std::size_t _Count = 0;
};

// The 2^L + 1 vertices and 2^L sub-edges of one input edge, in the edge's
// own orientation: vertex p is its level-L point p, sub-edge p joins
// vertices p and p+1. An entry stays null where the point is not kept.
struct SubEdges {
  Table<QorNepVertex*> _Vertices;
  Table<QorNepEdge*> _Edges;
};

// The vertices and edges of one level grid of side n + 1 during its build:
// vertex (i, j); horizontal edge (i, j) from (i, j) to (i+1, j); vertical
// edge (i, j) from (i, j) to (i, j+1).
struct Grid {
  int _N = 0;
  QorNepVertex** _Vertices = nullptr;
  QorNepEdge** _Horizontal = nullptr;
  QorNepEdge** _Vertical = nullptr;

  QorNepVertex*& Vertex(int iI, int iJ) { return _Vertices[static_cast<std::size_t>(iJ) * (_N + 1) + iI]; }
  QorNepEdge*& Horizontal(int iI, int iJ) { return _Horizontal[static_cast<std::size_t>(iJ) * _N + iI]; }
  QorNepEdge*& Vertical(int iI, int iJ) { return _Vertical[static_cast<std::size_t>(iI) * _N + iJ]; }
};

class Builder {
public:
  Builder(RefinedMeshClient& ioClient, int iLevel, const QorNepMesh& iInput, QorNepMesh& ioResult)
      : _Client(ioClient),
        _Input(iInput),
        _Result(ioResult),
        _Level(iLevel),
        _N(1 << iLevel),
        _Half(1 << (iLevel - 1)) {}
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;
  ~Builder() {
    for (int r = 1; r <= _NbEdges; ++r) delete _EdgeTable[static_cast<std::size_t>(r)];
  }

  QorNepDiag Run(const QorListPtrQorNepEdge& iEdges, const QorListPtrQorNepVertex& iVertices,
                 const QorListPtrQorNepFace& iFaces);

private:
  QorNepDiag NewVertex(const double* iPoint, QorNepVertex*& oVertex) {
    oVertex = nullptr;
    if (!iPoint) return QorNepDiag::NullObject;
    // A surface sampled from coordinates or weights that are not finite is
    // not finite either: nothing of it is built.
    if (!std::isfinite(iPoint[0]) || !std::isfinite(iPoint[1]) || !std::isfinite(iPoint[2]))
      return QorNepDiag::Failed;
    const QorNepDiag diag = _Client.NewVertex(iPoint, oVertex);
    if (diag != QorNepDiag::Success) return diag;
    return oVertex ? QorNepDiag::Success : QorNepDiag::NullVertex;
  }
  // The vertex of an inner face point, when the client keeps it.
  QorNepDiag NewFaceVertex(QorNepFace* iFace, int iI, int iJ, int iDaughter, QorNepVertex*& oVertex) {
    oVertex = nullptr;
    if (!_Client.KeepsFacePoint(iFace, iI, iJ, iDaughter)) return QorNepDiag::Success;
    const QorNepDiag diag = NewVertex(iFace->GetPoint(iI, iJ, _Level, iDaughter), oVertex);
    if (diag != QorNepDiag::Success) return diag;
    return _Client.FacePointMade(oVertex, iFace, iI, iJ, iDaughter);
  }
  // The edge between two vertices when both exist; none otherwise.
  QorNepDiag NewEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) {
    oEdge = nullptr;
    if (!iStart || !iEnd) return QorNepDiag::Success;
    const QorNepDiag diag = _Client.NewEdge(iStart, iEnd, oEdge);
    if (diag != QorNepDiag::Success) return diag;
    return oEdge ? QorNepDiag::Success : QorNepDiag::NullEdge;
  }
  QorNepVertex* NewVertexOf(const QorNepVertex* iVertex) const {
    const int rank = iVertex ? iVertex->GetCellRank(0) : 0;
    return rank >= 1 && rank <= _NbVertices ? _VertexTable[static_cast<std::size_t>(rank)] : nullptr;
  }
  bool IsListedVertex(const QorNepVertex* iVertex) const {
    const int rank = iVertex ? iVertex->GetCellRank(0) : 0;
    return rank >= 1 && rank <= _NbVertices && _ListedVertices[static_cast<std::size_t>(rank)] == iVertex;
  }
  QorNepDiag FindOrBuildSubEdges(QorNepEdge* iEdge, SubEdges*& oSubEdges, bool& oBuiltNow);
  void ReleaseAfterReading(QorNepEdge* iEdge, bool iBuiltNow);
  QorNepDiag BuildQuad(QorNepFace* iFace, int iExtra);
  QorNepDiag BuildTriangle(QorNepFace* iFace, int iExtra);
  // Inner edges of a grid, rows first, then columns (lines 1..n-1).
  QorNepDiag BuildInnerEdges(Grid& ioGrid);
  // The quad of cell (i, j) of a grid when its four edges exist, with its
  // details and the client's record.
  QorNepDiag BuildCell(Grid& ioGrid, int iI, int iJ, QorNepFace* iInputFace, int iDaughter, int iExtra);

  RefinedMeshClient& _Client;
  const QorNepMesh& _Input;
  QorNepMesh& _Result;
  const int _Level;
  const int _N;
  const int _Half;
  int _NbVertices = 0;
  int _NbEdges = 0;
  Table<QorNepVertex*> _VertexTable;     // new vertex, by rank of the input vertex
  Table<QorNepVertex*> _ListedVertices;  // the input vertex of each rank
  Table<SubEdges*> _EdgeTable;           // by rank of the input edge
  Table<QorNepVertex*> _GridVertices;
  Table<QorNepEdge*> _GridHorizontal;
  Table<QorNepEdge*> _GridVertical;
};

QorNepDiag Builder::Run(const QorListPtrQorNepEdge& iEdges, const QorListPtrQorNepVertex& iVertices,
                        const QorListPtrQorNepFace& iFaces) {
  for (int r = 1; r <= iEdges.Size(); ++r) {
    QorNepEdge* edge = iEdges[r];
    if (!edge) return QorNepDiag::NullEdge;
    edge->SetCellRank(r, 0);
  }
  const int nbEdges = iEdges.Size();
  _NbVertices = iVertices.Size();
  // A triangle's three son grids and a four-sided face's grid share one
  // scratch grid, sized for the larger.
  const std::size_t side = static_cast<std::size_t>(_N) + 1;
  const std::size_t sonSide = static_cast<std::size_t>(_Half) + 1;
  std::size_t gridVertices = side * side;
  if (3 * sonSide * sonSide > gridVertices) gridVertices = 3 * sonSide * sonSide;
  std::size_t gridEdges = side * static_cast<std::size_t>(_N);
  if (3 * sonSide * _Half > gridEdges) gridEdges = 3 * sonSide * _Half;
  if (!_EdgeTable.Allocate(static_cast<std::size_t>(nbEdges) + 1) ||
      !_VertexTable.Allocate(static_cast<std::size_t>(_NbVertices) + 1) ||
      !_ListedVertices.Allocate(static_cast<std::size_t>(_NbVertices) + 1) || !_GridVertices.Allocate(gridVertices) ||
      !_GridHorizontal.Allocate(gridEdges) || !_GridVertical.Allocate(gridEdges))
    return QorNepDiag::NullObject;
  _NbEdges = nbEdges;

  // The details of the finer levels are copied as they are: the new mesh
  // reads them in the same kind of frame as the input.
  _Result.SetDetailsInLocalFrame(_Input.IsDetailsInLocalFrame());

  for (int r = 1; r <= _NbVertices; ++r) {
    QorNepVertex* vertex = iVertices[r];
    if (!vertex) return QorNepDiag::NullVertex;
    vertex->SetCellRank(r, 0);
    _ListedVertices[static_cast<std::size_t>(r)] = vertex;
    if (!_Client.KeepsVertexPoint(vertex)) continue;
    // A weight that is not finite would leave the new mesh unsound.
    if (!std::isfinite(vertex->GetWeight())) return QorNepDiag::Failed;
    QorNepVertex* copy = nullptr;
    QorNepDiag diag = NewVertex(vertex->GetPoint(_Level, 1), copy);
    if (diag != QorNepDiag::Success) return diag;
    copy->SetWeight(vertex->GetWeight());
    _VertexTable[static_cast<std::size_t>(r)] = copy;
    if ((diag = _Client.VertexPointMade(copy, vertex)) != QorNepDiag::Success) return diag;
  }

  for (int f = 1; f <= iFaces.Size(); ++f) {
    QorNepFace* face = iFaces[f];
    if (!face) return QorNepDiag::NullFace;
    int extra = _Client.CopiesDetails() ? FinestLevelOfDetail(face) - _Level : 0;
    if (extra < 0) extra = 0;
    // Each face starts from an empty grid: positions whose points are not
    // kept must not show the previous face's cells.
    _GridVertices.Clear();
    _GridHorizontal.Clear();
    _GridVertical.Clear();
    const QorNepDiag diag = face->IsQuad() ? BuildQuad(face, extra) : BuildTriangle(face, extra);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}

QorNepDiag Builder::FindOrBuildSubEdges(QorNepEdge* iEdge, SubEdges*& oSubEdges, bool& oBuiltNow) {
  oSubEdges = nullptr;
  oBuiltNow = false;
  if (!iEdge) return QorNepDiag::NullEdge;
  const int rank = iEdge->GetCellRank(0);
  if (rank < 1 || rank > _NbEdges) return QorNepDiag::NullEdge;
  SubEdges*& entry = _EdgeTable[static_cast<std::size_t>(rank)];
  if (entry) {
    oSubEdges = entry;
    return QorNepDiag::Success;
  }
  SubEdges* subEdges = new (std::nothrow) SubEdges;
  if (!subEdges) return QorNepDiag::NullObject;
  if (!subEdges->_Vertices.Allocate(static_cast<std::size_t>(_N) + 1) ||
      !subEdges->_Edges.Allocate(static_cast<std::size_t>(_N))) {
    delete subEdges;
    return QorNepDiag::NullObject;
  }
  entry = subEdges;
  oSubEdges = subEdges;
  oBuiltNow = true;

  const QorNepVertex* start = iEdge->GetStartVertex();
  const QorNepVertex* end = iEdge->GetEndVertex();
  if (!IsListedVertex(start) || !IsListedVertex(end)) return QorNepDiag::NullVertex;
  const double startWeight = start->GetWeight();
  const double endWeight = end->GetWeight();
  if (!std::isfinite(startWeight) || !std::isfinite(endWeight)) return QorNepDiag::Failed;
  // Fully sharp creases stay creases; the stored value is read so that a
  // border edge, which answers 999 whatever it holds, passes on only what
  // it holds.
  const short sharpness = iEdge->GetStoredSharpness();
  const unsigned char smoothing = iEdge->GetSmoothing() ? 1 : 0;
  subEdges->_Vertices[0] = NewVertexOf(start);
  for (int p = 1; p <= _N; ++p) {
    QorNepVertex* vertex = nullptr;
    if (p == _N) {
      vertex = NewVertexOf(end);
    } else if (_Client.KeepsEdgePoint(iEdge, p)) {
      QorNepDiag diag = NewVertex(iEdge->GetPoint(p, _Level), vertex);
      if (diag != QorNepDiag::Success) return diag;
      // The weight runs linearly from one end to the other, as the
      // subdivision itself interpolates it along the edge.
      vertex->SetWeight(startWeight + (endWeight - startWeight) * p / _N);
      if ((diag = _Client.EdgePointMade(vertex, iEdge, p)) != QorNepDiag::Success) return diag;
    }
    subEdges->_Vertices[static_cast<std::size_t>(p)] = vertex;
    QorNepEdge* subEdge = nullptr;
    const QorNepDiag diag = NewEdge(subEdges->_Vertices[static_cast<std::size_t>(p - 1)], vertex, subEdge);
    if (diag != QorNepDiag::Success) return diag;
    if (subEdge) {
      if (sharpness >= 100) subEdge->SetSharpness(sharpness);
      subEdge->SetSmoothing(smoothing);
    }
    subEdges->_Edges[static_cast<std::size_t>(p - 1)] = subEdge;
  }
  return QorNepDiag::Success;
}

// The second face of an edge is the last to read its sub-edges.
void Builder::ReleaseAfterReading(QorNepEdge* iEdge, bool iBuiltNow) {
  if (iBuiltNow) return;
  SubEdges*& entry = _EdgeTable[static_cast<std::size_t>(iEdge->GetCellRank(0))];
  delete entry;
  entry = nullptr;
}

QorNepDiag Builder::BuildInnerEdges(Grid& ioGrid) {
  const int n = ioGrid._N;
  for (int j = 1; j <= n - 1; ++j)
    for (int i = 0; i <= n - 1; ++i) {
      const QorNepDiag diag = NewEdge(ioGrid.Vertex(i, j), ioGrid.Vertex(i + 1, j), ioGrid.Horizontal(i, j));
      if (diag != QorNepDiag::Success) return diag;
    }
  for (int i = 1; i <= n - 1; ++i)
    for (int j = 0; j <= n - 1; ++j) {
      const QorNepDiag diag = NewEdge(ioGrid.Vertex(i, j), ioGrid.Vertex(i, j + 1), ioGrid.Vertical(i, j));
      if (diag != QorNepDiag::Success) return diag;
    }
  return QorNepDiag::Success;
}

QorNepDiag Builder::BuildCell(Grid& ioGrid, int iI, int iJ, QorNepFace* iInputFace, int iDaughter, int iExtra) {
  QorNepEdge* sides[4] = {ioGrid.Horizontal(iI, iJ), ioGrid.Vertical(iI + 1, iJ), ioGrid.Horizontal(iI, iJ + 1),
                          ioGrid.Vertical(iI, iJ)};
  if (!sides[0] || !sides[1] || !sides[2] || !sides[3]) return QorNepDiag::Success;
  // Loop order makes (i, j) the quad's vertex 1 and its edge 1 run along u,
  // so that the quad's own grid continues the input face's grid.
  QorListPtrQorNepEdge loop;
  for (QorNepEdge* side : sides) loop.Append(side);
  QorNepFace* quad = nullptr;
  QorNepDiag diag = _Client.NewFace(loop, quad);
  if (diag != QorNepDiag::Success) return diag;
  if (!quad) return QorNepDiag::NullFace;

  for (int k = 1; k <= iExtra; ++k) {
    const int m = 1 << k;
    for (int a = 0; a <= m; ++a)
      for (int b = 0; b <= m; ++b)
        if (const double* detail = iInputFace->GetDetail(a + m * iI, b + m * iJ, _Level + k, iDaughter))
          quad->SetDetail(a, b, k, detail, 0);
  }
  return _Client.QuadMade(iInputFace, quad);
}

QorNepDiag Builder::BuildQuad(QorNepFace* iFace, int iExtra) {
  const int n = _N;
  Grid grid;
  grid._N = n;
  grid._Vertices = &_GridVertices[0];
  grid._Horizontal = &_GridHorizontal[0];
  grid._Vertical = &_GridVertical[0];

  // Side k runs from corner k to corner k+1; position p along it is the
  // sub-edge array's point p when the face is the edge's first face (the
  // edge's own orientation is its direction there), point n - p otherwise.
  for (int k = 1; k <= 4; ++k) {
    if (!IsListedVertex(iFace->GetVertex(k))) return QorNepDiag::NullVertex;
    QorNepVertex* corner = NewVertexOf(iFace->GetVertex(k));
    QorNepEdge* edge = iFace->GetEdge(k);
    SubEdges* subEdges = nullptr;
    bool builtNow = false;
    const QorNepDiag diag = FindOrBuildSubEdges(edge, subEdges, builtNow);
    if (diag != QorNepDiag::Success) return diag;
    const bool first = edge->GetFirstFace() == iFace;
    for (int p = 0; p <= n - 1; ++p) {
      QorNepVertex* vertex = p == 0 ? corner : subEdges->_Vertices[static_cast<std::size_t>(first ? p : n - p)];
      QorNepEdge* subEdge = subEdges->_Edges[static_cast<std::size_t>(first ? p : n - 1 - p)];
      switch (k) {
        case 1:
          grid.Vertex(p, 0) = vertex;
          grid.Horizontal(p, 0) = subEdge;
          break;
        case 2:
          grid.Vertex(n, p) = vertex;
          grid.Vertical(n, p) = subEdge;
          break;
        case 3:
          grid.Vertex(n - p, n) = vertex;
          grid.Horizontal(n - p - 1, n) = subEdge;
          break;
        default:
          grid.Vertex(0, n - p) = vertex;
          grid.Vertical(0, n - p - 1) = subEdge;
          break;
      }
    }
    ReleaseAfterReading(edge, builtNow);
  }

  for (int j = 1; j <= n - 1; ++j)
    for (int i = 1; i <= n - 1; ++i) {
      const QorNepDiag diag = NewFaceVertex(iFace, i, j, 0, grid.Vertex(i, j));
      if (diag != QorNepDiag::Success) return diag;
    }
  QorNepDiag diag = BuildInnerEdges(grid);
  if (diag != QorNepDiag::Success) return diag;
  for (int j = 0; j <= n - 1; ++j)
    for (int i = 0; i <= n - 1; ++i) {
      diag = BuildCell(grid, i, j, iFace, 0, iExtra);
      if (diag != QorNepDiag::Success) return diag;
    }
  return QorNepDiag::Success;
}

QorNepDiag Builder::BuildTriangle(QorNepFace* iFace, int iExtra) {
  const int h = _Half;
  const std::size_t sonVertices = static_cast<std::size_t>(h + 1) * (h + 1);
  const std::size_t sonEdges = static_cast<std::size_t>(h + 1) * h;
  // Son grid d of the triangle: vertex d of the triangle at its corner d,
  // the middles of the two edges beside it at the next corners, the centre
  // at the fourth (the layout of the kernel's son quads).
  Grid sons[3];
  for (int d = 0; d < 3; ++d) {
    sons[d]._N = h;
    sons[d]._Vertices = &_GridVertices[0] + d * sonVertices;
    sons[d]._Horizontal = &_GridHorizontal[0] + d * sonEdges;
    sons[d]._Vertical = &_GridVertical[0] + d * sonEdges;
  }
  Grid& d1 = sons[0];
  Grid& d2 = sons[1];
  Grid& d3 = sons[2];

  SubEdges* sides[3] = {nullptr, nullptr, nullptr};
  bool first[3] = {false, false, false};
  bool builtNow[3] = {false, false, false};
  for (int k = 1; k <= 3; ++k) {
    if (!IsListedVertex(iFace->GetVertex(k))) return QorNepDiag::NullVertex;
    QorNepVertex* corner = NewVertexOf(iFace->GetVertex(k));
    if (k == 1) d1.Vertex(0, 0) = corner;
    if (k == 2) d2.Vertex(h, 0) = corner;
    if (k == 3) d3.Vertex(h, h) = corner;
    QorNepEdge* edge = iFace->GetEdge(k);
    const QorNepDiag diag = FindOrBuildSubEdges(edge, sides[k - 1], builtNow[k - 1]);
    if (diag != QorNepDiag::Success) return diag;
    first[k - 1] = edge->GetFirstFace() == iFace;
  }
  // Position p (0..2h) of side k counted along the face from vertex k, and
  // the sub-edge between positions p and p+1.
  auto sideVertex = [&](int iK, int iP) {
    return sides[iK - 1]->_Vertices[static_cast<std::size_t>(first[iK - 1] ? iP : 2 * h - iP)];
  };
  auto sideEdge = [&](int iK, int iP) {
    return sides[iK - 1]->_Edges[static_cast<std::size_t>(first[iK - 1] ? iP : 2 * h - 1 - iP)];
  };

  QorNepVertex* centre = nullptr;
  QorNepDiag diag = NewFaceVertex(iFace, 0, 0, 3, centre);
  if (diag != QorNepDiag::Success) return diag;
  // The middle of side k is the point h of its array, whichever face made
  // the array.
  QorNepVertex* middles[3] = {sideVertex(1, h), sideVertex(2, h), sideVertex(3, h)};
  d1.Vertex(h, 0) = middles[0];
  d1.Vertex(h, h) = centre;
  d1.Vertex(0, h) = middles[2];
  d2.Vertex(0, 0) = middles[0];
  d2.Vertex(h, h) = middles[1];
  d2.Vertex(0, h) = centre;
  d3.Vertex(0, 0) = centre;
  d3.Vertex(h, 0) = middles[1];
  d3.Vertex(0, h) = middles[2];

  // The three inner lines: spoke 1 from the middle of edge 1 to the centre
  // (column h of son 1, column 0 of son 2), spoke 2 from the centre to the
  // middle of edge 2 (row h of son 2, row 0 of son 3), spoke 3 from the
  // centre to the middle of edge 3 (column 0 of son 3, row h of son 1 run
  // backwards).
  QorNepVertex* previous[3] = {middles[0], centre, centre};
  for (int k = 1; k <= h; ++k) {
    QorNepVertex* next[3] = {centre, middles[1], middles[2]};
    if (k < h) {
      if ((diag = NewFaceVertex(iFace, h, k, 1, next[0])) != QorNepDiag::Success) return diag;
      if ((diag = NewFaceVertex(iFace, k, h, 2, next[1])) != QorNepDiag::Success) return diag;
      if ((diag = NewFaceVertex(iFace, 0, k, 3, next[2])) != QorNepDiag::Success) return diag;
    }
    QorNepEdge* spokes[3] = {nullptr, nullptr, nullptr};
    for (int s = 0; s < 3; ++s)
      if ((diag = NewEdge(previous[s], next[s], spokes[s])) != QorNepDiag::Success) return diag;
    d1.Vertex(h, k) = next[0];
    d2.Vertex(0, k) = next[0];
    d1.Vertical(h, k - 1) = spokes[0];
    d2.Vertical(0, k - 1) = spokes[0];
    d2.Vertex(k, h) = next[1];
    d3.Vertex(k, 0) = next[1];
    d2.Horizontal(k - 1, h) = spokes[1];
    d3.Horizontal(k - 1, 0) = spokes[1];
    d3.Vertex(0, k) = next[2];
    d1.Vertex(h - k, h) = next[2];
    d3.Vertical(0, k - 1) = spokes[2];
    d1.Horizontal(h - k, h) = spokes[2];
    for (int s = 0; s < 3; ++s) previous[s] = next[s];
  }

  // Outer sides: each triangle edge is two halves, the first (from vertex
  // k) in son k, the second in son k+1.
  for (int p = 0; p <= h - 1; ++p) {
    d1.Vertex(p, 0) = sideVertex(1, p);
    d1.Horizontal(p, 0) = sideEdge(1, p);
    d2.Vertex(p, 0) = sideVertex(1, h + p);
    d2.Horizontal(p, 0) = sideEdge(1, h + p);
    d2.Vertex(h, p) = sideVertex(2, p);
    d2.Vertical(h, p) = sideEdge(2, p);
    d3.Vertex(h, p) = sideVertex(2, h + p);
    d3.Vertical(h, p) = sideEdge(2, h + p);
    d3.Vertex(h - p, h) = sideVertex(3, p);
    d3.Horizontal(h - p - 1, h) = sideEdge(3, p);
    d1.Vertex(0, h - p) = sideVertex(3, h + p);
    d1.Vertical(0, h - p - 1) = sideEdge(3, h + p);
  }
  for (int k = 1; k <= 3; ++k) ReleaseAfterReading(iFace->GetEdge(k), builtNow[k - 1]);

  for (int j = 1; j <= h - 1; ++j)
    for (int i = 1; i <= h - 1; ++i)
      for (int d = 1; d <= 3; ++d)
        if ((diag = NewFaceVertex(iFace, i, j, d, sons[d - 1].Vertex(i, j))) != QorNepDiag::Success) return diag;
  for (int d = 0; d < 3; ++d)
    if ((diag = BuildInnerEdges(sons[d])) != QorNepDiag::Success) return diag;
  for (int j = 0; j <= h - 1; ++j)
    for (int i = 0; i <= h - 1; ++i)
      for (int d = 1; d <= 3; ++d)
        if ((diag = BuildCell(sons[d - 1], i, j, iFace, d, iExtra)) != QorNepDiag::Success) return diag;
  return QorNepDiag::Success;
}

}  // namespace

int FinestLevelOfDetail(const QorNepFace* iFace) {
  if (!iFace) return 0;
  int finest = iFace->GetFinestLOD();
  for (int k = 1; k <= iFace->GetNbEdges(); ++k) {
    const QorNepEdge* edge = iFace->GetEdge(k);
    if (!edge) return 0;
    const QorNepVertex* vertex = edge->GetStartVertex(iFace);
    if (!vertex) return 0;
    if (edge->GetFinestLOD() > finest) finest = edge->GetFinestLOD();
    if (vertex->GetFinestLOD() > finest) finest = vertex->GetFinestLOD();
  }
  return finest;
}

QorNepDiag NewRefinedMesh(int iLevel, QorTavMeshTopoModifOperator* iTopoModif, QorNepMesh*& oMesh) {
  oMesh = nullptr;
  if (!IsRefinementLevel(iLevel)) return QorNepDiag::InvalidLevel;
  oMesh = QorNepCreateMesh();
  if (oMesh && iTopoModif) iTopoModif->SetMesh(oMesh);
  return QorNepDiag::Success;
}

QorNepDiag RecordQuadTags(unsigned char iActive, QorRawCollint& ioInputTags, QorRawCollint& ioQuadTags,
                          const QorNepFace& iInput, const QorNepFace& iQuad) {
  if (!iActive) return QorNepDiag::Success;
  if (!ioInputTags.Append(static_cast<int>(iInput.GetTag())) || !ioQuadTags.Append(static_cast<int>(iQuad.GetTag())))
    return QorNepDiag::NullObject;
  return QorNepDiag::Success;
}

QorNepDiag BuildRefinedMesh(RefinedMeshClient& ioClient, int iLevel, const QorNepMesh& iInput, QorNepMesh& ioResult,
                            const QorListPtrQorNepEdge& iEdges, const QorListPtrQorNepVertex& iVertices,
                            const QorListPtrQorNepFace& iFaces) {
  Builder builder(ioClient, iLevel, iInput, ioResult);
  return builder.Run(iEdges, iVertices, iFaces);
}

}  // namespace QorTavInternal
