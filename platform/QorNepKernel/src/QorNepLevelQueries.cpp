// Level points, tables and one-rings handed out by the cells, and the
// multi-resolution subdivision operator.
#include "QorNepMultiRes.h"

#include <cstring>

namespace {

bool LevelInRange(int iLevel) { return iLevel >= 0 && iLevel <= QorNepMaxSubdivisionLevel; }

QorNepMeshImpl* MeshOf(const QorNepCell* iCell) { return QorNepMeshImpl::From(iCell->GetMesh()); }

}  // namespace

const double* QorNepVertex::GetPoint(int iLevel, int /*iMode*/) const {
  try {
    if (!QorNepCellAccess::MeshOf(this) || !LevelInRange(iLevel)) return nullptr;
    if (iLevel == 0) return _Coords;
    QorNepMultiRes::Prepare(QorNepCellAccess::MeshOf(this));
    if (!QorNepMultiRes::EnsureVertexNear(const_cast<QorNepVertex*>(this), iLevel)) return nullptr;
    return QorNepMultiRes::VertexPoint(this, iLevel);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return nullptr;
  }
}

const double* QorNepEdge::GetPoint(int iIndex, int iLevel) const {
  try {
    if (!QorNepCellAccess::MeshOf(this) || !LevelInRange(iLevel) || iIndex < 0 || iIndex > (1 << iLevel)) return nullptr;
    QorNepMultiRes::Prepare(QorNepCellAccess::MeshOf(this));
    QorNepEdge* self = const_cast<QorNepEdge*>(this);
    if (iLevel > 0) {
      const bool ends = iIndex == 0 || iIndex == (1 << iLevel);
      const bool ready = ends ? QorNepMultiRes::EnsureVertexNear(iIndex == 0 ? _Start : _End, iLevel)
                              : QorNepMultiRes::EnsureEdgeNear(self, iLevel);
      if (!ready) return nullptr;
    }
    return QorNepMultiRes::EdgePoint(this, iIndex, iLevel);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return nullptr;
  }
}

const double* QorNepEdge::GetPointsAtLevel(int iLevel) const {
  try {
    if (!QorNepCellAccess::MeshOf(this) || iLevel < 1 || iLevel > QorNepMaxSubdivisionLevel) return nullptr;
    QorNepMultiRes::Prepare(QorNepCellAccess::MeshOf(this));
    if (!QorNepMultiRes::EnsureEdgeNear(const_cast<QorNepEdge*>(this), iLevel)) return nullptr;
    return QorNepMultiRes::ConstTable(this, iLevel);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return nullptr;
  }
}

const double* QorNepFace::GetPoint(int iU, int iV, int iLevel, int iDaughter) const {
  try {
    if (!QorNepCellAccess::MeshOf(this) || !LevelInRange(iLevel)) return nullptr;
    const int n = GetNbEdges();
    if (n != 3 && n != 4) return nullptr;
    QorNepMultiRes::Prepare(QorNepCellAccess::MeshOf(this));
    QorNepFace* self = const_cast<QorNepFace*>(this);
    if (n == 4) {
      const int size = 1 << iLevel;
      if (iU < 0 || iV < 0 || iU > size || iV > size) return nullptr;
      if (iLevel > 0 && !QorNepMultiRes::EnsureFaceGrid(self, iLevel)) return nullptr;
      return QorNepMultiRes::QuadPoint(this, iLevel, iU, iV);
    }
    if (iLevel < 1 || iDaughter < 1 || iDaughter > 3) return nullptr;
    const int h = 1 << (iLevel - 1);
    if (iU < 0 || iV < 0 || iU > h || iV > h) return nullptr;
    if (!QorNepMultiRes::EnsureFaceGrid(self, iLevel)) return nullptr;
    int son = 0, a = 0, b = 0;
    QorNepMultiRes::TriangleToCorner(iDaughter, iU, iV, h, son, a, b);
    return QorNepMultiRes::SonPoint(this, iLevel, son, a, b);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return nullptr;
  }
}

const double* QorNepFace::GetPointsAtLevel(int iLevel) const {
  try {
    if (!QorNepCellAccess::MeshOf(this) || iLevel < 1 || iLevel > QorNepMaxSubdivisionLevel) return nullptr;
    const int n = GetNbEdges();
    if (n != 3 && n != 4) return nullptr;
    QorNepMultiRes::Prepare(QorNepCellAccess::MeshOf(this));
    if (!QorNepMultiRes::EnsureFace(const_cast<QorNepFace*>(this), iLevel)) return nullptr;
    return QorNepMultiRes::ConstTable(this, iLevel);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return nullptr;
  }
}

