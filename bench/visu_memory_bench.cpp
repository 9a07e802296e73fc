// Memory of the sag-tolerance display (and of the display at level 2) of a
// rippled torus, read from the
// process: what the mesh alone holds, the peak while the creator runs, what
// stays resident once Run has returned and once the creator is deleted. Each
// size is a mesh of its own, built and released inside the one iteration,
// so that no other run's tables are counted. A second Run shows what a warm
// run (the level points a first run may have left) costs.
#include "QorNepMesh.h"
#include "QorNepVisuCreator.h"

#include "BenchCountingStore.h"
#include "BenchMemory.h"
#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

double Megabytes(double iBytes) { return iBytes / (1024.0 * 1024.0); }

// Sag tolerance, or every face at level 2 (iLevel2).
void RunMemory(benchmark::State& ioState, bool iLevel2) {
  const int n = static_cast<int>(ioState.range(0));
  double meshMB = 0.0, peakMB = 0.0, peakAboveMB = 0.0, afterRunMB = 0.0, afterDeleteMB = 0.0;
  double coldSeconds = 0.0, warmSeconds = 0.0, warmPeakAboveMB = 0.0;
  long long triangles = 0;
  for (auto _ : ioState) {
    QorBench::TrimHeap();
    const double start = QorBench::ResidentBytes();
    QorNepMesh* mesh = QorBench::BuildRippledTorus(n);
    QorNepVisuCreator* creator = mesh ? QorCreateVisuMultiResRep(mesh) : nullptr;
    if (!creator) {
      ioState.SkipWithError("no mesh or creator");
      if (mesh) mesh->Release();
      return;
    }
    if (iLevel2) {
      creator->SetMonoResMode();
      creator->SetLevel(2);
    } else {
      // The tolerance of visu_bench's sag run.
      const double step = 2 * std::acos(-1.0) / n;
      creator->SetTesselationSag();
      creator->SetTol(step * step / 80.0);
    }
    QorBench::TrimHeap();
    const double withMesh = QorBench::ResidentBytes();
    QorBench::ResetPeakResidentBytes();
    QorBench::CountingStore cold;
    const auto t0 = std::chrono::steady_clock::now();
    const int result = creator->Run(&cold);
    const auto t1 = std::chrono::steady_clock::now();
    peakMB = Megabytes(QorBench::PeakResidentBytes());
    peakAboveMB = Megabytes(QorBench::PeakResidentBytes() - withMesh);
    QorBench::TrimHeap();
    afterRunMB = Megabytes(QorBench::ResidentBytes() - start);
    QorBench::ResetPeakResidentBytes();
    QorBench::CountingStore warm;
    const auto t2 = std::chrono::steady_clock::now();
    creator->Run(&warm);
    const auto t3 = std::chrono::steady_clock::now();
    warmPeakAboveMB = Megabytes(QorBench::PeakResidentBytes() - withMesh);
    delete creator;
    QorBench::TrimHeap();
    afterDeleteMB = Megabytes(QorBench::ResidentBytes() - start);
    meshMB = Megabytes(withMesh - start);
    mesh->Release();
    if (result != 0) {
      ioState.SkipWithError("Run failed");
      return;
    }
    triangles = cold.triangles;
    coldSeconds = std::chrono::duration<double>(t1 - t0).count();
    warmSeconds = std::chrono::duration<double>(t3 - t2).count();
  }
  ioState.counters["faces"] = static_cast<double>(n) * n;
  ioState.counters["triangles"] = static_cast<double>(triangles);
  ioState.counters["mesh_MB"] = meshMB;
  ioState.counters["peak_MB"] = peakMB;
  ioState.counters["peak_above_mesh_MB"] = peakAboveMB;
  ioState.counters["after_run_MB"] = afterRunMB;
  ioState.counters["after_delete_MB"] = afterDeleteMB;
  ioState.counters["warm_peak_above_mesh_MB"] = warmPeakAboveMB;
  ioState.counters["cold_Mtri/s"] = coldSeconds > 0 ? static_cast<double>(triangles) / coldSeconds / 1e6 : 0.0;
  ioState.counters["warm_Mtri/s"] = warmSeconds > 0 ? static_cast<double>(triangles) / warmSeconds / 1e6 : 0.0;
}

void BM_VisuSagMemory(benchmark::State& ioState) { RunMemory(ioState, false); }
void BM_VisuLevel2Memory(benchmark::State& ioState) { RunMemory(ioState, true); }

// 10k, 30k and 100k faces: the peak above the mesh should not grow with it.
BENCHMARK(BM_VisuLevel2Memory)->Arg(100)->Arg(316)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisuSagMemory)->Arg(100)->Arg(173)->Arg(316)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
