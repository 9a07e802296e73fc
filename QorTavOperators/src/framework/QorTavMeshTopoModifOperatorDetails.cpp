// The mesh-editing object's detail operations: single details forwarded to
// the cells, removal of every detail, and the conversion of all details
// between the cells' local frames and global coordinates.
#include "QorTavMeshTopoModifOperatorImpl.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepMeshUtilities.h"
#include "QorNepMultiResTypes.h"
#include "QorNepVertex.h"

namespace {

// Turns one detail vector between the frames. The vector is copied first:
// the kernel's storage is written back only once the result is known.
bool Turn(const QorNepCell* iCell, const QorNepLocalFrame& iFrame, const double* iDetail, bool iToLocal,
          double oResult[3]) {
  const double vector[3] = {iDetail[0], iDetail[1], iDetail[2]};
  const int status = iToLocal ? iCell->EvalGlobalVectorInLocalFrame(iFrame, vector, oResult)
                              : iCell->EvalLocalVectorInGlobalFrame(iFrame, vector, oResult);
  return status == 0;
}

// Each point: a point without a detail is left alone; any refusal of the
// kernel (frame, vector, write-back) gives 49.
QorNepDiag ConvertVertexPoint(QorNepVertex* iVertex, int iLevel, bool iToLocal) {
  const double* detail = iVertex->GetDetail(iLevel);
  if (!detail) return QorNepDiag::Success;
  QorNepLocalFrame frame;
  if (iVertex->GetLocalFrame(iLevel, frame) != 0) return QorNepDiag::Failed;
  double turned[3];
  if (!Turn(iVertex, frame, detail, iToLocal, turned)) return QorNepDiag::Failed;
  return iVertex->SetDetail(iLevel, turned) == 0 ? QorNepDiag::Success : QorNepDiag::Failed;
}

QorNepDiag ConvertEdgePoint(QorNepEdge* iEdge, int iIndex, int iLevel, bool iToLocal) {
  const double* detail = iEdge->GetDetail(iIndex, iLevel);
  if (!detail) return QorNepDiag::Success;
  QorNepLocalFrame frame;
  if (iEdge->GetLocalFrame(iIndex, iLevel, frame) != 0) return QorNepDiag::Failed;
  double turned[3];
  if (!Turn(iEdge, frame, detail, iToLocal, turned)) return QorNepDiag::Failed;
  return iEdge->SetDetail(iIndex, iLevel, turned) == 0 ? QorNepDiag::Success : QorNepDiag::Failed;
}

QorNepDiag ConvertFacePoint(QorNepFace* iFace, int iI, int iJ, int iLevel, int iDaughter, bool iToLocal) {
  const double* detail = iFace->GetDetail(iI, iJ, iLevel, iDaughter);
  if (!detail) return QorNepDiag::Success;
  QorNepLocalFrame frame;
  if (iFace->GetLocalFrame(iI, iJ, iLevel, iDaughter, frame) != 0) return QorNepDiag::Failed;
  double turned[3];
  if (!Turn(iFace, frame, detail, iToLocal, turned)) return QorNepDiag::Failed;
  return iFace->SetDetail(iI, iJ, iLevel, turned, iDaughter) == 0 ? QorNepDiag::Success : QorNepDiag::Failed;
}

// The details an edge or a face holds at a level are exactly its detail
// points that carry one: the points along an edge, the inner points of a
// quadrangle, the inner points of a triangle's daughters and the lines
// between them, and likewise for the daughters of a larger face. Each
// conversion reads and writes its own point only, and the frames come from
// the control mesh alone, so the points may be taken in the order the cell
// holds them; walking the held details costs what they are, where walking
// the level's grid would cost (2^L - 1)^2 lookups per face.
//
// The count is taken first: writing a detail back never adds one, and the
// walk would not run into one that did.
QorNepDiag ConvertEdgeLevel(QorNepEdge* iEdge, int iLevel, bool iToLocal) {
  const QorNepLevelDetails* details = iEdge->GetDetailsOfLevel(iLevel);
  if (!details) return QorNepDiag::Success;
  const int count = details->GetNbNodes();
  const QorNepDetailNode* node = details->GetFirstNode();
  for (int k = 0; k < count && node; ++k) {
    const QorNepDetailNode* next = node->GetNext();
    const QorNepDiag diag = ConvertEdgePoint(iEdge, node->GetI(), iLevel, iToLocal);
    if (diag != QorNepDiag::Success) return diag;
    node = next;
  }
  return QorNepDiag::Success;
}

QorNepDiag ConvertFaceLevel(QorNepFace* iFace, int iLevel, bool iToLocal) {
  const QorNepLevelDetails* details = iFace->GetDetailsOfLevel(iLevel);
  if (!details) return QorNepDiag::Success;
  const int count = details->GetNbNodes();
  const QorNepDetailNode* node = details->GetFirstNode();
  for (int k = 0; k < count && node; ++k) {
    const QorNepDetailNode* next = node->GetNext();
    const QorNepDiag diag =
        ConvertFacePoint(iFace, node->GetI(), node->GetJ(), iLevel, node->GetDaughter(), iToLocal);
    if (diag != QorNepDiag::Success) return diag;
    node = next;
  }
  return QorNepDiag::Success;
}

// Every detail of the mesh into the wanted frame, then the mesh's flag.
// A failure part way leaves what was converted as it is and the flag as it
// was.
QorNepDiag ConvertAllDetails(QorNepMesh* iMesh, bool iToLocal) {
  const QorListPtrQorNepFace* faces = iMesh->GetFaces();
  const QorListPtrQorNepEdge* edges = iMesh->GetEdges();
  const QorListPtrQorNepVertex* vertices = iMesh->GetVertices();
  if (!faces || !edges || !vertices) return QorNepDiag::NullList;
  const QorListPtrQorNepFace& faceList = *faces;
  const QorListPtrQorNepEdge& edgeList = *edges;
  const QorListPtrQorNepVertex& vertexList = *vertices;

  int finest = 0;
  for (int i = 1; i <= vertexList.Size(); ++i) {
    const QorNepVertex* vertex = vertexList[i];
    if (!vertex) return QorNepDiag::NullVertex;
    if (vertex->GetFinestLOD() > finest) finest = vertex->GetFinestLOD();
  }
  for (int i = 1; i <= edgeList.Size(); ++i) {
    const QorNepEdge* edge = edgeList[i];
    if (!edge) return QorNepDiag::NullEdge;
    if (edge->GetFinestLOD() > finest) finest = edge->GetFinestLOD();
  }
  for (int i = 1; i <= faceList.Size(); ++i) {
    const QorNepFace* face = faceList[i];
    if (!face) return QorNepDiag::NullFace;
    if (face->GetFinestLOD() > finest) finest = face->GetFinestLOD();
  }

  // From the finest level down, faces, then edges, then vertices.
  for (int level = finest; level >= 1; --level) {
    for (int i = 1; i <= faceList.Size(); ++i) {
      QorNepFace* face = faceList[i];
      if (!face) return QorNepDiag::NullFace;
      // Only the way back to global coordinates marks the faces.
      if (!iToLocal && face->HasDetails()) face->SetModified(1);
      const QorNepDiag diag = ConvertFaceLevel(face, level, iToLocal);
      if (diag != QorNepDiag::Success) return diag;
    }
    for (int i = 1; i <= edgeList.Size(); ++i) {
      QorNepEdge* edge = edgeList[i];
      if (!edge) return QorNepDiag::NullEdge;
      if (edge->HasDetails()) edge->SetModified(1);
      const QorNepDiag diag = ConvertEdgeLevel(edge, level, iToLocal);
      if (diag != QorNepDiag::Success) return diag;
    }
    for (int i = 1; i <= vertexList.Size(); ++i) {
      QorNepVertex* vertex = vertexList[i];
      if (!vertex) return QorNepDiag::NullVertex;
      if (vertex->HasDetails()) vertex->QorNepCell::SetModified(1);
      const QorNepDiag diag = ConvertVertexPoint(vertex, level, iToLocal);
      if (diag != QorNepDiag::Success) return diag;
    }
  }
  iMesh->SetDetailsInLocalFrame(iToLocal ? 1 : 0);
  return QorNepDiag::Success;
}

}  // namespace

