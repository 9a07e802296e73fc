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

// Every face of the grid, each by its own extrusion run (by group, a fixed
// length, the check after every run on).
void BM_ExtrudeEveryFaceOneByOne(benchmark::State& state) {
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
      QorListPtrQorNepFace one;
      one.Append(grid->_Faces[k]);
      std::unique_ptr<QorTavExtrudeFacesOperator> op(QorTavCreateExtrudeFacesOperator(grid->_Mesh, grid->_Editor));
      op->AddFaces(&one);
      op->SetPureExtrusion(1);
      op->SetLength(0.5);
      if (op->Run() != QorNepDiag::Success) {
        state.SkipWithError("extrusion failed");
        break;
      }
    }
    state.PauseTiming();
    grid.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(n) * n);
}
BENCHMARK(BM_ExtrudeEveryFaceOneByOne)->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

// Every face of the grid removed through the mesh-editing object, each
// removal followed by the update that prunes what it left unused and
// compacts the lists.
void BM_RemoveFaceThenUpdateOneByOne(benchmark::State& state) {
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
      grid->_Editor->RemoveFace(grid->_Faces[k]);
      grid->_Editor->UpdateCurrentMesh();
    }
    if (grid->_Mesh->GetNbFaces() != 0 || grid->_Mesh->GetFaces()->Size() != 0) state.SkipWithError("faces left");
    state.PauseTiming();
    grid.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(n) * n);
}
BENCHMARK(BM_RemoveFaceThenUpdateOneByOne)->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
