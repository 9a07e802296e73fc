/*
 * Checks planes, with their two in-plane directions and unit normal, and lines, whose parameter is
 * 0 at the first point and 1 at the second. Plane tests build a frame from three points or from a
 * point and a normal, then verify it through projections and signed distances. Line tests cover
 * evaluation and intersection with a plane or another line. Both intersections return 1 or 0, and
 * the tables also check that a miss leaves the output arguments alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "QorMathLine.h"
#include "QorMathPlane.h"

namespace {

void ExpectPoint(double iX, double iY, double iZ, const QorMathPoint& iPoint, double iTolerance = 1e-14) {
  EXPECT_NEAR(iX, iPoint.X(), iTolerance);
  EXPECT_NEAR(iY, iPoint.Y(), iTolerance);
  EXPECT_NEAR(iZ, iPoint.Z(), iTolerance);
}

// Parameters u and v are lengths along the two directions only if these are unit and
// perpendicular. The cross product is checked too, because a left-handed frame would pass the
// tests on lengths and dot products.
void ExpectOrthonormalFrame(const QorMathPlane& iPlane) {
  QorMathDirection first, second;
  iPlane.GetDirections(first, second);
  QorMathVector n = iPlane.GetNormal();
  EXPECT_NEAR(1.0, n.Norm(), 1e-15);
  EXPECT_NEAR(1.0, first.Norm(), 1e-15);
  EXPECT_NEAR(1.0, second.Norm(), 1e-15);
  EXPECT_NEAR(0.0, first.Dot(n), 1e-15);
  EXPECT_NEAR(0.0, second.Dot(n), 1e-15);
  EXPECT_NEAR(0.0, first.Dot(second), 1e-15);
  QorMathVector handed = first.Cross(second);  // right-handed: first x second = n
  EXPECT_NEAR(n.X(), handed.X(), 1e-15);
  EXPECT_NEAR(n.Y(), handed.Y(), 1e-15);
  EXPECT_NEAR(n.Z(), handed.Z(), 1e-15);
}

TEST(QorMathematicsPlane, DefaultIsTheXYPlane) {
  QorMathPlane plane;
  ExpectPoint(0, 0, 0, plane.GetOrigin(), 0);
  QorMathDirection first, second;
  plane.GetDirections(first, second);
  EXPECT_EQ(1.0, plane.GetNormal().Z());
  EXPECT_EQ(1.0, first.X());
  EXPECT_EQ(1.0, second.Y());
  ExpectOrthonormalFrame(plane);
}

TEST(QorMathematicsPlane, ThreePointsGiveTheSideOfTheFirstEdge) {
  QorMathPlane plane;
  ASSERT_EQ(0, plane.Set(QorMathPoint(0, 0, 0), QorMathPoint(1, 0, 0), QorMathPoint(0, 1, 0)));
  ExpectOrthonormalFrame(plane);
  double u = 0, v = 0;
  // P1P2 runs along +x and P3 lies towards +y, so points on P3's side of the edge have a positive
  // v and those across it a negative one.
  plane.Project(QorMathPoint(0.5, 2, 0), u, v);
  EXPECT_GT(v, 0.0);
  plane.Project(QorMathPoint(0.5, -2, 0), u, v);
  EXPECT_LT(v, 0.0);
  ExpectPoint(1, 2, 0, plane.Project(QorMathPoint(1, 2, 3)));
  EXPECT_NEAR(3.0, plane.DistanceTo(QorMathPoint(1, 2, 3)), 1e-15);
  // The distance is signed: positive on the side the normal points to, negative on the other.
  // Callers that need a plain length must take the absolute value.
  EXPECT_NEAR(-2.0, plane.DistanceTo(QorMathPoint(7, 7, -2)), 1e-15);
}

TEST(QorMathematicsPlane, ThirdPointAlwaysHasAPositiveSecondParameter) {
  struct Case {
    QorMathPoint _P1, _P2, _P3, _Probe;
    double _U, _V;
  };
  const Case cases[] = {
      // First direction along P1P2 = +x, the plane z = 0 with normal +z.
      {QorMathPoint(1, 1, 0), QorMathPoint(3, 1, 0), QorMathPoint(1, 5, 0), QorMathPoint(2, 4, 7), 1, 3},
      // P3 below the edge: the normal flips to -z and the second direction to -y.
      {QorMathPoint(0, 0, 0), QorMathPoint(1, 0, 0), QorMathPoint(0, -1, 0), QorMathPoint(0.5, 2, 0), 0.5, -2},
      // A vertical plane x = 2, first direction +z, P3 towards +y.
      {QorMathPoint(2, 0, 0), QorMathPoint(2, 0, 4), QorMathPoint(2, 3, 1), QorMathPoint(5, 1, 2), 2, 1},
  };
  for (const Case& c : cases) {
    QorMathPlane plane(c._P1, c._P2, c._P3);
    ExpectOrthonormalFrame(plane);
    double u = 0, v = 0;
    plane.Project(c._P3, u, v);
    EXPECT_GT(v, 0.0);
    // Parameters are measured from P1. In the first case the probe minus P1 is (1, 3, 7), which
    // gives u = 1 and v = 3 and drops the height 7. In the third it is (3, 1, 2), so u = 2 along
    // +z and v = 1 along +y.
    plane.Project(c._Probe, u, v);
    EXPECT_NEAR(c._U, u, 1e-14);
    EXPECT_NEAR(c._V, v, 1e-14);
    ExpectPoint(c._P1.X(), c._P1.Y(), c._P1.Z(), plane.GetOrigin(), 0);
  }
}

TEST(QorMathematicsPlane, SetFailsWhenNoPlanePasses) {
  struct Case {
    const char* _Name;
    QorMathPoint _P1, _P2, _P3;
  };
  const Case cases[] = {
      {"collinear", QorMathPoint(0, 0, 0), QorMathPoint(1, 1, 1), QorMathPoint(3, 3, 3)},
      {"within the resolution of the line", QorMathPoint(0, 0, 0), QorMathPoint(1, 0, 0),
       QorMathPoint(5, 1e-7, 0)},
      {"first two coincide", QorMathPoint(1, 2, 3), QorMathPoint(1, 2, 3), QorMathPoint(0, 0, 0)},
      {"all three coincide", QorMathPoint(1, 2, 3), QorMathPoint(1, 2, 3), QorMathPoint(1, 2, 3)},
  };
  // The second case has its third point 1e-7 off the x axis. In exact arithmetic a plane exists,
  // yet Set must treat the points as collinear.
  for (const Case& c : cases) {
    // The plane starts away from the default origin, so a failed Set that reset it to the XY plane
    // would be caught.
    QorMathPlane plane(QorMathPoint(0, 0, 7), QorMathVector(0, 0, 1));
    EXPECT_NE(0, plane.Set(c._P1, c._P2, c._P3)) << c._Name;
    ExpectPoint(0, 0, 7, plane.GetOrigin(), 0);  // unchanged
    EXPECT_EQ(1.0, plane.GetNormal().Z());
  }
}

TEST(QorMathematicsPlane, PointAndNormalGiveAUnitNormalAndAFixedFrame) {
  QorMathPlane plane(QorMathPoint(0, 0, 1), QorMathVector(0, 0, 2));
  EXPECT_EQ(1.0, plane.GetNormal().Z());
  ExpectPoint(5, 5, 1, plane.Project(QorMathPoint(5, 5, 5)));
  // The mirror image of P is 2 Q - P, Q its projection.
  QorMathPoint p(5, 5, 5), q = plane.Project(p);
  // Here q is (5, 5, 1) and q - p is (0, 0, -4), which puts the mirror image at z = -3.
  ExpectPoint(5, 5, -3, q + (q - p));

  for (QorMathVector normal : {QorMathVector(1, 2, 3), QorMathVector(0, -1, 0), QorMathVector(-4, 0, 0.5)}) {
    QorMathPlane tilted(QorMathPoint(1, 1, 1), normal);
    // The caller gives only a normal, of any length. The in-plane directions are the plane's own
    // choice, so they are checked as a frame and not against fixed values.
    ExpectOrthonormalFrame(tilted);
    QorMathVector unit = normal;
    unit.Normalize();
    EXPECT_NEAR(unit.X(), tilted.GetNormal().X(), 1e-15);
  }

  QorMathPlane degenerate;
  EXPECT_NE(0, degenerate.Set(QorMathPoint(1, 2, 3), QorMathVector(0, 0, 0)));
  // Unlike the three-point form, this failing Set still moves the origin to the given point, and
  // it leaves a usable frame behind.
  ExpectPoint(1, 2, 3, degenerate.GetOrigin(), 0);
  ExpectOrthonormalFrame(degenerate);
}

TEST(QorMathematicsLine, ParameterIsTwoPointAndDirectionUnit) {
  QorMathLine line;
  line.Set(QorMathPoint(0, 0, 0), QorMathPoint(0, 0, 5));
  QorMathDirection direction = line.GetDirection();
  EXPECT_EQ(0.0, direction.X());
  EXPECT_EQ(1.0, direction.Z());
  ExpectPoint(0, 0, 0, line.EvalPoint(0));
  ExpectPoint(0, 0, 5, line.EvalPoint(1));
  // The parameter scales with the distance between the points, 5 here, so 0.5 gives z = 2.5,
  // although GetDirection returns a unit vector.
  ExpectPoint(0, 0, 2.5, line.EvalPoint(0.5));
  ExpectPoint(0, 0, -5, line.EvalPoint(-1));

  QorMathLine degenerate(QorMathPoint(1, 1, 1), QorMathPoint(1, 1, 1));
  // Two equal points define no direction, and the line reports a zero vector that callers must not
  // take for a unit one.
  EXPECT_EQ(0.0, degenerate.GetDirection().Norm());
}

TEST(QorMathematicsLine, IntersectsAPlaneAtItsTwoPointParameter) {
  const QorMathPlane xy;  // z = 0
  struct Case {
    const char* _Name;
    QorMathPoint _P0, _P1;
    int _Found;
    double _T;
    QorMathPoint _Point;
  };
  const Case cases[] = {
      {"crossing", QorMathPoint(0, 0, -1), QorMathPoint(0, 0, 1), 1, 0.5, QorMathPoint(0, 0, 0)},
      {"behind the first point", QorMathPoint(0, 0, 1), QorMathPoint(0, 0, 2), 1, -1, QorMathPoint(0, 0, 0)},
      {"beyond the second point", QorMathPoint(1, 1, 4), QorMathPoint(2, 1, 2), 1, 2, QorMathPoint(3, 1, 0)},
      {"parallel", QorMathPoint(0, 0, 1), QorMathPoint(1, 0, 1), 0, 0, QorMathPoint()},
      {"parallel within the tolerance", QorMathPoint(0, 0, 1), QorMathPoint(1, 0, 1.005), 0, 0, QorMathPoint()},
      {"degenerate", QorMathPoint(0, 0, 1), QorMathPoint(0, 0, 1), 0, 0, QorMathPoint()},
  };
  for (const Case& c : cases) {
    QorMathLine line(c._P0, c._P1);
    double t = 1234;
    QorMathPoint point(9, 9, 9);
    // The line is unbounded, so t may lie outside 0 to 1: beyond the second point, 4 - 2t = 0
    // gives t = 2 and x = 1 + 2 = 3. With the tolerance 0.01, a line rising 0.005 over a length of
    // about 1 counts as parallel, although it would meet the plane at t = -200.
    EXPECT_EQ(c._Found, Intersect(line, xy, t, point, 0.01)) << c._Name;
    if (c._Found) {
      EXPECT_NEAR(c._T, t, 1e-15) << c._Name;
      ExpectPoint(c._Point.X(), c._Point.Y(), c._Point.Z(), point);
    } else {
      EXPECT_EQ(1234, t);  // outputs left alone
    }
  }
}

TEST(QorMathematicsLine, IntersectsAnotherWithinParameterRanges) {
  struct Case {
    const char* _Name;
    QorMathPoint _A0, _A1, _B0, _B1;
    double _Min1, _Max1, _Min2, _Max2, _Tolerance;
    int _Found;
    double _T1, _T2;
  };
  const Case cases[] = {
      {"the diagonals of a bow-tie cross", QorMathPoint(0, 0, 0), QorMathPoint(1, 1, 0), QorMathPoint(1, 0, 0),
       QorMathPoint(0, 1, 0), 0, 1, 0, 1, 1e-6, 1, 0.5, 0.5},
      {"opposite sides of a square do not", QorMathPoint(0, 0, 0), QorMathPoint(1, 0, 0), QorMathPoint(0, 1, 0),
       QorMathPoint(1, 1, 0), 0, 1, 0, 1, 1e-6, 0, 0, 0},
      {"skew lines half apart, strict", QorMathPoint(0, 0, 0), QorMathPoint(1, 0, 0), QorMathPoint(0.5, -1, 0.5),
       QorMathPoint(0.5, 1, 0.5), 0, 1, 0, 1, 0.1, 0, 0, 0},
      {"skew lines half apart, loose", QorMathPoint(0, 0, 0), QorMathPoint(1, 0, 0), QorMathPoint(0.5, -1, 0.5),
       QorMathPoint(0.5, 1, 0.5), 0, 1, 0, 1, 0.5, 1, 0.5, 0.5},
      {"crossing outside the first range", QorMathPoint(0, 0, 0), QorMathPoint(1, 0, 0), QorMathPoint(2, -1, 0),
       QorMathPoint(2, 1, 0), 0, 1, 0, 1, 1e-6, 0, 0, 0},
      {"the same crossing with a wider range", QorMathPoint(0, 0, 0), QorMathPoint(1, 0, 0),
       QorMathPoint(2, -1, 0), QorMathPoint(2, 1, 0), 0, 3, 0, 1, 1e-6, 1, 2, 0.5},
      {"an empty range", QorMathPoint(0, 0, 0), QorMathPoint(1, 1, 0), QorMathPoint(1, 0, 0), QorMathPoint(0, 1, 0),
       1, 0, 0, 1, 1e-6, 0, 0, 0},
      {"a negative tolerance", QorMathPoint(0, 0, 0), QorMathPoint(1, 1, 0), QorMathPoint(1, 0, 0),
       QorMathPoint(0, 1, 0), 0, 1, 0, 1, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    QorMathLine a(c._A0, c._A1), b(c._B0, c._B1);
    // No range in the table reaches -7, so an output written on a miss would show.
    double t1 = -7, t2 = -7;
    // The tolerance limits the gap between the lines and includes its end: the skew pair is 0.5
    // apart, refused at 0.1 and accepted at 0.5. Each parameter must also lie in its own range, so
    // the crossing at t1 = 2 is found only once the first range reaches 3. A range from 1 to 0
    // holds nothing, and a negative tolerance refuses even lines that truly cross.
    EXPECT_EQ(c._Found, a.Intersect(b, c._Min1, c._Max1, c._Min2, c._Max2, c._Tolerance, t1, t2)) << c._Name;
    if (c._Found) {
      EXPECT_NEAR(c._T1, t1, 1e-14) << c._Name;
      EXPECT_NEAR(c._T2, t2, 1e-14) << c._Name;
    } else {
      EXPECT_EQ(-7, t1);
      EXPECT_EQ(-7, t2);
    }
  }
}

TEST(QorMathematicsLine, OverlappingCollinearSegmentsMeet) {
  QorMathLine a(QorMathPoint(0, 0, 0), QorMathPoint(1, 0, 0));
  QorMathLine b(QorMathPoint(0.5, 0, 0), QorMathPoint(2, 0, 0));
  double t1 = 0, t2 = 0;
  // The first segment covers x from 0 to 1 and the second from 0.5 to 2, so every point from 0.5
  // to 1 is shared. The test accepts any of them, provided both parameters are in range and name
  // the same place.
  ASSERT_EQ(1, a.Intersect(b, 0, 1, 0, 1, 1e-9, t1, t2));
  EXPECT_GE(t1, 0.0);
  EXPECT_LE(t1, 1.0);
  EXPECT_GE(t2, 0.0);
  EXPECT_LE(t2, 1.0);
  EXPECT_NEAR(0.0, a.EvalPoint(t1).DistanceTo(b.EvalPoint(t2)), 1e-12);
  // Collinear but apart.
  QorMathLine far(QorMathPoint(3, 0, 0), QorMathPoint(4, 0, 0));
  EXPECT_EQ(0, a.Intersect(far, 0, 1, 0, 1, 1e-9, t1, t2));
}

}  // namespace
