/*
 * Gives the core builders a common way to read the borders left by the strips and to add cells
 * inside them. A builder calls Start first, which caches the ends of the sides and the vertices of
 * side 0 and works out which way new faces must run; the lookups and creations rely on that.
 * Missing cells travel as null pointers through lookups and creations until Face meets one and
 * clears _AllFaces. From then on Refine does nothing, and Result turns the flag into the final
 * status. New vertices and faces are appended to the caller's lists, while new edges are reported
 * to the pattern.
 */
#include "remesh/QorTavRetopoCore.h"

#include "remesh/QorTavRemeshFaces.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMeshUtilities.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekOutput.h"

// The strings and lists are kept by address and must outlive this object. _AllFaces starts true,
// so a core that asks for no face ends with S_OK.
QorTavRetopoCore::QorTavRetopoCore(QorTavSketchRetopoPatternBase& ioPattern, const char* iClass,
                                   const char* iSourcePath, QorListPtrQorNepVertex& ioCreatedVertices,
                                   QorListPtrQorNepFace& ioCreatedFaces)
    : _Pattern(ioPattern),
      _Class(iClass),
      _SourcePath(iSourcePath),
      _CreatedVertices(ioCreatedVertices),
      _CreatedFaces(ioCreatedFaces),
      _Reversed(false),
      _AllFaces(true) {}

// Call it once per object, since _Side0 is only appended to, and build nothing when it answers
// false: the creation methods use the mesh-editing object without testing it again.
bool QorTavRetopoCore::Start(const char* iNameLine) {
  QorWekOutput::GetOut() << iNameLine << "\n";
  const int n = _Pattern._NbSides;
  if (!_Pattern._MeshModifier || n < 1 || static_cast<int>(_Pattern._InnerBorders.size()) != n) return false;
  // Side i keeps its ends at 2i and 2i + 1, so three sides take six entries and side 2 uses
  // entries 4 and 5.
  _Ends.assign(static_cast<std::size_t>(2 * n), nullptr);
  for (int i = 0; i < n; ++i) {
    QorNepVertex* first = nullptr;
    QorNepVertex* last = nullptr;
    QorNepMeshUtilities::GetExtremityVerticesFromEdgesList(_Pattern._InnerBorders[static_cast<std::size_t>(i)], first,
                                                           last);
    _Ends[static_cast<std::size_t>(2 * i)] = first;
    _Ends[static_cast<std::size_t>(2 * i + 1)] = last;
  }
  // Side 0 is walked vertex by vertex: the edges' own orientations say
  // nothing reliable about the way the side runs.
  QorListPtrQorNepVertex side0;
  // If the edges do not chain, _Side0 stays empty and Along answers null, which later shows as
  // missing faces.
  if (QorNepMeshUtilities::GetVerticesListFromEdgesList(_Pattern._InnerBorders[0], side0) == QorNepDiag::Success)
    for (int k = 1; k <= side0.Size(); ++k) _Side0.push_back(side0[k]);
  const QorNepEdge* first = Border(0, 1);
  const QorNepFace* outside = first ? first->GetFirstFace() : nullptr;
  // Two faces with the same orientation run their common edge in opposite ways. If the single face
  // on B_0[1] starts that edge at v_0, it runs with the list, so core loops written with the list
  // must be turned round. An edge with no face or with two leaves the flag false.
  _Reversed = outside && !first->GetSecondFace() && first->GetStartVertex(outside) == Along(0);
  return true;
}

int QorTavRetopoCore::Size(int iSide) const {
  if (iSide < 0 || iSide >= static_cast<int>(_Pattern._InnerBorders.size())) return 0;
  return _Pattern._InnerBorders[static_cast<std::size_t>(iSide)].Size();
}

