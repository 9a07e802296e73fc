// The level-N evaluator: points of the subdivision surface at one level, and
// grid normals of a face at that level.
#include "QorTavLevelNEvaluator.h"

#include "QorMathPoint.h"
#include "QorMathSetOfPoints.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavFaceData.h"
#include "QorTavLevelTables.h"
#include "QorTavVertexNormals.h"

#include <cmath>
#include <new>
#include <vector>

namespace {

constexpr int kMaxGridLevel = 30;
constexpr unsigned int kBeyondPoint = QorTavEvalCommand::CommandFirstDeriv | QorTavEvalCommand::CommandNormal |
                                      QorTavEvalCommand::CommandSecondDeriv |
                                      QorTavEvalCommand::CommandPrincipalCurvatures |
                                      QorTavEvalCommand::CommandThirdDeriv;
constexpr double kVertexNormalTolerance = 0.001;

// Results of the grid operations.
constexpr int kSuccess = 0;
constexpr int kInvalid = 1;
constexpr int kMissing = -666;
constexpr int kNoInput = 666;
constexpr int kBadRequest = -1;

// Points iFrom..iTo of the row inside side iSide of the face's grid (son quad
// iDaughter, side n) into the set from ioIndex on; a point the kernel does not
// give is the origin.
void WriteRow(const QorNepFace* iFace, int iDaughter, int iSide, int iN, int iLevel, int iFrom, int iTo,
              QorMathSetOfPoints& oRow, int& ioIndex) {
  for (int t = iFrom; t <= iTo; ++t) {
    int u = 0, v = 0;
    QorTavInternal::RowPoint(iSide, t, iN, u, v);
    const double* point = iFace->GetPoint(u, v, iLevel, iDaughter);
    oRow.SetPoint(point ? QorMathPoint(point) : QorMathPoint(), ioIndex++);
  }
}

// The row of the neighbour's grid next to side iSide of the face (or of its
// son quad), in the direction in which the neighbour runs the shared side:
// the neighbour's full row across a side of a four-sided face (both son
// quads of a triangle neighbour, their shared point once), the other son
// quad's row across an inner side of a son quad, and across a triangle edge
// the neighbour son quad's row or the half of a four-sided neighbour's row.
// 0; 1 for a side without neighbour or a failed subdivision; -666 when the
// face has no mesh or no subdivision operator can be made.
int NeighbourRow(QorNepFace* iFace, int iLevel, int iDaughter, int iSide, QorMathSetOfPoints& oRow) {
  QorTavFaceData faceData(iFace, nullptr, 0, iLevel, iDaughter);
  QorNepFace* neighbour = nullptr;
  int neighbourDaughter = 0, neighbourSide = 0;
  if (faceData.GetNeighbourFace(iFace, iFace->IsQuad() ? 0 : iDaughter, iSide, neighbour, neighbourDaughter,
                                neighbourSide) != 0 ||
      !neighbour)
    return kInvalid;
  if (neighbour->GetMaxLevelComputed() != iLevel) {
    QorNepMesh* mesh = neighbour->GetMesh();
    if (!mesh) return kMissing;
    QorNepMRSubdivisionOperator* subdivision = QorNepCreateMRSubdivision(mesh, iLevel, 1);
    if (!subdivision) return kMissing;
    const QorNepDiag diag = subdivision->SubdivideFace(neighbour, iLevel);
    delete subdivision;
    if (diag != QorNepDiag::Success) return kInvalid;
  }
  const int full = 1 << iLevel, half = full / 2;
  int index = 0;
  if (iFace->IsQuad()) {
    if (neighbour->IsQuad()) {
      WriteRow(neighbour, 0, neighbourSide, full, iLevel, 0, full, oRow, index);
      return kSuccess;
    }
    // Across a triangle edge m: the son quad holding vertex m, then the one
    // holding vertex m+1.
    static const int kFirstHalf[3][2] = {{1, 1}, {2, 2}, {3, 3}};
    static const int kSecondHalf[3][2] = {{2, 1}, {3, 2}, {1, 4}};
    const int m = neighbourSide;
    if (m < 1 || m > 3) return kInvalid;
    WriteRow(neighbour, kFirstHalf[m - 1][0], kFirstHalf[m - 1][1], half, iLevel, 0, half, oRow, index);
    WriteRow(neighbour, kSecondHalf[m - 1][0], kSecondHalf[m - 1][1], half, iLevel, 1, half, oRow, index);
    return kSuccess;
  }
  if (neighbourDaughter != 0) {
    WriteRow(neighbour, neighbourDaughter, neighbourSide, half, iLevel, 0, half, oRow, index);
    return kSuccess;
  }
  // A four-sided neighbour of a son quad: the half of its row along the
  // half of the triangle edge this son quad lies on. Halves that start at a
  // triangle vertex come last in the neighbour's direction.
  const bool startsAtVertex = (iDaughter == 1 && iSide == 1) || (iDaughter == 2 && iSide == 2) ||
                              (iDaughter == 3 && iSide == 3);
  const int from = startsAtVertex ? half : 0;
  WriteRow(neighbour, 0, neighbourSide, full, iLevel, from, from + half, oRow, index);
  return kSuccess;
}

QorMathVector Sub(const QorMathPoint& iTo, const QorMathPoint& iFrom) { return iTo - iFrom; }

class QorTavLevelNEvaluatorImpl final : public QorTavLevelNEvaluator {
public:
  explicit QorTavLevelNEvaluatorImpl(unsigned int iCommand) : _Command(iCommand) {}
  ~QorTavLevelNEvaluatorImpl() override {
    _Diag = QorNepDiag::Success;
    _Command = 0;
    _Face = nullptr;
    _Level = -1;
    _TabPoints = nullptr;
    _NbPoints = 0;
    _Daughter = 0;
  }

