#ifndef QORTAVMULTIEVALUATORRV5_H
#define QORTAVMULTIEVALUATORRV5_H

// The multi-resolution evaluator of the limit surface. Its stages live in
// files of their own:
//   QorTavMultiEvaluator.cpp             Eval, the cache, vertex and centre limits
//   QorTavMultiEvaluatorGrids.cpp        limit grids of quads and son quads
//   QorTavMultiEvaluatorDerivatives.cpp  derivatives, normal and curvatures
// A four-sided face in a regular neighbourhood is evaluated as its B-spline
// patch (QorTavRegularPatch.h) without the kernel's level points.

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalResult.h"
#include "QorTavMultiEvaluator.h"
#include "QorTavRegularPatch.h"

#include <cstddef>
#include <new>
#include <vector>

class QorNepEdge;
class QorNepFace;
class QorNepVertex;

namespace QorTavInternal {

// Room for iSize doubles in a buffer kept from one grid to the next: made
// again only when it is too small or more than iSlack times too large.
// False, with no buffer, when memory runs out.
inline bool ReserveDoubles(double*& ioData, std::size_t& ioCapacity, std::size_t iSize, std::size_t iSlack) {
  if (ioData && ioCapacity >= iSize && ioCapacity <= iSlack * iSize) return true;
  delete[] ioData;
  ioData = new (std::nothrow) double[iSize];
  ioCapacity = ioData ? iSize : 0;
  return ioData != nullptr;
}

// The command bits that ask for first derivatives (the normal and the
// curvatures are made from them) and for second derivatives.
constexpr unsigned int kFirstBits = QorTavEvalCommand::CommandFirstDeriv | QorTavEvalCommand::CommandNormal |
                                    QorTavEvalCommand::CommandPrincipalCurvatures;
constexpr unsigned int kSecondBits =
    QorTavEvalCommand::CommandSecondDeriv | QorTavEvalCommand::CommandPrincipalCurvatures;

// The control points of a 3x3 block of a grid around a centre, in the
// centre's (u, v) frame: _Points[1 + du][1 + dv].
struct GridBlock {
  double _Points[3][3][3];
  const double* operator()(int iDu, int iDv) const { return _Points[1 + iDu][1 + iDv]; }
  void Set(int iDu, int iDv, const double* iPoint) {
    double* target = _Points[1 + iDu][1 + iDv];
    target[0] = iPoint[0];
    target[1] = iPoint[1];
    target[2] = iPoint[2];
  }
};

// A 3x3 block read in place from a grid of points stored u-major: the centre
// and the distance in doubles between consecutive u.
struct GridWindow {
  const double* _Centre;
  std::ptrdiff_t _StrideU;
  const double* operator()(int iDu, int iDv) const { return _Centre + iDu * _StrideU + 3 * iDv; }
};

// Derivatives of the limit surface at one grid point.
struct Differential {
  QorMathVector _Du, _Dv, _Duu, _Duv, _Dvv;
};

// The limit of the centre of a regular 3x3 block: the tensor product of the
// cubic B-spline's (1, 4, 1) / 6.
template <class Block>
inline void TensorLimit(const Block& iBlock, double* oPoint) {
  for (int i = 0; i < 3; ++i) {
    const double before = iBlock(-1, -1)[i] + 4.0 * iBlock(-1, 0)[i] + iBlock(-1, 1)[i];
    const double at = iBlock(0, -1)[i] + 4.0 * iBlock(0, 0)[i] + iBlock(0, 1)[i];
    const double after = iBlock(1, -1)[i] + 4.0 * iBlock(1, 0)[i] + iBlock(1, 1)[i];
    oPoint[i] = (before + 4.0 * at + after) * (1.0 / 36.0);
  }
}

// The derivatives at the centre of a regular 3x3 block, the grid step being
// 1/iScale: first derivatives are central differences of the (1, 4, 1) / 6
// averages of the rows on either side, second derivatives their second
// differences, the mixed one the difference of the diagonals.
template <class Block>
inline void TensorDerivatives(const Block& iBlock, double iScale, bool iSecond, Differential& oDifferential) {
  double du[3], dv[3];
  const double first = iScale / 12.0;
  for (int i = 0; i < 3; ++i) {
    const double uBefore = iBlock(-1, -1)[i] + 4.0 * iBlock(-1, 0)[i] + iBlock(-1, 1)[i];
    const double uAfter = iBlock(1, -1)[i] + 4.0 * iBlock(1, 0)[i] + iBlock(1, 1)[i];
    const double vBefore = iBlock(-1, -1)[i] + 4.0 * iBlock(0, -1)[i] + iBlock(1, -1)[i];
    const double vAfter = iBlock(-1, 1)[i] + 4.0 * iBlock(0, 1)[i] + iBlock(1, 1)[i];
    du[i] = first * (uAfter - uBefore);
    dv[i] = first * (vAfter - vBefore);
  }
  oDifferential._Du.SetCoord(du[0], du[1], du[2]);
  oDifferential._Dv.SetCoord(dv[0], dv[1], dv[2]);
  if (!iSecond) return;
  double duu[3], dvv[3], duv[3];
  const double second = iScale * iScale / 6.0, mixed = iScale * iScale / 4.0;
  for (int i = 0; i < 3; ++i) {
    const double uBefore = iBlock(-1, -1)[i] + 4.0 * iBlock(-1, 0)[i] + iBlock(-1, 1)[i];
    const double uAt = iBlock(0, -1)[i] + 4.0 * iBlock(0, 0)[i] + iBlock(0, 1)[i];
    const double uAfter = iBlock(1, -1)[i] + 4.0 * iBlock(1, 0)[i] + iBlock(1, 1)[i];
    const double vBefore = iBlock(-1, -1)[i] + 4.0 * iBlock(0, -1)[i] + iBlock(1, -1)[i];
    const double vAt = iBlock(-1, 0)[i] + 4.0 * iBlock(0, 0)[i] + iBlock(1, 0)[i];
    const double vAfter = iBlock(-1, 1)[i] + 4.0 * iBlock(0, 1)[i] + iBlock(1, 1)[i];
    duu[i] = second * (uAfter - 2.0 * uAt + uBefore);
    dvv[i] = second * (vAfter - 2.0 * vAt + vBefore);
    duv[i] = mixed * ((iBlock(1, 1)[i] + iBlock(-1, -1)[i]) - (iBlock(1, -1)[i] + iBlock(-1, 1)[i]));
  }
  oDifferential._Duu.SetCoord(duu[0], duu[1], duu[2]);
  oDifferential._Dvv.SetCoord(dvv[0], dvv[1], dvv[2]);
  oDifferential._Duv.SetCoord(duv[0], duv[1], duv[2]);
}

}  // namespace QorTavInternal