// The side is 0-based and checked here; the position is 1-based and left to the list's own
// indexing.
QorNepEdge* QorTavRetopoCore::Border(int iSide, int iPosition) const {
  if (iSide < 0 || iSide >= static_cast<int>(_Pattern._InnerBorders.size())) return nullptr;
  return _Pattern._InnerBorders[static_cast<std::size_t>(iSide)][iPosition];
}

QorNepEdge* QorTavRetopoCore::Single(int iSide, bool iAtLeastOne) const {
  const int size = Size(iSide);
  return (size == 1 || (iAtLeastOne && size >= 1)) ? Border(iSide, 1) : nullptr;
}

// There is one vertex more than there are edges: with |B_0| = 4, j runs from 0 to 4.
QorNepVertex* QorTavRetopoCore::Along(int j) const {
  if (j < 0 || j >= static_cast<int>(_Side0.size())) return nullptr;
  return _Side0[static_cast<std::size_t>(j)];
}

QorNepVertex* QorTavRetopoCore::First(int iSide) const {
  if (iSide < 0 || 2 * iSide + 1 >= static_cast<int>(_Ends.size())) return nullptr;
  return _Ends[static_cast<std::size_t>(2 * iSide)];
}

QorNepVertex* QorTavRetopoCore::Last(int iSide) const {
  if (iSide < 0 || 2 * iSide + 1 >= static_cast<int>(_Ends.size())) return nullptr;
  return _Ends[static_cast<std::size_t>(2 * iSide + 1)];
}

// The corner is looked up among the cached ends of both sides, so it does not matter which end of
// either side touches the other.
QorNepVertex* QorTavRetopoCore::Corner(int iSide, int jSide) const {
  const int n = static_cast<int>(_Ends.size()) / 2;
  if (iSide < 0 || jSide < 0 || iSide >= n || jSide >= n) return nullptr;
  return QorTavSketchRetopoPatternBase::GetCommonVertex(_Ends.data(), iSide, jSide);
}

// Positions 2 to 4 give edges 2, 3, 4, or 4, 3, 2 when the borders were reversed. An empty range,
// such as 1 to 0, gives an empty chain.
QorListPtrQorNepEdge QorTavRetopoCore::Chain(int iSide, int iFrom, int iTo) const {
  QorListPtrQorNepEdge chain;
  if (iFrom > iTo) return chain;
  chain.Reserve(iTo - iFrom + 1);
  if (BordersReversed()) {
    for (int k = iTo; k >= iFrom; --k) chain.Append(Border(iSide, k));
  } else {
    for (int k = iFrom; k <= iTo; ++k) chain.Append(Border(iSide, k));
  }
  return chain;
}

bool QorTavRetopoCore::BordersReversed() const { return _Pattern._BordersReversed != 0; }

// Null in gives null out, so a builder can walk from edge to edge and leave the test to Face.
QorNepVertex* QorTavRetopoCore::Other(const QorNepEdge* iEdge, const QorNepVertex* iVertex) {
  return iEdge && iVertex ? iEdge->GetOtherVertex(iVertex) : nullptr;
}

bool QorTavRetopoCore::ShareVertex(const QorNepEdge* iA, const QorNepEdge* iB) {
  return QorNepMeshUtilities::GetCommonVertexOfTwoEdges(iA, iB) != nullptr;
}

// The status of CreateVertex is not read: a pointer still null tells of the failure, and only a
// real vertex enters the created list.
QorNepVertex* QorTavRetopoCore::NewVertex(const double* iPoint) {
  if (!iPoint) return nullptr;
  QorNepVertex* vertex = nullptr;
  _Pattern._MeshModifier->CreateVertex(iPoint, vertex);
  if (vertex) _CreatedVertices.Append(vertex);
  return vertex;
}

