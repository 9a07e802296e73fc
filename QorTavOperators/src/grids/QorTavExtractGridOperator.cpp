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
  const QorListPtrQorNepEdge* edges = iVertex->GetOrderedEdges();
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

// From every face of the seed's row, the walks towards -V and +V bound the
// rows the rectangle may hold; the last face of the -U sweep is dropped
// instead when its +V walk is shorter.
QorNepDiag QorTavExtractGridOperator::ComputeGridSizeInUDirection(int& ioMinusU, int& ioPlusU, int& ioMinusV,
                                                                  int& ioPlusV) {
  if (!_SeedFace) return QorNepDiag::NullFace;
  (void)ioPlusU;
  for (int pass = 0; pass < 2; ++pass) {
    const int seedSide = pass == 0 ? PlusU : MinusU;
    QorNepEdge* edge = _SeedFace->GetEdge(seedSide);
    if (!edge) return QorNepDiag::NullEdge;
    QorNepFace* face = _SeedFace->GetAdjacentFace(seedSide);
    int last = pass == 0 ? _DeepnessPlusU : ioMinusU;
    for (int s = 1; s <= last && face; ++s) {
      const int k = edge->GetIndexInFace(face);
      if (k < 1) return QorNepDiag::CellNotFound;
      int towardsMinusV = 0, towardsPlusV = 0;
      unsigned char closedMinusV = 0, closedPlusV = 0;
      // Along +U the seed lies across side k, so -V is side k + 1; along -U
      // the seed lies across the +U side k, so -V is side k + 3.
      QorNepDiag diag = BrowseMesh(face, Side(pass == 0 ? k + 1 : k + 3), towardsMinusV, closedMinusV, pass == 0 ? 1 : 2);
      if (diag != QorNepDiag::Success) return diag;
      diag = BrowseMesh(face, Side(pass == 0 ? k + 3 : k + 1), towardsPlusV, closedPlusV, pass == 0 ? 2 : 1);
      if (diag != QorNepDiag::Success) return diag;
      if (!closedMinusV && towardsMinusV < ioMinusV) ioMinusV = towardsMinusV;
      if (!closedPlusV && towardsPlusV < ioPlusV) {
        if (pass == 1 && s == last)
          --last;
        else
          ioPlusV = towardsPlusV;
      }
      edge = face->GetEdge(Side(k + 2));
      if (!edge) return QorNepDiag::NullEdge;
      face = face->GetAdjacentFace(Side(k + 2));
    }
    if (pass == 1) ioMinusU = last;
  }
  return QorNepDiag::Success;
}

// The same with the roles of U and V turned: the seed's column bounds the
// columns; along +V the last face is dropped instead when either walk is
// shorter.
QorNepDiag QorTavExtractGridOperator::ComputeGridSizeInVDirection(int& ioMinusU, int& ioPlusU, int& ioMinusV,
                                                                  int& ioPlusV) {
  if (!_SeedFace) return QorNepDiag::NullFace;
  (void)ioMinusV;
  for (int pass = 0; pass < 2; ++pass) {
    const int seedSide = pass == 0 ? MinusV : PlusV;
    QorNepEdge* edge = _SeedFace->GetEdge(seedSide);
    if (!edge) return QorNepDiag::NullEdge;
    QorNepFace* face = _SeedFace->GetAdjacentFace(seedSide);
    int last = pass == 0 ? _DeepnessMinusV : ioPlusV;
    for (int s = 1; s <= last && face; ++s) {
      const int k = edge->GetIndexInFace(face);
      if (k < 1) return QorNepDiag::CellNotFound;
      int towardsMinusU = 0, towardsPlusU = 0;
      unsigned char closedMinusU = 0, closedPlusU = 0;
      // Along -V the seed lies across the +V side k, so -U is side k + 1;
      // along +V it lies across the -V side k, so -U is side k + 3.
      QorNepDiag diag = BrowseMesh(face, Side(pass == 0 ? k + 1 : k + 3), towardsMinusU, closedMinusU, pass == 0 ? 1 : 2);
      if (diag != QorNepDiag::Success) return diag;
      diag = BrowseMesh(face, Side(pass == 0 ? k + 3 : k + 1), towardsPlusU, closedPlusU, pass == 0 ? 2 : 1);
      if (diag != QorNepDiag::Success) return diag;
      const bool shorterMinusU = !closedMinusU && towardsMinusU < ioMinusU;
      const bool shorterPlusU = !closedPlusU && towardsPlusU < ioPlusU;
      if (pass == 1 && s == last && (shorterMinusU || shorterPlusU)) {
        --last;
      } else {
        if (shorterMinusU) ioMinusU = towardsMinusU;
        if (shorterPlusU) ioPlusU = towardsPlusU;
      }
      edge = face->GetEdge(Side(k + 2));
      if (!edge) return QorNepDiag::NullEdge;
      face = face->GetAdjacentFace(Side(k + 2));
    }
    if (pass == 1) ioPlusV = last;
  }
  return QorNepDiag::Success;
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
  QorNepHashTable seen(2 * _GridFaces.Size() + 1);
  for (int j = 0; j < nbV; ++j)
    for (int i = 0; i < nbU; ++i) {
      QorNepFace* face = _GridFaces[nbU * j + i + 1];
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
