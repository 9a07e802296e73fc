// The two-face cases of the fill-join-merge extrusion: two quadrangles that
// share no edge are joined by a tube of four faces; two that share one edge
// (a fold) are filled into a box.
#include "QorTavExtrudeFillJoinMergeFacesOperatorRv5.h"

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepVertex.h"
#include "QorNepXtrudeFacesResultType.h"
#include "QorTavMeshFunctions.h"
#include "QorTavMeshTopoModifOperator.h"

namespace {

const int kJoined = static_cast<int>(QorNepXtrudeFacesResultType::Joined);
const int kFilled = static_cast<int>(QorNepXtrudeFacesResultType::Filled);

// Pairs of sides whose directions give a dot product below this are the
// candidates for the first link.
const double kBestMatchStart = -0.1;

// Links take the largest sharpness in this range among the edges at their
// ends.
const short kLinkSharpnessMin = 1;
const short kLinkSharpnessMax = 100;

bool IsSemiSharp(short iSharpness) { return iSharpness >= 1 && iSharpness <= 998; }

QorMathPoint PointOf(const QorNepVertex* iVertex) {
  double xyz[3];
  iVertex->CopyCoordinates(xyz);
  return QorMathPoint(xyz);
}

// The other face across an edge of iFace; null on a border.
QorNepFace* FaceAcross(const QorNepEdge* iEdge, const QorNepFace* iFace) {
  return iEdge->GetFirstFace() == iFace ? iEdge->GetSecondFace() : iEdge->GetFirstFace();
}

// The sharpness and smoothing flag a link inherits from the creases met at
// its two ends.
void LinkCrease(const QorNepVertex* iFirst, const QorNepVertex* iSecond, short& oSharpness,
                unsigned char& oSmoothing) {
  oSharpness = 0;
  oSmoothing = 0;
  const QorNepVertex* ends[2] = {iFirst, iSecond};
  for (const QorNepVertex* end : ends) {
    const QorListPtrQorNepEdge* edges = end->GetOrderedEdges();
    if (!edges) continue;
    for (int i = 1; i <= edges->Size(); ++i) {
      const QorNepEdge* edge = (*edges)[i];
      if (!edge) continue;
      const short sharpness = edge->GetSharpness();
      if (sharpness < kLinkSharpnessMin || sharpness > kLinkSharpnessMax) continue;
      if (sharpness > oSharpness) oSharpness = sharpness;
      if (oSmoothing == 0) oSmoothing = edge->GetSmoothing();
    }
  }
}

}  // namespace

QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::JoinOrFillTwoFaces(QorNepFace* iFirst, QorNepFace* iSecond,
                                                                          int iAutoWeight, int* ioResultType) {
  if (!iFirst || !iSecond) return QorNepDiag::NullFace;
  QorListPtrQorNepEdge firstEdges;
  QorListPtrQorNepEdge secondEdges;
  iFirst->GetEdgesList(firstEdges);
  iSecond->GetEdgesList(secondEdges);
  if (firstEdges.Size() != 4 || secondEdges.Size() != 4) return QorNepDiag::Failed;
  for (int i = 1; i <= 4; ++i)
    if (!firstEdges[i] || !secondEdges[i]) return QorNepDiag::NullEdge;
  QorNepEdge* shared = nullptr;
  for (int i = 1; i <= 4; ++i) {
    if (!secondEdges.Locate(firstEdges[i])) continue;
    if (shared) return QorNepDiag::Failed;
    shared = firstEdges[i];
  }
  if (!shared) return JoinByTube(iFirst, iSecond, firstEdges, secondEdges, iAutoWeight, ioResultType);
  return FillFold(iFirst, iSecond, shared, ioResultType);
}