  QorNepDiag GetDiag() const override { return _Diag; }
  void SetCommand(const QorTavEvalCommand& iCommand) override { _Command = iCommand.GetMask(); }
  QorNepDiag Eval(const QorTavEvalLocation& iLocation, double* oXyz) override;
  int EvalPointsOfFace(QorNepFace* iFace, double* oPoints, int iNbPoints, int iLevel,
                       unsigned short iDaughter) override;
  int EvalPointsAndNormalsOfFace(QorNepFace* iFace, QorMathPoint* oPoints, QorMathVector* oNormals, int iNbPoints,
                                 int iLevel, int iDaughter) override;

private:
  // Checks the grid request and records it: 0, or 1 when refused.
  int AcceptGrid(QorNepFace* iFace, const void* iTable, int iNbPoints, int iLevel, int iDaughter, int& oSide);
  int FillGrid(QorMathPoint* oPoints, int iSide);

  QorNepDiag _Diag = QorNepDiag::Success;
  unsigned int _Command;
  QorNepFace* _Face = nullptr;
  int _Level = -1;
  double* _TabPoints = nullptr;
  int _NbPoints = 0;
  unsigned short _Daughter = 0;
};

QorNepDiag QorTavLevelNEvaluatorImpl::Eval(const QorTavEvalLocation& iLocation, double* oXyz) {
  try {
    _Diag = QorNepDiag::Success;
    const QorNepFace* face = iLocation.GetFace();
    if (!face) return _Diag = QorNepDiag::NullInputFace;
    const int daughter = iLocation.GetDaughter();
    if (static_cast<unsigned int>(daughter) > 3u) return _Diag = QorNepDiag::IndexOutOfRange;
    const int level = iLocation.GetLevel();
    if (level < 0 || level > kMaxGridLevel) return _Diag = QorNepDiag::InvalidValue;
    const int size = daughter == 0 ? 1 << level : (1 << level) / 2;
    const int u = iLocation.GetU(), v = iLocation.GetV();
    if (u < 0 || v < 0 || u > size || v > size) return _Diag = QorNepDiag::InvalidValue;
    if (_Command & QorTavEvalCommand::CommandPoint) {
      if (!oXyz) return _Diag = QorNepDiag::NullArgument;
      // The kernel's current points, without subdividing.
      const double* point = face->GetPoint(u, v, level, daughter);
      if (!point) return _Diag = QorNepDiag::NullObject;
      oXyz[0] = point[0];
      oXyz[1] = point[1];
      oXyz[2] = point[2];
    }
    if (_Command & kBeyondPoint) return _Diag = QorNepDiag::EvaluationNotAvailable;
    return _Diag;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    _Diag = QorNepDiag::NullObject;
    return _Diag;
  }
}

int QorTavLevelNEvaluatorImpl::AcceptGrid(QorNepFace* iFace, const void* iTable, int iNbPoints, int iLevel,
                                          int iDaughter, int& oSide) {
  if (!iFace || !iTable || iLevel < 1) return kInvalid;
  _Face = iFace;
  _Level = iLevel;
  _Daughter = static_cast<unsigned short>(iDaughter);
  _NbPoints = iNbPoints;
  // The kernel refuses deeper levels; their grids would not fit anyway.
  if (iLevel > QorNepMaxSubdivisionLevel) return kInvalid;
  const bool quad = iFace->IsQuad() != 0;
  if (!quad && (iDaughter < 1 || iDaughter > 3)) return kInvalid;
  const int side = (quad ? 1 << iLevel : 1 << (iLevel - 1)) + 1;
  if (static_cast<long long>(iNbPoints) != static_cast<long long>(side) * side) return kInvalid;
  _NbPoints = side;
  oSide = side;
  return kSuccess;
}

int QorTavLevelNEvaluatorImpl::FillGrid(QorMathPoint* oPoints, int iSide) {
  QorTavFaceData faceData(_Face, oPoints, iSide * iSide, _Level, _Daughter);
  return faceData.Run();
}

int QorTavLevelNEvaluatorImpl::EvalPointsOfFace(QorNepFace* iFace, double* oPoints, int iNbPoints, int iLevel,
                                                unsigned short iDaughter) {
  try {
    int side = 0;
    if (AcceptGrid(iFace, oPoints, iNbPoints, iLevel, iDaughter, side) != kSuccess) return kInvalid;
    _TabPoints = oPoints;
    const std::size_t count = static_cast<std::size_t>(side) * side;
    QorMathPoint* grid = new (std::nothrow) QorMathPoint[count];
    if (!grid) return kMissing;
    for (std::size_t i = 0; i < count; ++i) grid[i].SetCoord(oPoints[3 * i], oPoints[3 * i + 1], oPoints[3 * i + 2]);
    const int result = FillGrid(grid, side);
    // Points the fill did not reach keep what the caller put there.
    for (std::size_t i = 0; i < count; ++i) grid[i].GetCoord(oPoints[3 * i], oPoints[3 * i + 1], oPoints[3 * i + 2]);
    delete[] grid;
    return result;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return -666;
  }
}

// Where the grid folds onto itself (coincident neighbours) the rules give no
// direction and the normal stays undefined (not of unit length); it takes
// the normal of the nearest point where one is defined, nearest by grid
// steps, so that every point of a successful grid has a unit normal. False
// when no point of the grid has one.
bool FillUndefinedNormals(QorMathVector* ioNormals, int iSide) {
  const int count = iSide * iSide;
  auto defined = [](const QorMathVector& iNormal) { return std::fabs(iNormal.Norm() - 1.0) < 1e-6; };
  std::vector<int> queue;
  std::vector<char> known(static_cast<std::size_t>(count), 0);
  for (int k = 0; k < count; ++k)
    if (defined(ioNormals[k])) {
      known[static_cast<std::size_t>(k)] = 1;
      queue.push_back(k);
    }
  if (queue.empty()) return false;
  if (static_cast<int>(queue.size()) == count) return true;
  // Breadth first from every defined point at once: each undefined point is
  // reached first from one of the defined points nearest to it.
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const int k = queue[i];
    const int u = k / iSide, v = k % iSide;
    const int next[4][2] = {{u + 1, v}, {u - 1, v}, {u, v + 1}, {u, v - 1}};
    for (const auto& uv : next) {
      if (uv[0] < 0 || uv[0] >= iSide || uv[1] < 0 || uv[1] >= iSide) continue;
      const int j = uv[0] * iSide + uv[1];
      if (known[static_cast<std::size_t>(j)]) continue;
      known[static_cast<std::size_t>(j)] = 1;
      ioNormals[j] = ioNormals[k];
      queue.push_back(j);
    }
  }
  return true;
}

