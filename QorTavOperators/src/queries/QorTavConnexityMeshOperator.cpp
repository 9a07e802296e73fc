/*
 * Splits a mesh into sets of faces joined across their edges and, unless told otherwise, builds
 * one mesh per set. A caller creates the operator through the factory, sets the options, calls Run
 * once, then fetches the face lists or the meshes. Run walks the mesh's face list, or starts from
 * the one face found through the seed cell, and grows each component breadth first over a shared
 * table of marks. Each finished component goes straight on to mesh building, which hands back the
 * input mesh itself when the component covers it whole. The first failure is stored and decides
 * what the later calls return.
 */
#include "QorTavConnexityMeshOperator.h"

#include "QorNepAttributes.h"
#include "QorNepCell.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"
#include "QorWekOutput.h"
#include "framework/QorTavListCopy.h"
#include "framework/QorTavNoThrow.h"

#include <memory>
#include <new>
#include <vector>

namespace {

const char kComputeTrace[] =
    "@@@@ Erreur dans QorTavConnexityMeshOperatorImpl::ComputeConnexComponentFromSeedFace(...), Diag = ";
const char kBuildTrace[] = "@@@@ Erreur dans QorTavConnexityMeshOperatorImpl::BuildConnexMesh(...), Diag = ";
const char kAddFacesTrace[] = "@@@@ Erreur dans QorNepMesh::AddFaces(...), Diag = ";
const char kAdvancedAddFacesTrace[] = "@@@@ Erreur dans AdvancedAddFaces(...), Diag = ";

void TraceFailure(const char* iText, QorNepDiag iDiag) {
  QorWekOutput::GetOut() << iText << ToString(iDiag) << "\n";
}

class QorTavConnexityMeshOperatorImpl : public QorTavConnexityMeshOperator {
public:
  QorTavConnexityMeshOperatorImpl(QorNepMesh* iMesh, QorNepCell* iSeedCell) : _Mesh(iMesh), _SeedCell(iSeedCell) {}
  QorTavConnexityMeshOperatorImpl(const QorTavConnexityMeshOperatorImpl&) = delete;
  QorTavConnexityMeshOperatorImpl& operator=(const QorTavConnexityMeshOperatorImpl&) = delete;

  // Gives back the one reference held on each result mesh, the input mesh included when it was
  // reused. Meshes already handed out survive, because GetConnexMeshes took separate references
  // for the caller.
  ~QorTavConnexityMeshOperatorImpl() override {
    for (int i = 1; i <= _ConnexMeshes.Size(); ++i)
      if (_ConnexMeshes[i]) _ConnexMeshes[i]->Release();
    _ConnexMeshes.RemoveAll();
  }

  void SetNoConnexMeshes() override { _BuildMeshes = 0; }
  void SetCopyFaceAttributes() override { _AttributeCopyBits |= 1; }

  // A failed run is final: its diagnostic is returned again without touching the mesh, and both
  // getters return it too.
  QorNepDiag Run() override {
    if (_Diag != QorNepDiag::Success) return _Diag;
    _Diag = QorTavNoThrow([this] { return RunComponents(); });
    return _Diag;
  }

  unsigned char IsInputMeshReused() const override { return _IsInputMeshReused; }

  // The caller receives an array made with new[] and must free it with delete[]. On any failure
  // the outputs stay at 0 and null. Calling this before Run gives InvalidCount, since the stored
  // diagnostic is still Success but no component exists.
  QorNepDiag GetConnexComponents(int& oNbComponents, QorListPtrQorNepFace*& oComponents) override {
    oNbComponents = 0;
    oComponents = nullptr;
    if (_Diag != QorNepDiag::Success) return _Diag;
    const std::size_t count = _Components.size();
    if (count == 0) return QorNepDiag::InvalidCount;
    QorListPtrQorNepFace* components = new (std::nothrow) QorListPtrQorNepFace[count];
    if (!components) return QorNepDiag::NullObject;
    // Copying a list may throw when memory runs short; the array is not yet owned by the caller,
    // so it is freed here.
    try {
      for (std::size_t k = 0; k < count; ++k) components[k] = *_Components[k];
    } catch (...) {
      delete[] components;
      return QorNepDiag::NullObject;
    }
    oComponents = components;
    oNbComponents = static_cast<int>(count);
    return QorNepDiag::Success;
  }