// Four links join the corners of the two faces, each side of the first face
// to the side of the second that runs most nearly against it, and four side
// faces close the tube. The two faces, and every face that touches both,
// are removed.
QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::JoinByTube(QorNepFace* iFirst, QorNepFace* iSecond,
                                                                  const QorListPtrQorNepEdge& iFirstEdges,
                                                                  const QorListPtrQorNepEdge& iSecondEdges,
                                                                  int iAutoWeight, int* ioResultType) {
  QorListPtrQorNepFace removed;
  QorNepHashTable acrossFirst(4);
  for (int i = 1; i <= 4; ++i) {
    QorNepFace* across = FaceAcross(iFirstEdges[i], iFirst);
    if (across && acrossFirst.Insert(across) < 0) return QorNepDiag::NullObject;
  }
  for (int j = 1; j <= 4; ++j) {
    QorNepFace* across = FaceAcross(iSecondEdges[j], iSecond);
    if (across && acrossFirst.Contains(across)) removed.Append(across);
  }

  QorNepVertex* firstStarts[4];
  QorNepVertex* secondStarts[4];
  QorMathVector firstDirections[4];
  QorMathVector secondDirections[4];
  for (int i = 0; i < 4; ++i) {
    firstStarts[i] = iFirstEdges[i + 1]->GetStartVertex(iFirst);
    secondStarts[i] = iSecondEdges[i + 1]->GetStartVertex(iSecond);
    const QorNepVertex* firstEnd = iFirstEdges[i + 1]->GetEndVertex(iFirst);
    const QorNepVertex* secondEnd = iSecondEdges[i + 1]->GetEndVertex(iSecond);
    if (!firstStarts[i] || !secondStarts[i] || !firstEnd || !secondEnd) return QorNepDiag::NullVertex;
    firstDirections[i] = PointOf(firstEnd) - PointOf(firstStarts[i]);
    firstDirections[i].Normalize();
    secondDirections[i] = PointOf(secondEnd) - PointOf(secondStarts[i]);
    secondDirections[i].Normalize();
  }

  // The first link starts at the side of the first face that runs most
  // nearly against a side of the second (the first such pair met wins).
  double best = kBestMatchStart;
  int bestFirst = 0;
  int bestSecond = 0;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Faces that touch are to be welded, not joined.
      if (firstStarts[i] == secondStarts[j] ||
          PointOf(firstStarts[i]).DistanceTo(PointOf(secondStarts[j])) < _Tolerance)
        return QorNepDiag::DegenerateGeometry;
      const double cosine = firstDirections[i].Dot(secondDirections[j]);
      if (cosine < best) {
        best = cosine;
        bestFirst = i + 1;
        bestSecond = j + 1;
      }
    }
  }
  if (!bestFirst) return QorNepDiag::Failed;

  // The sides become inner edges of the tube's seams.
  for (int i = 1; i <= 4; ++i) {
    QorNepDiag diag = _TopoModifOperator->SetSharpnessOnEdge(iFirstEdges[i], 0, 0);
    if (diag == QorNepDiag::Success) diag = _TopoModifOperator->SetSharpnessOnEdge(iSecondEdges[i], 0, 0);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
  }

  // Link k joins the start of side i of the first face to the end of side j
  // of the second; the first face is walked forward and the second backward,
  // since they run opposite ways as seen from between them.
  QorNepEdge* links[4] = {nullptr, nullptr, nullptr, nullptr};
  int i = bestFirst;
  int j = bestSecond;
  for (int k = 0; k < 4; ++k) {
    QorNepVertex* from = iFirstEdges[i]->GetStartVertex(iFirst);
    QorNepVertex* to = iSecondEdges[j]->GetEndVertex(iSecond);
    if (!from || !to) return QorNepDiag::NullVertex;
    short sharpness = 0;
    unsigned char smoothing = 0;
    LinkCrease(from, to, sharpness, smoothing);
    const QorNepDiag diag = CreateEdge(from, to, links[k]);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    if (!links[k]) return QorNepDiag::NullEdge;
    _TopoModifOperator->SetSharpnessOnEdge(links[k], sharpness, smoothing);
    i = i % 4 + 1;
    j = (j + 2) % 4 + 1;
  }

  QorListPtrQorNepEdge loops[4];
  i = bestFirst;
  j = bestSecond;
  for (int k = 0; k < 4; ++k) {
    loops[k].Append(iFirstEdges[i]);
    loops[k].Append(links[k]);
    loops[k].Append(iSecondEdges[j]);
    loops[k].Append(links[(k + 1) % 4]);
    i = i % 4 + 1;
    j = (j + 2) % 4 + 1;
  }
  QorNepFace* const oldFaces[2] = {iFirst, iSecond};
  const QorNepDiag oriented = OrientLoops(loops, 4, oldFaces, 2);
  if (oriented != QorNepDiag::Success) {
    DiscardNewCells(links, 4, nullptr, 0);
    return oriented;
  }

  if (iAutoWeight == 1) {
    QorNepDiag weightDiag = QorNepDiag::Success;
    const QorListPtrQorNepEdge* sides[2] = {&iFirstEdges, &iSecondEdges};
    QorListPtrQorNepEdge weighted;
    for (const QorListPtrQorNepEdge* list : sides)
      for (int e = 1; e <= 4; ++e) weighted.Append((*list)[e]);
    for (QorNepEdge* link : links) weighted.Append(link);
    for (int e = 1; e <= weighted.Size(); ++e) {
      QorNepEdge* edge = weighted[e];
      if (!edge) return SetDiag(QorNepDiag::NullEdge);
      const short sharpness = edge->GetSharpness();
      if (!IsSemiSharp(sharpness)) continue;
      const QorNepDiag diag = SetEdgeWeight(edge, edge->GetSmoothing() ? sharpness : -sharpness, 1);
      if (diag != QorNepDiag::Success) weightDiag = SetDiag(diag);
    }
    if (weightDiag != QorNepDiag::Success) return weightDiag;
  }

  removed.Append(iFirst);
  removed.Append(iSecond);
  removed.RemoveNulls();
  removed.RemoveDuplicates();
  for (int f = 1; f <= removed.Size(); ++f) {
    const QorNepDiag diag = RemoveFace(removed[f]);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
  }
  if (MultiFacesCreation(4, loops, nullptr) != QorNepDiag::Success) return QorNepDiag::NoFaceCreated;
  UpdateCurrentMesh();
  MergeResultType(ioResultType, kJoined);
  return QorNepDiag::Success;
}

