// The multi-resolution evaluator: Eval, the cache of limit points and the
// limit positions of mesh vertices and triangle centres.
#include "QorTavMultiEvaluator.h"
#include "QorTavVertexNormalRules.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavEvalResult.h"
#include "QorTavMultiEvaluatorRv5.h"

#include <new>

namespace {

// An edge is a crease for the limit masks from this sharpness on.
constexpr short kCreaseSharpness = 100;
// Levels whose grid side does not fit an int are refused before any shift.
constexpr int kMaxGridLevel = 30;
constexpr unsigned int kDerivativeBits = QorTavEvalCommand::CommandFirstDeriv | QorTavEvalCommand::CommandNormal |
                                         QorTavEvalCommand::CommandSecondDeriv |
                                         QorTavEvalCommand::CommandPrincipalCurvatures |
                                         QorTavEvalCommand::CommandThirdDeriv;

void TraceFailure(const char* iPlace, QorNepDiag iDiag, int iLine) {
  nepout << "@@@@ Erreur dans " << iPlace << ", Diag = " << ToString(iDiag) << ", Line = " << iLine << "\n";
}

// Releases the arrays of a vertex ring when the kernel made them.
void ReleaseRing(QorNepOneRing& ioRing) {
  if (ioRing._Release) {
    delete[] ioRing._EdgePoints;
    delete[] ioRing._FacePoints;
  }
  ioRing._EdgePoints = ioRing._FacePoints = nullptr;
}

}  // namespace

QorTavMultiEvaluator::~QorTavMultiEvaluator() = default;

QorTavMultiEvaluator* QorTavCreateMultiEvaluator(const QorTavEvalCommand& iCommand) {
  return new (std::nothrow) QorTavMultiEvaluatorRv5(iCommand.GetMask());
}

QorTavMultiEvaluatorRv5::QorTavMultiEvaluatorRv5(unsigned int iCommand)
    : _Diag(QorNepDiag::Success),
      _Command(iCommand),
      _CachedFace(nullptr),
      _CachedLevel(-1),
      _CachedGrid(nullptr),
      _CachedDaughter(0),
      _EdgeRingBuffer{},
      _FaceRingBuffer{},
      _GridStorage(nullptr),
      _GridCapacity(0),
      _ControlGrid(nullptr),
      _FaceTable(nullptr),
      _ControlCapacity(0),
      _HasSideRow{0, 0, 0, 0},
      _HasPadCorner{0, 0, 0, 0},
      _RegularCorner{0, 0, 0, 0},
      _CachedSide(0),
      _CachedRegular(false),
      _Patch{},
      _Sums(nullptr),
      _SumsCapacity(0),
      _SumsKinds(0),
      _HasDerivativeGrid(false),
      _DerivativeGrid(nullptr),
      _DerivativeCapacity(0),
      _LocationPatchFace(nullptr),
      _LocationPatchLevel(-1),
      _LocationRegular(false),
      _LocationPatch{} {}

QorTavMultiEvaluatorRv5::~QorTavMultiEvaluatorRv5() {
  ResetCache();
  delete[] _GridStorage;
  delete[] _ControlGrid;
  delete[] _Sums;
  delete[] _DerivativeGrid;
}

void QorTavMultiEvaluatorRv5::SetCommand(const QorTavEvalCommand& iCommand) { _Command = iCommand.GetMask(); }

void QorTavMultiEvaluatorRv5::ResetCache() {
  _CachedGrid = nullptr;
  _CachedFace = nullptr;
  _CachedLevel = -1;
  _CachedDaughter = 0;
  _CachedSide = 0;
  _CachedRegular = false;
  _SumsKinds = 0;
  _HasDerivativeGrid = false;
  for (unsigned char& row : _HasSideRow) row = 0;
  for (unsigned char& corner : _HasPadCorner) corner = 0;
  for (unsigned char& corner : _RegularCorner) corner = 0;
}

