#ifndef QORTAVREGULARPATCH_H
#define QORTAVREGULARPATCH_H

// The limit surface over a four-sided face whose neighbourhood is regular,
// as one bicubic uniform B-spline patch of the face's 4 x 4 block of
// control points.
//
// The kernel refines a quad grid with the Catmull-Clark rules, which on
// quads of valence-4 vertices, with no sharpness, weight or detail, are the
// knot-insertion rules of the uniform bicubic B-spline. The level-L points
// of a face, with the first row of points beyond each side and the point
// diagonal to each corner, depend only on level L-1 points of the same
// places, so that at every level they are the refinement of the 16 level-0
// points around the face as long as every rule that makes them is the plain
// one. The limit masks of those level-L points then give the B-spline's
// values at the grid points, which are evaluated here from the 16 points
// directly: no level point is needed.
//
// Evaluation is separable. For a grid row u the four column sums
//   T_b(u) = sum over a of w_a(u / 2^L) P(a, b)
// are formed first, then each point of the row is
//   X(u, v) = ((w_0(v) T_0 + w_1(v) T_1) + w_2(v) T_2) + w_3(v) T_3,
// always in this order, so that a grid, a row of it and a single point give
// the same bits. Derivatives use the derivative weights on either side
// (w' for d/du in the column sums, for d/dv in the row sums); they are taken
// with respect to the face's own parameters, which span 0 to 1.

#include <cstddef>

class QorNepFace;

namespace QorTavInternal {

// The 16 level-0 points of the patch: coordinate c of the point at (a, b)
// of the face's frame, -1 <= a, b <= 2, at _Control[a + 1][3 (b + 1) + c],
// so that each row a is the 12 doubles its column sums are made of.
// Corners (0,0), (1,0), (1,1), (0,1) are the face's vertices 1 to 4.
struct RegularPatch {
  double _Control[4][12];
};

// Whether the face's limit surface is the B-spline patch of its block, and
// the block when it is. It is when the face is a quad without details
// whose four edges have sharpness 0, no details and a quad without details
// on their other side; whose four corners are vertices of weight 0 without
// details, each inside exactly four edges and four quads closing round it
// (the face, the two faces across its sides at the corner and a face
// diagonal to it), the two further edges of the corner (the spokes) of
// sharpness 0 without details and ending at vertices of weight 0 (an end's
// weight enters the spoke's refinement); and when these nine faces are
// distinct and the face belongs to a mesh.
bool GatherRegularPatch(const QorNepFace* iFace, RegularPatch& oPatch);

// The three kinds of weights: value, first and second derivative.
constexpr int kWeightKinds = 3;

// The cubic B-spline weights w_0..w_3 of kind iKind (0 value, 1 first
// derivative, 2 second derivative) at t in [0, 1].
void BSplineWeights(int iKind, double iT, double oWeights[4]);
// The weights of kind iKind for grid line i of level L, t = i / 2^L: those
// the rows of that level hold for the line.
void LineWeights(int iKind, int iLine, int iLevel, double oWeights[4]);

// The weights of every grid line of a level, t = i / 2^L for i = 0..2^L,
// stored by kind and weight so that the sums along a row run on contiguous
// doubles: weight b of kind k for line i at Row(k, b)[i].
class BSplineRows {
public:
  BSplineRows() = default;
  ~BSplineRows();
  BSplineRows(const BSplineRows&) = delete;
  BSplineRows& operator=(const BSplineRows&) = delete;

  // Fills the rows of the first iKinds kinds of level iLevel (1 to 30);
  // false, with no rows held, when memory runs out.
  bool Prepare(int iLevel, int iKinds = kWeightKinds);
  int GetLevel() const { return _Level; }
  int GetCount() const { return _Count; }  // 2^L + 1 lines
  const double* Row(int iKind, int iWeight) const { return _Weights + (4 * iKind + iWeight) * _Stride; }
  // The four weights of kind iKind for line i.
  void Weights(int iKind, int iLine, double oWeights[4]) const {
    for (int b = 0; b < 4; ++b) oWeights[b] = Row(iKind, b)[iLine];
  }

private:
  void FillKind(int iKind);

