// The B-spline patch of a four-sided face in a regular neighbourhood: the
// regularity test that gathers its 16 control points, the basis rows of a
// level and the separable sums over the block.
#include "QorTavRegularPatch.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepVertex.h"

#include <new>

// The output of the row sums never overlaps the weights they read, which
// spares the vectorised loop its run-time overlap test.
#if defined(__GNUC__) || defined(__clang__)
#define QORTAV_NO_ALIAS __restrict__
#else
#define QORTAV_NO_ALIAS
#endif

namespace QorTavInternal {
namespace {

// An edge the refinement crosses with the plain rules: a face on either
// side, no sharpness and no details. (The cells' own accessors are used
// where they are inline: a face is looked at this way once per grid.)
bool PlainEdge(const QorNepEdge* iEdge) {
  return iEdge && iEdge->GetFirstFace() && iEdge->GetSecondFace() && iEdge->GetStoredSharpness() == 0 &&
         !iEdge->HasDetails();
}

// The face on the other side of an edge with a face on either side.
const QorNepFace* Across(const QorNepEdge* iEdge, const QorNepFace* iFace) {
  const QorNepFace* first = iEdge->GetFirstFace();
  const QorNepFace* second = iEdge->GetSecondFace();
  return first == iFace ? second : (second == iFace ? first : nullptr);
}

// Corner number (1 to 4) of a vertex in a quad, 0 when it is none.
int CornerOf(const QorNepFace* iQuad, const QorNepVertex* iVertex) {
  for (int k = 1; k <= 4; ++k)
    if (iQuad->GetVertex(k) == iVertex) return k;
  return 0;
}

bool PlainQuad(const QorNepFace* iFace) { return iFace && iFace->GetNbEdges() == 4 && !iFace->HasDetails(); }

// A weight of exactly 0: the refinement moves such a vertex, and the edges
// at it, with the plain rules.
bool Unweighted(const QorNepVertex* iVertex) { return iVertex && iVertex->GetWeight() == 0.0; }

// The side of quad iFace at iVertex other than iKnown, and its other end:
// of the quad's two sides at the vertex (edge k joins vertices k and k+1),
// the one that is not iKnown; null when the vertex is not a corner of the
// quad or iKnown not one of the two.
const QorNepEdge* OtherSideAt(const QorNepFace* iFace, const QorNepVertex* iVertex, const QorNepEdge* iKnown,
                              const QorNepVertex*& oEnd) {
  const int corner = CornerOf(iFace, iVertex);
  if (!corner) return nullptr;
  const int before = corner == 1 ? 4 : corner - 1;
  const QorNepEdge* leaving = iFace->GetEdge(corner);
  const QorNepEdge* arriving = iFace->GetEdge(before);
  if (leaving == iKnown) {
    oEnd = iFace->GetVertex(before);
    return arriving;
  }
  if (arriving == iKnown) {
    oEnd = iFace->GetVertex(corner % 4 + 1);
    return leaving;
  }
  return nullptr;
}

void Put(RegularPatch& ioPatch, int iA, int iB, const QorNepVertex* iVertex) {
  const double* p = iVertex->GetCoordinates();
  for (int c = 0; c < 3; ++c) ioPatch._Control[iA + 1][3 * (iB + 1) + c] = p[c];
}

// The grid parameter of line i at a level: a power of two and its
// reciprocal are exact, and so is the product.
double LineParameter(int iLine, int iLevel) {
  return static_cast<double>(iLine) * (1.0 / static_cast<double>(1LL << iLevel));
}

}  // namespace

bool GatherRegularPatch(const QorNepFace* iFace, RegularPatch& oPatch) {
  if (!PlainQuad(iFace) || !iFace->GetMesh()) return false;
  // Faces round this one: across side k at [k], diagonal to corner k at
  // [4 + k], the face itself at [0].
  const QorNepFace* faces[9] = {iFace};
  for (int k = 1; k <= 4; ++k) {
    const QorNepEdge* edge = iFace->GetEdge(k);
    if (!PlainEdge(edge)) return false;
    const QorNepFace* across = Across(edge, iFace);
    if (!PlainQuad(across)) return false;
    faces[k] = across;
  }
  // Corner k of the face's frame, the direction of side k from it, and the
  // direction of side k-1 back towards corner k-1.
  static const int kCorner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  static const int kAlong[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int k = 1; k <= 4; ++k) {
    const QorNepVertex* vertex = iFace->GetVertex(k);
    if (!Unweighted(vertex) || vertex->HasDetails() || vertex->GetNbEdges() != 4) return false;
    const int before = k == 1 ? 4 : k - 1;
    const QorNepEdge* leaving = iFace->GetEdge(k);
    const QorNepEdge* arriving = iFace->GetEdge(before);
    const QorNepFace* acrossLeaving = faces[k];
    const QorNepFace* acrossArriving = faces[before];
    // The spokes: the sides at the vertex of the two faces across, beyond
    // the face's own sides. With the face's two sides they are the vertex's
    // four edges, and the face diagonal to the corner lies between them.
    const QorNepVertex* beyondLeaving = nullptr;
    const QorNepVertex* beyondArriving = nullptr;
    const QorNepEdge* spokeLeaving = OtherSideAt(acrossLeaving, vertex, leaving, beyondLeaving);
    const QorNepEdge* spokeArriving = OtherSideAt(acrossArriving, vertex, arriving, beyondArriving);
    if (!PlainEdge(spokeLeaving) || !PlainEdge(spokeArriving) || spokeLeaving == spokeArriving ||
        spokeLeaving == leaving || spokeLeaving == arriving || spokeArriving == leaving || spokeArriving == arriving)
      return false;
    const QorNepFace* diagonal = Across(spokeLeaving, acrossLeaving);
    if (!PlainQuad(diagonal) || Across(spokeArriving, acrossArriving) != diagonal) return false;
    faces[4 + k] = diagonal;
    const int opposite = CornerOf(diagonal, vertex);
    if (!Unweighted(beyondLeaving) || !Unweighted(beyondArriving) || opposite < 1) return false;
    const QorNepVertex* far = diagonal->GetVertex((opposite + 1) % 4 + 1);
    if (!far) return false;
    // In the face's frame the spoke across side k leaves the corner against
    // side k-1's direction back, the spoke across side k-1 against side k's
    // direction, and the diagonal face's far corner against both.
    const int u = kCorner[k - 1][0], v = kCorner[k - 1][1];
    const int alongU = kAlong[k - 1][0], alongV = kAlong[k - 1][1];
    const int backU = -kAlong[before - 1][0], backV = -kAlong[before - 1][1];
    Put(oPatch, u, v, vertex);
    Put(oPatch, u - backU, v - backV, beyondLeaving);
    Put(oPatch, u - alongU, v - alongV, beyondArriving);
    Put(oPatch, u - alongU - backU, v - alongV - backV, far);
  }
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < i; ++j)
      if (faces[i] == faces[j]) return false;
  return true;
}