QorNepDiag QorTavMultiEvaluatorRv5::Eval(const QorTavEvalLocation& iLocation, QorTavEvalResult& oResult) {
  try {
    _Diag = QorNepDiag::Success;
    QorNepFace* face = iLocation.GetFace();
    if (!face) return _Diag = QorNepDiag::NullInputFace;
    const int daughter = iLocation.GetDaughter();
    if (static_cast<unsigned int>(daughter) > 3u) return _Diag = QorNepDiag::IndexOutOfRange;
    const int level = iLocation.GetLevel();
    if (level < 0 || level > kMaxGridLevel) return _Diag = QorNepDiag::InvalidValue;
    const int size = daughter == 0 ? 1 << level : (1 << level) / 2;
    const int u = iLocation.GetU(), v = iLocation.GetV();
    if (u < 0 || v < 0 || u > size || v > size) return _Diag = QorNepDiag::InvalidValue;
    // What was found of another face or level is forgotten, as the grid is:
    // the mesh may have been edited since.
    if (face != _LocationPatchFace || level != _LocationPatchLevel) _LocationPatchFace = nullptr;

    // Walking the points of a face whose grid is its B-spline patch's: every
    // point is in the grid.
    if (_CachedRegular && face == _CachedFace && level == _CachedLevel) {
      if (_Command & QorTavEvalCommand::CommandPoint)
        oResult.SetPoint(QorMathPoint(_CachedGrid + 3 * (static_cast<std::size_t>(u) * (_CachedSide + 1) + v)));
      if (!(_Command & kDerivativeBits)) return _Diag;
      // First derivatives (and the normal) alone come from the patch's
      // derivative grid, but at the corners of level 1 (the vertex rules).
      const int n = _CachedSide;
      if ((_Command & QorTavInternal::kFirstBits) && !(_Command & QorTavInternal::kSecondBits) &&
          (level >= 2 || ((u != 0 && u != n) || (v != 0 && v != n))))
        if (const double* du = FirstDerivatives(u, v))
          return _Diag = WriteFirstDifferential(du, du + DvOffset(), oResult);
      return _Diag = EvalDifferential(iLocation, oResult);
    }

    if (_Command & QorTavEvalCommand::CommandPoint) {
      double point[3];
      const QorNepDiag diag = ComputeLimitPoint(u, v, face, level, static_cast<short>(daughter), point);
      if (diag != QorNepDiag::Success) return _Diag = diag;
      oResult.SetPoint(QorMathPoint(point));
    }
    if (!(_Command & kDerivativeBits)) return _Diag;
    return _Diag = EvalDifferential(iLocation, oResult);
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    _Diag = QorNepDiag::NullObject;
    return _Diag;
  }
}

