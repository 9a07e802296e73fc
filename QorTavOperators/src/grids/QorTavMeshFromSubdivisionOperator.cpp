// The refined mesh of a whole mesh: every face sampled at one level, every
// cell of its level grid made a quad of a new mesh.
#include "QorTavMeshFromSubdivisionOperator.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "framework/QorTavOperatorFactory.h"
#include "QorWekOutput.h"

#if defined(__GNUC__)
#define QORTAVOPERATORS_HIDDEN __attribute__((visibility("hidden")))
#else
#define QORTAVOPERATORS_HIDDEN
#endif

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
    return _Data != nullptr;
  }
  T& operator[](std::size_t iIndex) { return _Data[iIndex]; }
  const T& operator[](std::size_t iIndex) const { return _Data[iIndex]; }

private:
  T* _Data = nullptr;
};

// The 2^L + 1 new vertices and 2^L sub-edges of one input edge, in the
// edge's own orientation: vertex p is its level-L point p, sub-edge p joins
// vertices p and p+1.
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

const char* const kRunFailure = "@@@ Erreur dans CreateMeshFromSubdivision(), Diag = ";

}  // namespace

// Nested in an exported class, yet no part of the interface.
struct QORTAVOPERATORS_HIDDEN QorTavMeshFromSubdivisionOperatorImpl::Builder {
  Builder(QorTavMeshFromSubdivisionOperatorImpl& iOperator, int iLevel)
      : _Operator(iOperator), _Level(iLevel), _N(1 << iLevel), _Half(1 << (iLevel - 1)) {}

  QorNepDiag Run();

private:
  QorNepDiag NewVertex(const double* iPoint, QorNepVertex*& oVertex) { return _Operator.CreateVertex(iPoint, oVertex); }
  QorNepDiag NewEdge(QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) {
    const QorNepDiag diag = _Operator.CreateEdge(iStart, iEnd, oEdge);
    if (diag != QorNepDiag::Success) return diag;
    return oEdge ? QorNepDiag::Success : QorNepDiag::NullEdge;
  }
  QorNepVertex* NewVertexOf(const QorNepVertex* iVertex) const {
    const int rank = iVertex ? iVertex->GetCellRank(0) : 0;
    return rank >= 1 && rank <= _NbVertices ? _VertexTable[static_cast<std::size_t>(rank)] : nullptr;
  }
  QorNepDiag FindOrBuildSubEdges(QorNepEdge* iEdge, SubEdges*& oSubEdges, bool& oBuiltNow);
  void ReleaseAfterReading(QorNepEdge* iEdge, bool iBuiltNow);
  QorNepDiag BuildQuad(QorNepFace* iFace, int iExtra);
  QorNepDiag BuildTriangle(QorNepFace* iFace, int iExtra);
  // Inner edges of a grid, rows first, then columns (lines 1..n-1).
  QorNepDiag BuildInnerEdges(Grid& ioGrid);
  // The quad of cell (i, j) of a grid, its details and its tags.
  QorNepDiag BuildCell(Grid& ioGrid, int iI, int iJ, QorNepFace* iInputFace, int iDaughter, int iExtra);

  QorTavMeshFromSubdivisionOperatorImpl& _Operator;
  const int _Level;
  const int _N;
  const int _Half;
  int _NbVertices = 0;
  int _NbEdges = 0;
  Table<QorNepVertex*> _VertexTable;  // by rank of the input vertex
  Table<SubEdges*> _EdgeTable;        // by rank of the input edge
  Table<QorNepVertex*> _GridVertices;
  Table<QorNepEdge*> _GridHorizontal;
  Table<QorNepEdge*> _GridVertical;

public:
  ~Builder() {
    for (int r = 1; r <= _NbEdges; ++r) delete _EdgeTable[static_cast<std::size_t>(r)];
  }
};

// ---------------------------------------------------------------------------

QorTavMeshFromSubdivisionOperatorImpl::QorTavMeshFromSubdivisionOperatorImpl(QorNepMesh* iMesh, int iLevel,
                                                                             QorTavMeshTopoModifOperator* iTopoModif)
    : QorTavMeshFromSubdivisionOperator(nullptr, iTopoModif), _Level(iLevel), _InputMesh(iMesh), _ActivateVerif(0) {
  // Beyond the kernel's highest level there are no level points to sample,
  // and 2^L would soon leave the integers.
  if (iLevel < 1 || iLevel > QorNepMaxSubdivisionLevel) {
    SetDiag(QorNepDiag::InvalidLevel);
    return;
  }
  QorNepMesh* result = QorNepCreateMesh();
  if (!result) return;
  // The base releases its current mesh when destroyed: the creation's
  // reference is that one.
  SetCurrentMesh(result);
  if (_TopoModifOperator) _TopoModifOperator->SetMesh(result);
}

