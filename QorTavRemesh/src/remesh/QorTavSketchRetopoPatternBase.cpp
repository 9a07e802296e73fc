// The pattern base: the integer program, the search over the ways of
// laying the pattern on the contour, the contour itself, and the run of a
// generation with its clean-up. The strips are in
// QorTavSketchRetopoPatternStrips.cpp, the core-building operations in
// QorTavSketchRetopoPatternCore.cpp.
#include "remesh/QorTavSketchRetopoPatternBase.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavSimplexSolverILP.h"
#include "QorWekOutput.h"

#include <cmath>
#include <unordered_set>
#include <utility>

namespace {

// The passes of relaxation that a generation runs.
const int kNbRelaxationPasses = 100;

bool Alive(const QorNepCell* iCell) { return iCell && iCell->GetMesh(); }

}  // namespace

QorTavSketchRetopoPatternBase::QorTavSketchRetopoPatternBase()
    : _NbDepths(0),
      _NbUnknowns(0),
      _FirstInner(0),
      _SecondInner(0),
      _NbSides(0),
      _Orientation(0),
      _OwnsSidePoints(0),
      _SidePoints(nullptr),
      _SideVertices(nullptr),
      _MeshModifier(nullptr),
      _BordersReversed(0),
      _MeshReversed(0) {}

QorTavSketchRetopoPatternBase::~QorTavSketchRetopoPatternBase() {
  _NbSubdivisionsPerSide.RemoveAll(QorCollec::FreeMemory);
  if (_OwnsSidePoints) delete _SidePoints;
  _SidePoints = nullptr;
}

int QorTavSketchRetopoPatternBase::CheckFeasibility(const int*, bool& oFeasible) {
  oFeasible = false;
  return E_NOTIMPL;
}

int QorTavSketchRetopoPatternBase::GenerateSubTopology(QorListPtrQorNepVertex&, QorListPtrQorNepFace&) {
  return E_NOTIMPL;
}

void QorTavSketchRetopoPatternBase::SetNbSubdivisionsPerSide(const QorRawCollint& iCounts) {
  _NbSubdivisionsPerSide.RemoveAll();
  for (int i = 1; i <= iCounts.Size(); ++i) _NbSubdivisionsPerSide.Append(iCounts[i]);
  _NbSides = _NbSubdivisionsPerSide.Size();
}

int QorTavSketchRetopoPatternBase::SolveSubdivisionProgram(const QorTavRetopoProgram& iProgram,
                                                           const int* iSideCounts, bool& oSolved,
                                                           std::vector<double>& oSolution) const {
  oSolved = false;
  oSolution.clear();
  if (!iSideCounts) return E_POINTER;
  const int n = iProgram._NbSides;
  const int v = iProgram._NbUnknowns;
  // Rows in side order, then the order rows; every unknown integer.
  QorTavSimplexSolverILP solver(
      QorTavSimplexSolver::ObjectiveFunction(iProgram._Objective, v, QorTavSimplexSolver::Maximize));
  for (int i = 0; i < n; ++i)
    solver.AddConstraint(QorTavSimplexSolver::Constraint(iProgram._Rows + i * v, v,
                                                         QorTavSimplexSolver::Constraint::Equal,
                                                         static_cast<double>(iSideCounts[i]) - iProgram._CoreEdges[i]));
  for (int r = 0; r < iProgram._NbOrderRows; ++r) {
    std::vector<double> row(static_cast<std::size_t>(v), 0.0);
    row[static_cast<std::size_t>(iProgram._OrderRows[r][0])] = 1.0;
    row[static_cast<std::size_t>(iProgram._OrderRows[r][1])] = -1.0;
    solver.AddConstraint(
        QorTavSimplexSolver::Constraint(row.data(), v, QorTavSimplexSolver::Constraint::LessOrEqual, 0.0));
  }
  QorRawCollQorULONG32 integers;
  for (int i = 0; i < v; ++i) integers.Append(static_cast<unsigned int>(i));
  solver.SetIntegerVariables(integers);
  oSolved = solver.Solve() == QorTavSimplexSolver::Optimal && solver.GetSolution().Size() == v;
  if (oSolved)
    for (int i = 1; i <= v; ++i) oSolution.push_back(solver.GetSolution()[i]);
  return S_OK;
}