// ---------------------------------------------------------------------------
// Single details

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetDetail(QorNepVertex* iVertex, int iLevel, const double* iVector) {
  if (!iVertex) return SetDiag(QorNepDiag::NullInputVertex);
  return iVertex->SetDetail(iLevel, iVector) == 0 ? QorNepDiag::Success : SetDiag(QorNepDiag::Failed);
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetDetail(QorNepEdge* iEdge, int iIndex, int iLevel,
                                                      const double* iVector) {
  if (!iEdge) return SetDiag(QorNepDiag::NullInputEdge);
  return iEdge->SetDetail(iIndex, iLevel, iVector) == 0 ? QorNepDiag::Success : SetDiag(QorNepDiag::Failed);
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::SetDetail(QorNepFace* iFace, int iI, int iJ, int iLevel,
                                                      const double* iVector, int iDaughter) {
  if (!iFace) return SetDiag(QorNepDiag::NullInputFace);
  return iFace->SetDetail(iI, iJ, iLevel, iVector, iDaughter) == 0 ? QorNepDiag::Success
                                                                   : SetDiag(QorNepDiag::Failed);
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::AddDetail(QorNepVertex* iVertex, int iLevel, const double* iVector) {
  if (!iVertex) return SetDiag(QorNepDiag::NullInputVertex);
  return iVertex->AddDetail(iLevel, iVector) == 0 ? QorNepDiag::Success : SetDiag(QorNepDiag::Failed);
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::AddDetail(QorNepEdge* iEdge, int iIndex, int iLevel,
                                                      const double* iVector) {
  if (!iEdge) return SetDiag(QorNepDiag::NullInputEdge);
  return iEdge->AddDetail(iIndex, iLevel, iVector) == 0 ? QorNepDiag::Success : SetDiag(QorNepDiag::Failed);
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::AddDetail(QorNepFace* iFace, int iI, int iJ, int iLevel,
                                                      const double* iVector, int iDaughter) {
  if (!iFace) return SetDiag(QorNepDiag::NullInputFace);
  return iFace->AddDetail(iI, iJ, iLevel, iVector, iDaughter) == 0 ? QorNepDiag::Success
                                                                   : SetDiag(QorNepDiag::Failed);
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::RemoveDetail(QorNepVertex* iVertex, int iLevel) {
  if (!iVertex) return SetDiag(QorNepDiag::NullInputVertex);
  return iVertex->RemoveDetail(iLevel) == 0 ? QorNepDiag::Success : SetDiag(QorNepDiag::Failed);
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::RemoveDetail(QorNepEdge* iEdge, int iIndex, int iLevel) {
  if (!iEdge) return SetDiag(QorNepDiag::NullInputEdge);
  return iEdge->RemoveDetail(iIndex, iLevel) == 0 ? QorNepDiag::Success : SetDiag(QorNepDiag::Failed);
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::RemoveDetail(QorNepFace* iFace, int iI, int iJ, int iLevel,
                                                         int iDaughter) {
  if (!iFace) return SetDiag(QorNepDiag::NullInputFace);
  return iFace->RemoveDetail(iI, iJ, iLevel, iDaughter) == 0 ? QorNepDiag::Success : SetDiag(QorNepDiag::Failed);
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::RemoveLOD(QorNepEdge* iEdge, int iLevel) {
  if (!iEdge) return SetDiag(QorNepDiag::NullInputEdge);
  return iEdge->RemoveLOD(iLevel) == 0 ? QorNepDiag::Success : SetDiag(QorNepDiag::Failed);
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::RemoveLOD(QorNepFace* iFace, int iLevel) {
  if (!iFace) return SetDiag(QorNepDiag::NullInputFace);
  return iFace->RemoveLOD(iLevel) == 0 ? QorNepDiag::Success : SetDiag(QorNepDiag::Failed);
}

// ---------------------------------------------------------------------------
// Every detail

QorNepDiag QorTavMeshTopoModifOperatorImpl::RemoveAllDetails() {
  if (!_Mesh) return QorNepDiag::NoMesh;
  return QorNepMeshUtilities::RemoveAllDetailsOnMesh(_Mesh, 0);
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::ConvertDetailsToLocalFrame() {
  if (!_Mesh) return SetDiag(QorNepDiag::NoMesh);
  if (_Mesh->IsDetailConversionLocked()) return SetDiag(QorNepDiag::DetailsNotConvertible);
  if (_Mesh->IsDetailsInLocalFrame()) return QorNepDiag::Success;
  return ConvertAllDetails(_Mesh, true);
}

QorNepDiag QorTavMeshTopoModifOperatorImpl::ConvertDetailsToGlobalFrame() {
  if (!_Mesh) return SetDiag(QorNepDiag::NoMesh);
  if (_Mesh->IsDetailConversionLocked()) return SetDiag(QorNepDiag::DetailsNotConvertible);
  if (!_Mesh->IsDetailsInLocalFrame()) return QorNepDiag::Success;
  return ConvertAllDetails(_Mesh, false);
}
