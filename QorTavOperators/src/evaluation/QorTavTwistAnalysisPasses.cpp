// The sampling passes of the twist analysis: the grid points of every face,
// the lines along every edge and through every triangle, edges whose faces
// are folded onto each other, and four-sided faces that are degenerate or
// folded into a bow tie.
#include <cmath>
#include <cstdint>

#include "QorMathDirection2D.h"
#include "QorMathLine.h"
#include "QorMathPlane.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTable.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepVertex.h"
#include "QorTavEvalResult.h"
#include "QorTavMultiEvaluator.h"
#include "QorTavTwistAnalysis.h"
#include "QorTolerance.h"
#include "QorWekOutput.h"

namespace {

const char kInnerPointsError[] = "Error in Twist Analysis (Inner Points)";
const char kEdgePointsError[] = "Error in Twist Analysis";

// A null vertex, or one without coordinates, reads as the origin, which is why CheckTipsedEdge
// turns null vertices away before it asks for positions.
QorMathPoint PositionOf(const QorNepVertex* iVertex) {
  const double* xyz = iVertex ? iVertex->GetCoordinates() : nullptr;
  return xyz ? QorMathPoint(xyz[0], xyz[1], xyz[2]) : QorMathPoint(0.0, 0.0, 0.0);
}

// The negated test also catches a NaN length, so the division only happens with a positive one.
QorMathVector UnitOrX(const QorMathVector& iVector) {
  QorMathVector unit = iVector;
  const double length = unit.Norm();
  if (!(length > 0.0)) return QorMathVector(1.0, 0.0, 0.0);
  return unit * (1.0 / length);
}

bool IsTriangle(const QorNepFace* iFace) { return iFace->GetNbEdges() == 3; }

// Whether grid point (u, v) of son quad d lies on side k of the face, for a
// face of n steps a side (n counted in the son quad for a triangle).
bool OnSide(bool iTriangle, int iSide, int iU, int iV, int iDaughter, int iN) {
  // Corners lie on two sides: with n = 4, point (4, 0) is on sides 1 and 2. These lines must agree
  // with the tables in RunForEdgesPoints.
  if (!iTriangle) {
    switch (iSide) {
      case 1: return iV == 0;
      case 2: return iU == iN;
      case 3: return iV == iN;
      case 4: return iU == 0;
      default: return false;
    }
  }
  // Each side of a triangle is split between two son quads, so the son number is part of the test.
  // Side 3, for example, is line v = n of son 3 and line u = 0 of son 1.
  switch (iSide) {
    case 1: return iV == 0 && (iDaughter == 1 || iDaughter == 2);
    case 2: return iU == iN && (iDaughter == 2 || iDaughter == 3);
    case 3: return (iV == iN && iDaughter == 3) || (iU == 0 && iDaughter == 1);
    default: return false;
  }
}

}  // namespace

