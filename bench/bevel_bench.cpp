// Speed of the bevel as a host runs it, per bevelled edge: every edge of a
// closed ring round a torus, and a random one percent of the edges of a
// torus of quads. Each runs at sizes ten times apart, so that the time per
// edge shows whether it depends on the size of the ring or of the mesh. The
// smallest meshes fit in the processor's caches, the larger ones do not:
// compare the two larger sizes for the growth of the work itself.
#include "QorTavBevelEdgesOperator.h"
#include "QorTavMeshTopoModifOperator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutputCapture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

// One bevel run with one intermediate vertex and the convex profile; the
// operator's dumps go to a capture that is emptied between runs.
QorNepDiag Bevel(QorNepMesh* iMesh, QorTavMeshTopoModifOperator* iEditor, const QorListPtrQorNepEdge& iEdges,
                 double iDistance) {
  std::unique_ptr<QorTavBevelEdgesOperator> bevel(QorTavCreateBevelEdgesOperator(iMesh, iEditor));
  if (!bevel) return QorNepDiag::NullObject;
  bevel->SetEdgesToBevel(iEdges, iDistance, 1);
  bevel->SetBevelShape(1);
  return bevel->Run();
}

// A torus of iU x iV quads of major radius iMajor and tube radius iMinor.
// Vertex (i, j) at angles 2 pi i / iU and 2 pi j / iV; edges made vertex by
// vertex, the one along the ring, (i, j) -> (i + 1, j), before the one
// across it, so that edge (i, 0) -> (i + 1, 0) is at position 2 i + 1 of
// the mesh's list.
QorNepMesh* BuildSizedTorus(int iU, int iV, double iMajor, double iMinor) {
  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) return nullptr;
  const double pi = std::acos(-1.0);
  auto at = [iU, iV](int i, int j) { return static_cast<std::size_t>(((j + iV) % iV) * iU + (i + iU) % iU); };
  std::vector<QorNepVertex*> v(static_cast<std::size_t>(iU) * iV);
  for (int j = 0; j < iV; ++j)
    for (int i = 0; i < iU; ++i) {
      const double a = 2 * pi * i / iU, b = 2 * pi * j / iV;
      const double r = iMajor + iMinor * std::cos(b);
      const double p[3] = {r * std::cos(a), r * std::sin(a), iMinor * std::sin(b)};
      v[at(i, j)] = mesh->CreateVertex(p);
    }
  std::vector<QorNepEdge*> along(v.size()), across(v.size());
  for (int j = 0; j < iV; ++j)
    for (int i = 0; i < iU; ++i) {
      along[at(i, j)] = mesh->CreateEdge(v[at(i, j)], v[at(i + 1, j)]);
      across[at(i, j)] = mesh->CreateEdge(v[at(i, j)], v[at(i, j + 1)]);
    }
  QorListPtrQorNepEdge loop;
  for (int j = 0; j < iV; ++j)
    for (int i = 0; i < iU; ++i) {
      loop.RemoveAll();
      loop.Append(along[at(i, j)]);
      loop.Append(across[at(i + 1, j)]);
      loop.Append(along[at(i, j + 1)]);
      loop.Append(across[at(i, j)]);
      mesh->CreateFace(loop);
    }
  return mesh;
}

// Every edge of the outer equator of an n x 4 torus whose ring edges have
// length 1 whatever n (major radius n / (2 pi) - 1, tube radius 1).
void BM_BevelClosedRing(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QorWekOutputCapture dumps;
  for (auto _ : state) {
    state.PauseTiming();
    const double pi = std::acos(-1.0);
    QorNepMesh* mesh = BuildSizedTorus(n, 4, n / (2 * pi) - 1.0, 1.0);
    QorTavMeshTopoModifOperator* editor = mesh ? QorTavCreateMeshTopoModifOperator(mesh) : nullptr;
    if (!editor) {
      state.SkipWithError("no torus");
      if (mesh) mesh->Release();
      return;
    }
    const QorListPtrQorNepEdge& all = *mesh->GetEdges();
    QorListPtrQorNepEdge ring;
    for (int i = 0; i < n; ++i) ring.Append(all[2 * i + 1]);
    dumps.Clear();
    state.ResumeTiming();
    const QorNepDiag diag = Bevel(mesh, editor, ring, 0.2);
    state.PauseTiming();
    editor->Release();
    mesh->Release();
    state.ResumeTiming();
    if (diag != QorNepDiag::Success) {
      state.SkipWithError("bevel failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BevelClosedRing)->ArgName("ring_edges")->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

// A random one percent of the edges of an n x n torus (n^2 faces), drawn
// with a fixed seed. The tube's edges have length 1 whatever n (tube radius
// n / (2 pi), major radius three times that).
void BM_BevelRandomPercent(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QorWekOutputCapture dumps;
  long long count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const double tube = n / (2 * std::acos(-1.0));
    QorNepMesh* mesh = BuildSizedTorus(n, n, 3 * tube, tube);
    QorTavMeshTopoModifOperator* editor = mesh ? QorTavCreateMeshTopoModifOperator(mesh) : nullptr;
    if (!editor) {
      state.SkipWithError("no torus");
      if (mesh) mesh->Release();
      return;
    }
    const QorListPtrQorNepEdge& all = *mesh->GetEdges();
    QorListPtrQorNepEdge picked;
    unsigned int seed = 2024u;
    for (int i = 1; i <= all.Size(); ++i) {
      seed = seed * 1103515245u + 12345u;
      if ((seed >> 16) % 100u == 0u) picked.Append(all[i]);
    }
    count = picked.Size();
    dumps.Clear();
    state.ResumeTiming();
    const QorNepDiag diag = Bevel(mesh, editor, picked, 0.2);
    state.PauseTiming();
    editor->Release();
    mesh->Release();
    state.ResumeTiming();
    if (diag != QorNepDiag::Success) {
      state.SkipWithError(("bevel failed: " + std::string(ToString(diag))).c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["mesh_faces"] = double(n) * n;
  state.counters["bevelled_edges"] = double(count);
}
BENCHMARK(BM_BevelRandomPercent)->ArgName("side")->Arg(100)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
