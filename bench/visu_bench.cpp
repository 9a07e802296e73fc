// Speed of the multi-resolution display tessellation: a whole torus pushed
// into a store that only counts what it receives, every face at level 2,
// and with levels chosen by a sag tolerance. The rate is in triangles per
// second; three mesh sizes show whether the cost stays linear.
#include "QorNepVisuCreator.h"
#include "QorNepVisuStore.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Counts triangles as a renderer would draw them: a strip of k indices
// gives k - 2, and so does a fan of k indices, whose last index repeats its
// first rim point to close it.
class CountingStore : public QorNepVisuStore {
public:
  using QorNepVisuStore::StoreFace;

  int StoreFace(int, unsigned char, float* iPoints, int, float*, int, int*, int iNbTriangles, int*, int iNbStrips,
                int* iStripLengths, int*, int iNbFans, int* iFanLengths, int, unsigned char) override {
    long long count = iNbTriangles;
    for (int s = 0; s < iNbStrips; ++s) count += iStripLengths[s] - 2;
    for (int f = 0; f < iNbFans; ++f) count += iFanLengths[f] - 2;
    triangles += count;
    benchmark::DoNotOptimize(iPoints);
    ++faces;
    return 0;
  }

  int StoreEdge(int, unsigned char, int iNbIndices, int, int, int*, short) override {
    indices += iNbIndices;
    return 0;
  }

  long long triangles = 0, faces = 0, indices = 0;
};

void RunCreator(benchmark::State& ioState, bool iSag) {
  const int n = static_cast<int>(ioState.range(0));
  // One torus per size for the whole program: building 100k faces is not
  // what is measured.
  QorNepMesh* mesh = QorBench::MeshOfSize(n, QorBench::BuildRippledTorus);
  QorNepVisuCreator* creator = mesh ? QorCreateVisuMultiResRep(mesh) : nullptr;
  if (!creator) {
    ioState.SkipWithError("no mesh or creator");
    return;
  }
  if (iSag) {
    // The chord sag of a tube edge at level 0 is about (2 pi / n)^2 / 8; a
    // tenth of it stops most edges at level 2, the ripple sends some to 3.
    const double step = 2 * std::acos(-1.0) / n;
    creator->SetTesselationSag();
    creator->SetTol(step * step / 80.0);
  } else {
    creator->SetMonoResMode();
    creator->SetLevel(2);
  }
  // One run outside the timing lets the kernel compute its level points.
  {
    CountingStore warm;
    if (creator->Run(&warm) != 0) {
      ioState.SkipWithError("Run failed");
      delete creator;
      return;
    }
  }
  long long triangles = 0, faces = 0;
  for (auto _ : ioState) {
    CountingStore store;
    creator->Run(&store);
    triangles += store.triangles;
    faces += store.faces;
  }
  delete creator;
  ioState.SetItemsProcessed(triangles);
  ioState.counters["faces"] = static_cast<double>(n) * n;
  ioState.counters["triangles/face"] = faces ? static_cast<double>(triangles) / static_cast<double>(faces) : 0.0;
}

void BM_VisuMultiResLevel2(benchmark::State& ioState) { RunCreator(ioState, false); }
void BM_VisuMultiResSag(benchmark::State& ioState) { RunCreator(ioState, true); }

// 100 x 100, 173 x 173 and 316 x 316 quads: 10k, 30k and 100k faces.
BENCHMARK(BM_VisuMultiResLevel2)->Arg(100)->Arg(173)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisuMultiResSag)->Arg(100)->Arg(173)->Arg(316)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
