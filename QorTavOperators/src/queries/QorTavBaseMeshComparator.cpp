#include "QorTavBaseMeshComparator.h"

#include "QorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorWekOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Texts written in Latin-1, as every trace of the library.
const char kFaceCountMessage[] = "@@@@ Nbre de faces diff\xE9rent\n";
const char kEdgeCountMessage[] = "@@@@ Nbre d'edges diff\xE9rent\n";
const char kVertexCountMessage[] = "@@@@ Nbre de vertex diff\xE9rent\n";
const char kPairingMessage[] =
    "@@@@ Erreur: les correspondances entre les cellules n'ont pas toutes \xE9" "t\xE9" " trouv\xE9" "es.\n";
const char kFaceNotFoundStart[] = "La face #";
const char kFaceNotFoundEnd[] = " n'a pas \xE9" "t\xE9" " trouv\xE9" "e dans la r\xE9" "f\xE9" "rence\n";

// Faces of the second mesh bucketed by their centres on a grid of cells
// eight times as wide as the tolerance: every centre within the tolerance of
// a point lies in the point's cell or, along an axis where the point comes
// within the tolerance of its cell's side, in the neighbour across that
// side; most points need their own cell only. The cells
// met are kept in an open-addressing table of 8-byte slots (a tag from the
// cell's hash and the cell's first face, whose centre gives the cell back),
// small enough to stay in cache for large meshes; the faces of a cell are
// chained through one array, in increasing order.
class QorTavCentreGrid {
public:
  // iCentres: the centre of each face (entries that are not finite are left
  // out: they can match nothing). iScale: the largest coordinate size met,
  // which bounds the cell numbers.
  QorTavCentreGrid(const std::vector<QorMathPoint>& iCentres, double iTolerance, double iScale)
      : _Tolerance(iTolerance), _Width(std::max({8.0 * iTolerance, iScale * 0x1p-40, 1e-300})), _Centres(iCentres) {
    std::size_t capacity = 16;
    while (capacity < 2 * iCentres.size()) capacity *= 2;
    _Cells.assign(capacity, Cell());
    _Next.assign(iCentres.size(), -1);
    for (std::size_t k = iCentres.size(); k-- > 0;) {
      if (!IsFinite(iCentres[k])) continue;
      const Key key = KeyOf(iCentres[k], 0, 0, 0);
      Cell& cell = _Cells[SlotOf(key)];
      if (cell._Tag) _Next[k] = cell._First;
      cell._Tag = TagOf(key);
      cell._First = static_cast<int>(k);
    }
  }

  // The faces of those cells, in increasing order.
  void Near(const QorMathPoint& iPoint, std::vector<int>& oFaces) const {
    oFaces.clear();
    if (!IsFinite(iPoint)) return;
    // The side of its cell a point is near along each axis (0 for none):
    // the cell is at least twice the tolerance wide, so one side at most.
    int side[3];
    for (int axis = 0; axis < 3; ++axis) {
      const double coordinate = iPoint.GetCoord()[axis];
      const double low = std::floor(coordinate / _Width) * _Width;
      // A little more than the tolerance, for the roundings of the cell's
      // bounds: a needless neighbour costs a lookup, a missed one a pair.
      const double reach = _Tolerance * (1.0 + 1e-6) + (std::fabs(coordinate) + _Width) * 1e-12;
      side[axis] = coordinate - low <= reach ? -1 : low + _Width - coordinate <= reach ? 1 : 0;
    }
    for (int dx = 0; dx <= (side[0] ? 1 : 0); ++dx)
      for (int dy = 0; dy <= (side[1] ? 1 : 0); ++dy)
        for (int dz = 0; dz <= (side[2] ? 1 : 0); ++dz) {
          const Cell& cell = _Cells[SlotOf(KeyOf(iPoint, dx * side[0], dy * side[1], dz * side[2]))];
          if (!cell._Tag) continue;
          for (int k = cell._First; k >= 0; k = _Next[static_cast<std::size_t>(k)]) oFaces.push_back(k);
        }
    std::sort(oFaces.begin(), oFaces.end());
  }

  static bool IsFinite(const QorMathPoint& iPoint) {
    return std::isfinite(iPoint.X()) && std::isfinite(iPoint.Y()) && std::isfinite(iPoint.Z());
  }

private:
  struct Key {
    std::int64_t _X, _Y, _Z;
    bool operator==(const Key& iOther) const { return _X == iOther._X && _Y == iOther._Y && _Z == iOther._Z; }
  };
  struct Cell {
    std::uint32_t _Tag = 0;  // 0 for an empty slot
    int _First = -1;         // the cell's first face
  };

