#include "QorTavFacesCreatorOperator.h"

#include "QorMathPoint.h"
#include "QorMathVector.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "framework/QorTavLoopOrientation.h"
#include "framework/QorTavOperatorFactory.h"
#include "QorTolerance.h"

#include <vector>

namespace {

QorMathPoint PointOf(const QorNepVertex* iVertex) {
  double xyz[3];
  iVertex->CopyCoordinates(xyz);
  return QorMathPoint(xyz);
}

// The free edge P1-P2 as its one face F goes round it (P1 first), with F's
// side count and the edge's side number in F.
struct FreeEdgeSite {
  QorNepFace* _Face = nullptr;
  int _NbSides = 0;
  int _Side = 0;
  QorNepVertex* _P1 = nullptr;
  QorNepVertex* _P2 = nullptr;

  // F's corner iOffset steps after P1 going round F: 1 is P2, -1 the
  // corner before P1.
  QorNepVertex* Corner(int iOffset) const {
    const int index = ((_Side - 1 + iOffset) % _NbSides + _NbSides) % _NbSides + 1;
    return _Face->GetVertex(index);
  }
};

// The checks on the edge's face, none of which is stored.
QorNepDiag FindFreeEdgeSite(const QorNepEdge* iEdge, FreeEdgeSite& oSite) {
  QorNepFace* face = iEdge->GetFirstFace();
  if (!face) return QorNepDiag::NullFace;
  oSite._Face = face;
  oSite._NbSides = face->GetNbEdges();
  oSite._Side = iEdge->GetIndexInFace(face);
  if (oSite._Side < 1 || oSite._NbSides < 3) return QorNepDiag::Failed;
  oSite._P1 = oSite.Corner(0);
  oSite._P2 = oSite.Corner(1);
  if (!oSite._P1 || !oSite._P2) return QorNepDiag::NullVertex;
  return QorNepDiag::Success;
}

// The new corners beyond the edge, in creation order: a and b of the
// quadrangle [P2, P1, a, b], or c of the triangle [P2, P1, c].
QorNepDiag ComputeNewCorners(const FreeEdgeSite& iSite, int iNbNewCorners, QorMathPoint oCorners[2]) {
  const QorMathPoint p1 = PointOf(iSite._P1);
  const QorMathPoint p2 = PointOf(iSite._P2);

  if (iSite._NbSides == 4) {
    const QorNepVertex* v3 = iSite.Corner(2);
    const QorNepVertex* v4 = iSite.Corner(3);
    if (!v3 || !v4) return QorNepDiag::NullVertex;
    // Each far corner mirrored through the end of the edge next to it.
    const QorMathPoint a = p1 + (p1 - PointOf(v4));
    const QorMathPoint b = p2 + (p2 - PointOf(v3));
    if (iNbNewCorners == 2) {
      oCorners[0] = a;
      oCorners[1] = b;
    } else {
      oCorners[0] = a + (b - a) * 0.5;
    }
    return QorNepDiag::Success;
  }

  const QorNepVertex* v0 = iSite.Corner(-1);
  if (!v0) return QorNepDiag::NullVertex;
  const QorMathPoint p0 = PointOf(v0);
  if (iNbNewCorners == 1) {
    // P0 mirrored through the middle of the edge.
    oCorners[0] = p1 + (p2 - p0);
    return QorNepDiag::Success;
  }

  // The square's side direction: the part of P2 -> P0 across the edge,
  // turned away from P0. It has no direction when the edge has no length
  // or P0 lies on the edge's line; the square is then refused rather than
  // built from a division by zero.
  const double resolution = QorGetDefaultTolerance().GetResolution();
  QorMathVector u = p1 - p2;
  const double length = u.Normalize();
  if (!(length > resolution)) return QorNepDiag::DegenerateGeometry;
  const QorMathVector w = p0 - p2;
  const QorMathVector h = u * w.Dot(u) - w;
  const double height = h.Norm();
  if (!(height > resolution)) return QorNepDiag::DegenerateGeometry;
  const QorMathVector side = h * (length / height);
  oCorners[0] = p1 + side;
  oCorners[1] = p2 + side;
  return QorNepDiag::Success;
}

}  // namespace

QorTavFacesCreatorOperator::QorTavFacesCreatorOperator(QorNepMesh* iMesh,
                                                       QorTavMeshTopoModifOperator* iTopoModifOperator)
    : QorTavSubdivisionMeshOperator(iMesh, iTopoModifOperator) {}

QorTavFacesCreatorOperator::QorTavFacesCreatorOperator(const QorTavFacesCreatorOperator& iOther) = default;

QorTavFacesCreatorOperator& QorTavFacesCreatorOperator::operator=(const QorTavFacesCreatorOperator& iOther) = default;