class QorTavMultiEvaluatorRv5 final : public QorTavMultiEvaluator {
public:
  explicit QorTavMultiEvaluatorRv5(unsigned int iCommand);
  ~QorTavMultiEvaluatorRv5() override;
  QorTavMultiEvaluatorRv5(const QorTavMultiEvaluatorRv5&) = delete;
  QorTavMultiEvaluatorRv5& operator=(const QorTavMultiEvaluatorRv5&) = delete;

  QorNepDiag GetDiag() const override { return _Diag; }
  QorNepDiag Eval(const QorTavEvalLocation& iLocation, QorTavEvalResult& oResult) override;
  void SetCommand(const QorTavEvalCommand& iCommand) override;

private:
  // Where a location lies, for the choice of a stencil.
  struct Place;

  // Limit points.
  QorNepDiag ComputeLimitPoint(int iU, int iV, QorNepFace* iFace, int iLevel, short iDaughter, double oPoint[3]);
  void ResetCache();
  QorNepDiag ComputeLimitPointAtVertex(QorNepVertex* iVertex, int iLevel, double oPoint[3]);
  QorNepDiag ComputeLimitPointForCenterTriangularFaceVertex(QorNepFace* iFace, int iLevel, double oPoint[3]);
  QorNepDiag VertexLimit(QorNepVertex* iVertex, int iLevel, double oPoint[3], bool iTraceRing);