QorTavMeshFromSubdivisionOperatorImpl::QorTavMeshFromSubdivisionOperatorImpl(
    const QorTavMeshFromSubdivisionOperatorImpl& iOther)
    : QorTavMeshFromSubdivisionOperator(iOther),
      _Level(iOther._Level),
      _InputMesh(iOther._InputMesh),
      _ActivateVerif(iOther._ActivateVerif),
      _TagInputFaces(iOther._TagInputFaces),
      _TagSubFaces(iOther._TagSubFaces) {}

QorTavMeshFromSubdivisionOperatorImpl& QorTavMeshFromSubdivisionOperatorImpl::operator=(
    const QorTavMeshFromSubdivisionOperatorImpl& iOther) {
  QorTavMeshFromSubdivisionOperator::operator=(iOther);
  if (this != &iOther) {
    _Level = iOther._Level;
    _InputMesh = iOther._InputMesh;
    _ActivateVerif = iOther._ActivateVerif;
    _TagInputFaces = iOther._TagInputFaces;
    _TagSubFaces = iOther._TagSubFaces;
  }
  return *this;
}

QorTavMeshFromSubdivisionOperatorImpl::~QorTavMeshFromSubdivisionOperatorImpl() { _InputMesh = nullptr; }

void QorTavMeshFromSubdivisionOperatorImpl::SetActivateVerif(unsigned char iActivate) { _ActivateVerif = iActivate; }

void QorTavMeshFromSubdivisionOperatorImpl::GetTagInputFacesList(const QorRawCollint*& oList) {
  oList = _ActivateVerif == 1 ? &_TagInputFaces : nullptr;
}

void QorTavMeshFromSubdivisionOperatorImpl::GetTagSubFacesList(const QorRawCollint*& oList) {
  oList = _ActivateVerif == 1 ? &_TagSubFaces : nullptr;
}

QorNepDiag QorTavMeshFromSubdivisionOperatorImpl::RunOperator() {
  if (_Diag != QorNepDiag::Success) return _Diag;
  QorNepDiag diag = QorNepDiag::NullObject;
  // The kernel's lists grow through the standard library; a shortage of
  // memory there must not leave the library.
  try {
    diag = CreateMeshFromSubdivision();
  } catch (...) {
    diag = QorNepDiag::NullObject;
  }
  SetDiag(diag);
  if (diag != QorNepDiag::Success) QorWekOutput::GetOut() << kRunFailure << ToString(diag) << "\n";
  return diag;
}

int QorTavMeshFromSubdivisionOperatorImpl::GetFinestLODLevel(QorNepFace* iFace) {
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

QorNepDiag QorTavMeshFromSubdivisionOperatorImpl::CreateMeshFromSubdivision() {
  if (!_InputMesh || !_CurrentMesh) return QorNepDiag::NoMesh;
  const QorNepDiag conversion = _InputMesh->CheckForConversion();
  if (conversion != QorNepDiag::Success) return conversion;
  // A control point that is not finite spreads to every level point around
  // it: refused, as the kernel's verification refuses it, before anything
  // is made. (Level points that overflow from finite control points are
  // caught by the check after the run.)
  if (const QorListPtrQorNepVertex* vertices = _InputMesh->GetVertices()) {
    for (int r = 1; r <= vertices->Size(); ++r) {
      const QorNepVertex* vertex = (*vertices)[r];
      if (!vertex) continue;
      const double* xyz = vertex->GetCoordinates();
      if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) return QorNepDiag::Failed;
    }
  }
  Builder builder(*this, _Level);
  return builder.Run();
}

// ---------------------------------------------------------------------------

