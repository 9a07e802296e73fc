#ifndef QORTAVEXTRACTGRIDOPERATOR_H
#define QORTAVEXTRACTGRIDOPERATOR_H

#include "QorNepDiag.h"
#include "QorNepList.h"
#include "QorTavOperatorsExport.h"

class QorNepEdge;
class QorNepFace;
class QorNepVertex;

// Finds, around a seed quad, the largest rectangular grid of quads that a
// straight walk through opposite sides reaches without crossing an
// irregular vertex or a splitting edge, and hands it out as an array. It
// only reads the mesh.
//
// Directions are those of the seed: its side 1 faces -V, side 2 +U, side 3
// +V and side 4 -U; a walk crosses a face from the side it entered by to
// the opposite one. The grid holds the seed, the faces met beyond it in the
// four directions (the extents), and the faces that complete the rectangle.
//
// Not an operator of the run protocol: it keeps its own diagnostic.
// Virtual operations in slot order: the destructor, IsVertexRegular,
// IsSplittingEdge; a derived class changes what bounds a grid through the
// last two.
class QORTAVOPERATORS_API QorTavExtractGridOperator {
public:
  // The diagnostic starts at 3 when the seed is null.
  explicit QorTavExtractGridOperator(QorNepFace* iSeed);
  QorTavExtractGridOperator(const QorTavExtractGridOperator& iOther);
  QorTavExtractGridOperator& operator=(const QorTavExtractGridOperator& iOther);
  virtual ~QorTavExtractGridOperator();

  // Walks from the seed, narrows the extents until every row and column of
  // the rectangle is a straight run of quads, and lists the faces row by
  // row. 3 for a null seed; a diagnostic stored before is returned; 49 for
  // a seed of other than four sides; 53, 54 for a missing edge or vertex on
  // a walk, 52 for a missing face, 65 for a face that does not hold the
  // edge a walk entered by; 49 when the rectangle found is not a grid (a
  // face met twice, two neighbouring entries that share no edge, as around
  // a seed whose corners are irregular, a face that is not a quad, or a
  // rectangle that does not hold the seed at its place); 50 when memory runs
  // out.
  // The result is stored.
  QorNepDiag Run();
  // The grid as a new array of nU x nV faces, face (i, j) at nU * j + i,
  // which the caller frees with delete[]. With a stored failure: zeros, a
  // null array and that diagnostic; 50 when the array cannot be had.
  QorNepDiag GetGrid(int& oNbU, int& oNbV, QorNepFace**& oGrid);
  // The extents towards -U, +U, -V, +V, in that order.
  void GetSizeOfGrid(int& oMinusU, int& oPlusU, int& oMinusV, int& oPlusV) const;
  QorNepDiag GetDiag() const { return _Diag; }

  // A vertex that a grid may pass through: four edges of sharpness 0, three
  // edges of which exactly two have sharpness 999 (a border vertex), or two
  // edges of sharpness 999 (a corner). Sets the diagnostic to 5 for a null
  // vertex, 61 when its edges cannot be had, 53 for a null edge, and then
  // answers 0.
  virtual unsigned char IsVertexRegular(QorNepVertex* iVertex);
  // An edge that bounds a grid; none here.
  virtual unsigned char IsSplittingEdge(QorNepEdge* iEdge);

private:
  // Walks straight from iStart through its side iSide and counts the quads
  // it crosses; iMode 1 tests only the start vertex of each far edge, 2
  // only its end vertex, anything else both. oClosed tells that the walk
  // came back to iStart.
  QorNepDiag BrowseMesh(QorNepFace* iStart, int iSide, int& oCount, unsigned char& oClosed, int iMode);
  QorNepDiag ComputeGridDeepness();
  QorNepDiag ComputeGridSize();
  QorNepDiag ComputeGridSizeInUDirection(int& ioMinusU, int& ioPlusU, int& ioMinusV, int& ioPlusV);
  QorNepDiag ComputeGridSizeInVDirection(int& ioMinusU, int& ioPlusU, int& ioMinusV, int& ioPlusV);
  QorNepDiag SweepAlong(int iFirstSide, int iFirstExtent, int& ioSecondExtent, int& ioMinus, int& ioPlus,
                        bool iMinusShortensLast);
  QorNepDiag FillListOfFaces();
  QorNepDiag CheckListIsGrid() const;
  QorNepDiag RunSteps();

  QorNepDiag _Diag;
  QorNepFace* _SeedFace;
  QorListPtrQorNepFace _GridFaces;
  int _DeepnessMinusU;
  int _DeepnessPlusU;
  int _DeepnessMinusV;
  int _DeepnessPlusV;
};

#endif
