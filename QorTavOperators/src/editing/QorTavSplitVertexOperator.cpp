#include "QorTavSplitVertexOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshTopoModifOperator.h"
#include "QorWekOutput.h"
#include "editing/QorTavEditingSupport.h"
#include "framework/QorTavNoThrow.h"
#include "framework/QorTavOperatorFactory.h"

#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

class QorTavSplitVertexOperatorImpl : public QorTavSplitVertexOperator {
public:
  QorTavSplitVertexOperatorImpl(QorNepVertex* iVertex, QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor);
  QorTavSplitVertexOperatorImpl(const QorTavSplitVertexOperatorImpl&) = delete;
  QorTavSplitVertexOperatorImpl& operator=(const QorTavSplitVertexOperatorImpl&) = delete;
  ~QorTavSplitVertexOperatorImpl() override;

  void SetUpdateMesh() override { _UpdateMesh = 1; }
  QorNepDiag Run() override;
  QorNepDiag GetDiag() const override { return _Diag; }

private:
  QorNepDiag RunOnce();
  QorNepDiag ComputeSectors();
  QorNepDiag RunSplitVertex();
  QorNepDiag RebuildSector(const std::vector<QorNepFace*>& iSector, QorNepVertex* iVertex);
  QorNepDiag SectorEdge(QorNepEdge* iOld, QorNepVertex* iOther, QorNepVertex* iVertex, bool iArriving,
                        std::unordered_map<const QorNepEdge*, QorNepEdge*>& ioMade, QorNepEdge*& oEdge);

  QorNepDiag _Diag;
  QorNepMesh* _Mesh;
  QorNepVertex* _Vertex;
  QorTavMeshTopoModifOperator* _Editor;
  unsigned char _UpdateMesh;
  // Working data of one run: the sectors in the order found, the faces
  // removed, the faces of the result (the first sector's, then the rebuilt
  // ones), the old and new edges at the vertex face by face (arriving edge
  // first), and the vertex of each sector.
  std::vector<std::vector<QorNepFace*>> _Sectors;
  std::vector<QorNepFace*> _RemovedFaces;
  std::vector<QorNepFace*> _ResultFaces;
  std::vector<QorNepEdge*> _OldEdges;
  std::vector<QorNepEdge*> _NewEdges;
  std::vector<QorNepVertex*> _SectorVertices;
};

QorTavSplitVertexOperatorImpl::QorTavSplitVertexOperatorImpl(QorNepVertex* iVertex, QorNepMesh* iMesh,
                                                             QorTavMeshTopoModifOperator* iEditor)
    : _Diag(QorNepDiag::Success), _Mesh(iMesh), _Vertex(iVertex), _Editor(iEditor), _UpdateMesh(0) {
  if (_Editor)
    _Editor->AddRef();
  else
    _Diag = QorNepDiag::NullTopoModifOperator;
}

QorTavSplitVertexOperatorImpl::~QorTavSplitVertexOperatorImpl() {
  if (_Editor) _Editor->Release();
  _Editor = nullptr;
  _Mesh = nullptr;
  _Vertex = nullptr;
}

QorNepDiag QorTavSplitVertexOperatorImpl::Run() {
  if (_Diag != QorNepDiag::Success) return _Diag;
  _Diag = QorTavNoThrow([this] { return RunOnce(); });
  return _Diag;
}

QorNepDiag QorTavSplitVertexOperatorImpl::RunOnce() {
  if (!_Mesh || !_Vertex || _Vertex->GetMesh() != _Mesh) return QorNepDiag::NoMesh;
  QorNepDiag diag = QorTavInternal::CheckEditorMesh(_Editor, _Mesh);
  if (diag != QorNepDiag::Success) return diag;
  _Sectors.clear();
  _RemovedFaces.clear();
  _ResultFaces.clear();
  _OldEdges.clear();
  _NewEdges.clear();
  _SectorVertices.clear();

  std::ostream& out = QorWekOutput::GetOut();
  diag = ComputeSectors();
  if (diag != QorNepDiag::Success) {
    out << "@@@@ Erreur dans QorTavSplitVertexOperatorImpl::ComputeSectors()\n";
    return diag;
  }
  diag = RunSplitVertex();
  if (diag != QorNepDiag::Success) {
    out << "@@@@ Erreur dans QorTavSplitVertexOperatorImpl::RunSplitVertex()\n";
    return diag;
  }
  if (_UpdateMesh) diag = QorTavInternal::UpdateMeshOrTrace(_Mesh);
  return diag;
}

