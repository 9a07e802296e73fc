// Speed of the cuts: a plane through the middle of a square grid, and a
// loop cut round a closed band of quads. Sizes go up ten times so that the
// time per cell shows whether it grows with the mesh. Items: the faces the
// plane cut looks at (every face of the grid), the quads of the ring.
#include "QorTavCutByPlaneOperator.h"
#include "QorTavGlobalCutOperator.h"
#include "QorTavMeshTopoModifOperator.h"

#include "QorMathPlane.h"
#include "QorNepEdge.h"
#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorNepVertex.h"
#include "QorWekOutputCapture.h"

#include "BenchEditedMesh.h"
#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A band of iM quads closed round the z axis, between z = 0 and z = 1.
// Vertical edge i joins vertex i to vertex iM + i.
QorNepMesh* BuildBand(int iM) {
  QorNepMesh* mesh = QorNepCreateMesh();
  if (!mesh) return nullptr;
  const double pi = std::acos(-1.0);
  std::vector<QorNepVertex*> v(2 * static_cast<std::size_t>(iM));
  for (int z = 0; z < 2; ++z)
    for (int i = 0; i < iM; ++i) {
      const double a = 2 * pi * i / iM;
      const double p[3] = {iM * std::cos(a), iM * std::sin(a), double(z)};
      v[static_cast<std::size_t>(z * iM + i)] = mesh->CreateVertex(p);
    }
  std::vector<QorNepEdge*> bottom(static_cast<std::size_t>(iM)), top(bottom.size()), vertical(bottom.size());
  for (int i = 0; i < iM; ++i) {
    const std::size_t k = static_cast<std::size_t>(i), next = static_cast<std::size_t>((i + 1) % iM);
    bottom[k] = mesh->CreateEdge(v[k], v[next]);
    top[k] = mesh->CreateEdge(v[iM + k], v[iM + next]);
    vertical[k] = mesh->CreateEdge(v[k], v[iM + k]);
  }
  QorListPtrQorNepEdge loop;
  for (int i = 0; i < iM; ++i) {
    const std::size_t k = static_cast<std::size_t>(i), next = static_cast<std::size_t>((i + 1) % iM);
    loop.RemoveAll();
    loop.Append(bottom[k]);
    loop.Append(vertical[next]);
    loop.Append(top[k]);
    loop.Append(vertical[k]);
    mesh->CreateFace(loop);
  }
  return mesh;
}

// Argument: the grid's side n (n x n faces). The plane x = n / 2 + 0.5 cuts
// one column of n faces.
void BM_CutByPlaneThroughAGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto edited = std::make_unique<QorBench::EditedMesh>(QorBench::BuildQuadGrid(n), true);
    if (!edited->IsReady()) {
      state.SkipWithError("no grid");
      return;
    }
    const QorMathPlane plane(QorMathPoint(n / 2 + 0.5, 0, 0), QorMathVector(1, 0, 0));
    state.ResumeTiming();
    std::unique_ptr<QorTavCutByPlaneOperator> cut(QorTavCreateCutByPlaneOperator(
        edited->Mesh(), plane, QorTavCutByPlaneOperator::KeepAllFaces, edited->Editor()));
    if (!cut || cut->Run() != QorNepDiag::Success) state.SkipWithError("cut failed");
    cut.reset();
    state.PauseTiming();
    if (edited->Mesh()->GetNbFaces() != n * n + n) state.SkipWithError("wrong count");
    edited.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n) * n);
}
BENCHMARK(BM_CutByPlaneThroughAGrid)->Arg(100)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

// Arguments: the ring's number of quads, the number of cuts, and whether
// the mesh-editing object checks the mesh after the run (1, the default) or
// not (0; the run then writes a warning line, kept out of the output). A cut
// round the whole band changes every face, so the check looks at the whole
// mesh.
void BM_GlobalCutRoundABand(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  const unsigned int cuts = static_cast<unsigned int>(state.range(1));
  const bool checks = state.range(2) != 0;
  QorWekOutputCapture warnings;
  for (auto _ : state) {
    state.PauseTiming();
    auto edited = std::make_unique<QorBench::EditedMesh>(BuildBand(m), checks);
    if (!edited->IsReady()) {
      state.SkipWithError("no band");
      return;
    }
    QorNepMesh* mesh = edited->Mesh();
    QorNepEdge* start = mesh->GetEdge((*mesh->GetVertices())[1], (*mesh->GetVertices())[m + 1]);
    state.ResumeTiming();
    std::unique_ptr<QorTavGlobalCutOperator> op(QorTavCreateGlobalCutOperator(mesh, edited->Editor()));
    op->AddEdge(start);
    op->SetNbCutsAndRatios(cuts, nullptr);
    if (op->Run() != QorNepDiag::Success) state.SkipWithError("cut failed");
    op.reset();
    state.PauseTiming();
    if (mesh->GetNbFaces() != m * static_cast<int>(cuts + 1)) state.SkipWithError("wrong count");
    edited.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(m));
}
BENCHMARK(BM_GlobalCutRoundABand)
    ->Args({1000, 1, 1})
    ->Args({10000, 1, 1})
    ->Args({1000, 3, 1})
    ->Args({10000, 3, 1})
    ->Args({1000, 1, 0})
    ->Args({10000, 1, 0})
    ->Args({1000, 3, 0})
    ->Args({10000, 3, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