  // Grids.
  QorNepDiag ComputeGrid(QorNepFace* iFace, int iLevel, short iDaughter);
  // The cached grid of the face as its B-spline patch, _Patch holding the
  // patch's control points.
  QorNepDiag ComputeRegularGrid(QorNepFace* iFace, int iLevel);
  // The patch of the location's four-sided face when its neighbourhood is
  // regular and the level one the kernel could reach; null otherwise.
  const QorTavInternal::RegularPatch* LocationPatch(QorNepFace* iFace, int iLevel);
  QorNepDiag ComputeInnerLimitPointsOfQuadFace();
  QorNepDiag ComputeLimitPointsOnFaceEdges();
  QorNepDiag ComputeInnerLimitPointsOfTriangularFace();
  QorNepDiag ComputeLimitPointsOnTriangularFaceLines();
  bool HoldsGrid(const QorNepFace* iFace, int iLevel, int iDaughter) const {
    return _CachedGrid && iFace == _CachedFace && iLevel == _CachedLevel && iDaughter == _CachedDaughter;
  }
  // Control point (u, v) of the cached four-sided grid, one step beyond a
  // side allowed; null when the cache does not hold it.
  const double* ControlPoint(int iU, int iV) const;
  // Whether the 3x3 block around (u, v) of the cached four-sided grid is
  // held, and where it lies.
  bool ControlWindow(int iU, int iV, QorTavInternal::GridWindow& oWindow) const;
  QorNepDiag ReadArrayRing(const QorNepFace* iFace, int iLevel, int iU, int iV, int iDaughter, int iNbPoints);
  QorNepDiag RingLimit(const QorNepFace* iFace, int iLevel, int iU, int iV, int iDaughter, double* oPoint);

  // Derivatives.
  QorNepDiag EvalDifferential(const QorTavEvalLocation& iLocation, QorTavEvalResult& oResult);
  QorNepDiag Classify(const QorTavEvalLocation& iLocation, Place& oPlace) const;
  QorNepDiag GatherBlock(const QorNepFace* iFace, int iLevel, int iDaughter, int iU, int iV,
                         QorTavInternal::GridBlock& oBlock);
  const double* GridPoint(const QorNepFace* iFace, int iLevel, int iDaughter, int iU, int iV) const;
  QorNepDiag RegularStencil(const Place& iPlace, bool iSecond, QorTavInternal::Differential& oDifferential);
  QorNepDiag BorderStencil(const Place& iPlace, QorTavInternal::Differential& oDifferential);
  QorNepDiag CornerStencil(const Place& iPlace, QorTavInternal::Differential& oDifferential);
  QorNepDiag Fallback(const Place& iPlace, QorTavEvalResult& oResult);
  QorNepDiag WriteDifferential(const QorTavInternal::Differential& iDifferential, QorTavEvalResult& oResult);
  // The derivatives of the B-spline patch at (u, v): from the cached
  // grid's column sums when it is the patch's, else from iPatch.
  void RegularDifferential(const QorTavInternal::RegularPatch* iPatch, int iLevel, int iU, int iV, bool iSecond,
                           QorTavInternal::Differential& oDifferential);
  // The column sums of kind iKind of every row of the patch's grid,
  // computed at the first call: row u at the result + 12 u.
  const double* KindSums(int iKind);
  // d/du at (u, v) of the patch's grid (d/dv DvOffset() doubles after it),
  // made for the whole grid at the first call; null when the cached grid is
  // not the patch's, its level is above kMaxDerivativeGridLevel or memory
  // runs out.
  const double* FirstDerivatives(int iU, int iV) {
    if (!_HasDerivativeGrid && !MakeDerivativeGrid()) return nullptr;
    return _DerivativeGrid + 3 * (static_cast<std::size_t>(iU) * (_CachedSide + 1) + iV);
  }
  bool MakeDerivativeGrid();
  std::size_t DvOffset() const {
    return 3 * (static_cast<std::size_t>(_CachedSide) + 1) * (static_cast<std::size_t>(_CachedSide) + 1);
  }
  // The first derivatives (three doubles each) and the normal of a point
  // where no second derivative is asked for, as WriteDifferential writes
  // them.
  QorNepDiag WriteFirstDifferential(const double* iDu, const double* iDv, QorTavEvalResult& oResult) const {
    const QorMathVector du(iDu[0], iDu[1], iDu[2]), dv(iDv[0], iDv[1], iDv[2]);
    if (_Command & QorTavInternal::kFirstBits) {
      oResult.SetFirstDerivU(du);
      oResult.SetFirstDerivV(dv);
    }
    if (_Command & QorTavEvalCommand::CommandNormal) return WriteNormal(du, dv, oResult);
    return QorNepDiag::Success;
  }
  QorNepDiag WriteNormal(const QorMathVector& iDu, const QorMathVector& iDv, QorTavEvalResult& oResult) const;
  int ComputeLimitNormalAtVertex(QorNepVertex* iVertex, QorNepFace* iFace, QorMathVector& oNormal, int iLevel);

