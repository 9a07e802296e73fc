// A local mesh of the surface around one face: the face and the faces round
// its corners cut by the kernel at one symmetric set of parameter lines, the
// pieces welded along their coinciding borders.
#include "QorTavLocalMeshCreator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "QorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepLocalCutting.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavUtilitiesOperator.h"
#include "framework/QorTavNoThrow.h"

namespace {

// The quarter lines every local mesh is cut along, ends included.
const double kQuarterLines[] = {0.0, 0.25, 0.5, 0.75, 1.0};
// A parameter this close to one kept below it adds nothing.
const double kParameterGap = 0.0001;
// Two border edges coincide when the squared distances of their paired ends
// add up to less than this.
const double kCoincidence = 1e-6;
// Side of the cells that border edges are filed in by their midpoint. Ends
// that coincide put the midpoints less than sqrt(kCoincidence) apart, so a
// partner is always in the same cell or a neighbouring one.
const double kCellSize = 1e-3;
// Midpoint cells are counted in 64 bits; farther out everything shares the
// outermost cell, which costs time, not correctness.
const double kCellLimit = 4.0e18;
// The one-call merge leaves the kept edge's ends where they are.
const double kMergeRatio = 0.0;

struct MeshRelease {
  void operator()(QorNepMesh* iMesh) const {
    if (iMesh) iMesh->Release();
  }
};
using MeshHolder = std::unique_ptr<QorNepMesh, MeshRelease>;

struct CutsRelease {
  void operator()(double* iCuts) const { delete[] iCuts; }
};
using CutsHolder = std::unique_ptr<double, CutsRelease>;

QorMathPoint PositionOf(const QorNepVertex* iVertex) {
  const double* xyz = iVertex->GetCoordinates();
  return xyz ? QorMathPoint(xyz) : QorMathPoint();
}

bool IsBorder(const QorNepEdge* iEdge) { return iEdge->GetFirstFace() && !iEdge->GetSecondFace(); }

// The kernel's local cutting of one face at the creator's parameter lines.
// The point table is not needed: it goes at once. 49 on any refusal.
QorNepDiag CutFace(QorNepFace* iFace, int iLevel, int iNbCuts, const double* iCutsU, const double* iCutsV,
                   int& ioValue, MeshHolder& oPiece) {
  int nbU = 0, nbV = 0;
  double** table = nullptr;
  QorNepMesh* piece = nullptr;
  const int result =
      NewLocalCuttingFace_Vux(iLevel, iFace, iNbCuts, iCutsU, iNbCuts, iCutsV, nbU, nbV, table, piece, ioValue);
  oPiece.reset(piece);
  if (table) {
    const long long count = static_cast<long long>(nbU) * nbV;
    for (long long k = 0; k < count; ++k) delete[] table[k];
    delete[] table;
  }
  if (result != 0 || !oPiece) {
    oPiece.reset();
    return QorNepDiag::Failed;
  }
  return QorNepDiag::Success;
}

// The order in which the faces round the central one are welded on: ring
// order, except that a face waits until a face it shares an edge with is
// in. A piece welded on by one edge keeps the mesh in one piece, which every
// merge's mesh check asks for; a face that meets the welded ones only at a
// vertex (first in a corner's turning order, say) would leave a second
// component behind. Faces that no edge path through the ring reaches come
// last, in ring order.
std::vector<QorNepFace*> WeldingOrder(const QorNepFace* iCentre, const QorListPtrQorNepFace& iRing) {
  const int count = iRing.Size();
  std::unordered_map<const QorNepFace*, int> rankOf;
  rankOf.reserve(static_cast<std::size_t>(count) * 2 + 1);
  for (int i = 1; i <= count; ++i)
    if (iRing[i]) rankOf.emplace(iRing[i], i - 1);
  std::vector<char> queued(static_cast<std::size_t>(count), 0);
  std::priority_queue<int, std::vector<int>, std::greater<int>> ready;
  auto offerNeighbours = [&](const QorNepFace* iFace) {
    for (int side = 1; side <= iFace->GetNbEdges(); ++side) {
      const auto found = rankOf.find(iFace->GetAdjacentFace(side));
      if (found == rankOf.end() || queued[static_cast<std::size_t>(found->second)]) continue;
      queued[static_cast<std::size_t>(found->second)] = 1;
      ready.push(found->second);
    }
  };
  std::vector<QorNepFace*> order;
  order.reserve(static_cast<std::size_t>(count));
  offerNeighbours(iCentre);
  while (!ready.empty()) {
    const int next = ready.top();
    ready.pop();
    order.push_back(iRing[next + 1]);
    offerNeighbours(iRing[next + 1]);
  }
  for (int i = 0; i < count; ++i)
    if (!queued[static_cast<std::size_t>(i)]) order.push_back(iRing[i + 1]);
  return order;
}

// The mesh-editing object's check of the finished mesh: finite positions, no
// edge too short, one piece.
QorNepDiag CheckWelded(QorNepMesh* iMesh) {
  QorTavMeshTopoModifOperator* editor = QorTavCreateMeshTopoModifOperator(iMesh);
  if (!editor) return QorNepDiag::NullObject;
  const QorNepDiag diag = editor->CheckCurrentMesh(0);
  editor->Release();
  return diag;
}

}  // namespace

