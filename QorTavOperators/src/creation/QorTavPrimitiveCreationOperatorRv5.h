#ifndef QORTAVPRIMITIVECREATIONOPERATORRV5_H
#define QORTAVPRIMITIVECREATIONOPERATORRV5_H

#include "QorNepDiag.h"
#include "QorTavPrimitiveCreationOperator.h"

#include <memory>

class QorNepEdge;

// The numbering of one primitive in its local frame: vertex positions, edges
// as pairs of vertex numbers and quads as four edge numbers in loop order,
// all 1-based. The leading _NbWeighted vertices get weight 1.0 and the
// leading _NbSharp edges are made sharp.
struct QorTavPrimitiveTables {
  int _NbVertices = 0;
  int _NbWeighted = 0;
  int _NbEdges = 0;
  int _NbSharp = 0;
  int _NbFaces = 0;
  std::unique_ptr<double[]> _Points;  // (a, b, c) of vertex k at 3 (k - 1)
  std::unique_ptr<int[]> _From;
  std::unique_ptr<int[]> _To;
  std::unique_ptr<int[]> _Loops[4];  // loop entry j of quad k at _Loops[j][k - 1]

  // Sizes the tables for these counts; false when an allocation fails.
  bool Allocate(int iNbVertices, int iNbEdges, int iNbFaces);
  void SetPoint(int iVertex, double iA, double iB, double iC);
  void SetEdge(int iEdge, int iFrom, int iTo);
  void SetQuad(int iFace, int iE1, int iE2, int iE3, int iE4);
};

// The table makers, one per primitive. Each fills the tables for the given
// number of segments (even, at least 4; ignored where the primitive does not
// depend on it): 50 when an allocation fails, 12 when the counts would not
// fit the kernel's list positions.
namespace QorTavPrimitives {

// Polyhedra and flat patches.
QorNepDiag FillSmoothBox(int iNbSegments, QorTavPrimitiveTables& oTables);
QorNepDiag FillSharpBox(QorTavPrimitiveTables& oTables);
QorNepDiag FillSharpTetrahedron(QorTavPrimitiveTables& oTables);
QorNepDiag FillSquarePatch(QorTavPrimitiveTables& oTables);
QorNepDiag FillTrianglePatch(QorTavPrimitiveTables& oTables);

// Primitives built around the third axis.
QorNepDiag FillCylinder(int iNbSegments, QorTavPrimitiveTables& oTables);
QorNepDiag FillTorus(int iNbSegments, QorTavPrimitiveTables& oTables);
QorNepDiag FillDisc(int iNbSegments, QorTavPrimitiveTables& oTables);
QorNepDiag FillFlatRing(QorTavPrimitiveTables& oTables);

// True when the counts can be numbered by the kernel's lists (int positions).
bool CountsFit(long long iNbVertices, long long iNbEdges, long long iNbFaces);

}  // namespace QorTavPrimitives

class QorTavPrimitiveCreationOperatorRv5 : public QorTavPrimitiveCreationOperator {
public:
  // Creates the operator's empty mesh and hands it to the mesh-editing
  // object; 51 is stored when the mesh cannot be created.
  explicit QorTavPrimitiveCreationOperatorRv5(QorTavMeshTopoModifOperator* iTopoModifOperator);
  ~QorTavPrimitiveCreationOperatorRv5() override = default;

  void SetPrimitiveType(unsigned int iType) override;
  void SetNbSegments(int iNbSegments) override;
  void SetAxisAndSize(const QorMathAxis& iAxis, double iSize) override;
  void SetPlacement(const double* iOrigin, int iMode, const double* iDirection, double iSize) override;

protected:
  QorNepDiag RunOperator() override;

private:
  // The tables of the current type and number of segments.
  QorNepDiag FillTables(QorTavPrimitiveTables& oTables) const;
  // Local (a, b, c) to O + s (a X + b Y + c Z), in place.
  void MapToFrame(double* ioPoints, int iCount) const;
  // X . (Y x Z) < 0: the frame mirrors the primitive.
  bool IsMirroringFrame() const;
  void RebuildFrame();

  // The table-driven builders. Each returns the number of cells made, or 0
  // after storing a diagnostic.
  int CreateVertices(int iCount, const double* iXyz, int iNbWeighted);
  int CreateEdges(int iCount, const int* iFrom, const int* iTo, int iNbSharp);
  int CreateFaces(int iCount, const int* iE1, const int* iE2, const int* iE3, const int* iE4);

  int _PrimitiveType;
  int _NbSegments;
  double _Origin[3];
  double _Size;
  int _PlacementMode;
  double _Direction[3];
  double _FirstAxis[3];
  double _SecondAxis[3];
  double _ThirdAxis[3];
};

#endif