// The walk starts on a border edge that arrives at the vertex and goes round
// it face by face, leaving each face by its edge that leaves the vertex: a
// border edge reached closes the sector, and the walk jumps to the next
// border edge arriving at the vertex that it has not used. It ends after as
// many steps as the vertex has edges with faces.
QorNepDiag QorTavSplitVertexOperatorImpl::ComputeSectors() {
  if (!_Vertex) return QorNepDiag::NullVertex;
  const QorListPtrQorNepEdge* edges = _Vertex->GetEdges();
  if (!edges) return QorNepDiag::NullList;
  std::vector<QorNepEdge*> withFace;
  for (int i = 1; i <= edges->Size(); ++i) {
    QorNepEdge* edge = (*edges)[i];
    if (!edge) return QorNepDiag::NullEdge;
    if (edge->GetFirstFace()) withFace.push_back(edge);
  }
  const std::size_t k = withFace.size();
  auto isStart = [this](const QorNepEdge* iEdge) {
    return !iEdge->GetSecondFace() && iEdge->GetEndVertex() == _Vertex;
  };
  QorNepEdge* edge = nullptr;
  for (QorNepEdge* candidate : withFace)
    if (!edge && isStart(candidate)) edge = candidate;
  std::ostream& out = QorWekOutput::GetOut();
  if (k > 0 && !edge) {
    out << "/!\\ Le vertex poss\xE8"
           "de qu'un unique secteur, rien \xE0 splitter\n";
    return QorNepDiag::Success;
  }

  std::unordered_set<const QorNepEdge*> visited;
  const QorNepFace* previous = nullptr;
  bool open = false;
  for (std::size_t steps = 0; edge;) {
    visited.insert(edge);
    ++steps;
    QorNepFace* face = nullptr;
    if (steps == 1)
      face = edge->GetEndVertex() == _Vertex ? edge->GetFirstFace() : edge->GetSecondFace();
    else
      face = edge->GetFirstFace() == previous ? edge->GetSecondFace() : edge->GetFirstFace();
    if (!face) {
      open = false;
      if (steps == k) break;
      for (QorNepEdge* candidate : withFace) {
        if (isStart(candidate) && !visited.count(candidate)) {
          edge = candidate;
          break;
        }
      }
      continue;
    }
    const int corner = face->GetVertexIndex(_Vertex);
    if (corner < 1) return QorNepDiag::CellNotFound;
    edge = face->GetEdge(corner);
    previous = face;
    if (!open) {
      _Sectors.emplace_back();
      open = true;
    }
    _Sectors.back().push_back(face);
    if (steps == k) break;
  }
  out << "Nbre de secteurs autour du vertex: " << static_cast<int>(_Sectors.size()) << "\n";
  return QorNepDiag::Success;
}

// The new edge of a sector in place of an old edge at the vertex: made once,
// so that two faces of the sector that shared the old edge share the new one.
QorNepDiag QorTavSplitVertexOperatorImpl::SectorEdge(QorNepEdge* iOld, QorNepVertex* iOther, QorNepVertex* iVertex,
                                                     bool iArriving,
                                                     std::unordered_map<const QorNepEdge*, QorNepEdge*>& ioMade,
                                                     QorNepEdge*& oEdge) {
  const auto made = ioMade.find(iOld);
  if (made != ioMade.end()) {
    oEdge = made->second;
    return QorNepDiag::Success;
  }
  oEdge = nullptr;
  QorNepDiag diag =
      iArriving ? _Editor->CreateEdge(iOther, iVertex, oEdge) : _Editor->CreateEdge(iVertex, iOther, oEdge);
  if (diag == QorNepDiag::Success && !oEdge) diag = QorNepDiag::NullEdge;
  if (diag != QorNepDiag::Success) return diag;
  ioMade.emplace(iOld, oEdge);
  return QorNepDiag::Success;
}

