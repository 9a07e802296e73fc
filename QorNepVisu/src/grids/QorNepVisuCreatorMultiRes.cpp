// The multi-resolution creator: the level of every face, the balancing of
// neighbouring levels, the transition flags and vertex levels, and every
// face and edge pushed into the store; its factory.
#include "QorNepVisuCreatorMultiRes.h"

#include "QorFatalError.h"
#include "QorMathConstants.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepList.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepVisuFaceBuffers.h"
#include "QorNepVisuStore.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
// The level tables a run may keep at once: faces are drawn in list order,
// each from its own tables and the first rows of its neighbours', so a
// window of recent faces is what a run needs; older tables are given back
// and made again if a later face asks for them.
constexpr unsigned long long kTableBudget = 96ull << 20;
// Neighbouring faces may differ by this many levels after the balancing.
constexpr int kMaxLevelJump = 2;

// The report of a face across an edge that the mesh's face list does not
// hold: the kernel guarantees it never happens.
const char kNeighbourNotListed[] = "AssertionFailed:IndexNeighbourFace>0";
const char kSourceFile[] = "QorNepVisu.m/src/QorNepVisuCreatorMultiRes.cpp";
constexpr int kSourceLine = 595;

// The highest level of detail of any cell of the list; false for a missing
// list or cell.
template <class List>
bool HighestLOD(const List* iList, int& ioLOD) {
  if (!iList) return false;
  for (int i = 1; i <= iList->Size(); ++i) {
    const auto* cell = (*iList)[i];
    if (!cell) return false;
    ioLOD = std::max(ioLOD, cell->GetFinestLOD());
  }
  return true;
}

}  // namespace

QorNepVisuCreatorMultiRes::QorNepVisuCreatorMultiRes(QorNepMesh* iMesh)
    : QorNepVisuCreator(iMesh),
      _NbFacePoints(0),
      _NbFaceNormals(0),
      _NbFaceTriangles(0),
      _NbFaceStrips(0),
      _NbCornerStrips(0),
      _NbFaceFans(0),
      _NbCornerFans(0),
      _MaxLevelJump(kMaxLevelJump),
      _Faces(nullptr),
      _Sampler(nullptr),
      _CornerVertices(nullptr),
      _TableMark(0),
      _TableBytesAtMark(0) {}

QorNepVisuCreatorMultiRes::~QorNepVisuCreatorMultiRes() { FreeWorkingArrays(); }

int QorNepVisuCreatorMultiRes::SetAngularTol(double iDegrees) {
  _AngularTol = iDegrees;
  return kDone;
}

int QorNepVisuCreatorMultiRes::SetTol(double iSag) {
  _SagTol = iSag;
  return kDone;
}

int QorNepVisuCreatorMultiRes::Run(QorNepVisuStore* iStore) {
  if (!_Mesh || !iStore) return kFailed;
  // What the run makes in the kernel it gives back when it ends, whatever
  // the outcome: the mesh returns to the tables it held before.
  _TableMark = _Mesh->MarkLevelTables();
  _TableBytesAtMark = _Mesh->GetLevelTableBytes();
  int result = kFailed;
  try {
    result = RunFaces(iStore);
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    result = kFailed;
  }
  FreeWorkingArrays();
  if (_TableMark) _Mesh->DropLevelTablesSince(_TableMark);
  _TableMark = 0;
  return result;
}

void QorNepVisuCreatorMultiRes::TrimTables() {
  if (!_TableMark || _Mesh->GetLevelTableBytes() <= _TableBytesAtMark + kTableBudget) return;
  // A little below the share, so that a trim is paid for by many faces while
  // what it gives back is soon made again in the same storage.
  _Mesh->TrimLevelTablesSince(_TableMark, _TableBytesAtMark + kTableBudget - kTableBudget / 8);
  if (_Sampler) _Sampler->ForgetTables();
  for (QorNepVisuQuadGrid& grid : _LevelGrids) grid.Reset();
}

