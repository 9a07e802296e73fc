// Affine map of a mesh's control points and details.
#include "QorNepGeoTransformationOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepMultiResTypes.h"
#include "QorNepVertex.h"

#include <cmath>
#include <vector>

namespace {

// One detail of the mesh, with its vector in the global frame.
struct DetailRecord {
  QorNepCell* _Cell;
  int _Level;
  // For a vertex the three address fields are 0, for an edge _I is the index along it, and for a
  // face they are the grid address kept in the node.
  int _I;
  int _J;
  int _Daughter;
  double _Global[3];
};

// Applies the linear part only, with the matrix stored row by row. oResult must not be iVector,
// since the first row is written before the later rows read the input.
void Apply(const double* iMatrix, const double* iVector, double* oResult) {
  for (int row = 0; row < 3; ++row)
    oResult[row] = iMatrix[3 * row] * iVector[0] + iMatrix[3 * row + 1] * iVector[1] + iMatrix[3 * row + 2] * iVector[2];
}

// The local frame at the detail's point (the point is needed to address it).
int FrameOf(const DetailRecord& iRecord, QorNepLocalFrame& oFrame) {
  switch (iRecord._Cell->GetCellType()) {
    case QorNepCell::VertexType:
      return static_cast<QorNepVertex*>(iRecord._Cell)->GetLocalFrame(iRecord._Level, oFrame);
    case QorNepCell::EdgeType:
      return static_cast<QorNepEdge*>(iRecord._Cell)->GetLocalFrame(iRecord._I, iRecord._Level, oFrame);
    default:
      return static_cast<QorNepFace*>(iRecord._Cell)
          ->GetLocalFrame(iRecord._I, iRecord._J, iRecord._Level, iRecord._Daughter, oFrame);
  }
}

// Uses the same address as FrameOf, so a vector goes back to the slot it was read from and is
// expressed in the frame of that same cell.
int Store(const DetailRecord& iRecord, const double* iVector) {
  switch (iRecord._Cell->GetCellType()) {
    case QorNepCell::VertexType:
      return static_cast<QorNepVertex*>(iRecord._Cell)->SetDetail(iRecord._Level, iVector);
    case QorNepCell::EdgeType:
      return static_cast<QorNepEdge*>(iRecord._Cell)->SetDetail(iRecord._I, iRecord._Level, iVector);
    default:
      return static_cast<QorNepFace*>(iRecord._Cell)
          ->SetDetail(iRecord._I, iRecord._J, iRecord._Level, iVector, iRecord._Daughter);
  }
}

// Reads every detail of the mesh (vertices, edges, faces, coarse levels
// first) into global vectors. The frames must be read before any vertex
// moves, since a local frame follows the control mesh.
bool CollectDetails(const QorNepMesh* iMesh, std::vector<DetailRecord>& oRecords) {
  const bool local = iMesh->IsDetailsInLocalFrame() != 0;
  auto add = [&](QorNepCell* iCell, int iLevel, int iI, int iJ, int iDaughter, const double* iVector) {
    // The vector is copied, because Run later overwrites the node it comes from. For a mesh with
    // global details this copy is already the final value.
    DetailRecord record{iCell, iLevel, iI, iJ, iDaughter, {iVector[0], iVector[1], iVector[2]}};
    if (local) {
      QorNepLocalFrame frame;
      // A failure here ends the whole collection, which is still harmless to the mesh because
      // nothing has been moved yet.
      if (FrameOf(record, frame) != 0) return false;
      if (iCell->EvalLocalVectorInGlobalFrame(frame, iVector, record._Global) != 0) return false;
    }
    oRecords.push_back(record);
    return true;
  };
  const QorListPtrQorNepVertex* vertices = iMesh->GetVertices();
  // The mesh's lists count from 1 and may be null or contain null entries.
  for (int i = 1; vertices && i <= vertices->Size(); ++i) {
    QorNepVertex* vertex = (*vertices)[i];
    if (!vertex) continue;
    const int finest = vertex->GetFinestLOD();
    for (int level = 1; level <= finest; ++level)
      if (const double* detail = vertex->GetDetail(level))
        if (!add(vertex, level, 0, 0, 0, detail)) return false;
  }
  auto addNodes = [&](QorNepCell* iCell, int iLevel, const QorNepLevelDetails* iDetails) {
    // Levels below the finest one may have no details, and these come back as null.
    if (!iDetails) return true;
    for (const QorNepDetailNode* node = iDetails->GetFirstNode(); node; node = node->GetNext())
      if (!add(iCell, iLevel, node->GetI(), node->GetJ(), node->GetDaughter(), node->GetVector())) return false;
    return true;
  };
  const QorListPtrQorNepEdge* edges = iMesh->GetEdges();
  for (int i = 1; edges && i <= edges->Size(); ++i) {
    QorNepEdge* edge = (*edges)[i];
    if (!edge) continue;
    const int finest = edge->GetFinestLOD();
    for (int level = 1; level <= finest; ++level)
      if (!addNodes(edge, level, edge->GetDetailsOfLevel(level))) return false;
  }
  // The nodes of a face cover its interior only, so details on borders are not collected a second
  // time here.
  const QorListPtrQorNepFace* faces = iMesh->GetFaces();
  for (int i = 1; faces && i <= faces->Size(); ++i) {
    QorNepFace* face = (*faces)[i];
    if (!face) continue;
    const int finest = face->GetFinestLOD();
    for (int level = 1; level <= finest; ++level)
      if (!addNodes(face, level, face->GetDetailsOfLevel(level))) return false;
  }
  return true;
}

}  // namespace

