// Copying a whole mesh into an empty one with AdvancedAddFaces: the tables
// are looked up through hash maps, so the rate in faces per second should
// stay flat as the mesh grows.
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorTavMeshFunctions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A closed torus of iU x iV quads built cell by cell through the kernel.
QorNepMesh* BuildTorus(int iU, int iV) {
  QorNepMesh* mesh = QorNepCreateMesh();
  const double pi = std::acos(-1.0);
  auto at = [&](int i, int j) { return static_cast<std::size_t>(((j + iV) % iV) * iU + (i + iU) % iU); };
  std::vector<QorNepVertex*> vertices(static_cast<std::size_t>(iU) * iV);
  for (int j = 0; j < iV; ++j)
    for (int i = 0; i < iU; ++i) {
      const double a = 2 * pi * i / iU, b = 2 * pi * j / iV;
      const double p[3] = {(3 + std::cos(b)) * std::cos(a), (3 + std::cos(b)) * std::sin(a), std::sin(b)};
      vertices[at(i, j)] = mesh->CreateVertex(p);
    }
  std::vector<QorNepEdge*> alongU(vertices.size()), alongV(vertices.size());
  for (int j = 0; j < iV; ++j)
    for (int i = 0; i < iU; ++i) {
      alongU[at(i, j)] = mesh->CreateEdge(vertices[at(i, j)], vertices[at(i + 1, j)]);
      alongV[at(i, j)] = mesh->CreateEdge(vertices[at(i, j)], vertices[at(i, j + 1)]);
    }
  QorListPtrQorNepEdge loop;
  for (int j = 0; j < iV; ++j)
    for (int i = 0; i < iU; ++i) {
      loop.RemoveAll();
      loop.Append(alongU[at(i, j)]);
      loop.Append(alongV[at(i + 1, j)]);
      loop.Append(alongU[at(i, j + 1)]);
      loop.Append(alongV[at(i, j)]);
      mesh->CreateFace(loop);
    }
  return mesh;
}

// A torus of 100 x range(0) quads copied in Fresh mode into an empty mesh;
// items are faces.
void BM_AdvancedAddFacesFresh(benchmark::State& state) {
  const int nbU = 100;
  const int nbV = static_cast<int>(state.range(0));
  QorNepMesh* source = BuildTorus(nbU, nbV);
  QorListPtrQorNepFace faces;
  const QorListPtrQorNepFace* all = source->GetFaces();
  for (int f = 1; f <= all->Size(); ++f)
    if ((*all)[f]) faces.Append((*all)[f]);
  for (auto _ : state) {
    state.PauseTiming();
    QorNepMesh* target = QorNepCreateMesh();
    QorListPtrQorNepEdge* oldEdges = nullptr;
    QorListPtrQorNepEdge* newEdges = nullptr;
    QorListPtrQorNepVertex* oldVertices = nullptr;
    QorListPtrQorNepVertex* newVertices = nullptr;
    state.ResumeTiming();
    const QorNepDiag diag = AdvancedAddFaces(&faces, oldEdges, newEdges, oldVertices, newVertices, target,
                                             AdvancedAddFacesMode::Fresh, nullptr);
    state.PauseTiming();
    if (diag != QorNepDiag::Success) state.SkipWithError("AdvancedAddFaces failed");
    delete oldEdges;
    delete newEdges;
    delete oldVertices;
    delete newVertices;
    target->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * faces.Size());
  source->Release();
}
BENCHMARK(BM_AdvancedAddFacesFresh)->RangeMultiplier(4)->Range(16, 1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
