// The basic join of two closed loops of n edges, at n = 1 k and 10 k: the
// rate in loop edges per second should stay flat as the loops grow, since
// every search of the join goes through spatial hashing instead of a scan of
// the other loop.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavBasicJoinMeshesOperator.h"

#include "BenchBands.h"
#include "BenchTraces.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using QorBench::BuildBand;
using QorBench::EvenAngles;
using QorBench::QuietTraces;

// Times the join of band A's ring 1 with band B's ring 0, built afresh for
// every iteration (join mode: B is copied into A); items are loop edges.
void RunJoins(benchmark::State& ioState, const std::vector<double>& iAnglesA, const std::vector<double>& iAnglesB,
              double iGap) {
  QuietTraces quiet;
  for (auto _ : ioState) {
    ioState.PauseTiming();
    QorListPtrQorNepEdge a0, a1, b0, b1;
    QorNepMesh* a = BuildBand(iAnglesA, -1.0, 0.0, a0, a1);
    QorNepMesh* b = BuildBand(iAnglesB, iGap, 1.0, b0, b1);
    QorTavBasicJoinMeshesOperator join;
    join.SetBoundaries(a, a1, b, b0);
    ioState.ResumeTiming();
    const QorNepDiag diag = join.Run();
    ioState.PauseTiming();
    a->Release();
    b->Release();
    ioState.ResumeTiming();
    if (diag != QorNepDiag::Success) {
      ioState.SkipWithError("join failed");
      break;
    }
  }
  ioState.SetItemsProcessed(ioState.iterations() * static_cast<long long>(iAnglesA.size() + iAnglesB.size()));
}

// Two bands of n quads half an edge apart: their facing rims are bridged by
// one ring of n quads.
void BM_BridgeEqualLoops(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RunJoins(state, EvenAngles(n), EvenAngles(n), 0.5 * 2.0 * std::acos(-1.0) / n);
}

// A rim of n edges and one on top of it with every fourth edge split in
// two: the n - n/4 coinciding edges and their vertices are merged and the
// n/4 holes of three edges are closed by triangles.
void BM_MergeCoincidentLoops(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<double> even = EvenAngles(n);
  const double step = 2.0 * std::acos(-1.0) / n;
  std::vector<double> split;
  for (int k = 0; k < n; ++k) {
    split.push_back(even[static_cast<std::size_t>(k)]);
    if (k % 4 == 0) split.push_back(even[static_cast<std::size_t>(k)] + 0.5 * step);
  }
  RunJoins(state, even, split, 0.0);
}

// Rims of n and n + 1 edges half an edge apart: one pair of edges is forced
// together and the one hole left, with sides of n + 1 and n + 2 vertices,
// is filled by rungs.
void BM_FillBetweenUnequalLoops(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RunJoins(state, EvenAngles(n), EvenAngles(n + 1), 0.5 * 2.0 * std::acos(-1.0) / n);
}

}  // namespace

BENCHMARK(BM_BridgeEqualLoops)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeCoincidentLoops)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillBetweenUnequalLoops)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