// ---------------------------------------------------------------------------
// One-rings

namespace {

// Ring points gathered before they are handed out, 3 doubles a point.
struct RingPoints {
  std::vector<double> _Edge;
  std::vector<double> _Face;
  void AddEdge(const double* iPoint) { _Edge.insert(_Edge.end(), iPoint, iPoint + 3); }
  void AddFace(const double* iPoint) { _Face.insert(_Face.end(), iPoint, iPoint + 3); }
  int NbEdge() const { return static_cast<int>(_Edge.size() / 3); }
  int NbFace() const { return static_cast<int>(_Face.size() / 3); }
};

// The ring of a vertex at a level, starting at ordered edge iFirst (0-based).
QorNepDiag VertexRing(const QorNepVertex* iVertex, int iLevel, int iFirst, RingPoints& oRing) {
  QorNepVertexRing* ring = QorNepMultiRes::Ring(iVertex);
  if (!ring || !ring->_Manifold) return QorNepDiag::Failed;
  const int n = ring->_NbSurfaceEdges;
  const int nbFaces = ring->_Faces.Size();
  if (n == 0 || nbFaces == 0) return QorNepDiag::Failed;
  if (iLevel > 0) {
    for (int k = 1; k <= n; ++k)
      if (!QorNepMultiRes::EnsureEdge(ring->_Ordered[k], iLevel)) return QorNepDiag::NullObject;
    for (int k = 1; k <= nbFaces; ++k)
      if (!QorNepMultiRes::EnsureFace(ring->_Faces[k], iLevel)) return QorNepDiag::NullObject;
  }
  for (int j = 0; j < n; ++j) {
    const int k = (iFirst + j) % n + 1;
    const double* e = QorNepMultiRes::NextPoint(ring->_Ordered[k], iVertex, iLevel);
    if (!e) return QorNepDiag::NullObject;
    oRing.AddEdge(e);
  }
  for (int j = 0; j < nbFaces; ++j) {
    const int k = (iFirst + j) % n + 1;
    if (k > nbFaces) continue;  // the open slot of a border vertex
    const QorNepFace* face = ring->_Faces[k];
    if (iLevel == 0) {
      double d[3];
      const QorNepVertex* ea = ring->_Ordered[k]->GetOtherVertex(iVertex);
      const QorNepVertex* eb = ring->_Ordered[k % n + 1]->GetOtherVertex(iVertex);
      const int corners = face->GetNbEdges();
      const int p = face->GetVertexIndex(iVertex);
      if (corners == 4) {
        oRing.AddFace(face->GetVertex((p + 1) % 4 + 1)->GetCoordinates());
        continue;
      }
      for (int c = 0; c < 3; ++c) d[c] = 0.5 * (ea->GetCoordinates()[c] + eb->GetCoordinates()[c]);
      oRing.AddFace(d);
      continue;
    }
    const double* d = QorNepMultiRes::DiagonalPoint(face, iVertex, iLevel);
    if (!d) return QorNepDiag::NullObject;
    oRing.AddFace(d);
  }
  return QorNepDiag::Success;
}

// Hands the gathered ring out through a record.
QorNepDiag Deliver(const RingPoints& iRing, QorNepOneRing& ioRing) {
  const int ne = iRing.NbEdge(), nf = iRing.NbFace();
  const bool fits = ioRing._CallerArrays && ioRing._EdgePoints && ioRing._FacePoints && ioRing._NbEdgePoints >= ne &&
                    ioRing._NbFacePoints >= nf;
  if (!fits) {
    double* edges = new (std::nothrow) double[3 * static_cast<std::size_t>(ne > 0 ? ne : 1)];
    double* faces = new (std::nothrow) double[3 * static_cast<std::size_t>(nf > 0 ? nf : 1)];
    if (!edges || !faces) {
      delete[] edges;
      delete[] faces;
      return QorNepDiag::NullObject;
    }
    ioRing._EdgePoints = edges;
    ioRing._FacePoints = faces;
    ioRing._Release = 1;
  } else {
    ioRing._Release = 0;
  }
  if (ne) std::memcpy(ioRing._EdgePoints, iRing._Edge.data(), sizeof(double) * 3 * static_cast<std::size_t>(ne));
  if (nf) std::memcpy(ioRing._FacePoints, iRing._Face.data(), sizeof(double) * 3 * static_cast<std::size_t>(nf));
  ioRing._NbEdgePoints = ne;
  ioRing._NbFacePoints = nf;
  return QorNepDiag::Success;
}

// A point one step away in the frame of a face or son quad, possibly beyond
// a side (into the neighbour face) or beyond an inner line (into the next
// son). Corners of the face and the centre are not handled here.
const double* Beyond(const QorNepFace* iFace, int iLevel, int iSon, int iA, int iB, bool& oFailed) {
  const int n = iFace->GetNbEdges();
  auto across = [&](int iSide, int iT, int iDepth) -> const double* {
    QorNepEdge* edge = iFace->GetEdge(iSide);
    QorNepFace* other = edge ? edge->GetOtherFace(iFace) : nullptr;
    if (!other) {
      oFailed = true;
      return nullptr;
    }
    const int otherSide = edge->GetIndexInFace(other);
    const int size = 1 << iLevel;
    const int t = other->GetVertex(otherSide) == iFace->GetVertex(iSide) ? iT : size - iT;
    if (!QorNepMultiRes::EnsureFaceGrid(other, iLevel)) {
      oFailed = true;
      return nullptr;
    }
    return QorNepMultiRes::SideRowPoint(other, iLevel, otherSide, t, iDepth);
  };
  if (n == 4) {
    const int s = 1 << iLevel;
    if (iB < 0) return across(1, iA, -iB);
    if (iA > s) return across(2, iB, iA - s);
    if (iB > s) return across(3, s - iA, iB - s);
    if (iA < 0) return across(4, s - iB, -iA);
    return QorNepMultiRes::QuadPoint(iFace, iLevel, iA, iB);
  }
  const int h = 1 << (iLevel - 1);
  if (iB < 0) return across(iSon, iA, -iB);
  if (iA < 0) return across(iSon == 1 ? n : iSon - 1, 2 * h - iB, -iA);
  if (iA > h) return QorNepMultiRes::SonPoint(iFace, iLevel, iSon % n + 1, iB, 2 * h - iA);
  if (iB > h) return QorNepMultiRes::SonPoint(iFace, iLevel, iSon == 1 ? n : iSon - 1, 2 * h - iB, iA);
  return QorNepMultiRes::SonPoint(iFace, iLevel, iSon, iA, iB);
}

// The one-ring of grid point (u, v) of a quad (daughter ignored) or of son
// quad d of a triangle, in the order E0 = (u, v+1), E1 = (u+1, v),
// E2 = (u, v-1), E3 = (u-1, v), F0 = (u+1, v+1), F1 = (u+1, v-1),
// F2 = (u-1, v-1), F3 = (u-1, v+1), the neighbours beyond a side taken from
// the face across it in this face's frame. At a corner of the face the
// vertex's ring, at the centre of a triangle its three spokes and sons.
QorNepDiag FaceRing(const QorNepFace* iFace, int iLevel, int iU, int iV, int iDaughter, RingPoints& oRing) {
  const int n = iFace->GetNbEdges();
  if (n != 3 && n != 4) return QorNepDiag::UnsupportedFaceType;
  if (iLevel < 1 || iLevel > QorNepMaxSubdivisionLevel) return QorNepDiag::InvalidLevel;
  QorNepFace* face = const_cast<QorNepFace*>(iFace);
  QorNepMultiRes::Prepare(MeshOf(iFace));
  if (!QorNepMultiRes::EnsureFaceGrid(face, iLevel)) return QorNepDiag::NullObject;

  // Position in the corner frame of the son (a quad is its own single son,
  // in its (u, v) frame), and the frame's turn relative to (u, v).
  int son = 0, a = iU, b = iV, size = 0, turn = 0;
  if (n == 4) {
    size = 1 << iLevel;
    if (iU < 0 || iV < 0 || iU > size || iV > size) return QorNepDiag::IndexOutOfRange;
  } else {
    size = 1 << (iLevel - 1);
    if (iDaughter < 1 || iDaughter > 3) return QorNepDiag::IndexOutOfRange;
    if (iU < 0 || iV < 0 || iU > size || iV > size) return QorNepDiag::IndexOutOfRange;
    QorNepMultiRes::TriangleToCorner(iDaughter, iU, iV, size, son, a, b);
    turn = iDaughter - 1;
  }

  // Public offsets turned into the corner frame.
  auto offset = [&](int iDu, int iDv, int& oDa, int& oDb) {
    switch (n == 4 ? 0 : turn) {
      case 1:
        oDa = iDv;
        oDb = -iDu;
        break;
      case 2:
        oDa = -iDu;
        oDb = -iDv;
        break;
      default:
        oDa = iDu;
        oDb = iDv;
        break;
    }
  };

  // A corner of the face: the vertex's ring from the edge that arrives at it
  // in this face, turned like the frame.
  int corner = 0;
  if (n == 4) {
    if (iU == 0 && iV == 0) corner = 1, turn = 0;
    else if (iU == size && iV == 0) corner = 2, turn = 1;
    else if (iU == size && iV == size) corner = 3, turn = 2;
    else if (iU == 0 && iV == size) corner = 4, turn = 3;
  } else if (a == 0 && b == 0) {
    corner = son;
  }
  if (corner) {
    const QorNepVertex* vertex = iFace->GetVertex(corner);
    QorNepVertexRing* ring = QorNepMultiRes::Ring(vertex);
    if (!ring || !ring->_Manifold || ring->_Border) return QorNepDiag::Failed;
    const QorNepEdge* arriving = iFace->GetEdge(corner == 1 ? n : corner - 1);
    const int first = ring->_Ordered.Locate(arriving);
    if (!first) return QorNepDiag::Failed;
    return VertexRing(vertex, iLevel, first - 1 + turn, oRing);
  }
  if (n == 3 && a == size && b == size) {
    // The centre: spokes 3, 2, 1 and the sons between them.
    for (int k = 3; k >= 1; --k) oRing.AddEdge(QorNepMultiRes::SonPoint(iFace, iLevel, k, size, size - 1));
    for (int k = 3; k >= 1; --k) oRing.AddFace(QorNepMultiRes::SonPoint(iFace, iLevel, k, size - 1, size - 1));
    return QorNepDiag::Success;
  }
  static const int kEdgeSteps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  static const int kFaceSteps[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < 4; ++k) {
      const int* step = pass == 0 ? kEdgeSteps[k] : kFaceSteps[k];
      int da = 0, db = 0;
      offset(step[0], step[1], da, db);
      bool failed = false;
      const double* point = Beyond(iFace, iLevel, n == 4 ? 0 : son, a + da, b + db, failed);
      if (failed) return QorNepDiag::Failed;
      if (!point) return QorNepDiag::NullObject;
      if (pass == 0) oRing.AddEdge(point);
      else oRing.AddFace(point);
    }
  }
  return QorNepDiag::Success;
}

}  // namespace

