#ifndef QORTAVSUBDIVISIONMATRIXOPERATORIMPL_H
#define QORTAVSUBDIVISIONMATRIXOPERATORIMPL_H

// The subdivision matrix operator: the private copy of the patch, the row
// storage and the subdivision rules that fill it.
//
// Rows. A row is n doubles, column k belonging to private vertex k + 1 (the
// mesh's creation order, which is also the order of _ControlVertices). Every
// private cell carries its 1-based position in its mesh list as its rank
// (key 0), which addresses its rows.
//
// Storage, L being the level the rows were laid out for:
//  - _ControlRows: the level-0 row of every private vertex (the identity).
//  - _VertexRows: levels 1..L of the vertices of the given faces. Those are
//    the first private vertices (the given faces are copied first), so the
//    vertex of rank p owns rows (p - 1) L .. (p - 1) L + L - 1.
//  - _EdgeRows: per private edge a block of 2^(L+1) - L - 2 rows holding,
//    level after level, its 2^l - 1 interior points counted from its start
//    vertex in its own orientation; level l begins at row 2^l - l - 1.
//  - _FaceRows: the interior points of one face (_LastFace) at level L. A
//    quad's point (I, J) at row (J - 1)(2^L - 1) + (I - 1); a triangle's
//    centre at row 0, then its three spokes (centre to the middles of sides
//    1, 2, 3) of H - 1 rows from the centre outwards, then the interiors of
//    son quads 1, 2, 3, (H - 1)^2 rows each, H = 2^(L-1). A coarser level's
//    point sits where the same point sits at level L, so the face rules
//    refine in place.
//
// The rules record the level a vertex's or an edge's rows are filled to with
// the cell's computed level (the private mesh is a scratch mesh, whose
// computed levels are plain records).

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "QorNepList.h"
#include "QorTavSubdivisionMatrixOperator.h"

class QorNepMesh;

class QorTavSubdivisionMatrixOperatorImpl : public QorTavSubdivisionMatrixOperator {
public:
  QorTavSubdivisionMatrixOperatorImpl();
  ~QorTavSubdivisionMatrixOperatorImpl() override;
  QorTavSubdivisionMatrixOperatorImpl(const QorTavSubdivisionMatrixOperatorImpl&) = delete;
  QorTavSubdivisionMatrixOperatorImpl& operator=(const QorTavSubdivisionMatrixOperatorImpl&) = delete;

  void SetLevel(int iLevel) override;
  QorNepDiag SetFaces(const QorListPtrQorNepFace* iFaces) override;
  void SetCheckConnexity(bool iCheck) override;
  QorNepDiag Run() override;
  QorNepDiag GetControlVertices(QorListPtrQorNepVertex& oVertices) override;
  QorNepDiag GetFaceWeights(QorNepFace* iFace, int i, int j, double*& oRow, int iDaughter) override;
  QorNepDiag GetEdgeWeights(QorNepEdge* iEdge, int i, double*& oRow) override;
  QorNepDiag GetVertexWeights(QorNepVertex* iVertex, double*& oRow) override;
  QorNepDiag GetDiag() const override { return _Diag; }

  // The rules, on private cells and for a target level (1..L). A vertex's
  // and an edge's rules are skipped when the cell's rows already reach the
  // level; a face's interior is rebuilt every time. 0 on success; 54 / 53 /
  // 52 a null vertex / edge / face; 63 a level below 1 or a neighbourhood
  // that does not hang together; 51 a cell without mesh; 61 a missing cell
  // list; 31 a face of other than three or four sides; 50 no rows.
  QorNepDiag ComputeVertexRule(QorNepVertex* iVertex, int iLevel);
  QorNepDiag ComputeEdgeRule(QorNepEdge* iEdge, int iLevel);
  QorNepDiag ComputeFaceRule(QorNepFace* iFace, int iLevel);
  // The level-1 centre of a face: the average of its corners' level-0 rows.
  // 52 null face; 50 null row or a corner without row; 31 a face of other
  // than three or four sides; 54 a null corner.
  QorNepDiag ComputeFacePoint(const QorNepFace* iFace, double* oRow) const;

private:
  // One edge round the vertex of a rule: its far end and, of the faces
  // round the vertex, those it bounds.
  struct RingEdge {
    QorNepEdge* _Edge;
    QorNepVertex* _Far;
    short _Sharpness;
    double _Fraction;   // sharpness fraction, clamped to [0, 1]
    double _FarWeight;  // clamped
    int _Faces[2];      // ring face slots
    int _NbFaces;
    int _Leaves;        // the ring face in which the edge leaves the vertex, -1 when none
    int _Arrives;       // the ring face in which it arrives at the vertex, -1 when none
    bool _Visited;
  };
  // One face round the vertex: the side leaving the vertex and the side
  // arriving at it (ring edge slots), and where the vertex sits in it.
  struct RingFace {
    QorNepFace* _Face;
    int _NbSides;
    int _Corner;
    int _Leaving;
    int _Arriving;
  };
  // How the vertex itself moves.
  enum class VertexKind { Stays, Interior, Border };

  // Patch copy (SubdivisionMatrixPatchCopy.cpp).
  void Reset();
  QorNepDiag CopyPatch(const QorListPtrQorNepFace& iFaces);
  QorNepDiag CheckConnexity() const;

