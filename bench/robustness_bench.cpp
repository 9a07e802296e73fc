// Repeated small edits on a large mesh: their cost must follow what each
// edit touches, not the size of the mesh. Every face of an n x n quad grid
// is extruded by a run of its own, or removed and the mesh updated, one face
// at a time; items are faces, so the rate at 400 x 400 (160 000 faces)
// should stay close to the rate at 100 x 100 (10 000 faces).
#include "QorTavExtrudeFacesOperator.h"
#include "QorTavMeshTopoModifOperator.h"

#include "QorNepFace.h"
#include "QorNepMesh.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Grid {
  explicit Grid(int iN) : _Mesh(QorBench::BuildQuadGrid(iN)) {
    if (_Mesh) _Editor = QorTavCreateMeshTopoModifOperator(_Mesh);
    // The faces are picked before the first edit: the edits change the list.
    if (_Editor) _Faces = *_Mesh->GetFaces();
  }
  ~Grid() {
    if (_Editor) _Editor->Release();
    if (_Mesh) _Mesh->Release();
  }
  Grid(const Grid&) = delete;
  Grid& operator=(const Grid&) = delete;
  QorNepMesh* _Mesh = nullptr;
  QorTavMeshTopoModifOperator* _Editor = nullptr;
  QorListPtrQorNepFace _Faces;
};

// Times iEdit on every face of a fresh n x n grid, one face at a time; the
// grid is built and destroyed outside the timing.
template <class Edit>
void EveryFaceOneByOne(benchmark::State& state, Edit&& iEdit) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto grid = std::make_unique<Grid>(n);
    if (!grid->_Editor) {
      state.SkipWithError("no grid");
      return;
    }
    state.ResumeTiming();
    for (int k = 1; k <= grid->_Faces.Size(); ++k) {
      if (!iEdit(*grid, grid->_Faces[k])) {
        state.SkipWithError("an edit failed");
        break;
      }
    }
    state.PauseTiming();
    grid.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(n) * n);
}

// Each face by its own extrusion run (by group, a fixed length, the check
// after every run on).
void BM_ExtrudeEveryFaceOneByOne(benchmark::State& state) {
  EveryFaceOneByOne(state, [](Grid& ioGrid, QorNepFace* iFace) {
    QorListPtrQorNepFace one;
    one.Append(iFace);
    std::unique_ptr<QorTavExtrudeFacesOperator> op(QorTavCreateExtrudeFacesOperator(ioGrid._Mesh, ioGrid._Editor));
    op->AddFaces(&one);
    op->SetPureExtrusion(1);
    op->SetLength(0.5);
    return op->Run() == QorNepDiag::Success;
  });
}
BENCHMARK(BM_ExtrudeEveryFaceOneByOne)->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each face removed through the mesh-editing object, followed by the update
// that prunes what it left unused and compacts the lists.
void BM_RemoveFaceThenUpdateOneByOne(benchmark::State& state) {
  EveryFaceOneByOne(state, [](Grid& ioGrid, QorNepFace* iFace) {
    return ioGrid._Editor->RemoveFace(iFace) == QorNepDiag::Success &&
           ioGrid._Editor->UpdateCurrentMesh() == QorNepDiag::Success;
  });
}
BENCHMARK(BM_RemoveFaceThenUpdateOneByOne)->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
