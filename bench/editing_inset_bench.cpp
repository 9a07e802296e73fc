// Speed of the inset of a region of faces (subdivide faces): a square block
// of k x k quads in the middle of a grid with a margin of 4 faces round it.
// Items: the faces inset. Sizes go up ten times so that the time per face
// shows whether it grows with the region.
#include "QorTavMeshTopoModifOperator.h"
#include "QorTavSubdivFacesOperator.h"

#include "QorNepFace.h"
#include "QorNepMesh.h"
#include "QorWekOutputCapture.h"

#include "BenchEditedMesh.h"
#include "BenchMeshes.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Arguments: the block's side k (k x k faces), and whether the
// mesh-editing object checks the mesh after the run (1, the default) or not
// (0; the run then writes a warning line, kept out of the output).
void BM_InsetABlockOfFaces(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  const bool checks = state.range(1) != 0;
  QorWekOutputCapture warnings;
  const int margin = 4;
  const int n = k + 2 * margin;
  for (auto _ : state) {
    state.PauseTiming();
    auto edited = std::make_unique<QorBench::EditedMesh>(QorBench::BuildQuadGrid(n), checks);
    if (!edited->IsReady()) {
      state.SkipWithError("no grid");
      return;
    }
    QorNepMesh* mesh = edited->Mesh();
    // Faces are made row by row.
    const QorListPtrQorNepFace& all = *mesh->GetFaces();
    QorListPtrQorNepFace block;
    for (int j = margin; j < margin + k; ++j)
      for (int i = margin; i < margin + k; ++i) block.Append(all[j * n + i + 1]);
    const int before = mesh->GetNbFaces();
    state.ResumeTiming();
    std::unique_ptr<QorTavSubdivFacesOperator> op(QorTavCreateSubdivFacesOperator(mesh, edited->Editor()));
    op->AddFaces(&block, 0.5);
    if (op->Run() != QorNepDiag::Success) state.SkipWithError("inset failed");
    op.reset();
    state.PauseTiming();
    // Each replaced face gets an inner face in its place (the (k - 2)^2
    // faces whose corners all stay are left as they are) and each of the 4k
    // border sides a ring quad: 4k faces more.
    if (mesh->GetNbFaces() != before + 4 * k) state.SkipWithError("wrong count");
    edited.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(k) * k);
}
// 32 x 32 = 1024 and 100 x 100 = 10 000 faces.
BENCHMARK(BM_InsetABlockOfFaces)
    ->Args({32, 1})
    ->Args({100, 1})
    ->Args({316, 1})
    ->Args({32, 0})
    ->Args({100, 0})
    ->Args({316, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