// Tests one grid point and returns whether it was recorded as a twist. Along the way it widens the
// caller's curvature range, keeps the largest curvature with its place, and records tips. A forced
// point is recorded whatever the tests say, provided its evaluation does not fail for a reason
// other than curvature.
bool QorTavTwistAnalysis::EvaluateLocation(QorTavMultiEvaluator& ioEvaluator, const QorTavEvalLocation& iLocation,
                                           double* const ioCurvatures, bool iDerivatives, bool iForced,
                                           double iAutoThreshold, bool iHasAutoThreshold, const char* iErrorText) {
  const bool curvatures = _UseCurvatureThreshold || _EvaluateCurvatures;
  // A point where nothing is tested need not be evaluated.
  if (!iDerivatives && !curvatures && !iForced) return false;
  // The command is rebuilt for each point, because the edge pass asks for derivatives at some
  // points and not at others.
  QorTavEvalCommand command;
  command.Reset();
  if (iDerivatives) command.OrderEvalFirstDeriv();
  if (curvatures) {
    command.OrderEvalSecondDeriv();
    command.OrderEvalPrincipalCurvatures();
  }
  ioEvaluator.SetCommand(command);
  QorTavEvalResult result;
  const QorNepDiag diag = ioEvaluator.Eval(iLocation, result);
  bool twisted = false;
  // A point that cannot be evaluated is passed over without a message, even a forced one.
  if (diag == QorNepDiag::EvaluationNotAvailable) return false;
  // Curvatures that cannot be computed count as a twist by themselves. The results are not read in
  // that case.
  if (diag == QorNepDiag::CurvatureFailed) {
    twisted = true;
  } else if (diag != QorNepDiag::Success) {
    QorWekOutput::GetOut() << iErrorText << "\n";
    return false;
  } else {
    const double small = _Tolerance->GetSmallSquare();
    if (iDerivatives) {
      QorMathVector du, dv;
      result.GetFirstDerivU(du);
      result.GetFirstDerivV(dv);
      const double du2 = du.SquareNorm(), dv2 = dv.SquareNorm();
      if (du2 < small || dv2 < small) _TipsLocations.Append(iLocation);
      // The squared cross product is du2 * dv2 times the squared sine of the angle, so this tests
      // the angle whatever the lengths. For (2, 0, 0) and (3, 0, 0) it is 0 against 36 * small, a
      // twist. If a derivative is exactly zero both sides are 0 and the point is only a tip.
      if (du.Cross(dv).SquareNorm() < du2 * dv2 * small) twisted = true;
    }
    if (curvatures) {
      QorMathDirection2D directions[2];
      double values[4] = {0.0, 0.0, 0.0, 0.0};
      result.GetPrincipalCurvatures(directions, values);
      // The smaller curvature first.
      if (values[0] < ioCurvatures[0]) ioCurvatures[0] = values[0];
      if (values[1] > ioCurvatures[1]) ioCurvatures[1] = values[1];
      // Thresholds apply to bends of either sign: curvatures -3 and 2 give 3.
      const double largest = std::fabs(values[0]) > std::fabs(values[1]) ? std::fabs(values[0]) : std::fabs(values[1]);
      if (_UseCurvatureThreshold && largest >= _CurvatureThreshold) twisted = true;
      // The flag is needed because a face without an automatic threshold comes with the value 0,
      // which every curvature would reach.
      if (_UseAutoThreshold && iHasAutoThreshold && largest >= iAutoThreshold) twisted = true;
      // With equal curvatures the last point sampled is kept. Since the maximum starts at 0, a
      // flat surface still gets a location.
      if (largest >= _MaxCurvature) {
        _MaxCurvature = largest;
        _MaxCurvatureLocation = iLocation;
      }
    }
  }
  if (!twisted && !iForced) return false;
  _TwistLocations.Append(iLocation);
  return true;
}

// Samples the son quads of each face with an evaluator of its own, which is deleted on each return
// path. Grid lines on the borders are left to RunForEdgesPoints, unless the run is restricted to
// given faces: that pass is then skipped and the range here grows to 0..n.
QorNepDiag QorTavTwistAnalysis::RunForInnerPoints(double* const ioCurvatures) {
  QorTavMultiEvaluator* evaluator = QorTavCreateMultiEvaluator(QorTavEvalCommand());
  if (!evaluator) return QorNepDiag::NullObject;
  for (int f = 1; f <= _NbFaces; ++f) {
    QorNepFace* face = (*_Faces)[f];
    if (!face) {
      delete evaluator;
      return QorNepDiag::NullInputFace;
    }
    double threshold = 0.0;
    const bool hasThreshold = _UseAutoThreshold && AutoThresholdOf(f, threshold);
    const bool triangle = IsTriangle(face);
    // A triangle is sampled as three son quads with half the steps each. At level 3 a quad has n =
    // 8 and 49 inner points, a triangle n = 4 and 9 in each son. At level 1 a triangle has n = 1
    // and no inner point at all.
    const int n = triangle ? (1 << _Level) / 2 : 1 << _Level;
    const int first = _ProceedOnlyThoseFaces ? 0 : 1;
    const int last = _ProceedOnlyThoseFaces ? n : n - 1;
    // Indexed by side number from 1, so entry 0 is unused.
    bool tipsed[5] = {false, false, false, false, false};
    if (_ProceedOnlyThoseFaces)
      for (int k = 1; k <= face->GetNbEdges() && k <= 4; ++k) tipsed[k] = CheckTipsedEdge(face->GetEdge(k)) != 0;
    bool anyTwist = false;
    // Son 0 stands for the whole face; sons 1 to 3 are those of a triangle.
    for (int d = triangle ? 1 : 0; d <= (triangle ? 3 : 0); ++d)
      for (int u = first; u <= last; ++u)
        for (int v = first; v <= last; ++v) {
          bool forced = false;
          for (int k = 1; k <= 4 && !forced; ++k) forced = tipsed[k] && OnSide(triangle, k, u, v, d, n);
          const QorTavEvalLocation location(face, _Level, u, v, d);
          // The loops go on after the first twist, because the later points still contribute to
          // the curvature range and to the location lists.
          if (EvaluateLocation(*evaluator, location, ioCurvatures, true, forced, threshold, hasThreshold,
                               kInnerPointsError))
            anyTwist = true;
        }
    if (anyTwist) _TwistedFaces.Append(face);
  }
  delete evaluator;
  return QorNepDiag::Success;
}