  Key KeyOf(const QorMathPoint& iPoint, int iDx, int iDy, int iDz) const {
    return {static_cast<std::int64_t>(std::floor(iPoint.X() / _Width)) + iDx,
            static_cast<std::int64_t>(std::floor(iPoint.Y() / _Width)) + iDy,
            static_cast<std::int64_t>(std::floor(iPoint.Z() / _Width)) + iDz};
  }

  static std::uint64_t HashOf(const Key& iKey) {
    std::uint64_t h = static_cast<std::uint64_t>(iKey._X) * 0x9E3779B97F4A7C15ull;
    h = (h ^ static_cast<std::uint64_t>(iKey._Y)) * 0xC2B2AE3D27D4EB4Full;
    return (h ^ static_cast<std::uint64_t>(iKey._Z)) * 0x165667B19E3779F9ull;
  }
  static std::uint32_t TagOf(const Key& iKey) { return static_cast<std::uint32_t>(HashOf(iKey)) | 1u; }

  // The cell's slot, or the empty slot where it would go.
  std::size_t SlotOf(const Key& iKey) const {
    const std::uint64_t hash = HashOf(iKey);
    const std::uint32_t tag = static_cast<std::uint32_t>(hash) | 1u;
    const std::size_t mask = _Cells.size() - 1;
    for (std::size_t slot = static_cast<std::size_t>(hash >> 32) & mask;; slot = (slot + 1) & mask) {
      const Cell& cell = _Cells[slot];
      if (!cell._Tag) return slot;
      if (cell._Tag == tag && KeyOf(_Centres[static_cast<std::size_t>(cell._First)], 0, 0, 0) == iKey) return slot;
    }
  }

  double _Tolerance;
  double _Width;
  const std::vector<QorMathPoint>& _Centres;
  std::vector<Cell> _Cells;
  std::vector<int> _Next;  // the next face of the same cell, -1 at the end
};

double LargestCoordinate(const std::vector<QorMathPoint>& iPoints) {
  double largest = 0.0;
  for (const QorMathPoint& point : iPoints)
    if (QorTavCentreGrid::IsFinite(point))
      largest = std::max({largest, std::fabs(point.X()), std::fabs(point.Y()), std::fabs(point.Z())});
  return largest;
}

using Result = QorTavBaseMeshComparator::ComparatorResult;

// iCompare on every pair of the map, in the map's order: the first result
// other than Same decides; a pair with a null member gives NotMatched.
template <class Cell, class Compare>
Result ComparePairs(const QorNepHashTableWithAssoc& iMap, Compare iCompare) {
  for (int p = 1; p <= iMap.GetNbElements(); ++p) {
    void* key = nullptr;
    void* value = nullptr;
    iMap.GetElem(p, key, value);
    if (!key || !value) return QorTavBaseMeshComparator::NotMatched;
    const Result result = iCompare(*static_cast<const Cell*>(key), *static_cast<const Cell*>(value));
    if (result != QorTavBaseMeshComparator::Same) return result;
  }
  return QorTavBaseMeshComparator::Same;
}

}  // namespace

QorTavBaseMeshComparator::QorTavBaseMeshComparator()
    : _FirstMesh(nullptr), _SecondMesh(nullptr), _Result(NotMatched), _Tolerance(0.001) {}

QorTavBaseMeshComparator::~QorTavBaseMeshComparator() {
  _FirstMesh = nullptr;
  _SecondMesh = nullptr;
}

QorTavBaseMeshComparator::ComparatorResult QorTavBaseMeshComparator::Run(const QorNepMesh* iFirst,
                                                                        const QorNepMesh* iSecond,
                                                                        double iTolerance) {
  if (!iFirst || !iSecond) return SetComparatorResult(NotMatched);
  try {
    Initialize(iFirst, iSecond, iTolerance);
    ComparatorResult result = SetComparatorResult(CheckCellsNumber());
    if (result == Same) result = SetComparatorResult(MapCells());
    if (result == Same) result = SetComparatorResult(MapDetails());
    return result;
  } catch (...) {
    // Memory ran short while pairing: nothing can be said to match.
    return SetComparatorResult(NotMatched);
  }
}

void QorTavBaseMeshComparator::Initialize(const QorNepMesh* iFirst, const QorNepMesh* iSecond, double iTolerance) {
  _FirstMesh = iFirst;
  _SecondMesh = iSecond;
  _Tolerance = iTolerance;
  _Result = Same;
  _VertexMap.RemoveAll();
  _EdgeMap.RemoveAll();
  _FaceMap.RemoveAll();
}

QorTavBaseMeshComparator::ComparatorResult QorTavBaseMeshComparator::SetComparatorResult(ComparatorResult iResult) {
  _Result = iResult;
  return iResult;
}

