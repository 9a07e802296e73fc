// The fills of three, four and five quadrangles of the fill-join-merge
// extrusion. Each recognises one arrangement of faces whose test normals
// point away from each other, removes the faces and builds those that close
// the shape on the other side: the three faces of a corner become the three
// faces of the opposite corner, a U-shaped strip the box that closes it, a
// floor with three walls its two missing sides, a ring of four its two end
// faces, five faces around an opening the face over the opening.
//
// Every refusal of an arrangement (49, 52, and 53 or 54 for a missing cell)
// comes before the first change to the mesh.
#include "QorTavExtrudeFillJoinMergeFacesOperatorRv5.h"

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepHashTableWithAssoc.h"
#include "QorNepVertex.h"
#include "QorNepXtrudeFacesResultType.h"

#include <cstdint>

namespace {

const int kFilled = static_cast<int>(QorNepXtrudeFacesResultType::Filled);

QorMathPoint PointOf(const QorNepVertex* iVertex) {
  double xyz[3];
  iVertex->CopyCoordinates(xyz);
  return QorMathPoint(xyz);
}

bool IsEndOf(const QorNepEdge* iEdge, const QorNepVertex* iVertex) {
  return iEdge->GetStartVertex() == iVertex || iEdge->GetEndVertex() == iVertex;
}

bool ShareVertex(const QorNepEdge* iFirst, const QorNepEdge* iSecond) {
  return IsEndOf(iSecond, iFirst->GetStartVertex()) || IsEndOf(iSecond, iFirst->GetEndVertex());
}

// Every face a quadrangle without a null side: 52 for a null face, 49 for a
// face of other than four sides, 53 for a null side.
QorNepDiag CheckQuadrangles(QorNepFace* const* iFaces, int iNbFaces) {
  for (int f = 0; f < iNbFaces; ++f)
    if (!iFaces[f]) return QorNepDiag::NullFace;
  for (int f = 0; f < iNbFaces; ++f) {
    if (iFaces[f]->GetNbEdges() != 4) return QorNepDiag::Failed;
    for (int side = 1; side <= 4; ++side)
      if (!iFaces[f]->GetEdge(side)) return QorNepDiag::NullEdge;
  }
  return QorNepDiag::Success;
}

// The side shared by two quadrangles in oShared (null when none); 49 when
// they share more than one.
QorNepDiag SharedSide(const QorNepFace* iFirst, const QorNepFace* iSecond, QorNepEdge*& oShared) {
  oShared = nullptr;
  for (int side = 1; side <= 4; ++side) {
    QorNepEdge* edge = iFirst->GetEdge(side);
    if (edge->GetIndexInFace(iSecond) < 1) continue;
    if (oShared) return QorNepDiag::Failed;
    oShared = edge;
  }
  return QorNepDiag::Success;
}

// The side opposite a side of a quadrangle.
QorNepEdge* Opposite(const QorNepFace* iFace, const QorNepEdge* iSide) {
  const QorNepEdge* next = iFace->GetNextEdge(iSide);
  return next ? iFace->GetNextEdge(next) : nullptr;
}

// The side of iFace next to iShared other than iExcluded: the one after it
// going round the face, or the one before when that is the excluded one.
QorNepEdge* NextSideOtherThan(const QorNepFace* iFace, const QorNepEdge* iShared, const QorNepEdge* iExcluded) {
  QorNepEdge* after = iFace->GetNextEdge(iShared);
  if (after != iExcluded) return after;
  return iFace->GetPreviousEdge(iShared);
}

}  // namespace

QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::FinishFill(QorNepFace* const* iOldFaces, int iNbOldFaces,
                                                                  QorListPtrQorNepEdge* iLoops, int iNbLoops,
                                                                  int* ioResultType) {
  for (int f = 0; f < iNbOldFaces; ++f) {
    const QorNepDiag diag = RemoveFace(iOldFaces[f]);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
  }
  if (MultiFacesCreation(iNbLoops, iLoops, nullptr) != QorNepDiag::Success) return QorNepDiag::NoFaceCreated;
  UpdateCurrentMesh();
  MergeResultType(ioResultType, kFilled);
  return QorNepDiag::Success;
}

QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::FillThreeFaces(QorNepFace* iF1, QorNepFace* iF2,
                                                                      QorNepFace* iF3, int* ioResultType) {
  QorNepFace* const faces[3] = {iF1, iF2, iF3};
  QorNepDiag diag = CheckQuadrangles(faces, 3);
  if (diag != QorNepDiag::Success) return diag;
  QorNepEdge* s12 = nullptr;
  QorNepEdge* s13 = nullptr;
  QorNepEdge* s23 = nullptr;
  if ((diag = SharedSide(iF1, iF2, s12)) != QorNepDiag::Success) return diag;
  if ((diag = SharedSide(iF1, iF3, s13)) != QorNepDiag::Success) return diag;
  if ((diag = SharedSide(iF2, iF3, s23)) != QorNepDiag::Success) return diag;
  const int nbShared = (s12 ? 1 : 0) + (s13 ? 1 : 0) + (s23 ? 1 : 0);

  if (nbShared == 3) {
    // Three faces at a corner C. The new corner V is the far corner of the
    // box that the three faces span; each face's far corner is linked to V.
    QorNepVertex* start = s12->GetStartVertex(iF1);
    QorNepVertex* end = s12->GetEndVertex(iF1);
    const bool atStart = start && IsEndOf(s23, start) && IsEndOf(s13, start);
    const bool atEnd = end && IsEndOf(s23, end) && IsEndOf(s13, end);
    if (atStart == atEnd) return QorNepDiag::Failed;
    QorNepVertex* corner = atStart ? start : end;

    QorNepFace* const owners[3] = {iF1, iF2, iF3};
    QorNepEdge* const shared[3] = {s12, s23, s13};
    QorNepVertex* farCorners[3];
    QorMathVector sum;
    for (int k = 0; k < 3; ++k) {
      const QorNepEdge* opposite = Opposite(owners[k], shared[k]);
      if (!opposite) return QorNepDiag::NullEdge;
      farCorners[k] = shared[k]->GetStartVertex(owners[k]) == corner ? opposite->GetStartVertex(owners[k])
                                                                     : opposite->GetEndVertex(owners[k]);
      const QorNepVertex* other = shared[k]->GetOtherVertex(corner);
      if (!farCorners[k] || !other) return QorNepDiag::NullVertex;
      sum += PointOf(other) - PointOf(corner);
    }
    QorNepEdge* const beside[3][2] = {{NextSideOtherThan(iF2, s12, s23), NextSideOtherThan(iF1, s12, s13)},
                                      {NextSideOtherThan(iF3, s23, s13), NextSideOtherThan(iF2, s23, s12)},
                                      {NextSideOtherThan(iF3, s13, s23), NextSideOtherThan(iF1, s13, s12)}};
    for (const auto& pair : beside)
      if (!pair[0] || !pair[1]) return QorNepDiag::NullEdge;

    const QorMathPoint farPoint = PointOf(corner) + sum;
    QorNepVertex* farVertex = nullptr;
    diag = CreateVertex(farPoint.GetCoord(), farVertex);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    if (!farVertex) return QorNepDiag::NullVertex;
    QorNepEdge* links[3] = {nullptr, nullptr, nullptr};
    for (int k = 0; k < 3; ++k) {
      diag = CreateEdge(farCorners[k], farVertex, links[k]);
      if (diag != QorNepDiag::Success) return SetDiag(diag);
      if (!links[k]) return QorNepDiag::NullEdge;
    }
    QorListPtrQorNepEdge loops[3];
    const int linkPairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (int l = 0; l < 3; ++l) {
      loops[l].Append(links[linkPairs[l][0]]);
      loops[l].Append(links[linkPairs[l][1]]);
      loops[l].Append(beside[l][0]);
      loops[l].Append(beside[l][1]);
    }
    diag = OrientLoops(loops, 3, faces, 3);
    if (diag != QorNepDiag::Success) {
      DiscardNewCells(links, 3, &farVertex, 1);
      return diag;
    }
    return FinishFill(faces, 3, loops, 3, ioResultType);
  }

  if (nbShared != 2) return QorNepDiag::Failed;
  // A strip of three: M shares a side with each of A and B.
  QorNepFace* middle = iF1;
  QorNepFace* a = iF2;
  QorNepFace* b = iF3;
  QorNepEdge* sideA = s12;
  QorNepEdge* sideB = s13;
  if (!s12) {
    middle = iF3;
    a = iF1;
    b = iF2;
    sideA = s13;
    sideB = s23;
  } else if (!s13) {
    middle = iF2;
    a = iF1;
    b = iF3;
    sideA = s12;
    sideB = s23;
  }
  const QorNepEdge* oppositeA = Opposite(middle, sideA);
  if (!oppositeA) return QorNepDiag::NullEdge;
  // A and B on adjacent sides of M (an L) close no box: refused before any
  // change, whatever the parameter still holds.
  if (oppositeA != sideB) return QorNepDiag::Failed;

  // A and B on opposite sides of M (a U): two edges join the far sides of A
  // and B, and the two ends and the top close the box.
  QorNepEdge* farA = Opposite(a, sideA);
  QorNepEdge* farB = Opposite(b, sideB);
  if (!farA || !farB) return QorNepDiag::NullEdge;
  QorNepVertex* farAStart = farA->GetStartVertex(a);
  QorNepVertex* farAEnd = farA->GetEndVertex(a);
  QorNepVertex* farBStart = farB->GetStartVertex(b);
  QorNepVertex* farBEnd = farB->GetEndVertex(b);
  if (!farAStart || !farAEnd || !farBStart || !farBEnd) return QorNepDiag::NullVertex;
  QorNepEdge* afterA = a->GetNextEdge(sideA);
  QorNepEdge* beforeA = a->GetPreviousEdge(sideA);
  QorNepEdge* afterM = middle->GetNextEdge(sideA);
  QorNepEdge* beforeM = middle->GetPreviousEdge(sideA);
  QorNepEdge* afterB = b->GetNextEdge(sideB);
  QorNepEdge* beforeB = b->GetPreviousEdge(sideB);
  if (!afterA || !beforeA || !afterM || !beforeM || !afterB || !beforeB) return QorNepDiag::NullEdge;

  QorNepEdge* joins[2] = {nullptr, nullptr};
  diag = CreateEdge(farAStart, farBEnd, joins[0]);
  if (diag == QorNepDiag::Success && joins[0]) diag = CreateEdge(farAEnd, farBStart, joins[1]);
  if (diag != QorNepDiag::Success) return SetDiag(diag);
  if (!joins[0] || !joins[1]) return QorNepDiag::NullEdge;
  QorListPtrQorNepEdge loops[3];
  QorNepEdge* const sides[3][4] = {{afterA, beforeM, beforeB, joins[0]},
                                   {beforeA, afterM, afterB, joins[1]},
                                   {farA, joins[0], farB, joins[1]}};
  for (int l = 0; l < 3; ++l)
    for (QorNepEdge* edge : sides[l]) loops[l].Append(edge);
  diag = OrientLoops(loops, 3, faces, 3);
  if (diag != QorNepDiag::Success) {
    DiscardNewCells(joins, 2, nullptr, 0);
    return diag;
  }
  return FinishFill(faces, 3, loops, 3, ioResultType);
}

QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::FillFourFaces(QorNepFace* iF1, QorNepFace* iF2,
                                                                     QorNepFace* iF3, QorNepFace* iF4,
                                                                     int* ioResultType) {
  QorNepFace* const faces[4] = {iF1, iF2, iF3, iF4};
  QorNepDiag diag = CheckQuadrangles(faces, 4);
  if (diag != QorNepDiag::Success) return diag;
  QorNepEdge* shared[4][4] = {};
  int degree[4] = {0, 0, 0, 0};
  int nbApart = 0;
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      if ((diag = SharedSide(faces[i], faces[j], shared[i][j])) != QorNepDiag::Success) return diag;
      shared[j][i] = shared[i][j];
      if (shared[i][j]) {
        ++degree[i];
        ++degree[j];
      } else {
        ++nbApart;
      }
    }
  }

  QorListPtrQorNepEdge loops[2];
  if (nbApart == 1) {
    // A floor and a back wall (P1, P2) between two side walls (Q1, Q2): the
    // missing front and top close the box, meeting along a new edge between
    // the side walls' free corners.
    int p[2];
    int q[2];
    int nbP = 0;
    int nbQ = 0;
    for (int f = 0; f < 4; ++f) {
      if (degree[f] == 3)
        p[nbP++] = f;
      else
        q[nbQ++] = f;
    }
    // The sides of a face that no other face of the group uses.
    auto freeSides = [&](int iFace, QorNepEdge** oSides, int& oCount) {
      oCount = 0;
      for (int side = 1; side <= 4; ++side) {
        QorNepEdge* edge = faces[iFace]->GetEdge(side);
        bool isShared = false;
        for (int other = 0; other < 4 && !isShared; ++other) isShared = other != iFace && shared[iFace][other] == edge;
        if (!isShared && oCount < 4) oSides[oCount++] = edge;
      }
    };
    QorNepEdge* floorFree[2];
    for (int k = 0; k < 2; ++k) {
      QorNepEdge* sides[4];
      int count = 0;
      freeSides(p[k], sides, count);
      if (count > 1) return QorNepDiag::Failed;
      if (count < 1) return QorNepDiag::NullEdge;
      floorFree[k] = sides[0];
    }
    // Each side wall's two free sides meet at its free corner; the first
    // ends there, going round the wall, and the second starts there.
    QorNepEdge* wallFree[2][2];
    QorNepVertex* wallCorner[2];
    for (int k = 0; k < 2; ++k) {
      QorNepFace* wall = faces[q[k]];
      QorNepEdge* sides[4];
      int count = 0;
      freeSides(q[k], sides, count);
      if (count > 2) return QorNepDiag::Failed;
      if (count < 2) return QorNepDiag::NullEdge;
      if (sides[0]->GetEndVertex(wall) == sides[1]->GetStartVertex(wall)) {
        wallFree[k][0] = sides[0];
        wallFree[k][1] = sides[1];
      } else if (sides[1]->GetEndVertex(wall) == sides[0]->GetStartVertex(wall)) {
        wallFree[k][0] = sides[1];
        wallFree[k][1] = sides[0];
      } else {
        return QorNepDiag::Failed;
      }
      wallCorner[k] = wallFree[k][0]->GetEndVertex(wall);
      if (!wallCorner[k]) return QorNepDiag::NullVertex;
    }
    // Qa is the side wall whose first free side meets P1's free side.
    int wallA;
    if (ShareVertex(floorFree[0], wallFree[0][0]))
      wallA = 0;
    else if (ShareVertex(floorFree[0], wallFree[1][0]))
      wallA = 1;
    else
      return QorNepDiag::Failed;
    const int wallB = 1 - wallA;

    QorNepEdge* join = nullptr;
    diag = CreateEdge(wallCorner[0], wallCorner[1], join);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
    if (!join) return QorNepDiag::NullEdge;
    QorNepEdge* const sides[2][4] = {{join, wallFree[wallA][0], floorFree[0], wallFree[wallB][1]},
                                     {join, wallFree[wallA][1], floorFree[1], wallFree[wallB][0]}};
    for (int l = 0; l < 2; ++l)
      for (QorNepEdge* edge : sides[l]) loops[l].Append(edge);
    diag = OrientLoops(loops, 2, faces, 4);
    if (diag != QorNepDiag::Success) {
      DiscardNewCells(&join, 1, nullptr, 0);
      return diag;
    }
    return FinishFill(faces, 4, loops, 2, ioResultType);
  }

  if (nbApart != 2) return QorNepDiag::Failed;
  for (int f = 0; f < 4; ++f)
    if (degree[f] != 2) return QorNepDiag::Failed;
  // A ring: each face shares a side with the next. Its two end loops are
  // made of the sides after and before the shared side of each face.
  int ring[4] = {0, 1, 2, 3};
  if (!shared[0][1]) {
    ring[1] = 2;
    ring[2] = 1;
  } else if (!shared[0][3]) {
    ring[2] = 3;
    ring[3] = 2;
  }
  for (int k = 0; k < 4; ++k) {
    QorNepFace* face = faces[ring[k]];
    QorNepEdge* side = shared[ring[k]][ring[(k + 1) % 4]];
    if (!side) return QorNepDiag::NullEdge;
    QorNepEdge* after = face->GetNextEdge(side);
    QorNepEdge* before = face->GetPreviousEdge(side);
    if (!after || !before) return QorNepDiag::NullEdge;
    loops[0].Append(after);
    loops[1].Append(before);
  }
  diag = OrientLoops(loops, 2, faces, 4);
  if (diag != QorNepDiag::Success) return diag;
  return FinishFill(faces, 4, loops, 2, ioResultType);
}