// Samples iNbLines grid lines of one face from 0 to iLast, both ends included, and returns 1 if
// some point was recorded. The three arrays hold one entry per line. The caller's location is left
// at the last point sampled.
unsigned char QorTavTwistAnalysis::EdgeCheckerHelper(QorNepFace* iFace, QorTavEvalLocation& ioLocation,
                                                     double* const ioCurvatures, int iNbLines,
                                                     const int* iDaughters, const int* iFixedIsV,
                                                     const int* iFixedValues, int iLast, int iForced,
                                                     double iAutoThreshold, bool iHasAutoThreshold) {
  bool twisted = false;
  for (int line = 0; line < iNbLines; ++line)
    for (int i = 0; i <= iLast; ++i) {
      // The flag says which parameter stays put: with flag 1 and value 4 the points are (0, 4),
      // (1, 4) and so on; with flag 0 they are (4, 0), (4, 1) and so on.
      const int u = iFixedIsV[line] ? i : iFixedValues[line];
      const int v = iFixedIsV[line] ? iFixedValues[line] : i;
      ioLocation = QorTavEvalLocation(iFace, _EdgesLevel, u, v, iDaughters[line]);
      // First derivatives are asked for at the last point of each line only. The other points are
      // judged by curvature or recorded when forced, and are not evaluated if neither applies.
      if (EvaluateLocation(*_Evaluator, ioLocation, ioCurvatures, i == iLast, iForced != 0, iAutoThreshold,
                           iHasAutoThreshold, kEdgePointsError))
        twisted = true;
    }
  return twisted ? 1 : 0;
}