// The border edges of the growing local mesh, filed by the cell of their
// midpoint, so that the partner of an edge is looked for among a few edges
// instead of the whole border. Entries go stale as edges are merged (they
// become inner edges or are rebuilt); a lookup skips and drops them. An
// edge's ends never move once it is filed: the merge keeps the first edge's
// ends in place and rebuilds the edges round the ends it drops.
struct QorTavLocalMeshCreator::BorderIndex {
  struct Entry {
    QorNepEdge* _Edge;
    // Filing order; the lower of two partners stays, as the older edge of
    // the mesh's list would.
    std::int64_t _Rank;
  };
  struct Key {
    std::int64_t _X, _Y, _Z;
    bool operator==(const Key& iOther) const {
      return _X == iOther._X && _Y == iOther._Y && _Z == iOther._Z;
    }
  };
  struct KeyHash {
    std::size_t operator()(const Key& iKey) const {
      std::uint64_t h = static_cast<std::uint64_t>(iKey._X) * 0x9E3779B97F4A7C15ull;
      h ^= static_cast<std::uint64_t>(iKey._Y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
      h ^= static_cast<std::uint64_t>(iKey._Z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
      return static_cast<std::size_t>(h);
    }
  };

  static std::int64_t CellOf(double iValue) {
    const double cell = std::floor(iValue / kCellSize);
    if (!(cell > -kCellLimit)) return static_cast<std::int64_t>(-kCellLimit);
    if (!(cell < kCellLimit)) return static_cast<std::int64_t>(kCellLimit);
    return static_cast<std::int64_t>(cell);
  }

  // False for an edge whose ends are not finite: it coincides with nothing.
  static bool KeyOf(const QorMathPoint& iStart, const QorMathPoint& iEnd, Key& oKey) {
    const double* a = iStart.GetCoord();
    const double* b = iEnd.GetCoord();
    double middle[3];
    for (int c = 0; c < 3; ++c) {
      middle[c] = 0.5 * (a[c] + b[c]);
      if (!std::isfinite(middle[c])) return false;
    }
    oKey = Key{CellOf(middle[0]), CellOf(middle[1]), CellOf(middle[2])};
    return true;
  }

  // Files a border edge once; it also joins the edges still to be matched.
  QorNepDiag File(QorNepEdge* iEdge) {
    if (!iEdge) return QorNepDiag::NullEdge;
    const QorNepVertex* start = iEdge->GetStartVertex();
    const QorNepVertex* end = iEdge->GetEndVertex();
    if (!start || !end) return QorNepDiag::NullVertex;
    if (!_Filed.insert(iEdge).second) return QorNepDiag::Success;
    Key key{};
    if (!KeyOf(PositionOf(start), PositionOf(end), key)) return QorNepDiag::Success;
    _Cells[key].push_back(Entry{iEdge, _NextRank});
    _RankOf[iEdge] = _NextRank++;
    _Pending.push_back(iEdge);
    return QorNepDiag::Success;
  }

  // Files the border sides of the faces.
  QorNepDiag FileBorders(const QorListPtrQorNepFace& iFaces) {
    for (int i = 1; i <= iFaces.Size(); ++i) {
      const QorNepFace* face = iFaces[i];
      if (!face) return QorNepDiag::NullFace;
      for (int side = 1; side <= face->GetNbEdges(); ++side) {
        QorNepEdge* edge = face->GetEdge(side);
        if (!edge) return QorNepDiag::NullEdge;
        if (!IsBorder(edge)) continue;
        const QorNepDiag diag = File(edge);
        if (diag != QorNepDiag::Success) return diag;
      }
    }
    return QorNepDiag::Success;
  }

  // The border edge of iMesh other than iEdge whose ends coincide with
  // iEdge's, either way round; the first filed of them when there are
  // several. Null when none.
  QorNepEdge* PartnerOf(QorNepEdge* iEdge, const QorNepMesh* iMesh) {
    const QorMathPoint a1 = PositionOf(iEdge->GetStartVertex());
    const QorMathPoint b1 = PositionOf(iEdge->GetEndVertex());
    Key key{};
    if (!KeyOf(a1, b1, key)) return nullptr;
    QorNepEdge* best = nullptr;
    std::int64_t bestRank = 0;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dz = -1; dz <= 1; ++dz) {
          const auto cell = _Cells.find(Key{key._X + dx, key._Y + dy, key._Z + dz});
          if (cell == _Cells.end()) continue;
          std::vector<Entry>& entries = cell->second;
          for (std::size_t k = 0; k < entries.size();) {
            QorNepEdge* other = entries[k]._Edge;
            if (other->GetMesh() != iMesh || !IsBorder(other)) {
              // Merged away or now inside: it never coincides again.
              entries[k] = entries.back();
              entries.pop_back();
              continue;
            }
            ++k;
            if (other == iEdge) continue;
            const QorNepVertex* start = other->GetStartVertex();
            const QorNepVertex* end = other->GetEndVertex();
            if (!start || !end) continue;
            const QorMathPoint a2 = PositionOf(start);
            const QorMathPoint b2 = PositionOf(end);
            const bool sameWay = b1.SquareDistanceTo(b2) + a1.SquareDistanceTo(a2) < kCoincidence;
            const bool otherWay = a1.SquareDistanceTo(b2) + b1.SquareDistanceTo(a2) < kCoincidence;
            if (!sameWay && !otherWay) continue;
            const std::int64_t rank = _RankOf[other];
            if (!best || rank < bestRank) {
              best = other;
              bestRank = rank;
            }
          }
        }
    return best;
  }