  QorNepDiag GetConnexMeshes(QorListPtrQorNepMesh& oMeshes) override {
    if (_Diag != QorNepDiag::Success) return _Diag;
    if (!QorTavInternal::CopyList(_ConnexMeshes, oMeshes)) return QorNepDiag::NullObject;
    // The caller must release each mesh it receives.
    for (int i = 1; i <= oMeshes.Size(); ++i)
      if (oMeshes[i]) oMeshes[i]->AddRef();
    return QorNepDiag::Success;
  }

private:
  QorNepDiag RunComponents() {
    if (!_Mesh) return QorNepDiag::NullInputMesh;
    const QorListPtrQorNepFace* faces = _Mesh->GetFaces();
    if (!faces) return QorNepDiag::NullList;
    // One mark per position of the mesh's list; the kernel gives a face's
    // position without searching the list.
    std::vector<unsigned char> marks(static_cast<std::size_t>(faces->Size()), 0);
    int extracted = 0;
    QorNepDiag diag = QorNepDiag::Success;

    if (!_SeedCell) {
      // Starts at 1 so that the first component may reuse the input mesh. BuildConnexMesh clears
      // it as soon as a component is smaller than the mesh, and the later ones are then refused
      // reuse. With 10 faces split 6 and 4, the 6 already clear it.
      _IsInputMeshReused = 1;
      int covered = 0;
      for (int i = 1; i <= faces->Size(); ++i) {
        QorNepFace* face = (*faces)[i];
        // A null entry is a face removed from the mesh, not a defect.
        if (!face || marks[static_cast<std::size_t>(i - 1)]) continue;
        if ((diag = ExtractComponent(face, marks, _IsInputMeshReused != 0)) != QorNepDiag::Success) return diag;
        ++extracted;
        covered += _Components.back()->Size();
      }
      // Without mesh building nothing has updated the flag, so the starting 1 must not be reported
      // as a reuse.
      if (!_BuildMeshes) _IsInputMeshReused = 0;
      QorWekOutput::GetOut() << "Nbre de composantes connexes extraites: " << extracted << "\n";
      // The component sizes must add up to the mesh's own face count, for instance 6 + 4 for 10
      // faces; otherwise the whole run fails, even though the components were extracted.
      if (covered != _Mesh->GetNbFaces()) {
        QorWekOutput::GetOut() << "@@@@ Erreur dans le check du nombre de faces: " << covered
                               << " faces connexes != " << _Mesh->GetNbFaces() << "\n";
        return QorNepDiag::InvalidCount;
      }
      return QorNepDiag::Success;
    }

    if (_SeedCell->GetMesh() != _Mesh) return QorNepDiag::CellOfOtherMesh;
    // An edge leads to its first face, a vertex to the first face of the earliest of its edges
    // that has one. A seed cell that leads to no face ends in NullFace.
    QorNepFace* seed = nullptr;
    if (_SeedCell->IsA(QorNepCell::FaceType)) {
      seed = static_cast<QorNepFace*>(_SeedCell);
    } else if (_SeedCell->IsA(QorNepCell::EdgeType)) {
      seed = static_cast<QorNepEdge*>(_SeedCell)->GetFirstFace();
    } else {
      const QorListPtrQorNepEdge* edges = static_cast<QorNepVertex*>(_SeedCell)->GetEdges();
      if (!edges) return QorNepDiag::NullList;
      for (int i = 1; i <= edges->Size() && !seed; ++i)
        if ((*edges)[i]) seed = (*edges)[i]->GetFirstFace();
    }
    if (!seed) return QorNepDiag::NullFace;
    // Only one component is extracted here, so reuse depends solely on whether it covers the whole
    // mesh.
    if ((diag = ExtractComponent(seed, marks, true)) != QorNepDiag::Success) return diag;
    QorWekOutput::GetOut() << "Nbre de composantes connexes extraites: " << 1 << "\n";
    if (!_BuildMeshes) _IsInputMeshReused = 0;
    return QorNepDiag::Success;
  }

  // One component from the seed and, when meshes are built, its mesh.
  QorNepDiag ExtractComponent(QorNepFace* iSeed, std::vector<unsigned char>& ioMarks, bool iAllowReuse) {
    // The list is stored before it is filled, so a failure can leave a partial one behind;
    // GetConnexComponents does not expose it, because Run keeps the failure.
    _Components.push_back(std::make_unique<QorListPtrQorNepFace>());
    QorListPtrQorNepFace& component = *_Components.back();
    QorNepDiag diag = ComputeConnexComponentFromSeedFace(iSeed, ioMarks, component);
    if (diag != QorNepDiag::Success) {
      TraceFailure(kComputeTrace, diag);
      return diag;
    }
    if (!_BuildMeshes) return QorNepDiag::Success;
    if ((diag = BuildConnexMesh(component, iAllowReuse)) != QorNepDiag::Success) TraceFailure(kBuildTrace, diag);
    return diag;
  }