QorNepDiag QorTavTwistAnalysis::RunForEdgesPoints(double* const ioCurvatures) {
  // Every edge of the faces once, in the order the faces meet them, and the
  // triangles; the faces' positions give their automatic thresholds.
  QorListPtrQorNepEdge edges;
  QorListPtrQorNepFace triangles;
  QorNepHashTable seen(4 * _NbFaces + 1);
  QorNepHashTableWithAssoc positions(2 * _NbFaces + 1);
  for (int f = 1; f <= _NbFaces; ++f) {
    QorNepFace* face = (*_Faces)[f];
    if (!face) return QorNepDiag::NullInputFace;
    // The face's position is stored in the pointer itself and is never dereferenced. Positions
    // start at 1, so none is stored as null.
    if (positions.Insert(face, reinterpret_cast<void*>(static_cast<std::intptr_t>(f))) < 0)
      return QorNepDiag::NullObject;
    if (IsTriangle(face)) triangles.Append(face);
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      QorNepEdge* edge = face->GetEdge(k);
      if (!edge) return QorNepDiag::NullEdge;
      // A negative result is a failure and 1 a new entry; an edge already met through its other
      // face gives neither and is not listed again.
      const int inserted = seen.Insert(edge);
      if (inserted < 0) return QorNepDiag::NullObject;
      if (inserted == 1) edges.Append(edge);
    }
  }
  if (!_Evaluator) return QorNepDiag::NullObject;
  // Turns a face back into its position in the list, which is what the box cache is indexed by. A
  // face that is not in the list has no automatic threshold.
  auto thresholdOf = [&](QorNepFace* iFace, double& oThreshold) {
    oThreshold = 0.0;
    void* position = nullptr;
    if (!_UseAutoThreshold || !positions.GetAssoc(iFace, position)) return false;
    return AutoThresholdOf(static_cast<int>(reinterpret_cast<std::intptr_t>(position)), oThreshold);
  };

  for (int e = 1; e <= edges.Size(); ++e) {
    QorNepEdge* edge = edges[e];
    QorNepFace* firstFace = edge->GetFirstFace();
    QorNepFace* secondFace = edge->GetSecondFace();
    // A four-sided face shows the edge as one grid line; a triangle as two
    // halves in two son quads.
    QorNepFace* face = firstFace;
    // An edge between a triangle and a quad is therefore sampled in the quad, and the halves are
    // used only when no quad is at hand.
    if (face && IsTriangle(face) && secondFace && secondFace->IsQuad()) face = secondFace;
    if (!face) continue;
    // Folding takes two faces, so edges with one face are never forced.
    const int forced = secondFace ? CheckTipsedEdge(edge) : 0;
    const int side = edge->GetIndexInFace(face);
    const bool triangle = IsTriangle(face);
    const int n = triangle ? (1 << _EdgesLevel) / 2 : 1 << _EdgesLevel;
    int daughters[2] = {0, 0}, fixedIsV[2] = {0, 0}, fixedValues[2] = {0, 0};
    int nbLines = 0;
    if (!triangle && face->IsQuad() && side >= 1 && side <= 4) {
      // Sides 1 to 4 are the lines v = 0, u = n, v = n and u = 0, as in OnSide. At level 2, n is 4
      // and side 3 gives the five points (0, 4) to (4, 4).
      const int isV[4] = {1, 0, 1, 0};
      const int values[4] = {0, n, n, 0};
      nbLines = 1;
      fixedIsV[0] = isV[side - 1];
      fixedValues[0] = values[side - 1];
    } else if (triangle && side >= 1 && side <= 3) {
      // The same split as in OnSide: side 1 is v = 0 in sons 1 and 2, side 2 is u = n in sons 2
      // and 3, side 3 is v = n in son 3 and then u = 0 in son 1.
      const int sons[3][2] = {{1, 2}, {2, 3}, {3, 1}};
      const int isV[3][2] = {{1, 1}, {0, 0}, {1, 0}};
      const int values[3][2] = {{0, 0}, {n, n}, {n, 0}};
      nbLines = 2;
      for (int l = 0; l < 2; ++l) {
        daughters[l] = sons[side - 1][l];
        fixedIsV[l] = isV[side - 1][l];
        fixedValues[l] = values[side - 1][l];
      }
    }
    // No line was set up because the face has another number of sides or the edge has no valid
    // index in it.
    if (!nbLines) continue;
    double threshold = 0.0;
    const bool hasThreshold = thresholdOf(face, threshold);
    QorTavEvalLocation location;
    if (EdgeCheckerHelper(face, location, ioCurvatures, nbLines, daughters, fixedIsV, fixedValues, n, forced,
                          threshold, hasThreshold)) {
      // The edge belongs to both faces, so both are marked although only one was sampled. RunSteps
      // removes the repeats.
      if (firstFace) _TwistedFaces.Append(firstFace);
      if (secondFace) _TwistedFaces.Append(secondFace);
    }
  }

  // The three lines from a triangle's centre to the middles of its edges.
  for (int t = 1; t <= triangles.Size(); ++t) {
    QorNepFace* face = triangles[t];
    const int half = (1 << _EdgesLevel) / 2;
    // These lines border the son quads inside the triangle, where the inner pass stops one step
    // short. They are not edges of the mesh, so no point on them is forced.
    const int daughters[3] = {1, 2, 1};
    const int fixedIsV[3] = {0, 1, 1};
    const int fixedValues[3] = {half, half, half};
    double threshold = 0.0;
    const bool hasThreshold = thresholdOf(face, threshold);
    QorTavEvalLocation location;
    if (EdgeCheckerHelper(face, location, ioCurvatures, 3, daughters, fixedIsV, fixedValues, half, 0, threshold,
                          hasThreshold))
      _TwistedFaces.Append(face);
  }
  return QorNepDiag::Success;
}

