// The operations with which the patterns build their cores: the refinement
// of a strip of coarse quads, one face from a loop, bilinear points and the
// common vertex of two edges.
#include "remesh/QorTavSketchRetopoPatternBase.h"

#include "remesh/QorTavRemeshFaces.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepMeshUtilities.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Only writes the trace line; each caller still returns the diagnostic itself as its error code.
void TraceKernelError(const char* iPlace, QorNepDiag iDiag, int iLine) {
  nepout << "@@@@ Erreur dans " << iPlace << ", Diag = " << ToString(iDiag) << ", Line = " << iLine << "\n";
}

// The faces a refinement removes leave the created list once, at the end,
// so that a long refinement does not search the list layer after layer.
class RemovalsFromList {
public:
  explicit RemovalsFromList(QorListPtrQorNepFace& ioList) : _List(ioList) {}
  // Runs on each way out of the scope that owns the object, so an early error return also takes
  // the removed faces out of the list. The kept faces stay in their order, and with nothing
  // removed the list is not rebuilt.
  ~RemovalsFromList() {
    if (_Removed.empty()) return;
    QorListPtrQorNepFace kept;
    kept.Reserve(_List.Size());
    for (int i = 1; i <= _List.Size(); ++i)
      if (!_Removed.count(_List[i])) kept.Append(_List[i]);
    _List = kept;
  }
  void Add(QorNepFace* iFace) { _Removed.insert(iFace); }

private:
  QorListPtrQorNepFace& _List;
  std::unordered_set<QorNepFace*> _Removed;
};

}  // namespace