  // Row storage (QorTavSubdivisionMatrixOperator.cpp).
  QorNepDiag AllocateRows();
  void ReleaseRows();
  bool HasRows() const { return (_Flags & kRowsAllocated) != 0; }
  int RowLength() const { return _NbControlVertices; }
  std::size_t EdgeBlockRows() const;
  double* ControlRow(const QorNepVertex* iVertex) const;
  // A vertex's row at a level; level 0 for any private vertex, finer levels
  // for the vertices of the given faces only (null otherwise).
  double* VertexRow(const QorNepVertex* iVertex, int iLevel) const;
  // Interior point i (1..2^l - 1) of an edge at level l, own orientation.
  double* EdgeInteriorRow(const QorNepEdge* iEdge, int iLevel, int iIndex) const;
  // Point i (0..2^l) of an edge at level l: the end vertices at 0 and 2^l.
  double* EdgePointRow(const QorNepEdge* iEdge, int iLevel, int iIndex) const;
  // The level-l point next to the vertex along the edge.
  double* NextToVertexRow(const QorNepEdge* iEdge, const QorNepVertex* iVertex, int iLevel) const;
  // Point t (0..2^l) along side iSide of the face, in the face's direction.
  double* SideRow(const QorNepFace* iFace, int iSide, int iLevel, int iT) const;
  // Grid lookups at level l, the face's interior read from _FaceRows.
  double* QuadRow(const QorNepFace* iFace, int iLevel, int iU, int iV) const;
  double* TriangleRow(const QorNepFace* iFace, int iLevel, int iU, int iV, int iDaughter) const;
  double* TriangleSpokeRow(const QorNepFace* iFace, int iLevel, int iSpoke, int iDistance) const;
  double* QuadInteriorRow(int iLevel, int iU, int iV) const;
  double* TriangleInteriorRow(int iLevel, int iU, int iV, int iDaughter) const;

  // Vertex rule (SubdivisionMatrixVertexRule.cpp).
  QorNepDiag BuildRing(QorNepVertex* iVertex, int& oNbEdges, int& oNbFaces, VertexKind& oKind);
  void ForgetRingSlots(int iNbEdges);
  QorNepDiag ComputeVertexRows(QorNepVertex* iVertex, int iLevel);
  QorNepDiag FirstRing(QorNepVertex* iVertex, int iNbEdges, int iNbFaces, double* oFaceRows);
  QorNepDiag NextRing(QorNepVertex* iVertex, int iLevel, int iNbEdges, int iNbFaces, const double* iFaceRows,
                      double* oFaceRows);

  // Edge rule (SubdivisionMatrixEdgeRule.cpp).
  QorNepDiag ComputeEdgeRows(QorNepEdge* iEdge, int iLevel);
  QorNepDiag ComputeCreaseRows(QorNepEdge* iEdge, int iLevel);
  double* StripRow(int iStrip, int iLevel, int iIndex) const;

  // Face rules (SubdivisionMatrixFaceRule.cpp).
  QorNepDiag ComputeQuadRows(QorNepFace* iFace, int iLevel);
  QorNepDiag ComputeTriangleRows(QorNepFace* iFace, int iLevel);

  // A face query after the face was looked up.
  QorNepDiag FaceWeights(QorNepFace* iFace, QorNepFace* iLocal, int i, int j, double*& oRow, int iDaughter);
  QorNepDiag Store(QorNepDiag iDiag) {
    if (iDiag != QorNepDiag::Success) _Diag = iDiag;
    return iDiag;
  }

  enum : unsigned char { kCheckConnexity = 1, kRowsAllocated = 2 };

  QorNepMesh* _Mesh;
  QorNepDiag _Diag;
  int _NbControlVertices;
  int _Level;
  int _MaxValence;
  int _RowsLevel;     // the level the rows are laid out for
  int _NbEdgeBlocks;  // the private edges that own rows
  QorListPtrQorNepFace _InputFaces;
  QorListPtrQorNepFace _LocalFaces;
  QorListPtrQorNepEdge _InputEdges;
  QorListPtrQorNepEdge _LocalEdges;
  QorListPtrQorNepVertex _InputVertices;
  QorListPtrQorNepVertex _LocalVertices;
  QorListPtrQorNepVertex _ControlVertices;
  // Positions in the three input lists, so that a query finds its cell
  // without walking them.
  std::unordered_map<const QorNepFace*, int> _FacePositions;
  std::unordered_map<const QorNepEdge*, int> _EdgePositions;
  std::unordered_map<const QorNepVertex*, int> _VertexPositions;
  QorNepFace* _LastFace;

  std::unique_ptr<double[]> _RingRows;      // two halves of _MaxValence face rows
  std::unique_ptr<RingEdge[]> _RingEdges;   // _MaxValence
  std::unique_ptr<RingFace[]> _RingFaces;   // _MaxValence
  std::unique_ptr<int[]> _EdgeSlots;        // per private edge: its ring slot, -1 outside a rule
  std::unique_ptr<double[]> _StripRows;     // two strips of 2^(L-1) + 1 rows
  std::unique_ptr<double[]> _VertexRows;
  std::unique_ptr<double[]> _EdgeRows;
  std::unique_ptr<double[]> _FaceRows;
  std::unique_ptr<double[]> _ControlRows;
  unsigned char _Flags;
};

#endif