  // Levels up to kSmallLevel keep their rows here, without an allocation.
  static constexpr int kSmallLevel = 5;
  static constexpr std::size_t kSmallSize = 4 * kWeightKinds * ((1 << kSmallLevel) + 1);

  double* _Weights = nullptr;  // _Small, or _Heap for finer levels
  double* _Heap = nullptr;
  std::ptrdiff_t _Stride = 0;
  std::size_t _Capacity = 0;  // doubles of _Heap
  int _Level = -1;
  int _Count = 0;
  int _Kinds = 0;  // kinds filled
  double _Small[kSmallSize];
};

// The column sums T_b of row u for weights iWeights (those of the row's own
// kind): coordinate c of T_b at oSums[3 * b + c].
void ColumnSums(const RegularPatch& iPatch, const double iWeights[4], double oSums[12]);

// One point of a row from its column sums and the weights of its line.
inline void RowPoint(const double iSums[12], const double iWeights[4], double oPoint[3]) {
  for (int c = 0; c < 3; ++c)
    oPoint[c] = ((iWeights[0] * iSums[c] + iWeights[1] * iSums[3 + c]) + iWeights[2] * iSums[6 + c]) +
                iWeights[3] * iSums[9 + c];
}

// Lines iFirst to iLast of a row from its column sums, with the weights of
// kind iKind of the rows: point v at oPoints + 3 (v - iFirst). The same sums
// as RowPoint, laid out so that the compiler can run them on vector units.
void RowPoints(const double iSums[12], const BSplineRows& iRows, int iKind, int iFirst, int iLast, double* oPoints);

// The whole grid of limit points of the patch at the level of iRows, u-major:
// point (u, v) at oPoints + 3 (u (n + 1) + v), n = 2^L. With oSums, the
// value column sums of every row u are left there too, at oSums + 12 u.
void RegularGrid(const RegularPatch& iPatch, const BSplineRows& iRows, double* oPoints, double* oSums = nullptr);

// The column sums of kind iKind of every row u of the level of iRows, at
// oSums + 12 u.
void RegularColumnSums(const RegularPatch& iPatch, const BSplineRows& iRows, int iKind, double* oSums);

// The first derivatives of the whole grid from the value and first
// derivative column sums of its rows (12 doubles a row each), laid out as
// the points: d/du of point (u, v) at oDu + 3 (u (n + 1) + v), d/dv at the
// same place of oDv; the same bits as RegularDerivativesAt.
void RegularFirstDerivativeGrid(const BSplineRows& iRows, const double* iValueSums, const double* iFirstSums,
                                double* oDu, double* oDv);

// The limit point at grid point (u, v) of level L alone, the same bits as
// the grid's.
void RegularPoint(const RegularPatch& iPatch, int iLevel, int iU, int iV, double oPoint[3]);

// Derivatives at a grid point, with respect to the face's parameters.
struct RegularDerivatives {
  double _Du[3], _Dv[3], _Duu[3], _Duv[3], _Dvv[3];
};

// The derivatives at grid point (u, v) from the column sums of its row, one
// set of 12 doubles per kind (iSums[k] for kind k), and the weights of its
// line; second derivatives only with iSecond.
inline void RegularDerivativesAt(const double* const iSums[kWeightKinds], const double iLineWeights[kWeightKinds][4],
                                 bool iSecond, RegularDerivatives& oDerivatives) {
  // d/du takes the derivative weights across the rows, d/dv along them.
  RowPoint(iSums[1], iLineWeights[0], oDerivatives._Du);
  RowPoint(iSums[0], iLineWeights[1], oDerivatives._Dv);
  if (!iSecond) return;
  RowPoint(iSums[2], iLineWeights[0], oDerivatives._Duu);
  RowPoint(iSums[1], iLineWeights[1], oDerivatives._Duv);
  RowPoint(iSums[0], iLineWeights[2], oDerivatives._Dvv);
}

// The derivatives at grid point (u, v) of level L alone, the same bits as
// those read from a grid's sums.
void RegularDerivativesAt(const RegularPatch& iPatch, int iLevel, int iU, int iV, bool iSecond,
                          RegularDerivatives& oDerivatives);

}  // namespace QorTavInternal

#endif
