#ifndef QORTAVXTRUDENEDGESPARAMETER_H
#define QORTAVXTRUDENEDGESPARAMETER_H

#include "QorMathDirection.h"
#include "QorMathVector.h"
#include "QorNepDiag.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavOperatorsExport.h"

class QorMathPlane;
class QorNepEdge;
class QorNepVertex;

// One unit of work of the edge-chain extrusion: a list of border edges (one
// or several chains), how they are to be extruded, and what the run writes
// back (the new faces and, on request, which new vertex stands above which
// source vertex). Reference counted: the creator holds the first reference,
// an operator that is handed the parameter takes one of its own, and the
// last Release destroys it. A parameter may be run again; its results then
// accumulate.
//
// Two modes. The standard mode (the default) offsets each chain across the
// border in the surface's own tangent direction, along a fixed direction or
// steered by a mean plane, and builds one row of quads. The advanced mode
// sweeps each chain in one or more sectors along a side direction tilted
// towards a draft direction by a draft angle. Settings read by one mode only
// are marked so.
//
// Lengths, directions and the angle that are not given are derived from the
// edges when they are first needed: the advanced length is the mean edge
// length rounded to one significant digit, the draft direction the normal of
// the plane that fits the chains best (snapped to an axis when close to
// one), the angle 0. The getters are therefore not const.
//
// Non-finite values are never used: the setters that return a diagnostic
// refuse them with InvalidValue (12); a non-finite extrapolation length or
// angle, or a mean plane with non-finite values, is kept as given and makes
// the run refuse with InvalidValue before it edits anything.
class QORTAVOPERATORS_API QorTavXtrudeNEdgesParameter {
public:
  // Copies the list; every setting takes its default, no result yet.
  explicit QorTavXtrudeNEdgesParameter(const QorListPtrQorNepEdge& iEdges);
  // Count 1; every other field copied except the extruded-vertex map, which
  // starts empty.
  QorTavXtrudeNEdgesParameter(const QorTavXtrudeNEdgesParameter& iOther);
  // Copies every field but the count, the extruded-vertex map included.
  QorTavXtrudeNEdgesParameter& operator=(const QorTavXtrudeNEdgesParameter& iOther);

  void AddRef();
  void Release();