// The four corners are given in order round the patch, not row by row; swapping the last two would
// twist it.
QorNepVertex* QorTavRetopoCore::NewBilinear(const QorNepVertex* iP00, const QorNepVertex* iP10,
                                            const QorNepVertex* iP11, const QorNepVertex* iP01, double iU,
                                            double iV) {
  if (!iP00 || !iP10 || !iP11 || !iP01) return nullptr;
  double point[3];
  QorTavSketchRetopoPatternBase::ComputeBilinearPoint(iP00->GetCoordinates(), iP10->GetCoordinates(),
                                                      iP11->GetCoordinates(), iP01->GetCoordinates(), iU, iV, point);
  return NewVertex(point);
}

// iT is not clamped: 0 gives iFrom, 1 gives iTo, and 0.25 between x = 0 and x = 8 gives x = 2.
QorNepVertex* QorTavRetopoCore::NewBetween(const QorNepVertex* iFrom, const QorNepVertex* iTo, double iT) {
  if (!iFrom || !iTo) return nullptr;
  double a[3], b[3];
  iFrom->CopyCoordinates(a);
  iTo->CopyCoordinates(b);
  const double point[3] = {a[0] + iT * (b[0] - a[0]), a[1] + iT * (b[1] - a[1]), a[2] + iT * (b[2] - a[2])};
  return NewVertex(point);
}

QorNepEdge* QorTavRetopoCore::NewEdge(QorNepVertex* iFrom, QorNepVertex* iTo) {
  if (!iFrom || !iTo) return nullptr;
  QorNepEdge* edge = nullptr;
  _Pattern._MeshModifier->CreateEdge(iFrom, iTo, edge);
  _Pattern.NoteCreatedEdge(edge);
  return edge;
}

// A failure is remembered in _AllFaces, so a builder may ignore the answer, go on with its other
// faces and ask Result at the end.
bool QorTavRetopoCore::Face(QorNepEdge* iE1, QorNepEdge* iE2, QorNepEdge* iE3, QorNepEdge* iE4, bool iReversed) {
  if (!iE1 || !iE2 || !iE3 || !iE4) {
    _AllFaces = false;
    return false;
  }
  QorListPtrQorNepEdge loop;
  QorTavSketchRetopoPatternBase::AppendFaceEdges(loop, iE1, iE2, iE3, iE4, iReversed);
  QorNepFace* face = nullptr;
  // The last argument counts only while no edge of the loop has a single face to agree with. The
  // loop may already be written backwards, so it needs a turn when just one of the two flags is
  // set; when both are set, the two turns cancel out.
  QorTavCreateFaceAlongNeighbours(_Pattern._MeshModifier, loop, face, _Reversed != iReversed);
  if (!face) {
    QorWekOutput::GetOut() << "@@@@ Unable to create a face in " << _Class << "::GenerateSubTopology" << "\n";
    _AllFaces = false;
    return false;
  }
  _CreatedFaces.Append(face);
  return true;
}

int QorTavRetopoCore::Refine(QorNepEdge* iStart, QorNepEdge* iEnd, const QorListPtrQorNepEdge& iStartChain,
                             const QorListPtrQorNepEdge& iEndChain, int iLine) {
  // Skipping is answered with S_OK, so this status alone does not prove the core complete; the
  // missing face is reported by Result.
  if (!_AllFaces || !iStart || !iEnd) return S_OK;
  const int result =
      _Pattern.CreateEdgeLoop(iStart, iEnd, iStartChain, iEndChain, _CreatedVertices, _CreatedFaces);
  if (result == S_OK) return S_OK;
  // A positive result is a diagnostic of the kernel or a count that does
  // not match: the strip is then half refined, which is a failure too.
  QorWekOutput::GetOut() << "@@@@@ Error in CreateEdgeLoop in file " << _SourcePath << " line " << iLine << "\n";
  return result < 0 ? result : E_FAIL;
}

// Does not touch _AllFaces, so the builder must return this value itself; Result would not show
// the error.
int QorTavRetopoCore::ConfigurationError(int iLine) const {
  QorWekOutput::GetOut() << "@@@@ Configuration error in " << _SourcePath << " line " << iLine << "\n";
  return E_FAIL;
}
