// Speed of the multi-resolution display tessellation: a whole torus pushed
// into a store that only counts what it receives, every face at level 2,
// and with levels chosen by a sag tolerance; and every face at level 2 on a
// mesh that holds its level-2 tables before the runs. The rate is in
// triangles per second; three mesh sizes show whether the cost stays linear.
#include "QorNepMRSubdivisionOperator.h"
#include "QorNepMesh.h"
#include "QorNepVisuCreator.h"
#include "QorNepVisuStore.h"

#include "BenchCountingStore.h"
#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {


// A torus whose every face the kernel holds at level 2, computed before any
// display run: a run draws from the tables the mesh holds and gives back
// only the ones it makes.
QorNepMesh* BuildRippledTorusAtLevel2(int iN) {
  QorNepMesh* mesh = QorBench::BuildRippledTorus(iN);
  QorNepMRSubdivisionOperator* subdivision = mesh ? QorNepCreateMRSubdivision(mesh, 2, 1) : nullptr;
  if (!subdivision) return mesh;
  const QorListPtrQorNepFace* faces = mesh->GetFaces();
  for (int k = 1; k <= faces->Size(); ++k) subdivision->SubdivideFace((*faces)[k], 2);
  delete subdivision;
  return mesh;
}

void RunCreator(benchmark::State& ioState, bool iSag, bool iHeld = false) {
  const int n = static_cast<int>(ioState.range(0));
  // One torus per size for the whole program: building 100k faces is not
  // what is measured.
  QorNepMesh* mesh = QorBench::MeshOfSize(n, iHeld ? BuildRippledTorusAtLevel2 : QorBench::BuildRippledTorus);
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
    QorBench::CountingStore warm;
    if (creator->Run(&warm) != 0) {
      ioState.SkipWithError("Run failed");
      delete creator;
      return;
    }
  }
  long long triangles = 0, faces = 0;
  for (auto _ : ioState) {
    QorBench::CountingStore store;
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
void BM_VisuMultiResLevel2Held(benchmark::State& ioState) { RunCreator(ioState, false, true); }

// The mono-resolution creator asked for every face's data at level 3, one
// face after the other, as a host filling its own buffers would; the
// arrays are deleted at once.
void BM_VisuMonoResLevel3(benchmark::State& ioState) {
  const int n = static_cast<int>(ioState.range(0));
  QorNepMesh* mesh = QorBench::MeshOfSize(n, QorBench::BuildRippledTorus);
  QorNepVisuCreator* creator = mesh ? QorCreateVisuMonoResRep(mesh) : nullptr;
  if (!creator) {
    ioState.SkipWithError("no mesh or creator");
    return;
  }
  creator->SetLevelMax(3);
  const QorListPtrQorNepFace* faces = mesh->GetFaces();
  long long triangles = 0;
  for (auto _ : ioState) {
    for (int k = 1; k <= faces->Size(); ++k) {
      float *points = nullptr, *normals = nullptr;
      int *list = nullptr, *strips = nullptr, *lengths = nullptr, *fans = nullptr, *fanLengths = nullptr;
      int nbPoints = 0, nbNormals = 0, nbTriangles = 0, nbStrips = 0, nbFans = 0;
      if (creator->GetData((*faces)[k], points, nbPoints, normals, nbNormals, list, nbTriangles, strips, nbStrips,
                           lengths, fans, nbFans, fanLengths) != 0) {
        ioState.SkipWithError("GetData failed");
        break;
      }
      triangles += nbTriangles;
      for (int s = 0; s < nbStrips; ++s) triangles += lengths[s] - 2;
      benchmark::DoNotOptimize(points);
      delete[] points;
      delete[] normals;
      delete[] list;
      delete[] strips;
      delete[] lengths;
      delete[] fans;
      delete[] fanLengths;
    }
  }
  delete creator;
  ioState.SetItemsProcessed(triangles);
  ioState.counters["faces"] = static_cast<double>(n) * n;
}

// 100 x 100, 173 x 173 and 316 x 316 quads: 10k, 30k and 100k faces.
BENCHMARK(BM_VisuMultiResLevel2)->Arg(100)->Arg(173)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisuMultiResSag)->Arg(100)->Arg(173)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisuMultiResLevel2Held)->Arg(100)->Arg(173)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisuMonoResLevel3)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
