#ifndef QORTAVSKETCHRETOPOPATTERNBASE_H
#define QORTAVSKETCHRETOPOPATTERNBASE_H

#include "QorNepList.h"
#include "QorRawColl.h"
#include "QorTavRemeshStatus.h"

#include <array>
#include <vector>

class QorTavMeshTopoModifOperator;

// The positions of one side's vertices, first vertex to last.
using QorTavRetopoPoint = std::array<double, 3>;
using QorTavRetopoPoints = std::vector<QorTavRetopoPoint>;

// A pattern's integer program. Unknowns x_0 .. x_{V-1}, all integer and
// >= 0: x_0 .. x_{D-1} are the strip depths of sides 0 .. D-1, the others
// counts inside the core. Side i gives the equality rows_i . x = k_i - c_i,
// where c_i is the number of core edges on side i when every inner count is
// 0; the order rows ask x_a <= x_b. The objective maximises the depths it
// marks, so that strips take as much of the contour as they can.
struct QorTavRetopoProgram {
  int _NbSides;                 // N
  int _NbUnknowns;              // V
  int _NbDepths;                // D
  const double* _Objective;     // V coefficients
  const double* _Rows;          // N rows of V coefficients, side after side
  const int* _CoreEdges;        // c_0 .. c_{N-1}
  int _NbOrderRows;
  const int (*_OrderRows)[2];   // (a, b): x_a <= x_b
  bool _FirstInnerMustBeZero;   // the first inner count must come out 0
};

// A fixed way of filling an N-sided contour with quads: a strip of quads of
// some depth along each side, then a core of a few faces of the pattern's
// own in what the strips leave. Whether the pattern fits the side counts is
// the integer program above; the pattern may be laid on the contour in 2N
// ways (N rotations, N reflections), and the first that fits is kept.
//
// Calling order: construct; SetNbSubdivisionsPerSide; FindFeasibleOrientation;
// when feasible: SetContour, SetMeshModifier, GenerateTopology, the getters.
// A pattern object serves one contour.
//
// Statuses: S_OK, or a negative value on failure. After any failed
// generation every cell the pattern made is removed again, so that the
// mesh is as it was before GenerateTopology.
class QorTavSketchRetopoPatternBase {
public:
  virtual ~QorTavSketchRetopoPatternBase();
  // The pattern's program for the counts given in the pattern's own side
  // order; on success with a solution it stores the depths and the inner
  // counts. E_NOTIMPL here.
  virtual int CheckFeasibility(const int* iSideCounts, bool& oFeasible);
  // Builds the core in the region that the strips leave, bounded by the
  // inner border lists. E_NOTIMPL here.
  virtual int GenerateSubTopology(QorListPtrQorNepVertex& ioCreatedVertices, QorListPtrQorNepFace& ioCreatedFaces);

  // The contour's counts k_i, in contour order; N becomes their number.
  void SetNbSubdivisionsPerSide(const QorRawCollint& iCounts);
  // Tries orientation k = 0 .. 2N - 1 (k < N: rotation by k; k >= N: the
  // reflection k - N) until CheckFeasibility succeeds with a solution, and
  // keeps k. The result is the last CheckFeasibility status (E_FAIL for
  // N <= 0); with nothing feasible the orientation ends at 2N.
  int FindFeasibleOrientation(bool& oFeasible);
  // Borrows the contour: per side the positions of its vertices, and the
  // side vertex lists themselves. The point lists are put in the pattern's
  // side order for the orientation kept. E_FAIL (nothing stored) when
  // iNbSides is not the pattern's N.
  int SetContour(std::vector<QorTavRetopoPoints>* ioPoints, QorListPtrQorNepVertex* iSides, int iNbSides);
  // E_FAIL for null (which is still stored).
  int SetMeshModifier(QorTavMeshTopoModifOperator* iMeshModifier);
  // Strips, core, then 100 passes of relaxation of the new vertices.
  int GenerateTopology();
  // Append the pattern's new faces / vertices to the caller's list. S_OK.
  int GetCreatedFaces(QorListPtrQorNepFace& ioFaces) const;
  int GetCreatedVertices(QorListPtrQorNepVertex& ioVertices) const;
  // 1 when the new faces run the contour's edges against the order of its
  // sides (the faces around the hole decide which way the fill turns).
  unsigned char IsMeshReversed() const { return _MeshReversed; }
  int GetOrientation() const { return _Orientation; }
  int GetNbSides() const { return _NbSides; }

protected:
  QorTavSketchRetopoPatternBase();
  QorTavSketchRetopoPatternBase(const QorTavSketchRetopoPatternBase&) = delete;
  QorTavSketchRetopoPatternBase& operator=(const QorTavSketchRetopoPatternBase&) = delete;

