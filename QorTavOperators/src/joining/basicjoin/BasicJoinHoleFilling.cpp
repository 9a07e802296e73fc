// The hole-filling cases of the basic join. The hole is one loop of border
// edges made of two sides that meet at corners A and B: side 1 runs H[1] = A
// to H[N] = B, side 2 runs L[1] = B to L[M] = A, N >= M. Equal counts are
// bridged by a ladder of rungs (or zipped); different counts by rungs whose
// sequence follows the parities of N and M, so that quads cover the hole
// except for a few triangles in its middle.
#include "QorTavBasicJoinMeshesOperator.h"

#include "BasicJoinInternal.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <vector>

using QorTavBasicJoin::kJunctionSharpness;
using QorTavBasicJoin::Out;

namespace {

const char kEvenEven[] = "INFO: Remaillage par FillMeshHoleEvenEven\n";
const char kEvenOdd[] = "INFO: Remaillage par FillMeshHoleEvenOdd\n";
const char kOddEven[] = "INFO: Remaillage par FillMeshHoleOddEven\n";
const char kOddOdd[] = "INFO: Remaillage par FillMeshHoleOddOdd\n";
const char kSymetric[] = "INFO: Remaillage par FillMeshHoleSymetric\n";
const char kJustMerge[] = "INFO: Remaillage par FillMeshHoleSymetricJustMerge\n";
const char kFillError[] = "@@@@@@@@@@ Erreur pendant le bouchage du trou\n";
const char kCheckError[] = "@@@@@@@@@@ Erreur dans CheckInternalValenceTwoVertex(...)\n";


// Steps from one rung (H[i], L[j]) to the next.
enum Step : int {
  kBoth = 0,   // (H[i+1], L[j-1])
  kSide1 = 1,  // (H[i+1], L[j]): side 1 advances alone
  kSide2 = 2   // (H[i], L[j-1]): side 2 advances alone
};

// A fill face, oriented like its neighbours, kept in creation order.
bool MakeFace(QorNepMesh* iMesh, QorListPtrQorNepEdge& ioLoop, QorListPtrQorNepFace& ioFaces) {
  QorNepFace* face = QorTavBasicJoin::CreateOrientedFace(iMesh, ioLoop);
  if (face) ioFaces.Append(face);
  return face != nullptr;
}

void Repeat(std::vector<int>& ioSteps, int iStep, int iCount) {
  for (int k = 0; k < iCount; ++k) ioSteps.push_back(iStep);
}

// A position list as read by the cases: entries 1..n of a side.
struct Side {
  const QorRawCollint& _Positions;
  int Size() const { return _Positions.Size(); }
  int operator[](int iK) const { return _Positions[iK]; }
};

}  // namespace

