#ifndef QORTAVBEONEWVERTICESPATTERN_H
#define QORTAVBEONEWVERTICESPATTERN_H

// Placement rules for the new vertices of a bevel. Each local piece of a
// bevel (a row across the band, a patch filling the hole at a vertex where
// several bevelled edges meet, a free set of inner vertices) is described by
// a pattern that owns the geometric rule for its vertices and writes their
// coordinates straight onto the kernel vertices.
//
// Shapes: 0 straight, 1 convex, 2 concave. Convex and concave placements use
// cubic Bezier curves and patches built from the corner positions and the
// corner normals; any other shape is placed as straight.

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorRawColl.h"

class QorNepHashTable;
class QorTavDebugFactory;

class QorTavBEONewVerticesPattern {
public:
  virtual ~QorTavBEONewVerticesPattern() = default;
  QorTavBEONewVerticesPattern(const QorTavBEONewVerticesPattern&) = delete;
  QorTavBEONewVerticesPattern& operator=(const QorTavBEONewVerticesPattern&) = delete;

  // Places the pattern's vertices. iDebugFactory is not read. Failures
  // return at once (vertices already placed keep their new coordinates):
  // 54 a missing vertex, 50 a corner without coordinates, the failure of a
  // Bezier builder (traced to nepout), 29 when a position would not be
  // finite (nothing is written for that vertex).
  virtual QorNepDiag UpdatePositions(int iShape, QorTavDebugFactory* iDebugFactory) = 0;
  // The class name.
  virtual const char* GetName() const = 0;

  unsigned char GetPriority() const { return _Priority; }
  void SetPriority(unsigned char iPriority) { _Priority = iPriority; }

  // Inner control points of the convex cubic from P0 to P1: the points at a
  // third of the chord from each end, each pushed into the plane through its
  // end normal to that end's normal. 1 when a pointer is null, else 0.
  static int BuildConvexBezierCurve(const double* iP0, const double* iN0, const double* iP1, const double* iN1,
                                    double* oC1, double* oC2);
  // The concave counterpart: the convex points reflected through the
  // chord's midpoint within the plane of the chord and the mean normal, the
  // ends swapped so that C1 stays near P0. With opposite end normals (mean
  // shorter than 0.001) the convex points. iUnused is not read.
  static int BuildConcaveBezierCurve(const double* iP0, const double* iN0, const double* iP1, const double* iN1,
                                     double* oC1, double* oC2, const void* iUnused);

protected:
  QorTavBEONewVerticesPattern(const QorListPtrQorNepVertex& iVertices, short iCount)
      : _Vertices(iVertices), _Count(iCount), _Priority(0) {}

  // The border cubic of shape 1 or 2 between two corners; its failure is
  // traced under the builder's name at the given line.
  static QorNepDiag BorderCurve(int iShape, const double* iP0, const double* iN0, const double* iP1,
                                const double* iN1, double* oC1, double* oC2, int iConvexLine, int iConcaveLine);
  // Writes the position unless it is not finite (29).
  static QorNepDiag Place(QorNepVertex* iVertex, const double* iPosition);

  QorListPtrQorNepVertex _Vertices;
  short _Count;  // vertices per side of the piece, end vertices included
  unsigned char _Priority;
};

// A chain of vertices between two end vertices, placed on the segment or on
// the cubic between the ends.
class QorTavBEONewVerticesLinearPattern : public QorTavBEONewVerticesPattern {
public:
  // Copies the chain and the given normals (a null normal stays unset).
  QorTavBEONewVerticesLinearPattern(const QorListPtrQorNepVertex& iChain, short iCount, const double* iStartNormal,
                                    const double* iEndNormal);
  QorNepDiag UpdatePositions(int iShape, QorTavDebugFactory* iDebugFactory) override;
  const char* GetName() const override;

private:
  double _StartNormal[3];
  double _EndNormal[3];
};

// A quadrangular patch: corners at positions 1, n, 2n - 1, 3n - 2 of the
// vertex list (n = count), every other listed vertex at the parameters
// (first, second) of its position.
class QorTavBEONewVerticesQuadPattern : public QorTavBEONewVerticesPattern {
public:
  QorTavBEONewVerticesQuadPattern(const QorListPtrQorNepVertex& iVertices, short iCount,
                                  const double* const iCornerNormals[4], const QorRawColldouble& iFirstParameters,
                                  const QorRawColldouble& iSecondParameters);
  QorNepDiag UpdatePositions(int iShape, QorTavDebugFactory* iDebugFactory) override;
  const char* GetName() const override;

  // The bilinearly blended Coons point of the patch's inner control point at
  // (u, v): (1 - v) E0 + v E1 + (1 - u) E2 + u E3 minus the bilinear blend of
  // the four corners. 1 when a pointer is null, else 0.
  static int ComputeInnerControlPoint(double iU, double iV, const double* const iCorners[4], const double* iE0,
                                      const double* iE1, const double* iE2, const double* iE3, double* oResult);
  // The bicubic Bezier patch at (u, v); control point P(i, j) is point 4j + i
  // of the 16. 1 when a pointer is null, else 0.
  static int EvalBezierPatch(double iU, double iV, const double* iControlPoints, double* oResult);

private:
  double _Normals[4][3];
  QorRawColldouble _FirstParameters;
  QorRawColldouble _SecondParameters;
};

// A triangular patch: corners at positions 1, n, 2n - 1, every other listed
// vertex at the barycentric parameters (first, second, 1 - first - second).
class QorTavBEONewVerticesTriangularPattern : public QorTavBEONewVerticesPattern {
public:
  QorTavBEONewVerticesTriangularPattern(const QorListPtrQorNepVertex& iVertices, short iCount,
                                        const double* const iCornerNormals[3],
                                        const QorRawColldouble& iFirstParameters,
                                        const QorRawColldouble& iSecondParameters);
  QorNepDiag UpdatePositions(int iShape, QorTavDebugFactory* iDebugFactory) override;
  const char* GetName() const override;

private:
  double _Normals[3][3];
  QorRawColldouble _FirstParameters;
  QorRawColldouble _SecondParameters;
};

// A free set of vertices relaxed towards the mean of their neighbours; the
// shape is ignored.
class QorTavBEONewVerticesNGonPattern : public QorTavBEONewVerticesPattern {
public:
  // Takes ownership of the set (deleted with the pattern; null allowed).
  explicit QorTavBEONewVerticesNGonPattern(QorNepHashTable* iVertexSet);
  ~QorTavBEONewVerticesNGonPattern() override;
  QorNepDiag UpdatePositions(int iShape, QorTavDebugFactory* iDebugFactory) override;
  const char* GetName() const override;
  double GetScale() const { return _Scale; }

private:
  QorNepHashTable* _VertexSet;
  double _Scale;  // squared diagonal of the set's bounding box, 1.0 for one vertex or none
};

#endif
