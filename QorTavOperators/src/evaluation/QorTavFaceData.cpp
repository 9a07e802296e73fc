// The level grid of a face assembled from the kernel's per-cell tables, and
// the neighbourhood queries of the normal computations.
#include "QorTavFaceData.h"

#include <climits>

#include "QorMathSetOfPoints.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTavLevelTables.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kInvalid = 1;
constexpr int kMissing = -666;

// Brings the face to the level whenever its computed level differs, finer
// or coarser, so that the tables read afterwards are those of that level.
int BringFaceToLevel(QorNepFace* iFace, int iLevel) {
  if (iFace->GetMaxLevelComputed() == iLevel) return kSuccess;
  const QorNepDiag diag = QorTavInternal::SubdivideFaceToLevel(iFace, iLevel);
  if (diag == QorNepDiag::NoMesh || diag == QorNepDiag::OperatorMissing) return kMissing;
  return diag == QorNepDiag::Success ? kSuccess : kInvalid;
}

// Points iFrom..iTo of that row of the face's grid (son quad iDaughter) into
// the set from ioIndex on; a point the kernel does not give is the origin.
void WriteRow(const QorNepFace* iFace, int iDaughter, int iSide, int iN, int iLevel, int iFrom, int iTo,
              QorMathSetOfPoints* oLine, int& ioIndex) {
  for (int t = iFrom; t <= iTo; ++t) {
    int u = 0, v = 0;
    QorTavInternal::RowPoint(iSide, t, iN, u, v);
    const double* point = iFace->GetPoint(u, v, iLevel, iDaughter);
    oLine->SetPoint(point ? QorTavInternal::ToPoint(point) : QorMathPoint(), ioIndex++);
  }
}

}  // namespace

QorTavFaceData::QorTavFaceData(QorNepFace* iFace, QorMathPoint* ioPoints, int iNbPoints, int iLevel, int iDaughter)
    : _Face(iFace),
      _Daughter(static_cast<unsigned short>(iDaughter)),
      _Level(iLevel),
      _NbPoints(iNbPoints),
      _TabPoints(ioPoints),
      _MultiresMode(0) {}

QorTavFaceData::~QorTavFaceData() {
  _Face = nullptr;
  _TabPoints = nullptr;
}

QorTavFaceData& QorTavFaceData::operator=(const QorTavFaceData& iOther) {
  _Face = iOther._Face;
  _Daughter = iOther._Daughter;
  _Level = iOther._Level;
  _NbPoints = iOther._NbPoints;
  _TabPoints = iOther._TabPoints;
  _MultiresMode = iOther._MultiresMode;
  return *this;
}

void QorTavFaceData::SetMultiresMode() {}

int QorTavFaceData::InitRun() {
  // Above the kernel's highest level the grid's size would not even fit the
  // integers that count it.
  if (!_Face || !_TabPoints || _MultiresMode || _Level < 1 || _Level > QorNepMaxSubdivisionLevel) return kInvalid;
  int side = 0;
  if (_Face->IsQuad()) {
    side = (1 << _Level) + 1;
  } else {
    if (_Daughter < 1 || _Daughter > 3) return kInvalid;
    side = (1 << (_Level - 1)) + 1;
  }
  if (_NbPoints != side * side) return kInvalid;
  _NbPoints = side;
  return kSuccess;
}

int QorTavFaceData::Run() {
  try {
    const int result = InitRun();
    if (result != kSuccess) return result;
    return GetFacePointInMultiresMode();
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return 1;
  }
}

int QorTavFaceData::GetNbPoints() const {
  const long long square = static_cast<long long>(_NbPoints) * _NbPoints;
  return square > INT_MAX ? INT_MAX : static_cast<int>(square);
}

QorMathPoint* QorTavFaceData::GetTabPoints() const { return _TabPoints; }