int QorTavLevelNEvaluatorImpl::EvalPointsAndNormalsOfFace(QorNepFace* iFace, QorMathPoint* oPoints,
                                                          QorMathVector* oNormals, int iNbPoints, int iLevel,
                                                          int iDaughter) {
  try {
    if (!iFace || iLevel < 0) return kNoInput;
    const bool quad = iFace->IsQuad() != 0;
    if (!quad && (iDaughter < 1 || iDaughter > 3 || iLevel == 0)) return kBadRequest;
    if (!oPoints || !oNormals) return kNoInput;
    if (iLevel > kMaxGridLevel) return kBadRequest;
    const int n = quad ? 1 << iLevel : 1 << (iLevel - 1);
    const int s = n + 1;
    if (static_cast<long long>(iNbPoints) != static_cast<long long>(s) * s) return kBadRequest;

    // Hard sides have no neighbour row: borders, and sharp edges without the
    // smoothing flag. Only the two sides of a son quad on the triangle's edges
    // can be hard.
    auto hard = [](const QorNepEdge* iEdge) {
      return iEdge && (!iEdge->GetSecondFace() || (iEdge->GetSharpness() != 0 && iEdge->GetSmoothing() == 0));
    };
    bool hardSide[5] = {false, false, false, false, false};
    if (quad) {
      for (int k = 1; k <= 4; ++k) hardSide[k] = hard(iFace->GetEdge(k));
    } else {
      static const int kSonSides[3][2][2] = {{{1, 1}, {4, 3}}, {{1, 1}, {2, 2}}, {{2, 2}, {3, 3}}};
      for (const auto& pair : kSonSides[iDaughter - 1]) hardSide[pair[0]] = hard(iFace->GetEdge(pair[1]));
    }

    int side = 0;
    if (AcceptGrid(iFace, oPoints, iNbPoints, iLevel, iDaughter, side) != kSuccess) return kInvalid;
    _TabPoints = nullptr;
    const int fill = FillGrid(oPoints, side);
    if (fill != kSuccess) return fill;

    auto at = [&](int iU, int iV) -> const QorMathPoint& { return oPoints[iU * s + iV]; };
    auto normalAt = [&](int iU, int iV) -> QorMathVector& { return oNormals[iU * s + iV]; };
    // Every normal starts undefined, so that one no rule writes (a corner
    // whose vertex has no normal rule) is filled in below like a degenerate
    // one, never left as the caller's value.
    for (int k = 0; k < iNbPoints; ++k) oNormals[k] = QorMathVector();

    // Normals at the face's vertices.
    static const int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (quad) {
      for (int k = 1; k <= 4; ++k) {
        const QorNepEdge* edge = iFace->GetEdge(k);
        QorNepVertex* vertex = edge ? edge->GetStartVertex(iFace) : nullptr;
        if (!vertex) return kInvalid;
        QorMathVector normal;
        const int result = NormalAtVertex(vertex, iFace, normal, iLevel, kVertexNormalTolerance);
        if (result > 0) return kInvalid;
        if (result == 0) normalAt(kCorners[k - 1][0] * n, kCorners[k - 1][1] * n) = normal;
      }
    } else {
      QorNepVertex* vertex = iFace->GetVertex(iDaughter);
      if (!vertex) return kMissing;
      QorMathVector normal;
      if (NormalAtVertex(vertex, iFace, normal, iLevel, kVertexNormalTolerance) != 0) return kInvalid;
      normal.Normalize();
      normalAt(kCorners[iDaughter - 1][0] * n, kCorners[iDaughter - 1][1] * n) = normal;

      // The other three corners: the middles of the two triangle edges and the
      // centre. With the kernel's ring order (E0 = +v, E1 = +u, E2 = -v,
      // E3 = -u of the son quad's frame) the sum of the cross products of
      // consecutive ring points lies on the grid normals' side, and so do the
      // one-sided forms below; both son quads at a middle give the same value.
      QorNepFace* face = iFace;
      auto pointOf = [&](int iSon, int iU, int iV, QorMathPoint& oPoint) {
        const double* point = face->GetPoint(iU, iV, iLevel, iSon);
        if (point) oPoint = QorMathPoint(point);
        return point != nullptr;
      };
      auto ringNormal = [&](int iSon, int iU, int iV, int iCount, QorMathVector& oNormal) {
        double edgeBuffer[12], faceBuffer[12];
        double* edgePoints = edgeBuffer;
        double* facePoints = faceBuffer;
        int nbEdges = 4, nbFaces = 4;
        const QorNepDiag diag =
            face->GetOneRingOfPoints(edgePoints, nbEdges, facePoints, nbFaces, iLevel, iU, iV, iSon, 1);
        QorMathPoint centre;
        if (diag != QorNepDiag::Success || nbEdges != iCount || !pointOf(iSon, iU, iV, centre)) return false;
        QorMathVector sum;
        for (int k = 0; k < iCount; ++k) {
          const QorMathVector a = Sub(QorMathPoint(edgePoints + 3 * k), centre);
          const QorMathVector b = Sub(QorMathPoint(edgePoints + 3 * ((k + 1) % iCount)), centre);
          sum += a.Cross(b);
        }
        oNormal = sum;
        return true;
      };
      struct Middle {
        int _Edge;     // triangle edge 1..3
        int _RingSon;  // son quad and grid point where the kernel gives its ring
        int _RingU, _RingV;
        int _Q[3][3];  // son quad and grid point of Q1, Q2, Q3
      };
      // Q1 next along the edge towards vertex k, Q2 next on the inner line
      // towards the centre, Q3 next along the edge towards vertex k+1. In grid
      // coordinates -1 stands for n-1 and -2 for n.
      static const Middle kMiddles[3] = {{1, 2, 0, 0, {{1, -1, 0}, {2, 0, 1}, {2, 1, 0}}},
                                         {2, 3, -2, 0, {{2, -2, -1}, {3, -1, 0}, {3, -2, 1}}},
                                         {3, 1, 0, -2, {{3, 1, -2}, {1, 1, -2}, {1, 0, -1}}}};
      // Where each middle sits in each son quad.
      static const int kMiddleCorner[3][3][2] = {
          {{1, 0}, {0, 0}, {-1, -1}}, {{-1, -1}, {1, 1}, {1, 0}}, {{0, 1}, {-1, -1}, {0, 1}}};
      auto coordinate = [&](int iCode) { return iCode == -1 ? n - 1 : (iCode == -2 ? n : iCode); };
      for (const Middle& middle : kMiddles) {
        const int* corner = kMiddleCorner[middle._Edge - 1][iDaughter - 1];
        if (corner[0] < 0) continue;
        QorMathVector normal;
        if (hard(iFace->GetEdge(middle._Edge))) {
          QorMathPoint centre, q[3];
          bool ok = pointOf(middle._RingSon, coordinate(middle._RingU), coordinate(middle._RingV), centre);
          for (int i = 0; i < 3 && ok; ++i)
            ok = pointOf(middle._Q[i][0], coordinate(middle._Q[i][1]), coordinate(middle._Q[i][2]), q[i]);
          if (!ok) return kMissing;
          const QorMathVector q1 = Sub(q[0], centre), q2 = Sub(q[1], centre), q3 = Sub(q[2], centre);
          normal = q1.Cross(q2) + q2.Cross(q3);
        } else if (!ringNormal(middle._RingSon, coordinate(middle._RingU), coordinate(middle._RingV), 4, normal)) {
          return kBadRequest;
        }
        normal.Normalize();
        normalAt(corner[0] * n, corner[1] * n) = normal;
      }
      static const int kCentreCorner[3][2] = {{1, 1}, {0, 1}, {0, 0}};
      QorMathVector centreNormal;
      if (!ringNormal(3, 0, 0, 3, centreNormal)) return kBadRequest;
      centreNormal.Normalize();
      normalAt(kCentreCorner[iDaughter - 1][0] * n, kCentreCorner[iDaughter - 1][1] * n) = centreNormal;
    }

    // Points of the sides. d1..d4 run to (u+1, v), (u, v+1), (u-1, v),
    // (u, v-1); the one across side k is d4, d1, d2, d3 for k = 1..4, taken
    // from the neighbour's row, which runs against the side.
    QorMathSetOfPoints row(s);
    static const int kMissingDirection[5] = {0, 3, 0, 1, 2};
    for (int k = 1; k <= 4; ++k) {
      if (!hardSide[k]) {
        if (!row.GetPoints() || NeighbourRow(iFace, iLevel, iDaughter, k, row) != kSuccess) return kInvalid;
      }
      for (int t = 1; t < n; ++t) {
        int u = 0, v = 0;
        QorTavInternal::SidePoint(k, t, n, u, v);
        const QorMathPoint& p = at(u, v);
        const int missing = kMissingDirection[k];
        QorMathVector d[4];
        const int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (int i = 0; i < 4; ++i) {
          if (i == missing) continue;
          d[i] = Sub(at(u + steps[i][0], v + steps[i][1]), p);
        }
        QorMathVector sum;
        if (hardSide[k]) {
          // The two products whose vectors both stay in the grid.
          sum = d[(missing + 1) % 4].Cross(d[(missing + 2) % 4]) + d[(missing + 2) % 4].Cross(d[(missing + 3) % 4]);
        } else {
          d[missing] = Sub(row.GetPoints()[n - t], p);
          for (int i = 0; i < 4; ++i) sum += d[i].Cross(d[(i + 1) % 4]);
        }
        QorMathVector normal = -sum;
        normal.Normalize();
        normalAt(u, v) = normal;
      }
    }

    // Inner points.
    for (int u = 1; u < n; ++u) {
      for (int v = 1; v < n; ++v) {
        const QorMathPoint& p = at(u, v);
        const QorMathVector d1 = Sub(at(u + 1, v), p), d2 = Sub(at(u, v + 1), p);
        const QorMathVector d3 = Sub(at(u - 1, v), p), d4 = Sub(at(u, v - 1), p);
        QorMathVector normal = -(d1.Cross(d2) + d2.Cross(d3) + d3.Cross(d4) + d4.Cross(d1));
        normal.Normalize();
        normalAt(u, v) = normal;
      }
    }
    return FillUndefinedNormals(oNormals, s) ? kSuccess : kInvalid;
  } catch (...) {
    // Memory ran out: nothing escapes the library.
    return -666;
  }
}

}  // namespace

QorTavLevelNEvaluator::~QorTavLevelNEvaluator() = default;

QorTavLevelNEvaluator* QorTavCreateLevelNEvaluator(const QorTavEvalCommand& iCommand) {
  return new (std::nothrow) QorTavLevelNEvaluatorImpl(iCommand.GetMask());
}