  std::int64_t RankOf(QorNepEdge* iEdge) const {
    const auto found = _RankOf.find(iEdge);
    return found == _RankOf.end() ? 0 : found->second;
  }

  std::unordered_map<Key, std::vector<Entry>, KeyHash> _Cells;
  std::unordered_set<const QorNepEdge*> _Filed;
  std::unordered_map<const QorNepEdge*, std::int64_t> _RankOf;
  // Filed edges not yet looked at for a partner, in filing order.
  std::vector<QorNepEdge*> _Pending;
  std::size_t _NextPending = 0;
  std::int64_t _NextRank = 0;
};

QorTavLocalMeshCreator::QorTavLocalMeshCreator(QorNepFace* iFace, int iLevel)
    : _Face(iFace),
      _Mesh(nullptr),
      _NbCutsU(0),
      _NbCutsV(0),
      _CutsU(nullptr),
      _CutsV(nullptr),
      _Diag(QorNepDiag::Success),
      _Level(iLevel),
      _MeshHandedOut(false) {}

QorTavLocalMeshCreator::~QorTavLocalMeshCreator() {
  FreeCuts();
  DropResult();
  _Face = nullptr;
}

QorNepDiag QorTavLocalMeshCreator::SetDiag(QorNepDiag iDiag) {
  _Diag = iDiag;
  return iDiag;
}

void QorTavLocalMeshCreator::FreeCuts() {
  delete[] _CutsU;
  delete[] _CutsV;
  _CutsU = _CutsV = nullptr;
  _NbCutsU = _NbCutsV = 0;
}

void QorTavLocalMeshCreator::DropResult() {
  if (_Mesh && !_MeshHandedOut) _Mesh->Release();
  _Mesh = nullptr;
  _MeshHandedOut = false;
}

QorNepMesh* QorTavLocalMeshCreator::GetMesh() {
  if (_Mesh) _MeshHandedOut = true;
  return _Mesh;
}

void QorTavLocalMeshCreator::GetNbCuts(int& oNb, double*& oCuts) const {
  oNb = 0;
  oCuts = nullptr;
  if (!_CutsU || _NbCutsU <= 0) return;
  double* copy = new (std::nothrow) double[static_cast<std::size_t>(_NbCutsU)];
  if (!copy) return;
  std::copy(_CutsU, _CutsU + _NbCutsU, copy);
  oNb = _NbCutsU;
  oCuts = copy;
}

QorNepDiag QorTavLocalMeshCreator::Run() {
  DropResult();
  FreeCuts();
  const QorNepDiag diag = QorTavNoThrow([this] { return BuildLocalMesh(); });
  return SetDiag(diag);
}

QorNepDiag QorTavLocalMeshCreator::ComputeFineCutsAndOneRing(int& oNbU, double*& oCutsU, int& oNbV,
                                                             double*& oCutsV, QorListPtrQorNepFace* oOneRing) {
  oNbU = oNbV = 0;
  oCutsU = oCutsV = nullptr;
  if (!oOneRing) return QorNepDiag::NullInputList;
  oOneRing->RemoveAll();
  if (!_Face) return QorNepDiag::NullFace;
  if (!_Face->GetMesh()) return QorNepDiag::NoMesh;

  for (int corner = 1; corner <= 4; ++corner) {
    const QorNepVertex* vertex = _Face->GetVertex(corner);
    if (!vertex) return QorNepDiag::NullVertex;
    const QorListPtrQorNepFace* around = vertex->GetFaces();
    if (!around) return QorNepDiag::NullList;
    for (int i = 1; i <= around->Size(); ++i) oOneRing->Append((*around)[i]);
  }
  oOneRing->RemoveDuplicates();

  std::vector<double> lines(std::begin(kQuarterLines), std::end(kQuarterLines));
  for (int i = 1; i <= oOneRing->Size(); ++i) {
    const QorNepFace* face = (*oOneRing)[i];
    if (!face) return QorNepDiag::NullFace;
    int nbU = 0, nbV = 0;
    double* cutsU = nullptr;
    double* cutsV = nullptr;
    const QorNepDiag diag = face->GetLocalCuts(nbU, cutsU, nbV, cutsV);
    const CutsHolder holdU(cutsU), holdV(cutsV);
    if (diag != QorNepDiag::Success) return diag;
    auto take = [&lines](const double* iCuts, int iNb) {
      for (int k = 0; iCuts && k < iNb; ++k) {
        const double t = iCuts[k];
        // The kernel keeps cuts inside (0, 1); anything else could not be
        // ordered or cut along.
        if (!(t > 0.0 && t < 1.0)) continue;
        lines.push_back(t);
        lines.push_back(1.0 - t);
      }
    };
    take(cutsU, nbU);
    take(cutsV, nbV);
  }

  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  // Thinning walks up from 0 and compares each value with the last one
  // kept. Only the lower half is walked and the upper half is its mirror, so
  // that the set stays symmetric however the values crowd: a walk over the
  // whole list would keep 0.74995 rather than 0.75 after dropping 0.25005
  // for 0.25, and neighbours that run their shared edge opposite ways would
  // cut it at points that no longer meet. The middle line stays; a value
  // just below it gives way to it, as its mirror just above would.
  std::vector<double> lower;
  for (const double t : lines) {
    if (!(t < 0.5)) break;
    if (lower.empty() || t - lower.back() > kParameterGap) lower.push_back(t);
  }
  if (lower.size() > 1 && 0.5 - lower.back() <= kParameterGap) lower.pop_back();
  std::vector<double> inner(lower.begin() + 1, lower.end());
  inner.push_back(0.5);
  for (std::size_t k = lower.size() - 1; k >= 1; --k) inner.push_back(1.0 - lower[k]);

  const int count = static_cast<int>(inner.size());
  if (count > 0) {
    CutsHolder cutsU(new (std::nothrow) double[inner.size()]);
    CutsHolder cutsV(new (std::nothrow) double[inner.size()]);
    if (!cutsU || !cutsV) return QorNepDiag::NullObject;
    std::copy(inner.begin(), inner.end(), cutsU.get());
    std::copy(inner.begin(), inner.end(), cutsV.get());
    oCutsU = cutsU.release();
    oCutsV = cutsV.release();
    oNbU = oNbV = count;
  }
  _Diag = QorNepDiag::Success;
  return QorNepDiag::Success;
}

QorNepDiag QorTavLocalMeshCreator::RunJoinMeshes(QorNepMesh* ioMesh, QorNepMesh* iPiece, BorderIndex& ioBorders) {
  if (!ioMesh || !iPiece) return QorNepDiag::NullInputMesh;
  QorListPtrQorNepFace* pieceFaces = iPiece->GetFaces();
  if (!pieceFaces) return QorNepDiag::NullList;
  QorListPtrQorNepFace copies;
  QorNepDiag diag = ioMesh->AddFaces(*pieceFaces, &copies);
  if (diag != QorNepDiag::Success) return SetDiag(diag);
  if (!ioMesh->GetEdges() || !ioMesh->GetVertices()) return QorNepDiag::NullList;
  diag = ioBorders.FileBorders(copies);
  if (diag != QorNepDiag::Success) return diag;

  // Each new border edge is welded onto the border edge it coincides with.
  // The merge rebuilds the faces round the ends it drops, and with them
  // some border edges: those are filed too and looked at in turn.
  QorListPtrQorNepFace created;
  while (ioBorders._NextPending < ioBorders._Pending.size()) {
    QorNepEdge* edge = ioBorders._Pending[ioBorders._NextPending++];
    if (edge->GetMesh() != ioMesh || !IsBorder(edge)) continue;
    QorNepEdge* partner = ioBorders.PartnerOf(edge, ioMesh);
    if (!partner) continue;
    QorNepEdge* kept = edge;
    QorNepEdge* other = partner;
    if (ioBorders.RankOf(partner) < ioBorders.RankOf(edge)) std::swap(kept, other);
    created.RemoveAll();
    diag = QorTavCreateMergeEdges(kept, other, kMergeRatio, nullptr, &created);
    if (diag != QorNepDiag::Success) return diag;
    diag = ioMesh->Update();
    if (diag != QorNepDiag::Success) return diag;
    diag = ioBorders.FileBorders(created);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavLocalMeshCreator::BuildLocalMesh() {
  QorListPtrQorNepFace ring;
  QorNepDiag diag = ComputeFineCutsAndOneRing(_NbCutsU, _CutsU, _NbCutsV, _CutsV, &ring);
  if (diag != QorNepDiag::Success) return diag;
  ring.RemoveValue(_Face);

  // The kernel is handed the level before the first cut and whatever it
  // made of it afterwards.
  int value = _Level;
  MeshHolder local;
  diag = CutFace(_Face, _Level, _NbCutsU, _CutsU, _CutsV, value, local);
  if (diag != QorNepDiag::Success) return diag;
  BorderIndex borders;
  const QorListPtrQorNepFace* faces = local->GetFaces();
  if (!faces) return QorNepDiag::NullList;
  diag = borders.FileBorders(*faces);
  if (diag != QorNepDiag::Success) return diag;
  // The central piece's own edges never coincide with one another.
  borders._NextPending = borders._Pending.size();

  for (QorNepFace* face : WeldingOrder(_Face, ring)) {
    if (!face) return QorNepDiag::NullFace;
    MeshHolder piece;
    diag = CutFace(face, _Level, _NbCutsU, _CutsU, _CutsV, value, piece);
    if (diag != QorNepDiag::Success) return diag;
    diag = RunJoinMeshes(local.get(), piece.get(), borders);
    if (diag != QorNepDiag::Success) return diag;
  }

  diag = CheckWelded(local.get());
  if (diag != QorNepDiag::Success) return diag;
  _Mesh = local.release();
  _MeshHandedOut = false;
  return QorNepDiag::Success;
}
