// The subdivision matrix operator: its interface, the row storage and the
// lookups that turn grid coordinates into rows.
#include "QorTavSubdivisionMatrixOperatorImpl.h"

#include <cstdint>
#include <new>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "framework/QorTavNoThrow.h"

namespace {

// a * b, false when it does not fit.
bool Multiply(std::size_t iA, std::size_t iB, std::size_t& oProduct) {
  // Dividing first keeps the test itself from overflowing. A zero iA skips the division and gives
  // the product 0. On false oProduct is left as it was.
  if (iA != 0 && iB > SIZE_MAX / iA) return false;
  oProduct = iA * iB;
  return true;
}

// A zeroed array of iCount entries, null when the count does not fit or
// memory runs out.
template <class T>
std::unique_ptr<T[]> NewZeroed(std::size_t iCount) {
  // A count of zero still gets one entry, so a null result means failure and not an empty array. A
  // patch without edges, for instance, asks for zero edge rows.
  if (iCount == 0) iCount = 1;
  // iCount may fit while its size in bytes does not, so the limit is taken per element of T.
  if (iCount > SIZE_MAX / sizeof(T)) return nullptr;
  // The trailing parentheses zero the entries. Run relies on this: it writes just the diagonal of
  // _ControlRows and takes the other weights to be 0.
  return std::unique_ptr<T[]>(new (std::nothrow) T[iCount]());
}

// Run and the three weight queries make this test before _Level is used as a shift count.
bool LevelInRange(int iLevel) { return iLevel >= 1 && iLevel <= QorNepMaxSubdivisionLevel; }

}  // namespace

// ---------------------------------------------------------------------------
// Interface class

QorTavSubdivisionMatrixOperator::QorTavSubdivisionMatrixOperator() = default;
QorTavSubdivisionMatrixOperator::QorTavSubdivisionMatrixOperator(const QorTavSubdivisionMatrixOperator&) {}
QorTavSubdivisionMatrixOperator& QorTavSubdivisionMatrixOperator::operator=(const QorTavSubdivisionMatrixOperator&) {
  return *this;
}
QorTavSubdivisionMatrixOperator::~QorTavSubdivisionMatrixOperator() = default;