int QorTavSketchRetopoPatternBase::CheckFeasibilityOf(const QorTavRetopoProgram& iProgram, const int* iSideCounts,
                                                      bool& oFeasible) {
  oFeasible = false;
  _Depths.clear();
  bool solved = false;
  std::vector<double> x;
  const int status = SolveSubdivisionProgram(iProgram, iSideCounts, solved, x);
  if (status < 0 || !solved) return status;
  const int n = iProgram._NbSides;
  const int v = iProgram._NbUnknowns;
  const int d = iProgram._NbDepths;

  oFeasible = true;
  _Program = &iProgram;
  _PatternCounts.assign(iSideCounts, iSideCounts + n);
  _Depths.assign(static_cast<std::size_t>(d), 0);
  _NbDepths = d;
  _FirstInner = 0;
  _SecondInner = 0;
  for (int i = 0; i < v; ++i) {
    const double value = x[static_cast<std::size_t>(i)];
    if (!(value >= 0.0 && value < 2147483647.0)) {
      oFeasible = false;
      break;
    }
    const int count = static_cast<int>(value);
    if (i < d) {
      _Depths[static_cast<std::size_t>(i)] = count;
    } else if (i == d) {
      _FirstInner = count;
      if (iProgram._FirstInnerMustBeZero && count != 0) {
        oFeasible = false;
        break;
      }
    } else {
      _SecondInner = count;
    }
  }
  return S_OK;
}

int QorTavSketchRetopoPatternBase::FindFeasibleOrientation(bool& oFeasible) {
  oFeasible = false;
  _Orientation = 0;
  const int n = _NbSides;
  int result = E_FAIL;
  if (n <= 0) return result;
  std::vector<int> counts(static_cast<std::size_t>(n), 0);
  int k = 0;
  for (; k < 2 * n && !oFeasible; ++k) {
    // Contour side i goes to pattern position p: a rotation moves every
    // side on by k, a reflection also runs the sides backwards.
    for (int i = 0; i < n; ++i) {
      const int p = k < n ? (k + i) % n : n - 1 - ((k - n + i) % n);
      counts[static_cast<std::size_t>(p)] = _NbSubdivisionsPerSide[i + 1];
    }
    result = CheckFeasibility(counts.data(), oFeasible);
    if (result < 0) oFeasible = false;
    if (oFeasible) break;
  }
  _Orientation = k;
  return result;
}

int QorTavSketchRetopoPatternBase::SetContour(std::vector<QorTavRetopoPoints>* ioPoints, QorListPtrQorNepVertex* iSides,
                                              int iNbSides) {
  if (iNbSides != _NbSides || !ioPoints || static_cast<int>(ioPoints->size()) != iNbSides) return E_FAIL;
  _SidePoints = ioPoints;
  _SideVertices = iSides;
  _OwnsSidePoints = 0;
  // Pattern side j takes contour side (j - k) mod N for a rotation, and
  // N - 1 - ((j + r) mod N) for the reflection r = k - N. The lists keep
  // their own point order: the contour is still walked the same way.
  const int n = iNbSides;
  const int k = _Orientation;
  std::vector<QorTavRetopoPoints> ordered(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j) {
    const int source = k < n ? ((j - k) % n + n) % n : n - 1 - ((j + k - n) % n);
    ordered[static_cast<std::size_t>(j)] = std::move((*ioPoints)[static_cast<std::size_t>(source)]);
  }
  ioPoints->swap(ordered);
  return S_OK;
}

int QorTavSketchRetopoPatternBase::SetMeshModifier(QorTavMeshTopoModifOperator* iMeshModifier) {
  _MeshModifier = iMeshModifier;
  return iMeshModifier ? S_OK : E_FAIL;
}

int QorTavSketchRetopoPatternBase::GetCreatedFaces(QorListPtrQorNepFace& ioFaces) const {
  for (int i = 1; i <= _CreatedFaces.Size(); ++i) ioFaces.Append(_CreatedFaces[i]);
  return S_OK;
}

int QorTavSketchRetopoPatternBase::GetCreatedVertices(QorListPtrQorNepVertex& ioVertices) const {
  for (int i = 1; i <= _CreatedVertices.Size(); ++i) ioVertices.Append(_CreatedVertices[i]);
  return S_OK;
}

void QorTavSketchRetopoPatternBase::NoteCreatedEdge(QorNepEdge* iEdge) {
  if (iEdge) _CreatedEdges.push_back(iEdge);
}

int QorTavSketchRetopoPatternBase::GenerateTopology() {
  // Exhausted memory half-way is a failure like any other: the fill is
  // taken out again.
  try {
    return GenerateTopologySteps();
  } catch (...) {
  }
  try {
    RemoveCreatedCells();
  } catch (...) {
  }
  return E_FAIL;
}

int QorTavSketchRetopoPatternBase::GenerateTopologySteps() {
  _CreatedFaces.RemoveAll();
  NoteEdgesAroundContour();
  int result = BuildGrid(_CreatedVertices, _CreatedFaces);
  if (result >= 0 && !BordersMatchProgram()) {
    QorWekOutput::GetOut() << "@@@@ Error in QorTavSketchRetopoPatternBase::BuildGrid\n";
    result = E_FAIL;
  }
  if (result >= 0) result = GenerateSubTopology(_CreatedVertices, _CreatedFaces);
  if (result >= 0) result = RelaxCreatedVertices(_CreatedVertices, kNbRelaxationPasses);
  // Whatever failed, a fill that stopped half-way is taken out again: a
  // partial fill is neither the contour the caller had nor a filled hole.
  if (result < 0) {
    RemoveCreatedCells();
    return result;
  }
  ComputeMeshReversed();
  return result;
}