// The two faces of the edge lie folded onto each other: every corner of
// both in one plane, all on the same side of the edge.
int QorTavTwistAnalysis::CheckTipsedEdge(QorNepEdge* iEdge) const {
  if (!iEdge || !iEdge->GetFirstFace() || !iEdge->GetSecondFace()) return 0;
  QorListPtrQorNepVertex vertices;
  // The ends of the edge must go in first: positions 1 and 2 define the line that the other
  // corners are compared with, and the loop at the end starts at 3.
  vertices.Append(iEdge->GetStartVertex());
  vertices.Append(iEdge->GetEndVertex());
  for (const QorNepFace* face : {iEdge->GetFirstFace(), iEdge->GetSecondFace()})
    for (int k = 1; k <= face->GetNbEdges(); ++k) {
      QorNepVertex* vertex = face->GetVertex(k);
      // Corners shared by the two faces are kept once, so two quads with just this edge in common
      // give six vertices and two triangles give four.
      if (!vertices.Locate(vertex)) vertices.Append(vertex);
    }
  if (vertices.Size() < 3) return 0;
  for (int v = 1; v <= vertices.Size(); ++v)
    if (!vertices[v]) return 0;
  const QorMathPoint p1 = PositionOf(vertices[1]);
  const QorMathPoint p2 = PositionOf(vertices[2]);
  const QorMathPoint p3 = PositionOf(vertices[3]);
  const QorMathVector u = UnitOrX(p2 - p1);
  const QorMathVector w = UnitOrX(p3 - p1);
  // A third corner in line with the edge is reported as folded at once, without a look at the
  // remaining corners.
  if (u.Cross(w).SquareNorm() < _Tolerance->GetCollinearitySquareSine()) return 1;
  QorMathPlane plane;
  // Too close to the edge's line for a plane: on that line.
  if (plane.Set(p1, p2, p3) != 0) return 1;
  double along = 0.0, across = 0.0;
  plane.Project(p3, along, across);
  // The first corner off the edge sets the side that the others must share. The sign is meaningful
  // only if the plane's first axis runs along the edge, which is why the edge's ends are passed to
  // Set first.
  const bool side = across > 0.0;
  const double resolution = _Tolerance->GetAnalysisResolution();
  for (int v = 3; v <= vertices.Size(); ++v) {
    const QorMathPoint point = PositionOf(vertices[v]);
    if (std::fabs(plane.DistanceTo(point)) > resolution) return 0;
    plane.Project(point, along, across);
    // For an edge from (0, 0, 0) to (1, 0, 0), corners (0, 1, 0) and (0, 2, 0) are on one side and
    // the faces are folded; with (0, -1, 0) instead of the second they lie flat side by side and
    // the answer is 0.
    if ((across > 0.0) != side) return 0;
  }
  return 1;
}

// Works on the corner vertices and not on sampled points, so the result does not depend on the
// levels. Faces that are not quads are passed over.
QorNepDiag QorTavTwistAnalysis::CheckForFoldedFaces() {
  const double resolution = _Tolerance->GetAnalysisResolution();
  const double squared = resolution * resolution;
  for (int f = 1; f <= _NbFaces; ++f) {
    QorNepFace* face = (*_Faces)[f];
    if (!face || !face->IsQuad()) continue;
    const QorMathPoint p[4] = {PositionOf(face->GetVertex(1)), PositionOf(face->GetVertex(2)),
                               PositionOf(face->GetVertex(3)), PositionOf(face->GetVertex(4))};
    // Two neighbouring corners closer than the resolution make the face degenerate. Squares are
    // compared to avoid the roots.
    bool folded = p[0].SquareDistanceTo(p[1]) < squared || p[1].SquareDistanceTo(p[2]) < squared ||
                  p[2].SquareDistanceTo(p[3]) < squared || p[0].SquareDistanceTo(p[3]) < squared;
    QorMathPlane plane;
    // No plane through the first three corners means that they are too nearly in line, which
    // counts as folded too.
    if (!folded && plane.Set(p[0], p[1], p[2]) != 0) folded = true;
    // The crossing is looked for only when the fourth corner lies in the plane of the other three,
    // within the resolution.
    if (!folded && std::fabs(plane.DistanceTo(p[3])) <= resolution) {
      // A bow tie: the side from corner 1 to corner 4 crosses the side from
      // corner 2 to corner 3.
      double t1 = 0.0, t2 = 0.0;
      const QorMathLine first(p[0], p[3]), second(p[1], p[2]);
      // The ranges 0 to 1 keep the crossing between the corners. For corners (0, 0), (1, 0), (0,
      // 1), (1, 1) in order, side 1-4 meets side 2-3 at (0.5, 0.5), so the face is folded; in the
      // order of a plain square these sides are parallel.
      if (first.Intersect(second, 0.0, 1.0, 0.0, 1.0, _Tolerance->GetIntersectionTolerance(), t1, t2)) folded = true;
    }
    if (folded) _TwistedFaces.Append(face);
  }
  return QorNepDiag::Success;
}
