// Speed of the mesh-editing object: copying a mesh face by face into an
// empty one, and the check that follows every run.
#include "QorTavMeshTopoModifOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// An n x n grid of unit quads (iClosed: a torus of radii 3 and 1) built cell
// by cell through the kernel.
QorNepMesh* BuildQuadMesh(int iN, bool iClosed) {
  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) return nullptr;
  const double pi = std::acos(-1.0);
  const int side = iClosed ? iN : iN + 1;  // vertices per row
  auto at = [&](int i, int j) {
    if (iClosed) return static_cast<std::size_t>(((j + iN) % iN) * iN + (i + iN) % iN);
    return static_cast<std::size_t>(j * side + i);
  };
  std::vector<QorNepVertex*> v(static_cast<std::size_t>(side * side));
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      double p[3] = {double(i), double(j), 0.0};
      if (iClosed) {
        const double a = 2 * pi * i / iN, b = 2 * pi * j / iN;
        p[0] = (3 + std::cos(b)) * std::cos(a);
        p[1] = (3 + std::cos(b)) * std::sin(a);
        p[2] = std::sin(b);
      }
      v[at(i, j)] = mesh->CreateVertex(p);
    }
  // Edge (i, j) -> (i+1, j) and (i, j) -> (i, j+1).
  std::vector<QorNepEdge*> along(v.size(), nullptr), across(v.size(), nullptr);
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      if (iClosed || i + 1 < side) along[at(i, j)] = mesh->CreateEdge(v[at(i, j)], v[at(i + 1, j)]);
      if (iClosed || j + 1 < side) across[at(i, j)] = mesh->CreateEdge(v[at(i, j)], v[at(i, j + 1)]);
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

// AddFaces of an n x n quad grid into an empty mesh, with the new faces and
// the four pairing tables; items are faces copied.
void BM_AddFaces(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QorNepMesh* source = BuildQuadMesh(n, false);
  if (!source) {
    state.SkipWithError("no source mesh");
    return;
  }
  QorListPtrQorNepFace faces = *source->GetFaces();
  for (auto _ : state) {
    state.PauseTiming();
    QorNepMesh* target = QorNepCreateMesh();
    QorTavMeshTopoModifOperator* editor = QorTavCreateMeshTopoModifOperator(target);
    QorListPtrQorNepFace newFaces;
    QorListPtrQorNepEdge oldEdges, newEdges;
    QorListPtrQorNepVertex oldVertices, newVertices;
    state.ResumeTiming();
    const QorNepDiag diag = editor->AddFaces(faces, &newFaces, &oldEdges, &newEdges, &oldVertices, &newVertices);
    state.PauseTiming();
    if (diag != QorNepDiag::Success || newFaces.Size() != faces.Size()) state.SkipWithError("copy failed");
    editor->Release();
    target->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(faces.Size()));
  source->Release();
}
BENCHMARK(BM_AddFaces)->RangeMultiplier(2)->Range(32, 316)->Unit(benchmark::kMillisecond);

// The check after a run on an n x n torus (1000: a million faces); items are
// faces checked.
void BM_CheckCurrentMesh(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QorNepMesh* mesh = BuildQuadMesh(n, true);
  if (!mesh) {
    state.SkipWithError("no mesh");
    return;
  }
  QorTavMeshTopoModifOperator* editor = QorTavCreateMeshTopoModifOperator(mesh);
  for (auto _ : state) {
    const QorNepDiag diag = editor->CheckCurrentMesh(0);
    if (diag != QorNepDiag::Success) state.SkipWithError("check failed");
    benchmark::DoNotOptimize(diag);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(mesh->GetNbFaces()));
  editor->Release();
  mesh->Release();
}
BENCHMARK(BM_CheckCurrentMesh)->RangeMultiplier(2)->Range(125, 1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