void QorNepVisuCreatorMultiRes::FreeWorkingArrays() {
  _FacePoints.Free();
  _FaceNormals.Free();
  _FaceTriangles.Free();
  _FaceStrips.Free();
  _FaceStripLengths.Free();
  _FaceFans.Free();
  _FaceFanLengths.Free();
  _NbFacePoints = _NbFaceNormals = _NbFaceTriangles = _NbFaceStrips = _NbCornerStrips = _NbFaceFans =
      _NbCornerFans = 0;
  _FaceLevels.Free();
  _VertexLevels.Free();
  _NeighbourLevels.Free();
  _CornerLevels.Free();
  _TransitionFlags.Free();
  _FaceSlots.Free();
  _SideNeighbours.Free();
  _SideVertices.Free();
  _Polyline.Free();
  _CornerVertices = nullptr;
  _Faces = nullptr;
  if (_Sampler) _Sampler->Clear();
  delete _Sampler;
  _Sampler = nullptr;
  _LimitCache.Clear();
  for (QorNepVisuQuadGrid& grid : _LevelGrids) grid.Reset();
}

int QorNepVisuCreatorMultiRes::RunFaces(QorNepVisuStore* iStore) {
  FreeWorkingArrays();
  _Faces = _Mesh->GetFaces();
  if (!_Faces) return kFailed;
  const int nbFaces = _Faces->Size();
  // Removed cells leave null entries until the mesh is updated: such a list
  // cannot be drawn.
  for (int k = 1; k <= nbFaces; ++k)
    if (!(*_Faces)[k]) return kFailed;
  if (!_FaceLevels.Reserve(nbFaces) || !_TransitionFlags.Reserve(nbFaces)) return kFailed;
  if (BuildSideTables() != kDone) return kFailed;

  int highest = 0;
  if (ChooseLevels(highest) != kDone) return kFailed;
  if (!_MonoResMode) {
    BalanceLevels(highest);
    SetTransitionFlags(highest);
  }
  if (ComputeVertexLevels() != kDone) return kFailed;

  for (int f = 0; f < nbFaces; ++f) {
    QorNepFace* face = (*_Faces)[f + 1];
    // The next face's tables are on their way while this one is drawn.
    if (f + 1 < nbFaces && !_TransitionFlags[f + 1]) _Sampler->SetUpcomingFace((*_Faces)[f + 2], _FaceLevels[f + 1]);
    if (TessellateFace(f, face) != kDone || StoreFaceAndEdges(iStore, f, face) != kDone) return kFailed;
    TrimTables();
  }
  return kDone;
}

// Per side of every face, the number of the face across it and the position
// of the side's first vertex, so that the passes below need no lookup.
int QorNepVisuCreatorMultiRes::BuildSideTables() {
  const int nbFaces = _Faces->Size();
  if (!_FaceSlots.Reserve(nbFaces + 1LL)) return kFailed;
  long long nbSlots = 0;
  for (int f = 0; f < nbFaces; ++f) {
    _FaceSlots[f] = static_cast<int>(nbSlots);
    nbSlots += (*_Faces)[f + 1]->GetNbEdges();
    if (nbSlots > INT_MAX) return kFailed;
  }
  _FaceSlots[nbFaces] = static_cast<int>(nbSlots);
  if (!_SideNeighbours.Reserve(nbSlots) || !_SideVertices.Reserve(nbSlots)) return kFailed;
  for (int f = 0; f < nbFaces; ++f) {
    const QorNepFace* face = (*_Faces)[f + 1];
    int slot = _FaceSlots[f];
    for (int i = 1; i <= face->GetNbEdges(); ++i, ++slot) {
      const QorNepEdge* edge = face->GetEdge(i);
      const QorNepVertex* vertex = face->GetVertex(i);
      if (!edge || !vertex) return kFailed;
      const int position = _Mesh->GetPosition(vertex);
      if (position < 1) return kFailed;
      _SideVertices[slot] = position - 1;
      const QorNepFace* other = face->GetAdjacentFaceByEdge(edge);
      int number = other ? _Mesh->GetPosition(other) : 0;
      if (other && number < 1) {
        // Drawn as a border: a face outside the list has no level to meet.
        QorFatalError(kNeighbourNotListed, nullptr, nullptr, nullptr, kSourceFile, kSourceLine);
        number = 0;
      }
      _SideNeighbours[slot] = number;
    }
  }
  return kDone;
}

