// Speed of the honeycomb maker: lattices of n x n cells, one layer up to
// 500 x 500 and two joined layers up to 250 x 250 (500 x 500 joined needs
// some 4.5 GB), with semi-sharp weights so that the vertex weight pass has
// work. Each size doubles n, so the time should grow four
// times per step; the rate is in faces created per second. The time covers
// the whole run (building, weights, pruning, Verification and the mesh
// check of the run protocol), not the release of the mesh.
#include "QorTavHoneyCombMaker.h"

#include "QorNepMesh.h"

#include <benchmark/benchmark.h>

namespace {

void BuildHoneycomb(benchmark::State& ioState, bool iTwoLayers) {
  const int n = static_cast<int>(ioState.range(0));
  long long faces = 0;
  for (auto _ : ioState) {
    QorTavHoneyCombMaker* maker = QorTavCreateHoneyCombMaker(nullptr);
    if (!maker) {
      ioState.SkipWithError("no honeycomb maker");
      return;
    }
    maker->SetNbCells(n, n);
    maker->SetWeights(3, 5, 2);
    if (iTwoLayers) maker->SetTwoLayers();
    if (maker->Run() != QorNepDiag::Success) {
      delete maker;
      ioState.SkipWithError("run failed");
      return;
    }
    QorNepMesh* mesh = maker->GetResultMesh();
    ioState.PauseTiming();
    faces += mesh ? mesh->GetNbFaces() : 0;
    delete maker;
    if (mesh) mesh->Release();
    ioState.ResumeTiming();
  }
  ioState.SetItemsProcessed(faces);
  ioState.counters["cells"] = static_cast<double>(n) * n;
}

void BM_HoneycombOneLayer(benchmark::State& ioState) { BuildHoneycomb(ioState, false); }
void BM_HoneycombTwoLayers(benchmark::State& ioState) { BuildHoneycomb(ioState, true); }

}  // namespace

BENCHMARK(BM_HoneycombOneLayer)->Arg(62)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoneycombTwoLayers)->Arg(62)->Arg(125)->Arg(250)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
