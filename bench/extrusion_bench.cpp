// Speed of the face extrusion as a host drives it: every face of a quad grid
// extruded by its own operator run, and all of them as one group in one
// run. Items are faces extruded. The one-by-one runs are made on grids of
// growing size for the same number of faces, so that the time of one
// extrusion shows whether it depends on the rest of the mesh; a last case
// hands many separate faces to one run.
#include "QorTavExtrudeFacesOperator.h"
#include "QorTavMeshTopoModifOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutputCapture.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One extrusion request as a host makes it: by group, a fixed length.
QorNepDiag Extrude(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor, QorListPtrQorNepFace& iFaces) {
  std::unique_ptr<QorTavExtrudeFacesOperator> op(QorTavCreateExtrudeFacesOperator(iMesh, iEditor));
  if (!op) return QorNepDiag::NullObject;
  op->AddFaces(&iFaces);
  op->SetPureExtrusion(1);
  op->SetLength(0.5);
  return op->Run();
}

// Arguments: the grid's side n, the number of faces extruded, each by a run
// of its own (the first ones of the grid, row by row), and whether the
// mesh-editing object checks the whole mesh after every run (1, the
// default) or not (0: a host's choice for bulk work; each run then writes a
// warning line, kept out of the output).
void BM_ExtrudeFacesOneByOne(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  const bool checks = state.range(2) != 0;
  QorWekOutputCapture warnings;
  for (auto _ : state) {
    state.PauseTiming();
    QorNepMesh* mesh = QorBench::BuildQuadGrid(n);
    QorTavMeshTopoModifOperator* editor = mesh ? QorTavCreateMeshTopoModifOperator(mesh) : nullptr;
    if (!editor) {
      state.SkipWithError("no grid");
      if (mesh) mesh->Release();
      return;
    }
    editor->SetEnableChecks(checks ? 1 : 0);
    // The faces are picked before the first run: the runs change the list.
    const QorListPtrQorNepFace all = *mesh->GetFaces();
    state.ResumeTiming();
    for (int k = 1; k <= count; ++k) {
      QorListPtrQorNepFace one;
      one.Append(all[k]);
      if (Extrude(mesh, editor, one) != QorNepDiag::Success) {
        state.SkipWithError("extrusion failed");
        break;
      }
    }
    state.PauseTiming();
    warnings.Clear();
    editor->Release();
    mesh->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["mesh_faces"] = double(n) * n;
}
BENCHMARK(BM_ExtrudeFacesOneByOne)
    ->ArgNames({"side", "faces", "checks"})
    ->Args({25, 400, 1})
    ->Args({50, 400, 1})
    ->Args({100, 400, 1})
    ->Args({200, 400, 1})
    ->Args({25, 400, 0})
    ->Args({50, 400, 0})
    ->Args({100, 400, 0})
    ->Args({200, 400, 0})
    ->Args({100, 100 * 100, 0})
    ->Unit(benchmark::kMillisecond);

// Every face of an n x n grid as one group, in one run.
void BM_ExtrudeAllFacesAsOneGroup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    QorNepMesh* mesh = QorBench::BuildQuadGrid(n);
    QorTavMeshTopoModifOperator* editor = mesh ? QorTavCreateMeshTopoModifOperator(mesh) : nullptr;
    if (!editor) {
      state.SkipWithError("no grid");
      if (mesh) mesh->Release();
      return;
    }
    QorListPtrQorNepFace all = *mesh->GetFaces();
    state.ResumeTiming();
    if (Extrude(mesh, editor, all) != QorNepDiag::Success) state.SkipWithError("extrusion failed");
    state.PauseTiming();
    editor->Release();
    mesh->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(n) * n);
}
BENCHMARK(BM_ExtrudeAllFacesAsOneGroup)->RangeMultiplier(2)->Range(25, 200)->Unit(benchmark::kMillisecond);

// One run whose parameter holds every other face of every other row of an
// n x n grid: n^2 / 4 faces, none touching another, so as many groups, each
// handed to a sub-operator of its own.
void BM_ExtrudeSeparateFacesInOneRun(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  long long count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QorNepMesh* mesh = QorBench::BuildQuadGrid(n);
    QorTavMeshTopoModifOperator* editor = mesh ? QorTavCreateMeshTopoModifOperator(mesh) : nullptr;
    if (!editor) {
      state.SkipWithError("no grid");
      if (mesh) mesh->Release();
      return;
    }
    const QorListPtrQorNepFace& all = *mesh->GetFaces();
    QorListPtrQorNepFace apart;
    for (int j = 0; j < n; j += 2)
      for (int i = 0; i < n; i += 2) apart.Append(all[j * n + i + 1]);
    count = apart.Size();
    state.ResumeTiming();
    if (Extrude(mesh, editor, apart) != QorNepDiag::Success) state.SkipWithError("extrusion failed");
    state.PauseTiming();
    editor->Release();
    mesh->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ExtrudeSeparateFacesInOneRun)->RangeMultiplier(2)->Range(16, 64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