// The caller owns the result. Null covers both a failed allocation of the object, through nothrow,
// and an exception thrown while its members are built.
QorTavSubdivisionMatrixOperator* QorTavCreateSubdivisionMatrixOperator() {
  try {
    return new (std::nothrow) QorTavSubdivisionMatrixOperatorImpl();
  } catch (...) {
    return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Implementation: setters and run

QorTavSubdivisionMatrixOperatorImpl::QorTavSubdivisionMatrixOperatorImpl()
    : _Mesh(nullptr),
      _Diag(QorNepDiag::Success),
      _NbControlVertices(-1),
      _Level(-1),
      _MaxValence(0),
      _RowsLevel(0),
      _NbEdgeBlocks(0),
      _LastFace(nullptr),
      _Flags(0) {}

QorTavSubdivisionMatrixOperatorImpl::~QorTavSubdivisionMatrixOperatorImpl() { Reset(); }

// The level is stored unchecked. Run and the queries reject one outside
// 1..QorNepMaxSubdivisionLevel.
void QorTavSubdivisionMatrixOperatorImpl::SetLevel(int iLevel) {
  // Rows are laid out for one level (the blocks of every edge and the grid
  // positions of the face rows depend on it): any other level needs a new
  // layout, which the next Run makes.
  if (iLevel != _Level) ReleaseRows();
  // Setting the same level again keeps the rows, yet _LastFace is still cleared below, so the next
  // face query fills the face rows anew.
  _Level = iLevel;
  _LastFace = nullptr;
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::SetFaces(const QorListPtrQorNepFace* iFaces) {
  // A null list is refused before Reset, so the patch from an earlier call stays in place.
  if (!iFaces) return Store(QorNepDiag::NullInputList);
  const QorNepDiag diag = QorTavNoThrow([&]() -> QorNepDiag {
    Reset();
    const QorNepDiag copied = CopyPatch(*iFaces);
    if (copied != QorNepDiag::Success) return copied;
    // A copy can succeed and still leave no mesh, which counts as a failure here.
    return _Mesh ? QorNepDiag::Success : QorNepDiag::NoMesh;
  });
  return Store(diag);
}

void QorTavSubdivisionMatrixOperatorImpl::SetCheckConnexity(bool iCheck) {
  if (iCheck)
    _Flags |= kCheckConnexity;
  else
    _Flags &= static_cast<unsigned char>(~kCheckConnexity);
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::Run() {
  // Store keeps the last failure in _Diag, and a later success does not clear it, so a failed
  // setter or query also stops Run here.
  if (_Diag != QorNepDiag::Success) return _Diag;
  const QorNepDiag diag = QorTavNoThrow([&]() -> QorNepDiag {
    if (!_Mesh) return QorNepDiag::NoMesh;
    // The constructor sets _Level to -1, so a Run before SetLevel ends here.
    if (!LevelInRange(_Level)) return QorNepDiag::InvalidLevel;
    if (_Flags & kCheckConnexity) {
      const QorNepDiag connexity = CheckConnexity();
      if (connexity != QorNepDiag::Success) return connexity;
    }
    // This count is the length of a row. It has to be set before AllocateRows, which sizes the
    // arrays with it, and before the row lookups, which multiply by it.
    _NbControlVertices = _Mesh->GetNbVertices();
    // A second Run at the same level finds its rows in place and keeps the weights already
    // computed.
    if (!HasRows()) {
      const QorNepDiag allocated = AllocateRows();
      if (allocated != QorNepDiag::Success) return allocated;
    }
    const std::size_t n = static_cast<std::size_t>(_NbControlVertices);
    // At level 0 a vertex depends on itself alone, so its row is 1 in its own column. With n = 3
    // this writes entries 0, 4 and 8.
    for (std::size_t k = 0; k < n; ++k) _ControlRows[k * n + k] = 1.0;
    return QorNepDiag::Success;
  });
  return Store(diag);
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::GetControlVertices(QorListPtrQorNepVertex& oVertices) {
  if (!_Mesh) return Store(QorNepDiag::NoMesh);
  // A copy allocates: when memory runs out the caller's list is left empty.
  try {
    oVertices = _ControlVertices;
  } catch (...) {
    oVertices.RemoveAll();
    return Store(QorNepDiag::NullObject);
  }
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Queries

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::GetVertexWeights(QorNepVertex* iVertex, double*& oRow) {
  oRow = nullptr;
  if (!iVertex) return QorNepDiag::NullInputVertex;
  // Argument errors up to here are returned without going through Store, so they do not block a
  // later Run.
  if (_Level < 1) return QorNepDiag::LevelNotSet;
  if (!LevelInRange(_Level)) return QorNepDiag::InvalidLevel;
  return Store(QorTavNoThrow([&]() -> QorNepDiag {
    // The caller's vertex is just a key. Its position leads to the private copy, which carries the
    // rank and the computed level.
    const auto found = _VertexPositions.find(iVertex);
    QorNepVertex* local = found == _VertexPositions.end() ? nullptr : _LocalVertices[found->second];
    if (!local) return QorNepDiag::NullVertex;
    if (!HasRows()) return QorNepDiag::NullObject;
    // The computed level says how far the vertex's rows are filled. AllocateRows sets it to 0, so
    // the rule runs at least once after each new layout.
    if (local->GetMaxLevelComputed() < _Level) {
      const QorNepDiag diag = ComputeVertexRule(local, _Level);
      if (diag != QorNepDiag::Success) return diag;
    }
    oRow = VertexRow(local, _Level);
    return oRow ? QorNepDiag::Success : QorNepDiag::NullObject;
  }));
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::GetEdgeWeights(QorNepEdge* iEdge, int i, double*& oRow) {
  oRow = nullptr;
  if (!iEdge) return QorNepDiag::NullInputEdge;
  if (_Level < 1) return QorNepDiag::LevelNotSet;
  if (!LevelInRange(_Level)) return QorNepDiag::InvalidLevel;
  const auto found = _EdgePositions.find(iEdge);
  QorNepEdge* local = found == _EdgePositions.end() ? nullptr : _LocalEdges[found->second];
  if (!local) return Store(QorNepDiag::NullEdge);
  // The index counts from the private edge's start vertex, both ends included: at level 3 it runs
  // from 0 to 8. A bad index is returned but not stored.
  if (i < 0 || i > (1 << _Level)) return QorNepDiag::IndexOutOfRange;
  return Store(QorTavNoThrow([&]() -> QorNepDiag {
    if (!HasRows()) return QorNepDiag::NullObject;
    // Run even when the edge's own rows are complete: a vertex rule marks
    // the edges round its vertex once it has written their level-1 points,
    // while the edge's other end may not be computed yet. Cells already done
    // are skipped inside.
    const QorNepDiag diag = ComputeEdgeRule(local, _Level);
    if (diag != QorNepDiag::Success) return diag;
    oRow = EdgePointRow(local, _Level, i);
    return oRow ? QorNepDiag::Success : QorNepDiag::NullObject;
  }));
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::GetFaceWeights(QorNepFace* iFace, int i, int j, double*& oRow,
                                                               int iDaughter) {
  oRow = nullptr;
  if (!iFace) return QorNepDiag::NullInputFace;
  if (_Level < 1) return QorNepDiag::LevelNotSet;
  if (!LevelInRange(_Level)) return QorNepDiag::InvalidLevel;
  const auto found = _FacePositions.find(iFace);
  QorNepFace* local = found == _FacePositions.end() ? nullptr : _LocalFaces[found->second];
  if (!local) return Store(QorNepDiag::NullFace);
  return FaceWeights(iFace, local, i, j, oRow, iDaughter);
}

// Checks the grid position, fills the face rows when they belong to another face, then looks the
// point up. Interior points live in storage shared by the faces, so a row obtained for one face is
// overwritten when another is queried.
QorNepDiag QorTavSubdivisionMatrixOperatorImpl::FaceWeights(QorNepFace* iFace, QorNepFace* iLocal, int i, int j,
                                                            double*& oRow, int iDaughter) {
  const int sides = iLocal->GetNbEdges();
  if (sides != 3 && sides != 4) return Store(QorNepDiag::UnsupportedFaceType);
  const bool quad = iFace->IsQuad() != 0;
  // A triangle is split into three son quads, each with half the steps of a quad face along a
  // side. At level 3 a quad's grid runs 0..8 and a son's 0..4.
  const int n = quad ? 1 << _Level : 1 << (_Level - 1);
  // For a quad the daughter number is ignored.
  if (!quad && (iDaughter < 1 || iDaughter > 3)) return QorNepDiag::InvalidValue;
  if (i < 0 || j < 0 || i > n || j > n) return QorNepDiag::IndexOutOfRange;
  return Store(QorTavNoThrow([&]() -> QorNepDiag {
    if (!HasRows()) return QorNepDiag::NullObject;
    if (iLocal != _LastFace) {
      // The face rows hold one face; a rule that fails leaves them partly
      // filled, so the face is only recorded once they are complete.
      _LastFace = nullptr;
      const QorNepDiag diag = ComputeFaceRule(iLocal, _Level);
      if (diag != QorNepDiag::Success) return diag;
      _LastFace = iLocal;
    }
    // Points on the boundary come from vertex and edge rows, so neighbouring faces return the same
    // row for a shared point.
    oRow = quad ? QuadRow(iLocal, _Level, i, j) : TriangleRow(iLocal, _Level, i, j, iDaughter);
    return oRow ? QorNepDiag::Success : QorNepDiag::NullObject;
  }));
}

// ---------------------------------------------------------------------------
// Row storage

std::size_t QorTavSubdivisionMatrixOperatorImpl::EdgeBlockRows() const {
  // This is the sum of 2^l - 1 for l = 1..L. For L = 3 that is 1 + 3 + 7 = 11, and the formula
  // gives 16 - 3 - 2 = 11. AllocateRows sizes the blocks with the same expression, so the two must
  // change together.
  return (std::size_t{1} << (_RowsLevel + 1)) - static_cast<std::size_t>(_RowsLevel) - 2;
}

QorNepDiag QorTavSubdivisionMatrixOperatorImpl::AllocateRows() {
  // Releasing first means that a failure further down leaves the operator without rows instead of
  // with an old layout.
  ReleaseRows();
  const QorListPtrQorNepVertex* vertices = _Mesh->GetVertices();
  const QorListPtrQorNepEdge* edges = _Mesh->GetEdges();
  const QorListPtrQorNepFace* faces = _Mesh->GetFaces();
  if (!vertices || !edges || !faces) return QorNepDiag::NullList;
  // The largest number of edges round a vertex sizes the ring arrays. It is kept across level
  // changes, since it does not depend on the level.
  if (_MaxValence <= 0) {
    _MaxValence = 1;
    for (int k = 1; k <= vertices->Size(); ++k)
      if ((*vertices)[k] && (*vertices)[k]->GetNbEdges() > _MaxValence) _MaxValence = (*vertices)[k]->GetNbEdges();
  }
  const std::size_t n = static_cast<std::size_t>(_NbControlVertices);
  const std::size_t valence = static_cast<std::size_t>(_MaxValence);
  const std::size_t level = static_cast<std::size_t>(_Level);
  const std::size_t nbEdges = static_cast<std::size_t>(edges->Size());
  // The square of this is enough for either kind of face. With r = 2^(L-1) - 1 a quad needs (2r +
  // 1)^2 rows and a triangle 1 + 3r + 3r^2. At level 3 that is 49 against 37.
  const std::size_t gridSide = (std::size_t{1} << _Level) - 1;
  const std::size_t strip = (std::size_t{1} << (_Level - 1)) + 1;
  const std::size_t block = (std::size_t{1} << (_Level + 1)) - level - 2;
  std::size_t ring = 0, strips = 0, vertexRows = 0, edgeRows = 0, faceRows = 0, controlRows = 0, scratch = 0;
  // Each size is a number of rows times n, built up through scratch. The chain stops at the first
  // product that does not fit, before anything is allocated.
  const bool fits = Multiply(2 * valence, n, ring) && Multiply(2 * strip, n, strips) &&
                    Multiply(n, static_cast<std::size_t>(_LocalVertices.Size()), scratch) &&
                    Multiply(scratch, level, vertexRows) && Multiply(n, block, scratch) &&
                    Multiply(scratch, nbEdges, edgeRows) && Multiply(gridSide, gridSide, scratch) &&
                    Multiply(scratch, n, faceRows) && Multiply(n, n, controlRows);
  if (!fits) return QorNepDiag::NullObject;
  _RingRows = NewZeroed<double>(ring);
  _RingEdges = NewZeroed<RingEdge>(valence);
  _RingFaces = NewZeroed<RingFace>(valence);
  _EdgeSlots = NewZeroed<int>(nbEdges);
  _StripRows = NewZeroed<double>(strips);
  _VertexRows = NewZeroed<double>(vertexRows);
  _EdgeRows = NewZeroed<double>(edgeRows);
  _FaceRows = NewZeroed<double>(faceRows);
  _ControlRows = NewZeroed<double>(controlRows);
  // The rows are usable as a whole or not at all, so one failed array gives back the others.
  if (!_RingRows || !_RingEdges || !_RingFaces || !_EdgeSlots || !_StripRows || !_VertexRows || !_EdgeRows ||
      !_FaceRows || !_ControlRows) {
    ReleaseRows();
    return QorNepDiag::NullObject;
  }
  // The array starts as zeros, while the mark for an edge outside a rule is -1, so it must be
  // written before a rule runs.
  for (std::size_t k = 0; k < nbEdges; ++k) _EdgeSlots[k] = -1;
  // Fresh rows: no cell is filled to any level.
  for (int k = 1; k <= vertices->Size(); ++k)
    if ((*vertices)[k]) (*vertices)[k]->SetMaxLevelComputed(0);
  // Levels left over from an earlier layout would make the rules skip cells whose new rows are
  // still zero.
  for (int k = 1; k <= edges->Size(); ++k)
    if ((*edges)[k]) (*edges)[k]->SetMaxLevelComputed(0);
  for (int k = 1; k <= faces->Size(); ++k)
    if ((*faces)[k]) (*faces)[k]->SetMaxLevelComputed(0);
  // The lookups compute addresses from the level and block count recorded here, so these must
  // match the sizes allocated above. The flag comes last, once the layout is complete.
  _RowsLevel = _Level;
  _NbEdgeBlocks = edges->Size();
  _Flags |= kRowsAllocated;
  return QorNepDiag::Success;
}

// It may be called when nothing is allocated, as AllocateRows does on the first Run. The valence
// and the control vertex count are left alone.
void QorTavSubdivisionMatrixOperatorImpl::ReleaseRows() {
  _RingRows.reset();
  _RingEdges.reset();
  _RingFaces.reset();
  _EdgeSlots.reset();
  _StripRows.reset();
  _VertexRows.reset();
  _EdgeRows.reset();
  _FaceRows.reset();
  _ControlRows.reset();
  _RowsLevel = 0;
  _NbEdgeBlocks = 0;
  // The recorded face must go with its rows. Otherwise FaceWeights would skip the rule and read a
  // fresh, zeroed interior.
  _LastFace = nullptr;
  _Flags &= static_cast<unsigned char>(~kRowsAllocated);
}

double* QorTavSubdivisionMatrixOperatorImpl::ControlRow(const QorNepVertex* iVertex) const {
  if (!HasRows() || !iVertex) return nullptr;
  const int rank = iVertex->GetCellRank(0);
  // Ranks start at 1, so 0 or less is not a valid position. With n = 5 the vertex of rank 3 has
  // its row at offset 10.
  if (rank < 1 || rank > _NbControlVertices) return nullptr;
  const std::size_t n = static_cast<std::size_t>(_NbControlVertices);
  return _ControlRows.get() + static_cast<std::size_t>(rank - 1) * n;
}

double* QorTavSubdivisionMatrixOperatorImpl::VertexRow(const QorNepVertex* iVertex, int iLevel) const {
  if (iLevel == 0) return ControlRow(iVertex);
  if (!HasRows() || !iVertex || iLevel < 0 || iLevel > _RowsLevel) return nullptr;
  const int rank = iVertex->GetCellRank(0);
  // The bound is the vertices of the given faces, not the larger set of control vertices: just the
  // former have rows above level 0.
  if (rank < 1 || rank > _LocalVertices.Size()) return nullptr;
  const std::size_t n = static_cast<std::size_t>(_NbControlVertices);
  // The levels of one vertex lie side by side. With L = 3, rank 2 at level 2 is row 1 * 3 + 1 = 4.
  const std::size_t row = static_cast<std::size_t>(rank - 1) * static_cast<std::size_t>(_RowsLevel) +
                          static_cast<std::size_t>(iLevel - 1);
  return _VertexRows.get() + row * n;
}

double* QorTavSubdivisionMatrixOperatorImpl::EdgeInteriorRow(const QorNepEdge* iEdge, int iLevel, int iIndex) const {
  if (!HasRows() || !iEdge || iLevel < 1 || iLevel > _RowsLevel) return nullptr;
  // The two ends are refused because their weights are kept once, in the vertex rows.
  if (iIndex < 1 || iIndex >= (1 << iLevel)) return nullptr;
  const int rank = iEdge->GetCellRank(0);
  if (rank < 1 || rank > _NbEdgeBlocks) return nullptr;
  const std::size_t n = static_cast<std::size_t>(_NbControlVertices);
  // The coarser levels come first in the block: level 1 starts at row 0, level 2 at 1 and level 3
  // at 4.
  const std::size_t levelStart = (std::size_t{1} << iLevel) - static_cast<std::size_t>(iLevel) - 1;
  // With L = 3, the edge of rank 2 has point 3 of level 2 at row 11 + 1 + 2 = 14.
  const std::size_t row =
      static_cast<std::size_t>(rank - 1) * EdgeBlockRows() + levelStart + static_cast<std::size_t>(iIndex - 1);
  return _EdgeRows.get() + row * n;
}

double* QorTavSubdivisionMatrixOperatorImpl::EdgePointRow(const QorNepEdge* iEdge, int iLevel, int iIndex) const {
  if (!iEdge) return nullptr;
  // The ends go to the vertex rows, so edges meeting at a vertex share one row there.
  if (iIndex == 0) return VertexRow(iEdge->GetStartVertex(), iLevel);
  if (iIndex == 1 << iLevel) return VertexRow(iEdge->GetEndVertex(), iLevel);
  return EdgeInteriorRow(iEdge, iLevel, iIndex);
}

double* QorTavSubdivisionMatrixOperatorImpl::NextToVertexRow(const QorNepEdge* iEdge, const QorNepVertex* iVertex,
                                                             int iLevel) const {
  if (!iEdge || !iVertex) return nullptr;
  // Before the first subdivision the edge has no interior points, so the next point is the far
  // vertex itself.
  if (iLevel == 0) return ControlRow(iEdge->GetOtherVertex(iVertex));
  if (iEdge->GetStartVertex() == iVertex) return EdgeInteriorRow(iEdge, iLevel, 1);
  // Seen from the end vertex the neighbour is the last interior point. At level 1 both ends give
  // index 1, the one middle point.
  if (iEdge->GetEndVertex() == iVertex) return EdgeInteriorRow(iEdge, iLevel, (1 << iLevel) - 1);
  return nullptr;
}

double* QorTavSubdivisionMatrixOperatorImpl::SideRow(const QorNepFace* iFace, int iSide, int iLevel, int iT) const {
  const QorNepEdge* edge = iFace->GetEdge(iSide);
  if (!edge) return nullptr;
  // The face walks its side from its vertex iSide; the edge's rows run from
  // its own start vertex.
  const int index = iFace->GetVertex(iSide) == edge->GetStartVertex() ? iT : (1 << iLevel) - iT;
  return EdgePointRow(edge, iLevel, index);
}

// The point must lie strictly inside the grid, since a coordinate of 0 would wrap in the unsigned
// subtraction below. QuadRow sorts out the borders before it calls this.
double* QorTavSubdivisionMatrixOperatorImpl::QuadInteriorRow(int iLevel, int iU, int iV) const {
  if (!HasRows()) return nullptr;
  const int shift = _RowsLevel - iLevel;
  const std::size_t side = (std::size_t{1} << _RowsLevel) - 1;
  // Scaling puts a coarse point on its place in the finest grid. With L = 3, point (1, 1) of level
  // 1 becomes (4, 4), which is row 3 * 7 + 3 = 24.
  const std::size_t u = static_cast<std::size_t>(iU) << shift, v = static_cast<std::size_t>(iV) << shift;
  const std::size_t n = static_cast<std::size_t>(_NbControlVertices);
  return _FaceRows.get() + ((v - 1) * side + (u - 1)) * n;
}

double* QorTavSubdivisionMatrixOperatorImpl::TriangleInteriorRow(int iLevel, int iU, int iV, int iDaughter) const {
  if (!HasRows()) return nullptr;
  const int shift = _RowsLevel - iLevel;
  const std::size_t run = (std::size_t{1} << (_RowsLevel - 1)) - 1;
  const std::size_t u = static_cast<std::size_t>(iU) << shift, v = static_cast<std::size_t>(iV) << shift;
  const std::size_t n = static_cast<std::size_t>(_NbControlVertices);
  // The centre and the three spokes come before the sons. With L = 3, run is 3, and point (1, 1)
  // of son 2 at level 2 scales to (2, 2): row 1 + 9 + 9 + 3 + 1 = 23.
  const std::size_t row = 1 + 3 * run + static_cast<std::size_t>(iDaughter - 1) * run * run + (v - 1) * run + (u - 1);
  return _FaceRows.get() + row * n;
}

double* QorTavSubdivisionMatrixOperatorImpl::TriangleSpokeRow(const QorNepFace* iFace, int iLevel, int iSpoke,
                                                              int iDistance) const {
  if (!HasRows()) return nullptr;
  const int half = 1 << (iLevel - 1);
  // Spoke k runs from the centre to the middle of side k.
  if (iDistance == 0) return _FaceRows.get();
  // The outer end of a spoke is the middle of a side, so it is read from the edge rows.
  if (iDistance == half) return SideRow(iFace, iSpoke, iLevel, half);
  const std::size_t run = (std::size_t{1} << (_RowsLevel - 1)) - 1;
  const std::size_t n = static_cast<std::size_t>(_NbControlVertices);
  // With L = 3, distance 1 on spoke 2 at level 2 scales to 2, giving row 1 + 3 + 2 - 1 = 5.
  const std::size_t along = static_cast<std::size_t>(iDistance) << (_RowsLevel - iLevel);
  return _FaceRows.get() + (1 + static_cast<std::size_t>(iSpoke - 1) * run + along - 1) * n;
}

double* QorTavSubdivisionMatrixOperatorImpl::QuadRow(const QorNepFace* iFace, int iLevel, int iU, int iV) const {
  const int n = 1 << iLevel;
  if (iU < 0 || iV < 0 || iU > n || iV > n) return nullptr;
  // Sides run with the face: side 1 with growing u, side 2 with growing v,
  // side 3 with falling u, side 4 with falling v.
  if (iV == 0) return iU == 0 ? VertexRow(iFace->GetVertex(1), iLevel) : SideRow(iFace, 1, iLevel, iU);
  if (iU == n) return iV == n ? VertexRow(iFace->GetVertex(3), iLevel) : SideRow(iFace, 2, iLevel, iV);
  // Side 3 starts where u = n, so the step is counted backwards: at level 2, u = 1 is step 3.
  if (iV == n) return iU == 0 ? VertexRow(iFace->GetVertex(4), iLevel) : SideRow(iFace, 3, iLevel, n - iU);
  if (iU == 0) return SideRow(iFace, 4, iLevel, n - iV);
  return QuadInteriorRow(iLevel, iU, iV);
}

// The order of the tests matters within a son: corners and sides are taken first, then spokes, so
// that the interior lookup gets strictly inner points.
double* QorTavSubdivisionMatrixOperatorImpl::TriangleRow(const QorNepFace* iFace, int iLevel, int iU, int iV,
                                                         int iDaughter) const {
  const int h = 1 << (iLevel - 1);
  if (iU < 0 || iV < 0 || iU > h || iV > h) return nullptr;
  // Son quad d holds vertex d; the centre is (h, h), (0, h), (0, 0) of sons
  // 1, 2, 3; spoke 1 parts sons 1 and 2, spoke 2 sons 2 and 3, spoke 3 sons
  // 3 and 1.
  switch (iDaughter) {
    case 1:
      if (iU == 0 && iV == 0) return VertexRow(iFace->GetVertex(1), iLevel);
      if (iV == 0) return SideRow(iFace, 1, iLevel, iU);
      // Side 3 arrives at vertex 1, so son 1 takes its second half, counted back from the end.
      // With h = 4, v = 1 is step 7.
      if (iU == 0) return SideRow(iFace, 3, iLevel, 2 * h - iV);
      if (iU == h) return TriangleSpokeRow(iFace, iLevel, 1, h - iV);
      if (iV == h) return TriangleSpokeRow(iFace, iLevel, 3, h - iU);
      return TriangleInteriorRow(iLevel, iU, iV, 1);
    case 2:
      if (iU == h && iV == 0) return VertexRow(iFace->GetVertex(2), iLevel);
      // Son 2 continues side 1 from its middle, hence the offset h.
      if (iV == 0) return SideRow(iFace, 1, iLevel, h + iU);
      if (iU == h) return SideRow(iFace, 2, iLevel, iV);
      // Son 1 reads the same spoke at u = h with the same distance h - v, so both sons return one
      // row along their common border.
      if (iU == 0) return TriangleSpokeRow(iFace, iLevel, 1, h - iV);
      if (iV == h) return TriangleSpokeRow(iFace, iLevel, 2, iU);
      return TriangleInteriorRow(iLevel, iU, iV, 2);
    case 3:
      if (iU == h && iV == h) return VertexRow(iFace->GetVertex(3), iLevel);
      // Son 3 has the second half of side 2 and, on the next line, the first half of side 3, which
      // starts at vertex 3.
      if (iU == h) return SideRow(iFace, 2, iLevel, h + iV);
      if (iV == h) return SideRow(iFace, 3, iLevel, h - iU);
      if (iV == 0) return TriangleSpokeRow(iFace, iLevel, 2, iU);
      if (iU == 0) return TriangleSpokeRow(iFace, iLevel, 3, iV);
      return TriangleInteriorRow(iLevel, iU, iV, 3);
    default:
      // FaceWeights turns other daughter numbers away beforehand, so this answers calls that come
      // from elsewhere.
      return nullptr;
  }
}
