// Kernel speed: uniform refinement, building a large mesh cell by cell, and
// the consistency check.
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorNepEdge.h"

#include "BenchMemory.h"
#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

#include <cmath>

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

// What a mesh costs: an n x n torus built cell by cell, its resident bytes
// per face (the face with its share of vertices and edges, the lists and
// the tag table) and the peak on the way; items are faces built.
void BM_MeshBytesPerFace(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double perFace = 0.0, peakPerFace = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    QorBench::TrimHeap();
    const double before = QorBench::ResidentBytes();
    QorBench::ResetPeakResidentBytes();
    state.ResumeTiming();
    QorNepMesh* mesh = QorBench::BuildTorus(n, n);
    state.PauseTiming();
    QorBench::TrimHeap();
    const double faces = static_cast<double>(mesh->GetNbFaces());
    perFace = (QorBench::ResidentBytes() - before) / faces;
    peakPerFace = (QorBench::PeakResidentBytes() - before) / faces;
    mesh->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n * n);
  state.counters["bytes/face"] = perFace;
  state.counters["peak_bytes/face"] = peakPerFace;
}
BENCHMARK(BM_MeshBytesPerFace)->Arg(100)->Arg(316)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

// One face of n sides on a circle; a vertex's and an edge's points at level
// 11 asked alone (the tables dropped before each request). The peak of
// resident bytes above the mesh shows the request's memory.
QorNepMesh* BuildPolygon(int iSides) {
  QorNepMesh* mesh = QorNepCreateMesh();
  const double pi = std::acos(-1.0);
  QorListPtrQorNepEdge loop;
  QorNepVertex* first = nullptr;
  QorNepVertex* previous = nullptr;
  for (int k = 0; k < iSides; ++k) {
    const double p[3] = {std::cos(2 * pi * k / iSides), std::sin(2 * pi * k / iSides), 0.0};
    QorNepVertex* vertex = mesh->CreateVertex(p);
    if (previous) loop.Append(mesh->CreateEdge(previous, vertex));
    else first = vertex;
    previous = vertex;
  }
  loop.Append(mesh->CreateEdge(previous, first));
  mesh->CreateFace(loop);
  return mesh;
}

void RunPolygonRequest(benchmark::State& state, bool iEdge) {
  const int sides = static_cast<int>(state.range(0));
  const int level = 11;
  QorNepMesh* mesh = BuildPolygon(sides);
  QorNepFace* face = (*mesh->GetFaces())[1];
  double peak = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    mesh->DropLevelTablesAbove(0);
    QorBench::TrimHeap();
    const double before = QorBench::ResidentBytes();
    QorBench::ResetPeakResidentBytes();
    state.ResumeTiming();
    if (iEdge)
      benchmark::DoNotOptimize(face->GetEdge(sides / 2)->GetPointsAtLevel(level));
    else
      benchmark::DoNotOptimize(face->GetVertex(sides / 2)->GetPoint(level, 1));
    state.PauseTiming();
    peak = QorBench::PeakResidentBytes() - before;
    state.ResumeTiming();
  }
  mesh->Release();
  state.counters["peak_bytes"] = peak;
}

void BM_PolygonVertexLevel11(benchmark::State& state) { RunPolygonRequest(state, false); }
void BM_PolygonEdgeLevel11(benchmark::State& state) { RunPolygonRequest(state, true); }
BENCHMARK(BM_PolygonVertexLevel11)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolygonEdgeLevel11)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