QorTavFacesCreatorOperator::~QorTavFacesCreatorOperator() = default;

QorNepDiag QorTavFacesCreatorOperator::SetAddFace(QorListPtrQorNepEdge& iEdges) {
  if (!_TopoModifOperator) return QorNepDiag::OperatorMissing;
  QorNepFace* face = nullptr;
  // The kernel takes a loop in the order given, also one that runs its edges
  // the same way as the faces already on them, which would leave those edges
  // bounded twice in one direction. On a simple closed chain the face is
  // made to run against the faces there (the loop turned round when all of
  // them say so); a chain that runs some of them each way has no orientation
  // that fits and is refused before anything is made. Any other list goes to
  // the kernel as it is, for the kernel's own refusal.
  try {
    const int n = iEdges.Size();
    std::vector<QorNepEdge*> edges(iEdges.GetData(), iEdges.GetData() + n);
    std::vector<QorNepVertex*> corners;
    if (n >= 3 && QorTavLoopOrientation::LoopCorners(edges, corners)) {
      bool reverse = false;
      const QorNepDiag diag = QorTavLoopOrientation::OrientAgainstFaces(corners, edges, reverse);
      if (diag != QorNepDiag::Success) return diag;
      if (reverse) {
        QorListPtrQorNepEdge loop;
        loop.Reserve(n);
        for (int k = n; k >= 1; --k) loop.Append(iEdges[k]);
        return CreateFace(loop, face);
      }
    }
  } catch (...) {
    return QorNepDiag::NullObject;
  }
  return CreateFace(iEdges, face);
}

QorNepDiag QorTavFacesCreatorOperator::SetAddQuadFace(QorNepEdge* iEdge) { return GrowFromFreeEdge(iEdge, 2); }

QorNepDiag QorTavFacesCreatorOperator::SetAddTriangularFace(QorNepEdge* iEdge) { return GrowFromFreeEdge(iEdge, 1); }

QorNepDiag QorTavFacesCreatorOperator::GrowFromFreeEdge(QorNepEdge* iEdge, int iNbNewCorners) {
  if (!_CurrentMesh) return SetDiag(QorNepDiag::NoMesh);
  if (!_TopoModifOperator) return SetDiag(QorNepDiag::OperatorMissing);
  if (!iEdge) return SetDiag(QorNepDiag::NullEdge);
  // The new cells go into the mesh-editing object's mesh; an edge from
  // elsewhere (or a removed one) would have the kernel refuse the first new
  // edge after the new vertices were made.
  if (iEdge->GetMesh() != _TopoModifOperator->GetMesh()) return SetDiag(QorNepDiag::CellOfOtherMesh);
  if (iEdge->GetSecondFace()) return SetDiag(QorNepDiag::EdgeNotFree);

  FreeEdgeSite site;
  QorNepDiag diag = FindFreeEdgeSite(iEdge, site);
  if (diag != QorNepDiag::Success) return diag;
  QorMathPoint points[2];
  if ((diag = ComputeNewCorners(site, iNbNewCorners, points)) != QorNepDiag::Success) return diag;

  // Every check has passed: from here on cells are made.
  QorNepVertex* corners[2] = {nullptr, nullptr};
  for (int c = 0; c < iNbNewCorners; ++c) {
    CreateVertex(points[c].GetCoord(), corners[c]);
    if (!corners[c]) return QorNepDiag::NullVertex;
  }

  // The chain P1 -> new corners -> P2 closes the loop with the edge, which
  // the new face thus runs from P2 to P1, against F.
  QorListPtrQorNepEdge loop;
  loop.Append(iEdge);
  QorNepVertex* from = site._P1;
  for (int c = 0; c <= iNbNewCorners; ++c) {
    QorNepVertex* to = c < iNbNewCorners ? corners[c] : site._P2;
    QorNepEdge* edge = nullptr;
    CreateEdge(from, to, edge);
    if (!edge) return QorNepDiag::NullEdge;
    loop.Append(edge);
    from = to;
  }

  QorNepFace* face = nullptr;
  return CreateFace(loop, face);
}

QorNepDiag QorTavFacesCreatorOperator::RunOperator() {
  if (_Diag != QorNepDiag::Success) return _Diag;
  if (!_TopoModifOperator) return SetDiag(QorNepDiag::OperatorMissing);
  // Prunes what a growth stopped half-way left without a face; its own
  // answer is not the run's.
  _TopoModifOperator->UpdateCurrentMesh();
  return QorNepDiag::Success;
}

QorTavFacesCreatorOperator* QorTavCreateFacesCreatorOperator(QorNepMesh* iMesh,
                                                             QorTavMeshTopoModifOperator* iTopoModif) {
  return QorTavInternal::CreateOperator<QorTavFacesCreatorOperator>(iMesh, iTopoModif);
}