// A null matrix or vector is remembered in its flag and makes Run return NullArgument; the
// identity values merely fill the fields. The arrays are copied, so the caller need not keep them.
QorNepGeoTransformationOperator::QorNepGeoTransformationOperator(QorNepMesh* iMesh, const double* iMatrix,
                                                                 const double* iVector)
    : _Mesh(iMesh),
      _Matrix{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0},
      _Vector{0.0, 0.0, 0.0},
      _HasMatrix(iMatrix ? 1 : 0),
      _HasVector(iVector ? 1 : 0),
      _EnableModifFlag(0) {
  // Holds the mesh for the life of the operator; the destructor releases it.
  if (_Mesh) _Mesh->AddRef();
  for (int k = 0; iMatrix && k < 9; ++k) _Matrix[k] = iMatrix[k];
  for (int k = 0; iVector && k < 3; ++k) _Vector[k] = iVector[k];
}

QorNepGeoTransformationOperator::~QorNepGeoTransformationOperator() {
  if (_Mesh) _Mesh->Release();
}

// Has to be called before Run, which reads the flag as it moves each vertex.
void QorNepGeoTransformationOperator::SetEnableModifFlagOnCells() { _EnableModifFlag = 1; }

// Works in order: check the input, read the details, move the vertices, write the details back.
// Errors found in the first two steps leave the mesh unchanged.
QorNepDiag QorNepGeoTransformationOperator::Run() {
  if (!_Mesh) return QorNepDiag::NullInputMesh;
  if (!_HasMatrix || !_HasVector) return QorNepDiag::NullArgument;
  bool identity = true;
  for (int k = 0; k < 9; ++k) {
    if (!std::isfinite(_Matrix[k])) return QorNepDiag::InvalidValue;
    // k % 4 == 0 picks the diagonal entries 0, 4 and 8. The comparison is exact, so a matrix
    // merely close to identity is still applied.
    identity = identity && _Matrix[k] == (k % 4 == 0 ? 1.0 : 0.0);
  }
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(_Vector[k])) return QorNepDiag::InvalidValue;
    identity = identity && _Vector[k] == 0.0;
  }
  // Returns before any vertex is touched, so no cell is marked as modified either.
  if (identity) return QorNepDiag::Success;

  std::vector<DetailRecord> details;
  try {
    if (!CollectDetails(_Mesh, details)) return QorNepDiag::Failed;
  } catch (...) {
    return QorNepDiag::NullObject;
  }

  const QorListPtrQorNepVertex* vertices = _Mesh->GetVertices();
  for (int i = 1; vertices && i <= vertices->Size(); ++i) {
    QorNepVertex* vertex = (*vertices)[i];
    if (!vertex) continue;
    double moved[3];
    Apply(_Matrix, vertex->GetCoordinates(), moved);
    // The translation applies to points but not to details, which are differences. With a matrix
    // that doubles and the vector (5,0,0), point (1,0,0) goes to (7,0,0) while detail (0,0,1)
    // becomes (0,0,2).
    for (int c = 0; c < 3; ++c) moved[c] += _Vector[c];
    vertex->SetCoordinates(moved);
    if (_EnableModifFlag) vertex->SetModified(1);
  }

  // Rewriting an existing detail changes its vector in place: it cannot fail
  // for want of memory, and the node lists read above are not reordered.
  const bool local = _Mesh->IsDetailsInLocalFrame() != 0;
  QorNepDiag result = QorNepDiag::Success;
  // This pass must follow the whole vertex loop, since FrameOf now has to read the frames of the
  // moved mesh. A quarter turn about z takes the global detail (1,0,0) to (0,1,0), which is then
  // expressed in the new frame.
  for (const DetailRecord& record : details) {
    double vector[3];
    Apply(_Matrix, record._Global, vector);
    if (local) {
      QorNepLocalFrame frame;
      double inFrame[3];
      if (FrameOf(record, frame) != 0 || record._Cell->EvalGlobalVectorInLocalFrame(frame, vector, inFrame) != 0) {
        result = QorNepDiag::Failed;
        // One failure does not stop the others: this detail keeps its old vector and the result
        // reports Failed at the end.
        continue;
      }
      for (int c = 0; c < 3; ++c) vector[c] = inFrame[c];
    }
    if (Store(record, vector) != 0) result = QorNepDiag::Failed;
  }
  return result;
}
