// Multi-resolution Catmull-Clark points, computed per cell and per level on
// demand. See QorNepMultiRes.h for the layout and the dependency rules.
#include "QorNepMultiRes.h"

#include "QorNepLevelRules.h"
#include "QorNepLocalPoints.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace {

constexpr int kLowLevels = 3;

inline double Clamp01(double iValue) {
  if (!(iValue > 0.0)) return 0.0;  // also NaN
  return iValue < 1.0 ? iValue : 1.0;
}

// Scratch buffers of the compute steps; a step never recurses, so one
// buffer per step and thread is enough.
std::vector<double>& Scratch(int iWhich) {
  thread_local std::vector<double> buffers[4];
  return buffers[iWhich];
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables

int QorNepMultiRes::Count(const QorNepCell* iCell, int iLevel) {
  if (iLevel < 1) return 0;
  switch (iCell->GetCellType()) {
    case QorNepCell::VertexType:
      return 1;
    case QorNepCell::EdgeType:
      return (1 << iLevel) - 1;
    default: {
      const int n = static_cast<const QorNepFace*>(iCell)->GetNbEdges();
      if (n == 4) {
        const int side = (1 << iLevel) - 1;
        return side * side;
      }
      const int h = (1 << (iLevel - 1)) - 1;
      return 1 + n * h + n * h * h;
    }
  }
}

namespace {

// Points of the levels below iLevel (1 to 3) in the shared block of levels
// 1 to 3.
std::size_t LowOffset(const QorNepCell* iCell, int iLevel) {
  std::size_t points = 0;
  for (int l = 1; l < iLevel; ++l) points += static_cast<std::size_t>(QorNepMultiRes::Count(iCell, l));
  return 3 * points;
}

constexpr int kHighSlots = QorNepMaxSubdivisionLevel - kLowLevels;

}  // namespace

std::size_t QorNepMultiRes::TableBytes(const QorNepCell* iCell, int iLevel) {
  if (iLevel < 1) return 0;
  if (iLevel <= kLowLevels) return sizeof(double) * LowOffset(iCell, kLowLevels + 1);
  return sizeof(double) * 3 * static_cast<std::size_t>(Count(iCell, iLevel));
}

double* QorNepMultiRes::Table(QorNepCell* iCell, int iLevel, bool iAllocate) {
  if (iLevel < 1 || iLevel > QorNepMaxSubdivisionLevel) return nullptr;
  QorNepCellAux* aux = iAllocate ? QorNepCellAccess::Aux(iCell) : QorNepCellAccess::AuxIfAny(iCell);
  if (!aux) return nullptr;
  double** slot = nullptr;
  QorNepMeshImpl* mesh = QorNepCellPage::Of(iCell)->_Mesh;
  if (iLevel <= kLowLevels) {
    slot = &aux->_Low;
  } else {
    if (!aux->_High) {
      if (!iAllocate) return nullptr;
      void* memory = mesh->_Tables.Take(sizeof(double*) * kHighSlots);
      if (!memory) return nullptr;
      aux->_High = static_cast<double**>(memory);
      for (int l = 0; l < kHighSlots; ++l) aux->_High[l] = nullptr;
    }
    slot = &aux->_High[iLevel - kLowLevels - 1];
  }
  if (!*slot) {
    if (!iAllocate || QorNepCellAccess::IsDead(iCell)) return nullptr;
    // The record of what was made since a mark comes first: a table it could
    // not note is not made.
    if (!mesh->NoteLevelGrowth(iCell)) return nullptr;
    const std::size_t bytes = TableBytes(iCell, iLevel);
    *slot = static_cast<double*>(mesh->_Tables.Take(bytes));
    if (!*slot) return nullptr;
    mesh->_TableBytes += bytes;
  }
  return iLevel <= kLowLevels ? *slot + LowOffset(iCell, iLevel) : *slot;
}

const double* QorNepMultiRes::ConstTable(const QorNepCell* iCell, int iLevel) {
  return Table(const_cast<QorNepCell*>(iCell), iLevel, false);
}

int QorNepMultiRes::ValidLevel(const QorNepCell* iCell) {
  const QorNepCellAux* aux = iCell->_Aux;
  if (!aux || !aux->_Valid) return 0;
  const QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(iCell);
  if (!mesh || aux->_Generation != mesh->_Generation) return 0;
  return aux->_Valid;
}

void QorNepMultiRes::SetValid(QorNepCell* iCell, int iLevel) {
  QorNepCellAux* aux = iCell->_Aux;
  QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(iCell);
  if (!aux || !mesh) return;
  aux->_Generation = mesh->_Generation;
  aux->_Valid = iLevel;
  mesh->_AnyLevelComputed = true;
}

int QorNepMultiRes::AllocatedLevel(const QorNepCell* iCell) {
  const QorNepCellAux* aux = iCell->_Aux;
  if (!aux) return 0;
  if (aux->_High)
    for (int l = QorNepMaxSubdivisionLevel; l > kLowLevels; --l)
      if (aux->_High[l - kLowLevels - 1]) return l;
  return aux->_Low ? kLowLevels : 0;
}

void QorNepMultiRes::FreeTablesAbove(QorNepCell* iCell, int iLevel) {
  QorNepCellAux* aux = iCell->_Aux;
  if (!aux) return;
  QorNepMeshImpl* mesh = QorNepCellPage::Of(iCell)->_Mesh;
  std::size_t freed = 0;
  if (aux->_High) {
    bool any = false;
    for (int l = kLowLevels + 1; l <= QorNepMaxSubdivisionLevel; ++l) {
      double*& table = aux->_High[l - kLowLevels - 1];
      if (table && l > iLevel) {
        const std::size_t bytes = TableBytes(iCell, l);
        freed += bytes;
        mesh->_Tables.Give(table, bytes);
        table = nullptr;
      }
      any = any || table;
    }
    if (!any) {
      mesh->_Tables.Give(aux->_High, sizeof(double*) * kHighSlots);
      aux->_High = nullptr;
    }
  }
  if (aux->_Low && iLevel < 1) {
    const std::size_t bytes = TableBytes(iCell, 1);
    freed += bytes;
    mesh->_Tables.Give(aux->_Low, bytes);
    aux->_Low = nullptr;
  }
  if (aux->_Valid > iLevel) aux->_Valid = iLevel < 0 ? 0 : iLevel;
  mesh->_TableBytes -= freed;
}

void QorNepMultiRes::Forget(QorNepCell* iCell) {
  QorNepCellAux* aux = iCell->_Aux;
  if (!aux) return;
  FreeTablesAbove(iCell, 0);
  aux->_Valid = 0;
  if (QorNepCellExtras* extras = aux->_Extras) {
    delete extras->_Details;
    extras->_Details = nullptr;
  }
  QorNepCellAccess::ShrinkAux(iCell);
}

double QorNepMultiRes::WeightOf(const QorNepVertex* iVertex) { return Clamp01(iVertex->GetWeight()); }

double QorNepMultiRes::SharpnessFraction(const QorNepEdge* iEdge) { return Clamp01(iEdge->GetSharpness() * 0.01); }

// ---------------------------------------------------------------------------
// Turning order around a vertex

QorNepVertexRing* QorNepMultiRes::Ring(const QorNepVertex* iVertex) {
  QorNepVertex* vertex = const_cast<QorNepVertex*>(iVertex);
  QorNepCellAux* aux = vertex->_Aux;
  if (aux && aux->_Ring && aux->_Ring->_Valid) return aux->_Ring;
  QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(vertex);
  if (!mesh) return nullptr;
  if (!aux || !aux->_Ring) {
    // The record of what was made since a mark comes first.
    if (!mesh->NoteLevelGrowth(vertex)) return nullptr;
    aux = QorNepCellAccess::Aux(vertex);
    if (!aux) return nullptr;
    aux->_Ring = new (std::nothrow) QorNepVertexRing;
    if (!aux->_Ring) return nullptr;
  }
  QorNepVertexRing* ring = aux->_Ring;
  // A ring left half built when memory runs out stays invalid: it is built
  // again at the next request.
  try {
    BuildRing(vertex, ring);
  } catch (...) {
    return nullptr;
  }
  return ring;
}

void QorNepMultiRes::BuildRing(QorNepVertex* vertex, QorNepVertexRing* ring) {
  ring->_Ordered.RemoveAll();
  ring->_Faces.RemoveAll();
  ring->_Ordered.Reserve(vertex->_NbEdges);
  ring->_Faces.Reserve(vertex->_NbEdges);
  ring->_Manifold = true;
  ring->_Border = false;

  // The vertex's edges, numbered from 1 below.
  struct {
    QorNepEdge* const* _Array;
    QorNepEdge* operator[](int i) const { return _Array[i - 1]; }
  } edges{vertex->_EdgeArray};
  const int m = vertex->_NbEdges;
  // For each edge, the face in which it arrives at the vertex and the face
  // in which it leaves it; the edge after g in turning order is the one that
  // leaves the vertex in the face where g arrives.
  // Small valences (nearly all vertices) work on the stack.
  constexpr int kSmall = 16;
  QorNepFace* smallArrives[kSmall];
  QorNepFace* smallLeaves[kSmall];
  int smallSides[kSmall];
  char smallVisited[kSmall];
  std::vector<QorNepFace*> largeArrives, largeLeaves;
  std::vector<int> largeSides;
  std::vector<char> largeVisited;
  QorNepFace** arrives = smallArrives;
  QorNepFace** leaves = smallLeaves;
  int* arriveSide = smallSides;
  char* visited = smallVisited;
  if (m > kSmall) {
    largeArrives.resize(static_cast<std::size_t>(m));
    largeLeaves.resize(static_cast<std::size_t>(m));
    largeSides.resize(static_cast<std::size_t>(m));
    largeVisited.resize(static_cast<std::size_t>(m));
    arrives = largeArrives.data();
    leaves = largeLeaves.data();
    arriveSide = largeSides.data();
    visited = largeVisited.data();
  }
  for (int i = 0; i < m; ++i) {
    arrives[i] = leaves[i] = nullptr;
    arriveSide[i] = 0;
    visited[i] = 0;
  }
  bool consistent = true;
  for (int i = 1; i <= m; ++i) {
    const QorNepEdge* edge = edges[i];
    for (int s = 0; s < 2; ++s) {
      QorNepFace* face = edge->_Faces[s];
      if (!face) continue;
      const int side = edge->_Sides[s];
      if (face->GetVertex(side) == vertex) {
        if (leaves[i - 1]) consistent = false;
        leaves[i - 1] = face;
      } else {
        if (arrives[i - 1]) consistent = false;
        arrives[i - 1] = face;
        arriveSide[i - 1] = side;
      }
    }
  }
  std::unordered_map<const QorNepEdge*, int> positions;
  const bool large = m > 24;
  if (large)
    for (int i = 1; i <= m; ++i) positions[edges[i]] = i;
  auto positionOf = [&](const QorNepEdge* iEdge) {
    if (large) {
      auto found = positions.find(iEdge);
      return found == positions.end() ? 0 : found->second;
    }
    for (int i = 1; i <= m; ++i)
      if (edges[i] == iEdge) return i;
    return 0;
  };
  auto successor = [&](int i) {
    QorNepFace* face = arrives[i - 1];
    if (!face) return 0;
    const int n = face->_NbSides;
    return positionOf(face->GetEdge(arriveSide[i - 1] % n + 1));
  };
  int fans = 0;
  auto walk = [&](int iStart) {
    ++fans;
    int i = iStart;
    while (i && !visited[i - 1]) {
      visited[i - 1] = 1;
      ring->_Ordered.Append(edges[i]);
      QorNepFace* face = arrives[i - 1];
      if (!face) break;
      ring->_Faces.Append(face);
      i = successor(i);
    }
  };
  // Open fans first, each from its border edge that arrives at the vertex.
  for (int i = 1; i <= m; ++i)
    if (!visited[i - 1] && arrives[i - 1] &&
        !leaves[i - 1]) {
      ring->_Border = true;
      walk(i);
    }
  for (int i = 1; i <= m; ++i)
    if (!visited[i - 1] && (arrives[i - 1] ||
                                                      leaves[i - 1]))
      walk(i);
  // Edges without a face close the list. The surface is made of faces: such
  // an edge (a wire edge, or one whose faces were removed) has no place in
  // the turning order and does not change the vertex's ring.
  ring->_NbSurfaceEdges = ring->_Ordered.Size();
  for (int i = 1; i <= m; ++i)
    if (!visited[i - 1]) ring->_Ordered.Append(edges[i]);
  ring->_Manifold = consistent && fans == 1;
  ring->_Valid = true;
}

// ---------------------------------------------------------------------------
// Point lookups

const double* QorNepMultiRes::VertexPoint(const QorNepVertex* iVertex, int iLevel) {
  if (iLevel == 0) return iVertex->_Coords;
  return ConstTable(iVertex, iLevel);
}

const double* QorNepMultiRes::EdgePoint(const QorNepEdge* iEdge, int iIndex, int iLevel) {
  const int last = 1 << iLevel;
  if (iIndex == 0) return VertexPoint(iEdge->_Start, iLevel);
  if (iIndex == last) return VertexPoint(iEdge->_End, iLevel);
  if (iIndex < 0 || iIndex > last) return nullptr;
  const double* table = ConstTable(iEdge, iLevel);
  return table ? table + 3 * (iIndex - 1) : nullptr;
}

const double* QorNepMultiRes::SideLinePoint(const QorNepFace* iFace, int iSide, int iT, int iLevel) {
  const QorNepEdge* edge = iFace->GetEdge(iSide);
  if (!edge) return nullptr;
  const int index = iFace->GetVertex(iSide) == edge->_Start ? iT : (1 << iLevel) - iT;
  return EdgePoint(edge, index, iLevel);
}

const double* QorNepMultiRes::QuadPoint(const QorNepFace* iFace, int iLevel, int iU, int iV) {
  const int n = 1 << iLevel;
  if (iU < 0 || iV < 0 || iU > n || iV > n) return nullptr;
  if (iV == 0) return iU == 0 ? VertexPoint(iFace->GetVertex(1), iLevel) : SideLinePoint(iFace, 1, iU, iLevel);
  if (iU == n) return iV == n ? VertexPoint(iFace->GetVertex(3), iLevel) : SideLinePoint(iFace, 2, iV, iLevel);
  if (iV == n) return iU == 0 ? VertexPoint(iFace->GetVertex(4), iLevel) : SideLinePoint(iFace, 3, n - iU, iLevel);
  if (iU == 0) return SideLinePoint(iFace, 4, n - iV, iLevel);
  const double* table = ConstTable(iFace, iLevel);
  return table ? table + 3 * ((iV - 1) * (n - 1) + (iU - 1)) : nullptr;
}

int QorNepMultiRes::SonSlot(int iNbSides, int iH, int iSon, int iA, int iB) {
  if (iA <= 0 || iB <= 0 || iA > iH || iB > iH) return -1;
  if (iA == iH && iB == iH) return 0;
  const int run = iH - 1;
  if (iA == iH) return 1 + (iSon - 1) * run + (iH - iB - 1);
  if (iB == iH) {
    const int previous = iSon == 1 ? iNbSides : iSon - 1;
    return 1 + (previous - 1) * run + (iH - iA - 1);
  }
  int u = iA, v = iB;
  if (iNbSides == 3) {
    if (iSon == 2) {
      u = iH - iB;
      v = iA;
    } else if (iSon == 3) {
      u = iH - iA;
      v = iH - iB;
    }
  }
  return 1 + iNbSides * run + (iSon - 1) * run * run + (v - 1) * run + (u - 1);
}

void QorNepMultiRes::SlotToSon(int iNbSides, int iH, int iSlot, int& oSon, int& oA, int& oB) {
  const int run = iH - 1;
  if (iSlot <= 0 || run <= 0) {
    oSon = 1;
    oA = oB = iH;
    return;
  }
  if (iSlot <= iNbSides * run) {
    oSon = (iSlot - 1) / run + 1;
    const int t = (iSlot - 1) % run + 1;
    oA = iH;
    oB = iH - t;
    return;
  }
  const int relative = iSlot - 1 - iNbSides * run;
  oSon = relative / (run * run) + 1;
  const int rest = relative % (run * run);
  const int v = rest / run + 1, u = rest % run + 1;
  oA = u;
  oB = v;
  if (iNbSides == 3) {
    if (oSon == 2) {
      oA = v;
      oB = iH - u;
    } else if (oSon == 3) {
      oA = iH - u;
      oB = iH - v;
    }
  }
}

void QorNepMultiRes::TriangleToCorner(int iDaughter, int iU, int iV, int iH, int& oSon, int& oA, int& oB) {
  oSon = iDaughter;
  switch (iDaughter) {
    case 2:
      oA = iV;
      oB = iH - iU;
      break;
    case 3:
      oA = iH - iU;
      oB = iH - iV;
      break;
    default:
      oA = iU;
      oB = iV;
      break;
  }
}

const double* QorNepMultiRes::SonPoint(const QorNepFace* iFace, int iLevel, int iSon, int iA, int iB) {
  if (iLevel < 1) return nullptr;
  const int h = 1 << (iLevel - 1);
  const int n = iFace->_NbSides;
  if (iSon < 1 || iSon > n || iA < 0 || iB < 0 || iA > h || iB > h) return nullptr;
  if (iB == 0) {
    if (iA == 0) return VertexPoint(iFace->GetVertex(iSon), iLevel);
    return SideLinePoint(iFace, iSon, iA, iLevel);
  }
  if (iA == 0) return SideLinePoint(iFace, iSon == 1 ? n : iSon - 1, 2 * h - iB, iLevel);
  const double* table = ConstTable(iFace, iLevel);
  return table ? table + 3 * SonSlot(n, h, iSon, iA, iB) : nullptr;
}

const double* QorNepMultiRes::SideRowPoint(const QorNepFace* iFace, int iLevel, int iSide, int iT, int iD) {
  const int n = iFace->_NbSides;
  if (n == 4) {
    int u = 0, v = 0;
    QorNepLevelRules::QuadSideRowPosition(iSide, iLevel, iT, iD, u, v);
    return QuadPoint(iFace, iLevel, u, v);
  }
  const int h = 1 << (iLevel - 1);
  if (iT <= h) return SonPoint(iFace, iLevel, iSide, iT, iD);
  return SonPoint(iFace, iLevel, iSide % n + 1, iD, 2 * h - iT);
}

// ---------------------------------------------------------------------------
// Stale seeds

void QorNepMultiRes::Prepare(QorNepMeshImpl* iMesh) {
  if (!iMesh || iMesh->_StaleSeeds.empty()) return;
  if (!iMesh->_AnyLevelComputed) {
    iMesh->_StaleSeeds.clear();
    return;
  }
  const std::size_t cells = static_cast<std::size_t>(iMesh->GetNbFaces() + iMesh->GetNbEdges() + iMesh->GetNbVertices());
  if (iMesh->_StaleSeeds.size() > cells / 8 + 64) {
    iMesh->NoteStaleAll();
    return;
  }
  std::vector<std::vector<QorNepCell*>> buckets(QorNepMaxSubdivisionLevel + 2);
  // Up to the finest level stored from points computed one at a time, a
  // change is followed through every cell it reaches, held in a table or
  // not: such a point may rest on points no table holds. Above it, only the
  // cells whose tables hold the level pass it on.
  const int nearTop = iMesh->_NearTop;
  struct Reached {
    const QorNepCell* _Cell;
    int _Level;
    bool operator==(const Reached& iOther) const { return _Cell == iOther._Cell && _Level == iOther._Level; }
  };
  struct ReachedHash {
    std::size_t operator()(const Reached& iKey) const {
      return std::hash<const void*>()(iKey._Cell) ^ (static_cast<std::size_t>(iKey._Level) * 0x9E3779B97F4A7C15ull);
    }
  };
  std::unordered_set<Reached, ReachedHash> passedOn;
  auto invalidate = [&](QorNepCell* iCell, int iLevel) {
    if (!iCell || QorNepCellAccess::IsDead(iCell) || iLevel > QorNepMaxSubdivisionLevel) return;
    if (ValidLevel(iCell) >= iLevel) {
      iCell->_Aux->_Valid = iLevel - 1;
      buckets[static_cast<std::size_t>(iLevel)].push_back(iCell);
      if (iLevel <= nearTop) passedOn.insert({iCell, iLevel});
    } else if (iLevel <= nearTop && passedOn.insert({iCell, iLevel}).second) {
      buckets[static_cast<std::size_t>(iLevel)].push_back(iCell);
    }
  };
  auto aroundFace = [&](QorNepFace* iFace, int iLevel) {
    invalidate(iFace, iLevel);
    for (int k = 1; k <= iFace->_NbSides; ++k) {
      invalidate(iFace->GetEdge(k), iLevel);
      invalidate(iFace->GetVertex(k), iLevel);
    }
  };
  for (const QorNepStaleSeed& seed : iMesh->_StaleSeeds) {
    QorNepCell* cell = seed._Cell;
    if (QorNepCellAccess::IsDead(cell)) continue;
    if (seed._Level > 0) {
      invalidate(cell, seed._Level);
      continue;
    }
    // The control data around a vertex changed: every level-1 point whose
    // stencil reaches a face of the vertex.
    QorNepVertex* vertex = static_cast<QorNepVertex*>(cell);
    invalidate(vertex, 1);
    for (int i = 1; i <= vertex->_NbEdges; ++i) {
      QorNepEdge* edge = vertex->_EdgeArray[i - 1];
      invalidate(edge, 1);
      for (QorNepFace* face : edge->_Faces)
        if (face) aroundFace(face, 1);
    }
  }
  iMesh->_StaleSeeds.clear();
  for (int level = 1; level <= QorNepMaxSubdivisionLevel; ++level) {
    std::vector<QorNepCell*>& bucket = buckets[static_cast<std::size_t>(level)];
    for (std::size_t b = 0; b < bucket.size(); ++b) {
      QorNepCell* cell = bucket[b];
      const int next = level + 1;
      switch (cell->GetCellType()) {
        case QorNepCell::VertexType: {
          QorNepVertex* vertex = static_cast<QorNepVertex*>(cell);
          invalidate(vertex, next);
          for (int i = 1; i <= vertex->_NbEdges; ++i) {
            QorNepEdge* edge = vertex->_EdgeArray[i - 1];
            invalidate(edge, next);
            for (QorNepFace* face : edge->_Faces) invalidate(face, next);
          }
          break;
        }
        case QorNepCell::EdgeType: {
          QorNepEdge* edge = static_cast<QorNepEdge*>(cell);
          invalidate(edge, next);
          invalidate(edge->_Start, next);
          invalidate(edge->_End, next);
          for (int s = 0; s < 2; ++s) {
            QorNepFace* face = edge->_Faces[s];
            if (!face) continue;
            invalidate(face, next);
            const int n = face->_NbSides;
            const int side = edge->_Sides[s];
            invalidate(face->GetEdge(side % n + 1), next);
            invalidate(face->GetEdge(side == 1 ? n : side - 1), next);
          }
          break;
        }
        default: {
          QorNepFace* face = static_cast<QorNepFace*>(cell);
          aroundFace(face, next);
          break;
        }
      }
    }
  }
}

const double* QorNepMultiRes::DiagonalPoint(const QorNepFace* iFace, const QorNepVertex* iVertex, int iLevel) {
  const int corner = iFace->GetVertexIndex(iVertex);
  if (!corner) return nullptr;
  if (iFace->GetNbEdges() == 4) {
    int u = 0, v = 0;
    QorNepLevelRules::QuadDiagonalPosition(corner, iLevel, u, v);
    return QuadPoint(iFace, iLevel, u, v);
  }
  return SonPoint(iFace, iLevel, corner, 1, 1);
}

const double* QorNepMultiRes::NextPoint(const QorNepEdge* iEdge, const QorNepVertex* iVertex, int iLevel) {
  if (iLevel == 0) return iEdge->GetOtherVertex(iVertex)->GetCoordinates();
  return EdgePoint(iEdge, iEdge->_Start == iVertex ? 1 : (1 << iLevel) - 1, iLevel);
}

// ---------------------------------------------------------------------------
// Ensuring levels

bool QorNepMultiRes::EnsureFaceGrid(QorNepFace* iFace, int iLevel) {
  if (!EnsureFace(iFace, iLevel)) return false;
  for (int k = 1; k <= iFace->_NbSides; ++k)
    if (!EnsureEdge(iFace->GetEdge(k), iLevel) || !EnsureVertex(iFace->GetVertex(k), iLevel)) return false;
  return true;
}

namespace {

bool ComputeVertexLevel(QorNepVertex* iVertex, int iLevel);
bool ComputeEdgeLevel(QorNepEdge* iEdge, int iLevel);
bool ComputeFaceLevel(QorNepFace* iFace, int iLevel);

}  // namespace

bool QorNepMultiRes::EnsureVertex(QorNepVertex* iVertex, int iLevel) {
  // The level tables and rings grow through the standard library: memory
  // running out there fails the request, the levels computed so far stay.
  try {
    return EnsureVertexLevels(iVertex, iLevel);
  } catch (...) {
    return false;
  }
}

bool QorNepMultiRes::EnsureVertexLevels(QorNepVertex* iVertex, int iLevel) {
  if (!iVertex || QorNepCellAccess::IsDead(iVertex)) return false;
  int valid = ValidLevel(iVertex);
  if (valid >= iLevel) return true;
  if (iLevel > QorNepMaxSubdivisionLevel) return false;
  QorNepVertexRing* ring = Ring(iVertex);
  if (!ring) return false;
  for (int level = valid + 1; level <= iLevel; ++level) {
    if (level >= 2 && ring->_Manifold) {
      for (int k = 1; k <= ring->_NbSurfaceEdges; ++k)
        if (!EnsureEdge(ring->_Ordered[k], level - 1)) return false;
      for (int k = 1; k <= ring->_Faces.Size(); ++k)
        if (!EnsureFace(ring->_Faces[k], level - 1)) return false;
    }
    if (!ComputeVertexLevel(iVertex, level)) return false;
    SetValid(iVertex, level);
  }
  return true;
}

bool QorNepMultiRes::EnsureEdge(QorNepEdge* iEdge, int iLevel) {
  // The level tables and rings grow through the standard library: memory
  // running out there fails the request, the levels computed so far stay.
  try {
    return EnsureEdgeLevels(iEdge, iLevel);
  } catch (...) {
    return false;
  }
}

bool QorNepMultiRes::EnsureEdgeLevels(QorNepEdge* iEdge, int iLevel) {
  if (!iEdge || QorNepCellAccess::IsDead(iEdge)) return false;
  const int valid = ValidLevel(iEdge);
  if (valid >= iLevel) return true;
  if (iLevel > QorNepMaxSubdivisionLevel) return false;
  const bool crease = QorNepLevelRules::IsCrease(iEdge);
  for (int level = valid + 1; level <= iLevel; ++level) {
    if (level >= 2) {
      if (!EnsureVertex(iEdge->_Start, level - 1) || !EnsureVertex(iEdge->_End, level - 1)) return false;
      if (!crease) {
        for (int s = 0; s < 2; ++s) {
          QorNepFace* face = iEdge->_Faces[s];
          const int n = face->_NbSides;
          const int side = iEdge->_Sides[s];
          if (!EnsureFace(face, level - 1) || !EnsureEdge(face->GetEdge(side % n + 1), level - 1) ||
              !EnsureEdge(face->GetEdge(side == 1 ? n : side - 1), level - 1))
            return false;
        }
      }
    }
    if (!ComputeEdgeLevel(iEdge, level)) return false;
    SetValid(iEdge, level);
  }
  return true;
}

bool QorNepMultiRes::EnsureVertexNear(QorNepVertex* iVertex, int iLevel) {
  try {
    if (!iVertex || QorNepCellAccess::IsDead(iVertex)) return false;
    const int valid = ValidLevel(iVertex);
    if (valid >= iLevel) return true;
    if (iLevel > QorNepMaxSubdivisionLevel) return false;
    QorNepLocalPoints near;
    for (int level = valid + 1; level <= iLevel; ++level) {
      const double* point = near.VertexPoint(iVertex, level);
      double* out = point ? Table(iVertex, level, true) : nullptr;
      if (!out) return false;
      QorNepLevelRules::Set3(out, point);
      SetValid(iVertex, level);
    }
    QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(iVertex);
    mesh->_NearTop = std::max(mesh->_NearTop, iLevel);
    return true;
  } catch (...) {
    // Memory ran out: the levels stored so far stay.
    return false;
  }
}

bool QorNepMultiRes::EnsureEdgeNear(QorNepEdge* iEdge, int iLevel) {
  try {
    if (!iEdge || QorNepCellAccess::IsDead(iEdge)) return false;
    int valid = ValidLevel(iEdge);
    if (valid >= iLevel) return true;
    if (iLevel > QorNepMaxSubdivisionLevel) return false;
    // The coarse levels through the tables of the faces around: at those
    // levels a face's table is small (one block for levels 1 to 3) and the
    // faces around are mostly asked for soon after, so it is the cheaper way.
    if (valid < kLowLevels + 1) {
      if (!EnsureEdge(iEdge, std::min(iLevel, kLowLevels + 1))) return false;
      valid = ValidLevel(iEdge);
      if (valid >= iLevel) return true;
    }
    QorNepLocalPoints near;
    for (int level = valid + 1; level <= iLevel; ++level) {
      double* out = Table(iEdge, level, true);
      if (!out) return false;
      const int last = 1 << level;
      for (int i = 1; i < last; ++i) {
        const double* point = near.EdgePoint(iEdge, i, level);
        if (!point) return false;
        QorNepLevelRules::Set3(out + 3 * (i - 1), point);
      }
      SetValid(iEdge, level);
    }
    QorNepMeshImpl* mesh = QorNepCellAccess::MeshOf(iEdge);
    mesh->_NearTop = std::max(mesh->_NearTop, iLevel);
    return true;
  } catch (...) {
    // Memory ran out: the levels stored so far stay.
    return false;
  }
}

bool QorNepMultiRes::EnsureFace(QorNepFace* iFace, int iLevel) {
  // The level tables and rings grow through the standard library: memory
  // running out there fails the request, the levels computed so far stay.
  try {
    return EnsureFaceLevels(iFace, iLevel);
  } catch (...) {
    return false;
  }
}

bool QorNepMultiRes::EnsureFaceLevels(QorNepFace* iFace, int iLevel) {
  if (!iFace || QorNepCellAccess::IsDead(iFace)) return false;
  const int valid = ValidLevel(iFace);
  if (valid >= iLevel) return true;
  if (iLevel > QorNepMaxSubdivisionLevel) return false;
  for (int level = valid + 1; level <= iLevel; ++level) {
    if (level >= 2) {
      for (int k = 1; k <= iFace->_NbSides; ++k)
        if (!EnsureEdge(iFace->GetEdge(k), level - 1) || !EnsureVertex(iFace->GetVertex(k), level - 1))
          return false;
    }
    if (!ComputeFaceLevel(iFace, level)) return false;
    SetValid(iFace, level);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The rules

namespace {

using namespace QorNepLevelRules;

// The coarser points the rules read, straight from the level tables.
struct TableAccess {
  const double* VertexPoint(const QorNepVertex* iVertex, int iLevel) { return QorNepMultiRes::VertexPoint(iVertex, iLevel); }
  const double* NextPoint(const QorNepEdge* iEdge, const QorNepVertex* iVertex, int iLevel) {
    return QorNepMultiRes::NextPoint(iEdge, iVertex, iLevel);
  }
  const double* DiagonalPoint(const QorNepFace* iFace, const QorNepVertex* iVertex, int iLevel) {
    return QorNepMultiRes::DiagonalPoint(iFace, iVertex, iLevel);
  }
};

bool ComputeVertexLevel(QorNepVertex* iVertex, int iLevel) {
  double* out = QorNepMultiRes::Table(iVertex, iLevel, true);
  if (!out) return false;
  TableAccess access;
  double position[3];
  if (!Vertex(iVertex, iLevel, access, position)) return false;
  Set3(out, position);
  QorNepMultiRes::AddDetailsOfLevel(iVertex, iLevel, out);
  return true;
}

// The points t = 0..m of the row one step inside side iSide of a face at
// iLevel (m = 2^iLevel), in the face's direction along the side, or
// backwards with iBackwards: those QorNepMultiRes::SideRowPoint gives, read
// from the tables a row at a time. False when a point is missing.
bool GatherFirstRow(const QorNepFace* iFace, int iLevel, int iSide, bool iBackwards, double* oRow) {
  const int m = 1 << iLevel;
  auto put = [&](int iT, const double* iPoint) {
    if (!iPoint) return false;
    Set3(oRow + 3 * (iBackwards ? m - iT : iT), iPoint);
    return true;
  };
  const double* table = iFace->GetNbEdges() == 4 && iLevel >= 1 ? QorNepMultiRes::ConstTable(iFace, iLevel) : nullptr;
  if (!table || m < 2) {
    for (int t = 0; t <= m; ++t)
      if (!put(t, QorNepMultiRes::SideRowPoint(iFace, iLevel, iSide, t, 1))) return false;
    return true;
  }
  // The row's two ends lie on the sides before and after; between them the
  // face's own table, (u, v) at (v-1)(m-1) + (u-1), walked with a stride.
  if (!put(0, QorNepMultiRes::SideRowPoint(iFace, iLevel, iSide, 0, 1)) ||
      !put(m, QorNepMultiRes::SideRowPoint(iFace, iLevel, iSide, m, 1)))
    return false;
  const int w = m - 1;
  int first = 0, stride = 1;
  switch (iSide) {
    case 1:  // (t, 1)
      first = 0, stride = 1;
      break;
    case 2:  // (m - 1, t)
      first = w - 1, stride = w;
      break;
    case 3:  // (m - t, m - 1)
      first = (w - 1) * w + (w - 1), stride = -1;
      break;
    default:  // (1, m - t)
      first = (w - 1) * w, stride = -w;
      break;
  }
  for (int t = 1; t < m; ++t) put(t, table + 3 * (first + (t - 1) * stride));
  return true;
}

bool ComputeEdgeLevel(QorNepEdge* iEdge, int iLevel) {
  double* out = QorNepMultiRes::Table(iEdge, iLevel, true);
  if (!out) return false;
  if (iLevel == 1) {
    EdgeLevelOne(iEdge, out);
    QorNepMultiRes::AddDetailsOfLevel(iEdge, iLevel, out);
    return true;
  }
  const bool crease = IsCrease(iEdge);
  const double wa = QorNepMultiRes::WeightOf(iEdge->GetStartVertex());
  const double wb = QorNepMultiRes::WeightOf(iEdge->GetEndVertex());
  const int coarse = iLevel - 1;
  const int m = 1 << coarse;  // intervals of the coarse row
  std::vector<double>& rows = Scratch(0);
  rows.resize(3 * static_cast<std::size_t>(3 * (m + 1)));
  double* p = rows.data();
  double* s1 = p + 3 * (m + 1);
  double* s2 = s1 + 3 * (m + 1);
  {
    const double* start = QorNepMultiRes::VertexPoint(iEdge->GetStartVertex(), coarse);
    const double* end = QorNepMultiRes::VertexPoint(iEdge->GetEndVertex(), coarse);
    const double* inner = m > 1 ? QorNepMultiRes::ConstTable(iEdge, coarse) : nullptr;
    if (!start || !end || (m > 1 && !inner)) return false;
    Set3(p, start);
    for (int i = 1; i < m; ++i) Set3(p + 3 * i, inner + 3 * (i - 1));
    Set3(p + 3 * m, end);
  }
  if (crease) {
    for (int i = 0; i < m; ++i) CreaseNew(p + 3 * i, p + 3 * (i + 1), out + 3 * (2 * i));
    for (int i = 1; i < m; ++i) CreaseMoved(p + 3 * (i - 1), p + 3 * i, p + 3 * (i + 1), out + 3 * (2 * i - 1));
    QorNepMultiRes::AddDetailsOfLevel(iEdge, iLevel, out);
    return true;
  }
  // The first row inside each face, from the start vertex's side.
  double* strips[2] = {s1, s2};
  for (int s = 0; s < 2; ++s) {
    const QorNepFace* face = s == 0 ? iEdge->GetFirstFace() : iEdge->GetSecondFace();
    const int side = iEdge->GetIndexInFace(face);
    const bool along = face->GetVertex(side) == iEdge->GetStartVertex();
    if (!GatherFirstRow(face, coarse, side, !along, strips[s])) return false;
  }
  const double sh = QorNepMultiRes::SharpnessFraction(iEdge);
  const double fine = static_cast<double>(1 << iLevel);
  // New point 2i+1, between coarse points i and i+1.
  for (int i = 0; i < m; ++i)
    SmoothNew(p + 3 * i, p + 3 * (i + 1), s1 + 3 * i, s1 + 3 * (i + 1), s2 + 3 * i, s2 + 3 * (i + 1), sh,
              EdgeWeight(wa, wb, 2 * i + 1, fine), out + 3 * (2 * i));
  // Coarse point i moved, now point 2i.
  for (int i = 1; i < m; ++i)
    SmoothMoved(p + 3 * (i - 1), p + 3 * i, p + 3 * (i + 1), s1 + 3 * (i - 1), s1 + 3 * i, s1 + 3 * (i + 1),
                s2 + 3 * (i - 1), s2 + 3 * i, s2 + 3 * (i + 1), sh, EdgeWeight(wa, wb, 2 * i, fine),
                out + 3 * (2 * i - 1));
  QorNepMultiRes::AddDetailsOfLevel(iEdge, iLevel, out);
  return true;
}

// One step of a quad grid: from the full (m+1)^2 grid G of the coarse level
// to the (2m-1)^2 inner points of the fine level, written at out[(v-1)(2m-1)
// + (u-1)] (u fastest).
void RefineQuadGrid(const double* iGrid, int iM, double* oOut) {
  const int g = iM + 1;
  const int side = 2 * iM - 1;
  auto G = [&](int iU, int iV) { return iGrid + 3 * (iV * g + iU); };
  auto O = [&](int iU, int iV) { return oOut + 3 * ((iV - 1) * side + (iU - 1)); };
  // Face points, then edge points, then moved old points.
  for (int v = 1; v < 2 * iM; v += 2)
    for (int u = 1; u < 2 * iM; u += 2)
      QuadFacePoint(G(u / 2, v / 2), G(u / 2 + 1, v / 2), G(u / 2, v / 2 + 1), G(u / 2 + 1, v / 2 + 1), O(u, v));
  for (int v = 1; v < 2 * iM; ++v)
    for (int u = 1 + (v & 1); u < 2 * iM; u += 2) {
      // Exactly one of u, v is odd.
      const int a = u / 2, b = v / 2;
      if (u & 1)
        QuadEdgePoint(G(a, b), G(a + 1, b), G(a, b - 1), G(a + 1, b - 1), G(a, b + 1), G(a + 1, b + 1), O(u, v));
      else
        QuadEdgePoint(G(a, b), G(a, b + 1), G(a - 1, b), G(a - 1, b + 1), G(a + 1, b), G(a + 1, b + 1), O(u, v));
    }
  for (int v = 2; v < 2 * iM; v += 2)
    for (int u = 2; u < 2 * iM; u += 2)
      QuadMovedPoint(G(u / 2, v / 2), O(u - 1, v), O(u + 1, v), O(u, v - 1), O(u, v + 1), O(u - 1, v - 1),
                     O(u + 1, v - 1), O(u - 1, v + 1), O(u + 1, v + 1), O(u, v));
}

bool ComputeQuadLevel(QorNepFace* iFace, int iLevel, double* oOut) {
  if (iLevel == 1) {
    FaceLevelOne(iFace, oOut);
    return true;
  }
  const int coarse = iLevel - 1;
  const int m = 1 << coarse;
  std::vector<double>& grid = Scratch(1);
  grid.resize(3 * static_cast<std::size_t>((m + 1) * (m + 1)));
  // The points QorNepMultiRes::QuadPoint gives, read a table at a time: the
  // corners, the sides from the edges' tables in the face's direction, the
  // inner rows from the face's own.
  auto at = [&](int iU, int iV) { return grid.data() + 3 * (iV * (m + 1) + iU); };
  static const int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int k = 1; k <= 4; ++k) {
    const QorNepVertex* corner = iFace->GetVertex(k);
    const double* point = QorNepMultiRes::VertexPoint(corner, coarse);
    if (!point) return false;
    Set3(at(kCorners[k - 1][0] * m, kCorners[k - 1][1] * m), point);
    const QorNepEdge* edge = iFace->GetEdge(k);
    const double* side = m > 1 ? QorNepMultiRes::ConstTable(edge, coarse) : nullptr;
    if (m > 1 && !side) return false;
    const bool backwards = corner != edge->GetStartVertex();
    for (int t = 1; t < m; ++t) {
      const double* q = side + 3 * ((backwards ? m - t : t) - 1);
      switch (k) {
        case 1:
          Set3(at(t, 0), q);
          break;
        case 2:
          Set3(at(m, t), q);
          break;
        case 3:
          Set3(at(m - t, m), q);
          break;
        default:
          Set3(at(0, m - t), q);
          break;
      }
    }
  }
  if (m > 1) {
    const double* inner = QorNepMultiRes::ConstTable(iFace, coarse);
    if (!inner) return false;
    for (int v = 1; v < m; ++v) std::memcpy(at(1, v), inner + 3 * (v - 1) * (m - 1), sizeof(double) * 3 * (m - 1));
  }
  RefineQuadGrid(grid.data(), m, oOut);
  return true;
}

// A face of 3 or 5+ sides: n son quads round its centre, each refined like a
// quad; the spokes between sons and the centre get the vertex and edge rules
// of a point of valence 4 and n.
bool ComputeSonLevel(QorNepFace* iFace, int iLevel, double* oOut) {
  const int n = iFace->GetNbEdges();
  if (iLevel == 1) {
    FaceLevelOne(iFace, oOut);
    return true;
  }
  const int hc = 1 << (iLevel - 2);  // son side at the coarse level
  const int h = 2 * hc;              // son side at this level
  const int g = hc + 1;
  std::vector<double>& grids = Scratch(1);
  grids.resize(3 * static_cast<std::size_t>(n * g * g));
  auto S = [&](int iSon, int iA, int iB) { return grids.data() + 3 * ((iSon - 1) * g * g + iB * g + iA); };
  for (int son = 1; son <= n; ++son)
    for (int b = 0; b <= hc; ++b)
      for (int a = 0; a <= hc; ++a) {
        const double* point = QorNepMultiRes::SonPoint(iFace, iLevel - 1, son, a, b);
        if (!point) return false;
        Set3(S(son, a, b), point);
      }
  // Son interiors, each from its own coarse grid alone.
  std::vector<double>& inner = Scratch(2);
  const int side = h - 1;
  inner.resize(3 * static_cast<std::size_t>(side * side));
  for (int son = 1; son <= n; ++son) {
    RefineQuadGrid(S(son, 0, 0), hc, inner.data());
    for (int b = 1; b < h; ++b)
      for (int a = 1; a < h; ++a)
        Set3(oOut + 3 * QorNepMultiRes::SonSlot(n, h, son, a, b), inner.data() + 3 * ((b - 1) * side + (a - 1)));
  }
  auto fine = [&](int iSon, int iA, int iB) { return oOut + 3 * QorNepMultiRes::SonSlot(n, h, iSon, iA, iB); };
  // Spoke k: son k's line a = H, b from 0 (middle of side k) to H (centre);
  // son k+1 lies beyond it, son k (H + 1, b) being son k+1 (b, H - 1).
  for (int son = 1; son <= n; ++son) {
    const int next = son % n + 1;
    // New points at odd b: edge points of the coarse spoke.
    for (int b = 1; b < h; b += 2) {
      const int lo = b / 2, hi = b / 2 + 1;
      QuadEdgePoint(S(son, hc, lo), S(son, hc, hi), S(son, hc - 1, lo), S(son, hc - 1, hi), S(next, lo, hc - 1),
                    S(next, hi, hc - 1), fine(son, h, b));
    }
  }
  for (int son = 1; son <= n; ++son) {
    const int next = son % n + 1;
    // Old spoke points at even b, valence 4.
    for (int b = 2; b < h; b += 2)
      QuadMovedPoint(S(son, hc, b / 2), fine(son, h, b - 1), fine(son, h, b + 1), fine(son, h - 1, b),
                     fine(next, b, h - 1), fine(son, h - 1, b - 1), fine(son, h - 1, b + 1), fine(next, b - 1, h - 1),
                     fine(next, b + 1, h - 1), fine(son, h, b));
  }
  // The centre, of valence n.
  double sumE[3] = {0.0, 0.0, 0.0}, sumF[3] = {0.0, 0.0, 0.0};
  for (int son = 1; son <= n; ++son) {
    Axpy(sumE, 1.0, fine(son, h, h - 1));
    Axpy(sumF, 1.0, fine(son, h - 1, h - 1));
  }
  CentrePoint(n, S(1, hc, hc), sumE, sumF, oOut);
  return true;
}

bool ComputeFaceLevel(QorNepFace* iFace, int iLevel) {
  double* out = QorNepMultiRes::Table(iFace, iLevel, true);
  if (!out) return false;
  const bool done = iFace->GetNbEdges() == 4 ? ComputeQuadLevel(iFace, iLevel, out) : ComputeSonLevel(iFace, iLevel, out);
  if (!done) return false;
  QorNepMultiRes::AddDetailsOfLevel(iFace, iLevel, out);
  return true;
}

}  // namespace
