// Speed of the topology queries on closed tori of n x n quads (n = 316:
// 100 k faces, n = 1000: a million): connected components, the dual mesh,
// shortest paths from one source to every vertex, chains of edges, the mesh
// check and the mesh comparison. Items are the cells each query touches, so
// the rates of the two sizes compare directly.
#include "QorTavBaseMeshComparator.h"
#include "QorTavChainEdgesOperator.h"
#include "QorTavCheckAndHeal.h"
#include "QorTavConnexityMeshOperator.h"
#include "QorTavDijkstraOperator.h"
#include "QorTavDualMeshOperator.h"
#include "QorTavEdgeEvaluator.h"

#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutputCapture.h"

#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

QorNepMesh* Torus(int iN) { return QorBench::BuildTorus(iN, iN, 0.05); }

QorNepMesh* TorusOfSize(benchmark::State& ioState) {
  QorNepMesh* mesh = QorBench::MeshOfSize(static_cast<int>(ioState.range(0)), &Torus);
  if (!mesh) ioState.SkipWithError("no mesh");
  return mesh;
}

// All components of the torus (one, the torus itself); items are faces.
void BM_ConnectedComponents(benchmark::State& state) {
  QorNepMesh* mesh = TorusOfSize(state);
  if (!mesh) return;
  // The count line of every run stays out of the report.
  QorWekOutputCapture quiet;
  for (auto _ : state) {
    std::unique_ptr<QorTavConnexityMeshOperator> query(QorTavCreateConnexityMeshOperator(mesh, nullptr));
    if (!query || query->Run() != QorNepDiag::Success) state.SkipWithError("components failed");
  }
  state.SetItemsProcessed(state.iterations() * mesh->GetNbFaces());
}
BENCHMARK(BM_ConnectedComponents)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

// The dual mesh, built and released; items are faces.
void BM_DualMesh(benchmark::State& state) {
  QorNepMesh* mesh = TorusOfSize(state);
  if (!mesh) return;
  for (auto _ : state) {
    QorTavDualMeshOperator dual(mesh);
    if (dual.Run() != QorNepDiag::Success) state.SkipWithError("dual failed");
  }
  state.SetItemsProcessed(state.iterations() * mesh->GetNbFaces());
}
BENCHMARK(BM_DualMesh)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

// Shortest lengths from one vertex to every vertex; items are vertices.
void BM_ShortestPathsToAll(benchmark::State& state) {
  QorNepMesh* mesh = TorusOfSize(state);
  if (!mesh) return;
  QorTavEdgeLengthEvaluator length;
  QorTavDijkstraOperator query(mesh, &length);
  QorNepVertex* source = (*mesh->GetVertices())[1];
  for (auto _ : state)
    if (query.Run(source, nullptr) != QorNepDiag::Success) state.SkipWithError("paths failed");
  state.SetItemsProcessed(state.iterations() * mesh->GetNbVertices());
}
BENCHMARK(BM_ShortestPathsToAll)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

// The n^2 edges that run round the torus, chained into its n rings; items
// are edges. In the mesh's order the edges of a ring follow each other; the
// shuffled order is the worst a host can give, every step of a chain then
// landing anywhere in the input.
void ChainRings(benchmark::State& ioState, bool iShuffled) {
  QorNepMesh* mesh = TorusOfSize(ioState);
  if (!mesh) return;
  const int n = static_cast<int>(ioState.range(0));
  const QorListPtrQorNepEdge& all = *mesh->GetEdges();
  std::vector<QorNepEdge*> rings;
  // Edges are made two per vertex: round the torus first.
  for (int i = 1; i <= all.Size(); i += 2) rings.push_back(all[i]);
  if (iShuffled) std::shuffle(rings.begin(), rings.end(), std::mt19937(3));
  QorListPtrQorNepEdge edges;
  for (QorNepEdge* edge : rings) edges.Append(edge);
  for (auto _ : ioState) {
    std::unique_ptr<QorTavChainEdgesOperator> query(QorTavCreateChainEdgesOperator());
    int count = 0, chains = 0;
    if (!query || query->SetEdges(&edges, count) != QorNepDiag::Success || query->Run() != QorNepDiag::Success ||
        query->GetNbChains(chains) != QorNepDiag::Success || chains != n)
      ioState.SkipWithError("chains failed");
  }
  ioState.SetItemsProcessed(ioState.iterations() * edges.Size());
}

void BM_ChainEdges(benchmark::State& state) { ChainRings(state, false); }
BENCHMARK(BM_ChainEdges)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ChainShuffledEdges(benchmark::State& state) { ChainRings(state, true); }
BENCHMARK(BM_ChainShuffledEdges)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

// The incidence and connectivity check; items are faces.
void BM_CheckMesh(benchmark::State& state) {
  QorNepMesh* mesh = TorusOfSize(state);
  if (!mesh) return;
  for (auto _ : state) {
    QorTavCheckAndHeal check(mesh);
    if (check.Check() != QorNepDiag::Success) state.SkipWithError("check failed");
  }
  state.SetItemsProcessed(state.iterations() * mesh->GetNbFaces());
}
BENCHMARK(BM_CheckMesh)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

// The torus against a copy of itself; items are faces.
void BM_CompareMeshes(benchmark::State& state) {
  QorNepMesh* mesh = TorusOfSize(state);
  if (!mesh) return;
  QorNepMesh* copy = QorNepCreateMesh(mesh, 0);
  for (auto _ : state) {
    QorTavBaseMeshComparator comparator;
    if (comparator.Run(mesh, copy, 0.001) != QorTavBaseMeshComparator::Same) state.SkipWithError("not the same");
  }
  state.SetItemsProcessed(state.iterations() * mesh->GetNbFaces());
  copy->Release();
}
BENCHMARK(BM_CompareMeshes)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