QorNepDiag QorTavBasicJoinMeshesOperator::CheckVerticesBeforeFilling(const int* iPositions, int iNbPositions) {
  for (int k = 0; k < iNbPositions; ++k) {
    const QorNepDiag diag = CheckInternalValenceTwoVertex(_BorderVertices[iPositions[k]]);
    if (diag != QorNepDiag::Success) {
      Out() << kCheckError;
      return diag;
    }
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavBasicJoinMeshesOperator::RunRemeshing() {
  const int n = _HighestVertices.Size();
  const int m = _LowestVertices.Size();
  unsigned char started = 0;
  QorNepDiag diag = QorNepDiag::Success;
  if (n < 2 || m < 2 || n < m) {
    diag = QorNepDiag::InvalidCount;
  } else if (n == m) {
    diag = _JustMergeWhenSymmetric ? FillMeshHoleSymetricJustMerge(started, -1) : FillMeshHoleSymetric(started, -1);
  } else if (m == 2) {
    diag = FillMeshHoleSingleEdgeSide(started, -1);
  } else if (n % 2 == 0) {
    diag = m % 2 == 0 ? FillMeshHoleEvenEven(started, -1) : FillMeshHoleEvenOdd(started, -1);
  } else {
    diag = m % 2 == 0 ? FillMeshHoleOddEven(started, -1) : FillMeshHoleOddOdd(started, -1);
  }
  // A case that gave up before touching the hole leaves it open: that is a
  // failure of the join too, not a success with a gap.
  if (diag != QorNepDiag::Success && started) Out() << kFillError;
  return diag;
}

// ---------------------------------------------------------------------------
// The four cases of different counts

QorNepDiag QorTavBasicJoinMeshesOperator::FillMeshHoleEvenEven(unsigned char& oStarted, int iOption) {
  const int n = _HighestVertices.Size(), m = _LowestVertices.Size();
  const int a = (m - 2) / 2, b = (n - m - 2) / 2;
  std::vector<int> steps;
  Repeat(steps, kBoth, a - 1);
  Repeat(steps, kSide1, b);
  Repeat(steps, kBoth, 1);
  Repeat(steps, kSide1, b);
  Repeat(steps, kBoth, a - 1);
  return FillMeshHoleByRungs(kEvenEven, steps.data(), static_cast<int>(steps.size()), oStarted, iOption);
}

QorNepDiag QorTavBasicJoinMeshesOperator::FillMeshHoleEvenOdd(unsigned char& oStarted, int iOption) {
  const int n = _HighestVertices.Size(), m = _LowestVertices.Size();
  std::vector<int> steps;
  if (n == 4 && m == 3) {
    // A pentagonal hole: the corners are joined directly.
    oStarted = 0;
    Out() << kEvenOdd;
    if (!_Mesh1) return QorNepDiag::NoMesh;
    const int positions[3] = {_HighestVertices[2], _HighestVertices[3], _LowestVertices[2]};
    QorNepDiag diag = CheckVerticesBeforeFilling(positions, 3);
    if (diag != QorNepDiag::Success) return diag;
    oStarted = 1;
    QorNepVertex* cornerA = _BorderVertices[_HighestVertices[1]];
    QorNepVertex* cornerB = _BorderVertices[_HighestVertices[4]];
    if (!cornerA || !cornerB) return QorNepDiag::NullVertex;
    QorNepEdge* diagonal = _Mesh1->CreateEdge(cornerA, cornerB);
    if (!diagonal) return QorNepDiag::NullEdge;
    QorListPtrQorNepEdge quad;
    for (int i = 1; i <= 3; ++i) quad.Append(_BorderEdges[_HighestVertices[i]]);
    quad.Append(diagonal);
    if (!QorTavBasicJoin::CreateOrientedFace(_Mesh1, quad)) return QorNepDiag::NullFace;
    QorListPtrQorNepEdge triangle;
    triangle.Append(_BorderEdges[_LowestVertices[1]]);
    triangle.Append(_BorderEdges[_LowestVertices[2]]);
    triangle.Append(diagonal);
    if (!QorTavBasicJoin::CreateOrientedFace(_Mesh1, triangle)) return QorNepDiag::NullFace;
    return QorNepDiag::Success;
  }
  if (n - m == 1) {
    const int h = (n - 4) / 2;
    Repeat(steps, kBoth, h - 1);
    Repeat(steps, kSide2, 1);
    Repeat(steps, kSide1, 1);
    Repeat(steps, kSide2, 1);
    Repeat(steps, kBoth, h - 1);
  } else {
    const int h = (m - 1) / 2, g = n - m - 2;
    Repeat(steps, kBoth, h - 1);
    Repeat(steps, kSide1, g);
    Repeat(steps, kBoth, h - 1);
  }
  return FillMeshHoleByRungs(kEvenOdd, steps.data(), static_cast<int>(steps.size()), oStarted, iOption);
}

QorNepDiag QorTavBasicJoinMeshesOperator::FillMeshHoleOddEven(unsigned char& oStarted, int iOption) {
  const int n = _HighestVertices.Size(), m = _LowestVertices.Size();
  const int d = n - m, a = (m - 2) / 2, middle = (d + 1) / 2 - 1;
  std::vector<int> steps;
  Repeat(steps, kBoth, a - 1);
  for (int k = 0; k < d; ++k) steps.push_back(k == middle ? kSide2 : kSide1);
  Repeat(steps, kBoth, a - 1);
  return FillMeshHoleByRungs(kOddEven, steps.data(), static_cast<int>(steps.size()), oStarted, iOption);
}

QorNepDiag QorTavBasicJoinMeshesOperator::FillMeshHoleOddOdd(unsigned char& oStarted, int iOption) {
  const int n = _HighestVertices.Size(), m = _LowestVertices.Size();
  const int a = (m - 1) / 2, f = n - m - 2;
  std::vector<int> steps;
  Repeat(steps, kBoth, a - 1);
  Repeat(steps, kSide1, f);
  Repeat(steps, kBoth, a - 1);
  return FillMeshHoleByRungs(kOddOdd, steps.data(), static_cast<int>(steps.size()), oStarted, iOption);
}

QorNepDiag QorTavBasicJoinMeshesOperator::FillMeshHoleByRungs(const char* iTrace, const int* iSteps, int iNbSteps,
                                                              unsigned char& oStarted, int iOption) {
  oStarted = 0;
  Out() << iTrace;
  if (!_Mesh1) return QorNepDiag::NoMesh;
  const Side h{_HighestVertices};
  const Side l{_LowestVertices};
  const int n = h.Size(), m = l.Size();

  // The rungs (H[i], L[j]) in order; the sequence must run from (3, M-1)
  // to (N-2, 2) without leaving either side, or the hole is refused before
  // anything changes.
  std::vector<int> rungI(1, 3), rungJ(1, m - 1);
  for (int s = 0; s < iNbSteps; ++s) {
    const int step = iSteps[s];
    rungI.push_back(rungI.back() + (step == kSide2 ? 0 : 1));
    rungJ.push_back(rungJ.back() - (step == kSide1 ? 0 : 1));
  }
  bool valid = n >= 5 && m >= 3 && rungI.back() == n - 2 && rungJ.back() == 2;
  for (std::size_t r = 0; r < rungI.size() && valid; ++r) valid = rungI[r] >= 3 && rungI[r] <= n - 2 && rungJ[r] >= 2;
  if (!valid) return QorNepDiag::UnexpectedConfiguration;

  std::vector<int> checked = {h[1], h[2]};
  if (n > 3) checked.push_back(h[n - 1]);
  checked.push_back(h[n]);
  QorNepDiag diag = CheckVerticesBeforeFilling(checked.data(), static_cast<int>(checked.size()));
  if (diag != QorNepDiag::Success) return diag;
  oStarted = 1;

  auto vertexH = [&](int iI) { return _BorderVertices[h[iI]]; };
  auto vertexL = [&](int iJ) { return _BorderVertices[l[iJ]]; };
  auto sideEdge1 = [&](int iI) { return _BorderEdges[h[iI]]; };
  auto sideEdge2 = [&](int iJ) { return _BorderEdges[l[iJ]]; };

  QorListPtrQorNepEdge rungs;
  QorListPtrQorNepFace faces;
  for (std::size_t r = 0; r < rungI.size(); ++r) {
    QorNepVertex* a = vertexH(rungI[r]);
    QorNepVertex* b = vertexL(rungJ[r]);
    if (!a || !b) return QorNepDiag::NullVertex;
    QorNepEdge* rung = _Mesh1->CreateEdge(a, b);
    if (!rung) return QorNepDiag::NullEdge;
    rungs.Append(rung);
  }
  auto makeFace = [&](QorListPtrQorNepEdge& ioLoop) { return MakeFace(_Mesh1, ioLoop, faces); };

  // Corner face at A: A, H[2], H[3], L[M-1].
  {
    QorListPtrQorNepEdge loop;
    loop.Append(sideEdge1(1));
    loop.Append(sideEdge1(2));
    loop.Append(rungs[1]);
    loop.Append(sideEdge2(m - 1));
    if (!makeFace(loop)) return QorNepDiag::NullFace;
  }
  for (int s = 0; s < iNbSteps; ++s) {
    const int i = rungI[static_cast<std::size_t>(s)];
    const int j = rungJ[static_cast<std::size_t>(s)];
    QorNepEdge* from = rungs[s + 1];
    QorNepEdge* to = rungs[s + 2];
    QorListPtrQorNepEdge loop;
    if (iSteps[s] == kBoth) {
      loop.Append(sideEdge1(i));
      loop.Append(to);
      loop.Append(sideEdge2(j - 1));
      loop.Append(from);
    } else if (iSteps[s] == kSide1) {
      loop.Append(sideEdge1(i));
      loop.Append(to);
      loop.Append(from);
    } else {
      loop.Append(to);
      loop.Append(sideEdge2(j - 1));
      loop.Append(from);
    }
    if (!makeFace(loop)) return QorNepDiag::NullFace;
  }
  // Corner face at B: H[N-2], H[N-1], B, L[2].
  {
    QorListPtrQorNepEdge loop;
    loop.Append(sideEdge1(n - 2));
    loop.Append(sideEdge1(n - 1));
    loop.Append(sideEdge2(1));
    loop.Append(rungs[rungs.Size()]);
    if (!makeFace(loop)) return QorNepDiag::NullFace;
  }
  QorNepVertex* const corners[2] = {vertexH(1), vertexH(n)};
  return RemeshWithConstraint(corners, rungs, faces, iOption);
}

// ---------------------------------------------------------------------------
// A second side of a single edge

QorNepDiag QorTavBasicJoinMeshesOperator::FillMeshHoleSingleEdgeSide(unsigned char& oStarted, int iOption) {
  // The hole is a polygon of N edges: side 1 and the one edge from B back to
  // A. It is covered by a fan of quads round A (one triangle first when N is
  // odd); the vertices of side 1 that no diagonal reaches are checked first.
  (void)iOption;
  const int n = _HighestVertices.Size();
  oStarted = 0;
  Out() << (n % 2 == 0 ? kEvenEven : kOddEven);
  if (!_Mesh1) return QorNepDiag::NoMesh;
  const int firstDiagonal = n % 2 == 1 ? 3 : 4;
  std::vector<int> checked;
  for (int i = 2; i <= n - 1; ++i)
    if (i < firstDiagonal || (i - firstDiagonal) % 2 == 1) checked.push_back(_HighestVertices[i]);
  QorNepDiag diag = CheckVerticesBeforeFilling(checked.data(), static_cast<int>(checked.size()));
  if (diag != QorNepDiag::Success) return diag;
  oStarted = 1;

  QorNepVertex* cornerA = _BorderVertices[_HighestVertices[1]];
  if (!cornerA) return QorNepDiag::NullVertex;
  auto sideEdge = [&](int iI) { return _BorderEdges[_HighestVertices[iI]]; };
  QorNepEdge* closing = _BorderEdges[_LowestVertices[1]];
  auto diagonalTo = [&](int iI, QorNepEdge*& oDiagonal) {
    if (iI == n) {
      oDiagonal = closing;
      return QorNepDiag::Success;
    }
    QorNepVertex* far = _BorderVertices[_HighestVertices[iI]];
    if (!far) return QorNepDiag::NullVertex;
    oDiagonal = _Mesh1->CreateEdge(cornerA, far);
    return oDiagonal ? QorNepDiag::Success : QorNepDiag::NullEdge;
  };
  QorNepEdge* diagonal = nullptr;
  diag = diagonalTo(firstDiagonal > n ? n : firstDiagonal, diagonal);
  if (diag != QorNepDiag::Success) return diag;
  QorListPtrQorNepEdge first;
  for (int i = 1; i < (firstDiagonal > n ? n : firstDiagonal); ++i) first.Append(sideEdge(i));
  first.Append(diagonal);
  if (!QorTavBasicJoin::CreateOrientedFace(_Mesh1, first)) return QorNepDiag::NullFace;
  for (int j = firstDiagonal; j <= n - 2; j += 2) {
    QorNepEdge* next = nullptr;
    diag = diagonalTo(j + 2, next);
    if (diag != QorNepDiag::Success) return diag;
    QorListPtrQorNepEdge loop;
    loop.Append(diagonal);
    loop.Append(sideEdge(j));
    loop.Append(sideEdge(j + 1));
    loop.Append(next);
    if (!QorTavBasicJoin::CreateOrientedFace(_Mesh1, loop)) return QorNepDiag::NullFace;
    diagonal = next;
  }
  return QorNepDiag::Success;
}

// ---------------------------------------------------------------------------
// Equal counts

QorNepDiag QorTavBasicJoinMeshesOperator::FillMeshHoleSymetric(unsigned char& oStarted, int iOption) {
  oStarted = 0;
  Out() << kSymetric;
  if (!_Mesh1) return QorNepDiag::NoMesh;
  const Side h{_HighestVertices};
  const Side l{_LowestVertices};
  const int n = h.Size();
  auto sideEdge1 = [&](int iI) { return _BorderEdges[h[iI]]; };
  auto sideEdge2 = [&](int iJ) { return _BorderEdges[l[iJ]]; };

  if (n == 2) {
    // A hole of two edges between the corners: they are zipped together.
    oStarted = 1;
    return _Mesh1->MergeEdges(sideEdge1(1), sideEdge2(1), 0.0);
  }
  if (n == 3) {
    const int positions[2] = {h[2], l[2]};
    QorNepDiag diag = CheckVerticesBeforeFilling(positions, 2);
    if (diag != QorNepDiag::Success) return diag;
    oStarted = 1;
    // The two edges at A, then the two at B, are zipped: no new face.
    diag = _Mesh1->MergeEdges(sideEdge1(1), sideEdge2(2), 0.0);
    if (diag != QorNepDiag::Success) return diag;
    diag = _Mesh1->MergeEdges(sideEdge1(2), sideEdge2(1), 0.0);
    if (diag != QorNepDiag::Success) return diag;
    QorNepVertex* middle = _BorderVertices[h[2]];
    QorNepVertex* before = _BorderVertices[h[1]];
    QorNepVertex* after = _BorderVertices[h[3]];
    if (!middle || !before || !after) return QorNepDiag::NullVertex;
    double p[3], q[3];
    before->CopyCoordinates(p);
    after->CopyCoordinates(q);
    const double position[3] = {0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]), 0.5 * (p[2] + q[2])};
    middle->SetCoordinates(position);
    // The vertex merged away leaves the description; later positions move
    // down by one so that both sides still point at their vertices.
    const int removed = l[2];
    _BorderVertices.RemovePosition(removed);
    _LowestVertices.RemovePosition(2);
    for (QorRawCollint* side : {&_HighestVertices, &_LowestVertices})
      for (int k = 1; k <= side->Size(); ++k)
        if ((*side)[k] > removed) --(*side)[k];
    return QorNepDiag::Success;
  }

  const int positions[2] = {h[1], h[n]};
  QorNepDiag diag = CheckVerticesBeforeFilling(positions, 2);
  if (diag != QorNepDiag::Success) return diag;
  oStarted = 1;
  QorListPtrQorNepEdge rungs;
  QorListPtrQorNepFace faces;
  for (int i = 2; i <= n - 1; ++i) {
    QorNepVertex* a = _BorderVertices[h[i]];
    QorNepVertex* b = _BorderVertices[l[n + 1 - i]];
    if (!a || !b) return QorNepDiag::NullVertex;
    QorNepEdge* rung = _Mesh1->CreateEdge(a, b);
    if (!rung) return QorNepDiag::NullEdge;
    rungs.Append(rung);
  }
  auto makeFace = [&](QorListPtrQorNepEdge& ioLoop) { return MakeFace(_Mesh1, ioLoop, faces); };
  {
    QorListPtrQorNepEdge loop;
    loop.Append(sideEdge1(1));
    loop.Append(rungs[1]);
    loop.Append(sideEdge2(n - 1));
    if (!makeFace(loop)) return QorNepDiag::NullFace;
  }
  for (int k = 1; k <= n - 3; ++k) {
    QorListPtrQorNepEdge loop;
    loop.Append(sideEdge1(k + 1));
    loop.Append(rungs[k + 1]);
    loop.Append(sideEdge2(n - 1 - k));
    loop.Append(rungs[k]);
    if (!makeFace(loop)) return QorNepDiag::NullFace;
  }
  {
    QorListPtrQorNepEdge loop;
    loop.Append(sideEdge1(n - 1));
    loop.Append(sideEdge2(1));
    loop.Append(rungs[n - 2]);
    if (!makeFace(loop)) return QorNepDiag::NullFace;
  }
  QorNepVertex* const corners[2] = {_BorderVertices[h[1]], _BorderVertices[h[n]]};
  return RemeshWithConstraint(corners, rungs, faces, iOption);
}