QorNepDiag QorTavMultiEvaluatorRv5::ComputeLimitPoint(int iU, int iV, QorNepFace* iFace, int iLevel,
                                                      short iDaughter, double oPoint[3]) {
  if (!iFace) return _Diag = QorNepDiag::NullInputFace;
  if (iLevel < 1 || iLevel > kMaxGridLevel) return _Diag = QorNepDiag::InvalidValue;
  const int nbEdges = iFace->GetNbEdges();
  if (nbEdges != 3 && nbEdges != 4) return _Diag = QorNepDiag::Failed;
  // A four-sided face has one grid whatever the daughter says.
  const short daughter = nbEdges == 4 ? 0 : iDaughter;

  if (HoldsGrid(iFace, iLevel, daughter)) {
    const double* point = _CachedGrid + 3 * (static_cast<std::size_t>(iU) * (_CachedSide + 1) + iV);
    oPoint[0] = point[0];
    oPoint[1] = point[1];
    oPoint[2] = point[2];
    return QorNepDiag::Success;
  }

  // Vertices and the triangle's centre are answered without a grid.
  const int n = 1 << iLevel;
  if (nbEdges == 4) {
    int corner = 0;
    if (iU == 0 && iV == 0) corner = 1;
    else if (iU == n && iV == 0) corner = 2;
    else if (iU == n && iV == n) corner = 3;
    else if (iU == 0 && iV == n) corner = 4;
    if (corner) {
      // The B-spline patch gives the corner from the control points alone,
      // as the patch's grid would.
      if (const QorTavInternal::RegularPatch* patch = LocationPatch(iFace, iLevel)) {
        QorTavInternal::RegularPoint(*patch, iLevel, iU, iV, oPoint);
        return _Diag = QorNepDiag::Success;
      }
      if (QorNepVertex* vertex = iFace->GetVertex(corner)) {
        const QorNepDiag diag = ComputeLimitPointAtVertex(vertex, iLevel, oPoint);
        if (diag != QorNepDiag::Success) TraceFailure("QorTavMultiEvaluatorRv5::ComputeLimitPointAtVertex", diag, 1270);
        return _Diag = diag;
      }
    }
  } else {
    const int h = n / 2;
    const bool atVertex = (daughter == 1 && iU == 0 && iV == 0) || (daughter == 2 && iU == h && iV == 0) ||
                          (daughter == 3 && iU == h && iV == h);
    const bool atCentre = (daughter == 1 && iU == h && iV == h) || (daughter == 2 && iU == 0 && iV == h) ||
                          (daughter == 3 && iU == 0 && iV == 0);
    QorNepVertex* vertex = atVertex ? iFace->GetVertex(daughter) : nullptr;
    if (vertex) return _Diag = ComputeLimitPointAtVertex(vertex, iLevel, oPoint);
    if (atCentre) return _Diag = ComputeLimitPointForCenterTriangularFaceVertex(iFace, iLevel, oPoint);
  }

  const QorNepDiag diag = ComputeGrid(iFace, iLevel, daughter);
  if (diag != QorNepDiag::Success) return _Diag = diag;
  const double* point = _CachedGrid + 3 * (static_cast<std::size_t>(iU) * (_CachedSide + 1) + iV);
  oPoint[0] = point[0];
  oPoint[1] = point[1];
  oPoint[2] = point[2];
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiEvaluatorRv5::ComputeLimitPointAtVertex(QorNepVertex* iVertex, int iLevel, double oPoint[3]) {
  return VertexLimit(iVertex, iLevel, oPoint, true);
}

QorNepDiag QorTavMultiEvaluatorRv5::VertexLimit(QorNepVertex* iVertex, int iLevel, double oPoint[3],
                                                bool iTraceRing) {
  if (!iVertex) return QorNepDiag::NullVertex;
  const double* p = iVertex->GetPoint(iLevel, 1);
  if (!p || iLevel < 1 || iLevel > kMaxGridLevel) return QorNepDiag::NullObject;
  // A pinned vertex stays where its level point is.
  if (iVertex->GetWeight() == 1.0) {
    oPoint[0] = p[0];
    oPoint[1] = p[1];
    oPoint[2] = p[2];
    return QorNepDiag::Success;
  }
  QorListPtrQorNepEdge surface;
  const QorListPtrQorNepEdge* edges = QorTavInternal::SurfaceEdges(iVertex, surface);
  if (!edges) return QorNepDiag::NullList;
  const int n = edges->Size();
  const QorNepEdge* creases[2] = {nullptr, nullptr};
  int nbCreases = 0;
  for (int i = 1; i <= n; ++i) {
    const QorNepEdge* edge = (*edges)[i];
    if (!edge) return QorNepDiag::NullVertex;
    if (edge->GetSharpness() >= kCreaseSharpness) {
      if (nbCreases < 2) creases[nbCreases] = edge;
      ++nbCreases;
    }
  }

  if (nbCreases < 2) {
    // Limit of a smooth vertex of valence n: (n^2 P + 4 sum E + sum F) /
    // (n (n + 5)), the dominant left eigenvector of the vertex's ring.
    QorNepOneRing ring;
    ring._CallerArrays = 0;
    ring._Release = 1;
    const QorNepDiag diag = iVertex->GetOneRingOfPoints(ring, iLevel);
    if (diag != QorNepDiag::Success) {
      if (iTraceRing) TraceFailure("QorNepVertex::GetOneRingOfPoints", diag, 1452);
      ReleaseRing(ring);
      return diag;
    }
    if (!ring._EdgePoints || !ring._FacePoints || n < 1) {
      ReleaseRing(ring);
      return QorNepDiag::NullObject;
    }
    double sum[3] = {n * n * p[0], n * n * p[1], n * n * p[2]};
    for (int k = 0; k < ring._NbEdgePoints; ++k)
      for (int i = 0; i < 3; ++i) sum[i] += 4.0 * ring._EdgePoints[3 * k + i];
    for (int k = 0; k < ring._NbFacePoints; ++k)
      for (int i = 0; i < 3; ++i) sum[i] += ring._FacePoints[3 * k + i];
    ReleaseRing(ring);
    const double scale = 1.0 / (n * (n + 5.0));
    for (int i = 0; i < 3; ++i) oPoint[i] = sum[i] * scale;
    return QorNepDiag::Success;
  }

  if (nbCreases == 2 && n >= 3) {
    // On a crease the limit follows the cubic B-spline of the crease line.
    const int last = (1 << iLevel) - 1;
    const double* q[2] = {nullptr, nullptr};
    for (int c = 0; c < 2; ++c) {
      q[c] = creases[c]->GetPoint(creases[c]->GetStartVertex() == iVertex ? 1 : last, iLevel);
      if (!q[c]) return QorNepDiag::NullObject;
    }
    for (int i = 0; i < 3; ++i) oPoint[i] = (4.0 * p[i] + q[0][i] + q[1][i]) / 6.0;
    return QorNepDiag::Success;
  }

  // A corner of creases, or a crease ending at a vertex of two edges, stays.
  oPoint[0] = p[0];
  oPoint[1] = p[1];
  oPoint[2] = p[2];
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiEvaluatorRv5::ComputeLimitPointForCenterTriangularFaceVertex(QorNepFace* iFace, int iLevel,
                                                                                   double oPoint[3]) {
  if (!iFace) return QorNepDiag::NullInputFace;
  const double* p = iFace->GetPoint(0, 0, iLevel, 3);
  if (!p) return QorNepDiag::NullObject;
  // The centre is a smooth valence-3 vertex from level 1 on.
  const QorNepDiag diag = ReadArrayRing(iFace, iLevel, 0, 0, 3, 3);
  if (diag != QorNepDiag::Success) return diag;
  for (int i = 0; i < 3; ++i) {
    double sum = 9.0 * p[i];
    for (int k = 0; k < 3; ++k) sum += 4.0 * _EdgeRingBuffer[3 * k + i] + _FaceRingBuffer[3 * k + i];
    oPoint[i] = sum / 24.0;
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiEvaluatorRv5::ReadArrayRing(const QorNepFace* iFace, int iLevel, int iU, int iV,
                                                  int iDaughter, int iNbPoints) {
  double* edgePoints = _EdgeRingBuffer;
  double* facePoints = _FaceRingBuffer;
  int nbEdgePoints = 4, nbFacePoints = 4;
  const QorNepDiag diag = iFace->GetOneRingOfPoints(edgePoints, nbEdgePoints, facePoints, nbFacePoints, iLevel, iU,
                                                    iV, iDaughter, 1);
  if (diag != QorNepDiag::Success) return diag;
  if (edgePoints != _EdgeRingBuffer || facePoints != _FaceRingBuffer || nbEdgePoints != iNbPoints ||
      nbFacePoints != iNbPoints)
    return QorNepDiag::InvalidSubdivisionData;
  for (int k = 0; k < iNbPoints; ++k) {
    _EdgeRing[k] = QorMathPoint(_EdgeRingBuffer + 3 * k);
    _FaceRing[k] = QorMathPoint(_FaceRingBuffer + 3 * k);
  }
  return QorNepDiag::Success;
}