bool QorTavSketchRetopoPatternBase::BordersMatchProgram() const {
  const int n = _NbSides;
  if (!_Program || _Program->_NbSides != n || static_cast<int>(_PatternCounts.size()) != n ||
      static_cast<int>(_InnerBorders.size()) != n)
    return false;
  const int v = _Program->_NbUnknowns;
  for (int i = 0; i < n; ++i) {
    // Side i keeps k_i minus what the strips of its neighbours took.
    int expected = _PatternCounts[static_cast<std::size_t>(i)];
    for (int j = 0; j < _NbDepths; ++j)
      expected -= static_cast<int>(_Program->_Rows[i * v + j]) * _Depths[static_cast<std::size_t>(j)];
    if (_InnerBorders[static_cast<std::size_t>(i)].Size() != expected) return false;
  }
  return true;
}

void QorTavSketchRetopoPatternBase::NoteEdgesAroundContour() {
  _EdgesAroundContour.clear();
  if (!_SideVertices) return;
  for (int i = 0; i < _NbSides; ++i) {
    const QorListPtrQorNepVertex& side = _SideVertices[i];
    for (int k = 1; k <= side.Size(); ++k) {
      const QorNepVertex* vertex = side[k];
      const QorListPtrQorNepEdge* edges = vertex ? vertex->GetEdges() : nullptr;
      for (int e = 1; edges && e <= edges->Size(); ++e) _EdgesAroundContour.push_back((*edges)[e]);
    }
  }
}

void QorTavSketchRetopoPatternBase::RemoveCreatedCells() {
  if (_MeshModifier) {
    // Edges that may have been made: the core's, the strips' borders and
    // every side of a new face. Those that were there before are kept.
    std::unordered_set<QorNepEdge*> before(_EdgesAroundContour.begin(), _EdgesAroundContour.end());
    std::vector<QorNepEdge*> candidates(_CreatedEdges);
    for (const QorListPtrQorNepEdge& border : _InnerBorders)
      for (int k = 1; k <= border.Size(); ++k) candidates.push_back(border[k]);
    for (int i = 1; i <= _CreatedFaces.Size(); ++i) {
      const QorNepFace* face = _CreatedFaces[i];
      if (!Alive(face)) continue;
      for (int k = 1; k <= face->GetNbEdges(); ++k) candidates.push_back(face->GetEdge(k));
    }

    for (int i = 1; i <= _CreatedFaces.Size(); ++i)
      if (Alive(_CreatedFaces[i])) _MeshModifier->RemoveFace(_CreatedFaces[i]);
    // A vertex goes with its edges and their faces.
    for (int i = 1; i <= _CreatedVertices.Size(); ++i)
      if (Alive(_CreatedVertices[i])) _MeshModifier->RemoveVertex(_CreatedVertices[i], nullptr);
    std::unordered_set<QorNepEdge*> removed;
    for (QorNepEdge* edge : candidates) {
      if (!Alive(edge) || before.count(edge) || !removed.insert(edge).second) continue;
      if (edge->GetFirstFace() || edge->GetSecondFace()) continue;
      _MeshModifier->RemoveEdge(edge, nullptr);
    }
  }
  _CreatedFaces.RemoveAll();
  _CreatedVertices.RemoveAll();
  _CreatedEdges.clear();
}

void QorTavSketchRetopoPatternBase::ComputeMeshReversed() {
  if (!_SideVertices || _NbSides < 1 || !_MeshModifier || !_MeshModifier->GetMesh()) return;
  std::unordered_set<const QorNepFace*> created;
  for (int i = 1; i <= _CreatedFaces.Size(); ++i) created.insert(_CreatedFaces[i]);
  const QorNepMesh* mesh = _MeshModifier->GetMesh();
  // The first contour edge bounded by a new face tells: the new faces run
  // it from the later vertex of the side to the earlier one when the fill
  // is reversed.
  for (int i = 0; i < _NbSides; ++i) {
    const QorListPtrQorNepVertex& side = _SideVertices[i];
    for (int k = 1; k < side.Size(); ++k) {
      const QorNepEdge* edge = mesh->GetEdge(side[k], side[k + 1]);
      if (!edge) continue;
      const QorNepFace* faces[2] = {edge->GetFirstFace(), edge->GetSecondFace()};
      for (const QorNepFace* face : faces) {
        if (!face || !created.count(face)) continue;
        _MeshReversed = edge->GetStartVertex(face) == side[k + 1] ? 1 : 0;
        return;
      }
    }
  }
}