  // Breadth first from the seed, the sides of each face in order; the list
  // itself is the queue.
  QorNepDiag ComputeConnexComponentFromSeedFace(QorNepFace* iSeed, std::vector<unsigned char>& ioMarks,
                                                QorListPtrQorNepFace& oComponent) const {
    oComponent.RemoveAll();
    if (!iSeed) return QorNepDiag::NullInputFace;
    if (!_Mesh) return QorNepDiag::NoMesh;
    if (!_Mesh->GetFaces()) return QorNepDiag::NullList;
    // Returns true only the first time a face is met. A face whose position lies outside the table
    // is refused, so the walk does not follow it.
    auto mark = [&](const QorNepFace* iFace) {
      const int position = _Mesh->GetPosition(iFace);
      if (position < 1 || position > static_cast<int>(ioMarks.size()) || ioMarks[static_cast<std::size_t>(position - 1)])
        return false;
      ioMarks[static_cast<std::size_t>(position - 1)] = 1;
      return true;
    };
    mark(iSeed);
    oComponent.Append(iSeed);
    // The size is read again at each turn because the loop body appends. In a strip A-B-C seeded
    // at A, A adds B, B finds A marked and adds C, and C adds nothing, which ends the walk.
    // Marking on entry rather than on visit keeps a face reached from two neighbours from being
    // queued twice.
    for (int head = 1; head <= oComponent.Size(); ++head) {
      const QorNepFace* face = oComponent[head];
      if (!face) return QorNepDiag::NullFace;
      for (int i = 1; i <= face->GetNbEdges(); ++i) {
        QorNepFace* across = face->GetAdjacentFace(i);
        if (across && mark(across)) oComponent.Append(across);
      }
    }
    return QorNepDiag::Success;
  }

  QorNepDiag BuildConnexMesh(QorListPtrQorNepFace& iComponent, bool iAllowReuse) {
    if (iComponent.Size() == 0) return QorNepDiag::InvalidCount;
    if (_Mesh && iAllowReuse && iComponent.Size() == _Mesh->GetNbFaces()) {
      // The reference is taken after the append: if the append throws, the destructor finds no
      // entry to release and the count stays balanced.
      _ConnexMeshes.Append(_Mesh);
      _Mesh->AddRef();
      _IsInputMeshReused = 1;
      return QorNepDiag::Success;
    }
    _IsInputMeshReused = 0;
    QorNepMesh* mesh = QorNepCreateMesh();
    if (!mesh) return QorNepDiag::NoMesh;
    // Once listed, the new mesh belongs to the destructor, even if filling it fails below. Until
    // then it must be released here.
    try {
      _ConnexMeshes.Append(mesh);
    } catch (...) {
      mesh->Release();
      throw;
    }
    if (!(_AttributeCopyBits & 1)) {
      const QorNepDiag diag = mesh->AddFaces(iComponent, nullptr);
      if (diag != QorNepDiag::Success) TraceFailure(kAddFacesTrace, diag);
      return diag;
    }
    // Copying attributes needs to know which new face came from which old one, hence this longer
    // route that also returns the new faces. The four edge and vertex lists are not used, only
    // freed.
    QorListPtrQorNepEdge* oldEdges = nullptr;
    QorListPtrQorNepEdge* newEdges = nullptr;
    QorListPtrQorNepVertex* oldVertices = nullptr;
    QorListPtrQorNepVertex* newVertices = nullptr;
    QorListPtrQorNepFace newFaces;
    const QorNepDiag diag = AdvancedAddFaces(&iComponent, oldEdges, newEdges, oldVertices, newVertices, mesh,
                                             AdvancedAddFacesMode::Fresh, &newFaces);
    delete oldEdges;
    delete newEdges;
    delete oldVertices;
    delete newVertices;
    if (diag != QorNepDiag::Success) {
      TraceFailure(kAdvancedAddFacesTrace, diag);
      return diag;
    }
    // The loop below pairs source and copy by index, so the two lists must have the same length.
    if (newFaces.Size() != iComponent.Size()) return QorNepDiag::InvalidCount;
    for (int k = iComponent.Size(); k >= 1; --k) {
      const QorNepFace* source = iComponent[k];
      QorNepFace* copy = newFaces[k];
      if (!source || !copy) return QorNepDiag::NullFace;
      const QorListPtrQorNepAttributes* attributes = source->GetAllAttributes();
      if (!attributes) continue;
      for (int a = attributes->Size(); a >= 1; --a)
        if ((*attributes)[a]) copy->AddAttribute((*attributes)[a]);
    }
    return QorNepDiag::Success;
  }

  QorNepDiag _Diag = QorNepDiag::Success;
  // No reference is taken on the input mesh at construction, so it must stay alive until Run has
  // finished.
  QorNepMesh* _Mesh;
  QorNepCell* _SeedCell;
  QorListPtrQorNepMesh _ConnexMeshes;  // one reference held on each
  unsigned char _IsInputMeshReused = 0;
  unsigned char _BuildMeshes = 1;
  unsigned char _AttributeCopyBits = 0;
  std::vector<std::unique_ptr<QorListPtrQorNepFace>> _Components;
};

}  // namespace

// Returns null for a null mesh or when memory runs short; otherwise the caller owns the operator.
// A null seed cell asks for all components, a non-null one only for the component it touches.
QorTavConnexityMeshOperator* QorTavCreateConnexityMeshOperator(QorNepMesh* iMesh, QorNepCell* iSeedCell) {
  if (!iMesh) return nullptr;
  return new (std::nothrow) QorTavConnexityMeshOperatorImpl(iMesh, iSeedCell);
}