QorNepDiag QorNepVertex::GetOneRingOfPoints(QorNepOneRing& ioRing, int iLevel) const {
  try {
    if (!QorNepCellAccess::MeshOf(this)) return QorNepDiag::NoMesh;
    if (!LevelInRange(iLevel)) return QorNepDiag::InvalidLevel;
    QorNepMultiRes::Prepare(QorNepCellAccess::MeshOf(this));
    RingPoints ring;
    const QorNepDiag diag = VertexRing(this, iLevel, 0, ring);
    if (diag != QorNepDiag::Success) return diag;
    return Deliver(ring, ioRing);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return QorNepDiag::NullObject;
  }
}

QorNepDiag QorNepVertex::GetOneRingOfPoints(double*& oEdgePoints, int& oNbEdgePoints, double*& oFacePoints,
                                            int& oNbFacePoints, int iLevel, int /*iMode*/) const {
  try {
    oEdgePoints = oFacePoints = nullptr;
    oNbEdgePoints = oNbFacePoints = 0;
    QorNepOneRing ring;
    const QorNepDiag diag = GetOneRingOfPoints(ring, iLevel);
    if (diag != QorNepDiag::Success) return diag;
    oEdgePoints = ring._EdgePoints;
    oFacePoints = ring._FacePoints;
    oNbEdgePoints = ring._NbEdgePoints;
    oNbFacePoints = ring._NbFacePoints;
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return QorNepDiag::NullObject;
  }
}