int QorNepVisuCreatorMultiRes::ChooseLevels(int& oHighest) {
  oHighest = 0;
  const int nbFaces = _Faces->Size();
  const QorListPtrQorNepVertex* vertices = _Mesh->GetVertices();
  if (!vertices) return kFailed;
  if (_MonoResMode) {
    if (_Level < 0 || _Level > kHighestLevel) return kFailed;
    _Sampler = new (std::nothrow) QorNepVisuFaceSampler(0.0, 0, _MaskPt, 0.0);
  } else if (_ConeNormalMode) {
    int detailLevel = 0;
    if (!HighestLOD(_Faces, detailLevel) || !HighestLOD(_Mesh->GetEdges(), detailLevel) ||
        !HighestLOD(vertices, detailLevel))
      return kFailed;
    _Sampler = new (std::nothrow)
        QorNepVisuFaceSampler(std::cos(_AngularTol * QorDegreeToRadian), detailLevel, _MaskPt, 0.0);
  } else {
    _Sampler = new (std::nothrow) QorNepVisuFaceSampler(0.0, 0, _MaskPt, _SagTol);
  }
  if (!_Sampler || !_Sampler->PrepareVertexNormals(vertices->Size())) return kFailed;

  for (int f = 0; f < nbFaces; ++f) {
    int level = 0;
    if (_MonoResMode) {
      level = _Level;
      _TransitionFlags[f] = 0;
    } else {
      QorNepFace* face = (*_Faces)[f + 1];
      const int result = _ConeNormalMode ? _Sampler->ComputeFaceLevelByNormalCone(face, level)
                                         : _Sampler->ComputeFaceLevelBySag(face, level);
      if (result != kDone) return kFailed;
      TrimTables();
      _TransitionFlags[f] = 1;
    }
    _FaceLevels[f] = level;
    oHighest = std::max(oHighest, level);
  }
  return oHighest <= kHighestLevel ? kDone : kFailed;
}

// Levels only rise: from the highest level down, a face at level L lifts
// every neighbour more than _MaxLevelJump below it to L - _MaxLevelJump,
// which then lifts its own neighbours when that level's turn comes.
void QorNepVisuCreatorMultiRes::BalanceLevels(int iHighest) {
  const int nbFaces = _Faces->Size();
  std::vector<std::vector<int>> buckets(static_cast<std::size_t>(iHighest) + 1);
  for (int f = 0; f < nbFaces; ++f) buckets[static_cast<std::size_t>(_FaceLevels[f])].push_back(f);
  for (int level = iHighest; level >= _MaxLevelJump; --level) {
    const std::vector<int> faces = buckets[static_cast<std::size_t>(level)];
    for (int f : faces)
      for (int slot = _FaceSlots[f]; slot < _FaceSlots[f + 1]; ++slot) {
        const int other = _SideNeighbours[slot] - 1;
        if (other < 0 || level - _FaceLevels[other] <= _MaxLevelJump) continue;
        _FaceLevels[other] = level - _MaxLevelJump;
        buckets[static_cast<std::size_t>(level - _MaxLevelJump)].push_back(other);
      }
  }
}

// A face needs a transition when a face across one of its sides is finer;
// a face at the highest level never does.
void QorNepVisuCreatorMultiRes::SetTransitionFlags(int iHighest) {
  const int nbFaces = _Faces->Size();
  for (int f = 0; f < nbFaces; ++f) {
    int flag = 0;
    if (_FaceLevels[f] != iHighest)
      for (int slot = _FaceSlots[f]; slot < _FaceSlots[f + 1] && !flag; ++slot) {
        const int other = _SideNeighbours[slot] - 1;
        if (other >= 0 && _FaceLevels[other] > _FaceLevels[f]) flag = 1;
      }
    _TransitionFlags[f] = flag;
  }
}

