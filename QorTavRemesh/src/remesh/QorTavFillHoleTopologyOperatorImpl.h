#ifndef QORTAVFILLHOLETOPOLOGYOPERATORIMPL_H
#define QORTAVFILLHOLETOPOLOGYOPERATORIMPL_H

#include "QorTavFillHoleTopologyOperator.h"

#include <vector>

class QorTavSketchRetopoPatternBase;

// The fill-hole operator. RunOperator: check the contour and orient its
// sides, cut one triangle off an odd contour, find the first pattern that
// fits, generate it. The contour steps are in QorTavFillHoleContour.cpp.
class QorTavFillHoleTopologyOperatorImpl : public QorTavFillHoleTopologyOperator {
public:
  QorTavFillHoleTopologyOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator,
                                     QorListPtrQorNepEdge* iSides, unsigned int iNbSides, const int* iOrientations);
  QorTavFillHoleTopologyOperatorImpl(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iTopoModifOperator,
                                     QorListPtrQorNepVertex* iSides, unsigned int iNbSides);
  ~QorTavFillHoleTopologyOperatorImpl() override;

  void SetAddTriangleIfOddContour() override { _AddTriangleIfOddContour = 1; }
  void SetNoUpdateOfCurrentMesh() override { _UpdateCurrentMesh = 0; }
  QorListPtrQorNepFace& GetCreatedFaces() override { return _CreatedFaces; }
  QorListPtrQorNepVertex& GetCreatedVertices() override { return _CreatedVertices; }
  unsigned char IsMeshReversed() const override { return _MeshReversed; }

protected:
  QorNepDiag RunOperator() override;

private:
  // Step 1: vertex lists from the edge lists when needed, their chaining,
  // the contour's cells and geometry, and the parity of its edge count.
  QorNepDiag CheckInputAndUpdateOrientations(bool& oOdd);
  QorNepDiag ComputeVerticesListsFromEdgesLists();
  QorNepDiag CheckContourCells() const;
  // Step 2: one triangle off the best corner; the sides are rebuilt.
  QorNepDiag InsertTriangularFaceAndUpdateContour();
  // Step 3: the first pattern that fits, kept in _Pattern.
  QorNepDiag FindFeasiblePattern();
  // Step 4: the pattern's strips, core and relaxation.
  QorNepDiag GenerateFillTopology();
  // The contour as one cycle: each side's vertices but its last.
  std::vector<QorNepVertex*> ContourCycle() const;

  std::vector<QorListPtrQorNepVertex> _SideVertices;  // first vertex to last, per side
  std::vector<QorListPtrQorNepEdge*> _SideEdges;      // the caller's lists (edge form)
  std::vector<int> _SideOrientations;
  unsigned int _NbSides = 0;
  unsigned char _AddTriangleIfOddContour = 0;
  unsigned char _UpdateCurrentMesh = 1;
  QorTavSketchRetopoPatternBase* _Pattern = nullptr;
  QorListPtrQorNepFace _CreatedFaces;
  QorListPtrQorNepVertex _CreatedVertices;
  unsigned char _MeshReversed = 0;
  // Set when the triangle of a three-edge contour closed the hole alone.
  unsigned char _ClosedByTriangle = 0;
};

#endif
