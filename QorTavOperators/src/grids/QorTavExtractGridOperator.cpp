// The largest regular grid of quads around a seed face: straight walks in
// the four directions, narrowed until every row and column is one.
#include "QorTavExtractGridOperator.h"

#include <new>

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "framework/QorTavNoThrow.h"

namespace {

// A side number taken into 1..4.
int Side(int iSide) { return ((iSide - 1) % 4 + 4) % 4 + 1; }

// Grid directions, numbered as the seed's sides that face them.
enum Direction { MinusV = 1, PlusU = 2, PlusV = 3, MinusU = 4 };

// A face of the grid with its turn against the grid: its side r + D faces
// grid direction D.
struct Placed {
  QorNepFace* _Face;
  int _Turn;
};

// The neighbour of a placed face in grid direction D, placed in its turn.
QorNepDiag Step(const Placed& iFrom, int iDirection, Placed& oTo) {
  const int side = Side(iFrom._Turn + iDirection);
  const QorNepEdge* edge = iFrom._Face->GetEdge(side);
  if (!edge) return QorNepDiag::NullEdge;
  QorNepFace* next = iFrom._Face->GetAdjacentFace(side);
  if (!next) return QorNepDiag::NullFace;
  const int back = edge->GetIndexInFace(next);
  if (back < 1) return QorNepDiag::CellNotFound;
  // The side of the next face that looks back faces the opposite direction.
  oTo._Face = next;
  oTo._Turn = ((back - Side(iDirection + 2)) % 4 + 4) % 4;
  return QorNepDiag::Success;
}

bool ShareAnEdge(const QorNepFace* iA, const QorNepFace* iB) {
  for (int side = 1; side <= iA->GetNbEdges(); ++side)
    if (iA->GetAdjacentFace(side) == iB) return true;
  return false;
}

}  // namespace

QorTavExtractGridOperator::QorTavExtractGridOperator(QorNepFace* iSeed)
    : _Diag(iSeed ? QorNepDiag::Success : QorNepDiag::NullInputFace),
      _SeedFace(iSeed),
      _DeepnessMinusU(0),
      _DeepnessPlusU(0),
      _DeepnessMinusV(0),
      _DeepnessPlusV(0) {}

QorTavExtractGridOperator::QorTavExtractGridOperator(const QorTavExtractGridOperator& iOther)
    : _Diag(QorNepDiag::Success),
      _SeedFace(nullptr),
      _DeepnessMinusU(0),
      _DeepnessPlusU(0),
      _DeepnessMinusV(0),
      _DeepnessPlusV(0) {
  *this = iOther;
}

QorTavExtractGridOperator& QorTavExtractGridOperator::operator=(const QorTavExtractGridOperator& iOther) {
  if (this == &iOther) return *this;
  _Diag = iOther._Diag;
  _SeedFace = iOther._SeedFace;
  _DeepnessMinusU = iOther._DeepnessMinusU;
  _DeepnessPlusU = iOther._DeepnessPlusU;
  _DeepnessMinusV = iOther._DeepnessMinusV;
  _DeepnessPlusV = iOther._DeepnessPlusV;
  // The kernel's lists grow through the standard library: a copy that
  // cannot get its memory keeps no grid and says so.
  try {
    _GridFaces = iOther._GridFaces;
  } catch (...) {
    _GridFaces.RemoveAll(1);
    _Diag = QorNepDiag::NullObject;
  }
  return *this;
}

QorTavExtractGridOperator::~QorTavExtractGridOperator() { _SeedFace = nullptr; }

void QorTavExtractGridOperator::GetSizeOfGrid(int& oMinusU, int& oPlusU, int& oMinusV, int& oPlusV) const {
  oMinusU = _DeepnessMinusU;
  oPlusU = _DeepnessPlusU;
  oMinusV = _DeepnessMinusV;
  oPlusV = _DeepnessPlusV;
}

unsigned char QorTavExtractGridOperator::IsVertexRegular(QorNepVertex* iVertex) {
  if (!iVertex) {
    _Diag = QorNepDiag::NullInputVertex;
    return 0;
  }
  // The kernel builds the turning order on demand, through the standard
  // library.
  const QorListPtrQorNepEdge* edges = nullptr;
  try {
    edges = iVertex->GetOrderedEdges();
  } catch (...) {
    edges = nullptr;
  }
  if (!edges) {
    _Diag = QorNepDiag::NullList;
    return 0;
  }
  int nbSmooth = 0, nbFullySharp = 0;
  for (int e = 1; e <= edges->Size(); ++e) {
    const QorNepEdge* edge = (*edges)[e];
    if (!edge) {
      _Diag = QorNepDiag::NullEdge;
      return 0;
    }
    const short sharpness = edge->GetSharpness();
    if (sharpness == 0) ++nbSmooth;
    if (sharpness == 999) ++nbFullySharp;
  }
  switch (edges->Size()) {
    case 4: return nbSmooth == 4 ? 1 : 0;
    case 3: return nbFullySharp == 2 ? 1 : 0;
    case 2: return nbFullySharp == 2 ? 1 : 0;
    default: return 0;
  }
}