// The level of a vertex is the highest level of the faces around it: every
// face draws its corner there, at the same point.
int QorNepVisuCreatorMultiRes::ComputeVertexLevels() {
  const QorListPtrQorNepVertex* vertices = _Mesh->GetVertices();
  if (!vertices) return kFailed;
  const int nbVertices = vertices->Size();
  for (int v = 1; v <= nbVertices; ++v)
    if (!(*vertices)[v]) return kFailed;
  if (!_VertexLevels.Reserve(nbVertices)) return kFailed;
  std::fill(_VertexLevels.Data(), _VertexLevels.Data() + nbVertices, 0);
  const int nbFaces = _Faces->Size();
  for (int f = 0; f < nbFaces; ++f)
    for (int slot = _FaceSlots[f]; slot < _FaceSlots[f + 1]; ++slot) {
      const int v = _SideVertices[slot];
      if (v >= nbVertices) return kFailed;
      _VertexLevels[v] = std::max(_VertexLevels[v], _FaceLevels[f]);
    }
  return kDone;
}

int QorNepVisuCreatorMultiRes::TessellateFace(int iFace, QorNepFace* iCell) {
  const int nbSides = iCell->GetNbEdges();
  if (!_NeighbourLevels.Reserve(nbSides + 1LL) || !_CornerLevels.Reserve(nbSides)) return kFailed;
  const int level = _FaceLevels[iFace];
  _NeighbourLevels[0] = level;
  for (int i = 1; i <= nbSides; ++i) {
    const int slot = _FaceSlots[iFace] + i - 1;
    const int other = _SideNeighbours[slot];
    _NeighbourLevels[i] = other > 0 ? _FaceLevels[other - 1] : -1;
    _CornerLevels[i - 1] = _VertexLevels[_SideVertices[slot]];
  }
  _NbFacePoints = _NbFaceNormals = _NbFaceTriangles = _NbFaceStrips = _NbCornerStrips = _NbFaceFans =
      _NbCornerFans = 0;
  _CornerVertices = _SideVertices.Data() + _FaceSlots[iFace];
  if (_TransitionFlags[iFace]) {
    if (ComputePointsAndNormals(iCell, _NeighbourLevels.Data(), _CornerLevels.Data(), _FacePoints, _NbFacePoints,
                                _FaceNormals, _NbFaceNormals) != kDone)
      return kFailed;
    if (BuildTransitionStrips(iCell, _NeighbourLevels.Data(), _FaceStrips, _NbFaceStrips, _FaceStripLengths,
                              _NbCornerStrips) != kDone)
      return kFailed;
    return BuildTransitionFans(iCell, _NeighbourLevels.Data(), _FaceFans, _NbFaceFans, _FaceFanLengths,
                               _NbCornerFans);
  }
  if (_Sampler->ComputePointsAndNormals(iCell, level, _CornerLevels.Data(), _SideVertices.Data() + _FaceSlots[iFace],
                                        _FacePoints, _NbFacePoints, _FaceNormals, _NbFaceNormals) != kDone)
    return kFailed;
  if (level > 0) return _Sampler->BuildStrips(iCell, level, _FaceStrips, _NbFaceStrips, _FaceStripLengths);
  return _Sampler->BuildTriangles(iCell, _FaceTriangles, _NbFaceTriangles);
}

// The face, then the edges it answers for: a border edge always, an inner
// edge only from the later of its two faces, so that each edge reaches the
// store once. Edge numbers restart at 1 for every face.
int QorNepVisuCreatorMultiRes::StoreFaceAndEdges(QorNepVisuStore* iStore, int iFace, QorNepFace* iCell) {
  const int nbSides = iCell->GetNbEdges();
  unsigned char hasDetails = iCell->HasDetails() ? 1 : 0;
  for (int i = 1; i <= nbSides && !hasDetails; ++i)
    if (iCell->GetEdge(i)->HasDetails() || iCell->GetVertex(i)->HasDetails()) hasDetails = 1;
  const int number = iFace + 1;
  if (_NbFaceNormals != _NbFacePoints ||
      !QorNepVisuSettleFaceBuffers(iCell, _FacePoints.Data(), _FaceNormals.Data(), _NbFacePoints))
    return kFailed;
  iStore->StoreFace(number, 1, _FacePoints.Data(), _NbFacePoints, _FaceNormals.Data(), _NbFaceNormals,
                    _NbFaceTriangles ? _FaceTriangles.Data() : nullptr, _NbFaceTriangles,
                    _NbFaceStrips ? _FaceStrips.Data() : nullptr, _NbFaceStrips,
                    _NbFaceStrips ? _FaceStripLengths.Data() : nullptr, _NbFaceFans ? _FaceFans.Data() : nullptr,
                    _NbFaceFans, _NbFaceFans ? _FaceFanLengths.Data() : nullptr, nbSides, hasDetails);
  int counter = 1;
  for (int i = 1; i <= nbSides; ++i) {
    const int other = _SideNeighbours[_FaceSlots[iFace] + i - 1];
    if (other != 0 && number < other) continue;
    int nbIndices = 0;
    if (BuildEdgePolyline(iCell, i, _NeighbourLevels.Data(), _TransitionFlags[iFace], _Polyline, nbIndices) !=
        kDone)
      return kFailed;
    iStore->StoreEdge(counter++, 1, nbIndices, number, other, _Polyline.Data(), iCell->GetEdge(i)->GetSharpness());
  }
  return kDone;
}

