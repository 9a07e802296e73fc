#include "QorTavDualMeshOperator.h"

#include "QorMathPoint.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepStream.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "framework/QorTavNoThrow.h"
#include "queries/QorTavCellTables.h"

#include <cmath>
#include <vector>

QorTavDualMeshOperator::QorTavDualMeshOperator(const QorNepMesh* iMesh)
    : _Diag(QorNepDiag::Success), _Mesh(iMesh), _DualMesh(nullptr) {}

QorTavDualMeshOperator::QorTavDualMeshOperator(const QorTavDualMeshOperator& iOther)
    : _Diag(iOther._Diag), _Mesh(iOther._Mesh), _DualMesh(iOther._DualMesh) {
  if (_DualMesh) _DualMesh->AddRef();
}

QorTavDualMeshOperator& QorTavDualMeshOperator::operator=(const QorTavDualMeshOperator& iOther) {
  // The new reference first: both sides may hold the same dual mesh.
  if (iOther._DualMesh) iOther._DualMesh->AddRef();
  if (_DualMesh) _DualMesh->Release();
  _DualMesh = iOther._DualMesh;
  _Diag = iOther._Diag;
  _Mesh = iOther._Mesh;
  return *this;
}

QorTavDualMeshOperator::~QorTavDualMeshOperator() {
  _Mesh = nullptr;
  if (_DualMesh) _DualMesh->Release();
  _DualMesh = nullptr;
}

QorNepDiag QorTavDualMeshOperator::Run() {
  if (_Diag != QorNepDiag::Success) return _Diag;
  // Built once: building again would replace the mesh a caller may hold.
  if (_DualMesh) return QorNepDiag::Success;
  _Diag = QorTavNoThrow([this] { return BuildDualMesh(); });
  if (_Diag != QorNepDiag::Success)
    nepout << "@@@@ Erreur dans " << "QorTavDualMeshOperator::BuildDualMesh" << ", Diag = " << ToString(_Diag)
           << ", Line = " << 84 << "\n";
  return _Diag;
}

QorNepMesh* QorTavDualMeshOperator::GetDualMesh() {
  if (_Diag != QorNepDiag::Success || !_DualMesh) return nullptr;
  _DualMesh->AddRef();
  return _DualMesh;
}

QorNepDiag QorTavDualMeshOperator::BuildDualMesh() {
  if (!_Mesh) return QorNepDiag::NoMesh;
  const QorListPtrQorNepFace* faces = _Mesh->GetFaces();
  const QorListPtrQorNepVertex* vertices = _Mesh->GetVertices();
  if (!faces || !vertices) return QorNepDiag::NullList;

  // Every centre first: a face with a coordinate that is not finite would
  // give a dual vertex that is not either, so nothing is built then. Null
  // entries of the lists are cells removed from the mesh: they have no dual.
  const int nbFaces = faces->Size();
  std::vector<QorMathPoint> centres(static_cast<std::size_t>(nbFaces));
  for (int i = 1; i <= nbFaces; ++i) {
    QorNepFace* face = (*faces)[i];
    if (!face) continue;
    const QorMathPoint centre = CenterFace(face);
    if (!std::isfinite(centre.X()) || !std::isfinite(centre.Y()) || !std::isfinite(centre.Z()))
      return QorNepDiag::DegenerateGeometry;
    centres[static_cast<std::size_t>(i - 1)] = centre;
  }

  _DualMesh = QorNepCreateMesh();
  if (!_DualMesh) return QorNepDiag::NoMesh;

  // The dual vertex of face i is at the same position i of the dual's list.
  std::vector<QorNepVertex*> dualVertices(static_cast<std::size_t>(nbFaces), nullptr);
  for (int i = 1; i <= nbFaces; ++i) {
    if (!(*faces)[i]) continue;
    QorNepVertex* vertex = _DualMesh->CreateVertex(centres[static_cast<std::size_t>(i - 1)].GetCoord());
    if (!vertex) return QorNepDiag::NullVertex;
    dualVertices[static_cast<std::size_t>(i - 1)] = vertex;
  }
  auto dualOf = [&](const QorNepFace* iFace) -> QorNepVertex* {
    const int position = _Mesh->GetPosition(iFace);
    return position >= 1 && position <= nbFaces ? dualVertices[static_cast<std::size_t>(position - 1)] : nullptr;
  };

  // One dual edge across each shared side, made from the face of lower tag;
  // each is recorded against its side (by the side's place in the mesh's
  // list), so that faces sharing two sides get a dual edge for each.
  const QorListPtrQorNepEdge* edges = _Mesh->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  const int nbEdges = edges->Size();
  std::vector<QorNepEdge*> dualEdges(static_cast<std::size_t>(nbEdges), nullptr);
  auto placeOf = [&](const QorNepEdge* iEdge) { return QorTavQueries::PositionOf(*_Mesh, iEdge, nbEdges); };
  for (int i = 1; i <= nbFaces; ++i) {
    const QorNepFace* face = (*faces)[i];
    if (!face) continue;
    QorNepVertex* from = dualVertices[static_cast<std::size_t>(i - 1)];
    const unsigned int tag = face->GetTag();
    for (int side = 1; side <= face->GetNbEdges(); ++side) {
      const QorNepFace* across = face->GetAdjacentFace(side);
      if (!across || across->GetTag() < tag) continue;
      QorNepVertex* to = dualOf(across);
      if (!to) return QorNepDiag::NullVertex;
      QorNepEdge* dual = _DualMesh->CreateEdge(from, to);
      if (!dual) return QorNepDiag::NullEdge;
      if (const int place = placeOf(face->GetEdge(side)); place >= 0) dualEdges[static_cast<std::size_t>(place)] = dual;
    }
  }

  // Around an inner vertex the face between ordered edges k and k+1 follows
  // the one between k-1 and k, so the dual loop crosses the ordered edges in
  // turn. The ordered edges turn against the loops of the faces around the
  // vertex; crossing them from the last to the first makes the dual face
  // turn as the mesh's faces do, so that the dual faces the same side.
  QorListPtrQorNepEdge loop;
  for (int i = 1; i <= vertices->Size(); ++i) {
    const QorNepVertex* vertex = (*vertices)[i];
    if (!vertex || !vertex->IsInternal()) continue;
    const QorListPtrQorNepEdge* around = vertex->GetOrderedEdges();
    if (!around || around->Size() == 0 || !vertex->GetFaces()) return QorNepDiag::InvalidCount;
    loop.RemoveAll();
    for (int k = around->Size(); k >= 1; --k) {
      const int place = placeOf((*around)[k]);
      QorNepEdge* dual = place >= 0 ? dualEdges[static_cast<std::size_t>(place)] : nullptr;
      if (!dual) return QorNepDiag::NullEdge;
      loop.Append(dual);
    }
    if (!_DualMesh->CreateFace(loop)) return QorNepDiag::NullFace;
  }
  return QorNepDiag::Success;
}