unsigned char QorTavExtractGridOperator::IsSplittingEdge(QorNepEdge*) { return 0; }

QorNepDiag QorTavExtractGridOperator::BrowseMesh(QorNepFace* iStart, int iSide, int& oCount, unsigned char& oClosed,
                                                 int iMode) {
  oCount = 0;
  oClosed = 0;
  if (!iStart) return _Diag = QorNepDiag::NullInputFace;
  QorNepEdge* edge = iStart->GetEdge(iSide);
  if (IsSplittingEdge(edge)) return QorNepDiag::Success;
  if (!edge) return _Diag = QorNepDiag::NullEdge;
  QorNepFace* face = iStart->GetAdjacentFace(iSide);
  // A straight walk is a path of (face, side) states that can be retraced
  // step by step: it ends, or comes back to its start, within four states
  // per face.
  const QorNepMesh* mesh = iStart->GetMesh();
  const long long bound = 4LL * (mesh ? mesh->GetNbFaces() : 0) + 4;
  while (face) {
    if (face == iStart) {
      oClosed = 1;
      return QorNepDiag::Success;
    }
    if (face->GetNbEdges() != 4) return QorNepDiag::Success;
    if (++oCount > bound) return _Diag = QorNepDiag::Failed;
    const int entered = edge->GetIndexInFace(face);
    if (entered < 1) return _Diag = QorNepDiag::CellNotFound;
    const int opposite = Side(entered + 2);
    QorNepEdge* far = face->GetEdge(opposite);
    if (!far) return _Diag = QorNepDiag::NullEdge;
    QorNepVertex* start = far->GetStartVertex(face);
    QorNepVertex* end = far->GetEndVertex(face);
    if (!start || !end) return _Diag = QorNepDiag::NullVertex;
    if (IsSplittingEdge(far)) return QorNepDiag::Success;
    if (iMode != 2 && !IsVertexRegular(start)) return QorNepDiag::Success;
    if (iMode != 1 && !IsVertexRegular(end)) return QorNepDiag::Success;
    face = face->GetAdjacentFace(opposite);
    edge = far;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavExtractGridOperator::ComputeGridDeepness() {
  if (!_SeedFace) return QorNepDiag::NullFace;
  _DeepnessMinusU = _DeepnessPlusU = _DeepnessMinusV = _DeepnessPlusV = 0;
  unsigned char closedV = 0, closedU = 0, closed = 0;
  QorNepDiag diag = BrowseMesh(_SeedFace, MinusV, _DeepnessMinusV, closedV, 0);
  if (diag != QorNepDiag::Success) return diag;
  if ((diag = BrowseMesh(_SeedFace, PlusU, _DeepnessPlusU, closedU, 0)) != QorNepDiag::Success) return diag;
  // A walk that came back round a closed band counted the whole band: the
  // opposite extent stays 0.
  if (!closedV && (diag = BrowseMesh(_SeedFace, PlusV, _DeepnessPlusV, closed, 0)) != QorNepDiag::Success)
    return diag;
  if (!closedU && (diag = BrowseMesh(_SeedFace, MinusU, _DeepnessMinusU, closed, 0)) != QorNepDiag::Success)
    return diag;
  return QorNepDiag::Success;
}

// One sweep along an axis of the seed: first through the seed's side
// iFirstSide for its whole extent, then through the opposite side for an
// extent that the sweep may shorten. From every face met, the two walks
// across the axis bound the extents ioMinus and ioPlus across it; along the
// first way the walk towards minus is the face's side k + 1 (k its side
// towards the seed) tested at the start of each far edge, towards plus side
// k + 3 tested at the end; along the second way the other way round. At the
// last face of the second way a shorter walk gives up that face instead of
// the extent across (for the plus walk always, for the minus walk when
// iMinusShortensLast).
QorNepDiag QorTavExtractGridOperator::SweepAlong(int iFirstSide, int iFirstExtent, int& ioSecondExtent, int& ioMinus,
                                                 int& ioPlus, bool iMinusShortensLast) {
  if (!_SeedFace) return QorNepDiag::NullFace;
  for (int pass = 0; pass < 2; ++pass) {
    const int seedSide = pass == 0 ? iFirstSide : Side(iFirstSide + 2);
    QorNepEdge* edge = _SeedFace->GetEdge(seedSide);
    if (!edge) return QorNepDiag::NullEdge;
    QorNepFace* face = _SeedFace->GetAdjacentFace(seedSide);
    int last = pass == 0 ? iFirstExtent : ioSecondExtent;
    for (int s = 1; s <= last && face; ++s) {
      const int k = edge->GetIndexInFace(face);
      if (k < 1) return QorNepDiag::CellNotFound;
      int towardsMinus = 0, towardsPlus = 0;
      unsigned char closedMinus = 0, closedPlus = 0;
      QorNepDiag diag = BrowseMesh(face, Side(pass == 0 ? k + 1 : k + 3), towardsMinus, closedMinus, pass == 0 ? 1 : 2);
      if (diag != QorNepDiag::Success) return diag;
      diag = BrowseMesh(face, Side(pass == 0 ? k + 3 : k + 1), towardsPlus, closedPlus, pass == 0 ? 2 : 1);
      if (diag != QorNepDiag::Success) return diag;
      const bool shorterMinus = !closedMinus && towardsMinus < ioMinus;
      const bool shorterPlus = !closedPlus && towardsPlus < ioPlus;
      const bool givesUpLast = pass == 1 && s == last && (shorterPlus || (iMinusShortensLast && shorterMinus));
      if (givesUpLast) {
        --last;
        if (shorterMinus && !iMinusShortensLast) ioMinus = towardsMinus;
      } else {
        if (shorterMinus) ioMinus = towardsMinus;
        if (shorterPlus) ioPlus = towardsPlus;
      }
      edge = face->GetEdge(Side(k + 2));
      if (!edge) return QorNepDiag::NullEdge;
      face = face->GetAdjacentFace(Side(k + 2));
    }
    if (pass == 1) ioSecondExtent = last;
  }
  return QorNepDiag::Success;
}

// Along U (+U first, -U second) the walks bound the rows; along V (-V
// first, +V second) the columns.
QorNepDiag QorTavExtractGridOperator::ComputeGridSizeInUDirection(int& ioMinusU, int&, int& ioMinusV, int& ioPlusV) {
  return SweepAlong(PlusU, _DeepnessPlusU, ioMinusU, ioMinusV, ioPlusV, false);
}

QorNepDiag QorTavExtractGridOperator::ComputeGridSizeInVDirection(int& ioMinusU, int& ioPlusU, int&, int& ioPlusV) {
  return SweepAlong(MinusV, _DeepnessMinusV, ioPlusV, ioMinusU, ioPlusU, true);
}

QorNepDiag QorTavExtractGridOperator::ComputeGridSize() {
  int v[4] = {_DeepnessMinusU, _DeepnessPlusU, _DeepnessMinusV, _DeepnessPlusV};
  int u[4] = {_DeepnessMinusU, _DeepnessPlusU, _DeepnessMinusV, _DeepnessPlusV};
  QorNepDiag diag = ComputeGridSizeInVDirection(v[0], v[1], v[2], v[3]);
  if (diag != QorNepDiag::Success) return diag;
  if ((diag = ComputeGridSizeInUDirection(u[0], u[1], u[2], u[3])) != QorNepDiag::Success) return diag;
  _DeepnessMinusU = v[0] < u[0] ? v[0] : u[0];
  _DeepnessPlusU = v[1] < u[1] ? v[1] : u[1];
  _DeepnessMinusV = v[2] < u[2] ? v[2] : u[2];
  _DeepnessPlusV = v[3] < u[3] ? v[3] : u[3];
  return QorNepDiag::Success;
}

QorNepDiag QorTavExtractGridOperator::FillListOfFaces() {
  if (!_SeedFace) return QorNepDiag::NullFace;
  _GridFaces.RemoveAll();
  const int nbU = _DeepnessMinusU + 1 + _DeepnessPlusU;
  const int nbV = _DeepnessMinusV + 1 + _DeepnessPlusV;
  if (nbU == 1 && nbV == 1) {
    _GridFaces.Append(_SeedFace);
    return QorNepDiag::Success;
  }
  _GridFaces.Reserve(nbU * nbV);
  // Down to the corner face (-U, -V), then row by row towards +U.
  Placed corner = {_SeedFace, 0};
  QorNepDiag diag = QorNepDiag::Success;
  for (int s = 0; s < _DeepnessMinusV; ++s)
    if ((diag = Step(corner, MinusV, corner)) != QorNepDiag::Success) return diag;
  for (int s = 0; s < _DeepnessMinusU; ++s)
    if ((diag = Step(corner, MinusU, corner)) != QorNepDiag::Success) return diag;
  Placed rowStart = corner;
  for (int j = 0; j < nbV; ++j) {
    Placed face = rowStart;
    _GridFaces.Append(face._Face);
    for (int i = 1; i < nbU; ++i) {
      if ((diag = Step(face, PlusU, face)) != QorNepDiag::Success) return diag;
      _GridFaces.Append(face._Face);
    }
    if (j + 1 < nbV && (diag = Step(rowStart, PlusV, rowStart)) != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}

// The walks assume that every vertex inside the rectangle has four faces
// around it; where a seed's own corner does not, the rectangle they give
// folds onto itself. Such a list is no grid and is not handed out.
QorNepDiag QorTavExtractGridOperator::CheckListIsGrid() const {
  const int nbU = _DeepnessMinusU + 1 + _DeepnessPlusU;
  const int nbV = _DeepnessMinusV + 1 + _DeepnessPlusV;
  if (_GridFaces.Size() != nbU * nbV) return QorNepDiag::Failed;
  // The walks down to the corner and back along the rows must come back
  // through the seed: on a mesh whose strips close up on themselves in few
  // faces they can land on other faces.
  if (_GridFaces[nbU * _DeepnessMinusV + _DeepnessMinusU + 1] != _SeedFace) return QorNepDiag::Failed;
  QorNepHashTable seen(2 * _GridFaces.Size() + 1);
  for (int j = 0; j < nbV; ++j)
    for (int i = 0; i < nbU; ++i) {
      QorNepFace* face = _GridFaces[nbU * j + i + 1];
      // The walks across the rectangle step from quad to quad without
      // looking at what they reach: a face of other sides may lie inside.
      if (!face || face->GetNbEdges() != 4) return QorNepDiag::Failed;
      const int inserted = seen.Insert(face);
      if (inserted < 0) return QorNepDiag::NullObject;
      if (inserted == 0) return QorNepDiag::Failed;
      if (i > 0 && !ShareAnEdge(face, _GridFaces[nbU * j + i])) return QorNepDiag::Failed;
      if (j > 0 && !ShareAnEdge(face, _GridFaces[nbU * (j - 1) + i + 1])) return QorNepDiag::Failed;
    }
  return QorNepDiag::Success;
}

QorNepDiag QorTavExtractGridOperator::RunSteps() {
  QorNepDiag diag = ComputeGridDeepness();
  if (diag == QorNepDiag::Success) diag = ComputeGridSize();
  if (diag == QorNepDiag::Success) diag = FillListOfFaces();
  if (diag == QorNepDiag::Success) diag = CheckListIsGrid();
  return diag;
}

QorNepDiag QorTavExtractGridOperator::Run() {
  if (!_SeedFace) return _Diag = QorNepDiag::NullInputFace;
  if (_Diag != QorNepDiag::Success) return _Diag;
  if (_SeedFace->GetNbEdges() != 4) return _Diag = QorNepDiag::Failed;
  // The kernel's lists grow through the standard library.
  const QorNepDiag diag = QorTavNoThrow([this] { return RunSteps(); });
  if (diag != QorNepDiag::Success) _GridFaces.RemoveAll();
  return _Diag = diag;
}

QorNepDiag QorTavExtractGridOperator::GetGrid(int& oNbU, int& oNbV, QorNepFace**& oGrid) {
  oNbU = oNbV = 0;
  oGrid = nullptr;
  if (_Diag != QorNepDiag::Success) return _Diag;
  const int nbU = _DeepnessMinusU + 1 + _DeepnessPlusU;
  const int nbV = _DeepnessMinusV + 1 + _DeepnessPlusV;
  // Before a run there is no grid to hand out.
  if (_GridFaces.Size() != nbU * nbV) return QorNepDiag::ResultNotComputed;
  QorNepFace** grid = new (std::nothrow) QorNepFace*[static_cast<std::size_t>(nbU) * nbV]();
  if (!grid) return QorNepDiag::NullObject;
  for (int k = 1; k <= _GridFaces.Size(); ++k) grid[k - 1] = _GridFaces[k];
  oNbU = nbU;
  oNbV = nbV;
  oGrid = grid;
  return QorNepDiag::Success;
}