// The polyline of a face without transition: the grid points of its side,
// 2^L + 1 of them, from the side's first corner to its last.
int QorNepVisuCreatorMultiRes::BuildEdgePolyline(QorNepFace* iFace, int iEdge, const int* iNeighbourLevels,
                                                 int iTransition, QorNepVisuArray<int>& oIndices,
                                                 int& oNbIndices) {
  oNbIndices = 0;
  if (!iFace || !iNeighbourLevels) return kFailed;
  if (iTransition) return BuildTransitionPolyline(iFace, iEdge, iNeighbourLevels, oIndices, oNbIndices);
  const int level = iNeighbourLevels[0];
  const bool quad = iFace->IsQuad() != 0;
  const int nbSides = iFace->GetNbEdges();
  if (iEdge < 1 || iEdge > nbSides || level < 0 || level > kHighestLevel) return kFailed;
  const int count = (1 << level) + 1;
  if (!oIndices.Reserve(count)) return kFailed;
  int* out = oIndices.Data();
  if (level == 0) {
    // Points 1, 2, 4, 3 of a quad; 1, 2, 3 of a triangle.
    static const int kQuad[4][2] = {{0, 3}, {3, 9}, {9, 6}, {6, 0}};
    static const int kTriangle[3][2] = {{0, 3}, {3, 6}, {6, 0}};
    const int* pair = quad ? kQuad[iEdge - 1] : kTriangle[iEdge - 1];
    out[0] = pair[0];
    out[1] = pair[1];
  } else if (quad) {
    const int n = count;
    for (int t = 0; t < n; ++t) {
      int position = 0;
      switch (iEdge) {
        case 1:
          position = t;
          break;
        case 2:
          position = (n - 1) + t * n;
          break;
        case 3:
          position = (n - 1) * n + (n - 1 - t);
          break;
        default:
          position = (n - 1 - t) * n;
          break;
      }
      out[t] = 3 * position;
    }
  } else {
    // Each half of a triangle's edge lies in the son quad of its vertex:
    // edge 1 along v = 0 of sons 1 and 2, edge 2 along u = H of sons 2 and
    // 3, edge 3 along v = H of son 3 backwards and u = 0 of son 1 downwards.
    const int n = (1 << (level - 1)) + 1, h = n - 1, block = n * n;
    auto at = [&](int iSon, int iU, int iV) { return 3 * ((iSon - 1) * block + iV * n + iU); };
    int k = 0;
    for (int t = 0; t <= h; ++t) {
      switch (iEdge) {
        case 1:
          out[k++] = at(1, t, 0);
          break;
        case 2:
          out[k++] = at(2, h, t);
          break;
        default:
          out[k++] = at(3, h - t, h);
          break;
      }
    }
    for (int t = 1; t <= h; ++t) {
      switch (iEdge) {
        case 1:
          out[k++] = at(2, t, 0);
          break;
        case 2:
          out[k++] = at(3, h, t);
          break;
        default:
          out[k++] = at(1, 0, h - t);
          break;
      }
    }
  }
  oNbIndices = count;
  return kDone;
}

QorNepVisuCreator* QorCreateVisuMultiResRep(QorNepMesh* iMesh) {
  return new (std::nothrow) QorNepVisuCreatorMultiRes(iMesh);
}