QorNepDiag QorTavMeshFromSubdivisionOperatorImpl::Builder::Run() {
  QorNepMesh* input = _Operator._InputMesh;
  QorNepMesh* result = _Operator._CurrentMesh;

  const QorListPtrQorNepEdge* edges = input->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  for (int r = 1; r <= edges->Size(); ++r) {
    QorNepEdge* edge = (*edges)[r];
    if (!edge) return QorNepDiag::NullEdge;
    edge->SetCellRank(r, 0);
  }
  const int nbEdges = edges->Size();

  const QorListPtrQorNepVertex* vertices = input->GetVertices();
  if (!vertices) return QorNepDiag::NullList;
  _NbVertices = vertices->Size();
  // A triangle's three son grids and a four-sided face's grid share one
  // scratch grid, sized for the larger.
  const std::size_t side = static_cast<std::size_t>(_N) + 1;
  const std::size_t sonSide = static_cast<std::size_t>(_Half) + 1;
  std::size_t gridVertices = side * side;
  if (3 * sonSide * sonSide > gridVertices) gridVertices = 3 * sonSide * sonSide;
  std::size_t gridEdges = side * static_cast<std::size_t>(_N);
  if (3 * sonSide * _Half > gridEdges) gridEdges = 3 * sonSide * _Half;
  if (!_EdgeTable.Allocate(static_cast<std::size_t>(nbEdges) + 1) ||
      !_VertexTable.Allocate(static_cast<std::size_t>(_NbVertices) + 1) || !_GridVertices.Allocate(gridVertices) ||
      !_GridHorizontal.Allocate(gridEdges) || !_GridVertical.Allocate(gridEdges))
    return QorNepDiag::NullObject;
  _NbEdges = nbEdges;

  // The details of the finer levels are copied as they are: the new mesh
  // reads them in the same kind of frame as the input.
  result->SetDetailsInLocalFrame(input->IsDetailsInLocalFrame());

  for (int r = 1; r <= _NbVertices; ++r) {
    QorNepVertex* vertex = (*vertices)[r];
    if (!vertex) return QorNepDiag::NullVertex;
    vertex->SetCellRank(r, 0);
    QorNepVertex* copy = nullptr;
    const QorNepDiag diag = NewVertex(vertex->GetPoint(_Level, 1), copy);
    if (diag != QorNepDiag::Success) return diag;
    if (!copy) return QorNepDiag::NullVertex;
    copy->SetWeight(vertex->GetWeight());
    _VertexTable[static_cast<std::size_t>(r)] = copy;
  }

  const QorListPtrQorNepFace* faces = input->GetFaces();
  if (!faces) return QorNepDiag::NullList;
  for (int f = 1; f <= faces->Size(); ++f) {
    QorNepFace* face = (*faces)[f];
    if (!face) return QorNepDiag::NullFace;
    int extra = _Operator.GetFinestLODLevel(face) - _Level;
    if (extra < 0) extra = 0;
    const QorNepDiag diag = face->IsQuad() ? BuildQuad(face, extra) : BuildTriangle(face, extra);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshFromSubdivisionOperatorImpl::Builder::FindOrBuildSubEdges(QorNepEdge* iEdge, SubEdges*& oSubEdges,
                                                                               bool& oBuiltNow) {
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
  QorNepVertex* first = NewVertexOf(start);
  QorNepVertex* last = NewVertexOf(end);
  if (!first || !last) return QorNepDiag::NullVertex;
  const double startWeight = start->GetWeight();
  const double endWeight = end->GetWeight();
  // Fully sharp creases stay creases; the stored value is read so that a
  // border edge, which answers 999 whatever it holds, passes on only what
  // it holds.
  const short sharpness = iEdge->GetStoredSharpness();
  const unsigned char smoothing = iEdge->GetSmoothing() ? 1 : 0;
  subEdges->_Vertices[0] = first;
  for (int p = 1; p <= _N; ++p) {
    QorNepVertex* vertex = last;
    if (p < _N) {
      const QorNepDiag diag = NewVertex(iEdge->GetPoint(p, _Level), vertex);
      if (diag != QorNepDiag::Success) return diag;
      if (!vertex) return QorNepDiag::NullVertex;
      // The weight runs linearly from one end to the other, as the
      // subdivision itself interpolates it along the edge.
      vertex->SetWeight(startWeight + (endWeight - startWeight) * p / _N);
    }
    subEdges->_Vertices[static_cast<std::size_t>(p)] = vertex;
    QorNepEdge* subEdge = nullptr;
    const QorNepDiag diag = NewEdge(subEdges->_Vertices[static_cast<std::size_t>(p - 1)], vertex, subEdge);
    if (diag != QorNepDiag::Success) return diag;
    if (sharpness >= 100) subEdge->SetSharpness(sharpness);
    subEdge->SetSmoothing(smoothing);
    subEdges->_Edges[static_cast<std::size_t>(p - 1)] = subEdge;
  }
  return QorNepDiag::Success;
}

// The second face of an edge is the last to read its sub-edges.
void QorTavMeshFromSubdivisionOperatorImpl::Builder::ReleaseAfterReading(QorNepEdge* iEdge, bool iBuiltNow) {
  if (iBuiltNow) return;
  SubEdges*& entry = _EdgeTable[static_cast<std::size_t>(iEdge->GetCellRank(0))];
  delete entry;
  entry = nullptr;
}

QorNepDiag QorTavMeshFromSubdivisionOperatorImpl::Builder::BuildInnerEdges(Grid& ioGrid) {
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

QorNepDiag QorTavMeshFromSubdivisionOperatorImpl::Builder::BuildCell(Grid& ioGrid, int iI, int iJ,
                                                                     QorNepFace* iInputFace, int iDaughter,
                                                                     int iExtra) {
  // Loop order makes (i, j) the quad's vertex 1 and its edge 1 run along u,
  // so that the quad's own grid continues the input face's grid.
  QorListPtrQorNepEdge loop;
  loop.Append(ioGrid.Horizontal(iI, iJ));
  loop.Append(ioGrid.Vertical(iI + 1, iJ));
  loop.Append(ioGrid.Horizontal(iI, iJ + 1));
  loop.Append(ioGrid.Vertical(iI, iJ));
  QorNepFace* quad = nullptr;
  const QorNepDiag diag = _Operator.CreateFace(loop, quad);
  if (diag != QorNepDiag::Success) return diag;
  if (!quad) return _Operator.SetDiag(QorNepDiag::NullFace);

  for (int k = 1; k <= iExtra; ++k) {
    const int m = 1 << k;
    for (int a = 0; a <= m; ++a)
      for (int b = 0; b <= m; ++b)
        if (const double* detail = iInputFace->GetDetail(a + m * iI, b + m * iJ, _Level + k, iDaughter))
          quad->SetDetail(a, b, k, detail, 0);
  }
  if (_Operator._ActivateVerif) {
    if (!_Operator._TagInputFaces.Append(static_cast<int>(iInputFace->GetTag())) ||
        !_Operator._TagSubFaces.Append(static_cast<int>(quad->GetTag())))
      return QorNepDiag::NullObject;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavMeshFromSubdivisionOperatorImpl::Builder::BuildQuad(QorNepFace* iFace, int iExtra) {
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
    QorNepVertex* corner = NewVertexOf(iFace->GetVertex(k));
    if (!corner) return QorNepDiag::NullVertex;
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
      const QorNepDiag diag = NewVertex(iFace->GetPoint(i, j, _Level, 0), grid.Vertex(i, j));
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

QorNepDiag QorTavMeshFromSubdivisionOperatorImpl::Builder::BuildTriangle(QorNepFace* iFace, int iExtra) {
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
    QorNepVertex* corner = NewVertexOf(iFace->GetVertex(k));
    if (!corner) return QorNepDiag::NullVertex;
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
  QorNepDiag diag = NewVertex(iFace->GetPoint(0, 0, _Level, 3), centre);
  if (diag != QorNepDiag::Success) return diag;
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
      if ((diag = NewVertex(iFace->GetPoint(h, k, _Level, 1), next[0])) != QorNepDiag::Success) return diag;
      if ((diag = NewVertex(iFace->GetPoint(k, h, _Level, 2), next[1])) != QorNepDiag::Success) return diag;
      if ((diag = NewVertex(iFace->GetPoint(0, k, _Level, 3), next[2])) != QorNepDiag::Success) return diag;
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
        if ((diag = NewVertex(iFace->GetPoint(i, j, _Level, d), sons[d - 1].Vertex(i, j))) != QorNepDiag::Success)
          return diag;
  for (int d = 0; d < 3; ++d)
    if ((diag = BuildInnerEdges(sons[d])) != QorNepDiag::Success) return diag;
  for (int j = 0; j <= h - 1; ++j)
    for (int i = 0; i <= h - 1; ++i)
      for (int d = 1; d <= 3; ++d)
        if ((diag = BuildCell(sons[d - 1], i, j, iFace, d, iExtra)) != QorNepDiag::Success) return diag;
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------

QorTavMeshFromSubdivisionOperator* QorTavCreateMeshFromSubdivisionOperator(QorNepMesh* iMesh, int iLevel,
                                                                           QorTavMeshTopoModifOperator* iTopoModif) {
  if (!iMesh) return nullptr;
  // The new mesh-editing object works on the refined mesh, made by Run.
  QorTavMeshTopoModifOperator* topoModif = QorTavInternal::TakeTopoModif(iTopoModif, nullptr);
  if (!topoModif) return nullptr;
  QorTavMeshFromSubdivisionOperator* result =
      new (std::nothrow) QorTavMeshFromSubdivisionOperatorImpl(iMesh, iLevel, topoModif);
  topoModif->Release();
  return result;
}