int QorTavFaceData::GetFacePointInMultiresMode() {
  if (!_Face || !_TabPoints) return kMissing;
  if (_Level < 1 || _Level > QorNepMaxSubdivisionLevel) return kInvalid;
  const int brought = BringFaceToLevel(_Face, _Level);
  if (brought != kSuccess) return brought;
  const double* faceTable = _Face->GetPointsAtLevel(_Level);
  if (!faceTable) return kMissing;
  const int level = _Level;

  if (_Face->IsQuad()) {
    if (_Face->GetNbEdges() != 4) return kInvalid;
    const int n = 1 << level;
    auto at = [&](int iU, int iV) -> QorMathPoint& { return _TabPoints[iU * (n + 1) + iV]; };
    // Sides run with the face: edge k from corner k towards corner k+1.
    for (int k = 1; k <= 4; ++k) {
      QorNepEdge* edge = _Face->GetEdge(k);
      if (!edge) return kMissing;
      const double* edgeTable = edge->GetPointsAtLevel(level);
      if (!edgeTable) return kMissing;
      const bool first = edge->GetFirstFace() == _Face;
      for (int t = 1; t <= n - 1; ++t) {
        const QorMathPoint point =
            QorTavInternal::ToPoint(QorTavInternal::EdgeInnerPointAlongFace(edgeTable, n, t, first));
        switch (k) {
          case 1: at(t, 0) = point; break;
          case 2: at(n, t) = point; break;
          case 3: at(n - t, n) = point; break;
          default: at(0, n - t) = point; break;
        }
      }
      const QorNepVertex* vertex = edge->GetStartVertex(_Face);
      if (!vertex) return kMissing;
      const double* corner = vertex->GetPoint(level, 1);
      if (!corner) return kMissing;
      static const int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      at(kCorner[k - 1][0] * n, kCorner[k - 1][1] * n) = QorTavInternal::ToPoint(corner);
    }
    for (int v = 1; v <= n - 1; ++v)
      for (int u = 1; u <= n - 1; ++u)
        at(u, v) = QorTavInternal::ToPoint(faceTable + 3 * ((v - 1) * (n - 1) + (u - 1)));
    return kSuccess;
  }

  const int d = _Daughter;
  if (d < 1 || d > 3 || _Face->GetNbEdges() != 3) return kInvalid;
  const int n = 1 << (level - 1);
  auto at = [&](int iU, int iV) -> QorMathPoint& { return _TabPoints[iU * (n + 1) + iV]; };
  // The three edge tables in the face's direction: e_k(t), t = 1..2n-1, from
  // vertex k towards vertex k+1; e_k(n) is the middle of edge k.
  const double* edgeTables[3] = {nullptr, nullptr, nullptr};
  bool first[3] = {false, false, false};
  for (int k = 1; k <= 3; ++k) {
    const QorNepEdge* edge = _Face->GetEdge(k);
    if (!edge) return kMissing;
    edgeTables[k - 1] = edge->GetPointsAtLevel(level);
    if (!edgeTables[k - 1]) return kMissing;
    first[k - 1] = edge->GetFirstFace() == _Face;
  }
  auto e = [&](int iK, int iT) {
    return QorTavInternal::ToPoint(
        QorTavInternal::EdgeInnerPointAlongFace(edgeTables[iK - 1], 2 * n, iT, first[iK - 1]));
  };
  // Run k from the centre towards the middle of edge k, t = 1..n-1.
  auto r = [&](int iK, int iT) { return QorTavInternal::ToPoint(faceTable + 3 * (1 + (iK - 1) * (n - 1) + (iT - 1))); };
  const QorMathPoint centre = QorTavInternal::ToPoint(faceTable);
  switch (d) {
    case 1:
      for (int t = 1; t <= n; ++t) {
        at(t, 0) = e(1, t);
        at(0, t) = e(3, 2 * n - t);
      }
      at(n, n) = centre;
      for (int t = 1; t <= n - 1; ++t) {
        at(n, t) = r(1, n - t);
        at(t, n) = r(3, n - t);
      }
      break;
    case 2:
      for (int t = 0; t <= n - 1; ++t) at(t, 0) = e(1, n + t);
      for (int t = 1; t <= n; ++t) at(n, t) = e(2, t);
      at(0, n) = centre;
      for (int t = 1; t <= n - 1; ++t) {
        at(0, t) = r(1, n - t);
        at(t, n) = r(2, t);
      }
      break;
    default:
      at(0, 0) = centre;
      for (int t = 1; t <= n - 1; ++t) {
        at(t, 0) = r(2, t);
        at(0, t) = r(3, t);
      }
      // The row v = n runs from the middle of edge 3 (t = 0) to just before
      // vertex 3, which the corner below writes.
      for (int t = 0; t <= n - 1; ++t) {
        at(n, t) = e(2, n + t);
        at(t, n) = e(3, n - t);
      }
      break;
  }
  const QorNepVertex* vertex = _Face->GetVertex(d);
  if (!vertex) return kMissing;
  const double* corner = vertex->GetPoint(level, 1);
  if (!corner) return kMissing;
  static const int kSonCorner[3][2] = {{0, 0}, {1, 0}, {1, 1}};
  at(kSonCorner[d - 1][0] * n, kSonCorner[d - 1][1] * n) = QorTavInternal::ToPoint(corner);
  const double* block = faceTable + 3 * (1 + 3 * (n - 1) + (d - 1) * (n - 1) * (n - 1));
  for (int v = 1; v <= n - 1; ++v)
    for (int u = 1; u <= n - 1; ++u) at(u, v) = QorTavInternal::ToPoint(block + 3 * ((v - 1) * (n - 1) + (u - 1)));
  return kSuccess;
}