QorNepDiag QorNepFace::GetOneRingOfPoints(QorNepOneRing& ioRing, int iLevel, int iU, int iV, int iDaughter) const {
  try {
    if (!QorNepCellAccess::MeshOf(this)) return QorNepDiag::NoMesh;
    RingPoints ring;
    const QorNepDiag diag = FaceRing(this, iLevel, iU, iV, iDaughter, ring);
    if (diag != QorNepDiag::Success) return diag;
    return Deliver(ring, ioRing);
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return QorNepDiag::NullObject;
  }
}

QorNepDiag QorNepFace::GetOneRingOfPoints(double*& ioEdgePoints, int& ioNbEdgePoints, double*& ioFacePoints,
                                          int& ioNbFacePoints, int iLevel, int iU, int iV, int iDaughter,
                                          int /*iMode*/) const {
  try {
    if (!QorNepCellAccess::MeshOf(this)) return QorNepDiag::NoMesh;
    if (!ioEdgePoints || !ioFacePoints) return QorNepDiag::NullArgument;
    RingPoints ring;
    const QorNepDiag diag = FaceRing(this, iLevel, iU, iV, iDaughter, ring);
    if (diag != QorNepDiag::Success) return diag;
    if (ring.NbEdge() > ioNbEdgePoints || ring.NbFace() > ioNbFacePoints) return QorNepDiag::InvalidListSize;
    std::memcpy(ioEdgePoints, ring._Edge.data(), sizeof(double) * ring._Edge.size());
    std::memcpy(ioFacePoints, ring._Face.data(), sizeof(double) * ring._Face.size());
    ioNbEdgePoints = ring.NbEdge();
    ioNbFacePoints = ring.NbFace();
    return QorNepDiag::Success;
  } catch (...) {
    // Memory ran out: nothing escapes the kernel.
    return QorNepDiag::NullObject;
  }
}