  QorNepDiag _Diag;
  unsigned int _Command;
  QorNepFace* _CachedFace;
  int _CachedLevel;
  double* _CachedGrid;
  short _CachedDaughter;
  double _EdgeRingBuffer[12];
  double _FaceRingBuffer[12];
  QorMathPoint _EdgeRing[4];
  QorMathPoint _FaceRing[4];

  // Storage behind the cache, kept between grids of similar sizes so that a
  // walk over many faces does not allocate per face.
  double* _GridStorage;
  std::size_t _GridCapacity;  // doubles
  // Level-L control points of a cached four-sided grid, padded by the row
  // beyond each side: (S+3)^2 points, (u, v) for -1 <= u, v <= S+1 at
  // (u+1)(S+3) + (v+1). The grid itself always holds; the row beyond side
  // k+1 when _HasSideRow[k]; the padding corner beyond corner k+1 when
  // _HasPadCorner[k] (a corner at a vertex of four quads). _FaceTable,
  // (S+1)^2 points after them, receives the face data's grid.
  QorMathPoint* _ControlGrid;
  QorMathPoint* _FaceTable;
  std::size_t _ControlCapacity;  // points
  unsigned char _HasSideRow[4];
  unsigned char _HasPadCorner[4];
  // Corners whose derivatives take the regular stencil: a vertex inside four
  // quads, no edge of it sharp, from level 2 on.
  unsigned char _RegularCorner[4];
  int _CachedSide;  // S of the cached grid
  std::vector<QorMathPoint> _RowBuffer;

  // The cached grid is the B-spline patch _Patch evaluated with _Rows, its
  // level's weights; no control grid is held then. _Sums keeps the column
  // sums of every row, kind k from _Sums + 12 k (S + 1), the kinds made so
  // far in the bits of _SumsKinds: the derivatives at a grid point are two
  // short sums of them.
  bool _CachedRegular;
  QorTavInternal::RegularPatch _Patch;
  QorTavInternal::BSplineRows _Rows;
  double* _Sums;
  std::size_t _SumsCapacity;  // doubles
  unsigned int _SumsKinds;
  // The first derivatives of every point of the patch's grid (see
  // QorTavInternal::RegularFirstDerivativeGrid), made at the first
  // derivative asked for on a grid of level kMaxDerivativeGridLevel or
  // less; finer grids sum them point by point.
  static constexpr int kMaxDerivativeGridLevel = 8;
  bool _HasDerivativeGrid;
  double* _DerivativeGrid;
  std::size_t _DerivativeCapacity;  // doubles
  // What the face and level of the last evaluations answered
  // (_LocationPatchFace null for none): its patch, or that it has none. Like
  // the grid, it is kept only while the same face and level are evaluated.
  const QorNepFace* _LocationPatchFace;
  int _LocationPatchLevel;
  bool _LocationRegular;
  QorTavInternal::RegularPatch _LocationPatch;
};

#endif