// Each face of the sector is rebuilt on the sector's vertex: its edge
// arriving at the vertex and its edge leaving it are replaced, the others
// kept, the loop starting with the arriving edge.
QorNepDiag QorTavSplitVertexOperatorImpl::RebuildSector(const std::vector<QorNepFace*>& iSector,
                                                        QorNepVertex* iVertex) {
  std::unordered_map<const QorNepEdge*, QorNepEdge*> made;
  std::vector<QorNepEdge*> replaced;
  for (QorNepFace* face : iSector) {
    if (!face) return QorNepDiag::NullFace;
    const int n = face->GetNbEdges();
    const int i = face->GetVertexIndex(_Vertex);
    if (i < 1) return QorNepDiag::CellNotFound;
    QorNepEdge* arriving = face->GetEdge((n - 2 + i) % n + 1);
    QorNepEdge* leaving = face->GetEdge((i - 1) % n + 1);
    if (!arriving || !leaving) return QorNepDiag::NullEdge;
    QorNepVertex* o = arriving->GetOtherVertex(_Vertex);
    QorNepVertex* o2 = leaving->GetOtherVertex(_Vertex);
    if (!o || !o2) return QorNepDiag::NullVertex;
    QorNepEdge* newArriving = nullptr;
    QorNepEdge* newLeaving = nullptr;
    QorNepDiag diag = SectorEdge(arriving, o, iVertex, true, made, newArriving);
    if (diag == QorNepDiag::Success) diag = SectorEdge(leaving, o2, iVertex, false, made, newLeaving);
    if (diag != QorNepDiag::Success) return diag;
    _OldEdges.push_back(arriving);
    _OldEdges.push_back(leaving);
    _NewEdges.push_back(newArriving);
    _NewEdges.push_back(newLeaving);
    replaced.push_back(newArriving);
    replaced.push_back(newLeaving);
  }

  QorListPtrQorNepEdge loop;
  for (std::size_t f = 0; f < iSector.size(); ++f) {
    QorNepFace* face = iSector[f];
    const int n = face->GetNbEdges();
    const int i = face->GetVertexIndex(_Vertex);
    loop.RemoveAll();
    loop.Append(replaced[2 * f]);
    loop.Append(replaced[2 * f + 1]);
    for (int k = 1; k <= n - 2; ++k) loop.Append(face->GetEdge((i - 1 + k) % n + 1));
    QorNepDiag diag = _Editor->RemoveFace(face);
    if (diag != QorNepDiag::Success) return diag;
    _RemovedFaces.push_back(face);
    QorNepFace* created = nullptr;
    diag = QorTavInternal::CreateFaceOrTrace(_Editor, loop, created);
    if (diag != QorNepDiag::Success) return diag;
    _ResultFaces.push_back(created);
  }
  return QorNepDiag::Success;
}

QorNepDiag QorTavSplitVertexOperatorImpl::RunSplitVertex() {
  if (!_Vertex) return QorNepDiag::NullVertex;
  if (!_Editor) return QorNepDiag::OperatorMissing;
  const double* coordinates = _Vertex->GetCoordinates();
  if (!coordinates) return QorNepDiag::NullObject;
  // The new vertices sit where the vertex is: they must not carry a
  // non-finite position into the mesh.
  if (_Sectors.size() > 1 && !QorTavInternal::IsFinitePoint(coordinates)) return QorNepDiag::DegenerateGeometry;
  const double xyz[3] = {coordinates[0], coordinates[1], coordinates[2]};
  for (std::size_t s = 0; s < _Sectors.size(); ++s) {
    if (s == 0) {
      // The first sector keeps the vertex and its edges as they are.
      _SectorVertices.push_back(_Vertex);
      for (QorNepFace* face : _Sectors[s]) {
        if (!face) return QorNepDiag::NullFace;
        _ResultFaces.push_back(face);
      }
      continue;
    }
    QorNepVertex* vertex = nullptr;
    QorNepDiag diag = _Editor->CreateVertex(xyz, vertex);
    if (diag == QorNepDiag::Success && !vertex) diag = QorNepDiag::NullVertex;
    if (diag != QorNepDiag::Success) return diag;
    _SectorVertices.push_back(vertex);
    diag = RebuildSector(_Sectors[s], vertex);
    if (diag != QorNepDiag::Success) return diag;
  }
  return QorNepDiag::Success;
}

}  // namespace

QorTavSplitVertexOperator* QorTavCreateSplitVertexOperator(QorNepVertex* iVertex,
                                                           QorTavMeshTopoModifOperator* iTopoModifOperator) {
  if (!iVertex) return nullptr;
  QorNepMesh* mesh = iVertex->GetMesh();
  if (!mesh) return nullptr;
  QorTavMeshTopoModifOperator* editor = QorTavInternal::TakeTopoModif(iTopoModifOperator, mesh);
  if (!editor) return nullptr;
  QorTavSplitVertexOperator* result = new (std::nothrow) QorTavSplitVertexOperatorImpl(iVertex, mesh, editor);
  editor->Release();
  return result;
}
