// The basic join of two closed loops of n edges, at n = 1 k and 10 k: the
// rate in loop edges per second should stay flat as the loops grow, since
// every search of the join goes through spatial hashing instead of a scan of
// the other loop.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavBasicJoinMeshesOperator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <streambuf>
#include <vector>

namespace {

// A band of quads between two rings of points (ring 0 at z0, ring 1 at z1)
// round z: ring r holds the angles iAngles, radius 1. The band's ring-0
// edges are listed in oRim0 and its ring-1 edges in oRim1, in angle order.
QorNepMesh* BuildBand(const std::vector<double>& iAngles, double iZ0, double iZ1, QorListPtrQorNepEdge& oRim0,
                      QorListPtrQorNepEdge& oRim1) {
  QorNepMesh* mesh = QorNepCreateMesh();
  const int n = static_cast<int>(iAngles.size());
  std::vector<QorNepVertex*> rings[2];
  for (int r = 0; r < 2; ++r)
    for (const double a : iAngles) {
      const double p[3] = {std::cos(a), std::sin(a), r == 0 ? iZ0 : iZ1};
      rings[r].push_back(mesh->CreateVertex(p));
    }
  std::vector<QorNepEdge*> around[2], up;
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < n; ++k) around[r].push_back(mesh->CreateEdge(rings[r][k], rings[r][(k + 1) % n]));
  for (int k = 0; k < n; ++k) up.push_back(mesh->CreateEdge(rings[0][k], rings[1][k]));
  for (int k = 0; k < n; ++k) {
    QorListPtrQorNepEdge loop;
    loop.Append(around[0][k]);
    loop.Append(up[(k + 1) % n]);
    loop.Append(around[1][k]);
    loop.Append(up[k]);
    mesh->CreateFace(loop);
  }
  for (int k = 0; k < n; ++k) {
    oRim0.Append(around[0][k]);
    oRim1.Append(around[1][k]);
  }
  return mesh;
}

std::vector<double> EvenAngles(int iN) {
  std::vector<double> angles;
  const double pi = std::acos(-1.0);
  for (int k = 0; k < iN; ++k) angles.push_back(2.0 * pi * k / iN);
  return angles;
}

// The join's traces (the modeler's stream writes to std::clog's buffer) are
// dropped while the benchmark runs.
struct QuietTraces {
  struct Drop : std::streambuf {
    int overflow(int iC) override { return iC; }
  };
  QuietTraces() : _Old(std::clog.rdbuf(&_Drop)) {}
  ~QuietTraces() { std::clog.rdbuf(_Old); }
  Drop _Drop;
  std::streambuf* _Old;
};

// Two bands of n quads half an edge apart: their facing rims are bridged by
// one ring of n quads (join mode, the second band copied in).
void BM_BridgeEqualLoops(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double gap = 0.5 * 2.0 * std::acos(-1.0) / n;
  QuietTraces quiet;
  for (auto _ : state) {
    state.PauseTiming();
    QorListPtrQorNepEdge a0, a1, b0, b1;
    QorNepMesh* a = BuildBand(EvenAngles(n), -1.0, 0.0, a0, a1);
    QorNepMesh* b = BuildBand(EvenAngles(n), gap, 1.0, b0, b1);
    QorTavBasicJoinMeshesOperator join;
    join.SetBoundaries(a, a1, b, b0);
    state.ResumeTiming();
    const QorNepDiag diag = join.Run();
    state.PauseTiming();
    a->Release();
    b->Release();
    state.ResumeTiming();
    if (diag != QorNepDiag::Success) {
      state.SkipWithError("join failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 2 * n);
}

// A rim of n edges and one on top of it with every fourth edge split in
// two: the n - n/4 coinciding edges and their vertices are merged and the
// n/4 holes of three edges are closed by triangles.
void BM_MergeCoincidentLoops(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> split;
  const std::vector<double> even = EvenAngles(n);
  const double step = 2.0 * std::acos(-1.0) / n;
  for (int k = 0; k < n; ++k) {
    split.push_back(even[static_cast<std::size_t>(k)]);
    if (k % 4 == 0) split.push_back(even[static_cast<std::size_t>(k)] + 0.5 * step);
  }
  QuietTraces quiet;
  for (auto _ : state) {
    state.PauseTiming();
    QorListPtrQorNepEdge a0, a1, b0, b1;
    QorNepMesh* a = BuildBand(even, -1.0, 0.0, a0, a1);
    QorNepMesh* b = BuildBand(split, 0.0, 1.0, b0, b1);
    QorTavBasicJoinMeshesOperator join;
    join.SetBoundaries(a, a1, b, b0);
    state.ResumeTiming();
    const QorNepDiag diag = join.Run();
    state.PauseTiming();
    a->Release();
    b->Release();
    state.ResumeTiming();
    if (diag != QorNepDiag::Success) {
      state.SkipWithError("join failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * (n + static_cast<long long>(split.size())));
}

// Rims of n and n + 1 edges half an edge apart: one pair of edges is forced
// together and the one hole left, with sides of n + 1 and n + 2 vertices,
// is filled by rungs.
void BM_FillBetweenUnequalLoops(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double gap = 0.5 * 2.0 * std::acos(-1.0) / n;
  QuietTraces quiet;
  for (auto _ : state) {
    state.PauseTiming();
    QorListPtrQorNepEdge a0, a1, b0, b1;
    QorNepMesh* a = BuildBand(EvenAngles(n), -1.0, 0.0, a0, a1);
    QorNepMesh* b = BuildBand(EvenAngles(n + 1), gap, 1.0, b0, b1);
    QorTavBasicJoinMeshesOperator join;
    join.SetBoundaries(a, a1, b, b0);
    state.ResumeTiming();
    const QorNepDiag diag = join.Run();
    state.PauseTiming();
    a->Release();
    b->Release();
    state.ResumeTiming();
    if (diag != QorNepDiag::Success) {
      state.SkipWithError("join failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * (2 * n + 1));
}

}  // namespace

BENCHMARK(BM_BridgeEqualLoops)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeCoincidentLoops)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillBetweenUnequalLoops)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
