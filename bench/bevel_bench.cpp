// Speed of the bevel as a host runs it, per bevelled edge: every edge of a
// closed ring round a torus, and a random one percent of the edges of a
// torus of quads. Each runs at sizes ten times apart, so that the time per
// edge shows whether it depends on the size of the ring or of the mesh. The
// smallest meshes fit in the processor's caches, the larger ones do not:
// compare the two larger sizes for the growth of the work itself.
#include "QorTavBevelEdgesOperator.h"
#include "QorTavMeshTopoModifOperator.h"

#include "QorNepEdge.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutputCapture.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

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

// The library's benchmark torus (radii 3 and 1) scaled by iScale about its
// centre. Its edges are made vertex by vertex, the one along the ring,
// (i, j) -> (i + 1, j), before the one across it: edge (i, 0) -> (i + 1, 0)
// is at position 2 i + 1 of the mesh's list.
QorNepMesh* BuildScaledTorus(int iU, int iV, double iScale) {
  QorNepMesh* mesh = QorBench::BuildTorus(iU, iV);
  if (!mesh) return nullptr;
  const QorListPtrQorNepVertex& vertices = *mesh->GetVertices();
  for (int i = 1; i <= vertices.Size(); ++i) {
    const double* p = vertices[i]->GetCoordinates();
    const double scaled[3] = {iScale * p[0], iScale * p[1], iScale * p[2]};
    vertices[i]->SetCoordinates(scaled);
  }
  return mesh;
}

// Every edge of the outer equator (radius 4) of an n x 4 torus scaled so
// that those edges have length 1 whatever n.
void BM_BevelClosedRing(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QorWekOutputCapture dumps;
  for (auto _ : state) {
    state.PauseTiming();
    QorNepMesh* mesh = BuildScaledTorus(n, 4, n / (8 * std::acos(-1.0)));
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
// with a fixed seed, scaled so that the tube's edges have length 1 whatever
// n.
void BM_BevelRandomPercent(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QorWekOutputCapture dumps;
  long long count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QorNepMesh* mesh = BuildScaledTorus(n, n, n / (2 * std::acos(-1.0)));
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