QorNepDiag QorTavExtrudeFillJoinMergeFacesOperatorRv5::FillFiveFaces(QorNepFace* iF1, QorNepFace* iF2,
                                                                     QorNepFace* iF3, QorNepFace* iF4,
                                                                     QorNepFace* iF5, int* ioResultType) {
  QorNepFace* const faces[5] = {iF1, iF2, iF3, iF4, iF5};
  QorNepDiag diag = CheckQuadrangles(faces, 5);
  if (diag != QorNepDiag::Success) return diag;

  // The free sides are those that only one of the five faces uses.
  QorNepHashTableWithAssoc uses(20);
  for (QorNepFace* face : faces) {
    for (int side = 1; side <= 4; ++side) {
      QorNepEdge* edge = face->GetEdge(side);
      void* count = nullptr;
      if (uses.GetAssoc(edge, count))
        uses.ModifyAssoc(edge, reinterpret_cast<void*>(reinterpret_cast<std::intptr_t>(count) + 1));
      else if (uses.Insert(edge, reinterpret_cast<void*>(static_cast<std::intptr_t>(1))) < 0)
        return QorNepDiag::NullObject;
    }
  }
  QorNepEdge* freeEdges[4];
  int nbFree = 0;
  int owners = 0;  // bit f set when face f has a free side
  for (int f = 0; f < 5; ++f) {
    for (int side = 1; side <= 4; ++side) {
      QorNepEdge* edge = faces[f]->GetEdge(side);
      void* count = nullptr;
      uses.GetAssoc(edge, count);
      if (reinterpret_cast<std::intptr_t>(count) != 1) continue;
      if (nbFree == 4) return QorNepDiag::Failed;
      if (owners & (1 << f)) return QorNepDiag::Failed;
      owners |= 1 << f;
      freeEdges[nbFree++] = edge;
    }
  }
  if (nbFree != 4) return QorNepDiag::Failed;

  // The four free sides must close one loop: each end met exactly twice.
  QorNepVertex* ends[8];
  for (int e = 0; e < 4; ++e) {
    ends[2 * e] = freeEdges[e]->GetStartVertex();
    ends[2 * e + 1] = freeEdges[e]->GetEndVertex();
    if (!ends[2 * e] || !ends[2 * e + 1]) return QorNepDiag::NullVertex;
  }
  for (int i = 0; i < 8; ++i) {
    int count = 0;
    for (int j = 0; j < 8; ++j)
      if (ends[j] == ends[i]) ++count;
    if (count != 2) return QorNepDiag::Failed;
  }
  int beforeFirst = 0;
  int afterFirst = 0;
  for (int e = 1; e < 4; ++e) {
    if (!beforeFirst && IsEndOf(freeEdges[e], ends[0])) beforeFirst = e;
    if (!afterFirst && IsEndOf(freeEdges[e], ends[1])) afterFirst = e;
  }
  if (!beforeFirst || !afterFirst || beforeFirst == afterFirst) return QorNepDiag::Failed;
  const int last = 6 - beforeFirst - afterFirst;
  QorListPtrQorNepEdge loop;
  loop.Append(freeEdges[beforeFirst]);
  loop.Append(freeEdges[0]);
  loop.Append(freeEdges[afterFirst]);
  loop.Append(freeEdges[last]);
  diag = OrientLoops(&loop, 1, faces, 5);
  if (diag != QorNepDiag::Success) return diag;

  for (QorNepFace* face : faces) {
    diag = RemoveFace(face);
    if (diag != QorNepDiag::Success) return SetDiag(diag);
  }
  QorNepFace* top = nullptr;
  diag = CreateFace(loop, top);
  if (diag != QorNepDiag::Success) return SetDiag(diag);
  if (!top) return QorNepDiag::NoFaceCreated;
  _TopFaces.Append(top);
  UpdateCurrentMesh();
  MergeResultType(ioResultType, kFilled);
  return QorNepDiag::Success;
}
