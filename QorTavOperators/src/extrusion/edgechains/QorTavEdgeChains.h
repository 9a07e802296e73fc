#ifndef QORTAVEDGECHAINS_H
#define QORTAVEDGECHAINS_H

// What the edge-chain extrusion and its parameter share: the geometry of an
// ordered chain of border edges, the values computed when the caller left
// them unset, and the rules by which settings are accepted. None of it
// changes a mesh.
//
// A chain is a list of edges in path order as OrdonneEdges gives it, with n
// edges; its vertex list holds m = n + 1 vertices, the last equal to the
// first on a closed chain. Arrays indexed by vertex or edge are 0-based:
// P[j] is the point of vertex j + 1, D[i] belongs to chain edge i + 1.

#include "QorMathDirection.h"
#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorRawColl.h"

class QorNepEdge;

namespace QorTavInternal {

// The two small values of the default tolerance used here: a vector longer
// than the normalisation threshold is normalised; a vector or length not
// above the resolution counts as null.
double NormalisationThreshold();
double Resolution();
// The smallest edge the mesh check accepts is this long: a shorter new edge
// would make the run fail its check after the edit.
double ShortestEdge();

// Orders the vertices along the chain: the first is the end of the first
// edge that the second edge does not touch (a single edge: its start).
// 53 for a null edge, 54 for an edge without both vertices, 49 when the
// first two edges share both vertices or none; a chain broken further on
// gives fewer vertices than n + 1, which the callers refuse.
QorNepDiag ChainVertices(const QorListPtrQorNepEdge& iChain, QorListPtrQorNepVertex& oVertices);

// The vector across a border edge, away from its first face, as long as the
// edge: it lies in the plane of the edge and the face's centre and is
// perpendicular to the edge, whichever way the edge runs. With iUseGiven it
// is iGiven times the edge's length instead. The zero vector for a null
// edge, an edge without both vertices or without a face.
QorMathVector BorderEdgeVector(const QorNepEdge* iEdge, unsigned char iUseGiven, const QorMathVector* iGiven);

// Sum of x / |x . S| over the vectors x whose dot product with their sum S
// exceeds 0.001 in absolute value; not normalised, so that a point moved by
// it moves by 1 along each of two unit vectors (x1 + x2) / (1 + cos). The
// zero vector for no vector.
QorMathVector MitreVector(int iCount, const QorMathVector* iVectors);

// Fills, for the chain and its vertex list: oD[0 .. n] the border-edge
// vectors (oD[n] = oD[0] on a closed chain), oP[0 .. m-1] the points,
// oQ[0 .. m-1] the default offset points, and oL the chain's default
// length: about its shortest edge, shortened by a tenth where the offsets
// converge, so that an extrusion by oL does not fold over; at least the
// resolution. A vertex where the two edges form at most a right angle and
// both border vectors point into it (a notch) is offset to the centroid of
// itself and its neighbours, and the vectors around it are shortened.
void ComputeChainOffsets(const QorListPtrQorNepEdge& iChain, const QorListPtrQorNepVertex& iVertices,
                         unsigned char iUseFixed, const QorMathVector* iFixed, QorMathVector* oD, QorMathPoint* oP,
                         QorMathPoint* oQ, double& oL);

// Reverses the direction of an edge loop and keeps its first entry:
// (e1, e2, ..., en) becomes (e1, en, ..., e2).
void ReverseLoop(QorListPtrQorNepEdge& ioLoop);
// True when the face the loop would make runs its first edge the way the
// edge's first face runs it (the two faces would then disagree in
// orientation). False for an edge without a face.
bool LoopRunsFirstEdgeLikeItsFace(const QorListPtrQorNepEdge& iLoop);

// The defaults of the advanced mode, for the values asked for only: angle
// 0; length the mean edge length rounded to one significant digit (10 when
// there are no edges or they have no length), traced; draft direction the
// normal of the plane that fits the chains best (the first eigenvector of
// the chains' spread, traced), or, with one edge or chains that do not
// spread in two directions, a direction built from the edges and the
// centres of their faces; normalised and snapped onto an axis when within
// the resolution of one.
void ComputeXtrudeDefaults(const QorListPtrQorNepEdge& iEdges, unsigned char iWantDraft, unsigned char iWantAngle,
                           unsigned char iWantLength, double ioDraft[3], double& ioAngle, double& ioLength);

// The direction search of the standard mode's fixed vector. 62 without
// edges, 29 when no candidate qualifies; oVector is the kept direction on
// success and (0, 0, 0) otherwise.
QorNepDiag SearchDefaultFixedVector(const QorListPtrQorNepEdge& iEdges, QorMathVector& oVector);

// The rules by which the parameter and the operator accept settings.
//
// A weight for the input edges, clamped to 0..100.
int ClampInputEdgesWeight(int iWeight);
// An angle taken by a setter: brought into 0..360 (-30 gives 330, 400 gives
// 40, 720 gives 0, 360 stays 360; a non-finite angle is kept as given), with
// its radians; the angle is no longer to be computed.
void TakeAngle(double iDegrees, double& oDegrees, double& oRadians, unsigned char& oComputeDefault);
// Degrees to radians.
double AngleInRadians(double iDegrees);
// A fixed vector taken by a setter: oHas 1 and oVector its unit vector; 12,
// with oHas 0 and oVector (0, 0, 0), for a null or non-finite vector or one
// shorter than the resolution.
QorNepDiag TakeFixedVector(const QorMathVector* iVector, unsigned char& oHas, double oVector[3]);
// A draft direction taken by a setter: oComputeDefault 0 and oDirection its
// unit vector; 12, with oComputeDefault 1 and oDirection (0, 0, 0), for a
// non-finite direction or one not longer than the resolution.
QorNepDiag TakeDraftDirection(const QorMathDirection& iDirection, unsigned char& oComputeDefault,
                              double oDirection[3]);
// Whether the length setters accept a length: finite and not below the
// smallest one.
bool IsAcceptedLength(double iLength, double iMinLength);

// The rule of the lengths recorded per edge, on a list of keys (the edges,
// or their positions) kept index for index with the lengths: the key's
// earlier entry goes; a length the setters refuse then gives 12; otherwise
// the pair is appended. oHas tells whether a length is left recorded. 50
// when the lists cannot grow.
template <class Keys, class Key>
QorNepDiag RecordLength(Keys& ioKeys, QorRawColldouble& ioLengths, Key iKey, double iLength, double iMinLength,
                        unsigned char& oHas) {
  if (const int earlier = ioKeys.Locate(iKey)) {
    ioKeys.RemovePosition(earlier);
    ioLengths.RemovePosition(earlier);
  }
  oHas = ioKeys.Size() > 0 ? 1 : 0;
  if (!IsAcceptedLength(iLength, iMinLength)) return QorNepDiag::InvalidValue;
  // Both lists grow together or not at all.
  if (!ioKeys.Append(iKey)) return QorNepDiag::NullObject;
  if (!ioLengths.Append(iLength)) {
    ioKeys.RemovePosition(ioKeys.Size());
    return QorNepDiag::NullObject;
  }
  oHas = 1;
  return QorNepDiag::Success;
}
// The draft direction as the getters give it: a vector of squared length
// exactly 1 unchanged, the zero vector as (1, 0, 0), any other normalised.
QorMathVector DraftDirectionOf(const double iXyz[3]);
// True when the three values are finite.
bool IsFinite3(const double iXyz[3]);

}  // namespace QorTavInternal

#endif