double QorTavBaseMeshComparator::SquareDistanceBetween(const double* iA, const double* iB) {
  if (!iA || !iB) return -1.0;
  const double dx = iA[0] - iB[0], dy = iA[1] - iB[1], dz = iA[2] - iB[2];
  return dx * dx + dy * dy + dz * dz;
}

double QorTavBaseMeshComparator::SquareDistanceBetween(const QorNepVertex* iA, const QorNepVertex* iB) {
  if (!iA || !iB) return -1.0;
  return SquareDistanceBetween(iA->GetCoordinates(), iB->GetCoordinates());
}

QorTavBaseMeshComparator::ComparatorResult QorTavBaseMeshComparator::CheckCellsNumber() {
  if (!_FirstMesh || !_SecondMesh) return NotMatched;
  if (_FirstMesh->GetNbFaces() != _SecondMesh->GetNbFaces()) {
    QorWekOutput::GetOut() << kFaceCountMessage;
    return FaceCountDiffers;
  }
  if (_FirstMesh->GetNbEdges() != _SecondMesh->GetNbEdges()) {
    QorWekOutput::GetOut() << kEdgeCountMessage;
    return EdgeCountDiffers;
  }
  if (_FirstMesh->GetNbVertices() != _SecondMesh->GetNbVertices()) {
    QorWekOutput::GetOut() << kVertexCountMessage;
    return VertexCountDiffers;
  }
  return Same;
}

// Every face of the first mesh is tried against the faces of the second not
// paired yet, in list order; every match is recorded and marked, the first
// one giving the face's partner and the partners of its edges and corners.
// Only the faces whose centres lie near the face's are tried: the others
// cannot match.
QorTavBaseMeshComparator::ComparatorResult QorTavBaseMeshComparator::MapCells() {
  const QorListPtrQorNepFace* firstFaces = _FirstMesh->GetFaces();
  const QorListPtrQorNepFace* secondFaces = _SecondMesh->GetFaces();
  if (!firstFaces || !secondFaces) return NotMatched;
  // Null entries are faces removed from a mesh: not part of it.
  std::vector<QorNepFace*> first, second;
  for (int i = 1; i <= firstFaces->Size(); ++i)
    if ((*firstFaces)[i]) first.push_back((*firstFaces)[i]);
  for (int i = 1; i <= secondFaces->Size(); ++i)
    if ((*secondFaces)[i]) second.push_back((*secondFaces)[i]);
  std::vector<QorMathPoint> firstCentres(first.size()), secondCentres(second.size());
  for (std::size_t k = 0; k < first.size(); ++k) firstCentres[k] = CenterFace(first[k]);
  for (std::size_t k = 0; k < second.size(); ++k) secondCentres[k] = CenterFace(second[k]);

  const double tolerance2 = _Tolerance * _Tolerance;
  std::vector<unsigned char> paired(second.size(), 0);
  if (std::isfinite(tolerance2)) {
    const double scale = std::max(LargestCoordinate(firstCentres), LargestCoordinate(secondCentres));
    const QorTavCentreGrid grid(secondCentres, std::fabs(_Tolerance), scale);
    std::vector<int> near;
    for (std::size_t k = 0; k < first.size(); ++k) {
      QorNepFace* face = first[k];
      const int n = face->GetNbEdges();
      grid.Near(firstCentres[k], near);
      for (int candidate : near) {
        const std::size_t c = static_cast<std::size_t>(candidate);
        QorNepFace* other = second[c];
        if (paired[c] || firstCentres[k].SquareDistanceTo(secondCentres[c]) > tolerance2 || other->GetNbEdges() != n)
          continue;
        bool corners = true;
        for (int i = 1; i <= n && corners; ++i) {
          const QorNepVertex* a = face->GetVertex(i);
          const QorNepVertex* b = other->GetVertex(i);
          if (!a || !b) return NotMatched;
          corners = SquareDistanceBetween(a, b) <= tolerance2;
        }
        if (!corners) continue;
        paired[c] = 1;
        if (_FaceMap.Insert(face, other) < 0) return NotMatched;
        for (int i = 1; i <= n; ++i) {
          QorNepEdge* edge = face->GetEdge(i);
          QorNepEdge* otherEdge = other->GetEdge(i);
          if (!edge || !otherEdge) return NotMatched;
          if (_EdgeMap.Insert(edge, otherEdge) < 0) return NotMatched;
          QorNepVertex* start = edge->GetStartVertex(face);
          QorNepVertex* otherStart = otherEdge->GetStartVertex(other);
          if (!start || !otherStart) return NotMatched;
          if (_VertexMap.Insert(start, otherStart) < 0) return NotMatched;
        }
        // One partner per face: faces lying on top of one another (their
        // centres and corners at the same places) pair one to one, in
        // order, instead of the first taking them all.
        break;
      }
    }
  }

  if (_FaceMap.GetNbElements() == _FirstMesh->GetNbFaces() && _VertexMap.GetNbElements() == _FirstMesh->GetNbVertices() &&
      _EdgeMap.GetNbElements() == _FirstMesh->GetNbEdges()) {
    const Result edges = ComparePairs<QorNepEdge>(_EdgeMap, [](const QorNepEdge& iEdge, const QorNepEdge& iOther) {
      const bool same = iEdge.GetSharpness() == iOther.GetSharpness() && iEdge.GetSmoothing() == iOther.GetSmoothing();
      return same ? Same : EdgeValuesDiffer;
    });
    if (edges != Same) return edges;
    return ComparePairs<QorNepVertex>(_VertexMap, [](const QorNepVertex& iVertex, const QorNepVertex& iOther) {
      return iVertex.GetWeight() == iOther.GetWeight() ? Same : VertexValueDiffers;
    });
  }

  QorWekOutput::GetOut() << kPairingMessage;
  for (std::size_t c = 0; c < second.size(); ++c)
    if (!paired[c]) QorWekOutput::GetOut() << kFaceNotFoundStart << second[c]->GetTag() << kFaceNotFoundEnd;
  return NotMatched;
}