  // The common form of CheckFeasibility on a program of the table: the
  // solution's depths and inner counts are stored, and each must come out
  // >= 0 (the first inner one exactly 0 where the program says so).
  int CheckFeasibilityOf(const QorTavRetopoProgram& iProgram, const int* iSideCounts, bool& oFeasible);
  // Solves the program for the counts with the integer solver; oSolved when
  // it answers Optimal, with the solution. E_POINTER for null counts.
  int SolveSubdivisionProgram(const QorTavRetopoProgram& iProgram, const int* iSideCounts, bool& oSolved,
                              std::vector<double>& oSolution) const;

  // Core-building operations.
  //
  // Refines the strip of coarse quads that runs from startEdge across to
  // endEdge (each quad entered by one side and left by the opposite one)
  // into n = |startChain| quads per coarse quad, so that the strip's ends
  // become the two chains: startChain replaces startEdge and endChain
  // replaces endEdge. The chains must run the same way round the strip.
  // S_OK when done (also for n = 1: nothing to refine); E_POINTER for a
  // missing edge, face, vertex or mesh-editing object; a positive
  // diagnostic when a chain's vertex list cannot be made or holds another
  // count than n + 1 (62), or when a face cannot be made. The coarse quads,
  // startEdge and the cross edges inside the strip are removed; endEdge
  // stays, without faces.
  int CreateEdgeLoop(QorNepEdge* iStartEdge, QorNepEdge* iEndEdge, const QorListPtrQorNepEdge& iStartChain,
                     const QorListPtrQorNepEdge& iEndChain, QorListPtrQorNepVertex& ioCreatedVertices,
                     QorListPtrQorNepFace& ioCreatedFaces);
  // Makes the face when the loop has exactly N edges and a mesh-editing
  // object is set; otherwise leaves oFace as it was. S_OK always: callers
  // test oFace.
  int CreateFace(QorListPtrQorNepEdge& ioLoop, QorNepFace*& oFace);
  static void AppendFaceEdges(QorListPtrQorNepEdge& ioLoop, QorNepEdge* iE1, QorNepEdge* iE2, QorNepEdge* iE3,
                              QorNepEdge* iE4, bool iReversed);
  // (1-u)(1-v) P00 + u(1-v) P10 + u v P11 + (1-u) v P01; nothing written
  // when a pointer is null.
  static void ComputeBilinearPoint(const double* iP00, const double* iP10, const double* iP11, const double* iP01,
                                   double iU, double iV, double* oPoint);
  // iEnds holds (start, end) pairs of edges in a row; the start of edge i
  // when it is an end of edge j, else the end of edge i.
  static QorNepVertex* GetCommonVertex(QorNepVertex* const* iEnds, int i, int j);

  // Records an edge made by the core, so that a failed generation removes
  // it again.
  void NoteCreatedEdge(QorNepEdge* iEdge);

  std::vector<int> _Depths;         // strip depth of side i < _NbDepths
  int _NbDepths;
  int _NbUnknowns;
  int _FirstInner;
  int _SecondInner;
  QorRawCollint _NbSubdivisionsPerSide;
  int _NbSides;
  int _Orientation;
  unsigned char _OwnsSidePoints;    // 0 after SetContour: the points are borrowed
  std::vector<QorTavRetopoPoints>* _SidePoints;
  QorListPtrQorNepVertex* _SideVertices;
  QorTavMeshTopoModifOperator* _MeshModifier;
  // Per side, the border edges of the region still to fill, in side order
  // (made by the strips).
  std::vector<QorListPtrQorNepEdge> _InnerBorders;
  QorListPtrQorNepFace _CreatedFaces;
  QorListPtrQorNepVertex _CreatedVertices;
  unsigned char _BordersReversed;   // set for a reflection
  unsigned char _MeshReversed;

private:
  friend class QorTavRetopoCore;

  int GenerateTopologySteps();
  int BuildGrid(QorListPtrQorNepVertex& ioCreatedVertices, QorListPtrQorNepFace& ioCreatedFaces);
  int BuildSideStrip(QorTavRetopoPoints& ioSide, QorTavRetopoPoints& ioNext, QorTavRetopoPoints& ioPrevious,
                     int iDepth, QorListPtrQorNepEdge& oBorder, QorListPtrQorNepVertex& ioCreatedVertices,
                     QorListPtrQorNepFace& ioCreatedFaces);
  int RelaxCreatedVertices(QorListPtrQorNepVertex& ioVertices, int iNbPasses);
  // The edges touching a contour vertex before the generation: what a
  // failed generation must leave in place.
  void NoteEdgesAroundContour();
  // Removes every cell the pattern made (faces, vertices, edges).
  void RemoveCreatedCells();
  // Which way the new faces run along the contour.
  void ComputeMeshReversed();

  // Whether every border list has the length that the program solved
  // gives it, which is what the cores are built for.
  bool BordersMatchProgram() const;

  std::vector<QorNepEdge*> _CreatedEdges;
  std::vector<QorNepEdge*> _EdgesAroundContour;
  // The program solved and the counts it was solved for (pattern order).
  const QorTavRetopoProgram* _Program = nullptr;
  std::vector<int> _PatternCounts;
};

#endif
