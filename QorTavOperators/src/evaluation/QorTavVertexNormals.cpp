// Vertex classification, sectors and the vertex-normal rules.
#include "QorTavVertexNormals.h"

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavEvalResult.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMultiEvaluator.h"
#include "QorTavVertexNormalRules.h"

#include <cmath>
#include <new>

namespace {

constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kBadLevel = 2;
constexpr short kFullySharp = 999;
constexpr int kMaxSectors = 31;
constexpr double kPi = 3.14159265358979323846;
// Levels beyond this one have no grid whose side fits an int.
constexpr int kMaxGridLevel = 30;

// Sectors found around a vertex, without allocation.
struct Sectors {
  int _Count = 0;
  int _Start[kMaxSectors];
  int _End[kMaxSectors];
};

// A border edge bounds the fan of faces whatever its flags: there is no face
// beyond it.
bool BoundsSector(const QorNepEdge* iEdge, unsigned char iCountSmoothed) {
  if (!iEdge->GetSecondFace()) return true;
  return iEdge->GetSharpness() >= 1 && (iCountSmoothed || !iEdge->GetSmoothing());
}

// Whether a face lies between two edges consecutive in turning order: the
// face in which the first arrives at the vertex and the second leaves it,
// that is a face whose loop runs from the first edge to the second. Across
// the open side of a border vertex there is none.
bool StepHasFace(const QorNepEdge* iEdge, const QorNepEdge* iNext) {
  const QorNepFace* first = iEdge->GetFirstFace();
  const QorNepFace* second = iEdge->GetSecondFace();
  return (first && first->GetNextEdge(iEdge) == iNext) || (second && second->GetNextEdge(iEdge) == iNext);
}

// Every fan between two consecutive bounding edges (in turning order) whose
// steps all hold a face, listed from the first bounding edge at or after the
// first edge at least iMinSharpness sharp. 0 or 1.
int FindSectors(int iMinSharpness, const QorListPtrQorNepEdge& iEdges, unsigned char iCountSmoothed,
                Sectors& oSectors) {
  oSectors._Count = 0;
  const int n = iEdges.Size();
  if (n < 1) return kRefused;
  int first = -1;  // first bounding edge at or after i0
  int i0 = -1;
  for (int j = 0; j < n; ++j) {
    const QorNepEdge* edge = iEdges[j + 1];
    if (!edge) return kRefused;
    const bool bounds = BoundsSector(edge, iCountSmoothed);
    const int sharpness = (bounds || iCountSmoothed) ? edge->GetSharpness() : 0;
    if (i0 < 0 && sharpness >= iMinSharpness) i0 = j;
  }
  if (i0 < 0) i0 = 0;
  for (int k = 0; k < n && first < 0; ++k)
    if (BoundsSector(iEdges[(i0 + k) % n + 1], iCountSmoothed)) first = (i0 + k) % n;
  if (first < 0) return kRefused;

  int current = first;
  do {
    // The next bounding edge and whether every step up to it holds a face.
    int next = current;
    bool faces = true;
    for (int k = 1; k <= n; ++k) {
      const int position = (current + k) % n;
      if (!StepHasFace(iEdges[(current + k - 1) % n + 1], iEdges[position + 1])) faces = false;
      if (BoundsSector(iEdges[position + 1], iCountSmoothed)) {
        next = position;
        break;
      }
    }
    if (faces) {
      if (oSectors._Count == kMaxSectors) return kRefused;
      oSectors._Start[oSectors._Count] = current;
      oSectors._End[oSectors._Count] = next > current ? next : next + n;
      ++oSectors._Count;
    }
    current = next;
  } while (current != first);
  return oSectors._Count > 0 ? kDone : kRefused;
}

// The face in which the edge leaves the vertex going round the face: an
// edge runs along its first face in its own orientation.
QorNepFace* LeavingFace(const QorNepEdge* iEdge, const QorNepVertex* iVertex) {
  return iEdge->GetStartVertex() == iVertex ? iEdge->GetFirstFace() : iEdge->GetSecondFace();
}

// The vertex's corner of a face as a grid: the grid (quad) or son quad
// (triangle) that holds it, its side m and the corner number 0..3 of the
// vertex in it ((0,0), (m,0), (m,m), (0,m)). False when the vertex is no
// corner or the face has no grid at that level.
bool CornerGrid(const QorNepFace* iFace, const QorNepVertex* iVertex, int iLevel, int& oDaughter, int& oSide,
                int& oCorner) {
  const int index = iFace->GetVertexIndex(iVertex);
  if (index < 1 || iLevel < 1 || iLevel > kMaxGridLevel) return false;
  if (iFace->IsQuad()) {
    oDaughter = 0;
    oSide = 1 << iLevel;
  } else if (iFace->GetNbEdges() == 3) {
    // Triangle vertex d is corner d of son quad d.
    oDaughter = index;
    oSide = 1 << (iLevel - 1);
  } else {
    return false;
  }
  oCorner = index - 1;
  return true;
}

// Grid point of the corner's cell: (a, b) steps from the corner along the
// grid's first and second index, pointing into the grid.
const double* CornerCellPoint(const QorNepFace* iFace, int iLevel, int iDaughter, int iSide, int iCorner, int iA,
                              int iB) {
  static const int kOrigin[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  static const int kInward[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  const int u = kOrigin[iCorner][0] * iSide + kInward[iCorner][0] * iA;
  const int v = kOrigin[iCorner][1] * iSide + kInward[iCorner][1] * iB;
  return iFace->GetPoint(u, v, iLevel, iDaughter);
}

QorMathVector Difference(const double* iTo, const double* iFrom) {
  return QorMathVector(iTo[0] - iFrom[0], iTo[1] - iFrom[1], iTo[2] - iFrom[2]);
}

// Adds the vector to the sum on the sum's side: corner normals of one fan
// come with signs that depend on the corner.
void AddAligned(QorMathVector& ioSum, const QorMathVector& iVector) {
  if (ioSum.Dot(iVector) < 0.0) ioSum -= iVector;
  else ioSum += iVector;
}

bool IsSharpKind(QorTavVertexType iType, int iNbSharp) {
  const int type = static_cast<int>(iType);
  return type >= 2 && (type > 2 || iNbSharp >= 2);
}

// The face of the step from edge j to edge j+1 of the turning order.
QorNepFace* StepFace(const QorListPtrQorNepEdge& iEdges, int iStep, const QorNepVertex* iVertex) {
  const int n = iEdges.Size();
  const QorNepEdge* next = iEdges[(iStep + 1) % n + 1];
  return next ? LeavingFace(next, iVertex) : nullptr;
}

// The edges of the vertex that bound faces: its valence on the surface.
int SurfaceValence(const QorNepVertex* iVertex) { return iVertex->GetNbSurfaceEdges(); }

}  // namespace

QorTavVertexType TypeOfVertex(QorNepVertex* iVertex, int /*iLevel*/, int& oNbSharp, int& oError) {
  oNbSharp = 0;
  oError = 0;
  if (!iVertex) {
    oError = 1;
    return QorTavVertexType::Smooth;
  }
  QorListPtrQorNepEdge surface;
  const QorListPtrQorNepEdge* edges = QorTavInternal::SurfaceEdges(iVertex, surface);
  const int n = edges ? edges->Size() : 0;
  int smoothed = 0, fullySharp = 0;
  for (int i = 1; i <= n; ++i) {
    const QorNepEdge* edge = (*edges)[i];
    if (!edge) {
      oNbSharp = 0;
      oError = 1;
      return QorTavVertexType::Smooth;
    }
    const short sharpness = edge->GetSharpness();
    if (sharpness <= 0) continue;
    ++oNbSharp;
    if (edge->GetSmoothing()) ++smoothed;
    if (sharpness == kFullySharp) ++fullySharp;
  }
  if (fullySharp > 0) {
    if (n >= 3 && oNbSharp - fullySharp == smoothed) return QorTavVertexType::FullySharpSmoothing;
    return QorTavVertexType::FullySharp;
  }
  if (oNbSharp > 0) {
    if (smoothed == oNbSharp) return QorTavVertexType::SmoothingCrease;
    if (smoothed > 0) oNbSharp -= smoothed;
    return QorTavVertexType::Crease;
  }
  return QorTavVertexType::Smooth;
}

int FunctionForComputeSector(QorTavVertexType /*iType*/, int iMinSharpness, QorListPtrQorNepEdge& iEdges,
                             int& oNbSectors, int** oSectors, unsigned char iCountSmoothed) {
  if (!oSectors) return kRefused;
  Sectors sectors;
  if (FindSectors(iMinSharpness, iEdges, iCountSmoothed, sectors) != kDone) return kRefused;
  int* starts = new (std::nothrow) int[static_cast<unsigned>(sectors._Count)];
  int* ends = new (std::nothrow) int[static_cast<unsigned>(sectors._Count)];
  if (!starts || !ends) {
    delete[] starts;
    delete[] ends;
    return kRefused;
  }
  for (int i = 0; i < sectors._Count; ++i) {
    starts[i] = sectors._Start[i];
    ends[i] = sectors._End[i];
  }
  oSectors[0] = starts;
  oSectors[1] = ends;
  oNbSectors = sectors._Count;
  return kDone;
}

namespace QorTavInternal {

bool SmoothLimitTangents(int iValence, const double* iEdgePoints, const double* iFacePoints, QorMathVector& oT0,
                         QorMathVector& oT1) {
  if (iValence < 3) return false;
  // Left eigenvectors of the Catmull-Clark subdivision matrix of a vertex
  // ring for its subdominant eigenvalue: edge point k weighs A cos(2 pi k/n),
  // face point k (between edges k and k+1) cos(2 pi k/n) + cos(2 pi (k+1)/n),
  // the vertex nothing. A is the ratio of the edge to the face components of
  // that eigenvector; for n = 4 it is 4 and the masks are the B-spline
  // tangent masks (4, 1) of the regular case.
  const double step = 2.0 * kPi / iValence;
  const double a = 1.0 + std::cos(step) + std::cos(step / 2.0) * std::sqrt(2.0 * (9.0 + std::cos(step)));
  double t0[3] = {0.0, 0.0, 0.0}, t1[3] = {0.0, 0.0, 0.0};
  for (int k = 0; k < iValence; ++k) {
    const double c0 = std::cos(k * step), c0Next = std::cos((k + 1) * step);
    const double c1 = std::cos((k - 1) * step), c1Next = std::cos(k * step);
    for (int i = 0; i < 3; ++i) {
      t0[i] += a * c0 * iEdgePoints[3 * k + i] + (c0 + c0Next) * iFacePoints[3 * k + i];
      t1[i] += a * c1 * iEdgePoints[3 * k + i] + (c1 + c1Next) * iFacePoints[3 * k + i];
    }
  }
  oT0.SetCoord(t0[0], t0[1], t0[2]);
  oT1.SetCoord(t1[0], t1[1], t1[2]);
  return true;
}

}  // namespace QorTavInternal

namespace {

// Whether some edge of the vertex bounds a sector of shading: a border edge,
// or a sharp edge without the smoothing flag.
bool HasSectorBound(const QorNepVertex* iVertex) {
  QorListPtrQorNepEdge surface;
  const QorListPtrQorNepEdge* edges = QorTavInternal::SurfaceEdges(iVertex, surface);
  const int n = edges ? edges->Size() : 0;
  for (int j = 1; j <= n; ++j)
    if ((*edges)[j] && BoundsSector((*edges)[j], 0)) return true;
  return false;
}

// The limit normal of the smooth-vertex masks over the level-L ring, whatever
// the sharpness of the edges.
int SmoothRingNormal(QorNepVertex* iVertex, QorMathVector& oNormal, int iLevel) {
  if (iLevel < 1 || iLevel > kMaxGridLevel) return kRefused;
  QorListPtrQorNepEdge surface;
  const QorListPtrQorNepEdge* edges = QorTavInternal::SurfaceEdges(iVertex, surface);
  const int n = edges ? edges->Size() : 0;
  // The tangent masks need a ring of at least three edges.
  if (n < 3) return kRefused;

  constexpr int kSmall = 16;
  double smallEdges[3 * kSmall], smallFaces[3 * kSmall];
  double* edgePoints = smallEdges;
  double* facePoints = smallFaces;
  if (n > kSmall) {
    edgePoints = new (std::nothrow) double[3 * static_cast<unsigned>(n)];
    facePoints = new (std::nothrow) double[3 * static_cast<unsigned>(n)];
  }
  int result = (edgePoints && facePoints) ? kDone : kRefused;
  const int size = 1 << iLevel;
  for (int j = 0; j < n && result == kDone; ++j) {
    const QorNepEdge* edge = (*edges)[j + 1];
    const bool starts = edge->GetStartVertex() == iVertex;
    const double* e = edge->GetPoint(starts ? 1 : size - 1, iLevel);
    // The face where edge j leaves the vertex lies between edges j-1 and j:
    // its diagonal point is face point j-1 of the ring.
    const QorNepFace* face = LeavingFace(edge, iVertex);
    int daughter = 0, side = 0, corner = 0;
    const double* f = nullptr;
    if (face && CornerGrid(face, iVertex, iLevel, daughter, side, corner))
      f = CornerCellPoint(face, iLevel, daughter, side, corner, 1, 1);
    if (!e || !f) {
      result = kRefused;
      break;
    }
    const int slot = (j + n - 1) % n;
    for (int i = 0; i < 3; ++i) {
      edgePoints[3 * j + i] = e[i];
      facePoints[3 * slot + i] = f[i];
    }
  }
  QorMathVector t0, t1;
  if (result == kDone) {
    QorTavInternal::SmoothLimitTangents(n, edgePoints, facePoints, t0, t1);
    // In turning order t0 x t1 points to the NormalFace side of the faces.
    QorMathVector normal;
    if (QorTavInternal::UnitCross(t0, t1, normal)) oNormal = normal;
    else result = kRefused;
  }
  if (edgePoints != smallEdges) delete[] edgePoints;
  if (facePoints != smallFaces) delete[] facePoints;
  return result;
}

}  // namespace

namespace QorTavInternal {

bool IsShadedSharp(QorNepVertex* iVertex, QorTavVertexType iType, int iNbSharp) {
  return IsSharpKind(iType, iNbSharp) && HasSectorBound(iVertex);
}

int ComputeNormalAtSmoothVertex(QorNepVertex* iVertex, QorMathVector& oNormal, int iLevel) {
  if (!iVertex || !iVertex->GetMesh()) return kRefused;
  if (iLevel < 1) return kBadLevel;
  if (iLevel > kMaxGridLevel) return kRefused;
  int nbSharp = 0, error = 0;
  const QorTavVertexType type = TypeOfVertex(iVertex, iLevel, nbSharp, error);
  if (error || static_cast<int>(type) > 2 || (type == QorTavVertexType::Crease && nbSharp >= 2)) return kRefused;
  return SmoothRingNormal(iVertex, oNormal, iLevel);
}

int ComputeNormalInFaceSector(QorNepVertex* iVertex, QorNepFace* iFace, QorMathVector& oNormal, int iLevel) {
  if (!iVertex || !iFace) return kRefused;
  QorNepMesh* mesh = iVertex->GetMesh();
  if (!mesh || !mesh->GetFaces()) return kRefused;
  if (iLevel < 1) return kBadLevel;
  int nbSharp = 0, error = 0;
  const QorTavVertexType type = TypeOfVertex(iVertex, iLevel, nbSharp, error);
  if (error || !IsSharpKind(type, nbSharp)) return kRefused;
  QorListPtrQorNepEdge surface;
  const QorListPtrQorNepEdge* edges = QorTavInternal::SurfaceEdges(iVertex, surface);
  if (!edges) return kRefused;
  Sectors sectors;
  if (FindSectors(iLevel, *edges, 0, sectors) != kDone) return kRefused;

  // The face lies on the step from the edge arriving at the vertex in it to
  // the edge leaving it there.
  const int n = edges->Size();
  const int index = iFace->GetVertexIndex(iVertex);
  if (index < 1) return kRefused;
  const QorNepEdge* leaving = iFace->GetEdge(index);
  const QorNepEdge* arriving = iFace->GetEdge(index == 1 ? iFace->GetNbEdges() : index - 1);
  int step = -1;
  for (int j = 0; j < n && step < 0; ++j)
    if ((*edges)[j + 1] == arriving && (*edges)[(j + 1) % n + 1] == leaving) step = j;
  if (step < 0) return kRefused;
  int sector = -1;
  for (int s = 0; s < sectors._Count && sector < 0; ++s) {
    const int start = sectors._Start[s], end = sectors._End[s];
    if ((step >= start && step < end) || (step + n >= start && step + n < end)) sector = s;
  }
  if (sector < 0) return kRefused;

  QorMathVector sum;
  const int start = sectors._Start[sector], end = sectors._End[sector];
  for (int j = start; j < end; ++j) {
    const QorNepFace* face = StepFace(*edges, j % n, iVertex);
    int daughter = 0, side = 0, corner = 0;
    if (!face || !CornerGrid(face, iVertex, iLevel, daughter, side, corner)) return kRefused;
    const double* c = CornerCellPoint(face, iLevel, daughter, side, corner, 0, 0);
    // A and B follow the face's sides from the corner, A first going round
    // the face: (1,0) and (0,1) at corners 0 and 1, (m,m-1) and (m-1,m) at
    // corner 2, (0,m-1) and (1,m) at corner 3.
    const bool along = corner < 2;
    const double* a = CornerCellPoint(face, iLevel, daughter, side, corner, along ? 1 : 0, along ? 0 : 1);
    const double* b = CornerCellPoint(face, iLevel, daughter, side, corner, along ? 0 : 1, along ? 1 : 0);
    if (!c || !a || !b) return kRefused;
    QorMathVector normal = Difference(a, c).Cross(Difference(b, c));
    if (normal.Normalize() > 0.0) AddAligned(sum, normal);
  }
  QorMathVector normal = sum * (1.0 / (end - start));
  if (!(normal.Normalize() > 0.0) || normal.SquareNorm() < 0.5) return kRefused;
  if (normal.Dot(NormalFace(iFace)) < 0.0) normal = -normal;
  oNormal = normal;
  return kDone;
}

int ComputeNormalAtSharpVertex(QorNepVertex* iVertex, QorMathVector& oNormal, int iLevel, double /*iTolerance*/) {
  if (!iVertex) return kRefused;
  if (iLevel < 1) return kBadLevel;
  int nbSharp = 0, error = 0;
  const QorTavVertexType type = TypeOfVertex(iVertex, iLevel, nbSharp, error);
  if (error || !IsSharpKind(type, nbSharp)) return kRefused;
  QorListPtrQorNepEdge surface;
  const QorListPtrQorNepEdge* edges = QorTavInternal::SurfaceEdges(iVertex, surface);
  if (!edges) return kRefused;
  Sectors sectors;
  if (FindSectors(iLevel, *edges, 0, sectors) != kDone || sectors._Count != 1) return kRefused;

  const int n = edges->Size();
  const int start = sectors._Start[0], end = sectors._End[0];
  QorMathVector sum, reference;
  bool haveReference = false;
  for (int j = start; j < end; ++j) {
    QorNepFace* face = StepFace(*edges, j % n, iVertex);
    int daughter = 0, side = 0, corner = 0;
    if (!face || !CornerGrid(face, iVertex, iLevel, daughter, side, corner)) return kRefused;
    if (!haveReference) {
      reference = NormalFace(face);
      haveReference = true;
    }
    const double* p = CornerCellPoint(face, iLevel, daughter, side, corner, 0, 0);
    // The corner's neighbours along the grid's first and second index.
    const double* a = CornerCellPoint(face, iLevel, daughter, side, corner, 1, 0);
    const double* b = CornerCellPoint(face, iLevel, daughter, side, corner, 0, 1);
    if (!p || !a || !b) return kRefused;
    AddAligned(sum, Difference(a, p).Cross(Difference(b, p)));
  }
  QorMathVector normal = sum * (1.0 / (end - start));
  if (!(normal.Normalize() > 0.0) || normal.SquareNorm() < 0.5) return kRefused;
  if (normal.Dot(reference) < 0.0) normal = -normal;
  oNormal = normal;
  return kDone;
}

}  // namespace QorTavInternal

namespace {

// A normal handed out is a unit vector: a neighbourhood so large that its
// products overflow gives no direction, and is refused.
int UnitOrRefused(int iResult, const QorMathVector& iNormal, QorMathVector& oNormal) {
  if (iResult != kDone) return iResult;
  if (!std::isfinite(iNormal.X()) || !std::isfinite(iNormal.Y()) || !std::isfinite(iNormal.Z()) ||
      !(std::fabs(iNormal.SquareNorm() - 1.0) < 1e-9))
    return kRefused;
  oNormal = iNormal;
  return kDone;
}

int VertexNormalByRule(QorNepVertex* iVertex, QorMathVector& oNormal, int iLevel, double iTolerance) {
  try {
    if (!iVertex) return kRefused;
    if (iLevel < 1) return kBadLevel;
    int nbSharp = 0, error = 0;
    const QorTavVertexType type = TypeOfVertex(iVertex, iLevel, nbSharp, error);
    if (error) return kRefused;
    if (IsSharpKind(type, nbSharp)) {
      if (!QorTavInternal::IsShadedSharp(iVertex, type, nbSharp)) return SmoothRingNormal(iVertex, oNormal, iLevel);
      return QorTavInternal::ComputeNormalAtSharpVertex(iVertex, oNormal, iLevel, iTolerance);
    }
    if (type == QorTavVertexType::Crease || SurfaceValence(iVertex) >= 3)
      return QorTavInternal::ComputeNormalAtSmoothVertex(iVertex, oNormal, iLevel);
    return kRefused;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return kRefused;
  }
}

int VertexNormalOnFaceSide(QorNepVertex* iVertex, QorNepFace* iFace, QorMathVector& oNormal, int iLevel) {
  try {
    if (!iVertex || !iFace) return kRefused;
    if (iLevel < 1) return kBadLevel;
    if (iLevel == 1) {
      int nbSharp = 0, error = 0;
      const QorTavVertexType type = TypeOfVertex(iVertex, iLevel, nbSharp, error);
      if (error) return kRefused;
      const int kind = static_cast<int>(type);
      if (kind <= 1 && SurfaceValence(iVertex) < 3) return kRefused;
      if (kind <= 1 || (type == QorTavVertexType::Crease && nbSharp < 2))
        return QorTavInternal::ComputeNormalAtSmoothVertex(iVertex, oNormal, iLevel);
      if (!QorTavInternal::IsShadedSharp(iVertex, type, nbSharp)) return SmoothRingNormal(iVertex, oNormal, iLevel);
      return QorTavInternal::ComputeNormalInFaceSector(iVertex, iFace, oNormal, iLevel);
    }
    const QorTavEvalLocation location(iFace, iVertex, iLevel);
    if (location.GetFace() != iFace) return kRefused;
    QorTavEvalCommand command;
    command.OrderEvalNormal();
    QorTavMultiEvaluator* evaluator = QorTavCreateMultiEvaluator(command);
    if (!evaluator) return kBadLevel;
    QorTavEvalResult result;
    const QorNepDiag diag = evaluator->Eval(location, result);
    delete evaluator;
    if (diag != QorNepDiag::Success) return kRefused;
    // The evaluator's normal is du x dv of the face's grid, the opposite side.
    QorMathVector normal;
    result.GetNormal(normal);
    oNormal = -normal;
    return kDone;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return kRefused;
  }
}

}  // namespace

int NormalAtVertex(QorNepVertex* iVertex, QorMathVector& oNormal, int iLevel, double iTolerance) {
  QorMathVector normal;
  return UnitOrRefused(VertexNormalByRule(iVertex, normal, iLevel, iTolerance), normal, oNormal);
}

int NormalAtVertex(QorNepVertex* iVertex, QorNepFace* iFace, QorMathVector& oNormal, int iLevel,
                   double /*iTolerance*/) {
  QorMathVector normal;
  return UnitOrRefused(VertexNormalOnFaceSide(iVertex, iFace, normal, iLevel), normal, oNormal);
}