namespace {

// Same when both details are absent or both present within the tolerance.
bool SameDetail(const double* iA, const double* iB, double iTolerance2) {
  if (!iA && !iB) return true;
  if (!iA || !iB) return false;
  const double dx = iA[0] - iB[0], dy = iA[1] - iB[1], dz = iA[2] - iB[2];
  return dx * dx + dy * dy + dz * dz <= iTolerance2;
}

}  // namespace

QorTavBaseMeshComparator::ComparatorResult QorTavBaseMeshComparator::MapDetails() {
  const double tolerance2 = _Tolerance * _Tolerance;
  const Result vertices =
      ComparePairs<QorNepVertex>(_VertexMap, [&](const QorNepVertex& iVertex, const QorNepVertex& iOther) {
        const int finest = iVertex.GetFinestLOD();
        if (finest != iOther.GetFinestLOD()) return DetailCountDiffers;
        for (int level = 1; level <= finest; ++level)
          if (!SameDetail(iVertex.GetDetail(level), iOther.GetDetail(level), tolerance2)) return DetailValueDiffers;
        return Same;
      });
  if (vertices != Same) return vertices;
  const Result edges = ComparePairs<QorNepEdge>(_EdgeMap, [&](const QorNepEdge& iEdge, const QorNepEdge& iOther) {
    const int finest = iEdge.GetFinestLOD();
    if (finest != iOther.GetFinestLOD()) return DetailCountDiffers;
    for (int level = 1; level <= finest; ++level)
      for (int i = 1; i <= (1 << level) - 1; ++i)
        if (!SameDetail(iEdge.GetDetail(i, level), iOther.GetDetail(i, level), tolerance2)) return DetailValueDiffers;
    return Same;
  });
  if (edges != Same) return edges;
  return ComparePairs<QorNepFace>(_FaceMap, [&](const QorNepFace& iFace, const QorNepFace& iOther) {
    const int finest = iFace.GetFinestLOD();
    if (finest != iOther.GetFinestLOD()) return DetailCountDiffers;
    auto same = [&](int iU, int iV, int iLevel, int iDaughter) {
      return SameDetail(iFace.GetDetail(iU, iV, iLevel, iDaughter), iOther.GetDetail(iU, iV, iLevel, iDaughter),
                        tolerance2);
    };
    for (int level = 1; level <= finest; ++level) {
      if (iFace.IsQuad()) {
        const int n = 1 << level;
        for (int j = 1; j <= n - 1; ++j)
          for (int i = 1; i <= n - 1; ++i)
            if (!same(i, j, level, 0)) return DetailValueDiffers;
      } else if (iFace.GetNbEdges() == 3) {
        // Three son quads sharing the centre: their inner points, the three
        // runs from the centre to the edge middles, then the centre.
        const int n = 1 << (level - 1);
        for (int daughter = 1; daughter <= 3; ++daughter)
          for (int j = 1; j <= n - 1; ++j)
            for (int i = 1; i <= n - 1; ++i)
              if (!same(i, j, level, daughter)) return DetailValueDiffers;
        for (int i = 1; i <= n - 1; ++i)
          if (!same(0, i, level, 2) || !same(i, 0, level, 3) || !same(0, i, level, 3)) return DetailValueDiffers;
        if (!same(0, 0, level, 3)) return DetailValueDiffers;
      }
    }
    return Same;
  });
}