void BSplineWeights(int iKind, double iT, double oWeights[4]) {
  const double t = iT, s = 1.0 - iT;
  const double t2 = t * t, t3 = t2 * t;
  switch (iKind) {
    case 0:
      oWeights[0] = s * s * s / 6.0;
      oWeights[1] = (3.0 * t3 - 6.0 * t2 + 4.0) / 6.0;
      oWeights[2] = (-3.0 * t3 + 3.0 * t2 + 3.0 * t + 1.0) / 6.0;
      oWeights[3] = t3 / 6.0;
      break;
    case 1:
      oWeights[0] = -0.5 * s * s;
      oWeights[1] = 0.5 * (3.0 * t2 - 4.0 * t);
      oWeights[2] = 0.5 * (-3.0 * t2 + 2.0 * t + 1.0);
      oWeights[3] = 0.5 * t2;
      break;
    default:
      oWeights[0] = s;
      oWeights[1] = 3.0 * t - 2.0;
      oWeights[2] = 1.0 - 3.0 * t;
      oWeights[3] = t;
      break;
  }
}

void LineWeights(int iKind, int iLine, int iLevel, double oWeights[4]) {
  BSplineWeights(iKind, LineParameter(iLine, iLevel), oWeights);
}

BSplineRows::~BSplineRows() { delete[] _Heap; }

bool BSplineRows::Prepare(int iLevel, int iKinds) {
  if (iLevel == _Level && _Weights) {
    for (; _Kinds < iKinds; ++_Kinds) FillKind(_Kinds);
    return true;
  }
  _Level = -1;
  _Count = 0;
  _Kinds = 0;
  if (iLevel < 1 || iLevel > 30) return false;
  const int count = (1 << iLevel) + 1;
  const std::size_t size = static_cast<std::size_t>(4 * kWeightKinds) * static_cast<std::size_t>(count);
  // Heap storage is kept for coarser levels, and given back when a much
  // finer level had it grow.
  if (size <= kSmallSize) {
    _Weights = _Small;
  } else {
    if (size > _Capacity || 4 * size < _Capacity) {
      delete[] _Heap;
      _Heap = new (std::nothrow) double[size];
      _Capacity = _Heap ? size : 0;
    }
    _Weights = _Heap;
    if (!_Weights) return false;
  }
  _Stride = count;
  _Level = iLevel;
  _Count = count;
  for (; _Kinds < iKinds; ++_Kinds) FillKind(_Kinds);
  return true;
}

