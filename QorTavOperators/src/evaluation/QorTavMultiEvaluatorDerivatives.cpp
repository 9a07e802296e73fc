// Derivatives, normal and principal curvatures of the limit surface at a
// grid point.
//
// Away from extraordinary and sharp vertices the limit surface near a grid
// point of level L is the bicubic uniform B-spline of the level-L control
// points, so its derivatives come from the 3x3 block of control points
// around the point, with h = 2^-L the parameter step of one grid line:
//   along u: (P(+1) - P(-1)) / 2h of the rows smoothed by (1, 4, 1) / 6,
//   u twice: (P(+1) - 2 P(0) + P(-1)) / h^2 of the same rows,
//   u and v: (P(+1,+1) - P(+1,-1) - P(-1,+1) + P(-1,-1)) / 4h^2.
//
// Along a border the kernel refines the border edges as a cubic B-spline
// (new edge points halfway, border vertices 3/4 V + 1/8 of each border
// neighbour) and keeps mesh corners. These are exactly the rules of the
// B-spline whose control net is extended beyond the border by the mirrored
// row P(-1) = 2 P(0) - P(1): the mirrored row reproduces the border rules at
// every level and leaves the rules of the inner points untouched. The
// derivatives at a border point follow from the extended net (w across the
// border, pointing inwards, a along it):
//   d/da   = (B(+1) - B(-1)) / 2h                 (B the border row)
//   d/dw   = (A(I) - A(B)) / h                    (A the (1, 4, 1) / 6 row average,
//                                                  I the row inside)
//   d2/da2 = (B(+1) - 2 B(0) + B(-1)) / h^2,   d2/dw2 = 0,
//   d2/dadw = ((I(+1) - B(+1)) - (I(-1) - B(-1))) / 2h^2.
// At a mesh corner both directions are mirrored:
//   d/du = (P(1,0) - P(0,0)) / h,  d/dv = (P(0,1) - P(0,0)) / h,
//   d2/du2 = d2/dv2 = 0,  d2/dudv = (P(1,1) - P(1,0) - P(0,1) + P(0,0)) / h^2.
// The blocks are read from the evaluator's cached control grid when it holds
// the face, else from the kernel's one-ring of a grid point, whose order is
// E0 = (0,+1), E1 = (+1,0), E2 = (0,-1), E3 = (-1,0), F0 = (+1,+1),
// F1 = (+1,-1), F2 = (-1,-1), F3 = (-1,+1) in the face's frame. The kernel
// gives no ring at a border point: the border rows are read around the point
// one step inside.
#include "PrincipalCurvatures.h"
#include "QorMathDirection2D.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTavEvalCommand.h"
#include "QorTavEvalLocation.h"
#include "QorTavEvalResult.h"
#include "QorTavMultiEvaluatorRv5.h"
#include "QorTavVertexNormalRules.h"
#include "QorTavVertexNormals.h"
#include "QorWekOutput.h"

#include <cmath>
#include <new>

using QorTavInternal::Differential;
using QorTavInternal::GridBlock;
using QorTavInternal::kFirstBits;
using QorTavInternal::kSecondBits;

namespace {


QorMathVector Vec(const double* iPoint) { return QorMathVector(iPoint[0], iPoint[1], iPoint[2]); }

// The (1, 4, 1) / 6 average of three points of a row.
QorMathVector RowAverage(const QorMathVector& iBefore, const QorMathVector& iAt, const QorMathVector& iAfter) {
  return (iBefore + iAt * 4.0 + iAfter) * (1.0 / 6.0);
}

}  // namespace

struct QorTavMultiEvaluatorRv5::Place {
  enum class Stencil { Regular, Border, Corner, Fallback, Centre };
  QorNepFace* _Face = nullptr;
  int _Level = 0;
  int _U = 0;
  int _V = 0;
  int _Daughter = 0;  // 0 for a four-sided face
  int _Size = 0;      // grid side S
  bool _Quad = true;
  QorNepVertex* _Vertex = nullptr;
  QorNepEdge* _Edge = nullptr;
  int _Position = 0;  // corner or side number 1..4
  Stencil _Stencil = Stencil::Regular;
};

