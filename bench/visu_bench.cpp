// Speed of the multi-resolution display tessellation: a whole torus pushed
// into a store that only counts what it receives, every face at level 2,
// and with levels chosen by a sag tolerance. The rate is in triangles per
// second; three mesh sizes show whether the cost stays linear.
#include "QorNepVisuCreator.h"
#include "QorNepVisuStore.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

// A torus of n x n quads (radii 3 and 1), with a small ripple so that faces
// do not all see the same geometry, built cell by cell through the kernel.
QorNepMesh* BuildTorus(int iN) {
  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) return nullptr;
  const double pi = std::acos(-1.0);
  auto at = [&](int i, int j) { return static_cast<std::size_t>(((j + iN) % iN) * iN + (i + iN) % iN); };
  std::vector<QorNepVertex*> v(static_cast<std::size_t>(iN * iN));
  for (int j = 0; j < iN; ++j)
    for (int i = 0; i < iN; ++i) {
      const double a = 2 * pi * i / iN, b = 2 * pi * j / iN;
      const double r = 1.0 + 0.05 * std::sin(7 * a + 3 * b);
      const double p[3] = {(3 + r * std::cos(b)) * std::cos(a), (3 + r * std::cos(b)) * std::sin(a), r * std::sin(b)};
      v[at(i, j)] = mesh->CreateVertex(p);
    }
  std::vector<QorNepEdge*> along(v.size()), across(v.size());
  for (int j = 0; j < iN; ++j)
    for (int i = 0; i < iN; ++i) {
      along[at(i, j)] = mesh->CreateEdge(v[at(i, j)], v[at(i + 1, j)]);
      across[at(i, j)] = mesh->CreateEdge(v[at(i, j)], v[at(i, j + 1)]);
    }
  QorListPtrQorNepEdge loop;
  for (int j = 0; j < iN; ++j)
    for (int i = 0; i < iN; ++i) {
      loop.RemoveAll();
      loop.Append(along[at(i, j)]);
      loop.Append(across[at(i + 1, j)]);
      loop.Append(along[at(i, j + 1)]);
      loop.Append(across[at(i, j)]);
      mesh->CreateFace(loop);
    }
  return mesh;
}

// One torus per size for the whole program: building 100k faces is not what
// is measured.
QorNepMesh* TorusOfSize(int iN) {
  static std::map<int, QorNepMesh*> meshes;
  QorNepMesh*& mesh = meshes[iN];
  if (!mesh) mesh = BuildTorus(iN);
  return mesh;
}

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
  QorNepMesh* mesh = TorusOfSize(n);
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
