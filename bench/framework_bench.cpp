// Speed of the mesh-editing object: copying a mesh face by face into an
// empty one, and the check that follows every run.
#include "QorTavMeshTopoModifOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

namespace {

// AddFaces of an n x n quad grid into an empty mesh, with the new faces and
// the four pairing tables; items are faces copied.
void BM_AddFaces(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QorNepMesh* source = QorBench::BuildQuadGrid(n);
  if (!source) {
    state.SkipWithError("no source mesh");
    return;
  }
  QorListPtrQorNepFace faces = *source->GetFaces();
  for (auto _ : state) {
    state.PauseTiming();
    QorNepMesh* target = QorNepCreateMesh();
    QorTavMeshTopoModifOperator* editor = QorTavCreateMeshTopoModifOperator(target);
    QorListPtrQorNepFace newFaces;
    QorListPtrQorNepEdge oldEdges, newEdges;
    QorListPtrQorNepVertex oldVertices, newVertices;
    state.ResumeTiming();
    const QorNepDiag diag = editor->AddFaces(faces, &newFaces, &oldEdges, &newEdges, &oldVertices, &newVertices);
    state.PauseTiming();
    if (diag != QorNepDiag::Success || newFaces.Size() != faces.Size()) state.SkipWithError("copy failed");
    editor->Release();
    target->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(faces.Size()));
  source->Release();
}
BENCHMARK(BM_AddFaces)->RangeMultiplier(2)->Range(32, 316)->Unit(benchmark::kMillisecond);

// The check after a run on an n x n torus (1000: a million faces); items are
// faces checked.
void BM_CheckCurrentMesh(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QorNepMesh* mesh = QorBench::BuildTorus(n, n);
  if (!mesh) {
    state.SkipWithError("no mesh");
    return;
  }
  QorTavMeshTopoModifOperator* editor = QorTavCreateMeshTopoModifOperator(mesh);
  for (auto _ : state) {
    const QorNepDiag diag = editor->CheckCurrentMesh(0);
    if (diag != QorNepDiag::Success) state.SkipWithError("check failed");
    benchmark::DoNotOptimize(diag);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(mesh->GetNbFaces()));
  editor->Release();
  mesh->Release();
}
BENCHMARK(BM_CheckCurrentMesh)->RangeMultiplier(2)->Range(125, 1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