QorNepDiag QorTavMultiEvaluatorRv5::Classify(const QorTavEvalLocation& iLocation, Place& oPlace) const {
  Place& place = oPlace;
  place._Face = iLocation.GetFace();
  place._Level = iLocation.GetLevel();
  place._U = iLocation.GetU();
  place._V = iLocation.GetV();
  if (place._Level < 1) return QorNepDiag::InvalidValue;
  const int nbEdges = place._Face->GetNbEdges();
  if (nbEdges != 3 && nbEdges != 4) return QorNepDiag::Failed;
  place._Quad = nbEdges == 4;
  const int u = place._U, v = place._V;
  if (place._Quad) {
    const int s = place._Size = 1 << place._Level;
    place._Daughter = 0;
    if (u == 0 && v == 0) place._Position = 1;
    else if (u == s && v == 0) place._Position = 2;
    else if (u == s && v == s) place._Position = 3;
    else if (u == 0 && v == s) place._Position = 4;
    if (place._Position) {
      place._Vertex = place._Face->GetVertex(place._Position);
    } else {
      if (v == 0) place._Position = 1;
      else if (u == s) place._Position = 2;
      else if (v == s) place._Position = 3;
      else if (u == 0) place._Position = 4;
      if (place._Position) place._Edge = place._Face->GetEdge(place._Position);
    }
  } else {
    const int d = place._Daughter = iLocation.GetDaughter();
    if (d < 1 || d > 3) return QorNepDiag::InvalidValue;
    const int h = place._Size = 1 << (place._Level - 1);
    const bool atVertex = (d == 1 && u == 0 && v == 0) || (d == 2 && u == h && v == 0) || (d == 3 && u == h && v == h);
    const bool atCentre = (d == 1 && u == h && v == h) || (d == 2 && u == 0 && v == h) || (d == 3 && u == 0 && v == 0);
    if (atCentre) {
      place._Stencil = Place::Stencil::Centre;
      return QorNepDiag::Success;
    }
    if (atVertex) {
      place._Position = d;
      place._Vertex = place._Face->GetVertex(d);
    } else {
      if (v == 0 && (d == 1 || d == 2)) place._Position = 1;
      else if (u == h && (d == 2 || d == 3)) place._Position = 2;
      else if (v == h && d == 3) place._Position = 3;
      else if (u == 0 && d == 1) place._Position = 4;
      if (place._Position) place._Edge = place._Face->GetEdge(place._Position == 4 ? 3 : place._Position);
    }
  }

  if (!place._Vertex) {
    place._Stencil = place._Edge && !place._Edge->GetSecondFace() ? Place::Stencil::Border : Place::Stencil::Regular;
    return QorNepDiag::Success;
  }

  int nbSharp = 0, error = 0;
  TypeOfVertex(place._Vertex, place._Level, nbSharp, error);
  if (error) return QorNepDiag::InvalidSubdivisionData;
  QorListPtrQorNepEdge surface;
  const QorListPtrQorNepEdge* edges = QorTavInternal::SurfaceEdges(place._Vertex, surface);
  const int valence = edges ? edges->Size() : 0;
  int borders = 0;
  for (int i = 1; i <= valence; ++i) {
    const QorNepEdge* edge = (*edges)[i];
    if (!edge) return QorNepDiag::InvalidSubdivisionData;
    if (!edge->GetSecondFace()) ++borders;
  }
  bool allQuads = true;
  if (valence < 5) {
    if (const QorListPtrQorNepFace* faces = place._Vertex->GetFaces()) {
      for (int i = 1; i <= faces->Size() && allQuads; ++i) {
        const QorNepFace* face = (*faces)[i];
        if (face && !face->IsQuad()) allQuads = false;
      }
    }
  }
  const bool refined = place._Level >= 2;
  place._Stencil = Place::Stencil::Fallback;
  if (valence == 4 && borders == 0 && nbSharp == 0 && allQuads && refined) place._Stencil = Place::Stencil::Regular;
  else if (valence == 3 && (borders == 1 || (borders == 2 && nbSharp <= 2 && allQuads && refined)))
    place._Stencil = Place::Stencil::Border;
  else if (valence == 2 && borders == 2 && allQuads && refined)
    place._Stencil = Place::Stencil::Corner;
  return QorNepDiag::Success;
}

const double* QorTavMultiEvaluatorRv5::GridPoint(const QorNepFace* iFace, int iLevel, int iDaughter, int iU,
                                                 int iV) const {
  if (iDaughter == 0 && HoldsGrid(iFace, iLevel, 0))
    if (const double* point = ControlPoint(iU, iV)) return point;
  return iFace->GetPoint(iU, iV, iLevel, iDaughter);
}