int QorTavFaceData::GetNeighbourFace(QorNepFace* iFace, int iDaughter, int iSide, QorNepFace*& oNeighbour,
                                     int& oNeighbourDaughter, int& oNeighbourSide) {
  oNeighbour = nullptr;
  if (!iFace) return kMissing;
  oNeighbourDaughter = 0;
  if (iFace->IsQuad()) {
    QorNepFace* neighbour = iFace->GetAdjacentFace(iSide);
    const QorNepEdge* edge = iFace->GetEdge(iSide);
    if (!neighbour || !edge) return kMissing;
    oNeighbour = neighbour;
    oNeighbourSide = edge->GetIndexInFace(neighbour);
    return kSuccess;
  }
  if (iDaughter < 1 || iDaughter > 3 || iSide < 1 || iSide > 4) return kInvalid;

  // Sides between son quads: (son, side) -> (son, side) of the same face.
  static const int kInner[3][4][2] = {
      {{0, 0}, {2, 4}, {3, 4}, {0, 0}},
      {{0, 0}, {0, 0}, {3, 1}, {1, 2}},
      {{2, 3}, {0, 0}, {0, 0}, {1, 3}},
  };
  const int* inner = kInner[iDaughter - 1][iSide - 1];
  if (inner[0]) {
    oNeighbour = iFace;
    oNeighbourDaughter = inner[0];
    oNeighbourSide = inner[1];
    return kSuccess;
  }

  const int k = iSide == 4 ? 3 : iSide;
  QorNepFace* neighbour = iFace->GetAdjacentFace(k);
  const QorNepEdge* edge = iFace->GetEdge(k);
  if (!neighbour || !edge) return kMissing;
  const int m = edge->GetIndexInFace(neighbour);
  if (neighbour->IsQuad()) {
    if (m < 1 || m > 4) return kInvalid;
    oNeighbour = neighbour;
    oNeighbourSide = m;
    return kSuccess;
  }
  if (m < 1 || m > 3) return kInvalid;
  // The shared edge runs the other way in the neighbour: the half of edge k
  // that starts at vertex k is the half of edge m that ends at the
  // neighbour's vertex m+1.
  const bool startsAtVertex = iSide == iDaughter;
  const bool endsAtVertex =
      (iDaughter == 1 && iSide == 4) || (iDaughter == 2 && iSide == 1) || (iDaughter == 3 && iSide == 2);
  if (startsAtVertex) {
    oNeighbour = neighbour;
    oNeighbourDaughter = m % 3 + 1;
    oNeighbourSide = m == 3 ? 4 : m;
    return kSuccess;
  }
  if (endsAtVertex) {
    oNeighbour = neighbour;
    oNeighbourDaughter = m;
    oNeighbourSide = m;
    return kSuccess;
  }
  return kInvalid;
}

