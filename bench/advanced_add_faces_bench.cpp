// Copying a whole mesh into an empty one with AdvancedAddFaces: the tables
// are looked up through hash maps, so the rate in faces per second should
// stay flat as the mesh grows.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

namespace {

// A torus of 100 x range(0) quads copied in Fresh mode into an empty mesh;
// items are faces.
void BM_AdvancedAddFacesFresh(benchmark::State& state) {
  const int nbU = 100;
  const int nbV = static_cast<int>(state.range(0));
  QorNepMesh* source = QorBench::BuildTorus(nbU, nbV);
  QorListPtrQorNepFace faces;
  const QorListPtrQorNepFace* all = source->GetFaces();
  for (int f = 1; f <= all->Size(); ++f)
    if ((*all)[f]) faces.Append((*all)[f]);
  for (auto _ : state) {
    state.PauseTiming();
    QorNepMesh* target = QorNepCreateMesh();
    QorListPtrQorNepEdge* oldEdges = nullptr;
    QorListPtrQorNepEdge* newEdges = nullptr;
    QorListPtrQorNepVertex* oldVertices = nullptr;
    QorListPtrQorNepVertex* newVertices = nullptr;
    state.ResumeTiming();
    const QorNepDiag diag = AdvancedAddFaces(&faces, oldEdges, newEdges, oldVertices, newVertices, target,
                                             AdvancedAddFacesMode::Fresh, nullptr);
    state.PauseTiming();
    if (diag != QorNepDiag::Success) state.SkipWithError("AdvancedAddFaces failed");
    delete oldEdges;
    delete newEdges;
    delete oldVertices;
    delete newVertices;
    target->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * faces.Size());
  source->Release();
}
BENCHMARK(BM_AdvancedAddFacesFresh)->RangeMultiplier(4)->Range(16, 1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