QorNepDiag QorTavMultiEvaluatorRv5::GatherBlock(const QorNepFace* iFace, int iLevel, int iDaughter, int iU, int iV,
                                                GridBlock& oBlock) {
  QorTavInternal::GridWindow window;
  if (iDaughter == 0 && HoldsGrid(iFace, iLevel, 0) && ControlWindow(iU, iV, window)) {
    for (int du = -1; du <= 1; ++du)
      for (int dv = -1; dv <= 1; ++dv) oBlock.Set(du, dv, window(du, dv));
    return QorNepDiag::Success;
  }
  const double* p = iFace->GetPoint(iU, iV, iLevel, iDaughter);
  if (!p) return QorNepDiag::NullObject;
  const QorNepDiag diag = ReadArrayRing(iFace, iLevel, iU, iV, iDaughter, 4);
  if (diag != QorNepDiag::Success) return diag;
  static const int kEdgeSteps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  static const int kFaceSteps[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
  oBlock.Set(0, 0, p);
  for (int k = 0; k < 4; ++k) {
    oBlock.Set(kEdgeSteps[k][0], kEdgeSteps[k][1], _EdgeRing[k].GetCoord());
    oBlock.Set(kFaceSteps[k][0], kFaceSteps[k][1], _FaceRing[k].GetCoord());
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiEvaluatorRv5::RegularStencil(const Place& iPlace, bool iSecond,
                                                   Differential& oDifferential) {
  const double s = static_cast<double>(1 << iPlace._Level);
  // Walking a face, the block is read in place from the cached grid.
  QorTavInternal::GridWindow window;
  if (iPlace._Daughter == 0 && HoldsGrid(iPlace._Face, iPlace._Level, 0) &&
      ControlWindow(iPlace._U, iPlace._V, window)) {
    QorTavInternal::TensorDerivatives(window, s, iSecond, oDifferential);
    return QorNepDiag::Success;
  }
  GridBlock block;
  const QorNepDiag diag = GatherBlock(iPlace._Face, iPlace._Level, iPlace._Daughter, iPlace._U, iPlace._V, block);
  if (diag != QorNepDiag::Success) return diag;
  QorTavInternal::TensorDerivatives(block, s, iSecond, oDifferential);
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiEvaluatorRv5::BorderStencil(const Place& iPlace, Differential& oDifferential) {
  const int n = iPlace._Size;
  // The border side: the location's own side, or at a vertex the one of the
  // two sides through the corner that lies on a border.
  int side = iPlace._Position;
  if (iPlace._Vertex) {
    const int before = side == 1 ? 4 : side - 1;
    auto sideEdge = [&](int iSide) {
      return iPlace._Face->GetEdge(iPlace._Quad ? iSide : (iSide == 4 ? 3 : iSide));
    };
    const QorNepEdge* leaving = sideEdge(side);
    const QorNepEdge* arriving = sideEdge(before);
    if (!leaving || !arriving) return QorNepDiag::InvalidSubdivisionData;
    const bool leavingBorder = !leaving->GetSecondFace(), arrivingBorder = !arriving->GetSecondFace();
    if (leavingBorder == arrivingBorder) return QorNepDiag::InvalidSubdivisionData;
    side = leavingBorder ? side : before;
  }
  // Sides 1 and 3 are rows of constant v, sides 2 and 4 of constant u; the
  // inward direction points into the grid.
  const bool constantV = side == 1 || side == 3;
  const int inward = (side == 1 || side == 4) ? 1 : -1;
  const int ringU = constantV ? iPlace._U : iPlace._U + inward;
  const int ringV = constantV ? iPlace._V + inward : iPlace._V;
  if (ringU < 0 || ringV < 0 || ringU > n || ringV > n) return QorNepDiag::InvalidSubdivisionData;
  GridBlock block;
  const QorNepDiag diag = GatherBlock(iPlace._Face, iPlace._Level, iPlace._Daughter, ringU, ringV, block);
  if (diag != QorNepDiag::Success) return diag;
  QorMathVector border[3], inner[3];
  for (int k = -1; k <= 1; ++k) {
    border[k + 1] = Vec(constantV ? block(k, -inward) : block(-inward, k));
    inner[k + 1] = Vec(constantV ? block(k, 0) : block(0, k));
  }
  const double s = static_cast<double>(1 << iPlace._Level);
  const double t = s * s;
  const QorMathVector along = (border[2] - border[0]) * (s / 2.0);
  const QorMathVector across =
      (RowAverage(inner[0], inner[1], inner[2]) - RowAverage(border[0], border[1], border[2])) * (s * inward);
  const QorMathVector alongTwice = (border[2] - border[1] * 2.0 + border[0]) * t;
  const QorMathVector mixed = ((inner[2] - border[2]) - (inner[0] - border[0])) * (t / 2.0 * inward);
  oDifferential._Du = constantV ? along : across;
  oDifferential._Dv = constantV ? across : along;
  oDifferential._Duu = constantV ? alongTwice : QorMathVector();
  oDifferential._Dvv = constantV ? QorMathVector() : alongTwice;
  oDifferential._Duv = mixed;
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiEvaluatorRv5::CornerStencil(const Place& iPlace, Differential& oDifferential) {
  const int n = iPlace._Size;
  const int u = iPlace._U, v = iPlace._V;
  const int stepU = u == 0 ? 1 : -1, stepV = v == 0 ? 1 : -1;
  const double* c = GridPoint(iPlace._Face, iPlace._Level, iPlace._Daughter, u, v);
  const double* pu = GridPoint(iPlace._Face, iPlace._Level, iPlace._Daughter, u + stepU, v);
  const double* pv = GridPoint(iPlace._Face, iPlace._Level, iPlace._Daughter, u, v + stepV);
  const double* puv = GridPoint(iPlace._Face, iPlace._Level, iPlace._Daughter, u + stepU, v + stepV);
  if (n < 1 || !c || !pu || !pv || !puv) return QorNepDiag::NullObject;
  const double s = static_cast<double>(1 << iPlace._Level);
  oDifferential._Du = (Vec(pu) - Vec(c)) * (s * stepU);
  oDifferential._Dv = (Vec(pv) - Vec(c)) * (s * stepV);
  oDifferential._Duu = QorMathVector();
  oDifferential._Dvv = QorMathVector();
  oDifferential._Duv = ((Vec(puv) - Vec(pu)) - (Vec(pv) - Vec(c))) * (s * s * stepU * stepV);
  return QorNepDiag::Success;
}

int QorTavMultiEvaluatorRv5::ComputeLimitNormalAtVertex(QorNepVertex* iVertex, QorNepFace* iFace,
                                                        QorMathVector& oNormal, int iLevel) {
  if (!iVertex || !iFace) return 1;
  if (iLevel < 1) return 2;
  int nbSharp = 0, error = 0;
  const QorTavVertexType type = TypeOfVertex(iVertex, iLevel, nbSharp, error);
  if (error) return 1;
  const int kind = static_cast<int>(type);
  if (kind >= 2 && (kind > 2 || nbSharp >= 2) && QorTavInternal::IsShadedSharp(iVertex, type, nbSharp)) {
    QorMathVector normal;
    const int result = QorTavInternal::ComputeNormalInFaceSector(iVertex, iFace, normal, iLevel);
    // The sector rule answers on the NormalFace side; the evaluator's
    // normals are du x dv, the other side.
    if (result == 0) oNormal = -normal;
    return result;
  }
  QorListPtrQorNepEdge surface;
  const QorListPtrQorNepEdge* edges = QorTavInternal::SurfaceEdges(iVertex, surface);
  const int n = edges ? edges->Size() : 0;
  if (n < 3) return 1;
  QorNepOneRing ring;
  ring._CallerArrays = 0;
  ring._Release = 1;
  const QorNepDiag diag = iVertex->GetOneRingOfPoints(ring, iLevel);
  int result = 0;
  if (diag != QorNepDiag::Success) {
    nepout << "@@@@ Erreur dans " << "QorNepVertex::GetOneRingOfPoints" << ", Diag = " << ToString(diag)
           << ", Line = " << 2301 << "\n";
    result = 1;
  } else if (!ring._EdgePoints || !ring._FacePoints || ring._NbEdgePoints != n || ring._NbFacePoints != n) {
    result = 1;
  } else {
    QorMathVector t0, t1;
    QorTavInternal::SmoothLimitTangents(n, ring._EdgePoints, ring._FacePoints, t0, t1);
    QorMathVector normal;
    if (QorTavInternal::UnitCross(t1, t0, normal)) oNormal = normal;
    else result = 1;
  }
  if (ring._Release) {
    delete[] ring._EdgePoints;
    delete[] ring._FacePoints;
  }
  return result;
}

QorNepDiag QorTavMultiEvaluatorRv5::Fallback(const Place& iPlace, QorTavEvalResult& oResult) {
  QorMathVector normal;
  if (!iPlace._Vertex || ComputeLimitNormalAtVertex(iPlace._Vertex, iPlace._Face, normal, iPlace._Level) != 0)
    return QorNepDiag::EvaluationNotAvailable;
  normal.Normalize();
  oResult.SetNormal(normal);
  if (_Command & QorTavEvalCommand::CommandFirstDeriv) {
    // No tangent pair of the limit surface is known here: an orthonormal
    // pair of the tangent plane stands in for it.
    QorMathVector axis(1.0, 0.0, 0.0);
    if (std::fabs(normal.Dot(axis)) > 0.99) axis = QorMathVector(0.0, 1.0, 0.0);
    QorMathVector du = axis - normal * normal.Dot(axis);
    du.Normalize();
    QorMathVector dv = normal.Cross(du);
    dv.Normalize();
    oResult.SetFirstDerivU(du);
    oResult.SetFirstDerivV(dv);
    QorWekOutput::GetOut() << "KOLOSSALE PITOUILLE pour DU et DV" << "\n";
  }
  // Second derivatives and curvatures cannot come from a made-up pair.
  if (_Command & kSecondBits) return QorNepDiag::EvaluationNotAvailable;
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiEvaluatorRv5::EvalDifferential(const QorTavEvalLocation& iLocation, QorTavEvalResult& oResult) {
  const bool first = (_Command & kFirstBits) != 0;
  const bool second = (_Command & kSecondBits) != 0;
  QorNepFace* face = iLocation.GetFace();
  const int u = iLocation.GetU(), v = iLocation.GetV(), level = iLocation.GetLevel();
  auto cornerOf = [u, v](int iN) {
    return u == 0 ? (v == 0 ? 1 : (v == iN ? 4 : 0)) : (u == iN ? (v == 0 ? 2 : (v == iN ? 3 : 0)) : 0);
  };
  // Walking a regular face for first derivatives: they are read from the
  // patch's derivative grid.
  if (_CachedRegular && first && !second && HoldsGrid(face, level, 0) && (level >= 2 || !cornerOf(_CachedSide)))
    if (const double* du = FirstDerivatives(u, v))
      return WriteFirstDifferential(du, du + DvOffset(), oResult);

  Differential differential;
  // On a face whose grid is cached, the points whose block the cache holds
  // take the regular stencil: inner points, points of sides with a face
  // beyond, and corners found regular when the grid was made. Their block
  // is read in place, so a walk over a face needs no classification.
  if (_CachedDaughter == 0 && HoldsGrid(face, level, 0)) {
    const int corner = cornerOf(_CachedSide);
    // On the B-spline patch every point takes the regular stencil but the
    // corners at level 1, which take the vertex rules below.
    if (_CachedRegular && (corner == 0 || level >= 2)) {
      if (!first && !second) return QorNepDiag::Success;
      RegularDifferential(nullptr, level, u, v, second, differential);
      return WriteDifferential(differential, oResult);
    }
    QorTavInternal::GridWindow window;
    if ((corner == 0 || _RegularCorner[corner - 1]) && ControlWindow(u, v, window)) {
      if (!first && !second) return QorNepDiag::Success;
      QorTavInternal::TensorDerivatives(window, static_cast<double>(1 << level), second, differential);
      return WriteDifferential(differential, oResult);
    }
  } else if (face->GetNbEdges() == 4) {
    if (const QorTavInternal::RegularPatch* patch = LocationPatch(face, level)) {
      const int corner = cornerOf(1 << level);
      if (corner == 0 || level >= 2) {
        if (!first && !second) return QorNepDiag::Success;
        // Inside or on a side, the face's grid serves this point and the
        // ones after it; a corner is answered alone, as its point was.
        if (corner == 0) {
          _Patch = *patch;
          if (ComputeRegularGrid(face, level) != QorNepDiag::Success) patch = &_Patch;
          else patch = nullptr;
        }
        RegularDifferential(patch, level, u, v, second, differential);
        return WriteDifferential(differential, oResult);
      }
    }
  }

  Place place;
  QorNepDiag diag = Classify(iLocation, place);
  if (diag != QorNepDiag::Success) return diag;
  switch (place._Stencil) {
    case Place::Stencil::Centre:
      return QorNepDiag::EvaluationNotAvailable;
    case Place::Stencil::Fallback:
      return Fallback(place, oResult);
    default:
      break;
  }
  if (!first && !second) return QorNepDiag::Success;
  switch (place._Stencil) {
    case Place::Stencil::Border:
      diag = BorderStencil(place, differential);
      break;
    case Place::Stencil::Corner:
      diag = CornerStencil(place, differential);
      break;
    default:
      diag = RegularStencil(place, second, differential);
      break;
  }
  if (diag != QorNepDiag::Success) return diag;
  return WriteDifferential(differential, oResult);
}

bool QorTavMultiEvaluatorRv5::MakeDerivativeGrid() {
  if (!_CachedRegular || _CachedLevel > kMaxDerivativeGridLevel) return false;
  const std::size_t count = static_cast<std::size_t>(_CachedSide) + 1;
  if (!QorTavInternal::ReserveDoubles(_DerivativeGrid, _DerivativeCapacity, 6 * count * count, 4)) return false;
  QorTavInternal::RegularFirstDerivativeGrid(_Rows, KindSums(0), KindSums(1), _DerivativeGrid,
                                             _DerivativeGrid + 3 * count * count);
  _HasDerivativeGrid = true;
  return true;
}

void QorTavMultiEvaluatorRv5::RegularDifferential(const QorTavInternal::RegularPatch* iPatch, int iLevel, int iU,
                                                  int iV, bool iSecond, Differential& oDifferential) {
  QorTavInternal::RegularDerivatives derivatives;
  if (iPatch) {
    QorTavInternal::RegularDerivativesAt(*iPatch, iLevel, iU, iV, iSecond, derivatives);
  } else {
    const int kinds = iSecond ? QorTavInternal::kWeightKinds : 2;
    const double* sums[QorTavInternal::kWeightKinds] = {nullptr, nullptr, nullptr};
    double lineWeights[QorTavInternal::kWeightKinds][4];
    for (int kind = 0; kind < kinds; ++kind) {
      sums[kind] = KindSums(kind) + 12 * static_cast<std::size_t>(iU);
      _Rows.Weights(kind, iV, lineWeights[kind]);
    }
    QorTavInternal::RegularDerivativesAt(sums, lineWeights, iSecond, derivatives);
  }
  auto set = [](QorMathVector& oVector, const double* iXyz) { oVector.SetCoord(iXyz[0], iXyz[1], iXyz[2]); };
  set(oDifferential._Du, derivatives._Du);
  set(oDifferential._Dv, derivatives._Dv);
  if (!iSecond) return;
  set(oDifferential._Duu, derivatives._Duu);
  set(oDifferential._Duv, derivatives._Duv);
  set(oDifferential._Dvv, derivatives._Dvv);
}

QorNepDiag QorTavMultiEvaluatorRv5::WriteNormal(const QorMathVector& iDu, const QorMathVector& iDv,
                                                QorTavEvalResult& oResult) const {
  // A degenerate tangent pair has no normal.
  QorMathVector normal;
  if (!QorTavInternal::UnitCross(iDu, iDv, normal)) return QorNepDiag::EvaluationNotAvailable;
  oResult.SetNormal(normal);
  return QorNepDiag::Success;
}

QorNepDiag QorTavMultiEvaluatorRv5::WriteDifferential(const Differential& iDifferential, QorTavEvalResult& oResult) {
  if (_Command & kFirstBits) {
    oResult.SetFirstDerivU(iDifferential._Du);
    oResult.SetFirstDerivV(iDifferential._Dv);
  }
  if (_Command & kSecondBits) {
    oResult.SetSecondDerivU2(iDifferential._Duu);
    oResult.SetSecondDerivUV(iDifferential._Duv);
    oResult.SetSecondDerivV2(iDifferential._Dvv);
  }
  if (_Command & QorTavEvalCommand::CommandNormal) {
    const QorNepDiag diag = WriteNormal(iDifferential._Du, iDifferential._Dv, oResult);
    if (diag != QorNepDiag::Success) return diag;
  }
  if (_Command & QorTavEvalCommand::CommandPrincipalCurvatures) {
    double kA = 0.0, kB = 0.0;
    QorMathDirection2D dirA, dirB;
    int error = 0;
    PrincipalCurvatures(iDifferential._Du, iDifferential._Dv, iDifferential._Duu, iDifferential._Duv,
                        iDifferential._Dvv, kA, dirA, kB, dirB, &error);
    if (error) {
      QorWekOutput::GetOut() << "Error in Curvature Function" << "\n";
      return QorNepDiag::CurvatureFailed;
    }
    // The smaller curvature first.
    const QorMathDirection2D directions[2] = {dirB, dirA};
    const double values[4] = {kB, kA, kA * kB, (kA + kB) / 2.0};
    oResult.SetPrincipalCurvatures(directions, values);
  }
  return QorNepDiag::Success;
}
