// The open-chain path of the basic join: checks, copy and pairing of the
// chain ends, the merge of facing ends, the description of the hole between
// the chains, and the even re-spacing of the old border.
#include "QorTavBasicJoinMeshesOperator.h"

#include "BasicJoinInternal.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <unordered_map>
#include <vector>

using QorTavBasicJoin::Out;

namespace {

const char kOrientationProblem[] = "--> Probl\xE8me d'orientation, il faut inverser les nouvelles faces\n";
const char kDirectError[] = "@@@@@ Erreur dans QorTavBasicJoinMeshesOperator::TryToMergeAllEdgesInSymetricCase(...)\n";

bool Append(QorRawCollint& ioPositions, int iValue) { return ioPositions.Append(iValue) != 0; }

}  // namespace

QorNepDiag QorTavBasicJoinMeshesOperator::RunCheckBoundariesAndFillCleanSymetric(unsigned char& oFilled) {
  oFilled = 0;
  if (!_StartVertex1 || !_EndVertex1 || !_StartVertex2 || !_EndVertex2) return QorNepDiag::NullVertex;
  if (!_Mesh1) return QorNepDiag::NoMesh;
  QorNepDiag diag = CheckInputCells(_StartVertex1, _Boundary1, _EndVertex1, _StartVertex2, _Boundary2, _EndVertex2);
  if (diag != QorNepDiag::Success) return SetDiag(diag);

  QorListPtrQorNepFace newFaces;
  QorListPtrQorNepEdge newEdges;
  QorNepVertex* start2 = _StartVertex2;
  QorNepVertex* end2 = _EndVertex2;
  QorListPtrQorNepEdge chain2;
  if (!_IsJoinMode) {
    chain2 = _Boundary2;
  } else {
    if (!_Mesh2) return QorNepDiag::NoMesh;
    QorListPtrQorNepVertex oldVertices, newVertices;
    diag = CopySecondMesh(newFaces, newEdges, oldVertices, newVertices, chain2);
    if (diag != QorNepDiag::Success) return diag;
    std::unordered_map<const QorNepVertex*, QorNepVertex*> vertexCopies;
    vertexCopies.reserve(static_cast<std::size_t>(oldVertices.Size()));
    for (int i = 1; i <= oldVertices.Size(); ++i) vertexCopies.emplace(oldVertices[i], newVertices[i]);
    const auto s2 = vertexCopies.find(_StartVertex2);
    const auto e2 = vertexCopies.find(_EndVertex2);
    if (s2 == vertexCopies.end() || e2 == vertexCopies.end()) return SetDiag(QorNepDiag::CellNotFound);
    start2 = s2->second;
    end2 = e2->second;
    if (!start2 || !end2) return QorNepDiag::NullVertex;
  }

  // The end of chain 2 nearer the start of chain 1 is its partner (the end
  // on ties). Aligned boundary 1 runs from the first extremity to the
  // third, aligned boundary 2 from the fourth to the second.
  const double da = GetSquareDistance(_StartVertex1, start2);
  const double db = GetSquareDistance(_StartVertex1, end2);
  _AlignedExtremities[0] = _StartVertex1;
  _AlignedExtremities[2] = _EndVertex1;
  _AlignedBoundary1 = _Boundary1;
  _AlignedBoundary2.RemoveAll();
  if (db <= da) {
    _AlignedExtremities[1] = end2;
    _AlignedExtremities[3] = start2;
    _AlignedBoundary2 = chain2;
  } else {
    _AlignedExtremities[1] = start2;
    _AlignedExtremities[3] = end2;
    _AlignedBoundary2.Reserve(chain2.Size());
    for (int i = chain2.Size(); i >= 1; --i) _AlignedBoundary2.Append(chain2[i]);
  }

  // The walk first -> third -> fourth -> second must meet both chains'
  // edges running the same way round it; otherwise the faces beside chain 2
  // face the other way.
  {
    QorNepEdge* e = _AlignedBoundary1[1];
    QorNepEdge* f = _AlignedBoundary2[_AlignedBoundary2.Size()];
    if (!e || !f) return QorNepDiag::NullEdge;
    const bool wrong = (e->GetStartVertex() == _AlignedExtremities[0] && f->GetEndVertex() != _AlignedExtremities[1]) ||
                       (e->GetEndVertex() == _AlignedExtremities[0] && f->GetStartVertex() != _AlignedExtremities[1]);
    if (wrong && _IsJoinMode) {
      Out() << kOrientationProblem;
      diag = ReverseOrientationInJoinMode(&newFaces, &newEdges);
      if (diag != QorNepDiag::Success) return SetDiag(diag);
    } else if (wrong) {
      // In one mesh the piece beside chain 2 can be turned over only when
      // chain 1 lies on another piece; on the same piece the faces filling
      // the gap would have to run some of its edges the way their faces do,
      // which leaves no sound mesh: refused before anything is changed.
      bool samePiece = false;
      diag = QorTavBasicJoin::OnSamePiece(e, f, samePiece);
      if (diag != QorNepDiag::Success) return SetDiag(diag);
      if (samePiece) return SetDiag(QorNepDiag::IncompatibleTopology);
      Out() << kOrientationProblem;
      diag = ReverseOrientationInMergeMode(f);
      if (diag != QorNepDiag::Success) return SetDiag(diag);
    }
  }

  // Aligned boundary 1 is never the shorter one.
  if (_AlignedBoundary1.Size() < _AlignedBoundary2.Size()) {
    QorNepVertex* swap = _AlignedExtremities[0];
    _AlignedExtremities[0] = _AlignedExtremities[2];
    _AlignedExtremities[2] = swap;
    swap = _AlignedExtremities[1];
    _AlignedExtremities[1] = _AlignedExtremities[3];
    _AlignedExtremities[3] = swap;
    QorListPtrQorNepEdge boundary = _AlignedBoundary1;
    _AlignedBoundary1 = _AlignedBoundary2;
    _AlignedBoundary2 = boundary;
  }

  _StartVertex1 = nullptr;
  _EndVertex1 = nullptr;
  _StartVertex2 = nullptr;
  _EndVertex2 = nullptr;
  _Boundary1.RemoveAll();
  _Boundary2.RemoveAll();

  if (_AlignedBoundary1.Size() != _AlignedBoundary2.Size()) return QorNepDiag::Success;
  unsigned char filled = 0;
  diag = TryToMergeAllEdgesInSymetricCase(&newFaces, &newEdges, filled);
  if (diag != QorNepDiag::Success) {
    Out() << kDirectError;
    return diag;
  }
  oFilled = filled;
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::RunMergeExtremityVertices() {
  if (!_Mesh1) return QorNepDiag::NoMesh;
  bool merged = false;
  for (int pair = 0; pair < 2; ++pair) {
    QorNepVertex*& kept = _AlignedExtremities[2 * pair];
    QorNepVertex*& other = _AlignedExtremities[2 * pair + 1];
    if (kept == other) continue;
    if (!kept || !other) return QorNepDiag::NullVertex;
    const double* a = kept->GetCoordinates();
    const double* b = other->GetCoordinates();
    const double middle[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
    const QorNepDiag diag = _Mesh1->MergeVertices(kept, other, 0.0);
    if (diag != QorNepDiag::Success) return diag;
    other = nullptr;
    kept->SetCoordinates(middle);
    merged = true;
  }
  if (merged) _Mesh1->Update();
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::ExtractBorderCells() {
  if (!_Mesh1) return QorNepDiag::NoMesh;
  auto nextVertex = [](const QorNepEdge* iEdge, const QorNepVertex* iCurrent) {
    QorNepVertex* start = iEdge->GetStartVertex();
    return start == iCurrent ? iEdge->GetEndVertex() : start;
  };

  // Side 1, from corner A along aligned boundary 1.
  QorNepVertex* current = _AlignedExtremities[0];
  _BorderVertices.Append(current);
  if (!Append(_HighestVertices, 1)) return QorNepDiag::NullObject;
  const int n = _AlignedBoundary1.Size();
  for (int i = 1; i <= n; ++i) {
    const QorNepEdge* edge = _AlignedBoundary1[i];
    if (!edge) return QorNepDiag::NullEdge;
    current = nextVertex(edge, current);
    _BorderVertices.Append(current);
    if (!Append(_HighestVertices, i + 1)) return QorNepDiag::NullObject;
  }

  // Side 2, from corner B back to A along aligned boundary 2. When the
  // chain ends were not merged (the chains were joined directly), side 2 is
  // a chain of its own, from the fourth extremity to the second.
  const int m = _BorderVertices.Size();
  const int k = _AlignedBoundary2.Size();
  current = _AlignedExtremities[2];
  const bool apart = k > 0 && _AlignedExtremities[3] && _AlignedExtremities[3] != current;
  if (apart) {
    current = _AlignedExtremities[3];
    _BorderVertices.Append(current);
    if (!Append(_LowestVertices, _BorderVertices.Size())) return QorNepDiag::NullObject;
  } else if (!Append(_LowestVertices, m)) {
    return QorNepDiag::NullObject;
  }
  for (int j = 1; j <= k; ++j) {
    const QorNepEdge* edge = _AlignedBoundary2[j];
    if (!edge) return QorNepDiag::NullEdge;
    current = nextVertex(edge, current);
    if (j < k || (apart && current != _BorderVertices[1])) {
      _BorderVertices.Append(current);
      if (!Append(_LowestVertices, _BorderVertices.Size())) return QorNepDiag::NullObject;
    } else if (!Append(_LowestVertices, 1)) {
      return QorNepDiag::NullObject;
    }
  }

  _BorderEdges.Reserve(n + k);
  for (int i = 1; i <= n; ++i) _BorderEdges.Append(_AlignedBoundary1[i]);
  for (int j = 1; j <= k; ++j) _BorderEdges.Append(_AlignedBoundary2[j]);

  // The boundaries are empty once merged edge by edge: nothing to trace back.
  if (_TraceBack && n > 0 && k > 0) {
    const QorNepEdge* first1 = _AlignedBoundary1[1];
    const QorNepEdge* first2 = _AlignedBoundary2[1];
    if (!first1 || !first2) return QorNepDiag::NullEdge;
    const QorNepFace* face1 = first1->GetFirstFace();
    const QorNepFace* face2 = first2->GetFirstFace();
    if (!face1 || !face2) return QorNepDiag::NullFace;
    _TraceBackAttributes[0] = GetTraceBack(face1);
    _TraceBackAttributes[1] = GetTraceBack(face2);
    _TraceBackAttributes[2] = GetTraceBack(first1);
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::SampleOldBorderVertices() {
  if (!_EnableVerticesResampling) return QorNepDiag::Success;
  const int nbVertices = _BorderVertices.Size();
  const int n = _HighestVertices.Size();
  if (nbVertices < 1 || n < 1) return QorNepDiag::InvalidCount;
  std::vector<double> positions(3 * static_cast<std::size_t>(nbVertices));
  for (int v = 1; v <= nbVertices; ++v) {
    const QorNepVertex* vertex = _BorderVertices[v];
    if (!vertex) return QorNepDiag::NullVertex;
    const double* p = vertex->GetCoordinates();
    for (int c = 0; c < 3; ++c) positions[3 * static_cast<std::size_t>(v - 1) + static_cast<std::size_t>(c)] = p[c];
  }
  std::vector<double> moved = positions;

  // Each side keeps its ends; its inner vertices go to even arc lengths
  // along the polyline of the side's current positions.
  auto resample = [&](const QorRawCollint& iSide) {
    const int count = iSide.Size();
    if (count < 2) return;
    std::vector<double> polyline(3 * static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k)
      for (int c = 0; c < 3; ++c)
        polyline[3 * static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(c)] =
            positions[3 * static_cast<std::size_t>(iSide[k] - 1) + static_cast<std::size_t>(c)];
    const double length = QorTavBasicJoin::PolylineLength(polyline.data(), count);
    std::vector<double> lengths(static_cast<std::size_t>(count - 1));
    for (int k = 1; k < count; ++k) lengths[static_cast<std::size_t>(k - 1)] = (k - 1) * length / (count - 1);
    std::vector<double> points(3 * static_cast<std::size_t>(count - 1));
    QorTavBasicJoin::PointsAtArcLengths(polyline.data(), count, lengths.data(), count - 1, points.data());
    for (int k = 1; k < count; ++k)
      for (int c = 0; c < 3; ++c)
        moved[3 * static_cast<std::size_t>(iSide[k] - 1) + static_cast<std::size_t>(c)] =
            points[3 * static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(c)];
  };
  for (int k = 1; k <= n; ++k)
    if (_HighestVertices[k] < 1 || _HighestVertices[k] > nbVertices) return QorNepDiag::IndexOutOfRange;
  for (int k = 1; k <= _LowestVertices.Size(); ++k)
    if (_LowestVertices[k] < 1 || _LowestVertices[k] > nbVertices) return QorNepDiag::IndexOutOfRange;
  resample(_HighestVertices);
  if (_LowestVertices.Size() > 0) resample(_LowestVertices);

  for (int v = 1; v <= nbVertices; ++v) {
    QorNepVertex* vertex = _BorderVertices[v];
    if (!vertex) return QorNepDiag::NullVertex;
    vertex->SetCoordinates(&moved[3 * static_cast<std::size_t>(v - 1)]);
  }
  return QorNepDiag::Success;
}
