// Kernel speed: uniform refinement, building a large mesh cell by cell, and
// the consistency check.
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepEdge.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

namespace {

// Refines every face of a 100 x 100 torus to the level (topology and points
// from scratch each iteration); items are output grid points.
void BM_UniformRefinement(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const int n = 100;
  long long points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QorNepMesh* mesh = QorBench::BuildTorus(n, n);
    state.ResumeTiming();
    const QorListPtrQorNepFace* faces = mesh->GetFaces();
    for (int f = 1; f <= faces->Size(); ++f) benchmark::DoNotOptimize((*faces)[f]->GetPoint(1, 1, level, 0));
    // Also the edges' and vertices' points: the whole refined mesh.
    const QorListPtrQorNepEdge* edges = mesh->GetEdges();
    for (int e = 1; e <= edges->Size(); ++e) benchmark::DoNotOptimize((*edges)[e]->GetPointsAtLevel(level));
    state.PauseTiming();
    mesh->Release();
    state.ResumeTiming();
    // Distinct points of the refined closed mesh: V + E (2^L - 1) + F (2^L - 1)^2.
    const long long side = (1LL << level) - 1;
    points += static_cast<long long>(n) * n * (1 + 2 * side + side * side);
  }
  state.SetItemsProcessed(points);
  state.counters["ns_per_point"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UniformRefinement)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

// Building an n x n torus cell by cell; items are faces.
void BM_BuildMesh(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    QorNepMesh* mesh = QorBench::BuildTorus(n, n);
    benchmark::DoNotOptimize(mesh);
    state.PauseTiming();
    mesh->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_BuildMesh)->RangeMultiplier(10)->Range(10, 1000)->Unit(benchmark::kMillisecond);

void BM_Verification(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QorNepMesh* mesh = QorBench::BuildTorus(n, n);
  for (auto _ : state) benchmark::DoNotOptimize(mesh->Verification());
  state.SetItemsProcessed(state.iterations() * n * n);
  mesh->Release();
}
BENCHMARK(BM_Verification)->RangeMultiplier(10)->Range(10, 1000)->Unit(benchmark::kMillisecond);

// Moving one vertex of a refined mesh and reading a grid next to it costs
// the same whatever the size of the mesh.
void BM_LocalEditAfterRefinement(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QorNepMesh* mesh = QorBench::BuildTorus(n, n);
  const QorListPtrQorNepFace* faces = mesh->GetFaces();
  for (int f = 1; f <= faces->Size(); ++f) (*faces)[f]->GetPoint(1, 1, 3, 0);
  QorNepFace* face = (*faces)[faces->Size() / 2];
  QorNepVertex* vertex = face->GetVertex(1);
  double p[3];
  vertex->CopyCoordinates(p);
  double step = 1e-3;
  for (auto _ : state) {
    p[2] += step;
    step = -step;
    vertex->SetCoordinates(p);
    benchmark::DoNotOptimize(face->GetPoint(4, 4, 3, 0));
  }
  mesh->Release();
}
BENCHMARK(BM_LocalEditAfterRefinement)->RangeMultiplier(10)->Range(10, 300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