  void SetStandardMode();
  void SetAdvancedMode();
  // After its chain is extruded, every input edge takes this sharpness
  // (clamped to 0..100; 0 leaves the edges alone) and the smoothing flag.
  void SetInputEdgesWeight(int iWeight, unsigned char iSmoothing);
  // 1 (the default): semi-sharp input edges are re-weighted after the
  // extrusion so that their vertices' weights follow them; in the advanced
  // mode the new rails also inherit the weights of their base vertices.
  void SetAutoWeight(unsigned char iAutoWeight);
  // Advanced mode: the number of rings of faces; a count below 1 is ignored.
  void SetNbSectors(int iNbSectors);
  // Advanced mode: the total length. 12 for a length below the smallest one
  // accepted (1000 times the default resolution) or not finite; the length is
  // then computed when needed.
  QorNepDiag SetLength(double iLength);
  // Standard mode: the length of the chain holding iEdge; a null edge, or one
  // not in the list, gives the length of every chain. A second call for the
  // same edge replaces the first. 12 for a length below the smallest accepted
  // or not finite (an earlier length for that edge is removed all the same).
  // 50 when memory runs short.
  QorNepDiag SetLength(const QorNepEdge* iEdge, double iLength);
  // Advanced mode: the total length, computed first when none was set.
  void GetLength(double& oLength);
  // The length recorded for iEdge, else the default length of the chain
  // holding it (about its shortest edge, less where the offsets converge);
  // 0 for a null edge without a recorded length, an edge of no chain, or a
  // chain that cannot be ordered.
  void GetLength(const QorNepEdge* iEdge, double& oLength);
  // Standard mode: every vertex moves along this direction (normalised)
  // instead of across the border. 12 for a null, null-length or non-finite
  // vector, which switches the fixed direction off.
  QorNepDiag SetExtrapoleFixedVector(QorMathVector* iVector);
  // A direction pointing out of every input edge (within about 75 degrees),
  // or else one within 60 degrees of every face's normal line, found on a
  // 15-degree grid. 62 without input edges, 29 when no direction qualifies;
  // oVector is (0, 0, 0) on failure.
  QorNepDiag GetDefaultFixedVector(QorMathVector& oVector);
  // Standard mode: when not 0, its absolute value replaces the default
  // length (a length given per edge wins over it).
  void SetExtrapoleLength(double iLength);
  // Standard mode: a plane that steers the offsets. With iKeepInPlane 0
  // every vertex moves by the length along the plane's normal, away from the
  // mesh; with 1 each new vertex is brought back onto the plane through its
  // source vertex parallel to iPlane. The plane is kept by address, not
  // copied: the caller keeps it alive (and unchanged) until the run. Null
  // switches the plane off.
  void SetMeanPlane(QorMathPlane* iPlane, unsigned char iKeepInPlane);
  // Standard mode: the mesh is a grid whose four valence-two vertices are
  // corners. The rows meeting at a corner are shortened and the corner gets
  // a quad of its own, when the chains of this parameter meet every
  // valence-two vertex of the mesh.
  void SetBaseMeshMxN(unsigned char iIsGrid);
  // Standard mode: record which new vertex each run makes above each source
  // vertex (GetExtrudedVertex). Nothing clears it.
  void SetFollowExtrudedVertices();
  // The new vertex made above iSource, or null.
  QorNepVertex* GetExtrudedVertex(const QorNepVertex* iSource) const;
  // Appends the faces the runs created for this parameter to oFaces (which
  // is not emptied first). When memory runs short nothing is appended.
  void GetNewFaces(QorListPtrQorNepFace& oFaces) const;
  // Advanced mode. 12 for a null-length or non-finite direction, which lets
  // the direction be computed again.
  QorNepDiag SetDraftDirection(const QorMathDirection& iDirection);
  // The unit draft direction, computed from the edges first when none was
  // set; (1, 0, 0) when there is none to give.
  void GetDraftDirection(QorMathDirection& oDirection);
  // Advanced mode: the draft angle in degrees, brought into 0..360 (-30 gives
  // 330, 400 gives 40, 360 stays 360).
  void SetAngle(double iDegrees);
  // The angle in degrees (0 when none was set).
  void GetAngle(double& oDegrees);

private:
  ~QorTavXtrudeNEdgesParameter();

  // The runs read and write the fields directly.
  friend class QorTavXtrudeNEdgesOperatorRv5;

  void CopySettings(const QorTavXtrudeNEdgesParameter& iOther);
  // The default length of the chain holding iEdge (0 when none).
  double DefaultChainLength(const QorNepEdge* iEdge) const;

  unsigned int _RefCount;
  QorListPtrQorNepEdge _InputEdges;
  unsigned char _IsAdvancedMode;
  int _InputEdgesWeight;
  unsigned char _InputEdgesSmoothing;
  unsigned char _AutoWeight;
  QorListPtrQorNepFace _NewFaces;
  unsigned char _HasExtrapoleFixedVector;
  double _ExtrapoleFixedVector[3];
  double _DefaultFixedVector[3];
  double _MinLength;
  unsigned char _HasEdgeLengths;
  // For each recorded length, the 1-based position in _InputEdges of its
  // edge (0: every chain), index for index with _EdgeLengths.
  QorRawCollint _EdgeLengthPositions;
  QorRawColldouble _EdgeLengths;
  double _ExtrapoleLength;
  QorMathPlane* _MeanPlane;  // not owned
  unsigned char _KeepInMeanPlane;
  unsigned char _IsBaseMeshMxN;
  unsigned char _FollowExtrudedVertices;
  QorNepHashTableWithAssoc _ExtrudedVertices;  // source vertex -> new vertex
  unsigned char _ComputeDefaultLength;
  double _Length;
  unsigned char _ComputeDefaultDraftDirection;
  double _DraftDirection[3];
  unsigned char _ComputeDefaultAngle;
  double _Angle;
  double _AngleInRadians;
  int _NbSectors;
  // Set when the memory for a copy of the lists could not be had: the run
  // then answers NullObject instead of working on a partial list.
  unsigned char _IsIncomplete;
};

#endif
