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