// Walks from iStartEdge across the coarse quads to iEndEdge and replaces each quad by n narrow
// ones, n being the number of edges in iStartChain. One layer handles one coarse quad: it finds
// the opposite edge, fills row 1, links the rows, then swaps the face. A chain of one edge needs
// no refinement. The walk ends with success only at iEndEdge; a missing face or one that is not a
// quad stops it with an error, and the layers already refined stay as they are.
int QorTavSketchRetopoPatternBase::CreateEdgeLoop(QorNepEdge* iStartEdge, QorNepEdge* iEndEdge,
                                                  const QorListPtrQorNepEdge& iStartChain,
                                                  const QorListPtrQorNepEdge& iEndChain,
                                                  QorListPtrQorNepVertex& ioCreatedVertices,
                                                  QorListPtrQorNepFace& ioCreatedFaces) {
  if (!iStartEdge || !iEndEdge || !_MeshModifier) return E_POINTER;
  const int n = iStartChain.Size();
  if (n == 1) return S_OK;
  QorNepMesh* mesh = _MeshModifier->GetMesh();
  if (!mesh) return E_POINTER;

  // Two rows of n + 1 vertices across the strip, the n edges along each and
  // the n + 1 edges from row 0 to row 1.
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
  std::vector<QorNepVertex*> row0(count + 1, nullptr), row1(count + 1, nullptr);
  std::vector<QorNepEdge*> along0(count, nullptr), along1(count, nullptr), across(count + 1, nullptr);
  // Declared before the loop so that its destructor filters ioCreatedFaces on success and on the
  // error returns inside the loop alike.
  RemovalsFromList removals(ioCreatedFaces);

  bool firstLayer = true;
  // Set on the first layer: whether row 0 starts where the start edge
  // starts, going round its face. Every later face of the strip runs the
  // shared edge the other way, so the flag keeps the rows in step.
  bool startsAtStart = true;
  QorNepEdge* edge = iStartEdge;
  for (;;) {
    // From the second layer on, the quad just crossed has already been removed from the mesh, so
    // the first face of the shared edge is the next quad of the strip.
    QorNepFace* face = edge->GetFirstFace();
    if (!face || face->GetNbEdges() != 4) return E_POINTER;
    const int side = edge->GetIndexInFace(face);
    if (side < 1) return E_POINTER;
    // Edge positions in a face count from 1, and the opposite side is two further on: side 1 gives
    // 3, side 2 gives 4, side 3 gives 1 and side 4 gives 2.
    QorNepEdge* far = face->GetEdge(((side + 1) % 4) + 1);
    if (!far) return E_POINTER;

    if (firstLayer) {
      QorListPtrQorNepVertex vertices;
      const QorNepDiag diag = QorNepMeshUtilities::GetVerticesListFromEdgesList(iStartChain, vertices);
      if (diag != QorNepDiag::Success) {
        TraceKernelError("QorNepMeshUtilities::GetVerticesListFromEdgesList", diag, 683);
        return static_cast<int>(diag);
      }
      if (vertices.Size() != n + 1) return static_cast<int>(QorNepDiag::InvalidCount);
      // The lists count from 1 and the row vectors from 0, hence the shift by one.
      for (int k = 0; k <= n; ++k) row0[static_cast<std::size_t>(k)] = vertices[k + 1];
      for (int k = 0; k < n; ++k) along0[static_cast<std::size_t>(k)] = iStartChain[k + 1];
      startsAtStart = edge->GetStartVertex(face) == row0[0];
    } else {
      // The row finished by the previous layer becomes the near row of this one, so neighbouring
      // layers share its vertices and edges. The old values now in row 1 are all overwritten
      // below.
      row0.swap(row1);
      along0.swap(along1);
    }

    if (far == iEndEdge) {
      QorListPtrQorNepVertex vertices;
      const QorNepDiag diag = QorNepMeshUtilities::GetVerticesListFromEdgesList(iEndChain, vertices);
      if (diag != QorNepDiag::Success) {
        TraceKernelError("QorNepMeshUtilities::GetVerticesListFromEdgesList", diag, 706);
        return static_cast<int>(diag);
      }
      if (vertices.Size() != n + 1 || iEndChain.Size() != n) return static_cast<int>(QorNepDiag::InvalidCount);
      // The end chain is expected to run against the start chain, so it is read backwards. With n
      // = 3, row1[0] takes vertices[4] and along1[0] takes iEndChain[3].
      for (int k = 0; k <= n; ++k) row1[static_cast<std::size_t>(k)] = vertices[n + 1 - k];
      for (int k = 0; k < n; ++k) {
        along1[static_cast<std::size_t>(k)] = iEndChain[n - k];
        if (!along1[static_cast<std::size_t>(k)]) return E_POINTER;
      }
    } else {
      // The far edge is cut into n equal parts, from the end beside row
      // 0's first vertex to the other.
      QorNepVertex* a = nullptr;
      QorNepVertex* b = nullptr;
      far->GetVertices(a, b, face);
      // Going round a quad, the far edge runs against the near one, so its second vertex lies
      // beside the near edge's start. After this swap b is beside row0[0] in both cases, and it
      // becomes row1[0].
      if (!startsAtStart) std::swap(a, b);
      if (!a || !b || !a->GetCoordinates() || !b->GetCoordinates()) return E_POINTER;
      const double* pa = a->GetCoordinates();
      const double* pb = b->GetCoordinates();
      row1[0] = b;
      row1[count] = a;
      for (int k = 1; k < n; ++k) {
        // With n = 4 the new points lie at 0.25, 0.5 and 0.75 of the way from b to a; the two ends
        // reuse the existing vertices.
        const double t = static_cast<double>(k) / n;
        const double point[3] = {pb[0] + t * (pa[0] - pb[0]), pb[1] + t * (pa[1] - pb[1]), pb[2] + t * (pa[2] - pb[2])};
        QorNepVertex* vertex = nullptr;
        const QorNepDiag diag = _MeshModifier->CreateVertex(point, vertex);
        // The vertex decides, not the diagnostic: a diagnostic other than Success is accepted if a
        // vertex came back. The edges made below follow the same rule.
        if (!vertex) return diag != QorNepDiag::Success ? static_cast<int>(diag) : E_POINTER;
        ioCreatedVertices.Append(vertex);
        row1[static_cast<std::size_t>(k)] = vertex;
      }
      for (int k = 0; k < n; ++k) {
        QorNepEdge* made = nullptr;
        const QorNepDiag diag =
            _MeshModifier->CreateEdge(row1[static_cast<std::size_t>(k)], row1[static_cast<std::size_t>(k) + 1], made);
        if (!made) return diag != QorNepDiag::Success ? static_cast<int>(diag) : E_POINTER;
        NoteCreatedEdge(made);
        along1[static_cast<std::size_t>(k)] = made;
      }
    }

    // The two outer cross edges are the coarse quad's own sides; the inner
    // ones are new.
    for (int k = 0; k <= n; ++k) {
      QorNepVertex* from = row0[static_cast<std::size_t>(k)];
      QorNepVertex* to = row1[static_cast<std::size_t>(k)];
      // With n = 3, the edges at k = 0 and k = 3 are looked up and those at k = 1 and k = 2 are
      // created. An outer edge that the mesh does not have is created too.
      QorNepEdge* cross = (k == 0 || k == n) ? mesh->GetEdge(from, to) : nullptr;
      if (!cross) {
        const QorNepDiag diag = _MeshModifier->CreateEdge(from, to, cross);
        if (!cross) return diag != QorNepDiag::Success ? static_cast<int>(diag) : E_POINTER;
        NoteCreatedEdge(cross);
      }
      across[static_cast<std::size_t>(k)] = cross;
    }

    removals.Add(face);
    _MeshModifier->RemoveFace(face);
    // Each loop goes round one cell: along row 0, across at k + 1, along row 1 and back across at
    // k. Neighbouring cells therefore share the cross edge between them.
    for (int k = 0; k < n; ++k) {
      QorListPtrQorNepEdge loop;
      loop.Append(along0[static_cast<std::size_t>(k)]);
      loop.Append(across[static_cast<std::size_t>(k) + 1]);
      loop.Append(along1[static_cast<std::size_t>(k)]);
      loop.Append(across[static_cast<std::size_t>(k)]);
      QorNepFace* made = nullptr;
      const QorNepDiag diag = QorTavCreateFaceAlongNeighbours(_MeshModifier, loop, made);
      if (diag != QorNepDiag::Success || !made) {
        const QorNepDiag reported = diag != QorNepDiag::Success ? diag : QorNepDiag::NullFace;
        TraceKernelError("QorTavMeshTopoModifOperator::CreateFace", reported, 788);
        return static_cast<int>(reported);
      }
      ioCreatedFaces.Append(made);
    }
    // The coarse near edge goes last, after its quad has been removed and the chain along row 0
    // has taken its place.
    _MeshModifier->RemoveEdge(edge, nullptr);

    if (far == iEndEdge) break;
    edge = far;
    firstLayer = false;
  }
  return S_OK;
}