// ---------------------------------------------------------------------------
// Subdivision operator

namespace {

class QorNepMRSubdivisionOperatorImpl final : public QorNepMRSubdivisionOperator {
public:
  explicit QorNepMRSubdivisionOperatorImpl(QorNepMesh* iMesh) : _Mesh(iMesh) { _Mesh->AddRef(); }
  ~QorNepMRSubdivisionOperatorImpl() override { _Mesh->Release(); }

  QorNepDiag SubdivideFace(QorNepFace* iFace, int iLevel) override {
    if (!iFace) return QorNepDiag::NullInputFace;
    if (iLevel < 0) return QorNepDiag::InvalidLevel;
    if (iLevel > QorNepMaxSubdivisionLevel) return QorNepDiag::InvalidValue;
    if (iFace->GetMesh() != _Mesh) return QorNepDiag::CellOfOtherMesh;
    if (iFace->GetNbEdges() > 4) return QorNepDiag::UnsupportedFaceType;
    QorNepMultiRes::Prepare(QorNepMeshImpl::From(_Mesh));
    if (iLevel == 0) return QorNepDiag::Success;
    return QorNepMultiRes::EnsureFaceGrid(iFace, iLevel) ? QorNepDiag::Success : QorNepDiag::NullObject;
  }

  QorNepDiag SubdivideEdge(QorNepEdge* iEdge, int iLevel) override {
    if (!iEdge) return QorNepDiag::NullInputEdge;
    if (iLevel < 0) return QorNepDiag::InvalidLevel;
    if (iLevel > QorNepMaxSubdivisionLevel) return QorNepDiag::InvalidValue;
    if (iEdge->GetMesh() != _Mesh) return QorNepDiag::CellOfOtherMesh;
    QorNepMultiRes::Prepare(QorNepMeshImpl::From(_Mesh));
    if (iLevel == 0) return QorNepDiag::Success;
    const bool ready = QorNepMultiRes::EnsureEdgeNear(iEdge, iLevel) &&
                       QorNepMultiRes::EnsureVertexNear(iEdge->GetStartVertex(), iLevel) &&
                       QorNepMultiRes::EnsureVertexNear(iEdge->GetEndVertex(), iLevel);
    return ready ? QorNepDiag::Success : QorNepDiag::NullObject;
  }

private:
  QorNepMesh* _Mesh;
};

}  // namespace

QorNepMRSubdivisionOperator* QorNepCreateMRSubdivision(QorNepMesh* iMesh, int /*iLevel*/, int /*iMode*/) {
  if (!iMesh) return nullptr;
  return new (std::nothrow) QorNepMRSubdivisionOperatorImpl(iMesh);
}