QorNepDiag QorTavBasicJoinMeshesOperator::FillMeshHoleSymetricJustMerge(unsigned char& oStarted, int iOption) {
  (void)iOption;
  oStarted = 0;
  Out() << kJustMerge;
  if (!_Mesh1) return QorNepDiag::NoMesh;
  oStarted = 1;
  const Side h{_HighestVertices};
  const Side l{_LowestVertices};
  const int k = h.Size() - 1;
  QorNepVertex* first = _BorderVertices[h[1]];
  QorListPtrQorNepEdge kept;
  kept.Reserve(k);
  for (int i = 1; i <= k; ++i) {
    QorNepEdge* edge1 = _BorderEdges[h[i]];
    QorNepEdge* edge2 = _BorderEdges[l[k + 1 - i]];
    if (!edge1 || !edge2) return QorNepDiag::NullEdge;
    const QorNepDiag diag = _Mesh1->MergeEdges(edge1, edge2, 0.0);
    if (diag != QorNepDiag::Success) return diag;
    kept.Append(edge1);
  }
  // The hole is now a seam: the kept edges and the side-1 vertices along it.
  _BorderEdges = kept;
  _BorderVertices.RemoveAll();
  _HighestVertices.RemoveAll();
  _LowestVertices.RemoveAll();
  QorNepVertex* current = first;
  _BorderVertices.Append(current);
  if (!_HighestVertices.Append(1)) return QorNepDiag::NullObject;
  for (int i = 1; i <= k; ++i) {
    current = kept[i]->GetOtherVertex(current);
    _BorderVertices.Append(current);
    if (!_HighestVertices.Append(i + 1)) return QorNepDiag::NullObject;
    if (_SharpnessOnJonctions) kept[i]->SetSharpness(kJunctionSharpness);
  }
  return QorNepDiag::Success;
}