int QorTavFaceData::GetNeighbourLineInMultiresMode(int iSide, QorMathSetOfPoints* oLine, int iDaughter) {
  try {
    if (!_Face || !oLine) return kMissing;
    const int nbEdges = _Face->GetNbEdges();
    if (_Level < 1 || _Level > QorNepMaxSubdivisionLevel || (nbEdges != 3 && nbEdges != 4)) return kInvalid;
    QorNepFace* neighbour = nullptr;
    int neighbourDaughter = 0, neighbourSide = 0;
    if (GetNeighbourFace(_Face, iDaughter, iSide, neighbour, neighbourDaughter, neighbourSide) != kSuccess || !neighbour)
      return kInvalid;

    if (neighbour->GetMaxLevelComputed() != _Level) {
      const QorNepDiag diag = QorTavInternal::SubdivideFaceToLevel(neighbour, _Level);
      if (diag == QorNepDiag::NoMesh) return kMissing;
      if (diag == QorNepDiag::OperatorMissing) return static_cast<int>(QorNepDiag::OperatorMissing);
      if (diag != QorNepDiag::Success) {
        nepout << "@@@@ Erreur dans "
               << "QorNepMRSubdivisionOperator::SubdivideFace"
               << ", Diag = " << diag << ", Line = " << 674 << "\n";
        return static_cast<int>(diag);
      }
    }

    const int full = 1 << _Level;
    const int half = full / 2;
    const bool faceIsQuad = _Face->IsQuad() != 0;
    const bool neighbourIsQuad = neighbour->IsQuad() != 0;
    // Across a side of a four-sided face the row has 2^L + 1 points, across a
    // side of a son quad 2^(L-1) + 1; a set too short for it is refused rather
    // than cut.
    const int needed = (faceIsQuad ? full : half) + 1;
    if (oLine->GetNbPoints() < needed) return kInvalid;
    int index = 0;
    if (faceIsQuad && neighbourIsQuad) {
      WriteRow(neighbour, 0, neighbourSide, full, _Level, 0, full, oLine, index);
      return kSuccess;
    }
    if (faceIsQuad) {
      // The neighbour triangle's edge m is covered by its son quad m (from its
      // vertex m) and then its son quad m+1 (to its vertex m+1); the two rows
      // share their point next to the edge's middle, written once.
      const int m = neighbourSide;
      if (m < 1 || m > 3) return kInvalid;
      WriteRow(neighbour, m, m, half, _Level, 0, half, oLine, index);
      WriteRow(neighbour, m % 3 + 1, m == 3 ? 4 : m, half, _Level, 1, half, oLine, index);
      return kSuccess;
    }
    if (neighbourIsQuad) return UtilitaireForGetNeighbourLine(iSide, oLine, iDaughter, neighbour, neighbourSide);
    WriteRow(neighbour, neighbourDaughter, neighbourSide, half, _Level, 0, half, oLine, index);
    return kSuccess;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return 1;
  }
}

int QorTavFaceData::UtilitaireForGetNeighbourLine(int iSide, QorMathSetOfPoints* oLine, int iDaughter,
                                                  QorNepFace* iNeighbour, int iNeighbourSide) {
  if (!oLine || !iNeighbour) return kInvalid;
  // The four-sided neighbour runs the triangle's edge the other way: the
  // half of the edge that starts at a triangle vertex is the second half of
  // the neighbour's row, the half that ends at one its first half.
  const bool startsAtVertex = iSide == iDaughter && iDaughter >= 1 && iDaughter <= 3;
  const bool endsAtVertex =
      (iDaughter == 1 && iSide == 4) || (iDaughter == 2 && iSide == 1) || (iDaughter == 3 && iSide == 2);
  if (!startsAtVertex && !endsAtVertex) return kInvalid;
  if (_Level < 1 || _Level > QorNepMaxSubdivisionLevel) return kInvalid;
  const int full = 1 << _Level;
  const int half = full / 2;
  int index = 0;
  if (startsAtVertex)
    WriteRow(iNeighbour, 0, iNeighbourSide, full, _Level, half, full, oLine, index);
  else
    WriteRow(iNeighbour, 0, iNeighbourSide, full, _Level, 0, half, oLine, index);
  return kSuccess;
}

int QorTavFaceData::GetPointsAroundVertex(QorNepFace* iFace, QorNepSonFace iCorner, int iLevel, QorMathPoint* oPoints,
                                          int iDaughter) {
  try {
    if (!iFace || !oPoints) return kInvalid;
    const bool isQuad = iFace->IsQuad() != 0;
    if (iLevel < (isQuad ? 0 : 1) || iLevel > QorNepMaxSubdivisionLevel) return kInvalid;
    if (!isQuad && (iDaughter < 1 || iDaughter > 3)) return kInvalid;
    const int brought = BringFaceToLevel(iFace, iLevel);
    if (brought != kSuccess) return brought;
    const int n = isQuad ? 1 << iLevel : 1 << (iLevel - 1);
    // The cell's origin; its points are then listed counter-clockwise in the
    // grid: (o), (o + u), (o + u + v), (o + v).
    int originU = 0, originV = 0;
    switch (iCorner) {
      case QorNepSonFace::SonFace1: break;
      case QorNepSonFace::SonFace2: originU = n - 1; break;
      case QorNepSonFace::SonFace3:
        originU = n - 1;
        originV = n - 1;
        break;
      case QorNepSonFace::SonFace4: originV = n - 1; break;
      default: return kSuccess;
    }
    static const int kCell[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      const double* point = iFace->GetPoint(originU + kCell[i][0], originV + kCell[i][1], iLevel, iDaughter);
      if (!point) return kMissing;
      oPoints[i] = QorTavInternal::ToPoint(point);
    }
    return kSuccess;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return 1;
  }
}
