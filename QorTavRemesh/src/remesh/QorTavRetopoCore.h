#ifndef QORTAVRETOPOCORE_H
#define QORTAVRETOPOCORE_H

#include "remesh/QorTavSketchRetopoPatternBase.h"

#include "QorNepList.h"

#include <vector>

class QorNepEdge;
class QorNepVertex;
class QorNepFace;

// What every core builder shares: reading the border lists that the strips
// left, making the core's vertices, edges and faces through the pattern's
// mesh-editing object, and refining strips of the core.
//
// Notation of the patterns: B_i is border list i (side i of the pattern),
// |B_i| its number of edges, B_i[k] its edge k (1-based). The borders run
// round the core in the pattern's side order, so v_j, the vertex reached
// after j edges of B_0 from its first vertex, walks side 0 from F = v_0 to
// L = v_|B_0|, the corner with side 1. C_ij is the corner of sides i and j.
//
// A face is made only when its four edges exist; a face that is missing,
// for whatever reason, makes the core fail with E_FAIL once everything else
// has been tried (the pattern base then takes the whole fill out again),
// and the strips of the core are refined only when every face was made.
class QorTavRetopoCore {
public:
  // iClass names the pattern in messages ("QorTavSketchRetopoPattern50"),
  // iSourcePath is the source file that refinement errors name.
  QorTavRetopoCore(QorTavSketchRetopoPatternBase& ioPattern, const char* iClass, const char* iSourcePath,
                   QorListPtrQorNepVertex& ioCreatedVertices, QorListPtrQorNepFace& ioCreatedFaces);

  // Writes the pattern's name line; false when there is nothing to build
  // on (no border lists or no mesh-editing object).
  bool Start(const char* iNameLine);

  int Size(int iSide) const;
  // B_i[k]; null outside 1 .. |B_i|.
  QorNepEdge* Border(int iSide, int iPosition) const;
  QorNepEdge* LastBorder(int iSide) const { return Border(iSide, Size(iSide)); }
  // The single edge of a side: B_i[1] when the side has exactly one edge
  // (or at least one, for iAtLeastOne).
  QorNepEdge* Single(int iSide, bool iAtLeastOne = false) const;
  // v_j along side 0, j = 0 .. |B_0|; null outside.
  QorNepVertex* Along(int j) const;
  // The ends of B_i as the chain of its edges gives them.
  QorNepVertex* First(int iSide) const;
  QorNepVertex* Last(int iSide) const;
  // The corner shared by sides i and j.
  QorNepVertex* Corner(int iSide, int jSide) const;
  // The edges of B_i at positions iFrom .. iTo, walked from the last
  // position down when the borders were reversed.
  QorListPtrQorNepEdge Chain(int iSide, int iFrom, int iTo) const;
  bool BordersReversed() const;

  static QorNepVertex* Other(const QorNepEdge* iEdge, const QorNepVertex* iVertex);
  static bool ShareVertex(const QorNepEdge* iA, const QorNepEdge* iB);

  // New cells; null when an input is missing or the creation fails.
  QorNepVertex* NewVertex(const double* iPoint);
  QorNepVertex* NewBilinear(const QorNepVertex* iP00, const QorNepVertex* iP10, const QorNepVertex* iP11,
                            const QorNepVertex* iP01, double iU, double iV);
  // iFrom + iT (iTo - iFrom).
  QorNepVertex* NewBetween(const QorNepVertex* iFrom, const QorNepVertex* iTo, double iT);
  QorNepEdge* NewEdge(QorNepVertex* iFrom, QorNepVertex* iTo);
  // The quad on four edges in loop order (written backwards when
  // iReversed), turned round when the faces around run it the other way.
  bool Face(QorNepEdge* iE1, QorNepEdge* iE2, QorNepEdge* iE3, QorNepEdge* iE4, bool iReversed = false);
  bool AllFacesMade() const { return _AllFaces; }

  // Refines the strip from iStart to iEnd when every face was made and both
  // edges exist (else nothing). Any failure is written with the line given
  // and answered E_FAIL (negative statuses as they are).
  int Refine(QorNepEdge* iStart, QorNepEdge* iEnd, const QorListPtrQorNepEdge& iStartChain,
             const QorListPtrQorNepEdge& iEndChain, int iLine);
  // The "@@@@ Configuration error" line; E_FAIL.
  int ConfigurationError(int iLine) const;
  // S_OK, or E_FAIL when a face is missing.
  int Result() const { return _AllFaces ? S_OK : E_FAIL; }

private:
  QorTavSketchRetopoPatternBase& _Pattern;
  const char* _Class;
  const char* _SourcePath;
  QorListPtrQorNepVertex& _CreatedVertices;
  QorListPtrQorNepFace& _CreatedFaces;
  std::vector<QorNepVertex*> _Side0;   // v_0 .. v_|B_0|
  std::vector<QorNepVertex*> _Ends;    // (first_i, last_i) pairs
  // The core's loops are written to run the borders the way of their
  // lists; set when the faces already on the borders run them that way, so
  // that every core face is turned round, also those made before any of
  // their neighbours.
  bool _Reversed;
  bool _AllFaces;
};

#endif