// The fold's two faces are two sides of a box along the shared edge S: two
// new vertices complete the parallelograms at the ends of S, and four faces
// (two end caps and the two far sides) replace the two faces.
QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::FillFold(QorNepFace* iFirst, QorNepFace* iSecond,
                                                                QorNepEdge* iShared, int* ioResultType) {
  // Every test comes before the first creation.
  QorNepEdge* a1 = iFirst->GetNextEdge(iShared);
  QorNepEdge* b1 = iSecond->GetPreviousEdge(iShared);
  QorNepEdge* a2 = iFirst->GetPreviousEdge(iShared);
  QorNepEdge* b2 = iSecond->GetNextEdge(iShared);
  if (!a1 || !b1 || !a2 || !b2) return QorNepDiag::NullEdge;
  QorNepEdge* a3 = iFirst->GetPreviousEdge(a2);
  QorNepEdge* b3 = iSecond->GetNextEdge(b2);
  if (!a3 || !b3) return QorNepDiag::NullEdge;
  // p: the end of S that a1 leaves from; q and r: the far ends of a1 and b1.
  QorNepVertex* p = a1->GetStartVertex(iFirst);
  QorNepVertex* q = a1->GetEndVertex(iFirst);
  QorNepVertex* r = b1->GetStartVertex(iSecond);
  QorNepVertex* t = b1->GetEndVertex(iSecond);
  // w: the other end of S; q2 and s2: the far ends of a2 and b2.
  QorNepVertex* q2 = a2->GetStartVertex(iFirst);
  QorNepVertex* w = a2->GetEndVertex(iFirst);
  QorNepVertex* w2 = b2->GetStartVertex(iSecond);
  QorNepVertex* s2 = b2->GetEndVertex(iSecond);
  if (!p || !q || !r || !t || !q2 || !w || !w2 || !s2) return QorNepDiag::NullEdge;
  // The faces must run S opposite ways.
  if (p != t || w != w2) return QorNepDiag::Failed;

  const QorMathPoint z = PointOf(r) + (PointOf(q) - PointOf(p));
  const QorMathPoint z2 = PointOf(s2) + (PointOf(q2) - PointOf(w));
  QorNepVertex* corners[2] = {nullptr, nullptr};
  QorNepEdge* edges[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  // Each creation in turn; the first failure stops the fill (a creation
  // that answers success without a cell gives 54 or 53).
  QorNepDiag diag = QorNepDiag::Success;
  auto vertex = [&](const QorMathPoint& iPoint, QorNepVertex*& oVertex) {
    if (diag != QorNepDiag::Success) return;
    diag = CreateVertex(iPoint.GetCoord(), oVertex);
    if (diag != QorNepDiag::Success)
      SetDiag(diag);
    else if (!oVertex)
      diag = QorNepDiag::NullVertex;
  };
  auto edge = [&](QorNepVertex* iStart, QorNepVertex* iEnd, QorNepEdge*& oEdge) {
    if (diag != QorNepDiag::Success) return;
    diag = CreateEdge(iStart, iEnd, oEdge);
    if (diag != QorNepDiag::Success)
      SetDiag(diag);
    else if (!oEdge)
      diag = QorNepDiag::NullEdge;
  };
  vertex(z, corners[0]);
  edge(r, corners[0], edges[0]);
  edge(q, corners[0], edges[1]);
  vertex(z2, corners[1]);
  edge(s2, corners[1], edges[2]);
  edge(q2, corners[1], edges[3]);
  edge(corners[0], corners[1], edges[4]);
  if (diag != QorNepDiag::Success) return diag;
  QorNepEdge* e1 = edges[0];
  QorNepEdge* e2 = edges[1];
  QorNepEdge* e3 = edges[2];
  QorNepEdge* e4 = edges[3];
  QorNepEdge* e5 = edges[4];

  QorListPtrQorNepEdge loops[4];
  QorNepEdge* const sides[4][4] = {{b2, a2, e4, e3}, {a3, e4, e5, e2}, {b3, e1, e5, e3}, {a1, b1, e1, e2}};
  for (int l = 0; l < 4; ++l)
    for (QorNepEdge* edge : sides[l]) loops[l].Append(edge);
  QorNepFace* const oldFaces[2] = {iFirst, iSecond};
  diag = OrientLoops(loops, 4, oldFaces, 2);
  if (diag != QorNepDiag::Success) {
    DiscardNewCells(edges, 5, corners, 2);
    return diag;
  }

  diag = RemoveFace(iFirst);
  if (diag == QorNepDiag::Success) diag = RemoveFace(iSecond);
  if (diag != QorNepDiag::Success) return SetDiag(diag);
  if (MultiFacesCreation(4, loops, nullptr) != QorNepDiag::Success) return QorNepDiag::NoFaceCreated;
  UpdateCurrentMesh();
  MergeResultType(ioResultType, kFilled);
  return QorNepDiag::Success;
}