void BSplineRows::FillKind(int iKind) {
  for (int i = 0; i < _Count; ++i) {
    double w[4];
    LineWeights(iKind, i, _Level, w);
    for (int b = 0; b < 4; ++b) _Weights[(4 * iKind + b) * _Stride + i] = w[b];
  }
}

void ColumnSums(const RegularPatch& iPatch, const double iWeights[4], double oSums[12]) {
  const double(&p)[4][12] = iPatch._Control;
  for (int i = 0; i < 12; ++i)
    oSums[i] = ((iWeights[0] * p[0][i] + iWeights[1] * p[1][i]) + iWeights[2] * p[2][i]) + iWeights[3] * p[3][i];
}

void RowPoints(const double iSums[12], const BSplineRows& iRows, int iKind, int iFirst, int iLast,
               double* QORTAV_NO_ALIAS oPoints) {
  const double* QORTAV_NO_ALIAS w0 = iRows.Row(iKind, 0);
  const double* QORTAV_NO_ALIAS w1 = iRows.Row(iKind, 1);
  const double* QORTAV_NO_ALIAS w2 = iRows.Row(iKind, 2);
  const double* QORTAV_NO_ALIAS w3 = iRows.Row(iKind, 3);
  const double x0 = iSums[0], y0 = iSums[1], z0 = iSums[2];
  const double x1 = iSums[3], y1 = iSums[4], z1 = iSums[5];
  const double x2 = iSums[6], y2 = iSums[7], z2 = iSums[8];
  const double x3 = iSums[9], y3 = iSums[10], z3 = iSums[11];
  // Each coordinate of a point is the sum RowPoint makes, in its order; the
  // lines are independent, so the loop runs several at once.
  for (int v = iFirst; v <= iLast; ++v) {
    double* out = oPoints + 3 * (v - iFirst);
    out[0] = ((w0[v] * x0 + w1[v] * x1) + w2[v] * x2) + w3[v] * x3;
    out[1] = ((w0[v] * y0 + w1[v] * y1) + w2[v] * y2) + w3[v] * y3;
    out[2] = ((w0[v] * z0 + w1[v] * z1) + w2[v] * z2) + w3[v] * z3;
  }
}

void RegularGrid(const RegularPatch& iPatch, const BSplineRows& iRows, double* oPoints, double* oSums) {
  const int count = iRows.GetCount();
  for (int u = 0; u < count; ++u) {
    double weights[4], sums[12];
    iRows.Weights(0, u, weights);
    ColumnSums(iPatch, weights, sums);
    RowPoints(sums, iRows, 0, 0, count - 1, oPoints + 3 * static_cast<std::size_t>(u) * count);
    if (oSums)
      for (int i = 0; i < 12; ++i) oSums[12 * static_cast<std::size_t>(u) + i] = sums[i];
  }
}

void RegularColumnSums(const RegularPatch& iPatch, const BSplineRows& iRows, int iKind, double* oSums) {
  for (int u = 0; u < iRows.GetCount(); ++u) {
    double weights[4];
    iRows.Weights(iKind, u, weights);
    ColumnSums(iPatch, weights, oSums + 12 * static_cast<std::size_t>(u));
  }
}

void RegularFirstDerivativeGrid(const BSplineRows& iRows, const double* iValueSums, const double* iFirstSums,
                                double* oDu, double* oDv) {
  const int count = iRows.GetCount();
  for (int u = 0; u < count; ++u) {
    const std::size_t row = 3 * static_cast<std::size_t>(u) * count;
    RowPoints(iFirstSums + 12 * static_cast<std::size_t>(u), iRows, 0, 0, count - 1, oDu + row);
    RowPoints(iValueSums + 12 * static_cast<std::size_t>(u), iRows, 1, 0, count - 1, oDv + row);
  }
}

void RegularPoint(const RegularPatch& iPatch, int iLevel, int iU, int iV, double oPoint[3]) {
  double weights[4], sums[12];
  LineWeights(0, iU, iLevel, weights);
  ColumnSums(iPatch, weights, sums);
  LineWeights(0, iV, iLevel, weights);
  RowPoint(sums, weights, oPoint);
}

void RegularDerivativesAt(const RegularPatch& iPatch, int iLevel, int iU, int iV, bool iSecond,
                          RegularDerivatives& oDerivatives) {
  double sums[kWeightKinds][12], lineWeights[kWeightKinds][4];
  const double* rows[kWeightKinds];
  for (int kind = 0; kind < kWeightKinds; ++kind) {
    double weights[4];
    LineWeights(kind, iU, iLevel, weights);
    ColumnSums(iPatch, weights, sums[kind]);
    LineWeights(kind, iV, iLevel, lineWeights[kind]);
    rows[kind] = sums[kind];
  }
  RegularDerivativesAt(rows, lineWeights, iSecond, oDerivatives);
}

}  // namespace QorTavInternal