// Returns S_OK in every case, so oFace carries the outcome. It is left untouched when the loop
// does not have _NbSides edges or there is no modifier, and is null when the creation gave no
// face; callers should set it to null first.
int QorTavSketchRetopoPatternBase::CreateFace(QorListPtrQorNepEdge& ioLoop, QorNepFace*& oFace) {
  if (ioLoop.Size() != _NbSides || !_MeshModifier) return S_OK;
  QorNepFace* made = nullptr;
  QorTavCreateFaceAlongNeighbours(_MeshModifier, ioLoop, made);
  oFace = made;
  return S_OK;
}

// Adds to whatever ioLoop already holds. The reversed order, E4 to E1, goes round the same four
// edges in the other direction.
void QorTavSketchRetopoPatternBase::AppendFaceEdges(QorListPtrQorNepEdge& ioLoop, QorNepEdge* iE1, QorNepEdge* iE2,
                                                    QorNepEdge* iE3, QorNepEdge* iE4, bool iReversed) {
  if (iReversed) {
    ioLoop.Append(iE4);
    ioLoop.Append(iE3);
    ioLoop.Append(iE2);
    ioLoop.Append(iE1);
  } else {
    ioLoop.Append(iE1);
    ioLoop.Append(iE2);
    ioLoop.Append(iE3);
    ioLoop.Append(iE4);
  }
}

// The corners are P00 at (0, 0), P10 at (1, 0), P11 at (1, 1) and P01 at (0, 1), and the four
// weights add up to 1. For u = 0.25 and v = 0.5 they are 0.375, 0.125, 0.125 and 0.375 in that
// order. The parameters are not clamped, and a null pointer leaves oPoint as it was.
void QorTavSketchRetopoPatternBase::ComputeBilinearPoint(const double* iP00, const double* iP10, const double* iP11,
                                                         const double* iP01, double iU, double iV, double* oPoint) {
  if (!iP00 || !iP10 || !iP11 || !iP01 || !oPoint) return;
  for (int k = 0; k < 3; ++k)
    oPoint[k] = (1.0 - iU) * (1.0 - iV) * iP00[k] + iU * (1.0 - iV) * iP10[k] + iU * iV * iP11[k] +
                (1.0 - iU) * iV * iP01[k];
}

// iEnds holds two vertices per edge, edge i at 2i and 2i + 1: for i = 1 and j = 2, slots 2 and 3
// are compared with 4 and 5.
QorNepVertex* QorTavSketchRetopoPatternBase::GetCommonVertex(QorNepVertex* const* iEnds, int i, int j) {
  if (!iEnds) return nullptr;
  QorNepVertex* start = iEnds[2 * i];
  if (start && (start == iEnds[2 * j] || start == iEnds[2 * j + 1])) return start;
  // Returned without a test, so the answer is a common vertex only if the two edges do share one.
  return iEnds[2 * i + 1];
}
